// The template runtime: tokens written from strings, blocks and iterations,
// rendering with indentation, anchors, separators, alignment and wrapping,
// and the failtrace texts of misuse.
#include "template/Tpl.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

using namespace Tpl;

namespace {

// Keeps the string whole, even with a new line inside it; only the write functions cut strings
// into tokens.
StringToken S(const std::string& s) { return ST_STRING{s}; }
// The caller supplies the closing new line as part of s; nothing is added here.
StringToken L(const std::string& s) { return ST_LINE{s}; }
StringToken NL() { return ST_NEW_LINE{}; }
// The flag last tells whether the final string ends a line. It has to agree with the strings
// given, as in {"x", "y\n"} with true.
StringToken SL(std::vector<std::string> v, bool last) { return ST_STRING_LIST{std::move(v), last}; }
// A closed block of the tokens given in writing order.
StringToken B(BlockType t, const std::vector<StringToken>& toks) {
  // Putting each token in front leaves the newest first, which is the order the runtime keeps,
  // while the tests can list tokens as they read.
  Tokens l;
  for (const StringToken& x : toks) l = Tokens::cons(x, l);
  return ST_BLOCK{l, std::move(t)};
}
// The defaults turn the extras off: 0 for alignNum means no alignment and 0 for wrap means no
// wrapping, so the new-line separators given for them are not used.
IterOptions opts(std::optional<StringToken> sep, long alignNum = 0, long alignOfs = 0,
                 StringToken alignSep = ST_NEW_LINE{}, long wrap = 0, StringToken wrapSep = ST_NEW_LINE{},
                 std::optional<StringToken> empty = std::nullopt, long indexOffset = 0) {
  return ITER_OPTIONS{indexOffset, empty, sep, alignNum, alignOfs, alignSep, wrap, wrapSep};
}
StringToken iter(IterOptions o, const std::vector<StringToken>& elems) {
  return B(BT_ITERATION{o, 0}, elems);
}
// Reverses the newest-first list. Only the current token list is read, so tokens set aside on the
// block stack by an open block are not included.
std::vector<StringToken> tokensOf(const Text& t) {  // writing order
  std::vector<StringToken> v = t.as<MEM_TEXT>().tokens.toVector();
  return std::vector<StringToken>(v.rbegin(), v.rend());
}
// Goes through writeTok, so empty tokens are dropped just as they are in real writing.
Text written(const std::vector<StringToken>& toks) {
  Text t = emptyTxt();
  for (const StringToken& x : toks) t = writeTok(t, x);
  return t;
}
std::string render(const std::vector<StringToken>& toks) { return textString(written(toks)); }

// Switches the failtrace flag on for each test and restores the options and the error buffer
// afterwards, so neither the flag nor the traces reach other tests.
class Failtrace : public ::testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    ZubOptions::parseArgs({"+d=failtrace"});
    PrintBuffer::clearError();
  }
  void TearDown() override {
    ZubOptions::resetState();
    PrintBuffer::clearError();
  }
  // Runs f, which must fail, and gives what it traced.
  template <class F>
  std::string failsWith(F&& f) {
    // Cleared first, so the returned text holds only what this call of f traced and not the traces
    // of an earlier one.
    PrintBuffer::clearError();
    EXPECT_THROW(f(), Failure);
    return PrintBuffer::errorContents();
  }
};

}  // namespace

// Three ways of writing must give the same tokens: a string, the parsing variant and a list of
// characters. Text up to and including a new line becomes a line token, a new line on its own
// becomes ST_NEW_LINE, and a rest without one becomes a string token. So "ab\ncd\n\nef" gives two
// lines, a new line and a string, and "" adds nothing.
TEST(TplWrite, StringsAreCutAfterEachNewLine) {
  struct Case {
    std::string in;
    std::vector<StringToken> tokens;
  } cases[] = {
      {"ab\ncd\n\nef", {L("ab\n"), L("cd\n"), NL(), S("ef")}},
      {"\n", {NL()}},
      {"x\n", {L("x\n")}},
      {"\n\n", {NL(), NL()}},
      {"", {}},
      {"abc", {S("abc")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tokensOf(writeStr(emptyTxt(), c.in)), c.tokens) << c.in;
    EXPECT_EQ(tokensOf(writeParseNL(emptyTxt(), c.in)), c.tokens) << c.in;
    std::vector<std::string> chars;
    for (char ch : c.in) chars.push_back(std::string(1, ch));
    EXPECT_EQ(tokensOf(writeChars(emptyTxt(), chars)), c.tokens) << c.in;
  }
  // Newest first in the list itself.
  EXPECT_EQ(writeStr(emptyTxt(), "a\nb").as<MEM_TEXT>().tokens.front(), S("b"));
}

TEST(TplWrite, TakeLineOrString) {
  using V = std::vector<std::string>;
  // The result is the part up to and including the first new line, the untouched rest, and whether
  // a new line was found. Without one, everything is taken and the rest is empty.
  EXPECT_EQ(takeLineOrString({"a", "\n", "b"}), std::make_tuple(V{"a", "\n"}, V{"b"}, true));
  EXPECT_EQ(takeLineOrString({"a", "b"}), std::make_tuple(V{"a", "b"}, V{}, false));
  EXPECT_EQ(takeLineOrString({}), std::make_tuple(V{}, V{}, false));
}

TEST(TplWrite, EmptyTokensAndSoftNewLines) {
  EXPECT_EQ(writeTok(emptyTxt(), S("")), emptyTxt());
  EXPECT_EQ(writeTok(emptyTxt(), StringToken(ST_BLOCK{Tokens{}, BT_PLAIN{}})), emptyTxt());
  // A single blank is content and must be kept; only tokens without any content are dropped.
  EXPECT_EQ(tokensOf(writeTok(emptyTxt(), S(" "))), std::vector<StringToken>{S(" ")});
  Text a = writeStr(emptyTxt(), "a");
  // The first call ends the line after "a"; the second finds the text at a line start and adds
  // nothing.
  EXPECT_EQ(tokensOf(softNewLine(softNewLine(a))), (std::vector<StringToken>{S("a"), NL()}));
  EXPECT_EQ(softNewLine(emptyTxt()), emptyTxt());
  // The open block has no tokens yet, which counts as a line start, although the text before the
  // block ends in the middle of a line with "a".
  Text pushed = pushBlock(a, BT_INDENT{2});
  EXPECT_EQ(softNewLine(pushed), pushed);
  // The list's flag says that its last string ends a line, so no new line is added.
  Text list = writeTok(emptyTxt(), SL({"a", "b\n"}, true));
  EXPECT_EQ(softNewLine(list), list);
  // A block answers for its newest token, however deep.
  StringToken deep = B(BT_PLAIN{}, {B(BT_INDENT{2}, {S("x"), L("y\n")})});
  EXPECT_TRUE(isAtStartOfLine(deep));
  // An earlier line in the block does not matter: the newest token is x, so the answer is false.
  EXPECT_FALSE(isAtStartOfLine(B(BT_PLAIN{}, {L("y\n"), S("x")})));
  EXPECT_TRUE(isAtStartOfLine(StringToken(ST_BLOCK{Tokens{}, BT_PLAIN{}})));
}

TEST(TplWrite, WriteText) {
  Text t = writeStr(emptyTxt(), "t");
  EXPECT_EQ(writeText(t, emptyTxt()), t);
  // A source with no tokens is skipped before it is checked for open blocks, so this call returns
  // t instead of failing.
  EXPECT_EQ(writeText(t, pushBlock(emptyTxt(), BT_INDENT{2})), t);
  Text src = writeStr(writeStr(emptyTxt(), "a"), "b");
  Text out = writeText(t, src);
  // The source's tokens arrive as one plain block and are not merged one by one into the target's
  // list.
  EXPECT_EQ(out.as<MEM_TEXT>().tokens.front(), StringToken(ST_BLOCK{src.as<MEM_TEXT>().tokens, BT_PLAIN{}}));
  // With something written and a block still open, the source is incomplete and is refused.
  EXPECT_THROW(writeText(t, writeStr(pushBlock(src, BT_INDENT{2}), "y")), Failure);
}

// Writing puts a token in front of the existing list and leaves that list as it was, so a and b
// can both build on base. Changing tokens in place would break this.
TEST(TplWrite, ATextExtendedTwoWaysKeepsBoth) {
  Text base = writeStr(emptyTxt(), "base ");
  Text a = writeStr(base, "a");
  Text b = writeStr(base, "b");
  EXPECT_EQ(textString(a), "base a");
  EXPECT_EQ(textString(b), "base b");
  EXPECT_EQ(textString(base), "base ");
}

TEST(TplBlocks, PushPopAndIterationIndices) {
  Text t = writeStr(emptyTxt(), "x");
  // A block or iteration that is closed with nothing in it leaves no token behind, so the text
  // equals the one before the push.
  EXPECT_EQ(popBlock(pushBlock(t, BT_INDENT{2})), t);
  EXPECT_EQ(popIter(pushIter(t, opts(S(", ")))), t);

  Text it = pushIter(t, opts(S(", ")));
  EXPECT_EQ(getIteri_i0(it), 0);
  EXPECT_EQ(getIteri_i1(it), 1);
  // nextIter closes the element just written and moves the index on; i1 stays one above i0.
  it = nextIter(writeStr(it, "a"));
  EXPECT_EQ(getIteri_i0(it), 1);
  EXPECT_EQ(getIteri_i1(it), 2);

  // The index offset moves the starting value: with 5, i0 begins at 5 and i1 at 6.
  Text five = pushIter(t, opts(S(", "), 0, 0, NL(), 0, NL(), std::nullopt, 5));
  EXPECT_EQ(getIteri_i0(five), 5);
  EXPECT_EQ(getIteri_i1(five), 6);
}

TEST(TplBlocks, EmptyElementsAndRecordedTokens) {
  for (bool withEmpty : {false, true}) {
    std::optional<StringToken> empty;
    if (withEmpty) empty = S("-");
    Text it = pushIter(emptyTxt(), opts(S(","), 0, 0, NL(), 0, NL(), empty));
    it = nextIter(writeStr(it, "a"));
    // The middle element has nothing written. Without an empty token it is skipped and the index
    // stays, so the end value is 2; with "-" it is recorded and the index reaches 3.
    it = nextIter(it);
    it = nextIter(writeStr(it, "c\nd"));
    EXPECT_EQ(getIteri_i0(it), withEmpty ? 3 : 2);
    // Finished elements wait in the top entry of the block stack, newest first, while the current
    // element is written to the text's own token list.
    const Tokens& elems = it.as<MEM_TEXT>().blocksStack.front().first;
    ASSERT_EQ(elems.size(), withEmpty ? 3u : 2u);
    // An element of several tokens is wrapped in a plain block so that it counts as one; the
    // single token "a" is stored as it is.
    EXPECT_EQ(elems.front(), B(BT_PLAIN{}, {L("c\n"), S("d")}));
    EXPECT_EQ(elems.toVector().back(), S("a"));
    EXPECT_EQ(textString(popIter(it)), withEmpty ? "a,-,c\nd" : "a,c\nd");
  }
}

TEST(TplRender, Tokens) {
  EXPECT_EQ(render({S("a"), NL(), S("b")}), "a\nb");
  EXPECT_EQ(textString(emptyTxt()), "");
  EXPECT_EQ(strTokString(L("x\n")), "x\n");
  EXPECT_EQ(strTokString(NL()), "\n");
  // Unlike writeStr, stringText does not cut at new lines, so the whole string is one token.
  Text st = stringText("a\nb");
  EXPECT_EQ(tokensOf(st), std::vector<StringToken>{S("a\nb")});
  EXPECT_EQ(textString(st), "a\nb");
  // The column counts all three characters.
  EXPECT_EQ(tokString(S("a\nb"), 0, false, 0).column, 3);
}

// In the middle of a line an indent block writes its width at once: "ab" with an indent of 4 gives
// "ab    c", and the next line starts with 4 blanks. An anchor indents by the column where it
// opens, so after "foo(" the following line gets 4 blanks.
TEST(TplRender, BlocksRowByRow) {
  // A relative indent adds to the surrounding one: 2 and 2 put "b" at 4, while the first line
  // keeps the surrounding 2. An absolute indent replaces it: its first line drops the blanks still
  // to be written, so "a" stands at column 0 and "b" at 4.
  struct Case {
    const char* name;
    std::vector<StringToken> tokens;
    std::string out;
  } cases[] = {
      {"indent at a line start; the empty line gets no blanks",
       {B(BT_INDENT{2}, {L("x\n"), NL(), S("y")})},
       "  x\n\n  y"},
      {"indent in the middle of a line", {S("ab"), B(BT_INDENT{4}, {L("c\n"), S("d")})}, "ab    c\n    d"},
      {"anchor", {S("foo("), B(BT_ANCHOR{0}, {L("a,\n"), S("b")})}, "foo(a,\n    b"},
      {"abs indent in the middle of a line inside an indent",
       {B(BT_INDENT{2}, {S("p"), B(BT_ABS_INDENT{0}, {L("x\n"), S("y")}), NL(), S("q")})},
       "  px\ny\n  q"},
      {"abs indent at a line start with pending indentation",
       {B(BT_INDENT{2}, {B(BT_ABS_INDENT{4}, {L("a\n"), S("b")})})},
       "a\n    b"},
      {"rel indent at a line start", {B(BT_INDENT{2}, {B(BT_REL_INDENT{2}, {L("a\n"), S("b")})})}, "  a\n    b"},
      {"an indent ending at a line start inside an abs indent continues at its indentation",
       {L("x\n"), B(BT_ABS_INDENT{4}, {B(BT_INDENT{2}, {L("a\n")}), L("b\n"), S("c")})},
       "x\n  a\n    b\n    c"},
      {"a plain block takes the surrounding place",
       {S("ab"), B(BT_ANCHOR{0}, {B(BT_PLAIN{}, {L("x\n"), S("y")})})},
       "abx\n  y"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.tokens), c.out) << c.name;
}

// The arguments after the tokens are the column, whether the place is a line start, and the
// indentation; Rendered gives the text and then the same three. At a line start the column is the
// number of blanks still to be written.
TEST(TplRender, BlockStringState) {
  // An empty indent block: nothing at a line start, its width in the middle.
  EXPECT_EQ(blockString(BT_INDENT{2}, {}, 3, true, 1), (Rendered{"", 3, true, 1}));
  EXPECT_EQ(blockString(BT_INDENT{2}, {}, 3, false, 1), (Rendered{"  ", 5, false, 1}));
  // The indentation returned is always the one given.
  EXPECT_EQ(blockString(BT_REL_INDENT{2}, {L("a\n")}, 2, true, 2), (Rendered{"  a\n", 2, true, 2}));
  // The 2 blanks still owed are dropped by the absolute indent, so "a" ends at column 1 and not 3.
  EXPECT_EQ(blockString(BT_ABS_INDENT{4}, {S("a")}, 2, true, 2), (Rendered{"a", 1, false, 2}));
  // Both strings begin at a line start and get 3 blanks each, so the final column is 3 + 1 = 4.
  EXPECT_EQ(stringListString({"a\n", "b"}, 3, true, 3, ""), (Rendered{"   a\n   b", 4, false, 3}));
  EXPECT_EQ(tokString(SL({"x", "y\n"}, true), 5, false, 0), (Rendered{"xy\n", 0, true, 0}));
  // The empty string does not use up the line start. The 2 blanks come from the column, since the
  // indentation is 0, and are written before "x", which gives column 3.
  EXPECT_EQ(tokString(SL({"", "x"}, false), 2, true, 0), (Rendered{"  x", 3, false, 0}));
}

TEST(TplRender, SpaceStr) {
  // Negative counts give an empty string, just as zero does.
  EXPECT_EQ(spaceStr(-3), "");
  EXPECT_EQ(spaceStr(0), "");
  for (long n : {15L, 16L, 37L}) EXPECT_EQ(spaceStr(n), std::string(static_cast<size_t>(n), ' '));
}

// An alignment separator takes the place of the normal one: with alignNum 2, "a, b" is followed by
// ",\n" and not by ", ". An offset equal to alignNum makes the first element an alignment point,
// which gives "|ab|c", but with a separator set the first element is written without it.
TEST(TplRender, Iterations) {
  std::vector<StringToken> abc{S("a"), S("b"), S("c")};
  std::vector<StringToken> ae{S("a"), S("b"), S("c"), S("d"), S("e")};
  // Wrapping looks at the column before an element is written and breaks once the width is
  // reached. With a width of 10, "aaaa, " stands at 6, so "bbbb" still follows; "aaaa, bbbb, "
  // stands at 12, so "cccc" goes to a new line. A line can therefore be longer than the width.
  // With a width of 4, "abcd" reaches it exactly and breaks.
  struct Case {
    const char* name;
    std::vector<StringToken> tokens;
    std::string out;
  } cases[] = {
      {"separator", {iter(opts(S(", ")), abc)}, "a, b, c"},
      {"new-line separator in an indent", {B(BT_INDENT{2}, {iter(opts(NL()), abc)})}, "  a\n  b\n  c"},
      {"single element", {iter(opts(S(", ")), {S("a")})}, "a"},
      {"alignment replaces the separator", {iter(opts(S(", "), 2, 0, L(",\n")), ae)}, "a, b,\nc, d,\ne"},
      {"wrap after the separator",
       {iter(opts(S(", "), 0, 0, NL(), 10, NL()), {S("aaaa"), S("bbbb"), S("cccc")})},
       "aaaa, bbbb, \ncccc"},
      {"wrap without separator", {iter(opts(std::nullopt, 0, 0, NL(), 4, NL()), {S("ab"), S("cd"), S("ef")})},
       "abcd\nef"},
      {"alignment without separator", {iter(opts(std::nullopt, 2, 0, NL()), ae)}, "ab\ncd\ne"},
      {"first element an alignment point without separator", {iter(opts(std::nullopt, 2, 2, S("|")), abc)},
       "|ab|c"},
      {"with a separator the first element is written alone", {iter(opts(S(","), 2, 2, S("|")), abc)},
       "a,b|c"},
      {"negative wrap never wraps", {iter(opts(S(", "), 0, 0, NL(), -1, NL()), abc)}, "a, b, c"},
      {"concatenation", {iter(opts(std::nullopt), abc)}, "abc"},
      {"no elements", {S("x"), iter(opts(S(", ")), {})}, "x"},
      {"block separators indent", {S("f("), B(BT_ANCHOR{0}, {iter(opts(L(",\n")), abc)})}, "f(a,\n  b,\n  c"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.tokens), c.out) << c.name;
  // The column after rendering counts separators too: "a, b, c" is 7 characters long.
  EXPECT_EQ(tokString(iter(opts(S(", ")), abc), 0, true, 0).column, 7);

  // Elements recorded through the empty token.
  Text it = pushIter(emptyTxt(), opts(S(","), 0, 0, NL(), 0, NL(), S("")));
  // Each round writes nothing, yet the empty token makes it an element, so three elements are
  // joined by two separators.
  for (int i = 0; i < 3; ++i) it = nextIter(it);
  EXPECT_EQ(textString(popIter(it)), ",,");
}

TEST(TplRender, DeepNestingAndLongTexts) {
  // Nested blocks render without native recursion and append each character once.
  Text t = emptyTxt();
  const int depth = 200000;
  // Each block is opened inside the one before it. A width of 0 adds no blanks, so the output is
  // exactly one x for each level.
  for (int i = 0; i < depth; ++i) t = pushBlock(writeStr(t, "x"), BT_INDENT{0});
  for (int i = 0; i < depth; ++i) t = popBlock(t);
  EXPECT_EQ(textString(t), std::string(depth, 'x'));
  StringToken deep = t.as<MEM_TEXT>().tokens.front();
  // The answer lies in the newest token at the bottom of the nesting. The innermost block was
  // closed empty and left nothing, so that token is the last "x".
  EXPECT_FALSE(isAtStartOfLine(deep));
  // Iterations whose elements open nested blocks, many levels deep.
  Text n = emptyTxt();
  for (int i = 0; i < 1000; ++i) n = pushBlock(pushIter(n, opts(S(","))), BT_INDENT{0});
  n = writeStr(n, "x");
  // Unwinding closes the inner block, writes "y" after it, records both as one element and closes
  // the iteration. Every iteration has a single element, so no "," appears and the result is one x
  // followed by a thousand y.
  for (int i = 0; i < 1000; ++i) n = popIter(nextIter(writeStr(popBlock(n), "y")));
  std::string expect = "x";
  for (int i = 0; i < 1000; ++i) expect += "y";
  EXPECT_EQ(textString(n), expect);
}

TEST(TplStrings, TokensAndTexts) {
  EXPECT_EQ(textStrTok(emptyTxt()), S(""));
  // As in writeText, a text with no tokens is answered before open blocks are looked at, so this
  // gives an empty string token and no failure.
  EXPECT_EQ(textStrTok(pushBlock(emptyTxt(), BT_INDENT{1})), S(""));
  Text ab = writeStr(writeStr(emptyTxt(), "a"), "b");
  EXPECT_EQ(textStrTok(ab), B(BT_PLAIN{}, {S("a"), S("b")}));
  EXPECT_EQ(strTokText(L("x\n")), written({L("x\n")}));
  EXPECT_EQ(booleanString(true), "true");
  EXPECT_EQ(booleanString(false), "false");
  // The template function receives a text to extend and returns the result, which tplString then
  // renders; returning it unchanged gives an empty string.
  auto none = [](const Text& txt, int) { return txt; };
  EXPECT_EQ(tplString(none, 0), "");
  auto two = [](const Text& txt, const std::string& a, const std::string& b) { return writeStr(writeStr(txt, a), b); };
  EXPECT_EQ(tplString2(two, std::string("a"), std::string("\nb")), "a\nb");
}

TEST(TplStrings, TextFile) {
  // The process id in the name keeps test runs that happen at the same time out of each other's
  // directory.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zub_test_Tpl_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string file = (dir / "out.txt").string();
  // A file left by an earlier run would make the check that nothing was written fail.
  std::filesystem::remove(file);
  // The open block makes rendering fail before the file is opened, so no file appears. textFile
  // does not pass the failure on, so the call needs no EXPECT_THROW.
  textFile(pushBlock(writeStr(emptyTxt(), "open"), BT_INDENT{2}), file);
  EXPECT_FALSE(std::filesystem::exists(file));
  textFile(writeStr(emptyTxt(), "a\nb"), file);
  std::ifstream in(file);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "a\nb");
  std::filesystem::remove_all(dir);
}

// The traced texts are compared exactly, down to the blank before some of the closing new lines.
TEST_F(Failtrace, MisuseTexts) {
  Text t = writeStr(emptyTxt(), "x");
  Text open = pushBlock(t, BT_INDENT{2});
  EXPECT_EQ(failsWith([&] { writeText(t, writeStr(open, "y")); }),
            "-!!!Tpl.writeText failed - incomplete text was passed to be written\n");
  EXPECT_EQ(failsWith([&] { popBlock(t); }),
            "-!!!Tpl.popBlock failed - probably pushBlock and popBlock are not well balanced !\n");
  EXPECT_EQ(failsWith([&] { nextIter(open); }),
            "-!!!Tpl.nextIter failed - nextIter was called in a non-iteration context ? \n");
  // "late" was written after the last point where an element was closed, so it belongs to no
  // element and popIter refuses it.
  EXPECT_EQ(failsWith([&] { popIter(writeStr(pushIter(t, opts(S(","))), "late")); }),
            "-!!!Tpl.popIter failed - probably pushIter and popIter are not well balanced or something was "
            "written between the last nextIter and popIter ?\n");
  // Only the innermost open block is looked at. Here that is the indent, so the index is not found
  // although an iteration is open around it.
  EXPECT_EQ(failsWith([&] { getIteri_i0(pushBlock(pushIter(t, opts(S(","))), BT_INDENT{2})); }),
            "-!!!Tpl.getIter_i0 failed - getIter_i0 was called in a non-iteration context ? \n");
  EXPECT_EQ(failsWith([&] { getIteri_i1(t); }),
            "-!!!Tpl.getIter_i1 failed - getIter_i1 was called in a non-iteration context ? \n");
  EXPECT_EQ(failsWith([&] { textString(open); }), "-!!!Tpl.textString failed - a non-comlete text was given.\n");
  EXPECT_EQ(failsWith([&] { textStrTok(writeStr(open, "y")); }),
            "-!!!Tpl.textStrTok failed - incomplete text was passed to be converted.\n");
  PrintBuffer::clearError();
  // Called outside failsWith because textFile does not throw. The trace has two lines, since
  // textString fails first and textFile then adds its own.
  textFile(open, "/nonexistent-dir/never.txt");
  EXPECT_EQ(PrintBuffer::errorContents(),
            "-!!!Tpl.textString failed - a non-comlete text was given.\n"
            "-!!!Tpl.textFile failed - a system error ?\n");
  PrintBuffer::clearError();
  ErrorQueue::resetState();
  // This text is complete, so rendering succeeds and only the writing to the missing directory
  // fails, which leaves the single textFile line.
  textFile(t, "/nonexistent-dir/never.txt");
  EXPECT_EQ(PrintBuffer::errorContents(), "-!!!Tpl.textFile failed - a system error ?\n");
}
