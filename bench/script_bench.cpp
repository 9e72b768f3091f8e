// Benchmark of checkAllModelsRecursive over generated packages of N = 10^2
// and 10^3 models (sub-packages of ten models each, one ODE per model). The
// report lines go to a scratch file; their check times are summed and the
// mean time of one check shows how a check grows with the size of the
// program it is part of. Then the same packages with partial models only,
// up to N = 10^4: nothing is checked, so the time is that of collecting the
// class tree and reporting, which should grow about tenfold with N.
//
//   script_bench
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "frontend/Inst.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"
#include "parser/Parser.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"

namespace {

double cpu() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

std::string package(long n, bool partial) {
  std::string text = "package G\n";
  for (long p = 0; p * 10 < n; ++p) {
    text += "  package S" + std::to_string(p) + "\n";
    for (long m = p * 10; m < n && m < p * 10 + 10; ++m) {
      const std::string name = "M" + std::to_string(m);
      text += std::string(partial ? "    partial model " : "    model ") + name + " Real x(start = 1); equation der(x) = -" + std::to_string(m + 1) +
              " * x; end " + name + ";\n";
    }
    text += "  end S" + std::to_string(p) + ";\n";
  }
  return text + "end G;\n";
}

void run(long n, bool partial) {
  auto [program, status] = Parser::parseString(package(n, partial));
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  Interactive::Symboltable st = Interactive::emptySymboltable();
  st.program = program;
  const DAE::Exp call = DAE::CALL{Absyn::IDENT{"checkAllModelsRecursive"},
                                  {DAE::CODE{Absyn::C_TYPENAME{Absyn::IDENT{"G"}}, DAE::ET_OTHER{}}},
                                  false,
                                  true,
                                  DAE::ET_STRING{},
                                  DAE::InlineType::NO_INLINE};
  char name[] = "/tmp/zub-script-bench-XXXXXX";
  const int fd = ::mkstemp(name);
  std::fflush(stdout);
  const int saved = ::dup(1);
  ::dup2(fd, 1);
  const double t0 = cpu();
  auto [cache, value, table] =
      CevalScript::cevalInteractiveFunctions(Env::emptyCache(), Env::Env{}, call, st, Ceval::ReportMode::REPORT);
  const double t1 = cpu();
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  ::close(fd);
  std::ifstream in(name);
  std::ostringstream text;
  text << in.rdbuf();
  ::unlink(name);
  // Sum of the "S seconds" of the Checking lines.
  double checks = 0.0;
  long checked = 0, ok = 0, skipped = 0;
  std::istringstream lines(text.str());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Skipping: ", 0) == 0) ++skipped;
    if (line.rfind("Checking: ", 0) != 0) continue;
    const size_t dots = line.find("... ");
    checks += std::strtod(line.c_str() + dots + 4, nullptr);
    ++checked;
    if (line.find("-> OK") != std::string::npos) ++ok;
  }
  const double total = t1 - t0;
  std::printf("%s N=%-5ld checked %ld (OK %ld) skipped %ld reply %s\n", partial ? "partial" : "models ", n, checked, ok, skipped,
              value.is<Values::STRING>() ? value.as<Values::STRING>().string.c_str() : "?");
  std::printf("  total %8.3f s  checks %8.3f s  collection and reporting %8.4f s  per check %8.5f s\n", total, checks,
              total - checks, checked ? checks / static_cast<double>(checked) : 0.0);
}

}  // namespace

int main() {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  std::thread worker([] {
    for (long n : {100L, 1000L}) run(n, false);
    for (long n : {100L, 1000L, 10000L}) run(n, true);
  });
  worker.join();
  return 0;
}
