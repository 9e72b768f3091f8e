// The LASM variable table, the path table of OR-group names, and the
// lookups of the dictionary and the constants.
#include "ladder/Varnet.hpp"

namespace Varnet {

namespace {

// Hands out LASM variable numbers by name and resolves names against the dictionary and constants.
// A variable's number is its position in the table, so a released slot is only blanked and the
// others keep their numbers. An OR group's long name, such as "@002001", is mapped through the
// path table to a short one made from its slot, so allocation, lookup and release must agree on
// that path entry while the branch lives.
bool isLongOrGroupName(const std::string& name) {
  if (name.size() < 2 || name[0] != '@') return false;
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

// The slot of a long OR-group name, registered in the first empty slot
// when it is new.
int registerPath(const std::string& longName) {
  State& s = state();
  auto it = s.pathLookup.find(longName);
  if (it != s.pathLookup.end()) return it->second;
  size_t slot = 0;
  while (slot < s.pathTable.size() && !s.pathTable[slot].empty()) ++slot;
  if (slot == s.pathTable.size()) s.pathTable.emplace_back();
  s.pathTable[slot] = longName;
  s.pathLookup.emplace(longName, (int)slot);
  return (int)slot;
}

}  // namespace

int allocateVariable(const std::string& requested) {
  State& s = state();
  std::string name = isLongOrGroupName(requested) ? "@" + std::to_string(registerPath(requested)) : requested;
  // "$" is the scratch name: it is never looked up or indexed, so each request gets a slot of its
  // own.
  if (name != "$") {
    auto it = s.variableLookup.find(name);
    if (it != s.variableLookup.end()) return it->second;
  }
  std::vector<std::string>& slots = s.variableNames;
  long empty = 0;
  int lowest = -1;
  // Running downward leaves the lowest blank slot in lowest. Slot 0 is outside the scan, so it is
  // never reused and counts as in use.
  for (int i = (int)slots.size() - 1; i >= 1; --i)
    if (slots[i].empty()) {
      ++empty;
      lowest = i;
    }
  long inUse = (long)slots.size() - empty;
  if (inUse >= kTableSize) reportError(-7);
  if (s.settings.brickLimits && inUse >= s.settings.brick.variableLimit) reportError(-5);
  int slot = lowest;
  if (slot < 0) {
    slot = (int)slots.size();
    slots.emplace_back();
  }
  slots[slot] = name;
  if (name != "$") s.variableLookup[name] = slot;
  return slot;
}

// The name is blanked at once, so the number is good only until the next allocation, which may
// take the same slot.
int scratchVariable() {
  int k = allocateVariable("$");
  state().variableNames[k].clear();
  return k;
}

void releaseVariable(int number) {
  State& s = state();
  if (number < 0 || number >= (int)s.variableNames.size()) return;
  std::string& name = s.variableNames[number];
  auto it = s.variableLookup.find(name);
  // The lookup entry is erased only if it still points to this slot. A number outside the table is
  // ignored.
  if (it != s.variableLookup.end() && it->second == number) s.variableLookup.erase(it);
  name.clear();
}

int variableIndex(const std::string& name) {
  if (name.empty()) reportError(-19);
  State& s = state();
  auto it = s.variableLookup.find(name);
  if (it == s.variableLookup.end()) reportError(-20, name);
  return it->second;
}

// Unlike variableIndex, this answers -1 for a constant; a declared variable of the same name takes
// precedence.
int dictionaryIndex(const std::string& name) {
  if (name.empty()) reportError(-19);
  State& s = state();
  auto it = s.dictionaryLookup.find(name);
  if (it != s.dictionaryLookup.end()) return it->second;
  if (s.constantLookup.count(name)) return -1;
  reportError(-20, name);
}

int dictionaryField(const std::string& name, int field) {
  int index = dictionaryIndex(name);
  // A constant has no entry, so field 0 answers 'C' and the other fields -1.
  if (index < 0) return field == 0 ? 'C' : -1;
  const DictionaryEntry& e = state().dictionary[index];
  switch (field) {
    case 0: return e.type1;
    case 1: return e.type2;
    case 2: return e.type3;
    default: return e.type4;
  }
}

long constantValue(const std::string& name) {
  State& s = state();
  auto it = s.constantLookup.find(name);
  // A name that is no constant gives 0 without a report.
  return it == s.constantLookup.end() ? 0 : s.constants[it->second].value;
}

int pathIndex(const std::string& longName) {
  State& s = state();
  auto it = s.pathLookup.find(longName);
  return it == s.pathLookup.end() ? -1 : it->second;
}

std::string orGroupName() {
  State& s = state();
  // Each level adds its current branch as three digits: branch 2 outside and branch 1 inside give
  // "@002001". With no group open the name is just "@".
  std::string name = "@";
  for (int level = 0; level <= s.depth && level < (int)s.orCounters.size(); ++level)
    if (s.orCounters[level] > 0) name += format("%03d", s.orCounters[level]);
  return name;
}

std::string accumulatorName() {
  // A registered path means that a branch is open and its variable collects the logic; otherwise
  // the rung variable does.
  int slot = pathIndex(orGroupName());
  if (slot >= 0) return "@" + std::to_string(slot);
  return "#" + std::to_string(state().rungCounter);
}

std::string shortOrGroupName(const std::string& longName) {
  if (longName == "@") return "@";
  // The path must still be registered. After clearPath the index is -1, and the resulting "@-1"
  // names no branch.
  return "@" + std::to_string(pathIndex(longName));
}

// Clears a long OR-group name's entry in the path table.
void clearPath(const std::string& longName) {
  State& s = state();
  auto it = s.pathLookup.find(longName);
  if (it == s.pathLookup.end()) return;
  s.pathTable[it->second].clear();
  s.pathLookup.erase(it);
}

}  // namespace Varnet
