// Where evaluation meets the scripting commands and the generation of
// compiled functions (interactive/CevalScript). Compiled functions run
// through the bridge of DynLoad.
#include "frontend/Ceval/later.hpp"

#include "interactive/CevalScript.hpp"
#include "frontend/DynLoad.hpp"
#include "base/Union.hpp"

namespace Ceval::later {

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

std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache& cache, const Env::Env& env,
                                                         const Absyn::Path& path, const std::string& directory) {
  return CevalScript::cevalGenerateFunction(cache, env, path, directory);
}

std::pair<Env::Cache, std::string> cevalGenerateFunctionOnce(const Env::Cache& cache, const Env::Env& env,
                                                             const Absyn::Path& path, const std::string& directory) {
  return CevalScript::cevalGenerateFunctionOnce(cache, env, path, directory);
}

Values::Value executeFunction(long handle, const std::vector<Values::Value>& args) {
  return DynLoad::executeFunction(handle, args);
}

}  // namespace Ceval::later
