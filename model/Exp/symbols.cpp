// Operator symbols and the operator priorities of the print-buffer printer
// (larger binds tighter).
#include <cmath>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Scalar and array variants of an operation share one family, so the symbol and priority tables
// below need a single entry for each.
enum class Family { ADD, SUB, MUL, DIV, POW, SIGN_MINUS, SIGN_PLUS, LOGICAL, RELATION, USER };

// RELATION is the default, so a constructor missing from these lists is treated as a relation:
// relopPriority would accept it with 21 and arithSymbol would fail on it. A new arithmetic
// operator has to join its group here.
Family family(const Operator& op) {
  switch (op.ctor()) {
    case ctorIndex<Operator, ADD>():
    case ctorIndex<Operator, ADD_ARR>():
    case ctorIndex<Operator, ADD_SCALAR_ARRAY>():
    case ctorIndex<Operator, ADD_ARRAY_SCALAR>(): return Family::ADD;
    case ctorIndex<Operator, SUB>():
    case ctorIndex<Operator, SUB_ARR>():
    case ctorIndex<Operator, SUB_SCALAR_ARRAY>():
    case ctorIndex<Operator, SUB_ARRAY_SCALAR>(): return Family::SUB;
    case ctorIndex<Operator, MUL>():
    case ctorIndex<Operator, MUL_ARR>():
    case ctorIndex<Operator, MUL_SCALAR_ARRAY>():
    case ctorIndex<Operator, MUL_ARRAY_SCALAR>():
    case ctorIndex<Operator, MUL_SCALAR_PRODUCT>():
    case ctorIndex<Operator, MUL_MATRIX_PRODUCT>(): return Family::MUL;
    case ctorIndex<Operator, DIV>():
    case ctorIndex<Operator, DIV_ARR>():
    case ctorIndex<Operator, DIV_ARRAY_SCALAR>():
    case ctorIndex<Operator, DIV_SCALAR_ARRAY>(): return Family::DIV;
    case ctorIndex<Operator, POW>():
    case ctorIndex<Operator, POW_ARRAY_SCALAR>():
    case ctorIndex<Operator, POW_SCALAR_ARRAY>():
    case ctorIndex<Operator, POW_ARR>():
    case ctorIndex<Operator, POW_ARR2>(): return Family::POW;
    case ctorIndex<Operator, UMINUS>():
    case ctorIndex<Operator, UMINUS_ARR>(): return Family::SIGN_MINUS;
    case ctorIndex<Operator, UPLUS>():
    case ctorIndex<Operator, UPLUS_ARR>(): return Family::SIGN_PLUS;
    case ctorIndex<Operator, AND>():
    case ctorIndex<Operator, OR>():
    case ctorIndex<Operator, NOT>(): return Family::LOGICAL;
    case ctorIndex<Operator, USERDEFINED>(): return Family::USER;
    default: return Family::RELATION;
  }
}

// Sign, logical, relation and user operators fail here, and binopSymbol1 and binopSymbol2 pass
// that failure on.
const char* arithSymbol(Family f) {
  switch (f) {
    case Family::ADD: return " + ";
    case Family::SUB: return " - ";
    case Family::MUL: return " * ";
    case Family::DIV: return " / ";
    case Family::POW: return " ^ ";
    default: fail();
  }
}

}  // namespace

std::string binopSymbol(const Operator& op) {
  return ZubOptions::typeInfo() ? binopSymbol2(op) : binopSymbol1(op);
}

std::string binopSymbol1(const Operator& op) {
  // EQUAL has to be caught before the family lookup, which would make it a RELATION and fail. It
  // gives " = " here but " == " in relopSymbol.
  if (op.is<EQUAL>()) return " = ";
  return arithSymbol(family(op));
}

// Only the four scalar operators show their type: an ADD on ET_REAL gives " +<REAL> ", while
// ADD_ARR gives the plain " + ".
std::string binopSymbol2(const Operator& op) {
  const char* typed = nullptr;
  const ExpType* type = nullptr;
  // The comma sets both variables in each branch, so type is never null when typed is set.
  if (auto a = op.is<ADD>()) typed = " +<", type = &a->type;
  else if (auto s = op.is<SUB>()) typed = " -<", type = &s->type;
  else if (auto m = op.is<MUL>()) typed = " *<", type = &m->type;
  else if (auto d = op.is<DIV>()) typed = " /<", type = &d->type;
  if (typed) return typed + typeString(*type) + "> ";
  return arithSymbol(family(op));
}

// Dotted variants are picked before the typeInfo option is looked at, so they never carry a type.
// Other array variants, such as ADD_ARR or MUL_SCALAR_ARRAY, fall through to the undotted symbol.
std::string detail::printedBinopSymbol(const Operator& op) {
  switch (op.ctor()) {
    case ctorIndex<Operator, MUL_ARR>(): return " .* ";
    case ctorIndex<Operator, DIV_ARR>():
    case ctorIndex<Operator, DIV_SCALAR_ARRAY>(): return " ./ ";
    case ctorIndex<Operator, POW_ARR2>():
    case ctorIndex<Operator, POW_ARRAY_SCALAR>():
    case ctorIndex<Operator, POW_SCALAR_ARRAY>(): return " .^ ";
    case ctorIndex<Operator, ADD_SCALAR_ARRAY>():
    case ctorIndex<Operator, ADD_ARRAY_SCALAR>(): return " .+ ";
    case ctorIndex<Operator, SUB_SCALAR_ARRAY>():
    case ctorIndex<Operator, SUB_ARRAY_SCALAR>(): return " .- ";
    default: return binopSymbol(op);
  }
}

// Follows the left edge of the expression down to the part that is printed first. For -2 + x it
// steps from the sum to the literal -2 and answers true; if bracketsLeft says the left operand
// gets brackets, the text starts with a bracket and the answer is false.
bool detail::startsWithSign(const DAE::Exp& e, bool (*bracketsLeft)(const DAE::BINARY&, const DAE::Exp&)) {
  const DAE::Exp* x = &e;
  while (true) {
    if (const auto* i = x->is<ICONST>()) return i->value < 0;
    // signbit also catches -0.0, for which a test against zero with < would answer false.
    if (const auto* r = x->is<RCONST>()) return std::signbit(r->value);
    if (x->is<UNARY>()) return true;
    if (const auto* c = x->is<CAST>()) {
      // Outside Modelica output a cast prints as Real(...), or as the Real
      // text of an Integer literal.
      if (!ZubOptions::modelicaOutput() && !c->operand.is<ICONST>() && !c->operand.is<UNARY>()) return false;
      x = &c->operand;
      continue;
    }
    // The base of a power is bracketed when it starts with a sign.
    if (const auto* b = x->is<BINARY>(); b && !detail::isPowFamily(b->op) && !bracketsLeft(*b, b->left)) {
      x = &b->left;
      continue;
    }
    return false;
  }
}

// Fails for anything but the two sign families, NOT included, which has its own lunaryopSymbol.
std::string unaryopSymbol(const Operator& op) {
  switch (family(op)) {
    case Family::SIGN_MINUS: return "-";
    case Family::SIGN_PLUS: return "+";
    default: fail();
  }
}

std::string lbinopSymbol(const Operator& op) {
  if (op.is<AND>()) return " AND ";
  if (op.is<OR>()) return " OR ";
  fail();
}

std::string lunaryopSymbol(const Operator& op) {
  if (op.is<NOT>()) return " NOT ";
  fail();
}

std::string relopSymbol(const Operator& op) {
  switch (op.ctor()) {
    case ctorIndex<Operator, LESS>(): return " < ";
    case ctorIndex<Operator, LESSEQ>(): return " <= ";
    case ctorIndex<Operator, GREATER>(): return " > ";
    case ctorIndex<Operator, GREATEREQ>(): return " >= ";
    case ctorIndex<Operator, EQUAL>(): return " == ";
    case ctorIndex<Operator, NEQUAL>(): return " <> ";
    default: fail();
  }
}

// SUB and DIV sit one above ADD and MUL. With a SUB's 33 as outer, an inner ADD gets brackets in
// printLeftparStr (33 > 32); with an ADD's 32 as outer, an inner SUB stays bare.
long binopPriority(const Operator& op) {
  switch (family(op)) {
    case Family::ADD: return 32;
    case Family::SUB: return 33;
    case Family::MUL: return 35;
    case Family::DIV: return 36;
    case Family::POW: return 38;
    default: fail();
  }
}

// 37 lies between DIV (36) and POW (38), so a signed operand is bracketed under a power's priority
// but not under a product's.
long unaryopPriority(const Operator& op) {
  Family f = family(op);
  if (f == Family::SIGN_MINUS || f == Family::SIGN_PLUS) return 37;
  fail();
}

// Logical operators (10 and 11) rank below relations (21), which rank below all arithmetic (32 and
// up).
long lbinopPriority(const Operator& op) {
  if (op.is<AND>() || op.is<OR>()) return 10;
  fail();
}

long lunaryopPriority(const Operator& op) {
  if (op.is<NOT>()) return 11;
  fail();
}

long relopPriority(const Operator& op) {
  if (family(op) == Family::RELATION) return 21;
  fail();
}

// The second value is the priority to use inside: 0 after an opening bracket, because nothing
// outside can then regroup the content. Outer 35 with own 32 gives "(" and 0; outer 32 with own 35
// gives no bracket and 35. Equal priorities give no bracket.
std::pair<std::string, long> printLeftparStr(long outer, long own) {
  if (outer > own) return {"(", 0};
  return {"", own};
}

// Must be called with the same two numbers as printLeftparStr, or the brackets do not pair up.
std::string printRightparStr(long outer, long own) { return outer > own ? ")" : ""; }

}  // namespace Exp
