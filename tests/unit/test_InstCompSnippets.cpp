// Component variables instantiated from Modelica text along the compiler's
// own road: function inputs of unknown size, constant and parameter records,
// enumerations with attributes, outer components with modifiers, the
// messages of dimensions that cannot be used, user array types, the late
// update of components that declarations refer to, and the ends of cycles
// and of repeated checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "InstRoad.hpp"

namespace {

using instroad::flatten;
using instroad::Outcome;

struct Row {
  const char* name;
  const char* source;
  const char* cls;  // "": the program's last class is the model
  bool ok;
  const char* flat;
  std::vector<std::string> messages;
};

using instroad::flatteningOf;

const Row rows[] = {
    {"function input of unknown size",
     "model M\n  function f\n    input Real u[:];\n    output Real y;\n  algorithm\n    y := u[1];\n  end f;\n"
     "  Real x = f({time, 2.0});\nend M;\n",
     "", true,
     "function M.f\ninput Real u[:];\noutput Real y;\nalgorithm\n  y := u[1];\nend M.f;\n\n"
     "fclass M\nReal x = M.f({time,2.0});\nend M;\n",
     {}},
    {"constant and parameter records",
     "model M\n  record R\n    Real a;\n    Real b = 2.0;\n  end R;\n"
     "  constant R c = R(1.0, 3.0);\n  parameter R p = R(4.0, 5.0);\nend M;\n",
     "", true,
     "function M.R \"Automatically generated record constructor for M.R\"\ninput Real a;\n"
     "input Real b = 2.0;\noutput R res;\nend M.R;\n\n"
     "fclass M\nconstant Real c.a = 1.0;\nconstant Real c.b = 3.0;\nparameter Real p.a = 4.0;\n"
     "parameter Real p.b = 5.0;\nend M;\n",
     {}},
    {"enumeration with start and min",
     "model M\n  type E = enumeration(a, b, c);\n  E e(start = E.b, min = E.a);\nend M;\n", "", true,
     "fclass M\nenumeration(a, b, c) e(min = M.E.a, start = M.E.b);\nend M;\n", {}},
    // The token is the reference and the modifier's debug text, which puts
    // two blanks before the " = " of a binding.
    {"outer component modified from outside",
     "model A\n  outer Real T;\n  Real y = T;\nend A;\nmodel M\n  inner Real T(start = 2.0);\n  A a(T(start = 3.0));\nend M;\n",
     "M", false, "",
     {"Error: Variable a.T: Modification on outer element: a.T (start  = 3.0)", flatteningOf("M")}},
    {"outer component without a modifier",
     "model A\n  outer Real T;\n  Real y = T;\nend A;\nmodel M\n  inner Real T(start = 2.0);\n  A a;\nend M;\n",
     "", true, "fclass M\nReal T(start = 2.0);\nReal a.y = T;\nend M;\n", {}},
    {"dimension given by a variable",
     "model M\n  Integer n;\n  Real x[n];\nend M;\n", "M", false, "",
     {"Error: Dimensions must be parameter or constant expression (in n).", flatteningOf("M")}},
    {"binding of another size",
     "model M\n  Real x[2] = {1.0, 2.0, 3.0};\nend M;\n", "M", false, "",
     {"Error: Array dimension mismatch, expression {1.0,2.0,3.0} has type Real[3], expected array "
      "dimensions [2]",
      flatteningOf("M")}},
    {"dimension of type Real", "model M\n  Real x[2.5];\nend M;\n", "M", false, "",
     {"Error: Array dimension must be integer expression in 2.5 which has type Real", flatteningOf("M")}},
    {"scalar binding of a matrix, reported once",
     "model M\n  Real x[3, 2] = 1.0;\nend M;\n", "M", false, "",
     {"Error: Type mismatch in modifier, declared type Real[3,2], got modifier 1.0 of type Real",
      flatteningOf("M")}},
    {"user array type of a user array type",
     "model M\n  type Vec = Real[3];\n  type Mat = Vec[2];\n  Mat m;\nend M;\n", "", true,
     "fclass M\nReal m[1,1];\nReal m[1,2];\nReal m[1,3];\nReal m[2,1];\nReal m[2,2];\nReal m[2,3];\nend M;\n",
     {}},
    {"parameter bound to a later one that sizes an array",
     "model M\n  parameter Integer n = m;\n  parameter Integer m = 2;\n  Real x[n];\nend M;\n", "", true,
     "fclass M\nparameter Integer n = m;\nparameter Integer m = 2;\nReal x[1];\nReal x[2];\nend M;\n", {}},
    {"start value naming the component itself",
     "model M\n  Real x(start = x);\nend M;\n", "", true, "fclass M\nReal x(start = x);\nend M;\n", {}},
    {"parameter with an attribute, a binding to another one and a comment",
     "model M\n  parameter Real q = 1.0;\n  parameter Real p(unit = \"m\") = q \"length\";\nend M;\n", "", true,
     "fclass M\nparameter Real q = 1.0;\nparameter Real p(unit = \"m\") = q \"length\";\nend M;\n", {}},
    {"package constant as a dimension",
     "package P\n  constant Integer n = 2;\nend P;\nmodel M\n  Real x[P.n];\nend M;\n", "", true,
     "fclass M\nReal x[1];\nReal x[2];\nend M;\n", {}},
};

TEST(InstCompSnippets, FlatModelsAndMessages) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    instroad::resetCompiler();
    instroad::expectOutcome(row.source, row.cls, row.ok, row.flat, row.messages);
  }
}

// Two parameters bound to each other: the update ends, the values that
// cannot be computed are reported as such, and the model fails.
TEST(InstCompSnippets, ParametersBoundToEachOther) {
  instroad::resetCompiler();
  Outcome o = flatten("model M\n  parameter Real a = b;\n  parameter Real b = a;\nend M;\n", "M");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.messages, (std::vector<std::string>{"Error: No constant value for variable b in scope M.",
                                                  "Error: No constant value for variable a in scope M.",
                                                  flatteningOf("M")}));
}

// Which parameters without a value are reported: those bound to each other,
// in whatever instance, and those whose binding leads into such a cycle;
// not a declared cycle that a modifier breaks, nor a mere missing value.
// A model with a cycle fails; one with a mere missing value flattens.
TEST(InstCompSnippets, ParameterCyclesReportedWhereTheyAre) {
  const std::string noValue = "Error: No constant value for variable ";
  const std::string pair = "model M\n  parameter Real a = b;\n  parameter Real b = a;\nend M;\n";
  const std::string pairOf = "model B\n  parameter Real k = j;\n  parameter Real j = k;\nend B;\n";
  const std::string unset = "Warning: Parameter m has no value, and is fixed during initialization (fixed=true)";
  // The own binding is elaborated with the parameter still unbound.
  const std::string selfUnset = "Warning: Parameter a has no value, and is fixed during initialization (fixed=true)";
  const std::string base =
      "model P\n  parameter Real a = 1;\n  parameter Real b = 2;\n  Real y = a;\nend P;\n";
  struct Case {
    const char* name;
    std::string source;
    const char* cls;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"in an instance", pair + "model N\n  M c;\nend N;\n", "N",
       {noValue + "b in scope M.", noValue + "a in scope M."}},
      {"reached from another parameter",
       "model M\n  parameter Real c = a;\n  parameter Real a = b + 1;\n  parameter Real b = 2*d;\n"
       "  parameter Real d = a;\nend M;\n",
       "M",
       {noValue + "a in scope M.", noValue + "b in scope M.", noValue + "d in scope M.",
        noValue + "a in scope M."}},
      {"broken by an extends modifier",
       pairOf + "model M\n  parameter Real m(start = 1);\n  extends B(k = m);\nend M;\n", "M", {unset}},
      {"broken by a modifier of the enclosing class",
       pairOf + "model M\n  parameter Real m(start = 1);\n  B b(k = m);\nend M;\n", "M", {unset}},
      {"no cycle", "model M\n  parameter Real m(start = 1);\n  parameter Real q = m;\n  parameter Real r = q;\nend M;\n",
       "M", {unset}},
      {"bound to itself", "model M\n  parameter Real a = 2*a;\nend M;\n", "M", {selfUnset, noValue + "a in scope M."}},
      {"bound to itself, in an instance", "model S\n  parameter Real a = 2*a;\nend S;\nmodel M\n  S s;\nend M;\n",
       "M", {selfUnset, noValue + "a in scope S."}},
      {"bound to itself, replaced by a modifier of the enclosing class",
       "model S\n  parameter Real a = 2*a;\nend S;\nmodel M\n  S s(a = 1);\nend M;\n", "M", {selfUnset}},
      // The modifier of a class's own extends clause names the class's
      // (inherited) components; the same text in an enclosing class's
      // modifier names the enclosing class's.
      {"bound to itself by the class's extends modifier", base + "model M\n  extends P(a = 2*a);\nend M;\n", "M",
       {selfUnset, noValue + "a in scope M."}},
      {"bound to itself by an extends modifier, in an instance",
       base + "model M\n  extends P(a = 2*a);\nend M;\nmodel N\n  M m;\nend N;\n", "N",
       {selfUnset, noValue + "a in scope M."}},
      // Reported once, in the scope of the class instantiated: the trial of
      // the base on its own reports nothing that its class reports again.
      {"bound to itself by the extends modifier of a base class",
       base + "model B2\n  extends P(a = 2*a);\nend B2;\nmodel M\n  extends B2;\nend M;\n", "M",
       {selfUnset, noValue + "a in scope M."}},
      // Bound to each other by the modifiers of an extends clause, they are
      // reported as the same pair of declarations is.
      {"bound by an extends modifier to each other", base + "model M\n  extends P(a = b, b = a);\nend M;\n", "M",
       {noValue + "b in scope M.", noValue + "a in scope M."}},
      {"bound by an extends modifier to each other, in an instance",
       base + "model M\n  extends P(a = b, b = a);\nend M;\nmodel N\n  M m;\nend N;\n", "N",
       {noValue + "b in scope M.", noValue + "a in scope M."}},
      {"three bound by an extends modifier in a ring",
       "model P3\n  parameter Real a = 1;\n  parameter Real b = 2;\n  parameter Real c = 3;\nend P3;\n"
       "model M\n  extends P3(a = b, b = c, c = a);\nend M;\n",
       "M", {noValue + "b in scope M.", noValue + "c in scope M.", noValue + "a in scope M."}},
      {"a parameter reading a pair bound by an extends modifier",
       base + "model M\n  parameter Real r = a;\n  extends P(a = b, b = a);\nend M;\n", "M",
       {noValue + "b in scope M.", noValue + "a in scope M."}},
      {"extends modifiers bound to each other, replaced by a modifier of the enclosing class",
       base + "model M\n  extends P(a = b, b = a);\nend M;\nmodel N\n  M m(a = 1);\nend N;\n", "N", {}},
      {"the enclosing class's parameters of the same names",
       base + "model Q\n  parameter Real a = 3;\n  parameter Real b = 4;\n  P p(a = b, b = a);\nend Q;\n", "Q", {}},
      {"bound by an extends modifier in a chain",
       base + "model M\n  parameter Real m(start = 1);\n  extends P(a = b, b = m);\nend M;\n", "M", {unset}},
      {"extends modifier replaced by a modifier of the enclosing class",
       base + "model M\n  extends P(a = 2*a);\nend M;\nmodel N\n  M m(a = 1);\nend N;\n", "N", {}},
      {"extends modifier replaced by another extends modifier",
       base + "model M\n  extends P(a = 2*a);\nend M;\nmodel N\n  extends M(a = 5);\nend N;\n", "N", {}},
      {"the enclosing class's parameter of the same name",
       base + "model Q\n  parameter Real a = 3;\n  P p(a = 2*a);\nend Q;\n", "Q", {}},
      {"bound by an extends modifier to another parameter",
       base + "model M\n  parameter Real c = 4;\n  extends P(a = 2*c);\nend M;\n", "M", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    instroad::resetCompiler();
    Outcome o = flatten(c.source, c.cls);
    const bool cycle = std::any_of(c.messages.begin(), c.messages.end(),
                                   [&](const std::string& m) { return m.starts_with(noValue); });
    EXPECT_EQ(o.ok, !cycle);
    std::vector<std::string> expected = c.messages;
    if (cycle) expected.push_back(flatteningOf(c.cls));
    EXPECT_EQ(o.messages, expected);
  }
}

// A class declares a component of one name once: two of its own
// declarations fail its instantiation, alike or not, wherever the class is
// used; an inherited element repeated alike stays legal.
TEST(InstCompSnippets, ComponentDeclaredTwice) {
  const std::string twice = "model P\n  Real x;\n  Real x;\nend P;\n";
  const std::string single = "model P\n  Real x;\nend P;\nmodel Q\n  Real x;\nend Q;\n";
  struct Case {
    const char* name;
    std::string source;
    bool ok;
  };
  const Case cases[] = {
      {"two declarations", "model M\n  Real x;\n  Real x;\nend M;\n", false},
      {"one declaration of two", "model M\n  Real x, x;\nend M;\n", false},
      {"different kinds", "model M\n  Real x;\n  parameter Real x = 1;\nend M;\n", false},
      {"in a base class", twice + "model M\n  extends P;\nend M;\n", false},
      {"in a component's class", twice + "model M\n  P p;\nend M;\n", false},
      {"inherited and declared alike", single + "model M\n  extends P;\n  Real x;\nend M;\n", true},
      {"inherited twice alike", single + "model M\n  extends P;\n  extends Q;\nend M;\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    instroad::resetCompiler();
    Outcome o = flatten(c.source, "M");
    EXPECT_EQ(o.ok, c.ok);
    if (c.ok) {
      EXPECT_EQ(o.flat, "fclass M\nReal x;\nend M;\n");
      EXPECT_EQ(o.messages, std::vector<std::string>{});
    } else {
      ASSERT_FALSE(o.messages.empty());
      // Inside a component's class the message names the component first.
      const std::string& m = o.messages.front();
      EXPECT_TRUE(m == "Error: Component x is declared more than once in one class." ||
                  m == "Error: Variable p: Component x is declared more than once in one class.")
          << m;
    }
  }
}

// Two arrays sized by each other: the update ends, and the model fails.
TEST(InstCompSnippets, DimensionCycleEnds) {
  instroad::resetCompiler();
  Outcome o = flatten("model M\n  Real x[size(y, 1)];\n  Real y[size(x, 1)];\nend M;\n", "M");
  EXPECT_FALSE(o.ok);
  ASSERT_FALSE(o.messages.empty());
  EXPECT_EQ(o.messages.back(), flatteningOf("M"));
}

// A misspelt modifier of a class with many local class definitions is
// reported once, at once.
TEST(InstCompSnippets, LeftOverModifierAfterManyClassDefinitionsOnce) {
  std::string source = "model A\n";
  for (int i = 1; i <= 20; ++i) source += "  model C" + std::to_string(i) + "\n  end C" + std::to_string(i) + ";\n";
  source += "  Real x;\nend A;\nmodel M\n  A a(xx = 1.0);\nend M;\n";
  instroad::resetCompiler();
  Outcome o = flatten(source, "M");
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.messages, (std::vector<std::string>{
                            "Error: Variable a: In modifier (xx = 1.0), class or component xx not found in <A>",
                            flatteningOf("M")}));
}

}  // namespace
