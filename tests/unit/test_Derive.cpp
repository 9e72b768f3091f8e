// Partial derivatives of typed expressions: each rule's raw tree, the
// recognised function names, failures and their reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"

namespace {

using namespace exptest;

class DeriveTest : public exptest::FreshState {
 protected:
  void SetUp() override {
    FreshState::SetUp();
    ErrorQueue::resetState();
  }
};

const ComponentRef X = id("x");
const DAE::Exp x = cr("x"), y = cr("y"), c = cr("c", ET_BOOL{});
DAE::Exp callp(Absyn::Path p, std::vector<DAE::Exp> args) {
  return CALL{std::move(p), std::move(args), false, true, ET_REAL{}, InlineType::NO_INLINE};
}
Absyn::Path math(const std::string& n) {
  return Absyn::QUALIFIED{"Modelica", Absyn::QUALIFIED{"Math", Absyn::IDENT{n}}};
}
std::string d(const DAE::Exp& e, bool ifFlag = false) {
  return ::Exp::printExpStr(Derive::differentiateExp(e, X, ifFlag));
}
template <class F>
bool fails(F&& f) {
  try {
    f();
    return false;
  } catch (const Failure&) {
    return true;
  }
}

TEST_F(DeriveTest, RulesGiveTheirRawTrees) {
  const std::vector<std::pair<DAE::Exp, std::string>> rows = {
      {ic(3), "0.0"},
      {rc(2.5), "0.0"},
      {x, "1.0"},
      {y, "0.0"},
      {add(rc(1.0), rc(2.0)), "0.0 + 0.0"},
      {mul(y, x), "y * 1.0 + 0.0 * x"},
      {div(x, y), "(1.0 * y - x * 0.0) / (y * y)"},
      {pow(x, rc(3.0)), "3.0 * x ^ (3.0 - 1.0)"},
      {pow(rc(2.0), x), "1.0 * (2.0 ^ x * log(2.0))"},
      {call("sin", {x}), "cos(x) * 1.0"},
      {call("sin", {y}), "0.0"},
      {callp(math("sin"), {x}), "cos(x) * 1.0"},
      {callp(Absyn::FULLYQUALIFIED{Absyn::IDENT{"sin"}}, {x}), "cos(x) * 1.0"},
      {call("arctan", {x}), "1.0 / (1.0 + x * x)"},
      {callp(math("atan"), {x}), "1.0 / (1.0 + x * x)"},
      {call("tanh", {x}), "1.0 / cosh(x) ^ 2.0"},
      {call("abs", {x}), "sign(x) * 1.0"},
      {call("der", {x}), "der(x,2)"},
      {call("der", {y}), "0.0"},
      {IFEXP{c, y, rc(0.0)}, "0.0"},
      {arr({x, y}), "{1.0,0.0}"},
  };
  for (const auto& [e, text] : rows) EXPECT_EQ(d(e), text) << ::Exp::printExpStr(e);
  EXPECT_EQ(d(IFEXP{c, x, rc(0.0)}, true), "if c then 1.0 else 0.0");
}

TEST_F(DeriveTest, FailuresAndTheirReports) {
  flags({"+d=failtrace"});
  for (const DAE::Exp& e : {pow(x, x), call("atan", {x}), call("atan2", {y, x}), DAE::Exp(IFEXP{c, x, rc(0.0)})})
    EXPECT_TRUE(fails([&] { Derive::differentiateExpCont(e, X); })) << ::Exp::printExpStr(e);
  // One line per enclosing level, innermost first.
  PrintBuffer::clearError();
  EXPECT_TRUE(fails([&] { Derive::differentiateExpCont(add(y, pow(x, x)), X); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "differentiate_exp x ^ x w.r.t:x failed\ndifferentiate_exp y + x ^ x w.r.t:x failed\n");
  // A logical operator has no derivative: free of x it gives zero without a
  // message; with x the message is queued and the derivative fails.
  EXPECT_EQ(d(LBINARY{c, AND{}, c}), "0.0");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  const DAE::Exp bx = cr("x", ET_BOOL{});
  EXPECT_TRUE(fails([&] { Derive::differentiateExpCont(LBINARY{c, AND{}, bx}, X); }));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
}

// A rule whose function is recognised but whose argument has no derivative
// reports the argument's level and its own; a rule that cannot search an
// operand for x (an Integer conversion) does not apply, and the search's
// lines come once per search made.
TEST_F(DeriveTest, RulesThatRecogniseButDoNotApply) {
  flags({"+d=failtrace"});
  PrintBuffer::clearError();
  EXPECT_TRUE(fails([&] { Derive::differentiateExpCont(callp(math("sin"), {pow(x, x)}), X); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "differentiate_exp x ^ x w.r.t:x failed\n"
            "differentiate_exp Modelica.Math.sin(x ^ x) w.r.t:x failed\n");
  const DAE::Exp u = CAST{ET_INT{}, y};
  const auto searchFailed = [](const DAE::Exp& e) {
    return "-Exp.expContains failed\nexp = " + ::Exp::printExpStr(e) + "\n";
  };
  // sin's rule searches u, then the call's arguments are searched.
  PrintBuffer::clearError();
  EXPECT_TRUE(fails([&] { Derive::differentiateExpCont(call("sin", {u}), X); }));
  EXPECT_EQ(PrintBuffer::errorContents(), searchFailed(u) + searchFailed(u));
  // The power rule takes the base's derivative, searches the exponent, then
  // finds x in the base; the whole power is searched last.
  const DAE::Exp e = pow(mul(rc(2.0), x), u);
  PrintBuffer::clearError();
  EXPECT_TRUE(fails([&] { Derive::differentiateExpCont(e, X); }));
  EXPECT_EQ(PrintBuffer::errorContents(), searchFailed(u) + searchFailed(u) + searchFailed(e));
}

}  // namespace
