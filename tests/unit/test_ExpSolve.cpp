// Solving an equation for one variable: the variable alone on a side, the
// linear rule, the reciprocal rule, the failures and their trace text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "model/Exp.hpp"
#include "base/PrintBuffer.hpp"

namespace {

using namespace exptest;

class ExpSolveTest : public exptest::FreshState {};

const DAE::Exp v = cr("v"), a = cr("a"), b = cr("b"), c = cr("c");
const DAE::Exp dv = call("der", {v});

std::string solved(const DAE::Exp& l, const DAE::Exp& r, const DAE::Exp& x) {
  return ::Exp::printExpStr(::Exp::solve(l, r, x));
}
bool solveFails(const DAE::Exp& l, const DAE::Exp& r, const DAE::Exp& x) {
  try {
    ::Exp::solve(l, r, x);
    return false;
  } catch (const Failure&) {
    return true;
  }
}

TEST_F(ExpSolveTest, VariableAloneGivesTheOtherSideUnsimplified) {
  const DAE::Exp f = add(rc(1.0), rc(2.0));
  struct Row {
    DAE::Exp l, r, x;
  };
  for (const Row& row : std::vector<Row>{{dv, f, v}, {dv, f, dv}, {v, f, dv}, {f, dv, v}, {f, v, v}}) {
    EXPECT_EQ(solved(row.l, row.r, row.x), "1.0 + 2.0") << ::Exp::printExpStr(row.l) << " = "
                                                        << ::Exp::printExpStr(row.r);
  }
  // With der(v) on the other side too the first rules do not apply, and der(v)
  // as the variable has no further rule.
  EXPECT_TRUE(solveFails(dv, add(dv, a), dv));
}

TEST_F(ExpSolveTest, LinearRuleGivesMinusResidualOverCoefficient) {
  // a * v + b = c: coefficient a, residual at zero b - c; the minus moves
  // into the quotient and turns the difference round.
  EXPECT_EQ(solved(add(mul(a, v), b), c, v), "(c - b) / a");
  // 2 * v = 6 folds to a constant.
  EXPECT_EQ(solved(mul(rc(2.0), v), rc(6.0), v), "3.0");
  // v on both sides: 3 * v = v + a has coefficient 2.0 and residual -a; the
  // quotient by a constant stays a quotient.
  EXPECT_EQ(solved(mul(rc(3.0), v), add(v, a), v), "a / 2.0");
}

TEST_F(ExpSolveTest, ReciprocalRule) {
  // y = 1 / v: the coefficient contains v.
  EXPECT_EQ(solved(b, div(rc(1.0), v), v), "1.0 / b");
  // The reciprocals 1/a, 1/b joined into a quotient of a quotient, which
  // simplify1 turns into one denominator.
  EXPECT_EQ(solved(div(rc(1.0), v), mul(a, b), v), "1.0 / (b * a)");
  // Other factors beside 1/v on its side: a = c / v gives c / a.
  EXPECT_EQ(solved(a, div(c, v), v), "c / a");
  // The other side containing v: no solution.
  EXPECT_TRUE(solveFails(div(rc(1.0), v), mul(a, v), v));
}

TEST_F(ExpSolveTest, FailuresAndTrace) {
  // v = v + 1: zero coefficient, no reciprocal factor.
  EXPECT_TRUE(solveFails(v, add(v, rc(1.0)), v));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // Nonlinear: v * v = a.
  EXPECT_TRUE(solveFails(mul(v, v), a, v));
  // Neither a reference nor der of one.
  EXPECT_TRUE(solveFails(a, b, call("sin", {v})));
  flags({"+d=failtrace"});
  EXPECT_TRUE(solveFails(v, add(v, rc(1.0)), v));
  EXPECT_EQ(PrintBuffer::errorContents(), "-Exp.solve failed\n");
}

}  // namespace
