// The print-buffer printer: the infix text of an expression appended to the
// print buffer piece by piece, parentheses decided by the priority of the
// surrounding operator (larger binds tighter). Text written by a case that
// then fails stays in the buffer, before the unknown text.
#include <cmath>
#include <optional>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;
using detail::printedBinopSymbol;

namespace {

constexpr long rangePriority = 41;
constexpr long asubPriority = 51;

// Where the text goes: the print buffer, or the string of a caller that
// wants this printer's text without touching the buffer.
std::string* sink = nullptr;

void out(const std::string& s) {
  if (sink) {
    *sink += s;
  } else {
    PrintBuffer::append(s);
  }
}

struct SinkScope {
  std::string* saved;
  explicit SinkScope(std::string* target) : saved(sink) { sink = target; }
  ~SinkScope() { sink = saved; }
};

// An operand stays the operand of its operator inside a fresh parenthesis
// too: (a - b) / c within a power keeps the inner one. The operands are
// printed under their own priorities, by default the operator's.
void infix(const DAE::Exp& e1, const std::string& sym, long own, const DAE::Exp& e2, long outer,
           std::optional<long> leftPriority = std::nullopt, std::optional<long> rightPriority = std::nullopt) {
  printLeftpar(outer, own);
  printExp2(e1, leftPriority.value_or(own));
  out(sym);
  printExp2(e2, rightPriority.value_or(own));
  printRightpar(outer, own);
}

// A binary left operand is bracketed under an operator that binds tighter;
// a sign or a number never is (the base of a power aside).
bool bracketsLeft(const BINARY& parent, const DAE::Exp& left) {
  const auto* b = left.is<BINARY>();
  if (b == nullptr) return false;
  auto outer = tryCall([&] { return binopPriority(parent.op); });
  auto own = tryCall([&] { return binopPriority(b->op); });
  return outer && own && *outer > *own;
}

bool startsWithSign(const DAE::Exp& x) { return detail::startsWithSign(x, bracketsLeft); }

// Above every operator: the operand is always bracketed.
constexpr long bracketedPriority = 100;
// The priority of a sign: a negative number under a sign or a tighter
// operator (the base of a power) is bracketed.
constexpr long signPriority = 37;

void number(const std::string& text, bool negative, long outer) {
  if (negative && outer >= signPriority) {
    out("(" + text + ")");
    return;
  }
  out(text);
}

void prefix(const std::string& sym, long own, const DAE::Exp& e, long outer,
            std::optional<long> operandPriority = std::nullopt) {
  printLeftpar(outer, own);
  out(sym);
  printExp2(e, operandPriority.value_or(own));
  printRightpar(outer, own);
}

void printExps(const std::vector<DAE::Exp>& l, const char* sep) {
  printList(l, [](const DAE::Exp& x) { printExp(x); }, sep);
}

void asub(const ASUB& a, long outer, const std::string& indices) {
  const long q = printLeftpar(outer, asubPriority);
  printExp2(a.array, q);
  printRightpar(outer, asubPriority);
  out("<asub>[");
  out(indices);
  out("]");
}

void printCase(const DAE::Exp& e, long outer) {
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>(): number(intString(e.as<ICONST>().value), e.as<ICONST>().value < 0, outer); return;
    case ctorIndex<DAE::Exp, RCONST>():
      number(realString(e.as<RCONST>().value), std::signbit(e.as<RCONST>().value), outer);
      return;
    case ctorIndex<DAE::Exp, SCONST>(): out("\"" + e.as<SCONST>().value + "\""); return;
    case ctorIndex<DAE::Exp, BCONST>(): out(e.as<BCONST>().value ? "true" : "false"); return;
    case ctorIndex<DAE::Exp, CREF>(): printComponentRef(e.as<CREF>().componentRef); return;
    case ctorIndex<DAE::Exp, BINARY>(): {
      const BINARY& b = e.as<BINARY>();
      // A right operand of the same non-associative operator is bracketed.
      if (auto r = b.right.is<BINARY>()) {
        const bool subSub = b.op.is<SUB>() && r->op.is<SUB>();
        const bool divDiv = b.op.is<DIV>() && r->op.is<DIV>();
        if (subSub || divDiv) {
          auto sym = tryCall([&] { return binopSymbol(b.op); });
          auto p = tryCall([&] { return binopPriority(b.op); });
          if (sym && p) {
            infix(b.left, *sym, *p + 1, b.right, outer);
            return;
          }
        }
      }
      const std::string sym = printedBinopSymbol(b.op);
      const long own = binopPriority(b.op);
      // Neither operand of a power is a power without brackets, and its
      // base is no signed number; a right operand that starts with a sign is
      // bracketed.
      const bool power = detail::isPowFamily(b.op);
      const long left = power ? own + 1 : own;
      const long right = startsWithSign(b.right) ? bracketedPriority : power ? own + 1 : own;
      infix(b.left, sym, own, b.right, outer, left, right);
      return;
    }
    case ctorIndex<DAE::Exp, UNARY>(): {
      const UNARY& u = e.as<UNARY>();
      const std::string sym = unaryopSymbol(u.op);
      // A sign before a sign is bracketed: -(-x).
      const long own = unaryopPriority(u.op);
      prefix(sym, own, u.operand, outer, startsWithSign(u.operand) ? bracketedPriority : own);
      return;
    }
    case ctorIndex<DAE::Exp, LBINARY>(): {
      const LBINARY& b = e.as<LBINARY>();
      const std::string sym = lbinopSymbol(b.op);
      // And binds tighter than or: an or under an and is bracketed.
      const long own = lbinopPriority(b.op);
      const long operands = b.op.is<AND>() ? own + 1 : own;
      infix(b.left, sym, own, b.right, outer, operands, operands);
      return;
    }
    case ctorIndex<DAE::Exp, LUNARY>(): {
      const LUNARY& u = e.as<LUNARY>();
      const std::string sym = lunaryopSymbol(u.op);
      prefix(sym, lunaryopPriority(u.op), u.operand, outer);
      return;
    }
    case ctorIndex<DAE::Exp, RELATION>(): {
      const RELATION& r = e.as<RELATION>();
      const std::string sym = relopSymbol(r.op);
      infix(r.left, sym, relopPriority(r.op), r.right, outer);
      return;
    }
    case ctorIndex<DAE::Exp, IFEXP>(): {
      // As an operand it is bracketed: its else branch would take in
      // whatever follows.
      const IFEXP& i = e.as<IFEXP>();
      if (outer > 0) out("(");
      out("if ");
      printExp(i.condition);
      out(" then ");
      printExp(i.thenBranch);
      out(" else ");
      printExp(i.elseBranch);
      if (outer > 0) out(")");
      return;
    }
    case ctorIndex<DAE::Exp, CALL>(): {
      const CALL& c = e.as<CALL>();
      out(Absyn::pathString(c.path));
      out("(");
      printExps(c.arguments, ",");
      out(")");
      return;
    }
    case ctorIndex<DAE::Exp, PARTEVALFUNCTION>(): {
      const PARTEVALFUNCTION& c = e.as<PARTEVALFUNCTION>();
      out("function ");
      out(Absyn::pathString(c.path));
      out("(");
      printExps(c.arguments, ",");
      out(")");
      return;
    }
    case ctorIndex<DAE::Exp, ARRAY>():
      out("{");
      printExps(e.as<ARRAY>().elements, ",");
      out("}");
      return;
    case ctorIndex<DAE::Exp, MATRIX>():
      out("<matrix>[");
      printList(e.as<MATRIX>().rows, printRow, ";");
      out("]");
      return;
    case ctorIndex<DAE::Exp, RANGE>(): {
      const RANGE& r = e.as<RANGE>();
      const long q = printLeftpar(outer, rangePriority);
      printExp2(r.start, q);
      out(":");
      if (r.step) {
        printExp2(*r.step, q);
        out(":");
      }
      printExp2(r.stop, q);
      printRightpar(outer, rangePriority);
      return;
    }
    case ctorIndex<DAE::Exp, TUPLE>():
      out("(");
      printExps(e.as<TUPLE>().elements, ",");
      out(")");
      return;
    case ctorIndex<DAE::Exp, CAST>(): {
      const CAST& c = e.as<CAST>();
      if (const auto* arr = c.type.is<ET_ARRAY>(); arr && arr->elementType.is<ET_REAL>()) {
        // A Real array made of an Integer one: the text of the Integer array
        // reads the same, its elements converted where the array is used.
        printExp2(c.operand, outer);
        return;
      }
      if (!c.type.is<ET_REAL>()) fail();
      const bool modelica = ZubOptions::modelicaOutput();
      if (auto i = c.operand.is<ICONST>(); i && !modelica) {
        out(realString(static_cast<double>(i->value)));
        return;
      }
      if (modelica) {
        // The operand alone, bracketed as it would be in the cast's place.
        printExp2(c.operand, outer);
        return;
      }
      out("Real(");
      printExp(c.operand);
      out(")");
      return;
    }
    case ctorIndex<DAE::Exp, ASUB>(): {
      const ASUB& a = e.as<ASUB>();
      if (a.subscripts.size() == 1) {
        if (auto i = a.subscripts[0].is<ICONST>()) {
          asub(a, outer, intString(i->value));
          return;
        }
      }
      asub(a, outer, printExpListStr(a.subscripts));
      return;
    }
    case ctorIndex<DAE::Exp, SIZE>():
    case ctorIndex<DAE::Exp, REDUCTION>(): out(printExpStr(e)); return;
    case ctorIndex<DAE::Exp, LIST>():
      out("<list>{");
      printExps(e.as<LIST>().elements, ",");
      out("}");
      return;
    case ctorIndex<DAE::Exp, CONS>(): {
      const CONS& c = e.as<CONS>();
      out("cons(");
      printExp(c.head);
      out(",");
      printExp(c.tail);
      out(")");
      return;
    }
    case ctorIndex<DAE::Exp, METARECORDCALL>(): {
      const METARECORDCALL& m = e.as<METARECORDCALL>();
      out(Absyn::pathString(m.path));
      out("(");
      printExps(m.arguments, ",");
      out(")");
      return;
    }
    default: fail();
  }
}

}  // namespace

void printPiece(const std::string& text) { out(text); }

void printExp2(const DAE::Exp& e, long priority) {
  RuntimeOptions::enter("Exp.printExp2");
  try {
    printCase(e, priority);
    return;
  } catch (const Failure&) {
  }
  out("#UNKNOWN EXPRESSION# ----eee ");
}

void printExp(const DAE::Exp& e) { printExp2(e, 0); }

std::string printExpBufferStr(const DAE::Exp& e) {
  std::string text;
  SinkScope scope(&text);
  printExp2(e, 0);
  return text;
}

std::string printComponentRefBufferStr(const ComponentRef& cref) {
  std::string text;
  SinkScope scope(&text);
  printComponentRef(cref);
  return text;
}

void printComponentRef(const ComponentRef& cref) {
  const ComponentRef* c = &cref;
  while (auto q = c->is<CREF_QUAL>()) {
    const bool modelica = ZubOptions::modelicaOutput();
    printComponentRef2(q->ident, q->subscripts);
    out(modelica ? "__" : ".");
    c = &q->rest;
  }
  const CREF_IDENT& i = c->as<CREF_IDENT>();  // fails on WILD
  printComponentRef2(i.ident, i.subscripts);
}

void printComponentRef2(const std::string& ident, const std::vector<Subscript>& subs) {
  if (subs.empty()) {
    out(ident);
    return;
  }
  const bool modelica = ZubOptions::modelicaOutput();
  out(ident);
  out(modelica ? "_L" : "[");
  printList(subs, printSubscript, ",");
  out(modelica ? "_R" : "]");
}

void printSubscript(const Subscript& sub) {
  if (sub.is<WHOLEDIM>()) {
    out(":");
    return;
  }
  if (auto s = sub.is<SLICE>()) {
    printExp(s->exp);
    return;
  }
  printExp(sub.as<INDEX>().exp);
}

void printRow(const std::vector<MatrixEntry>& row) {
  printList(row, [](const MatrixEntry& m) { printExp(m.first); }, ",");
}

long printLeftpar(long outer, long own) {
  if (outer > own) {
    out("(");
    return 0;
  }
  return own;
}

void printRightpar(long outer, long own) {
  if (outer > own) out(")");
}

std::string printArraySizes(const std::vector<std::optional<long>>& sizes) {
  std::string s;
  for (const auto& d : sizes)
    if (d) s += intString(*d);
  return s;
}

void tmpPrint(const std::vector<std::optional<long>>& sizes) {
  for (const auto& d : sizes)
    if (d) {
      print(intString(*d));
      print(" ,");
    }
}

}  // namespace Exp
