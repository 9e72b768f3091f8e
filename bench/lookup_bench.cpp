// Benchmark of environments and lookup:
// - one frame of N = 10^5 and 10^6 keys added in sorted and in random order:
//   nanoseconds per add and per get (both should grow like log N);
// - 10^5 extensions of one frame, keeping every environment: the number of
//   distinct tree nodes alive, against N log2 N (the path copies);
// - 1,000 references to a class 20 packages deep, the packages' scopes taken
//   from the environment cache, with the option envCache on and off;
// - 10,000 lookups of a class of the top scope from 20 nested scopes, each
//   with an import and a base class that do not hold it: the scopes passed
//   on the way out should cost no more than a search of their own names.
//
//   lookup_bench
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "runtime/OptionsMap.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

std::string key(long i) {
  // Fixed width, so that sorted numbers are sorted keys.
  char buf[16];
  std::snprintf(buf, sizeof buf, "v%08ld", i);
  return buf;
}

Env::Item item() {
  return Env::IMPORT{Absyn::QUAL_IMPORT{Absyn::IDENT{"A"}}};
}

void addAndGet(long n, bool sorted) {
  std::vector<long> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  if (!sorted) std::shuffle(order.begin(), order.end(), std::mt19937(1));
  std::vector<std::string> keys;
  keys.reserve(order.size());
  for (long i : order) keys.push_back(key(i));
  const auto t0 = Clock::now();
  Env::AvlTree t = Env::avlTreeNew();
  for (const std::string& k : keys) t = Env::avlTreeAdd(t, k, item());
  const auto t1 = Clock::now();
  std::shuffle(keys.begin(), keys.end(), std::mt19937(2));
  long found = 0;
  for (const std::string& k : keys) found += Env::avlTreeFind(t, k) != nullptr;
  const auto t2 = Clock::now();
  std::printf("frame of %8ld keys, %-6s: add %7.1f ns, get %6.1f ns, height %ld%s\n", n,
              sorted ? "sorted" : "random", seconds(t0, t1) * 1e9 / static_cast<double>(n),
              seconds(t1, t2) * 1e9 / static_cast<double>(n), t->height,
              found == n ? "" : "  (KEYS LOST)");
}

// Distinct nodes reachable from the trees; a shared subtree is counted once.
void countNodes(const std::optional<Env::AvlTree>& t, std::unordered_set<const void*>& seen) {
  if (!t) return;
  const Env::AVL_NODE* n = &**t;
  if (!seen.insert(n).second) return;
  countNodes(n->left, seen);
  countNodes(n->right, seen);
}

void keepEveryEnvironment(long n) {
  std::vector<long> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), std::mt19937(3));
  std::vector<Env::Env> kept;
  kept.reserve(order.size() + 1);
  kept.push_back(Env::openScope(Env::emptyEnv, false, std::nullopt));
  const auto t0 = Clock::now();
  for (long i : order)
    kept.push_back(Env::extendFrameV(
        kept.back(),
        Types::Var{key(i),
                   Types::Attributes{false, false, SCode::Accessibility::READ_WRITE,
                                     SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                     Absyn::InnerOuter::UNSPECIFIED},
                   false, Types::Type{Types::T_REAL{{}}, std::nullopt}, Types::UNBOUND{}},
        std::nullopt, Env::InstStatus::UNTYPED, {}));
  const auto t1 = Clock::now();
  std::unordered_set<const void*> seen;
  for (const Env::Env& e : kept) countNodes(e[0]->classesAndVars, seen);
  const double nlogn = static_cast<double>(n) * std::log2(static_cast<double>(n));
  std::printf("%ld extensions keeping every environment: %.1f ns each, %zu nodes alive "
              "(N log2 N = %.0f, ratio %.2f)\n",
              n, seconds(t0, t1) * 1e9 / static_cast<double>(n), seen.size(), nlogn,
              static_cast<double>(seen.size()) / nlogn);
}

// Packages P1 ... P20 nested in each other, the innermost holding class C,
// each package's scope stored in the cache as its instantiation would store
// it; the model M at the top level refers to P1.P2...P20.C.
void deepPackageReferences(bool cacheOn, long references) {
  OptionsMap::setOption("envCache", cacheOn);
  const long depth = 20;
  Env::Cache cache = Env::emptyCache();
  Env::Env top = Env::openScope(Env::emptyEnv, false, std::nullopt);
  auto pkg = [](const std::string& name) {
    return SCode::CLASS{name, false, false, SCode::PACKAGE{},
                        SCode::PARTS{{}, {}, {}, {}, {}, std::nullopt, {}, std::nullopt}};
  };
  Env::Env scope = top;
  Absyn::Path target = Absyn::IDENT{"C"};
  std::vector<std::string> names;
  for (long i = 1; i <= depth; ++i) names.push_back("P" + std::to_string(i));
  for (auto it = names.rbegin(); it != names.rend(); ++it) target = Absyn::QUALIFIED{*it, target};
  // The scopes opened top down; only the innermost one needs its class, the
  // others are reached through the cache.
  std::vector<Env::Env> scopes;
  for (const std::string& n : names) {
    scope = Env::openScope(scope, false, n);
    scopes.push_back(scope);
  }
  scopes.back() = Env::extendFrameC(scopes.back(), pkg("C"));
  top = Env::extendFrameC(top, pkg("P1"));
  const Env::Env model = Env::openScope(top, false, "M");
  // The cache is keyed by scope path as seen from the model's scope.
  for (const Env::Env& s : scopes) {
    Env::Env relative = s;
    relative.insert(relative.end() - 1, model[0]);
    cache = Env::addCachedEnv(cache, "", relative);
  }
  long found = 0;
  const auto t0 = Clock::now();
  for (long r = 0; r < references; ++r) {
    try {
      Lookup::ClassResult c = Lookup::lookupClass(cache, model, target, false);
      cache = c.cache;
      ++found;
    } catch (const Failure&) {
    }
  }
  const auto t1 = Clock::now();
  std::printf("%ld references to a class %ld packages deep, envCache %s: %.2f us each, %ld found\n",
              references, depth, cacheOn ? "on " : "off",
              seconds(t0, t1) * 1e6 / static_cast<double>(references), found);
  OptionsMap::setOption("envCache", true);
}

// Scopes S1 ... S20 nested in each other under the top scope, which holds
// class C; each scope imports a class of another name and has a base class
// of its own, neither of which holds C.
void classOfTopScopeThroughScopes(long lookups) {
  const long depth = 20;
  auto pkg = [](const std::string& name) {
    return SCode::CLASS{name, false, false, SCode::PACKAGE{},
                        SCode::PARTS{{}, {}, {}, {}, {}, std::nullopt, {}, std::nullopt}};
  };
  Env::Env scope = Env::extendFrameC(Env::openScope(Env::emptyEnv, false, std::nullopt), pkg("C"));
  for (long i = 1; i <= depth; ++i) {
    const std::string n = "S" + std::to_string(i);
    scope = Env::openScope(scope, false, n);
    scope = Env::extendFrameI(scope, Absyn::QUAL_IMPORT{Absyn::QUALIFIED{"Q", Absyn::IDENT{"D" + n}}});
    Env::Env base = Env::extendFrameC(Env::openScope(Env::emptyEnv, false, "B" + n), pkg("E"));
    scope = Env::addBcFrame(scope, base);
  }
  const Env::Cache cache = Env::emptyCache();
  long found = 0;
  const auto t0 = Clock::now();
  for (long r = 0; r < lookups; ++r) {
    try {
      Lookup::lookupClass(cache, scope, Absyn::IDENT{"C"}, false);
      ++found;
    } catch (const Failure&) {
    }
  }
  const auto t1 = Clock::now();
  std::printf("%ld lookups of a class of the top scope through %ld scopes with imports and base "
              "classes: %.2f us each, %ld found\n",
              lookups, depth, seconds(t0, t1) * 1e6 / static_cast<double>(lookups), found);
}

}  // namespace

int main() {
  OptionsMap::initModule();
  Env::initModule();
  for (long n : {100000L, 1000000L})
    for (bool sorted : {true, false}) addAndGet(n, sorted);
  keepEveryEnvironment(100000);
  deepPackageReferences(true, 1000);
  deepPackageReferences(false, 1000);
  classOfTopScopeThroughScopes(10000);
  return 0;
}
