// Benchmark: the simulation-result commands on result files of 10^4 and
// 10^5 points (11 data sets: time and x0 .. x9): readSimulationResult of the
// ten variables, and val of one variable at 10^3 times spread over the
// result. It prints the best time of a few runs for each size and the ratio
// of the two (about 10 when the cost grows linearly in the points).
//
//   results_bench [scale]   (scale multiplies both point counts; default 1)
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/variables.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Settings.hpp"
#include "interactive/Main.hpp"

using Clock = std::chrono::steady_clock;

namespace {

double scale = 1.0;
// Collects the element counts of the replies and is printed at the end, so that every measured
// result is used.
size_t sink = 0;

// Takes the smallest of five timings, since other load on the machine can only lengthen a run. The
// start value of 1e30 seconds lets the first run replace it.
double best(const std::function<void()>& run) {
  double bestTime = 1e30;
  for (int i = 0; i < 5; ++i) {
    auto a = Clock::now();
    run();
    double t = std::chrono::duration<double>(Clock::now() - a).count();
    if (t < bestTime) bestTime = t;
  }
  return bestTime;
}

// A result file of n points at the times 0, 1/n, ... with ten variables.
void writeResult(const std::string& file, size_t n) {
  std::ofstream out(file);
  out << "#Ptolemy Plot file\n#IntervalSize=" << n << "\nTitleText: bench\n";
  const char* names[] = {"time", "x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9"};
  for (size_t k = 0; k < 11; ++k) {
    out << "DataSet: " << names[k] << "\n";
    for (size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(n);
      // Data set k is a straight line over time. For x3, k is 4, so at t = 0.5 the file holds
      // 0.5,2.5. The time column is its own value.
      out << t << "," << (k == 0 ? t : t * static_cast<double>(k) + 0.5) << "\n";
    }
  }
}

// Passes the name itself as a code expression, not as a reference to be evaluated.
DAE::Exp var(const std::string& name) {
  return DAE::CODE{Absyn::C_VARIABLENAME{Absyn::CREF_IDENT{name, {}}}, DAE::ET_OTHER{}};
}

// Evaluates one scripting command by name. The environment is built from st before the call, and
// st is then replaced by the returned table, so later calls with the same st see its effects. The
// returned cache is dropped.
Values::Value run(Interactive::Symboltable& st, const std::string& name, std::vector<DAE::Exp> args) {
  DAE::Exp call = DAE::CALL{Absyn::IDENT{name}, std::move(args), false, true, DAE::ET_OTHER{},
                            DAE::InlineType::NO_INLINE};
  auto [cache, value, table] =
      CevalScript::cevalInteractiveFunctions(Env::emptyCache(), Interactive::buildEnvFromSymboltable(st), call, st,
                                            Ceval::ReportMode::REPORT);
  st = table;
  return value;
}

void measure(const char* what, const std::function<void(const std::string&, size_t)>& body) {
  const size_t n1 = static_cast<size_t>(1e4 * scale), n2 = static_cast<size_t>(1e5 * scale);
  double times[2];
  const size_t sizes[2] = {n1, n2};
  for (int k = 0; k < 2; ++k) {
    // The process id keeps simultaneous runs from sharing a file. Both sizes use the same name,
    // one after the other.
    const std::string file = Settings::getTempDirectoryPath() + "/results_bench_" + std::to_string(getpid()) + ".plt";
    writeResult(file, sizes[k]);
    // Only the body is timed; the file is written once beforehand and read by all five runs.
    times[k] = best([&] { body(file, sizes[k]); });
    unlink(file.c_str());
  }
  std::printf("%-40s N=%-8zu %9.2f ms   10N %9.2f ms   ratio %.2f\n", what, n1, times[0] * 1e3, times[1] * 1e3,
              times[1] / times[0]);
}

void benchmarks(const std::vector<std::string>&) {
  Main::initModule();
  measure("readSimulationResult, 10 variables", [](const std::string& file, size_t) {
    Interactive::Symboltable st = Interactive::emptySymboltable();
    std::vector<DAE::Exp> names;
    for (int k = 0; k < 10; ++k) names.push_back(var("x" + std::to_string(k)));
    const Values::Value v = run(st, "readSimulationResult",
                                {DAE::SCONST{file}, DAE::ARRAY{DAE::ET_OTHER{}, false, names}, DAE::ICONST{0}});
    sink += v.as<Values::ARRAY>().elements.size();
  });
  measure("val of one variable at 1000 times", [](const std::string& file, size_t) {
    Interactive::Symboltable st = Interactive::emptySymboltable();
    const Values::Value record =
        Values::RECORD{Absyn::IDENT{"SimulationResult"}, {Values::STRING{file}}, {"resultFile"}, -1};
    // The val call below names no file, so the result file is given through this variable.
    st = Interactive::addVarToSymboltable("currentSimulationResult", record,
                                          Types::Type{Types::T_NOTYPE{}, std::nullopt}, st);
    std::vector<DAE::Exp> times;
    // The times run from 0 to 0.8991 in steps of 0.0009, inside the written range, which ends at
    // 0.9999 for 10^4 points.
    for (int i = 0; i < 1000; ++i) times.push_back(DAE::RCONST{0.9 * i / 1000.0});
    const Values::Value v = run(st, "val", {var("x3"), DAE::ARRAY{DAE::ET_REAL{}, true, times}});
    sink += v.as<Values::ARRAY>().elements.size();
  });
  std::printf("(checksum %zu)\n", sink);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) scale = std::atof(argv[1]);
  // Only the program name is passed on, so the scale argument stays out of the compiler's own
  // argument handling.
  char* args[] = {argv[0], nullptr};
  RuntimeOptions::runCompiler(1, args, benchmarks);
}
