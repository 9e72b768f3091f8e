// The hand-over of the flat model to the back end.
#include "interactive/Main.hpp"
#include "backend/DAELow.hpp"
#include "interactive/Main/steps.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Main {

DAE::DAElist fixModelicaOutput(const DAE::DAElist& dae) {
  if (ZubOptions::modelicaOutput()) print("DEPRECATED: modelicaOutput option no longer needed\n");
  return dae;
}

void optimizeDae(const Env::Cache&, const Env::Env&, const SCode::Program&, const Absyn::Program&,
                 const DAE::DAElist& dae, const DAE::DAElist&, const Absyn::Path&) {
  if (!runBackendQ()) return;
  Debug::fcall("execstat", [](const std::string& s) { print(s); },
               "*** Main -> To lower dae at time: " + realString(clock_()) + "\n");
  DAELow::DAELow dlow = steps::lowerDae(dae);
  Debug::fcall("dumpdaelow", [](const DAELow::DAELow& d) { DAELow::dump(d); }, dlow);
  steps::optimizeLoweredDae(dlow);
}

}  // namespace Main
