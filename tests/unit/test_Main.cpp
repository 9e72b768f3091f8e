/*
 * Exercises the command front end: file kind checks, reply formatting, library loading, settings
 * and the handling of whole commands. Options and print buffers are process-wide state, so the
 * fixture resets them before each test, and tests that switch options midway reset them again. A
 * handled command yields a keep-going flag, a reply and the next symbol table, which the tests
 * feed into later commands. The closing tests run the same kind of commands through the copying
 * and the owning handler and compare replies, printed text and programs.
 */
#include "interactive/Main.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace {

class MainTest : public ::testing::Test {
 protected:
  // Options set by one test, such as `+d=dump`, and text left in the buffers would otherwise reach
  // the next test in the same process.
  void SetUp() override {
    ZubOptions::resetState();
    ZubOptions::initModule();
    PrintBuffer::resetState();
  }
};

TEST_F(MainTest, FileKinds) {
  // What counts is the text after the last dot, compared with case. A name without a dot counts as
  // a whole, which is why plain "mo" passes and "Model" does not.
  for (const char* ok : {"Model.mo", "Model.mof", "a.b.mo", ".mo", "mo", "mof", "dir.x/m.mo"})
    EXPECT_NO_THROW(Main::isModelicaFile(ok)) << ok;
  for (const char* bad : {"Model.MO", "Model.mos", "Model.mo.bak", "Model", "..", ""})
    EXPECT_THROW(Main::isModelicaFile(bad), Failure) << bad;
  EXPECT_NO_THROW(Main::isModelicaScriptFile("s.mos"));
  EXPECT_THROW(Main::isModelicaScriptFile("Script.MOS"), Failure);
  EXPECT_NO_THROW(Main::isCodegenTemplateFile("t.tpl"));
  EXPECT_THROW(Main::isCodegenTemplateFile("t.TPL"), Failure);
  EXPECT_NO_THROW(Main::isFlatModelicaFile("m.mof"));
  // The flat check is narrower than `isModelicaFile`, which takes both "mo" and "mof".
  EXPECT_THROW(Main::isFlatModelicaFile("m.mo"), Failure);
}

TEST_F(MainTest, ShowErrors) {
  struct Case {
    std::string errors, messages, printed;
  };
  // Each non-empty text is printed with a newline of its own, errors before messages, and an empty
  // one prints nothing, not even the newline. A single blank counts as non-empty.
  const Case cases[] = {{"", "", ""}, {"E", "", "E\n"}, {"", "M", "M\n"}, {"E", "M", "E\nM\n"}, {" ", "", " \n"}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    Main::showErrors(c.errors, c.messages);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed);
  }
}

TEST_F(MainTest, PathsFromNames) {
  using namespace Absyn;
  EXPECT_EQ(Main::createPathFromStringList({"A"}), Path(IDENT{"A"}));
  // The path nests to the right: each name but the last becomes a QUALIFIED around the rest, and
  // the last is the IDENT. An empty list has no last name and so fails.
  EXPECT_EQ(Main::createPathFromStringList({"A", "B", "C"}), Path(QUALIFIED{"A", QUALIFIED{"B", IDENT{"C"}}}));
  EXPECT_THROW(Main::createPathFromStringList({}), Failure);
}

TEST_F(MainTest, ClassDefResultAndDebugBlocks) {
  using namespace Absyn;
  // Builds an empty model in which only the name varies, since the reply is made of names.
  auto cls = [](const std::string& n) {
    return Class(CLASS{n, false, false, false, R_MODEL{}, PARTS{{}, std::nullopt}, dummyInfo});
  };
  EXPECT_EQ(Main::makeClassDefResult(PROGRAM{{cls("A"), cls("B")}, TOP{}, dummyTimeStamp}), "{A,B}");
  // The within path is put before the class name, so A within P.Q is reported as P.Q.A.
  EXPECT_EQ(Main::makeClassDefResult(PROGRAM{{cls("A")}, WITHIN{QUALIFIED{"P", IDENT{"Q"}}}, dummyTimeStamp}),
            "{P.Q.A}");
  EXPECT_EQ(Main::makeClassDefResult(PROGRAM{{}, TOP{}, dummyTimeStamp}), "{}");

  EXPECT_EQ(Main::makeDebugResult("dump", "reply"), "reply");
  // The flag stays set from here on, so the unchanged reply had to be checked first. Once it is
  // set, the print buffer's text is appended between the marker lines.
  ZubOptions::parseArgs({"+d=dump"});
  PrintBuffer::append("dumped");
  EXPECT_EQ(Main::makeDebugResult("dump", "reply"), "reply\n---DEBUG(dump)---\ndumped\n---/DEBUG(dump)---\n");
  EXPECT_EQ(PrintBuffer::contents(), "dumped");  // read, not cleared
}

TEST_F(MainTest, QuitCommand) {
  auto st = Interactive::emptySymboltable();
  // The command is matched by its beginning: whatever follows "quit()" is ignored, but "quit("
  // lacks the closing parenthesis and does not end the session.
  for (const char* quit : {"quit()", "quit();", "quit() and more"}) {
    auto [keep, reply, next] = Main::handleCommand(quit, st);
    EXPECT_FALSE(keep) << quit;
    EXPECT_EQ(reply, "Ok\n");
  }
  auto [keep, reply, next] = Main::handleCommand("quit(", st);
  EXPECT_TRUE(keep);
}

TEST_F(MainTest, LoadLibsSkipsWhatCannotBeLoaded) {
  const char* saved = std::getenv("KESTOVALIBRARY");
  // The value is copied into a string because the pointer from `getenv` may no longer be valid
  // once the environment is changed.
  std::string savedValue = saved ? saved : "";
  unsetenv("KESTOVALIBRARY");
  auto st = Interactive::emptySymboltable();
  EXPECT_EQ(Main::loadLibs({}, st), st);
  // With the variable unset no library can be found; that leaves the table as it was and puts a
  // message in the error buffer instead of throwing.
  EXPECT_EQ(Main::loadLibs({"Lib"}, st), st);
  EXPECT_EQ(PrintBuffer::errorContents(), "Failed to load library: Lib ... ignoring!\n");
  // Emptied so that the next comparison sees just the messages of the second round.
  PrintBuffer::clearError();
  setenv("KESTOVALIBRARY", "/nonexistent-zub-lib", 1);
  // One failure does not stop the rest: each of the three names gets its own message, in the order
  // given.
  EXPECT_EQ(Main::loadLibs({"A..B", "a/b", "Missing"}, st), st);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "Failed to load library: A..B ... ignoring!\n"
            "Failed to load library: a/b ... ignoring!\n"
            "Failed to load library: Missing ... ignoring!\n");
  // A failed EXPECT does not leave the test, so the environment is still put back for the tests
  // that follow.
  if (saved) setenv("KESTOVALIBRARY", savedValue.c_str(), 1);
  else unsetenv("KESTOVALIBRARY");
}

TEST_F(MainTest, BackendRequest) {
  EXPECT_FALSE(Main::runBackendQ());
  ZubOptions::parseArgs({"+n=-1"});
  EXPECT_FALSE(Main::runBackendQ());
  // A later `+n` replaces the earlier one: -1 asks for no backend, 2 does.
  ZubOptions::parseArgs({"+n=2"});
  EXPECT_TRUE(Main::runBackendQ());
  // Resetting between the requests shows that `+d=blt` and `+s` each suffice alone, without the
  // `+n=2` set before.
  ZubOptions::resetState();
  ZubOptions::parseArgs({"+d=blt"});
  EXPECT_TRUE(Main::runBackendQ());
  ZubOptions::resetState();
  ZubOptions::parseArgs({"+s"});
  EXPECT_TRUE(Main::runBackendQ());
}

TEST_F(MainTest, ReadSettingsWithoutAScript) {
  auto empty = Interactive::emptySymboltable();
  EXPECT_EQ(Main::readSettings({"model.mo"}), empty);
  // A trailing `-s` with no file name after it is treated as no script at all.
  EXPECT_EQ(Main::readSettings({"model.mo", "-s"}), empty);
  testing::internal::CaptureStdout();
  // The script name arrives quoted and with a leading blank, and the file does not exist; the
  // result is still the empty table, with nothing on standard output.
  EXPECT_EQ(Main::readSettings({"-s", "\" /nonexistent/settings.mos\""}), empty);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace

namespace {

TEST_F(MainTest, HandleCommandClassDefinitions) {
  auto st = Interactive::emptySymboltable();
  auto [keep, reply, next] = Main::handleCommand("model A end A; model B end B;", st);
  EXPECT_TRUE(keep);
  EXPECT_EQ(reply, "{A,B}");
  // ASSERT rather than EXPECT, because the next line indexes the class list.
  ASSERT_EQ(next.program.as<Absyn::PROGRAM>().classes.size(), 2u);
  EXPECT_EQ(next.program.as<Absyn::PROGRAM>().classes[0]->name, "B");  // new classes go in front
  // The reply lists just the classes of this command, under its within path, although the table
  // already holds a top-level A and no P was defined.
  auto [keep2, reply2, next2] = Main::handleCommand("within P; model A end A;", next);
  EXPECT_EQ(reply2, "{P.A}");
}

TEST_F(MainTest, HandleCommandThatNoParserAccepts) {
  auto st = Interactive::emptySymboltable();
  auto [keep, reply, next] = Main::handleCommand("model ) (", st);
  EXPECT_TRUE(keep);
  EXPECT_NE(reply, "Ok");
  EXPECT_FALSE(reply.empty());
  // A command that cannot be parsed hands back an equal table, and its reply carries the error
  // text.
  EXPECT_EQ(next, st);
  ZubOptions::parseArgs({"+d=failtrace"});
  auto [keep2, reply2, next2] = Main::handleCommand("model ) (", st);
  // The trace is added behind the ordinary reply, which therefore stays a prefix of the longer
  // one.
  EXPECT_EQ(reply2.substr(0, reply.size()), reply);
  EXPECT_NE(reply2.find("\n---DEBUG(failtrace)---\n"), std::string::npos);
  EXPECT_NE(PrintBuffer::errorContents().find("\nBoth parser and expression parser failed: \nparser: \n"),
            std::string::npos);
}

}  // namespace

namespace {

// The server loops' road: the table gives way to the one returned, so edits
// change the program in place; replies and tables are those of the copying
// road, and a command that fails after an edit leaves the table as it was.
TEST_F(MainTest, OwnedCommandsAnswerAsCopiedOnes) {
  OptionsMap::initModule();
  const std::vector<std::string> commands = {
      "package P model A Real x; end A; model B end B; end P;",
      "createModel(P.C)",
      "addComponent(y, Real, P.A)",
      "within P; model D end D;",
      "within P; model B Real b; end B;",
      "createModel(P.E); if 1 then end if;",  // edits, then fails
      "deleteComponent(x, P.A)",
      "addComponent(z, Real, P.Q)",  // no such class
      "getClassNames(P)",
      "model T Real t; end T;",
      "createModel(U)",
      "addComponent(w, Real, T)",
      "model U Real u; end U;",
      "createModel(V); if 1 then end if;",
      "addComponent(v, Real, U); if 1 then end if;",
      "deleteComponent(t, T)",
      "getClassNames()",
      "getComponentCount(U)",
  };
  auto copied = Interactive::emptySymboltable();
  auto owned = Interactive::emptySymboltable();
  for (const std::string& c : commands) {
    // Both handlers write to the same buffer, so it is emptied before each run; otherwise the
    // second text would contain the first.
    PrintBuffer::clear();
    auto [k1, r1, n1] = Main::handleCommand(c, copied);
    const std::string p1 = PrintBuffer::contents();
    PrintBuffer::clear();
    auto [k2, r2, n2] = Main::handleOwnedCommand(c, owned);
    EXPECT_EQ(r2, r1) << c;
    EXPECT_EQ(PrintBuffer::contents(), p1) << c;
    EXPECT_EQ(n2.program, n1.program) << c;
    // The two tables advance separately, so a difference caused by one command would also show in
    // later ones.
    copied = std::move(n1);
    owned = std::move(n2);
  }
  // P.E went with the command that failed.
  EXPECT_EQ(std::get<1>(Main::handleCommand("getClassNames(P)", owned)), "{A,B,C,D}\n");
  // New top-level classes go in front: P, then T, then U. Redefining U keeps its place, and V is
  // missing because its command failed after creating it.
  EXPECT_EQ(std::get<1>(Main::handleCommand("getClassNames()", owned)), "{U,T,P}\n");
  // The one component is u from the redefinition; v was added by a command that then failed.
  EXPECT_EQ(std::get<1>(Main::handleCommand("getComponentCount(U)", owned)), "1\n");
}

TEST_F(MainTest, OwnedEditsChangeTheProgramInPlace) {
  OptionsMap::initModule();
  auto st = Interactive::emptySymboltable();
  st = std::get<2>(Main::handleOwnedCommand("package P model A end A; end P;", st));
  // Remembers which program object the table holds, purely to compare addresses after each edit.
  const void* node = st.program.identity();
  for (const char* c : {"createModel(P.B)", "addComponent(y, Real, P.B)", "within P; model C end C;",
                        "createModel(T)", "addComponent(y, Real, T)", "model T Real z; end T;"}) {
    auto [keep, reply, next] = Main::handleOwnedCommand(c, st);
    // The returned table takes over before the next command, so `st` is again the one that is
    // handed in.
    st = std::move(next);
    EXPECT_EQ(st.program.identity(), node) << c;
  }
  // A program that the caller holds elsewhere as well is copied, never
  // changed.
  const Interactive::Symboltable before = st;
  // Taken before the edit, so that the copy held in `before` can be compared with it afterwards.
  const std::string listed = std::get<1>(Main::handleCommand("getClassNames(P)", st));
  auto [keep, reply, next] = Main::handleOwnedCommand("createModel(P.D)", st);
  EXPECT_EQ(reply, "true\n");
  // `before` still holds the program, so the edit had to go into a new one; the old listing,
  // without D, is unchanged.
  EXPECT_NE(next.program.identity(), node);
  EXPECT_EQ(std::get<1>(Main::handleCommand("getClassNames(P)", before)), listed);
  EXPECT_EQ(listed, "{A,B,C}\n");
}

}  // namespace
