// Tests of name lookup: classes, imports, subscripts, variables, package
// constants, types and functions. The classes come from Modelica snippets
// translated to simplified classes; their scopes are built by hand as the
// partial instantiation of packages builds them, and stored in the
// environment cache where instantiation would store them.
#include <gtest/gtest.h>

#include "EnvTestValues.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "model/Types.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;

namespace {

// The tests share one pattern: build a global environment from a snippet, open scopes on it, then
// look names up from the innermost scope. Every lookup gets the fixture's cache, which is also
// where the helpers store the scopes they build, so building a scope can decide whether a later
// qualified lookup succeeds.
class LookupTest : public ::testing::Test {
 protected:
  // Options, messages and module state are global to the process, so they are reset before each
  // test. The fixture object itself is new for each test, and scopes cached by one test are not
  // seen by another.
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    System::resetState();
    SCodeUtil::initModule();
    Lookup::initModule();
    cache = Env::emptyCache();
  }
  // Some tests switch options, such as envCache off or failtrace on. Restoring them here keeps
  // those settings from reaching tests of other fixtures.
  void TearDown() override {
    OptionsMap::initModule();
    ZubOptions::resetState();
  }

  // The classes of a snippet.
  static SCode::Program translate(const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    EXPECT_EQ(status, "Ok") << text;
    return SCodeUtil::translateAbsyn2SCode(program);
  }

  // The built-in environment with the snippet's classes in its top frame.
  Env::Env global(const std::string& text) {
    auto [c, builtin] = Builtin::initialEnv(cache);
    // The initial environment comes with its own cache, which has to replace the old one before
    // any lookup.
    cache = c;
    Env::Env e = Env::extendFrameClasses(builtin, translate(text));
    // Done after the last class is in the frame, since the finished environment is passed as both
    // arguments.
    return Env::updateEnvClasses(e, e);
  }

  // Reads the innermost frame, env[0], and nothing further out. The name must stand for a class
  // there and not for a variable.
  static SCode::Class classIn(const Env::Env& env, const std::string& name) {
    return Env::avlTreeGet(env[0]->classesAndVars, name).as<Env::CLASS>().classDef;
  }

  // The scope of class name (found in env's innermost frame) opened on env
  // with its local classes, imports and constants, as instantiation builds
  // it, and stored in the cache.
  Env::Env scopeOf(const Env::Env& env, const std::string& name) {
    // The name has to be in the innermost frame, so a nested package takes nested calls:
    // scopeOf(scopeOf(g, "P"), "Q") for P.Q.
    const SCode::Class c = classIn(env, name);
    Env::Env e = Env::openScope(env, c->encapsulatedPrefix, c->name);
    for (const SCode::Element& el : c->classDef.as<SCode::PARTS>().elements) {
      if (const SCode::CLASSDEF* cd = el.is<SCode::CLASSDEF>()) e = Env::extendFrameC(e, cd->class_);
      if (const SCode::IMPORT* im = el.is<SCode::IMPORT>()) e = Env::extendFrameI(e, im->import_);
      // Each component is entered as a Real, whatever type the snippet declares; its name and
      // variability are what is taken from the source. Elements of other kinds, such as extends
      // clauses, are passed over.
      if (const SCode::COMPONENT* co = el.is<SCode::COMPONENT>())
        e = Env::extendFrameV(e, var(co->name, realType(), attrs(co->attributes.variability)),
                              std::nullopt, Env::InstStatus::TYPED, {});
    }
    e = Env::updateEnvClasses(e, e);
    // The entry is filed under the simple name together with the environment. This changes the
    // fixture's cache, so a call to scopeOf has an effect even when its result is thrown away.
    cache = Env::addCachedEnv(cache, name, e);
    return e;
  }

  // Reading the messages also empties the queue. The tests depend on it: a second call shows only
  // what was reported since the first.
  static std::string messages() { return ErrorQueue::printMessagesStr(); }

  Env::Cache cache;
};

// Splits at the first dot and recurses on the rest, so a.b.c becomes a qualified a, a qualified b
// and the identifier c. No part has subscripts, and the types are left open for the lookup to fill
// in.
DAE::ComponentRef crefOf(const std::string& dotted) {
  const size_t dot = dotted.find('.');
  if (dot == std::string::npos) return DAE::CREF_IDENT{dotted, DAE::ET_OTHER{}, {}};
  return DAE::CREF_QUAL{dotted.substr(0, dot), DAE::ET_OTHER{}, {}, crefOf(dotted.substr(dot + 1))};
}

std::string scopeText(const Env::Env& env) { return Env::printEnvPathStr(env); }

}  // namespace

// ---------------------------------------------------------------------------
// Classes.

TEST_F(LookupTest, ANameIsFoundInTheNearestScopeThatDeclaresIt) {
  const Env::Env g = global("package P model A end A; model B end B; end P; model A end A;");
  const Env::Env p = scopeOf(g, "P");
  // B is opened directly and not through scopeOf, as nothing inside it is needed. From here A
  // could be the one in P or the global one, and P is nearer.
  const Env::Env b = Env::openScope(p, false, "B");
  Lookup::ClassResult r = Lookup::lookupClass(cache, b, path("A"), false);
  EXPECT_EQ(r.cls->name, "A");
  EXPECT_EQ(scopeText(r.env), "P");
  // M appears nowhere in the snippet. Opened on the global scope, it has no P around it, so the
  // same name now gives the top-level A.
  r = Lookup::lookupClass(cache, Env::openScope(g, false, "M"), path("A"), false);
  EXPECT_EQ(scopeText(r.env), "<global scope>");
  EXPECT_THROW(Lookup::lookupClass(cache, b, path("Nowhere"), true), Failure);
  EXPECT_THROW(Lookup::lookupClass(cache, Env::emptyEnv, path("A"), true), Failure);
  // Both failures above ask for a message, yet none is queued. The encapsulated case further down
  // differs: there the same flag does produce one.
  EXPECT_EQ(messages(), "");
}

TEST_F(LookupTest, AVariableOfTheSameNameDoesNotStopTheClassSearch) {
  const Env::Env g = global("model A end A;");
  Env::Env m = Env::openScope(g, false, "M");
  // The variable A sits in the nearest frame. The class search has to step over it and go on
  // outwards.
  m = Env::extendFrameV(m, realVar("A"), std::nullopt, Env::InstStatus::TYPED, {});
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, m, path("A"), false).env), "<global scope>");
}

TEST_F(LookupTest, AnEncapsulatedScopeEndsTheSearchAtTheBuiltinEnvironment) {
  const Env::Env g = global("model X end X; package P encapsulated package E end E; end P;");
  // E is encapsulated and lies inside P, so X at top level is outside its reach although it is an
  // enclosing scope.
  const Env::Env e = scopeOf(scopeOf(g, "P"), "E");
  // Built-in classes are found, and the class's own name in the enclosing scope.
  EXPECT_EQ(Lookup::lookupClass(cache, e, path("Real"), true).cls->name, "Real");
  // Found in P, past the encapsulated boundary, because the name is that of the scope itself.
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, e, path("E"), true).env), "P");
  EXPECT_EQ(messages(), "");
  // With the last argument false the failure is silent; the repeat with true adds one message that
  // names the scope P.E.
  EXPECT_THROW(Lookup::lookupClass(cache, e, path("X"), false), Failure);
  EXPECT_EQ(messages(), "");
  EXPECT_THROW(Lookup::lookupClass(cache, e, path("X"), true), Failure);
  EXPECT_EQ(messages(), "Error: Class X not found in scope P.E.\n");
}

TEST_F(LookupTest, BaseClassFramesComeBeforeImports) {
  const Env::Env g = global("model X end X; model Base model X end X; end Base;");
  const Env::Env base = scopeOf(g, "Base");
  Env::Env m = Env::openScope(g, false, "M");
  // The import would lead to the top-level X and the base-class frame to the one in Base. The
  // scope of the result shows which was tried first.
  m = Env::extendFrameI(m, Absyn::QUAL_IMPORT{path("X")});
  m = Env::addBcFrame(m, base);
  // Found in the base-class frames, searched as an environment of their own.
  const Lookup::ClassResult r = Lookup::lookupClass(cache, m, path("X"), false);
  // A single frame means that the result is not attached to M or the global scope: code that
  // continues from r.env sees Base alone.
  ASSERT_EQ(r.env.size(), 1u);
  EXPECT_EQ(Env::getScopeName(r.env), "Base");
}

TEST_F(LookupTest, QualifiedPathsGoThroughTheCachedPackageScopes) {
  const Env::Env g = global("package P package Q model C end C; end Q; end P;");
  // Stores P and then Q in the cache on the way, which the first lookup below relies on.
  const Env::Env q = scopeOf(scopeOf(g, "P"), "Q");
  // From inside P the cache holds P's and P.Q's scopes under P.
  Lookup::ClassResult r = Lookup::lookupClass(cache, scopeOf(g, "P"), path("Q.C"), false);
  EXPECT_EQ(r.cls->name, "C");
  EXPECT_EQ(scopeText(r.env), "P.Q");
  // Inside P.Q the scope path is a prefix of P.Q.C: C is searched here.
  EXPECT_EQ(Lookup::lookupClass(cache, q, path("P.Q.C"), false).cls->name, "C");
  // The scope path P.Q covers the first two names of P.Q.C, leaving C to look up in place. The
  // global scope has no names to match, so the next check gives false.
  EXPECT_EQ(Lookup::scopePrefixOf(q, path("P.Q.C")), std::make_pair(true, path("C")));
  EXPECT_EQ(Lookup::scopePrefixOf(g, path("P.Q.C")).first, false);
  // From the global scope the package is instantiated on the way.
  EXPECT_EQ(Lookup::lookupClass(cache, g, path("P.Q.C"), false).cls->name, "C");
  // .P.Q.C inside P.Q is searched as C there.
  EXPECT_EQ(Lookup::lookupClass(cache, q, Absyn::FULLYQUALIFIED{path("P.Q.C")}, false).cls->name,
            "C");
  // With the cache switched off the same path must still resolve, which shows that the cache is a
  // shortcut and not the only source of package scopes.
  OptionsMap::setOption("envCache", false);
  EXPECT_EQ(Lookup::lookupClass(cache, scopeOf(g, "P"), path("Q.C"), false).cls->name, "C");
}

TEST_F(LookupTest, ImportsOfTopLevelClassesAndTheirPrecedence) {
  const Env::Env g = global("model A end A; package P model X end X; end P; package Q model X end X; end Q;");
  const Env::Env p = scopeOf(g, "P");
  const Env::Env q = scopeOf(g, "Q");
  // The unqualified imports reach their packages through the cache entries
  // that the cache route asks for (P inside P, Q inside Q).
  cache = Env::cacheAdd(path("P.P"), cache, p);
  // The two keys differ from the plain names that scopeOf files: the package name appears twice
  // because the request is made from inside the package.
  cache = Env::cacheAdd(path("Q.Q"), cache, q);
  // M declares nothing itself, so whatever is found for X must have come through its imports.
  Env::Env m = Env::openScope(g, false, "M");
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("Q")});
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("P")});
  m = Env::extendFrameI(m, Absyn::NAMED_IMPORT{"D", path("A")});
  // The frame's list is newest first: P.* is found first, Q.* supplies X too.
  Lookup::ClassResult r = Lookup::lookupClass(cache, m, path("X"), false);
  EXPECT_EQ(scopeText(r.env), "P");
  // The ambiguity is reported, but the lookup still returns the first match instead of failing.
  EXPECT_EQ(messages(), "Error: X found in several unqualified import statements.\n");
  // D is just the name used in the import. The class found through it keeps its own name, A.
  EXPECT_EQ(Lookup::lookupClass(cache, m, path("D"), false).cls->name, "A");
  // A qualified import wins over the unqualified ones, whatever the order.
  m = Env::extendFrameI(Env::openScope(g, false, "N"), Absyn::UNQUAL_IMPORT{path("P")});
  m = Env::extendFrameI(m, Absyn::QUAL_IMPORT{path("A")});
  // Added last and so tried first. A package that does not exist supplies nothing, and the search
  // for X moves on to P without a message.
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("Nowhere")});
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, m, path("A"), false).env), "<global scope>");
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, m, path("X"), false).env), "P");
  EXPECT_EQ(messages(), "");
}

TEST_F(LookupTest, ImportReports) {
  // A model in the place of a package gives a warning and no failure, so the call returns
  // normally. For a real package nothing is reported.
  Lookup::assertPackage(classIn(global("model M end M; package P end P;"), "M"), "M");
  Lookup::assertPackage(classIn(global("package P end P;"), "P"), "P");
  // True stands for a name that was found once and stays silent; false reports it. Hence only y
  // appears in the messages.
  Lookup::reportSeveralNamesError(true, "x");
  Lookup::reportSeveralNamesError(false, "y");
  EXPECT_EQ(messages(),
            "Warning: M is not a package, imports is only allowed for packages.\n"
            "Error: y found in several unqualified import statements.\n");
}

TEST_F(LookupTest, APackageImportingItselfFinishes) {
  // package B import B.*; constant Real c = 1; end B; seen through the
  // cache route of its own import, which supplies B's frame again.
  const Env::Env g = global("package B import B.*; constant Real c = 1; end B;");
  const Env::Env b = scopeOf(g, "B");
  cache = Env::cacheAdd(path("B.B"), cache, b);
  // M imports B, and B's frame imports B again. For a name that is nowhere, following imports
  // without a stop would go round forever; the lookup has to end in a plain failure.
  Env::Env m = Env::extendFrameI(Env::openScope(g, false, "M"), Absyn::UNQUAL_IMPORT{path("B")});
  EXPECT_THROW(Lookup::lookupClass(cache, m, path("Missing"), false), Failure);
  // Found in B's frame, which the import searches alone.
  Lookup::VarResult v = Lookup::lookupVar(cache, m, crefOf("c"));
  // One frame only, so the variable comes from B itself and not from a scope chain around it.
  ASSERT_EQ(v.packageEnv.size(), 1u);
  EXPECT_EQ(Env::getScopeName(v.packageEnv), "B");
  EXPECT_THROW(Lookup::lookupVar(cache, m, crefOf("missing")), Failure);
  EXPECT_EQ(messages(), "");
}

TEST_F(LookupTest, PackagesImportingEachOtherFinish) {
  // package A import B.*; end A; package B import A.*; constant Real x = 1; end B;
  const Env::Env g = global("package A import B.*; end A; package B import A.*; end B;");
  cache = Env::cacheAdd(path("A.A"), cache, scopeOf(g, "A"));
  cache = Env::cacheAdd(path("B.B"), cache, scopeOf(g, "B"));
  // The cycle has two steps here, from A to B and back to A, so a check for a package importing
  // itself directly would not be enough.
  const Env::Env m = Env::extendFrameI(Env::openScope(g, false, "M"), Absyn::UNQUAL_IMPORT{path("A")});
  EXPECT_THROW(Lookup::lookupClass(cache, m, path("X"), false), Failure);
  // After the imports are exhausted the search still goes on outwards and reaches the built-in
  // class.
  EXPECT_EQ(Lookup::lookupClass(cache, m, path("Real"), false).cls->name, "Real");
  EXPECT_EQ(messages(), "");
}

// ---------------------------------------------------------------------------
// Subscripts and slices.

namespace {

// An empty size means an unknown dimension. Nesting builds further dimensions from the outside in:
// arr(3, arr(4, Real)) is a 3 by 4 array of Real.
Types::Type arr(std::optional<long> n, const Types::Type& t) {
  return Types::Type{Types::T_ARRAY{n, t}, std::nullopt};
}
DAE::Subscript at(long i) { return DAE::INDEX{DAE::ICONST{i}}; }
// The positions become an array constructor of literal integers, the form whose length and bounds
// can be checked.
DAE::Subscript slice(std::vector<long> is) {
  std::vector<DAE::Exp> es;
  for (long i : is) es.push_back(DAE::ICONST{i});
  return DAE::SLICE{DAE::ARRAY{DAE::ET_INT{}, false, es}};
}
// The whole dimension written out: 3 gives the slice {1,2,3} and 0 gives an empty one.
DAE::Subscript range1to(long n) {
  std::vector<long> is;
  for (long i = 1; i <= n; ++i) is.push_back(i);
  return slice(is);
}

}  // namespace

TEST_F(LookupTest, SubscriptedTypesAndCompletedSubscripts) {
  const Types::Type x3 = arr(3, realType());
  const Types::Type x34 = arr(3, arr(4, realType()));
  const DAE::Subscript whole = DAE::WHOLEDIM{};
  // A row holds the declared type, the subscripts as written, the type that remains after applying
  // them, and the subscripts after the missing dimensions are filled in.
  struct Case {
    Types::Type declared;
    std::vector<DAE::Subscript> subs;
    Types::Type type;
    std::vector<DAE::Subscript> completed;
  };
  // A 3 by 4 array with subscript 2 loses its first dimension and keeps size 4; its completed
  // subscripts are 2 and {1,2,3,4}. The slice {1,3} shrinks a dimension of 3 to 2. A single index
  // of 5 into size 3 is accepted here, as bounds are checked for literal slices and not for plain
  // indices.
  const std::vector<Case> cases = {
      {x3, {at(2)}, realType(), {at(2)}},
      {x34, {at(2)}, arr(4, realType()), {at(2), range1to(4)}},
      {x3, {whole}, x3, {range1to(3)}},
      {x3, {}, x3, {range1to(3)}},
      {x3, {slice({1, 3})}, arr(2, realType()), {slice({1, 3})}},
      {x3, {at(5)}, realType(), {at(5)}},
      // A dimension of size 0 completes to the empty slice.
      {arr(0, realType()), {}, arr(0, realType()), {slice({})}},
      // Subscripts beyond the known sizes stay as written.
      {arr(std::nullopt, realType()), {at(2)}, realType(), {at(2)}},
      {arr(2, arr(std::nullopt, realType())), {at(1), at(2)}, realType(), {at(1), at(2)}},
      {arr(std::nullopt, realType()), {}, arr(std::nullopt, realType()), {}},
  };
  for (const Case& c : cases) {
    const Types::Type t = Lookup::checkSubscripts(c.declared, c.subs);
    EXPECT_EQ(t, c.type) << Types::printTypeStr(c.declared);
    // The completion needs the type from the first call as well as the declared one, so the order
    // of the two calls is fixed.
    EXPECT_EQ(Lookup::addArrayDimensions(c.declared, t, c.subs), c.completed)
        << Types::printTypeStr(c.declared);
  }
  // A slice that is not an array constructor has unknown size.
  const DAE::Subscript r = DAE::SLICE{DAE::RANGE{DAE::ET_INT{}, DAE::ICONST{1}, std::nullopt, DAE::ICONST{2}}};
  // The range 1:2 is not evaluated, so its two elements are not counted. The dimension stays but
  // its size becomes unknown.
  EXPECT_EQ(Lookup::checkSubscripts(x3, {r}), arr(std::nullopt, realType()));
  // Through the base type of a class extending an array type.
  const Types::Type ext{Types::T_COMPLEX{ClassInf::TYPE{path("V")}, {}, x3, std::nullopt}, path("V")};
  // V is a class whose base type is an array of 3 Real. The subscript is applied to that array,
  // which leaves Real.
  EXPECT_EQ(Lookup::checkSubscripts(ext, {at(1)}), realType());
  EXPECT_EQ(messages(), "");
}

TEST_F(LookupTest, LiteralSlicesOutsideTheDimensionAreRefused) {
  const Types::Type x3 = arr(3, realType());
  // Position 4 is one past the end of a dimension of 3.
  EXPECT_THROW(Lookup::checkSubscripts(x3, {slice({4})}), Failure);
  EXPECT_EQ(messages(), "Error: Index out of bounds. Adressing position: 4, while array length is: 3\n");
  // Positions count from 1.
  EXPECT_THROW(Lookup::checkSubscripts(x3, {slice({0, 2})}), Failure);
  // The message lists the whole slice, including position 2, which is within bounds.
  EXPECT_EQ(messages(),
            "Error: Index out of bounds. Adressing position: 0 and position 2, while array length is: 3\n");
  // Longer than the dimension: refused without a message.
  EXPECT_THROW(Lookup::checkSubscripts(x3, {slice({1, 2, 3, 1})}), Failure);
  // The four positions are each between 1 and 3, so the bounds check has nothing to say; it is the
  // length, 4 against 3, that refuses the slice.
  EXPECT_EQ(messages(), "");
  // Subscripts on a scalar, with the trace under failtrace.
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(Lookup::checkSubscripts(realType(), {at(1)}), Failure);
  // The trace goes to the error part of the print buffer, not to the message queue. Only its
  // beginning is searched for, since the printed type comes after it.
  EXPECT_NE(PrintBuffer::errorContents().find("- check_subscripts failed (tp: "), std::string::npos);
}

TEST_F(LookupTest, SliceDimensionTypeKeepsTheLeadingKnownSizes) {
  EXPECT_EQ(Lookup::sliceDimensionType(arr(2, arr(3, realType())), intType()),
            arr(2, arr(3, intType())));
  // The walk stops at the first unknown size. From the sizes 2, unknown, 4 just the 2 is kept, and
  // the 4 behind the gap is dropped.
  EXPECT_EQ(Lookup::sliceDimensionType(arr(2, arr(std::nullopt, arr(4, realType()))), intType()),
            arr(2, intType()));
  // With no dimension to keep, the new element type comes back as it is.
  EXPECT_EQ(Lookup::sliceDimensionType(realType(), intType()), intType());
}

// ---------------------------------------------------------------------------
// Variables.

TEST_F(LookupTest, VariablesThroughTheScopes) {
  Env::Env outer = Env::openScope(topEnv(), false, "A");
  outer = Env::extendFrameV(outer, realVar("x"), std::nullopt, Env::InstStatus::TYPED, {});
  // The inner frame gets a class called x and a variable y. The outer x must therefore be found
  // past a nearer entry of the same name but another kind.
  Env::Env inner = Env::extendFrameC(Env::openScope(outer, false, "B"), cls("x"));
  inner = Env::extendFrameV(inner, var("y", arr(3, realType())), std::nullopt,
                            Env::InstStatus::TYPED, {});
  // The innermost frame's class x does not hide the outer variable x; found
  // in another frame, it has no reference expression.
  Lookup::VarResult v = Lookup::lookupVar(cache, inner, crefOf("x"));
  EXPECT_EQ(v.type, realType());
  EXPECT_FALSE(v.exp);
  EXPECT_TRUE(v.packageEnv.empty());
  // Found in the innermost frame, y does get a reference expression, in contrast to x. The index
  // removes the dimension, so the type is Real.
  v = Lookup::lookupVar(cache, inner, DAE::CREF_IDENT{"y", DAE::ET_OTHER{}, {at(2)}});
  EXPECT_EQ(v.type, realType());
  ASSERT_TRUE(v.exp);
  const DAE::CREF& e = v.exp->as<DAE::CREF>();
  EXPECT_EQ(Exp::printComponentRefStr(e.componentRef), "y[2]");
  EXPECT_EQ(e.type, Types::elabType(realType()));
  // Without subscripts the reference gets the whole slice.
  const DAE::CREF whole = Lookup::lookupVar(cache, inner, crefOf("y")).exp->as<DAE::CREF>();
  // The missing subscript is filled in as {1,2,3}, while the type keeps its size of 3.
  EXPECT_EQ(whole.componentRef.as<DAE::CREF_IDENT>().subscripts,
            std::vector<DAE::Subscript>{range1to(3)});
  EXPECT_EQ(whole.type, Types::elabType(arr(3, realType())));
  EXPECT_THROW(Lookup::lookupVar(cache, inner, crefOf("z")), Failure);
  EXPECT_THROW(Lookup::lookupVar(cache, inner, DAE::WILD{}), Failure);
  // The local form stops at the innermost frame, where x is a class, and fails. The full form on
  // the next line continues outwards to the variable.
  EXPECT_THROW(Lookup::lookupIdentLocal(cache, inner, "x"), Failure);
  EXPECT_EQ(Lookup::lookupIdent(cache, inner, "x").variable, realVar("x"));
  // The forms without failure: no result for a class or an absent name.
  EXPECT_FALSE(Lookup::tryLookupIdentLocal(cache, inner, "x"));
  EXPECT_FALSE(Lookup::tryLookupIdentLocal(cache, inner, "z"));
  EXPECT_FALSE(Lookup::tryLookupIdent(cache, inner, "z"));
  EXPECT_EQ(Lookup::tryLookupIdent(cache, inner, "x")->variable, realVar("x"));
  EXPECT_EQ(Lookup::tryLookupIdentLocal(cache, inner, "y")->variable,
            Lookup::lookupIdentLocal(cache, inner, "y").variable);
}

TEST_F(LookupTest, QualifiedReferencesResolveInTheComponentsEnvironment) {
  // a: an array of 3 records with a Real field x.
  Env::Env rec = Env::openScope(topEnv(), false, "R");
  // This frame is handed over with the component a below, and it is where the field x is looked
  // up.
  rec = Env::extendFrameV(rec, realVar("x"), std::nullopt, Env::InstStatus::TYPED, {});
  Env::Env m = Env::openScope(topEnv(), false, "M");
  const Types::Type r{Types::T_COMPLEX{ClassInf::RECORD{path("R")}, {realVar("x")}, std::nullopt,
                                       std::nullopt},
                      path("R")};
  // The component has two sources of fields, its type r and the environment rec, and here they
  // agree.
  m = Env::extendFrameV(m, var("a", arr(3, r)), std::nullopt, Env::InstStatus::TYPED, rec);
  // A frame whose a has no b is passed over.
  Env::Env inner = Env::openScope(m, false, "N");
  // This nearer a has a type with the field x, but its environment does not contain x. The lookup
  // goes by the environment, so it passes on to the a of M.
  inner = Env::extendFrameV(inner, var("a", r), std::nullopt, Env::InstStatus::TYPED, topEnv());
  Lookup::VarResult v = Lookup::lookupVar(cache, m,
                                          DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {at(1)}, crefOf("x")});
  EXPECT_EQ(v.type, realType());
  EXPECT_EQ(Exp::printComponentRefStr(v.exp->as<DAE::CREF>().componentRef), "a[1].x");
  v = Lookup::lookupVar(cache, m, crefOf("a.x"));
  // Without a subscript on a, the 3 elements carry over to the field, so x is an array of 3 Real.
  // With a[1] above it was a single Real.
  EXPECT_EQ(v.type, arr(3, realType()));
  v = Lookup::lookupVar(cache, inner, crefOf("a.x"));
  // The size of 3 proves that the a of M was used: the nearer one is no array and would give a
  // plain Real.
  EXPECT_EQ(v.type, arr(3, realType()));
  EXPECT_FALSE(v.exp);
  // No reference at all gives an empty list and no failure.
  EXPECT_EQ(Lookup::elabComponentRecursive(std::nullopt), std::vector<DAE::ComponentRef>{});
}

TEST_F(LookupTest, LocalLookupLooksThroughLoopScopesOnly) {
  Env::Env m = Env::extendFrameV(Env::openScope(topEnv(), false, "M"), realVar("x"), std::nullopt,
                                 Env::InstStatus::TYPED, {});
  // Two loop scopes are stacked on M, each with its own iterator. The local lookup has to pass
  // both to reach x in M.
  Env::Env loop = Env::openScope(m, false, std::string(Env::forScopeName));
  loop = Env::extendFrameForIterator(loop, "i", intType(), Types::UNBOUND{}, SCode::Variability::VAR);
  loop = Env::openScope(loop, false, std::string(Env::forScopeName));
  loop = Env::extendFrameForIterator(loop, "j", intType(), Types::UNBOUND{}, SCode::Variability::VAR);
  for (const char* n : {"i", "j", "x"}) EXPECT_NO_THROW(Lookup::lookupVarLocal(cache, loop, crefOf(n)));
  // N is an ordinary scope, so the local lookup ends there, even though loop scopes and x lie
  // directly outside it.
  const Env::Env nested = Env::openScope(loop, false, "N");
  EXPECT_THROW(Lookup::lookupVarLocal(cache, nested, crefOf("x")), Failure);
  // Going through a loop leads as far as M and no further: g is one scope beyond and is not local.
  Env::Env beyond = Env::extendFrameV(topEnv(), realVar("g"), std::nullopt, Env::InstStatus::TYPED, {});
  beyond = Env::openScope(Env::openScope(beyond, false, "M"), false, std::string(Env::forScopeName));
  EXPECT_THROW(Lookup::lookupVarLocal(cache, beyond, crefOf("g")), Failure);
}

TEST_F(LookupTest, AConnectorTakesInnerOuterFromItsComponent) {
  Env::Env c1 = Env::extendFrameV(Env::openScope(topEnv(), false, "C"), realVar("p"), std::nullopt,
                                  Env::InstStatus::TYPED, {});
  const Types::Type ct{Types::T_COMPLEX{ClassInf::CONNECTOR{path("C"), false}, {realVar("p")},
                                        std::nullopt, std::nullopt},
                       path("C")};
  Env::Env m = Env::openScope(topEnv(), false, "M");
  // The component is marked OUTER, while the p inside the connector carries no such mark. The two
  // can be told apart in the result.
  m = Env::extendFrameV(m, var("c1", ct, attrs(SCode::Variability::VAR, Absyn::InnerOuter::OUTER)),
                        std::nullopt, Env::InstStatus::TYPED, c1);
  m = Env::extendFrameV(m, realVar("p"), std::nullopt, Env::InstStatus::TYPED, {});
  // The attributes of c1.p are those of p except that inner/outer is taken from c1.
  EXPECT_EQ(Lookup::lookupConnectorVar(cache, m, crefOf("c1.p")).attributes.innerOuter,
            Absyn::InnerOuter::OUTER);
  // A reference without a qualifier has no component in front of it, so p keeps its own setting.
  // This p is the one declared in M, not the one inside c1.
  EXPECT_EQ(Lookup::lookupConnectorVar(cache, m, crefOf("p")).attributes.innerOuter,
            Absyn::InnerOuter::UNSPECIFIED);
  EXPECT_THROW(Lookup::lookupConnectorVar(cache, m, DAE::WILD{}), Failure);
}

TEST_F(LookupTest, PackageConstantsMustBeConstant) {
  const Env::Env g = global(
      "package P constant Real c = 1; parameter Real p = 2; end P; "
      "type E = enumeration(a, b); model M end M;");
  const Env::Env m = Env::openScope(g, false, "M");
  // The cache holds P's scope as seen from M.
  Env::Env p = Env::openScope(m, false, "P");
  // The constant and the parameter differ in variability alone, so the different outcomes below
  // can come from nothing else.
  p = Env::extendFrameV(p, var("c", realType(), attrs(SCode::Variability::CONST)), std::nullopt,
                        Env::InstStatus::TYPED, {});
  p = Env::extendFrameV(p, var("p", realType(), attrs(SCode::Variability::PARAM)), std::nullopt,
                        Env::InstStatus::TYPED, {});
  cache = Env::addCachedEnv(cache, "P", p);
  Env::Env e = Env::openScope(m, false, "E");
  e = Env::extendFrameV(e, var("b", intType(), attrs(SCode::Variability::CONST)), std::nullopt,
                        Env::InstStatus::TYPED, {});
  cache = Env::addCachedEnv(cache, "E", e);
  Lookup::VarResult v = Lookup::lookupVar(cache, m, crefOf("P.c"));
  EXPECT_FALSE(v.exp);
  // The path M.P tells that the cached scope was used, as it was opened on M and not on the global
  // scope.
  EXPECT_EQ(scopeText(v.packageEnv), "M.P");
  // An enumeration literal is reached in the same way as a package constant; E is cached with b as
  // a constant.
  EXPECT_EQ(Lookup::lookupVar(cache, m, crefOf("E.b")).type, intType());
  EXPECT_EQ(messages(), "");
  // The parameter exists and is found, but a reference into a package may only name a constant.
  // This is refused with a message, not treated as not found.
  EXPECT_THROW(Lookup::lookupVar(cache, m, crefOf("P.p")), Failure);
  EXPECT_EQ(messages(), "Error: Variable P.p in package M.P is not constant\n");
}

TEST_F(LookupTest, ImportedVariables) {
  const Env::Env g = global("package P constant Real x = 1; end P; package Q constant Real x = 2; end Q;");
  cache = Env::cacheAdd(path("P.P"), cache, scopeOf(g, "P"));
  cache = Env::cacheAdd(path("Q.Q"), cache, scopeOf(g, "Q"));
  Env::Env m = Env::openScope(g, false, "M");
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("Q")});
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("P")});
  // P was imported last, so it stands first in the frame's list and supplies x.
  EXPECT_EQ(Env::getScopeName(Lookup::lookupVar(cache, m, crefOf("x")).packageEnv), "P");
  EXPECT_EQ(messages(), "Error: x found in several unqualified import statements.\n");
  // A variable found in the scopes comes first.
  m = Env::extendFrameV(m, realVar("x"), std::nullopt, Env::InstStatus::TYPED, {});
  // A variable of M's own ends the search before any import is tried, so there is no package
  // environment and also no message about two imports.
  EXPECT_TRUE(Lookup::lookupVar(cache, m, crefOf("x")).packageEnv.empty());
  EXPECT_EQ(messages(), "");
}

// ---------------------------------------------------------------------------
// Types and functions.

namespace {

// The argument list is the same for every type made here, so two overloads of one name are told
// apart by their result.
Types::Type fnType(const Types::Type& result) {
  return Types::Type{Types::T_FUNCTION{{{"x", realType()}}, result, DAE::InlineType::NO_INLINE},
                     std::nullopt};
}

}  // namespace

TEST_F(LookupTest, RecordedFunctionTypesAndOverloads) {
  Env::Env top = Env::extendFrameT(topEnv(), "f", fnType(realType()));
  // A second type under the same name does not replace the first. Both are kept, the newest in
  // front, and lookupType picks that one.
  top = Env::extendFrameT(top, "f", fnType(intType()));
  const Env::Env m = Env::openScope(top, false, "M");
  Lookup::TypeResult t = Lookup::lookupType(cache, m, path("f"), true);
  EXPECT_EQ(t.type, fnType(intType()));
  // The environment returned is the one the search started from, although f is recorded one scope
  // further out.
  EXPECT_EQ(t.env, m);
  EXPECT_EQ(Lookup::lookupFunctionsInEnv(cache, m, path("f")).second,
            (std::vector<Types::Type>{fnType(intType()), fnType(realType())}));
  // rooted and Connections.isRoot are answered without looking anything up.
  EXPECT_EQ(Lookup::lookupType(cache, Env::emptyEnv, path("rooted"), true).type, Lookup::rootedType());
  EXPECT_EQ(Lookup::lookupType(cache, Env::emptyEnv, path("Connections.isRoot"), true).type,
            Lookup::rootedType());
  // Two overloads are expected. ASSERT suits the check because nothing after it depends on the
  // list.
  ASSERT_EQ(Lookup::cardinalityTypes().size(), 2u);
}

TEST_F(LookupTest, UnknownTypesAndComponentsInTheWay) {
  Env::Env top = Env::extendFrameT(topEnv(), "f", fnType(realType()));
  Env::Env m = Env::openScope(top, false, "M");
  // A Real variable f stands nearer than the function f, so the search meets it first and cannot
  // use it as a function.
  m = Env::extendFrameV(m, realVar("f"), std::nullopt, Env::InstStatus::TYPED, {});
  // The variable f is in the way: message 58, and the enclosing f is found.
  EXPECT_EQ(Lookup::lookupFunctionsInEnv(cache, m, path("f")).second,
            std::vector<Types::Type>{fnType(realType())});
  EXPECT_EQ(messages(), "Error: Found a component with same name when looking for type f\n");
  // The flag decides between silence and a message: false fails quietly, while true in the repeat
  // below names the class and the scope.
  EXPECT_THROW(Lookup::lookupType(cache, m, path("g"), false), Failure);
  EXPECT_EQ(messages(), "");
  EXPECT_THROW(Lookup::lookupType(cache, m, path("g"), true), Failure);
  EXPECT_EQ(messages(), "Error: Class g (its type)  not found in scope M.\n");
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(Lookup::lookupFunctionsInEnv(cache, m, path("g")), Failure);
  // The trace is compared in full. It is written only under failtrace, which TearDown switches off
  // again.
  EXPECT_EQ(PrintBuffer::errorContents(), "- Lookup.lookupFunctionsInEnv failed on: g\n");
}

TEST_F(LookupTest, AFunctionValuedVariableGivesItsType) {
  Env::Env m = Env::openScope(topEnv(), false, "M");
  m = Env::extendFrameV(m, var("fv", fnType(realType())), std::nullopt, Env::InstStatus::TYPED, {});
  Types::Type expected = fnType(realType());
  // The declared function type has no path. The lookup fills in the name of the variable, so this
  // is the one difference between the stored type and the one returned.
  expected.path = path("fv");
  EXPECT_EQ(Lookup::lookupFunctionsInEnv(cache, m, path("fv")).second,
            std::vector<Types::Type>{expected});
}

TEST_F(LookupTest, PrimitiveTypeNames) {
  EXPECT_TRUE(Lookup::isPrimitive(path("Real")));
  // A leading qualification is ignored, but a name inside a package is not primitive even if its
  // last part is Real, and the case of the letters counts.
  EXPECT_TRUE(Lookup::isPrimitive(Absyn::FULLYQUALIFIED{path("Boolean")}));
  EXPECT_FALSE(Lookup::isPrimitive(path("Modelica.Real")));
  EXPECT_FALSE(Lookup::isPrimitive(path("real")));
}

// ---------------------------------------------------------------------------
// Record constructors.

TEST_F(LookupTest, OnlyRecordsHaveConstructors) {
  const Env::Env g = global("model M end M; package P end P;");
  // Neither a model nor a package can be turned into a record constructor. Both fail without a
  // message, so it is left to the caller to report.
  EXPECT_THROW(Lookup::lookupRecordConstructorClass(g, path("M")), Failure);
  EXPECT_THROW(Lookup::lookupRecordConstructorClass(g, path("P")), Failure);
  EXPECT_EQ(messages(), "");
  auto [c, types] = Lookup::lookupMetarecordsRecursive(cache, g, {}, {});
  EXPECT_TRUE(types.empty());
  // With no paths to look up, the very same cache node is handed back, not just an equal one.
  EXPECT_TRUE(c.sameNode(cache));
}
