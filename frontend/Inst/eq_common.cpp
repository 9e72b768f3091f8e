// The entry for every kind of equation: the section items, the order of the
// cases, the steps they share, connect clauses, equalities and array
// constructors with iterators, the report of an equation no case takes, and
// the refusal of a position computed below 1 in the equations an item gives.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

using eqcases::Elaborated;
using eqcases::EquationArgs;

DAE::ElementSource equationSource(const Env::Env& env, const Prefix::Prefix& prefix) {
  return DAEUtil::createElementSource(Env::getEnvPath(env), Prefix::prefixToCrefOpt(prefix), std::nullopt,
                                      std::nullopt);
}

SectionResult instEquationList(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                const ClassInf::State& state, const std::vector<SCode::EEquation>& equations,
                                SCode::Initial initial, bool impl, const ConnectionGraph::ConnectionGraph& graph) {
  SectionResult acc{cache, env, ih, DAEUtil::emptyDae, sets, state, graph};
  if (equations.empty()) return acc;
  std::vector<DAE::DAElist> daes;
  daes.reserve(equations.size());
  for (const SCode::EEquation& eq : equations) {
    SectionResult r = initial == SCode::Initial::INITIAL
                           ? instEInitialequation(acc.cache, acc.env, acc.ih, mod, prefix, acc.sets, acc.state, eq,
                                                  impl, acc.graph)
                           : instEEquation(acc.cache, acc.env, acc.ih, mod, prefix, acc.sets, acc.state, eq, impl,
                                           acc.graph);
    daes.push_back(std::move(r.dae));
    acc = SectionResult{std::move(r.cache), std::move(r.env), std::move(r.ih), DAEUtil::emptyDae,
                         std::move(r.sets),  std::move(r.state), std::move(r.graph)};
  }
  // Joined as each item's model meets the rest's, so the function tree
  // grows as it would item by item from the last.
  acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

namespace {

// The type a field is declared with in the record or class type of the
// part before it, of elements or arrays of them; none where that type
// does not list it.
const DAE::ExpType* fieldType(const DAE::ExpType* outer, const std::string& name) {
  if (outer == nullptr) return nullptr;
  if (const auto* a = outer->is<DAE::ET_ARRAY>()) outer = &a->elementType;
  const auto* c = outer->is<DAE::ET_COMPLEX>();
  if (c == nullptr) return nullptr;
  for (const DAE::ExpVar& v : c->variables)
    if (v.name == name) return &v.type;
  return nullptr;
}

// The first level of the reference with a position below 1 is reported,
// with the dimensions that level declares. The type of a part after a
// subscripted one may hold the dimensions before it too (r.x of r[2]
// with x[3] as 2,3), so a field's own comes from the part before it.
void checkPositionsInRef(const DAE::ComponentRef& cref) {
  const DAE::ExpType* outer = nullptr;
  for (const Exp::CrefLevel& level : Exp::crefLevels(cref)) {
    for (const DAE::Subscript& sub : *level.subscripts) {
      const auto* index = sub.is<DAE::INDEX>();
      const auto* k = index ? index->exp.is<DAE::ICONST>() : nullptr;
      if (k == nullptr || k->value >= 1) continue;
      std::string text;
      for (const DAE::Subscript& s : *level.subscripts)
        text += (text.empty() ? "" : ",") + Exp::printSubscriptStr(s);
      const DAE::ExpType* own = fieldType(outer, *level.ident);
      const auto* a = (own != nullptr ? own : level.type)->is<DAE::ET_ARRAY>();
      Error::addMessage(Error::ILLEGAL_SUBSCRIPT,
                        {"[" + text + "]", a ? Types::printDimensionsStr(a->dimensions) : std::string()});
      fail();
    }
    outer = level.type;
  }
}

}  // namespace

// A reference whose position was computed below 1 names no element. Such a
// position is legal where it may go unevaluated, so the walk leaves out the
// branches of an if-expression that stayed and the operands of and/or;
// the if-expressions whose condition was known are folded already.
void checkComputedPositions(const DAE::Exp& e) {
  // The undecided branches are cut away first, then the references are seen.
  auto cut = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (p.first.is<DAE::IFEXP>() || p.first.is<DAE::LBINARY>()) return {DAE::BCONST{true}, p.second};
    return p;
  };
  const DAE::Exp decided = Exp::traverseExp(e, cut, 0).first;
  auto look = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (const auto* c = p.first.is<DAE::CREF>()) checkPositionsInRef(c->componentRef);
    return p;
  };
  Exp::traverseExp(decided, look, 0);
}

namespace {

// The iterators of the for statements around a statement, the innermost
// last: each with its value fixed for the pass being checked, or none for
// the one that stands for the middle of a long range (see Middle).
using IteratorValues = std::vector<std::pair<std::string, std::optional<long>>>;

// The reference with each position simplified.
DAE::ComponentRef simplifiedPositions(const DAE::ComponentRef& cref) {
  auto simplified = [](const std::vector<DAE::Subscript>& subs) {
    std::vector<DAE::Subscript> out = subs;
    for (DAE::Subscript& sub : out)
      if (const auto* index = sub.is<DAE::INDEX>()) sub = DAE::INDEX{Exp::simplify(index->exp)};
    return out;
  };
  if (const auto* q = cref.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, simplified(q->subscripts), simplifiedPositions(q->rest)};
  if (const auto* i = cref.is<DAE::CREF_IDENT>()) return DAE::CREF_IDENT{i->ident, i->type, simplified(i->subscripts)};
  return cref;
}

// The reference with subscripts put after those of its last part.
DAE::ComponentRef withLastIndices(const DAE::ComponentRef& cref, const std::vector<DAE::Subscript>& subs) {
  if (const auto* q = cref.is<DAE::CREF_QUAL>())
    return DAE::CREF_QUAL{q->ident, q->type, q->subscripts, withLastIndices(q->rest, subs)};
  if (const auto* i = cref.is<DAE::CREF_IDENT>()) {
    std::vector<DAE::Subscript> all = i->subscripts;
    all.insert(all.end(), subs.begin(), subs.end());
    return DAE::CREF_IDENT{i->ident, i->type, std::move(all)};
  }
  return cref;
}

// e with the iterators given their values, simplified so that positions
// computed from them are constants. An iterator without a value stays a
// name, and hides the outer ones of the same name.
DAE::Exp withIterators(const DAE::Exp& e, const IteratorValues& values) {
  if (values.empty()) return e;
  DAE::Exp out = e;
  std::vector<std::string> done;
  for (size_t k = values.size(); k-- > 0;) {
    const auto& [name, value] = values[k];
    if (std::find(done.begin(), done.end(), name) != done.end()) continue;  // shadowed
    done.push_back(name);
    if (!value) continue;
    const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{name, DAE::ET_INT{}, {}}, DAE::ET_INT{}};
    out = Exp::replaceExp(out, iterator, DAE::ICONST{*value}).first;
  }
  // A subscripted reference x[i - 1] is taken as the reference x[0] it
  // names, with the dimensions of x. That is done before the whole is
  // simplified too, as simplifying x[i] with i known gives a reference
  // typed as the element.
  auto positions = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (const auto* c = p.first.is<DAE::CREF>())
      return {DAE::CREF{simplifiedPositions(c->componentRef), c->type}, p.second};
    if (const auto* a = p.first.is<DAE::ASUB>()) {
      std::vector<DAE::Subscript> subs;
      for (const DAE::Exp& x : a->subscripts) {
        DAE::Exp k = Exp::simplify(x);
        if (!k.is<DAE::ICONST>()) return p;
        subs.push_back(DAE::INDEX{k});
      }
      if (const auto* c = a->array.is<DAE::CREF>()) return {DAE::CREF{withLastIndices(c->componentRef, subs), c->type}, p.second};
    }
    return p;
  };
  out = Exp::traverseExp(out, positions, 0).first;
  return Exp::traverseExp(Exp::simplify(out), positions, 0).first;
}

// A position a*i + b in the iterator i. Coefficients are kept within the
// range of a 64-bit integer, so that a*v + b of any value v is exact.
struct Affine {
  __int128 a = 0;
  __int128 b = 0;
};

constexpr __int128 affineLimit = static_cast<__int128>(1) << 63;

std::optional<Affine> affineIn(const DAE::Exp& e, const std::string& name) {
  auto bounded = [](Affine f) -> std::optional<Affine> {
    if (f.a > affineLimit || f.a < -affineLimit || f.b > affineLimit || f.b < -affineLimit) return std::nullopt;
    return f;
  };
  if (const auto* k = e.is<DAE::ICONST>()) return Affine{0, k->value};
  if (const auto* c = e.is<DAE::CREF>()) {
    const auto* i = c->componentRef.is<DAE::CREF_IDENT>();
    if (i != nullptr && i->ident == name && i->subscripts.empty()) return Affine{1, 0};
    return std::nullopt;
  }
  if (const auto* u = e.is<DAE::UNARY>()) {
    if (!u->op.is<DAE::UMINUS>() && !u->op.is<DAE::UPLUS>()) return std::nullopt;
    std::optional<Affine> f = affineIn(u->operand, name);
    if (!f || u->op.is<DAE::UPLUS>()) return f;
    return Affine{-f->a, -f->b};
  }
  const auto* bin = e.is<DAE::BINARY>();
  if (bin == nullptr) return std::nullopt;
  const bool add = bin->op.is<DAE::ADD>(), sub = bin->op.is<DAE::SUB>(), mul = bin->op.is<DAE::MUL>();
  if (!add && !sub && !mul) return std::nullopt;
  std::optional<Affine> l = affineIn(bin->left, name);
  if (!l) return std::nullopt;
  std::optional<Affine> r = affineIn(bin->right, name);
  if (!r) return std::nullopt;
  if (add) return bounded({l->a + r->a, l->b + r->b});
  if (sub) return bounded({l->a - r->a, l->b - r->b});
  if (l->a != 0 && r->a != 0) return std::nullopt;  // i * i
  const Affine& k = l->a == 0 ? *l : *r;
  const Affine& f = l->a == 0 ? *r : *l;
  return bounded({k.b * f.a, k.b * f.b});
}

__int128 floorDiv(__int128 n, __int128 d) {
  __int128 q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

__int128 ceilDiv(__int128 n, __int128 d) { return -floorDiv(-n, d); }

// A set of values of an iterator: closed intervals, apart and in
// increasing order, within bounds no range reaches.
using ValueSet = std::vector<std::pair<__int128, __int128>>;

constexpr __int128 noBound = static_cast<__int128>(1) << 100;

ValueSet everyValue() { return {{-noBound, noBound}}; }

ValueSet between(__int128 lo, __int128 hi) {
  lo = std::max(lo, -noBound);
  hi = std::min(hi, noBound);
  if (lo > hi) return {};
  return {{lo, hi}};
}

ValueSet intersection(const ValueSet& a, const ValueSet& b) {
  ValueSet out;
  for (size_t i = 0, j = 0; i < a.size() && j < b.size();) {
    const __int128 lo = std::max(a[i].first, b[j].first), hi = std::min(a[i].second, b[j].second);
    if (lo <= hi) out.emplace_back(lo, hi);
    if (a[i].second < b[j].second)
      ++i;
    else
      ++j;
  }
  return out;
}

ValueSet complement(const ValueSet& a) {
  ValueSet out;
  __int128 from = -noBound;
  for (const auto& [lo, hi] : a) {
    if (lo > from) out.emplace_back(from, lo - 1);
    from = hi + 1;
  }
  if (from <= noBound) out.emplace_back(from, noBound);
  return out;
}

ValueSet unionOf(const ValueSet& a, const ValueSet& b) {
  return complement(intersection(complement(a), complement(b)));
}

bool holds(const ValueSet& set, __int128 v) {
  for (const auto& [lo, hi] : set)
    if (lo <= v && v <= hi) return true;
  return false;
}

// The values of the iterator for which the condition holds, where it is a
// comparison of two sides affine in the iterator, or not, and, or of such.
std::optional<ValueSet> valuesWhere(const DAE::Exp& condition, const std::string& iterator) {
  if (const auto* b = condition.is<DAE::BCONST>()) return b->value ? everyValue() : ValueSet{};
  if (const auto* r = condition.is<DAE::RELATION>()) {
    std::optional<Affine> l = affineIn(r->left, iterator), k = affineIn(r->right, iterator);
    if (!l || !k) return std::nullopt;
    // a*i compared with b.
    const __int128 a = l->a - k->a, b = k->b - l->b;
    auto atMost = [a](__int128 m) {  // a*i <= m
      if (a == 0) return m >= 0 ? everyValue() : ValueSet{};
      return a > 0 ? between(-noBound, floorDiv(m, a)) : between(ceilDiv(m, a), noBound);
    };
    auto atLeast = [a](__int128 m) {  // a*i >= m
      if (a == 0) return m <= 0 ? everyValue() : ValueSet{};
      return a > 0 ? between(ceilDiv(m, a), noBound) : between(-noBound, floorDiv(m, a));
    };
    if (r->op.is<DAE::LESS>()) return atMost(b - 1);
    if (r->op.is<DAE::LESSEQ>()) return atMost(b);
    if (r->op.is<DAE::GREATER>()) return atLeast(b + 1);
    if (r->op.is<DAE::GREATEREQ>()) return atLeast(b);
    if (r->op.is<DAE::EQUAL>()) return intersection(atMost(b), atLeast(b));
    if (r->op.is<DAE::NEQUAL>()) return complement(intersection(atMost(b), atLeast(b)));
    return std::nullopt;
  }
  if (const auto* u = condition.is<DAE::LUNARY>()) {
    if (!u->op.is<DAE::NOT>()) return std::nullopt;
    std::optional<ValueSet> v = valuesWhere(u->operand, iterator);
    if (!v) return std::nullopt;
    return complement(*v);
  }
  if (const auto* b = condition.is<DAE::LBINARY>()) {
    std::optional<ValueSet> l = valuesWhere(b->left, iterator);
    if (!l) return std::nullopt;
    std::optional<ValueSet> r = valuesWhere(b->right, iterator);
    if (!r) return std::nullopt;
    if (b->op.is<DAE::AND>()) return intersection(*l, *r);
    if (b->op.is<DAE::OR>()) return unionOf(*l, *r);
  }
  return std::nullopt;
}

// A position affine in the iterator, with the values of the iterator for
// which it is evaluated.
struct Guarded {
  Affine form;
  ValueSet where;
};

// The positions, affine in the iterator of a long range, that the middle
// of the range gives where a pass surely evaluates them; where holds the
// values for which the branch being walked runs.
struct Middle {
  std::string iterator;
  std::vector<Guarded> forms;
  ValueSet where = everyValue();
};

// Every position of the references in e that is surely evaluated, where
// it is affine in the middle's iterator. The walk cuts what
// checkComputedPositions cuts.
void collectForms(const DAE::Exp& e, Middle& middle) {
  auto cut = [](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (p.first.is<DAE::IFEXP>() || p.first.is<DAE::LBINARY>()) return {DAE::BCONST{true}, p.second};
    return p;
  };
  const DAE::Exp decided = Exp::traverseExp(e, cut, 0).first;
  auto take = [&middle](const DAE::Exp& position) {
    if (std::optional<Affine> f = affineIn(position, middle.iterator)) middle.forms.push_back({*f, middle.where});
  };
  auto look = [&](const std::pair<DAE::Exp, int>& p) -> std::pair<DAE::Exp, int> {
    if (const auto* c = p.first.is<DAE::CREF>()) {
      for (const Exp::CrefLevel& level : Exp::crefLevels(c->componentRef))
        for (const DAE::Subscript& sub : *level.subscripts)
          if (const auto* index = sub.is<DAE::INDEX>()) take(index->exp);
    } else if (const auto* a = p.first.is<DAE::ASUB>()) {
      if (a->array.is<DAE::CREF>())
        for (const DAE::Exp& x : a->subscripts) take(x);
    }
    return p;
  };
  Exp::traverseExp(decided, look, 0);
}

// Of a long range the values at its two ends are seen one pass each. Its
// middle is seen in one pass where the iterator has no value: the
// positions affine in it give the first value of the middle at which one
// of them falls below 1, and only that value is then seen as a pass.
constexpr long endsSeen = 32;

// The values of a range known from its text (integer constants, as a range
// or an array), each in the order the loop takes them.
struct KnownRange {
  std::vector<long> elements;  // of an array
  bool isArray = false;
  long first = 0;
  long step = 1;
  __int128 count = 0;
  long at(__int128 k) const {
    return isArray ? elements[static_cast<size_t>(k)] : static_cast<long>(first + k * step);
  }
  // The first k in [lo, hi) at which one of the forms is evaluated and
  // below 1.
  std::optional<__int128> firstBelowOne(const std::vector<Guarded>& forms, __int128 lo, __int128 hi) const {
    if (forms.empty() || lo >= hi) return std::nullopt;
    if (isArray) {
      for (__int128 k = lo; k < hi; ++k)
        for (const Guarded& g : forms)
          if (g.form.a * at(k) + g.form.b < 1 && holds(g.where, at(k))) return k;
      return std::nullopt;
    }
    // a*(first + k*step) + b = A*k + B, below 1 where A*k <= -B.
    std::optional<__int128> best;
    for (const Guarded& g : forms) {
      const __int128 A = g.form.a * step, B = g.form.a * first + g.form.b;
      __int128 from = lo, to = hi - 1;
      if (A == 0) {
        if (B >= 1) continue;
      } else if (A > 0) {
        to = std::min(to, floorDiv(-B, A));
      } else {
        from = std::max(from, ceilDiv(B, -A));  // the least k with k*(-A) >= B
      }
      // The values in where, as the k that take them.
      for (const auto& [v, w] : g.where) {
        __int128 k0 = from, k1 = to;
        if (step > 0) {
          k0 = std::max(k0, ceilDiv(v - first, step));
          k1 = std::min(k1, floorDiv(w - first, step));
        } else {
          k0 = std::max(k0, ceilDiv(w - first, step));
          k1 = std::min(k1, floorDiv(v - first, step));
        }
        if (k0 <= k1 && (!best || k0 < *best)) best = k0;
      }
    }
    return best;
  }
};

std::optional<KnownRange> knownRange(const DAE::Exp& range) {
  auto constant = [](const DAE::Exp& e) -> std::optional<long> {
    if (const auto* k = e.is<DAE::ICONST>()) return k->value;
    const DAE::Exp s = Exp::simplify(e);
    if (const auto* k = s.is<DAE::ICONST>()) return k->value;
    return std::nullopt;
  };
  KnownRange out;
  if (const auto* a = range.is<DAE::ARRAY>()) {
    out.isArray = true;
    for (const DAE::Exp& x : a->elements) {
      std::optional<long> v = constant(x);
      if (!v) return std::nullopt;
      out.elements.push_back(*v);
    }
    out.count = static_cast<__int128>(out.elements.size());
    return out;
  }
  const auto* r = range.is<DAE::RANGE>();
  if (r == nullptr) return std::nullopt;
  std::optional<long> first = constant(r->start), last = constant(r->stop);
  std::optional<long> step = r->step ? constant(*r->step) : std::optional<long>(1);
  if (!first || !last || !step || *step == 0) return std::nullopt;
  out.first = *first;
  out.step = *step;
  const __int128 span = static_cast<__int128>(*last) - *first;
  if ((span < 0 && *step > 0) || (span > 0 && *step < 0)) return out;
  out.count = span / *step + 1;
  return out;
}

// How a run of statements ended for the check: it ran to its end, it surely
// left the loop it is in, it may have left that loop (what follows in the
// loop is not certainly run, what follows the loop is), or it may have
// left everything (a return, or a way out that is not followed).
enum class Ended { NO, BREAK, MAYBE_BREAK, RETURN };

bool mayLeave(const Algorithm::Statement& st, bool breaks);

bool mayLeaveAny(const std::vector<Algorithm::Statement>& statements, bool breaks) {
  for (const Algorithm::Statement& st : statements)
    if (mayLeave(st, breaks)) return true;
  return false;
}

bool mayLeaveElse(const Algorithm::Else& e, bool breaks) {
  if (const auto* b = e.is<Algorithm::ELSEIF>())
    return mayLeaveAny(b->statements, breaks) || mayLeaveElse(b->elseBranch, breaks);
  if (const auto* b = e.is<Algorithm::ELSE>()) return mayLeaveAny(b->statements, breaks);
  return false;
}

// Whether a statement may leave the statements after it unrun: a return or
// jump anywhere inside it, and when breaks count, a break that leaves the
// loop around the statement (not one of a loop inside it).
bool mayLeave(const Algorithm::Statement& st, bool breaks) {
  if (const auto* a = st.is<Algorithm::STMT_IF>())
    return mayLeaveAny(a->statements, breaks) || mayLeaveElse(a->elseBranch, breaks);
  if (const auto* a = st.is<Algorithm::STMT_FOR>()) return mayLeaveAny(a->statements, false);
  if (const auto* a = st.is<Algorithm::STMT_WHILE>()) return mayLeaveAny(a->statements, false);
  if (const auto* a = st.is<Algorithm::STMT_WHEN>())
    return mayLeaveAny(a->statements, breaks) || (a->elseWhen && mayLeave(*a->elseWhen, breaks));
  if (st.is<Algorithm::STMT_BREAK>()) return breaks;
  return st.is<Algorithm::STMT_RETURN>() || st.is<Algorithm::STMT_GOTO>() || st.is<Algorithm::STMT_TRY>() ||
         st.is<Algorithm::STMT_CATCH>() || st.is<Algorithm::STMT_MATCHCASES>();
}

// How a statement that is not followed inside ends what is certainly run.
Ended unfollowed(const Algorithm::Statement& st) {
  if (mayLeave(st, false)) return Ended::RETURN;
  if (mayLeave(st, true)) return Ended::MAYBE_BREAK;
  return Ended::NO;
}

// The condition's value when it is a known constant: a Boolean literal,
// a comparison of two Integer literals (the iterators given their values)
// and not, and, or of known conditions.
std::optional<bool> knownCondition(const DAE::Exp& condition) {
  if (const auto* b = condition.is<DAE::BCONST>()) return b->value;
  if (const auto* r = condition.is<DAE::RELATION>()) {
    const auto* l = r->left.is<DAE::ICONST>();
    const auto* k = r->right.is<DAE::ICONST>();
    if (l == nullptr || k == nullptr) return std::nullopt;
    const long a = l->value, b = k->value;
    if (r->op.is<DAE::LESS>()) return a < b;
    if (r->op.is<DAE::LESSEQ>()) return a <= b;
    if (r->op.is<DAE::GREATER>()) return a > b;
    if (r->op.is<DAE::GREATEREQ>()) return a >= b;
    if (r->op.is<DAE::EQUAL>()) return a == b;
    if (r->op.is<DAE::NEQUAL>()) return a != b;
    return std::nullopt;
  }
  if (const auto* u = condition.is<DAE::LUNARY>()) {
    std::optional<bool> v = u->op.is<DAE::NOT>() ? knownCondition(u->operand) : std::nullopt;
    if (v) return !*v;
    return std::nullopt;
  }
  if (const auto* b = condition.is<DAE::LBINARY>()) {
    std::optional<bool> l = knownCondition(b->left), r = knownCondition(b->right);
    if (b->op.is<DAE::AND>()) {
      if ((l && !*l) || (r && !*r)) return false;
      if (l && r) return true;
    } else if (b->op.is<DAE::OR>()) {
      if ((l && *l) || (r && *r)) return true;
      if (l && r) return false;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// The walk over the statements that surely run. With a middle it refuses
// nothing and gathers the positions of the pass that stands for the middle.
struct Walk {
  IteratorValues values;
  Middle* middle = nullptr;

  DAE::Exp see(const DAE::Exp& e) {
    DAE::Exp given = withIterators(e, values);
    if (middle != nullptr)
      collectForms(given, *middle);
    else
      checkComputedPositions(given);
    return given;
  }

  Ended statements(const std::vector<Algorithm::Statement>& sts) {
    for (const Algorithm::Statement& st : sts) {
      Ended e = statement(st);
      if (e != Ended::NO) return e;
    }
    return Ended::NO;
  }

  // The branch of an if whose conditions are known, in order, up to one
  // that is not. In the middle's pass a condition on its iterator may be
  // known as the values for which it holds: each branch is walked for the
  // values that take it. The passes then run alike only where no branch
  // may leave the loop.
  Ended branches(const Algorithm::Statement& whole, const DAE::Exp& condition,
                 const std::vector<Algorithm::Statement>& then, const Algorithm::Else& rest) {
    const DAE::Exp given = see(condition);
    std::optional<bool> known = knownCondition(given);
    if (!known) {
      if (middle == nullptr || mayLeave(whole, true)) return unfollowed(whole);
      std::optional<ValueSet> runs = valuesWhere(given, middle->iterator);
      if (!runs) return unfollowed(whole);
      const ValueSet outer = middle->where;
      Ended e = Ended::NO;
      middle->where = intersection(outer, *runs);
      if (!middle->where.empty()) e = statements(then);
      middle->where = intersection(outer, complement(*runs));
      if (e == Ended::NO && !middle->where.empty()) e = otherwise(whole, rest);
      middle->where = outer;
      return e;
    }
    if (*known) return statements(then);
    return otherwise(whole, rest);
  }

  // The elseif or else part of an if whose earlier conditions are false.
  Ended otherwise(const Algorithm::Statement& whole, const Algorithm::Else& rest) {
    if (const auto* b = rest.is<Algorithm::ELSEIF>()) return branches(whole, b->condition, b->statements, b->elseBranch);
    if (const auto* b = rest.is<Algorithm::ELSE>()) return statements(b->statements);
    return Ended::NO;
  }

  Ended statement(const Algorithm::Statement& st) {
    if (const auto* a = st.is<Algorithm::STMT_ASSIGN>()) {
      see(a->lhs);
      see(a->rhs);
    } else if (const auto* a = st.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& e : a->lhsExps) see(e);
      see(a->rhs);
    } else if (const auto* a = st.is<Algorithm::STMT_ASSIGN_ARR>()) {
      see(DAE::CREF{a->componentRef, a->type});
      see(a->rhs);
    } else if (const auto* a = st.is<Algorithm::STMT_NORETCALL>()) {
      see(a->callExp);
    } else if (const auto* a = st.is<Algorithm::STMT_ASSERT>()) {
      see(a->condition);
    } else if (const auto* a = st.is<Algorithm::STMT_IF>()) {
      return branches(st, a->condition, a->statements, a->elseBranch);
    } else if (const auto* a = st.is<Algorithm::STMT_WHILE>()) {
      return whileLoop(st, *a);
    } else if (st.is<Algorithm::STMT_WHEN>()) {
      // A when body runs where its condition becomes true, which no known
      // condition does in a pass; it is not followed.
      return unfollowed(st);
    } else if (const auto* a = st.is<Algorithm::STMT_FOR>()) {
      return forLoop(*a);
    } else if (st.is<Algorithm::STMT_RETURN>()) {
      return Ended::RETURN;
    } else if (st.is<Algorithm::STMT_BREAK>()) {
      return Ended::BREAK;
    } else if (mayLeave(st, true)) {
      return Ended::RETURN;
    }
    return Ended::NO;
  }

  // A while loop whose condition is known false runs nothing; one known
  // true runs its body at least once, and what follows it runs only when
  // that pass surely breaks out.
  Ended whileLoop(const Algorithm::Statement& st, const Algorithm::STMT_WHILE& w) {
    std::optional<bool> known = knownCondition(see(w.condition));
    if (!known) return unfollowed(st);
    if (!*known) return Ended::NO;
    Ended e = statements(w.statements);
    return e == Ended::BREAK ? Ended::NO : Ended::RETURN;
  }

  // What follows a loop whose passes were left unseen from some pass on.
  static Ended afterLoop(const Algorithm::STMT_FOR& f) {
    return mayLeaveAny(f.statements, false) ? Ended::RETURN : Ended::NO;
  }

  // One pass of the body; true when the loop goes on after it. What the
  // loop gives the statements after it is put in after.
  bool pass(const Algorithm::STMT_FOR& f, long value, Ended& after) {
    values.emplace_back(f.iterator, value);
    Ended e = statements(f.statements);
    values.pop_back();
    if (e == Ended::NO) return true;
    after = e == Ended::BREAK ? Ended::NO : e == Ended::RETURN ? Ended::RETURN : afterLoop(f);
    return false;
  }

  // A for statement whose range is known runs its body once for each
  // value; the body's own top is certainly run then.
  Ended forLoop(const Algorithm::STMT_FOR& f) {
    std::optional<KnownRange> known = knownRange(see(f.range));
    if (!known) return afterLoop(f);
    Ended after = Ended::NO;
    const __int128 count = known->count;
    const __int128 head = count > 2 * endsSeen ? endsSeen : count;
    for (__int128 k = 0; k < head; ++k)
      if (!pass(f, known->at(k), after)) return after;
    if (head == count) return Ended::NO;
    // The middle: no pass of it may leave the loop, or the passes after it
    // are not certainly run.
    if (middle != nullptr) {
      // Already within a middle's pass: the rest of the range is seen
      // only where no pass may leave the loop.
      if (mayLeaveAny(f.statements, true)) return afterLoop(f);
    } else {
      Middle inner{f.iterator, {}};
      Walk w{values, &inner};
      w.values.emplace_back(f.iterator, std::nullopt);
      if (w.statements(f.statements) != Ended::NO) return afterLoop(f);
      if (std::optional<__int128> bad = known->firstBelowOne(inner.forms, head, count - endsSeen))
        if (!pass(f, known->at(*bad), after)) return after;
    }
    for (__int128 k = count - endsSeen; k < count; ++k)
      if (!pass(f, known->at(k), after)) return after;
    return Ended::NO;
  }
};

}  // namespace

// Only the statements at the top of a section run whenever it does, the
// top of a for statement's body once for each value of a range known from
// its text, and the branch of an if or the body of a while whose condition
// is a known constant; the rest of if, while and when may not, so of them
// only the first condition is seen. A return ends what is certainly run, a
// break the loop it is in.
void checkStatementPositions(const std::vector<Algorithm::Statement>& statements) {
  Walk walk;
  walk.statements(statements);
}

namespace {

// The environment an item was written in: the class's own for an item of
// the class itself, the base class's for an inherited one.
struct DerivedEnv {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
};
DerivedEnv derivedEnv(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                      const SCode::BaseClassPath& inherited) {
  if (!inherited) return {cache, env, ih};
  auto r = getDerivedEnv(cache, env, ih, inherited);
  return {r.cache, r.env, r.ih};
}

// Checks the two sides of an element of one of the kinds whose sides are
// lhs and rhs: true when el is one of them.
template <class... Kinds>
bool checkSides(const DAE::Element& el) {
  auto one = [&el](const auto* q) {
    if (q == nullptr) return false;
    checkComputedPositions(q->lhs);
    checkComputedPositions(q->rhs);
    return true;
  };
  return (one(el.is<Kinds>()) || ...);
}

// The same for the kinds that define a reference by an expression.
template <class... Kinds>
bool checkDefinition(const DAE::Element& el) {
  auto one = [&el](const auto* q) {
    if (q == nullptr) return false;
    checkPositionsInRef(q->componentRef);
    checkComputedPositions(q->exp);
    return true;
  };
  return (one(el.is<Kinds>()) || ...);
}

// The equations an item gave outside conditional equations: each of them
// holds whenever the model does.
void checkElementPositions(const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& el : elements) {
    if (checkSides<DAE::EQUATION, DAE::INITIALEQUATION, DAE::ARRAY_EQUATION, DAE::COMPLEX_EQUATION,
                   DAE::INITIAL_COMPLEX_EQUATION>(el) ||
        checkDefinition<DAE::DEFINE, DAE::INITIALDEFINE>(el))
      continue;
    if (const auto* q = el.is<DAE::WHEN_EQUATION>()) {
      // A when-equation's body is evaluated whenever its condition fires;
      // the positions there do not depend on the condition.
      checkComputedPositions(q->condition);
      checkElementPositions(q->equations);
      if (q->elsewhen) checkElementPositions({*q->elsewhen});
    }
  }
}

void checkItemPositions(const DAE::DAElist& dae) { checkElementPositions(dae.elements); }

SectionResult instItem(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                        const Types::Mod& mod, const Prefix::Prefix& prefix, const Connect::Sets& sets,
                        const ClassInf::State& state, const SCode::Equation& item, SCode::Initial initial, bool impl,
                        const ConnectionGraph::ConnectionGraph& graph) {
  DerivedEnv d = derivedEnv(cache, env, ih, item.baseClassPath);
  SectionResult r =
      instEquationCommon(d.cache, d.env, d.ih, mod, prefix, sets, state, item.eEquation, initial, impl, graph);
  checkItemPositions(r.dae);
  r.env = env;
  return r;
}

// The equation's text for a trace; "" when it has none.
std::string equationText(const SCode::EEquation& eq) {
  try {
    return SCode::equationStr(eq);
  } catch (const Failure&) {
    return "";
  }
}

}  // namespace

SectionResult instEquation(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                            const Types::Mod& mod, const Prefix::Prefix& prefix, const Connect::Sets& sets,
                            const ClassInf::State& state, const SCode::Equation& item, bool impl,
                            const ConnectionGraph::ConnectionGraph& graph) {
  try {
    return instItem(cache, env, ih, mod, prefix, sets, state, item, SCode::Initial::NON_INITIAL, impl, graph);
  } catch (const Failure&) {
    if (ZubOptions::debugFlag("failtrace")) {
      Debug::fprint("failtrace", "- instEquation failed eqn:");
      Debug::fprint("failtrace", equationText(item.eEquation));
      Debug::fprint("failtrace", "\n");
    }
    fail();
  }
}

SectionResult instInitialequation(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                   const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                   const ClassInf::State& state, const SCode::Equation& item, bool impl,
                                   const ConnectionGraph::ConnectionGraph& graph) {
  try {
    return instItem(cache, env, ih, mod, prefix, sets, state, item, SCode::Initial::INITIAL, impl, graph);
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- instInitialequation failed\n");
    fail();
  }
}

SectionResult instEEquation(const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                             const Types::Mod& mod, const Prefix::Prefix& prefix, const Connect::Sets& sets,
                             const ClassInf::State& state, const SCode::EEquation& eq, bool impl,
                             const ConnectionGraph::ConnectionGraph& graph) {
  SectionResult r =
      instEquationCommon(cache, env, ih, mod, prefix, sets, state, eq, SCode::Initial::NON_INITIAL, impl, graph);
  r.env = env;
  return r;
}

SectionResult instEInitialequation(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                    const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                    const ClassInf::State& state, const SCode::EEquation& eq, bool impl,
                                    const ConnectionGraph::ConnectionGraph& graph) {
  SectionResult r =
      instEquationCommon(cache, env, ih, mod, prefix, sets, state, eq, SCode::Initial::INITIAL, impl, graph);
  r.env = env;
  return r;
}

namespace {

SectionResult connectEquation(const EquationArgs& a, const SCode::EQ_CONNECT& c) {
  auto r = instConnect(a.cache, a.sets, a.env, a.ih, a.prefix, c.crefLeft, c.crefRight, a.impl, a.graph);
  ClassInf::State state = instEquationCommonCiTrans(a.state, a.initial);
  return {r.cache, a.env, r.ih, r.dae, r.sets, state, r.graph};
}

// x = array(e for i in r1, j in r2) as nested for-equations around
// x[i, j] = e.
SectionResult arrayConstructorEquation(const EquationArgs& a, const SCode::EQ_EQUALS& eq) {
  const auto* lhs = eq.expLeft.is<Absyn::CREF>();
  const auto* call = eq.expRight.is<Absyn::CALL>();
  if (!lhs || !call) fail();
  const auto* name = call->function_.is<Absyn::CREF_IDENT>();
  const auto* iter = call->functionArgs.is<Absyn::FOR_ITER_FARG>();
  if (!name || name->name != "array" || !name->subscripts.empty() || !iter) fail();
  std::vector<std::string> names = extractLoopVars(iter->iterators, {});
  auto [loops, dae] = createForIteratorEquations(iter->exp, iter->iterators, names, lhs->componentRef);
  SectionResult r = instEquationCommon(a.cache, a.env, a.ih, a.mod, a.prefix, a.sets, a.state, loops, a.initial,
                                        a.impl, a.graph);
  r.dae = DAEUtil::joinDaes(dae, r.dae);
  return r;
}

SectionResult equality(const EquationArgs& a, const SCode::EQ_EQUALS& eq) {
  Elaborated l = eqcases::elabEquationExp(a.cache, a.env, eq.expLeft, a.impl, true);
  Elaborated r = eqcases::elabEquationExp(l.cache, a.env, eq.expRight, a.impl, true);
  CondenseResult c =
      condenseArrayEquation(r.cache, a.env, eq.expLeft, eq.expRight, l.exp, r.exp, l.prop, r.prop, a.impl);
  auto [cache1, lhs] = Prefix::prefixExp(c.cache, a.env, c.lhs, a.prefix);
  auto [cache2, rhs] = Prefix::prefixExp(cache1, a.env, c.rhs, a.prefix);
  DAE::ElementSource source = equationSource(a.env, a.prefix);
  DAE::DAElist d = instEqEquation(lhs, c.lprop, rhs, r.prop, source, a.initial);
  DAE::DAElist dae = DAEUtil::joinDaeLst({d, l.dae, r.dae, c.dae});
  ClassInf::State state = instEquationCommonCiTrans(a.state, a.initial);
  return {cache2, a.env, a.ih, dae, a.sets, state, a.graph};
}

}  // namespace

Elaborated eqcases::elabEquationExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                                    bool vectorise) {
  auto [cache1, e, prop, st, dae] = Static::elabExp(cache, env, exp, impl, std::nullopt, vectorise);
  return {cache1, e, prop, dae};
}

SectionResult instEquationCommon(const Env::Cache& cache, const Env::Env& env,
                                  const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                                  const Prefix::Prefix& prefix, const Connect::Sets& sets,
                                  const ClassInf::State& state, const SCode::EEquation& eq, SCode::Initial initial,
                                  bool impl, const ConnectionGraph::ConnectionGraph& graph) {
  const EquationArgs a{cache, env, ih, mod, prefix, sets, state, initial, impl, graph};
  // The cases of one kind of equation in their order; kinds never compete.
  try {
    if (const auto* c = eq.is<SCode::EQ_CONNECT>()) return connectEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_IF>()) return eqcases::ifEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_WHEN>()) return eqcases::whenEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_TERMINATE>()) return eqcases::terminateEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_NORETCALL>()) return eqcases::callEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_REINIT>()) return eqcases::reinitEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_ASSERT>()) return eqcases::assertEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_FOR>()) return eqcases::forEquation(a, *c);
    if (const auto* c = eq.is<SCode::EQ_EQUALS>()) {
      try {
        return arrayConstructorEquation(a, *c);
      } catch (const Failure&) {
      }
      return equality(a, *c);
    }
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- instEquationCommon failed for eqn: ");
    Debug::fprint("failtrace", equationText(eq) + " in scope:" + Env::getScopeName(env) + "\n");
  }
  fail();
}

}  // namespace Inst
