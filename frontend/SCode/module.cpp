#include "frontend/Absyn.hpp"
#include "frontend/SCode.hpp"

namespace SCode {

namespace {
bool initialised = false;
}

// Runs the initialisers of the modules the simplified classes use.
void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
}

}  // namespace SCode
