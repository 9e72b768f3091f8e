// The records of the data model have no behaviour of their own; this file
// holds the checks of their shapes.
#include "codegen/SimCode.hpp"

namespace SimCode {

static_assert(std::tuple_size_v<SimJacobianEntry> == 3);

}  // namespace SimCode
