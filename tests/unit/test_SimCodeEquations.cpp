// The equations of the template road's data model: mixed blocks and their
// value tables, one-equation blocks, array and algorithm blocks, linear and
// nonlinear systems, the block list, the initial system, the output split,
// the helper variables of events and the when clauses; on hand-built
// systems and on small models through the front and back end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "backend/DAELow.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "base/ZubOptions.hpp"
#include "codegen/SimCode.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "platform/System.hpp"

namespace {

using DAE::ComponentRef;
using DAE::Exp;
using DAELow::Equation;
using DAELow::Var;
using Strings = std::vector<std::string>;
using JT = DAELow::JacobianType;

// ---------------------------------------------------------------------------
// Builders.

ComponentRef id(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
// The subscript here is a real DAE::INDEX, so elem("x", 2) is element 2 of x. A name such as
// "a[1]" passed to id gives one identifier whose brackets are plain text, and the two forms are
// not interchangeable.
ComponentRef elem(const std::string& n, long i) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{i}}}}; }
Exp ref(const ComponentRef& c) { return DAE::CREF{c, DAE::ET_REAL{}}; }
Exp ref(const std::string& n) { return ref(id(n)); }
// The Boolean type is set both on the identifier and on the CREF around it. A reference built with
// ref carries ET_REAL in both places even when the variable it names is a boolVar.
Exp bref(const std::string& n) { return DAE::CREF{DAE::CREF_IDENT{n, DAE::ET_BOOL{}, {}}, DAE::ET_BOOL{}}; }
Exp real(double v) { return DAE::RCONST{v}; }
// builtin defaults to true, which suits pre, der, sin and sum. The array tests pass false for f, g
// and h, so that they count as calls of user functions.
Exp call(const std::string& f, std::vector<Exp> args, bool builtin = true) {
  return DAE::CALL{Absyn::IDENT{f}, std::move(args), false, builtin, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
Exp add(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
Exp sub(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::SUB{DAE::ET_REAL{}}, std::move(b)}; }
Exp mul(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)}; }
Exp greater(Exp a, Exp b) { return DAE::RELATION{std::move(a), DAE::GREATER{DAE::ET_REAL{}}, std::move(b)}; }
Exp less(Exp a, Exp b) { return DAE::RELATION{std::move(a), DAE::LESS{DAE::ET_REAL{}}, std::move(b)}; }
Exp ifexp(Exp c, Exp a, Exp b) { return DAE::IFEXP{std::move(c), std::move(a), std::move(b)}; }
Exp array(std::vector<Exp> elts) { return DAE::ARRAY{DAE::ET_OTHER{}, true, std::move(elts)}; }

// The same name goes into varName and origVarName. A test that needs another name has to set both
// fields itself, as the element variables of the array tests do.
Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}, DAELow::Type type = DAELow::REAL{}) {
  return Var{id(n),        kind, DAE::VarDirection::BIDIR, type, std::nullopt, std::nullopt, {}, -1, id(n),
             DAE::emptyElementSource, std::nullopt, std::nullopt, DAE::Flow::NON_CONNECTOR,
             DAE::Stream::NON_STREAM_CONNECTOR};
}
// The variable keeps the state's own name. Equations built for it write the derivative as a plain
// reference named "$DERs", and that is the unknown they are solved for.
Var state(const std::string& n) { return var(n, DAELow::STATE{}); }
// The default kind is DISCRETE. Passing VARIABLE gives a Boolean that isMixedSystem counts as both
// discrete and continuous, and that the split of a mixed block leaves on the continuous side.
Var boolVar(const std::string& n, DAELow::VarKind kind = DAELow::DISCRETE{}) {
  return var(n, std::move(kind), DAELow::BOOLEAN{});
}
Var intVar(const std::string& n) { return var(n, DAELow::DISCRETE{}, DAELow::INTEGER{}); }
// A nullopt binding leaves the parameter unbound. Combined with withStart this gives a parameter
// whose start value takes the place of its binding.
Var param(const std::string& n, std::optional<Exp> binding) {
  Var v = var(n, DAELow::PARAM{});
  v.bindExp = std::move(binding);
  return v;
}
// A Real variable with a start value and, when given, a fixed attribute.
Var withStart(Var v, Exp start, std::optional<bool> fixed = std::nullopt) {
  DAE::REAL_ATTRIBUTES a{};
  a.start = std::move(start);
  // Without the argument the attribute stays unset, which is a different state from a fixed
  // attribute of false.
  if (fixed) a.fixed = Exp{DAE::BCONST{*fixed}};
  v.values = DAE::VariableAttributes{a};
  return v;
}

Equation eq(Exp l, Exp r) { return DAELow::EQUATION{std::move(l), std::move(r), DAE::emptyElementSource}; }
// The left side is a component reference and not an expression, so this form states directly which
// variable is assigned. Several functions under test accept EQUATION but fail on this form.
Equation solved(const std::string& n, Exp e) {
  return DAELow::SOLVED_EQUATION{id(n), std::move(e), DAE::emptyElementSource};
}
Equation residual(Exp e) { return DAELow::RESIDUAL_EQUATION{std::move(e), DAE::emptyElementSource}; }
// index is the zero-based position in the system's list of array equations. An array of three
// elements is represented by three such equations carrying the same index.
Equation arrayEq(long index) { return DAELow::ARRAY_EQUATION{index, {}, DAE::emptyElementSource}; }
// index is the zero-based position of the algorithm section and outs lists all of its outputs. A
// section with outputs y and z therefore appears as two equal equations, one for each variable it
// computes.
Equation algEq(long index, std::vector<std::string> outs) {
  std::vector<Exp> o;
  for (const std::string& n : outs) o.push_back(ref(n));
  return DAELow::ALGORITHM{index, {}, std::move(o), DAE::emptyElementSource};
}
// This is the form the tests use to provoke failure: neither createEquation nor
// createResidualEquations accepts it.
Equation complexEq() { return DAELow::COMPLEX_EQUATION{-1, ref("r1"), ref("r2"), DAE::emptyElementSource}; }
// clause is the zero-based position in the system's list of when clauses. An else-when part is a
// nested WHEN_EQ with a clause number of its own, so one equation can refer to several clauses.
DAELow::WhenEquation weq(long clause, const std::string& left, Exp right,
                         std::optional<DAELow::WhenEquation> elsewhen = std::nullopt) {
  return DAELow::WHEN_EQ{clause, id(left), std::move(right), std::move(elsewhen)};
}
Equation whenEq(long clause, const std::string& left, Exp right,
                std::optional<DAELow::WhenEquation> elsewhen = std::nullopt) {
  return DAELow::WHEN_EQUATION{weq(clause, left, std::move(right), std::move(elsewhen)), DAE::emptyElementSource};
}
// With reinit set, the clause holds one statement that resets v to 0.0. The helper numbering
// depends on such a statement being present, not on what it assigns.
DAELow::WhenClause clause(Exp condition, bool reinit = false) {
  std::vector<DAELow::ReinitStatement> r;
  if (reinit) r.push_back({id("v"), real(0.0), DAE::emptyElementSource});
  return DAELow::WhenClause{std::move(condition), std::move(r), std::nullopt};
}

Algorithm::Statement assign(const std::string& n, Exp e) { return Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, ref(n), e}; }
// The last member, helpVarIndices, starts empty and is filled by the numbering functions. The
// else-when part must itself be a when statement, because the tests walk the chain as such.
Algorithm::Statement when(Exp c, std::optional<Algorithm::Statement> elsewhen = std::nullopt,
                          std::vector<Algorithm::Statement> body = {}) {
  return Algorithm::STMT_WHEN{std::move(c), std::move(body), std::move(elsewhen), {}};
}
Algorithm::Statement assertion(const std::string& c) {
  return Algorithm::STMT_ASSERT{bref(c), DAE::SCONST{"failed " + c}};
}
// The statements keep the order of the list, and the tests compare them by count or by position.
Algorithm::Algorithm section(std::vector<Algorithm::Statement> stmts) { return Algorithm::Algorithm{std::move(stmts)}; }

// A system whose variables are numbered in list order.
struct SysParts {
  // The tests fill this aggregate by position and write {} for the parts they skip, for example
  // six {} between the equations and the clauses less one for each part given. A new member
  // belongs at the end, since one put in between would silently shift the later values.
  std::vector<Var> vars;
  std::vector<Equation> eqns;
  std::vector<Var> known = {};
  std::vector<Equation> removed = {};
  std::vector<Equation> initial = {};
  std::vector<DAELow::MultiDimEquation> arrayEqs = {};
  std::vector<Algorithm::Algorithm> algs = {};
  std::vector<DAELow::WhenClause> clauses = {};
  std::vector<DAELow::ZeroCrossing> zeroCrossings = {};
};
// The parts are taken by value, so the case tables can pass the same SysParts again after the
// arrays have been moved out of the copy. The third variable set and the last member stay empty in
// these systems.
DAELow::DAELow sys(SysParts p) {
  return DAELow::DAELow{DAELow::addVars(p.vars, DAELow::emptyVars()),
                        DAELow::addVars(p.known, DAELow::emptyVars()),
                        DAELow::emptyVars(),
                        DAELow::listEquation(p.eqns),
                        DAELow::listEquation(p.removed),
                        DAELow::listEquation(p.initial),
                        Array<DAELow::MultiDimEquation>(std::move(p.arrayEqs)),
                        Array<Algorithm::Algorithm>(std::move(p.algs)),
                        DAELow::EventInfo{std::move(p.clauses), std::move(p.zeroCrossings)},
                        {}};
}
// Equation k solves variable k.
std::vector<long> identity(size_t n) {
  std::vector<long> out;
  // Counting starts at 1 because equations and variables are numbered from 1 in the matching:
  // identity(3) is {1, 2, 3}.
  for (size_t k = 1; k <= n; ++k) out.push_back(static_cast<long>(k));
  return out;
}

// ---------------------------------------------------------------------------
// Texts of the records, for the tables.

std::string str(const Exp& e);
// These overloads must be declared before the template list. Its call of str depends on T, and at
// instantiation argument-dependent lookup would search the namespaces of the argument types, not
// this unnamed one. An overload declared later for std::string or long would not be found.
std::string str(const ComponentRef& c);
std::string str(const SimCode::SimVar& v);
std::string str(const std::string& s);
std::string str(long n);
std::string str(const SimCode::SimEqSystem& s);
std::string str(const SimCode::SimJacobianEntry& j);
template <class T>
std::string list(const std::vector<T>& xs) {
  // An empty vector gives "[]", and the separator is written before each element but the first, so
  // two elements give "[a, b]".
  std::string out = "[";
  for (size_t k = 0; k < xs.size(); ++k) out += (k ? ", " : "") + str(xs[k]);
  return out + "]";
}
// The leading :: is needed. The using declaration above makes plain Exp the type DAE::Exp here,
// while the printing functions belong to the global namespace Exp.
std::string str(const Exp& e) { return ::Exp::printExpStr(e); }
std::string str(const ComponentRef& c) { return ::Exp::printComponentRefStr(c); }
// Only the name is printed, so the tables check which variables a record holds and in what order,
// but not their other fields.
std::string str(const SimCode::SimVar& v) { return str(v.name); }
std::string str(const std::string& s) { return s; }
std::string str(long n) { return intString(n); }
// The entry is printed as (row,column,equation). Row and column count from 0 in the records, while
// the DAELow Jacobian entries they are made from count from 1.
std::string str(const SimCode::SimJacobianEntry& j) {
  return "(" + intString(std::get<0>(j)) + "," + intString(std::get<1>(j)) + "," + str(std::get<2>(j)) + ")";
}
// The alternatives are tried one by one, and the text is built recursively: a mixed block prints
// its continuous system through this same function, and list prints the nested equations through
// it as well.
std::string str(const SimCode::SimEqSystem& s) {
  if (const auto* r = s.is<SimCode::SIMEQ_RESIDUAL>()) return "res " + str(r->exp);
  if (const auto* a = s.is<SimCode::SIMEQ_ASSIGN>()) return str(a->cref) + " := " + str(a->exp);
  if (const auto* a = s.is<SimCode::SIMEQ_ARRAY_ASSIGN>()) return "array " + str(a->cref) + " := " + str(a->exp);
  // Of an algorithm just the number of statements is shown. A test that cares about the statements
  // themselves has to look at them directly.
  if (const auto* a = s.is<SimCode::SIMEQ_ALGORITHM>()) return "algorithm of " + intString(a->statements.size());
  if (const auto* l = s.is<SimCode::SIMEQ_LINEAR>())
    return std::string("linear") + (l->inMixedSystem ? " in mixed" : "") + " vars " + list(l->vars) + " rhs " +
           list(l->rhs) + " jac " + list(l->jacobian);
  // The index is part of this text, unlike that of the linear form, so the tables can check which
  // number a nonlinear system received.
  if (const auto* n = s.is<SimCode::SIMEQ_NONLINEAR>())
    return "nonlinear " + intString(n->index) + " " + list(n->equations) + " unknowns " + list(n->unknowns);
  // The other alternatives have been ruled out at this point, so the access with as relies on the
  // system being mixed. A new alternative needs a branch of its own above this line.
  const auto& m = s.as<SimCode::SIMEQ_MIXED>();
  return "mixed {" + str(m.continuousSystem) + "} vars " + list(m.discreteVars) + " eqs " + list(m.discreteEqs) +
         " values " + list(m.values) + " dims " + list(m.valueDims);
}
// The three numbers and texts are the helper's index, its condition and the position of its when
// clause. The clause is -1 for a helper that comes from a when statement in an algorithm.
std::string str(const SimCode::HelpVarInfo& h) {
  return "(" + intString(h.index) + "," + str(h.condition) + "," + intString(h.whenClause) + ")";
}
// One string for each record, in contrast to list, so that a failed comparison shows the differing
// element and not one long line.
Strings strs(const std::vector<SimCode::SimEqSystem>& xs) {
  Strings out;
  for (const auto& x : xs) out.push_back(str(x));
  return out;
}
Strings strs(const std::vector<SimCode::HelpVarInfo>& xs) {
  Strings out;
  for (const auto& x : xs) out.push_back(str(x));
  return out;
}

// Common start of the expected error texts. The tests append the rest, which keeps the expected
// lines down to the part that differs.
const std::string internal = "Error: Internal error ";

class SimCodeEquations : public testing::Test {
 protected:
  // The tests set debug flags and fill the error queue, which outlive a single test. Resetting on
  // both sides keeps a test from seeing what an earlier one left and from leaving anything behind
  // itself.
  void SetUp() override { instroad::resetCompiler(); }
  void TearDown() override { instroad::resetCompiler(); }
  // Taking the messages also empties the queue. A later check in the same test therefore sees just
  // what was reported after this call, and an expected message has to be taken before the queue
  // can be checked as empty.
  static Strings messages() { return instroad::takeMessages(); }
  // The flags stay set for the rest of the test, so a test that needs both behaviours runs the
  // plain part first.
  static void flags(const std::string& f) { ZubOptions::parseArgs({"+d=" + f}); }
  // What f wrote on standard output, "<failed>" appended when it failed.
  template <class F>
  static std::string printed(F&& f) {
    // succeeds turns a failure of f into false, so control comes back here and the capture is
    // ended on both paths. Captures of standard output cannot be nested, so f must not start one
    // of its own.
    testing::internal::CaptureStdout();
    bool ok = succeeds(f);
    return testing::internal::GetCapturedStdout() + (ok ? "" : "<failed>");
  }
};

// ---------------------------------------------------------------------------
// Mixed blocks: detection and split.

TEST_F(SimCodeEquations, MixedBlocksNeedBothKindsOutsideAlgorithms) {
  struct Case {
    const char* what;
    std::vector<Var> vars;
    std::vector<Equation> eqns;
    bool mixed;
  };
  // One equation serves all rows but the algorithm row, because what counts about it here is that
  // it is an ordinary equation and not an algorithm.
  const Equation e = eq(ref("x"), real(1.0));
  const std::vector<Case> cases{
      {"state and Boolean", {state("s"), boolVar("b")}, {e, e}, true},
      {"two Reals", {var("x"), var("y")}, {e, e}, false},
      {"two discrete Booleans", {boolVar("b"), boolVar("c")}, {e, e}, false},
      {"algorithm equations only", {var("x"), boolVar("b")}, {algEq(0, {"x"}), algEq(0, {"b"})}, false},
      {"a Boolean of kind VARIABLE is both", {boolVar("b", DAELow::VARIABLE{})}, {e}, true},
      {"an enumeration alone is not discrete",
       {var("x"), var("k", DAELow::VARIABLE{}, DAELow::ENUMERATION{{"a", "b"}})},
       {e, e},
       false},
      {"nothing", {}, {}, false},
  };
  // The algorithm row has a Real and a Boolean just as a mixed block does, and the expected false
  // comes from its equations alone.
  for (const Case& c : cases) EXPECT_EQ(SimCode::isMixedSystem(c.vars, c.eqns), c.mixed) << c.what;
}

TEST_F(SimCodeEquations, DiscreteEquationWrittenEitherWay) {
  // b stands alone on the left of one equation and on the right of the other. The search accepts
  // either side and returns whichever of the two comes first in the list, as the two orders below
  // show.
  const Equation bFirst = eq(bref("b"), greater(ref("x"), real(0.0)));
  const Equation bSecond = eq(less(ref("x"), real(1.0)), bref("b"));
  // This equation does not mention b, so the search has to step over it in both calls.
  const Equation other = eq(ref("x"), real(2.0));
  EXPECT_EQ(SimCode::findDiscreteEquation(boolVar("b"), {other, bFirst, bSecond}), bFirst);
  EXPECT_EQ(SimCode::findDiscreteEquation(boolVar("b"), {other, bSecond, bFirst}), bSecond);
  // Only ordinary equations are searched; the line comes once for the end
  // of the list and once for each equation passed.
  const std::string line = "findDiscreteEquation failed, searching for b\n";
  // Two equations are passed and the end of the list is reached, which makes 2 + 1 = 3 lines. The
  // solved equation assigns b and is still passed over, because it has the wrong form.
  EXPECT_EQ(printed([&] { SimCode::findDiscreteEquation(boolVar("b"), {solved("b", bref("c")), other}); }),
            line + line + line + "<failed>");
}

TEST_F(SimCodeEquations, SplitKeepsDiscreteKindsApart) {
  // b (DISCRETE) is split off with its equation; c, a Boolean of kind
  // VARIABLE, stays continuous.
  const Equation eb = eq(bref("b"), greater(ref("x"), real(0.0)));
  // This equation reads b inside the if-expression. Since b is not one whole side of it, it is not
  // taken as the equation that defines b and stays in the continuous part.
  const Equation ex = eq(ref("x"), add(ref("y"), ifexp(bref("b"), real(1.0), real(0.0))));
  const Equation ec = eq(bref("c"), less(ref("x"), real(0.0)));
  auto [contEqns, contVars, discEqns, discVars] =
      SimCode::splitMixedEquations({ex, eb, ec}, {var("x"), boolVar("b"), boolVar("c", DAELow::VARIABLE{})});
  // The remaining equations and variables keep their relative order: taking out eb and b leaves ex
  // before ec and x before c.
  EXPECT_EQ(contEqns, (std::vector<Equation>{ex, ec}));
  ASSERT_EQ(contVars.size(), 2u);
  EXPECT_EQ(str(contVars[0].varName) + " " + str(contVars[1].varName), "x c");
  EXPECT_EQ(discEqns, (std::vector<Equation>{eb}));
  ASSERT_EQ(discVars.size(), 1u);
  EXPECT_EQ(str(discVars[0].varName), "b");
  // A discrete variable that no equation defines fails the split.
  testing::internal::CaptureStdout();
  // One equation is searched and then the end of the list is reached, hence the two lines expected
  // below.
  EXPECT_FALSE(succeeds([&] { SimCode::splitMixedEquations({ex}, {var("x"), boolVar("b")}); }));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "findDiscreteEquation failed, searching for b\n"
                                                    "findDiscreteEquation failed, searching for b\n");
}

TEST_F(SimCodeEquations, DiscreteEquationsBecomeAssignments) {
  // The equation comes back as an assignment to the discrete variable, with the other side as its
  // value.
  EXPECT_EQ(strs(SimCode::extractDiscEqs({eq(bref("b"), greater(ref("x"), real(0.0)))}, {boolVar("b")})),
            (Strings{"b := x > 0.0"}));
  // The two lists are walked together, but they are not treated alike at the end. Running out of
  // equations ends the walk with an empty result, while an equation left without a variable fails,
  // as the last check shows.
  EXPECT_TRUE(SimCode::extractDiscEqs({}, {boolVar("b")}).empty());
  // The equation assigns b and b is the variable asked for, yet the solved form is not accepted;
  // the step needs an ordinary equation.
  EXPECT_FALSE(succeeds([] { SimCode::extractDiscEqs({solved("b", bref("c"))}, {boolVar("b")}); }));
  EXPECT_FALSE(succeeds([] { SimCode::extractDiscEqs({eq(bref("b"), bref("c"))}, {}); }));
}

TEST_F(SimCodeEquations, PreCallsAreNotEntered) {
  // False tells a walk over the expression not to go into it. That is expected for a call whose
  // whole path is the identifier pre, with any kind of argument shown here; a der call, a variable
  // named pre and a function P.pre all give true.
  const std::vector<std::pair<Exp, bool>> cases{
      {call("pre", {ref("x")}), false},
      {call("pre", {add(ref("x"), ref("y"))}), false},
      {call("der", {ref("x")}), true},
      {ref("pre"), true},
      {DAE::CALL{Absyn::QUALIFIED{"P", Absyn::IDENT{"pre"}}, {ref("x")}, false, false, DAE::ET_REAL{},
                 DAE::InlineType::NO_INLINE},
       true},
  };
  for (const auto& [e, expected] : cases) EXPECT_EQ(SimCode::skipPreOperator(e), expected) << str(e);
}

// ---------------------------------------------------------------------------
// Discrete value tables.

TEST_F(SimCodeEquations, ValueTablesOfBooleans) {
  struct Case {
    std::vector<Var> discVars;
    Strings values;
    std::vector<long> dims;
  };
  // The values are the rows of a truth table written one after another, true before false, with
  // the first variable changing slowest. Two variables give the rows (1,1), (1,0), (0,1), (0,0),
  // that is 4 * 2 = 8 numbers; three give 8 * 3 = 24. The dims hold the number of values of each
  // variable.
  const std::vector<Case> cases{
      {{boolVar("b")}, {"1.0", "0.0"}, {2}},
      {{boolVar("b1"), boolVar("b2")}, {"1.0", "1.0", "1.0", "0.0", "0.0", "1.0", "0.0", "0.0"}, {2, 2}},
      {{boolVar("b1"), boolVar("b2"), boolVar("b3")},
       {"1.0", "1.0", "1.0", "1.0", "1.0", "0.0", "1.0", "0.0", "1.0", "1.0", "0.0", "0.0",
        "0.0", "1.0", "1.0", "0.0", "1.0", "0.0", "0.0", "0.0", "1.0", "0.0", "0.0", "0.0"},
       {2, 2, 2}},
  };
  for (const Case& c : cases) {
    // The table is made from the discrete variables alone in these rows: both equation lists are
    // empty, and the continuous x leaves no trace in the values.
    auto [values, dims] = SimCode::extractValuesAndDims({}, {var("x")}, {}, c.discVars);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(dims, c.dims);
  }
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeEquations, ValueTablesOfOtherTypesFail) {
  const std::string integerText =
      internal +
      "Mixed system of equations with dicrete variables of type Integer not supported. Try to rewrite using Boolean "
      "variables.";
  // The Integer comes after two Booleans, so the walk has to get past the supported variables
  // before it reports the one it cannot tabulate.
  EXPECT_FALSE(succeeds([] { SimCode::extractValuesAndDims({}, {}, {}, {boolVar("a"), boolVar("b"), intVar("i")}); }));
  EXPECT_EQ(messages(), Strings{integerText});
  // A Real before the Integer ends the walk without the message; no
  // discrete variable at all has no combination.
  EXPECT_FALSE(
      succeeds([] { SimCode::extractValuesAndDims({}, {}, {}, {var("r", DAELow::DISCRETE{}), intVar("i")}); }));
  // This fails instead of returning an empty table, so a caller must have at least one discrete
  // variable before it asks for the values.
  EXPECT_FALSE(succeeds([] { SimCode::extractValuesAndDims({}, {}, {}, {}); }));
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeEquations, RelationsOfMixedBlocks) {
  const Exp r1 = greater(ref("x"), real(0.0));
  const Exp r2 = less(ref("y"), real(1.0));
  const Exp r3 = greater(ref("z"), real(2.0));
  // A solved equation gives its right side and an ordinary one both sides, left before right, in
  // the order of the list.
  EXPECT_EQ(list(SimCode::mixedCollectRelations2({solved("a", r1), eq(r2, r3)})), "[x > 0.0, y < 1.0, z > 2.0]");
  // The array equation comes first, so the relations of the equation behind it are not collected
  // either, and the result is empty without a failure.
  EXPECT_EQ(list(SimCode::mixedCollectRelations2({arrayEq(0), eq(r2, r3)})), "[]");
  // The walk stops at the first equation of another form.
  EXPECT_EQ(list(SimCode::mixedCollectRelations2({eq(ref("a"), r1), residual(r2), eq(r3, ref("b"))})), "[x > 0.0]");
  // The relations of the first list come before those of the second: y < 1.0 is the first here
  // although r1 was built earlier.
  EXPECT_EQ(list(SimCode::mixedCollectRelations({eq(ref("a"), r2)}, {eq(ref("b"), r1)})), "[y < 1.0, x > 0.0]");
}

// ---------------------------------------------------------------------------
// One-equation blocks.

TEST_F(SimCodeEquations, SingleEquationForms) {
  struct Case {
    const char* what;
    Equation equation;
    Var variable;
    std::string expected;
  };
  // The section has a single statement, which is where the expected text "algorithm of 1" comes
  // from.
  const Array<Algorithm::Algorithm> algs(std::vector<Algorithm::Algorithm>{section({assign("y", real(1.0))})});
  // The third row shows the two ways x is treated when no symbolic solution exists. The unknown
  // becomes xloc[0], but the x inside pre keeps its name, because the value before the event is
  // not what the solver iterates on. For a state the unknown is the derivative $DERs.
  const std::vector<Case> cases{
      {"solved for the variable", eq(ref("x"), add(ref("y"), real(1.0))), var("x"), "x := y + 1.0"},
      {"a state is solved for its derivative", eq(ref("$DERs"), mul(real(2.0), ref("s"))), state("s"),
       "$DERs := 2.0 * s"},
      {"no symbolic solution", eq(ref("x"), add(call("sin", {ref("x")}), call("pre", {ref("x")}))), var("x"),
       "nonlinear 7 [res xloc[0] - (sin(xloc[0]) + pre(x))] unknowns [x]"},
      {"a state's derivative without symbolic solution",
       eq(ref("$DERs"), call("sin", {ref("$DERs")})), state("s"),
       "nonlinear 7 [res xloc[0] - sin(xloc[0])] unknowns [$DERs]"},
      {"an algorithm's first output", algEq(0, {"y", "z"}), var("y"), "algorithm of 1"},
  };
  // The 7 passed here shows up in the nonlinear records alone, as their index; the assignments and
  // the algorithm do not print it.
  for (const Case& c : cases)
    EXPECT_EQ(str(SimCode::createEquation(7, c.equation, c.variable, algs)), c.expected) << c.what;
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeEquations, SingleEquationFailures) {
  const Array<Algorithm::Algorithm> algs(std::vector<Algorithm::Algorithm>{section({assign("y", real(1.0))})});
  const Equation e = eq(ref("p"), real(1.0));
  // The equation p = 1.0 would be easy to solve, so the failure comes from the kind of the
  // variable: a parameter, a constant and an external object are not unknowns of a block.
  for (const Var& v : {param("p", std::nullopt), var("p", DAELow::CONST{}), var("p", DAELow::EXTOBJ{Absyn::IDENT{"C"}})})
    EXPECT_FALSE(succeeds([&] { SimCode::createEquation(1, e, v, algs); }));
  // Two of the algorithm rows differ in their reason: algEq(0, {}) has no output that could match
  // x, and algEq(3, {"x"}) points past the single section in algs. Each form fails silently, which
  // the check of the empty queue after the loop confirms.
  for (const Equation& other : {solved("x", real(1.0)), residual(ref("x")), arrayEq(0), algEq(0, {}), algEq(3, {"x"}),
                                whenEq(0, "x", real(1.0)), complexEq()})
    EXPECT_FALSE(succeeds([&] { SimCode::createEquation(1, other, var("x"), algs); }));
  EXPECT_TRUE(messages().empty());
  // The block's variable is another output of the algorithm.
  EXPECT_FALSE(succeeds([&] { SimCode::createEquation(1, algEq(0, {"y", "z"}), var("z"), algs); }));
  // The queue's text holds the algorithm's lines.
  EXPECT_EQ(messages(), (Strings{internal + "Inverse Algorithm needs to be solved for in algorithm", "  y := 1.0;",
                                 ". This is not implemented yet.", ""}));
}

TEST_F(SimCodeEquations, ResidualUnknownNames) {
  // The position in the list decides the number, counted from 0. The order given here must
  // therefore be the order in which the unknowns are listed in the nonlinear record.
  const VarTransform::VariableReplacements r = SimCode::makeResidualReplacements({id("a"), id("b"), id("c")});
  for (const auto& [name, target] : std::vector<std::pair<std::string, std::string>>{
           {"a", "xloc[0]"}, {"b", "xloc[1]"}, {"c", "xloc[2]"}})
    EXPECT_EQ(str(VarTransform::getReplacement(r, id(name))), target);
  // With no unknowns the replacements are an empty set and not a failure.
  EXPECT_TRUE(VarTransform::getAllReplacements(SimCode::makeResidualReplacements({})).first.empty());
  // The xloc names are single identifiers, the brackets part of the name.
  const Exp t = VarTransform::getReplacement(r, id("b"));
  // Looking into the reference matters because the printed text "xloc[1]" would be the same for an
  // identifier xloc with a subscript.
  const auto& c = t.as<DAE::CREF>().componentRef.as<DAE::CREF_IDENT>();
  EXPECT_EQ(c.ident, "xloc[1]");
  EXPECT_TRUE(c.subscripts.empty());
  // An array equation has no scalar residual, so the whole step fails and does not skip it.
  EXPECT_FALSE(succeeds([&] { SimCode::createNonlinearResidualEquations({arrayEq(0)}, r); }));
}

// ---------------------------------------------------------------------------
// Array and algorithm blocks.

TEST_F(SimCodeEquations, ArrayEquationBlocks) {
  // Both calls are built as user functions. The right side must be a call of this kind for the
  // array form "v = functioncall(...)" named in the error text.
  const Exp fu = call("f", {ref("u")}, false);
  const Exp gu = call("g", {ref("u")}, false);
  // The whole array by the name of generated code that indexing gives it.
  const Exp x = DAE::CREF{DAE::CREF_IDENT{"$x", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  // The three variables start with one and the same name; withElements gives them their subscripts
  // before they are added.
  const std::vector<Var> xs{var("x"), var("x"), var("x")};
  auto withElements = [](std::vector<Var> vs) {
    // Subscripts count from 1 while k counts from 0, so the names become x[1], x[2] and x[3]. Both
    // name fields are set so that they agree, and this happens before addVars, which files the
    // variables under their names.
    for (size_t k = 0; k < vs.size(); ++k) vs[k].varName = vs[k].origVarName = elem("x", static_cast<long>(k + 1));
    return DAELow::addVars(vs, DAELow::emptyVars());
  };
  const DAELow::Variables vx = withElements(xs);
  // There is one equation for each element, and all three refer to the single array equation at
  // index 0.
  const std::vector<Equation> three{arrayEq(0), arrayEq(0), arrayEq(0)};
  struct Case {
    Exp left, right;
    std::string expected;
  };
  // The call may stand on either side of the equation, and the array always ends up on the left of
  // the record. In the last row the array is written as its elements, and the record is addressed
  // by the first of them, a[1].
  const std::vector<Case> cases{
      {x, fu, "array $x := f(u)"},
      {fu, x, "array $x := f(u)"},
      // Elements written out by names that hold their subscripts as text.
      {array({ref("a[1]"), ref("a[2]")}), gu, "array a[1] := g(u)"},
  };
  for (const Case& c : cases) {
    const Array<DAELow::MultiDimEquation> ae(
        std::vector<DAELow::MultiDimEquation>{{{3}, c.left, c.right, DAE::emptyElementSource}});
    EXPECT_EQ(str(SimCode::createSingleArrayEqnCode(three, vx, ae)), c.expected);
  }
  EXPECT_TRUE(messages().empty());
  const std::string arrayForm = internal + "array equations currently only supported on form v = functioncall(...)";
  // Two left sides that do not name one array: elements of two different arrays, and a second
  // function call, which leaves nothing to assign to.
  for (const Exp& left : {array({ref("a[1]"), ref("b[2]")}), call("h", {ref("u")}, false)}) {
    const Array<DAELow::MultiDimEquation> ae(
        std::vector<DAELow::MultiDimEquation>{{{2}, left, gu, DAE::emptyElementSource}});
    EXPECT_FALSE(succeeds([&] { SimCode::createSingleArrayEqnCode(three, vx, ae); }));
    EXPECT_EQ(messages(), (Strings{internal + "createSingleArrayEqnCode2 failed", arrayForm}));
  }
  // The empty list passes both form tests; the array form then fails.
  EXPECT_TRUE(succeeds([] { SimCode::singleArrayEquation({}); }));
  EXPECT_TRUE(succeeds([] { SimCode::singleAlgorithmSection({}); }));
  // A single equation of another form is enough to make the list no single array equation.
  EXPECT_FALSE(succeeds([] { SimCode::singleArrayEquation({arrayEq(0), algEq(0, {"x"})}); }));
  // With no equations the step does not get as far as createSingleArrayEqnCode2, so the queue
  // holds the message on the form but not the one of that function.
  EXPECT_FALSE(succeeds([&] { SimCode::createSingleArrayEqnCode({}, vx, Array<DAELow::MultiDimEquation>()); }));
  EXPECT_EQ(messages(), Strings{arrayForm});
}

TEST_F(SimCodeEquations, AlgorithmBlocksNeedExactlyTheOutputs) {
  const Array<Algorithm::Algorithm> algs(
      std::vector<Algorithm::Algorithm>{section({assign("y", real(1.0)), assign("z", real(2.0))})});
  // The section has two outputs and so two equations, both pointing at section 0. The record
  // nevertheless contains the section's statements once, hence "algorithm of 2" below.
  const std::vector<Equation> eqns{algEq(0, {"y", "z"}), algEq(0, {"y", "z"})};
  // The variables are given as z, y and the outputs as y, z. The comparison goes by which names
  // are present and not by their order.
  EXPECT_EQ(str(SimCode::createSingleAlgorithmCode(eqns, DAELow::addVars({var("z"), var("y")}, DAELow::emptyVars()),
                                                   algs)),
            "algorithm of 2");
  EXPECT_TRUE(messages().empty());
  // The block wants w, which the algorithm does not compute, in place of z, which it does. The
  // number of variables matches, so comparing counts would not be enough to find this.
  EXPECT_FALSE(succeeds([&] {
    SimCode::createSingleAlgorithmCode(eqns, DAELow::addVars({var("y"), var("w")}, DAELow::emptyVars()), algs);
  }));
  EXPECT_EQ(messages(), (Strings{internal + "Inverse Algorithm needs to be solved for in algorithm", "  y := 1.0;",
                                 "  z := 2.0;", ". This is not implemented yet.", ""}));
}

// ---------------------------------------------------------------------------
// Linear and nonlinear systems.

TEST_F(SimCodeEquations, LinearAndNonlinearForms) {
  // x + y = 1 and x - y = 0, the Jacobian by its class.
  const DAELow::DAELow s = sys({{var("x"), var("y")}, {eq(add(ref("x"), ref("y")), real(1.0)), eq(sub(ref("x"), ref("y")), real(0.0))}});
  // Each entry is row, column and a residual equation whose expression is the coefficient. Rows
  // and columns count from 1 here and from 0 in the expected texts.
  auto entry = [](long r, long c, double d) { return DAELow::JacobianEntry{r, c, residual(real(d))}; };
  // The derivatives of x + y - 1 are 1 and 1, and those of x - y are 1 and -1.
  const std::vector<DAELow::JacobianEntry> jac{entry(1, 1, 1.0), entry(1, 2, 1.0), entry(2, 1, 1.0), entry(2, 2, -1.0)};
  const std::string linear =
      "linear vars [x, y] rhs [1.0, 0.0] jac [(0,0,res 1.0), (0,1,res 1.0), (1,0,res 1.0), (1,1,res -1.0)]";
  // The list {4, 5} does not show in a linear record. Its first number becomes the index of the
  // nonlinear one, which is why the text further down begins with "nonlinear 4".
  EXPECT_EQ(str(SimCode::createOdeSystem2(false, s, jac, JT::JACOBIAN_CONSTANT, {4, 5})), linear);
  EXPECT_EQ(str(SimCode::createOdeSystem2(false, s, jac, JT::JACOBIAN_TIME_VARYING, {4, 5})), linear);
  // Sixteen characters are exactly the length of "linear in mixed ", so the comparison stops
  // before the variables; the flag is meant to change nothing but that mark here.
  EXPECT_EQ(str(SimCode::createOdeSystem2(true, s, jac, JT::JACOBIAN_TIME_VARYING, {4, 5})).substr(0, 16),
            "linear in mixed ");
  const std::string nonlinear =
      "nonlinear 4 [res xloc[0] + xloc[1] - 1.0, res xloc[0] - xloc[1]] unknowns [x, y]";
  // The Jacobian is passed but has no effect on the result: the record is the same as the one made
  // below without any Jacobian. The equations turn into residuals, left side minus right side,
  // with x and y replaced by xloc[0] and xloc[1].
  EXPECT_EQ(str(SimCode::createOdeSystem2(false, s, jac, JT::JACOBIAN_NONLINEAR, {4, 5})), nonlinear);
  EXPECT_EQ(str(SimCode::createOdeSystem2(false, s, std::nullopt, JT::NO_JACOBIAN, {4, 5})), nonlinear);
  EXPECT_TRUE(messages().empty());
  // Combinations without a form, and a Jacobian entry that is no residual
  // (a constant Jacobian reports for its own attempt and the time-varying
  // one; the queue keeps one of two equal messages in a row).
  const std::string failed = internal + "createOdeSystem2 failed";
  for (const auto& c : std::vector<std::pair<std::optional<std::vector<DAELow::JacobianEntry>>, JT>>{
           {jac, JT::NO_JACOBIAN},
           {std::nullopt, JT::JACOBIAN_NONLINEAR},
           {std::vector<DAELow::JacobianEntry>{{1, 1, eq(real(1.0), real(0.0))}}, JT::JACOBIAN_CONSTANT}}) {
    // One failure is expected for each combination, and taking the messages inside the loop keeps
    // the rows apart.
    EXPECT_FALSE(succeeds([&] { SimCode::createOdeSystem2(false, s, c.first, c.second, {4, 5}); }));
    EXPECT_EQ(messages(), Strings{failed});
  }
}

TEST_F(SimCodeEquations, RightHandSidesOfLinearRows) {
  // x is the one unknown and counts as 0 when the constant part is formed. The residual x + 3
  // gives 3.0. The equation x + 3 = u is 3 - u in residual form and comes back negated as u - 3.0;
  // u stays because it is not among these variables.
  const DAELow::Variables vs = DAELow::addVars({var("x")}, DAELow::emptyVars());
  // The residual form keeps its sign, the equation form is negated.
  EXPECT_EQ(str(SimCode::dlowEqToExp(residual(add(ref("x"), real(3.0))), vs)), "3.0");
  EXPECT_EQ(str(SimCode::dlowEqToExp(eq(add(ref("x"), real(3.0)), ref("u")), vs)), "u - 3.0");
  // The solved form has no right-hand side rule, so it fails and is not turned into an equation
  // first.
  EXPECT_FALSE(succeeds([&] { SimCode::dlowEqToExp(solved("x", real(1.0)), vs); }));
}

// ---------------------------------------------------------------------------
// Blocks of several equations.

TEST_F(SimCodeEquations, StatesInLoopsBecomeDerivatives) {
  // The derivative replaces the state in the name alone. The kind stays STATE and origVarName
  // holds the state's name, so the link from the unknown back to its state is kept.
  const Var d = SimCode::transformXToXd(state("s"));
  EXPECT_EQ(d.varName, (ComponentRef{DAE::CREF_IDENT{"$DERs", DAE::ET_REAL{}, {}}}));
  EXPECT_TRUE(d.varKind.is<DAELow::STATE>());
  EXPECT_EQ(d.origVarName, id("s"));
  // The state's current name, subscripts included, not its declared one.
  Var a = state("x");
  // The qualified name with a subscript differs from origVarName on purpose, which shows which of
  // the two fields the new name is made from.
  a.varName = DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, elem("b", 2)};
  a.origVarName = id("declared");
  // The prefix goes in front of the whole name, and the qualification and the subscript remain
  // behind it.
  EXPECT_EQ(str(SimCode::transformXToXd(a).varName), "$DERa.b[2]");
  EXPECT_EQ(SimCode::transformXToXd(a).origVarName, a.varName);
  // A variable that is not a state passes through unchanged, so the function can be applied to all
  // unknowns of a block.
  EXPECT_EQ(SimCode::transformXToXd(var("y")), var("y"));
}

// A loop of x (Real) and b (Boolean): x + (if b then 1 else 0) = 3 and b = x > 1.
DAELow::DAELow mixedLoop() {
  // For a fixed b the first equation is linear in x with coefficient 1, which is why the
  // continuous part is a linear system. With b true it gives x = 2, and 2 > 1 agrees with b; with
  // b false it gives x = 3, and 3 > 1 contradicts it.
  return sys({{var("x"), boolVar("b")},
              {eq(add(ref("x"), ifexp(bref("b"), real(1.0), real(0.0))), real(3.0)),
               eq(bref("b"), greater(ref("x"), real(1.0)))}});
}

TEST_F(SimCodeEquations, MixedBlocksWithAndWithoutTheirDiscretePart) {
  const DAELow::DAELow s = mixedLoop();
  const std::string cont = "linear vars [x] rhs [3.0 - (if b then 1.0 else 0.0)] jac [(0,0,res 1.0)]";
  // Without the discrete part the block keeps x as its unknown and treats b as known: the
  // if-expression moves to the right side and b's own equation is left out.
  EXPECT_EQ(str(SimCode::createOdeSystem(false, s, {1, 2}, {1, 2})), cont);
  // The continuous system inside is the same one as above but marked as part of a mixed block.
  // Around it come b with its assignment and the two values to try.
  EXPECT_EQ(str(SimCode::createOdeSystem(true, s, {1, 2}, {1, 2})),
            "mixed {linear in mixed vars [x] rhs [3.0 - (if b then 1.0 else 0.0)] jac [(0,0,res 1.0)]} vars [b] "
            "eqs [b := x > 1.0] values [1.0, 0.0] dims [2]");
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeEquations, LoopsWithoutDiscreteUnknowns) {
  // s' + y = 1 and y = 2 s', solved for the state's derivative and y.
  const DAELow::DAELow s = sys({{state("s"), var("y")},
                                {eq(add(ref("$DERs"), ref("y")), real(1.0)), eq(ref("y"), mul(real(2.0), ref("$DERs")))}});
  // There is no discrete unknown here, so the flag must make no difference, and the result must
  // not be a mixed record in either case.
  for (bool discrete : {false, true}) {
    const std::string out = str(SimCode::createOdeSystem(discrete, s, {1, 2}, {1, 2}));
    // The twenty characters end after "$DER", so the test fixes the order of the unknowns, y
    // before the derivative, without depending on the rest of the text.
    EXPECT_EQ(out.substr(0, 20), "linear vars [y, $DER") << out;
  }
  EXPECT_TRUE(messages().empty());
  // A mixed block whose discrete part has no value table (an Integer
  // unknown) falls back to the whole block, the discrete unknown included,
  // not in a mixed record.
  const DAELow::DAELow m = sys({{var("x"), intVar("i")},
                                {eq(add(ref("x"), ref("i")), real(3.0)),
                                 eq(ref("i"), ifexp(greater(ref("x"), real(1.0)), real(1.0), real(0.0)))}});
  // Just parts of the text are compared below: that no mixed record was made, and that i is listed
  // as an unknown beside x.
  const std::string out = str(SimCode::createOdeSystem(true, m, {1, 2}, {1, 2}));
  EXPECT_EQ(out.find("mixed"), std::string::npos) << out;
  EXPECT_EQ(out.find(" in mixed"), std::string::npos) << out;
  EXPECT_NE(out.find("i, x]"), std::string::npos) << out;
  // The block is created in spite of this message. The report of the failed mixed attempt stays in
  // the queue after the fallback has worked, so a message there does not mean that the call
  // failed.
  EXPECT_EQ(messages(), Strings{internal +
                                "Mixed system of equations with dicrete variables of type Integer not supported. "
                                "Try to rewrite using Boolean variables."});
}

TEST_F(SimCodeEquations, UnresolvedLoopsReportOnce) {
  // The numbers {1, 9} below name the block's equations, and the system has two, so equation 9
  // cannot be fetched. The matching {1, 2} itself is valid.
  const DAELow::DAELow s = mixedLoop();
  // The mixed attempt and the continuous one each fetch the missing
  // equation.
  EXPECT_EQ(printed([&] { SimCode::createOdeSystem(true, s, {1, 2}, {1, 9}); }),
            "equation_nth failed\nequation_nth failed\n<failed>");
  EXPECT_EQ(messages(), Strings{internal + "createOdeSystem failed"});
}

// ---------------------------------------------------------------------------
// The block list.

// x = 1 (x algebraic), b = x > 0 (b discrete, in a zero crossing), when
// equation of clause 0, c = not b (c discrete, in none), y = 2 x.
DAELow::DAELow blockSystem() {
  // The position in the lists gives the numbers the tests use: 1 is x, 2 is b, 3 is w with the
  // when equation, 4 is c and 5 is y. The zero crossing at the end names equation 2, so b's
  // equation belongs to it and c's does not.
  return sys({{var("x"), boolVar("b"), var("w"), boolVar("c"), var("y")},
              {eq(ref("x"), real(1.0)), eq(bref("b"), greater(ref("x"), real(0.0))), whenEq(0, "w", real(1.0)),
               eq(bref("c"), DAE::LUNARY{DAE::NOT{}, bref("b")}), eq(ref("y"), mul(real(2.0), ref("x")))},
              {},
              {},
              {},
              {},
              {},
              {clause(greater(ref("x"), real(0.0)))},
              {{greater(ref("x"), real(0.0)), {2}, {}}}});
}

TEST_F(SimCodeEquations, BlockListSkipsByTheFlags) {
  const DAELow::DAELow s = blockSystem();
  // With this matching, block {k} computes variable k by equation k.
  const std::vector<long> ass2 = identity(5);
  const SimCode::Blocks blocks{{1}, {2}, {3}, {4}, {5}};
  struct Case {
    bool skipInZeroCrossings, generateDiscrete;
    Strings expected;
  };
  // Leaving out the discrete part drops b and c, while skipping what is in zero crossings drops b
  // alone. The when equation of block 3 is in none of the three results, whatever the flags.
  const std::vector<Case> cases{
      {false, true, {"x := 1.0", "b := x > 0.0", "c :=  NOT b", "y := 2.0 * x"}},
      {false, false, {"x := 1.0", "y := 2.0 * x"}},
      {true, true, {"x := 1.0", "c :=  NOT b", "y := 2.0 * x"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(strs(SimCode::createEquations(c.skipInZeroCrossings, c.generateDiscrete, s, ass2, blocks)), c.expected);
  EXPECT_TRUE(SimCode::createEquations(false, true, s, ass2, {}).empty());
  // A list made of nothing but when equations gives no equations and no failure.
  EXPECT_TRUE(SimCode::createEquations(false, true, s, ass2, {{3}, {3}}).empty());
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeEquations, BlockListKeepsBlockOrder) {
  // Equations 1 and 2 form a loop: x + y = 1, x - y = 0.
  const DAELow::DAELow s = sys({{var("x"), var("y"), var("z"), var("w")},
                                {eq(add(ref("x"), ref("y")), real(1.0)), eq(sub(ref("x"), ref("y")), real(0.0)),
                                 eq(ref("z"), real(3.0)), eq(ref("w"), ref("z"))}});
  // The blocks are in order of evaluation, not of equation numbers: w reads z, so {3} has to come
  // before {4}. The result must follow the list of blocks and put the loop {1, 2} in the middle.
  const Strings out = strs(SimCode::createEquations(false, true, s, identity(4), {{3}, {1, 2}, {4}}));
  // An ASSERT is used because the lines after it index the result.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "z := 3.0");
  EXPECT_EQ(out[1].substr(0, 7), "linear ");
  EXPECT_EQ(out[2], "w := z");
}

TEST_F(SimCodeEquations, BlockListFailures) {
  const DAELow::DAELow s = blockSystem();
  const std::string failed = internal + "createEquations failed";
  // Block {1} is fine, and the empty block after it still fails the whole list; no partial result
  // is returned.
  EXPECT_FALSE(succeeds([&] { SimCode::createEquations(false, true, s, identity(5), {{1}, {}}); }));
  EXPECT_EQ(messages(), Strings{failed});
  // This comes after the first failure so that that one runs without the trace.
  flags("failtrace");
  // The failing step may also write to standard output, which is captured and dropped. The trace
  // text that is checked next is read from PrintBuffer.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(succeeds([&] { SimCode::createEquations(false, true, s, identity(5), {{1}, {9}}); }));
  testing::internal::GetCapturedStdout();
  // Only a part of the buffer is compared, since other functions on the way may add trace lines of
  // their own.
  EXPECT_NE(PrintBuffer::errorContents().find("SimCode.getEquationAndSolvedVar failed at index: 9"),
            std::string::npos);
  EXPECT_EQ(messages(), Strings{failed});
}

TEST_F(SimCodeEquations, AFailingLastBlockFailsTheListOnce) {
  // 29 discrete one-equation blocks, left out without the discrete part,
  // then a block whose algorithm would have to be inverted.
  SysParts p;
  SimCode::Blocks blocks;
  // k is at once the equation number, the variable number and the threshold: block {k} is bk = t >
  // k. It starts at 1 to match the numbering of the equations.
  for (long k = 1; k <= 29; ++k) {
    const std::string b = "b" + intString(k);
    p.vars.push_back(boolVar(b));
    p.eqns.push_back(eq(bref(b), greater(ref("t"), real(static_cast<double>(k)))));
    blocks.push_back({k});
  }
  p.vars.push_back(var("z"));
  // Equation 30 is matched to z, the second output of the section, so it cannot be taken as an
  // assignment of the first output y.
  p.eqns.push_back(algEq(0, {"y", "z"}));
  p.algs.push_back(section({assign("y", real(1.0)), assign("z", real(2.0))}));
  blocks.push_back({30});
  const DAELow::DAELow s = sys(p);
  // Both flags are false, so the 29 Boolean blocks produce nothing. The failure of block 30 must
  // still reach the caller, with one createEquations message and not one for each block passed on
  // the way.
  EXPECT_FALSE(succeeds([&] { SimCode::createEquations(false, false, s, identity(30), blocks); }));
  EXPECT_EQ(messages(), (Strings{internal + "Inverse Algorithm needs to be solved for in algorithm", "  y := 1.0;",
                                 "  z := 2.0;", ". This is not implemented yet.", "",
                                 internal + "createEquations failed"}));
}

// ---------------------------------------------------------------------------
// The initial system.

TEST_F(SimCodeEquations, ResidualsInTheirOrder) {
  // Ordered: x = 1 (continuous), b = true (discrete, left out), a when
  // equation (no residual); one removed, one initial equation, one fixed
  // start value; a fixed variable without start and a free one with start.
  const DAELow::DAELow s = sys({{withStart(var("x"), real(5.0), true), boolVar("b"), var("w"),
                                 withStart(var("u"), real(2.0), false)},
                                {eq(ref("x"), real(1.0)), eq(bref("b"), DAE::BCONST{true}), whenEq(0, "w", real(0.0))},
                                {},
                                {solved("r", ref("x"))},
                                {eq(ref("x"), ref("p")), arrayEq(0)}});
  // The groups appear in the order ordered, removed, initial, fixed start values: x = 1 gives x -
  // 1.0, r := x gives r - x, x = p gives x - p and the start value 5 gives x - 5.0. The array
  // equation among the initial ones adds nothing and does not fail, and u is left out because its
  // fixed attribute is false.
  EXPECT_EQ(strs(SimCode::createResidualEquations(s, identity(3))),
            (Strings{"res x - 1.0", "res r - x", "res x - p", "res x - 5.0"}));
  EXPECT_TRUE(messages().empty());
  // A discrete removed or initial equation stays; a complex equation fails
  // the step.
  const DAELow::DAELow d = sys({{boolVar("b")}, {eq(bref("b"), DAE::BCONST{true})}, {}, {solved("b", bref("c"))}});
  // b is discrete, so its ordered equation is dropped, while the removed equation of the same
  // variable gives b - c.
  EXPECT_EQ(strs(SimCode::createResidualEquations(d, identity(1))), (Strings{"res b - c"}));
  const DAELow::DAELow c = sys({{var("x")}, {eq(ref("x"), real(1.0))}, {}, {}, {complexEq()}});
  // The ordered equation x = 1 could be turned into a residual, but the complex one fails the call
  // as a whole.
  EXPECT_FALSE(succeeds([&] { SimCode::createResidualEquations(c, identity(1)); }));
  EXPECT_EQ(messages(), Strings{internal + "createResidualEquations failed"});
  EXPECT_TRUE(SimCode::createResidualEquations(sys({}), {}).empty());
}

TEST_F(SimCodeEquations, StartValuesParametersAndRemovedEquations) {
  const DAELow::DAELow s = sys({{withStart(state("s1"), real(1.0)), withStart(state("s2"), ref("p"))},
                                {},
                                {withStart(param("p", real(2.0)), add(ref("q"), real(1.0))), param("q", std::nullopt),
                                 param("r", mul(ref("p"), real(2.0)))},
                                {solved("a", ref("b")), solved("c", ref("d")), residual(ref("e"))}});
  // Constant start values are left out, so s1 with 1.0 does not appear. The start value of s2
  // refers to p and that of p to q + 1.0; the states' entries come before those of the known
  // variables.
  EXPECT_EQ(strs(SimCode::createInitialEquations(s)), (Strings{"s2 := p", "p := q + 1.0"}));
  // p is bound to the constant 2.0 and q has neither binding nor start value, so r is the one
  // parameter that needs an assignment.
  EXPECT_EQ(strs(SimCode::createParameterEquations(s)), (Strings{"r := p * 2.0"}));
  // The solved and the residual form are both accepted, and their order is kept.
  EXPECT_EQ(strs(SimCode::createRemovedEquations(s)), (Strings{"a := b", "c := d", "res e"}));
  // An unbound parameter's non-constant start value is its value: it is
  // assigned with the bindings, each after what it reads whatever the order
  // of declaration (a binding read before its start-valued parameter was set
  // ran the model with 0); a cycle is cut where the walk meets it again.
  const DAELow::DAELow chain = sys({{},
                                    {},
                                    {param("a", mul(ref("l"), real(2.0))), withStart(param("l", std::nullopt), ref("f")),
                                     withStart(param("f", std::nullopt), real(50.0)), param("c1", ref("c2")),
                                     param("c2", ref("c1"))}});
  // The walk begins with a, which reads l, so l := f is written first. f has the constant start
  // value 50.0 and gets no assignment. For the cycle, c1 leads to c2, which leads back to c1; the
  // walk stops there and writes c2 first, then c1.
  EXPECT_EQ(strs(SimCode::createParameterEquations(chain)), (Strings{"l := f", "a := l * 2.0", "c2 := c1", "c1 := c2"}));
  const DAELow::DAELow empty = sys({});
  EXPECT_TRUE(SimCode::createInitialEquations(empty).empty());
  EXPECT_TRUE(SimCode::createParameterEquations(empty).empty());
  EXPECT_TRUE(SimCode::createRemovedEquations(empty).empty());
  // Each parameter's assignment comes after those of the parameters it
  // reads, whatever the order of the list; a cycle is cut where it is
  // entered. An unbound parameter's start value that is not constant is its
  // value.
  const DAELow::DAELow chain2 = sys({{},
                                    {},
                                    {param("g", ref("r")), param("w", add(ref("g"), ref("r"))),
                                     param("r", mul(ref("a"), real(3.0))), withStart(param("a", std::nullopt), ref("q")),
                                     param("q", std::nullopt), param("c1", ref("c2")), param("c2", ref("c1"))}});
  // Starting from g the walk goes to r, then to a, then to q, which has no value to assign. The
  // assignments come out on the way back as a, r, g; w follows, and r is not written a second time
  // for it.
  EXPECT_EQ(strs(SimCode::createParameterEquations(chain2)),
            (Strings{"a := q", "r := a * 3.0", "g := r", "w := g + r", "c2 := c1", "c1 := c2"}));
  // A removed equation of another form fails without a message.
  EXPECT_FALSE(succeeds([] { SimCode::createRemovedEquations(sys({{}, {}, {}, {eq(ref("a"), ref("b"))}})); }));
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeEquations, AssertsThatStandAlone) {
  // Five sections, of which the first and the third consist of an assert alone. An assert followed
  // by an assignment stays with its algorithm, and the empty section contributes nothing.
  const std::vector<Algorithm::Algorithm> algs{section({assertion("a")}), section({assign("x", real(1.0))}),
                                               section({assertion("b")}),
                                               section({assertion("c"), assign("y", real(2.0))}), section({})};
  EXPECT_EQ(SimCode::createAlgorithmAndEquationAssertsFromAlgs(algs),
            (std::vector<Algorithm::Statement>{assertion("a"), assertion("b")}));
  EXPECT_TRUE(SimCode::createAlgorithmAndEquationAsserts(sys({})).empty());
}

// ---------------------------------------------------------------------------
// Continuous and discrete output blocks.

TEST_F(SimCodeEquations, OutputBlocksByWhatTheyCompute) {
  // d = pre(d) + 1 (discrete once d counts as such), e = d * 2 (discrete
  // after d's block), y = sin(t) and z = y + d (continuous), f = e + 1
  // (discrete after e's block); k (DISCRETE) = 3 (discrete by its kind).
  const DAELow::DAELow s =
      sys({{var("d"), var("e"), var("y"), var("z"), var("f"), var("k", DAELow::DISCRETE{})},
           {eq(ref("d"), add(call("pre", {ref("d")}), real(1.0))), eq(ref("e"), mul(ref("d"), real(2.0))),
            eq(ref("y"), call("sin", {ref("t")})), eq(ref("z"), add(ref("y"), ref("d"))),
            eq(ref("f"), add(ref("e"), real(1.0))), eq(ref("k"), call("sin", {ref("t")}))}});
  // The blocks are judged in list order: y is continuous, d is discrete through its own pre value,
  // z reads the continuous y and stays continuous although it also reads d, e reads just d, k is
  // discrete by kind, and f reads just e. Both results keep the order of the list.
  auto [cont, disc] =
      SimCode::splitOutputBlocks(s, identity(6), identity(6), {}, {}, {{3}, {1}, {4}, {2}, {6}, {5}});
  EXPECT_EQ(cont, (SimCode::Blocks{{3}, {4}}));
  EXPECT_EQ(disc, (SimCode::Blocks{{1}, {2}, {6}, {5}}));
  // Without d's block before it, e's block is continuous, and so is f's.
  auto [cont2, disc2] = SimCode::splitOutputBlocks(s, identity(6), identity(6), {}, {}, {{2}, {5}, {1}});
  EXPECT_EQ(cont2, (SimCode::Blocks{{2}, {5}}));
  EXPECT_EQ(disc2, (SimCode::Blocks{{1}}));
  auto [none1, none2] = SimCode::splitOutputBlocks(s, identity(6), identity(6), {}, {}, {});
  EXPECT_TRUE(none1.empty() && none2.empty());
}

TEST_F(SimCodeEquations, OutputBlocksReadingDiscreteArrays) {
  // a[1], a[2] (DISCRETE) are found by an element and by the array's name.
  std::vector<Var> vs;
  // The two elements are variables 1 and 2. Their own blocks are not in the list passed below, so
  // it is their kind DISCRETE that makes the blocks reading them discrete.
  for (long k = 1; k <= 2; ++k) {
    Var v = var("a", DAELow::DISCRETE{});
    v.varName = v.origVarName = elem("a", k);
    // The dimension belongs to the array as a whole, and both elements carry the same one. The
    // reference to plain a inside sum has no subscript and has to be resolved to these elements.
    v.arryDim = {DAE::INDEX{DAE::ICONST{2}}};
    vs.push_back(v);
  }
  vs.push_back(var("e"));
  vs.push_back(var("f"));
  vs.push_back(var("g"));
  const DAELow::DAELow s = sys({vs,
                                {eq(ref(elem("a", 1)), real(1.0)), eq(ref(elem("a", 2)), real(2.0)),
                                 eq(ref("e"), add(ref(elem("a", 2)), real(1.0))), eq(ref("f"), call("sum", {ref("a")})),
                                 eq(ref("g"), add(ref("e"), ref("x")))}});
  auto [cont, disc] = SimCode::splitOutputBlocks(s, identity(5), identity(5), {}, {}, {{3}, {4}, {5}});
  // g reads e, which is discrete by then, but also x, which is no variable of the system and does
  // not count as discrete. One such operand is enough to keep the block continuous.
  EXPECT_EQ(cont, (SimCode::Blocks{{5}}));
  EXPECT_EQ(disc, (SimCode::Blocks{{3}, {4}}));
}

TEST_F(SimCodeEquations, ABlockFoundContinuousLeavesTheDiscreteSet) {
  // y = sin(x) is continuous; w = pre(w) + y would be discrete if the trial
  // that marked y discrete had stayed in the set.
  const DAELow::DAELow s = sys({{var("y"), var("w")},
                                {eq(ref("y"), call("sin", {ref("x")})), eq(ref("w"), add(call("pre", {ref("w")}), ref("y")))}});
  // The set of known discrete variables starts empty, and the function returns the resulting set
  // as its third value.
  const DAELow::Variables given = DAELow::listVar({});
  auto [cont, disc, set] =
      SimCode::splitOutputBlocks2(given, s.orderedVars, s.knownVars, s.orderedEqs, {}, identity(2), {}, {}, {{1}, {2}});
  // w reads its own pre value and y. Since y is continuous, w is continuous too, and both blocks
  // stay in the first list.
  EXPECT_EQ(cont, (SimCode::Blocks{{1}, {2}}));
  EXPECT_TRUE(disc.empty());
  // The set passed in must be unchanged after the call, even though marking y on trial works on
  // such a set.
  EXPECT_EQ(DAELow::varsSize(given), 0);
  EXPECT_FALSE(DAELow::existsVar(id("y"), set));
}

// ---------------------------------------------------------------------------
// Helper variables of when equations and when clauses.

TEST_F(SimCodeEquations, HelperNumbersOfWhenEquationsAndClauses) {
  const Exp a = greater(ref("x"), real(1.0));
  const Exp b = greater(ref("x"), real(2.0));
  const Exp c = greater(ref("x"), real(3.0));
  struct Case {
    const char* what;
    SysParts parts;
    SimCode::Blocks blocks;
    Strings expected;
  };
  // Each expected text is (helper number, condition, clause). The position in the list and the
  // number are separate things: the list follows the blocks, but among the when equations the last
  // one gets 0. The parts of one array condition or else-when chain are numbered forward, and
  // clauses with reinit continue after the numbers of the equations.
  const std::vector<Case> cases{
      {"no when clauses", {{var("x")}, {eq(ref("x"), real(1.0))}}, {{1}}, {}},
      {"one when equation", {{var("w")}, {whenEq(0, "w", real(1.0))}, {}, {}, {}, {}, {}, {clause(a)}}, {{1}},
       {"(0,x > 1.0,0)"}},
      {"two when equations, numbered from the back",
       {{var("w"), var("v")}, {whenEq(0, "w", real(1.0)), whenEq(1, "v", real(1.0))}, {}, {}, {}, {}, {}, {clause(a), clause(b)}},
       {{1}, {2}},
       {"(1,x > 1.0,0)", "(0,x > 2.0,1)"}},
      {"the block order counts",
       {{var("w"), var("v")}, {whenEq(0, "w", real(1.0)), whenEq(1, "v", real(1.0))}, {}, {}, {}, {}, {}, {clause(a), clause(b)}},
       {{2}, {1}},
       {"(1,x > 2.0,1)", "(0,x > 1.0,0)"}},
      {"an array condition", {{var("w")}, {whenEq(0, "w", real(1.0))}, {}, {}, {}, {}, {}, {clause(array({a, b}))}}, {{1}},
       {"(0,x > 1.0,0)", "(1,x > 2.0,0)"}},
      {"an else-when equation",
       {{var("w")}, {whenEq(0, "w", real(1.0), weq(1, "w", real(2.0)))}, {}, {}, {}, {}, {}, {clause(a), clause(b)}},
       {{1}},
       {"(0,x > 1.0,0)", "(1,x > 2.0,1)"}},
      {"a clause with reinit after the equation part",
       {{var("w")}, {whenEq(0, "w", real(1.0))}, {}, {}, {}, {}, {}, {clause(a), clause(b), clause(c, true)}},
       {{1}},
       {"(0,x > 1.0,0)", "(1,x > 3.0,2)"}},
      {"a clause with a when equation and reinit gets both",
       {{var("w")}, {whenEq(0, "w", real(1.0))}, {}, {}, {}, {}, {}, {clause(a, true)}},
       {{1}},
       {"(0,x > 1.0,0)", "(1,x > 1.0,0)"}},
      {"clauses with reinit from the back",
       {{var("x")}, {eq(ref("x"), real(1.0))}, {}, {}, {}, {}, {}, {clause(a, true), clause(b), clause(c, true)}},
       {{1}},
       {"(1,x > 1.0,0)", "(0,x > 3.0,2)"}},
      {"a clause without reinit and without equation", {{var("x")}, {eq(ref("x"), real(1.0))}, {}, {}, {}, {}, {}, {clause(a)}},
       {{1}},
       {}},
      {"equations in no one-equation block come last",
       {{var("w"), var("v"), var("y")},
        {whenEq(0, "w", real(1.0)), whenEq(1, "v", real(1.0)), eq(ref("y"), real(1.0))},
        {},
        {},
        {},
        {},
        {},
        {clause(a), clause(b)}},
       {{3}, {2}, {1, 3}},
       {"(1,x > 2.0,1)", "(0,x > 1.0,0)"}},
      {"a missing clause leaves its equation out",
       {{var("w"), var("v")}, {whenEq(0, "w", real(1.0)), whenEq(5, "v", real(1.0))}, {}, {}, {}, {}, {}, {clause(a)}},
       {{1}, {2}},
       {"(0,x > 1.0,0)"}},
  };
  for (const Case& c : cases) {
    auto [infos, out] = SimCode::generateHelpVarInfo(sys(c.parts), c.blocks);
    EXPECT_EQ(strs(infos), c.expected) << c.what;
  }
  // The numbers given stay in front in their order, and those of 1 to 4 that are absent follow in
  // ascending order. This is how equations in no one-equation block come to be numbered at all.
  EXPECT_EQ(SimCode::addMissingEquations(4, {3, 1}), (std::vector<long>{3, 1, 2, 4}));
  // An upper limit of 0 adds nothing, and the 2 already in the list is kept although it lies above
  // the limit.
  EXPECT_EQ(SimCode::addMissingEquations(0, {2}), (std::vector<long>{2}));
}

TEST_F(SimCodeEquations, HelperNumbersOfWhenStatements) {
  const Exp a = bref("a");
  const Exp b = bref("b");
  const Exp c = bref("c");
  // Returns one list of numbers for each part of the chain, beginning with the outermost when. The
  // pointer walks through the else-when parts inside s without copying them, so s has to stay
  // alive during the call; the lists returned are copies.
  auto numbers = [](const Algorithm::Statement& s) {
    std::vector<std::vector<long>> out;
    for (const Algorithm::Statement* p = &s; p;) {
      const auto& w = p->as<Algorithm::STMT_WHEN>();
      out.push_back(w.helpVarIndices);
      p = w.elseWhen ? &*w.elseWhen : nullptr;
    }
    return out;
  };
  {
    // Three entries before, one section with one when statement.
    const std::vector<SimCode::HelpVarInfo> before{{0, a, 0}, {1, b, 0}, {2, c, 1}};
    // The entries passed in stay at the front of the result, and the new helper continues at 3,
    // after the numbers 0 to 2 in use.
    auto [infos, out] = SimCode::generateHelpVarsForWhenStatements(before, sys({{}, {}, {}, {}, {}, {}, {section({when(a)})}}));
    EXPECT_EQ(strs(infos), (Strings{"(0,a,0)", "(1,b,0)", "(2,c,1)", "(3,a,-1)"}));
    // arrayGet counts from 1, so 1 is the first section, unlike the index in algEq, which counts
    // from 0.
    EXPECT_EQ(numbers(arrayGet(out.algorithms, 1).statementLst.front()), (std::vector<std::vector<long>>{{3}}));
  }
  {
    // The last section is numbered first.
    auto [infos, sections, next] = SimCode::generateHelpVarsInAlgorithms(0, {section({when(a)}), section({when(b)})});
    // The entries are listed in the order of their numbers. The sections themselves keep their
    // places, so the first one, with condition a, holds the number 1.
    EXPECT_EQ(strs(infos), (Strings{"(0,b,-1)", "(1,a,-1)"}));
    // The third result is the next free number, and the caller passes it on to continue the
    // numbering without gaps.
    EXPECT_EQ(next, 2);
    EXPECT_EQ(numbers(sections[0].statementLst.front()), (std::vector<std::vector<long>>{{1}}));
  }
  {
    // Each element of an array condition gets a number of its own: starting at 5, three elements
    // take 5, 6 and 7 and leave 8 as the next free one.
    auto [infos, s, next] = SimCode::generateHelpVarsInStatement(5, when(array({a, b, c})));
    EXPECT_EQ(strs(infos), (Strings{"(5,a,-1)", "(6,b,-1)", "(7,c,-1)"}));
    EXPECT_EQ(numbers(s), (std::vector<std::vector<long>>{{5, 6, 7}}));
    EXPECT_EQ(next, 8);
  }
  {
    // Within a chain the numbers run forward, the outer condition before its else-when part. Just
    // the lists of sections and of statements are numbered from the back.
    auto [infos, s, next] = SimCode::generateHelpVarsInStatement(0, when(a, when(b)));
    EXPECT_EQ(strs(infos), (Strings{"(0,a,-1)", "(1,b,-1)"}));
    EXPECT_EQ(numbers(s), (std::vector<std::vector<long>>{{0}, {1}}));
    EXPECT_EQ(next, 2);
  }
  {
    // A when statement before an array when with an else part starts after
    // the whole chain; one inside an if statement is not visited.
    const Algorithm::Statement nested = Algorithm::STMT_IF{a, {when(b)}, Algorithm::NOELSE{}};
    auto [infos, stmts, next] =
        SimCode::generateHelpVarsInStatements(0, {when(c), when(array({a, b}), when(c)), nested});
    // The nested statement takes no number. The chain in the middle then takes 0 and 1 for its
    // array and 2 for its else part, and the first statement gets 3.
    EXPECT_EQ(strs(infos), (Strings{"(0,a,-1)", "(1,b,-1)", "(2,c,-1)", "(3,c,-1)"}));
    EXPECT_EQ(numbers(stmts[1]), (std::vector<std::vector<long>>{{0, 1}, {2}}));
    EXPECT_EQ(numbers(stmts[0]), (std::vector<std::vector<long>>{{3}}));
    // The if statement must come back equal, which shows that the when inside it received no
    // numbers.
    EXPECT_EQ(stmts[2], nested);
    EXPECT_EQ(next, 4);
  }
  {
    // Sections without when statements come back as they were.
    const DAELow::DAELow s = sys({{}, {}, {}, {}, {}, {}, {section({assign("x", real(1.0))})}});
    auto [infos, out] = SimCode::generateHelpVarsForWhenStatements({}, s);
    EXPECT_TRUE(infos.empty());
    // The comparison covers the whole system, so a change in any part that takes part in equality
    // would show up here.
    EXPECT_EQ(out, s);
  }
}

TEST_F(SimCodeEquations, HelperNumbersRunAcrossTheThreeParts) {
  // A when equation, a clause with reinit, two when statements: 0 for the
  // equation, 1 for the clause, then the statements from the back.
  const Exp a = greater(ref("x"), real(1.0));
  // This condition belongs to the clause with reinit at position 1; no when equation refers to
  // that clause.
  const Exp c = greater(ref("x"), real(3.0));
  const DAELow::DAELow s = sys({{var("w")},
                                {whenEq(0, "w", real(1.0))},
                                {},
                                {},
                                {},
                                {},
                                {section({when(bref("p")), when(bref("q"))})},
                                {clause(a), clause(c, true)}});
  auto [infos, out] = SimCode::generateHelpVarInfo(s, {{1}});
  // The equation and the clause carry their clause positions 0 and 1. The two statements carry -1,
  // and q comes before p because it is the later one in the section.
  EXPECT_EQ(strs(infos), (Strings{"(0,x > 1.0,0)", "(1,x > 3.0,1)", "(2,q,-1)", "(3,p,-1)"}));
  // The system given keeps its own sections.
  EXPECT_TRUE(arrayGet(s.algorithms, 1).statementLst.front().as<Algorithm::STMT_WHEN>().helpVarIndices.empty());
  // p is the first statement but was numbered last, so it holds 3.
  EXPECT_EQ(arrayGet(out.algorithms, 1).statementLst.front().as<Algorithm::STMT_WHEN>().helpVarIndices,
            std::vector<long>{3});
}

// ---------------------------------------------------------------------------
// When clauses.

TEST_F(SimCodeEquations, WhenClausesWithTheirFirstEquation) {
  // Both when equations belong to clause 1 and none to clause 0. The ordinary equation in front
  // must be passed over in the search.
  const DAELow::DAELow s = sys({{var("w"), var("v"), var("u")},
                                {eq(ref("u"), real(0.0)), whenEq(1, "w", real(1.0)), whenEq(1, "v", real(2.0))},
                                {},
                                {},
                                {},
                                {},
                                {},
                                {clause(greater(ref("x"), ref("y")), true), clause(less(ref("h"), real(0.0)))}});
  const std::vector<SimCode::SimWhenClause> out =
      SimCode::createSimWhenClausesWithEqs(s.eventInfo.whenClauseLst, s, 0);
  ASSERT_EQ(out.size(), 2u);
  // The variables come from the condition and not from the reinit: v, which the statement resets,
  // is not listed.
  EXPECT_EQ(list(out[0].conditionVars), "[x, y]");
  EXPECT_EQ(out[0].reinits, s.eventInfo.whenClauseLst[0].reinitStmtLst);
  EXPECT_FALSE(out[0].whenEq.has_value());
  EXPECT_EQ(list(out[1].conditionVars), "[h]");
  // The equation of w comes before the one of v, and a clause can hold just one, so the first is
  // taken.
  EXPECT_EQ(out[1].whenEq, std::optional<DAELow::WhenEquation>{weq(1, "w", real(1.0))});
  EXPECT_TRUE(SimCode::createSimWhenClausesWithEqs({}, s, 0).empty());
  // Positions count from the start given.
  EXPECT_EQ(SimCode::createSimWhenClausesWithEqs({clause(ref("z"))}, s, 1)[0].whenEq,
            std::optional<DAELow::WhenEquation>{weq(1, "w", real(1.0))});
  EXPECT_EQ(SimCode::findWhenEquation(DAELow::equationList(s.orderedEqs), 1),
            std::optional<DAELow::WhenEquation>{weq(1, "w", real(1.0))});
  // An equation that refers to no such clause gives an empty result and not a failure.
  EXPECT_FALSE(SimCode::findWhenEquation(DAELow::equationList(s.orderedEqs), 0).has_value());
  // An else-when part is the when equation of its own clause.
  const DAELow::DAELow e = sys({{var("w")},
                                {whenEq(2, "w", real(1.0), weq(1, "w", real(2.0), weq(0, "w", real(3.0))))},
                                {},
                                {},
                                {},
                                {},
                                {},
                                {clause(ref("c")), clause(ref("b")), clause(ref("a"))}});
  // The chain is written as clause 2, else 1, else 0, the reverse of the list of clauses, so a
  // match by order of appearance would give wrong pairs.
  const std::vector<SimCode::SimWhenClause> parts =
      SimCode::createSimWhenClausesWithEqs(e.eventInfo.whenClauseLst, e, 0);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].whenEq, std::optional<DAELow::WhenEquation>{weq(0, "w", real(3.0))});
  // The part found keeps its own else-when part, so clause 1 still includes the assignment of
  // clause 0.
  EXPECT_EQ(parts[1].whenEq, (std::optional<DAELow::WhenEquation>{weq(1, "w", real(2.0), weq(0, "w", real(3.0)))}));
  EXPECT_EQ(parts[2].whenEq, DAELow::equationList(e.orderedEqs)[0].as<DAELow::WHEN_EQUATION>().whenEquation);
}

// ---------------------------------------------------------------------------
// Whole models through the front and back end.

class SimCodeModels : public SimCodeEquations {
 protected:
  void SetUp() override {
    // The reset of the base class comes first, since it could otherwise undo the settings made
    // here.
    SimCodeEquations::SetUp();
    System::setCCompiler("cc");
    System::setCXXCompiler("c++");
    System::setLinker("ld");
    System::setCFlags("-O");
    System::setLDFlags("-lm");
    // The value is read before the installation directory is set, so that TearDown can put back
    // what was there before the test.
    const char* old = std::getenv("VORAZAZOVAV");
    // The text is copied, because the pointer from getenv may become invalid when the environment
    // is changed. nullopt records that the variable was not set, which is not the same as an empty
    // value.
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    Settings::setInstallationDirectoryPath("/opt/zub");
  }
  void TearDown() override {
    // A variable that was not set before has to be removed again; writing an empty text would
    // leave it defined for the tests that follow.
    if (saved_)
      ::setenv("VORAZAZOVAV", saved_->c_str(), 1);
    else
      ::unsetenv("VORAZAZOVAV");
    SimCodeEquations::TearDown();
  }
  struct Built {
    // The code is returned together with the system it was made from, so that a test can compare
    // the counts in both.
    SimCode::SimCode code;
    DAELow::DAELow dlow;
  };
  // The data model of the class, through the steps of the template road.
  static Built build(const std::string& source, const std::string& className) {
    // The source runs through parsing and translation, instantiation, lowering, matching, sorting
    // into blocks and indexing before createSimCode. The tests thus see the result of the whole
    // chain, and a failure in an earlier step shows up here too.
    const SCode::Program program = instroad::translate(source);
    const Inst::EnvDaeResult inst = Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy,
                                                           program, instroad::pathOf(className));
    // If-equations become equations with if-expressions before the system is lowered, as lower is
    // given this changed list and not the one of the instantiation.
    const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(inst.dae, false);
    const DAELow::DAELow lowered = DAELow::lower(dae, true, true);
    const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(lowered);
    // The matching runs with index reduction, which may change the system. The steps after it
    // therefore use the system, matrices and assignments in r, not lowered and m.
    const DAELow::MatchingResult r = DAELow::matchingAlgorithm(
        lowered, m, DAELow::transposeMatrix(m),
        DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION,
                                DAELow::SizeCheckChoice::CHECK_SIZES, DAELow::RematchChoice::REMATCH});
    // The blocks are numbered by the equations of the matched system, so they have to be passed on
    // together with the assignments from the same r.
    const SimCode::Blocks blocks = DAELow::strongComponents(r.m, r.mt, r.ass1, r.ass2);
    const DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(r.dlow));
    return {SimCode::createSimCode(dae, indexed, r.ass1, r.ass2, r.m, r.mt, blocks, instroad::pathOf(className), "",
                                   {}, {}),
            indexed};
  }
  // The helper numbers are 0 .. n-1, each once.
  static void expectNumbering(const std::vector<SimCode::HelpVarInfo>& infos) {
    // There are as many flags as helpers. If each index lies within the range and none occurs
    // twice, every number from 0 to n-1 has been used.
    std::vector<bool> seen(infos.size(), false);
    for (const SimCode::HelpVarInfo& h : infos) {
      // The sign is checked before the index is converted to size_t, where a negative number would
      // become a huge one. The two ASSERT lines leave this function before seen is accessed out of
      // range.
      ASSERT_GE(h.index, 0);
      ASSERT_LT(static_cast<size_t>(h.index), infos.size());
      EXPECT_FALSE(seen[static_cast<size_t>(h.index)]);
      seen[static_cast<size_t>(h.index)] = true;
    }
  }

 private:
  // Holds the value from SetUp until TearDown and is empty when the variable was not set.
  std::optional<std::string> saved_;
};

// h and v are the two states, and the when equation holds two equations and one reinit under the
// same condition. The test below expects 2 state equations, 3 when clauses and 1 reinit statement
// from this.
const char* const bouncingBall = R"(model BouncingBall
  parameter Real e = 0.7;
  parameter Real g = 9.81;
  Real h(start = 1.0);
  Real v(start = 0.0);
  Boolean flying(start = true);
  Real vNew;
equation
  der(h) = v;
  der(v) = if flying then -g else 0;
  when h <= 0.0 and v <= 0.0 then
    vNew = -e * pre(v);
    flying = vNew > 0.01;
    reinit(v, vNew);
  end when;
end BouncingBall;
)";

TEST_F(SimCodeModels, BouncingBallCountsAndLists) {
  const Built b = build(bouncingBall, "BouncingBall");
  const SimCode::SimCode& c = b.code;
  const SimCode::VarInfo& info = c.modelInfo.varInfo;
  // The counts in the model's information are used apart from the lists themselves, so both must
  // agree; the same holds for the helpers on the next line.
  EXPECT_EQ(info.residualCount, static_cast<long>(c.residualEquations.size()));
  EXPECT_EQ(info.helpVarCount, static_cast<long>(c.helpVarInfo.size()));
  EXPECT_EQ(c.whenClauses.size(), b.dlow.eventInfo.whenClauseLst.size());
  // Lowering gives each when equation and the reinit a clause of its own:
  // the two when equations are numbered from the back, the reinit's
  // clause after them.
  ASSERT_EQ(c.whenClauses.size(), 3u);
  const std::string cond = "$h <= 0.0 AND $v <= 0.0";
  // Clauses 0 and 1 belong to the two when equations and get 1 and 0, numbered from the back.
  // Clause 2, with the reinit, gets the next number, 2. The condition is the same three times, yet
  // each clause has a helper of its own.
  EXPECT_EQ(strs(c.helpVarInfo), (Strings{"(1," + cond + ",0)", "(0," + cond + ",1)", "(2," + cond + ",2)"}));
  expectNumbering(c.helpVarInfo);
  size_t reinits = 0;
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(list(c.whenClauses[k].conditionVars), "[$h, $v]");
    // The first two clauses have an equation and the third has none, since it exists for the
    // reinit alone.
    EXPECT_EQ(c.whenClauses[k].whenEq.has_value(), k < 2) << k;
    // The number stored in the equation must be the position of the clause it was attached to.
    if (c.whenClauses[k].whenEq) EXPECT_EQ((*c.whenClauses[k].whenEq)->index, static_cast<long>(k));
    reinits += c.whenClauses[k].reinits.size();
  }
  EXPECT_EQ(reinits, 1u);
  // The derivatives of both states are computed by the state equations,
  // the discrete equations only by the full list.
  const Strings states = strs(c.stateEquations);
  // Two entries, one for each state. The equations of vNew and flying are not among them.
  EXPECT_EQ(states.size(), 2u);
  for (const std::string& s : states) EXPECT_EQ(s.substr(0, 4), "$DER") << s;
  for (const SimCode::SimEqSystem& s : c.residualEquations) EXPECT_TRUE(s.is<SimCode::SIMEQ_RESIDUAL>());
  EXPECT_TRUE(messages().empty());
}

TEST_F(SimCodeModels, WhenStatementsTakeTheNumbersAfterTheEquations) {
  // One when equation and one when statement with two conditions in an array. This gives the
  // helper 0 for the equation, and 1 and 2 for the elements of the array.
  const char* const model = R"(model Counter
  Real x(start = 0.0);
  discrete Integer n(start = 0);
  discrete Real y(start = 0.0);
equation
  der(x) = 1.0;
  when x > 1.0 then
    y = pre(y) + 1.0;
  end when;
algorithm
  when {x > 2.0, x > 3.0} then
    n := pre(n) + 1;
  end when;
end Counter;
)";
  const Built b = build(model, "Counter");
  const SimCode::SimCode& c = b.code;
  // The entries of the statement have the clause -1, because a when in an algorithm section has no
  // when clause in the list.
  EXPECT_EQ(strs(c.helpVarInfo), (Strings{"(0,$x > 1.0,0)", "(1,$x > 2.0,-1)", "(2,$x > 3.0,-1)"}));
  EXPECT_EQ(c.modelInfo.varInfo.helpVarCount, 3);
  EXPECT_EQ(c.whenClauses.size(), b.dlow.eventInfo.whenClauseLst.size());
  // The statement of the section handed on carries its numbers.
  bool found = false;
  // The search goes through the full list of equations, as the section computes the discrete n.
  // The numbers must have reached the copy of the statement in this list and not just the list of
  // helpers.
  for (const SimCode::SimEqSystem& s : c.allEquations)
    if (const auto* a = s.is<SimCode::SIMEQ_ALGORITHM>()) {
      // The next line reads the first statement, so the size is asserted first.
      ASSERT_EQ(a->statements.size(), 1u);
      EXPECT_EQ(a->statements[0].as<Algorithm::STMT_WHEN>().helpVarIndices, (std::vector<long>{1, 2}));
      found = true;
    }
  // Without this check the test would also pass if no algorithm were in the list and the loop had
  // compared nothing.
  EXPECT_TRUE(found);
  EXPECT_EQ(c.modelInfo.varInfo.residualCount, static_cast<long>(c.residualEquations.size()));
}

}  // namespace
