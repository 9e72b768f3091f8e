// The small operations of class instantiation on hand-built values: fully
// qualified names, the type of an instantiated class, bindings made from
// modifiers, self references, recursive definitions, protected elements,
// redeclarations of a component's type and the sorting of element lists.
#include <gtest/gtest.h>

#include "EnvTestValues.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;

namespace {

// Each test starts from reset options and an empty message store, because several tests search the
// collected error text and one switches the grammar option.
class InstClassNames : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
  }
  // The reset after the test keeps the grammar set by MakeFullyQualified from reaching tests of
  // other fixtures in the same program.
  void TearDown() override { ZubOptions::resetState(); }
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
};

Types::Var attr(const std::string& name) { return realVar(name); }

TEST_F(InstClassNames, MakeFullyQualified) {
  // M at the top, B inside P, and a component x of the innermost scope.
  Env::Env top = Env::extendFrameC(topEnv(), cls("M"));
  // extendFrameC and extendFrameV return a new environment and leave their argument as it was. The
  // value top therefore still has no P scope when the first row uses it.
  Env::Env inP = Env::extendFrameC(Env::openScope(top, false, "P"), cls("B"));
  inP = Env::extendFrameV(inP, realVar("x"), std::nullopt, Env::InstStatus::TYPED, {});
  Env::Cache cache = Env::emptyCache();
  struct Row {
    Env::Env env;
    Absyn::Path path;
    std::string expected;
  };
  // B gains the name of its enclosing scope, P.B. The component x is marked fully qualified but
  // gets no P prefix, and a name that is not found comes back unchanged.
  const std::vector<Row> rows = {
      {top, path("M"), "M"},
      {inP, path("B"), "P.B"},
      {inP, path("x"), "x"},
      {inP, path("Undefined"), "Undefined"},
  };
  for (const Row& r : rows) {
    Absyn::Path p = Inst::makeFullyQualified(cache, r.env, r.path).second;
    EXPECT_EQ(Absyn::pathString(p), r.expected) << Absyn::pathString(r.path);
    // pathString prints a fully qualified path like the plain one, so the text check above cannot
    // tell "M" with the wrapper from "M" without it. This line checks the wrapper itself, which
    // every row but Undefined must have.
    EXPECT_EQ(p.is<Absyn::FULLYQUALIFIED>() != nullptr, r.expected != "Undefined")
        << Absyn::pathString(r.path);
  }
  // Operators of the language stay as written; the meta-language's type
  // constructors only under that grammar.
  Env::Env withList = Env::extendFrameC(top, cls("list"));
  // A class named list is put in scope so that looking it up succeeds. The plain path expected
  // under the other grammar then comes from the grammar, not from a failed lookup.
  EXPECT_EQ(Inst::makeFullyQualified(cache, withList, path("assert")).second, path("assert"));
  EXPECT_TRUE(Inst::makeFullyQualified(cache, withList, path("list")).second.is<Absyn::FULLYQUALIFIED>());
  // The option stays set until TearDown, so the check of list under the default grammar has to
  // come before this line.
  ZubOptions::parseArgs({"+g=Tarsk"});
  EXPECT_EQ(Inst::makeFullyQualified(cache, withList, path("list")).second, path("list"));
}

TEST_F(InstClassNames, MktypeByClassState) {
  const Absyn::Path p = path("T");
  const std::vector<Types::Var> vars{attr("start")};
  const SCode::Class c = cls("T", SCode::TYPE{});
  const Types::Type arrayOfReal{Types::T_ARRAY{3, realType()}, std::nullopt};
  // An array type declaration has the scalar type of its elements.
  Types::Type t = Inst::mktype(p, ClassInf::TYPE{p}, vars, arrayOfReal, std::nullopt, c);
  // The dimension 3 is dropped: Real[3] with the variable start becomes T_REAL holding start, with
  // p as the class path beside it.
  EXPECT_EQ(t, (Types::Type{Types::T_REAL{vars}, p}));
  // Without a base type the same state gives a complex type.
  t = Inst::mktype(p, ClassInf::TYPE{p}, vars, std::nullopt, std::nullopt, c);
  // Without a base type there is no element type to take over, so the variables cannot end up in a
  // builtin type as they did above.
  ASSERT_NE(t.kind.is<Types::T_COMPLEX>(), nullptr);
  // A record keeps its equality constraint; the empty path gives no class path.
  const Inst::EqualityConstraint eq = std::make_pair(path("R.equalityConstraint"), 2L);
  t = Inst::mktype(p, ClassInf::RECORD{p}, vars, std::nullopt, eq, cls("T", SCode::RECORD{}));
  // The assertion stops the test here if the kind is another one, since the next line reads the
  // constraint through as, which needs a T_COMPLEX.
  ASSERT_NE(t.kind.is<Types::T_COMPLEX>(), nullptr);
  EXPECT_EQ(t.kind.as<Types::T_COMPLEX>().equalityConstraint, eq);
  EXPECT_EQ(t.path, p);
  t = Inst::mktype(path(""), ClassInf::TYPE_INTEGER{p}, vars, std::nullopt, std::nullopt, c);
  EXPECT_EQ(t, (Types::Type{Types::T_INTEGER{vars}, std::nullopt}));
  t = Inst::mktype(p, ClassInf::TYPE_ENUM{p}, vars, std::nullopt, std::nullopt, c);
  // The enumeration does not take over the variables: vars has one entry, start, yet both lists of
  // the expected T_ENUM are empty.
  EXPECT_EQ(t, (Types::Type{Types::T_ENUM{0, path(""), {}, {}}, p}));
  // An element state that is no builtin kind falls back to a complex type.
  const Types::Type arrayOfRecord{
      Types::T_ARRAY{2, Types::Type{Types::T_COMPLEX{ClassInf::RECORD{p}, {}, std::nullopt,
                                                     std::nullopt},
                                    std::nullopt}},
      std::nullopt};
  // The state and variables are those of the first call; only the array's element type differs, a
  // record in place of Real. The fallback thus depends on the element, not on the class state.
  t = Inst::mktype(p, ClassInf::TYPE{p}, vars, arrayOfRecord, std::nullopt, c);
  EXPECT_NE(t.kind.is<Types::T_COMPLEX>(), nullptr);
}

TEST_F(InstClassNames, MakeBinding) {
  Env::Cache cache = Env::emptyCache();
  const SCode::Attributes a{};
  // Builds a modifier with no submodifiers whose equation is already typed: expression e, no
  // evaluated value, type t and constant variability.
  auto eqmod = [](const DAE::Exp& e, const Types::Type& t) {
    return Types::Mod(Types::MOD{false, Absyn::Each::NON_EACH, {},
                                 Types::EqMod(Types::TYPED{e, std::nullopt,
                                                           Types::PROP{t, Types::Const::C_CONST}})});
  };
  // A missing modifier is no error: the component simply stays unbound.
  EXPECT_EQ(Inst::makeBinding(cache, topEnv(), a, Types::NOMOD{}, realType()).second,
            Types::Binding(Types::UNBOUND{}));
  // An Integer binding on a Real component: converted and simplified.
  Types::Binding b =
      Inst::makeBinding(cache, topEnv(), a, eqmod(DAE::ICONST{1}, intType()), realType()).second;
  ASSERT_NE(b.is<Types::EQBOUND>(), nullptr);
  // The Integer literal 1 has to arrive as the Real literal 1.0. A conversion left standing around
  // the 1 would compare unequal.
  EXPECT_EQ(b.as<Types::EQBOUND>().exp, DAE::Exp(DAE::RCONST{1.0}));
  EXPECT_EQ(b.as<Types::EQBOUND>().constness, Types::Const::C_CONST);
  // A String binding on a Real component: message 88, and no binding.
  const Types::Type str{Types::T_STRING{{}}, std::nullopt};
  EXPECT_FALSE(succeeds([&] {
    Inst::makeBinding(cache, topEnv(), a, eqmod(DAE::SCONST{"a"}, str), realType());
  }));
  EXPECT_NE(messages().find("Type mismatch in modifier, expected type Real, got modifier =\"a\" "
                            "of type String"),
            std::string::npos)
      << messages();
}

TEST_F(InstClassNames, RemoveSelfReference) {
  // Only a leading identifier equal to the class name is dropped, so A.B.C gives B.C while B.C,
  // which starts otherwise, is returned as it is.
  EXPECT_EQ(Inst::removeSelfReference("A", path("A.B.C")), path("B.C"));
  EXPECT_EQ(Inst::removeSelfReference("A", path("B.C")), path("B.C"));
  // Dropping A from the path A would leave no path at all, so the call fails instead.
  EXPECT_FALSE(succeeds([] { Inst::removeSelfReference("A", path("A")); }));
}

TEST_F(InstClassNames, RecursiveDefinitionAndProtection) {
  Env::Env inAB = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "B");
  Env::Env inAC = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "C");
  const SCode::Class b = cls("B");
  // The innermost open scope is B and the class to instantiate is B too, so B would contain
  // itself. In inAC the innermost scope is C, and the same class is accepted.
  EXPECT_FALSE(succeeds([&] {
    Inst::checkRecursiveDefinition(inAB, path("B"), ClassInf::MODEL{path("A.B")}, b);
  }));
  EXPECT_NE(messages().find("Class B has a recursive definition"), std::string::npos);
  EXPECT_TRUE(succeeds([&] {
    Inst::checkRecursiveDefinition(inAC, path("B"), ClassInf::MODEL{path("A.C")}, b);
  }));
  // The state names B here as well, but no scope B has been opened on the environment, so nothing
  // encloses the new instance.
  EXPECT_TRUE(succeeds([&] {
    Inst::checkRecursiveDefinition(topEnv(), path("B"), ClassInf::MODEL{path("B")}, b);
  }));
  // A record constructor function holds a component of its own record.
  Env::Env inAR = Env::openScope(Env::openScope(topEnv(), false, "A"), false, "R");
  // The scope and the class share the name R, as in the failing case with B. The FUNCTION state
  // and the record class are what let it pass.
  EXPECT_TRUE(succeeds([&] {
    Inst::checkRecursiveDefinition(inAR, path("R"), ClassInf::FUNCTION{path("A.R")},
                                   cls("R", SCode::RECORD{}));
  }));

  const DAE::ComponentRef ax =
      DAE::CREF_QUAL{"a", DAE::ET_OTHER{}, {}, DAE::CREF_IDENT{"x", DAE::ET_OTHER{}, {}}};
  // This modifier has no submodifiers and no equation, but it is still a MOD and not NOMOD, which
  // is enough for checkProt to count it as a modification.
  const Types::Mod outside = Types::MOD{false, Absyn::Each::NON_EACH, {}, std::nullopt};
  // The check fails only when both conditions meet: a protected element and a modifier. Either one
  // alone passes, as the first two calls show.
  EXPECT_TRUE(succeeds([&] { Inst::checkProt(true, Types::NOMOD{}, ax); }));
  EXPECT_TRUE(succeeds([&] { Inst::checkProt(false, outside, ax); }));
  EXPECT_FALSE(succeeds([&] { Inst::checkProt(true, outside, ax); }));
  EXPECT_NE(messages().find("Trying to modify protected element a.x"), std::string::npos);
}

TEST_F(InstClassNames, ModifyInstantiateClassSplitsRedeclarations) {
  SCode::Element classT = SCode::CLASSDEF{"T", false, true, cls("T"), std::nullopt, std::nullopt};
  SCode::Element classU = SCode::CLASSDEF{"U", false, true, cls("U"), std::nullopt, std::nullopt};
  auto [none, all] = Inst::modifyInstantiateClass(Types::NOMOD{}, path("T"));
  EXPECT_EQ(none, Types::Mod(Types::NOMOD{}));
  EXPECT_EQ(all, Types::Mod(Types::NOMOD{}));
  const Types::Mod onlyT = Types::REDECL{false, {{classT, Types::NOMOD{}}}};
  auto [ofT, rest] = Inst::modifyInstantiateClass(onlyT, path("T"));
  EXPECT_EQ(ofT, onlyT);
  // When no redeclaration is left over, the remainder is NOMOD and not a REDECL with an empty
  // list.
  EXPECT_EQ(rest, Types::Mod(Types::NOMOD{}));
  // T stands second, so it must be picked by name and not by position. The flag is true here to
  // show that both halves keep it.
  const Types::Mod both = Types::REDECL{true, {{classU, Types::NOMOD{}}, {classT, Types::NOMOD{}}}};
  auto [ofT2, rest2] = Inst::modifyInstantiateClass(both, path("T"));
  EXPECT_EQ(ofT2, Types::Mod(Types::REDECL{true, {{classT, Types::NOMOD{}}}}));
  EXPECT_EQ(rest2, Types::Mod(Types::REDECL{true, {{classU, Types::NOMOD{}}}}));
}

TEST_F(InstClassNames, SplitEltsKeepsOrderPerKind) {
  SCode::Element ext = SCode::EXTENDS{path("Base"), SCode::NOMOD{}, std::nullopt};
  SCode::Element imp = SCode::IMPORT{Absyn::QUAL_IMPORT{path("P.Q")}};
  SCode::Element local = SCode::CLASSDEF{"L", false, false, cls("L"), std::nullopt, std::nullopt};
  SCode::Class extendsBody = SCode::CLASS{
      "E", false, false, SCode::MODEL{},
      SCode::CLASS_EXTENDS{"E", SCode::NOMOD{}, {}, {}, {}, {}, {}, {}, std::nullopt}};
  // This is a CLASSDEF like local, but its body is a CLASS_EXTENDS, and that alone sends it to a
  // list of its own.
  SCode::Element classExt = SCode::CLASSDEF{"E", false, true, extendsBody, std::nullopt, std::nullopt};
  SCode::Element x = component("x"), y = component("y");
  // The kinds are interleaved on purpose: x comes first and y last, with local before imp, so each
  // result list shows whether the source order survived. Imports are sorted in with the class
  // definitions.
  Inst::SplitElements s = Inst::splitElts({x, local, ext, classExt, imp, y});
  EXPECT_EQ(s.classDefs, (std::vector<SCode::Element>{local, imp}));
  EXPECT_EQ(s.classExtends, (std::vector<SCode::Element>{classExt}));
  EXPECT_EQ(s.extendsClauses, (std::vector<SCode::Element>{ext}));
  EXPECT_EQ(s.components, (std::vector<SCode::Element>{x, y}));
  // The pair is inner first, then outer, so OUTER alone gives false, true.
  EXPECT_EQ(Inst::innerOuterBooleans(Absyn::InnerOuter::INNEROUTER), std::make_pair(true, true));
  EXPECT_EQ(Inst::innerOuterBooleans(Absyn::InnerOuter::OUTER), std::make_pair(false, true));
}

TEST_F(InstClassNames, ElementNamesAndBuiltinClasses) {
  EXPECT_EQ(Inst::extractCurrentName(component("x")).first, "x");
  // An extends clause has no name of its own and is known by the dotted path of its base class.
  EXPECT_EQ(Inst::extractCurrentName(SCode::EXTENDS{path("P.B"), SCode::NOMOD{}, std::nullopt}).first,
            "P.B");
  // A unit definition is refused with a failure, although it carries the name m.
  EXPECT_FALSE(succeeds([] {
    Inst::extractCurrentName(SCode::DEFINEUNIT{"m", std::nullopt, std::nullopt});
  }));
  for (const char* n : {"Real", "Integer", "Boolean", "String"}) EXPECT_TRUE(Inst::isBuiltInClass(n));
  // The comparison is case-sensitive: Real is builtin, real is not.
  EXPECT_FALSE(Inst::isBuiltInClass("real"));
}

}  // namespace
