// The one place where evaluation meets services that are not built yet
// (scripting commands, code generation): each fails with a note under
// "failtrace". Compiled functions run through the bridge of DynLoad.
#include "frontend/Ceval/later.hpp"

#include "runtime/DynLoad.hpp"
#include "runtime/Union.hpp"
#include "util/Debug.hpp"

namespace Ceval::later {

namespace {
[[noreturn]] void unavailable(const std::string& service) {
  Debug::fprintln("failtrace", "- Ceval: " + service + " is not available yet");
  fail();
}
}  // namespace

std::tuple<Env::Cache, Values::Value, Interactive::Symboltable> cevalInteractiveFunctions(
    const Env::Cache&, const Env::Env&, const DAE::Exp&, const Interactive::Symboltable&,
    ReportMode) {
  unavailable("CevalScript.cevalInteractiveFunctions");
}

std::pair<Env::Cache, Absyn::Exp> cevalAstExp(const Env::Cache&, const Env::Env&, const Absyn::Exp&,
                                              bool, const SymbolTable&, ReportMode) {
  unavailable("CevalScript.cevalAstExp");
}

std::pair<Env::Cache, Absyn::Element> cevalAstElt(const Env::Cache&, const Env::Env&,
                                                  const Absyn::Element&, bool, const SymbolTable&,
                                                  ReportMode) {
  unavailable("CevalScript.cevalAstElt");
}

std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache&, const Env::Env&,
                                                         const Absyn::Path&, const std::string&) {
  unavailable("CevalScript.cevalGenerateFunction");
}

Values::Value executeFunction(long handle, const std::vector<Values::Value>& args) {
  return DynLoad::executeFunction(handle, args);
}

}  // namespace Ceval::later
