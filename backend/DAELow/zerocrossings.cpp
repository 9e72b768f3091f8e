// Zero crossings: the relations and sample() calls of the equations,
// algorithms and when conditions whose change is an event, merged by
// relation, and the queries on them and on when clauses.
#include "backend/DAELow.hpp"
#include "backend/DAELow/passes.hpp"
#include "backend/DAELow/varwalk.hpp"
#include "model/Exp.hpp"
#include "model/Algorithm.hpp"
#include "base/Builtin.hpp"
#include "backend/DAELow/lookup.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace DAELow {

namespace {

using Found = std::vector<DAE::Exp>;  // newest first

bool discreteElements(const DAE::ExpType& t) {
  const auto* a = t.is<DAE::ET_ARRAY>();
  if (!a) return false;
  const DAE::ExpType& e = a->elementType;
  return e.is<DAE::ET_BOOL>() || e.is<DAE::ET_INT>() || e.is<DAE::ET_ENUM>();
}

bool isCallOf(const DAE::Exp& e, const char* name) {
  auto c = e.is<DAE::CALL>();
  if (!c) return false;
  auto i = c->path.is<Absyn::IDENT>();
  return i && i->name == name;
}

struct Collector {
  const Variables& vars;
  const Variables& known;

  Found prepend(const DAE::Exp& e, Found found) const {
    found.insert(found.begin(), e);
    return found;
  }

  // The visit of one node, after its parts were walked.
  Found visit(const DAE::Exp& e, const Found& found) const {
    if (auto r = e.is<DAE::RELATION>()) {
      if (isDiscreteExp(r->left, vars, known) && isDiscreteExp(r->right, vars, known)) return found;
      return prepend(e, found);
    }
    if (auto a = e.is<DAE::ARRAY>()) return arrayElements(a->elements, 0, found);
    if (isCallOf(e, "sample")) return prepend(e, found);
    if (stepCrossingFunction(e) || booleanCallCrossing(e) || discreteCallCrossing(e) ||
        discreteArrayCallCrossing(e)) {
      for (const DAE::Exp& a : e.as<DAE::CALL>().arguments)
        if (!isDiscreteExp(a, vars, known)) return prepend(e, found);
    }
    std::vector<long> positions;
    if (const DAE::CALL* c = discreteResultsCall(e, positions)) {
      for (const DAE::Exp& a : c->arguments)
        if (!isDiscreteExp(a, vars, known)) return prepend(e, found);
    }
    return found;
  }

  // A crossing at its statement: the crossings of its operands, then
  // itself where the relation or step function would be one.
  Found atStatement(const DAE::Exp& mark, const DAE::Exp& x, Found found) const {
    if (const auto* r = x.is<DAE::RELATION>()) {
      found = walk(r->right, walk(r->left, std::move(found)));
    } else if (const auto* c = x.is<DAE::CALL>()) {
      found = walkAll(c->arguments, std::move(found));
    }
    const Found alone = visit(x, {});
    return alone.empty() ? found : prepend(mark, std::move(found));
  }

  // Each element searched again from the incoming list, the results one
  // after the other.
  Found arrayElements(const std::vector<DAE::Exp>& elements, size_t from, const Found& found) const {
    Found out;
    for (size_t k = from; k < elements.size(); ++k) {
      Found f = walk(elements[k], found);
      out.insert(out.end(), f.begin(), f.end());
    }
    out.insert(out.end(), found.begin(), found.end());
    return out;
  }

  Found walkAll(const std::vector<DAE::Exp>& es, Found found) const {
    for (const DAE::Exp& e : es) found = walk(e, found);
    return found;
  }

  // The bottom-up walk of the expression traversal. What lies inside the
  // arguments of noEvent() is not collected: the walk does not enter them.
  Found walk(const DAE::Exp& e, Found found) const {
    switch (e.ctor()) {
      case ctorIndex<DAE::Exp, DAE::BINARY>(): {
        const auto& b = e.as<DAE::BINARY>();
        found = walk(b.right, walk(b.left, std::move(found)));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::LBINARY>(): {
        const auto& b = e.as<DAE::LBINARY>();
        found = walk(b.right, walk(b.left, std::move(found)));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::RELATION>(): {
        const auto& b = e.as<DAE::RELATION>();
        found = walk(b.right, walk(b.left, std::move(found)));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::UNARY>():
        found = walk(e.as<DAE::UNARY>().operand, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::LUNARY>():
        found = walk(e.as<DAE::LUNARY>().operand, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::IFEXP>(): {
        const auto& i = e.as<DAE::IFEXP>();
        found = walk(i.elseBranch, walk(i.thenBranch, walk(i.condition, std::move(found))));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::CALL>():
        if (isCallOf(e, "noEvent")) return found;
        if (const DAE::Exp* x = statementCrossingOperand(e)) return atStatement(e, *x, std::move(found));
        found = walkAll(e.as<DAE::CALL>().arguments, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::PARTEVALFUNCTION>():
        found = walkAll(e.as<DAE::PARTEVALFUNCTION>().arguments, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::ARRAY>():
        found = walkAll(e.as<DAE::ARRAY>().elements, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::MATRIX>():
        for (const auto& row : e.as<DAE::MATRIX>().rows)
          for (const DAE::MatrixEntry& entry : row) found = walk(entry.first, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::RANGE>(): {
        const auto& r = e.as<DAE::RANGE>();
        found = walk(r.start, std::move(found));
        if (r.step) found = walk(*r.step, std::move(found));
        found = walk(r.stop, std::move(found));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::TUPLE>():
        found = walkAll(e.as<DAE::TUPLE>().elements, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::CAST>():
        found = walk(e.as<DAE::CAST>().operand, std::move(found));
        break;
      case ctorIndex<DAE::Exp, DAE::ASUB>(): {
        const auto& a = e.as<DAE::ASUB>();
        found = walkAll(a.subscripts, walk(a.array, std::move(found)));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::SIZE>(): {
        const auto& s = e.as<DAE::SIZE>();
        found = walk(s.array, std::move(found));
        if (s.dimension) found = walk(*s.dimension, std::move(found));
        break;
      }
      case ctorIndex<DAE::Exp, DAE::REDUCTION>(): {
        const auto& r = e.as<DAE::REDUCTION>();
        found = walk(r.range, walk(r.body, std::move(found)));
        break;
      }
      default:
        break;
    }
    return visit(e, found);
  }
};

void appendZcs(std::vector<ZeroCrossing>& out, const std::vector<ZeroCrossing>& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// A hash that equal relations share: expEqual ignores the types of
// references and the flags of calls, so those stay out of it.
struct RelationKey {
  size_t operator()(const DAE::Exp& e) const { return Exp::expHash(e); }
};
struct RelationEqual {
  bool operator()(const DAE::Exp& a, const DAE::Exp& b) const { return Exp::expEqual(a, b); }
};

// One list of numbers of a merged crossing, as the repeated unions of its
// members' lists (each new member's list in front of the accumulated one,
// Util::listUnion) leave it, kept back to front with the set of its
// numbers: after the first union the list holds no repeats, so a union puts
// the new list's new numbers, in their order, at the back of the reversed
// list. A union costs the length of the new list, not of the whole.
class UnionList {
 public:
  explicit UnionList(const std::vector<long>& first) : reversed_(first.rbegin(), first.rend()) {}
  void unite(const std::vector<long>& front) {
    if (!united_) {
      // The first union also drops the repeats of the first list, keeping
      // the last of each.
      std::vector<long> kept;
      kept.reserve(reversed_.size());
      for (long x : reversed_)
        if (members_.insert(x).second) kept.push_back(x);
      reversed_ = std::move(kept);
      united_ = true;
    }
    for (long x : front)
      if (members_.insert(x).second) reversed_.push_back(x);
  }
  std::vector<long> take() { return std::vector<long>(reversed_.rbegin(), reversed_.rend()); }

 private:
  std::vector<long> reversed_;
  std::unordered_set<long> members_;
  bool united_ = false;
};

// The merge of mergeZeroCrossings, given the crossings one at a time: groups
// in the order of their first member, each member joining the accumulated
// record (its relation, the unions of the numbers). A crossing given right
// after it is found is hashed while its relation's nodes are at hand.
class Merger {
 public:
  explicit Merger(size_t expected) {
    groupOf_.reserve(expected);
    groups_.reserve(expected);
  }
  void add(const ZeroCrossing& z) {
    auto [it, fresh] = groupOf_.try_emplace(z.relation, groups_.size());
    if (fresh) {
      groups_.push_back(Group{z.relation, UnionList(z.occurEquLst), UnionList(z.occurWhenLst)});
      return;
    }
    Group& g = groups_[it->second];
    g.relation = z.relation;
    g.equations.unite(z.occurEquLst);
    g.whens.unite(z.occurWhenLst);
  }
  std::vector<ZeroCrossing> take() {
    std::vector<ZeroCrossing> out;
    out.reserve(groups_.size());
    for (Group& g : groups_) out.push_back(ZeroCrossing{g.relation, g.equations.take(), g.whens.take()});
    groups_.clear();
    return out;
  }

 private:
  struct Group {
    DAE::Exp relation;  // the last member's
    UnionList equations, whens;
  };
  std::unordered_map<DAE::Exp, size_t, RelationKey, RelationEqual> groupOf_;
  std::vector<Group> groups_;
};

// The values of the iterators of the loops around a statement, innermost
// last.
using Iterators = std::vector<std::pair<DAE::Exp, DAE::Exp>>;

DAE::Exp withIterators(const DAE::Exp& e, const Iterators& iterators) { return withIteratorValues(e, iterators); }

// The range with each parameter whose binding is an Integer literal, or
// comes to one through parameters bound so (m = k with k = 3), in its place.
DAE::Exp withParameterValues(const DAE::Exp& range, const Variables& known) {
  auto parameter = [](const Var& v, const DAE::ComponentRef&) {
    return v.varKind.is<PARAM>() || v.varKind.is<CONST>();
  };
  return *withKnownValues(range, known, parameter, UnknownReference::STAYS);
}

// The values a for loop's iterator takes, when its range is a literal
// array or a range of Integer literals once the iterators around it and
// the parameters of literal bindings have their values; none otherwise.
std::optional<std::vector<DAE::Exp>> iteratorValues(const DAE::Exp& range, const Iterators& iterators,
                                                    const Variables& known) {
  return literalRangeValues(withParameterValues(withIterators(range, iterators), known));
}

// The expressions of a section whose relations and integer() calls are
// events, in statement order. A for loop's body is given once per value of
// its iterator, with the value in place of the iterator, so that its
// crossings are functions of the model's variables alone (integer(i*time)
// in a loop over 1:3 makes the three crossings of integer(time),
// integer(2*time) and integer(3*time)); the body of a loop whose range is
// not known here is given as it stands.
struct AlgorithmExps {
  const Variables& known;
  std::vector<DAE::Exp>& out;

  void add(const DAE::Exp& e, const Iterators& iterators) { out.push_back(withIterators(e, iterators)); }

  void elsePart(const Algorithm::Else& branch, const Iterators& iterators) {
    if (const auto* i = branch.is<Algorithm::ELSEIF>()) {
      add(i->condition, iterators);
      statements(i->statements, iterators);
      elsePart(i->elseBranch, iterators);
    } else if (const auto* e = branch.is<Algorithm::ELSE>()) {
      statements(e->statements, iterators);
    }
  }

  void statements(const std::vector<Algorithm::Statement>& stmts, const Iterators& iterators) {
    for (const Algorithm::Statement& s : stmts) {
      if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
        add(f->range, iterators);
        const std::optional<std::vector<DAE::Exp>> values = iteratorValues(f->range, iterators, known);
        if (!values) {
          statements(f->statements, iterators);
          continue;
        }
        Iterators inner = iterators;
        inner.emplace_back(DAE::CREF{DAE::CREF_IDENT{f->iterator, f->type, {}}, f->type}, DAE::Exp(DAE::ICONST{0}));
        for (const DAE::Exp& v : *values) {
          inner.back().second = v;
          statements(f->statements, inner);
        }
      } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
        add(i->condition, iterators);
        statements(i->statements, iterators);
        elsePart(i->elseBranch, iterators);
      } else if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
        add(w->condition, iterators);
        statements(w->statements, iterators);
      } else if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
        add(w->condition, iterators);
        statements(w->statements, iterators);
        if (w->elseWhen) statements({*w->elseWhen}, iterators);
      } else {
        for (const DAE::Exp& e : Algorithm::getAllExpsStmt(s)) add(e, iterators);
        // The Boolean, Integer and enumeration results a tuple assignment
        // keeps change where the call's do.
        if (const auto* t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
          const auto* c = t->rhs.is<DAE::CALL>();
          if (c && !c->builtin && !discreteTargetPositions(t->lhsExps).empty())
            add(discreteResultsCrossing(t->rhs, t->lhsExps), iterators);
        }
      }
    }
  }
};

}  // namespace

const char* stepCrossingFunction(const DAE::Exp& e) {
  auto c = e.is<DAE::CALL>();
  if (!c) return nullptr;
  auto i = c->path.is<Absyn::IDENT>();
  if (!i) return nullptr;
  const size_t n = c->arguments.size();
  if (n == 1 && (i->name == "integer" || i->name == "floor")) return "FloorCrossing";
  if (n == 1 && i->name == "ceil") return "CeilCrossing";
  if (n == 2 && i->name == "mod") return "FloorCrossing";
  if (n == 2 && (i->name == "div" || i->name == "rem")) return "TruncCrossing";
  return nullptr;
}

bool booleanCallCrossing(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  return c && !c->builtin && !c->tuple && c->type.is<DAE::ET_BOOL>();
}

bool discreteCallCrossing(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  return c && !c->builtin && !c->tuple && (c->type.is<DAE::ET_INT>() || c->type.is<DAE::ET_ENUM>());
}

bool discreteArrayCallCrossing(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  return c && !c->builtin && !c->tuple && discreteElements(c->type);
}

static bool booleanElements(const DAE::ExpType& t) {
  const auto* a = t.is<DAE::ET_ARRAY>();
  return a && a->elementType.is<DAE::ET_BOOL>();
}

// The arguments after the call: the position k of each scalar result, and
// -k followed by 1 (Boolean elements) or 0 (Integer or enumeration ones)
// for each array result.
DAE::Exp discreteResultsCrossing(const DAE::Exp& call, const std::vector<DAE::Exp>& targets) {
  std::vector<DAE::Exp> args{call};
  for (long k : discreteTargetPositions(targets)) {
    args.push_back(DAE::ICONST{k});
    if (k < 0) args.push_back(DAE::ICONST{booleanElements(Exp::typeof(targets[(size_t)(-k) - 1])) ? 1 : 0});
  }
  return DAE::CALL{Absyn::IDENT{"$discreteResults"}, std::move(args), false, true, DAE::ET_REAL{},
                   DAE::InlineType::NO_INLINE};
}

const DAE::CALL* discreteResultsCall(const DAE::Exp& e, std::vector<long>& positions, std::vector<bool>* booleans) {
  const auto* c = e.is<DAE::CALL>();
  if (!c || !c->builtin || c->arguments.size() < 2) return nullptr;
  const auto* id = c->path.is<Absyn::IDENT>();
  if (!id || id->name != "$discreteResults") return nullptr;
  const auto* call = c->arguments.front().is<DAE::CALL>();
  if (!call) return nullptr;
  positions.clear();
  if (booleans) booleans->clear();
  for (size_t k = 1; k < c->arguments.size(); ++k) {
    const auto* i = c->arguments[k].is<DAE::ICONST>();
    if (!i || i->value == 0) return nullptr;
    positions.push_back(i->value);
    bool boolean = false;
    if (i->value < 0) {
      const auto* b = ++k < c->arguments.size() ? c->arguments[k].is<DAE::ICONST>() : nullptr;
      if (!b) return nullptr;
      boolean = b->value != 0;
    }
    if (booleans) booleans->push_back(boolean);
  }
  return call;
}

std::vector<long> discreteTargetPositions(const std::vector<DAE::Exp>& targets) {
  std::vector<long> positions;
  for (size_t k = 0; k < targets.size(); ++k) {
    const auto* c = targets[k].is<DAE::CREF>();
    if (c && c->componentRef.is<DAE::WILD>()) continue;
    const DAE::ExpType t = Exp::typeof(targets[k]);
    if (t.is<DAE::ET_BOOL>() || t.is<DAE::ET_INT>() || t.is<DAE::ET_ENUM>()) positions.push_back((long)k + 1);
    // An array of them, negative.
    if (discreteElements(t)) positions.push_back(-(long)k - 1);
  }
  return positions;
}

namespace {

// The names without subscripts that an algorithm section has assigned so
// far, as printed (a record or an array target covers its components).
using Assigned = std::vector<std::string>;

std::string assignedName(const DAE::ComponentRef& c) { return Exp::printComponentRefStr(Exp::crefStripSubs(c)); }

// Whether one name is the other or a component of it.
bool overlaps(const std::string& a, const std::string& b) {
  const std::string& shorter = a.size() <= b.size() ? a : b;
  const std::string& longer = a.size() <= b.size() ? b : a;
  if (longer.compare(0, shorter.size(), shorter) != 0) return false;
  return longer.size() == shorter.size() || longer[shorter.size()] == '.';
}

bool overlapsAny(const std::string& name, const Assigned& names) {
  for (const std::string& a : names)
    if (overlaps(a, name)) return true;
  return false;
}

// Whether e reads a value that the section has assigned before (`before`)
// and assigns again at or after the statement (`later`): its value there
// is not the section's final one.
bool readsReassigned(const DAE::Exp& e, const Assigned& before, const Assigned& later) {
  if (before.empty() || later.empty()) return false;
  auto visit = [&](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (p.second) return p;
    const auto* c = p.first.is<DAE::CREF>();
    if (!c || c->componentRef.is<DAE::WILD>()) return p;
    const std::string name = assignedName(c->componentRef);
    return {p.first, overlapsAny(name, before) && overlapsAny(name, later)};
  };
  return Exp::traverseExp(e, visit, false).second;
}

// The first call in e, outside noEvent(), whose result is an array of
// Boolean, Integer or enumeration values and that reads a value assigned
// before and again later.
std::optional<DAE::Exp> reassignedArrayResults(const DAE::Exp& e, const Assigned& before, const Assigned& later) {
  if (!readsReassigned(e, before, later)) return std::nullopt;
  auto strip = [](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (isCallOf(p.first, "noEvent")) return {DAE::ICONST{0}, p.second};
    return p;
  };
  const DAE::Exp outside = Exp::traverseExp(e, strip, false).first;
  std::optional<DAE::Exp> found;
  auto visit = [&](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (!found && discreteArrayCallCrossing(p.first) && readsReassigned(p.first, before, later)) found = p.first;
    return p;
  };
  Exp::traverseExp(outside, visit, false);
  return found;
}

void addTarget(const DAE::Exp& lhs, Assigned& assigned) {
  const DAE::Exp* e = &lhs;
  if (const auto* a = e->is<DAE::ASUB>()) e = &a->array;
  // A wildcard (an output not kept) is no target.
  if (const auto* c = e->is<DAE::CREF>(); c && !c->componentRef.is<DAE::WILD>())
    assigned.push_back(assignedName(c->componentRef));
}

void addTargets(const std::vector<Algorithm::Statement>& stmts, Assigned& assigned);

void addElseTargets(const Algorithm::Else& branch, Assigned& assigned) {
  if (const auto* i = branch.is<Algorithm::ELSEIF>()) {
    addTargets(i->statements, assigned);
    addElseTargets(i->elseBranch, assigned);
  } else if (const auto* e = branch.is<Algorithm::ELSE>()) {
    addTargets(e->statements, assigned);
  }
}

// The targets of the statements, wherever they are nested.
void addTargets(const std::vector<Algorithm::Statement>& stmts, Assigned& assigned) {
  for (const Algorithm::Statement& s : stmts) {
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
      addTarget(a->lhs, assigned);
    } else if (const auto* t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      for (const DAE::Exp& e : t->lhsExps) addTarget(e, assigned);
    } else if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      assigned.push_back(assignedName(a->componentRef));
    } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
      addTargets(i->statements, assigned);
      addElseTargets(i->elseBranch, assigned);
    } else if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
      addTargets(f->statements, assigned);
    } else if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
      addTargets(w->statements, assigned);
    } else if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
      addTargets(w->statements, assigned);
      if (w->elseWhen) addTargets({*w->elseWhen}, assigned);
    } else if (const auto* t = s.is<Algorithm::STMT_TRY>()) {
      addTargets(t->statements, assigned);
    } else if (const auto* c = s.is<Algorithm::STMT_CATCH>()) {
      addTargets(c->statements, assigned);
    }
  }
}

// The number of the next crossing at its statement.
long& nextSite() {
  static long site = 0;
  return site;
}

// e with each relation and step function that reads a value assigned
// before and again later (every one, with `all`) marked as a crossing at its
// statement (with `mark`), an equality or inequality, or any of them without
// `mark`, inside noEvent().
DAE::Exp atStatement(const DAE::Exp& e, const Assigned& before, const Assigned& later, bool all, bool mark) {
  if (!all && !readsReassigned(e, before, later)) return e;
  auto visit = [&](const std::pair<DAE::Exp, long>& p) -> std::pair<DAE::Exp, long> {
    const DAE::Exp& x = p.first;
    if (!x.is<DAE::RELATION>() && !stepCrossingFunction(x) && !booleanCallCrossing(x) && !discreteCallCrossing(x))
      return p;
    if (!all && !readsReassigned(x, before, later)) return p;
    const auto* r = x.is<DAE::RELATION>();
    if (!mark || (r && (r->op.is<DAE::EQUAL>() || r->op.is<DAE::NEQUAL>())))
      return {DAE::CALL{Absyn::IDENT{"noEvent"}, {x}, false, true, Exp::typeof(x), DAE::InlineType::NO_INLINE},
              p.second};
    return {statementCrossing(x, nextSite()++), p.second};
  };
  return Exp::traverseExp(e, visit, 0L).first;
}

// The walk of a section: `before` gathers the targets met so far; `later`
// holds those of the statement at hand and of all that may run after it
// (the rest of the section, and the whole body of each loop around it).
struct StatementRelations {
  // The depth of when statements around the statement at hand: their
  // bodies run at events only, where a relation is what it computes.
  long inWhen = 0;
  // The assignments whose events cannot be found, each as its targets
  // "of" the call.
  std::vector<std::string>& refused;

  DAE::Exp at(const DAE::Exp& e, const Assigned& before, const Assigned& later, bool all) const {
    return atStatement(e, before, later, all, inWhen == 0);
  }

  std::vector<Algorithm::Statement> statements(const std::vector<Algorithm::Statement>& stmts, Assigned& before,
                                               const Assigned& after) {
    // The targets from each statement on.
    std::vector<Assigned> from(stmts.size() + 1);
    from[stmts.size()] = after;
    for (size_t k = stmts.size(); k-- > 0;) {
      from[k] = from[k + 1];
      addTargets({stmts[k]}, from[k]);
    }
    std::vector<Algorithm::Statement> out;
    out.reserve(stmts.size());
    // A statement left as it was keeps its node.
    for (size_t k = 0; k < stmts.size(); ++k) {
      Algorithm::Statement n = statement(stmts[k], before, from[k], from[k + 1]);
      out.push_back(n == stmts[k] ? stmts[k] : std::move(n));
    }
    return out;
  }

  // A branch's statements, from the values before the branching statement;
  // their targets join `joined`.
  std::vector<Algorithm::Statement> branch(const std::vector<Algorithm::Statement>& stmts, const Assigned& before,
                                           const Assigned& after, Assigned& joined) {
    Assigned inside = before;
    std::vector<Algorithm::Statement> out = statements(stmts, inside, after);
    joined.insert(joined.end(), inside.begin(), inside.end());
    return out;
  }

  // A loop's body runs again after its own assignments.
  std::vector<Algorithm::Statement> loopBody(const std::vector<Algorithm::Statement>& stmts, Assigned& before,
                                             const Assigned& after) {
    Assigned again = after;
    addTargets(stmts, again);
    addTargets(stmts, before);
    return statements(stmts, before, again);
  }

  Algorithm::Else elsePart(const Algorithm::Else& e, const Assigned& before, const Assigned& here,
                           const Assigned& after, Assigned& joined) {
    if (const auto* i = e.is<Algorithm::ELSEIF>()) {
      Algorithm::ELSEIF out = *i;
      out.condition = at(i->condition, before, here, false);
      out.statements = branch(i->statements, before, after, joined);
      out.elseBranch = elsePart(i->elseBranch, before, here, after, joined);
      return out;
    }
    if (const auto* x = e.is<Algorithm::ELSE>()) {
      Algorithm::ELSE out = *x;
      out.statements = branch(x->statements, before, after, joined);
      return out;
    }
    return e;
  }

  Algorithm::Statement statement(const Algorithm::Statement& s, Assigned& before, const Assigned& here,
                                 const Assigned& after) {
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
      Algorithm::STMT_ASSIGN out = *a;
      // An array of discrete results there has no crossing of its own: it
      // would read the section's final values.
      if (inWhen == 0)
        if (const std::optional<DAE::Exp> c = reassignedArrayResults(a->rhs, before, here))
          refused.push_back(Exp::printExpStr(a->lhs) + " of " + Exp::printExpStr(*c));
      out.rhs = at(a->rhs, before, here, false);
      addTarget(a->lhs, before);
      return out;
    }
    if (const auto* t = s.is<Algorithm::STMT_TUPLE_ASSIGN>()) {
      Algorithm::STMT_TUPLE_ASSIGN out = *t;
      // Discrete results of a call on values the section assigns again: their
      // crossing would read the section's final values.
      if (const auto* c = t->rhs.is<DAE::CALL>(); c && !c->builtin && inWhen == 0 &&
                                                   !discreteTargetPositions(t->lhsExps).empty() &&
                                                   readsReassigned(t->rhs, before, here)) {
        std::vector<std::string> names;
        for (long k : discreteTargetPositions(t->lhsExps))
          names.push_back(Exp::printExpStr(t->lhsExps[(size_t)std::labs(k) - 1]));
        refused.push_back(Util::stringDelimitList(names, ", ") + " of " + Exp::printExpStr(t->rhs));
      }
      out.rhs = at(t->rhs, before, here, false);
      for (const DAE::Exp& e : t->lhsExps) addTarget(e, before);
      return out;
    }
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      Algorithm::STMT_ASSIGN_ARR out = *a;
      if (inWhen == 0)
        if (const std::optional<DAE::Exp> c = reassignedArrayResults(a->rhs, before, here))
          refused.push_back(Exp::printComponentRefStr(a->componentRef) + " of " + Exp::printExpStr(*c));
      out.rhs = at(a->rhs, before, here, false);
      before.push_back(assignedName(a->componentRef));
      return out;
    }
    if (const auto* i = s.is<Algorithm::STMT_IF>()) {
      Algorithm::STMT_IF out = *i;
      out.condition = at(i->condition, before, here, false);
      const Assigned start = before;
      out.statements = branch(i->statements, start, after, before);
      out.elseBranch = elsePart(i->elseBranch, start, here, after, before);
      return out;
    }
    if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
      Algorithm::STMT_FOR out = *f;
      out.range = at(f->range, before, here, false);
      out.statements = loopBody(f->statements, before, after);
      return out;
    }
    if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
      Algorithm::STMT_WHILE out = *w;
      out.condition = at(w->condition, before, here, true);
      out.statements = loopBody(w->statements, before, after);
      return out;
    }
    if (const auto* w = s.is<Algorithm::STMT_WHEN>()) {
      // The conditions keep their crossings; the bodies run at events only.
      Algorithm::STMT_WHEN out = *w;
      const Assigned start = before;
      ++inWhen;
      out.statements = branch(w->statements, start, after, before);
      --inWhen;
      if (w->elseWhen) {
        Assigned inside = start;
        out.elseWhen = statement(*w->elseWhen, inside, here, after);
        before.insert(before.end(), inside.begin(), inside.end());
      }
      return out;
    }
    if (const auto* a = s.is<Algorithm::STMT_ASSERT>()) {
      Algorithm::STMT_ASSERT out = *a;
      out.condition = at(a->condition, before, here, false);
      out.message = at(a->message, before, here, false);
      return out;
    }
    if (const auto* r = s.is<Algorithm::STMT_REINIT>()) {
      Algorithm::STMT_REINIT out = *r;
      out.value = at(r->value, before, here, false);
      return out;
    }
    if (const auto* c = s.is<Algorithm::STMT_NORETCALL>()) {
      Algorithm::STMT_NORETCALL out = *c;
      out.callExp = at(c->callExp, before, here, false);
      return out;
    }
    return s;
  }
};

}  // namespace

DAE::Exp statementCrossing(const DAE::Exp& e, long site) {
  return DAE::CALL{Absyn::IDENT{"$atStatement"}, {e, DAE::ICONST{site}}, false, true, Exp::typeof(e),
                   DAE::InlineType::NO_INLINE};
}

const DAE::Exp* statementCrossingOperand(const DAE::Exp& e) {
  const auto* c = e.is<DAE::CALL>();
  if (!c || !c->builtin || c->arguments.size() != 2 || !c->arguments[1].is<DAE::ICONST>()) return nullptr;
  const auto* id = c->path.is<Absyn::IDENT>();
  return id && id->name == "$atStatement" ? &c->arguments.front() : nullptr;
}

std::vector<Algorithm::Algorithm> relationsAtStatements(std::vector<Algorithm::Algorithm> algs) {
  // The sites are numbered across the model's sections.
  nextSite() = 0;
  std::vector<std::string> refusedTargets;
  for (Algorithm::Algorithm& a : algs) {
    // A section whose statements cannot be walked is kept as it is.
    Assigned before;
    std::vector<std::string> refused;
    if (std::optional<std::vector<Algorithm::Statement>> rewritten =
            tryCall([&] { return StatementRelations{0, refused}.statements(a.statementLst, before, {}); })) {
      refusedTargets.insert(refusedTargets.end(), refused.begin(), refused.end());
      a.statementLst = std::move(*rewritten);
    }
  }
  if (!refusedTargets.empty()) {
    Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                      {"Boolean, Integer or enumeration results of a function on values the algorithm section "
                       "assigns again later (" +
                           Util::stringDelimitList(refusedTargets, "; ") + ")",
                       "compute the function's inputs in variables of their own before the section"});
    fail();
  }
  return algs;
}

std::vector<DAE::Exp> findZeroCrossings3(const DAE::Exp& e, const Variables& vars, const Variables& knownVars) {
  return Collector{vars, knownVars}.walk(e, {});
}

std::vector<ZeroCrossing> makeZeroCrossings(const std::vector<DAE::Exp>& exps, const std::vector<long>& eqs,
                                            const std::vector<long>& whens) {
  std::vector<ZeroCrossing> out;
  out.reserve(exps.size());
  for (const DAE::Exp& e : exps) out.push_back(ZeroCrossing{e, eqs, whens});
  return out;
}

void ZeroCrossingParts::add(size_t k, const Equation& eq, const Variables& vars, const Variables& knownVars,
                            const std::vector<MultiDimEquation>& aeqns,
                            const std::vector<Algorithm::Algorithm>& algs) {
  auto Z = [&](const DAE::Exp& e) { return findZeroCrossings3(e, vars, knownVars); };
  const long i = static_cast<long>(k) + 1;
  Part part{k, false, {}};
  std::vector<ZeroCrossing>& mine = part.zcs;
  try {
    const Equation* e = &eq;
    Equation fromArray;
    if (auto a = eq.is<ARRAY_EQUATION>()) {
      if (a->index < 0 || static_cast<size_t>(a->index) >= aeqns.size()) fail();
      const MultiDimEquation& m = aeqns[static_cast<size_t>(a->index)];
      fromArray = EQUATION{m.left, m.right, m.source};
      e = &fromArray;
    }
    if (auto q = e->is<EQUATION>()) {
      std::vector<ZeroCrossing> l = makeZeroCrossings(Z(q->exp), {i}, {});
      std::vector<ZeroCrossing> r = makeZeroCrossings(Z(q->scalar), {i}, {});
      appendZcs(mine, l);
      appendZcs(mine, r);
    } else if (auto c = e->is<COMPLEX_EQUATION>()) {
      std::vector<ZeroCrossing> l = makeZeroCrossings(Z(c->lhs), {i}, {});
      std::vector<ZeroCrossing> r = makeZeroCrossings(Z(c->rhs), {i}, {});
      appendZcs(mine, l);
      appendZcs(mine, r);
    } else if (auto s = e->is<SOLVED_EQUATION>()) {
      appendZcs(mine, makeZeroCrossings(Z(s->exp), {i}, {}));
    } else if (auto r = e->is<RESIDUAL_EQUATION>()) {
      appendZcs(mine, makeZeroCrossings(Z(r->exp), {i}, {}));
    } else if (auto al = e->is<ALGORITHM>()) {
      if (al->index < 0 || static_cast<size_t>(al->index) >= algs.size()) fail();
      std::vector<DAE::Exp> found, exps;
      AlgorithmExps{knownVars, exps}.statements(algs[static_cast<size_t>(al->index)].statementLst, {});
      for (const DAE::Exp& x : exps) {
        std::vector<DAE::Exp> z = Z(x);
        found.insert(found.end(), z.begin(), z.end());
      }
      mine = makeZeroCrossings(found, {i}, {});
      part.front = true;
    }
  } catch (const Failure&) {
    // The equation is skipped; it keeps its number.
    return;
  }
  if (!mine.empty()) parts_.push_back(std::move(part));
}

std::vector<ZeroCrossing> ZeroCrossingParts::finish(const std::vector<WhenClause>& whenclauses,
                                                    const Variables& vars, const Variables& knownVars) {
  std::stable_sort(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.k > b.k; });
  // The list that the merge reads: the parts in this order, each front
  // part's crossings put before all that came before it, then those of the
  // when conditions, the last clause first. Each crossing is merged as it
  // is reached in that list, those of a when condition right after the
  // condition's search.
  size_t expected = whenclauses.size();
  for (const Part& p : parts_) expected += p.zcs.size();
  Merger merged(expected);
  for (size_t n = parts_.size(); n-- > 0;)
    if (parts_[n].front)
      for (const ZeroCrossing& z : parts_[n].zcs) merged.add(z);
  for (const Part& p : parts_)
    if (!p.front)
      for (const ZeroCrossing& z : p.zcs) merged.add(z);
  parts_.clear();
  for (size_t k = whenclauses.size(); k-- > 0;)
    for (const ZeroCrossing& z : makeZeroCrossings(findZeroCrossings3(whenclauses[k].condition, vars, knownVars), {},
                                                   {static_cast<long>(k) + 1}))
      merged.add(z);
  return merged.take();
}

// The zero crossings of the equations, later equations first (an
// algorithm's before those of the equations after it), then those of the
// when conditions, the last clause first; then merged.
std::vector<ZeroCrossing> findZeroCrossings(const Variables& vars, const Variables& knownVars,
                                            const std::vector<Equation>& eqns,
                                            const std::vector<MultiDimEquation>& aeqns,
                                            const std::vector<WhenClause>& whenclauses,
                                            const std::vector<Algorithm::Algorithm>& algs) {
  ZeroCrossingParts parts;
  for (size_t k = eqns.size(); k-- > 0;) parts.add(k, eqns[k], vars, knownVars, aeqns, algs);
  return parts.finish(whenclauses, vars, knownVars);
}

std::vector<ZeroCrossing> mergeZeroCrossings(const std::vector<ZeroCrossing>& zcs) {
  if (zcs.size() < 2) return zcs;
  Merger merged(zcs.size());
  for (const ZeroCrossing& z : zcs) merged.add(z);
  return merged.take();
}

std::vector<long> zeroCrossingsEquations(const DAELow& dlow) {
  std::vector<std::vector<long>> lists;
  for (const ZeroCrossing& z : dlow.eventInfo.zeroCrossingLst) lists.push_back(z.occurEquLst);
  lists.push_back(whenEquationsIndices(dlow.orderedEqs));
  return Util::listListUnion(lists);
}

std::vector<long> whenEquationsIndices(const EquationArray& eqns) {
  std::vector<long> out;
  const long n = equationSize(eqns);
  for (long i = 1; i <= n; ++i) {
    std::optional<Equation> e = tryCall([&] { return equationNth(eqns, i - 1); });
    if (e && e->is<WHEN_EQUATION>()) out.push_back(i);
  }
  return out;
}

std::vector<long> getZeroCrossingIndicesFromWhenClause(const DAELow& dlow, long whenClause) {
  std::vector<long> out;
  const std::vector<ZeroCrossing>& zcs = dlow.eventInfo.zeroCrossingLst;
  for (size_t p = 0; p < zcs.size(); ++p)
    for (long w : zcs[p].occurWhenLst)
      if (w == whenClause) {
        out.push_back(static_cast<long>(p));
        break;
      }
  return out;
}

std::vector<DAE::Exp> getWhenCondition(const std::vector<WhenClause>& clauses, long index) {
  if (index < 0 || static_cast<size_t>(index) >= clauses.size()) fail();
  const DAE::Exp& c = clauses[static_cast<size_t>(index)].condition;
  if (auto a = c.is<DAE::ARRAY>()) return a->elements;
  return {c};
}

std::pair<DAE::ComponentRef, DAE::Exp> getWhenEquationExpr(const WhenEquation& weq) {
  return {weq->left, weq->right};
}

namespace {

bool varies(const DAE::Exp& e, const Variables& vars, const Variables& known);

// Whether a reference names something that is not a parameter or a
// constant: time, an unknown, or a known variable that is neither (a
// top-level input); or whether one of its subscripts varies. A name found
// nowhere (an enumeration literal) is taken as constant.
bool crefVaries(const DAE::ComponentRef& cr, const Variables& vars, const Variables& known) {
  if (const auto* i = cr.is<DAE::CREF_IDENT>(); i && i->ident == "time" && i->subscripts.empty()) return true;
  if (anySubscriptExp(cr, [&](const DAE::Exp& e) { return varies(e, vars, known); })) return true;
  std::vector<long> found;
  if (getVarNumbersInto(cr, vars, found) && !found.empty()) return true;
  if (getVarNumbersInto(cr, known, found) && !found.empty()) {
    for (long n : found) {
      const VarKind& kind = varAtNumber(known, n).varKind;
      if (!kind.is<PARAM>() && !kind.is<CONST>()) return true;
    }
  }
  return false;
}

// The builtins whose value changes during a run although they read no
// variable.
bool isVaryingBuiltin(const DAE::Exp& e) {
  return isCallOf(e, "initial") || isCallOf(e, "terminal") || isCallOf(e, "sample");
}

bool varies(const DAE::Exp& e, const Variables& vars, const Variables& known) {
  auto visit = [&](const std::pair<DAE::Exp, bool>& p) -> std::pair<DAE::Exp, bool> {
    if (p.second) return p;
    if (const auto* c = p.first.is<DAE::CREF>()) return {p.first, crefVaries(c->componentRef, vars, known)};
    return {p.first, isVaryingBuiltin(p.first)};
  };
  return Exp::traverseExp(e, visit, false).second;
}

}  // namespace

bool isParameterExp(const DAE::Exp& e, const Variables& vars, const Variables& knownVars) {
  return !varies(e, vars, knownVars);
}

void checkSampleArguments(const std::vector<ZeroCrossing>& zcs, const Variables& vars, const Variables& knownVars) {
  for (const ZeroCrossing& zc : zcs) {
    if (!isCallOf(zc.relation, "sample")) continue;
    for (const DAE::Exp& a : zc.relation.as<DAE::CALL>().arguments)
      if (varies(a, vars, knownVars)) {
        Error::addMessage(Error::SAMPLE_NOT_PARAMETER, {Exp::printExpStr(zc.relation)});
        fail();
      }
  }
}

std::optional<std::vector<DAE::Exp>> literalRangeValues(const DAE::Exp& range) {
  const DAE::Exp r = Exp::simplify(range);
  if (const auto* a = r.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements)
      if (!x.is<DAE::ICONST>() && !x.is<DAE::RCONST>() && !x.is<DAE::BCONST>()) return std::nullopt;
    return a->elements;
  }
  const auto* g = r.is<DAE::RANGE>();
  if (!g) return std::nullopt;
  const auto* start = g->start.is<DAE::ICONST>();
  const auto* stop = g->stop.is<DAE::ICONST>();
  const DAE::ICONST* step = g->step ? g->step->is<DAE::ICONST>() : nullptr;
  if (!start || !stop || (g->step && !step) || (step && step->value == 0)) return std::nullopt;
  const long by = step ? step->value : 1;
  std::vector<DAE::Exp> out;
  for (long v = start->value; by > 0 ? v <= stop->value : v >= stop->value; v += by) out.push_back(DAE::ICONST{v});
  return out;
}

// e with the iterators' values in place of the iterators (the innermost
// first: it hides an outer one of its name), simplified when one was there.
DAE::Exp withIteratorValues(const DAE::Exp& e, const std::vector<std::pair<DAE::Exp, DAE::Exp>>& iterators) {
  DAE::Exp out = e;
  long count = 0;
  for (size_t k = iterators.size(); k-- > 0;) {
    auto [replaced, n] = Exp::replaceExp(out, iterators[k].first, iterators[k].second);
    out = std::move(replaced);
    count += n;
  }
  return count > 0 ? Exp::simplify(out) : e;
}

}  // namespace DAELow
