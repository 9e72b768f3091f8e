// The lowering of hand-built flat models: element order and containers,
// simple-equation forms per elimination level, the removal pass, when
// clauses, algorithms, zero crossings, delays, der() expansion and the
// failure texts (each written once per pending element, not once per
// retried case).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "DAELowTestChecks.hpp"
#include "model/DAEUtil.hpp"
#include "model/Derive.hpp"
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "model/Algorithm.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace {

using daelow_test::dumped;

namespace ExpM = ::Exp;
using DAE::ComponentRef;
using DAE::Element;
using DAE::Exp;
using DAELow::Equation;

ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
Exp rx(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
Exp real(double v) { return DAE::RCONST{v}; }
Exp neg(const Exp& e) { return DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, e}; }
Exp add(const Exp& a, const Exp& b) { return DAE::BINARY{a, DAE::ADD{DAE::ET_REAL{}}, b}; }
Exp sub(const Exp& a, const Exp& b) { return DAE::BINARY{a, DAE::SUB{DAE::ET_REAL{}}, b}; }
Exp mul(const Exp& a, const Exp& b) { return DAE::BINARY{a, DAE::MUL{DAE::ET_REAL{}}, b}; }
Exp gt(const Exp& a, const Exp& b) { return DAE::RELATION{a, DAE::GREATER{DAE::ET_REAL{}}, b}; }
Exp call(const std::string& f, std::vector<Exp> args, bool builtin = true) {
  return DAE::CALL{Absyn::IDENT{f}, std::move(args), false, builtin, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
Exp der(const Exp& e) { return call("der", {e}); }

Types::Type realType() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }

Element var(const std::string& n, DAE::VarKind kind = DAE::VarKind::VARIABLE,
            DAE::VarDirection dir = DAE::VarDirection::BIDIR, std::optional<Exp> binding = std::nullopt) {
  return DAE::VAR{cr(n),         kind,        dir,         DAE::VarProtection::PUBLIC, realType(), binding,
                  {},            DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource,
                  std::nullopt,  std::nullopt, Absyn::InnerOuter::UNSPECIFIED};
}
Element eq(const Exp& l, const Exp& r) { return DAE::EQUATION{l, r, DAE::emptyElementSource}; }
Equation leq(const Exp& l, const Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }

DAE::DAElist dae(std::vector<Element> elements) { return DAE::DAElist{std::move(elements), DAEUtil::emptyDae.functions}; }

std::vector<std::string> varNames(const DAELow::Variables& vs) {
  std::vector<std::string> out;
  for (const DAELow::Var& v : DAELow::varList(vs)) out.push_back(ExpM::printComponentRefStr(v.varName));
  return out;
}
std::vector<std::string> eqnTexts(const std::vector<Equation>& eqs) {
  std::vector<std::string> out;
  for (const Equation& e : eqs) out.push_back(DAELow::equationStr(e));
  return eqs.empty() ? out : out;
}
std::vector<std::string> eqnTexts(const DAELow::EquationArray& arr) { return eqnTexts(DAELow::equationList(arr)); }

size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t p = text.find(piece); p != std::string::npos; p = text.find(piece, p + piece.size())) ++n;
  return n;
}

class Lowering : public ::testing::Test {
 protected:
  void SetUp() override {
    DAELow::initModule();
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  void TearDown() override { ZubOptions::resetState(); }
};

// --- element order -------------------------------------------------------------

TEST_F(Lowering, VariablesReverseAndEquationsKeepElementOrder) {
  DAELow::DAELow d = DAELow::lower(dae({var("a"), var("b"), var("c"), var("p", DAE::VarKind::PARAM), eq(rx("a"), real(1)),
                                        eq(rx("b"), mul(real(2), rx("c"))), eq(der(rx("c")), rx("a"))}),
                                   false, false);
  EXPECT_EQ(varNames(d.orderedVars), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(varNames(d.knownVars), (std::vector<std::string>{"p"}));
  EXPECT_EQ(eqnTexts(d.orderedEqs), (std::vector<std::string>{"a = 1.0", "b = 2.0 * c", "der(c) = a"}));
  EXPECT_TRUE(DAELow::getVar(cr("c"), d.orderedVars).first.front().varKind.is<DAELow::STATE>());
}

TEST_F(Lowering, DummyStateOnlyWhenAskedAndStateless) {
  DAELow::DAELow with = DAELow::lower(dae({var("v"), eq(rx("v"), real(2))}), true, false);
  EXPECT_EQ(varNames(with.orderedVars), (std::vector<std::string>{"v", "$dummy"}));
  EXPECT_EQ(eqnTexts(with.orderedEqs), (std::vector<std::string>{"v = 2.0", "der($dummy) = 0.0"}));
  DAELow::DAELow without = DAELow::lower(dae({var("v"), eq(rx("v"), real(2))}), false, false);
  EXPECT_EQ(varNames(without.orderedVars), (std::vector<std::string>{"v"}));
  // der() of an expression leaves the set of states empty: the dummy comes
  // even though the expansion then makes x and y states.
  DAELow::DAELow expanded =
      DAELow::lower(dae({var("x"), var("y"), eq(der(mul(rx("x"), rx("y"))), real(1)), eq(rx("y"), rx("x"))}), true,
                    true);
  EXPECT_EQ(DAELow::varsSize(expanded.orderedVars), 2);
  EXPECT_TRUE(DAELow::getVar(cr("x"), expanded.orderedVars).first.front().varKind.is<DAELow::STATE>());
  EXPECT_TRUE(DAELow::existsVar(cr("$dummy"), expanded.orderedVars));
}

TEST_F(Lowering, TupleEquationsAndInitialAlgorithm) {
  Exp tuple = DAE::TUPLE{{rx("a"), rx("b")}};
  DAELow::Lowered l = DAELow::lower2(
      dae({eq(tuple, call("f", {rx("u")}, false)), eq(tuple, DAE::TUPLE{{rx("c"), rx("d")}}),
           DAE::INITIALALGORITHM{Algorithm::Algorithm{}, DAE::emptyElementSource}}),
      DAELow::emptyReferenceTree, DAELow::emptyVars(), DAELow::emptyVars(), DAELow::emptyVars(), {});
  ASSERT_EQ(l.algs.size(), 1u);
  EXPECT_TRUE(l.algs[0].statementLst[0].is<Algorithm::STMT_TUPLE_ASSIGN>());
  EXPECT_EQ(eqnTexts(l.eqns), (std::vector<std::string>{"a = c", "b = d"}));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("initial algorithm"), std::string::npos);
}

// A failing element after k tuple equations: the elements after it are not
// retried per case, so each element is reported once and the walk stays
// linear.
TEST_F(Lowering, FailureAfterManyTupleEquationsReportsEachElementOnce) {
  ZubOptions::parseArgs({"+d=failtrace"});
  std::vector<Element> elements;
  const int k = 40;
  for (int i = 0; i < k; ++i)
    elements.push_back(eq(DAE::TUPLE{{rx(std::string("a") + std::to_string(i))}}, DAE::TUPLE{{rx(std::string("b") + std::to_string(i))}}));
  elements.push_back(DAE::NORETCALL{Absyn::IDENT{"g"}, {}, DAE::emptyElementSource});
  auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(DAELow::lower(dae(elements), false, false), Failure);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(count(PrintBuffer::errorContents(), "- DAELow.lower2 failed on: "), static_cast<size_t>(k + 1));
}

TEST_F(Lowering, IfEquationAndConstantFalseAssertFail) {
  Element ifEq = DAE::IF_EQUATION{{rx("c")}, {{eq(rx("a"), real(1))}}, {eq(rx("a"), real(2))}, DAE::emptyElementSource};
  EXPECT_THROW(DAELow::lower(dae({var("a"), ifEq}), false, false), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("if-equations"), std::string::npos);
  ErrorQueue::resetState();
  Element a = DAE::ASSERT{DAE::BCONST{false}, DAE::SCONST{"boom"}, DAE::emptyElementSource};
  EXPECT_THROW(DAELow::lower(dae({var("a"), a}), false, false), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("assert triggered during translation: \"boom\""), std::string::npos);
  Element ok = DAE::ASSERT{gt(rx("a"), real(0)), DAE::SCONST{"m"}, DAE::emptyElementSource};
  DAELow::Lowered l = DAELow::lower2(dae({ok}), DAELow::emptyReferenceTree, DAELow::emptyVars(), DAELow::emptyVars(),
                                     DAELow::emptyVars(), {});
  ASSERT_EQ(l.algs.size(), 1u);
  EXPECT_TRUE(l.algs[0].statementLst[0].is<Algorithm::STMT_ASSERT>());
}

// A complex equation that cannot be lowered fails the lowering instead of
// leaving the system an equation short.
TEST_F(Lowering, ComplexEquationThatCannotBeLoweredFails) {
  Element bad = DAE::COMPLEX_EQUATION{DAE::TUPLE{{rx("q")}}, rx("r"),
                                      DAE::emptyElementSource};
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lower(dae({var("x"), bad}), false, false), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "- DAELow.lowerComplexEqn failed!\n");
}

TEST_F(Lowering, TopLevelInputsAndDiscreteInputs) {
  Element u = var("u", DAE::VarKind::VARIABLE, DAE::VarDirection::INPUT);
  DAELow::Lowered l = DAELow::lower2(dae({u}), DAELow::emptyReferenceTree, DAELow::emptyVars(), DAELow::emptyVars(),
                                     DAELow::emptyVars(), {});
  EXPECT_EQ(varNames(l.knownVars), (std::vector<std::string>{"u"}));
  EXPECT_TRUE(DAELow::varList(l.knownVars).front().varKind.is<DAELow::VARIABLE>());
  Element d = var("d", DAE::VarKind::DISCRETE, DAE::VarDirection::INPUT);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lower2(dae({d}), DAELow::emptyReferenceTree, DAELow::emptyVars(), DAELow::emptyVars(),
                              DAELow::emptyVars(), {}),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lower_known_varkind failed\n-DAELow.lowerKnownVar failed\n");
}

// --- simple equations ------------------------------------------------------------

TEST_F(Lowering, SimpleEquationFormsPerLevel) {
  struct Row {
    Equation e;
    bool swap;
    std::string levels;  // the result at levels 0, 1, 2, 3 ("-" when not simple)
  };
  Exp zero = real(0);
  const std::vector<Row> rows = {
      {leq(rx("a"), rx("b")), false, "-|a:=b|a:=b|-"},
      {leq(sub(rx("a"), rx("b")), zero), false, "-|a:=b|a:=b|-"},
      {leq(sub(rx("a"), rx("b")), zero), true, "-|b:=a|b:=a|-"},
      {leq(zero, sub(rx("a"), rx("b"))), false, "-|a:=b|a:=b|-"},
      {leq(zero, sub(rx("a"), rx("b"))), true, "-|-|-|-"},
      {leq(add(rx("a"), rx("b")), zero), false, "-|-|a:=-b|-"},
      {leq(add(rx("a"), rx("b")), zero), true, "-|-|b:=-a|-"},
      {leq(zero, add(rx("a"), rx("b"))), true, "-|-|b:=-a|-"},
      {leq(rx("a"), neg(rx("b"))), false, "-|-|a:=-b|-"},
      {leq(neg(rx("a")), rx("b")), false, "-|-|a:=-b|-"},
      {leq(neg(rx("a")), neg(rx("b"))), true, "-|-|a:=b|-"},
      {leq(sub(neg(rx("a")), rx("b")), zero), false, "-|-|b:=-a|-"},
      {leq(sub(neg(rx("a")), rx("b")), zero), true, "-|-|a:=-b|-"},
      {leq(zero, sub(neg(rx("a")), rx("b"))), false, "-|-|b:=-a|-"},
      {leq(rx("a"), real(2.5)), false, "-|-|a:=2.5|a:=2.5"},
      {leq(neg(rx("a")), real(2.5)), false, "-|-|a:=-2.5|a:=-2.5"},
      {leq(sub(rx("a"), rx("b")), real(1)), false, "-|-|-|-"},
      {leq(mul(rx("a"), rx("b")), zero), false, "-|-|-|-"},
      {leq(rx("a"), add(rx("b"), rx("c"))), false, "-|-|-|-"},
      {DAELow::SOLVED_EQUATION{cr("a"), rx("b"), DAE::emptyElementSource}, false, "-|-|-|-"},
  };
  for (const Row& row : rows) {
    std::string got;
    for (long level = 0; level <= 3; ++level) {
      ZubOptions::setEliminationLevel(level);
      if (level) got += "|";
      try {
        auto [x, y, src] = DAELow::simpleEquation(row.e, row.swap);
        got += ExpM::printExpStr(x) + ":=" + ExpM::printExpStr(y);
      } catch (const Failure&) {
        got += "-";
      }
    }
    EXPECT_EQ(got, row.levels) << DAELow::equationStr(row.e) << " swap " << row.swap;
  }
}

TEST_F(Lowering, CountSimpleEquationsUsesLevelTwoAndRestoresTheLevel) {
  ZubOptions::setEliminationLevel(0);
  DAELow::EquationArray arr = DAELow::listEquation(
      {leq(rx("a"), rx("b")), leq(add(rx("a"), rx("b")), real(0)), leq(mul(rx("a"), rx("b")), real(0))});
  EXPECT_EQ(DAELow::countSimpleEquations(arr), 2);
  EXPECT_EQ(ZubOptions::eliminationLevel(), 0);
}

// The removal's one question on a variable answers as isVariableOrDummy
// and then isTopLevelInputOrOutput do, for every kind and direction in
// either container, in both, and in neither; a qualified original name is
// no top-level output.
TEST_F(Lowering, MayEliminateVariableAnswersAsTheTwoChecksInTurn) {
  const std::vector<DAELow::VarKind> kinds = {DAELow::VARIABLE{}, DAELow::STATE{},    DAELow::DUMMY_DER{},
                                              DAELow::DUMMY_STATE{}, DAELow::DISCRETE{}, DAELow::PARAM{},
                                              DAELow::CONST{}};
  const std::vector<DAE::VarDirection> dirs = {DAE::VarDirection::BIDIR, DAE::VarDirection::INPUT,
                                               DAE::VarDirection::OUTPUT};
  const ComponentRef qualified = DAE::CREF_QUAL{"m", DAE::ET_OTHER{}, {}, cr("v")};
  auto with = [&](const DAELow::VarKind& k, DAE::VarDirection d, bool qualifiedOrigin) {
    DAELow::Var v = DAELow::dummyStateVar();
    v.varName = cr("v");
    v.origVarName = qualifiedOrigin ? qualified : cr("v");
    v.varKind = k;
    v.varDirection = d;
    return DAELow::addVar(v, DAELow::emptyVars());
  };
  std::vector<std::optional<DAELow::Variables>> sides = {std::nullopt};
  for (const DAELow::VarKind& k : kinds)
    for (DAE::VarDirection d : dirs)
      for (bool q : {false, true}) sides.push_back(with(k, d, q));
  long eliminable = 0;
  for (const auto& inVars : sides)
    for (const auto& inKnown : sides) {
      // An unrelated variable stands in for a container without v.
      DAELow::Variables vars = inVars ? *inVars : DAELow::addVar(DAELow::dummyStateVar(), DAELow::emptyVars());
      DAELow::Variables known = inKnown ? *inKnown : DAELow::addVar(DAELow::dummyStateVar(), DAELow::emptyVars());
      const bool expected = DAELow::isVariableOrDummy(cr("v"), vars, known) &&
                            !DAELow::isTopLevelInputOrOutput(cr("v"), vars, known);
      EXPECT_EQ(DAELow::mayEliminateVariable(cr("v"), vars, known), expected)
          << (inVars ? DAELow::varList(vars).front().varKind.ctor() : 99) << " "
          << (inKnown ? DAELow::varList(known).front().varKind.ctor() : 99);
      eliminable += expected;
    }
  // Both answers occur.
  EXPECT_GT(eliminable, 0);
  EXPECT_LT(eliminable, static_cast<long>(sides.size() * sides.size()));
}

TEST_F(Lowering, RemovalKeepsStatesInputsAndOutputsAndMovesAliases) {
  // a = b with a a state: b := a through the exchanged equation; p = x with
  // p a parameter: x := p; y = u with y an output and u an input: kept.
  Element y = var("y", DAE::VarKind::VARIABLE, DAE::VarDirection::OUTPUT);
  Element u = var("u", DAE::VarKind::VARIABLE, DAE::VarDirection::INPUT);
  DAELow::DAELow d = DAELow::lower(
      dae({var("a"), var("b"), var("x"), var("p", DAE::VarKind::PARAM, DAE::VarDirection::BIDIR, real(1)), y, u,
           eq(der(rx("a")), rx("b")), eq(rx("a"), rx("b")), eq(rx("p"), rx("x")), eq(rx("y"), rx("u"))}),
      false, true);
  EXPECT_EQ(eqnTexts(d.removedEqs), (std::vector<std::string>{"b := a", "x := p"}));
  EXPECT_EQ(eqnTexts(d.orderedEqs), (std::vector<std::string>{"y = u", "der(a) = a"}));
  EXPECT_EQ(varNames(d.orderedVars), (std::vector<std::string>{"y", "a"}));
  EXPECT_EQ(varNames(d.knownVars), (std::vector<std::string>{"x", "b", "u", "p"}));
}

TEST_F(Lowering, RemovalChainsAndRenamesDerivativeNames) {
  DAELow::DAELow d = DAELow::lower(dae({var("a"), var("b"), var("c"), var("$DER$c"), eq(rx("a"), rx("b")),
                                        eq(rx("b"), rx("c")), eq(rx("$DER$c"), mul(real(2), rx("a")))}),
                                   false, true);
  EXPECT_EQ(eqnTexts(d.removedEqs), (std::vector<std::string>{"a := c", "b := c"}));
  EXPECT_EQ(eqnTexts(d.orderedEqs), (std::vector<std::string>{"der(c) = 2.0 * c"}));
}

// --- initial equations of discrete variables ----------------------------------

// x = e in the initial equations gives the discrete x its value before the
// start, its fixed start, where e is a parameter expression, a when-clause
// is x's only definition and no clause may set x in the initial event; the
// initial equation stays, for the initialisation to check.
TEST_F(Lowering, InitialEquationOfADiscreteVariableBecomesItsFixedStart) {
  const Exp pre = call("pre", {rx("x")});
  auto whenOn = [&](const Exp& condition) {
    return Element(DAE::WHEN_EQUATION{condition, {eq(rx("x"), add(pre, real(1)))}, std::nullopt,
                                      DAE::emptyElementSource});
  };
  auto initial = [](const Exp& l, const Exp& r) { return Element(DAE::INITIALEQUATION{l, r, DAE::emptyElementSource}); };
  const Exp late = gt(rx("time"), real(0.5));
  struct Case {
    const char* what;
    const char* name;  // the variable the initial equation gives a value
    DAE::VarKind kindOfY;
    Element init;
    Exp condition;
    std::optional<Exp> start;  // none: the initial equation is kept
  };
  const DAE::VarKind discrete = DAE::VarKind::DISCRETE, continuous = DAE::VarKind::VARIABLE;
  const std::vector<Case> cases = {
      {"a literal", "x", discrete, initial(rx("x"), real(1)), late, real(1)},
      {"a parameter, written the other way round", "x", discrete, initial(rx("p"), rx("x")), late, rx("p")},
      {"a value that reads time", "x", discrete, initial(rx("x"), rx("time")), late, std::nullopt},
      {"a clause that fires in the initial event", "x", discrete, initial(rx("x"), real(1)), call("initial", {}),
       std::nullopt},
      {"a variable that is not discrete", "y", continuous, initial(rx("y"), real(1)), late, std::nullopt},
  };
  for (const Case& c : cases) {
    const DAELow::DAELow d = DAELow::lower(dae({var("x", discrete), var("y", c.kindOfY),
                                                var("p", DAE::VarKind::PARAM, DAE::VarDirection::BIDIR, real(4)),
                                                eq(rx("y"), add(rx("x"), rx("time"))), whenOn(c.condition), c.init}),
                                           true, true);
    const auto found = DAELow::getVarOpt(cr(c.name), d.orderedVars);
    ASSERT_TRUE(found.has_value()) << c.what;
    EXPECT_EQ(DAELow::fixedStartValue(found->first.front()), c.start) << c.what;
    EXPECT_EQ(DAELow::equationList(d.initialEqs).size(), 1u) << c.what;
  }
}

// An equation a = pre(n) makes a's value at the start n's value before it:
// an initial equation of a (or of pre(n), through other pre values equated
// in the initial equations) gives n its fixed start. Values that disagree,
// or a definition of another form, give none.
TEST_F(Lowering, InitialEquationThroughPreGivesTheStartOfThePreValue) {
  auto initial = [](const Exp& l, const Exp& r) { return Element(DAE::INITIALEQUATION{l, r, DAE::emptyElementSource}); };
  const Exp late = gt(rx("time"), real(0.5));
  const DAE::VarKind discrete = DAE::VarKind::DISCRETE;
  struct Case {
    const char* what;
    std::vector<Element> initials;
    std::optional<Exp> startOfN, startOfM;
  };
  const std::vector<Case> cases = {
      {"a = 1", {initial(rx("a"), real(1))}, real(1), std::nullopt},
      {"pre(n) = 2", {initial(call("pre", {rx("n")}), real(2))}, real(2), std::nullopt},
      {"a = 1 and pre(m) = pre(n)", {initial(rx("a"), real(1)), initial(call("pre", {rx("m")}), call("pre", {rx("n")}))},
       real(1), real(1)},
      {"values that disagree", {initial(rx("a"), real(1)), initial(call("pre", {rx("n")}), real(2))}, std::nullopt,
       std::nullopt},
      {"b = 1, b defined otherwise", {initial(rx("b"), real(1))}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<Element> elements = {var("a", discrete), var("n", discrete), var("m", discrete), var("b", discrete),
                                     eq(rx("a"), call("pre", {rx("n")})),
                                     eq(rx("n"), add(rx("a"), call("pre", {rx("m")}))),
                                     eq(rx("b"), call("integer", {rx("time")})),
                                     Element(DAE::WHEN_EQUATION{late, {eq(rx("m"), rx("a"))}, std::nullopt,
                                                                DAE::emptyElementSource})};
    elements.insert(elements.end(), c.initials.begin(), c.initials.end());
    const DAELow::DAELow d = DAELow::lower(dae(elements), true, true);
    for (const auto& [name, start] : {std::pair{"n", c.startOfN}, std::pair{"m", c.startOfM}}) {
      const auto found = DAELow::getVarOpt(cr(name), d.orderedVars);
      ASSERT_TRUE(found.has_value()) << c.what;
      EXPECT_EQ(DAELow::fixedStartValue(found->first.front()), start) << c.what << ": " << name;
    }
    EXPECT_EQ(DAELow::equationList(d.initialEqs).size(), c.initials.size()) << c.what;
  }
}

// --- when-equations and algorithms --------------------------------------------

TEST_F(Lowering, WhenEquationsNumberTheirClausesFromTheEnd) {
  Element w1 = DAE::WHEN_EQUATION{gt(rx("x"), real(1)), {eq(rx("a"), real(1))}, std::nullopt, DAE::emptyElementSource};
  Element w2 = DAE::WHEN_EQUATION{gt(rx("x"), real(2)),
                                  {eq(rx("b"), real(1)), DAE::REINIT{cr("x"), real(0), DAE::emptyElementSource}},
                                  std::nullopt,
                                  DAE::emptyElementSource};
  DAELow::DAELow d = DAELow::lower(dae({var("x"), var("a"), var("b"), w1, eq(der(rx("x")), real(1)), w2}), false, false);
  EXPECT_EQ(eqnTexts(d.orderedEqs),
            (std::vector<std::string>{"b := 1.0 when clause no: 0", "a := 1.0 when clause no: 2", "der(x) = 1.0"}));
  ASSERT_EQ(d.eventInfo.whenClauseLst.size(), 3u);
  EXPECT_TRUE(d.eventInfo.whenClauseLst[0].reinitStmtLst.empty());
  EXPECT_EQ(d.eventInfo.whenClauseLst[1].reinitStmtLst.size(), 1u);
  EXPECT_EQ(ExpM::printExpStr(d.eventInfo.whenClauseLst[2].condition), "x > 1.0");
  EXPECT_TRUE(DAELow::getVar(cr("a"), d.orderedVars).first.front().varKind.is<DAELow::DISCRETE>());
}

TEST_F(Lowering, ElsewhenBranchesMergeByVariable) {
  Element inner = DAE::WHEN_EQUATION{gt(rx("c2"), real(0)), {eq(rx("y"), real(3)), eq(rx("x"), real(2))}, std::nullopt,
                                     DAE::emptyElementSource};
  Element outer = DAE::WHEN_EQUATION{gt(rx("c1"), real(0)), {eq(rx("x"), real(1)), eq(rx("y"), real(4))}, inner,
                                     DAE::emptyElementSource};
  auto [eqs, vars, next, clauses] = DAELow::lowerWhenEqn(outer, 0, {});
  EXPECT_EQ(next, 4);
  ASSERT_EQ(eqs.size(), 2u);
  const DAELow::WhenEquation& x = eqs[0].as<DAELow::WHEN_EQUATION>().whenEquation;
  EXPECT_EQ(x->index, 2);
  ASSERT_TRUE(x->elsewhenPart.has_value());
  EXPECT_EQ((*x->elsewhenPart)->index, 1);
  EXPECT_EQ(ExpM::printExpStr((*x->elsewhenPart)->right), "2.0");
  // Newest first: the first branch's clauses, then the else branch's.
  ASSERT_EQ(clauses.size(), 4u);
  EXPECT_EQ(ExpM::printExpStr(clauses[0].condition), "c1 > 0.0");
  EXPECT_EQ(ExpM::printExpStr(clauses[3].condition), "c2 > 0.0");

  Element otherVar = DAE::WHEN_EQUATION{gt(rx("c2"), real(0)), {eq(rx("z"), real(2))}, std::nullopt,
                                        DAE::emptyElementSource};
  Element bad = DAE::WHEN_EQUATION{gt(rx("c1"), real(0)), {eq(rx("x"), real(1))}, otherVar, DAE::emptyElementSource};
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lowerWhenEqn(bad, 0, {}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "- DAELow.lowerWhenEqn: Error in lowerWhenEqn.\n");
  EXPECT_NE(ErrorQueue::printMessagesStr().find("The same variables must me solved in elsewhen clause as in the when clause"),
            std::string::npos);
}

// E.b as the front end gives it: the path kept, the literal's type on its
// last part.
Exp enumLiteral(const std::string& name, long index) {
  const DAE::ExpType t = DAE::ET_ENUM{index, Absyn::IDENT{"E"}, {"a", "b", "c"}, {}};
  return DAE::CREF{DAE::CREF_QUAL{"E", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{name, t, {}}}, t};
}

TEST_F(Lowering, WhenBranchesTakeEnumerationAssignmentsAndReportWhatTheyRefuse) {
  // An enumeration variable's assignment comes as a definition of the
  // reference: assigned like any other.
  Element define = DAE::WHEN_EQUATION{gt(rx("x"), real(0)),
                                      {DAE::DEFINE{cr("e"), enumLiteral("c", 3), DAE::emptyElementSource},
                                       eq(rx("y"), real(1))},
                                      std::nullopt, DAE::emptyElementSource};
  testing::internal::CaptureStdout();
  auto [eqs, vars, next, clauses] = DAELow::lowerWhenEqn(define, 2, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(next, 4);
  ASSERT_EQ(eqs.size(), 2u);
  const DAELow::WhenEquation& e = eqs[0].as<DAELow::WHEN_EQUATION>().whenEquation;
  EXPECT_EQ(e->index, 2);
  EXPECT_EQ(ExpM::printComponentRefStr(e->left), "e");
  EXPECT_EQ(eqs[1].as<DAELow::WHEN_EQUATION>().whenEquation->index, 3);
  EXPECT_EQ(clauses.size(), 2u);

  // A refused element fails the when-equation with the printed line and a
  // queued reason; quiet, with neither.
  const Exp tuple = DAE::TUPLE{{rx("a"), rx("b")}};
  Element refused = DAE::WHEN_EQUATION{gt(rx("x"), real(0)), {eq(tuple, call("f", {rx("x")}, false))},
                                       std::nullopt, DAE::emptyElementSource};
  ErrorQueue::resetState();
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lowerWhenEqnNew(refused, 0, true), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lowerWhenEqn(refused, 0, {}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "- DAELow.lowerWhenEqn: Error in lowerWhenEqn.\n");
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: The language feature an equation whose left side is not a variable ((a,b) = f(x) in the "
            "when-equation) is not supported. Suggested workaround: assign one variable in each equation of the "
            "when-equation\n");

  // An else-when branch that assigns a variable the first branch does not
  // says so as well.
  Element elseOnly = DAE::WHEN_EQUATION{gt(rx("c2"), real(0)), {eq(rx("x"), real(2)), eq(rx("z"), real(2))},
                                        std::nullopt, DAE::emptyElementSource};
  Element first = DAE::WHEN_EQUATION{gt(rx("c1"), real(0)), {eq(rx("x"), real(1))}, elseOnly,
                                     DAE::emptyElementSource};
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lowerWhenEqn(first, 0, {}), Failure);
  testing::internal::GetCapturedStdout();
  EXPECT_NE(ErrorQueue::printMessagesStr().find("The same variables must me solved in elsewhen clause"),
            std::string::npos);
}

TEST_F(Lowering, LowerTakesWhenEquationsWithElsewhenBranches) {
  Element inner = DAE::WHEN_EQUATION{gt(rx("x"), real(2)), {eq(rx("y"), real(2))}, std::nullopt, DAE::emptyElementSource};
  Element outer = DAE::WHEN_EQUATION{gt(rx("x"), real(1)), {eq(rx("y"), real(1))}, inner, DAE::emptyElementSource};
  DAELow::DAELow d = DAELow::lower(dae({var("x"), var("y"), eq(der(rx("x")), real(1)), outer}), false, false);
  EXPECT_EQ(eqnTexts(d.orderedEqs), (std::vector<std::string>{"y := 1.0 when clause no: 1", "der(x) = 1.0"}));
  const DAELow::WhenEquation& y = DAELow::equationList(d.orderedEqs)[0].as<DAELow::WHEN_EQUATION>().whenEquation;
  ASSERT_TRUE(y->elsewhenPart.has_value());
  EXPECT_EQ((*y->elsewhenPart)->index, 0);
  EXPECT_EQ(ExpM::printExpStr((*y->elsewhenPart)->right), "2.0");
  ASSERT_EQ(d.eventInfo.whenClauseLst.size(), 2u);
  EXPECT_EQ(ExpM::printExpStr(d.eventInfo.whenClauseLst[0].condition), "x > 2.0");
  EXPECT_EQ(ExpM::printExpStr(d.eventInfo.whenClauseLst[1].condition), "x > 1.0");
  EXPECT_TRUE(DAELow::getVar(cr("y"), d.orderedVars).first.front().varKind.is<DAELow::DISCRETE>());
}

// The walk down an else-when chain traces its steps only under failtrace;
// without it nothing reaches standard output.
TEST_F(Lowering, ElsewhenChainExpansionTracesOnlyUnderFailtrace) {
  DAELow::WhenEquation last = DAELow::WHEN_EQ{0, cr("y"), real(3), std::nullopt};
  DAELow::WhenEquation middle = DAELow::WHEN_EQ{1, cr("y"), real(2), last};
  DAELow::WhenEquation first = DAELow::WHEN_EQ{2, cr("y"), real(1), middle};
  for (bool traced : {false, true}) {
    SCOPED_TRACE(traced);
    ZubOptions::resetState();
    if (traced) ZubOptions::parseArgs({"+d=failtrace"});
    testing::internal::CaptureStdout();
    auto [w, vars] = DAELow::expandDerOperatorWhenEqn(first, DAELow::emptyVars());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), traced ? "A1\nA2\nA1\nA2\nA3\nA3\n" : "");
    ASSERT_TRUE(w->elsewhenPart && (*w->elsewhenPart)->elsewhenPart);
    EXPECT_EQ(ExpM::printExpStr((*(*w->elsewhenPart)->elsewhenPart)->right), "3.0");
  }
}

TEST_F(Lowering, AlgorithmInputsAndOutputs) {
  DAELow::Variables vars =
      DAELow::addVars(DAELow::varList(DAELow::lower(dae({var("x"), var("y"), var("z"), eq(der(rx("z")), real(0))}),
                                                    false, false)
                                          .orderedVars),
                      DAELow::emptyVars());
  std::vector<Algorithm::Statement> stmts = {
      Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, rx("x"), add(rx("y"), der(rx("z")))},
      Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, rx("y"), rx("x")}};
  auto [in, out] = DAELow::lowerAlgorithmInputsOutputs(vars, stmts);
  std::vector<std::string> ins, outs;
  for (const Exp& e : in) ins.push_back(ExpM::printExpStr(e));
  for (const Exp& e : out) outs.push_back(ExpM::printExpStr(e));
  EXPECT_EQ(ins, (std::vector<std::string>{"der(z)", "y", "x"}));
  EXPECT_EQ(outs, (std::vector<std::string>{"x", "y"}));
  auto [eqs, next] = DAELow::lowerAlgorithms2(vars, {Algorithm::Algorithm{stmts}, Algorithm::Algorithm{}}, 0);
  EXPECT_EQ(eqnTexts(eqs), (std::vector<std::string>{"Algorithm no: 0", "Algorithm no: 0"}));
  EXPECT_EQ(next, 2);
}

// A statement the algorithm lowering does not take fails the lowering with
// error 35 naming the statement and where it is; the first such statement
// is named, and one nested in a when or an if is found.
TEST_F(Lowering, RefusedAlgorithmStatementIsNamedWithItsPlace) {
  using namespace Algorithm;
  const DAE::ElementSource inStop = DAEUtil::createElementSource(
      Absyn::Path(Absyn::QUALIFIED{"P", Absyn::IDENT{"Stop"}}), cr("stop"), std::nullopt, std::nullopt);
  const DAE::ElementSource inModel =
      DAEUtil::createElementSource(Absyn::Path(Absyn::IDENT{"M"}), std::nullopt, std::nullopt, std::nullopt);
  auto when = [](std::vector<Statement> body) {
    return Statement(STMT_WHEN{gt(rx("x"), real(1)), std::move(body), std::nullopt, {}});
  };
  const Statement reinit = STMT_REINIT{rx("x"), real(0)};
  const Statement assign = STMT_ASSIGN{DAE::ET_REAL{}, rx("y"), real(1)};
  struct Case {
    const char* name;
    std::vector<Element> elements;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"reinit in a when of a component's section",
       {DAE::ALGORITHM{ALGORITHM{{assign, when({assign, reinit})}}, inStop}},
       "The language feature reinit in an algorithm section (reinit(x, 0.0) in the algorithm section of stop "
       "(P.Stop)) is not supported. Suggested workaround: reinit in a when-equation of an equation section"},
      {"reinit under an if in the model's own section, the first of two",
       {DAE::ALGORITHM{ALGORITHM{{when({STMT_IF{gt(rx("y"), real(0)), {reinit}, NOELSE{}}})}}, inModel},
        DAE::ALGORITHM{ALGORITHM{{STMT_TERMINATE{DAE::SCONST{"t"}}}}, inModel}},
       "The language feature reinit in an algorithm section (reinit(x, 0.0) in the algorithm section of M) is not "
       "supported. Suggested workaround: reinit in a when-equation of an equation section"},
      {"call statement",
       {DAE::ALGORITHM{ALGORITHM{{STMT_NORETCALL{call("g", {rx("x")}, false)}}}, inModel}},
       "The language feature a call statement in an algorithm section (g(x) in the algorithm section of M) is not "
       "supported. Suggested workaround: rewrite the model without it"},
      {"terminate equation",
       {DAE::TERMINATE{DAE::SCONST{"done"}, inModel}},
       "The language feature terminate (terminate(\"done\") in the equation of M) is not supported. Suggested "
       "workaround: rewrite the model without it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorQueue::resetState();
    std::vector<Element> elements{var("x"), var("y"), eq(der(rx("x")), real(1))};
    elements.insert(elements.end(), c.elements.begin(), c.elements.end());
    EXPECT_THROW(DAELow::lower(dae(elements), false, false), Failure);
    EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
    EXPECT_NE(ErrorQueue::printMessagesStr().find(c.message), std::string::npos) << ErrorQueue::printMessagesStr();
  }
}

// --- zero crossings, delays, classification ---------------------------------

TEST_F(Lowering, ZeroCrossingsAndTheirMerge) {
  DAELow::Variables vars = DAELow::lower(dae({var("x"), var("y"), eq(der(rx("x")), rx("y")), eq(rx("y"), rx("x"))}),
                                         false, false)
                               .orderedVars;
  DAELow::Variables none = DAELow::emptyVars();
  auto texts = [&](const Exp& e) {
    std::vector<std::string> out;
    for (const Exp& z : DAELow::findZeroCrossings3(e, vars, none)) out.push_back(ExpM::printExpStr(z));
    return out;
  };
  Exp a = gt(rx("x"), real(1)), c = gt(rx("y"), real(2));
  EXPECT_EQ(texts(DAE::LBINARY{a, DAE::AND{}, call("noEvent", {c})}), (std::vector<std::string>{"x > 1.0"}));
  EXPECT_EQ(texts(DAE::LBINARY{call("noEvent", {c}), DAE::AND{}, a}), (std::vector<std::string>{"x > 1.0"}));
  EXPECT_EQ(texts(gt(real(1), real(2))), (std::vector<std::string>{}));
  EXPECT_EQ(texts(call("sample", {real(0), real(0.1)})), (std::vector<std::string>{"sample(0.0,0.1)"}));
  // integer() and its kin of a value that varies are crossings of their own
  // (a relation reading them is not); of constants, or inside noEvent, not.
  EXPECT_EQ(texts(gt(call("integer", {rx("x")}), real(1))), (std::vector<std::string>{"integer(x)"}));
  EXPECT_EQ(texts(call("div", {real(1), rx("y")})), (std::vector<std::string>{"div(1.0,y)"}));
  EXPECT_EQ(texts(call("floor", {real(1.5)})), (std::vector<std::string>{}));
  EXPECT_EQ(texts(call("noEvent", {call("ceil", {rx("x")})})), (std::vector<std::string>{}));

  std::vector<DAELow::ZeroCrossing> merged = DAELow::mergeZeroCrossings(
      {{a, {2}, {}}, {c, {3}, {}}, {a, {5}, {}}, {a, {7}, {1}}});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].occurEquLst, (std::vector<long>{7, 5, 2}));
  EXPECT_EQ(merged[0].occurWhenLst, (std::vector<long>{1}));
  EXPECT_EQ(merged[1].occurEquLst, (std::vector<long>{3}));

  std::vector<DAELow::ZeroCrossing> arr = DAELow::mergeZeroCrossings(DAELow::makeZeroCrossings(
      DAELow::findZeroCrossings3(DAE::ARRAY{DAE::ET_BOOL{}, true, {a, gt(rx("x"), real(2))}}, vars, none), {1}, {}));
  ASSERT_EQ(arr.size(), 2u);
  EXPECT_EQ(ExpM::printExpStr(arr[0].relation), "x > 1.0");
}

// In an algorithm section, a relation on a value the section has already
// assigned and assigns again at or after it, or in a while condition, is a
// crossing at its statement, numbered by its site; one on a value it has not
// assigned, or whose value there is the section's final one, and a when
// condition stay crossings of their expressions.
TEST_F(Lowering, AlgorithmRelationsOnAssignedValuesAreCrossingsAtTheirStatements) {
  using namespace Algorithm;
  auto assign = [](const char* v, const Exp& e) { return Statement(STMT_ASSIGN{DAE::ET_REAL{}, rx(v), e}); };
  const std::vector<Statement> body = {
      assign("s", rx("x")),
      STMT_IF{gt(rx("s"), real(1)), {assign("s", real(0))}, NOELSE{}},
      STMT_IF{gt(rx("x"), real(2)), {assign("y", real(1))}, ELSE{{assign("y", real(0))}}},
      STMT_WHILE{gt(real(3), rx("s")), {assign("s", add(rx("s"), real(1)))}},
      STMT_WHEN{gt(rx("s"), real(0.5)), {assign("z", real(1))}, std::nullopt, {}},
      assign("u", rx("x")),
      STMT_IF{gt(rx("u"), real(4)), {assign("k", real(1))}, ELSE{{assign("k", real(0))}}},
  };
  const DAELow::DAELow d = DAELow::lower(
      dae({var("x"), var("y"), var("s"), var("z"), var("u"), var("k"), eq(der(rx("x")), real(1)),
           DAE::ALGORITHM{ALGORITHM{body}, DAE::emptyElementSource}}),
      false, false);
  std::vector<std::string> crossings;
  for (const DAELow::ZeroCrossing& z : d.eventInfo.zeroCrossingLst) crossings.push_back(ExpM::printExpStr(z.relation));
  std::sort(crossings.begin(), crossings.end());
  EXPECT_EQ(crossings, (std::vector<std::string>{"$atStatement(3.0 > s,1)", "$atStatement(s > 1.0,0)", "s > 0.5",
                                                  "u > 4.0", "x > 2.0"}));
  const std::vector<Statement>& lowered = d.algorithms.vec()[0].statementLst;
  ASSERT_EQ(lowered.size(), body.size());
  EXPECT_EQ(lowered[1].as<STMT_IF>().condition, DAELow::statementCrossing(gt(rx("s"), real(1)), 0));
  EXPECT_EQ(lowered[3].as<STMT_WHILE>().condition, DAELow::statementCrossing(gt(real(3), rx("s")), 1));
  EXPECT_EQ(lowered[2], body[2]);
}

// The merge gives what folding the members into their group by
// Util::listUnion (the newer list in front) gives: the repeats of a lone
// member stay, the first union drops those of the first list, and the
// group keeps its last member's relation.
TEST_F(Lowering, ZeroCrossingMergeIsTheFoldOfListUnions) {
  const Exp a = gt(rx("x"), real(1)), c = gt(rx("y"), real(2));
  // a with another type on its reference: equal to a for the merge.
  const Exp a2 = gt(DAE::CREF{cr("x"), DAE::ET_OTHER{}}, real(1));
  const std::vector<DAELow::ZeroCrossing> in = {
      {a, {4, 2, 4, 9}, {3, 3}}, {c, {5, 5}, {}},  {a, {2, 7, 7, 1}, {}}, {a2, {9, 8}, {3, 6}},
      {a, {}, {6, 1, 1}},        {a, {1}, {2}}};
  std::vector<DAELow::ZeroCrossing> expected;
  for (const DAELow::ZeroCrossing& z : in) {
    auto g = std::find_if(expected.begin(), expected.end(),
                          [&](const DAELow::ZeroCrossing& x) { return ExpM::expEqual(x.relation, z.relation); });
    if (g == expected.end()) {
      expected.push_back(z);
      continue;
    }
    *g = DAELow::ZeroCrossing{z.relation, Util::listUnion(z.occurEquLst, g->occurEquLst),
                              Util::listUnion(z.occurWhenLst, g->occurWhenLst)};
  }
  const std::vector<DAELow::ZeroCrossing> merged = DAELow::mergeZeroCrossings(in);
  EXPECT_EQ(merged, expected);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].occurEquLst, (std::vector<long>{8, 1, 7, 2, 4, 9}));
  EXPECT_EQ(merged[0].occurWhenLst, (std::vector<long>{2, 1, 6, 3}));
  EXPECT_EQ(merged[1].occurEquLst, (std::vector<long>{5, 5}));
  EXPECT_TRUE(merged[0].relation.as<DAE::RELATION>().left.as<DAE::CREF>().type.is<DAE::ET_REAL>());
  const std::vector<DAELow::ZeroCrossing> lastA2 = DAELow::mergeZeroCrossings({in[0], in[3]});
  EXPECT_TRUE(lastA2[0].relation.as<DAE::RELATION>().left.as<DAE::CREF>().type.is<DAE::ET_OTHER>());
}

// The search over a list merges its crossings in the order the merge of
// the whole list reads them: the algorithms' crossings first, in their
// order, then the other equations', the later first,
// then the when conditions', the last clause first. Relations met again
// join the first group, the newer numbers first.
TEST_F(Lowering, ZeroCrossingSearchMergesInTheOrderOfTheWholeList) {
  DAELow::Variables vars = DAELow::lower(dae({var("x"), var("y"), eq(der(rx("x")), rx("y")), eq(rx("y"), rx("x"))}),
                                         false, false)
                               .orderedVars;
  auto ifexp = [](const Exp& c) { return Exp(DAE::IFEXP{c, real(1), real(0)}); };
  auto assign = [&](const Exp& c) {
    return Algorithm::Algorithm{{Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, rx("z"), ifexp(c)}}};
  };
  const std::vector<Equation> eqns = {
      leq(rx("y"), ifexp(gt(rx("x"), real(1)))),
      DAELow::ALGORITHM{0, {}, {}, DAE::emptyElementSource},
      leq(rx("w"), ifexp(gt(rx("x"), real(3)))),
      DAELow::ALGORITHM{1, {}, {}, DAE::emptyElementSource},
  };
  const std::vector<Algorithm::Algorithm> algs = {assign(gt(rx("x"), real(3))), assign(gt(rx("y"), real(4)))};
  const std::vector<DAELow::WhenClause> whens = {{gt(rx("x"), real(1)), {}, std::nullopt},
                                                 {gt(rx("y"), real(5)), {}, std::nullopt}};
  std::vector<std::string> texts;
  for (const DAELow::ZeroCrossing& z : DAELow::findZeroCrossings(vars, DAELow::emptyVars(), eqns, {}, whens, algs)) {
    std::string t = ExpM::printExpStr(z.relation) + " [";
    for (long n : z.occurEquLst) t += " " + std::to_string(n);
    t += " ] [";
    for (long n : z.occurWhenLst) t += " " + std::to_string(n);
    texts.push_back(t + " ]");
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"x > 3.0 [ 3 2 ] [ ]", "y > 4.0 [ 4 ] [ ]", "x > 1.0 [ 1 ] [ 1 ]",
                                             "y > 5.0 [ ] [ 2 ]"}));
}

TEST_F(Lowering, DelayNumberingAndCollection) {
  Exp x = rx("x");
  auto [e, next] = DAELow::transformDelayExpressions(call("delay", {call("delay", {x, real(1)}), real(2)}), 0);
  EXPECT_EQ(ExpM::printExpStr(e), "delay(1,delay(0,x,1.0,1.0),2.0,2.0)");
  EXPECT_EQ(next, 2);
  auto [same, n2] = DAELow::transformDelayExpressions(call("delay", {x}), 5);
  EXPECT_EQ(ExpM::printExpStr(same), "delay(x)");
  EXPECT_EQ(n2, 5);
  std::vector<Exp> found =
      DAELow::findDelaySubExpressions(add(rx("a"), mul(call("delay", {x, real(1)}), call("delay", {rx("z"), real(2)}))));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(ExpM::printExpStr(found[0]), "delay(z,2.0)");
}

TEST_F(Lowering, AlgebraicTestAndSort) {
  Exp dx = der(rx("x"));
  const std::vector<std::pair<Exp, bool>> cases = {
      {dx, false},
      {add(mul(real(2), rx("x")), rx("y")), true},
      {mul(real(2), dx), false},
      {neg(dx), false},
      {DAE::IFEXP{rx("c"), dx, real(0)}, false},
      {gt(dx, real(0)), false},
      {call("sin", {dx}), true},
      {DAE::ARRAY{DAE::ET_REAL{}, true, {dx}}, true},
      {DAE::ASUB{dx, {DAE::ICONST{1}}}, false},
      {DAE::RANGE{DAE::ET_REAL{}, real(1), dx, real(5)}, false},
  };
  for (const auto& [e, algebraic] : cases) EXPECT_EQ(DAELow::isAlgebraic(e), algebraic) << ExpM::printExpStr(e);
  Equation w = DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("w"), real(1), std::nullopt}, DAE::emptyElementSource};
  EXPECT_EQ(eqnTexts(DAELow::sortEqn({leq(dx, rx("v")), leq(rx("v"), mul(real(2), rx("x"))), w})),
            (std::vector<std::string>{"v = 2.0 * x", "w := 1.0 when clause no: 0", "der(x) = v"}));
}

// The states' texts found in the walk that looks for delay() calls are the
// keys of the states' tree: outer and COMP lists, initial equations, a der()
// of a non-reference (searched inside), none from a when-equation's body;
// a model with a delay() call is left to the numbering.
TEST_F(Lowering, StateTextsFromTheDelayWalkEqualTheStatesTree) {
  const Element when =
      DAE::WHEN_EQUATION{gt(rx("x"), real(0)), {eq(rx("w"), der(rx("q")))}, std::nullopt, DAE::emptyElementSource};
  const std::vector<Element> els = {
      eq(der(rx("b")), real(0)),
      DAE::COMP{"c", {eq(der(rx("z")), real(0)), DAE::COMP{"d", {eq(rx("y"), der(rx("e")))}, DAE::emptyElementSource}},
                DAE::emptyElementSource},
      DAE::INITIALEQUATION{der(rx("i")), real(1), DAE::emptyElementSource},
      eq(der(add(rx("m"), der(rx("n")))), real(0)),
      when,
      eq(der(rx("a")), der(rx("b")))};
  std::vector<std::string> tree;
  for (const ComponentRef& k : DAELow::bintreeToList(DAELow::states(dae(els), DAELow::emptyReferenceTree)).first)
    tree.push_back(ExpM::printComponentRefStr(k));
  std::optional<std::unordered_set<std::string>> found = DAELow::stateTextsWithoutDelay(dae(els));
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, std::unordered_set<std::string>(tree.begin(), tree.end()));
  EXPECT_EQ(*found, DAELow::stateTexts(dae(els)));
  EXPECT_EQ(*found, (std::unordered_set<std::string>{"b", "z", "e", "i", "n", "a"}));
  std::vector<Element> delayed = els;
  delayed.push_back(eq(rx("u"), call("delay", {rx("a"), real(1)})));
  EXPECT_FALSE(DAELow::stateTextsWithoutDelay(dae(delayed)).has_value());
}

// The flat set of state texts answers as the node-based one: repeated texts
// kept once, texts that differ by a character or are prefixes of others,
// the empty text, and enough texts to grow the table several times; a text
// hash is held only for texts put in.
TEST_F(Lowering, FlatTextSetAnswersAsTheNodeSet) {
  std::vector<std::string> in = {"x", "x", "", "x[1]", "x[1,1]", "der(x)", "$DER$x", "a.b", "ab", "a"};
  for (int k = 0; k < 5000; ++k) in.push_back("v" + std::to_string(k * 7));
  DAELow::TextSet flat;
  EXPECT_TRUE(flat.empty());
  EXPECT_FALSE(flat.contains("x", DAELow::textHash("x")));
  EXPECT_FALSE(flat.holdsHash(DAELow::textHash("x")));
  std::unordered_set<std::string> nodes;
  for (const std::string& t : in) {
    flat.insert(t);
    nodes.insert(t);
  }
  EXPECT_FALSE(flat.empty());
  EXPECT_EQ(flat.toSet(), nodes);
  std::vector<std::string> probes = in;
  for (const char* t : {"y", "x[2]", "x[1", "b", "a.", "v1", "v34999", "v35000"}) probes.push_back(t);
  for (int k = 0; k < 5000; ++k) probes.push_back("v" + std::to_string(k * 7 + 1));
  for (const std::string& t : probes) {
    const bool held = nodes.count(t) != 0;
    EXPECT_EQ(flat.contains(t, DAELow::textHash(t)), held) << t;
    EXPECT_EQ(flat.holdsHash(DAELow::textHash(t)), held) << t;
  }
  // A text is compared, not only its hash.
  EXPECT_FALSE(flat.contains("y", DAELow::textHash("x")));
  // The lookup the driver makes of it: a reference's printed text.
  const DAELow::StateLookup s{nullptr, nullptr, nullptr, &flat};
  EXPECT_TRUE(s.has(cr("x")));
  EXPECT_TRUE(s.has(DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{1}}}}));
  EXPECT_FALSE(s.has(cr("y")));
  EXPECT_FALSE(s.empty());
}

// The flat table by hash finds every value stored and nothing else, the bit
// of each hash's class kept through the growths: hashes that differ only in
// their high bits (one class of bits, one home slot), only in the bits that
// choose a slot, by one, the extremes, and one hash under several values.
// Checked against a plain multimap after every add.
TEST(HashSlots, FindsWhatWasStoredAcrossGrowths) {
  std::vector<uint64_t> hashes = {0, 1, UINT64_MAX, uint64_t{1} << 63, 0x9E3779B97F4A7C15ULL};
  for (uint64_t k = 1; k <= 700; ++k) {
    hashes.push_back(k << 44);                      // high bits only
    hashes.push_back(k * 0x9E3779B97F4A7C15ULL);    // spread
    hashes.push_back((k << 20) | 5);                // low bits shared
  }
  hashes.push_back(1);  // a second value under a stored hash
  DAELow::HashSlots<uint32_t, UINT32_MAX> slots;
  std::unordered_multimap<uint64_t, uint32_t> plain;
  auto same = [&](uint64_t h) {
    auto [lo, hi] = plain.equal_range(h);
    std::vector<uint32_t> want;
    for (auto i = lo; i != hi; ++i) want.push_back(i->second);
    for (uint32_t v : want) {
      const uint32_t* got = slots.find(h, [&](uint32_t x) { return x == v; });
      if (got == nullptr || *got != v) return false;
    }
    return (slots.find(h, [](uint32_t) { return true; }) != nullptr) == !want.empty();
  };
  for (uint32_t i = 0; i < hashes.size(); ++i) {
    slots.insert(hashes[i], i);
    plain.emplace(hashes[i], i);
    if (i % 97 != 0 && i + 1 != hashes.size()) continue;
    for (uint64_t h : hashes) {
      ASSERT_TRUE(same(h)) << "after " << i << " hash " << h;
      ASSERT_TRUE(same(h + 1)) << "after " << i << " hash " << h << "+1";
      ASSERT_TRUE(same(h ^ (uint64_t{1} << 62))) << "after " << i << " hash " << h << "^2^62";
    }
  }
  slots.release();
  EXPECT_EQ(slots.find(1, [](uint32_t) { return true; }), nullptr);
  slots.insert(7, 3);
  EXPECT_NE(slots.find(7, [](uint32_t) { return true; }), nullptr);
  EXPECT_EQ(slots.find(8, [](uint32_t) { return true; }), nullptr);
}

// The lowering that finds the states as it goes equals lower2With with the
// states of the walk for delay() calls, for the shapes it takes: variables
// of every route, equations of every kind, a when-equation with an
// else-when branch, COMPs (one holding a when-equation), der() in an
// initial equation. The shapes
// it leaves to the passes one after another print and queue nothing on its
// own walk: a der() met after the variable was lowered, a delay() call (in
// the first element, met last), elements it does not open (an algorithm, a
// reinit in a when-equation), a check that
// would report, lowerings that fail (a discrete input, an else-when branch
// for another variable, a COMP within a when-equation), and failtrace.
TEST_F(Lowering, LoweringThatFindsTheStatesEqualsThePassesApart) {
  const Element when = DAE::WHEN_EQUATION{
      gt(rx("x"), real(1)), {eq(rx("w"), add(rx("y"), real(1)))},
      Element(DAE::WHEN_EQUATION{gt(rx("x"), real(2)), {eq(rx("w"), real(0))}, std::nullopt, DAE::emptyElementSource}),
      DAE::emptyElementSource};
  const Element compInWhen = DAE::WHEN_EQUATION{
      gt(rx("y"), real(0)),
      {DAE::COMP{"h", {eq(der(rx("q")), real(0))}, DAE::emptyElementSource}, eq(rx("v"), real(2))},
      std::nullopt,
      DAE::emptyElementSource};
  DAE::REAL_ATTRIBUTES always{};
  always.stateSelect = DAE::StateSelect::ALWAYS;
  DAE::VAR selected = var("r").as<DAE::VAR>();
  selected.attributes = DAE::VariableAttributes{always};
  const Exp tuple = DAE::TUPLE{{rx("a"), rx("b")}};
  const std::vector<Element> full = {
      var("x"), var("y"), var("w"), var("v"), var("q"), var("a"), var("b"), selected,
      var("i", DAE::VarKind::DISCRETE), var("u", DAE::VarKind::VARIABLE, DAE::VarDirection::INPUT),
      var("p", DAE::VarKind::PARAM, DAE::VarDirection::BIDIR, real(2)),
      var("k", DAE::VarKind::CONST, DAE::VarDirection::BIDIR, mul(real(3), rx("p"))),
      var("z", DAE::VarKind::VARIABLE, DAE::VarDirection::BIDIR, add(rx("x"), real(1))),
      DAE::COMP{"c",
                {var("s"), eq(der(rx("s")), neg(rx("s"))), DAE::COMP{"d", {eq(rx("a"), der(rx("x")))}, DAE::emptyElementSource},
                 DAE::WHEN_EQUATION{gt(rx("s"), real(0)), {eq(rx("b"), real(1))}, std::nullopt, DAE::emptyElementSource}},
                DAE::emptyElementSource},
      eq(der(rx("y")), add(mul(real(0), rx("x")), rx("y"))),
      eq(tuple, DAE::TUPLE{{rx("q"), rx("v")}}),
      DAE::DEFINE{cr("y"), real(4), DAE::emptyElementSource},
      DAE::EQUEQUATION{cr("a"), cr("b"), DAE::emptyElementSource},
      DAE::INITIALEQUATION{der(rx("i")), real(0), DAE::emptyElementSource},
      DAE::ARRAY_EQUATION{{1}, rx("v"), rx("x"), DAE::emptyElementSource},
      DAE::COMPLEX_EQUATION{rx("q"), rx("v"), DAE::emptyElementSource},
      DAE::ASSERT{gt(rx("x"), real(0)), DAE::SCONST{"m"}, DAE::emptyElementSource},
      DAE::TERMINATE{DAE::SCONST{"t"}, DAE::emptyElementSource},
      when};
  const Element delayed = eq(rx("v"), call("delay", {rx("x"), real(1)}));
  const Element badElse = DAE::WHEN_EQUATION{
      gt(rx("x"), real(1)), {eq(rx("w"), real(1))},
      Element(DAE::WHEN_EQUATION{gt(rx("x"), real(2)), {eq(rx("v"), real(0))}, std::nullopt, DAE::emptyElementSource}),
      DAE::emptyElementSource};
  struct Row {
    const char* what;
    std::vector<Element> elements;
    bool found;
  };
  const std::vector<Row> rows = {
      {"every shape", full, true},
      {"variable before its der()", {var("x"), eq(der(rx("x")), real(1))}, true},
      {"der() before its variable", {eq(der(rx("x")), real(1)), var("x")}, false},
      {"delay() in the first element", {delayed, var("x"), eq(der(rx("x")), real(1))}, false},
      {"algorithm", {var("x"), DAE::ALGORITHM{Algorithm::Algorithm{}, DAE::emptyElementSource}}, false},
      {"reinit in a when-equation",
       {var("x"), eq(der(rx("x")), real(1)),
        DAE::WHEN_EQUATION{gt(rx("x"), real(1)), {DAE::REINIT{cr("x"), real(0), DAE::emptyElementSource}}, std::nullopt,
                           DAE::emptyElementSource}},
       false},
      {"constant false assert", {DAE::ASSERT{DAE::BCONST{false}, DAE::SCONST{"boom"}, DAE::emptyElementSource}}, false},
      {"discrete input", {var("d", DAE::VarKind::DISCRETE, DAE::VarDirection::INPUT), var("x")}, false},
      {"else-when for another variable", {var("x"), var("w"), var("v"), badElse}, false},
      {"COMP within a when-equation", {var("y"), var("v"), compInWhen}, false},
  };
  auto same = [](const DAELow::Lowered& a, const DAELow::Lowered& b, const char* what) {
    EXPECT_EQ(DAELow::varList(a.vars), DAELow::varList(b.vars)) << what;
    EXPECT_EQ(DAELow::varList(a.knownVars), DAELow::varList(b.knownVars)) << what;
    EXPECT_EQ(DAELow::varList(a.extVars), DAELow::varList(b.extVars)) << what;
    EXPECT_EQ(a.eqns, b.eqns) << what;
    EXPECT_EQ(a.reqns, b.reqns) << what;
    EXPECT_EQ(a.ieqns, b.ieqns) << what;
    EXPECT_EQ(a.aeqns, b.aeqns) << what;
    EXPECT_EQ(a.algs, b.algs) << what;
    EXPECT_EQ(a.whenclauses, b.whenclauses) << what;
    EXPECT_EQ(a.extObjClasses, b.extObjClasses) << what;
  };
  for (const Row& row : rows) {
    const DAE::DAElist m = dae(row.elements);
    std::unordered_set<std::string> texts;
    testing::internal::CaptureStdout();
    std::optional<DAELow::Lowered> l = DAELow::lowerFindingStates(m, texts);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << row.what;
    EXPECT_EQ(ErrorQueue::getNumMessages(), 0) << row.what;
    ASSERT_EQ(l.has_value(), row.found) << row.what;
    if (!row.found) continue;
    std::optional<std::unordered_set<std::string>> apart = DAELow::stateTextsWithoutDelay(m);
    ASSERT_TRUE(apart.has_value()) << row.what;
    EXPECT_EQ(texts, *apart) << row.what;
    const DAELow::StateLookup s{nullptr, &*apart};
    same(*l, DAELow::lower2With(m, s, DAELow::emptyVars(), DAELow::emptyVars(), DAELow::emptyVars(), {}), row.what);
  }
  // The whole lowering, its containers' lookups included, as the passes
  // apart (which failtrace keeps) give it, for the shapes the later passes
  // take.
  std::vector<Element> plain;
  for (const Element& e : full)
    if (!e.is<DAE::ARRAY_EQUATION>() && !e.is<DAE::COMPLEX_EQUATION>() && !e.is<DAE::ASSERT>() &&
        !e.is<DAE::TERMINATE>())
      plain.push_back(e);
  const std::string fused = dumped(DAELow::lower(dae(plain), true, true));
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_EQ(fused, dumped(DAELow::lower(dae(plain), true, true)));
  ZubOptions::parseArgs({"+d="});
  // What the states decide in the shape taken: y, s and x states (der() in
  // the COMPs), r by its attribute.
  std::unordered_set<std::string> texts;
  std::optional<DAELow::Lowered> l = DAELow::lowerFindingStates(dae(full), texts);
  ASSERT_TRUE(l.has_value());
  EXPECT_EQ(texts, (std::unordered_set<std::string>{"y", "s", "x", "i"}));
  for (const char* n : {"x", "y", "s", "r"})
    EXPECT_TRUE(DAELow::getVar(cr(n), l->vars).first.front().varKind.is<DAELow::STATE>()) << n;
  EXPECT_TRUE(DAELow::getVar(cr("a"), l->vars).first.front().varKind.is<DAELow::VARIABLE>());
  // The failing lowerings, left to the passes, report once, as they do.
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lower(dae({var("d", DAE::VarKind::DISCRETE, DAE::VarDirection::INPUT), var("x")}), true, true),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "lower_known_varkind failed\n-DAELow.lowerKnownVar failed\n");
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::lower(dae({var("x"), var("w"), var("v"), badElse}), true, true), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "- DAELow.lowerWhenEqn: Error in lowerWhenEqn.\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  ErrorQueue::resetState();
  EXPECT_THROW(DAELow::lower(dae({DAE::ASSERT{DAE::BCONST{false}, DAE::SCONST{"boom"}, DAE::emptyElementSource}}),
                             true, true),
               Failure);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  // A model whose der() comes before its variable is lowered by the passes
  // apart: x is a state all the same.
  DAELow::DAELow late = DAELow::lower(dae({eq(der(rx("x")), real(1)), var("x")}), false, false);
  EXPECT_TRUE(DAELow::getVar(cr("x"), late.orderedVars).first.front().varKind.is<DAELow::STATE>());
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_FALSE(DAELow::lowerFindingStates(dae(full), texts).has_value());
}

// The walk that finds the states adds each variable as soon as it is
// lowered: its containers, with their indexes and what their lookups give,
// are those of the passes apart, which add the variables one by one, also
// where the appends give way to those adds in the middle of the walk (a
// qualified name, a dotted identifier once flattened; a duplicate name;
// vector and matrix elements, whose [1] and [1,1] mark their names, before a
// name or a row of theirs), and with modelica output.
TEST_F(Lowering, WalkAddsEqualTheAddsOneByOne) {
  auto idx = [](long i) { return DAE::Subscript(DAE::INDEX{DAE::ICONST{i}}); };
  auto named = [](const ComponentRef& c, DAE::VarKind kind, std::vector<DAE::Subscript> dims) {
    DAE::VAR v = var("_", kind).as<DAE::VAR>();
    v.componentRef = c;
    v.dims = std::move(dims);
    return Element(v);
  };
  auto el = [&](const std::string& n, std::vector<DAE::Subscript> subs, std::vector<DAE::Subscript> dims) {
    return named(DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)}, DAE::VarKind::VARIABLE, std::move(dims));
  };
  const ComponentRef qualified = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("b")};
  std::vector<Element> many;
  for (int k = 0; k < 30; ++k) {
    if (k == 12) many.push_back(named(qualified, DAE::VarKind::VARIABLE, {}));
    if (k == 20) many.push_back(named(qualified, DAE::VarKind::PARAM, {}));
    many.push_back(var("x" + std::to_string(k), k % 5 == 0 ? DAE::VarKind::PARAM : DAE::VarKind::VARIABLE));
  }
  many.push_back(eq(der(rx("x3")), real(1)));
  struct Row {
    const char* what;
    std::vector<Element> elements;
  };
  const std::vector<Row> rows = {
      {"plain names past growths around qualified ones", many},
      {"duplicates",
       {var("x"), var("y"), var("x", DAE::VarKind::DISCRETE), var("p", DAE::VarKind::PARAM),
        var("p", DAE::VarKind::CONST), eq(der(rx("x")), real(1))}},
      {"a vector's name and a matrix's row before their elements",
       {var("v"), el("m", {idx(2)}, {}), el("v", {idx(1)}, {idx(2)}), el("v", {idx(2)}, {idx(2)}),
        el("m", {idx(1), idx(1)}, {idx(2), idx(2)}), el("m", {idx(2), idx(1)}, {idx(2), idx(2)}), var("w")}},
  };
  for (const char* mode : {"", "+m"}) {
    ZubOptions::resetState();
    if (*mode) ZubOptions::parseArgs({mode});
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (*mode ? " (modelica output)" : ""));
      const DAE::DAElist m = dae(row.elements);
      std::unordered_set<std::string> texts;
      std::optional<DAELow::Lowered> walk = DAELow::lowerFindingStates(m, texts);
      ASSERT_TRUE(walk.has_value());
      const DAELow::StateLookup s{nullptr, &texts};
      const DAELow::Lowered apart =
          DAELow::lower2With(m, s, DAELow::emptyVars(), DAELow::emptyVars(), DAELow::emptyVars(), {});
      std::vector<ComponentRef> probes = {cr("v"), cr("m"), DAE::CREF_IDENT{"m", DAE::ET_REAL{}, {idx(2)}},
                                          cr("missing")};
      for (const DAELow::Variables* c : {&apart.vars, &apart.knownVars})
        for (const DAELow::Var& v : DAELow::varList(*c)) probes.push_back(v.varName);
      auto same = [&](const DAELow::Variables& a, const DAELow::Variables& b) {
        EXPECT_TRUE(a == b);
        EXPECT_EQ(a.numberOfVars, b.numberOfVars);
        daelow_test::expectSameIndexes(a, b);
        for (const ComponentRef& r : probes)
          EXPECT_EQ(daelow_test::referenceLookups(a, r), daelow_test::referenceLookups(b, r));
      };
      same(walk->vars, apart.vars);
      same(walk->knownVars, apart.knownVars);
    }
  }
}

TEST_F(Lowering, StatesInsertionOrderAndDiscreteness) {
  DAELow::BinTree t = DAELow::states(
      dae({eq(der(rx("b")), real(0)), DAE::COMP{"c", {eq(der(rx("z")), real(0))}, DAE::emptyElementSource},
           eq(der(rx("a")), der(rx("b")))}),
      DAELow::emptyReferenceTree);
  std::vector<std::string> keys;
  for (const ComponentRef& k : DAELow::bintreeToList(t).first) keys.push_back(ExpM::printComponentRefStr(k));
  // The COMP's list first, then the outer elements from the last: z, a, b
  // inserted in that order list as z, a, b.
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "b"}));

  DAELow::Variables vars = DAELow::lower(dae({var("x"), var("i", DAE::VarKind::DISCRETE), eq(der(rx("x")), real(0))}),
                                         false, false)
                               .orderedVars;
  DAELow::Variables none = DAELow::emptyVars();
  EXPECT_TRUE(DAELow::isDiscreteExp(gt(rx("x"), real(0)), vars, none));
  EXPECT_FALSE(DAELow::isDiscreteExp(call("noEvent", {call("pre", {rx("i")})}), vars, none));
  // Piecewise constant whatever the argument: integer() and its kin. mod()
  // and rem() vary between their steps and abs() and sign() raise no events,
  // so they are discrete only over discrete arguments.
  const struct {
    const char* name;
    size_t arity;
    bool overContinuous;
  } calls[] = {{"integer", 1, true}, {"floor", 1, true}, {"ceil", 1, true}, {"div", 2, true},
               {"mod", 2, false},    {"rem", 2, false},  {"abs", 1, false}, {"sign", 1, false}};
  for (const auto& c : calls) {
    std::vector<Exp> overX(c.arity, rx("x")), overI(c.arity, rx("i"));
    EXPECT_EQ(DAELow::isDiscreteExp(call(c.name, overX), vars, none), c.overContinuous) << c.name;
    EXPECT_TRUE(DAELow::isDiscreteExp(call(c.name, overI), vars, none)) << c.name;
  }
  EXPECT_TRUE(DAELow::isDiscreteExp(add(rx("i"), real(1)), vars, none));
  EXPECT_FALSE(DAELow::isDiscreteExp(rx("time"), vars, none));
  EXPECT_FALSE(DAELow::isDiscreteExp(rx("nowhere"), vars, none));
  // A literal under its path, as when conditions keep it: so i == E.b is no
  // zero crossing.
  EXPECT_TRUE(DAELow::isDiscreteExp(enumLiteral("b", 2), vars, none));
  EXPECT_FALSE(DAELow::isDiscreteExp(DAE::CREF{DAE::CREF_QUAL{"E", DAE::ET_OTHER{}, {}, cr("b")}, DAE::ET_REAL{}},
                                     vars, none));
}

TEST_F(Lowering, StatesAndVarsUnionOrder) {
  DAELow::Variables vars = DAELow::lower(dae({var("x"), var("y"), var("z"), var("s"), eq(der(rx("s")), real(0))}),
                                         false, false)
                               .orderedVars;
  auto texts = [&](const Exp& e) {
    std::vector<std::string> out;
    for (const Exp& x : DAELow::statesAndVarsExp(e, vars)) out.push_back(ExpM::printExpStr(x));
    return out;
  };
  EXPECT_EQ(texts(add(rx("x"), rx("x"))), (std::vector<std::string>{"x"}));
  EXPECT_EQ(texts(gt(rx("x"), rx("x"))), (std::vector<std::string>{"x", "x"}));
  EXPECT_EQ(texts(add(add(rx("x"), rx("y")), rx("z"))), (std::vector<std::string>{"y", "x", "z"}));
  EXPECT_EQ(texts(add(der(rx("s")), rx("s"))), (std::vector<std::string>{"der(s)", "s"}));
  EXPECT_EQ(texts(der(rx("x"))), (std::vector<std::string>{}));
}

// --- der() expansion and the time derivative ---------------------------------

TEST_F(Lowering, TimeDerivativeOfEquations) {
  DAELow::Variables vars = DAELow::lower(dae({var("x"), var("d"), eq(der(rx("x")), rx("d"))}), false, false).orderedVars;
  DAELow::Var dummy = DAELow::getVar(cr("d"), vars).first.front();
  vars = DAELow::addVar(DAELow::setVarKind(dummy, DAELow::DUMMY_STATE{}), vars);
  Equation e = DAELow::differentiateEquationTime(leq(mul(real(2), rx("x")), add(rx("d"), rx("p"))), vars);
  EXPECT_EQ(DAELow::equationStr(e), "2.0 * der(x) = der(d)");
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::differentiateEquationTime(DAELow::ALGORITHM{0, {}, {}, DAE::emptyElementSource}, vars), Failure);
  EXPECT_THROW(DAELow::differentiateEquationTime(DAELow::SOLVED_EQUATION{cr("x"), real(1), DAE::emptyElementSource}, vars),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "-differentiate_equation_time on algorithm not impl yet.\n-differentiate_equation_time failed\n"
            "-differentiate_equation_time failed\n");
}

TEST_F(Lowering, ExpandDerOfAnExpressionMakesStates) {
  DAELow::Variables vars = DAELow::lower(dae({var("x"), var("y"), eq(rx("x"), rx("y"))}), false, false).orderedVars;
  auto [e, after] = DAELow::expandDerExp({der(mul(real(2), rx("x"))), vars});
  EXPECT_EQ(ExpM::printExpStr(e), "2.0 * der(x)");
  EXPECT_TRUE(DAELow::getVar(cr("x"), after).first.front().varKind.is<DAELow::STATE>());
  EXPECT_FALSE(DAELow::getVar(cr("y"), after).first.front().varKind.is<DAELow::STATE>());
  // Not built in: left alone.
  auto [same, unchanged] = DAELow::expandDerExp({call("der", {mul(rx("x"), rx("y"))}, false), vars});
  EXPECT_EQ(ExpM::printExpStr(same), "der(x * y)");
  testing::internal::CaptureStdout();
  DAELow::Variables v2 = DAELow::updateStatesVars(vars, {cr("q")});
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Internal error, variable qnot found in variables.\n");
  EXPECT_EQ(DAELow::varsSize(v2), 2);
}

TEST_F(Lowering, DerivativeOfAStateExpandsAsWithFailtrace) {
  // x a state, y algebraic, z a dummy state, w a vector of two states, each
  // run on a container of its own (an update writes into the container's
  // arrays). With failtrace on every call takes the whole expansion.
  const auto element = [](long i) {
    DAE::VAR v = var("w").as<DAE::VAR>();
    v.componentRef = DAE::CREF_IDENT{"w", DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{i}}}};
    v.dims = {DAE::INDEX{DAE::ICONST{2}}};
    return Element(v);
  };
  const auto fixture = [&] {
    DAELow::Variables vs = DAELow::lower(dae({var("x"), var("y"), var("z"), element(1), element(2),
                                              eq(der(rx("x")), rx("y")), eq(rx("y"), rx("z"))}),
                                         false, false)
                               .orderedVars;
    vs = DAELow::addVar(DAELow::setVarKind(DAELow::getVar(cr("z"), vs).first.front(), DAELow::DUMMY_STATE{}), vs);
    for (const DAELow::Var& w : DAELow::getVar(cr("w"), vs).first)
      vs = DAELow::addVar(DAELow::setVarKind(w, DAELow::STATE{}), vs);
    return vs;
  };
  const auto typed = [](DAE::ExpType t, DAE::InlineType inl) {
    return Exp(DAE::CALL{Absyn::IDENT{"der"}, {rx("x")}, false, true, std::move(t), inl});
  };
  const std::vector<Exp> calls = {der(rx("x")),
                                  der(rx("w")),
                                  der(DAE::CREF{DAE::CREF_IDENT{"w", DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{2}}}},
                                                DAE::ET_REAL{}}),
                                  der(rx("y")),
                                  der(rx("z")),
                                  der(rx("q")),
                                  der(rx("time")),
                                  der(DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{1}}}},
                                                DAE::ET_REAL{}}),
                                  typed(DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE),
                                  typed(DAE::ET_REAL{}, DAE::InlineType::NORMAL_INLINE)};
  const auto summary = [](const DAELow::Variables& vs) {
    std::string out;
    for (const DAELow::Var& v : DAELow::varList(vs))
      out += ExpM::printComponentRefStr(v.varName) + ":" + std::to_string(v.varKind.ctor()) + " ";
    return out;
  };
  for (const Exp& c : calls) {
    auto [quick, quickVars] = DAELow::expandDerExp({c, fixture()});
    testing::internal::CaptureStdout();
    ZubOptions::parseArgs({"+d=failtrace"});
    auto [plain, plainVars] = DAELow::expandDerExp({c, fixture()});
    ZubOptions::resetState();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(quick, plain) << ExpM::printExpStr(c);
    EXPECT_EQ(summary(quickVars), summary(plainVars)) << ExpM::printExpStr(c);
  }
  auto [e, after] = DAELow::expandDerExp({der(rx("x")), fixture()});
  EXPECT_EQ(ExpM::printExpStr(e), "der(x)");
  EXPECT_TRUE(DAELow::getVar(cr("x"), after).first.front().varKind.is<DAELow::STATE>());
}

// --- walks left out where they would change nothing ------------------------------

TEST_F(Lowering, NodeSearchLooksIntoEveryOperandTheTraversalShows) {
  auto hit = [](const Exp& e) {
    const auto* c = e.is<DAE::CREF>();
    return c && ExpM::printComponentRefStr(c->componentRef) == "hit";
  };
  const Exp h = rx("hit"), m = rx("miss");
  struct Row {
    const char* place;
    std::function<Exp(const Exp&)> wrap;
  };
  const std::vector<Row> rows = {
      {"binary right", [&](const Exp& x) { return add(m, x); }},
      {"unary", [&](const Exp& x) { return neg(x); }},
      {"logical", [&](const Exp& x) { return Exp(DAE::LUNARY{DAE::NOT{}, x}); }},
      {"relation left", [&](const Exp& x) { return gt(x, m); }},
      {"if else", [&](const Exp& x) { return Exp(DAE::IFEXP{m, m, x}); }},
      {"call argument", [&](const Exp& x) { return call("sin", {m, x}); }},
      {"array", [&](const Exp& x) { return Exp(DAE::ARRAY{DAE::ET_REAL{}, true, {m, x}}); }},
      {"matrix", [&](const Exp& x) { return Exp(DAE::MATRIX{DAE::ET_REAL{}, 2, {{{m, true}}, {{x, true}}}}); }},
      {"range step", [&](const Exp& x) { return Exp(DAE::RANGE{DAE::ET_REAL{}, m, x, m}); }},
      {"tuple", [&](const Exp& x) { return Exp(DAE::TUPLE{{m, x}}); }},
      {"cast", [&](const Exp& x) { return Exp(DAE::CAST{DAE::ET_REAL{}, x}); }},
      {"subscript", [&](const Exp& x) { return Exp(DAE::ASUB{m, {x}}); }},
      {"size dimension", [&](const Exp& x) { return Exp(DAE::SIZE{m, x}); }},
      {"reduction range", [&](const Exp& x) { return Exp(DAE::REDUCTION{Absyn::IDENT{"sum"}, m, "i", x}); }},
  };
  for (const Row& row : rows) {
    EXPECT_TRUE(DAELow::maySeeNode(row.wrap(h), hit)) << row.place;
    EXPECT_FALSE(DAELow::maySeeNode(row.wrap(m), hit)) << row.place;
  }
  // A kind it does not open is never answered false.
  EXPECT_TRUE(DAELow::maySeeNode(Exp(DAE::LIST{DAE::ET_REAL{}, {m}}), hit));
  // Deeper than any stack: a chain of 300000 negations.
  Exp deep = m;
  for (int i = 0; i < 300000; ++i) deep = neg(deep);
  EXPECT_FALSE(DAELow::maySeeNode(deep, hit));
  EXPECT_TRUE(DAELow::maySeeNode(add(deep, h), hit));
}

TEST_F(Lowering, ReplacementKeepsTheNodesNoRuleTouches) {
  VarTransform::VariableReplacements repl =
      VarTransform::addReplacement(VarTransform::emptyReplacements(), cr("a"), rx("b"));
  const Exp untouched = mul(real(2), call("sin", {rx("x")}));
  EXPECT_TRUE(VarTransform::replaceExp(untouched, repl, std::nullopt).sameNode(untouched));
  const Exp rel = gt(rx("x"), rx("y"));
  EXPECT_TRUE(VarTransform::replaceExp(rel, repl, std::nullopt).sameNode(rel));
  const Exp mixed = add(untouched, call("cos", {rx("x"), rx("a")}));
  const Exp r = VarTransform::replaceExp(mixed, repl, std::nullopt);
  EXPECT_EQ(ExpM::printExpStr(r), "2.0 * sin(x) + cos(x,b)");
  EXPECT_TRUE(r.as<DAE::BINARY>().left.sameNode(untouched));
  EXPECT_TRUE(r.as<DAE::BINARY>().right.as<DAE::CALL>().arguments[0].sameNode(
      mixed.as<DAE::BINARY>().right.as<DAE::CALL>().arguments[0]));
}

// The removal pass keeps its own rewriting of an equation that no rule
// changes; under failtrace every equation is rewritten again. Both give the
// same system: equations before the alias they mention, after it, and
// untouched by any alias, with derivative names (in kept, solved and
// initial equations) and der() to expand. Without failtrace each equation
// is renamed right after its replacement, under it pass after pass.
TEST_F(Lowering, RemovalGivesTheSameSystemWithAndWithoutRewritingAgain) {
  auto model = [] {
    return dae({var("x"), var("c"), var("d"), var("y"), var("z"), var("w"), var("v"), var("$DER$w"), var("u"),
                eq(rx("u"), rx("$DER$w")),
                DAE::INITIALEQUATION{rx("$DER$w"), rx("c"), DAE::emptyElementSource},
                eq(rx("y"), add(mul(real(2), rx("c")), call("sin", {add(rx("c"), real(0))}))),
                eq(rx("c"), rx("d")),
                eq(rx("z"), mul(mul(real(3), rx("c")), real(2))),
                eq(der(rx("x")), add(neg(rx("x")), mul(real(0), rx("w")))),
                eq(rx("w"), mul(real(4), add(rx("x"), real(1)))),
                eq(rx("$DER$w"), mul(rx("v"), rx("x"))),
                eq(rx("d"), der(mul(real(2), rx("x"))))});
  };
  const std::string plain = dumped(DAELow::lower(model(), true, true));
  ZubOptions::parseArgs({"+d=failtrace"});
  const std::string again = dumped(DAELow::lower(model(), true, true));
  EXPECT_EQ(plain, again);
  EXPECT_NE(plain.find("c := d"), std::string::npos) << plain;
  EXPECT_NE(plain.find(": der(w) = "), std::string::npos) << plain;
  EXPECT_NE(plain.find("u := der(w)"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Initial Equations (1)\n=========\n1 : der(w) = d\n"), std::string::npos) << plain;
}

// Without failtrace the pass keeps its rewriting of every kept equation,
// and the final set rewrites again only those whose references had a rule
// added or changed after the equation was met. Equations that met an alias
// whose rule a later alias changes (c := d, then d := e makes it c := e),
// equations that met a reference before its rule was added, and equations
// after the last change (the when-equations come last): all give what
// failtrace (every equation rewritten again) gives.
TEST_F(Lowering, RemovalRewritesAgainOnlyWhatLaterRulesChange) {
  auto model = [] {
    auto when = [](const Exp& c, const std::string& v, const Exp& r) {
      return Element(DAE::WHEN_EQUATION{c, {eq(rx(v), r)}, std::nullopt, DAE::emptyElementSource});
    };
    return dae({var("x"), var("c"), var("d"), var("e"), var("y"), var("z"), var("u"), var("v"), var("w"), var("k"),
                var("$DER$v"),
                eq(der(rx("x")), neg(rx("x"))),
                eq(rx("c"), rx("d")),
                eq(rx("y"), add(mul(real(2), rx("c")), rx("x"))),
                eq(rx("z"), mul(real(3), rx("d"))),
                when(gt(rx("x"), real(1)), "w", add(rx("c"), real(1))),
                eq(rx("$DER$v"), mul(rx("c"), rx("x"))),
                eq(rx("d"), rx("e")),
                eq(rx("u"), mul(real(4), rx("c"))),
                eq(rx("v"), add(rx("e"), rx("x"))),
                when(gt(rx("x"), real(2)), "k", rx("d"))});
  };
  const std::string plain = dumped(DAELow::lower(model(), true, true));
  ZubOptions::parseArgs({"+d=failtrace"});
  const std::string again = dumped(DAELow::lower(model(), true, true));
  EXPECT_EQ(plain, again);
  for (const char* text : {"c := e", "d := e", ": y = 2.0 * e + x", ": z = 3.0 * e", ": der(v) = e * x",
                           ": u = 4.0 * e", "w := 1.0 + e", "k := e"})
    EXPECT_NE(plain.find(text), std::string::npos) << text << "\n" << plain;
}

// The same with hundreds of copies of such chains, so that the notes of
// which rules changed, made for thousands of names, outgrow their table
// several times while the earliest notes still decide what is rewritten
// again at the end.
TEST_F(Lowering, RemovalRewritesAgainWhatLaterRulesChangeAcrossManyNames) {
  auto model = [] {
    std::vector<Element> els = {var("x"), eq(der(rx("x")), neg(rx("x")))};
    for (int i = 0; i < 400; ++i) {
      auto n = [&](const char* v) { return v + std::to_string(i); };
      for (const char* v : {"c", "d", "e", "y", "z", "u"}) els.push_back(var(n(v)));
      els.push_back(eq(rx(n("c")), rx(n("d"))));
      els.push_back(eq(rx(n("y")), add(mul(real(2), rx(n("c"))), rx("x"))));
      els.push_back(eq(rx(n("z")), mul(real(3), rx(n("d")))));
      els.push_back(eq(rx(n("d")), rx(n("e"))));
      els.push_back(eq(rx(n("u")), mul(real(4), rx(n("c")))));
    }
    return dae(els);
  };
  const std::string plain = dumped(DAELow::lower(model(), true, true));
  ZubOptions::parseArgs({"+d=failtrace"});
  const std::string again = dumped(DAELow::lower(model(), true, true));
  EXPECT_EQ(plain, again);
  for (const char* text : {"c0 := e0", ": y0 = 2.0 * e0 + x", ": z0 = 3.0 * e0", ": u0 = 4.0 * e0", "c399 := e399",
                           ": u399 = 4.0 * e399"})
    EXPECT_NE(plain.find(text), std::string::npos) << text;
}

// The same on the pass itself, with equations in an order the lowering
// does not make: a when-equation and a residual equation that met c := d
// before d := e changes it, and a when-equation assigning w before w = -q
// turns it into an assignment of q.
TEST_F(Lowering, RemovalRewritesWhenAndResidualEquationsAgainAfterLaterRules) {
  const DAELow::Variables vars =
      DAELow::lower(dae({var("x"), var("c"), var("d"), var("e"), var("w"), var("q"), var("y"), var("r"),
                         eq(der(rx("x")), neg(rx("x")))}),
                    false, false)
          .orderedVars;
  const std::unordered_set<std::string> noStates;
  const DAELow::StateLookup states{nullptr, &noStates};
  auto whenEq = [](const std::string& v, const Exp& r) {
    return Equation(DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr(v), r, std::nullopt}, DAE::emptyElementSource});
  };
  const std::vector<Equation> eqns = {leq(rx("c"), rx("d")),
                                      whenEq("w", add(rx("c"), real(1))),
                                      DAELow::RESIDUAL_EQUATION{sub(rx("y"), mul(real(2), rx("c"))), DAE::emptyElementSource},
                                      leq(rx("d"), rx("e")),
                                      leq(rx("w"), neg(rx("q"))),
                                      leq(rx("r"), mul(rx("c"), rx("x")))};
  ZubOptions::setEliminationLevel(2);
  auto removed = [&] { return DAELow::removeSimpleEquations(eqns, {}, {}, {}, vars, DAELow::emptyVars(), states); };
  const DAELow::SimpleRemoval plain = removed();
  ZubOptions::parseArgs({"+d=failtrace"});
  const DAELow::SimpleRemoval again = removed();
  EXPECT_EQ(plain.eqns, again.eqns);
  EXPECT_EQ(plain.reqns, again.reqns);
  EXPECT_EQ(varNames(plain.vars), varNames(again.vars));
  EXPECT_EQ(varNames(plain.knownVars), varNames(again.knownVars));
  EXPECT_EQ(eqnTexts(plain.reqns), (std::vector<std::string>{"c := e", "d := e", "w := -q"}));
  const std::vector<std::string> texts = eqnTexts(plain.eqns);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].rfind("q := ", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("e"), std::string::npos) << texts[0];
  EXPECT_EQ(texts[1].find("c"), std::string::npos) << texts[1];
  EXPECT_EQ(texts[2], "r = e * x");
}

// A rewriting that writes text (replacement meets code it cannot enter) is
// made again at the end, as under failtrace: the text comes as often.
TEST_F(Lowering, RemovalWritesTheTextOfEachRewritingAsOften) {
  const Exp code = DAE::CODE{Absyn::C_VARIABLENAME{Absyn::CREF_IDENT{"q", {}}}, DAE::ET_OTHER{}};
  auto model = [&] {
    return dae({var("x"), var("a"), var("b"), var("y"), eq(der(rx("x")), neg(rx("x"))), eq(rx("a"), rx("b")),
                eq(rx("y"), call("f", {code, rx("a")}, false))});
  };
  auto printed = [&] {
    testing::internal::CaptureStdout();
    DAELow::DAELow d = DAELow::lower(model(), true, true);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    DAELow::dump(d);
    return std::make_pair(count(out, "replace_exp on CODE not impl.\n"), testing::internal::GetCapturedStdout());
  };
  const auto plain = printed();
  ZubOptions::parseArgs({"+d=failtrace"});
  const auto again = printed();
  EXPECT_EQ(plain.first, again.first);
  EXPECT_GE(plain.first, 2u);
  EXPECT_EQ(plain.second, again.second);
}

// The zero crossings searched equation by equation right after the der()
// expansion equal those of the search over the final lists (which failtrace
// keeps): relations in equations, an algorithm (its crossings go before the
// later equations'), an array equation and a when condition. With an
// expansion that makes the discrete k a state, the relation on k, in an
// equation sorted before that expansion, is a crossing after all.
TEST_F(Lowering, ZeroCrossingsFoundDuringTheExpansionEqualTheSearchAfterIt) {
  auto ifexp = [](const Exp& c, const Exp& t, const Exp& f) { return Exp(DAE::IFEXP{c, t, f}); };
  auto model = [&](bool expandK) {
    std::vector<Element> els = {
        var("x"), var("y"), var("z"), var("w"), var("v"), var("d"), var("k", DAE::VarKind::DISCRETE),
        eq(der(rx("x")), neg(rx("x"))),
        eq(rx("y"), ifexp(gt(rx("x"), real(1)), real(1), rx("z"))),
        DAE::ALGORITHM{Algorithm::Algorithm{{Algorithm::STMT_ASSIGN{
                           DAE::ET_REAL{}, rx("z"), ifexp(gt(rx("x"), real(3)), real(0), real(1))}}},
                       DAE::emptyElementSource},
        DAE::ARRAY_EQUATION{{1}, rx("v"), ifexp(gt(rx("y"), real(4)), rx("x"), real(0)), DAE::emptyElementSource},
        DAE::WHEN_EQUATION{gt(rx("x"), real(2)), {eq(rx("w"), real(1))}, std::nullopt, DAE::emptyElementSource},
        eq(rx("d"), ifexp(gt(rx("k"), real(5)), real(1), real(2)))};
    if (expandK) els.push_back(eq(mul(real(3), rx("d")), der(mul(real(2), rx("k")))));
    return dae(els);
  };
  for (bool expandK : {false, true}) {
    ZubOptions::parseArgs({"+d="});
    const std::string fused = dumped(DAELow::lower(model(expandK), true, true));
    ZubOptions::parseArgs({"+d=failtrace"});
    const std::string apart = dumped(DAELow::lower(model(expandK), true, true));
    EXPECT_EQ(fused, apart) << expandK;
    for (const char* zc : {"x > 1.0 in equations [", "x > 3.0 in equations [", "y > 4.0 in equations [",
                           "x > 2.0 in equations [] and when conditions [1]"})
      EXPECT_NE(fused.find(zc), std::string::npos) << zc << "\n" << fused;
    EXPECT_EQ(fused.find("k > 5.0 in equations [") != std::string::npos, expandK) << fused;
  }
}

// A model in which the delay numbering could change nothing is taken as it
// is; any delay() call the walk would meet, or an element it does not open,
// sends the model through the walk.
TEST_F(Lowering, DelayFreeModelsSkipTheNumberingWalk) {
  const Exp d = call("delay", {rx("x"), real(1)});
  DAE::REAL_ATTRIBUTES startDelayed{};
  startDelayed.start = d;
  DAE::VAR v = var("s").as<DAE::VAR>();
  v.attributes = DAE::VariableAttributes{startDelayed};
  struct Row {
    const char* what;
    Element element;
    bool holds;
  };
  const std::vector<Row> rows = {
      {"plain equation", eq(rx("x"), add(rx("y"), real(1))), false},
      {"equation", eq(rx("x"), mul(real(2), d)), true},
      {"binding", var("b", DAE::VarKind::PARAM, DAE::VarDirection::BIDIR, d), true},
      {"start attribute", v, true},
      {"inside a when-equation",
       DAE::WHEN_EQUATION{gt(rx("x"), real(0)), {eq(rx("y"), d)}, std::nullopt, DAE::emptyElementSource}, true},
      {"inside a component", DAE::COMP{"c", {var("z"), eq(rx("z"), d)}, DAE::emptyElementSource}, true},
      {"algorithm (not opened)", DAE::ALGORITHM{Algorithm::Algorithm{}, DAE::emptyElementSource}, true},
  };
  for (const Row& row : rows) {
    const DAE::DAElist m = dae({var("x"), var("y"), row.element});
    EXPECT_EQ(DAELow::mayHoldDelay(m), row.holds) << row.what;
    if (!row.holds) {
      EXPECT_TRUE(DAELow::processDelayExpressions(m).elements == m.elements) << row.what;
    }
  }
  // The numbering itself, where there is a delay: delay(0, x, 1.0, 1.0).
  const DAE::DAElist numbered = DAELow::processDelayExpressions(dae({var("x"), var("y"), eq(rx("y"), d)}));
  EXPECT_EQ(ExpM::printExpStr(numbered.elements[2].as<DAE::EQUATION>().rhs), "delay(0,x,1.0,1.0)");
}

}  // namespace
