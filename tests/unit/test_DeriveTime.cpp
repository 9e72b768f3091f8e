// Derivatives with respect to time through the variable lookup: each rule's
// raw tree, the failure lines on standard output and the queued messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "base/ErrorQueue.hpp"

namespace {

using namespace exptest;
using Derive::TimeVar;

class DeriveTimeTest : public exptest::FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    ErrorQueue::resetState();
  }
};

// x and y are variables, s a dummy state, everything else absent.
TimeVar lookup(const ComponentRef& c) {
  const std::string n = ::Exp::printComponentRefStr(c);
  if (n == "x" || n == "y" || n == "a.b") return TimeVar::FOUND;
  if (n == "s") return TimeVar::DUMMY_STATE;
  return TimeVar::NOT_FOUND;
}

const DAE::Exp x = cr("x"), y = cr("y"), p = cr("p"), s = cr("s"), t = cr("time"), c = cr("c", ET_BOOL{});

std::string dt(const DAE::Exp& e) { return ::Exp::printExpStr(Derive::differentiateExpTime(e, lookup)); }

// The lines printed on standard output while f fails.
template <class F>
std::string failsPrinting(F&& f) {
  testing::internal::CaptureStdout();
  bool failed = false;
  try {
    f();
  } catch (const Failure&) {
    failed = true;
  }
  std::string out = testing::internal::GetCapturedStdout();
  return failed ? out : "<no failure>";
}

TEST_F(DeriveTimeTest, RulesGiveTheirRawTrees) {
  const std::vector<std::pair<DAE::Exp, std::string>> rows = {
      {ic(3), "0.0"},
      {t, "1.0"},
      {cr(id("time", {ix(1)})), "0.0"},
      {x, "der(x)"},
      {cr(qual("a", id("b"))), "der(a.b)"},
      {p, "0.0"},
      {s, "der(s)"},
      {mul(rc(2.0), x), "2.0 * der(x) + 0.0 * x"},
      {div(x, y), "(der(x) * y - x * der(y)) / (y * y)"},
      {pow(x, rc(2.0)), "der(x) * 2.0 * x ^ (2.0 - 1.0)"},
      {sub(x, p), "der(x) - 0.0"},
      {neg(x), "-der(x)"},
      {call("sin", {p}), "0.0 * cos(p)"},
      {call("arcsin", {x}), "der(x) / sqrt(1.0 - x * x)"},
      {call("arctan", {x}), "der(x) / (1.0 + x * x)"},
      {call("exp", {x}), "der(x) * exp(x)"},
      {call("log", {x}), "der(x) / x"},
      {CALL{Absyn::QUALIFIED{"Modelica", Absyn::QUALIFIED{"Math", Absyn::IDENT{"asin"}}}, {x}, false, true, ET_REAL{},
            InlineType::NO_INLINE},
       "der(x) / sqrt(1.0 - x * x)"},
      {call("der", {x}), "der(der(x))"},
      {IFEXP{c, x, y}, "if c then der(x) else der(y)"},
      {arr({x, p}), "{der(x),0.0}"},
      {rel(x, LESS{ET_REAL{}}, y), "der(x) < der(y)"},
  };
  for (const auto& [e, want] : rows) EXPECT_EQ(dt(e), want) << ::Exp::printExpStr(e);
  // The minus of cos and arccos stands over the whole product or quotient
  // (which the printer does not show), and the built calls are plain
  // builtins whatever the flags of the differentiated call.
  const DAE::Exp dx = CALL{path("der"), {x}, false, true, ET_REAL{}, InlineType::NO_INLINE};
  const auto builtin = [](const char* f, std::vector<DAE::Exp> args) -> DAE::Exp {
    return CALL{path(f), std::move(args), false, true, ET_REAL{}, InlineType::NO_INLINE};
  };
  EXPECT_EQ(Derive::differentiateExpTime(call("cos", {x}), lookup), neg(mul(dx, builtin("sin", {x}))));
  EXPECT_EQ(Derive::differentiateExpTime(call("arccos", {x}), lookup),
            neg(div(dx, builtin("sqrt", {sub(rc(1.0), mul(x, x))}))));
  // A dummy state's derivative is a new real variable named der(s).
  const DAE::Exp ds = Derive::differentiateExpTime(s, lookup);
  ASSERT_TRUE(ds.is<CREF>());
  EXPECT_TRUE(ds.is<CREF>()->type.is<ET_REAL>());
  EXPECT_TRUE(ds.is<CREF>()->componentRef.is<CREF_IDENT>());
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(DeriveTimeTest, FailuresPrintOneLinePerLevel) {
  EXPECT_EQ(failsPrinting([] { Derive::differentiateExpTime(add(p, pow(x, ic(2))), lookup); }),
            "-differentiate_exp_time on x ^ 2 failed\n-differentiate_exp_time on p + x ^ 2 failed\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  for (const char* f : {"tan", "sqrt", "sinh", "abs", "log10", "userFunction"}) {
    ErrorQueue::resetState();
    const DAE::Exp e = call(f, {x});
    EXPECT_EQ(failsPrinting([&] { Derive::differentiateExpTime(e, lookup); }),
              "-differentiate_exp_time on " + ::Exp::printExpStr(e) + " failed\n");
    EXPECT_EQ(ErrorQueue::getNumMessages(), 1) << f;
  }
  // A recognised function whose argument has no derivative: both levels
  // print, and both are reported.
  ErrorQueue::resetState();
  EXPECT_EQ(failsPrinting([] { Derive::differentiateExpTime(call("sin", {call("tan", {x})}), lookup); }),
            "-differentiate_exp_time on tan(x) failed\n-differentiate_exp_time on sin(tan(x)) failed\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 2);
  ErrorQueue::resetState();
  EXPECT_EQ(failsPrinting([] { Derive::differentiateExpTime(LBINARY{c, AND{}, c}, lookup); }),
            "-differentiate_exp_time on c AND c failed\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
}

TEST_F(DeriveTimeTest, MatrixFailsAfterItsMessage) {
  const DAE::Exp m = MATRIX{tArr(ET_REAL{}, {1, 1}), 1, {{{x, true}}}};
  EXPECT_EQ(failsPrinting([&] { Derive::differentiateExpTime(m, lookup); }),
            "-differentiate_exp_time on " + ::Exp::printExpStr(m) + " failed\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
}

TEST_F(DeriveTimeTest, EquationSidesAreSimplified) {
  testing::internal::CaptureStdout();
  auto [l, r] = Derive::differentiateEquationSidesTime(mul(rc(2.0), x), add(y, p), lookup);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::Exp::printExpStr(l), "2.0 * der(x)");
  EXPECT_EQ(::Exp::printExpStr(r), "der(y)");
  EXPECT_EQ(failsPrinting([] { Derive::differentiateEquationSidesTime(x, pow(x, x), lookup); }),
            "-differentiate_exp_time on x ^ x failed\n-differentiate_equation_time failed\n");
}

}  // namespace
