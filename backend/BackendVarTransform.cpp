#include "backend/BackendVarTransform.hpp"

#include "model/Exp.hpp"

namespace BackendVarTransform {

namespace {

DAE::Exp replace(const DAE::Exp& e, const VarTransform::CrefLookup& lookup) {
  return VarTransform::replaceExpWith(e, lookup, std::nullopt);
}

// The rule of a reference in a set, as VarTransform::replaceExp looks it up.
VarTransform::CrefLookup setLookup(const VarTransform::VariableReplacements& repl) {
  return [&repl](const DAE::ComponentRef& cr) -> std::optional<DAE::Exp> {
    return VarTransform::findReplacement(repl, Exp::convertEnumCref(cr));
  };
}

}  // namespace

DAELow::WhenEquation replaceWhenEquationWith(const DAELow::WhenEquation& w, const VarTransform::CrefLookup& lookup) {
  const DAELow::WHEN_EQ& we = w.as<DAELow::WHEN_EQ>();
  std::optional<DAELow::WhenEquation> elsePart;
  if (we.elsewhenPart) elsePart = replaceWhenEquationWith(*we.elsewhenPart, lookup);
  const DAE::Exp e = Exp::simplify(replace(we.right, lookup));
  // The assigned reference is looked up as the replacement of the
  // expression that refers to it would look it up, without building that
  // expression; a when-equation in which nothing changed is kept as it is.
  const std::optional<DAE::Exp> t = lookup(we.left);
  if (!t) {
    const bool sameElse = !we.elsewhenPart || elsePart->sameNode(*we.elsewhenPart);
    if (sameElse && e.sameNode(we.right)) return w;
    return DAELow::WHEN_EQ{we.index, we.left, e, elsePart};
  }
  const DAE::Exp x = VarTransform::avoidDoubleHashLookup(*t, DAE::ET_OTHER{});
  if (const auto* c = x.is<DAE::CREF>()) return DAELow::WHEN_EQ{we.index, c->componentRef, e, elsePart};
  if (const auto* u = x.is<DAE::UNARY>(); u != nullptr && u->op.is<DAE::UMINUS>()) {
    if (const auto* c = u->operand.is<DAE::CREF>()) {
      const DAE::Exp e2 = replace(we.right, lookup);
      return DAELow::WHEN_EQ{we.index, c->componentRef, Exp::simplify(DAE::UNARY{u->op, e2}), elsePart};
    }
  }
  fail();
}

DAELow::WhenEquation replaceWhenEquation(const DAELow::WhenEquation& w, const VarTransform::VariableReplacements& repl) {
  return replaceWhenEquationWith(w, setLookup(repl));
}

DAELow::Equation replaceEquationWith(const DAELow::Equation& q, const VarTransform::CrefLookup& lookup) {
  try {
    if (const auto* e = q.is<DAELow::EQUATION>()) {
      DAE::Exp a = replace(e->exp, lookup);
      DAE::Exp b = replace(e->scalar, lookup);
      DAE::Exp a1 = Exp::simplify(a);
      return DAELow::EQUATION{a1, Exp::simplify(b), e->source};
    }
    if (const auto* a = q.is<DAELow::ARRAY_EQUATION>()) {
      std::vector<DAE::Exp> es;
      es.reserve(a->crefOrDerCref.size());
      for (const DAE::Exp& x : a->crefOrDerCref) es.push_back(replace(x, lookup));
      for (DAE::Exp& x : es) x = Exp::simplify(x);
      return DAELow::ARRAY_EQUATION{a->index, std::move(es), a->source};
    }
    // An equation whose parts come back as they were is kept as it is.
    if (const auto* s = q.is<DAELow::SOLVED_EQUATION>()) {
      DAE::Exp x = Exp::simplify(replace(s->exp, lookup));
      if (x.sameNode(s->exp)) return q;
      return DAELow::SOLVED_EQUATION{s->componentRef, std::move(x), s->source};
    }
    if (const auto* r = q.is<DAELow::RESIDUAL_EQUATION>()) {
      DAE::Exp x = Exp::simplify(replace(r->exp, lookup));
      if (x.sameNode(r->exp)) return q;
      return DAELow::RESIDUAL_EQUATION{std::move(x), r->source};
    }
    // An algorithm keeps reading a replaced variable, whose equation is
    // computed in front of it: its inputs keep the reference and gain what
    // replaces it, so that the sorting places the blocks that compute the
    // replacement before the algorithm.
    if (const auto* a = q.is<DAELow::ALGORITHM>()) {
      std::vector<DAE::Exp> in = a->in;
      for (const DAE::Exp& x : a->in) {
        DAE::Exp y = replace(x, lookup);
        if (!y.sameNode(x)) in.push_back(Exp::simplify(y));
      }
      if (in.size() == a->in.size()) return q;
      return DAELow::ALGORITHM{a->index, std::move(in), a->out, a->source};
    }
    if (const auto* w = q.is<DAELow::WHEN_EQUATION>()) {
      DAELow::WhenEquation x = replaceWhenEquationWith(w->whenEquation, lookup);
      if (x.sameNode(w->whenEquation)) return q;
      return DAELow::WHEN_EQUATION{std::move(x), w->source};
    }
  } catch (const Failure&) {
  }
  return q;
}

DAELow::Equation replaceEquation(const DAELow::Equation& q, const VarTransform::VariableReplacements& repl) {
  return replaceEquationWith(q, setLookup(repl));
}

std::vector<DAELow::Equation> replaceEquations(const std::vector<DAELow::Equation>& eqns,
                                               const VarTransform::VariableReplacements& repl) {
  const VarTransform::CrefLookup lookup = setLookup(repl);
  std::vector<DAELow::Equation> out;
  out.reserve(eqns.size());
  for (const DAELow::Equation& q : eqns) out.push_back(replaceEquationWith(q, lookup));
  return out;
}

std::vector<DAELow::MultiDimEquation> replaceMultiDimEquations(const std::vector<DAELow::MultiDimEquation>& eqns,
                                                               const VarTransform::VariableReplacements& repl) {
  const VarTransform::CrefLookup lookup = setLookup(repl);
  std::vector<DAELow::MultiDimEquation> out;
  out.reserve(eqns.size());
  for (const DAELow::MultiDimEquation& m : eqns) {
    DAE::Exp a = replace(m.left, lookup);
    DAE::Exp b = replace(m.right, lookup);
    DAE::Exp a1 = Exp::simplify(a);
    out.push_back(DAELow::MultiDimEquation{m.dimSize, a1, Exp::simplify(b), m.source});
  }
  return out;
}

}  // namespace BackendVarTransform
