// The hand-built class scope of the equation instantiation tests: model M
// on the built-in environment, small syntax builders and a fixture that
// instantiates one equation in it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace insteq {

using SCode::EEquation;
using SCode::Initial;

inline Absyn::Exp aref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }
inline Absyn::Exp aint(long v) { return Absyn::INTEGER{v}; }
inline Absyn::Exp areal(double v) { return Absyn::REAL{v}; }
// Gives exactly one subscript, which may be any expression: asub("v", aint(2)) is v[2], and
// asub("v", aref("n")) is v[n].
inline Absyn::Exp asub(const std::string& n, Absyn::Exp i) {
  return Absyn::CREF{Absyn::CREF_IDENT{n, {Absyn::SUBSCRIPT{std::move(i)}}}};
}
inline EEquation equals(Absyn::Exp l, Absyn::Exp r) { return SCode::EQ_EQUALS{std::move(l), std::move(r), std::nullopt}; }

inline Types::Type tReal() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }
inline Types::Type tInt() { return Types::Type{Types::T_INTEGER{{}}, std::nullopt}; }
inline Types::Type tBool() { return Types::Type{Types::T_BOOL{{}}, std::nullopt}; }
// Adds one outer dimension, so nested calls read from the outside in: tArray(tArray(tReal(), 3),
// 2) is Real[2,3].
inline Types::Type tArray(Types::Type t, long n) { return Types::Type{Types::T_ARRAY{n, std::move(t)}, std::nullopt}; }

// The defaults make a plain unbound variable; a parameter with a value needs both the variability
// and the binding, as p shows in modelScope.
inline Types::Var var(const std::string& name, Types::Type type, SCode::Variability v = SCode::Variability::VAR,
               Types::Binding binding = Types::UNBOUND{}) {
  return Types::Var{name,
                    Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, v, Absyn::Direction::BIDIR,
                                      Absyn::InnerOuter::UNSPECIFIED},
                    false, std::move(type), std::move(binding)};
}

// The scope of model M, on the built-in environment, with x, y: Real,
// b: Boolean, v: Real[3], n: Integer and a parameter p = 2.
inline Env::Env modelScope(const Env::Env& global) {
  Env::Env env = Env::openScope(global, false, std::string("M"));
  // extendFrameV returns the extended environment, so each step must be assigned back or its
  // variable is lost. The variables go in as TYPED because their types are already complete. Only
  // p has a value; the others are unbound, so an equation that needs a known number, say as a
  // subscript, can get it from p but not from n.
  for (const Types::Var& v :
       {var("x", tReal()), var("y", tReal()), var("b", tBool()), var("v", tArray(tReal(), 3)), var("n", tInt()),
        var("p", tInt(), SCode::Variability::PARAM, Types::VALBOUND{Values::INTEGER{2}})})
    env = Env::extendFrameV(env, v, std::nullopt, Env::InstStatus::TYPED, Env::emptyEnv);
  return env;
}

// One text per top-level element, in list order; an empty list gives an empty vector, so a test
// can compare count, order and content at once.
inline std::vector<std::string> texts(const DAE::DAElist& dae) {
  std::vector<std::string> out;
  for (const DAE::Element& e : dae.elements) out.push_back(DAEUtil::dumpEquationStr(e));
  return out;
}

// GoogleTest makes a new fixture object for each test, but the options, print buffer and message
// queue live outside it, which is why reset runs before and after. A test may change the members
// before it calls inst.
class InstEqFixture : public testing::Test {
 protected:
  void TearDown() override { reset(); }
  // The reset has to come first: the built-in environment is then built under default options
  // rather than those of an earlier test. The cache and the environment come from the same
  // initialEnv call and are stored as a pair.
  void SetUp() override {
    reset();
    auto [c, global] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    env = modelScope(global);
  }
  static void reset() {
    ZubOptions::resetState();
    OptionsMap::initModule();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  // Instantiates eq in the fixture's scope with no modifier, no prefix, and an empty connection
  // set and graph. The result is only returned: this method stores nothing from it in the members,
  // so connections gathered by one call are not passed to the next.
  Inst::SectionResult inst(const EEquation& eq, Initial initial = Initial::NON_INITIAL) {
    return Inst::instEquationCommon(cache, env, {}, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                                    state, eq, initial, false, ConnectionGraph::EMPTY);
  }
  // Holds an empty cache only until SetUp replaces it.
  Env::Cache cache = Env::emptyCache();
  Env::Env env;
  // The name matches the frame that modelScope opens; change both together.
  ClassInf::State state = ClassInf::MODEL{Absyn::IDENT{"M"}};
};

}  // namespace insteq
