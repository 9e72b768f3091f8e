// Mistakes that used to flatten without a message or with a false one:
// named arguments to operators that read none, a tuple target that holds
// an expression, and positions below 1 in statements that always run and
// in when-equation bodies. Each comes with a valid neighbour that must
// still flatten, with what it must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"

namespace {

struct Row {
  const char* name;
  const char* source;  // the program's last class is the model
  bool ok;
  std::vector<std::string> messages;  // every message, oldest first
  std::vector<std::string> shown;     // lines the flat text must hold when ok
};

const char* const wrongArgs = "Error: Wrong type or wrong number of arguments to ";
const char* const belowOne = "Error: Illegal subscript [0] for dimensions 3";

// The message ends with a line break, so its last line is empty.
std::vector<std::string> wrong(const std::string& call) { return {wrongArgs + call + "'.", ""}; }

const Row rows[] = {
    // Named arguments to built-in operators.
    {"sum with a named argument",
     "model M\n  Real x[2] = {1, 2};\n  Real s = sum(x, y = 1);\nend M;\n",
     false, wrong("sum(x, y = 1)"), {}},
    {"abs with a named argument",
     "model M\n  Real s = time;\n  Real t = abs(s, y = 1);\nend M;\n",
     false, wrong("abs(s, y = 1)"), {}},
    {"max with only named arguments",
     "model M\n  Real s = max(a = 1, b = 2);\nend M;\n",
     false, wrong("max(a = 1, b = 2)"), {}},
    {"delay naming a parameter it has not",
     "model M\n  Real s = time;\n  Real d = delay(s, 1, y = 2);\nend M;\n",
     false, wrong("delay(s, 1, y = 2)"), {}},
    {"delay given a position twice",
     "model M\n  Real s = time;\n  Real d = delay(s, 1, delayTime = 2);\nend M;\n",
     false, wrong("delay(s, 1, delayTime = 2)"), {}},
    {"delay with a gap before its named argument",
     "model M\n  Real s = time;\n  Real d = delay(s, delayMax = 2);\nend M;\n",
     false, wrong("delay(s, delayMax = 2)"), {}},
    {"delay and String read their named arguments",
     "model M\n"
     "  Real s = time;\n"
     "  Real d = delay(s, 1, delayMax = 2);\n"
     "  Real e = delay(expr = s, delayTime = 1);\n"
     "  String t = String(s, significantDigits = 3);\n"
     "end M;\n",
     true, {},
     {"Real d = delay(s,1.0,2.0);", "Real e = delay(s,1.0,1.0);", "String t = String(s,0,true,3);"}},

    // Tuple targets.
    {"tuple target holding an expression",
     "model M\n"
     "  function f\n    input Real u;\n    output Real a;\n    output Real b;\n"
     "  algorithm\n    a := u;\n    b := u;\n  end f;\n"
     "  Real a;\n  Real b;\n"
     "algorithm\n  (a + 1, b) := f(time);\nend M;\n",
     false, {"Error: Tuple (a + 1,b)  must contain component references only"}, {}},
    {"tuple target of references",
     "model M\n"
     "  function f\n    input Real u;\n    output Real a;\n    output Real b;\n"
     "  algorithm\n    a := u;\n    b := u;\n  end f;\n"
     "  Real a;\n  Real b;\n"
     "algorithm\n  (a, b) := f(time);\nend M;\n",
     true, {}, {"  (a, b) := M.f(time);"}},

    // Positions computed below 1.
    {"statement at the top of an algorithm",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  y := 0;\n  y := x[k - 1];\nend M;\n",
     false, {belowOne}, {}},
    {"statements that may not run keep their positions",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n"
     "  if time > 1 then\n    y := x[k - 1];\n  else\n    y := 0;\n  end if;\n"
     "  when time > 2 then\n    y := x[k - 1];\n  end when;\n"
     "  while time < 0 loop\n    y := x[k - 1];\n  end while;\n"
     "  for i in 1:2 loop\n    y := if i > 1 then x[i - 1] else x[i];\n  end for;\n"
     "  y := if time > 1 then x[k - 1] else 0;\n"
     "end M;\n",
     true, {}, {"    y := x[0];"}},
    {"function statements run only when called",
     "model M\n"
     "  function g\n    input Real x[3];\n    output Real y;\n"
     "  algorithm\n    y := x[0 + 1];\n  end g;\n"
     "  Real x[3] = {1, 2, 3};\n  Real y = g(x);\nend M;\n",
     true, {}, {"Real y = M.g({x[1],x[2],x[3]});"}},
    {"when-equation body",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  discrete Real y;\n"
     "equation\n  when time > 0.5 then\n    y = x[k - 1];\n  end when;\nend M;\n",
     false, {belowOne}, {}},
    {"elsewhen body",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  discrete Real y;\n"
     "equation\n  when time > 0.5 then\n    y = x[k];\n  elsewhen time > 0.7 then\n"
     "    y = x[k - 1];\n  end when;\nend M;\n",
     false, {belowOne}, {}},
    {"when-equation body guarding its position",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  discrete Real y;\n"
     "equation\n  when time > 0.5 then\n    y = if time > 1 then x[k - 1] else x[k];\n  end when;\nend M;\n",
     true, {}, {"  y = if time > 1.0 then x[0] else x[1];"}},
};

TEST(InstCertainMistakes, EachIsNamedAndNeighboursStay) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    instroad::resetCompiler();
    instroad::Outcome o = instroad::flatten(row.source);
    EXPECT_EQ(o.ok, row.ok);
    EXPECT_EQ(o.messages, row.messages);
    for (const std::string& line : row.shown) EXPECT_NE(o.flat.find(line), std::string::npos) << o.flat;
  }
}

}  // namespace
