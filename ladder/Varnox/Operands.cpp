// Variables for operands that have none yet (sensors, constants, negated
// and edge contacts), the edge memories and the motor sequence.
#include "ladder/Varnox.hpp"

namespace Varnox {

namespace L = Varnet::Lasm;

namespace {

// Emits the code that gives a variable to an operand that has none. loadOperand picks the way by
// the first character, and the value ends up under the operand's full text, prefix included, so
// the next look-up of the same text finds it. Jump labels are numbered from counters in the state,
// which must only grow, or two jumps would share a label. driveAnalogOutput works on an existing
// variable and emits one branch for each direction and one for the stop.
void negate(int w) {
  State& s = state();
  long a = ++s.negationLabels;
  line("\tchkl %d,%d,%d,%d,1,%s%ld\n", 0, w, 2, 2, "_JN", a);
  line("\tandv %d,%d,0\n", w, 2);
  long b = ++s.negationLabels;
  // Without this jump the branch that has just cleared w would run on into the orv and end at 1 as
  // well.
  line("\tjmpl %s%ld\n", "_JN", b);
  line("%s%ld:\n", "_JN", a);
  line("\torv %d,%d,1\n", w, 2);
  line("%s%ld:\n", "_JN", b);
}

bool usedInput(const std::string& n, int* index = nullptr) {
  const auto& inputs = state().usedInputs;
  for (int i = 0; i < kUsedInputs; ++i)
    if (inputs[i] == n) {
      if (index) *index = i;
      return true;
    }
  return false;
}

void loadNamedOperand(const std::string& n, bool negated) {
  State& s = state();
  int k = findConstant(n);
  // NULL passes this test without being an input; with no constant of that name k stays 0, and it
  // takes the value of entry 0.
  if (findVariable(n, 1) == -1 && k == 0 && n != "NULL") {
    int index = -1;
    if (!usedInput(n, &index)) {
      tracef("Errore, variabile %s non riconosciuta!!\n", n.c_str());
      reportOptimisedError(-2, n);
    }
    trace("Riconosciuto sensore!\n");
    addVariable(n);
    int w = findVariable(n, 1);
    if (index < 3) {
      const Entry* e = entryOf(n);
      L::setv(w, 9, e ? e->type3 : 0);
    }
    if (negated) {
      negate(w);
      renameSlot(w, "!" + n);
    }
    return;
  }
  if (findVariable(n, 1) == -1) {
    trace("Riconosciuta constante!\n");
    addVariable(n);
    int w = findVariable(n, 1);
    L::setv(w, 2, s.constantValues[k]);
    if (negated) {
      negate(w);
      renameSlot(w, "!" + n);
    }
    return;
  }
  // The name has a variable already. negate works in place, so it gets a copy; otherwise the
  // variable itself would be inverted for its other readers.
  addVariable(n);
  int copy = findVariable(n, -1);
  L::setv(copy, 0, findVariable(n, 1));
  negate(copy);
  renameSlot(copy, "!" + n);
}

void loadEdgeOperand(const std::string& n, int edge) {
  State& s = state();
  std::string e = std::string(1, edge == 1 ? kRising : kFalling) + n;
  char kind = kindOf(n);
  if (kind == 'C') {
    // An edge on a name that is neither declared nor a constant reads
    // nothing: it is reported as an undeclared contact is.
    if (findConstant(n) == 0 && n != "NULL") {
      tracef("Errore, variabile %s non riconosciuta!!\n", n.c_str());
      reportOptimisedError(-2, n);
    }
    addVariable(e);
    L::setv(findVariable(e, 1), 2, s.constantValues[findConstant(e)]);
    return;
  }
  const Entry* entry = entryOf(n);
  // The memory is only read here; nothing in this method updates it.
  int m = edgeMemoryOf(n);
  int v = edge == 1 ? 1 : 0;
  long c = s.edgeLabels;
  if (kind == 'I' && !s.settings.plcSimulation) {
    // Both checks jump to the same label, which clears the result, so it is set only when neither
    // jumps. v is 1 for a rising edge and 0 for a falling one.
    line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 9, entry->type3, 3, 0, m, "_JE", c);
    line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 9, entry->type3, 2, 2, v, "_JE", c);
  } else {
    int a = findVariable(n, 1);
    line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 0, a, 3, 0, m, "_JE", c);
    line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 0, a, 2, 2, v, "_JE", c);
  }
  // This edge owns labels c and c + 1, so the next one starts at c + 2.
  s.edgeLabels = c + 1;
  addVariable(e);
  int w = findVariable(e, 1);
  line("\torv %d,%d,1\n", w, 2);
  s.edgeLabels = c + 2;
  line("\tjmpl %s%ld\n", "_JE", c + 1);
  line("%s%ld:\n", "_JE", c);
  line("\tandv %d,%d,0\n", w, 2);
  line("%s%ld:\n", "_JE", c + 1);
}

}  // namespace

void loadOperand(const std::string& x) {
  if (x.empty()) reportOptimisedError(-11);
  switch (x[0]) {
    case '!': loadNamedOperand(x.substr(1), true); return;
    case kRising: loadEdgeOperand(x.substr(1), 1); return;
    case kFalling: loadEdgeOperand(x.substr(1), 2); return;
    default: loadNamedOperand(x, false);
  }
}

int edgeMemoryOf(const std::string& x) {
  // A name at dictionary index 12 has its memory under "$$12"; a name such as "#a" has it under
  // "$#a". The result is -1 if that memory has no slot.
  std::string name = !x.empty() && x[0] == '#' ? "$" + x : "$$" + std::to_string(dictionaryIndex(x));
  return findVariable(name, 1);
}

void driveAnalogOutput(const std::string& x) {
  State& s = state();
  int X = findVariable(x, 1);
  const Entry* e = entryOf(x);
  int p = e ? e->type3 : 0;
  // The port becomes a bit mask: port 3 gives 8. A port outside 0 to 29 gives 1.
  long M = 1L << (p >= 0 && p < 30 ? p : 0);
  long R = p >= 0 && p < kDictionaryEntries ? s.motorRanges[p] : 7;
  if (R <= 0) R = 7;
  long c = s.motorLabels;
  line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 0, X, 3, 2, 0, "_JM", c + 2);
  int K = -1;
  if (R != 7) {
    // The division is done in a temporary, as X must keep its value; a range of 70 divides by 10.
    addVariable("$");
    K = findVariable("$", 1);
    L::setv(K, 0, X);
    L::divv(K, 2, R / 7);
  }
  line("\tchkl %d,%d,%d,%d,%d,%s%ld\n", 0, X, 0, 2, 0, "_JM", c + 1);
  L::dir(2, M);
  if (R == 7) {
    L::pwr(M, 0, X);
  } else {
    L::sumv(K, 2, 1);
    L::pwr(M, 0, K);
  }
  L::out(2, M);
  s.motorLabels = c + 2;
  line("\tjmpl %s%ld\n", "_JM", c + 3);
  line("%s%ld:\n", "_JM", c + 1);
  L::dir(0, M);
  if (R == 7) {
    L::mulv(X, 2, -1);
    L::pwr(M, 0, X);
    // The sign is turned back, because X is the ladder's own variable and is read again later.
    L::mulv(X, 2, -1);
  } else {
    L::mulv(K, 2, -1);
    L::sumv(K, 2, 1);
    L::pwr(M, 0, K);
    L::mulv(K, 2, -1);
  }
  L::out(2, M);
  // Labels c + 1 to c + 3 are now used: from 0 they are 1, 2 and 3, and the next call starts at 4.
  s.motorLabels = c + 3;
  line("\tjmpl %s%ld\n", "_JM", c + 3);
  line("%s%ld:\n", "_JM", c + 2);
  L::out(1, M);
  line("%s%ld:\n", "_JM", c + 3);
  // Does nothing when the range is 7, as no "$" was added then.
  removeVariable("$");
}

}  // namespace Varnox
