/*
 * Initialises the modules that modifier handling relies on, at most once, with a file-local flag
 * turning repeated calls into no-ops.
 */
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "model/Dump.hpp"
#include "frontend/Env.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Mod {

namespace {
// Never reset; a nested call returns at once, possibly before the modules below are ready.
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here.
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  Env::initModule();
  Prefix::initModule();
  Exp::initModule();
  Dump::initModule();
  Debug::initModule();
  Error::initModule();
}

}  // namespace Mod
