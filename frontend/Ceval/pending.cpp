// Stand-in for the constant evaluation, which is not built yet: it fails, so
// a caller goes on without a value.
#include "frontend/Ceval.hpp"
#include "runtime/Union.hpp"

namespace Ceval {

std::tuple<Env::Cache, Values::Value, std::optional<Interactive::Symboltable>> ceval(
    const Env::Cache&, const Env::Env&, const DAE::Exp&, bool,
    const std::optional<Interactive::Symboltable>&, const std::optional<long>&, Msg) {
  fail();  // the constant evaluation is not built yet
}

}  // namespace Ceval
