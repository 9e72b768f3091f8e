// The unit terms of a class: one EQN term per equation, definition and
// binding of a single identifier, built from the terms of their sides.
// Constants get locations of their own: dimensionless inside a product or a
// quotient, unspecified elsewhere. Chains of operators are walked with an
// explicit stack, so long sums cost no stack depth.
#include "model/Algorithm.hpp"
#include "model/Exp.hpp"
#include "model/ValuesUtil.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"

#include <algorithm>
#include <iterator>

namespace UnitAbsynBuilder {

using UnitAbsyn::Store;
using UnitAbsyn::UnitTerm;

// The function-call case (calls.cpp).
std::optional<ExpTerm> buildTermCall(const Env::Env& env, const DAE::Exp& exp, const DAE::CALL& call,
                                     const HashTable::HashTable& ht, const Store& store);

namespace {

bool unitChecking() { return OptionsMap::getOption("unitChecking"); }

bool isTime(const DAE::ComponentRef& cref) {
  const auto* id = cref.is<DAE::CREF_IDENT>();
  return id && id->ident == "time" && id->subscripts.empty();
}

DAE::Exp crefOther(const DAE::ComponentRef& cref) { return DAE::CREF{cref, DAE::ET_OTHER{}}; }

DAE::Exp difference(const DAE::Exp& e1, const DAE::Exp& e2) {
  return DAE::BINARY{e1, DAE::SUB{DAE::ET_REAL{}}, e2};
}

void append(std::vector<UnitTerm>& to, std::vector<UnitTerm>&& from) {
  if (to.empty()) {
    to = std::move(from);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

using OptTerm = std::optional<ExpTerm>;

OptTerm buildExp(const Env::Env& env, const DAE::Exp& exp, bool divOrMul,
                 const HashTable::HashTable& ht, const Store& store);

OptTerm constantTerm(const DAE::Exp& exp, const std::string& text, bool divOrMul,
                     const HashTable::HashTable& ht, const Store& store) {
  const long n = tick();
  DAE::ComponentRef key = DAE::CREF_IDENT{"$" + intString(n) + "_" + text, DAE::ET_OTHER{}, {}};
  UnitAbsyn::Unit dimensionless = str2unit("1", std::nullopt);
  UnitAbsyn::Unit unit = divOrMul ? dimensionless : UnitAbsyn::Unit(UnitAbsyn::UNSPECIFIED{});
  auto [s1, i] = add(unit, store);
  // The table that comes back is dropped: constants are never looked up.
  HashTable::add({key, i}, ht);
  return ExpTerm{UnitAbsyn::LOC{i, exp}, {}, std::move(s1)};
}

OptTerm arrayTerm(const Env::Env& env, const DAE::Exp& exp, const std::vector<DAE::Exp>& elements,
                  const HashTable::HashTable& ht, const Store& store) {
  try {
    ExpListTerms list = buildTermExpList(env, elements, ht, store);
    std::vector<UnitTerm> pairs = buildArrayElementTerms(list.terms, elements);
    if (pairs.empty()) return std::nullopt;
    ExpTerm out{pairs.front(), std::move(list.extraTerms), std::move(list.store)};
    for (size_t i = 1; i < pairs.size(); ++i) out.extraTerms.push_back(std::move(pairs[i]));
    return out;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// References whose unit cannot be told: an element that a subscript which is
// not constant chooses from an array whose elements' units differ or are not
// all known. The class's units are then incomplete at best.
thread_local long unknownReferences = 0;

bool sameUnits(const UnitAbsyn::SpecUnit& a, const UnitAbsyn::SpecUnit& b) {
  const size_t n = std::max(a.units.size(), b.units.size());
  for (size_t i = 0; i < n; ++i) {
    const MMath::Rational zero{0, 1};
    const MMath::Rational& x = i < a.units.size() ? a.units[i] : zero;
    const MMath::Rational& y = i < b.units.size() ? b.units[i] : zero;
    if (x.numerator == 0 && y.numerator == 0) continue;
    if (x.numerator != y.numerator || x.denominator != y.denominator) return false;
  }
  return true;
}

// The most elements of an array a reference is checked against.
constexpr size_t maxChosenElements = 100000;

// The indices of a slice that is constant: a range or an array of Integer
// constants.
std::optional<std::vector<long>> sliceValues(const DAE::SLICE& slice) {
  return Exp::constantIntegerValues(slice.exp, static_cast<long>(maxChosenElements));
}

// The index values one subscript of a reference can take: a constant index
// its own, a constant slice its elements, anything else every index of the
// dimension. None when they are not known.
std::optional<std::vector<long>> subscriptValues(const DAE::Subscript* s, const std::optional<long>& size) {
  if (s) {
    if (const auto* i = s->is<DAE::INDEX>()) {
      if (const auto* k = i->exp.is<DAE::ICONST>()) return std::vector<long>{k->value};
    } else if (const auto* slice = s->is<DAE::SLICE>()) {
      if (std::optional<std::vector<long>> values = sliceValues(*slice)) return values;
    }
  }
  if (!size || *size < 0 || static_cast<size_t>(*size) > maxChosenElements) return std::nullopt;
  std::vector<long> values;
  for (long k = 1; k <= *size; ++k) values.push_back(k);
  return values;
}

// The references of the scalar elements that a reference with subscripts
// can stand for, every subscript given a constant index; none when the
// sizes are not known or there are too many.
std::optional<std::vector<DAE::ComponentRef>> elementRefs(const DAE::ComponentRef& cref) {
  // The levels of the reference, outermost first.
  struct Level {
    const std::string* ident;
    const DAE::ExpType* type;
    const std::vector<DAE::Subscript>* subscripts;
  };
  std::vector<Level> levels;
  for (const DAE::ComponentRef* c = &cref; c;) {
    if (const auto* q = c->is<DAE::CREF_QUAL>()) {
      levels.push_back({&q->ident, &q->type, &q->subscripts});
      c = &q->rest;
    } else if (const auto* i = c->is<DAE::CREF_IDENT>()) {
      levels.push_back({&i->ident, &i->type, &i->subscripts});
      c = nullptr;
    } else {
      return std::nullopt;
    }
  }
  // Per level, the index lists its elements take.
  std::vector<std::vector<std::vector<long>>> choices(levels.size());
  size_t count = 1;
  for (size_t l = 0; l < levels.size(); ++l) {
    const auto* array = levels[l].type->is<DAE::ET_ARRAY>();
    const size_t dims = array ? array->dimensions.size() : 0;
    const std::vector<DAE::Subscript>& subs = *levels[l].subscripts;
    if (subs.size() > dims) {
      if (!subs.empty()) return std::nullopt;
      choices[l].push_back({});
      continue;
    }
    std::vector<std::vector<long>> lists{{}};
    for (size_t p = 0; p < dims; ++p) {
      const std::optional<std::vector<long>> values =
          subscriptValues(p < subs.size() ? &subs[p] : nullptr, array->dimensions[p]);
      if (!values || values->empty()) return std::nullopt;
      count *= values->size();
      if (count > maxChosenElements) return std::nullopt;
      std::vector<std::vector<long>> longer;
      longer.reserve(lists.size() * values->size());
      for (const std::vector<long>& list : lists)
        for (long v : *values) {
          longer.push_back(list);
          longer.back().push_back(v);
        }
      lists = std::move(longer);
    }
    choices[l] = std::move(lists);
  }
  // The references, built from the innermost level out.
  std::vector<DAE::ComponentRef> refs;
  for (size_t l = levels.size(); l-- > 0;) {
    std::vector<DAE::ComponentRef> outer;
    outer.reserve(choices[l].size() * std::max<size_t>(refs.size(), 1));
    for (const std::vector<long>& list : choices[l]) {
      std::vector<DAE::Subscript> subs;
      subs.reserve(list.size());
      for (long v : list) subs.push_back(DAE::INDEX{DAE::ICONST{v}});
      if (refs.empty())
        outer.push_back(DAE::CREF_IDENT{*levels[l].ident, *levels[l].type, subs});
      else
        for (const DAE::ComponentRef& rest : refs)
          outer.push_back(DAE::CREF_QUAL{*levels[l].ident, *levels[l].type, subs, rest});
    }
    refs = std::move(outer);
  }
  return refs;
}

bool constantSubscripts(const DAE::ComponentRef& cref) {
  for (const DAE::ComponentRef* c = &cref; c;) {
    const std::vector<DAE::Subscript>* subs = nullptr;
    if (const auto* q = c->is<DAE::CREF_QUAL>()) {
      subs = &q->subscripts;
      c = &q->rest;
    } else if (const auto* i = c->is<DAE::CREF_IDENT>()) {
      subs = &i->subscripts;
      c = nullptr;
    } else {
      return true;
    }
    for (const DAE::Subscript& s : *subs) {
      const auto* i = s.is<DAE::INDEX>();
      if (!i || !i->exp.is<DAE::ICONST>()) return false;
    }
  }
  return true;
}

// A reference subscripted as an expression (x[j] as x subscripted by j) as
// the reference with those subscripts; none for any other expression, or
// where the reference's own subscripts choose more than one index.
std::optional<DAE::Exp> asReference(const DAE::Exp& e) {
  const auto* a = e.is<DAE::ASUB>();
  if (!a) return std::nullopt;
  std::optional<DAE::Exp> inner = asReference(a->array);
  const DAE::Exp& array = inner ? *inner : a->array;
  const auto* c = array.is<DAE::CREF>();
  if (!c) return std::nullopt;
  for (const DAE::Subscript& s : Exp::crefLastSubs(c->componentRef))
    if (!s.is<DAE::INDEX>()) return std::nullopt;
  std::vector<DAE::Subscript> subs;
  subs.reserve(a->subscripts.size());
  for (const DAE::Exp& s : a->subscripts) subs.push_back(DAE::INDEX{s});
  try {
    return Exp::crefExp(Exp::subscriptCref(c->componentRef, subs));
  } catch (const Failure&) {
  }
  return std::nullopt;
}

// The term of a reference to an element that a subscript which is not
// constant chooses (x[j]): when every element it can choose holds the same
// known unit, the reference holds that unit whatever the subscript's value,
// and its term is the location of the first of them. Nothing when none of
// them is a variable of the table (an Integer array); nothing either, and
// the reference counted as unknown, when their units differ or are not all
// known.
OptTerm chosenElementTerm(const DAE::Exp& exp, const DAE::ComponentRef& cref, const HashTable::HashTable& ht,
                          const Store& store) {
  if (constantSubscripts(cref)) return std::nullopt;
  const std::optional<std::vector<DAE::ComponentRef>> refs = elementRefs(cref);
  std::optional<long> first;
  std::optional<UnitAbsyn::SpecUnit> unit;
  bool shared = refs.has_value();
  bool found = false;
  if (refs) {
    for (const DAE::ComponentRef& r : *refs) {
      const long* loc = HashTable::Ops::lookup(r, ht);
      if (!loc) {
        shared = false;
        continue;
      }
      found = true;
      if (!shared) break;
      const UnitAbsyn::Unit u = find(*loc, store);
      const auto* s = u.is<UnitAbsyn::SPECIFIED>();
      if (!s || !s->specified.typeParameters.empty() || (unit && !sameUnits(*unit, s->specified))) {
        shared = false;
        break;
      }
      if (!first) {
        first = *loc;
        unit = s->specified;
      }
    }
  } else {
    // The sizes are not known: a Real element counts as unknown (every
    // Real variable is checked).
    found = Exp::typeof(exp).is<DAE::ET_REAL>() != nullptr;
  }
  if (shared && first) return ExpTerm{UnitAbsyn::LOC{*first, exp}, {}, store};
  if (found) ++unknownReferences;
  return std::nullopt;
}

// Every expression but the operators: constants, references, if-expressions,
// calls, arrays and matrices; none for the other records.
OptTerm buildLeaf(const Env::Env& env, const DAE::Exp& exp, bool divOrMul,
                  const HashTable::HashTable& ht, const Store& store) {
  if (const DAE::ICONST* c = exp.is<DAE::ICONST>())
    return constantTerm(exp, intString(c->value), divOrMul, ht, store);
  if (const DAE::RCONST* c = exp.is<DAE::RCONST>())
    return constantTerm(exp, realString(c->value), divOrMul, ht, store);
  if (const DAE::CREF* c = exp.is<DAE::CREF>()) {
    const long* loc = HashTable::Ops::lookup(c->componentRef, ht);
    if (loc && callArgumentDepth() > 0 && isTime(c->componentRef)) loc = nullptr;
    if (!loc) return chosenElementTerm(exp, c->componentRef, ht, store);
    return ExpTerm{UnitAbsyn::LOC{*loc, exp}, {}, store};
  }
  if (const DAE::IFEXP* e = exp.is<DAE::IFEXP>()) {
    OptTerm t = buildExp(env, e->thenBranch, false, ht, store);
    if (!t) return std::nullopt;
    OptTerm f = buildExp(env, e->elseBranch, false, ht, t->store);
    if (!f) return std::nullopt;
    ExpTerm out{UnitAbsyn::EQN{t->term, f->term, exp}, std::move(t->extraTerms), std::move(f->store)};
    append(out.extraTerms, std::move(f->extraTerms));
    return out;
  }
  if (const DAE::CALL* c = exp.is<DAE::CALL>()) return buildTermCall(env, exp, *c, ht, store);
  if (exp.is<DAE::ASUB>()) {
    if (std::optional<DAE::Exp> ref = asReference(exp)) return buildLeaf(env, *ref, divOrMul, ht, store);
  }
  if (const DAE::ARRAY* a = exp.is<DAE::ARRAY>()) {
    print("vector =" + Exp::printExpStr(exp) + "\n");
    return arrayTerm(env, exp, a->elements, ht, store);
  }
  if (const DAE::MATRIX* m = exp.is<DAE::MATRIX>()) {
    print("Matrix =" + Exp::printExpStr(exp) + "\n");
    std::vector<DAE::Exp> elements;
    for (const auto& row : m->rows)
      for (const DAE::MatrixEntry& entry : row) elements.push_back(entry.first);
    return arrayTerm(env, exp, elements, ht, store);
  }
  return std::nullopt;
}

// How a binary expression combines the terms of its operands.
enum class Combine { POWER, SUM, DIFFERENCE, PRODUCT, QUOTIENT, NONE };

struct Frame {
  const DAE::Exp* whole;
  const DAE::BINARY* binary;
  Combine how;
  MMath::Rational exponent;
  bool flag;  // the divOrMul of both operands
  Store start;
  bool leftDone = false;
  OptTerm left;
};

// A power whose exponent is an integer constant or a whole real constant.
bool constantExponent(const DAE::BINARY& b, MMath::Rational& exponent) {
  if (!b.op.is<DAE::POW>()) return false;
  if (const DAE::ICONST* k = b.right.is<DAE::ICONST>()) {
    exponent = MMath::RATIONAL{k->value, 1};
    return true;
  }
  if (const DAE::RCONST* r = b.right.is<DAE::RCONST>()) {
    try {
      const long k = realInt(r->value);
      if (realEq(realSub(intReal(k), r->value), 0.0)) {
        exponent = MMath::RATIONAL{k, 1};
        return true;
      }
    } catch (const Failure&) {
    }
  }
  return false;
}

// The term of a binary expression from the terms of its operands (each
// operand is built once). Only a sum or a difference with one operand
// without term takes the other operand's term; a product, quotient or power
// then has none, as has every other operator.
OptTerm combine(Frame& f, OptTerm right) {
  OptTerm& left = f.left;
  auto both = [&](UnitTerm term) -> OptTerm {
    ExpTerm out{std::move(term), std::move(left->extraTerms), std::move(right->store)};
    append(out.extraTerms, std::move(right->extraTerms));
    return out;
  };
  switch (f.how) {
    case Combine::POWER:
      if (!left || !right) return std::nullopt;
      return both(UnitAbsyn::POW{left->term, f.exponent, *f.whole});
    case Combine::SUM:
    case Combine::DIFFERENCE:
      if (left && right) {
        UnitTerm t = f.how == Combine::SUM
                         ? UnitTerm(UnitAbsyn::ADD{left->term, right->term, *f.whole})
                         : UnitTerm(UnitAbsyn::SUB{left->term, right->term, *f.whole});
        return both(std::move(t));
      }
      if (left) return std::move(left);
      return right;
    case Combine::PRODUCT:
      if (!left || !right) return std::nullopt;
      return both(UnitAbsyn::MUL{left->term, right->term, *f.whole});
    case Combine::QUOTIENT:
      if (!left || !right) return std::nullopt;
      return both(UnitAbsyn::DIV{left->term, right->term, *f.whole});
    case Combine::NONE:
      return std::nullopt;
  }
  return std::nullopt;
}

OptTerm buildExp(const Env::Env& env, const DAE::Exp& exp, bool divOrMul,
                 const HashTable::HashTable& ht, const Store& store) {
  std::vector<Frame> stack;
  const DAE::Exp* cur = &exp;
  bool curFlag = divOrMul;
  Store curStore = store;
  for (;;) {
    // Descend along left operands; a negation or a conversion has the term
    // of its operand.
    OptTerm result;
    for (;;) {
      if (const DAE::UNARY* u = cur->is<DAE::UNARY>()) {
        cur = &u->operand;
        continue;
      }
      if (const DAE::CAST* c = cur->is<DAE::CAST>()) {
        cur = &c->operand;
        continue;
      }
      const DAE::BINARY* b = cur->is<DAE::BINARY>();
      if (!b) {
        result = buildLeaf(env, *cur, curFlag, ht, curStore);
        break;
      }
      Frame f{cur, b, Combine::NONE, MMath::RATIONAL{1, 1}, curFlag, curStore, false, std::nullopt};
      if (constantExponent(*b, f.exponent)) {
        f.how = Combine::POWER;
      } else {
        f.flag = Exp::operatorDivOrMul(b->op);
        if (b->op.is<DAE::ADD>()) f.how = Combine::SUM;
        if (b->op.is<DAE::SUB>()) f.how = Combine::DIFFERENCE;
        if (b->op.is<DAE::MUL>()) f.how = Combine::PRODUCT;
        if (b->op.is<DAE::DIV>()) f.how = Combine::QUOTIENT;
      }
      stack.push_back(std::move(f));
      cur = &b->left;
      curFlag = stack.back().flag;
    }
    // Ascend: a finished left operand starts its right one, a finished
    // right operand completes its expression.
    for (;;) {
      if (stack.empty()) return result;
      Frame& f = stack.back();
      if (!f.leftDone) {
        f.leftDone = true;
        f.left = std::move(result);
        curStore = f.left ? f.left->store : f.start;
        cur = &f.binary->right;
        // The constant exponent of a power is a pure number: its entry holds
        // the dimensionless unit, so it leaves nothing of the store unknown.
        curFlag = f.how == Combine::POWER ? true : f.flag;
        break;
      }
      result = combine(f, std::move(result));
      stack.pop_back();
    }
  }
}

}  // namespace

ExpTerm buildTermExp(const Env::Env& env, const DAE::Exp& exp, bool divOrMul,
                     const HashTable::HashTable& ht, const Store& store) {
  OptTerm t = buildExp(env, exp, divOrMul, ht, store);
  if (!t) fail();
  return std::move(*t);
}

ExpListTerms buildTermExpList(const Env::Env& env, const std::vector<DAE::Exp>& exps,
                              const HashTable::HashTable& ht, const Store& store) {
  ExpListTerms out{{}, {}, store};
  out.terms.reserve(exps.size());
  for (size_t i = 0; i < exps.size(); ++i) {
    OptTerm t = buildExp(env, exps[i], false, ht, out.store);
    if (!t) {
      // One line per list level on the way out: the failing element first,
      // back to the first element.
      for (size_t j = i + 1; j-- > 0;)
        print("buildTermExpList failed for exp" + Exp::printExpStr(exps[j]) + "\n");
      fail();
    }
    out.terms.push_back(std::move(t->term));
    append(out.extraTerms, std::move(t->extraTerms));
    out.store = std::move(t->store);
  }
  return out;
}

std::vector<UnitTerm> buildArrayElementTerms(const std::vector<UnitTerm>& terms,
                                             const std::vector<DAE::Exp>& exps) {
  // Elements are paired 1-2, 3-4, ...; the list holds an odd last element's
  // own term first, then the pairs from the last to the first.
  const size_t pairs = terms.size() / 2;
  if (exps.size() < 2 * pairs) fail();
  std::vector<UnitTerm> out;
  out.reserve(pairs + 1);
  if (terms.size() % 2 == 1) out.push_back(terms.back());
  for (size_t p = pairs; p-- > 0;) {
    const DAE::Exp& e1 = exps[2 * p];
    const DAE::Exp& e2 = exps[2 * p + 1];
    DAE::Exp both = DAE::ARRAY{Exp::typeof(e1), true, {e1, e2}};
    out.push_back(UnitAbsyn::EQN{terms[2 * p], terms[2 * p + 1], std::move(both)});
  }
  return out;
}

namespace {

// The term of lhs = rhs (its EQN, then the extra terms of the left side and
// of the right side); nothing, and the store as it was, when a side has no
// term.
void addEquation(const Env::Env& env, const DAE::Exp& lhs, const DAE::Exp& rhs, const HashTable::HashTable& ht,
                 TermsResult& out) {
  OptTerm l = buildExp(env, lhs, false, ht, out.store);
  if (!l) return;
  OptTerm r = buildExp(env, rhs, false, ht, l->store);
  if (!r) return;
  out.terms.push_back(UnitAbsyn::EQN{l->term, r->term, difference(lhs, rhs)});
  append(out.terms, std::move(l->extraTerms));
  append(out.terms, std::move(r->extraTerms));
  out.store = std::move(r->store);
}

// The iterators of the for statements around a statement, innermost first,
// each with the value of the iteration being checked.
using IteratorValues = std::vector<std::pair<DAE::Exp, DAE::Exp>>;

DAE::Exp withIteratorValues(const DAE::Exp& e, const IteratorValues& values) {
  if (values.empty()) return e;
  DAE::Exp out = e;
  for (const auto& [iterator, value] : values) out = Exp::replaceExp(out, iterator, value).first;
  return Exp::simplify(out);
}

// The k-th element of an array: a reference whose subscripts choose several
// indices of a dimension (a constant range or slice, a whole dimension)
// takes the k-th of them there, a reference with fewer subscripts than
// dimensions takes k as its next one; any other array is subscripted and
// simplified.
DAE::Exp elementOf(const DAE::Exp& e, long k) {
  if (const auto* c = e.is<DAE::CREF>()) {
    if (const auto* id = c->componentRef.is<DAE::CREF_IDENT>()) {
      const auto* array = id->type.is<DAE::ET_ARRAY>();
      const size_t dims = array ? array->dimensions.size() : 0;
      for (size_t p = 0; p < dims; ++p) {
        const DAE::Subscript* s = p < id->subscripts.size() ? &id->subscripts[p] : nullptr;
        if (s && s->is<DAE::INDEX>()) continue;
        // A slice that is not constant has no element told here.
        const auto* slice = s ? s->is<DAE::SLICE>() : nullptr;
        const std::optional<std::vector<long>> values =
            slice ? sliceValues(*slice) : subscriptValues(s, array->dimensions[p]);
        if (!values || k < 1 || static_cast<size_t>(k) > values->size()) break;
        std::vector<DAE::Subscript> subs = id->subscripts;
        subs.resize(std::max(subs.size(), p + 1), DAE::WHOLEDIM{});
        subs[p] = DAE::INDEX{DAE::ICONST{(*values)[static_cast<size_t>(k - 1)]}};
        return DAE::CREF{DAE::CREF_IDENT{id->ident, id->type, std::move(subs)}, Exp::unliftArray(c->type)};
      }
    }
  }
  return Exp::simplify(DAE::ASUB{e, {DAE::ICONST{k}}});
}

// An assignment of an array of known sizes (a whole array, a slice) is the
// assignments of its elements, as an array equation is the equations of its
// elements. The sizes are those of the target's type, each dimension taken
// once.
void addAssignment(const Env::Env& env, const DAE::Exp& lhs, const DAE::Exp& rhs, const HashTable::HashTable& ht,
                   TermsResult& out, const std::vector<std::optional<long>>& sizes, size_t dim) {
  if (dim >= sizes.size() || !sizes[dim] || *sizes[dim] < 0) {
    addEquation(env, lhs, rhs, ht, out);
    return;
  }
  for (long k = 1; k <= *sizes[dim]; ++k) addAssignment(env, elementOf(lhs, k), elementOf(rhs, k), ht, out, sizes, dim + 1);
}

// The sizes of an assignment's target. Those of a reference are told by
// its variable's dimensions and its subscripts: an index takes its
// dimension away (x[j] is one element whatever the type the reference
// carries), a slice has its own size, a dimension without subscript stays.
std::vector<std::optional<long>> targetSizes(const DAE::Exp& lhs) {
  const auto* c = lhs.is<DAE::CREF>();
  const auto* id = c ? c->componentRef.is<DAE::CREF_IDENT>() : nullptr;
  const auto* array = id ? id->type.is<DAE::ET_ARRAY>() : nullptr;
  if (id && (!array || id->subscripts.size() <= array->dimensions.size())) {
    std::vector<std::optional<long>> sizes;
    const size_t dims = array ? array->dimensions.size() : 0;
    for (size_t p = 0; p < dims; ++p) {
      const DAE::Subscript* s = p < id->subscripts.size() ? &id->subscripts[p] : nullptr;
      if (s && s->is<DAE::INDEX>()) continue;
      if (const auto* slice = s ? s->is<DAE::SLICE>() : nullptr) {
        const std::optional<std::vector<long>> values = sliceValues(*slice);
        sizes.push_back(values ? std::optional<long>(static_cast<long>(values->size())) : std::nullopt);
        continue;
      }
      sizes.push_back(array->dimensions[p]);
    }
    if (array || !Exp::typeof(lhs).is<DAE::ET_ARRAY>()) return sizes;
  }
  const DAE::ExpType type = Exp::typeof(lhs);
  const auto* a = type.is<DAE::ET_ARRAY>();
  return a ? a->dimensions : std::vector<std::optional<long>>{};
}

void addAssignment(const Env::Env& env, const DAE::Exp& lhs, const DAE::Exp& rhs, const HashTable::HashTable& ht,
                   TermsResult& out) {
  const std::optional<DAE::Exp> ref = asReference(lhs);
  const DAE::Exp& target = ref ? *ref : lhs;
  addAssignment(env, target, rhs, ht, out, targetSizes(target), 0);
}

// The values of a for statement's range, when it is constant.
std::optional<std::vector<DAE::Exp>> rangeValues(const Env::Env& env, const DAE::Exp& range) {
  try {
    auto [cache, value, st] =
        Ceval::ceval(Env::emptyCache(), env, range, false, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET);
    const auto* array = value.is<Values::ARRAY>();
    if (!array) return std::nullopt;
    std::vector<DAE::Exp> values;
    values.reserve(array->elements.size());
    for (const Values::Value& v : array->elements) values.push_back(ValuesUtil::valueExp(v));
    return values;
  } catch (const Failure&) {
  }
  return std::nullopt;
}

// An assignment x := e and a reinit(x, e) equate the units of x and e as the
// equation x = e does, wherever they stand: in an algorithm section, in
// when, if, for and while statements. A for statement over a constant range
// is checked once per value, as a for equation is unrolled. Statements
// that carry no unit (calls without outputs, asserts, terminate, break,
// return) give nothing.
void addStatements(const Env::Env& env, const std::vector<Algorithm::Statement>& statements,
                   const HashTable::HashTable& ht, TermsResult& out, const IteratorValues& values = {}) {
  for (const Algorithm::Statement& s : statements) {
    if (const auto* a = s.is<Algorithm::STMT_ASSIGN>()) {
      addAssignment(env, withIteratorValues(a->lhs, values), withIteratorValues(a->rhs, values), ht, out);
    } else if (const auto* a = s.is<Algorithm::STMT_ASSIGN_ARR>()) {
      // The statement may carry the element type: the target's sizes are
      // the value's.
      const DAE::Exp rhs = withIteratorValues(a->rhs, values);
      const DAE::ExpType rhsType = Exp::typeof(rhs);
      const DAE::ExpType& type = rhsType.is<DAE::ET_ARRAY>() ? rhsType : a->type;
      addAssignment(env, withIteratorValues(DAE::CREF{a->componentRef, type}, values), rhs, ht, out);
    } else if (const auto* r = s.is<Algorithm::STMT_REINIT>()) {
      addEquation(env, withIteratorValues(r->variable, values), withIteratorValues(r->value, values), ht, out);
    } else if (const auto* i = s.is<Algorithm::STMT_IF>()) {
      addStatements(env, i->statements, ht, out, values);
      for (const Algorithm::Else* e = &i->elseBranch; e;) {
        if (const auto* elseIf = e->is<Algorithm::ELSEIF>()) {
          addStatements(env, elseIf->statements, ht, out, values);
          e = &elseIf->elseBranch;
        } else {
          if (const auto* last = e->is<Algorithm::ELSE>()) addStatements(env, last->statements, ht, out, values);
          e = nullptr;
        }
      }
    } else if (const auto* f = s.is<Algorithm::STMT_FOR>()) {
      const std::optional<std::vector<DAE::Exp>> range = rangeValues(env, withIteratorValues(f->range, values));
      if (!range) {
        addStatements(env, f->statements, ht, out, values);
        continue;
      }
      const DAE::Exp iterator = DAE::CREF{DAE::CREF_IDENT{f->iterator, f->type, {}}, f->type};
      IteratorValues inner;
      inner.reserve(values.size() + 1);
      inner.emplace_back(iterator, DAE::Exp(DAE::ICONST{0}));
      inner.insert(inner.end(), values.begin(), values.end());
      for (const DAE::Exp& v : *range) {
        inner.front().second = v;
        addStatements(env, f->statements, ht, out, inner);
      }
    } else if (const auto* w = s.is<Algorithm::STMT_WHILE>()) {
      addStatements(env, w->statements, ht, out, values);
    } else if (const auto* when = s.is<Algorithm::STMT_WHEN>()) {
      for (const Algorithm::STMT_WHEN* c = when; c;) {
        addStatements(env, c->statements, ht, out, values);
        c = c->elseWhen ? c->elseWhen->is<Algorithm::STMT_WHEN>() : nullptr;
      }
    }
  }
}

void addElements(const Env::Env& env, const std::vector<DAE::Element>& elements, const HashTable::HashTable& ht,
                 TermsResult& out) {
  for (const DAE::Element& e : elements) {
    if (const DAE::VAR* v = e.is<DAE::VAR>()) {
      if (v->componentRef.is<DAE::CREF_IDENT>() && v->binding)
        addEquation(env, crefOther(v->componentRef), *v->binding, ht, out);
    } else if (const DAE::DEFINE* d = e.is<DAE::DEFINE>()) {
      addEquation(env, crefOther(d->componentRef), d->exp, ht, out);
    } else if (const DAE::EQUATION* q = e.is<DAE::EQUATION>()) {
      addEquation(env, q->lhs, q->rhs, ht, out);
    } else if (const DAE::EQUEQUATION* q = e.is<DAE::EQUEQUATION>()) {
      addEquation(env, crefOther(q->cref1), crefOther(q->cref2), ht, out);
    } else if (const DAE::ALGORITHM* a = e.is<DAE::ALGORITHM>()) {
      addStatements(env, a->algorithm.statementLst, ht, out);
    } else if (const DAE::REINIT* r = e.is<DAE::REINIT>()) {
      addEquation(env, crefOther(r->componentRef), r->exp, ht, out);
    } else if (const DAE::WHEN_EQUATION* w = e.is<DAE::WHEN_EQUATION>()) {
      // The equations and reinits of a when-clause and of its elsewhen
      // branches hold when they are active: their units must agree.
      for (const DAE::WHEN_EQUATION* c = w; c;) {
        addElements(env, c->equations, ht, out);
        c = c->elsewhen ? c->elsewhen->is<DAE::WHEN_EQUATION>() : nullptr;
      }
    }
  }
}

}  // namespace

TermsResult buildTerms(const Env::Env& env, const DAE::DAElist& dae, const HashTable::HashTable& ht,
                       const Store& store) {
  TermsResult out{{}, store};
  addElements(env, dae.elements, ht, out);
  return out;
}

int& callArgumentDepth() {
  thread_local int depth = 0;
  return depth;
}

UnitTermsResult instBuildUnitTerms(const Env::Env& env, const DAE::DAElist& dae1,
                                   const DAE::DAElist& dae2, const UnitAbsyn::InstStore& instStore) {
  if (!unitChecking()) return {UnitAbsyn::noStore, {}};
  const UnitAbsyn::INSTSTORE* s = instStore.is<UnitAbsyn::INSTSTORE>();
  if (!s) return {UnitAbsyn::noStore, {}};
  try {
    const long unknownBefore = unknownReferences;
    // time has one unit wherever the class reads it, taken from the terms
    // as that of a variable without a declared unit: y = w*time and z =
    // w*time with y in kg and z in m are inconsistent. The location is the
    // table's; the completeness test passes over it (a class that reads
    // time only in a condition stays complete).
    Store store = s->store;
    HashTable::HashTable ht = s->ht;
    const DAE::ComponentRef timeRef = DAE::CREF_IDENT{"time", DAE::ET_REAL{}, {}};
    if (ht.bucketCount > 0 && !HashTable::Ops::lookup(timeRef, ht)) {
      auto [withTime, loc] = add(UnitAbsyn::UNSPECIFIED{}, store);
      store = std::move(withTime);
      ht = HashTable::add({timeRef, loc}, ht);
    }
    TermsResult t1 = buildTerms(env, dae1, ht, store);
    TermsResult t2 = buildTerms(env, dae2, ht, t1.store);
    Store s3 = createTypeParameterLocations(t2.store);
    // A reference whose unit cannot be told leaves a location of its own
    // unknown: the units are incomplete unless they are inconsistent.
    if (unknownReferences != unknownBefore) s3 = add(UnitAbsyn::UNSPECIFIED{}, s3).first;
    std::vector<UnitTerm> terms = std::move(t1.terms);
    append(terms, std::move(t2.terms));
    std::reverse(terms.begin(), terms.end());
    return {UnitAbsyn::INSTSTORE{std::move(s3), std::move(ht), s->result}, std::move(terms)};
  } catch (const Failure&) {
  }
  print("instBuildUnitTerms failed!!\n");
  fail();
}

}  // namespace UnitAbsynBuilder
