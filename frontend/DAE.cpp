/*
 * Guards the module's start-up with a flag: later calls return at once.
 */
#include "frontend/DAE.hpp"

namespace DAE {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
}

}  // namespace DAE
