// Array operators distributed over array literals, subscripts pushed into
// array expressions, and products of vector and matrix literals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "model/Exp.hpp"

namespace {

using namespace exptest;
using ExpArraysTest = exptest::FreshState;

const ExpType vec2 = tArr(tReal(), {2});
const ExpType mat22 = tArr(tReal(), {2, 2});
const DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), d = cr("d"), s = cr("s");
const DAE::Exp v = cr(id("v", {}, vec2), vec2), w = cr(id("w", {}, vec2), vec2);

DAE::Exp vec(std::vector<DAE::Exp> elts) { return ARRAY{vec2, true, std::move(elts)}; }
DAE::Exp mat(DAE::Exp a11, DAE::Exp a12, DAE::Exp a21, DAE::Exp a22) {
  return MATRIX{mat22, 2, {{{a11, true}, {a12, true}}, {{a21, true}, {a22, true}}}};
}
std::string s1(const DAE::Exp& e) { return ::Exp::printExpStr(::Exp::simplify1(e)); }

template <class F>
bool fails(F&& f) {
  try {
    f();
    return false;
  } catch (const Failure&) {
    return true;
  }
}

TEST_F(ExpArraysTest, ElementWiseOperatorsOverLiterals) {
  const std::vector<std::pair<DAE::Exp, std::string>> rows = {
      {bin(vec({a, b}), ADD_ARR{vec2}, vec({c, d})), "{a + c,b + d}"},
      {bin(vec({a, b}), SUB_ARR{vec2}, vec({c, d})), "{a - c,b - d}"},
      // Lengths differ: kept.
      {bin(ARRAY{tArr(tReal(), {3}), true, {a, b, c}}, ADD_ARR{vec2}, vec({c, d})), "{a,b,c} + {c,d}"},
      {bin(v, ADD_ARR{vec2}, UNARY{UMINUS_ARR{vec2}, w}), "v - w"},
      {bin(v, SUB_ARR{vec2}, UNARY{UMINUS_ARR{vec2}, w}), "v + w"},
      // The scalar goes left for addition and multiplication, keeps its side
      // otherwise.
      {bin(vec({a, b}), ADD_ARRAY_SCALAR{vec2}, s), "{s + a,s + b}"},
      {bin(vec({a, b}), SUB_ARRAY_SCALAR{vec2}, s), "{a - s,b - s}"},
      {bin(s, DIV_SCALAR_ARRAY{vec2}, vec({a, b})), "{s / a,s / b}"},
      {bin(mat(a, b, c, d), DIV_ARRAY_SCALAR{mat22}, s), "{{a / s,b / s},{c / s,d / s}}"},
      // Matrix elements get the scalar operator also where a vector's rows
      // would keep an array operator.
      {bin(s, ADD_SCALAR_ARRAY{mat22}, mat(a, b, c, d)), "{{s + a,s + b},{s + c,s + d}}"},
      // An empty literal stays empty.
      {bin(s, MUL_SCALAR_ARRAY{vec2}, ARRAY{tArr(tReal(), {0}), true, {}}), "{}"},
      {bin(vec({a, b}), MUL_SCALAR_PRODUCT{tReal()}, vec({c, d})), "a * c + b * d"},
      {bin(v, POW_ARR{vec2}, ic(2)), "v ^ 2"},
      // References are not literals: no rule applies and the operation stays.
      {bin(v, ADD_ARR{vec2}, w), "v + w"},
      {bin(v, MUL_SCALAR_PRODUCT{tReal()}, w), "v * w"},
  };
  for (const auto& [e, text] : rows) EXPECT_EQ(s1(e), text) << ::Exp::printExpStr(e);
  // The rule itself fails where it does not apply.
  EXPECT_TRUE(fails([&] { ::Exp::simplifyBinaryArray(v, ADD_ARR{vec2}, w); }));
  EXPECT_TRUE(fails([&] { ::Exp::simplifyBinaryArray(v, MUL_SCALAR_PRODUCT{tReal()}, w); }));
  EXPECT_TRUE(fails([&] { ::Exp::simplifyBinaryArray(v, ADD{tReal()}, w); }));
}

TEST_F(ExpArraysTest, SubscriptsPassIntoArrayExpressions) {
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplifyAsub(vec({a, b}), 2)), "b");
  EXPECT_TRUE(fails([&] { ::Exp::simplifyAsub(vec({a, b}), 0); }));
  EXPECT_TRUE(fails([&] { ::Exp::simplifyAsub(vec({a, b}), 3); }));
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplifyAsub(mat(a, b, c, d), 2)), "{c,d}");
  const std::vector<std::pair<DAE::Exp, std::string>> rows = {
      {ASUB{bin(v, ADD_ARR{vec2}, w), {ic(1)}}, "v[1] + w[1]"},
      {ASUB{bin(s, SUB_SCALAR_ARRAY{vec2}, v), {ic(2)}}, "s - v[2]"},
      {ASUB{bin(v, DIV_ARRAY_SCALAR{vec2}, s), {ic(2)}}, "v[2] / s"},
      {ASUB{UNARY{UMINUS_ARR{vec2}, v}, {ic(1)}}, "-v[1]"},
      {ASUB{bin(mat(a, b, c, d), MUL_MATRIX_PRODUCT{mat22}, mat(a, b, c, d)), {ic(1)}},
       "{a * a + b * c,a * b + b * d}"},
      // Calls and scalar products are not taken apart.
      {ASUB{bin(v, MUL_SCALAR_PRODUCT{tReal()}, w), {ic(1)}}, "(v * w)[1]"},
  };
  for (const auto& [e, text] : rows) EXPECT_EQ(s1(e), text) << ::Exp::printExpStr(e);
}

TEST_F(ExpArraysTest, ProductsOfLiterals) {
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplifyMatrixProduct(mat(a, b, c, d), mat(a, b, c, d))),
            "{{a * a + b * c,a * b + b * d},{c * a + d * c,c * b + d * d}}");
  EXPECT_TRUE(fails([&] { ::Exp::simplifyScalarProduct(vec({a, b}), ARRAY{vec2, true, {c}}); }));
  EXPECT_TRUE(fails([&] { ::Exp::simplifyScalarProduct(v, w); }));
  // A matrix row without elements gives 0.
  const DAE::Exp m = MATRIX{mat22, 2, {{}, {{c, true}, {d, true}}}};
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplifyScalarProduct(m, vec({a, b}))), "{0,c * a + d * b}");
}

}  // namespace
