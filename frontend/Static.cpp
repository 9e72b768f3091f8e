/*
 * Makes repeated module initialisation a no-op through one file-local flag.
 */
#include "frontend/Static.hpp"

namespace Static {

namespace {
// Never reset once true.
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
}

}  // namespace Static
