// The built-in operator tests of expression elaboration. The elaboration is
// not built yet: no name is taken for a built-in operator.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

void elabBuiltinHandler(const std::string&) { fail(); }

void elabBuiltinHandlerGeneric(const std::string&) { fail(); }

}  // namespace Static

// The typing operations of modifier elaboration.

namespace Static {

std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Interactive::Symboltable>,
           DAE::DAElist>
elabExp(const Env::Cache&, const Env::Env&, const Absyn::Exp&, bool,
        const std::optional<Interactive::Symboltable>&, bool) {
  fail();
}

std::tuple<Env::Cache, std::vector<DAE::Subscript>, Types::Const, DAE::DAElist> elabSubscripts(
    const Env::Cache&, const Env::Env&, const std::vector<Absyn::Subscript>&, bool) {
  fail();
}

}  // namespace Static
