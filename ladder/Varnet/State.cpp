// The state of one conversion, in one place.
#include "ladder/Varnet.hpp"

namespace Varnet {

// Holds the single conversion state, created on first use, together with its reset, the dictionary
// lookup and the file names derived from the settings. A reset must come before each new
// conversion, because everything else reads and changes this one object.
static State& holder() {
  static State s;
  return s;
}

State& state() { return holder(); }

void resetState() {
  State& s = holder();
  s.lasm.discard();
  s.variables.discard();
  s.settings = ConversionSettings{};
  s.style = ReportStyle{};
  s.inputs.clear();
  s.sourceRead = false;
  s.outputsRemovable = false;
  s.sourceText.clear();
  s.dictionary.clear();
  s.dictionaryLookup.clear();
  s.constants.clear();
  s.constantLookup.clear();
  s.variableNames.clear();
  s.variableLookup.clear();
  s.pathTable.clear();
  s.pathLookup.clear();
  s.displayVariable.clear();
  s.inputsBound = 0;
  s.outputsBound = 0;
  s.labelCounter = 0;
  s.rungCounter = 0;
  s.timersInUse = 0;
  // Depth -1 means that no parallel group is open; openLevel increments it first.
  s.depth = -1;
  s.orCounters.assign(kMaxParallelDepth, 0);
}

void indexDictionary() {
  State& s = holder();
  s.dictionaryLookup.clear();
  // emplace keeps the first entry of a repeated name, so later duplicates are never found by name.
  for (size_t i = 0; i < s.dictionary.size(); ++i)
    if (!s.dictionary[i].name.empty()) s.dictionaryLookup.emplace(s.dictionary[i].name, (int)i);
}

std::string variablesFileName() { return baseName(holder().settings.destinationName) + ".var"; }
std::string errorFileName() {
  const State& s = holder();
  const std::string& destination = s.settings.destinationName;
  // Cuts at the first dot of the whole text: "prog.v2.lasm" gives "prog.ers".
  if (s.style.errorFileFromFirstDot) return destination.substr(0, destination.find('.')) + ".ers";
  return baseName(destination) + ".ers";
}

bool isRunInput(const std::string& path) {
  for (const std::string& input : holder().inputs)
    if (sameFile(path, input)) return true;
  return false;
}

}  // namespace Varnet
