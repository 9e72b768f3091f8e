#include "frontend/Absyn.hpp"
#include "frontend/Dump.hpp"
#include "frontend/SCode.hpp"
#include "util/ModUtil.hpp"
#include "util/Util.hpp"

namespace SCode {

namespace {
bool initialised = false;
}

// Runs the initialisers of the modules the simplified classes use.
void initModule() {
  if (initialised) return;
  initialised = true;
  Util::initModule();
  Absyn::initModule();
  Dump::initModule();
  ModUtil::initModule();
}

}  // namespace SCode
