// Pre values, the event queue, sample clocks, delayed expressions and the
// runtime's error exit.
#include <map>
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "modelica.h"
#include "sim_internal.hpp"

int modelErrorCode = 0;
int sim_verbose = 0;
int inUpdate = 0;
long sim_current_zero_crossing = -1;

namespace sim {
namespace {

DATA* current = nullptr;
bool initialPhase = false;
// The terminal event at the end of the run, and whether the model's code
// asked for terminal() at all.
bool terminalPhase = false;
bool terminalAsked = false;

// The pre value of each double slot of the record, by array.
std::vector<double> preStates, preDerivatives, preAlgebraics, preParameters, preHelp;
// The pre texts of the String variables, owned here (a variable's own text
// is freed when the variable is set again).
std::vector<std::string> preTexts;

std::vector<long> events;
std::vector<SampleClock> clocks;
double sampleInstant = std::numeric_limits<double>::quiet_NaN();

struct DelayBuffer {
  std::vector<double> t, v;
  // The largest delay a reading may ask for (NaN where not known).
  double maxDelay = std::numeric_limits<double>::quiet_NaN();
  // The delay given at every store so far (NaN before the first), and
  // whether it has changed: the jumps of a delay whose delay varies are no
  // events of their own.
  double delay = std::numeric_limits<double>::quiet_NaN();
  bool delayVaries = false;
  // How many pairs of points at one time (jumps and breaks) it holds: a
  // reading of a buffer without any looks for none.
  size_t pairs = 0;
};
std::vector<DelayBuffer> delays;
// The times at which a jump of a delayed expression reaches its reading,
// with the delay's number.
std::multimap<double, int> delayedJumps;
// The times at which the reading of a delay has a kink (its start, or a
// break of its expression, plus the delay), with the delay's number.
std::multimap<double, int> delayedKinks;
// The delay whose reading is moved a little (to find the delays whose
// expressions read it), or -1.
int movedDelay = -1;
// Whether a reading on a jump takes the value before it, and whether one
// did since that was set.
bool beforeJumps = false;
bool readOnJump = false;
// The time the integration towards the next stop started from (NaN outside
// it): its steps, up to the stop, read a jump that reaches its reading at
// the stop as the value before it.
double stepsFrom = std::numeric_limits<double>::quiet_NaN();

// The pre slot of a slot of one of the record's arrays, or null.
double* preSlot(const double* p) {
  if (!current) return nullptr;
  struct Area {
    const double* base;
    long n;
    std::vector<double>* pre;
  } areas[] = {
      {current->states, current->nStates, &preStates},
      {current->statesDerivatives, current->nStates, &preDerivatives},
      {current->algebraics, current->nAlgebraic, &preAlgebraics},
      {current->parameters, current->nParameters, &preParameters},
      {current->helpVars, current->nHelpVars, &preHelp},
  };
  for (const Area& a : areas)
    if (a.base && p >= a.base && p < a.base + a.n && (long)a.pre->size() == a.n)
      return a.pre->data() + (p - a.base);
  return nullptr;
}

// The pre text of a String variable's slot, or null.
std::string* preText(char* const* p) {
  if (!current) return nullptr;
  char** base = current->stringVariables.algebraics;
  const long n = current->stringVariables.nAlgebraic;
  if (base && p >= base && p < base + n && (long)preTexts.size() == n) return &preTexts[(size_t)(p - base)];
  return nullptr;
}

}  // namespace

namespace {
const Results* keptRows = nullptr;
std::string keptPath, keptModel;

// Writes the rows kept so far, once (a failure while they are written ends
// plainly): none where the run stops before its first row, so that no file
// of an earlier run stands for this one.
void writeKeptRows() {
  const Results* r = keptRows;
  keptRows = nullptr;
  std::string why;
  if (r && !writeResultsFile(keptPath, *r, keptModel, why)) {
    std::fflush(stdout);
    std::fprintf(stderr, "Error: cannot write the result file %s: %s\n", keptPath.c_str(), why.c_str());
  }
}
}  // namespace

std::string vformatted(const char* format, va_list ap) {
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(nullptr, 0, format, ap);
  std::string text(n > 0 ? (size_t)n : 0, '\0');
  if (n > 0) std::vsnprintf(text.data(), (size_t)n + 1, format, again);
  va_end(again);
  return text;
}

std::string formatted(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = vformatted(format, ap);
  va_end(ap);
  return text;
}

// Every stop of a running simulation (its rows kept by main) writes the
// rows computed up to it, then says why.
void error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = vformatted(format, ap);
  va_end(ap);
  writeKeptRows();
  std::fflush(stdout);
  std::fputs("Error: ", stderr);
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::exit(1);
}

namespace {
// How many TrialPoints live.
int trialDepth = 0;
}  // namespace

TrialPoint::TrialPoint() { ++trialDepth; }
TrialPoint::~TrialPoint() { --trialDepth; }
TrialState trialState() { return trialDepth; }
void setTrialState(TrialState state) { trialDepth = state; }

void solverFailure(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = vformatted(format, ap);
  va_end(ap);
  if (trialDepth > 0) throw TrialFailure{text};
  error("%s", text.c_str());
}

void keepRowsOnFailure(const Results* r, const std::string& path, const std::string& model) {
  keptRows = r;
  keptPath = path;
  keptModel = model;
}

void failKeepingRows(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const std::string text = vformatted(format, ap);
  va_end(ap);
  error("%s", text.c_str());
}

DATA* data() { return current; }
void setData(DATA* d) { current = d; }

void allocatePre(DATA* d) {
  preStates.assign(d->nStates, 0.0);
  preDerivatives.assign(d->nStates, 0.0);
  preAlgebraics.assign(d->nAlgebraic, 0.0);
  preParameters.assign(d->nParameters, 0.0);
  preHelp.assign(d->nHelpVars, 0.0);
  preTexts.assign((size_t)std::max(d->stringVariables.nAlgebraic, 0L), std::string());
}

void savePre() {
  auto copy = [](const double* from, std::vector<double>& to) {
    if (from) std::copy(from, from + to.size(), to.begin());
  };
  copy(current->states, preStates);
  copy(current->statesDerivatives, preDerivatives);
  copy(current->algebraics, preAlgebraics);
  copy(current->parameters, preParameters);
  copy(current->helpVars, preHelp);
  if (char** texts = current->stringVariables.algebraics)
    for (size_t i = 0; i < preTexts.size(); ++i) preTexts[i] = texts[i] ? texts[i] : "";
}

PreValues preValues() {
  return PreValues{{preStates, preDerivatives, preAlgebraics, preParameters, preHelp}, preTexts};
}

void restorePreValues(const PreValues& p) {
  if (p.slots.size() != 5) return;
  preStates = p.slots[0];
  preDerivatives = p.slots[1];
  preAlgebraics = p.slots[2];
  preParameters = p.slots[3];
  preHelp = p.slots[4];
  preTexts = p.texts;
}

std::vector<std::string> stringValues() {
  std::vector<std::string> out;
  if (char** texts = current ? current->stringVariables.algebraics : nullptr)
    for (long i = 0; i < current->stringVariables.nAlgebraic; ++i) out.emplace_back(texts[i] ? texts[i] : "");
  return out;
}

void setStringValues(const std::vector<std::string>& values) {
  char** texts = current ? current->stringVariables.algebraics : nullptr;
  if (!texts || (long)values.size() != current->stringVariables.nAlgebraic) return;
  for (size_t i = 0; i < values.size(); ++i)
    if (!texts[i] || values[i] != texts[i]) set_string_variable(&texts[i], values[i].c_str());
}

void setInitial(bool on) { initialPhase = on; }

void setTerminal(bool on) { terminalPhase = on; }

bool terminalAskedFor() { return terminalAsked; }

std::vector<long> takeEvents() {
  std::vector<long> out;
  out.swap(events);
  return out;
}

const std::vector<SampleClock>& sampleClocks() { return clocks; }

namespace {
// Two times within this of each other are one instant of the clock: a few
// hundred rounding steps of the times involved (an instant start + k *
// interval is computed in floating point, and the integrator finds a root
// on it only within its rounding), and a millionth of a millionth of the
// interval, so that the window is the same on every time scale and always
// far shorter than the interval.
double instantWindow(const SampleClock& c, double t) {
  const double rounding = 128 * std::numeric_limits<double>::epsilon();
  return 1e-12 * c.interval + rounding * std::max(std::fabs(t), std::fabs(c.start));
}
}  // namespace

bool atInstant(const SampleClock& c, double t) {
  if (std::isnan(t)) return false;
  const double window = instantWindow(c, t);
  if (t < c.start - window) return false;
  const double k = std::round((t - c.start) / c.interval);
  return std::fabs(t - (c.start + k * c.interval)) <= window;
}

double nextSampleTime(double t) {
  double best = std::numeric_limits<double>::infinity();
  for (const SampleClock& c : clocks) {
    const double window = instantWindow(c, t);
    double next;
    if (t < c.start - window) {
      next = c.start;
    } else {
      const double k = std::floor((t - c.start) / c.interval) + 1;
      next = c.start + k * c.interval;
      // An instant within rounding of t is t itself: take the one after it.
      if (next <= t + window) next = c.start + (k + 1) * c.interval;
    }
    best = std::min(best, next);
  }
  return best;
}

double sampleWindow(double t) {
  if (!std::isfinite(t)) return 0;
  double window = 128 * std::numeric_limits<double>::epsilon() * std::fabs(t);
  for (size_t i = 0; i < clocks.size(); ++i) {
    const double w = instantWindow(clocks[i], t);
    window = i == 0 ? w : std::min(window, w);
  }
  return window;
}

void setSampleInstant(double t) { sampleInstant = t; }

double sampleInstantNow() { return sampleInstant; }

namespace {
// The value of each step crossing's function (floor, ceil or trunc of its
// quotient) at the last event, NaN where none was taken yet, and the
// quotient it was taken from; and whether the crossings evaluated now take
// their values.
std::vector<double> stepAnchors, stepStarts;
bool anchoring = false;
}  // namespace

// The discrete results of each function's crossing at the last event
// (none where not taken yet).
std::vector<std::vector<double>> resultAnchors;

void setStepAnchoring(bool on, long n) {
  if (on) {
    stepAnchors.assign((size_t)std::max(n, 0L), std::numeric_limits<double>::quiet_NaN());
    stepStarts = stepAnchors;
    resultAnchors.assign((size_t)std::max(n, 0L), {});
  }
  anchoring = on;
}

void checkModelError(const char* where) {
  if (modelErrorCode)
    error("the model signalled error %d in %s at time %.15g", modelErrorCode, where,
          current ? current->timeValue : 0.0);
}

}  // namespace sim

using namespace sim;

int initial() { return initialPhase ? 1 : 0; }

int terminal() {
  terminalAsked = true;
  return terminalPhase ? 1 : 0;
}

double pre(const double& v) {
  double* p = preSlot(&v);
  return p ? *p : v;
}

bool edge(const double& v) { return v != 0.0 && pre(v) == 0.0; }

bool change(const double& v) { return v != pre(v); }

void save(const double& v) {
  if (double* p = preSlot(&v)) *p = v;
}

const char* pre(char*& v) {
  if (const std::string* p = preText(&v)) return p->c_str();
  return v ? v : "";
}

void save(char*& v) {
  if (std::string* p = preText(&v)) *p = v ? v : "";
}

bool change(char*& v) { return std::strcmp(v ? v : "", pre(v)) != 0; }

void AddEvent(long index) {
  if (std::find(events.begin(), events.end(), index) == events.end()) events.push_back(index);
}

namespace {
// A relation's crossing function is positive where the relation holds and
// negative where it does not. Where it is exactly 0 it takes the side of
// the relation's value there (a strict relation is false, a relation with
// equality true), by a value far below any model's scale: the integrator
// reports a root only where a function changes sign, and one that is 0
// where it starts (a body at rest, a source that starts at 0) or after an
// event would otherwise leave 0 unseen, with the relation holding its old
// value ever after. Left at 0, it raises no event.
const double sideOfZero = 1e-150;
double crossing(double g, bool holdsAtZero) { return g != 0 ? g : holdsAtZero ? sideOfZero : -sideOfZero; }
}  // namespace

bool sim::relationAtZero(double g) { return std::fabs(g) == sideOfZero; }

double Less(double a, double b) { return crossing(b - a, false); }
double LessEq(double a, double b) { return crossing(b - a, true); }
double Greater(double a, double b) { return crossing(a - b, false); }
double GreaterEq(double a, double b) { return crossing(a - b, true); }

namespace {
void registerClock(double start, double interval, long zc) {
  if (!(interval > 0) || !std::isfinite(interval) || !std::isfinite(start))
    sim::error("sample(%g, %g): the interval must be a positive number", start, interval);
  for (SampleClock& c : clocks)
    if (c.start == start && c.interval == interval) {
      if (c.zeroCrossing < 0) c.zeroCrossing = zc;
      return;
    }
  clocks.push_back({start, interval, zc});
}
}  // namespace

// The sample clock's zero-crossing function never changes sign: its events
// come from the clock's instants, at which the integrator stops.
double Sample(double /*t*/, double start, double interval) {
  registerClock(start, interval, sim_current_zero_crossing);
  return 1.0;
}

bool sample(double start, double interval) {
  registerClock(start, interval, -1);
  for (const SampleClock& c : clocks)
    if (c.start == start && c.interval == interval) return atInstant(c, sampleInstant);
  return false;
}

namespace {
// The crossing of a step function s of q = a / b whose value at the last
// event was k: the distance of q to the nearer end of the range in which
// s(q) = k (lo <= q < hi, or lo < q <= hi), positive inside it. Where q
// stood at an end of that range at the event (integer(-time) at the start),
// that end moves out by a rounding margin: a crossing that is 0 where the
// integrator starts is left unwatched until its sign is known, so the step
// right after it would be lost, and every later one with it.
template <class Step, class Range>
double stepCrossing(double a, double b, Step step, Range range) {
  const long i = sim_current_zero_crossing;
  const double q = a / b;
  if (i < 0 || !std::isfinite(q)) return 1.0;
  if (anchoring && (size_t)i < stepAnchors.size()) {
    stepAnchors[(size_t)i] = step(q);
    stepStarts[(size_t)i] = q;
  }
  if ((size_t)i >= stepAnchors.size() || std::isnan(stepAnchors[(size_t)i])) return 1.0;
  const double k = stepAnchors[(size_t)i], q0 = stepStarts[(size_t)i];
  double lo, hi;
  range(k, lo, hi);
  const double margin = 1e-12 * (1 + std::fabs(k));
  if (q0 == lo) lo -= margin;
  if (q0 == hi) hi += margin;
  return std::min(q - lo, hi - q);
}
}  // namespace

double sim_discrete_results(std::initializer_list<sim_discrete_part> parts) {
  const long i = sim_current_zero_crossing;
  if (i < 0) return 1.0;
  // The values one after the other, an array's elements in order.
  static std::vector<double> values;
  values.clear();
  for (const sim_discrete_part& p : parts) {
    if (!p.elements) {
      values.push_back(p.value);
      continue;
    }
    const int n = base_array_ok(p.elements) ? base_array_element_count(p.elements) : 0;
    for (int k = 0; k < n; ++k)
      values.push_back(p.boolean ? (((const modelica_boolean*)p.elements->data)[k] ? 1.0 : 0.0)
                                 : (double)((const modelica_integer*)p.elements->data)[k]);
  }
  if (anchoring && (size_t)i < resultAnchors.size()) {
    resultAnchors[(size_t)i] = values;
    return 1.0;
  }
  if ((size_t)i >= resultAnchors.size()) return 1.0;
  const std::vector<double>& anchored = resultAnchors[(size_t)i];
  // None taken yet (a crossing the integrator reaches before any anchoring)
  if (anchored.empty() && !values.empty()) return 1.0;
  return anchored == values ? 1.0 : -1.0;
}

// floor(q) = k for k <= q < k + 1.
double FloorCrossing(double a, double b) {
  return stepCrossing(a, b, [](double q) { return std::floor(q); },
                      [](double k, double& lo, double& hi) { lo = k, hi = k + 1; });
}

// ceil(q) = k for k - 1 < q <= k.
double CeilCrossing(double a, double b) {
  return stepCrossing(a, b, [](double q) { return std::ceil(q); },
                      [](double k, double& lo, double& hi) { lo = k - 1, hi = k; });
}

// trunc(q) = k for k <= q < k + 1 (k > 0), k - 1 < q <= k (k < 0) and
// -1 < q < 1 (k = 0).
double TruncCrossing(double a, double b) {
  return stepCrossing(a, b, [](double q) { return std::trunc(q); },
                      [](double k, double& lo, double& hi) {
                        lo = k > 0 ? k : k - 1;
                        hi = k < 0 ? k : k + 1;
                      });
}

namespace {
// The value each relation of a zero crossing had at the last event: 1 or 0,
// or -1 where it is not known (a crossing function that was exactly 0
// there, or could not be evaluated); and whether the model's code reads
// the values of the last event in place of the relations and step
// functions (between events).
std::vector<signed char> heldRelations;
bool holding = false;
}  // namespace

namespace sim {

void holdEventValues(bool on) { holding = on; }

bool holdingEventValues() { return holding; }

void setHeldRelations(const double* gout, long n) {
  heldRelations.assign((size_t)std::max(n, 0L), -1);
  for (long i = 0; gout && i < n; ++i) heldRelations[(size_t)i] = gout[i] > 0 ? 1 : gout[i] < 0 ? 0 : -1;
}

}  // namespace sim

bool sim_held_relation(long zc, bool now) {
  bool value = now;
  if (holding && zc >= 0 && (size_t)zc < heldRelations.size() && heldRelations[(size_t)zc] >= 0)
    value = heldRelations[(size_t)zc] != 0;
  return sim_system_relations ? sim_system_relation_held(nullptr, zc, value) : value;
}

namespace {
// The step function's value of crossing zc at the last event, if known.
bool heldStep(long zc, double& k) {
  if (!holding || zc < 0 || (size_t)zc >= stepAnchors.size() || !std::isfinite(stepAnchors[(size_t)zc])) return false;
  k = stepAnchors[(size_t)zc];
  return true;
}
}  // namespace

double sim_held_step(long zc, double now) {
  double k;
  return heldStep(zc, k) ? k : now;
}

double sim_held_remainder(long zc, double a, double b, double now) {
  double k;
  return heldStep(zc, k) ? a - k * b : now;
}

namespace {
// A crossing at its statement: the run of its site it was last evaluated
// in, its evaluations there (a relation's value 1 or 0, a step function's
// value and its quotient) and the crossing they make, and the evaluations it
// keeps from the last event.
struct StatementCrossing {
  long site = -1;
  unsigned long run = 0;
  size_t count = 0;
  double crossing = 1.0;
  std::vector<double> values, quotients;
  std::vector<double> held, heldQuotients;
};
std::vector<StatementCrossing> statementCrossings;
// The evaluations of one run that a crossing keeps, at most: those past
// them are what they compute.
const size_t maxKeptEvaluations = 1u << 20;
// The run each site is in.
std::vector<unsigned long> siteRuns;
unsigned long lastRun = 0;

// The crossing's record for an evaluation at its site: a new run of the
// site starts its evaluations again.
StatementCrossing& evaluation(long zc, long site) {
  if (zc < 0 || site < 0) sim::error("crossing %ld at site %ld: no such crossing", zc, site);
  if ((size_t)zc >= statementCrossings.size()) statementCrossings.resize((size_t)zc + 1);
  if ((size_t)site >= siteRuns.size()) siteRuns.resize((size_t)site + 1, 0);
  StatementCrossing& c = statementCrossings[(size_t)zc];
  if (c.site != site || c.run != siteRuns[(size_t)site]) {
    c.site = site;
    c.run = siteRuns[(size_t)site];
    c.count = 0;
    c.crossing = 1.0;
    c.values.clear();
    c.quotients.clear();
  }
  return c;
}

// Whether the crossing was evaluated in the last run of its site.
bool evaluatedInLastRun(const StatementCrossing& c) {
  return c.site >= 0 && (size_t)c.site < siteRuns.size() && c.run == siteRuns[(size_t)c.site] && c.count > 0;
}

double stepOf(int kind, double q) { return kind == 1 ? std::ceil(q) : kind == 2 ? std::trunc(q) : std::floor(q); }

// The interval of quotients that keeps the step value k, as FloorCrossing,
// CeilCrossing and TruncCrossing have it.
void stepRange(int kind, double k, double& lo, double& hi) {
  if (kind == 1) {
    lo = k - 1, hi = k;
  } else if (kind == 2) {
    lo = k > 0 ? k : k - 1;
    hi = k < 0 ? k : k + 1;
  } else {
    lo = k, hi = k + 1;
  }
}
}  // namespace

namespace sim {
void keepStatementCrossings() {
  for (StatementCrossing& c : statementCrossings) {
    if (evaluatedInLastRun(c)) {
      c.held = c.values;
      c.heldQuotients = c.quotients;
    } else {
      c.held.clear();
      c.heldQuotients.clear();
    }
  }
}
}  // namespace sim

void sim_statement_begin(long first, long last) {
  if (first < 0 || last < first) return;
  if ((size_t)last >= siteRuns.size()) siteRuns.resize((size_t)last + 1, 0);
  ++lastRun;
  for (long s = first; s <= last; ++s) siteRuns[(size_t)s] = lastRun;
}

bool sim_statement_relation(long zc, long site, bool now, double crossing) {
  StatementCrossing& c = evaluation(zc, site);
  const size_t n = c.count++;
  bool value = now;
  if (holding && n < c.held.size()) value = c.held[n] != 0;
  if (n < maxKeptEvaluations) {
    c.values.push_back(value ? 1.0 : 0.0);
    c.quotients.push_back(0.0);
  }
  // Positive while the relation computes the value it keeps.
  c.crossing = std::min(c.crossing, value ? crossing : -crossing);
  return sim_system_relations ? sim_system_relation_held(nullptr, zc, value) : value;
}

double sim_statement_value(long zc, long site, double now) {
  StatementCrossing& c = evaluation(zc, site);
  const size_t n = c.count++;
  double value = now;
  if (holding && n < c.held.size()) value = c.held[n];
  c.values.push_back(value);
  c.quotients.push_back(0.0);
  c.crossing = std::min(c.crossing, value == now ? 1.0 : -1.0);
  return value;
}

double sim_statement_step(long zc, long site, int kind, double a, double b, double now) {
  StatementCrossing& c = evaluation(zc, site);
  const size_t n = c.count++;
  const double q = a / b;
  double k = now, q0 = q;
  if (holding && n < c.held.size() && std::isfinite(c.held[n])) {
    k = c.held[n];
    q0 = c.heldQuotients[n];
  } else if (std::isfinite(q)) {
    k = stepOf(kind, q);
  }
  if (n < maxKeptEvaluations) {
    c.values.push_back(std::isfinite(q) ? k : std::numeric_limits<double>::quiet_NaN());
    c.quotients.push_back(q0);
  }
  if (std::isfinite(q) && std::isfinite(k)) {
    double lo, hi;
    stepRange(kind, k, lo, hi);
    const double margin = 1e-12 * (1 + std::fabs(k));
    if (q0 == lo) lo -= margin;
    if (q0 == hi) hi += margin;
    c.crossing = std::min(c.crossing, std::min(q - lo, hi - q));
  }
  return holding && n < c.held.size() && std::isfinite(c.held[n]) ? k : now;
}

double sim_statement_remainder(long zc, long site, int kind, double a, double b, double now) {
  StatementCrossing& c = evaluation(zc, site);
  const bool kept = holding && c.count < c.held.size() && std::isfinite(c.held[c.count]);
  const double k = sim_statement_step(zc, site, kind, a, b, now);
  return kept ? a - k * b : now;
}

double sim_statement_crossing(long zc) {
  if (zc < 0 || (size_t)zc >= statementCrossings.size()) return 1.0;
  const StatementCrossing& c = statementCrossings[(size_t)zc];
  return evaluatedInLastRun(c) ? c.crossing : 1.0;
}

// The buffer of a delay holds the expression's value at the integrator's
// steps, at the points between them that interpolation needs and at
// events, in time order. An event whose value differs from the one just
// before it holds both at its time (before, then after), so that no
// interpolation smooths the jump over the step before it. A buffer whose
// delay has a maximum (a parameter) keeps only the points a reading at most
// that far back can use.
namespace {
// While set, storeDelayedExpression gives the values into it (by the
// delay's number) and stores nothing.
std::vector<double>* captured = nullptr;

DelayBuffer& delayBuffer(int k) {
  if (k < 0) sim::error("delay number %d is negative", k);
  if ((size_t)k >= delays.size()) delays.resize((size_t)k + 1);
  return delays[(size_t)k];
}
}  // namespace

void storeDelayedExpression(int k, double v, double dmax) {
  if (captured) {
    if (k < 0) sim::error("delay number %d is negative", k);
    if ((size_t)k >= captured->size()) captured->resize((size_t)k + 1, std::numeric_limits<double>::quiet_NaN());
    (*captured)[(size_t)k] = v;
    return;
  }
  DelayBuffer& b = delayBuffer(k);
  if (dmax >= 0 && std::isfinite(dmax)) b.maxDelay = dmax;
  const double t = current ? current->timeValue : 0.0;
  const size_t n = b.t.size();
  if (n > 0 && t < b.t.back()) return;
  if (n > 0 && t == b.t.back()) {
    // The same instant again: the value after the event replaces the
    // last one after it.
    if (n >= 2 && b.t[n - 2] == t)
      b.v.back() = v;
    else if (!(b.v.back() == v)) {
      b.t.push_back(t);
      b.v.push_back(v);
      ++b.pairs;
    }
    return;
  }
  b.t.push_back(t);
  b.v.push_back(v);
}

// A delay without a known maximum keeps every point.
void storeDelayedExpression(int k, double v) {
  storeDelayedExpression(k, v, std::numeric_limits<double>::quiet_NaN());
}

namespace {
// Registers a kink of delay k's reading at `at`, once.
void addDelayedKink(double at, int k) {
  const double w = sim::delayedJumpWindow(at);
  for (auto i = delayedKinks.lower_bound(at - w); i != delayedKinks.end() && i->first <= at + w; ++i)
    if (i->second == k) return;
  // A loop of delays without states would add kinks without end: past this
  // many waiting, none is added.
  if (delayedKinks.size() >= 100000) return;
  delayedKinks.emplace(at, k);
}

// The first time whose reading t - d is not before te.
double readingFrom(double te, double d) {
  double at = te + d;
  while (at - d < te) at = std::nextafter(at, std::numeric_limits<double>::infinity());
  return at;
}
}  // namespace

void storeDelayedExpression(int k, double v, double dmax, double d) {
  if (captured) {
    storeDelayedExpression(k, v, dmax);
    return;
  }
  DelayBuffer& b = delayBuffer(k);
  const size_t before = b.t.size();
  storeDelayedExpression(k, v, dmax);
  if (b.delayVaries) return;
  if (std::isnan(b.delay)) {
    b.delay = d;
    // Before its start plus the delay the reading holds the start's value.
    if (d > 0 && std::isfinite(d) && !b.t.empty()) addDelayedKink(readingFrom(b.t.back(), d), k);
  } else if (!(d == b.delay)) {
    b.delayVaries = true;
    for (auto i = delayedJumps.begin(); i != delayedJumps.end();) i = i->second == k ? delayedJumps.erase(i) : std::next(i);
    for (auto i = delayedKinks.begin(); i != delayedKinks.end();) i = i->second == k ? delayedKinks.erase(i) : std::next(i);
    return;
  }
  // A second point at the time of the last one: a jump.
  const size_t n = b.t.size();
  if (n == before + 1 && n >= 2 && b.t[n - 2] == b.t[n - 1] && d > 0 && std::isfinite(d)) {
    delayedJumps.emplace(readingFrom(b.t[n - 1], d), k);
  }
}

namespace sim {
bool delaysStored() { return !delays.empty(); }

double delayedJumpWindow(double t) { return 128 * std::numeric_limits<double>::epsilon() * std::fabs(t); }

double nextDelayedJump(double t) {
  const auto i = delayedJumps.upper_bound(t + delayedJumpWindow(t));
  return i == delayedJumps.end() ? std::numeric_limits<double>::infinity() : i->first;
}

void dropDelayedJumpsUpTo(double t) { delayedJumps.erase(delayedJumps.begin(), delayedJumps.upper_bound(t + delayedJumpWindow(t))); }

void captureDelayed(std::vector<double>* into) { captured = into; }

double nextDelayedKink(double t) {
  const auto i = delayedKinks.upper_bound(t + delayedJumpWindow(t));
  return i == delayedKinks.end() ? std::numeric_limits<double>::infinity() : i->first;
}

std::vector<int> takeDelayedKinksUpTo(double t) {
  const auto end = delayedKinks.upper_bound(t + delayedJumpWindow(t));
  std::vector<int> kinks;
  for (auto i = delayedKinks.begin(); i != end; ++i)
    if (std::find(kinks.begin(), kinks.end(), i->second) == kinks.end()) kinks.push_back(i->second);
  delayedKinks.erase(delayedKinks.begin(), end);
  return kinks;
}

void moveDelayed(int k) { movedDelay = k; }

void breakDelayed(int k, double t) {
  if (k < 0 || (size_t)k >= delays.size()) return;
  DelayBuffer& b = delays[(size_t)k];
  const size_t n = b.t.size();
  // A jump (two points at the time) is a break already, and an event of
  // its own at its time plus the delay.
  if (n == 0 || b.t.back() != t || (n >= 2 && b.t[n - 2] == t)) return;
  b.t.push_back(t);
  b.v.push_back(b.v.back());
  ++b.pairs;
  if (!b.delayVaries && b.delay > 0 && std::isfinite(b.delay)) addDelayedKink(readingFrom(t, b.delay), (int)(size_t)k);
}

size_t delayedCount() { return delays.size(); }

void readBeforeDelayedJumpsInSteps(double from) { stepsFrom = from; }

bool readBeforeDelayedJumps(bool on) {
  const bool read = beforeJumps && readOnJump;
  beforeJumps = on;
  readOnJump = false;
  return read;
}

double lastDelayedTime() {
  double last = -std::numeric_limits<double>::infinity();
  for (const DelayBuffer& b : delays)
    if (!b.t.empty()) last = std::max(last, b.t.back());
  return last;
}

void dropDelayedBefore(double t) {
  for (DelayBuffer& b : delays) {
    if (!(b.maxDelay >= 0)) continue;
    // A reading at t - maxDelay or later takes the last point at or before
    // it and the one before that at most.
    const size_t last = (size_t)(std::upper_bound(b.t.begin(), b.t.end(), t - b.maxDelay) - b.t.begin());
    const size_t drop = last >= 2 ? last - 2 : 0;
    // Dropped in batches, each at least half of what is held: every point
    // is moved a bounded number of times.
    if (drop == 0 || 2 * drop < b.t.size()) continue;
    for (size_t j = 0; j < drop; ++j)
      if (b.t[j] == b.t[j + 1]) --b.pairs;
    b.t.erase(b.t.begin(), b.t.begin() + (long)drop);
    b.v.erase(b.v.begin(), b.v.begin() + (long)drop);
  }
}
}  // namespace sim

namespace {
// The value at `at` of the polynomial through the n points (ts[i], vs[i]):
// the points' value itself where they all agree (a value held over the
// stretch, which the weights would give back only up to a rounding unit,
// one less after integer() or floor()).
double lagrange(const double* ts, const double* vs, size_t n, double at) {
  bool agree = n > 0;
  for (size_t i = 1; i < n && agree; ++i) agree = vs[i] == vs[0];
  if (agree) return vs[0];
  double sum = 0;
  for (size_t i = 0; i < n; ++i) {
    double w = 1;
    for (size_t j = 0; j < n; ++j)
      if (j != i) w *= (at - ts[j]) / (ts[i] - ts[j]);
    sum += w * vs[i];
  }
  return sum;
}
}  // namespace

// The delayed value at t - d: before the first stored instant, the value
// stored there last (the start's); else the cubic through the two stored
// points on each side of it (fewer next to a jump or an end), the value x
// now at t counting as the newest point, so that a delay shorter than the
// integrator's step reads the step it is in.
namespace {
double delayedValue(int k, double x, double t, double d) {
  // A delay reads the past only: 0 <= d <= its maximum.
  if (d < 0.0) sim::error("delay number %d: the delay %.15g at time %.15g is negative", k, d, t);
  if (d == 0.0) return x;
  if (k < 0 || (size_t)k >= delays.size() || delays[(size_t)k].t.empty()) return x;
  const DelayBuffer& b = delays[(size_t)k];
  // The buffer holds what a delay up to its maximum reads, no more.
  if (d > b.maxDelay * (1 + 1e-12))
    sim::error("delay number %d: the delay %.15g at time %.15g is longer than its maximum %.15g", k, d, t,
               b.maxDelay);
  double at = t - d;
  const size_t stored = b.t.size();
  // Just before the event of a jump, the reading on it takes the value
  // stored before the jump; so do the integrator's points up to that event
  // (the step that ends at it integrates the value the reading held over
  // the step), though not those at the integration's start, where the
  // event has run.
  const bool inSteps = std::isfinite(stepsFrom) && t > stepsFrom + sim::delayedJumpWindow(t);
  if (b.pairs > 0 && (beforeJumps || inSteps)) {
    const double w = sim::delayedJumpWindow(t);
    size_t j = (size_t)(std::lower_bound(b.t.begin(), b.t.end(), at - w) - b.t.begin());
    for (; j + 1 < stored && b.t[j] <= at + w; ++j)
      if (b.t[j] == b.t[j + 1]) {
        if (beforeJumps) readOnJump = true;
        return b.v[j];
      }
  }
  // A reading within rounding before a jump (at the event that the jump
  // raised d later) reads it, also past a point stored within that
  // rounding before the jump (at an output point).
  if (b.pairs > 0) {
    const double w = sim::delayedJumpWindow(t);
    for (size_t j = (size_t)(std::upper_bound(b.t.begin(), b.t.end(), at) - b.t.begin());
         j + 1 < stored && b.t[j] - at <= w; ++j)
      if (b.t[j] == b.t[j + 1]) {
        at = b.t[j];
        break;
      }
  }
  if (at <= b.t.front()) {
    size_t last = 0;
    while (last + 1 < stored && b.t[last + 1] == b.t.front()) ++last;
    return b.v[last];
  }
  // The points: the stored ones, and (t, x) after them.
  const bool withNow = t > b.t.back();
  const size_t n = stored + (withNow ? 1 : 0);
  auto timeAt = [&](size_t i) { return i < stored ? b.t[i] : t; };
  auto valueAt = [&](size_t i) { return i < stored ? b.v[i] : x; };
  if (at >= timeAt(n - 1)) return valueAt(n - 1);
  // lo: the last point at or before at; hi = lo + 1 lies after it.
  size_t hi = (size_t)(std::upper_bound(b.t.begin(), b.t.end(), at) - b.t.begin());
  const size_t lo = hi - 1;
  // One more point on each side where it lies on the same side of every
  // jump (a jump is a pair of points at one time), and not within a tiny
  // part of the points' gap from its neighbour (a step the integrator cut
  // short to reach a stop): the cubic through points so close together
  // would lose the digits of its value.
  size_t from = lo, to = hi + 1;
  const double gap = timeAt(hi) - timeAt(lo);
  if (from > 0 && timeAt(from) - timeAt(from - 1) >= 1e-3 * gap) --from;
  if (to < n && timeAt(to) - timeAt(to - 1) >= 1e-3 * gap) ++to;
  double ts[4], vs[4];
  size_t m = 0;
  for (size_t i = from; i < to; ++i, ++m) ts[m] = timeAt(i), vs[m] = valueAt(i);
  return lagrange(ts, vs, m, at);
}
}  // namespace

double delayImpl(int k, double x, double t, double d) {
  const double v = delayedValue(k, x, t, d);
  return k == movedDelay ? v + 1e-6 * (1 + std::fabs(v)) : v;
}

namespace sim {

bool sampleDelayedInside(double tb, const std::vector<double>& atEnd, double tolerance,
                         const std::function<bool(double, std::vector<double>&)>& valuesAt) {
  const double ta = lastDelayedTime();
  if (!(tb > ta) || !std::isfinite(ta)) return false;
  // The points taken inside the step, in time order, the step's end last.
  std::vector<double> times{tb};
  std::vector<std::vector<double>> values{atEnd};
  // The value of delay k at m that delayImpl would give from the stored
  // points and those taken: the cubic through the two points on each side
  // (not across a jump stored at ta). The stored points it may use are the
  // last two of the buffer, or the last one after a jump.
  auto estimate = [&](size_t k, double m, double& out) {
    const DelayBuffer& b = delays[k];
    const size_t n = b.t.size();
    if (n == 0) return false;
    const size_t left = n >= 2 && b.t[n - 2] < b.t[n - 1] ? 2 : 1;
    const size_t all = left + times.size();
    auto timeAt = [&](size_t i) { return i < left ? b.t[n - left + i] : times[i - left]; };
    auto valueAt = [&](size_t i) {
      if (i < left) return b.v[n - left + i];
      const std::vector<double>& v = values[i - left];
      return k < v.size() ? v[k] : std::numeric_limits<double>::quiet_NaN();
    };
    // hi: the first point after m.
    const size_t hi = left + (size_t)(std::upper_bound(times.begin(), times.end(), m) - times.begin());
    if (m < b.t[n - 1] || hi >= all) return false;
    const size_t from = hi >= 2 ? hi - 2 : 0, to = std::min(all, hi + 2);
    double ts[4], vs[4];
    size_t used = 0;
    for (size_t i = from; i < to; ++i, ++used) {
      ts[used] = timeAt(i);
      vs[used] = valueAt(i);
      if (std::isnan(vs[used])) return false;
    }
    out = lagrange(ts, vs, used, m);
    return true;
  };
  // Whether the values at m (true) are met by the points so far.
  auto met = [&](double m, const std::vector<double>& at) {
    for (size_t k = 0; k < delays.size() && k < at.size(); ++k) {
      double guess;
      if (!std::isfinite(at[k]) || !estimate(k, m, guess)) continue;
      if (!(std::fabs(at[k] - guess) <= tolerance * (1 + std::fabs(at[k])))) return false;
    }
    return true;
  };
  auto insert = [&](double m, const std::vector<double>& at) {
    const size_t i = (size_t)(std::upper_bound(times.begin(), times.end(), m) - times.begin());
    times.insert(times.begin() + (long)i, m);
    values.insert(values.begin() + (long)i, at);
  };
  const double length = tb - ta;
  const int maxDepth = 12;
  // Halves a part of the step while the value at its middle (at known,
  // given, or else taken) is not met, down to 2^-maxDepth of the step.
  struct Known {
    double at;
    const std::vector<double>* values;
  };
  std::function<void(double, double, const Known*, int)> refine = [&](double a, double b, const Known* known,
                                                                       int depth) {
    const double m = known ? known->at : a + (b - a) / 2;
    if (!(m > a && m < b)) return;
    std::vector<double> at;
    if (known)
      at = *known->values;
    else if (!valuesAt(m, at))
      return;
    if (met(m, at)) return;
    insert(m, at);
    if (depth >= maxDepth) return;
    refine(a, m, nullptr, depth + 1);
    refine(m, b, nullptr, depth + 1);
  };
  // The whole step is looked at in its middle and its quarters, so that a
  // signal that varies while the states rest (and the steps grow) is seen;
  // where the middle is met and the step's end is where the cubic through
  // the points before the step leads (the step follows the signal's course
  // so far), the middle alone.
  std::vector<double> q1, q2, q3;
  const double m1 = ta + length / 4, m2 = ta + length / 2, m3 = ta + 3 * length / 4;
  if (!(ta < m1 && m1 < m2 && m2 < m3 && m3 < tb)) return false;
  if (!valuesAt(m2, q2)) return false;
  auto leadsToEnd = [&] {
    for (size_t k = 0; k < delays.size() && k < atEnd.size(); ++k) {
      if (!std::isfinite(atEnd[k])) continue;
      const DelayBuffer& b = delays[k];
      // The last points, up to four, on the same side of every jump.
      size_t from = b.t.size();
      while (from > 0 && b.t.size() - from < 4 && (from == b.t.size() || b.t[from - 1] < b.t[from])) --from;
      const size_t m = b.t.size() - from;
      if (m < 3) return false;
      const double guess = lagrange(b.t.data() + from, b.v.data() + from, m, tb);
      if (!(std::fabs(atEnd[k] - guess) <= tolerance * (1 + std::fabs(atEnd[k])))) return false;
    }
    return true;
  };
  if (met(m2, q2) && leadsToEnd()) return false;
  if (!valuesAt(m1, q1) || !valuesAt(m3, q3)) return false;
  if (met(m1, q1) && met(m2, q2) && met(m3, q3)) return false;
  insert(m2, q2);
  const Known k1{m1, &q1}, k3{m3, &q3};
  refine(ta, m2, &k1, 1);
  refine(m2, tb, &k3, 1);
  // The points taken, before the step's end that the caller stores.
  bool stored = false;
  for (size_t i = 0; i + 1 < times.size(); ++i)
    for (size_t k = 0; k < delays.size() && k < values[i].size(); ++k) {
      DelayBuffer& b = delays[k];
      if (std::isnan(values[i][k]) || (!b.t.empty() && times[i] <= b.t.back())) continue;
      b.t.push_back(times[i]);
      b.v.push_back(values[i][k]);
      stored = true;
    }
  return stored;
}

}  // namespace sim

double extraPolate(const double& v) { return v; }
double old(const double* v) { return *v; }
