// The module's start-up.
#include "frontend/Connect.hpp"

#include "model/Exp.hpp"
#include "util/Debug.hpp"

namespace Connect {

namespace {
// A flag lets the start-up run once; it is set first, so nested calls return.
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
  Exp::initModule();
  Prefix::initModule();
  Debug::initModule();
}

}  // namespace Connect
