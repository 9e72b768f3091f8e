// The infix printer: one line of text per expression, with the fewest
// parentheses the priority rule allows. Every text is appended into one
// growing string, so long operator chains print in linear time.
#include <cmath>
#include <string>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "model/Absyn.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;
using namespace Exp::detail;

namespace {

const char* const unknownText = "#UNKNOWN EXPRESSION# ----eee ";

// Between the multiplication family (3) and the addition family (5).
constexpr long signOperandPriority = 4;
// What expPriority gives the power and the addition families.
constexpr long powerPriority = 1;
constexpr long additionPriority = 5;

void writeExp(std::string& out, const DAE::Exp& e);

// Appends x bracketed as parenthesize(S(x), q(x), p, right) decides. An
// operand whose text starts with a sign is bracketed where a sign could not
// stand or would take another meaning: the right operand of an arithmetic
// operator and the base of a power (c - (-1.5), c * (-2.0 * x), (-2.0) ^ x).
// A power is no operand of another power without brackets: (a ^ b) ^ c.
long binaryPriority(const Operator& op) {
  if (isPowFamily(op)) return 1;
  if (isDivFamily(op)) return 2;
  if (isMulFamily(op)) return 3;
  if (isAddFamily(op) || isSubFamily(op)) return 5;
  return 13;
}

bool bracketsLeft(const BINARY& parent, const DAE::Exp& left) {
  return expPriority(left) > binaryPriority(parent.op);
}

bool startsWithSign(const DAE::Exp& x) { return detail::startsWithSign(x, bracketsLeft); }

void writeOperand(std::string& out, const DAE::Exp& x, long p, bool right) {
  const long q = expPriority(x);
  const bool signedOperand = p <= additionPriority && (right || p == powerPriority) && startsWithSign(x);
  const bool parens = q > p || (q == p && (right || p == powerPriority)) || signedOperand;
  if (parens) out += '(';
  writeExp(out, x);
  if (parens) out += ')';
}

void writeList(std::string& out, const std::vector<DAE::Exp>& xs, const char* sep) {
  for (size_t i = 0; i < xs.size(); ++i) {
    if (i > 0) out += sep;
    writeExp(out, xs[i]);
  }
}

void writeCast(std::string& out, const CAST& c) {
  const bool modelica = ZubOptions::modelicaOutput();
  if (c.type.is<ET_REAL>()) {
    if (!modelica) {
      if (const auto k = realConstantCast(c)) {
        if (k->negated) out += '-';
        out += realString(k->value);
        return;
      }
      out += "Real(";
      writeExp(out, c.operand);
      out += ')';
      return;
    }
    writeExp(out, c.operand);
    return;
  }
  out += "DAE.CAST(";
  out += typeString(c.type);
  out += ", ";
  writeExp(out, c.operand);
  out += ')';
}

// Appends the text of e's own record; fails for the forms that print the
// unknown text (the caller then replaces what was written).
void writeCase(std::string& out, const DAE::Exp& e) {
  const long p = expPriority(e);
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): out += intString(e.as<ICONST>().value); return;
    case ctorIndex<DAE::Exp, RCONST>(): out += realString(e.as<RCONST>().value); return;
    case ctorIndex<DAE::Exp, SCONST>():
      out += '"';
      out += e.as<SCONST>().value;
      out += '"';
      return;
    case ctorIndex<DAE::Exp, BCONST>(): out += e.as<BCONST>().value ? "true" : "false"; return;
    case ctorIndex<DAE::Exp, CREF>(): appendComponentRefStr(out, e.as<CREF>().componentRef); return;
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      const std::string sym = printedBinopSymbol(b.op);
      writeOperand(out, b.left, p, false);
      out += sym;
      writeOperand(out, b.right, p, true);
      return;
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      // A sign applies to one term of a sum: an operand that binds no
      // tighter than a sum (a sum, another sign, a relation) is bracketed,
      // so -(a + b) keeps its parentheses; a product or a power is not.
      out += unaryopSymbol(u.op);
      // A sign before a sign is bracketed: -(-x).
      if (startsWithSign(u.operand)) {
        out += '(';
        writeExp(out, u.operand);
        out += ')';
        return;
      }
      writeOperand(out, u.operand, signOperandPriority, false);
      return;
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      const std::string sym = lbinopSymbol(b.op);
      writeOperand(out, b.left, p, false);
      out += sym;
      writeOperand(out, b.right, p, true);
      return;
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      out += lunaryopSymbol(u.op);
      writeOperand(out, u.operand, p, false);
      return;
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      const std::string sym = relopSymbol(r.op);
      writeOperand(out, r.left, p, false);
      out += sym;
      writeOperand(out, r.right, p, true);
      return;
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      out += "if ";
      writeOperand(out, i.condition, p, false);
      out += " then ";
      writeOperand(out, i.thenBranch, p, false);
      out += " else ";
      writeOperand(out, i.elseBranch, p, false);
      return;
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      out += Absyn::pathString(c.path);
      out += '(';
      writeList(out, c.arguments, ",");
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      out += "function ";
      out += Absyn::pathString(c.path);
      out += '(';
      writeList(out, c.arguments, ",");
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, ARRAY>():
      out += '{';
      writeList(out, e.as<ARRAY>().elements, ",");
      out += '}';
      return;
    case ctorIndex<DAE::Exp, MATRIX>(): {
      const MATRIX& m = e.as<MATRIX>();
      out += "{{";
      for (size_t r = 0; r < m.rows.size(); ++r) {
        if (r > 0) out += "},{";
        const auto& row = m.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
          if (c > 0) out += ',';
          writeExp(out, row[c].first);
        }
      }
      out += "}}";
      return;
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      writeOperand(out, r.start, p, false);
      out += ':';
      if (r.step) {
        writeOperand(out, *r.step, p, false);
        out += ':';
      }
      writeOperand(out, r.stop, p, false);
      return;
    }
    case ctorIndex<DAE::Exp, TUPLE>():
      out += '(';
      writeList(out, e.as<TUPLE>().elements, ",");
      out += ')';
      return;
    case ctorIndex<DAE::Exp, CAST>(): writeCast(out, e.as<CAST>()); return;
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      writeOperand(out, a.array, p, false);
      out += '[';
      writeList(out, a.subscripts, ", ");
      out += ']';
      return;
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& s = e.as<SIZE>();
      out += "size(";
      writeExp(out, s.array);
      if (s.dimension) {
        out += ',';
        writeExp(out, *s.dimension);
      }
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, REDUCTION>(): {
      const REDUCTION& r = e.as<REDUCTION>();
      out += "<reduction>";
      out += Absyn::pathString(r.path);
      out += '(';
      writeExp(out, r.body);
      out += " for ";
      out += r.iterator;
      out += " in ";
      writeExp(out, r.range);
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, END>(): out += "end"; return;
    case ctorIndex<DAE::Exp, VALUEBLOCK>(): out += "#valueblock#"; return;
    case ctorIndex<DAE::Exp, LIST>():
      out += "list(";
      writeList(out, e.as<LIST>().elements, ",");
      out += ')';
      return;
    case ctorIndex<DAE::Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      out += "cons(";
      writeExp(out, c.head);
      out += ',';
      writeExp(out, c.tail);
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, META_TUPLE>():
      out += '(';
      writeList(out, e.as<META_TUPLE>().elements, ",");
      out += ')';
      return;
    case ctorIndex<DAE::Exp, META_OPTION>(): {
      const META_OPTION& o = e.as<META_OPTION>();
      if (!o.value) {
        out += "NONE";
        return;
      }
      out += "SOME(";
      writeExp(out, *o.value);
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, METARECORDCALL>(): {
      const METARECORDCALL& m = e.as<METARECORDCALL>();
      out += Absyn::pathString(m.path);
      out += '(';
      writeList(out, m.arguments, ",");
      out += ')';
      return;
    }
    default: fail();  // CODE
  }
}

// A form whose own step fails prints the unknown text in place of its own
// text alone; its operands never fail, they print the unknown text themselves.
void writeExp(std::string& out, const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.printExpStr");
  const size_t mark = out.size();
  try {
    writeCase(out, e);
    return;
  } catch (const Failure&) {
  }
  out.resize(mark);
  out += unknownText;
}

}  // namespace

std::optional<RealConstantCast> realConstantCast(const CAST& c) {
  if (!c.type.is<ET_REAL>() || ZubOptions::modelicaOutput()) return std::nullopt;
  if (auto i = c.operand.is<ICONST>()) return RealConstantCast{false, static_cast<double>(i->value)};
  if (auto u = c.operand.is<UNARY>(); u && u->op.is<UMINUS>()) {
    if (auto i = u->operand.is<ICONST>()) return RealConstantCast{true, static_cast<double>(i->value)};
  }
  return std::nullopt;
}

void appendExpStr(std::string& out, const DAE::Exp& exp) { writeExp(out, exp); }

std::string printExpStr(const DAE::Exp& exp) {
  std::string out;
  writeExp(out, exp);
  return out;
}

std::string printExp2Str(const DAE::Exp& exp) { return printExpStr(exp); }

long expPriority(const DAE::Exp& exp) {
  switch (exp.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>():
    case ctorIndex<DAE::Exp, RCONST>():
    case ctorIndex<DAE::Exp, SCONST>():
    case ctorIndex<DAE::Exp, BCONST>():
    case ctorIndex<DAE::Exp, CREF>():
    case ctorIndex<DAE::Exp, CALL>():
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>():
    case ctorIndex<DAE::Exp, ARRAY>():
    case ctorIndex<DAE::Exp, MATRIX>():
    case ctorIndex<DAE::Exp, ASUB>():
    case ctorIndex<DAE::Exp, END>(): return 0;
    case ctorIndex<DAE::Exp, CAST>(): {
      // Modelica output prints a conversion to Real as its operand alone,
      // which then brackets as the operand does.
      const CAST& c = exp.as<CAST>();
      if (c.type.is<ET_REAL>() && ZubOptions::modelicaOutput()) return expPriority(c.operand);
      return 0;
    }
    case ctorIndex<DAE::Exp, BINARY>(): return binaryPriority(exp.as<BINARY>().op);
    case ctorIndex<DAE::Exp, UNARY>(): return isSignFamily(exp.as<UNARY>().op) ? 6 : 13;
    case ctorIndex<DAE::Exp, RELATION>(): return isRelationFamily(exp.as<RELATION>().op) ? 6 : 13;
    case ctorIndex<DAE::Exp, LUNARY>(): return exp.as<LUNARY>().op.is<NOT>() ? 7 : 13;
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const Operator& op = exp.as<LBINARY>().op;
      if (op.is<AND>()) return 8;
      if (op.is<OR>()) return 9;
      return 13;
    }
    case ctorIndex<DAE::Exp, RANGE>(): return 10;
    case ctorIndex<DAE::Exp, IFEXP>(): return 11;
    case ctorIndex<DAE::Exp, TUPLE>(): return 12;
    default: return 13;
  }
}

std::string parenthesize(const std::string& text, long q, long p, bool right) {
  if (q > p || (right && q == p)) return "(" + text + ")";
  return text;
}

std::string printExpListStr(const std::vector<DAE::Exp>& exps) {
  std::string out;
  for (size_t i = 0; i < exps.size(); ++i) {
    if (i > 0) out += ", ";
    writeExp(out, exps[i]);
  }
  return out;
}

std::string printExpListStrNoSpace(const std::vector<DAE::Exp>& exps) {
  std::string out;
  for (const auto& e : exps) writeExp(out, e);
  return out;
}

std::string printRowStr(const std::vector<MatrixEntry>& row) {
  std::string out;
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    writeExp(out, row[i].first);
  }
  return out;
}

std::string printOptExpStr(const std::optional<DAE::Exp>& exp) {
  return exp ? printExpStr(*exp) : std::string();
}

namespace {

// A literal name as the contents of a C string: backslash, double quote and
// bytes outside printable ASCII are escaped (octal, so that a following digit
// cannot extend the escape); plain names come out unchanged.
void appendCStringContents(std::string& out, const std::string& name) {
  for (unsigned char c : name) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      const char digits[] = {'\\', static_cast<char>('0' + (c >> 6)),
                             static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7))};
      out.append(digits, 4);
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::pair<std::string, bool> printEnumLiteralArray(const ExpType& type) {
  const ET_ENUM* e = type.is<ET_ENUM>();
  if (!e) return {"", false};
  std::string out = "{\"";
  for (size_t i = 0; i < e->names.size(); ++i) {
    if (i > 0) out += "\",\"";
    appendCStringContents(out, e->names[i]);
  }
  out += "\"}";
  return {out, true};
}

std::string genStringNTime(const std::string& text, long count) {
  std::string out;
  for (long i = 0; i < count; ++i) out += text;
  return out;
}

}  // namespace Exp
