// Benchmark: the steps of a model run with a library (`zub M.mo Lib`) up to
// instantiation, each timed on its own: the library load (with the default
// number of parse workers, or ZUB_BENCH_WORKERS; translating ahead as the run
// does, unless ZUB_BENCH_AHEAD=0), the merge of a one-class model into it,
// the translation of the whole program to simplified classes, and the
// release of the simplified classes and of the syntax tree. Best of three
// rounds, and the resident size left after the last release; run by hand.
//
//   load_phases_bench DIR NAME      (e.g. DIR/Modelica/package.mo)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <string>

#include "frontend/SCodeUtil.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

using Clock = std::chrono::steady_clock;

// The resident and the peak resident size of this process in MB.
static std::pair<double, double> residentMB() {
  std::ifstream status("/proc/self/status");
  double rss = 0, hwm = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024;
    if (line.rfind("VmHWM:", 0) == 0) hwm = std::atof(line.c_str() + 6) / 1024;
  }
  return {rss, hwm};
}

static double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: load_phases_bench DIR NAME\n");
    return 2;
  }
  // The process as the program entry sets it up.
  RuntimeOptions::setUpProcess();
  ZubOptions::initModule();
  SCodeUtil::initModule();
  if (const char* w = std::getenv("ZUB_BENCH_WORKERS")) ClassLoader::setParseWorkers(std::atoi(w));
  // As a model run loads: the workers translate ahead (ZUB_BENCH_AHEAD=0: not).
  const char* ahead = std::getenv("ZUB_BENCH_AHEAD");
  ClassLoader::setTranslateAhead(ahead == nullptr || std::atoi(ahead) != 0);
  const std::string dir = argv[1], name = argv[2];
  const char* names[] = {"load", "merge", "translate", "release simplified", "release syntax tree"};
  double best[5] = {1e9, 1e9, 1e9, 1e9, 1e9};
  for (int round = 0; round < 3; ++round) {
    double t[5];
    ErrorQueue::resetState();
    PrintBuffer::clear();
    auto t0 = Clock::now();
    std::optional<Absyn::Program> lib = ClassLoader::loadClass(Absyn::IDENT{name}, dir);
    t[0] = since(t0);
    Absyn::Program model = Parser::parseString("model M\nend M;\n").first;
    t0 = Clock::now();
    std::optional<Absyn::Program> merged = Interactive::updateProgram(model, *lib);
    lib.reset();
    t[1] = since(t0);
    t0 = Clock::now();
    std::optional<SCode::Program> simplified = SCodeUtil::translateAbsyn2SCode(*merged);
    t[2] = since(t0);
    t0 = Clock::now();
    simplified.reset();
    SCodeUtil::clearTranslatedAhead();
    t[3] = since(t0);
    t0 = Clock::now();
    merged.reset();
    t[4] = since(t0);
    for (int i = 0; i < 5; ++i)
      if (t[i] < best[i]) best[i] = t[i];
  }
  double total = 0;
  for (int i = 0; i < 5; ++i) {
    std::printf("%-20s %.3f s\n", names[i], best[i]);
    total += best[i];
  }
  std::printf("%-20s %.3f s (%u workers)\n", "total", total, ClassLoader::parseWorkers());
  const auto [rss, peak] = residentMB();
  std::printf("resident after the release: %.1f MB (peak %.1f MB)\n", rss, peak);
  return 0;
}
