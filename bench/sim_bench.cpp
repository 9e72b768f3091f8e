// The simulation road against the same model hand-written on IDA: the
// chain der(x[1]) = -x[1], der(x[i]) = x[i-1] - x[i] - 0.1*x[i]^3 for N = 50
// and 500, written as a Modelica class, turned into C++ by `zub +s` and built
// by bin/Compile against the runtime; and bench/sim_bench/chain_ida.c built
// with the generated makefile's header (its compiler and flags). Both run
// the same options, output grid and result file, alternating, 5 runs each;
// the medians, the median of the pairwise ratios (target: within 1.2x) and
// the values of x[N] at the end (equal to 1e-6) are printed. The grids make
// runs of about 1 s: N = 500 on the default grid (0 to 1, 500 intervals);
// N = 50 integrates in a few hundredths of a second on it, so its grid is
// 10^4 intervals of the same step (0 to 20).
// Usage (from the build folder): bench/sim_bench
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "interactive/SimulationResults.hpp"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "sim_bench: %s\n", what.c_str());
  std::exit(1);
}

std::string chainClass(long n) {
  return "model Chain\n  parameter Integer N = " + std::to_string(n) +
         ";\n  Real x[N](each start = 1.0);\nequation\n  der(x[1]) = -x[1];\n"
         "  for i in 2:N loop\n    der(x[i]) = x[i-1] - x[i] - 0.1*x[i]^3;\n  end for;\nend Chain;\n";
}

// The generated initial-values file with the run's stop time and step (the
// first three lines are the start, stop and step values).
std::string withGrid(const std::string& init, double stop, double step) {
  size_t at = 0;
  for (int line = 0; line < 3; ++line) {
    at = init.find('\n', at);
    if (at == std::string::npos) die("the generated initial-values file has fewer than three lines");
    ++at;
  }
  char buf[128];
  std::snprintf(buf, sizeof buf, "0.0 // start value\n%.15g // stop value\n%.15g // step value\n", stop, step);
  return buf + init.substr(at);
}

int run(const std::string& command) {
  int raw = std::system(command.c_str());
  return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

double seconds(const std::string& command) {
  auto start = std::chrono::steady_clock::now();
  if (run(command) != 0) die(command + " failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double lastValue(const fs::path& file, const std::string& name) {
  Values::Value v = SimulationResults::readPtolemyplotDataset(file.string(), {name}, 0);
  return v.as<Values::ARRAY>().elements[0].as<Values::ARRAY>().elements.back().as<Values::REAL>().real;
}

}  // namespace

int main(int argc, char** argv) {
  (void)argc;
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  fs::path build = fs::absolute(fs::path(argv[0])).parent_path().parent_path();
  fs::path source = src ? fs::path(src) : build.parent_path();
  fs::path work = build / "bench" / "sim_bench_work";
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string root = build.string();
  ::setenv("VORAZAZOVAV", root.c_str(), 1);
  ::setenv("SENDDATALIBS", "-lsendData -lQt6Network -lQt6Gui -lQt6Core", 1);
  ::setenv("MODELICAUSERCFLAGS", "", 1);
  struct Case {
    long n;
    double stop;
    long intervals;
  } cases[] = {{50, 20.0, 10000}, {500, 1.0, 500}};
  for (const Case& c : cases) {
    fs::path dir = work / ("N" + std::to_string(c.n));
    fs::create_directories(dir);
    std::ofstream(dir / "Chain.mo") << chainClass(c.n);
    std::string cd = "cd '" + dir.string() + "' && ";
    if (run(cd + "'" + root + "/bin/zub' +s Chain.mo > zub.log 2>&1") != 0)
      die("zub +s failed (see " + (dir / "zub.log").string() + ")");
    std::string init = slurp(dir / "Chain_init.txt"), makefile = slurp(dir / "Chain.makefile");
    std::ofstream(dir / "Chain_init.txt") << withGrid(init, c.stop, c.stop / (double)c.intervals);
    size_t target = makefile.find(".PHONY");
    if (target == std::string::npos) die("the generated makefile has no target");
    std::ofstream(dir / "Ref.makefile")
        << makefile.substr(0, target) << "Ref: " << (source / "bench" / "sim_bench" / "chain_ida.c").string()
        << "\n\t $(CC) $(CFLAGS) -o Ref$(EXEEXT) $< -lsundials_ida -lsundials_nvecserial"
        << " -lsundials_sunlinsoldense -lsundials_sunmatrixdense -lm\n";
    if (run(cd + "'" + root + "/bin/Compile' Chain") != 0 ||
        run(cd + "make -s -f ./Ref.makefile Ref > Ref.log 2>&1") != 0)
      die("building N = " + std::to_string(c.n) + " failed (see " + dir.string() + ")");
    const std::string model = cd + "./Chain";
    const std::string ref = cd + "./Ref " + std::to_string(c.n) + " " + std::to_string(c.stop) + " " +
                            std::to_string(c.intervals) + " 1e-06 Ref_res.plt";
    seconds(model);
    seconds(ref);
    std::vector<double> a, b, ratio;
    for (int k = 0; k < 5; ++k) {
      a.push_back(seconds(model));
      b.push_back(seconds(ref));
      ratio.push_back(a.back() / b.back());
    }
    std::string last = "x[" + std::to_string(c.n) + "]";
    double va = lastValue(dir / "Chain_res.plt", last), vb = lastValue(dir / "Ref_res.plt", last);
    std::printf("N = %4ld (0 to %g, %ld intervals): generated %.3f s, hand-written %.3f s, ratio %.2f;"
                " %s(end) %.10g vs %.10g (%s)\n",
                c.n, c.stop, c.intervals, median(a), median(b), median(ratio), last.c_str(), va, vb,
                std::fabs(va - vb) <= 1e-6 ? "equal" : "DIFFERENT");
  }
  return 0;
}
