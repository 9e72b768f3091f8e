// The bodies of the 25 function blocks: T is the variable that carries the
// block's enable in and its result out.
#include "ladder/Varnox.hpp"

namespace Varnox {

namespace L = Varnet::Lasm;

namespace {

// An operand as the LASM instructions take it: with source 2 the value is an immediate constant,
// with source 0 it is the number of a variable. Code that moves a constant into a variable has to
// change both fields together, or the number would be read as the wrong sort of value.
struct Operand {
  char kind;
  long source;
  long value;
};

// Counting up before returning makes labelCounter the last number handed out, so after a reset to
// 0 the first label is 1.
long newLabel() { return ++state().labelCounter; }
int A(const std::string& x) { return findVariable(x, 1); }

// Loads x into a variable unless it already has one. Constants are left out because small ones go
// into the instruction itself and byteRule loads the large ones. Call it before operandValue,
// which stores the number A returns and would store -1 for a name without a variable.
void makeVariable(const std::string& x) {
  if (A(x) == -1 && kindOf(x) != 'C') loadOperand(x);
}

Operand operandValue(const std::string& x) {
  char k = kindOf(x);
  if (k == 'C') return {k, 2, state().constantValues[findConstant(x)]};
  return {k, 0, A(x)};
}

// A constant that does not fit a byte is read from a variable of its own.
void byteRule(const std::string& x, Operand& o) {
  // Both bounds, -128 and 127, already go through a variable here, while bigPreset still writes
  // them directly. For the constant 300 the operand changes from source 2, value 300 to source 0
  // and the number of the variable loaded for it.
  if (o.kind == 'C' && (o.value <= -128 || o.value >= 127)) {
    o.kind = 'X';
    if (A(x) == -1) loadOperand(x);
    o.value = A(x);
    o.source = 0;
  }
}

// Passes a newly written output on to its motor, and does nothing for names that are not numeric
// motor outputs. Callers emit it ahead of the block's end label, so a block that is not enabled
// skips it too.
void motorTail(const std::string& x) {
  if (state().settings.plcSimulation) return;
  const Entry* e = entryOf(x);
  if (e && e->type1 == 'O' && (e->type2 == 'R' || e->type2 == 'I') && e->type4 == 'M') driveAnalogOutput(x);
}

// Jumps to label n unless t is 1, so a block that is not enabled leaves its output as it was. The
// caller must define label n after the block's last instruction.
void enableTest(int t, long n, bool tab = true) {
  if (tab)
    L::chkl(0, t, 2, 2, 1, n);
  else
    line("chkl %d,%d,%d,%d,1,%s%ld\n", 0, t, 2, 2, "_J", n);
}

// A counter's preset that does not fit a byte goes through "$C".
void bigPreset(Operand& o, bool& temp) {
  // "$C" is a single shared scratch name, so temp tells the caller to remove it, and to do so only
  // after the last instruction that reads the preset has been written.
  if (o.kind == 'C' && (o.value < -128 || o.value > 127)) {
    addVariable("$C");
    L::setv(A("$C"), 2, o.value);
    o.source = 0;
    o.value = A("$C");
    temp = true;
  }
}

void arithmetic(int type, const std::array<std::string, Varnet::kNameSlots>& p, int t) {
  long n = newLabel();
  enableTest(t, n);
  makeVariable(p[0]);
  makeVariable(p[1]);
  makeVariable(p[2]);
  Operand o0 = operandValue(p[0]), o1 = operandValue(p[1]), o2 = operandValue(p[2]);
  long v2 = kindOf(p[2]) == 'C' ? o2.value : A(p[2]);
  byteRule(p[0], o0);
  byteRule(p[1], o1);
  auto op = [&](long d, long s, long v) {
    switch (type) {
      case 5: L::sumv(d, s, v); break;
      case 6: L::subv(d, s, v); break;
      case 7: L::mulv(d, s, v); break;
      default: L::divv(d, s, v); break;
    }
  };
  // The output already holds the first operand, so one instruction on it is enough. Copying first,
  // as the last branch does, would gain nothing here.
  if (p[0] == p[2]) {
    op(o0.value, o1.source, o1.value);
  } else if (p[1] == p[2]) {
    // The output is also the second operand, so copying the first operand into it would destroy a
    // value still needed. Sum and product can simply swap their operands.
    if (type == 5) L::sumv(o1.value, o0.source, o0.value);
    if (type == 7) L::mulv(o1.value, o0.source, o0.value);
    // a - b is built as -b + a, which needs no scratch variable. With a = 10 and b = 3 the output
    // goes 3, -3, 7.
    if (type == 6) {
      line("\tmulv %ld,2,-1\n", o1.value);
      L::sumv(o1.value, o0.source, o0.value);
    }
    // Division cannot be turned round, so the divisor is saved in "$" before the output is
    // overwritten by the dividend. With 12 / 4, "$" takes 4, the output takes 12 and ends as 3.
    if (type == 8) {
      addVariable("$");
      int x = A("$");
      L::setv(x, 0, o1.value);
      L::setv(o1.value, o0.source, o0.value);
      L::divv(o1.value, 0, x);
      removeVariable("$");
    }
  } else {
    L::setv(v2, o0.source, o0.value);
    op(v2, o1.source, o1.value);
  }
  motorTail(p[2]);
  L::label(n);
  removeVariable(p[0]);
  removeVariable(p[1]);
  removeVariable(p[2]);
}

void modulo(const std::array<std::string, Varnet::kNameSlots>& p, int t) {
  State& s = state();
  // Labels c + 1 to c + 4 are used directly while labelCounter still stands at c; it is moved on
  // only near the end. Nothing called in between may take a label with newLabel, or two places
  // would share a number.
  long c = s.labelCounter;
  L::chkl(0, t, 2, 2, 1, c + 4);
  makeVariable(p[0]);
  makeVariable(p[1]);
  makeVariable(p[2]);
  Operand o[2] = {operandValue(p[0]), operandValue(p[1])};
  std::vector<std::string> temps;
  // The temporaries get numbered names from hashCounter, so both operands can have one at the same
  // time. They are collected in temps because they must stay until the last test of the dividend's
  // sign.
  for (Operand& k : o)
    if (k.kind == 'C' && (k.value < -128 || k.value > 127)) {
      std::string name = "#" + std::to_string(s.hashCounter++);
      addVariable(name);
      L::setv(A(name), 2, k.value);
      k.kind = 'X';
      k.value = A(name);
      k.source = 0;
      temps.push_back(name);
    }
  int out = A(p[2]);
  // An input that is the output is read from a copy: the output is written
  // before the inputs are read for the last time.
  for (Operand& k : o)
    if (k.source == 0 && k.value == out) {
      std::string name = "#" + std::to_string(s.hashCounter++);
      addVariable(name);
      L::setv(A(name), 0, out);
      k.kind = 'X';
      k.value = A(name);
      temps.push_back(name);
    }
  // A divisor greater than 0 goes on to the division at c + 2. Zero or a negative divisor sets the
  // output to -1 and ends the block without dividing.
  L::chkl(o[1].source, o[1].value, 0, 2, 0, c + 1);
  L::jmpl(c + 2);
  L::label(c + 1);
  line("\tsetv %d,%d,-1\n", out, 2);
  L::jmpl(c + 4);
  L::label(c + 2);
  L::setv(out, o[0].source, o[0].value);
  // The output now holds the dividend and is made positive if that was below 0. Traced for -17 and
  // 5: the output goes -17, 17; "$" goes 17, 3, 15; the output becomes 2 and finally -2.
  L::chkl(o[0].source, o[0].value, 1, 2, 0, c + 3);
  L::mulv(out, 2, -1);
  L::label(c + 3);
  addVariable("$");
  int x = A("$");
  // The quotient is of the absolute value in O, so that O - (O / N) * N is
  // the remainder of |x|; the sign of x is put back below.
  L::setv(x, 0, out);
  L::divv(x, o[1].source, o[1].value);
  L::mulv(x, o[1].source, o[1].value);
  L::subv(out, 0, x);
  L::chkl(o[0].source, o[0].value, 1, 2, 0, c + 4);
  L::mulv(out, 2, -1);
  s.labelCounter = c + 4;
  motorTail(p[2]);
  L::label(c + 4);
  removeVariable("$");
  for (const std::string& name : temps) removeVariable(name);
  removeVariable(p[0]);
  removeVariable(p[1]);
  removeVariable(p[2]);
}

// Type 20 counts up from 0 to the preset, the other type counts down from the preset to 0. p[0]
// resets, p[1] is the preset and p[2] keeps the count between passes. The variable t is read as
// the enable first and only then overwritten with the result, so the steps cannot change places.
void counter(int type, const std::array<std::string, Varnet::kNameSlots>& p, int t) {
  bool up = type == 20;
  makeVariable(p[0]);
  makeVariable(p[1]);
  makeVariable(p[2]);
  Operand o0 = operandValue(p[0]), o1 = operandValue(p[1]);
  bool temp = false;
  bigPreset(o1, temp);
  int c2 = A(p[2]);
  long l1 = newLabel();
  L::chkl(o0.source, o0.value, 2, 2, 1, l1);
  if (up)
    L::setv(c2, 2, 0);
  else
    L::setv(c2, o1.source, o1.value);
  L::label(l1);
  long l2 = newLabel();
  L::chkl(0, t, 2, 2, 1, l2);
  // The limit is tested before the step, so the count stops there however long the enable stays
  // on. With a preset of 3 it goes 0, 1, 2, 3 and stays, and t becomes 1 from 3 on.
  if (up) {
    L::chkl(0, c2, 1, o1.source, o1.value, l2);
    L::sumv(c2, 2, 1);
  } else {
    L::chkl(0, c2, 0, 2, 0, l2);
    L::subv(c2, 2, 1);
  }
  L::label(l2);
  long l3 = newLabel();
  if (up)
    L::chkl(0, c2, 1, o1.source, o1.value, l3);
  else
    L::chkl(0, c2, 0, 2, 0, l3);
  L::setv(t, 2, 0);
  long l4 = newLabel();
  L::jmpl(l4);
  L::label(l3);
  L::setv(t, 2, 1);
  motorTail(p[2]);
  L::label(l4);
  if (temp) removeVariable("$C");
}

// Counts in p[5]: t steps it up, p[0] down, p[1] clears it and p[2] loads the preset p[3]. The
// upper result goes into t, the lower one into p[4]. The result in t is settled before the load
// and the step down, so those two show in t only on the next pass.
void upDown(const std::array<std::string, Varnet::kNameSlots>& p, int t) {
  State& s = state();
  for (int k = 0; k < 6; ++k) makeVariable(p[k]);
  Operand o[4];
  for (int k = 0; k < 4; ++k) o[k] = operandValue(p[k]);
  bool temp = false;
  bigPreset(o[3], temp);
  int c5 = A(p[5]);
  long l1 = newLabel();
  L::chkl(o[1].source, o[1].value, 2, 2, 1, l1);
  L::setv(c5, 2, 0);
  L::label(l1);
  long l2 = newLabel();
  L::chkl(0, t, 2, 2, 1, l2);
  L::chkl(0, c5, 1, o[3].source, o[3].value, l2);
  L::sumv(c5, 2, 1);
  L::label(l2);
  long l3 = newLabel();
  L::chkl(0, c5, 1, o[3].source, o[3].value, l3);
  L::setv(t, 2, 0);
  long l4 = newLabel();
  L::jmpl(l4);
  L::label(l3);
  L::setv(t, 2, 1);
  L::label(l4);
  long l5 = newLabel();
  L::chkl(o[2].source, o[2].value, 2, 2, 1, l5);
  L::setv(c5, o[3].source, o[3].value);
  L::label(l5);
  const Entry* e = entryOf(p[0]);
  if (s.settings.brickLimits && e && (e->type1 == 'I' || e->type1 == 'O')) {
    long count = e->type1 == 'I' ? s.settings.brick.inputCount : s.settings.brick.outputCount;
    if (e->type3 < 0 || e->type3 >= count) reportOptimisedError(-3, p[0]);
  }
  long l6 = newLabel();
  L::chkl(o[0].source, o[0].value, 2, 2, 1, l6);
  // The step down needs a count above 0, so it never takes the count below zero.
  L::chkl(0, c5, 0, 2, 0, l6);
  L::subv(c5, 2, 1);
  L::label(l6);
  long l7 = newLabel();
  L::chkl(0, c5, 0, 2, 0, l7);
  L::setv(A(p[4]), 2, 0);
  long l8 = newLabel();
  L::jmpl(l8);
  L::label(l7);
  L::setv(A(p[4]), 2, 1);
  motorTail(p[5]);
  L::label(l8);
  if (temp) removeVariable("$C");
}

// Each timer block takes the next brick timer, m, and the increment at the end keeps two blocks
// from sharing one. With on set, t turns 1 after the enable has lasted beyond the preset;
// otherwise t stays 1 until the enable has been off that long.
void timer(bool on, const std::array<std::string, Varnet::kNameSlots>& p, int t) {
  State& s = state();
  Operand o0 = operandValue(p[0]);
  if (!s.settings.multiStep) reportOptimisedError(-17, "");
  long m = s.timerCounter;
  if (m >= s.settings.brick.timerCount) reportOptimisedError(-18, "");
  // Writes a test that falls through once the timer has passed the preset and jumps to target
  // before that. Presets of type T are in tenths: 5s is 50 and is written directly, 30s is 300 and
  // goes through "$C". That variable can go at once, since the test just written is its only
  // reader.
  auto preset = [&](long target) {
    if (o0.source == 2 && o0.value >= -128 && o0.value <= 127) {
      line("\tchkl %d,%ld,%d,%d,%ld,_J%ld\n", 1, m, 0, 2, o0.value, target);
    } else if (o0.source == 0) {
      // A variable preset is read from its variable.
      line("\tchkl %d,%ld,%d,%d,%ld,_J%ld\n", 1, m, 0, 0, o0.value, target);
    } else {
      addVariable("$C");
      L::setv(A("$C"), 2, o0.value);
      line("\tchkl %d,%ld,%d,%d,%d,_J%ld\n", 1, m, 0, 0, A("$C"), target);
      removeVariable("$C");
    }
  };
  auto elapsed = [&] {
    if (!p[1].empty()) L::setv(A(p[1]), 1, m);
  };
  if (on) {
    long l1 = newLabel();
    L::chkl(0, t, 2, 2, 1, l1);
    elapsed();
    long l2 = newLabel();
    preset(l2);
    L::setv(t, 2, 1);
    long l3 = newLabel();
    L::jmpl(l3);
    // Without the enable the timer is set back to zero on every pass, so a short interruption
    // starts the delay again. Here t is already not 1 and needs no write.
    L::label(l1);
    line("\ttmrz %ld\n", m);
    L::jmpl(l3);
    L::label(l2);
    L::setv(t, 2, 0);
    L::label(l3);
  } else {
    elapsed();
    long l1 = newLabel();
    L::chkl(0, t, 2, 2, 0, l1);
    long l2 = newLabel();
    preset(l2);
    L::setv(t, 2, 0);
    long l3 = newLabel();
    L::jmpl(l3);
    L::label(l1);
    line("\ttmrz %ld\n", m);
    L::jmpl(l3);
    L::label(l2);
    L::setv(t, 2, 1);
    L::label(l3);
  }
  ++s.timerCounter;
}

}  // namespace

void generateBlock(const RungNode& node, const std::string& enable) {
  const auto& p = node.names;
  int t = A(enable);
  int type = node.subtype;
  // The names in p change their role with the type. Types that compute a truth value leave it in
  // t; the others write to one of the named variables and mostly leave t as it came in.
  switch (type) {
    case 0:
    case 1: {
      makeVariable(p[0]);
      Operand o = operandValue(p[0]);
      byteRule(p[0], o);
      if (type == 0)
        L::andv(t, o.source, o.value);
      else
        L::orv(t, o.source, o.value);
      removeVariable(p[0]);
      break;
    }
    case 2: {
      long n = newLabel();
      enableTest(t, n, false);
      makeVariable(p[0]);
      Operand o = operandValue(p[0]);
      byteRule(p[0], o);
      L::setv(A(p[1]), o.source, o.value);
      line("\tmulv %d,%d,-1\n", A(p[1]), 2);
      motorTail(p[1]);
      L::label(n);
      removeVariable(p[0]);
      removeVariable(p[1]);
      break;
    }
    // Exclusive or, built from and and or as (t and not o) or (o and not t). The inverse of t goes
    // into "$" first, because t is changed before the second half is formed. For t = 0 and o = 1:
    // "$" is 1, t stays 0, and the final or gives 1.
    case 3: {
      makeVariable(p[0]);
      Operand o = operandValue(p[0]);
      byteRule(p[0], o);
      addVariable("$");
      int x = A("$");
      long l1 = newLabel();
      L::chkl(0, t, 2, 2, 0, l1);
      L::setv(x, 2, 1);
      long l2 = newLabel();
      L::jmpl(l2);
      L::label(l1);
      L::setv(x, 2, 0);
      L::label(l2);
      long l3 = newLabel();
      L::chkl(o.source, o.value, 2, 2, 0, l3);
      L::andv(t, 2, 1);
      long l4 = newLabel();
      L::jmpl(l4);
      L::label(l3);
      L::andv(t, 2, 0);
      L::label(l4);
      L::andv(x, o.source, o.value);
      L::orv(t, 0, x);
      removeVariable("$");
      removeVariable(p[0]);
      break;
    }
    case 4: {
      long n = newLabel();
      enableTest(t, n);
      makeVariable(p[0]);
      makeVariable(p[1]);
      Operand o = operandValue(p[0]);
      byteRule(p[0], o);
      L::setv(A(p[1]), o.source, o.value);
      motorTail(p[1]);
      L::label(n);
      removeVariable(p[0]);
      removeVariable(p[1]);
      break;
    }
    case 5:
    case 6:
    case 7:
    case 8: arithmetic(type, p, t); break;
    case 9: modulo(p, t); break;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: {
      // Six comparisons from four relations. Type 13 runs the test of 14 and type 15 that of 12,
      // each with the two results swapped, so 13 gives 1 exactly where 14 gives 0. All three
      // tables are indexed by type - 10 and have to stay in step.
      static const int rel[] = {2, 3, 1, 0, 0, 1};
      static const int a[] = {1, 1, 1, 0, 1, 0};
      static const int b[] = {0, 0, 0, 1, 0, 1};
      int k = type - 10;
      long l1 = newLabel();
      enableTest(t, l1);
      makeVariable(p[0]);
      makeVariable(p[1]);
      Operand o0 = operandValue(p[0]), o1 = operandValue(p[1]);
      byteRule(p[0], o0);
      byteRule(p[1], o1);
      long l2 = newLabel();
      L::chkl(o0.source, o0.value, rel[k], o1.source, o1.value, l2);
      L::setv(t, 2, a[k]);
      L::jmpl(l1);
      L::label(l2);
      L::setv(t, 2, b[k]);
      L::label(l1);
      removeVariable(p[0]);
      removeVariable(p[1]);
      break;
    }
    case 16:
    case 17: {
      long l1 = newLabel();
      enableTest(t, l1);
      makeVariable(p[0]);
      makeVariable(p[1]);
      Operand o0 = operandValue(p[0]), o1 = operandValue(p[1]);
      byteRule(p[0], o0);
      byteRule(p[1], o1);
      long l2 = newLabel();
      // The two types differ only in the relation: if it holds between the operands the first is
      // copied to p[2], otherwise the second.
      L::chkl(o0.source, o0.value, type == 16 ? 0 : 1, o1.source, o1.value, l2);
      L::setv(A(p[2]), o0.source, o0.value);
      L::jmpl(l1);
      L::label(l2);
      L::setv(A(p[2]), o1.source, o1.value);
      motorTail(p[2]);
      L::label(l1);
      removeVariable(p[0]);
      removeVariable(p[1]);
      break;
    }
    case 18: {
      long n = newLabel();
      enableTest(t, n, false);
      makeVariable(p[0]);
      makeVariable(p[1]);
      Operand o = operandValue(p[0]);
      byteRule(p[0], o);
      L::absv(A(p[1]), o.source, o.value);
      // Both arms define the label that enableTest jumps to, so exactly one of them may write it.
      if (state().settings.plcSimulation) {
        line("\t%s%ld:\n", "_J", n);
      } else {
        motorTail(p[1]);
        L::label(n);
      }
      removeVariable(p[0]);
      removeVariable(p[1]);
      break;
    }
    case 19: {
      long n = newLabel();
      enableTest(t, n, false);
      for (int k = 0; k < 2; ++k)
        if (A(p[k]) == -1) loadOperand(p[k]);
      line("\tsubv %d,%d,1\n", A(p[0]), 2);
      L::setv(A(p[1]), 4, A(p[0]));
      motorTail(p[1]);
      L::label(n);
      removeVariable(p[0]);
      removeVariable(p[1]);
      break;
    }
    case 20:
    case 21: counter(type, p, t); break;
    case 22: upDown(p, t); break;
    case 23:
    case 24: timer(type == 23, p, t); break;
    default: break;
  }
  countUsedVariables();
}

}  // namespace Varnox
