// The template parser on text in memory: positions and messages, white
// space and comments, the package frame and its recovery, constants, types,
// expressions, template text and its indentation, patterns and type views.
#include "template/TplParser.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

using namespace TplParser;
namespace A = TplAbsyn;
using Tpl::StringToken;

namespace {

// --- builders of expected trees ------------------------------------------------------------
PathIdent P(const std::string& a) { return A::IDENT{a}; }
// The shorter forms are used to build the longer ones, so P("a", "b", "c") is a PATH_IDENT whose
// rest is again a PATH_IDENT and whose end is an IDENT.
PathIdent P(const std::string& a, const std::string& b) { return A::PATH_IDENT{a, P(b)}; }
PathIdent P(const std::string& a, const std::string& b, const std::string& c) { return A::PATH_IDENT{a, P(b, c)}; }
TemplateExp bv(const std::string& x) { return A::BOUND_VALUE{P(x)}; }
TemplateExp tok(StringToken t) { return A::TOKEN_TEXT{std::move(t)}; }
TemplateExp str(const std::string& s) { return tok(Tpl::ST_STRING{s}); }
TemplateExp line(const std::string& s) { return tok(Tpl::ST_LINE{s}); }
// The flag tells whether the last string ends with a line break: {"a\n", "b"} goes with false and
// {"\n", "  a\n"} with true. The trees differ if it is set wrongly, even when the strings agree.
TemplateExp strs(std::vector<std::string> v, bool last) { return tok(Tpl::ST_STRING_LIST{std::move(v), last}); }
TemplateExp lit(const std::string& v, TypeSignature t) { return A::LITERAL_VALUE{v, std::move(t)}; }
// The two strings name the signs around the items, such as "<<" and ">>". Chains have just an
// opening one: the items of a + b go with "+" and an empty closing string, and those of statements
// with "#".
TemplateExp seq(std::vector<TemplateExp> items, const std::string& o, const std::string& c) {
  return A::TEXT_BLOCK{std::move(items), o, c};
}
TemplateExp indent(long w, std::vector<TemplateExp> items) { return A::INDENT_BLOCK{w, std::move(items)}; }
TemplateExp soft() { return A::SOFT_BREAK{}; }
TemplateExp bad() { return A::ERROR_EXP{}; }
// A map written without "of" binds its element to the name it, so "x : y" and "x of it : y" stand
// for the same tree.
TemplateExp mapIt(TemplateExp a, TemplateExp b) { return A::MAP_EXP{std::move(a), A::BIND_MATCH{"it"}, std::move(b)}; }
TemplateExp call(const std::string& f, std::vector<TemplateExp> args) { return A::FUN_CALL{P(f), std::move(args)}; }
MatchingExp bm(const std::string& x) { return A::BIND_MATCH{x}; }
MatchingExp rec(PathIdent p, std::vector<std::pair<Ident, MatchingExp>> f = {}) {
  return A::RECORD_MATCH{std::move(p), std::move(f)};
}
const TypeSignature INT = A::INTEGER_TYPE{};
const TypeSignature REAL = A::REAL_TYPE{};
const TypeSignature BOOL = A::BOOLEAN_TYPE{};
const TypeSignature STR = A::STRING_TYPE{};
TypeSignature named(PathIdent p) { return A::NAMED_TYPE{std::move(p)}; }

// Builds a message as the parser prints it. The range starts and ends at the same point, so err(1,
// 5, "m") is "t.tpl:1.5-1.5 Error:(parser)m(col 5)". The file name is fixed and has to agree with
// the one given in run.
std::string err(long l, long c, const std::string& msg) {
  const std::string p = std::to_string(l) + "." + std::to_string(c);
  return "t.tpl:" + p + "-" + p + " Error:(parser)" + msg + "(col " + std::to_string(c) + ")";
}
const std::string notExp = "Not able to parse an expression from this point.";

// What a parsing function made of a text: the rest, the messages, the line.
struct Outcome {
  std::string rest;
  std::vector<std::string> errors;
  long lineNumber;
  bool fatal;
};
// Sets up a text as a file called t.tpl, lets f parse it and collects what is left. f moves the
// view and updates the line data through its references. The rest is copied into a string, because
// the view points into text that belongs to the caller.
template <class F>
Outcome run(const std::string& text, F&& f) {
  Chars c = text;
  LineInfo li = makeStartLineInfo(c, "t.tpl");
  f(c, li);
  return {std::string(c), errorMessages(li), li.lineNumber, wasFatalError(li)};
}

struct ExpCase {
  std::string text;
  TemplateExp exp;
  std::string rest;
  std::vector<std::string> errors;
};
// Parses in the form that must deliver an expression: even hopeless input returns true, with an
// ERROR_EXP and a message. For the other form, which may decline, see the end of
// BasesCallsAndLists.
void checkExpressions(const std::vector<ExpCase>& cases, char lesc = '<', char resc = '>') {
  for (const ExpCase& c : cases) {
    TemplateExp e;
    Outcome r = run(c.text, [&](Chars& ch, LineInfo& li) { EXPECT_TRUE(expression(ch, li, lesc, resc, false, e)); });
    EXPECT_EQ(e, c.exp) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}
// The escape-level form: an expression with a separator and options.
void checkWithOpts(const std::vector<ExpCase>& cases) {
  for (const ExpCase& c : cases) {
    TemplateExp e;
    Outcome r = run(c.text, [&](Chars& ch, LineInfo& li) { e = expressionWithOpts(ch, li, '<', '>'); });
    EXPECT_EQ(e, c.exp) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
}

}  // namespace

// --- input, positions and errors -----------------------------------------------------------------

TEST(TplParserPositions, LinesColumnsAndTabs) {
  // An empty text already has a first line, whose end is column 1, so an error can be placed in
  // it.
  std::string empty;
  LineInfo li = makeStartLineInfo(empty, "t.tpl");
  EXPECT_EQ(li.lineNumber, 1);
  EXPECT_EQ(li.lineEndColumn, 1);
  EXPECT_EQ(errorMessages(parseError(empty, li, "m", false)), std::vector<std::string>{err(1, 1, "m")});

  std::string text = "\tx\n\t\ty";
  LineInfo l1 = makeStartLineInfo(text, "t.tpl");
  // A tab counts as four columns, so the x after one tab is in column 5 and, on the next line, the
  // y after two tabs is in column 9.
  EXPECT_EQ(getPosition(Chars(text).substr(1), l1), std::make_pair(1L, 5L));
  Chars c = Chars(text).substr(2);
  ASSERT_TRUE(newLine(c, l1));
  EXPECT_EQ(getPosition(c.substr(2), l1), std::make_pair(2L, 9L));
  // The result is the column just after the last character of the line. From column 1 the sum is 1
  // + 1 + 1 + 4 + 1 = 8: the tab adds four wherever it stands and does not move to the next tab
  // stop.
  EXPECT_EQ(charsTillEndOfLine("ab\tc\nd", 1), 8);
  // An error at the line end has the column lineEndColumn.
  std::string seven = "abcdefg\nx";
  LineInfo l7 = makeStartLineInfo(seven, "t.tpl");
  EXPECT_EQ(l7.lineEndColumn, 8);
  // The column agrees with the line's end column less what is left of the line: five characters
  // remain from offset 2, and 8 - 5 = 3.
  EXPECT_EQ(getPosition(Chars(seven).substr(2), l7).second, 3);
  EXPECT_EQ(getPosition(Chars(seven).substr(7), l7).second, 8);
}

TEST(TplParserPositions, LineEnds) {
  struct Case {
    std::string text;
    long line;
  } cases[] = {{"a\r\nb", 2}, {"a\nb", 2}, {"a\rb", 2}, {"a\n\rb", 3}, {"a\r\r\nb", 3}};
  for (const Case& k : cases) {
    Outcome r = run(k.text, [](Chars& c, LineInfo& li) {
      // Steps over the leading letter so that interleave starts right at the line end under test.
      c.remove_prefix(1);
      interleave(c, li);
    });
    EXPECT_EQ(r.lineNumber, k.line) << k.text;
    EXPECT_EQ(r.rest, "b");
  }
}

TEST(TplParserPositions, FatalErrorsStopRecordingAndMergeKeepsOrder) {
  std::string text = "abc";
  Chars c = text;
  LineInfo li = makeStartLineInfo(c, "t.tpl");
  li = parseError(c, li, "one", false);
  li = parseError(c.substr(1), li, "two", false);
  // This error is fatal. It is still recorded itself, but from then on nothing more is added, so
  // "four" is missing from the list.
  li = parseError(c.substr(2), li, "three", true);
  li = parseError(c, li, "four", false);
  EXPECT_EQ(errorMessages(li), (std::vector<std::string>{err(1, 1, "one"), err(1, 2, "two"), err(1, 3, "three")}));

  std::string other = "x";
  LineInfo o = makeStartLineInfo(other, "v.tpl");
  o = parseError(other, o, "there", true);
  LineInfo m = mergeErrors(makeStartLineInfo(c, "t.tpl"), o);
  // The messages of the second argument go behind those of the first and keep their own file name.
  // That it had met a fatal error carries over as well.
  m = mergeErrors(parseError(c, makeStartLineInfo(c, "t.tpl"), "here", false), o);
  EXPECT_TRUE(wasFatalError(m));
  EXPECT_EQ(errorMessages(m), (std::vector<std::string>{err(1, 1, "here"), "v.tpl:1.1-1.1 Error:(parser)there(col 1)"}));

  testing::internal::CaptureStdout();
  // With errors present all messages are printed, one per line, before the exception is thrown;
  // the output must therefore be fetched after the throw has been caught.
  EXPECT_THROW(printAndFailIfError(m), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nQuillet parse error(s):\n" + err(1, 1, "here") + "\nv.tpl:1.1-1.1 Error:(parser)there(col 1)\n");
  testing::internal::CaptureStdout();
  printAndFailIfError(makeStartLineInfo(c, "t.tpl"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nQuillet parsing successful.\n");
}

TEST(TplParserPositions, EarlierPosition) {
  std::string text = "ab\ncd";
  Chars c = text;
  LineInfo start = makeStartLineInfo(c, "t.tpl");
  LineInfo cur = start;
  Chars c2 = c.substr(2);
  ASSERT_TRUE(newLine(c2, cur));
  LineInfo r = parseErrorPrevPosition(c.substr(1), start, cur, "m", false);
  EXPECT_EQ(errorMessages(r), std::vector<std::string>{err(1, 2, "m")});
  EXPECT_EQ(r.lineNumber, 2);
  // Without a message the current line data come back unchanged.
  EXPECT_EQ(parseErrorPrevPositionOpt(c, start, cur, std::nullopt, true), cur);
}

TEST(TplParserPositions, MissingFilesAndDirectories) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zub_test_TplParser_" + std::to_string(getpid()));
  fs::create_directories(dir / "d.tpl");
  // A directory whose name ends in .tpl is treated like a missing file: the same message, placed
  // at 1.1, and no attempt to parse it.
  for (const std::string& name : {(dir / "x.tpl").string(), (dir / "d.tpl").string()}) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(templPackageFromFile(name), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nQuillet parse error(s):\n" + name + ":1.1-1.1 Error:(parser)No such file '" + name + "'.(col 1)\n");
  }
  std::ofstream(dir / "ok.tpl") << "spackage P\n  c = \"x\"\nend P;\n";
  testing::internal::CaptureStdout();
  TemplatePackage p = templPackageFromFile((dir / "ok.tpl").string());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nQuillet parsing successful.\n");
  EXPECT_EQ(p.templateDefs.size(), 1u);
  fs::remove_all(dir);
}

// --- white space, comments, keywords, identifiers ----------------------------------------------

TEST(TplParserLexical, Interleave) {
  Outcome r = run("// line\n/* b */  \n/* a /* nested */ b */ // c\n\t\t\ttext", interleave);
  EXPECT_EQ(r.rest, "text");
  EXPECT_EQ(r.lineNumber, 4);
  EXPECT_TRUE(r.errors.empty());

  // An unclosed comment is reported where it opens, at column 3, and not at the end of the text.
  // The rest is used up, and the line number stays at the line of the opening.
  r = run("  /* open\n\nx", interleave);
  EXPECT_EQ(r.rest, "");
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 3, "Unmatched /* */ comment - reached end of file.")});
  EXPECT_TRUE(r.fatal);
  EXPECT_EQ(r.lineNumber, 1);

  // A second "/*" without its own "*/" is ordinary text of the comment.
  r = run("/* a /* b */ rest", interleave);
  EXPECT_EQ(r.rest, "rest");
  EXPECT_TRUE(r.errors.empty());
  r = run("// to the end", interleave);
  EXPECT_EQ(r.rest, "");
  r = run("/* a\r\nb */x", interleave);
  EXPECT_EQ(r.lineNumber, 2);
  EXPECT_EQ(r.rest, "x");
}

namespace {
// The comment body as the case list defines it, recursively: the end offset or -1.
long refComment(const std::string& s, size_t p, long& lines) {
  if (p >= s.size()) return -1;
  if (s.compare(p, 2, "*/") == 0) return static_cast<long>(p + 2);
  if (s.compare(p, 2, "/*") == 0) {
    // Lines are counted in local variables first and added only when the whole attempt succeeds,
    // so an abandoned nested reading leaves no trace in the total.
    long l1 = 0, l2 = 0;
    long q = refComment(s, p + 2, l1);
    if (q >= 0) {
      long r = refComment(s, static_cast<size_t>(q), l2);
      if (r >= 0) {
        lines += l1 + l2;
        return r;
      }
    }
  }
  if (s.compare(p, 2, "\r\n") == 0 || s[p] == '\n' || s[p] == '\r') {
    long l = 0;
    long r = refComment(s, p + (s.compare(p, 2, "\r\n") == 0 ? 2 : 1), l);
    if (r >= 0) lines += l + 1;
    return r;
  }
  return refComment(s, p + 1, lines);
}
}  // namespace

TEST(TplParserLexical, CommentEndsAgreeWithTheCaseList) {
  const char alphabet[] = {'/', '*', 'x', '\n'};
  // Tries all texts of up to nine characters over the four letters, which makes 349525 in all. The
  // reference is slow on nested openers, so the length has to stay small.
  for (size_t len = 0; len <= 9; ++len) {
    std::vector<int> digits(len, 0);
    for (;;) {
      std::string s;
      for (int d : digits) s += alphabet[d];
      long lines = 0;
      const long expected = refComment(s, 0, lines);
      Chars c = s;
      // The comment function is handed the text that follows an opener, just as refComment expects
      // it, so both start at the same offset 0.
      LineInfo li = makeStartLineInfo(c, "t.tpl");
      const bool ok = comment(c, li);
      ASSERT_EQ(ok, expected >= 0) << s;
      // Offset and line count are compared only for a closed comment; for an open one the two
      // sides just have to agree that there is no end.
      if (ok) {
        ASSERT_EQ(static_cast<long>(s.size() - c.size()), expected) << s;
        ASSERT_EQ(li.lineNumber, 1 + lines) << s;
      }
      // Counts up like an odometer: a digit that reaches 4 returns to 0 and carries into the next.
      // When the carry leaves the last digit, all texts of this length are done; for length 0 that
      // is so after the empty text.
      size_t i = 0;
      while (i < len && ++digits[i] == 4) digits[i++] = 0;
      if (i == len) break;
    }
  }
  // Forty openers with one closer end at once.
  std::string many = "/*";
  for (int i = 0; i < 40; ++i) many += " /* x";
  many += " */";
  Outcome r = run(many, interleave);
  EXPECT_EQ(r.rest, "");
  EXPECT_TRUE(r.errors.empty());
}

TEST(TplParserLexical, KeywordsAndIdentifiers) {
  // A keyword ends where no letter, digit or underscore follows; the end of the text counts as an
  // end too.
  EXPECT_TRUE(afterKeyword("(x"));
  EXPECT_TRUE(afterKeyword(""));
  for (const char* s : {"a", "1", "_"}) EXPECT_FALSE(afterKeyword(s));
  // A keyword that is just the beginning of a longer word is refused and the view is not moved, so
  // the word can still be read as an identifier.
  Chars c = "endif";
  EXPECT_FALSE(isKeyword(c, "end"));
  EXPECT_EQ(c, "endif");
  c = "end";
  EXPECT_TRUE(isKeyword(c, "end"));
  EXPECT_EQ(c, "");
  std::string id;
  c = "ab_1:(";
  EXPECT_TRUE(identifier(c, id));
  EXPECT_EQ(id, "ab_1");
  EXPECT_EQ(c, ":(");
  c = "1a";
  EXPECT_FALSE(identifier(c, id));

  PathIdent p;
  // White space and comments may stand on both sides of a dot, and the path stops before the
  // colon.
  Outcome r = run("A./*x*/ B . c3_d4:)", [&](Chars& ch, LineInfo& li) { EXPECT_TRUE(pathIdent(ch, li, p)); });
  EXPECT_EQ(p, P("A", "B", "c3_d4"));
  EXPECT_EQ(r.rest, ":)");
  // After a dot a name is due. Its absence puts "#error#" at the end of the path, so the caller
  // still gets a complete tree, and the message points behind the skipped blank, at column 4.
  r = run("a. 1", [&](Chars& ch, LineInfo& li) { EXPECT_TRUE(pathIdent(ch, li, p)); });
  EXPECT_EQ(p, P("a", "#error#"));
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 4, "Expected an identifier after '.' at the position.")});
  EXPECT_EQ(r.rest, "1");
}

TEST(TplParserLexical, ExpectFunctions) {
  // When the character is missing, the skipped blanks are given back and the error is placed
  // before them, at column 1. This is why the message says "after the position".
  Outcome r = run("  x", [](Chars& c, LineInfo& li) { interleaveExpectChar(c, li, ')'); });
  EXPECT_EQ(r.rest, "  x");
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 1, "Expected character ')' after the position.")});
  // No line end is counted twice when the white space is given back.
  r = run("\n\n x", [](Chars& c, LineInfo& li) { interleaveExpectChar(c, li, ')'); });
  // The lines crossed while looking for the character are given back together with the white
  // space.
  EXPECT_EQ(r.lineNumber, 1);
  r = run(" \n ;", [](Chars& c, LineInfo& li) { interleaveExpectChar(c, li, ';'); });
  EXPECT_EQ(r.rest, "");
  EXPECT_EQ(r.lineNumber, 2);
  r = run(" // c\n /* d */ \n", interleaveExpectEndOfFile);
  EXPECT_TRUE(r.errors.empty());
  // This check reports the place of the text it met, at column 2, and not the start of the blanks.
  r = run(" x", interleaveExpectEndOfFile);
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 2, "Expected end of file at the position.")});
  r = run("x", [](Chars& c, LineInfo& li) { expectChar(c, li, '>'); });
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 1, "Expected character '>' at the position.")});
  r = run(" x", semicolon);
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 1, "Expected semicolon ';' at the position.")});
  // A missing keyword is a fatal error, unlike the missing characters above, and its place is
  // behind the white space.
  r = run("  packag", [](Chars& c, LineInfo& li) { interleaveExpectKeyWord(c, li, "spackage"); });
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 3, "Expected keyword 'spackage' at the position.")});
  EXPECT_TRUE(r.fatal);
  std::string name;
  r = run("1", [&](Chars& c, LineInfo& li) { name = identifierNoOpt(c, li); });
  // The caller gets a placeholder name and can finish its tree, though the error is fatal.
  EXPECT_EQ(name, "#error#");
  EXPECT_TRUE(r.fatal);
}

// --- the package and its definitions -------------------------------------------------------------

namespace {
struct PackageRun {
  TemplatePackage package;
  Outcome run;
};
PackageRun package(const std::string& text) {
  PackageRun out;
  // templPackage returns true even for broken text; what went wrong is found only in the messages,
  // so the tests must look there.
  out.run = run(text, [&](Chars& c, LineInfo& li) { EXPECT_TRUE(templPackage(c, li, out.package)); });
  return out;
}
}  // namespace

TEST(TplParserPackage, FrameAndClosingName) {
  // Parsing stops right behind the closing semicolon. Whatever follows is left for the caller to
  // judge.
  PackageRun p = package("spackage P end P;:)");
  EXPECT_EQ(p.package, (A::TEMPLATE_PACKAGE{P("P"), {}, {}}));
  EXPECT_EQ(p.run.rest, ":)");
  EXPECT_TRUE(p.run.errors.empty());

  // The single message shows the effect of a fatal error: what goes wrong behind the missing
  // keyword is no longer recorded.
  p = package("  package P end P;");
  EXPECT_EQ(p.run.errors, std::vector<std::string>{err(1, 3, "Expected keyword 'spackage' at the position.")});

  p = package("spackage A.B \"comment\"\nend A.B;");
  EXPECT_TRUE(p.run.errors.empty());
  EXPECT_EQ(p.package.name, P("A", "B"));
  // The closing name has to repeat the whole path. The error sits on the name, at column 5 behind
  // "end ", and the semicolon is still consumed.
  p = package("spackage A.B\nend A;");
  EXPECT_EQ(p.run.errors,
            std::vector<std::string>{err(2, 5, "Unmatched ident for 'end'. Expected 'A.B', but 'A' found instead.")});
  EXPECT_EQ(p.run.rest, "");

  p = package("spackage P\n 1 end P;");
  EXPECT_EQ(p.run.errors, std::vector<std::string>{err(2, 2, "Expected 'end' keyword at the position.")});
}

TEST(TplParserPackage, DefinitionsInFileOrder) {
  // The type view in the middle goes to its own list and does not disturb the order of the others.
  // endX and typeviewer begin like keywords but are ordinary names.
  PackageRun p = package(
      "spackage P\n s = \"x\"\n n = 42\n t() ::= 'a'\n package V end V;\n endX() ::= 'b'\n typeviewer = 1\nend P;");
  EXPECT_TRUE(p.run.errors.empty());
  ASSERT_EQ(p.package.templateDefs.size(), 5u);
  EXPECT_EQ(p.package.templateDefs[0], std::make_pair(Ident("s"), TemplateDefinition(A::TOKEN_CONSTANT{Tpl::ST_STRING{"x"}})));
  EXPECT_EQ(p.package.templateDefs[1], std::make_pair(Ident("n"), TemplateDefinition(A::LITERAL_CONSTANT{"42", INT})));
  EXPECT_EQ(p.package.templateDefs[2],
            std::make_pair(Ident("t"), TemplateDefinition(A::TEMPLATE_FUNCTION{{}, "<", ">", str("a")})));
  EXPECT_EQ(p.package.templateDefs[3].first, "endX");
  EXPECT_EQ(p.package.templateDefs[4].first, "typeviewer");
  ASSERT_EQ(p.package.typeViews.size(), 1u);
  EXPECT_EQ(p.package.typeViews[0], (A::TYPE_VIEW{P("V"), true, {}}));
}

TEST(TplParserPackage, TemplateHeads) {
  // An argument without a name is called it. The second template is introduced by "$$=", which
  // makes "$" both its opening and its closing escape character. The two need no separator between
  // them.
  PackageRun p = package("spackage P t(String) ::= 'x' u(String s) $$= 'y' end P;");
  EXPECT_TRUE(p.run.errors.empty());
  EXPECT_EQ(p.package.templateDefs[0].second,
            TemplateDefinition(A::TEMPLATE_FUNCTION{{{"it", STR}}, "<", ">", str("x")}));
  EXPECT_EQ(p.package.templateDefs[1].second,
            TemplateDefinition(A::TEMPLATE_FUNCTION{{{"s", STR}}, "$", "$", str("y")}));

  // it may be named only as the first argument. In second place it is renamed to a text that no
  // identifier can match, so the body cannot refer to it by accident; item, which merely begins
  // with it, is untouched.
  p = package("spackage P\nt(String s, Integer it) ::= s\nu(String s, Integer item) ::= s\nend P;");
  EXPECT_EQ(p.run.errors,
            std::vector<std::string>{err(2, 21,
                                         "Implicit argument 'it' appeared at non-first position in the template "
                                         "argument list. 'it' can be explicitly only as the first argument.")});
  EXPECT_EQ(p.package.templateDefs[0].second,
            TemplateDefinition(A::TEMPLATE_FUNCTION{{{"s", STR}, {"#Error-displaced it#", INT}}, "<", ">", bv("s")}));
  EXPECT_EQ(p.package.templateDefs[1].second,
            TemplateDefinition(A::TEMPLATE_FUNCTION{{{"s", STR}, {"item", INT}}, "<", ">", bv("s")}));

  // A missing definition sign is reported where it should stand, at column 13, and the body is
  // then read with the usual "<" and ">".
  p = package("spackage P\nt(String s) s\nend P;");
  EXPECT_EQ(p.run.errors, std::vector<std::string>{err(2, 13, "Expected '::=' symbol (or '$$=') before a template definition at the position.")});
  EXPECT_EQ(p.package.templateDefs[0].second, TemplateDefinition(A::TEMPLATE_FUNCTION{{{"s", STR}}, "<", ">", bv("s")}));
}

TEST(TplParserPackage, Recovery) {
  PackageRun p = package("spackage P\nc = \n other end P;");
  EXPECT_EQ(p.run.errors, std::vector<std::string>{err(2, 4, "Expected a constant definition after the '='.")});
  EXPECT_EQ(p.package.templateDefs[0].second,
            TemplateDefinition(A::LITERAL_CONSTANT{"#error#", A::UNRESOLVED_TYPE{"#Error#"}}));

  // A name that starts neither a template nor a constant gets an empty template with an ERROR_EXP,
  // and reading resumes at the next name. So y is still defined.
  p = package("spackage P\nx y = 1\nend P;");
  EXPECT_EQ(p.run.errors,
            std::vector<std::string>{err(2, 3, "Expected a template signature or constant definition after the position.")});
  ASSERT_EQ(p.package.templateDefs.size(), 2u);
  EXPECT_EQ(p.package.templateDefs[0].second, TemplateDefinition(A::TEMPLATE_FUNCTION{{}, "", "", bad()}));
  EXPECT_EQ(p.package.templateDefs[1].first, "y");

  // A type view file that cannot be found is reported at its name, and the definitions after it
  // are still read.
  p = package("spackage P\ntypeview \"/nonexistent/v.tpl\"\nc = 1\nend P;");
  EXPECT_EQ(p.run.errors, std::vector<std::string>{err(2, 10, "No such file '/nonexistent/v.tpl'.")});
  EXPECT_EQ(p.package.templateDefs.size(), 1u);

  // Without a file name the definitions end here: c is not read, in contrast to the case above.
  p = package("spackage P\ntypeview x\nc = 1\nend P;");
  EXPECT_EQ(p.run.errors, std::vector<std::string>{err(2, 10, "Expected a file name (a string constant) at the position.")});
  EXPECT_TRUE(p.package.templateDefs.empty());
}

TEST(TplParserPackage, ImportedTypeViews) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zub_test_TplParser_views_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string file = (dir / "v.tpl").string();
  std::ofstream(file) << "package A end A;\npackage B end B;\n x";
  PackageRun p = package("spackage P\npackage I end I;\ntypeview \"" + file + "\"\nend P;");
  ASSERT_EQ(p.package.typeViews.size(), 3u);
  EXPECT_EQ(p.package.typeViews[0].importPackage, P("I"));
  EXPECT_EQ(p.package.typeViews[1].importPackage, P("A"));
  EXPECT_EQ(p.package.typeViews[2].importPackage, P("B"));
  // The message carries the name and the position of the imported file, so 3.2 is a place in v.tpl
  // and not in the package that imports it.
  EXPECT_EQ(p.run.errors, std::vector<std::string>{file + ":3.2-3.2 Error:(parser)Expected end of file at the position.(col 2)"});
  fs::remove_all(dir);
}

// --- constants -------------------------------------------------------------------------------------

TEST(TplParserConstants, StringConstants) {
  struct Case {
    std::string text;
    StringToken token;
    std::string rest;
  } cases[] = {
      {"\"\\n\"", Tpl::ST_NEW_LINE{}, ""},
      {"\",\\n\"", Tpl::ST_LINE{",\n"}, ""},
      {"\"\"", Tpl::ST_STRING{""}, ""},
      {"\"Quillet\nis\\nfantastic!\"", Tpl::ST_STRING_LIST{{"Quillet\n", "is\n", "fantastic!"}, false}, ""},
      {"\"\nQuillet\nis\\n new lined!\n\"", Tpl::ST_STRING_LIST{{"\n", "Quillet\n", "is\n", " new lined!\n"}, true}, ""},
      {"\"a\r\nb\"", Tpl::ST_STRING_LIST{{"a\n", "b"}, false}, ""},
      {"\"a\\\nb\"", Tpl::ST_STRING_LIST{{"a\\\n", "b"}, false}, ""},
      {"\"\\q\"", Tpl::ST_STRING{"\\q"}, ""},
      {"%(Quillet)%x", Tpl::ST_STRING{"Quillet"}, "x"},
      {"%()%", Tpl::ST_STRING{""}, ""},
      {"%/\nQuillet\nis\\n verbatim!\n/%", Tpl::ST_STRING_LIST{{"Quillet\n", "is\\n verbatim!"}, false}, ""},
      {"%(%)%", Tpl::ST_STRING{"%"}, ""},
      {"\\n", Tpl::ST_NEW_LINE{}, ""},
      {"\\\"\\n\\n\\ x", Tpl::ST_STRING_LIST{{"\"\n", "\n", " "}, false}, "x"},
      {"\\t\\q", Tpl::ST_STRING{"\t"}, "\\q"},
  };
  // In double quotes a real line break and the escape \n both end a piece, and an unknown escape
  // keeps its backslash. The verbatim form leaves \n as two characters and drops a line break
  // right after its opening sign and right before its closing one.
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    StringToken t;
    Outcome r = run(c.text, [&](Chars& ch, LineInfo& li) {
      ASSERT_TRUE(stringConstant(ch, li, lines));
      // The form of the token follows from the pieces: a lone line break is ST_NEW_LINE, one piece
      // ending in a break is ST_LINE, one without is ST_STRING, and several make a list.
      ASSERT_TRUE(makeStrTokFromRevStrList(lines, t));
    });
    EXPECT_EQ(t, c.token) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
    EXPECT_TRUE(r.errors.empty()) << c.text;
  }
  Outcome r = run("\"a\r\nb\" x", [](Chars& ch, LineInfo& li) {
    std::vector<std::string> lines;
    stringConstant(ch, li, lines);
    // The pieces arrive last first, so makeStrTokFromRevStrList has to turn them round. A CR LF in
    // the text is stored as a plain line feed but counts as one line.
    EXPECT_EQ(lines, (std::vector<std::string>{"b", "a\n"}));
  });
  EXPECT_EQ(r.lineNumber, 2);
  r = run("%[a\r\nb]% x", [](Chars& ch, LineInfo& li) {
    std::vector<std::string> lines;
    stringConstant(ch, li, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"b", "a\n"}));
  });
  EXPECT_EQ(r.lineNumber, 2);
  EXPECT_EQ(r.rest, " x");
  // Input that begins like a constant but is none must come back whole, so that another reading
  // can be tried on it.
  for (const char* s : {"%", "\\", "\\q", "x"}) {
    std::vector<std::string> lines;
    Outcome f = run(s, [&](Chars& ch, LineInfo& li) { EXPECT_FALSE(stringConstant(ch, li, lines)); });
    EXPECT_EQ(f.rest, s);
  }
  StringToken t;
  EXPECT_FALSE(makeStrTokFromRevStrList({}, t));
}

TEST(TplParserConstants, UnterminatedStrings) {
  std::vector<std::string> lines;
  // The four characters removed are "x = ", so the opening quote is in column 5, and that is where
  // the error is placed. What was read up to the end of the text is still delivered.
  Outcome r = run("x = \"ab\ncd", [&](Chars& ch, LineInfo& li) {
    ch.remove_prefix(4);
    EXPECT_TRUE(stringConstant(ch, li, lines));
  });
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 5, "Unmatched \" \" quotes for a string constant - reached end of file.")});
  EXPECT_EQ(lines, (std::vector<std::string>{"cd", "ab\n"}));
  r = run("%(abc", [&](Chars& ch, LineInfo& li) { EXPECT_TRUE(stringConstant(ch, li, lines)); });
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 1, "Unmatched %) )% quotes for a verbatim string constant - reached end of file.")});
  EXPECT_TRUE(r.fatal);
}

TEST(TplParserConstants, Literals) {
  struct Case {
    std::string text;
    std::string value;
    TypeSignature type;
    std::string rest;
  } cases[] = {
      {"1234567", "1234567", INT, ""},
      {"- 1234567", "-1234567", INT, ""},
      {"- 1234567.0123e-12", "-1234567.0123e-12", REAL, ""},
      {".0123E12", ".0123E12", REAL, ""},
      {"+7", "+7", INT, ""},
      {"5.", "5", INT, "."},
      {"5e", "5", INT, "e"},
      {"1.5E+3", "1.5E+3", REAL, ""},
      {"007", "007", INT, ""},
      {"true)", "true", BOOL, ")"},
      {"false", "false", BOOL, ""},
  };
  // Blanks between a sign and its number are dropped from the value. A dot or an e counts only
  // when digits follow: "5." gives the integer 5 and leaves the dot, while ".0123E12" is a real.
  // Leading zeros are kept.
  for (const Case& c : cases) {
    std::string v;
    TypeSignature t;
    Outcome r = run(c.text, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(literalConstant(ch, li, v, t)); });
    EXPECT_EQ(v, c.value) << c.text;
    EXPECT_EQ(t, c.type) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
  }
  // A sign that turns out to have no number behind it is given back, and true has to end like a
  // keyword, so trueish is not a literal.
  for (const char* s : {"trueish", "-", "-true", "x"}) {
    std::string v;
    TypeSignature t;
    Outcome r = run(s, [&](Chars& ch, LineInfo& li) { EXPECT_FALSE(literalConstant(ch, li, v, t)) << s; });
    EXPECT_EQ(r.rest, s);
  }
}

// --- type signatures -----------------------------------------------------------------------------------

TEST(TplParserTypes, Signatures) {
  struct Case {
    std::string text;
    TypeSignature type;
    std::string rest;
    std::vector<std::string> errors;
  } cases[] = {
      {"list< tuple<Hej.Quillet,list <String>,Option< /*uaa*/Integer>> >:)",
       A::LIST_TYPE{A::TUPLE_TYPE{{named(P("Hej", "Quillet")), A::LIST_TYPE{STR}, A::OPTION_TYPE{INT}}}}, ":)", {}},
      {"Tpl.Quillet:)", named(P("Tpl", "Quillet")), ":)", {}},
      {"Tpl.Text", named(P("Tpl", "Text")), "", {}},
      {"Real Boolean", REAL, "Boolean", {}},
      {"integer", named(P("integer")), "", {}},
      {"lists", named(P("lists")), "", {}},
      {"Optional", named(P("Optional")), "", {}},
      {"X [ : ] [:] y", A::ARRAY_TYPE{TypeSignature(A::ARRAY_TYPE{named(P("X"))})}, "y", {}},
      {"X[]", A::ARRAY_TYPE{named(P("X"))}, "", {err(1, 3, "Expected character ':' after the position.")}},
      {"tuple<Integer>", A::TUPLE_TYPE{{INT}}, "", {}},
      {"list.", A::LIST_TYPE{A::UNRESOLVED_TYPE{"#parse error#"}}, ".",
       {err(1, 5, "Expected character '<' after the position."), err(1, 5, "Expected a type signature at the position.")}},
      {"list<>", A::LIST_TYPE{A::UNRESOLVED_TYPE{"#parse error#"}}, "", {err(1, 6, "Expected a type signature at the position.")}},
      {"list\n<\nInteger\n>", A::LIST_TYPE{INT}, "", {}},
  };
  // Built-in type names count only as whole words in their exact case: integer, lists and Optional
  // are named types. Array brackets may be repeated, and "X[:][:]" is an array of arrays. White
  // space behind a signature is consumed.
  for (const Case& c : cases) {
    TypeSignature t;
    Outcome r = run(c.text, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(typeSig(ch, li, t)); });
    // A missing element type leaves an unresolved type inside the list, so the outer shape
    // survives. For "list." two messages share column 5, one for the "<" and one for the type.
    EXPECT_EQ(t, c.type) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
  }
  TypeSignature t;
  // Leading white space is the caller's business. The optional form declines silently, and the
  // other form reports an error at column 1 and returns a placeholder type.
  Outcome r = run(" Integer", [&](Chars& ch, LineInfo& li) { EXPECT_FALSE(typeSig(ch, li, t)); });
  EXPECT_TRUE(r.errors.empty());
  r = run(" Integer", [&](Chars& ch, LineInfo& li) { t = typeSigNoOpt(ch, li); });
  EXPECT_EQ(t, TypeSignature(A::UNRESOLVED_TYPE{"#parse error#"}));
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 1, "Expected a type signature at the position.")});
}

// --- expressions ---------------------------------------------------------------------------------------

TEST(TplParserExpressions, BasesCallsAndLists) {
  // Empty parentheses are an empty string, and a blank after a function name does not prevent a
  // call. A second expression inside parentheses becomes the separator. Missing closing signs and
  // arguments are reported, and the tree is finished with what has been read.
  checkExpressions({
      {"()", str(""), "", {}},
      {"( )", str(""), "", {}},
      {"[]", A::ARG_LIST{{}}, "", {}},
      {"[ ]", A::ARG_LIST{{}}, "", {}},
      {"f()", call("f", {}), "", {}},
      {"f( )", call("f", {}), "", {}},
      {"(x)", bv("x"), "", {}},
      {"(x; indent = 2)", A::ESCAPE_EXP{bv("x"), {{"indent", lit("2", INT)}}}, "", {}},
      {"f (x)", call("f", {bv("x")}), "", {}},
      {"f /* c */ (x)", call("f", {bv("x")}), "", {}},
      {"a.b.c", A::BOUND_VALUE{P("a", "b", "c")}, "", {}},
      {"(x y)", A::ESCAPE_EXP{bv("x"), {{"separator", bv("y")}}}, "", {}},
      {"[a b]", A::ARG_LIST{{bv("a")}}, "b]", {err(1, 4, "Expected character ']' after the position.")}},
      {"f(a, b)", call("f", {bv("a"), bv("b")}), "", {}},
      {"f(a", call("f", {bv("a")}), "", {err(1, 4, "Expected character ')' after the position.")}},
      {"f(a,)", call("f", {bv("a"), bad()}), "", {err(1, 5, notExp)}},
      {"iffy", bv("iffy"), "", {}},
      {"true", lit("true", BOOL), "", {}},
      {" x", bad(), " x", {err(1, 1, notExp)}},
      {" 12", lit("12", INT), "", {}},
      {")", bad(), ")", {err(1, 1, notExp)}},
  });
  TemplateExp e;
  // With the last flag true the parser may decline: it returns false, records nothing and leaves
  // the text alone. The same kind of input gives ERROR_EXP and a message when the flag is false.
  Outcome r = run(">", [&](Chars& c, LineInfo& li) { EXPECT_FALSE(expression(c, li, '<', '>', true, e)); });
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.rest, ">");
}

TEST(TplParserExpressions, Tails) {
  TemplateExp a = bv("a"), b = bv("b"), c = bv("c");
  // Both "+" and ":" take all that follows as their right side, so "a + b : c" is a + (b : c) and
  // "a : b + c" is a : (b + c). "of" counts only as a whole word, which is why offset is left
  // over.
  checkExpressions({
      {"x : y", mapIt(bv("x"), bv("y")), "", {}},
      {"x of v : y", A::MAP_EXP{bv("x"), bm("v"), bv("y")}, "", {}},
      {"x of v y", A::MAP_EXP{bv("x"), bm("v"), bv("y")}, "", {err(1, 8, "Expected character ':' after the position.")}},
      {"x offset", bv("x"), "offset", {}},
      {"a + b + c", seq({a, seq({b, c}, "+", "")}, "+", ""), "", {}},
      {"a : b : c", mapIt(a, mapIt(b, c)), "", {}},
      {"a + b : c", seq({a, mapIt(b, c)}, "+", ""), "", {}},
      {"a : b + c", mapIt(a, seq({b, c}, "+", "")), "", {}},
      {"a + + b", seq({a, bad(), b}, "+", ""), "", {err(1, 5, notExp)}},
  });
}

TEST(TplParserExpressions, StatementsAndConditions) {
  TemplateExp a = bv("a"), x = bv("x"), y = bv("y"), z = bv("z");
  // A "#" announces a statement without a text of its own: a call, a creation with "=" or an
  // addition with "+=". A plain value in that place gives this message.
  const std::string nonTempl =
      "Expecting a non-template expression: no-return function call or text variable creation/addition (var = exp "
      "or var += exp) at the position.";
  const std::string noThen = "Expected 'then' keyword at the position.";
  // The last item of a chain is its value, the ones before are statements. In "# a == b" the first
  // "=" is taken as a creation whose value then fails, so "= b" is left. After "if not x" no
  // pattern is read, hence "is" is taken for the branch. A missing "then" is reported and the
  // branch read anyway.
  checkExpressions({
      {"# t = 'a' # t += 'b' t",
       seq({A::TEXT_CREATE{"t", str("a")}, A::TEXT_ADD{"t", str("b")}, bv("t")}, "#", ""), "", {}},
      {"# t = 'a' # t", seq({A::TEXT_CREATE{"t", str("a")}, bad(), bv("t")}, "#", ""), "", {err(1, 13, nonTempl)}},
      {"# a == b", seq({A::TEXT_CREATE{"a", bad()}, bad()}, "#", ""), "= b", {err(1, 6, notExp)}},
      {"# x + = y", seq({bad(), seq({x, bad()}, "+", "")}, "#", ""), "= y", {err(1, 3, nonTempl)}},
      {"# a.b = x", seq({bad(), A::BOUND_VALUE{P("a", "b")}}, "#", ""), "= x", {err(1, 3, nonTempl)}},
      {"# f(x) y", seq({call("f", {x}), y}, "#", ""), "", {}},
      {"if x then y", A::IF_EXP{false, x, std::nullopt, y, std::nullopt}, "", {}},
      {"if not x then y else z", A::IF_EXP{true, x, std::nullopt, y, z}, "", {}},
      {"if x is SOME(v) then v", A::IF_EXP{false, x, MatchingExp(A::SOME_MATCH{bm("v")}), bv("v"), std::nullopt}, "", {}},
      {"if x is not NONE() then y", A::IF_EXP{true, x, MatchingExp(A::NONE_MATCH{}), y, std::nullopt}, "", {}},
      {"if not x is y then z", A::IF_EXP{true, x, std::nullopt, bv("is"), std::nullopt}, "y then z", {err(1, 10, noThen)}},
      {"if x y", A::IF_EXP{false, x, std::nullopt, y, std::nullopt}, "", {err(1, 6, noThen)}},
  });
  (void)a;
}

TEST(TplParserExpressions, EscapeOptions) {
  // An expression right after the value is its separator; further options follow a semicolon, with
  // or without a value. Naming the separator twice is no error: both entries stay, in the order of
  // the text.
  checkWithOpts({
      {"names %(, )%", A::ESCAPE_EXP{bv("names"), {{"separator", str(", ")}}}, "", {}},
      {"x; anchor", A::ESCAPE_EXP{bv("x"), {{"anchor", std::nullopt}}}, "", {}},
      {"x %(,)% ; separator = %(;)%", A::ESCAPE_EXP{bv("x"), {{"separator", str(",")}, {"separator", str(";")}}}, "", {}},
      {"x", bv("x"), "", {}},
      {"x ; = 1", A::ESCAPE_EXP{bv("x"), {{"#error#", lit("1", INT)}}}, "",
       {err(1, 5, "Expected an identifier at the position.")}},
  });
}

// --- template text ---------------------------------------------------------------------------------------

TEST(TplParserTemplates, TextAndLines) {
  TemplateExp a = bv("a"), b = bv("b"), c = bv("c");
  // "<<" drops the line break right after it and the one before ">>", while single quotes keep
  // both. Blanks before a line break vanish, but those before the closing sign stay. A line break
  // after an expression becomes a soft break. A line that holds nothing but "< >" leaves no text,
  // not even its break.
  checkExpressions({
      {"<<abc>>", str("abc"), "", {}},
      {"'abc'", str("abc"), "", {}},
      {"<<>>", str(""), "", {}},
      {"''", str(""), "", {}},
      {"<<\n>>", str(""), "", {}},
      {"<<  abc>>", str("  abc"), "", {}},
      {"<<abc  >>", str("abc  "), "", {}},
      {"<<  >>", str("  "), "", {}},
      {"<<\n  >>", str("  "), "", {}},
      {"<<a\nb>>", strs({"a\n", "b"}, false), "", {}},
      {"<<\n  abc  \n>>", str("  abc"), "", {}},
      {"<<\n\tabc\n>>", str("    abc"), "", {}},
      {"<<a\r\nb\rc>>", strs({"a\n", "b\n", "c"}, false), "", {}},
      {"<<\n\n  a\n\n>>", strs({"\n", "  a\n", "\n"}, true), "", {}},
      {"'a\n'", line("a\n"), "", {}},
      {"'\n  a\n'", strs({"\n", "  a\n"}, true), "", {}},
      {"'a\n  '", strs({"a\n", "  "}, false), "", {}},
      {"<<a<b>c>>", seq({str("a"), b, str("c")}, "<<", ">>"), "", {}},
      {"<<a <b> c>>", seq({str("a "), b, str(" c")}, "<<", ">>"), "", {}},
      {"'a<b>c'", seq({str("a"), b, str("c")}, "'", "'"), "", {}},
      {"<<x<a>\ny>>", seq({str("x"), a, soft(), str("y")}, "<<", ">>"), "", {}},
      {"<<x<a> \ny>>", seq({str("x"), a, soft(), str("y")}, "<<", ">>"), "", {}},
      {"<<a\n<b>>>", seq({line("a\n"), b}, "<<", ">>"), "", {}},
      {"<<<a>\n>>", a, "", {}},
      {"<<a<\"\\n\">\nb>>", seq({str("a"), strs({"\n", "b"}, false)}, "<<", ">>"), "", {}},
      {"<<a\\>b>>", str("a>b"), "", {}},
      {"<<a\\\\b>>", str("a\\b"), "", {}},
      {"'a\\'b'", str("a'b"), "", {}},
      {"<<a\\n\\ \\#>>", str("a\\n\\ \\#"), "", {}},
      {"<<a< >b>>", str("ab"), "", {}},
      {"<<\n  < >\n  x< >\n  y\n>>", strs({"  x\n", "  y"}, false), "", {}},
      {"<<x<a\n>y>>", seq({str("x"), a, str("y")}, "<<", ">>"), "", {}},
      {"<<a<<<b>>>c>>", seq({str("a"), str("b"), str("c")}, "<<", ">>"), "", {}},
  });
  // With "$" as the escape character a backslash before ">" has nothing to protect and stays in
  // the text, unlike in the rows above.
  checkExpressions({{"<<a$b$c>>", seq({str("a"), bv("b"), str("c")}, "<<", ">>"), "", {}},
                    {"<<a\\>b>>", str("a\\>b"), "", {}}},
                   '$', '$');
}

TEST(TplParserTemplates, Indentation) {
  TemplateExp a = bv("a"), b = bv("b"), c = bv("c");
  // Widths are relative to the level around them: expressions at columns 2, 3 and 4 give nested
  // blocks of 2, 1 and 1. Lines of plain text keep their blanks as characters. When a line goes
  // back to a depth where no block was opened, the block is closed and the blanks are written out,
  // as in "  b".
  checkExpressions({
      {"<<\n  a<b>\n  c\n>>", indent(2, {str("a"), b, soft(), str("c")}), "", {}},
      {"<<\n  a\n    <b>\n  c\n>>", seq({line("  a\n"), indent(4, {b, soft()}), str("  c")}, "<<", ">>"), "", {}},
      {"<<\n  <a>\n   <b>\n    <c>\n >>",
       indent(2, {a, soft(), indent(1, {b, soft(), indent(1, {c})})}), "", {}},
      {"<<\n    <a>\n  b\n>>", seq({indent(4, {a, soft()}), str("  b")}, "<<", ">>"), "", {}},
      {"<<\n  a\n  <# x += 'v' #>\n    b\n  c\n>>",
       seq({line("  a\n"), indent(4, {A::TEXT_ADD{"x", str("v")}, line("b\n")}), str("  c")}, "<<", ">>"), "", {}},
  });
  // The base indentation is that of the "<<" line.
  std::string text = "  t() ::= <<\n    a<b>\n  >>";
  TemplateExp e;
  Outcome r = run(text, [&](Chars& ch, LineInfo& li) {
    // Ten characters lie before the "<<". The line data still describe the whole line, and the
    // base indentation is taken from there.
    ch.remove_prefix(10);
    ASSERT_TRUE(templateExp(ch, li, '<', '>', e));
  });
  EXPECT_EQ(e, indent(2, {str("a"), b}));
  r = run("    x = <<\n    a\n  b\n    >>", [&](Chars& ch, LineInfo& li) {
    ch.remove_prefix(8);
    ASSERT_TRUE(templateExp(ch, li, '<', '>', e));
  });
  EXPECT_EQ(e, strs({"a\n", "b"}, false));
  EXPECT_EQ(r.errors, std::vector<std::string>{err(3, 1, "Indent level is under the level of the '<<' determined level (by 2 chars).")});
}

TEST(TplParserTemplates, Errors) {
  const std::string noText = "Not able to parse the text template expression from the point.";
  // If the closing ">>" is missing, the whole template becomes an ERROR_EXP and the message points
  // to the end of the text. In the second row "< b>" is read as an escape, which leaves a single
  // ">" that closes nothing.
  checkExpressions({
      {"<<abc", bad(), "", {err(1, 6, noText)}},
      {"<<a < b>>", bad(), "", {err(1, 10, noText)}},
      {"<<a<<b>>c>>", seq({str("a"), bad(), bv("b"), str(">c")}, "<<", ">>"), "", {err(1, 5, notExp)}},
  });
}

TEST(TplParserTemplates, StatementErrorIsRecorded) {
  TemplateExp e;
  Outcome r = run("<<<# a #>>>", [&](Chars& ch, LineInfo& li) { expression(ch, li, '<', '>', false, e); });
  ASSERT_FALSE(r.errors.empty());
  // Only the beginning of the story is checked: the first message must be the one about the
  // statement, whatever else is recorded after it.
  EXPECT_NE(r.errors[0].find("Expecting a non-template expression"), std::string::npos);
}

// --- the indentation builder ---------------------------------------------------------------------------------

namespace {
// An open token with its pieces in text order.
TextLevel open(std::vector<TemplateExp> items, std::vector<std::string> pieces, bool pending) {
  // An open level has a string token under construction: its pieces, and in pending a line end
  // that has been read but not yet written into them.
  TextLevel l;
  l.items = std::move(items);
  l.open = true;
  l.pieces = std::move(pieces);
  l.pending = pending;
  return l;
}
TextLevel closed(std::vector<TemplateExp> items) {
  TextLevel l;
  l.items = std::move(items);
  return l;
}
// pending matters only while a token is open, so for closed levels its value is left out of the
// comparison.
bool same(const TextLevel& a, const TextLevel& b) {
  return a.items == b.items && a.open == b.open && a.pieces == b.pieces && (!a.open || a.pending == b.pending);
}
}  // namespace

TEST(TplParserIndentation, StringPieces) {
  TemplateExp x = bv("x");
  struct Case {
    TextLevel in;
    std::string acc;
    TextLevel out;
  } add[] = {
      {closed({}), "abc", open({}, {"abc"}, false)},
      {open({}, {"q"}, true), "abc", open({}, {"q\n", "abc"}, false)},
      {open({}, {"q\n"}, true), "abc", open({}, {"q\n", "\n", "abc"}, false)},
      {open({}, {}, true), "abc", open({}, {"\n", "abc"}, false)},
      {open({}, {"q"}, false), "abc", open({}, {"q", "abc"}, false)},
      {closed({x}), "", closed({x})},
  };
  // A pending line end is settled before new characters are added: it is put on the last piece, or
  // becomes a piece of its own if that one already ends with a break or there is none. An empty
  // addition to a closed level changes nothing.
  for (Case& c : add) {
    addAccStringChars(c.in, c.acc);
    EXPECT_TRUE(same(c.in, c.out)) << c.acc;
  }
  struct Fin {
    TextLevel in;
    std::vector<TemplateExp> items;
  } fin[] = {
      {open({}, {"abc"}, false), {str("abc")}},
      {open({}, {"abc"}, true), {line("abc\n")}},
      {open({}, {"abc\n"}, true), {strs({"abc\n", "\n"}, true)}},
      {open({}, {"\n"}, false), {tok(Tpl::ST_NEW_LINE{})}},
      {open({}, {}, true), {tok(Tpl::ST_NEW_LINE{})}},
      {open({}, {}, false), {}},
      {open({}, {""}, false), {str("")}},
      {open({}, {"a\n", "b"}, false), {strs({"a\n", "b"}, false)}},
  };
  // Closing the token settles the pending line end too, so "abc" becomes the line "abc\n", and a
  // pending end alone gives ST_NEW_LINE. With no pieces and nothing pending no item is added,
  // whereas one empty piece still gives an empty string.
  for (Fin& f : fin) {
    finalizeLastStringToken(f.in);
    EXPECT_EQ(f.in.items, f.items);
    EXPECT_FALSE(f.in.open);
  }
}

TEST(TplParserIndentation, LineEndsEscapesAndLevels) {
  TemplateExp x = bv("x"), p = bv("p"), q = bv("q"), r = bv("r"), e = bv("e");
  const std::string under3 = "Indent level is under the level of the '<<' determined level (by 3 chars).";
  const std::string under1 = "Indent level is under the level of the '<<' determined level (by 1 chars).";
  {
    struct Case {
      TextLevel in;
      TextLevel out;
    } cases[] = {
        {closed({}), open({}, {"\n"}, false)},
        {closed({x}), closed({x, soft()})},
        {closed({soft()}), open({soft()}, {"\n"}, false)},
        {closed({x, tok(Tpl::ST_NEW_LINE{})}), open({x}, {"\n"}, false)},
    };
    for (Case& c : cases) {
      IndentStack st;
      long act = 0;
      // A line of white space alone does not take part in the indentation: neither its depth 5 nor
      // the blanks reach the result. After an expression its end is a soft break, and after a soft
      // break it is a real line break.
      EXPECT_FALSE(onNewLine(c.in, st, act, 5, " \t"));
      EXPECT_TRUE(same(c.in, c.out));
    }
  }
  {
    TextLevel l = closed({});
    IndentStack st;
    long act = 2;
    // At the current depth the text goes in without its trailing blanks, and the line end is left
    // pending.
    EXPECT_FALSE(onNewLine(l, st, act, 2, "ab  "));
    EXPECT_TRUE(same(l, open({}, {"ab"}, true)));
    l = closed({x});
    // Two columns deeper than the level, but with plain text: the difference is put in front as
    // blanks and the level stays at 2. Only an expression opens a new block.
    EXPECT_FALSE(onNewLine(l, st, act, 4, "ab"));
    EXPECT_TRUE(same(l, open({x}, {"  ab"}, true)));
    EXPECT_EQ(act, 2);
    l = closed({x});
    // An entry of the stack holds the absolute depth of an outer level and its items. Depth 3 is
    // below 4, so the block of width 4 - 2 = 2 is closed into q, and one blank is left to write in
    // front of ab.
    st = {{2, {q}}};
    act = 4;
    EXPECT_FALSE(onNewLine(l, st, act, 3, "ab"));
    EXPECT_TRUE(same(l, open({q, indent(2, {x})}, {" ab"}, true)));
    EXPECT_TRUE(st.empty());
    EXPECT_EQ(act, 2);
    l = closed({x});
    act = 4;
    // No outer level remains to return to. The line is reported as 4 - 1 = 3 too short, its text
    // is taken as it is, and the depth stays at 4.
    EXPECT_EQ(onNewLine(l, st, act, 1, "ab"), under3);
    EXPECT_TRUE(same(l, open({x}, {"ab"}, true)));
    EXPECT_EQ(act, 4);
  }
  {
    TextLevel l = closed({p});
    IndentStack st;
    long act = 2;
    EXPECT_FALSE(onEscapedExp(e, l, st, act, 2, "ab"));
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{p, str("ab"), e}));
    l = closed({p});
    // An expression that stands deeper opens a block: the items so far go on the stack with their
    // depth 2, and the text and the expression start a fresh list at 4.
    EXPECT_FALSE(onEscapedExp(e, l, st, act, 4, "ab"));
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{str("ab"), e}));
    EXPECT_EQ(st, (IndentStack{{2, {p}}}));
    EXPECT_EQ(act, 4);

    l = closed({p});
    st = {{2, {q}}};
    act = 4;
    EXPECT_FALSE(onEscapedExp(e, l, st, act, 2, ""));
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{q, indent(2, {p}), e}));
    EXPECT_EQ(act, 2);
    l = closed({p});
    st = {{2, {q}}};
    act = 4;
    // Depth 3 lies between the outer 2 and the current 4. The block of p is closed into the outer
    // items, which go back on the stack, and a new block is opened at 3.
    EXPECT_FALSE(onEscapedExp(e, l, st, act, 3, ""));
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{e}));
    EXPECT_EQ(st, (IndentStack{{2, {q, indent(2, {p})}}}));
    EXPECT_EQ(act, 3);
    l = closed({p});
    st = {{2, {q}}};
    act = 4;
    // Below the outermost level on the stack all blocks are closed, and the shortage is counted
    // from that level: 2 - 1 = 1. The depth follows the line down to 1, whereas with an empty
    // stack, as in the next case, it stays where it was.
    EXPECT_EQ(onEscapedExp(e, l, st, act, 1, ""), under1);
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{q, indent(2, {p}), e}));
    EXPECT_EQ(act, 1);
    l = closed({p});
    st = {};
    act = 4;
    EXPECT_EQ(onEscapedExp(e, l, st, act, 1, ""), under3);
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{p, e}));
    EXPECT_EQ(act, 4);
  }
  {
    TextLevel l = closed({p});
    // The innermost level is the last entry. Blocks are closed until the depth is no greater than
    // the wanted 1, so it goes from 4 to 2 and on to 0, with each closed level wrapped into the
    // one outside it.
    IndentStack st{{0, {r}}, {2, {q}}};
    long act = 4;
    popIndentStack(l, st, act, 1);
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{r, indent(2, {q, indent(2, {p})})}));
    EXPECT_EQ(act, 0);
    // A level without items still leaves an empty block behind, and the closing stops exactly at
    // the wanted depth.
    l = closed({});
    st = {{2, {q}}};
    act = 4;
    popIndentStack(l, st, act, 2);
    EXPECT_EQ(l.items, (std::vector<TemplateExp>{q, indent(2, {})}));
    EXPECT_EQ(act, 2);
  }
}

TEST(TplParserIndentation, TemplateEnd) {
  TemplateExp x = bv("x"), q = bv("q");
  struct Case {
    bool drop;
    TextLevel in;
    IndentStack st;
    long act, ind;
    std::string acc;
    std::vector<TemplateExp> out;
  } cases[] = {
      {true, open({}, {"q"}, true), {}, 0, 0, "", {str("q")}},
      {false, open({}, {"q"}, true), {}, 0, 0, "", {line("q\n")}},
      {true, closed({x, soft()}), {}, 0, 0, "", {x}},
      {false, closed({x, soft()}), {}, 0, 0, "", {x, soft()}},
      {true, closed({}), {}, 0, 2, "", {str("  ")}},
      {true, closed({x}), {}, 0, 2, "", {x}},
      {false, closed({x}), {}, 0, 2, "", {x, str("  ")}},
      {true, closed({x}), {}, 0, 0, "ab  ", {x, str("ab  ")}},
      {false, closed({x}), {}, 0, 0, "ab  ", {x, str("ab  ")}},
      {true, closed({x}), {{2, {q}}}, 4, 6, "ab", {q, indent(2, {x, str("  ab")})}},
      {false, closed({x}), {{2, {q}}}, 4, 6, "ab", {q, indent(2, {x, str("  ab")})}},
  };
  // With drop set, the last line end is removed, whether pending or a soft break, and so are
  // blanks standing alone before the closing sign after an expression. In an otherwise empty
  // template those blanks are the content and stay. Open blocks are closed last: depth 6 against 4
  // gives "  ab" inside the block of width 2.
  for (Case& c : cases) EXPECT_EQ(onTemplEnd(c.drop, c.in, c.st, c.act, c.ind, c.acc), c.out) << c.acc;
}

// --- patterns and matches ------------------------------------------------------------------------------------

TEST(TplParserMatches, Patterns) {
  MatchingExp a = bm("a"), b = bm("b"), c = bm("c");
  // The error pattern stands in wherever a pattern is missing, so a record field or a pair of
  // parentheses still gets a value.
  const std::string badPattern = "Expected a valid match binding expression at the position.";
  const MatchingExp errorPattern = A::LITERAL_MATCH{"#Error#", A::UNRESOLVED_TYPE{"#Error#"}};
  struct Case {
    std::string text;
    MatchingExp m;
    std::string rest;
    std::vector<std::string> errors;
  } cases[] = {
      {"REC", bm("REC"), "", {}},
      {"REC()", rec(P("REC")), "", {}},
      {"a.b", rec(P("a", "b")), "", {}},
      {"a.b as x", rec(P("a", "b")), "as x", {}},
      {"x as SOME(y)", A::BIND_AS_MATCH{"x", A::SOME_MATCH{bm("y")}}, "", {}},
      {"x asy", bm("x"), "asy", {}},
      {"_", A::REST_MATCH{}, "", {}},
      {"_x", A::REST_MATCH{}, "x", {}},
      {"true", A::LITERAL_MATCH{"true", BOOL}, "", {}},
      {"-1.5", A::LITERAL_MATCH{"-1.5", REAL}, "", {}},
      {"NONEx", bm("NONEx"), "", {}},
      {"SOMEthing", bm("SOMEthing"), "", {}},
      {"SOME", A::SOME_MATCH{A::REST_MATCH{}}, "", {}},
      {"SOME()", A::SOME_MATCH{A::REST_MATCH{}}, "", {}},
      {"SOME(_)", A::SOME_MATCH{A::REST_MATCH{}}, "", {}},
      {"NONE", A::NONE_MATCH{}, "", {}},
      {"NONE()", A::NONE_MATCH{}, "", {}},
      {"NONE ( )", A::NONE_MATCH{}, "", {}},
      {"NONE(x)", A::NONE_MATCH{}, "x)", {err(1, 6, "Expected character ')' after the position.")}},
      {"{}", A::LIST_MATCH{{}}, "", {}},
      {"{ }", A::LIST_MATCH{{}}, "", {}},
      {"{a, b}", A::LIST_MATCH{{a, b}}, "", {}},
      {"(a)", a, "", {}},
      {"(a, b, c)", A::TUPLE_MATCH{{a, b, c}}, "", {}},
      {"()", errorPattern, "", {err(1, 2, badPattern)}},
      {"h :: t", A::LIST_CONS_MATCH{bm("h"), bm("t")}, "", {}},
      {"a :: b :: c", A::LIST_CONS_MATCH{a, A::LIST_CONS_MATCH{b, c}}, "", {}},
      {"a : b", a, ": b", {}},
      {"a : : b", a, ": : b", {}},
      {"REC(f = p, g = q)", rec(P("REC"), {{"f", bm("p")}, {"g", bm("q")}}), "", {}},
      {"REC(f)", rec(P("REC"), {{"f", errorPattern}}), "",
       {err(1, 6, "Expected character '=' after the position."), err(1, 6, badPattern)}},
      {"\"a\nb\"", A::STRING_MATCH{"a\nb"}, "", {}},
      {"%(x)%", A::STRING_MATCH{"x"}, "", {}},
  };
  // A bare name binds a variable; a dot or parentheses make it a record. "as" is accepted only
  // after a bare name, so "a.b as x" stops before it. SOME and NONE may drop their parentheses.
  // One pattern in parentheses is just that pattern, and "::" groups to the right and must be
  // written without a gap.
  for (const Case& k : cases) {
    MatchingExp m;
    Outcome r = run(k.text, [&](Chars& ch, LineInfo& li) { m = matchBinding(ch, li); });
    EXPECT_EQ(m, k.m) << k.text;
    EXPECT_EQ(r.rest, k.rest) << k.text;
    EXPECT_EQ(r.errors, k.errors) << k.text;
  }
}

TEST(TplParserMatches, MatchExpressions) {
  TemplateExp x = bv("x"), y = bv("y"), z = bv("z"), e = bv("e");
  TemplateExp it = bv("it");
  // Cases without a "then" of their own share the next one, so A and B both get e. Without "match"
  // the value is it. An inner case takes all the cases that follow, so C belongs to B's match and
  // not to A's. A match without cases is reported but still gives a tree.
  checkExpressions({
      {"match x case SOME(y) then y case NONE() then z",
       A::MATCH_EXP{x, {{A::SOME_MATCH{bm("y")}, y}, {A::NONE_MATCH{}, z}}}, "", {}},
      {"case A case B then e", A::MATCH_EXP{it, {{bm("A"), e}, {bm("B"), e}}}, "", {}},
      {"case A then case B then x case C then y",
       A::MATCH_EXP{it, {{bm("A"), A::MATCH_EXP{it, {{bm("B"), x}, {bm("C"), y}}}}}}, "", {}},
      {"matches", bv("matches"), "", {}},
      {"cases", bv("cases"), "", {}},
      {"match x", A::MATCH_EXP{x, {}}, "", {err(1, 8, "Expected keyword 'case' at the position.")}},
      {"case A e", A::MATCH_EXP{it, {{bm("A"), e}}}, "", {err(1, 8, "Expected 'then' keyword at the position.")}},
  });
}

// --- type views ----------------------------------------------------------------------------------------------

TEST(TplParserTypeViews, Packages) {
  struct Case {
    std::string text;
    TypeView view;
    std::vector<std::string> errors;
    std::string rest;
  } cases[] = {
      {"package TplAbsyn\n  type Ident = String;\n  type TypedIdents = list<tuple<Ident, PathIdent>>;\n"
       "  uniontype PathIdent\n    record IDENT\n      Ident ident;\n    end IDENT;\n    record PATH_IDENT\n"
       "      Ident ident;\n      PathIdent path;\n    end PATH_IDENT;\n  end PathIdent;\nend TplAbsyn;",
       A::TYPE_VIEW{P("TplAbsyn"), true,
                    {{"Ident", A::ALIAS_DEF{STR}},
                     {"TypedIdents", A::ALIAS_DEF{A::LIST_TYPE{A::TUPLE_TYPE{{named(P("Ident")), named(P("PathIdent"))}}}}},
                     {"PathIdent", A::UNION_DEF{{{"IDENT", {{"ident", named(P("Ident"))}}},
                                                 {"PATH_IDENT", {{"ident", named(P("Ident"))}, {"path", named(P("PathIdent"))}}}}}}}},
       {}, ""},
      {"package builtin\n function stringListStringChar\n  input String inString;\n  output list<String> "
       "outStringList;\n end stringListStringChar;\nend builtin;",
       A::TYPE_VIEW{P("builtin"), true,
                    {{"stringListStringChar", A::FUNCTION_DEF{{{"inString", STR}}, {{"outStringList", A::LIST_TYPE{STR}}}, {}}}}},
       {}, ""},
      {"protected package Tpl end Tpl;", A::TYPE_VIEW{P("Tpl"), false, {}}, {}, ""},
      {"public package Tpl end Tpl;x", A::TYPE_VIEW{P("Tpl"), true, {}}, {}, "x"},
      {"package T record ST_NEW_LINE \"Always outputs the new-line char.\"  end ST_NEW_LINE;\n"
       " record R Boolean lastHasNewLine \"True when \\\" \\\\ ...\"; end R; end T;",
       A::TYPE_VIEW{P("T"), true, {{"ST_NEW_LINE", A::RECORD_DEF{{}}}, {"R", A::RECORD_DEF{{{"lastHasNewLine", BOOL}}}}}},
       {}, ""},
      {"package C constant Integer n; type A = Real[:]; end C;",
       A::TYPE_VIEW{P("C"), true, {{"n", A::CONSTANT_DEF{INT}}, {"A", A::ALIAS_DEF{A::ARRAY_TYPE{REAL}}}}}, {}, ""},
      {"package F function f replaceable type T subtypeof Any;\n replaceable type U subtypeof Any;\n input T x;"
       " output U y; replaceable type V subtypeof Any; end f; end F;",
       A::TYPE_VIEW{P("F"), true,
                    {{"f", A::FUNCTION_DEF{{{"x", named(P("T"))}}, {{"y", named(P("U"))}}, {"V", "U", "T"}}}}},
       {}, ""},
      {"package C constant Integer n = 1; end C;", A::TYPE_VIEW{P("C"), true, {{"n", A::CONSTANT_DEF{INT}}}},
       {err(1, 30, "Expected semicolon ';' at the position."), err(1, 30, "Expected 'end' keyword at the position.")},
       "= 1; end C;"},
      {"package R record endTag X endx; end endTag; end R;",
       A::TYPE_VIEW{P("R"), true, {{"endTag", A::RECORD_DEF{{{"endx", named(P("X"))}}}}}}, {}, ""},
  };
  // A view is public unless "protected" is written before it. The type parameters of a function
  // are listed last first, so T, U, V come out as V, U, T. A constant may not have a value: the
  // definition is kept, both messages point to the "=", and the rest of the text is left.
  for (const Case& c : cases) {
    TypeView v;
    Outcome r = run(c.text, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(absynDef(ch, li, v)); });
    EXPECT_EQ(v, c.view) << c.text;
    EXPECT_EQ(r.errors, c.errors) << c.text;
    EXPECT_EQ(r.rest, c.rest) << c.text;
  }
  TypeView v;
  // When no package follows, the word "public" is given back as well, so the caller sees the text
  // unchanged.
  Outcome r = run("public x", [&](Chars& ch, LineInfo& li) { EXPECT_FALSE(absynDef(ch, li, v)); });
  EXPECT_EQ(r.rest, "public x");
  // A string used as a comment is reported at its opening quote when it never closes, and the
  // remaining text is used up.
  r = run("package P \"open\n\nend P;", [&](Chars& ch, LineInfo& li) { absynDef(ch, li, v); });
  EXPECT_EQ(r.errors, std::vector<std::string>{err(1, 11, "Unmatched \" \" comment - reached end of file.")});
  EXPECT_EQ(r.rest, "");
}

TEST(TplParserTypeViews, Files) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("zub_test_TplParser_files_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "empty.tpl") << " // only a comment\n";
  std::ofstream(dir / "two.tpl") << "package A end A;\npackage B end B;\n";
  // One view is there beforehand, to show that the function adds to the list and does not replace
  // it. A file with nothing but a comment adds none and is no error.
  std::vector<TypeView> views{A::TYPE_VIEW{P("Z"), true, {}}};
  LineInfo li;
  std::optional<std::string> msg;
  ASSERT_TRUE(typeviewDefsFromFile((dir / "empty.tpl").string(), views, li, msg));
  EXPECT_EQ(views.size(), 1u);
  EXPECT_TRUE(errorMessages(li).empty());
  EXPECT_FALSE(msg);
  ASSERT_TRUE(typeviewDefsFromFile((dir / "two.tpl").string(), views, li, msg));
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[1].importPackage, P("A"));
  EXPECT_EQ(views[2].importPackage, P("B"));
  // A missing file still returns true. It is told apart by the message, which the caller can place
  // in its own text, and the list is left as it was.
  ASSERT_TRUE(typeviewDefsFromFile((dir / "none.tpl").string(), views, li, msg));
  EXPECT_EQ(msg, "No such file '" + (dir / "none.tpl").string() + "'.");
  EXPECT_EQ(views.size(), 3u);
  fs::remove_all(dir);
}

// --- long inputs: loops, not recursion ---------------------------------------------------------------------

TEST(TplParserLong, LongLinesListsAndTails) {
  std::string longLine(1000000, 'x');
  TemplateExp e;
  Outcome r = run("<<" + longLine + ">>", [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(expression(ch, li, '<', '>', false, e)); });
  EXPECT_EQ(e, str(longLine));

  std::string lines = "<<\n";
  for (int i = 0; i < 100000; ++i) lines += "  line <x>\n";
  lines += ">>";
  r = run(lines, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(expression(ch, li, '<', '>', false, e)); });
  EXPECT_TRUE(r.errors.empty());
  // One line for the opening sign, 100000 in between and one for the closing sign. A line lost or
  // counted twice anywhere would change the sum.
  EXPECT_EQ(r.lineNumber, 100002);

  std::string match = "match x";
  for (int i = 0; i < 10000; ++i) match += "\n case C" + std::to_string(i) + " then 'c'";
  r = run(match, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(expression(ch, li, '<', '>', false, e)); });
  EXPECT_EQ(e.as<A::MATCH_EXP>().cases.size(), 10000u);

  std::string plus = "a";
  // Because "+" groups to the right, the resulting tree is as deep as the chain is long. e is used
  // again below, so giving up such a deep tree is part of the test too.
  for (int i = 0; i < 100000; ++i) plus += " + a";
  r = run(plus, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(expression(ch, li, '<', '>', false, e)); });
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.rest, "");

  std::string cons = "h";
  for (int i = 0; i < 100000; ++i) cons += " :: h";
  MatchingExp m;
  r = run(cons, [&](Chars& ch, LineInfo& li) { m = matchBinding(ch, li); });
  EXPECT_EQ(r.rest, "");

  std::string path = "a";
  for (int i = 0; i < 100000; ++i) path += ".a";
  r = run(path, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(expression(ch, li, '<', '>', false, e)); });
  EXPECT_EQ(r.rest, "");

  std::string args = "f(a";
  for (int i = 0; i < 100000; ++i) args += ", a";
  args += ")";
  r = run(args, [&](Chars& ch, LineInfo& li) { ASSERT_TRUE(expression(ch, li, '<', '>', false, e)); });
  EXPECT_EQ(e.as<A::FUN_CALL>().args.size(), 100001u);
}

// --- debug texts under failtrace ------------------------------------------------------------------------------

TEST(TplParserFailtrace, Texts) {
  // The options are shared by the whole process, so they are set back before the flag is switched
  // on and again at the end; otherwise later tests would trace as well.
  ZubOptions::resetState();
  ZubOptions::parseArgs({"+d=failtrace"});
  // Clears the buffer first, so the returned text comes from this one parse only. The result of
  // the parse itself is of no interest here.
  auto traced = [](const std::string& text, const std::function<void(Chars&, LineInfo&)>& f) {
    PrintBuffer::clearError();
    run(text, f);
    return PrintBuffer::errorContents();
  };
  std::vector<std::string> lines;
  EXPECT_EQ(traced("x", [](Chars& c, LineInfo& li) { li = parseError(c, li, "m", false); }),
            "TplParser.parseError msg: " + err(1, 1, "m") + "\n");
  const std::string dq = "Unmatched \" \" quotes for a string constant - reached end of file.";
  // The function that finds the error writes its own line first, and parseError adds the finished
  // message with its position after it. The exact comparison fixes this order.
  EXPECT_EQ(traced("\"ab", [&](Chars& c, LineInfo& li) { stringConstant(c, li, lines); }),
            "Parse error - TplParser.doubleQuoteConst - " + dq + "\nTplParser.parseError msg: " + err(1, 1, dq) + "\n");
  const std::string vq = "Unmatched %] ]% quotes for a verbatim string constant - reached end of file.";
  EXPECT_EQ(traced("%[ab", [&](Chars& c, LineInfo& li) { stringConstant(c, li, lines); }),
            "Parse error - TplParser.verbatimConst - " + vq + "\nTplParser.parseError msg: " + err(1, 1, vq) + "\n");
  const std::string cq = "Unmatched \" \" comment - reached end of file.";
  EXPECT_EQ(traced("\"ab", [](Chars& c, LineInfo& li) { stringComment(c, li); }),
            "Parse error - TplParser.stringCommentRest - " + cq + "\nTplParser.parseError msg: " + err(1, 1, cq) + "\n");
  // The short indentation is noticed at the closing sign, because b is on the last line. Only a
  // warning is traced for it, without the line of parseError.
  EXPECT_EQ(traced("    x = <<\n    a\n  b>>", [](Chars& c, LineInfo& li) {
              TemplateExp e;
              c.remove_prefix(8);
              templateExp(c, li, '<', '>', e);
            }),
            "Parse warning onTemplEnd() - indent level is under the level of the '<<' determined level.\n");
  PrintBuffer::clearError();
  Tpl::StringToken t;
  EXPECT_FALSE(makeStrTokFromRevStrList({}, t));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "Parse invalid operation error - TplParser.makeStrTokFromRevStrList failed (an empty string list passed?) .\n");
  PrintBuffer::clearError();
  // The failing call also prints its messages to standard output; the capture keeps them out of
  // the test log, and just the trace is compared.
  testing::internal::CaptureStdout();
  EXPECT_THROW(templPackageFromFile("/nonexistent/x.tpl"), Failure);
  testing::internal::GetCapturedStdout();
  const std::string missing = "/nonexistent/x.tpl:1.1-1.1 Error:(parser)No such file '/nonexistent/x.tpl'.(col 1)";
  EXPECT_EQ(PrintBuffer::errorContents(),
            "TplParser.parseError msg: " + missing +
                "\nParse error - TplParser.templPackageFromFile failed for file '/nonexistent/x.tpl'.\n");
  ZubOptions::resetState();
  PrintBuffer::clearError();
}

// Fragments of the language put together at random: every parse ends, never
// reads past the text and leaves a suffix of it.
TEST(TplParserRobustness, RandomFragments) {
  const char* pieces[] = {"spackage", "P", "end", ";", "(", ")", "<<", ">>", "<", ">", "'", "\"", "%(", ")%", "\\n",
                          "\\", "#", "=", "+=", "::=", "$$=", "$", ":", "::", ",", "case", "then", "match", "if",
                          "else", "of", "is", "not", "SOME", "NONE", "_", "{", "}", "[", "]", "/*", "*/", "//",
                          "\n", "\r\n", " ", "\t", "x", "1.5e3", "true", "typeview", "package", "record", "uniontype",
                          "function", "input", "output", "replaceable", "type", "constant", "String", "list", "Option",
                          "tuple", "[:]", "as", ".", "it"};
  const size_t n = sizeof(pieces) / sizeof(pieces[0]);
  // A fixed start value makes the sequence the same in each run, so a failing text can be produced
  // again. next uses the upper bits, since the low bits of such a generator repeat after short
  // periods.
  unsigned long state = 12345;
  auto next = [&] {
    state = state * 6364136223846793005UL + 1442695040888963407UL;
    return static_cast<size_t>(state >> 33);
  };
  for (int i = 0; i < 20000; ++i) {
    // Half of the texts get a valid head; without it most would stop at the missing keyword and
    // hardly reach the definitions.
    std::string text = i % 2 ? "spackage P\n" : "";
    const size_t len = next() % 40;
    for (size_t k = 0; k < len; ++k) text += pieces[next() % n];
    Chars c = text;
    LineInfo li = makeStartLineInfo(c, "t.tpl");
    TemplatePackage p;
    ASSERT_TRUE(templPackage(c, li, p)) << text;
    // Equal end pointers show that the view was only shortened from the front: it still ends where
    // the text ends, so nothing was read past it and no other text was put in its place.
    ASSERT_EQ(c.data() + c.size(), text.data() + text.size()) << text;
    interleaveExpectEndOfFile(c, li);
    TemplateExp e;
    // The second half is tried as an expression. It may begin in the middle of a piece, which
    // gives openings that the list alone would not.
    Chars c2 = Chars(text).substr(text.size() / 2);
    LineInfo l2 = makeStartLineInfo(c2, "t.tpl");
    expression(c2, l2, '<', '>', false, e);
    ASSERT_EQ(c2.data() + c2.size(), text.data() + text.size()) << text;
  }
}
