// The helper variables of events: one numbered Boolean per scalar condition
// of a when equation, of a when clause with reinit statements and of a when
// statement of an algorithm section. Numbers are handed out from the back
// of each list (the last when equation, clause, section and statement get
// the lowest numbers of their part), the equation part first, the clause
// part next, the statement part last; when statements carry the numbers of
// their own helpers.
#include "codegen/SimCode.hpp"

#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace SimCode {

namespace {

// Appends the parts collected from the back of a list, so that the list
// reads in its own order.
void appendReversed(std::vector<HelpVarInfo>& out, std::vector<std::vector<HelpVarInfo>>& parts) {
  for (size_t k = parts.size(); k-- > 0;) out.insert(out.end(), parts[k].begin(), parts[k].end());
}

template <class F>
auto reporting(const char* token, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Failure&) {
  }
  Error::addMessage(Error::INTERNAL_ERROR, {token});
  fail();
}

// A when statement and the numbers of its helper variables: its own
// condition's (one, or one per element of an array condition), then those
// of its else-when chain. Statements of other kinds are left as they are.
std::tuple<std::vector<HelpVarInfo>, Algorithm::Statement, long> numberWhenStatement(long next,
                                                                                  const Algorithm::Statement& stmt) {
  // The chain of when statements, outermost first; it ends at a part that
  // is no when statement (kept unchanged) or at a when without else part.
  std::vector<const Algorithm::STMT_WHEN*> chain;
  for (const Algorithm::Statement* s = &stmt;;) {
    const auto* w = s->is<Algorithm::STMT_WHEN>();
    if (!w) break;
    chain.push_back(w);
    if (!w->elseWhen) break;
    s = &*w->elseWhen;
  }
  if (chain.empty()) return {{}, stmt, next};
  std::vector<HelpVarInfo> infos;
  std::vector<DAE::Exp> conditions;
  std::vector<std::vector<long>> numbers(chain.size());
  conditions.reserve(chain.size());
  for (size_t k = 0; k < chain.size(); ++k) {
    const Algorithm::STMT_WHEN& w = *chain[k];
    if (const auto* a = w.condition.is<DAE::ARRAY>()) {
      auto [elementInfos, elements, after] = generateHelpVarsInArrayCondition(next, a->elements);
      infos.insert(infos.end(), elementInfos.begin(), elementInfos.end());
      for (long i = next; i < after; ++i) numbers[k].push_back(i);
      conditions.push_back(DAE::ARRAY{a->type, a->scalar, std::move(elements)});
      next = after;
    } else {
      infos.push_back({next, w.condition, -1});
      numbers[k].push_back(next);
      conditions.push_back(w.condition);
      ++next;
    }
  }
  // Rebuilt from the innermost part outwards.
  std::optional<Algorithm::Statement> inner;
  for (size_t k = chain.size(); k-- > 0;) {
    const Algorithm::STMT_WHEN& w = *chain[k];
    const std::optional<Algorithm::Statement> elseWhen = k + 1 < chain.size() ? inner : w.elseWhen;
    inner = Algorithm::Statement{Algorithm::STMT_WHEN{conditions[k], w.statements, elseWhen, numbers[k]}};
  }
  return {std::move(infos), std::move(*inner), next};
}

}  // namespace

// ---------------------------------------------------------------------------
// When equations and when clauses.

std::pair<std::vector<HelpVarInfo>, DAELow::DAELow> generateHelpVarInfo(const DAELow::DAELow& dlow,
                                                                        const Blocks& blocks) {
  return generateHelpVarsForWhenStatements(helpVarInfoFromWhenConditionChecks(blocks, dlow), dlow);
}

std::vector<HelpVarInfo> helpVarInfoFromWhenConditionChecks(const Blocks& blocks, const DAELow::DAELow& dlow) {
  try {
    const std::vector<long> order = generateEquationOrder(blocks);
    const std::vector<DAELow::Equation> eqns = DAELow::equationList(dlow.orderedEqs);
    const std::vector<long> all = addMissingEquations(static_cast<long>(eqns.size()), order);
    const std::vector<DAELow::WhenClause>& clauses = dlow.eventInfo.whenClauseLst;
    std::vector<HelpVarInfo> out = buildWhenConditionChecks4(all, eqns, clauses, 0);
    const std::vector<HelpVarInfo> partB = buildWhenConditionChecks2(clauses, 0, static_cast<long>(out.size()));
    out.insert(out.end(), partB.begin(), partB.end());
    return out;
  } catch (const Failure&) {
  }
  ::print("-build_when_condition_checks failed.\n");
  fail();
}

std::vector<long> addMissingEquations(long n, const std::vector<long>& order) {
  std::vector<bool> present(static_cast<size_t>(n > 0 ? n : 0) + 1, false);
  for (long k : order)
    if (k >= 1 && k <= n) present[static_cast<size_t>(k)] = true;
  std::vector<long> out = order;
  for (long k = 1; k <= n; ++k)
    if (!present[static_cast<size_t>(k)]) out.push_back(k);
  return out;
}

std::vector<HelpVarInfo> buildWhenConditionChecks4(const std::vector<long>& order,
                                                   const std::vector<DAELow::Equation>& eqns,
                                                   const std::vector<DAELow::WhenClause>& clauses, long start) {
  // From the last equation number to the first; a when equation that cannot
  // be numbered (its clause is missing) is passed over.
  std::vector<std::vector<HelpVarInfo>> parts;
  long count = 0;
  for (size_t k = order.size(); k-- > 0;) {
    const long n = order[k];
    if (n < 1 || static_cast<size_t>(n) > eqns.size()) continue;
    const auto* w = eqns[static_cast<size_t>(n - 1)].is<DAELow::WHEN_EQUATION>();
    if (!w) continue;
    auto head = tryCall([&] { return buildWhenConditionCheckForEquation(w->whenEquation, clauses, start + count); });
    if (!head) continue;
    count += static_cast<long>(head->size());
    parts.push_back(std::move(*head));
  }
  std::vector<HelpVarInfo> out;
  out.reserve(static_cast<size_t>(count));
  appendReversed(out, parts);
  return out;
}

std::vector<HelpVarInfo> buildWhenConditionCheckForEquation(const std::optional<DAELow::WhenEquation>& weq,
                                                            const std::vector<DAELow::WhenClause>& clauses,
                                                            long start) {
  // The when equation's own clause first, then the clauses of its else-when
  // equations, numbered on.
  std::vector<HelpVarInfo> out;
  for (const std::optional<DAELow::WhenEquation>* w = &weq; w->has_value(); w = &(**w)->elsewhenPart) {
    const long index = (**w)->index;
    if (index < 0 || static_cast<size_t>(index) >= clauses.size()) fail();
    const std::vector<HelpVarInfo> first = buildWhenConditionChecks3(
        getConditionList(clauses[static_cast<size_t>(index)].condition), index, start + static_cast<long>(out.size()));
    out.insert(out.end(), first.begin(), first.end());
  }
  return out;
}

std::vector<HelpVarInfo> buildWhenConditionChecks2(const std::vector<DAELow::WhenClause>& clauses, long i,
                                                   long start) {
  // The clauses with reinit statements, from the last to the first.
  std::vector<std::vector<HelpVarInfo>> parts;
  long count = 0;
  for (size_t k = clauses.size(); k-- > 0;) {
    const DAELow::WhenClause& c = clauses[k];
    if (c.reinitStmtLst.empty()) continue;
    parts.push_back(
        buildWhenConditionChecks3(getConditionList(c.condition), i + static_cast<long>(k), start + count));
    count += static_cast<long>(parts.back().size());
  }
  std::vector<HelpVarInfo> out;
  out.reserve(static_cast<size_t>(count));
  appendReversed(out, parts);
  return out;
}

std::vector<HelpVarInfo> buildWhenConditionChecks3(const std::vector<DAE::Exp>& conditions, long clauseIndex,
                                                   long start) {
  std::vector<HelpVarInfo> out;
  out.reserve(conditions.size());
  for (const DAE::Exp& c : conditions) out.push_back({start++, c, clauseIndex});
  return out;
}

std::vector<DAE::Exp> getConditionList(const DAE::Exp& condition) {
  if (const auto* a = condition.is<DAE::ARRAY>()) return a->elements;
  return {condition};
}

// ---------------------------------------------------------------------------
// When statements of algorithm sections.

std::pair<std::vector<HelpVarInfo>, DAELow::DAELow> generateHelpVarsForWhenStatements(
    const std::vector<HelpVarInfo>& helpVars, const DAELow::DAELow& dlow) {
  return reporting("generateHelpVarsForWhenStatements failed", [&] {
    auto [infos, sections, next] =
        generateHelpVarsInAlgorithms(static_cast<long>(helpVars.size()), arrayList(dlow.algorithms));
    std::vector<HelpVarInfo> all = helpVars;
    all.insert(all.end(), infos.begin(), infos.end());
    // A new array: the system given keeps its own sections.
    DAELow::DAELow out = dlow;
    out.algorithms = Array<Algorithm::Algorithm>(std::move(sections));
    return std::make_pair(std::move(all), std::move(out));
  });
}

std::tuple<std::vector<HelpVarInfo>, std::vector<Algorithm::Algorithm>, long> generateHelpVarsInAlgorithms(
    long next, const std::vector<Algorithm::Algorithm>& algs) {
  return reporting("generateHelpVarsInAlgorithms failed", [&] {
    // The last section is numbered first; the entries come out in
    // ascending numbers.
    std::vector<HelpVarInfo> infos;
    std::vector<Algorithm::Algorithm> sections(algs.size());
    for (size_t k = algs.size(); k-- > 0;) {
      auto [i, statements, after] = generateHelpVarsInStatements(next, algs[k].statementLst);
      infos.insert(infos.end(), i.begin(), i.end());
      sections[k] = Algorithm::Algorithm{std::move(statements)};
      next = after;
    }
    return std::make_tuple(std::move(infos), std::move(sections), next);
  });
}

std::tuple<std::vector<HelpVarInfo>, std::vector<Algorithm::Statement>, long> generateHelpVarsInStatements(
    long next, const std::vector<Algorithm::Statement>& stmts) {
  return reporting("generateHelpVarsInStatements failed", [&] {
    std::vector<HelpVarInfo> infos;
    std::vector<Algorithm::Statement> out = stmts;
    for (size_t k = stmts.size(); k-- > 0;) {
      if (!stmts[k].is<Algorithm::STMT_WHEN>()) continue;
      auto [i, s, after] = generateHelpVarsInStatement(next, stmts[k]);
      infos.insert(infos.end(), i.begin(), i.end());
      out[k] = std::move(s);
      next = after;
    }
    return std::make_tuple(std::move(infos), std::move(out), next);
  });
}

std::tuple<std::vector<HelpVarInfo>, Algorithm::Statement, long> generateHelpVarsInStatement(
    long next, const Algorithm::Statement& stmt) {
  try {
    return numberWhenStatement(next, stmt);
  } catch (const Failure&) {
  }
  return {{}, stmt, next};
}

std::tuple<std::vector<HelpVarInfo>, std::vector<DAE::Exp>, long> generateHelpVarsInArrayCondition(
    long next, const std::vector<DAE::Exp>& elements) {
  return reporting("generateHelpVarsInArrayCondition failed", [&] {
    std::vector<HelpVarInfo> infos;
    infos.reserve(elements.size());
    for (const DAE::Exp& e : elements) infos.push_back({next++, e, -1});
    return std::make_tuple(std::move(infos), elements, next);
  });
}

}  // namespace SimCode
