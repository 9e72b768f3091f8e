// Benchmark of extends lists: a class that extends a base of N equations and
// a second base of one equation, N = 10^3 and 10^4. The inherited equations
// are merged without comparing every pair, so the time per equation should
// stay about the same (the ratio of the two totals near 10, within 12).
//
//   classdef_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/Inst.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Clock = std::chrono::steady_clock;

SCode::Equation equation(const std::string& lhs, long rhs) {
  return SCode::EQUATION{
      SCode::EQ_EQUALS{Absyn::CREF{Absyn::CREF_IDENT{lhs, {}}}, Absyn::INTEGER{rhs}, std::nullopt},
      std::nullopt};
}

SCode::Class base(const std::string& name, long equations) {
  std::vector<SCode::Equation> eqs;
  eqs.reserve(static_cast<size_t>(equations));
  for (long i = 0; i < equations; ++i) eqs.push_back(equation("x" + std::to_string(i), i));
  return SCode::CLASS{name, false, false, SCode::MODEL{},
                      SCode::PARTS{{}, std::move(eqs), {}, {}, {}, std::nullopt, {}, std::nullopt}};
}

SCode::Element extends(const std::string& name) {
  return SCode::EXTENDS{Absyn::IDENT{name}, SCode::NOMOD{}, std::nullopt};
}

double run(long n) {
  Env::Env env = Env::openScope(Env::emptyEnv, false, std::nullopt);
  env = Env::extendFrameC(env, base("B1", n));
  env = Env::extendFrameC(env, base("B2", 1));
  Env::Env scope = Env::openScope(env, false, std::string("C"));
  const std::vector<SCode::Element> exts{extends("B1"), extends("B2")};
  const auto t0 = Clock::now();
  Inst::ExtendsResult r = Inst::instExtendsAndClassExtendsList(
      Env::emptyCache(), scope, InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{}, exts, {},
      ClassInf::MODEL{Absyn::IDENT{"C"}}, "C", false);
  const auto t1 = Clock::now();
  const double s = std::chrono::duration<double>(t1 - t0).count();
  std::printf("N = %6ld: %zu equations inherited in %8.3f ms (%6.2f us per equation)\n", n,
              r.equations.size(), s * 1e3, s * 1e6 / static_cast<double>(n + 1));
  return s;
}

}  // namespace

int main() {
  ZubOptions::initModule();
  OptionsMap::initModule();
  ErrorQueue::initModule();
  Inst::initModule();
  run(100);  // warm-up
  // The best of twenty runs of each size, so that a busy machine disturbs the
  // ratio less.
  double small = 1e9, large = 1e9;
  for (int i = 0; i < 20; ++i) small = std::min(small, run(1000));
  for (int i = 0; i < 20; ++i) large = std::min(large, run(10000));
  std::printf("ratio 10^4 / 10^3: %.1f (target within 12)\n", large / small);
  return 0;
}
