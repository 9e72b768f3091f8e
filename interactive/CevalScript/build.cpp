// Building a model: the class translated into code files, its simulation
// settings evaluated, the initial-values file written and the build script
// run, in the temporary directory under storeInTemp. The process is back in
// its directory on every exit. No build time is recorded, so every call
// translates and builds afresh.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace CevalScript {

void changeToTempDirectory(bool toTemp) {
  if (!toTemp) return;
  try {
    System::cd(Settings::getTempDirectoryPath());
  } catch (const Failure&) {
  }
}

}  // namespace CevalScript

namespace CevalScript::detail {

SimulationSettings calculateSimulationSettings(const Command& c) {
  try {
    requireArity(c, 10);
    classArg(c, 0);
    SimulationSettings s{c.cache, "", 0, 0, 0, 0, "", ""};
    Interactive::Symboltable st = c.st;
    // Evaluates one argument with the cache and table the one before left.
    auto eval = [&](size_t i) {
      auto [cache, v, table] = Ceval::ceval(s.cache, c.env, c.args[i], true, st, std::nullopt, c.mode);
      if (!table) fail();
      s.cache = cache;
      st = *table;
      return v;
    };
    auto text = [](const Values::Value& v) -> std::string {
      const auto* str = v.is<Values::STRING>();
      if (!str) fail();
      return str->string;
    };
    auto number = [](const Values::Value& v) {
      if (!v.is<Values::REAL>() && !v.is<Values::INTEGER>()) fail();
      return ValuesUtil::valueReal(v);
    };
    const std::string prefix = text(eval(6));
    s.startTime = number(eval(1));
    s.stopTime = number(eval(2));
    const Values::Value intervals = eval(3);
    const auto* n = intervals.is<Values::INTEGER>();
    if (!n) fail();
    s.numberOfIntervals = static_cast<double>(n->integer);
    s.tolerance = number(eval(4));
    s.method = text(eval(5));
    s.options = text(eval(9));
    s.initFile = prefix + "_init.txt";
    return s;
  } catch (const Failure&) {
  }
  PrintBuffer::appendError("#- Ceval.calculateSimulationSettings failed\n");
  fail();
}

namespace {

// The initial-values file holds the start, stop and step with 15
// significant digits. Where that moves one of them by more than 1e-9 of the
// run's length (times far from 0 against a short run: 1e16 to 1e16 + 4
// both read 1e16), the run would have another length than asked: refused,
// naming the resolution of the file and of the doubles at that size.
void requireWritableSettings(const SimulationSettings& s) {
  const double length = s.stopTime - s.startTime;
  if (!(length > 0) || !std::isfinite(length)) return;
  const double step = length / s.numberOfIntervals;
  auto written = [](double v) { return std::strtod(realString(v).c_str(), nullptr); };
  const double start = written(s.startTime), stop = written(s.stopTime);
  const double limit = 1e-9 * length;
  if (std::fabs(start - s.startTime) <= limit && std::fabs(stop - s.stopTime) <= limit &&
      std::fabs(written(step) - step) <= limit)
    return;
  auto g = [](double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    return std::string(buf);
  };
  const double size = std::max(std::fabs(s.startTime), std::fabs(s.stopTime));
  const double fileStep = std::pow(10.0, std::floor(std::log10(size)) - 14);
  const double doubleStep = std::nextafter(size, HUGE_VAL) - size;
  Error::addMessage(Error::SIMULATION_SETTINGS_INEXACT,
                    {g(s.startTime, 17), g(s.stopTime, 17), g(length, 17), realString(start), realString(stop),
                     g(stop - start, 17), g(size, 3), g(fileStep, 3), g(doubleStep, 3)});
  fail();
}

// Back to the directory of the start on every exit of the scope.
class ReturnToDirectory {
 public:
  ReturnToDirectory() : dir_(System::pwd()) {}
  ~ReturnToDirectory() { System::cd(dir_); }
  ReturnToDirectory(const ReturnToDirectory&) = delete;
  ReturnToDirectory& operator=(const ReturnToDirectory&) = delete;

 private:
  std::string dir_;
};

// The steps both builds share up to the initial-values file, with the
// process in the build directory; compile runs the build script.
template <class Compile>
BuiltModel build(const Command& c, Compile&& compile, bool grivel) {
  requireArity(c, 10);
  const Absyn::Path& path = classArg(c, 0);
  storedClass(path, c.st);
  ErrorQueue::getMessagesStr();
  auto [cache0, v, table] = Ceval::ceval(c.cache, c.env, c.args[7], true, c.st, std::nullopt, c.mode);
  const auto* toTemp = v.is<Values::BOOL>();
  if (!toTemp || !table) fail();
  ReturnToDirectory back;
  changeToTempDirectory(toTemp->boolean);
  const std::string directory = System::pwd();
  const std::string wanted = extractFilePrefix(c, c.args[6]).second;
  requireBuildablePrefix(wanted);
  requireWritablePrefix(wanted, c.st, true);
  Translation t = translateModel(c, path, c.args[6], true);
  const Command translated{t.cache, c.env, c.args, t.st, c.mode};
  SimulationSettings s = calculateSimulationSettings(translated);
  const Command settled{s.cache, c.env, c.args, t.st, c.mode};
  auto [cache1, prefix] = extractFilePrefix(settled, c.args[6]);
  // No output interval: the step of the initial-values file has no value.
  if (s.numberOfIntervals == 0) {
    Error::addMessage(Error::SIMULATION_INTERVALS_TOO_FEW, {"0"});
    fail();
  }
  requireWritableSettings(s);
  generateInitData(t.dlow, path, prefix, s.initFile, s.startTime, s.stopTime, s.numberOfIntervals, s.tolerance,
                   s.method, s.options);
  Debug::fprintln("dynload", "buildModel: about to compile model " + prefix + ", " + t.fileDir);
  compile(prefix, t.libs, t.fileDir);
  if (grivel) return BuiltModel{cache1, prefix, "", t.st, "", directory};
  return BuiltModel{cache1, prefix, s.method, t.st, s.initFile, directory};
}

}  // namespace

BuiltModel buildModel(const Command& c) {
  const std::string noClean = extractNoCleanCommand(c.args.size() == 10 ? c.args[8] : DAE::Exp(DAE::BCONST{false}));
  return build(
      c,
      [&](const std::string& prefix, const std::vector<std::string>& libs, const std::string& dir) {
        compileModel(prefix, libs, dir, noClean);
        Debug::fprintln("dynload", "buildModel: Compiling done.");
      },
      false);
}

// The build script runs twice: without and then with the noclean word.
BuiltModel buildModelGrivel(const Command& c) {
  const std::string noClean = extractNoCleanCommand(c.args.size() == 10 ? c.args[8] : DAE::Exp(DAE::BCONST{false}));
  return build(
      c,
      [&](const std::string& prefix, const std::vector<std::string>& libs, const std::string& dir) {
        compileModel(prefix, libs, dir, "");
        Debug::fprintln("dynload", "buildModel: Compiling done.");
        compileModel(prefix, libs, dir, noClean);
      },
      true);
}

}  // namespace CevalScript::detail
