// When-equations: one WHEN_EQUATION per assigned variable, one when clause
// per assignment (and one for the reinit statements), else-when branches
// merged into the equations of the first branch by variable.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "model/Exp.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace DAELow {

namespace {

DAE::Exp lowered(const DAE::Exp& e) { return Exp::stringifyCrefs(Exp::simplify(e)); }

// The equations of one branch numbered from first, and its reinits.
// Unless quiet, an element it does not take is reported (error 35) with the
// place of the when-equation (source).
std::pair<std::vector<Equation>, std::vector<ReinitStatement>> lowerWhenEqn2(const std::vector<DAE::Element>& eqs,
                                                                           long first, const DAE::ElementSource& source,
                                                                           bool quiet) {
  std::pair<std::vector<Equation>, std::vector<ReinitStatement>> out;
  long i = first;
  for (const DAE::Element& e : eqs) {
    const DAE::Exp* lhs = nullptr;
    const DAE::Exp* rhs = nullptr;
    const DAE::ElementSource* eqSource = nullptr;
    if (auto q = e.is<DAE::EQUATION>()) {
      lhs = &q->lhs, rhs = &q->rhs, eqSource = &q->source;
    } else if (auto d = e.is<DAE::DEFINE>()) {
      // The front end gives an assignment of an enumeration variable as a
      // definition of the reference; it is assigned like any other.
      out.first.push_back(WHEN_EQUATION{
          WHEN_EQ{i, Exp::stringifyComponentRef(d->componentRef), lowered(d->exp), std::nullopt}, d->source});
      ++i;
      continue;
    } else if (auto c = e.is<DAE::COMPLEX_EQUATION>()) {
      lhs = &c->lhs, rhs = &c->rhs, eqSource = &c->source;
    } else if (auto r = e.is<DAE::REINIT>()) {
      out.second.push_back(ReinitStatement{Exp::stringifyComponentRef(r->componentRef), lowered(r->exp), r->source});
      continue;
    }
    const auto* x = lhs ? lhs->is<DAE::CREF>() : nullptr;
    if (!x) {
      if (!quiet) reportRefusedWhenElement(e, source);
      fail();
    }
    out.first.push_back(
        WHEN_EQUATION{WHEN_EQ{i, Exp::stringifyComponentRef(x->componentRef), lowered(*rhs), std::nullopt}, *eqSource});
    ++i;
  }
  return out;
}

std::vector<WhenClause> makeWhenClauses(long n, const DAE::Exp& condition, const std::vector<ReinitStatement>& reinits) {
  return std::vector<WhenClause>(static_cast<size_t>(n), WhenClause{condition, reinits, std::nullopt});
}

// The equation of x taken out of eqs; error 95 when there is none.
std::pair<WhenEquation, std::vector<Equation>> getWhenEquationFromVariable(const DAE::ComponentRef& x,
                                                                           const std::vector<Equation>& eqs,
                                                                           bool quiet) {
  for (size_t k = 0; k < eqs.size(); ++k) {
    auto w = eqs[k].is<WHEN_EQUATION>();
    if (!w) fail();
    if (Exp::crefEqual(w->whenEquation->left, x)) {
      std::vector<Equation> rest = eqs;
      rest.erase(rest.begin() + static_cast<long>(k));
      return {w->whenEquation, rest};
    }
  }
  if (!quiet) Error::addMessage(Error::DIFFERENT_VARIABLES_SOLVED_IN_ELSEWHEN, {});
  fail();
}

std::tuple<std::vector<Equation>, long, std::vector<WhenClause>> mergeClauses(
    const std::vector<Equation>& weqs, std::vector<Equation> elseEqs, const std::vector<WhenClause>& trueClauses,
    const std::vector<WhenClause>& elseClauses, long next, bool quiet) {
  std::vector<Equation> merged;
  for (const Equation& e : weqs) {
    auto w = e.is<WHEN_EQUATION>();
    if (!w) fail();
    const WHEN_EQ& we = w->whenEquation.as<WHEN_EQ>();
    auto [elseWeq, rest] = getWhenEquationFromVariable(we.left, elseEqs, quiet);
    merged.push_back(WHEN_EQUATION{WHEN_EQ{we.index, we.left, we.right, elseWeq}, w->source});
    elseEqs = std::move(rest);
  }
  if (!elseEqs.empty()) {
    // An else-when branch assigns a variable that the first branch does not.
    if (!quiet) Error::addMessage(Error::DIFFERENT_VARIABLES_SOLVED_IN_ELSEWHEN, {});
    fail();
  }
  std::vector<WhenClause> clauses = trueClauses;
  clauses.insert(clauses.end(), elseClauses.begin(), elseClauses.end());
  return {merged, next, clauses};
}

}  // namespace

std::tuple<std::vector<Equation>, Variables, long, std::vector<WhenClause>> lowerWhenEqn(
    const DAE::Element& e, long first, const std::vector<WhenClause>& clauses) {
  auto [eqs, vars, next, fresh] = lowerWhenEqnNew(e, first);
  fresh.insert(fresh.end(), clauses.begin(), clauses.end());
  return {eqs, vars, next, fresh};
}

// The clauses before the when-equation only follow the new ones, so they
// are left out here and joined by the caller.
std::tuple<std::vector<Equation>, Variables, long, std::vector<WhenClause>> lowerWhenEqnNew(const DAE::Element& e,
                                                                                          long first, bool quiet) {
  auto w = e.is<DAE::WHEN_EQUATION>();
  if (!w) fail();
  try {
    Variables vars = emptyVars();
    if (!w->elsewhen) {
      auto [weqs, reinits] = lowerWhenEqn2(w->equations, first, w->source, quiet);
      const long neqs = static_cast<long>(weqs.size());
      const long nreinit = reinits.empty() ? 0 : 1;
      std::vector<WhenClause> out = makeWhenClauses(nreinit, w->condition, reinits);
      std::vector<WhenClause> eqClauses = makeWhenClauses(neqs, w->condition, {});
      out.insert(out.end(), eqClauses.begin(), eqClauses.end());
      return {weqs, vars, first + neqs + nreinit, out};
    }
    auto [elseEqs, ignored, i2, elseClauses] = lowerWhenEqnNew(*w->elsewhen, first, quiet);
    (void)ignored;
    auto [weqs, reinits] = lowerWhenEqn2(w->equations, i2, w->source, quiet);
    const long neqs = static_cast<long>(weqs.size());
    const long nreinit = reinits.empty() ? 0 : 1;
    std::vector<WhenClause> trueClauses = makeWhenClauses(nreinit, w->condition, reinits);
    std::vector<WhenClause> eqClauses = makeWhenClauses(neqs, w->condition, {});
    trueClauses.insert(trueClauses.end(), eqClauses.begin(), eqClauses.end());
    auto [merged, next, all] = mergeClauses(weqs, elseEqs, trueClauses, elseClauses, i2 + neqs + nreinit, quiet);
    return {merged, vars, next, all};
  } catch (const Failure&) {
    if (!quiet) ::print("- DAELow.lowerWhenEqn: Error in lowerWhenEqn.\n");
    throw;
  }
}

namespace {

bool isInitialCall(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  const auto* i = c && c->arguments.empty() ? c->path.is<Absyn::IDENT>() : nullptr;
  return i && i->name == "initial";
}

bool readsInitialCall(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    return {p.first, p.second || isInitialCall(p.first)};
  };
  return Exp::traverseExp(e, visit, false).second;
}

DAE::Exp inactiveAtInitial(const DAE::Exp& c) {
  if (isInitialCall(c)) return c;
  if (const auto* a = c.is<DAE::ARRAY>()) {
    DAE::ARRAY out = *a;
    for (DAE::Exp& x : out.elements) x = inactiveAtInitial(x);
    return out;
  }
  if (!readsInitialCall(c)) return c;
  const DAE::Exp initial = DAE::CALL{Absyn::IDENT{"initial"}, {}, false, true, DAE::ET_BOOL{},
                                     DAE::InlineType::NO_INLINE};
  return DAE::LBINARY{c, DAE::AND{}, DAE::LUNARY{DAE::NOT{}, initial}};
}

// Whether a condition of the when statement (or of its else-when) reads
// initial() other than as itself.
bool readsInitialInside(const Algorithm::Statement& s) {
  const auto* w = s.is<Algorithm::STMT_WHEN>();
  if (!w) return false;
  if (!(inactiveAtInitial(w->condition) == w->condition)) return true;
  return w->elseWhen && readsInitialInside(*w->elseWhen);
}

// A statement left as it is keeps its node: the refusals find a statement's
// section by it.
void inactiveAtInitial(Algorithm::Statement& s) {
  if (!readsInitialInside(s)) return;
  Algorithm::STMT_WHEN out = s.as<Algorithm::STMT_WHEN>();
  out.condition = inactiveAtInitial(out.condition);
  if (out.elseWhen) inactiveAtInitial(*out.elseWhen);
  s = std::move(out);
}

}  // namespace

bool activatedByInitial(const DAE::Exp& condition) {
  if (const auto* a = condition.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements)
      if (isInitialCall(x)) return true;
    return false;
  }
  return isInitialCall(condition);
}

namespace {

// A vector condition that an expression computes (a function's Boolean
// array result, when bv(x)) fires where any element becomes true, as the
// vector of its elements does: it becomes {bv(x)[1], bv(x)[2]}, each element
// with an edge of its own. A vector whose size is not known here is refused,
// naming the condition.
DAE::Exp byElements(const DAE::Exp& c) {
  if (c.is<DAE::ARRAY>()) return c;
  const DAE::ExpType t = Exp::typeof(c);
  const auto* a = t.is<DAE::ET_ARRAY>();
  if (!a) return c;
  if (a->dimensions.size() != 1 || !a->dimensions[0] || *a->dimensions[0] < 0) {
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"a when condition that is a Boolean vector of a size not known at translation (" +
                           Exp::printExpStr(c) + ")",
                       "assign the vector to a Boolean array variable of a fixed size and use the variable as "
                       "the condition"});
    fail();
  }
  // An empty vector never fires, as false does.
  if (*a->dimensions[0] == 0) return DAE::BCONST{false};
  std::vector<DAE::Exp> elements;
  for (long k = 1; k <= *a->dimensions[0]; ++k) elements.push_back(DAE::ASUB{c, {DAE::ICONST{k}}});
  return DAE::ARRAY{t, true, std::move(elements)};
}

void byElements(Algorithm::Statement& s) {
  const auto* w = s.is<Algorithm::STMT_WHEN>();
  if (!w) return;
  DAE::Exp condition = byElements(w->condition);
  const bool same = condition == w->condition;
  std::optional<Algorithm::Statement> elseWhen = w->elseWhen;
  if (elseWhen) byElements(*elseWhen);
  // A statement left as it is keeps its node.
  if (same && elseWhen == w->elseWhen) return;
  Algorithm::STMT_WHEN out = *w;
  out.condition = std::move(condition);
  out.elseWhen = std::move(elseWhen);
  s = std::move(out);
}

// Each clause's condition rewritten by f (a clause left as it is keeps its
// node), and each when statement of the algorithms by g.
template <class F>
std::vector<WhenClause> rewriteConditions(std::vector<WhenClause> clauses, F&& f) {
  for (WhenClause& c : clauses)
    if (DAE::Exp e = f(c.condition); !(e == c.condition)) c.condition = std::move(e);
  return clauses;
}

template <class G>
std::vector<Algorithm::Algorithm> rewriteStatements(std::vector<Algorithm::Algorithm> algs, G&& g) {
  for (Algorithm::Algorithm& a : algs)
    for (Algorithm::Statement& s : a.statementLst) g(s);
  return algs;
}

}  // namespace

std::vector<WhenClause> conditionsByElements(std::vector<WhenClause> clauses) {
  return rewriteConditions(std::move(clauses), [](const DAE::Exp& c) { return byElements(c); });
}

std::vector<Algorithm::Algorithm> conditionsByElements(std::vector<Algorithm::Algorithm> algs) {
  return rewriteStatements(std::move(algs), [](Algorithm::Statement& s) { byElements(s); });
}

std::vector<WhenClause> onlyInitialActivates(std::vector<WhenClause> clauses) {
  return rewriteConditions(std::move(clauses), [](const DAE::Exp& c) { return inactiveAtInitial(c); });
}

std::vector<Algorithm::Algorithm> onlyInitialActivates(std::vector<Algorithm::Algorithm> algs) {
  return rewriteStatements(std::move(algs), [](Algorithm::Statement& s) { inactiveAtInitial(s); });
}

}  // namespace DAELow
