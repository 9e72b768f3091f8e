#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "model/ClassInf.hpp"
#include "model/Dump.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"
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
  ModUtil::initModule();
  PrintBuffer::initModule();
  Derive::initModule();
  Dump::initModule();
  DAE::initModule();
  Absyn::initModule();
  ClassInf::initModule();
  Debug::initModule();
}

}  // namespace Exp
