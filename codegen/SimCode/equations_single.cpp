// Blocks of one equation: an assignment when the equation solves for its
// variable (a state's derivative for a state), a one-equation nonlinear
// system when it does not, the algorithm section for an algorithm's
// output; and the residuals and unknown names that every nonlinear system
// of the data model shares.
#include "codegen/SimCode.hpp"

#include "base/Builtin.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"

namespace SimCode {

namespace {

// The derivative of a state as one identifier: "$DER" and the printed
// reference, subscripts included, typed Real.
DAE::ComponentRef derivativeRef(const DAE::ComponentRef& state) {
  return DAE::CREF_IDENT{DAELow::derivativeNamePrefix + Exp::printComponentRefStr(state), DAE::ET_REAL{}, {}};
}

// The one-equation nonlinear system of an equation that does not solve for
// its unknown.
SimEqSystem nonlinearOfOne(long index, const DAELow::Equation& eq, const DAE::ComponentRef& unknown) {
  const std::vector<DAE::ComponentRef> unknowns{unknown};
  const VarTransform::VariableReplacements repl = makeResidualReplacements(unknowns);
  return SIMEQ_NONLINEAR{index, createNonlinearResidualEquations({eq}, repl), unknowns};
}

}  // namespace

void isNonState(const DAELow::VarKind& kind) {
  if (kind.is<DAELow::VARIABLE>() || kind.is<DAELow::DUMMY_DER>() || kind.is<DAELow::DUMMY_STATE>() ||
      kind.is<DAELow::DISCRETE>())
    return;
  fail();
}

SimEqSystem createEquation(long index, const DAELow::Equation& eq, const DAELow::Var& v,
                           const Array<Algorithm::Algorithm>& algorithms) {
  if (const auto* e = eq.is<DAELow::EQUATION>()) {
    std::optional<DAE::ComponentRef> unknown;
    if (succeeds([&] { ::SimCode::isNonState(v.varKind); }))
      unknown = v.varName;
    else if (v.varKind.is<DAELow::STATE>())
      unknown = derivativeRef(v.varName);
    else
      fail();
    const DAE::Exp x = DAE::CREF{*unknown, DAE::ET_REAL{}};
    try {
      return SIMEQ_ASSIGN{*unknown, Exp::solve(e->exp, e->scalar, x)};
    } catch (const Failure&) {
    }
    // The nonlinear case tries the solve once more, and proceeds only when
    // it fails again.
    if (succeeds([&] { Exp::solve(e->exp, e->scalar, x); })) fail();
    return nonlinearOfOne(index, eq, *unknown);
  }
  if (const auto* a = eq.is<DAELow::ALGORITHM>()) {
    if (a->out.empty()) fail();
    const auto* out = a->out.front().is<DAE::CREF>();
    if (!out) fail();
    const Algorithm::Algorithm& alg = arrayNth(algorithms, a->index);
    if (Exp::crefEqual(DAELow::varCref(v), out->componentRef)) return SIMEQ_ALGORITHM{alg.statementLst};
    const DAE::Element element = DAE::ALGORITHM{alg, a->source};
    Error::addMessage(Error::INTERNAL_ERROR, {"Inverse Algorithm needs to be solved for in " +
                                              DAEUtil::dumpAlgorithmsStr({element}) +
                                              ". This is not implemented yet.\n"});
    fail();
  }
  fail();
}

std::vector<SimEqSystem> createNonlinearResidualEquations(const std::vector<DAELow::Equation>& eqns,
                                                          const VarTransform::VariableReplacements& repl) {
  std::vector<SimEqSystem> out;
  out.reserve(eqns.size());
  for (const DAELow::Equation& eq : eqns) {
    DAE::Exp residual = [&eq]() -> DAE::Exp {
      if (const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>()) return Exp::simplify(r->exp);
      if (const auto* e = eq.is<DAELow::EQUATION>())
        return Exp::simplify(DAE::BINARY{e->exp, DAE::SUB{Exp::typeof(e->exp)}, e->scalar});
      fail();
    }();
    out.push_back(SIMEQ_RESIDUAL{VarTransform::replaceExp(residual, repl, skipPreOperator)});
  }
  return out;
}

VarTransform::VariableReplacements makeResidualReplacements(const std::vector<DAE::ComponentRef>& unknowns) {
  return makeResidualReplacements2(VarTransform::emptyReplacements(), unknowns, 0);
}

VarTransform::VariableReplacements makeResidualReplacements2(const VarTransform::VariableReplacements& repl,
                                                             const std::vector<DAE::ComponentRef>& unknowns,
                                                             long pos) {
  VarTransform::VariableReplacements out = repl;
  for (const DAE::ComponentRef& cr : unknowns) {
    const DAE::ComponentRef xloc = DAE::CREF_IDENT{"xloc[" + intString(pos) + "]", DAE::ET_REAL{}, {}};
    out = VarTransform::addReplacement(out, cr, DAE::CREF{xloc, DAE::ET_REAL{}});
    ++pos;
  }
  return out;
}

}  // namespace SimCode
