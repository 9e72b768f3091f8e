// Class lookup followed by a partial instantiation with a modifier: the
// environment of a base class as the class that extends it sees it.
#include "frontend/Lookup/internal.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Prefix.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Lookup {

namespace {

std::optional<ClassResult> tryLookupClass2(const Env::Cache& cache, const Env::Env& env,
                                           const Absyn::Path& path, bool msg) {
  try {
    return lookupClass2(cache, env, path, msg);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

}  // namespace

std::pair<Env::Cache, Env::Env> lookupAndInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& path,
                                                     const SCode::Mod& mod, bool msg) {
  // 1. The class's environment is cached; the modifier plays no part. The
  // empty environment of a scope that the cache holds only on the way to a
  // deeper one (P.Base stored with P.Base.R) is no environment of the class.
  std::optional<ClassResult> c = tryLookupClass2(cache, env, path, msg);
  if (c)
    if (std::optional<Absyn::Path> scope = Env::getCacheScopePath(c->env))
      if (std::optional<Env::Env> e =
              Env::cacheFind(*scope, Absyn::IDENT{Absyn::pathLastIdent(path)}, c->cache);
          e && !e->empty())
        return {c->cache, *e};
  // 2. Partially instantiated with the modifier, elaborated where the class
  // is named. A class lookup that failed is made once more, as its own case.
  try {
    if (!c) c = lookupClass2(cache, env, path, msg);
    Types::Mod m = Mod::elabUntypedMod(mod, env, Prefix::NOPRE{});
    return detail::partialInstantiate(c->cache, c->env, c->cls, m);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace"))
    Debug::traceln("- Lookup.lookupAndInstantiate failed " + Absyn::pathString(path) +
                   " with mod: " + SCode::printModStr(mod) + " in scope " +
                   Env::printEnvPathStr(env));
  fail();
}

std::pair<Env::Cache, Env::Env> lookupAndInstantiate(const Env::Cache& cache, const Env::Env& env,
                                                     const Absyn::Path& path,
                                                     const Types::Mod& mod, bool msg) {
  ClassResult c = lookupClass2(cache, env, path, msg);
  return detail::partialInstantiate(c.cache, c.env, c.cls, mod);
}

}  // namespace Lookup
