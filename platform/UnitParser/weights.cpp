// Unit weights: registered by symbol, raised and lowered by the printer's
// weight trials by the position of a derived unit in the extended list.
#include <cstdio>

#include "platform/UnitParser.hpp"

namespace UnitParser {

namespace {

void traceLine(const std::string& text) {
  const std::string line = text + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

void UnitParser::accumulateWeight(std::string symbol, double factor) {
  auto it = units.find(symbol);
  if (it == units.end()) return;
  it->second.weight = factor * it->second.weight;
}

void UnitParser::increaseWeight(int position, double factor) {
  int counter = static_cast<int>(baseUnits.size());
  for (auto& [symbol, unit] : units) {
    if (unit.isBaseUnit()) continue;
    if (counter == position) {
      const std::string s = symbol;
      accumulateWeight(s, factor);
      traceLine("increasing weight for " + s);
    }
    ++counter;
  }
}

void UnitParser::decreaseWeight(int position, double factor) {
  int counter = static_cast<int>(baseUnits.size());
  for (auto& [symbol, unit] : units) {
    if (unit.isBaseUnit()) continue;
    if (counter == position) {
      const std::string s = symbol;
      accumulateWeight(s, 1.0 / factor);
      traceLine("decreasing weight for " + s);
    }
    ++counter;
  }
}

}  // namespace UnitParser
