// Benchmark of the session's statement interpreter: the script statement
// `for i in 1:N loop x := x + i; end for` at N = 10^3 and 10^4, run on a
// thread of the default 8 MiB stack (the loop must not grow the stack). Ten
// times N should cost about ten times as much. Then the total program of a
// model under the dependency analysis (+d=usedep) on a generated library of
// N classes, each holding components of the class before and of the class
// at half its number: N = 10^3 and 10^4 should cost about N log N.
//
//   session_bench
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "frontend/Inst.hpp"
#include "interactive/Interactive.hpp"
#include "parser/Parser.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"

namespace {

double loop(long n) {
  auto [statements, status] =
      Parser::parseExpString("x := 0; for i in 1:" + std::to_string(n) + " loop x := x + i; end for; x");
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  const auto t0 = std::chrono::steady_clock::now();
  auto [reply, st] = Interactive::evaluate(statements, Interactive::emptySymboltable(), false);
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("for loop N=%-6ld reply %s", n, reply.substr(reply.rfind('\n', reply.size() - 2) + 1).c_str());
  return std::chrono::duration<double>(t1 - t0).count();
}

// A package of n models: C1 alone; Ci holds a component of C(i-1) and one
// of C(i/2).
double totalProgram(long n) {
  std::string text = "package L\n  model C1 Real x; end C1;\n";
  for (long i = 2; i <= n; ++i) {
    text += "  model C" + std::to_string(i) + " C" + std::to_string(i - 1) + " a; C" + std::to_string(i / 2) +
            " b; end C" + std::to_string(i) + ";\n";
  }
  text += "end L;\n";
  auto [program, status] = Parser::parseString(text);
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  const Absyn::Path top = Absyn::QUALIFIED{"L", Absyn::IDENT{"C" + std::to_string(n)}};
  const auto t0 = std::chrono::steady_clock::now();
  Absyn::Program total = Interactive::getTotalProgram(top, program);
  const auto t1 = std::chrono::steady_clock::now();
  std::printf("total program N=%-6ld top-level classes %zu", n, total.as<Absyn::PROGRAM>().classes.size());
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main() {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  std::thread worker([] {
    for (long n : {1000L, 10000L}) {
      const double s = loop(n);
      std::printf("  %8.3f s\n", s);
    }
    ZubOptions::parseArgs({"+d=usedep"});
    for (long n : {1000L, 10000L}) {
      const double s = totalProgram(n);
      std::printf("  %8.3f s\n", s);
    }
  });
  worker.join();
  return 0;
}
