// Single equations of the sorted system as C assignments, and the walker of
// solved blocks that the output functions and torn systems use.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace SimCodegen {

namespace detail {

// Turns the sorted equations of a model into C statements. buildSolvedBlocks walks the blocks in
// order. A block of one equation goes through buildNonDiscreteEquation to buildEquation, which
// solves it for its matched variable; larger blocks, and single ones that fail there, go to
// generateOdeSystem. The counter cgId is passed into each generating call and comes back advanced,
// so the results must be chained in order. Equation and variable numbers count from 1, and
// failures travel as Failure exceptions that some callers catch in order to try another form.
Codegen::Context blockContext(bool genDiscrete) {
  Codegen::Context c = Codegen::simContext;
  c.codeKind = Codegen::SIM_CODE{genDiscrete};
  return c;
}

void internalError(const std::string& token) { Error::addMessage(Error::INTERNAL_ERROR, {token}); }

Codegen::CFunction intFunction(const std::string& name, const std::vector<std::string>& args) {
  return Codegen::cMakeFunction("int", name, {}, args);
}

Codegen::CFunction withMemoryState(const Codegen::CFunction& fn) { return addMemoryManagement(fn); }

}  // namespace detail

using detail::at1;

// Looks up equation e and the variable matched to it. Both numbers count from 1, but equationNth
// takes a position from 0, hence e - 1, while getVarAt is given the variable's number unshifted.
std::pair<DAELow::Equation, DAELow::Var> getEquationAndSolvedVar(long e, const DAELow::EquationArray& equations,
                                                                 const DAELow::Variables& variables,
                                                                 const std::vector<long>& eqnToVar) {
  try {
    DAELow::Equation eqn = DAELow::equationNth(equations, e - 1);
    DAELow::Var var = DAELow::getVarAt(variables, at1(eqnToVar, e));
    return {eqn, var};
  } catch (const Failure&) {
    // The failure is traced with its index and passed on, so that a caller such as
    // generateOdeSystem can still try its next form.
    Debug::fprintln("failtrace", "SimCodegen.getEquationAndSolvedVar failed at index: " + intString(e));
    throw;
  }
}

// A check without a result: returning normally means the kind is accepted, and any other kind, a
// state for example, ends in fail().
void isNonState(const DAELow::VarKind& kind) {
  if (kind.is<DAELow::VARIABLE>() || kind.is<DAELow::DUMMY_DER>() || kind.is<DAELow::DUMMY_STATE>() ||
      kind.is<DAELow::DISCRETE>())
    return;
  fail();
}

std::pair<Codegen::CFunction, long> buildAssignment(const DAE::DAElist& /*flatModel*/, const DAE::ComponentRef& cr,
                                                    const DAE::Exp& exp, const std::string& /*varNameText*/,
                                                    long cgId) {
  if (const auto* c = exp.is<DAE::CALL>(); c != nullptr && c->tuple)
    print("-simcodegen: build_assignment: Tuple return values from functions not implemented\n");
  try {
    auto [code, text, cg1] = Codegen::generateExpression(exp, cgId, Codegen::simContext);
    // The statements that generateExpression made come first and the assignment is added behind
    // them, because its right-hand text can refer to what they compute.
    return {Codegen::cAddStatements(
                code, {Codegen::simulationAssignment(Exp::printComponentRefStr(cr), text, Codegen::valueType(exp))}),
            cg1};
  } catch (const Failure&) {
    print("-build_assignment failed\n");
    throw;
  }
}

// Handles two kinds of equation: an EQUATION is solved for its matched variable, an ALGORITHM is
// generated as a whole section. Any other kind, and any failure on the way, ends in the one trace
// and fail() at the bottom.
std::pair<Codegen::CFunction, long> buildEquation(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                                  const std::vector<long>& /*varToEqn*/,
                                                  const std::vector<long>& eqnToVar, long e, long cgId) {
  try {
    const DAELow::Equation eqn = DAELow::equationNth(dae.orderedEqs, e - 1);
    if (const auto* q = eqn.is<DAELow::EQUATION>()) {
      // Two shifts from numbers to positions meet here. For e = 3 with 5 as the third entry of
      // eqnToVar, the equation is read at position 2 and the variable at position 4.
      const DAELow::Var var = DAELow::vararrayNth(dae.orderedVars.varArr, at1(eqnToVar, e) - 1);
      const DAE::ComponentRef& cr = var.varName;
      DAE::Exp x;
      try {
        // An equation that can't be solved for the variable is printed and the failure rethrown.
        // The outer catch turns it into this method's own failure, after which buildSolvedBlocks
        // tries the block as a system.
        x = Exp::solve(q->exp, q->scalar, DAE::CREF{cr, DAE::ET_REAL{}});
      } catch (const Failure&) {
        print("nonlinear equation not implemented yet\n");
        print(Exp::printExpStr(q->exp) + " = " + Exp::printExpStr(q->scalar) + "\n\n");
        throw;
      }
      return buildAssignment(flatModel, cr, Exp::simplify(x), Exp::printComponentRefStr(var.origVarName), cgId);
    }
    if (const auto* a = eqn.is<DAELow::ALGORITHM>()) {
      // The section index counts from 0 but get counts from 1: index 0 is fetched as get(1), the
      // same section that hasStatementCrossings reads as vec()[0].
      const Algorithm::Algorithm& alg = dae.algorithms.get(a->index + 1);
      return Codegen::generateAlgorithm(DAE::ALGORITHM{alg, a->source}, cgId, Codegen::simContext);
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- SimCodegen.buildEquation failed\n");
  fail();
}

namespace {

// Whether equation e is an algorithm section with crossings at its
// statements.
bool hasStatementCrossings(const DAELow::DAELow& dae, long e) {
  // A failed lookup becomes an empty optional and then the answer false, so this test doesn't
  // throw for a bad e; buildEquation repeats the lookup and reports the failure.
  const std::optional<DAELow::Equation> eqn = tryCall([&] { return DAELow::equationNth(dae.orderedEqs, e - 1); });
  const auto* a = eqn ? eqn->is<DAELow::ALGORITHM>() : nullptr;
  if (!a || a->index < 0 || static_cast<size_t>(a->index) >= dae.algorithms.vec().size()) return false;
  // The visitor hands each expression back unchanged and only carries the flag along: once true it
  // stays true for the rest of the traversal.
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    return {p.first, p.second || DAELow::statementCrossingOperand(p.first) != nullptr};
  };
  for (const DAE::Exp& x : Algorithm::getAllExps(dae.algorithms.vec()[static_cast<size_t>(a->index)]))
    if (Exp::traverseExp(x, visit, false).second) return true;
  return false;
}

// Equation e, or nothing when zero crossings handle it (a discrete
// variable's equation among the zero-crossing equations). An algorithm
// section with crossings at its statements is always there: the crossings
// are taken from its code where the integrator evaluates them, and between
// events it gives the discrete values of the last event.
std::pair<Codegen::CFunction, long> buildNonDiscreteEquation(bool zc, const std::vector<long>& zcEquations,
                                                             const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                                             const std::vector<long>& varToEqn,
                                                             const std::vector<long>& eqnToVar, long e, long cgId) {
  if (zc && !hasStatementCrossings(dae, e)) {
    try {
      const DAELow::Var var = DAELow::vararrayNth(dae.orderedVars.varArr, at1(eqnToVar, e) - 1);
      // Both conditions are needed. A discrete variable whose equation is not in zcEquations is
      // still generated here, as is a continuous one whose equation is listed. If the variable
      // can't be looked up, the catch falls through to buildEquation.
      if (hasDiscreteVar({var}) && std::find(zcEquations.begin(), zcEquations.end(), e) != zcEquations.end())
        return {Codegen::cEmptyFunction, cgId};
    } catch (const Failure&) {
    }
  }
  return buildEquation(flatModel, dae, varToEqn, eqnToVar, e, cgId);
}

}  // namespace

// A one-equation block falls back to the system form only when its own
// equation cannot be generated; a later block's failure never regenerates
// the blocks before it.
BlockCode buildSolvedBlocks(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<std::vector<long>>& blocks, long cgId, bool everyDiscrete) {
  std::vector<Codegen::CFunction> codes;
  std::vector<Codegen::CFunction> extra;
  // With everyDiscrete set, no equation is left to the zero crossings, so discrete variables get
  // their assignments here too.
  const bool zc = useZerocrossing() && !everyDiscrete;
  std::vector<long> zcEquations;
  // The list is computed at the first block that needs it and then reused. A separate flag is kept
  // because an empty list is a valid result and would otherwise be computed again for each block.
  bool zcEquationsKnown = false;
  for (const std::vector<long>& block : blocks) {
    if (block.size() == 1) {
      if (zc && !zcEquationsKnown) {
        zcEquations = DAELow::zeroCrossingsEquations(dae);
        zcEquationsKnown = true;
      }
      try {
        auto [code, cg] =
            buildNonDiscreteEquation(zc, zcEquations, flatModel, dae, varToEqn, eqnToVar, block.front(), cgId);
        codes.push_back(code);
        // The counter moves on only after success. A failed attempt leaves cgId as it was, and the
        // system form below starts from the same number.
        cgId = cg;
        continue;
      } catch (const Failure&) {
      }
    }
    try {
      BlockCode sys = generateOdeSystem(flatModel, false, dae, varToEqn, eqnToVar, block, cgId);
      codes.push_back(sys.code);
      cgId = sys.cgId;
      // Functions that a system needs besides its own statements, such as residual functions, are
      // gathered apart from the block code. generateTearingSystem relies on this: a non-empty list
      // tells it that a solved equation needed a system.
      extra.insert(extra.end(), sys.extra.begin(), sys.extra.end());
    } catch (const Failure&) {
      print("-SimCodegen.buildSolvedBlocks failed\n");
      throw;
    }
  }
  // Gives the merge at least one element even when there are no blocks.
  codes.push_back(Codegen::cEmptyFunction);
  return {Codegen::cMergeFns(codes), cgId, extra};
}

// Accepts SOLVED_EQUATION entries only; one entry of another kind fails the whole call instead of
// being left out.
std::vector<std::string> generateComputeRemovedEqns2(const std::vector<DAELow::Equation>& eqns) {
  std::vector<std::string> lines;
  lines.reserve(eqns.size());
  for (const DAELow::Equation& eq : eqns) {
    const auto* s = eq.is<DAELow::SOLVED_EQUATION>();
    if (s == nullptr) fail();
    // A String alias holds a copy of its variable's text: sharing it, the
    // alias would dangle once the variable is set anew.
    lines.push_back(
        Codegen::simulationAssignment(Exp::printComponentRefStr(s->componentRef), printExpCppStr(s->exp), Codegen::valueType(s->exp)));
  }
  return lines;
}

std::vector<std::string> generateComputeRemovedEqns(const DAELow::DAELow& dae) {
  return generateComputeRemovedEqns2(DAELow::equationList(dae.removedEqs));
}

}  // namespace SimCodegen
