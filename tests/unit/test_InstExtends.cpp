// Chains of classes each extending the one before, flattened along the
// compiler's own road: modifiers handed down the chain, local classes of a
// base used further down, equations of every level, a base reached through
// a qualified path and shared by classes of other names, and a class with
// components whose base is a model.
#include <gtest/gtest.h>

#include <string>

#include "InstRoad.hpp"

namespace {

struct Row {
  const char* name;
  const char* source;
  const char* flat;
};

const Row rows[] = {
    {"modifier at each level, the outer one winning",
     "model A1 Real x1; end A1;\n"
     "model A2 extends A1(x1(start = 1.0)); Real x2; end A2;\n"
     "model A3 extends A2(x2(start = 2.0)); Real x3; end A3;\n"
     "model A4 extends A3(x1(start = 4.0)); Real x4; end A4;\n",
     "fclass A4\nReal x1(start = 4.0);\nReal x2(start = 2.0);\nReal x3;\nReal x4;\nend A4;\n"},
    {"local classes of bases used further down",
     "model A1 model L Real v = 1.0; end L; L l1; end A1;\n"
     "model A2 extends A1; model K Real w = 2.0; end K; K k2; end A2;\n"
     "model A3 extends A2; L l3; end A3;\n"
     "model A4 extends A3; K k4; L l4; end A4;\n",
     "fclass A4\nReal l1.v = 1.0;\nReal k2.w = 2.0;\nReal l3.v = 1.0;\nReal k4.w = 2.0;\n"
     "Real l4.v = 1.0;\nend A4;\n"},
    {"equations of every level, own ones first",
     "model A1 Real x1; equation x1 = 1.0; end A1;\n"
     "model A2 extends A1; Real x2; equation x2 = x1; end A2;\n"
     "model A3 extends A2; Real x3; equation x3 = x2; end A3;\n",
     "fclass A3\nReal x1;\nReal x2;\nReal x3;\nequation\n  x3 = x2;\n  x2 = x1;\n  x1 = 1.0;\nend A3;\n"},
    {"base through a qualified path, shared by classes of other names",
     "package Q model X Real a = 1.0; end X; end Q;\n"
     "model B extends Q.X; Real b; end B;\n"
     "model C extends B; Real c; end C;\n"
     "model D extends C; Real d; end D;\n"
     "model T D t; C u; B v; end T;\n",
     "fclass T\nReal t.a = 1.0;\nReal t.b;\nReal t.c;\nReal t.d;\nReal u.a = 1.0;\nReal u.b;\nReal u.c;\n"
     "Real v.a = 1.0;\nReal v.b;\nend T;\n"},
    {"components beside a model base, several per level",
     "model A1 Real p; Real q = 2.0; end A1;\n"
     "model A2 extends A1(p = 3.0); Real r; Real s = q; end A2;\n"
     "model A3 extends A2(r = p); end A3;\n",
     "fclass A3\nReal p = 3.0;\nReal q = 2.0;\nReal r = p;\nReal s = q;\nend A3;\n"},
};

TEST(InstExtends, ChainsFlatten) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    instroad::resetCompiler();
    instroad::expectOutcome(row.source, "", true, row.flat, {});
  }
}

// The expansions kept for one instantiation are forgotten before the next:
// a base whose local class changed between two programs gives the new one.
TEST(InstExtends, NextInstantiationSeesChangedBase) {
  instroad::resetCompiler();
  const std::string chain = "model A2 extends A1; L l2; end A2;\nmodel A3 extends A2; L l3; end A3;\n";
  instroad::expectOutcome("model A1 model L Real v = 1.0; end L; end A1;\n" + chain, "", true,
                          "fclass A3\nReal l2.v = 1.0;\nReal l3.v = 1.0;\nend A3;\n", {});
  instroad::expectOutcome("model A1 model L Real v = 5.0; end L; end A1;\n" + chain, "", true,
                          "fclass A3\nReal l2.v = 5.0;\nReal l3.v = 5.0;\nend A3;\n", {});
}

}  // namespace
