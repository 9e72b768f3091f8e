// The module's start-up.
#include "frontend/ConnectionGraph.hpp"

#include "model/Exp.hpp"
#include "util/Debug.hpp"

namespace ConnectionGraph {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  // Set before the calls below, so a call that leads back here returns at once.
  initialised = true;
  Exp::initModule();
  Debug::initModule();
}

}  // namespace ConnectionGraph
