// Every expression of the equation system, and the references of a list of
// equations, as plain lists for the passes that only look at what occurs.
#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"

namespace DAELow {

namespace {

void appendAll(std::vector<DAE::Exp>& out, const std::vector<DAE::Exp>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Repeated references are kept: an expression that names x twice can add it twice.
void appendRefs(std::vector<DAE::ComponentRef>& out, const DAE::Exp& e) {
  std::vector<DAE::ComponentRef> rs = Exp::getCrefFromExp(e);
  out.insert(out.end(), rs.begin(), rs.end());
}

}  // namespace

// The order is fixed: variables, known variables, the three equation lists, array equations,
// algorithms. Conditions and relations of events are left to getEventExps. One equation of a kind
// that getAllExpsEqn rejects fails the whole collection.
std::vector<DAE::Exp> getAllExps(const DAELow& dlow) {
  std::vector<DAE::Exp> out = getAllExpsVars(dlow.orderedVars);
  appendAll(out, getAllExpsVars(dlow.knownVars));
  appendAll(out, getAllExpsEqns(dlow.orderedEqs));
  appendAll(out, getAllExpsEqns(dlow.removedEqs));
  appendAll(out, getAllExpsEqns(dlow.initialEqs));
  // The equation lists give an array equation's crefOrDerCref only; its full left and right sides
  // are added from here.
  appendAll(out, getAllExpsArrayEqns(dlow.arrayEqs.vec()));
  for (const Algorithm::Algorithm& a : dlow.algorithms.vec()) appendAll(out, Algorithm::getAllExps(a));
  return out;
}

std::vector<DAE::Exp> getEventExps(const DAELow& dlow) {
  std::vector<DAE::Exp> out;
  for (const WhenClause& w : dlow.eventInfo.whenClauseLst) {
    out.push_back(w.condition);
    for (const ReinitStatement& r : w.reinitStmtLst) out.push_back(r.value);
  }
  for (const ZeroCrossing& z : dlow.eventInfo.zeroCrossingLst) out.push_back(z.relation);
  return out;
}

std::vector<DAE::Exp> getAllExpsVars(const Variables& vars) {
  std::vector<DAE::Exp> out;
  for (const Var& v : varList(vars)) appendAll(out, getAllExpsVar(v));
  return out;
}

// The variable's own reference always comes last, so the result is never empty. A variable x bound
// to 3 with the dimension 2 gives 3, 2, x.
std::vector<DAE::Exp> getAllExpsVar(const Var& v) {
  std::vector<DAE::Exp> out;
  if (v.bindExp) out.push_back(*v.bindExp);
  for (const DAE::Subscript& s : v.arryDim) appendAll(out, getAllExpsSubscript(s));
  out.push_back(DAE::CREF{v.varName, DAE::ET_OTHER{}});
  return out;
}

// Subscripts that are neither a slice nor an index carry no expression to collect and give an
// empty list.
std::vector<DAE::Exp> getAllExpsSubscript(const DAE::Subscript& sub) {
  if (auto s = sub.is<DAE::SLICE>()) return {s->exp};
  if (auto i = sub.is<DAE::INDEX>()) return {i->exp};
  return {};
}

std::vector<DAE::Exp> getAllExpsEqns(const EquationArray& eqns) {
  std::vector<DAE::Exp> out;
  for (const Equation& e : equationList(eqns)) appendAll(out, getAllExpsEqn(e));
  return out;
}

// Residual and complex equations match no case here and reach the fail() at the end.
std::vector<DAE::Exp> getAllExpsEqn(const Equation& eq) {
  if (auto e = eq.is<EQUATION>()) return {e->exp, e->scalar};
  if (auto a = eq.is<ARRAY_EQUATION>()) return a->crefOrDerCref;
  // The equation stores a bare reference, so it is wrapped as an expression that takes the type of
  // the solved side.
  if (auto s = eq.is<SOLVED_EQUATION>()) return {DAE::CREF{s->componentRef, Exp::typeof(s->exp)}, s->exp};
  if (auto a = eq.is<ALGORITHM>()) {
    std::vector<DAE::Exp> out = a->in;
    appendAll(out, a->out);
    return out;
  }
  if (auto w = eq.is<WHEN_EQUATION>()) {
    std::vector<DAE::Exp> out;
    // Follows the chain of elsewhen parts to its end. A when equation with one elsewhen part gives
    // four expressions: left and right of the first, then left and right of the second.
    for (std::optional<WhenEquation> we = w->whenEquation; we; we = (*we)->elsewhenPart) {
      out.push_back(DAE::CREF{(*we)->left, Exp::typeof((*we)->right)});
      out.push_back((*we)->right);
    }
    return out;
  }
  fail();
}

std::vector<DAE::Exp> getAllExpsArrayEqns(const std::vector<MultiDimEquation>& eqns) {
  std::vector<DAE::Exp> out;
  for (const MultiDimEquation& e : eqns) appendAll(out, getAllExpsArrayEqn(e));
  return out;
}

std::vector<DAE::Exp> getAllExpsArrayEqn(const MultiDimEquation& eq) { return {eq.left, eq.right}; }

// The result for e :: rest is built from the result for rest, so the list is
// walked from its end; a solved or assigned reference goes in front of what
// the later equations gave.
std::vector<DAE::ComponentRef> equationsCrefs(const std::vector<Equation>& eqs) {
  std::vector<DAE::ComponentRef> acc;
  // For x solved by a, followed by y solved by b, the walk first makes {y, b} and then {x, y, b,
  // a}: the solved reference goes in front, those of its expression behind.
  for (size_t k = eqs.size(); k-- > 0;) {
    const Equation& eq = eqs[k];
    std::vector<DAE::ComponentRef> out;
    if (auto e = eq.is<EQUATION>()) {
      // acc may be moved from, since it is given the new list at the end of every round.
      out = std::move(acc);
      appendRefs(out, e->exp);
      appendRefs(out, e->scalar);
    } else if (auto a = eq.is<ARRAY_EQUATION>()) {
      out = std::move(acc);
      for (const DAE::Exp& x : a->crefOrDerCref) appendRefs(out, x);
    } else if (auto s = eq.is<SOLVED_EQUATION>()) {
      out.push_back(s->componentRef);
      out.insert(out.end(), acc.begin(), acc.end());
      appendRefs(out, s->exp);
    } else if (auto r = eq.is<RESIDUAL_EQUATION>()) {
      out = std::move(acc);
      appendRefs(out, r->exp);
    } else if (auto al = eq.is<ALGORITHM>()) {
      out = std::move(acc);
      for (const DAE::Exp& x : al->in) appendRefs(out, x);
      for (const DAE::Exp& x : al->out) appendRefs(out, x);
    } else if (auto w = eq.is<WHEN_EQUATION>()) {
      const WhenEquation& we = w->whenEquation;
      out.push_back(we->left);
      out.insert(out.end(), acc.begin(), acc.end());
      appendRefs(out, we->right);
      if (we->elsewhenPart) {
        // The elsewhen part is treated as a when equation of its own, so a longer chain unfolds by
        // recursion and its references follow those of this branch.
        std::vector<DAE::ComponentRef> rest = equationsCrefs({WHEN_EQUATION{*we->elsewhenPart, w->source}});
        out.insert(out.end(), rest.begin(), rest.end());
      }
    } else {
      // Complex equations end here, and the failure discards the references gathered so far.
      fail();
    }
    acc = std::move(out);
  }
  return acc;
}

}  // namespace DAELow
