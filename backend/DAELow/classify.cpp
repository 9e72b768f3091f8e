// Algebraic and differential equations: the test of one expression for a
// der() call in the places it looks, the split of an equation list, and the
// test that an expression mentions no variable of a container.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/Exp.hpp"

namespace DAELow {

// Descends through operators, if-expressions, ranges and element reads, and a single der() call
// found there makes the result false.
bool isAlgebraic(const DAE::Exp& e) {
  if (auto b = e.is<DAE::BINARY>()) return isAlgebraic(b->left) && isAlgebraic(b->right);
  if (auto u = e.is<DAE::UNARY>()) return isAlgebraic(u->operand);
  if (auto b = e.is<DAE::LBINARY>()) return isAlgebraic(b->left) && isAlgebraic(b->right);
  if (auto u = e.is<DAE::LUNARY>()) return isAlgebraic(u->operand);
  if (auto r = e.is<DAE::RELATION>()) return isAlgebraic(r->left) && isAlgebraic(r->right);
  if (auto i = e.is<DAE::IFEXP>())
    return isAlgebraic(i->condition) && isAlgebraic(i->thenBranch) && isAlgebraic(i->elseBranch);
  // A call is judged by its name alone, without a look at its arguments: der(x) gives false,
  // sin(der(x)) gives true.
  if (auto c = e.is<DAE::CALL>()) {
    auto id = c->path.is<Absyn::IDENT>();
    return !(id && id->name == "der");
  }
  if (auto r = e.is<DAE::RANGE>())
    return isAlgebraic(r->start) && (!r->step || isAlgebraic(*r->step)) && isAlgebraic(r->stop);
  if (auto a = e.is<DAE::ASUB>()) return isAlgebraic(a->array);
  // Expression kinds not named above count as algebraic without a look inside them.
  return true;
}

EquationGroup equationGroup(const Equation& e) {
  if (auto q = e.is<EQUATION>())
    return isAlgebraic(q->exp) && isAlgebraic(q->scalar) ? EquationGroup::ALGEBRAIC : EquationGroup::DIFFERENTIAL;
  if (auto c = e.is<COMPLEX_EQUATION>())
    return isAlgebraic(c->lhs) && isAlgebraic(c->rhs) ? EquationGroup::ALGEBRAIC : EquationGroup::DIFFERENTIAL;
  // An array equation gets a group of its own only while no side holds a der() that isAlgebraic
  // finds; otherwise it joins the differential ones.
  if (auto a = e.is<ARRAY_EQUATION>()) {
    bool all = true;
    for (const DAE::Exp& x : a->crefOrDerCref) all = all && isAlgebraic(x);
    return all ? EquationGroup::ARRAY : EquationGroup::DIFFERENTIAL;
  }
  // The remaining kinds, such as algorithms and when equations, count as algebraic whatever they
  // contain.
  return EquationGroup::ALGEBRAIC;
}

std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<Equation>> extractAlgebraicAndDifferentialEqn(
    const std::vector<Equation>& eqns) {
  std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<Equation>> out;
  // These names are references into out, so the pushes below fill the returned tuple. Each
  // equation lands in one list, in its original order.
  auto& [algebraic, differential, arrays] = out;
  for (const Equation& e : eqns) {
    switch (equationGroup(e)) {
      case EquationGroup::ALGEBRAIC: algebraic.push_back(e); break;
      case EquationGroup::DIFFERENTIAL: differential.push_back(e); break;
      case EquationGroup::ARRAY: arrays.push_back(e); break;
    }
  }
  return out;
}

bool freeFromAnyVar(const DAE::Exp& e, const Variables& vars) {
  try {
    const std::vector<DAE::ComponentRef> crefs = Exp::getCrefFromExp(e);
    if (crefs.empty()) return true;
    bool any = false;
    // existsVar stands before the ||, so it runs for every reference even after a match, and so do
    // the messages it may print.
    for (const DAE::ComponentRef& c : crefs) any = existsVar(c, vars) || any;
    return !any;
  } catch (const Failure&) {
    // A failure while collecting or looking up references counts as mentioning no variable.
    return true;
  }
}

}  // namespace DAELow
