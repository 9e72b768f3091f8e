// "checkForDiscreteVarChanges": the edge checks of when conditions, which add
// the events of their clauses, the change tests of discrete variables, and
// the first two groups of helper variables (when-equations, then when
// clauses with reinit statements).
#include <algorithm>

#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace SimCodegen {

namespace {

using Checks = std::pair<std::string, std::vector<HelpVarInfo>>;

// Appends (text, helpers) of a group that comes after the ones gathered.
void append(Checks& to, const Checks& more) {
  // Only joins text and list; helper indices are not renumbered, so they must be distinct before
  // the groups get here.
  to.first += more.first;
  to.second.insert(to.second.end(), more.second.begin(), more.second.end());
}

// The conditions of a clause's condition: array elements or the one.
std::vector<DAE::Exp> conditionElements(const DAE::Exp& condition) {
  if (const auto* a = condition.is<DAE::ARRAY>()) return a->elements;
  return {condition};
}

}  // namespace

// Keeps the equations of single-equation blocks in block order and leaves out larger blocks: {{3},
// {1, 2}, {4}} gives {3, 4}. An empty block is an error.
std::vector<long> generateEquationOrder(const std::vector<std::vector<long>>& blocks) {
  std::vector<long> order;
  for (const std::vector<long>& block : blocks) {
    if (block.empty()) {
      print("-SimCodegen.generateEquationOrder failed\n");
      fail();
    }
    if (block.size() == 1) order.push_back(block.front());
  }
  return order;
}

// Appends, in ascending order, each equation number from 1 to n that the order lacks. With n = 4,
// {3, 4} becomes {3, 4, 1, 2}, so equations from larger blocks are checked too.
std::vector<long> addMissingEquations(long n, const std::vector<long>& order) {
  // Slot 0 stays unused so that equation numbers index directly; the max keeps a negative n from
  // turning into a huge size.
  std::vector<char> present(static_cast<size_t>(std::max(n, 0L)) + 1, 0);
  for (long e : order)
    if (e >= 1 && e <= n) present[static_cast<size_t>(e)] = 1;
  std::vector<long> out = order;
  for (long e = 1; e <= n; ++e)
    if (!present[static_cast<size_t>(e)]) out.push_back(e);
  return out;
}

// Clause numbers count from 0, unlike equation numbers. A number outside the list fails, which
// buildWhenConditionChecks4 relies on to skip the equation.
std::vector<DAE::Exp> getConditionList(const std::vector<DAELow::WhenClause>& whenClauses, long c) {
  if (c < 0 || static_cast<size_t>(c) >= whenClauses.size()) fail();
  return conditionElements(whenClauses[static_cast<size_t>(c)].condition);
}

// Writes one edge test and records one helper variable for each condition, numbered from start
// upwards. Callers advance their counter by the number of helpers returned.
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks3(const std::vector<DAE::Exp>& conditions,
                                                                          long clause, long start, bool isElse) {
  Checks out;
  for (size_t k = 0; k < conditions.size(); ++k) {
    const long help = start + static_cast<long>(k);
    // Only the first condition of an else branch gets "else if"; further ones are plain tests.
    // Clause events are numbered after the zero crossings: with five crossings, clause 2 raises
    // event 7.
    out.first += (k == 0 && isElse ? "  else if (edge(localData->helpVars[" : "  if (edge(localData->helpVars[") +
                 intString(help) + "])) AddEvent(" + intString(clause) + " + localData->nZeroCrossing);\n";
    out.second.push_back(HelpVarInfo{help, conditions[k], clause});
  }
  return out;
}

// Follows the chain of elsewhen parts from the first branch on. With start 0, a when with two
// conditions and an elsewhen with one get helpers 0, 1 and 2, and the third test begins with "else
// if". No equation gives empty checks.
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionCheckForEquation(
    const std::optional<DAELow::WhenEquation>& whenEquation, const std::vector<DAELow::WhenClause>& whenClauses,
    bool isElse, long start) {
  Checks out;
  // A pointer walks the nested parts without copying them; it stays valid because the whole chain
  // belongs to the caller's whenEquation.
  const std::optional<DAELow::WhenEquation>* w = &whenEquation;
  bool elseFlag = isElse;
  while (w->has_value()) {
    const DAELow::WHEN_EQ& we = (*w)->as<DAELow::WHEN_EQ>();
    Checks part = buildWhenConditionChecks3(getConditionList(whenClauses, we.index), we.index, start, elseFlag);
    start += static_cast<long>(part.second.size());
    append(out, part);
    elseFlag = true;
    w = &we.elsewhenPart;
  }
  return out;
}

// The rest of the order is numbered first: the first equation's helpers get
// the highest indices, and its lines and helpers come first.
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks4(
    const std::vector<long>& order, const std::vector<DAELow::Equation>& equations,
    const std::vector<DAELow::WhenClause>& whenClauses, long start) {
  std::vector<Checks> parts;
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const long e = *it;
    // Numbers outside the equation list are passed over without an error.
    if (e < 1 || static_cast<size_t>(e) > equations.size()) continue;
    const auto* w = equations[static_cast<size_t>(e - 1)].is<DAELow::WHEN_EQUATION>();
    if (w == nullptr) continue;
    try {
      Checks part = buildWhenConditionCheckForEquation(w->whenEquation, whenClauses, false, start);
      // Advanced only after success, so an equation dropped by the handler below uses up no helper
      // indices.
      start += static_cast<long>(part.second.size());
      parts.push_back(std::move(part));
    } catch (const Failure&) {
      // A clause number beyond the list: the equation gets no check.
    }
  }
  Checks out;
  // The parts were gathered from the last equation to the first; reading them backwards restores
  // the order of the equations. With two one-condition equations and start 0, the first line tests
  // helper 1 and the second tests helper 0.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) append(out, *it);
  return out;
}

// Same scheme for clauses: numbered from the last to the first, written from the first to the
// last. Clause k raises the event of clause firstClause + k.
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks2(
    const std::vector<DAELow::WhenClause>& whenClauses, long firstClause, long start) {
  std::vector<Checks> parts;
  for (size_t k = whenClauses.size(); k-- > 0;) {
    const DAELow::WhenClause& wc = whenClauses[k];
    // Clauses without reinit statements are skipped and take no helper index.
    if (wc.reinitStmtLst.empty()) continue;
    Checks part = buildWhenConditionChecks3(conditionElements(wc.condition), firstClause + static_cast<long>(k),
                                            start, false);
    start += static_cast<long>(part.second.size());
    parts.push_back(std::move(part));
  }
  Checks out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) append(out, *it);
  return out;
}

// Tells whether the variable stays clear of the when-equations among the given entries, both as
// the solved variable and inside the right side. An empty list gives true.
bool crefNotInWhenEquation(const DAE::ComponentRef& cr, const DAELow::DAELow& dae, const std::vector<long>& eqns) {
  for (long entry : eqns) {
    // Entries may be negative; only the magnitude is the 1-based equation number, so -4 means the
    // equation at index 3.
    const long e = entry < 0 ? -entry : entry;
    const std::optional<DAELow::Equation> eq =
        tryCall([&] { return DAELow::equationNth(dae.orderedEqs, e - 1); });
    if (!eq) continue;
    const auto* w = eq->is<DAELow::WHEN_EQUATION>();
    if (w == nullptr) continue;
    const DAELow::WHEN_EQ& we = w->whenEquation.as<DAELow::WHEN_EQ>();
    if (Exp::crefEqual(cr, we.left) || Exp::expContains(we.right, DAE::CREF{cr, DAE::ET_OTHER{}})) return false;
  }
  return true;
}

// The row of the variable is taken at its position in the ordered
// variables, the numbering the transposed incidence matrix uses.
std::string buildDiscreteVarChangesVar(const DAELow::Var& var, const DAELow::DAELow& dae,
                                       const DAELow::IncidenceMatrixT& mt) {
  try {
    const auto found = DAELow::getVar(var.varName, dae.orderedVars);
    // A name that stands for several variables, or for none, gets no change test. A failure in the
    // lookup has the same result.
    if (found.second.size() != 1) return "";
    const std::vector<long>& eqs = mt.get(found.second.front());
    if (crefNotInWhenEquation(var.varName, dae, eqs))
      return "if (change(" + Exp::printComponentRefStr(var.varName) + ")) { needToIterate=1; }";
  } catch (const Failure&) {
  }
  return "";
}

// Tests only discrete variables of the ordered set and joins the lines with the indentation of the
// generated function body.
std::string buildDiscreteVarChanges(const DAELow::DAELow& dae, const DAELow::IncidenceMatrixT& mt) {
  try {
    std::vector<std::string> texts;
    for (const DAELow::Var& v : DAELow::varList(dae.orderedVars))
      if (DAELow::isVarDiscrete(v)) texts.push_back(buildDiscreteVarChangesVar(v, dae, mt));
    return Util::stringDelimitList(texts, "\n  ");
  } catch (const Failure&) {
    print("buildDiscreteVarChanges failed\n");
    throw;
  }
}

// Helper indices are contiguous from 0 over both groups, but the list is not sorted by them. Take
// an index from its HelpVarInfo, not from the position in the list.
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks(
    const DAELow::DAELow& dae, const std::vector<std::vector<long>>& blocks) {
  try {
    const std::vector<long> order = generateEquationOrder(blocks);
    const std::vector<DAELow::Equation> eqs = DAELow::equationList(dae.orderedEqs);
    const std::vector<long> full = addMissingEquations(static_cast<long>(eqs.size()), order);
    Checks out = buildWhenConditionChecks4(full, eqs, dae.eventInfo.whenClauseLst, 0);
    // The second group starts where the first ended: after three helpers for equations, its first
    // index is 3. The first clause is 0 because the whole clause list is passed.
    append(out, buildWhenConditionChecks2(dae.eventInfo.whenClauseLst, 0, static_cast<long>(out.second.size())));
    return out;
  } catch (const Failure&) {
    print("-build_when_condition_checks failed.\n");
    throw;
  }
}

// Returns the C text together with the helper variables, which generateHelpVarsForWhenStatements
// can then extend.
std::pair<std::string, std::vector<HelpVarInfo>> generateEventCheckingCode(const DAELow::DAELow& dae,
                                                                          const std::vector<std::vector<long>>& blocks,
                                                                          const DAELow::IncidenceMatrixT& mt) {
  try {
    const bool zc = useZerocrossing();
    auto [checks, helpVars] = buildWhenConditionChecks(dae, blocks);
    const std::string changes = buildDiscreteVarChanges(dae, mt);
    std::string s = "int checkForDiscreteVarChanges()\n{\n";
    s += "  int needToIterate=0;\n";
    // Without zero crossings the edge and change tests are left out of the text, but the helper
    // variables are still returned and the generated loop over them stays.
    s += zc ? checks : "";
    s += "  ";
    s += zc ? changes : "";
    s += "\n";
    s += "  for (long i = 0; i < localData->nHelpVars; i++) {\n";
    s += "    if (change(localData->helpVars[i])) { needToIterate=1; }\n  }\n";
    s += "  return needToIterate;\n";
    s += "}\n";
    return {s, helpVars};
  } catch (const Failure&) {
    detail::internalError("generate_event_checking_code failed");
    throw;
  }
}

// Appends the helpers found in algorithms. Numbering continues at the size of the given list, so
// five helpers make the next index 5; this needs the given indices to run from 0 without gaps.
std::pair<std::vector<HelpVarInfo>, DAELow::DAELow> generateHelpVarsForWhenStatements(
    const std::vector<HelpVarInfo>& helpVars, const DAELow::DAELow& dae) {
  try {
    HelpVarsInAlgorithms h = generateHelpVarsInAlgorithms(static_cast<long>(helpVars.size()), dae.algorithms.vec());
    std::vector<HelpVarInfo> all = helpVars;
    all.insert(all.end(), h.helpVars.begin(), h.helpVars.end());
    // The changed algorithms go into a copy of the system, and callers must use the returned one
    // so that algorithms and helper list match.
    DAELow::DAELow out = dae;
    out.algorithms = Array<Algorithm::Algorithm>(std::move(h.algorithms));
    return {all, out};
  } catch (const Failure&) {
    detail::internalError("generateHelpVarsForWhenStatements failed");
    throw;
  }
}

}  // namespace SimCodegen
