// Tests of constant evaluation on hand-built typed expressions and
// environments: literals and dispatch, references through bindings,
// arithmetic, relations, ranges, reductions, subscripts, sizes and the
// builtin operators, with the messages and debug texts they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EnvTestValues.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "model/ValuesUtil.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;
using Ceval::ReportMode;
using Values::Value;

namespace {

// Expressions.
DAE::Exp I(long n) { return DAE::ICONST{n}; }
DAE::Exp R(double x) { return DAE::RCONST{x}; }
DAE::Exp S(const std::string& s) { return DAE::SCONST{s}; }
DAE::Exp B(bool b) { return DAE::BCONST{b}; }
// Type tag put on operators, references and arrays. Some tests pair a tag with operands of another
// type on purpose, to show which of the two decides the result.
const DAE::ExpType tInt = DAE::ET_INT{};
const DAE::ExpType tReal = DAE::ET_REAL{};
DAE::Exp bin(const DAE::Exp& l, const DAE::Operator& op, const DAE::Exp& r) {
  return DAE::BINARY{l, op, r};
}
DAE::Exp rel(const DAE::Exp& l, const DAE::Operator& op, const DAE::Exp& r) {
  return DAE::RELATION{l, op, r};
}
// The type goes on both the component and the whole reference. It defaults to Integer even for
// arrays: ref("a") is tagged Integer although a holds three elements, and evaluation takes the
// value from the environment.
DAE::Exp ref(const std::string& name, const DAE::ExpType& t = DAE::ET_INT{},
             std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF{DAE::CREF_IDENT{name, t, std::move(subs)}, t};
}
DAE::Exp call(const std::string& name, std::vector<DAE::Exp> args, bool builtin = true) {
  return DAE::CALL{Absyn::IDENT{name}, std::move(args), false, builtin, DAE::ET_OTHER{},
                   DAE::InlineType::NORMAL_INLINE};
}
// The tag is not derived from the elements: array({I(1), R(2.5)}) is still tagged Integer.
DAE::Exp array(std::vector<DAE::Exp> es, const DAE::ExpType& t = DAE::ET_INT{}) {
  return DAE::ARRAY{t, true, std::move(es)};
}
// A step of nullopt stands for a range written without one, which counts up by 1.
DAE::Exp range(const DAE::ExpType& t, const DAE::Exp& a, std::optional<DAE::Exp> s,
               const DAE::Exp& b) {
  return DAE::RANGE{t, a, std::move(s), b};
}

// Values.
Value vi(long n) { return Values::INTEGER{n}; }
Value vr(double x) { return Values::REAL{x}; }
Value vs(const std::string& s) { return Values::STRING{s}; }
Value vb(bool b) { return Values::BOOL{b}; }
Value va(std::vector<Value> es) { return Values::ARRAY{std::move(es)}; }

// Builds one dimension of n elements. Nested calls add dimensions from the outside in, so
// arrayType(2, arrayType(3, t)) is a 2 by 3 matrix.
Types::Type arrayType(long n, const Types::Type& element) {
  return Types::Type{Types::T_ARRAY{n, element}, std::nullopt};
}

// Fixture holding an environment with one scope, M, whose variables cover the kinds of binding a
// reference can meet: a stored value, an expression with or without a value, a binding to itself
// and none at all. Tests evaluate through eval or fails and then read messages() and debugText(),
// which hand over what has gathered since the last read.
class CevalTest : public ::testing::Test {
 protected:
  // Options, messages and the modules are reset before the environment is built. The builtin scope
  // must exist before M is opened on it, and M before anything is declared.
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    Lookup::initModule();
    Ceval::initModule();
    cache = Env::emptyCache();
    auto [c, builtin] = Builtin::initialEnv(cache);
    cache = c;
    // The name given here is the one that shows up in the expected messages as "in scope M".
    env = Env::openScope(builtin, false, std::string("M"));
    declare("p", intType(), Types::VALBOUND{vi(3)}, SCode::Variability::PARAM);
    declare("a", arrayType(3, intType()), Types::VALBOUND{va({vi(4), vi(5), vi(6)})},
            SCode::Variability::PARAM);
    // Expression and stored value differ on purpose, 7 against 99, so the result tells which of
    // the two was used. The parameter q has the same pair.
    declare("c", intType(), Types::EQBOUND{I(7), vi(99), Types::Const::C_CONST},
            SCode::Variability::CONST);
    declare("q", intType(), Types::EQBOUND{I(7), vi(99), Types::Const::C_PARAM},
            SCode::Variability::PARAM);
    // Its expression p * 2 would come to 6, but no value is stored beside it.
    declare("qn", intType(), Types::EQBOUND{bin(ref("p"), DAE::MUL{tInt}, I(2)), std::nullopt,
                                            Types::Const::C_PARAM},
            SCode::Variability::PARAM);
    declare("v", realType(), Types::EQBOUND{R(1.5), std::nullopt, Types::Const::C_VAR});
    // Following this binding would lead back to itself without end, so evaluating it has to stop
    // with a failure.
    declare("self", intType(), Types::EQBOUND{ref("self"), std::nullopt, Types::Const::C_PARAM},
            SCode::Variability::PARAM);
    declare("u", intType(), Types::UNBOUND{}, SCode::Variability::PARAM);
    declare("m", arrayType(2, arrayType(3, intType())),
            Types::VALBOUND{va({va({vi(1), vi(2), vi(3)}), va({vi(4), vi(5), vi(6)})})},
            SCode::Variability::PARAM);
  }
  // Flags set by a test are global state, so they are put back here; otherwise a language or debug
  // flag would change the tests that run later.
  void TearDown() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
  }

  // Replaces env with the extended environment, so a test can add variables of its own after SetUp
  // and later evaluations see them.
  void declare(const std::string& name, const Types::Type& t, const Types::Binding& b,
               SCode::Variability var = SCode::Variability::VAR) {
    Types::Var v{name, attrs(var), false, t, b};
    env = Env::extendFrameV(env, v, std::nullopt, Env::InstStatus::TYPED, {});
  }

  // Keeps only the value of the result and drops the returned cache, so evaluations start from the
  // cache that SetUp left. endSize is the value that 'end' takes outside a subscript; without it
  // 'end' has no value.
  Value eval(const DAE::Exp& e, ReportMode mode = ReportMode::REPORT, bool impl = false,
             std::optional<long> endSize = std::nullopt) {
    return std::get<1>(Ceval::ceval(cache, env, e, impl, std::nullopt, endSize, mode));
  }
  // Whether the evaluation fails.
  bool fails(const DAE::Exp& e, ReportMode mode = ReportMode::REPORT, bool impl = false) {
    // Only Failure counts as a failed evaluation. Another exception passes through and breaks the
    // test.
    try {
      eval(e, mode, impl);
      return false;
    } catch (const Failure&) {
      return true;
    }
  }
  // Reading also empties the queue, so each check sees only the messages since the previous one. A
  // bare messages() call in a test throws away text that would disturb the next comparison.
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
  // The buffer is read before it is cleared; consecutive calls therefore return separate pieces of
  // text.
  static std::string debugText() {
    std::string s = PrintBuffer::errorContents();
    PrintBuffer::clearError();
    return s;
  }
  static void flags(const std::string& f) { ZubOptions::parseArgs({f}); }

  Env::Cache cache = Env::emptyCache();
  Env::Env env;
};

// ---------------------------------------------------------------------------
// Dispatch, literals, end, conditionals, casts, subscripts, code.

TEST_F(CevalTest, LiteralsAndEnd) {
  EXPECT_EQ(eval(I(5)), vi(5));
  EXPECT_EQ(eval(R(2.5)), vr(2.5));
  EXPECT_EQ(eval(S("ab")), vs("ab"));
  EXPECT_EQ(eval(B(true)), vb(true));
  // The last argument supplies the size that 'end' stands for, here 3.
  EXPECT_EQ(eval(DAE::END{}, ReportMode::REPORT, false, 3), vi(3));
  EXPECT_TRUE(fails(DAE::END{}, ReportMode::QUIET));
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(fails(DAE::END{}));
  EXPECT_EQ(messages(), "Error: 'end' can not be used outside array subscripts.\n");
  // Records without a value fail silently in both modes.
  const DAE::Exp cons = DAE::CONS{tInt, I(1), DAE::LIST{tInt, {}}};
  EXPECT_TRUE(fails(cons));
  EXPECT_TRUE(fails(DAE::PARTEVALFUNCTION{Absyn::IDENT{"f"}, {}, tInt}, ReportMode::QUIET));
  EXPECT_EQ(messages(), "");
}

TEST_F(CevalTest, ConditionalEvaluatesOnlyTheChosenBranch) {
  // The name nowhere is not declared, so evaluating that branch would fail with messages. A value
  // together with an empty queue shows that the branch was left alone.
  EXPECT_EQ(eval(DAE::IFEXP{B(true), I(1), ref("nowhere")}), vi(1));
  EXPECT_EQ(eval(DAE::IFEXP{B(false), ref("nowhere"), I(2)}), vi(2));
  EXPECT_EQ(messages(), "");
  // The condition must be Boolean; the Integer 1 does not count as true.
  EXPECT_TRUE(fails(DAE::IFEXP{I(1), I(1), I(2)}));
}

TEST_F(CevalTest, CastsAndSubscripts) {
  EXPECT_EQ(eval(DAE::CAST{tReal, I(2)}), vr(2.0));
  // A cast to a scalar type is applied to each element when the operand is an array.
  EXPECT_EQ(eval(DAE::CAST{tReal, array({I(1), I(2)})}), va({vr(1.0), vr(2.0)}));
  // This type says 2 elements while a has 3. The cast converts all three, so the dimension in the
  // type does not limit the result.
  const DAE::ExpType realArray = DAE::ET_ARRAY{tReal, {2}};
  EXPECT_EQ(eval(DAE::CAST{realArray, ref("a")}), va({vr(4.0), vr(5.0), vr(6.0)}));
  // No cast leads from Real to Integer, not even for a whole number such as 2.0.
  EXPECT_TRUE(fails(DAE::CAST{tInt, R(2.0)}));

  EXPECT_EQ(eval(DAE::ASUB{array({I(7), I(8)}), {I(2)}}), vi(8));
  EXPECT_TRUE(fails(DAE::ASUB{array({I(7), I(8)}), {I(3)}}));
  // Subscripts are expressions themselves: 1 + 2 gives 3, and the third element of row 2, {4, 5,
  // 6}, is 6.
  EXPECT_EQ(eval(DAE::ASUB{ref("m"), {I(2), bin(I(1), DAE::ADD{tInt}, I(2))}}), vi(6));
}

TEST_F(CevalTest, QuotedCodeIsItsOwnValue) {
  const Absyn::Code code = Absyn::C_TYPENAME{Absyn::IDENT{"Real"}};
  EXPECT_EQ(eval(DAE::CODE{code, DAE::ET_OTHER{}}), Value(Values::CODE{code}));
}

TEST_F(CevalTest, ConstructedValues) {
  EXPECT_EQ(eval(array({})), va({}));
  EXPECT_EQ(eval(DAE::MATRIX{tInt, 2, {{{I(1), true}, {I(2), true}}, {{I(3), true}, {I(4), true}}}}),
            va({va({vi(1), vi(2)}), va({vi(3), vi(4)})}));
  // One row without entries stays a row: the result is {{}} and not {}.
  EXPECT_EQ(eval(DAE::MATRIX{tInt, 1, {{}}}), va({va({})}));
  EXPECT_EQ(eval(DAE::META_OPTION{std::nullopt}), Value(Values::OPTION{std::nullopt}));
  EXPECT_EQ(eval(DAE::META_OPTION{I(3)}), Value(Values::OPTION{vi(3)}));
  // Tuples have values only in the Tarsk language.
  EXPECT_TRUE(fails(DAE::TUPLE{{I(1)}}));
  // The same tuple that failed a line earlier gets a value once the language is switched.
  flags("+g=Tarsk");
  EXPECT_EQ(eval(DAE::TUPLE{{I(1)}}), Value(Values::META_TUPLE{{vi(1)}}));

  // Values come back in the order of the expressions, and their types may differ.
  auto [c, values] = Ceval::cevalList(cache, env, {I(1), R(2.5)}, false, std::nullopt,
                                      ReportMode::REPORT);
  EXPECT_EQ(values, (std::vector<Value>{vi(1), vr(2.5)}));
  // One element without a value makes the whole list fail; no partial list is returned.
  EXPECT_THROW(Ceval::cevalList(cache, env, {I(1), ref("nowhere")}, false, std::nullopt,
                                ReportMode::QUIET),
               Failure);
}

// ---------------------------------------------------------------------------
// References.

TEST_F(CevalTest, ReferencesThroughBindings) {
  EXPECT_EQ(eval(ref("p")), vi(3));
  EXPECT_EQ(eval(ref("a", tInt, {DAE::INDEX{I(2)}})), vi(5));
  // Inside a subscript 'end' takes the size of the dimension it indexes, so a[end] is a[3], which
  // is 6.
  EXPECT_EQ(eval(ref("a", tInt, {DAE::INDEX{DAE::END{}}})), vi(6));
  EXPECT_EQ(eval(ref("m", tInt, {DAE::INDEX{I(2)}, DAE::INDEX{I(3)}})), vi(6));
  // A constant is evaluated from its expression, a parameter uses its value.
  EXPECT_EQ(eval(ref("c")), vi(7));
  EXPECT_EQ(eval(ref("q")), vi(99));
  EXPECT_EQ(messages(), "");
  // A parameter whose binding got no value where it was written is not
  // evaluated again here, even when its expression would evaluate.
  EXPECT_TRUE(fails(ref("qn")));
  EXPECT_EQ(messages(), "Error: No constant value for variable qn in scope M.\n");
}

TEST_F(CevalTest, ReferencesWithoutValueReport) {
  EXPECT_TRUE(fails(ref("v", tReal)));
  EXPECT_EQ(messages(), "Error: No constant value for variable v in scope M.\n");
  EXPECT_TRUE(fails(ref("self")));
  EXPECT_EQ(messages(), "Error: No constant value for variable self in scope M.\n");
  // Two messages are expected, the failed lookup first and then the reference that needed it.
  EXPECT_TRUE(fails(ref("nowhere")));
  EXPECT_EQ(messages(),
            "Error: Variable nowhere not found in scope M\n"
            "Error: No constant value for variable nowhere in scope M.\n");
  // Quiet, or implicit: nothing.
  EXPECT_TRUE(fails(ref("nowhere"), ReportMode::QUIET));
  // With the implicit flag set, even REPORT mode leaves the queue empty.
  EXPECT_TRUE(fails(ref("nowhere"), ReportMode::REPORT, true));
  // The single message below also proves that the two calls before it queued nothing.
  EXPECT_TRUE(fails(ref("u")));
  EXPECT_EQ(messages(), "Error: No constant value for variable u in scope M.\n");
  EXPECT_TRUE(fails(ref("u"), ReportMode::QUIET));
  EXPECT_EQ(messages(), "");

  flags("+d=ceval");
  // The implicit evaluation still queues no message, but with the debug flag on it leaves a note
  // in the debug text.
  EXPECT_TRUE(fails(ref("u"), ReportMode::REPORT, true));
  EXPECT_EQ(debugText(), "#- Ceval.cevalCrefBinding: Ignoring unbound when implicit");
  // The binding writes its line before the reference does, so the debug text runs from the inner
  // step to the outer one.
  EXPECT_TRUE(fails(ref("v", tReal)));
  EXPECT_EQ(debugText(),
            "#- Ceval.cevalCrefBinding failed (nonconstant EQBOUND(1.5))\n"
            "-Ceval.cevalCref on: v failed with no constant binding in scope: M\n");
  // The failure of v in REPORT mode also queued a message, which is dropped here.
  messages();
}

TEST_F(CevalTest, EnumerationLiteralIsItsOwnValue) {
  // The position 2 is carried by the type of the literal. E is not declared in the environment, so
  // the value has to come from the expression alone.
  const DAE::ExpType lit = DAE::ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b", "c"}, {}};
  const DAE::Exp e = DAE::CREF{DAE::CREF_QUAL{"E", lit, {}, DAE::CREF_IDENT{"b", lit, {}}}, lit};
  EXPECT_EQ(eval(e), Value(Values::ENUM{2, Absyn::QUALIFIED{"E", Absyn::IDENT{"b"}}, {"a", "b", "c"}}));
  // The value holds the type's list of names, not a copy.
  EXPECT_TRUE(eval(e).as<Values::ENUM>().names.sameList(lit.as<DAE::ET_ENUM>().names));
}

// ---------------------------------------------------------------------------
// Arithmetic.

TEST_F(CevalTest, ScalarArithmetic) {
  const long big = std::numeric_limits<long>::max();
  // Integer division cuts towards zero, so -7 / 2 is -3. A negative exponent turns Integer
  // operands into a Real, 2 ^ -1 = 0.5. The values decide the kind of the result, not the
  // operator's tag: 2 + 3 tagged Real is still the Integer 5.
  const struct {
    DAE::Exp exp;
    Value value;
  } cases[] = {
      {bin(I(1073741823), DAE::ADD{tInt}, I(1)), vi(1073741824)},
      {bin(I(7), DAE::DIV{tInt}, I(2)), vi(3)},
      {bin(I(-7), DAE::DIV{tInt}, I(2)), vi(-3)},
      {bin(R(7.0), DAE::DIV{tReal}, I(2)), vr(3.5)},
      {bin(I(2), DAE::POW{tInt}, I(10)), vi(1024)},
      {bin(I(2), DAE::POW{tInt}, I(-1)), vr(0.5)},
      {bin(I(2), DAE::ADD{tReal}, I(3)), vi(5)},
      {bin(S("ab"), DAE::ADD{DAE::ET_STRING{}}, S("cd")), vs("abcd")},
      {DAE::UNARY{DAE::UMINUS{tInt}, I(3)}, vi(-3)},
      {DAE::UNARY{DAE::UPLUS{tInt}, S("x")}, vs("x")},
      {DAE::UNARY{DAE::UMINUS_ARR{tInt}, array({I(1), R(2.5)})}, va({vi(-1), vr(-2.5)})},
      {bin(I(big), DAE::SUB{tInt}, I(1)), vi(big - 1)},
  };
  // The printed expression tells which row of the table failed.
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), c.value) << Exp::printExpStr(c.exp);
  // Strings can be added but not subtracted.
  EXPECT_TRUE(fails(bin(S("ab"), DAE::SUB{tInt}, S("cd"))));
  // Unary plus on an array and the elementwise power have no evaluation and fail without a
  // message, as the empty queue below confirms.
  EXPECT_TRUE(fails(DAE::UNARY{DAE::UPLUS_ARR{tInt}, array({I(1)})}));
  EXPECT_TRUE(fails(bin(array({I(1)}), DAE::POW_ARR{tInt}, I(2))));
  EXPECT_EQ(messages(), "");
}

// An Integer operation whose exact result leaves the 64-bit range gives no
// Real in its place: it fails with a message naming the operation, in either
// mode.
TEST_F(CevalTest, IntegerOverflowIsReportedInBothModes) {
  const long big = std::numeric_limits<long>::max();
  const long least = std::numeric_limits<long>::min();
  for (ReportMode mode : {ReportMode::REPORT, ReportMode::QUIET}) {
    EXPECT_TRUE(fails(bin(I(big), DAE::ADD{tInt}, I(1)), mode));
    EXPECT_EQ(messages(), "Error: Integer overflow in 9223372036854775807 + 1: the result leaves the Integer range\n");
    // The next three cover the other operators at the edges of the range. The least Integer
    // divided by -1 overflows too, since 2^63 is one more than the largest value.
    EXPECT_TRUE(fails(bin(I(least), DAE::SUB{tInt}, I(1)), mode));
    EXPECT_TRUE(fails(bin(I(big), DAE::MUL{tInt}, I(2)), mode));
    EXPECT_TRUE(fails(bin(I(least), DAE::DIV{tInt}, I(-1)), mode));
    // Drops the messages of the last three operations; left in the queue, they would spoil the
    // exact comparison in the next pass of the loop.
    messages();
  }
}

TEST_F(CevalTest, DivisionByZeroIsReportedInBothModes) {
  for (ReportMode mode : {ReportMode::REPORT, ReportMode::QUIET}) {
    EXPECT_TRUE(fails(bin(I(1), DAE::DIV{tInt}, I(0)), mode));
    EXPECT_EQ(messages(), "Error: Division by zero in 1 / 0\n");
    // The zero divisor is noticed before the type of the left operand matters: "s" / 0.0 is
    // reported as a division by zero, while "s" / 2 below fails silently.
    EXPECT_TRUE(fails(bin(S("s"), DAE::DIV{tReal}, R(0.0)), mode));
    EXPECT_EQ(messages(), "Error: Division by zero in \"s\" / 0.0\n");
  }
  EXPECT_TRUE(fails(bin(S("s"), DAE::DIV{tInt}, I(2))));
  EXPECT_EQ(messages(), "");
  EXPECT_TRUE(fails(bin(array({I(1)}), DAE::DIV_ARRAY_SCALAR{tInt}, I(0)), ReportMode::QUIET));
  // Only part of the message is checked, so the way the array operand is printed stays open.
  EXPECT_NE(messages().find("Division by zero in"), std::string::npos);
}

TEST_F(CevalTest, ArrayArithmetic) {
  const DAE::Exp a12 = array({I(1), I(2)});
  const DAE::Exp m22 = DAE::MATRIX{tInt, 2, {{{I(1), true}, {I(2), true}}, {{I(3), true}, {I(4), true}}}};
  // Dividing array by array, or scalar by array, gives Reals, 1 / 2 = 0.5, while array by scalar
  // keeps Integer division, 7 / 2 = 3. The scalar product is 1*4 + 2*5 + 3*6 = 32. The matrix
  // times {1, 2} is {1*1 + 2*2, 3*1 + 4*2} = {5, 11}, and its square starts with 1*1 + 2*3 = 7.
  const struct {
    DAE::Exp exp;
    Value value;
  } cases[] = {
      {bin(a12, DAE::ADD_ARR{tInt}, array({I(10), I(20)})), va({vi(11), vi(22)})},
      {bin(array({I(1), I(3)}), DAE::DIV_ARR{tInt}, array({I(2), I(4)})), va({vr(0.5), vr(0.75)})},
      {bin(array({I(7), I(-7)}), DAE::DIV_ARRAY_SCALAR{tInt}, I(2)), va({vi(3), vi(-3)})},
      {bin(I(1), DAE::DIV_SCALAR_ARRAY{tInt}, array({I(2), I(4)})), va({vr(0.5), vr(0.25)})},
      {bin(array({I(10), I(20)}), DAE::SUB_ARRAY_SCALAR{tInt}, I(1)), va({vi(9), vi(19)})},
      {bin(I(1), DAE::SUB_SCALAR_ARRAY{tInt}, array({I(10), I(20)})), va({vi(-9), vi(-19)})},
      {bin(array({S("a"), S("b")}), DAE::ADD_ARRAY_SCALAR{DAE::ET_STRING{}}, S("c")),
       va({vs("ca"), vs("cb")})},
      {bin(array({I(1), I(2), I(3)}), DAE::MUL_SCALAR_PRODUCT{tInt}, array({I(4), I(5), I(6)})), vi(32)},
      {bin(m22, DAE::MUL_MATRIX_PRODUCT{tInt}, a12), va({vi(5), vi(11)})},
      {bin(m22, DAE::MUL_MATRIX_PRODUCT{tInt}, m22), va({va({vi(7), vi(10)}), va({vi(15), vi(22)})})},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), c.value) << Exp::printExpStr(c.exp);
  // Elementwise addition does not mix an Integer element with a Real one.
  EXPECT_TRUE(fails(bin(array({I(1)}), DAE::ADD_ARR{tInt}, array({R(2.0)}))));
  // A zero inside a dividing array fails without a message, as the empty queue below shows.
  EXPECT_TRUE(fails(bin(array({I(1)}), DAE::DIV_ARR{tInt}, array({I(0)}))));
  EXPECT_EQ(messages(), "");
}

TEST_F(CevalTest, RightOperandFirstForArrayWithScalar) {
  flags("+g=Tarsk");
  // The print calls show the order in which the operands are evaluated;
  // print gives no number, so each operation fails after both prints.
  const DAE::Exp l = array({call("print", {S("L")})});
  const DAE::Exp r = call("print", {S("R")});
  testing::internal::CaptureStdout();
  EXPECT_TRUE(fails(bin(l, DAE::ADD_ARRAY_SCALAR{tInt}, r)));
  EXPECT_TRUE(fails(bin(l, DAE::ADD_ARR{tInt}, array({r}))));
  EXPECT_TRUE(fails(bin(l, DAE::MUL_SCALAR_PRODUCT{tInt}, array({r}))));
  // Reads as three pairs: RL for array plus scalar, LR for array plus array, RL for the scalar
  // product.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "RLLRRL");
}

// ---------------------------------------------------------------------------
// Logic and relations.

TEST_F(CevalTest, LogicalOperators) {
  // The left operand settles the result when the right one cannot be evaluated: false and nowhere
  // is false, true or nowhere is true.
  EXPECT_EQ(eval(DAE::LBINARY{B(false), DAE::AND{}, ref("nowhere")}), vb(false));
  EXPECT_EQ(eval(DAE::LBINARY{B(true), DAE::OR{}, ref("nowhere")}), vb(true));
  // Here false leaves the result open, so the missing value of the right operand makes the whole
  // expression fail.
  EXPECT_TRUE(fails(DAE::LBINARY{B(false), DAE::OR{}, ref("nowhere")}, ReportMode::QUIET));
  // A right operand that does have a value must be Boolean, even where the left one already
  // decides.
  EXPECT_TRUE(fails(DAE::LBINARY{B(true), DAE::OR{}, I(1)}));
  EXPECT_EQ(eval(DAE::LUNARY{DAE::NOT{}, B(false)}), vb(true));
  EXPECT_TRUE(fails(DAE::LUNARY{DAE::NOT{}, I(0)}));
  // Clears whatever the undeclared name may have queued above; this test does not check messages.
  messages();
}

TEST_F(CevalTest, Relations) {
  const DAE::ExpType tBool = DAE::ET_BOOL{};
  const DAE::ExpType tStr = DAE::ET_STRING{};
  const DAE::ExpType tEnum = DAE::ET_ENUM{1, Absyn::IDENT{"E"}, {"a", "b"}, {}};
  const DAE::ExpType lit2 = DAE::ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b"}, {}};
  // The literal E.b, whose type gives it position 2.
  const DAE::Exp e2 = DAE::CREF{DAE::CREF_QUAL{"E", lit2, {}, DAE::CREF_IDENT{"b", lit2, {}}}, lit2};
  // Literals compare by position, so with E.b at 2 the relation 1 < E.b holds and E.b > 2 does
  // not. Strings compare in alphabetical order.
  const struct {
    DAE::Exp exp;
    bool value;
  } cases[] = {
      {rel(I(3), DAE::GREATER{tInt}, I(2)), true},
      {rel(B(true), DAE::GREATER{tBool}, B(false)), true},
      {rel(S("abc"), DAE::LESS{tStr}, S("abd")), true},
      {rel(S("a"), DAE::EQUAL{tStr}, S("a")), true},
      {rel(R(1.0), DAE::NEQUAL{tReal}, R(1.0)), false},
      {rel(e2, DAE::EQUAL{tEnum}, I(2)), true},
      // An Integer beside a literal is a literal's position, on either side.
      {rel(I(2), DAE::EQUAL{tEnum}, e2), true},
      {rel(I(1), DAE::NEQUAL{tEnum}, e2), true},
      {rel(e2, DAE::NEQUAL{tEnum}, I(2)), false},
      {rel(I(1), DAE::LESS{tEnum}, e2), true},
      {rel(e2, DAE::GREATER{tEnum}, I(2)), false},
      {rel(I(3), DAE::GREATEREQ{tEnum}, e2), true},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), vb(c.value)) << Exp::printExpStr(c.exp);
  // Booleans can be compared with > but not with >=.
  EXPECT_TRUE(fails(rel(B(true), DAE::GREATEREQ{tBool}, B(false))));
  // Both operands must match the operator's type; two Integers are not raised to Real for a Real
  // relation.
  EXPECT_TRUE(fails(rel(I(1), DAE::LESS{tReal}, I(2))));
  // An Integer matches a literal only under an operator tagged with the enumeration, and a Real
  // such as 2.0 is no position even then.
  EXPECT_TRUE(fails(rel(I(2), DAE::EQUAL{tInt}, e2)));
  EXPECT_TRUE(fails(rel(R(2.0), DAE::EQUAL{tEnum}, e2)));
  // Without the failtrace flag the failures above leave no debug text.
  EXPECT_EQ(debugText(), "");

  flags("+d=failtrace");
  EXPECT_TRUE(fails(rel(I(1), DAE::LESS{tInt}, R(2.0))));
  EXPECT_EQ(debugText(), "- Ceval.cevalRelation failed on: 1 < 2.0\n");
  // A greater-than is evaluated as a less-than with its operands swapped. The swapped form 2.0 < 1
  // fails and writes its line first, followed by the relation as it was written.
  EXPECT_TRUE(fails(rel(I(1), DAE::GREATER{tInt}, R(2.0))));
  EXPECT_EQ(debugText(),
            "- Ceval.cevalRelation failed on: 2.0 < 1\n"
            "- Ceval.cevalRelation failed on: 1 > 2.0\n");
}

// ---------------------------------------------------------------------------
// Ranges and reductions.

std::vector<Value> ints(std::initializer_list<long> ns) {
  std::vector<Value> out;
  for (long n : ns) out.push_back(vi(n));
  return out;
}

TEST_F(CevalTest, IntegerRanges) {
  // A range ends with the last value that does not pass stop: 1:2:6 gives 1, 3, 5 because 7 is too
  // far, and 5:-2:0 gives 5, 3, 1. A start already past stop gives no values, and a zero step at
  // its stop gives exactly one.
  const struct {
    long start, step, stop;
    std::vector<Value> values;
  } cases[] = {
      {3, 1, 3, ints({3})},         {1, 1, 0, {}},           {5, 1, 1, {}},
      {1, 1, 5, ints({1, 2, 3, 4, 5})}, {1, 2, 6, ints({1, 3, 5})}, {5, -1, 1, ints({5, 4, 3, 2, 1})},
      {1, -1, 5, {}},               {5, -2, 0, ints({5, 3, 1})}, {4, 0, 4, ints({4})},
      {5, 0, 1, {}},
      // The sequence ends where the next value would leave 64 bits.
      {std::numeric_limits<long>::max() - 1, 1, std::numeric_limits<long>::max(),
       ints({std::numeric_limits<long>::max() - 1, std::numeric_limits<long>::max()})},
      {std::numeric_limits<long>::min() + 1, -5, std::numeric_limits<long>::min(),
       ints({std::numeric_limits<long>::min() + 1})},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ceval::cevalRange(c.start, c.step, c.stop), c.values)
        << c.start << ":" << c.step << ":" << c.stop;
  // A zero step towards stop would never end.
  EXPECT_THROW(Ceval::cevalRange(1, 0, 5), Failure);
}

TEST_F(CevalTest, RealRanges) {
  // The values come from repeated addition, so rounding errors add up: after ten steps of 0.1 the
  // last value is just below 1.0.
  const auto r = Ceval::cevalRangeReal(0.0, 0.1, 1.0);
  ASSERT_EQ(r.size(), 11u);
  EXPECT_EQ(r.back(), vr(0.9999999999999999));
  // The same rounding can lose the final value: 0.1 + 0.1 + 0.1 lies slightly above 0.3, so only
  // 0.0, 0.1 and 0.2 remain.
  EXPECT_EQ(Ceval::cevalRangeReal(0.0, 0.1, 0.3).size(), 3u);
  // A step of 0.25 is exact in binary, so this range does reach its stop.
  EXPECT_EQ(Ceval::cevalRangeReal(1.0, 0.25, 2.0),
            (std::vector<Value>{vr(1.0), vr(1.25), vr(1.5), vr(1.75), vr(2.0)}));
  EXPECT_EQ(Ceval::cevalRangeReal(2.5, 1.0, 2.5), (std::vector<Value>{vr(2.5)}));
  EXPECT_EQ(Ceval::cevalRangeReal(1.0, 1.0, 0.5), std::vector<Value>{});
  EXPECT_EQ(Ceval::cevalRangeReal(3.0, 0.0, 1.0), std::vector<Value>{});
  const double nan = std::nan("");
  // Adding 1.0 to 1e20 gives 1e20 again, so the last range in the list below would never move
  // forward.
  const double inf = std::numeric_limits<double>::infinity();
  // Ranges that could never end fail.
  for (auto [a, s, b] : {std::tuple{0.0, 0.0, 1.0}, {0.0, nan, 1.0}, {nan, 1.0, 1.0},
                         {0.0, 1.0, inf}, {-inf, 1.0, 0.0}, {1e20, 1.0, 2e20}})
    EXPECT_THROW(Ceval::cevalRangeReal(a, s, b), Failure) << a << ":" << s << ":" << b;

  EXPECT_EQ(eval(range(tReal, R(1.0), std::nullopt, R(0.5))), va({}));
  // An Integer start is not converted for a range of type Real.
  EXPECT_TRUE(fails(range(tReal, I(1), std::nullopt, R(2.0))));
  const DAE::ExpType e2 = DAE::ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b", "c", "d"}, {}};
  const DAE::ExpType e4 = DAE::ET_ENUM{4, Absyn::IDENT{"E"}, {"a", "b", "c", "d"}, {}};
  auto lit = [](const std::string& n, const DAE::ExpType& t) {
    return DAE::Exp(DAE::CREF{DAE::CREF_QUAL{"E", t, {}, DAE::CREF_IDENT{n, t, {}}}, t});
  };
  // A range of literals gives their positions as Integers: E.b to E.d is 2, 3, 4.
  EXPECT_EQ(eval(range(DAE::ET_ENUM{std::nullopt, Absyn::IDENT{"E"}, {}, {}}, lit("b", e2),
                       std::nullopt, lit("d", e4))),
            va(ints({2, 3, 4})));
}

// A range that could never be built is refused before any value is made,
// with its message in either report mode.
TEST_F(CevalTest, RangesThatCannotBeBuiltAreReported) {
  const long big = std::numeric_limits<long>::max();
  // The last two rows would need 2^63 elements and about 1e300 elements.
  const struct {
    DAE::Exp range;
    std::string message;
  } cases[] = {
      {range(tInt, I(1), I(0), I(3)), "Error: The range 1:0:3 has step zero and never reaches its end\n"},
      {range(tReal, R(0.0), R(0.0), R(1.0)), "Error: The range 0.0:0.0:1.0 has step zero and never reaches its end\n"},
      {range(tInt, I(0), std::nullopt, I(big)),
       "Error: The range 0:9223372036854775807 has more elements than memory can hold\n"},
      {range(tReal, R(0.0), R(1e-300), R(1.0)), "Error: The range 0.0:1e-300:1.0 has more elements than memory can hold\n"},
  };
  for (ReportMode mode : {ReportMode::REPORT, ReportMode::QUIET})
    for (const auto& c : cases) {
      EXPECT_TRUE(fails(c.range, mode));
      // The comparison covers the whole queue, so no second message, such as one about a missing
      // constant value, may follow.
      EXPECT_EQ(messages(), c.message);
    }
  // A zero step that is at its stop, or past it, is no fault.
  EXPECT_EQ(eval(range(tInt, I(3), I(0), I(3))), va(ints({3})));
  EXPECT_EQ(eval(range(tInt, I(4), I(0), I(3))), va({}));
  EXPECT_EQ(messages(), "");
}

TEST_F(CevalTest, Reductions) {
  // Builds a reduction over the iterator i. No variable i is declared in the fixture; the
  // reduction itself has to give it a value while the body is evaluated.
  auto red = [](const std::string& name, const DAE::Exp& body, const DAE::Exp& r) {
    return DAE::Exp(DAE::REDUCTION{Absyn::IDENT{name}, body, "i", r});
  };
  const DAE::Exp i = ref("i");
  EXPECT_EQ(eval(red("sum", i, range(tInt, I(1), std::nullopt, I(3)))), vi(6));
  EXPECT_EQ(eval(red("product", i, range(tInt, I(1), std::nullopt, I(4)))), vi(24));
  EXPECT_EQ(eval(red("max", i, array({I(3), I(7), I(5)}))), vi(7));
  EXPECT_EQ(eval(red("min", ref("i", tReal), range(tReal, R(0.5), std::nullopt, R(2.5)))), vr(0.5));
  // With a single iterator value the body's value is the result: 4 + 1 = 5.
  EXPECT_EQ(eval(red("product", bin(i, DAE::ADD{tInt}, I(1)), array({I(4)}))), vi(5));
  // A sum over an empty range has no value; it fails instead of giving 0.
  EXPECT_TRUE(fails(red("sum", i, range(tInt, I(1), std::nullopt, I(0)))));
  EXPECT_TRUE(fails(red("mean", i, array({I(1)}))));
  // The body is an Integer for i = 1 and a Real for i = 2, and such mixed values are not added up.
  EXPECT_TRUE(fails(red("sum", DAE::IFEXP{rel(i, DAE::LESS{tInt}, I(2)), I(1), R(1.0)},
                        array({I(1), I(2)}))));
  // Integer overflow fails.
  EXPECT_TRUE(fails(red("sum", i, array({I(std::numeric_limits<long>::max()), I(1)}))));

  // The body runs for the last iterator value first.
  flags("+g=Tarsk");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(fails(red("sum", call("print", {call("intString", {i})}), array({I(1), I(2), I(3)}))));
  // The print results cannot be added, so the reduction fails after the bodies for 3 and 2, and
  // the body for 1 never runs.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "32");
  messages();
}

// ---------------------------------------------------------------------------
// Subscripts and sizes.

TEST_F(CevalTest, SubscriptsToConstants) {
  // Returns the constant form of one subscript. The argument dim is both the upper limit for it
  // and the value of 'end'.
  auto sub = [&](const DAE::Subscript& s, long dim) {
    return Ceval::cevalSubscript(cache, env, s, dim, false, ReportMode::REPORT).second;
  };
  EXPECT_EQ(sub(DAE::INDEX{bin(I(1), DAE::ADD{tInt}, I(2))}, 3), DAE::Subscript(DAE::INDEX{I(3)}));
  // Zero passes through this step unchanged, whereas 4 in a dimension of 3 is refused below.
  EXPECT_EQ(sub(DAE::INDEX{I(0)}, 3), DAE::Subscript(DAE::INDEX{I(0)}));
  EXPECT_EQ(sub(DAE::INDEX{DAE::END{}}, 4), DAE::Subscript(DAE::INDEX{I(4)}));
  EXPECT_THROW(sub(DAE::INDEX{I(4)}, 3), Failure);
  // An enumeration literal names the element by its position.
  const DAE::ExpType b = DAE::ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b", "c"}, {}};
  const DAE::Exp literal = DAE::CREF{DAE::CREF_QUAL{"E", b, {}, DAE::CREF_IDENT{"b", b, {}}}, b};
  EXPECT_EQ(sub(DAE::INDEX{literal}, 3), DAE::Subscript(DAE::INDEX{I(2)}));
  // The position is held against the size like a plain index: 2 does not fit in a dimension of 1.
  EXPECT_THROW(sub(DAE::INDEX{literal}, 1), Failure);
  // A slice by literals selects the elements at their positions.
  const DAE::ExpType c = DAE::ET_ENUM{3, Absyn::IDENT{"E"}, {"a", "b", "c"}, {}};
  const DAE::Exp third = DAE::CREF{DAE::CREF_QUAL{"E", c, {}, DAE::CREF_IDENT{"c", c, {}}}, c};
  // Compared with the slice written in Integers, so the test does not depend on how a constant
  // slice is represented.
  EXPECT_EQ(sub(DAE::SLICE{array({third, literal})}, 3), sub(DAE::SLICE{array({I(3), I(2)})}, 3));
  EXPECT_THROW(sub(DAE::SLICE{array({third, literal})}, 2), Failure);
  EXPECT_EQ(sub(DAE::WHOLEDIM{}, 3), DAE::Subscript(DAE::WHOLEDIM{}));
  // One element beyond the dimension is enough to refuse the whole slice: 3 does not fit into 2.
  EXPECT_THROW(sub(DAE::SLICE{array({I(1), I(2), I(3)})}, 2), Failure);
  EXPECT_NO_THROW(sub(DAE::SLICE{array({I(1), I(2), I(3)})}, 3));
  // Two subscripts for one dimension fail. Fewer subscripts than dimensions are accepted, and the
  // result has one entry for each subscript given.
  EXPECT_THROW(Ceval::cevalSubscripts(cache, env, {DAE::INDEX{I(1)}, DAE::INDEX{I(1)}}, {2}, false,
                                      ReportMode::REPORT),
               Failure);
  EXPECT_EQ(Ceval::cevalSubscripts(cache, env, {DAE::INDEX{I(1)}}, {2, 5}, false, ReportMode::REPORT)
                .second.size(),
            1u);
  // An empty slice fits even a dimension of size 0, while a scalar is not accepted as a slice at
  // all.
  EXPECT_TRUE(Ceval::dimensionSliceInRange(va({}), 0));
  EXPECT_FALSE(Ceval::dimensionSliceInRange(vi(1), 3));

  flags("+d=failtrace");
  // The first subscript selects {1}, in which index 0 finds no element. Each subscript is handled
  // one level deeper, so the failure is traced twice, once at each level.
  EXPECT_THROW(Ceval::cevalSubscriptValue(cache, env, {DAE::INDEX{I(1)}, DAE::INDEX{I(0)}},
                                          va({va({vi(1)})}), {1, 1}, false, ReportMode::REPORT),
               Failure);
  EXPECT_EQ(debugText(), "- Ceval.cevalSubscriptValue failed\n- Ceval.cevalSubscriptValue failed\n");
}

TEST_F(CevalTest, Sizes) {
  EXPECT_EQ(eval(DAE::SIZE{ref("m"), I(2)}), vi(3));
  // Without a dimension argument the result lists all sizes, outermost first.
  EXPECT_EQ(eval(DAE::SIZE{ref("m"), std::nullopt}), va(ints({2, 3})));
  EXPECT_EQ(eval(DAE::SIZE{array({I(1), I(2), I(3)}), I(1)}), vi(3));
  // The dimensions in the type agree with the entries, so the size must come out the same whether
  // it is read from the type or measured on the value.
  const DAE::Exp mat = DAE::MATRIX{DAE::ET_ARRAY{tInt, {2, 3}}, 2,
                                   {{{I(1), true}, {I(2), true}, {I(3), true}},
                                    {{I(4), true}, {I(5), true}, {I(6), true}}}};
  EXPECT_EQ(eval(DAE::SIZE{mat, I(1)}), vi(2));
  EXPECT_EQ(eval(DAE::SIZE{mat, I(2)}), vi(3));
  // A dimension that is not a literal: the matrix is evaluated and measured.
  declare("two", intType(), Types::VALBOUND{vi(2)}, SCode::Variability::PARAM);
  EXPECT_EQ(eval(DAE::SIZE{mat, ref("two")}), vi(3));
  // A vector has no second dimension. The failure leaves a debug line although no debug flag is
  // set.
  EXPECT_TRUE(fails(DAE::SIZE{array({I(1), I(2), I(3)}), I(2)}));
  EXPECT_EQ(PrintBuffer::errorContents(), "#-- Ceval.cevalBuiltinSize failed: {1,2,3}\n");
  // Cleared by hand because the debugText() check further down compares the whole buffer.
  PrintBuffer::clearError();
  EXPECT_TRUE(fails(DAE::SIZE{ref("u"), I(1)}));
  // The messages start with the size call itself, then name the variable without a value and end
  // with the reference.
  EXPECT_EQ(messages(),
            "Error: Dimensions must be parameter or constant expression (in size(u, 1)).\n"
            "Error: Variable u has no value.\n"
            "Error: No constant value for variable u in scope M.\n");
  EXPECT_TRUE(fails(DAE::SIZE{ref("u"), I(1)}, ReportMode::QUIET));
  EXPECT_EQ(messages(), "");
  // There is one line for two failures: with messages reported, the first left no debug text, and
  // the quiet one wrote only this.
  EXPECT_EQ(debugText(), "#-- Ceval.cevalBuiltinSize failed: u\n");

  // An empty array has size 0 in its first dimension. A second dimension would have to be measured
  // on an element, and there is none, so asking for it fails.
  EXPECT_EQ(Ceval::cevalBuiltinSize2(va({}), 1), vi(0));
  flags("+d=failtrace");
  EXPECT_THROW(Ceval::cevalBuiltinSize2(va({}), 2), Failure);
  EXPECT_EQ(debugText(), "- Ceval.cevalBuiltinSize2 failed\n");
}

}  // namespace
