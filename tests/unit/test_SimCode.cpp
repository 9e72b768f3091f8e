// The data model of the template road: variable records and lists, model
// information and counts, makefile parameters, external objects, function
// records, record declarations, the functions of a model, the expression
// collector and the reference helpers; on hand-built systems and on small
// models through the front end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ExpTestTrees.hpp"
#include "InstRoad.hpp"
#include "backend/DAELow.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "base/ZubOptions.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCode.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"
#include "model/Dump.hpp"
#include "interactive/Interactive/variables.hpp"
#include "model/Exp.hpp"
#include "base/OptionsMap.hpp"
#include "parser/Parser.hpp"
#include "platform/System.hpp"

using namespace exptest;
using Strings = std::vector<std::string>;

namespace {

// Checks how a lowered equation system becomes the data model that a code generation target
// receives. The base fixture works on small systems put together by hand with var, eq and system,
// where the test itself supplies indices, matchings and blocks. A second fixture translates a
// Modelica text and elaborates functions instantiated from it, and a third runs whole models
// through the scripting commands in a temporary folder, comparing the sizes found by two roads.
// Options, queued messages and installed targets outlive a single call, so the fixtures reset them
// around a test, and checks of messages depend on the calls made since the last take.
class SimCodeTest : public testing::Test {
 protected:
  // The reset runs on both sides of a test because some tests leave options set, such as
  // ModelInfoNameDirectoryAndCounts, which ends with noevents switched on.
  void SetUp() override { instroad::resetCompiler(); }
  void TearDown() override { instroad::resetCompiler(); }
};

using instroad::pathOf;
using instroad::takeMessages;

// A variable of the equation system; the declared name is the name unless
// given.
DAELow::Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}, long index = 0,
                DAELow::Type type = DAELow::REAL{}, DAE::VarDirection dir = DAE::VarDirection::BIDIR,
                std::optional<DAE::ComponentRef> orig = std::nullopt) {
  // The initializer is positional, so it must follow the field order of DAELow::Var. The name
  // becomes one plain identifier through id, even if it holds a dollar sign; a test that needs a
  // qualified internal name overwrites varName afterwards. The index is stored as given, and
  // nothing here checks that it is unique.
  return DAELow::Var{id(n),  kind,   dir, type,         std::nullopt,
                     std::nullopt, {}, index, orig ? *orig : id(n),  DAE::emptyElementSource, std::nullopt,
                     std::nullopt, DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR};
}

// Replaces the whole set of attributes with Real ones in which only fixed is filled, so it suits
// Real variables and drops attributes set earlier. The variable is taken by value, and the
// caller's copy stays as it was.
DAELow::Var withFixed(DAELow::Var v, bool fixed) {
  DAE::REAL_ATTRIBUTES a{};
  a.fixed = DAE::Exp{BCONST{fixed}};
  v.values = DAE::VariableAttributes{a};
  return v;
}

// The container returned by addVar has to be assigned back at each step, since the addition is
// delivered through the return value.
DAELow::Variables vars(const std::vector<DAELow::Var>& vs) {
  DAELow::Variables out = DAELow::emptyVars();
  for (const DAELow::Var& v : vs) out = DAELow::addVar(v, out);
  return out;
}

DAELow::Equation eq(DAE::Exp lhs, DAE::Exp rhs) { return DAELow::EQUATION{lhs, rhs, DAE::emptyElementSource}; }
// The clause number is stored without a when clause to match it, because system builds no clauses;
// the checks that use these equations look at the equation kind and the incidence matrix. The last
// field of WHEN_EQ, left empty, means there is no further branch.
DAELow::Equation whenEq(long clause, const std::string& left, DAE::Exp right) {
  return DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{clause, id(left), right, std::nullopt}, DAE::emptyElementSource};
}

// The parameters are in order of how often tests need them, not in field order: equations come
// second here, while the record wants the three variable containers first. Swapping two lists of
// the same type would still compile. The second equation list, the arrays and the event
// information stay empty, and a test that needs zero crossings or external object classes sets
// them on the result.
DAELow::DAELow system(const std::vector<DAELow::Var>& ordered, const std::vector<DAELow::Equation>& eqs = {},
                      const std::vector<DAELow::Var>& known = {}, const std::vector<DAELow::Var>& extObjs = {},
                      const std::vector<DAELow::Equation>& initial = {}) {
  return DAELow::DAELow{vars(ordered),
                        vars(known),
                        vars(extObjs),
                        DAELow::listEquation(eqs),
                        DAELow::listEquation({}),
                        DAELow::listEquation(initial),
                        Array<DAELow::MultiDimEquation>(),
                        Array<Algorithm::Algorithm>(),
                        DAELow::EventInfo{},
                        {}};
}

// Keeps the order of the list, so comparisons with it check sorting as well as membership.
Strings names(const std::vector<SimCode::SimVar>& vs) {
  Strings out;
  for (const SimCode::SimVar& v : vs) out.push_back(::Exp::printComponentRefStr(v.name));
  return out;
}

// Runs the function and returns what it printed, with a marker appended if it ended in Failure, so
// one string comparison covers both the output and the outcome.
std::string captured(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  try {
    f();
  } catch (const Failure&) {
    // The capture must be closed on this path too, since GoogleTest allows one stdout capture at a
    // time and a later CaptureStdout would abort.
    const std::string out = testing::internal::GetCapturedStdout();
    return out + "<failed>";
  }
  return testing::internal::GetCapturedStdout();
}

// ---------------------------------------------------------------------------
// Records and contexts.

TEST_F(SimCodeTest, ContextConstantsAreDistinctValues) {
  // ctor gives the position of the alternative within Context, so these two checks pin the order
  // of its alternatives.
  EXPECT_EQ(SimCode::contextSimulationDescrete.ctor(), 0u);
  EXPECT_EQ(SimCode::contextOther.ctor(), 1u);
  EXPECT_TRUE(SimCode::contextSimulationDescrete.as<SimCode::SIMULATION_CONTEXT>().generateDiscrete);
  EXPECT_FALSE(SimCode::contextSimulationNonDescrete.as<SimCode::SIMULATION_CONTEXT>().generateDiscrete);
  // Both values use the same alternative, so the comparison has to look at the flag inside it.
  EXPECT_FALSE(SimCode::contextSimulationDescrete == SimCode::contextSimulationNonDescrete);
  EXPECT_EQ(SimCode::contextOther, SimCode::Context{SimCode::OTHER_CONTEXT{}});
}

// ---------------------------------------------------------------------------
// Simulation variable records.

TEST_F(SimCodeTest, DiscretenessByKindThenType) {
  // The kind DISCRETE decides first, whatever the type: a Real or a String of that kind is
  // discrete. For another kind the type decides: Integer, Boolean and enumeration are discrete,
  // even a Boolean of kind STATE, while Real and String are not.
  struct Case {
    DAELow::Type type;
    DAELow::VarKind kind;
    bool discrete;
  } cases[] = {
      {DAELow::REAL{}, DAELow::DISCRETE{}, true},   {DAELow::INTEGER{}, DAELow::VARIABLE{}, true},
      {DAELow::BOOLEAN{}, DAELow::STATE{}, true},   {DAELow::ENUMERATION{{"a"}}, DAELow::VARIABLE{}, true},
      {DAELow::STRING{}, DAELow::PARAM{}, false},   {DAELow::REAL{}, DAELow::PARAM{}, false},
      {DAELow::STRING{}, DAELow::DISCRETE{}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SimCode::isVarDiscrete(c.type, c.kind), c.discrete);
}

TEST_F(SimCodeTest, ArrayNameOnlyOnTheFirstElement) {
  // The result is optional: a reference whose subscripts are all 1 yields the name of the whole
  // array, so that an array is named once, at its first element.
  const auto first = SimCode::getArrayCref(id("x", {ix(1)}));
  ASSERT_TRUE(first);
  EXPECT_EQ(::Exp::printComponentRefStr(*first), "$x");  // the identifier of generated code
  EXPECT_TRUE(first->as<DAE::CREF_IDENT>().subscripts.empty());
  // The rule covers each dimension: x[1,1] gives the same name as x[1], without subscripts.
  EXPECT_EQ(SimCode::getArrayCref(id("x", {ix(1), ix(1)})), first);
  // x[2] is not the first element and the plain x has no subscripts, so neither yields an array
  // name.
  EXPECT_FALSE(SimCode::getArrayCref(id("x", {ix(2)})));
  EXPECT_FALSE(SimCode::getArrayCref(id("x")));
}

TEST_F(SimCodeTest, SimVarFieldsAndComment) {
  // The internal name $h and the declared name h differ on purpose, which shows that name and
  // sourceName come from different fields of the variable.
  DAELow::Var v = var("$h", DAELow::STATE{}, 3, DAELow::REAL{}, DAE::VarDirection::BIDIR, id("h"));
  SimCode::SimVar s = SimCode::dlowvarToSimvar(v);
  EXPECT_EQ(s.name, id("$h"));
  EXPECT_EQ(s.sourceName, id("h"));
  EXPECT_EQ(s.comment, "");
  EXPECT_EQ(s.index, 3);
  EXPECT_TRUE(s.fixed);  // a state is fixed unless its attributes say otherwise
  EXPECT_TRUE(s.type.is<DAE::ET_REAL>());
  EXPECT_FALSE(s.discrete);
  EXPECT_FALSE(s.arrayName);
  // The quotes inside the text come through unchanged; no escaping happens at this stage.
  v.comment = SCode::COMMENT{std::nullopt, std::string("height \"m\"")};
  EXPECT_EQ(SimCode::dlowvarToSimvar(v).comment, "height \"m\"");
  // A comment that carries an annotation but no text counts as empty, the same as no comment.
  v.comment = SCode::COMMENT{SCode::Annotation{}, std::nullopt};
  EXPECT_EQ(SimCode::dlowvarToSimvar(v).comment, "");
}

TEST_F(SimCodeTest, DerivativeNamesOfPlainAndQualifiedStates) {
  // Index 4 is there to be recognised in the derivative, and the fixed attribute overrides the
  // default that a state is fixed.
  SimCode::SimVar x = SimCode::dlowvarToSimvar(withFixed(var("x", DAELow::STATE{}, 4), false));
  SimCode::SimVar dx = SimCode::derVarFromStateVar(x);
  // The prefix $DER goes straight in front of the internal identifier, while the declared name is
  // wrapped as text: x becomes $DERx in one field and der(x) in the other.
  EXPECT_EQ(dx.name, id("$DERx"));
  EXPECT_EQ(dx.sourceName, id("der(x)"));
  // A derivative shares the index of its state, so sorting both lists by index keeps them in step.
  EXPECT_EQ(dx.index, 4);
  EXPECT_FALSE(dx.fixed);
  // A state inside a component keeps its qualified declared name.
  SimCode::SimVar sx = SimCode::dlowvarToSimvar(
      var("s$Px", DAELow::STATE{}, 0, DAELow::REAL{}, DAE::VarDirection::BIDIR, qual("s", id("x"))));
  SimCode::SimVar dsx = SimCode::derVarFromStateVar(sx);
  // The internal name s$Px is already a single identifier, so the prefix is simply joined to it.
  EXPECT_EQ(dsx.name, id("$DERs$Px"));
  EXPECT_EQ(::Exp::printComponentRefStr(dsx.sourceName), "der(s.x)");
  // The declared name of the derivative is one identifier whose text contains the dot, not a
  // qualified reference with der(s as its first part.
  EXPECT_TRUE(dsx.sourceName.is<DAE::CREF_IDENT>());
  // The name itself must be one identifier.
  SimCode::SimVar q = sx;
  // With a qualified name there is no single identifier to put the prefix on, and the function
  // fails instead of choosing a part.
  q.name = qual("s", id("x"));
  EXPECT_THROW(SimCode::derVarFromStateVar(q), Failure);
}

// ---------------------------------------------------------------------------
// Model variable lists.

TEST_F(SimCodeTest, VariableListsByKindAndType) {
  const DAELow::DAELow d = system(
      {var("x", DAELow::STATE{}, 0, DAELow::REAL{}, DAE::VarDirection::OUTPUT), var("b", DAELow::DISCRETE{}, 1,
                                                                                    DAELow::BOOLEAN{}),
       var("s", DAELow::VARIABLE{}, 0, DAELow::STRING{}), var("k", DAELow::CONST{}, 5)},
      {}, {var("p", DAELow::PARAM{}, 1, DAELow::INTEGER{}), var("ps", DAELow::PARAM{}, 0, DAELow::STRING{}),
           var("q", DAELow::PARAM{}, 0), var("u", DAELow::VARIABLE{}, 2, DAELow::REAL{}, DAE::VarDirection::INPUT)});
  // One call splits the variables of all containers into lists that may overlap. The constant k,
  // the output state x and the input u stored among the known variables are the cases to watch.
  const SimCode::SimVars v = SimCode::createVars(d);
  EXPECT_EQ(names(v.states), Strings{"x"});
  EXPECT_EQ(names(v.derivatives), Strings{"$DERx"});
  // Being an output does not take x out of the states: it is in both lists.
  EXPECT_EQ(names(v.outputs), Strings{"x"});
  // b has index 1 in the ordered container and u index 2 in the known one, and the merged list is
  // sorted across both. As an input, u is also listed among the algebraics.
  EXPECT_EQ(names(v.algebraics), (Strings{"b", "u"}));
  EXPECT_EQ(names(v.inputs), Strings{"u"});
  // Sorted by index, whichever container held them.
  EXPECT_EQ(names(v.parameters), (Strings{"q", "p"}));
  // String variables have lists of their own and do not appear among the algebraics or parameters,
  // so their indices start again from 0 without clashing.
  EXPECT_EQ(names(v.stringAlgebraics), Strings{"s"});
  EXPECT_EQ(names(v.stringParameters), Strings{"ps"});
  EXPECT_TRUE(v.externalObjects.empty());
  // The constant k was put into the ordered container, yet it must not take up a place in the
  // generated arrays.
  for (const auto* l : {&v.states, &v.algebraics, &v.parameters})
    for (const SimCode::SimVar& s : *l) EXPECT_NE(::Exp::printComponentRefStr(s.name), "k");
}

TEST_F(SimCodeTest, InitialEquationsUnfixStatesOnlyWhenAllAreFixed) {
  // A single initial equation, used by the three systems below; the outcome depends on how many
  // states are still fixed beside it.
  const DAELow::Equation init = eq(cr("x"), rc(1.0));
  const DAELow::DAELow allFixed =
      system({var("x", DAELow::STATE{}, 0, DAELow::REAL{}, DAE::VarDirection::BIDIR, qual("a", id("x"))),
              var("y", DAELow::STATE{}, 1)},
             {}, {}, {}, {init});
  // Both states are fixed by default, so with the initial equation there are three conditions for
  // two states. One equation releases one state, the first by index, and y stays fixed.
  const SimCode::SimVars v = SimCode::createVars(allFixed);
  ASSERT_EQ(v.states.size(), 2u);
  EXPECT_FALSE(v.states[0].fixed);
  EXPECT_TRUE(v.states[1].fixed);
  // The warning names the state by its declared name a.x, not by its internal name x. Taking the
  // messages here also empties the queue for the checks below.
  EXPECT_EQ(takeMessages(),
            Strings{"Warning: Using overdeterimed solver for initialization. Setting fixed=false to the following "
                    "variables: a.x"});
  // y is already free, which leaves room for the initial equation, so x keeps its fixed flag and
  // no warning is queued.
  const DAELow::DAELow oneFree =
      system({var("x", DAELow::STATE{}, 0), withFixed(var("y", DAELow::STATE{}, 1), false)}, {}, {}, {}, {init});
  const SimCode::SimVars w = SimCode::createVars(oneFree);
  EXPECT_TRUE(w.states[0].fixed);
  EXPECT_TRUE(takeMessages().empty());
  // No states: nothing to change.
  EXPECT_TRUE(SimCode::createVars(system({var("z")}, {}, {}, {}, {init})).states.empty());
  EXPECT_TRUE(takeMessages().empty());
}

TEST_F(SimCodeTest, AFailingVariableFailsTheListWithOneMessage) {
  DAELow::Var bad = var("c");
  // var can only build a plain identifier, so the qualified name that makes the conversion fail is
  // set by hand.
  bad.varName = qual("a", id("c"));
  // The failing variable is third of four, behind two good ones, so a list function that reported
  // again for each earlier element would be noticed.
  EXPECT_THROW(SimCode::extractVarsFromList({var("a"), var("b"), bad, var("d")}), Failure);
  EXPECT_EQ(takeMessages(), Strings{"Error: Internal error extractVarsFromList failed"});
}

TEST_F(SimCodeTest, MergingAppendsFieldByField) {
  // A single variable already yields a complete set of lists: a state fills both the states and
  // the derivatives.
  const SimCode::SimVars a = SimCode::extractVarFromVar(var("x", DAELow::STATE{}));
  const SimCode::SimVars b = SimCode::extractVarFromVar(var("y", DAELow::STATE{}));
  // Entries of the first argument come before those of the second in each list, and nothing is
  // sorted at this step.
  const SimCode::SimVars m = SimCode::mergeVars(a, b);
  EXPECT_EQ(names(m.states), (Strings{"x", "y"}));
  EXPECT_EQ(names(m.derivatives), (Strings{"$DERx", "$DERy"}));
  const SimCode::SimVar sx = a.states.front();
  // The longer list is the return value; with a false condition the list comes back with the same
  // contents.
  EXPECT_EQ(SimCode::addSimvarIfTrue(true, sx, b.states).size(), 2u);
  EXPECT_EQ(SimCode::addSimvarIfTrue(false, sx, b.states), b.states);
}

// ---------------------------------------------------------------------------
// Discrete model variables.

TEST_F(SimCodeTest, DiscreteVariablesThatNoWhenEquationTouches) {
  // Equations: 1 when (d1 := ...), 2 when (other := d2), 3 ordinary (d3).
  const DAELow::DAELow d = system(
      {var("d1", DAELow::DISCRETE{}, 0), var("d2", DAELow::DISCRETE{}, 1), var("d3", DAELow::DISCRETE{}, 2),
       var("d4", DAELow::DISCRETE{}, 3), var("bv", DAELow::VARIABLE{}, 4, DAELow::BOOLEAN{}),
       var("other", DAELow::DISCRETE{}, 5)},
      {whenEq(0, "d1", rc(1.0)), whenEq(0, "other", cr("d2")), eq(cr("d3"), rc(2.0))});
  // One row per variable, found by its index, listing equations numbered from 1. A negative entry
  // still refers to its equation, so -2 for d2 means equation 2.
  DAELow::IncidenceMatrixT mt(std::vector<std::vector<long>>{{1}, {-2}, {3}, {}, {3}, {2}});
  const std::vector<DAE::ComponentRef> out = SimCode::extractDiscreteModelVars(d, mt);
  // d1 drops out through equation 1 and d2 through equation 2, although the latter merely reads
  // it. d3 occurs in the ordinary equation 3 and d4 in none, so both remain. bv is Boolean but of
  // kind VARIABLE, and the kind is what selects the candidates.
  EXPECT_EQ(out, (std::vector<DAE::ComponentRef>{id("d3"), id("d4")}));
  // A position outside the matrix counts as solved in a when equation.
  EXPECT_FALSE(SimCode::varNotSolvedInWhen(var("z", DAELow::DISCRETE{}, 9), d, mt));
}

// ---------------------------------------------------------------------------
// Zero crossings that need saving.

TEST_F(SimCodeTest, ZeroCrossingsSaveTheVariablesTheirEquationsSolve) {
  // 1: x = if b then 1 else 2 and 2: b = x > 0 form a mixed block; 3: y = x.
  const DAE::Exp cond = rel(cr("x"), GREATER{tReal()}, rc(0.0));
  const DAELow::DAELow d = system(
      {var("x", DAELow::VARIABLE{}, 0), var("b", DAELow::DISCRETE{}, 1, DAELow::BOOLEAN{}), var("y", DAELow::VARIABLE{}, 2)},
      {eq(cr("x"), DAE::IFEXP{cr("b", DAE::ET_BOOL{}), rc(1.0), rc(2.0)}), eq(cr("b", DAE::ET_BOOL{}), cond),
       eq(cr("y"), cr("x"))});
  // Entry i - 1 holds the variable that equation i solves, both counted from 1. Here each equation
  // solves the variable of its own number: x, b and y.
  const std::vector<long> ass2{1, 2, 3};
  // The first block solves the continuous x together with the discrete b, which makes it mixed;
  // the second solves y alone.
  const SimCode::Blocks blocks{{1, 2}, {3}};
  EXPECT_TRUE(SimCode::isPartOfMixedSystem(d, 1, blocks, ass2));
  EXPECT_FALSE(SimCode::isPartOfMixedSystem(d, 3, blocks, ass2));
  // An equation that occurs in no block is answered with false, not with a failure.
  EXPECT_FALSE(SimCode::isPartOfMixedSystem(d, 9, blocks, ass2));
  EXPECT_NO_THROW(SimCode::getZcMixedSystem(d, 2, blocks, ass2));
  // The lookup fails for an equation outside a mixed block, so isPartOfMixedSystem has to be asked
  // first where that is possible.
  EXPECT_THROW(SimCode::getZcMixedSystem(d, 3, blocks, ass2), Failure);
  // The first crossing names equation 1 twice to show what happens to duplicates, and the second
  // occurs in no equation.
  const std::vector<DAELow::ZeroCrossing> zcs{{cond, {1, 3, 1}, {}}, {cond, {}, {}}};
  const auto saved = SimCode::createZeroCrossingsNeedSave(zcs, DAE::DAElist{}, d, {}, ass2, blocks);
  // The result has one list per zero crossing in the same order, including an empty list for a
  // crossing without equations, so both can be walked with one index.
  ASSERT_EQ(saved.size(), 2u);
  // Equations 1, 3, 1 are mapped through the matching to x, y, x; the repeated variable is kept.
  EXPECT_EQ(names(saved[0]), (Strings{"x", "y", "x"}));  // inside and outside the mixed block alike
  EXPECT_TRUE(saved[1].empty());
  EXPECT_TRUE(SimCode::createZeroCrossingsNeedSave({}, DAE::DAElist{}, d, {}, ass2, blocks).empty());
  // An equation outside the matching fails the list.
  EXPECT_THROW(SimCode::createZeroCrossingsNeedSave({{cond, {4}, {}}}, DAE::DAElist{}, d, {}, ass2, blocks), Failure);
}

// ---------------------------------------------------------------------------
// Model information, counts and equation order.

TEST_F(SimCodeTest, EquationOrderOfSingleBlocks) {
  // Only blocks of one equation contribute: {3} and {4} give their numbers in block order, while
  // {1, 2} is left out.
  EXPECT_EQ(SimCode::generateEquationOrder({{3}, {1, 2}, {4}}), (std::vector<long>{3, 4}));
  EXPECT_TRUE(SimCode::generateEquationOrder({}).empty());
  // The empty block fails, and each enclosing step prints the line again as the failure passes
  // back: once for the empty block, once for {2} and once for {1}. The block {3} behind it is not
  // reached.
  EXPECT_EQ(captured([] { SimCode::generateEquationOrder({{1}, {2}, {}, {3}}); }),
            "- SimCode.generateEquationOrder failed\n- SimCode.generateEquationOrder failed\n"
            "- SimCode.generateEquationOrder failed\n<failed>");
}

TEST_F(SimCodeTest, ModelInfoNameDirectoryAndCounts) {
  DAELow::DAELow d = system({var("x", DAELow::STATE{}, 0), var("y", DAELow::VARIABLE{}, 0)},
                            {eq(cr("x"), cr("y"))}, {var("p", DAELow::PARAM{}, 0)});
  const DAE::Exp r = rel(cr("y"), GREATER{tReal()}, rc(0.0));
  // Three crossings with the same relation: the count goes by entries, without merging equal ones.
  d.eventInfo.zeroCrossingLst = {{r, {1}, {}}, {r, {1}, {}}, {r, {1}, {}}};
  // 4 and 7 are passed in by the caller, while the other counts are derived from the system.
  const SimCode::ModelInfo mi = SimCode::createModelInfo(pathOf("P.M"), d, "\"/home/m\"", 4, 7);
  EXPECT_EQ(mi.name, "P.M");
  // The directory arrives as a quoted string and loses its quotes; further down, a path without
  // quotes passes unchanged.
  EXPECT_EQ(mi.directory, "/home/m");
  // The fields are compared by position. 4 and 7 are the numbers passed in, 3 is the number of
  // zero crossings, and the three ones are the state x, the algebraic y and the parameter p.
  EXPECT_EQ(mi.varInfo, (SimCode::VarInfo{4, 3, 1, 1, 1, 0, 0, 7, 0, 0, 0}));
  EXPECT_EQ(SimCode::createModelInfo(pathOf("M"), d, "/plain", 0, 0).directory, "/plain");
  // The flag acts on the whole process. The system still holds its three crossings, yet the count
  // becomes 0, and filterNg turns 5 into 0.
  ZubOptions::parseArgs({"+d=noevents"});
  EXPECT_FALSE(SimCode::useZerocrossing());
  EXPECT_EQ(SimCode::createVarInfo(d, 0, 0, 0, 0).zeroCrossingCount, 0);
  EXPECT_EQ(SimCode::filterNg(5), 0);
}

TEST_F(SimCodeTest, ModelInfoFailureQueuesItsMessageAfterTheCause) {
  DAELow::Var bad = var("c");
  bad.varName = qual("a", id("c"));
  EXPECT_THROW(SimCode::createModelInfo(pathOf("M"), system({bad}), "", 0, 0), Failure);
  // The order is the order of failing: the variable list reports first, then the caller that could
  // not go on without it.
  EXPECT_EQ(takeMessages(), (Strings{"Error: Internal error extractVarsFromList failed",
                                     "Error: Internal error createModelInfo failed"}));
}

// ---------------------------------------------------------------------------
// Makefile parameters, libraries and includes.

Absyn::ElementArg stringArg(const std::string& name, const std::string& value) {
  // Builds the modification name = "value" as it stands inside an annotation.
  return Absyn::MODIFICATION{false, Absyn::Each::NON_EACH, Absyn::CREF_IDENT{name, {}},
                             Absyn::CLASSMOD{{}, Absyn::Exp{Absyn::STRING{value}}}, std::nullopt};
}

TEST_F(SimCodeTest, LibraryAndIncludeOfAnExternalClause) {
  // After the C++ escapes are read, the include value still holds a backslash before each quote,
  // as a Modelica string literal does in source text.
  const Absyn::Annotation ann{{stringArg("Library", "m"), stringArg("Include", "#include \\\"a.h\\\"")}};
  const auto [includes, libs] = SimCode::generateExtFunctionIncludes(ann);
  EXPECT_EQ(libs, Strings{"-lm"});
  // The backslashes are gone: the line has to be valid C when it is written into the generated
  // file.
  EXPECT_EQ(includes, Strings{"#include \"a.h\""});
  // Without an annotation both lists are empty, which is a normal result and no failure.
  EXPECT_EQ(SimCode::generateExtFunctionIncludes(std::nullopt), (std::pair<Strings, Strings>{}));
  // A string or an array of strings names libraries, in order; any other
  // value none.
  const auto library = [](Absyn::Exp value) -> Absyn::ElementArg {
    // Like stringArg, but for a value of any form, so that arrays and numbers can be tried too.
    return Absyn::MODIFICATION{false, Absyn::Each::NON_EACH, Absyn::CREF_IDENT{"Library", {}},
                               Absyn::CLASSMOD{{}, std::move(value)}, std::nullopt};
  };
  // A bare name gets -l in front, so m becomes -lm, while -lx and the archive path /l/libq.a are
  // passed on as written. One element that is not a string voids the whole array: {"m", 1} gives
  // no library, not even -lm.
  const struct {
    Absyn::Exp value;
    Strings libs;
  } cases[] = {
      {Absyn::ARRAY{{Absyn::STRING{"fa"}, Absyn::STRING{"fb"}}}, {"-lfa", "-lfb"}},
      {Absyn::ARRAY{{Absyn::STRING{"m"}}}, {"-lm"}},
      {Absyn::ARRAY{{Absyn::STRING{"-lx"}, Absyn::STRING{"/l/libq.a"}}}, {"-lx", "/l/libq.a"}},
      {Absyn::ARRAY{{}}, {}},
      {Absyn::ARRAY{{Absyn::STRING{"m"}, Absyn::INTEGER{1}}}, {}},
      {Absyn::INTEGER{1}, {}},
  };
  for (const auto& c : cases) {
    // Both code generators read the same annotations, so each case is put to SimCode and to
    // Codegen; a change of the rule in one has to be made in the other. The printed expression
    // tells which case failed.
    EXPECT_EQ(SimCode::generateExtFunctionIncludesLibstr({library(c.value)}), c.libs) << Dump::printExpStr(c.value);
    EXPECT_EQ(Codegen::generateExtFunctionIncludes(Absyn::Annotation{{library(c.value)}}).second, c.libs)
        << Dump::printExpStr(c.value);
  }
}

// A record in which only the name and the libraries matter; the lists of variables, arguments and
// includes stay empty.
SimCode::Function externalFn(const std::string& name, Strings libs) {
  return SimCode::SIM_EXTERNAL_FUNCTION{pathOf(name), name, {}, {}, SimCode::SIM_ARG_NONE{}, {}, {}, {}, {},
                                        std::move(libs), "C"};
}

TEST_F(SimCodeTest, LibrariesOfExternalFunctionsOnce) {
  // A function written in Modelica has no library list at all and must be passed over without a
  // failure.
  const SimCode::Function ordinary = SimCode::SIM_FUNCTION{pathOf("g"), {}, {}, {}, {}, {}, {}};
  // Each function's libraries keep their order (a library before those it
  // needs), each library once.
  EXPECT_EQ(SimCode::extractLibs({externalFn("f1", {"m"}), ordinary, externalFn("f2", {"m", "z"})}),
            (Strings{"m", "z"}));
  EXPECT_EQ(SimCode::extractLibs({externalFn("f1", {"fa", "fb"}), externalFn("f2", {"c"})}),
            (Strings{"fa", "fb", "c"}));
  EXPECT_TRUE(SimCode::extractLibs({ordinary}).empty());
}

TEST_F(SimCodeTest, MakefileParametersFromTheSettings) {
  System::setCCompiler("cc");
  System::setCXXCompiler("c++");
  System::setLinker("ld");
  System::setCFlags("-O");
  System::setLDFlags("-lm");
  const char* old = std::getenv("VORAZAZOVAV");
  // The value is copied at once because the pointer from getenv may become invalid when the
  // environment changes. Afterwards old serves only to tell whether the variable was set.
  const std::string saved = old ? old : "";
  // The path is given with quotes and is expected without them in the parameters.
  Settings::setInstallationDirectoryPath("\"/opt/zub\"");
  // Must run before the variable is unset below, since the parameters read the installation from
  // it.
  const SimCode::MakefileParams p = SimCode::createMakefileParams({"m"});
  // An unset installation fails the parameters.
  ::unsetenv("VORAZAZOVAV");
  EXPECT_THROW(SimCode::createMakefileParams({}), Failure);
  // Puts the environment back before the final comparison; a variable that was not set before is
  // removed, not left as an empty string.
  if (old) ::setenv("VORAZAZOVAV", saved.c_str(), 1); else ::unsetenv("VORAZAZOVAV");
  // The two file extensions are asked from System because they depend on the platform; the other
  // values are those set above.
  EXPECT_EQ(p, (SimCode::MakefileParams{"cc", "c++", "ld", System::getExeExt(), System::getDllExt(), "/opt/zub", "-O",
                                        "-lm", {"m"}}));
}

// ---------------------------------------------------------------------------
// External objects.

DAE::Element extFunction(const std::string& name, const std::string& externalName,
                         std::optional<Absyn::Annotation> ann = std::nullopt) {
  // The external name and the annotation are the parts that matter to the collection of external
  // objects. The declaration has no arguments and the type is left as T_NOTYPE.
  return DAE::FUNCTION{pathOf(name),
                       {DAE::FUNCTION_EXT{{}, DAE::EXTERNALDECL{externalName, {}, DAE::NOEXTARG{}, "C", ann}}},
                       Types::Type{Types::T_NOTYPE{}, std::nullopt},
                       false,
                       DAE::InlineType::NO_INLINE,
                       DAE::emptyElementSource};
}

DAELow::ExternalObjectClass extClass(const std::string& name, std::optional<Absyn::Annotation> ann = std::nullopt) {
  // The name K yields K.constructor calling K_make and K.destructor calling K_free. The annotation
  // goes to the constructor alone, so includes expected from a class must come from there.
  return {pathOf(name), extFunction(name + ".constructor", name + "_make", ann),
          extFunction(name + ".destructor", name + "_free"), DAE::emptyElementSource};
}

// The binding decides what the object becomes: a constructor call makes a new object, and a
// reference to another object makes an alias.
DAELow::Var extVar(const std::string& n, const std::string& cls, std::optional<DAE::Exp> binding) {
  DAELow::Var v = var(n, DAELow::EXTOBJ{pathOf(cls)});
  v.bindExp = binding;
  return v;
}

TEST_F(SimCodeTest, ExternalObjectConstructorsDestructorsAndAliases) {
  // With no external objects the result equals a default record.
  EXPECT_EQ(SimCode::createExtObjInfo(system({})), SimCode::ExtObjInfo{});
  const Absyn::Annotation inc{{stringArg("Include", "#include <k.h>")}};
  DAELow::DAELow d = system({}, {}, {}, {extVar("a", "K", call("K.constructor", {rc(1.0)})), extVar("b", "K", cr("a"))});
  // Both classes carry the same include, and J is not used by an object, so a lookup has to pick K
  // by its name.
  d.extObjClasses = {extClass("J", inc), extClass("K", inc)};
  const SimCode::ExtObjInfo info = SimCode::createExtObjInfo(d);
  // The include occurs in two classes but is listed once.
  EXPECT_EQ(info.includes, Strings{"#include <k.h>"});
  EXPECT_EQ(info.constructors, (std::vector<SimCode::ExtConstructor>{{id("a"), "K_make", {rc(1.0)}}}));
  // Only a is destroyed. b refers to the same object, and a second destructor for it would free
  // that object twice.
  EXPECT_EQ(info.destructors, (std::vector<SimCode::ExtDestructor>{{"K_free", id("a")}}));
  // The alias comes first and the object it refers to second.
  EXPECT_EQ(info.aliases, (std::vector<SimCode::ExtAlias>{{id("b"), id("a")}}));
  // A class missing from the list.
  d.extObjClasses = {extClass("J")};
  // The class K of a is not in the list now. The first variable to need it prints its name, and
  // the failure goes on to the caller.
  EXPECT_EQ(captured([&] { SimCode::createExtObjInfo(d); }),
            "generateExternalObjectConstructorCall for var:a failed\n<failed>");
}

// ---------------------------------------------------------------------------
// Expression collector and reference helpers.

TEST_F(SimCodeTest, CollectorFindsCallsOutermostFirst) {
  const DAE::Exp e = add(call("f", {call("g", {cr("x")})}), call("h", {ic(1)}));
  // A call is listed before the calls in its own arguments, and the operands of the sum go from
  // left to right: f, then g inside it, then h.
  EXPECT_EQ(SimCode::getMatchingExps(e, SimCode::matchCallsOpt),
            (std::vector<DAE::Exp>{call("f", {call("g", {cr("x")})}), call("g", {cr("x")}), call("h", {ic(1)})}));
  // Subscripts are not searched.
  EXPECT_TRUE(SimCode::getMatchingExps(cr(id("x", {ix(call("f", {ic(1)}))})), SimCode::matchCallsOpt).empty());
  // An index applied to an expression follows the same rule as a subscript: f in the index is not
  // collected.
  EXPECT_TRUE(SimCode::getMatchingExps(DAE::ASUB{cr("x"), {call("f", {ic(1)})}}, SimCode::matchCallsOpt).empty());
  // An empty list of expressions gives an empty result.
  EXPECT_TRUE(SimCode::getMatchingExpsList({}, SimCode::matchCallsOpt).empty());
  // The fields of a range are start, step and stop, so a is the start, c the step and b the stop.
  // The search takes the stop before the step, which gives a, b, c.
  const DAE::Exp range = DAE::RANGE{tInt(), call("a", {}), DAE::Exp{call("c", {})}, call("b", {})};
  EXPECT_EQ(SimCode::getMatchingExps(range, SimCode::matchCallsOpt),
            (std::vector<DAE::Exp>{call("a", {}), call("b", {}), call("c", {})}));
}

TEST_F(SimCodeTest, CollectorSearchesAReductionsBodyThenRange) {
  // sum(g(i) for i in 1:n()) inside f: the calls of the body and of the range
  // are found, so a function summing over a range has its callees.
  const DAE::Exp range = DAE::RANGE{tInt(), ic(1), std::nullopt, call("n", {})};
  const DAE::Exp red = DAE::REDUCTION{pathOf("sum"), call("g", {cr("i")}), "i", range};
  const DAE::Exp e = call("f", {add(red, rc(1.0))});
  // f comes first as the outermost call, then g from the body and n from the range. The reduction
  // itself, sum, is not a call and is not listed.
  EXPECT_EQ(SimCode::getMatchingExps(e, SimCode::matchCallsOpt),
            (std::vector<DAE::Exp>{e, call("g", {cr("i")}), call("n", {})}));
  EXPECT_TRUE(SimCode::getMatchingExps(DAE::REDUCTION{pathOf("sum"), cr("i"), "i", ic(3)}, SimCode::matchCallsOpt)
                  .empty());
}

TEST_F(SimCodeTest, FunctionReferences) {
  // What makes a reference a function reference is its type, not its name; a plain cr("x") does
  // not match.
  const DAE::Exp ref = DAE::CREF{id("f"), DAE::ET_FUNCTION_NAME{}};
  const DAE::Exp part = DAE::PARTEVALFUNCTION{pathOf("g"), {ref}, DAE::ET_FUNCTION{}};
  // The call h is searched through but is not itself a match.
  const std::vector<DAE::Exp> found = SimCode::getMatchingExps(call("h", {part}), SimCode::matchFnRefsOpt);
  ASSERT_EQ(found.size(), 2u);
  // The partial application of g is reported as a reference to g with the type of the application,
  // and the function f passed to it follows as a match of its own.
  EXPECT_EQ(::Exp::printExpStr(found[0]), "g");
  EXPECT_TRUE(found[0].as<DAE::CREF>().type.is<DAE::ET_FUNCTION>());
  EXPECT_EQ(found[1], ref);
  // The plain matchers fail on an expression they do not accept, while the collector is given the
  // Opt forms, under which a node that does not match is simply skipped.
  EXPECT_THROW(SimCode::matchFnRefs(cr("x")), Failure);
  EXPECT_THROW(SimCode::matchCalls(cr("x")), Failure);
}

TEST_F(SimCodeTest, ReferenceHelpers) {
  const DAE::Exp a = cr("a");
  // The indices become subscripts in the same order, whether they are constants or expressions: a
  // with 1 and i gives a[1,i].
  EXPECT_EQ(SimCode::buildCrefExpFromAsub(a, {ic(1), cr("i")}), cr(id("a", {ix(1), ix(cr("i"))})));
  // Subscripts already present stay in front and new ones are appended, so a[2] with 3 becomes
  // a[2,3].
  EXPECT_EQ(SimCode::buildCrefExpFromAsub(cr(id("a", {ix(2)})), {ic(3)}), cr(id("a", {ix(2), ix(3)})));
  // With no indices the expression is returned as it is, even if it is no reference; with an
  // index, only a reference can take it.
  EXPECT_EQ(SimCode::buildCrefExpFromAsub(rc(1.0), {}), rc(1.0));
  EXPECT_THROW(SimCode::buildCrefExpFromAsub(rc(1.0), {ic(1)}), Failure);
  EXPECT_TRUE(SimCode::crefNoSub(id("x")));
  EXPECT_FALSE(SimCode::crefNoSub(id("x", {ix(1)})));
  // An empty queue at this point shows that the message below comes from crefNoSub alone and not
  // from the failure above.
  EXPECT_TRUE(takeMessages().empty());
  EXPECT_THROW(SimCode::crefNoSub(qual("a", id("b"))), Failure);
  // The message has no detail text, so it ends in the space after the word error; the comparison
  // is exact.
  EXPECT_EQ(takeMessages(), Strings{"Error: Internal error "});
  EXPECT_TRUE(SimCode::crefSubIsScalar(id("x")));
  EXPECT_TRUE(SimCode::crefSubIsScalar(id("x", {ix(1), ix(2)})));
  // A whole dimension or a slice selects several elements, so one such subscript makes the
  // reference not scalar.
  EXPECT_FALSE(SimCode::crefSubIsScalar(id("x", {DAE::WHOLEDIM{}})));
  EXPECT_FALSE(SimCode::crefSubIsScalar(id("x", {DAE::SLICE{cr("v")}})));
  // A qualified reference is answered with false although its last part has a plain index; the
  // function does not look inside components.
  EXPECT_FALSE(SimCode::crefSubIsScalar(qual("a", id("b", {ix(1)}))));
}

}  // namespace

// ---------------------------------------------------------------------------
// Function records, record declarations and the functions of a model, from
// functions instantiated out of Modelica text.

const char* const functionsSource = R"(
package P
  record S Real b; end S;
  record R Real a; S s; end R;
  record My_Rec Real c; end My_Rec;
  function h input Real x; output Real y; algorithm y := x + 1; end h;
  function f input Real x; output Real y; algorithm y := h(x) * 2; end f;
  function g input Real x; output Real y; algorithm y := x * 3; end g;
  function r input Real x; output Real y; algorithm y := if x > 10 then r(x - 1) else x; end r;
  function useR input R rr; input My_Rec m; output Real y; algorithm y := rr.a + rr.s.b + m.c; end useR;
  function useR2 input R rr; output Real y; algorithm y := rr.a; end useR2;
  function withParam input Real x; output Real y; parameter Real p = 2; algorithm y := p * x; end withParam;
  function ext input Real x; output Real y; output Real z; external "C" y = fext(x, z); end ext;
  function ext2 input Real x; output Real z[2]; external "C" fext2(x, z, size(z, 1)); end ext2;
  function ext3 input Real a[2]; output Real u[2]; output Real v[2]; output Integer info;
    external "FORTRAN 77" g3(v, u, v, size(u, 1), info); end ext3;
  function ext4 input Real x; output Real y; external "Fortran 77" y = g4(x); end ext4;
end P;
)";

// Elaborates functions of the text above. Each test translates the text anew after the reset, so
// nothing instantiated by one test is seen by another.
class SimCodeFunctions : public SimCodeTest {
 protected:
  void SetUp() override {
    SimCodeTest::SetUp();
    program = instroad::translate(functionsSource);
  }
  // Instantiates one function from the text with an empty cache and an empty instance hierarchy,
  // so repeated calls do not build on each other. The element is expected to stand alone in the
  // result: functions that it calls are not in its flat model and have to be collected separately.
  DAE::Element function(const std::string& name) {
    Inst::EnvDaeResult r =
        Inst::instantiateFunctionImplicit(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program, pathOf(name));
    EXPECT_EQ(r.dae.elements.size(), 1u) << name;
    return r.dae.elements.front();
  }
  // A model whose equations call the functions, in this order.
  DAELow::DAELow callingSystem(const Strings& functions) {
    // Builds one variable and one equation per name, v0 = F0(1.0), v1 = F1(1.0) and so on. A name
    // given twice gets two equations, which is how a test checks that a function is collected
    // once.
    std::vector<DAELow::Var> vs;
    std::vector<DAELow::Equation> eqs;
    for (size_t i = 0; i < functions.size(); ++i) {
      const std::string v = "v" + std::to_string(i);
      vs.push_back(var(v));
      eqs.push_back(eq(cr(v), DAE::CALL{pathOf(functions[i]), {rc(1.0)}, false, false, tReal(),
                                         DAE::InlineType::NO_INLINE}));
    }
    return system(vs, eqs);
  }
  SCode::Program program;
};

// Gives the paths of both kinds of function record in list order, so the tests can check the order
// of processing.
Strings functionNames(const std::vector<SimCode::Function>& fs) {
  Strings out;
  for (const SimCode::Function& f : fs)
    out.push_back(Absyn::pathString(f.is<SimCode::SIM_FUNCTION>() ? f.as<SimCode::SIM_FUNCTION>().name
                                                                   : f.as<SimCode::SIM_EXTERNAL_FUNCTION>().name));
  return out;
}

// The two kinds of declaration name themselves differently: a structure holds its finished C name,
// such as P_R, while field names hold a path, printed with dots.
Strings declNames(const std::vector<SimCode::RecordDeclaration>& ds) {
  Strings out;
  for (const SimCode::RecordDeclaration& d : ds)
    out.push_back(d.is<SimCode::RECORD_STRUCT>() ? d.as<SimCode::RECORD_STRUCT>().name
                                                  : Absyn::pathString(d.as<SimCode::RECORD_FIELD_NAMES>().path));
  return out;
}

TEST_F(SimCodeFunctions, OrdinaryFunctionRecord) {
  // The second argument lists the records declared so far, and the second result is that list
  // extended by this function. Callers pass it on from one function to the next.
  const auto [rec, declared] = SimCode::elaborateFunction(function("P.f"), {});
  const auto& f = rec.as<SimCode::SIM_FUNCTION>();
  EXPECT_EQ(Absyn::pathString(f.name), "P.f");
  ASSERT_EQ(f.inputVariables.size(), 1u);
  EXPECT_EQ(::Exp::printComponentRefStr(f.inputVariables[0].name), "x");
  ASSERT_EQ(f.outputVariables.size(), 1u);
  EXPECT_EQ(f.localVariables, f.outputVariables);  // outputs and locals, never inputs
  ASSERT_EQ(f.functionArguments.size(), 1u);
  EXPECT_EQ(f.functionArguments[0].name, id("x"));
  // The body counts algorithm sections, and f has one.
  EXPECT_EQ(f.body.size(), 1u);
  EXPECT_TRUE(f.recordDeclarations.empty());
  EXPECT_TRUE(declared.empty());
}

TEST_F(SimCodeFunctions, ExternalOutputPositions) {
  // y = fext(x, z): the result is output 1, z output 2.
  const SimCode::Function rec = SimCode::elaborateFunction(function("P.ext"), {}).first;
  // e refers into rec, so the record has to be kept in a variable for as long as e is used.
  const auto& e = rec.as<SimCode::SIM_EXTERNAL_FUNCTION>();
  EXPECT_EQ(e.externalName, "fext");
  EXPECT_EQ(e.language, "C");
  EXPECT_EQ(e.externalResult.as<SimCode::SIM_ARG_CREF>().outputIndex, 1);
  ASSERT_EQ(e.externalArgs.size(), 2u);
  // Index 0 marks an argument that is not an output; outputs are numbered from 1.
  EXPECT_EQ(e.externalArgs[0].as<SimCode::SIM_ARG_CREF>().outputIndex, 0);
  EXPECT_TRUE(e.externalArgs[0].as<SimCode::SIM_ARG_CREF>().isInput);
  EXPECT_EQ(e.externalArgs[1].as<SimCode::SIM_ARG_CREF>().outputIndex, 2);
  // fext2(x, z, size(z, 1)): no result, z is output 1 and its size takes z's index.
  const SimCode::Function rec2 = SimCode::elaborateFunction(function("P.ext2"), {}).first;
  const auto& e2 = rec2.as<SimCode::SIM_EXTERNAL_FUNCTION>();
  // ext2 is called without assigning a result, so the numbering starts with the first output among
  // the arguments.
  EXPECT_TRUE(e2.externalResult.is<SimCode::SIM_ARG_NONE>());
  ASSERT_EQ(e2.externalArgs.size(), 3u);
  EXPECT_EQ(e2.externalArgs[1].as<SimCode::SIM_ARG_CREF>().outputIndex, 1);
  EXPECT_TRUE(e2.externalArgs[1].as<SimCode::SIM_ARG_CREF>().isArray);
  ASSERT_TRUE(e2.externalArgs[2].is<SimCode::SIM_ARG_SIZE>());
  // size(z, 1) takes index 1 from z, because the generated code has to find z through its place
  // among the outputs.
  EXPECT_EQ(e2.externalArgs[2].as<SimCode::SIM_ARG_SIZE>().outputIndex, 1);
  // A size argument before any output gets 0.
  const SimCode::SimExtArg size = SimCode::SIM_ARG_SIZE{id("z"), false, -1, tInt(), ic(1)};
  EXPECT_EQ(SimCode::fixOutputIndex({size}, 0)[0].as<SimCode::SIM_ARG_SIZE>().outputIndex, 0);
}

// g3(v, u, v, size(u, 1), info) with the outputs u, v, info declared in this
// order: each argument names the field of its own output (numbered in
// argument order, the second v and info named fields past the last).
TEST_F(SimCodeFunctions, ExternalOutputsNamedByTheirDeclaration) {
  const SimCode::Function rec = SimCode::elaborateFunction(function("P.ext3"), {}).first;
  const auto& e = rec.as<SimCode::SIM_EXTERNAL_FUNCTION>();
  ASSERT_EQ(e.externalArgs.size(), 5u);
  // The declaration numbers u as 1, v as 2 and info as 3, so the arguments v, u, v, size(u, 1),
  // info give 2, 1, 2, 1, 3. The repeated v names the same field both times, and info keeps 3
  // although four arguments stand before it.
  EXPECT_EQ(e.externalArgs[0].as<SimCode::SIM_ARG_CREF>().outputIndex, 2);
  EXPECT_EQ(e.externalArgs[1].as<SimCode::SIM_ARG_CREF>().outputIndex, 1);
  EXPECT_EQ(e.externalArgs[2].as<SimCode::SIM_ARG_CREF>().outputIndex, 2);
  EXPECT_EQ(e.externalArgs[3].as<SimCode::SIM_ARG_SIZE>().outputIndex, 1);
  EXPECT_EQ(e.externalArgs[4].as<SimCode::SIM_ARG_CREF>().outputIndex, 3);
}

// A language without a calling convention (the library's "Fortran 77") is
// named, as on the default road, instead of being called as C.
TEST_F(SimCodeFunctions, UnknownExternalLanguageFailsTheFunction) {
  // The spelling counts: ext3 with FORTRAN 77 in capitals is elaborated in the test above, while
  // Fortran 77 in ext4 is not recognised.
  EXPECT_THROW(SimCode::elaborateFunction(function("P.ext4"), {}), Failure);
  EXPECT_EQ(takeMessages(), (Strings{"Error: Unknown external language Fortran 77 in external function declaration",
                                     "Error: Internal error SimCode.elaborateFunction failed"}));
}

TEST_F(SimCodeFunctions, ParameterInABodyFailsTheFunction) {
  EXPECT_THROW(SimCode::elaborateFunction(function("P.withParam"), {}), Failure);
  // The first token ends in a line break.
  EXPECT_EQ(takeMessages(), (Strings{"Error: Internal error SimCode.daeInOutSimVar failed", "",
                                     "Error: Internal error SimCode.elaborateFunction failed"}));
}

TEST_F(SimCodeFunctions, PartialFunctionsAreSkipped) {
  DAE::Element partial = function("P.g");
  // The function is taken out as a copy, marked partial and wrapped again below; the instantiated
  // element itself is unchanged.
  DAE::FUNCTION p = partial.as<DAE::FUNCTION>();
  p.partial = true;
  EXPECT_EQ(functionNames(SimCode::elaborateFunctions({DAE::Element{p}, function("P.f")})), Strings{"P.f"});
  EXPECT_TRUE(SimCode::elaborateFunctions({}).empty());
  // A later failure: the partial function is tried after all and reports too.
  EXPECT_THROW(SimCode::elaborateFunctions({DAE::Element{p}, function("P.withParam")}), Failure);
  const Strings msgs = takeMessages();
  // Stops the test here, since back on an empty list is undefined. Only the last message is
  // compared, because the earlier ones depend on how far each function got.
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back(), "Error: Internal error SimCode.elaborateFunction failed");
}

TEST_F(SimCodeFunctions, SubscriptsAsDimensionExpressions) {
  // A subscript with an index gives that index expression. The two forms that select several
  // elements have no single index, and both give the constant 99.
  EXPECT_EQ(SimCode::indexSubscriptToExp(ix(cr("n"))), cr("n"));
  EXPECT_EQ(SimCode::indexSubscriptToExp(DAE::WHOLEDIM{}), ic(99));
  EXPECT_EQ(SimCode::indexSubscriptToExp(DAE::SLICE{cr("v")}), ic(99));
}

TEST_F(SimCodeFunctions, RecordDeclarationsOncePerRecord) {
  // A record with a nested record and an algorithm section: newest first,
  // the nested record before its parent.
  const auto [recs, declared] = SimCode::elaborateFunction(function("P.useR"), {"earlier"});
  // Dots in the path become single underscores and an underscore in a name is doubled, so P.My_Rec
  // gives P_My__Rec and cannot collide with P.My.Rec, which would give P_My_Rec. rr is the first
  // input, so R and its nested S are declared before My_Rec, and the list shows the newest first.
  EXPECT_EQ(declNames(recs.as<SimCode::SIM_FUNCTION>().recordDeclarations), (Strings{"P_My__Rec", "P_S", "P_R"}));
  // The new names go in front of the list that was passed in, and earlier stays at the end.
  EXPECT_EQ(declared, (Strings{"P_My__Rec", "P_S", "P_R", "earlier"}));
  // Position 2 is P_R, the last entry because the list is newest first. It has two fields, a and
  // the nested record s.
  const auto& r = recs.as<SimCode::SIM_FUNCTION>().recordDeclarations[2].as<SimCode::RECORD_STRUCT>();
  EXPECT_EQ(Absyn::pathString(r.classPath), "P.R");
  ASSERT_EQ(r.variables.size(), 2u);
  EXPECT_EQ(r.variables[0].name, id("a"));
  // A second function using P.R gets none.
  const auto [recs2, declared2] = SimCode::elaborateFunction(function("P.useR2"), declared);
  // P_R and P_S are both in the list from the first function, so a second definition of either
  // structure is avoided.
  EXPECT_TRUE(recs2.as<SimCode::SIM_FUNCTION>().recordDeclarations.empty());
  EXPECT_EQ(declared2, declared);
  // Without an algorithm section: oldest first.
  std::vector<DAE::Element> body;
  // The element is kept in a variable because the loop below walks a list inside it; a temporary
  // there would be gone before the first step.
  const DAE::Element useR2 = function("P.useR2");
  for (const DAE::Element& e : useR2.as<DAE::FUNCTION>().definitions.front().as<DAE::FUNCTION_DEF>().body)
    if (!e.is<DAE::ALGORITHM>()) body.push_back(e);
  EXPECT_EQ(declNames(SimCode::elaborateRecordDeclarations(body, {}, {}).first), (Strings{"P_R", "P_S"}));
}

TEST_F(SimCodeFunctions, FunctionsOfAModelInReverseProcessingOrder) {
  // f calls h: the worklist runs f, g, r, h.
  const auto [functions, libs] = SimCode::createFunctions(program, callingSystem({"P.f", "P.g", "P.r", "P.f"}));
  // The list is the worklist turned round: f, g, r, h becomes h, r, g, f. h is reached through f
  // alone and therefore comes last in the worklist. f is called by two equations but appears once.
  EXPECT_EQ(functionNames(functions), (Strings{"P.h", "P.r", "P.g", "P.f"}));
  // None of these functions is external, so no library is needed.
  EXPECT_TRUE(libs.empty());
  // h, called from f, is not in f's own flat model: it is found in its own
  // turn, and nothing is queued for it; r calling itself leaves nothing.
  EXPECT_EQ(takeMessages(), Strings{});
  EXPECT_TRUE(SimCode::createFunctions(program, callingSystem({})).first.empty());
}

TEST_F(SimCodeFunctions, BuiltinCallsAreNotFunctionsOfTheModel) {
  DAELow::DAELow d = callingSystem({});
  // The second flag of the call is true here, in contrast to callingSystem, and marks the call as
  // builtin. Such a call is left out of the functions to be generated.
  d = system({var("v")}, {eq(cr("v"), DAE::CALL{pathOf("sin"), {rc(1.0)}, false, true, tReal(),
                                                 DAE::InlineType::NO_INLINE})});
  EXPECT_TRUE(SimCode::getCalledFunctions(d).empty());
}

TEST_F(SimCodeFunctions, ARecordConstructorIsAFunctionOfTheModel) {
  // One input per field, the record its one output, assembled field by field.
  const auto fs = SimCode::createFunctions(program, callingSystem({"P.S"})).first;
  // The equation calls P.S as if it were a function, and the record class is turned into a
  // function element on the way.
  ASSERT_EQ(fs.size(), 1u);
  const auto& f = fs[0].as<SimCode::SIM_FUNCTION>();
  EXPECT_EQ(Absyn::pathString(f.name), "P.S");
  ASSERT_EQ(f.inputVariables.size(), 1u);
  EXPECT_EQ(::Exp::printComponentRefStr(f.inputVariables[0].name), "b");
  ASSERT_EQ(f.outputVariables.size(), 1u);
  EXPECT_EQ(f.localVariables, f.outputVariables);
  // The record declaration comes along with the constructor, since its output is of that record
  // type.
  EXPECT_EQ(declNames(f.recordDeclarations), Strings{"P_S"});
  ASSERT_EQ(f.body.size(), 1u);
  // There is one assignment because S has the single field b.
  ASSERT_EQ(f.body[0].statementLst.size(), 1u);
  EXPECT_EQ(takeMessages(), Strings{});
}

TEST_F(SimCodeFunctions, AFailingFunctionPrintsEachPathOnce) {
  // A class that is not there cannot become a function element; the paths
  // before it print their lines once each, the latest first.
  std::string out;
  // Captured by hand instead of with the helper, so that a call that wrongly succeeds is reported
  // inside the try block. The capture is closed after it on either outcome.
  testing::internal::CaptureStdout();
  try {
    SimCode::createFunctions(program, callingSystem({"P.ext", "P.g", "P.f", "P.Missing"}));
    ADD_FAILURE() << "the missing class must fail the collection";
  } catch (const Failure&) {
  }
  out = testing::internal::GetCapturedStdout();
  // P.Missing stands last, so the other three were already taken from the worklist, and each
  // prints its line as the failure passes back through it. h does not appear: f queued it behind
  // P.Missing, and its turn did not come.
  EXPECT_EQ(out,
            "SimCode.generateFunctions3 failed: P.Missing\nSimCode.generateFunctions3 failed: P.f\n"
            "SimCode.generateFunctions3 failed: P.g\nSimCode.generateFunctions3 failed: P.ext\n");
  const Strings msgs = takeMessages();
  ASSERT_FALSE(msgs.empty());
  EXPECT_EQ(msgs.back(), "Error: Internal error Creation of Modelica functions failed. ");
}

// ---------------------------------------------------------------------------
// The road's entry: models through the scripting commands, the default road
// beside the template road, whose target is a stand-in that keeps the data
// model it is given.

namespace road {

// Holds the last data model handed to the target. Being static inside a function, it survives from
// test to test, so it has to be reset before a run whose result is to be read. The namespace keeps
// it apart from the stdout helper of the same name.
std::optional<SimCode::SimCode>& captured() {
  static std::optional<SimCode::SimCode> model;
  return model;
}
std::string& capturedPrefix() {
  static std::string prefix;
  return prefix;
}
// Has the signature of a target and stores copies, since the model it is given need not outlive
// the call. It writes no files.
std::string keep(const SimCode::SimCode& sc, const std::string& prefix) {
  captured() = sc;
  capturedPrefix() = prefix;
  return "";
}

}  // namespace road

// Runs models through translateModel in a temporary working folder. The default road is read back
// from the model file it writes, while the template road is observed through road::keep. The
// symbol table st carries the loaded classes from one command to the next.
class SimCodeRoad : public SimCodeTest {
 protected:
  void SetUp() override {
    SimCodeTest::SetUp();
    CevalScript::initModule();
    // The compiler settings of the makefile parameters, as at program start,
    // and the installation they name.
    System::initModule();
    // The value must be read before the installation path is set two lines below, because setting
    // it changes what the makefile parameters later read.
    if (const char* home = std::getenv("VORAZAZOVAV")) savedHome = home;
    const char* build = std::getenv("ZUB_BUILD_DIR");
    // Some path has to be set, since an unset installation makes the makefile parameters fail.
    Settings::setInstallationDirectoryPath(build ? build : "/tmp");
    st = Interactive::emptySymboltable();
    const char* src = std::getenv("ZUB_SOURCE_DIR");
    // Stays empty if the variable is not set; the library test then skips, and
    // BouncingBallCountsEqualTheDefaultRoad stops at its first check.
    source = src ? src : "";
    // The process number keeps test processes that run at the same time out of each other's
    // folders; what an earlier process of the same number left is deleted first.
    dir = std::filesystem::temp_directory_path() / ("zub_simcode_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Remembered before changing the folder, because generated files go to the working directory
    // and TearDown has to return from there.
    previous = System::pwd();
    System::cd(dir.string());
    // The stored model outlives a test and could otherwise be taken for the result of this one.
    road::captured().reset();
  }
  void TearDown() override {
    // An installation that was not set before is removed again, not left pointing at the test's
    // path.
    if (savedHome) ::setenv("VORAZAZOVAV", savedHome->c_str(), 1); else ::unsetenv("VORAZAZOVAV");
    // An empty pair of targets takes road::keep out again, so that a later test meets the built-in
    // ones.
    SimCode::installTargets({});
    // The folder has to be left before it is deleted, or the process would stand in a directory
    // that no longer exists.
    System::cd(previous);
    std::filesystem::remove_all(dir);
    SimCodeTest::TearDown();
  }
  // The reply of a command.
  std::string eval(const std::string& text) {
    // Parses and runs one command as a session would. The reply is the printed value with its line
    // break, and a string keeps its quotes, so the expected texts contain both.
    auto [statements, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok") << text;
    auto [reply, st2] = Interactive::evaluate(statements, st, false);
    // Without storing the new symbol table, a class loaded by loadFile would be unknown to the
    // next command.
    st = st2;
    return reply;
  }
  // The size macros of the default road's model file.
  std::map<std::string, long> defaultSizes(const std::string& model, const std::string& flags = "") {
    // Clears the flags of an earlier run first, so that tplmode from a previous call cannot send
    // this translation down the template road.
    ZubOptions::resetState();
    OptionsMap::initModule();
    if (!flags.empty()) ZubOptions::parseArgs({flags});
    eval("translateModel(" + model + ")");
    std::map<std::string, long> out;
    std::istringstream in(System::readFile(model + ".cpp"));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("#define N", 0) != 0) continue;
      // Skips the 8 characters of "#define ", so the first word read is the macro's name. "#define
      // NX 2" gives NX with the value 2, and a macro whose value is no number fails the read and
      // is left out.
      std::istringstream words(line.substr(8));
      std::string name;
      long value = 0;
      if (words >> name >> value) out[name] = value;
    }
    return out;
  }
  // The data model the template road hands to its target.
  SimCode::SimCode templateModel(const std::string& model, const std::string& flags = "+d=tplmode") {
    ZubOptions::resetState();
    OptionsMap::initModule();
    ZubOptions::parseArgs({flags});
    SimCode::installTargets({&road::keep, &road::keep});
    // Makes sure that the check below sees the model of this run and not one left by an earlier
    // call.
    road::captured().reset();
    EXPECT_EQ(eval("translateModel(" + model + ")"), "\"SimCode: The model has been translated\"\n");
    EXPECT_TRUE(road::captured()) << ErrorQueue::printMessagesStr();
    // The check above does not stop the function, so without a model an empty one is returned
    // instead of reading an empty optional.
    return road::captured() ? *road::captured() : SimCode::SimCode{};
  }
  void expectCountsOfTheDefaultRoad(const std::string& model, const std::string& tplFlags,
                                    const std::string& defaultFlags) {
    // The default road runs first and its file is read at once; the template road then starts with
    // its own flags. Both have to be given matching flags, such as noevents for both, or the
    // counts differ for that reason alone.
    std::map<std::string, long> n = defaultSizes(model, defaultFlags);
    ASSERT_FALSE(n.empty()) << "no model file of the default road";
    const SimCode::SimCode sc = templateModel(model, tplFlags);
    const SimCode::VarInfo& vi = sc.modelInfo.varInfo;
    // A macro that is not in the file reads as 0, because operator[] inserts a zero. A size that
    // the model file does not define is therefore expected to be 0 here.
    EXPECT_EQ(vi.helpVarCount, n["NHELP"]);
    EXPECT_EQ(vi.zeroCrossingCount, n["NG"]);
    EXPECT_EQ(vi.stateCount, n["NX"]);
    EXPECT_EQ(vi.algebraicCount, n["NY"]);
    EXPECT_EQ(vi.parameterCount, n["NP"]);
    EXPECT_EQ(vi.outputCount, n["NO"]);
    EXPECT_EQ(vi.inputCount, n["NI"]);
    EXPECT_EQ(vi.residualCount, n["NR"]);
    EXPECT_EQ(vi.externalObjectCount, n["NEXT"]);
    EXPECT_EQ(vi.stringAlgebraicCount, n["NYSTR"]);
    EXPECT_EQ(vi.stringParameterCount, n["NPSTR"]);
    // Beyond equal numbers on both roads, the counts must agree with the lists of the same model,
    // since generated arrays are sized by one and filled from the other.
    EXPECT_EQ(vi.residualCount, static_cast<long>(sc.residualEquations.size()));
    EXPECT_EQ(vi.helpVarCount, static_cast<long>(sc.helpVarInfo.size()));
    EXPECT_EQ(vi.outputCount, static_cast<long>(sc.modelInfo.vars.outputs.size()));
    EXPECT_EQ(vi.inputCount, static_cast<long>(sc.modelInfo.vars.inputs.size()));
    EXPECT_EQ(vi.stateCount, static_cast<long>(sc.modelInfo.vars.states.size()));
    // There is one derivative per state, in the same order, which is what lets one index serve for
    // both.
    EXPECT_EQ(sc.modelInfo.vars.derivatives.size(), sc.modelInfo.vars.states.size());
    const SimCode::SimVars& v = sc.modelInfo.vars;
    // Neighbours are compared in each list. Equal indices are allowed, and a list with fewer than
    // two entries passes without a comparison.
    for (const auto* l : {&v.states, &v.derivatives, &v.algebraics, &v.inputs, &v.outputs, &v.parameters,
                          &v.stringAlgebraics, &v.stringParameters, &v.externalObjects})
      for (size_t i = 1; i < l->size(); ++i) EXPECT_LE((*l)[i - 1].index, (*l)[i].index);
    // One entry per crossing, even if it is empty, so that the two lists can be walked together.
    EXPECT_EQ(sc.zeroCrossingsNeedSave.size(), sc.zeroCrossings.size());
  }

  // The state of the session; eval replaces it after each command.
  Interactive::Symboltable st;
  // Empty if the variable was not set at the start, which tells TearDown to remove it instead of
  // restoring a value.
  std::optional<std::string> savedHome;
  std::string source;
  std::filesystem::path dir;
  std::string previous;
};

TEST_F(SimCodeRoad, BouncingBallCountsEqualTheDefaultRoad) {
  ASSERT_FALSE(source.empty());
  ASSERT_EQ(eval("loadFile(\"" + source + "/examples/BouncingBall.mo\")"), "true\n");
  expectCountsOfTheDefaultRoad("BouncingBall", "+d=tplmode", "");
  // A copy, because the second comparison at the end of this test replaces the stored model.
  const SimCode::SimCode sc = *road::captured();
  EXPECT_EQ(sc.modelInfo.varInfo.zeroCrossingCount, 2);
  EXPECT_EQ(sc.modelInfo.varInfo.stateCount, 2);
  EXPECT_EQ(sc.modelInfo.varInfo.algebraicCount, 2);
  EXPECT_EQ(sc.modelInfo.varInfo.parameterCount, 2);
  // One per clause: the lowering gives each when equation and the reinit a
  // clause of its own.
  EXPECT_EQ(sc.whenClauses.size(), 3u);
  EXPECT_EQ(sc.modelInfo.name, "BouncingBall");
  // The directory is that of the file the class was loaded from, not the working folder.
  EXPECT_EQ(sc.modelInfo.directory, source + "/examples");
  EXPECT_EQ(road::capturedPrefix(), "BouncingBall");
  // The internal names of the states are $h and $v, so the prefix gives $DER$h and $DER$v, while
  // the declared name below stays der(h).
  EXPECT_EQ(names(sc.modelInfo.vars.derivatives), (Strings{"$DER$h", "$DER$v"}));
  EXPECT_EQ(::Exp::printComponentRefStr(sc.modelInfo.vars.derivatives[0].sourceName), "der(h)");
  // Without events, no zero crossings.
  expectCountsOfTheDefaultRoad("BouncingBall", "+d=tplmode,noevents", "+d=noevents");
  EXPECT_EQ(road::captured()->modelInfo.varInfo.zeroCrossingCount, 0);
}

TEST_F(SimCodeRoad, LibraryExampleCountsEqualTheDefaultRoad) {
  const std::filesystem::path lib = std::filesystem::path(source) / ".." / "shared" / "msl" / "3.0.1";
  // An environment without the library skips the test; this is no failure.
  if (source.empty() || !std::filesystem::exists(lib / "Modelica")) GTEST_SKIP() << "the library is not here";
  const char* old = std::getenv("KESTOVALIBRARY");
  // Copied before the variable is changed, since the pointer from getenv may not stay valid
  // afterwards.
  const std::string saved = old ? old : "";
  ::setenv("KESTOVALIBRARY", lib.string().c_str(), 1);
  const std::string loaded = eval("loadModel(Modelica)");
  // The environment is restored before the reply is checked, because the ASSERT below leaves the
  // test at once if loading failed.
  if (old) ::setenv("KESTOVALIBRARY", saved.c_str(), 1); else ::unsetenv("KESTOVALIBRARY");
  ASSERT_EQ(loaded, "true\n");
  expectCountsOfTheDefaultRoad("Modelica.Mechanics.Rotational.Examples.First", "+d=tplmode", "");
  ASSERT_TRUE(road::captured());
  EXPECT_GT(road::captured()->modelInfo.varInfo.stateCount, 0);
  // States inside components: their derivatives keep the qualified declared names.
  for (const SimCode::SimVar& d : road::captured()->modelInfo.vars.derivatives)
    EXPECT_EQ(::Exp::printComponentRefStr(d.sourceName).rfind("der(", 0), 0u);
}

TEST_F(SimCodeRoad, TheCTargetWritesThreeFilesAndAMissingTargetNothing) {
  ASSERT_EQ(eval("loadFile(\"" + source + "/examples/BouncingBall.mo\")"), "true\n");
  ZubOptions::parseArgs({"+d=tplmode"});
  EXPECT_NE(eval("translateModel(BouncingBall)").find("SimCode: The model has been translated"), std::string::npos);
  EXPECT_EQ(eval("getErrorString()"), "\"\"\n");
  for (const char* f : {"BouncingBall.cpp", "BouncingBall_functions.cpp", "BouncingBall.makefile"})
    EXPECT_TRUE(std::filesystem::exists(dir / f)) << f;
  // Translating a model does not write the file of initial values.
  EXPECT_FALSE(std::filesystem::exists(dir / "BouncingBall_init.txt"));
  // Emptied, not removed: the session's working directory is this folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry.path());
  // The C# target is built in: without an installed one it writes its file.
  ZubOptions::parseArgs({"+d=tplmode,CSharp"});
  EXPECT_EQ(eval("translateModel(BouncingBall)"), "\"SimCode: The model has been translated\"\n");
  // Since the folder was emptied above, the file must come from this second translation.
  EXPECT_TRUE(std::filesystem::exists(dir / "BouncingBall.cs"));
}

TEST_F(SimCodeRoad, TheCSharpTargetUnderItsFlag) {
  ASSERT_EQ(eval("loadFile(\"" + source + "/examples/BouncingBall.mo\")"), "true\n");
  // Static, so that the lambdas below can write to it without capturing anything. It keeps its
  // value between runs of the test and is therefore cleared.
  static std::string ran;
  ran.clear();
  // The order of the pair matters: the C target comes first and the C# target second. Each writes
  // its own name, so the string tells which one ran last.
  SimCode::installTargets({[](const SimCode::SimCode&, const std::string&) -> std::string { return ran = "C"; },
                           [](const SimCode::SimCode&, const std::string&) -> std::string { return ran = "C#"; }});
  ZubOptions::parseArgs({"+d=tplmode"});
  EXPECT_EQ(eval("translateModel(BouncingBall)"), "\"SimCode: The model has been translated\"\n");
  EXPECT_EQ(ran, "C");
  // The flags decide when translateModel is called, so the target can be switched without
  // installing the pair again.
  ZubOptions::parseArgs({"+d=tplmode,CSharp"});
  EXPECT_EQ(eval("translateModel(BouncingBall)"), "\"SimCode: The model has been translated\"\n");
  EXPECT_EQ(ran, "C#");
}

TEST_F(SimCodeRoad, AFailingFunctionCollectionLeavesOneMessageOfTheRoad) {
  // f calls the record constructor, a function of the model like f; g's
  // parameter cannot become part of a function record.
  System::writeFile("Q.mo",
                    "package Q record R Real a; end R;\n"
                    "function f input Real u; output Real y; protected R r; algorithm r := R(u); y := r.a; end f;\n"
                    "function g input Real u; output Real y; parameter Real p = 2; algorithm y := p*u; end g;\n"
                    "model M Real x = f(time); end M;\n"
                    "model N Real x = g(time); end N; end Q;\n");
  ASSERT_EQ(eval("loadFile(\"Q.mo\")"), "true\n");
  ZubOptions::parseArgs({"+d=tplmode"});
  SimCode::installTargets({&road::keep, &road::keep});
  EXPECT_EQ(eval("translateModel(Q.M)"), "\"SimCode: The model has been translated\"\n");
  EXPECT_TRUE(road::captured());
  EXPECT_EQ(eval("getErrorString()"), "\"\"\n");
  // Without this the model of Q.M would still be stored, and the check that the target was not
  // reached for Q.N would fail.
  road::captured().reset();
  testing::internal::CaptureStdout();
  eval("translateModel(Q.N)");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(road::captured());
  const std::string errors = eval("getErrorString()");
  EXPECT_NE(errors.find("Internal error Creation of Modelica functions failed. "), std::string::npos) << errors;
  // The more general message of the road must not be added on top: the user sees one message for
  // one cause.
  EXPECT_EQ(errors.find("Generation of simulation using code using templates failed"), std::string::npos);
  // The lines per function path that createFunctions prints when called directly do not appear
  // when the model is translated by command.
  EXPECT_EQ(out, "");
  EXPECT_FALSE(std::filesystem::exists("Q.N.cpp"));
}

TEST_F(SimCodeRoad, APrefixThatIsNoStringFailsBeforeInstantiation) {
  ASSERT_EQ(eval("loadFile(\"" + source + "/examples/BouncingBall.mo\")"), "true\n");
  // The dump flag serves as a probe: it prints during lowering, so empty output shows that
  // lowering was not reached.
  ZubOptions::parseArgs({"+d=tplmode,bltdump"});
  SimCode::installTargets({&road::keep, &road::keep});
  std::string out;
  testing::internal::CaptureStdout();
  // The prefix is the Integer 1. The function is called directly, not through a command, so the
  // test decides which expression it gets.
  EXPECT_THROW(SimCode::translateModel(Env::emptyCache(), Interactive::buildEnvFromSymboltable(st),
                                       pathOf("BouncingBall"), st, Ceval::ReportMode::REPORT, ic(1), true),
               Failure);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");  // no dump: nothing was instantiated or lowered
  EXPECT_FALSE(road::captured());
  // A String prefix reaches the target, which gets the prefix.
  testing::internal::CaptureStdout();
  SimCode::Translation t = SimCode::translateModel(Env::emptyCache(), Interactive::buildEnvFromSymboltable(st),
                                                   pathOf("BouncingBall"), st, Ceval::ReportMode::REPORT, sc("Ball"),
                                                   true);
  // The same flags now do print the dump, which shows that the silence above came from the early
  // failure and not from a flag without effect.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("indexed DAE:\n"), std::string::npos);
  EXPECT_EQ(t.message, Values::Value(Values::STRING{"SimCode: The model has been translated"}));
  // Translating leaves the symbol table as it was passed in.
  EXPECT_EQ(t.st, st);
  EXPECT_EQ(t.fileDir, source + "/examples");
  // The prefix replaces only the base name given to the target; the model in the data keeps its
  // own name, as the next check shows.
  EXPECT_EQ(road::capturedPrefix(), "Ball");
  EXPECT_EQ(road::captured()->modelInfo.name, "BouncingBall");
}

TEST_F(SimCodeRoad, BltdumpScriptPrintsTheDumpsInOrderBeforeTheFiles) {
  const char* build = std::getenv("ZUB_BUILD_DIR");
  if (!build || !std::filesystem::exists(std::filesystem::path(build) / "bin" / "zub"))
    GTEST_SKIP() << "zub is not built";
  System::writeFile("s.mos", "loadFile(\"" + source + "/examples/BouncingBall.mo\");\n"
                             "translateModel(BouncingBall);\ngetErrorString();\n");
  // Runs the built program as a separate process, since the order of dumps and reply on its real
  // output is what is tested. The path is quoted for the shell, and error output goes into the
  // same file.
  const std::string cmd = "'" + std::string(build) + "/bin/zub' +d=tplmode,bltdump s.mos > out.txt 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string out = System::readFile("out.txt");
  size_t at = 0;
  for (const char* part : {"Lowered DAE:\n", "Variables (", "indexed DAE:\n", "Incidence Matrix (row == equation)",
                           "Transpose Incidence Matrix (row == var)", "Variables (", "Matching",
                           "SimCode: The model has been translated"}) {
    // Each text is searched from behind the previous match, so the loop checks the order and not
    // only the presence. "Variables (" stands twice in the list and must therefore be printed
    // twice, once before and once after the indexed DAE.
    const size_t p = out.find(part, at);
    ASSERT_NE(p, std::string::npos) << part << " after position " << at << " in\n" << out;
    at = p + 1;
  }
  // The relative path points into the temporary folder, where the script ran and left its file.
  EXPECT_TRUE(std::filesystem::exists("BouncingBall.cpp"));
}
