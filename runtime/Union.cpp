#include "runtime/Union.hpp"

#include <cstdlib>

// Out of line so that every failing case shares one throw site.
void fail() { throw Failure{}; }

bool union_detail::growPending(Reclaimer& r) noexcept {
  const size_t capacity = r.capacity ? r.capacity * 2 : 256;
  void* grown = std::realloc(r.items, capacity * sizeof(PendingFree));
  if (!grown) return false;
  r.items = static_cast<PendingFree*>(grown);
  r.capacity = capacity;
  return true;
}
