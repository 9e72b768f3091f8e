/*
 * Initialises Util once, setting the flag first so re-entry returns immediately.
 */
#include "backend/DAELow.hpp"

#include "util/Util.hpp"

namespace DAELow {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  initialised = true;
  Util::initModule();
}

}  // namespace DAELow
