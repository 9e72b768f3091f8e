// Syntactic questions about expressions, and the extractors that take a part
// out of an expression of a given form.
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Whether e is a leaf of an operator tree that isConst answers false for at
// once: a reference that is not an enumeration literal, a call, an array ...
bool nonConstLeaf(const DAE::Exp& e) {
  // A false here means undecided, not constant: for a BINARY, UNARY or CAST the operands still
  // have to be looked at. The cases must stay in step with isConst, because a form listed as
  // nonconstant here but constant there would change its answer.
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, ICONST>():
    case ctorIndex<DAE::Exp, RCONST>():
    case ctorIndex<DAE::Exp, SCONST>():
    case ctorIndex<DAE::Exp, BCONST>():
    case ctorIndex<DAE::Exp, BINARY>():
    case ctorIndex<DAE::Exp, UNARY>():
    case ctorIndex<DAE::Exp, CAST>(): return false;
    case ctorIndex<DAE::Exp, CREF>(): {
      auto en = e.as<CREF>().type.is<ET_ENUM>();
      return !(en && en->index.has_value());
    }
    default: return true;
  }
}

}  // namespace

// Recursion goes into left operands only; right operands, signs and casts are followed by the
// loop, so stack depth grows with left nesting alone.
bool isConst(const DAE::Exp& e) {
  // A chain of operators is walked in a loop on its left side. A right
  // operand that is plainly not constant answers at once, so that a
  // left-nested chain (a sum as written, x[1] + x[2] + ...) is not walked
  // to its first term at every level; the trace keeps the walk it shows.
  const bool quick = !RuntimeOptions::traceFlag();
  const DAE::Exp* x = &e;
  while (true) {
    switch (x->ctor()) {
      case ctorIndex<DAE::Exp, ICONST>():
      case ctorIndex<DAE::Exp, RCONST>():
      case ctorIndex<DAE::Exp, SCONST>():
      case ctorIndex<DAE::Exp, BCONST>(): return true;
      case ctorIndex<DAE::Exp, CREF>(): {
        auto en = x->as<CREF>().type.is<ET_ENUM>();
        return en && en->index.has_value();
      }
      case ctorIndex<DAE::Exp, BINARY>(): {
        // Sums built from term lists nest to the right: loop on that side.
        const BINARY& b = x->as<BINARY>();
        // For (a + b) + c with c a plain reference this answers before a + b is visited. When the
        // check does not fire, the right operand is still examined by the next turn of the loop.
        if (quick && nonConstLeaf(b.right)) return false;
        RuntimeOptions::enter("Exp.isConst");
        if (!isConst(b.left)) return false;
        x = &b.right;
        continue;
      }
      case ctorIndex<DAE::Exp, UNARY>(): x = &x->as<UNARY>().operand; continue;
      case ctorIndex<DAE::Exp, CAST>(): x = &x->as<CAST>().operand; continue;
      // Arrays, calls, relations, logical operators and if-expressions end here whatever their
      // operands are, so {1,2} is not constant by this test.
      default: return false;
    }
  }
}

bool isNotConst(const DAE::Exp& e) { return !isConst(e); }

bool isConstTrue(const DAE::Exp& e) {
  auto b = e.is<BCONST>();
  return b && b->value;
}

bool isConstFalse(const DAE::Exp& e) {
  auto b = e.is<BCONST>();
  return b && !b->value;
}

// Looks through minus signs and casts only and does no arithmetic: -(0) is zero, 0 * x is not
// recognised.
bool isZero(const DAE::Exp& e) {
  const DAE::Exp* x = &e;
  while (true) {
    if (auto i = x->is<ICONST>()) return i->value == 0;
    if (auto r = x->is<RCONST>()) return r->value == 0.0;
    if (auto u = x->is<UNARY>(); u && u->op.is<UMINUS>()) {
      x = &u->operand;
      continue;
    }
    if (auto c = x->is<CAST>()) {
      x = &c->operand;
      continue;
    }
    return false;
  }
}

// Casts are skipped but signs are not, since -1 must not pass for 1.
bool isOne(const DAE::Exp& e) {
  const DAE::Exp* x = &e;
  while (auto c = x->is<CAST>()) x = &c->operand;
  if (auto i = x->is<ICONST>()) return i->value == 1;
  if (auto r = x->is<RCONST>()) return r->value == 1.0;
  return false;
}

// Only an integer literal qualifies: 0 and -4 are even, while 2.0 or a cast of 2 gives false.
bool isEven(const DAE::Exp& e) {
  auto i = e.is<ICONST>();
  return i && i->value % 2 == 0;
}

bool isReal(const ExpType& t) { return arrayEltType(t).is<ET_REAL>() != nullptr; }

bool isExpReal(const DAE::Exp& e) { return isReal(typeof(e)); }

bool isIntegerOrReal(const ExpType& t) { return t.is<ET_INT>() || t.is<ET_REAL>(); }
bool isArrayType(const ExpType& t) { return t.is<ET_ARRAY>() != nullptr; }
bool isArray(const DAE::Exp& e) { return e.is<ARRAY>() != nullptr; }
bool isMatrix(const DAE::Exp& e) { return e.is<MATRIX>() != nullptr; }
bool isRange(const DAE::Exp& e) { return e.is<RANGE>() != nullptr; }
bool isUnary(const DAE::Exp& e) { return e.is<UNARY>() != nullptr; }

bool isRelation(const DAE::Exp& e) {
  if (e.is<RELATION>()) return true;
  if (auto l = e.is<LUNARY>()) return l->operand.is<RELATION>() != nullptr;
  if (auto b = e.is<LBINARY>()) {
    RuntimeOptions::enter("Exp.isRelation");
    // Both sides are evaluated before the or, so the trace entries of the right operand appear
    // even when the left one already decides.
    const bool left = isRelation(b->left);
    const bool right = isRelation(b->right);
    return left || right;
  }
  return false;
}

bool isCref(const DAE::Exp& e) { return e.is<CREF>() != nullptr; }
bool isExpCref(const DAE::Exp& e) { return e.is<CREF>() != nullptr; }
bool isExpCrefOrIfExp(const DAE::Exp& e) { return e.is<CREF>() || e.is<IFEXP>(); }

bool isCrefArray(const DAE::Exp& e) {
  auto c = e.is<CREF>();
  return c && c->type.is<ET_ARRAY>();
}

// For a qualified reference the type held by its first part decides; the rest is not followed. A
// reference of neither form gives false.
bool isRecord(const ComponentRef& cref) {
  const ExpType* t = nullptr;
  if (auto i = cref.is<CREF_IDENT>()) t = &i->type;
  else if (auto q = cref.is<CREF_QUAL>()) t = &q->type;
  if (!t) return false;
  auto c = t->is<ET_COMPLEX>();
  return c && c->state.is<ClassInf::RECORD>();
}

bool operatorDivOrMul(const Operator& op) { return op.is<MUL>() || op.is<DIV>(); }

// False means not shown to be positive. 1 + 2 passes isConst, but expReal fails on a BINARY and
// tryCall turns that into no value.
bool expIsPositive(const DAE::Exp& e) {
  if (!isConst(e)) return false;
  auto v = tryCall([&] { return expReal(e); });
  return v && *v > 0.0;
}

bool expIsPositiveOrZero(const DAE::Exp& e) {
  if (isConst(e)) {
    auto v = tryCall([&] { return expReal(e); });
    if (v && !(*v < 0.0)) return true;
  }
  // Recognises squares by form, x * x or x ^ 2, without knowing the sign of x; the exponent must
  // be an integer literal.
  if (auto b = e.is<BINARY>()) {
    if (b->op.is<MUL>() && expEqual(b->left, b->right)) return true;
    if (b->op.is<POW>() && isEven(b->right)) return true;
  }
  return false;
}

bool expCanBeZero(const DAE::Exp& e) {
  if (isConst(e) && !isZero(e)) return false;
  const std::vector<DAE::Exp> ts = terms(e);
  if (!ts.empty()) {
    bool allNonNegative = true, anyPositive = false;
    for (const auto& t : ts) {
      if (!expIsPositiveOrZero(t)) allNonNegative = false;
      if (expIsPositive(t)) anyPositive = true;
    }
    // A sum of nonnegative terms with one positive term cannot vanish: 1 + x ^ 2 returns false
    // here, x ^ 2 + y ^ 2 goes on to true.
    if (allNonNegative && anyPositive) return false;
  }
  return true;
}

// Holds when the list is n, n + 1, n + 2 and so on: from 1, {1,2,3} passes and {1,3} stops at 3
// against 2. An empty list passes.
bool expIntOrder(long n, const std::vector<DAE::Exp>& l) {
  for (const auto& e : l) {
    auto i = e.is<ICONST>();
    if (!i || i->value != n) return false;
    ++n;
  }
  return true;
}

ComponentRef expCref(const DAE::Exp& e) { return e.as<CREF>().componentRef; }

ComponentRef expCrefTuple(const MatrixEntry& entry) { return entry.first.as<CREF>().componentRef; }

// Both x and der(x) give x; der of anything but a plain reference fails, as does another call.
ComponentRef crOrDerCr(const DAE::Exp& e) {
  if (auto c = e.is<CREF>()) return c->componentRef;
  const CALL& call = e.as<CALL>();
  auto id = call.path.is<Absyn::IDENT>();
  if (!id || id->name != "der" || call.arguments.size() != 1) fail();
  return call.arguments[0].as<CREF>().componentRef;
}

// For if c then a * b else 2 * a the result is a, b, a: then-branch first, duplicates kept,
// factors that are not references dropped, the condition ignored. Any form other than a reference
// or an if-expression fails.
std::vector<ComponentRef> expCrefInclIfExpFactors(const DAE::Exp& e) {
  if (auto c = e.is<CREF>()) return {c->componentRef};
  const IFEXP& i = e.as<IFEXP>();
  std::vector<DAE::Exp> fs = factors(i.thenBranch);
  std::vector<DAE::Exp> fs2 = factors(i.elseBranch);
  fs.insert(fs.end(), fs2.begin(), fs2.end());
  std::vector<ComponentRef> out;
  for (const auto& f : fs)
    if (auto c = f.is<CREF>()) out.push_back(c->componentRef);
  return out;
}

long expInt(const DAE::Exp& e) { return e.as<ICONST>().value; }

// Accepts an integer or real literal, or a cast directly around an integer literal, whose target
// type is not checked. Anything else fails, a signed operand included, so callers that cannot rule
// that out wrap the call in tryCall.
double expReal(const DAE::Exp& e) {
  if (auto i = e.is<ICONST>()) return static_cast<double>(i->value);
  if (auto r = e.is<RCONST>()) return r->value;
  return static_cast<double>(e.as<CAST>().operand.as<ICONST>().value);
}

bool boolExp(const DAE::Exp& e) { return e.as<BCONST>().value; }

// Only the outermost type is replaced; an array whose elements are ET_OTHER comes back unchanged.
DAE::ExpType checkIfOther(const ExpType& t) {
  if (t.is<ET_OTHER>()) return ET_REAL{};
  return t;
}

}  // namespace Exp
