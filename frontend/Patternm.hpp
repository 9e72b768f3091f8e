// Compilation of match expressions into ordinary code. Not built yet: the
// compiler of matches fails, so a match statement is not instantiated.
#pragma once

#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "frontend/Env.hpp"

namespace Patternm {

// The cache and an expression that evaluates the match and assigns the
// targets (none for an empty list); fails when the match cannot be compiled,
// with "- Patternm.matchMain failed: " and the expression under "matchcase".
std::pair<Env::Cache, Absyn::Exp> matchMain(const Absyn::Exp& matchExp,
                                            const std::vector<Absyn::Exp>& targets,
                                            const Env::Cache& cache, const Env::Env& env);

}  // namespace Patternm
