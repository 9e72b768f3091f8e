// The infix printer of expressions in the document's attribute values, and
// its twin of the matrix script. Both follow the priorities and the
// bracketing rule of the general printer; they differ from it in string
// constants, in bracketing a unary operand only when it binds looser, in
// the cast text and in accepting exactly one array index.
//
// The text is the one that is meant to read: the writers escape it as they
// put it into the document, so a relation's "<" arrives there as "&lt;".
#include "interactive/XMLDump.hpp"

#include "base/Builtin.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "model/Exp.hpp"

namespace XMLDump {

using namespace DAE;

namespace {

const char* const unknownText = "#UNKNOWN EXPRESSION# ----eee ";

void writeExp(std::string& out, const DAE::Exp& e, TextForm form);

// The operand x of an expression of priority p, bracketed as the general
// rule says.
void writeOperand(std::string& out, const DAE::Exp& x, long p, bool right, TextForm form) {
  const long q = ::Exp::expPriority(x);
  const bool parens = q > p || (right && q == p);
  if (parens) out += '(';
  writeExp(out, x, form);
  if (parens) out += ')';
}

// left sym right for an operator of priority p.
void writeInfix(std::string& out, const DAE::Exp& left, const std::string& sym, const DAE::Exp& right, long p,
                TextForm form) {
  writeOperand(out, left, p, false, form);
  out += sym;
  writeOperand(out, right, p, true, form);
}

void writeList(std::string& out, const std::vector<DAE::Exp>& xs, TextForm form) {
  for (size_t i = 0; i < xs.size(); ++i) {
    if (i > 0) out += ',';
    writeExp(out, xs[i], form);
  }
}

void writeString(std::string& out, const std::string& s, TextForm form) {
  if (form == TextForm::XML) {
    out += s;
    return;
  }
  // The characters as they are: the script's writer quotes the whole text
  // once more where it stands inside a quoted entry.
  out += '\'';
  out += s;
  out += '\'';
}

void writeCast(std::string& out, const CAST& c, TextForm form) {
  if (c.type.is<ET_REAL>()) {
    const bool modelica = ZubOptions::modelicaOutput();
    if (!modelica) {
      if (const auto k = ::Exp::realConstantCast(c)) {
        if (k->negated) out += '-';
        out += realString(k->value);
        return;
      }
      out += "Real(";
      writeExp(out, c.operand, form);
      out += ')';
      return;
    }
    writeExp(out, c.operand, form);
    return;
  }
  out += "CAST(";
  out += ::Exp::typeString(c.type);
  out += ", ";
  writeExp(out, c.operand, form);
  out += ')';
}

// Appends the text of e's own form; fails for the forms that print the
// marker text (the caller then replaces what was written).
void writeCase(std::string& out, const DAE::Exp& e, TextForm form) {
  const long p = ::Exp::expPriority(e);
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): out += intString(e.as<ICONST>().value); return;
    case ctorIndex<DAE::Exp, RCONST>(): out += realString(e.as<RCONST>().value); return;
    case ctorIndex<DAE::Exp, SCONST>(): writeString(out, e.as<SCONST>().value, form); return;
    case ctorIndex<DAE::Exp, BCONST>(): out += e.as<BCONST>().value ? "true" : "false"; return;
    case ctorIndex<DAE::Exp, CREF>(): out += ::Exp::printComponentRefStr(e.as<CREF>().componentRef); return;
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      writeInfix(out, b.left, ::Exp::binopSymbol(b.op), b.right, p, form);
      return;
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      out += ::Exp::unaryopSymbol(u.op);
      writeOperand(out, u.operand, p, false, form);
      return;
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      writeInfix(out, b.left, ::Exp::lbinopSymbol(b.op), b.right, p, form);
      return;
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      out += ::Exp::lunaryopSymbol(u.op);
      writeOperand(out, u.operand, p, false, form);
      return;
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      writeInfix(out, r.left, ::Exp::relopSymbol(r.op), r.right, p, form);
      return;
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      const IFEXP& i = e.as<IFEXP>();
      out += "if ";
      writeOperand(out, i.condition, p, false, form);
      out += " then ";
      writeOperand(out, i.thenBranch, p, false, form);
      out += " else ";
      writeOperand(out, i.elseBranch, p, false, form);
      return;
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      out += Absyn::pathString(c.path);
      out += '(';
      writeList(out, c.arguments, form);
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, ARRAY>():
      out += '{';
      writeList(out, e.as<ARRAY>().elements, form);
      out += '}';
      return;
    case ctorIndex<DAE::Exp, MATRIX>(): {
      // Matrix elements take the general printer's text.
      const MATRIX& m = e.as<MATRIX>();
      out += "{{";
      for (size_t r = 0; r < m.rows.size(); ++r) {
        if (r > 0) out += "},{";
        out += ::Exp::printRowStr(m.rows[r]);
      }
      out += "}}";
      return;
    }
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      writeOperand(out, r.start, p, false, form);
      out += ':';
      if (r.step) {
        writeOperand(out, *r.step, p, false, form);
        out += ':';
      }
      writeOperand(out, r.stop, p, false, form);
      return;
    }
    case ctorIndex<DAE::Exp, TUPLE>():
      out += '(';
      writeList(out, e.as<TUPLE>().elements, form);
      out += ')';
      return;
    case ctorIndex<DAE::Exp, CAST>(): writeCast(out, e.as<CAST>(), form); return;
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      if (a.subscripts.size() != 1) fail();
      writeOperand(out, a.array, p, false, form);
      out += '[';
      writeExp(out, a.subscripts.front(), form);
      out += ']';
      return;
    }
    case ctorIndex<DAE::Exp, SIZE>(): {
      const SIZE& s = e.as<SIZE>();
      out += "size(";
      writeExp(out, s.array, form);
      if (s.dimension) {
        out += ',';
        writeExp(out, *s.dimension, form);
      }
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, REDUCTION>(): {
      const REDUCTION& r = e.as<REDUCTION>();
      out += "<reduction>";
      out += Absyn::pathString(r.path);
      out += '(';
      writeExp(out, r.body, form);
      out += " for ";
      out += r.iterator;
      out += " in ";
      writeExp(out, r.range, form);
      out += ')';
      return;
    }
    case ctorIndex<DAE::Exp, END>(): out += "end"; return;
    case ctorIndex<DAE::Exp, LIST>():
      out += "list(";
      writeList(out, e.as<LIST>().elements, form);
      out += ')';
      return;
    case ctorIndex<DAE::Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      out += "cons(";
      writeExp(out, c.head, form);
      out += ',';
      writeExp(out, c.tail, form);
      out += ')';
      return;
    }
    default: fail();  // partial application, code, value block, meta forms
  }
}

// A form that cannot be printed gives the marker text in place of its own
// text alone.
void writeExp(std::string& out, const DAE::Exp& e, TextForm form) {
  const size_t mark = out.size();
  try {
    writeCase(out, e, form);
    return;
  } catch (const Failure&) {
  }
  out.resize(mark);
  out += unknownText;
}

}  // namespace

std::string printExpText(const DAE::Exp& exp, TextForm form) {
  std::string out;
  writeExp(out, exp, form);
  return out;
}

std::string printExpStr(const DAE::Exp& exp) { return printExp2Str(exp); }

std::string printExp2Str(const DAE::Exp& exp) { return printExpText(exp, TextForm::XML); }

}  // namespace XMLDump
