// When clauses: the cases of "function_when" (the clause's when-equations
// and reinit assignments) and the reinit blocks of "function_updateDepend".
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"

namespace SimCodegen {

using detail::at1;

namespace {

// The when-equation of block equation e when it belongs to clause i, with
// its save line first; nothing for any other equation. A when-equation of
// the clause whose assignment cannot be generated is an error: leaving it
// out would run the clause without it.
std::optional<std::pair<Codegen::CFunction, long>> buildWhenEquation(const DAE::DAElist& flatModel,
                                                                     const DAELow::DAELow& dae,
                                                                     const std::vector<long>& eqnToVar, long e, long i,
                                                                     long cgId) {
  const std::optional<DAELow::Equation> eqn = tryCall([&] { return DAELow::equationNth(dae.orderedEqs, e - 1); });
  if (!eqn) return std::nullopt;
  const auto* w = eqn->is<DAELow::WHEN_EQUATION>();
  if (w == nullptr || w->whenEquation->index != i) return std::nullopt;
  try {
    const DAELow::Var var = DAELow::vararrayNth(dae.orderedVars.varArr, at1(eqnToVar, e) - 1);
    const std::string s = Exp::printComponentRefStr(var.varName);
    const std::string o = Exp::printComponentRefStr(var.origVarName);
    auto [f, t1] = buildAssignment(flatModel, var.varName, w->whenEquation->right, o, cgId);
    return std::make_pair(Codegen::cPrependStatements(f, {"save(" + s + ");\n"}), t1);
  } catch (const Failure&) {
    detail::internalError("buildWhenEquation failed");
    throw;
  }
}

// The equations of the one-equation blocks that are when-equations of the
// clauses first .. first + n - 1, per clause in block order (one pass over
// the blocks instead of one per clause).
std::vector<std::vector<long>> whenEquationsByClause(const DAELow::DAELow& dae,
                                                     const std::vector<std::vector<long>>& blocks, long first,
                                                     size_t n) {
  std::vector<std::vector<long>> out(n);
  for (const std::vector<long>& block : blocks) {
    if (block.size() != 1) continue;
    const long e = block.front();
    const std::optional<DAELow::Equation> eqn = tryCall([&] { return DAELow::equationNth(dae.orderedEqs, e - 1); });
    const auto* w = eqn ? eqn->is<DAELow::WHEN_EQUATION>() : nullptr;
    if (w == nullptr) continue;
    const long i = w->whenEquation->index - first;
    if (i >= 0 && static_cast<size_t>(i) < n) out[static_cast<size_t>(i)].push_back(e);
  }
  return out;
}

std::pair<Codegen::CFunction, long> buildWhenBlocks(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                                    const std::vector<long>& eqnToVar, const std::vector<long>& eqns,
                                                    long i, long cgId) {
  std::vector<Codegen::CFunction> codes;
  for (long e : eqns) {
    if (auto r = buildWhenEquation(flatModel, dae, eqnToVar, e, i, cgId)) {
      codes.push_back(r->first);
      cgId = r->second;
    }
  }
  return {Codegen::cMergeFns(codes), cgId};
}

// The edge tests of the helpers of a when clause's condition.
std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTemp(const std::vector<HelpVarInfo>& helpVars,
                                                                           long cgId, const DAE::Exp& condition,
                                                                           std::set<long>* assigned) {
  if (helpVars.empty()) return {Codegen::cEmptyFunction, cgId, ""};
  if (const auto* a = condition.is<DAE::ARRAY>()) {
    std::set<long> tried;
    if (assigned != nullptr) tried = *assigned;
    try {
      return generateHelpVarAssignTempHelp(helpVars, cgId, a->elements, assigned);
    } catch (const Failure&) {
      if (assigned != nullptr) *assigned = tried;
    }
  }
  return generateHelpVarAssignTempHelp(helpVars, cgId, {condition}, assigned);
}

// Model text inside a "//" comment: line breaks become blanks, other
// control bytes are escaped, so that the comment ends where the line does.
std::string lineCommentText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r')
      out += ' ';
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      out += Codegen::cStringText(std::string(1, c));
    else
      out += c;
  }
  return out;
}

// The reinits of one clause. They all read the values before the event:
// with more than one, every value is computed before any state is set.
std::string reinitText(const DAELow::WhenClause& wc) {
  const std::vector<DAELow::ReinitStatement>& rs = wc.reinitStmtLst;
  if (rs.size() < 2) return rs.empty() ? std::string() : buildReinitStr(rs.front());
  std::string text = "    {\n";
  for (size_t j = 0; j < rs.size(); ++j)
    text += "    modelica_real reinit_" + intString(static_cast<long>(j)) + " = " + printExpCppStr(rs[j].value) + ";\n";
  for (size_t j = 0; j < rs.size(); ++j)
    text += "    " + Exp::printComponentRefStr(rs[j].stateVar) + " = reinit_" + intString(static_cast<long>(j)) + ";\n";
  return text + "    }\n";
}

}  // namespace

std::string buildReinitStr(const DAELow::ReinitStatement& reinit) {
  return "    " + Exp::printComponentRefStr(reinit.stateVar) + " = " + printExpCppStr(reinit.value) + ";\n";
}

std::pair<Codegen::CFunction, long> generateWhenClauses2(const std::vector<DAELow::WhenClause>& whenClauses,
                                                         long first, const DAE::DAElist& flatModel,
                                                         const DAELow::DAELow& dae,
                                                         const std::vector<long>& /*varToEqn*/,
                                                         const std::vector<long>& eqnToVar,
                                                         const std::vector<std::vector<long>>& blocks, long cgId) {
  std::vector<Codegen::CFunction> cases;
  const std::vector<std::vector<long>> byClause = whenEquationsByClause(dae, blocks, first, whenClauses.size());
  for (size_t k = 0; k < whenClauses.size(); ++k) {
    const DAELow::WhenClause& wc = whenClauses[k];
    const long i = first + static_cast<long>(k);
    const std::string label = " case " + intString(i) + ": //" + lineCommentText("when " + Exp::printExpStr(wc.condition)) + "\n";
    const std::string reinit = reinitText(wc);
    auto [f, t1] = buildWhenBlocks(flatModel, dae, eqnToVar, byClause[k], i, cgId);
    f = Codegen::cPrependStatements(f, {label});
    cases.push_back(Codegen::cAddStatements(f, {reinit, "  break;\n"}));
    cgId = t1;
  }
  return {Codegen::cMergeFns(cases), cgId};
}

std::pair<Codegen::CFunction, long> generateReinitStatmtHelp(long cgId,
                                                             const std::vector<DAELow::WhenClause>& whenClauses,
                                                             const std::vector<HelpVarInfo>& helpVars,
                                                             const Codegen::CFunction& accumulated,
                                                             std::set<long>* assigned) {
  std::vector<Codegen::CFunction> codes{accumulated};
  size_t count = 0;
  for (const DAELow::WhenClause& wc : whenClauses) count += wc.reinitStmtLst.size();
  if (count < 2) {
    for (const DAELow::WhenClause& wc : whenClauses) {
      if (wc.reinitStmtLst.empty()) continue;
      auto [f1, t1, c] = generateHelpVarAssignTemp(helpVars, cgId, wc.condition, assigned);
      codes.push_back(Codegen::cAddStatements(f1, {"if (" + c + ") {", buildReinitStr(wc.reinitStmtLst.front()),
                                                  "}else{", "}"}));
      cgId = t1;
    }
    return {codes.size() == 1 ? accumulated : Codegen::cMergeFns(codes), cgId};
  }
  // The reinits of an event read the values before it, in whichever clause
  // they stand: every value of the clauses that fire is computed first, and
  // the states are set afterwards.
  std::vector<std::string> decls, sets;
  long r = 0;
  for (const DAELow::WhenClause& wc : whenClauses) {
    if (wc.reinitStmtLst.empty()) continue;
    auto [f1, t1, c] = generateHelpVarAssignTemp(helpVars, cgId, wc.condition, assigned);
    std::string values, assign;
    for (const DAELow::ReinitStatement& rs : wc.reinitStmtLst) {
      const std::string name = "reinit_" + intString(r++);
      decls.push_back("modelica_real " + name + ";");
      values += "    " + name + " = " + printExpCppStr(rs.value) + ";\n";
      assign += "    " + Exp::printComponentRefStr(rs.stateVar) + " = " + name + ";\n";
    }
    codes.push_back(Codegen::cAddStatements(f1, {"if (" + c + ") {", values, "}else{", "}"}));
    sets.push_back("if (" + c + ") {");
    sets.push_back(assign);
    sets.push_back("}");
    cgId = t1;
  }
  codes.push_back(Codegen::cAddVariables(Codegen::cAddStatements(Codegen::cEmptyFunction, sets), decls));
  return {Codegen::cMergeFns(codes), cgId};
}

std::string generateWhenClauses(const std::vector<DAELow::WhenClause>& whenClauses, const DAE::DAElist& flatModel,
                                const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                                const std::vector<long>& eqnToVar, const std::vector<std::vector<long>>& blocks) {
  try {
    auto [cases, cg] = generateWhenClauses2(whenClauses, 0, flatModel, dae, varToEqn, eqnToVar, blocks, 0);
    Codegen::CFunction f = Codegen::cMergeFns({detail::intFunction("function_when", {"int i"}), cases});
    f = Codegen::cPrependStatements(f, {"switch(i) {"});
    f = Codegen::cAddStatements(f, {"default: break;", "}"});
    f = detail::withMemoryState(f);
    f = Codegen::cAddCleanups(f, {"return 0;"});
    return Codegen::cPrintFunctionsStr({f});
  } catch (const Failure&) {
    detail::internalError("generateWhenClauses failed");
    throw;
  }
}

}  // namespace SimCodegen
