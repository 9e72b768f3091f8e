// The simulation: initialisation, the integration with IDA, events and the
// output grid; and the program's entry.
#include <ida/ida.h>
#include <nvector/nvector_serial.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

#include <pthread.h>
#include <setjmp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <new>

#include "modelica.h"
#include "sim_internal.hpp"

// The attributes of the model's variables, states first, then the algebraic
// variables and the parameters (the model file's var_attr): the bit 16
// marks a discrete one (discrete Real, Integer, Boolean, enumeration). A
// model file without the table counts every algebraic variable as
// discrete.
extern char var_attr[] __attribute__((weak));

namespace sim {
namespace {

// The algebraic slots of the discrete variables; with `unfixed`, of those
// whose start value is not fixed (a fixed start value is the pre value at
// the start, from which the initial event computes the variable).
const std::vector<size_t>& discreteSlots(bool unfixed = false) {
  static std::vector<size_t> slots[2];
  static bool known = false;
  if (!known) {
    DATA* d = data();
    for (long i = 0; i < d->nAlgebraic; ++i)
      if (!var_attr || (var_attr[d->nStates + i] & 16) != 0) {
        slots[0].push_back((size_t)i);
        if (!d->initFixed || !d->initFixed[2 * d->nStates + i]) slots[1].push_back((size_t)i);
      }
    known = true;
  }
  return slots[unfixed ? 1 : 0];
}

// The error exit of the model's code: the rows so far kept, the text with
// the time at a division by zero or a failed assert; other errors (an index
// out of range, an Integer overflow) say their text alone.
void modelErrorExit(const char* text, int kind) {
  if (kind == MODELICA_ERROR_DIVISION_BY_ZERO || kind == MODELICA_ERROR_ASSERT)
    failKeepingRows("%s at time %.15g", text, data() ? data()->timeValue : 0.0);
  failKeepingRows("%s", text);
}

const int maxEventRounds = 100;

// Within its scope the relations and step functions compute their values
// instead of holding those of the last event.
struct RelationsAsTheyAre {
  const bool held = holdingEventValues();
  RelationsAsTheyAre() { holdEventValues(false); }
  ~RelationsAsTheyAre() { holdEventValues(held); }
  RelationsAsTheyAre(const RelationsAsTheyAre&) = delete;
  RelationsAsTheyAre& operator=(const RelationsAsTheyAre&) = delete;
};

// The record's values (states, derivatives, algebraic variables, texts and,
// with `help`, the help variables), put back after code that computes the
// model at another point or with other conditions.
struct RecordValues {
  DATA* d;
  std::vector<double> states, derivatives, algebraics, help;
  std::vector<std::string> texts;
  explicit RecordValues(DATA* data, bool withHelp = false)
      : d(data),
        states(d->states, d->states + d->nStates),
        derivatives(d->statesDerivatives, d->statesDerivatives + d->nStates),
        algebraics(d->algebraics, d->algebraics + d->nAlgebraic),
        texts(stringValues()) {
    if (withHelp && d->helpVars) help.assign(d->helpVars, d->helpVars + d->nHelpVars);
  }
  void restore() const {
    std::copy(states.begin(), states.end(), d->states);
    std::copy(derivatives.begin(), derivatives.end(), d->statesDerivatives);
    std::copy(algebraics.begin(), algebraics.end(), d->algebraics);
    std::copy(help.begin(), help.end(), d->helpVars);
    setStringValues(texts);
  }
};

struct Solver {
  DATA* d;
  long neq;  // at least 1: a model without states integrates one dummy state
  SUNContext ctx = nullptr;
  void* mem = nullptr;
  N_Vector yy = nullptr, yp = nullptr;
  SUNMatrix A = nullptr;
  SUNLinearSolver LS = nullptr;
  std::vector<double> scratchDerivatives, scratchAlgebraics;
  double tolerance = 1e-6;
  // The message of the last failed trial of an algebraic system, for the
  // integrator's failure once the step can shrink no further.
  std::string trialFailure;
  // The trials failed since the last event, and in a row; whether the last
  // one failed in an algebraic system.
  long failedTrials = 0, failedInRow = 0;
  bool trialThrew = false;
};

void toRecord(Solver& s, double t) {
  double* y = N_VGetArrayPointer(s.yy);
  for (long i = 0; i < s.d->nStates; ++i) s.d->states[i] = y[i];
  s.d->timeValue = t;
}

void fromRecord(Solver& s) {
  double* y = N_VGetArrayPointer(s.yy);
  double* yp = N_VGetArrayPointer(s.yp);
  for (long i = 0; i < s.neq; ++i) {
    y[i] = i < s.d->nStates ? s.d->states[i] : 0.0;
    yp[i] = i < s.d->nStates ? s.d->statesDerivatives[i] : 0.0;
  }
}

// Runs the model's code of `evaluate` at a point the integrator tries: an
// algebraic system that fails there ends it, with the record as it was, and
// gives false (the failure's text kept for the integrator's failure).
template <class F>
bool atTrialPoint(Solver& s, F&& evaluate) {
  DATA* d = s.d;
  double* const states = d->states;
  double* const derivatives = d->statesDerivatives;
  const double time = d->timeValue;
  const state mem = get_memory_state();
  void* const guard = compiled_call_guard();
  try {
    TrialPoint trial;
    evaluate();
    return true;
  } catch (const TrialFailure& f) {
    restore_memory_state(mem);
    restore_compiled_call_guard(guard);
    d->states = states;
    d->statesDerivatives = derivatives;
    d->timeValue = time;
    s.trialFailure = f.text;
    s.trialThrew = true;
    return false;
  }
}

// A held branch that fails at the points the integrator tries just past its
// crossing (a root of sqrt(x) under x > 0) fails every step that reaches the
// crossing, and the steps shrink towards it without end (or until the
// integrator gives up): after this many failed trials in a row, or four
// times as many since the last event, a failed point is computed again
// with the relations as they are there, which lets the step cross and the
// crossing be found inside it.
const int maxHeldTrialFailures = 5;

// The model's code at a trial point with the relations held, and where it
// fails so, again with them as they are there.
template <class F>
bool heldOrAsTheyAre(Solver& s, F&& evaluate) {
  if (evaluate()) {
    s.failedInRow = 0;
    return true;
  }
  if (!holdingEventValues()) return false;
  ++s.failedInRow;
  if (++s.failedTrials <= 4 * maxHeldTrialFailures && s.failedInRow <= maxHeldTrialFailures) return false;
  const RelationsAsTheyAre asTheyAre;
  return evaluate();
}

// F(t, y, y') = f(t, y) - y'. An algebraic system that fails at the point
// tried (a branch held past its crossing reads a power of a negative base,
// and a linear system's matrix is not finite there), or a residual that is
// not finite there, fails the trial: the integrator tries a shorter step,
// which ends before the crossing.
int residual(double t, N_Vector yy, N_Vector yp, N_Vector rr, void* user) {
  Solver& s = *static_cast<Solver*>(user);
  DATA* d = s.d;
  double* r = N_VGetArrayPointer(rr);
  if (d->nStates == 0) {
    r[0] = N_VGetArrayPointer(yp)[0];
    return 0;
  }
  double* saved = d->statesDerivatives;
  d->statesDerivatives = N_VGetArrayPointer(yp);
  auto evaluate = [&] {
    fortran_integer ires = 0;
    double tt = t;
    if (!atTrialPoint(s, [&] {
          functionDAE_res(&tt, N_VGetArrayPointer(yy), N_VGetArrayPointer(yp), r, &ires, nullptr, nullptr);
        }))
      return false;
    for (long i = 0; i < d->nStates; ++i)
      if (!std::isfinite(r[i])) return false;
    return ires >= 0;
  };
  s.trialThrew = false;
  const bool ok = heldOrAsTheyAre(s, evaluate);
  d->statesDerivatives = saved;
  if (ok) return 0;
  // A step that can shrink no further (within rounding of the time) ends
  // the integration, with the failure of the algebraic system found there.
  double h = 0;
  if (IDAGetCurrentStep(s.mem, &h) == IDA_SUCCESS && std::fabs(h) <= 1e-14 * (1 + std::fabs(t))) {
    if (!s.trialThrew) s.trialFailure.clear();
    return -1;
  }
  return 1;
}

int roots(double t, N_Vector yy, N_Vector /*yp*/, double* gout, void* user) {
  Solver& s = *static_cast<Solver*>(user);
  DATA* d = s.d;
  double* savedStates = d->states;
  double* savedDerivatives = d->statesDerivatives;
  if (d->nStates > 0) d->states = N_VGetArrayPointer(yy);
  s.scratchDerivatives.assign(savedDerivatives, savedDerivatives + d->nStates);
  d->statesDerivatives = s.scratchDerivatives.data();
  double tt = t;
  // A crossing may read a variable solved together with discrete ones (a
  // mixed system, in functionDAE_output2): all output blocks run first at the
  // same point, so that the switch is found where it happens rather than at
  // the next output point, with the old discrete values written there. The
  // crossings are then evaluated alone: function_zeroCrossing would compute
  // the blocks of functionODE and functionDAE_output a second time.
  // A point past a crossing whose held branch fails there is computed with
  // the relations as they are, as the integrator's residual is.
  const double savedTime = d->timeValue;
  d->timeValue = t;
  auto evaluate = [&] {
    return atTrialPoint(s, [&] {
      functionODE();
      functionDAE_output();
      functionDAE_output2();
      function_onlyZeroCrossings(gout, &tt);
    });
  };
  bool ok = evaluate();
  if (!ok && holdingEventValues()) {
    const RelationsAsTheyAre asTheyAre;
    ok = evaluate();
  }
  d->timeValue = savedTime;
  d->states = savedStates;
  d->statesDerivatives = savedDerivatives;
  if (modelErrorCode || !ok) {
    modelErrorCode = 0;
    return 1;
  }
  return 0;
}

// The crossings as the integrator sees them, at the points it tries: the
// discrete values computed there (an Integer p = integer(3 * time) read by
// a Real r = p / 4, on which another crossing depends) change only at the
// event the integrator then reports; each point starts from the values of
// the last event or output point, and the record keeps them.
int integratorRoots(double t, N_Vector yy, N_Vector yp, double* gout, void* user) {
  Solver& s = *static_cast<Solver*>(user);
  DATA* d = s.d;
  std::vector<double>& held = s.scratchAlgebraics;
  held.assign(d->algebraics, d->algebraics + d->nAlgebraic);
  const int flag = roots(t, yy, yp, gout, user);
  std::copy(held.begin(), held.end(), d->algebraics);
  return flag;
}

void check(int flag, const char* what) {
  if (flag < 0) error("the integrator failed in %s (IDA status %d)", what, flag);
}

// A root is reported where a zero-crossing function is zero or has just
// changed sign: at an exact root a strict relation (x > 0.5 with x = 0.5)
// is still false and the event would be lost. Moves the record to the
// first point just past the root where every function found has its new
// sign: inside the step the integrator has made (interpolated), or, when
// the step ended at the root, a short linear extrapolation along the
// derivatives, never past the stop time; stays at the root when no
// such point is found. The points tried start at firstDelta (relative to
// the time's scale) past the root; gives the distance of the point taken,
// 0 where none was.
double passRoots(Solver& s, double troot, double stop, const std::vector<int>& found, double firstDelta = 1e-14) {
  DATA* d = s.d;
  const long ng = d->nZeroCrossing;
  double tn = troot;
  if (IDAGetCurrentTime(s.mem, &tn) != IDA_SUCCESS) tn = troot;
  const bool inside = tn > troot;
  const double scale = 1 + std::fabs(troot);
  const double limit = inside ? tn : std::min(stop, troot + 1e-6 * scale);
  if (!(limit > troot)) return 0;
  N_Vector y = N_VClone(s.yy), yp = N_VClone(s.yp);
  if (!y || !yp) error("out of memory");
  std::vector<double> g(std::max<long>(ng, 1));
  double taken = 0;
  for (double delta = firstDelta * scale;; delta *= 10) {
    const double tp = std::min(troot + delta, limit);
    if (inside) {
      if (IDAGetDky(s.mem, tp, 0, y) != IDA_SUCCESS || IDAGetDky(s.mem, tp, 1, yp) != IDA_SUCCESS) break;
    } else {
      N_VLinearSum(1.0, s.yy, tp - troot, s.yp, y);
      N_VScale(1.0, s.yp, yp);
    }
    if (roots(tp, y, yp, g.data(), &s) != 0) break;
    bool passed = true;
    for (long i = 0; i < ng && passed; ++i)
      if (found[i] != 0 && !(g[i] * found[i] > 0)) passed = false;
    if (passed) {
      N_VScale(1.0, y, s.yy);
      N_VScale(1.0, yp, s.yp);
      toRecord(s, tp);
      taken = (tp - troot) / scale;
      break;
    }
    if (tp >= limit) break;
  }
  N_VDestroy(y);
  N_VDestroy(yp);
  return taken;
}

// Where the integrator stops at a point without a root (an output point, a
// sample instant) at which a relation's expression is exactly 0 (time > 0.5
// at 0.5) and leaves 0 just after it the way that switches the relation,
// that point is the relation's root, as if the integrator had reported it
// there: found (as IDAGetRootInfo gives it) marks the functions that leave
// 0 so within a rounding step, along a linear extrapolation of the states,
// never past the stop time (a function that leaves 0 later has its root
// found by the integrator). The record is left as it was.
bool rootJustAfter(Solver& s, double t, double stop, std::vector<int>& found) {
  DATA* d = s.d;
  const long ng = d->nZeroCrossing;
  if (ng <= 0) return false;
  const std::vector<double> algebraics(d->algebraics, d->algebraics + d->nAlgebraic);
  std::vector<double> g0((size_t)ng), g((size_t)ng);
  bool any = false;
  std::fill(found.begin(), found.end(), 0);
  if (roots(t, s.yy, s.yp, g0.data(), &s) == 0)
    for (long i = 0; i < ng && !any; ++i) any = relationAtZero(g0[i]);
  const double scale = 1 + std::fabs(t);
  const double limit = std::min(stop, t + 1e-12 * scale);
  bool left = false;
  if (any && limit > t) {
    N_Vector y = N_VClone(s.yy);
    if (!y) error("out of memory");
    for (double delta = 1e-14 * scale; !left; delta *= 10) {
      const double tp = std::min(t + delta, limit);
      N_VLinearSum(1.0, s.yy, tp - t, s.yp, y);
      if (roots(tp, y, s.yp, g.data(), &s) != 0) break;
      for (long i = 0; i < ng; ++i)
        if (relationAtZero(g0[i]) && !relationAtZero(g[i]) && g[i] * g0[i] < 0) {
          found[i] = g[i] > 0 ? 1 : -1;
          left = true;
        }
      if (tp >= limit) break;
    }
    N_VDestroy(y);
  }
  std::copy(algebraics.begin(), algebraics.end(), d->algebraics);
  d->timeValue = t;
  return left;
}

// The pre values of an event at a root: the values of every variable at the
// last point before the root, inside the step the integrator made, where
// every function found still has its old sign. A discrete value that an
// output block computes from the continuous ones (an Integer i =
// integer(10 * time) read by a Real h = i / 4) has its new value at the
// root itself. False, with nothing saved, when no such point is found.
bool savePreBeforeRoots(Solver& s, double troot, const std::vector<int>& found) {
  DATA* d = s.d;
  const long ng = d->nZeroCrossing;
  double tn = troot, h = 0;
  if (IDAGetCurrentTime(s.mem, &tn) != IDA_SUCCESS || IDAGetLastStep(s.mem, &h) != IDA_SUCCESS) return false;
  const double from = tn - std::fabs(h);
  if (!(troot > from)) return false;
  N_Vector y = N_VClone(s.yy), yp = N_VClone(s.yp);
  if (!y || !yp) error("out of memory");
  std::vector<double> g(std::max<long>(ng, 1));
  bool saved = false;
  const double scale = 1 + std::fabs(troot);
  for (double delta = 1e-14 * scale;; delta *= 10) {
    const double tp = std::max(troot - delta, from);
    if (IDAGetDky(s.mem, tp, 0, y) != IDA_SUCCESS || IDAGetDky(s.mem, tp, 1, yp) != IDA_SUCCESS) break;
    if (roots(tp, y, yp, g.data(), &s) != 0) break;
    bool before = true;
    for (long i = 0; i < ng && before; ++i)
      if (found[i] != 0 && !(g[i] * found[i] < 0)) before = false;
    if (before) {
      // roots() left the values computed there in the record (the states
      // are those at the root, the same up to the rounding of the step).
      savePre();
      saved = true;
      break;
    }
    if (tp <= from) break;
  }
  N_VDestroy(y);
  N_VDestroy(yp);
  return saved;
}

void outputs();

// The values at a point the integrator has reached (just past the crossings
// it found, or a step it made past one): where a branch held there fails,
// they are computed with the relations as they are.
void outputsHeldOrAsTheyAre(Solver& s) {
  if (holdingEventValues() && atTrialPoint(s, [] { outputs(); })) return;
  const RelationsAsTheyAre asTheyAre;
  outputs();
}

// The most steps the integrator takes towards one target.
const long maxSteps = 100000;

// Stores the delayed expressions at the record's time, which lies inside
// or at the end of the integrator's last step, and before them the points
// inside the step that their interpolation needs: a signal the states do
// not follow (a delayed sin(10 * time) that nothing reads yet) varies
// within steps that grow as long as the output interval. The points are
// computed on the states interpolated in the step; the record is left as
// it was, with its values computed again where points were taken (a delay
// whose reading at the record's time falls inside the step reads them).
void storeDelayedInStep(Solver& s) {
  DATA* d = s.d;
  double tn = 0, h = 0;
  const double tb = d->timeValue;
  const bool inStep = delaysStored() && IDAGetCurrentTime(s.mem, &tn) == IDA_SUCCESS &&
                      IDAGetLastStep(s.mem, &h) == IDA_SUCCESS && h != 0;
  const double slack = 100 * std::numeric_limits<double>::epsilon() * (std::fabs(tn) + std::fabs(h));
  if (inStep && lastDelayedTime() >= tn - std::fabs(h) - slack && tb > lastDelayedTime()) {
    std::vector<double> atEnd;
    captureDelayed(&atEnd);
    function_storeDelayed();
    captureDelayed(nullptr);
    const size_t nx = (size_t)d->nStates;
    const RecordValues saved(d);
    N_Vector y = N_VClone(s.yy);
    if (!y) error("out of memory");
    auto valuesAt = [&](double m, std::vector<double>& out) {
      if (m > tn + slack || IDAGetDky(s.mem, std::min(m, tn), 0, y) != IDA_SUCCESS) return false;
      const double* ym = N_VGetArrayPointer(y);
      for (size_t i = 0; i < nx; ++i) d->states[i] = ym[i];
      d->timeValue = m;
      outputs();
      captureDelayed(&out);
      function_storeDelayed();
      captureDelayed(nullptr);
      return true;
    };
    const bool taken = sampleDelayedInside(tb, atEnd, s.tolerance, valuesAt);
    N_VDestroy(y);
    saved.restore();
    d->timeValue = tb;
    if (taken) outputsHeldOrAsTheyAre(s);
  }
  function_storeDelayed();
}

// The delays whose expressions read the reading of delay k at the record's
// values: those whose values move with it. The record is left as it was.
std::vector<int> readersOfDelay(Solver& s, int k) {
  DATA* d = s.d;
  const RecordValues saved(d, true);
  std::vector<double> base, moved;
  captureDelayed(&base);
  function_storeDelayed();
  captureDelayed(nullptr);
  moveDelayed(k);
  const bool computed = atTrialPoint(s, [] { outputs(); });
  if (computed) {
    captureDelayed(&moved);
    function_storeDelayed();
    captureDelayed(nullptr);
  }
  moveDelayed(-1);
  saved.restore();
  std::vector<int> readers;
  for (size_t j = 0; j < base.size() && j < moved.size(); ++j)
    if (!(base[j] == moved[j]) && !(std::isnan(base[j]) && std::isnan(moved[j]))) readers.push_back((int)j);
  return readers;
}

// Integrates towards target (the stop time set there) as IDASolve does. A
// model with delays takes the integrator's steps one at a time and stores
// its delayed expressions after each, so that delayImpl interpolates
// between the integrator's own points (and those storeDelayedInStep adds);
// the points that no reading can use any more go. The record is left as it
// was, and maxSteps steps without reaching the target fail as IDASolve
// fails.
int integrate(Solver& s, double target, double& tret) {
  if (!delaysStored()) return IDASolve(s.mem, target, &tret, s.yy, s.yp, IDA_NORMAL);
  DATA* d = s.d;
  // The steps up to a delayed jump's event read the value before the jump.
  struct InSteps {
    explicit InSteps(double from) { readBeforeDelayedJumpsInSteps(from); }
    ~InSteps() { readBeforeDelayedJumpsInSteps(std::numeric_limits<double>::quiet_NaN()); }
  } inSteps(d->timeValue);
  // Every reading from now on is at the integrator's time or later.
  dropDelayedBefore(d->timeValue);
  for (long step = 1;; ++step) {
    const int flag = IDASolve(s.mem, target, &tret, s.yy, s.yp, IDA_ONE_STEP);
    if (flag != IDA_SUCCESS || tret >= target) return flag;
    if (step >= maxSteps) return IDA_TOO_MUCH_WORK;
    const double time = d->timeValue;
    const RecordValues saved(d);
    toRecord(s, tret);
    outputsHeldOrAsTheyAre(s);
    storeDelayedInStep(s);
    dropDelayedBefore(tret);
    saved.restore();
    d->timeValue = time;
  }
}

// A row of the record's values under the given time.
void addRowAt(Results& out, DATA* d, double stamp) {
  const double t = d->timeValue;
  d->timeValue = stamp;
  out.add(d);
  d->timeValue = t;
}

// The row of the values just before the crossings found at troot, under the
// time stamp: the values at the latest point before troot at which no
// function found has reached its new sign yet (the relations read the
// variables themselves, so at troot one may already hold its new value),
// interpolated inside the integrator's last step. The record then holds
// again exactly what it held at the point past the crossings that passRoots
// left it at (computing it anew could move a solution within its solver's
// tolerance, and the run with it). Where no such point is found, the values
// there with the discrete values of before the event stand for them.
void addRowBeforeRoots(Solver& s, Results& out, double troot, const std::vector<int>& found, double stamp) {
  DATA* d = s.d;
  const long ng = d->nZeroCrossing;
  const double tEvent = d->timeValue;
  const size_t nx = (size_t)d->nStates;
  const RecordValues saved(d);
  const double scale = 1 + std::fabs(troot);
  N_Vector y = N_VClone(s.yy), yp = N_VClone(s.yp);
  if (!y || !yp) error("out of memory");
  std::vector<double> g(std::max<long>(ng, 1));
  // The points looked at lie inside the integrator's last step (a root
  // just after a start or an event is found in its first step).
  double tn = troot, h = 0, from = -HUGE_VAL;
  if (IDAGetCurrentTime(s.mem, &tn) == IDA_SUCCESS && IDAGetLastStep(s.mem, &h) == IDA_SUCCESS)
    from = tn - std::fabs(h);
  double tb = troot;
  bool before = false;
  for (double delta = 0; delta <= 1e-6 * scale; delta = delta == 0 ? 1e-14 * scale : delta * 10) {
    if (delta > 0 && tb <= from) break;
    tb = std::max(troot - delta, from);
    if (IDAGetDky(s.mem, tb, 0, y) != IDA_SUCCESS || IDAGetDky(s.mem, tb, 1, yp) != IDA_SUCCESS) break;
    if (roots(tb, y, yp, g.data(), &s) != 0) break;
    before = true;
    for (long i = 0; i < ng && before; ++i)
      if (found[i] != 0 && !(g[i] * found[i] < 0)) before = false;
    if (before) break;
  }
  if (before) {
    const double* yb = N_VGetArrayPointer(y);
    for (size_t i = 0; i < nx; ++i) d->states[i] = yb[i];
    d->timeValue = tb;
    outputs();
    addRowAt(out, d, stamp);
  }
  saved.restore();
  d->timeValue = tEvent;
  if (!before) addRowAt(out, d, stamp);
  N_VDestroy(y);
  N_VDestroy(yp);
}

// The values of every variable at the record's time. The blocks of
// functionDAE_output may read values that functionDAE_output2 computes (a
// Real h = i / 4 of an Integer i = integer(10 * time)): when
// functionDAE_output2 changes a value, the derivatives and the other blocks
// are computed again from it, until they no longer change, so that every
// row of the result satisfies the equations together. Each pass settles at
// least one more discrete block of a chain in which the blocks read one
// another through the continuous ones, so there are as many passes as
// discrete variables and two more; values that still change after the last
// pass stop the run, the rows so far kept.
int outputPasses() { return (int)std::max<size_t>(discreteSlots().size() + 2, 4); }

void outputs() {
  functionODE();
  checkModelError("functionODE");
  functionDAE_output();
  checkModelError("functionDAE_output");
  DATA* d = data();
  const size_t nx = (size_t)d->nStates, na = (size_t)d->nAlgebraic;
  // An assert of the model may leave these passes by a jump (at a guess of
  // the initial system), past every destructor: the buffers outlive the call.
  static std::vector<double> before, values, now;
  before.assign(d->algebraics, d->algebraics + na);
  functionDAE_output2();
  checkModelError("functionDAE_output2");
  auto same = [](const std::vector<double>& v, const double* now) {
    for (size_t i = 0; i < v.size(); ++i)
      if (!(v[i] == now[i]) && !(std::isnan(v[i]) && std::isnan(now[i]))) return false;
    return true;
  };
  if (same(before, d->algebraics)) return;
  const int passes = outputPasses();
  for (int pass = 1; pass < passes; ++pass) {
    values.assign(d->statesDerivatives, d->statesDerivatives + nx);
    values.insert(values.end(), d->algebraics, d->algebraics + na);
    functionODE();
    checkModelError("functionODE");
    functionDAE_output();
    checkModelError("functionDAE_output");
    now.assign(d->statesDerivatives, d->statesDerivatives + nx);
    now.insert(now.end(), d->algebraics, d->algebraics + na);
    if (same(values, now.data())) return;
    before.assign(d->algebraics, d->algebraics + na);
    functionDAE_output2();
    checkModelError("functionDAE_output2");
    if (same(before, d->algebraics)) return;
  }
  // A row whose values still change between the passes would not satisfy
  // the equations: the run stops rather than write it.
  failKeepingRows("the values at time %.15g did not settle after %d passes of the output equations",
                  d->timeValue, passes);
}

// The values of integer() and its kin at the record's values become the
// ones their crossing functions compare with, and the values of the
// relations the ones they keep until the next event.
void anchorStepCrossings(DATA* d) {
  if (d->nZeroCrossing <= 0) return;
  std::vector<double> gout((size_t)d->nZeroCrossing);
  double t = d->timeValue;
  setStepAnchoring(true, d->nZeroCrossing);
  function_onlyZeroCrossings(gout.data(), &t);
  setStepAnchoring(false, 0);
  // The relations keep the values their crossing functions give them here.
  setHeldRelations(modelErrorCode ? nullptr : gout.data(), d->nZeroCrossing);
  keepStatementCrossings();
  // A crossing that cannot be evaluated here fails the integrator's next
  // evaluation of the crossings.
  modelErrorCode = 0;
}

// The event iteration at the record's time, with the events already queued;
// preSaved when the pre values of its first round are saved already (those
// before a root). In the initialisation (oneRound) the pre values are those
// of the start throughout: its clauses run once, against them, and what
// they change is the iteration's after it.
void eventIteration(DATA* d, std::vector<long> pending, bool preSaved, bool oneRound = false) {
  for (int round = 0;; ++round) {
    if (round >= maxEventRounds)
      error("the event iteration at time %.15g did not settle after %d rounds", d->timeValue,
            maxEventRounds);
    // Pre values saved before a root are kept whole: the handlers' saves
    // would take the values at the root in their place.
    if (round == 0 && preSaved)
      pending.clear();
    else
      savePre();
    // The handlers save the values before the event: they run before the
    // equations of this round change them (saving after an algorithm's
    // c := pre(c) + 1 had run would make the next pass count again).
    for (long e : pending) {
      if (e < d->nZeroCrossing) {
        handleZeroCrossing(e);
        checkModelError("handleZeroCrossing");
      }
    }
    pending.clear();
    // Both passes below run the model's algorithms with the edges of this
    // round: the second starts again from the values the first started from,
    // so that a when statement such as j := j + 1 (or s := s + "x") acts
    // once per event.
    const std::vector<double> before(d->algebraics, d->algebraics + d->nAlgebraic);
    const std::vector<std::string> textsBefore = stringValues();
    function_updateDependents();
    checkModelError("function_updateDependents");
    int again = checkForDiscreteVarChanges();
    // Zero crossings queued by the equations are handled in the next round.
    std::vector<long> crossings;
    std::vector<long> clauses;
    for (long e : takeEvents()) {
      std::vector<long>& to = e < d->nZeroCrossing ? crossings : clauses;
      if (std::find(to.begin(), to.end(), e) == to.end()) to.push_back(e);
    }
    // The sorted equations hold every when-equation and reinitialisation,
    // each guarded by the rising edge of its condition against the values
    // before the event: they alone act on the clauses that fired. (Running
    // a clause's handler as well would apply it twice: a counter
    // n = pre(n) + 1 would count two, and a later pass of the equations
    // would reset a value the handler set.)
    std::copy(before.begin(), before.end(), d->algebraics);
    setStringValues(textsBefore);
    function_updateDepend();
    checkModelError("function_updateDepend");
    // A model file whose sorted equations leave the when equations and
    // reinitialisations to function_when (the template road's, which
    // says so through sim_clauses_in_function_when) runs the clauses that fired, in
    // their order, and the equations again in the next round.
    // A clause may read what another clause of the same instant sets
    // (b = 2 * a with a = time, the clause of b first), directly or through
    // an equation (c = y + 1 with y = 2 * a, or a Boolean u = time < t0 + w
    // of a t0 that a sample clause sets): the equations outside events run
    // and the clauses run again, each from the values before the event for
    // what it set itself (its save() then keeps the pre value), until the
    // values settle, at most once per clause. The equations outside events
    // are the sorted equations, discrete ones included (the output functions
    // leave out those that relations of crossings read), computed from the
    // values before the event for everything no clause set, so that a when
    // statement of an algorithm (j := j + 1) acts once in the event.
    // A clause whose condition reads what the clauses set (change(on), or
    // on and not pre(on), of an on that another clause sets) fires in this
    // round too, against the same values before the event, as the sorted
    // equations of the default road have it: the conditions are evaluated
    // again after the clauses, and the clauses run again from the start
    // with the ones that newly fired, until no more fire.
    // A clause that fires so through what earlier clauses set reads the
    // states as their reinits left them (when v > 0 after a reinit of v).
    // Where a reinit fires in such a wave beside a clause of another
    // condition that reads the state it sets (both through a phase = 1 of
    // the wave before), that condition reads the state the reinit leaves,
    // as at the event's instant: the clause does not fire where it no
    // longer holds so. A clause of the reinit's own condition fires with it.
    if (sim_clauses_in_function_when && sim_clauses_in_function_when() && !clauses.empty()) {
      const size_t nx = (size_t)d->nStates;
      const std::vector<double> x0(d->states, d->states + nx);
      // The states each wave of clauses reads: the first the states before
      // the event, each next one those the waves before it left. The wave
      // each clause fired in. The values each wave's conditions were found
      // on (the first's, the event's own, is not read), and the clauses of a
      // wave whose conditions the reinits of that wave turned false.
      std::vector<std::vector<double>> waveStates{x0};
      std::map<long, size_t> waveOf;
      std::vector<RecordValues> waveValues{RecordValues(d, true)};
      std::vector<long> dropped;
      auto conditionOf = [&](long clause) {
        const int i = static_cast<int>(clause - d->nZeroCrossing);
        return sim_clause_condition ? sim_clause_condition(i) : i;
      };
      const std::vector<double> a0(d->algebraics, d->algebraics + d->nAlgebraic);
      const std::vector<std::string> t0 = stringValues();
      auto values = [&] {
        std::vector<double> v(d->states, d->states + nx);
        v.insert(v.end(), d->algebraics, d->algebraics + d->nAlgebraic);
        return v;
      };
      for (;;) {
        std::sort(clauses.begin(), clauses.end());
        std::copy(x0.begin(), x0.end(), d->states);
        std::copy(a0.begin(), a0.end(), d->algebraics);
        setStringValues(t0);
        // What each clause set: indices into the states and then the
        // algebraics, and into the texts.
        std::vector<std::vector<size_t>> sets(clauses.size()), setTexts(clauses.size());
        auto mark = [](std::vector<size_t>& into, size_t i) {
          if (std::find(into.begin(), into.end(), i) == into.end()) into.push_back(i);
        };
        // The sorted equations on what the clauses set, then the output
        // functions (the equations of the aliases are there alone).
        auto dependents = [&] {
          std::vector<char> bySome(nx + (size_t)d->nAlgebraic, 0), textBySome(textsBefore.size(), 0);
          for (const std::vector<size_t>& s : sets)
            for (size_t i : s) bySome[i] = 1;
          for (const std::vector<size_t>& s : setTexts)
            for (size_t i : s)
              if (i < textBySome.size()) textBySome[i] = 1;
          for (size_t i = 0; i < before.size(); ++i)
            if (!bySome[nx + i]) d->algebraics[i] = before[i];
          std::vector<std::string> texts = stringValues();
          for (size_t i = 0; i < texts.size() && i < textsBefore.size(); ++i)
            if (!textBySome[i]) texts[i] = textsBefore[i];
          setStringValues(texts);
          function_updateDependents();
          checkModelError("function_updateDependents");
          outputs();
        };
        std::vector<double> lastPass;
        std::vector<std::string> lastTexts;
        for (size_t pass = 0; pass < clauses.size(); ++pass) {
          if (pass > 0) dependents();
          for (size_t c = 0; c < clauses.size(); ++c) {
            for (size_t i : sets[c])
              if (i >= nx) d->algebraics[i - nx] = before[i - nx];
            std::vector<std::string> texts = stringValues();
            if (!setTexts[c].empty()) {
              for (size_t i : setTexts[c]) texts[i] = t0[i];
              setStringValues(texts);
            }
            // Every clause reads the states before the event, whatever the
            // reinits of the others set: the reinits of one event are
            // simultaneous. The states the clause sets are kept over the
            // others' values.
            const std::vector<double> others(d->states, d->states + nx);
            const std::vector<double>& reads = waveStates[waveOf.count(clauses[c]) ? waveOf[clauses[c]] : 0];
            std::copy(reads.begin(), reads.end(), d->states);
            const std::vector<double> v = values();
            function_when(static_cast<int>(clauses[c] - d->nZeroCrossing));
            checkModelError("function_when");
            const std::vector<double> w = values();
            for (size_t i = 0; i < v.size(); ++i)
              if (w[i] != v[i]) mark(sets[c], i);
            for (size_t i = 0; i < nx; ++i)
              if (std::find(sets[c].begin(), sets[c].end(), i) == sets[c].end()) d->states[i] = others[i];
            const std::vector<std::string> after = stringValues();
            for (size_t i = 0; i < texts.size() && i < after.size(); ++i)
              if (after[i] != texts[i]) mark(setTexts[c], i);
          }
          std::vector<double> now = values();
          std::vector<std::string> nowTexts = stringValues();
          if (pass > 0 && now == lastPass && nowTexts == lastTexts) break;
          lastPass = std::move(now);
          lastTexts = std::move(nowTexts);
        }
        dependents();
        checkForDiscreteVarChanges();
        const std::vector<long> events = takeEvents();
        // The conditions of the latest wave's clauses, each on the values
        // they were found on with the states the reinits of that wave's
        // clauses of other conditions set.
        const size_t latest = waveStates.size() - 1;
        bool fell = false;
        // Whether the clause is still among the events found on the values
        // now in place; the values before the trial are put back.
        auto stillFires = [&](const RecordValues& now, long clause) {
          function_updateDependents();
          checkModelError("function_updateDependents");
          outputs();
          checkForDiscreteVarChanges();
          const std::vector<long> holding = takeEvents();
          now.restore();
          return std::find(holding.begin(), holding.end(), clause) != holding.end();
        };
        if (latest > 0) {
          std::map<int, std::vector<size_t>> groups;
          for (size_t c = 0; c < clauses.size(); ++c)
            if (waveOf.count(clauses[c]) && waveOf[clauses[c]] == latest) groups[conditionOf(clauses[c])].push_back(c);
          const RecordValues now(d, true);
          for (const auto& [condition, members] : groups) {
            std::vector<size_t> reinitialised;
            for (size_t c = 0; c < clauses.size(); ++c)
              if (waveOf.count(clauses[c]) && waveOf[clauses[c]] == latest && conditionOf(clauses[c]) != condition)
                for (size_t i : sets[c])
                  if (i < nx) reinitialised.push_back(i);
            if (reinitialised.empty()) continue;
            waveValues[latest].restore();
            for (size_t i : reinitialised) d->states[i] = now.states[i];
            if (stillFires(now, clauses[members.front()])) continue;
            for (size_t c : members) dropped.push_back(clauses[c]);
            fell = true;
          }
        }
        // The clauses of the event's own wave were found on the values
        // before any clause ran, beside what changed at the instant itself
        // (a delayed jump reaching its reading at a tick): one whose
        // condition no longer holds with the discrete values that the
        // clauses of other conditions set at the instant (when g3 < 1 of a
        // g3 = n - d3, where the tick's clause sets n and d3 delays n by
        // the tick's period) does not fire, as the sorted equations of the
        // default road solve the instant together. The reinitialised states
        // are left to the waves after it.
        if (latest == 0 && !fell) {
          std::map<int, std::vector<size_t>> groups;
          for (size_t c = 0; c < clauses.size(); ++c)
            if (!waveOf.count(clauses[c])) groups[conditionOf(clauses[c])].push_back(c);
          const RecordValues now(d, true);
          for (const auto& [condition, members] : groups) {
            std::vector<size_t> set;
            for (size_t c = 0; c < clauses.size(); ++c)
              if (!waveOf.count(clauses[c]) && conditionOf(clauses[c]) != condition)
                for (size_t i : sets[c])
                  if (i >= nx) set.push_back(i - nx);
            if (set.empty()) continue;
            waveValues[0].restore();
            for (size_t i : set) d->algebraics[i] = now.algebraics[i];
            if (stillFires(now, clauses[members.front()])) continue;
            for (size_t c : members) dropped.push_back(clauses[c]);
            fell = true;
          }
        }
        if (fell) {
          for (long c : dropped) {
            waveOf.erase(c);
            clauses.erase(std::remove(clauses.begin(), clauses.end(), c), clauses.end());
          }
          continue;
        }
        bool more = false;
        for (long e : events) {
          std::vector<long>& to = e < d->nZeroCrossing ? crossings : clauses;
          if (std::find(to.begin(), to.end(), e) != to.end()) continue;
          if (std::find(dropped.begin(), dropped.end(), e) != dropped.end()) continue;
          to.push_back(e);
          if (e >= d->nZeroCrossing) more = true, waveOf[e] = waveStates.size();
        }
        if (!more) break;
        waveStates.emplace_back(d->states, d->states + nx);
        waveValues.emplace_back(d, true);
      }
      again = 1;
    }
    // Events the handlers queued run in the next round.
    pending = takeEvents();
    for (long e : crossings)
      if (std::find(pending.begin(), pending.end(), e) == pending.end()) pending.push_back(e);
    if (oneRound || (!again && pending.empty())) break;
  }
  function_storeDelayed();
  outputs();
}

// An event at a sample instant or a crossing: the iteration of its clauses,
// then the values after it, with sample conditions back to false once their
// instant has passed; the pre values are the values after it. The
// initialisation's outputs read the pre values of the start (y = pre(u)
// with u = 4 stays at u's start there).
void eventAtInstant(DATA* d, std::vector<long> pending, bool preSaved = false, bool oneRound = false) {
  // At the event the relations and step functions take their values anew.
  const RelationsAsTheyAre computing;
  eventIteration(d, std::move(pending), preSaved, oneRound);
  setSampleInstant(std::numeric_limits<double>::quiet_NaN());
  function_updateDependents();
  checkModelError("function_updateDependents");
  if (oneRound) outputs();
  savePre();
  takeEvents();
  if (!oneRound) outputs();
  // integer() and its kin keep, until the next event, the values they have
  // after this one: their crossings watch for a change from those.
  anchorStepCrossings(d);
}

// The event of the crossings found at troot, at the point past them that
// passRoots took (delta past the root). Where switching relations stand
// within rounding of 0 there (two ideal diodes in series turn off together:
// each one's current and voltage cross 0 at the same instant), a mixed
// system may find no combination of its discrete values consistent: the
// event runs again from the same values a little further past the root,
// each time ten times as far, while passRoots finds such a point, so that
// the relations take the sides they leave 0 to. Any other failure, and the
// last of these, ends the run as before, with the first one's text.
// The least distance past the roots, relative to the time's scale, at which
// an event runs again: a relation that leaves 0 only with the square of the
// time (the current of a diode that turns off where the source's fall
// overtakes the load's) stands, a rounding step past the root, within the
// rounding of its system's solution, which may then seem consistent with
// either side.
const double minRetryDelta = 1e-10;
// The most points further past the roots that an event tries.
const int maxEventRetries = 3;

void eventPastRoots(Solver& s, double troot, double stop, const std::vector<int>& found, double delta,
                    const std::vector<long>& pending, bool preSaved) {
  DATA* d = s.d;
  const RecordValues record(d, true);
  const double time = d->timeValue;
  const PreValues pre = preValues();
  const state mem = get_memory_state();
  void* const guard = compiled_call_guard();
  const double instant = sampleInstantNow();
  for (int attempt = 0;; ++attempt) {
    const bool last = attempt > maxEventRetries;
    try {
      TrialPoint trial;
      refuseUnsureCombinations(!last);
      eventAtInstant(d, pending, preSaved);
      refuseUnsureCombinations(false);
      return;
    } catch (const TrialFailure& f) {
      refuseUnsureCombinations(false);
      if (!f.noCombination || last) error("%s", f.text.c_str());
    }
    restore_memory_state(mem);
    restore_compiled_call_guard(guard);
    setSampleInstant(instant);
    takeEvents();
    record.restore();
    d->timeValue = time;
    restorePreValues(pre);
    const double further =
        attempt < maxEventRetries && delta > 0 ? passRoots(s, troot, stop, found, std::max(delta * 10, minRetryDelta)) : 0;
    if (further > delta) {
      delta = further;
    } else {
      // The last attempt: where the event was, taking what the relations
      // give there.
      record.restore();
      d->timeValue = time;
      fromRecord(s);
      attempt = maxEventRetries;
    }
  }
}

// Levenberg-Marquardt on a finite-difference Jacobian: moves the unknowns
// to lower the sum of squares of the nr residuals that eval fills in (and
// whose sum it returns: a value that is not finite where they cannot be
// had). Gives the last sum.
double leastSquares(long nr, const std::vector<double*>& free, int iterations,
                    const std::function<double(std::vector<double>&)>& eval) {
  const long nu = (long)free.size();
  std::vector<double> r, r2, J((size_t)nr * nu), x(nu);
  double cost = eval(r);
  if (!std::isfinite(cost)) return cost;
  double mu = 1e-3;
  for (int it = 0; it < iterations && cost > 1e-24; ++it) {
    for (long j = 0; j < nu; ++j) x[j] = *free[j];
    for (long j = 0; j < nu; ++j) {
      double h = 1e-7 * std::fmax(1.0, std::fabs(x[j]));
      *free[j] = x[j] + h;
      const bool had = std::isfinite(eval(r2));
      *free[j] = x[j];
      for (long i = 0; i < nr; ++i) J[i + (size_t)j * nr] = had ? (r2[i] - r[i]) / h : 0.0;
    }
    // Normal equations (J'J + mu diag) dx = -J'r, over the entries that are
    // not zero (the rows of a whole initial system are sparse).
    std::vector<double> M((size_t)nu * nu, 0.0), g(nu, 0.0);
    std::vector<long> cols;
    for (long i = 0; i < nr; ++i) {
      cols.clear();
      for (long a = 0; a < nu; ++a)
        if (J[i + (size_t)a * nr] != 0) cols.push_back(a);
      for (long a : cols) {
        const double ja = J[i + (size_t)a * nr];
        g[a] -= ja * r[i];
        for (long b : cols) M[a + (size_t)b * nu] += ja * J[i + (size_t)b * nr];
      }
    }
    bool improved = false;
    for (int k = 0; k < 40 && !improved; ++k) {
      std::vector<double> Mk = M, dx = g;
      for (long a = 0; a < nu; ++a) Mk[a + (size_t)a * nu] *= 1 + mu, Mk[a + (size_t)a * nu] += 1e-300;
      // Gaussian elimination with partial pivoting on the small system.
      std::vector<double> L = Mk;
      bool ok = true;
      for (long c = 0; c < nu && ok; ++c) {
        long p = c;
        for (long q = c + 1; q < nu; ++q)
          if (std::fabs(L[q + c * nu]) > std::fabs(L[p + c * nu])) p = q;
        if (L[p + c * nu] == 0) ok = false;
        if (!ok) break;
        for (long e = 0; e < nu; ++e) std::swap(L[c + e * nu], L[p + e * nu]);
        std::swap(dx[c], dx[p]);
        for (long q = c + 1; q < nu; ++q) {
          double f = L[q + c * nu] / L[c + c * nu];
          if (f == 0) continue;
          for (long e = c; e < nu; ++e) L[q + e * nu] -= f * L[c + e * nu];
          dx[q] -= f * dx[c];
        }
      }
      if (ok)
        for (long c = nu - 1; c >= 0; --c) {
          double s = dx[c];
          for (long e = c + 1; e < nu; ++e) s -= L[c + e * nu] * dx[e];
          dx[c] = s / L[c + c * nu];
        }
      if (ok) {
        for (long j = 0; j < nu; ++j) *free[j] = x[j] + dx[j];
        double c2 = eval(r2);
        if (std::isfinite(c2) && c2 < cost) {
          improved = true;
          cost = c2;
          r = r2;
          mu = std::fmax(mu / 10, 1e-12);
          break;
        }
      }
      for (long j = 0; j < nu; ++j) *free[j] = x[j];
      mu *= 10;
    }
    if (!improved) break;
  }
  return cost;
}

// The states and parameters the initialisation leaves free.
std::vector<double*> freeStatesAndParameters(DATA* d) {
  std::vector<double*> free;
  long nx = d->nStates, ny = d->nAlgebraic, np = d->nParameters;
  if (d->initFixed) {
    for (long i = 0; i < nx; ++i)
      if (!d->initFixed[i]) free.push_back(&d->states[i]);
    for (long i = 0; i < np; ++i)
      if (!d->initFixed[2 * nx + ny + i]) free.push_back(&d->parameters[i]);
  }
  return free;
}

// Parts of the model's code run with a jump point: an error exit of the
// model's code (a division by zero at a first guess) ends the part, not the
// run; the values it computed before stay.
template <int (*modelPart)()>
int part(type_description*, type_description*) {
  modelPart();
  return modelErrorCode ? 1 : 0;
}

bool guarded(modelica_wrapper_fn part) {
  const state mem = get_memory_state();
  // The jump of an error exit passes over the scopes of the solvers it
  // leaves (the relations held by a nonlinear system's solve).
  const TrialState trials = trialState();
  void* const relations = sim_system_relations;
  const char* text = nullptr;
  if (call_compiled_function_guarded(part, nullptr, nullptr, &text) == 0) return true;
  restore_memory_state(mem);
  setTrialState(trials);
  sim_system_relations = relations;
  modelErrorCode = 0;
  return false;
}

int outputsPart() {
  outputs();
  return 0;
}

// How far past an event the delayed expressions are compared (relative to
// the time's scale): a bend of a slope s shows there as s times this.
const double bendProbe = 1e-8;

// The delayed expressions (by the delay's number) at the time `at` just past
// the record's, the states moved along their derivatives and the relations
// held: computed before an event and again after it, they differ only in
// the expressions that read a value the event changes (a discrete value, a
// relation, a state's derivative), whose values jump or bend at the event.
// Empty where the model's code fails there (an algebraic system, or an
// error exit such as an assert, which ends only this look). The record is
// left as it was.
std::vector<double> delayedPastEvent(Solver& s, double at) {
  DATA* d = s.d;
  const RecordValues saved(d, true);
  const double time = d->timeValue;
  for (long i = 0; i < d->nStates; ++i) d->states[i] += (at - time) * d->statesDerivatives[i];
  d->timeValue = at;
  std::vector<double> values;
  bool ran = false;
  if (atTrialPoint(s, [&] { ran = guarded(part<outputsPart>); }) && ran) {
    captureDelayed(&values);
    function_storeDelayed();
    captureDelayed(nullptr);
  }
  saved.restore();
  d->timeValue = time;
  return values;
}

// The values computed from guesses of the initial system (start values, a
// step of its solver), where an assert of the model need not hold: its
// failure ends the pass there, and the assert is tested at the solution.
// Any other error exit of the model's code stops the run as before.
void outputsAtGuess() {
  if (guarded(part<outputsPart>) || modelica_guarded_error_kind() == MODELICA_ERROR_ASSERT) return;
  outputs();
}

// What is bound to the parameters the initialisation solves for, computed
// from their values at each guess of the initial system, before the
// equations that read it.
int boundToInitialParameters() {
  if (initial_bound_parameters) initial_bound_parameters();
  return 0;
}

// Least squares on the initial residuals over the free states and
// parameters, the other variables computed from them by the sorted
// equations.
void initialLeastSquares(DATA* d) {
  std::vector<double*> free = freeStatesAndParameters(d);
  long nr = d->nInitialResiduals;
  if (free.empty() || nr <= 0) return;
  auto eval = [&](std::vector<double>& r) {
    boundToInitialParameters();
    checkModelError("initial_bound_parameters");
    outputsAtGuess();
    initial_residual();
    checkModelError("initial_residual");
    r.assign(d->initialResiduals, d->initialResiduals + nr);
    double s = 0;
    for (double v : r) s += v * v;
    return s;
  };
  double cost = leastSquares(nr, free, 200, eval);
  std::vector<double> r;
  eval(r);
  for (double* p : free)
    if (!std::isfinite(*p)) error("the initialisation found no finite solution");
  if (!std::isfinite(cost)) error("the initial residuals are not finite");
}

// The first pass of the sorted equations from the start values; false
// when a part of it ended in an error exit (each part is run as far as it
// goes). A system without free states or parameters, or without initial
// residuals, passes as outputs() does.
bool firstSortedPass(DATA* d) {
  if (freeStatesAndParameters(d).empty() || d->nInitialResiduals <= 0) {
    outputsAtGuess();
    return true;
  }
  bool whole = guarded(part<functionODE>);
  whole = guarded(part<functionDAE_output>) && whole;
  whole = guarded(part<functionDAE_output2>) && whole;
  return whole;
}

// Newton's method with step halving on n residuals in n unknowns (dense
// elimination with partial pivoting on a finite-difference Jacobian), for a
// system whose rows differ in scale by orders of magnitude, where the normal
// equations of the least squares would square the condition. Stops at a
// step that lowers no norm. Gives the last sum of
// squares.
double newtonSquare(long n, const std::vector<double*>& free, int iterations,
                    const std::function<double(std::vector<double>&)>& eval) {
  std::vector<double> r, r2, J((size_t)n * n), x(n);
  double cost = eval(r);
  for (int it = 0; it < iterations && std::isfinite(cost) && cost > 1e-24; ++it) {
    for (long j = 0; j < n; ++j) x[j] = *free[j];
    for (long j = 0; j < n; ++j) {
      double h = 1e-7 * std::fmax(1.0, std::fabs(x[j]));
      *free[j] = x[j] + h;
      const bool had = std::isfinite(eval(r2));
      *free[j] = x[j];
      if (!had) return cost;
      for (long i = 0; i < n; ++i) J[i + (size_t)j * n] = (r2[i] - r[i]) / h;
    }
    // Row echelon form: a column without a pivot above the rounding of its
    // own entries is a variable the system does not fix at this point (a
    // value behind a flow of zero): its step is 0.
    std::vector<double> b(n), dx(n, 0.0);
    for (long i = 0; i < n; ++i) b[i] = -r[i];
    std::vector<long> pivotRow(n, -1);
    long row = 0;
    for (long c = 0; c < n && row < n; ++c) {
      double size = 0;
      for (long q = 0; q < n; ++q) size = std::fmax(size, std::fabs(J[q + c * n]));
      long p = row;
      for (long q = row + 1; q < n; ++q)
        if (std::fabs(J[q + c * n]) > std::fabs(J[p + c * n])) p = q;
      if (!(std::fabs(J[p + c * n]) > 1e-12 * size)) continue;
      for (long e = c; e < n; ++e) std::swap(J[row + e * n], J[p + e * n]);
      std::swap(b[row], b[p]);
      for (long q = row + 1; q < n; ++q) {
        const double f = J[q + c * n] / J[row + c * n];
        if (f == 0) continue;
        for (long e = c; e < n; ++e) J[q + e * n] -= f * J[row + e * n];
        b[q] -= f * b[row];
      }
      pivotRow[c] = row++;
    }
    for (long c = n - 1; c >= 0; --c) {
      const long pr = pivotRow[c];
      if (pr < 0) continue;
      double s = b[pr];
      for (long e = c + 1; e < n; ++e) s -= J[pr + e * n] * dx[e];
      dx[c] = s / J[pr + c * n];
    }
    bool improved = false;
    for (double step = 1.0; step > 1e-9 && !improved; step /= 2) {
      for (long j = 0; j < n; ++j) *free[j] = x[j] + step * dx[j];
      const double c2 = eval(r2);
      if (std::isfinite(c2) && c2 < cost) {
        improved = true;
        cost = c2;
        r = r2;
      }
    }
    if (!improved) {
      for (long j = 0; j < n; ++j) *free[j] = x[j];
      break;
    }
  }
  return cost;
}

// The sorted equations compute the variables from the start values of the
// free states and parameters, and may not be defined there (U / m with a
// mass whose start is not given). When the first pass of them fails so,
// the first values of the free states and parameters come from the initial
// system as a whole: the initial residuals over the free states and
// parameters, every state derivative and every algebraic variable that is
// not discrete, none computed from another, and the fixed states, each held
// by the residual of its start (as many as there are residuals, else
// nothing is done), starting from what the pass computed. Where the
// residuals cannot be had there (u = 1 / M with a mass whose start is not
// given, and that a fixed start or an initial equation elsewhere
// determines), the unknowns other than the fixed states that are exactly 0
// are guesses that no equation may be evaluated with: they start from 1
// instead. A solution (every
// residual met as checkInitialResiduals asks) is kept; anything else leaves
// every value as it was, and the run stops where it stopped before. A system
// of more than maxWholeUnknowns unknowns is left so: the dense algebra grows
// with the cube of their number.
const long maxWholeUnknowns = 600;

void initialGuessFromWholeSystem(DATA* d) {
  std::vector<double*> free = freeStatesAndParameters(d);
  const long nr = d->nInitialResiduals;
  for (long i = 0; i < d->nStates; ++i) free.push_back(&d->statesDerivatives[i]);
  // The discrete variables keep their values: no residual computes them
  // (a fixed start of one is its pre value).
  const std::vector<size_t>& discrete = discreteSlots();
  for (long i = 0; i < d->nAlgebraic; ++i)
    if (!std::binary_search(discrete.begin(), discrete.end(), (size_t)i)) free.push_back(&d->algebraics[i]);
  const size_t guessed = free.size();
  for (long i = 0; d->initFixed && i < d->nStates; ++i)
    if (d->initFixed[i]) free.push_back(&d->states[i]);
  if ((long)free.size() != nr || nr > maxWholeUnknowns) return;
  std::vector<double> before;
  for (double* p : free) before.push_back(*p);
  auto eval = [&](std::vector<double>& r) {
    if (!guarded(part<boundToInitialParameters>) || !guarded(part<initial_residual>))
      return std::numeric_limits<double>::quiet_NaN();
    r.assign(d->initialResiduals, d->initialResiduals + nr);
    double s = 0;
    for (double v : r) s += v * v;
    return s;
  };
  std::vector<double> r;
  if (!std::isfinite(eval(r)))
    for (size_t i = 0; i < guessed; ++i)
      if (*free[i] == 0) *free[i] = 1;
  newtonSquare(nr, free, 100, eval);
  double scale = 1.0;
  for (double* p : free)
    if (std::isfinite(*p)) scale = std::fmax(scale, std::fabs(*p));
  bool met = std::isfinite(eval(r));
  for (double v : r)
    if (!(std::fabs(v) <= 1e-6 * scale)) met = false;
  if (!met)
    for (size_t i = 0; i < free.size(); ++i) *free[i] = before[i];
}

// After the initialisation every initial residual must be met, up to the
// accuracy of the solution relative to the size of the model's values: an
// initial system that is over-determined and inconsistent, or one the
// least squares could not solve, stops the run naming the worst equation.
void checkInitialResiduals(DATA* d) {
  const long nr = d->nInitialResiduals;
  if (nr <= 0) return;
  outputs();
  initial_residual();
  checkModelError("initial_residual");
  double scale = 1.0;
  auto widen = [&scale](const double* v, long n) {
    for (long i = 0; v && i < n; ++i)
      if (std::isfinite(v[i])) scale = std::fmax(scale, std::fabs(v[i]));
  };
  widen(d->states, d->nStates);
  widen(d->statesDerivatives, d->nStates);
  widen(d->algebraics, d->nAlgebraic);
  long worst = -1;
  double worstValue = 0;
  for (long i = 0; i < nr; ++i) {
    const double r = d->initialResiduals[i];
    const double a = std::isfinite(r) ? std::fabs(r) : HUGE_VAL;
    if (a > 1e-6 * scale && (worst < 0 || a > std::fabs(worstValue))) {
      worst = i;
      worstValue = std::isfinite(r) ? r : HUGE_VAL;
    }
  }
  if (worst < 0) return;
  const char* name = initial_residual_name ? initial_residual_name(worst) : nullptr;
  if (name)
    error("the initial equation %s is not met after the initialisation (residual %g)", name,
          d->initialResiduals[worst]);
  error("initial residual %ld is not met after the initialisation (residual %g)", worst,
        d->initialResiduals[worst]);
}

// A when-clause fires in the initial event only where its condition
// becomes true there: through initial() (when initial(), or an element
// initial() of a condition vector) or through a sample instant at the start.
// A condition that already holds at the start (when time >= 0) is not an
// edge: it fires when it becomes true later. The conditions' values before
// the event are therefore their values at the start with initial() false
// and no sample instant active; every other value stays as it was.
void conditionsBeforeStart(DATA* d) {
  if (d->nHelpVars <= 0 || !d->helpVars) return;
  const RecordValues saved(d);
  setInitial(false);
  setSampleInstant(std::numeric_limits<double>::quiet_NaN());
  function_updateDependents();
  checkModelError("function_updateDependents");
  setInitial(true);
  takeEvents();
  saved.restore();
  savePre();
}

// The values of the discrete variables (of those whose start value is not
// fixed), and the texts of the String ones.
struct DiscreteValues {
  std::vector<double> values, unfixed;
  std::vector<std::string> texts;
};

DiscreteValues discreteValues(DATA* d) {
  DiscreteValues v;
  for (size_t i : discreteSlots()) v.values.push_back(d->algebraics[i]);
  for (size_t i : discreteSlots(true)) v.unfixed.push_back(d->algebraics[i]);
  v.texts = stringValues();
  return v;
}

void setDiscreteValues(DATA* d, const DiscreteValues& v) {
  const std::vector<size_t>& slots = discreteSlots();
  for (size_t k = 0; k < slots.size() && k < v.values.size(); ++k) d->algebraics[slots[k]] = v.values[k];
  setStringValues(v.texts);
}

void setUnfixedValues(DATA* d, const DiscreteValues& v) {
  const std::vector<size_t>& slots = discreteSlots(true);
  for (size_t k = 0; k < slots.size() && k < v.unfixed.size(); ++k) d->algebraics[slots[k]] = v.unfixed[k];
}

// The initial event, from the values of the record as they are (the
// solution of the initial system) with the discrete variables at their
// start values, which are thus their pre values. Only the clauses of
// initial() act in it: a sample clock ticking at the start ticks in the
// event right after the initialisation, as do the clauses that wait for a
// change the initialisation made.
void initialEvent(DATA* d, const DiscreteValues& start) {
  setDiscreteValues(d, start);
  savePre();
  function_storeDelayed();
  std::vector<long> initialEvents = takeEvents();
  conditionsBeforeStart(d);
  eventAtInstant(d, initialEvents, false, true);
}

// The discrete values at the start before the initial system is solved:
// the sorted equations with initial() true and the pre values the start
// values, run on the start values. Only the
// discrete variables whose start value is not fixed keep what they give;
// every other value is put back (states a reinit set included), and all
// of them where the model's code ends in an error there (a division by a
// variable whose start value is 0): the initial system is then solved with
// the start values of the discrete variables. A clause that this pass runs
// and the initial event does not (when time >= 0) gives values that the
// event then changes, and the system is solved again.
void discreteValuesFromStart(DATA* d) {
  const RecordValues saved(d, true);
  savePre();
  const bool ran = guarded(part<function_updateDependents>);
  takeEvents();
  const DiscreteValues found = discreteValues(d);
  saved.restore();
  if (ran) setUnfixedValues(d, found);
}

// The initial system with the values of the discrete variables in the
// record.
void solveInitialSystem(DATA* d) {
  // The removed simple equations are computed after the blocks that may
  // read them: one pass first, so that the initialisation sees their values.
  if (!firstSortedPass(d)) {
    initialGuessFromWholeSystem(d);
    outputsAtGuess();
  }
  initialLeastSquares(d);
  checkInitialResiduals(d);
  outputs();
}

// The initialisation uses the discrete values the model gives at the start
// (initial() true, their pre values the start values): they are computed
// before the initial system is solved and again, by the initial event,
// after. The ones whose start is fixed are solved with their start values
// first: only a clause that fires in the initial event (when initial())
// gives them other values. While the event gives other values than those
// the system was solved with, the system is solved again with them, at most
// maxInitialSolutions times. The start has settled when the event gives
// the values the system was solved with, or the same values as the event
// after the solution before: a when-clause that fires in the initial event
// (when initial() then n = pre(n) + 1) changes the values it sets and the
// ones computed from them there every time, and solving again with them
// changes nothing the event gives.
const int maxInitialSolutions = 20;

void initialise(DATA* d) {
  // The pre values at the start are the start values (those the initial
  // equations gave through pre(v) = e among them): the initial system reads
  // them so from its first solution on.
  savePre();
  const DiscreteValues start = discreteValues(d);
  if (!discreteSlots(true).empty()) discreteValuesFromStart(d);
  const std::vector<size_t>& slots = discreteSlots();
  const size_t nx = (size_t)d->nStates;
  auto differing = [&](const std::vector<double>& from, const std::vector<double>& to) {
    std::string names;
    for (size_t k = 0; k < slots.size() && k < from.size() && k < to.size(); ++k) {
      const double a = from[k], b = to[k];
      if (a == b || (std::isnan(a) && std::isnan(b))) continue;
      const char* name = d->algebraicsNames ? d->algebraicsNames[slots[k]] : nullptr;
      names += (names.empty() ? "" : ", ") + (name ? std::string(name) : "algebraic" + std::to_string(slots[k]));
    }
    return names;
  };
  std::vector<double> lastGiven;
  for (int solution = 1;; ++solution) {
    solveInitialSystem(d);
    const DiscreteValues used = discreteValues(d);
    const std::vector<double> states(d->states, d->states + nx);
    const std::vector<double> derivatives(d->statesDerivatives, d->statesDerivatives + nx);
    initialEvent(d, start);
    const DiscreteValues given = discreteValues(d);
    const std::string changed = differing(used.values, given.values);
    if (changed.empty()) return;
    const std::string again = solution > 1 ? differing(lastGiven, given.values) : changed;
    if (again.empty()) return;
    if (solution >= maxInitialSolutions)
      error("the discrete values at the start did not settle after %d solutions of the initial system: %s",
            maxInitialSolutions, again.c_str());
    lastGiven = given.values;
    // The states of the solution (a reinit of the event is made again by
    // the next one), the event's values of the discrete variables, whose
    // pre values are their start values again (the event saved its own):
    // the initial system reads pre(y) = pre_y_start so.
    std::copy(states.begin(), states.end(), d->states);
    std::copy(derivatives.begin(), derivatives.end(), d->statesDerivatives);
    setDiscreteValues(d, start);
    savePre();
    setDiscreteValues(d, given);
  }
}

// Right after the initialisation, at its instant, comes an event as at any
// other: the sample clocks that tick at the start tick in it (a clock
// sample(0, dt) ticks at 0, dt, 2 dt, ...; the integrator's next sample time
// is the one after the start), and the clauses fire whose conditions become
// true as initial() turns false (when not initial()) or through what the
// event changes (change(x) of an x computed from pre values, which are now
// the initialisation's). The result holds the row of the initialisation's
// values before it. Without a tick, the conditions and discrete values are
// looked at first with every value kept, so that a run without such an
// event stays as it was.
void eventAfterInitialisation(DATA* d, Results& out, double t0) {
  std::vector<long> ticks;
  bool tick = false;
  for (const SampleClock& c : sampleClocks()) {
    if (!atInstant(c, t0)) continue;
    tick = true;
    if (c.zeroCrossing >= 0 && std::find(ticks.begin(), ticks.end(), c.zeroCrossing) == ticks.end())
      ticks.push_back(c.zeroCrossing);
  }
  if (!tick) {
    const RecordValues saved(d, true);
    const std::vector<long> queued = takeEvents();
    const DiscreteValues before = discreteValues(d);
    function_updateDependents();
    checkModelError("function_updateDependents");
    bool happens = false;
    for (long i = 0; d->helpVars && i < d->nHelpVars && !happens; ++i)
      happens = d->helpVars[i] != 0 && pre(d->helpVars[i]) == 0;
    const DiscreteValues after = discreteValues(d);
    for (size_t k = 0; k < before.values.size() && k < after.values.size() && !happens; ++k) {
      const double a = before.values[k], b = after.values[k];
      happens = a != b && !(std::isnan(a) && std::isnan(b));
    }
    happens = happens || before.texts != after.texts;
    // The conditions that only turn false take their values after the
    // initialisation all the same (n > pre(n), true there against the
    // start's pre(n), becomes true again at n's next rise).
    const std::vector<double> conditions(d->helpVars, d->helpVars + (d->helpVars ? d->nHelpVars : 0));
    takeEvents();
    for (long e : queued) AddEvent(e);
    saved.restore();
    if (!happens) {
      std::copy(conditions.begin(), conditions.end(), d->helpVars);
      savePre();
      return;
    }
  }
  out.add(d);
  if (tick) setSampleInstant(t0);
  eventAtInstant(d, ticks);
}

// The parameters the initialisation solves for, and what is bound to them:
// the initial system is solved once for their values, from which what is
// bound to them is computed (the start values of discrete variables among
// it, their pre values in the initialisation); every other value is put
// back, and the initialisation starts so. Gives their values when start
// values of discrete variables are bound to them, none otherwise (what else
// is bound to them is computed again at every guess of the initial
// system).
std::vector<double> solveForInitialParameters(DATA* d) {
  std::vector<double> values;
  if (!initial_bound_parameters) return values;
  {
    // As the initialisation's first solution is found.
    const RecordValues saved(d, true);
    savePre();
    if (!discreteSlots(true).empty()) discreteValuesFromStart(d);
    solveInitialSystem(d);
    saved.restore();
  }
  // Whether it sets start values: the algebraic slots it writes.
  bool setsStarts = false;
  {
    const RecordValues saved(d, true);
    std::fill(d->algebraics, d->algebraics + d->nAlgebraic, std::numeric_limits<double>::quiet_NaN());
    boundToInitialParameters();
    checkModelError("initial_bound_parameters");
    for (long i = 0; i < d->nAlgebraic && !setsStarts; ++i) setsStarts = !std::isnan(d->algebraics[i]);
    saved.restore();
  }
  boundToInitialParameters();
  checkModelError("initial_bound_parameters");
  if (!setsStarts) return values;
  for (long i = 0; d->initFixed && i < d->nParameters; ++i)
    if (!d->initFixed[2 * d->nStates + d->nAlgebraic + i]) values.push_back(d->parameters[i]);
  return values;
}

// The start values of discrete variables bound to the parameters the
// initialisation solves for were computed from their values before it (the
// initialisation starts from them): where it then gives one of those
// parameters another value (the values bound to it change what the initial
// system gives it), the run stops naming it.
void checkInitialParameters(DATA* d, const std::vector<double>& values) {
  if (values.empty()) return;
  size_t k = 0;
  for (long i = 0; d->initFixed && i < d->nParameters && k < values.size(); ++i) {
    if (d->initFixed[2 * d->nStates + d->nAlgebraic + i]) continue;
    const double before = values[k++], after = d->parameters[i];
    if (std::fabs(after - before) <= 1e-6 * std::fmax(1.0, std::fabs(before))) continue;
    const char* name = d->parametersNames ? d->parametersNames[i] : nullptr;
    error("the parameter %s that the initialisation solves for is %.15g after it, but the start values bound to "
          "it were computed from its value %.15g before it",
          name ? name : ("parameter" + std::to_string(i)).c_str(), after, before);
  }
}

}  // namespace

void simulate(DATA* d, const InitFile& settings, Results& out) {
  const long n = settings.intervals;
  const double t0 = settings.start, t1 = settings.stop;
  auto gridTime = [&](long i) { return i == n ? t1 : t0 + (double)i * (t1 - t0) / (double)n; };
  // How close to an output point a time is that point: a rounding step, and
  // never more than a millionth of the output interval (a run over
  // picoseconds has its points 5e-14 apart).
  const double outputStep = (t1 - t0) / (double)n;
  auto atPoint = [&](double x) { return std::min(1e-12 * (1 + std::fabs(x)), 1e-6 * outputStep); };

  d->timeValue = t0;
  setInitial(true);
  bound_parameters();
  checkModelError("bound_parameters");
  initial_function();
  checkModelError("initial_function");
  const std::vector<double> initialParameters = solveForInitialParameters(d);
  initialise(d);
  checkInitialParameters(d, initialParameters);
  setInitial(false);
  eventAfterInitialisation(d, out, t0);
  out.add(d);

  Solver s;
  s.d = d;
  s.neq = std::max<long>(d->nStates, 1);
  s.tolerance = settings.tolerance;
  if (SUNContext_Create(nullptr, &s.ctx) != 0) error("cannot create the integrator's context");
  s.yy = N_VNew_Serial(s.neq, s.ctx);
  s.yp = N_VNew_Serial(s.neq, s.ctx);
  if (!s.yy || !s.yp) error("out of memory");
  fromRecord(s);
  s.mem = IDACreate(s.ctx);
  if (!s.mem) error("cannot create the integrator");
  check(IDAInit(s.mem, residual, t0, s.yy, s.yp), "IDAInit");
  check(IDASStolerances(s.mem, settings.tolerance, settings.tolerance), "IDASStolerances");
  check(IDASetUserData(s.mem, &s), "IDASetUserData");
  s.A = SUNDenseMatrix(s.neq, s.neq, s.ctx);
  s.LS = SUNLinSol_Dense(s.yy, s.A, s.ctx);
  if (!s.A || !s.LS) error("out of memory");
  check(IDASetLinearSolver(s.mem, s.LS, s.A), "IDASetLinearSolver");
  check(IDASetMaxNumSteps(s.mem, maxSteps), "IDASetMaxNumSteps");
  long ng = d->nZeroCrossing;
  if (ng > 0) check(IDARootInit(s.mem, (int)ng, integratorRoots), "IDARootInit");
  std::vector<int> found(std::max<long>(ng, 1));

  // Between events the relations and step functions keep their values of
  // the last event.
  holdEventValues(true);
  double t = t0;
  long next = 1;
  const long maxEvents = 10000000L;
  long eventCount = 0;
  std::vector<long> sameTimeEvents((size_t)std::max<long>(ng, 0) + 1, 0);
  double lastEventTime = std::numeric_limits<double>::quiet_NaN();
  while (next <= n) {
    double tout = gridTime(next);
    if (tout - t <= atPoint(tout)) {
      // An event ended on this output point: the integrator cannot start a
      // step of length zero, and the values are those after the event. The
      // row stands at the point itself (the event was moved past its root
      // by a rounding step).
      const double eventTime = d->timeValue;
      d->timeValue = tout;
      out.add(d);
      d->timeValue = eventTime;
      ++next;
      continue;
    }
    // A sample instant within rounding of the output point (or the stop
    // time) is that point: the window is the clocks' own, on every time
    // scale.
    const double ts = nextSampleTime(t);
    const double window = sampleWindow(ts);
    bool toSample = std::isfinite(ts) && ts <= tout + window && ts <= t1 + window;
    double target = toSample ? std::min(ts, tout) : tout;
    if (toSample && std::fabs(ts - tout) <= window) target = tout;
    // A jump of a delayed expression reaching its reading is an event of
    // its own (within rounding of the target, the target's).
    const double tj = nextDelayedJump(t);
    const double jumpWindow = delayedJumpWindow(tj);
    const bool toJump = std::isfinite(tj) && tj <= target + jumpWindow;
    if (toJump && tj < target - jumpWindow) target = tj;
    // A kink of a delayed value is a point of its own.
    const double tk = nextDelayedKink(t);
    const double kinkWindow = delayedJumpWindow(tk);
    const bool toKink = std::isfinite(tk) && tk <= target + kinkWindow;
    if (toKink && tk < target - kinkWindow) target = tk;
    check(IDASetStopTime(s.mem, target), "IDASetStopTime");
    double tret = t;
    s.trialFailure.clear();
    int flag = integrate(s, target, tret);
    // Where the step can shrink no further, the failure of the algebraic
    // system there is the run's.
    if (flag < 0 && !s.trialFailure.empty() &&
        (flag == IDA_ERR_FAIL || flag == IDA_CONV_FAIL || flag == IDA_REP_RES_ERR || flag == IDA_RES_FAIL ||
         flag == IDA_LSETUP_FAIL || flag == IDA_RTFUNC_FAIL))
      error("%s", s.trialFailure.c_str());
    if (flag < 0 && !s.trialFailure.empty())
      error("the integrator failed at time %.15g (IDA status %d) after: %s", tret, flag, s.trialFailure.c_str());
    if (flag < 0) error("the integrator failed at time %.15g (IDA status %d)", tret, flag);
    toRecord(s, tret);
    t = tret;
    bool event = false;
    bool preSaved = false;
    bool rootEvent = false;
    double rootDelta = 0;
    std::vector<long> pending;
    if (flag != IDA_ROOT_RETURN && rootJustAfter(s, tret, t1, found)) flag = IDA_ROOT_RETURN;
    else if (flag == IDA_ROOT_RETURN)
      check(IDAGetRootInfo(s.mem, found.data()), "IDAGetRootInfo");
    if (flag == IDA_ROOT_RETURN) {
      for (long i = 0; i < ng; ++i)
        if (found[i]) pending.push_back(i);
      event = true;
      preSaved = savePreBeforeRoots(s, tret, found);
      rootEvent = true;
      rootDelta = passRoots(s, tret, t1, found);
      t = d->timeValue;
    }
    bool reached = flag != IDA_ROOT_RETURN && std::fabs(t - target) <= atPoint(t);
    if (reached) t = target, d->timeValue = t;
    bool atSample = reached && toSample && std::fabs(target - ts) <= window;
    // A root on a sample instant (x > 0.55 with x = time) is both events:
    // the instant is not reached again once the root is passed. The
    // integrator locates a root within its rounding of the step's ends.
    double lastStep = 0;
    if (IDAGetLastStep(s.mem, &lastStep) != IDA_SUCCESS) lastStep = 0;
    const double rootWindow =
        window + 100 * std::numeric_limits<double>::epsilon() * (std::fabs(ts) + std::fabs(lastStep));
    const bool rootAtSample = flag == IDA_ROOT_RETURN && toSample && std::fabs(tret - ts) <= rootWindow;
    if (atSample || rootAtSample) {
      const double instant = atSample ? t : ts;
      setSampleInstant(instant);
      for (const SampleClock& c : sampleClocks())
        if (c.zeroCrossing >= 0 && atInstant(c, instant)) pending.push_back(c.zeroCrossing);
      event = true;
    }
    if (reached && toJump && std::fabs(target - tj) <= jumpWindow) event = true;
    // The values just before an event read the delayed jumps that reach
    // their readings at it as they were before them: the event's first row
    // and its pre values hold them so (change() of a delayed value sees
    // the jump, and a second delay of it stores the jump whole).
    readBeforeDelayedJumps(event);
    outputsHeldOrAsTheyAre(s);
    // The delayed values just before an event (those after it are stored
    // once it has run), with the points inside the last step.
    storeDelayedInStep(s);
    // An event writes two rows at its time, the values just before it and
    // the values after it, so that a reading between rows follows the step.
    // An output point within the event's time (from the root to the point
    // past it where the event is run, give or take the grid's tolerance) is
    // these two rows, under the output point's time.
    bool absorbed = false;
    // The delayed expressions just past the event as they would go on
    // without it.
    const double probeAt = t + bendProbe * (1 + std::fabs(t));
    const bool probe = event && delaysStored();
    const std::vector<double> goingOn = probe ? delayedPastEvent(s, probeAt) : std::vector<double>();
    if (event) {
      if (++eventCount > maxEvents) error("more than %ld events", maxEvents);
      // Events that keep coming without time passing never end (a relation
      // that switches back as soon as it has switched, chattering, moves
      // the time of each event only by the rounding step past its root).
      // Those are the same crossings switching again and again: distinct
      // crossings close together (bodies that reach a floor within
      // picoseconds of each other) each switch once or twice, however many
      // of them there are. Each crossing counts its events since time last
      // passed; the events without a crossing count together.
      if (!(std::fabs(t - lastEventTime) <= 1e-12 * (1 + std::fabs(t))))
        std::fill(sameTimeEvents.begin(), sameTimeEvents.end(), 0);
      lastEventTime = t;
      bool counted = false;
      std::vector<long> fired = pending;
      std::sort(fired.begin(), fired.end());
      fired.erase(std::unique(fired.begin(), fired.end()), fired.end());
      for (long e : fired)
        if (e >= 0 && e < ng) {
          if (++sameTimeEvents[(size_t)e] > maxEventRounds)
            error("more than %d events at time %.15g without time passing", maxEventRounds, t);
          counted = true;
        }
      if (!counted && ++sameTimeEvents[(size_t)ng] > maxEventRounds)
        error("more than %d events at time %.15g without time passing", maxEventRounds, t);
      const double from = rootEvent ? std::min(tret, t) : t;
      const double tolerance = atPoint(tout);
      absorbed = tout >= from - tolerance && tout <= t + tolerance;
      const double stamp = absorbed ? tout : t;
      if (rootEvent)
        addRowBeforeRoots(s, out, tret, found, stamp);
      else
        addRowAt(out, d, stamp);
      // The event itself reads the jumps: the record holds the values
      // after them (a variable that is the delayed value under another
      // name, which the output functions alone compute, among them), the
      // pre values those before.
      if (readBeforeDelayedJumps(false)) {
        if (!preSaved) savePre();
        preSaved = true;
        outputsHeldOrAsTheyAre(s);
      }
      if (rootEvent)
        eventPastRoots(s, tret, t1, found, rootDelta, pending, preSaved);
      else
        eventAtInstant(d, pending, preSaved);
      t = d->timeValue;
      fromRecord(s);
      check(IDAReInit(s.mem, t, s.yy, s.yp), "IDAReInit");
      s.failedTrials = s.failedInRow = 0;
      addRowAt(out, d, stamp);
      if (absorbed) ++next;
      dropDelayedJumpsUpTo(t);
    }
    function_storeDelayed();
    // The expressions may have kinks at an event, and those that read a
    // delayed value at its kink: their points there are breaks, and their
    // delays' readings have kinks one delay later.
    // At an event those are the expressions that read a value it changed
    // (they go on otherwise than they would without it), and those that
    // read a delayed value with a kink at its time.
    if (probe) {
      const std::vector<double> after = t < probeAt ? delayedPastEvent(s, probeAt) : std::vector<double>();
      for (size_t k = 0; k < delayedCount(); ++k) {
        const bool same = k < goingOn.size() && k < after.size() &&
                          (goingOn[k] == after[k] || (std::isnan(goingOn[k]) && std::isnan(after[k])));
        if (!same) breakDelayed((int)k, t);
      }
      for (int k : takeDelayedKinksUpTo(t))
        for (int j : readersOfDelay(s, k)) breakDelayed(j, t);
    } else if (reached && toKink && std::fabs(target - tk) <= kinkWindow) {
      for (int k : takeDelayedKinksUpTo(t))
        for (int j : readersOfDelay(s, k)) breakDelayed(j, t);
    }
    if (!absorbed && reached && target == tout) {
      out.add(d);
      ++next;
    }
  }
  // The terminal event, for a model that asks for terminal(): the clauses
  // whose conditions it makes true fire, and the last row holds the values
  // after it.
  if (terminalAskedFor() && !out.names.empty() && out.rows.size() >= out.names.size()) {
    setTerminal(true);
    outputs();
    eventAtInstant(d, {});
    out.rows.resize(out.rows.size() - out.names.size());
    out.add(d);
    setTerminal(false);
  }
  holdEventValues(false);
  IDAFree(&s.mem);
  SUNLinSolFree(s.LS);
  SUNMatDestroy(s.A);
  N_VDestroy(s.yy);
  N_VDestroy(s.yp);
  SUNContext_Free(&s.ctx);
}

// The stack of the simulation, and the recursion of the model's functions
// that runs out of it. The stack may grow to stackBytes where the system's
// limit allows (a function of the model recursing 100000 deep fits), and no
// further where the system sets no limit; a
// fault in the guarded region at its end is the recursion going deeper
// still, which ends the run with a message and status 1 instead of a
// crash: the handler jumps back to main, which stops as every stop does
// (the rows computed so far written). Before main is ready for the jump,
// the message is written as a signal handler may write, and nothing else.
const char* const stackOverflowMessage =
    "the recursion of the model's functions went too deep: the stack of the simulation ran out";
sigjmp_buf stackOverflowJump;
volatile sig_atomic_t stackOverflowJumpSet = 0;

namespace {

const rlim_t stackBytes = rlim_t(64) << 20;
// How far below (and above) the end of the stack a fault counts as the
// stack's: the system keeps a gap of a megabyte below a growing stack, and
// one frame may reach past it.
const uintptr_t stackFaultMargin = uintptr_t(2) << 20;
uintptr_t stackEnd = 0;
struct sigaction previousSegv;
alignas(16) char signalStack[64 * 1024];

void onSegv(int sig, siginfo_t* info, void* context) {
  const uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
  if (stackEnd != 0 && addr + stackFaultMargin >= stackEnd && addr < stackEnd + stackFaultMargin) {
    if (stackOverflowJumpSet) siglongjmp(stackOverflowJump, 1);
    ssize_t ignored = write(2, "Error: ", 7);
    ignored = write(2, stackOverflowMessage, std::strlen(stackOverflowMessage));
    ignored = write(2, "\n", 1);
    (void)ignored;
    _exit(1);
  }
  // Any other fault goes to whoever handled it before, else it recurs with
  // the default action once this handler returns.
  if (previousSegv.sa_flags & SA_SIGINFO) {
    previousSegv.sa_sigaction(sig, info, context);
  } else if (previousSegv.sa_handler != SIG_IGN && previousSegv.sa_handler != SIG_DFL) {
    previousSegv.sa_handler(sig);
  } else {
    std::signal(SIGSEGV, SIG_DFL);
  }
}

void watchStack() {
  // An unlimited stack is bounded here at stackBytes: the system would let
  // the recursion grow into the rest of the address space, where no fault
  // marks the end of the stack and the run dies of whatever it meets first.
  // The limit is read as the stack grows, so it holds from now on.
  struct rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) == 0 && (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur < stackBytes)) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY || limit.rlim_max > stackBytes ? stackBytes : limit.rlim_max;
    setrlimit(RLIMIT_STACK, &limit);
  }
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* low = nullptr;
  size_t size = 0;
  const bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  if (!known || !low) return;
  stack_t alternate{};
  alternate.ss_sp = signalStack;
  alternate.ss_size = sizeof signalStack;
  if (sigaltstack(&alternate, nullptr) != 0) return;
  struct sigaction action{};
  action.sa_sigaction = onSegv;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGSEGV, &action, &previousSegv) == 0) stackEnd = reinterpret_cast<uintptr_t>(low);
}

}  // namespace

}  // namespace sim

int main(int argc, char** argv) {
  if (argc < 1 || !argv[0] || !*argv[0]) sim::error("no program name to derive the file names from");
  // A limit on the file size makes a write fail instead of ending the
  // process (the result file is then left as it was).
  std::signal(SIGXFSZ, SIG_IGN);
  sim::watchStack();
  std::string prefix = argv[0];
  if (prefix.size() > 4 && prefix.compare(prefix.size() - 4, 4, ".exe") == 0)
    prefix.resize(prefix.size() - 4);
  DATA* d = initializeDataStruc(ALL);
  if (!d) sim::error("cannot allocate the simulation data");
  setLocalData(d);
  sim::setData(d);
  sim::allocatePre(d);
  sim::InitFile settings = sim::readInitFile(prefix + "_init.txt", d);
  sim::Results results;
  results.names = sim::resultNames(d);
  const std::string model = d->modelName ? d->modelName : model_name;
  sim::keepRowsOnFailure(&results, prefix + "_res.plt", model);
  modelica_set_error_exit(sim::modelErrorExit);
  if (sigsetjmp(sim::stackOverflowJump, 1) != 0) sim::error("%s", sim::stackOverflowMessage);
  sim::stackOverflowJumpSet = 1;
  sim::openStream(d);
  try {
    sim::simulate(d, settings, results);
  } catch (const std::bad_alloc&) {
    results.outOfMemory();
  }
  sim::closeStream();
  modelica_set_error_exit(nullptr);
  sim::keepRowsOnFailure(nullptr, "", "");
  sim::writeResults(prefix + "_res.plt", results, model);
  deInitializeDataStruc(d, ALL);
  return 0;
}
