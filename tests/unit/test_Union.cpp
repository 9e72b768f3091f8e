#include "runtime/Union.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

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
// The count lives in the variant's tail padding, so a node costs no more than
// its variant.
static_assert(Tree::nodeSize() == sizeof(std::variant<LEAF, NODE>));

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
