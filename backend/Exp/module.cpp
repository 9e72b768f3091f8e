#include "backend/Derive.hpp"
#include "backend/Exp.hpp"
#include "frontend/Absyn.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/Dump.hpp"
#include "frontend/Env.hpp"
#include "frontend/Static.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/System.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/ModUtil.hpp"
#include "util/Util.hpp"

namespace Exp {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here. Graphviz keeps no state
  // and has no initialiser.
  if (initialised) return;
  initialised = true;
  Util::initModule();
  System::initModule();
  ZubOptions::initModule();
  Static::initModule();
  ModUtil::initModule();
  PrintBuffer::initModule();
  Env::initModule();
  Derive::initModule();
  Dump::initModule();
  DAE::initModule();
  Absyn::initModule();
  ClassInf::initModule();
  Debug::initModule();
}

}  // namespace Exp
