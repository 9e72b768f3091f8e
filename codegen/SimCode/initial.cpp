// The equations outside the sorted blocks: the residuals of the initial
// problem, the assignments of start values and of parameter bindings that
// are not constant, the removed simple equations, and the asserts that
// stand alone in an algorithm section.
#include "codegen/SimCode.hpp"
#include "codegen/SimCodegen.hpp"

#include "base/Builtin.hpp"
#include "model/DAEUtil.hpp"
#include "model/Error.hpp"
#include "model/Exp.hpp"

#include <string>
#include <unordered_map>
#include <utility>

namespace SimCode {

namespace {

void appendResiduals(std::vector<DAELow::Equation>& out, const std::vector<DAELow::Equation>& eqns) {
  for (const DAELow::Equation& eq : eqns) {
    DAELow::Equation r = DAELow::equationToResidualForm(eq);
    if (succeeds([&r] { failUnlessResidual(r); })) out.push_back(std::move(r));
  }
}

std::vector<SimEqSystem> toSimEqSystems(const std::vector<DAELow::Equation>& eqns) {
  std::vector<SimEqSystem> out;
  out.reserve(eqns.size());
  for (const DAELow::Equation& eq : eqns) out.push_back(dlowEqToSimEqSystem(eq));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Residuals of the initial problem.

namespace {

// The equations of the initial residuals, in their order and as written:
// the continuous equations of the system, the removed ones, the initial
// equations, the fixed starts of the system's variables and then those of
// the eliminated variables that did not hand theirs on.
std::vector<DAELow::Equation> residualSources(const DAELow::DAELow& dlow, const std::vector<long>& ass2) {
  const std::vector<DAELow::Var> vars = DAELow::varList(dlow.orderedVars);
  const std::vector<DAELow::Equation> eqns = DAELow::equationList(dlow.orderedEqs);
  std::vector<DAELow::Equation> out = selectContinuousEquations(eqns, 1, ass2, dlow);
  std::vector<DAELow::Equation> fromStart = generateInitialEquationsFromStart(vars);
  const std::vector<DAELow::Equation> removedStarts = DAELow::removedFixedStarts(dlow);
  fromStart.insert(fromStart.end(), removedStarts.begin(), removedStarts.end());
  for (const std::vector<DAELow::Equation>& part :
       {DAELow::equationList(dlow.removedEqs), DAELow::equationList(dlow.initialEqs), fromStart})
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

std::vector<SimEqSystem> createResidualEquations(const DAELow::DAELow& dlow, const std::vector<long>& ass2) {
  try {
    // In residual form, in this order; what is still no residual then (array
    // equations, algorithms, when equations) is left out, while a form that
    // cannot be converted fails the step.
    std::vector<DAELow::Equation> residuals;
    appendResiduals(residuals, residualSources(dlow, ass2));
    return toSimEqSystems(residuals);
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"createResidualEquations failed"});
  fail();
}

std::vector<std::string> createResidualNames(const DAELow::DAELow& dlow, const std::vector<long>& ass2) {
  std::vector<DAELow::Equation> kept;
  for (const DAELow::Equation& eq : residualSources(dlow, ass2))
    if (succeeds([&eq] { failUnlessResidual(DAELow::equationToResidualForm(eq)); })) kept.push_back(eq);
  // Every kept equation has a residual form: the texts are one for each.
  return SimCodegen::initialResidualTexts(kept, dlow);
}

std::vector<DAELow::Equation> selectContinuousEquations(const std::vector<DAELow::Equation>& eqns, long first,
                                                        const std::vector<long>& ass2, const DAELow::DAELow& dlow) {
  std::vector<DAELow::Equation> out;
  long i = first;
  for (const DAELow::Equation& eq : eqns) {
    if (i < 1 || static_cast<size_t>(i) > ass2.size()) fail();
    const long v = ass2[static_cast<size_t>(i - 1)];
    const DAELow::Var var = DAELow::vararrayNth(dlow.orderedVars.varArr, v - 1);
    if (!hasDiscreteVar({var})) out.push_back(eq);
    ++i;
  }
  return out;
}

std::vector<DAELow::Equation> generateInitialEquationsFromStart(const std::vector<DAELow::Var>& vars) {
  std::vector<DAELow::Equation> out;
  for (const DAELow::Var& v : vars) {
    // A variable fixed without a start is held at the start of its type;
    // a discrete one's start is its pre value, held by the runtime.
    if (DAELow::startIsPreValue(v)) continue;
    const std::optional<DAE::Exp> start = DAELow::fixedStartValue(v);
    if (!start) continue;
    out.push_back(DAELow::EQUATION{DAE::CREF{v.varName, DAE::ET_OTHER{}}, *start, v.source});
  }
  return out;
}

void failUnlessResidual(const DAELow::Equation& eq) {
  if (!eq.is<DAELow::RESIDUAL_EQUATION>()) fail();
}

SimEqSystem dlowEqToSimEqSystem(const DAELow::Equation& eq) {
  if (const auto* r = eq.is<DAELow::RESIDUAL_EQUATION>()) return SIMEQ_RESIDUAL{r->exp};
  if (const auto* s = eq.is<DAELow::SOLVED_EQUATION>()) return SIMEQ_ASSIGN{s->componentRef, s->exp};
  fail();
}

// ---------------------------------------------------------------------------
// Start values, parameters and removed equations.

std::vector<SimEqSystem> createInitialEquations(const DAELow::DAELow& dlow) {
  try {
    std::vector<DAELow::Equation> eqns = createInitialAssignmentsFromStart(DAELow::varList(dlow.orderedVars));
    const std::vector<DAELow::Equation> known = createInitialAssignmentsFromStart(DAELow::varList(dlow.knownVars));
    eqns.insert(eqns.end(), known.begin(), known.end());
    return toSimEqSystems(eqns);
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"createInitialEquations failed"});
  fail();
}

std::vector<DAELow::Equation> createInitialAssignmentsFromStart(const std::vector<DAELow::Var>& vars) {
  std::vector<DAELow::Equation> out;
  for (const DAELow::Var& v : vars) {
    DAE::Exp start = DAELow::varStartValue(v);
    if (Exp::isConst(start)) continue;
    out.push_back(DAELow::SOLVED_EQUATION{v.varName, std::move(start), v.source});
  }
  return out;
}

std::vector<SimEqSystem> createParameterEquations(const DAELow::DAELow& dlow) {
  try {
    return toSimEqSystems(createInitialParamAssignments(DAELow::varList(dlow.knownVars)));
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"createParameterEquations failed"});
  fail();
}

std::vector<DAELow::Equation> createInitialParamAssignments(const std::vector<DAELow::Var>& vars) {
  // The values computed from others: the non-constant bindings, and the
  // non-constant start values of unbound parameters, which are their values
  // (bound_parameters runs before initial_function, so a binding that reads
  // such a parameter needs it set here), each after the values it reads.
  std::vector<DAELow::Equation> out;
  for (DAELow::StartAssignment& a : DAELow::orderedByReads(DAELow::startAssignments(vars, false)))
    out.push_back(DAELow::SOLVED_EQUATION{a.var->varName, std::move(a.exp), a.var->source});
  return out;
}

std::vector<SimEqSystem> createBoundToInitialParameterEquations(const DAELow::DAELow& dlow) {
  std::vector<SimEqSystem> out;
  for (const auto& [v, e] : DAELow::boundToInitialParameters(dlow)) out.push_back(SIMEQ_ASSIGN{v.varName, e});
  return out;
}

std::vector<SimEqSystem> createRemovedEquations(const DAELow::DAELow& dlow) {
  return toSimEqSystems(DAELow::equationList(dlow.removedEqs));
}

// ---------------------------------------------------------------------------
// Asserts of the model.

std::vector<Algorithm::Statement> createAlgorithmAndEquationAsserts(const DAELow::DAELow& dlow) {
  return createAlgorithmAndEquationAssertsFromAlgs(arrayList(dlow.algorithms));
}

std::vector<Algorithm::Statement> createAlgorithmAndEquationAssertsFromAlgs(
    const std::vector<Algorithm::Algorithm>& algs) {
  std::vector<Algorithm::Statement> out;
  // A section that assigns a variable is code of the sorted equations.
  for (const Algorithm::Algorithm& a : algs)
    if (Algorithm::checksOnly(a)) out.insert(out.end(), a.statementLst.begin(), a.statementLst.end());
  return out;
}

}  // namespace SimCode
