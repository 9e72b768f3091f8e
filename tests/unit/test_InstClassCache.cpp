// The instantiation cache table: growth of the value slots, replacement in
// place, keys with equal byte sums, deletion with listing and re-adding, the
// dump, and keys whose byte sum is negative (non-ASCII quoted names).
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "frontend/Inst.hpp"

namespace {

Absyn::Path ident(const std::string& n) { return Absyn::IDENT{n}; }
Absyn::Path qual(const std::string& a, const std::string& b) {
  return Absyn::QUALIFIED{a, Absyn::IDENT{b}};
}

long valueOf(const Absyn::Path& key, const Inst::InstHashTable& t) {
  return std::any_cast<long>(Inst::get(key, t));
}

std::vector<std::string> keys(const Inst::InstHashTable& t) {
  std::vector<std::string> out;
  for (const Absyn::Path& k : Inst::hashTableKeyList(t)) out.push_back(Absyn::pathString(k));
  return out;
}

TEST(InstClassCache, NewKeysGrowTheValueSlotsOnce) {
  Inst::InstHashTable t = Inst::emptyInstHashTable();
  EXPECT_TRUE(Inst::isEmpty(t));
  EXPECT_FALSE(succeeds([&] { Inst::get(ident("M"), t); }));
  for (long i = 0; i < 101; ++i) t = Inst::add({ident("C" + std::to_string(i)), std::any(i)}, t);
  EXPECT_EQ(t.entries.capacity, 140);
  EXPECT_EQ(t.entries.count, 101);
  EXPECT_EQ(t.entryCount, 101);
  EXPECT_EQ(valueOf(ident("C0"), t), 0);
  EXPECT_EQ(valueOf(ident("C100"), t), 100);
}

TEST(InstClassCache, ReplacementKeepsSlotAndCounts) {
  Inst::InstHashTable t = Inst::add({qual("P", "M"), std::any(1L)}, Inst::emptyInstHashTable());
  t = Inst::add({ident("N"), std::any(2L)}, t);
  const long position = Inst::get1(qual("P", "M"), t).second;
  t = Inst::add({qual("P", "M"), std::any(3L)}, t);
  EXPECT_EQ(valueOf(qual("P", "M"), t), 3);
  EXPECT_EQ(Inst::get1(qual("P", "M"), t).second, position);
  EXPECT_EQ(t.entryCount, 2);
  EXPECT_EQ(t.entries.count, 2);
  // A fully qualified path prints like the plain one: one key.
  t = Inst::add({Absyn::FULLYQUALIFIED{qual("P", "M")}, std::any(4L)}, t);
  EXPECT_EQ(t.entryCount, 2);
  EXPECT_EQ(valueOf(qual("P", "M"), t), 4);
}

TEST(InstClassCache, EqualByteSumsAreToldApartByText) {
  ASSERT_EQ(Inst::hashFunc(ident("AB")), Inst::hashFunc(ident("BA")));
  Inst::InstHashTable t = Inst::add({ident("AB"), std::any(1L)}, Inst::emptyInstHashTable());
  t = Inst::add({ident("BA"), std::any(2L)}, t);
  EXPECT_EQ(valueOf(ident("AB"), t), 1);
  EXPECT_EQ(valueOf(ident("BA"), t), 2);
  EXPECT_EQ(t.entryCount, 2);
}

TEST(InstClassCache, DeleteListAndAddAgain) {
  Inst::InstHashTable t = Inst::emptyInstHashTable();
  for (const char* k : {"A", "B", "C"}) t = Inst::add({ident(k), std::any(0L)}, t);
  t = Inst::delete_(ident("C"), t);
  EXPECT_FALSE(succeeds([&] { Inst::get(ident("C"), t); }));
  EXPECT_EQ(keys(t), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(t.entryCount, 3);
  t = Inst::add({ident("C"), std::any(7L)}, t);
  EXPECT_EQ(valueOf(ident("C"), t), 7);
  EXPECT_EQ(Inst::get1(ident("C"), t).second, 3);
  EXPECT_EQ(keys(t), (std::vector<std::string>{"A", "B", "C"}));

  testing::internal::CaptureStdout();
  Inst::dumpInstHashTable(t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "InstHashTable:\n{A, OPAQUE_VALUE}\n{B, OPAQUE_VALUE}\n{C, OPAQUE_VALUE}\n");
  testing::internal::CaptureStdout();
  Inst::dumpInstHashTable(Inst::emptyInstHashTable());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "InstHashTable:\n\n");
}

TEST(InstClassCache, NonAsciiKeysAreCachedSilently) {
  // The bytes of "Ωμ" sum to a negative value as signed bytes; the key still
  // has a bucket, is found, and adding it prints nothing.
  const Absyn::Path key = ident("'\xce\xa9\xce\xbc'");
  ASSERT_LT(Inst::hashFunc(key), 0);
  testing::internal::CaptureStdout();
  Inst::InstHashTable t = Inst::add({key, std::any(5L)}, Inst::emptyInstHashTable());
  t = Inst::add({ident("M"), std::any(6L)}, t);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(valueOf(key, t), 5);
  EXPECT_EQ(valueOf(ident("M"), t), 6);
}

}  // namespace
