/*
 * Keeps named on/off switches in one process-wide map, which initModule must fill before getOption
 * or setOption runs, since a lookup in the still empty map ends in the undefined-name branch.
 */
#include "base/OptionsMap.hpp"

#include <cstdio>
#include <map>

#include "base/Union.hpp"

namespace OptionsMap {
namespace {

std::map<std::string, bool>& options() {
  static std::map<std::string, bool> m;
  return m;
}

void printLine(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void initModule() {
  // Assignment replaces the whole map, discarding values set through setOption.
  options() = {
      {"translateDAEString", true}, {"cevalEquation", true},       {"generateDravikCode", false},
      {"noTearing", false},         {"noCse", false},              {"evaluatingSystem", false},
      {"TORVEScaleEquations", true}, {"analyticJacobian", false},  {"dummyOption", false},
      {"logSelectedStates", false}, {"checkModel", false},         {"unitChecking", false},
      {"reportMatchingError", false}, {"envCache", true},
  };
}

void resetState() { initModule(); }

bool getOption(const std::string& name) {
  auto it = options().find(name);
  if (it == options().end()) {
    printLine("Error, option " + name + " is not defined in options-map");
    // The iterator equals end() here, so the return below relies on fail() not coming back.
    fail();
  }
  return it->second;
}

bool setOption(const std::string& name, bool value) {
  // operator[] would silently insert an unknown name, so the lookup uses find.
  auto it = options().find(name);
  if (it == options().end()) {
    printLine("Error, option " + name +
              " is not defined in options-map. Every option needs to be defined at program start.");
    fail();
  }
  it->second = value;
  return true;
}

}  // namespace OptionsMap
