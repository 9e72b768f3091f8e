#include "model/Absyn.hpp"
#include "model/Dump.hpp"
#include "model/SCode.hpp"
#include "model/ModUtil.hpp"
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
