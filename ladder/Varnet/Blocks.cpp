// The function blocks of a rung and the analog (motor) output sequence.
#include "ladder/Varnet.hpp"

#include <climits>

namespace Varnet {

using namespace Lasm;

namespace {

// Emits the LASM of one function block of a rung, picked by the block's subtype, which indexes
// both blockNames and this enum, so the two must keep the same order. The accumulator variable
// brings in the rung's logic as 0 or 1, and many blocks leave their own result there. Code for a
// block is mostly guarded by a check on it: chkl falls through when its relation holds and jumps
// to its label otherwise, with relations 0 greater, 1 less, 2 equal and 3 unequal. A numeric
// result goes to an output variable, which may then drive a motor port through driveAnalogOutput.
enum Block {
  And, Or, Not, Xor, Set, Add, Sub, Mul, Div, Mod, E, NE, LT, LTE, GT, GTE, Max, Min, Abs, Rand,
  CU, CD, CUD, Ton, Toff
};

// Both ends are included: 127 stays inline in a check, while 128 is loaded into a variable first.
bool smallConstant(long k) { return k >= -128 && k <= 127; }

bool isConstant(const std::string& name) { return dictionaryField(name, 0) == 'C'; }

// Type4 is M for every numeric output the dictionary reads, and a name absent from the dictionary
// gives false.
bool isAnalogOutput(const std::string& name) {
  int index = dictionaryIndex(name);
  if (index < 0) return false;
  const DictionaryEntry& e = state().dictionary[index];
  return e.type1 == 'O' && (e.type2 == 'I' || e.type2 == 'R') && e.type4 == 'M';
}

// The variables a block makes for the length of its expansion.
struct Temporaries {
  // Released by the destructor, so their numbers can be used again once the block's code has been
  // written.
  std::vector<int> numbers;
  // A constant pin outside -128..127 goes to a temporary variable.
  void hold(Operand& pin, int which) {
    if (pin.source != 2 || smallConstant(pin.value)) return;
    int t = allocateVariable("\"" + std::to_string(which));
    numbers.push_back(t);
    setv(t, 2, pin.value);
    // The caller's operand is redirected to the variable, so later checks read it without knowing
    // of the change.
    pin = {0, t};
  }
  // An input that is the block's output O is read from a copy: the block
  // writes O before it has read its inputs for the last time.
  void copyOfOutput(Operand& pin, long o) {
    if (pin.source != 0 || pin.value != o) return;
    int t = allocateVariable("\"o");
    numbers.push_back(t);
    setv(t, 0, o);
    pin = {0, t};
  }
  ~Temporaries() {
    for (int t : numbers) releaseVariable(t);
  }
};

// A constant preset outside -128..127 goes to a scratch variable.
void scratchPreset(Operand& pin) {
  if (pin.source != 2 || smallConstant(pin.value)) return;
  int k = scratchVariable();
  setv(k, 2, pin.value);
  pin = {0, k};
}

// Sets the accumulator to ifTrue or ifFalse by the relation. LTE and GTE have no relation of their
// own: LTE asks for greater and swaps the results, so 3 and 3 fail the check and give 1.
void comparison(long c, Operand p1, Operand p2, long relation, long ifTrue, long ifFalse) {
  long l = state().labelCounter;
  // The label is used before it is taken: f becomes l and g becomes l + 1, so the guard lands on
  // the end and an accumulator of 0 stays 0. No other label may be taken in between.
  chkl(0, c, 2, 2, 1, l + 1);
  Temporaries temps;
  temps.hold(p1, 1);
  temps.hold(p2, 2);
  long f = take();
  chkl(p1.source, p1.value, relation, p2.source, p2.value, f);
  setv(c, 2, ifTrue);
  long g = take();
  jmpl(g);
  label(f);
  setv(c, 2, ifFalse);
  label(g);
}

}  // namespace

void generateFunctionBlock(const RungNode& block) {
  State& s = state();
  int type = block.subtype;
  // An unknown subtype emits nothing, and the test also keeps the lookup in blockNames within
  // bounds.
  if (type < 0 || type >= (int)blockNames().size()) return;
  const std::string& blockName = blockNames()[type];
  s.lasm.print("\t;BEGIN \"%s\" FUNCTION BLOCK\n", blockName.c_str());
  const auto& names = block.names;
  auto pin = [&](int slot) { return operandOf(names[slot]); };
  auto output = [&](int slot) {
    if (isPortInput(names[slot]))
      reportError(-29, "The function block \"" + blockName + "\" in rung " + std::to_string(s.rungCounter) +
                           " writes the input \"" + names[slot] + "\": a function block cannot drive an input.\n");
    if (isDictionaryConstant(names[slot]))
      reportError(-29, "The function block \"" + blockName + "\" in rung " + std::to_string(s.rungCounter) +
                           " writes the constant \"" + names[slot] + "\": a function block cannot drive a constant.\n");
    return (long)variableIndex(names[slot]);
  };
  long c = variableIndex(accumulatorName());
  // The pin slot of a numeric output, or -1 for blocks that leave their result in the accumulator
  // alone.
  int analogSlot = -1;
  switch (type) {
    case And: {
      Operand p = pin(1);
      andv(c, p.source, p.value);
      break;
    }
    case Or: {
      Operand p = pin(1);
      orv(c, p.source, p.value);
      break;
    }
    case Xor: {
      // k becomes the inverse of the accumulator and must be computed before the accumulator
      // changes. The result is (c and not p) or (k and p): with c 0 and p 1, k is 1, the first
      // part 0 and the result 1.
      long k = scratchVariable();
      long f = take();
      chkl(0, c, 2, 2, 0, f);
      setv(k, 2, 1);
      long g = take();
      jmpl(g);
      label(f);
      setv(k, 2, 0);
      label(g);
      Operand p = pin(1);
      if (isConstant(names[1])) {
        // The inverse of a constant is known now, so no check is emitted for it.
        andv(c, 2, p.value != 1 ? 1 : 0);
      } else {
        long h = take();
        chkl(p.source, p.value, 2, 2, 0, h);
        andv(c, 2, 1);
        long i = take();
        jmpl(i);
        label(h);
        andv(c, 2, 0);
        label(i);
      }
      andv(k, p.source, p.value);
      orv(c, 0, k);
      break;
    }
    case Not:
    case Set:
    case Abs:
    case Rand: {
      long o = output(3);
      Operand p = pin(1);
      if (type == Rand && !isConstant(names[1])) reportError(-28, blockName);
      long f = take();
      chkl(0, c, 2, 2, 1, f);
      if (type == Not) {
        setv(o, p.source, p.value);
        mulv(o, 2, -1);
      } else if (type == Set) {
        setv(o, p.source, p.value);
      } else if (type == Abs) {
        absv(o, p.source, p.value);
      } else {
        // The operand is the constant less one, so 6 is emitted as 5. LONG_MIN is kept as it is,
        // because subtracting from it would overflow.
        setv(o, 4, p.value == LONG_MIN ? p.value : p.value - 1);
      }
      label(f);
      analogSlot = 3;
      break;
    }
    case Add:
    case Sub:
    case Mul:
    case Div: {
      long o = output(4);
      Operand p1 = pin(1), p2 = pin(2);
      long f = take();
      chkl(0, c, 2, 2, 1, f);
      // The operations work in place on O, so copying the first pin into O would destroy a second
      // pin that is O itself. These two flags choose an order that avoids it.
      bool firstIsO = p1.source == 0 && p1.value == o, secondIsO = p2.source == 0 && p2.value == o;
      auto op = type == Add ? sumv : type == Sub ? subv : type == Mul ? mulv : divv;
      if (firstIsO) {
        op(o, p2.source, p2.value);
      } else if (secondIsO) {
        if (type == Div) {
          // Division cannot be repaired by a sign change, so the quotient is built in a scratch
          // variable while O still holds the divisor.
          long k = scratchVariable();
          setv(k, p1.source, p1.value);
          divv(k, p2.source, p2.value);
          setv(o, 0, k);
        } else {
          op(o, p1.source, p1.value);
          // O minus the first pin has the wrong sign: with 10 and O at 3 it gives -7, and the
          // multiplication makes it 7.
          if (type == Sub) mulv(o, 2, -1);
        }
      } else {
        setv(o, p1.source, p1.value);
        op(o, p2.source, p2.value);
      }
      label(f);
      analogSlot = 4;
      break;
    }
    case Mod: {
      long o = output(4);
      Operand p1 = pin(1), p2 = pin(2);
      // Labels l to l + 2 are taken one by one below, while l + 3, the common exit, is reserved by
      // setting the counter by hand at the end.
      long l = s.labelCounter;
      chkl(0, c, 2, 2, 1, l + 3);
      Temporaries temps;
      temps.hold(p1, 1);
      temps.hold(p2, 2);
      // The sign of the first pin and the value of the second are read after O has been written,
      // so neither may share O's variable.
      temps.copyOfOutput(p1, o);
      temps.copyOfOutput(p2, o);
      long m = take();
      // A divisor that is zero or negative skips the arithmetic and gives -1.
      chkl(p2.source, p2.value, 0, 2, 0, m);
      long a = take();
      jmpl(a);
      label(m);
      setv(o, 2, -1);
      jmpl(l + 3);
      label(a);
      // The remainder is worked out on the magnitude and takes the sign of the first pin. For -7
      // and 3, O becomes 7, k becomes 2 and then 6, O drops to 1 and ends as -1.
      setv(o, p1.source, p1.value);
      long g = take();
      chkl(p1.source, p1.value, 1, 2, 0, g);
      mulv(o, 2, -1);
      label(g);
      long k = scratchVariable();
      setv(k, 0, o);
      divv(k, p2.source, p2.value);
      mulv(k, p2.source, p2.value);
      subv(o, 0, k);
      chkl(p1.source, p1.value, 1, 2, 0, l + 3);
      mulv(o, 2, -1);
      label(l + 3);
      s.labelCounter = l + 4;
      analogSlot = 4;
      break;
    }
    case E: comparison(c, pin(1), pin(2), 2, 1, 0); break;
    case NE: comparison(c, pin(1), pin(2), 3, 1, 0); break;
    case LT: comparison(c, pin(1), pin(2), 1, 1, 0); break;
    case LTE: comparison(c, pin(1), pin(2), 0, 0, 1); break;
    case GT: comparison(c, pin(1), pin(2), 0, 1, 0); break;
    case GTE: comparison(c, pin(1), pin(2), 1, 0, 1); break;
    case Max:
    case Min: {
      long o = output(4);
      Operand p1 = pin(1), p2 = pin(2);
      // As in comparison, the guard's l + 1 is the label g taken below. O is written once, after
      // both pins have been compared, so a pin that is O needs no copy.
      long l = s.labelCounter;
      chkl(0, c, 2, 2, 1, l + 1);
      Temporaries temps;
      temps.hold(p1, 1);
      temps.hold(p2, 2);
      long f = take();
      chkl(p1.source, p1.value, type == Max ? 0 : 1, p2.source, p2.value, f);
      setv(o, p1.source, p1.value);
      long g = take();
      jmpl(g);
      label(f);
      setv(o, p2.source, p2.value);
      label(g);
      analogSlot = 4;
      break;
    }
    case CU:
    case CD: {
      long o = output(4);
      Operand p1 = pin(1), preset = pin(2);
      // Loaded ahead of the checks because the preset is also needed on passes where the
      // accumulator is 0.
      scratchPreset(preset);
      long f = take();
      // The first pin resets CU to 0 and loads CD with its preset. This comes before counting, so
      // a CU with both signals on ends the pass at 1.
      chkl(p1.source, p1.value, 2, 2, 1, f);
      if (type == CU)
        setv(o, 2, 0);
      else
        setv(o, preset.source, preset.value);
      label(f);
      long g = take();
      chkl(0, c, 2, 2, 1, g);
      if (type == CU) {
        // Counting stops at the preset for CU and at 0 for CD. No edge is detected here: each pass
        // with the accumulator at 1 counts once.
        chkl(0, o, 1, preset.source, preset.value, g);
        sumv(o, 2, 1);
      } else {
        chkl(0, o, 0, 2, 0, g);
        subv(o, 2, 1);
      }
      label(g);
      // The accumulator now turns from count signal into result: 1 once CU has reached its preset
      // or CD is down to 0.
      long h = take();
      if (type == CU)
        chkl(0, o, 1, preset.source, preset.value, h);
      else
        chkl(0, o, 0, 2, 0, h);
      setv(c, 2, 0);
      long i = take();
      jmpl(i);
      label(h);
      setv(c, 2, 1);
      label(i);
      analogSlot = 4;
      break;
    }
    case CUD: {
      long o = output(7);
      Operand down = pin(1), reset = pin(2), load = pin(3), preset = pin(4);
      scratchPreset(preset);
      long f = take();
      chkl(reset.source, reset.value, 2, 2, 1, f);
      setv(o, 2, 0);
      label(f);
      long g = take();
      chkl(0, c, 2, 2, 1, g);
      chkl(0, o, 1, preset.source, preset.value, g);
      sumv(o, 2, 1);
      label(g);
      long h = take();
      // The up result is taken after counting up but before the load and the down count. With
      // preset 5, O at 5 and down on, the accumulator gets 1 although O ends at 4.
      chkl(0, o, 1, preset.source, preset.value, h);
      setv(c, 2, 0);
      long i = take();
      jmpl(i);
      label(h);
      setv(c, 2, 1);
      label(i);
      long j = take();
      chkl(load.source, load.value, 2, 2, 1, j);
      setv(o, preset.source, preset.value);
      label(j);
      long k = take();
      chkl(down.source, down.value, 2, 2, 1, k);
      chkl(0, o, 0, 2, 0, k);
      subv(o, 2, 1);
      label(k);
      // The down result is optional, and an empty pin name leaves it out. It is 1 when the final
      // count is not above 0.
      if (!names[6].empty()) {
        long d = output(6);
        long m = take();
        chkl(0, o, 0, 2, 0, m);
        setv(d, 2, 0);
        long n = take();
        jmpl(n);
        label(m);
        setv(d, 2, 1);
        label(n);
      }
      analogSlot = 7;
      break;
    }
    case Ton:
    case Toff: {
      if (!s.settings.multiStep) reportError(-25);
      // Each timer block takes the next brick timer, so the number of such blocks is bounded by
      // timerCount.
      long t = s.timersInUse;
      if (t >= s.settings.brick.timerCount) reportError(-26);
      Operand preset = pin(1);
      bool constant = isConstant(names[1]);
      long elapsed = names[3].empty() ? -1 : output(3);
      // Ton times while the accumulator is 1 and holds it at 0 until the timer passes the preset.
      // Toff times while it is 0 and holds it at 1 until then.
      long e = type == Ton ? 1 : 0, a = type == Ton ? 1 : 0, b = type == Ton ? 0 : 1;
      long l = take();
      chkl(0, c, 2, 2, e, l + 1);
      if (elapsed >= 0) setv(elapsed, 1, t);
      if (constant && !smallConstant(preset.value)) {
        long k = scratchVariable();
        setv(k, 2, preset.value);
        chkl(1, t, 0, 0, k, l);
      } else {
        chkl(1, t, 0, preset.source, preset.value, l);
      }
      setv(c, 2, a);
      // Uses up l + 1, already named by the first check, so that the last take returns l + 2, the
      // exit both jumps expect.
      take();
      jmpl(l + 2);
      label(l);
      setv(c, 2, b);
      jmpl(l + 2);
      label(l + 1);
      // In the state that is not timed the timer is kept at zero and the accumulator passes
      // through unchanged.
      s.lasm.print("\ttmrz %ld\n", t);
      long h = take();
      label(h);
      ++s.timersInUse;
      if (elapsed >= 0) analogSlot = 3;
      break;
    }
  }
  if (!s.settings.plcSimulation && analogSlot >= 0 && !names[analogSlot].empty() &&
      isAnalogOutput(names[analogSlot]))
    driveAnalogOutput(names[analogSlot]);
  s.lasm.print("\t;END \"%s\" FUNCTION BLOCK\n", blockName.c_str());
}

// Turns the sign of the variable into a direction and its magnitude into a power, while zero goes
// to the branch with out 1. Ranges other than 7 are scaled: for range 100 the divisor is 14, so 50
// gives 3, plus one is power 4.
void driveAnalogOutput(const std::string& name) {
  State& s = state();
  long x = variableIndex(name);
  const DictionaryEntry& e = s.dictionary[dictionaryIndex(name)];
  int port = e.type3;
  // The mask has one bit per port, so port 2 gives 4. A port outside 0..61 gives an empty mask
  // instead of an invalid shift.
  long m = port >= 0 && port < 62 ? 1L << port : 0;
  long range = e.motorRange;
  long l = s.labelCounter;
  s.lasm.print("\t;OUTPUT \"%c\"\n", 'A' + port);
  chkl(0, x, 3, 2, 0, l + 1);
  long k = -1;
  if (range != 7) {
    k = scratchVariable();
    setv(k, 0, x);
    divv(k, 2, range / 7);
  }
  chkl(0, x, 0, 2, 0, l);
  dir(2, m);
  if (range != 7) {
    sumv(k, 2, 1);
    pwr(m, 0, k);
  } else {
    pwr(m, 0, x);
  }
  out(2, m);
  // Reserves l and l + 1, both already named in checks, so the take below returns l + 2.
  s.labelCounter += 2;
  jmpl(l + 2);
  label(l);
  dir(0, m);
  if (range != 7) {
    // k is negative here, so it is inverted before the one is added: -3 becomes 3 and then power
    // 4.
    mulv(k, 2, -1);
    sumv(k, 2, 1);
    pwr(m, 0, k);
    mulv(k, 2, -1);
  } else {
    // Without scaling the program's own variable is inverted for the power setting, and the second
    // multiplication gives it back its value.
    mulv(x, 2, -1);
    pwr(m, 0, x);
    mulv(x, 2, -1);
  }
  out(2, m);
  long n = take();
  jmpl(n);
  label(l + 1);
  out(1, m);
  label(l + 2);
}

}  // namespace Varnet
