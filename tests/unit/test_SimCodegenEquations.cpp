// The equation code and event code of the simulation-code generator on
// hand-built equation systems: solved and sorted blocks, event checks and
// helper variables, when clauses and reinit, zero crossings and delays.
#include <gtest/gtest.h>

#include "ExpTestTrees.hpp"
#include "backend/DAELow.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

using namespace exptest;
using Lines = std::vector<std::string>;
using Blocks = std::vector<std::vector<long>>;

namespace {

// Base fixture of the tests here. Several of them search the queued error messages for a text, so
// a message left behind by an earlier test could satisfy the search; emptying the queue before the
// body runs rules that out.
class SimEqs : public FreshState {
 protected:
  void SetUp() override {
    // The override hides the base version, so the base setup has to be called by hand; without
    // this line the tests would run without what FreshState prepares.
    FreshState::SetUp();
    ErrorQueue::resetState();
  }
};

// The name goes in twice, as the variable's own reference and as the second reference after the
// index. The index is the storage index, which is separate from the position in the list; it stays
// 0 except where a test needs the two to differ.
DAELow::Var var(const std::string& n, DAELow::VarKind kind = DAELow::VARIABLE{}, long index = 0,
                DAELow::Type type = DAELow::REAL{}) {
  return DAELow::Var{id(n),  kind,   DAE::VarDirection::BIDIR, type,         std::nullopt,
                     std::nullopt, {}, index, id(n),  DAE::emptyElementSource, std::nullopt,
                     std::nullopt, DAE::Flow::NON_CONNECTOR, DAE::Stream::NON_STREAM_CONNECTOR};
}

// Variables in list order (variable number = position + 1).
DAELow::Variables vars(const std::vector<DAELow::Var>& vs) {
  // addVar hands back the extended collection, so the result has to be carried from step to step.
  // The order of the calls fixes the variable numbers that matchings and matrix rows in the tests
  // refer to.
  DAELow::Variables out = DAELow::emptyVars();
  for (const DAELow::Var& v : vs) out = DAELow::addVar(v, out);
  return out;
}

DAELow::Equation eq(DAE::Exp lhs, DAE::Exp rhs) { return DAELow::EQUATION{lhs, rhs, DAE::emptyElementSource}; }
// The clause number counts from 0 and indexes the when-clause list of the event info, while
// equation numbers in blocks and matchings count from 1. A following else-when part is itself a
// WHEN_EQ with its own clause number.
DAELow::Equation whenEq(long clause, const std::string& left, DAE::Exp right,
                        std::optional<DAELow::WhenEquation> elseWhen = std::nullopt) {
  return DAELow::WHEN_EQUATION{DAELow::WHEN_EQ{clause, id(left), right, elseWhen}, DAE::emptyElementSource};
}
DAELow::WhenClause clause(DAE::Exp condition, std::vector<DAELow::ReinitStatement> reinits = {}) {
  return DAELow::WhenClause{condition, reinits, std::nullopt};
}
// The value is the expression assigned when the clause fires; a reinit hangs on a when clause and
// not on an equation, so the clause tests and the equation tests can vary it independently.
DAELow::ReinitStatement reinit(const std::string& v, DAE::Exp value) {
  return DAELow::ReinitStatement{id(v), value, DAE::emptyElementSource};
}
DAE::Exp gt(DAE::Exp a, DAE::Exp b) { return rel(a, GREATER{tReal()}, b); }
DAE::Exp lt(DAE::Exp a, DAE::Exp b) { return rel(a, LESS{tReal()}, b); }
DAE::Exp boolRef(const std::string& n) { return cr(n, ET_BOOL{}); }

// Equation n in a test is entry n of eqs, counted from 1. The algorithms are addressed from 0 by
// the index inside an ALGORITHM equation. The removed equations come last, so a test that needs
// them passes empty braces for the events and algorithms it does without.
DAELow::DAELow system(const std::vector<DAELow::Var>& vs, const std::vector<DAELow::Equation>& eqs,
                      DAELow::EventInfo events = {}, std::vector<Algorithm::Algorithm> algs = {},
                      const std::vector<DAELow::Equation>& removed = {}) {
  return DAELow::DAELow{vars(vs),
                        DAELow::emptyVars(),
                        DAELow::emptyVars(),
                        DAELow::listEquation(eqs),
                        DAELow::listEquation(removed),
                        DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(),
                        Array<Algorithm::Algorithm>(std::move(algs)),
                        std::move(events),
                        {}};
}

// Passed where a generator wants the model's element list; the equation systems built here are
// complete enough that an empty list does for the expected code.
const DAE::DAElist noModel{};

const Codegen::C_DEFINITION& def(const Codegen::CFunction& f) { return f.as<Codegen::C_DEFINITION>(); }
// Goes through def, which reads the function as a C_DEFINITION. Results that may be cEmptyFunction
// are therefore compared with that constant directly and not passed through here.
Lines stmts(const Codegen::CFunction& f) { return def(f).statementLines; }

// Counts matches that do not overlap, because the search resumes after the end of the last match.
// The part must not be empty: the position would then stop moving forward and the loop would not
// end.
size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// Solved blocks and single equations.

TEST_F(SimEqs, SolvedBlocksAssignInBlockOrder) {
  // Equation 2 reads the y that equation 1 defines, but block {2} is listed first. The expected
  // text follows the list, z = y before y = x, so it shows that the walk trusts the given order
  // and does no sorting by dependency or equation number.
  const auto dae = system({var("y"), var("z")}, {eq(cr("y"), cr("x")), eq(cr("z"), cr("y"))});
  SimCodegen::BlockCode b = SimCodegen::buildSolvedBlocks(noModel, dae, {1, 2}, {1, 2}, {{2}, {1}}, 4);
  EXPECT_EQ(stmts(b.code), (Lines{"z = y;", "y = x;"}));
  // The number passed in is the counter for generated temporaries. Plain assignments take none, so
  // 4 comes back unchanged and a caller can thread it into the next generator.
  EXPECT_EQ(b.cgId, 4);
  EXPECT_TRUE(b.extra.empty());

  // No blocks yields the shared empty function and not a definition without lines, and the counter
  // still passes through.
  SimCodegen::BlockCode none = SimCodegen::buildSolvedBlocks(noModel, dae, {1, 2}, {1, 2}, {}, 4);
  EXPECT_EQ(none.code, Codegen::cEmptyFunction);
  EXPECT_EQ(none.cgId, 4);
}

TEST_F(SimEqs, SolvedBlocksSkipDiscreteEquationsOfZeroCrossings) {
  // Equation 2 defines the discrete d. In the first row the crossing names it, so its assignment
  // is left out; in the second the same crossing is there but noevents brings the assignment back
  // into the ordinary code.
  const struct {
    std::vector<long> crossingEquations;
    bool noevents;
    Lines statements;
  } rows[] = {
      {{2}, false, {"y = x;"}},
      {{2}, true, {"y = x;", "d = y;"}},
      // A discrete variable whose equation no crossing names is assigned.
      {{}, false, {"y = x;", "d = y;"}},
  };
  for (const auto& r : rows) {
    // Options are global. Without the reset the noevents of the second row could still hold in the
    // third, which expects the same two statements and would then pass for the wrong reason.
    ZubOptions::resetState();
    if (r.noevents) flags({"+d=noevents"});
    DAELow::EventInfo events{{}, {DAELow::ZeroCrossing{gt(cr("x"), rc(0.0)), r.crossingEquations, {}}}};
    const auto dae = system({var("y"), var("d", DAELow::DISCRETE{})}, {eq(cr("y"), cr("x")), eq(cr("d"), cr("y"))},
                            events);
    SimCodegen::BlockCode b = SimCodegen::buildSolvedBlocks(noModel, dae, {1, 2}, {1, 2}, {{1}, {2}}, 0);
    EXPECT_EQ(stmts(b.code), r.statements);
  }
}

TEST_F(SimEqs, SolvedBlocksLateFailureIsReportedOnceAtOnce) {
  // Twenty-nine one-equation blocks, then one that names no equation: the
  // earlier blocks are not regenerated as systems for the failure of a later
  // one (which took time exponential in their number), so the walk reports
  // once.
  std::vector<DAELow::Var> vs;
  std::vector<DAELow::Equation> eqs;
  Blocks blocks;
  std::vector<long> match;
  // Builds equation i as yi = x, in a block of its own and matched to variable i. One vector
  // serves for both directions of the matching since it is the identity.
  for (long i = 1; i <= 29; ++i) {
    vs.push_back(var("y" + std::to_string(i)));
    eqs.push_back(eq(cr("y" + std::to_string(i)), cr("x")));
    blocks.push_back({i});
    match.push_back(i);
  }
  // Number 30 lies one past the last equation, so the failure sits at the very end of the walk,
  // behind 29 blocks that succeed.
  blocks.push_back({30});
  const auto dae = system(vs, eqs);
  // This report is printed to standard output and not put in the error queue, so it has to be
  // captured. A report repeated at each enclosing block would give a count above 1.
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::buildSolvedBlocks(noModel, dae, match, match, blocks, 0), Failure);
  EXPECT_EQ(count(testing::internal::GetCapturedStdout(), "-SimCodegen.buildSolvedBlocks failed\n"), 1u);
}

TEST_F(SimEqs, SingleEquationHelpers) {
  const auto dae = system({var("y")}, {eq(cr("y"), cr("x"))});
  testing::internal::CaptureStdout();
  // Equation 2 is asked of a system with one. The comparison of the output is exact, so the
  // lookup's own message has to be the whole of what is printed.
  EXPECT_THROW(SimCodegen::getEquationAndSolvedVar(2, dae.orderedEqs, dae.orderedVars, {1}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "equation_nth failed\n");

  // The check rejects parameters and constants as well as states, so its success means an unknown
  // that is not a state, and not merely the opposite of STATE.
  const struct {
    DAELow::VarKind kind;
    bool nonState;
  } kinds[] = {{DAELow::VARIABLE{}, true}, {DAELow::DUMMY_DER{}, true}, {DAELow::DUMMY_STATE{}, true},
               {DAELow::DISCRETE{}, true}, {DAELow::STATE{}, false},    {DAELow::PARAM{}, false},
               {DAELow::CONST{}, false}};
  // The check answers by throwing or returning, not by a value; succeeds turns that into the
  // boolean the table holds.
  for (const auto& k : kinds)
    EXPECT_EQ(succeeds([&] { SimCodegen::isNonState(k.kind); }), k.nonState);

  // The fourth argument leaves no trace in the statement, and the counter 3 comes back because the
  // assignment needs no temporary.
  auto [code, cg] = SimCodegen::buildAssignment(noModel, id("a.b"), cr("t"), "ignored", 3);
  EXPECT_EQ(stmts(code), (Lines{"a.b = t;"}));
  EXPECT_EQ(cg, 3);
}

TEST_F(SimEqs, RemovedEquations) {
  // A removed equation has to be in solved form already, with the variable on the left, because it
  // is printed as it stands. The last check of this test puts an ordinary equation behind a solved
  // one, and the whole call fails instead of returning the first line.
  const auto solved = DAELow::SOLVED_EQUATION{id("a"), add(cr("b"), rc(1.0)), DAE::emptyElementSource};
  EXPECT_EQ(SimCodegen::generateComputeRemovedEqns(system({}, {}, {}, {}, {solved})), (Lines{"a = b + 1.0;"}));
  EXPECT_TRUE(SimCodegen::generateComputeRemovedEqns(system({}, {})).empty());
  EXPECT_THROW(SimCodegen::generateComputeRemovedEqns(system({}, {}, {}, {}, {solved, eq(cr("a"), cr("b"))})),
               Failure);
}

// Wraps a body in the frame shared by the generated functions without temporaries. The body brings
// its own indentation and line ends. A function that declares a temporary does not fit, which is
// why functionDAE_output2 is spelled out in full below.
std::string outputFunction(const std::string& name, const std::string& body) {
  return "int " + name + "()\n{\n  state mem_state;\n  mem_state = get_memory_state();\n" + body +
         "  restore_memory_state(mem_state);\n  return 0;\n}\n\n";
}

TEST_F(SimEqs, OutputFunctions) {
  // y is continuous, d discrete; the removed equation a = b ends both. The
  // assert (a section of its own) comes after all of them, at the end of the
  // function the runtime calls last; the assert among other statements gets
  // no check here. Its temporary counts from 0 in this function.
  const auto removed = DAELow::SOLVED_EQUATION{id("a"), cr("b"), DAE::emptyElementSource};
  // The assertion in the first algorithm stands alone and becomes a check; the second shares its
  // section with an assignment to z. No equation refers to either algorithm, so the check can come
  // from nowhere but the algorithm array.
  const std::vector<Algorithm::Algorithm> algs = {
      Algorithm::Algorithm{{Algorithm::STMT_ASSERT{boolRef("ok"), sc("d too large")}}},
      Algorithm::Algorithm{{Algorithm::STMT_ASSERT{boolRef("no"), sc("not here")},
                            Algorithm::STMT_ASSIGN{DAE::ET_REAL{}, cr("z"), cr("y")}}}};
  const auto dae = system({var("y"), var("d", DAELow::DISCRETE{})}, {eq(cr("y"), cr("x")), eq(cr("d"), cr("y"))}, {},
                          algs, {removed});
  // Both matrices are computed from the system itself, in contrast to the hand-written transposed
  // matrices of the event tests, so they agree with the equations by construction.
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(dae);
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  // The blocks list d's equation before y's, yet y = x lands in the first function and d = y in
  // the second. The split goes by the kind of variable solved, not by place in the list. The
  // string temporary is declared in the second function alone because the assertion's message is
  // built there.
  EXPECT_EQ(SimCodegen::generateComputeOutput(noModel, dae, {1, 2}, {1, 2}, m, mt, {{2}, {1}}),
            outputFunction("functionDAE_output", "  y = x;\n  a = b;\n") +
                "int functionDAE_output2()\n{\n  state mem_state;\n  modelica_string tmp0;\n"
                "  mem_state = get_memory_state();\n  d = y;\n  a = b;\n"
                "  if (!(ok)) {\n    init_modelica_string(&tmp0,\"d too large\");\n    modelica_assert_failed(tmp0);\n  }\n"
                "  restore_memory_state(mem_state);\n  return 0;\n}\n\n");
  // Without states the ODE function only keeps the memory state.
  EXPECT_EQ(SimCodegen::generateOdeCode(noModel, dae, {1, 2}, {1, 2}, m, mt, {{1}, {2}}),
            outputFunction("functionODE", ""));

  // The equation sits in the removed list but is not in solved form. The failure of the inner
  // generator has to surface as a queued error naming the outer one.
  const auto unsolved = system({}, {}, {}, {}, {eq(cr("a"), cr("b"))});
  EXPECT_THROW(SimCodegen::generateComputeOutput(noModel, unsolved, {}, {}, m, mt, {}), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("Internal error generate_compute_output failed"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Sorted blocks.

TEST_F(SimEqs, OdeBlocksOneEquationForms) {
  // The same kind of equation is run under both switches. A discrete variable gets code when event
  // code is asked for or when events are turned off; the when-equation gets none here even in
  // event code, since this generator leaves it to others.
  const struct {
    const char* what;
    DAELow::Var var;
    DAELow::Equation eqn;
    bool genDiscrete;
    bool noevents;
    Lines statements;
  } rows[] = {
      {"algebraic", var("y"), eq(cr("y"), cr("x")), false, false, {"y = x;"}},
      {"state derivative", var("x", DAELow::STATE{}), eq(cr("$DERx"), neg(cr("x"))), false, false,
       {"$DERx = (-x);"}},
      {"discrete, continuous code", var("d", DAELow::DISCRETE{}), eq(cr("d"), cr("x")), false, false, {}},
      {"discrete, event code", var("d", DAELow::DISCRETE{}), eq(cr("d"), cr("x")), true, false, {"d = x;"}},
      {"discrete, no events", var("d", DAELow::DISCRETE{}), eq(cr("d"), cr("x")), false, true, {"d = x;"}},
      {"when-equation", var("d", DAELow::DISCRETE{}), whenEq(0, "d", cr("x")), true, false, {}},
  };
  for (const auto& r : rows) {
    ZubOptions::resetState();
    if (r.noevents) flags({"+d=noevents"});
    // The clause is there for the row with the when-equation, which refers to clause 0; the other
    // rows ignore it.
    DAELow::EventInfo events{{clause(gt(cr("x"), rc(1.0)))}, {}};
    const auto dae = system({r.var}, {r.eqn}, events);
    SimCodegen::BlockCode b = SimCodegen::generateOdeBlocks(noModel, r.genDiscrete, dae, {1}, {1}, {{1}}, 0);
    // No code can come back as the shared empty function or as a definition without statements.
    // Both count as an empty list here, and the empty function is tested first so that it is not
    // read as a definition.
    EXPECT_EQ(b.code == Codegen::cEmptyFunction ? Lines{} : stmts(b.code), r.statements) << r.what;
  }
}

TEST_F(SimEqs, OdeBlocksUnsolvableEquationsBecomeNonlinearSystems) {
  // z + exp(z) = x and der(x) = sin($DERx): neither unknown can be isolated;
  // each block gets its residual function, in block order.
  const auto dae = system({var("z"), var("x", DAELow::STATE{})},
                          {eq(add(cr("z"), call("exp", {cr("z")})), cr("x")),
                           eq(cr("$DERx"), call("sin", {cr("$DERx")}))});
  // Neither equation gives an assignment. The extra functions returned next to the code carry the
  // residuals, one for each of the two blocks.
  SimCodegen::BlockCode b = SimCodegen::generateOdeBlocks(noModel, false, dae, {1, 2}, {1, 2}, {{1}, {2}}, 0);
  ASSERT_EQ(b.extra.size(), 2u);
  const std::string first = def(b.extra[0]).name, second = def(b.extra[1]).name;
  // A reverse search that may start no later than position 0 can match at the beginning or not at
  // all, so this tests for a prefix.
  EXPECT_EQ(first.rfind("residualFunc", 0), 0u) << first;
  EXPECT_EQ(second.rfind("residualFunc", 0), 0u) << second;
  // The prefix residualFunc has 12 letters, so the rest of the name is its number. The start of
  // the numbering is left open and just the order is checked. The comparison is on numbers,
  // because as text 10 would sort before 9.
  EXPECT_LT(std::stol(first.substr(12)), std::stol(second.substr(12)));
}

TEST_F(SimEqs, OdeBlocksFailures) {
  // The trace lines counted below are written to the print buffer under this flag, so it has to be
  // set before the generator runs.
  flags({"+d=failtrace"});
  // A parameter matched to an equation, as the third block.
  const auto dae = system({var("y"), var("z"), var("p", DAELow::PARAM{})},
                          {eq(cr("y"), cr("x")), eq(cr("z"), cr("x")), eq(cr("p"), cr("x"))});
  // Blocks 1 and 2 are solvable and the third is not, since a parameter is no unknown to solve
  // for. The failure passes out through all three, hence three failure lines, but the attempt to
  // solve for p is traced once, which shows that the block is not tried again.
  EXPECT_THROW(SimCodegen::generateOdeBlocks(noModel, false, dae, {1, 2, 3}, {1, 2, 3}, {{1}, {2}, {3}}, 0), Failure);
  const std::string trace = PrintBuffer::errorContents();
  EXPECT_EQ(count(trace, "-generate_ode_blocks failed\n"), 3u);
  EXPECT_EQ(count(trace, "trying to solve p from eqn: "), 1u);
  // A block without any equation is an error too, and is not skipped.
  EXPECT_THROW(SimCodegen::generateOdeBlocks(noModel, false, dae, {1, 2, 3}, {1, 2, 3}, {{}}, 0), Failure);

  // An algorithm block matched to another variable than its first output.
  const Algorithm::Algorithm alg{{Algorithm::STMT_ASSIGN{tReal(), cr("a"), cr("x")}}};
  const auto algDae = system({var("b")}, {DAELow::ALGORITHM{0, {}, {cr("a")}, DAE::emptyElementSource}}, {}, {alg});
  EXPECT_THROW(SimCodegen::generateOdeBlocks(noModel, false, algDae, {1}, {1}, {{1}}, 0), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("Inverse Algorithm needs to be solved for in "), std::string::npos);
}

TEST_F(SimEqs, OdeBlocksNewWhenEquationUnderItsHelper) {
  DAELow::EventInfo events{{clause(gt(cr("x"), rc(2.0)))}, {}};
  const auto dae = system({var("z", DAELow::DISCRETE{})}, {whenEq(0, "z", cr("y"))}, events);
  // The three entries are the helper's index, the condition it holds and the number of the when
  // clause it belongs to. The generator finds the helper for a when-equation in this list, so the
  // list has to agree with the clauses.
  const std::vector<SimCodegen::HelpVarInfo> help{{0, gt(cr("x"), rc(2.0)), 0}};
  SimCodegen::BlockCode b = SimCodegen::generateOdeBlocks_new(noModel, true, dae, {1}, {1}, {{1}}, 0, help);
  // The relation is computed into a temporary, then stored in the helper, and the edge is tested
  // last; an edge tested before the store would look at the old value. When the edge is absent, z
  // is given its previous value.
  EXPECT_EQ(stmts(b.code), (Lines{"REGREATER(tmp0,x,2.0);", "localData->helpVars[0] = tmp0;",
                                  "if (edge(localData->helpVars[0])) {", "z=y;", "}else{", "z= pre(z);", "}"}));
  // The relation used up tmp0, so the counter moves from 0 to 1.
  EXPECT_EQ(b.cgId, 1);
}

TEST_F(SimEqs, OdeBlocksNewWhenEquationThatFailsIsAnError) {
  // A right-hand side outside the generated code's 32-bit integers.
  DAELow::EventInfo events{{clause(boolRef("c"))}, {}};
  // 4294967296 is 2 to the power 32, above the largest signed 32-bit value 2147483647. The literal
  // can be held by the generator's own type but not by the code it writes, which makes the
  // right-hand side fail without an odd equation.
  const auto dae = system({var("n", DAELow::DISCRETE{})}, {whenEq(0, "n", ic(4294967296L))}, events);
  const std::vector<SimCodegen::HelpVarInfo> help{{0, boolRef("c"), 0}};
  EXPECT_THROW(SimCodegen::generateOdeBlocks_new(noModel, true, dae, {1}, {1}, {{1}}, 0, help), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("Internal error generateWhenEquation failed"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Event checks and discrete-variable changes.

std::string check(long help, long clause, bool isElse = false) {
  return std::string(isElse ? "  else if" : "  if") + " (edge(localData->helpVars[" + std::to_string(help) +
         "])) AddEvent(" + std::to_string(clause) + " + localData->nZeroCrossing);\n";
}

TEST_F(SimEqs, EquationOrders) {
  // The block {2, 6} is a system of two equations and drops out; the single ones keep their block
  // order, giving 4 and then 1.
  EXPECT_EQ(SimCodegen::generateEquationOrder({{4}, {2, 6}, {1}}), (std::vector<long>{4, 1}));
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateEquationOrder({{4}, {}}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-SimCodegen.generateEquationOrder failed\n");
  // The numbers from 1 to 5 that are absent are appended in rising order behind the given ones.
  // With an upper bound of 0 there is nothing to add, and entries above the bound stay.
  EXPECT_EQ(SimCodegen::addMissingEquations(5, {3, 1}), (std::vector<long>{3, 1, 2, 4, 5}));
  EXPECT_EQ(SimCodegen::addMissingEquations(0, {3, 1}), (std::vector<long>{3, 1}));
}

TEST_F(SimEqs, WhenConditionChecksNumberTheRestFirst) {
  // Clause 1 has an array as its condition. An array takes one helper per element, and all of
  // these raise the event of the same clause.
  const std::vector<DAELow::WhenClause> clauses{clause(gt(cr("x"), rc(1.0))),
                                                clause(arr({gt(cr("t"), rc(1.0)), gt(cr("t"), rc(2.0))})),
                                                clause(boolRef("a")), clause(boolRef("b")),
                                                clause(lt(cr("y"), rc(0.0)))};
  const DAELow::Equation other = eq(cr("u"), cr("x"));
  {
    const std::vector<DAELow::Equation> eqs{other, other, whenEq(0, "u", cr("x")), other, whenEq(1, "v", cr("x"))};
    // Equation 5 is numbered first and takes helpers 0 and 1 for its two conditions; equation 3
    // then takes 2. The text still lists equation 3 first, so helper numbers do not rise along the
    // output.
    auto [text, help] = SimCodegen::buildWhenConditionChecks4({3, 5}, eqs, clauses, 0);
    EXPECT_EQ(text, check(2, 0) + check(0, 1) + check(1, 1));
    EXPECT_EQ(help, (std::vector<SimCodegen::HelpVarInfo>{
                        {2, gt(cr("x"), rc(1.0)), 0}, {0, gt(cr("t"), rc(1.0)), 1}, {1, gt(cr("t"), rc(2.0)), 1}}));
  }
  {  // Equation 3 with an else-when part of clause 4.
    const DAELow::WhenEquation elseWhen = DAELow::WHEN_EQ{4, id("u"), cr("z"), std::nullopt};
    const std::vector<DAELow::Equation> eqs{other, other, whenEq(0, "u", cr("x"), elseWhen), other,
                                            whenEq(1, "v", cr("x"))};
    // Equation 3 now needs two helpers: 2 for its own condition and, right after it, 3 for the
    // else-when part. The else-when check directly follows its parent, which the generated else
    // needs.
    auto [text, help] = SimCodegen::buildWhenConditionChecks4({3, 5}, eqs, clauses, 0);
    EXPECT_EQ(text, check(2, 0) + check(3, 4, true) + check(0, 1) + check(1, 1));
    EXPECT_EQ(help[1], (SimCodegen::HelpVarInfo{3, lt(cr("y"), rc(0.0)), 4}));
  }
  {  // A clause number beyond the list: that equation gets no check.
    const std::vector<DAELow::Equation> eqs{whenEq(9, "u", cr("x")), whenEq(0, "v", cr("x"))};
    auto [text, help] = SimCodegen::buildWhenConditionChecks4({1, 2}, eqs, clauses, 0);
    EXPECT_EQ(text, check(0, 0));
  }
}

TEST_F(SimEqs, WhenClauseChecksOnlyForReinits) {
  const std::vector<DAELow::WhenClause> clauses{
      clause(boolRef("a")), clause(boolRef("b"), {reinit("v", rc(0.0))}),
      clause(arr({boolRef("c1"), boolRef("c2")}), {reinit("w", rc(1.0))})};
  // Numbering starts at 3 and again serves the end of the list first: clause 2 takes 3 and 4,
  // clause 1 takes 5. Clause 0 has no reinit and so takes neither a line nor a number, but the
  // later clauses keep their own numbers 1 and 2 in the events.
  auto [text, help] = SimCodegen::buildWhenConditionChecks2(clauses, 0, 3);
  EXPECT_EQ(text, check(5, 1) + check(3, 2) + check(4, 2));
  EXPECT_EQ(help, (std::vector<SimCodegen::HelpVarInfo>{
                      {5, boolRef("b"), 1}, {3, boolRef("c1"), 2}, {4, boolRef("c2"), 2}}));
  auto [none, noHelp] = SimCodegen::buildWhenConditionChecks2({}, 0, 0);
  EXPECT_EQ(none, "");
  EXPECT_TRUE(noHelp.empty());
}

TEST_F(SimEqs, DiscreteChangesReadTheVariablesOwnRow) {
  // d1 (storage index 1) is assigned by a when-equation; d2 (storage index
  // 0) only occurs in an ordinary equation. The rows of the transposed
  // matrix follow the variables' positions.
  DAELow::EventInfo events{{clause(boolRef("c"))}, {}};
  // Position and storage index are crossed on purpose. Looking up rows by storage index would swap
  // the rows of d1 and d2, so d1 would get the change test and d2 would lose it.
  const auto dae = system({var("d1", DAELow::DISCRETE{}, 1), var("d2", DAELow::DISCRETE{}, 0), var("y")},
                          {whenEq(0, "d1", cr("x")), eq(cr("y"), cr("d2")), eq(cr("y"), cr("x"))}, events);
  const DAELow::IncidenceMatrixT mt(std::vector<std::vector<long>>{{-1}, {2}, {2, 3}});
  EXPECT_EQ(SimCodegen::buildDiscreteVarChangesVar(DAELow::getVarAt(dae.orderedVars, 1), dae, mt), "");
  EXPECT_EQ(SimCodegen::buildDiscreteVarChanges(dae, mt), "\n  if (change(d2)) { needToIterate=1; }");
  // Read on the right-hand side of a when-equation counts as well.
  const auto reads = system({var("d", DAELow::DISCRETE{})}, {whenEq(0, "e", cr("d"))}, events);
  EXPECT_EQ(SimCodegen::buildDiscreteVarChanges(reads, DAELow::IncidenceMatrixT(std::vector<std::vector<long>>{{1}})),
            "");
}

TEST_F(SimEqs, EventCheckingFunction) {
  // Even without events the function keeps the loop over the helper variables and a line with two
  // blanks where the texts about variables would go. The texts are compared whole, so this blank
  // line matters.
  const std::string empty =
      "int checkForDiscreteVarChanges()\n{\n  int needToIterate=0;\n  \n  for (long i = 0; i < "
      "localData->nHelpVars; i++) {\n    if (change(localData->helpVars[i])) { needToIterate=1; }\n  }\n  return "
      "needToIterate;\n}\n";
  const auto none = system({var("y")}, {eq(cr("y"), cr("x"))});
  const DAELow::IncidenceMatrixT mt1(std::vector<std::vector<long>>{{1}});
  EXPECT_EQ(SimCodegen::generateEventCheckingCode(none, {{1}}, mt1).first, empty);

  DAELow::EventInfo events{{clause(boolRef("c"))}, {}};
  // d is assigned by a when-equation and is covered by the helper check, whereas e is assigned by
  // an ordinary equation and needs a change test of its own.
  const auto withWhen = system({var("d", DAELow::DISCRETE{}), var("e", DAELow::DISCRETE{})},
                               {whenEq(0, "d", cr("x")), eq(cr("e"), cr("x"))}, events);
  const DAELow::IncidenceMatrixT mt2(std::vector<std::vector<long>>{{1}, {2}});
  auto [text, help] = SimCodegen::generateEventCheckingCode(withWhen, {{1}, {2}}, mt2);
  EXPECT_EQ(text, "int checkForDiscreteVarChanges()\n{\n  int needToIterate=0;\n" + check(0, 0) +
                      "  \n  if (change(e)) { needToIterate=1; }\n  for (long i = 0; i < localData->nHelpVars; "
                      "i++) {\n    if (change(localData->helpVars[i])) { needToIterate=1; }\n  }\n  return "
                      "needToIterate;\n}\n");
  // Without events the texts go, the helpers stay.
  flags({"+d=noevents"});
  auto [quiet, quietHelp] = SimCodegen::generateEventCheckingCode(withWhen, {{1}, {2}}, mt2);
  EXPECT_EQ(quiet, empty);
  EXPECT_EQ(quietHelp, help);
}

// ---------------------------------------------------------------------------
// Helper variables.

Algorithm::Statement when(DAE::Exp condition, std::optional<Algorithm::Statement> elseWhen = std::nullopt) {
  return Algorithm::STMT_WHEN{condition, {}, elseWhen, {99}};
}
std::vector<long> indices(const Algorithm::Statement& s) { return s.as<Algorithm::STMT_WHEN>().helpVarIndices; }

TEST_F(SimEqs, HelpersOfAlgorithmWhenStatements) {
  const Algorithm::Algorithm s1{{when(boolRef("c1"))}};
  const Algorithm::Algorithm s2{{when(arr({boolRef("a"), boolRef("b")}), when(boolRef("d")))}};
  // Numbering starts at 4 with the last algorithm: 4 and 5 for the elements of the array, 6 for
  // its else-when part, and 7 for the first algorithm. The algorithms themselves come back in
  // their original order. The clause number is -1 because these helpers belong to no when clause.
  SimCodegen::HelpVarsInAlgorithms h = SimCodegen::generateHelpVarsInAlgorithms(4, {s1, s2});
  EXPECT_EQ(h.helpVars, (std::vector<SimCodegen::HelpVarInfo>{
                            {4, boolRef("a"), -1}, {5, boolRef("b"), -1}, {6, boolRef("d"), -1}, {7, boolRef("c1"), -1}}));
  EXPECT_EQ(h.next, 8);
  const Algorithm::Statement& w2 = h.algorithms[1].statementLst[0];
  EXPECT_EQ(indices(w2), (std::vector<long>{4, 5}));
  EXPECT_EQ(indices(*w2.as<Algorithm::STMT_WHEN>().elseWhen), (std::vector<long>{6}));
  EXPECT_EQ(indices(h.algorithms[0].statementLst[0]), (std::vector<long>{7}));

  // A when statement nested in an if keeps its indices.
  const Algorithm::Statement nested =
      Algorithm::STMT_IF{boolRef("p"), {when(boolRef("q"))}, Algorithm::NOELSE{}};
  SimCodegen::HelpVarsInAlgorithms n = SimCodegen::generateHelpVarsInAlgorithms(0, {Algorithm::Algorithm{{nested}}});
  EXPECT_TRUE(n.helpVars.empty());
  // Equality of the whole statement includes the marker 99 inside the nested when, so no index was
  // rewritten. The counter stays at 0 for the same reason.
  EXPECT_EQ(n.algorithms[0].statementLst[0], nested);
  EXPECT_EQ(n.next, 0);
}

TEST_F(SimEqs, HelperAssignmentsAndEdgeTests) {
  // The condition c1 is held by two helpers, 7 for clause 0 and 3 for clause 1, so that a lookup
  // by condition has a duplicate to choose from.
  const std::vector<SimCodegen::HelpVarInfo> help{
      {7, boolRef("c1"), 0}, {8, boolRef("c2"), 0}, {9, boolRef("c3"), 0}, {3, boolRef("c1"), 1}};
  // Helpers are found by comparing conditions. For several conditions both the edge tests and the
  // assignments come out from last to first, and the two have to name the same helpers, or an edge
  // would be tested on a value that was not refreshed.
  auto [f, cg, text] =
      SimCodegen::generateHelpVarAssignTempHelp(help, 0, {boolRef("c1"), boolRef("c2"), boolRef("c3")});
  EXPECT_EQ(text, "edge(localData->helpVars[9]) || edge(localData->helpVars[8]) || edge(localData->helpVars[7])");
  EXPECT_EQ(stmts(f), (Lines{"localData->helpVars[9] = c3;", "localData->helpVars[8] = c2;",
                             "localData->helpVars[7] = c1;"}));
  // One condition: the first equal helper only.
  auto [f1, cg1, t1] = SimCodegen::generateHelpVarAssignTempHelp(help, 0, {boolRef("c1")});
  EXPECT_EQ(t1, "edge(localData->helpVars[7])");
  EXPECT_EQ(stmts(f1), (Lines{"localData->helpVars[7] = c1;"}));

  // This variant looks nothing up: it assigns all listed helpers in list order, so both helpers
  // with c1 get a line.
  auto [all, cgAll] = SimCodegen::generateHelpVarAssignments(help, 2);
  EXPECT_EQ(stmts(all), (Lines{"localData->helpVars[7] = c1;", "localData->helpVars[8] = c2;",
                               "localData->helpVars[9] = c3;", "localData->helpVars[3] = c1;"}));
  // The literal needs its suffix so that the pair made here has the same type as the one returned.
  EXPECT_EQ(SimCodegen::generateHelpVarAssignments({}, 2), std::make_pair(Codegen::cEmptyFunction, 2L));
}

// ---------------------------------------------------------------------------
// When clauses and reinit.

TEST_F(SimEqs, WhenClauseCases) {
  // Clause 0: x > 2 with the when-equation of y in its own block and a
  // reinit of v; clause 1: nothing.
  DAELow::EventInfo events{{clause(gt(cr("x"), rc(2.0)), {reinit("v", rc(0.0))}), clause(boolRef("c"))}, {}};
  const auto dae = system({var("u"), var("y", DAELow::DISCRETE{})},
                          {eq(cr("u"), cr("x")), whenEq(0, "y", cr("x"))}, events);
  // The second argument is the number of the first case. Single-equation blocks are searched for
  // when-equations that belong to the clause at hand.
  auto [f, cg] = SimCodegen::generateWhenClauses2(dae.eventInfo.whenClauseLst, 0, noModel, dae, {1, 2}, {1, 2},
                                                  {{1}, {2}}, 0);
  // save(y) stands before the assignment, so it meets the value y had before the event. The reinit
  // text follows the equations; a clause without reinits leaves an empty string in that place.
  EXPECT_EQ(stmts(f), (Lines{" case 0: //when x > 2.0\n", "save(y);\n", "y = x;", "    v = 0.0;\n", "  break;\n",
                             " case 1: //when c\n", "", "  break;\n"}));
  // A when-equation inside a larger block is in no case.
  auto [g, cg2] = SimCodegen::generateWhenClauses2(dae.eventInfo.whenClauseLst, 0, noModel, dae, {1, 2}, {1, 2},
                                                   {{1, 2}}, 0);
  EXPECT_EQ(stmts(g), (Lines{" case 0: //when x > 2.0\n", "    v = 0.0;\n", "  break;\n", " case 1: //when c\n", "",
                             "  break;\n"}));
}

TEST_F(SimEqs, WhenClauseEquationsInBlockOrder) {
  // Clause 1 owns equations 1 and 3 (blocks {3} before {1}); clause 0 owns
  // equation 2.
  DAELow::EventInfo events{{clause(boolRef("c0")), clause(boolRef("c1"))}, {}};
  const auto dae = system({var("p", DAELow::DISCRETE{}), var("q", DAELow::DISCRETE{}), var("r", DAELow::DISCRETE{})},
                          {whenEq(1, "p", cr("x")), whenEq(0, "q", cr("x")), whenEq(1, "r", cr("y"))}, events);
  // Case 1 lists r before p, since block {3} comes before block {1}. The cases themselves follow
  // the clause numbers whatever the block order.
  auto [f, cg] = SimCodegen::generateWhenClauses2(dae.eventInfo.whenClauseLst, 0, noModel, dae, {1, 2, 3}, {1, 2, 3},
                                                  {{3}, {2}, {1}}, 0);
  EXPECT_EQ(stmts(f), (Lines{" case 0: //when c0\n", "save(q);\n", "q = x;", "", "  break;\n", " case 1: //when c1\n",
                             "save(r);\n", "r = y;", "save(p);\n", "p = x;", "", "  break;\n"}));
  // Both when-equations of clause 1 get their own helper and line.
  auto [text, help] = SimCodegen::buildWhenConditionChecks4({1, 3}, DAELow::equationList(dae.orderedEqs),
                                                            dae.eventInfo.whenClauseLst, 0);
  EXPECT_EQ(text, check(1, 1) + check(0, 1));
}

TEST_F(SimEqs, WhenLabelCommentStaysOnItsLine) {
  // A condition whose text holds a line break and a tab.
  DAELow::EventInfo events{{clause(rel(sc("a\nb\tc"), EQUAL{ET_STRING{}}, cr("s", ET_STRING{})))}, {}};
  const auto dae = system({}, {}, events);
  auto [f, cg] = SimCodegen::generateWhenClauses2(dae.eventInfo.whenClauseLst, 0, noModel, dae, {}, {}, {}, 0);
  const std::string label = stmts(f).front();
  // The label is a line comment in the generated C. The first line break has to be its last
  // character, because an earlier one would push the rest of the condition out of the comment and
  // into the code.
  EXPECT_EQ(label.find('\n'), label.size() - 1) << label;
  EXPECT_EQ(label.find('\t'), std::string::npos) << label;
}

TEST_F(SimEqs, WhenClauseEquationThatFailsIsAnError) {
  DAELow::EventInfo events{{clause(boolRef("c"))}, {}};
  const auto dae = system({var("n", DAELow::DISCRETE{})}, {whenEq(0, "n", ic(4294967296L))}, events);
  // The output is captured to keep it off the test log and is then dropped; the checks below rely
  // on the error queue.
  testing::internal::CaptureStdout();
  EXPECT_THROW(SimCodegen::generateWhenClauses(dae.eventInfo.whenClauseLst, noModel, dae, {1}, {1}, {{1}}), Failure);
  testing::internal::GetCapturedStdout();
  const std::string messages = ErrorQueue::printMessagesStr();
  // Two messages are expected, one from the generator of the equation and one from the enclosing
  // generator, so the failure is recorded at both levels.
  EXPECT_NE(messages.find("Internal error buildWhenEquation failed"), std::string::npos);
  EXPECT_NE(messages.find("Internal error generateWhenClauses failed"), std::string::npos);
}

TEST_F(SimEqs, WhenFunctionWithoutClauses) {
  // The function is still written in full, with a switch that has a default branch alone, so a
  // call to it links and does nothing.
  EXPECT_EQ(SimCodegen::generateWhenClauses({}, noModel, system({}, {}), {}, {}, {}),
            "int function_when(int i)\n{\n  state mem_state;\n  mem_state = get_memory_state();\n  switch(i) {\n"
            "    default: break;\n  }\n  restore_memory_state(mem_state);\n  return 0;\n}\n\n");
}

TEST_F(SimEqs, ReinitBlocks) {
  // The clause numbers here do not line up with the list below, where the array clause is third
  // but its helpers say 1. The expected result still pairs them, so the lookup goes by condition.
  const std::vector<SimCodegen::HelpVarInfo> help{{3, boolRef("s"), 0}, {4, boolRef("c1"), 1}, {5, boolRef("c2"), 1}};
  const std::vector<DAELow::WhenClause> clauses{
      clause(boolRef("s"), {reinit("v", rc(0.0))}), clause(boolRef("q")),
      clause(arr({boolRef("c1"), boolRef("c2")}), {reinit("a", rc(1.0)), reinit("b", rc(2.0))})};
  // The clause on q has no reinit and leaves no code. The other two appear twice: first the
  // helpers are refreshed and the new values go into temporaries, then the same edge tests guard
  // the copies into the states. Merging the passes would let a later reinit read a state already
  // changed by an earlier one.
  auto [f, cg] = SimCodegen::generateReinitStatmtHelp(0, clauses, help, Codegen::cEmptyFunction);
  // The reinits of an event read the values before it: all values of the
  // clauses that fire first, then the states.
  EXPECT_EQ(stmts(f), (Lines{"localData->helpVars[3] = s;", "if (edge(localData->helpVars[3])) {",
                             "    reinit_0 = 0.0;\n", "}else{", "}", "localData->helpVars[5] = c2;",
                             "localData->helpVars[4] = c1;",
                             "if (edge(localData->helpVars[5]) || edge(localData->helpVars[4])) {",
                             "    reinit_1 = 1.0;\n    reinit_2 = 2.0;\n", "}else{", "}",
                             "if (edge(localData->helpVars[3])) {", "    v = reinit_0;\n", "}",
                             "if (edge(localData->helpVars[5]) || edge(localData->helpVars[4])) {",
                             "    a = reinit_1;\n    b = reinit_2;\n", "}"}));
  // One temporary per reinit, numbered across all clauses: reinit_0 for v, reinit_1 for a and
  // reinit_2 for b.
  EXPECT_EQ(def(f).variableDecls,
            (Lines{"modelica_real reinit_0;", "modelica_real reinit_1;", "modelica_real reinit_2;"}));
  // With no clauses the function passed in is returned as it was, which shows that the argument is
  // the code collected so far.
  auto [same, cg2] = SimCodegen::generateReinitStatmtHelp(4, {}, help, f);
  EXPECT_EQ(same, f);
  EXPECT_EQ(cg2, 4);
}

// ---------------------------------------------------------------------------
// Zero crossings.

TEST_F(SimEqs, ZeroCrossingEvaluationsAndHandlers) {
  const DAE::Exp sample = CALL{path("sample"), {cr("t0"), cr("dt")}, false, true, tReal(), InlineType::NO_INLINE};
  const std::vector<DAELow::ZeroCrossing> zcs{{gt(cr("x"), cr("y")), {3}, {}}, {sample, {5, 7}, {}}};
  const auto dae = system({var("u"), var("w"), var("z")}, {});
  // Entry n holds the number of the variable solved by equation n, with 0 for none. Equation 3
  // gives variable 1, u; equations 5 and 7 give 2 and 3, w and z. These are the names in the save
  // lines.
  const std::vector<long> eqnToVar{0, 0, 1, 0, 2, 0, 3};
  // The two counters belong to the evaluation code and the handler code and are threaded
  // separately; the different values 5 and 6 would show a mix-up. The index in ZEROCROSSING has to
  // equal the case label of its handler.
  SimCodegen::ZeroCrossingCode z = SimCodegen::generateZeroCrossing2(zcs, 0, dae, eqnToVar, {}, 5, 6);
  EXPECT_EQ(stmts(z.evaluations), (Lines{"ZEROCROSSING(0,Greater(x,y));", "ZEROCROSSING(1,Sample(*t,t0,dt));"}));
  EXPECT_EQ(stmts(z.handlers),
            (Lines{"case 0:", "  save(u);", "  break;\n", "case 1:", "  save(w);", "  save(z);", "  break;\n"}));
  EXPECT_EQ(z.cgIdA, 5);
  EXPECT_EQ(z.cgIdB, 6);

  flags({"+d=noevents"});
  // With events off both parts vanish together, so no handler is left without its evaluation.
  SimCodegen::ZeroCrossingCode off = SimCodegen::generateZeroCrossing2(zcs, 0, dae, eqnToVar, {}, 5, 6);
  EXPECT_EQ(off.evaluations, Codegen::cEmptyFunction);
  EXPECT_EQ(off.handlers, Codegen::cEmptyFunction);
}

TEST_F(SimEqs, ZeroCrossingRelationTexts) {
  auto step = [](const char* name, std::vector<DAE::Exp> args) -> DAE::Exp {
    return CALL{path(name), std::move(args), false, true, tReal(), InlineType::NO_INLINE};
  };
  // sample is recognised with two arguments and under its plain name. The form with three
  // arguments and the one qualified by M both fall through to the unknown text.
  const DAE::Exp sample3 =
      CALL{path("sample"), {cr("a"), cr("b"), cr("c")}, false, true, tReal(), InlineType::NO_INLINE};
  const DAE::Exp qualified = CALL{Absyn::QUALIFIED{"M", Absyn::IDENT{"sample"}}, {cr("a"), cr("b")}, false, true,
                                  tReal(), InlineType::NO_INLINE};
  // The literal b is the second of the two names, so the comparison is against 2.
  const DAE::ExpType b = ET_ENUM{2, Absyn::IDENT{"E"}, {"a", "b"}, {}};
  const DAE::Exp enumB = CREF{CREF_QUAL{"E", ET_OTHER{}, {}, CREF_IDENT{"b", b, {}}}, b};
  // A relation that is not recognised turns into a comment naming it and not into a failure. The
  // row for floor shows that the number of arguments counts as well as the name.
  const struct {
    DAE::Exp relation;
    std::string text;
  } rows[] = {
      {lt(cr("a"), cr("b")), "Less(a,b)"},
      {rel(cr("a"), LESSEQ{tReal()}, rc(0.0)), "LessEq(a,0.0)"},
      {rel(cr("a"), GREATEREQ{tReal()}, cr("b")), "GreaterEq(a,b)"},
      // An equality has no crossing function: a constant that never
      // changes sign keeps the C valid (an empty argument did not build).
      {rel(cr("a"), EQUAL{tReal()}, cr("b")), "1.0 /* a == b: changes at events only */"},
      {rel(cr("a"), NEQUAL{tReal()}, cr("b")), "1.0 /* a != b: changes at events only */"},
      // The text cannot end the comment early.
      {rel(cr("s", ET_STRING{}), EQUAL{ET_STRING{}}, sc("*/x")), "1.0 /* s == \"* /x\": changes at events only */"},
      // An enumeration literal under its path (a when condition keeps it)
      // is its ordinal.
      {rel(cr("e"), GREATER{tReal()}, enumB), "Greater(e,2)"},
      {sample3, "/*Unknown zero crossing: sample(a,b,c) */"},
      {qualified, "/*Unknown zero crossing: M_sample(a,b) */"},
      // integer() and its kin watch the quotient of their arguments.
      {step("integer", {cr("a")}), "FloorCrossing(a,1.0)"},
      {step("ceil", {cr("a")}), "CeilCrossing(a,1.0)"},
      {step("mod", {cr("a"), cr("b")}), "FloorCrossing(a,b)"},
      {step("div", {cr("a"), rc(0.5)}), "TruncCrossing(a,0.5)"},
      {step("rem", {cr("a"), cr("b")}), "TruncCrossing(a,b)"},
      {step("floor", {cr("a"), cr("b")}), "/*Unknown zero crossing: floor(a,b) */"},
  };
  for (const auto& r : rows) EXPECT_EQ(SimCodegen::dumpZeroCrossingStr(r.relation), r.text);
  // An equation whose variable cannot be found ends the save lines.
  const auto dae = system({var("u")}, {});
  // Equation 1 saves u. Equation 5 has no entry in a matching of three, so the list stops there
  // and the second mention of equation 1 adds no line.
  EXPECT_EQ(SimCodegen::buildZeroCrossingEqns(dae, {1, 5, 1}, {1, 2, 3}, {}), (Lines{"  save(u);"}));
}

TEST_F(SimEqs, EventFunctionsOfAModelWithoutEvents) {
  const auto dae = system({var("y")}, {eq(cr("y"), cr("x"))});
  // One call yields three functions. The evaluating one sets the model time to the solver's t and
  // runs the ODE and output code at that time, then puts the old time back, so the evaluation does
  // not move the model's clock.
  const std::string zc = SimCodegen::generateZeroCrossing({}, noModel, dae, {1}, {1}, {{1}}, {});
  EXPECT_EQ(zc,
            "int function_zeroCrossing(fortran_integer *neqm, double *t, double *x, fortran_integer *ng, double "
            "*gout, double *rpar, fortran_integer* ipar)\n{\n  double timeBackup;\n  state mem_state;\n  mem_state = "
            "get_memory_state();\n  timeBackup = localData->timeValue;\n  localData->timeValue = *t;\n  "
            "functionODE();\n  functionDAE_output();\n  restore_memory_state(mem_state);\n  localData->timeValue = "
            "timeBackup;\n  return 0;\n}\n\n"
            "int handleZeroCrossing(long index)\n{\n  state mem_state;\n  mem_state = get_memory_state();\n  "
            "switch(index) {\n    default: break;\n  }\n  restore_memory_state(mem_state);\n  return 0;\n}\n\n"
            "int function_updateDependents()\n{\n  state mem_state;\n  inUpdate=initial()?0:1;\n  mem_state = "
            "get_memory_state();\n  y = x;\n  restore_memory_state(mem_state);\n  inUpdate=0;\n  return 0;\n}\n\n");
  // The update function solves the same block as function_updateDependents above. The function for
  // crossings alone keeps its frame with nothing between taking and restoring the memory state.
  const std::string upd = SimCodegen::generateUpdateDepended({}, {}, noModel, dae, {1}, {1}, {{1}}, {});
  EXPECT_EQ(upd,
            "int function_updateDepend()\n{\n  state mem_state;\n  inUpdate=initial()?0:1;\n  mem_state = "
            "get_memory_state();\n  y = x;\n  restore_memory_state(mem_state);\n  inUpdate=0;\n  return 0;\n}\n\n"
            "int function_onlyZeroCrossings(double *gout,double *t)\n{\n  state mem_state;\n  mem_state = "
            "get_memory_state();\n  restore_memory_state(mem_state);\n  return 0;\n}\n\n");
  EXPECT_EQ(SimCodegen::generateStoreDelayed(dae),
            "int function_storeDelayed()\n{\n  state mem_state;\n  mem_state = get_memory_state();\n  "
            "restore_memory_state(mem_state);\n  return 0;\n}\n\n");
}

// ---------------------------------------------------------------------------
// Delays and output blocks.

DAE::Exp delay(std::vector<DAE::Exp> args) {
  return CALL{path("delay"), std::move(args), false, true, tReal(), InlineType::NO_INLINE};
}

TEST_F(SimEqs, StoredDelays) {
  // The second call has different times, 0.2 and 0.5, and they come out swapped in the store call.
  // The first call has 0.1 twice and could not show the order.
  auto [f, cg] = SimCodegen::generateStoreDelayed2(
      {delay({ic(0), cr("x"), rc(0.1), rc(0.1)}), delay({ic(1), cr("y"), rc(0.2), rc(0.5)})}, 0);
  // The store is a call without result: its statement, then its value text.
  EXPECT_EQ(stmts(f), (Lines{"storeDelayedExpression(0, x, 0.1, 0.1);", "/* NORETCALL */;", "storeDelayedExpression(1, y, 0.5, 0.2);",
                             "/* NORETCALL */;"}));
  auto [none, cgNone] = SimCodegen::generateStoreDelayed2({}, 3);
  EXPECT_EQ(none, Codegen::cEmptyFunction);
  EXPECT_EQ(cgNone, 3);
  // A call of three arguments.
  EXPECT_THROW(SimCodegen::generateStoreDelayed2(
                   {delay({ic(0), cr("x"), rc(0.1), rc(0.1)}), delay({ic(1), cr("y"), rc(0.2)})}, 0),
               Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("Internal error generateStoreDelayed2 failed"), std::string::npos);
}

TEST_F(SimEqs, ContinuousEquationsAndOutputBlocks) {
  const auto dae = system({var("y"), var("i", DAELow::VARIABLE{}, 0, DAELow::INTEGER{}), var("d", DAELow::DISCRETE{}),
                           var("z")},
                          {eq(cr("y"), cr("x")), eq(cr("i"), ic(1)), eq(cr("d"), cr("y")), eq(cr("z"), cr("d"))});
  const auto eqs = DAELow::equationList(dae.orderedEqs);
  // The integer i and the discrete d drop out, leaving equations 1 and 4. Equation 4 reads d but
  // solves for the continuous z, so the variable solved for decides and not what the right-hand
  // side uses.
  EXPECT_EQ(SimCodegen::selectContinuousEquations(eqs, 1, {1, 2, 3, 4}, dae),
            (std::vector<DAELow::Equation>{eqs[0], eqs[3]}));
  // The matching has three entries for four equations. The missing partner of the last equation is
  // an error and is not taken as continuous.
  EXPECT_THROW(SimCodegen::selectContinuousEquations(eqs, 1, {1, 2, 3}, dae), Failure);

  // The blocks are divided by the variable each solves: y and z go to the first list and d to the
  // second, with the order inside a list kept. This is the division behind the two output
  // functions tested earlier.
  auto [continuous, discrete] = SimCodegen::splitOutputBlocks(dae, {1, 2, 3, 4}, {1, 2, 3, 4}, {}, {},
                                                              {{1}, {3}, {4}});
  EXPECT_EQ(continuous, (Blocks{{1}, {4}}));
  EXPECT_EQ(discrete, (Blocks{{3}}));
  EXPECT_EQ(SimCodegen::splitOutputBlocks(dae, {}, {}, {}, {}, {}).first, Blocks{});
}

}  // namespace
