// The lookup environment of a session. Kept apart from Interactive.hpp
// because it names environments, which that header's includers do not
// otherwise see.
#pragma once

#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Session/variables.hpp"
#include "interactive/Interactive.hpp"

namespace Interactive {

// The stored program translated and declared over the built-in environment,
// made once for asking the environments of several of its classes.
struct ProgramEnv {
  Env::Cache cache;
  Env::Env env;
};
// Fails when the program cannot be turned into an environment.
ProgramEnv makeProgramEnv(const Absyn::Program& program);
// The environment in which the elements of the class at the path are looked
// up: for a short class definition of a type path the scope it stands in,
// for any other class the scope opened for it and partially instantiated.
// Never fails: a class that is not found or does not instantiate gives the
// empty environment (the messages of the attempt stay queued).
Env::Env getClassEnvIn(const ProgramEnv& programEnv, const Absyn::Path& path);
Env::Env getClassEnv(const Absyn::Program& program, const Absyn::Path& path);
// The class at the path looked up in the program's environment (no message),
// and its own scope opened and partially instantiated; fails when either
// step fails.
std::pair<Lookup::ClassResult, Env::Env> partialClassEnv(const ProgramEnv& programEnv, const Absyn::Path& path);

}  // namespace Interactive
