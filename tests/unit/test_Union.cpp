#include "base/Union.hpp"
#include "base/SharedList.hpp"
#include "base/SharedOptional.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
struct LEAF;
struct NODE;
struct Tree : Union<LEAF, NODE> {
  using Union::Union;
};
struct LEAF {
  long value;
  bool operator==(const LEAF&) const = default;
};
struct NODE {
  Tree left;
  std::string name;
  Tree right;
  bool operator==(const NODE&) const = default;
};
static_assert(ctorIndex<Tree, LEAF>() == 0);
static_assert(ctorIndex<Tree, NODE>() == 1);
// A node holds its record behind an 8-byte head, whatever the union's largest
// record is.
static_assert(Tree::nodeSize<LEAF>() == sizeof(LEAF) + 8);
static_assert(Tree::nodeSize<NODE>() == sizeof(NODE) + 8);

TEST(Union, ConstructorIndexAndAccess) {
  Tree t = NODE{LEAF{1}, "n", LEAF{2}};
  EXPECT_EQ(t.ctor(), 1u);
  ASSERT_NE(t.is<NODE>(), nullptr);
  EXPECT_EQ(t.is<LEAF>(), nullptr);
  EXPECT_EQ(t.as<NODE>().right.as<LEAF>().value, 2);
  EXPECT_THROW(t.as<LEAF>(), Failure);
}

TEST(Union, StructuralEqualityWithIdentityShortcut) {
  Tree a = NODE{LEAF{1}, "n", LEAF{2}};
  Tree b = NODE{LEAF{1}, "n", LEAF{2}};
  Tree c = NODE{LEAF{1}, "n", LEAF{3}};
  Tree a2 = a;
  EXPECT_TRUE(a.sameNode(a2));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, Tree{});
  EXPECT_EQ(Tree{}, Tree{});
}

// A record without fields has one value: every handle of it, on any thread,
// is the one node, which no handle counts or frees; a record with fields
// gets a node per value as before.
struct EMPTY {
  bool operator==(const EMPTY&) const = default;
};
struct Mixed : Union<LEAF, EMPTY> {
  using Union::Union;
};

TEST(Union, RecordsWithoutFieldsShareOneNode) {
  Mixed a = EMPTY{}, b = EMPTY{};
  EXPECT_TRUE(a.sameNode(b));
  EXPECT_EQ(a.ctor(), 1u);
  EXPECT_NE(a.is<EMPTY>(), nullptr);
  EXPECT_EQ(a, b);
  const void* shared = a.identity();
  {
    std::vector<Mixed> copies(1000, a);
    Mixed moved = std::move(b);
    EXPECT_EQ(moved.identity(), shared);
  }
  std::thread([&] {
    Mixed there = EMPTY{};
    Mixed copy = a;
    EXPECT_EQ(there.identity(), shared);
  }).join();
  EXPECT_EQ(Mixed(EMPTY{}).identity(), shared);
  Mixed x = LEAF{1}, y = LEAF{1};
  EXPECT_FALSE(x.sameNode(y));
  EXPECT_EQ(x, y);
  EXPECT_NE(x, a);
}

TEST(SharedOptional, CopiesShareTheValueAndCompareByIt) {
  using Name = SharedOptional<LEAF>;
  static_assert(sizeof(Name) == sizeof(void*));
  const Name none, alsoNone = std::nullopt, one = LEAF{1}, fromOptional = std::optional<LEAF>(LEAF{1});
  EXPECT_FALSE(none);
  EXPECT_EQ(none, alsoNone);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->value, 1);
  EXPECT_EQ((*fromOptional).value, 1);
  EXPECT_EQ(one, fromOptional);  // equal values in two nodes
  EXPECT_NE(one, none);
  EXPECT_NE(one, Name(LEAF{2}));
  const Name copy = one;
  EXPECT_EQ(&*copy, &*one);
}

// A member that counts the moves and copies made of it.
struct Tally {
  static inline int moves = 0;
  long value = 0;
  explicit Tally(long v) : value(v) {}
  Tally(const Tally& o) : value(o.value) { ++moves; }
  Tally(Tally&& o) noexcept : value(o.value) { ++moves; }
  bool operator==(const Tally&) const = default;
};
struct SMALL;
struct BIG;
struct Sized : Union<SMALL, BIG> {
  using Union::Union;
};
struct SMALL {
  Tally tally;
  bool operator==(const SMALL&) const = default;
};
struct BIG {
  std::string text;
  Sized inner;
  long pad[6];
  bool operator==(const BIG&) const = default;
};

TEST(Union, RecordsOfEverySizeReadVisitAndCompare) {
  Sized small = SMALL{Tally{4}};
  Sized big = BIG{"b", small, {1, 2, 3, 4, 5, 6}};
  EXPECT_LT(Sized::nodeSize<SMALL>(), Sized::nodeSize<BIG>());
  EXPECT_EQ(small.ctor(), 0u);
  EXPECT_EQ(big.ctor(), 1u);
  EXPECT_EQ(big.as<BIG>().inner.as<SMALL>().tally.value, 4);
  EXPECT_EQ(big.is<SMALL>(), nullptr);
  auto kind = [](const Sized& s) {
    return s.visit([](const auto& r) -> std::string {
      if constexpr (std::is_same_v<std::decay_t<decltype(r)>, SMALL>)
        return "small " + std::to_string(r.tally.value);
      else
        return "big " + r.text + " " + std::to_string(r.pad[5]);
    });
  };
  EXPECT_EQ(kind(small), "small 4");
  EXPECT_EQ(kind(big), "big b 6");
  EXPECT_EQ(big, (Sized{BIG{"b", SMALL{Tally{4}}, {1, 2, 3, 4, 5, 6}}}));
  EXPECT_NE(big, (Sized{BIG{"b", SMALL{Tally{5}}, {1, 2, 3, 4, 5, 6}}}));
  EXPECT_NE(small, big);
  EXPECT_EQ(small.identity(), Sized(small).identity());
  EXPECT_NE(small.identity(), big.identity());
  EXPECT_THROW(Sized{}.identity(), Failure);
}

TEST(Union, RecordBuiltInPlace) {
  Tally::moves = 0;
  Sized built(std::in_place_type<SMALL>, [] { return SMALL{Tally{9}}; });
  EXPECT_EQ(Tally::moves, 0);
  EXPECT_EQ(built.as<SMALL>().tally.value, 9);
  Sized moved = SMALL{Tally{9}};
  EXPECT_EQ(Tally::moves, 1);
  EXPECT_EQ(built, moved);
  // A build that fails makes no handle (and frees its memory: the sanitizer
  // build checks for leaks).
  EXPECT_THROW(Sized(std::in_place_type<BIG>, []() -> BIG { fail(); }), Failure);
}

TEST(Union, SharingSurvivesReassignment) {
  Tree a = LEAF{7};
  Tree b = a;
  a = NODE{b, "x", b};
  a = a;  // self-assignment keeps the node alive
  EXPECT_EQ(a.as<NODE>().left.as<LEAF>().value, 7);
  EXPECT_EQ(b.as<LEAF>().value, 7);
}

TEST(Union, DeepChainReleasesWithoutDeepRecursion) {
  // A chain far deeper than any stack could unwind recursively.
  Tree t = LEAF{0};
  for (long i = 0; i < 1000000; ++i) t = NODE{t, "", LEAF{i}};
  EXPECT_EQ(t.as<NODE>().right.as<LEAF>().value, 999999);
  t = LEAF{1};
  EXPECT_EQ(t.as<LEAF>().value, 1);
}

// Lists far longer than any stack could walk recursively compare, by
// contents, and release in loops; a shared tail outlives the list it was
// extended into.
TEST(SharedList, LongListsCompareAndReleaseWithoutDeepRecursion) {
  SharedList<long> a, b;
  for (long i = 0; i < 1000000; ++i) {
    a = SharedList<long>::cons(i, std::move(a));
    b = SharedList<long>::cons(i, std::move(b));
  }
  EXPECT_EQ(a.size(), 1000000u);
  EXPECT_EQ(a.front(), 999999);
  EXPECT_EQ(a, b);
  const SharedList<long> c = SharedList<long>::cons(-1, a);
  EXPECT_NE(c, SharedList<long>::cons(-2, b));
  EXPECT_NE(c, b);
  a = SharedList<long>();
  b = SharedList<long>();
  EXPECT_EQ(*++c.begin(), 999999);
  EXPECT_EQ(SharedList<long>::concat({1, 2}, {3}), (SharedList<long>{1, 2, 3}));
  EXPECT_EQ((SharedList<long>{1, 2}).toVector(), (std::vector<long>{1, 2}));
  EXPECT_NE((SharedList<long>{1, 2}), (SharedList<long>{1, 3}));
}

Tree deepChain(long depth) {
  Tree t = LEAF{0};
  for (long i = 0; i < depth; ++i) t = NODE{t, "", LEAF{i}};
  return t;
}

// A tree held by a static object is released during process exit, after the
// exiting thread's own thread-local objects are gone (the session store and
// root slot hold trees this way): that release must still work.
TEST(UnionDeathTest, StaticTreeIsReleasedSafelyAtExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static Tree held;
        std::thread([] {
          Tree used = deepChain(1000);  // the releasing machinery of this thread is in use
          used = LEAF{1};
          held = deepChain(100000);
          std::exit(0);
        }).join();
      },
      testing::ExitedWithCode(0), "");
}

TEST(Array, SharedInPlaceAndOneBased) {
  Array<long> a(3, 0);
  Array<long> b = a;
  b.set(1, 5);
  EXPECT_EQ(a.get(1), 5);
  EXPECT_THROW(a.get(0), Failure);
  EXPECT_THROW(a.set(4, 1), Failure);
  EXPECT_EQ(a, Array<long>(std::vector<long>{5, 0, 0}));
}

TEST(Array, BooleansReadByValue) {
  Array<bool> marks(2, false);
  marks.set(2, true);
  EXPECT_FALSE(marks.get(1));
  EXPECT_TRUE(marks.get(2));
}

TEST(Failure, TryCallAndSucceeds) {
  EXPECT_EQ(tryCall([] { return 3; }), std::optional<int>(3));
  EXPECT_EQ(tryCall([]() -> int { fail(); }), std::nullopt);
  EXPECT_TRUE(succeeds([] {}));
  EXPECT_FALSE(succeeds([] { require(false); }));
}
}  // namespace
