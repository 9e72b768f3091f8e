/*
 * Checks how a single message is rendered and how the process-wide queue stores, drops, takes back
 * and replays messages. Most tests queue short texts through one helper and compare the full
 * rendered output, which also empties the queue, so each comparison starts the next step from
 * nothing. Checkpoints are stacked counts of queued messages, and the helpers that try
 * alternatives are judged by which messages survive and which checkpoints remain. The last group
 * covers readings, which record what a computation learned from earlier messages so that its
 * result can be reused only while the queue would answer the same. Readings nest and must be ended
 * innermost first.
 */
#include "base/ErrorQueue.hpp"
#include "base/ErrorRetry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ErrorQueue::ErrorMessage;

namespace {

// The constructor arguments of the message run id, type, severity, template, tokens, then
// optionally start line, start column, end line, end column, read-only flag and file name.
struct ShortFormCase {
  const char* what;
  ErrorMessage msg;
  const char* expected;
};

TEST(ErrorMessage, ShortForm) {
  const std::vector<std::string> ab = {"A", "B"};
  const char* tmpl = "Class %s not found in scope %s.";
  // The bracketed position appears as soon as the file name is non-empty or a number is non-zero,
  // even a negative one; only an empty file with four zeros leaves it out. Tokens are filled one
  // after another from the front of the text, so "v=%s;" becomes "v=100%s;" and then "v=100x;".
  const ShortFormCase cases[] = {
      {"no position", ErrorMessage(3, "TRANSLATION", "Error", tmpl, ab),
       "Error: Class A not found in scope B."},
      {"position", ErrorMessage(3, "TRANSLATION", "Error", tmpl, ab, 2, 3, 2, 10, false, "P.mo"),
       "[P.mo:2:3-2:10:writable] Error: Class A not found in scope B."},
      {"read-only", ErrorMessage(3, "TRANSLATION", "Warning", tmpl, ab, 2, 3, 2, 10, true, "P.mo"),
       "[P.mo:2:3-2:10:readonly] Warning: Class A not found in scope B."},
      {"no place, no token", ErrorMessage(1, "SYNTAX", "Error", "Plain text.", {}),
       "Error: Plain text."},
      {"fewer tokens than places", ErrorMessage(1, "T", "Error", "a %s b %s", {"x"}),
       "Error: a x b %s"},
      {"token holding a place", ErrorMessage(1, "T", "Error", "v=%s;", {"100%s", "x"}),
       "Error: v=100x;"},
      {"empty file, non-zero position", ErrorMessage(1, "T", "Error", "m", {}, 1, 1, 1, 5, false, ""),
       "[:1:1-1:5:writable] Error: m"},
      {"file, zero position", ErrorMessage(1, "T", "Error", "m", {}, 0, 0, 0, 0, false, "P.mo"),
       "[P.mo:0:0-0:0:writable] Error: m"},
      {"negative numbers", ErrorMessage(1, "T", "Error", "m", {}, -1, -1, -1, -1, false, ""),
       "[:-1:-1--1:-1:writable] Error: m"},
  };
  for (const auto& c : cases) {
    // None of these cases has a token left over, so nothing may reach stderr. A place without a
    // token is not reported either; it just stays in the text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(c.msg.getMessage(), c.expected) << c.what;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
  }
}

TEST(ErrorMessage, SurplusTokenWritesDiagnosticEachRendering) {
  // The first two tokens use up the only place and the one brought in by "100%s", so "y" has
  // nowhere to go.
  ErrorMessage m(1, "T", "Error", "v=%s;", {"100%s", "x", "y"});
  testing::internal::CaptureStderr();
  EXPECT_EQ(m.getMessage(), "Error: v=100x;");
  // The text is built afresh on each call, so the second call writes the diagnostic again; the
  // returned text is the same both times.
  EXPECT_EQ(m.getMessage(), "Error: v=100x;");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Internal error in error handling, no %s left to replace y with.\n"
            "Internal error in error handling, no %s left to replace y with.\n");
}

TEST(ErrorMessage, FullForm) {
  // The full form wraps the short one in braces with type, severity and id. Quotes in the text are
  // passed through unescaped, the severity keeps the case it was given, and a negative id is
  // printed as it is.
  const struct {
    ErrorMessage msg;
    const char* expected;
  } cases[] = {
      {ErrorMessage(3, "TRANSLATION", "Error", "Class %s not found in scope %s.", {"A", "B"}),
       "{\"Error: Class A not found in scope B.\", \"TRANSLATION\", \"Error\", \"3\"}"},
      {ErrorMessage(-1, "RUNTIME", "ERROR", "x", {}), "{\"ERROR: x\", \"RUNTIME\", \"ERROR\", \"-1\"}"},
      {ErrorMessage(7, "SYNTAX", "Error", "bad \"%s\"", {"q"}, 1, 2, 3, 4, false, "f.mo"),
       "{\"[f.mo:1:2-3:4:writable] Error: bad \"q\"\", \"SYNTAX\", \"Error\", \"7\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.msg.getFullMessage(), c.expected);
}

class ErrorQueueTest : public testing::Test {
 protected:
  void SetUp() override { ErrorQueue::resetState(); }
  void TearDown() override { ErrorQueue::resetState(); }
  // Id and type are fixed, so two calls make equal messages exactly when text and severity agree.
  // Being static, it can also be called from lambdas that capture nothing.
  static void add(const std::string& text, const std::string& severity = "Error") {
    ErrorQueue::addMessage(1, "TRANSLATION", severity, text, {});
  }
};

TEST_F(ErrorQueueTest, EmptyQueueRendering) {
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // The list form keeps its outer braces when there is nothing to list, while the two printed
  // forms give an empty string.
  EXPECT_EQ(ErrorQueue::getMessagesStr(), "{}");
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
  EXPECT_EQ(ErrorQueue::printErrorsNoWarning(), "");
}

TEST_F(ErrorQueueTest, RenderingOrderAndEmptying) {
  add("A");
  add("B");
  add("C");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 3);
  // The list form runs from newest to oldest, the printed form below from oldest to newest. Both
  // empty the queue.
  EXPECT_EQ(ErrorQueue::getMessagesStr(),
            "{{\"Error: C\", \"TRANSLATION\", \"Error\", \"1\"},"
            "{\"Error: B\", \"TRANSLATION\", \"Error\", \"1\"},"
            "{\"Error: A\", \"TRANSLATION\", \"Error\", \"1\"}}");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  add("A");
  add("B");
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: A\nError: B\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(ErrorQueueTest, DuplicateSuppressionComparesOnlyNewest) {
  add("A");
  // Equal to the newest message, so it is dropped and the count stays 1.
  add("A");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  add("B");
  // An A is already queued, but B is the newest, so this one is kept.
  add("A");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 3);
  // Same text at two positions: two different messages.
  add_source_message(1, "T", "Error", "m", {}, 1, 1, 1, 2, false, "f.mo");
  add_source_message(1, "T", "Error", "m", {}, 1, 1, 1, 3, false, "f.mo");
  // Same text and same position as the newest message, so only two of the three are added: 3
  // becomes 5.
  add_source_message(1, "T", "Error", "m", {}, 1, 1, 1, 3, false, "f.mo");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 5);
}

TEST_F(ErrorQueueTest, ErrorsAreSeverityErrorExactly) {
  add("w", "Warning");
  add("e", "Error");
  // The comparison is case-sensitive: "ERROR" is not counted as an error and is not printed by
  // printErrorsNoWarning.
  add("E", "ERROR");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 3);
  EXPECT_EQ(ErrorQueue::getNumErrorMessages(), 1);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 3);  // counting leaves the queue alone
  EXPECT_EQ(ErrorQueue::printErrorsNoWarning(), "Error: e\n");
  // Printing only the errors still empties the whole queue, including the messages it left out.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(ErrorQueueTest, NestedCheckpoints) {
  ErrorQueue::setCheckpoint();
  add("A");
  ErrorQueue::setCheckpoint();
  add("B");
  // Goes back to the inner checkpoint, taken at one message, so only B is removed.
  ErrorQueue::rollBack();
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: A\n");
  // Printing emptied the queue but left the outer checkpoint at 0, so the next roll-back removes
  // this message too.
  add("A");
  ErrorQueue::rollBack();
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // Without a checkpoint a roll-back does nothing.
  add("C");
  ErrorQueue::rollBack();
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
}

TEST_F(ErrorQueueTest, CheckpointsAreCountsNotMarks) {
  ErrorQueue::setCheckpoint();  // 0
  add("A");
  add("B");
  ErrorQueue::clearMessages();
  add("C");
  // Clearing did not touch the checkpoint. Its count is 0 and the queue holds 1, so C is removed
  // although it came after the clearing.
  ErrorQueue::rollBack();
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);

  add("A");
  add("B");
  ErrorQueue::setCheckpoint();  // 2
  ErrorQueue::clearMessages();
  add("C");
  ErrorQueue::rollBack();  // 1 is not above 2: C stays, the checkpoint goes
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  add("D");
  ErrorQueue::rollBack();  // no checkpoint left
  EXPECT_EQ(ErrorQueue::getNumMessages(), 2);
}

TEST_F(ErrorQueueTest, DeleteCheckpointKeepsMessages) {
  ErrorQueue::setCheckpoint();
  ErrorQueue::setCheckpoint();
  add("A");
  // Removes the inner checkpoint only and keeps A, which from now on belongs to the outer one
  // together with B.
  ErrorQueue::deleteCheckpoint();
  add("B");
  ErrorQueue::rollBack();  // the outer checkpoint (0)
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  ErrorQueue::deleteCheckpoint();  // none left: harmless
}

TEST_F(ErrorQueueTest, MessagesTakenAsideAndPutBack) {
  // A first attempt's messages taken aside: a second attempt that queues the
  // same message keeps it, and a put-back restores the queue as it was.
  add("before");
  ErrorQueue::setCheckpoint();
  add("A");
  add("B");
  // Removes the messages from the queue and returns them oldest first, and takes the checkpoint
  // with them. The second attempt therefore has to set its own.
  std::vector<ErrorQueue::ErrorMessage> first = ErrorQueue::takeSinceCheckpoint();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].text(), "A");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  ErrorQueue::setCheckpoint();
  // Kept because the first attempt's B is out of the queue; had it still been the newest message,
  // this one would have been dropped as a repeat.
  add("B");
  ErrorQueue::deleteCheckpoint();
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: before\nError: B\n");

  add("before");
  ErrorQueue::setCheckpoint();
  add("A");
  first = ErrorQueue::takeSinceCheckpoint();
  ErrorQueue::setCheckpoint();
  add("C");
  // Discards the second attempt before the first one's messages return, so that they end up
  // directly behind "before".
  ErrorQueue::rollBack();
  ErrorQueue::putBack(first);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: before\nError: A\n");
  // The checkpoint went with the messages; an outer one stays.
  ErrorQueue::setCheckpoint();
  ErrorQueue::setCheckpoint();
  add("D");
  // Takes D and the inner checkpoint; E is then measured against the outer one and rolled back
  // with it.
  EXPECT_EQ(ErrorQueue::takeSinceCheckpoint().size(), 1u);
  add("E");
  ErrorQueue::rollBack();
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  EXPECT_TRUE(ErrorQueue::takeSinceCheckpoint().empty());  // none left
}

TEST_F(ErrorQueueTest, AttemptDropsOnlyItsOwnMessagesAndOnlyOnFailure) {
  // A failed attempt takes its messages with it, not those queued before it
  // nor the checkpoints of its callers; a successful one keeps its messages.
  add("before");
  ErrorQueue::setCheckpoint();
  // The failure must reach the caller unchanged after "tried" has been removed. The lambda needs
  // its explicit return type because it has no return statement.
  EXPECT_THROW(ErrorQueue::dropMessagesOnFailure([]() -> int {
                 add("tried");
                 fail();
               }),
               Failure);
  EXPECT_EQ(ErrorQueue::dropMessagesOnFailure([] {
              add("found");
              return 7;
            }),
            7);
  // The caller's checkpoint is still there, where the caller set it.
  std::vector<ErrorQueue::ErrorMessage> since = ErrorQueue::takeSinceCheckpoint();
  // Only "found" lies behind the caller's checkpoint. If the failed attempt had left its message,
  // there would be two; if it had used up the caller's checkpoint, there would be none.
  ASSERT_EQ(since.size(), 1u);
  EXPECT_EQ(since[0].text(), "found");
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: before\n");
}

// A case of a run: the message it queues, and whether it takes the work.
struct Step {
  const char* message;
  bool takes;
};
// The message is queued before the step can fail, so even a failing case leaves something for the
// queue to keep or drop. The values passed in start at 1, which leaves 0 free to mean that no case
// took the work.
int run(const Step& s, int value) {
  ErrorQueue::addMessage(1, "TRANSLATION", "Error", s.message, {});
  if (!s.takes) fail();
  return value;
}

TEST_F(ErrorQueueTest, CasesInOrderKeepTheMessagesOfTheirRule) {
  // What stays of each case's messages after "before", and which case's
  // value comes back (0: none takes the work).
  struct Row {
    const char* what;
    Step a, b, c;
    int taken;
    const char* left;
  };
  // When a later case takes the work, the first case's messages go but those of the cases in
  // between stay. Only when all three fail does A come back, in front of B and C.
  const Row threeCases[] = {
      {"the first takes it", {"A", true}, {"B", true}, {"C", true}, 1, "Error: before\nError: A\n"},
      {"the second takes it", {"A", false}, {"B", true}, {"C", true}, 2, "Error: before\nError: B\n"},
      {"the third takes it, the second's messages stay", {"A", false}, {"B", false}, {"C", true}, 3,
       "Error: before\nError: B\nError: C\n"},
      {"none takes it: the first's messages lead", {"A", false}, {"B", false}, {"C", false}, 0,
       "Error: before\nError: A\nError: B\nError: C\n"},
  };
  for (const Row& r : threeCases) {
    SCOPED_TRACE(r.what);
    ErrorQueue::resetState();
    add("before");
    // Stays 0 when the call fails, because the exception skips the assignment.
    int got = 0;
    try {
      got = ErrorQueue::firstCaseTaking([&] { return run(r.a, 1); }, [&] { return run(r.b, 2); },
                                        [&] { return run(r.c, 3); });
    } catch (const Failure&) {
    }
    EXPECT_EQ(got, r.taken);
    EXPECT_EQ(ErrorQueue::printMessagesStr(), r.left);
    EXPECT_TRUE(ErrorQueue::takeSinceCheckpoint().empty());  // no checkpoint left behind
  }
  // Two cases: when the second fails too, only the first's messages stand.
  const Row twoCases[] = {
      {"the first takes it", {"A", true}, {"B", true}, {}, 1, "Error: before\nError: A\n"},
      {"the second takes it", {"A", false}, {"B", true}, {}, 2, "Error: before\nError: B\n"},
      {"neither takes it", {"A", false}, {"B", false}, {}, 0, "Error: before\nError: A\n"},
  };
  for (const Row& r : twoCases) {
    SCOPED_TRACE(r.what);
    ErrorQueue::resetState();
    add("before");
    int got = 0;
    try {
      got = ErrorQueue::attemptThenRetry([&] { return run(r.a, 1); }, [&] { return run(r.b, 2); });
    } catch (const Failure&) {
    }
    EXPECT_EQ(got, r.taken);
    EXPECT_EQ(ErrorQueue::printMessagesStr(), r.left);
    EXPECT_TRUE(ErrorQueue::takeSinceCheckpoint().empty());
  }
}

TEST_F(ErrorQueueTest, FallbackAfterTrialReportsOnce) {
  // The trial's errors stand only when the fallback fails without a word;
  // its other messages stay unless the fallback repeats them.
  struct Case {
    const char* what;
    bool fallbackFails;
    const char* fallbackSays;  // nullptr: nothing
    const char* expected;
  };
  // "trial" is an error and "noted" a warning. In the first three rows the error gives way,
  // because the fallback either succeeded or gave its own reason; in the last row it returns to
  // its original place ahead of the warning.
  const Case cases[] = {
      {"fallback succeeds", false, "own",
       "Error: before\nWarning: noted\nError: own\n"},
      {"fallback succeeds and repeats the note", false, "noted", "Error: before\nWarning: noted\n"},
      {"fallback fails with its own words", true, "own",
       "Error: before\nWarning: noted\nError: own\n"},
      {"fallback fails silently", true, nullptr,
       "Error: before\nError: trial\nWarning: noted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ErrorQueue::resetState();
    add("before");
    ErrorQueue::setCheckpoint();  // outer
    // fallbackAfterTrial uses up this checkpoint and treats the messages behind it as the trial's.
    // The outer one must survive with its count of 1.
    ErrorQueue::setCheckpoint();  // the trial's
    add("trial");
    add("noted", "Warning");
    auto fallback = [&]() -> int {
      // "noted" has to be queued as a warning to match the trial's message; as an error it would
      // be a different message and would not be merged.
      if (c.fallbackSays) add(c.fallbackSays, std::string(c.fallbackSays) == "noted" ? "Warning" : "Error");
      if (c.fallbackFails) fail();
      return 1;
    };
    if (c.fallbackFails)
      EXPECT_THROW(ErrorQueue::fallbackAfterTrial(fallback), Failure);
    else
      EXPECT_EQ(ErrorQueue::fallbackAfterTrial(fallback), 1);
    // Only the outer checkpoint is left, where it was set.
    const std::vector<ErrorMessage> since = ErrorQueue::takeSinceCheckpoint();
    // Put back for two reasons: the next take would find messages if a second checkpoint were
    // still there, and the final comparison needs the complete queue.
    ErrorQueue::putBack(since);
    EXPECT_TRUE(ErrorQueue::takeSinceCheckpoint().empty());
    EXPECT_EQ(ErrorQueue::printMessagesStr(), c.expected);
  }
}

TEST_F(ErrorQueueTest, CurrentComponent) {
  const std::vector<std::string> ab = {"A", "B"};
  const char* tmpl = "Class %s not found in scope %s.";
  // Here the two lines come before the two columns: 3, 3, 5, 9 prints as "3:5-3:9". The functions
  // that queue a message with its own position take line, column, line, column instead.
  ErrorQueue::updateCurrentComponent("x", false, "m.mo", 3, 3, 5, 9);
  add_message(3, "TRANSLATION", "Error", tmpl, ab);
  // Numbers without a positive sum give no position, so only the "Variable x: " prefix remains.
  ErrorQueue::updateCurrentComponent("x", false, "", -1, -1, -1, -1);
  add_message(3, "TRANSLATION", "Error", tmpl, ab);
  // add_source_message ignores the current component.
  add_source_message(3, "TRANSLATION", "Error", tmpl, ab, 1, 2, 1, 4, true, "q.mo");
  // The empty name removes the prefix for the messages that follow.
  ErrorQueue::updateCurrentComponent("", false, "", -1, -1, -1, -1);
  add_message(3, "TRANSLATION", "Error", tmpl, ab);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "[m.mo:3:5-3:9:writable] Error: Variable x: Class A not found in scope B.\n"
            "Error: Variable x: Class A not found in scope B.\n"
            "[q.mo:1:2-1:4:readonly] Error: Class A not found in scope B.\n"
            "Error: Class A not found in scope B.\n");
}

TEST_F(ErrorQueueTest, ComponentPositionKeptWhenLaterUpdateHasNone) {
  ErrorQueue::updateCurrentComponent("x", true, "m.mo", 3, 3, 5, 9);
  // The numbers add up to 0, so the new name is used but the message carries no position, neither
  // this one nor that of x.
  ErrorQueue::updateCurrentComponent("y", false, "", 0, 0, 0, 0);
  add("m");
  // The sum is 1, which is enough for the position to be shown even though the file name is empty
  // and three numbers are 0.
  ErrorQueue::updateCurrentComponent("z", false, "", 0, 0, 0, 1);
  add("m");
  // A positive sum takes the new (empty) file name and numbers.
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Variable y: m\n"
            "[:0:0-0:1:writable] Error: Variable z: m\n");
}

TEST_F(ErrorQueueTest, AcceptingSwitchOnlyGuardsTheExternals) {
  // Stops only the two functions of the ErrorQueue namespace called next. The three free functions
  // after them still queue their messages, so code using those is not silenced by the switch.
  ErrorQueue::disableMessages();
  add("A");
  ErrorQueue::addSourceMessage(1, "T", "Error", 1, 1, 1, 1, false, "f", "B", {});
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  add_message(1, "T", "Error", "C", {});
  add_source_message(1, "T", "Error", "D", {}, 1, 1, 1, 1, false, "f");
  // A null token array is fine here because the token count is 0.
  c_add_message(1, "T", "Error", "E", nullptr, 0);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 3);
  ErrorQueue::enableMessages();
  add("F");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 4);
}

TEST_F(ErrorQueueTest, AddSourceMessageArgumentOrder) {
  // Unlike add_source_message, this one takes the position, the flag and the file name before the
  // text, and the tokens last.
  ErrorQueue::addSourceMessage(5, "SYNTAX", "Error", 1, 2, 3, 4, true, "f.mo", "bad %s", {"t"});
  EXPECT_EQ(ErrorQueue::getMessagesStr(),
            "{{\"[f.mo:1:2-3:4:readonly] Error: bad t\", \"SYNTAX\", \"Error\", \"5\"}}");
}

TEST_F(ErrorQueueTest, CAddMessageTokensInArrayOrder) {
  const char* toks[] = {"first", "second"};
  // The last argument is the number of tokens; the first array element fills the leftmost place.
  c_add_message(21, "SCRIPTING", "ERROR", "%s then %s", toks, 2);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "ERROR: first then second\n");
}

TEST_F(ErrorQueueTest, InitModuleClearsMessagesKeepsCheckpoints) {
  ErrorQueue::setCheckpoint();
  add("A");
  // Empties the queue but leaves the checkpoint at 0, which is why the roll-back below still
  // removes B.
  ErrorQueue::initModule();
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  add("B");
  ErrorQueue::rollBack();
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

}  // namespace

namespace {

// The full form of a message queued by ErrorQueueTest::add.
std::string fullOf(const std::string& text) {
  // Must use the same id, type and severity as ErrorQueueTest::add, because ErrorQueue::isQueued
  // looks for the complete rendered form.
  return ErrorMessage(1, "TRANSLATION", "Error", text, {}).getFullMessage();
}

}  // namespace

TEST_F(ErrorQueueTest, ReadsOfEarlierMessagesAreCheckedAgain) {
  // A reading notes which earlier messages a computation asked for and
  // whether its first message repeated the newest earlier one; the reads
  // hold again only where the queue gives the same answers.
  add("old");
  ErrorQueue::beginReads();
  EXPECT_TRUE(ErrorQueue::isQueued(fullOf("old")));
  add("old");  // repeats the newest earlier message: dropped
  add("mine");
  EXPECT_TRUE(ErrorQueue::isQueued(fullOf("mine")));  // its own: no read of the earlier ones
  ErrorQueue::QueueReads reads = ErrorQueue::endReads();
  EXPECT_FALSE(reads.spoiled);
  // Only "mine" was really queued during the reading; the dropped repeat of "old" is recorded as a
  // read, not as an added message.
  ASSERT_EQ(reads.added.size(), 1u);
  EXPECT_EQ(reads.added[0].text(), "mine");

  struct Case {
    const char* what;
    std::vector<std::string> queue;
    bool holds;
  } cases[] = {
      {"same queue", {"old"}, true},
      {"asked-for message further down", {"old", "x"}, false},  // "old" would not be dropped
      {"asked-for message gone", {"x"}, false},
      {"queue empty", {}, false},
  };
  for (const Case& c : cases) {
    ErrorQueue::clearMessages();
    for (const std::string& m : c.queue) add(m);
    EXPECT_EQ(ErrorQueue::readsHold(reads), c.holds) << c.what;
  }
}

TEST_F(ErrorQueueTest, ReadingSpoiledByTakingEarlierMessages) {
  add("A");
  ErrorQueue::setCheckpoint();  // 1
  add("B");
  ErrorQueue::beginReads();
  // The reading began at two messages and this goes back to one, so it can no longer tell what its
  // starting queue was.
  ErrorQueue::rollBack();  // takes B, queued before the reading began
  const ErrorQueue::QueueReads reads = ErrorQueue::endReads();
  EXPECT_TRUE(reads.spoiled);
  // A spoiled reading does not hold, whatever the queue contains.
  EXPECT_FALSE(ErrorQueue::readsHold(reads));
}

TEST_F(ErrorQueueTest, NestedReadingsNoteTheOuterReads) {
  // Checking an inner reading again is itself a read of the outer one.
  add("old");
  ErrorQueue::beginReads();
  EXPECT_TRUE(ErrorQueue::isQueued(fullOf("old")));
  const ErrorQueue::QueueReads inner = ErrorQueue::endReads();
  ErrorQueue::beginReads();
  // Asks about "old" again on behalf of the inner reading, and the outer one records that question
  // although it did not ask it directly.
  EXPECT_TRUE(ErrorQueue::readsHold(inner));
  const ErrorQueue::QueueReads outer = ErrorQueue::endReads();
  ErrorQueue::clearMessages();
  // With "old" gone, the answer the outer reading inherited is wrong, so it must not hold.
  EXPECT_FALSE(ErrorQueue::readsHold(outer));
}

TEST_F(ErrorQueueTest, NestedReadingsReadFromTheirOwnStart) {
  // The inner reading takes out a message of the outer one's own: only the
  // inner one is spoiled, and the outer one notes the drop of the repeat
  // queued afterwards against its earlier messages.
  add("A");
  ErrorQueue::beginReads();  // outer: A before it
  ErrorQueue::setCheckpoint();
  add("B");
  ErrorQueue::beginReads();  // inner: A and B before it
  EXPECT_TRUE(ErrorQueue::isQueued(fullOf("B")));
  // Goes back to one message. That is below the inner start of two, but not below the outer start
  // of one, where B was the outer reading's own message.
  ErrorQueue::rollBack();
  add("A");  // repeats the newest: dropped
  // The innermost reading ends first; the second call returns the outer one.
  const ErrorQueue::QueueReads inner = ErrorQueue::endReads();
  const ErrorQueue::QueueReads outer = ErrorQueue::endReads();
  EXPECT_TRUE(inner.spoiled);
  ASSERT_FALSE(outer.spoiled);
  // B was rolled back and the second A was dropped, so the outer reading added nothing. What
  // remains is the condition that A must be the newest earlier message.
  EXPECT_TRUE(outer.added.empty());

  struct Case {
    const char* what;
    std::vector<std::string> queue;
    bool holds;
  } cases[] = {
      {"same queue", {"A"}, true},
      {"B among the earlier messages", {"A", "B"}, false},
      {"A not the newest", {"X"}, false},
  };
  // Only the first queue has A on top; with B or X there, a new A would be queued instead of
  // dropped.
  for (const Case& c : cases) {
    ErrorQueue::clearMessages();
    for (const std::string& m : c.queue) add(m);
    EXPECT_EQ(ErrorQueue::readsHold(outer), c.holds) << c.what;
  }
}

TEST_F(ErrorQueueTest, InnerReadingSpoilsTheOuterOnes) {
  // What spoils a reading, done while a reading inside it is under way.
  struct Case {
    const char* what;
    void (*spoil)();
  } cases[] = {
      {"earlier messages taken out", [] { ErrorQueue::rollBack(); }},
      {"messages counted", [] { ErrorQueue::getNumMessages(); }},
      {"messages cleared", [] { ErrorQueue::clearMessages(); }},
  };
  for (const Case& c : cases) {
    ErrorQueue::resetState();
    add("A");
    ErrorQueue::setCheckpoint();
    add("B");
    ErrorQueue::beginReads();
    ErrorQueue::beginReads();
    ErrorQueue::beginReads();
    c.spoil();
    // Throws away the innermost of the three readings. The damage done inside it must still be
    // known to the two around it.
    ErrorQueue::discardReads();
    EXPECT_TRUE(ErrorQueue::endReads().spoiled) << c.what;
    // Queuing another message between the two ends does not make the outermost reading valid
    // again.
    add("C");
    EXPECT_TRUE(ErrorQueue::endReads().spoiled) << c.what;
  }
}

TEST_F(ErrorQueueTest, ArrivalsSinceAMark) {
  auto addId = [](long id, const std::string& text) { ErrorQueue::addMessage(id, "TRANSLATION", "Error", text, {}); };
  struct Case {
    const char* what;
    void (*before)();
    void (*after)();
    bool arrived;
  } cases[] = {
      {"queued since the mark", [] {}, [] { ErrorQueue::addMessage(26, "TRANSLATION", "Error", "c", {}); }, true},
      {"another id only", [] {}, [] { ErrorQueue::addMessage(5, "TRANSLATION", "Error", "c", {}); }, false},
      {"only before the mark", [] { ErrorQueue::addMessage(26, "TRANSLATION", "Error", "c", {}); }, [] {}, false},
      {"a repeat of the newest, dropped",
       [] { ErrorQueue::addMessage(26, "TRANSLATION", "Error", "c", {}); },
       [] { ErrorQueue::addMessage(26, "TRANSLATION", "Error", "c", {}); }, true},
      {"queued, then rolled back",
       [] { ErrorQueue::setCheckpoint(); },
       [] {
         ErrorQueue::addMessage(26, "TRANSLATION", "Error", "c", {});
         ErrorQueue::rollBack();
       },
       false},
  };
  for (const Case& c : cases) {
    ErrorQueue::resetState();
    addId(1, "A");
    c.before();
    // Taken after the preparation, so messages queued by it lie before the mark and do not count
    // by themselves.
    const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
    c.after();
    EXPECT_EQ(ErrorQueue::queuedSince(mark, 26), c.arrived) << c.what;
  }
  // The message a dropped repeat repeated is rolled back: nothing arrived.
  ErrorQueue::resetState();
  ErrorQueue::setCheckpoint();
  addId(26, "c");
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  addId(26, "c");
  // Goes back to 0 messages and removes the "c" from before the mark. The repeat alone would have
  // counted as an arrival, but it stood for a message that no longer exists.
  ErrorQueue::rollBack();
  EXPECT_FALSE(ErrorQueue::queuedSince(mark, 26));
}
