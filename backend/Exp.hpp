// Operations on typed expressions: type texts, printers and dumps, type
// computation, equality and predicates, component references and
// subscripts, traversal, builders, replacement and queries, and the way back
// to source syntax. The records themselves are declared in backend/DAE.hpp.
//
// The module keeps no state but its initialisation mark. Printers never
// fail; predicates answer false instead of failing; extractors fail when the
// expression has another form.
#pragma once

#include <cstdint>

#include "backend/DAE.hpp"

namespace Exp {

// Runs once, then initialises the modules Exp uses.
void initModule();

// ---------------------------------------------------------------------------
// Integer arithmetic on constants.

// The operation of safeIntOp (also the operation codes of the value
// arithmetic).
enum class IntArithOp : uint8_t { INT_MUL, INT_DIV, INT_ADD, INT_SUB, INT_POW };

// ICONST of a op b computed exactly in 64 bits. Fails when the result does not
// fit (so a fold is not made), on division by zero, on the smallest Integer
// divided by -1, and on zero raised to a negative power. A division truncates
// toward zero; a negative power gives the floor of the real power
// (2^-1 is 0, (-2)^-1 is -1, (-1)^-3 is -1).
DAE::Exp safeIntOp(long a, long b, IntArithOp op);

}  // namespace Exp
