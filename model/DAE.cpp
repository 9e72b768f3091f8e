#include "model/DAE.hpp"

#include "model/Absyn.hpp"
#include "model/Algorithm.hpp"
#include "model/ClassInf.hpp"
#include "model/SCode.hpp"

namespace DAE {

namespace {
bool initialised = false;
}

void initModule() {
  // Marked first, so that an import cycle ends here.
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  ClassInf::initModule();
  Algorithm::initModule();
}

}  // namespace DAE
