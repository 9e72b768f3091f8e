// What the parts of the simulation runtime share: the data record, the
// error exit, the pre values and the event queue, the sample clocks and the
// delay buffers. One simulation per process.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

#include "simulation_runtime.h"

// The model's name and directory, defined by the model file (as char* or
// const char*: the same pointer under C linkage).
extern "C" {
extern const char* model_name;
extern const char* model_dir;
}

namespace sim {

// Prints "Error: " and the text on standard error and ends the process
// with status 1, once the rows kept for a failure (keepRowsOnFailure) are
// written.
[[noreturn]] void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The text of a printf format with its arguments.
std::string formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformatted(const char* format, va_list ap);

// The failure of an algebraic system of the model's code (a singular
// linear system, a nonlinear one that does not converge): at a point the
// integrator tries (inside a TrialPoint) it is thrown as a TrialFailure,
// which fails that trial only; elsewhere it ends the run as error() does.
struct TrialFailure {
  std::string text;
  // A mixed system found no combination of its discrete values consistent
  // (at an event: its relations may stand within rounding of switching).
  bool noCombination = false;
};
[[noreturn]] void solverFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While one lives, the failures of the algebraic systems are thrown.
class TrialPoint {
 public:
  TrialPoint();
  ~TrialPoint();
  TrialPoint(const TrialPoint&) = delete;
  TrialPoint& operator=(const TrialPoint&) = delete;
};
// How many TrialPoints live, for a jump that passes over their scopes.
using TrialState = int;
TrialState trialState();
void setTrialState(TrialState state);

// While on, a mixed system refuses a combination of discrete values that
// relations within rounding of switching make consistent.
void refuseUnsureCombinations(bool on);

// The record of the running simulation (set by run()).
DATA* data();
void setData(DATA* d);

// Pre values: allocated for the record's sizes; savePre copies every slot.
void allocatePre(DATA* d);
void savePre();
// Every pre value as it is now, and put back.
struct PreValues {
  std::vector<std::vector<double>> slots;
  std::vector<std::string> texts;
};
PreValues preValues();
void restorePreValues(const PreValues& p);
// The texts of the String variables, and setting them back to such texts
// (each variable keeps its own copy).
std::vector<std::string> stringValues();
void setStringValues(const std::vector<std::string>& values);

// The initialisation phase (initial() is true inside it).
void setInitial(bool on);
// The terminal event (terminal() is true inside it), and whether the
// model's code has asked for terminal() in the run.
void setTerminal(bool on);
bool terminalAskedFor();

// Event queue of AddEvent, in the order the events were added, each once.
std::vector<long> takeEvents();

// Sample clocks seen by Sample or sample.
struct SampleClock {
  double start, interval;
  long zeroCrossing;  // the crossing whose function registered it, or -1
};
const std::vector<SampleClock>& sampleClocks();
// The first sample instant after t (or +infinity).
double nextSampleTime(double t);
// Marks the instant t as an active sample instant (or none with NaN).
void setSampleInstant(double t);
double sampleInstantNow();
bool atInstant(const SampleClock& c, double t);
// How close to t another time is the same instant for every clock (the
// narrowest window of the clocks at t).
double sampleWindow(double t);

// While on, the crossing functions of integer() and its kin evaluated take
// their values as the ones they compare with from then on (after an event);
// turning it on forgets those of n crossings.
void setStepAnchoring(bool on, long n);

// Whether the model's relations and step functions read their values of
// the last event (between events), and those values of the relations: the
// signs of their crossing functions there (n values of gout).
void holdEventValues(bool on);
bool holdingEventValues();
void setHeldRelations(const double* gout, long n);
// The crossings at their statements keep the evaluations of their sites'
// last runs until the next event.
void keepStatementCrossings();

// Whether the model has stored a delayed value (it has delay calls).
bool delaysStored();
// The first time after t (by more than the rounding of t) at which a jump
// of a delayed expression reaches its delay's reading (or +infinity), and
// the forgetting of those up to t (within its rounding), once their event
// has run.
double nextDelayedJump(double t);
void dropDelayedJumpsUpTo(double t);
// How close to t a time is the same instant for the delayed jumps.
double delayedJumpWindow(double t);
// While set, a delay whose reading falls on a stored jump (within its
// rounding) reads the value before the jump: the values just before an
// event at the instant the jump reaches. Gives whether a reading did so
// since it was last set.
bool readBeforeDelayedJumps(bool on);
// While from is a number, the integration from it towards its next stop
// runs: a reading on a stored jump at a later time (the step that ends at
// the jump's event) takes the value before the jump. NaN ends it.
void readBeforeDelayedJumpsInSteps(double from);
// The first time after t at which the reading of a delay has a kink: its
// start plus the delay, or a break of its expression plus the delay. The
// integrator stops there and the delays store a point.
double nextDelayedKink(double t);
// The delays whose readings have kinks up to t (within rounding), which
// are dropped.
std::vector<int> takeDelayedKinksUpTo(double t);
// While k >= 0, the reading of delay k is moved by a millionth of its
// size: the delays whose expressions move with it read it.
void moveDelayed(int k);
// The point of delay k stored last, at t, is a break that interpolation
// does not cross (the expression may have a kink there), and its time plus
// the delay a kink of the delay's reading.
void breakDelayed(int k, double t);
// The number of delays that have stored values.
size_t delayedCount();
// While into is set, the model's stores of its delayed expressions give
// their values into it (by the delay's number) instead.
void captureDelayed(std::vector<double>* into);
// The time of the latest point stored (-infinity before the first).
double lastDelayedTime();
// No delay will be read before t less its maximum from now on: the points
// only such readings would use may go.
void dropDelayedBefore(double t);
// Takes points of the delayed expressions inside the integrator's step from
// the latest point stored to tb (whose values atEnd are stored by the
// caller after), where the cubic through the points around would miss the
// values within the tolerance (relative and absolute). valuesAt gives the
// values at a time inside the step, false where it cannot. Gives whether
// it stored any.
bool sampleDelayedInside(double tb, const std::vector<double>& atEnd, double tolerance,
                         const std::function<bool(double, std::vector<double>&)>& valuesAt);

// Whether the value of a crossing function stands for a relation whose
// expression is exactly 0 there (Less and its kin give it the sign of the
// relation's value).
bool relationAtZero(double g);

// Checks modelErrorCode after model code ran outside a residual.
void checkModelError(const char* where);

// Settings and values of the initial-values file, with the number of
// output intervals they give (1 to maxIntervals).
inline constexpr long maxIntervals = 100000000L;
struct InitFile {
  double start = 0, stop = 1, step = 0.002, tolerance = 1e-6;
  std::string method;
  long intervals = 500;
};
// Reads the file into the record and refuses settings the run cannot take,
// before the run writes anything; errors name the file and the line.
InitFile readInitFile(const std::string& path, DATA* d);

// Writes the result file: `lines` rows of time and values.
struct Results {
  std::vector<std::string> names;
  std::vector<double> rows;  // row-major, names.size() values per row
  // Adds the record's row; where memory runs out the run stops with the
  // rows before it kept.
  void add(DATA* d);
  [[noreturn]] void outOfMemory() const;
};
std::vector<std::string> resultNames(DATA* d);
// Replaces the file whole (a new file beside it renamed over it) or leaves
// it as it was; false with the reason when it cannot.
bool writeResultsFile(const std::string& path, const Results& r, const std::string& model, std::string& why);
// The same; a failure ends the run as error() does.
void writeResults(const std::string& path, const Results& r, const std::string& model);

// The result file that an error of the model's run still writes, with the
// rows it holds then (set by main once the run starts).
void keepRowsOnFailure(const Results* r, const std::string& path, const std::string& model);
// The same as error().
[[noreturn]] void failKeepingRows(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The live stream of the run to the plot viewer, when the environment has
// enableSendData=1: opened with the names of the record, a row per output
// point (names as resultNames gives them), closed at the end.
void openStream(DATA* d);
void streamRow(DATA* d, const std::vector<std::string>& names);
void closeStream();

// Runs the simulation of the record with the settings.
void simulate(DATA* d, const InitFile& settings, Results& out);

}  // namespace sim
