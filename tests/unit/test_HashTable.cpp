// The chained hash table and its instances: positions, listings, sharing of
// the two arrays between table values, growth, deletions, the failure lines
// each instance prints, keys whose text hashes below zero, and tables of
// fewer buckets.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/Dump.hpp"
#include "frontend/HashTable.hpp"
#include "model/HashTable2.hpp"
#include "model/HashTable3.hpp"
#include "model/HashTable4.hpp"
#include "model/HashTable5.hpp"
#include "model/HashTable6.hpp"
#include "frontend/HashTableCG.hpp"
#include "frontend/Inst.hpp"

namespace {

namespace A = Absyn;

A::ComponentRef id(const std::string& n) { return A::CREF_IDENT{n, {}}; }
// A reference with one constant subscript: sub("b", 1) is b[1], and qual("a", sub("b", 1)) prints
// as a.b[1].
A::ComponentRef sub(const std::string& n, long i) {
  return A::CREF_IDENT{n, {A::Subscript(A::SUBSCRIPT{A::Exp(A::INTEGER{i})})}};
}
A::ComponentRef qual(const std::string& n, A::ComponentRef rest) { return A::CREF_QUAL{n, {}, std::move(rest)}; }

using HT5 = HashTable5::HashTable;

// What one call did: whether it came through without a failure, and what it printed to stdout
// meanwhile.
struct Outcome {
  bool ok;
  std::string out;
};
// The failure is turned into a bool by succeeds before the captured text is fetched, so the
// capture is closed for failing calls too and the next run can open its own.
template <class F>
Outcome run(F&& f) {
  testing::internal::CaptureStdout();
  bool ok = succeeds(f);
  return {ok, testing::internal::GetCapturedStdout()};
}

// Adds the entries in order, handing each returned table to the next add. A key that occurs twice
// is replaced by its later value and keeps its first position.
HT5 addAll(HT5 t, const std::vector<std::pair<std::string, long>>& entries) {
  for (const auto& [k, v] : entries) t = HashTable5::add({id(k), v}, t);
  return t;
}

// The listing as "key=value" texts.
std::vector<std::string> listing(const HT5& t) {
  std::vector<std::string> out;
  for (const auto& [k, v] : HashTable5::hashTableList(t)) out.push_back(Dump::printComponentRefStr(k) + "=" + std::to_string(v));
  return out;
}

using SL = std::vector<std::string>;

TEST(HashTable, EmptyTable) {
  HT5 t = HashTable5::emptyHashTable();
  EXPECT_EQ(t.bucketCount, 1000);
  EXPECT_EQ(t.buckets.size(), 1000u);
  EXPECT_EQ(t.entries.capacity, 100);
  EXPECT_EQ(t.entries.slots.size(), 100u);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("a"), t); }));
  EXPECT_TRUE(HashTable5::hashTableList(t).empty());
  EXPECT_TRUE(HashTable5::isEmpty(t));
  EXPECT_EQ(HashTable5::dumpHashTableStr(t), "HashTable:\n\n");
}

TEST(HashTable, ReplaceKeepsFirstPositionsAndDeletedKeysComeBackLast) {
  // Four different keys in six entries: a, b, c and q take positions 0 to 3, and the second c and
  // a overwrite slots 2 and 0. Hence an entryCount of 4.
  HT5 t = addAll(HashTable5::emptyHashTable(), {{"a", 2}, {"b", 4}, {"c", 6}, {"c", 66}, {"a", 22}, {"q", 123}});
  EXPECT_EQ(HashTable5::get(id("b"), t), 4);
  EXPECT_EQ(HashTable5::get(id("a"), t), 22);
  EXPECT_EQ(HashTable5::get(id("c"), t), 66);
  EXPECT_EQ(listing(t), (SL{"a=22", "b=4", "c=66", "q=123"}));
  EXPECT_EQ(t.entryCount, 4);

  // Deleting c empties slot 2 but does not lower entryCount, so cc goes to position 4 and the
  // count becomes 5. Positions are not reused; the listing passes over the empty slot.
  t = HashTable5::delete_(id("c"), t);
  t = HashTable5::add({id("cc"), 567}, t);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("c"), t); }));
  EXPECT_EQ(listing(t), (SL{"a=22", "b=4", "q=123", "cc=567"}));
  EXPECT_EQ(t.entryCount, 5);

  // Deleting the last key, then adding a deleted key again.
  t = HashTable5::delete_(id("cc"), t);
  EXPECT_EQ(listing(t), (SL{"a=22", "b=4", "q=123"}));
  t = HashTable5::delete_(id("a"), t);
  t = HashTable5::add({id("a"), 7}, t);
  EXPECT_EQ(HashTable5::get(id("a"), t), 7);
  EXPECT_EQ(listing(t), (SL{"b=4", "q=123", "a=7"}));
  // Slots 0 (a), 2 (c) and 4 (cc) have been emptied by now and the count stood at 5, so the a
  // added again lands at position 5, behind q at 3.
  EXPECT_EQ(HashTable5::get1(id("a"), t).second, 5);
  EXPECT_EQ(HashTable5::dumpHashTableStr(t), "HashTable:\n{b,4}\n{q,123}\n{a,7}\n");

  // After every entry was deleted the table still counts as used.
  for (const char* k : {"a", "b", "q"}) t = HashTable5::delete_(id(k), t);
  EXPECT_TRUE(HashTable5::hashTableList(t).empty());
  EXPECT_FALSE(HashTable5::isEmpty(t));
}

// A table of few buckets, where keys share buckets, answers as one of the
// usual count: replacements, deletions, keys added again, copies kept.
TEST(HashTable, FewBucketsAnswerAsTheUsualCount) {
  // Runs one fixed history on the given table and returns the listing followed by the position of
  // every key, looked up in the final table and in a copy kept midway. Only the bucket count
  // differs between the runs, so equal texts mean that sharing a bucket changes no answer.
  auto history = [](HT5 t) {
    t = addAll(t, {{"a", 2}, {"b", 4}, {"c", 6}, {"c", 66}, {"a", 22}});
    // Taken at three entries. The copy shares its arrays with t, so the later steps also test what
    // an older table value finds after they have run.
    const HT5 kept = t;
    t = HashTable5::delete_(id("c"), t);
    t = addAll(t, {{"cc", 567}, {"c", 8}, {"d", 9}});
    t = HashTable5::delete_(id("a"), t);
    SL out = listing(t);
    for (const char* k : {"a", "b", "c", "cc", "d"}) {
      // A found key is written with its position, a missing one with a dash. In the final table cc
      // stands at 3, c at 4 and d at 5, while a is gone.
      for (const HT5* table : {static_cast<const HT5*>(&t), &kept}) {
        auto found = HashTable5::Ops::find(id(k), *table);
        out.push_back(std::string(k) + (found ? "@" + std::to_string(*found) : "-"));
      }
    }
    return out;
  };
  const SL usual = history(HashTable5::emptyHashTable());
  // With a single bucket every key falls into the same chain, so only the comparison of keys can
  // tell them apart.
  EXPECT_EQ(usual, history(HashTable5::Ops::emptyHashTableSized(1)));
  EXPECT_EQ(usual, history(HashTable5::Ops::emptyHashTableSized(3)));
}

TEST(HashTable, GrowthFrom100To140KeepsEveryPosition) {
  HT5 t = HashTable5::emptyHashTable();
  for (long i = 0; i < 100; ++i) t = HashTable5::add({sub("x", i), i}, t);
  EXPECT_EQ(t.entries.capacity, 100);
  // The table is exactly full here. This copy holds the same slot array, so the next add must not
  // enlarge that array in place; it moves t to a new array of 140 slots.
  HT5 before = t;
  t = HashTable5::add({sub("x", 100), 100}, t);
  EXPECT_EQ(t.entries.capacity, 140);
  EXPECT_EQ(t.entries.slots.size(), 140u);
  EXPECT_FALSE(t.entries.slots.sameArray(before.entries.slots));
  for (long i = 0; i <= 100; ++i) {
    auto [v, pos] = HashTable5::get1(sub("x", i), t);
    EXPECT_EQ(v, i);
    EXPECT_EQ(pos, i);
  }
  // The older table keeps its full, untouched slot array.
  EXPECT_EQ(before.entries.slots.size(), 100u);
  // The new entry has position 100, which lies outside the older table's count of 100 entries, so
  // the lookup must fail there rather than read past its slots.
  EXPECT_FALSE(succeeds([&] { HashTable5::get(sub("x", 100), before); }));

  // The capacity ladders from 100 and from 0.
  std::vector<long> caps;
  HashTable5::ValueArray va = t.entries;
  va = {0, 100, Array<std::optional<HashTable5::Entry>>(100, std::nullopt)};
  // The same key is appended each time on purpose: valueArrayAdd looks for no duplicates, so each
  // call uses up one slot and capacity changes exactly when the array is full.
  for (long i = 0; i < 1050; ++i) {
    long c = va.capacity;
    va = HashTable5::valueArrayAdd(va, {id("k"), i});
    if (va.capacity != c) caps.push_back(va.capacity);
  }
  // The steps fit growth by 1.4 rounded down: 196 * 1.4 = 274.4 gives 274, and 274 * 1.4 = 383.6
  // gives 383. The last step comes with entry 751, and 1050 entries then fill the array exactly.
  EXPECT_EQ(caps, (std::vector<long>{140, 196, 274, 383, 536, 750, 1050}));
  caps.clear();
  va = {0, 0, Array<std::optional<HashTable5::Entry>>()};
  for (long i = 0; i < 12; ++i) {
    long c = va.capacity;
    va = HashTable5::valueArrayAdd(va, {id("k"), i});
    if (va.capacity != c) caps.push_back(va.capacity);
  }
  // For small capacities 1.4 rounded down would not move: 1 gives 1 and 2 gives 2. Growth by at
  // least one slot takes 0 to 1, 1 to 2 and 2 to 3; from 3 on the factor is enough.
  EXPECT_EQ(caps, (std::vector<long>{1, 2, 3, 4, 5, 7, 9, 12}));
}

// Copies of a table share buckets and slots but hold their own entryCount. Replacing a writes
// shared slot 0 and deleting b empties shared slot 1, so kept shows both. The new key c goes to
// position 2, beyond kept's count of 2, and stays invisible to it.
TEST(HashTable, KeptTableSeesReplacementsAndDeletionsButNotNewKeys) {
  HT5 kept = addAll(HashTable5::emptyHashTable(), {{"a", 1}, {"b", 2}});
  HT5 t = HashTable5::add({id("a"), 10}, kept);
  t = HashTable5::delete_(id("b"), t);
  t = HashTable5::add({id("c"), 3}, t);
  EXPECT_EQ(HashTable5::get(id("a"), kept), 10);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("b"), kept); }));
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("c"), kept); }));
  EXPECT_EQ(kept.entryCount, 2);
  EXPECT_EQ(HashTable5::get(id("c"), t), 3);

  // A clone is independent in both directions.
  HT5 clone = GenericHashTable::Ops<HashTable5::Traits>::cloneHashTable(t);
  t = HashTable5::add({id("a"), 99}, t);
  clone = HashTable5::add({id("d"), 4}, clone);
  EXPECT_EQ(HashTable5::get(id("a"), clone), 10);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("d"), t); }));
  // Both tables held three positions at the cloning, so d in the clone and e in t each take
  // position 3. With shared slots the later add would overwrite the earlier one.
  t = HashTable5::add({id("e"), 5}, t);
  EXPECT_EQ(HashTable5::get(id("d"), clone), 4);
  EXPECT_EQ(HashTable5::get(id("e"), t), 5);
}

// A caller's case that added a key and then failed leaves its bucket pair
// behind; the caller goes on with its older table, whose next new key takes
// the same position. The old key must not find the new key's value.
TEST(HashTable, PairLeftByFailedCaseDoesNotLeadToAnotherKey) {
  HT5 t = addAll(HashTable5::emptyHashTable(), {{"a", 1}});
  EXPECT_FALSE(succeeds([&] {
    HT5 inner = HashTable5::add({id("lost"), 2}, t);
    (void)inner;
    fail();
  }));
  // t still counts one entry, so other takes position 1, where inner had put lost. The bucket pair
  // left for lost now points at a slot with a different key, and a lookup that trusted the
  // position alone would return 3 for it.
  t = HashTable5::add({id("other"), 3}, t);
  EXPECT_EQ(HashTable5::get1(id("other"), t), (std::pair<long, long>{3, 1}));
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("lost"), t); }));
  // Adding it again gives it a position of its own.
  t = HashTable5::add({id("lost"), 4}, t);
  EXPECT_EQ(HashTable5::get1(id("lost"), t), (std::pair<long, long>{4, 2}));
  EXPECT_EQ(HashTable5::get(id("other"), t), 3);
  EXPECT_EQ(listing(t), (SL{"a=1", "other=3", "lost=4"}));
}

TEST(HashTable, KeyTextWithHighBytesHashesBelowZero) {
  const A::ComponentRef k = id("\xff\xfe\xfd\xfc");
  // In C++ the remainder of a negative number is zero or negative, so a bucket index taken
  // straight from such a hash could fall outside the array. Add, replace and delete must all
  // arrive at the same valid bucket for this key.
  EXPECT_LT(HashTable5::hashFunc(k), 0);
  HT5 t = HashTable5::add({k, 8}, HashTable5::emptyHashTable());
  EXPECT_EQ(HashTable5::get(k, t), 8);
  t = HashTable5::add({k, 9}, t);
  EXPECT_EQ(HashTable5::get(k, t), 9);
  EXPECT_EQ(t.entryCount, 1);
  t = HashTable5::delete_(k, t);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(k, t); }));
}

TEST(HashTable, EqualByteSumsAndDuplicatesWithoutCheck) {
  HT5 t = addAll(HashTable5::emptyHashTable(), {{"ab", 1}, {"ba", 2}});
  // The same bytes in another order give the same hash, so both keys share a bucket at any bucket
  // count and the comparison of keys must separate them.
  EXPECT_EQ(HashTable5::hashFunc(id("ab")), HashTable5::hashFunc(id("ba")));
  EXPECT_EQ(HashTable5::get(id("ab"), t), 1);
  EXPECT_EQ(HashTable5::get(id("ba"), t), 2);

  // Without the check for an existing key both entries are appended, at positions 0 and 1. The
  // count and the dump show both, while a lookup gives the newer value.
  HT5 d = HashTable5::addNoUpdCheck({id("x"), 1}, HashTable5::emptyHashTable());
  d = HashTable5::addNoUpdCheck({id("x"), 2}, d);
  EXPECT_EQ(HashTable5::get(id("x"), d), 2);
  EXPECT_EQ(d.entryCount, 2);
  EXPECT_EQ(HashTable5::dumpHashTableStr(d), "HashTable:\n{x,1}\n{x,2}\n");
  // Deleting the newer one hides the key: only the newest pair is consulted.
  d = HashTable5::delete_(id("x"), d);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(id("x"), d); }));
}

TEST(HashTable, SlotArrayBounds) {
  // Count 1, capacity 3 and three slots, so that the bounds differ: setnth and clearnth go by the
  // capacity, nth by the count. Position 2 may therefore be written but not yet read through nth.
  HashTable5::ValueArray va{1, 3, Array<std::optional<HashTable5::Entry>>(3, std::nullopt)};
  va.slots.vec()[0] = HashTable5::Entry{id("a"), 1};
  struct Case {
    const char* what;
    std::function<void()> f;
    bool ok;
    const char* out;
  };
  const std::vector<Case> cases = {
      {"setnth below capacity, past count", [&] { HashTable5::valueArraySetnth(va, 2, {id("b"), 2}); }, true, ""},
      {"setnth at capacity", [&] { HashTable5::valueArraySetnth(va, 3, {id("b"), 2}); }, false,
       "-HashTable.valueArraySetnth failed\n"},
      {"setnth negative", [&] { HashTable5::valueArraySetnth(va, -1, {id("b"), 2}); }, false,
       "-HashTable.valueArraySetnth failed\n"},
      {"clearnth at capacity", [&] { HashTable5::valueArrayClearnth(va, 3); }, false,
       "-HashTable.valueArrayClearnth failed\n"},
      {"nth at count", [&] { HashTable5::valueArrayNth(va, 1); }, false, ""},
      {"nth negative", [&] { HashTable5::valueArrayNth(va, -1); }, false, ""},
      {"nth filled", [&] { EXPECT_EQ(HashTable5::valueArrayNth(va, 0), 1); }, true, ""},
      {"list2 past the end", [&] { HashTable5::valueArrayList2(va.slots, 0, 3); }, false, ""},
  };
  // The cases run in this order on one shared slot array. The first leaves an entry in slot 2,
  // which the list check after the loop relies on.
  for (const Case& c : cases) {
    Outcome o = run(c.f);
    EXPECT_EQ(o.ok, c.ok) << c.what;
    EXPECT_EQ(o.out, c.out) << c.what;
  }
  EXPECT_EQ(HashTable5::valueArrayLength(va), 1);
  // Both ends of the range are included, and empty slots are passed over: slots 0 and 2 are filled
  // and slot 1 is not, so two entries come back. The end index 3 fails above because the last slot
  // is 2.
  EXPECT_EQ(HashTable5::valueArrayList2(va.slots, 0, 2).size(), 2u);
  // Goes only as far as the count of 1, so the entry in slot 2 is left out.
  EXPECT_EQ(HashTable5::valueArrayList(va).size(), 1u);
}

TEST(HashTable, TableWithoutBuckets) {
  using Ops = GenericHashTable::Ops<HashTable5::Traits>;
  HT5 n = Ops::nullHashTable();
  EXPECT_EQ(n.bucketCount, 0);
  // With no buckets there is nowhere to put a pair, so adding must fail with its own line instead
  // of computing an index from a count of zero.
  Outcome o = run([&] { Ops::add({id("a"), 1}, n); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.out, "-HashTable.add failed\n");
  o = run([&] { Ops::addNoUpdCheck({id("a"), 1}, n); });
  EXPECT_EQ(o.out, "-HashTable.addNoUpdCheck failed\n");
  EXPECT_FALSE(succeeds([&] { Ops::get(id("a"), n); }));
  EXPECT_FALSE(Ops::anyKeyInHashTable({}, Ops::emptyHashTable()));
  // Every key in the list gets the same value, here 0. The query then needs just one of its keys
  // to be present: z is absent, but b is enough.
  HT5 t = Ops::addListNoUpd({id("a"), id("b")}, 0, Ops::emptyHashTable());
  EXPECT_TRUE(Ops::anyKeyInHashTable({id("z"), id("b")}, t));
  EXPECT_FALSE(Ops::anyKeyInHashTable({id("z")}, t));
}

TEST(HashTable, SetOfReferences) {
  // Removing an absent reference is silent; a held one is gone afterwards.
  HT5 t = HashTable5::add({qual("a", sub("b", 1)), 0}, HashTable5::emptyHashTable());
  Outcome o = run([&] { t = HashTable5::delete_(id("zz"), t); });
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(HashTable5::dumpTuple({qual("a", sub("b", 1)), 0}), "{a.b[1],0}");
  t = HashTable5::delete_(qual("a", sub("b", 1)), t);
  EXPECT_FALSE(succeeds([&] { HashTable5::get(qual("a", sub("b", 1)), t); }));
  EXPECT_EQ(HashTable5::dumpHashTableStr(HashTable5::add({id("x"), 0}, HashTable5::emptyHashTable())),
            "HashTable:\n{x,0}\n");
}

TEST(HashTable, InstantiationCache) {
  const A::Path pm = A::QUALIFIED{"P", A::IDENT{"M"}};
  const A::Path full = A::FULLYQUALIFIED{pm};
  // The values are std::any, and any_cast asks for the exact stored type. The literals are written
  // 1L and 2L because a stored int would make any_cast<long> throw.
  Inst::InstHashTable t = Inst::add({pm, std::any(1L)}, Inst::emptyInstHashTable());
  // Two paths with the same text are one key.
  t = Inst::add({full, std::any(2L)}, t);
  EXPECT_EQ(t.entryCount, 1);
  EXPECT_EQ(std::any_cast<long>(Inst::get(pm, t)), 2);
  EXPECT_EQ(Inst::dumpTuple({pm, std::any()}), "{P.M, OPAQUE_VALUE}");
  Outcome o = run([&] { Inst::delete_(A::Path(A::IDENT{"Q"}), t); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.out, "-InstHashTable.delete failed\ncontent:InstHashTable:\n{P.M, OPAQUE_VALUE}\n");
  o = run([&] { Inst::add({pm, std::any()}, Inst::InstHashOps::nullHashTable()); });
  EXPECT_EQ(o.out, "-InstHashTable.add failed\n");
  o = run([&] { Inst::valueArrayAdd({0, 0, Array<std::optional<Inst::InstHashEntry>>(1, std::nullopt)}, {pm, {}}); });
  EXPECT_TRUE(o.ok);
  // Cloned first because a deletion empties the slot in the shared array. On a plain copy it would
  // remove the entry from t as well, and the following get would fail.
  Inst::InstHashTable c = Inst::cloneInstHashTable(t);
  c = Inst::delete_(pm, c);
  EXPECT_EQ(std::any_cast<long>(Inst::get(pm, t)), 2);
  o = run([&] { Inst::dumpInstHashTable(t); });
  EXPECT_EQ(o.out, "InstHashTable:\n{P.M, OPAQUE_VALUE}\n");
}

// ---------------------------------------------------------------------------
// The instances keyed by typed references.

DAE::ComponentRef dref(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_OTHER{}, {}}; }
// A typed reference with one constant index. ET_OTHER merely fills the type field, since the keys
// are compared without their types.
DAE::ComponentRef dsub(const std::string& n, long i) {
  return DAE::CREF_IDENT{n, DAE::ET_OTHER{}, {DAE::Subscript(DAE::INDEX{DAE::ICONST{i}})}};
}

// The self-check is expected to end in a failure: it looks up c after deleting it. The label is
// printed before the lookup, so the output stops at "c' =" without a value or a line break.
TEST(HashTable, SelfCheckOutput) {
  Outcome o = run([] { HashTable::test(); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.out,
            "HashTable:\n{a,2}\n{b,4}\n{c,6}\n"
            "b =4\na =2\nc =6\n"
            "b' =4\na' =22\nc' =66\n"
            "HashTable:\n{a,22}\n{b,4}\n{c,66}\n{q,123}\n"
            "HashTable:\n{a,22}\n{b,4}\n{q,123}\n{cc,567}\n"
            "c' =");
}

// Deleting an absent key: a dump, the line alone, or nothing at all.
TEST(HashTable, AbsentKeyDeleteAndFailureLinesPerInstance) {
  // These two instances print the line and then their whole contents. An empty table still prints
  // its heading and an empty line, as the HashTable6 case shows.
  Outcome o = run([] { HashTable::delete_(dref("x"), HashTable::add({dref("a"), 1}, HashTable::emptyHashTable())); });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.out, "-HashTable.delete failed\ncontent:HashTable:\n{a,1}\n");
  o = run([] { HashTable6::delete_({dref("x"), dref("y")}, HashTable6::emptyHashTable()); });
  EXPECT_EQ(o.out, "-HashTable.delete failed\ncontent:HashTable:\n\n");
  struct LineOnly {
    const char* what;
    std::function<void()> f;
  };
  // Each table is empty, so the absent key is certain, and the exact comparison also proves that
  // no contents follow the line.
  const std::vector<LineOnly> lineOnly = {
      {"HashTable2", [] { HashTable2::delete_(dref("x"), HashTable2::emptyHashTable()); }},
      {"HashTable3", [] { HashTable3::delete_(dref("x"), HashTable3::emptyHashTable()); }},
      {"HashTable4", [] { HashTable4::delete_(DAE::ICONST{1}, HashTable4::emptyHashTable()); }},
      {"HashTableCG", [] { HashTableCG::delete_(dref("x"), HashTableCG::emptyHashTable()); }},
  };
  for (const LineOnly& c : lineOnly) {
    o = run(c.f);
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.out, "-HashTable.delete failed\n") << c.what;
  }

  // The failure lines name HashTable, except HashTable2's addNoUpdCheck.
  struct Line {
    const char* what;
    std::function<void()> f;
    const char* out;
  };
  // Tables without buckets force the failure in every instance, whatever its key and value types,
  // so that only the printed name is compared.
  const std::vector<Line> lines = {
      {"HashTable2 add", [] { HashTable2::add({dref("a"), DAE::ICONST{1}}, GenericHashTable::Ops<HashTable2::Traits>::nullHashTable()); },
       "-HashTable.add failed\n"},
      {"HashTable2 addNoUpdCheck",
       [] { HashTable2::addNoUpdCheck({dref("a"), DAE::ICONST{1}}, GenericHashTable::Ops<HashTable2::Traits>::nullHashTable()); },
       "-HashTable2.addNoUpdCheck failed\n"},
      {"HashTable4 addNoUpdCheck",
       [] { HashTable4::addNoUpdCheck({DAE::ICONST{1}, 0}, GenericHashTable::Ops<HashTable4::Traits>::nullHashTable()); },
       "-HashTable.addNoUpdCheck failed\n"},
      {"HashTableCG add", [] { HashTableCG::add({dref("a"), dref("b")}, GenericHashTable::Ops<HashTableCG::Traits>::nullHashTable()); },
       "-HashTable.add failed\n"},
      {"HashTable6 add", [] { HashTable6::add({{dref("a"), dref("b")}, DAE::ICONST{1}}, HashTable6::nullHashTable()); },
       "-HashTable.add failed\n"},
  };
  for (const Line& c : lines) {
    o = run(c.f);
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.out, c.out) << c.what;
  }
}

TEST(HashTable, InstanceKeysAndTexts) {
  // References are equal without their types; subscripts count.
  HashTable::HashTable t = HashTable::add({dsub("x", 1), 1}, HashTable::emptyHashTable());
  // x[1] again with type ET_REAL replaces the value 1 by 2, while x[2] is a key of its own. That
  // leaves two entries after three adds.
  t = HashTable::add({DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {DAE::Subscript(DAE::INDEX{DAE::ICONST{1}})}}, 2}, t);
  t = HashTable::add({dsub("x", 2), 3}, t);
  EXPECT_EQ(t.entryCount, 2);
  EXPECT_EQ(HashTable::get(dsub("x", 1), t), 2);
  EXPECT_EQ(HashTable::dumpTuple({dsub("x", 1), 3}), "{x[1],3}");
  // An identifier that holds the whole text of a qualified reference is that
  // reference.
  const DAE::ComponentRef ab = DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, dref("b")};
  t = HashTable::add({ab, 4}, t);
  EXPECT_EQ(HashTable::get(dref("a.b"), t), 4);

  HashTable2::HashTable t2 = HashTable2::add({dref("a"), DAE::ICONST{5}}, HashTable2::emptyHashTable());
  EXPECT_EQ(HashTable2::dumpTuple({dref("a"), DAE::ICONST{5}}), "{a,{5}}");
  EXPECT_EQ(HashTable2::hashTableValueList(t2), (std::vector<DAE::Exp>{DAE::ICONST{5}}));

  // (a, b) and (b, a) are two keys, texts a,b and b,a.
  HashTable6::HashTable t6 = HashTable6::add({{dref("a"), dref("b")}, DAE::ICONST{1}}, HashTable6::emptyHashTable());
  t6 = HashTable6::add({{dref("b"), dref("a")}, DAE::ICONST{2}}, t6);
  EXPECT_EQ(t6.entryCount, 2);
  // The text used for the key and the text in the dump are built differently: a,b here, but "a:b "
  // with a colon and a trailing space in dumpTuple below.
  EXPECT_EQ(HashTable6::Traits::keyText({dref("a"), dref("b")}), "a,b");
  EXPECT_EQ(HashTable6::get({dref("b"), dref("a")}, t6), DAE::Exp(DAE::ICONST{2}));
  EXPECT_EQ(HashTable6::dumpTuple({{dref("a"), dref("b")}, DAE::ICONST{1}}), "{a:b ,1}");

  HashTable4::HashTable t4 = HashTable4::add({DAE::ICONST{7}, 1}, HashTable4::emptyHashTable());
  EXPECT_EQ(HashTable4::get(DAE::ICONST{7}, t4), 1);
  // A value may itself be a list: one entry for a holds both b and c, and get returns the two
  // together.
  HashTable3::HashTable t3 = HashTable3::add({dref("a"), {dref("b"), dref("c")}}, HashTable3::emptyHashTable());
  EXPECT_EQ(HashTable3::get(dref("a"), t3).size(), 2u);

  Outcome o = run([] { HashTableCG::printList({{dref("x"), dref("y")}}); });
  EXPECT_EQ(o.out, "    x = y\n");
  o = run([] { HashTableCG::printList({}); });
  EXPECT_EQ(o.out, "");
}

}  // namespace
