#include "model/DAE.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Derive {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that the cycle through Exp ends here.
  if (initialised) return;
  initialised = true;
  Util::initModule();
  ZubOptions::initModule();
  Exp::initModule();
  Error::initModule();
  System::initModule();
  Absyn::initModule();
  DAE::initModule();
  Debug::initModule();
}

}  // namespace Derive
