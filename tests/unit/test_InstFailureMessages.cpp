// Mistakes a user writes that fail the flattening: each must say why in a
// message, and only what is true. Calls whose arguments fit no slot of the
// one function of the name, subscripts on a scalar field of an array of
// records, conditions and ranges of the wrong type in equations, statements
// and reductions, assert and terminate with arguments of the wrong type,
// for-equations over elements that are neither Integers nor enumeration
// literals, ranges of bounds no range takes, nested loops whose inner range
// reads the outer iterator, single targets of calls with several outputs,
// min and max of enumeration literals and their reductions, wildcard
// targets, tuple equations whose sides convert in opposite directions,
// assignments to an expression that is no component reference, class-extends
// definitions of a class no base declares, and the order of a cause and the
// lookups that fail because of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"

namespace {

// One row is one program with the complete result expected of it. Rows are filled by position, and
// name and source have the same pointer type, so swapping the two still compiles and would hand
// the title to the compiler as the program. Both point at string literals, which live for the
// whole run, so no row owns or frees them. A new member belongs at the end, or the rows below need
// changing with it.
struct Row {
  const char* name;
  // Only this text is handed over, with no class name beside it, so helper packages and base
  // classes have to stand before the model; a class added after M would become the one flattened.
  // The macro above builds two of these texts from one program. With the argument 1.0 the outputs
  // are a = 1.0, b = 2*1.0 = 2.0 and n = 3, so the message shows (1.0,2.0,3); with time the call
  // remains in the message as M.f3(time).
  const char* source;  // the program's last class is the model
  // This is kept apart from the messages because success and silence are different things: the row
  // with the structural parameter use flattens and still gives a warning. A true value asks for
  // more than a verdict, since the test then looks for a y equal to 2 in the flat model. A new
  // valid row therefore has to declare such a y, even where the case under test has nothing to do
  // with it.
  bool ok;
  // The text is compared whole, with its Error or Warning prefix. An entry is a line of output
  // rather than a whole message, so a message that prints a record type spreads over several. In
  // the row with the record-array input, two errors make six entries: one for d.MM[2], then five
  // for the call, whose text prints the record M.R twice.
  std::vector<std::string> messages;  // every message, oldest first
};

// A tuple equation whose targets convert one way and whose Integer output
// the other, with the call's argument given.
#define TUPLE_EQUATION_OF(arg)                                                              \
  "model M\n  function f3\n    input Real x;\n    output Real a = x;\n    output Real b = 2*x;\n" \
  "    output Integer n = 3;\n  end f3;\n  Integer k;\n  Real r;\nequation\n"                  \
  "  (k, _, r) = f3(" arg ");\nend M;\n"

// Several mistakes have a valid twin close by that differs in little, so that a check made too
// strict shows up as well as one made too lax. In the nested loops, i = 1 and j = 1 make x[j - i]
// read x[0], outside the 3 elements, while the twin's x[j - i + 1] reads x[1]. There the inner
// range i:2 gives the pairs (1,1), (1,2) and (2,2), which is why z[2, 1] gets an equation of its
// own.
const Row rows[] = {
    {"call with more arguments than the function has inputs",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y;\n"
     "  algorithm\n"
     "    y := x;\n"
     "  end f;\n"
     "  Real y = f(1, 2);\n"
     "end M;\n",
     false,
     {"Error: No matching function found for f, candidates are function(x:Real) => Real"}},
    {"call naming an input the function lacks",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y;\n"
     "  algorithm\n"
     "    y := x;\n"
     "  end f;\n"
     "  Real y = f(z = 1);\n"
     "end M;\n",
     false,
     {"Error: No matching function found for f, candidates are function(x:Real) => Real"}},
    {"built-in function with too many arguments",
     "model M\n"
     "  Real y = sin(1, 2);\n"
     "end M;\n",
     false,
     {"Error: No matching function found for sin, candidates are function(x:Real) => Real"}},
    {"record constructor naming a field the record lacks",
     "model M\n"
     "  record R\n"
     "    Real a;\n"
     "  end R;\n"
     "  R r = R(b = 1);\n"
     "end M;\n",
     false,
     {"Error: No matching function found for R, candidates are function(a:Real) => record M.R",
      "Real a;",
      "end M.R;"}},
    {"too many arguments in a package constant's binding",
     "package P\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y;\n"
     "  algorithm\n"
     "    y := x;\n"
     "  end f;\n"
     "  constant Real c = f(1, 2);\n"
     "end P;\n"
     "model M\n"
     "  Real y = P.c;\n"
     "end M;\n",
     false,
     {"Error: No matching function found for f, candidates are function(x:Real) => Real",
      "Error: Class P.c not found in scope M.",
      "Error: Variable P.c not found in scope M"}},
    {"argument that fails on its own gives only its messages",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y;\n"
     "  algorithm\n"
     "    y := x;\n"
     "  end f;\n"
     "  Real y = f(u, 2);\n"
     "end M;\n",
     false,
     {"Error: Class u not found in scope M.",
      "Error: Variable u not found in scope M"}},
    {"subscript on a scalar field of a constant record array",
     "model M\n"
     "  record R\n"
     "    Real MM;\n"
     "  end R;\n"
     "  constant R data[2] = {R(MM = 1), R(MM = 2)};\n"
     "  Real y = data.MM[2];\n"
     "end M;\n",
     false,
     {"Error: Variable data.MM[2] not found in scope M"}},
    {"subscript on a scalar field of a parameter record array",
     "model M\n"
     "  record R\n"
     "    Real MM;\n"
     "  end R;\n"
     "  parameter R data[2] = {R(MM = 1), R(MM = 2)};\n"
     "  Real y = data.MM[2];\n"
     "end M;\n",
     false,
     {"Error: Variable data.MM[2] not found in scope M"}},
    {"subscript on a scalar field of a package record-array constant",
     "package P\n"
     "  record R\n"
     "    Real MM;\n"
     "  end R;\n"
     "  constant R data[2] = {R(MM = 1), R(MM = 2)};\n"
     "end P;\n"
     "model M\n"
     "  Real y = P.data.MM[2];\n"
     "end M;\n",
     false,
     {"Error: Variable P.data.MM[2] not found in scope M"}},
    {"subscript on a nested scalar field, in the package's own constant",
     "package P\n"
     "  record S\n"
     "    Real x;\n"
     "  end S;\n"
     "  record R\n"
     "    S s;\n"
     "  end R;\n"
     "  constant R data[2] = {R(s = S(x = 1)), R(s = S(x = 2))};\n"
     "  constant Real d = data.s.x[2];\n"
     "end P;\n"
     "model M\n"
     "  Real y = P.d;\n"
     "end M;\n",
     false,
     {"Error: Variable data.s.x[2] not found in scope P",
      "Error: Class P.d not found in scope M.",
      "Error: Variable P.d not found in scope M"}},
    {"too many subscripts on an array field of a record-array element",
     "package P\n"
     "  record R\n"
     "    Real MM[2];\n"
     "  end R;\n"
     "  constant R data[2] = {R(MM = {1, 2}), R(MM = {3, 4})};\n"
     "end P;\n"
     "model M\n"
     "  Real y = P.data[1].MM[1, 1];\n"
     "end M;\n",
     false,
     {"Error: Illegal subscript [1,1] for dimensions 2", "Error: Variable P.data[1].MM[1,1] not found in scope M"}},
    {"subscript on a scalar field of a record-array input",
     "model M\n"
     "  record R\n"
     "    Real MM;\n"
     "  end R;\n"
     "  function f\n"
     "    input R d[2];\n"
     "    output Real y;\n"
     "  algorithm\n"
     "    y := d.MM[2];\n"
     "  end f;\n"
     "  Real y = f({R(MM = 1), R(MM = 2)});\n"
     "end M;\n",
     false,
     {"Error: Variable d.MM[2] not found in scope M.f",
      "Error: No matching function found for f({M.R(1.0),M.R(2.0)}) of type function(d:record M.R",
      "Real MM;",
      "end M.R;[2]) => Real, candidates are function(d:record M.R",
      "Real MM;",
      "end M.R;[2]) => Real"}},
    {"element subscript of a record array stays valid",
     "model M\n"
     "  record R\n"
     "    Real MM;\n"
     "  end R;\n"
     "  constant R data[2] = {R(MM = 1), R(MM = 2)};\n"
     "  Real y = data[2].MM;\n"
     "end M;\n",
     true,
     {}},
    {"if-equation with an Integer condition",
     "model M\n"
     "  Real a;\n"
     "equation\n"
     "  if 1 then\n"
     "    a = 1;\n"
     "  else\n"
     "    a = 2;\n"
     "  end if;\n"
     "end M;\n",
     false,
     {"Error: Type error in conditional ( 1). Expected Boolean, got Integer."}},
    {"if-equation with an Integer elseif condition",
     "model M\n"
     "  Real a;\n"
     "  Boolean b = time > 1;\n"
     "equation\n"
     "  if b then\n"
     "    a = 1;\n"
     "  elseif 2 then\n"
     "    a = 3;\n"
     "  else\n"
     "    a = 2;\n"
     "  end if;\n"
     "end M;\n",
     false,
     {"Error: Type error in conditional ( 2). Expected Boolean, got Integer."}},
    {"for-equation over a scalar",
     "model M\n"
     "  Real a[2];\n"
     "  Real r = 2;\n"
     "equation\n"
     "  for i in r loop\n"
     "    a[i] = 1;\n"
     "  end for;\n"
     "end M;\n",
     false,
     {"Error: Type error in for expression (r). Expected array got Real."}},
    {"for-statement over a scalar",
     "model M\n"
     "  Real a;\n"
     "  Real r = 2;\n"
     "algorithm\n"
     "  for i in r loop\n"
     "    a := i;\n"
     "  end for;\n"
     "end M;\n",
     false,
     {"Error: Type error in for expression (r). Expected array got Real."}},
    {"reduction over a scalar",
     "model M\n"
     "  Real r = 2;\n"
     "  Real s = sum(i for i in r);\n"
     "end M;\n",
     false,
     {"Error: Type error in for expression (r). Expected array got Real."}},
    {"assert-equation with an Integer condition",
     "model M\n"
     "equation\n"
     "  assert(1, \"m\");\n"
     "end M;\n",
     false,
     {"Error: Wrong type or wrong number of arguments to assert(1, \"m\")'.", ""}},
    {"assert-equation with a message that is no String",
     "model M\n"
     "equation\n"
     "  assert(time > 0, 1);\n"
     "end M;\n",
     false,
     {"Error: Wrong type or wrong number of arguments to assert(time > 0, 1)'.", ""}},
    {"terminate-equation with a message that is no String",
     "model M\n"
     "equation\n"
     "  when time > 1 then\n"
     "    terminate(1);\n"
     "  end when;\n"
     "end M;\n",
     false,
     {"Error: Wrong type or wrong number of arguments to terminate(1)'.", ""}},
    {"assert-statement with an Integer condition",
     "model M\n"
     "  Real a;\n"
     "algorithm\n"
     "  assert(1, \"m\");\n"
     "  a := 1;\n"
     "end M;\n",
     false,
     {"Error: Wrong type or wrong number of arguments to assert(1, \"m\")'.", ""}},
    {"for-equation over a Real array",
     "model M\n"
     "  Real x;\n"
     "equation\n"
     "  for r in {1.5, 2.5} loop\n"
     "    x = r;\n"
     "  end for;\n"
     "end M;\n",
     false,
     {"Error: The language feature Iteration over {1.5,2.5} of type Real[2] in a for-equation is not "
      "supported. Suggested workaround: Iterate over the indices of the array"}},
    {"for-equation over an Integer array stays valid",
     "model M\n"
     "  Real y = 2;\n"
     "  Real x[3];\n"
     "equation\n"
     "  for r in {3, 1} loop\n"
     "    x[r] = r;\n"
     "  end for;\n"
     "  x[2] = 0;\n"
     "end M;\n",
     true,
     {}},
    {"range with a String step in a binding",
     "model M\n"
     "  Real x[3] = 1:\"a\":3;\n"
     "end M;\n",
     false,
     {"Error: Cannot resolve type of expression 1:\"a\":3 (expressions :1, \"a\", 3 types: Integer, String, "
      "Integer)"}},
    {"range with a String step in a for-equation",
     "model M\n"
     "  Real x[3];\n"
     "equation\n"
     "  for i in 1:\"a\":3 loop\n"
     "    x[i] = i;\n"
     "  end for;\n"
     "end M;\n",
     false,
     {"Error: Cannot resolve type of expression 1:\"a\":3 (expressions :1, \"a\", 3 types: Integer, String, "
      "Integer)"}},
    {"range of Booleans",
     "model M\n"
     "  Boolean b[2] = false:true;\n"
     "end M;\n",
     false,
     {"Error: Cannot resolve type of expression false:true (expressions :false, true types: Boolean, "
      "Boolean)"}},
    {"ranges with a step and of Reals stay valid",
     "model M\n"
     "  Real y = 2;\n"
     "  Real x[2] = 1:2:3;\n"
     "  Real z[2] = 0.5:1.5;\n"
     "end M;\n",
     true,
     {}},
    // The size of an inner range over the outer iterator is tried for and not
    // found: it stays unknown, and what the evaluator said goes with the try.
    {"nested loops over the outer iterator, failing on a position",
     "model M\n"
     "  Real x[3] = {1, 2, 3};\n"
     "  Real y;\n"
     "  Real z[2, 2];\n"
     "equation\n"
     "  for i in 1:2 loop\n"
     "    for j in i:2 loop\n"
     "      z[i, j] = i + j;\n"
     "    end for;\n"
     "  end for;\n"
     "  z[2, 1] = 0;\n"
     "algorithm\n"
     "  for i in 1:2 loop\n"
     "    for r in i:0.5:2 loop\n"
     "      y := r;\n"
     "    end for;\n"
     "    for j in i:2 loop\n"
     "      y := x[j - i];\n"
     "    end for;\n"
     "  end for;\n"
     "end M;\n",
     false,
     {"Error: Illegal subscript [0] for dimensions 3"}},
    {"nested loops over the outer iterator stay valid",
     "model M\n"
     "  Real y = 2;\n"
     "  Real x[3] = {1, 2, 3};\n"
     "  Real w;\n"
     "  Real z[2, 2];\n"
     "equation\n"
     "  for i in 1:2 loop\n"
     "    for j in i:2 loop\n"
     "      z[i, j] = i + j;\n"
     "    end for;\n"
     "  end for;\n"
     "  z[2, 1] = 0;\n"
     "algorithm\n"
     "  for i in 1:2 loop\n"
     "    for r in i:0.5:2 loop\n"
     "      w := r;\n"
     "    end for;\n"
     "    for j in i:2 loop\n"
     "      w := x[j - i + 1];\n"
     "    end for;\n"
     "  end for;\n"
     "end M;\n",
     true,
     {}},
    // An enumeration range of unknown size runs over literals of its
    // enumeration: the loop is valid, and what the evaluator said of the
    // size goes with the try.
    {"nested enumeration loop over the outer literal",
     "model M\n"
     "  type E = enumeration(a, b, c);\n"
     "  Real y = 2;\n"
     "  Real x[E];\n"
     "algorithm\n"
     "  for e in E.a:E.c loop\n"
     "    for f in e:E.c loop\n"
     "      x[f] := 1;\n"
     "    end for;\n"
     "  end for;\n"
     "end M;\n",
     true,
     {}},
    // A single target takes the first of several outputs only where it
    // could take that output alone; otherwise the single assignment's
    // message stands.
    {"single target of several outputs, the first of another type",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y1;\n"
     "    output Real y2;\n"
     "  algorithm\n"
     "    y1 := x;\n"
     "    y2 := 2 * x;\n"
     "  end f;\n"
     "  Integer n;\n"
     "algorithm\n"
     "  n := f(time);\n"
     "end M;\n",
     false,
     {"Error: Type mismatch in assignment in n := M.f(time) of Integer := (Real, Real)"}},
    {"single target of several outputs, an array",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y1;\n"
     "    output Real y2;\n"
     "  algorithm\n"
     "    y1 := x;\n"
     "    y2 := 2 * x;\n"
     "  end f;\n"
     "  Real v[2];\n"
     "algorithm\n"
     "  v := f(time);\n"
     "end M;\n",
     false,
     {"Error: Type mismatch in assignment in v := M.f(time) of Real[2] := (Real, Real)"}},
    {"single target of several outputs, an input of the function",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real y1;\n"
     "    output Real y2;\n"
     "  algorithm\n"
     "    y1 := x;\n"
     "    y2 := 2 * x;\n"
     "  end f;\n"
     "  function h\n"
     "    input Real x;\n"
     "    output Real y;\n"
     "  algorithm\n"
     "    x := f(x);\n"
     "    y := x;\n"
     "  end h;\n"
     "  Real e = h(time);\n"
     "end M;\n",
     false,
     {"Error: Trying to assign to readonly component in x := M.f(x)",
      "Error: No matching function found for h(time) of type function(x:Real) => Real, candidates are "
      "function(x:Real) => Real"}},
    // min and max order literals of one enumeration only.
    {"min of literals of two enumerations",
     "model M\n"
     "  type E = enumeration(a, b, c);\n"
     "  type G = enumeration(x, y);\n"
     "  E v = min(E.a, G.x);\n"
     "end M;\n",
     false,
     {"Error: Wrong type or wrong number of arguments to min(E.a, G.x)'.", ""}},
    {"max of a literal and an Integer",
     "model M\n"
     "  type E = enumeration(a, b, c);\n"
     "  E v = max(E.a, 1);\n"
     "end M;\n",
     false,
     {"Error: Wrong type or wrong number of arguments to max(E.a, 1)'.", ""}},
    {"max reduction of literals bound to an Integer",
     "model M\n"
     "  type E = enumeration(a, b, c);\n"
     "  constant Integer k = max(e for e in E);\n"
     "end M;\n",
     false,
     {"Error: Type mismatch in modifier, expected type Integer, got modifier =M.E.c of type enumeration(a, b, c)"}},
    {"min reduction over literals of two enumerations",
     "model M\n"
     "  type E = enumeration(a, b, c);\n"
     "  type G = enumeration(x, y);\n"
     "  constant E k = min(e for e in {E.a, G.x});\n"
     "end M;\n",
     false,
     {"Error: Type mismatch in array expression. E.a is of type #DAE.T_ENUM# while the elements [G.x] are of type #DAE.T_ENUM#"}},
    {"wildcard among more targets than outputs",
     "model M\n"
     "  function f\n"
     "    input Real x;\n"
     "    output Real a = x;\n"
     "    output Real b = x;\n"
     "  end f;\n"
     "  function g\n"
     "    input Real x;\n"
     "    output Real y;\n"
     "  protected\n"
     "    Real c;\n"
     "  algorithm\n"
     "    (y, _, c) := f(x);\n"
     "  end g;\n"
     "  constant Real k = g(1);\n"
     "end M;\n",
     false,
     {"Error: Tuple assignment only allowed when rhs is function call (in f(x))",
      "Error: No matching function found for g(1) of type function(x:Integer) => Real, candidates are function(x:Real) => "
      "Real"}},
    {"tuple equation converting a target one way and an output the other",
     TUPLE_EQUATION_OF("time"),
     false,
     {"Error: Type mismatch in equation (k,_,r)=M.f3(time) of type (Integer, #ANYTYPE#, Real)=(Real, Real, Integer)"}},
    {"the same tuple equation with its call evaluated",
     TUPLE_EQUATION_OF("1.0"),
     false,
     {"Error: Type mismatch in equation (k,_,r)=(1.0,2.0,3) of type (Integer, #ANYTYPE#, Real)=(Real, Real, Integer)"}},
    {"assignment to an expression that is no component reference",
     "model M\n"
     "  Real a;\n"
     "algorithm\n"
     "  a + 1 := 2;\n"
     "end M;\n",
     false,
     {"Error: Error, trying to assign to an expression that is not a component reference in a + 1 := 2"}},
    {"assignment to a function call",
     "model M\n"
     "  Real a;\n"
     "algorithm\n"
     "  sin(a) := 2;\n"
     "end M;\n",
     false,
     {"Error: Error, trying to assign to an expression that is not a component reference in sin(a) := 2"}},
    {"assignment to a subscripted component stays valid",
     "model M\n"
     "  Real y = 2;\n"
     "  Real a[2];\n"
     "algorithm\n"
     "  a[2] := 1;\n"
     "equation\n"
     "  a[1] = 1;\n"
     "end M;\n",
     true,
     {}},
    {"class extends of a class no base declares",
     "model B\n"
     "  Real z;\n"
     "end B;\n"
     "model M\n"
     "  extends B;\n"
     "  redeclare model extends Q\n"
     "    Real w;\n"
     "  end Q;\n"
     "end M;\n",
     false,
     {"Error: Base class Q not found in scope M"}},
    {"class extends of an inherited class stays valid",
     "model B\n"
     "  replaceable model Q\n"
     "    Real v = 1;\n"
     "  end Q;\n"
     "end B;\n"
     "model M\n"
     "  extends B;\n"
     "  redeclare model extends Q\n"
     "    Real w = 2;\n"
     "  end Q;\n"
     "  Q q;\n"
     "  Real y = 2;\n"
     "end M;\n",
     true,
     {}},
    {"a structural parameter with only a start value, in a component inherited with a modifier that reads it",
     "model C\n"
     "  parameter Integer n = 2;\n"
     "  parameter Boolean use(start = true);\n"
     "  Real v;\n"
     "  Real w if use;\n"
     "equation\n"
     "  v = 1;\n"
     "end C;\n"
     "model X\n"
     "  C c(v(start = 1 / c.n));\n"
     "end X;\n"
     "model M\n"
     "  extends X;\n"
     "  Real y = 2;\n"
     "end M;\n",
     true,
     {"Warning: Parameter use has no value, and is fixed during initialization (fixed=true)"}},
    {"component inherited with a modifier that reads it stays valid",
     "model C\n"
     "  parameter Integer n = 2;\n"
     "  Real v;\n"
     "equation\n"
     "  v = 1;\n"
     "end C;\n"
     "model X\n"
     "  C c(v(start = 1 / c.n));\n"
     "end X;\n"
     "model M\n"
     "  extends X;\n"
     "  Real y = 2;\n"
     "end M;\n",
     true,
     {}},
};

// The whole table runs in one test, and its checks are of the kind that record a failure and go
// on, so one broken row does not hide the rows after it. Rows do not build on each other: each
// brings its full program and begins after a reset, so they can be reordered or added to freely.
// What has to stay fixed is the order of steps inside the loop: reset, flatten, then compare.
TEST(InstFailureMessages, EachMistakeIsNamed) {
  for (const Row& row : rows) {
    // The checks below sit on the same source lines for all rows, so a failure would not tell
    // which program caused it. The trace adds the row's name to the failures reported until the
    // end of this loop body, which is why it comes before the other steps.
    SCOPED_TRACE(row.name);
    // The programs use the names M, P, B, R and f again and again with different bodies, and the
    // message lists are compared in full. A class or message left over from the row before could
    // change both the lookups and the list, so the reset has to come before the flattening and
    // inside the loop, not once ahead of it.
    instroad::resetCompiler();
    // The outcome holds all that the checks need: the verdict, the messages and the flat text. A
    // failing program is an ordinary result here, reported through ok, so the loop goes on to
    // compare its messages.
    instroad::Outcome o = instroad::flatten(row.source);
    // A wrong verdict does not end the row. The messages are still compared afterwards, and their
    // difference usually tells why a program was taken or refused.
    EXPECT_EQ(o.ok, row.ok);
    // The comparison covers number, order and wording, so a message too many fails the row just as
    // a missing one does. This keeps a cause ahead of what follows from it: for P.c the unmatched
    // call f(1, 2) comes first, then the two failed lookups of P.c. It also keeps out untrue
    // follow-ups: for f(u, 2) only the two lines about u may appear, and none saying that f has no
    // match.
    EXPECT_EQ(o.messages, row.messages);
    // The row's expectation decides here, not the outcome. A program that should flatten but fails
    // is therefore searched too and its text printed, while a program meant to fail has nothing
    // asked of its flat text.
    if (row.ok) {
      // An accepted program must also have produced a model, and this one declaration stands for
      // it; the rest of the flat text is not compared. The sources write the Integer 2, and the
      // binding of a Real is printed as 2.0. In the row on the element subscript the value comes
      // from data[2].MM, the second record's field, so a mix-up with the first record would give
      // 1.0 and fail. The flat text is printed when the search finds nothing.
      EXPECT_NE(o.flat.find("Real y = 2.0;"), std::string::npos) << o.flat;
    }
  }
}

// A return leaves a function call and a break the loop around it: either one
// anywhere else in an algorithm section fails the model, found however deep
// it stands in branches; a loop or a function around it makes it valid.
struct LeaveRow {
  const char* name;
  // The rule of the last class holds here too, as the text goes through the same call. In the rows
  // with a class B before M, M is the model flattened although the message names B, the class in
  // which the statement is written.
  const char* source;
  // The verdict has no member of its own and is derived from this list. A model that flattens with
  // a warning cannot be described by such a row, because any entry here means that failure is
  // expected; that case needs the fuller row type above. The table of constants further down uses
  // this type under the same rule.
  std::vector<std::string> messages;  // empty: the model flattens
};

// The rows separate the two rules. A loop makes a break valid but not a return, so the return
// inside a for loop still fails; and the loop's effect ends with it, so the break in the
// if-statement after the loop fails too. Of two misplaced statements only the first in the text is
// reported, even though it stands deeper: the break in the branch comes before the return at the
// top level. In a function the misplaced break also makes the call fail, which adds a second
// message naming f.
const LeaveRow leaveRows[] = {
    {"return in a branch of a model's algorithm",
     "model M\n  Real y;\nalgorithm\n  y := 1;\n  if time > 1 then\n    return;\n  end if;\nend M;\n",
     {"Error: In class M, return statements not allowed outside functions"}},
    {"return inside a loop of a model's algorithm",
     "model M\n  Real y;\nalgorithm\n  for i in 1:2 loop\n    y := i;\n    return;\n  end for;\nend M;\n",
     {"Error: In class M, return statements not allowed outside functions"}},
    {"return in an elsewhen branch of an initial algorithm",
     "model M\n  Real y;\ninitial algorithm\n  when time > 1 then\n    y := 1;\n  elsewhen time > 2 then\n"
     "    return;\n  end when;\nend M;\n",
     {"Error: In class M, return statements not allowed outside functions"}},
    {"return in an inherited section names the base class",
     "model B\n  Real y;\nalgorithm\n  y := 1;\n  return;\nend B;\nmodel M\n  extends B;\nend M;\n",
     {"Error: In class B, return statements not allowed outside functions"}},
    {"return in a component's class",
     "model B\n  Real y;\nalgorithm\n  y := 1;\n  return;\nend B;\nmodel M\n  B b;\nend M;\n",
     {"Error: In class B, return statements not allowed outside functions"}},
    {"break at the top of a model's algorithm",
     "model M\n  Real y;\nalgorithm\n  y := 1;\n  break;\nend M;\n",
     {"Error: In class M, break statements not allowed outside loops"}},
    {"break in the else branch after a loop",
     "model M\n  Real y;\nalgorithm\n  for i in 1:2 loop\n    y := i;\n  end for;\n  if time > 1 then\n"
     "    y := 1;\n  else\n    break;\n  end if;\nend M;\n",
     {"Error: In class M, break statements not allowed outside loops"}},
    {"the first misplaced statement is the one named",
     "model M\n  Real y;\nalgorithm\n  if time > 1 then\n    break;\n  end if;\n  return;\nend M;\n",
     {"Error: In class M, break statements not allowed outside loops"}},
    {"break outside a loop of a function",
     "model M\n  function f\n    input Real x;\n    output Real y;\n  algorithm\n    y := x;\n"
     "    if x > 1 then\n      break;\n    end if;\n  end f;\n  Real y = f(time);\nend M;\n",
     {"Error: In class M.f, break statements not allowed outside loops",
      "Error: No matching function found for f(time) of type function(x:Real) => Real, candidates are "
      "function(x:Real) => Real"}},
    {"breaks inside loops and returns of a function are valid",
     "model M\n  function f\n    input Real x;\n    output Real y;\n  algorithm\n    y := x;\n"
     "    while true loop\n      if y > 3 then\n        return;\n      end if;\n      y := y + 1;\n"
     "    end while;\n  end f;\n  Real y;\nalgorithm\n  y := f(time);\n  for i in 1:3 loop\n"
     "    while y > i loop\n      y := y - 1;\n      break;\n    end while;\n    if y > 2 then\n"
     "      break;\n    end if;\n  end for;\nend M;\n",
     {}},
};

// The steps are those of the table test above, without a look at the flat text: here a valid
// program has only to succeed and stay silent. The last row is the one that guards against
// refusing too much, with a return under a while loop of a function, and breaks both directly in a
// loop and in a branch within one.
TEST(InstFailureMessages, ReturnAndBreakOnlyWhereTheyLeaveSomething) {
  for (const LeaveRow& row : leaveRows) {
    SCOPED_TRACE(row.name);
    // M and B are defined anew from row to row, so the classes of the previous program must be
    // gone before this one is read.
    instroad::resetCompiler();
    instroad::Outcome o = instroad::flatten(row.source);
    // An empty list stands for success: the row of valid breaks and returns expects true, while a
    // row with one or two messages expects false.
    EXPECT_EQ(o.ok, row.messages.empty());
    // Exact equality is what shows that the search ends at the first misplaced statement: in the
    // row with both a break and a return, a second message about the return would fail the
    // comparison.
    EXPECT_EQ(o.messages, row.messages);
  }
}

// A constant of the model read where it has no value fails the model, as a
// package constant does; one that a modifier or its record's default gives a
// value, or that nothing reads, does not.
TEST(InstFailureMessages, ModelConstantReadWithoutValue) {
  // This local table hides the file's table of the same name, so the loop below walks these rows.
  // The message names exactly what was read: c[1] for an element, r.x for a field. With a(c = 2)
  // and a plain b, only b lacks a value, and the message gives the scope as the class A, not the
  // instance b. Reading r.y succeeds with the default 2 although r.x has no value, so it is the
  // field read that counts, not the whole record.
  const LeaveRow rows[] = {
      {"plain constant", "model M\n  constant Real c;\n  Real x = c;\nend M;\n",
       {"Error: No constant value for variable c in scope M."}},
      {"element of an array constant", "model M\n  constant Real c[2];\n  Real x = c[1];\nend M;\n",
       {"Error: No constant value for variable c[1] in scope M."}},
      {"field of a record constant without a default",
       "model M\n  record R\n    Real x;\n    Real y = 2;\n  end R;\n  constant R r;\n  Real x = r.x;\nend M;\n",
       {"Error: No constant value for variable r.x in scope M."}},
      {"instance that got no modifier",
       "model A\n  constant Real c;\n  Real u = c;\nend A;\nmodel M\n  A a(c = 2);\n  A b;\nend M;\n",
       {"Error: No constant value for variable c in scope A."}},
      {"field given by the record's default",
       "model M\n  record R\n    Real x;\n    Real y = 2;\n  end R;\n  constant R r;\n  Real y = r.y;\nend M;\n",
       {}},
      {"instance given a value by its modifier",
       "model A\n  constant Real c;\n  Real u = c;\nend A;\nmodel M\n  A a(c = 2);\nend M;\n", {}},
      {"constant nothing reads", "model M\n  constant Real c;\n  Real x = 1;\nend M;\n", {}},
  };
  for (const LeaveRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Class A appears in two rows, once with the instance b and once without it, so the second
    // must not meet the classes or messages of the first.
    instroad::resetCompiler();
    instroad::Outcome o = instroad::flatten(row.source);
    EXPECT_EQ(o.ok, row.messages.empty());
    // For the three rows with an empty list this also demands silence: a constant that nothing
    // reads may not even cause a warning. For the others it demands a single message, so the
    // failed read must not bring further errors about x or u, the variables bound to it.
    EXPECT_EQ(o.messages, row.messages);
  }
}

}  // namespace
