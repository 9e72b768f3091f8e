// The class dependency table: lists, tree shape, lookups, transitive uses
// and the dump.
#include "model/AbsynDep.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"

namespace {

using AbsynDep::Depends;
using instroad::pathOf;

// Exercises the table by building small dependency sets and comparing their exact listings. An add
// call returns the extended table, which the tests assign back before the next step. The listing
// helper puts a node before its left and right subtrees, so the expected strings pin the tree's
// shape as well as its contents. One long chain and one tree of a thousand keys check depth and
// balance.
std::string keys(const AbsynDep::AvlTree& t) {
  std::string out;
  for (const auto& [k, v] : AbsynDep::avlTreeToList(t)) out += (out.empty() ? "" : ",") + Absyn::pathString(k);
  return out;
}

// The capture has to start before the dump is printed, and fetching the text ends it, so the next
// call starts afresh.
std::string dump(const Depends& d) {
  testing::internal::CaptureStdout();
  AbsynDep::dumpDepends(d);
  return testing::internal::GetCapturedStdout();
}

TEST(AbsynDep, ListsAndDump) {
  Depends d = AbsynDep::emptyDepends();
  EXPECT_EQ(dump(d), "Used\n=====\n\n\nUsedBy=====\n");
  d = AbsynDep::addDependency(d, pathOf("A"), pathOf("B"));
  // Adding the same pair again changes nothing: the dump below shows B once under A.
  d = AbsynDep::addDependency(d, pathOf("A"), pathOf("B"));
  d = AbsynDep::addDependency(d, pathOf("A"), pathOf("C"));
  // C precedes B although B was added first and sorts first, so this also pins how new uses are
  // merged in.
  EXPECT_EQ(dump(d), "Used\n=====\nA -> {C,B}\n\nUsedBy=====\nB -> {A}\nC -> {A}");
  // A keeps its uses here, while X gains an entry with none. That differs from Y, which has no
  // entry and makes getUses throw.
  d = AbsynDep::addEmptyDependency(d, pathOf("A"));
  d = AbsynDep::addEmptyDependency(d, pathOf("X"));
  EXPECT_EQ(keys(AbsynDep::getUses(d, pathOf("A"))), "C,B");
  EXPECT_EQ(keys(AbsynDep::getUses(d, pathOf("X"))), "");
  EXPECT_THROW(AbsynDep::getUses(d, pathOf("Y")), Failure);
  // A fully qualified path names the same entry.
  EXPECT_EQ(AbsynDep::avlTreeGet(d.uses, Absyn::FULLYQUALIFIED{pathOf("A")}).size(), 2u);
}

TEST(AbsynDep, BalancedEitherWay) {
  for (const std::vector<const char*>& order : {std::vector<const char*>{"A", "B", "C"}, {"C", "B", "A"}}) {
    AbsynDep::AvlTree t = AbsynDep::avlTreeNew();
    for (const char* k : order) t = AbsynDep::avlTreeAdd(t, pathOf(k), {});
    // Without rotation either order would give a chain of height 3.
    EXPECT_EQ(t.as<AbsynDep::AVLTREENODE>().height, 2);
    EXPECT_EQ(keys(t), "B,A,C");
  }
  // Many keys: every one is found, a missing one is not.
  AbsynDep::AvlTree t = AbsynDep::avlTreeNew();
  for (int i = 0; i < 1000; ++i) t = AbsynDep::avlTreeAdd(t, pathOf("K" + std::to_string(i)), {});
  // An AVL tree of height 15 needs at least 1596 nodes, so 1000 keys reach 14 at most.
  EXPECT_LE(t.as<AbsynDep::AVLTREENODE>().height, 15);
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(AbsynDep::avlTreeFind(t, pathOf("K" + std::to_string(i))));
  EXPECT_FALSE(AbsynDep::avlTreeFind(t, pathOf("K1000")));
}

TEST(AbsynDep, TransitiveUses) {
  Depends d = AbsynDep::emptyDepends();
  d = AbsynDep::addDependency(d, pathOf("A"), pathOf("B"));
  // B is used but has no entry yet, so it is left out.
  EXPECT_EQ(keys(AbsynDep::getUsesTransitive(d, pathOf("A"))), "");
  d = AbsynDep::addDependency(d, pathOf("B"), pathOf("A"));
  // The cycle ends, and A is listed since B leads back to it.
  EXPECT_EQ(keys(AbsynDep::getUsesTransitive(d, pathOf("A"))), "B,A");
  Depends q = AbsynDep::emptyDepends();
  q = AbsynDep::addDependency(q, pathOf("A"), pathOf("P.Q.R"));
  q = AbsynDep::addEmptyDependency(q, pathOf("P.Q.R"));
  q = AbsynDep::addDependency(q, pathOf("P.Q"), pathOf("S"));
  q = AbsynDep::addEmptyDependency(q, pathOf("P"));
  // The enclosing packages P.Q and P are reached from P.Q.R; S has no entry and is dropped.
  EXPECT_EQ(keys(AbsynDep::getUsesTransitive(q, pathOf("A"))), "P.Q,P,P.Q.R");
  Depends r = AbsynDep::emptyDepends();
  r = AbsynDep::addDependency(r, pathOf("A"), pathOf("P.Q.R"));
  r = AbsynDep::addEmptyDependency(r, pathOf("P.Q.R"));
  r = AbsynDep::addEmptyDependency(r, pathOf("P"));
  // P has an entry, but the missing P.Q stops the way up to it.
  EXPECT_EQ(keys(AbsynDep::getUsesTransitive(r, pathOf("A"))), "P.Q.R");
  // A chain far longer than any call stack would take.
  Depends c = AbsynDep::emptyDepends();
  for (int i = 0; i < 20000; ++i) c = AbsynDep::addDependency(c, pathOf("C" + std::to_string(i)), pathOf("C" + std::to_string(i + 1)));
  // The last link needs its own entry to be counted: C1 to C20000 make 20000, and C0 is not
  // reached.
  c = AbsynDep::addEmptyDependency(c, pathOf("C20000"));
  EXPECT_EQ(AbsynDep::avlTreeToList(AbsynDep::getUsesTransitive(c, pathOf("C0"))).size(), 20000u);
}

TEST(AbsynDep, UsedByInsidePackages) {
  Depends d = AbsynDep::emptyDepends();
  EXPECT_THROW(AbsynDep::getUsedBySub(d, pathOf("P")), Failure);
  d = AbsynDep::addDependency(d, pathOf("A"), pathOf("P.Q"));
  d = AbsynDep::addDependency(d, pathOf("B"), pathOf("P"));
  // A uses only P.Q and still counts as a user of P.
  EXPECT_EQ(keys(AbsynDep::getUsedBySub(d, pathOf("P"))), "A,B");
}

}  // namespace
