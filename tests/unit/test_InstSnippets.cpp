// Classes and elements instantiated from Modelica text along the compiler's
// own road (parse, simplified classes, instantiation, flat text): the order
// in which modifiers win, the messages of failed elements and models,
// conditional components, self references, class and component
// redeclarations, final modifiers, outer components, zero flows, the name of
// a class inside a package, function elements, and the instantiation cache.
#include <gtest/gtest.h>

#include <any>

#include "InstRoad.hpp"
#include "platform/System.hpp"
#include "model/Error.hpp"

namespace {

using instroad::flatten;
using instroad::Outcome;

struct Row {
  const char* name;
  const char* source;
  const char* cls;  // "": the program's last class is the model
  std::vector<std::string> flags;
  bool ok;
  const char* flat;
  std::vector<std::string> messages;
};

using instroad::flatteningOf;

const Row rows[] = {
    {"outside over own, extends over own, outside over extends",
     "model A\n  Real x = 1.0;\n  Real y = 1.0;\n  Real z = 1.0;\nend A;\n"
     "model B\n  extends A(x = 3.0, y = 3.0);\nend B;\n"
     "model M\n  B b(x = 2.0, z = 2.0);\nend M;\n",
     "", {}, true,
     "fclass M\nReal b.x = 2.0;\nReal b.y = 3.0;\nReal b.z = 2.0;\nend M;\n", {}},
    {"protected element without outside modifier",
     "model A\n  Real y;\nprotected\n  Real x = 1.0;\nend A;\nmodel M\n  A a;\nend M;\n", "", {}, true,
     "fclass M\nReal a.y;\nprotected Real a.x = 1.0;\nend M;\n", {}},
    {"protected element modified from outside",
     "model A\n  Real y;\nprotected\n  Real x;\nend A;\nmodel M\n  A a(x = 1.0);\nend M;\n", "M", {},
     false, "", {"Error: Trying to modify protected element a.x", flatteningOf("M")}},
    {"component of its own class inside a package",
     "package A\n  model B\n    B b;\n  end B;\nend A;\n", "A.B", {}, false, "",
     {"Error: Class B has a recursive definition, i.e. contains an instance of itself",
      flatteningOf("A.B")}},
    // Cycles through extends clauses and components end with the message,
    // not with the stack used up.
    // Cycles of extends clauses alone end with the report of the cycle.
    {"class extending itself",
     "model A\n  extends A;\nend A;\n", "", {}, false, "",
     {"Error: Class A has a recursive definition, i.e. contains an instance of itself"}},
    {"two classes extending each other",
     "model A\n  extends B;\nend A;\nmodel B\n  extends A;\nend B;\n", "A", {}, false, "",
     {"Error: Class B has a recursive definition, i.e. contains an instance of itself", flatteningOf("A")}},
    {"component of a nested class that extends the enclosing one",
     "model A\n  model B\n    extends A;\n  end B;\n  B b;\nend A;\n", "", {}, false, "",
     {"Error: Class B has a recursive definition, i.e. contains an instance of itself"}},
    {"component of a class that extends the component's own class",
     "model A\n  B b;\nend A;\nmodel B\n  extends A;\nend B;\n", "A", {}, false, "",
     {"Error: Class B has a recursive definition, i.e. contains an instance of itself", flatteningOf("A")}},
    {"base named through the class itself",
     "package D\n  model A\n    extends A.B;\n  end A;\nend D;\nmodel T\n  D.A e;\nend T;\n", "", {}, false,
     "", {"Error: Variable e: Base class A.B not found in scope D.A"}},
    {"class inside a package is named by its dotted path",
     "package A\n  model B\n    Real x;\n  end B;\n  model C\n    B b;\n  end C;\nend A;\n", "A.C", {},
     true, "fclass A.C\nReal b.x;\nend A.C;\n", {}},
    {"class of a component not found",
     "model M\n  Real x;\n  Undefined u;\nend M;\n", "M", {}, false, "",
     {"Error: Class Undefined not found in scope M while instantiating u.", flatteningOf("M")}},
    {"conditions true and false",
     "model M\n  parameter Boolean on = false;\n  Real x if true;\n  Real y if on;\n  Real z;\nend M;\n",
     "", {}, true, "fclass M\nparameter Boolean on = false;\nReal x;\nReal z;\nend M;\n", {}},
    {"Integer condition",
     "model M\n  parameter Integer n = 1;\n  Real z if n;\nend M;\n", "M", {}, false, "",
     {"Error: Type error in conditional ( n). Expected Boolean, got Integer.", flatteningOf("M")}},
    {"variable condition",
     "model M\n  Boolean b;\n  Real w if b;\nend M;\n", "M", {}, false, "",
     {"Error: Component condition must be parameter or constant expression (in b).",
      flatteningOf("M")}},
    {"Boolean array condition fails without a message of its own",
     "model M\n  parameter Boolean c[2] = {true, false};\n  Real v if c;\nend M;\n", "M", {}, false, "",
     {flatteningOf("M")}},
    {"modifier referring to the component itself",
     "model A\n  Real x;\n  Real y;\nend A;\nmodel M\n  A a(x = a.y);\nend M;\n", "", {}, true,
     "fclass M\nReal a.x = a.y;\nReal a.y;\nend M;\n", {}},
    {"local class named like a variable of the same scope",
     "model M\n  Real C;\n  model C\n    Real z;\n  end C;\nend M;\n", "", {}, true,
     "fclass M\nReal C;\nend M;\n", {"Error: Trying to redeclare the class C as a variable"}},
    // A class that is not replaceable is not redeclared: the model is
    // refused, not flattened with either class.
    {"redeclared class that is not replaceable",
     "model A\n  model L\n    Real x;\n  end L;\n  L l;\nend A;\nmodel L2\n  Real y;\nend L2;\n"
     "model M\n  A a(redeclare model L = L2);\nend M;\n",
     "", {}, false, "",
     {"Error: Trying to redeclare class a.L but class not declared as repleacable"}},
    {"component redeclaration keeps the modifiers of the declaration it replaces",
     "model A1\n  Real x;\n  Real y;\nend A1;\nmodel A2\n  Real x;\n  Real y;\n  Real z;\nend A2;\n"
     "model C\n  replaceable A1 a(x = 1.0);\nend C;\nmodel M\n  C c(redeclare A2 a(y = 2.0));\nend M;\n",
     "", {}, true, "fclass M\nReal c.a.x = 1.0;\nReal c.a.y = 2.0;\nReal c.a.z;\nend M;\n", {}},
    {"component redeclaration keeps only what the constraining class declares",
     "model A1\n  Real x;\n  Real y;\nend A1;\nmodel A2\n  Real x;\n  Real y;\n  Real z;\nend A2;\n"
     "model C\n  replaceable A2 a(x = 1.0, z = 3.0) constrainedby A1;\nend C;\n"
     "model M\n  C c(redeclare A2 a(y = 2.0));\nend M;\n",
     "", {}, true, "fclass M\nReal c.a.x = 1.0;\nReal c.a.y = 2.0;\nReal c.a.z;\nend M;\n", {}},
    // Nothing applies the modifier written on a constraining class, so a
    // clause with one is refused rather than dropped.
    {"modifier of a constraining clause is refused",
     "model A1\n  Real x;\n  Real y;\nend A1;\nmodel A2\n  Real x;\n  Real y;\n  Real z;\nend A2;\n"
     "model C\n  replaceable A1 a constrainedby A1(x = 1.0);\n  replaceable A1 b constrainedby A1(x = 1.0);\n"
     "  replaceable Real v constrainedby Real(start = 3.0);\n"
     "  replaceable model K = A1 constrainedby A1(y = 2.0);\n  K k;\nend C;\n"
     "model M\n  C c(redeclare A2 b, redeclare model K = A2);\nend M;\n",
     "", {}, false, "",
     {"Error: Variable c: Error, the constraining clause constrainedby A1(x = 1.0) of c.a has a modifier, "
      "which is not supported"}},
    {"final component modified from outside",
     "model A\n  Real x;\nend A;\nmodel B\n  final A a(x = 1.0);\nend B;\nmodel M\n  B b(a(x = 2.0));\nend M;\n",
     "M", {}, false, "", {"Error: Variable b: trying to override final variable in class: B", flatteningOf("M")}},
    // A final modifier accepts an equal outer one only with the same final
    // flag.
    {"final component given its own value again",
     "model A\n  Real x;\nend A;\nmodel B\n  final A a(x = 1.0);\nend B;\nmodel M\n  B b(a(x = 1.0));\nend M;\n",
     "M", {}, false, "", {"Error: Variable b: trying to override final variable in class: B", flatteningOf("M")}},
    {"final component beside a modified one",
     "model A\n  Real x;\nend A;\nmodel B\n  final A a(x = 1.0);\n  Real w;\nend B;\n"
     "model M\n  B b(w = 2.0);\nend M;\n",
     "", {}, true, "fclass M\nReal b.a.x = 1.0;\nReal b.w = 2.0;\nend M;\n", {}},
    // One declaration giving one element or attribute two values is refused
    // whether the two are neighbours, apart, or written through different
    // paths; different attributes of one element are not repeats.
    {"two neighbouring modifiers of one element",
     "model A\n  Real x;\nend A;\nmodel M\n  A a(x = 1.0, x = 2.0);\nend M;\n", "M", {}, false, "",
     {"Error: Variable a: Multiple modifers in same scope for element x, from calling scope: a",
      flatteningOf("M")}},
    {"two values of one attribute of a built-in type",
     "model M\n  Real x(start = 1.0, start = 2.0);\nend M;\n", "M", {}, false, "",
     {"Error: Variable x: Multiple modifers in same scope for element start, from calling scope: x",
      flatteningOf("M")}},
    {"one attribute given through a nested and a dotted modifier",
     "model A\n  Real x;\nend A;\nmodel M\n  A a(x(start = 1.0), x.start = 2.0);\nend M;\n", "M", {}, false, "",
     {"Error: Variable a: Multiple modifers in same scope for element x.start, from calling scope: a",
      flatteningOf("M")}},
    {"value, start and fixed of one element are three targets",
     "model A\n  Real x;\nend A;\nmodel M\n  A a(x(start = 1.0) = 2.0, x.fixed = true);\nend M;\n", "", {}, true,
     "fclass M\nReal a.x(start = 1.0, fixed = true) = 2.0;\nend M;\n", {}},
    {"two modifiers of one element in one scope",
     "model A\n  Real x;\n  Real y;\nend A;\nmodel M\n  A a(x = 1.0, y = 2.0, x = 3.0);\nend M;\n", "M", {},
     false, "",
     {"Error: Variable a: Multiple modifers in same scope for element x, from calling scope: a",
      flatteningOf("M")}},
    {"partial class as the model", "partial model P\n  Real x;\nend P;\n", "P", {}, false, "",
     {"Error: Illegal to instantiate partial class P", flatteningOf("P")}},
    // Functions of the program are declared, not printed.
    {"partial base class and partial function are instantiated silently",
     "partial function pf\n  input Real u;\n  output Real y;\nend pf;\n"
     "partial model P\n  Real x;\nend P;\nmodel M\n  extends P;\nend M;\n",
     "", {}, true,
     "fclass M\nReal x;\nend M;\n", {}},
    {"outer component without inner",
     "model A\n  outer Real T;\n  Real x = T;\nend A;\nmodel M\n  A a;\nend M;\n", "M", {}, false, "",
     {"Error: No corresponding 'inner' declaration found for component a.T declared as 'outer '.",
      flatteningOf("M")}},
    {"outer component without inner, model only checked",
     "model A\n  outer Real T;\n  Real x = T;\nend A;\nmodel M\n  A a;\nend M;\n", "M", {"checkModel"},
     true, "fclass M\nReal a.T;\nReal a.x = a.T;\nend M;\n", {}},
    {"zero flows follow the connection equations",
     "connector P\n  Real v;\n  flow Real i;\nend P;\n"
     "model R\n  P a, b;\nequation\n  a.v = b.v;\nend R;\n"
     "model M\n  R r1, r2;\nequation\n  connect(r1.b, r2.a);\nend M;\n",
     "", {}, true,
     "fclass M\nReal r1.a.v;\nReal r1.a.i;\nReal r1.b.v;\nReal r1.b.i;\n"
     "Real r2.a.v;\nReal r2.a.i;\nReal r2.b.v;\nReal r2.b.i;\n"
     "equation\n  r1.a.v = r1.b.v;\n  r2.a.v = r2.b.v;\n  r1.b.i + r2.a.i = 0.0;\nr1.b.v = r2.a.v;\n"
     "  r1.a.i = 0.0;\n  r2.b.i = 0.0;\nend M;\n",
     {}},
    {"empty program", "", "M", {}, false, "", {"Error: No classes are loaded.", flatteningOf("M")}},
    {"model name that no top-level class has", "model M\n  Real x;\nend M;\n", "N", {}, false, "",
     {"Error: Class N not found in scope <global scope>.", flatteningOf("N")}},
    {"quoted non-ASCII model name",
     "model '\xCE\xA9\xCE\xBC'\n  Real x;\nend '\xCE\xA9\xCE\xBC';\n", "", {}, true,
     "fclass '\xCE\xA9\xCE\xBC'\nReal x;\nend '\xCE\xA9\xCE\xBC';\n", {}},
    {"array of a user array type keeps its own dimensions outermost",
     "model M\n  type V = Real[3];\n  V v[2];\nend M;\n", "", {}, true,
     "fclass M\nReal v[1,1];\nReal v[1,2];\nReal v[1,3];\nReal v[2,1];\nReal v[2,2];\nReal v[2,3];\nend M;\n",
     {}},
    {"record constructor",
     "model M\n  record R\n    Real a;\n    Real b = 1.0;\n  end R;\n  R r = R(2.0, 3.0);\nend M;\n", "", {},
     true,
     "function M.R \"Automatically generated record constructor for M.R\"\ninput Real a;\n"
     "input Real b = 1.0;\noutput R res;\nend M.R;\n\n"
     "fclass M\nReal r.a = 2.0;\nReal r.b = 3.0;\nend M;\n",
     {}},
    // The derivative function is stored while its function is instantiated,
    // so it heads the function tree.
    {"derivative function is instantiated with the function",
     "model M\n"
     "  function f\n    input Real u;\n    output Real y;\n    annotation(derivative(order = 1) = df);\n"
     "  algorithm\n    y := u;\n  end f;\n"
     "  function df\n    input Real u;\n    input Real du;\n    output Real dy;\n"
     "  algorithm\n    dy := du;\n  end df;\n"
     "  Real x = f(time);\nend M;\n",
     "", {}, true,
     "function M.df\ninput Real u;\ninput Real du;\noutput Real dy;\nalgorithm\n  dy := du;\nend M.df;\n\n"
     "function M.f\ninput Real u;\noutput Real y;\nalgorithm\n  y := u;\nend M.f;\n\n"
     "fclass M\nReal x = M.f(time);\nend M;\n",
     {}},    // The base's scope built a second time, with the extends modifier typed
    // where the clause stands, keeps the messages of that attempt (the
    // warning of c) and drops those of the first (my is no name of Base).
    {"base scope built again keeps its own messages",
     "package P\n"
     "  package Base\n    constant Real k = 0;\n    constant Real k2 = 2*k;\n"
     "    constant Real c = ln(2);\n    model State\n      Real v = k2;\n    end State;\n"
     "  end Base;\n"
     "  package X\n    extends Base(k = my);\n    constant Real my = 2;\n  end X;\n"
     "  model M\n    package Medium = X;\n    Medium.State s;\n  end M;\n"
     "end P;\n"
     "model T\n  extends P.M;\nend T;\n",
     "", {}, true, "fclass T\nReal s.v = 4.0;\nend T;\n",
     {"Warning: Using non-standardized function ln. For full conformance with language "
      "specification please use appropriate function in e.g. Modelica.Math"}},
};

TEST(InstSnippets, FlatModelsAndMessages) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> plusFlags;
    for (const std::string& f : row.flags)
      if (f[0] == '+') plusFlags.push_back(f);
    instroad::resetCompiler(plusFlags);
    for (const std::string& f : row.flags)
      if (f[0] != '+') OptionsMap::setOption(f, true);
    instroad::expectOutcome(row.source, row.cls, row.ok, row.flat, row.messages);
  }
}

// Short class definitions naming each other: the cycle is reported as a
// recursive definition, and the model fails.
TEST(InstSnippets, ShortDefinitionCycleEnds) {
  instroad::resetCompiler();
  Outcome o = flatten("model M\n  type A = B;\n  type B = A;\n  A x;\nend M;\n", "M");
  EXPECT_FALSE(o.ok);
  ASSERT_EQ(o.messages.size(), 2u) << testing::PrintToString(o.messages);
  EXPECT_TRUE(o.messages[0].starts_with("Error: Variable x: Class M.")) << o.messages[0];
  EXPECT_TRUE(o.messages[0].ends_with(" has a recursive definition, i.e. contains an instance of itself"))
      << o.messages[0];
  EXPECT_EQ(o.messages[1], flatteningOf("M"));
}

// Classes holding each other through components: the same class many times
// over on the way down is taken for the cycle it is and reported, quickly,
// also when the cycle runs through an extends clause (which reports the class
// at each level it was refused) and over three classes.
TEST(InstSnippets, ComponentCycleThroughOtherClassesEnds) {
  const char* sources[] = {
      "model B\n  A a;\nend B;\nmodel A\n  B b;\nend A;\n",
      "model B\n  A a;\nend B;\nmodel C\n  B b;\nend C;\nmodel A\n  extends C;\nend A;\n",
      "model C\n  A a;\nend C;\nmodel B\n  C c;\nend B;\nmodel A\n  B b;\n  Real x;\nend A;\n",
  };
  for (const char* source : sources) {
    instroad::resetCompiler();
    Outcome o = flatten(source, "A");
    EXPECT_FALSE(o.ok) << source;
    ASSERT_GE(o.messages.size(), 2u) << source << testing::PrintToString(o.messages);
    for (size_t i = 0; i + 1 < o.messages.size(); ++i) {
      EXPECT_TRUE(o.messages[i].starts_with("Error: Variable b")) << o.messages[i];
      EXPECT_TRUE(o.messages[i].ends_with(" has a recursive definition, i.e. contains an instance of itself"))
          << o.messages[i];
    }
    EXPECT_EQ(o.messages.back(), flatteningOf("A"));
  }
}

// The flat function of path, with its kind of inlining and its definitions
// (body, external declaration, derivative entries) in order.
std::string functionSummary(const DAE::DAElist& dae, const std::string& path) {
  DAE::Element e = DAEUtil::avlTreeGet(DAEUtil::daeFunctionTree(dae), instroad::pathOf(path));
  const DAE::FUNCTION* f = e.is<DAE::FUNCTION>();
  if (!f) return "not a function";
  static const char* const inlines[] = {"normal inline", "no inline", "inline after index reduction"};
  std::string s = inlines[static_cast<int>(f->inlineType)];
  for (const DAE::FunctionDefinition& d : f->definitions) {
    if (d.is<DAE::FUNCTION_DEF>()) {
      s += "; body";
    } else if (const DAE::FUNCTION_EXT* x = d.is<DAE::FUNCTION_EXT>()) {
      s += "; " + DAEUtil::dumpExtDeclStr(x->externalDecl);
    } else if (const DAE::FUNCTION_DER_MAPPER* m = d.is<DAE::FUNCTION_DER_MAPPER>()) {
      s += "; derivative " + Absyn::pathString(m->derivativeFunction) + " of order " +
           std::to_string(m->order);
    }
  }
  return s;
}

TEST(InstSnippets, FunctionElements) {
  const char* const df =
      "  function df\n    input Real u;\n    input Real du;\n    output Real dy;\n"
      "  algorithm\n    dy := du;\n  end df;\n";
  struct FunctionRow {
    const char* name;
    std::string source;  // classes of package P
    const char* function;
    const char* summary;
  } functionRows[] = {
      {"plain function", "  function f\n    input Real u;\n    output Real y;\n  algorithm\n    y := u;\n  end f;\n",
       "P.f", "no inline; body"},
      {"Inline = true",
       "  function f\n    input Real u;\n    output Real y;\n    annotation(Inline = true);\n"
       "  algorithm\n    y := u;\n  end f;\n",
       "P.f", "normal inline; body"},
      {"Inline = false",
       "  function f\n    input Real u;\n    output Real y;\n    annotation(Inline = false);\n"
       "  algorithm\n    y := u;\n  end f;\n",
       "P.f", "no inline; body"},
      {"derivative entry after the body",
       std::string("  function f\n    input Real u;\n    output Real y;\n    annotation(derivative(order = 1) = df);\n"
                   "  algorithm\n    y := u;\n  end f;\n") +
           df,
       "P.f", "no inline; body; derivative P.df of order 1"},
      {"external function with the default call",
       "  function g\n    input Real x;\n    output Real y;\n  external \"C\";\n  end g;\n", "P.g",
       "no inline; EXTERNALDECL(g, (Absyn.INPUT Real x), Absyn.OUTPUT Real y, \"C\")"},
      {"external function with an Inline annotation is not inlined",
       "  function g\n    input Real x;\n    output Real y;\n  external \"C\";\n"
       "    annotation(Inline = true);\n  end g;\n",
       "P.g", "no inline; EXTERNALDECL(g, (Absyn.INPUT Real x), Absyn.OUTPUT Real y, \"C\")"},
  };
  for (const FunctionRow& row : functionRows) {
    SCOPED_TRACE(row.name);
    instroad::resetCompiler();
    Outcome o = flatten("package P\n" + row.source + "  model M\n    Real z;\n  end M;\nend P;\n"
                        "model T\n  Real w = " + std::string(row.function) + "(time);\nend T;\n");
    ASSERT_TRUE(o.ok) << testing::PrintToString(o.messages);
    EXPECT_EQ(functionSummary(o.dae, row.function), row.summary);
    EXPECT_EQ(o.messages, std::vector<std::string>{});
  }
}

// The entry of the cache table for the class name in the scope at
// scopePath (its key: the number of that path's text and the name), or
// nullptr.
const Inst::InstCacheValue* cached(const std::string& scopePath, const std::string& name) {
  const Absyn::Path key =
      Absyn::QUALIFIED{"$scope" + std::to_string(Env::pathTextNumber(instroad::pathOf(scopePath))), Absyn::IDENT{name}};
  std::any slot = System::getFromRoots("instantiationCache");
  const Inst::InstHashTable* t = std::any_cast<Inst::InstHashTable>(&slot);
  if (!t) return nullptr;
  static Inst::InstHashTable kept;
  kept = *t;
  const std::any* value = Inst::InstHashOps::lookup(key, kept);
  return value ? std::any_cast<Inst::InstCacheValue>(value) : nullptr;
}

const char* const cacheModel = "model A\n  Real x;\nend A;\nmodel M\n  A a;\n  Real y = a.x;\nend M;\n";

TEST(InstSnippets, SecondEqualInstantiationIsTheStoredOne) {
  instroad::resetCompiler();
  SCode::Program program = instroad::translate(cacheModel);
  const Env::Cache first = Env::emptyCache();
  Inst::EnvDaeResult r1 = Inst::instantiateClass(first, InstanceHierarchy::emptyInstHierarchy, program,
                                                 instroad::pathOf("M"));
  // The key of a class is its scope's path with its name.
  const Inst::InstCacheValue* item = cached("M", "M");
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE((*item)[0].has_value());
  ASSERT_NE((*item)[0]->is<Inst::FULL_INSTANCE>(), nullptr);
  // A copy: the next instantiations store their entries in the same table.
  const Inst::FULL_INSTANCE full = (*item)[0]->as<Inst::FULL_INSTANCE>();
  // The model again with the stored inputs and another cache: the stored
  // environment node comes back, with the caller's cache.
  const Inst::FullInstanceInputs& in = full.inputs;
  const Env::Cache mine = Env::emptyCache();
  Inst::InstClassResult again =
      Inst::instClassIn(mine, in.env, in.ih, in.store, in.mod, in.pre, in.sets, in.state, in.cls,
                        in.flag, in.instDims, in.impl, in.graph, in.wanted);
  EXPECT_TRUE(again.env.front().sameNode(full.outputs.env.front()));
  EXPECT_TRUE(again.cache.sameNode(mine));
  // Another modifier on the model is another instantiation.
  const Types::Mod other = Types::MOD{false, Absyn::Each::NON_EACH, {}, std::nullopt};
  Inst::InstClassResult recomputed =
      Inst::instClassIn(mine, in.env, in.ih, in.store, other, in.pre, in.sets, in.state, in.cls,
                        in.flag, in.instDims, in.impl, in.graph, in.wanted);
  EXPECT_FALSE(recomputed.env.front().sameNode(full.outputs.env.front()));
  EXPECT_EQ(DAEUtil::dumpStr(r1.dae), "fclass M\nReal a.x;\nReal y = a.x;\nend M;\n");
}

TEST(InstSnippets, NoCacheStoresNothing) {
  instroad::resetCompiler({"+d=noCache"});
  Outcome o = flatten(cacheModel, "M");
  EXPECT_TRUE(o.ok);
  std::any slot = System::getFromRoots("instantiationCache");
  EXPECT_TRUE(Inst::isEmpty(std::any_cast<Inst::InstHashTable>(slot)));
}

TEST(InstSnippets, NoCurrentComponentAfterTheModel) {
  for (const char* source : {cacheModel, "model M\n  Real x;\n  Undefined u;\nend M;\n"}) {
    SCOPED_TRACE(source);
    instroad::resetCompiler();
    flatten(source, "M");
    // A message added now carries no component's position.
    Error::addMessage(Error::NO_CLASSES_LOADED, {});
    EXPECT_EQ(ErrorQueue::printMessagesStr(), "Error: No classes are loaded.\n");
  }
}

// Two instantiations of one program whose components share a name: the
// functions named through a component (T1.l1.Medium.g) are those of the
// instantiation that made them, not of an earlier one.
TEST(InstSnippets, FunctionsNamedThroughComponentsBelongToOneInstantiation) {
  const std::string source =
      "package Gas\n  constant Real w[2] = {1, 10};\n"
      "  function g\n    input Real x;\n    output Real y;\n  algorithm\n    y := (w[1] + w[2]) * x;\n"
      "  end g;\nend Gas;\n"
      "model L\n  constant Real c = 1;\n  package Medium = Gas(w = {0, c});\n"
      "  Real z = Medium.g(time);\nend L;\n"
      "model T1\n  L l1(c = 3);\nend T1;\n"
      "model T2\n  L l1(c = 9);\nend T2;\n";
  instroad::resetCompiler();
  SCode::Program program = instroad::translate(source);
  for (const auto& [model, body] : {std::pair<std::string, std::string>{"T1", "y := 3.0 * x;"},
                                    std::pair<std::string, std::string>{"T2", "y := 9.0 * x;"}}) {
    SCOPED_TRACE(model);
    const std::string text = DAEUtil::dumpStr(DAEUtil::addDaeFunction(
        Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program,
                               instroad::pathOf(model))
            .dae));
    EXPECT_NE(text.find("function " + model + ".l1.Medium.g"), std::string::npos) << text;
    EXPECT_NE(text.find(body), std::string::npos) << text;
  }
}

}  // namespace
