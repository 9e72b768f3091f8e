// Benchmark: building the initial environment on a fresh cache (time per
// build), the modifier of every element of an array component with an array
// binding (N = 10^4 and 10^5; per-element time stays flat), and prefixing a
// sum of 10^5 terms (linear, no deep recursion).
//
//   mod_bench
#include <chrono>
#include <cstdio>
#include <vector>

#include "frontend/Builtin.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Prefix.hpp"
#include "model/Types.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

const Types::Type INT{Types::T_INTEGER{{}}, std::nullopt};

// MOD(binding {1, ..., n}) with its value, and a start attribute for each
// element written as a submodifier with an array binding too.
Types::Mod arrayMod(long n) {
  std::vector<DAE::Exp> elements;
  std::vector<Values::Value> values;
  elements.reserve(n);
  values.reserve(n);
  for (long i = 1; i <= n; ++i) {
    elements.push_back(DAE::ICONST{i});
    values.push_back(Values::INTEGER{i});
  }
  Types::Type t{Types::T_ARRAY{n, INT}, std::nullopt};
  Types::EqMod b = Types::TYPED{DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {n}}, true, elements},
                                Values::Value(Values::ARRAY{values}), Types::PROP{t, Types::Const::C_CONST}};
  Types::Mod start = Types::MOD{false, Absyn::Each::NON_EACH, {}, b};
  return Types::MOD{false, Absyn::Each::NON_EACH, {Types::NAMEMOD{"start", start}}, b};
}

double perElementLookup(long n) {
  Types::Mod mod = arrayMod(n);
  auto t0 = Clock::now();
  long found = 0;
  for (long i = 1; i <= n; ++i) {
    Types::Mod m = Mod::lookupIdxModification(mod, i);
    if (Mod::modEquation(m)) ++found;
  }
  auto t1 = Clock::now();
  if (found != n) std::fprintf(stderr, "lookup lost elements: %ld of %ld\n", found, n);
  return seconds(t0, t1) / static_cast<double>(n);
}

}  // namespace

int main() {
  Builtin::initialEnv(Env::emptyCache());  // the constant records, built once
  const int builds = 200;
  auto t0 = Clock::now();
  for (int k = 0; k < builds; ++k) Builtin::initialEnv(Env::emptyCache());
  auto t1 = Clock::now();
  std::printf("initialEnv on a fresh cache: %.1f us per build\n", seconds(t0, t1) / builds * 1e6);

  double small = perElementLookup(10000);
  double large = perElementLookup(100000);
  std::printf("array modifier lookup: N=10^4 %.0f ns/element, N=10^5 %.0f ns/element (x%.2f)\n",
              small * 1e9, large * 1e9, large / small);

  Types::Var x{"x",
               Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                 Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED},
               false, Types::Type{Types::T_REAL{{}}, std::nullopt}, Types::UNBOUND{}};
  Env::Env env = Env::extendFrameV(Env::openScope(Env::emptyEnv, false, std::string("A")), x, std::nullopt,
                                   Env::InstStatus::TYPED, Env::emptyEnv);
  Prefix::Prefix pre = Prefix::prefixAdd("a", {}, Prefix::NOPRE{}, SCode::Variability::VAR);
  for (long n : {10000L, 100000L}) {
    DAE::Exp ref = DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}};
    DAE::Exp sum = ref;
    for (long k = 1; k < n; ++k) sum = DAE::BINARY{sum, DAE::ADD{DAE::ET_REAL{}}, ref};
    auto p0 = Clock::now();
    DAE::Exp out = Prefix::prefixExp(Env::emptyCache(), env, sum, pre).second;
    auto p1 = Clock::now();
    std::printf("prefixExp of a %ld-term sum: %.1f ms (%.0f ns/term)\n", n, seconds(p0, p1) * 1e3,
                seconds(p0, p1) / static_cast<double>(n) * 1e9);
  }
  return 0;
}
