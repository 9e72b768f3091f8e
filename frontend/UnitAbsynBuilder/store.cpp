// The unit store: a growable array of units numbered from 1, written in
// place and shared by every STORE made from it until adding grows it.
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"

#include <algorithm>

namespace UnitAbsynBuilder {

using UnitAbsyn::Store;
using UnitAbsyn::Unit;

// Ten free slots, none in use.
Store emptyStore() { return Store{UnitArray(10, std::nullopt), 0, 1}; }

// The destination is written in place and returned; slots beyond the source's size keep what they
// held.
UnitArray arrayCopy(const UnitArray& source, const UnitArray& destination) {
  if (source.size() > destination.size()) {
    print("- Util.arrayCopy failed. Can not fit elements into dest array\n");
    fail();
  }
  // From the highest index down to 1.
  std::vector<std::optional<Unit>>& dst = destination.vec();
  const std::vector<std::optional<Unit>>& src = source.vec();
  for (size_t i = src.size(); i-- > 0;) dst[i] = src[i];
  return destination;
}

UnitArray arrayExpand(long n, const UnitArray& array, const std::optional<Unit>& fill) {
  UnitArray bigger(array.size() + static_cast<size_t>(n), fill);
  return arrayCopy(array, bigger);
}

// Writes the slot after the last used one, in the shared array unless it is full. Callers must go
// on from the returned Store: a second add to the old one would write the same slot.
std::pair<Store, long> add(const Unit& unit, const Store& store) {
  UnitArray vector = store.storeVector;
  const long count = store.numElts;
  if (static_cast<long>(vector.size()) == count) {
    // Grows by 40 percent, rounded down: 10 slots become 14, then 19. The minimum of 1 matters for
    // tiny arrays, where the product rounds to 0.
    const long inc = std::max(static_cast<long>(static_cast<double>(count) * 0.4), 1L);
    vector = arrayExpand(inc, vector, std::nullopt);
  }
  vector.set(count + 1, unit);
  return {Store{vector, count + 1, std::min(store.unplacedFrom, count + 1)}, count + 1};
}

// Every Store sharing the array sees the new unit. The bound is the array's size, not numElts, and
// numElts does not change.
Store update(const Unit& unit, long loc, const Store& store) {
  if (loc < 1 || loc > static_cast<long>(store.storeVector.size())) {
    print("storing unit at index " + intString(loc) + " failed\n");
    fail();
  }
  store.storeVector.set(loc, unit);
  return store;
}

// An unused slot within the array fails just like a location outside it.
Unit find(long loc, const Store& store) {
  if (loc >= 1 && loc <= static_cast<long>(store.storeVector.size())) {
    const std::optional<Unit>& u = store.storeVector.get(loc);
    if (u) return *u;
  }
  print(" finding store at index " + intString(loc) + " failed\n");
  fail();
}

long storeSize(const Store& store) { return store.numElts; }

// Each round continues from the store of the previous one; n = 0 returns the store as it was.
Store addUnspecifiedStores(long n, const Store& store) {
  if (n < 0) {
    print("addUnspecifiedStores n < 0!\n");
    fail();
  }
  Store s = store;
  for (long i = 0; i < n; ++i) s = add(UnitAbsyn::UNSPECIFIED{}, s).first;
  return s;
}

}  // namespace UnitAbsynBuilder
