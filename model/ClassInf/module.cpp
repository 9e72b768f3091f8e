#include "model/Absyn.hpp"
#include "model/ClassInf.hpp"
#include "model/SCode.hpp"
#include "base/PrintBuffer.hpp"
#include "model/Error.hpp"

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
