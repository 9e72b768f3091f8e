// Expression elaboration: turning syntax-tree expressions into typed ones.
// So far only the module initialiser; the elaboration is not built yet.
#pragma once

namespace Static {

// Runs once, then initialises the modules Static uses.
void initModule();

}  // namespace Static
