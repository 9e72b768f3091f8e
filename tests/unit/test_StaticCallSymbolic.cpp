// The symbolic scripting calls simplify and differentiate: their names are
// declared as session variables of their own, whatever the caller's scope
// holds; and how session variables are set in the symbol table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/variables.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

namespace {

using Types::Type;

Type realT() { return Type{Types::T_REAL{}, std::nullopt}; }
Type intT() { return Type{Types::T_INTEGER{}, std::nullopt}; }

Absyn::ComponentRef ident(const std::string& name, std::vector<Absyn::Subscript> subs = {}) {
  return Absyn::CREF_IDENT{name, std::move(subs)};
}
Interactive::InteractiveVariable ivar(const std::string& name, const Values::Value& v, const Type& t) {
  return {name, v, std::make_shared<const Type>(t)};
}
Values::Value code(const Absyn::ComponentRef& c) { return Values::CODE{Absyn::C_VARIABLENAME{c}}; }

class CallSymbolic : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    Lookup::initModule();
    Ceval::initModule();
  }
  void TearDown() override {
    ZubOptions::resetState();
    OptionsMap::initModule();
  }

  // The arguments of the call in the text.
  static std::vector<Absyn::Exp> args(const std::string& text) {
    auto [stmts, reply] = Parser::parseExpString(text);
    EXPECT_EQ(reply, "Ok") << text;
    const auto& call = stmts.statements.at(0).as<Interactive::IEXP>().expression.as<Absyn::CALL>();
    return call.functionArgs.as<Absyn::FUNCTIONARGS>().args;
  }
  // The handler of the call's name run on its arguments in an empty scope:
  // none of the names exist anywhere.
  static Static::BuiltinResult run(const std::string& name, const std::string& text) {
    return Static::elabBuiltinHandler(name)(Env::emptyCache(), {}, args(text), {}, false);
  }
  // The standard output of a failing run.
  static std::string failureText(const std::string& name, const std::string& text) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(run(name, text), Failure) << text;
    return testing::internal::GetCapturedStdout();
  }
};

TEST_F(CallSymbolic, SimplifyTypesItsNamesWithTheNamedType) {
  struct Case {
    const char* call;
    const char* text;
    DAE::ExpType type;
    Type propType;
  };
  const Case cases[] = {
      {"simplify(x*y, \"Real\")", "simplify(x * y)", DAE::ET_REAL{}, realT()},
      {"simplify(x - y, \"Integer\")", "simplify(x - y)", DAE::ET_INT{}, intT()},
  };
  for (const Case& c : cases) {
    auto [cache, e, props, dae] = run("simplify", c.call);
    EXPECT_EQ(Exp::printExpStr(e), c.text) << c.call;
    const auto& call = e.as<DAE::CALL>();
    EXPECT_EQ(call.path, Absyn::Path(Absyn::IDENT{"simplify"}));
    EXPECT_TRUE(call.builtin);
    EXPECT_FALSE(call.tuple);
    EXPECT_EQ(call.type, c.type) << c.call;
    EXPECT_EQ(call.inlineType, DAE::InlineType::NO_INLINE);
    EXPECT_EQ(props, Types::Properties(Types::PROP{c.propType, Types::Const::C_VAR})) << c.call;
    EXPECT_TRUE(dae.elements.empty());
  }
}

TEST_F(CallSymbolic, DifferentiateTypesBothArgumentsAsReal) {
  auto [cache, e, props, dae] = run("differentiate", "differentiate(x^2, x)");
  EXPECT_EQ(Exp::printExpStr(e), "differentiate(x ^ 2.0,x)");
  const auto& call = e.as<DAE::CALL>();
  EXPECT_EQ(call.path, Absyn::Path(Absyn::IDENT{"differentiate"}));
  EXPECT_TRUE(call.builtin);
  EXPECT_EQ(call.type, DAE::ExpType(DAE::ET_REAL{}));
  ASSERT_EQ(call.arguments.size(), 2u);
  EXPECT_EQ(call.arguments[1],
            DAE::Exp(DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}}));
  // The properties are the variable's.
  EXPECT_EQ(props, Types::Properties(Types::PROP{realT(), Types::Const::C_VAR}));
  // The call's arguments are printed without a space after the comma.
  // The variable may be a name the expression lacks; its properties still win.
  auto [c2, e2, props2, dae2] = run("differentiate", "differentiate(2,t)");
  EXPECT_EQ(Exp::printExpStr(e2), "differentiate(2,t)");
  EXPECT_EQ(props2, Types::Properties(Types::PROP{realT(), Types::Const::C_VAR}));
}

TEST_F(CallSymbolic, WrongCallsPrintTheirTextAndFail) {
  const std::string simplifyText = "#-- elab_builtin_simplify: Couldn't elaborate simplify()\n";
  const std::string differentiateText =
      "#-- elab_builtin_differentiate: Couldn't elaborate differentiate()\n";
  struct Case {
    const char* name;
    const char* call;
    const std::string& text;
  };
  const Case cases[] = {
      {"simplify", "simplify(x, \"Boolean\")", simplifyText},
      {"simplify", "simplify(x)", simplifyText},
      {"simplify", "simplify(x, \"Real\", 1)", simplifyText},
      {"simplify", "simplify(x, y)", simplifyText},
      {"differentiate", "differentiate(x)", differentiateText},
      {"differentiate", "differentiate(x, x, x)", differentiateText},
  };
  for (const Case& c : cases) EXPECT_EQ(failureText(c.name, c.call), c.text) << c.call;
}

TEST_F(CallSymbolic, SessionVariablesAreSetByName) {
  Interactive::Symboltable st = Interactive::emptySymboltable();
  st = Interactive::addVarToSymboltable("a", Values::INTEGER{1}, intT(), st);
  st = Interactive::addVarToSymboltable("b", Values::INTEGER{2}, intT(), st);
  st = Interactive::addVarToSymboltable("a", Values::REAL{3.0}, realT(), st);
  const std::vector<Interactive::InteractiveVariable> expected{
      ivar("a", Values::REAL{3.0}, realT()), ivar("b", Values::INTEGER{2}, intT())};
  EXPECT_EQ(st.variables, expected);
  EXPECT_EQ(st.program, Interactive::emptySymboltable().program);

  // References are declared under their paths without subscripts, in list
  // order; a repeated name keeps its first place with the later value.
  const Absyn::ComponentRef a1 = ident("a", {Absyn::SUBSCRIPT{Absyn::INTEGER{1}}});
  const Interactive::Symboltable decl = Static::absynCrefListToInteractiveVarList(
      {a1, Absyn::CREF_QUAL{"p", {}, ident("q")}, ident("a")}, Interactive::emptySymboltable(),
      realT());
  const std::vector<Interactive::InteractiveVariable> declared{
      ivar("a", code(ident("a")), realT()),
      ivar("p.q", code(Absyn::CREF_QUAL{"p", {}, ident("q")}), realT())};
  EXPECT_EQ(decl.variables, declared);
}

TEST_F(CallSymbolic, SessionEnvironmentDeclaresEachNameByItsFirstVariable) {
  Interactive::Symboltable st = Interactive::emptySymboltable();
  st = Interactive::addVarToSymboltable("k", Values::INTEGER{4}, intT(), st);
  // A second variable of one name, as a loop variable makes it, stays hidden.
  st.variables.push_back(ivar("k", Values::REAL{1.0}, realT()));
  const Env::Env env = Interactive::buildEnvFromSymboltable(st);
  const Lookup::VarResult v =
      Lookup::lookupVar(Env::emptyCache(), env, DAE::CREF_IDENT{"k", DAE::ET_OTHER{}, {}});
  EXPECT_EQ(v.type, intT());
  EXPECT_EQ(v.binding, Types::Binding(Types::VALBOUND{Values::INTEGER{4}}));
  EXPECT_EQ(v.attributes.variability, SCode::Variability::VAR);
}

}  // namespace
