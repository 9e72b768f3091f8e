// Where evaluation meets the scripting commands and the generation of
// compiled functions (interactive/CevalScript, which installs them), and
// the compiled functions, which run through the bridge of DynLoad.
#include "frontend/Ceval/later.hpp"

#include "base/Union.hpp"
#include "frontend/DynLoad.hpp"
#include "util/Debug.hpp"

namespace Ceval::later {

namespace {

// The one set of services that the whole program shares. Being local to the function, it is built
// at first use with all its pointers null, so installing does not depend on the order in which
// files are initialized. The reference lets installServices assign to it.
Services& installed() {
  static Services services;
  return services;
}

// The installed service, or a failure with a note when there is none.
template <class F>
F require(F f, const char* name) {
  // Tested before the pointer is called, since calling a null one is undefined. The failure is an
  // ordinary one that callers such as cevalCallExp catch.
  if (f == nullptr) {
    Debug::fprintln("failtrace", std::string("- Ceval: no scripting service for ") + name);
    fail();
  }
  return f;
}

}  // namespace

// Copies the whole set, so a pointer left null takes away a service installed before. The fields
// have the types of the functions below; storing one of those as its own service would make it
// call itself without end.
void installServices(const Services& services) { installed() = services; }

// Takes the session's table itself, not an optional one, so the caller must have tested that there
// is a session.
std::tuple<Env::Cache, Values::Value, Session::Symboltable> cevalInteractiveFunctions(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp, const Session::Symboltable& st,
    ReportMode mode) {
  return require(installed().interactiveFunctions, "cevalInteractiveFunctions")(cache, env, exp, st, mode);
}

// Without the service this fails, and cevalCode then gives the quoted expression back unevaluated.
std::pair<Env::Cache, Absyn::Exp> cevalAstExp(const Env::Cache& cache, const Env::Env& env,
                                              const Absyn::Exp& exp, bool impl, const SymbolTable& st,
                                              ReportMode mode) {
  return require(installed().astExp, "cevalAstExp")(cache, env, exp, impl, st, mode);
}

std::pair<Env::Cache, Absyn::Element> cevalAstElt(const Env::Cache& cache, const Env::Env& env,
                                                  const Absyn::Element& element, bool impl,
                                                  const SymbolTable& st, ReportMode mode) {
  return require(installed().astElt, "cevalAstElt")(cache, env, element, impl, st, mode);
}

// The pointers program and functions are handed on untouched, so the list of paths is filled by
// the service, not here.
std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache& cache, const Env::Env& env,
                                                         const Absyn::Path& path, const std::string& directory,
                                                         const std::vector<std::string>& includeDirectories,
                                                         const Absyn::Program* program,
                                                         std::vector<Absyn::Path>* functions) {
  return require(installed().generateFunction, "cevalGenerateFunction")(cache, env, path, directory,
                                                                         includeDirectories, program, functions);
}

std::pair<Env::Cache, std::string> cevalGenerateFunctionOnce(const Env::Cache& cache, const Env::Env& env,
                                                             const Absyn::Path& path, const std::string& directory,
                                                             const std::vector<std::string>& includeDirectories) {
  return require(installed().generateFunctionOnce, "cevalGenerateFunctionOnce")(cache, env, path, directory,
                                                                                 includeDirectories);
}

// Needs no installed service: the call goes directly to DynLoad and so does not depend on
// installServices having run.
Values::Value executeFunction(long handle, const std::vector<Values::Value>& args) {
  return DynLoad::executeFunction(handle, args);
}

}  // namespace Ceval::later
