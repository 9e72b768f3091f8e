// A test fixture with the builtin environment and one open scope "M" in
// which the test declares typed variables and elaborates parsed expressions.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EnvTestValues.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Env.hpp"
#include "interactive/Interactive.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

namespace envtest {

class ScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::resetOptionsAndMessages();
    cache = Env::emptyCache();
    auto [c, builtin] = Builtin::initialEnv(cache);
    cache = c;
    env = Env::openScope(builtin, false, std::string("M"));
  }
  void TearDown() override {
    OptionsMap::initModule();
    ZubOptions::resetState();
  }

  // Declares a typed variable in the scope.
  void declare(const std::string& name, const Types::Type& type,
               SCode::Variability v = SCode::Variability::VAR,
               const Types::Binding& binding = Types::UNBOUND{}) {
    Types::Var var{name, attrs(v), false, type, binding};
    env = Env::extendFrameV(env, var, std::nullopt, Env::InstStatus::TYPED, {});
  }

  // The expression of a text that must parse.
  static Absyn::Exp parse(const std::string& text) {
    auto [stmts, status] = Parser::parseExpString(text);
    EXPECT_EQ(status, "Ok") << text;
    return stmts.statements.at(0).as<Interactive::IEXP>().expression;
  }

  Env::Cache cache;
  Env::Env env;
};

}  // namespace envtest
