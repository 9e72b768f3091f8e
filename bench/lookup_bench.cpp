// Benchmark of environments and lookup:
// - one frame of N = 10^5 and 10^6 keys added in sorted and in random order:
//   nanoseconds per add and per get (both should grow like log N);
// - 10^5 extensions of one frame, keeping every environment: the number of
//   distinct tree nodes alive, against N log2 N (the path copies);
// - 1,000 references to a class 20 packages deep, the packages' scopes taken
//   from the environment cache, with the option envCache on and off;
// - 10,000 lookups of a class of the top scope from 20 nested scopes, each
//   with an import and a base class that do not hold it: the scopes passed
//   on the way out should cost no more than a search of their own names;
// - the environment cache alone: scopes nested 500 and 2000 deep, 1,000 and
//   10,000 top-level classes, stored and found (past the copy of the
//   environment a find hands out, a find should cost the same at every size).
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
#include "base/OptionsMap.hpp"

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
    const Env::Env relative(s.begin(), s.begin() + static_cast<long>(s.size() - 1),
                            Env::Env(model[0], Env::Env{s.back()}));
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

// The environment cache alone: the scopes of classes nested depth deep
// stored one after the other, each then found from the scope around it by
// the path that scope's environment gives; and n top-level classes with one
// class inside each, stored and found. A find hands out a copy of the
// environment stored (as many frames as the depth) and a store walks the
// environment's frames and copies them: past that, neither should grow with
// the depth or with n.
void cacheStoresAndFinds(long depth, long n) {
  std::vector<Env::Env> scopes{Env::openScope(Env::emptyEnv, false, std::nullopt)};
  for (long i = 1; i <= depth; ++i)
    scopes.push_back(Env::openScope(scopes.back(), false, "P" + std::to_string(i)));
  Env::Cache cache = Env::emptyCache();
  const auto t0 = Clock::now();
  for (size_t i = 1; i < scopes.size(); ++i) cache = Env::addCachedEnv(cache, "", scopes[i]);
  const auto t1 = Clock::now();
  std::vector<Absyn::Path> paths;
  for (size_t i = 1; i + 1 < scopes.size(); ++i) paths.push_back(*Env::getEnvPath(scopes[i]));
  long found = 0;
  const auto t2 = Clock::now();
  for (size_t i = 0; i < paths.size(); ++i)
    found += Env::cacheFind(paths[i], Absyn::IDENT{"P" + std::to_string(i + 2)}, cache).has_value();
  const auto t3 = Clock::now();
  std::printf("cache, scopes %5ld deep: store %8.1f ns, find %6.1f ns, %ld of %zu found\n", depth,
              seconds(t0, t1) * 1e9 / static_cast<double>(depth),
              seconds(t2, t3) * 1e9 / static_cast<double>(paths.size()), found, paths.size());

  const Env::Env top = scopes.front();
  std::vector<Env::Env> inner;
  for (long i = 0; i < n; ++i)
    inner.push_back(Env::openScope(Env::openScope(top, false, "A" + std::to_string(i)), false, "B"));
  cache = Env::emptyCache();
  const auto t4 = Clock::now();
  for (const Env::Env& e : inner) {
    cache = Env::addCachedEnv(cache, "", Env::Env(e.begin() + 1, e.end()));
    cache = Env::addCachedEnv(cache, "", e);
  }
  const auto t5 = Clock::now();
  found = 0;
  for (long i = 0; i < n; ++i)
    found += Env::cacheFind(Absyn::IDENT{"A" + std::to_string(i)}, Absyn::IDENT{"B"}, cache).has_value();
  const auto t6 = Clock::now();
  std::printf("cache, %6ld top-level classes: store %6.1f ns, find %6.1f ns, %ld found\n", n,
              seconds(t4, t5) * 1e9 / static_cast<double>(2 * n),
              seconds(t5, t6) * 1e9 / static_cast<double>(n), found);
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
  cacheStoresAndFinds(500, 1000);
  cacheStoresAndFinds(2000, 10000);
  return 0;
}
