#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "frontend/Prefix.hpp"
#include "util/Debug.hpp"

namespace Prefix {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here.
  if (initialised) return;
  initialised = true;
  ClassInf::initModule();
  Env::initModule();
  Exp::initModule();
  Debug::initModule();
}

}  // namespace Prefix
