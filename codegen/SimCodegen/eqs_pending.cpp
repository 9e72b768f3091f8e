// Stand-ins for helpers of the equation and file code of the generator,
// until that code is merged: weak, so that the real definitions win.
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/systems.hpp"

namespace SimCodegen {

// e is a 1-based equation number: it is lowered by 1 for the equation array and for eqnToVar,
// while the variable number found there goes to getVarAt unchanged.
__attribute__((weak)) std::pair<DAELow::Equation, DAELow::Var> getEquationAndSolvedVar(
    long e, const DAELow::EquationArray& eqns, const DAELow::Variables& vars, const std::vector<long>& eqnToVar) {
  if (e < 1 || e > static_cast<long>(eqnToVar.size())) fail();
  return {DAELow::equationNth(eqns, e - 1), DAELow::getVarAt(vars, eqnToVar[static_cast<size_t>(e - 1)])};
}

// Fails on every call, so a program linked with this definition gets a Failure instead of block
// code.
__attribute__((weak)) BlockCode buildSolvedBlocks(const DAE::DAElist&, const DAELow::DAELow&,
                                                  const std::vector<long>&, const std::vector<long>&,
                                                  const std::vector<std::vector<long>>&, long) {
  fail();
}

// True as soon as one variable is of discrete kind or of integer or boolean type, whatever its
// kind; an empty list gives false.
__attribute__((weak)) bool hasDiscreteVar(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars)
    if (v.varKind.is<DAELow::DISCRETE>() || v.varType.is<DAELow::INTEGER>() || v.varType.is<DAELow::BOOLEAN>())
      return true;
  return false;
}

// functions.cpp has a non-weak definition of the same function, which the linker prefers when both
// are present.
__attribute__((weak)) Codegen::CFunction addMemoryManagement(const Codegen::CFunction& fn) {
  return Codegen::cAddCleanups(
      Codegen::cPrependStatements(Codegen::cAddVariables(fn, {"state mem_state;"}), {"mem_state = get_memory_state();"}),
      {"restore_memory_state(mem_state);"});
}

}  // namespace SimCodegen
