// The instantiation cache table.
#include "frontend/Inst.hpp"

namespace Inst {

namespace {
bool initialised = false;
constexpr long kBucketCount = 1000;
constexpr long kInitialCapacity = 100;
}  // namespace

void initModule() {
  if (initialised) return;
  initialised = true;
  Absyn::initModule();
}

InstHashTable emptyInstHashTable() {
  Array<std::vector<std::pair<Absyn::Path, long>>> buckets(kBucketCount, {});
  Array<std::optional<InstHashEntry>> slots(kInitialCapacity, std::nullopt);
  return InstHashTable{std::move(buckets), ValueArray{0, kInitialCapacity, std::move(slots)},
                       kBucketCount, 0};
}

}  // namespace Inst
