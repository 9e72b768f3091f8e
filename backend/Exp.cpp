/*
 * Sets a flag once, so that repeated calls do nothing.
 */
#include "backend/Exp.hpp"

namespace Exp {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
}

}  // namespace Exp
