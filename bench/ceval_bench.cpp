// Benchmark: constant evaluation on long arrays and loops, each at N and 10N,
// on a thread with an ordinary 8 MiB stack: sum(i for i in 1:N), the range
// 1:N, element-wise addition of two N-element arrays, linspace with N points,
// and an interpreted loop `for i in 1:N loop s := s + i; end for` over a
// function environment. It prints the best time of a few runs for each size
// and the ratio of the two (about 10 when the cost grows linearly). Last, the
// time per interpreted call of a recursive function.
//
//   ceval_bench [scale]   (scale multiplies every N; default 1)
#include <pthread.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "parser/Parser.hpp"

using Clock = std::chrono::steady_clock;
using Values::Value;

namespace {

double scale = 1.0;
size_t sink = 0;
Env::Cache cache = Env::emptyCache();
Env::Env env;

double best(const std::function<void()>& run, int runs) {
  double bestTime = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto a = Clock::now();
    run();
    double t = std::chrono::duration<double>(Clock::now() - a).count();
    if (t < bestTime) bestTime = t;
  }
  return bestTime;
}

void measure(const char* name, size_t n, int runs, const std::function<std::function<void()>(size_t)>& setup) {
  n = static_cast<size_t>(static_cast<double>(n) * scale);
  try {
    double t1 = best(setup(n), runs);
    double t2 = best(setup(10 * n), runs);
    std::printf("%-34s N=%-8zu %9.2f ms   10N %9.2f ms   ratio %.2f\n", name, n, t1 * 1e3, t2 * 1e3,
                t2 / t1);
  } catch (const Failure&) {
    std::printf("%-34s failed\n", name);
  }
}

Value eval(const DAE::Exp& e) {
  return std::get<1>(Ceval::ceval(cache, env, e, false, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT));
}

DAE::Exp range(long n) { return DAE::RANGE{DAE::ET_INT{}, DAE::ICONST{1}, std::nullopt, DAE::ICONST{n}}; }

DAE::Exp call(const std::string& name, std::vector<DAE::Exp> args) {
  return DAE::CALL{Absyn::IDENT{name}, std::move(args), false, true, DAE::ET_OTHER{},
                   DAE::InlineType::NORMAL_INLINE};
}

// The recursive fib(d) interpreted through the real road (parsed, looked
// up, instantiated, every call's body run), for d = 15, 20 and 25: 1973,
// 21891 and 242785 calls. The time per call stays about the same when the
// cost of a call does not grow with the calls made.
void interpretedCalls() {
  auto [program, status] = Parser::parseString(
      "function fib input Integer n; output Integer y; algorithm"
      " if n < 2 then y := n; else y := fib(n - 1) + fib(n - 2); end if; end fib;");
  if (status != "Ok") {
    std::printf("interpreted calls: the function does not parse\n");
    return;
  }
  SCodeUtil::initModule();
  const SCode::Program classes = SCodeUtil::translateAbsyn2SCode(program);
  auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
  const Env::Env declared = Env::extendFrameClasses(builtin, classes);
  const Env::Env top = Env::updateEnvClasses(declared, declared);
  for (long d : {15L, 20L, 25L}) {
    // fib(d) makes 2 fib(d + 1) - 1 calls.
    long f0 = 0, f1 = 1;
    for (long k = 0; k <= d; ++k) f0 = std::exchange(f1, f0 + f1);
    const long calls = 2 * f0 - 1;
    const DAE::Exp e = DAE::CALL{Absyn::IDENT{"fib"}, {DAE::ICONST{d}}, false, false, DAE::ET_INT{},
                                 DAE::InlineType::NORMAL_INLINE};
    try {
      const double t = best(
          [&] {
            sink += static_cast<size_t>(
                std::get<1>(Ceval::ceval(c, top, e, false, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT))
                    .as<Values::INTEGER>()
                    .integer);
          },
          d < 25 ? 3 : 1);
      std::printf("interpreted fib(%ld), %7ld calls   %9.2f ms   %6.2f us a call\n", d, calls, t * 1e3,
                  t * 1e6 / static_cast<double>(calls));
    } catch (const Failure&) {
      std::printf("interpreted fib(%ld) failed\n", d);
    }
  }
}

void* benchmarks(void*) {
  measure("sum(i for i in 1:N)", 100000, 3, [](size_t n) {
    const DAE::Exp i = DAE::CREF{DAE::CREF_IDENT{"i", DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    const DAE::Exp e = DAE::REDUCTION{Absyn::IDENT{"sum"}, i, "i", range(static_cast<long>(n))};
    return [e] { sink += static_cast<size_t>(eval(e).as<Values::INTEGER>().integer); };
  });
  measure("range 1:N", 100000, 5, [](size_t n) {
    const DAE::Exp e = range(static_cast<long>(n));
    return [e] { sink += eval(e).as<Values::ARRAY>().elements.size(); };
  });
  measure("element-wise addition of arrays", 100000, 5, [](size_t n) {
    std::vector<DAE::Exp> xs;
    for (size_t k = 0; k < n; ++k) xs.push_back(DAE::RCONST{0.5 * static_cast<double>(k)});
    const DAE::Exp a = DAE::ARRAY{DAE::ET_REAL{}, true, xs};
    const DAE::Exp e = DAE::BINARY{a, DAE::ADD_ARR{DAE::ET_REAL{}}, a};
    return [e] { sink += eval(e).as<Values::ARRAY>().elements.size(); };
  });
  measure("linspace(0, 1, N)", 100000, 5, [](size_t n) {
    const DAE::Exp e = call("linspace", {DAE::RCONST{0.0}, DAE::RCONST{1.0}, DAE::ICONST{static_cast<long>(n)}});
    return [e] { sink += eval(e).as<Values::ARRAY>().elements.size(); };
  });
  measure("interpreted loop, N passes", 10000, 1, [](size_t n) {
    // s := s + i over a function scope holding s.
    Env::Env fenv = Env::openScope(env, false, std::string("cevalfunc_f"));
    fenv = Env::extendFrameV(fenv,
                             Types::Var{"s",
                                        {false, false, static_cast<SCode::Accessibility>(0), SCode::Variability::VAR,
                                         Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
                                        false,
                                        {Types::T_INTEGER{{}}, std::nullopt},
                                        Types::VALBOUND{Values::INTEGER{0}}},
                             std::nullopt, Env::InstStatus::TYPED, {});
    const Absyn::Exp s = Absyn::CREF{Absyn::CREF_IDENT{"s", {}}};
    const Absyn::Exp i = Absyn::CREF{Absyn::CREF_IDENT{"i", {}}};
    const Absyn::Algorithm body = Absyn::ALG_ASSIGN{s, Absyn::BINARY{s, Absyn::Operator::ADD, i}};
    const std::vector<Absyn::AlgorithmItem> items{Absyn::ALGORITHMITEM{body, std::nullopt}};
    Env::Env loopEnv = Cevalfunc::addForLoopScope(fenv, "i", Values::INTEGER{1});
    return [loopEnv, items, n] {
      Env::Env out = Cevalfunc::evaluateForLoopRange(loopEnv, "i", items, Values::INTEGER{1}, Values::INTEGER{1},
                                                     Values::INTEGER{static_cast<long>(n)},
                                                     HashTable2::emptyHashTable());
      sink += out.size();
    };
  });
  interpretedCalls();
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) scale = std::atof(argv[1]);
  OptionsMap::initModule();
  ErrorQueue::initModule();
  Lookup::initModule();
  Ceval::initModule();
  auto [c, builtin] = Builtin::initialEnv(cache);
  cache = c;
  env = Env::openScope(builtin, false, std::string("M"));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  if (pthread_create(&thread, &attr, benchmarks, nullptr) != 0) return 1;
  pthread_join(thread, nullptr);
  std::printf("(checksum %zu)\n", sink);
  return 0;
}
