// The session state: variable lists, instantiated classes and compiled
// functions.
#include <gtest/gtest.h>

#include "InstRoad.hpp"
#include "model/DAEUtil.hpp"
#include "model/Types.hpp"
#include "interactive/Interactive/instantiated.hpp"

namespace {

using Interactive::Symboltable;

Types::Type intType() { return Types::typeOfValue(Values::INTEGER{0}); }

TEST(InteractiveState, Variables) {
  Symboltable st = Interactive::emptySymboltable();
  EXPECT_THROW(Interactive::getVariableValue("x", st.variables), Failure);
  st = Interactive::addVarToSymboltable("x", Values::INTEGER{1}, intType(), st);
  st = Interactive::addVarToSymboltable("y", Values::INTEGER{2}, intType(), st);
  st = Interactive::addVarToSymboltable("x", Values::INTEGER{3}, intType(), st);
  EXPECT_EQ(Interactive::getVariableListStr(st.variables), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Interactive::getVariableValue("x", st.variables), Values::Value(Values::INTEGER{3}));
  // A loop variable hides its namesake and uncovers it again.
  Symboltable inLoop = Interactive::appendVarToSymboltable("x", Values::INTEGER{9}, intType(), st);
  EXPECT_EQ(Interactive::getVariableValue("x", inLoop.variables), Values::Value(Values::INTEGER{9}));
  EXPECT_EQ(Interactive::deleteVarFromSymboltable("x", inLoop), st);
  EXPECT_EQ(Interactive::deleteVarFromSymboltable("nope", st), st);
  EXPECT_THROW(Interactive::addVarsToSymboltable({"a", "b"}, {Values::INTEGER{1}}, {intType(), intType()}, st), Failure);
  const Symboltable one =
      Interactive::addVarsToSymboltable({"a"}, {Values::INTEGER{1}, Values::INTEGER{2}}, {intType(), intType()}, st);
  EXPECT_EQ(Interactive::getVariableListStr(one.variables), (std::vector<std::string>{"x", "y", "a"}));
  const Symboltable echo = Interactive::addVarToSymboltable("$echo", Values::BOOL{true}, intType(), st);
  EXPECT_EQ(Interactive::getVariableListStr(echo.variables), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Interactive::getVariableValue("$echo", echo.variables), Values::Value(Values::BOOL{true}));
}

TEST(InteractiveState, InstantiatedClassesAndCompiledFunctions) {
  Symboltable st = Interactive::emptySymboltable();
  EXPECT_TRUE(Interactive::instantiatedClassesOf(st).empty());
  EXPECT_THROW(Interactive::getInstantiatedClass(Interactive::instantiatedClassesOf(st), instroad::pathOf("M")),
               Failure);
  const Interactive::InstantiatedClass m1{instroad::pathOf("M"), DAEUtil::emptyDae, {}};
  const Interactive::InstantiatedClass n{instroad::pathOf("N"), DAEUtil::emptyDae, {}};
  auto list = Interactive::addInstantiatedClass({}, m1);
  list = Interactive::addInstantiatedClass(list, n);
  const Interactive::InstantiatedClass m2{Absyn::FULLYQUALIFIED{instroad::pathOf("M")}, DAEUtil::emptyDae, {}};
  list = Interactive::addInstantiatedClass(list, m2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], m2);
  st = Interactive::withInstantiatedClasses(st, list);
  EXPECT_EQ(Interactive::getInstantiatedClass(Interactive::instantiatedClassesOf(st), instroad::pathOf("N")), n);
  EXPECT_NE(st, Interactive::emptySymboltable());
  // An entry whose function cannot be released (a stale handle) stays.
  const Interactive::CompiledCFunction f{instroad::pathOf("f"), intType(), 12345, 0.0, ""};
  const Interactive::CompiledCFunction g{instroad::pathOf("g"), intType(), 12346, 0.0, ""};
  EXPECT_EQ(Interactive::removeCf(instroad::pathOf("f"), {f, g, f}), (std::vector<Interactive::CompiledCFunction>{f, g, f}));
  EXPECT_EQ(Interactive::compiledFunctionsOf(Interactive::withCompiledFunctions(st, {g})).size(), 1u);
}

}  // namespace
