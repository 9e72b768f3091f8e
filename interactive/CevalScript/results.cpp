// The simulation-result commands: the data sets of variables in a result
// file, the file's interval count, and the value of a variable of the last
// simulation at given times.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <tuple>

#include "model/Exp.hpp"
#include "model/ValuesUtil.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "interactive/SimulationResults.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace CevalScript {

namespace detail {

std::string variableName(const DAE::Exp& exp) {
  const auto* code = exp.is<DAE::CODE>();
  if (!code) fail();
  const auto* var = code->code.is<Absyn::C_VARIABLENAME>();
  if (!var) fail();
  return Exp::printExpStr(DAE::CREF{Exp::toExpCref(var->componentRef), DAE::ET_OTHER{}});
}

std::vector<std::string> variableNames(const DAE::Exp& array) {
  const auto* a = array.is<DAE::ARRAY>();
  if (!a) fail();
  std::vector<std::string> names;
  names.reserve(a->elements.size());
  for (const DAE::Exp& e : a->elements) names.push_back(variableName(e));
  return names;
}

// An absolute name is used as given: joined to the current directory it
// would name no file (a storeInTemp run records its result by full path).
std::string resultFilePath(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  std::string dir = System::pwd();
  for (char& ch : dir)
    if (ch == '\\') ch = '/';
  return dir + System::pathDelimiter() + name;
}

namespace {

const DAE::Exp& currentSimulationResultRef() {
  static const DAE::Exp& e = *new DAE::Exp{
      DAE::CREF{DAE::CREF_IDENT{"currentSimulationResult", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}}};
  return e;
}

// The file name of a record of exactly one string value.
const std::string& resultFileOf(const Values::Value& v) {
  const auto* rec = v.is<Values::RECORD>();
  if (!rec || rec->values.size() != 1) fail();
  const auto* s = rec->values.front().is<Values::STRING>();
  if (!s) fail();
  return s->string;
}

}  // namespace

std::pair<Env::Cache, std::string> currentResultFile(const Command& c, ReportMode mode) {
  auto [cache, v, st] = Ceval::ceval(c.cache, c.env, currentSimulationResultRef(), true, c.st, std::nullopt, mode);
  return {cache, resultFileOf(v)};
}

namespace {

// The numbers of the one data set of the name in the file (of none when
// the file holds no rows and noRowsAllowed).
std::vector<double> dataSet(const std::string& file, const std::string& name, bool noRowsAllowed = false) {
  const Values::Value data = SimulationResults::readPtolemyplotDataset(file, {name}, 0, noRowsAllowed);
  const auto* sets = data.is<Values::ARRAY>();
  if (!sets || sets->elements.size() != 1) fail();
  const auto* numbers = sets->elements.front().is<Values::ARRAY>();
  if (!numbers) fail();
  return ValuesUtil::valueReals(numbers->elements);
}

// Whether the file is the current result and the run that wrote it stopped
// on its way: a run stopped at its start writes a file of no rows.
bool isStoppedRunsResult(const Command& c, const std::string& path) {
  if (!stoppedRunReason()) return false;
  std::string current;
  try {
    current = currentResultFile(c, ReportMode::QUIET).second;
  } catch (const Failure&) {
    return false;
  }
  std::error_code error;
  return std::filesystem::equivalent(path, resultFilePath(current), error);
}

Answer readSimulationResult(const Command& c) {
  requireArity(c, 3);
  const std::string& file = stringArg(c, 0);
  if (!c.args[1].is<DAE::ARRAY>()) fail();
  try {
    auto [cache, v, st] = Ceval::ceval(c.cache, c.env, c.args[2], true, c.st, std::nullopt, c.mode);
    const auto* size = v.is<Values::INTEGER>();
    if (!size || !st) fail();
    std::vector<std::string> names = variableNames(c.args[1]);
    const std::string path = resultFilePath(file);
    for (std::string& name : names) name = SimulationResults::datasetName(path, name);
    const bool noRowsAllowed = isStoppedRunsResult(c, path);
    const Values::Value data = SimulationResults::readPtolemyplotDataset(path, names, size->integer, noRowsAllowed);
    return {cache, data, *st};
  } catch (const Failure&) {
  }
  // The reader's reason is on standard error and in the error buffer.
  Error::addMessage(Error::SCRIPT_READ_SIM_RES_ERROR, {});
  fail();
}

Answer readSimulationResultSize(const Command& c) {
  requireArity(c, 1);
  const std::string& file = stringArg(c, 0);
  try {
    return c.answer(SimulationResults::readPtolemyplotDatasetSize(resultFilePath(file)));
  } catch (const Failure&) {
  }
  Error::addMessage(Error::SCRIPT_READ_SIM_RES_SIZE_ERROR, {});
  fail();
}

Answer val(const Command& c) {
  if (c.args.size() == 1 && c.args[0].is<DAE::ARRAY>())
    return c.answer(Values::STRING{"Error, check variable name and time variables"});
  requireArity(c, 2);
  const std::string name = variableName(c.args[0]);
  auto [cache, time, st] = Ceval::ceval(c.cache, c.env, c.args[1], true, c.st, std::nullopt, c.mode);
  if (!st) fail();
  if (const auto* r = time.is<Values::REAL>()) {
    auto [cache1, value] = cevalVal(cache, c.env, st, r->real, name);
    return {cache1, Values::REAL{value}, *st};
  }
  if (const auto* i = time.is<Values::INTEGER>()) {
    auto [cache1, value] = cevalVal(cache, c.env, st, static_cast<double>(i->integer), name);
    return {cache1, Values::REAL{value}, *st};
  }
  if (const auto* a = time.is<Values::ARRAY>()) {
    std::vector<double> times;
    times.reserve(a->elements.size());
    for (const Values::Value& t : a->elements) times.push_back(ValuesUtil::valueReal(t));
    auto [cache1, values] = cevalValArray(cache, c.env, st, times, name);
    return {cache1, values, *st};
  }
  fail();
}

}  // namespace

std::optional<Answer> resultCommand(const std::string& name, const Command& c) {
  if (name == "readSimulationResult") return readSimulationResult(c);
  if (name == "readSimulationResultSize") return readSimulationResultSize(c);
  if (name == "val") return val(c);
  return std::nullopt;
}

}  // namespace detail

namespace {

// The cache of the evaluation and the timeline of the variable in the
// current result: (times, values).
struct Timeline {
  Env::Cache cache;
  std::vector<double> times;
  std::vector<double> values;
};

std::optional<std::string>& lastSimulateFailure() {
  static std::optional<std::string> failure;
  return failure;
}

Timeline currentTimeline(const Env::Cache& cache, const Env::Env& env, const SymbolTable& st,
                         const std::string& name) {
  if (!st) fail();
  const std::vector<DAE::Exp> noArguments;
  const detail::Command c{cache, env, noArguments, *st, ReportMode::QUIET};
  Env::Cache cache1;
  std::string file;
  try {
    std::tie(cache1, file) = detail::currentResultFile(c, ReportMode::QUIET);
  } catch (const Failure&) {
    // A simulate that failed left no result current: say so and why, rather
    // than an empty reply with nothing in the error buffer.
    const std::optional<std::string>& failure = lastSimulateFailure();
    Error::addMessage(Error::VAL_NO_RESULT,
                      {name, failure ? "the last simulate failed: " + *failure : "no simulate has written one"});
    throw;
  }
  // The current result of a run that stopped may hold no rows: valueAt
  // says so.
  const bool noRowsAllowed = detail::stoppedRunReason().has_value();
  try {
    std::vector<double> values = detail::dataSet(file, SimulationResults::datasetName(file, name), noRowsAllowed);
    std::vector<double> times = detail::dataSet(file, "time", noRowsAllowed);
    return {cache1, std::move(times), std::move(values)};
  } catch (const Failure&) {
    detail::queueResultReadFailure();
    throw;
  }
}

}  // namespace

// The reader's reason, a line on standard error, goes to the messages as
// well, where getErrorString() finds it.
void detail::queueResultReadFailure() {
  std::string reason = SimulationResults::datasetReadFailure();
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  if (!reason.empty()) Error::addMessage(Error::RESULT_FILE_NOT_READ, {reason});
}

void detail::noteSimulateOutcome(std::optional<std::string> failure) { lastSimulateFailure() = std::move(failure); }

std::optional<std::string> detail::stoppedRunReason() {
  std::optional<std::string> reason = lastSimulateFailure();
  const std::string stopped = "The simulation stopped: ";
  if (reason && reason->compare(0, stopped.size(), stopped) == 0) reason->erase(0, stopped.size());
  return reason;
}

std::optional<std::string> detail::stoppedWithoutRows(const std::string& file) {
  const std::optional<std::string> reason = stoppedRunReason();
  if (!reason) return std::nullopt;
  try {
    if (!dataSet(file, "time", true).empty()) return std::nullopt;
  } catch (const Failure&) {
    return std::nullopt;
  }
  return "The last simulate stopped on its way (" + *reason + "): it holds no rows to plot.";
}

namespace {

// The value at a time of the timeline. A time past the last row of a run
// that stopped on its way is past the stop, and a run that stopped at its
// start has no row at all: the reason goes beside the warning of the time
// outside the timeline, on standard output and in the error buffer, so that
// a sweep that stops on it says why.
double valueAt(const Timeline& line, double time, const std::string& name) {
  try {
    return System::getVariableValue(time, line.times, line.values);
  } catch (const Failure&) {
    const std::optional<std::string> failure = detail::stoppedRunReason();
    if (failure && line.times.empty()) {
      const std::string at = ValuesUtil::valString(Values::REAL{time});
      Error::addMessage(Error::VAL_NO_ROWS, {*failure, name, at});
      const std::string warning = " WARNING: the last simulate stopped on its way (" + *failure +
                                  "): it holds no rows, and no value of " + name + " at time " + at + "\n";
      std::fputs(warning.c_str(), stdout);
      std::fflush(stdout);
    } else if (failure && time > line.times.back()) {
      const std::string& reason = *failure;
      const std::string stop = ValuesUtil::valString(Values::REAL{line.times.back()});
      const std::string at = ValuesUtil::valString(Values::REAL{time});
      Error::addMessage(Error::VAL_PAST_STOP, {reason, stop, name, at});
      const std::string warning = " WARNING: the last simulate stopped on its way (" + reason + "): its rows end at time " +
                                  stop + " and hold no value of " + name + " at time " + at + "\n";
      std::fputs(warning.c_str(), stdout);
      std::fflush(stdout);
    }
    throw;
  }
}

}  // namespace

std::pair<Env::Cache, double> cevalVal(const Env::Cache& cache, const Env::Env& env, const SymbolTable& st,
                                       double time, const std::string& name) {
  const Timeline line = currentTimeline(cache, env, st, name);
  return {line.cache, valueAt(line, time, name)};
}

// The file is read once for all the times (each point of the definition reads
// it again, with the same numbers).
std::pair<Env::Cache, Values::Value> cevalValArray(const Env::Cache& cache, const Env::Env& env,
                                                   const SymbolTable& st, const std::vector<double>& times,
                                                   const std::string& name) {
  if (times.empty()) return {cache, Values::ARRAY{{}}};
  const Timeline line = currentTimeline(cache, env, st, name);
  std::vector<Values::Value> values;
  values.reserve(times.size());
  for (double t : times) values.push_back(Values::REAL{valueAt(line, t, name)});
  return {line.cache, Values::ARRAY{std::move(values)}};
}

}  // namespace CevalScript
