#include "backend/BackendVarTransform.hpp"

#include "backend/Exp.hpp"

namespace BackendVarTransform {

namespace {

DAE::Exp replace(const DAE::Exp& e, const VarTransform::VariableReplacements& repl) {
  return VarTransform::replaceExp(e, repl, std::nullopt);
}

}  // namespace

DAELow::WhenEquation replaceWhenEquation(const DAELow::WhenEquation& w, const VarTransform::VariableReplacements& repl) {
  const DAELow::WHEN_EQ& we = w.as<DAELow::WHEN_EQ>();
  std::optional<DAELow::WhenEquation> elsePart;
  if (we.elsewhenPart) elsePart = replaceWhenEquation(*we.elsewhenPart, repl);
  const DAE::Exp e = Exp::simplify(replace(we.right, repl));
  const DAE::Exp x = replace(DAE::CREF{we.left, DAE::ET_OTHER{}}, repl);
  if (const auto* c = x.is<DAE::CREF>()) return DAELow::WHEN_EQ{we.index, c->componentRef, e, elsePart};
  if (const auto* u = x.is<DAE::UNARY>(); u != nullptr && u->op.is<DAE::UMINUS>()) {
    if (const auto* c = u->operand.is<DAE::CREF>()) {
      const DAE::Exp e2 = replace(we.right, repl);
      return DAELow::WHEN_EQ{we.index, c->componentRef, Exp::simplify(DAE::UNARY{u->op, e2}), elsePart};
    }
  }
  fail();
}

DAELow::Equation replaceEquation(const DAELow::Equation& q, const VarTransform::VariableReplacements& repl) {
  try {
    if (const auto* e = q.is<DAELow::EQUATION>()) {
      DAE::Exp a = replace(e->exp, repl);
      DAE::Exp b = replace(e->scalar, repl);
      DAE::Exp a1 = Exp::simplify(a);
      return DAELow::EQUATION{a1, Exp::simplify(b), e->source};
    }
    if (const auto* a = q.is<DAELow::ARRAY_EQUATION>()) {
      std::vector<DAE::Exp> es;
      es.reserve(a->crefOrDerCref.size());
      for (const DAE::Exp& x : a->crefOrDerCref) es.push_back(replace(x, repl));
      for (DAE::Exp& x : es) x = Exp::simplify(x);
      return DAELow::ARRAY_EQUATION{a->index, std::move(es), a->source};
    }
    if (const auto* s = q.is<DAELow::SOLVED_EQUATION>())
      return DAELow::SOLVED_EQUATION{s->componentRef, Exp::simplify(replace(s->exp, repl)), s->source};
    if (const auto* r = q.is<DAELow::RESIDUAL_EQUATION>())
      return DAELow::RESIDUAL_EQUATION{Exp::simplify(replace(r->exp, repl)), r->source};
    if (const auto* w = q.is<DAELow::WHEN_EQUATION>())
      return DAELow::WHEN_EQUATION{replaceWhenEquation(w->whenEquation, repl), w->source};
  } catch (const Failure&) {
  }
  return q;
}

std::vector<DAELow::Equation> replaceEquations(const std::vector<DAELow::Equation>& eqns,
                                               const VarTransform::VariableReplacements& repl) {
  std::vector<DAELow::Equation> out;
  out.reserve(eqns.size());
  for (const DAELow::Equation& q : eqns) out.push_back(replaceEquation(q, repl));
  return out;
}

std::vector<DAELow::MultiDimEquation> replaceMultiDimEquations(const std::vector<DAELow::MultiDimEquation>& eqns,
                                                               const VarTransform::VariableReplacements& repl) {
  std::vector<DAELow::MultiDimEquation> out;
  out.reserve(eqns.size());
  for (const DAELow::MultiDimEquation& m : eqns) {
    DAE::Exp a = replace(m.left, repl);
    DAE::Exp b = replace(m.right, repl);
    DAE::Exp a1 = Exp::simplify(a);
    out.push_back(DAELow::MultiDimEquation{m.dimSize, a1, Exp::simplify(b), m.source});
  }
  return out;
}

}  // namespace BackendVarTransform
