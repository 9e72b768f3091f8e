#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Builtin.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "base/ZubOptions.hpp"

namespace Builtin {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here.
  if (initialised) return;
  initialised = true;
  ZubOptions::initModule();
  SCode::initModule();
  Env::initModule();
  DAE::initModule();
  Absyn::initModule();
  ClassInf::initModule();
}

}  // namespace Builtin
