// Call elaboration costs, each for N = 10^3 and 10^4 with their ratio (about
// 10 for linear work; 15 is the bound):
// - a function of N Real inputs called with a wrong last argument (the
//   candidate is rejected and the call reported);
// - fill(1.0, N), its handler;
// - sin(v) over a Real[N] variable v (N element calls);
// - a matrix of N rows [1.0, 2.0; ...] whose last row is short (reported).
//
//   call_bench [first N]
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace {

using bench::Clock;

using bench::seconds;

Types::Type realT() { return Types::Type{Types::T_REAL{}, std::nullopt}; }

struct Scope {
  Env::Cache cache;
  Env::Env env;
};

// The built-in environment with a scope holding f (n Real inputs), the
// variable v (Real[n]).
Scope scope(long n) {
  auto [cache, builtin] = Builtin::initialEnv(Env::emptyCache());
  Env::Env env = Env::openScope(builtin, false, std::string("M"));
  std::vector<Types::FuncArg> params;
  for (long i = 0; i < n; ++i) params.emplace_back("u" + std::to_string(i), realT());
  const Types::Type f{Types::T_FUNCTION{params, realT(), DAE::InlineType::NO_INLINE},
                      Absyn::Path(Absyn::IDENT{"f"})};
  env = Env::extendFrameT(env, "f", f);
  const Types::Attributes attrs{false, false, SCode::Accessibility::READ_WRITE,
                                SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                Absyn::InnerOuter::UNSPECIFIED};
  env = Env::extendFrameV(
      env, Types::Var{"v", attrs, false, Types::Type{Types::T_ARRAY{n, realT()}, std::nullopt},
                      Types::UNBOUND{}},
      std::nullopt, Env::InstStatus::TYPED, {});
  return {cache, env};
}

Absyn::ComponentRef name(const char* s) { return Absyn::CREF_IDENT{s, {}}; }

void call(const Scope& s, const char* fn, const std::vector<Absyn::Exp>& args, bool expectFailure) {
  try {
    Static::elabCall(s.cache, s.env, name(fn), args, {}, false, std::nullopt);
    if (expectFailure) std::printf("unexpected success of %s\n", fn);
  } catch (const Failure&) {
    if (!expectFailure) std::printf("unexpected failure of %s\n", fn);
  }
  ErrorQueue::clearMessages();
}

double run(int which, long n) {
  const Scope s = scope(n);
  switch (which) {
    case 0: {
      std::vector<Absyn::Exp> args(static_cast<size_t>(n - 1), Absyn::Exp(Absyn::REAL{1.0}));
      args.emplace_back(Absyn::BOOL{true});
      return seconds([&] { call(s, "f", args, true); });
    }
    case 1:
      // The handler itself: its dispatch is one table lookup.
      return seconds([&] {
        Static::elabBuiltinFill(s.cache, s.env, {Absyn::REAL{1.0}, Absyn::INTEGER{n}}, {}, false);
      });
    case 2:
      return seconds([&] {
        call(s, "sin", {Absyn::CREF{name("v")}}, false);
      });
    default: {
      std::vector<std::vector<Absyn::Exp>> rows(
          static_cast<size_t>(n - 1), {Absyn::Exp(Absyn::REAL{1.0}), Absyn::Exp(Absyn::REAL{2.0})});
      rows.push_back({Absyn::REAL{1.0}});
      return seconds([&] {
        try {
          Static::elabMatrixSemi(s.cache, s.env, rows, false, std::nullopt, false, 2, true);
          std::printf("unexpected success of the matrix\n");
        } catch (const Failure&) {
        }
        ErrorQueue::clearMessages();
      });
    }
  }
}

void body(const std::vector<std::string>& args) {
  OptionsMap::initModule();
  Lookup::initModule();
  Ceval::initModule();
  const long first = args.empty() ? 1000 : std::stol(args[0]);
  const char* names[4] = {"N inputs, bad last argument", "fill(1.0, N)", "sin(v), Real v[N]",
                          "N rows, short last row"};
  for (int which = 0; which < 4; ++which) {
    const double t0 = run(which, first);
    const double t1 = run(which, first * 10);
    std::printf("%-30s N=%ld: %8.4f s  N=%ld: %8.4f s  ratio %6.1f\n", names[which], first, t0,
                first * 10, t1, t0 > 0 ? t1 / t0 : 0.0);
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
