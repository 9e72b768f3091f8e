// The task graph sent to the backend: start and end tasks and registrations,
// copy tasks for aliases, derivative names for states, numerically solved
// equations, expression templates, and the failure chains.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "codegen/TaskGraph.hpp"
#include "base/ZubOptions.hpp"

namespace {

// Records every call; a name resolves to the task registered last for it.
struct Recorder final : TaskGraph::Backend {
  // Transcript of the calls in the order they arrive, one line of text each. Tests compare these
  // strings whole, so a changed format here breaks their expectations.
  std::vector<std::string> calls;
  std::vector<std::string> templates;
  std::map<std::string, long> latest;
  // The id is the number of templates so far, so ids run from 1 and task n has its template at
  // templates[n - 1]. Tests use templates.size() as the id of the newest task.
  long newTask(const std::string& t) override {
    templates.push_back(t);
    calls.push_back("task " + std::to_string(templates.size()) + " " + t);
    return static_cast<long>(templates.size());
  }
  void addEdge(long a, long b, const std::string& n, long p) override {
    calls.push_back("edge " + std::to_string(a) + "->" + std::to_string(b) + " " + n + " " + std::to_string(p));
  }
  // Lookups leave no line in calls. A name that was never stored ends in fail(), so asking for a
  // task before it is registered shows up as a failure.
  long getTask(const std::string& n) override {
    auto it = latest.find(n);
    if (it == latest.end()) fail();
    return it->second;
  }
  void storeResult(const std::string& n, long t, bool c, const std::string& o) override {
    latest[n] = t;
    calls.push_back("result " + n + " " + std::to_string(t) + (c ? " computed " : " start ") + o);
  }
  void registerStartStop(long s, long e) override {
    calls.push_back("startstop " + std::to_string(s) + " " + std::to_string(e));
  }
  // The double is dropped from the transcript, so the expectations say nothing about its value.
  void markStartEndTask(long t, double) override { calls.push_back("mark " + std::to_string(t)); }
  void setTaskProperty(long t, long k) override {
    calls.push_back("property " + std::to_string(t) + " " + std::to_string(k));
  }
  // The three init operations differ only in their prefix. The index i is not recorded, and the
  // name is put before the value, as in "init3 x=0.0".
  void buildInitsOp1(long i, const std::string& v, const std::string& o) override { calls.push_back("init1 " + o + "=" + v); }
  void buildInitsOp2(long i, const std::string& v, const std::string& o) override { calls.push_back("init2 " + o + "=" + v); }
  void buildInitsOp3(long i, const std::string& v, const std::string& o) override { calls.push_back("init3 " + o + "=" + v); }
};

DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
DAELow::Var var(const std::string& n, DAELow::VarKind kind) {
  return DAELow::Var{cr(n), kind, DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt, {}, -1, cr(n),
                     DAE::emptyElementSource, std::nullopt, std::nullopt, DAE::Flow::NON_CONNECTOR,
                     DAE::Stream::NON_STREAM_CONNECTOR};
}
// Only the first variable set and the first equation list are filled. The remaining sets, arrays
// and event data stay empty, so a test sees just the variables and equations it passed.
DAELow::DAELow sys(const std::vector<DAELow::Var>& vars, const std::vector<DAELow::Equation>& eqs) {
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
}
DAELow::Equation eq(const DAE::Exp& l, const DAE::Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }

class TaskGraphTest : public ::testing::Test {
 protected:
  // Shared with TaskGraph through setBackend, so the test can read the transcript after the graph
  // is built. The fixture makes a new one for each test, which restarts task ids at 1.
  std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
  void SetUp() override {
    DAELow::initModule();
    ZubOptions::resetState();
    TaskGraph::setBackend(rec);
  }
  // Takes the recorder out again, so that a later test does not write into this one's transcript.
  void TearDown() override { TaskGraph::setBackend(nullptr); }
};

TEST_F(TaskGraphTest, NoBlocks) {
  DAELow::DAELow s = sys({var("x", DAELow::VARIABLE{})}, {});
  testing::internal::CaptureStdout();
  TaskGraph::buildTaskgraph(s, {}, {}, {});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "starting buildtaskgraph\ndone building taskgraph, about to build inits.\nleaving TaskGraph.buildTaskgraph\n");
  // Without blocks, only the start task 1 and the end task 2 exist. The variable and sim_time are
  // registered to task 1, and x, which has no start value, is initialised with 0.0 at the very
  // end.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"task 1 start", "task 2 end", "mark 1", "mark 2", "startstop 1 2",
                                                  "result x 1 start x", "result sim_time 1 start time",
                                                  "init3 x=0.0"}));
}

TEST_F(TaskGraphTest, AliasStateAndNonlinear) {
  // y = x (an alias), der(x) = time, z: sin(z) = x (not solvable).
  DAELow::DAELow s = sys({var("x", DAELow::STATE{}), var("y", DAELow::VARIABLE{}), var("z", DAELow::VARIABLE{})},
                         {eq(ref("y"), ref("x")),
                          // Named as the index assignment names derivatives.
                          eq(ref("$DER$x"), ref("time")),
                          eq(DAE::CALL{Absyn::IDENT{"sin"}, {ref("z")}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE},
                             ref("x"))});
  testing::internal::CaptureStdout();
  // The failure is caught rather than left to escape, so the capture is always ended and its text
  // can be shown by the ASSERT below.
  bool built = true;
  try {
    // Positions count from 1: equation 1 (y = x) goes with variable 2 (y), equation 2 with
    // variable 1 (x) and equation 3 with variable 3 (z). This swap is its own inverse, so both
    // assignment vectors are equal. Each block holds one equation.
    TaskGraph::buildTaskgraph(s, {2, 1, 3}, {2, 1, 3}, {{1}, {2}, {3}});
  } catch (const Failure&) {
    built = false;
  }
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(built) << out;
  const std::vector<std::string>& c = rec->calls;
  // Tests for presence only; the order of the calls is not checked here.
  auto has = [&](const std::string& x) { return std::find(c.begin(), c.end(), x) != c.end(); };
  // The alias: a copy task fed by x's start registration.
  EXPECT_TRUE(has("task 3 copy"));
  EXPECT_TRUE(has("edge 1->3 x 0"));
  EXPECT_TRUE(has("result y 3 computed y"));
  EXPECT_TRUE(has("property 3 6"));
  // The state's equation computes $DER$x (the C name of x): a copy of the simulation time.
  EXPECT_TRUE(has("edge 1->4 time 0"));
  // The result is stored under the derivative's name, so the name x still resolves to start task
  // 1.
  EXPECT_TRUE(has("result $DER$x 4 computed x"));
  EXPECT_TRUE(has("result sim_time 1 start time"));
  // sin(z) = x solved numerically.
  EXPECT_NE(std::find(rec->templates.begin(), rec->templates.end(), "res[0]=sin(xloc[0]) - x;\n"), rec->templates.end());
  // The residual is the left side minus the right, with the unknown z written as xloc[0]. The task
  // solving for z has to be the last one created, since its id is taken from the number of
  // templates.
  EXPECT_TRUE(has("result z " + std::to_string(rec->templates.size()) + " computed z"));
  EXPECT_TRUE(has("property " + std::to_string(rec->templates.size()) + " 3"));
}

TEST_F(TaskGraphTest, ExpressionTemplates) {
  // The real exponents show rounding down: 2.7 becomes 2 and -0.5 becomes -1, where cutting off
  // the fraction would give 0. Each %s stands for one operand.
  const struct {
    DAE::Exp e;
    std::string templ;
  } rows[] = {
      {DAE::BINARY{ref("a"), DAE::POW{DAE::ET_REAL{}}, real(2.7)}, "pow(%s,2)"},
      {DAE::BINARY{ref("a"), DAE::POW{DAE::ET_REAL{}}, real(-0.5)}, "pow(%s,-1)"},
      {DAE::CALL{Absyn::IDENT{"f"}, {}, false, false, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE}, "f()"},
      {DAE::IFEXP{ref("c"), ref("a"), ref("b")}, "%s ? %s : %s"},
  };
  for (const auto& r : rows) {
    TaskGraph::buildExpression(r.e);
    // back() is the template of the newest task, so the task for the whole expression must be
    // created after any that its operands need.
    EXPECT_EQ(rec->templates.back(), r.templ);
  }
  testing::internal::CaptureStdout();
  // An array has no template. The messages come from the inside out: first the unsupported case,
  // then the general failure with the expression printed.
  EXPECT_THROW(TaskGraph::buildExpression(DAE::ARRAY{DAE::ET_REAL{}, true, {}}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "TaskGraph.buildExpression(ARRAY) not impl. yet\n-TaskGraph.buildExpression failed\n Exp = {}\n");
}

TEST_F(TaskGraphTest, EmptyBlockChain) {
  DAELow::DAELow s = sys({}, {});
  testing::internal::CaptureStdout();
  // {{}} is a list with one block that has no equations, unlike the empty list in NoBlocks. The
  // failure stops the build before the "done building" line, and each level adds its own message
  // on the way out.
  EXPECT_THROW(TaskGraph::buildTaskgraph(s, {}, {}, {{}}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "starting buildtaskgraph\n-build_blocks failed\n-TaskGraph.buildTaskgraph failed\n");
}

}  // namespace
