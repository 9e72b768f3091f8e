// What the files of Lookup share: the package instantiations that lookup
// starts, and the guard that ends a recursive import search.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Lookup.hpp"

namespace Lookup::detail {

inline Env::Env singleFrame(const Env::Frame& f) { return Env::Env{f}; }

// The environment holding only the global frame of env; imported paths are
// resolved from it.
inline Env::Env globalEnv(const Env::Env& env) { return singleFrame(Env::topFrame(env)); }

// The environment from frame i outwards.
inline Env::Env envFrom(const Env::Env& env, size_t i) { return env.from(i); }

// frame in front of rest.
inline Env::Env consEnv(const Env::Frame& frame, const Env::Env& rest) {
  return Env::Env(frame, rest);
}

inline DAE::ComponentRef identCref(const Ident& id) {
  return DAE::CREF_IDENT{id, DAE::ET_OTHER{}, {}};
}

// The class partially instantiated (classes, imports, base-class frames) in
// a new scope opened on env.
std::pair<Env::Cache, Env::Env> partialInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                   const SCode::Class& cls, const Types::Mod& mod);
// The class instantiated in a new scope opened on env.
std::pair<Env::Cache, Env::Env> implicitInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                    const SCode::Class& cls,
                                                    const std::optional<DAE::ComponentRef>& wanted);

// An import search for one import clause, identifier and environment. A
// search for the same three while one is still in progress supplies nothing:
// packages that import each other, or a package searched as its own global
// frame, would otherwise recurse without end. Environments compare by their
// frames' names, since instantiation builds new frames for the same scopes.
enum class SearchKind { Class, Var };
class ImportSearch {
 public:
  ImportSearch(SearchKind kind, const Absyn::Import& import, const Ident& id, const Env::Env& env);
  ~ImportSearch();
  ImportSearch(const ImportSearch&) = delete;
  ImportSearch& operator=(const ImportSearch&) = delete;
  // False when the same search is already in progress.
  bool active() const { return active_; }

 private:
  bool active_;
};

// The searches below give no result where their throwing counterparts in
// Lookup.hpp fail. A lookup tries many scopes and imports that do not hold
// the name; answering those without raising a failure saves the unwinding.

// lookupClass2. A path of one identifier gives no result when no scope
// holds the class; the other failures of lookupClass2 remain.
std::optional<ClassResult> tryLookupClass(const Env::Cache& cache, const Env::Env& env,
                                          const Absyn::Path& path, bool msg);
// lookupVarLocal.
std::optional<LocalVarResult> tryLookupVarLocal(const Env::Cache& cache, const Env::Env& env,
                                                const DAE::ComponentRef& cref);
// lookupVar and lookupVarInPackages.
std::optional<VarResult> tryLookupVar(const Env::Cache& cache, const Env::Env& env,
                                      const DAE::ComponentRef& cref);
std::optional<PackageVarResult> tryLookupVarInPackages(const Env::Cache& cache,
                                                       const Env::Env& env,
                                                       const DAE::ComponentRef& cref);
// lookupQualifiedImportedClassInFrame and lookupUnqualifiedImportedClassInFrame.
std::optional<ClassResult> tryQualifiedImportedClass(const Env::Cache& cache,
                                                     const std::vector<Env::Item>& items,
                                                     const Env::Env& env, const Ident& id);
std::optional<UnqualifiedClassResult> tryUnqualifiedImportedClass(
    const Env::Cache& cache, const std::vector<Env::Item>& items, const Env::Env& env,
    const Ident& id);

// cref as the base-class frames of frame f hold it (the package route's
// inherited case); absent when they do not or f has none.
std::optional<PackageVarResult> inBaseClassFrames(const Env::Cache& cache, const Env::Frame& f,
                                                  const DAE::ComponentRef& cref);

}  // namespace Lookup::detail
