// The program around the rung logic: initial values, edge memories and
// copies, the variables file, sensor and motor set-up, the rung frames with
// coils and jumps, the end of the program and its trailer of boxes.
#include "ladder/Varnox.hpp"
#include "ladder/Varnox/TreeWalk.hpp"

#include <cstdlib>

namespace Varnox {

namespace L = Varnet::Lasm;
using Varnet::kNone;

namespace {

// Numbers rise by one per call across the whole conversion, so no two "_J" labels share a number.
// The edge-coil code in writeRungs also counts on consecutive calls giving consecutive numbers.
long newLabel() { return ++state().labelCounter; }
int A(const std::string& x) { return findVariable(x, 1); }
// A negative slot means the name is not in the variable map; other code here tests the sign of A()
// for the same purpose.
bool inMap(const std::string& x) { return A(x) >= 0; }
// Scans of s.variables stop here: the brick may allow fewer variables than the array holds, and a
// larger brick limit must not carry an index past the array.
long limit() { return std::min<long>(settings().brick.variableLimit, kVariableSlots); }

// The name goes into the variable map and the permanent list only when it still has no slot after
// allocateVariable, so registering a mapped name again adds no second entry here.
void registerEdge(const std::string& name) {
  allocateVariable(name);
  if (!inMap(name)) {
    addVariable(name);
    addPermanent(name);
  }
}

void traceConstants() {
  State& s = state();
  trace("Mappa delle costanti: \n");
  for (int i = 0; i < kConstantSlots; ++i)
    if (s.constantNames[i] != "*") tracef("costante: %s, mappata %d \n", s.constantNames[i].c_str(), i);
}

// Prepares what an edge contact compares with. Subtypes 2 and 3 are the rising and falling
// contacts; the others need no memory and are passed over.
void findOnEdgeContact(const RungTree& tree) {
  State& s = state();
  walkTree(tree, TreeOrder::LeftNodeRight, [&s](const RungNode& node) {
    if (node.kind != Varnet::Contact || (node.subtype != 2 && node.subtype != 3)) return;
    const std::string& name = node.names[0];
    if (kindOf(name) == 'C') {
      std::string edge = std::string(1, node.subtype == 2 ? kRising : kFalling) + name;
      bool added = false;
      // Slot 0 is read as "not found", so a constant's edge name is added once, with value 0,
      // however many contacts use it.
      if (findConstant(edge) == 0) {
        addConstant(edge);
        s.constantValues[findConstant(edge)] = 0;
        added = true;
      }
      if (added || node.subtype == 3) {
        trace("\nAdding from Pendrak_kernel\\findOnEdgeContact..\n");
        traceConstants();
      }
    } else {
      // The copy is named after the variable's dictionary index, for example "$$5" for entry 5.
      // Rising and falling contacts of one variable therefore share one copy, and later scans
      // recover the entry by reading the digits after "$$".
      registerEdge("$$" + std::to_string(dictionaryIndex(name)));
    }
  });
}

bool isEdgeCoil(int type) { return type == 2 || type == 3; }

// One bit per port: port 0 gives 1, port 2 gives 4. A port outside 0 to 29 gives 1, which keeps
// the shift within the width of a long.
long mask(int port) { return 1L << (port >= 0 && port < 30 ? port : 0); }

// The out line of a coil on an on/off output without PLC simulation.
void coilOut(const std::string& name, long direction) {
  // With PLC simulation a coil only changes its variable and no out line is written. Otherwise
  // only 'O' entries of type 'B' get one; callers pass direction 2 for on and 1 for off.
  if (settings().plcSimulation) return;
  const Entry* e = entryOf(name);
  if (e && e->type1 == 'O' && e->type2 == 'B') L::out(direction, mask(e->type3));
}

// The test that skips a rung's jump when its value is not 1.
void resultTest(int slot, long label) {
  // A negative slot means the rung's result has no variable, as for a rung that is constantly
  // true. The test then compares the constant 1 with 1, so the jump is always taken.
  if (slot >= 0)
    line("\tchkl %d,%d,%d,%d,1,%s%ld\n", 0, slot, 2, 2, "_J", label);
  else
    line("\tchkl %d,%d,%d,%d,1,%s%ld\n", 2, 1, 2, 2, "_J", label);
}

// Each jump gets its own skip label: the test goes to it when the result is not 1, otherwise the
// jmpl to the rung's label runs. The output list is filled from index 0, and kind -1 marks its
// end.
void writeJumps(const Varnet::RungRecord& rung, int slot) {
  for (int i = 0; i < kRungOutputs && rung.outputKinds[i] != -1; ++i) {
    if (rung.outputKinds[i] != Varnet::Jump) continue;
    long j = newLabel();
    resultTest(slot, j);
    line("\tjmpl %s\n", rung.outputNames[i].c_str());
    L::label(j);
  }
}

// Callers pass the box width left after the text. The absolute value keeps a negative remainder
// from becoming a huge size_t: a width of -2 gives two blanks.
std::string blanks(long n) { return std::string((size_t)std::labs(n), ' '); }
const std::string kBlankLine = ";|" + std::string(77, ' ') + "|\n";
const std::string kClosing = ";+" + std::string(77, '-') + "+\n\n";

// Leaves out free slots ("*") and the edge memories and copies, whose names start with '$'. The
// 16-character limit also keeps the padding sums of the boxes positive for the plain name lines.
bool listed(const std::string& name) { return name != "*" && !name.empty() && name[0] != '$' && name.size() <= 16; }

// Must run after the rungs are written, since it reports the final variable count, the high-water
// mark and the names still in the map. Every line starts with ';', so the boxes are comments to
// the assembler.
void writeTrailer() {
  State& s = state();
  Varnet::OutFile& out = Varnet::state().lasm;
  std::string blank = "\n;|" + std::string(77, ' ') + "|";
  out.write("\n;+------------------ MEMORY REQUIREMENTS FOR THIS PROGRAM ---------------------+");
  out.write(blank + blank);
  std::string used = std::to_string(s.usedCount), high = std::to_string(s.highWater);
  out.write("\n;| At the end of the program " + used + " variables are stored in memory." + blanks(18 - (long)used.size()) +
            "|" + blank);
  out.write("\n;| This program uses a maximum of " + high + " variables." + blanks(34 - (long)high.size()) + "|" + blank);
  out.write("\n;| In this statistics are included variables used to simulate edge detection.  |");
  out.write("\n;+" + std::string(77, '-') + "+\n\n");

  std::string box;
  // Slots 0 to 2 are not listed, so a program with nothing beyond them gets the "no constants"
  // box.
  for (int i = 3; i < 256; ++i) {
    if (s.constantNames[i] == "*") continue;
    std::string name = s.constantNames[i];
    if (name.size() < 23) name.resize(23, ' ');
    std::string value = std::to_string(s.constantValues[i]);
    box += ";|  constant named: " + name + ", constant value: " + value + ";" + blanks(17 - (long)value.size()) + "|\n";
  }
  if (box.empty())
    out.write("\n;+----------------- NO CONSTANTS DECLARATED IN THIS PROGRAM -------------------+\n" + kBlankLine + kClosing);
  else
    out.write("\n;+------------------ CONSTANTS DECLARATED IN THIS PROGRAM ---------------------+\n" + kBlankLine + box +
              kClosing);

  // Selects by exclusion, in slot order: passing 'I' and 'O' leaves the permanent variables, 'X'
  // and 'O' the inputs, 'I' and 'X' the outputs.
  auto slotsOf = [&](char not1, char not2) {
    std::vector<std::string> names;
    for (long i = 0; i < limit(); ++i) {
      const std::string& name = s.variables[i];
      if (!listed(name)) continue;
      char k = kindOf(name);
      if (k != not1 && k != not2) names.push_back(name);
    }
    return names;
  };
  box.clear();
  for (const std::string& name : slotsOf('I', 'O'))
    box += ";|  variable named: " + name + ";" + blanks(58 - (long)name.size()) + "|\n";
  if (box.empty())
    out.write("\n;+-------------NO PERMANENT VARIABLES USED IN THIS PROGRAM --------------------+\n" + kBlankLine + kClosing);
  else
    out.write("\n;+----------------- PERMANENT VARIABLES USED IN THIS PROGRAM ------------------+\n" + kBlankLine + box +
              kClosing);

  box.clear();
  // Under PLC simulation inputs are copied into variables and are found in the map. Otherwise they
  // are read at their ports, and usedInputs is the list that names them.
  if (s.settings.plcSimulation) {
    for (const std::string& name : slotsOf('X', 'O'))
      box += ";|  input named: " + name + ";" + blanks(61 - (long)name.size()) + "|\n";
    if (box.empty())
      out.write("\n;+---------------------- NO INPUTS UTILIZED IN THIS PROGRAM -------------------+\n" + kBlankLine +
                ";+----------------------- with simulate PLC modality active -------------------+\n\n");
    else
      out.write("\n;+------------------------ INPUTS UTILIZED IN THIS PROGRAM --------------------+\n" + kBlankLine +
                ";|                        with simulate PLC modality active                    |\n" + box + kClosing);
  } else {
    for (const std::string& name : s.usedInputs)
      if (name != "*") box += ";|  input named: " + name + ";" + blanks(61 - (long)name.size()) + "|\n";
    if (box.empty())
      out.write("\n;+------------------------ NO INPUTS USED IN THIS PROGRAM ---------------------+\n" + kBlankLine +
                ";+-------------------------- with PLC modality inactive -----------------------+\n\n");
    else
      out.write("\n;+-------------------------- INPUTS USED IN THIS PROGRAM ----------------------+\n" + kBlankLine +
                ";|                            with PLC modality inactive                       |\n" + kBlankLine + box +
                kClosing);
  }

  box.clear();
  for (const std::string& name : slotsOf('I', 'X')) {
    const Entry* e = entryOf(name);
    if (e && (e->type2 == 'R' || e->type2 == 'I')) {
      // This is a reference into the state, so the default of 7 is stored as well as printed. An
      // output M without a range is listed as -7<=M<=7.
      long& range = s.motorRanges[e->type3 >= 0 && e->type3 < kDictionaryEntries ? e->type3 : 0];
      if (range <= 0) range = 7;
      std::string padded = name;
      if (padded.size() < 17) padded.resize(17, ' ');
      std::string r = std::to_string(range);
      box += ";|  analog output named: " + padded + ",  range: -" + r + "<=" + name + "<=" + r + ";" +
             blanks(21 - (long)name.size() - (long)r.size()) + "|\n";
    } else {
      box += ";|  digital output named: " + name + ";" + blanks(52 - (long)name.size()) + "|\n";
    }
  }
  if (box.empty())
    out.write("\n;+--------------------- NO OUTPUTS USED IN THIS PROGRAM -----------------------+\n" + kBlankLine + kClosing);
  else
    out.write("\n;+------------------------ OUTPUTS USED IN THIS PROGRAM -----------------------+\n" + kBlankLine + box +
              kClosing);
  out.write("\n;+----------------------------- END LASM FILE..... ----------------------------+\n");
}

}  // namespace

// Writes everything that runs once before the rungs. Edge memories and copies have to be
// registered before I3 looks for them in the map, and the labels after I6 must follow the set-up
// so that a repeated pass does not run it again.
void writeInitialisation(const RungList& rungs) {
  State& s = state();
  const Varnet::ConversionSettings& set = s.settings;
  // I1: initial values.
  for (const Entry& e : s.entries)
    if (inMap(e.name)) L::setv(A(e.name), 2, e.type1 == 'I' ? -1 : e.value);
  // I2: edge memories and copies.
  for (size_t n = 0; n < rungs.size(); ++n) {
    const Varnet::RungRecord& rung = rungs[n];
    for (int i = 0; i < kRungOutputs && rung.outputKinds[i] != -1; ++i)
      if (rung.outputKinds[i] == Varnet::Coil && isEdgeCoil(rung.outputTypes[i]) &&
          rung.outputNames[i] != Varnet::kEmptyVariable) {
        // One memory per rung is enough, because all edge coils of a rung watch the same result;
        // hence the break. Rung 4 gets "$#4", which writeRungs later asks for through
        // edgeMemoryOf.
        registerEdge("$#" + std::to_string(n));
        break;
      }
    findOnEdgeContact(rung.tree);
  }
  // I3: first values of the edge copies.
  for (long i = 0; i < limit(); ++i) {
    const std::string& name = s.variables[i];
    // Only "$$" names with at least one digit are contact copies; "$#" names belong to rungs and
    // must not be decoded as dictionary indices.
    if (name.size() < 3 || name[0] != '$' || name[1] != '$') continue;
    long d = Varnet::decimalValue(name.substr(2));
    if (d < 0 || d >= (long)s.dictionary.size()) continue;
    const Entry& e = s.dictionary[d];
    // The copy starts with the present value, so an edge contact does not see a change on the
    // first pass merely because its copy was never set. Source 9 reads an input port, source 0
    // another variable.
    if (e.type1 == 'I')
      L::setv(i, 9, e.type3);
    else
      L::setv(i, 0, inMap(e.name) ? A(e.name) : e.type3);
  }
  // I4: the variables file.
  if (set.variablesFile) {
    Varnet::OutFile& var = Varnet::state().variables;
    // Three passes give the file its order: inputs, outputs, then internal variables. An 'X' line
    // carries the variable's slot and the others the port, so an 'X' entry of type 'B' in slot 4
    // called Run becomes "X;4;B;Run".
    for (char kind : {'I', 'O', 'X'})
      for (const Entry& e : s.entries) {
        if (e.type1 != kind || !inMap(e.name)) continue;
        char c = e.type2;
        // For numeric entries other than outputs the finer type4 letter replaces type2; '/' or 0
        // means none was given and is written as 'R'.
        if (kind != 'O' && (e.type2 == 'R' || e.type2 == 'I')) c = e.type4 == '/' || e.type4 == 0 ? 'R' : e.type4;
        var.print("%c;%d;%c;%s\n", kind, kind == 'X' ? A(e.name) : e.type3, c, e.name.c_str());
      }
    var.write("|");
    if (!var.close()) reportError(-4, Varnet::variablesFileName());
  }
  // I5: inputs.
  auto counted = [&](const std::string& name) {
    if (set.plcSimulation) return inMap(name);
    for (const std::string& u : s.usedInputs)
      if (u == name) return true;
    return false;
  };
  for (const Entry& e : s.entries) {
    if (e.type1 != 'I' || !counted(e.name)) continue;
    if (e.type2 == 'B') {
      line("\tsent %d,%d\n", e.type3, 1);
    } else if (e.type2 == 'R' || e.type2 == 'I') {
      // The letters T, L and A select modes 2, 3 and 4; any other letter, '/' included, gives 0.
      // Inputs of type 'B' are handled above with mode 1.
      int mode = e.type4 == 'T' ? 2 : e.type4 == 'L' ? 3 : e.type4 == 'A' ? 4 : 0;
      line("\tsent %d,%d\n", e.type3, e.type4 == '/' ? 0 : mode);
    }
  }
  // I6: outputs.
  for (const Entry& e : s.entries) {
    if (e.type1 != 'O' || !inMap(e.name)) continue;
    if (e.type2 == 'I' || e.type2 == 'R') {
      driveAnalogOutput(e.name);
    } else if (e.type2 == 'B') {
      L::pwr(mask(e.type3), 2, 7);
      // An initial value of 0 switches the output off (1), any other value on (2), the same codes
      // that coilOut receives.
      L::out(e.value == 0 ? 1 : 2, mask(e.type3));
    }
  }
  // The jump at the end of writeRungs returns to this label, so all code above runs once and all
  // code below on every pass.
  if (set.multiStep) line("%s:\n\n", "_Forever");
  // The first rung's label is placed here, ahead of the input copies, so that a jump to it also
  // refreshes the simulated inputs. writeRungs skips the label of rung 0 for this reason; writing
  // it there too would define it twice.
  if (!s.rungLabels.empty() && !s.rungLabels[0].empty()) line("%s:\n", s.rungLabels[0].c_str());
  if (set.plcSimulation)
    for (const Entry& e : s.entries)
      if (e.type1 == 'I' && inMap(e.name)) L::setv(A(e.name), 9, e.type3);
  // I10: the brick's ports.
  long inputs = 0, outputs = 0;
  for (const Entry& e : s.entries) {
    // Only entries that have both a variable and a port count against the brick's limits.
    if (!inMap(e.name) || e.type3 == kNoPort) continue;
    if (e.type1 == 'I') {
      ++inputs;
      if (e.type3 < 0 || e.type3 >= set.brick.inputCount) reportOptimisedError(-23, e.name);
    }
    if (e.type1 == 'O') {
      ++outputs;
      if (e.type3 < 0 || e.type3 >= set.brick.outputCount) reportOptimisedError(-24, e.name);
    }
  }
  // Without simulation a used input can be missing from the map and so escape the loop above; its
  // port is checked here.
  if (!set.plcSimulation)
    for (const std::string& u : s.usedInputs) {
      if (u == "*") continue;
      const Entry* e = entryOf(u);
      if (e && (e->type3 < 0 || e->type3 >= set.brick.inputCount)) reportOptimisedError(-23, u);
    }
  if (inputs > set.brick.inputCount) reportOptimisedError(-12, set.brick.name);
  if (outputs > set.brick.outputCount) reportOptimisedError(-13, set.brick.name);
  long upto = std::min<long>((long)s.dictionary.size(), limit());
  // Finds two mapped entries of one kind on one port. Starting j at i + 1 visits each pair once;
  // two outputs on port 2 are reported as -15 with "2". 'X' entries and entries without a port
  // cannot clash.
  for (long i = 0; i < upto; ++i)
    for (long j = i + 1; j < upto; ++j) {
      const Entry& a = s.dictionary[i];
      const Entry& b = s.dictionary[j];
      if (a.type1 == 'X' || a.type1 != b.type1 || a.type3 != b.type3 || a.type3 == kNoPort || !inMap(a.name) ||
          !inMap(b.name))
        continue;
      reportOptimisedError(a.type1 == 'O' ? -15 : -16, std::to_string(a.type3));
    }
}

// For each rung the logic comes first, then level coils, edge coils and jumps, so the coils are
// written before a jump leaves the rung. The trees are freed on the way, which is why the list is
// not const.
void writeRungs(RungList& rungs) {
  State& s = state();
  const Varnet::ConversionSettings& set = s.settings;
  Varnet::RungRecord keep("", kRungOutputs);
  std::string rungResult;
  for (size_t n = 0; n < rungs.size(); ++n) {
    Varnet::RungRecord& rung = rungs[n];
    line("\t;BEGIN RUNG \"%d\"\n", (int)n);
    if (n > 0 && !rung.label.empty()) line("%s:\n", rung.label.c_str());
    s.stack.assign(1, "TRUE");
    generateTreeCode(rung.tree);
    line("\t;END RUNG \"%d\"\n", (int)n);
    // The stack starts with "TRUE" alone, and the tree's result is read from index 1. If the logic
    // leaves nothing there, the rung counts as constantly true and slot below is expected to be
    // negative.
    rungResult = s.stack.size() >= 2 ? s.stack[1] : "TRUE";
    int slot = A(rungResult);
    bool level = false, rising = false, falling = false;
    for (int i = 0; i < kRungOutputs; ++i) {
      // Coils are read as an unbroken run from index 0. A jump is stored with type -1, so it ends
      // this loop and the coil loops below.
      if (rung.outputTypes[i] == -1 || rung.outputKinds[i] != Varnet::Coil) break;
      if (rung.outputNames[i] == Varnet::kEmptyVariable) continue;
      int type = rung.outputTypes[i];
      if (type == 2) rising = true;
      else if (type == 3) falling = true;
      else level = true;
    }
    // Level coils are written as two branches: this one for result 1, the next for any other
    // result. Without a slot the first branch runs unconditionally and the second is not needed.
    if (level) {
      long first = 0;
      if (slot >= 0) {
        first = newLabel();
        line("\tchkl %d,%d,%d,%d,1,%s%ld\n", 0, slot, 2, 2, "_J", first);
      }
      long value = 0, direction = 0;
      for (int i = 0; i < kRungOutputs && rung.outputTypes[i] != -1; ++i) {
        int type = rung.outputTypes[i];
        // With result 1, types 0 and 4 write 1 and types 1 and 5 write 0.
        if (type == 0 || type == 4) value = 1, direction = 2;
        if (type == 1 || type == 5) value = 0, direction = 1;
        if (type == 2 || type == 3 || rung.outputNames[i] == Varnet::kEmptyVariable) continue;
        L::setv(A(rung.outputNames[i]), 2, value);
        coilOut(rung.outputNames[i], direction);
      }
      if (slot >= 0) {
        long second = newLabel();
        L::jmpl(second);
        L::label(first);
        for (int i = 0; i < kRungOutputs && rung.outputTypes[i] != -1; ++i) {
          int type = rung.outputTypes[i];
          // Types 4 and 5 are left out here, so a set or reset coil keeps its value when the
          // result is not 1. Types 0 and 1 get the opposite of the first branch: a negated coil
          // becomes 1.
          if ((type != 0 && type != 1) || rung.outputNames[i] == Varnet::kEmptyVariable) continue;
          L::setv(A(rung.outputNames[i]), 2, type == 0 ? 0 : 1);
          coilOut(rung.outputNames[i], type == 0 ? 1 : 2);
        }
        L::label(second);
      }
    }
    if (rising || falling) {
      int e = edgeMemoryOf("#" + std::to_string(n));
      long j = newLabel();
      // Compares the result with the one remembered from the previous pass. If they differ,
      // control goes to label j; if not, it falls through and drops the edge coils, so such a coil
      // is 1 for a single pass.
      if (slot >= 0)
        line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 0, slot, 2, 0, e, "_J", j);
      else
        line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 2, 1, 2, 0, e, "_J", j);
      auto clearEdgeCoils = [&] {
        for (int i = 0; i < kRungOutputs && rung.outputTypes[i] != -1; ++i) {
          if (!isEdgeCoil(rung.outputTypes[i]) || rung.outputNames[i] == Varnet::kEmptyVariable) continue;
          L::setv(A(rung.outputNames[i]), 2, 0);
          coilOut(rung.outputNames[i], 1);
        }
      };
      clearEdgeCoils();
      // This jumps to a label not yet created: the loop below takes one new label per edge
      // present. With j = 12 and both edges the labels are 13 and 14, and 14 is the target. No
      // other newLabel call may come between j and that loop.
      L::jmpl(j + (rising ? 1 : 0) + (falling ? 1 : 0));
      L::label(j);
      // The rung changed: a coil of the other edge was 1 since the last change and
      // must drop now, so every on-edge coil starts from 0 before its own edge is tested.
      clearEdgeCoils();
      for (int edge : {2, 3}) {
        if ((edge == 2 && !rising) || (edge == 3 && !falling)) continue;
        long k = newLabel();
        // Since the result is known to have changed, being 1 now means a rising edge and being 0 a
        // falling one. Either way the matching coils are set to 1.
        long v = edge == 2 ? 1 : 0;
        if (slot >= 0)
          line("\tchkl %d,%d,%d,%d,%ld,%s%ld\n", 0, slot, 2, 2, v, "_J", k);
        else
          line("\tchkl %d,%d,%d,%d,%ld,%s%ld\n", 2, 1, 2, 2, v, "_J", k);
        for (int i = 0; i < kRungOutputs && rung.outputTypes[i] != -1; ++i) {
          if (rung.outputTypes[i] != edge || rung.outputNames[i] == Varnet::kEmptyVariable) continue;
          L::setv(A(rung.outputNames[i]), 2, 1);
          coilOut(rung.outputNames[i], 2);
        }
        L::label(k);
      }
      // The memory is updated after the edge tests; earlier, the result would always equal it. A
      // constantly true rung stores 1, so later passes find no change.
      if (slot >= 0)
        L::setv(e, 0, slot);
      else
        L::setv(e, 2, 1);
    }
    writeJumps(rung, slot);
    bool last = n + 1 == rungs.size();
    // Under PLC simulation the last rung's result is tested once more after the edge copies, so it
    // has to stay in the map until then and is removed there.
    if (!(last && set.plcSimulation)) removeVariable(rungResult);
    Varnet::freeRungTree(rung.tree);
    keep.label = rung.label;
    keep.outputKinds = rung.outputKinds;
    keep.outputTypes = rung.outputTypes;
    keep.outputNames = rung.outputNames;
  }
  // R8: edge copies.
  for (long i = 0; i < limit(); ++i) {
    const std::string& name = s.variables[i];
    if (name.size() < 3 || name[0] != '$' || name[1] != '$') continue;
    long d = Varnet::decimalValue(name.substr(2));
    if (d < 0 || d >= (long)s.dictionary.size()) continue;
    const Entry& e = s.dictionary[d];
    // A simulated input is copied from its variable, the value the rungs worked with, and not from
    // the port, which may have changed during the pass.
    long source = e.type1 == 'I' && !set.plcSimulation ? 9 : 0;
    L::setv(i, source, inMap(e.name) ? A(e.name) : e.type3);
  }
  if (set.plcSimulation && !rungs.empty()) {
    writeJumps(keep, A(rungResult));
    removeVariable(rungResult);
  }
  // R10: the display.
  if (!s.displayVariable.empty()) {
    const std::string& d = s.displayVariable;
    char kind = kindOf(d);
    long source, value;
    // Chooses where disp reads: source 2 is a constant's value, 0 a variable's slot, 9 an input
    // port. Inputs use the port only when they are not simulated.
    if (kind == 'C') {
      source = 2;
      value = s.constantValues[findConstant(d)];
    } else if (set.plcSimulation || kind != 'I') {
      source = 0;
      value = A(d);
    } else {
      source = 9;
      value = entryOf(d)->type3;
    }
    if (value == -1) reportOptimisedError(-26, d);
    line("\tdisp 0,%ld,%ld\n", source, value);
  }
  // R11: the maps, into the trace.
  trace("\nMappa delle variabili:\n\n");
  for (long i = 0; i < s.usedCount && i < kVariableSlots && s.variables[i] != "*"; ++i)
    tracef("%ld %s\n", i, s.variables[i].c_str());
  trace("Mappa delle costanti: \n");
  for (int i = 0; i < kConstantSlots; ++i)
    if (s.constantNames[i] != "*") tracef("costante: %s, mappata %d \n", s.constantNames[i].c_str(), i);
  trace("Mappa delle variabili system: \n");
  for (int i = 0; i < kPermanentSlots; ++i)
    if (s.permanent[i] != "*") tracef("system: %s, mappata %d \n", s.permanent[i].c_str(), i);
  trace("recycleConstructionMap:\n");
  for (int i = 0; i < kRecycleSlots; ++i)
    if (s.recycleConstruction[i] != "*")
      tracef("recycleConstructionVariabile %s mappata %d;\n", s.recycleConstruction[i].c_str(), i);
  trace("recycleUtiliseMap:\n");
  for (int i = 0; i < kRecycleSlots; ++i)
    if (s.recycleUtilise[i] != "*") tracef("recycleUtiliseVariabile %s mappata %d;\n", s.recycleUtilise[i].c_str(), i);
  tracef("\nVariabili complessivamente usate: %ld\n", s.usedCount);
  // Without the multi-step setting the program runs through the rungs once and ends.
  if (set.multiStep) line("\tjmpl %s\n", "_Forever");
  line("endt\n");
  writeTrailer();
}

}  // namespace Varnox
