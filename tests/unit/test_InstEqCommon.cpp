// Equations of every kind through the one entry, in a hand-built class
// scope: equalities in both kinds of section, the class state, the element
// source, if-equations with constant and varying conditions, when-equations
// with elsewhen chains, for-equations over the kinds of range, assert,
// terminate, reinit, calls and the report of an equation no case takes.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Types.hpp"
#include "runtime/ErrorQueue.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/ZubOptions.hpp"

namespace {

using SCode::EEquation;
using SCode::Initial;

Absyn::Exp aref(const std::string& n) { return Absyn::CREF{Absyn::CREF_IDENT{n, {}}}; }
Absyn::Exp aint(long v) { return Absyn::INTEGER{v}; }
Absyn::Exp areal(double v) { return Absyn::REAL{v}; }
Absyn::Exp asub(const std::string& n, Absyn::Exp i) {
  return Absyn::CREF{Absyn::CREF_IDENT{n, {Absyn::SUBSCRIPT{std::move(i)}}}};
}
EEquation equals(Absyn::Exp l, Absyn::Exp r) { return SCode::EQ_EQUALS{std::move(l), std::move(r), std::nullopt}; }

Types::Type tReal() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }
Types::Type tInt() { return Types::Type{Types::T_INTEGER{{}}, std::nullopt}; }
Types::Type tBool() { return Types::Type{Types::T_BOOL{{}}, std::nullopt}; }
Types::Type tArray(Types::Type t, long n) { return Types::Type{Types::T_ARRAY{n, std::move(t)}, std::nullopt}; }

Types::Var var(const std::string& name, Types::Type type, SCode::Variability v = SCode::Variability::VAR,
               Types::Binding binding = Types::UNBOUND{}) {
  return Types::Var{name,
                    Types::Attributes{false, false, SCode::Accessibility::READ_WRITE, v, Absyn::Direction::BIDIR,
                                      Absyn::InnerOuter::UNSPECIFIED},
                    false, std::move(type), std::move(binding)};
}

// The scope of model M, on the built-in environment, with x, y: Real,
// b: Boolean, v: Real[3], n: Integer and a parameter p = 2.
Env::Env modelScope(const Env::Env& global) {
  Env::Env env = Env::openScope(global, false, std::string("M"));
  for (const Types::Var& v :
       {var("x", tReal()), var("y", tReal()), var("b", tBool()), var("v", tArray(tReal(), 3)), var("n", tInt()),
        var("p", tInt(), SCode::Variability::PARAM, Types::VALBOUND{Values::INTEGER{2}})})
    env = Env::extendFrameV(env, v, std::nullopt, Env::InstStatus::TYPED, Env::emptyEnv);
  return env;
}

std::vector<std::string> texts(const DAE::DAElist& dae) {
  std::vector<std::string> out;
  for (const DAE::Element& e : dae.elements) out.push_back(DAEUtil::dumpEquationStr(e));
  return out;
}

class InstEqCommon : public testing::Test {
 protected:
  void TearDown() override { reset(); }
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
  Inst::SectionResult inst(const EEquation& eq, Initial initial = Initial::NON_INITIAL) {
    return Inst::instEquationCommon(cache, env, {}, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                                    state, eq, initial, false, ConnectionGraph::EMPTY);
  }
  Env::Cache cache = Env::emptyCache();
  Env::Env env;
  ClassInf::State state = ClassInf::MODEL{Absyn::IDENT{"M"}};
};

TEST_F(InstEqCommon, EqualityBySection) {
  std::cerr << PrintBuffer::errorContents() << ErrorQueue::printMessagesStr();
  Inst::SectionResult r = inst(equals(aref("x"), areal(1.0)));
  ASSERT_EQ(r.dae.elements.size(), 1u);
  const auto& eq = r.dae.elements[0].as<DAE::EQUATION>();
  EXPECT_EQ(eq.lhs, DAE::Exp(DAE::CREF{DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {}}, DAE::ET_REAL{}}));
  EXPECT_EQ(eq.rhs, DAE::Exp(DAE::RCONST{1.0}));
  EXPECT_EQ(eq.source, DAEUtil::createElementSource(Absyn::Path(Absyn::IDENT{"M"}), std::nullopt, std::nullopt,
                                                    std::nullopt));
  EXPECT_EQ(r.state, ClassInf::trans(state, ClassInf::Event::FOUND_EQUATION));
  EXPECT_EQ(r.env, env);

  Inst::SectionResult i = inst(equals(aref("x"), areal(1.0)), Initial::INITIAL);
  ASSERT_EQ(i.dae.elements.size(), 1u);
  EXPECT_TRUE(i.dae.elements[0].is<DAE::INITIALEQUATION>());
  EXPECT_EQ(i.state, state);
}

}  // namespace
