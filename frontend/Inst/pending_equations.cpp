// The equation operations other parts of the instantiation call before they
// are built: each fails, so the calling case falls through.
#include "frontend/Inst.hpp"

namespace Inst {}  // namespace Inst
