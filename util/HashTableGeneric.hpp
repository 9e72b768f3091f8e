// The chained hash table that every key-value table of the compiler is an
// instance of (HashTable ... HashTable6, HashTableCG, the inner-component
// table of InstanceHierarchy and the instantiation cache of Inst).
//
// A table is a value of four fields: the bucket array, the slot array of
// entries, the bucket count and the number of positions handed out. Both
// arrays are shared handles changed in place: copies of a table see replaced
// values and deletions, while each copy keeps its own counts, so a key added
// through a newer copy is not found through an older one (its position is
// not below the older count). Growing the slot array makes a new array; the
// old one keeps its contents. cloneHashTable is the one independent copy.
//
// Each bucket holds one (key, position) pair for every position handed to a
// key of that bucket; the newest pair is the last element of the vector and
// lookups walk from there. The entries live in the slot array at the
// position their key was first given, so every listing follows the order of
// first additions.
//
// An instance is a traits struct:
//   using Key, Value;
//   static std::string keyText(const Key&);           text that is hashed
//   static bool keyEqual(const Key&, const Key&);      the key equality
//   static std::string entryText(const Entry&);        optional: dumpTuple
//   static constexpr const char* name;                 "HashTable" in messages
//   static constexpr const char* addNoUpdCheckName;    its own addNoUpdCheck line
//   static constexpr DeleteAbsent deleteAbsent;        delete of an absent key
// Each instance is its own type: a table of one is never passed to another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"

namespace GenericHashTable {

// What delete does with a key that the table does not hold.
enum class DeleteAbsent : uint8_t {
  DumpContent,  // print its line, "content:" and the table dump, then fail
  LineOnly,     // print its line, then fail
  Silent,       // return the table unchanged
};

constexpr long kBucketCount = 1000;
constexpr long kInitialCapacity = 100;

// A well-mixed 64-bit hash of a whole key text. The bucket index is taken
// from it, so that texts that differ in one digit (x[1] ... x[99999]) spread
// over all buckets, and bucket entries keep it, so that a lookup compares
// keys only where the texts may be equal.
inline uint64_t textHash(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

// Always within 0..bucketCount-1; the caller has checked that bucketCount is
// above 0.
inline size_t bucketIndexOfHash(uint64_t h, long bucketCount) {
  return static_cast<size_t>(h % static_cast<uint64_t>(bucketCount));
}

template <class Traits>
concept HasEntryText = requires(const std::pair<typename Traits::Key, typename Traits::Value>& e) {
  { Traits::entryText(e) } -> std::convertible_to<std::string>;
};

template <class Traits>
struct Ops {
  using Key = typename Traits::Key;
  using Value = typename Traits::Value;
  using Entry = std::pair<Key, Value>;
  // One (key, position) pair of a bucket, with the hash of the key's text.
  struct BucketEntry {
    Key key;
    long position;
    uint64_t textHash;
  };
  // The pairs of one bucket, the newest last.
  using Bucket = std::vector<BucketEntry>;

  // Positions 0 to count-1 have been handed out; capacity is slots' length.
  struct ValueArray {
    long count;
    long capacity;
    Array<std::optional<Entry>> slots;
  };

  struct HashTable {
    Array<Bucket> buckets;
    ValueArray entries;
    long bucketCount;
    long entryCount;
  };

  static std::string msg(const char* op) { return std::string("-") + Traits::name + "." + op + " failed\n"; }

  // ---- the slot array --------------------------------------------------

  static ValueArray valueArrayAdd(const ValueArray& va, const Entry& entry) {
    const long n = va.count, c = va.capacity;
    if (n < c && n >= 0 && static_cast<size_t>(n) < va.slots.size()) {
      va.slots.vec()[static_cast<size_t>(n)] = entry;
      return ValueArray{n + 1, c, va.slots};
    }
    if (n >= c && n >= 0) {
      // Grow by 40 % of the capacity, at least one slot; the old array keeps
      // its contents.
      long extra = static_cast<long>(static_cast<double>(c) * 0.4);
      if (extra < 1) extra = 1;
      std::vector<std::optional<Entry>> grown;
      grown.reserve(static_cast<size_t>(c + extra));
      grown.assign(va.slots.vec().begin(), va.slots.vec().end());
      grown.resize(static_cast<size_t>(c + extra));
      if (static_cast<size_t>(n) < grown.size()) {
        grown[static_cast<size_t>(n)] = entry;
        return ValueArray{n + 1, c + extra, Array<std::optional<Entry>>(std::move(grown))};
      }
    }
    print(msg("valueArrayAdd"));
    fail();
  }

  static ValueArray valueArraySetnth(const ValueArray& va, long pos, const Entry& entry) {
    if (pos >= 0 && pos < va.capacity && static_cast<size_t>(pos) < va.slots.size()) {
      va.slots.vec()[static_cast<size_t>(pos)] = entry;
      return va;
    }
    print(msg("valueArraySetnth"));
    fail();
  }

  static ValueArray valueArrayClearnth(const ValueArray& va, long pos) {
    if (pos >= 0 && pos < va.capacity && static_cast<size_t>(pos) < va.slots.size()) {
      va.slots.vec()[static_cast<size_t>(pos)].reset();
      return va;
    }
    print(msg("valueArrayClearnth"));
    fail();
  }

  // The filled slot at a handed-out position, or nullptr.
  static const Entry* slotAt(const ValueArray& va, long pos) {
    if (pos < 0 || pos >= va.count || static_cast<size_t>(pos) >= va.slots.size()) return nullptr;
    const std::optional<Entry>& s = va.slots.vec()[static_cast<size_t>(pos)];
    return s ? &*s : nullptr;
  }

  static Value valueArrayNth(const ValueArray& va, long pos) {
    const Entry* e = slotAt(va, pos);
    if (!e) fail();
    return e->second;
  }

  static long valueArrayLength(const ValueArray& va) { return va.count; }

  static std::vector<Entry> valueArrayList2(const Array<std::optional<Entry>>& slots, long first,
                                            long last) {
    std::vector<Entry> out;
    for (long p = first; p <= last; ++p) {
      if (p < 0 || static_cast<size_t>(p) >= slots.size()) fail();
      const std::optional<Entry>& s = slots.vec()[static_cast<size_t>(p)];
      if (s) out.push_back(*s);
    }
    return out;
  }

  static std::vector<Entry> valueArrayList(const ValueArray& va) {
    if (va.count <= 0) return {};
    return valueArrayList2(va.slots, 0, va.count - 1);
  }

  // ---- keys and buckets ------------------------------------------------

  static long hashFunc(const Key& key) { return System::hash(Traits::keyText(key)); }

  static bool keyEqual(const Key& a, const Key& b) { return Traits::keyEqual(a, b); }

  // The bucket of a key text; fails for a table without buckets.
  static Bucket& bucketOf(uint64_t h, const HashTable& t) {
    if (t.bucketCount <= 0 || t.buckets.size() != static_cast<size_t>(t.bucketCount)) fail();
    return t.buckets.vec()[bucketIndexOfHash(h, t.bucketCount)];
  }

  // The position of the newest pair whose key equals the given key.
  static long get2(const Key& key, const Bucket& bucket) {
    for (auto it = bucket.rbegin(); it != bucket.rend(); ++it)
      if (Traits::keyEqual(it->key, key)) return it->position;
    fail();
  }

  // The lookup without failing, for a key whose text hashes to h: the
  // position of the key's entry. Only the newest matching pair is consulted,
  // and its slot counts only when it holds an entry of an equal key: a pair
  // left behind by an addition whose caller went on with the older table may
  // name a position since given to another key. Keys of different texts are
  // different keys.
  static std::optional<long> findHashed(const Key& key, uint64_t h, const HashTable& t) {
    if (t.bucketCount <= 0 || t.buckets.size() != static_cast<size_t>(t.bucketCount)) return std::nullopt;
    const Bucket& b = t.buckets.vec()[bucketIndexOfHash(h, t.bucketCount)];
    for (auto it = b.rbegin(); it != b.rend(); ++it) {
      if (it->textHash != h || !Traits::keyEqual(it->key, key)) continue;
      const Entry* e = slotAt(t.entries, it->position);
      if (!e || !Traits::keyEqual(e->first, key)) return std::nullopt;
      return it->position;
    }
    return std::nullopt;
  }

  static std::optional<long> find(const Key& key, const HashTable& t) {
    return findHashed(key, textHash(Traits::keyText(key)), t);
  }

  // The value of a key, or nullptr (valid until the table changes).
  static const Value* lookup(const Key& key, const HashTable& t) {
    std::optional<long> p = find(key, t);
    if (!p) return nullptr;
    return &t.entries.slots.vec()[static_cast<size_t>(*p)]->second;
  }

  static std::pair<Value, long> get1(const Key& key, const HashTable& t) {
    std::optional<long> p = find(key, t);
    if (!p) fail();
    return {t.entries.slots.vec()[static_cast<size_t>(*p)]->second, *p};
  }

  static Value get(const Key& key, const HashTable& t) {
    const Value* v = lookup(key, t);
    if (!v) fail();
    return *v;
  }

  // ---- tables ----------------------------------------------------------

  static HashTable emptyHashTable() {
    return HashTable{Array<Bucket>(static_cast<size_t>(kBucketCount), Bucket{}),
                     ValueArray{0, kInitialCapacity,
                                Array<std::optional<Entry>>(static_cast<size_t>(kInitialCapacity), std::nullopt)},
                     kBucketCount, 0};
  }

  // An empty table with the given number of buckets (above 0) and the usual
  // slot array: for the many short-lived tables that hold a few keys, where
  // making and freeing the usual thousand buckets costs more than their use.
  // The bucket count changes no result: all pairs of a key share its bucket.
  static HashTable emptyHashTableSized(long bucketCount) {
    return HashTable{Array<Bucket>(static_cast<size_t>(bucketCount), Bucket{}),
                     ValueArray{0, kInitialCapacity,
                                Array<std::optional<Entry>>(static_cast<size_t>(kInitialCapacity), std::nullopt)},
                     bucketCount, 0};
  }

  static HashTable nullHashTable() {
    return HashTable{Array<Bucket>(), ValueArray{0, 0, Array<std::optional<Entry>>()}, 0, 0};
  }

  static HashTable cloneHashTable(const HashTable& t) {
    return HashTable{Array<Bucket>(t.buckets.vec()),
                     ValueArray{t.entries.count, t.entries.capacity,
                                Array<std::optional<Entry>>(t.entries.slots.vec())},
                     t.bucketCount, t.entryCount};
  }

  // A new position for the key, without a lookup; fails (silently) for a
  // table without buckets.
  static HashTable appendNew(const Entry& entry, uint64_t h, const HashTable& t) {
    Bucket& b = bucketOf(h, t);
    const long pos = t.entries.count;
    ValueArray va = valueArrayAdd(t.entries, entry);
    b.push_back(BucketEntry{entry.first, pos, h});
    return HashTable{t.buckets, va, t.bucketCount, va.count};
  }

  static HashTable add(const Entry& entry, const HashTable& t) {
    try {
      const uint64_t h = textHash(Traits::keyText(entry.first));
      std::optional<long> p = findHashed(entry.first, h, t);
      if (!p) return appendNew(entry, h, t);
      // A found key: its entry is replaced whole at its position.
      ValueArray va = valueArraySetnth(t.entries, *p, entry);
      return HashTable{t.buckets, va, t.bucketCount, t.entryCount};
    } catch (const Failure&) {
    }
    print(msg("add"));
    fail();
  }

  static HashTable addNoUpdCheck(const Entry& entry, const HashTable& t) {
    try {
      return appendNew(entry, textHash(Traits::keyText(entry.first)), t);
    } catch (const Failure&) {
    }
    print(std::string("-") + Traits::addNoUpdCheckName + ".addNoUpdCheck failed\n");
    fail();
  }

  static HashTable addListNoUpd(const std::vector<Key>& keys, const Value& value, const HashTable& t) {
    HashTable r = t;
    for (const Key& k : keys) r = addNoUpdCheck(Entry{k, value}, r);
    return r;
  }

  static std::vector<Entry> hashTableList(const HashTable& t) { return valueArrayList(t.entries); }

  static std::vector<Key> hashTableKeyList(const HashTable& t) {
    std::vector<Key> out;
    for (Entry& e : hashTableList(t)) out.push_back(std::move(e.first));
    return out;
  }

  static std::vector<Value> hashTableValueList(const HashTable& t) {
    std::vector<Value> out;
    for (Entry& e : hashTableList(t)) out.push_back(std::move(e.second));
    return out;
  }

  static bool anyKeyInHashTable(const std::vector<Key>& keys, const HashTable& t) {
    for (const Key& k : keys)
      if (find(k, t)) return true;
    return false;
  }

  // True when no key was ever added (deletions do not lower the count).
  static bool isEmpty(const HashTable& t) { return t.entryCount == 0; }

  static std::string dumpTuple(const Entry& e)
    requires HasEntryText<Traits>
  {
    return Traits::entryText(e);
  }

  // The dump text: the header, the entry texts joined by line feeds, a line feed.
  static std::string dumpHashTableStr(const HashTable& t)
    requires HasEntryText<Traits>
  {
    std::string out = std::string(Traits::name) + ":\n";
    bool first = true;
    for (const Entry& e : hashTableList(t)) {
      if (!first) out += "\n";
      first = false;
      out += Traits::entryText(e);
    }
    out += "\n";
    return out;
  }

  static void dumpHashTable(const HashTable& t)
    requires HasEntryText<Traits>
  {
    print(dumpHashTableStr(t));
  }

  static HashTable delete_(const Key& key, const HashTable& t) {
    if (std::optional<long> p = find(key, t)) {
      ValueArray va = valueArrayClearnth(t.entries, *p);
      return HashTable{t.buckets, va, t.bucketCount, t.entryCount};
    }
    if constexpr (Traits::deleteAbsent == DeleteAbsent::Silent) {
      return t;
    } else {
      print(msg("delete"));
      if constexpr (Traits::deleteAbsent == DeleteAbsent::DumpContent) {
        print("content:");
        dumpHashTable(t);
      }
      fail();
    }
  }

  // The number of pairs in the longest bucket (for measurements).
  static size_t longestBucket(const HashTable& t) {
    size_t m = 0;
    for (const Bucket& b : t.buckets.vec()) m = b.size() > m ? b.size() : m;
    return m;
  }
};

}  // namespace GenericHashTable

// The names every instance gives its table's types and the operations all of
// them share, as aliases of Ops in the instance's namespace; an instance adds
// the further operations its own interface has.
#define ZUB_HASHTABLE_COMMON_NAMES()                                    \
  using Key = Ops::Key;                                                 \
  using Value = Ops::Value;                                             \
  using Entry = Ops::Entry;                                             \
  using ValueArray = Ops::ValueArray;                                   \
  using HashTable = Ops::HashTable;                                     \
  inline constexpr auto& add = Ops::add;                                \
  inline constexpr auto& delete_ = Ops::delete_;                        \
  inline constexpr auto& get = Ops::get;                                \
  inline constexpr auto& get1 = Ops::get1;                              \
  inline constexpr auto& get2 = Ops::get2;                              \
  inline constexpr auto& hashFunc = Ops::hashFunc;                      \
  inline constexpr auto& hashTableKeyList = Ops::hashTableKeyList;      \
  inline constexpr auto& hashTableList = Ops::hashTableList;            \
  inline constexpr auto& hashTableValueList = Ops::hashTableValueList;  \
  inline constexpr auto& valueArrayAdd = Ops::valueArrayAdd;            \
  inline constexpr auto& valueArrayClearnth = Ops::valueArrayClearnth;  \
  inline constexpr auto& valueArrayLength = Ops::valueArrayLength;      \
  inline constexpr auto& valueArrayList = Ops::valueArrayList;          \
  inline constexpr auto& valueArrayList2 = Ops::valueArrayList2;        \
  inline constexpr auto& valueArrayNth = Ops::valueArrayNth;            \
  inline constexpr auto& valueArraySetnth = Ops::valueArraySetnth;
