/*
 * Builds small Absyn trees in memory, prints them and compares the result character for character
 * with text written in the tests. Three output forms are covered: Modelica source text, a
 * constructor-form dump such as `Absyn.INTEGER(1)`, and record text of the shape `record ... end
 * ...;`. The source-text functions return strings, while the other two forms are mostly appended
 * to the shared PrintBuffer, which the fixture resets before each test and its helper clears
 * before each print. The last part parses Modelica files found on disk, prints them and parses the
 * result again, then repeats the exercise with very deep nesting on a large stack.
 */
#include "model/Dump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <pthread.h>
#include <string>
#include <vector>

#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/AbsynText.hpp"
#include "tests/support/LargeStack.hpp"

using namespace Absyn;

namespace {

// ---------------------------------------------------------------------------
// Small builders for hand-made trees.

Exp var(const std::string& n) { return CREF{CREF_IDENT{n, {}}}; }
// A negative argument becomes one INTEGER literal holding that value, not a minus applied to a
// positive literal. The two trees print differently: num(-3) gives "-3", while un(UMINUS, x) gives
// " -x" with a leading blank.
Exp num(long i) { return INTEGER{i}; }
// Does not check that the operator suits a BINARY record. The priority test relies on this when it
// builds bin(a, AND, a) to reach the fallback priority.
Exp bin(const Exp& a, Operator op, const Exp& b) { return BINARY{a, op, b}; }
Exp un(Operator op, const Exp& a) { return UNARY{op, a}; }
// Logical operators need their own record kind, because the printer looks up the priority by
// record and operator together: lbin(a, AND, a) has priority 8, but the same operator inside bin
// gives 13.
Exp lbin(const Exp& a, Operator op, const Exp& b) { return LBINARY{a, op, b}; }
Exp rel(const Exp& a, Operator op, const Exp& b) { return RELATION{a, op, b}; }
// Positional arguments come first and named ones second, the order in which they are printed. Both
// lists may be empty, which prints "f()". The function name becomes a single CREF_IDENT, so a
// dotted name would not be split into its parts.
Exp call(const std::string& f, std::vector<Exp> args, std::vector<NamedArg> named = {}) {
  return CALL{CREF_IDENT{f, {}}, FUNCTIONARGS{std::move(args), std::move(named)}};
}
// Leaves the list of elseif branches empty. Rows that need such branches write the IFEXP record
// out, since a nested ifexp in the else position is a different tree and prints "else if" instead
// of "elseif".
Exp ifexp(const Exp& c, const Exp& t, const Exp& e) { return IFEXP{c, t, e, {}}; }
// The middle member is the step; without it the text has a single colon, as in "1:n". Rows with a
// step write RANGE directly, with the step in the middle.
Exp range(const Exp& a, const Exp& b) { return RANGE{a, std::nullopt, b}; }
Exp tuple(std::vector<Exp> es) { return TUPLE{std::move(es)}; }
// Short names for the operators used in many rows. The element-wise ones and a few rarely used
// ones are written with their full Operator:: name where they occur.
constexpr Operator ADD = Operator::ADD, SUB = Operator::SUB, MUL = Operator::MUL,
                   DIV = Operator::DIV, POW = Operator::POW, UMINUS = Operator::UMINUS,
                   AND = Operator::AND, OR = Operator::OR, NOT = Operator::NOT,
                   LESS = Operator::LESS, EQUAL = Operator::EQUAL, NEQUAL = Operator::NEQUAL;

// Turns a dotted name into the nested path records: "A.B" becomes QUALIFIED{"A", IDENT{"B"}}. A
// name without a dot gives a plain IDENT. FULLYQUALIFIED is not produced here; tests that need it
// wrap the result themselves.
Path P(const std::string& dotted) {
  std::vector<std::string> ids;
  size_t start = 0;
  for (;;) {
    // For the last part find returns npos, and substr then gets a count far beyond the end, which
    // it cuts to the rest of the string. That is why the part is stored before the test that
    // leaves the loop. With "A.B" the first round stores "A" and sets start to 2, the second
    // stores "B" and stops.
    size_t dot = dotted.find('.', start);
    ids.push_back(dotted.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // The last name is the innermost record, so the path is built from the back to the front.
  Path p = IDENT{ids.back()};
  // The condition tests i and then lowers it, so the body sees the indices from size - 2 down to 0
  // and the unsigned counter is not used after it wraps. For "A.B.C" i is 1 and then 0, which
  // wraps C in B and the result in A. With one part the body does not run.
  for (size_t i = ids.size() - 1; i-- > 0;) p = QUALIFIED{ids[i], p};
  return p;
}

// Makes one unqualified reference without subscripts. A reference such as a.b is spelled with
// CREF_QUAL in the rows, because a dot in the name given here would stay part of the identifier.
ComponentRef cr(const std::string& n) { return CREF_IDENT{n, {}}; }

EquationItem eq(const Equation& e, std::optional<Comment> c = std::nullopt) {
  return EQUATIONITEM{e, c};
}
// Shortcut for the equation "l = r" with an integer on the right. It carries no comment, so
// constructor-form and record-text expectations built on it show the text for an absent one.
EquationItem eqs(const std::string& l, long r) { return eq(EQ_EQUALS{var(l), num(r)}); }
AlgorithmItem alg(const Algorithm& a, std::optional<Comment> c = std::nullopt) {
  return ALGORITHMITEM{a, c};
}
// The target is a plain variable, while the right side may be a whole expression. In source text
// the result has no blanks around the sign: "x:=1".
AlgorithmItem asg(const std::string& l, const Exp& r) { return alg(ALG_ASSIGN{var(l), r}); }
// COMMENT stores the annotation first and the string second. Only the string is set here, so
// source text shows it in quotes behind the item without an annotation.
Comment strComment(const std::string& s) { return COMMENT{std::nullopt, s}; }

// The neutral attributes: neither flow nor stream, VAR, BIDIR and no dimensions. None of them
// leaves a word in source text, so a declaration made with them prints as "Real x;". The
// constructor form does spell them out, and the expected texts there contain "Absyn.ATTR(false,
// false, Absyn.VAR, Absyn.BIDIR, [])".
ElementAttributes plainAttr() {
  return ATTR{false, false, Variability::VAR, Direction::BIDIR, {}};
}
TypeSpec tpath(const std::string& p) { return TPATH{P(p), std::nullopt}; }
// The numbers are start line, start column, end line and end column. The read-only flag comes last
// here for the sake of its default, although INFO stores it right after the file name. The time
// stamp is fixed to zeros so that record text containing it can be compared exactly.
Info info(const std::string& file, long l1, long c1, long l2, long c2, bool ro = false) {
  return INFO{file, ro, l1, c1, l2, c2, TIMESTAMP{0.0, 0.0}};
}

// One type and one set of attributes apply to the whole list of items, as in "Real x,y;".
// Dimensions put into the attributes are printed with the type ("Real[3] v"), not behind the
// component name.
ElementSpec components(const std::string& type, std::vector<ComponentItem> items,
                       ElementAttributes attr = plainAttr()) {
  return COMPONENTS{attr, tpath(type), std::move(items)};
}
// The component gets no dimensions of its own and no condition. The element test builds
// COMPONENTITEM by hand for the row with "if true", because the condition sits between the
// component and its comment.
ComponentItem comp(const std::string& name, std::optional<Modification> mod = std::nullopt,
                   std::optional<Comment> cmt = std::nullopt) {
  return COMPONENTITEM{COMPONENT{name, {}, mod}, std::nullopt, cmt};
}
// The name "component" and the position 2, 3, 2, 10 in "m.mo" are fixed here and appear literally
// in the expected constructor-form and record texts. Changing them means changing those
// expectations too. The specification decides what is printed; the name does not show up in the
// source-text expectations.
Element element(const ElementSpec& spec, bool final_ = false,
                std::optional<RedeclareKeywords> kw = std::nullopt,
                InnerOuter io = InnerOuter::UNSPECIFIED,
                std::optional<ConstrainClass> cc = std::nullopt) {
  return ELEMENT{final_, kw, io, "component", spec, info("m.mo", 2, 3, 2, 10), cc};
}
ElementItem item(const Element& e) { return ELEMENTITEM{e}; }

// The flags are in the order partial, final, encapsulated, the same as in the CLASS record but not
// the order in which they are printed. The position 1, 1, 1, 16 is repeated in the expected
// constructor-form texts, so it must stay in step with them.
Class cls(const std::string& name, Restriction r, ClassDef body, bool partial = false,
          bool final_ = false, bool encapsulated = false) {
  return CLASS{name, partial, final_, encapsulated, r, body, info("m.mo", 1, 1, 1, 16)};
}
// A model made of parts and without a description string. An empty list of parts is fine and
// prints as "model M" followed directly by "end M".
Class model(const std::string& name, std::vector<ClassPart> parts) {
  return cls(name, R_MODEL{}, PARTS{std::move(parts), std::nullopt});
}
// Without a second argument the program stands at the top level and prints no within clause. The
// zero time stamp keeps the record text predictable: it appears there as "lastBuildTime = 0.0,
// lastEditTime = 0.0".
Program program(std::vector<Class> classes, Within w = TOP{}) {
  return PROGRAM{std::move(classes), w, TIMESTAMP{0.0, 0.0}};
}
// A named argument inside a modification. An absent modification prints the bare name "x", whereas
// binding(num(1)) gives "x = 1" and a nested argument list gives "x(start = 2)".
ElementArg modArg(const std::string& name, std::optional<Modification> m,
                  bool final_ = false, Each each = Each::NON_EACH,
                  std::optional<std::string> cmt = std::nullopt) {
  return MODIFICATION{final_, each, cr(name), m, cmt};
}
// A value without nested arguments. Printed alone it starts with a blank, " = 1", so that it can
// be appended directly to a name.
Modification binding(const Exp& e) { return CLASSMOD{{}, e}; }

// Gives the printer tests a known starting state. The buffers and options are shared by the whole
// process, so a test that leaves text or a switched-on flag behind would otherwise affect the
// tests run after it in the same process.
class DumpTest : public ::testing::Test {
 protected:
  // Matters most after the trace test, which turns on the dumptr flag and does not turn it off:
  // the following test expects no trace lines and depends on the option reset done here.
  void SetUp() override {
    PrintBuffer::resetState();
    ZubOptions::resetState();
    ZubOptions::initModule();
    Dump::initModule();
  }
  // Runs a printer on an empty buffer and gives what it appended.
  template <class F>
  static std::string buffered(F&& f) {
    // The buffer is cleared before the print and not after it, so the text is still there once
    // this returns. A Failure from f passes straight through and no text is returned; tests that
    // look at partial output after a failure therefore clear and read the buffer themselves.
    PrintBuffer::clear();
    f();
    return PrintBuffer::contents();
  }
};

template <class F>
std::string captureStdout(F&& f) {
  // Text still waiting in the stdio buffer would otherwise be written after the redirection starts
  // and be mistaken for output of f.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// ===========================================================================
// Expression text.

struct ExpCase {
  // Shown when the row fails, since the rows of a table share a single EXPECT_EQ and the failure
  // would otherwise not name the row.
  const char* what;
  Exp exp;
  std::string text;
};

// A smaller priority number binds tighter, and a part is put in parentheses when its number is
// larger than that of the expression around it. A product (3) under a division (2) gives "(a * b)
// / c", while a quotient (2) under a product (3) stays bare: "a / b * c". A tuple (12) in an
// if-expression (11) gets an extra pair around its own, hence "((a,b))".
TEST_F(DumpTest, ExpressionTextPrioritiesAndParentheses) {
  Exp a = var("a"), b = var("b"), c = var("c"), x = var("x"), y = var("y"), n = var("n");
  const std::vector<ExpCase> cases = {
      {"left additive at equal priority", bin(bin(a, SUB, b), ADD, c), "a - b + c"},
      {"left division at equal priority", bin(bin(a, DIV, b), DIV, c), "a / b / c"},
      {"product divided", bin(bin(a, MUL, b), DIV, c), "(a * b) / c"},
      {"quotient multiplied", bin(bin(a, DIV, b), MUL, c), "a / b * c"},
      {"sum as factor", bin(a, MUL, bin(b, ADD, c)), "a * (b + c)"},
      {"product as term", bin(a, SUB, bin(b, MUL, c)), "a - b * c"},
      {"negation", un(UMINUS, x), " -x"},
      {"negated left term", bin(un(UMINUS, a), ADD, b), " -a + b"},
      {"negated factor", bin(a, MUL, un(UMINUS, b)), "a * ( -b)"},
      {"negated sum", un(UMINUS, bin(a, ADD, b)), " -(a + b)"},
      {"negative literal", num(-3), "-3"},
      {"not of and", LUNARY{NOT, lbin(a, AND, b)}, "not (a and b)"},
      {"or inside and", lbin(lbin(a, OR, b), AND, c), "(a or b) and c"},
      {"or inside relation", rel(a, LESS, lbin(b, OR, c)), "a < (b or c)"},
      {"or left of equality", rel(lbin(a, OR, b), EQUAL, c), "(a or b) == c"},
      {"inequality", rel(x, NEQUAL, y), "x <> y"},
      {"if as term", bin(num(1), ADD, ifexp(c, num(1), num(2))), "1 + (if c then 1 else 2)"},
      {"tuple in if", ifexp(c, tuple({a, b}), var("d")), "if c then ((a,b)) else d"},
      {"range in if", ifexp(c, range(num(1), n), range(num(2), n)), "if c then 1:n else 2:n"},
      {"nested if", ifexp(a, num(1), ifexp(b, num(2), num(3))),
       "if a then 1 else if b then 2 else 3"},
      {"elseif", IFEXP{a, num(1), num(3), {{b, num(2)}}}, "if a then 1 elseif b then 2 else 3"},
      {"range", range(num(1), n), "1:n"},
      {"range with step", RANGE{num(1), num(2), num(10)}, "1:2:10"},
      {"array", ARRAY{{num(1), num(2), num(3)}}, "{1,2,3}"},
      {"matrix", MATRIX{{{num(1), num(2)}, {num(3), num(4)}}}, "[1,2;3,4]"},
      {"tuple", tuple({a, b}), "(a,b)"},
      {"call without arguments", call("f", {}), "f()"},
      {"positional and named", call("f", {num(1)}, {NAMEDARG{"x", num(2)}}), "f(1, x = 2)"},
      {"named only", call("f", {}, {NAMEDARG{"x", num(2)}}), "f(x = 2)"},
      {"partial application",
       PARTEVALFUNCTION{cr("g"), FUNCTIONARGS{{}, {NAMEDARG{"y", num(1)}}}}, "function g(y = 1)"},
      {"reduction",
       CALL{cr("sum"), FOR_ITER_FARG{CREF{CREF_IDENT{"x", {SUBSCRIPT{var("i")}}}},
                                     {{"i", range(num(1), n)}}}},
       "sum(x[i] for i in 1:n)"},
      {"qualified reference",
       CREF{CREF_QUAL{"a", {}, CREF_QUAL{"b", {SUBSCRIPT{num(1)}, NOSUB{}}, cr("c")}}},
       "a.b[1,:].c"},
      {"wildcard", CREF{WILD{}}, "_"},
      {"string unescaped", STRING{"say \\\"hi\\\""}, "\"say \\\"hi\\\"\""},
      {"true", BOOL{true}, "true"},
      {"real with point", REAL{2.0}, "2.0"},
      {"real with exponent", REAL{1e20}, "1e+20"},
      // More digits only where fifteen would read back as another number.
      {"real of sixteen digits", REAL{0.1234567890123456}, "0.1234567890123456"},
      {"real of seventeen digits", REAL{0.1 + 0.2}, "0.30000000000000004"},
      {"large real of seventeen digits", REAL{123456789012345678.0}, "1.2345678901234568e+17"},
      {"end", END{}, "end"},
      {"quoted expression", CODE{C_EXPRESSION{bin(a, ADD, b)}}, "Code(a + b)"},
      {"quoted type name", CODE{C_TYPENAME{P("x.y")}}, "Code(x.y)"},
      {"as", AS{"x", y}, "x as y"},
      {"cons", CONS{var("h"), var("t")}, "h::t"},
      {"list", LIST{{a}}, "#UNKNOWN EXPRESSION#"},
      {"cons of list", CONS{x, LIST{{}}}, "x::#UNKNOWN EXPRESSION#"},
      {"elementwise", bin(a, Operator::POW_EW, b), "a .^ b"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports the failing rows together,
  // each with its label.
  for (const ExpCase& k : cases) EXPECT_EQ(Dump::printExpStr(k.exp), k.text) << k.what;
}

// Positions where the priority rule alone would lose the grouping or give
// text that does not parse: the printer adds parentheses there.
TEST_F(DumpTest, ExpressionTextKeepsGroupingThatPrioritiesLose) {
  // For a - (b + c) both operators have priority 5, so comparing numbers would add nothing and
  // print "a - b + c", which groups as (a - b) + c. A negative literal has the priority 0 of a
  // literal, yet without parentheses "-2 ^ 2" would read as the negation of a power. The rows pin
  // down both kinds of position, and also the places where the grouping survives without help,
  // such as "a::b::c".
  Exp a = var("a"), b = var("b"), c = var("c");
  const std::vector<ExpCase> cases = {
      {"right sum", bin(a, SUB, bin(b, ADD, c)), "a - (b + c)"},
      {"right quotient of quotient", bin(a, DIV, bin(b, DIV, c)), "a / (b / c)"},
      {"right quotient of product", bin(a, MUL, bin(b, DIV, c)), "a * (b / c)"},
      {"right product of product", bin(a, MUL, bin(b, MUL, c)), "a * (b * c)"},
      {"power of power", bin(bin(a, POW, b), POW, c), "(a ^ b) ^ c"},
      {"power right", bin(a, POW, bin(b, POW, c)), "a ^ (b ^ c)"},
      {"relation of relation", rel(rel(a, LESS, b), EQUAL, c), "(a < b) == c"},
      {"double negation", un(UMINUS, un(UMINUS, a)), " -( -a)"},
      {"negation right of sum", bin(a, ADD, un(UMINUS, b)), "a + ( -b)"},
      {"negative literal right of difference", bin(a, SUB, num(-3)), "a - (-3)"},
      {"negative literal as base", bin(num(-2), POW, num(2)), "(-2) ^ 2"},
      {"product led by a negative literal right of difference", bin(a, SUB, bin(num(-2), MUL, b)), "a - (-2 * b)"},
      {"negative literal left of product", bin(num(-2), MUL, b), "-2 * b"},
      {"not not", LUNARY{NOT, LUNARY{NOT, a}}, "not (not a)"},
      {"right and", lbin(a, AND, lbin(b, AND, c)), "a and (b and c)"},
      {"right or", lbin(a, OR, lbin(b, OR, c)), "a or (b or c)"},
      {"range of range", range(range(a, b), c), "(a:b):c"},
      {"binding as head of a list", CONS{AS{"h", a}, b}, "(h as a)::b"},
      {"list as head of a list", CONS{CONS{a, b}, c}, "(a::b)::c"},
      {"list as tail of a list", CONS{a, CONS{b, c}}, "a::b::c"},
      {"if as tail of a list", CONS{a, ifexp(c, a, b)}, "a::(if c then a else b)"},
      {"if as head of a list", CONS{ifexp(c, a, b), a}, "(if c then a else b)::a"},
      {"list bound by as", AS{"x", CONS{a, b}}, "x as a::b"},
      {"binding bound by as", AS{"x", AS{"y", a}}, "x as y as a"},
      {"if bound by as", AS{"x", ifexp(c, a, b)}, "x as (if c then a else b)"},
  };
  for (const ExpCase& k : cases) EXPECT_EQ(Dump::printExpStr(k.exp), k.text) << k.what;
}

// Fixes the whole ladder from 0 for literals to 13 for the weakest. The numbers are compared with
// one another by the printer, so moving one step changes the parentheses in many texts, not just
// this test.
TEST_F(DumpTest, PriorityTableAndOperatorSymbols) {
  Exp a = var("a");
  EXPECT_EQ(Dump::expPriority(num(1)), 0);
  EXPECT_EQ(Dump::expPriority(bin(a, POW, a)), 1);
  // Division and product have different numbers, 2 and 3, although they are usually taken as equal
  // in strength. This is what puts parentheses around the product in "(a * b) / c".
  EXPECT_EQ(Dump::expPriority(bin(a, DIV, a)), 2);
  EXPECT_EQ(Dump::expPriority(bin(a, MUL, a)), 3);
  // Unary minus lies between product and sum. As a factor it is the weaker one (4 against 3) and
  // gets parentheses, "a * ( -b)"; as the left term of a sum it is the stronger one (4 against 5)
  // and stays bare, " -a + b".
  EXPECT_EQ(Dump::expPriority(un(UMINUS, a)), 4);
  EXPECT_EQ(Dump::expPriority(bin(a, SUB, a)), 5);
  EXPECT_EQ(Dump::expPriority(rel(a, LESS, a)), 6);
  EXPECT_EQ(Dump::expPriority(LUNARY{NOT, a}), 7);
  EXPECT_EQ(Dump::expPriority(lbin(a, AND, a)), 8);
  EXPECT_EQ(Dump::expPriority(lbin(a, OR, a)), 9);
  // A range is stronger than an if-expression (10 against 11), so "if c then 1:n else 2:n" needs
  // no parentheses, while the tuple two lines below at 12 does.
  EXPECT_EQ(Dump::expPriority(range(a, a)), 10);
  EXPECT_EQ(Dump::expPriority(ifexp(a, a, a)), 11);
  EXPECT_EQ(Dump::expPriority(tuple({a})), 12);
  EXPECT_EQ(Dump::expPriority(CONS{a, a}), 13);
  // An operator not listed for its record gets the weakest priority.
  EXPECT_EQ(Dump::expPriority(bin(a, AND, a)), 13);
  // The first number belongs to the text, the second to its surroundings. Only a strictly larger
  // first number adds parentheses, so 5 in 3 does and 3 in 3 does not; equal priorities are left
  // to the special handling of right operands.
  EXPECT_EQ(Dump::parenthesize("x", 5, 3), "(x)");
  EXPECT_EQ(Dump::parenthesize("x", 3, 3), "x");
  // The symbols bring their own blanks: a leading one for the unary minus forms, a trailing one
  // for "not " and one on both sides for binary operators. A caller that added blanks of its own
  // would double them.
  EXPECT_EQ(Dump::opSymbol(Operator::UMINUS_EW), " .-");
  EXPECT_EQ(Dump::opSymbol(NOT), "not ");
  EXPECT_EQ(Dump::opSymbol(Operator::GREATEREQ), " >= ");
}

// The cases are laid out with tabs, and the word that opens the expression is repeated after
// "end". A case without declarations and equations fits on one line; either of the two spreads it
// over several.
TEST_F(DumpTest, MatchExpressionAndCases) {
  Exp m = MATCHEXP{MatchType::MATCHCONTINUE, var("x"), {},
                   {CASE{num(1), {}, {}, num(2), std::nullopt},
                    ELSE{{}, {}, num(3), std::nullopt}},
                   std::nullopt};
  EXPECT_EQ(Dump::printExpStr(m),
            "matchcontinue x\n\tcase (1) then 2;\n\telse then 3;\n\tend matchcontinue");
  // The equation is printed at level 3, six blanks, below a heading that starts with a tab, and
  // "then" moves to a line of its own.
  Case withEq = CASE{num(1), {}, {eqs("y", 2)}, num(2), std::nullopt};
  EXPECT_EQ(Dump::printCaseStr(withEq),
            "\tcase (1)\n\t  equation\n      y = 2;\n\t  then 2;");
  // A local declaration uses the same six blanks, but is followed by an empty line before "then".
  // Both layouts are checked through printCaseStr, without the match expression around them.
  Case withLocal = CASE{num(1), {item(element(components("Real", {comp("z")})))}, {}, num(2),
                        std::nullopt};
  EXPECT_EQ(Dump::printCaseStr(withLocal),
            "\tcase (1)\n\t  local\n      Real z;\n\n\t  then 2;");
}

// Quoted code wraps the printers for sections, elements and modifications in "Code(...)" and keeps
// their layout, including the line break before the closing parenthesis of a section and the
// indentation of an element. A modification keeps its leading blank, hence "Code( = 1)".
TEST_F(DumpTest, QuotedCodeAndValueBlocks) {
  Element x = element(components("Real", {comp("x")}));
  const std::vector<ExpCase> cases = {
      {"equation section", CODE{C_EQUATIONSECTION{false, {eqs("x", 1)}}},
       "Code(equation   x = 1;\n)"},
      {"initial algorithm section", CODE{C_ALGORITHMSECTION{true, {asg("x", num(1))}}},
       "Code(initial algorithm   x:=1;\n)"},
      {"element", CODE{C_ELEMENT{x}}, "Code(  Real x;)"},
      {"modification", CODE{C_MODIFICATION{binding(num(1))}}, "Code( = 1)"},
      {"variable name", CODE{C_VARIABLENAME{CREF_QUAL{"a", {}, cr("b")}}}, "Code(a.b)"},
      {"statements", VALUEBLOCK{{}, VALUEBLOCKALGORITHMS{{asg("x", num(1))}}, var("y")},
       "valueblock(\n          x:=1;\n, result=y)"},
      {"match case body",
       VALUEBLOCK{{}, VALUEBLOCKMATCHCASE{{asg("a", num(1))}, {eqs("b", 2)}, {asg("c", num(3))}},
                  var("y")},
       "valueblock(\n    a:=1;\n\n    b = 2\n\n    c:=3;\n)"},
  };
  for (const ExpCase& k : cases) EXPECT_EQ(Dump::printExpStr(k.exp), k.text) << k.what;
}

// The list and option helpers take the function that prints one element as an argument, so they
// can be tested with plain numbers instead of trees.
TEST_F(DumpTest, GenericHelpers) {
  auto f = [](long i) { return std::to_string(i); };
  EXPECT_EQ(Dump::printListStr(std::vector<long>{}, f, ","), "");
  // A single element shows that the separator stands between elements and not after the last one.
  EXPECT_EQ(Dump::printListStr(std::vector<long>{7}, f, ","), "7");
  EXPECT_EQ(Dump::getStringList(std::vector<long>{1, 2, 3}, f, ", "), "1, 2, 3");
  // The prefix belongs to the value: when there is none, the prefix "min = " is dropped as well
  // and the result is empty.
  EXPECT_EQ(Dump::getOptionWithConcatStr(std::optional<long>{}, f, "min = "), "");
  EXPECT_EQ(Dump::getOptionWithConcatStr(std::optional<long>{4}, f, "min = "), "min = 4");
  EXPECT_EQ(Dump::getOptionStrDefault(std::optional<long>{}, f, "dflt"), "dflt");
  EXPECT_EQ(Dump::printBoolStr(false), "false");
  // Two blanks per level, so level 0 gives an empty text and level 3 gives six blanks. The
  // indentation in the expected layouts further down follows from this.
  EXPECT_EQ(Dump::indentStr(0), "");
  EXPECT_EQ(Dump::indentStr(3), "      ");
  // These two write to the buffer instead of returning their text, so they are run through the
  // buffered helper.
  EXPECT_EQ(buffered([] { Dump::printStringCommentOption(std::string("c")); }), "SOME(\"c\")");
  EXPECT_EQ(buffered([] { Dump::printStringCommentOption(std::nullopt); }), "NONE()");
}

// ===========================================================================
// Equations and statements.

struct LayoutCase {
  // Label of the row, shown when its comparison fails.
  const char* what;
  std::vector<EquationItem> items;
  std::string text;
};

// Blanks and line breaks count in these comparisons, so a change to the printers' spacing shows up
// here even when the text would still parse to the same equations. Bodies are given as equation
// items, so the rows also check that nested items get their own semicolons.
TEST_F(DumpTest, EquationSectionLayout) {
  Exp c = var("c");
  const std::vector<LayoutCase> cases = {
      {"comment before separator", {eq(EQ_EQUALS{var("x"), num(1)}, strComment("c1"))},
       "  x = 1 \"c1\";\n"},
      {"connect", {eq(EQ_CONNECT{CREF_QUAL{"a", {}, cr("p")}, CREF_QUAL{"b", {}, cr("n")}})},
       "  connect(a.p,b.n);\n"},
      {"short if", {eq(EQ_IF{c, {eqs("y", 2), eqs("z", 3)}, {}, {}})},
       "if c then\n      y = 2;\n    z = 3;\n  end if;\n"},
      {"if elseif else",
       {eq(EQ_IF{var("a"), {eqs("x", 1)}, {{var("b"), {eqs("x", 2)}}}, {eqs("x", 3)}})},
       "  if a then\n    x = 1;\n\n  elseif b then\n    x = 2;\n\n\n  else\n    x = 3;\n\n"
       "  end if;\n"},
      {"if elseif without else",
       {eq(EQ_IF{var("a"), {eqs("x", 1)}, {{var("b"), {eqs("x", 2)}}}, {}})},
       "  if a then\n    x = 1;\n\n  elseif b then\n    x = 2;\n\n\n  else\n\n  end if;\n"},
      {"for",
       {eq(EQ_FOR{{{"i", range(num(1), num(3))}},
                  {eq(EQ_EQUALS{CREF{CREF_IDENT{"x", {SUBSCRIPT{var("i")}}}}, var("i")}),
                   eq(EQ_EQUALS{CREF{CREF_IDENT{"y", {SUBSCRIPT{var("i")}}}}, num(0)})}})},
       "  for i in 1:3 loop\n  x[i] = i;\n  y[i] = 0;\n\n  end for;\n"},
      {"when", {eq(EQ_WHEN_E{c, {eqs("x", 1), eqs("y", 2)}, {}})},
       "  when c then\n      x = 1;\n    y = 2;\n  \n  end when;\n"},
      {"when elsewhen",
       {eq(EQ_WHEN_E{c, {eqs("x", 1)}, {{var("d"), {eqs("x", 2)}}, {var("e"), {eqs("x", 3)}}}})},
       "  when c then\n      x = 1;\n  elsewhen d then\n    x = 2;\n\nelsewhen e then\n"
       "    x = 3;\n\n  end when;\n"},
      {"call", {eq(EQ_NORETCALL{cr("assert"), FUNCTIONARGS{{var("b"), STRING{"m"}}, {}}})},
       "  assert(b, \"m\");\n"},
      {"annotation", {EQUATIONITEMANN{ANNOTATION{{modArg("x", binding(num(1)))}}}},
       "  annotation(x = 1);\n"},
      // Without its parentheses the line would read back as an if-equation.
      {"if-expression as left side", {eq(EQ_EQUALS{ifexp(c, var("a"), var("b")), num(1)})},
       "  (if c then a else b) = 1;\n"},
      {"if-expression as right side", {eq(EQ_EQUALS{var("x"), ifexp(c, var("a"), var("b"))})},
       "  x = if c then a else b;\n"},
  };
  // The separator is given by the caller and follows the last item too, which is why a single
  // equation ends in ";\n". An item's comment is printed before it, as in x = 1 "c1";.
  for (const LayoutCase& k : cases)
    EXPECT_EQ(Dump::unparseEquationitemStrLst(1, k.items, ";\n"), k.text) << k.what;
  // Without items nothing is printed, not even a separator.
  EXPECT_EQ(Dump::unparseEquationitemStrLst(1, {}, ";\n"), "");
  // Printing one equation on its own adds no semicolon, neither after it nor after the equation
  // inside failure(...). Level 2 gives the four leading blanks.
  EXPECT_EQ(Dump::unparseEquationStr(2, EQ_FAILURE{eqs("x", 1)}), "    failure(x = 1)");
  // Local equations of a match case: an empty list still yields a line break, and a filled one
  // starts with a heading that is indented by a tab whatever the level given for the equations.
  EXPECT_EQ(Dump::unparseLocalEquations(3, {}), "\n");
  EXPECT_EQ(Dump::unparseLocalEquations(1, {eqs("x", 1)}), "\t  equation\n  x = 1;\n");
}

struct AlgCase {
  // Label of the row, shown when its comparison fails.
  const char* what;
  std::vector<AlgorithmItem> items;
  std::string text;
};

// Statements, unlike equations, bring their own semicolon, and a comment is printed before it.
// Compound statements indent their bodies by further levels and close with their own "end" line,
// whose semicolon comes from the surrounding item.
TEST_F(DumpTest, AlgorithmSectionLayout) {
  Exp c = var("c");
  const std::vector<AlgCase> cases = {
      {"assignment with comment", {alg(ALG_ASSIGN{var("x"), num(1)}, strComment("c"))},
       "  x:=1 \"c\";\n"},
      {"call, return, break, throw",
       {alg(ALG_NORETCALL{cr("f"), FUNCTIONARGS{{var("x")}, {}}}), alg(ALG_RETURN{}),
        alg(ALG_BREAK{}), alg(ALG_THROW{}, strComment("kept"))},
       "  f(x);\nreturn;\n  break;\n  throw \"kept\";\n"},
      {"if with empty else", {alg(ALG_IF{c, {asg("x", num(1)), asg("y", num(2))}, {}, {}})},
       "  if c then \n    x:=1;\n  y:=2;\n\n  else \n  end if;\n"},
      {"if elseif else",
       {alg(ALG_IF{var("a"), {asg("x", num(1))}, {{var("b"), {asg("x", num(2))}}},
                   {asg("x", num(3))}})},
       "  if a then \n    x:=1;\n  elseif b then\n    x:=2;\n\n\n  else   x:=3;\n\n  end if;\n"},
      {"for",
       {alg(ALG_FOR{{{"i", range(num(1), num(3))}}, {asg("x", var("i")), asg("y", var("i"))}})},
       "  for i in 1:3 loop\n      x:=i;\n    y:=i;\n\n  end for;\n"},
      {"while", {alg(ALG_WHILE{rel(var("x"), LESS, num(3)), {asg("x", bin(var("x"), ADD, num(1)))}})},
       "  while (x < 3) loop\n      x:=x + 1;\n\n  end while;\n"},
      {"when elsewhen", {alg(ALG_WHEN_A{c, {asg("x", num(1))}, {{var("d"), {asg("x", num(2))}}}})},
       "  when c then\n      x:=1;\n  elsewhen d then\n    x:=2;\n\n  end when;\n"},
      {"try", {alg(ALG_TRY{{asg("x", num(1))}})}, "  try\n      x:=1;\n  end try;\n"},
      {"match cases", {alg(ALG_MATCHCASES{{var("a"), var("b")}})},
       "matchcases { \ncase:\n    a\ncase:\n    b } ;\n"},
      {"annotation", {ALGORITHMITEMANN{ANNOTATION{{}}}}, "  annotation();\n"},
      // The inner statement loses its own ";" so that the text reads back.
      {"failure", {alg(ALG_FAILURE{asg("x", num(1))}, strComment("c"))}, "  failure(x:=1) \"c\";\n"},
  };
  // The separator here is a bare line break, whereas the equation test passes ";\n". Passing the
  // latter to the statement printer would give two semicolons in a row.
  for (const AlgCase& k : cases)
    EXPECT_EQ(Dump::unparseAlgorithmStrLst(1, k.items, "\n"), k.text) << k.what;
}

TEST_F(DumpTest, UnprintableStatementsAndEquationsReportAndPrintNothing) {
  // The error buffer is separate from the main one, and the buffered helper does not clear it, so
  // it is emptied here before its contents are compared.
  PrintBuffer::clearError();
  // A goto or a label has no source text. The printer returns an empty string instead of throwing
  // and adds one line to the error buffer for each such statement, so a caller must look at that
  // buffer to notice the gap.
  EXPECT_EQ(Dump::unparseAlgorithmStr(1, alg(ALG_GOTO{"l"})), "");
  EXPECT_EQ(Dump::unparseAlgorithmStr(1, alg(ALG_LABEL{"l"})), "");
  EXPECT_EQ(PrintBuffer::errorContents(),
            "#Error, unparse_algorithm_str failed\n#Error, unparse_algorithm_str failed\n");
  // An expression the printer rejects still prints as a marker, so equations
  // and statements always have their text.
  EXPECT_EQ(Dump::unparseEquationStr(1, EQ_EQUALS{var("x"), LIST{{}}}),
            "  x = #UNKNOWN EXPRESSION#");
}

// ===========================================================================
// Modifications, annotations, comments, type specifiers.

TEST_F(DumpTest, ModificationsAnnotationsAndComments) {
  // The same empty modification gives "()" from one function and nothing from the other, so the
  // two are not interchangeable: the first keeps a visible trace of an empty argument list.
  EXPECT_EQ(Dump::unparseModificationStr(CLASSMOD{{}, std::nullopt}), "()");
  EXPECT_EQ(Dump::unparseClassModificationStr(CLASSMOD{{}, std::nullopt}), "");
  EXPECT_EQ(Dump::unparseMod1Str({}), "");
  EXPECT_EQ(Dump::unparseModificationStr(binding(num(1))), " = 1");
  EXPECT_EQ(Dump::unparseElementArgStr(modArg("x", binding(num(1)))), "x = 1");
  // The prefixes are printed as each and then final, although MODIFICATION stores the final flag
  // first. The string comment follows the whole argument.
  EXPECT_EQ(Dump::unparseElementArgStr(modArg(
                "x", CLASSMOD{{modArg("start", binding(num(2)))}, std::nullopt}, true, Each::EACH,
                std::string("c"))),
            "each final x(start = 2) \"c\"");
  EXPECT_EQ(Dump::unparseElementArgStr(modArg("x", std::nullopt)), "x");
  // A modification may hold both nested arguments and a value; the arguments come first, in
  // parentheses, and the value follows after the equals sign.
  EXPECT_EQ(Dump::unparseModificationStr(
                CLASSMOD{{modArg("a", binding(num(1))), modArg("b", binding(num(2)))}, num(3)}),
            "(a = 1, b = 2) = 3");

  // Annotations can be appended to a line or stand on a line of their own. Level 0 still gives one
  // blank to set the annotation apart from what precedes it, and higher levels give two blanks per
  // level, so level 2 gives four.
  const Annotation ann{{modArg("x", binding(num(1)))}};
  EXPECT_EQ(Dump::unparseAnnotationOption(0, ann), " annotation(x = 1)");
  EXPECT_EQ(Dump::unparseAnnotationOption(2, ann), "    annotation(x = 1)");
  EXPECT_EQ(Dump::unparseAnnotationOption(0, ANNOTATION{{}}), " annotation()");
  // The variant with a semicolon adds nothing when there is no annotation, so no stray semicolon
  // is left on the line.
  EXPECT_EQ(Dump::unparseAnnotationOptionSemi(0, std::nullopt), "");
  EXPECT_EQ(Dump::unparseAnnotationOptionSemi(1, ann), "  annotation(x = 1);");
  // The string is printed before the annotation, the reverse of the order in which COMMENT stores
  // them.
  EXPECT_EQ(Dump::unparseCommentOption(COMMENT{ann, std::string("s")}),
            " \"s\" annotation(x = 1)");
  EXPECT_EQ(Dump::unparseCommentOption(COMMENT{ann, std::nullopt}), " annotation(x = 1)");
  EXPECT_EQ(Dump::unparseCommentOptionNoAnnotation(COMMENT{ann, std::string("s")}), " \"s\"");

  // A redeclaration carries each behind redeclare.
  ElementArg redecl = REDECLARATION{false, RedeclareKeywords::REDECLARE_REPLACEABLE, Each::EACH,
                                    components("Real", {comp("y")}), std::nullopt};
  // The replaceable keyword is split from redeclare and placed after each, right before the
  // declaration. Printing the two keywords together would put each in the wrong place.
  EXPECT_EQ(Dump::unparseElementArgStr(redecl), "redeclare each replaceable Real y");
}

TEST_F(DumpTest, UnprintableSpecificationIsReportedInTheBuffer) {
  // A TPATH_ARGS without type arguments has no text; the specification
  // printer reports it and gives an empty text.
  TypeSpec bad = TPATH_ARGS{P("list"), {}, std::nullopt};
  // Called directly, the type printer throws. The redeclaration printer used below calls it
  // through a level that catches the failure, so no exception reaches the test.
  EXPECT_THROW(Dump::unparseTypeSpec(bad), Failure);
  // The marker is the only thing the buffer may hold afterwards, so earlier text has to go first.
  PrintBuffer::clear();
  ElementArg r = REDECLARATION{false, RedeclareKeywords::REDECLARE, Each::NON_EACH,
                               COMPONENTS{plainAttr(), bad, {comp("y")}}, std::nullopt};
  // The returned text and the marker take different ways: the string is empty and the report lands
  // in the shared buffer. A caller that reads just the string cannot tell this case from an
  // element without text.
  EXPECT_EQ(Dump::unparseElementArgStr(r), "");
  EXPECT_EQ(PrintBuffer::contents(), " ##ERROR## ");
}

TEST_F(DumpTest, TypeSpecifiers) {
  // Dimensions follow the complete type, so with type arguments they stand behind the closing
  // angle bracket: "tuple<Integer, Real>[2]".
  EXPECT_EQ(Dump::unparseTypeSpec(TPATH{P("Real"), ArrayDim{SUBSCRIPT{num(3)}}}), "Real[3]");
  EXPECT_EQ(Dump::unparseTypeSpec(TPATH_ARGS{P("list"), {tpath("Integer")}, std::nullopt}),
            "list<Integer>");
  EXPECT_EQ(Dump::unparseTypeSpec(TPATH_ARGS{P("tuple"), {tpath("Integer"), tpath("Real")},
                                             ArrayDim{SUBSCRIPT{num(2)}}}),
            "tuple<Integer, Real>[2]");
}

// ===========================================================================
// Elements.

TEST_F(DumpTest, ElementTexts) {
  // Label, element and expected text of one row; local to this test because the tables of the
  // other tests hold different tree types.
  struct Case {
    const char* what;
    Element el;
    std::string text;
  };
  // Prints as "parameter input", showing that the variability comes before the direction.
  ElementAttributes paramIn{false, false, Variability::PARAM, Direction::INPUT, {}};
  // The dimension is stored in the attributes rather than in the type or the component, and is
  // expected right behind the type name: "flow Real[3] v".
  ElementAttributes flowArr{true, false, Variability::VAR, Direction::BIDIR,
                            {SUBSCRIPT{num(3)}}};
  // Holds a binding, a condition and a comment at once, to fix the order in which they are printed
  // after the name.
  ComponentItem cond = COMPONENTITEM{COMPONENT{"x", {}, binding(num(1))}, BOOL{true},
                                     strComment("c")};
  // The elements are printed at level 1, hence the two leading blanks; the two text rows have
  // none. The extends row without arguments and the named import row set the final flag, and their
  // expected texts do not contain the word: it is printed for component declarations, as the row
  // with the prefixes shows.
  const std::vector<Case> cases = {
      {"two components", element(components("Real", {comp("x"), comp("y")})), "  Real x,y;"},
      {"prefixes", element(components("Real", {comp("x")}, paramIn), true,
                           RedeclareKeywords::REDECLARE_REPLACEABLE, InnerOuter::INNER),
       "  redeclare final inner replaceable parameter input Real x;"},
      {"dimensions with the type", element(components("Real", {comp("v")}, flowArr)),
       "  flow Real[3] v;"},
      {"condition between modification and comment",
       element(components("Real", {cond})), "  Real x = 1 if true \"c\";"},
      {"extends without arguments", element(EXTENDS{P("A.B"), {}, std::nullopt}, true),
       "  extends A.B;"},
      {"extends with arguments and annotation",
       element(EXTENDS{P("A"), {modArg("x", binding(num(1))), modArg("y", binding(num(2)))},
                       ANNOTATION{{}}}),
       "  extends A(x = 1, y = 2) annotation();"},
      {"unqualified import with its comment",
       element(IMPORT{UNQUAL_IMPORT{P("A.B")}, strComment("kept")}), "  import A.B.* \"kept\";"},
      {"named import", element(IMPORT{NAMED_IMPORT{"X", P("A.B")}, std::nullopt}, true),
       "  import X = A.B;"},
      {"constraining clause",
       element(components("Real", {comp("x")}), false, RedeclareKeywords::REPLACEABLE,
               InnerOuter::UNSPECIFIED,
               CONSTRAINCLASS{EXTENDS{P("C"), {}, std::nullopt}, strComment("k")}),
       "  replaceable Real x extends C \"k\";"},
      {"unit without arguments", DEFINEUNIT{"m", {}}, "  defineunit m;"},
      {"unit with arguments",
       DEFINEUNIT{"N", {NAMEDARG{"exp", STRING{"kg.m/s2"}}, NAMEDARG{"weight", REAL{1.0}}}},
       "  defineunit N (exp = \"kg.m/s2\", weight = 1.0);"},
      {"text", TEXT{std::string("n"), "raw", info("a.mo", 1, 2, 3, 4)},
       "/* Absyn.TEXT(SOME(\"n\"), \"raw\", Absyn.INFO(\"a.mo\", writable, 1, 2, 3, 4)\n); */"},
      {"text without name", TEXT{std::nullopt, "raw", info("a.mo", 1, 2, 3, 4, true)},
       "/* Absyn.TEXT(NONE, \"raw\", Absyn.INFO(\"a.mo\", readonly, 1, 2, 3, 4)\n); */"},
  };
  for (const Case& k : cases) EXPECT_EQ(Dump::unparseElementStr(1, k.el), k.text) << k.what;

  // The list printer ends each item with a line break and returns an empty text for an empty list.
  // At level 0 the annotation keeps its single leading blank while the declaration has none.
  EXPECT_EQ(Dump::unparseElementitemStrLst(1, {}), "");
  EXPECT_EQ(Dump::unparseElementitemStrLst(
                0, {item(element(components("Real", {comp("x")}))), ANNOTATIONITEM{ANNOTATION{{}}}}),
            "Real x;\n annotation();\n");
  // The trailing blank lets the word be joined directly to the next prefix; the same rule holds
  // for an absent condition, which must add nothing.
  EXPECT_EQ(Dump::unparseInnerouterStr(InnerOuter::INNEROUTER), "inner outer ");
  EXPECT_EQ(Dump::unparseComponentCondition(std::nullopt), "");
}

// Checks how the prefixes of an element and those of the class inside it are merged into one line:
// first redeclare, final, inner and replaceable from the element, then encapsulated and partial
// from the class.
TEST_F(DumpTest, LocalClassPrefixOrder) {
  // The three flags are partial, final and encapsulated, so this package is partial and
  // encapsulated but not final itself; the "final" in the expected text comes from the element.
  Class pkg = cls("P", R_PACKAGE{}, PARTS{{}, std::nullopt}, true, false, true);
  EXPECT_EQ(Dump::unparseElementStr(0, element(CLASSDEF{true, pkg}, true,
                                               RedeclareKeywords::REDECLARE_REPLACEABLE,
                                               InnerOuter::INNER)),
            "redeclare final inner replaceable encapsulated partial package P\nend P;");
  // A final class prints "final " once whatever the element passes.
  Class fin = cls("F", R_MODEL{}, PARTS{{}, std::nullopt}, false, true);
  // Both the class record and the caller ask for "final" here and the word must still appear once.
  // The next check passes it for a class that is not final, where it comes from the caller alone.
  EXPECT_EQ(Dump::unparseClassStr(0, fin, "final ", {"", ""}, ""), "final model F\nend F");
  EXPECT_EQ(Dump::unparseClassStr(0, model("M", {}), "final ", {"", ""}, ""),
            "final model M\nend M");
  // The attributes are printed as encapsulated, partial, final, then the kind of class, whatever
  // the order of the flags in the record.
  EXPECT_EQ(Dump::unparseClassAttributesStr(
                cls("Q", R_BLOCK{}, PARTS{{}, std::nullopt}, true, true, true)),
            "encapsulated partial final block");
}

// An operator class has no source text. The failure stops at the element: its text shrinks to the
// closing semicolon, without indentation, and the marker goes to the shared buffer. The rest of an
// enclosing class could thus still be printed.
TEST_F(DumpTest, UnprintableLocalClassBecomesAnErrorMark) {
  Class op = cls("O", R_OPERATOR{}, PARTS{{}, std::nullopt});
  PrintBuffer::clear();
  EXPECT_EQ(Dump::unparseElementStr(1, element(CLASSDEF{false, op})), ";");
  EXPECT_EQ(PrintBuffer::contents(), " ##ERROR## ");
}

// ===========================================================================
// Classes and programs.

TEST_F(DumpTest, ClassForms) {
  // One position for the classes in the table; it does not appear in source text.
  Info i = info("m.mo", 1, 1, 1, 16);
  // Leaves the three flags false, so the rows differ just in name, kind of class and body.
  auto mk = [&](const std::string& name, Restriction r, ClassDef d) {
    return Class{CLASS{name, false, false, false, r, d, i}};
  };
  std::optional<Comment> none;
  struct Case {
    const char* what;
    Class c;
    std::string text;
  };
  // Literals with and without comments are kept apart, because a comment changes the blanks around
  // a literal in the expected texts.
  EnumLiteral a{"a", none}, b{"b", none}, c{"c", none};
  EnumLiteral ca{"a", strComment("x")}, cb{"b", strComment("y")};
  // Classes with parts end in "end" and their name, while short forms such as a derived type, an
  // enumeration or an overload are a single line. In the class-extends row the record's own name
  // is empty; the name printed at both ends, B, comes from the body.
  const std::vector<Case> cases = {
      {"parts with comment", mk("M", R_MODEL{}, PARTS{{}, std::string("doc")}),
       "model M \"doc\"\nend M"},
      {"derived",
       mk("T", R_TYPE{}, DERIVED{tpath("Real"), ATTR{false, false, Variability::PARAM,
                                                     Direction::BIDIR, {}},
                                 {modArg("unit", binding(STRING{"m"}))}, strComment("len")}),
       "type T = parameter Real(unit = \"m\") \"len\""},
      {"enumeration of three", mk("E", R_TYPE{}, ENUMERATION{ENUMLITERALS{{a, b, c}}, none}),
       "type E = enumeration(a, b , c )"},
      {"enumeration of two with comments",
       mk("E", R_TYPE{}, ENUMERATION{ENUMLITERALS{{ca, cb}}, none}),
       "type E = enumeration(a  \"x\", b  \"y\")"},
      {"enumeration of one", mk("E", R_TYPE{}, ENUMERATION{ENUMLITERALS{{a}}, none}),
       "type E = enumeration(a)"},
      {"open enumeration", mk("E", R_TYPE{}, ENUMERATION{ENUM_COLON{}, none}),
       "type E = enumeration(:)"},
      {"derivative", mk("df", R_FUNCTION{}, PDER{P("f"), {"x", "y"}, none}),
       "function df = der(f, x, y)"},
      {"overload", mk("g", R_FUNCTION{}, OVERLOAD{{P("f1"), P("A.f2")}, strComment("o")}),
       "function g = overload(f1, A.f2) \"o\""},
      {"class extends",
       mk("", R_MODEL{},
          CLASS_EXTENDS{"B", {modArg("x", binding(num(1)))}, std::string("d"),
                        {PUBLIC{{item(element(components("Real", {comp("y")})))}}}}),
       "model extends B(x = 1) \"d\"\n  Real y;\nend B"},
      {"expandable connector", mk("C", R_EXP_CONNECTOR{}, PARTS{{}, std::nullopt}),
       "expandable connector C\nend C"},
  };
  // No semicolon follows the class: it is added by the surrounding element or by the program
  // printer, since a class prints the same in both places.
  for (const Case& k : cases)
    EXPECT_EQ(Dump::unparseClassStr(0, k.c, "", {"", ""}, ""), k.text) << k.what;
  // These kinds have no keyword in source text and make the restriction printer throw. The callers
  // decide what becomes of that: a nested class turns into a marker, and a whole program into the
  // text "unparsing failed".
  for (Restriction r : {Restriction{R_OPERATOR{}}, Restriction{R_OPERATOR_FUNCTION{}},
                        Restriction{R_ENUMERATION{}}, Restriction{R_PREDEFINED_ENUM{}},
                        Restriction{R_METARECORD{P("U"), 1}}, Restriction{R_UNKNOWN{}}})
    EXPECT_THROW(Dump::unparseRestrictionStr(r), Failure);
  EXPECT_EQ(Dump::unparseRestrictionStr(R_PREDEFINED_BOOL{}), "Boolean");
  EXPECT_EQ(Dump::unparseRestrictionStr(R_UNIONTYPE{}), "uniontype");
}

// The flag passed along says whether a part is the first of its class. It matters for public
// parts, whose heading is left out in first position.
TEST_F(DumpTest, ClassPartsAndTheirHeadings) {
  ElementItem x = item(element(components("Real", {comp("x")})));
  ElementItem y = item(element(components("Real", {comp("y")})));
  // The first flag is spent on the first part even when it prints nothing.
  EXPECT_EQ(Dump::unparseClassPartStrLst(1, {PUBLIC{{}}, PUBLIC{{x}}}, true),
            "public \n  Real x;\n");
  // A protected part keeps its heading even in first position, because without it the declarations
  // would read back as public.
  EXPECT_EQ(Dump::unparseClassPartStrLst(1, {PROTECTED{{x}}}, true), "protected \n  Real x;\n");
  // Headings stand one level further out than the declarations below them: with level 2 the
  // declarations have four blanks and "protected" has two.
  EXPECT_EQ(Dump::unparseClassPartStrLst(2, {PUBLIC{{x}}, PROTECTED{{y}}}, true),
            "    Real x;\n  protected \n    Real y;\n");
  // An initial equation section starts with a line break of its own, an algorithm section does
  // not. The empty line before "equation" in the whole-program test comes from the same rule.
  EXPECT_EQ(Dump::unparseClassPartStr(1, INITIALEQUATIONS{{eqs("x", 1)}}, false),
            "\ninitial equation \n  x = 1;\n");
  EXPECT_EQ(Dump::unparseClassPartStr(1, INITIALALGORITHMS{{asg("x", num(1))}}, false),
            "initial algorithm \n  x:=1;\n");
  // A section without equations disappears together with its heading.
  EXPECT_EQ(Dump::unparseClassPartStr(1, EQUATIONS{{}}, false), "");
}

// An external clause has optional parts in many positions, and the blanks around the absent ones
// are part of the expected text.
TEST_F(DumpTest, ExternalClauses) {
  Annotation ann{{modArg("Library", binding(STRING{"m"}))}};
  // Takes the two annotations last and side by side: declAnn belongs to the declaration, partAnn
  // to the class part around it.
  auto ext = [](std::optional<std::string> f, std::optional<std::string> lang,
                std::optional<ComponentRef> out, std::vector<Exp> args,
                std::optional<Annotation> declAnn, std::optional<Annotation> partAnn) {
    return ClassPart{EXTERNAL{EXTERNALDECL{f, lang, out, args, declAnn}, partAnn}};
  };
  // With a result the call is printed as an assignment, "y = f(a,b)". The keyword stands on a new
  // line at the given level.
  EXPECT_EQ(Dump::unparseClassPartStr(
                1, ext("f", "C", cr("y"), {var("a"), var("b")}, std::nullopt, std::nullopt), true),
            "\n  external \"C\" y = f(a,b) ;\n");
  // The declaration's annotation is printed before the semicolon and the part's annotation after
  // it, followed by a semicolon of its own. Both hold the same content here, so it is the position
  // that tells them apart.
  EXPECT_EQ(Dump::unparseClassPartStr(
                1, ext("f", std::nullopt, std::nullopt, {var("a")}, ann, ann), false),
            "\n  external  f(a)   annotation(Library = \"m\"); "
            "  annotation(Library = \"m\");\n");
  // Neither function name nor result is present, so the clause consists of the language alone.
  EXPECT_EQ(Dump::unparseClassPartStr(
                1, ext(std::nullopt, "C", std::nullopt, {}, std::nullopt, std::nullopt), false),
            "\n  external \"C\" ;\n");
  // A result without a function name cannot be written as an assignment, and the printer throws
  // instead of leaving out the result.
  EXPECT_THROW(Dump::unparseClassPartStr(
                   1, ext(std::nullopt, "C", cr("y"), {}, std::nullopt, std::nullopt), false),
               Failure);
  // The quotes belong to the language, so an absent language gives an empty text and not a pair of
  // quotes.
  EXPECT_EQ(Dump::getExtlangStr(std::nullopt), "");
  EXPECT_EQ(Dump::getExtlangStr(std::string("C")), "\"C\"");
}

// Puts the part printers together, where the line breaks between sections, headings and the
// closing line meet. The smaller tests above fix the pieces one by one.
TEST_F(DumpTest, WholeProgramLayout) {
  // Public, protected, equation, algorithm and external parts in one model, so each kind of
  // heading but the initial ones and each transition between these kinds is seen once.
  Class m = model("M", {PUBLIC{{item(element(components("Real", {comp("x")})))}},
                        PROTECTED{{item(element(components("Real", {comp("p")})))}},
                        EQUATIONS{{EQUATIONITEM{EQ_EQUALS{var("x"), var("p")}, std::nullopt}}},
                        ALGORITHMS{{asg("p", num(1))}},
                        EXTERNAL{EXTERNALDECL{std::string("f"), std::nullopt, std::nullopt, {},
                                              std::nullopt},
                                 std::nullopt}});
  EXPECT_EQ(Dump::unparseStr(program({m})),
            "model M\n"
            "  Real x;\n"
            "protected \n"
            "  Real p;\n"
            "\n"
            "equation \n"
            "  x = p;\n"
            "algorithm \n"
            "  p:=1;\n"
            "\n"
            "  external  f() ; \n"
            "end M;\n"
            "\n");
  // Each class ends in ";" and a line break, and one further empty line closes the program as a
  // whole, not each class. The within clause comes first, on a line of its own.
  EXPECT_EQ(Dump::unparseStr(program({model("A", {}), model("B", {})}, WITHIN{P("A.B")})),
            "within A.B;\nmodel A\nend A;\nmodel B\nend B;\n\n");
  // Without classes the within clause is dropped too, and the result is an empty text.
  EXPECT_EQ(Dump::unparseStr(program({}, WITHIN{P("A")})), "");
  // The program printer does not throw when a class has no source text. It returns this fixed
  // message, so a caller must compare the result to notice the failure.
  EXPECT_EQ(Dump::unparseStr(program({cls("O", R_OPERATOR{}, PARTS{{}, std::nullopt})})),
            "unparsing failed\n");
  // A nested class is one level deeper and closed by its element's ";".
  Class outer = model("O", {PUBLIC{{item(element(CLASSDEF{false, model("I", {})}))}}});
  // The inner class is printed at level 1, with both its first and its closing line indented by
  // two blanks.
  EXPECT_EQ(Dump::unparseStr(program({outer})), "model O\n  model I\n  end I;\nend O;\n\n");
}

TEST_F(DumpTest, InfoAndLocalElements) {
  // The text ends in a line break, which explains why the closing ");" of a printed TEXT element
  // stands on the next line.
  EXPECT_EQ(Dump::unparseInfoStr(info("a.mo", 1, 2, 3, 4, true)),
            "Absyn.INFO(\"a.mo\", readonly, 1, 2, 3, 4)\n");
  // The absence of local declarations yields a bare line break, as for local equations. When there
  // are some, the heading is preceded by a line break and a tab, and the declarations follow the
  // level given.
  EXPECT_EQ(Dump::unparseLocalElements(3, {}), "\n");
  EXPECT_EQ(Dump::unparseLocalElements(1, {item(element(components("Real", {comp("x")})))}),
            "\n\t  local\n  Real x;\n");
}

// ===========================================================================
// Constructor-form dump.

TEST_F(DumpTest, ConstructorFormOfPrograms) {
  // The brackets around the class list are printed on separate lines even when the list is empty.
  EXPECT_EQ(buffered([] { Dump::dump(program({})); }), "Absyn.PROGRAM([\n],Absyn.TOP)\n");
  // A within path is written as nested constructors and followed by a line break, unlike TOP.
  EXPECT_EQ(buffered([] { Dump::dump(program({}, WITHIN{P("A.B")})); }),
            "Absyn.PROGRAM([\n],Absyn.WITHIN(Absyn.QUALIFIED(\"A\",Absyn.IDENT(\"B\"))\n)\n");
  // A fully qualified within path fails after the opening was appended.
  PrintBuffer::clear();
  // The dump is appended piece by piece and is not taken back when a later piece fails. Whoever
  // catches the Failure finds the opening already in the buffer, as the next check shows.
  EXPECT_THROW(Dump::dump(program({}, WITHIN{FULLYQUALIFIED{P("A")}})), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "Absyn.PROGRAM([\n],Absyn.WITHIN(");

  // Shared by the single class and the program of two, so the second check is about how classes
  // are joined and not about their content. The position is the one set in the cls builder.
  const std::string mText =
      "Absyn.CLASS(\"M\", false, false, false, Absyn.R_MODEL, Absyn.PARTS([], NONE()), "
      "Absyn.INFO(\"m.mo\", false, 1, 1, 1, 16))\n";
  EXPECT_EQ(buffered([] { Dump::printClass(model("M", {})); }), mText);
  // Each class text ends in a line break, so the separator ", " starts the following line.
  EXPECT_EQ(buffered([] { Dump::dump(program({model("M", {}), model("M", {})})); }),
            "Absyn.PROGRAM([\n" + mText + ", " + mText + "],Absyn.TOP)\n");
  // Restrictions without a constructor name leave two separators in a row.
  EXPECT_EQ(buffered([] { Dump::printClass(cls("O", R_OPERATOR{}, PARTS{{}, std::nullopt})); }),
            "Absyn.CLASS(\"O\", false, false, false, , Absyn.PARTS([], NONE()), "
            "Absyn.INFO(\"m.mo\", false, 1, 1, 1, 16))\n");
}

TEST_F(DumpTest, ConstructorFormOfInteractiveInput) {
  using Absyn::IALG;
  using Absyn::IEXP;
  // The sum 1 + 2, used to show that operands and operator are written as nested constructors,
  // without the priorities and parentheses of the source form.
  Exp sum = bin(num(1), ADD, num(2));
  EXPECT_EQ(buffered([&] { Dump::dumpIstmt({{IEXP{sum}}, false}); }),
            "IEXP(Absyn.BINARY(Absyn.INTEGER(1),Absyn.ADD,Absyn.INTEGER(2)))\n");
  EXPECT_EQ(buffered([] { Dump::dumpIstmt({{IEXP{num(1)}, IEXP{num(2)}}, true}); }),
            "IEXP(Absyn.INTEGER(1),IEXP(Absyn.INTEGER(2))\n");
  EXPECT_EQ(buffered([] { Dump::dumpIstmt({{IALG{alg(ALG_BREAK{})}}, true}); }),
            "IALG(ALGORITHMITEM(BREAK())\n)\n");
  // An empty input leaves the buffer untouched, without even the line break that closes the other
  // dumps.
  EXPECT_EQ(buffered([] { Dump::dumpIstmt({{}, false}); }), "");
}

TEST_F(DumpTest, ConstructorFormOfClassDefinitions) {
  std::optional<Comment> none;
  EXPECT_EQ(buffered([] { Dump::printClassdef(OVERLOAD{{P("f")}, strComment("x")}); }),
            "Absyn.OVERLOAD( fill in )");
  // An open enumeration is written as a colon in the place where the list of literals would stand.
  EXPECT_EQ(buffered([&] { Dump::printClassdef(ENUMERATION{ENUM_COLON{}, none}); }),
            "Absyn.ENUMERATION( :, NONE())");
  EXPECT_EQ(buffered([&] {
              Dump::printClassdef(DERIVED{tpath("Real"), plainAttr(), {}, none});
            }),
            "Absyn.DERIVED(Real, Absyn.ATTR(false, false, Absyn.VAR, Absyn.BIDIR, []),[], )");
  // Each literal carries its own optional comment, written as NONE() when absent, in addition to
  // the comment of the enumeration itself.
  EXPECT_EQ(buffered([&] {
              Dump::printClassdef(ENUMERATION{ENUMLITERALS{{{"a", none}, {"b", none}}}, none});
            }),
            "Absyn.ENUMERATION([Absyn.ENUMLITERAL(\"a\",NONE()), Absyn.ENUMLITERAL(\"b\",NONE())], "
            "NONE())");
  EXPECT_EQ(buffered([] {
              Dump::printClassdef(CLASS_EXTENDS{"B", {}, std::nullopt, {PUBLIC{{}}}});
            }),
            "Absyn.CLASS_EXTENDS([B,[], NONE(), Absyn.PARTS([Absyn.PUBLIC([])]))");
  // The buffered helper does not fit here, since the printer is expected to throw. A partial
  // derivative has no constructor form; inside a class definition element the same failure is
  // caught and marked, as the element test shows.
  PrintBuffer::clear();
  EXPECT_THROW(Dump::printClassdef(PDER{P("f"), {"x"}, none}), Failure);
}

TEST_F(DumpTest, ConstructorFormOfElements) {
  // The type is written as plain text, "Real", while the attributes and items around it use the
  // constructor form.
  EXPECT_EQ(buffered([] { Dump::printElementspec(components("Real", {comp("x")})); }),
            "Absyn.COMPONENTS(Absyn.ATTR(false, false, Absyn.VAR, Absyn.BIDIR, []),Real,"
            "[Absyn.COMPONENTITEM(Absyn.COMPONENT(\"x\",[], NONE()), NONE())])");
  // Shows a binding for what it is: "start = 1" is an argument whose modification has an empty
  // argument list and SOME value. The outer modification is the opposite, with an argument and no
  // value.
  EXPECT_EQ(buffered([] {
              Dump::printComponent(
                  COMPONENT{"x", {}, CLASSMOD{{modArg("start", binding(num(1)))}, std::nullopt}});
            }),
            "Absyn.COMPONENT(\"x\",[], SOME(Absyn.CLASSMOD([(Absyn.MODIFICATION(false, "
            "Absyn.NON_EACH, Absyn.CREF_IDENT(\"start\", []), SOME(Absyn.CLASSMOD([], "
            "SOME(Absyn.INTEGER(1)))), NONE()))], NONE())))");
  EXPECT_EQ(buffered([] { Dump::printElementArg(modArg("x", std::nullopt)); }),
            "Absyn.MODIFICATION(false, Absyn.NON_EACH, Absyn.CREF_IDENT(\"x\", []), , NONE())");
  EXPECT_EQ(buffered([] {
              Dump::printElementArg(REDECLARATION{false, RedeclareKeywords::REDECLARE,
                                                  Each::NON_EACH, IMPORT{QUAL_IMPORT{P("A")},
                                                                         std::nullopt},
                                                  std::nullopt});
            }),
            "Absyn.REDECLARATION(falseAbsyn.IMPORT(A),_)");
  // The three kinds of import are not written with constructors of their own. They are told apart
  // by the text in the parentheses: "A.B", "A.*" and "X = A.B".
  EXPECT_EQ(buffered([] { Dump::printElementspec(IMPORT{QUAL_IMPORT{P("A.B")}, std::nullopt}); }),
            "Absyn.IMPORT(A.B)");
  EXPECT_EQ(buffered([] { Dump::printElementspec(IMPORT{UNQUAL_IMPORT{P("A")}, std::nullopt}); }),
            "Absyn.IMPORT(A.*)");
  EXPECT_EQ(buffered([] {
              Dump::printElementspec(IMPORT{NAMED_IMPORT{"X", P("A.B")}, std::nullopt});
            }),
            "Absyn.IMPORT(X = A.B)");
  EXPECT_EQ(buffered([] { Dump::printElementspec(EXTENDS{P("A"), {}, std::nullopt}); }),
            "Absyn.EXTENDS(Absyn.IDENT(\"A\"), [])");
  // The annotation is appended inside the brackets of the argument list, so an extends clause
  // without arguments but with an annotation does not show an empty list.
  EXPECT_EQ(buffered([] { Dump::printElementspec(EXTENDS{P("A"), {}, ANNOTATION{{}}}); }),
            "Absyn.EXTENDS(Absyn.IDENT(\"A\"), [ANNOTATION(Absyn.CLASSMOD([], NONE()))])");
  // A fully qualified base class ends in the fallback after the partial text.
  EXPECT_EQ(buffered([] {
              Dump::printElementspec(EXTENDS{FULLYQUALIFIED{P("A")}, {}, std::nullopt});
            }),
            "Absyn.EXTENDS( ##ERROR## ");
  EXPECT_EQ(buffered([] { Dump::dumpCommentOption(strComment("text")); }),
            "SOME(Absyn.COMMENT(NONE()SOME(\"text\")))");
  EXPECT_EQ(buffered([] { Dump::dumpCommentOption(COMMENT{std::nullopt, std::nullopt}); }),
            "SOME(Absyn.COMMENT(NONE(),NONE))");
  EXPECT_EQ(buffered([] { Dump::dumpCommentOption(std::nullopt); }), "NONE()");
  EXPECT_EQ(buffered([] { Dump::dumpAnnotationOption(ANNOTATION{{}}); }),
            "SOME(Absyn.ANNOTATION())");

  // Has no constraining clause and no keywords, so the places of the optional members are visible
  // in the expected text: "_" for the keywords and NONE at the end.
  Element x = element(components("Real", {comp("x")}));
  // The numbers 2, 3, 2, 10 and the name "component" come from the element builder.
  const std::string xText =
      "Absyn.ELEMENT(false, _, Absyn.UNSPECIFIED , \"component\", Absyn.COMPONENTS("
      "Absyn.ATTR(false, false, Absyn.VAR, Absyn.BIDIR, []),Real,[Absyn.COMPONENTITEM("
      "Absyn.COMPONENT(\"x\",[], NONE()), NONE())]), Absyn.INFO(\"m.mo\", false, 2, 3, 2, 10), "
      "NONE)";
  EXPECT_EQ(buffered([&] { Dump::printElement(x); }), xText);
  // TEXT elements use a constructor of their own without the prefixes of ELEMENT, and the
  // read-only flag is written as true or false rather than as readonly or writable.
  EXPECT_EQ(buffered([] {
              Dump::printElement(TEXT{std::nullopt, "t", info("f", 1, 2, 3, 4)});
            }),
            "Absyn.TEXT(NONE, \"t\", Absyn.INFO(\"f\", false, 1, 2, 3, 4))");
  // A class definition element whose class has no constructor form.
  Class pd = cls("df", R_FUNCTION{}, PDER{P("f"), {"x"}, std::nullopt});
  // The failure of the class body ends at the element specification, which appends its marker
  // behind the text written so far. The brackets opened before it stay open, as they do for the
  // fully qualified base class above.
  EXPECT_EQ(buffered([&] { Dump::printElementspec(CLASSDEF{false, pd}); }),
            "Absyn.CLASSDEF(false, Absyn.CLASS(\"df\", false, false, false, Absyn.R_FUNCTION, "
            " ##ERROR## ");
}

TEST_F(DumpTest, ConstructorFormOfClassParts) {
  EXPECT_EQ(buffered([] { Dump::printClassPart(PUBLIC{{}}); }), "Absyn.PUBLIC([])");
  EXPECT_EQ(buffered([] { Dump::printClassPart(ALGORITHMS{{}}); }), "Absyn.ALGORITHMS()");
  EXPECT_EQ(buffered([] { Dump::printClassPart(INITIALALGORITHMS{{}}); }),
            "Absyn.INITIALALGORITHMS([])");
  // The comment position holds the fixed word "<comment>" although these equations have none. Each
  // item ends with a line break, which puts the separator at the start of the next line.
  EXPECT_EQ(buffered([] { Dump::printClassPart(EQUATIONS{{eqs("x", 1), eqs("y", 2)}}); }),
            "Absyn.EQUATIONS([EQUATIONITEM(EQ_EQUALS(Absyn.CREF(Absyn.CREF_IDENT(\"x\", [])),"
            "Absyn.INTEGER(1)), <comment>)\n, EQUATIONITEM(EQ_EQUALS(Absyn.CREF(Absyn.CREF_IDENT("
            "\"y\", [])),Absyn.INTEGER(2)), <comment>)\n])");
  // The members are function name, language, result and arguments. An absent one leaves its place
  // empty between the commas, so the number of commas stays the same, as the next check with
  // nothing set shows.
  EXPECT_EQ(buffered([] {
              Dump::printClassPart(EXTERNAL{EXTERNALDECL{std::string("f"), std::string("C"),
                                                         std::nullopt, {var("x")}, std::nullopt},
                                            std::nullopt});
            }),
            "Absyn.EXTERNAL(f, \"C\", , (x))");
  EXPECT_EQ(buffered([] {
              Dump::printClassPart(EXTERNAL{EXTERNALDECL{std::nullopt, std::nullopt, std::nullopt,
                                                         {}, std::nullopt},
                                            std::nullopt});
            }),
            "Absyn.EXTERNAL(, , ())");
}

TEST_F(DumpTest, ConstructorFormOfElementItemsAndUnits) {
  // A qualified import is used because its constructor form is short, which leaves the item and
  // list wrapping in view.
  ElementItem imp = item(element(IMPORT{QUAL_IMPORT{P("A")}, std::nullopt}));
  EXPECT_EQ(buffered([&] { Dump::printElementitems({imp, ANNOTATIONITEM{ANNOTATION{{}}}}); }),
            "[Absyn.ELEMENTITEM(Absyn.ELEMENT(false, _, Absyn.UNSPECIFIED , \"component\", "
            "Absyn.IMPORT(A), Absyn.INFO(\"m.mo\", false, 2, 3, 2, 10), NONE)), "
            "Absyn.ANNOTATIONITEM(ANNOTATION(Absyn.CLASSMOD([], NONE())))]");
  // An empty list still prints its brackets.
  EXPECT_EQ(buffered([] { Dump::printElementitems({}); }), "[]");
  // The unit's named arguments are written as name, equals sign and the value in constructor form,
  // the same way as the named arguments of a call.
  EXPECT_EQ(buffered([] { Dump::printElement(DEFINEUNIT{"m", {NAMEDARG{"exp", STRING{"m"}}}}); }),
            "Absyn.DEFINEUNIT(\"m\", [exp = Absyn.STRING(\"m\")])");
  EXPECT_EQ(buffered([] { Dump::printInnerouter(InnerOuter::INNER); }), "Absyn.INNER");
  EXPECT_EQ(buffered([] { Dump::printInnerouter(InnerOuter::INNEROUTER); }), "Absyn.INNEROUTER ");
}

TEST_F(DumpTest, ConstructorFormOfExpressions) {
  // Parentheses play no part in this form, as the nesting of the constructors carries the
  // grouping. Strings are copied as they are, without escaping quotes or backslashes. Optional
  // members are written as NONE or SOME(...), matrix rows are separated by a semicolon, and a
  // slice subscript appears as Absyn.NOSUB.
  const std::vector<ExpCase> cases = {
      {"binary", bin(CREF{CREF_IDENT{"x", {SUBSCRIPT{num(1)}}}}, ADD, REAL{2.0}),
       "Absyn.BINARY(Absyn.CREF(Absyn.CREF_IDENT(\"x\", [Absyn.SUBSCRIPT(Absyn.INTEGER(1))])),"
       "Absyn.ADD,Absyn.REAL(2.0))"},
      {"qualified", CREF{CREF_QUAL{"a", {}, cr("b")}},
       "Absyn.CREF(Absyn.CREF_QUAL(\"a\", [],Absyn.CREF_IDENT(\"b\", [])))"},
      {"call", call("f", {var("a")}, {NAMEDARG{"b", num(2)}}),
       "Absyn.CALL(Absyn.CREF_IDENT(\"f\", []), FUNCTIONARGS(Absyn.CREF(Absyn.CREF_IDENT(\"a\", "
       "[])), b = Absyn.INTEGER(2)))"},
      {"call without arguments", call("f", {}),
       "Absyn.CALL(Absyn.CREF_IDENT(\"f\", []), FUNCTIONARGS(, ))"},
      {"range", range(num(1), num(10)), "Absyn.RANGE(Absyn.INTEGER(1),NONE,Absyn.INTEGER(10))"},
      {"range with step", RANGE{num(1), num(2), num(10)},
       "Absyn.RANGE(Absyn.INTEGER(1),SOME(Absyn.INTEGER(2)),Absyn.INTEGER(10))"},
      {"matrix", MATRIX{{{num(1), num(2)}, {num(3), num(4)}}},
       "Absyn.MATRIX([Absyn.INTEGER(1),Absyn.INTEGER(2);Absyn.INTEGER(3),Absyn.INTEGER(4)])"},
      {"empty array", ARRAY{{}}, "Absyn.ARRAY([])"},
      {"not", LUNARY{NOT, var("b")}, "Absyn.LUNARY(Absyn.NOT, Absyn.CREF(Absyn.CREF_IDENT(\"b\", [])))"},
      {"negation", un(UMINUS, var("x")),
       "Absyn.UNARY(Absyn.UMINUS, Absyn.CREF(Absyn.CREF_IDENT(\"x\", [])))"},
      {"tuple", tuple({num(1), num(2)}), "Absyn.TUPLE([Absyn.INTEGER(1),Absyn.INTEGER(2)])"},
      {"if with elseif", IFEXP{var("a"), num(1), num(3), {{var("b"), num(2)}}},
       "Absyn.IFEXP(Absyn.CREF(Absyn.CREF_IDENT(\"a\", [])), Absyn.INTEGER(1), Absyn.INTEGER(3))"},
      {"string unchanged", STRING{"a\"b\\"}, "Absyn.STRING(\"a\"b\\\")"},
      {"bool", BOOL{false}, "Absyn.BOOL(false)"},
      {"code", CODE{C_EXPRESSION{num(1)}}, "#UNKNOWN EXPRESSION#"},
      {"list", LIST{{num(1)}}, "Absyn.LIST([Absyn.INTEGER(1)])"},
      {"as", AS{"x", num(1)}, "Absyn.AS(x, Absyn.INTEGER(1))"},
      {"wild", CREF{WILD{}}, "Absyn.CREF(Absyn.WILD)"},
      {"nosub", CREF{CREF_IDENT{"x", {NOSUB{}}}},
       "Absyn.CREF(Absyn.CREF_IDENT(\"x\", [Absyn.NOSUB]))"},
  };
  // This form has a function that returns its text, so the buffer is not needed here.
  for (const ExpCase& k : cases) EXPECT_EQ(Dump::dumpExpStr(k.exp), k.text) << k.what;
  EXPECT_EQ(Dump::dumpOpSymbol(Operator::POW_EW), "Absyn.POW_EW");
}

TEST_F(DumpTest, ConstructorFormOfEquationsAndStatements) {
  // Equation constructors are written without the "Absyn." prefix that the expressions inside them
  // have.
  EXPECT_EQ(buffered([] { Dump::printEquationitem(eqs("x", 1)); }),
            "EQUATIONITEM(EQ_EQUALS(Absyn.CREF(Absyn.CREF_IDENT(\"x\", [])),Absyn.INTEGER(1)), "
            "<comment>)\n");
  EXPECT_EQ(buffered([] { Dump::printEquation(EQ_IF{var("c"), {}, {}, {}}); }),
            "IF (Absyn.CREF(Absyn.CREF_IDENT(\"c\", []))) THEN  ELSE ");
  // An equation kind that the printer does not know gives this marker and no failure; statements
  // have a marker of the same kind, checked below with a throw statement.
  EXPECT_EQ(buffered([] { Dump::printEquation(EQ_WHEN_E{var("c"), {}, {}}); }),
            " ** UNKNOWN EQUATION ** ");
  // The call is written close to source form, with the function name as plain text and the
  // arguments in parentheses.
  EXPECT_EQ(buffered([] {
              Dump::printEquation(EQ_NORETCALL{cr("f"), FUNCTIONARGS{{num(1)}, {}}});
            }),
            "EQ_NORETCALL(f(1))");
  EXPECT_EQ(buffered([] { Dump::printAlgorithmitem(alg(ALG_RETURN{})); }),
            "ALGORITHMITEM(RETURN())\n");
  EXPECT_EQ(buffered([] { Dump::printAlgorithm(ALG_THROW{}); }),
            " ** UNKNOWN ALGORITHM CLAUSE ** ");
  // An iterator is a name with an optional range, each in its own parentheses, so j stands alone
  // as "(j)". The statements end in line breaks and are separated by semicolons, which therefore
  // begin the next line.
  EXPECT_EQ(buffered([] {
              Dump::printAlgorithm(ALG_FOR{{{"i", range(num(1), num(2))}, {"j", std::nullopt}},
                                           {asg("x", num(1)), alg(ALG_BREAK{})}});
            }),
            "FOR (i, Absyn.RANGE(Absyn.INTEGER(1),NONE,Absyn.INTEGER(2))), (j) {ALGORITHMITEM("
            "ALG_ASSIGN(Absyn.CREF(Absyn.CREF_IDENT(\"x\", [])) := Absyn.INTEGER(1)))\n;"
            "ALGORITHMITEM(BREAK())\n}");
  EXPECT_EQ(buffered([] { Dump::printAlgorithmitem(ALGORITHMITEMANN{ANNOTATION{{}}}); }),
            "ALGORITHMITEMANN(<annotation>)\n");
}

TEST_F(DumpTest, MatchExpressionFailureKeepsPartialText) {
  // A local declaration whose element has no constructor form cannot fail
  // the item printer (it has its own fallback), so the case prints whole.
  Exp m = MATCHEXP{MatchType::MATCH, var("x"), {},
                   {ELSE{{}, {}, num(3), std::nullopt}}, std::string("c")};
  // The order is match type, input, local declarations, cases and the comment of the whole
  // expression. The single else case carries declarations, equations, result and a comment of its
  // own, here NONE().
  EXPECT_EQ(Dump::dumpExpStr(m),
            "Absyn.MATCHEXP(MatchType(match), Input Exps(Absyn.CREF(Absyn.CREF_IDENT(\"x\", []))), "
            "\nLocal Decls([]), \nCASES(Absyn.ELSE(\nLocal Decls([]), \nEQUATIONS(), "
            "Absyn.INTEGER(3), NONE()))SOME(\"c\"))");
}

TEST_F(DumpTest, ListDebugTraceLines) {
  // Switches on the trace of the list printer. The flag stays on until the options are reset,
  // which the fixture does before the next test.
  ZubOptions::parseArgs({"+d=dumptr"});
  PrintBuffer::clearError();
  // The error buffer was cleared just before, since the buffered helper clears the main one alone.
  // The dump itself must be the same with and without the trace.
  std::string out = buffered([] { Dump::printClassdef(PARTS{{PUBLIC{{}}}, std::nullopt}); });
  EXPECT_EQ(out, "Absyn.PARTS([Absyn.PUBLIC([])], NONE())");
  // The number in a trace line tells the length class of the list at that step: 1 for an empty
  // list, 2 for one element and 3 for several. The second line, with the slashes, marks that the
  // element has been printed.
  EXPECT_EQ(PrintBuffer::errorContents(),
            "print_list_debug-2 from print_classdef\n//print_list_debug-2\n");
  PrintBuffer::clearError();
  buffered([] { Dump::printClassdef(PARTS{{}, std::nullopt}); });
  EXPECT_EQ(PrintBuffer::errorContents(), "print_list_debug-1\n");
  PrintBuffer::clearError();
  // Three elements take the steps 3, 3 and 2. The printer handles the first element, writes its
  // closing line and then calls itself for the rest, passing on its own name in front of the
  // caller's. That is why "from print_list_debug-3" piles up, once per element already printed.
  buffered([] {
    Dump::printMod1({modArg("a", std::nullopt), modArg("b", std::nullopt),
                     modArg("c", std::nullopt)});
  });
  EXPECT_EQ(PrintBuffer::errorContents(),
            "print_list_debug-3 from print_mod1\n//print_list_debug-3\n"
            "print_list_debug-3 from print_list_debug-3 from print_mod1\n//print_list_debug-3\n"
            "print_list_debug-2 from print_list_debug-3 from print_list_debug-3 from print_mod1\n"
            "//print_list_debug-2\n");
}

// The counterpart to the trace test: the same dump as its first one, but without the flag, must
// leave the error buffer empty.
TEST_F(DumpTest, ListDebugWithoutFlagWritesNoTrace) {
  PrintBuffer::clearError();
  buffered([] { Dump::printClassdef(PARTS{{PUBLIC{{}}}, std::nullopt}); });
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

// Documents that a failing last element is printed twice before the failure is passed on. An
// element printer with side effects has to allow for that.
TEST_F(DumpTest, PrintListRetriesTheLastElement) {
  int calls = 0;
  // Appends before it fails, so that each attempt leaves a visible "p" and the text can be counted
  // as well as the calls.
  auto failing = [&calls](long) {
    ++calls;
    PrintBuffer::append("p");
    fail();
  };
  PrintBuffer::clear();
  // The first attempt fails, the printer tries the single element again, and the second failure
  // leaves the function. Hence two calls and, because nothing is taken back, "pp" in the buffer.
  EXPECT_THROW(Dump::printList(std::vector<long>{1}, failing, ","), Failure);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(PrintBuffer::contents(), "pp");
}

TEST_F(DumpTest, DumpExpWritesTextAndDashes) {
  PrintBuffer::clear();
  // Unlike the other dumps this one goes to standard output, so it is read through the capture
  // helper.
  EXPECT_EQ(captureStdout([] { Dump::dumpExp(num(1)); }),
            "Absyn.INTEGER(1)--------------------\n");
}

// ===========================================================================
// Record text.

TEST_F(DumpTest, RecordTextOfAnEmptyProgram) {
  // Record text names each member. The three members of the program stand on separate lines, while
  // nested records are written on one line and closed with their name and a semicolon. Zero time
  // stamps print as "0.0", with a decimal point.
  EXPECT_EQ(buffered([] { Dump::getAstAsCorbaString(program({})); }),
            "record Absyn.PROGRAM\n"
            "classes = {},\n"
            "within_ = record Absyn.TOP end Absyn.TOP;,\n"
            "globalBuildTimes = record Absyn.TIMESTAMP lastBuildTime = 0.0, lastEditTime = 0.0 "
            "end Absyn.TIMESTAMP;\n"
            "end Absyn.PROGRAM;");
}

TEST_F(DumpTest, RecordTextWorkedExample) {
  // Written out by hand and not with the builders, because the end column is 14 here and 16 in
  // theirs.
  Class m = CLASS{"M", false, false, false, R_MODEL{}, PARTS{{PUBLIC{{}}}, std::nullopt},
                  info("m.mo", 1, 1, 1, 14)};
  // Follows the class from the outside in: flags, kind, body and position, each member as name and
  // value. The public part starts on a new line, which belongs to the part's own text and not to
  // the list around it.
  const std::string mText =
      "record Absyn.CLASS name = \"M\", partialPrefix = false, finalPrefix = false, "
      "encapsulatedPrefix = false, restriction = record Absyn.R_MODEL end Absyn.R_MODEL;, "
      "body = record Absyn.PARTS classParts = {\n"
      "record Absyn.PUBLIC contents = {} end Absyn.PUBLIC;}, comment = NONE() end Absyn.PARTS;, "
      "info = record Absyn.INFO fileName = \"m.mo\", isReadOnly = false, lineNumberStart = 1, "
      "columnNumberStart = 1, lineNumberEnd = 1, columnNumberEnd = 14, buildTimes = record "
      "Absyn.TIMESTAMP lastBuildTime = 0.0, lastEditTime = 0.0 end Absyn.TIMESTAMP; end "
      "Absyn.INFO; end Absyn.CLASS;";
  EXPECT_EQ(buffered([&] { Dump::printClassAsCorbaString(m); }), mText);
  // Prints the same class twice to show the separator between list elements at this level, a comma
  // and a line break, with no separator after the last one.
  std::string two = buffered([&] { Dump::getAstAsCorbaString(program({m, m})); });
  EXPECT_EQ(two, "record Absyn.PROGRAM\nclasses = {" + mText + ",\n" + mText +
                     "},\nwithin_ = record Absyn.TOP end Absyn.TOP;,\nglobalBuildTimes = record "
                     "Absyn.TIMESTAMP lastBuildTime = 0.0, lastEditTime = 0.0 end "
                     "Absyn.TIMESTAMP;\nend Absyn.PROGRAM;");
}

TEST_F(DumpTest, RecordTextOfClassLevelRecords) {
  std::optional<Comment> none;
  // Holds a function instead of a tree, because the rows call different printers. They append to
  // the buffer, and the loop below runs each through the buffered helper.
  struct Case {
    const char* what;
    std::function<void()> print;
    std::string text;
  };
  // Absent options are written as NONE() and present ones as SOME(...), lists stand in braces, and
  // strings are copied without escaping. The places where no blank stands before "end" are part of
  // the expected text.
  const std::vector<Case> cases = {
      {"within", [] { Dump::printWithinAsCorbaString(WITHIN{P("A.B")}); },
       "record Absyn.WITHIN path = record Absyn.QUALIFIED name = \"A\", path = record "
       "Absyn.IDENT name = \"B\" end Absyn.IDENT; end Absyn.QUALIFIED; end Absyn.WITHIN;"},
      {"fully qualified", [] { Dump::printPathAsCorbaString(FULLYQUALIFIED{P("A")}); },
       "record Absyn.FULLYQUALIFIED path = record Absyn.IDENT name = \"A\" end Absyn.IDENT; end "
       "Absyn.FULLYQUALIFIED;"},
      {"derived without comment",
       [&] { Dump::printClassDefAsCorbaString(DERIVED{tpath("Real"), plainAttr(), {}, none}); },
       "record Absyn.DERIVED typeSpec = record Absyn.TPATH path = record Absyn.IDENT name = "
       "\"Real\" end Absyn.IDENT;, arrayDim = NONE() end Absyn.TPATH;, attributes = record "
       "Absyn.ATTR flowPrefix = false, streamPrefix = false, variability = record Absyn.VAR end "
       "Absyn.VAR;, direction = record Absyn.BIDIR end Absyn.BIDIR;, arrayDim = {} end "
       "Absyn.ATTR;, arguments = {}, comment = NONE()end Absyn.DERIVED;"},
      {"open enumeration",
       [&] { Dump::printClassDefAsCorbaString(ENUMERATION{ENUM_COLON{}, none}); },
       "record Absyn.ENUMERATION enumLiterals = record Absyn.ENUM_COLON end Absyn.ENUM_COLON;, "
       "comment = NONE()end Absyn.ENUMERATION;"},
      {"empty literal list", [] { Dump::printEnumDefAsCorbaString(ENUMLITERALS{{}}); },
       "record Absyn.ENUMLITERALS enumLiterals = {}end Absyn.ENUMLITERALS;"},
      {"parts comment", [] { Dump::printClassDefAsCorbaString(PARTS{{}, std::string("ok")}); },
       "record Absyn.PARTS classParts = {}, comment = SOME(\"ok\") end Absyn.PARTS;"},
      {"derived comment",
       [] {
         // The text before the comment is already covered by another row. This one prints the
         // whole record, keeps the tail from ", comment = " on and puts it back into the buffer,
         // so the loop compares just that tail. If the member name were absent, find would give
         // npos and substr would throw std::out_of_range.
         PrintBuffer::clear();
         // Neither the type nor the attributes nor the empty argument list contain ", comment = ",
         // so the first match found below is the member meant.
         Dump::printClassDefAsCorbaString(DERIVED{tpath("R"), plainAttr(), {}, strComment("ok")});
         std::string t = PrintBuffer::contents();
         PrintBuffer::clear();
         PrintBuffer::append(t.substr(t.find(", comment = ")));
       },
       ", comment = SOME(record Absyn.COMMENT annotation_ = NONE(), comment = SOME(\"ok\") end "
       "Absyn.COMMENT;)end Absyn.DERIVED;"},
      {"meta-record", [] { Dump::printRestrictionAsCorbaString(R_METARECORD{P("U"), 2}); },
       "record Absyn.R_METARECORD name = record Absyn.IDENT name = \"U\" end Absyn.IDENT;, "
       "index = 2 end Absyn.R_METARECORD;"},
      {"external",
       [] {
         // Has every optional member absent in both the declaration and the part, to show that
         // they are written out as NONE() and not left empty as in the constructor form.
         Dump::printClassPartAsCorbaString(EXTERNAL{
             EXTERNALDECL{std::nullopt, std::nullopt, std::nullopt, {}, std::nullopt},
             std::nullopt});
       },
       "\nrecord Absyn.EXTERNAL externalDecl = record Absyn.EXTERNALDECL funcName = NONE(), lang "
       "= NONE(), output_ = NONE(), args = {}, annotation_ = NONE() end Absyn.EXTERNALDECL;, "
       "annotation_ = NONE() end Absyn.EXTERNAL;"},
      {"time stamp", [] { Dump::printTimeStampAsCorbaString(TIMESTAMP{1234567890.0, 1.5}); },
       "record Absyn.TIMESTAMP lastBuildTime = 1234567890.0, lastEditTime = 1.5 end "
       "Absyn.TIMESTAMP;"},
      {"type with arguments",
       [] {
         // The dimension is a single slice, so the option holds a list with one NOSUB record. An
         // absent dimension, as in the inner type, gives NONE() instead of an empty list.
         Dump::printTypeSpecAsCorbaString(
             TPATH_ARGS{P("list"), {tpath("I")}, ArrayDim{NOSUB{}}});
       },
       "record Absyn.TPATH path = record Absyn.IDENT name = \"list\" end Absyn.IDENT;, typeSpecs "
       "= {record Absyn.TPATH path = record Absyn.IDENT name = \"I\" end Absyn.IDENT;, arrayDim = "
       "NONE() end Absyn.TPATH;}, arrayDim = SOME({record Absyn.NOSUB end Absyn.NOSUB;}) end "
       "Absyn.TPATH;"},
      {"pder",
       [&] { Dump::printClassDefAsCorbaString(PDER{P("f"), {"x", "y"}, none}); },
       "record Absyn.PDER functionName = record Absyn.IDENT name = \"f\" end Absyn.IDENT;, vars = "
       "{\"x\",\"y\"}, comment = NONE()end Absyn.PDER;"},
      {"string unchanged", [] { Dump::printStringAsCorbaString("a\"b\\"); }, "\"a\"b\\\""},
  };
  for (const Case& k : cases) EXPECT_EQ(buffered(k.print), k.text) << k.what;
}

TEST_F(DumpTest, RecordTextOfElements) {
  struct Case {
    const char* what;
    std::function<void()> print;
    std::string text;
  };
  // Expected text of a reference to x, shared by rows that contain one, so that their own members
  // stay readable.
  const std::string x =
      "record Absyn.CREF_IDENT name = \"x\", subscripts = {} end Absyn.CREF_IDENT;";
  // The rows go from small records to whole elements. Elements begin with a line break of their
  // own, which is why one follows "element = " in the element item row.
  const std::vector<Case> cases = {
      {"qualified reference with subscript",
       [] {
         // The two reference records spell their subscript member differently, "subScripts" in
         // CREF_QUAL and "subscripts" in CREF_IDENT, and a reader of the text has to accept both.
         Dump::printComponentRefAsCorbaString(
             CREF_QUAL{"a", {}, CREF_IDENT{"b", {SUBSCRIPT{num(1)}}}});
       },
       "record Absyn.CREF_QUAL name = \"a\", subScripts = {}, componentRef = record "
       "Absyn.CREF_IDENT name = \"b\", subscripts = {record Absyn.SUBSCRIPT subScript = record "
       "Absyn.INTEGER value = 1 end Absyn.INTEGER; end Absyn.SUBSCRIPT;} end Absyn.CREF_IDENT; "
       "end Absyn.CREF_QUAL;"},
      {"wild", [] { Dump::printComponentRefAsCorbaString(WILD{}); },
       "record Absyn.WILD end Absyn.WILD;"},
      {"colon dimension", [] { Dump::printArrayDimAsCorbaString({NOSUB{}}); },
       "{record Absyn.NOSUB end Absyn.NOSUB;}"},
      {"component item", [] { Dump::printComponentItemAsCorbaString(comp("x")); },
       "record Absyn.COMPONENTITEM component = record Absyn.COMPONENT name = \"x\", arrayDim = {}, "
       "modification = NONE() end Absyn.COMPONENT;, condition = NONE(), comment = NONE() end "
       "Absyn.COMPONENTITEM;"},
      {"enumeration literal",
       [] { Dump::printEnumLiteralAsCorbaString(ENUMLITERAL{"a", std::nullopt}); },
       "record Absyn.ENUMLITERAL literal = \"a\", comment = NONE()end Absyn.ENUMLITERAL;"},
      {"empty annotation", [] { Dump::printAnnotationAsCorbaString(ANNOTATION{{}}); },
       "record Absyn.ANNOTATION elementArgs = {} end Absyn.ANNOTATION;"},
      {"modification",
       [] { Dump::printElementArgAsCorbaString(modArg("x", binding(num(1)), true, Each::EACH)); },
       "record Absyn.MODIFICATION finalItem = true, each_ = record Absyn.EACH end Absyn.EACH;, "
       "componentRef = " + x + ", modification = SOME(record Absyn.CLASSMOD elementArgLst = {}, "
       "expOption = SOME(record Absyn.INTEGER value = 1 end Absyn.INTEGER;) end "
       "Absyn.CLASSMOD;), comment = NONE() end Absyn.MODIFICATION;"},
      {"element item",
       [] {
         // Has a keyword set, so the option around it is shown as SOME; the position and the name
         // "component" come from the element builder.
         Dump::printElementItemAsCorbaString(item(element(
             IMPORT{QUAL_IMPORT{P("A")}, std::nullopt}, false, RedeclareKeywords::REPLACEABLE)));
       },
       "record Absyn.ELEMENTITEM element = \nrecord Absyn.ELEMENT finalPrefix = false,"
       "redeclareKeywords = SOME(record Absyn.REPLACEABLE end Absyn.REPLACEABLE;),innerOuter = "
       "record Absyn.UNSPECIFIED end Absyn.UNSPECIFIED;,name = \"component\",specification = "
       "record Absyn.IMPORT import_ = record Absyn.QUAL_IMPORT path = record Absyn.IDENT name = "
       "\"A\" end Absyn.IDENT; end Absyn.QUAL_IMPORT;, comment = NONE() end Absyn.IMPORT;,info = "
       "record Absyn.INFO fileName = \"m.mo\", isReadOnly = false, lineNumberStart = 2, "
       "columnNumberStart = 3, lineNumberEnd = 2, columnNumberEnd = 10, buildTimes = record "
       "Absyn.TIMESTAMP lastBuildTime = 0.0, lastEditTime = 0.0 end Absyn.TIMESTAMP; end "
       "Absyn.INFO;,constrainClass = NONE() end Absyn.ELEMENT; end Absyn.ELEMENTITEM;"},
      {"unit definition",
       [] { Dump::printElementAsCorbaString(DEFINEUNIT{"m", {NAMEDARG{"exp", STRING{"m"}}}}); },
       "\nrecord Absyn.DEFINEUNIT name = \"m\", args = {exp = Absyn.STRING(\"m\")} end "
       "Absyn.DEFINEUNIT;"},
      {"text",
       [] { Dump::printElementAsCorbaString(TEXT{std::string("n"), "q\"", info("f", 1, 2, 3, 4)}); },
       "\nrecord Absyn.TEXT optName = SOME(\"n\"), string = \"q\"\", info = record Absyn.INFO "
       "fileName = \"f\", isReadOnly = false, lineNumberStart = 1, columnNumberStart = 2, "
       "lineNumberEnd = 3, columnNumberEnd = 4, buildTimes = record Absyn.TIMESTAMP lastBuildTime "
       "= 0.0, lastEditTime = 0.0 end Absyn.TIMESTAMP; end Absyn.INFO; end Absyn.TEXT;"},
  };
  for (const Case& k : cases) EXPECT_EQ(buffered(k.print), k.text) << k.what;
}

TEST_F(DumpTest, RecordTextOfEquationsAndStatements) {
  struct Case {
    const char* what;
    std::function<void()> print;
    std::string text;
  };
  // Gives the expected record for a plain variable. It is written independently of the printer, so
  // a change in the printer is not copied into the expectation.
  auto crefRec = [](const std::string& n) {
    return "record Absyn.CREF componentRef = record Absyn.CREF_IDENT name = \"" + n +
           "\", subscripts = {} end Absyn.CREF_IDENT; end Absyn.CREF;";
  };
  // Starts with a line break, as items of equations and statements do in this form. The rows below
  // insert it into lists and into a failure equation, where that line break must stay.
  const std::string eqAB = "\nrecord Absyn.EQUATIONITEM equation_ = record Absyn.EQ_EQUALS "
                           "leftSide = " + crefRec("a") + ", rightSide = " + crefRec("b") +
                           " end Absyn.EQ_EQUALS;, comment = NONE() end Absyn.EQUATIONITEM;";
  // Empty branch lists are written as {} and not left out, so each record keeps a fixed set of
  // members.
  const std::vector<Case> cases = {
      {"equality", [] { Dump::printEquationItemAsCorbaString(eq(EQ_EQUALS{var("a"), var("b")})); },
       eqAB},
      {"return",
       [] { Dump::printAlgorithmItemAsCorbaString(alg(ALG_RETURN{})); },
       "\nrecord Absyn.ALGORITHMITEM algorithm_ = record Absyn.ALG_RETURN end Absyn.ALG_RETURN;, "
       "comment = NONE() end Absyn.ALGORITHMITEM;"},
      {"iterator without range", [] { Dump::printForIteratorAsCorbaString({"i", std::nullopt}); },
       "(\"i\",NONE())"},
      {"if without branches",
       [] { Dump::printEquationAsCorbaString(EQ_IF{var("c"), {}, {}, {}}); },
       "record Absyn.EQ_IF ifExp = " + crefRec("c") +
           ", equationTrueItems = {}, elseIfBranches = {}, equationElseItems = {} end "
           "Absyn.EQ_IF;"},
      {"elseif branch",
       [] {
         // A branch is a pair without a record name: condition and list of items in parentheses,
         // separated by a comma without a blank.
         Dump::printEquationBranchAsCorbaString({var("c"), {eq(EQ_EQUALS{var("a"), var("b")})}});
       },
       "(" + crefRec("c") + ",{" + eqAB + "})"},
      {"two items", [] {
         // Between the items stands a bare comma. The line break seen there is the one each item
         // begins with.
         Dump::printEquationItemListAsCorbaString(
             {eq(EQ_EQUALS{var("a"), var("b")}), eq(EQ_EQUALS{var("a"), var("b")})});
       },
       "{" + eqAB + "," + eqAB + "}"},
      {"failure", [] { Dump::printEquationAsCorbaString(EQ_FAILURE{eq(EQ_EQUALS{var("a"), var("b")})}); },
       "record Absyn.EQ_FAILURE equ = " + eqAB + " end Absyn.EQ_FAILURE;"},
      {"goto", [] { Dump::printAlgorithmAsCorbaString(ALG_GOTO{"l\""}); },
       "record Absyn.ALG_GOTO label = \"l\"\" end Absyn.ALG_GOTO;"},
      {"when without elsewhen",
       [] { Dump::printAlgorithmAsCorbaString(ALG_WHEN_A{var("c"), {}, {}}); },
       "record Absyn.ALG_WHEN_A boolExpr = " + crefRec("c") +
           ", whenBody = {}, elseWhenAlgorithmBranch = {} end Absyn.ALG_WHEN_A;"},
  };
  for (const Case& k : cases) EXPECT_EQ(buffered(k.print), k.text) << k.what;
}

TEST_F(DumpTest, RecordTextOfExpressions) {
  auto crefRec = [](const std::string& n) {
    return "record Absyn.CREF componentRef = record Absyn.CREF_IDENT name = \"" + n +
           "\", subscripts = {} end Absyn.CREF_IDENT; end Absyn.CREF;";
  };
  // Expected record for an integer literal. Rows with several operands are put together from this
  // and crefRec, which leaves just the members of the record under test spelled out.
  auto intRec = [](long i) {
    return "record Absyn.INTEGER value = " + std::to_string(i) + " end Absyn.INTEGER;";
  };
  struct Case {
    const char* what;
    Exp e;
    std::string text;
  };
  // Operators are records of their own, so ADD is written as "record Absyn.ADD end Absyn.ADD;" and
  // no symbol appears. A matrix is a list of row lists, an elseif branch a pair in parentheses,
  // and the cases of a match expression are separated by a comma and a line break.
  const std::vector<Case> cases = {
      {"binary", bin(var("x"), ADD, num(1)),
       "record Absyn.BINARY exp1 = " + crefRec("x") +
           ", op = record Absyn.ADD end Absyn.ADD;, exp2 = " + intRec(1) + " end Absyn.BINARY;"},
      {"call",
       call("f", {var("x"), REAL{1.5}}, {NAMEDARG{"name", STRING{"a"}}}),
       "record Absyn.CALL function_ = record Absyn.CREF_IDENT name = \"f\", subscripts = {} end "
       "Absyn.CREF_IDENT;, functionArgs = record Absyn.FUNCTIONARGS args = {" + crefRec("x") +
           ",record Absyn.REAL value = 1.5 end Absyn.REAL;}, argNames = {record Absyn.NAMEDARG "
           "argName = \"name\", argValue = record Absyn.STRING value = \"a\" end Absyn.STRING; end "
           "Absyn.NAMEDARG;} end Absyn.FUNCTIONARGS; end Absyn.CALL;"},
      {"empty array", ARRAY{{}}, "record Absyn.ARRAY arrayExp = {} end Absyn.ARRAY;"},
      {"real two", REAL{2.0}, "record Absyn.REAL value = 2.0 end Absyn.REAL;"},
      {"bool", BOOL{true}, "record Absyn.BOOL value = true end Absyn.BOOL;"},
      {"range", range(num(1), num(3)),
       "record Absyn.RANGE start = " + intRec(1) + ", step = NONE(), stop = " + intRec(3) +
           " end Absyn.RANGE;"},
      {"range with step", RANGE{num(1), num(2), num(3)},
       "record Absyn.RANGE start = " + intRec(1) + ", step = SOME(" + intRec(2) +
           "), stop = " + intRec(3) + " end Absyn.RANGE;"},
      {"if with elseif", IFEXP{var("a"), num(1), num(3), {{var("b"), num(2)}}},
       "record Absyn.IFEXP ifExp = " + crefRec("a") + ", trueBranch = " + intRec(1) +
           ", elseBranch = " + intRec(3) + ", elseIfBranch = {(" + crefRec("b") + "," +
           intRec(2) + ")} end Absyn.IFEXP;"},
      {"matrix", MATRIX{{{num(1), num(2)}, {num(3), num(4)}}},
       "record Absyn.MATRIX matrix = {{" + intRec(1) + "," + intRec(2) + "},{" + intRec(3) +
           "," + intRec(4) + "}} end Absyn.MATRIX;"},
      {"element-wise power", bin(var("a"), Operator::POW_EW, var("b")),
       "record Absyn.BINARY exp1 = " + crefRec("a") +
           ", op = record Absyn.POW_EW end Absyn.POW_EW;, exp2 = " + crefRec("b") +
           " end Absyn.BINARY;"},
      {"end", END{}, "record Absyn.END end Absyn.END;"},
      {"as", AS{"q\"", num(1)}, "record Absyn.AS id = \"q\"\", exp = " + intRec(1) +
                                     " end Absyn.AS;"},
      {"list", LIST{{num(1)}}, "record Absyn.LIST exps = {" + intRec(1) + "} end Absyn.LIST;"},
      {"code", CODE{C_TYPENAME{P("A")}},
       "record Absyn.CODE code = record Absyn.C_TYPENAME path = record Absyn.IDENT name = \"A\" "
       "end Absyn.IDENT; end Absyn.C_TYPENAME; end Absyn.CODE;"},
      {"matchcontinue",
       MATCHEXP{MatchType::MATCHCONTINUE, var("x"), {},
                {CASE{num(1), {}, {}, num(2), std::nullopt}, ELSE{{}, {}, num(3), std::nullopt}},
                std::nullopt},
       "record Absyn.MATCHEXP matchTy = record Absyn.MATCHCONTINUE end Absyn.MATCHCONTINUE;, "
       "inputExp = " + crefRec("x") + ", localDecls = {}, cases = {record Absyn.CASE pattern = " +
           intRec(1) + ", localDecls = {}, equations = {}, result = " + intRec(2) +
           ", comment = NONE() end Absyn.CASE;,\nrecord Absyn.ELSE localDecls = {}, equations = "
           "{}, result = " + intRec(3) + ", comment = NONE() end Absyn.ELSE;}, comment = NONE() "
           "end Absyn.MATCHEXP;"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(buffered([&] { Dump::printExpAsCorbaString(k.e); }), k.text) << k.what;
}

TEST_F(DumpTest, RecordTextFailsOnAValueBlockKeepingWhatWasWritten) {
  // A value block has no record form, so the printer fails when it meets one.
  Exp vb = VALUEBLOCK{{}, VALUEBLOCKALGORITHMS{{}}, num(1)};
  // The block is placed inside an equation of a class, so a good part of the program is written
  // before the failure happens and several printers have to let it through.
  Class m = model("M", {EQUATIONS{{eq(EQ_EQUALS{var("x"), vb})}}});
  PrintBuffer::clear();
  EXPECT_THROW(Dump::getAstAsCorbaString(program({m})), Failure);
  // rfind with position 0 tests whether the text starts with the prefix: it gives 0 if so and npos
  // otherwise. Just the beginning is compared, as the point is that the text already written is
  // kept.
  EXPECT_EQ(PrintBuffer::contents().rfind("record Absyn.PROGRAM\nclasses = {record Absyn.CLASS", 0),
            0u);
}

}  // namespace

// ===========================================================================
// Round trip through the parser: every Modelica file of the repository that
// parses is unparsed; the text parses back to the same program (positions
// aside) and unparses to the same text again.

namespace roundtrip {

namespace fs = std::filesystem;

// Collects the Modelica files below the directory named by ZUB_SOURCE_DIR. If the variable is not
// set the list is empty, which the test turns into a failure, so a wrong setup does not pass
// unnoticed.
std::vector<fs::path> moFiles() {
  std::vector<fs::path> out;
  const char* root = std::getenv("ZUB_SOURCE_DIR");
  if (!root) return out;
  // The iterator is written out instead of a range-based loop, since leaving out a directory needs
  // a call on the iterator itself.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().filename().string();
    // Directories whose name starts with "build", and .git, are left out with everything below
    // them. rfind with position 0 compares the beginning of the name, so "build-debug" is left out
    // and "rebuild" is not.
    if (it->is_directory() && (name.rfind("build", 0) == 0 || name == ".git")) {
      // Tells the iterator not to enter this directory on its next step; the continue alone would
      // skip the entry but still visit what it contains.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".mo") out.push_back(it->path());
  }
  // The order in which a directory is walked is unspecified. Sorting makes runs comparable and
  // keeps the first reported file the same.
  std::sort(out.begin(), out.end());
  return out;
}

// Gives a text of the tree for comparing two parses. The program's time stamp is replaced by
// zeros, since it says nothing about the content and two parses may differ in it. The comparison
// does not go through the printers under test, so a construct they lose would show up here.
std::string shape(const Program& p) {
  const PROGRAM& r = p.as<PROGRAM>();
  return absyn_text::text(Program{PROGRAM{r.classes, r.within_, TIMESTAMP{0.0, 0.0}}}, false);
}

}  // namespace roundtrip

TEST_F(DumpTest, UnparsedFixturesParseBackToTheSameProgram) {
  const auto files = roundtrip::moFiles();
  // Stops at once when there is nothing to check; the loop below would otherwise pass without
  // having looked at a file.
  ASSERT_FALSE(files.empty()) << "ZUB_SOURCE_DIR names no tree with Modelica files";
  size_t checked = 0;
  bool sawConstructs = false;
  for (const auto& file : files) {
    // The queue is shared and collects messages, so it is emptied for each file. What is read
    // after the parse then belongs to this file.
    ErrorQueue::clearMessages();
    Program p1;
    try {
      p1 = Parser::parseFile(file.string());
    } catch (const Failure&) {
      continue;  // fixtures of syntax errors
    }
    // A program without classes prints as an empty text, which leaves nothing to parse back.
    if (p1.as<PROGRAM>().classes.empty()) continue;
    // Adds the file's path to the failures reported in this round, as the checks below do not
    // mention it.
    SCOPED_TRACE(file.string());
    // The printers' own fixtures must parse without the parser skipping
    // anything.
    const std::string messages = ErrorQueue::printMessagesStr();
    // Files in a directory called "printers" must parse without a message, and a message there is
    // a failure. For other files a message just means that the file is passed over, because
    // comparing a partly recovered program would prove nothing about the printer.
    if (file.parent_path().filename() == "printers")
      EXPECT_EQ(messages, "");
    else if (!messages.empty())
      continue;  // the parser recovered from a syntax error: the program is not the file's
    // Empties the queue again, so that the check after the second parse sees the messages of that
    // parse alone.
    ErrorQueue::clearMessages();
    // Printers report what they cannot print in these two buffers and not in the returned text.
    // Clearing them before and finding them empty after the call shows that no piece was replaced
    // by a marker.
    PrintBuffer::clear();
    PrintBuffer::clearError();
    const std::string t1 = Dump::unparseStr(p1);
    EXPECT_EQ(PrintBuffer::contents(), "");
    EXPECT_EQ(PrintBuffer::errorContents(), "");
    auto [p2, status] = Parser::parseString(t1);
    // A failed parse ends the test here, since the tree it gives is no basis for the comparisons
    // that follow. The printed text is shown with the failure.
    ASSERT_EQ(status, "Ok") << t1;
    EXPECT_EQ(ErrorQueue::printMessagesStr(), "") << t1;
    // Two separate demands: the second tree must equal the first, so nothing was lost or
    // regrouped, and printing it must give the same text again, so the printer has reached a
    // stable form after one pass.
    EXPECT_EQ(roundtrip::shape(p2), roundtrip::shape(p1)) << t1;
    EXPECT_EQ(Dump::unparseStr(p2), t1);
    ++checked;
    if (file.filename() == "Constructs.mo") sawConstructs = true;
  }
  // The loop passes over files for several reasons, so the number of files that went through is
  // checked as well. Without this the test could succeed with every file skipped.
  EXPECT_GE(checked, 3u);
  // Makes sure that the file Constructs.mo was really compared and did not drop out through one of
  // the skips above.
  EXPECT_TRUE(sawConstructs);
}

// Deep nesting prints in time linear in the text: 3000 nested classes (the
// text itself grows with the square of the depth through its indentation),
// and deeply nested if-equations and while statements read back unchanged.
namespace {

// Declared ahead because the test that passes it on comes first. It is a plain function without
// arguments, and its void result is what the ASSERT macros in it need, since they leave the
// function with a bare return.
void deepNesting();

// Parsing, printing and even destroying trees this deep can take a stack frame or more per level,
// so the work is run on a larger stack than the test's own.
TEST_F(DumpTest, DeepNestingPrintsCompletely) { onLargeStack(deepNesting); }

void deepNesting() {
  const long depth = 3000;
  // The tree is built from the inside out, because a class holds its content by value when it is
  // created. The innermost class is M2999 and contains the declaration of x.
  Class inner = model("M" + std::to_string(depth - 1), {PUBLIC{{item(element(components("Real", {comp("x")})))}}});
  // Wraps M2998 down to M0 around it, one class per round. The counter has to be signed, as the
  // loop ends when it falls below 0.
  for (long k = depth - 2; k >= 0; --k)
    inner = model("M" + std::to_string(k), {PUBLIC{{item(element(CLASSDEF{false, inner}))}}});
  // The expected text is put together by loops, independently of the printer. With a depth of 2 it
  // would be "model M0", "  model M1", "    Real x;", "  end M1;", "end M0;" and an empty line.
  std::string expected;
  for (long k = 0; k < depth; ++k) expected += std::string(2 * k, ' ') + "model M" + std::to_string(k) + "\n";
  // The declaration lies one level below the innermost class, so it is indented by 2 * 3000 = 6000
  // blanks.
  expected += std::string(2 * depth, ' ') + "Real x;\n";
  // The closing lines come in reverse order, each with the indentation of its opening line.
  for (long k = depth - 1; k >= 0; --k) expected += std::string(2 * k, ' ') + "end M" + std::to_string(k) + ";\n";
  // The empty line that the program printer adds once after the last class.
  expected += "\n";
  EXPECT_EQ(Dump::unparseStr(program({inner})), expected);

  // The second half starts from text and not from a tree, so that the parser, too, has to cope
  // with the depth. Equations and statements are nested 2000 deep each, in separate sections,
  // because they are printed by different functions.
  std::string source = "model E\nequation\n";
  for (int i = 0; i < 2000; ++i) source += "if c then\n";
  source += "x = 1;\n";
  for (int i = 0; i < 2000; ++i) source += "end if;\n";
  source += "algorithm\n";
  for (int i = 0; i < 2000; ++i) source += "while c loop\n";
  source += "x := 1;\n";
  for (int i = 0; i < 2000; ++i) source += "end while;\n";
  source += "end E;\n";
  auto [p1, status1] = Parser::parseString(source);
  // Without a first tree there is nothing to print, so the function is left here if the source is
  // refused.
  ASSERT_EQ(status1, "Ok");
  const std::string text = Dump::unparseStr(p1);
  auto [p2, status2] = Parser::parseString(text);
  ASSERT_EQ(status2, "Ok");
  // Compares trees and not texts, since the source has no indentation and the printed form does.
  EXPECT_EQ(roundtrip::shape(p2), roundtrip::shape(p1));
  // Also covers the 3000 nested classes printed above: a marker from either print would still be
  // in the buffer, as nothing has cleared it in between.
  EXPECT_EQ(PrintBuffer::contents(), "");
}
}  // namespace
