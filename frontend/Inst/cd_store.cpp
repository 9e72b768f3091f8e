// Storing class-instantiation results in the instantiation cache.
#include <algorithm>

#include "frontend/Inst.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"

namespace Inst {

void addToInstCacheAt(const Absyn::Path& fullPath, size_t index, InstCacheItem item) {
  if (ZubOptions::debugFlag("noCache")) return;
  try {
    std::any slot = System::getFromRoots("instantiationCache");
    const InstHashTable* stored = std::any_cast<InstHashTable>(&slot);
    if (stored == nullptr) return;
    InstHashTable table = *stored;
    // The items of the other indices already stored stay: the full item,
    // the partial one, and the partial item of calls with a modifier that
    // partial instantiation keeps beside it.
    InstCacheValue value(std::max<size_t>(2, index + 1));
    if (const std::any* old = InstHashOps::lookup(fullPath, table)) {
      if (const InstCacheValue* items = std::any_cast<InstCacheValue>(old);
          items != nullptr && items->size() >= 2) {
        if (items->size() > value.size()) value.resize(items->size());
        std::copy(items->begin(), items->end(), value.begin());
      }
    }
    value[index] = std::move(item);
    table = add(std::make_pair(fullPath, std::any(std::move(value))), table);
    System::addToRoots("instantiationCache", std::move(table));
  } catch (const Failure&) {
  }
}

void addToInstCache(const Absyn::Path& fullPath, const std::optional<InstCacheItem>& full,
                    const std::optional<InstCacheItem>& partial) {
  if (full) addToInstCacheAt(fullPath, 0, *full);
  if (partial) addToInstCacheAt(fullPath, 1, *partial);
}

}  // namespace Inst
