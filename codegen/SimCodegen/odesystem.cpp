// The code of one algebraic loop: the block's equations and the variables
// they are solved for become a small equation system of their own, sent to
// the mixed, torn, or linear and nonlinear forms.
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/systems.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace SimCodegen {

namespace {

struct BlockLists {
  std::vector<DAELow::Equation> eqns;
  std::vector<DAELow::Var> vars;
};

BlockLists blockLists(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar, const std::vector<long>& block) {
  BlockLists l;
  for (long e : block) {
    auto [eq, var] = getEquationAndSolvedVar(e, dae.orderedEqs, dae.orderedVars, eqnToVar);
    l.eqns.push_back(eq);
    l.vars.push_back(var);
  }
  return l;
}

std::vector<DAELow::Var> derivativeVars(const std::vector<DAELow::Var>& vars) {
  std::vector<DAELow::Var> out;
  for (const DAELow::Var& v : vars) out.push_back(transformXToXd(v));
  return out;
}

// The block's own system with the other fields of the whole one.
DAELow::DAELow subSystem(const DAELow::DAELow& dae, const std::vector<DAELow::Var>& vars,
                         const std::vector<DAELow::Equation>& eqns) {
  DAELow::DAELow s = dae;
  s.orderedVars = DAELow::listVar(vars);
  s.orderedEqs = DAELow::listEquation(eqns);
  return s;
}

struct Structure {
  DAELow::IncidenceMatrix m1;
  DAELow::IncidenceMatrixT mT;
};

Structure structure(const DAELow::DAELow& s) {
  const DAELow::IncidenceMatrix m1 = DAELow::absIncidenceMatrix(DAELow::incidenceMatrix(s));
  return {m1, DAELow::transposeMatrix(m1)};
}

struct Jacobian {
  std::optional<std::vector<DAELow::JacobianEntry>> entries;
  DAELow::JacobianType type;
};

Jacobian jacobian(const DAELow::DAELow& s, const DAELow::DAELow& dae, bool differentiateIfExp) {
  const Structure st = structure(s);
  auto j = DAELow::calculateJacobian(s.orderedVars, s.orderedEqs, dae.arrayEqs, st.m1, st.mT, differentiateIfExp);
  return {j, DAELow::analyzeJacobian(s, j)};
}

template <class T>
std::vector<T> flatten(const std::vector<std::vector<T>>& ls) {
  std::vector<T> out;
  for (const auto& l : ls) out.insert(out.end(), l.begin(), l.end());
  return out;
}

}  // namespace

BlockCode generateOdeSystem(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                            const std::vector<long>& /*varToEqn*/, const std::vector<long>& eqnToVar,
                            const std::vector<long>& block, long cgId) {
  // The continuous part of a mixed block; the discrete variables count as
  // known on the continuous road, and are iterated over on the discrete one.
  try {
    const BlockLists l = blockLists(dae, eqnToVar, block);
    if (isMixedSystem(l.vars, l.eqns)) {
      const MixedSplit split = splitMixedEquations(l.eqns, l.vars);
      const DAELow::DAELow s = subSystem(dae, derivativeVars(split.contVars), split.contEqns);
      const Jacobian j = jacobian(s, dae, true);
      if (!genDiscrete) return generateOdeSystem2(false, false, s, j.entries, j.type, cgId);
      return generateMixedSystem(split, s, j.entries, j.type, cgId);
    }
  } catch (const Failure&) {
  }
  // A torn system.
  if (ZubOptions::debugFlag("tearing")) {
    try {
      const BlockLists l = blockLists(dae, eqnToVar, block);
      const DAELow::DAELow s = subSystem(dae, derivativeVars(l.vars), l.eqns);
      const Structure st = structure(s);
      const DAELow::MatchingOptions opts{DAELow::IndexReductionChoice::WITHOUT_INDEX_REDUCTION,
                                         DAELow::SizeCheckChoice::CHECK_SIZES, DAELow::RematchChoice::SINGLE_PASS};
      const DAELow::MatchingResult mr = DAELow::matchingAlgorithm(s, st.m1, st.mT, opts);
      const auto comps = DAELow::strongComponents(mr.m, mr.mt, mr.ass1, mr.ass2);
      const DAELow::TearingOutcome t = DAELow::tearingSystem(mr.dlow, mr.m, mr.mt, mr.ass1, mr.ass2, comps);
      if (!t.residuals.empty() && !t.tearingVars.empty())
        return generateTearingSystem(flatModel, t.dlow, t.ass1, t.ass2, flatten(t.blocks), flatten(t.residuals),
                                     flatten(t.tearingVars), cgId);
    } catch (const Failure&) {
    }
  }
  // The whole block, linear or nonlinear.
  try {
    const BlockLists l = blockLists(dae, eqnToVar, block);
    const DAELow::DAELow s = subSystem(dae, derivativeVars(l.vars), l.eqns);
    const Jacobian j = jacobian(s, dae, false);
    return generateOdeSystem2(false, genDiscrete, s, j.entries, j.type, cgId);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-generate_ode_system failed\n");
  fail();
}

}  // namespace SimCodegen
