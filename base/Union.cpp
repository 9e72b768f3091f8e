#include "base/Union.hpp"

#include <pthread.h>

#include <cstdlib>

// Out of line so that every failing case shares one throw site.
void fail() { throw Failure{}; }

namespace {

// A thread that ends gives its queue's storage back (the queue itself is
// never destroyed, so a release after this simply grows it again).
void freePendingAtThreadEnd(void* queue) {
  auto* r = static_cast<union_detail::Reclaimer*>(queue);
  std::free(r->items);
  r->items = nullptr;
  r->size = r->capacity = 0;
}

pthread_key_t threadEndKey() {
  static const pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, freePendingAtThreadEnd);
    return k;
  }();
  return key;
}

}  // namespace

bool union_detail::growPending(Reclaimer& r) noexcept {
  if (!r.items) pthread_setspecific(threadEndKey(), &r);
  const size_t capacity = r.capacity ? r.capacity * 2 : 256;
  void* grown = std::realloc(r.items, capacity * sizeof(PendingFree));
  if (!grown) return false;
  r.items = static_cast<PendingFree*>(grown);
  r.capacity = capacity;
  return true;
}
