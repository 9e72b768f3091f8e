/*
 * Checks the exact DOT text that dump prints for a node tree and the small helpers that build
 * parts of it. Each test captures stdout around dump and compares it whole, so separators and line
 * breaks count. Node names carry numbers from the tick counter, which the fixture resets before
 * each test; within one test they run on from dump to dump.
 */
#include "model/Graphviz.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Builtin.hpp"

using namespace Graphviz;

namespace {

template <class F>
std::string captureStdout(F&& f) {
  // Flushed first, so that text buffered earlier cannot end up in the captured output.
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

Node leaf(const std::string& kind) { return TREE_NODE{kind, {}, {}}; }

class GraphvizTest : public ::testing::Test {
 protected:
  void SetUp() override { resetTick(); }
};

TEST_F(GraphvizTest, SingleNode) {
  EXPECT_EQ(captureStdout([] { dump(leaf("K")); }), "graph AST {\nGVNOD0[label=\"K\"];}\n");
}

TEST_F(GraphvizTest, LabelsAndAttributes) {
  EXPECT_EQ(captureStdout([] { dump(LABELLED_NODE{"K", {"A", "B"}, {}, {}}); }),
            "graph AST {\nGVNOD0[label=\"K\\nA\\nB\"];}\n");
  // An empty label list prints like a plain node.
  EXPECT_EQ(captureStdout([] { dump(LABELLED_NODE{"K", {}, {}, {}}); }),
            "graph AST {\nGVNOD1[label=\"K\"];}\n");
  EXPECT_EQ(captureStdout([] { dump(TREE_NODE{"K", {NODE_ATTRIBUTE{"shape", "box"}}, {}}); }),
            "graph AST {\nGVNOD2[label=\"K\",shape=box];}\n");
  // Nothing is escaped.
  EXPECT_EQ(captureStdout([] { dump(leaf("a\"b\\")); }),
            "graph AST {\nGVNOD3[label=\"a\"b\\\"];}\n");
}

TEST_F(GraphvizTest, ChildrenInPreOrderWithEdgesToTheParent) {
  tick();
  tick();  // other parts of the program draw from the same counter
  // With 0 and 1 already drawn, R becomes GVNOD2, C1 GVNOD3 and C2 GVNOD4: a parent takes its
  // number before its children, whose edges name it.
  Node root = TREE_NODE{"R", {}, {leaf("C1"), leaf("C2")}};
  EXPECT_EQ(captureStdout([&] { dump(root); }),
            "graph AST {\nGVNOD2[label=\"R\"];GVNOD3[label=\"C1\"];GVNOD3 -- GVNOD2;\n"
            "GVNOD4[label=\"C2\"];GVNOD4 -- GVNOD2;\n}\n");
  // A second dump numbers on from where the first stopped.
  EXPECT_EQ(captureStdout([&] { dump(leaf("X")); }), "graph AST {\nGVNOD5[label=\"X\"];}\n");
}

TEST_F(GraphvizTest, TextHelpers) {
  EXPECT_THROW(makeAttrReq({}), Failure);
  EXPECT_THROW(makeLabelReq({}), Failure);
  EXPECT_EQ(makeEdge("a", "b"), "a -- b");
  EXPECT_EQ(makeAttr({NODE_ATTRIBUTE{"a", "1"}, NODE_ATTRIBUTE{"b", "2"}}), "[a=1,b=2]");
}

}  // namespace
