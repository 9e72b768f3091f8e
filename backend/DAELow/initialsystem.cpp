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
#include <map>
#include <unordered_map>
#include <unordered_set>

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

// Whether the algorithm equation a names cr among its outputs.
bool algorithmAssigns(const ALGORITHM& a, const DAE::ComponentRef& cr) {
  for (const DAE::Exp& o : a.out)
    if (const auto* c = o.is<DAE::CREF>(); c && Exp::crefEqual(c->componentRef, cr)) return true;
  return false;
}

// The section of the algorithm equation a, nullptr where its index names none.
const Algorithm::Algorithm* algorithmSection(const DAELow& dlow, const ALGORITHM& a) {
  if (a.index < 0 || static_cast<size_t>(a.index) >= dlow.algorithms.vec().size()) return nullptr;
  return &dlow.algorithms.vec()[static_cast<size_t>(a.index)];
}

// Whether a clause may set the variable in the initial event: a
// when-equation of it in a clause (or an elsewhen of one) whose condition
// reads initial(), or an algorithm that assigns it and reads initial().
bool setInInitialEvent(const DAELow& dlow, const DAE::ComponentRef& cr) {
  const std::vector<WhenClause>& clauses = dlow.eventInfo.whenClauseLst;
  auto conditionReadsInitial = [&clauses](long index) {
    return index < 0 || static_cast<size_t>(index) >= clauses.size() ||
           activatedByInitial(clauses[static_cast<size_t>(index)].condition);
  };
  for (const Equation& eq : equationList(dlow.orderedEqs)) {
    if (const auto* w = eq.is<WHEN_EQUATION>()) {
      for (std::optional<WhenEquation> part = w->whenEquation; part; part = (*part)->elsewhenPart)
        if (Exp::crefEqual((*part)->left, cr) && conditionReadsInitial((*part)->index)) return true;
      continue;
    }
    const auto* a = eq.is<ALGORITHM>();
    if (!a || !algorithmAssigns(*a, cr)) continue;
    const Algorithm::Algorithm* section = algorithmSection(dlow, *a);
    if (!section) return true;
    for (const DAE::Exp& e : Algorithm::getAllExps(*section))
      if (readsInitial(e)) return true;
  }
  return false;
}

// Whether the statements assign the variable outside their when
// statements.
bool assignsOutsideWhen(const std::vector<Algorithm::Statement>& stmts, const DAE::ComponentRef& cr);

bool targetIs(const DAE::Exp& lhs, const DAE::ComponentRef& cr) {
  const DAE::Exp* e = &lhs;
  if (const auto* a = e->is<DAE::ASUB>()) e = &a->array;
  const auto* c = e->is<DAE::CREF>();
  return c && Exp::crefEqual(Exp::crefStripSubs(c->componentRef), Exp::crefStripSubs(cr));
}

bool elseAssignsOutsideWhen(const Algorithm::Else& branch, const DAE::ComponentRef& cr) {
  if (const auto* i = branch.is<Algorithm::ELSEIF>())
    return assignsOutsideWhen(i->statements, cr) || elseAssignsOutsideWhen(i->elseBranch, cr);
  if (const auto* e = branch.is<Algorithm::ELSE>()) return assignsOutsideWhen(e->statements, cr);
  return false;
}

bool assignsOutsideWhen(const std::vector<Algorithm::Statement>& stmts, const DAE::ComponentRef& cr) {
  for (const Algorithm::Statement& s : stmts) {
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
      if (targetIs(a->lhs, cr)) return true;
    } else if (const auto* t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& e : t->lhsExps)
        if (targetIs(e, cr)) return true;
    } else if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      if (Exp::crefEqual(Exp::crefStripSubs(a->componentRef), Exp::crefStripSubs(cr))) return true;
    } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
      if (assignsOutsideWhen(i->statements, cr) || elseAssignsOutsideWhen(i->elseBranch, cr)) return true;
    } else if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
      if (assignsOutsideWhen(f->statements, cr)) return true;
    } else if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
      if (assignsOutsideWhen(w->statements, cr)) return true;
    } else if (const auto* t = s.is<Algorithm::STMT_TRY>()) {
      if (assignsOutsideWhen(t->statements, cr)) return true;
    } else if (const auto* c = s.is<Algorithm::STMT_CATCH>()) {
      if (assignsOutsideWhen(c->statements, cr)) return true;
    }
  }
  return false;
}

// Whether a when-clause is the variable's only definition: a when-equation
// of it, or an algorithm that assigns it inside when statements only.
bool definedByWhenOnly(const DAELow& dlow, const DAE::ComponentRef& cr) {
  bool byWhen = false;
  for (const Equation& eq : equationList(dlow.orderedEqs)) {
    if (const auto* w = eq.is<WHEN_EQUATION>()) {
      for (std::optional<WhenEquation> part = w->whenEquation; part; part = (*part)->elsewhenPart)
        if (Exp::crefEqual((*part)->left, cr)) byWhen = true;
      continue;
    }
    const auto* a = eq.is<ALGORITHM>();
    if (!a || !algorithmAssigns(*a, cr)) continue;
    const Algorithm::Algorithm* section = algorithmSection(dlow, *a);
    if (!section || assignsOutsideWhen(section->statementLst, cr)) return false;
    byWhen = true;
  }
  return byWhen;
}

// The values at the start that the initial equations fix for the pre values
// of the discrete variables. The nodes are the values of the discrete
// variables at the start ("v") and their pre values there ("p"); classes of
// equal nodes come from the equations v = pre(w) (and v = u) of the system,
// from a variable that only a when-clause defines and no clause sets in the
// initial event (v = pre(v) at the start), and from the initial equations
// that equate two nodes. A parameter expression equated with a node, in an
// initial equation or an equation of the system, or the fixed start of a
// pre value, is the value of its class; a class given two different values,
// or a fixed start that is no parameter expression, is left alone.
class StartClasses {
 public:
  explicit StartClasses(const DAELow& dlow) : dlow_(dlow) {}

  // The node that e is, if any: a discrete variable or its pre().
  std::optional<std::string> node(const DAE::Exp& e) {
    const DAE::Exp* x = &e;
    char kind = 'v';
    if (const auto* c = e.is<DAE::CALL>()) {
      const auto* id = c->path.is<Absyn::IDENT>();
      if (!id || id->name != "pre" || c->arguments.size() != 1) return std::nullopt;
      x = &c->arguments.front();
      kind = 'p';
    }
    const auto* c = x->is<DAE::CREF>();
    if (!c) return std::nullopt;
    const auto found = getVarOpt(c->componentRef, dlow_.orderedVars);
    if (!found || found->first.size() != 1 || !startIsPreValue(found->first.front())) return std::nullopt;
    const std::string key = std::string(1, kind) + Exp::printComponentRefStr(c->componentRef);
    if (kind == 'p' && !vars_.count(key)) {
      vars_.emplace(key, found->first.front());
      const Var& v = found->first.front();
      if (fixedAttribute(v.values).value_or(false)) {
        const std::optional<DAE::Exp> start = fixedStartValue(v);
        if (start && isParameterExp(*start, dlow_.orderedVars, dlow_.knownVars))
          give(key, *start);
        else
          blocked_.insert(find(key));
      }
    }
    return key;
  }

  // An equation a = b between nodes, or between a node and a parameter
  // expression. With `solvable`, an equation between a node and an
  // expression of other nodes (pre(d) = not pre(e)) is kept until the
  // classes of those nodes have values (solve()).
  void equate(const DAE::Exp& a, const DAE::Exp& b, bool solvable = false) {
    const std::optional<std::string> na = node(a), nb = node(b);
    if (na && nb) {
      join(*na, *nb);
    } else if (na && isParameterExp(b, dlow_.orderedVars, dlow_.knownVars)) {
      give(*na, b);
    } else if (nb && isParameterExp(a, dlow_.orderedVars, dlow_.knownVars)) {
      give(*nb, a);
    } else if (solvable && na) {
      pending_.emplace_back(*na, b);
    } else if (solvable && nb) {
      pending_.emplace_back(*nb, a);
    }
  }

  void equation(const Equation& eq, bool solvable = false) {
    if (const auto* s = eq.is<SOLVED_EQUATION>())
      equate(DAE::CREF{s->componentRef, DAE::ET_OTHER{}}, s->exp, solvable);
    if (const auto* e = eq.is<EQUATION>()) equate(e->exp, e->scalar, solvable);
  }

  // The values at the start are unknowns solved together: a kept equation
  // node = e gives the node's class e with the values of the classes of
  // the nodes e reads, once each of them has one, until no more classes
  // get values (an equation whose nodes never do, or that reads what
  // varies, gives nothing; a node that reads itself never has its value).
  void solve() {
    for (bool changed = true; changed && !pending_.empty();) {
      changed = false;
      for (size_t k = 0; k < pending_.size(); ++k) {
        const std::string root = find(pending_[k].first);
        if (blocked_.count(root) || values_.count(root)) {
          pending_.erase(pending_.begin() + static_cast<long>(k--));
          continue;
        }
        const std::optional<DAE::Exp> value = withNodeValues(pending_[k].second);
        if (!value) continue;
        give(root, *value);
        pending_.erase(pending_.begin() + static_cast<long>(k--));
        changed = true;
      }
    }
  }

  void join(const std::string& a, const std::string& b) {
    const std::string ra = find(a), rb = find(b);
    if (ra == rb) return;
    parent_[ra] = rb;
    if (blocked_.count(ra)) blocked_.insert(rb);
    if (auto it = values_.find(ra); it != values_.end()) {
      const DAE::Exp value = it->second;
      values_.erase(it);
      give(rb, value);
    }
  }

  void give(const std::string& k, const DAE::Exp& value) {
    const std::string r = find(k);
    auto it = values_.find(r);
    if (it == values_.end())
      values_.emplace(r, value);
    else if (!Exp::expEqual(it->second, value))
      blocked_.insert(r);
  }

  // e with each node it reads replaced by its class's value (the pre()
  // calls first, then the values of discrete variables); nothing while a
  // node read has none, or where the result still varies.
  std::optional<DAE::Exp> withNodeValues(const DAE::Exp& e) {
    std::vector<DAE::Exp> calls, refs;
    auto collect = [&](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
      if (const auto* c = p.first.is<DAE::CALL>()) {
        const auto* id = c->path.is<Absyn::IDENT>();
        if (id && id->name == "pre") calls.push_back(p.first);
      } else if (p.first.is<DAE::CREF>()) {
        refs.push_back(p.first);
      }
      return p;
    };
    Exp::traverseExp(e, collect, false);
    DAE::Exp out = e;
    for (const std::vector<DAE::Exp>* group : {&calls, &refs})
      for (const DAE::Exp& x : *group) {
        const std::optional<std::string> n = node(x);
        if (!n) continue;
        const std::string r = find(*n);
        auto it = values_.find(r);
        if (blocked_.count(r) || it == values_.end()) {
          if (group == &calls || Exp::replaceExp(out, x, x).second > 0) return std::nullopt;
          continue;
        }
        out = Exp::replaceExp(out, x, it->second).first;
      }
    if (!isParameterExp(out, dlow_.orderedVars, dlow_.knownVars)) return std::nullopt;
    return Exp::simplify(out);
  }

  // The pre values not fixed that their class gives a value, with it.
  std::vector<std::pair<Var, DAE::Exp>> starts() {
    std::vector<std::pair<Var, DAE::Exp>> out;
    for (const auto& [key, v] : vars_) {
      if (fixedAttribute(v.values).value_or(false)) continue;
      const std::string r = find(key);
      if (blocked_.count(r)) continue;
      if (auto it = values_.find(r); it != values_.end()) out.emplace_back(v, it->second);
    }
    return out;
  }

 private:
  std::string find(const std::string& k) {
    std::string r = k;
    for (auto it = parent_.find(r); it != parent_.end(); it = parent_.find(r)) r = it->second;
    return r;
  }

  const DAELow& dlow_;
  std::unordered_map<std::string, std::string> parent_;
  std::unordered_map<std::string, DAE::Exp> values_;
  std::unordered_set<std::string> blocked_;
  // The pre values met, by node, in a stable order.
  std::map<std::string, Var> vars_;
  // Equations of a node and an expression of other nodes, by node.
  std::vector<std::pair<std::string, DAE::Exp>> pending_;
};

// Occurrences of x in the expressions.
long occurrences(const std::vector<DAE::Exp>& exps, const DAE::Exp& x) {
  long n = 0;
  for (const DAE::Exp& e : exps) n += Exp::replaceExp(e, x, x).second;
  return n;
}

// The equation with every x replaced by by, and the number of places;
// an equation of another kind is left as it is.
std::pair<Equation, long> replacedIn(const Equation& eq, const DAE::Exp& x, const DAE::Exp& by) {
  if (const auto* e = eq.is<EQUATION>()) {
    auto [a, n1] = Exp::replaceExp(e->exp, x, by);
    auto [b, n2] = Exp::replaceExp(e->scalar, x, by);
    return {EQUATION{a, b, e->source}, n1 + n2};
  }
  if (const auto* e = eq.is<SOLVED_EQUATION>()) {
    auto [a, n] = Exp::replaceExp(e->exp, x, by);
    return {SOLVED_EQUATION{e->componentRef, a, e->source}, n};
  }
  if (const auto* e = eq.is<RESIDUAL_EQUATION>()) {
    auto [a, n] = Exp::replaceExp(e->exp, x, by);
    return {RESIDUAL_EQUATION{a, e->source}, n};
  }
  if (const auto* w = eq.is<WHEN_EQUATION>()) {
    long n = 0;
    std::vector<WHEN_EQ> parts;
    for (std::optional<WhenEquation> part = w->whenEquation; part; part = (*part)->elsewhenPart) {
      auto [a, k] = Exp::replaceExp((*part)->right, x, by);
      parts.push_back(WHEN_EQ{(*part)->index, (*part)->left, a, std::nullopt});
      n += k;
    }
    std::optional<WhenEquation> chain;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      it->elsewhenPart = chain;
      chain = WhenEquation{*it};
    }
    return {WHEN_EQUATION{*chain, w->source}, n};
  }
  return {eq, 0};
}

// pre(v) of a continuous variable at the start is an unknown of the
// initial system of its own: an initial equation pre(v) = e (e a parameter
// expression, v without a fixed start) that is its only equation fixes it
// and nothing else. The
// equations read e for it while initial() holds, and the initial equation,
// met so, is dropped. Where pre(v) stands anywhere else (an algorithm, an
// array equation, another initial equation) the equation stays, and the
// check after the initialisation tests it.
DAELow continuousPreStarts(const DAELow& dlow) {
  std::vector<Equation> initial = equationList(dlow.initialEqs);
  DAELow out = dlow;
  bool changed = false;
  for (size_t i = 0; i < initial.size(); ++i) {
    const auto* eq = initial[i].is<EQUATION>();
    if (!eq) continue;
    for (const auto& [pre, value] : {std::pair{eq->exp, eq->scalar}, std::pair{eq->scalar, eq->exp}}) {
      const auto* c = pre.is<DAE::CALL>();
      const auto* id = c ? c->path.is<Absyn::IDENT>() : nullptr;
      if (!id || id->name != "pre" || c->arguments.size() != 1) continue;
      const auto* x = c->arguments.front().is<DAE::CREF>();
      if (!x) continue;
      const auto found = getVarOpt(x->componentRef, out.orderedVars);
      if (!found || found->first.size() != 1 || startIsPreValue(found->first.front())) continue;
      // A variable held at a fixed start has that value as its pre value:
      // the check after the initialisation tests the equation against it.
      if (fixedAttribute(found->first.front().values).value_or(false)) continue;
      if (!isParameterExp(value, out.orderedVars, out.knownVars)) continue;
      std::vector<DAE::Exp> all = getAllExps(out);
      const std::vector<DAE::Exp> events = getEventExps(out);
      all.insert(all.end(), events.begin(), events.end());
      const DAE::Exp initialCall =
          DAE::CALL{Absyn::IDENT{"initial"}, {}, false, true, DAE::ET_BOOL{}, DAE::InlineType::NO_INLINE};
      const DAE::Exp atStart = DAE::IFEXP{initialCall, value, pre};
      std::vector<Equation> eqs = equationList(out.orderedEqs), removed = equationList(out.removedEqs);
      long replaced = 0;
      for (std::vector<Equation>* l : {&eqs, &removed})
        for (Equation& e : *l) {
          auto [r, n] = replacedIn(e, pre, atStart);
          if (n > 0) e = std::move(r);
          replaced += n;
        }
      // Each occurrence is in the equations rewritten, but for the initial
      // equation's own.
      if (occurrences(all, pre) != replaced + 1) break;
      out.orderedEqs = listEquation(eqs);
      out.removedEqs = listEquation(removed);
      initial.erase(initial.begin() + static_cast<long>(i));
      --i;
      changed = true;
      break;
    }
  }
  if (!changed) return dlow;
  out.initialEqs = listEquation(initial);
  return out;
}

bool isInitialParameter(const Var& v) { return isParam(v) && !varFixed(v); }

// The names of the parameters computed in the initialisation.
std::unordered_set<std::string> initialParameterNames(const Variables& known) {
  std::unordered_set<std::string> out;
  for (const Var& v : varList(known))
    if (isInitialParameter(v)) out.insert(Exp::printComponentRefStr(v.varName));
  return out;
}

bool readsAny(const DAE::Exp& e, const std::unordered_set<std::string>& names) {
  if (names.empty()) return false;
  for (const DAE::ComponentRef& c : Exp::getCrefFromExp(e))
    if (names.count(Exp::printComponentRefStr(c))) return true;
  return false;
}

// A parameter computed in the initialisation (fixed = false) that an
// initial equation p = e gives a parameter expression e reading no such
// parameter is bound to e, computed before what reads it like any bound
// parameter; the equation is met so and dropped. A parameter so bound may
// be read by the e of another: each is taken in turn until none is left.
DAELow parametersFromInitialEquations(const DAELow& dlow) {
  std::unordered_set<std::string> free = initialParameterNames(dlow.knownVars);
  if (free.empty()) return dlow;
  std::vector<Equation> initial = equationList(dlow.initialEqs);
  DAELow out = dlow;
  bool changed = false;
  for (bool found = true; found;) {
    found = false;
    for (size_t i = 0; i < initial.size(); ++i) {
      const auto* eq = initial[i].is<EQUATION>();
      if (!eq) continue;
      for (const auto& [lhs, rhs] : {std::pair{eq->exp, eq->scalar}, std::pair{eq->scalar, eq->exp}}) {
        const auto* c = lhs.is<DAE::CREF>();
        if (!c) continue;
        const std::string name = Exp::printComponentRefStr(c->componentRef);
        if (!free.count(name)) continue;
        const auto p = getVarOpt(c->componentRef, out.knownVars);
        if (!p || p->first.size() != 1 || !isInitialParameter(p->first.front())) continue;
        if (readsAny(rhs, free) || !isParameterExp(rhs, out.orderedVars, out.knownVars)) continue;
        Var v = setVarFixed(p->first.front(), true);
        v.bindExp = asDeclaredType(v, rhs);
        out.knownVars = addVar(v, out.knownVars);
        free.erase(name);
        initial.erase(initial.begin() + static_cast<long>(i--));
        found = changed = true;
        break;
      }
    }
  }
  if (!changed) return dlow;
  out.initialEqs = listEquation(initial);
  return out;
}

}  // namespace

std::vector<std::pair<Var, DAE::Exp>> boundToInitialParameters(const DAELow& dlow) {
  std::unordered_set<std::string> reached = initialParameterNames(dlow.knownVars);
  if (reached.empty()) return {};
  const std::vector<Var> known = varList(dlow.knownVars);
  std::vector<std::pair<Var, DAE::Exp>> out;
  // The parameters whose bindings read them, directly or through others,
  // each after what it reads; a start value of one of them is only its
  // first guess.
  for (const StartAssignment& a : orderedByReads(startAssignments(known, true))) {
    if (isInitialParameter(*a.var) || !readsAny(a.exp, reached)) continue;
    reached.insert(Exp::printComponentRefStr(a.var->varName));
    out.emplace_back(*a.var, a.exp);
  }
  // The start values of the discrete variables that read them: their pre
  // values at the start.
  for (const Var& v : varList(dlow.orderedVars)) {
    if (!startIsPreValue(v)) continue;
    const DAE::Exp start = varStartValue(v);
    if (Exp::isConst(start) || !readsAny(start, reached)) continue;
    out.emplace_back(v, asDeclaredType(v, start));
  }
  return out;
}

DAELow discreteStartsFromInitialEquations(const DAELow& in) {
  const DAELow dlow = continuousPreStarts(parametersFromInitialEquations(in));
  const std::vector<Equation> initial = equationList(dlow.initialEqs);
  if (initial.empty()) return dlow;
  StartClasses classes(dlow);
  for (const Equation& eq : initial) classes.equation(eq, true);
  for (const Equation& eq : equationList(dlow.orderedEqs)) classes.equation(eq);
  for (const Var& v : varList(dlow.orderedVars)) {
    if (!startIsPreValue(v) || !definedByWhenOnly(dlow, v.varName) || setInInitialEvent(dlow, v.varName)) continue;
    const DAE::Exp x = DAE::CREF{v.varName, DAE::ET_OTHER{}};
    classes.join(*classes.node(x), *classes.node(DAE::CALL{Absyn::IDENT{"pre"}, {x}, false, true, DAE::ET_OTHER{},
                                                            DAE::InlineType::NO_INLINE}));
  }
  classes.solve();
  DAELow out = dlow;
  bool changed = false;
  for (const auto& start : classes.starts()) {
    const std::optional<Var> fixed = tryCall([&] {
      Var v = setVarFixed(start.first, true);
      v.values = DAEUtil::setStartAttr(v.values, start.second);
      return v;
    });
    if (!fixed) continue;
    out.orderedVars = addVar(*fixed, out.orderedVars);
    changed = true;
  }
  return changed ? out : dlow;
}

}  // namespace DAELow
