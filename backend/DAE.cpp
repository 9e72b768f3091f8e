#include "backend/DAE.hpp"

#include "frontend/Absyn.hpp"
#include "frontend/Algorithm.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/SCode.hpp"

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
