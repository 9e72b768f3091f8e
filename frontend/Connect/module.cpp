// The module's constants and the list of sets.
#include "frontend/Connect.hpp"

#include "backend/Exp.hpp"
#include "util/Debug.hpp"

namespace Connect {

namespace {
bool initialised = false;
}

const Sets& emptySet = *new Sets{};

void initModule() {
  if (initialised) return;
  initialised = true;
  Exp::initModule();
  Prefix::initModule();
  Debug::initModule();
}

}  // namespace Connect
