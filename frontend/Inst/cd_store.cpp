// Storing class-instantiation results in the instantiation cache.
#include "frontend/Inst.hpp"
#include "runtime/System.hpp"
#include "runtime/ZubOptions.hpp"

namespace Inst {

void addToInstCache(const Absyn::Path& fullPath, const std::optional<InstCacheItem>& full,
                    const std::optional<InstCacheItem>& partial) {
  if (ZubOptions::debugFlag("noCache") || (!full && !partial)) return;
  try {
    std::any slot = System::getFromRoots("instantiationCache");
    const InstHashTable* stored = std::any_cast<InstHashTable>(&slot);
    if (stored == nullptr) return;
    InstHashTable table = *stored;
    // An item of the other kind already stored stays when none is given, and
    // so does the partial item of calls with a modifier (a third item that
    // partial instantiation keeps beside the second).
    InstCacheValue value{full, partial};
    if (const std::any* old = InstHashOps::lookup(fullPath, table)) {
      if (const InstCacheValue* items = std::any_cast<InstCacheValue>(old);
          items != nullptr && items->size() >= 2) {
        if (!full) value[0] = (*items)[0];
        if (!partial) value[1] = (*items)[1];
        value.insert(value.end(), items->begin() + 2, items->end());
      }
    }
    table = add(std::make_pair(fullPath, std::any(std::move(value))), table);
    System::addToRoots("instantiationCache", std::move(table));
  } catch (const Failure&) {
  }
}

}  // namespace Inst
