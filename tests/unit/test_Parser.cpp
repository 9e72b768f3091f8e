// The parse glue: module state and the parse-tree dumper.
#include "parser/Parser.hpp"
#include "parser/parse_tree_dumper.hpp"

#include <antlr/ASTFactory.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

// The tree is A with children B and C, where B has the child D. The expected text shows the
// format: a node with children opens a brace and closes it at its own depth, a leaf is a bare
// line, and each level of depth adds one "| " in front.
TEST(Parser, TreeDump) {
  Parser::resetState();
  antlr::ASTFactory f("MyAST", MyAST::factory);
  // The factory looks node types up in a table that this call sizes, so it has to come before the
  // first create and cover the type used below (109).
  f.setMaxNodeType(171);
  antlr::RefAST a = f.create(109, "A");
  antlr::RefAST b = f.create(109, "B");
  antlr::RefAST c = f.create(109, "C");
  antlr::RefAST d = f.create(109, "D");
  a->setFirstChild(b);
  b->setNextSibling(c);
  b->setFirstChild(d);
  std::ostringstream out;
  parse_tree_dumper(out).dump(a);
  EXPECT_EQ(out.str(), "+-A {\n| +-B {\n| | +-D\n| }\n| +-C\n}\n");

  // A null tree is valid input: it gives a marker instead of a crash, and without the line end
  // that follows a real node.
  std::ostringstream none;
  parse_tree_dumper(none).dump(antlr::RefAST());
  EXPECT_EQ(none.str(), "+-<NULL>");
}

// The current file name and the read-only flag belong to the module, not to an object, so they
// last from one test to the next within a process. Hence the reset before the defaults are
// checked.
TEST(Parser, ModuleState) {
  Parser::resetState();
  EXPECT_EQ(Parser::current_file_name(), "");
  EXPECT_FALSE(Parser::current_file_read_only());
  Parser::set_current_file_name("a.mo");
  Parser::set_current_file_read_only(true);
  EXPECT_EQ(Parser::current_file_name(), "a.mo");
  EXPECT_TRUE(Parser::current_file_read_only());
  Parser::resetState();
  EXPECT_EQ(Parser::current_file_name(), "");
}

}  // namespace

#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Runs the parse entry points on small files written for each test. The error queue, the parser
// state and the options are shared by the whole process, so each test starts by resetting all
// three.
class ParseEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorQueue::resetState();
    Parser::resetState();
    ZubOptions::resetState();
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the directory, so a file name used twice is overwritten.
    dir_ = ::testing::TempDir() + "zub_parser_" + std::to_string(::getpid()) + "/";
    ::mkdir(dir_.c_str(), 0700);
  }
  // Debug flags set by a test would otherwise stay on for later tests that do not use this
  // fixture.
  void TearDown() override { ZubOptions::resetState(); }

  std::string write(const std::string& name, const std::string& text) {
    std::string path = dir_ + name;
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before a parser opens the path.
    std::ofstream(path) << text;
    return path;
  }

  // Tells whether the call threw Failure. An exception of another type is not caught here and
  // makes the test itself fail, so a true result means the failure was the expected kind.
  static bool fails(const std::function<void()>& f) {
    try {
      f();
    } catch (const Failure&) {
      return true;
    }
    return false;
  }

  // Ends with a slash: file names are appended to it directly.
  std::string dir_;
};

TEST_F(ParseEntry, FileParsesIntoProgram) {
  std::string path = write("m.mo", "within P;\nmodel M\n  Real x;\nequation\n  x = 1;\nend M;\nmodel N end N;\n");
  Absyn::Program p = Parser::parseFile(path);
  ASSERT_EQ(p->classes.size(), 2u);
  EXPECT_EQ(p->classes[0]->name, "M");
  EXPECT_EQ(p->classes[0]->info.lineNumberStart, 2);
  EXPECT_EQ(p->classes[0]->info.lineNumberEnd, 6);
  EXPECT_EQ(p->classes[0]->info.columnNumberEnd, 6);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
  EXPECT_EQ(Parser::current_file_name(), "");
}

TEST_F(ParseEntry, UnopenableFiles) {
  // A directory stands in for a path that exists but cannot be read as a file; it must give the
  // same message as a missing one.
  for (const std::string& path : {dir_ + "missing.mo", dir_}) {
    EXPECT_TRUE(fails([&] { Parser::parseFile(path); })) << path;
    // Reading the messages also empties the queue. Without that, the comparisons for the second
    // path would still hold the message about the first.
    EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error opening file " + path + "\n");
    EXPECT_EQ(Parser::current_file_name(), "");
    EXPECT_TRUE(fails([&] { Parser::parseExpFile(path); })) << path;
    EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error opening file " + path + "\n");
  }
}

TEST_F(ParseEntry, FileErrorsAreQueued) {
  // The expected message leaves out "[" and the path, which are known only at run time. Columns
  // count from 1: in "model M end N;" the wrong name N is at column 13, and the end of "model M"
  // is at column 8, one past its seven characters.
  struct ErrCase {
    std::string text;
    std::string message;
  };
  const std::vector<ErrCase> cases = {
      {"model M end N;", ":1:13-1:13:writable] Error: Parse error: The identifier at start and end are different\n"},
      {"model M end M;\nend", ":2:1-2:1:writable] Error: Parse error: expecting EOF, found 'end'\n"},
      {"model M", ":1:8-1:8:writable] Error: Parse error: unexpected end of file\n"},
      {"model M Real x ! end M;", ":1:16-1:16:writable] Error: Syntax error near: \n"},
  };
  for (const ErrCase& c : cases) {
    std::string path = write("e.mo", c.text);
    EXPECT_TRUE(fails([&] { Parser::parseFile(path); })) << c.text;
    EXPECT_EQ(ErrorQueue::printMessagesStr(), "[" + path + c.message) << c.text;
    EXPECT_EQ(Parser::current_file_name(), "");
  }
}

// Recovered syntax errors are queued; the parse still succeeds.
TEST_F(ParseEntry, RecoveredErrorsNameTheFile) {
  std::string path = write("r.mo", "model M\n  Real ;\n  Real y;\nend M;\n");
  // The call returns normally although a message is queued, so a caller of parseFile that needs an
  // error-free parse must look at the queue as well. parseString turns the same kind of error into
  // its reply.
  Absyn::Program p = Parser::parseFile(path);
  EXPECT_EQ(p->classes.size(), 1u);
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "[" + path + ":2:8-2:8:writable] Error: expecting an identifier, found ';', parsing resumed at token ';'"
            " on line 2, column 8\n");
}

TEST_F(ParseEntry, WalkErrorsGoToStandardError) {
  std::string path = write("w.mo", "model M equation x; end M;");
  ::testing::internal::CaptureStderr();
  // The parser accepts "x;" as an equation and the walk over the tree rejects it. This failure
  // leaves the queue empty, so the reason is found on standard error alone.
  bool failed = fails([&] { Parser::parseFile(path); });
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(failed);
  // Compares the start of the text only; what follows the prefix is left open.
  EXPECT_EQ(err.rfind("1 Error walking AST while building KEL data: ", 0), 0u) << err;
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
  EXPECT_EQ(Parser::current_file_name(), "");
}

TEST_F(ParseEntry, FlatFilesByName) {
  std::string flat = write("f.mof", "class M Real a.b[2].c; end M;");
  Absyn::Program p = Parser::parseFile(flat);
  EXPECT_EQ(p->classes.size(), 1u);
  // Upper-case ".MOF" is a Modelica file, where a dotted component name is an error.
  std::string upper = write("f.MOF", "class M Real a.b[2].c; end M;");
  // Not wrapped in fails: the call has to return, with the complaint about the dotted name in the
  // queue.
  Parser::parseFile(upper);
  EXPECT_NE(ErrorQueue::printMessagesStr(), "");
}

TEST_F(ParseEntry, DebugFlags) {
  std::string path = write("d.mo", "model M end M;");
  // The flags stay on until the options are reset, so the second parse in this test runs under
  // them too.
  ZubOptions::parseArgs({"+d=parseonly,parsedebug,parsedump"});
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  Absyn::Program p = Parser::parseFile(path);
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  // With "parseonly" the tree is parsed and dumped but no classes are built from it: the program
  // comes back empty, with the top level as its "within".
  EXPECT_TRUE(p->classes.empty());
  EXPECT_TRUE(p->within_.is<Absyn::TOP>());
  // The whole of standard output is the dump. The "Build done" line of a full parse is absent
  // here.
  EXPECT_EQ(out, "+-STORED_DEFINITION {\n| +-CLASS_DEFINITION {\n| | +-model\n| | +-M\n| }\n}\n");
  EXPECT_EQ(err, "Starting parsing of file:" + path + "\nParsing of: [" + path +
                     "] complete. Starting to traverse ast.\n");
  EXPECT_EQ(Parser::current_file_name(), "");

  // "parseonly" still fails on a syntax error.
  std::string bad = write("b.mo", "model M end N;");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(fails([&] { Parser::parseFile(bad); }));
  ::testing::internal::GetCapturedStderr();
  EXPECT_NE(ErrorQueue::printMessagesStr(), "");
}

TEST_F(ParseEntry, ScriptFile) {
  std::string path = write("s.mos", "x := 1;\nf(x)\n");
  // Sets a name first to show that parseExpFile puts the previous one back, rather than clearing
  // it.
  Parser::set_current_file_name("outer.mo");
  Absyn::InteractiveStmts s = Parser::parseExpFile(path);
  EXPECT_EQ(s.statements.size(), 2u);
  // The last statement, "f(x)", has no semicolon; the line end after it does not count as one.
  EXPECT_FALSE(s.endsWithSemicolon);
  EXPECT_EQ(Parser::current_file_name(), "outer.mo");

  std::string bad = write("t.mos", "f(x) g(y)");
  EXPECT_TRUE(fails([&] { Parser::parseExpFile(bad); }));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "[" + bad + ":1:6-1:6:writable] Error: Parse error: expecting SEMICOLON, found 'g'\n");
}

TEST_F(ParseEntry, StringReplies) {
  auto [p, reply] = Parser::parseString("model M end M; model N end N;");
  EXPECT_EQ(reply, "Ok");
  EXPECT_EQ(p->classes.size(), 2u);

  struct ReplyCase {
    std::string text;
    std::string reply;
  };
  // A reply gives the line and column but no file, and these errors go into the reply alone: the
  // queue is still empty at the end.
  const std::vector<ReplyCase> cases = {
      {"model M end N;", "[1:13]: error: The identifier at start and end are different\n"},
      {"model M end M;\nend", "[2:1]: error: expecting EOF, found 'end'\n"},
      {"model M", "[1:8]: error: unexpected end of file\n"},
      {"model M ! end M;", "[1:9]: error: illegal token\n"},
  };
  for (const ReplyCase& c : cases) {
    auto [program, r] = Parser::parseString(c.text);
    EXPECT_EQ(r, c.reply) << c.text;
    EXPECT_TRUE(program.empty()) << c.text;
  }
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
}

TEST_F(ParseEntry, ExpStringReplies) {
  auto [s, reply] = Parser::parseExpString("x := 1; f(x)");
  EXPECT_EQ(reply, "Ok");
  EXPECT_EQ(s.statements.size(), 2u);
  EXPECT_FALSE(s.endsWithSemicolon);

  auto [s2, reply2] = Parser::parseExpString("x;");
  EXPECT_EQ(reply2, "Ok");
  // A closing semicolon sets the flag and does not add an empty second statement.
  EXPECT_EQ(s2.statements.size(), 1u);
  EXPECT_TRUE(s2.endsWithSemicolon);

  // Replies for interactive text carry "[-,-]" in place of a position. Empty text is an error, not
  // an empty list of statements.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "[-,-]: internal error: unexpected end of file\n"},
      {"a b", "[-,-]: internal error: expecting SEMICOLON, found 'b'\n"},
      {"x !", "[-,-]: internal error: unexpected char: '!'\n"},
  };
  for (const auto& [text, expected] : cases) {
    auto [stmts, r] = Parser::parseExpString(text);
    EXPECT_EQ(r, expected) << text;
    EXPECT_TRUE(stmts.statements.empty()) << text;
  }
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
}

// "x = 1;" is recovered in the parser: its message is queued.
// The statement that went through recovery leaves an item without a tree,
// which the walk rejects.
TEST_F(ParseEntry, EqualsInInteractiveStatement) {
  // One input reports through two channels: the recovered error is queued, and the failed walk
  // gives the reply. The queued position, column 6, is the ";" where parsing resumed, not the "="
  // at column 3.
  auto [s, reply] = Parser::parseExpString("x = 1;");
  EXPECT_TRUE(s.statements.empty());
  EXPECT_EQ(reply.rfind("[-,-]: internal error: ", 0), 0u) << reply;
  EXPECT_EQ(reply.back(), '\n');
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "[:1:6-1:6:writable] Error: Algorithms can not contain equations ('='), use assignments (':=') instead,"
            " parsing resumed at token ';' on line 1, column 6\n");
}

// A text parse names no file, whatever file was parsed before.
TEST_F(ParseEntry, StringsParseWithoutFileName) {
  Parser::set_current_file_name("script.mos");
  auto [p, reply] = Parser::parseString("model M Real ; end M;");
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "[:1:14-1:14:writable] Error: expecting an identifier, found ';', parsing resumed at token ';'"
            " on line 1, column 14\n");
  // The name is blank during the parse, hence the "[:" in the message, and is restored afterwards.
  EXPECT_EQ(Parser::current_file_name(), "script.mos");
}

// A syntax error the parser recovered from dropped part of the text: the reply
// is that error, as for one that stopped the parse, and no program comes back.
// The first error of the parse is the one answered, also when the queue
// dropped it as a repeat of its newest message.
TEST_F(ParseEntry, RecoveredSyntaxErrorIsTheReply) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"model M Real ; end M;",
       "[1:14]: error: expecting an identifier, found ';', parsing resumed at token ';' on line 1, column 14\n"},
      {"model M algorithm x = 1; end M;",
       "[1:24]: error: Algorithms can not contain equations ('='), use assignments (':=') instead, parsing "
       "resumed at token ';' on line 1, column 24\n"},
      {"model M\n Real ;\n Real x;\n Real ;\nend M;",
       "[2:7]: error: expecting an identifier, found ';', parsing resumed at token ';' on line 2, column 7\n"},
  };
  // The loop does not empty the queue between texts, so a reply must come from the current parse:
  // in the second round the first text must again answer [1:14], not an error of the text before
  // it.
  for (int round = 0; round < 2; ++round)
    for (const auto& [text, expected] : cases) {
      auto [program, reply] = Parser::parseString(text);
      EXPECT_EQ(reply, expected) << text;
      EXPECT_TRUE(program.empty()) << text;
    }
  // Errors of earlier parses must not stick: a correct text still gets "Ok" after all the rejected
  // ones.
  auto [ok, reply] = Parser::parseString("model M Real x; end M;");
  EXPECT_EQ(reply, "Ok");
}

}  // namespace

#include <filesystem>

namespace {

// Every Modelica file the project keeps (examples, fixtures) parses cleanly.
TEST_F(ParseEntry, ProjectModelicaFilesParse) {
  const char* root = std::getenv("ZUB_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "ZUB_SOURCE_DIR is not set";
  namespace fs = std::filesystem;
  int parsed = 0;
  for (const char* sub : {"examples", "tests"}) {
    fs::path dir = fs::path(root) / sub;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".mo") continue;
      // Fixtures named "*error*" (the file or a folder of it) exist to hold syntax errors;
      // the template cases and the template self-test's files hold Tarsk source and the
      // stale files a run replaces.
      const std::string rel = fs::relative(entry.path(), dir).string();
      // The path is relative to the folder being searched, so "error" matches in any folder or
      // file name below it, while the other two tests match only at its start.
      if (rel.find("error") != std::string::npos || rel.find("e2e/cases/tpl_") == 0 ||
          rel.find("fixtures/quillet/") == 0)
        continue;
      EXPECT_FALSE(fails([&] { Parser::parseFile(entry.path().string()); })) << entry.path();
      // parseFile can succeed after recovered errors, so the queue is checked too. Reading it also
      // keeps one file's messages from being counted against the next.
      EXPECT_EQ(ErrorQueue::printMessagesStr(), "") << entry.path();
      ++parsed;
    }
  }
  // Without this the test would pass when the root is wrong and no file is found.
  EXPECT_GT(parsed, 0);
}

}  // namespace

namespace {

// The components of the first class's first public part: name and number of
// array dimensions.
std::vector<std::pair<std::string, size_t>> components(const Absyn::Program& p) {
  std::vector<std::pair<std::string, size_t>> out;
  const auto& parts = p->classes.at(0)->body.as<Absyn::PARTS>();
  for (const Absyn::ElementItem& item : parts.classParts.at(0).as<Absyn::PUBLIC>().contents) {
    const auto& element = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
    // One element can declare several components, as in "Real x, y;", and each gets its own entry.
    for (const Absyn::ComponentItem& c : element.specification.as<Absyn::COMPONENTS>().components)
      out.emplace_back(c.component.name, c.component.arrayDim.size());
  }
  return out;
}

// A flat file keeps a dotted component name as one text, with the
// dimensions of its last part.
TEST_F(ParseEntry, FlatComponentNames) {
  std::string path = write("n.mof", "class M Real a.b[2].c; Real a.d[3]; Real x[2, 3] = 1; end M;");
  Absyn::Program p = Parser::parseFile(path);
  // In "a.b[2].c" the subscript is inside the name, so it stays in the text and the count is 0. In
  // "a.d[3]" it ends the name, so it is split off and counted as 1.
  EXPECT_EQ(components(p), (std::vector<std::pair<std::string, size_t>>{{"a.b[2].c", 0}, {"a.d", 1}, {"x", 2}}));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");

  std::string bad = write("r.mof", "class M\n  Real a.b 1;\n  Real c;\nend M;");
  p = Parser::parseFile(bad);
  // Recovery drops the whole faulty declaration of a.b and keeps the one after it. The message
  // spans from the unexpected "1" at column 12 to the ";" at column 13, where parsing resumes.
  EXPECT_EQ(components(p), (std::vector<std::pair<std::string, size_t>>{{"c", 0}}));
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "[" + bad + ":2:12-2:13:writable] Error: unexpected token: 1, parsing resumed at token ';' on line 2,"
            " column 13\n");
}

}  // namespace


namespace {

// Source records name the file being parsed; a text parse names none, even
// right after a script file was parsed.
TEST_F(ParseEntry, SourceRecordsNameTheFile) {
  std::string path = write("i.mo", "model M Real x; end M;");
  Absyn::Program p = Parser::parseFile(path);
  EXPECT_EQ(p->classes.at(0)->info.fileName, path);
  EXPECT_FALSE(p->classes.at(0)->info.isReadOnly);

  std::string script = write("i.mos", "x := 1;");
  // Parsed only for its effect on the module state: the script's name must not show up in the
  // records of the text parse that follows.
  Parser::parseExpFile(script);
  auto [q, reply] = Parser::parseString("model N end N;");
  ASSERT_EQ(reply, "Ok");
  EXPECT_EQ(q->classes.at(0)->info.fileName, "");
}

TEST_F(ParseEntry, ReadOnlyFiles) {
  // Root can write to a file whatever its mode, so mode 0444 would not make it read-only there.
  if (::geteuid() == 0) GTEST_SKIP() << "every file is writable for root";
  std::string path = write("ro.mo", "model M end M;");
  ::chmod(path.c_str(), 0444);
  Absyn::Program p = Parser::parseFile(path);
  EXPECT_TRUE(p->classes.at(0)->info.isReadOnly);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
}

}  // namespace

namespace {

TEST_F(ParseEntry, DebugAnnouncements) {
  ZubOptions::parseArgs({"+d=parsedebug"});
  std::string missing = dir_ + "none.mof";
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(fails([&] { Parser::parseFile(missing); }));
  // The announcements come before the attempt to open the file. A missing file is called flat from
  // its extension alone, and read-only although it does not exist.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Starting parsing of file:" + missing + "\nFile:" + missing + " is a flat Modelica file.\nFile:" + missing +
                " is read-only.\n");
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: Error opening file " + missing + "\n");

  std::string bad = write("x.mo", "model M end N;");
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(fails([&] { Parser::parseFile(bad); }));
  // A syntax error still lets the "complete" line out on standard error, so that line is no sign
  // of success. "Build done" on standard output is: it is missing here and present for the good
  // file below.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Starting parsing of file:" + bad + "\nParsing of: [" + bad +
                                                          "] complete. Starting to traverse ast.\n");

  std::string good = write("y.mo", "model M end M;");
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  Parser::parseFile(good);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Build done\n");
  ::testing::internal::GetCapturedStderr();
}

}  // namespace
