// Stand-ins for the call elaborators not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

// Not built yet.
std::pair<std::vector<Absyn::ElementItem>, std::vector<Absyn::Exp>> extractOutputVarsType(
    const std::vector<Types::Type>& types, long index, const std::vector<Absyn::ElementItem>& decls,
    const std::vector<Absyn::Exp>& refs) {
  fail();
}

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
