// Class and element instantiation: the entry points, the instantiation of
// classes with the cache, element lists, environment building from elements,
// functions and redeclarations.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

// The instantiation operations that name lookup starts. The instantiation is
// not built yet: each of these fails (frontend/Inst/pending.cpp), and the
// lookup case that calls it falls through as for any failure. Lookup always
// passes the empty instance hierarchy, no prefix, the empty connection sets,
// the empty connection graph, no unit store, no instance dimensions and false
// for the flags; those arguments join the signatures with the modules that
// define them.
#include "backend/DAE.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/Env.hpp"

namespace Inst {

struct PartialInstResult {
  Env::Cache cache;
  Env::Env env;
  ClassInf::State state;
};
// The class's classes, imports and base-class frames added to the innermost
// frame of env (the new, empty scope of the class); no components.
PartialInstResult partialInstClassIn(const Env::Cache& cache, const Env::Env& env,
                                     const Types::Mod& mod, const ClassInf::State& state,
                                     const SCode::Class& cls);

struct InstClassResult {
  Env::Cache cache;
  Env::Env env;
  std::vector<Types::Var> typeVars;
};
// The whole class instantiated in env (the new scope of the class); wanted
// names the one component asked for, when there is one.
InstClassResult instClassIn(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                            const ClassInf::State& state, const SCode::Class& cls,
                            const std::optional<DAE::ComponentRef>& wanted);
// The class instantiated in env; the result's innermost frame is its scope.
std::pair<Env::Cache, Env::Env> instClass(const Env::Cache& cache, const Env::Env& env,
                                          const Types::Mod& mod, const SCode::Class& cls);
InstClassResult instElementList(const Env::Cache& cache, const Env::Env& env,
                                const Types::Mod& mod, const ClassInf::State& state,
                                const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
                                bool implicit);
// env with the function's type recorded under its name.
std::pair<Env::Cache, Env::Env> implicitFunctionTypeInstantiation(const Env::Cache& cache,
                                                                  const Env::Env& env,
                                                                  const SCode::Class& cls);
std::pair<Env::Cache, Env::Env> implicitFunctionInstantiation(const Env::Cache& cache,
                                                              const Env::Env& env,
                                                              const Types::Mod& mod,
                                                              const SCode::Class& cls);
bool classIsExternalObject(const SCode::Class& cls);
std::pair<Env::Cache, Absyn::Path> makeFullyQualified(const Env::Cache& cache, const Env::Env& env,
                                                      const Absyn::Path& path);

// Class definitions (with imports and unit definitions), class-extends
// definitions, extends clauses and components, each in element order.
struct SplitElements {
  std::vector<SCode::Element> classDefs;
  std::vector<SCode::Element> classExtends;
  std::vector<SCode::Element> extendsClauses;
  std::vector<SCode::Element> components;
};
SplitElements splitElts(const std::vector<SCode::Element>& elements);
std::vector<std::pair<SCode::Element, Types::Mod>> addNomod(
    const std::vector<SCode::Element>& elements);
Env::Env addClassdefsToEnv(const Env::Env& env, const std::vector<SCode::Element>& classDefs,
                           bool implicit);
std::pair<Env::Cache, Env::Env> addComponentsToEnv(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
    const ClassInf::State& state,
    const std::vector<std::pair<SCode::Element, Types::Mod>>& components,
    const std::vector<std::pair<SCode::Element, Types::Mod>>& allComponents, bool implicit);

}  // namespace Inst
