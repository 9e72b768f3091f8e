// The C# target of the template road: names, types, expressions, calls,
// relations, right-hand references, equations and statements, the list
// helpers, the simulation methods, the data members and the file frame on
// hand-built data-model records; the file of small models through the
// scripting commands; and, where mcs is installed, the files compiled
// against the solver stand-in and run by its driver: a decay, the bouncing
// ball and a when clause on a Boolean.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "codegen/SimCodeCSharp.hpp"
#include "platform/System.hpp"

using namespace exptest;
namespace cs = SimCodeCSharp;
using Tpl::Text;

namespace {

// The two contexts steer how daeExp writes a relation. In `sim`, x < 0 becomes a block of
// statements that sets a temporary, and the expression's text is only `_tmp1`; in `other`, the
// same relation is written in place as `(x < 0)`. Many expectations below differ for this reason
// alone.
const SimCode::Context& sim = SimCode::contextSimulationNonDescrete;
const SimCode::Context& other = SimCode::contextOther;

std::string render(const Text& t) { return Tpl::textString(t); }

// The expression's text and pre-expression text.
std::pair<std::string, std::string> exp(const DAE::Exp& e, const SimCode::Context& c = other) {
  // daeExp takes two texts, the expression and the statements that must stand ahead of it, and
  // returns both extended. Starting each from an empty text means a test sees exactly what one
  // expression adds. A caller that drops the second text would leave temporaries such as `_tmp1`
  // undeclared.
  auto [t, p] = cs::daeExp(Tpl::emptyTxt(), e, c, Tpl::emptyTxt());
  return {render(t), render(p)};
}

// A list helper's text inside an iteration with a new line between elements.
template <class F>
std::string inLines(F&& helper) {
  // The `lm_` helpers end each element through the innermost open iteration, so a frame has to be
  // pushed before the call and popped before rendering. With this frame, two elements "a = 1;" and
  // "b = 2;" come out as "a = 1;\nb = 2;", with no new line after the last one.
  Tpl::IterOptions o = Tpl::ITER_OPTIONS{0, std::nullopt, Tpl::StringToken(Tpl::ST_NEW_LINE{}), 0, 0,
                                         Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}};
  // The frame is popped around the helper's result, not around the text that went in: texts are
  // passed and returned as values here, so what the helper wrote is only in what it returns.
  return render(Tpl::popIter(helper(Tpl::pushIter(Tpl::emptyTxt(), o))));
}

SimCode::SimVar simVar(const std::string& name, long index, bool fixed = false, const std::string& orig = "") {
  return SimCode::SIM_VAR{id(name), id(orig.empty() ? name : orig), "", index, fixed, ET_REAL{}, false,
                          std::nullopt};
}

// The left side goes through id, so it is one unqualified name; a test that needs a qualified
// target builds SIMEQ_ASSIGN itself. A name such as "$DER$x" is allowed and is turned into `Der_x`
// by the writer.
SimCode::SimEqSystem assign(const std::string& v, DAE::Exp e) { return SimCode::SIMEQ_ASSIGN{id(v), std::move(e)}; }
SimCode::SimEqSystem residual(DAE::Exp e) { return SimCode::SIMEQ_RESIDUAL{std::move(e)}; }

// Builds a call with the fourth field set, which makes the writer leave out the leading
// underscore: `sin(x)` here, against `_g(x)` when the field is false. The third field stays false
// because a tuple call is answered with a marker. Pass `t` when the result is not Real: a Boolean
// `pre` is compared with 0.0 only when the call's type says Boolean.
DAE::Exp builtinCall(const std::string& f, std::vector<DAE::Exp> args, ExpType t = ET_REAL{}) {
  return CALL{path(f), std::move(args), false, true, std::move(t), InlineType::NO_INLINE};
}

// Fixture for the tests that call the writers directly. The counter behind the `_tmp` names is
// process-wide state, so it is set to 1 ahead of each test; otherwise the expected numbers would
// depend on which tests ran before. Within a test it keeps counting, which is why a second
// expression may expect `_tmp2` or `_tmp3`.
class CSharpTest : public FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    System::tmpTickReset(1);
  }
};

// --- names and types ---------------------------------------------------------------

TEST_F(CSharpTest, ReferencesAndPathsBecomeIdentifiers) {
  // Each "$DER" turns into "Der_" and each dollar sign that is left is dropped. Traced:
  // "$DER$DERx" gives "Der_" twice and then x, so "Der_Der_x"; "$s$Px" just loses two dollars and
  // gives "sPx". The match is case-sensitive, so "$derx" becomes "derx".
  struct Case {
    std::string in, out;
  };
  for (const Case& c : std::vector<Case>{{"$DER$h", "Der_h"},
                                         {"$s$Px", "sPx"},
                                         {"$DER$DERx", "Der_Der_x"},
                                         {"a$b", "ab"},
                                         {"$derx", "derx"},
                                         {"plain", "plain"},
                                         {"", ""}})
    EXPECT_EQ(render(cs::replaceDollarWorkaround(Tpl::emptyTxt(), c.in)), c.out) << c.in;
  // cref accepts a single name only and drops its subscripts, so x[1] is written as x. A qualified
  // reference or a wildcard does not raise an error: the marker word lands in the generated text,
  // where the C# compiler would reject it.
  EXPECT_EQ(render(cs::cref(Tpl::emptyTxt(), id("$DER$x"))), "Der_x");
  EXPECT_EQ(render(cs::cref(Tpl::emptyTxt(), id("x", {ix(1)}))), "x");
  EXPECT_EQ(render(cs::cref(Tpl::emptyTxt(), qual("a", id("b")))), "CREF_NOT_IDENT");
  EXPECT_EQ(render(cs::cref(Tpl::emptyTxt(), WILD{})), "CREF_NOT_IDENT");

  // An underscore inside a name is doubled before the parts are joined with a single one, so
  // joined names stay distinguishable: my_pkg.calc_x gives my__pkg_calc__x, while a path my.pkg
  // would give my_pkg. dotPath leaves the parts untouched.
  const Absyn::Path myPkg = Absyn::QUALIFIED{"my_pkg", Absyn::IDENT{"calc_x"}};
  EXPECT_EQ(render(cs::underscorePath(Tpl::emptyTxt(), myPkg)), "my__pkg_calc__x");
  // The fully qualified wrapper leaves no trace in the output; just the path inside it is written.
  EXPECT_EQ(render(cs::underscorePath(Tpl::emptyTxt(), Absyn::FULLYQUALIFIED{path("f_g")})), "f__g");
  EXPECT_EQ(render(cs::underscorePath(Tpl::emptyTxt(),
                                      Absyn::QUALIFIED{"A", Absyn::QUALIFIED{"B", Absyn::IDENT{"c"}}})),
            "A_B_c");
  EXPECT_EQ(render(cs::dotPath(Tpl::emptyTxt(), myPkg)), "my_pkg.calc_x");
  // The flag says whether a function is built in. False yields the underscore seen in front of
  // calls such as `_g(x)`, true yields nothing.
  EXPECT_EQ(render(cs::underscorePrefix(Tpl::emptyTxt(), false)), "_");
  EXPECT_EQ(render(cs::underscorePrefix(Tpl::emptyTxt(), true)), "");
  // classIdentifier applies the rule of underscorePath to a dotted string: dots become underscores
  // and existing underscores are doubled. A name with neither passes through unchanged.
  EXPECT_EQ(cs::classIdentifier("P.M"), "P_M");
  EXPECT_EQ(cs::classIdentifier("my_pkg.M"), "my__pkg_M");
  EXPECT_EQ(cs::classIdentifier("BouncingBall"), "BouncingBall");
}

TEST_F(CSharpTest, SubscriptsAndTheUnreachedNameTemplates) {
  // No subscripts means no brackets at all, so a scalar keeps its bare name. Subscripts that are
  // not integer constants are replaced one by one with a marker, which keeps their number and
  // places visible.
  EXPECT_EQ(render(cs::subscripts(Tpl::emptyTxt(), {})), "");
  EXPECT_EQ(render(cs::subscripts(Tpl::emptyTxt(), {ix(1), ix(2)})), "[1,2]");
  EXPECT_EQ(render(cs::subscripts(Tpl::emptyTxt(), {ix(cr("i")), WHOLEDIM{}})),
            "[SUBSCRIPT_NOT_CONSTANT,SUBSCRIPT_NOT_CONSTANT]");
  // Unlike cref, crefSubscript keeps the constant subscripts: "$a" with subscript 3 is written
  // a[3]. It shares the restriction to unqualified names.
  EXPECT_EQ(render(cs::crefSubscript(Tpl::emptyTxt(), id("$a", {ix(3)}))), "a[3]");
  EXPECT_EQ(render(cs::crefSubscript(Tpl::emptyTxt(), qual("a", id("b")))), "CREF_NOT_IDENT");
  // The cast for an Integer reference is written again at each level of a qualified name, hence
  // `(int)a.(int)b`; a Real reference has no cast. A wildcard has no value to read and gives the
  // error marker.
  EXPECT_EQ(render(cs::rhsCref(Tpl::emptyTxt(), qual("a", id("b")), ET_INT{})), "(int)a.(int)b");
  EXPECT_EQ(render(cs::rhsCref(Tpl::emptyTxt(), id("$x"), ET_REAL{})), "x");
  EXPECT_EQ(render(cs::rhsCref(Tpl::emptyTxt(), WILD{}, ET_REAL{})), "rhsCref:ERROR");
}

TEST_F(CSharpTest, TypeWords) {
  // The record's path has an underscore in its last part, so the expected word also shows that
  // type names follow the doubling rule: R.S_t becomes R_S__t behind the struct comment.
  const ExpType record = ET_COMPLEX{Absyn::QUALIFIED{"R", Absyn::IDENT{"S_t"}}, {}, ClassInf::UNKNOWN{Absyn::Path{Absyn::IDENT{"R"}}}};
  struct Case {
    ExpType ty;
    std::string shortType;
  };
  // An array type is reduced to the word of its innermost element, however deeply it is nested: an
  // array of 3 arrays of 2 Reals is "double". Types without a word, such as the enumeration, give
  // an empty text and not an error.
  for (const Case& c : std::vector<Case>{{ET_INT{}, "int"},
                                         {ET_REAL{}, "double"},
                                         {ET_BOOL{}, "bool"},
                                         {ET_STRING{}, "string"},
                                         {ET_ENUM{}, ""},
                                         {record, "/*struct*/R_S__t"},
                                         {ET_OTHER{}, "#complex#"},
                                         {tArr(tArr(tReal(), {2}), {3}), "double"},
                                         {ET_NORETCALL{}, ""}}) {
    EXPECT_EQ(render(cs::expShortType(Tpl::emptyTxt(), c.ty)), c.shortType);
    // The array word is the short word plus brackets in each case, even when the short word is
    // empty, where the result is just "[]".
    EXPECT_EQ(render(cs::expTypeArray(Tpl::emptyTxt(), c.ty)), c.shortType + "[]");
  }
}

// --- expressions -----------------------------------------------------------------

TEST_F(CSharpTest, ExpressionsByKind) {
  // Every row is rendered in the `other` context and has to leave the statement text empty, so the
  // table covers just those forms that need no temporary.
  struct Case {
    DAE::Exp e;
    std::string text;
  };
  const DAE::Exp a = cr("a"), b = cr("b"), c = cr("c");
  // Compound expressions are written with their own parentheses, which preserves the tree whatever
  // the precedence in C#: a + b * c gives (a + (b * c)). Boolean constants are the numbers (1) and
  // (0), whereas a Boolean variable is tested against 0.0. An element-wise operator, an array
  // constructor or a cast outside the power case yields a marker word in place of code.
  for (const Case& k : std::vector<Case>{
           {ic(42), "42"},
           {rc(1.5), "1.5"},
           {bc(true), "(1)"},
           {bc(false), "(0)"},
           {sc("a\"b\nc"), "\"a\"b\\nc\""},
           {add(a, mul(b, c)), "(a + (b * c))"},
           {sub(a, b), "(a - b)"},
           {div(a, b), "(a / b)"},
           {pow(a, b), "Math.Pow(a, b)"},
           {neg(a), "(-a)"},
           {UNARY{UPLUS{ET_REAL{}}, a}, "(a)"},
           {LUNARY{NOT{}, a}, "(!a)"},
           {LBINARY{a, AND{}, b}, "(a && b)"},
           {LBINARY{a, OR{}, b}, "(a || b)"},
           {UNARY{UMINUS_ARR{ET_REAL{}}, a}, "UMINUS_ARR_NOT_IMPLEMENTED"},
           {UNARY{UPLUS_ARR{ET_REAL{}}, a}, "UPLUS_ARR_NOT_IMPLEMENTED"},
           {UNARY{NOT{}, a}, "(!a)"},
           {UNARY{ADD{ET_REAL{}}, a}, "daeExpUnary:ERR"},
           {bin(a, ADD_ARR{ET_REAL{}}, b), "daeExpBinary:ERR"},
           {IFEXP{cr("f", ET_BOOL{}), a, b}, "((f != 0.0) ? a : b)"},
           // A Boolean variable is a double of the solver: read as a condition.
           {cr("f", ET_BOOL{}), "(f != 0.0)"},
           {LBINARY{cr("f", ET_BOOL{}), AND{}, LUNARY{NOT{}, cr("g", ET_BOOL{})}}, "((f != 0.0) && (!(g != 0.0)))"},
           {arr({a}), "ARRAY_NOT_IMPLEMENTED"},
           {CAST{ET_REAL{}, a}, "CAST_NOT_IMPLEMENTED"},
           // An Integer power wanted as a Real: the Integer operands cast.
           {CAST{ET_REAL{}, bin(ic(2), POW{ET_INT{}}, UNARY{UMINUS{ET_INT{}}, cr("n", ET_INT{})})},
            "Math.Pow((double)2, (double)(-(int)n))"},
           {CAST{ET_REAL{}, bin(a, POW{ET_REAL{}}, ic(2))}, "Math.Pow(a, (double)2)"},
           {cr("n", ET_INT{}), "(int)n"},
           {cr(qual("r", id("x"))), "UNKNOWN RHS CREF: ONLY IDENT SUPPORTED"}}) {
    auto [t, p] = exp(k.e);
    EXPECT_EQ(t, k.text);
    EXPECT_EQ(p, "");
  }
}

TEST_F(CSharpTest, OperandsKeepTheirTemporariesWhateverTheOperator) {
  // An element-wise operator is a marker, but both relations' blocks stay.
  const DAE::Exp r1 = rel(cr("x"), LESS{ET_REAL{}}, cr("y"));
  // The two relations use different variables so that their blocks can be told apart in the
  // statement text by the RELATION comment line.
  const DAE::Exp r2 = rel(cr("u"), GREATER{ET_REAL{}}, cr("w"));
  // The left operand is rendered before the right, so it takes _tmp1 and the right takes _tmp2.
  // The operator is looked at only for the text, which is why both blocks survive although the
  // text is an error marker.
  auto [t, p] = exp(bin(r1, ADD_ARR{ET_REAL{}}, r2), sim);
  EXPECT_EQ(t, "daeExpBinary:ERR");
  EXPECT_NE(p.find("bool _tmp1"), std::string::npos);
  EXPECT_NE(p.find("bool _tmp2"), std::string::npos);
  // The order of the blocks matters as well as their presence: the left operand's statements have
  // to run first.
  EXPECT_LT(p.find("RELATION( x < y )"), p.find("RELATION( u > w )"));
  // Both branches of an if expression bring theirs.
  auto [t2, p2] = exp(IFEXP{cr("f", ET_BOOL{}), r1, r2}, sim);
  // The counter was not reset after the first expression, so the branches take _tmp3 and _tmp4.
  // Both blocks stand ahead of the conditional expression, so both relations are evaluated
  // whichever branch is chosen. The condition f is a plain variable and needs no temporary.
  EXPECT_EQ(t2, "((f != 0.0) ? _tmp3 : _tmp4)");
  EXPECT_NE(p2.find("bool _tmp4"), std::string::npos);
}

TEST_F(CSharpTest, Calls) {
  // `text` is what stands in place of the call, `pre` the statements in front of it. A call
  // without a result has no value to insert, so the call itself moves into `pre` and the text is
  // only a C# comment.
  struct Case {
    DAE::Exp e;
    std::string text, pre;
  };
  const DAE::Exp x = cr("x");
  const Absyn::Path pf = Absyn::QUALIFIED{"P", Absyn::IDENT{"f"}};
  DAE::Exp tupleCall = builtinCall("f", {x});
  // The assignment through std::tie replaces the whole expression by a call with the third field
  // true. The built-in call it was first initialised with plays no further part; the row in the
  // table expects the tuple marker.
  std::get<0>(std::tie(tupleCall)) = CALL{path("f"), {x}, true, true, ET_REAL{}, InlineType::NO_INLINE};
  // A built-in `pre` of a reference becomes a name with the prefix Pre_, with the Integer cast or
  // the Boolean test placed around that name. Applied to another expression, or when the call is
  // not built in, `pre` is written as an ordinary function call. A dot inside a single name is
  // kept (A.b__c), while the parts of a qualified path are joined by an underscore (A_b__c).
  for (const Case& c : std::vector<Case>{
           {builtinCall("pre", {cr("n", ET_INT{})}), "(int)Pre_n", ""},
           {builtinCall("pre", {x}), "Pre_x", ""},
           {builtinCall("pre", {cr("b", ET_BOOL{})}, ET_BOOL{}), "(Pre_b != 0.0)", ""},
           {builtinCall("pre", {cr(qual("a", id("b")))}), "Pre_CREF_NOT_IDENT", ""},
           {builtinCall("pre", {add(x, x)}), "pre((x + x))", ""},
           {call("pre", {x}), "_pre(x)!!!TODO:.pre_rettype_1", ""},
           {builtinCall("sin", {x}), "sin(x)", ""},
           {builtinCall("time", {}), "time()", ""},
           {builtinCall("A.b_c", {}), "A.b__c()", ""},
           {CALL{Absyn::QUALIFIED{"A", Absyn::IDENT{"b_c"}}, {}, false, true, ET_REAL{}, InlineType::NO_INLINE},
            "A_b__c()", ""},
           {CALL{pf, {cr("a"), cr("b")}, false, false, ET_REAL{}, InlineType::NO_INLINE},
            "_P_f(a, b)!!!TODO:.P_f_rettype_1", ""},
           {CALL{path("g"), {x}, false, false, ET_NORETCALL{}, InlineType::NO_INLINE}, "/* NORETCALL */", "_g(x);\n"},
           {CALL{path("h"), {}, false, true, ET_NORETCALL{}, InlineType::NO_INLINE}, "/* NORETCALL */", "h();\n"},
           {tupleCall, "daeExpCall:NOT_YET_IMPLEMENTED", ""}}) {
    auto [t, p] = exp(c.e);
    EXPECT_EQ(t, c.text);
    EXPECT_EQ(p, c.pre);
  }
  // The arguments' statements come before the call's own.
  auto [t, p] = exp(CALL{path("g"), {rel(cr("a"), LESS{ET_REAL{}}, cr("b"))}, false, false, ET_NORETCALL{},
                         InlineType::NO_INLINE},
                    sim);
  EXPECT_EQ(t, "/* NORETCALL */");
  // "_g(_tmp1);\n" has 11 characters, so its last occurrence starting 11 from the end means the
  // call is the final statement. The next check places the argument's block at position 0, so
  // nothing precedes it.
  EXPECT_EQ(p.rfind("_g(_tmp1);\n"), p.size() - 11);
  EXPECT_EQ(p.find("// RELATION( a < b )"), 0u);
}

// --- relations -----------------------------------------------------------------------

TEST_F(CSharpTest, RelationsOutsideSimulation) {
  // Both operands are Real references in every row. The form is chosen by the type inside the
  // operator, not by the operands, so the Boolean rows show a and b without the test against 0.0.
  const DAE::Exp a = cr("a"), b = cr("b");
  struct Case {
    DAE::Operator op;
    std::string text;
  };
  // Booleans are ordered with false below true, so a < b holds only for a false and b true: (!a &&
  // b). Strings use an ordinal comparison for the four order relations, because C# has no < on
  // strings, but == and != directly. An operator that is no relation, such as ADD, gives the
  // marker.
  for (const Case& c : std::vector<Case>{
           {LESS{ET_REAL{}}, "(a < b)"},
           {LESSEQ{ET_INT{}}, "(a <= b)"},
           {GREATER{ET_REAL{}}, "(a > b)"},
           {GREATEREQ{ET_REAL{}}, "(a >= b)"},
           {EQUAL{ET_REAL{}}, "(a == b)"},
           {NEQUAL{ET_INT{}}, "(a != b)"},
           {LESS{ET_BOOL{}}, "(!a && b)"},
           {LESSEQ{ET_BOOL{}}, "(!a || b)"},
           {GREATER{ET_BOOL{}}, "(a && !b)"},
           {GREATEREQ{ET_BOOL{}}, "(a || !b)"},
           {EQUAL{ET_BOOL{}}, "((!a && !b) || (a && b))"},
           {NEQUAL{ET_BOOL{}}, "((!a && b) || (a && !b))"},
           {LESS{ET_STRING{}}, "(string.CompareOrdinal(a, b) < 0)"},
           {LESSEQ{ET_STRING{}}, "(string.CompareOrdinal(a, b) <= 0)"},
           {GREATER{ET_STRING{}}, "(string.CompareOrdinal(a, b) > 0)"},
           {GREATEREQ{ET_STRING{}}, "(string.CompareOrdinal(a, b) >= 0)"},
           {EQUAL{ET_STRING{}}, "(a == b)"},
           {NEQUAL{ET_STRING{}}, "(a != b)"},
           {LESS{ET_OTHER{}}, "daeExpRelation:ERR"},
           {ADD{ET_REAL{}}, "daeExpRelation:ERR"}}) {
    auto [t, p] = exp(rel(a, c.op, b));
    EXPECT_EQ(t, c.text);
    EXPECT_EQ(p, "");
  }
}

TEST_F(CSharpTest, RelationsInSimulationAreBlocksIntoATemporary) {
  // Starting at 3 shows that the number comes from the counter and that one relation takes exactly
  // one temporary, used throughout its block.
  System::tmpTickReset(3);
  auto [t, p] = exp(rel(cr("x"), GREATER{ET_REAL{}}, cr("y")), SimCode::contextSimulationDescrete);
  EXPECT_EQ(t, "_tmp3");
  // During an update an exact tie is settled by history. When x > y fails but x >= y holds, the
  // arrays behind the properties are swapped for two earlier sets, so that the same text x - y
  // reads the earlier values. With differences of -0.1 in the first set and -0.2 in the second,
  // res1 >= res2 holds and the relation counts as true. The current arrays must be restored before
  // the result is used, or later code would go on reading old values.
  EXPECT_EQ(p,
            "// RELATION( x > y ) macro expansion\n"
            "bool _tmp3;\n"
            "if (isInUpdate) {\n"
            "   _tmp3 = x > y;\n"
            "   if(!_tmp3 && (x >= y)) {\n"
            "     var timeBackup = time; var statesBackup = states; var statesDerivativesBackup = statesDerivatives; "
            "var algebraicsBackup = algebraics;\n"
            "     time = oldTime; states = oldStates; statesDerivatives = oldStatesDerivatives; algebraics = "
            "oldAlgebraics;\n"
            "     double res1 = x - y;  time = oldTime2; states = oldStates2; statesDerivatives = "
            "oldStatesDerivatives2; algebraics = oldAlgebraics2;\n"
            "     double res2 = x - y;  time = timeBackup; states = statesBackup; statesDerivatives = "
            "statesDerivativesBackup; algebraics = algebraicsBackup;\n"
            "     _tmp3 = res1 >= res2;\n"
            "   }\n"
            "} else\n"
            "   _tmp3 = x > y;");
  // The operand type is not consulted; equality has the markers.
  System::tmpTickReset(1);
  // A string operator outside this context would give a plain ==; inside it the block is built all
  // the same, with one marker where the strict comparison belongs and another in the plain one.
  auto [t2, p2] = exp(rel(cr("x"), EQUAL{ET_STRING{}}, cr("y")), sim);
  EXPECT_EQ(t2, "_tmp1");
  EXPECT_NE(p2.find("   _tmp1 = xdaeExpRelation:ERR2 y;\n"), std::string::npos);
  EXPECT_NE(p2.find("   _tmp1 = x daeExpRelation:ERR1 y;"), std::string::npos);
  EXPECT_NE(p2.find("// RELATION( x daeExpRelation:ERR1 y ) macro expansion\n"), std::string::npos);
  // The counter goes on from the relation above, so this block uses _tmp2.
  auto [t3, p3] = exp(rel(cr("x"), LESSEQ{ET_BOOL{}}, cr("y")), sim);
  // For <= the first test of the update branch is the strict x < y. A tie is therefore not simply
  // true there: it depends on whether the difference was falling, res1 <= res2.
  EXPECT_NE(p3.find("   _tmp2 = x < y;\n"), std::string::npos);
  EXPECT_NE(p3.find("     _tmp2 = res1 <= res2;\n"), std::string::npos);
  // Each operator: the strict test, the comparison of the two differences
  // and the plain assignment of the else branch.
  struct Case {
    // `strict` is the first assignment of the update branch, `second` the one that settles a tie,
    // and `plain` the else branch. Only `plain` keeps the operator as given: for <= the three are
    // a < b, res1 <= res2 and a <= b.
    DAE::Operator op;
    std::string strict, second, plain;
  };
  for (const Case& c : std::vector<Case>{{LESS{ET_REAL{}}, "a < b;", "res1 <= res2;", "a < b;"},
                                         {LESSEQ{ET_REAL{}}, "a < b;", "res1 <= res2;", "a <= b;"},
                                         {GREATER{ET_INT{}}, "a > b;", "res1 >= res2;", "a > b;"},
                                         {GREATEREQ{ET_BOOL{}}, "a > b;", "res1 >= res2;", "a >= b;"},
                                         {NEQUAL{ET_REAL{}}, "adaeExpRelation:ERR2 b;", "res1daeExpRelation:ERR2= res2;",
                                          "a daeExpRelation:ERR1 b;"}}) {
    // The reset inside the loop lets each row expect _tmp1.
    System::tmpTickReset(1);
    auto [tc, pc] = exp(rel(cr("a"), c.op, cr("b")), SimCode::contextSimulationDescrete);
    EXPECT_EQ(tc, "_tmp1");
    // The surrounding new lines and the indentation tell the assignments apart: three blanks for
    // the strict one and five for the tie. For < the strict and the plain assignments have the
    // same words, and only the new line after the first distinguishes it from the last line.
    EXPECT_NE(pc.find("\n   _tmp1 = " + c.strict + "\n"), std::string::npos) << pc;
    EXPECT_NE(pc.find("\n     _tmp1 = " + c.second + "\n"), std::string::npos) << pc;
    // The block ends without a new line, so whatever follows the last new line is the assignment
    // of the else branch.
    EXPECT_EQ(pc.substr(pc.rfind('\n') + 1), "   _tmp1 = " + c.plain);
  }
}

// --- right-hand references ---------------------------------------------------------

TEST_F(CSharpTest, RightHandReferenceForms) {
  // An array box in a simulation context.
  System::tmpTickReset(5);
  // The box call lists the number of dimensions and then each size, so a 2 by 3 array gives the
  // arguments 2, 2, 3.
  const ExpType real23 = tArr(tReal(), {2, 3});
  auto [t, p] = exp(cr(id("x", {}, real23), real23), sim);
  EXPECT_EQ(t, "_tmp5");
  EXPECT_EQ(p, "!!!TODO:double[] _tmp5 = double_array_create(&_tmp5, &x, 2, 2, 3);\n");
  // An open size leaves the values out; outside simulation the plain name.
  const ExpType open = tArr(tReal(), {std::nullopt});
  // One dimension is still counted although its size is unknown, so the size list after the 1
  // stays empty. The counter has moved on to _tmp6.
  EXPECT_EQ(exp(cr(id("x", {}, open), open), sim).second, "!!!TODO:double[] _tmp6 = double_array_create(&_tmp6, &x, 1, );\n");
  EXPECT_EQ(exp(cr(id("x", {}, real23), real23)).first, "x");
  // One element.
  auto [te, pe] = exp(cr(id("x", {ix(1), ix(2)}), tReal()));
  // With a constant index in every dimension the element is addressed directly: first the number
  // of subscripts, 2, and then the subscripts 1 and 2. No temporary is needed, and the statement
  // text stays empty.
  EXPECT_EQ(te, "!!!TODO:(*double[]_element_addr(&x, 2, 1, 2))");
  EXPECT_EQ(pe, "");
  // A slice: the index specification's temporary, then the slice's.
  System::tmpTickReset(4);
  // One whole dimension is enough to turn the reference into a slice. It takes two temporaries in
  // a fixed order, _tmp4 for the index specification and _tmp5 for the result, since the second
  // statement takes the address of the first. The expression's text is the later one.
  auto [ts, ps] = exp(cr(id("x", {WHOLEDIM{}, ix(2)}), tReal()));
  EXPECT_EQ(ts, "_tmp5");
  EXPECT_EQ(ps,
            "!!!TODO:index_spec_t _tmp4 = create_index_spec(&_tmp4, 2, (1), (0), 'W', (1), make_index_array(1, 2), "
            "'S');\n"
            "!!!TODO: double[] _tmp5 = index_alloc_double[](&x, &_tmp4, &_tmp5);\n");
}

TEST_F(CSharpTest, IndexSpecificationTriples) {
  System::tmpTickReset(7);
  // The separator is a comma and a blank, as in an argument list, so inLines with its new lines
  // does not fit here.
  Text t = Tpl::pushIter(Tpl::emptyTxt(), Tpl::ITER_OPTIONS{0, std::nullopt, Tpl::StringToken(Tpl::ST_STRING{", "}),
                                                            0, 0, Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}});
  // Each subscript contributes three arguments: a size, an index array and a letter for the kind.
  // A whole dimension is (1), (0), 'W'; a single index is size (1) with a one-element array and
  // 'S'; an array subscript is 'A'. In the last case the size is known only at run time, so it is
  // read into a temporary by a statement ahead of the call.
  auto [out, pre] = cs::lm_102(t, {WHOLEDIM{}, ix(cr("i", ET_INT{})), SLICE{cr("s")}}, Tpl::emptyTxt(), other);
  EXPECT_EQ(render(Tpl::popIter(out)),
            "(1), (0), 'W', (1), make_index_array(1, (int)i), 'S', _tmp7, integer_array_make_index_array(&s), 'A'");
  EXPECT_EQ(render(pre), "!!!TODO:int _tmp7 = size_of_dimension_integer_array(s, 1);\n");
  // Scalar subscripts: only the indices are written.
  Text v = Tpl::pushIter(Tpl::emptyTxt(), Tpl::ITER_OPTIONS{0, std::nullopt, Tpl::StringToken(Tpl::ST_STRING{", "}),
                                                            0, 0, Tpl::ST_NEW_LINE{}, 0, Tpl::ST_NEW_LINE{}});
  // lm_95 passes over the whole dimension, and lm_104 passes over the open size in the same way.
  // Neither leaves an empty element or a stray separator: {2, open, 3} gives "2, 3".
  EXPECT_EQ(render(Tpl::popIter(cs::lm_95(v, {ix(1), WHOLEDIM{}}, Tpl::emptyTxt(), other).first)), "1");
  EXPECT_EQ(render(Tpl::popIter(cs::lm_104(v, {2, std::nullopt, 3}))), "2, 3");
}

// --- equations, temporaries, statements -------------------------------------------

TEST_F(CSharpTest, EquationsWriteTheirTemporariesFirst) {
  // The name rule applies to the left side too: the derivative reference is assigned through its
  // Der_ property.
  EXPECT_EQ(render(cs::equation_(Tpl::emptyTxt(), assign("$DER$x", neg(cr("x"))), other)), "Der_x = (-x);");
  // With text already present, the equation starts on a new line; with an empty text, as above, no
  // blank line is put in front. Equations can thus be appended one after another.
  EXPECT_EQ(render(cs::equation_(Tpl::stringText("y;"), assign("x", ic(1)), other)), "y;\nx = 1;");
  EXPECT_EQ(render(cs::equation_(Tpl::emptyTxt(), SimCode::SIMEQ_ASSIGN{qual("a", id("b")), ic(1)}, other)),
            "CREF_NOT_IDENT = 1;");
  // Equation kinds other than a plain assignment are answered with a marker here. Nonlinear
  // systems have their own writer, functionExtraResudials.
  EXPECT_EQ(render(cs::equation_(Tpl::emptyTxt(), SimCode::SIMEQ_NONLINEAR{1, {}, {}}, other)),
            "equation_NOT_YET_IMPLEMENTED");
  EXPECT_EQ(render(cs::equation_(Tpl::emptyTxt(), SimCode::SIMEQ_ARRAY_ASSIGN{id("a"), ic(1)}, other)),
            "equation_NOT_YET_IMPLEMENTED");
  // A relation in a simulation context: its block, then the assignment.
  const std::string s =
      render(cs::equation_(Tpl::emptyTxt(), assign("b", rel(cr("x"), LESS{ET_REAL{}}, ic(0))), sim));
  // The block must be first, because the assignment reads the temporary that it declares and sets.
  EXPECT_EQ(s.find("// RELATION( x < 0 ) macro expansion\nbool _tmp1;\n"), 0u);
  // The last 40 characters are the block's final line and the assignment. The block itself has no
  // closing new line, so the equation supplies the one between them.
  EXPECT_EQ(s.substr(s.size() - 40), "   _tmp1 = x < 0;\nb = _tmp1 ? 1.0 : 0.0;");
  // A Boolean value stored into a variable becomes 1.0 or 0.0; a Boolean
  // constant is written as a number already.
  struct Case {
    // Variables are doubles while conditions in C# are bool, so a condition needs the ? 1.0 : 0.0
    // to be stored. Whether a value is a condition follows from the kind of the expression, too: a
    // relation, a negation and an if expression with Boolean branches are converted, a sum and an
    // Integer reference are not.
    DAE::Exp e;
    std::string text;
  };
  const DAE::Exp f = cr("f", ET_BOOL{});
  for (const Case& c : std::vector<Case>{{f, "b = (f != 0.0) ? 1.0 : 0.0;"},
                                         {LUNARY{NOT{}, f}, "b = (!(f != 0.0)) ? 1.0 : 0.0;"},
                                         {builtinCall("pre", {f}, ET_BOOL{}), "b = (Pre_f != 0.0) ? 1.0 : 0.0;"},
                                         {IFEXP{cr("g", ET_BOOL{}), f, rel(cr("x"), LESS{ET_REAL{}}, ic(0))},
                                          "b = ((g != 0.0) ? (f != 0.0) : (x < 0)) ? 1.0 : 0.0;"},
                                         {bc(true), "b = (1);"},
                                         {cr("y", ET_INT{}), "b = (int)y;"},
                                         {add(cr("x"), ic(1)), "b = (x + 1);"}})
    EXPECT_EQ(render(cs::equation_(Tpl::emptyTxt(), assign("b", c.e), other)), c.text);
}

TEST_F(CSharpTest, TemporariesAreNumberedFromTheCounter) {
  System::tmpTickReset(3);
  // tempDecl returns the text with the declaration appended and, separately, the name to use
  // afterwards. It writes no semicolon or initial value; the caller completes the statement.
  auto [t, n] = cs::tempDecl(Tpl::emptyTxt(), "bool", Tpl::emptyTxt());
  EXPECT_EQ(render(t), "bool _tmp3");
  EXPECT_EQ(render(n), "_tmp3");
  // The third argument is a prefix of the name, and existing text is continued without a
  // separator: "x" followed by "int my_tmp4".
  auto [t2, n2] = cs::tempDecl(Tpl::stringText("x"), "int", Tpl::stringText("my"));
  EXPECT_EQ(render(t2), "xint my_tmp4");
  EXPECT_EQ(render(n2), "my_tmp4");
  // tmpTick returns the current number and then advances, so 5 proves that the two declarations
  // used up 3 and 4 and nothing else.
  EXPECT_EQ(System::tmpTick(), 5);
}

TEST_F(CSharpTest, AlgorithmStatements) {
  using namespace Algorithm;
  // An assignment to the wildcard discards the result: the right side alone is written, without a
  // target or a semicolon.
  const Statement toWild = STMT_ASSIGN{ET_REAL{}, DAE::Exp{CREF{WILD{}, ET_REAL{}}}, cr("f")};
  const Statement toX = STMT_ASSIGN{ET_REAL{}, cr("x"), ic(1)};
  EXPECT_EQ(render(cs::algStatement(Tpl::emptyTxt(), toWild, other)), "f");
  EXPECT_EQ(render(cs::algStatement(Tpl::emptyTxt(), toX, other)), "x = 1;");
  EXPECT_EQ(render(cs::algStatement(Tpl::emptyTxt(), STMT_WHILE{bc(true), {}}, other)),
            "NOT_IMPLEMENTED_ALG_STATEMENT");
  // Without an else part the text ends in a new line after the brace; the form with an else below
  // ends directly at its brace.
  const Statement ifNoElse = STMT_IF{cr("c"), {toX, toX}, NOELSE{}};
  EXPECT_EQ(render(cs::algStatement(Tpl::emptyTxt(), ifNoElse, other)), "if (c) {\n  x = 1;\n  x = 1;\n}\n");
  // An elseif becomes a complete if statement nested inside the else braces, so the chain closes
  // with one extra brace for each elseif. With one elseif and a final else, the last two lines are
  // both closing braces.
  const Statement ifElse = STMT_IF{cr("c"), {toX}, ELSEIF{cr("d"), {toX}, ELSE{{toX}}}};
  EXPECT_EQ(render(cs::algStatement(Tpl::emptyTxt(), ifElse, other)),
            "if (c) {\n  x = 1;\n}\nelse {\nif (d) {\n  x = 1;\n}\nelse {\n  x = 1;\n}\n}");
  // A qualified target is not written; its place is taken by a marker, while the rest of the
  // assignment stays.
  EXPECT_EQ(render(cs::algStatement(Tpl::emptyTxt(), STMT_ASSIGN{ET_REAL{}, cr(qual("a", id("b"))), ic(1)}, other)),
            "ONLY IDENT SUPPORTED = 1;");
  // Expressions and indices are paired, and the output stops with the shorter list: two
  // expressions but one index give a single line, for helpVars[3].
  EXPECT_EQ(render(cs::foo(Tpl::emptyTxt(), {cr("a"), cr("b")}, {3})), "localData->helpVars[3] = a;\n");
}

// --- list helpers and methods --------------------------------------------------------

TEST_F(CSharpTest, ListHelpersDropWhatTheyCannotWrite) {
  // Residuals: a string constant, a plain one, an assignment left out.
  EXPECT_EQ(inLines([](const Text& t) {
              // A string constant as a residual has no numeric value, so its slot is set to 0; the
              // slot is kept, which leaves the slots of the residuals after it unchanged.
              return cs::lm_62(t, {residual(sc("s")), assign("y", ic(1)), residual(sub(cr("x"), ic(1)))});
            }),
            "initialResiduals[_i++] = 0;\ninitialResiduals[_i++] = (x - 1);");
  // Nonlinear systems: res[] counts the residuals of each system from 0.
  const SimCode::SimEqSystem sys4 =
      SimCode::SIMEQ_NONLINEAR{4, {residual(cr("a")), assign("y", ic(1)), residual(cr("b"))}, {}};
  // The assignment inside the system is skipped and does not use up a number, so b is res[1] and
  // not res[2]. The count starts again for each system. The same system given twice is written
  // twice, so a caller must not pass duplicates.
  EXPECT_EQ(inLines([&](const Text& t) { return cs::lm_65(t, {assign("z", ic(0)), sys4, sys4}); }),
            "void ResidualFun4(int n, double[] xloc, double[] res, int iflag)\n{\n   res[0] = a;\n   res[1] = b;\n}\n"
            "void ResidualFun4(int n, double[] xloc, double[] res, int iflag)\n{\n   res[0] = a;\n   res[1] = b;\n}");
  // With no nonlinear system among the equations nothing is written, not even a heading.
  EXPECT_EQ(render(cs::functionExtraResudials(Tpl::emptyTxt(), {assign("z", ic(0))})), "");
  // Help variables of when statements get no event line.
  const std::vector<SimCode::HelpVarInfo> hvs{{0, cr("c0"), -1}, {1, cr("c1"), 3}};
  // Help variables are doubles: a Boolean condition is stored as 1.0 or 0.0.
  EXPECT_EQ(inLines([&](const Text& t) { return cs::lm_45(t, {{2, cr("b", ET_BOOL{}), 0}}); }),
            "helpVars[2] = (b != 0.0) ? 1.0 : 0.0;");
  // The condition holds a relation, so its block precedes the assignment, and the last line alone
  // shows how the temporary and the Boolean variable are combined and converted.
  const std::string rising = inLines([&](const Text& t) {
    return cs::lm_42(t, {{0, DAE::Exp{LBINARY{rel(cr("h"), LESSEQ{ET_REAL{}}, rc(0.0)), AND{}, cr("b", ET_BOOL{})}}, 1}});
  });
  EXPECT_EQ(rising.substr(rising.rfind('\n') + 1), "helpVars[0] = (_tmp1 && (b != 0.0)) ? 1.0 : 0.0;");
  // The third field of a help variable is its event number, and -1 means it has none. The second
  // entry has index 1 and event 3, so it tests helpVars[1] and adds event 3 + NG, numbered after
  // the zero crossings. The test compares with the saved value so that only the change from 0 to
  // nonzero adds an event.
  EXPECT_EQ(inLines([&](const Text& t) { return cs::lm_70(t, hvs); }),
            "if (helpVars[1]!=0.0 && savedHelpVars[1]==0.0) AddEvent(3 + NG);");
  // The assignment of help variables, unlike the event line, also covers the entry whose event
  // number is -1; its value is still needed.
  EXPECT_EQ(inLines([&](const Text& t) { return cs::lm_42(t, hvs); }), "helpVars[0] = c0;\nhelpVars[1] = c1;");
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_71(t, {id("x")}); }),
            "if (Pre_x != x) return true; /*needToIterate = true; */");
  // Inputs and outputs by position; start-value comments by name.
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_32(t, {simVar("a", 5), simVar("b", 6)}); }),
            "a = inputVars[0];\nb = inputVars[1];");
  // The variables carry the indices 5 and 6, yet the slots are 0 and 1: the place in the list
  // decides. Reordering the list would change the meaning of each slot for the caller of the
  // class.
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_34(t, {simVar("a", 5), simVar("b", 6)}); }),
            "outputVars[0] = a;\noutputVars[1] = b;");
  // Only assignments set start values; the residual between them is left out and leaves no empty
  // line.
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_58(t, {assign("a", ic(1)), residual(ic(0)), assign("b", ic(2))}); }),
            "a = 1;\nb = 2;");
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_59(t, {assign("a", ic(1))}); }),
            "//Debug.WriteLine(\"Setting variable start value: {0}(start={1})\", \"a\", a);");
  // Outside an iteration an element cannot be ended: nothing is written.
  EXPECT_EQ(render(cs::lm_32(Tpl::emptyTxt(), {simVar("a", 5)})), "");
}

TEST_F(CSharpTest, ZeroCrossings) {
  // The sign of the crossing value carries the truth of the relation: negative while it holds,
  // positive while it does not. For x > y the difference is y-x, so x = 2, y = 1 gives -1. At x =
  // y the strict relation is false, and 0 is replaced by the tiny positive 1e-150, so the value
  // keeps a sign. A disabled crossing, _zen equal to 0, reports the constant 1.0.
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(cr("x"), GREATER{ET_REAL{}}, cr("y")), 0)),
            "{//ZEROCROSSING(0, Greater(x, y));\n var _zen = zeroCrossingEnabled[0];\n var crossing = y-x;\n"
            " gout[0] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : 1e-150) : 1.0;\n}");
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(cr("a"), EQUAL{ET_REAL{}}, cr("b")), 3)),
            "{//ZEROCROSSING(3, (a, b));\n var _zen = zeroCrossingEnabled[3];\n"
            " gout[3] = (_zen != 0) ? _zen * () : 1.0;\n}");
  // A non-strict relation is true at equality, so the replacement for 0 is negative here. The
  // difference is a-b, the reverse of the greater-than case, which again makes it negative while
  // the relation holds.
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(cr("a"), LESSEQ{ET_REAL{}}, cr("b")), 1)),
            "{//ZEROCROSSING(1, LessEq(a, b));\n var _zen = zeroCrossingEnabled[1];\n var crossing = a-b;\n"
            " gout[1] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : -1e-150) : 1.0;\n}");
  // A negative literal taken away stands in parentheses (x < -0.25, -0.25 > x).
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(cr("x"), LESS{ET_REAL{}}, rc(-0.25)), 5)),
            "{//ZEROCROSSING(5, Less(x, -0.25));\n var _zen = zeroCrossingEnabled[5];\n var crossing = x-(-0.25);\n"
            " gout[5] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : 1e-150) : 1.0;\n}");
  // The operands change places for a greater-than, so the literal on the left is the one
  // subtracted; the parentheses have to follow the operand and not its original side.
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(rc(-0.25), GREATER{ET_REAL{}}, cr("x")), 6)),
            "{//ZEROCROSSING(6, Greater(-0.25, x));\n var _zen = zeroCrossingEnabled[6];\n var crossing = x-(-0.25);\n"
            " gout[6] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : 1e-150) : 1.0;\n}");
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), builtinCall("sample", {ic(0), rc(0.5)}), 2)),
            "{//ZEROCROSSING(2, Sample(*t, 0, 0.5));\n var _zen = zeroCrossingEnabled[2];\n"
            " gout[2] = (_zen != 0) ? _zen * Sample(t, e1, e2) : 1.0;\n}");
  EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), builtinCall("ceil", {cr("x")}), 4)),
            "{//ZEROCROSSING(4, CeilCrossing(4, x, 1.0));\n var _zen = zeroCrossingEnabled[4];\n"
            " gout[4] = (_zen != 0) ? _zen * CeilCrossing(4, x, 1.0) : 1.0;\n}");
  // A sample needs exactly two arguments and an unqualified name; the list tries one argument,
  // three arguments, another function, a qualified sample and a bare variable. Each replaces the
  // entire block by the marker.
  for (const DAE::Exp& bad :
       {builtinCall("sample", {ic(0)}), builtinCall("sample", {ic(0), ic(1), ic(2)}), builtinCall("f", {ic(0), ic(1)}),
        DAE::Exp{CALL{Absyn::QUALIFIED{"M", Absyn::IDENT{"sample"}}, {ic(0), ic(1)}, false, true, ET_BOOL{},
                      InlineType::NO_INLINE}},
        cr("x")})
    EXPECT_EQ(render(cs::zeroCrossing(Tpl::emptyTxt(), bad, 0)), "ZERO_CROSSING_ERROR");
  // Operand temporaries stand between the comment and _zen, one blank in.
  const std::string z = render(cs::zeroCrossing(
      Tpl::emptyTxt(), rel(CALL{path("g"), {}, false, true, ET_NORETCALL{}, InlineType::NO_INLINE}, LESS{ET_REAL{}}, cr("y")), 0));
  // The call without a result gives both kinds of text at once: its statement g(); goes ahead of
  // the crossing, and its comment marker stands where the operand would be. The statement has to
  // come before the difference that depends on it.
  EXPECT_EQ(z, "{//ZEROCROSSING(0, Less(/* NORETCALL */, y));\n g();\n var _zen = zeroCrossingEnabled[0];\n"
               " var crossing = /* NORETCALL */-y;\n"
               " gout[0] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : 1e-150) : 1.0;\n}");
}

TEST_F(CSharpTest, WhenClauses) {
  // A when equation names the variable to set and the value to give it. The same record is reused
  // in the first clause, while the other clauses leave out the equation or the reinit statement.
  const DAELow::WhenEquation w = DAELow::WHEN_EQ{0, id("x"), cr("e"), std::nullopt};
  const SimCode::SimWhenClause withEq{{}, {}, w};
  const SimCode::SimWhenClause bare{{}, {}, std::nullopt};
  const SimCode::SimWhenClause toBool{{}, {}, DAELow::WhenEquation{DAELow::WHEN_EQ{0, id("b"), cr("c", ET_BOOL{}), std::nullopt}}};
  const SimCode::SimWhenClause reinit{{}, {DAELow::ReinitStatement{id("v"), neg(cr("v")), DAE::emptyElementSource}},
                                      std::nullopt};
  // The old value is stored in Pre_x before x is assigned. In the other order Pre_x would hold the
  // new value, and a `pre(x)` in a later evaluation would see no change.
  EXPECT_EQ(render(cs::functionWhen(Tpl::emptyTxt(), {withEq})),
            "public override void FunWhen(int i)\n{\n  switch(i) {\n    case 0:\n      Pre_x = x; //save()\n"
            "      x = e;\n      break;\n    default:\n      break;\n  }\n}");
  // A clause with nothing to do still gets its case, so the case number stays equal to the
  // clause's position and the number passed to FunWhen reaches the right one. A reinit assigns the
  // variable without the line that saves it.
  EXPECT_EQ(render(cs::functionWhen(Tpl::emptyTxt(), {bare, reinit})),
            "public override void FunWhen(int i)\n{\n  switch(i) {\n    case 0:\n      break;\n    case 1:\n"
            "      v = (-v);\n      break;\n    default:\n      break;\n  }\n}");
  // The Boolean right side is converted as in an equation, but the save line copies double to
  // double and needs no conversion.
  EXPECT_NE(render(cs::functionWhen(Tpl::emptyTxt(), {toBool})).find("      Pre_b = b; //save()\n      b = (c != 0.0) ? 1.0 : 0.0;\n"),
            std::string::npos);
  // The save switch: three blanks before its default break.
  EXPECT_EQ(render(cs::functionHandleZeroCrossing(Tpl::emptyTxt(), {{}, {simVar("$s", 0)}})),
            "public override void FunHandleZeroCrossing(int index)\n{\n  switch(index) {\n    case 0:\n      break;\n"
            "    case 1:\n      Pre_s = s; //save()\n      break;\n    default:\n       break;\n  }\n}");
}

// A model variable whose name a generated method gives a parameter or a
// local of its own is read and assigned through "this."; the same name in a
// method where nothing hides it, and every other name, stays as it is.
TEST_F(CSharpTest, AModelVariableIsNeverHiddenByAMethodsOwnName) {
  // The two crossings between them use the names t, x, xd and gout, which this method declares for
  // itself, and tt, which it does not. Without the qualifier C# would silently bind the first four
  // to the method's own names, and the code would still compile wherever the types allow it.
  const std::string zc = render(cs::functionZeroCrossing(
      Tpl::emptyTxt(), {DAELow::ZeroCrossing{rel(cr("t"), GREATER{ET_REAL{}}, cr("x")), {}, {}},
                        DAELow::ZeroCrossing{rel(cr("gout"), LESS{ET_REAL{}}, add(cr("xd"), cr("tt"))), {}, {}}}));
  EXPECT_NE(zc.find("  {//ZEROCROSSING(0, Greater(this.t, this.x));\n   var _zen = zeroCrossingEnabled[0];\n"
                    "   var crossing = this.x-this.t;\n   gout[0] = (_zen != 0) ? _zen * (crossing != 0 ? crossing : 1e-150) : 1.0;\n  }"),
            std::string::npos)
      << zc;
  // Only whole names count: tt contains t but is not hidden, so it is written bare beside this.xd.
  EXPECT_NE(zc.find("var crossing = this.gout-(this.xd + tt);"), std::string::npos) << zc;
  // This method is checked separately because its set of own names is its own; t and the local
  // _zen are hidden here as well.
  const std::string only = render(cs::functionOnlyZeroCrossing(
      Tpl::emptyTxt(), {DAELow::ZeroCrossing{rel(cr("t"), LESSEQ{ET_REAL{}}, cr("_zen")), {}, {}}}));
  EXPECT_NE(only.find("var crossing = this.t-this._zen;"), std::string::npos) << only;
  // `crossing` is a local of every relation's crossing block, so it is qualified even when the
  // block is rendered without a surrounding method.
  EXPECT_NE(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(cr("crossing"), GREATER{ET_REAL{}}, cr("y")), 0))
                .find("var crossing = y-this.crossing;"),
            std::string::npos);
  // x is FunZeroCrossing's only; in a block written on its own it is the variable.
  EXPECT_NE(render(cs::zeroCrossing(Tpl::emptyTxt(), rel(cr("x"), GREATER{ET_REAL{}}, cr("t")), 0))
                .find("var crossing = this.t-x;"),
            std::string::npos);

  // FunWhen has the parameter i, so the model's i is qualified, while t is hidden by nothing there
  // and stays bare. Pre_i is a different name and needs no qualifier.
  const SimCode::SimWhenClause toI{{}, {}, DAELow::WhenEquation{DAELow::WHEN_EQ{0, id("i"), cr("t"), std::nullopt}}};
  const SimCode::SimWhenClause reinitI{{}, {DAELow::ReinitStatement{id("i"), neg(cr("i")), DAE::emptyElementSource}},
                                       std::nullopt};
  EXPECT_NE(render(cs::functionWhen(Tpl::emptyTxt(), {toI, reinitI}))
                .find("      Pre_i = this.i; //save()\n      this.i = t;\n      break;\n    case 1:\n"
                      "      this.i = (-this.i);\n"),
            std::string::npos);
  // Here the parameter is called index, so the roles are reversed compared with FunWhen: index is
  // qualified and i is not. The set of hidden names must be kept in step with each method's
  // signature.
  EXPECT_NE(render(cs::functionHandleZeroCrossing(Tpl::emptyTxt(), {{simVar("index", 0), simVar("i", 1)}}))
                .find("      Pre_index = this.index; //save()\n      Pre_i = i; //save()\n"),
            std::string::npos);
  EXPECT_NE(render(cs::functionCheckForDiscreteVarChanges(Tpl::emptyTxt(), {}, {id("i"), id("_hvs"), id("index")}))
                .find("  if (Pre_i != this.i) return true; /*needToIterate = true; */\n"
                      "  if (Pre__hvs != this._hvs) return true; /*needToIterate = true; */\n"
                      "  if (Pre_index != index) return true; /*needToIterate = true; */\n"),
            std::string::npos);
  // The running counter of the initial residuals is named _i, so a model variable of that name has
  // to be qualified on the right side while the counter on the left stays bare.
  EXPECT_NE(render(cs::functionInitialResidual(Tpl::emptyTxt(), {residual(sub(cr("_i"), cr("i")))}))
                .find("  initialResiduals[_i++] = (this._i - i);\n"),
            std::string::npos);
  // The residual function has parameters n and res; both names are used by the model here, and the
  // array res[0] on the left must remain the parameter.
  const SimCode::SimEqSystem sys = SimCode::SIMEQ_NONLINEAR{2, {residual(sub(cr("res"), cr("n")))}, {}};
  EXPECT_NE(render(cs::functionExtraResudials(Tpl::emptyTxt(), {sys})).find("   res[0] = (this.res - this.n);\n"),
            std::string::npos);
  // The temporaries and the locals of a relation's block are declared in any
  // method; a name that only looks like them is left alone.
  EXPECT_EQ(render(cs::functionOde(Tpl::emptyTxt(), {assign("_tmp1", add(cr("res1"), cr("_tmp2x")))})),
            "public override void FunODE()\n{\n  this._tmp1 = (this.res1 + _tmp2x);\n}");
  // Inputs and outputs: the variables of the model, whatever they are named.
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_32(t, {simVar("_tmp3", 0)}); }), "this._tmp3 = inputVars[0];");
}

TEST_F(CSharpTest, MethodsKeepTheirFixedLinesWhenEmpty) {
  // An empty list of equations still yields the complete override, so the generated class defines
  // the method in either case.
  EXPECT_EQ(render(cs::functionOde(Tpl::emptyTxt(), {})), "public override void FunODE()\n{\n}");
  EXPECT_EQ(render(cs::functionDaeOutput2(Tpl::emptyTxt(), {}, {})),
            "/* for discrete time variables */\n public override void FunDAEOutput2()\n{\n}");
  // The residual is left out of the start assignments. The second half repeats the assigned
  // variables as commented debug lines, so one assignment appears once in each half.
  EXPECT_EQ(render(cs::functionInitial(Tpl::emptyTxt(), {assign("a", ic(1)), residual(ic(0))})),
            "public override void InitialFun()\n{\n  a = 1;\n  \n  //if (sim_verbose) {\n"
            "    //Debug.WriteLine(\"Setting variable start value: {0}(start={1})\", \"a\", a);\n  //}\n}");
  // The first temporary of a method is _tmp1.
  System::tmpTickReset(9);
  // The ODE method writes the relation in place, without a block or temporary, although it is part
  // of the simulation.
  const std::string ode =
      render(cs::functionOde(Tpl::emptyTxt(), {assign("b", rel(cr("x"), LESS{ET_REAL{}}, ic(0)))}));
  EXPECT_EQ(ode, "public override void FunODE()\n{\n  b = (x < 0) ? 1.0 : 0.0;\n}");
  const std::string dae =
      render(cs::functionDaeOutput(Tpl::emptyTxt(), {assign("b", rel(cr("x"), LESS{ET_REAL{}}, ic(0)))}, {}));
  // The counter had been set to 9, so finding _tmp1 shows that it is restarted for the methods.
  // That is harmless, because the temporaries are local to their method.
  EXPECT_NE(dae.find("  bool _tmp1;\n"), std::string::npos);
}

// --- data members and the file ---------------------------------------------------------

SimCode::SimCode model(const std::string& name) {
  // The empty braces zero the counts and leave the lists empty, so TheFileFrame can expect 0 for
  // each constant it does not set. A test fills in only what it checks.
  SimCode::SimCode s{};
  s.modelInfo.name = name;
  return s;
}

TEST_F(CSharpTest, FixedFlagsAndProperties) {
  // Each state needs a derivative with the same index, and the derivatives carry their readable
  // name as the fourth argument, since that is what the comments in the flag list show.
  SimCode::ModelInfo mi{};
  mi.name = "M";
  mi.vars.states = {simVar("x", 0, true), simVar("y", 1, false)};
  mi.vars.derivatives = {simVar("$DER$x", 0, true, "der(x)"), simVar("$DER$y", 1, false, "der(y)")};
  mi.vars.parameters = {simVar("p", 0, true)};
  const std::string s = render(cs::modelDataMembers(Tpl::emptyTxt(), mi));
  // The flags follow the order states, derivatives, parameters, to match the size NX+NX+NY+NP:
  // here 2 + 2 + 0 + 1 = 5 values. There are no algebraic variables, so no section for them
  // appears. The last flag has no comma.
  EXPECT_NE(s.find("    initialFixed = new bool[NX+NX+NY+NP] {\n"
                   "       //states\n       true /* x */,\n       false /* y */,\n"
                   "       //derivatives\n       true /* der(x) */,\n       false /* der(y) */,\n"
                   "       //parameters\n       true /* p */\n    };\n}\n\n"),
            std::string::npos)
      << s;
  // Each state has its pre value beside it, over savedStates.
  EXPECT_NE(s.find("public double y { get { return states[1]; } set { states[1] = value; }}\n"
                   "public double Pre_y { get { return savedStates[1]; } set { savedStates[1] = value; }}\n"
                   "public double Der_x { get { return statesDerivatives[0]; } set { statesDerivatives[0] = value; }}\n"),
            std::string::npos)
      << s;
  // A parameter has one property and no Pre_ partner, because it does not change at events. The
  // blank lines at the end are part of the layout the file frame relies on.
  EXPECT_EQ(s.substr(s.size() - 83),
            "\npublic double p { get { return parameters[0]; } set { parameters[0] = value; }}\n\n\n");
  // Two properties per algebraic variable.
  EXPECT_EQ(inLines([](const Text& t) { return cs::lm_21(t, {simVar("a", 2)}); }),
            "public double a { get { return algebraics[2]; } set { algebraics[2] = value; }}\n"
            "public double Pre_a { get { return savedAlgebraics[2]; } set { savedAlgebraics[2] = value; }}");
}

TEST_F(CSharpTest, TheFileFrame) {
  SimCode::SimCode s = model("M");
  // The count and the list of parameters are separate fields of the record and have to agree; the
  // test sets both, and expects NP = 1 and one property.
  s.modelInfo.varInfo.parameterCount = 1;
  s.modelInfo.vars.parameters = {simVar("p", 0, true)};
  const std::string f = render(cs::csFile(Tpl::emptyTxt(), s));
  EXPECT_EQ(f.find("// Simulation code for M generated by the Kestova Compiler.\n\nusing System;\n"
                   "using Corvane.Solvers;\nnamespace Corvane.Models\n{\n    public class M : DAESystem\n    {\n"),
            0u);
  // A wrong constant would size the arrays wrongly, so the whole block of counts is compared,
  // including the ones that are 0.
  EXPECT_NE(f.find("\n      NHELP = 0, NG = 0,\n      NX = 0, NY = 0, NP = 1,\n      NO = 0, NI = 0, NR = 0,\n"
                   "      NEXT = 0, NYSTR = 0, NPSTR = 0;\n"),
            std::string::npos);
  // Three empty lines between the last parameter and the first method.
  EXPECT_NE(f.find("parameters[0] = value; }}\n    \n    \n\n    /* for continuous time variables */\n"),
            std::string::npos)
      << f;
  // The 18 characters are the closing braces of the last method, the class and the namespace; the
  // file ends at the brace, without a new line.
  EXPECT_EQ(f.substr(f.size() - 18), "    }\n    \n    }\n}");
}

TEST_F(CSharpTest, DottedAndQuotedNames) {
  // The dotted name is used in two ways: unchanged in the heading and in the ModelName string, and
  // as my__pkg_M for the class and its constructor, which must match each other for C# to accept
  // the constructor.
  SimCode::SimCode s = model("my_pkg.M");
  std::string f = render(cs::csFile(Tpl::emptyTxt(), s));
  EXPECT_NE(f.find("// Simulation code for my_pkg.M generated"), std::string::npos);
  EXPECT_NE(f.find("    public class my__pkg_M : DAESystem\n"), std::string::npos);
  EXPECT_NE(f.find("    public my__pkg_M() {\n"), std::string::npos);
  EXPECT_NE(f.find("return \"my_pkg.M\"; }}"), std::string::npos);
  // The name holds a double quote and two backslashes. Inside the C# string the quote gets a
  // backslash and each backslash is doubled, so four appear in the output; unescaped, the quote
  // would end the string early.
  s = model("P.'a\"b\\\\c'");
  f = render(cs::csFile(Tpl::emptyTxt(), s));
  EXPECT_NE(f.find("ModelName  { get { return \"P.'a\\\"b\\\\\\\\c'\"; }}"), std::string::npos) << f;
}

// Fixture for tests that write files. translateModel writes relative to the current directory, so
// each test works in a temporary directory whose name includes the process number, and parallel
// test processes do not meet.
class CSharpFiles : public CSharpTest {
 protected:
  std::filesystem::path dir, previous;
  void SetUp() override {
    CSharpTest::SetUp();
    dir = std::filesystem::temp_directory_path() / ("zub_csharp_" + std::to_string(::getpid()));
    // A directory left over from an earlier process with the same number is cleared, so the
    // existence checks cannot be satisfied by old files.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The current directory belongs to the whole process, so the old one is remembered before it
    // is changed.
    previous = System::pwd();
    System::cd(dir.string());
  }
  void TearDown() override {
    // The process leaves the directory before deleting it; otherwise later tests would run in a
    // directory that no longer exists.
    System::cd(previous.string());
    std::filesystem::remove_all(dir);
    CSharpTest::TearDown();
  }
};

TEST_F(CSharpFiles, TheFileIsNamedByThePrefix) {
  // The text passed in comes back unchanged: the generated code goes to the file and not into the
  // text. The file name is the prefix plus ".cs", dots included, although the class inside is
  // named P_M.
  EXPECT_EQ(render(cs::translateModel(Tpl::stringText("kept"), model("P.M"), "P.M")), "kept");
  EXPECT_TRUE(std::filesystem::exists("P.M.cs"));
  EXPECT_EQ(System::readFile("P.M.cs").find("// Simulation code for P.M generated"), 0u);
}

TEST_F(CSharpFiles, AFailedWriteFailsTheTranslation) {
  // The queue is shared by all tests, so it is emptied first; the message found afterwards must
  // then come from this call.
  ErrorQueue::clearMessages();
  EXPECT_THROW(cs::translateModel(Tpl::emptyTxt(), model("M"), "no/such/dir/M"), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("SimCodeCSharp.translateModel failed"), std::string::npos);
  // The missing directories are not created as a side effect of the failed write.
  EXPECT_FALSE(std::filesystem::exists("no"));
}

// --- through the scripting commands, and compiled -------------------------------------

std::string sourceDir() {
  // Without the environment variable the current directory is taken, so a test started by hand has
  // to be started from the source directory. buildDir falls back in the same way.
  const char* s = std::getenv("ZUB_SOURCE_DIR");
  return s ? s : ".";
}
std::string buildDir() {
  const char* s = std::getenv("ZUB_BUILD_DIR");
  return s ? s : ".";
}
// The command goes through the shell, so cd, && and redirection work. The raw status is returned;
// callers only compare it with 0.
int run(const std::string& command) { return std::system(command.c_str()); }

// The files of BouncingBall, of P.M, of a decay and of a counter of a
// Boolean's rising edges, written once by zub under the C# flag for all the
// tests below; the driver program of the stand-in with all of them is built
// once, by the first test that runs a model.
class CSharpRoad : public testing::Test {
 protected:
  // These members are static because the suite set-up is a static function that runs once, and
  // every test of the suite reads the same files and the same reply. Tests should not alter the
  // generated files, only add scratch output.
  static inline std::filesystem::path dir;
  static inline std::string reply;
  // zub runs as a separate process, so neither the temporary counter nor the error queue of this
  // process plays a part, and the fixture does not derive from CSharpTest.
  static void SetUpTestSuite() {
    dir = std::filesystem::temp_directory_path() / ("zub_csharp_road_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(sourceDir() + "/examples/BouncingBall.mo", dir / "BouncingBall.mo");
    // Each small model exists for one of the tests: TVar has a variable named like a method
    // parameter, Kw uses reserved words, Steps has two reinits that read each other's variable,
    // One and Two contain blocks with outputs, and Da and Db add a diagonal matrix to another
    // matrix. All are top-level classes except M, which sits in a package to give a dotted file
    // name.
    std::ofstream(dir / "models.mo") << "package P\n  model M\n    Real x(start = 1.0);\n    Real y;\n"
                                        "  equation\n    der(x) = -x;\n    y = 2 * x;\n  end M;\nend P;\n"
                                        "model Decay\n  Real x(start = 1.0, fixed = true);\nequation\n"
                                        "  der(x) = -x;\nend Decay;\n"
                                        "model WhenCount\n  Boolean b;\n  Integer c(start = 0);\nequation\n"
                                        "  b = time > 0.5;\n  when b then\n    c = pre(c) + 1;\n  end when;\n"
                                        "end WhenCount;\n"
                                        "model TVar\n  Real t(start = 0, fixed = true);\n  Boolean b;\nequation\n"
                                        "  der(t) = 2;\n  b = t > 1;\nend TVar;\n"
                                        "record R\n  Real a;\n  Real b;\nend R;\n"
                                        "model Rec2\n  R r(a(start = 1, fixed = true));\nequation\n"
                                        "  der(r.a) = -r.a;\n  r.b = 2 * r.a;\nend Rec2;\n"
                                        "model Kw\n  Real is(start = 1, fixed = true);\n  Real base;\n  Real object;\n"
                                        "equation\n  der(is) = -is;\n  base = 2 * is;\n  object = base + is;\nend Kw;\n"
                                        "model Steps\n  Real x(start = 1);\n  Real v(start = 0);\n"
                                        "equation\n  der(x) = 1;\n  der(v) = 0;\n"
                                        "  when time >= 0.5 then\n    reinit(x, v + 2);\n    reinit(v, x + 10);\n"
                                        "  end when;\nend Steps;\n"
                                        "connector RealOutput = output Real;\nconnector RealInput = input Real;\n"
                                        "block Ramp\n  output RealOutput y;\n  Real s(start = 0, fixed = true);\n"
                                        "equation\n  der(s) = 1;\n  y = 2 * s;\nend Ramp;\n"
                                        "model One\n  Ramp r;\n  Real z;\nequation\n  z = r.y + 1;\nend One;\n"
                                        "block Take\n  input RealInput u;\n  output RealOutput v;\nequation\n"
                                        "  v = 2 * u;\nend Take;\n"
                                        "model Two\n  Ramp r;\n  Take t;\nequation\n  connect(r.y, t.u);\n"
                                        "  when t.u > 1.2 then\n    reinit(r.s, 0);\n  end when;\nend Two;\n"
                                        "model Da\n  Real D[3, 3] = diagonal({time, 2, 3}) + identity(3) * time;\n"
                                        "  Real y = 10 * D[2, 2] + 100 * D[1, 1] + 1000 * D[1, 2];\nend Da;\n"
                                        "model Db\n  Real D[2, 2] = diagonal({time, 2}) + {{1, 2}, {3, 4}};\n"
                                        "  Real y = D[1, 1] + 10 * D[2, 2] + 100 * D[1, 2];\nend Db;\n";
    // Each command prints one reply, and the first test compares them all in order: two loads and
    // twelve translations. A model added here needs a reply there, and its file in the lists of
    // the compile test and of driver().
    std::ofstream(dir / "s.mos") << "loadFile(\"BouncingBall.mo\");\ntranslateModel(BouncingBall);\n"
                                    "loadFile(\"models.mo\");\ntranslateModel(P.M);\ntranslateModel(Decay);\n"
                                    "translateModel(WhenCount);\ntranslateModel(TVar);\ntranslateModel(Rec2);\ntranslateModel(Kw);\n"
                                    "translateModel(Steps);\ntranslateModel(One);\ntranslateModel(Two);\n"
                                    "translateModel(Da);\ntranslateModel(Db);\n";
    // The exit status is not looked at. Error output joins the replies in reply.txt, so a failed
    // run shows up as a difference in the comparison of the reply.
    run("cd " + dir.string() + " && VORAZAZOVAV=" + buildDir() + " " + buildDir() +
        "/bin/zub +d=tplmode,CSharp s.mos > reply.txt 2>&1");
    reply = System::readFile((dir / "reply.txt").string());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir); }
  static std::string file(const std::string& name) { return System::readFile((dir / name).string()); }
  // Both programs are needed, mcs to compile and mono to run the result. The tests skip when
  // either is absent, after their checks on the generated text alone.
  static bool haveMcs() { return run("command -v mcs > /dev/null 2>&1 && command -v mono > /dev/null 2>&1") == 0; }
  static std::string standIn() { return sourceDir() + "/tests/fixtures/csharp/DAESystem.cs"; }

  // The driver with every model class, built once; "" when it builds, else mcs's messages.
  static const std::string& driver() {
    // The local static is initialised at the first call, so the slow build happens once, and a
    // failed build gives the same messages to each later test without a retry. P.M.cs is not in
    // the list, since no test simulates that model.
    static const std::string messages = [] {
      if (run("cd " + dir.string() + " && mcs -out:models.exe " + standIn() +
              " BouncingBall.cs Decay.cs WhenCount.cs TVar.cs Rec2.cs Kw.cs Steps.cs One.cs Two.cs Da.cs Db.cs"
              " > driver.txt 2>&1") == 0)
        return std::string();
      return "mcs failed:\n" + file("driver.txt");
    }();
    return messages;
  }

  // The driver's output for one model: the head line's names, then the rows.
  struct Run {
    // `rows` has one entry per printed line, each as long as `names`; simulate refuses lines of
    // another length, and column relies on that.
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;
    // An unknown name gives an empty vector and no error. The tests therefore assert the size of a
    // column before indexing into it.
    std::vector<double> column(const std::string& name) const {
      std::vector<double> out;
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
          for (const auto& r : rows) out.push_back(r.at(i));
      return out;
    }
  };
  // The arguments are the end time, the step and optionally how many steps lie between printed
  // rows, followed by name=value settings. "1 1e-3 100" gives 1000 / 100 + 1 = 11 rows with the
  // start included; without the third number just the final row is printed.
  static Run simulate(const std::string& model, const std::string& arguments) {
    Run out;
    if (run("cd " + dir.string() + " && mono models.exe Corvane.Models." + model + " " + arguments +
            " > out.txt 2>&1") != 0) {
      // The failure is recorded but does not stop the test, as this function returns a value. The
      // empty Run then fails the size assertion of the caller.
      ADD_FAILURE() << file("out.txt");
      return out;
    }
    std::istringstream in(file("out.txt"));
    std::string head;
    std::getline(in, head);
    std::istringstream names(head);
    for (std::string n; names >> n;) out.names.push_back(n);
    for (std::string line; std::getline(in, line);) {
      std::istringstream values(line);
      std::vector<double> row;
      for (std::string v; values >> v;) row.push_back(std::stod(v));
      // A line with too few or too many values is reported and dropped, so later columns stay
      // aligned with each other.
      if (row.size() == out.names.size()) out.rows.push_back(row);
      else ADD_FAILURE() << "bad row: " << line;
    }
    return out;
  }
};

TEST_F(CSharpRoad, BouncingBallIsTranslatedIntoOneFile) {
  EXPECT_EQ(reply,
            "true\n\"SimCode: The model has been translated\"\ntrue\n\"SimCode: The model has been translated\"\n"
            "\"SimCode: The model has been translated\"\n\"SimCode: The model has been translated\"\n"
            "\"SimCode: The model has been translated\"\n\"SimCode: The model has been translated\"\n"
            "\"SimCode: The model has been translated\"\n\"SimCode: The model has been translated\"\n"
            "\"SimCode: The model has been translated\"\n\"SimCode: The model has been translated\"\n"
            "\"SimCode: The model has been translated\"\n\"SimCode: The model has been translated\"\n");
  // The C# target replaces the C++ output, so neither the C++ source nor its makefile may appear.
  EXPECT_FALSE(std::filesystem::exists(dir / "BouncingBall.cpp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "BouncingBall.makefile"));
  const std::string f = file("BouncingBall.cs");
  EXPECT_EQ(f.find("// Simulation code for BouncingBall generated by the Kestova Compiler.\n\nusing System;\n"
                   "using Corvane.Solvers;\nnamespace Corvane.Models\n{\n    public class BouncingBall : DAESystem\n"
                   "    {\n    \n    const int\n      NHELP = "),
            0u)
      << f.substr(0, 400);
  // The counts come from the translated model and not from a record built by hand: two states h
  // and v, with two crossings.
  EXPECT_NE(f.find(", NG = 2,\n      NX = 2, NY = 2, NP = 2,\n"), std::string::npos);
  EXPECT_NE(f.find("\n    public override string ModelName  { get { return \"BouncingBall\"; }}\n"), std::string::npos);
  EXPECT_NE(f.find("\n        initialFixed = new bool[NX+NX+NY+NP] {\n"), std::string::npos);
  EXPECT_NE(f.find("public double Der_h { get { return statesDerivatives[0];"), std::string::npos);
  EXPECT_EQ(f.back(), '}');
  EXPECT_NE(file("P.M.cs").find("    public class P_M : DAESystem\n"), std::string::npos);
}

TEST_F(CSharpRoad, TheFilesCompileAgainstTheStandIn) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  // The solver base class is compiled into a library first, because every model below refers to it
  // by -r.
  ASSERT_EQ(run("cd " + dir.string() + " && mcs -target:library -out:DAESystem.dll " + standIn() + " > mcs.txt 2>&1"),
            0)
      << file("mcs.txt");
  // Booleans, when clauses and pre of a state and of an Integer among them.
  for (const char* model :
       {"BouncingBall.cs", "P.M.cs", "Decay.cs", "WhenCount.cs", "TVar.cs", "Rec2.cs", "Kw.cs", "Steps.cs", "One.cs",
        "Two.cs", "Da.cs", "Db.cs"}) {
    // One compilation per model, so that a failure names the model at fault and does not hide
    // errors in the others. A library needs no entry point, so each class can stand alone.
    EXPECT_EQ(run("cd " + dir.string() + " && mcs -target:library -r:DAESystem.dll -out:m.dll " + model +
                  " > mcs.txt 2>&1"),
              0)
        << model << "\n"
        << file("mcs.txt");
  }
}

// Sums of a diagonal matrix and a matrix: element by element, D[1, 1] =
// 2t, D[2, 2] = 2 + t, D[1, 2] = 0 of Da (y(0.5) = 125), and Db's y(0.5) =
// 1.5 + 60 + 200 = 261.5.
TEST_F(CSharpRoad, SumsWithADiagonalMatrix) {
  // The text check comes before the skip, so it also runs on machines without mcs: the sum time +
  // 1 * time is expected in simplified form.
  EXPECT_NE(file("Da.cs").find("(2.0 * time)"), std::string::npos) << file("Da.cs");
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run a = simulate("Da", "0.5 1e-3");
  ASSERT_EQ(a.column("y").size(), 1u);
  // At 0.5 the terms are 10 * 2.5 = 25, 100 * 1 = 100 and 1000 * 0 = 0. The large factor on the
  // off-diagonal element would expose a matrix that was added to all elements.
  EXPECT_NEAR(a.column("y")[0], 125.0, 1e-9);
  const Run b = simulate("Db", "0.5 1e-3");
  ASSERT_EQ(b.column("y").size(), 1u);
  EXPECT_NEAR(b.column("y")[0], 261.5, 1e-9);
}

TEST_F(CSharpRoad, TheDecayRunsToItsValueAtOne) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run r = simulate("Decay", "1 1e-4");
  const std::vector<double> t = r.column("time"), x = r.column("x");
  ASSERT_EQ(x.size(), 1u);
  EXPECT_NEAR(t[0], 1.0, 1e-9);
  // The solution of der(x) = -x from 1 is e^-1, about 0.3679, at time 1. The tolerance leaves room
  // for the error of a fixed step of 1e-4.
  EXPECT_NEAR(x[0], std::exp(-1.0), 1e-3);
}

// Names that are reserved words of C# are written as verbatim identifiers;
// the driver reads them by the model's names.
TEST_F(CSharpRoad, ReservedWordsAreVerbatimIdentifiers) {
  const std::string f = file("Kw.cs");
  // The @ is needed only where the bare word would be a keyword. Der_is and Pre_base are no
  // keywords once prefixed, so they are written without it.
  EXPECT_NE(f.find("    public double @is { get { return states[0]; }"), std::string::npos) << f;
  EXPECT_NE(f.find("      @object = (@base + @is);\n"), std::string::npos) << f;
  EXPECT_NE(f.find("      Der_is = (-@is);\n"), std::string::npos) << f;
  EXPECT_NE(f.find("public double Pre_base {"), std::string::npos) << f;
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run r = simulate("Kw", "1 1e-4");
  ASSERT_EQ(r.column("is").size(), 1u);
  EXPECT_NEAR(r.column("is")[0], std::exp(-1.0), 1e-3);
  // Since base = 2 * is and object = base + is, the values are two and three times e^-1, and the
  // tolerances grow in the same proportion.
  EXPECT_NEAR(r.column("base")[0], 2 * std::exp(-1.0), 2e-3);
  EXPECT_NEAR(r.column("object")[0], 3 * std::exp(-1.0), 3e-3);
}

// The two reinits read the values before the event: v = x + 10 with the x
// of the event's step (1.5 up to a step), not the x that reinit(x, v + 2)
// set (which gave v = 12).
TEST_F(CSharpRoad, TheReinitsOfAnEventReadTheValuesBeforeIt) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  // The start values are given as settings, because the class does not contain them.
  const Run r = simulate("Steps", "1 1e-3 x=1 v=0");
  const std::vector<double> x = r.column("x"), v = r.column("v");
  ASSERT_EQ(v.size(), 1u);
  // x rises from 1 to 1.5 at time 0.5. The reinits then give x = 0 + 2 = 2 and v = 1.5 + 10 =
  // 11.5. In the remaining half second x climbs to 2.5 and v stays, as its derivative is 0.
  EXPECT_NEAR(v[0], 11.5, 0.01);
  EXPECT_NEAR(x[0], 2.5, 0.01);
}

// The class carries no constant parameter value or start value: the driver
// is given them, as a solver would be.
TEST_F(CSharpRoad, TheBallBouncesOnTheGround) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run r = simulate("BouncingBall", "1.5 1e-3 1 e=0.7 g=9.81 flying=1");
  const std::vector<double> t = r.column("time"), h = r.column("h"), v = r.column("v");
  // 1.5 / 1e-3 = 1500 steps, each printed, plus the start row.
  ASSERT_EQ(h.size(), 1501u);
  EXPECT_NEAR(t.back(), 1.5, 1e-9);
  // A bounce is a change of v from negative to positive between neighbouring rows. The flights
  // after the impacts at 0.45 and 1.08 shrink by 0.7 each time, which puts the third impact near
  // 1.53, past the end time, so the count is exactly 2.
  long rises = 0;
  double lowest = h[0];
  for (size_t i = 1; i < h.size(); ++i) {
    // The impact is noticed at the end of a step, so h may lie slightly below 0. At about 4.4 m/s
    // a step of 1e-3 covers 0.0044, within the 0.01 allowed below.
    lowest = std::min(lowest, h[i]);
    if (v[i - 1] < 0 && v[i] > 0) {
      ++rises;
      // The impact speed times the coefficient of restitution.
      EXPECT_NEAR(v[i], -0.7 * v[i - 1], 0.05) << "t = " << t[i];
    }
  }
  EXPECT_GE(lowest, -0.01);
  // The first impact at sqrt(2/g) = 0.45 s, the second near 1.08 s.
  EXPECT_EQ(rises, 2);
  const auto first = std::find_if(v.begin(), v.end(), [](double x) { return x > 0; });
  ASSERT_NE(first, v.end());
  // The position of the first rising speed is turned into an index for the time column, which is
  // valid because both columns come from the same rows.
  EXPECT_NEAR(t[first - v.begin()], 0.4515, 0.01);
}

// The crossing of b = t > 1 is 1 - t of the state t, whatever the time the
// solver asks at; the methods' parameter t does not hide it.
TEST_F(CSharpRoad, AZeroCrossingReadsTheModelsVariableNamedT) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  // The solver's time is 0.1 and the state t is 2, chosen to differ: reading the state gives 1 - 2
  // = -1, reading the method's parameter would give 1 - 0.1 = 0.9.
  ASSERT_EQ(run("cd " + dir.string() + " && mono models.exe Corvane.Models.TVar crossings 0.1 t=2 > out.txt 2>&1"), 0)
      << file("out.txt");
  EXPECT_EQ(file("out.txt"), "-1\n-1\n");
  const Run r = simulate("TVar", "1 1e-3 200");
  // With 1000 steps and every 200th printed, the rows lie at 0, 0.2, 0.4, 0.6, 0.8 and 1. The
  // state is twice the time, so it passes 1 between the third row and the fourth.
  EXPECT_EQ(r.column("b"), (std::vector<double>{0, 0, 0, 1, 1, 1}));
}

// The start value of r.a is fixed; r.b follows it from the start.
TEST_F(CSharpRoad, ARecordsFixedStartHoldsBesideItsAlgebraicPart) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  // 10000 steps with one row per 10000 print just the start and the end, the two moments the test
  // compares.
  const Run r = simulate("Rec2", "1 1e-4 10000");
  // The columns carry the member names of the class, where the dot of r.a has become a P.
  const std::vector<double> a = r.column("rPa"), b = r.column("rPb");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NEAR(a[0], 1.0, 1e-9);
  EXPECT_NEAR(b[0], 2.0, 1e-9);
  EXPECT_NEAR(a[1], std::exp(-1.0), 1e-3);
  EXPECT_NEAR(b[1], 2 * std::exp(-1.0), 2e-3);
}

// The outputs of the blocks one level down are written by the members the
// class declares (r.y is rPy), so the file compiles: z = 2 * time + 1.
TEST_F(CSharpRoad, ABlocksOutputIsWrittenByItsMember) {
  // The bare member name is required on the right side; r.y would be read by C# as a member of an
  // object r, which the class does not have.
  const std::string f = file("One.cs");
  EXPECT_NE(f.find("      outputVars[0] = rPy;\n"), std::string::npos) << f;
  EXPECT_EQ(f.find("r.y;"), std::string::npos) << f;
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run r = simulate("One", "1 1e-3");
  ASSERT_EQ(r.column("z").size(), 1u);
  // The ramp has slope 2, so at time 1 the output is 2 and z is 3.
  EXPECT_NEAR(r.column("rPy")[0], 2.0, 1e-6);
  EXPECT_NEAR(r.column("z")[0], 3.0, 1e-6);
}

// A ramp wired to a gain block, reset when the gain's input passes 1.2: the
// ramp y = 2 s reaches 1.2 at 0.6 and starts again from 0, so at 1 s = 0.4,
// r.y = t.u = 0.8 and t.v = 1.6.
TEST_F(CSharpRoad, AWhenOverAConnectedInputResetsTheRamp) {
  const std::string f = file("Two.cs");
  // The output slots follow the translator's order, in which t.v comes before r.y; the test fixes
  // that order for whoever reads outputVars.
  EXPECT_NE(f.find("      outputVars[0] = tPv;\n      outputVars[1] = rPy;\n"), std::string::npos) << f;
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run r = simulate("Two", "1 1e-3 100");
  const std::vector<double> t = r.column("time"), s = r.column("rPs"), v = r.column("tPv");
  ASSERT_EQ(s.size(), 11u);
  // Eleven rows cover 0 to 1, so row 5 is time 0.5, where the ramp's state still equals the time.
  EXPECT_NEAR(s[5], 0.5, 1e-6);  // before the reset
  EXPECT_NEAR(t.back(), 1.0, 1e-9);
  // The reset happens at the end of the step that meets the crossing, so s may be off by a step or
  // so. The allowance is 2e-3 for s, twice that for u = 2 s and four times for v = 4 s.
  EXPECT_NEAR(s.back(), 0.4, 2e-3);
  EXPECT_NEAR(r.column("tPu").back(), 0.8, 4e-3);
  EXPECT_NEAR(v.back(), 1.6, 8e-3);
}

TEST_F(CSharpRoad, AWhenClauseCountsTheRisingEdgeOfABoolean) {
  if (!haveMcs()) GTEST_SKIP() << "mcs not installed";
  ASSERT_EQ(driver(), "");
  const Run r = simulate("WhenCount", "1 1e-3 100");
  const std::vector<double> t = r.column("time"), b = r.column("b"), c = r.column("c");
  ASSERT_EQ(c.size(), 11u);
  for (size_t i = 0; i < c.size(); ++i) {
    // Time is summed in steps and carries rounding error, so the comparison has a small slack.
    const bool after = t[i] > 0.5 + 1e-9;
    // On the row at 0.5 the outcome depends on that rounding, so neither value is required there.
    if (std::abs(t[i] - 0.5) < 1e-9) continue;  // the step that meets the edge
    EXPECT_EQ(b[i], after ? 1.0 : 0.0) << "t = " << t[i];
    EXPECT_EQ(c[i], after ? 1.0 : 0.0) << "t = " << t[i];
  }
  EXPECT_NEAR(t.back(), 1.0, 1e-9);
  // b stays true for the rest of the run, yet c stays at 1: the clause fires on the change to true
  // and not on every step while b holds.
  EXPECT_EQ(c.back(), 1.0);
}

}  // namespace
