// The variables each zero crossing needs saved: for every equation the
// crossing occurs in, the variable that equation is solved for.
#include "codegen/SimCode.hpp"

namespace SimCode {

namespace {

// The variables and equations of the block that holds equation e.
std::pair<std::vector<DAELow::Var>, std::vector<DAELow::Equation>> blockOf(const DAELow::DAELow& dlow, long e,
                                                                           const Blocks& blocks,
                                                                           const std::vector<long>& ass2) {
  const std::vector<long> block = DAELow::getEquationBlock(e, blocks);
  std::vector<DAELow::Var> vars;
  std::vector<DAELow::Equation> eqns;
  for (long n : block) {
    auto [eq, v] = getEquationAndSolvedVar(n, dlow.orderedEqs, dlow.orderedVars, ass2);
    eqns.push_back(std::move(eq));
    vars.push_back(std::move(v));
  }
  return {std::move(vars), std::move(eqns)};
}

}  // namespace

bool isPartOfMixedSystem(const DAELow::DAELow& dlow, long e, const Blocks& blocks, const std::vector<long>& ass2) {
  try {
    auto [vars, eqns] = blockOf(dlow, e, blocks, ass2);
    return isMixedSystem(vars, eqns);
  } catch (const Failure&) {
    return false;
  }
}

void getZcMixedSystem(const DAELow::DAELow& dlow, long e, const Blocks& blocks, const std::vector<long>& ass2) {
  auto [vars, eqns] = blockOf(dlow, e, blocks, ass2);
  if (!isMixedSystem(vars, eqns)) fail();
}

// The entry of an equation inside a mixed block is the same as that of any
// other equation (the variable it is solved for), so the entry is built
// once, in the plain form.
std::vector<SimVar> createZeroCrossingNeedSave(const DAE::DAElist& flatModel, const DAELow::DAELow& dlow,
                                               const std::vector<long>& ass1, const std::vector<long>& ass2,
                                               const std::vector<long>& eqns, const Blocks& blocks) {
  (void)flatModel;
  (void)ass1;
  (void)blocks;
  std::vector<SimVar> out;
  out.reserve(eqns.size());
  for (long n : eqns) {
    if (n < 1 || n > static_cast<long>(ass2.size())) fail();
    const long v = ass2[static_cast<size_t>(n - 1)];
    out.push_back(dlowvarToSimvar(DAELow::getVarAt(dlow.orderedVars, v)));
  }
  return out;
}

std::vector<std::vector<SimVar>> createZeroCrossingsNeedSave(const std::vector<DAELow::ZeroCrossing>& zcs,
                                                             const DAE::DAElist& flatModel,
                                                             const DAELow::DAELow& dlow,
                                                             const std::vector<long>& ass1,
                                                             const std::vector<long>& ass2, const Blocks& blocks) {
  std::vector<std::vector<SimVar>> out;
  out.reserve(zcs.size());
  for (const DAELow::ZeroCrossing& zc : zcs)
    out.push_back(createZeroCrossingNeedSave(flatModel, dlow, ass1, ass2, zc.occurEquLst, blocks));
  return out;
}

}  // namespace SimCode
