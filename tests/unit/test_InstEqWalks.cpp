// The walks of equation instantiation that need no expression typing: the
// unrolling of a loop body over a range value, the branches of an
// if-equation, the report of an equation no case takes and their traces.

#include <algorithm>
#include <string>
#include <vector>

#include "InstEqFixture.hpp"

namespace {

using namespace insteq;
using SCode::EEquation;
using SCode::Initial;

class InstEqWalks : public InstEqFixture {};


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
