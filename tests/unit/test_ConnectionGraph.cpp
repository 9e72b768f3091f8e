// The connection graph on hand-built references: roots and priorities,
// branches, broken connections, the rewriting of Connections.isRoot and the
// trace under "cgraph".
#include "frontend/ConnectionGraph.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace DAE;
using DAE::Exp;
namespace CG = ConnectionGraph;

ComponentRef ref(const std::string& n) { return CREF_IDENT{n, ET_OTHER{}, {}}; }

Exp isRoot(const std::string& n) {
  return CALL{Absyn::QUALIFIED{"Connections", Absyn::IDENT{"isRoot"}}, {CREF{ref(n), ET_OTHER{}}},
              false, true, ET_BOOL{}, InlineType::NO_INLINE};
}
Element eq(const std::string& lhs, const Exp& rhs) {
  return EQUATION{CREF{CREF_IDENT{lhs, ET_BOOL{}, {}}, ET_BOOL{}}, rhs, emptyElementSource};
}
Element marker(const std::string& n) { return EQUATION{CREF{ref(n), ET_REAL{}}, RCONST{0.0}, emptyElementSource}; }

std::vector<std::string> names(const std::vector<ComponentRef>& v) {
  std::vector<std::string> out;
  for (const auto& c : v) out.push_back(::Exp::printComponentRefStr(c));
  return out;
}

class ConnectionGraphTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
};

using Names = std::vector<std::string>;

TEST_F(ConnectionGraphTest, ConstantsAndListsNewestFirst) {
  EXPECT_TRUE(CG::EMPTY.update);
  EXPECT_FALSE(CG::NOUPDATE_EMPTY.update);
  CG::ConnectionGraph g = CG::addDefiniteRoot(CG::EMPTY, ref("a"));
  CG::ConnectionGraph g2 = CG::addDefiniteRoot(g, ref("b"));
  CG::ConnectionGraph g3 = CG::addDefiniteRoot(g, ref("c"));
  EXPECT_EQ(names(CG::getDefiniteRoots(g2)), (Names{"b", "a"}));
  EXPECT_EQ(names(CG::getDefiniteRoots(g3)), (Names{"c", "a"}));
  EXPECT_EQ(names(CG::getDefiniteRoots(g)), Names{"a"});
  EXPECT_TRUE(CG::EMPTY.definiteRoots.empty());
}

TEST_F(ConnectionGraphTest, RootsChosenByPriorityAndComponent) {
  struct Case {
    const char* what;
    CG::ConnectionGraph graph;
    Names roots;
  };
  CG::ConnectionGraph defBranch =
      CG::addBranch(CG::addDefiniteRoot(CG::addDefiniteRoot(CG::EMPTY, ref("r1")), ref("r2")), ref("r1"), ref("r2"));
  CG::ConnectionGraph prio = CG::addConnection(
      CG::addPotentialRoot(CG::addPotentialRoot(CG::EMPTY, ref("a"), 1.0), ref("b"), 0.0), ref("a"), ref("b"), {});
  CG::ConnectionGraph equal = CG::addConnection(
      CG::addPotentialRoot(CG::addPotentialRoot(CG::EMPTY, ref("first"), 2.0), ref("second"), 2.0),
      ref("first"), ref("second"), {});
  CG::ConnectionGraph withDef = CG::addBranch(
      CG::addPotentialRoot(CG::addDefiniteRoot(CG::EMPTY, ref("d")), ref("p"), 0.0), ref("p"), ref("d"));
  CG::ConnectionGraph alone = CG::addPotentialRoot(CG::addDefiniteRoot(CG::EMPTY, ref("d")), ref("q"), 9.0);
  std::vector<Case> cases{
      {"two definite roots joined by a branch both stay", defBranch, {"r2", "r1"}},
      {"the lower priority wins", prio, {"b"}},
      {"of equal priorities the first added wins", equal, {"first"}},
      {"a component with a definite root takes no potential root", withDef, {"d"}},
      {"a potential root alone is chosen whatever its priority", alone, {"q", "d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(CG::findResultGraph(c.graph).roots), c.roots) << c.what;
}

TEST_F(ConnectionGraphTest, IsRootBecomesAConstant) {
  CG::ConnectionGraph g = CG::addConnection(
      CG::addPotentialRoot(CG::addPotentialRoot(CG::EMPTY, ref("a"), 1.0), ref("b"), 0.0), ref("a"), ref("b"), {});
  DAElist dae{{eq("x", isRoot("a")), eq("y", LUNARY{NOT{}, isRoot("a")}), eq("z", isRoot("b")),
               eq("w", Exp(BCONST{true}))},
              DAEUtil::avlTreeNew()};
  DAElist out = CG::handleOverconstrainedConnections(g, dae);
  ASSERT_EQ(out.elements.size(), 4u);
  EXPECT_EQ(out.elements[0].as<EQUATION>().rhs, Exp(BCONST{false}));
  EXPECT_EQ(out.elements[1].as<EQUATION>().rhs, Exp(BCONST{true}));
  EXPECT_EQ(out.elements[2].as<EQUATION>().rhs, Exp(BCONST{true}));
  EXPECT_EQ(out.elements[3], dae.elements[3]);

  // An empty graph passes the model through; a model without elements and
  // a graph gives the empty model.
  EXPECT_EQ(CG::handleOverconstrainedConnections(CG::EMPTY, dae), dae);
  EXPECT_EQ(CG::handleOverconstrainedConnections(g, DAElist{{}, DAEUtil::avlTreeNew()}), DAEUtil::emptyDae);
}

TEST_F(ConnectionGraphTest, ConnectionsClosingCyclesAreBroken) {
  // The connections are taken newest first, so of the cycle a-b-c the
  // first one added closes it.
  CG::ConnectionGraph g = CG::addConnection(CG::EMPTY, ref("a"), ref("b"), {marker("ab")});
  g = CG::addConnection(g, ref("b"), ref("c"), {marker("bc")});
  g = CG::addConnection(g, ref("c"), ref("a"), {marker("ca")});
  CG::ResultGraph r = CG::findResultGraph(g);
  ASSERT_EQ(r.broken.size(), 1u);
  EXPECT_EQ(r.broken[0], marker("ab"));

  // Two definite roots in one tree: the connection reaching the second
  // closes a cycle through the dummy root; then the a-b-c cycle breaks.
  g = CG::addDefiniteRoot(CG::addDefiniteRoot(g, ref("a")), ref("r"));
  g = CG::addConnection(g, ref("r"), ref("c"), {marker("rc")});
  r = CG::findResultGraph(g);
  ASSERT_EQ(r.broken.size(), 2u);
  EXPECT_EQ(r.broken[0], marker("ca"));
  EXPECT_EQ(r.broken[1], marker("ab"));

  DAElist dae{{marker("m")}, DAEUtil::avlTreeNew()};
  DAElist out = CG::handleOverconstrainedConnections(g, dae);
  ASSERT_EQ(out.elements.size(), 3u);
  EXPECT_EQ(out.elements[0], marker("m"));
  EXPECT_EQ(out.elements[2], marker("ab"));
}

TEST_F(ConnectionGraphTest, TraceUnderCgraph) {
  ZubOptions::parseArgs({"+d=cgraph"});
  CG::ConnectionGraph g = CG::addDefiniteRoot(CG::EMPTY, ref("r"));
  g = CG::addPotentialRoot(g, ref("p"), 1.5);
  g = CG::addBranch(g, ref("p"), ref("q"));
  g = CG::addConnection(g, ref("q"), ref("r"), {});
  std::string trace = PrintBuffer::errorContents();
  EXPECT_NE(trace.find("- ConnectionGraph.addDefiniteRoot(r)\n"), std::string::npos);
  EXPECT_NE(trace.find("- ConnectionGraph.addPotentialRoot(p, 1.5)\n"), std::string::npos);
  EXPECT_NE(trace.find("- ConnectionGraph.addBranch(p, q)\n"), std::string::npos);
  EXPECT_NE(trace.find("- ConnectionGraph.addConnection(q, r)\n"), std::string::npos);
  CG::handleOverconstrainedConnections(g, DAElist{{marker("m")}, DAEUtil::avlTreeNew()});
  trace = PrintBuffer::errorContents();
  EXPECT_NE(trace.find("Extra equations from connection graph: 0\n"), std::string::npos);
  EXPECT_NE(trace.find("Roots:\nr\n"), std::string::npos);

  testing::internal::CaptureStdout();
  CG::printConnectionGraph(g);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Connections:\n    q -- r\nBranches:\n    p -- q\n");
}

}  // namespace
