// The equation list of the sorted blocks: one record per block in block
// order, some one-equation blocks left out by the two flags, one-equation
// blocks written by createEquation and larger blocks by createOdeSystem.
#include "codegen/SimCode.hpp"

#include "base/Builtin.hpp"
#include "model/Error.hpp"
#include "util/Debug.hpp"

namespace SimCode {

namespace {

[[noreturn]] void failList() {
  Error::addMessage(Error::INTERNAL_ERROR, {"createEquations failed"});
  fail();
}

}  // namespace

std::vector<SimEqSystem> createEquations(bool skipDiscreteInZeroCrossings, bool generateDiscrete,
                                         const DAELow::DAELow& dlow, const std::vector<long>& ass2,
                                         const Blocks& blocks) {
  // Each block is handled once: the first block that cannot be written
  // fails the whole list at once (no partial list), its cause's message
  // followed by one of this list's own.
  std::vector<SimEqSystem> out;
  out.reserve(blocks.size());
  std::optional<std::vector<long>> zeroCrossingEqns;
  for (const std::vector<long>& block : blocks) {
    if (block.empty()) failList();
    if (block.size() >= 2) {
      try {
        out.push_back(createOdeSystem(generateDiscrete, dlow, ass2, block));
        continue;
      } catch (const Failure&) {
      }
      failList();
    }
    const long n = block.front();
    auto fetch = [&] { return getEquationAndSolvedVar(n, dlow.orderedEqs, dlow.orderedVars, ass2); };
    const auto found = tryCall(fetch);
    if (!found) {
      // Every case that would look at the block fetches it again and fails
      // again.
      if (!generateDiscrete) (void)tryCall(fetch);
      if (skipDiscreteInZeroCrossings) (void)tryCall(fetch);
      (void)tryCall(fetch);
      failList();
    }
    const DAELow::Equation& eq = found->first;
    const DAELow::Var& v = found->second;
    if (eq.is<DAELow::WHEN_EQUATION>()) continue;
    if (eq.is<DAELow::EQUATION>() && (!generateDiscrete || skipDiscreteInZeroCrossings) && hasDiscreteVar({v})) {
      if (!generateDiscrete) continue;
      if (!zeroCrossingEqns) zeroCrossingEqns = DAELow::zeroCrossingsEquations(dlow);
      if (listMember(n, *zeroCrossingEqns)) continue;
    }
    try {
      out.push_back(createEquation(n, eq, v, dlow.algorithms));
      continue;
    } catch (const Failure&) {
    }
    failList();
  }
  return out;
}

std::pair<DAELow::Equation, DAELow::Var> getEquationAndSolvedVar(long e, const DAELow::EquationArray& eqns,
                                                                 const DAELow::Variables& vars,
                                                                 const std::vector<long>& ass2) {
  try {
    DAELow::Equation eq = DAELow::equationNth(eqns, e - 1);
    if (e < 1 || static_cast<size_t>(e) > ass2.size()) fail();
    const long v = ass2[static_cast<size_t>(e - 1)];
    return {std::move(eq), DAELow::getVarAt(vars, v)};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "SimCode.getEquationAndSolvedVar failed at index: " + intString(e));
  fail();
}

}  // namespace SimCode
