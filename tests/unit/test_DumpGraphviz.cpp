/*
 * Checks the Graphviz form of a syntax tree in two ways: the exact text that dump writes to
 * standard output, and the node tree that buildGraphviz returns. Small builders fill in fixed
 * defaults for names, positions and flags, so a test spells out only what changes the result. Node
 * names carry a running number, which the fixture resets before each test; without that the
 * expected GVNOD0, GVNOD1 and so on would depend on which tests ran earlier.
 */
#include "model/DumpGraphviz.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/Builtin.hpp"

using namespace Absyn;
using Graphviz::LABELLED_NODE;
using Graphviz::Node;
using Graphviz::TREE_NODE;

namespace {

// Flushing first sends text that is still buffered to the real output, so it cannot end up in the
// result. f must not let an exception out: the capture would stay open, and Google Test allows
// only one at a time.
template <class F>
std::string captureStdout(F&& f) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

Exp var(const std::string& n) { return CREF{CREF_IDENT{n, {}}}; }
Info info() { return INFO{"m.mo", false, 1, 1, 1, 1, TIMESTAMP{0.0, 0.0}}; }
Class cls(const std::string& name, Restriction r, ClassDef body) {
  return CLASS{name, false, false, false, r, body, info()};
}
Class model(std::vector<ClassPart> parts) { return cls("M", R_MODEL{}, PARTS{parts, std::nullopt}); }
Program program(std::vector<Class> classes) {
  return PROGRAM{std::move(classes), TOP{}, TIMESTAMP{0.0, 0.0}};
}
// final_ reaches the printed node as the final attribute, so the default gives final=false in the
// expected texts.
ElementItem element(const ElementSpec& spec, bool final_ = false) {
  return ELEMENTITEM{ELEMENT{final_, std::nullopt, InnerOuter::UNSPECIFIED, "component", spec,
                             info(), std::nullopt}};
}
// The declaration "Real x" without modification, condition or comment. Its type and its component
// become two separate children of the COMPONENTS node.
ElementSpec realX() {
  return COMPONENTS{ATTR{false, false, Variability::VAR, Direction::BIDIR, {}},
                    TPATH{IDENT{"Real"}, std::nullopt},
                    {COMPONENTITEM{COMPONENT{"x", {}, std::nullopt}, std::nullopt, std::nullopt}}};
}
EquationItem xEquals1() { return EQUATIONITEM{EQ_EQUALS{var("x"), INTEGER{1}}, std::nullopt}; }

// leaf and node build expected trees without attributes; a node that needs attributes or label
// lines is written out in the test.
Node leaf(const std::string& k) { return TREE_NODE{k, {}, {}}; }
Node node(const std::string& k, std::vector<Node> children) { return TREE_NODE{k, {}, children}; }

class DumpGraphvizTest : public ::testing::Test {
 protected:
  void SetUp() override { resetTick(); }
};

TEST_F(DumpGraphvizTest, EmptyProgramIsTheRootAlone) {
  // A line break follows the header and each edge, not a node. With no edge here, the closing
  // brace comes right after the root.
  EXPECT_EQ(captureStdout([] { DumpGraphviz::dump(program({})); }),
            "graph AST {\nGVNOD0[label=\"ROOT\"];}\n");
}

TEST_F(DumpGraphvizTest, ModelWithAComponentAndAnEquation) {
  Program p = program({model({PUBLIC{{element(realX())}}, EQUATIONS{{xEquals1()}}})});
  // Numbers are handed out from the top down, and a node is printed before its children. The edge
  // to its parent follows only when its whole subtree is done: GVNOD3 is numbered before GVNOD4 to
  // GVNOD7, but "GVNOD3 -- GVNOD2" comes after all of their edges. The child stands on the left of
  // each edge.
  EXPECT_EQ(captureStdout([&] { DumpGraphviz::dump(p); }),
            "graph AST {\n"
            "GVNOD0[label=\"ROOT\"];GVNOD1[label=\"MODEL\"];GVNOD2[label=\"PUBLIC\"];"
            "GVNOD3[label=\"ELEMENT\",final=false];GVNOD4[label=\"COMPONENTS\"];"
            "GVNOD5[label=\"Real\"];GVNOD5 -- GVNOD4;\n"
            "GVNOD6[label=\"COMPONENT\\nx\"];GVNOD7[label=\"x\"];GVNOD7 -- GVNOD6;\n"
            "GVNOD6 -- GVNOD4;\n"
            "GVNOD4 -- GVNOD3;\n"
            "GVNOD3 -- GVNOD2;\n"
            "GVNOD2 -- GVNOD1;\n"
            "GVNOD8[label=\"EQUATIONS\"];GVNOD9[label=\"EQ_EQUALS\\nx = 1\"];GVNOD9 -- GVNOD8;\n"
            "GVNOD8 -- GVNOD1;\n"
            "GVNOD1 -- GVNOD0;\n"
            "}\n");
}

TEST_F(DumpGraphvizTest, ErrorLeavesAtEachLevel) {
  // An if-equation has no drawn form and becomes EQ_ERROR, while its neighbours in the same
  // section are still drawn.
  EquationItem ifEq = EQUATIONITEM{EQ_IF{var("c"), {}, {}, {}}, std::nullopt};
  EquationItem conn =
      EQUATIONITEM{EQ_CONNECT{CREF_QUAL{"a", {}, CREF_IDENT{"p", {}}}, CREF_IDENT{"b", {}}},
                   std::nullopt};
  // The range has no step, so the label reads "i in 1:3" with two bounds.
  EquationItem forEq = EQUATIONITEM{
      EQ_FOR{{{"i", RANGE{INTEGER{1}, std::nullopt, INTEGER{3}}}}, {xEquals1()}}, std::nullopt};
  AlgorithmItem assign = ALGORITHMITEM{ALG_ASSIGN{var("x"), INTEGER{1}}, std::nullopt};
  AlgorithmItem ret = ALGORITHMITEM{ALG_RETURN{}, std::nullopt};
  Class nested = cls("I", R_PACKAGE{}, PARTS{{}, std::nullopt});
  // A class defined by another type instead of by parts. As an element it becomes ELSPEC_ERROR,
  // unlike the nested package above, whose body is a list of parts.
  Class shortCls = cls("T", R_TYPE{}, DERIVED{TPATH{IDENT{"Real"}, std::nullopt},
                                             ATTR{false, false, Variability::VAR,
                                                  Direction::BIDIR, {}},
                                             {}, std::nullopt});
  // How far an unsupported item spreads depends on where it stands. The annotation among the
  // public elements vanishes, so five items give four ELEMENT nodes. An annotation among equations
  // turns its whole section into PART_ERROR, although x = 1 beside it could be drawn. An
  // annotation among algorithms costs just its own leaf, ALG_ERROR.
  Program p = program({model({
      PUBLIC{{ANNOTATIONITEM{ANNOTATION{{}}}, element(CLASSDEF{true, nested}),
              element(EXTENDS{QUALIFIED{"A", IDENT{"B"}}, {}, std::nullopt}),
              element(IMPORT{QUAL_IMPORT{IDENT{"A"}}, std::nullopt}),
              element(CLASSDEF{false, shortCls})}},
      PROTECTED{{ELEMENTITEM{TEXT{std::nullopt, "t", info()}}}},
      INITIALEQUATIONS{{xEquals1()}},
      EQUATIONS{{ifEq, conn, forEq}},
      EQUATIONS{{xEquals1(), EQUATIONITEMANN{ANNOTATION{{}}}}},
      ALGORITHMS{{assign, ret, ALGORITHMITEMANN{ANNOTATION{{}}}}},
  })});
  auto el = [](Node spec) { return Node{TREE_NODE{"ELEMENT", {{"final", "false"}}, {spec}}}; };
  Node expected = node(
      "ROOT",
      {node("MODEL",
            {node("PUBLIC", {el(TREE_NODE{"CLASSDEF", {{"replaceable", "true"}},
                                          {node("PACKAGE", {})}}),
                             el(node("EXTENDS", {leaf("A.B")})), el(leaf("ELSPEC_ERROR")),
                             el(leaf("ELSPEC_ERROR"))}),
             leaf("PART_ERROR"), leaf("PART_ERROR"),
             node("EQUATIONS",
                  {leaf("EQ_ERROR"), Node{LABELLED_NODE{"EQ_CONNECT", {"connect(a.p,b)"}, {}, {}}},
                   Node{LABELLED_NODE{"EQ_FOR", {"i in 1:3"}, {},
                                      {Node{LABELLED_NODE{"EQ_EQUALS", {"x = 1"}, {}, {}}}}}}}),
             leaf("PART_ERROR"),
             node("ALGORITHMS", {leaf("ALG_ASSIGN"), leaf("ALG_ERROR"), leaf("ALG_ERROR")})})});
  // Comparing trees instead of text keeps node numbers and print order out of this test.
  EXPECT_EQ(DumpGraphviz::buildGraphviz(p), expected);
}

TEST_F(DumpGraphvizTest, ShortTopLevelClassPrintsNothingAndFails) {
  // The same kind of body that gives an error leaf inside a model makes the whole dump fail at the
  // top level.
  Program p = program({cls("E", R_TYPE{}, ENUMERATION{ENUM_COLON{}, std::nullopt})});
  // The exception is caught inside the lambda, so captureStdout can still end its capture. The
  // empty output shows that the failure comes before even the "graph AST {" line is written.
  std::string out = captureStdout([&] { EXPECT_THROW(DumpGraphviz::dump(p), Failure); });
  EXPECT_EQ(out, "");
}

}  // namespace
