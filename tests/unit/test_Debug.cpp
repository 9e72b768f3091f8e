// Debug output: flag guards, the error buffer as the only target, and which
// guarded calls swallow failures.
#include "util/Debug.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

// Checks the Debug helpers by what they leave behind: text in the error buffer, read with err, or
// entries that small lambdas push into a calls list. Tests run a helper with its flag off, switch
// the flag on with flags, and run it again. Lambdas that call fail show, through succeeds, whether
// a helper lets a failure out. The fixture resets options and buffers around each test, so each
// starts with no leftover flags or text.
class DebugTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
  static void flags(const std::string& d) { ZubOptions::parseArgs({"+d=" + d}); }
  static std::string err() { return PrintBuffer::errorContents(); }
};

TEST_F(DebugTest, GuardedOutputNeedsItsFlag) {
  // Capturing starts before the first call, so the final check covers the whole test.
  testing::internal::CaptureStdout();
  Debug::fprint("failtrace", "a");
  Debug::fprintln("failtrace", "b");
  Debug::fprintl("failtrace", {"c", "d"});
  Debug::print("e");
  EXPECT_EQ(err(), "");
  flags("failtrace");
  Debug::fprint("failtrace", "a");
  // An empty string still ends the line, which puts the break between a and b in the expected
  // text.
  Debug::fprintln("failtrace", "");
  Debug::fprintln("failtrace", "b");
  Debug::fprintl("failtrace", {"c", "d"});
  Debug::print("e");  // needs "olddebug"
  // Flag names are case-sensitive: this prints nothing although failtrace is on.
  Debug::fprint("Failtrace", "x");
  EXPECT_EQ(err(), "a\nb\ncd");
  flags("olddebug");
  Debug::print("e");
  Debug::trace("t");
  Debug::traceln("u");
  EXPECT_EQ(err(), "a\nb\ncdet" "u\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DebugTest, PrintListSeparatesAndRetriesTheLast) {
  // Debug::trace writes without a flag, so the printer works in the default state.
  auto printer = [](const std::string& s) { Debug::trace(s); };
  Debug::printList(std::vector<std::string>{"a", "b", "c"}, printer, ", ");
  EXPECT_EQ(err(), "a, b, c");
  PrintBuffer::clearError();
  Debug::printList(std::vector<std::string>{}, printer, ", ");
  EXPECT_EQ(err(), "");
  std::vector<long> calls;
  // Each call is recorded before it can fail, so failed attempts show up in the list too.
  auto failsOnTwo = [&](long e) {
    calls.push_back(e);
    Debug::trace(std::to_string(e));
    if (e == 2) fail();
  };
  EXPECT_FALSE(succeeds([&] { Debug::printList(std::vector<long>{1, 2}, failsOnTwo, ";"); }));
  // The last element is tried a second time after failing, and the second failure escapes. The
  // separator is not repeated, giving "1;" and then "22".
  EXPECT_EQ(calls, (std::vector<long>{1, 2, 2}));
  EXPECT_EQ(err(), "1;22");
  // The flag-guarded form swallows the failure.
  calls.clear();
  flags("dump");
  EXPECT_TRUE(succeeds([&] { Debug::fprintList("dump", std::vector<long>{2}, failsOnTwo, ";"); }));
  EXPECT_EQ(calls, (std::vector<long>{2, 2}));
}

TEST_F(DebugTest, GuardedCalls) {
  std::vector<std::string> calls;
  auto note = [&](const std::string& s) { calls.push_back(s); };
  auto failing = [&](const std::string& s) {
    calls.push_back(s);
    fail();
  };
  Debug::fcall("dump", note, std::string("off"));
  Debug::fcall0("dump", [&] { calls.push_back("off0"); });
  Debug::notfcall("dump", note, std::string("not"));
  // With the flag off the function is not run and the last argument, 7, comes back.
  EXPECT_EQ(Debug::fcallret("dump", [&](long x) { calls.push_back("ret"); return x; }, 1L, 7L), 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"not"}));
  flags("dump");
  calls.clear();
  // The failure is swallowed, yet "on" in the list proves the function ran.
  EXPECT_TRUE(succeeds([&] { Debug::fcall("dump", failing, std::string("on")); }));
  Debug::fcall0("dump", [&] { calls.push_back("on0"); });
  Debug::fcall2("dump", [&](const std::string& a, long b) { calls.push_back(a + std::to_string(b)); },
                std::string("x"), 2L);
  Debug::notfcall("dump", note, std::string("not"));
  EXPECT_EQ(Debug::fcallret("dump", [](long x) { return x * 2; }, 4L, 7L), 8);
  // A failing function also yields the default: 7 here, against 4 * 2 = 8 above.
  EXPECT_EQ(Debug::fcallret("dump", [](long) -> long { fail(); }, 4L, 7L), 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"on", "on0", "x2"}));
}

TEST_F(DebugTest, BcallDoesNotCatch) {
  std::vector<long> calls;
  auto failing = [&](long x) {
    calls.push_back(x);
    fail();
  };
  // The condition is a plain bool, not a flag name, and a failure reaches the caller.
  EXPECT_FALSE(succeeds([&] { Debug::bcall(true, failing, 1L); }));
  EXPECT_TRUE(succeeds([&] { Debug::bcall(false, failing, 2L); }));
  EXPECT_FALSE(succeeds([&] { Debug::bcall2(true, [](long, long) { fail(); }, 1L, 2L); }));
  Debug::bcall2(true, [&](long a, long b) { calls.push_back(a + b); }, 3L, 4L);
  // The 1 was recorded before its failure, 2 is absent because its condition was false, and 7 is 3
  // + 4.
  EXPECT_EQ(calls, (std::vector<long>{1, 7}));
}

}  // namespace
