// Function calls, argument slots, vectorised calls, array and matrix
// constructors and the built-in operator handlers of expression elaboration.
#pragma once
// Part of frontend/Static.hpp, which includes it: include that header instead.

namespace Static {

}  // namespace Static
