// Stand-ins for the elaboration operations that are not built yet: each
// fails, so whatever needs them fails to type.
#include "frontend/Static.hpp"
#include "runtime/Union.hpp"

namespace Static {

// Not built yet.
std::tuple<Env::Cache, DAE::Exp, Types::Properties> elabGraphicsExp(const Env::Cache&, const Env::Env&,
                                                                    const Absyn::Exp&, bool) {
  fail();
}

// Not built yet.
std::tuple<Env::Cache, std::vector<DAE::Exp>, Types::Properties> elabGraphicsArray(
    const Env::Cache&, const Env::Env&, const std::vector<Absyn::Exp>&, bool) {
  fail();
}

// Not built yet.
std::tuple<Env::Cache, DAE::Exp, Types::Properties, SymbolTableOpt> elabListExp(
    const Env::Cache&, const Env::Env&, const std::vector<Absyn::Exp>&, const Types::Properties&, bool,
    const SymbolTableOpt&, bool) {
  fail();
}

// Not built yet.
DAE::Exp flattenSubscript(const std::vector<DAE::Subscript>&, const std::string&, const DAE::ExpType&) {
  fail();
}

// Not built yet.
DAE::Exp flattenSubscript2(const std::vector<DAE::Subscript>&, const std::string&, const DAE::ExpType&) {
  fail();
}

// Not built yet.
DAE::Exp applySubscript(const DAE::Exp&, const DAE::Exp&, const std::string&, const DAE::ExpType&) {
  fail();
}

// Not built yet.
DAE::Exp applySubscript3(const DAE::Exp&, const DAE::Exp&, const DAE::ExpType&) { fail(); }

// Not built yet.
DAE::Exp mergeQualWithRest(const DAE::Exp&, const DAE::Exp&, const DAE::ExpType&) { fail(); }

// Not built yet.
DAE::Exp mergeQualWithRest2(const DAE::Exp&, const DAE::Exp&) { fail(); }

// Not built yet.
std::pair<Env::Cache, std::vector<Absyn::AlgorithmItem>> fromEquationsToAlgAssignments(
    const std::vector<Absyn::EquationItem>&, const std::vector<Absyn::AlgorithmItem>&, const Env::Cache&,
    const Env::Env&) {
  fail();
}

}  // namespace Static
