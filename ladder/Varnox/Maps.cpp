// The slot table of LASM variables, the permanent variables, the recycle
// maps, the constants map and the collection of the variables and inputs
// that the rungs use. Every change is listed into the trace file.
#include "ladder/Varnox.hpp"

namespace Varnox {

namespace {

// Keeps two views of the slots in step: an array with the name in each slot, "*" for a free one,
// and an index with the set of slots of each name, so one name may hold several slots at once. The
// recycle maps are plain lists in which the same text may stand more than once. buildUsedVariables
// empties the slot table and refills it with the names the rungs use, as permanent ones; the
// temporaries of the generator then come and go in the slots left over.
long limit() { return settings().brick.variableLimit; }

void listVariables(bool all) {
  State& s = state();
  // The cap keeps the loop inside the table when the brick's limit is larger than kVariableSlots.
  long upto = all ? kVariableSlots : std::min<long>(limit(), kVariableSlots);
  for (long i = 0; i < upto; ++i)
    if (s.variables[i] != "*") tracef("variabile %s mappata %ld;\n", s.variables[i].c_str(), i);
}

// The slot leaves the index of the name; a name with no slot left leaves
// the index, so that it holds only the names of the map (the texts of the
// generator's temporaries are as long as the trees they stand for).
void unindex(const std::string& name, int slot) {
  State& s = state();
  auto it = s.variableSlots.find(name);
  if (it == s.variableSlots.end()) return;
  it->second.erase(slot);
  if (it->second.empty()) s.variableSlots.erase(it);
}

// The slot must be free or already unindexed, or the index would go on listing it under its old
// name. The count rises in either case.
void take(int slot, const std::string& name) {
  State& s = state();
  s.variables[slot] = name;
  s.variableSlots[name].insert(slot);
  ++s.usedCount;
  if (s.usedCount > s.highWater) s.highWater = s.usedCount;
}

void listRecycle(const std::vector<std::string>& map, const char* word) {
  for (int i = 0; i < kRecycleSlots; ++i)
    if (map[i] != "*") tracef("variabile %s %s mappata %d;\n", word, map[i].c_str(), i);
}

// A text already in the map is added again on purpose of the count: three pending reads of one
// expression are three entries.
void addRecycle(std::vector<std::string>& map, long& count, const std::string& text, const char* word,
                const char* counter) {
  // A constant's text is not recorded. findConstant gives 0 without a look-up for 17 characters or
  // more, so texts of that length pass.
  int k = findConstant(text);
  if (k != 0) return;
  if (count >= kRecycleSlots) reportOptimisedError(-10);
  for (int i = 0; i < kRecycleSlots; ++i)
    if (map[i] == "*") {
      map[i] = text;
      break;
    }
  ++count;
  tracef("Aggiunta la variabile %s:%s, ora il numero di %s \xE8: %ld\n", word, text.c_str(), counter, count);
  tracef("%s:\n", word);
  listRecycle(map, word);
}

// An index outside the map, such as the -1 of a failed search, is ignored. The index of a free
// entry must not be passed, because the count falls without a look at the entry.
void removeRecycle(std::vector<std::string>& map, long& count, int index, const char* word, const char* shortWord,
                   const char* counter) {
  if (index < 0 || index >= kRecycleSlots) return;
  std::string old = map[index];
  map[index] = "*";
  --count;
  tracef("Eliminata la variabile %s:%s, ora il numero di %s \xE8: %ld\n", shortWord, old.c_str(), counter, count);
  tracef("%s:\n", word);
  listRecycle(map, word);
}

}  // namespace

// Direction 1 gives the lowest slot of the name and -1 the highest, which is how callers tell a
// variable from its working copy: for slots 3 and 9 they give 3 and 9. A name in slot 0 alone is
// found with 1, but gives -1 with -1.
int findVariable(const std::string& name, int direction) {
  State& s = state();
  auto it = s.variableSlots.find(name);
  if (it == s.variableSlots.end() || it->second.empty()) return -1;
  if (direction == 1) return *it->second.begin();
  if (direction == -1) {
    int top = *it->second.rbegin();
    return top >= 1 ? top : -1;
  }
  return -1;
}

// A name that already has a slot gets one more, which is how working copies are made.
void addVariable(const std::string& name) {
  State& s = state();
  // With a limit of 64 the variable that would bring the count to 64 is refused, so 63 can be in
  // use.
  if (s.settings.brickLimits && !s.limitCheckOff && s.usedCount + 1 >= limit())
    reportOptimisedError(-4, std::to_string(limit()));
  int slot = -1;
  // The lowest free slot is taken. The permanent variables are added first, into an empty table,
  // so copies land above them.
  for (int i = 0; i < kVariableSlots; ++i)
    if (s.variables[i] == "*") {
      slot = i;
      break;
    }
  if (slot < 0) reportOptimisedError(-4, std::to_string(limit()));
  take(slot, name);
  tracef("\nAggiunta la variabile :%s, ora il numero di variabili \xE8: %ld\n", name.c_str(), s.usedCount);
  trace("Mappa variabili:\n");
  listVariables(!s.settings.brickLimits);
}

// Puts a name on a slot the caller has chosen, whatever it held. The count rises even for a slot
// in use, so combine calls countUsedVariables afterwards.
void placeVariable(const std::string& name, int slot) {
  State& s = state();
  if (name.empty()) reportOptimisedError(-11);
  if (slot < 0 || slot >= kVariableSlots) return;
  if (s.variables[slot] != "*") unindex(s.variables[slot], slot);
  take(slot, name);
  tracef("Aggiunta la variabile :%s, ora il numero di variabili \xE8: %ld\n", name.c_str(), s.usedCount);
  trace("Mappa variabili:\n");
  listVariables(false);
}

// The slot stays in use, so the count is left alone. The old name loses this slot only: with slots
// 2 and 5, renaming 5 still leaves it in 2.
void renameSlot(int slot, const std::string& name) {
  State& s = state();
  if (slot < 0 || slot >= kVariableSlots) return;
  if (s.variables[slot] != "*") unindex(s.variables[slot], slot);
  s.variables[slot] = name;
  s.variableSlots[name].insert(slot);
}

// Frees one slot, the lowest, and does nothing for a permanent or unknown name; a name with copies
// needs one call for each.
void removeVariable(const std::string& name) {
  State& s = state();
  if (isPermanent(name)) return;
  int slot = findVariable(name, 1);
  if (slot < 0) return;
  unindex(name, slot);
  s.variables[slot] = "*";
  --s.usedCount;
  tracef("Eliminata la variabile :%s, ora il numero di variabili \xE8: %ld\n", name.c_str(), s.usedCount);
  trace("Mappa variabili:\n");
  listVariables(false);
}

void addPermanent(const std::string& name) {
  State& s = state();
  if (name.empty()) reportOptimisedError(-11);
  for (int i = 0; i < kPermanentSlots; ++i)
    if (s.permanent[i] == "*") {
      s.permanent[i] = name;
      // The counts mirror the array, so isPermanent needs no search through it.
      ++s.permanentCount[name];
      return;
    }
  reportOptimisedError(-4, std::to_string(limit()));
}

bool isPermanent(const std::string& name) {
  auto it = state().permanentCount.find(name);
  // A name whose count has fallen to 0 stays in the map, so being found is not enough.
  return it != state().permanentCount.end() && it->second > 0;
}

int findRecycleConstruction(const std::string& text) {
  const auto& map = state().recycleConstruction;
  for (int i = 0; i < kRecycleSlots; ++i)
    if (map[i] == text) return i;
  return -1;
}

int findRecycleUtilise(const std::string& text) {
  const auto& map = state().recycleUtilise;
  for (int i = 0; i < kRecycleSlots; ++i)
    if (map[i] == text) return i;
  return -1;
}

void addRecycleConstruction(const std::string& text) {
  State& s = state();
  addRecycle(s.recycleConstruction, s.recycleConstructionVars, text, "recycleConstructionMap", "recycleConstructionVars");
}

void addRecycleUtilise(const std::string& text) {
  State& s = state();
  addRecycle(s.recycleUtilise, s.recycleUtiliseVars, text, "recycleUtiliseMap", "recycleUtiliseVars");
}

void removeRecycleConstruction(int index) {
  State& s = state();
  removeRecycle(s.recycleConstruction, s.recycleConstructionVars, index, "recycleConstructionMap", "recycleConstruction",
                "recycleConstructionVars");
}

void removeRecycleUtilise(int index) {
  State& s = state();
  removeRecycle(s.recycleUtilise, s.recycleUtiliseVars, index, "recycleUtiliseMap", "recycleUtilise",
                "recycleUtiliseVars");
}

int findConstant(const std::string& name) {
  // 16 characters is the longest name looked up; a longer one counts as unknown, which is 0.
  if (name.size() >= 17) return 0;
  const State& s = state();
  auto it = s.constantLookup.find(name);
  return it == s.constantLookup.end() ? 0 : it->second;
}

void addConstant(const std::string& name) {
  State& s = state();
  int slot = -1;
  for (int i = 0; i < kConstantSlots; ++i)
    if (s.constantNames[i] == "*") {
      slot = i;
      break;
    }
  if (slot < 0) reportOptimisedError(-5);
  s.constantNames[slot] = name;
  // emplace keeps an earlier entry, so a name added twice fills a second slot but is still looked
  // up in the first.
  s.constantLookup.emplace(name, slot);
  tracef("Aggiunta la costante:%s.\n", name.c_str());
  trace("MappaCostanti: \n");
  for (int i = 0; i < kConstantSlots; ++i)
    if (s.constantNames[i] != "*")
      tracef("costante: %s, mappata %d ,valore %ld\n", s.constantNames[i].c_str(), i, s.constantValues[i]);
}

void allocateVariable(const std::string& name) {
  State& s = state();
  // A repeated name costs nothing; only distinct names count against the limit here, apart from
  // the slot table.
  if (s.slotNames.count(name)) return;
  if (s.settings.brickLimits && (long)s.slotNames.size() >= limit()) reportError(-5);
  s.slotNames.insert(name);
}

// Sets the count from the table itself, within the brick's limit, and leaves the high-water mark
// as it was.
void countUsedVariables() {
  State& s = state();
  long count = 0;
  for (long i = 0; i < std::min<long>(limit(), kVariableSlots); ++i)
    if (s.variables[i] != "*") ++count;
  s.usedCount = count;
}

static void markUsedInTree(const RungTree& tree, std::vector<int>& flags) {
  State& s = state();
  if (tree.empty()) return;
  // An own stack replaces recursion, so a very deep tree does not use up the call stack.
  std::vector<int> todo{tree.root};
  while (!todo.empty()) {
    int n = todo.back();
    todo.pop_back();
    const RungNode& node = tree.at(n);
    for (const std::string& name : node.names) {
      // The first empty name ends the list; names after a gap are not looked at.
      if (name.empty()) break;
      char kind = kindOf(name);
      if (kind != 'X' && kind != 'I' && kind != 'O') continue;
      int slot = findVariable(name, 1);
      if (slot >= 0) flags[slot] = 1;
      // Without the simulation an input is also noted by name, once, as loadNamedOperand accepts
      // an operand without a slot as a sensor only if it is listed here.
      if (kind == 'I' && !s.settings.plcSimulation) {
        bool known = false;
        for (const std::string& u : s.usedInputs) known = known || u == name;
        if (!known) {
          bool placed = false;
          for (std::string& u : s.usedInputs)
            if (u == "*") {
              u = name;
              placed = true;
              break;
            }
          if (!placed) reportOptimisedError(-12);
        }
      }
    }
    // The right child goes in first so that the left is popped first. This sets the order of
    // usedInputs, and loadNamedOperand tests positions in that list.
    if (node.right != Varnet::kNone) todo.push_back(node.right);
    if (node.left != Varnet::kNone) todo.push_back(node.left);
  }
}

// Marks by slot, then rebuilds the table with the marked names in slot order. If slots 0 to 2 hold
// A, B and C and only A and C are used, A keeps slot 0 and C moves to 1.
void buildUsedVariables(const RungList& rungs) {
  State& s = state();
  std::vector<int> flags(kVariableSlots, 0);
  s.usedInputs.assign(kUsedInputs, "*");
  for (const Varnet::RungRecord& rung : rungs) {
    for (const std::string& name : rung.outputNames) {
      if (name.empty() || name == Varnet::kEmptyVariable) continue;
      char kind = kindOf(name);
      if (kind != 'X' && kind != 'O') continue;
      int slot = findVariable(name, 1);
      if (slot >= 0) flags[slot] = 1;
    }
    markUsedInTree(rung.tree, flags);
  }
  // The names are copied out before the table is cleared, since the flags only refer to its old
  // slots.
  std::vector<std::string> used;
  for (int i = 0; i < kVariableSlots; ++i)
    if (flags[i] && s.variables[i] != "*") used.push_back(s.variables[i]);
  trace("\n\nVariabili utilizzate:\n");
  for (const std::string& name : used) tracef("\n%s.", name.c_str());
  trace("\n");
  long upto = std::min<long>(limit(), kVariableSlots);
  for (long i = 0; i < upto; ++i) {
    if (s.variables[i] != "*") unindex(s.variables[i], (int)i);
    s.variables[i] = "*";
  }
  for (long i = 0; i < std::min<long>(limit(), kPermanentSlots); ++i) {
    // The count goes down while the name is still in the array, as the name is its key.
    if (s.permanent[i] != "*") --s.permanentCount[s.permanent[i]];
    s.permanent[i] = "*";
  }
  s.usedCount = 0;
  s.highWater = 0;
  // The check is back on before the names are added, so with brick limits a program with too many
  // variables is reported below.
  s.limitCheckOff = false;
  for (const std::string& name : used) {
    addVariable(name);
    addPermanent(name);
  }
  trace("UsedInputsMap:\n");
  for (int i = 0; i < kUsedInputs; ++i)
    if (s.usedInputs[i] != "*") tracef("\nUsednputs[%d]==%s.\n", i, s.usedInputs[i].c_str());
}

}  // namespace Varnox
