/*
 * Lets the modules' initialisers run at most once: the first call passes the flag and goes through
 * them in a fixed sequence, and later calls return at once.
 */
#include "model/Absyn.hpp"
#include "model/Dump.hpp"
#include "frontend/ExpandableConnectors.hpp"
#include "frontend/Inst.hpp"
#include "frontend/MetaUtil.hpp"
#include "model/SCode.hpp"
#include "frontend/SCodeUtil.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace SCodeUtil {

namespace {
bool initialised = false;
}

// Runs the initialisers of the modules the translation uses.
void initModule() {
  if (initialised) return;
  // Set before the calls below, so an initialiser that leads back here returns instead of
  // recursing.
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  Dump::initModule();
  Debug::initModule();
  Error::initModule();
  Util::initModule();
  System::initModule();
  ZubOptions::initModule();
  MetaUtil::initModule();
  Inst::initModule();
  ExpandableConnectors::initModule();
}

}  // namespace SCodeUtil
