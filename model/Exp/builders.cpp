// Builders of typed expressions: sums, products, quotients and differences
// that fold neutral elements and zero factors, constants, small records,
// lists and arrays, and the noEvent helpers.
#include <cmath>
#include <cstdlib>

#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Exp {

using namespace DAE;

namespace {

// "-<what> failed, exp lst:" with the expressions from position `from` on.
void traceFailedList(const char* what, const std::vector<DAE::Exp>& l, size_t from) {
  // The flag is tested first, so no text is built for a list unless failtrace is on.
  if (!ZubOptions::debugFlag("failtrace")) return;
  std::string text = std::string("-Exp.") + what + " failed, exp lst:";
  Debug::fprint("failtrace", text);
  std::string list;
  for (size_t i = from; i < l.size(); ++i) {
    if (i > from) list += ", ";
    appendExpStr(list, l[i]);
  }
  Debug::fprint("failtrace", list);
  Debug::fprint("failtrace", "\n");
}

// The zero takes its type from e: an ET_INT expression gives the integer 0, every other type gives
// 0.0.
DAE::Exp zeroOf(const DAE::Exp& e) { return makeConstZero(typeof(e)); }

// Matches 1/x written with DIV; a DIV_ARRAY_SCALAR quotient does not match. On success out points
// at the node held by e, so e must outlive it; on false out keeps its old value.
bool isScalarDivByOne(const DAE::Exp& e, const BINARY*& out) {
  auto b = e.is<BINARY>();
  if (!b || !b->op.is<DIV>() || !isConstOne(b->left)) return false;
  out = b;
  return true;
}

// The product of l from position i on. The product of the rest is computed
// at most once per level, whichever rules ask for it: a failing rest would
// otherwise be computed again by a later rule at every level.
DAE::Exp productFrom(const std::vector<DAE::Exp>& l, size_t i) {
  RuntimeOptions::enter("Exp.makeProductLst");
  // The subtraction is unsigned, so i must not exceed l.size(). The recursion keeps to this: a
  // level with no factors left returns before it can ask for a rest.
  const size_t n = l.size() - i;
  if (n == 0) return RCONST{1.0};
  const DAE::Exp& e1 = l[i];
  std::optional<DAE::Exp> rest;
  bool restFailed = false;
  // Remembers a failure as well as a result. A remembered failure is thrown again for each rule
  // that asks, and that rule's own catch turns it into a step to the next rule. The returned
  // reference points into this level's rest and ends with it.
  auto restProduct = [&]() -> const DAE::Exp& {
    if (!rest && !restFailed) {
      try {
        rest = productFrom(l, i + 1);
      } catch (const Failure&) {
        restFailed = true;
      }
    }
    if (restFailed) fail();
    return *rest;
  };
  // Rule 2.
  if (n == 1) {
    try {
      DAE::Exp z = zeroOf(e1);
      // A single zero factor is replaced by a fresh constant zero of its type; any other single
      // factor is returned unchanged.
      return isZero(e1) ? z : e1;
    } catch (const Failure&) {
    }
  }
  // Rule 3.
  if (isConstOne(e1)) {
    // A leading 1 is dropped: {1, x, y} gives the product of {x, y}. When that product is zero,
    // the result is a zero with the type of the leading 1, not with that of the rest.
    try {
      const DAE::Exp& p = restProduct();
      DAE::Exp z = zeroOf(e1);
      return isZero(p) ? z : p;
    } catch (const Failure&) {
    }
  }
  // Rule 4.
  if (isZero(e1)) {
    // A leading zero settles the product without asking for the rest, so a rest that would fail
    // does no harm here.
    try {
      return zeroOf(e1);
    } catch (const Failure&) {
    }
  }
  const BINARY* recip = nullptr;
  if (n == 2) {
    // Rules 5 and 6.
    if (isScalarDivByOne(e1, recip)) return BINARY{l[i + 1], recip->op, recip->right};
    // The mirrored pair {y, 1/x} also becomes y/x, with the operator of the reciprocal reused.
    if (isScalarDivByOne(l[i + 1], recip)) return BINARY{e1, recip->op, recip->right};
  }
  // Rule 7.
  if (n >= 2 && isScalarDivByOne(e1, recip)) {
    // Two factors with a leading reciprocal have already returned, so this sees three or more:
    // {1/x, y, z} becomes (y*z)/x. A zero rest gives a zero typed after x.
    try {
      const DAE::Exp& p = restProduct();
      DAE::Exp z = zeroOf(recip->right);
      return isZero(p) ? z : DAE::Exp(BINARY{p, recip->op, recip->right});
    } catch (const Failure&) {
    }
  }
  if (n == 2) {
    // Rule 8.
    if (isConstOne(l[i + 1])) return e1;
    // Rule 9.
    try {
      // The operator's type comes from the left factor alone. If that factor cannot be typed, the
      // rule is given up and rule 10 is tried.
      ExpType t = checkIfOther(typeof(e1));
      DAE::Exp z = zeroOf(e1);
      if (isZero(e1) || isZero(l[i + 1])) return z;
      return BINARY{e1, MUL{t}, l[i + 1]};
    } catch (const Failure&) {
    }
  }
  // Rule 10.
  if (n >= 2) {
    try {
      // The general case nests to the right: {a, b, c} gives a*(b*c), because the rest is a
      // finished product before a is put in front of it.
      const DAE::Exp& p = restProduct();
      ExpType t = checkIfOther(typeof(e1));
      DAE::Exp z = zeroOf(e1);
      if (isZero(e1) || isZero(p)) return z;
      return BINARY{e1, MUL{t}, p};
    } catch (const Failure&) {
    }
  }
  // Reached when no rule gave a result. Since the rest is computed first, the trace starts with
  // the shortest failing tail, and enclosing levels that fail too add their longer lists after it.
  traceFailedList("makeProductLst", l, i);
  fail();
}

}  // namespace

// Sums nest to the right: {a, b, c} gives a+(b+c). An empty list gives the real 0.0, and a single
// term is returned as it is, without a zero test or a type check.
DAE::Exp makeSum(const std::vector<DAE::Exp>& l) {
  const size_t n = l.size();
  if (n == 0) return RCONST{0.0};
  if (n == 1) return l[0];
  // The sum is built from the last pair backwards; a failing level fails
  // every enclosing level, each adding its own failtrace group.
  auto failFrom = [&](size_t level) {
    // Counts from the failing level down to 0. A failure at level 1 writes the terms from position
    // 1 on, then the whole list.
    for (size_t k = level + 1; k-- > 0;) traceFailedList("makeSum", l, k);
    fail();
  };
  DAE::Exp acc;
  {
    // The last pair starts the sum. If both terms are zero the second one is kept, because the
    // first is tested first. The type is taken from the left term, and from the right one only if
    // the left cannot be typed.
    const DAE::Exp &e1 = l[n - 2], &e2 = l[n - 1];
    if (isZero(e1)) {
      acc = e2;
    } else if (isZero(e2)) {
      acc = e1;
    } else if (auto t = tryCall([&] { return typeof(e1); })) {
      acc = BINARY{e1, ADD{*t}, e2};
    } else if (auto t2 = tryCall([&] { return typeof(e2); })) {
      acc = BINARY{e1, ADD{*t2}, e2};
    } else {
      failFrom(n - 2);
    }
  }
  // The test happens before the decrement, so the unsigned k ends after 0 without wrapping. With
  // exactly two terms the loop does not run.
  for (size_t k = n - 2; k-- > 0;) {
    const bool z = isZero(l[k]);
    // The type comes from the sum built so far, not from the new term. It is asked for even when
    // l[k] is zero and will be skipped, so a partial sum without a type fails at this level either
    // way.
    auto t = tryCall([&] { return typeof(acc); });
    if (!t) failFrom(k);
    if (!z) acc = BINARY{l[k], ADD{*t}, acc};
  }
  return acc;
}

DAE::Exp makeProductLst(const std::vector<DAE::Exp>& factors) { return productFrom(factors, 0); }

// Shares the folding of the list form: makeProduct(x, 1/y) gives x/y, and makeProduct(x, 1) gives
// x.
DAE::Exp makeProduct(const DAE::Exp& a, const DAE::Exp& b) { return makeProductLst({a, b}); }

// Builds the quotient without folding. The type of a alone picks the operator: DIV for a builtin
// type, DIV_ARRAY_SCALAR for the others.
DAE::Exp makeFraction(const DAE::Exp& a, const DAE::Exp& b) {
  ExpType t = typeof(a);
  if (typeBuiltin(t)) return BINARY{a, DIV{t}, b};
  return BINARY{a, DIV_ARRAY_SCALAR{t}, b};
}

DAE::Exp makeDiv(const DAE::Exp& a, const DAE::Exp& b) {
  // A zero numerator is returned before b is looked at, so the result keeps the form and type of
  // a.
  if (isZero(a)) return a;
  if (isOne(b)) return a;
  return makeFraction(a, b);
}

DAE::Exp makeDiff(const DAE::Exp& a, const DAE::Exp& b) {
  // This test comes first, so when both operands are zero the result is a and not a negated zero.
  if (isZero(b)) return a;
  if (isZero(a)) {
    // 0 - b becomes -b. If negate fails, the plain difference below is built instead of passing
    // the failure on.
    if (auto r = tryCall([&] { return negate(b); })) return *r;
  }
  ExpType t = typeof(a);
  if (typeBuiltin(t)) return BINARY{a, SUB{t}, b};
  return BINARY{a, SUB_ARR{t}, b};
}

// A minus already present is taken off rather than doubled: negating -x gives x. A zero is
// returned without a sign. Otherwise e must have a type, since the operator needs it.
DAE::Exp negate(const DAE::Exp& e) {
  if (auto u = e.is<UNARY>(); u && u->op.is<UMINUS>()) return u->operand;
  if (isZero(e)) return e;
  return UNARY{UMINUS{typeof(e)}, e};
}

namespace {
// Common body of expAdd, expSub, expMul and expDiv. It folds nothing, so adding 0 to x stays a
// BINARY. The left operand must have a builtin type, otherwise it fails; the right operand's type
// is not checked.
template <class Op>
DAE::Exp scalarBinary(const DAE::Exp& a, const DAE::Exp& b) {
  ExpType t = typeof(a);
  if (!typeBuiltin(t)) fail();
  return BINARY{a, Op{t}, b};
}
}  // namespace

DAE::Exp expAdd(const DAE::Exp& a, const DAE::Exp& b) { return scalarBinary<ADD>(a, b); }
DAE::Exp expSub(const DAE::Exp& a, const DAE::Exp& b) { return scalarBinary<SUB>(a, b); }
DAE::Exp expMul(const DAE::Exp& a, const DAE::Exp& b) { return scalarBinary<MUL>(a, b); }
DAE::Exp expDiv(const DAE::Exp& a, const DAE::Exp& b) { return scalarBinary<DIV>(a, b); }

// The logarithm is a call to the function named "log", and the call takes the type of its
// argument.
DAE::Exp expLn(const DAE::Exp& e) {
  return CALL{Absyn::IDENT{"log"}, {e}, false, true, typeof(e), InlineType::NO_INLINE};
}

// The operator is real whatever the operands are; neither is checked or cast.
DAE::Exp makeRealAdd(const DAE::Exp& a, const DAE::Exp& b) { return BINARY{a, ADD{ET_REAL{}}, b}; }

DAE::Exp abs(const DAE::Exp& e) {
  RuntimeOptions::enter("Exp.abs");
  if (auto i = e.is<ICONST>()) {
    // The smallest Integer has no positive counterpart: it stays as it is.
    if (i->value == std::numeric_limits<long>::min()) return e;
    return ICONST{std::labs(i->value)};
  }
  if (auto r = e.is<RCONST>()) return RCONST{std::fabs(r->value)};
  if (auto b = e.is<BINARY>()) return BINARY{::Exp::abs(b->left), b->op, ::Exp::abs(b->right)};
  // A minus is dropped and the search goes on below it, so -(-3) ends as 3. The leading :: is
  // needed because the using directive also makes the type DAE::Exp visible under the name Exp.
  if (auto u = e.is<UNARY>(); u && u->op.is<UMINUS>()) return ::Exp::abs(u->operand);
  return e;
}

// Has no default: types other than ET_INT and ET_REAL fail, unlike makeConstZero.
DAE::Exp makeConstOne(const ExpType& t) {
  if (t.is<ET_INT>()) return ICONST{1};
  if (t.is<ET_REAL>()) return RCONST{1.0};
  fail();
}

// Types other than ET_INT fall back to 0.0. The product rules rely on this to fold a zero factor
// whose type is neither integer nor real.
DAE::Exp makeConstZero(const ExpType& t) {
  if (t.is<ET_INT>()) return ICONST{0};
  return RCONST{0.0};
}

DAE::Exp makeIntegerExp(long i) { return ICONST{i}; }
Subscript makeIndexSubscript(const DAE::Exp& e) { return INDEX{e}; }
DAE::Exp makeCrefExp(const ComponentRef& cref, const ExpType& t) { return CREF{cref, t}; }
ExpVar makeVar(const std::string& name, const ExpType& t) { return ExpVar{name, t}; }
DAE::Exp addCast(const DAE::Exp& e, const ExpType& t) { return CAST{t, e}; }

DAE::Exp makeNestedIf(const std::vector<DAE::Exp>& conds, const std::vector<DAE::Exp>& exps,
                      const DAE::Exp& dflt) {
  if (conds.empty() || conds.size() != exps.size()) fail();
  DAE::Exp acc = dflt;
  // Built from the last pair backwards so that the first condition ends up outermost: {c1, c2},
  // {e1, e2}, d gives if c1 then e1 else (if c2 then e2 else d).
  for (size_t k = conds.size(); k-- > 0;) acc = IFEXP{conds[k], exps[k], acc};
  return acc;
}

std::vector<DAE::Exp> makeListOfZeros(long n) {
  // A negative count would never end: it is refused.
  if (n < 0) fail();
  return std::vector<DAE::Exp>(static_cast<size_t>(n), DAE::Exp(RCONST{0.0}));
}

// The array is typed as real without looking at the elements.
DAE::Exp makeRealArray(const std::vector<DAE::Exp>& l) { return ARRAY{ET_REAL{}, false, l}; }

DAE::Exp makeRealArrayOfZeros(long n) { return makeRealArray(makeListOfZeros(n)); }

// Positions start at 0: an array of three elements accepts 0 to 2 and fails for anything else. An
// expression that is not an ARRAY fails too.
DAE::Exp nthArrayExp(const DAE::Exp& e, long n) {
  const auto& elts = e.as<ARRAY>().elements;
  if (n < 0 || static_cast<size_t>(n) >= elts.size()) fail();
  return elts[static_cast<size_t>(n)];
}

// One real element makes the whole list real; a list of integers, and also an empty list, gives
// ET_INT. An element of another type, or one that cannot be typed, fails.
DAE::ExpType realIfRealInArray(const std::vector<DAE::Exp>& l) {
  // The text is written at the offending element and again at every
  // enclosing level on the way out.
  bool real = false;
  for (size_t i = 0; i < l.size(); ++i) {
    auto t = tryCall([&] { return typeof(l[i]); });
    if (t && t->is<ET_INT>()) continue;
    if (t && t->is<ET_REAL>()) {
      real = true;
      continue;
    }
    // An offending element at index 2 writes the text three times, once for itself and once for
    // each element before it.
    for (size_t k = 0; k <= i; ++k)
      Debug::fprint("failtrace", " realIfRealInArray got non array/real Expressions \n");
    fail();
  }
  if (real) return ET_REAL{};
  return ET_INT{};
}

DAE::Exp realToIntIfPossible(double r) {
  // Rounds towards minus infinity: 2.7 gives the integer 2, and -2.5 gives -3.
  const double f = std::floor(r);
  // The range of 64-bit integers: -2^63 <= f < 2^63.
  if (f >= -9223372036854775808.0 && f < 9223372036854775808.0) return ICONST{static_cast<long>(f)};
  // Values out of range and infinities stay real, and so does NaN, which fails both comparisons.
  // The unrounded r is returned.
  return RCONST{r};
}

// The call is typed ET_BOOL whatever e is, which fits the relations that addNoEventToRelations
// wraps.
DAE::Exp makeNoEvent(const DAE::Exp& e) {
  return CALL{Absyn::IDENT{"noEvent"}, {e}, false, true, ET_BOOL{}, InlineType::NO_INLINE};
}

DAE::Exp addNoEventToRelations(const DAE::Exp& e) {
  // The visitor wraps relations and passes the number through untouched. The number is there only
  // because traverseExp carries an extra value; it is dropped at the end.
  auto visitor = [](const std::pair<DAE::Exp, long>& in) -> std::pair<DAE::Exp, long> {
    if (in.first.is<RELATION>()) return {makeNoEvent(in.first), in.second};
    return in;
  };
  return traverseExp(e, visitor, 0L).first;
}

DAE::Exp stripNoEvent(const DAE::Exp& e) {
  auto visitor = [](const std::pair<DAE::Exp, long>& in) -> std::pair<DAE::Exp, long> {
    if (auto c = in.first.is<CALL>()) {
      auto id = c->path.is<Absyn::IDENT>();
      // Takes off a call only when its path is the plain name noEvent and it has exactly one
      // argument. A qualified path or another argument count is left alone.
      if (id && id->name == "noEvent" && c->arguments.size() == 1) return {c->arguments[0], in.second};
    }
    return in;
  };
  return traverseExp(e, visitor, 0L).first;
}

// References are wrapped in pre, and a builtin pre that was already there is taken off again. In
// pre(x) + y, the x becomes pre(x) first, the outer pre then gives way to it, and the result is
// pre(x) + pre(y).
DAE::Exp leftLimit(const DAE::Exp& e) {
  auto visit = [](const std::pair<DAE::Exp, int>& in) -> std::pair<DAE::Exp, int> {
    if (const auto* c = in.first.is<DAE::CREF>()) {
      // References of enumeration type are not wrapped.
      if (c->type.is<DAE::ET_ENUM>()) return in;
      return {DAE::CALL{Absyn::IDENT{"pre"}, {in.first}, false, true, c->type, DAE::InlineType::NO_INLINE}, 0};
    }
    // pre(x), its argument already read through pre.
    if (const auto* c = in.first.is<DAE::CALL>())
      if (const auto* id = c->path.is<Absyn::IDENT>();
          id && id->name == "pre" && c->builtin && c->arguments.size() == 1)
        return {c->arguments.front(), 0};
    return in;
  };
  return traverseExp(e, visit, 0).first;
}

}  // namespace Exp
