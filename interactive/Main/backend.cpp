// The hand-over of the flat model to the back end.
#include "interactive/Main.hpp"
#include "backend/DAELow.hpp"
#include "interactive/Main/steps.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Main {

DAE::DAElist fixModelicaOutput(const DAE::DAElist& dae) {
  if (ZubOptions::modelicaOutput()) print("DEPRECATED: modelicaOutput option no longer needed\n");
  return dae;
}

void optimizeDae(const Env::Cache& cache, const Env::Env& env, const SCode::Program& simplified,
                 const Absyn::Program& program, const DAE::DAElist& dae, const DAE::DAElist& functionsDae,
                 const Absyn::Path& className) {
  if (!runBackendQ()) return;
  Debug::fcall("execstat", [](const std::string& s) { print(s); },
               "*** Main -> To lower dae at time: " + realString(clock_()) + "\n");
  // When code is generated, an error queued while the model is lowered or
  // its code generated (an element that lowering drops, such as an initial
  // algorithm) means the code would not compute the model: the translation
  // fails and the messages are reported; none is written after the lowering.
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  const bool generates = ZubOptions::generateSimulationCode();
  DAELow::DAELow dlow = steps::lowerDae(dae);
  if (generates) require(!ErrorQueue::errorQueuedSince(mark));
  Debug::fcall("dumpdaelow", [](const DAELow::DAELow& d) { DAELow::dump(d); }, dlow);
  steps::Incidence inc = steps::incidenceMatrices(dlow);
  Debug::fcall("bltdump", [](const steps::Incidence& i) { steps::dumpIncidenceMatrices(i); }, inc);
  Debug::fcall("execstat", [](const std::string& s) { print(s); },
               "*** Main -> To run matching at time: " + realString(clock_()) + "\n");
  DAELow::MatchingResult matched = steps::matchingAlgorithm(dlow, inc);
  Debug::fcall("bltdump", [](const DAELow::MatchingResult& r) { steps::dumpMatched(r); }, matched);
  std::vector<std::vector<long>> comps = steps::strongComponents(matched);
  Debug::fcall("bltdump", [](const std::vector<std::vector<long>>& c) { steps::dumpComponents(c); }, comps);
  std::string graph = steps::componentsGraphStr(matched);
  Debug::fcall("dumpcompgraph", [](const std::string& s) { print(s); }, graph);
  steps::skelp(matched, comps);
  Debug::fcall("execstat", [](const std::string& s) { print(s); },
               "*** Main -> To simcodegen at time: " + realString(clock_()) + "\n");
  steps::simcodegen(steps::SimcodegenInput{cache, env, simplified, program, functionsDae, className}, matched,
                    comps);
  if (generates) require(!ErrorQueue::errorQueuedSince(mark));
}

}  // namespace Main
