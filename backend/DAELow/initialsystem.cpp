// The initial conditions after state selection: a state that is fixed only
// because a state without a fixed attribute counts as fixed gives way to the
// conditions the model states itself (initial equations and explicit fixed
// starts, of states and of other variables) when both together would
// over-determine the initial system.
//
// The initial system has as unknowns every variable's value and every
// state's derivative; the equations of the system, the initial equations and
// the explicit fixed starts are matched to them first, then each defaulted
// state's start in turn. A defaulted start that finds no unknown of its own
// (no augmenting path) is dropped: the state is made not fixed.
#include "backend/DAELow.hpp"
#include "base/Union.hpp"
#include "model/Algorithm.hpp"
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "util/Util.hpp"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace DAELow {

namespace {

// Bipartite matching of condition rows to unknown columns by augmenting
// paths; rows are added one at a time and either matched or refused.
class InitialMatching {
 public:
  explicit InitialMatching(size_t columns) : colRow_(columns, -1) {}

  // Adds the row and matches it; false (and the row left out) when no
  // augmenting path exists.
  bool add(std::vector<size_t> cols) {
    rows_.push_back(std::move(cols));
    const long r = static_cast<long>(rows_.size()) - 1;
    std::vector<char> seen(colRow_.size(), 0);
    if (augment(r, seen)) return true;
    rows_.back().clear();
    return false;
  }

 private:
  // Iterative depth-first search for an augmenting path from row r.
  bool augment(long r0, std::vector<char>& seen) {
    struct Frame {
      long row;
      size_t next;
      size_t col;
    };
    std::vector<Frame> stack{{r0, 0, 0}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      const std::vector<size_t>& cols = rows_[static_cast<size_t>(f.row)];
      if (f.next >= cols.size()) {
        stack.pop_back();
        continue;
      }
      const size_t c = cols[f.next++];
      if (seen[c]) continue;
      seen[c] = 1;
      f.col = c;
      if (colRow_[c] < 0) {
        // Path found: flip it from the top.
        for (const Frame& g : stack) colRow_[g.col] = g.row;
        return true;
      }
      stack.push_back(Frame{colRow_[c], 0, 0});
    }
    return false;
  }

  std::vector<long> colRow_;
  std::vector<std::vector<size_t>> rows_;
};

// The unknowns of one row of the system: a state's own value, a state's
// derivative or another variable's value, by the signs of the incidence row.
std::vector<size_t> unknownsOf(const std::vector<long>& row, const std::vector<long>& derColumn, size_t nvars) {
  std::vector<size_t> out;
  for (long x : row) {
    const long a = x < 0 ? -x : x;
    if (a < 1 || static_cast<size_t>(a) > nvars) continue;
    const size_t value = static_cast<size_t>(a - 1);
    if (x > 0 && derColumn[value] >= 0)
      out.push_back(static_cast<size_t>(derColumn[value]));
    else
      out.push_back(value);
  }
  return out;
}

bool isFreeParameter(const Var& v) { return !varFixed(v); }

}  // namespace

DAELow freeDefaultedStarts(const DAELow& dlow) {
  const std::vector<Var> vars = varList(dlow.orderedVars);
  const size_t n = vars.size();
  std::vector<size_t> defaulted;
  std::vector<long> derColumn(n, -1);
  size_t columns = n;
  for (size_t i = 0; i < n; ++i) {
    if (!isStateVar(vars[i])) continue;
    derColumn[i] = static_cast<long>(columns++);
    if (!fixedAttribute(vars[i].values)) defaulted.push_back(i);
  }
  if (defaulted.empty()) return dlow;
  // Parameters solved for at the start (fixed = false) are unknowns of the
  // initial system too, one column each, read by the equations that name
  // them.
  std::unordered_map<std::string, size_t> parameterColumn;
  for (const Var& p : varList(dlow.knownVars))
    if (isParam(p) && isFreeParameter(p)) parameterColumn.emplace(Exp::printComponentRefStr(p.varName), columns++);
  auto row = [&](const Equation& eq) {
    std::vector<size_t> cols = unknownsOf(incidenceRow(dlow.orderedVars, eq, dlow.eventInfo.whenClauseLst), derColumn, n);
    if (parameterColumn.empty()) return cols;
    const std::optional<std::vector<DAE::ComponentRef>> crefs = tryCall([&] { return equationsCrefs({eq}); });
    for (const DAE::ComponentRef& c : crefs.value_or(std::vector<DAE::ComponentRef>{}))
      if (auto it = parameterColumn.find(Exp::printComponentRefStr(c)); it != parameterColumn.end())
        if (std::find(cols.begin(), cols.end(), it->second) == cols.end()) cols.push_back(it->second);
    return cols;
  };

  InitialMatching matching(columns);
  for (const Equation& eq : equationList(dlow.orderedEqs)) matching.add(row(eq));
  for (const Equation& eq : equationList(dlow.initialEqs)) matching.add(row(eq));
  // Every explicitly fixed variable, state or not, is held at its start
  // (the start of its type without one of its own).
  for (size_t i = 0; i < n; ++i)
    if (fixedAttribute(vars[i].values).value_or(false)) matching.add({i});

  DAELow out = dlow;
  bool changed = false;
  for (size_t i : defaulted) {
    if (matching.add({i})) continue;
    out.orderedVars = addVar(setVarFixed(vars[i], false), out.orderedVars);
    changed = true;
  }
  return changed ? out : dlow;
}

namespace {

// The variable of the system an eliminated alias stands for, itself or
// negated: the alias's start went to it when the alias was removed.
bool aliasOfSystemVar(const DAE::Exp& e, const Variables& vars) {
  const auto* c = e.is<DAE::CREF>();
  if (!c)
    if (const auto* u = e.is<DAE::UNARY>(); u && u->op.is<DAE::UMINUS>()) c = u->operand.is<DAE::CREF>();
  return c && getVarOpt(c->componentRef, vars).has_value();
}

}  // namespace

std::vector<Equation> removedFixedStarts(const DAELow& dlow) {
  std::vector<Equation> out;
  for (const Equation& q : equationList(dlow.removedEqs)) {
    const auto* s = q.is<SOLVED_EQUATION>();
    if (!s || aliasOfSystemVar(s->exp, dlow.orderedVars)) continue;
    auto removed = getVarOpt(s->componentRef, dlow.knownVars);
    if (!removed || removed->first.size() != 1) continue;
    const Var& r = removed->first.front();
    if (isParam(r) || startIsPreValue(r) || !fixedAttribute(r.values).value_or(false)) continue;
    if (std::optional<DAE::Exp> start = fixedStartValue(r))
      out.push_back(EQUATION{DAE::CREF{r.varName, DAE::ET_OTHER{}}, *start, r.source});
  }
  return out;
}

}  // namespace DAELow

namespace DAELow {

namespace {

bool readsInitial(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (p.second) return p;
    const auto* c = p.first.is<DAE::CALL>();
    const auto* i = c ? c->path.is<Absyn::IDENT>() : nullptr;
    return {p.first, i && i->name == "initial"};
  };
  return Exp::traverseExp(e, visit, false).second;
}

// Whether a clause may set the variable in the initial event: a
// when-equation of it in a clause (or an elsewhen of one) whose condition
// reads initial(), or an algorithm that assigns it and reads initial().
bool setInInitialEvent(const DAELow& dlow, const DAE::ComponentRef& cr) {
  const std::vector<WhenClause>& clauses = dlow.eventInfo.whenClauseLst;
  auto conditionReadsInitial = [&clauses](long index) {
    return index < 0 || static_cast<size_t>(index) >= clauses.size() ||
           readsInitial(clauses[static_cast<size_t>(index)].condition);
  };
  for (const Equation& eq : equationList(dlow.orderedEqs)) {
    if (const auto* w = eq.is<WHEN_EQUATION>()) {
      for (std::optional<WhenEquation> part = w->whenEquation; part; part = (*part)->elsewhenPart)
        if ((*part)->left == cr && conditionReadsInitial((*part)->index)) return true;
      continue;
    }
    const auto* a = eq.is<ALGORITHM>();
    if (!a) continue;
    bool assigns = false;
    for (const DAE::Exp& o : a->out)
      if (const auto* c = o.is<DAE::CREF>(); c && c->componentRef == cr) assigns = true;
    if (!assigns) continue;
    if (a->index < 0 || static_cast<size_t>(a->index) >= dlow.algorithms.vec().size()) return true;
    for (const DAE::Exp& e : Algorithm::getAllExps(dlow.algorithms.vec()[static_cast<size_t>(a->index)]))
      if (readsInitial(e)) return true;
  }
  return false;
}

// The variable and the value of an initial equation v = e (or e = v) that
// gives a discrete variable without a fixed start a parameter expression.
std::optional<std::pair<Var, DAE::Exp>> discreteStartOf(const DAELow& dlow, const Equation& eq) {
  std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> sides;
  if (const auto* s = eq.is<SOLVED_EQUATION>()) sides.emplace_back(s->componentRef, s->exp);
  if (const auto* e = eq.is<EQUATION>()) {
    if (const auto* c = e->exp.is<DAE::CREF>()) sides.emplace_back(c->componentRef, e->scalar);
    if (const auto* c = e->scalar.is<DAE::CREF>()) sides.emplace_back(c->componentRef, e->exp);
  }
  for (const auto& [cr, value] : sides) {
    const auto found = getVarOpt(cr, dlow.orderedVars);
    if (!found || found->first.size() != 1) continue;
    const Var& v = found->first.front();
    if (!startIsPreValue(v) || fixedAttribute(v.values).value_or(false)) continue;
    if (!isParameterExp(value, dlow.orderedVars, dlow.knownVars)) continue;
    if (setInInitialEvent(dlow, cr)) continue;
    return std::make_pair(v, value);
  }
  return std::nullopt;
}

}  // namespace

DAELow discreteStartsFromInitialEquations(const DAELow& dlow) {
  const std::vector<Equation> initial = equationList(dlow.initialEqs);
  if (initial.empty()) return dlow;
  std::vector<Equation> kept;
  DAELow out = dlow;
  bool changed = false;
  for (const Equation& eq : initial) {
    std::optional<std::pair<Var, DAE::Exp>> start = discreteStartOf(out, eq);
    const std::optional<Var> fixed =
        start ? tryCall([&] {
          Var v = setVarFixed(start->first, true);
          v.values = DAEUtil::setStartAttr(v.values, start->second);
          return v;
        })
              : std::nullopt;
    if (!fixed) {
      kept.push_back(eq);
      continue;
    }
    out.orderedVars = addVar(*fixed, out.orderedVars);
    changed = true;
  }
  if (!changed) return dlow;
  out.initialEqs = listEquation(kept);
  return out;
}

}  // namespace DAELow
