// The C code of algebraic loops: the dispatcher, mixed, torn, linear,
// array-equation, algorithm-section and nonlinear systems, from hand-built
// equation systems; and a linear, a nonlinear and a torn loop compiled
// against the simulation runtime and solved.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "model/VarTransform.hpp"
#include "codegen/Codegen.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/Builtin.hpp"
#include "backend/DAEExt.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using DAE::ComponentRef;
using DAE::Exp;
using DAELow::Equation;
using DAELow::Var;
using Lines = std::vector<std::string>;
using JT = DAELow::JacobianType;

ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
Exp real(double v) { return DAE::RCONST{v}; }
Exp call(const std::string& f, std::vector<Exp> args) {
  return DAE::CALL{Absyn::IDENT{f}, std::move(args), false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
Exp add(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)}; }
Exp sub(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::SUB{DAE::ET_REAL{}}, std::move(b)}; }
Exp mul(Exp a, Exp b) { return DAE::BINARY{std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)}; }
Exp greater(Exp a, Exp b) { return DAE::RELATION{std::move(a), DAE::GREATER{DAE::ET_REAL{}}, std::move(b)}; }

Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}, DAELow::Type type = DAELow::REAL{}) {
  return Var{cr(n), kind, DAE::VarDirection::BIDIR, type, std::nullopt, std::nullopt, {}, -1, cr(n),
             DAE::emptyElementSource, std::nullopt, std::nullopt, DAE::Flow::NON_CONNECTOR,
             DAE::Stream::NON_STREAM_CONNECTOR};
}
// Element i of the array variable n, its subscript in the subscript list.
Var elemVar(const std::string& n, long i) {
  Var v = var(n);
  v.varName = v.origVarName = DAE::CREF_IDENT{n, DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{i}}}};
  return v;
}
Var boolVar(const std::string& n) { return var(n, DAELow::DISCRETE{}, DAELow::BOOLEAN{}); }
Equation eq(const Exp& l, const Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }
Equation residual(const Exp& e) { return DAELow::RESIDUAL_EQUATION{e, DAE::emptyElementSource}; }
Equation arrayEq(long index) { return DAELow::ARRAY_EQUATION{index, {}, DAE::emptyElementSource}; }
DAELow::JacobianEntry entry(long r, long c, const Exp& d) { return {r, c, residual(d)}; }

// A system whose variables are numbered in list order.
DAELow::DAELow sys(const std::vector<Var>& vars, const std::vector<Equation>& eqs,
                   std::vector<DAELow::MultiDimEquation> arrayEqs = {}, std::vector<Algorithm::Algorithm> algs = {}) {
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(std::move(arrayEqs)), Array<Algorithm::Algorithm>(std::move(algs)),
                        DAELow::EventInfo{}, {}};
}

const Codegen::C_DEFINITION& def(const Codegen::CFunction& f) { return f.as<Codegen::C_DEFINITION>(); }
const Lines& stmts(const Codegen::CFunction& f) { return def(f).statementLines; }

// The tick counter stands at n.
void tickTo(long n) {
  resetTick();
  for (long i = 0; i < n; ++i) tick();
}

class Systems : public ::testing::Test {
 protected:
  void SetUp() override {
    DAELow::initModule();
    Codegen::initModule();
    ZubOptions::resetState();
    OptionsMap::resetState();
    PrintBuffer::resetState();
    ErrorQueue::clearMessages();
    DAEExt::resetState();
    resetTick();
  }
  void flags(const std::string& f) { ZubOptions::parseArgs({"+d=" + f}); }
  std::string messages() { return ErrorQueue::printMessagesStr(); }
};

// ---------------------------------------------------------------------------
// Linear systems.

TEST_F(Systems, LinearFormOfTheWorkedExample) {
  // x + y = u and x - y = 0.5*u, unknowns x and y.
  const DAELow::DAELow s = sys({var("x"), var("y")}, {eq(add(ref("x"), ref("y")), ref("u")),
                                                      eq(sub(ref("x"), ref("y")), mul(real(0.5), ref("u")))});
  const std::vector<DAELow::JacobianEntry> jac{entry(1, 1, real(1.0)), entry(1, 2, real(1.0)),
                                               entry(2, 1, real(1.0)), entry(2, 2, real(-1.0))};
  const Lines expected{"declare_matrix(A7,2,2);",
                       "declare_vector(b7,2);",
                       "set_matrix_elt(A7,0, 0, 2, 1.0);",
                       "set_matrix_elt(A7,0, 1, 2, 1.0);",
                       "set_matrix_elt(A7,1, 0, 2, 1.0);",
                       "set_matrix_elt(A7,1, 1, 2, -1.0);",
                       "set_vector_elt(b7,0, u);",
                       "set_vector_elt(b7,1, (0.5 * u));",
                       "solve_linear_equation_system(A7,b7,2,7);",
                       "y = get_vector_elt(b7,1);",
                       "x = get_vector_elt(b7,0);"};
  // A constant Jacobian gets the same code and one number; the mixed form
  // changes the solver call only.
  for (JT kind : {JT::JACOBIAN_TIME_VARYING, JT::JACOBIAN_CONSTANT}) {
    tickTo(7);
    SimCodegen::BlockCode b = SimCodegen::generateOdeSystem2(false, false, s, jac, kind, 0);
    EXPECT_EQ(stmts(b.code), expected);
    EXPECT_TRUE(b.extra.empty());
    EXPECT_EQ(tick(), 8);
  }
  tickTo(7);
  Lines mixed = expected;
  mixed[8] = "solve_linear_equation_system_mixed(A7,b7,2,7);";
  EXPECT_EQ(stmts(SimCodegen::generateOdeSystem2(true, false, s, jac, JT::JACOBIAN_TIME_VARYING, 0).code), mixed);
}

TEST_F(Systems, LinearFormEdges) {
  // Three unknowns, two equations, no Jacobian entries: sizes follow the
  // equations, the copy-back the unknowns (last first); b holds minus the
  // unknown-free part of the residual for both equation forms.
  const DAELow::DAELow s = sys({var("x"), var("y"), var("z")},
                               {eq(add(ref("x"), real(2.0)), ref("y")), residual(sub(ref("z"), real(3.0)))});
  tickTo(12);
  EXPECT_EQ(stmts(SimCodegen::generateOdeSystem2(false, false, s, std::vector<DAELow::JacobianEntry>{},
                                                 JT::JACOBIAN_TIME_VARYING, 0)
                      .code),
            (Lines{"declare_matrix(A12,2,2);", "declare_vector(b12,2);", "set_vector_elt(b12,0, -2.0);",
                   "set_vector_elt(b12,1, 3.0);", "solve_linear_equation_system(A12,b12,2,12);",
                   "z = get_vector_elt(b12,2);", "y = get_vector_elt(b12,1);", "x = get_vector_elt(b12,0);"}));
}

TEST_F(Systems, LinearFormFailures) {
  // A solved equation in the block, and a Jacobian entry that is no
  // residual: the texts of each level under failtrace, then failure.
  flags("failtrace");
  const Equation solved = DAELow::SOLVED_EQUATION{cr("y"), ref("x"), DAE::emptyElementSource};
  const DAELow::DAELow s = sys({var("x"), var("y")}, {eq(ref("x"), real(1.0)), solved});
  const std::vector<DAELow::JacobianEntry> jac{entry(1, 1, real(1.0))};
  EXPECT_THROW(SimCodegen::generateOdeSystem2(false, false, s, jac, JT::JACOBIAN_TIME_VARYING, 0), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "generateOdeSystem2PopulateB2 failed\ngenerateOdeSystem2PopulateB2 failed\n"
            "generateOdeSystem2PopulateAb failed\n-generate_ode_system2 failed \n");
  PrintBuffer::clearError();
  const std::vector<DAELow::JacobianEntry> bad{entry(1, 1, real(1.0)), {2, 2, eq(ref("y"), real(0.0))}};
  EXPECT_THROW(SimCodegen::generateOdeSystem2(false, false, sys({var("x"), var("y")}, {eq(ref("x"), real(1.0))}), bad,
                                              JT::JACOBIAN_TIME_VARYING, 0),
               Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "generateOdeSystem2PopulateA2 failed\ngenerateOdeSystem2PopulateA failed\n"
            "generateOdeSystem2PopulateA2 failed\ngenerateOdeSystem2PopulateA failed\n"
            "generateOdeSystem2PopulateAb failed\n-generate_ode_system2 failed \n");
  PrintBuffer::clearError();
  // A Jacobian that does not fit its kind.
  EXPECT_THROW(SimCodegen::generateOdeSystem2(false, false, s, std::nullopt, JT::JACOBIAN_TIME_VARYING, 0), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "-generate_ode_system2 failed \n");
}

// ---------------------------------------------------------------------------
// Nonlinear systems.

TEST_F(Systems, NonlinearWorkedExample) {
  // a*b = 2 and a - b = 0 (residual form), unknowns a and b.
  const std::vector<Equation> eqs{eq(mul(ref("a"), ref("b")), real(2.0)), residual(sub(ref("a"), ref("b")))};
  for (bool mixed : {false, true}) {
    tickTo(7);
    SimCodegen::BlockCode b =
        SimCodegen::generateOdeSystem2NonlinearResiduals(mixed, {cr("a"), cr("b")}, eqs, {}, 0);
    EXPECT_EQ(stmts(b.code),
              (Lines{"start_nonlinear_system(2);", "nls_x[1] = extraPolate(b);", "nls_xold[1] = old(&b);",
                     "nls_x[0] = extraPolate(a);", "nls_xold[0] = old(&a);",
                     mixed ? "solve_nonlinear_system_mixed(residualFunc7, 7);"
                           : "solve_nonlinear_system(residualFunc7, 7);",
                     "b = nls_x[1];", "a = nls_x[0];", "end_nonlinear_system();"}));
    ASSERT_EQ(b.extra.size(), 1u);
    const Codegen::C_DEFINITION& f = def(b.extra[0]);
    EXPECT_EQ(f.returnType, "void");
    EXPECT_EQ(f.name, "residualFunc7");
    EXPECT_EQ(f.argumentDecls, (Lines{"int *n", "double* xloc", "double* res", "int* iflag"}));
    EXPECT_EQ(f.variableDecls, (Lines{"state mem_state;"}));
    EXPECT_EQ(f.statementLines, (Lines{"mem_state = get_memory_state();", "    res[0] = ((xloc[0] * xloc[1]) - 2.0);",
                                       "    res[1] = (xloc[0] - xloc[1]);"}));
    EXPECT_EQ(f.cleanupLines, (Lines{"restore_memory_state(mem_state);"}));
  }
}

TEST_F(Systems, NonlinearResidualEdges) {
  // pre(a) keeps its argument; an array equation of dimensions {2, 3} listed
  // six times is one statement over res[0..5], the next equation res[6].
  const DAELow::MultiDimEquation md{{2, 3}, ref("m"), call("f", {ref("a")}), DAE::emptyElementSource};
  std::vector<Equation> eqs(6, arrayEq(0));
  eqs.push_back(eq(ref("a"), call("pre", {ref("a")})));
  tickTo(3);
  SimCodegen::BlockCode b = SimCodegen::generateOdeSystem2NonlinearResiduals(false, {cr("a")}, eqs,
                                                                             Array<DAELow::MultiDimEquation>({md}), 0);
  EXPECT_EQ(stmts(b.code).front(), "start_nonlinear_system(7);");
  EXPECT_EQ(def(b.extra.at(0)).statementLines,
            (Lines{"mem_state = get_memory_state();", "tmp0 = f(xloc[0]);",
                   "sub_real_array_data_mem(&m, &tmp0, &res[0]);", "tmp1 = pre(a);", "    res[6] = (xloc[0] - tmp1);"}));
  // Empty lists: no seeding or copy-back, no residual statements.
  tickTo(4);
  b = SimCodegen::generateOdeSystem2NonlinearResiduals(false, {}, {}, {}, 5);
  EXPECT_EQ(stmts(b.code), (Lines{"start_nonlinear_system(0);", "solve_nonlinear_system(residualFunc4, 4);",
                                  "end_nonlinear_system();"}));
  EXPECT_EQ(b.cgId, 5);
  // An equation form the residuals do not take: the text, and no number is
  // drawn.
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateOdeSystem2NonlinearResiduals(
                   false, {cr("a")}, {DAELow::SOLVED_EQUATION{cr("a"), real(1.0), DAE::emptyElementSource}}, {}, 0),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "generate_ode_system2_nonlinear_residuals failed\n");
  EXPECT_EQ(tick(), 5);
}

TEST_F(Systems, ResidualReplacementsAndPre) {
  VarTransform::VariableReplacements r = SimCodegen::makeResidualReplacements({cr("p"), cr("q"), cr("s")});
  EXPECT_EQ(::Exp::printExpStr(VarTransform::replaceExp(add(ref("s"), ref("p")), r, std::nullopt)), "xloc[2] + xloc[0]");
  EXPECT_FALSE(SimCodegen::skipPreOperator(call("pre", {ref("p"), ref("q")})));
  EXPECT_TRUE(SimCodegen::skipPreOperator(call("der", {ref("p")})));
  EXPECT_TRUE(SimCodegen::skipPreOperator(ref("p")));
}

// ---------------------------------------------------------------------------
// Array equations and algorithm sections.

TEST_F(Systems, ArrayEquationCopies) {
  // x = f(u) in its four spellings: the value's text first, then x (a plain
  // name with identifiers left as they are; translated, x reads $x).
  OptionsMap::setOption("translateDAEString", false);
  // Element references with their subscripts in the identifier text.
  auto elem = [](const std::string& n) { return ref(n); };
  const Exp vec = DAE::ARRAY{DAE::ET_REAL{}, true, {elem("x[1]"), elem("x[2]")}};
  const Exp f = call("f", {ref("u")});
  const Exp x = DAE::CREF{cr("x"), DAE::ET_OTHER{}};
  for (auto [l, r] : {std::pair{x, f}, std::pair{f, x}, std::pair{vec, f}, std::pair{f, vec}}) {
    const DAELow::DAELow s = sys({elemVar("x", 1), elemVar("x", 2)}, {arrayEq(0), arrayEq(0)},
                                 {DAELow::MultiDimEquation{{2}, l, r, DAE::emptyElementSource}});
    SimCodegen::BlockCode b = SimCodegen::generateOdeSystem2(false, false, s, std::nullopt, JT::NO_JACOBIAN, 0);
    ASSERT_FALSE(stmts(b.code).empty());
    EXPECT_EQ(stmts(b.code).back(), "copy_real_array_data_mem(&" + std::get<1>(Codegen::generateExpression(
                                                                      f, 0, Codegen::simContext)) +
                                        ", &x);");
    EXPECT_TRUE(b.extra.empty());
  }
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // Neither side is x or its elements: the diagnostic, the message, failure.
  const DAELow::DAELow s = sys({elemVar("x", 1)}, {arrayEq(0)},
                               {DAELow::MultiDimEquation{{1}, f, call("g", {ref("u")}), DAE::emptyElementSource}});
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateSingleArrayEqnCode(s, 0), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "generate_single_array_eqn_code2(x, x, f(u), g(u)) failed\n");
  EXPECT_NE(messages().find("array equations currently only supported on form v = functioncall(...)"),
            std::string::npos);
  // Vectors of one variable's elements only.
  EXPECT_THROW(SimCodegen::getVectorizedCrefFromExp(DAE::ARRAY{DAE::ET_REAL{}, true, {}}), Failure);
  EXPECT_THROW(SimCodegen::getVectorizedCrefFromExp(DAE::ARRAY{DAE::ET_REAL{}, true, {elem("x[1]"), elem("y[2]")}}),
               Failure);
  EXPECT_THROW(SimCodegen::getVectorizedCrefFromExp(DAE::ARRAY{DAE::ET_REAL{}, true, {elem("x[1]"), real(1)}}),
               Failure);
}

TEST_F(Systems, AlgorithmSectionBlocks) {
  const Algorithm::Algorithm alg{{Codegen::makeAssignmentNoCheck(ref("x"), ref("u")),
                                  Codegen::makeAssignmentNoCheck(ref("y"), ref("x"))}};
  auto block = [&](std::vector<Exp> outs) {
    return sys({var("x"), var("y")}, {DAELow::ALGORITHM{0, {ref("u")}, outs, DAE::emptyElementSource},
                                      DAELow::ALGORITHM{0, {ref("u")}, outs, DAE::emptyElementSource}},
               {}, {alg});
  };
  // Outputs compared as a set.
  SimCodegen::BlockCode b =
      SimCodegen::generateOdeSystem2(false, false, block({ref("y"), ref("x")}), std::nullopt, JT::NO_JACOBIAN, 0);
  EXPECT_EQ(stmts(b.code), (Lines{"x = u;", "y = x;"}));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // Outputs that are not the block's variables: two messages, in order.
  EXPECT_THROW(SimCodegen::generateSingleAlgorithmCode(false, block({ref("x")}), 0), Failure);
  const std::string m = messages();
  const size_t inverse = m.find("Inverse Algorithm needs to be solved for in ");
  ASSERT_NE(inverse, std::string::npos) << m;
  EXPECT_NE(m.find("This is not implemented yet."), std::string::npos) << m;
  EXPECT_GT(m.find("array equations currently only supported"), inverse) << m;
}

TEST_F(Systems, RemoveArrayEquationIndex) {
  const Equation e = eq(ref("x"), real(1.0));
  EXPECT_EQ(SimCodegen::removeArrayEquationIndex({arrayEq(1), e, arrayEq(2), arrayEq(1)}, 1),
            (std::vector<Equation>{e, arrayEq(2)}));
  EXPECT_EQ(SimCodegen::removeArrayEquationIndex({arrayEq(1), arrayEq(1)}, 1), std::vector<Equation>{});
}

// ---------------------------------------------------------------------------
// Mixed systems.

TEST_F(Systems, MixedRecognitionAndSplit) {
  const Equation algEq = DAELow::ALGORITHM{0, {}, {ref("b")}, DAE::emptyElementSource};
  const Equation defB = eq(ref("b"), greater(ref("y"), real(0.5)));
  const Equation contEq = eq(ref("y"), ref("u"));
  const struct {
    std::vector<Var> vars;
    std::vector<Equation> eqs;
    bool mixed;
  } rows[] = {
      {{boolVar("b"), var("y")}, {defB, contEq}, true},
      {{boolVar("b"), var("y")}, {algEq, algEq}, false},   // algorithm equations only
      {{var("y"), var("z")}, {contEq, contEq}, false},     // continuous only
      {{boolVar("b"), boolVar("c")}, {defB, defB}, false},  // discrete only
      {{var("c", DAELow::VARIABLE{}, DAELow::BOOLEAN{}), var("y")}, {contEq, contEq}, true},
  };
  for (const auto& r : rows) EXPECT_EQ(SimCodegen::isMixedSystem(r.vars, r.eqs), r.mixed);
  // The defining equation may have the variable on either side; the left
  // side is tried first.
  const Equation onRight = eq(greater(ref("y"), real(0.5)), ref("b"));
  SimCodegen::MixedSplit s = SimCodegen::splitMixedEquations({contEq, onRight, defB}, {var("y"), boolVar("b")});
  EXPECT_EQ(s.discEqns, (std::vector<Equation>{onRight}));
  EXPECT_EQ(s.contEqns, (std::vector<Equation>{contEq, defB}));
  EXPECT_EQ(s.contVars.size(), 1u);
  // No defining equation: one line per equation passed over, plus one.
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::splitMixedEquations({contEq, algEq}, {var("y"), boolVar("b")}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("findDiscreteEquation failed, searching for b\n") +
                                                        "findDiscreteEquation failed, searching for b\n" +
                                                        "findDiscreteEquation failed, searching for b\n");
}

TEST_F(Systems, MixedPossibleValues) {
  // Combinations with the first variable changing slowest.
  auto [two, v2] = SimCodegen::generateMixedDiscretePossibleValues({boolVar("b1"), boolVar("b2")});
  EXPECT_EQ(stmts(two), (Lines{"double values[8]={1.0, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0};",
                               "int value_dims[2]={2, 2};"}));
  EXPECT_EQ(v2, 8);
  auto [three, v3] = SimCodegen::generateMixedDiscretePossibleValues({boolVar("b1"), boolVar("b2"), boolVar("b3")});
  EXPECT_EQ(v3, 24);
  EXPECT_EQ(stmts(three)[0].substr(0, 39), "double values[24]={1.0, 1.0, 1.0, 1.0, ");
  EXPECT_EQ(stmts(three)[1], "int value_dims[3]={2, 2, 2};");
  // Integer: the message, the printed line; an empty list: the line only.
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateMixedDiscretePossibleValues({var("i", DAELow::DISCRETE{}, DAELow::INTEGER{})}),
               Failure);
  EXPECT_THROW(SimCodegen::generateMixedDiscretePossibleValues({}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "generate_mixed_discrete_possible_values failed\ngenerate_mixed_discrete_possible_values failed\n");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_NE(messages().find("Mixed system of equations with dicrete variables of type Integer not supported. Try to "
                            "rewrite using Boolean variables."),
            std::string::npos);
}

TEST_F(Systems, MixedStoreAndCheckOfTwoVariables) {
  // b1 = y > 0.5 and b2 = y < 0.2: stored last first; recomputed in list
  // order, but the temporaries counted from the last element (b2 takes the
  // counter first).
  const std::vector<Var> vd{boolVar("b1"), boolVar("b2")};
  const Exp less = DAE::RELATION{ref("y"), DAE::LESS{DAE::ET_REAL{}}, real(0.2)};
  const std::vector<Equation> ed{eq(ref("b1"), greater(ref("y"), real(0.5))), eq(ref("b2"), less)};
  EXPECT_EQ(stmts(SimCodegen::generateMixedSystemStoreDiscrete(vd, 0, 3).first),
            (Lines{"discrete_loc[1] = b2;", "discrete_loc[0] = b1;"}));
  auto [check, cg] = SimCodegen::generateMixedSystemDiscretePartCheck(ed, vd, 4, 8);
  EXPECT_EQ(cg, 6);
  EXPECT_EQ(stmts(check), (Lines{"RELATIONGREATER(tmp5,y,0.5);", "b1 = tmp5;", "discrete_loc2[0] = b1;",
                                 "RELATIONLESS(tmp4,y,0.2);", "b2 = tmp4;", "discrete_loc2[1] = b2;", "{",
                                 "double *loc_ptrs[2]={&b1, &b2};", "check_discrete_values(2,8);", "}"}));
  // An element that cannot be solved: one line for it and one for each
  // element before it.
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateMixedSystemDiscretePartCheck({ed[0], residual(ref("b2"))}, vd, 0, 8), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "generate_mixed_system_discrete_part_check2 failed\ngenerate_mixed_system_discrete_part_check2 failed\n");
}

TEST_F(Systems, MixedBlockThroughTheDispatcher) {
  // b = y > 0.5 with y + z = u and y - z = 1: one Boolean discrete variable
  // and two continuous ones.
  const DAELow::DAELow dae =
      sys({var("y"), var("z"), boolVar("b")},
          {eq(add(ref("y"), ref("z")), ref("u")), eq(sub(ref("y"), ref("z")), real(1.0)),
           eq(ref("b"), greater(ref("y"), real(0.5)))});
  const std::vector<long> eqnToVar{1, 2, 3}, varToEqn{1, 2, 3}, block{1, 2, 3};
  const DAE::DAElist flat{};
  tickTo(20);
  SimCodegen::BlockCode mixed = SimCodegen::generateOdeSystem(flat, true, dae, varToEqn, eqnToVar, block, 0);
  const Lines& m = stmts(mixed.code);
  ASSERT_GT(m.size(), 12u);
  EXPECT_EQ(Lines(m.begin(), m.begin() + 5),
            (Lines{"mixed_equation_system(1);", "double values[2]={1.0, 0.0};", "int value_dims[1]={2};",
                   "discrete_loc[0] = b;", "{"}));
  EXPECT_NE(std::find(m.begin(), m.end(), "solve_linear_equation_system_mixed(A20,b20,2,20);"), m.end());
  // The continuous part's block closes before the recomputation of b.
  const Lines tail(m.end() - 7, m.end());
  EXPECT_EQ(tail[0].rfind("b = ", 0), 0u) << tail[0];
  EXPECT_EQ(*std::find(m.rbegin() + 7, m.rend(), "}"), "}");
  EXPECT_EQ(Lines(tail.begin() + 1, tail.end()),
            (Lines{"discrete_loc2[0] = b;", "{", "double *loc_ptrs[1]={&b};", "check_discrete_values(1,2);", "}",
                   "mixed_equation_system_end(1);"}));
  // The continuous road: the continuous part alone, no mixed lines.
  tickTo(20);
  SimCodegen::BlockCode cont = SimCodegen::generateOdeSystem(flat, false, dae, varToEqn, eqnToVar, block, 0);
  const Lines& c = stmts(cont.code);
  EXPECT_EQ(c.front(), "declare_matrix(A20,2,2);");
  for (const std::string& l : c) EXPECT_EQ(l.find("mixed"), std::string::npos) << l;
  EXPECT_EQ(std::find(c.begin(), c.end(), "b = "), c.end());
}

TEST_F(Systems, MixedIntegerFallsBackToTheGeneralSystem) {
  const Var i = var("i", DAELow::DISCRETE{}, DAELow::INTEGER{});
  const DAELow::DAELow dae = sys({var("y"), i}, {eq(ref("y"), ref("i")), eq(ref("i"), mul(real(2.0), ref("y")))});
  testing::internal::CaptureStdout();
  SimCodegen::BlockCode b = SimCodegen::generateOdeSystem(DAE::DAElist{}, true, dae, {1, 2}, {1, 2}, {1, 2}, 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "generate_mixed_discrete_possible_values failed\n");
  EXPECT_NE(messages().find("type Integer not supported"), std::string::npos);
  for (const std::string& l : stmts(b.code)) EXPECT_EQ(l.find("mixed"), std::string::npos) << l;
  EXPECT_EQ(stmts(b.code).front().rfind("declare_matrix(A", 0), 0u);
}

TEST_F(Systems, DerivativeRenamingAndRelaxedRelations) {
  const Var x = var("x", DAELow::STATE{});
  const Var d = SimCodegen::transformXToXd(x);
  EXPECT_EQ(::Exp::printComponentRefStr(d.varName), "$DERx");
  EXPECT_TRUE(d.varKind.is<DAELow::STATE>());
  EXPECT_EQ(DAELow::varOrigCref(d), cr("x"));
  EXPECT_EQ(SimCodegen::transformXToXd(var("y")), var("y"));
  // In a loop, the equation matched to a state solves for its derivative
  // (by name, never a second prefix).
  const DAELow::DAELow dae = sys({x, var("y")}, {eq(ref("$DERx"), mul(call("sin", {ref("$DERx")}), ref("y"))),
                                                 eq(ref("y"), mul(ref("$DERx"), ref("$DERx")))});
  SimCodegen::BlockCode b = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, dae, {1, 2}, {1, 2}, {1, 2}, 0);
  const Lines& s = stmts(b.code);
  EXPECT_NE(std::find(s.begin(), s.end(), "$DERx = nls_x[1];"), s.end()) << ::testing::PrintToString(s);
  // < and > relaxed, = and <> kept; a when-equation unchanged.
  auto rel = [](auto op) { return Exp(DAE::RELATION{ref("a"), op, ref("b")}); };
  const DAE::ExpType t = DAE::ET_REAL{};
  const struct {
    Exp in, out;
  } rows[] = {{rel(DAE::LESS{t}), rel(DAE::LESSEQ{t})},
              {rel(DAE::GREATER{t}), rel(DAE::GREATEREQ{t})},
              {rel(DAE::EQUAL{t}), rel(DAE::EQUAL{t})},
              {rel(DAE::NEQUAL{t}), rel(DAE::NEQUAL{t})},
              {add(ref("a"), call("f", {rel(DAE::LESS{t})})), add(ref("a"), call("f", {rel(DAE::LESSEQ{t})}))}};
  for (const auto& r : rows) {
    EXPECT_EQ(SimCodegen::replaceEqnGreaterWithGreaterEq(eq(ref("z"), r.in)), eq(ref("z"), r.out));
    EXPECT_EQ(SimCodegen::replaceEqnGreaterWithGreaterEq(residual(r.in)), residual(r.out));
  }
  const Equation when =
      DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{0, cr("z"), rel(DAE::LESS{t}), std::nullopt}, DAE::emptyElementSource};
  EXPECT_EQ(SimCodegen::replaceEqnGreaterWithGreaterEq(when), when);
}

// ---------------------------------------------------------------------------
// Torn systems and the dispatcher.

TEST_F(Systems, TornWorkedExample) {
  // y = 2*x and x + y = 3, torn with x (variable 1); the second equation is
  // the residual.
  const DAELow::DAELow s =
      sys({var("x"), var("y")}, {eq(ref("y"), mul(real(2.0), ref("x"))), eq(add(ref("x"), ref("y")), real(3.0))});
  tickTo(12);
  SimCodegen::BlockCode b = SimCodegen::generateTearingSystem(DAE::DAElist{}, s, {2, 1}, {2, 1}, {1, 2}, {2}, {1}, 0);
  EXPECT_EQ(stmts(b.code), (Lines{"start_nonlinear_system(1);", "nls_x[0] = extraPolate(x);", "nls_xold[0] = old(&x);",
                                  "solve_nonlinear_system(residualFunc12, 12);", "x = nls_x[0];",
                                  "end_nonlinear_system();"}));
  ASSERT_EQ(b.extra.size(), 1u);
  const Codegen::C_DEFINITION& f = def(b.extra[0]);
  EXPECT_EQ(f.name, "residualFunc12");
  EXPECT_EQ(f.statementLines, (Lines{"mem_state = get_memory_state();", "y = (2.0 * xloc[0]);",
                                     "    res[0] = ((xloc[0] + y) - 3.0);"}));
  // A residual equation number beyond the equations fails.
  flags("failtrace");
  EXPECT_THROW(SimCodegen::generateTearingSystem(DAE::DAElist{}, s, {2, 1}, {2, 1}, {1, 2}, {3}, {1}, 0), Failure);
  EXPECT_NE(PrintBuffer::errorContents().find("-generateTearingSystem failed \n"), std::string::npos);
}

TEST_F(Systems, TearingFlagThroughTheDispatcher) {
  // Two loops of sin(x) and y = 2*x: as sin(x) + y = 1 the loop tears with y
  // but leaves x to a nested system, whose residual function would mistake
  // the tearing guess for its own unknown; it keeps the general form.
  const struct {
    std::vector<Equation> eqs;
    bool torn;
  } rows[] = {
      {{eq(add(call("sin", {ref("x")}), ref("y")), real(1.0)), eq(ref("y"), mul(real(2.0), ref("x")))}, false},
      {{eq(ref("y"), call("sin", {ref("x")})), eq(ref("x"), sub(real(1.0), ref("y")))}, true},
  };
  for (const auto& r : rows) {
    const DAELow::DAELow dae = sys({var("x"), var("y")}, r.eqs);
    ZubOptions::resetState();
    testing::internal::CaptureStdout();
    tickTo(30);
    SimCodegen::BlockCode plain = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, dae, {1, 2}, {1, 2}, {1, 2}, 0);
    flags("tearing");
    tickTo(30);
    SimCodegen::BlockCode torn = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, dae, {1, 2}, {1, 2}, {1, 2}, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(stmts(plain.code).front(), "start_nonlinear_system(2);");
    if (!r.torn) {
      EXPECT_EQ(stmts(torn.code).front(), "start_nonlinear_system(2);");
      EXPECT_EQ(torn.extra.size(), 1u);
      continue;
    }
    // Torn with x: y follows from the guess, then the residual of x = 1 - y.
    EXPECT_EQ(stmts(torn.code), (Lines{"start_nonlinear_system(1);", "nls_x[0] = extraPolate(x);",
                                       "nls_xold[0] = old(&x);", "solve_nonlinear_system(residualFunc30, 30);",
                                       "x = nls_x[0];", "end_nonlinear_system();"}));
    ASSERT_EQ(torn.extra.size(), 1u);
    EXPECT_EQ(def(torn.extra[0]).statementLines,
              (Lines{"mem_state = get_memory_state();", "tmp0 = sin(xloc[0]);", "y = tmp0;",
                     "    res[0] = (xloc[0] - (1.0 - y));"}));
  }
}

TEST_F(Systems, DispatcherFailsOnABadEquationNumber) {
  flags("failtrace");
  const DAELow::DAELow dae = sys({var("x"), var("y")}, {eq(ref("x"), ref("y")), eq(ref("y"), real(1.0))});
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateOdeSystem(DAE::DAElist{}, false, dae, {1, 2}, {1, 2}, {1, 3}, 0), Failure);
  testing::internal::GetCapturedStdout();
  const std::string e = PrintBuffer::errorContents();
  EXPECT_EQ(e.substr(e.size() - 28), "-generate_ode_system failed\n");
}

// ---------------------------------------------------------------------------
// Generated loops compiled against the simulation runtime and solved.

std::string env(const char* n) {
  const char* v = std::getenv(n);
  return v ? v : "";
}

TEST_F(Systems, GeneratedLoopsCompileAndSolve) {
  const std::string build = env("ZUB_BUILD_DIR");
  if (build.empty() || !std::filesystem::exists(build + "/include/simulation_runtime.h"))
    GTEST_SKIP() << "no runtime in the build tree";
  // Linear: x + y = u, x - y = 0.5*u. Nonlinear: p*p*p + p = u and
  // q*q = p + 1 (the positive root, from the start value of q).
  const DAELow::DAELow lin = sys({var("x"), var("y")}, {eq(add(ref("x"), ref("y")), ref("u")),
                                                        eq(sub(ref("x"), ref("y")), mul(real(0.5), ref("u")))});
  const DAELow::DAELow nonlin =
      sys({var("p"), var("q")}, {eq(add(mul(mul(ref("p"), ref("p")), ref("p")), ref("p")), ref("u")),
                                 eq(mul(ref("q"), ref("q")), add(ref("p"), real(1.0)))});
  // Linear with an if-expression free of the unknowns: g + h = (if u > 1
  // then u else 0), g - h = 0.
  const Exp ifU = DAE::IFEXP{greater(ref("u"), real(1.0)), ref("u"), real(0.0)};
  const DAELow::DAELow linIf =
      sys({var("g"), var("h")}, {eq(add(ref("g"), ref("h")), ifU), eq(sub(ref("g"), ref("h")), real(0.0))});
  SimCodegen::BlockCode l0 = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, linIf, {1, 2}, {1, 2}, {1, 2}, 0);
  SimCodegen::BlockCode l = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, lin, {1, 2}, {1, 2}, {1, 2}, l0.cgId);
  SimCodegen::BlockCode n = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, nonlin, {1, 2}, {1, 2}, {1, 2}, l.cgId);
  ASSERT_EQ(n.extra.size(), 1u);
  // Torn: s = sin(r) and r = 1 - s, with r as the tearing variable.
  const DAELow::DAELow tornLoop =
      sys({var("r"), var("s")}, {eq(ref("s"), call("sin", {ref("r")})), eq(ref("r"), sub(real(1.0), ref("s")))});
  flags("tearing");
  testing::internal::CaptureStdout();
  SimCodegen::BlockCode t = SimCodegen::generateOdeSystem(DAE::DAElist{}, false, tornLoop, {1, 2}, {1, 2}, {1, 2}, n.cgId);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(t.extra.size(), 1u);
  std::vector<Codegen::CFunction> fns = n.extra;
  fns.insert(fns.end(), t.extra.begin(), t.extra.end());
  fns.push_back(Codegen::cMergeFns({Codegen::cMakeFunction("void", "blocks", {}, {}), l0.code, l.code, n.code, t.code}));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zub_systems_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "loops.cpp");
    out << "#include \"modelica.h\"\n#include \"simulation_runtime.h\"\n"
        << "double u = 2.0, x = 0, y = 0, p = 0, q = 1, r = 0, s = 0, g = 0, h = 0;\n"
        << Codegen::cPrintFunctionsStr(fns)
        << "int main() { blocks(); printf(\"%.12f %.12f %.12f %.12f %.12f %.12f %.12f %.12f\\n\", x, y, p, q, r, s, g, h); return 0; }\n";
  }
  const std::string cmd = "cd '" + dir.string() + "' && g++ -std=c++17 -I'" + build + "/include' loops.cpp -L'" +
                          build + "/lib' -lsimcore -lc_runtime -lsendData -lQt6Network -lQt6Gui -lQt6Core -lm -o loops 2> compile.log && ./loops > out.txt";
  const int rc = std::system(cmd.c_str());
  std::ifstream log(dir / "compile.log");
  std::stringstream ls;
  ls << log.rdbuf();
  ASSERT_TRUE(rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << ls.str();
  std::ifstream res(dir / "out.txt");
  double x, y, p, q, r, s, g, h;
  res >> x >> y >> p >> q >> r >> s >> g >> h;
  // x = 0.75 u, y = 0.25 u; p^3 + p = 2 gives p = 1, q = sqrt(2).
  EXPECT_NEAR(x, 1.5, 1e-12);
  EXPECT_NEAR(y, 0.5, 1e-12);
  EXPECT_NEAR(p, 1.0, 1e-9);
  EXPECT_NEAR(q, std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(r + std::sin(r), 1.0, 1e-9);
  EXPECT_NEAR(s, std::sin(r), 1e-9);
  EXPECT_NEAR(g, 1.0, 1e-12);
  EXPECT_NEAR(h, 1.0, 1e-12);
  std::filesystem::remove_all(dir);
}

// The value of a variable at t = 1 in a result file.
std::optional<double> finalValue(const std::filesystem::path& plt, const std::string& name) {
  std::ifstream in(plt);
  std::string line;
  bool inSet = false;
  while (std::getline(in, line)) {
    if (line.rfind("DataSet: ", 0) == 0) inSet = line == "DataSet: " + name;
    else if (inSet && line.rfind("1, ", 0) == 0) return std::stod(line.substr(3));
  }
  return std::nullopt;
}

TEST_F(Systems, ModelsWithLoopsBuildAndSimulate) {
  // Through the whole road: zub +s, bin/Compile, the run, the values at t = 1.
  const std::string build = env("ZUB_BUILD_DIR");
  if (build.empty() || !std::filesystem::exists(build + "/bin/zub") || !std::filesystem::exists(build + "/bin/Compile"))
    GTEST_SKIP() << "no compiler or runtime in the build tree";
  const struct {
    std::string name, text;
    std::vector<std::pair<std::string, double>> values;
    double tol;
  } rows[] = {
      // A linear loop (y, z) and a nonlinear one (w): x = 1 - t/2, w^3 + w = x.
      {"Loops",
       "model Loops\n  Real x(start = 1.0);\n  Real y;\n  Real z;\n  Real w(start = 0.5);\nequation\n"
       "  der(x) = -y;\n  y + z = x;\n  y - z = 0.5 * time;\n  w * w * w + w = x;\nend Loops;\n",
       {{"x", 0.5}, {"y", 0.5}, {"z", 0.0}, {"w", 0.42385379906978327}},
       1e-6},
      // A loop through a state's derivative: x = 3 - 2 exp(-t/2).
      {"DerLoop",
       "model DerLoop\n  Real x(start = 1.0);\n  Real y;\nequation\n  der(x) + y = 3.0;\n  y - der(x) = x;\n"
       "end DerLoop;\n",
       {{"x", 3 - 2 * std::exp(-0.5)}, {"y", (6 - 2 * std::exp(-0.5)) / 2}},
       1e-4},
      // An array equation x = f(time) as a block of its own.
      {"ArrayBlock",
       "model ArrayBlock\n  function f\n    input Real u;\n    output Real y[2];\n  algorithm\n"
       "    y := {u, 2*u};\n  end f;\n  Real x[2];\nequation\n  x = f(time);\nend ArrayBlock;\n",
       {{"x[1]", 1.0}, {"x[2]", 2.0}},
       1e-9},
      // The same array equation inside a nonlinear loop: z + 2 z^2 = 1; the
      // residual of x = f(z) reads the guesses of the elements of x.
      {"ArrayLoop",
       "model ArrayLoop\n  function f\n    input Real u;\n    output Real y[2];\n  algorithm\n"
       "    y := {u, 2*u};\n  end f;\n  Real x[2];\n  Real z(start = 1.0);\nequation\n  x = f(z);\n"
       "  z + x[1] * x[2] = 1.0;\nend ArrayLoop;\n",
       {{"z", 0.5}, {"x[1]", 0.5}, {"x[2]", 1.0}},
       1e-9},
      // A mixed loop: y = 0.5 x until y would pass 0.25, then y = x.
      {"MixedLoop",
       "model MixedLoop\n  Real x(start = 0.0);\n  Real y;\n  Boolean b;\nequation\n  der(x) = 1.0;\n"
       "  y = if b then x else 0.5 * x;\n  b = y > 0.25;\nend MixedLoop;\n",
       {{"x", 1.0}, {"y", 1.0}, {"b", 1.0}},
       1e-6},
  };
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("zub_systems_models_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  setenv("VORAZAZOVAV", build.c_str(), 1);
  for (const auto& r : rows) {
    std::ofstream(dir / (r.name + ".mo")) << r.text;
    const std::string cmd = "cd '" + dir.string() + "' && '" + build + "/bin/zub' +s " + r.name + ".mo > " + r.name +
                            ".out 2>&1 && '" + build + "/bin/Compile' " + r.name + " && ./" + r.name + " > " + r.name +
                            ".run 2>&1";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << r.name << " in " << dir;
    for (const auto& [var, value] : r.values) {
      const std::optional<double> v = finalValue(dir / (r.name + "_res.plt"), var);
      ASSERT_TRUE(v.has_value()) << r.name << "." << var;
      EXPECT_NEAR(*v, value, r.tol) << r.name << "." << var;
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
