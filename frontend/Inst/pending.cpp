// Instantiation operations that are not built yet: each fails, so the case
// that calls it falls through as for any failure.
#include "frontend/Inst.hpp"

namespace Inst {

// Waits for the late update's result record.
UpdateComponentsResult updateComponentsInEnv(const Env::Cache&, const Env::Env&,
                                             const InstanceHierarchy::InstanceHierarchy&,
                                             const Types::Mod&,
                                             const std::vector<Absyn::ComponentRef>&,
                                             const ClassInf::State&, const Connect::Sets&, bool) {
  fail();  // not built yet
}

}  // namespace Inst
