// Hashes of expressions not made: the hash expHash gives the expression,
// computed from its parts without building it.
#pragma once

#include <cstddef>

#include "model/DAE.hpp"

namespace Exp {

// expHash(DAE::CREF{cref, type}) for any type (the hash of a reference does
// not read its type), with the same trace entry.
size_t crefExpHash(const DAE::ComponentRef& cref);

}  // namespace Exp
