// The output blocks (those no state derivative needs) split into the blocks
// that compute continuous variables and those that compute discrete ones.
// A block is discrete when it solves a variable of a discrete kind, or when
// one of its equations involves only discrete quantities once its own
// variables are taken as discrete; every discrete block's variables join
// the discrete set that later blocks are tested against.
#include "codegen/SimCode.hpp"

#include "base/Builtin.hpp"

namespace SimCode {

namespace {

// A container of its own: adding to a container stores into the arrays it
// shares with the one it was made from, which a trial must leave alone.
DAELow::Variables copyVars(const DAELow::Variables& vars) { return DAELow::listVar(DAELow::varList(vars)); }

}  // namespace

std::pair<Blocks, Blocks> splitOutputBlocks(const DAELow::DAELow& dlow, const std::vector<long>& ass1,
                                            const std::vector<long>& ass2, const DAELow::IncidenceMatrix& m,
                                            const DAELow::IncidenceMatrixT& mt, const Blocks& blocks) {
  std::vector<DAELow::Var> discrete;
  for (const DAELow::Var& v : DAELow::varList(dlow.orderedVars))
    if (DAELow::isVarDiscrete(v)) discrete.push_back(v);
  auto [continuousBlocks, discreteBlocks, set] =
      splitOutputBlocks2(DAELow::listVar(discrete), dlow.orderedVars, dlow.knownVars, dlow.orderedEqs, ass1, ass2,
                         m, mt, blocks);
  return {std::move(continuousBlocks), std::move(discreteBlocks)};
}

std::tuple<Blocks, Blocks, DAELow::Variables> splitOutputBlocks2(
    const DAELow::Variables& discrete, const DAELow::Variables& vars, const DAELow::Variables& knownVars,
    const DAELow::EquationArray& eqns, const std::vector<long>&, const std::vector<long>& ass2,
    const DAELow::IncidenceMatrix&, const DAELow::IncidenceMatrixT&, const Blocks& blocks) {
  Blocks continuousBlocks;
  Blocks discreteBlocks;
  // The set grows as blocks are found discrete: the caller's set stays as
  // it was given.
  DAELow::Variables set = copyVars(discrete);
  for (const std::vector<long>& block : blocks) {
    if (auto grown = tryCall([&] { return blockSolvesDiscrete(set, vars, knownVars, eqns, ass2, block); })) {
      set = std::move(*grown);
      discreteBlocks.push_back(block);
    } else {
      continuousBlocks.push_back(block);
    }
  }
  return {std::move(continuousBlocks), std::move(discreteBlocks), std::move(set)};
}

DAELow::Variables blockSolvesDiscrete(const DAELow::Variables& discrete, const DAELow::Variables& vars,
                                      const DAELow::Variables& knownVars, const DAELow::EquationArray& eqns,
                                      const std::vector<long>& ass2, const std::vector<long>& block) {
  std::vector<DAELow::Equation> blockEqns;
  std::vector<DAELow::Var> solved;
  for (long n : block) {
    auto [eq, v] = getEquationAndSolvedVar(n, eqns, vars, ass2);
    blockEqns.push_back(std::move(eq));
    solved.push_back(std::move(v));
  }
  for (const DAELow::Var& v : solved)
    if (DAELow::isVarDiscrete(v)) return DAELow::addVars(solved, discrete);
  std::vector<DAELow::Var> marked;
  marked.reserve(solved.size());
  for (const DAELow::Var& v : solved) marked.push_back(DAELow::setVarKind(v, DAELow::DISCRETE{}));
  // The trial set is a copy, so that a block found continuous leaves the
  // discrete set as it was.
  const DAELow::Variables trial = DAELow::addVars(marked, copyVars(discrete));
  for (const DAELow::Equation& eq : blockEqns)
    if (DAELow::isDiscreteEquation(eq, trial, knownVars)) return DAELow::addVars(marked, trial);
  fail();
}

}  // namespace SimCode
