// The lookup environment of a session. Kept apart from Session.hpp because
// it names environments, which that header's includers do not otherwise see.
#pragma once

#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Session.hpp"

namespace Session {

// The lookup environment of the table's program over the built-in
// environment, with the session variables declared (each name bound to the
// first variable of that name, with its value). Fails when the program cannot
// be turned into an environment.
Env::Env buildEnvFromSymboltable(const Symboltable& st);

// Each function class of the program instantiated on its own in the
// environment of the session; fails for a program without classes and at the
// first function that does not instantiate. Other classes pass untouched.
void typeCheckFunction(const Absyn::Program& program, const Symboltable& st);

}  // namespace Session
