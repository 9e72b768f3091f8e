// The one place where evaluation meets services that are not built yet
// (scripting commands, code generation): each fails with a note under
// "failtrace". Compiled functions run through the bridge of DynLoad.
#include "frontend/Ceval/later.hpp"

#include "interactive/CevalScript.hpp"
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
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, const Interactive::Symboltable& st,
    ReportMode mode) {
  return CevalScript::cevalInteractiveFunctions(cache, env, exp, st, mode);
}

std::pair<Env::Cache, Absyn::Exp> cevalAstExp(const Env::Cache& cache, const Env::Env& env,
                                              const Absyn::Exp& exp, bool impl, const SymbolTable& st,
                                              ReportMode mode) {
  return CevalScript::cevalAstExp(cache, env, exp, impl, st, mode);
}

std::pair<Env::Cache, Absyn::Element> cevalAstElt(const Env::Cache& cache, const Env::Env& env,
                                                  const Absyn::Element& element, bool impl,
                                                  const SymbolTable& st, ReportMode mode) {
  return CevalScript::cevalAstElt(cache, env, element, impl, st, mode);
}

std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache&, const Env::Env&,
                                                         const Absyn::Path&, const std::string&) {
  unavailable("CevalScript.cevalGenerateFunction");
}

Values::Value executeFunction(long handle, const std::vector<Values::Value>& args) {
  return DynLoad::executeFunction(handle, args);
}

}  // namespace Ceval::later
