// Blocks of several equations: the small equation system of a block with
// its symbolic Jacobian, the choice of its form (array assignment,
// algorithm section, linear system, nonlinear system), and the mixed
// record that wraps the continuous part of a block with discrete unknowns.
#include "codegen/SimCode.hpp"

#include "base/Builtin.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"

namespace SimCode {

namespace {

// The block's own equation system: the variables and equations given, the
// rest of the model's system around them, with its Jacobian and the
// Jacobian's class.
struct BlockSystem {
  DAELow::DAELow system;
  std::optional<std::vector<DAELow::JacobianEntry>> jacobian;
  DAELow::JacobianType jacobianType;
};

BlockSystem blockSystem(const DAELow::DAELow& dlow, const std::vector<DAELow::Var>& vars,
                        const std::vector<DAELow::Equation>& eqns) {
  // The block's system shares the model's containers. Its event lists are
  // copied only for a block with a when equation, whose incidence rows read
  // the when clauses: a copy for every block would cost the whole lists each
  // time, and nothing else of the block's system reads them.
  bool hasWhen = false;
  for (const DAELow::Equation& e : eqns) hasWhen = hasWhen || e.is<DAELow::WHEN_EQUATION>();
  DAELow::DAELow s{DAELow::listVar(vars),    dlow.knownVars,  dlow.externalObjects,
                   DAELow::listEquation(eqns), dlow.removedEqs, dlow.initialEqs,
                   dlow.arrayEqs,              dlow.algorithms, hasWhen ? dlow.eventInfo : DAELow::EventInfo{},
                   dlow.extObjClasses};
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
  const DAELow::IncidenceMatrix ma = DAELow::absIncidenceMatrix(m);
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(ma);
  std::optional<std::vector<DAELow::JacobianEntry>> jac =
      DAELow::calculateJacobian(s.orderedVars, s.orderedEqs, dlow.arrayEqs, ma, mt, true);
  const DAELow::JacobianType type = DAELow::analyzeJacobian(s, jac);
  return {std::move(s), std::move(jac), type};
}

std::vector<DAELow::Var> withDerivatives(const std::vector<DAELow::Var>& vars) {
  std::vector<DAELow::Var> out;
  out.reserve(vars.size());
  for (const DAELow::Var& v : vars) out.push_back(transformXToXd(v));
  return out;
}

// The equations of a block and the variables they solve, in block order.
std::pair<std::vector<DAELow::Equation>, std::vector<DAELow::Var>> blockEquations(const DAELow::DAELow& dlow,
                                                                                  const std::vector<long>& ass2,
                                                                                  const std::vector<long>& block) {
  std::vector<DAELow::Equation> eqns;
  std::vector<DAELow::Var> vars;
  eqns.reserve(block.size());
  vars.reserve(block.size());
  for (long n : block) {
    auto [eq, v] = getEquationAndSolvedVar(n, dlow.orderedEqs, dlow.orderedVars, ass2);
    eqns.push_back(std::move(eq));
    vars.push_back(std::move(v));
  }
  return {std::move(eqns), std::move(vars)};
}

// The mixed forms of a block: the continuous part alone, or with the
// discrete part (generateDiscrete).
SimEqSystem mixedSystem(bool generateDiscrete, const DAELow::DAELow& dlow, const std::vector<DAELow::Equation>& eqns,
                        const std::vector<DAELow::Var>& vars, const std::vector<long>& block) {
  if (!isMixedSystem(vars, eqns)) fail();
  auto [contEqns, contVars, discEqns, discVars] = splitMixedEquations(eqns, vars);
  const BlockSystem sub = blockSystem(dlow, withDerivatives(contVars), contEqns);
  if (!generateDiscrete) return createOdeSystem2(false, sub.system, sub.jacobian, sub.jacobianType, block);
  SimEqSystem continuous = createOdeSystem2(true, sub.system, sub.jacobian, sub.jacobianType, block);
  std::vector<SimVar> discreteVars;
  discreteVars.reserve(discVars.size());
  for (const DAELow::Var& v : discVars) discreteVars.push_back(dlowvarToSimvar(v));
  std::vector<SimEqSystem> discreteEqs = extractDiscEqs(discEqns, discVars);
  auto [values, dims] = extractValuesAndDims(contEqns, contVars, discEqns, discVars);
  return SIMEQ_MIXED{std::move(continuous), std::move(discreteVars), std::move(discreteEqs), std::move(values),
                     std::move(dims)};
}

}  // namespace

// ---------------------------------------------------------------------------
// Linear and nonlinear systems.

SimEqSystem createOdeSystem2(bool inMixedSystem, const DAELow::DAELow& subsystem,
                             const std::optional<std::vector<DAELow::JacobianEntry>>& jacobian,
                             DAELow::JacobianType jacobianType, const std::vector<long>& block) {
  using JT = DAELow::JacobianType;
  const std::vector<DAELow::Equation> eqns = DAELow::equationList(subsystem.orderedEqs);
  if (succeeds([&eqns] { singleArrayEquation(eqns); })) {
    try {
      return createSingleArrayEqnCode(eqns, subsystem.orderedVars, subsystem.arrayEqs);
    } catch (const Failure&) {
    }
  }
  if (succeeds([&eqns] { singleAlgorithmSection(eqns); })) {
    try {
      return createSingleAlgorithmCode(eqns, subsystem.orderedVars, subsystem.algorithms);
    } catch (const Failure&) {
    }
  }
  try {
    // A constant Jacobian is written as a time-varying one: the whole case
    // list once more with that class.
    if (jacobian && jacobianType == JT::JACOBIAN_CONSTANT)
      return createOdeSystem2(inMixedSystem, subsystem, jacobian, JT::JACOBIAN_TIME_VARYING, block);
    if (jacobian && jacobianType == JT::JACOBIAN_TIME_VARYING) {
      std::vector<SimVar> vars;
      for (const DAELow::Var& v : DAELow::varList(subsystem.orderedVars)) vars.push_back(dlowvarToSimvar(v));
      std::vector<DAE::Exp> rhs;
      rhs.reserve(eqns.size());
      for (const DAELow::Equation& eq : eqns) rhs.push_back(dlowEqToExp(eq, subsystem.orderedVars));
      std::vector<SimJacobianEntry> jac;
      jac.reserve(jacobian->size());
      for (const DAELow::JacobianEntry& e : *jacobian) jac.push_back(jacToSimjac(e));
      return SIMEQ_LINEAR{inMixedSystem, std::move(vars), std::move(rhs), std::move(jac)};
    }
    if ((jacobian && jacobianType == JT::JACOBIAN_NONLINEAR) || (!jacobian && jacobianType == JT::NO_JACOBIAN)) {
      if (block.empty()) fail();
      std::vector<DAE::ComponentRef> unknowns;
      for (const DAELow::Var& v : DAELow::varList(subsystem.orderedVars))
        unknowns.push_back(DAELow::varCrefPrefixStates(v));
      const VarTransform::VariableReplacements repl = makeResidualReplacements(unknowns);
      return SIMEQ_NONLINEAR{block.front(), createNonlinearResidualEquations(eqns, repl), std::move(unknowns)};
    }
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"createOdeSystem2 failed"});
  fail();
}

SimJacobianEntry jacToSimjac(const DAELow::JacobianEntry& entry) {
  const auto& r = entry.eq.as<DAELow::RESIDUAL_EQUATION>();
  return {entry.eqn - 1, entry.var - 1, SIMEQ_RESIDUAL{r.exp}};
}

DAE::Exp dlowEqToExp(const DAELow::Equation& eq, const DAELow::Variables& vars) {
  if (const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>()) return Exp::simplify(DAELow::getEqnsysRhsExp(r->exp, vars));
  if (const auto* e = eq.is<DAELow::EQUATION>()) {
    const DAE::ExpType t = Exp::typeof(e->exp);
    const DAE::Exp rhs = DAELow::getEqnsysRhsExp(DAE::BINARY{e->exp, DAE::SUB{t}, e->scalar}, vars);
    return Exp::simplify(DAE::UNARY{DAE::UMINUS{t}, rhs});
  }
  fail();
}

// ---------------------------------------------------------------------------
// Mixed and continuous blocks.

SimEqSystem createOdeSystem(bool generateDiscrete, const DAELow::DAELow& dlow, const std::vector<long>& ass2,
                            const std::vector<long>& block) {
  // An equation number that cannot be resolved fails the mixed attempt and
  // the continuous one alike, each with its own trace line.
  auto gathered = tryCall([&] { return blockEquations(dlow, ass2, block); });
  if (!gathered) {
    (void)succeeds([&] { blockEquations(dlow, ass2, block); });
  } else {
    const auto& [eqns, vars] = *gathered;
    try {
      return mixedSystem(generateDiscrete, dlow, eqns, vars, block);
    } catch (const Failure&) {
    }
    try {
      const BlockSystem sub = blockSystem(dlow, withDerivatives(vars), eqns);
      return createOdeSystem2(false, sub.system, sub.jacobian, sub.jacobianType, block);
    } catch (const Failure&) {
    }
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"createOdeSystem failed"});
  fail();
}

DAELow::Var transformXToXd(const DAELow::Var& v) {
  if (!v.varKind.is<DAELow::STATE>()) return v;
  DAELow::Var out = v;
  out.varName = DAE::CREF_IDENT{DAELow::derivativeNamePrefix + Exp::printComponentRefStr(v.varName), DAE::ET_REAL{},
                                {}};
  out.origVarName = v.varName;
  return out;
}

}  // namespace SimCode
