// The Modelica parser's trees, in ANTLR's list form (" ( root child ... )"),
// its syntax errors and its recovery messages.
#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/MyAST.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "tests/support/ParseTree.hpp"

#include <antlr/ANTLRException.hpp>
#include <antlr/ASTFactory.hpp>
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamException.hpp>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Rule = void (modelica_parser::*)();

using Outcome = ParseOutcome;

// Runs one grammar rule over src and hands back the outcome with its error text, root and rendered
// tree. Calls that name no rule parse src as a whole file through stored_definition. The tests
// with very long input pass false for render, because they compare only the error text and the
// queued messages and never read the tree text.
Outcome parse(const std::string& src, Rule rule = &modelica_parser::stored_definition, bool render = true) {
  return parseTree<modelica_lexer>(src, rule, render);
}

// Gives the text of the queued messages. The fixture resets the queue once per test, not once per
// case, yet the table loops compare this text with the messages of the current case alone. They
// therefore depend on the queue being empty again by the time the next source is parsed.
std::string messages() { return ErrorQueue::printMessagesStr(); }

// GoogleTest builds a new fixture object for each TEST_F, but ErrorQueue and Parser are used
// through static calls, so their state outlives that object. A fresh fixture alone would not
// separate the tests; the resets in SetUp do that.
class ModelicaParser : public ::testing::Test {
 protected:
  // Runs before each test body, so no test depends on the order in which the others ran.
  void SetUp() override {
    ErrorQueue::resetState();
    // RecoveryNamesTheCurrentFile sets a file name that shows up at the front of the messages.
    // RecoveryMessages expects nothing before the first colon, as in "[:1:14-1:14:writable]", so a
    // name left over from another test would break it.
    Parser::resetState();
  }
};

// One source text and the exact tree text expected for it. The comparison is literal, blanks
// included: each node is preceded by one space, so a lone leaf reads " 1.5e3" and a root with
// children reads " ( + a b )". A root without children has no brackets, as in " STORED_DEFINITION"
// for empty input.
struct TreeCase {
  std::string src;
  std::string tree;
};

// Parses each source with the given rule and compares error and tree. The checks are EXPECT, not
// ASSERT, so one wrong case does not hide the ones after it, and the source is attached to the
// failure because the tree text alone would not identify the case.
void expectTrees(const std::vector<TreeCase>& cases, Rule rule) {
  for (const TreeCase& c : cases) {
    Outcome o = parse(c.src, rule);
    // Holds only an error that left the rule. An error that a rule recovered from leaves this
    // string empty and goes to the queue instead, which is why the queue is examined as well.
    EXPECT_EQ(o.error, "") << c.src;
    EXPECT_EQ(o.tree, c.tree) << c.src;
  }
  // Checked once after the loop without a source attached, so a failure here shows a message and
  // its position but not which case queued it.
  EXPECT_EQ(messages(), "");
}

// Expressions, each followed by ";" (a token that may follow an expression).
TEST_F(ModelicaParser, ExpressionTrees) {
  // Tokens such as "(", "[" and "{" are nodes themselves, so "(a);" gives " ( ( ( EXPRESSION_LIST
  // a ) )": the first bracket opens the list form, the second is the node's text, the third opens
  // the child. Counting brackets therefore does not balance. The nesting shows the grouping: "a -
  // b + c" groups to the left, "::" and "." to the right, and a leading minus covers a whole
  // product, so "-a*b" is MINUS over "* a b" while "-a + b" is a sum whose first operand is MINUS.
  // An "else" in an if expression adds no node; its value is simply the last child.
  expectTrees(
      {
          {"1 + 2 * 3;", " ( + 1 ( * 2 3 ) )"},
          {"(1 + 2) * 3;", " ( * ( ( ( EXPRESSION_LIST ( + 1 2 ) ) ) 3 )"},
          {"-a*b;", " ( MINUS ( * a b ) )"},
          {"-a^2;", " ( MINUS ( ^ a 2 ) )"},
          {".-a;", " ( MINUS a )"},
          {"+a;", " ( PLUS a )"},
          {"-a + b;", " ( + ( MINUS a ) b )"},
          {"a - b + c;", " ( + ( - a b ) c )"},
          {"a.*b./c;", " ( ./ ( .* a b ) c )"},
          {"a.^2;", " ( .^ a 2 )"},
          {"a or b and not c == d;", " ( or a ( and b ( not ( == c d ) ) ) )"},
          {"1:10;", " ( RANGE2 1 10 )"},
          {"1:2:10;", " ( RANGE3 1 2 10 )"},
          {"1 + 1:n;", " ( RANGE2 ( + 1 1 ) n )"},
          {"h :: t;", " ( :: h t )"},
          {"1 :: 2 :: {};", " ( :: 1 ( :: 2 { ) )"},
          {"x as 1 :: rest;", " ( as x ( :: 1 rest ) )"},
          {"(a);", " ( ( ( EXPRESSION_LIST a ) )"},
          {"[1, 2; 3, 4];", " ( [ ( EXPRESSION_LIST 1 2 ) ( EXPRESSION_LIST 3 4 ) )"},
          {"{1, 2};", " ( { ( EXPRESSION_LIST 1 2 ) )"},
          {"{f(i) for i in 1:3};",
           " ( { ( FOR_ITERATOR ( for ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST i ) ) ) i in ( RANGE2 1 3 ) ) ) )"},
          {"der(x);", " ( der ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST x ) ) )"},
          {"1.5e3;", " 1.5e3"},
          {"a[end];", " ( a ( [ end ) )"},
          {"x[:];", " ( x ( [ : ) )"},
          {"x[1, :];", " ( x ( [ 1 : ) )"},
          {"a[1].b.c[2];", " ( . ( a ( [ 1 ) ) ( . b ( c ( [ 2 ) ) ) )"},
          {"a._;", " ( . a _ )"},
          {"f();", " ( FUNCTION_CALL f FUNCTION_ARGUMENTS )"},
          {"f(1, 2, x = 3);",
           " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST 1 2 ) ( NAMED_ARGUMENTS ( = x 3 ) ) ) )"},
          {"f(x = 3);", " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( NAMED_ARGUMENTS ( = x 3 ) ) ) )"},
          {"f(a x = 3);",
           " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST a ) ( NAMED_ARGUMENTS ( = x 3 ) ) ) )"},
          {"f(a, b, x = 3, y = 4);",
           " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST a b ) ( NAMED_ARGUMENTS ( = x 3 ) ( = y 4 ) ) ) )"},
          {"f(e for i in r, j in s);",
           " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( FOR_ITERATOR ( for e i in r j in s ) ) ) )"},
          {"f(e for i);", " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( FOR_ITERATOR ( for e i ) ) ) )"},
          {"f(e for i in r y = 1);",
           " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( FOR_ITERATOR ( for e i in r ) ) ( NAMED_ARGUMENTS ( = y 1 ) ) ) )"},
          {"initial();", " ( INITIAL_FUNCTION_CALL initial )"},
          {"function f(1, y = 2);",
           " ( function f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST 1 ) ( NAMED_ARGUMENTS ( = y 2 ) ) ) )"},
          {"if c then a elseif d then b else e;", " ( if c a ( elseif d b ) e )"},
          {"Code(x);", " ( CODE_EXPRESSION x )"},
          {"Code(a + 1);", " ( CODE_EXPRESSION ( + a 1 ) )"},
          {"Code(initial());", " ( CODE_EXPRESSION ( INITIAL_FUNCTION_CALL initial ) )"},
          {"Code(Real x);", " ( CODE_ELEMENT ( DECLARATION Real x COMMENT ) )"},
          {"Code(Real x;);", " ( CODE_ELEMENT ( DECLARATION Real x COMMENT ) )"},
          {"Code(=1);", " ( CODE_MODIFICATION ( = 1 ) )"},
          {"Code(:= 1);", " ( CODE_MODIFICATION ( := 1 ) )"},
          {"Code((x = 1));",
           " ( CODE_MODIFICATION ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION x ( = 1 ) ) ) ) )"},
          {"Code(equation a = b;);", " ( CODE_EQUATION ( equation ( EQUATION_STATEMENT ( = a b ) COMMENT ) ) )"},
          {"Code(algorithm a := b;);",
           " ( CODE_ALGORITHM ( algorithm ( ALGORITHM_STATEMENT ( := a b ) COMMENT ) ) )"},
          {"Code(initial equation a = b;);",
           " ( CODE_EQUATION ( INTIAL_EQUATION ( equation ( EQUATION_STATEMENT ( = a b ) COMMENT ) ) ) )"},
          {"Code(initial algorithm a := b;);",
           " ( CODE_ALGORITHM ( INTIAL_ALGORITHM ( algorithm ( ALGORITHM_STATEMENT ( := a b ) COMMENT ) ) ) )"},
          {"Code(algorithm);", " ( CODE_ALGORITHM algorithm )"},
          {"match x case 1 then 2; end match;", " ( match x ( case 1 2 ) )"},
          {"matchcontinue () local Real y; case () then (); else then 3; end matchcontinue;",
           " ( matchcontinue EMPTY ( local ( DECLARATION Real y COMMENT ) ) ( case EMPTY EMPTY ) ( else 3 ) )"},
          {"match x case 1 \"c\" local Integer i; equation i = 1; j = 2; then i; end match;",
           " ( match x ( case 1 ( STRING_COMMENT c ) ( local ( DECLARATION Integer i COMMENT ) )"
           " ( EQUATION_STATEMENT ( = i 1 ) COMMENT ) ( EQUATION_STATEMENT ( = j 2 ) COMMENT ) i ) )"},
          {"match x case 1 equation then 2; end match;", " ( match x ( case 1 2 ) )"},
      },
      &modelica_parser::expression);
}

// Malformed expressions whose error leaves the expression rule, so that it arrives in
// Outcome::error and not in the queue. The text ends in "@line:column", both counted from 1.
TEST_F(ModelicaParser, ExpressionErrors) {
  struct ErrCase {
    std::string src;
    std::string error;
  };
  // Two forms occur. "unexpected token" appears where no alternative of a rule fits, "expecting X,
  // found 'Y'" where one particular token was required. The reported token is where the decision
  // failed, which may lie before the real culprit: "f(a, b for i in r);" is reported at b in
  // column 6, not at "for". In "f(e for i in r, y = 1);" the comma makes y another iterator, so
  // "=" in column 19 is the surprise. "f()" and "a" fail only because no token follows them, which
  // is why the other sources end in ";".
  const std::vector<ErrCase> cases = {
      {"a + -b;", "unexpected token: - @1:5"},
      {"a * -b;", "unexpected token: - @1:5"},
      {"not not a;", "unexpected token: not @1:5"},
      {"a < b < c;", "unexpected token: < @1:7"},
      {"a^b^c;", "unexpected token: ^ @1:4"},
      {"1:2:3:4;", "unexpected token: : @1:6"},
      {"();", "unexpected token: ) @1:2"},
      {"(a, , b);", "unexpected token: , @1:5"},
      {"[];", "unexpected token: ] @1:2"},
      {"x[];", "unexpected token: ] @1:3"},
      {"x[1,];", "unexpected token: ] @1:5"},
      {"der;", "expecting LPAR, found ';' @1:4"},
      {"f(x = 3, a);", "expecting EQUALS, found ')' @1:11"},
      {"f(e for i in r, y = 1);", "unexpected token: = @1:19"},
      {"f(a, b for i in r);", "unexpected token: b @1:6"},
      {"f(a,);", "unexpected token: ) @1:5"},
      {"initial(x);", "expecting RPAR, found 'x' @1:9"},
      {"a.b true;", "unexpected token: true @1:5"},
      {"f()", "unexpected token: ) @1:3"},
      {"a", "unexpected token: a @1:1"},
      {".a;", "unexpected token: . @1:1"},
      {"Code();", "unexpected token: ) @1:6"},
      {"Code(x = 1);", "unexpected token: x @1:6"},
      {"Code x;", "expecting LPAR, found 'x' @1:6"},
      {"Code(Real x; Real y);", "expecting RPAR, found 'Real' @1:14"},
      {"match x case 1 then 2; end matchcontinue;", "expecting \"match\", found 'matchcontinue' @1:28"},
      {"match x local Real y; else then 1; end match;", "unexpected token: else @1:23"},
      {"if c then a;", "expecting \"else\", found ';' @1:12"},
      {"function f;", "expecting LPAR, found ';' @1:11"},
      {"{a = 1};", "expecting RBRACE, found 'a' @1:2"},
  };
  // Only the error text is compared. No tree is expected from a failed expression, and the queue
  // is not looked at here.
  for (const ErrCase& c : cases) {
    Outcome o = parse(c.src, &modelica_parser::expression);
    EXPECT_EQ(o.error, c.error) << c.src;
  }
}

// The expressions "f(a,) = x" and "f(a,)" differ only in the token after ")".
TEST_F(ModelicaParser, TrailingCommaBeforeEquals) {
  // ExpressionErrors expects "f(a,);" to fail at the ")" in column 5. Here the same call stands on
  // the left of an equation and must be accepted, so a change to how argument lists treat a
  // trailing comma has to satisfy both tests.
  Outcome o = parse("model M equation f(a,) = x; end M;");
  EXPECT_EQ(o.error, "");
  // Searches for the equation's subtree instead of comparing the whole tree. The comma leaves no
  // trace: EXPRESSION_LIST holds just a. The search also matters because a recovered error would
  // leave o.error empty while dropping the equation, and only the missing subtree would show it.
  EXPECT_NE(o.tree.find("( = ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST a ) ) ) x )"),
            std::string::npos)
      << o.tree;
}

// Covers whole files: within clauses, class prefixes, the kinds of class definition, strings,
// empty sections and external functions.
TEST_F(ModelicaParser, ClassTrees) {
  // The name after "end" is checked by the parser but does not appear in the tree. Elements before
  // any section keyword hang directly under CLASS_DEFINITION, while those after "protected" become
  // children of that keyword's node. A class at the top level is a bare CLASS_DEFINITION, one
  // inside another class is wrapped in DEFINITION. COMMENT is present as a leaf even where the
  // source has no comment, for example after "Real x", so code walking the tree must expect it. An
  // annotation written before the ";" of an external clause is a plain child, the one after it is
  // wrapped in EXTERNAL_ANNOTATION.
  expectTrees(
      {
          {"", " STORED_DEFINITION"},
          {"within;", " ( STORED_DEFINITION within )"},
          {"within A.B;", " ( STORED_DEFINITION ( within ( . A B ) ) )"},
          {"model M end M;", " ( STORED_DEFINITION ( CLASS_DEFINITION model M ) )"},
          {"final model M end M; model N end N;",
           " ( STORED_DEFINITION final ( CLASS_DEFINITION model M ) ( CLASS_DEFINITION model N ) )"},
          {"encapsulated partial expandable connector C end C;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION encapsulated partial expandable connector C ) )"},
          {"model extends Base end Base;", " ( STORED_DEFINITION ( CLASS_DEFINITION model ( CLASS_EXTENDS Base ) ) )"},
          {"partial model extends Base(k = 2) \"doc\" Real x; protected Real y; end Base;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION partial model ( CLASS_EXTENDS Base ( CLASS_MODIFICATION"
           " ( ARGUMENT_LIST ( ELEMENT_MODIFICATION k ( = 2 ) ) ) ) ( STRING_COMMENT doc ) ( DECLARATION Real x COMMENT )"
           " ( protected ( DECLARATION Real y COMMENT ) ) ) ) )"},
          {"type T = input Real[3] \"s\";",
           " ( STORED_DEFINITION ( CLASS_DEFINITION type T ( = input Real ( [ 3 ) ( COMMENT ( STRING_COMMENT s ) ) ) ) )"},
          {"type T = Real(min = 0);",
           " ( STORED_DEFINITION ( CLASS_DEFINITION type T ( = Real ( CLASS_MODIFICATION ( ARGUMENT_LIST"
           " ( ELEMENT_MODIFICATION min ( = 0 ) ) ) ) COMMENT ) ) )"},
          {"type E = enumeration(a \"x\", b);",
           " ( STORED_DEFINITION ( CLASS_DEFINITION type E ( = ( enumeration ( ENUMERATION_LITERAL a ( COMMENT"
           " ( STRING_COMMENT x ) ) ) ( ENUMERATION_LITERAL b COMMENT ) COMMENT ) ) ) )"},
          {"type E = enumeration(:);", " ( STORED_DEFINITION ( CLASS_DEFINITION type E ( = ( enumeration : COMMENT ) ) ) )"},
          {"function df = der(f, x, y);",
           " ( STORED_DEFINITION ( CLASS_DEFINITION function df ( = ( der f ( IDENT_LIST x y ) COMMENT ) ) ) )"},
          {"function g = overload(f1, f2);",
           " ( STORED_DEFINITION ( CLASS_DEFINITION function g ( = ( overload f1 f2 COMMENT ) ) ) )"},
          {"type T subtypeof Real;", " ( STORED_DEFINITION ( CLASS_DEFINITION type T ( subtypeof Real ) ) )"},
          {"uniontype U record R end R; end U;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION uniontype U ( DEFINITION ( CLASS_DEFINITION record R ) ) ) )"},
          {"model M \"a\" + \"b\" + \"c\" end M;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION model M ( STRING_COMMENT ( + ( + a b ) c ) ) ) )"},
          {"model M equation public algorithm protected equation end M;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION model M equation public algorithm protected equation ) )"},
          {"model M initial equation initial algorithm end M;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION model M ( INTIAL_EQUATION equation ) ( INTIAL_ALGORITHM algorithm ) ) )"},
          {"function f external; end f;", " ( STORED_DEFINITION ( CLASS_DEFINITION function f external ) )"},
          {"function f external \"C\" y = g(x, 1) annotation(a = 1); annotation(b = 2); end f;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION function f ( external C ( EXTERNAL_FUNCTION_CALL ( = y g"
           " ( EXPRESSION_LIST x 1 ) ) ) ( annotation ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION a"
           " ( = 1 ) ) ) ) ) ( EXTERNAL_ANNOTATION ( annotation ( CLASS_MODIFICATION ( ARGUMENT_LIST"
           " ( ELEMENT_MODIFICATION b ( = 2 ) ) ) ) ) ) ) ) )"},
          {"function f external f(x, n); end f;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION function f ( external ( EXTERNAL_FUNCTION_CALL f"
           " ( EXPRESSION_LIST x n ) ) ) ) )"},
          {"function f external _ = g(); end f;",
           " ( STORED_DEFINITION ( CLASS_DEFINITION function f ( external ( EXTERNAL_FUNCTION_CALL ( = _ g ) ) ) ) )"},
      },
      &modelica_parser::stored_definition);
}

TEST_F(ModelicaParser, ElementTrees) {
  // Wraps the trees of the class contents in the frame that a file holding a single model M
  // produces. The text is appended straight after the name, so t has to bring its own leading
  // space, as in " ( extends Base )".
  auto body = [](const std::string& t) { return " ( STORED_DEFINITION ( CLASS_DEFINITION model M" + t + " ) )"; };
  // Prefixes such as "flow input" are plain children of DECLARATION, before the type. Several
  // components share one DECLARATION, each followed by its own COMMENT: "Real x, y" gives "Real x
  // COMMENT y COMMENT". A component with subscripts or a modification becomes a subtree, as in "(
  // k ( = 2 ) )". After a bracketed modification the "=" and its value are flat siblings instead,
  // so "a() = 2" gives "( a CLASS_MODIFICATION = 2 )". Commas between type arguments stay in
  // TYPE_LIST as nodes. A modification argument starting with "redeclare" is an
  // ELEMENT_REDECLARATION, one starting with "replaceable" an ELEMENT_MODIFICATION.
  expectTrees(
      {
          {"model M import A.B.*; end M;", body(" ( import ( UNQUALIFIED ( . A B ) ) COMMENT )")},
          {"model M import A.*; end M;", body(" ( import ( UNQUALIFIED A ) COMMENT )")},
          {"model M import A.B.C; end M;", body(" ( import ( QUALIFIED ( . A ( . B C ) ) ) COMMENT )")},
          {"model M import X = A.B; end M;", body(" ( import ( = X ( . A B ) ) COMMENT )")},
          {"model M extends Base; end M;", body(" ( extends Base )")},
          {"model M extends A(x = 1) annotation(y = 2); end M;",
           body(" ( extends A ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION x ( = 1 ) ) ) )"
                " ( annotation ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION y ( = 2 ) ) ) ) ) )")},
          {"model M defineunit u; defineunit v(a = 1, b = 2); end M;",
           body(" ( defineunit u ) ( defineunit v ( NAMED_ARGUMENTS ( = a 1 ) ( = b 2 ) ) )")},
          {"model M Real x, y; end M;", body(" ( DECLARATION Real x COMMENT y COMMENT )")},
          {"model M flow input Real x; end M;", body(" ( DECLARATION flow input Real x COMMENT )")},
          {"model M parameter Real k = 2; end M;", body(" ( DECLARATION parameter Real ( k ( = 2 ) ) COMMENT )")},
          {"model M Real x[3](each start = 0) = v if b; end M;",
           body(" ( DECLARATION Real ( x ( [ 3 ) ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION each"
                " start ( = 0 ) ) ) ) = v ) ( if b ) COMMENT )")},
          {"model M Real x := 1; end M;", body(" ( DECLARATION Real ( x ( := 1 ) ) COMMENT )")},
          {"model M List<Integer> l; Option<Real>[2] o; end M;",
           body(" ( DECLARATION List ( TYPE_LIST Integer ) l COMMENT ) ( DECLARATION Option ( TYPE_LIST Real )"
                " ( [ 2 ) o COMMENT )")},
          {"model M T<String, Real[2]> a; T<List<Integer>, Real> b; end M;",
           body(" ( DECLARATION T ( TYPE_LIST String , Real ( [ 2 ) ) a COMMENT ) ( DECLARATION T ( TYPE_LIST List"
                " ( TYPE_LIST Integer ) , Real ) b COMMENT )")},
          {"model M model N end N; end M;", body(" ( DEFINITION ( CLASS_DEFINITION model N ) )")},
          {"model M redeclare final inner outer replaceable Real x constrainedby Base; end M;",
           body(" ( DECLARATION redeclare final inner outer replaceable Real x COMMENT ( constrainedby Base ) COMMENT )")},
          {"model M replaceable model N end N extends Base; end M;",
           body(" ( DEFINITION replaceable ( CLASS_DEFINITION model N ) ( extends Base ) COMMENT )")},
          {"model M Real x \"c\" annotation(a = 1); end M;",
           body(" ( DECLARATION Real x ( COMMENT ( STRING_COMMENT c ) ( annotation ( CLASS_MODIFICATION ( ARGUMENT_LIST"
                " ( ELEMENT_MODIFICATION a ( = 1 ) ) ) ) ) ) )")},
          {"model M annotation(); end M;", body(" ( annotation CLASS_MODIFICATION )")},
          {"model M A a(redeclare each final model M = N); end M;",
           body(" ( DECLARATION A ( a ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_REDECLARATION ( redeclare each final"
                " ( CLASS_DEFINITION model M ( = N COMMENT ) ) ) ) ) ) ) COMMENT )")},
          {"model M A a(replaceable model M = N constrainedby P(k = 1)); end M;",
           body(" ( DECLARATION A ( a ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION ( replaceable"
                " ( CLASS_DEFINITION model M ( = N COMMENT ) ) ( constrainedby P ( CLASS_MODIFICATION ( ARGUMENT_LIST"
                " ( ELEMENT_MODIFICATION k ( = 1 ) ) ) ) ) COMMENT ) ) ) ) ) COMMENT )")},
          {"model M A a(x(k = 2) = 3, y \"s\", _ = 1); end M;",
           body(" ( DECLARATION A ( a ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION x ( CLASS_MODIFICATION"
                " ( ARGUMENT_LIST ( ELEMENT_MODIFICATION k ( = 2 ) ) ) ) = 3 ) ( ELEMENT_MODIFICATION y ( STRING_COMMENT s ) )"
                " ( ELEMENT_MODIFICATION _ ( = 1 ) ) ) ) ) COMMENT )")},
          {"model M A a() = 2; end M;", body(" ( DECLARATION A ( a CLASS_MODIFICATION = 2 ) COMMENT )")},
      },
      &modelica_parser::stored_definition);
}

// Covers the statements of algorithm and equation sections, including compound ones with empty
// bodies.
TEST_F(ModelicaParser, SectionTrees) {
  // Here t is a whole section, with "algorithm" or "equation" as the root of its statements.
  auto body = [](const std::string& t) { return " ( STORED_DEFINITION ( CLASS_DEFINITION model M" + t + " ) )"; };
  // Statements are wrapped in ALGORITHM_STATEMENT or EQUATION_STATEMENT with a COMMENT beside the
  // content, but an annotation in a section stands unwrapped. In an "if", an "elseif" branch is a
  // subtree of its own, while "else" is a leaf whose statements follow it as siblings, so a reader
  // must watch for that leaf to tell the branches apart. For loops are flat too: "for i in 1:3, j
  // loop" lists i, in, the range and j before the body statements. In algorithms, equality(a = b),
  // equality(a, b) and equality(a := b) give the same tree.
  expectTrees(
      {
          {"model M algorithm x := 1; (a, b) := f(x); f(x); x; return; break; end M;",
           body(" ( algorithm ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ( ALGORITHM_STATEMENT ( := ( ( ( EXPRESSION_LIST a b ) )"
                " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST x ) ) ) ) COMMENT ) ( ALGORITHM_STATEMENT"
                " ( FUNCTION_CALL f ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST x ) ) ) COMMENT ) ( ALGORITHM_STATEMENT x COMMENT )"
                " ( ALGORITHM_STATEMENT return COMMENT ) ( ALGORITHM_STATEMENT break COMMENT ) )")},
          {"model M algorithm equality(a = b); equality(a, b); equality(a := b); failure(x := 1); end M;",
           body(" ( algorithm ( ALGORITHM_STATEMENT ( equality a b ) COMMENT ) ( ALGORITHM_STATEMENT ( equality a b ) COMMENT )"
                " ( ALGORITHM_STATEMENT ( equality a b ) COMMENT ) ( ALGORITHM_STATEMENT ( failure ( ALGORITHM_STATEMENT"
                " ( := x 1 ) COMMENT ) ) COMMENT ) )")},
          {"model M algorithm if c then x := 1; else end if; if c then x := 1; elseif d then y := 2; end if; end M;",
           body(" ( algorithm ( ALGORITHM_STATEMENT ( if c ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) else ) COMMENT )"
                " ( ALGORITHM_STATEMENT ( if c ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ( elseif d ( ALGORITHM_STATEMENT"
                " ( := y 2 ) COMMENT ) ) ) COMMENT ) )")},
          {"model M algorithm for i in 1:3, j loop x := i; end for; while c loop end while; end M;",
           body(" ( algorithm ( ALGORITHM_STATEMENT ( for i in ( RANGE2 1 3 ) j ( ALGORITHM_STATEMENT ( := x i ) COMMENT ) )"
                " COMMENT ) ( ALGORITHM_STATEMENT ( while c ) COMMENT ) )")},
          {"model M algorithm when c then x := 1; elsewhen d then x := 2; end when; end M;",
           body(" ( algorithm ( ALGORITHM_STATEMENT ( when c ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ( elsewhen d"
                " ( ALGORITHM_STATEMENT ( := x 2 ) COMMENT ) ) ) COMMENT ) )")},
          {"model M equation x = y + 1; f(x); connect(a.b[1], c); annotation(x = 1); end M;",
           body(" ( equation ( EQUATION_STATEMENT ( = x ( + y 1 ) ) COMMENT ) ( EQUATION_STATEMENT ( FUNCTION_CALL f"
                " ( FUNCTION_ARGUMENTS ( EXPRESSION_LIST x ) ) ) COMMENT ) ( EQUATION_STATEMENT ( connect ( . a ( b ( [ 1 ) ) )"
                " c ) COMMENT ) ( annotation ( CLASS_MODIFICATION ( ARGUMENT_LIST ( ELEMENT_MODIFICATION x ( = 1 ) ) ) ) ) )")},
          {"model M equation if c then end if; if c then else x = 1; end if; end M;",
           body(" ( equation ( EQUATION_STATEMENT ( if c ) COMMENT ) ( EQUATION_STATEMENT ( if c else ( EQUATION_STATEMENT"
                " ( = x 1 ) COMMENT ) ) COMMENT ) )")},
          {"model M equation for i in 1:3 loop x = i; end for; when c then x = 1; elsewhen d then x = 2; end when; end M;",
           body(" ( equation ( EQUATION_STATEMENT ( for i in ( RANGE2 1 3 ) ( EQUATION_STATEMENT ( = x i ) COMMENT ) ) COMMENT )"
                " ( EQUATION_STATEMENT ( when c ( EQUATION_STATEMENT ( = x 1 ) COMMENT ) ( elsewhen d ( EQUATION_STATEMENT"
                " ( = x 2 ) COMMENT ) ) ) COMMENT ) )")},
          {"model M equation failure(x = 1); equality(a, b); end M;",
           body(" ( equation ( EQUATION_STATEMENT ( failure ( EQUATION_STATEMENT ( = x 1 ) COMMENT ) ) COMMENT )"
                " ( EQUATION_STATEMENT ( equality a b ) COMMENT ) )")},
      },
      &modelica_parser::stored_definition);
}

// Errors that no rule recovers from reach the caller with the runtime's texts.
TEST_F(ModelicaParser, UnrecoveredErrors) {
  // Pairs a source with the one error text that must come back from parsing it as a whole file.
  struct ErrCase {
    std::string src;
    std::string error;
  };
  // The "end" name is compared with case, so M and m differ, and the position is that of the
  // second name: N in "model M end N;" is column 13. At the end of input the position is one past
  // the last character, so the seven characters of "model M" give 1:8. Running out of input is not
  // recovered from, even inside elements and statements whose other errors are: "model M Real x"
  // ends with an error, whereas "model M Real ;" in RecoveryMessages only queues a message.
  const std::vector<ErrCase> cases = {
      {"model M end N;", "The identifier at start and end are different @1:13"},
      {"model M end m;", "The identifier at start and end are different @1:13"},
      {"model extends Base end Other;", "The identifier at start and end are different @1:24"},
      {"model M end M", "expecting SEMICOLON, found '' @1:14"},
      {"model M end M; end", "expecting EOF, found 'end' @1:16"},
      {"within A; within B;", "expecting EOF, found 'within' @1:11"},
      {"import A;", "unexpected token: import @1:1"},
      {"partial encapsulated model M end M;", "unexpected token: encapsulated @1:9"},
      {"type T = .A;", "unexpected token: = @1:8"},
      {"type E = enumeration();", "unexpected token: ) @1:22"},
      {"model M initial x; end M;", "unexpected token: initial @1:9"},
      {"model M ; end M;", "unexpected token: ; @1:9"},
      // "initial" followed by "(" ends an equation section; the class body then fails there.
      {"model M equation if c then x = 1; end if; initial(); end M;", "unexpected token: initial @1:43"},
      {"model M", "unexpected end of file @1:8"},
      {"model M Real x", "unexpected end of file @1:15"},
      {"model M equation x = 1;", "unexpected end of file @1:24"},
      {"model M equation x = ", "unexpected end of file @1:22"},
      {"model M algorithm x := 1", "unexpected end of file @1:25"},
  };
  for (const ErrCase& c : cases) {
    Outcome o = parse(c.src);
    EXPECT_EQ(o.error, c.error) << c.src;
    // An error that reaches the caller must not be reported a second time through the queue.
    EXPECT_EQ(messages(), "") << c.src;
  }
}

// Each recovered syntax error queues one message; parsing resumes at the
// rule's stop token.
TEST_F(ModelicaParser, RecoveryMessages) {
  // A faulty source, the tree that survives recovery, and the exact queue text with one line for
  // each message, newline included.
  struct RecCase {
    std::string src;
    std::string tree;
    std::string messages;
  };
  // An empty t stands for a model whose only contents were lost in recovery; the class itself is
  // still in the tree.
  auto body = [](const std::string& t) { return " ( STORED_DEFINITION ( CLASS_DEFINITION model M" + t + " ) )"; };
  // The range in a message runs from the token where parsing failed to the token where it resumed.
  // In the second line "  final redeclare Real x;" these are "redeclare" in column 9 and ";" in
  // column 25. The start need not be the wrong symbol: for "  x = 1;" in an algorithm it is the
  // ";" in column 8, since the equation has been read by then. The stop token is not consumed, so
  // an enclosing rule can fail on it again: "failure(x = );" queues one message for ")" and
  // another for the missing ")" at the same ";". How much is lost depends on the recovering rule:
  // one element, one statement, or the rest of a section.
  const std::vector<RecCase> cases = {
      // element: resumes at ";"
      {"model M\n  final redeclare Real x;\nend M;", body(""),
       "[:2:9-2:25:writable] Error: unexpected token: redeclare, parsing resumed at token ';' on line 2, column 25\n"},
      {"model M Real ; Real y; end M;", body(" ( DECLARATION Real y COMMENT )"),
       "[:1:14-1:14:writable] Error: expecting an identifier, found ';', parsing resumed at token ';' on line 1, column 14\n"},
      {"model M outer inner Real x; inner inner Real y; replaceable replaceable Real z; end M;", body(""),
       "[:1:15-1:27:writable] Error: unexpected token: inner, parsing resumed at token ';' on line 1, column 27\n"
       "[:1:35-1:47:writable] Error: unexpected token: inner, parsing resumed at token ';' on line 1, column 47\n"
       "[:1:61-1:79:writable] Error: unexpected token: replaceable, parsing resumed at token ';' on line 1, column 79\n"},
      // element list: resumes at a section keyword or "end"
      {"model M\n  Real x;\n  annotation(Icon())\n  Real y;\nequation\n  x = y;\nend M;",
       body(" ( equation ( EQUATION_STATEMENT ( = x y ) COMMENT ) )"),
       "[:4:3-5:1:writable] Error: expecting SEMICOLON, found 'Real', parsing resumed at token 'equation' on line 5, column 1\n"},
      {"model M Real x; model N Real ; end N; Real y; end M;",
       body(" ( DECLARATION Real x COMMENT ) ( DEFINITION ( CLASS_DEFINITION model N ) ) ( DECLARATION Real y COMMENT )"),
       "[:1:30-1:30:writable] Error: expecting an identifier, found ';', parsing resumed at token ';' on line 1, column 30\n"},
      // statements: resume at ";"
      {"model M algorithm x := 1; x := ; y := 2; end M;",
       body(" ( algorithm ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ( ALGORITHM_STATEMENT ( := y 2 ) COMMENT ) )"),
       "[:1:32-1:32:writable] Error: unexpected token: ;, parsing resumed at token ';' on line 1, column 32\n"},
      {"model M algorithm\n  x = 1;\nend M;", body(" algorithm"),
       "[:2:8-2:8:writable] Error: Algorithms can not contain equations ('='), use assignments (':=') instead,"
       " parsing resumed at token ';' on line 2, column 8\n"},
      {"model M algorithm x := 1 y := 2; z := 3; end M;",
       body(" ( algorithm ( ALGORITHM_STATEMENT ( := z 3 ) COMMENT ) )"),
       "[:1:26-1:32:writable] Error: unexpected token: y, parsing resumed at token ';' on line 1, column 32\n"},
      {"model M equation x = 1 y = 2; end M;", body(" ( equation ( EQUATION_STATEMENT ( = x 1 ) ) )"),
       "[:1:24-1:29:writable] Error: unexpected token: y, parsing resumed at token ';' on line 1, column 29\n"},
      {"model M equation if c then x = ; y = 1; end if; end M;",
       body(" ( equation ( EQUATION_STATEMENT ( if c ( EQUATION_STATEMENT ( = y 1 ) COMMENT ) ) COMMENT ) )"),
       "[:1:32-1:32:writable] Error: unexpected token: ;, parsing resumed at token ';' on line 1, column 32\n"},
      {"model M equation failure(x = ); end M;", body(" equation"),
       "[:1:30-1:31:writable] Error: unexpected token: ), parsing resumed at token ';' on line 1, column 31\n"
       "[:1:31-1:31:writable] Error: expecting RPAR, found ';', parsing resumed at token ';' on line 1, column 31\n"},
      // sections: resume at a section keyword or "end"
      {"model M algorithm x := 1; connect(a, b); y := 2; equation z = 1; end M;",
       body(" ( algorithm ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ) ( equation ( EQUATION_STATEMENT ( = z 1 ) COMMENT ) )"),
       "[:1:27-1:50:writable] Error: unexpected token: connect, parsing resumed at token 'equation' on line 1, column 50\n"},
      {"model M equation x = 1; y := 2; z = 3; end M;",
       body(" ( equation ( EQUATION_STATEMENT ( = x 1 ) COMMENT ) )"),
       "[:1:25-1:40:writable] Error: unexpected token: y, parsing resumed at token 'end' on line 1, column 40\n"},
      {"model M equation x = 1, y = 2; end M;", body(" equation"),
       "[:1:23-1:32:writable] Error: expecting SEMICOLON, found ',', parsing resumed at token 'end' on line 1, column 32\n"},
      {"function f algorithm x := 1; external; end f;",
       " ( STORED_DEFINITION ( CLASS_DEFINITION function f ( algorithm ( ALGORITHM_STATEMENT ( := x 1 ) COMMENT ) ) ) )",
       "[:1:30-1:40:writable] Error: unexpected token: external, parsing resumed at token 'end' on line 1, column 40\n"},
      // "end" followed by ";" inside a compound statement is an expression statement
      {"model M algorithm if c then end; end if; end M;",
       body(" ( algorithm ( ALGORITHM_STATEMENT ( if c ( ALGORITHM_STATEMENT end COMMENT ) ) COMMENT ) )"), ""},
      // "end" followed by a name inside an unfinished compound equation starts an equation
      {"model M equation if c then x = 1; end Model; y = 2; end if; end M;",
       body(" ( equation ( EQUATION_STATEMENT ( if c ( EQUATION_STATEMENT ( = x 1 ) COMMENT ) ( EQUATION_STATEMENT"
            " ( = y 2 ) COMMENT ) ) COMMENT ) )"),
       "[:1:39-1:44:writable] Error: unexpected token: Model, parsing resumed at token ';' on line 1, column 44\n"},
      {"model M parameter flow Real x; end M;", body(""),
       "[:1:19-1:30:writable] Error: unexpected token: flow, parsing resumed at token ';' on line 1, column 30\n"},
      {"model M A a(final each x = 1); end M;", body(""),
       "[:1:19-1:30:writable] Error: unexpected token: each, parsing resumed at token ';' on line 1, column 30\n"},
      // the rest of the line is then read as a further element
      {"model M A a(x; y); end M;", body(""),
       "[:1:14-1:14:writable] Error: unexpected token: ;, parsing resumed at token ';' on line 1, column 14\n"
       "[:1:17-1:18:writable] Error: expecting an identifier, found ')', parsing resumed at token ';' on line 1, column 18\n"},
  };
  // Checks three results per source, because recovery can go wrong in any one of them while the
  // other two still look right.
  for (const RecCase& c : cases) {
    Outcome o = parse(c.src);
    // Must be empty although the source is faulty, since a recovering rule swallows its error and
    // lets the parse go on to the end.
    EXPECT_EQ(o.error, "") << c.src;
    // Shows what was kept. After "x := 1 y := 2;" in an algorithm the whole faulty statement is
    // gone, while in an equation section "x = 1 y = 2;" leaves an EQUATION_STATEMENT with "= x 1"
    // but no COMMENT.
    EXPECT_EQ(o.tree, c.tree) << c.src;
    // Compared inside the loop, unlike in expectTrees, so that a message is tied to the source
    // that caused it.
    EXPECT_EQ(messages(), c.messages) << c.src;
  }
}

// Shows that the file name goes into queued messages only.
TEST_F(ModelicaParser, RecoveryNamesTheCurrentFile) {
  // Set after SetUp has run, since the reset there comes first, and taken up by the parses below.
  Parser::set_current_file_name("pkg/m.mo");
  Outcome o = parse("model M Real ; end M;");
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(messages(),
            "[pkg/m.mo:1:14-1:14:writable] Error: expecting an identifier, found ';', parsing resumed at token ';' on line 1, column 14\n");
  // The file name is still set, yet an error that leaves the parser carries only its text and
  // position. A caller that wants the file in such a report has to add it.
  o = parse("model M end N;");
  EXPECT_EQ(o.error, "The identifier at start and end are different @1:13");
}

// Checks the source ranges stored on the nodes. End positions are inclusive: they name the column
// of the closing ";" itself, not the one after it.
TEST_F(ModelicaParser, ElementAndClassPositions) {
  // The layout matters, since the numbers below are counted from it: on the third line the ";"
  // after y is column 9 and the one after the annotation is column 28.
  Outcome o = parse("model M\n  Real x;\n  Real y; annotation(a = 1);\nend M;\n");
  // An ASSERT, because the lines below follow o.root and its children and would dereference a null
  // node if the parse had failed.
  ASSERT_EQ(o.error, "");
  // The root is STORED_DEFINITION. With no within clause or "final" in the source, its first child
  // is the class.
  RefMyAST cls = RefMyAST(o.root->getFirstChild());
  EXPECT_EQ(cls->line(), 1);
  EXPECT_EQ(cls->column(), 1);
  EXPECT_EQ(cls->end_line(), 4);
  EXPECT_EQ(cls->end_column(), 6);
  // restriction, name, then the two declarations
  RefMyAST x = RefMyAST(cls->getFirstChild()->getNextSibling()->getNextSibling());
  EXPECT_EQ(x->getText(), "DECLARATION");
  EXPECT_EQ(x->own_line(), 2);
  EXPECT_EQ(x->own_column(), 3);
  // The declaration of x ends at its own ";" in column 9, as no annotation follows it.
  EXPECT_EQ(x->own_end_line(), 2);
  EXPECT_EQ(x->own_end_column(), 9);
  RefMyAST y = RefMyAST(x->getNextSibling());
  // the annotation's ";" moves the end of the element before it
  EXPECT_EQ(y->own_end_line(), 3);
  // Without the annotation this would be 9, as for x. Code that cuts an element's text out of the
  // source by these positions gets the annotation along with it.
  EXPECT_EQ(y->own_end_column(), 28);
  // The first child of the declaration is its type, Real, as there are no prefixes. Its end is
  // moved to column 28 as well, so the range of this node reaches well beyond the word itself.
  RefMyAST yType = RefMyAST(y->getFirstChild());
  EXPECT_EQ(yType->own_end_column(), 28);
}

// Calls the initial-section rules directly with the other section's keyword as second token, so
// that their lookahead predicate fails. The error text is the predicate as spelled in the grammar,
// blanks included: where two spaces stand before "@", one belongs to the predicate. Reformatting a
// predicate in the grammar thus changes these strings. The position is -1:-1 because this kind of
// error carries no token position.
TEST_F(ModelicaParser, SemanticPredicates) {
  EXPECT_EQ(parse("initial algorithm", &modelica_parser::initial_equation_clause).error, " LA(2)==EQUATION @-1:-1");
  EXPECT_EQ(parse("initial equation", &modelica_parser::initial_algorithm_clause).error, " LA(2)==ALGORITHM  @-1:-1");
  EXPECT_EQ(parse("initial algorithm", &modelica_parser::code_initial_equation_clause).error,
            " LA(2)==EQUATION  @-1:-1");
  EXPECT_EQ(parse("initial equation", &modelica_parser::code_initial_algorithm_clause).error,
            " LA(2) == ALGORITHM  @-1:-1");
}

// Pins the token numbers and the names used in error texts. The numbers come from the grammar's
// vocabulary, so adding or removing a token can shift them and calls for new values here.
TEST_F(ModelicaParser, NamesTable) {
  // The input can be empty because nothing is parsed; the lexer and its stream exist only so that
  // a parser can be constructed.
  std::istringstream in("");
  modelica_lexer lexer(in);
  modelica_parser parser(lexer);
  // A count of 169 makes 0 to 168 the valid types, so 168 below is the last name and 169 the first
  // number outside the table.
  EXPECT_EQ(parser.getNumTokens(), 169);
  EXPECT_STREQ(parser.getTokenName(1), "EOF");
  // Keywords carry their quotation marks in the name, which is why messages read expecting "else"
  // but expecting LPAR.
  EXPECT_STREQ(parser.getTokenName(4), "\"algorithm\"");
  // Types 109 and 110 share a readable name, the one seen in "expecting an identifier, found ';'".
  // The name therefore does not tell which of the two was expected.
  EXPECT_STREQ(parser.getTokenName(109), "an identifier");
  EXPECT_STREQ(parser.getTokenName(110), "an identifier");
  EXPECT_STREQ(parser.getTokenName(168), "RGREATER");
  // Past the end the lookup must give null instead of reading beyond the table, both right after
  // the last entry and far away from it.
  EXPECT_EQ(parser.getTokenName(169), nullptr);
  EXPECT_EQ(parser.getTokenName(500), nullptr);
}

// One section of 100,000 equations parses without exhausting the stack, and
// its tree is released without recursion.
TEST_F(ModelicaParser, LongSection) {
  // The equations sit side by side in one section, so the length lies in a chain of siblings and
  // not in deep nesting. Code that recursed once per sibling would go 100,000 calls deep.
  std::string src = "model M\nequation\n";
  for (int i = 0; i < 100000; ++i) src += "  x" + std::to_string(i) + " = {1, 2, 3} * y;\n";
  src += "end M;\n";
  // The tree is released when o goes out of scope, after the checks below. A stack overflow at
  // that point would end the test program instead of showing up as a failed EXPECT.
  Outcome o = parse(src, &modelica_parser::stored_definition, false);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(messages(), "");
}

// Does for lists inside a single statement, and for the body of a compound statement, what
// LongSection does for a section.
TEST_F(ModelicaParser, LongLists) {
  std::string list;
  // The separator goes in front of every number but the first, giving "0, 1, 2" with no trailing
  // comma, which the grammar would reject in a matrix row.
  for (int i = 0; i < 100000; ++i) list += (i ? ", " : "") + std::to_string(i);
  // Uses the same 100,000 items as array elements, as a matrix row and as call arguments. The
  // final "n = 1" makes the parser leave the positional arguments and go on to a named one after
  // the long run.
  std::string src = "model M algorithm x := {" + list + "}; y := [" + list + "]; f(" + list + ", n = 1);";
  src += " if c then";
  // These statements stand inside an "if", so they go through the statement list of a compound
  // statement and not that of the section.
  for (int i = 0; i < 50000; ++i) src += " x := 1;";
  src += " end if; end M;";
  // Rendering is switched off here too, so the test covers building and releasing the tree but not
  // turning it into text.
  Outcome o = parse(src, &modelica_parser::stored_definition, false);
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(messages(), "");
}

}  // namespace
