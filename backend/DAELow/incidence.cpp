// The incidence matrix of the equation system, its transpose and the
// small row helpers.
#include <algorithm>
#include <optional>
#include <set>
#include <unordered_set>

#include "backend/DAELow.hpp"
#include "model/Exp.hpp"
#include "backend/DAELow/lookup.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "util/Util.hpp"
#include "base/Builtin.hpp"

namespace DAELow {

std::vector<long> removeNegative(const std::vector<long>& l) {
  std::vector<long> out;
  out.reserve(l.size());
  for (long x : l)
    if (x >= 0) out.push_back(x);
  return out;
}

}  // namespace DAELow

namespace DAELow {

Array<std::vector<long>> growAndSet(const Array<std::vector<long>>& a, long pos, std::vector<long> row) {
  if (pos < 1) fail();
  // Rows past the end are added to the shared array itself (amortised),
  // so that index reduction does not copy the matrix for each new equation.
  std::vector<std::vector<long>>& v = a.vec();
  if (static_cast<size_t>(pos) > v.size()) v.resize(static_cast<size_t>(pos));
  v[static_cast<size_t>(pos - 1)] = std::move(row);
  return a;
}

std::vector<long> varsInEqn(const IncidenceMatrix& m, long e) {
  if (e < 1 || static_cast<size_t>(e) > m.size()) {
    print("vars_in_eqn failed, indx=" + intString(e) + "\n");
    fail();
  }
  return removeNegative(m.get(e));
}

}  // namespace DAELow

namespace DAELow {

std::vector<long> transposeRow(const std::vector<std::vector<long>>& rows, long v, long e) {
  std::vector<long> out;
  long number = e;
  for (const std::vector<long>& row : rows) {
    bool pos = false, neg = false;
    for (long x : row) {
      if (x == v) pos = true;
      if (x == -v) neg = true;
    }
    if (pos)
      out.push_back(number);
    else if (neg)
      out.push_back(-number);
    ++number;
  }
  return out;
}

IncidenceMatrixT transposeMatrix(const IncidenceMatrix& m) {
  // Row v gains +e or -e the first time row e mentions v, and a later +v in
  // the same row turns -e into +e; that entry is always the last of row v
  // so far, since the rows of m are read in order. The rows of the result
  // are counted first, so that each is allocated once at its size and they
  // are then filled in one more pass.
  const std::vector<std::vector<long>>& rows = m.vec();
  const size_t n = rows.size();
  auto target = [n](long x) -> size_t {
    const long a = x < 0 ? -x : x;
    return a < 1 || static_cast<size_t>(a) > n ? 0 : static_cast<size_t>(a);
  };
  std::vector<long> lastRow(n + 1, 0);
  std::vector<size_t> count(n + 1, 0);
  for (size_t e = 1; e <= n; ++e) {
    const long el = static_cast<long>(e);
    for (long x : rows[e - 1])
      if (const size_t v = target(x); v != 0 && lastRow[v] != el) {
        lastRow[v] = el;
        ++count[v];
      }
  }
  std::vector<std::vector<long>> out(n);
  for (size_t v = 1; v <= n; ++v) out[v - 1].reserve(count[v]);
  std::fill(lastRow.begin(), lastRow.end(), 0);
  for (size_t e = 1; e <= n; ++e) {
    const long el = static_cast<long>(e);
    for (long x : rows[e - 1]) {
      const size_t v = target(x);
      if (v == 0) continue;
      std::vector<long>& row = out[v - 1];
      if (lastRow[v] != el) {
        lastRow[v] = el;
        row.push_back(x > 0 ? el : -el);
      } else if (x > 0 && row.back() < 0) {
        row.back() = el;
      }
    }
  }
  return IncidenceMatrixT(std::move(out));
}

IncidenceMatrix absIncidenceMatrix(const IncidenceMatrix& m) {
  std::vector<std::vector<long>> rows = m.vec();
  for (std::vector<long>& row : rows)
    for (long& x : row) x = x < 0 ? -x : x;
  return IncidenceMatrix(std::move(rows));
}

std::vector<long> varsIncidenceMatrix(const IncidenceMatrix& m) {
  std::vector<long> out;
  for (const std::vector<long>& row : m.vec()) out.insert(out.end(), row.begin(), row.end());
  return out;
}

std::vector<long> eqnsForVarWithStates(const IncidenceMatrixT& mt, long v) {
  if (v < 1 || static_cast<size_t>(v) > mt.size()) {
    print("eqnsForVarWithStates failed, indx=" + intString(v) + "\n");
    fail();
  }
  std::vector<long> out = mt.get(v);
  for (long& x : out) x = x < 0 ? -x : x;
  return out;
}

IncidenceMatrixT updateTransposedMatrix(const std::vector<long>& vars, const IncidenceMatrix& m,
                                        const IncidenceMatrixT& mt, const std::vector<long>& changed) {
  // A rebuilt row keeps the entries of the equations that did not change
  // and takes those of the changed equations from their new rows.
  std::unordered_set<long> changedSet(changed.begin(), changed.end());
  std::vector<long> changedSorted(changedSet.begin(), changedSet.end());
  std::sort(changedSorted.begin(), changedSorted.end());
  IncidenceMatrixT out = mt;
  std::unordered_set<long> done;
  try {
    for (long v : vars) {
      if (!done.insert(v).second) continue;
      std::vector<long> old = (v >= 1 && static_cast<size_t>(v) <= out.size()) ? out.get(v) : std::vector<long>{};
      std::vector<long> fresh;
      for (long e : changedSorted) {
        if (e < 1 || static_cast<size_t>(e) > m.size()) continue;
        bool pos = false, neg = false;
        for (long x : m.get(e)) {
          if (x == v) pos = true;
          if (x == -v) neg = true;
        }
        if (pos)
          fresh.push_back(e);
        else if (neg)
          fresh.push_back(-e);
      }
      std::vector<long> row;
      row.reserve(old.size() + fresh.size());
      size_t j = 0;
      auto absOf = [](long x) { return x < 0 ? -x : x; };
      for (long x : old) {
        if (changedSet.count(absOf(x)) != 0) continue;
        while (j < fresh.size() && absOf(fresh[j]) < absOf(x)) row.push_back(fresh[j++]);
        row.push_back(x);
      }
      while (j < fresh.size()) row.push_back(fresh[j++]);
      out = growAndSet(out, v, std::move(row));
    }
    return out;
  } catch (const Failure&) {
  }
  print("DAELow.updateTransposedMatrix failed\n");
  fail();
}

}  // namespace DAELow

namespace DAELow {

namespace {

bool isPlainCall(const DAE::CALL& c, const char* name) {
  const auto* id = c.path.is<Absyn::IDENT>();
  return id != nullptr && id->name == name;
}

// Scanning for the states of an equation: every state as a plain
// variable, every other variable as a constant, without building that
// container.
thread_local bool statesOnly = false;

// The numbers of one lookup of scanExp, kept from lookup to lookup; each
// use ends before the scan goes on.
std::vector<long>& lookupScratch() {
  thread_local std::vector<long> found;
  return found;
}

// The entries of one expression, appended in scan order.
void scanExp(const DAE::Exp& e, const Variables& vars, std::vector<long>& out) {
  if (const auto* c = e.is<DAE::CREF>()) {
    std::vector<long>& found = lookupScratch();
    if (!getVarNumbersInto(c->componentRef, vars, found) || found.empty()) {
      // A whole record (a call's argument) reads each of its fields.
      if (const auto* rec = c->type.is<DAE::ET_COMPLEX>())
        for (const DAE::ExpVar& f : rec->variables)
          scanExp(DAE::CREF{Exp::joinCrefs(c->componentRef, DAE::CREF_IDENT{f.name, f.type, {}}), f.type}, vars, out);
      return;
    }
    const VarKind& kind = varAtNumber(vars, found.front()).varKind;
    if (statesOnly) {
      if (kind.is<STATE>()) out.insert(out.end(), found.begin(), found.end());
      return;
    }
    if (kind.is<STATE>()) {
      for (long v : found) out.push_back(-v);
      return;
    }
    if (kind.is<VARIABLE>() || kind.is<DUMMY_DER>() || kind.is<DUMMY_STATE>() || kind.is<DISCRETE>())
      out.insert(out.end(), found.begin(), found.end());
    return;
  }
  if (const auto* b = e.is<DAE::BINARY>()) {
    scanExp(b->left, vars, out);
    scanExp(b->right, vars, out);
    return;
  }
  if (const auto* b = e.is<DAE::LBINARY>()) {
    scanExp(b->left, vars, out);
    scanExp(b->right, vars, out);
    return;
  }
  if (const auto* b = e.is<DAE::RELATION>()) {
    scanExp(b->left, vars, out);
    scanExp(b->right, vars, out);
    return;
  }
  if (const auto* u = e.is<DAE::UNARY>()) return scanExp(u->operand, vars, out);
  if (const auto* u = e.is<DAE::LUNARY>()) return scanExp(u->operand, vars, out);
  if (const auto* i = e.is<DAE::IFEXP>()) {
    scanExp(i->condition, vars, out);
    scanExp(i->thenBranch, vars, out);
    scanExp(i->elseBranch, vars, out);
    return;
  }
  if (const auto* c = e.is<DAE::CALL>()) {
    if (c->arguments.size() == 1 && c->arguments.front().is<DAE::CREF>()) {
      const DAE::ComponentRef& r = c->arguments.front().as<DAE::CREF>().componentRef;
      if (isPlainCall(*c, "der")) {
        // A derivative counts for a state only; a name outside the
        // variables is scanned as a plain argument (and gives nothing).
        if (std::vector<long>& found = lookupScratch(); getVarNumbersInto(r, vars, found)) {
          if (!statesOnly && !found.empty() && varAtNumber(vars, found.front()).varKind.is<STATE>())
            out.insert(out.end(), found.begin(), found.end());
          return;
        }
      } else if (isPlainCall(*c, "pre")) {
        return;
      }
    }
    for (const DAE::Exp& a : c->arguments) scanExp(a, vars, out);
    return;
  }
  if (const auto* a = e.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements) scanExp(x, vars, out);
    return;
  }
  if (const auto* m = e.is<DAE::MATRIX>()) {
    for (const auto& row : m->rows)
      for (const DAE::MatrixEntry& x : row) scanExp(x.first, vars, out);
    return;
  }
  if (const auto* t = e.is<DAE::TUPLE>()) {
    for (const DAE::Exp& x : t->elements) scanExp(x, vars, out);
    return;
  }
  if (const auto* c = e.is<DAE::CAST>()) return scanExp(c->operand, vars, out);
  if (const auto* a = e.is<DAE::ASUB>()) return scanExp(a->array, vars, out);
  if (const auto* r = e.is<DAE::REDUCTION>()) {
    scanExp(r->body, vars, out);
    scanExp(r->range, vars, out);
  }
}

// The conditions of the when clause at a 0-based position: the elements of
// an array condition, else the condition itself; fails outside the list.
std::vector<DAE::Exp> whenConditions(const std::vector<WhenClause>& clauses, long index) {
  if (index < 0 || static_cast<size_t>(index) >= clauses.size()) fail();
  const DAE::Exp& c = clauses[static_cast<size_t>(index)].condition;
  if (const auto* a = c.is<DAE::ARRAY>()) return a->elements;
  return {c};
}

}  // namespace

std::vector<long> incidenceRowExp(const DAE::Exp& e, const Variables& vars) {
  std::vector<long> out;
  scanExp(e, vars, out);
  return out;
}

std::vector<long> incidenceRowMatrixExp(const std::vector<std::vector<DAE::MatrixEntry>>& rows,
                                        const Variables& vars) {
  std::vector<long> out;
  for (const auto& row : rows)
    for (const DAE::MatrixEntry& x : row) scanExp(x.first, vars, out);
  return out;
}

namespace {

// The entries of one equation appended to out; prints its line and fails
// as incidenceRow does.
void appendIncidenceRow(const Variables& vars, const Equation& eq, const std::vector<WhenClause>& whenClauses,
                        std::vector<long>& out) {
  try {
    if (const auto* q = eq.is<EQUATION>()) {
      scanExp(q->exp, vars, out);
      scanExp(q->scalar, vars, out);
      return;
    }
    if (const auto* q = eq.is<ARRAY_EQUATION>()) {
      for (const DAE::Exp& x : q->crefOrDerCref) scanExp(x, vars, out);
      return;
    }
    if (const auto* q = eq.is<SOLVED_EQUATION>()) {
      scanExp(DAE::CREF{q->componentRef, DAE::ET_OTHER{}}, vars, out);
      scanExp(q->exp, vars, out);
      return;
    }
    if (const auto* q = eq.is<RESIDUAL_EQUATION>()) {
      scanExp(q->exp, vars, out);
      return;
    }
    if (const auto* q = eq.is<ALGORITHM>()) {
      for (const DAE::Exp& x : q->in) scanExp(x, vars, out);
      for (const DAE::Exp& x : q->out) scanExp(x, vars, out);
      return;
    }
    if (const auto* q = eq.is<WHEN_EQUATION>()) {
      const WHEN_EQ& w = q->whenEquation.as<WHEN_EQ>();
      for (const DAE::Exp& c : whenConditions(whenClauses, w.index)) scanExp(c, vars, out);
      scanExp(DAE::CREF{w.left, DAE::ET_OTHER{}}, vars, out);
      scanExp(w.right, vars, out);
      return;
    }
    if (const auto* q = eq.is<COMPLEX_EQUATION>()) {
      scanExp(q->lhs, vars, out);
      scanExp(q->rhs, vars, out);
      return;
    }
  } catch (const Failure&) {
  }
  print("-incidence_row failed\n");
  fail();
}

void scanSubscriptReads(const DAE::Exp& e, const Variables& vars, std::vector<long>& out);

// What one subscript expression reads: its variables, and what it reads in
// subscripts of its own.
void scanSubscriptExp(const DAE::Exp& s, const Variables& vars, std::vector<long>& out) {
  // A range (a slice i:i + 1) reads what its bounds and step read.
  if (const auto* r = s.is<DAE::RANGE>()) {
    scanSubscriptExp(r->start, vars, out);
    if (r->step) scanSubscriptExp(*r->step, vars, out);
    return scanSubscriptExp(r->stop, vars, out);
  }
  scanExp(s, vars, out);
  scanSubscriptReads(s, vars, out);
}

// The entries of every element of the vector or matrix r (the elements
// r[1], r[2], ... or r[1,1], r[1,2], ... found among the variables).
void scanElements(const DAE::ComponentRef& r, const Variables& vars, std::vector<long>& out) {
  auto element = [&r](std::vector<long> at) {
    std::vector<DAE::Subscript> subs;
    for (long i : at) subs.push_back(DAE::INDEX{DAE::ICONST{i}});
    return Exp::subscriptCref(r, subs);
  };
  std::vector<long> found;
  auto scanned = [&](const DAE::ComponentRef& e) {
    if (!getVarNumbersInto(e, vars, found) || found.empty()) return false;
    scanExp(DAE::CREF{e, DAE::ET_OTHER{}}, vars, out);
    return true;
  };
  if (scanned(element({1}))) {
    for (long i = 2; scanned(element({i})); ++i) {
    }
    return;
  }
  for (long i = 1; scanned(element({i, 1})); ++i)
    for (long j = 2; scanned(element({i, j})); ++j) {
    }
}

// What the subscripts of a reference read; a reference v[e] whose
// subscript varies reads every element of v as well, since the element it
// selects is known only when it is evaluated.
void scanCrefSubscripts(const DAE::ComponentRef& cr, const Variables& vars, std::vector<long>& out) {
  anySubscriptExp(cr, [&](const DAE::Exp& e) {
    scanSubscriptExp(e, vars, out);
    return false;
  });
  if (lastSubscriptsVary(cr)) scanElements(Exp::crefStripLastSubs(cr), vars, out);
}

// The variables an expression reads in subscripts, of references and of
// subscripted expressions, at any depth.
void scanSubscriptReads(const DAE::Exp& e, const Variables& vars, std::vector<long>& out) {
  auto all = [&](const std::vector<DAE::Exp>& es) {
    for (const DAE::Exp& x : es) scanSubscriptReads(x, vars, out);
  };
  switch (e.ctor()) {
    case ctorIndex<DAE::Exp, DAE::CREF>():
      return scanCrefSubscripts(e.as<DAE::CREF>().componentRef, vars, out);
    case ctorIndex<DAE::Exp, DAE::BINARY>():
      scanSubscriptReads(e.as<DAE::BINARY>().left, vars, out);
      return scanSubscriptReads(e.as<DAE::BINARY>().right, vars, out);
    case ctorIndex<DAE::Exp, DAE::LBINARY>():
      scanSubscriptReads(e.as<DAE::LBINARY>().left, vars, out);
      return scanSubscriptReads(e.as<DAE::LBINARY>().right, vars, out);
    case ctorIndex<DAE::Exp, DAE::RELATION>():
      scanSubscriptReads(e.as<DAE::RELATION>().left, vars, out);
      return scanSubscriptReads(e.as<DAE::RELATION>().right, vars, out);
    case ctorIndex<DAE::Exp, DAE::UNARY>():
      return scanSubscriptReads(e.as<DAE::UNARY>().operand, vars, out);
    case ctorIndex<DAE::Exp, DAE::LUNARY>():
      return scanSubscriptReads(e.as<DAE::LUNARY>().operand, vars, out);
    case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
      const auto& i = e.as<DAE::IFEXP>();
      scanSubscriptReads(i.condition, vars, out);
      scanSubscriptReads(i.thenBranch, vars, out);
      return scanSubscriptReads(i.elseBranch, vars, out);
    }
    case ctorIndex<DAE::Exp, DAE::CALL>():
      return all(e.as<DAE::CALL>().arguments);
    case ctorIndex<DAE::Exp, DAE::PARTEVALFUNCTION>():
      return all(e.as<DAE::PARTEVALFUNCTION>().arguments);
    case ctorIndex<DAE::Exp, DAE::ARRAY>():
      return all(e.as<DAE::ARRAY>().elements);
    case ctorIndex<DAE::Exp, DAE::MATRIX>():
      for (const auto& row : e.as<DAE::MATRIX>().rows)
        for (const DAE::MatrixEntry& x : row) scanSubscriptReads(x.first, vars, out);
      return;
    case ctorIndex<DAE::Exp, DAE::TUPLE>():
      return all(e.as<DAE::TUPLE>().elements);
    case ctorIndex<DAE::Exp, DAE::CAST>():
      return scanSubscriptReads(e.as<DAE::CAST>().operand, vars, out);
    case ctorIndex<DAE::Exp, DAE::ASUB>(): {
      const auto& a = e.as<DAE::ASUB>();
      scanSubscriptReads(a.array, vars, out);
      bool varies = false;
      for (const DAE::Exp& s : a.subscripts) {
        scanSubscriptExp(s, vars, out);
        varies = varies || subscriptVaries(s);
      }
      // The element selected is known only when it is evaluated.
      if (varies) {
        if (const auto* c = a.array.is<DAE::CREF>())
          scanElements(c->componentRef, vars, out);
        else
          scanExp(a.array, vars, out);
      }
      return;
    }
    case ctorIndex<DAE::Exp, DAE::RANGE>(): {
      const auto& r = e.as<DAE::RANGE>();
      scanSubscriptReads(r.start, vars, out);
      if (r.step) scanSubscriptReads(*r.step, vars, out);
      return scanSubscriptReads(r.stop, vars, out);
    }
    case ctorIndex<DAE::Exp, DAE::SIZE>(): {
      const auto& s = e.as<DAE::SIZE>();
      scanSubscriptReads(s.array, vars, out);
      if (s.dimension) scanSubscriptReads(*s.dimension, vars, out);
      return;
    }
    case ctorIndex<DAE::Exp, DAE::REDUCTION>(): {
      // The range decides which elements the body reads, as a subscript
      // does (sum(x[j] for j in i:i + 1), what sum(x[i:i + 1]) becomes).
      const auto& r = e.as<DAE::REDUCTION>();
      scanSubscriptReads(r.body, vars, out);
      return scanSubscriptExp(r.range, vars, out);
    }
    default:
      return;
  }
}

// The variables one equation reads in subscripts, unknowns only (states
// and parameters are known when the equation is evaluated).
void appendSubscriptReads(const Variables& vars, const Equation& eq, const std::vector<WhenClause>& whenClauses,
                          std::vector<long>& out) {
  std::vector<long> found;
  if (const auto* q = eq.is<EQUATION>()) {
    scanSubscriptReads(q->exp, vars, found);
    scanSubscriptReads(q->scalar, vars, found);
  } else if (const auto* q = eq.is<ARRAY_EQUATION>()) {
    for (const DAE::Exp& x : q->crefOrDerCref) scanSubscriptReads(x, vars, found);
  } else if (const auto* q = eq.is<SOLVED_EQUATION>()) {
    scanCrefSubscripts(q->componentRef, vars, found);
    scanSubscriptReads(q->exp, vars, found);
  } else if (const auto* q = eq.is<RESIDUAL_EQUATION>()) {
    scanSubscriptReads(q->exp, vars, found);
  } else if (const auto* q = eq.is<ALGORITHM>()) {
    for (const DAE::Exp& x : q->in) scanSubscriptReads(x, vars, found);
    for (const DAE::Exp& x : q->out) scanSubscriptReads(x, vars, found);
  } else if (const auto* q = eq.is<WHEN_EQUATION>()) {
    if (const auto* w = q->whenEquation.is<WHEN_EQ>()) {
      try {
        for (const DAE::Exp& c : whenConditions(whenClauses, w->index)) scanSubscriptReads(c, vars, found);
      } catch (const Failure&) {
      }
      scanCrefSubscripts(w->left, vars, found);
      scanSubscriptReads(w->right, vars, found);
    }
  } else if (const auto* q = eq.is<COMPLEX_EQUATION>()) {
    scanSubscriptReads(q->lhs, vars, found);
    scanSubscriptReads(q->rhs, vars, found);
  }
  for (long v : found)
    if (v > 0) out.push_back(v);
}

}  // namespace

IncidenceMatrix sortingIncidenceMatrix(const DAELow& dlow, const IncidenceMatrix& m) {
  // The rows are copied only once an equation reads a variable in a
  // subscript: most models read none, and keep the matching's matrix.
  std::optional<std::vector<std::vector<long>>> rows;
  const std::vector<std::optional<Equation>>& slots = dlow.orderedEqs.equOptArr.vec();
  const size_t n = std::min({m.size(), slots.size(), static_cast<size_t>(std::max(dlow.orderedEqs.numberOfElement, 0L))});
  std::vector<long> reads;
  for (size_t k = 0; k < n; ++k) {
    if (!slots[k]) continue;
    reads.clear();
    appendSubscriptReads(dlow.orderedVars, *slots[k], dlow.eventInfo.whenClauseLst, reads);
    if (reads.empty()) continue;
    if (!rows) rows = m.vec();
    (*rows)[k].insert((*rows)[k].end(), reads.begin(), reads.end());
  }
  if (!rows) return m;
  return IncidenceMatrix(std::move(*rows));
}

namespace {

// A when-equation's condition is evaluated ahead of the clause, from the
// values of the pass before; at an event the clause acts on them, and the
// event iteration that follows evaluates the condition again from what the
// clause set. So a condition that reads what the clause's own output
// decides (d = if s == 1 then 0.3 else 0.5 beside when time >= d then
// s = 2) closes no loop: the rows of the when-equations in a block of
// several equations lose the reads of the block's variables that only
// their conditions make (each read of the equation itself stays). True
// when a row changed.
bool dropConditionLoops(const DAELow& dlow, const std::vector<std::vector<long>>& blocks,
                        const std::vector<long>& ass2, std::vector<std::vector<long>>& rows) {
  const std::vector<std::optional<Equation>>& slots = dlow.orderedEqs.equOptArr.vec();
  const Variables& vars = dlow.orderedVars;
  bool changed = false;
  for (const std::vector<long>& block : blocks) {
    if (block.size() < 2) continue;
    std::set<long> blockVars;
    for (long e : block)
      if (e >= 1 && static_cast<size_t>(e) <= ass2.size()) blockVars.insert(ass2[static_cast<size_t>(e - 1)]);
    for (long e : block) {
      if (e < 1 || static_cast<size_t>(e) > slots.size() || static_cast<size_t>(e) > rows.size()) continue;
      const std::optional<Equation>& eq = slots[static_cast<size_t>(e - 1)];
      const auto* q = eq ? eq->is<WHEN_EQUATION>() : nullptr;
      const auto* w = q ? q->whenEquation.is<WHEN_EQ>() : nullptr;
      if (w == nullptr) continue;
      std::vector<long> cond, own;
      try {
        for (const DAE::Exp& c : whenConditions(dlow.eventInfo.whenClauseLst, w->index)) {
          scanExp(c, vars, cond);
          scanSubscriptReads(c, vars, cond);
        }
        scanExp(DAE::CREF{w->left, DAE::ET_OTHER{}}, vars, own);
        scanCrefSubscripts(w->left, vars, own);
        scanExp(w->right, vars, own);
        scanSubscriptReads(w->right, vars, own);
      } catch (const Failure&) {
        continue;
      }
      std::set<long> drop;
      for (long v : cond)
        if (v > 0 && blockVars.count(v) != 0 && std::find(own.begin(), own.end(), v) == own.end()) drop.insert(v);
      if (drop.empty()) continue;
      std::vector<long>& row = rows[static_cast<size_t>(e - 1)];
      const size_t before = row.size();
      row.erase(std::remove_if(row.begin(), row.end(), [&](long v) { return drop.count(v < 0 ? -v : v) != 0; }),
                row.end());
      changed = changed || row.size() != before;
    }
  }
  return changed;
}

}  // namespace

std::vector<std::vector<long>> sortedBlocks(const MatchingResult& matched) {
  IncidenceMatrix ms = sortingIncidenceMatrix(matched.dlow, matched.m);
  std::vector<std::vector<long>> blocks =
      ms.sameArray(matched.m) ? strongComponents(matched.m, matched.mt, matched.ass1, matched.ass2)
                              : strongComponents(ms, transposeMatrix(ms), matched.ass1, matched.ass2);
  // Each round drops reads, so the rounds end.
  for (;;) {
    bool looped = false;
    for (const std::vector<long>& b : blocks) looped = looped || b.size() > 1;
    if (!looped || matched.dlow.eventInfo.whenClauseLst.empty()) return blocks;
    std::vector<std::vector<long>> rows = ms.vec();
    if (!dropConditionLoops(matched.dlow, blocks, matched.ass2, rows)) return blocks;
    ms = IncidenceMatrix(std::move(rows));
    blocks = strongComponents(ms, transposeMatrix(ms), matched.ass1, matched.ass2);
  }
}

std::vector<long> incidenceRow(const Variables& vars, const Equation& eq, const std::vector<WhenClause>& whenClauses) {
  std::vector<long> out;
  appendIncidenceRow(vars, eq, whenClauses, out);
  return out;
}

std::vector<long> orderingReads(const Variables& vars, const Equation& eq, const std::vector<WhenClause>& whenClauses) {
  std::vector<long> out;
  appendIncidenceRow(vars, eq, whenClauses, out);
  appendSubscriptReads(vars, eq, whenClauses, out);
  return out;
}

std::vector<long> incidenceRowStates(const Variables& vars, const Equation& eq) {
  struct Mode {
    Mode() { statesOnly = true; }
    ~Mode() { statesOnly = false; }
  } mode;
  return incidenceRow(vars, eq, {});
}

IncidenceMatrix incidenceMatrix(const DAELow& dlow) {
  // The equations are read in place; an empty slot fails first, as the
  // equation list does.
  const EquationArray& arr = dlow.orderedEqs;
  const size_t n = static_cast<size_t>(std::max(arr.numberOfElement, 0L));
  const std::vector<std::optional<Equation>>& slots = arr.equOptArr.vec();
  for (size_t p = 0; p < n; ++p)
    if (p >= slots.size() || !slots[p]) {
      ::print("equation_list failed\n");
      fail();
    }
  const std::vector<WhenClause>& clauses = dlow.eventInfo.whenClauseLst;
  // The rows are built last equation first; a failing row k prints one
  // line for itself and each equation before it. Each row is scanned into
  // one buffer and then takes exactly its own size.
  std::vector<std::vector<long>> rows(n);
  std::vector<long> scratch;
  for (size_t k = n; k-- > 0;) {
    scratch.clear();
    try {
      appendIncidenceRow(dlow.orderedVars, *slots[k], clauses, scratch);
    } catch (const Failure&) {
      for (size_t j = 0; j <= k; ++j) print("incidence_matrix2 failed\n");
      print("incidence_matrix failed\n");
      fail();
    }
    rows[k].assign(scratch.begin(), scratch.end());
  }
  return IncidenceMatrix(std::move(rows));
}

}  // namespace DAELow
