// A small cache of values worked out from shared immutable nodes, keyed by
// the node's identity.
//
// Every entry holds a handle of its key, so that the key's node cannot be
// freed and its address be taken by another node while the entry stands.
// The cache has a fixed number of entries, so what it keeps alive stays
// bounded: a key's address picks a set of two entries, and a new key takes
// the one of them used less recently. A value must depend on nothing but its
// key's contents: a hit hands back the value made for the very same node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

template <class Key, class Value, size_t Sets>
class IdentityCache {
  static_assert((Sets & (Sets - 1)) == 0, "the number of sets is a power of two");

  struct Entry {
    std::optional<Key> key;
    std::optional<Value> value;
  };
  struct Set {
    Entry ways[2];
    unsigned recent = 0;
  };
  std::vector<Set> sets_ = std::vector<Set>(Sets);

  static Set& setOf(std::vector<Set>& sets, const void* node) {
    const auto a = reinterpret_cast<std::uintptr_t>(node);
    return sets[static_cast<size_t>((a >> 4) ^ (a >> 15)) & (Sets - 1)];
  }

 public:
  // The value kept for key's node, or nullptr.
  const Value* find(const Key& key) {
    Set& s = setOf(sets_, key.identity());
    for (unsigned w = 0; w < 2; ++w) {
      const Entry& e = s.ways[w];
      if (e.key && e.key->identity() == key.identity()) {
        s.recent = w;
        return &*e.value;
      }
    }
    return nullptr;
  }

  const Value& put(const Key& key, Value value) {
    Set& s = setOf(sets_, key.identity());
    s.recent = 1 - s.recent;
    Entry& e = s.ways[s.recent];
    e.value = std::move(value);
    e.key = key;
    return *e.value;
  }
};
