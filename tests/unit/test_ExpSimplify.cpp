// Symbolic simplification: the first pass over every expression kind, the
// binary and unary rules, constant folding in 64 bits, the normal forms of
// sums and products and the +noSimplify switch.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "model/Exp.hpp"
#include "model/Exp/hash.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace exptest;

using ExpSimplifyTest = exptest::FreshState;

template <class F>
bool succeeds(F&& f) {
  try {
    f();
    return true;
  } catch (const Failure&) {
    return false;
  }
}

using Rows = std::vector<std::pair<DAE::Exp, std::string>>;

void expectS1(const Rows& rows) {
  for (const auto& [e, text] : rows) EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(e)), text) << ::Exp::printExpStr(e);
}
void expectS(const Rows& rows) {
  for (const auto& [e, text] : rows) EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(e)), text) << ::Exp::printExpStr(e);
}

const DAE::Exp a = cr("a"), b = cr("b"), c = cr("c"), x = cr("x"), y = cr("y");
const DAE::Exp i = cr("i", tInt()), j = cr("j", tInt());
DAE::Exp iadd(DAE::Exp l, DAE::Exp r) { return bin(std::move(l), ADD{tInt()}, std::move(r)); }
DAE::Exp isub(DAE::Exp l, DAE::Exp r) { return bin(std::move(l), SUB{tInt()}, std::move(r)); }
DAE::Exp imul(DAE::Exp l, DAE::Exp r) { return bin(std::move(l), MUL{tInt()}, std::move(r)); }
DAE::Exp idiv(DAE::Exp l, DAE::Exp r) { return bin(std::move(l), DIV{tInt()}, std::move(r)); }
DAE::Exp ipow(DAE::Exp l, DAE::Exp r) { return bin(std::move(l), POW{tInt()}, std::move(r)); }

// ---------------------------------------------------------------------------
// Binary rules

TEST_F(ExpSimplifyTest, AddAndSubRules) {
  expectS1({
      {add(x, neg(y)), "x - y"},
      {add(neg(y), x), "x - y"},
      {add(rc(0.0), x), "x"},
      {add(x, ic(0)), "x"},
      {add(x, y), "x + y"},
      {sub(rc(0.0), x), "-x"},
      {sub(x, rc(0.0)), "x"},
      {sub(x, x), "0.0"},
      {isub(i, i), "0"},
      {sub(x, neg(y)), "x + y"},
      {sub(x, y), "x - y"},
  });
}

TEST_F(ExpSimplifyTest, MulRules) {
  expectS1({
      {mul(add(x, y), rc(3.0)), "x * 3.0 + y * 3.0"},
      {mul(sub(x, y), rc(3.0)), "x * 3.0 - y * 3.0"},
      {mul(rc(3.0), add(x, y)), "3.0 * (x + y)"},
      {mul(div(a, b), c), "(a * c) / b"},
      {mul(a, div(b, c)), "(a * b) / c"},
      {mul(ic(0), x), "0"},
      {mul(x, rc(0.0)), "0.0"},
      {mul(ic(1), x), "x"},
      {mul(x, rc(1.0)), "x"},
      {mul(ic(-1), x), "-x"},
      {mul(x, rc(-1.0)), "-x"},
      {mul(neg(a), neg(b)), "a * b"},
      {mul(a, neg(b)), "(-a) * b"},
      {mul(a, b), "a * b"},
  });
}

TEST_F(ExpSimplifyTest, DivRules) {
  expectS1({
      {div(add(a, b), rc(2.0)), "a / 2.0 + b / 2.0"},
      {div(sub(a, b), rc(2.0)), "a / 2.0 - b / 2.0"},
      {div(a, div(b, c)), "(a * c) / b"},
      {div(div(a, b), c), "a / (b * c)"},
      {div(rc(0.0), x), "0.0"},
      {idiv(ic(0), i), "0.0"},
      {div(x, ic(1)), "x"},
      {div(x, rc(-1.0)), "-x"},
      {div(neg(a), neg(b)), "a / b"},
      {div(a, neg(b)), "(-a) / b"},
      {div(mul(x, rc(2.0)), rc(4.0)), "0.5 * x"},
      {div(mul(rc(2.0), x), rc(4.0)), "0.5 * x"},
      {div(a, b), "a / b"},
  });
}

TEST_F(ExpSimplifyTest, PowRules) {
  expectS1({
      {pow(x, ic(1)), "x"},
      {pow(x, add(rc(0.5), rc(0.5))), "x"},
      {pow(x, ic(-1)), "1.0 / x"},
      // An Integer base is divided as a Real.
      {ipow(i, ic(-1)), "1.0 / Real(i)"},
      {pow(x, rc(0.0)), "1.0"},
      {ipow(i, ic(0)), "1"},
      {pow(ic(1), x), "1"},
      {pow(mul(a, b), c), "(a * b) ^ c"},
      // Only an Integer exponent is distributed over three factors: with
      // a Real one, two negative factors would give NaN.
      {pow(mul(mul(a, b), x), c), "(a * b * x) ^ c"},
      {pow(mul(mul(a, b), x), rc(0.5)), "(a * b * x) ^ 0.5"},
      {pow(mul(mul(a, b), x), i), "a ^ i * (b ^ i * x ^ i)"},
      {pow(mul(mul(a, b), x), rc(2.0)), "a ^ 2.0 * (b ^ 2.0 * x ^ 2.0)"},
      {pow(mul(mul(a, ic(1)), x), i), "(a * x) ^ i"},
  });
  // A constant one among the factors is left out.
  EXPECT_EQ(::Exp::simplifyBinaryDistributePow({a, ic(1), b}, c), (std::vector<DAE::Exp>{pow(a, c), pow(b, c)}));
  EXPECT_FALSE(succeeds([&] { ::Exp::simplifyBinaryDistributePow({a, TUPLE{{b}}}, c); }));
  // The powers of a distributed product carry the type of their own base.
  DAE::Exp p = ::Exp::simplify1(pow(mul(mul(i, b), x), ic(2)));
  ASSERT_TRUE(p.is<BINARY>());
  EXPECT_EQ(p.as<BINARY>().left, bin(i, POW{tInt()}, ic(2)));
}

TEST_F(ExpSimplifyTest, RelationsAndLogicKeepTheirFormArrayOperatorsDistribute) {
  expectS1({
      {rel(add(ic(1), ic(2)), LESS{tInt()}, ic(4)), "3 < 4"},
      {LBINARY{bc(true), AND{}, bc(false)}, "true AND false"},
      // One pass distributes the array operator; the next folds the elements.
      {bin(arr({ic(1)}), ADD_ARR{tArr(tInt(), {1})}, arr({ic(2)})), "{1 + 2}"},
  });
}

// ---------------------------------------------------------------------------
// Constant folding

TEST_F(ExpSimplifyTest, FoldsIn64Bits) {
  const long lmax = std::numeric_limits<long>::max(), lmin = std::numeric_limits<long>::min();
  expectS1({
      {iadd(ic(1073741823), ic(1)), "1073741824"},
      {imul(ic(65536), ic(65536)), "4294967296"},
      {imul(ic(1073741823), ic(1073741823)), "1152921502459363329"},
      {idiv(ic(7), ic(2)), "3"},
      {idiv(ic(-7), ic(2)), "-3"},
      {ipow(ic(2), ic(10)), "1024"},
      {ipow(ic(2), ic(-1)), "0.5"},
      {ipow(ic(-2), ic(-1)), "-0.5"},
      {add(ic(2), rc(0.5)), "2.5"},
      {mul(rc(1.5), ic(2)), "3.0"},
      {pow(rc(2.0), rc(3.0)), "8.0"},
      // Past the 64-bit range, and on division by zero, no fold is made.
      {iadd(ic(lmax), ic(1)), "9223372036854775807 + 1"},
      {imul(ic(4294967296), ic(4294967296)), "4294967296 * 4294967296"},
      {idiv(ic(7), ic(0)), "7 / 0"},
      {div(rc(7.0), rc(0.0)), "7.0 / 0.0"},
      {ipow(ic(0), ic(-1)), "1.0 / 0.0"},
  });
  // The quotient of the smallest Integer by -1 is not folded; the minus the
  // division by -1 becomes is kept as well.
  EXPECT_EQ(::Exp::simplify1(idiv(ic(lmin), ic(-1))), (DAE::Exp{UNARY{UMINUS{tInt()}, ic(lmin)}}));
  EXPECT_FALSE(succeeds([] { ::Exp::simplifyBinaryConst(ADD{tReal()}, sc("s"), ic(1)); }));
  EXPECT_FALSE(succeeds([] { ::Exp::simplifyBinaryConst(AND{}, bc(true), bc(true)); }));
}

TEST_F(ExpSimplifyTest, ZeroOverZeroIsKept) {
  // A division by a constant zero stays in sight through both passes.
  expectS({
      {div(rc(0.0), rc(0.0)), "0.0 / 0.0"},
      {idiv(ic(0), ic(0)), "0 / 0"},
      {div(x, rc(0.0)), "x / 0.0"},
      {div(mul(rc(0.0), x), rc(0.0)), "0.0 / 0.0"},
  });
}

// ---------------------------------------------------------------------------
// Unary rules

TEST_F(ExpSimplifyTest, UnaryRules) {
  expectS1({
      {neg(ic(5)), "-5"},
      {neg(rc(0.0)), "0.0"},
      {neg(rc(2.5)), "-2.5"},
      {neg(mul(a, b)), "(-a) * b"},
      {neg(sub(a, b)), "b - a"},
      {neg(add(a, b)), "(-a) - b"},
      {neg(div(a, b)), "(-a) / b"},
      {neg(neg(a)), "a"},
      {neg(a), "-a"},
      {neg(mul(rc(0.0), a)), "0.0"},
      {UNARY{UPLUS{tReal()}, add(x, rc(0.0))}, "x"},
      {LUNARY{NOT{}, bc(true)}, " NOT true"},
  });
  // The smallest Integer has no negation in range: kept.
  DAE::Exp m = UNARY{UMINUS{tInt()}, ic(std::numeric_limits<long>::min())};
  EXPECT_EQ(::Exp::simplify1(m), m);
}

TEST_F(ExpSimplifyTest, ConstantOne) {
  EXPECT_EQ(::Exp::createConstOne(tInt()), ic(1));
  EXPECT_EQ(::Exp::createConstOne(tReal()), rc(1.0));
  EXPECT_FALSE(succeeds([] { ::Exp::createConstOne(ET_BOOL{}); }));
  EXPECT_TRUE(::Exp::isConstMinusOne(ic(-1)));
  EXPECT_TRUE(::Exp::isConstMinusOne(rc(-1.0)));
  EXPECT_FALSE(::Exp::isConstMinusOne(neg(ic(1))));
  EXPECT_FALSE(::Exp::isConstMinusOne(ic(1)));
}

// ---------------------------------------------------------------------------
// The other records of the first pass

TEST_F(ExpSimplifyTest, IfExpressions) {
  DAE::Exp v = cr("v");
  DAE::Exp cond = rel(v, GREATER{tReal()}, iadd(ic(1), ic(1)));
  expectS1({
      {IFEXP{bc(true), add(a, rc(0.0)), b}, "a"},
      {IFEXP{rel(ic(1), GREATER{tInt()}, ic(2)), a, add(b, rc(0.0))}, "if 1 > 2 then a else b"},
      {IFEXP{c, x, add(x, rc(0.0))}, "x"},
      {IFEXP{cond, add(a, rc(0.0)), b}, "if v > 1 + 1 then a else b"},
  });
}

TEST_F(ExpSimplifyTest, Calls) {
  DAE::Exp id2 = ::Exp::simplify1(call("identity", {ic(2)}, tArr(tInt(), {2, 2})));
  ExpType row = tArr(tInt(), {2});
  EXPECT_EQ(id2, (DAE::Exp{ARRAY{tArr(tInt(), {2, 2}), false,
                                 {ARRAY{row, true, {ic(1), ic(0)}}, ARRAY{row, true, {ic(0), ic(1)}}}}}));
  expectS1({
      {call("identity", {ic(0)}), "identity(0)"},
      {call("identity", {add(x, rc(0.0))}), "identity(x)"},
      {call("f", {add(x, rc(0.0)), mul(ic(2), ic(3))}), "f(x,6)"},
      {call("sin", {ic(0)}), "sin(0)"},
  });
  DAE::Exp ne = call("noEvent", {rel(add(x, rc(0.0)), GREATER{tReal()}, call("noEvent", {y}))});
  EXPECT_EQ(::Exp::simplify1(ne), ::Exp::makeNoEvent(rel(x, GREATER{tReal()}, y)));
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(ne)), "noEvent(x > y)");
  EXPECT_EQ(::Exp::simplify1(PARTEVALFUNCTION{path("f"), {add(x, rc(0.0))}, ET_OTHER{}}),
            (DAE::Exp{PARTEVALFUNCTION{path("f"), {x}, ET_OTHER{}}}));
}

TEST_F(ExpSimplifyTest, Casts) {
  ExpType r2 = tArr(tReal(), {2});
  expectS1({
      {CAST{tReal(), ic(3)}, "3.0"},
      {CAST{tReal(), rc(2.5)}, "2.5"},
      {CAST{tReal(), add(x, rc(0.0))}, "x"},
      {CAST{tReal(), i}, "Real(i)"},
      {CAST{tReal(), IFEXP{c, ic(1), ic(2)}}, "if c then 1.0 else 2.0"},
  });
  EXPECT_EQ(::Exp::simplify1(CAST{r2, ARRAY{tArr(tInt(), {2}), true, {ic(1), i}}}),
            (DAE::Exp{ARRAY{r2, true, {rc(1.0), CAST{tReal(), i}}}}));
  ExpType r22 = tArr(tReal(), {2, 2});
  DAE::Exp m = MATRIX{tArr(tInt(), {2, 2}), 2, {{{ic(1), true}, {i, true}}, {{ic(2), true}, {ic(3), true}}}};
  EXPECT_EQ(::Exp::simplify1(CAST{r22, m}),
            (DAE::Exp{MATRIX{r22, 2, {{{rc(1.0), true}, {CAST{tReal(), i}, true}},
                                      {{rc(2.0), true}, {rc(3.0), true}}}}}));
}

TEST_F(ExpSimplifyTest, ArraySubscripts) {
  ExpType r3 = tArr(tReal(), {3});
  DAE::Exp abc = ARRAY{r3, true, {a, add(b, rc(0.0)), c}};
  expectS1({{ASUB{abc, {ic(2)}}, "b"}});
  for (long k : {0L, 4L}) {
    DAE::Exp e = ASUB{abc, {ic(k)}};
    EXPECT_EQ(::Exp::simplify1(e), e);
  }
  // A variable index, or two subscripts: unchanged, the array not simplified.
  DAE::Exp byVar = ASUB{abc, {cr("v", tInt())}};
  EXPECT_EQ(::Exp::simplify1(byVar), byVar);
  DAE::Exp twice = ASUB{abc, {ic(1), ic(1)}};
  EXPECT_EQ(::Exp::simplify1(twice), twice);

  // A qualified reference takes the index on its last part.
  DAE::Exp ab = cr(qual("a", id("b", {}, r3)), r3);
  EXPECT_EQ(::Exp::simplify1(ASUB{ab, {ic(2)}}), cr(qual("a", id("b", {ix(2)}, tReal())), tReal()));
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(ASUB{ab, {ic(2)}})), "a.b[2]");
  // A field of an array of components takes the index on the components
  // (the first slice or whole dimension of the reference), at any depth;
  // a qualifier read at an index leaves the index to the parts after it.
  ExpType r2 = tArr(tReal(), {2});
  ExpType fields23 = tArr(tReal(), {2, 3});
  DAE::Exp ints12 = ARRAY{tArr(tInt(), {2}), true, {ic(1), ic(2)}};
  const std::vector<std::pair<DAE::Exp, std::string>> fields = {
      {ASUB{cr(qual("sa", id("u"), {SLICE{ints12}}), r2), {ic(2)}}, "sa[2].u"},
      {ASUB{cr(qual("sa", id("v", {}, r3), {WHOLEDIM{}}), fields23), {ic(1)}}, "sa[1].v"},
      {ASUB{cr(qual("m", qual("sa", id("u"), {SLICE{ints12}})), r2), {ic(1)}}, "m.sa[1].u"},
      {ASUB{cr(qual("sa", id("v", {}, r3), {ix(2)}), r3), {ic(3)}}, "sa[2].v[3]"},
  };
  for (const auto& [e, text] : fields) {
    const DAE::Exp s = ::Exp::simplify1(e);
    EXPECT_EQ(::Exp::printExpStr(s), text);
    EXPECT_EQ(::Exp::typeof(s), text == "sa[1].v" ? r3 : ExpType(tReal())) << text;
  }
  ExpType r23 = tArr(tReal(), {2, 3});
  EXPECT_EQ(::Exp::simplify1(ASUB{cr(id("z", {ix(1)}, r23), r23), {ic(3)}}),
            cr(id("z", {ix(1), ix(3)}, r3), r3));

  DAE::Exp m = MATRIX{tArr(tReal(), {2, 2}), 2, {{{a, true}, {b, true}}, {{add(c, rc(0.0)), true}, {x, false}}}};
  EXPECT_EQ(::Exp::simplify1(ASUB{m, {ic(2)}}), (DAE::Exp{ARRAY{tArr(tReal(), {2}), false, {c, x}}}));
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(ASUB{IFEXP{c, abc, ARRAY{r3, true, {x, y, a}}}, {ic(2)}})),
            "if c then b else y");
}

TEST_F(ExpSimplifyTest, ElementsOfRangesWhoseSizeTheBoundsFix) {
  ExpType iv = tArr(tInt(), {std::nullopt});
  auto range = [&](DAE::Exp start, std::optional<DAE::Exp> step, DAE::Exp stop) {
    return DAE::Exp{RANGE{iv, std::move(start), std::move(step), std::move(stop)}};
  };
  // i:i+1 has two elements, i+4:-2:i three, whatever i is.
  expectS1({
      {ASUB{range(i, std::nullopt, iadd(i, ic(1))), {ic(1)}}, "i"},
      {ASUB{range(i, std::nullopt, iadd(ic(1), i)), {ic(2)}}, "i + 1"},
      {ASUB{range(iadd(i, ic(4)), ic(-2), i), {ic(3)}}, "i"},
      {ASUB{range(isub(i, j), std::nullopt, isub(i, isub(j, ic(2)))), {ic(3)}}, "i - j + 2"},
  });
  // Outside the range, a size that varies or a step of no literal:
  // unchanged.
  for (const DAE::Exp& e : {DAE::Exp{ASUB{range(i, std::nullopt, iadd(i, ic(1))), {ic(3)}}},
                            DAE::Exp{ASUB{range(i, std::nullopt, iadd(i, ic(1))), {ic(0)}}},
                            DAE::Exp{ASUB{range(i, std::nullopt, j), {ic(1)}}},
                            DAE::Exp{ASUB{range(i, ic(-1), iadd(i, ic(1))), {ic(1)}}},
                            DAE::Exp{ASUB{range(i, j, iadd(i, ic(1))), {ic(1)}}}})
    EXPECT_EQ(::Exp::simplify1(e), e) << ::Exp::printExpStr(e);
  // An element of a slice at such bounds is read in the whole variable,
  // whose type the name keeps (a literal element as before).
  ExpType r5 = tArr(tReal(), {5});
  DAE::Exp slice = cr(id("x", {DAE::SLICE{range(i, std::nullopt, iadd(i, ic(1)))}}, r5), tArr(tReal(), {2}));
  EXPECT_EQ(::Exp::simplify1(ASUB{slice, {ic(2)}}), cr(id("x", {DAE::INDEX{iadd(i, ic(1))}}, r5), tReal()));
  DAE::Exp fixed = cr(id("x", {DAE::SLICE{range(ic(2), std::nullopt, ic(3))}}, r5), tArr(tReal(), {2}));
  EXPECT_EQ(::Exp::simplify1(ASUB{fixed, {ic(2)}}), cr(id("x", {ix(3)}, tReal()), tReal()));
}

TEST_F(ExpSimplifyTest, NestedCastsAndSubscriptsSimplifyAtOnce) {
  // Each level simplifies its operand once: 40 levels are 40 steps.
  DAE::Exp e = add(ic(1), ic(2));
  for (int k = 0; k < 40; ++k) e = CAST{tReal(), e};
  EXPECT_EQ(::Exp::simplify1(e), rc(3.0));
  DAE::Exp arrs = add(x, rc(0.0));
  for (int k = 0; k < 40; ++k) arrs = ARRAY{ET_OTHER{}, false, {arrs}};
  for (int k = 0; k < 40; ++k) arrs = ASUB{arrs, {ic(1)}};
  EXPECT_EQ(::Exp::simplify1(arrs), x);
  DAE::Exp mixed = ARRAY{tArr(tInt(), {1}), true, {ic(4)}};
  for (int k = 0; k < 40; ++k) mixed = ARRAY{ET_OTHER{}, false, {CAST{tReal(), ASUB{mixed, {ic(1)}}}}};
  EXPECT_EQ(::Exp::simplify1(CAST{tReal(), ASUB{mixed, {ic(1)}}}), rc(4.0));
}

TEST_F(ExpSimplifyTest, ReferencesSubscriptedByIndexArrays) {
  ExpType r3 = tArr(tReal(), {3});
  ExpType r33 = tArr(tReal(), {3, 3});
  DAE::Exp idx12 = ARRAY{tArr(tInt(), {2}), true, {ic(1), ic(2)}};
  DAE::Exp idx23 = ARRAY{tArr(tInt(), {2}), true, {ic(2), ic(3)}};
  auto xr = [&](std::vector<Subscript> subs, ExpType t) { return cr(id("x", std::move(subs), t), tReal()); };
  ExpType v2 = tArr(tReal(), {2});
  EXPECT_EQ(::Exp::simplify1(xr({SLICE{idx12}}, r3)), (DAE::Exp{ARRAY{v2, true, {xr({ix(1)}, r3), xr({ix(2)}, r3)}}}));
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(xr({SLICE{idx12}}, r3))), "{x[1],x[2]}");
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(xr({SLICE{idx12}, SLICE{idx23}}, r33))),
            "{{x[1,2],x[1,3]},{x[2,2],x[2,3]}}");
  DAE::Exp mixed = xr({SLICE{idx12}, ix(3)}, r33);
  EXPECT_EQ(::Exp::simplify1(mixed), mixed);
  DAE::Exp q = cr(qual("p", id("x", {SLICE{idx12}}, r3)), tReal());
  EXPECT_EQ(::Exp::simplify1(q), q);
  EXPECT_FALSE(succeeds([&] { ::Exp::simplifyCref2(add(x, y), {SLICE{idx12}}); }));
  EXPECT_EQ(::Exp::simplifyCref2(x, {}), x);
}

TEST_F(ExpSimplifyTest, MatrixElementsGetBothPasses) {
  DAE::Exp m = MATRIX{tArr(tReal(), {1, 2}), 1, {{{add(x, x), true}, {mul(ic(2), ic(3)), true}}}};
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify1(m)), "{{2.0 * x,6}}");
}

// ---------------------------------------------------------------------------
// The second pass and the switch

TEST_F(ExpSimplifyTest, ConstantsSortedFirst) {
  expectS({
      {iadd(iadd(iadd(i, ic(2)), j), ic(3)), "5 + (i + j)"},
      {imul(imul(ic(2), i), ic(3)), "6 * i"},
      {add(add(x, rc(1.0)), y), "1.0 + (x + y)"},
      {add(x, y), "x + y"},
      {add(add(a, b), c), "a + (b + c)"},
      // A difference on top is left as it is.
      {sub(add(x, y), x), "x + y - x"},
  });
  EXPECT_EQ(::Exp::simplifyBinarySortConstants(sub(add(x, rc(1.0)), ic(2))), sub(add(x, rc(1.0)), ic(2)));
  EXPECT_EQ(::Exp::simplifyBinaryCoeff(sub(add(x, x), x)), sub(add(x, x), x));
}

TEST_F(ExpSimplifyTest, AddConstantsFoldFromTheRight) {
  EXPECT_EQ(::Exp::simplifyBinaryAddConstants({}), std::vector<DAE::Exp>{});
  EXPECT_EQ(::Exp::simplifyBinaryAddConstants({ic(1), rc(2.5), ic(3)}), std::vector<DAE::Exp>{rc(6.5)});
  EXPECT_EQ(::Exp::simplifyBinaryMulConstants({ic(2), ic(3), ic(4)}), std::vector<DAE::Exp>{ic(24)});
  EXPECT_FALSE(succeeds([] { ::Exp::simplifyBinaryMulConstants({ic(2), sc("s")}); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_FALSE(succeeds([] { ::Exp::simplifyBinaryAddConstants({ic(1), sc("s"), ic(2)}); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  flags({"+d=failtrace"});
  // Each level of the fold above the failing one reports.
  EXPECT_FALSE(succeeds([] { ::Exp::simplifyBinaryAddConstants({ic(1), sc("s"), ic(2)}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "-Exp.simplifyBinaryAddConstants failed\n-Exp.simplifyBinaryAddConstants failed\n");
}

TEST_F(ExpSimplifyTest, LikeTermsAndFactorsJoined) {
  expectS({
      {add(x, x), "2.0 * x"},
      {iadd(i, i), "2 * i"},
      {add(mul(rc(3.0), x), mul(x, rc(2.5))), "5.5 * x"},
      {mul(x, x), "x ^ 2.0"},
      {add(add(x, y), x), "2.0 * x + y"},
  });
  auto texts = [](const std::vector<DAE::Exp>& l) {
    std::vector<std::string> out;
    for (const auto& e : l) out.push_back(::Exp::printExpStr(e));
    return out;
  };
  using T = std::vector<std::string>;
  EXPECT_EQ(texts(::Exp::simplifyAdd({x, x, y})), (T{"2.0 * x", "y"}));
  EXPECT_EQ(::Exp::simplifyAdd({i, i, j})[0], imul(ic(2), i));
  EXPECT_EQ(texts(::Exp::simplifyAdd({x, y, neg(x)})), (T{"x", "y", "-x"}));
  EXPECT_EQ(texts(::Exp::simplifyAdd({mul(ic(3), x), mul(x, rc(2.5))})), (T{"5.5 * x"}));
  EXPECT_EQ(texts(::Exp::simplifyAdd({mul(rc(0.5), i)})), (T{"0 * i"}));
  EXPECT_EQ(texts(::Exp::simplifyAdd({mul(rc(2.0), x), y, add(x, x), mul(ic(3), ic(4))})),
            (T{"4.0 * x", "y", "4 * 3"}));
  EXPECT_EQ(texts(::Exp::simplifyAdd({x, mul(rc(0.0), y), neg(x), y})), (T{"x", "y", "-x"}));
  EXPECT_EQ(texts(::Exp::simplifyMul({x, x})), (T{"x ^ 2.0"}));
  EXPECT_EQ(::Exp::simplifyMul({x, x})[0], pow(x, rc(2.0)));
  EXPECT_EQ(texts(::Exp::simplifyMul({ipow(x, ic(2)), ipow(x, UNARY{UMINUS{tInt()}, ic(2)})})), (T{"x ^ 0.0"}));
  EXPECT_EQ(texts(::Exp::simplifyMul({pow(x, ic(3)), pow(x, ic(-1))})), (T{"x ^ 2.0"}));
  EXPECT_EQ(texts(::Exp::simplifyMul({x, div(rc(1.0), x)})), (T{"x", "1.0 / x"}));
  EXPECT_EQ(texts(::Exp::simplifyMul({mul(y, y), x, pow(y, rc(0.5))})), (T{"y ^ 2.5", "x"}));
  // A difference and its swapped form differ in sign: not joined.
  EXPECT_EQ(texts(::Exp::simplifyMul({sub(a, b), sub(b, a)})), (T{"a - b", "b - a"}));
  EXPECT_EQ(texts(::Exp::simplifyMul({sub(a, b), sub(a, b)})), (T{"(a - b) ^ 2.0"}));
  // Integer factors joined stay an Integer power: i*i is no Real (an Integer
  // array filled with {i*i for ...} would read doubles).
  EXPECT_EQ(::Exp::simplifyMul({i, i})[0], ipow(i, ic(2)));
  EXPECT_EQ(::Exp::simplifyMul({i, i, i, j})[0], ipow(i, ic(3)));
  EXPECT_TRUE(::Exp::typeof(::Exp::simplify(imul(i, i))).is<ET_INT>());
  EXPECT_EQ(::Exp::simplify(isub(imul(ic(3), ic(3)), ic(4))), ic(5));
  EXPECT_EQ(::Exp::simplify(imul(ic(3), ic(3))), ic(9));
}

TEST_F(ExpSimplifyTest, JoinsMatchStructuralEquality) {
  // Stringified and qualified references that print alike are one term;
  // references differing only in subscripts are two.
  DAE::Exp ab = cr(qual("a", id("b")));
  DAE::Exp abStr = cr(id("a.b"));
  EXPECT_TRUE(::Exp::expEqual(ab, abStr));
  EXPECT_EQ(::Exp::expHash(ab), ::Exp::expHash(abStr));
  EXPECT_EQ(::Exp::simplifyAdd({ab, abStr}).size(), 1u);
  DAE::Exp x1 = cr(id("x", {ix(1)})), x2 = cr(id("x", {ix(2)}));
  EXPECT_EQ(::Exp::simplifyAdd({x1, x2, x1}).size(), 2u);
  EXPECT_EQ(::Exp::expHash(rc(0.0)), ::Exp::expHash(rc(-0.0)));
  // Coefficients are added from the last occurrence back to the first.
  auto ps = ::Exp::simplifyAddJoinTerms({{x, 0.1}, {y, 1.0}, {x, 0.2}, {x, 0.3}});
  ASSERT_EQ(ps.size(), 2u);
  EXPECT_EQ(ps[0].second, 0.1 + (0.2 + (0.3 + 0.0)));
  EXPECT_EQ(ps[1].first, y);
}

TEST_F(ExpSimplifyTest, ReferenceHashWithoutTheExpressionEqualsItsHash) {
  const std::vector<ComponentRef> refs = {
      id("x"),
      id("a.b"),
      qual("a", id("b")),
      id("v", {ix(2)}),
      id("m", {ix(-3), ix(10)}),
      qual("c", id("d", {ix(cr("k"))}), {ix(1)}),
      id(""),
  };
  for (const ComponentRef& c : refs)
    for (const ExpType& t : {ExpType{ET_REAL{}}, ExpType{ET_INT{}}, ExpType{ET_OTHER{}}})
      EXPECT_EQ(::Exp::crefExpHash(c), ::Exp::expHash(cr(c, t))) << ::Exp::printComponentRefStr(c);
}

TEST_F(ExpSimplifyTest, LongListsJoinWhatExpEqualJoins) {
  // Long lists are joined through the hash: inside if-expressions, array
  // subscripts, calls and array literals a stringified reference equals the
  // qualified one it prints as, so each such pair is one term.
  const DAE::Exp ab = cr(qual("a", id("b"))), abStr = cr(id("a.b"));
  const DAE::Exp c1 = cr("c1", ET_BOOL{});
  const std::vector<std::pair<DAE::Exp, DAE::Exp>> alike = {
      {IFEXP{c1, ab, y}, IFEXP{c1, abStr, y}},
      {ASUB{arr({ab, y}), {ic(1)}}, ASUB{arr({abStr, y}), {ic(1)}}},
      {call("f", {ab}), call("f", {abStr})},
      {arr({y, ab}), arr({y, abStr})},
  };
  for (const auto& [e1, e2] : alike) {
    ASSERT_TRUE(::Exp::expEqual(e1, e2));
    std::vector<DAE::Exp> ts;
    ts.push_back(e1);
    for (long k = 1; k <= 20; ++k) ts.push_back(IFEXP{c1, cr(id("x", {ix(k)})), y});
    ts.push_back(e2);
    const std::vector<DAE::Exp> joined = ::Exp::simplifyAdd(ts);
    ASSERT_EQ(joined.size(), 21u) << ::Exp::printExpStr(e1);
    // The first occurrence keeps its place and takes the coefficient.
    EXPECT_EQ(joined[0], mul(rc(2.0), e1));
    EXPECT_EQ(joined[20], ts[20]);
  }
  // Distinct if-expressions stay apart, each in its place.
  std::vector<DAE::Exp> distinct;
  for (long k = 1; k <= 20; ++k) distinct.push_back(IFEXP{c1, cr(id("x", {ix(k)})), cr(id("x", {ix(k + 1)}))});
  EXPECT_EQ(::Exp::simplifyAdd(distinct), distinct);
  std::vector<DAE::Exp> twice = distinct;
  twice.insert(twice.end(), distinct.begin(), distinct.end());
  const std::vector<DAE::Exp> products = ::Exp::simplifyMul(twice);
  ASSERT_EQ(products.size(), 20u);
  EXPECT_EQ(products[7], pow(distinct[7], rc(2.0)));
}

TEST_F(ExpSimplifyTest, NestsOfSumsInProductsSimplifyAsWithoutRemembering) {
  // p * (0.5 * q / x + p * (...)) as polynomial fits are written for
  // evaluation: every level is normalised again by each enclosing one, which
  // the second pass remembers; with failtrace on it remembers nothing.
  DAE::Exp nest = mul(cr("p"), x);
  for (long k = 1; k <= 4; ++k)
    nest = mul(cr("p"), add(div(mul(rc(0.5), cr(id("q", {ix(k)}))), cr(id("x", {ix(k)}))), nest));
  // A shared subtree, a factor met twice and a negative zero.
  const DAE::Exp shared = mul(mul(nest, add(nest, rc(-0.0))), sub(y, neg(nest)));
  const std::vector<std::pair<DAE::Exp, std::string>> rows = {
      {nest, "p * (0.5 * q[4] / x[4] + p * (0.5 * q[3] / x[3] + p * (0.5 * q[2] / x[2] + p * (0.5 * q[1] / x[1] + p * x))))"},
      {shared,
       "p ^ 2.0 * ((0.5 * q[4] / x[4] + p * (0.5 * q[3] / x[3] + p * (0.5 * q[2] / x[2] + p * (0.5 * q[1] / x[1] + p * x)))) ^ 2.0 *"
       " (y - (-p) * (0.5 * q[4] / x[4] + p * (0.5 * q[3] / x[3] + p * (0.5 * q[2] / x[2] + p * (0.5 * q[1] / x[1] + p * x))))))"},
  };
  std::vector<std::string> remembered;
  for (const auto& [e, text] : rows) {
    remembered.push_back(::Exp::printExpStr(::Exp::simplify(e)));
    EXPECT_EQ(remembered.back(), text);
  }
  flags({"+d=failtrace"});
  for (size_t k = 0; k < rows.size(); ++k) EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(rows[k].first)), remembered[k]);
}

// ---------------------------------------------------------------------------
// Long sums and chains, simplified level by level as the front end does

DAE::Exp xk(long k) { return cr(id("x", {ix(k)})); }
DAE::Exp yk(long k) { return cr(id("y", {ix(k)})); }
DAE::Exp ik(long k) { return cr(id("i", {ix(k)}, tInt()), tInt()); }

// The terms summed as the front end elaborates a + b + c ...: each partial
// sum is simplified and its result is the left operand of the next level.
DAE::Exp elaborated(const std::vector<DAE::Exp>& ts, const Operator& op = ADD{ET_REAL{}}) {
  DAE::Exp s = ::Exp::simplify(ts[0]);
  for (size_t k = 1; k < ts.size(); ++k) s = ::Exp::simplify(bin(s, op, ::Exp::simplify(ts[k])));
  return s;
}

std::vector<DAE::Exp> refs(long from, long to, DAE::Exp (*make)(long) = xk) {
  std::vector<DAE::Exp> out;
  for (long k = from; k <= to; ++k) out.push_back(make(k));
  return out;
}

std::vector<DAE::Exp> with(std::vector<DAE::Exp> ts, size_t at, DAE::Exp t) {
  ts.insert(ts.begin() + static_cast<long>(at), std::move(t));
  return ts;
}

std::vector<DAE::Exp> mapped(const std::vector<DAE::Exp>& ts, DAE::Exp (*f)(const DAE::Exp&)) {
  std::vector<DAE::Exp> out;
  for (const auto& t : ts) out.push_back(f(t));
  return out;
}

DAE::Exp rightNested(const std::vector<DAE::Exp>& ts) {
  DAE::Exp s = ts.back();
  for (size_t k = ts.size() - 1; k-- > 0;) s = add(ts[k], s);
  return s;
}

TEST_F(ExpSimplifyTest, LongSumsSimplifyAsWithoutShortcuts) {
  ::Exp::resetSimplifyMemory();
  // The sum of 40 distinct references is kept in the order written, nested
  // to the right.
  std::string expected = "x[39] + x[40]";
  for (long k = 38; k >= 1; --k) expected = "x[" + std::to_string(k) + "] + (" + expected + ")";
  EXPECT_EQ(::Exp::printExpStr(elaborated(refs(1, 40))), expected);

  // Each shape is simplified twice (the second time the first's results are
  // known), then with failtrace on, which takes no shortcut.
  const std::vector<DAE::Exp> xs = refs(1, 40);
  const auto twice = [](const DAE::Exp& t) { return add(t, t); };
  const auto ints = [] {
    std::vector<DAE::Exp> ts = refs(1, 30, ik);
    ts[20] = bin(ic(2), MUL{tInt()}, ik(21));
    ts[25] = bin(ik(26), MUL{tInt()}, ic(3));
    return ts;
  };
  const std::vector<std::function<DAE::Exp()>> shapes = {
      [&] { return elaborated(with(xs, 30, xk(7))); },                       // a term met again late
      [&] { return elaborated(with(xs, 30, mul(rc(0.5), xk(7)))); },         // ... with a coefficient
      [&] { return elaborated(with(xs, 20, rc(2.5))); },                     // a constant inside
      [&] { return elaborated(with(with(xs, 20, rc(2.5)), 35, ic(-1))); },   // two constants
      [&] { return elaborated(with(xs, 0, rc(1.0))); },                      // a constant first
      [&] { return elaborated(with(xs, 39, rc(0.0))); },                     // a zero
      [&] { return elaborated(mapped(xs, [](const DAE::Exp& t) { return mul(rc(0.5), t); })); },
      [&] { return elaborated(mapped(xs, [](const DAE::Exp& t) { return mul(t, rc(3.0)); })); },
      [&] { return elaborated(mapped(xs, [](const DAE::Exp& t) { return mul(rc(-0.0), t); })); },
      [&] { return elaborated(mapped(xs, [](const DAE::Exp& t) { return neg(t); })); },
      [&] { return elaborated(mapped(xs, [](const DAE::Exp& t) { return call("sin", {t}); })); },
      [&] { return elaborated(mapped(xs, [](const DAE::Exp& t) { return mul(t, cr("p")); })); },
      [&] { return elaborated(with(xs, 25, twice(xk(3)))); },
      [&] { return elaborated(with(xs, 25, neg(xk(3)))); },
      [&] { return elaborated(with(xs, 25, sub(cr("p"), xk(3)))); },
      [&] { return elaborated(xs, SUB{ET_REAL{}}); },
      [&] { return elaborated(ints(), ADD{tInt()}); },
      [&] { return elaborated(with(ints(), 28, ik(21)), ADD{tInt()}); },
      // Sums of two long sums: apart, sharing a term, the same sum twice.
      [&] { return ::Exp::simplify(add(elaborated(refs(1, 20)), elaborated(refs(1, 20, yk)))); },
      [&] { return ::Exp::simplify(add(elaborated(refs(1, 20)), elaborated(refs(15, 35)))); },
      [&] { return ::Exp::simplify(add(elaborated(refs(1, 3)), elaborated(refs(1, 20, yk)))); },
      [&] {
        DAE::Exp s = elaborated(refs(1, 20));
        return ::Exp::simplify(add(s, s));
      },
      [&] { return ::Exp::simplify(add(cr("p"), elaborated(refs(1, 20)))); },
      [&] { return ::Exp::simplify(add(xk(20), elaborated(refs(1, 20)))); },
      // Whole sums in one call, nested either way.
      [&] { return ::Exp::simplify(rightNested(with(xs, 33, xk(2)))); },
      [&] { return ::Exp::simplify(rightNested(with(xs, 10, rc(4.0)))); },
      [&] {
        DAE::Exp s = xs[0];
        for (size_t k = 1; k < xs.size(); ++k) s = add(s, xs[k]);
        return ::Exp::simplify(add(s, xk(1)));
      },
      // Alternating chains, and sums of them.
      [&] {
        DAE::Exp e = sub(xk(1), cr("z"));
        for (long k = 0; k < 40; ++k) e = ::Exp::simplify(sub(k % 2 == 0 ? cr("z") : xk(1), e));
        return ::Exp::simplify(add(neg(e), xk(1)));
      },
      [&] {
        DAE::Exp e = xk(40);
        for (long k = 39; k >= 1; --k) e = ::Exp::simplify(sub(xk(k), e));
        return ::Exp::simplify(add(e, elaborated(refs(1, 20))));
      },
      // A known sum simplified again, and as the operand of other rules.
      [&] { return ::Exp::simplify(::Exp::simplify(elaborated(with(xs, 10, mul(rc(0.5), xk(3)))))); },
      [&] { return ::Exp::simplify(add(elaborated(xs), rc(1.0))); },
      [&] { return ::Exp::simplify(add(rc(1.0), elaborated(xs))); },
      [&] { return ::Exp::simplify(sub(elaborated(xs), xk(3))); },
      [&] { return ::Exp::simplify(sub(xk(3), elaborated(xs))); },
      [&] { return ::Exp::simplify(mul(elaborated(xs), rc(2.0))); },
      [&] { return ::Exp::simplify(div(elaborated(xs), rc(4.0))); },
      [&] { return ::Exp::simplify(add(elaborated(xs), neg(elaborated(refs(1, 20))))); },
      // A term holding the very sum it is added to.
      [&] {
        DAE::Exp s = elaborated(xs);
        return ::Exp::simplify(add(s, mul(cr("p"), s)));
      },
      [&] {
        DAE::Exp s = elaborated(xs);
        return ::Exp::simplify(add(mul(cr("p"), add(s, xk(41))), s));
      },
      // A long sum inside a product and under a sign.
      [&] { return ::Exp::simplify(mul(cr("p"), add(elaborated(refs(1, 20)), xk(21)))); },
      [&] { return ::Exp::simplify(neg(add(elaborated(refs(1, 20)), xk(21)))); },
  };
  std::vector<std::string> texts;
  for (const auto& shape : shapes) {
    const std::string first = ::Exp::printExpStr(shape());
    EXPECT_EQ(::Exp::printExpStr(shape()), first);
    texts.push_back(first);
  }
  testing::internal::CaptureStdout();
  flags({"+d=failtrace"});
  std::vector<std::string> plain;
  for (const auto& shape : shapes) plain.push_back(::Exp::printExpStr(shape()));
  testing::internal::GetCapturedStdout();
  for (size_t k = 0; k < shapes.size(); ++k) EXPECT_EQ(texts[k], plain[k]) << "shape " << k;
  // Two of them by hand: the late term joins the first, the constant comes first.
  EXPECT_EQ(texts[0].substr(0, 40), "x[1] + (x[2] + (x[3] + (x[4] + (x[5] + (");
  EXPECT_NE(texts[0].find("(x[6] + (2.0 * x[7] + (x[8] + "), std::string::npos);
  EXPECT_EQ(texts[2].substr(0, 22), "2.5 + (x[1] + (x[2] + ");
}

TEST_F(ExpSimplifyTest, AlternatingChainKeepsItsShape) {
  // x - (z - (x - (z - ...))) elaborated from the inside: every level is
  // its own simplified form.
  const DAE::Exp z = cr("z");
  DAE::Exp e = sub(x, z);
  for (int k = 0; k < 4; ++k) e = ::Exp::simplify(sub(k % 2 == 0 ? z : x, e));
  EXPECT_EQ(::Exp::printExpStr(e), "x - (z - (x - (z - (x - z))))");
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(sub(x, e))), "x - (x - (z - (x - (z - (x - z)))))");
  // A level that does simplify: the operand met again.
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(sub(e, e))), "0.0");
}

// A chain of (operator, operand) levels over a first operand, each level
// simplify(BINARY{level below, op, operand}); and the same through a
// ChainSimplifier, whose result is also asked for at `midway` levels.
using Chain = std::vector<std::pair<Operator, DAE::Exp>>;
DAE::Exp byLevels(const DAE::Exp& first, const Chain& levels) {
  DAE::Exp s = first;
  for (const auto& [op, t] : levels) s = ::Exp::simplify(bin(s, op, t));
  return s;
}
DAE::Exp byChain(const DAE::Exp& first, const Chain& levels, const std::vector<size_t>& midway = {}) {
  ::Exp::ChainSimplifier chain(first);
  for (size_t k = 0; k < levels.size(); ++k) {
    chain.add(levels[k].first, levels[k].second);
    for (size_t m : midway)
      if (m == k) chain.result();
  }
  return chain.result();
}
Chain chainOf(const Operator& op, const std::vector<DAE::Exp>& ts) {
  Chain out;
  for (size_t k = 1; k < ts.size(); ++k) out.emplace_back(op, ts[k]);
  return out;
}

TEST_F(ExpSimplifyTest, ChainSimplifierGivesWhatEveryLevelGives) {
  ::Exp::resetSimplifyMemory();
  const std::vector<DAE::Exp> xs = refs(1, 40);
  const Operator radd = ADD{ET_REAL{}}, rmul = MUL{ET_REAL{}}, iaddOp = ADD{tInt()}, imulOp = MUL{tInt()};
  const auto scaled = [](const DAE::Exp& t) { return mul(rc(0.5), t); };
  struct Case {
    const char* name;
    std::vector<DAE::Exp> operands;
    Operator op;
  };
  const std::vector<Case> cases = {
      {"sum", xs, radd},
      {"sum, a term met again late", with(xs, 32, xk(7)), radd},
      {"sum, a scaled term met again", with(xs, 32, scaled(xk(7))), radd},
      {"sum, a constant inside", with(xs, 22, rc(2.5)), radd},
      {"sum, a constant first", with(xs, 0, rc(1.0)), radd},
      {"sum, constants first and late", with(with(xs, 0, rc(1.0)), 36, ic(2)), radd},
      {"sum, a zero late", with(xs, 28, rc(0.0)), radd},
      {"sum, a negation late", with(xs, 28, neg(xk(70))), radd},
      {"sum of scaled terms", mapped(xs, [](const DAE::Exp& t) { return mul(rc(0.5), t); }), radd},
      {"sum of calls", mapped(xs, [](const DAE::Exp& t) { return call("sin", {t}); }), radd},
      {"sum, a long sum as a term", with(xs, 28, rightNested(refs(1, 20, yk))), radd},
      {"sum, the first term again", with(xs, 36, xk(1)), radd},
      {"Integer sum", refs(1, 30, ik), iaddOp},
      {"sum of Integers and Reals", with(refs(1, 30, ik), 22, xk(1)), radd},
      {"product", xs, rmul},
      {"product, a factor met again late", with(xs, 32, xk(7)), rmul},
      {"product, a constant inside", with(xs, 22, rc(2.0)), rmul},
      {"product, a one inside", with(xs, 22, rc(1.0)), rmul},
      {"product, a zero inside", with(xs, 22, rc(0.0)), rmul},
      {"product, a negation late", with(xs, 28, neg(xk(70))), rmul},
      {"product, a call late", with(xs, 28, call("sin", {xk(70)})), rmul},
      {"product, a sum late", with(xs, 28, add(xk(70), xk(71))), rmul},
      {"product, an Integer reference late", with(xs, 28, ik(3)), rmul},
      {"Integer product", refs(1, 30, ik), imulOp},
      {"difference", xs, SUB{ET_REAL{}}},
  };
  for (const Case& c : cases) {
    const Chain levels = chainOf(c.op, c.operands);
    const std::string expected = ::Exp::printExpStr(byLevels(c.operands[0], levels));
    EXPECT_EQ(::Exp::printExpStr(byChain(c.operands[0], levels)), expected) << c.name;
    EXPECT_EQ(::Exp::printExpStr(byChain(c.operands[0], levels, {16, 17, 30})), expected) << c.name;
    // The chain's result is known to the next simplification as the levels' is.
    EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(bin(byChain(c.operands[0], levels), c.op, cr("p")))),
              ::Exp::printExpStr(::Exp::simplify(bin(byLevels(c.operands[0], levels), c.op, cr("p")))))
        << c.name;
  }
  // Sums and products mixed in one chain, and a chain started again.
  Chain mixed = chainOf(radd, refs(0, 20));
  for (const auto& [op, t] : chainOf(rmul, refs(20, 40))) mixed.emplace_back(op, t);
  for (const auto& [op, t] : chainOf(radd, refs(40, 60))) mixed.emplace_back(op, t);
  EXPECT_EQ(::Exp::printExpStr(byChain(xk(0), mixed)), ::Exp::printExpStr(byLevels(xk(0), mixed)));
  ::Exp::ChainSimplifier chain(xk(0));
  for (const auto& [op, t] : chainOf(radd, xs)) chain.add(op, t);
  chain.restart(yk(1));
  for (const auto& [op, t] : chainOf(radd, refs(1, 30, yk))) chain.add(op, t);
  EXPECT_EQ(::Exp::printExpStr(chain.result()), ::Exp::printExpStr(byLevels(yk(1), chainOf(radd, refs(1, 30, yk)))));
  // Two results by hand: the product nests to the right, the late factor
  // met again becomes a power.
  std::string product = "x[39] * x[40]";
  for (long k = 38; k >= 1; --k) product = "x[" + std::to_string(k) + "] * (" + product + ")";
  EXPECT_EQ(::Exp::printExpStr(byChain(xs[0], chainOf(rmul, xs))), product);
  EXPECT_NE(::Exp::printExpStr(byChain(xs[0], chainOf(rmul, with(xs, 32, xk(7))))).find("x[7] ^ 2.0"),
            std::string::npos);
  // Under failtrace every level goes by the rules: the same results.
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.push_back(::Exp::printExpStr(byChain(c.operands[0], chainOf(c.op, c.operands))));
  testing::internal::CaptureStdout();
  flags({"+d=failtrace"});
  for (size_t k = 0; k < cases.size(); ++k)
    EXPECT_EQ(::Exp::printExpStr(byChain(cases[k].operands[0], chainOf(cases[k].op, cases[k].operands))), texts[k])
        << cases[k].name;
  testing::internal::GetCapturedStdout();
}

TEST_F(ExpSimplifyTest, LongProductOfDistinctReferencesIsItsOwnForm) {
  // Nested to the right as the rules nest it: given back as it is, the
  // same tree the rules give. A factor met twice, a constant or an Integer
  // factor goes by the rules.
  const std::vector<DAE::Exp> xs = refs(1, 40);
  const auto nested = [](const std::vector<DAE::Exp>& fs, const Operator& op) {
    DAE::Exp p = fs.back();
    for (size_t k = fs.size() - 1; k-- > 0;) p = bin(fs[k], op, p);
    return p;
  };
  const DAE::Exp p = nested(xs, MUL{ET_REAL{}});
  EXPECT_TRUE(::Exp::simplify(p).sameNode(p));
  const std::vector<DAE::Exp> shapes = {p,
                                        nested(with(xs, 30, xk(3)), MUL{ET_REAL{}}),
                                        nested(with(xs, 30, rc(2.0)), MUL{ET_REAL{}}),
                                        nested(with(xs, 30, ik(2)), MUL{ET_REAL{}}),
                                        nested(with(xs, 39, neg(xk(41))), MUL{ET_REAL{}}),
                                        nested(refs(1, 40, ik), MUL{tInt()})};
  std::vector<std::string> texts;
  for (const DAE::Exp& e : shapes) texts.push_back(::Exp::printExpStr(::Exp::simplify(e)));
  EXPECT_EQ(texts[0], ::Exp::printExpStr(p));
  EXPECT_NE(texts[1].find("x[3] ^ 2.0"), std::string::npos);
  testing::internal::CaptureStdout();
  flags({"+d=failtrace"});
  for (size_t k = 0; k < shapes.size(); ++k) EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(shapes[k])), texts[k]) << k;
  testing::internal::GetCapturedStdout();
}

TEST_F(ExpSimplifyTest, Simplify1TimeGivesTheFirstPass) {
  const DAE::Exp e = add(mul(rc(1.0), x), rc(0.0));
  testing::internal::CaptureStdout();
  const DAE::Exp r = ::Exp::simplify1time(e);
  // A pass this small stays far below the reporting threshold.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(r, x);
}

TEST_F(ExpSimplifyTest, NoSimplifyRunsTheFirstPassOnly) {
  DAE::Exp p = cr("p");
  DAE::Exp e = add(p, rc(1.0));
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(e)), "1.0 + p");
  flags({"+noSimplify"});
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(e)), "p + 1.0");
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(add(x, x))), "x + x");
  expectS({
      {CAST{tReal(), ic(3)}, "3.0"},
      {IFEXP{bc(false), a, b}, "b"},
      {mul(ic(1), neg(neg(x))), "x"},
  });
  // Read at each call.
  ZubOptions::resetState();
  EXPECT_EQ(::Exp::printExpStr(::Exp::simplify(add(x, x))), "2.0 * x");
}

TEST_F(ExpSimplifyTest, PairsOfLeavesSimplifyAsWithoutShortcuts) {
  // Every operator over every two leaves: references of each number type
  // and of none, a subscripted one, an enumeration literal, and numbers
  // around zero and one. With failtrace on no shortcut is taken.
  const DAE::Exp lit = cr("E.b", ET_ENUM{2, path("E"), {"a", "b"}, {}});
  const std::vector<DAE::Exp> leaves = {x,       y,        i,         j,         cr("o", ET_OTHER{}),
                                        cr(id("v", {ix(1)})), lit, rc(2.5), rc(0.0), rc(-0.0),
                                        rc(1.0), rc(-1.0), ic(3),     ic(0),     ic(1)};
  const std::vector<Operator> ops = {ADD{tReal()}, ADD{tInt()}, MUL{tReal()}, MUL{tInt()},
                                     SUB{tReal()}, DIV{tReal()}, POW{tReal()}, ADD{ET_OTHER{}}};
  std::vector<DAE::Exp> cases;
  for (const Operator& op : ops)
    for (const DAE::Exp& l : leaves)
      for (const DAE::Exp& r : leaves) cases.push_back(bin(l, op, r));
  cases.push_back(add(x, cr("x")));  // equal references in two nodes
  cases.push_back(bin(i, ADD{tInt()}, cr(id("i", {}, tInt()), tInt())));
  std::vector<DAE::Exp> quick, quick2;
  for (const DAE::Exp& e : cases) quick.push_back(::Exp::simplify(e)), quick2.push_back(::Exp::simplify2(e));
  std::vector<DAE::Exp> plain, plain2;
  testing::internal::CaptureStdout();
  flags({"+d=failtrace"});
  for (const DAE::Exp& e : cases) plain.push_back(::Exp::simplify(e)), plain2.push_back(::Exp::simplify2(e));
  testing::internal::GetCapturedStdout();
  ZubOptions::resetState();
  // Equal trees; a folded NaN (as in (-1.0) ^ 2.5) is never equal to itself.
  const auto alike = [](const DAE::Exp& p, const DAE::Exp& q) {
    const std::string text = ::Exp::printExpStr(p);
    return p == q || (text == ::Exp::printExpStr(q) && text.find("nan") != std::string::npos);
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_TRUE(alike(quick[k], plain[k])) << ::Exp::printExpStr(cases[k]);
    EXPECT_TRUE(alike(quick2[k], plain2[k])) << ::Exp::printExpStr(cases[k]);
  }
  // A pair in its normal form is given back as it is; the others change.
  for (const DAE::Exp& e : {add(x, y), mul(x, y), mul(rc(2.5), x), add(rc(-1.0), x), bin(ic(3), MUL{tInt()}, i)})
    EXPECT_TRUE(::Exp::simplify(e).sameNode(e)) << ::Exp::printExpStr(e);
  expectS({{mul(x, rc(2.5)), "2.5 * x"},
           {add(x, x), "2.0 * x"},
           {mul(x, cr("x")), "x ^ 2.0"},
           {bin(x, ADD{tInt()}, y), "x + y"},
           {sub(x, y), "x - y"}});
  EXPECT_EQ(::Exp::simplify(bin(x, ADD{tInt()}, y)), add(x, y));
}

// ---------------------------------------------------------------------------
// Terms containing a variable

TEST_F(ExpSimplifyTest, TermsContainingX) {
  DAE::Exp v = cr("v");
  auto [with, without] = ::Exp::getTermsContainingX(sub(add(mul(a, v), b), c), v);
  EXPECT_EQ(::Exp::printExpStr(with), "a * v + 0.0 - 0.0");
  EXPECT_EQ(::Exp::printExpStr(without), "0.0 + b - c");
  auto [w2, o2] = ::Exp::getTermsContainingX(neg(add(v, b)), v);
  EXPECT_EQ(w2, neg(add(v, rc(0.0))));
  EXPECT_EQ(o2, neg(add(rc(0.0), b)));
  EXPECT_FALSE(succeeds([&] { ::Exp::getTermsContainingX(v, call("der", {v})); }));
}

}  // namespace
