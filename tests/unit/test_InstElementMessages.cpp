// The messages of a component attempted more than once, and the reads of
// them that a kept failure is checked against.
#include "frontend/Inst.hpp"
#include "frontend/Inst/element_messages.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/ErrorQueue.hpp"

namespace {

class ElementMessagesTest : public testing::Test {
 protected:
  void SetUp() override {
    ErrorQueue::resetState();
    Inst::forgetElementMessages();
  }
  void TearDown() override {
    ErrorQueue::resetState();
    Inst::forgetElementMessages();
  }
  // One attempt at the component of key that queues text.
  static void add(const std::string& text) { ErrorQueue::addMessage(1, "TRANSLATION", "Error", text, {}); }
  static void attempt(const std::string& key, const std::string& text) {
    ErrorQueue::setCheckpoint();
    ErrorQueue::addMessage(1, "TRANSLATION", "Error", text, {});
    Inst::dropRepeatsOfElement(key);
  }
};

TEST_F(ElementMessagesTest, RepeatOfStillQueuedMessageDropped) {
  // (Another message between, so that the queue's own drop of a repeat of
  // its newest message does not come in.)
  attempt("m.x", "A");
  add("between");
  attempt("m.x", "A");  // still queued: dropped
  attempt("m.y", "A");  // another component: kept
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: A\nError: between\nError: A\n");
  attempt("m.x", "A");  // no longer queued: kept
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
}

TEST_F(ElementMessagesTest, ReadsHoldWhereTheAttemptsBeforeAreTheSame) {
  attempt("m.x", "A");
  add("between");
  Inst::beginElementReads();
  attempt("m.x", "A");  // reads that A was queued for m.x before
  attempt("m.x", "B");  // reads that B was not
  const Inst::ElementReads reads = Inst::endElementReads();
  ASSERT_FALSE(reads.spoiled);
  ASSERT_EQ(reads.seen.size(), 2u);

  // Before B was recorded by the reading's own attempt the answers differ:
  // afterwards B counts as attempted before.
  EXPECT_FALSE(Inst::elementReadsHold(reads));
  Inst::forgetElementMessages();
  EXPECT_FALSE(Inst::elementReadsHold(reads));  // A not attempted any more
  attempt("m.x", "A");
  EXPECT_TRUE(Inst::elementReadsHold(reads));
  // A repeat records what the reading recorded: B is then attempted.
  Inst::applyElementReads(reads);
  EXPECT_FALSE(Inst::elementReadsHold(reads));
}

TEST_F(ElementMessagesTest, ForgettingDuringAReadingSpoilsIt) {
  Inst::beginElementReads();
  attempt("m.x", "A");
  Inst::forgetElementMessages();
  EXPECT_TRUE(Inst::endElementReads().spoiled);
}

TEST_F(ElementMessagesTest, NestedReadingsReadFromTheirOwnStart) {
  Inst::beginElementReads();
  attempt("m.x", "A");
  add("between");
  Inst::beginElementReads();
  attempt("m.x", "A");  // attempted before the inner reading, not before the outer one
  const Inst::ElementReads inner = Inst::endElementReads();
  const Inst::ElementReads outer = Inst::endElementReads();
  ASSERT_EQ(inner.seen.size(), 1u);
  EXPECT_TRUE(std::get<2>(inner.seen[0]));
  ASSERT_EQ(outer.seen.size(), 2u);
  EXPECT_FALSE(std::get<2>(outer.seen[0]));
  EXPECT_FALSE(std::get<2>(outer.seen[1]));
  EXPECT_EQ(outer.touched.size(), 2u);
  Inst::forgetElementMessages();
  EXPECT_TRUE(Inst::elementReadsHold(outer));
  EXPECT_FALSE(Inst::elementReadsHold(inner));

  // Forgetting inside the inner reading spoils the outer one too.
  Inst::beginElementReads();
  Inst::beginElementReads();
  Inst::forgetElementMessages();
  Inst::discardElementReads();
  EXPECT_TRUE(Inst::endElementReads().spoiled);
}

}  // namespace
