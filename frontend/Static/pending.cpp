// Stand-ins for the elaboration operations that are not built yet: each
// fails, so whatever needs them fails to type.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

// Not built yet.
std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquationsToAlgAssignments(
    const std::vector<Absyn::EquationItem>&, const std::vector<Absyn::AlgorithmItem>&, const Env::Cache&,
    const Env::Env&) {
  fail();
}

}  // namespace Static
