// The program body: marking and dropping unused entries, the edge
// variables, one block per rung (logic, coils update, jumps) and the end of
// the program.
#include "ladder/Varnet.hpp"

#include <algorithm>

namespace Varnet {

using namespace Lasm;

namespace {

// Turns the rungs into LASM text. Each rung gets a variable "#r" that starts at 1; walking the
// rung's tree ANDs contacts into it, parallel groups fork and merge it through "@" variables, and
// the coils and jumps then test the result. Unused dictionary entries must be pruned before the
// edge memories are allocated, because an edge copy's name contains its dictionary index, and both
// must precede the program body, which only looks the memories up. The walk shares the rung
// counter, the nesting depth and the OR counters in the conversion state with the naming
// functions.
constexpr int kPet = 2, kNet = 3;

// Visits a binary tree in order (left, node, right) without recursion.
template <class F>
void inOrder(const RungTree& tree, F&& visit) {
  // The stack holds the nodes whose left side is still being visited, so a deep tree costs heap
  // memory instead of call depth.
  std::vector<int> stack;
  int n = tree.root;
  while (n != kNone || !stack.empty()) {
    while (n != kNone) {
      stack.push_back(n);
      n = tree.at(n).left;
    }
    n = stack.back();
    stack.pop_back();
    visit(tree.at(n));
    n = tree.at(n).right;
  }
}

// A constant has index -1 and is passed over; an empty or unknown name ends in an error report
// from dictionaryIndex.
void markName(const std::string& name) {
  int index = dictionaryIndex(name);
  if (index >= 0) state().dictionary[index].used = true;
}

bool isBinaryOutput(const DictionaryEntry& e) { return e.type1 == 'O' && e.type2 == 'B'; }

// Port 3 gives 8. A port outside 0 to 61 gives an empty mask, which also keeps the shift in range.
long portBit(int port) { return port >= 0 && port < 62 ? 1L << port : 0; }

// Gives a coil's variable the value v (and drives its port at once
// without PLC simulation).
void drive(const std::string& name, int v) {
  State& s = state();
  int number = variableIndex(name);
  setv(number, 2, v);
  // With PLC simulation only the variable changes here; the ports are written together in the
  // outputs copy at the end of the program.
  if (s.settings.plcSimulation) return;
  int index = dictionaryIndex(name);
  if (index < 0 || !isBinaryOutput(s.dictionary[index])) return;
  int port = s.dictionary[index].type3;
  s.lasm.print("\t;OUTPUT \"%c\"\n", 'A' + port);
  // Mode 2 switches the port's bit on and mode 1 switches it off, as in the outputs copy.
  out(v == 1 ? 2 : 1, portBit(port));
}

void writeContact(const RungNode& node) {
  const std::string& v = node.names[0];
  int subtype = node.subtype;
  if (subtype < 0 || subtype > kNet) return;
  bool constant = dictionaryField(v, 0) == 'C';
  // This is the variable of the innermost open branch, or the rung's own variable outside any
  // parallel group.
  long c = variableIndex(accumulatorName());
  if (constant) {
    // A constant is settled during conversion, so no test is written: a low-level contact on
    // constant 1 ANDs with 0, and on any other constant with 1.
    long k = constantValue(v);
    if (subtype == 0) andv(c, 2, k);
    if (subtype == 1) andv(c, 2, k != 1 ? 1 : 0);
    return;
  }
  Operand x = operandOf(v);
  if (subtype == 0) {
    andv(c, x.source, x.value);
    return;
  }
  long f;
  if (subtype == 1) {
    f = take();
    chkl(x.source, x.value, 2, 2, 0, f);
  } else {
    // The label is read but not yet taken, so that both tests of an edge contact jump to the same
    // label f: the first when the value equals its stored copy, the second when the new level is
    // not the wanted one (1 for PET, 0 for NET). The take() below then claims that number.
    f = state().labelCounter;
    chkl(x.source, x.value, 3, 0, edgeMemoryOf(v), f);
    f = take();
    chkl(x.source, x.value, 2, 2, subtype == kPet ? 1 : 0, f);
  }
  andv(c, 2, 1);
  long g = take();
  jmpl(g);
  label(f);
  andv(c, 2, 0);
  label(g);
}

// The branch variable of a new branch at the current level.
void startBranch(long a) {
  State& s = state();
  long b = allocateVariable(orGroupName());
  // The branch starts from the value in front of the group, so whatever precedes the group in
  // series already gates every branch.
  setv(b, 0, a);
  (void)s;
}

// Depth is -1 outside any group, so the outermost group counts its branches at level 0. The
// counter starts at 1 and gives the first branch the name "@001"; a group nested in that branch
// starts with "@001001".
void openLevel() {
  State& s = state();
  ++s.depth;
  if (s.depth >= (int)s.orCounters.size()) s.orCounters.resize(s.depth + 1, 0);
  s.orCounters[s.depth] = 1;
}

// Combines the branches of the group at the current level into a.
void closeLevel(long a) {
  State& s = state();
  // The prefix names the enclosing branches only. With counters 2 and 3 at depth 1, the prefix is
  // "@002" and the loop merges "@002001", "@002002" and "@002003".
  std::string prefix = "@";
  for (int level = 0; level < s.depth; ++level)
    if (s.orCounters[level] > 0) prefix += format("%03d", s.orCounters[level]);
  for (int k = 1; k <= s.orCounters[s.depth]; ++k) {
    std::string longName = prefix + format("%03d", k);
    // The short name comes from the path table, so it must be looked up before clearPath empties
    // the entry. The first branch may overwrite a because each branch began as a copy of it; the
    // others are ORed in.
    int b = variableIndex(shortOrGroupName(longName));
    if (k == 1)
      setv(a, 0, b);
    else
      orv(a, 0, b);
    clearPath(longName);
    releaseVariable(b);
  }
  s.orCounters[s.depth] = 0;
  --s.depth;
}

void writeCoilsUpdate(const RungRecord& rung, int r, long rv) {
  State& s = state();
  std::vector<std::pair<int, const std::string*>> coils;
  for (size_t i = 0; i < rung.outputTypes.size() && rung.outputTypes[i] != -1; ++i)
    if (rung.outputKinds[i] == Coil && rung.outputNames[i] != kEmptyVariable)
      coils.push_back({rung.outputTypes[i], &rung.outputNames[i]});
  bool onLevel = false, rising = false, falling = false;
  for (auto& coil : coils) {
    // The types are positions in coilTypeNames: 0 HL, 1 LL, 4 SET, 5 RST.
    onLevel = onLevel || coil.first == 0 || coil.first == 1 || coil.first == 4 || coil.first == 5;
    rising = rising || coil.first == kPet;
    falling = falling || coil.first == kNet;
  }
  if (!onLevel && !rising && !falling) return;
  for (auto& coil : coils) {
    if (isPortInput(*coil.second))
      reportError(-29, "The coil \"" + *coil.second + "\" in " + rungText(r, rung.label) +
                           " is on an input: a coil cannot drive an input.\n");
    if (isDictionaryConstant(*coil.second))
      reportError(-29, "The coil \"" + *coil.second + "\" in " + rungText(r, rung.label) +
                           " is on a constant: a coil cannot drive a constant.\n");
  }
  s.lasm.print("\t;BEGIN RUNG \"%d\" COILS UPDATE\n", r);
  if (onLevel) {
    s.lasm.write("\t;ON-LEVEL ACTIVE COILS\n");
    long b = take();
    // Falls through when the rung is 1 and jumps to b otherwise. SET and RST coils are written
    // only on the fall-through side, so they keep their value while the rung is 0; HL and LL coils
    // are written on both sides.
    chkl(0, rv, 2, 2, 1, b);
    for (auto& coil : coils) {
      if (coil.first == 0 || coil.first == 4) drive(*coil.second, 1);
      if (coil.first == 1 || coil.first == 5) drive(*coil.second, 0);
    }
    long d = take();
    jmpl(d);
    label(b);
    for (auto& coil : coils) {
      if (coil.first == 0) drive(*coil.second, 0);
      if (coil.first == 1) drive(*coil.second, 1);
    }
    label(d);
  }
  if (rising || falling) {
    s.lasm.write("\t;ON-EDGE ACTIVE COILS\n");
    int p = rising ? 1 : 0, n = falling ? 1 : 0;
    long q = edgeMemoryOf("#" + std::to_string(r));
    // The labels are numbered ahead of being taken. With the counter at 10 and both edges present,
    // b is 10, the unchanged case jumps to 12, the rising test skips to 11 and the falling test to
    // 12. Two calls of take() and the final increment leave the counter at 13. An extra label
    // taken in between would break this numbering.
    long b = s.labelCounter;
    chkl(0, rv, 2, 0, q, b);
    auto clearEdgeCoils = [&] {
      for (auto& coil : coils)
        if (coil.first == kPet || coil.first == kNet) drive(*coil.second, 0);
    };
    clearEdgeCoils();
    jmpl(b + p + n);
    label(b);
    // The rung changed: a coil of the other edge was 1 since the last change and
    // must drop now, so every on-edge coil starts from 0 before its own edge is tested.
    clearEdgeCoils();
    for (int edge : {kPet, kNet}) {
      if ((edge == kPet && !p) || (edge == kNet && !n)) continue;
      long m = take();
      chkl(0, rv, 2, 2, edge == kPet ? 1 : 0, m + 1);
      for (auto& coil : coils)
        if (coil.first == edge) drive(*coil.second, 1);
      label(m + 1);
    }
    ++s.labelCounter;
    // The memory is renewed only after the edge tests and only on the path where the rung changed;
    // on the other path it already equals the rung.
    setv(q, 0, rv);
  }
  s.lasm.print("\t;END RUNG \"%d\" COILS UPDATE\n", r);
}

void writeJumps(const RungRecord& rung, long rv) {
  State& s = state();
  for (size_t i = 0; i < rung.outputKinds.size() && rung.outputKinds[i] != -1; ++i) {
    if (rung.outputKinds[i] != Jump) continue;
    s.lasm.write("\t;UNCONDITIONED JUMP\n");
    // The jump is taken when the rung variable is 1; otherwise control skips to b and reaches the
    // next jump, so the first jump of a true rung wins.
    long b = take();
    chkl(0, rv, 2, 2, 1, b);
    s.lasm.print("\tjmpl %s\n", rung.outputNames[i].c_str());
    label(b);
  }
}

bool isAnalogOutputEntry(const DictionaryEntry& e) {
  return e.type1 == 'O' && (e.type2 == 'I' || e.type2 == 'R') && e.type4 == 'M';
}

}  // namespace

// The source codes are 2 for an immediate constant, 9 for an input port read directly and 0 for a
// variable. Inputs are read from their port only without PLC simulation.
Operand operandOf(const std::string& name) {
  State& s = state();
  int index = dictionaryIndex(name);
  if (index < 0) return {2, constantValue(name)};
  const DictionaryEntry& e = s.dictionary[index];
  if (e.type1 == 'I' && !s.settings.plcSimulation) return {9, e.type3};
  return {0, variableIndex(name)};
}

// Looks in the table directly, because dictionaryIndex would report an error for an unknown name
// where this has to answer false.
bool isPortInput(const std::string& name) {
  State& s = state();
  if (s.settings.plcSimulation) return false;
  auto it = s.dictionaryLookup.find(name);
  return it != s.dictionaryLookup.end() && s.dictionary[it->second].type1 == 'I';
}

bool isDictionaryConstant(const std::string& name) {
  const State& s = state();
  return !s.dictionaryLookup.count(name) && s.constantLookup.count(name);
}

void markTreeVariables(const RungTree& tree) {
  inOrder(tree, [](const RungNode& node) {
    if (node.kind == Contact) markName(node.names[0]);
    if (node.kind == FunctionBlock)
      for (const std::string& name : node.names)
        if (!name.empty()) markName(name);
  });
}

void markUsedVariables(const RungList& rungs) {
  for (const RungRecord& rung : rungs) {
    // A jump's output name is a rung label, not a variable, so it must not be looked up. The first
    // slot of kind -1 ends the list.
    for (size_t i = 0; i < rung.outputKinds.size() && rung.outputKinds[i] != -1; ++i)
      if (rung.outputKinds[i] != Jump && rung.outputNames[i] != kEmptyVariable) markName(rung.outputNames[i]);
    markTreeVariables(rung.tree);
  }
}

void pruneUnusedVariables(int count) {
  State& s = state();
  count = std::min(count, (int)s.dictionary.size());
  // The display variable must be used; a second, unused declaration of a
  // used name is only dropped.
  for (int i = 0; i < count; ++i) {
    const DictionaryEntry& e = s.dictionary[i];
    if (e.used || e.name.empty() || e.name != s.displayVariable) continue;
    auto first = s.dictionaryLookup.find(e.name);
    if (first == s.dictionaryLookup.end() || !s.dictionary[first->second].used) reportError(-27, e.name);
  }
  std::vector<DictionaryEntry> kept;
  for (int i = 0; i < count; ++i)
    if (s.dictionary[i].used) kept.push_back(std::move(s.dictionary[i]));
  s.dictionary = std::move(kept);
  // Dropping entries shifts the indexes of those behind them, so the lookup is rebuilt at once.
  // Entries from count onward are dropped as well.
  indexDictionary();
}

void allocateEdgeCopies(const RungTree& tree) {
  inOrder(tree, [](const RungNode& node) {
    if (node.kind != Contact || (node.subtype != kPet && node.subtype != kNet)) return;
    int index = dictionaryIndex(node.names[0]);
    // Contacts on the same variable share one copy, since allocateVariable returns the slot a name
    // already has.
    if (index >= 0) allocateVariable("$$" + std::to_string(index));
  });
}

void allocateEdgeVariables(const RungList& rungs) {
  for (size_t r = 0; r < rungs.size(); ++r) {
    const RungRecord& rung = rungs[r];
    for (size_t i = 0; i < rung.outputTypes.size() && rung.outputTypes[i] != -1; ++i)
      if (rung.outputKinds[i] == Coil && (rung.outputTypes[i] == kPet || rung.outputTypes[i] == kNet) &&
          rung.outputNames[i] != kEmptyVariable) {
        // One memory per rung is enough, because every edge coil of the rung watches the same rung
        // variable.
        allocateVariable("$#" + std::to_string(r));
        break;
      }
    allocateEdgeCopies(rung.tree);
  }
}

// Reads "$$12" as 12 and answers -1 for names such as "$#3" or for an index outside the
// dictionary. Checking the bound at each digit also stops a long number before it can overflow.
int edgeCopyEntry(const std::string& variableName) {
  if (variableName.size() < 3 || variableName.compare(0, 2, "$$") != 0) return -1;
  long index = 0;
  for (size_t i = 2; i < variableName.size(); ++i) {
    if (variableName[i] < '0' || variableName[i] > '9') return -1;
    index = index * 10 + (variableName[i] - '0');
    if (index >= (long)state().dictionary.size()) return -1;
  }
  return (int)index;
}

int edgeMemoryOf(const std::string& name) {
  if (!name.empty() && name[0] == '#') return variableIndex("$" + name);
  return variableIndex("$$" + std::to_string(dictionaryIndex(name)));
}

void generateRungLogic(const RungTree& tree) {
  // The walk of generateRungLogic (node, a) with an explicit stack: phase 0
  // before the left child, 1 at the node, 2 after the right child.
  struct Frame {
    int node;
    long a;
    int phase;
  };
  if (tree.empty()) return;
  std::vector<Frame> stack{{tree.root, 0, 0}};
  while (!stack.empty()) {
    Frame f = stack.back();
    const RungNode& node = tree.at(f.node);
    if (f.phase == 0) {
      // Only a positive Parallel opens and closes a level. A nested OR whose kind was negated by
      // toBinaryTree merely adds a branch to the open one, so A or (B or C) becomes branches 1, 2
      // and 3 of one group. The accumulator must be read before openLevel changes the current
      // name.
      if (node.kind == Parallel) {
        f.a = variableIndex(accumulatorName());
        openLevel();
        startBranch(f.a);
      }
      // The new phase is stored before the push, since pushing may move the stack's storage.
      stack.back() = {f.node, f.a, 1};
      if (node.left != kNone) stack.push_back({node.left, f.a, 0});
      continue;
    }
    if (f.phase == 1) {
      int kind = node.kind < 0 ? -node.kind : node.kind;
      if (kind == Contact) writeContact(node);
      else if (kind == FunctionBlock) generateFunctionBlock(node);
      else if (kind == Parallel) {
        ++state().orCounters[state().depth];
        startBranch(f.a);
      } else if (kind == UnknownElement)
        reportError(-23, "");
      stack.back().phase = 2;
      if (node.right != kNone) stack.push_back({node.right, f.a, 0});
      continue;
    }
    if (node.kind == Parallel) closeLevel(f.a);
    stack.pop_back();
  }
}

void generateProgramBody(RungList& rungs) {
  State& s = state();
  OutFile& file = s.lasm;
  s.rungCounter = 0;
  s.depth = -1;
  std::fill(s.orCounters.begin(), s.orCounters.end(), 0);
  long lastRungVariable = -1;
  for (size_t r = 0; r < rungs.size(); ++r) {
    RungRecord& rung = rungs[r];
    // accumulatorName falls back on this counter, so it must match the rung before any logic is
    // generated.
    s.rungCounter = (int)r;
    if (r > 0 && !rung.label.empty()) file.print("%s:\n", rung.label.c_str());
    long rv = allocateVariable("#" + std::to_string(r));
    file.print("\t;BEGIN RUNG \"%d\"\n", (int)r);
    setv(rv, 2, 1);
    generateRungLogic(rung.tree);
    file.print("\t;END RUNG \"%d\"\n", (int)r);
    writeCoilsUpdate(rung, (int)r, rv);
    if (r + 1 < rungs.size()) {
      writeJumps(rung, rv);
      releaseVariable(rv);
    } else {
      // The last rung's jumps follow the outputs copy: its variable is kept
      // until then so that no variable of that copy takes its place.
      lastRungVariable = rv;
    }
    freeRungTree(rung.tree);
  }

  // The copies are refreshed after all the rungs, so edge contacts on one variable compare with
  // the same earlier value throughout the pass.
  bool first = true;
  for (size_t j = 0; j < s.variableNames.size(); ++j) {
    int entry = edgeCopyEntry(s.variableNames[j]);
    if (entry < 0) continue;
    if (first) file.write("\t;BEGIN ON-EDGE ACTIVE CONTACTS UPDATE\n");
    first = false;
    Operand x = operandOf(s.dictionary[entry].name);
    setv((long)j, x.source, x.value);
  }
  if (!first) file.write("\t;END ON-EDGE ACTIVE CONTACTS UPDATE\n");

  if (!s.displayVariable.empty()) {
    file.print("\t;VARIABLE ON DISPLAY : %s\n", s.displayVariable.c_str());
    Operand x = operandOf(s.displayVariable);
    file.print("\tdisp 0,%ld,%ld\n", (long)x.source, x.value);
  }

  if (s.settings.plcSimulation && s.outputsBound > 0) {
    file.write("\t;BEGIN OUTPUTS MASSIVE COPY\n");
    for (size_t i = 0; i < s.dictionary.size() && i < (size_t)kTableSize; ++i) {
      const DictionaryEntry& e = s.dictionary[i];
      if (e.name.empty()) break;
      if (isBinaryOutput(e)) {
        long v = variableIndex(e.name), m = portBit(e.type3);
        file.print("\t;OUTPUT \"%c\"\n", 'A' + e.type3);
        long b = take();
        chkl(0, v, 2, 2, 1, b);
        out(2, m);
        long end = take();
        jmpl(end);
        label(b);
        out(1, m);
        label(end);
      } else if (isAnalogOutputEntry(e)) {
        driveAnalogOutput(e.name);
      }
    }
    file.write("\t;END OUTPUTS MASSIVE COPY\n");
  }
  // These jumps come last so that a taken jump does not skip the edge copies, the display or the
  // outputs copy. Without rungs there is no variable to test or release.
  if (!rungs.empty()) {
    writeJumps(rungs.back(), lastRungVariable);
    releaseVariable(lastRungVariable);
  }
  if (s.settings.multiStep) file.print("\tjmpl %s\n", "_Forever");
  file.write("endt\n");
  file.write(";END LASM PROGRAM\n");
  // The edge memories give up their names before the maps are written, so their slots are already
  // blank there.
  for (int v = (int)s.variableNames.size() - 1; v >= 0; --v)
    if (!s.variableNames[v].empty() && s.variableNames[v][0] == '$') releaseVariable(v);
  writeConstantsMap(file);
  writeVariablesMap(file);
}

}  // namespace Varnet
