// Tests of the builtin operators of constant evaluation: the name table
// (with its Tarsk-only rows), the mathematical, rounding and division
// builtins with their messages, String, the array builtins, min and max,
// linspace, cat and the small pass-through builtins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

using Ceval::ReportMode;
using Values::Value;

namespace {

// Builds builtin calls as expression trees, runs them through constant evaluation and compares the
// outcome with hand-built values. The short constructors that follow make literals, calls and
// arrays; the fixture's eval() gives the value and fails() turns a Failure into a bool. Messages,
// debug text and standard output are separate channels, and the tests drain each one between
// checks so that leftovers cannot satisfy or spoil the next check.
DAE::Exp I(long n) { return DAE::ICONST{n}; }
DAE::Exp R(double x) { return DAE::RCONST{x}; }
DAE::Exp S(const std::string& s) { return DAE::SCONST{s}; }
DAE::Exp B(bool b) { return DAE::BCONST{b}; }
// Each call made here carries ET_OTHER as its type, so an expected Integer or Real result has to
// come from the arguments and not from a type on the call.
DAE::Exp call(const std::string& name, std::vector<DAE::Exp> args) {
  return DAE::CALL{Absyn::IDENT{name}, std::move(args), false, true, DAE::ET_OTHER{},
                   DAE::InlineType::NORMAL_INLINE};
}
// The element type is ET_INT whatever the elements are, even for Reals and nested rows. The
// diagonal and linspace rows expect Real values all the same, so a builtin must go by the
// evaluated elements and not by this type.
DAE::Exp array(std::vector<DAE::Exp> es) { return DAE::ARRAY{DAE::ET_INT{}, true, std::move(es)}; }

Value vi(long n) { return Values::INTEGER{n}; }
Value vr(double x) { return Values::REAL{x}; }
Value vs(const std::string& s) { return Values::STRING{s}; }
Value vb(bool b) { return Values::BOOL{b}; }
Value va(std::vector<Value> es) { return Values::ARRAY{std::move(es)}; }

class CevalBuiltinTest : public ::testing::Test {
 protected:
  // Options and messages are reset first, so that flags set by an earlier test do not reach the
  // module setup. The builtin environment is built last, and a scope named M is opened on top of
  // it.
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    Lookup::initModule();
    Ceval::initModule();
    auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    env = Env::openScope(builtin, false, std::string("M"));
  }
  // Several tests switch flags on with parseArgs, and this puts the options back for whatever runs
  // next in the same process.
  void TearDown() override { ZubOptions::resetState(); }

  // Keeps only the second element of the tuple that ceval returns, which is the value. A failed
  // evaluation leaves here as an exception.
  Value eval(const DAE::Exp& e, ReportMode mode = ReportMode::REPORT) {
    return std::get<1>(Ceval::ceval(cache, env, e, false, std::nullopt, std::nullopt, mode));
  }
  // Catches Failure alone, so an exception of another type still reaches the test framework and is
  // not mistaken for an expected failure.
  bool fails(const DAE::Exp& e, ReportMode mode = ReportMode::REPORT) {
    try {
      eval(e, mode);
      return false;
    } catch (const Failure&) {
      return true;
    }
  }
  // The tests rely on this read also emptying the queue: the sqrt loop expects one message on its
  // second pass, not two.
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
  // The text is copied before the buffer is cleared, so each call gives just what was written
  // since the previous one.
  static std::string debugText() {
    std::string s = PrintBuffer::errorContents();
    PrintBuffer::clearError();
    return s;
  }

  Env::Cache cache = Env::emptyCache();
  Env::Env env;
};

TEST_F(CevalBuiltinTest, TableNamesAndTarskRows) {
  EXPECT_EQ(Ceval::cevalBuiltinHandler("arcsin"), Ceval::cevalBuiltinHandler("asin"));
  EXPECT_EQ(Ceval::cevalBuiltinHandler("arccos"), Ceval::cevalBuiltinHandler("acos"));
  // The two names differ only in case but must stay apart: Integer takes an enumeration literal to
  // its number, while integer rounds a Real down.
  EXPECT_NE(Ceval::cevalBuiltinHandler("Integer"), Ceval::cevalBuiltinHandler("integer"));
  EXPECT_EQ(eval(call("arcsin", {R(0.5)})), eval(call("asin", {R(0.5)})));

  // This flag makes a failed table lookup leave its text in the error buffer, which the next
  // checks read.
  ZubOptions::parseArgs({"+d=ceval"});
  EXPECT_THROW(Ceval::cevalBuiltinHandler("print"), Failure);
  EXPECT_EQ(debugText(), "No Ceval.cevalBuiltinHandler found for: print\n");
  EXPECT_THROW(Ceval::cevalBuiltinHandler("sum"), Failure);
  EXPECT_EQ(debugText(), "No Ceval.cevalBuiltinHandler found for: sum\n");
  // With this grammar selected, the same lookup of print that failed above has to succeed.
  ZubOptions::parseArgs({"+g=Tarsk"});
  EXPECT_NO_THROW(Ceval::cevalBuiltinHandler("print"));
  EXPECT_NO_THROW(Ceval::cevalBuiltinHandler("qvx_unbox_integer"));
}

TEST_F(CevalBuiltinTest, ElementaryFunctions) {
  // The rows are compared with ==, without a tolerance. That is why tan is expected as
  // sin(1)/cos(1) and not as std::tan(1), whose last bit may differ.
  const struct {
    DAE::Exp exp;
    Value value;
  } cases[] = {
      {call("sin", {R(1.0)}), vr(0.8414709848078965)},
      {call("tan", {R(1.0)}), vr(std::sin(1.0) / std::cos(1.0))},
      {call("sqrt", {R(4.0)}), vr(2.0)},
      {call("log10", {R(1000.0)}), vr(3.0)},
      {call("log", {R(0.0)}), vr(-std::numeric_limits<double>::infinity())},
      {call("atan2", {R(1.0), R(-1.0)}), vr(2.356194490192345)},
      {call("atan2", {R(0.0), R(-1.0)}), vr(M_PI)},
      {call("exp", {R(0.0)}), vr(1.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), c.value);
  // NaN is unequal to itself, so this result cannot be a row of the table. The logarithm of a
  // negative number is a value here, unlike the square root.
  EXPECT_TRUE(std::isnan(eval(call("log", {R(-1.0)})).as<Values::REAL>().real));
  // -0.0 equals 0.0 under ==, so only the sign bit shows that the sign was kept. It also shows
  // that -0.0 does not count as negative.
  EXPECT_TRUE(std::signbit(eval(call("sqrt", {R(-0.0)})).as<Values::REAL>().real));
  // Reals only, and the right number of arguments.
  EXPECT_TRUE(fails(call("sin", {I(1)})));
  EXPECT_TRUE(fails(call("atan2", {R(1.0)})));
  EXPECT_TRUE(fails(call("atan2", {R(1.0), I(1)})));
  EXPECT_EQ(messages(), "");
  // A negative square root is reported in either mode, once.
  for (ReportMode mode : {ReportMode::REPORT, ReportMode::QUIET}) {
    EXPECT_TRUE(fails(call("sqrt", {R(-4.0)}), mode));
    EXPECT_EQ(messages(), "Error: Negative value as argument to sqrt.\n");
  }
  // NaN is not below zero, so the message about negative values would be untrue; the call fails
  // without one.
  EXPECT_TRUE(fails(call("sqrt", {R(std::nan(""))})));
  EXPECT_EQ(messages(), "");
}

TEST_F(CevalBuiltinTest, RoundingSignAndDivision) {
  const long min = std::numeric_limits<long>::min();
  // div cuts toward zero, so -7/2 = -3.5 gives -3. mod follows the divisor's sign: floor(-7/3) is
  // -3, and -7 - (-3*3) = 2. rem follows the dividend's: -7 - (-2*3) = -1. One Real operand makes
  // the result Real. 9007199254740993 is 2^53 + 1, which a double would round to an even number,
  // so a detour through Real would give 0 and not 1.
  const struct {
    DAE::Exp exp;
    Value value;
  } cases[] = {
      {call("div", {I(7), I(2)}), vi(3)},      {call("div", {I(-7), I(2)}), vi(-3)},
      {call("div", {R(-7.0), R(2.0)}), vr(-3.0)}, {call("div", {I(7), R(2.0)}), vr(3.0)},
      {call("mod", {I(-7), I(3)}), vi(2)},     {call("mod", {I(7), I(-3)}), vi(-2)},
      {call("mod", {R(-5.5), R(2.0)}), vr(0.5)}, {call("mod", {I(5), R(2.5)}), vr(0.0)},
      {call("rem", {I(-7), I(3)}), vi(-1)},    {call("rem", {I(7), I(-3)}), vi(1)},
      {call("rem", {R(-5.5), R(2.0)}), vr(-1.5)},
      {call("integer", {R(-2.5)}), vi(-3)},    {call("integer", {R(2.0e9)}), vi(2000000000)},
      {call("ceil", {R(2.0)}), vr(2.0)},       {call("ceil", {R(2.1)}), vr(3.0)},
      {call("ceil", {R(-0.5)}), vr(0.0)},      {call("floor", {R(2.0e9)}), vr(2.0e9)},
      {call("sign", {I(-3)}), vi(-1)},         {call("sign", {R(-2.5)}), vr(-1.0)},
      {call("sign", {R(-0.0)}), vr(0.0)},      {call("abs", {I(-3)}), vi(3)},
      // Exact beyond the range of a double's mantissa.
      {call("mod", {I(9007199254740993), I(2)}), vi(1)},
      {call("mod", {I(min), I(-1)}), vi(0)},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), c.value);
  EXPECT_TRUE(std::signbit(eval(call("abs", {R(-0.0)})).as<Values::REAL>().real));
  EXPECT_TRUE(fails(call("sign", {R(std::nan(""))})));
  EXPECT_TRUE(fails(call("floor", {I(2)})));
  // 1e19 lies above the largest 64-bit integer, about 9.22e18. ceil is held to the same limit on
  // the next line, although its result is a Real.
  EXPECT_TRUE(fails(call("integer", {R(1e19)})));
  EXPECT_TRUE(fails(call("ceil", {R(1e19)})));
  // No 64-bit Integer holds these results.
  EXPECT_TRUE(fails(call("abs", {I(min)})));
  // The quotient would be 2^63, one more than the largest long, and in C++ this division is
  // undefined. It must be refused before it is carried out.
  EXPECT_TRUE(fails(call("div", {I(min), I(-1)})));
  EXPECT_TRUE(fails(call("rem", {I(min), I(-1)})));
  EXPECT_EQ(messages(), "");
}

TEST_F(CevalBuiltinTest, ZeroDivisorsAreReportedOnlyInReportMode) {
  EXPECT_TRUE(fails(call("div", {I(1), I(0)})));
  EXPECT_EQ(messages(), "Error: Division by zero in 1 / 0\n");
  // A negative zero counts as a zero divisor too, and the message shows it with its sign.
  EXPECT_TRUE(fails(call("div", {I(1), R(-0.0)})));
  EXPECT_EQ(messages(), "Error: Division by zero in 1 / -0.0\n");
  // rem leaves two messages, the first in the very form that div uses, and their order is part of
  // the expected text.
  EXPECT_TRUE(fails(call("rem", {I(5), I(0)})));
  EXPECT_EQ(messages(),
            "Error: Division by zero in 5 / 0\n"
            "Error: Second argument in rem is zero in rem(5,0)\n");
  // The divisor decides, even when the dividend has no value.
  EXPECT_TRUE(fails(call("mod", {B(true), I(0)})));
  EXPECT_EQ(messages(), "Error: Modulo by zero in mod(true,0)\n");
  for (const char* name : {"div", "mod", "rem"}) {
    EXPECT_TRUE(fails(call(name, {I(1), I(0)}), ReportMode::QUIET));
    EXPECT_EQ(messages(), "") << name;
  }
}

TEST_F(CevalBuiltinTest, StringAndEnumerations) {
  // The arguments after the value are the minimum length, whether to justify left, and the number
  // of significant digits. The values 0, true and 6 add no padding and no rounding.
  auto str = [](const DAE::Exp& e) { return call("String", {e, I(0), B(true), I(6)}); };
  EXPECT_EQ(eval(str(I(42))), vs("42"));
  EXPECT_EQ(eval(str(I(-7))), vs("-7"));
  EXPECT_EQ(eval(str(B(true))), vs("true"));
  // The default digits give the Real's own text.
  EXPECT_EQ(eval(str(R(2.0))), vs("2.0"));
  // Fifteen digits appear although the call says 6, because 6 is treated as the default. Asking
  // for 3, as below, does round.
  EXPECT_EQ(eval(str(R(1.0 / 3.0))), vs("0.333333333333333"));
  EXPECT_EQ(eval(str(R(1.0e20))), vs("1e+20"));
  EXPECT_EQ(eval(str(R(-1.5e10))), vs("-15000000000.0"));
  EXPECT_EQ(eval(call("String", {R(3.14159265), I(0), B(true), I(3)})), vs("3.14"));
  EXPECT_EQ(eval(call("String", {R(-2.5), I(6), B(false), I(6)})), vs("  -2.5"));
  EXPECT_EQ(eval(call("String", {I(7), I(3), B(true), I(6)})), vs("7  "));
  EXPECT_TRUE(fails(str(S("x"))));
  EXPECT_TRUE(fails(call("String", {I(1)})));
  // Formatting arguments without a usable value leave the call unevaluated.
  EXPECT_TRUE(fails(call("String", {R(1.0), I(0), B(true), I(0)})));
  EXPECT_TRUE(fails(call("String", {I(1), R(2.0), B(true), I(6)})));
  EXPECT_TRUE(fails(call("String", {I(1), I(0), I(1), I(6)})));

  const DAE::ExpType lit = DAE::ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b"}, {}};
  // The reference E.b names the second of the literals a and b. Numbering starts at 1, so Integer
  // gives 2, and String uses the bare name without the E.
  const DAE::Exp b = DAE::CREF{DAE::CREF_QUAL{"E", lit, {}, DAE::CREF_IDENT{"b", lit, {}}}, lit};
  EXPECT_EQ(eval(call("Integer", {b})), vi(2));
  EXPECT_EQ(eval(call("String", {b, I(3), B(false), I(6)})), vs("  b"));
  EXPECT_TRUE(fails(call("Integer", {I(3)})));
}

TEST_F(CevalBuiltinTest, TarskConversions) {
  ZubOptions::parseArgs({"+g=Tarsk"});
  // realInt rounds down, so -2.5 gives -3. stringInt reads the leading digits and stops at the
  // first other character. Characters are signed bytes: 0xE9 is 233, and 233 - 256 = -23. In the
  // other direction 321 keeps only its low byte, 321 - 256 = 65, which is A.
  const struct {
    DAE::Exp exp;
    Value value;
  } cases[] = {
      {call("realInt", {R(2.7)}), vi(2)},
      {call("realInt", {R(-2.5)}), vi(-3)},
      {call("stringInt", {S("12ab")}), vi(12)},
      {call("stringInt", {S("")}), vi(0)},
      {call("stringCharInt", {S("A")}), vi(65)},
      {call("stringCharInt", {S("\xE9")}), vi(-23)},
      {call("intStringChar", {I(321)}), vs("A")},
      {call("intReal", {I(3)}), vr(3.0)},
      {call("stringListStringChar", {S("abc")}), Value(Values::LIST{{vs("a"), vs("b"), vs("c")}})},
      {call("listStringCharString", {DAE::LIST{DAE::ET_STRING{}, {S("a"), S("b")}}}), vs("ab")},
      {call("qvx_unbox_integer", {S("s")}), vs("s")},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), c.value);
  EXPECT_TRUE(fails(call("intReal", {R(1.0)})));
  // Each list element must be a single character, so the two-character string is refused and not
  // simply joined.
  EXPECT_TRUE(fails(call("listStringCharString", {DAE::LIST{DAE::ET_STRING{}, {S("ab")}}})));
  EXPECT_TRUE(fails(call("intString", {I(1), I(2)})));
}

TEST_F(CevalBuiltinTest, ArrayBuiltins) {
  // Builds a matrix as an expression, for use as an argument; vmat builds the same shape as a
  // value, for use as the expected result. Rows may differ in length.
  auto mat = [](std::vector<std::vector<long>> rows) {
    std::vector<DAE::Exp> rs;
    for (const auto& r : rows) {
      std::vector<DAE::Exp> es;
      for (long n : r) es.push_back(I(n));
      rs.push_back(array(es));
    }
    return array(rs);
  };
  auto vmat = [](std::vector<std::vector<long>> rows) {
    std::vector<Value> rs;
    for (const auto& r : rows) {
      std::vector<Value> es;
      for (long n : r) es.push_back(vi(n));
      rs.push_back(va(es));
    }
    return va(rs);
  };
  // Uneven input is cut, not always refused: transposing {{1,2},{3}} stops at the shortest row and
  // gives {{1,3}}, and cat along 2 drops the third row of a longer second matrix. In diagonal the
  // zeros take the kind of their own row's element, hence Integer zeros beside 1 and Real zeros
  // beside 2.5. linspace from 0 to 1 with 5 points steps by 1/(5-1) = 0.25.
  const struct {
    DAE::Exp exp;
    Value value;
  } cases[] = {
      {call("transpose", {mat({{1, 2, 3}, {4, 5, 6}})}), vmat({{1, 4}, {2, 5}, {3, 6}})},
      {call("transpose", {mat({{1, 2}, {3}})}), vmat({{1, 3}})},
      {call("transpose", {mat({{}})}), va({})},
      {call("promote", {array({I(1), I(2)}), I(0)}), vmat({{1, 2}})},
      {call("promote", {array({I(1), I(2)}), I(1)}), vmat({{1}, {2}})},
      {call("identity", {I(3)}), vmat({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})},
      {call("identity", {I(0)}), va({})},
      {call("diagonal", {array({R(2.0), R(3.0)})}), va({va({vr(2.0), vr(0.0)}), va({vr(0.0), vr(3.0)})})},
      {call("diagonal", {array({I(1), R(2.5)})}), va({va({vi(1), vi(0)}), va({vr(0.0), vr(2.5)})})},
      {call("cross", {array({I(1), I(0), I(0)}), array({I(0), I(1), I(0)})}), va({vi(0), vi(0), vi(1)})},
      {call("min", {I(3), I(5)}), vi(3)},
      {call("max", {R(2.5), R(-1.0)}), vr(2.5)},
      {call("max", {mat({{1, 7}, {3}})}), vi(7)},
      {call("min", {I(3)}), vi(3)},
      {call("linspace", {R(0.0), R(1.0), I(5)}), va({vr(0.0), vr(0.25), vr(0.5), vr(0.75), vr(1.0)})},
      {call("linspace", {R(2.0), R(0.0), I(3)}), va({vr(2.0), vr(1.0), vr(0.0)})},
      {call("cat", {I(1), array({I(1), I(2)}), array({I(3)})}), va({vi(1), vi(2), vi(3)})},
      {call("cat", {I(2), mat({{1, 2}, {3, 4}}), mat({{5}, {6}})}), vmat({{1, 2, 5}, {3, 4, 6}})},
      {call("cat", {I(2), mat({{1}, {2}}), mat({{3}, {4}, {5}})}), vmat({{1, 3}, {2, 4}})},
      {call("cat", {I(1)}), va({})},
      {call("noEvent", {I(4)}), vi(4)},
      {call("rooted", {I(4)}), vb(true)},
  };
  for (const auto& c : cases) EXPECT_EQ(eval(c.exp), c.value);
  // Some of these are near neighbours of accepted rows. cat along 1 with no arrays is empty, but
  // along 2 it fails; a second matrix with too many rows is cut, but one with too few fails. min
  // and max refuse mixed kinds and an empty array.
  for (const DAE::Exp& e : {call("promote", {array({I(1), I(2)}), I(2)}), call("min", {I(1), R(2.0)}),
                            call("max", {array({I(1), R(2.0)})}), call("min", {array({})}),
                            call("cat", {I(2), array({I(1), I(2)}), array({I(3)})}),
                            call("cat", {I(0), array({I(1)}), array({I(2)})}),
                            // Without arrays there is nothing to walk along.
                            call("cat", {I(2)}), call("cat", {I(3)}),
                            call("cat", {I(2), mat({{1}, {2}, {3}}), mat({{4}, {5}})}),
                            call("cross", {array({I(1), I(0)}), array({I(0), I(1)})})})
    EXPECT_TRUE(fails(e, ReportMode::QUIET));
  EXPECT_EQ(messages(), "");
  EXPECT_EQ(debugText(), "");
}

TEST_F(CevalBuiltinTest, FailureTextsOfArrayBuiltins) {
  EXPECT_TRUE(fails(call("transpose", {array({I(1)})})));
  // The texts are compared byte for byte, so changing a word or a spelling in the evaluator means
  // changing it here too.
  EXPECT_EQ(debugText(), "#- Error, could not evaluate transpose. Celab.cevalBuildinTranspose failed.\n");
  EXPECT_TRUE(fails(call("cross", {array({I(1)}), I(2)})));
  EXPECT_EQ(debugText(), "#- Error, could not evaulate cross. Ceval.cevalBuiltinCross failed.\n");
  // The row walk of diagonal writes on standard output, once per failing
  // level, and once more for the first level's second walk.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(fails(call("diagonal", {array({I(1), I(2), S("x")})})));
  const std::string line = "#- Ceval.cevalBuiltinDiagonal2: Couldn't elaborate Ceval.cevalBuiltinDiagonal2()\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), line + line + line + line + line);
  EXPECT_EQ(debugText(), "#- Error, could not evaulate diagonal. Ceval.cevalBuiltinDiagonal failed.\n");
  testing::internal::CaptureStdout();
  // In quiet mode the same kind of failure must leave both standard output and the error buffer
  // empty.
  EXPECT_TRUE(fails(call("diagonal", {array({S("x")})}), ReportMode::QUIET));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(debugText(), "");
}

TEST_F(CevalBuiltinTest, LinspaceCount) {
  for (ReportMode mode : {ReportMode::REPORT, ReportMode::QUIET}) {
    EXPECT_TRUE(fails(call("linspace", {R(0.0), R(1.0), I(1)}), mode));
    EXPECT_EQ(messages(), "Error: In expression linspace(0.0, 1.0, 1), third argument to linspace must be >= 2\n");
  }
  // Integer bounds are refused for their kind, even though the count of 5 is fine, so there is no
  // message about the third argument.
  EXPECT_TRUE(fails(call("linspace", {I(0), I(1), I(5)})));
  EXPECT_EQ(messages(), "");
  // Two points are the fewest allowed. The step is then (1 - 0)/(2 - 1) = 1, and the result is
  // just the two ends.
  EXPECT_EQ(Ceval::cevalBuiltinLinspace2(0.0, 1.0, 2, 1), (std::vector<Value>{vr(0.0), vr(1.0)}));
}

TEST_F(CevalBuiltinTest, CardinalityCountsEachReferenceOnce) {
  EXPECT_EQ(eval(call("cardinality", {DAE::CREF{DAE::CREF_IDENT{"c", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}}})),
            vi(0));
  auto id = [](const std::string& n) { return DAE::ComponentRef(DAE::CREF_IDENT{n, DAE::ET_OTHER{}, {}}); };
  // The frame is copied before its connection list is filled, so the fixture's own environment
  // stays as it was.
  Env::FRAME f = *env.front();
  // c stands in the list twice, yet the expected count is 1: equal references count once.
  f.connectionRefs.first = {id("c"), id("a"), id("c"), id("b")};
  Env::Env e = env.withFront(Env::Frame(f));
  const DAE::Exp c = DAE::CREF{id("c"), DAE::ET_OTHER{}};
  // ceval is called directly because eval() uses the fixture's environment, which lacks these
  // connections.
  EXPECT_EQ(std::get<1>(Ceval::ceval(cache, e, call("cardinality", {c}), false, std::nullopt,
                                     std::nullopt, ReportMode::REPORT)),
            vi(1));
}

TEST_F(CevalBuiltinTest, PrintAndSimplify) {
  ZubOptions::parseArgs({"+g=Tarsk"});
  testing::internal::CaptureStdout();
  EXPECT_EQ(eval(call("print", {S("abc")})), Value(Values::NORETCALL{}));
  EXPECT_TRUE(fails(call("print", {I(1)})));
  // The text comes out without an added newline, and the refused Integer argument has written
  // nothing.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "abc");
  // simplify does not evaluate its argument.
  const DAE::Exp x = DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}};
  // x has no value in this environment, so evaluating it could not give a result. The expression x
  // + 0.0 is reduced symbolically and returned as text.
  EXPECT_EQ(eval(call("simplify", {DAE::BINARY{x, DAE::ADD{DAE::ET_REAL{}}, R(0.0)}})), vs("x"));
}

TEST_F(CevalBuiltinTest, DifferentiateGivesTheSimplifiedDerivativeText) {
  const DAE::Exp x = DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}};
  const DAE::Exp y = DAE::CREF{DAE::CREF_IDENT{"y", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}};
  // Written out by hand because call() would give the type ET_OTHER, while this expression is
  // itself the thing to be differentiated and is typed Real.
  const DAE::Exp sinx = DAE::CALL{Absyn::IDENT{"sin"}, {x}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
  testing::internal::CaptureStdout();
  EXPECT_EQ(eval(call("differentiate", {x, x})), vs("1.0"));
  EXPECT_EQ(eval(call("differentiate", {y, x})), vs("0.0"));
  EXPECT_EQ(eval(call("differentiate", {sinx, x})), vs("cos(x)"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // A second argument that is no reference fails with the text, in both modes.
  for (ReportMode mode : {ReportMode::REPORT, ReportMode::QUIET}) {
    // Reading the captured output also ends the capture, so each pass has to start its own.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fails(call("differentiate", {x, R(1.0)}), mode));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "#- Differentiation failed. Celab.cevalBuiltinDifferentiate failed.\n");
  }
}

}  // namespace
