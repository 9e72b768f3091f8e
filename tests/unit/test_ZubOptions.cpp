/*
 * Drives the command-line option parser through its static interface and compares both the values
 * its getters report and the exact text it writes on stderr. The options live in static state, so
 * the fixture resets and initializes them before each test, while successive parses inside one
 * test build on what earlier ones left. The parse helper turns a Failure into false and pairs it
 * with the captured stderr text. A separate test at the end checks that the socket server refuses
 * its serving calls with Failure.
 */
#include "base/ZubOptions.hpp"

#include <gtest/gtest.h>

#include "platform/ServerSocket.hpp"
#include "base/Union.hpp"

using Args = std::vector<std::string>;

namespace {

class ZubOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    ZubOptions::initModule();
  }
  // Runs parseArgs, returning whether it succeeded and what it wrote on stderr.
  static std::pair<bool, std::string> parse(const Args& args, Args* rest = nullptr) {
    // GoogleTest allows one stderr capturer at a time, so the capture started here has to end
    // before parse returns. Catching Failure is what lets a refused argument reach the line that
    // ends it.
    testing::internal::CaptureStderr();
    bool ok = true;
    try {
      Args r = ZubOptions::parseArgs(args);
      // On a Failure this assignment is skipped and the caller's vector keeps its former content.
      if (rest) *rest = r;
    } catch (const Failure&) {
      ok = false;
    }
    return {ok, testing::internal::GetCapturedStderr()};
  }
};

TEST_F(ZubOptionsTest, ReturnsOtherArgumentsReversedAndSetsFlags) {
  Args rest;
  auto [ok, err] = parse({"+s", "model.mo", "+d=failtrace,dump", "lib.mo"}, &rest);
  EXPECT_TRUE(ok);
  EXPECT_EQ(err, "");
  EXPECT_EQ(rest, (Args{"lib.mo", "model.mo"}));
  EXPECT_TRUE(ZubOptions::generateSimulationCode());
  EXPECT_TRUE(ZubOptions::debugFlag("failtrace"));
  EXPECT_TRUE(ZubOptions::debugFlag("dump"));
  EXPECT_FALSE(ZubOptions::debugFlag("dumpgraphviz"));
  EXPECT_EQ(ZubOptions::parseArgs({}), Args{});
}

// The messages are compared character by character, including those that end without a newline.
// Values are case-sensitive: Tarsk is accepted elsewhere, tarsk is refused. For +b, zero gets the
// same message as text that is no number. A comma that ends the +d list is an error, while one
// that starts it is accepted in DebugFlagTest.
TEST_F(ZubOptionsTest, RefusedFlagsPrintTheirMessageAndFail) {
  struct Case {
    std::string arg, message;
  };
  const std::vector<Case> cases = {
      {"+target=clang", "# Wrong option: usage: zub [+target=gcc|msvc], default to 'gcc'.\n"},
      {"+g=tarsk", "# Wrong option: usage: zub [+g=Modelica|Tarsk], default to 'Modelica'.\n"},
      {"+gx", "# Wrong option: usage: zub [+g=Modelica|Tarsk], default to 'Modelica'.\n"},
      {"+annotationVersion=4.x", "# Wrong option: usage: zub [+annotationVersion=1.x|2.x|3.x], default to '2.x'.\n"},
      {"+showErrorMessagesX", "# Wrong option: usage: zub [+showErrorMessages], default to not show them.\n"},
      {"+noSimplify=1", "# Wrong option: usage: zub [+noSimplify], by default is to simplify.\n"},
      {"+", "# Unknown option: + \n"},
      {"+x", "# Unknown option: +x\n"},
      {"+b=0", "Error, integer expected for bandwidth.\n"},
      {"+b=abc", "Error, integer expected for bandwidth.\n"},
      {"+b", "# Flag Usage:  +b=<bandwidth value>"},
      {"+l=0", "Error, integer expected for latency.\n"},
      {"+lx", "# Flag Usage:  +l=<latency value>"},
      {"+c=", "# Flag Usage:  +c=corbaSessionName\n"},
      {"+c", "# Flag Usage:  +c=corbaSessionName\n"},
      {"+d", "# Flag Usage:  +d=flg1,flg2,...\n#              +dd for debug flag info\n"},
      {"+d=a,", "Error in setting flags.\n# Flag Usage:  +d=flg1,flg2,...\n#              +dd for debug flag info\n"},
      {"+e", "# Flag Usage:  +e=<algebraic_elimination_level 0, 1, 2(default) or 3>"},
      {"+n=0", "Error, integer value expected for number of processors.\n"},
      {"+n", "# Flag Usage:  +n=<no. of proc>"},
      {"+sfoo", "# Flag Usage:  +s or +showErrorMessages\n"},
  };
  for (const auto& c : cases) {
    auto [ok, err] = parse({c.arg});
    EXPECT_FALSE(ok) << c.arg;
    EXPECT_EQ(err, c.message) << c.arg;
  }
}

// Arguments take effect from left to right without rollback: +q stays set, and +m behind the
// refused +x is not reached.
TEST_F(ZubOptionsTest, FlagsBeforeARefusedOneKeepTheirValues) {
  auto [ok, err] = parse({"+q", "+x", "+m"});
  EXPECT_FALSE(ok);
  EXPECT_TRUE(ZubOptions::quiet());
  EXPECT_FALSE(ZubOptions::modelicaOutput());
}

TEST_F(ZubOptionsTest, ValuesOfOneLetterFlags) {
  // Numbers are read as leading integers: 2.5 gives 2, and the space before 7 is skipped. +mx
  // shows that text after the m is tolerated.
  EXPECT_TRUE(parse({"+b=2.5", "+l= 7", "+n=4", "+c=session", "+quiet", "+typeinfo", "+mx"}).first);
  EXPECT_EQ(ZubOptions::bandwidth(), 2.0);
  EXPECT_EQ(ZubOptions::latency(), 7.0);
  EXPECT_EQ(ZubOptions::noProc(), 4);
  EXPECT_EQ(ZubOptions::corbaSessionName(), std::optional<std::string>("session"));
  EXPECT_TRUE(ZubOptions::quiet());
  EXPECT_TRUE(ZubOptions::typeInfo());
  EXPECT_TRUE(ZubOptions::modelicaOutput());
  EXPECT_TRUE(parse({"+a", "+p=whatever", "+target=msvc", "+g=Tarsk", "+annotationVersion=3.x"}).first);
  // The first parse set this to true, so false here proves that the second parse cleared it.
  EXPECT_FALSE(ZubOptions::typeInfo());
  EXPECT_EQ(ZubOptions::codeTarget(), "msvc");
  EXPECT_TRUE(ZubOptions::acceptTarskGrammar());
  EXPECT_EQ(ZubOptions::getAnnotationVersion(), "3.x");
  EXPECT_TRUE(parse({"++v", "+g=Modelica", "+noSimplify", "+showErrorMessages"}).first);
  EXPECT_TRUE(ZubOptions::versionRequest());
  EXPECT_FALSE(ZubOptions::acceptTarskGrammar());
  EXPECT_TRUE(ZubOptions::getNoSimplify());
  EXPECT_TRUE(ZubOptions::showErrorMessages());
}

TEST_F(ZubOptionsTest, EliminationLevelWarnsOnWrongValues) {
  const char* warning = "Warning, wrong value of elimination level, will use default = 2\n";
  struct Case {
    std::string arg;
    long level;
    std::string err;
  };
  for (const Case& c : std::vector<Case>{{"+e=7", 2, warning}, {"+e=-1", 2, warning}, {"+e=3", 3, ""}, {"+e=0", 0, ""}}) {
    // Presetting 1 tells the outcomes apart: 7 and -1 must overwrite it with the default 2 instead
    // of leaving it, and still count as success.
    ZubOptions::setEliminationLevel(1);
    auto [ok, err] = parse({c.arg});
    EXPECT_TRUE(ok) << c.arg;
    EXPECT_EQ(err, c.err) << c.arg;
    EXPECT_EQ(ZubOptions::eliminationLevel(), c.level) << c.arg;
  }
}

TEST_F(ZubOptionsTest, DebugFlagTest) {
  // No "+d=" at all: "none" holds, failtrace does not.
  EXPECT_TRUE(parse({"a.mo"}).first);
  EXPECT_TRUE(ZubOptions::debugFlag("none"));
  EXPECT_FALSE(ZubOptions::debugFlag("failtrace"));

  EXPECT_TRUE(parse({"+d=failtrace"}).first);
  EXPECT_FALSE(ZubOptions::debugFlag("none"));
  EXPECT_TRUE(ZubOptions::debugFlag("failtrace"));
  // A later parse without "+d=" keeps the list but marks "no debug flags".
  EXPECT_TRUE(parse({"x"}).first);
  EXPECT_TRUE(ZubOptions::debugFlag("failtrace"));
  EXPECT_TRUE(ZubOptions::debugFlag("none"));

  EXPECT_TRUE(parse({"+d=all,-dump"}).first);
  EXPECT_FALSE(ZubOptions::debugFlag("dump"));
  EXPECT_TRUE(ZubOptions::debugFlag("anything"));
  EXPECT_TRUE(parse({"+d=dump"}).first);  // "all" stays until an empty "+d="
  EXPECT_TRUE(ZubOptions::debugFlag("anything"));
  EXPECT_TRUE(parse({"+d="}).first);
  EXPECT_FALSE(ZubOptions::debugFlag("anything"));
  EXPECT_FALSE(ZubOptions::debugFlag("dump"));

  // A minus entry wins whatever its place: dump after -dump does not switch it on again.
  EXPECT_TRUE(parse({"+d=-dump,dump"}).first);
  EXPECT_FALSE(ZubOptions::debugFlag("dump"));
  EXPECT_TRUE(parse({"+d=,a"}).first);
  EXPECT_TRUE(ZubOptions::debugFlag(""));
  EXPECT_TRUE(ZubOptions::debugFlag("a"));
  EXPECT_EQ(is_debug_flag_set("a"), 1);
  EXPECT_EQ(is_debug_flag_set("b"), 0);
  EXPECT_EQ(is_debug_flag_set(nullptr), 0);
}

TEST_F(ZubOptionsTest, DebugFlagReportPrintsEachTest) {
  EXPECT_TRUE(parse({"+dd", "+d=dump"}).first);
  // Capture starts after the parse, so it holds just the lines printed by the two queries, whose
  // return values do not matter here.
  testing::internal::CaptureStdout();
  ZubOptions::debugFlag("dump");
  ZubOptions::debugFlag("other");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "--------- dump = 1 ---------\n--------- other = 0 ---------\n");
}

TEST_F(ZubOptionsTest, Setters) {
  EXPECT_THROW(ZubOptions::setAnnotationVersion("4.x"), Failure);
  EXPECT_EQ(ZubOptions::getAnnotationVersion(), "2.x");
  ZubOptions::setAnnotationVersion("1.x");
  EXPECT_EQ(ZubOptions::getAnnotationVersion(), "1.x");
  ZubOptions::setNoSimplify(true);
  EXPECT_TRUE(ZubOptions::getNoSimplify());
  // The setter stores 42 unchanged; the fallback to 2 belongs to the parsing of +e.
  ZubOptions::setEliminationLevel(42);
  EXPECT_EQ(ZubOptions::eliminationLevel(), 42);
}

TEST(ServerSocket, ServesNothing) {
  ServerSocket::initModule();
  EXPECT_THROW(ServerSocket::waitForConnection(29500), Failure);
  EXPECT_THROW(ServerSocket::handleRequest(0), Failure);
  EXPECT_THROW(ServerSocket::sendReply(0, "x"), Failure);
  EXPECT_THROW(ServerSocket::close(0), Failure);
  ServerSocket::cleanup();
}

}  // namespace
