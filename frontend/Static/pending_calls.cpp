// Stand-ins for the call elaborators not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

#define ZUB_STATIC_PENDING(name)                                                         \
  BuiltinResult name(const Env::Cache&, const Env::Env&, const std::vector<Absyn::Exp>&, \
                     const std::vector<Absyn::NamedArg>&, bool) {                        \
    fail();                                                                              \
  }
// Handlers not built yet.
ZUB_STATIC_PENDING(elabBuiltinDifferentiate)
ZUB_STATIC_PENDING(elabBuiltinSimplify)
#undef ZUB_STATIC_PENDING

}  // namespace Static
