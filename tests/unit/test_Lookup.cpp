// Tests of name lookup: classes, imports, subscripts, variables, package
// constants, types and functions. The classes come from Modelica snippets
// translated to simplified classes; their scopes are built by hand as the
// partial instantiation of packages builds them, and stored in the
// environment cache where instantiation would store them.
#include <gtest/gtest.h>

#include "EnvTestValues.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "parser/Parser.hpp"
#include "runtime/ErrorQueue.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/System.hpp"
#include "runtime/ZubOptions.hpp"

using namespace envtest;

namespace {

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
    System::resetState();
    SCodeUtil::initModule();
    Lookup::initModule();
    cache = Env::emptyCache();
  }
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
    cache = c;
    Env::Env e = Env::extendFrameClasses(builtin, translate(text));
    return Env::updateEnvClasses(e, e);
  }

  static SCode::Class classIn(const Env::Env& env, const std::string& name) {
    return Env::avlTreeGet(env[0]->classesAndVars, name).as<Env::CLASS>().classDef;
  }

  // The scope of class name (found in env's innermost frame) opened on env
  // with its local classes, imports and constants, as instantiation builds
  // it, and stored in the cache.
  Env::Env scopeOf(const Env::Env& env, const std::string& name) {
    const SCode::Class c = classIn(env, name);
    Env::Env e = Env::openScope(env, c->encapsulatedPrefix, c->name);
    for (const SCode::Element& el : c->classDef.as<SCode::PARTS>().elements) {
      if (const SCode::CLASSDEF* cd = el.is<SCode::CLASSDEF>()) e = Env::extendFrameC(e, cd->class_);
      if (const SCode::IMPORT* im = el.is<SCode::IMPORT>()) e = Env::extendFrameI(e, im->import_);
      if (const SCode::COMPONENT* co = el.is<SCode::COMPONENT>())
        e = Env::extendFrameV(e, var(co->name, realType(), attrs(co->attributes.variability)),
                              std::nullopt, Env::InstStatus::TYPED, {});
    }
    e = Env::updateEnvClasses(e, e);
    cache = Env::addCachedEnv(cache, name, e);
    return e;
  }

  static std::string messages() { return ErrorQueue::printMessagesStr(); }

  Env::Cache cache;
};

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
  const Env::Env b = Env::openScope(p, false, "B");
  Lookup::ClassResult r = Lookup::lookupClass(cache, b, path("A"), false);
  EXPECT_EQ(r.cls->name, "A");
  EXPECT_EQ(scopeText(r.env), "P");
  r = Lookup::lookupClass(cache, Env::openScope(g, false, "M"), path("A"), false);
  EXPECT_EQ(scopeText(r.env), "<global scope>");
  EXPECT_THROW(Lookup::lookupClass(cache, b, path("Nowhere"), true), Failure);
  EXPECT_THROW(Lookup::lookupClass(cache, Env::emptyEnv, path("A"), true), Failure);
  EXPECT_EQ(messages(), "");
}

TEST_F(LookupTest, AVariableOfTheSameNameDoesNotStopTheClassSearch) {
  const Env::Env g = global("model A end A;");
  Env::Env m = Env::openScope(g, false, "M");
  m = Env::extendFrameV(m, realVar("A"), std::nullopt, Env::InstStatus::TYPED, {});
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, m, path("A"), false).env), "<global scope>");
}

TEST_F(LookupTest, AnEncapsulatedScopeEndsTheSearchAtTheBuiltinEnvironment) {
  const Env::Env g = global("model X end X; package P encapsulated package E end E; end P;");
  const Env::Env e = scopeOf(scopeOf(g, "P"), "E");
  // Built-in classes are found, and the class's own name in the enclosing scope.
  EXPECT_EQ(Lookup::lookupClass(cache, e, path("Real"), true).cls->name, "Real");
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, e, path("E"), true).env), "P");
  EXPECT_EQ(messages(), "");
  EXPECT_THROW(Lookup::lookupClass(cache, e, path("X"), false), Failure);
  EXPECT_EQ(messages(), "");
  EXPECT_THROW(Lookup::lookupClass(cache, e, path("X"), true), Failure);
  EXPECT_EQ(messages(), "Error: Class X not found in scope P.E.\n");
}

TEST_F(LookupTest, BaseClassFramesComeBeforeImports) {
  const Env::Env g = global("model X end X; model Base model X end X; end Base;");
  const Env::Env base = scopeOf(g, "Base");
  Env::Env m = Env::openScope(g, false, "M");
  m = Env::extendFrameI(m, Absyn::QUAL_IMPORT{path("X")});
  m = Env::addBcFrame(m, base);
  // Found in the base-class frames, searched as an environment of their own.
  const Lookup::ClassResult r = Lookup::lookupClass(cache, m, path("X"), false);
  ASSERT_EQ(r.env.size(), 1u);
  EXPECT_EQ(Env::getScopeName(r.env), "Base");
}

TEST_F(LookupTest, QualifiedPathsGoThroughTheCachedPackageScopes) {
  const Env::Env g = global("package P package Q model C end C; end Q; end P;");
  const Env::Env q = scopeOf(scopeOf(g, "P"), "Q");
  // From inside P the cache holds P's and P.Q's scopes under P.
  Lookup::ClassResult r = Lookup::lookupClass(cache, scopeOf(g, "P"), path("Q.C"), false);
  EXPECT_EQ(r.cls->name, "C");
  EXPECT_EQ(scopeText(r.env), "P.Q");
  // Inside P.Q the scope path is a prefix of P.Q.C: C is searched here.
  EXPECT_EQ(Lookup::lookupClass(cache, q, path("P.Q.C"), false).cls->name, "C");
  EXPECT_EQ(Lookup::scopePrefixOf(q, path("P.Q.C")), std::make_pair(true, path("C")));
  EXPECT_EQ(Lookup::scopePrefixOf(g, path("P.Q.C")).first, false);
  // From the global scope the package would have to be instantiated.
  EXPECT_THROW(Lookup::lookupClass(cache, g, path("P.Q.C"), false), Failure);
  // .P.Q.C inside P.Q is searched as C there.
  EXPECT_EQ(Lookup::lookupClass(cache, q, Absyn::FULLYQUALIFIED{path("P.Q.C")}, false).cls->name,
            "C");
  OptionsMap::setOption("envCache", false);
  EXPECT_THROW(Lookup::lookupClass(cache, scopeOf(g, "P"), path("Q.C"), false), Failure);
}

TEST_F(LookupTest, ImportsOfTopLevelClassesAndTheirPrecedence) {
  const Env::Env g = global("model A end A; package P model X end X; end P; package Q model X end X; end Q;");
  const Env::Env p = scopeOf(g, "P");
  const Env::Env q = scopeOf(g, "Q");
  // The unqualified imports reach their packages through the cache entries
  // that the cache route asks for (P inside P, Q inside Q).
  cache = Env::cacheAdd(path("P.P"), cache, p);
  cache = Env::cacheAdd(path("Q.Q"), cache, q);
  Env::Env m = Env::openScope(g, false, "M");
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("Q")});
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("P")});
  m = Env::extendFrameI(m, Absyn::NAMED_IMPORT{"D", path("A")});
  // The frame's list is newest first: P.* is found first, Q.* supplies X too.
  Lookup::ClassResult r = Lookup::lookupClass(cache, m, path("X"), false);
  EXPECT_EQ(scopeText(r.env), "P");
  EXPECT_EQ(messages(), "Error: X found in several unqualified import statements.\n");
  EXPECT_EQ(Lookup::lookupClass(cache, m, path("D"), false).cls->name, "A");
  // A qualified import wins over the unqualified ones, whatever the order.
  m = Env::extendFrameI(Env::openScope(g, false, "N"), Absyn::UNQUAL_IMPORT{path("P")});
  m = Env::extendFrameI(m, Absyn::QUAL_IMPORT{path("A")});
  m = Env::extendFrameI(m, Absyn::UNQUAL_IMPORT{path("Nowhere")});
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, m, path("A"), false).env), "<global scope>");
  EXPECT_EQ(scopeText(Lookup::lookupClass(cache, m, path("X"), false).env), "P");
  EXPECT_EQ(messages(), "");
}

TEST_F(LookupTest, ImportReports) {
  Lookup::assertPackage(classIn(global("model M end M; package P end P;"), "M"), "M");
  Lookup::assertPackage(classIn(global("package P end P;"), "P"), "P");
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
  Env::Env m = Env::extendFrameI(Env::openScope(g, false, "M"), Absyn::UNQUAL_IMPORT{path("B")});
  EXPECT_THROW(Lookup::lookupClass(cache, m, path("Missing"), false), Failure);
  EXPECT_EQ(messages(), "");
}


TEST_F(LookupTest, PackagesImportingEachOtherFinish) {
  // package A import B.*; end A; package B import A.*; constant Real x = 1; end B;
  const Env::Env g = global("package A import B.*; end A; package B import A.*; end B;");
  cache = Env::cacheAdd(path("A.A"), cache, scopeOf(g, "A"));
  cache = Env::cacheAdd(path("B.B"), cache, scopeOf(g, "B"));
  const Env::Env m = Env::extendFrameI(Env::openScope(g, false, "M"), Absyn::UNQUAL_IMPORT{path("A")});
  EXPECT_THROW(Lookup::lookupClass(cache, m, path("X"), false), Failure);
  EXPECT_EQ(Lookup::lookupClass(cache, m, path("Real"), false).cls->name, "Real");
  EXPECT_EQ(messages(), "");
}

