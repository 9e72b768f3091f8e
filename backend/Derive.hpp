// Differentiation of expressions and equations. So far only the module
// initialiser; the differentiation is not built yet.
#pragma once

namespace Derive {

// Runs once, then initialises the modules Derive uses.
void initModule();

}  // namespace Derive
