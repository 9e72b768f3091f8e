// Stand-ins for helpers of the driver's share until it is merged into this
// branch; weak, so that the real definitions win wherever both meet.
#include "codegen/SimCodegen.hpp"
#include "util/Error.hpp"

namespace SimCodegen {

[[gnu::weak]] Codegen::CFunction addMemoryManagement(const Codegen::CFunction& fn) {
  Codegen::CFunction f = Codegen::cAddVariables(fn, {"state mem_state;"});
  f = Codegen::cPrependStatements(f, {"mem_state = get_memory_state();"});
  return Codegen::cAddCleanups(f, {"restore_memory_state(mem_state);"});
}

[[gnu::weak]] bool hasDiscreteVar(const std::vector<DAELow::Var>& vars) {
  for (const DAELow::Var& v : vars)
    if (v.varKind.is<DAELow::DISCRETE>() || v.varType.is<DAELow::INTEGER>() || v.varType.is<DAELow::BOOLEAN>())
      return true;
  return false;
}

[[gnu::weak]] std::pair<Codegen::CFunction, long> generateAlgorithmAsserts2(const std::vector<Algorithm::Algorithm>&, long) {
  fail();
}

}  // namespace SimCodegen
