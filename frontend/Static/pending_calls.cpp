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
ZUB_STATIC_PENDING(elabBuiltinArray)
ZUB_STATIC_PENDING(elabBuiltinCardinality)
ZUB_STATIC_PENDING(elabBuiltinCat)
ZUB_STATIC_PENDING(elabBuiltinClock)
ZUB_STATIC_PENDING(elabBuiltinCross)
ZUB_STATIC_PENDING(elabBuiltinDifferentiate)
ZUB_STATIC_PENDING(elabBuiltinIfExp)
ZUB_STATIC_PENDING(elabBuiltinMax)
ZUB_STATIC_PENDING(elabBuiltinMin)
ZUB_STATIC_PENDING(elabBuiltinProduct)
ZUB_STATIC_PENDING(elabBuiltinQVXGetField)
ZUB_STATIC_PENDING(elabBuiltinQVX_Uniontype_MetaRecord_Typedefs_Equal)
ZUB_STATIC_PENDING(elabBuiltinRooted)
ZUB_STATIC_PENDING(elabBuiltinSimplify)
ZUB_STATIC_PENDING(elabBuiltinSkew)
ZUB_STATIC_PENDING(elabBuiltinString)
ZUB_STATIC_PENDING(elabBuiltinSum)
ZUB_STATIC_PENDING(elabBuiltinTranspose)
ZUB_STATIC_PENDING(elabBuiltinVector)
#undef ZUB_STATIC_PENDING

}  // namespace Static
