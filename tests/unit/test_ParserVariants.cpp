// The interactive-input parser and the flat-model parser: their trees, in
// ANTLR's list form, their errors and their recovery messages.
#include "flat_modelica_parser.hpp"
#include "modelica_expression_parser.hpp"
#include "modelica_lexer.hpp"
#include "parser/MyAST.hpp"
#include "parser/Parser.hpp"
#include "parser/flat_modelica_lexer.hpp"
#include "base/ErrorQueue.hpp"
#include "tests/support/ParseTree.hpp"

#include <antlr/ASTFactory.hpp>
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamException.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Outcome = ParseOutcome;

// Both parsers are fed by flat_modelica_lexer, whichever one is named as P. The start rule comes
// in as a member pointer, so it must be a void method of P without parameters, and a test for
// another rule only has to pass a different pointer.
template <class P>
Outcome parseWith(const std::string& src, void (P::*rule)(), bool render = true) {
  return parseTree<flat_modelica_lexer>(src, rule, render);
}

Outcome interactive(const std::string& src) {
  return parseWith<modelica_expression_parser>(src, &modelica_expression_parser::interactive_statements);
}

// A caller that passes render as false can check only the errors and messages, not the tree text.
Outcome flat(const std::string& src, bool render = true) {
  return parseWith<flat_modelica_parser>(src, &flat_modelica_parser::stored_definition, render);
}

class ParserVariants : public ::testing::Test {
 protected:
  // The error queue and the parser state are reached through static calls, so they outlive a
  // single test and are cleared before each one. SetUp runs once per test, not once per table row:
  // the loops below rely on the queue being empty again when the next row is parsed. Otherwise the
  // row after "x = 1;" would still see the message of that row.
  void SetUp() override {
    ErrorQueue::resetState();
    Parser::resetState();
  }
};

// In a row, error is what ended the parse, as a text followed by @line:column, while messages
// holds the errors that the parser reported and got past by skipping to a later token. A recovered
// row has a tree and an empty error. Both fields are filled when one recovery succeeds and the
// parse fails further on.
struct Case {
  std::string src;
  // Empty in every row that has an error. Otherwise the text begins with a space, which is part of
  // the comparison.
  std::string tree;
  std::string error;
  std::string messages;
};

TEST_F(ParserVariants, InteractiveStatements) {
  // Separators between statements leave no node, but a final ";" does: "1; 2; 3" gives three
  // siblings and "1; 2; 3;" the same three followed by ";". Columns count from 1, and an
  // unexpected end lies just past the text, so the five characters of "x = 1" give 1:6. With a ";"
  // behind it the same statement is recovered from, because there is now a token to resume at.
  const std::vector<Case> cases = {
      {"x := 1; f(x)",
       " ( INTERACTIVE_ALG ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ) ( INTERACTIVE_EXP ( FUNCTION_CALL f"
       " ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST x ) ) ) )",
       "", ""},
      {"x;", " ( INTERACTIVE_EXP x ) ;", "", ""},
      {"x", " ( INTERACTIVE_EXP x )", "", ""},
      {"1; 2; 3", " ( INTERACTIVE_EXP 1 ) ( INTERACTIVE_EXP 2 ) ( INTERACTIVE_EXP 3 )", "", ""},
      {"1; 2; 3;", " ( INTERACTIVE_EXP 1 ) ( INTERACTIVE_EXP 2 ) ( INTERACTIVE_EXP 3 ) ;", "", ""},
      {"x == 1", " ( INTERACTIVE_EXP ( == x 1 ) )", "", ""},
      {"a.b; x[1]; 2^3; a < b; 1:10; 1:2:10; x as y",
       " ( INTERACTIVE_EXP ( . a b ) ) ( INTERACTIVE_EXP ( x ( [ 1 ) ) ) ( INTERACTIVE_EXP ( ^ 2 3 ) )"
       " ( INTERACTIVE_EXP ( < a b ) ) ( INTERACTIVE_EXP ( RANGE2 1 10 ) ) ( INTERACTIVE_EXP ( RANGE3 1 2 10 ) )"
       " ( INTERACTIVE_EXP ( as x y ) )",
       "", ""},
      {"break; return", " ( INTERACTIVE_ALG ( ALGORITHM_STATEMENT break COMMENT ) ) ( INTERACTIVE_ALG"
       " ( ALGORITHM_STATEMENT return COMMENT ) )", "", ""},
      {"for i in 1:3 loop x := i; end for",
       " ( INTERACTIVE_ALG ( ALGORITHM_STATEMENT ( for i in ( RANGE2 1 3 ) ( ALGORITHM_STATEMENT ( := x i ) COMMENT ) )"
       " COMMENT ) )", "", ""},
      {"if c then x := 1; end if",
       " ( INTERACTIVE_ALG ( ALGORITHM_STATEMENT ( if c ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ) COMMENT ) )", "",
       ""},
      {"x := 1 \"doc\"", " ( INTERACTIVE_ALG ( ALGORITHM_STATEMENT ( := x 1 ) ( COMMENT ( STRING_COMMENT doc ) ) ) )", "",
       ""},
      {"x = 1;", " INTERACTIVE_ALG ;", "",
       "[:1:6-1:6:writable] Error: Algorithms can not contain equations ('='), use assignments (':=') instead,"
       " parsing resumed at token ';' on line 1, column 6\n"},
      {"x = 1", "", "unexpected end of file @1:6", ""},
      {"", "", "unexpected end of file @1:1", ""},
      {"  // only a comment\n", "", "unexpected end of file @2:1", ""},
      {";", "", "unexpected token: ; @1:1", ""},
      {"x;;", "", "unexpected token: ; @1:3", ""},
      {"a b", "", "expecting SEMICOLON, found 'b' @1:3", ""},
      {"x.y := 1", "", "expecting SEMICOLON, found ':=' @1:5", ""},
      {"x)", "", "unexpected token: x @1:1", ""},
      // incomplete input ends at the end of the input, not at the last argument
      {"f(a, b", "", "unexpected end of file @1:7", ""},
      {"f(a, b, c", "", "unexpected end of file @1:10", ""},
  };
  // The checks are EXPECT, so one failing row does not hide the rest, and the source text is
  // attached to name the row.
  for (const Case& c : cases) {
    Outcome o = interactive(c.src);
    EXPECT_EQ(o.error, c.error) << c.src;
    EXPECT_EQ(o.tree, c.tree) << c.src;
    EXPECT_EQ(ErrorQueue::printMessagesStr(), c.messages) << c.src;
  }
}

// The numbers are pinned as plain values because they are also the node types in the trees: a
// token added in the middle of the vocabulary would shift those after it and fail here.
TEST_F(ParserVariants, InteractiveVocabulary) {
  std::istringstream in("");
  modelica_lexer lexer(in);
  modelica_expression_parser parser(lexer);
  // With 172 tokens the valid numbers are 0 to 171, so INTERACTIVE_EXP is the last one and 172 is
  // the first to have no name.
  EXPECT_EQ(parser.getNumTokens(), 172);
  EXPECT_STREQ(parser.getTokenName(164), "FLAT_IDENT");
  EXPECT_STREQ(parser.getTokenName(171), "INTERACTIVE_EXP");
  EXPECT_EQ(parser.getTokenName(172), nullptr);
  EXPECT_EQ(modelica_expression_parserTokenTypes::INTERACTIVE_STMT, 169);
  EXPECT_EQ(modelica_expression_parserTokenTypes::INTERACTIVE_ALG, 170);
  // init_ast_factory prepares the factory for this parser's vocabulary, so it comes before the
  // first create. The highest number is used, since a table that is one entry short would show
  // there first.
  antlr::ASTFactory factory("MyAST", MyAST::factory);
  modelica_expression_parser::init_ast_factory(factory);
  EXPECT_EQ(factory.create(171, "INTERACTIVE_EXP")->getType(), 171);
}

}  // namespace

namespace {

TEST_F(ParserVariants, FlatTrees) {
  // Builds the expected text for a class named M. The argument is what follows the name and needs
  // its own leading space; an empty one stands for a class without elements, or one whose elements
  // were all dropped in recovery.
  auto cls = [](const std::string& t) { return " ( STORED_DEFINITION ( CLASS_DEFINITION class M" + t + " ) )"; };
  // Dotted names nest to the right, "M.N.O" as ( . M ( . N O ) ), while "::" nests to the left. A
  // declared name is wrapped in FLAT_IDENT only if a binding follows it. Text after the first
  // complete class, such as "xyz", is not an error. Differing names are reported at the "end"
  // keyword: in "class M end B;" that is column 9, not the column of B.
  const std::vector<Case> cases = {
      {"", " STORED_DEFINITION", "", ""},
      {"class M Real a.b[2].c; Real a.d[3]; end M;",
       cls(" ( DECLARATION Real ( . a ( . ( b ( [ 2 ) ) c ) ) COMMENT ) ( DECLARATION Real ( . a ( d ( [ 3 ) ) ) COMMENT )"),
       "", ""},
      {"class M Real a.b = 1; Real x[2] = 1; Real _; end M;",
       cls(" ( DECLARATION Real ( FLAT_IDENT ( . a b ) ( = 1 ) ) COMMENT ) ( DECLARATION Real ( FLAT_IDENT ( x ( [ 2 ) )"
           " ( = 1 ) ) COMMENT ) ( DECLARATION Real _ COMMENT )"),
       "", ""},
      {"class M end M; xyz", cls(""), "", ""},
      {"within P; final class M end M;", " ( STORED_DEFINITION ( within P ) final ( CLASS_DEFINITION class M ) )", "", ""},
      {"class M.N.O end M.N.O;", " ( STORED_DEFINITION ( CLASS_DEFINITION class ( . M ( . N O ) ) ) )", "", ""},
      {"class M equation x = {1, 2} :: {3} :: l; end M;",
       cls(" ( equation ( EQUATION_STATEMENT ( = x ( :: ( :: ( { ( EXPRESSION_LIST 1 2 ) ) ( { ( EXPRESSION_LIST 3 ) ) ) l ) )"
           " COMMENT ) )"),
       "", ""},
      {"class M algorithm x := f(y); return; failure(x := 1); end M;",
       cls(" ( algorithm ( ALGORITHM_STATEMENT ( := x ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST y ) ) ) )"
           " COMMENT ) ( ALGORITHM_STATEMENT return COMMENT ) ( ALGORITHM_STATEMENT ( failure ( ALGORITHM_STATEMENT"
           " ( := x 1 ) COMMENT ) ) COMMENT ) )"),
       "", ""},
      {"class M end B;", "", "The identifier at start and end are different @1:9", ""},
      {"class A.B end A.C;", "", "The identifier at start and end are different @1:11", ""},
      {"class A end A.B;", "", "The identifier at start and end are different @1:9", ""},
      {"class M end M class N end N;", "", "expecting SEMICOLON, found 'class' @1:15", ""},
      // recovery inside an element resumes at ";"
      {"class M Real x 1; Real y; end M;", cls(" ( DECLARATION Real y COMMENT )"), "",
       "[:1:16-1:17:writable] Error: unexpected token: 1, parsing resumed at token ';' on line 1, column 17\n"},
      {"class M inner final Real x; end M;", cls(""), "",
       "[:1:15-1:27:writable] Error: unexpected token: final, parsing resumed at token ';' on line 1, column 27\n"},
      // an algorithm statement is entered but fails at "="
      {"class M algorithm a[1] = 2; b := 1; end M;", cls(" ( algorithm ( ALGORITHM_STATEMENT ( := b 1 ) COMMENT ) )"),
       "", "[:1:24-1:27:writable] Error: unexpected token: =, parsing resumed at token ';' on line 1, column 27\n"},
      // an identifier directly followed by "=" is no statement at all
      {"class M algorithm x = 1; y := 2; end M;", cls(" algorithm"), "",
       "[:1:19-1:34:writable] Error: unexpected token: x, parsing resumed at token 'end' on line 1, column 34\n"},
      {"class M algorithm equality(a = b); end M;", cls(" algorithm"), "",
       "[:1:19-1:36:writable] Error: unexpected token: equality, parsing resumed at token 'end' on line 1, column 36\n"},
      {"class M equation x = function f(1); end M;", cls(" equation"), "",
       "[:1:22-1:35:writable] Error: unexpected token: function, parsing resumed at token ';' on line 1, column 35\n"},
      // no expression begins with "function", also after "else" in a statement list: the
      // whole if-statement fails at "else", and its "end if" then ends the class body
      {"class M algorithm if c then x := 1; else function f(); end if; end M;", "", "unexpected token: if @1:60",
       "[:1:37-1:54:writable] Error: unexpected token: else, parsing resumed at token ';' on line 1, column 54\n"},
      // an annotation item without its ";" in front of "end"
      {"class M annotation(x = 1) end M;", cls(""), "",
       "[:1:27-1:27:writable] Error: expecting SEMICOLON, found 'end', parsing resumed at token 'end' on line 1, column 27\n"},
  };
  // Error, tree and messages are all checked in each row, so a recovery that keeps the right
  // elements but resumes at another token still fails.
  for (const Case& c : cases) {
    Outcome o = flat(c.src);
    EXPECT_EQ(o.error, c.error) << c.src;
    EXPECT_EQ(o.tree, c.tree) << c.src;
    EXPECT_EQ(ErrorQueue::printMessagesStr(), c.messages) << c.src;
  }
}

// Only the end position of an element is set; an annotation sets none.
TEST_F(ParserVariants, FlatElementPositions) {
  // The layout matters, since the expected positions are counted from it: both declarations are
  // indented by two spaces, which puts each of their semicolons in column 9.
  Outcome o = flat("class M\n  Real x;\n  Real y; annotation(a = 1);\nend M;");
  ASSERT_EQ(o.error, "");
  // Steps from STORED_DEFINITION to CLASS_DEFINITION, then over its children "class" and "M" to
  // the first declaration. The ASSERT above stops the test before a missing tree could be
  // followed.
  RefMyAST x = RefMyAST(o.root->getFirstChild()->getFirstChild()->getNextSibling()->getNextSibling());
  EXPECT_EQ(x->getText(), "DECLARATION");
  // The node's own start line stays 0, yet line() answers 2, so callers that need a start must use
  // line() and not own_line().
  EXPECT_EQ(x->own_line(), 0);
  EXPECT_EQ(x->line(), 2);
  EXPECT_EQ(x->own_end_line(), 2);
  EXPECT_EQ(x->own_end_column(), 9);
  RefMyAST y = RefMyAST(x->getNextSibling());
  // The annotation's semicolon is in column 28 of the same line. Getting 9 here shows that the
  // annotation did not move the end of the declaration before it.
  EXPECT_EQ(y->own_end_column(), 9);
}

// Each section holds 30000 entries, so code that recursed once per entry would go 30000 calls
// deep. The test passes by getting to its end without an error or message.
TEST_F(ParserVariants, FlatLongSections) {
  std::string src = "class M\n";
  for (int i = 0; i < 30000; ++i) src += "  Real a.b[" + std::to_string(i) + "].c;\n";
  src += "equation\n";
  for (int i = 0; i < 30000; ++i) src += "  a.b[" + std::to_string(i) + "].c = 1 :: 2 :: 3;\n";
  src += "algorithm\n";
  for (int i = 0; i < 30000; ++i) src += "  x := " + std::to_string(i) + ";\n";
  src += "end M;\n";
  // Rendering is switched off because only the errors are of interest here, and the list form of
  // 90000 entries would be a very large string.
  Outcome o = flat(src, false);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "");
}

}  // namespace
