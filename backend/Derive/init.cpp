/*
 * Marks the module as initialised on the first call; later calls return at once.
 */
#include "backend/Derive.hpp"

namespace Derive {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
}

}  // namespace Derive
