// Expression elaboration: turning syntax-tree expressions into typed ones.
// So far only the module initialiser; the elaboration is not built yet.
#pragma once

namespace Static {

// Runs once, then initialises the modules Static uses.
void initModule();

}  // namespace Static

// ---------------------------------------------------------------------------
// The built-in operator tests that name lookup makes. The elaboration is not
// built yet: both fail for every name (frontend/Static/pending.cpp), so no
// name counts as a built-in operator.
#include <string>

namespace Static {

// Succeeds for the names of the built-in operators; the elaboration
// function it stands for comes with the elaboration.
void elabBuiltinHandler(const std::string& name);
// Succeeds for "cardinality", the operator elaborated as a whole call.
void elabBuiltinHandlerGeneric(const std::string& name);

}  // namespace Static
