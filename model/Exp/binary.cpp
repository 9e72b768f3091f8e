// The rules of the scalar arithmetic operators and the two reshaping steps of
// the second pass: constants folded and placed first, like terms and factors
// joined.
#include <cmath>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "util/Debug.hpp"

namespace Exp {

using namespace DAE;

namespace {

// Valid only for the five scalar operators; whatever is not one of the first four is read as POW.
// simplifyBinary therefore tests the operator before it calls this. The reference points into op
// and lives no longer than op does.
const ExpType& opType(const Operator& op) {
  if (auto o = op.is<ADD>()) return o->type;
  if (auto o = op.is<SUB>()) return o->type;
  if (auto o = op.is<MUL>()) return o->type;
  if (auto o = op.is<DIV>()) return o->type;
  return op.as<POW>().type;
}

// The result points into e, or is null if e is not a binary expression with that operator, so e
// must outlive its use.
const BINARY* binOf(const DAE::Exp& e, size_t opCtor) {
  auto b = e.is<BINARY>();
  return b && b->op.ctor() == opCtor ? b : nullptr;
}
template <class Op>
const BINARY* binOp(const DAE::Exp& e) {
  return binOf(e, ctorIndex<Operator, Op>());
}
// Recognises only the scalar minus; UMINUS_ARR gives null. The pointer refers into e.
const DAE::Exp* negOperand(const DAE::Exp& e) {
  auto u = e.is<UNARY>();
  return u && u->op.is<UMINUS>() ? &u->operand : nullptr;
}

DAE::Exp s1(const DAE::Exp& e) { return simplify1(e); }

// The first matching rule wins, and whole is returned untouched if none does. A minus on either
// side becomes a subtraction: a + (-b) gives a - b, and (-a) + b gives b - a. These results go
// through simplify1 again because the new operator has rules of its own.
DAE::Exp addRules(const DAE::Exp& whole, const ExpType& ty, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (auto b = negOperand(e2)) return s1(BINARY{e1, SUB{ty}, *b});
  if (auto b = negOperand(e1)) return s1(BINARY{e2, SUB{ty}, *b});
  if (isZero(e1)) return e2;
  if (isZero(e2)) return e1;
  return whole;
}

DAE::Exp subRules(const DAE::Exp& whole, const ExpType& ty, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (isZero(e1)) return s1(UNARY{UMINUS{ty}, e2});
  if (isZero(e2)) return e1;
  // The zero is built from the operator's type, since the operands that cancel leave no expression
  // to return.
  if (expEqual(e1, e2)) return makeConstZero(ty);
  if (auto b = negOperand(e2)) return s1(BINARY{e1, ADD{ty}, *b});
  return whole;
}

// The order of the rules matters. A constant on the right is first distributed over a sum or
// difference, so (a + b) * 2 becomes a * 2 + b * 2, and a quotient is then lifted outwards, so (a
// / b) * c becomes (a * c) / b. Only after that are zero, one and minus one looked for.
DAE::Exp mulRules(const DAE::Exp& whole, const ExpType& ty, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (auto s = binOp<ADD>(e1); s && isConst(e2))
    return s1(BINARY{BINARY{s->left, MUL{ty}, e2}, s->op, BINARY{s->right, MUL{ty}, e2}});
  if (auto s = binOp<SUB>(e1); s && isConst(e2))
    return s1(BINARY{BINARY{s->left, MUL{ty}, e2}, s->op, BINARY{s->right, MUL{ty}, e2}});
  if (auto d = binOp<DIV>(e1)) return s1(BINARY{BINARY{d->left, MUL{ty}, e2}, d->op, d->right});
  if (auto d = binOp<DIV>(e2)) return s1(BINARY{BINARY{e1, MUL{ty}, d->left}, d->op, d->right});
  if (isZero(e1)) return e1;
  if (isZero(e2)) return e2;
  if (isConstOne(e1)) return e2;
  if (isConstOne(e2)) return e1;
  if (isConstMinusOne(e1)) return s1(UNARY{UMINUS{ty}, e2});
  if (isConstMinusOne(e2)) return s1(UNARY{UMINUS{ty}, e1});
  auto a = negOperand(e1);
  auto b = negOperand(e2);
  if (a && b) return s1(BINARY{*a, MUL{ty}, *b});
  // A minus on the right factor alone moves to the left: a * (-b) becomes (-a) * b. A minus on the
  // left alone matches no rule here and stays, so the two forms do not turn into each other
  // endlessly.
  if (b) return BINARY{s1(UNARY{UMINUS{ty}, e1}), MUL{ty}, *b};
  return whole;
}

// Nested quotients are flattened to a single division: a / (b / c) becomes (a * c) / b, and (a /
// b) / c becomes a / (b * c). A sum or difference over a constant is split, so (a + b) / 2 becomes
// a / 2 + b / 2.
DAE::Exp divRules(const DAE::Exp& whole, const ExpType& ty, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (auto s = binOp<ADD>(e1); s && isConst(e2))
    return s1(BINARY{BINARY{s->left, DIV{ty}, e2}, s->op, BINARY{s->right, DIV{ty}, e2}});
  if (auto s = binOp<SUB>(e1); s && isConst(e2))
    return s1(BINARY{BINARY{s->left, DIV{ty}, e2}, s->op, BINARY{s->right, DIV{ty}, e2}});
  if (auto d = binOp<DIV>(e2)) return s1(BINARY{BINARY{e1, MUL{ty}, d->right}, d->op, d->left});
  if (auto d = binOp<DIV>(e1)) return s1(BINARY{d->left, d->op, BINARY{d->right, MUL{ty}, e2}});
  // A zero numerator gives zero only when the divisor is not a constant zero:
  // 0 / 0 stays, so the division by zero is not hidden.
  if (isZero(e1) && !(isConst(e2) && isZero(e2))) return RCONST{0.0};
  if (isConstOne(e2)) return e1;
  if (isConstMinusOne(e2)) return s1(UNARY{UMINUS{ty}, e1});
  auto a = negOperand(e1);
  auto b = negOperand(e2);
  if (a && b) return BINARY{*a, DIV{ty}, *b};
  if (b) return BINARY{s1(UNARY{UMINUS{ty}, e1}), DIV{ty}, *b};
  // Joins a constant factor with a constant divisor and puts the result first: (x * 6) / 2 becomes
  // (6 / 2) * x, so 3 * x. The next rule does the same for a constant on the left.
  if (auto m = binOp<MUL>(e1); m && isConst(m->right) && isConst(e2))
    return BINARY{s1(BINARY{m->right, DIV{ty}, e2}), m->op, m->left};
  if (auto m = binOp<MUL>(e1); m && isConst(m->left) && isConst(e2))
    return BINARY{s1(BINARY{m->left, DIV{ty}, e2}), m->op, m->right};
  return whole;
}

// A Real constant counts by its value: 2.0 qualifies and 0.5 does not. The finite test is needed
// because infinity equals its own floor. Other expressions qualify by their type, and one whose
// type cannot be found does not.
bool integerExponent(const DAE::Exp& e) {
  if (auto r = e.is<RCONST>()) return std::isfinite(r->value) && r->value == std::floor(r->value);
  auto t = tryCall([&] { return typeof(e); });
  return t && t->is<ET_INT>();
}

DAE::Exp powRules(const DAE::Exp& whole, const ExpType& ty, const DAE::Exp& e1, const DAE::Exp& e2) {
  // Only this test looks at the simplified exponent; the later ones use e2 as given.
  if (isConstOne(s1(e2))) return e1;
  // x ^ -1 is 1 / x divided as Reals: an Integer base is cast, so that the
  // quotient is never an Integer division.
  if (isConstMinusOne(e2)) {
    // The constant itself is not used. The call only checks that ty has a one; if it fails, the
    // power is left to the rules below.
    if (tryCall([&] { return makeConstOne(ty); })) {
      auto t = tryCall([&] { return typeof(e1); });
      const DAE::Exp base = t && t->is<ET_INT>() ? DAE::Exp(CAST{ET_REAL{}, e1}) : e1;
      return BINARY{RCONST{1.0}, DIV{ET_REAL{}}, base};
    }
  }
  // The one takes the type of the base, so an Integer base gives an Integer one. For a base of
  // another or unknown type the rule is passed over.
  if (isZero(e2)) {
    if (auto t = tryCall([&] { return typeof(e1); }); t && (t->is<ET_INT>() || t->is<ET_REAL>()))
      return createConstOne(*t);
  }
  if (isConstOne(e1)) return e1;
  // (a * b) ^ c = a ^ c * b ^ c holds for negative factors only when c is
  // an Integer.
  if (!integerExponent(e2)) return whole;
  std::vector<DAE::Exp> fs = factors(e1);
  // Only products of three or more factors are distributed: (a * b * c) ^ 2 becomes a ^ 2 * b ^ 2
  // * c ^ 2, while (a * b) ^ 2 stays. If distribution fails, the power is returned unchanged.
  if (fs.size() >= 3) {
    if (auto r = tryCall([&] { return makeProductLst(simplifyBinaryDistributePow(fs, e2)); })) return *r;
  }
  return whole;
}

// The constant and the other expressions of a list, each in list order.
void splitConst(const std::vector<DAE::Exp>& l, std::vector<DAE::Exp>& consts, std::vector<DAE::Exp>& others) {
  for (const auto& x : l) (isConst(x) ? consts : others).push_back(x);
}

std::vector<DAE::Exp> mapS2(std::vector<DAE::Exp> l) {
  for (auto& x : l) x = simplify2(x);
  return l;
}

}  // namespace

DAE::Exp simplifyBinary(const DAE::Exp& whole, const Operator& op, const DAE::Exp& e1, const DAE::Exp& e2) {
  if (isConst(e1) && isConst(e2)) {
    // There are two levels of optional: the outer is empty if folding threw, the inner if there
    // was nothing to fold. In both cases the algebraic rules get their turn.
    if (auto r = tryCall([&] { return detail::binaryConst(op, e1, e2); }); r && *r) return **r;
  }
  if (op.is<ADD>()) return addRules(whole, opType(op), e1, e2);
  if (op.is<SUB>()) return subRules(whole, opType(op), e1, e2);
  if (op.is<MUL>()) return mulRules(whole, opType(op), e1, e2);
  if (op.is<DIV>()) return divRules(whole, opType(op), e1, e2);
  if (op.is<POW>()) return powRules(whole, opType(op), e1, e2);
  return whole;
}

// Factors equal to one are dropped, as they stay one under the power. The result can therefore be
// shorter than fs, and empty if all factors are one.
std::vector<DAE::Exp> simplifyBinaryDistributePow(const std::vector<DAE::Exp>& fs, const DAE::Exp& e) {
  std::vector<DAE::Exp> out;
  out.reserve(fs.size());
  for (const auto& f : fs) {
    if (isConstOne(f)) continue;
    out.push_back(BINARY{f, POW{typeof(f)}, e});
  }
  return out;
}

// Simplifies the parts, folds the constants together and places them first: (x + 2) + 3 becomes 5
// + x. Only a sum, product or quotient at the root is handled, and if any step fails, e comes back
// unchanged.
DAE::Exp simplifyBinarySortConstants(const DAE::Exp& e) {
  auto b = e.is<BINARY>();
  if (!b) return e;
  if (b->op.is<ADD>()) {
    auto r = tryCall([&] {
      std::vector<DAE::Exp> consts, others;
      splitConst(mapS2(terms(e)), consts, others);
      DAE::Exp c = s1(makeSum(simplifyBinaryAddConstants(consts)));
      DAE::Exp s = makeSum(others);
      return makeSum({c, s});
    });
    return r ? *r : e;
  }
  if (b->op.is<MUL>()) {
    if (auto r = tryCall([&] { return simplifyBinarySortConstantsMul(e); })) return *r;
    return e;
  }
  // Numerator and denominator are sorted separately, but a failure in either keeps the whole
  // quotient as it was.
  if (auto d = b->op.is<DIV>()) {
    auto r = tryCall([&] {
      DAE::Exp num = simplifyBinarySortConstantsMul(b->left);
      return DAE::Exp{BINARY{num, DIV{d->type}, simplifyBinarySortConstantsMul(b->right)}};
    });
    return r ? *r : e;
  }
  return e;
}

// Does not catch a failure itself; simplifyBinarySortConstants wraps its calls. An expression that
// is not a product may be passed as well, as happens for both sides of a quotient.
DAE::Exp simplifyBinarySortConstantsMul(const DAE::Exp& e) {
  std::vector<DAE::Exp> consts, others;
  splitConst(mapS2(factors(e)), consts, others);
  DAE::Exp c = s1(makeProductLst(simplifyBinaryMulConstants(consts)));
  DAE::Exp p = makeProductLst(others);
  return makeProductLst({c, p});
}

// Folds from the back: {1, 2, 3} gives 2 + 3 = 5 and then 1 + 5 = 6. Lists of none or one come
// back as they are, so the result never has more than one element. The addition is typed Real
// whatever the constants are.
std::vector<DAE::Exp> simplifyBinaryAddConstants(const std::vector<DAE::Exp>& cs) {
  if (cs.size() <= 1) return cs;
  DAE::Exp r = cs.back();
  for (size_t k = cs.size() - 1; k-- > 0;) {
    auto folded = tryCall([&] { return simplifyBinaryConst(ADD{ET_REAL{}}, cs[k], r); });
    if (!folded) {
      // Every enclosing level of the fold reports its failure.
      for (size_t level = 0; level <= k; ++level) Debug::fprint("failtrace", "-Exp.simplifyBinaryAddConstants failed\n");
      fail();
    }
    r = *folded;
  }
  return {r};
}

std::vector<DAE::Exp> simplifyBinaryMulConstants(const std::vector<DAE::Exp>& cs) {
  if (cs.size() <= 1) return cs;
  DAE::Exp r = cs.back();
  // Unlike the sum, each product takes the type of the running result, and a failure leaves the
  // function without a trace message.
  for (size_t k = cs.size() - 1; k-- > 0;) r = simplifyBinaryConst(MUL{typeof(r)}, cs[k], r);
  return {r};
}

// Joins like terms and factors through simplifyAdd and simplifyMul. The operator at the root
// chooses between them, and a failure in either returns e unchanged.
DAE::Exp simplifyBinaryCoeff(const DAE::Exp& e) {
  auto b = e.is<BINARY>();
  if (!b) return e;
  if (b->op.is<ADD>()) {
    if (auto r = tryCall([&] { return makeSum(simplifyAdd(terms(e))); })) return *r;
    return e;
  }
  if (b->op.is<MUL>()) {
    if (auto r = tryCall([&] { return makeProductLst(simplifyMul(factors(e))); })) return *r;
    return e;
  }
  if (b->op.is<DIV>()) {
    // A quotient by a constant zero is kept: joining would fold the zero away.
    if (isConst(b->right) && isZero(b->right)) return e;
    // A quotient is treated as one product: the factors of the numerator followed by the inverted
    // factors of the denominator. In x * y / x both occurrences of x are thus in the one list that
    // simplifyMul receives.
    auto r = tryCall([&] {
      std::vector<DAE::Exp> fs = factors(b->left);
      std::vector<DAE::Exp> inv = inverseFactors(factors(b->right));
      fs.insert(fs.end(), inv.begin(), inv.end());
      return makeProductLst(simplifyMul(fs));
    });
    return r ? *r : e;
  }
  return e;
}

}  // namespace Exp
