// Splitting a sum into the terms that contain a variable and those that do
// not (for solving trivial array equations).
#include "backend/Exp.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace Exp {

using namespace DAE;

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
