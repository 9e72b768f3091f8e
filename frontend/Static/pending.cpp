// The built-in operator tests of expression elaboration. The elaboration is
// not built yet: no name is taken for a built-in operator.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

void elabBuiltinHandler(const std::string&) { fail(); }

void elabBuiltinHandlerGeneric(const std::string&) { fail(); }

}  // namespace Static
