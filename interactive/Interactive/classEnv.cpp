// The environment inside one class of the stored program, for commands that
// look names up from within a class.
#include "model/ClassInf.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/Inst/recursion_fresh.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "interactive/Interactive/variables.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

// The scope opened for the class found and partially instantiated; with
// fallBack, fully instantiated when the partial instantiation fails.
// The cache after the instantiation is given in cacheOut when not null.
Env::Env classScope(const Lookup::ClassResult& found, bool fallBack, Env::Cache* cacheOut = nullptr) {
  const Inst::FreshRecursionChain chain;
  const Env::Env scope = Env::openScope(found.env, found.cls->encapsulatedPrefix, found.cls->name);
  const ClassInf::State state = ClassInf::start(found.cls->restriction, Env::getEnvName(scope));
  try {
    Inst::PartialInstResult r =
        Inst::partialInstClassIn(found.cache, scope, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{},
                                 Prefix::NOPRE{}, Connect::emptySet, state, found.cls, false, {});
    if (cacheOut) *cacheOut = std::move(r.cache);
    return std::move(r.env);
  } catch (const Failure&) {
    if (!fallBack) throw;
  }
  Inst::InstClassResult r =
      Inst::instClassIn(found.cache, scope, InstanceHierarchy::emptyInstHierarchy, UnitAbsyn::noStore,
                        Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state, found.cls, false, {}, false,
                        ConnectionGraph::EMPTY, std::nullopt);
  if (cacheOut) *cacheOut = std::move(r.cache);
  return std::move(r.env);
}

}  // namespace

ProgramEnv makeProgramEnv(const Absyn::Program& program) {
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  auto [cache, env] = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""});
  return {cache, env};
}

Env::Env getClassEnvIn(const ProgramEnv& programEnv, const Absyn::Path& path) {
  try {
    const Lookup::ClassResult found = Lookup::lookupClass(programEnv.cache, programEnv.env, path, false);
    // A short definition of a type path: the scope it stands in.
    if (const auto* d = found.cls->classDef.is<SCode::DERIVED>())
      if (d->typeSpec.is<Absyn::TPATH>()) return found.env;
    return classScope(found, false);
  } catch (const Failure&) {
    return {};
  }
}

std::pair<Lookup::ClassResult, Env::Env> partialClassEnv(const ProgramEnv& programEnv, const Absyn::Path& path) {
  const Lookup::ClassResult found = Lookup::lookupClass(programEnv.cache, programEnv.env, path, false);
  return {found, classScope(found, false)};
}

Env::Env getClassEnv(const Absyn::Program& program, const Absyn::Path& path) {
  try {
    return getClassEnvIn(makeProgramEnv(program), path);
  } catch (const Failure&) {
    return {};
  }
}

}  // namespace Interactive

namespace Interactive {

Env::Env getClassEnvNoElaboration(const Absyn::Path& path, const Env::Env& env) {
  return classScope(Lookup::lookupClass(Env::emptyCache(), env, path, false), true);
}

Env::Env getClassEnvNoElaboration(const Absyn::Path& path, const Env::Env& env, Env::Cache& cache) {
  const Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, false);
  Env::Cache after = found.cache;
  Env::Env scope = classScope(found, true, &after);
  cache = std::move(after);
  return scope;
}

Env::Env getClassEnvNoElaborationScope(const Absyn::Program&, const std::optional<Absyn::Path>& path,
                                       const Env::Env& env) {
  if (!path) return env;
  // Sought in the enclosing scopes, innermost first.
  Env::Env e = env;
  while (true) {
    try {
      return getClassEnvNoElaboration(*path, e);
    } catch (const Failure&) {
    }
    if (e.empty()) fail();
    e = e.rest();
  }
}

}  // namespace Interactive
