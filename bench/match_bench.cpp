// Benchmark: instantiation of a function whose match has N cases over a
// uniontype of N records (two Integer fields each, every case a constructor
// pattern binding both), at N = 25 and 10N = 250 (a uniontype has at most
// 252 records; match_bench_calls.py runs the cases). The pattern naming looks
// up a constructor tag and the case code a path variable's type for every
// pattern: both go through an index, so the cost grows linearly. It prints
// the best time of a few runs for each size and the ratio (about 10 when
// linear; within 15 is the bound).
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/SCodeUtil.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace {

using bench::best;

std::string source(long n) {
  std::string s = "package B\n uniontype T\n";
  for (long i = 1; i <= n; ++i) {
    const std::string r = "R" + std::to_string(i);
    s += "  record " + r + " Integer a; Integer b; end " + r + ";\n";
  }
  s += " end T;\n function f\n  input T t;\n  output Integer y;\n algorithm\n  y := match t\n   local Integer a, b;\n";
  for (long i = 1; i <= n; ++i) s += "   case R" + std::to_string(i) + "(a, b) then a + b;\n";
  s += "  end match;\n end f;\nend B;\nmodel M\n Integer y = B.f(B.R1(1, 2));\nend M;\n";
  return s;
}

// The parsed program's simplified classes and the instantiation of M.
// A run that queues an error (a refused uniontype, a pattern without test)
// fails.
void instantiate(const Absyn::Program& program) {
  const SCode::Program classes = SCodeUtil::translateAbsyn2SCode(program);
  Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, classes, Absyn::IDENT{"M"});
  const long errors = ErrorQueue::getNumErrorMessages();
  ErrorQueue::clearMessages();
  if (errors != 0) throw Failure{};
}

void body(const std::vector<std::string>&) {
  OptionsMap::initModule();
  ZubOptions::parseArgs({"+g=Tarsk"});
  const long n = 25;
  const std::pair<Absyn::Program, std::string> parsedSmall = Parser::parseString(source(n));
  const std::pair<Absyn::Program, std::string> parsedLarge = Parser::parseString(source(10 * n));
  const Absyn::Program& small = parsedSmall.first;
  const Absyn::Program& large = parsedLarge.first;
  if (parsedSmall.second != "Ok" || parsedLarge.second != "Ok") {
    std::printf("parse failed\n");
    return;
  }
  try {
    const double t1 = best([&] { instantiate(small); }, 3);
    const double t2 = best([&] { instantiate(large); }, 3);
    std::printf("%-34s N=%-5ld %10.2f ms   10N %10.2f ms   ratio %.1f\n", "match of N constructor cases", n, t1 * 1e3,
                t2 * 1e3, t2 / t1);
  } catch (const Failure&) {
    std::printf("instantiation failed\n");
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
