/*
 * Runs short Modelica texts through the generated lexer and checks the token types, texts,
 * positions and error messages that come out. The lex helper reads a string stream to its end and
 * returns the tokens as plain values, which the table of cases and the position test compare.
 * Tests about the end of input, errors and the flat lexer call nextToken themselves, because they
 * need the end token, the exception or another lexer class. Both lexers are checked against the
 * same token numbers, and a separate test pins a sample of these.
 */
#include "modelica_lexer.hpp"
#include "parser/flat_modelica_lexer.hpp"

#include <antlr/TokenStreamRecognitionException.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Tok {
  int type;
  std::string text;
  int line = 0;
  int column = 0;
};

// All tokens of a text up to the end-of-file token (excluded).
std::vector<Tok> lex(const std::string& src) {
  std::istringstream in(src);
  modelica_lexer lexer(in);
  std::vector<Tok> out;
  // The end token has to be tested before storing: the lexer keeps returning it, so the loop has
  // no other normal exit. A lexical error leaves this helper as an exception, and the tokens read
  // so far are lost.
  for (;;) {
    antlr::RefToken t = lexer.nextToken();
    if (t->getType() == modelicaTokenTypes::EOF_) break;
    out.push_back({t->getType(), t->getText(), t->getLine(), t->getColumn()});
  }
  return out;
}

using T = modelicaTokenTypes;

struct Case {
  std::string src;
  std::vector<std::pair<int, std::string>> tokens;
};

TEST(ModelicaLexer, TokensAndTexts) {
  const std::vector<Case> cases = {
      {"a.+b", {{T::IDENT, "a"}, {T::PLUS_EW, ".+"}, {T::IDENT, "b"}}},
      {"3.+b", {{T::UNSIGNED_REAL, "3."}, {T::PLUS, "+"}, {T::IDENT, "b"}}},
      {"x*.5", {{T::IDENT, "x"}, {T::STAR, "*."}, {T::UNSIGNED_INTEGER, "5"}}},
      {"x<=.5", {{T::IDENT, "x"}, {T::LESSEQ, "<=."}, {T::UNSIGNED_INTEGER, "5"}}},
      {"x==.5", {{T::IDENT, "x"}, {T::EQEQ, "==."}, {T::UNSIGNED_INTEGER, "5"}}},
      {"x=.5", {{T::IDENT, "x"}, {T::EQUALS, "="}, {T::UNSIGNED_REAL, ".5"}}},
      {"a..b", {{T::IDENT, "a"}, {T::DOT, "."}, {T::DOT, "."}, {T::IDENT, "b"}}},
      {"1..2", {{T::UNSIGNED_REAL, "1."}, {T::UNSIGNED_REAL, ".2"}}},
      {"import A.*;", {{T::IMPORT, "import"}, {T::IDENT, "A"}, {T::STAR_EW, ".*"}, {T::SEMICOLON, ";"}}},
      {"a./b.^c.-d", {{T::IDENT, "a"}, {T::SLASH_EW, "./"}, {T::IDENT, "b"}, {T::POWER_EW, ".^"},
                      {T::IDENT, "c"}, {T::MINUS_EW, ".-"}, {T::IDENT, "d"}}},
      {"+& +. -. ^. /.", {{T::PLUS, "+&"}, {T::PLUS, "+."}, {T::MINUS, "-."}, {T::POWER, "^."}, {T::SLASH, "/."}}},
      {"<>. =. ==& <. >. >=", {{T::LESSGT, "<>."}, {T::EQUALS, "="}, {T::DOT, "."}, {T::EQEQ, "==&"},
                              {T::LESS, "<."}, {T::GREATER, ">."}, {T::GREATEREQ, ">="}}},
      {": :: := %", {{T::COLON, ":"}, {T::COLONCOLON, "::"}, {T::ASSIGN, ":="}, {T::MOD, "%"}}},
      {"_ _a a_1 __", {{T::WILD, "_"}, {T::IDENT, "_a"}, {T::IDENT, "a_1"}, {T::IDENT, "__"}}},
      {"'x y' 'end' 'a'b", {{T::IDENT, "'x y'"}, {T::IDENT, "'end'"}, {T::IDENT, "'a'"}, {T::IDENT, "b"}}},
      {"'a\\'b'", {{T::IDENT, "'a\\'b'"}}},
      {"\"a\\\"b\"", {{T::STRING, "a\\\"b"}}},
      {"\"\\n\\t\\?\"", {{T::STRING, "\\n\\t\\?"}}},
      {"/* a ** b */ x", {{T::IDENT, "x"}}},
      {"/* /* */ */", {{T::STAR, "*"}, {T::SLASH, "/"}}},
      {"x // note", {{T::IDENT, "x"}}},
      {"1e5 1E+05 1.e-3 1.5E+2 007 .5e3", {{T::UNSIGNED_REAL, "1e5"}, {T::UNSIGNED_REAL, "1E+05"},
                                          {T::UNSIGNED_REAL, "1.e-3"}, {T::UNSIGNED_REAL, "1.5E+2"},
                                          {T::UNSIGNED_INTEGER, "007"}, {T::UNSIGNED_REAL, ".5e3"}}},
      {"unsigned_real Unsigned_real", {{T::UNSIGNED_REAL, "unsigned_real"}, {T::IDENT, "Unsigned_real"}}},
      {"end End END Model Code code", {{T::END, "end"}, {T::IDENT, "End"}, {T::IDENT, "END"}, {T::IDENT, "Model"},
                                      {T::CODE, "Code"}, {T::IDENT, "code"}}},
      {"results overload defineunit der subtypeof matchcontinue",
       {{T::RESULTS, "results"}, {T::OVERLOAD, "overload"}, {T::DEFINEUNIT, "defineunit"}, {T::DER, "der"},
        {T::SUBTYPEOF, "subtypeof"}, {T::MATCHCONTINUE, "matchcontinue"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<Tok> got = lex(c.src);
    // Equal sizes are needed before the loop, which indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.tokens.size()) << c.src;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].type, c.tokens[i].first) << c.src << " token " << i;
      EXPECT_EQ(got[i].text, c.tokens[i].second) << c.src << " token " << i;
    }
  }
}

// The samples are spread over the numbering, so a shift shows where it starts: a token inserted
// between 20 and 58 would leave END alone and break the checks from UNSIGNED_REAL on.
TEST(ModelicaLexer, TypeNumbersArePinned) {
  EXPECT_EQ(T::ALGORITHM, 4);
  EXPECT_EQ(T::END, 20);
  EXPECT_EQ(T::UNSIGNED_REAL, 58);
  EXPECT_EQ(T::DOT, 59);
  EXPECT_EQ(T::STREAM, 65);
  EXPECT_EQ(T::LESSEQ, 66);
  EXPECT_EQ(T::POWER_EW, 77);
  EXPECT_EQ(T::WILD, 86);
  EXPECT_EQ(T::COLONCOLON, 88);
  EXPECT_EQ(T::IDENT, 109);
  EXPECT_EQ(T::ESC, 119);
  EXPECT_EQ(T::ALGORITHM_STATEMENT, 120);
  EXPECT_EQ(T::RGREATER, 168);
}

TEST(ModelicaLexer, LinesColumnsAndTabStops) {
  std::vector<Tok> got = lex("\tx\r\n  y \"a\nb\" z\n\t\tw");
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].line, 1);
  EXPECT_EQ(got[0].column, 9);  // a tab at column 1 moves to column 9
  EXPECT_EQ(got[1].line, 2);
  EXPECT_EQ(got[1].column, 3);
  EXPECT_EQ(got[2].text, "a\nb");  // a string may span lines
  EXPECT_EQ(got[2].line, 2);
  EXPECT_EQ(got[2].column, 5);
  EXPECT_EQ(got[3].line, 3);
  EXPECT_EQ(got[3].column, 4);
  EXPECT_EQ(got[4].line, 4);
  // Two tabs move the column from 1 to 9 and then to 17.
  EXPECT_EQ(got[4].column, 17);
}

TEST(ModelicaLexer, EndOfInputRepeats) {
  std::istringstream in("x");
  modelica_lexer lexer(in);
  EXPECT_EQ(lexer.nextToken()->getType(), T::IDENT);
  antlr::RefToken eof = lexer.nextToken();
  EXPECT_EQ(eof->getType(), T::EOF_);
  EXPECT_EQ(eof->getText(), "");
  // Reading past the end is allowed and gives the end token again.
  EXPECT_EQ(lexer.nextToken()->getType(), T::EOF_);
}

// Lexical errors leave nextToken wrapped as token-stream recognition errors,
// with the runtime's own wording.
TEST(ModelicaLexer, Errors) {
  struct ErrCase {
    std::string src;
    std::string message;
  };
  // A lone carriage return must be followed by a line feed, and a quoted identifier needs at least
  // one character. An "e" straight after digits starts an exponent, so 2end fails at "n" and is
  // not split into 2 and end.
  const std::vector<ErrCase> cases = {
      {"a ! b", "unexpected char: '!'"},
      {"a # b", "unexpected char: '#'"},
      {"x\ry", "expecting '0x0A', found ''y''"},
      {"\"abc", "expecting ''\"'', found 'EOF'"},
      {"'abc", "expecting ''''', found 'EOF'"},
      {"''", "unexpected char: '''"},
      {"/* abc", "expecting ''*'', found 'EOF'"},
      {"\"a\\qb\"", "unexpected char: 'q'"},
      {"2e", "unexpected char: EOF"},
      {"1.e+ ", "unexpected char: ' '"},
      {"2end", "unexpected char: 'n'"},
  };
  for (const ErrCase& c : cases) {
    std::istringstream in(c.src);
    modelica_lexer lexer(in);
    // Stays in place when nothing is thrown, so such a case fails with a readable difference.
    std::string message = "no error";
    try {
      // Ten calls are ample, as each case goes wrong by its second token; the bound keeps the loop
      // finite.
      for (int i = 0; i < 10; ++i) {
        if (lexer.nextToken()->getType() == T::EOF_) break;
      }
    } catch (const antlr::TokenStreamRecognitionException& e) {
      message = e.getMessage();
    }
    EXPECT_EQ(message, c.message) << c.src;
  }
}

TEST(ModelicaLexer, FlatLexerIsTheSameLexer) {
  std::istringstream in("a.b[2] := 1;");
  flat_modelica_lexer lexer(in);
  std::vector<int> types;
  for (;;) {
    int t = lexer.nextToken()->getType();
    if (t == T::EOF_) break;
    types.push_back(t);
  }
  // The flat lexer's results are compared with the type numbers of the ordinary lexer, so both
  // must share one numbering.
  EXPECT_EQ(types, (std::vector<int>{T::IDENT, T::DOT, T::IDENT, T::LBRACK, T::UNSIGNED_INTEGER, T::RBRACK,
                                     T::ASSIGN, T::UNSIGNED_INTEGER, T::SEMICOLON}));
}

}  // namespace
