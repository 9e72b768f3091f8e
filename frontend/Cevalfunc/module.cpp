// The module initialiser, the name of the for-loop scope and the empty
// caches of the steps.
#include <vector>

#include "model/DAE.hpp"
#include "model/Exp.hpp"
#include "model/Absyn.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "model/HashTable5.hpp"
#include "frontend/Env.hpp"
#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Cevalfunc {

namespace {
bool initialised = false;
}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
  SCode::initModule();
  DAE::initModule();
  Exp::initModule();
  Env::initModule();
  Lookup::initModule();
  Static::initModule();
  Ceval::initModule();
  Util::initModule();
  Debug::initModule();
  Error::initModule();
  ErrorQueue::initModule();
  OptionsMap::initModule();
}

Env::Cache detail::freshCache() {
  return Env::CACHE{Array<std::optional<Env::ScopeTree>>(1, std::nullopt), std::nullopt,
                    HashTable5::Ops::emptyHashTableSized(stepCacheBuckets)};
}

namespace {

// The empty caches of finished steps, for the steps to come: as many as
// steps have run at once, up to a bound.
constexpr size_t maxSpareCaches = 64;

std::vector<Env::Cache>& spareCaches() {
  static auto* spare = new std::vector<Env::Cache>();
  return *spare;
}

// Whether the cache is as freshCache makes it: no scope tree, no initial
// environment, and a table of instantiated functions that no handle has
// added to (every addition leaves its pair in the shared buckets and its
// entry in the shared slots).
bool asMade(const Env::Cache& cache) {
  const Env::CACHE& c = *cache;
  if (c.initialEnv || c.scopeTree.size() != 1 || c.scopeTree.vec().front()) return false;
  const HashTable5::HashTable& t = c.instantiatedFunctions;
  if (t.entryCount != 0 || t.entries.count != 0 || t.bucketCount != detail::stepCacheBuckets ||
      t.buckets.size() != static_cast<size_t>(detail::stepCacheBuckets) ||
      t.entries.capacity != static_cast<long>(t.entries.slots.size()))
    return false;
  // A slot is written only with a pair pushed to its bucket, or for a key
  // found in a bucket: empty buckets leave the slots as they were made.
  for (const auto& bucket : t.buckets.vec())
    if (!bucket.empty()) return false;
  return t.entries.slots.vec().empty() || !t.entries.slots.vec().front();
}

}  // namespace

void detail::forgetSpareCaches() { spareCaches().clear(); }

namespace {

// The records of the caller's cache of the innermost call running, or null.
const HashTable5::HashTable*& callerFunctions() {
  static const HashTable5::HashTable* current = nullptr;
  return current;
}

}  // namespace

detail::CallerFunctions::CallerFunctions(const Env::Cache* caller) : previous_(callerFunctions()) {
  const HashTable5::HashTable* records = caller != nullptr ? &(*caller)->instantiatedFunctions : nullptr;
  callerFunctions() = records != nullptr && records->entryCount > 0 ? records : nullptr;
}

detail::CallerFunctions::~CallerFunctions() { callerFunctions() = previous_; }

detail::StepCache::StepCache() {
  if (const HashTable5::HashTable* records = callerFunctions()) {
    cache_ = Env::CACHE{Array<std::optional<Env::ScopeTree>>(1, std::nullopt), std::nullopt, *records};
    return;
  }
  std::vector<Env::Cache>& spare = spareCaches();
  if (spare.empty()) {
    cache_ = freshCache();
    return;
  }
  cache_ = std::move(spare.back());
  spare.pop_back();
}

detail::StepCache::~StepCache() {
  std::vector<Env::Cache>& spare = spareCaches();
  if (spare.size() < maxSpareCaches && asMade(cache_)) spare.push_back(std::move(cache_));
}

const std::string& loopScopeName() {
  static const auto* name = new std::string("$for loop scope$");
  return *name;
}

}  // namespace Cevalfunc
