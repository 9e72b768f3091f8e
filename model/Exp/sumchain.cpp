// What the simplification knows of nodes across calls: the last few
// expressions that are their own simplified form, and long sums in normal
// form with an index of their terms, so that adding a term to such a sum
// costs the new term and not the whole sum again.
//
// A node that is its own result stays so: the rules read nothing but the
// tree (the options that change them are the trace and failtrace, under
// which nothing here is used). Each table holds its nodes, so an address is
// never taken by another node while it is listed.
#include <deque>
#include <memory>
#include <unordered_map>

#include "model/Exp.hpp"
#include "model/Exp/internal.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace Exp {

using namespace DAE;

namespace {

// The index of a known sum: its terms in order, and each term's base (the
// term without its constant coefficient) by its hash, to find the terms a new
// one would join. `pass1`: every term is its own result of simplify1 and none
// is a negation, so that the sum is its own result of simplify1 too (no rule
// of an addition applies to non-constant operands that are not negations).
//
// A sum may also begin with one constant, a non-zero Integer or Real number
// (`head`): the rules put the folded constants of a sum first, then the other
// terms as makeSum nests them (`body`), the addition typed as the body.
struct SumIndex {
  DAE::Exp head;
  std::deque<DAE::Exp> terms;
  std::unordered_multimap<size_t, DAE::Exp> bases;
  bool pass1 = true;
};

struct Fixed {
  DAE::Exp node;
  bool pass1 = false, pass2 = false;
};

struct Known {
  DAE::Exp node;
  std::shared_ptr<SumIndex> index;
};

// A few slots each: the front end hands the result of one call to the next.
constexpr size_t fixedSlots = 8;
constexpr size_t sumSlots = 4;

struct Memory {
  Fixed fixed[fixedSlots];
  size_t nextFixed = 0;
  Known sums[sumSlots];
  size_t nextSum = 0;
};

Memory& memory() {
  static Memory* const m = new Memory;
  return *m;
}

Known* findSum(const DAE::Exp& e) {
  for (Known& k : memory().sums)
    if (!k.node.empty() && k.node.sameNode(e)) return &k;
  return nullptr;
}

void enterSum(const DAE::Exp& e, std::shared_ptr<SumIndex> index) {
  Memory& m = memory();
  m.sums[m.nextSum] = Known{e, std::move(index)};
  m.nextSum = (m.nextSum + 1) % sumSlots;
}

bool isAdd(const DAE::Exp& e) {
  auto b = e.is<BINARY>();
  return b && b->op.is<ADD>();
}

// Whether the right-nested spine of additions of e has at least n operators.
bool spineAtLeast(const DAE::Exp& e, size_t n) {
  const DAE::Exp* x = &e;
  for (size_t k = 0; k < n; ++k) {
    auto b = x->is<BINARY>();
    if (!b || !b->op.is<ADD>()) return false;
    x = &b->right;
  }
  return true;
}

struct Term {
  DAE::Exp base;
  size_t hash;
  bool pass1;
};

bool isNegation(const DAE::Exp& e) {
  auto u = e.is<UNARY>();
  return u && u->op.is<UMINUS>();
}

// A term that the normal form of a sum gives back as it is: its own only
// term, not constant, its own result of simplify2, and the same tree after
// the coefficient is taken off and put back as simplifyAdd does.
std::optional<Term> stableTerm(const DAE::Exp& t) {
  std::vector<DAE::Exp> ts = terms(t);
  if (ts.size() != 1 || !ts[0].sameNode(t)) return std::nullopt;
  if (isConst(t)) return std::nullopt;
  if ((t.is<BINARY>() || t.is<UNARY>()) && !detail::sameTree(simplify2(t), t)) return std::nullopt;
  const CoeffPair p = simplifyBinaryAddCoeff2(t);
  auto back = tryCall([&] { return simplifyAddMakeMul(simplifyAddJoinTerms({p})); });
  if (!back || back->size() != 1 || !detail::sameTree((*back)[0], t)) return std::nullopt;
  const bool pass1 = !isNegation(t) && detail::sameTree(simplify1(t), t);
  return Term{p.first, expHash(p.first), pass1};
}

bool equalBases(const DAE::Exp& earlier, const DAE::Exp& later) {
  try {
    return expEqual(earlier, later);
  } catch (const Failure&) {
    return false;
  }
}

// Whether a base would join one of the index's: `after` when the base comes
// after the index's terms in the sum, else before them.
bool joinsIndex(const SumIndex& index, const Term& t, bool after) {
  auto range = index.bases.equal_range(t.hash);
  for (auto it = range.first; it != range.second; ++it)
    if (after ? equalBases(it->second, t.base) : equalBases(t.base, it->second)) return true;
  return false;
}

// Enters a term's base; the term itself goes to the front or the back of the
// list as it stands in the sum.
void enterTerm(SumIndex& index, const Term& t) {
  index.bases.emplace(t.hash, t.base);
  index.pass1 = index.pass1 && t.pass1;
}

bool scalarSum(const DAE::Exp& e) {
  auto t = tryCall([&] { return typeof(e); });
  return t && (t->is<ET_INT>() || t->is<ET_REAL>());
}

bool headConstant(const DAE::Exp& c) { return (c.is<ICONST>() || c.is<RCONST>()) && !isZero(c); }

// The sum of a constant and a body as the rules make it.
DAE::Exp withHead(const DAE::Exp& head, const DAE::Exp& body) {
  if (head.empty()) return body;
  return BINARY{head, ADD{typeof(body)}, body};
}

// The terms after the constant.
const DAE::Exp& bodyOf(const DAE::Exp& sum, const SumIndex& index) {
  return index.head.empty() ? sum : sum.as<BINARY>().right;
}

// The index of e when e is a long sum in normal form (see knownSum), checked
// term by term; nothing otherwise.
std::shared_ptr<SumIndex> checkedSum(const DAE::Exp& e) {
  DAE::Exp head;
  const DAE::Exp* body = &e;
  if (auto b = e.is<BINARY>(); b && b->op.is<ADD>() && headConstant(b->left)) {
    head = b->left;
    body = &b->right;
    if (!(b->op == Operator(ADD{typeof(*body)}))) return nullptr;
  }
  const DAE::Exp& chain = *body;
  if (!spineAtLeast(chain, detail::sumChainMin - 1) || !scalarSum(chain)) return nullptr;
  const std::vector<DAE::Exp> ts = terms(chain);
  if (ts.size() < detail::sumChainMin) return nullptr;
  auto rebuilt = tryCall([&] { return makeSum(ts); });
  if (!rebuilt || !detail::sameTree(*rebuilt, chain)) return nullptr;
  auto index = std::make_shared<SumIndex>();
  index->bases.reserve(ts.size());
  for (const DAE::Exp& t : ts) {
    auto st = stableTerm(t);
    if (!st || joinsIndex(*index, *st, true)) return nullptr;
    enterTerm(*index, *st);
  }
  index->terms.assign(ts.begin(), ts.end());
  index->head = head;
  return index;
}

// The index of the known sum e, taken out of the list (so that a nested call
// meeting e again checks it anew rather than changing this index), or made
// by checking e; null when e is not a known sum.
std::shared_ptr<SumIndex> takeSum(const DAE::Exp& e) {
  if (Known* k = findSum(e)) {
    std::shared_ptr<SumIndex> index = std::move(k->index);
    *k = Known{};
    return index;
  }
  if (!isAdd(e)) return nullptr;
  return checkedSum(e);
}

// Terms ls[0 .. n-1] put before the sum r, as makeSum builds them followed
// by r's terms: r is shared.
// Every addition is typed as r (an addition is typed as its operator), so
// they share one operator.
template <class List>
DAE::Exp prepend(const List& ls, size_t n, const DAE::Exp& r) {
  if (n == 0) return r;
  const Operator op = ADD{typeof(r)};
  DAE::Exp acc = r;
  for (size_t k = n; k-- > 0;) acc = BINARY{ls[k], op, std::move(acc)};
  return acc;
}

}  // namespace

namespace detail {

bool shortcutsOn() { return !RuntimeOptions::traceFlag() && !ZubOptions::debugFlag("failtrace"); }

bool knownFixed(const DAE::Exp& e, int pass) {
  for (const Fixed& f : memory().fixed)
    if (!f.node.empty() && f.node.sameNode(e) && (pass == 1 ? f.pass1 : f.pass2)) return shortcutsOn();
  if (pass == 1)
    if (Known* k = findSum(e); k && k->index->pass1) return shortcutsOn();
  return false;
}

void noteFixed(const DAE::Exp& e, int pass) {
  if (!e.is<BINARY>() && !e.is<UNARY>()) return;
  Memory& m = memory();
  for (Fixed& f : m.fixed) {
    if (!f.node.empty() && f.node.sameNode(e)) {
      (pass == 1 ? f.pass1 : f.pass2) = true;
      return;
    }
  }
  Fixed& f = m.fixed[m.nextFixed];
  f = Fixed{e, pass == 1, pass == 2};
  m.nextFixed = (m.nextFixed + 1) % fixedSlots;
}

bool knownSum(const DAE::Exp& e) { return findSum(e) && shortcutsOn(); }

std::optional<DAE::Exp> joinSums(const DAE::Exp& l, const DAE::Exp& r) {
  // Cheap refusals first: a sum is known or checked only when long; a sum
  // added to itself joins every term.
  const bool lLong = findSum(l) || spineAtLeast(l, detail::sumChainMin - 1);
  const bool rLong = findSum(r) || spineAtLeast(r, detail::sumChainMin - 1);
  if ((!lLong && !rLong) || l.sameNode(r) || !shortcutsOn()) return std::nullopt;
  std::shared_ptr<SumIndex> li = lLong ? takeSum(l) : nullptr;
  std::shared_ptr<SumIndex> ri = rLong ? takeSum(r) : nullptr;
  if (!li && !ri) return std::nullopt;
  // Constants of both sides are folded by the rules.
  const bool twoConstants = li && ri ? !li->head.empty() && !ri->head.empty()
                            : li    ? !li->head.empty() && isConst(r)
                                    : !ri->head.empty() && isConst(l);
  if (twoConstants) {
    if (li) enterSum(l, std::move(li));
    if (ri) enterSum(r, std::move(ri));
    return std::nullopt;
  }
  // Whatever the outcome, each index goes back to the list with its sum or
  // with the sum made of both.
  std::optional<DAE::Exp> result;
  std::shared_ptr<SumIndex> joined;
  try {
    if (li && ri) {
      // Each term of the shorter sum is looked up in the longer one's index.
      const bool lShorter = li->terms.size() <= ri->terms.size();
      const SumIndex& shorter = lShorter ? *li : *ri;
      SumIndex& longer = lShorter ? *ri : *li;
      std::vector<Term> moved;
      moved.reserve(shorter.terms.size());
      bool joins = false;
      for (const DAE::Exp& t : shorter.terms) {
        const CoeffPair p = simplifyBinaryAddCoeff2(t);
        moved.push_back(Term{p.first, expHash(p.first), shorter.pass1});
        if ((joins = joinsIndex(longer, moved.back(), !lShorter))) break;
      }
      if (!joins) {
        const DAE::Exp head = li->head.empty() ? ri->head : li->head;
        result = withHead(head, prepend(li->terms, li->terms.size(), bodyOf(r, *ri)));
        longer.head = head;
        for (const Term& t : moved) enterTerm(longer, t);
        if (lShorter)
          longer.terms.insert(longer.terms.begin(), li->terms.begin(), li->terms.end());
        else
          longer.terms.insert(longer.terms.end(), ri->terms.begin(), ri->terms.end());
        joined = lShorter ? ri : li;
      }
    } else if (ri && headConstant(l) && ri->head.empty()) {
      // A constant and a known sum: the constant comes first.
      result = withHead(l, r);
      ri->head = l;
      joined = ri;
    } else if (li && headConstant(r) && li->head.empty()) {
      result = withHead(r, l);
      li->head = r;
      joined = li;
    } else if (ri) {
      // A term put before a known sum: the sum is shared.
      auto t = stableTerm(l);
      if (t && !joinsIndex(*ri, *t, false)) {
        result = withHead(ri->head, prepend(std::vector<DAE::Exp>{l}, 1, bodyOf(r, *ri)));
        enterTerm(*ri, *t);
        ri->terms.push_front(l);
        joined = ri;
      }
    } else {
      // A term put after a known sum: the sum is made again with it last,
      // the last pair as makeSum makes it.
      auto t = stableTerm(r);
      if (t && !joinsIndex(*li, *t, true)) {
        const std::deque<DAE::Exp>& ts = li->terms;
        result = withHead(li->head, prepend(ts, ts.size() - 1, makeSum({ts.back(), r})));
        enterTerm(*li, *t);
        li->terms.push_back(r);
        joined = li;
      }
    }
  } catch (const Failure&) {
    // The rules meet the same failure and give what they give for it.
    result.reset();
    joined.reset();
  }
  if (result) {
    if (scalarSum(*result)) enterSum(*result, std::move(joined));
    return result;
  }
  if (li) enterSum(l, std::move(li));
  if (ri) enterSum(r, std::move(ri));
  return std::nullopt;
}

}  // namespace detail

namespace {

bool fastPathsOn() { return detail::shortcutsOn() && !ZubOptions::getNoSimplify(); }

// A reference of a number type whose product with another reference of the
// type is typed as them: the operator of such a product, else nothing.
std::optional<Operator> productOf(const DAE::Exp& x) {
  auto c = x.is<CREF>();
  if (!c) return std::nullopt;
  if (c->type.is<ET_REAL>()) return Operator(MUL{ET_REAL{}});
  if (c->type.is<ET_INT>()) return Operator(MUL{ET_INT{}});
  return std::nullopt;
}

// The factors of e, with their positions by hash, when e is a product of at
// least `min` distinct references of one number type as makeProductLst nests
// them.
bool productFactors(const DAE::Exp& e, size_t min, std::vector<DAE::Exp>& factors,
                    std::unordered_multimap<size_t, size_t>& hashes) {
  auto top = e.is<BINARY>();
  const std::optional<Operator> op = top ? productOf(top->left) : std::nullopt;
  if (!op) return false;
  std::vector<DAE::Exp> fs;
  const DAE::Exp* x = &e;
  while (auto b = x->is<BINARY>()) {
    if (!(b->op == *op)) return false;
    fs.push_back(b->left);
    x = &b->right;
  }
  fs.push_back(*x);
  if (fs.size() < min) return false;
  std::unordered_multimap<size_t, size_t> byHash;
  byHash.reserve(fs.size());
  for (size_t i = 0; i < fs.size(); ++i) {
    const std::optional<Operator> own = productOf(fs[i]);
    if (!own || !(*own == *op)) return false;
    const size_t h = expHash(fs[i]);
    auto range = byHash.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (equalBases(fs[it->second], fs[i])) return false;
    byHash.emplace(h, i);
  }
  factors = std::move(fs);
  hashes = std::move(byHash);
  return true;
}

}  // namespace

bool detail::plainProduct(const DAE::Exp& e) {
  auto b = e.is<BINARY>();
  if (!b || !b->op.is<MUL>()) return false;
  std::vector<DAE::Exp> fs;
  std::unordered_multimap<size_t, size_t> hashes;
  return productFactors(e, sumChainMin, fs, hashes);
}

// What the chain holds besides its result: the index of a known sum taken out
// of the memory (given back when the chain asks the rules), or the factors of
// a product of distinct references of one number type. `pending`: levels were added to the
// list since `current` was made.
struct ChainSimplifier::State {
  DAE::Exp current;
  bool pending = false;
  std::shared_ptr<SumIndex> sum;
  bool product = false;
  std::vector<DAE::Exp> factors;
  std::unordered_multimap<size_t, size_t> factorHashes;

  // A level that adds a term r to the known sum, as simplify gives it: the
  // level's operand is its own result of simplify1, so the addition is its
  // own (no rule of an addition applies to the sum and a term that is neither
  // constant nor a negation); simplify2 takes the sum as known and joins it
  // with the operand's simplify2 result, a single term, after its last term.
  bool appendTerm(const Operator& op, const DAE::Exp& x) {
    const ExpType& t = op.as<ADD>().type;
    if (product || !(t.is<ET_REAL>() || t.is<ET_INT>())) return false;
    if (!sum) {
      Known* k = findSum(current);
      if (!k) return false;
      sum = std::move(k->index);
      *k = Known{};
    }
    SumIndex& index = *sum;
    if (!index.pass1 || isNegation(x) || isConst(x) || isZero(x) || !simplify1(x).sameNode(x)) return false;
    const DAE::Exp r = simplify2(x);
    if (isConst(r) || findSum(r) || spineAtLeast(r, detail::sumChainMin - 1)) return false;
    const std::optional<Term> term = stableTerm(r);
    if (!term || joinsIndex(index, *term, true)) return false;
    // The sum is typed as makeSum types its last pair; one that is not a
    // number is not known to the next level.
    auto last = tryCall([&] { return typeof(index.terms.back()); });
    const ExpType type = last ? *last : typeof(r);
    if (!(type.is<ET_REAL>() || type.is<ET_INT>())) return false;
    enterTerm(index, *term);
    index.terms.push_back(r);
    pending = true;
    return true;
  }

  bool takeProduct() {
    if (!productFactors(current, 2, factors, factorHashes)) return false;
    product = true;
    return true;
  }

  // A level that multiplies such a product by another distinct reference of
  // its type: no rule of a product applies, its factors are their own
  // simplified forms with exponent one, and none joins another, so simplify
  // gives makeProductLst of the factors with the new one last.
  bool appendFactor(const Operator& op, const DAE::Exp& x) {
    const std::optional<Operator> own = productOf(x);
    if (sum || !own || !(op == *own) || !simplify1(x).sameNode(x)) return false;
    if (!product && (pending || !takeProduct())) return false;
    if (!(factors[0].as<CREF>().type == x.as<CREF>().type)) return false;
    const size_t h = expHash(x);
    auto range = factorHashes.equal_range(h);
    for (auto it = range.first; it != range.second; ++it)
      if (equalBases(factors[it->second], x)) return false;
    factorHashes.emplace(h, factors.size());
    factors.push_back(x);
    pending = true;
    return true;
  }

  // The tree of the levels added; the sum's index goes back to the memory.
  void settle() {
    if (pending && sum) {
      const std::deque<DAE::Exp>& ts = sum->terms;
      const size_t n = ts.size();
      current = withHead(sum->head, prepend(ts, n - 2, makeSum({ts[n - 2], ts[n - 1]})));
    } else if (pending && product) {
      const size_t n = factors.size();
      const Operator op = *productOf(factors[0]);
      DAE::Exp acc = BINARY{factors[n - 2], op, factors[n - 1]};
      for (size_t k = n - 2; k-- > 0;) acc = BINARY{factors[k], op, std::move(acc)};
      current = std::move(acc);
    }
    if (sum) enterSum(current, std::move(sum));
    sum.reset();
    pending = product = false;
    factors.clear();
    factorHashes.clear();
  }
};

ChainSimplifier::ChainSimplifier(const DAE::Exp& first) : state_(new State) { state_->current = first; }

ChainSimplifier::~ChainSimplifier() { delete state_; }

void ChainSimplifier::add(const DAE::Operator& op, const DAE::Exp& operand) {
  if (fastPathsOn()) {
    try {
      if (op.is<ADD>() && state_->appendTerm(op, operand)) return;
      if (op.is<MUL>() && state_->appendFactor(op, operand)) return;
    } catch (const Failure&) {
      // The rules meet the same failure and give what they give for it.
    }
  }
  state_->settle();
  state_->current = simplify(BINARY{state_->current, op, operand});
}

void ChainSimplifier::restart(const DAE::Exp& e) {
  // The levels added are dropped unbuilt, and with them the index.
  if (state_->pending) state_->sum.reset();
  state_->pending = false;
  state_->settle();
  state_->current = e;
}

DAE::Exp ChainSimplifier::result() {
  state_->settle();
  return state_->current;
}

void resetSimplifyMemory() {
  Memory& m = memory();
  for (Fixed& f : m.fixed) f = Fixed{};
  for (Known& k : m.sums) k = Known{};
  m.nextFixed = m.nextSum = 0;
}

}  // namespace Exp
