// Replacement sets applied to equation-system equations: every rewritten
// expression simplified, when-equations through aliases and negated aliases,
// the inputs of an algorithm extended by their replacements, the kinds
// without a rewriting kept in place.
#include <gtest/gtest.h>

#include "backend/BackendVarTransform.hpp"
#include "model/Exp.hpp"

namespace {

DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
DAE::Exp add(DAE::Exp a, DAE::Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
DAE::Exp neg(DAE::Exp a) { return DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, std::move(a)}; }
const DAE::ElementSource src = DAE::emptyElementSource;

VarTransform::VariableReplacements repl(const std::vector<std::pair<std::string, DAE::Exp>>& rules) {
  VarTransform::VariableReplacements r = VarTransform::emptyReplacements();
  for (const auto& [from, to] : rules) r = VarTransform::addReplacement(r, cr(from), to);
  return r;
}

DAELow::Equation when(const std::string& v, const DAE::Exp& e, std::optional<DAELow::WhenEquation> next = std::nullopt) {
  return DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr(v), e, std::move(next)}, src};
}

TEST(BackendVarTransform, Equations) {
  const auto r = repl({{"y", ref("z")}});
  const struct {
    DAELow::Equation in, out;
  } rows[] = {
      // Both sides simplified, also the one without a replacement.
      {DAELow::EQUATION{add(real(1), real(2)), ref("y"), src}, DAELow::EQUATION{real(3), ref("z"), src}},
      {DAELow::SOLVED_EQUATION{cr("y"), ref("y"), src}, DAELow::SOLVED_EQUATION{cr("y"), ref("z"), src}},
      {DAELow::RESIDUAL_EQUATION{add(ref("y"), real(0)), src}, DAELow::RESIDUAL_EQUATION{ref("z"), src}},
      // An algorithm's inputs gain the replacement beside the reference its
      // statements read; what it assigns stays.
      {DAELow::ALGORITHM{0, {ref("y")}, {ref("y")}, src}, DAELow::ALGORITHM{0, {ref("y"), ref("z")}, {ref("y")}, src}},
      {DAELow::ALGORITHM{0, {ref("x")}, {ref("y")}, src}, DAELow::ALGORITHM{0, {ref("x")}, {ref("y")}, src}},
      {DAELow::COMPLEX_EQUATION{-1, ref("y"), ref("y"), src}, DAELow::COMPLEX_EQUATION{-1, ref("y"), ref("y"), src}},
  };
  for (const auto& row : rows)
    EXPECT_EQ(BackendVarTransform::replaceEquations({row.in}, r), (std::vector<DAELow::Equation>{row.out}));
  EXPECT_TRUE(BackendVarTransform::replaceEquations({}, r).empty());
}

TEST(BackendVarTransform, WhenEquations) {
  const struct {
    std::vector<std::pair<std::string, DAE::Exp>> rules;
    DAELow::Equation in, out;
  } rows[] = {
      {{{"v", ref("w")}}, when("v", ref("a")), when("w", ref("a"))},
      {{{"v", neg(ref("w"))}}, when("v", ref("a")), when("w", neg(ref("a")))},
      // A constant: the whole equation stays, its value too.
      {{{"v", real(3)}, {"a", ref("b")}}, when("v", ref("a")), when("v", ref("a"))},
      // An else-when whose variable becomes a constant keeps the first branch too.
      {{{"u", real(3)}, {"a", ref("b")}},
       when("v", ref("a"), DAELow::WhenEquation(DAELow::WHEN_EQ{1, cr("u"), ref("a"), std::nullopt})),
       when("v", ref("a"), DAELow::WhenEquation(DAELow::WHEN_EQ{1, cr("u"), ref("a"), std::nullopt}))},
  };
  for (const auto& row : rows)
    EXPECT_EQ(BackendVarTransform::replaceEquations({row.in}, repl(row.rules)), (std::vector<DAELow::Equation>{row.out}));
}

// An equation in which no rule and no simplification changes anything is
// given back as the same node; a change in any part (the else-when alone,
// the assigned variable alone) gives the rewritten equation.
TEST(BackendVarTransform, UnchangedEquationsStayTheSameNode) {
  const auto r = repl({{"y", ref("z")}});
  auto elseWhen = [](const std::string& v, const DAE::Exp& e) {
    return DAELow::WhenEquation(DAELow::WHEN_EQ{1, cr(v), e, std::nullopt});
  };
  const struct {
    DAELow::Equation in, out;
    bool same;
  } rows[] = {
      {when("v", ref("a")), when("v", ref("a")), true},
      {when("v", ref("a"), elseWhen("u", ref("b"))), when("v", ref("a"), elseWhen("u", ref("b"))), true},
      {when("v", ref("a"), elseWhen("u", ref("y"))), when("v", ref("a"), elseWhen("u", ref("z"))), false},
      {when("v", ref("a"), elseWhen("y", ref("b"))), when("v", ref("a"), elseWhen("z", ref("b"))), false},
      {when("v", ref("y")), when("v", ref("z")), false},
      {when("y", ref("a")), when("z", ref("a")), false},
      {when("v", add(ref("a"), real(0))), when("v", ref("a")), false},
      {DAELow::SOLVED_EQUATION{cr("y"), ref("a"), src}, DAELow::SOLVED_EQUATION{cr("y"), ref("a"), src}, true},
      {DAELow::RESIDUAL_EQUATION{ref("a"), src}, DAELow::RESIDUAL_EQUATION{ref("a"), src}, true},
      {DAELow::RESIDUAL_EQUATION{add(ref("a"), real(0)), src}, DAELow::RESIDUAL_EQUATION{ref("a"), src}, false},
  };
  for (const auto& row : rows) {
    const DAELow::Equation out = BackendVarTransform::replaceEquation(row.in, r);
    EXPECT_EQ(out, row.out) << DAELow::equationStr(row.in);
    EXPECT_EQ(out.sameNode(row.in), row.same) << DAELow::equationStr(row.in);
  }
}

TEST(BackendVarTransform, ArrayEquations) {
  const auto r = repl({{"y", ref("z")}});
  EXPECT_EQ(BackendVarTransform::replaceMultiDimEquations({DAELow::MultiDimEquation{{2}, ref("y"), add(ref("y"), real(0)), src}}, r),
            (std::vector<DAELow::MultiDimEquation>{DAELow::MultiDimEquation{{2}, ref("z"), ref("z"), src}}));
}

}  // namespace
