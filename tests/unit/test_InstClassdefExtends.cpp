// Extends lists on hand-built classes: the order of inherited sections, a
// diamond's equations once, cycles of extends and of short class definitions
// reported instead of followed, missing bases, and the checkpoints of the
// error queue and the unit parser left as they were found.
#include <gtest/gtest.h>

#include "EnvTestValues.hpp"
#include <algorithm>

#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "platform/UnitParserInterface.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "tests/support/ModuleState.hpp"

using namespace envtest;

namespace {

class InstClassdefExtends : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    UnitParserInterface::resetState();
  }
  void TearDown() override { ZubOptions::resetState(); }
  static std::string messages() { return ErrorQueue::printMessagesStr(); }
};

SCode::Equation eq(const std::string& lhs) {
  return SCode::EQUATION{
      SCode::EQ_EQUALS{Absyn::CREF{Absyn::CREF_IDENT{lhs, {}}}, Absyn::INTEGER{1}, std::nullopt},
      std::nullopt};
}

SCode::Element ext(const std::string& name) {
  return SCode::EXTENDS{path(name), SCode::NOMOD{}, std::nullopt};
}

SCode::Class model(const std::string& name, std::vector<SCode::Element> elements,
                   std::vector<SCode::Equation> eqs = {}) {
  return SCode::CLASS{name, false, false, SCode::MODEL{},
                      SCode::PARTS{std::move(elements), std::move(eqs), {}, {}, {}, std::nullopt,
                                   {}, std::nullopt}};
}

SCode::Class shortDef(const std::string& name, const std::string& base) {
  return SCode::CLASS{name, false, false, SCode::TYPE{},
                      SCode::DERIVED{Absyn::TPATH{path(base), std::nullopt}, SCode::NOMOD{},
                                     Absyn::ATTR{false, false, Absyn::Variability::VAR,
                                                 Absyn::Direction::BIDIR, {}},
                                     std::nullopt}};
}

Env::Env envWith(const std::vector<SCode::Class>& classes) {
  Env::Env env = topEnv();
  for (const SCode::Class& c : classes) env = Env::extendFrameC(env, c);
  return env;
}

Inst::ExtendsResult expand(const Env::Env& env, const std::vector<SCode::Element>& exts) {
  return Inst::instExtendsAndClassExtendsList(
      Env::emptyCache(), Env::openScope(env, false, std::string("C")),
      InstanceHierarchy::emptyInstHierarchy, Types::NOMOD{}, exts, {},
      ClassInf::MODEL{path("C")}, "C", false);
}

std::vector<std::string> lhsNames(const std::vector<SCode::Equation>& eqs) {
  std::vector<std::string> out;
  for (const SCode::Equation& e : eqs)
    out.push_back(Dump::printExpStr(e.eEquation.as<SCode::EQ_EQUALS>().expLeft));
  return out;
}

TEST_F(InstClassdefExtends, InheritedEquationsInMergeOrder) {
  // A first base with a1, a2 and a second with b1 give a2, a1, b1.
  Env::Env env = envWith({model("A", {}, {eq("a1"), eq("a2")}), model("B", {}, {eq("b1")})});
  Inst::ExtendsResult r = expand(env, {ext("A"), ext("B")});
  EXPECT_EQ(lhsNames(r.equations), (std::vector<std::string>{"a2", "a1", "b1"}));
  // Every equation carries the base it came from.
  EXPECT_EQ(Absyn::pathString(r.equations[0].baseClassPath->first), "A");
  // A single base keeps its order.
  EXPECT_EQ(lhsNames(expand(env, {ext("A")}).equations),
            (std::vector<std::string>{"a1", "a2"}));
  EXPECT_EQ(messages(), "");
}

TEST_F(InstClassdefExtends, DiamondEquationsOnce) {
  // A and B both extend D (equation d); C extends A and B.
  Env::Env env = envWith({model("D", {}, {eq("d")}), model("A", {ext("D")}, {eq("a")}),
                          model("B", {ext("D")}, {eq("b")})});
  Inst::ExtendsResult r = expand(env, {ext("A"), ext("B")});
  std::vector<std::string> names = lhsNames(r.equations);
  EXPECT_EQ(std::count(names.begin(), names.end(), "d"), 1) << testing::PrintToString(names);
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(InstClassdefExtends, CyclesEndWithRecursiveDefinition) {
  // A extends B, B extends A.
  Env::Env env = envWith({model("A", {ext("B")}), model("B", {ext("A")})});
  EXPECT_THROW(expand(env, {ext("A")}), Failure);
  EXPECT_NE(messages().find("has a recursive definition"), std::string::npos);
  EXPECT_EQ(Inst::RecursionChain::depth(), 0u);
  // type A = B; type B = A, followed as the base of an extends clause.
  Env::Env env2 = envWith({shortDef("SA", "SB"), shortDef("SB", "SA")});
  EXPECT_THROW(expand(env2, {ext("SA")}), Failure);
  EXPECT_NE(messages().find("has a recursive definition"), std::string::npos);
  EXPECT_EQ(Inst::RecursionChain::depth(), 0u);
  // The same base twice is no cycle.
  Env::Env env3 = envWith({model("A", {}, {eq("a")})});
  EXPECT_NO_THROW(expand(env3, {ext("A"), ext("A")}));
  EXPECT_EQ(messages(), "");
}

TEST_F(InstClassdefExtends, MissingBaseIsReportedAsWritten) {
  Env::Env env = envWith({});
  EXPECT_THROW(expand(env, {ext("P.Missing")}), Failure);
  EXPECT_EQ(messages(), "Error: Base class P.Missing not found in scope C\n");
}

TEST_F(InstClassdefExtends, FailedBasicTypeBaseLeavesNoCheckpoint) {
  // A base that is not a basic type (a model with an equation) keeps its
  // messages, and no checkpoint of the attempt is left behind: the outer
  // roll-back removes what was queued after the outer checkpoint.
  Env::Env env = envWith({model("R", {}, {eq("r")})});
  ErrorQueue::setCheckpoint();
  Error::addMessage(Error::INTERNAL_ERROR, {"outer"});
  EXPECT_THROW(Inst::instBasictypeBaseclass(Env::emptyCache(), env,
                                            InstanceHierarchy::emptyInstHierarchy,
                                            UnitAbsyn::noStore, {ext("R")}, {}, Types::NOMOD{},
                                            {}),
               Failure);
  Error::addMessage(Error::INTERNAL_ERROR, {"after"});
  ErrorQueue::rollBack();
  EXPECT_EQ(messages(), "");
  // Several extends clauses fail at once, taking no checkpoint.
  Error::addMessage(Error::INTERNAL_ERROR, {"kept"});
  EXPECT_THROW(Inst::instBasictypeBaseclass(Env::emptyCache(), env,
                                            InstanceHierarchy::emptyInstHierarchy,
                                            UnitAbsyn::noStore, {ext("R"), ext("R")}, {},
                                            Types::NOMOD{}, {}),
               Failure);
  EXPECT_EQ(messages(), "Error: Internal error kept\n");
}

TEST_F(InstClassdefExtends, MultiplyDeclaredLeavesNoCheckpoint) {
  // x entered once as Real; the same declaration again is no error, a
  // different one is reported with both texts.
  Env::Env env = Env::openScope(topEnv(), false, std::string("C"));
  const SCode::Element x = component("x");
  env = Env::extendFrameV(env, realVar("x"), Env::Declaration{x, Types::NOMOD{}},
                          Env::InstStatus::INSTANTIATED, {});
  ErrorQueue::setCheckpoint();
  Error::addMessage(Error::INTERNAL_ERROR, {"outer"});
  EXPECT_TRUE(Inst::checkMultiplyDeclared(Env::emptyCache(), env, Types::NOMOD{}, Prefix::NOPRE{},
                                          Connect::emptySet, ClassInf::MODEL{path("C")},
                                          {x, Types::NOMOD{}}, {}, false));
  EXPECT_FALSE(Inst::checkMultiplyDeclared(Env::emptyCache(), env, Types::NOMOD{},
                                           Prefix::NOPRE{}, Connect::emptySet,
                                           ClassInf::MODEL{path("C")},
                                           {component("y"), Types::NOMOD{}}, {}, false));
  ErrorQueue::rollBack();
  EXPECT_EQ(messages(), "");
  // A parameter of the same name is a different declaration.
  SCode::COMPONENT other = x.as<SCode::COMPONENT>();
  other.attributes.variability = SCode::Variability::PARAM;
  EXPECT_THROW(Inst::checkMultiplyDeclared(Env::emptyCache(), env, Types::NOMOD{}, Prefix::NOPRE{},
                                           Connect::emptySet, ClassInf::MODEL{path("C")},
                                           {SCode::Element(other), Types::NOMOD{}}, {}, false),
               Failure);
  const std::string text = messages();
  // Both declarations quoted as Modelica text, the one in the frame first.
  const size_t first = text.find("first element is:  Real x;");
  const size_t second = text.find("second element is: parameter Real x;");
  EXPECT_EQ(text.rfind("Error: Duplicate elements (due to inherited elements) not identical, ", 0),
            0u)
      << text;
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
}

TEST_F(InstClassdefExtends, FailingClassLeavesTheUnitParserAsFound) {
  // A class whose element list cannot be instantiated (its base is
  // missing) fails after its unit-parser checkpoint: the stack is as
  // before.
  Env::Env env = Env::openScope(topEnv(), false, std::string("M"));
  const SCode::PARTS parts{{ext("Missing")}, {eq("x")}, {}, {}, {}, std::nullopt, {}, std::nullopt};
  UnitParserInterface::checkpoint();
  EXPECT_THROW(Inst::instClassdef(Env::emptyCache(), env, InstanceHierarchy::emptyInstHierarchy,
                                  UnitAbsyn::noStore, Types::NOMOD{}, Prefix::NOPRE{},
                                  Connect::emptySet, ClassInf::MODEL{path("M")}, "M", parts,
                                  SCode::MODEL{}, false, {}, false, ConnectionGraph::EMPTY,
                                  std::nullopt),
               Failure);
  EXPECT_EQ(UnitParserInterface::stackDepth(), 1u);
  UnitParserInterface::rollback();
}

}  // namespace
