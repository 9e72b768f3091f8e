// Operations on typed expressions: constructors, predicates, equality, component references, types, traversal and printing.
#pragma once

namespace Exp {

// Runs once, then initialises the modules Exp uses.
void initModule();

}  // namespace Exp
