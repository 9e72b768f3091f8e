#include "frontend/Absyn.hpp"

namespace Absyn {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
}

}  // namespace Absyn
