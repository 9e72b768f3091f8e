/*
 * Passes the class program through and initialises SCode at the first initModule call; the flag is
 * set beforehand, so a nested call returns.
 */
#include "frontend/ExpandableConnectors.hpp"

namespace ExpandableConnectors {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
  SCode::initModule();
}

SCode::Program elaborateExpandableConnectors(const SCode::Program& classes,
                                             bool /*hasExpandableConnectors*/) {
  return classes;
}

}  // namespace ExpandableConnectors
