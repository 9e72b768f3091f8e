// Structural analysis on small equation systems: incidence rows, size
// checks, matching with and without index reduction, one index-reduction
// step, state-selection priorities and the blocks of the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "backend/DAEExt.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace {

using DAE::ComponentRef;
using DAE::Exp;
using DAELow::Equation;
using DAELow::Var;
using Rows = std::vector<std::vector<long>>;

// The position of the block that holds equation e among the sorted blocks, -1 where none does.
long blockOf(const Rows& blocks, long e) {
  for (size_t i = 0; i < blocks.size(); ++i)
    for (long x : blocks[i])
      if (x == e) return static_cast<long>(i);
  return -1L;
}

DAE::Subscript idx(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
Exp ref(const ComponentRef& c) { return DAE::CREF{c, DAE::ET_REAL{}}; }
Exp ref(const std::string& n) { return ref(cr(n)); }
Exp real(double v) { return DAE::RCONST{v}; }
Exp call(const std::string& f, std::vector<Exp> args) {
  return DAE::CALL{Absyn::IDENT{f}, std::move(args), false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
Exp der(const Exp& e) { return call("der", {e}); }
Exp add(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
Exp mul(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)}; }
Exp neg(Exp a) { return DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, std::move(a)}; }
Exp timeRef() { return ref("time"); }

Var var(const ComponentRef& name, DAELow::VarKind kind = DAELow::VARIABLE{}, ComponentRef orig = cr("")) {
  const bool ownOrig = DAE::ComponentRef(orig) == cr("");
  return Var{name, kind, DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt, {}, -1,
             ownOrig ? name : orig, DAE::emptyElementSource, std::nullopt, std::nullopt,
             DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR};
}
Var state(const std::string& n) { return var(cr(n), DAELow::STATE{}); }
Var alg(const std::string& n) { return var(cr(n)); }
Equation eq(const Exp& l, const Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }

DAELow::DAELow sys(const std::vector<Var>& vars, const std::vector<Equation>& eqs) {
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
}

const DAELow::MatchingOptions backEnd{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION,
                                      DAELow::SizeCheckChoice::CHECK_SIZES, DAELow::RematchChoice::REMATCH};
const DAELow::MatchingOptions noReduction{DAELow::IndexReductionChoice::WITHOUT_INDEX_REDUCTION,
                                          DAELow::SizeCheckChoice::CHECK_SIZES, DAELow::RematchChoice::SINGLE_PASS};

class Structure : public ::testing::Test {
 protected:
  void SetUp() override {
    DAELow::initModule();
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::clearMessages();
    DAEExt::resetState();
  }
  std::string messages() { return ErrorQueue::printMessagesStr(); }
};

TEST_F(Structure, IncidenceRows) {
  // Variables y (1), x (2, a state), z (3); p is not a variable.
  DAELow::DAELow s = sys({alg("y"), state("x"), alg("z")},
                         {eq(ref("y"), add(ref("y"), ref("x"))), eq(der(ref("x")), neg(ref("x"))),
                          eq(ref("x"), mul(real(2), timeRef())),
                          eq(add(call("pre", {ref("y")}), ref("p")), der(ref("y"))),
                          eq(der(add(ref("x"), ref("y"))), real(0))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  EXPECT_EQ(m.vec(), (Rows{{1, 1, -2}, {2, -2}, {-2}, {}, {-2, 1}}));
  // Scan order of a when-equation: condition, assigned reference, value.
  DAELow::EventInfo ev{{DAELow::WhenClause{DAE::RELATION{ref("y"), DAE::GREATER{DAE::ET_REAL{}}, real(0)}, {}, std::nullopt}}, {}};
  Equation when = DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("z"), ref("x"), std::nullopt}, DAE::emptyElementSource};
  EXPECT_EQ(DAELow::incidenceRow(s.orderedVars, when, ev.whenClauseLst), (std::vector<long>{1, 3, -2}));
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::incidenceRow(s.orderedVars, when, {}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-incidence_row failed\n");
  Equation algo = DAELow::ALGORITHM{0, {ref("z"), ref("x")}, {ref("y")}, DAE::emptyElementSource};
  EXPECT_EQ(DAELow::incidenceRow(s.orderedVars, algo, {}), (std::vector<long>{3, -2, 1}));
  // Only the states that occur as themselves.
  EXPECT_EQ(DAELow::statesInEqn(DAELow::equationNth(s.orderedEqs, 1), s.orderedVars), (std::vector<long>{2}));
  EXPECT_EQ(DAELow::statesInEqn(eq(der(ref("x")), ref("y")), s.orderedVars), (std::vector<long>{}));
}

TEST_F(Structure, SizeMessages) {
  // der(x) = x*y alone: one equation, two variables; with $dummy and its
  // equation both counts leave that pair out.
  const struct {
    std::vector<Var> vars;
    std::vector<Equation> eqs;
    std::string text;
  } rows[] = {
      {{state("x"), alg("y")}, {eq(der(ref("x")), mul(ref("x"), ref("y")))},
       "Too few equations, underdetermined system. The model has 1 equation(s) and 2 variable(s)"},
      {{state("$dummy"), alg("y")}, {eq(der(ref("$dummy")), real(0)), eq(call("sin", {ref("y")}), timeRef()),
                                      eq(call("cos", {ref("y")}), timeRef())},
       "Too many equations, overdetermined system. The model has 2 equation(s) and 1 variable(s)"},
  };
  for (const auto& r : rows) {
    ErrorQueue::clearMessages();
    EXPECT_THROW(DAELow::checkMatching(sys(r.vars, r.eqs), backEnd), Failure);
    EXPECT_NE(messages().find(r.text), std::string::npos) << messages();
  }
  ErrorQueue::clearMessages();
  DAELow::checkMatching(sys({alg("y")}, {}), DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION,
                                                                     DAELow::SizeCheckChoice::SKIP_SIZE_CHECK,
                                                                     DAELow::RematchChoice::REMATCH});
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // Equal sizes without equations pass the check, then fail silently.
  EXPECT_THROW(DAELow::matchingAlgorithm(sys({}, {}), DAELow::IncidenceMatrix(), DAELow::IncidenceMatrixT(), backEnd),
               Failure);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(Structure, SingularWithoutReduction) {
  DAELow::DAELow s = sys({alg("x"), alg("y")}, {eq(ref("x"), real(1)), eq(ref("x"), real(2))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  EXPECT_THROW(DAELow::matchingAlgorithm(s, m, DAELow::transposeMatrix(m), noReduction), Failure);
  // The same message twice: the queue keeps one.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_NE(messages().find("Model is structurally singular, error found sorting equations x = 2.0;\nx = 1.0;\n for "
                            "variables x(1), "),
            std::string::npos)
      << messages();
}

TEST_F(Structure, IndexTwoModelIsReducedAndSorted) {
  // Real x; Real y; der(x) = y; x = time; as lowered: y is 1, x is 2.
  DAELow::DAELow s = sys({alg("y"), state("x")}, {eq(ref("x"), timeRef()), eq(der(ref("x")), ref("y"))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  EXPECT_EQ(m.vec(), (Rows{{-2}, {2, 1}}));
  DAELow::MatchingResult r = DAELow::matchingAlgorithm(s, m, DAELow::transposeMatrix(m), backEnd);
  EXPECT_EQ(r.m.vec(), (Rows{{2}, {3, 1}, {3}}));
  EXPECT_EQ(r.ass1, (std::vector<long>{2, 1, 3}));
  EXPECT_EQ(r.ass2, (std::vector<long>{2, 1, 3}));
  EXPECT_EQ(DAELow::getVarAt(r.dlow.orderedVars, 2).varKind, DAELow::VarKind(DAELow::DUMMY_STATE{}));
  const Var d = DAELow::getVarAt(r.dlow.orderedVars, 3);
  EXPECT_EQ(::Exp::printComponentRefStr(d.varName), "der(x)");
  EXPECT_EQ(d.varKind, DAELow::VarKind(DAELow::DUMMY_DER{}));
  EXPECT_EQ(d.index, 0);
  EXPECT_FALSE(DAELow::varFixed(d));
  EXPECT_EQ(DAELow::equationNth(r.dlow.orderedEqs, 2), eq(ref(cr("der(x)")), real(1)));
  EXPECT_EQ(DAELow::strongComponents(r.m, r.mt, r.ass1, r.ass2), (Rows{{3}, {2}, {1}}));
  EXPECT_EQ(DAEExt::getDifferentiatedEqns(), (std::vector<long>{1}));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(Structure, NoStateToSelect) {
  // Two equations for y alone, x a state: the diagnosis, then message 34.
  DAELow::DAELow s = sys({state("x"), alg("y"), alg("z")},
                         {eq(der(ref("x")), neg(ref("x"))), eq(call("sin", {ref("y")}), timeRef()),
                          eq(call("cos", {ref("y")}), timeRef())});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::matchingAlgorithm(s, m, DAELow::transposeMatrix(m), backEnd), Failure);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error, no state to select\nDAE:"), std::string::npos) << out;
  EXPECT_NE(out.find("eqns =\nno states found in equations:differentiated equations:"), std::string::npos) << out;
  EXPECT_NE(out.find("-reduce_index_dummy_der failed\n"), std::string::npos);
  EXPECT_NE(messages().find("cos(y) = time;\nsin(y) = time;\n for variables y(2), "), std::string::npos) << messages();
}

TEST_F(Structure, DifferentiationOrderAndDummyNames) {
  // Six equations; the marks 5, 3 are differentiated into 7 and 8.
  std::vector<Equation> eqs;
  for (int k = 1; k <= 6; ++k) eqs.push_back(eq(ref("w"), mul(real(k), timeRef())));
  DAELow::DAELow s = sys({alg("w")}, eqs);
  auto [s1, r] = DAELow::differentiateEqns(s, {5, 3});
  EXPECT_EQ(r, (std::vector<long>{7, 5, 8, 3}));
  EXPECT_EQ(DAELow::equationSize(s1.orderedEqs), 8);
  EXPECT_EQ(DAEExt::getDifferentiatedEqns(), (std::vector<long>{5, 3}));
  // The state a.b[2], flattened into one identifier with its subscript.
  EXPECT_EQ(::Exp::printComponentRefStr(DAELow::createDummyVar(cr("a.b", {idx(2)}))), "der(a.b[2])");
  EXPECT_EQ(DAELow::createDummyVar(cr("a.b", {idx(2)})), cr("der(a.b[2])"));
}

TEST_F(Structure, DerivativesOfNonStates) {
  DAELow::DAELow s = sys({state("x"), alg("y"), state("z")}, {});
  auto [e1, v1] = DAELow::replaceDummyDerOthersExp(add(der(ref("y")), der(ref("y"))), s.orderedVars);
  EXPECT_EQ(e1, add(ref("der(y)"), ref("der(y)")));
  EXPECT_EQ(DAELow::varsSize(v1), 4);
  auto [e2, v2] = DAELow::replaceDummyDerOthersExp(der(der(ref("z"))), s.orderedVars);
  EXPECT_EQ(e2, ref("der(der(z))"));
  auto [e3, v3] = DAELow::replaceDummyDerOthersExp(call("sin", {der(ref("y"))}), s.orderedVars);
  EXPECT_EQ(e3, call("sin", {der(ref("y"))}));
  EXPECT_EQ(DAELow::varsSize(v3), 3);
  // An algorithm among the listed equations stops the replacement.
  DAELow::DAELow t = sys({state("x")}, {DAELow::ALGORITHM{0, {}, {}, DAE::emptyElementSource}});
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::replaceDummyDer(cr("x"), cr("der(x)"), t, DAELow::IncidenceMatrix(), DAELow::IncidenceMatrixT(), {1}),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-DAELow.replaceDummyDerOthers failed\n-replace_dummy_der failed\n");
}

TEST_F(Structure, Priorities) {
  Var prefer = state("p");
  DAE::REAL_ATTRIBUTES a{};
  a.stateSelect = DAE::StateSelect::PREFER;
  prefer.values = DAE::VariableAttributes(a);
  // x = y + z over states gives -1; a.x beside the dummy state a.y -1;
  // a.x and b.x share their last identifier.
  DAELow::DAELow s = sys({state("x"), state("y"), state("z"), prefer, var(cr("a.x"), DAELow::STATE{}, DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("x")}),
                          var(cr("a.y"), DAELow::DUMMY_STATE{}, DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("y")}),
                          var(cr("b.x"), DAELow::STATE{}, DAE::CREF_QUAL{"b", DAE::ET_REAL{}, {}, cr("x")})},
                         {eq(ref("x"), add(ref("y"), ref("z"))), eq(ref("y"), add(ref("z"), ref("q"))),
                          eq(ref("p"), real(3)), eq(real(0), real(4)), eq(real(0), real(5)), eq(real(0), real(6)),
                          eq(real(0), real(7))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  EXPECT_EQ(DAELow::varStateSelectHeuristicPrio1(cr("x"), {1}, s.orderedVars, s.orderedEqs), -1.0);
  EXPECT_EQ(DAELow::varStateSelectHeuristicPrio1(cr("y"), {2}, s.orderedVars, s.orderedEqs), 0.0);
  EXPECT_EQ(DAELow::varStateSelectHeuristicPrio2(DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("x")}, s.orderedVars), -1.0);
  EXPECT_EQ(DAELow::varStateSelectHeuristicPrio2(cr("x"), s.orderedVars), 0.0);
  EXPECT_DOUBLE_EQ(DAELow::varStateSelectHeuristicPrio3(DAE::CREF_QUAL{"b", DAE::ET_REAL{}, {}, cr("x")}, s.orderedVars), 0.03);
  std::vector<DAELow::PrioTuple> p =
      DAELow::calculateVarPriorities({cr("z"), cr("p")}, {3, 4}, s.orderedVars, s.orderedEqs, mt);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_DOUBLE_EQ(p[0].prio, 10.01);
  EXPECT_DOUBLE_EQ(p[1].prio, 50.01);
  auto [chosen, number] = DAELow::selectDummyState({cr("z"), cr("p")}, {3, 4}, s.orderedVars, s.orderedEqs, mt);
  EXPECT_EQ(chosen, cr("z"));
  EXPECT_EQ(number, 3);
}

}  // namespace

namespace {

TEST_F(Structure, StatePartition) {
  // x (state, 1), a (2), y (3): der(x) = -a*x, a = 2*p, y = x.
  DAELow::DAELow s = sys({state("x"), alg("a"), alg("y")},
                         {eq(der(ref("x")), mul(neg(ref("a")), ref("x"))), eq(ref("a"), mul(real(2), ref("p"))),
                          eq(ref("y"), ref("x"))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  const std::vector<long> ass{1, 2, 3};
  auto [dynamic, output] = DAELow::generateStatePartition({{3}, {2}, {1}}, s, ass, ass, m, DAELow::transposeMatrix(m));
  EXPECT_EQ(dynamic, (Rows{{2}, {1}}));
  EXPECT_EQ(output, (Rows{{3}}));
  // Without states every block is an output block.
  DAELow::DAELow t = sys({alg("a"), alg("y")}, {eq(ref("a"), real(1)), eq(ref("y"), ref("a"))});
  DAELow::IncidenceMatrix mt = DAELow::incidenceMatrix(t);
  auto [d2, o2] = DAELow::generateStatePartition({{1}, {2}}, t, {1, 2}, {1, 2}, mt, DAELow::transposeMatrix(mt));
  EXPECT_TRUE(d2.empty());
  EXPECT_EQ(o2, (Rows{{1}, {2}}));
  // A block of which one equation is marked is dynamic as a whole; a
  // dependency cycle ends.
  DAELow::DAELow u = sys({state("x"), alg("a"), alg("b")},
                         {eq(der(ref("x")), ref("a")), eq(ref("a"), ref("b")), eq(ref("b"), ref("a"))});
  DAELow::IncidenceMatrix mu = DAELow::incidenceMatrix(u);
  auto [d3, o3] = DAELow::generateStatePartition({{3, 2}, {1}}, u, {1, 2, 3}, {1, 2, 3}, mu, DAELow::transposeMatrix(mu));
  EXPECT_EQ(d3, (Rows{{3, 2}, {1}}));
  EXPECT_TRUE(o3.empty());
}

// A variable read in a subscript is computed before the equation that
// reads it; the matching does not take it. Equations: y = v[k] (1),
// k = time (2), der(x) = w[m] (3), m = time (4), z = v[2*n] (5), n = time (6); v and w are
// not variables of the system.
TEST_F(Structure, SubscriptReadsOrderTheBlocks) {
  auto at = [](const std::string& a, const std::string& i) { return ref(cr(a, {DAE::INDEX{ref(i)}})); };
  const Exp twice = mul(real(2), ref("n"));
  DAELow::DAELow s = sys({alg("y"), alg("k"), state("x"), alg("m"), alg("z"), alg("n")},
                         {eq(ref("y"), at("v", "k")), eq(ref("k"), timeRef()), eq(der(ref("x")), at("w", "m")),
                          eq(ref("m"), timeRef()), eq(ref("z"), ref(cr("v", {DAE::INDEX{twice}}))),
                          eq(ref("n"), timeRef())});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  EXPECT_EQ(m.vec(), (Rows{{1}, {2}, {3}, {4}, {5}, {6}}));
  EXPECT_EQ(DAELow::sortingIncidenceMatrix(s, m).vec(), (Rows{{1, 2}, {2}, {3, 4}, {4}, {5, 6}, {6}}));
  DAELow::MatchingResult r = DAELow::matchingAlgorithm(s, m, DAELow::transposeMatrix(m), backEnd);
  EXPECT_EQ(r.ass2, (std::vector<long>{1, 2, 3, 4, 5, 6}));
  const Rows blocks = DAELow::sortedBlocks(r);
  auto position = [&](long e) { return blockOf(blocks, e); };
  EXPECT_LT(position(2), position(1));
  EXPECT_LT(position(4), position(3));
  EXPECT_LT(position(6), position(5));
  // The derivative needs the equation of m: dynamic with it.
  auto [dynamic, output] = DAELow::generateStatePartition(blocks, r.dlow, r.ass1, r.ass2, r.m, r.mt);
  Rows expectedDynamic;
  for (const auto& b : blocks)
    if (b == std::vector<long>{3} || b == std::vector<long>{4}) expectedDynamic.push_back(b);
  EXPECT_EQ(dynamic, expectedDynamic);
  // A system without subscripts keeps its matrix.
  DAELow::DAELow t = sys({alg("a")}, {eq(ref("a"), timeRef())});
  DAELow::IncidenceMatrix mt = DAELow::incidenceMatrix(t);
  EXPECT_TRUE(DAELow::sortingIncidenceMatrix(t, mt).sameArray(mt));
}

// A when-condition that reads what its clause's output decides closes no
// loop: the when-equation comes first and the equation it decides after
// it. Equations: d = 0.2 * s + y (1), when time >= d then s = 2 (2),
// y = time (3). A loop through the value the clause assigns stays one
// block (4, 5: e = r + 1; when time >= e then r = e), and a condition's
// read of a variable outside the loop keeps its order (y before 2).
TEST_F(Structure, WhenConditionReadingItsOwnOutputIsNoLoop) {
  auto discrete = [](const std::string& n) { return var(cr(n), DAELow::DISCRETE{}); };
  auto atLeast = [](Exp a, Exp b) { return Exp(DAE::RELATION{std::move(a), DAE::GREATEREQ{DAE::ET_REAL{}}, std::move(b)}); };
  const Equation when0 = DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("s"), real(2), std::nullopt}, DAE::emptyElementSource};
  const Equation when1 = DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{1, cr("r"), ref("e"), std::nullopt}, DAE::emptyElementSource};
  DAELow::DAELow s = sys({alg("d"), discrete("s"), alg("y"), alg("e"), discrete("r")},
                         {eq(ref("d"), add(mul(real(0.2), ref("s")), ref("y"))), when0, eq(ref("y"), timeRef()),
                          eq(ref("e"), add(ref("r"), real(1))), when1});
  s.eventInfo.whenClauseLst = {DAELow::WhenClause{atLeast(timeRef(), add(ref("d"), ref("y"))), {}, std::nullopt},
                               DAELow::WhenClause{atLeast(timeRef(), ref("e")), {}, std::nullopt}};
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  DAELow::MatchingResult r = DAELow::matchingAlgorithm(s, m, DAELow::transposeMatrix(m), backEnd);
  ASSERT_EQ(r.ass2, (std::vector<long>{1, 2, 3, 4, 5}));
  const Rows blocks = DAELow::sortedBlocks(r);
  auto position = [&](long e) { return blockOf(blocks, e); };
  EXPECT_LT(position(3), position(2));
  EXPECT_LT(position(2), position(1));
  EXPECT_NE(position(1), position(2));
  EXPECT_EQ(position(4), position(5));
  EXPECT_EQ(blocks.size(), 4u);
}

// The continuous output blocks get, ahead of them, the one-equation
// discrete blocks they read, directly, in a subscript or through another
// such block; a discrete block nobody continuous reads and a when equation
// do not come with them. Equations: y = v[k] (1), k = time (2), j = time
// (3), z = n + w (4), n = k (5), w when-equation (6).
TEST_F(Structure, ContinuousOutputBlocksTakeTheDiscreteOnesTheyRead) {
  auto discrete = [](const std::string& n) { return var(cr(n), DAELow::DISCRETE{}); };
  const Equation when = DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("w"), timeRef(), std::nullopt},
                                              DAE::emptyElementSource};
  DAELow::DAELow s = sys({alg("y"), discrete("k"), discrete("j"), alg("z"), discrete("n"), discrete("w")},
                         {eq(ref("y"), ref(cr("v", {DAE::INDEX{ref("k")}}))), eq(ref("k"), timeRef()),
                          eq(ref("j"), timeRef()), eq(ref("z"), add(ref("n"), ref("w"))), eq(ref("n"), ref("k")),
                          when});
  // The rows as the incidence matrix has them (the subscript read of k
  // is not among them); the when clause itself is not needed here.
  const DAELow::IncidenceMatrix m(Rows{{1}, {2}, {3}, {4, 5, 6}, {5, 2}, {6}});
  const std::vector<long> ass2{1, 2, 3, 4, 5, 6};
  const Rows blocks{{2}, {3}, {6}, {5}, {1}, {4}};
  EXPECT_EQ(DAELow::continuousOutputBlocks(blocks, {{1}, {4}}, s, ass2, m), (Rows{{2}, {5}, {1}, {4}}));
  // Without continuous blocks nothing is taken.
  EXPECT_TRUE(DAELow::continuousOutputBlocks(blocks, {}, s, ass2, m).empty());
}

TEST_F(Structure, PartitionOfAnUnmatchedVariable) {
  DAELow::DAELow s = sys({state("x"), alg("a")}, {eq(der(ref("x")), ref("a")), eq(ref("a"), real(1))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::generateStatePartition({{1}, {2}}, s, {0, 2}, {0, 2}, m, DAELow::transposeMatrix(m)), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "mark_state_equation2 failed, eqn:0array length =2\n-mark_state_equations failed\n"
            "-generate_state_partition failed\n");
}

}  // namespace

namespace {

std::vector<std::pair<long, long>> positions(const std::vector<DAELow::JacobianEntry>& j) {
  std::vector<std::pair<long, long>> out;
  for (const auto& e : j) out.emplace_back(e.eqn, e.var);
  return out;
}

TEST_F(Structure, JacobianOrdersAndNone) {
  DAELow::DAELow s = sys({alg("a"), alg("b"), alg("c"), alg("d")},
                         {eq(ref("c"), ref("a")), eq(ref("b"), mul(real(2), ref("d")))});
  DAELow::IncidenceMatrix m(Rows{{3, 1}, {2, 4}});
  auto j = DAELow::calculateJacobian(s.orderedVars, s.orderedEqs, s.arrayEqs, m, DAELow::transposeMatrix(m), false);
  ASSERT_TRUE(j);
  EXPECT_EQ(positions(*j), (std::vector<std::pair<long, long>>{{1, 1}, {1, 3}, {2, 4}, {2, 2}}));
  // A repeated variable appears once, at its first listing.
  DAELow::IncidenceMatrix m2(Rows{{3, 1, 3, 2}, {}});
  auto j2 = DAELow::calculateJacobian(s.orderedVars, s.orderedEqs, s.arrayEqs, m2, DAELow::transposeMatrix(m2), false);
  ASSERT_TRUE(j2);
  EXPECT_EQ(positions(*j2), (std::vector<std::pair<long, long>>{{1, 2}, {1, 1}, {1, 3}}));
  // A derivative that is zero keeps its entry; an algorithm gives none.
  EXPECT_EQ(DAELow::equationToResidualForm(eq(ref("a"), mul(real(2), ref("b")))),
            Equation(DAELow::RESIDUAL_EQUATION{::Exp::simplify(DAE::BINARY{ref("a"), DAE::SUB{DAE::ET_REAL{}},
                                                                          mul(real(2), ref("b"))}),
                                               DAE::emptyElementSource}));
  DAELow::DAELow t = sys({alg("a")}, {DAELow::ALGORITHM{0, {}, {ref("a")}, DAE::emptyElementSource}});
  DAELow::IncidenceMatrix mt(Rows{{1}});
  EXPECT_FALSE(DAELow::calculateJacobian(t.orderedVars, t.orderedEqs, t.arrayEqs, mt, mt, false));
  DAELow::DAELow e = sys({}, {});
  auto je = DAELow::calculateJacobian(e.orderedVars, e.orderedEqs, e.arrayEqs, DAELow::IncidenceMatrix(),
                                      DAELow::IncidenceMatrixT(), false);
  ASSERT_TRUE(je);
  EXPECT_TRUE(je->empty());
  EXPECT_EQ(DAELow::analyzeJacobian(e, je), DAELow::JacobianType::JACOBIAN_CONSTANT);
  EXPECT_EQ(DAELow::analyzeJacobian(e, std::nullopt), DAELow::JacobianType::NO_JACOBIAN);
}

TEST_F(Structure, JacobianClasses) {
  auto classify = [](const std::vector<Equation>& eqs) {
    DAELow::DAELow s = sys({alg("x"), alg("y")}, eqs);
    DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
    auto j = DAELow::calculateJacobian(s.orderedVars, s.orderedEqs, s.arrayEqs, m, DAELow::transposeMatrix(m), false);
    return DAELow::analyzeJacobian(s, j);
  };
  const Exp lin = add(mul(real(2), ref("x")), mul(real(3), ref("y")));
  EXPECT_EQ(classify({eq(lin, real(5)), eq(ref("x"), ref("y"))}), DAELow::JacobianType::JACOBIAN_CONSTANT);
  EXPECT_EQ(classify({eq(lin, ref("p")), eq(ref("x"), ref("y"))}), DAELow::JacobianType::JACOBIAN_TIME_VARYING);
  EXPECT_EQ(classify({eq(mul(ref("x"), ref("x")), real(5)), eq(ref("x"), ref("y"))}),
            DAELow::JacobianType::JACOBIAN_NONLINEAR);
  EXPECT_EQ(classify({eq(mul(call("sin", {timeRef()}), ref("x")), real(5)), eq(ref("x"), ref("y"))}),
            DAELow::JacobianType::JACOBIAN_TIME_VARYING);
}

TEST_F(Structure, RightHandSides) {
  DAELow::DAELow s = sys({alg("x")}, {});
  const Exp c = DAE::RELATION{ref("p"), DAE::GREATER{DAE::ET_REAL{}}, real(0)};
  const Exp ifx = DAE::IFEXP{c, add(ref("x"), real(1)), real(2)};
  const Exp r = DAELow::getEqnsysRhsExp(add(add(ref("x"), real(3)), ifx), s.orderedVars);
  EXPECT_EQ(r, ::Exp::simplify(add(real(3), DAE::IFEXP{c, add(real(0), real(1)), real(2)})));
  // An if-expression free of the variables counts once, as a free term.
  const Exp freeIf = DAE::IFEXP{c, ref("p"), mul(real(0.5), ref("p"))};
  EXPECT_EQ(DAELow::getEqnsysRhsExp(add(ref("x"), freeIf), s.orderedVars), ::Exp::simplify(freeIf));
  // Terms without an if-expression inside give nothing.
  EXPECT_TRUE(DAELow::ifBranchesFreeFromVar({ref("x"), real(5), mul(real(2), ref("x"))}, s.orderedVars).empty());
  EXPECT_EQ(DAELow::ifBranchesFreeFromVar({neg(DAE::IFEXP{c, add(ref("x"), real(2)), real(1)})}, s.orderedVars),
            (std::vector<Exp>{neg(DAE::IFEXP{c, add(real(0), real(2)), real(1)})}));
  EXPECT_EQ(DAELow::getEquationBlock(3, {{1, 2}, {3, 4}, {3}}), (std::vector<long>{3, 4}));
  EXPECT_THROW(DAELow::getEquationBlock(5, {{1, 2}}), Failure);
}

}  // namespace

namespace {

TEST_F(Structure, TearingChoiceRule) {
  DAELow::IncidenceMatrix m(Rows{{}, {}, {1, -2, 2}, {}, {1, 2, 7}});
  EXPECT_EQ(DAELow::getMaxfromListList(m, {3, 5}, {1, 2}, 0, 0, {}), 3);
  EXPECT_EQ(DAELow::getMaxfromListList(m, {3, 5}, {1, 2}, 0, 0, {3}), 5);
  EXPECT_EQ(DAELow::getMaxfromListList(m, {0, -3, 9}, {1, 2}, 0, 0, {}), 0);
  EXPECT_EQ(DAELow::getMaxfromListList(m, {3}, {4}, 0, 0, {}), 0);
  // A copy's additions leave the original alone.
  DAELow::DAELow s = sys({alg("x")}, {eq(ref("x"), real(1))});
  DAELow::DAELow c = DAELow::copyDaeLowforTearing(s);
  c.orderedVars = DAELow::addVar(alg("z"), c.orderedVars);
  c.orderedEqs = DAELow::equationSetnth(c.orderedEqs, 0, eq(ref("x"), real(2)));
  EXPECT_EQ(DAELow::varsSize(s.orderedVars), 1);
  EXPECT_EQ(DAELow::equationNth(s.orderedEqs, 0), eq(ref("x"), real(1)));
  // Each side's lookups see only its own additions, through both bucket
  // arrays.
  s.orderedVars = DAELow::addVar(alg("w"), s.orderedVars);
  c.orderedVars = DAELow::addVar(alg("u"), c.orderedVars);
  EXPECT_FALSE(DAELow::getVarOpt(cr("z"), s.orderedVars));
  EXPECT_FALSE(DAELow::getVarOpt(cr("u"), s.orderedVars));
  EXPECT_THROW(DAELow::getVarUsingName("u", s.orderedVars), Failure);
  EXPECT_EQ(DAELow::getVar(cr("w"), s.orderedVars).second, (std::vector<long>{2}));
  EXPECT_FALSE(DAELow::getVarOpt(cr("w"), c.orderedVars));
  EXPECT_THROW(DAELow::getVarUsingName("w", c.orderedVars), Failure);
  EXPECT_EQ(DAELow::getVar(cr("u"), c.orderedVars).second, (std::vector<long>{3}));
  EXPECT_EQ(DAELow::getVarUsingName("z", c.orderedVars).second, 2);
  EXPECT_EQ(DAELow::getVar(cr("x"), c.orderedVars).second, (std::vector<long>{1}));
}

TEST_F(Structure, WorkedTearingStepKeepsOlderMessages) {
  ZubOptions::parseArgs({"+d=tearing"});
  ErrorQueue::clearMessages();
  Error::addMessage(Error::INTERNAL_ERROR, {"older"});
  // x + y = 1, x - y = 0: one loop of two equations.
  DAELow::DAELow s = sys({alg("x"), alg("y")}, {eq(add(ref("x"), ref("y")), real(1)),
                                                eq(DAE::BINARY{ref("x"), DAE::SUB{DAE::ET_REAL{}}, ref("y")}, real(0))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  DAELow::TearingOutcome t = DAELow::tearingSystem(s, m, DAELow::transposeMatrix(m), {1, 2}, {1, 2}, {{1, 2}});
  EXPECT_EQ(t.residuals, (Rows{{1}}));
  EXPECT_EQ(t.tearingVars, (Rows{{1}}));
  EXPECT_EQ(t.blocks, (Rows{{2, 1}}));
  EXPECT_EQ(t.ass1.size(), 2u);
  EXPECT_EQ(DAELow::equationNth(t.dlow.orderedEqs, 0),
            eq(DAE::BINARY{add(ref("x"), ref("y")), DAE::SUB{DAE::ET_REAL{}}, real(1)}, real(0)));
  EXPECT_EQ(DAELow::equationSize(t.dlow.orderedEqs), 2);
  EXPECT_EQ(DAELow::varsSize(t.dlow.orderedVars), 2);
  // The input system is untouched.
  EXPECT_EQ(DAELow::equationNth(s.orderedEqs, 0), eq(add(ref("x"), ref("y")), real(1)));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_NE(messages().find("older"), std::string::npos);
}

TEST_F(Structure, TearingRejections) {
  // Without the flag nothing is torn.
  DAELow::DAELow s = sys({alg("x"), alg("y")}, {eq(add(ref("x"), ref("y")), real(1)),
                                                eq(DAE::BINARY{ref("x"), DAE::SUB{DAE::ET_REAL{}}, ref("y")}, real(0))});
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  DAELow::TearingOutcome none = DAELow::tearingSystem(s, m, DAELow::transposeMatrix(m), {1, 2}, {1, 2}, {{1, 2}});
  EXPECT_TRUE(none.residuals.empty());
  EXPECT_EQ(none.blocks, (Rows{{1, 2}}));
  // Qualified names only: every tearing variable is refused, so is the block;
  // what the refused attempts queued is dropped, the older message stays.
  ZubOptions::parseArgs({"+d=tearing"});
  ErrorQueue::clearMessages();
  Error::addMessage(Error::INTERNAL_ERROR, {"older"});
  const ComponentRef ax = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("x")};
  const ComponentRef ay = DAE::CREF_QUAL{"a", DAE::ET_REAL{}, {}, cr("y")};
  DAELow::DAELow q = sys({var(ax), var(ay)}, {eq(add(ref(ax), ref(ay)), real(1)),
                                              eq(DAE::BINARY{ref(ax), DAE::SUB{DAE::ET_REAL{}}, ref(ay)}, real(0))});
  DAELow::IncidenceMatrix mq = DAELow::incidenceMatrix(q);
  DAELow::TearingOutcome r = DAELow::tearingSystem(q, mq, DAELow::transposeMatrix(mq), {1, 2}, {1, 2}, {{1, 2}});
  EXPECT_TRUE(r.residuals.empty());
  EXPECT_EQ(r.blocks, (Rows{{1, 2}}));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  // Only blocks of one equation: [0] lists.
  DAELow::TearingOutcome single = DAELow::tearingSystem(s, m, DAELow::transposeMatrix(m), {1, 2}, {1, 2}, {{1}, {2}});
  EXPECT_EQ(single.residuals, (Rows{{0}, {0}}));
  EXPECT_EQ(single.tearingVars, (Rows{{0}, {0}}));
}

}  // namespace

namespace {

TEST_F(Structure, DummyDerivativeReplacement) {
  // der(x) + y = 0 and the initial equation der(x) = 0 take d in one call.
  DAELow::DAELow s = sys({state("x"), alg("y"), alg("der(x)")}, {eq(add(der(ref("x")), ref("y")), real(0))});
  s.initialEqs = DAELow::listEquation({eq(der(ref("x")), real(0))});
  auto [s1, m1, mt1] = DAELow::replaceDummyDer(cr("x"), cr("der(x)"), s, DAELow::IncidenceMatrix(),
                                                DAELow::IncidenceMatrixT(), {1});
  EXPECT_EQ(DAELow::equationNth(s1.orderedEqs, 0), eq(add(ref("der(x)"), ref("y")), real(0)));
  EXPECT_EQ(DAELow::equationNth(s1.initialEqs, 0), eq(ref("der(x)"), real(0)));
  // An empty list leaves the initial equations as they are.
  auto [s2, m2, mt2] = DAELow::replaceDummyDer(cr("x"), cr("der(x)"), s, DAELow::IncidenceMatrix(),
                                                DAELow::IncidenceMatrixT(), {});
  EXPECT_EQ(DAELow::equationNth(s2.initialEqs, 0), eq(der(ref("x")), real(0)));
}

TEST_F(Structure, FixedAttributeOfTheDummyState) {
  // x explicitly not fixed: the first other state of the equation, y,
  // becomes not fixed; with x fixed (the default of a state) nothing moves.
  Var x = state("x");
  x = DAELow::setVarFixed(x, false);
  DAELow::DAELow s = sys({x, state("y")}, {eq(ref("x"), ref("y"))});
  DAELow::DAELow out = DAELow::propagateDummyFixedAttribute(s, {1}, cr("x"));
  EXPECT_FALSE(DAELow::varFixed(DAELow::getVarAt(out.orderedVars, 2)));
  DAELow::DAELow t = sys({state("x"), state("y")}, {eq(ref("x"), ref("y"))});
  DAELow::DAELow same = DAELow::propagateDummyFixedAttribute(t, {1}, cr("x"));
  EXPECT_TRUE(DAELow::varFixed(DAELow::getVarAt(same.orderedVars, 2)));
}

}  // namespace
