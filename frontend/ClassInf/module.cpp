#include "frontend/Absyn.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/SCode.hpp"
#include "runtime/PrintBuffer.hpp"
#include "util/Error.hpp"

namespace ClassInf {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here.
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  PrintBuffer::initModule();
  Error::initModule();
}

}  // namespace ClassInf
