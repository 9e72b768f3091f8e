// Mistakes that used to flatten without a message or with a false one:
// named arguments to operators that read none, a tuple target that holds
// an expression or a function input, positions below 1 in statements that
// always run (for-statement bodies of a known range among them, over the
// whole range, and branches whose condition is known) and in
// when-equation bodies, one target given two values in an extends or
// redeclare modifier, and two inputs or outputs connected whose direction
// comes from their connector class; a protected connector of the class is
// inside for that check, whatever gives its direction. Each comes with a
// valid neighbour that must still flatten, with what it must show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"

namespace {

// One program and all that flattening it must give. The table fills rows by position, so a change
// in the order of these fields has to be carried through each row.
struct Row {
  // Shows up only in the trace of a failing row; it plays no part in the comparison.
  const char* name;
  // The pointer owns nothing. It refers to a literal or to one of the namespace strings built by
  // tupleInto, which have to outlive the test loop.
  const char* source;  // the program's last class is the model
  // Independent of messages: a program can be reported on and still flatten. The row of connectors
  // directed by their class expects four messages together with ok true.
  bool ok;
  // Compared as a whole list, so an empty list demands silence and an extra, missing or reordered
  // entry fails the row. Text is split at line breaks, which is why one message from wrong() takes
  // two entries, the second empty.
  std::vector<std::string> messages;  // every message, oldest first
  // Each entry is searched for as a piece of the flat text, so it need not be a complete line and
  // the order of entries does not matter. Leading spaces do count: "    y := x[0];" asks for at
  // least that much indentation. Rows that must fail leave this empty.
  std::vector<std::string> shown;     // lines the flat text must hold when ok
};

// Only the start of the message; wrong() appends the call as it is printed, then the closing
// characters. The trailing space is part of the compared text. In the delay rows, delay(s, 1,
// delayTime = 2) is refused because 1 already fills the position delayTime names, and delay(s,
// delayMax = 2) because the second position stays empty.
const char* const wrongArgs = "Error: Wrong type or wrong number of arguments to ";
// Fits rows where a position in a three-element array comes to 0, such as x[k - 1] with k = 1.
// Rows with other dimensions spell out their own text: x[i, 1] at i = 0 in a 3 by 2 array gives
// [0,1] for dimensions 3,2, and r[i].x[1] at i = 0 names 2, the size of r, not the 3 of x. A fault
// found in a binding also carries "Variable y: " before the subscript text.
const char* const belowOne = "Error: Illegal subscript [0] for dimensions 3";

// The message ends with a line break, so its last line is empty.
std::vector<std::string> wrong(const std::string& call) { return {wrongArgs + call + "'.", ""}; }

// Rows append the element and the scope, as in "p, from top scope". The element is what counts,
// not how it was written: x(start = 1) and x.start = 2 both give x.start a value and collide. By
// contrast q(start = 3) = 2 sets an attribute and the value of q, two different targets, and is
// accepted. The redeclare row writes its message in full because "Variable c: " comes in the
// middle of this text.
const char* const twoValues = "Error: Multiple modifers in same scope for element ";

// A function g that takes the outputs of h into the given targets, called
// by the model.
std::string tupleInto(const std::string& targets) {
  // The targets go in unchanged, so the caller supplies the parentheses. Each use below includes
  // z, because g ends with y := z and would otherwise read a local that was never assigned. In g,
  // x is the input, y the output, and z and w are protected locals; only the tuple on the left
  // differs between the programs. As h sits inside M, messages and flat text call it M.h.
  return "model M\n"
         "  function h\n    input Real u;\n    output Real a;\n    output Real b;\n"
         "  algorithm\n    a := u;\n    b := u;\n  end h;\n"
         "  function g\n    input Real x;\n    output Real y;\n  protected\n    Real z;\n    Real w;\n"
         "  algorithm\n    " + targets + " := h(x);\n    y := z;\n  end g;\n"
         "  Real y = g(time);\nend M;\n";
}
// The rows keep c_str() of these three strings. Namespace variables of one source file are
// initialised from top to bottom, so the strings must stay defined above the table; moved below
// it, the rows would take pointers from strings not yet constructed. This one writes to the input
// x in the first place of the tuple.
const std::string tupleIntoInput = tupleInto("(x, z)");
// The same fault with the input moved to the second place, so a check that looked only at the
// first target would fail this row.
const std::string tupleIntoInputSecond = tupleInto("(z, x)");
// The valid neighbour: both targets are locals of g, so nothing read-only is written and the
// statement must appear in the flat text as (z, w) := M.h(x).
const std::string tupleIntoLocals = tupleInto("(z, w)");
// Follows the read-only message in both failing rows. The requested type and the only candidate
// are printed alike, so the signature is not what rules g out; the refused assignment in its body
// leaves the call g(time) in M without a usable function. Both messages are expected, the cause
// first.
const char* const noMatchForG =
    "Error: No matching function found for g(time) of type function(x:Real) => Real, candidates are "
    "function(x:Real) => Real";

// Connectors whose direction is given by their class only.
const char* const directedConnectors =
    "model M\n"
    "  connector RealIn = input Real;\n  connector RealOut = output Real;\n"
    "  model Blk\n    RealIn u;\n    RealOut y;\n  end Blk;\n"
    "  Blk b1, b2;\n  RealIn a, b;\n  RealOut e, f;\n"
    "equation\n  connect(b1.u, b2.u);\n  connect(b1.y, b2.y);\n  connect(a, b);\n  connect(e, f);\n"
    "end M;\n";
// kind is "input" or "output", and a and b follow the order in the connect equation: connect(a, b)
// is reported as connecting a to b, and swapped arguments would not match. Fields keep their
// component prefix, as in b1.y.
std::string twoOf(const char* kind, const std::string& a, const std::string& b) {
  // The first piece has to be a std::string, because + cannot join a literal to the pointer kind.
  return std::string("Error: Cannot connect two ") + kind + " variables while connecting " + a + " to " + b +
         " unless one of them is inside and the other outside connector.";
}

// Most faulty loops reach position 0 at one known pass. In 1:1000000, x[1000000 - i] gets there
// only at the last. In x[j - i + 1], i = 1 gives 1 and 2, and i = 2 with j = 1 gives 0. In
// 1000:-1:1 under i <= 600, x[i - 600] is first read at 600, giving 0; later passes give -1 and
// less, so a message with [0] also proves the order of the search. Positions above the size, such
// as x[599] in the x[600 - i] loop, are not what these rows expect to see reported.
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

    // Tuple targets inside a function.
    {"tuple target taking an input of the function", tupleIntoInput.c_str(), false,
     {"Error: Trying to assign to readonly component in (x,z) := M.h(x)", noMatchForG}, {}},
    {"tuple target taking an input in its second place", tupleIntoInputSecond.c_str(), false,
     {"Error: Trying to assign to readonly component in (z,x) := M.h(x)", noMatchForG}, {}},
    {"tuple target of the function's locals", tupleIntoLocals.c_str(), true, {}, {"  (z, w) := M.h(x);"}},

    // One target given two values in an extends or a redeclare modifier.
    {"extends modifier giving a parameter two values",
     "model B\n  parameter Real p = 0;\nend B;\nmodel M\n  extends B(p = 1, p = 2);\nend M;\n",
     false, {std::string(twoValues) + "p, from top scope"}, {}},
    {"extends modifier of a base, in a component",
     "model B\n  Real x;\nend B;\nmodel B2\n  extends B(x(start = 1), x.start = 2);\nend B2;\n"
     "model M\n  B2 c;\nend M;\n",
     false, {std::string(twoValues) + "x.start, from calling scope: c"}, {}},
    {"redeclare modifier giving a parameter two values",
     "model B\n  parameter Real p = 0;\nend B;\nmodel C\n  replaceable B b;\nend C;\n"
     "model M\n  C c(redeclare B b(p = 1, p = 2));\nend M;\n",
     false, {"Error: Variable c: Multiple modifers in same scope for element b.p, from calling scope: c"}, {}},
    {"extends and redeclare modifiers giving each target one value",
     "model B\n  parameter Real p = 0;\n  parameter Real q = 0;\nend B;\n"
     "model C\n  replaceable B b;\nend C;\nmodel D\n  extends B(p = 1, q(start = 3) = 2);\nend D;\n"
     "model M\n  extends C(redeclare B b(p(start = 3) = 2, q = 4));\n  D d;\nend M;\n",
     true, {}, {"parameter Real b.p(start = 3.0) = 2;", "parameter Real b.q = 4;"}},

    // Connectors directed by their class: reported, then accepted, as
    // connectors directed by their declaration are.
    {"two inputs and two outputs directed by their connector class", directedConnectors, true,
     // Inputs of components are judged by their set once the class's
     // equations are in.
     {twoOf("output", "b1.y", "b2.y"), twoOf("input", "a", "b"), twoOf("output", "e", "f"),
      twoOf("input", "b1.u", "b2.u")},
     {}},
    {"an output to an input, and an input to the class's protected one",
     "model M\n"
     "  connector RealIn = input Real;\n  connector RealOut = output Real;\n"
     "  model Blk\n    RealIn u;\n    RealOut y;\n  end Blk;\n"
     "  Blk b1, b2;\n  RealIn a;\n  RealOut e;\nprotected\n  RealIn aInternal;\n"
     "equation\n  connect(b1.y, b2.u);\n  connect(a, b1.u);\n  connect(b2.y, e);\n"
     "  connect(a, aInternal);\nend M;\n",
     true, {}, {"b1.y = b2.u;"}},

    {"directions declared: a public connector to the class's protected one, fields too",
     "model M\n"
     "  connector RealC = Real;\n  connector Pin\n    input Real u;\n    output Real y;\n  end Pin;\n"
     "  input RealC a, b;\n  Pin q;\nprotected\n  input RealC aInternal, bInternal;\n  Pin qInternal;\n"
     "equation\n  connect(a, aInternal);\n  connect(q, qInternal);\n  connect(a, b);\n"
     "  connect(aInternal, bInternal);\nend M;\n",
     // The protected inputs share the set of a and b, refused once.
     true, {twoOf("input", "a", "b")},
     {"a = aInternal;", "q.u = qInternal.u;", "q.y = qInternal.y;"}},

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
    {"for-statement bodies of known ranges",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:2 loop\n    y := x[i];\n    y := x[i - 1];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"nested for statement, its body from both iterators",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:2 loop\n    for j in 1:2 loop\n      y := x[j - i + 1];\n"
     "    end for;\n  end for;\nend M;\n",
     false, {"Error: Illegal subscript [0] for dimensions 3"}, {}},
    {"for-statement range of many values, seen at its end",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000000 loop\n    y := x[1000000 - i];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"for statements whose bad passes never run",
     "model M\n  parameter Integer n = 2;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n"
     "  for i in {1, 0} loop\n    y := x[i + 0];\n    break;\n  end for;\n"
     "  for i in 1:0 loop\n    y := x[i - 1];\n  end for;\n"
     "  for i in 1:n loop\n    y := x[i - 1];\n  end for;\n"
     "  for i in 3:-1:2 loop\n    y := x[i - 1];\n  end for;\n"
     "  for i in 1:2 loop\n    if n > 1 then\n      break;\n    end if;\n    y := x[i - 1];\n  end for;\n"
     "end M;\n",
     true, {}, {"  for i in {3,2} loop"}},
    {"branch of an if whose conditions are known, after an elseif",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  if k > 1 then\n    y := 1;\n  elseif k == 1 then\n    y := x[k - 1];\n  end if;\nend M;\n",
     false, {belowOne}, {}},
    {"branch known in one pass of a for statement",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:3 loop\n    if i == 2 and not i > 2 then\n      y := x[i - 2];\n    end if;\n"
     "  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"while statement whose condition is true",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  while true loop\n    y := x[k - 1];\n    break;\n  end while;\nend M;\n",
     false, {belowOne}, {}},
    {"statement after a loop that may break",
     "model M\n  constant Integer k = 1;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:3 loop\n    if time > 1 then\n      break;\n    end if;\n  end for;\n"
     "  y := x[k - 1];\nend M;\n",
     false, {belowOne}, {}},
    // The first pass in the range's order whose position is below 1 is
    // the one reported, also in the middle of a long range.
    {"middle of a long range, position falling with the iterator",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    y := x[600 - i];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long array of values",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2} loop\n    y := x[i - 1];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long range seen from an inner loop",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    for j in 1:2 loop\n      y := x[j + 600 - i];\n    end for;\n"
     "  end for;\nend M;\n",
     false, {belowOne}, {}},
    // A condition on the iterator is known in the middle of a long range
    // as the values for which it holds.
    {"middle of a long range, branch taken at one value",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    if i == 500 then\n      y := x[i - 500];\n    end if;\n"
     "  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long range, branch of two bounds",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    if i >= 400 and i < 402 then\n      y := x[i - 400];\n    end if;\n"
     "  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long range, else of a condition that fails at one value",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    if i <> 700 then\n      y := x[1];\n    else\n      y := x[i - 700];\n"
     "    end if;\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long range, elseif after a false first condition",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    if i < 600 or i > 900 then\n      y := x[1];\n"
     "    elseif not i < 650 then\n      y := x[i - 650];\n    else\n      y := x[2];\n    end if;\n"
     "  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a falling range, first value in its order that takes the branch",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1000:-1:1 loop\n    if i <= 600 then\n      y := x[i - 600];\n    end if;\n"
     "  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long range, branch in an inner loop",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:1000 loop\n    for j in 1:2 loop\n      if i == 500 and j == 2 then\n"
     "        y := x[i - 500];\n      end if;\n    end for;\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"middle of a long range, branches that keep their positions",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real z[1000];\n  Real y;\n"
     "algorithm\n"
     "  for i in 1:1000 loop\n    if i > 500 then\n      y := z[i - 500];\n    end if;\n  end for;\n"
     "  for i in 1:1000 loop\n    if i == 5000 then\n      y := z[i - 5000];\n    end if;\n  end for;\n"
     "  for i in 1:1000 loop\n    if i * i == 250000 or i == 500 and time > 1 then\n"
     "      y := x[i - 500];\n    end if;\n  end for;\n"
     "  for i in 1:1000 loop\n    if i == 400 then\n      break;\n    end if;\n"
     "    if i == 500 then\n      y := x[i - 500];\n    end if;\n  end for;\n"
     "end M;\n",
     true, {}, {"    if i == 5000 then"}},
    {"middle of a long for-equation range",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y[1000];\n"
     "equation\n  for i in 1:1000 loop\n    y[i] = x[if i == 600 then i - 600 else 1];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    // The message names the dimensions of the level whose position is
    // below 1, also for a plain iterator and a field of an array element.
    {"plain iterator position in a for statement",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in {1, 0} loop\n    y := x[i];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"plain iterator position in a for equation",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y[2];\n"
     "equation\n  for i in {1, 0} loop\n    y[i + 1] = x[i];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"plain iterator position, first of two",
     "model M\n  Real x[3, 2] = {{1, 2}, {3, 4}, {5, 6}};\n  Real y;\n"
     "algorithm\n  for i in {1, 0} loop\n    y := x[i, 1];\n  end for;\nend M;\n",
     false, {"Error: Illegal subscript [0,1] for dimensions 3,2"}, {}},
    {"field of an array element, position from both iterators",
     "model M\n  record R\n    Real x[3];\n  end R;\n  R r[2](each x = {1, 2, 3});\n  Real y;\n"
     "algorithm\n  for i in {1, 2} loop\n    for j in {1, 0} loop\n      y := r[i].x[j];\n"
     "    end for;\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"field of a component of an array, computed position in a for equation",
     "model M\n  model S\n    Real x[3] = {1, 2, 3};\n  end S;\n  S s[2];\n  Real y[2];\n"
     "equation\n  for j in {1, 0} loop\n    y[j + 1] = s[2].x[j - 1 + 1];\n  end for;\nend M;\n",
     false, {belowOne}, {}},
    {"array element of a record, plain iterator position",
     "model M\n  record R\n    Real x[3];\n  end R;\n  R r[2](each x = {1, 2, 3});\n  Real y;\n"
     "algorithm\n  for i in {1, 0} loop\n    y := r[i].x[1];\n  end for;\nend M;\n",
     false, {"Error: Illegal subscript [0] for dimensions 2"}, {}},
    {"array constructor in a binding, plain iterator position",
     "model M\n  Real x[2] = {1, 2};\n  Real y[2] = {x[i] for i in {1, 0}};\nend M;\n",
     false, {"Error: Variable y: Illegal subscript [0] for dimensions 2"}, {}},
    {"array constructor in a binding, computed position of two iterators",
     "model M\n  Real x[3, 2] = {{1, 2}, {3, 4}, {5, 6}};\n"
     "  Real y[2, 2] = {x[i - 1, j] for i in {2, 1}, j in {1, 2}};\nend M;\n",
     false, {"Error: Variable y: Illegal subscript [0,1] for dimensions 3,2"}, {}},
    {"array constructor in a binding, positions in range",
     "model M\n  Real x[3] = {1, 2, 3};\n  Real y[2] = {x[i] + x[i - 1] for i in {3, 2}};\nend M;\n",
     true, {}, {"Real y[1] = x[3] + x[2];", "Real y[2] = x[2] + x[1];"}},
    // A position read from a constant without a value: that cause is the
    // only message.
    {"position from a package constant without a value",
     "package P\n  constant Integer ki;\n  constant Real arr[2] = {1, 2};\nend P;\n"
     "model M\n  Real y;\nequation\n  y = P.arr[P.ki];\nend M;\n",
     false, {"Error: No constant value for variable P.ki in scope M."}, {}},
    {"position from a constant of the model without a value",
     "model M\n  constant Integer ki;\n  Real x[2] = {1, 2};\n  Real y;\n"
     "algorithm\n  y := x[ki];\nend M;\n",
     false, {"Error: No constant value for variable ki in scope M."}, {}},
    {"statements that a known condition or a break may keep from running",
     "model M\n  constant Integer k = 1;\n  parameter Boolean b = true;\n  parameter Integer n = 2;\n"
     "  Real x[3] = {1, 2, 3};\n  Real z[1000];\n  Real y;\n"
     "algorithm\n"
     "  if false then\n    y := x[k - 1];\n  elseif b then\n    y := x[k - 1];\n  end if;\n"
     "  while false loop\n    y := x[k - 1];\n  end while;\n"
     "  for i in 1:3 loop\n    if i == 3 then\n      break;\n    end if;\n    y := x[3 - i];\n  end for;\n"
     "  for i in 1:1000 loop\n    if i == 500 then\n      break;\n    end if;\n    y := z[1000 - i];\n  end for;\n"
     "  while true loop\n    if time > 1 then\n      break;\n    end if;\n  end while;\n"
     "  y := x[k - 1];\n"
     "end M;\n",
     true, {}, {"  while true loop"}},
    // A model's algorithm has no call to return from: the return is the
    // fault named, before any position.
    {"statement after a loop of unknown range that may return",
     "model M\n  constant Integer k = 1;\n  parameter Integer n = 2;\n  Real x[3] = {1, 2, 3};\n  Real y;\n"
     "algorithm\n  for i in 1:n loop\n    if time > 2 then\n      return;\n    end if;\n  end for;\n"
     "  y := x[k - 1];\nend M;\n",
     false, {"Error: In class M, return statements not allowed outside functions"}, {}},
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

// Takes each row through the same steps: reset, flatten, then compare the outcome, the messages
// and parts of the flat text. The expectations do not abort, so a row with the wrong outcome still
// shows its messages, and the rows after it still run.
TEST(InstCertainMistakes, EachIsNamedAndNeighboursStay) {
  // Rows do not build on each other, so they can be added, removed or moved freely, provided that
  // a program built at run time is defined before the table.
  for (const Row& row : rows) {
    // Names the row in each failure reported below. The trace ends with the loop body, so it does
    // not carry over to the next row.
    SCOPED_TRACE(row.name);
    // Has to come before each flatten. Nearly all programs define a model M, and several a model B
    // with different contents, while the message list is compared exactly; state kept from an
    // earlier row could change the result of this one.
    instroad::resetCompiler();
    // The outcome carries three things used here: whether flattening succeeded, the messages it
    // gave, and the flat text.
    instroad::Outcome o = instroad::flatten(row.source);
    // Checked in both directions: a faulty program that flattens fails the row, and so does a
    // valid neighbour that is refused.
    EXPECT_EQ(o.ok, row.ok);
    // Exact equality also catches follow-on messages. For P.arr[P.ki] with no value for ki, the
    // missing value must be the sole message, with no subscript error after it.
    EXPECT_EQ(o.messages, row.messages);
    // These lines show how valid input was read, not just that it passed. String(s,
    // significantDigits = 3) must appear as String(s,0,true,3), with the skipped arguments filled
    // in, and {x[i] + x[i - 1] for i in {3, 2}} must give x[3] + x[2] for y[1] and x[2] + x[1] for
    // y[2]. A failure prints the whole flat text, since the missing line alone would not show what
    // came out instead.
    for (const std::string& line : row.shown) EXPECT_NE(o.flat.find(line), std::string::npos) << o.flat;
  }
}

}  // namespace
