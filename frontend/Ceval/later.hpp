// The services of the scripting commands and of the compiled-function
// runtime that evaluation calls. The scripting commands stand above
// evaluation (interactive/CevalScript): they install their services here
// when they start (CevalScript::initModule); until then each of those
// services fails, leaving a note under "failtrace", so the calling case
// falls through as for any failure.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frontend/Ceval.hpp"

namespace Ceval::later {

// Runs the scripting command that the call names.
std::tuple<Env::Cache, Values::Value, Session::Symboltable> cevalInteractiveFunctions(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
    const Session::Symboltable& st, ReportMode mode);
// Quoted code with its escapes evaluated.
std::pair<Env::Cache, Absyn::Exp> cevalAstExp(const Env::Cache& cache, const Env::Env& env,
                                              const Absyn::Exp& exp, bool impl,
                                              const SymbolTable& st, ReportMode mode);
std::pair<Env::Cache, Absyn::Element> cevalAstElt(const Env::Cache& cache, const Env::Env& env,
                                                  const Absyn::Element& element, bool impl,
                                                  const SymbolTable& st, ReportMode mode);
// Generates and builds the function's library in the directory given, its
// C file reading included files from the include directories too (and, with
// the program given, from the folders of the files of the external functions
// it calls, which are searched for libraries as well); returns the cache and
// the library's name; functions receives the paths of the functions the
// library holds.
std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache& cache,
                                                         const Env::Env& env,
                                                         const Absyn::Path& path,
                                                         const std::string& directory,
                                                         const std::vector<std::string>& includeDirectories,
                                                         const Absyn::Program* program,
                                                         std::vector<Absyn::Path>* functions);
// The same for an evaluation without a session: a repeat of a generation
// made since the last command gives its outcome again without building.
std::pair<Env::Cache, std::string> cevalGenerateFunctionOnce(const Env::Cache& cache, const Env::Env& env,
                                                             const Absyn::Path& path, const std::string& directory,
                                                             const std::vector<std::string>& includeDirectories);
// Calls the looked-up function on the argument values.
Values::Value executeFunction(long handle, const std::vector<Values::Value>& args);

// The scripting side's services, as the functions above take them.
struct Services {
  decltype(&cevalInteractiveFunctions) interactiveFunctions = nullptr;
  decltype(&cevalAstExp) astExp = nullptr;
  decltype(&cevalAstElt) astElt = nullptr;
  decltype(&cevalGenerateFunction) generateFunction = nullptr;
  decltype(&cevalGenerateFunctionOnce) generateFunctionOnce = nullptr;
};
// Installs the services (each call replaces the ones before).
void installServices(const Services& services);

}  // namespace Ceval::later
