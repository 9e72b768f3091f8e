// Helper variables of when conditions: the numbering of the when statements
// of algorithm sections, and the C assignments and edge tests of helpers.
#include "model/Exp.hpp"
#include "codegen/SimCodegen.hpp"
#include "codegen/SimCodegen/equations_internal.hpp"
#include "base/Builtin.hpp"

namespace SimCodegen {

namespace {

struct Numbered {
  std::vector<HelpVarInfo> helpVars;
  Algorithm::Statement stmt;
  long next;
};

// One statement numbered from n: a when statement takes one index per
// condition element, then its else-when chain; others are unchanged.
Numbered numberStatement(long n, const Algorithm::Statement& stmt) {
  const auto* w = stmt.is<Algorithm::STMT_WHEN>();
  if (w == nullptr) return {{}, stmt, n};
  std::vector<HelpVarInfo> helpVars;
  std::vector<long> indices;
  long next = n;
  if (const auto* a = w->condition.is<DAE::ARRAY>()) {
    for (const DAE::Exp& e : a->elements) {
      helpVars.push_back(HelpVarInfo{next, e, -1});
      indices.push_back(next++);
    }
  } else {
    helpVars.push_back(HelpVarInfo{next, w->condition, -1});
    indices.push_back(next++);
  }
  std::optional<Algorithm::Statement> elseWhen;
  if (w->elseWhen) {
    Numbered inner = numberStatement(next, *w->elseWhen);
    helpVars.insert(helpVars.end(), inner.helpVars.begin(), inner.helpVars.end());
    elseWhen = inner.stmt;
    next = inner.next;
  }
  return {helpVars, Algorithm::STMT_WHEN{w->condition, w->statements, elseWhen, indices}, next};
}

}  // namespace

// The rest of each list is numbered first, so indices rise from the last
// section (and statement) to the first, while the helpers are listed in
// list order of the rest first.
HelpVarsInAlgorithms generateHelpVarsInAlgorithms(long start, const std::vector<Algorithm::Algorithm>& algorithms) {
  HelpVarsInAlgorithms out;
  out.algorithms.resize(algorithms.size());
  long next = start;
  for (size_t k = algorithms.size(); k-- > 0;) {
    const std::vector<Algorithm::Statement>& stmts = algorithms[k].statementLst;
    std::vector<Algorithm::Statement> rewritten(stmts.size(), Algorithm::Statement{Algorithm::STMT_BREAK{}});
    for (size_t i = stmts.size(); i-- > 0;) {
      Numbered s = numberStatement(next, stmts[i]);
      out.helpVars.insert(out.helpVars.end(), s.helpVars.begin(), s.helpVars.end());
      rewritten[i] = s.stmt;
      next = s.next;
    }
    out.algorithms[k] = Algorithm::Algorithm{std::move(rewritten)};
  }
  out.next = next;
  return out;
}

std::pair<Codegen::CFunction, long> generateHelpVarAssignments(const std::vector<HelpVarInfo>& helpVars, long cgId) {
  std::vector<Codegen::CFunction> codes;
  codes.reserve(helpVars.size());
  for (const HelpVarInfo& h : helpVars) {
    auto [f, c, t1] = Codegen::generateExpression(h.condition, cgId, Codegen::simContext);
    codes.push_back(Codegen::cAddStatements(f, {"localData->helpVars[" + intString(h.index) + "] = " + c + ";"}));
    cgId = t1;
  }
  return {Codegen::cMergeFns(codes), cgId};
}

std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTempHelp2(
    const std::vector<HelpVarInfo>& helpVars, long cgId, const DAE::Exp& condition, std::set<long>* assigned) {
  for (const HelpVarInfo& h : helpVars) {
    if (!Exp::expEqual(condition, h.condition)) continue;
    const std::string edgeText = "edge(localData->helpVars[" + intString(h.index) + "])";
    if (assigned != nullptr && !assigned->insert(h.index).second) return {Codegen::cEmptyFunction, cgId, edgeText};
    auto [f, c, t1] = Codegen::generateExpression_new(h.condition, cgId, Codegen::simContext);
    return {Codegen::cAddStatements(f, {"localData->helpVars[" + intString(h.index) + "] = " + c + ";"}), t1,
            edgeText};
  }
  return {Codegen::cEmptyFunction, cgId, ""};
}

// Several conditions: the last one first, joined by " || ".
std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTempHelp(
    const std::vector<HelpVarInfo>& helpVars, long cgId, const std::vector<DAE::Exp>& conditions,
    std::set<long>* assigned) {
  if (conditions.empty()) {
    if (!helpVars.empty()) fail();
    return {Codegen::cEmptyFunction, cgId, ""};
  }
  if (helpVars.empty()) {
    // No condition matches a helper, and each level still adds its
    // separator to the empty texts.
    std::string text;
    for (size_t k = 0; k < conditions.size(); ++k) text += " || ";
    return {Codegen::cEmptyFunction, cgId, text};
  }
  if (conditions.size() == 1) return generateHelpVarAssignTempHelp2(helpVars, cgId, conditions.front(), assigned);
  std::vector<Codegen::CFunction> codes;
  std::string text;
  for (size_t k = conditions.size(); k-- > 0;) {
    auto [f, t, s] = generateHelpVarAssignTempHelp2(helpVars, cgId, conditions[k], assigned);
    codes.push_back(f);
    cgId = t;
    text += (k + 1 == conditions.size() ? "" : " || ") + s;
  }
  return {Codegen::cMergeFns(codes), cgId, text};
}

}  // namespace SimCodegen
