// Queries of a scope that do not make its scope path, which is long for a
// deep scope (see paths.cpp): lookup asks them at every level of a path.
#pragma once

#include <optional>

#include "frontend/Env.hpp"

namespace Env {

// The first identifier of the scope path (null where getEnvPath is absent);
// it lives as long as env's frames.
const Ident* firstScopeName(const Env& env);
// cacheFind in the scope getCacheScopePath(scopeEnv) names (none when it is
// absent); a deep scope's path is not made when the scope's cache link
// tells its node.
std::optional<Env> cacheFindIn(const Env& scopeEnv, const Absyn::Path& path, const Cache& cache);

}  // namespace Env
