#include "model/Absyn.hpp"
#include "platform/System.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace Absyn {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here.
  if (initialised) return;
  initialised = true;
  Util::initModule();
  System::initModule();
  ModUtil::initModule();
}

}  // namespace Absyn
