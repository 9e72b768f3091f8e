// The session state: variable lists, instantiated classes and compiled
// functions.
#include <gtest/gtest.h>

#include "InstRoad.hpp"
#include "model/DAEUtil.hpp"
#include "model/Types.hpp"
#include "frontend/Session/instantiated.hpp"

namespace {

using Session::Symboltable;

// The type is taken from a sample integer instead of being built by hand. The tests also pass it
// with the Boolean $echo, so a stored type need not match its value here.
Types::Type intType() { return Types::typeOfValue(Values::INTEGER{0}); }

TEST(InteractiveState, Variables) {
  Symboltable st = Session::emptySymboltable();
  EXPECT_THROW(Session::getVariableValue("x", st.variables), Failure);
  st = Session::addVarToSymboltable("x", Values::INTEGER{1}, intType(), st);
  st = Session::addVarToSymboltable("y", Values::INTEGER{2}, intType(), st);
  // Adding x a second time overwrites its entry in place: the list below stays x, y with no
  // duplicate, and x now reads 3.
  st = Session::addVarToSymboltable("x", Values::INTEGER{3}, intType(), st);
  EXPECT_EQ(Session::getVariableListStr(st.variables), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Session::getVariableValue("x", st.variables), Values::Value(Values::INTEGER{3}));
  // A loop variable hides its namesake and uncovers it again.
  Symboltable inLoop = Session::appendVarToSymboltable("x", Values::INTEGER{9}, intType(), st);
  EXPECT_EQ(Session::getVariableValue("x", inLoop.variables), Values::Value(Values::INTEGER{9}));
  // Comparing with the whole of st shows that the deletion takes just the newest x, the one with
  // 9. The x with 3 beneath it and y must survive.
  EXPECT_EQ(Session::deleteVarFromSymboltable("x", inLoop), st);
  // Deleting an unknown name is no failure; the table comes back equal.
  EXPECT_EQ(Session::deleteVarFromSymboltable("nope", st), st);
  // Two names with a single value fail, because b would have none.
  EXPECT_THROW(Session::addVarsToSymboltable({"a", "b"}, {Values::INTEGER{1}}, {intType(), intType()}, st), Failure);
  // The opposite mismatch is accepted: names decide how many variables are added, so a is stored
  // and the second value and type are ignored.
  const Symboltable one =
      Session::addVarsToSymboltable({"a"}, {Values::INTEGER{1}, Values::INTEGER{2}}, {intType(), intType()}, st);
  EXPECT_EQ(Session::getVariableListStr(one.variables), (std::vector<std::string>{"x", "y", "a"}));
  const Symboltable echo = Session::addVarToSymboltable("$echo", Values::BOOL{true}, intType(), st);
  // A name such as $echo is left out of the listing but stays readable by name, as the next check
  // shows.
  EXPECT_EQ(Session::getVariableListStr(echo.variables), (std::vector<std::string>{"x", "y"}));
  EXPECT_EQ(Session::getVariableValue("$echo", echo.variables), Values::Value(Values::BOOL{true}));
}

TEST(InteractiveState, InstantiatedClassesAndCompiledFunctions) {
  Symboltable st = Session::emptySymboltable();
  EXPECT_TRUE(Session::instantiatedClassesOf(st).empty());
  EXPECT_THROW(Session::getInstantiatedClass(Session::instantiatedClassesOf(st), instroad::pathOf("M")),
               Failure);
  const Session::InstantiatedClass m1{instroad::pathOf("M"), DAEUtil::emptyDae, {}};
  const Session::InstantiatedClass n{instroad::pathOf("N"), DAEUtil::emptyDae, {}};
  auto list = Session::addInstantiatedClass({}, m1);
  list = Session::addInstantiatedClass(list, n);
  // The same class under a fully qualified path. Adding it replaces m1 in its old position, so the
  // list keeps two entries with m2 first; paths are thus matched without regard to the leading
  // qualification.
  const Session::InstantiatedClass m2{Absyn::FULLYQUALIFIED{instroad::pathOf("M")}, DAEUtil::emptyDae, {}};
  list = Session::addInstantiatedClass(list, m2);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], m2);
  st = Session::withInstantiatedClasses(st, list);
  EXPECT_EQ(Session::getInstantiatedClass(Session::instantiatedClassesOf(st), instroad::pathOf("N")), n);
  EXPECT_NE(st, Session::emptySymboltable());
  // An entry whose function cannot be released (a stale handle) stays.
  const Session::CompiledCFunction f{instroad::pathOf("f"), intType(), 12345, 0.0, ""};
  const Session::CompiledCFunction g{instroad::pathOf("g"), intType(), 12346, 0.0, ""};
  // The list names f twice to show that both entries stay and that the order is unchanged.
  EXPECT_EQ(Session::removeCf(instroad::pathOf("f"), {f, g, f}), (std::vector<Session::CompiledCFunction>{f, g, f}));
  EXPECT_EQ(Session::compiledFunctionsOf(Session::withCompiledFunctions(st, {g})).size(), 1u);
}

}  // namespace
