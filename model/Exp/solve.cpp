// Solving an equation for one variable, and splitting a sum into the terms
// that contain a variable and those that do not (for solving trivial array
// equations).
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"
#include "util/Debug.hpp"

namespace Exp {

using namespace DAE;

namespace {

// The reference of a CREF or der(CREF), or nothing.
std::optional<ComponentRef> crOrDerCrOpt(const DAE::Exp& e) {
  try {
    return crOrDerCr(e);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// lhs is the variable (or its derivative) named by x and rhs is free of it.
bool standsAlone(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::Exp& x) {
  auto c1 = crOrDerCrOpt(lhs);
  if (!c1) return false;
  auto c2 = crOrDerCrOpt(x);
  return c2 && crefEqual(*c1, *c2) && !expContains(rhs, lhs);
}

// x = -r / d, d the coefficient of x in the residual, r the residual at x = 0.
std::optional<DAE::Exp> solveLinear(const DAE::Exp& f, const DAE::Exp& x, const ComponentRef& cr) {
  DAE::Exp d;
  try {
    d = simplify(Derive::differentiateExpCont(f, cr));
  } catch (const Failure&) {
    return std::nullopt;
  }
  if (isZero(d) || expContains(d, x)) return std::nullopt;
  DAE::Exp r = simplify(replaceExp(f, x, RCONST{0.0}).first);
  return simplify(UNARY{UMINUS{ET_REAL{}}, BINARY{r, DIV{ET_REAL{}}, d}});
}

// One side holds the single factor 1/x: x is the product of the other factors
// of that side and the reciprocals of the other side's factors.
std::optional<DAE::Exp> solveReciprocal(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::Exp& x,
                                        const ComponentRef& cr) {
  const std::vector<DAE::Exp> lf = factors(lhs), rf = factors(rhs);
  std::vector<DAE::Exp> lRest, rRest;
  size_t lInv = 0, rInv = 0;
  for (const auto& f : lf) {
    if (isInverseCref(f, cr)) ++lInv; else lRest.push_back(f);
  }
  for (const auto& f : rf) {
    if (isInverseCref(f, cr)) ++rInv; else rRest.push_back(f);
  }
  if (lInv + rInv != 1) return std::nullopt;
  const std::vector<DAE::Exp>& same = lInv == 1 ? lRest : rRest;
  const std::vector<DAE::Exp>& other = lInv == 1 ? rf : lf;
  std::vector<DAE::Exp> ps = same;
  for (auto& g : inverseFactors(other)) ps.push_back(std::move(g));
  DAE::Exp p = makeProductLst(ps);
  if (expContains(p, x)) return std::nullopt;
  return p;
}

}  // namespace

DAE::Exp solve2(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::Exp& x) {
  RuntimeOptions::enter("Exp.solve2");
  auto c = x.is<CREF>();
  if (!c) fail();
  const DAE::Exp f = BINARY{lhs, SUB{ET_REAL{}}, rhs};
  if (auto r = solveLinear(f, x, c->componentRef)) return *r;
  if (auto r = solveReciprocal(lhs, rhs, x, c->componentRef)) return *r;
  fail();
}

DAE::Exp solve(const DAE::Exp& lhs, const DAE::Exp& rhs, const DAE::Exp& x) {
  RuntimeOptions::enter("Exp.solve");
  if (standsAlone(lhs, rhs, x)) return rhs;
  if (standsAlone(rhs, lhs, x)) return lhs;
  if (x.is<CREF>()) {
    try {
      return simplify1(solve2(lhs, rhs, x));
    } catch (const Failure&) {
    }
  }
  Debug::fprint("failtrace", "-Exp.solve failed\n");
  fail();
}

std::pair<DAE::Exp, DAE::Exp> getTermsContainingX(const DAE::Exp& e, const DAE::Exp& x) {
  RuntimeOptions::enter("Exp.getTermsContainingX");
  if (!x.is<CREF>()) fail();
  if (auto b = e.is<BINARY>(); b && (b->op.is<ADD>() || b->op.is<SUB>())) {
    auto [a1, b1] = getTermsContainingX(b->left, x);
    auto [a2, b2] = getTermsContainingX(b->right, x);
    return {BINARY{a1, b->op, a2}, BINARY{b1, b->op, b2}};
  }
  if (auto u = e.is<UNARY>(); u && (u->op.is<UPLUS>() || u->op.is<UMINUS>())) {
    auto [a, b] = getTermsContainingX(u->operand, x);
    return {UNARY{u->op, a}, UNARY{u->op, b}};
  }
  if (expContains(e, x)) return {e, RCONST{0.0}};
  return {RCONST{0.0}, e};
}

}  // namespace Exp
