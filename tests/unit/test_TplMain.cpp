// The template driver: output names, the written file, the failure road and
// the error buffer shown after a translation.
#include "template/TplMain.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace fs = std::filesystem;

namespace {

// Only a final ".tpl" in lower case is exchanged for ".mo", and only once: a.tpl.tpl becomes
// a.tpl.mo. A name without that ending gets a "*" appended, so in both cases the output name
// differs from the input name.
TEST(TplMain, OutputNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a.tpl", "a.mo"},   {"dir/b.tpl", "dir/b.mo"}, {"a.tpl.tpl", "a.tpl.mo"},
               {"tpl", "tpl*"},     {"a.tpl.", "a.tpl.*"},     {"t.TPL", "t.TPL*"}};
  for (const Case& c : cases) EXPECT_EQ(TplMain::outputFileName(c.in), c.out) << c.in;
}

// Reads in binary mode so that line ends are compared as written. A file that cannot be opened
// gives an empty string, which then shows up as a failed comparison.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test an empty error buffer and a scratch folder named after the process, so runs side
// by side do not meet. The buffer is shared by the whole process, which is why it is cleared
// before a test and again after it.
class TplMainFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tplmain-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    PrintBuffer::clearError();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    PrintBuffer::clearError();
  }
  // The unnamed stream is closed at the end of its statement, so the file is complete when the
  // path is returned. An existing file of that name is replaced, which the loops below rely on to
  // start again with "kept".
  std::string write(const char* name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(TplMainFiles, WritesAndReplaces) {
  const std::string tpl = write("w.tpl", "spackage W\nt() ::= 'x'\nend W;\n");
  // A long old output of one telling character: if the new text were written over it without
  // cutting the file, a "#" would remain and the last check would find it.
  write("w.mo", std::string(5000, '#'));
  testing::internal::CaptureStdout();
  TplMain::main(tpl);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nProcessing file '" + tpl + "'\n\nQuillet parsing successful.\n\nWriting result to file '" +
                     (dir_ / "w.mo").string() + "'\n");
  const std::string mo = read(dir_ / "w.mo");
  EXPECT_EQ(mo.substr(0, 10), "package W\n");
  EXPECT_EQ(mo.substr(mo.size() - 8), "\n\nend W;");  // the whole file replaced, no final new line
  EXPECT_EQ(mo.find('#'), std::string::npos);
}

TEST_F(TplMainFiles, FailureLeavesOutputAndEmptiesBuffer) {
  // x is neither an argument of the template nor defined elsewhere in the package, which makes the
  // translation fail after the parse.
  const std::string tpl = write("f.tpl", "spackage F\nt(String s) ::= x\nend F;\n");
  write("f.mo", "kept");
  // Text already in the buffer before the call belongs to the failure report, and it is the whole
  // of it here: the end line follows directly.
  PrintBuffer::appendError("earlier");
  testing::internal::CaptureStdout();
  EXPECT_THROW(TplMain::main(tpl), Failure);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n### translation of file '" + tpl + "' failed!  ###\n### Error Buffer ###\nearlier\n### End of "
                     "Error Buffer ###\n"),
            std::string::npos)
      << out;
  // The failure road prints the buffer and then empties it, unlike the road of success checked in
  // BufferShownAfterSuccess. The old output must survive, so nothing may be written before the
  // translation has succeeded.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_EQ(read(dir_ / "f.mo"), "kept");
}

// The package and its templates keep their names in the Tarsk code; a name
// that is a Tarsk keyword is refused, naming it, and no file is written (an
// earlier output stays). Names that only contain a keyword translate.
TEST_F(TplMainFiles, KeywordNamesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string text, message;
  };
  // A message may be given in full or just as its beginning, since it is searched for in the
  // output. The second row places the refused name after a valid template, so the check has to
  // cover more than the first definition.
  const Case cases[] = {
      {"spackage K\ntype(String model) ::= 't <model>'\nend K;\n",
       "The template name \"type\" is a keyword of Tarsk, so the function of that name would not load. Rename the "
       "template.\n"},
      {"spackage K\nt(String model) ::= 't <model>'\nblock(String s) ::= 'b <s>'\nend K;\n",
       "The template name \"block\" is a keyword of Tarsk"},
      {"spackage K\nmatch() ::= 'm'\nend K;\n", "The template name \"match\" is a keyword of Tarsk"},
      {"spackage block\nt(String model) ::= 't <model>'\nend block;\n",
       "The package name \"block\" is a keyword of Tarsk, so the package of that name would not load. Rename the "
       "package.\n"},
  };
  for (const Case& c : cases) {
    const std::string tpl = write("k.tpl", c.text);
    write("k.mo", "kept");
    testing::internal::CaptureStdout();
    EXPECT_THROW(TplMain::main(tpl), Failure) << c.text;
    const std::string out = testing::internal::GetCapturedStdout();
    // The message must follow the buffer's head line directly. That holds from the second round on
    // only because the failure before it emptied the buffer.
    EXPECT_NE(out.find("### translation of file '" + tpl + "' failed!  ###\n### Error Buffer ###\n" + c.message),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Writing result"), std::string::npos) << out;
    EXPECT_EQ(read(dir_ / "k.mo"), "kept") << c.text;
  }
  // Names that differ from a keyword by case, by a plural s or by an underscore must pass, for the
  // package as well as for its templates.
  const std::string tpl = write("k.tpl", "spackage types\nType() ::= 'a'\nblocks() ::= 'b'\ntype_() ::= 'c'\nend types;\n");
  testing::internal::CaptureStdout();
  TplMain::main(tpl);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Writing result to file"), std::string::npos);
  const std::string mo = read(dir_ / "k.mo");
  for (const char* line : {"package types\n", "public function Type\n", "public function blocks\n", "public function type_\n"})
    EXPECT_NE(mo.find(line), std::string::npos) << line << mo;
}

// A template named after a built-in type or operator of Tarsk, and a
// package named after a built-in type, would be written and then fail at
// every call: each is refused, naming it, and no file is written. Built-ins
// whose name a function may take, and names near the refused ones,
// translate (their calls render: the case tpl_builtin_names_called).
TEST_F(TplMainFiles, BuiltinNamesAreRefusedBeforeAnythingIsWritten) {
  const char* types[] = {"String", "Real", "Integer", "Boolean", "list", "Option", "tuple", "polymorphic"};
  const char* operators[] = {"pre",       "size",    "edge",      "change",   "sample",   "max",       "min",
                             "noEvent",   "cardinality", "array", "terminal", "ndims",    "sum",       "product",
                             "transpose", "zeros",   "ones",      "identity", "diagonal", "linspace",  "scalar",
                             "vector",    "matrix",  "reinit",    "assert",   "smooth",   "clock",     "if_exp",
                             "cross",     "skew",    "symmetric", "qvx_uniontype_metarecord_typedef_equal"};
  struct Case {
    std::string text, message;
  };
  std::vector<Case> cases;
  // The name under test goes to the second template, behind a valid one, so a refusal has to come
  // from looking through all the definitions.
  auto templateNamed = [](const std::string& name) {
    return "spackage K\nt(String s) ::= 't <s>'\n" + name + "(String s) ::= 'v<s>'\nend K;\n";
  };
  // The full text of the refusal, up to its line break; only the name and the word "type" or
  // "operator" vary.
  auto refusal = [](const std::string& name, const std::string& kind) {
    return "The template name \"" + name + "\" is a built-in " + kind +
           " of Tarsk, so the function of that name could not be called. Rename the template.\n";
  };
  for (const char* name : types) cases.push_back({templateNamed(name), refusal(name, "type")});
  for (const char* name : operators) cases.push_back({templateNamed(name), refusal(name, "operator")});
  // For a package only these four type names are refused. The loop at the end of the test shows
  // that list and Option are accepted there, though a template may not be called so.
  for (const char* name : {"String", "Real", "Integer", "Boolean"})
    cases.push_back({"spackage " + std::string(name) + "\nt(String s) ::= 'v<s>'\nend " + name + ";\n",
                     "The package name \"" + std::string(name) +
                         "\" is a built-in type of Tarsk, so the functions of a package of that name could not be "
                         "called. Rename the package.\n"});
  for (const Case& c : cases) {
    const std::string tpl = write("k.tpl", c.text);
    write("k.mo", "kept");
    testing::internal::CaptureStdout();
    EXPECT_THROW(TplMain::main(tpl), Failure) << c.text;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("### translation of file '" + tpl + "' failed!  ###\n### Error Buffer ###\n" + c.message),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Writing result"), std::string::npos) << out;
    EXPECT_EQ(read(dir_ / "k.mo"), "kept") << c.text;
  }
  // Two sorts of name that must translate: built-in functions such as abs or cat, and near misses
  // such as string, Sum, list_ or Clock, which differ from a refused name by case or by one
  // character.
  const char* allowed[] = {"abs",  "sqrt",       "sin",   "cat",   "floor", "delay", "fill",
                           "time", "print",      "listLength", "Block", "types", "type_", "Der",
                           "_end", "qvx_get_field", "string", "Sum",  "list_", "Clock"};
  for (const char* name : allowed) {
    const std::string tpl = write("k.tpl", templateNamed(name));
    testing::internal::CaptureStdout();
    TplMain::main(tpl);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Writing result to file"), std::string::npos) << name;
    EXPECT_NE(read(dir_ / "k.mo").find("public function " + std::string(name) + "\n"), std::string::npos) << name;
  }
  for (const char* name : {"abs", "sum", "list", "Option", "time", "types"}) {
    const std::string tpl = write("k.tpl", "spackage " + std::string(name) + "\nt(String s) ::= 'v<s>'\nend " + name + ";\n");
    testing::internal::CaptureStdout();
    TplMain::main(tpl);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Writing result to file"), std::string::npos) << name;
    // The compared length is 8 for "package " plus the name plus 1 for the line break: 9 + 3 = 12
    // for abs. Comparing the break too makes sure the name ends there.
    EXPECT_EQ(read(dir_ / "k.mo").substr(0, 9 + std::string(name).size()), "package " + std::string(name) + "\n") << name;
  }
}

// The translator writes its map and match helpers as lm_<n>, smf_<n> and
// fun_<n> beside the templates, and its empty text as emptyTxt: a template
// of such a name is refused, naming it, before anything is written. The
// helpers keep their names; names near them translate.
TEST_F(TplMainFiles, TranslatorNamesAreRefusedBeforeAnythingIsWritten) {
  // The template t maps over a list, so the translator needs a helper function of its own in this
  // package, next to the template whose name is tried.
  auto templateNamed = [](const std::string& name) {
    return "spackage K\nt(list<String> xs) ::= '<xs : '[<it>]' ; separator=\",\">'\n" + name +
           "(String s) ::= 'v<s>'\nend K;\n";
  };
  const std::string helper = " is a name the template translator gives its own functions, so the function of that "
                             "name could not be told from them. Rename the template.\n";
  struct Case {
    std::string name, message;
  };
  std::vector<Case> cases;
  // The prefix followed by digits alone is refused whatever the number, so 0, several digits and
  // leading zeros are in the list, not just numbers a small package would reach.
  for (const char* name : {"lm_1", "lm_0", "lm_12", "lm_007", "fun_3", "smf_1", "smf_42"})
    cases.push_back({name, "The template name \"" + std::string(name) + "\"" + helper});
  cases.push_back({"emptyTxt", "The template name \"emptyTxt\" is the name the template translator gives its own "
                               "empty text, so the function of that name could not be called. Rename the template.\n"});
  for (const Case& c : cases) {
    const std::string tpl = write("k.tpl", templateNamed(c.name));
    write("k.mo", "kept");
    testing::internal::CaptureStdout();
    EXPECT_THROW(TplMain::main(tpl), Failure) << c.name;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("### Error Buffer ###\n" + c.message), std::string::npos) << out;
    EXPECT_EQ(out.find("Writing result"), std::string::npos) << out;
    EXPECT_EQ(read(dir_ / "k.mo"), "kept") << c.name;
  }
  // Each name misses the refused shape by a little: no underscore, no digits, a letter after the
  // digits, a second underscore, another case or a character in front.
  for (const char* name : {"lm1", "lm_", "fun_", "smf_", "smf_x", "lm_1a", "fun__1", "Lm_1", "xlm_1", "emptyTxt1",
                           "EmptyTxt", "emptyText"}) {
    const std::string tpl = write("k.tpl", templateNamed(name));
    testing::internal::CaptureStdout();
    TplMain::main(tpl);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Writing result to file"), std::string::npos) << name;
    const std::string mo = read(dir_ / "k.mo");
    EXPECT_NE(mo.find("public function " + std::string(name) + "\n"), std::string::npos) << name;
    // The map of t still gets its helper.
    EXPECT_NE(mo.find("protected function lm_"), std::string::npos) << mo;
  }
}

TEST_F(TplMainFiles, BufferShownAfterSuccess) {
  const std::string tpl = write("b.tpl", "spackage B\nend B;\n");
  // A note in the buffer does not make a translation fail. It is printed after the line about the
  // written file and, on this road, stays in the buffer.
  PrintBuffer::appendError("note");
  testing::internal::CaptureStdout();
  TplMain::main(tpl);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("'\n### Error Buffer ###\nnote\n### End of Error Buffer ###\n"), std::string::npos) << out;
  EXPECT_EQ(PrintBuffer::errorContents(), "note");
}

}  // namespace

namespace {

// The self-test reads and writes its files in the current folder.
class TplSelfTest : public TplMainFiles {
 protected:
  // The base class goes first, because the folder has to exist before the process can change into
  // it.
  void SetUp() override {
    TplMainFiles::SetUp();
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  // The order is the reverse of the set-up: the process leaves the folder before the base class
  // removes it. Otherwise the tests that follow would run in a folder that is gone.
  void TearDown() override {
    fs::current_path(old_);
    TplMainFiles::TearDown();
  }
  // Returns what the run printed and hands its verdict back through ok. The capture is closed
  // before returning, so a test can call this more than once.
  static std::string run(const std::string& set, bool& ok) {
    testing::internal::CaptureStdout();
    ok = TplMain::tplMainTest(set);
    return testing::internal::GetCapturedStdout();
  }
  // Counts the places where the text starts; the search goes on one character after the last hit,
  // so overlapping hits count as well.
  static long occurrences(const std::string& text, const std::string& what) {
    long n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
  fs::path old_;
};

TEST_F(TplSelfTest, AllChecksPassWithTheDataFiles) {
  // The data files come from the source tree, whose place is known only through this variable;
  // without it the test is skipped and not failed.
  const char* root = std::getenv("ZUB_SOURCE_DIR");
  if (root == nullptr) GTEST_SKIP() << "ZUB_SOURCE_DIR is not set";
  for (const auto& e : fs::directory_iterator(fs::path(root) / "tests/fixtures/quillet"))
    fs::copy_file(e.path(), dir_ / e.path().filename());
  bool ok = false;
  const std::string out = run("a", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(occurrences(out, "*** OK ***\n"), 39) << out;
  EXPECT_EQ(occurrences(out, "### NOT Passed ###"), 0);
  // The closing line is 31 characters long, so finding it at size - 31 proves that nothing is
  // printed after it.
  EXPECT_EQ(out.rfind("\n ***** All a) tests OK *****\n\n"), out.size() - 31);
  EXPECT_EQ(out.substr(0, 10), "\n A Test:\n");
}

TEST_F(TplSelfTest, MissingFilesAreCountedAndOtherSetsFailFatally) {
  bool ok = true;
  std::string out = run("a", ok);
  EXPECT_FALSE(ok);
  // Without the data files three of the 39 checks fail and 36 still pass: a failed translation is
  // counted and the run goes on.
  EXPECT_EQ(occurrences(out, "*** OK ***\n"), 36);
  EXPECT_EQ(occurrences(out, "### translation of file '"), 3);
  EXPECT_NE(out.find("All tests took "), std::string::npos);
  EXPECT_EQ(out.rfind("\n #### 3 tests DID NOT passed ####\n\n"), out.size() - 36);
  // The placeholder a failed translation leaves.
  EXPECT_EQ(read(dir_ / "paper.mo"), "Test failed.");
  // An unknown set ends in a fatal report and the result false, not in an exception. The buffer is
  // empty here, so its two frame lines enclose an empty line.
  out = run("b", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "\n######## tplMainTest 'b' (fatally) failed!  ########\n### Error Buffer ###\n"
                 "\n### End of Error Buffer ###\n");
}

TEST_F(TplSelfTest, ComparisonReports) {
  // The buffer has no say in the verdict: the last row passes although "e" is in it. The two flags
  // only choose what is shown, and with showErrors off a filled buffer is still mentioned.
  const struct {
    const char* actual;
    bool show, showErrors;
    const char* buffer;
    long count;
    const char* printed;
  } rows[] = {
      {"x", true, true, "", 0, "\n**************************************************\nT  returned <<\nx>>\n*** OK ***\n"},
      {"y", true, true, "", 1,
       "\n##################################################\nT  returned <<\ny>>\nshould be <<\nx>>\n"
       "### NOT Passed ###\n"},
      {"y", false, false, "e", 1,
       "\n##################################################\nT\n result not shown \n"
       "### Error Buffer is NOT empty - not shown ###\n### NOT Passed ###\n"},
      {"x", false, true, "e", 0,
       "\n**************************************************\nT\n result not shown \n### Error Buffer ###\ne\n"
       "### End of Error Buffer ###\n*** OK ***\n"},
  };
  for (const auto& r : rows) {
    PrintBuffer::appendError(r.buffer);
    testing::internal::CaptureStdout();
    EXPECT_EQ(TplMain::testStringEquality(r.actual, "x", r.show, r.showErrors, "T", 0), r.count);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), r.printed);
    // The comparison leaves the buffer empty even when its content was not shown, so the rows do
    // not influence one another.
    EXPECT_EQ(PrintBuffer::errorContents(), "");
  }
}

}  // namespace
