// A call that leaves out an input without a default does not fit the
// function: the flattening fails and names the candidate. An input with a
// default may be left out, also one whose default reads another input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"

namespace {

// Flattens small models whose calls leave out inputs and checks each outcome against a table. For
// each row the test wraps this shared text and the row's own body in model M, resets the compiler,
// flattens the source and compares the success flag and the whole message list. A row that
// succeeds must also show the computed value in the flat text. The body comes after these
// declarations, so it can use f, g, s and R and can open its own equation section.
const char* const functions =
    "  function f\n"
    "    input Real x;\n"
    "    input Real z;\n"
    "    output Real y;\n"
    "  algorithm\n"
    "    y := x;\n"
    "  end f;\n"
    "  function g\n"
    "    extends f;\n"
    "  end g;\n"
    "  function s\n"
    "    input Real x[:];\n"
    "    input Integer n = size(x, 1);\n"
    "    input Real z = 1;\n"
    "    output Real y;\n"
    "  algorithm\n"
    "    y := n * z;\n"
    "  end s;\n"
    "  record R\n"
    "    Real a;\n"
    "    Real b;\n"
    "  end R;\n";

struct Row {
  const char* name;
  const char* body;  // the model's own part, after the functions
  bool ok;
  // Compared for equality with the complete list, so an extra, missing or reordered message fails
  // the row. A printed record type takes up several entries.
  std::vector<std::string> messages;  // every message, oldest first
};

const Row rows[] = {
    {"last input left out",
     "  Real y = f(1);\n",
     false,
     {"Error: No matching function found for f(1) of type function(x:Integer, z:Real) => Real, "
      "candidates are function(x:Real, z:Real) => Real"}},
    {"input inherited from a base left out",
     "  Real y = g(1);\n",
     false,
     {"Error: No matching function found for g(1) of type function(x:Integer, z:Real) => Real, "
      "candidates are function(x:Real, z:Real) => Real"}},
    {"named argument, the other input left out",
     "  Real y = f(x = 1);\n",
     false,
     {"Error: No matching function found for f(1) of type function(x:Real, z:Real) => Real, "
      "candidates are function(x:Real, z:Real) => Real"}},
    {"record field without a default left out",
     "  R r;\nequation\n  r = R(a = 1);\n",
     false,
     {"Error: Error, input b of R has no value: it is not given and its default cannot be "
      "computed from the arguments of the call",
      "Error: No matching function found for R(1) of type function(a:Real, b:Real) => record M.R",
      "Real a;", "Real b;",
      "end M.R;, candidates are function(a:Real, b:Real) => record M.R",
      "Real a;", "Real b;", "end M.R;"}},
    {"default reading another input and a constant default",
     "  Real y = s({1, 2});\n",
     true,
     {}},
    {"default reading another input, the later one given by name",
     "  Real y = s({1}, z = 2);\n",
     true,
     {}},
};

TEST(CallRequiredInputs, LeavingOutAnInputWithoutDefaultFails) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    instroad::resetCompiler();
    const std::string source = std::string("model M\n") + functions + row.body + "end M;\n";
    instroad::Outcome o = instroad::flatten(source);
    EXPECT_EQ(o.ok, row.ok);
    EXPECT_EQ(o.messages, row.messages);
    if (row.ok) {
      // Both successful rows come to 2, so one search text serves them: s({1, 2}) has n = 2 and z
      // = 1, while s({1}, z = 2) has n = 1 and z = 2.
      EXPECT_NE(o.flat.find("y = 2.0;"), std::string::npos) << o.flat;
    }
  }
}

}  // namespace
