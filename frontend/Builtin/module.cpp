#include "backend/DAE.hpp"
#include "frontend/Absyn.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "frontend/SCode.hpp"
#include "runtime/ZubOptions.hpp"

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
