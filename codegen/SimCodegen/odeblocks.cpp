// The code of the sorted equation blocks: one-equation blocks solved for
// their matched variable (or the derivative of a state), algorithm sections,
// when-equations in the event-time twin, and every larger block handed to
// the algebraic-system dispatcher.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace SimCodegen {

using detail::at1;

namespace {

using ExpGenerator = Codegen::ExpResult (*)(const DAE::Exp&, long, const Codegen::Context&);

// What the event-time twin adds: the helper variables and the when clauses.
struct WhenInputs {
  const std::vector<HelpVarInfo>* helpVars;
  const std::vector<DAELow::WhenClause>* whenClauses;
  // The helpers computed so far in this function.
  std::set<long>* assigned;
};

// cr solved from lhs = rhs and assigned; fails when cr cannot be isolated
// (solved = false) or the expression code fails (solved = true).
BlockCode solveAndAssign(const DAE::ComponentRef& cr, const DAE::Exp& lhs, const DAE::Exp& rhs, long cgId,
                         const Codegen::Context& context, ExpGenerator gen, bool& solved) {
  solved = false;
  const DAE::Exp x = Exp::solve(lhs, rhs, DAE::CREF{cr, DAE::ET_REAL{}});
  solved = true;
  auto [code, text, cg1] = gen(x, cgId, context);
  return {Codegen::cAddStatements(code, {Codegen::simulationAssignment(Exp::printComponentRefStr(cr), text,
                                                                       Codegen::valueType(x))}),
          cg1, {}};
}

// A when-equation under the helper variables of its clause's conditions;
// its else-when branches follow as "else if" in chain order (the first
// branch whose condition rises acts), and without one the variable keeps
// its value before the event. Every branch's helpers are assigned first,
// whichever branch acts, so that their edges stay right; a helper an
// earlier equation of the pass computed is only tested.
std::pair<Codegen::CFunction, long> generateWhenEquation(const DAELow::WHEN_EQUATION& w,
                                                         const std::vector<DAELow::WhenClause>& whenClauses,
                                                         const std::vector<HelpVarInfo>& helpVars, long cgId,
                                                         const Codegen::Context& context, std::set<long>* assigned) {
  try {
    const DAELow::WHEN_EQ& first = w.whenEquation.as<DAELow::WHEN_EQ>();
    const std::string name = Exp::printComponentRefStr(first.left);
    std::vector<Codegen::CFunction> helpCodes;
    std::vector<std::string> condTexts;
    std::vector<const DAELow::WHEN_EQ*> branches;
    for (const DAELow::WHEN_EQ* we = &first; we != nullptr;
         we = we->elsewhenPart ? &we->elsewhenPart->as<DAELow::WHEN_EQ>() : nullptr) {
      auto [helpCode, cg1, condText] = generateHelpVarAssignTempHelp(helpVars, cgId, getConditionList(whenClauses, we->index), assigned);
      helpCodes.push_back(helpCode);
      condTexts.push_back(condText);
      branches.push_back(we);
      cgId = cg1;
    }
    Codegen::CFunction code = Codegen::cMergeFns(helpCodes);
    // A String variable is set through its own copy of the text, also to
    // its pre text.
    bool isText = false;
    for (size_t k = 0; k < branches.size(); ++k) {
      auto [expCode, text, cg2] = Codegen::generateExpression_new(branches[k]->right, cgId, context);
      cgId = cg2;
      code = Codegen::cAddStatements(code, {(k == 0 ? "if (" : "}else if (") + condTexts[k] + ") {"});
      code = Codegen::cMergeFns({code, expCode});
      isText = isText || Codegen::valueType(branches[k]->right).is<DAE::ET_STRING>() != nullptr;
      code = Codegen::cAddStatements(code, {isText ? Codegen::simulationAssignment(name, text, DAE::ET_STRING{})
                                                  : name + "=" + text + ";"});
    }
    const std::string keep = isText ? Codegen::simulationAssignment(name, "pre(" + name + ")", DAE::ET_STRING{})
                                    : name + "= pre(" + name + ");";
    code = Codegen::cAddStatements(code, {"}else{", keep, "}"});
    return {code, cgId};
  } catch (const Failure&) {
    // Dropping the equation would leave its variable unassigned at events.
    detail::internalError("generateWhenEquation failed");
    throw;
  }
}

BlockCode generateOdeEquation(bool genDiscrete, const DAELow::DAELow& dae, const std::vector<long>& eqnToVar, long e,
                              long cgId, const WhenInputs* when) {
  const Codegen::Context context = detail::blockContext(genDiscrete);
  const ExpGenerator gen = when != nullptr ? &Codegen::generateExpression_new : &Codegen::generateExpression;
  std::optional<std::pair<DAELow::Equation, DAELow::Var>> fetched =
      tryCall([&] { return getEquationAndSolvedVar(e, dae.orderedEqs, dae.orderedVars, eqnToVar); });
  if (!fetched) {
    Debug::fprint("failtrace", "-SimCodegen.generateOdeEquation failed\n");
    fail();
  }
  const DAELow::Equation& eqn = fetched->first;
  const DAELow::Var& var = fetched->second;
  const DAE::ComponentRef& cr = var.varName;
  const DAELow::VarKind& kind = var.varKind;
  try {
    if (const auto* q = eqn.is<DAELow::EQUATION>()) {
      if (!genDiscrete && useZerocrossing() && hasDiscreteVar({var})) return {Codegen::cEmptyFunction, cgId, {}};
      bool solved = false;
      if (succeeds([&] { SimCodegen::isNonState(kind); })) {
        try {
          return solveAndAssign(cr, q->exp, q->scalar, cgId, context, gen, solved);
        } catch (const Failure&) {
          if (solved) throw;
        }
        return generateOdeSystem2NonlinearResiduals(false, {cr}, {eqn}, dae.arrayEqs, cgId);
      }
      if (kind.is<DAELow::STATE>()) {
        const DAE::ComponentRef dcr =
            DAE::CREF_IDENT{DAELow::derivativeNamePrefix + Exp::printComponentRefStr(cr), DAE::ET_REAL{}, {}};
        try {
          return solveAndAssign(dcr, q->exp, q->scalar, cgId, context, gen, solved);
        } catch (const Failure&) {
          if (solved) throw;
        }
        return generateOdeSystem2NonlinearResiduals(false, {dcr}, {eqn}, dae.arrayEqs, cgId);
      }
      fail();
    }
    if (const auto* w = eqn.is<DAELow::WHEN_EQUATION>()) {
      if (when == nullptr) return {Codegen::cEmptyFunction, cgId, {}};
      auto [code, cg] = generateWhenEquation(*w, *when->whenClauses, *when->helpVars, cgId, context, when->assigned);
      return {code, cg, {}};
    }
    if (const auto* a = eqn.is<DAELow::ALGORITHM>()) {
      if (a->out.empty()) fail();
      const auto* out = a->out.front().is<DAE::CREF>();
      if (out == nullptr) fail();
      const Algorithm::Algorithm& alg = dae.algorithms.get(a->index + 1);
      if (Exp::crefEqual(DAELow::varCref(var), out->componentRef)) {
        auto [code, cg] = Codegen::generateAlgorithm(DAE::ALGORITHM{alg, a->source}, cgId, context);
        return {code, cg, {}};
      }
      const std::string s = DAEUtil::dumpAlgorithmsStr({DAE::ALGORITHM{alg, a->source}});
      detail::internalError("Inverse Algorithm needs to be solved for in " + s + ". This is not implemented yet.\n");
      fail();
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "-SimCodegen.generateOdeEquation failed\n");
    Debug::fprint("failtrace", "trying to solve " + Exp::printComponentRefStr(cr) +
                                   " from eqn: " + DAELow::equationStr(eqn) + "\n");
  }
  fail();
}

BlockCode generateBlocks(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                         const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                         const std::vector<std::vector<long>>& blocks, long cgId, const WhenInputs* when) {
  std::vector<Codegen::CFunction> codes;
  std::vector<Codegen::CFunction> extra;
  for (size_t k = 0; k < blocks.size(); ++k) {
    const std::vector<long>& block = blocks[k];
    try {
      if (block.empty()) fail();
      BlockCode b = block.size() == 1
                        ? generateOdeEquation(genDiscrete, dae, eqnToVar, block.front(), cgId, when)
                        : generateOdeSystem(flatModel, genDiscrete, dae, varToEqn, eqnToVar, block, cgId);
      codes.push_back(b.code);
      cgId = b.cgId;
      extra.insert(extra.end(), b.extra.begin(), b.extra.end());
    } catch (const Failure&) {
      // One line for every enclosing block of the walk, as a recursion over
      // the list reports.
      for (size_t i = 0; i <= k; ++i) Debug::fprint("failtrace", "-generate_ode_blocks failed\n");
      throw;
    }
  }
  return {Codegen::cMergeFns(codes), cgId, extra};
}

}  // namespace

BlockCode generateOdeBlocks(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<std::vector<long>>& blocks, long cgId) {
  return generateBlocks(flatModel, genDiscrete, dae, varToEqn, eqnToVar, blocks, cgId, nullptr);
}

BlockCode generateOdeBlocks_new(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                                const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                const std::vector<std::vector<long>>& blocks, long cgId,
                                const std::vector<HelpVarInfo>& helpVars, std::set<long>* assigned) {
  std::set<long> own;
  const WhenInputs when{&helpVars, &dae.eventInfo.whenClauseLst, assigned != nullptr ? assigned : &own};
  return generateBlocks(flatModel, genDiscrete, dae, varToEqn, eqnToVar, blocks, cgId, &when);
}

}  // namespace SimCodegen
