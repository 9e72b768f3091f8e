// Torn algebraic loops: the nonlinear solver runs over the tearing
// variables only; its residual function computes the other unknowns of the
// loop one equation at a time from the guess, then the residual equations.
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/systems.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace SimCodegen {

std::vector<DAELow::Equation> generateTearingSystem1(const std::vector<DAELow::Equation>& eqns,
                                                     const VarTransform::VariableReplacements& repl) {
  std::vector<DAELow::Equation> out;
  for (const DAELow::Equation& eq : eqns) {
    if (const auto* e = eq.is<DAELow::EQUATION>()) {
      out.push_back(DAELow::EQUATION{VarTransform::replaceExp(e->exp, repl, skipPreOperator),
                                     VarTransform::replaceExp(e->scalar, repl, skipPreOperator), e->source});
    } else if (const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>()) {
      out.push_back(DAELow::RESIDUAL_EQUATION{VarTransform::replaceExp(r->exp, repl, skipPreOperator), r->source});
    } else {
      fail();
    }
  }
  return out;
}

BlockCode generateTearingSystem(const DAE::DAElist& flatModel, const DAELow::DAELow& sub,
                                const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                const std::vector<long>& compEqns, const std::vector<long>& residualEqns,
                                const std::vector<long>& tearingVars, long cgId) {
  try {
    const std::vector<DAELow::Equation> eqns = DAELow::equationList(sub.orderedEqs);
    std::vector<DAE::ComponentRef> refs;
    for (const DAELow::Var& v : DAELow::varList(sub.orderedVars)) refs.push_back(DAELow::varCrefPrefixStates(v));
    // Numbers count from 1.
    auto refAt = [&](long t) -> const DAE::ComponentRef& {
      if (t < 1 || t > static_cast<long>(refs.size())) fail();
      return refs[static_cast<size_t>(t - 1)];
    };
    auto eqnAt = [&](long r) -> const DAELow::Equation& {
      if (r < 1 || r > static_cast<long>(eqns.size())) fail();
      return eqns[static_cast<size_t>(r - 1)];
    };
    std::vector<DAE::ComponentRef> tearingRefs;
    for (long t : tearingVars) tearingRefs.push_back(refAt(t));
    const VarTransform::VariableReplacements repl = makeResidualReplacements(tearingRefs);
    std::vector<DAELow::Equation> residuals;
    for (long r : residualEqns) residuals.push_back(eqnAt(r));
    std::vector<std::vector<long>> solvedBlocks;
    for (long e : compEqns) {
      bool residual = false;
      for (long r : residualEqns) residual = residual || r == e;
      if (!residual) solvedBlocks.push_back({e});
    }
    DAELow::DAELow replaced = sub;
    replaced.orderedEqs = DAELow::listEquation(generateTearingSystem1(eqns, repl));
    BlockCode solved = buildSolvedBlocks(flatModel, replaced, varToEqn, eqnToVar, solvedBlocks, cgId);
    // A solved equation that needs a system of its own would read the
    // tearing guesses as xloc inside that system's residual function, where
    // xloc is its own unknowns: such a loop is not torn.
    if (!solved.extra.empty()) fail();
    auto [residualCode, c2] = generateOdeSystem2NonlinearResiduals2(residuals, sub.arrayEqs, 0, repl, solved.cgId);
    const Codegen::CFunction body = Codegen::cMergeFns({solved.code, residualCode});
    const std::string t = intString(tick());
    const Codegen::CFunction residualFn = addMemoryManagement(Codegen::cMergeFns({residualFunctionHeader(t), body}));
    auto [seed, c3] = generateOdeSystem2NonlinearSetvector(tearingRefs, 0, c2);
    auto [call, c4] = generateOdeSystem2NonlinearCall(false, t, c3);
    auto [store, c5] = generateOdeSystem2NonlinearStoreResults(tearingRefs, 0, c4);
    std::vector<Codegen::CFunction> extra = solved.extra;
    extra.push_back(residualFn);
    return {nonlinearSolverCode(static_cast<long>(residualEqns.size()), seed, call, store), c5, extra};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-generateTearingSystem failed \n");
  fail();
}

}  // namespace SimCodegen
