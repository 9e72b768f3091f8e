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
