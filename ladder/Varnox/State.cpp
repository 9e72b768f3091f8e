// The state of one conversion, in one place.
#include "ladder/Varnox.hpp"

namespace Varnox {

// Holds the single State of the converter, built on first use and reached through state() and
// settings().
static State& holder() {
  static State s;
  return s;
}

State& state() { return holder(); }
Varnet::ConversionSettings& settings() { return holder().settings; }

void resetState() {
  State& s = holder();
  // The old trace is closed before its State is replaced. The assignment works in place, so
  // references from state() stay valid.
  s.trace->close();
  s = State{};
  s.variables.assign(kVariableSlots, "*");
  s.permanent.assign(kPermanentSlots, "*");
  s.constantNames.assign(kConstantSlots, "*");
  s.constantValues.assign(kConstantSlots, 0);
  s.recycleConstruction.assign(kRecycleSlots, "*");
  s.recycleUtilise.assign(kRecycleSlots, "*");
  s.usedInputs.assign(kUsedInputs, "*");
  s.motorRanges.assign(kDictionaryEntries, -1);
}

}  // namespace Varnox
