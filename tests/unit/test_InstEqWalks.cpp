// The walks of equation instantiation that need no expression typing: the
// unrolling of a loop body over a range value, the branches of an
// if-equation, the report of an equation no case takes and their traces.
#include <gtest/gtest.h>

#include <algorithm>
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

class InstEqWalks : public testing::Test {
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


// A when-equation of an initial section: no case takes it.
EEquation whenEq() {
  return SCode::EQ_WHEN{aref("b"), {equals(aref("x"), areal(1.0))}, {}, std::nullopt};
}
Values::Value ints(std::vector<long> vs) {
  std::vector<Values::Value> out;
  for (long v : vs) out.push_back(Values::INTEGER{v});
  return Values::ARRAY{out};
}

TEST_F(InstEqWalks, NoCaseTakesTheEquation) {
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(inst(whenEq(), Initial::INITIAL), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- instEquationCommon failed for eqn: " + SCode::equationStr(whenEq()) + " in scope:M\n");
}

TEST_F(InstEqWalks, UnrollOverTheRangeValue) {
  // An empty body or an empty range: nothing, the threaded values unchanged.
  Inst::UnrollResult r = Inst::unroll(cache, env, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state, "i",
                                      ints({1, 2, 3}), {}, Initial::NON_INITIAL, false, ConnectionGraph::EMPTY);
  EXPECT_TRUE(r.dae.elements.empty());
  r = Inst::unroll(cache, env, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state, "i", ints({}),
                   {whenEq()}, Initial::INITIAL, false, ConnectionGraph::EMPTY);
  EXPECT_TRUE(r.dae.elements.empty());

  // A body failing at the first value: the step reports the values it was
  // given, written to the print buffer.
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(Inst::unroll(cache, env, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state, "i",
                            ints({7, 8}), {whenEq()}, Initial::INITIAL, false, ConnectionGraph::EMPTY),
               Failure);
  std::string trace = PrintBuffer::errorContents();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2);  // the equation's line, then the step's
  EXPECT_EQ(trace.substr(trace.find('\n') + 1), "- Inst.unroll  failed\n");
  EXPECT_EQ(PrintBuffer::contents(), "{7,8}");

  // Not an array value.
  PrintBuffer::resetState();
  EXPECT_THROW(Inst::unroll(cache, env, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state, "i",
                            Values::INTEGER{1}, {}, Initial::NON_INITIAL, false, ConnectionGraph::EMPTY),
               Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "- Inst.unroll  failed\n");
}

TEST_F(InstEqWalks, IfBranchesInOrderAndTheirTrace) {
  std::vector<std::vector<EEquation>> empty{{}, {}};
  Inst::IfBranchesResult r = Inst::instIfTrueBranches(cache, env, {}, Types::NOMOD{}, Prefix::NOPRE{},
                                                      Connect::emptySet, state, empty, false, false,
                                                      ConnectionGraph::EMPTY);
  EXPECT_EQ(r.branches, (std::vector<std::vector<DAE::Element>>{{}, {}}));
  EXPECT_EQ(r.state, state);

  // A failing second branch: its line, then the first branch's.
  ZubOptions::parseArgs({"+d=failtrace"});
  std::vector<std::vector<EEquation>> second{{}, {whenEq()}};
  EXPECT_THROW(Inst::instIfTrueBranches(cache, env, {}, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet, state,
                                        second, true, false, ConnectionGraph::EMPTY),
               Failure);
  std::string trace = PrintBuffer::errorContents();
  std::string tail = "Inst.instIfTrueBranches failed on equations: " + SCode::equationStr(whenEq()) +
                     "\nInst.instIfTrueBranches failed on equations: \n";
  ASSERT_GE(trace.size(), tail.size());
  EXPECT_EQ(trace.substr(trace.size() - tail.size()), tail);
}

}  // namespace
