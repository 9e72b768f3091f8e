// The continuous functions of the model file: "functionODE" over the blocks
// of the dynamic section, the solver's residual "functionDAE_res", and the
// output functions "functionDAE_output" (continuous blocks and asserts) and
// "functionDAE_output2" (blocks that solve discrete variables).
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"

namespace SimCodegen {

// Builds the C text of a residual function that evaluates functionODE at the solver's point.
// functionODE takes no arguments, so the generated code points localData at the solver's time and
// states, calls it, and then puts the old pointers and time back.
std::string generateComputeResidualState() {
  try {
    Codegen::CFunction f = detail::intFunction(
        "functionDAE_res", {"double *t", "double *x", "double *xd", "double *delta", "fortran_integer *ires",
                            "double *rpar", "fortran_integer* ipar"});
    // temp_xd receives the derivatives while functionODE runs, so the array that localData pointed
    // to on entry keeps its values for the subtraction. It is first filled from that array, so a
    // derivative functionODE does not assign gives a difference of 0.
    f = Codegen::cAddVariables(f, {"int i;", "double temp_xd[NX];", "double* statesBackup;",
                                   "double* statesDerivativesBackup;", "double timeBackup;"});
    // The order matters: the difference has to be taken before the pointers are restored, because
    // afterwards both operands would be the same array and every delta would be 0. For example, a
    // computed derivative of 3.0 against an entry value of 2.5 gives delta 0.5. A model error is
    // passed on through *ires = -1 when ires is not null, and modelErrorCode is cleared so that it
    // does not carry over into the next call; the function itself still returns 0.
    f = Codegen::cAddStatements(
        f, {"statesBackup = localData->states;",
            "statesDerivativesBackup = localData->statesDerivatives;",
            "timeBackup = localData->timeValue;",
            "localData->states = x;",
            "for (i=0; i<localData->nStates; i++) temp_xd[i]=localData->statesDerivatives[i];",
            "",
            "localData->statesDerivatives = temp_xd;",
            "localData->timeValue = *t;",
            "",
            "functionODE();",
            "/* get the difference between the temp_xd(=localData->statesDerivatives) and "
            "xd(=statesDerivativesBackup) */",
            "for (i=0; i < localData->nStates; i++) delta[i]=localData->statesDerivatives[i]-"
            "statesDerivativesBackup[i];",
            "",
            "localData->states = statesBackup;",
            "localData->statesDerivatives = statesDerivativesBackup;",
            "localData->timeValue = timeBackup;",
            "if (modelErrorCode) {",
            "  if (ires) *ires = -1;",
            "  modelErrorCode =0;",
            "}",
            "return 0;"});
    return Codegen::cPrintFunctionsStr({f});
  } catch (const Failure&) {
    detail::internalError("generate_compute_residual_state");
    throw;
  }
}

// Only the dynamic part of the state partition is generated. With genDiscrete false and no when
// inputs, a single when-equation yields no statements here, and a single equation solved for a
// discrete variable yields none while zero crossings are in use.
std::string generateOdeCode(const DAE::DAElist& flatModel, const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                            const std::vector<long>& eqnToVar, const DAELow::IncidenceMatrix& m,
                            const DAELow::IncidenceMatrixT& mt, const std::vector<std::vector<long>>& blocks) {
  try {
    const auto dynamic = DAELow::generateStatePartition(blocks, dae, varToEqn, eqnToVar, m, mt).first;
    BlockCode b = generateOdeBlocks(flatModel, false, dae, varToEqn, eqnToVar, dynamic, 0);
    Codegen::CFunction f = detail::withMemoryState(detail::intFunction("functionODE", {""}));
    // The return is registered as a cleanup rather than a statement, so that the block code merged
    // in next does not end up behind it.
    f = Codegen::cAddCleanups(f, {"return 0;"});
    f = Codegen::cMergeFns({f, b.code});
    // The extra functions, such as the residualFunc of a nonlinear loop, are printed first because
    // C needs them declared before functionODE passes them to the solver.
    return Codegen::cPrintFunctionsStr(b.extra) + Codegen::cPrintFunctionsStr({f});
  } catch (const Failure&) {
    detail::internalError("generate_ode_code failed");
    throw;
  }
}

// Returns the continuous blocks first and the discrete ones second; callers unpack the pair by
// position.
std::pair<std::vector<std::vector<long>>, std::vector<std::vector<long>>> splitOutputBlocks(
    const DAELow::DAELow& dae, const std::vector<long>& /*varToEqn*/, const std::vector<long>& eqnToVar,
    const DAELow::IncidenceMatrix& /*m*/, const DAELow::IncidenceMatrixT& /*mt*/,
    const std::vector<std::vector<long>>& blocks) {
  // The split is decided by the discrete variables among the ordered ones, wrapped as a variable
  // set for the lookup.
  std::vector<DAELow::Var> discrete;
  for (const DAELow::Var& v : DAELow::varList(dae.orderedVars))
    if (DAELow::isVarDiscrete(v)) discrete.push_back(v);
  SplitBlocks s = splitOutputBlocks2(DAELow::listVar(discrete), dae.orderedVars, dae.knownVars, dae.orderedEqs,
                                     eqnToVar, blocks);
  return {s.continuous, s.discrete};
}

std::pair<Codegen::CFunction, long> generateAlgorithmAsserts(const Array<Algorithm::Algorithm>& algorithms, long cgId) {
  return generateAlgorithmAsserts2(algorithms.vec(), cgId);
}

std::string generateComputeOutput(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                  const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                  const DAELow::IncidenceMatrix& m, const DAELow::IncidenceMatrixT& mt,
                                  const std::vector<std::vector<long>>& blocks) {
  try {
    auto [continuous, discrete] = splitOutputBlocks(dae, varToEqn, eqnToVar, m, mt, blocks);
    Codegen::CFunction f1 = detail::withMemoryState(detail::intFunction("functionDAE_output", {""}));
    f1 = Codegen::cAddCleanups(f1, {"return 0;"});
    // The continuous blocks read the discrete values of this instant: the
    // discrete blocks they read are computed here too, before them, since
    // the runtime calls functionDAE_output before functionDAE_output2.
    const std::vector<std::vector<long>> first = DAELow::continuousOutputBlocks(blocks, continuous, dae, eqnToVar, m);
    // Both output functions start their temporaries at 0, since each is a C function with its own
    // locals. Residual functions are numbered by tick() instead of this counter, so a block
    // generated for both does not define the same name twice.
    BlockCode b1 = buildSolvedBlocks(flatModel, dae, varToEqn, eqnToVar, first, 0, true);
    f1 = Codegen::cAddStatements(Codegen::cMergeFns({f1, b1.code}), generateComputeRemovedEqns(dae));

    Codegen::CFunction f2 = detail::withMemoryState(detail::intFunction("functionDAE_output2", {""}));
    f2 = Codegen::cAddCleanups(f2, {"return 0;"});
    BlockCode b2 = buildSolvedBlocks(flatModel, dae, varToEqn, eqnToVar, discrete, 0);
    // The removed equations are emitted again after the discrete blocks, so that they follow the
    // values this function has just computed.
    f2 = Codegen::cAddStatements(Codegen::cMergeFns({f2, b2.code}), generateComputeRemovedEqns(dae));
    // The checks come last in the function the runtime calls last: an
    // assertion reads the values of this instant, continuous and discrete,
    // and those of the removed simple equations.
    auto [asserts, cg] = generateAlgorithmAsserts(dae.algorithms, b2.cgId);
    // The asserts were generated from b2.cgId onwards because they share this function's locals
    // with the discrete blocks; restarting at 0 could reuse a temporary's name.
    f2 = Codegen::cMergeFns({f2, asserts});

    // Helper functions of both walks go ahead of the two output functions that refer to them.
    std::vector<Codegen::CFunction> all = b1.extra;
    all.insert(all.end(), b2.extra.begin(), b2.extra.end());
    all.push_back(f1);
    all.push_back(f2);
    return Codegen::cPrintFunctionsStr(all);
  } catch (const Failure&) {
    // The failure is reported and passed on, so a caller never receives only one of the two
    // functions.
    detail::internalError("generate_compute_output failed");
    throw;
  }
}

}  // namespace SimCodegen
