// Logical operators and relations. `and` evaluates its right operand only
// after a true left one; `or` keeps a true left operand when the right one
// has no value. Relations compare two values of one kind, the kind the
// relation's type names; a > b is computed as b < a.
#include <cstring>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Ceval {

using Values::Value;

namespace {

// Nothing is converted: an Integer 0 or 1 fails here as any other value that is not a BOOL does.
bool boolOf(const Value& v) {
  const auto* b = v.is<Values::BOOL>();
  if (!b) fail();
  return b->boolean;
}

// The relation's kind (LESS .. NEQUAL by index) and its type; fails for an
// operator that is not a relation.
enum class Rel { LESS, LESSEQ, GREATER, GREATEREQ, EQUAL, NEQUAL };

// The type is returned as a pointer into op, so op must outlive the pair.
std::pair<Rel, const DAE::ExpType*> relationOf(const DAE::Operator& op) {
  if (const auto* o = op.is<DAE::LESS>()) return {Rel::LESS, &o->type};
  if (const auto* o = op.is<DAE::LESSEQ>()) return {Rel::LESSEQ, &o->type};
  if (const auto* o = op.is<DAE::GREATER>()) return {Rel::GREATER, &o->type};
  if (const auto* o = op.is<DAE::GREATEREQ>()) return {Rel::GREATEREQ, &o->type};
  if (const auto* o = op.is<DAE::EQUAL>()) return {Rel::EQUAL, &o->type};
  if (const auto* o = op.is<DAE::NEQUAL>()) return {Rel::NEQUAL, &o->type};
  fail();
}

// The five relations other than GREATER on an ordering.
template <class T>
std::optional<bool> compare(Rel rel, const T& a, const T& b) {
  switch (rel) {
    case Rel::LESS: return a < b;
    case Rel::LESSEQ: return a <= b;
    case Rel::GREATEREQ: return a >= b;
    case Rel::EQUAL: return a == b;
    case Rel::NEQUAL: return a != b;
    case Rel::GREATER: break;
  }
  // GREATER has no value here because cevalRelation swaps the operands and asks for LESS before it
  // comes this far.
  return std::nullopt;
}

// An enumeration relation between a literal and an Integer: the Integer is a
// literal's position, as the iterator of a loop over an enumeration is.
bool enumerationRelation(const DAE::ExpType& type) {
  // An enumeration type that carries an index does not count as the type of a relation between
  // literals.
  const auto* et = type.is<DAE::ET_ENUM>();
  return et != nullptr && et->index.has_value();
}

// The kind of the left value picks the branch, and the relation's type and the right value must
// then agree with it. Two Integers under a Real relation give no value. A mismatch returns nullopt
// instead of failing, so that cevalRelation can trace both operands first.
std::optional<bool> relationValue(const Value& v, Rel rel, const DAE::ExpType& type, const Value& w) {
  if (const auto* i = v.is<Values::INTEGER>()) {
    if (const auto* j = w.is<Values::INTEGER>(); j && type.is<DAE::ET_INT>())
      return compare(rel, i->integer, j->integer);
    // With the loop iterator at 2 and a literal whose index is 2, EQUAL gives true.
    if (const auto* f = w.is<Values::ENUM>(); f && enumerationRelation(type))
      return compare(rel, i->integer, f->index);
    return std::nullopt;
  }
  if (const auto* x = v.is<Values::REAL>()) {
    const auto* y = w.is<Values::REAL>();
    if (!y || !type.is<DAE::ET_REAL>()) return std::nullopt;
    // Reals go through the helpers that the Real ranges use, not through compare, so both places
    // agree on when two Reals are equal.
    switch (rel) {
      case Rel::LESS: return realLt(x->real, y->real);
      case Rel::LESSEQ: return realLe(x->real, y->real);
      case Rel::GREATEREQ: return realGe(x->real, y->real);
      case Rel::EQUAL: return realEq(x->real, y->real);
      case Rel::NEQUAL: return realNe(x->real, y->real);
      case Rel::GREATER: return std::nullopt;
    }
  }
  if (const auto* s = v.is<Values::STRING>()) {
    const auto* t = w.is<Values::STRING>();
    if (!t || !type.is<DAE::ET_STRING>()) return std::nullopt;
    // strcmp gives a negative, zero or positive number, and comparing that with 0 turns it into
    // the relation. For "abc" and "abd" it is negative, so LESS, LESSEQ and NEQUAL are true.
    return compare(rel, std::strcmp(s->string.c_str(), t->string.c_str()), 0);
  }
  if (const auto* a = v.is<Values::BOOL>()) {
    const auto* b = w.is<Values::BOOL>();
    if (!b || !type.is<DAE::ET_BOOL>()) return std::nullopt;
    // Only false < true holds. LESSEQ and GREATEREQ have no value for Booleans, while true > false
    // still works, as it arrives here swapped to false < true.
    if (rel == Rel::LESS) return !a->boolean && b->boolean;
    if (rel == Rel::EQUAL) return a->boolean == b->boolean;
    if (rel == Rel::NEQUAL) return a->boolean != b->boolean;
    return std::nullopt;
  }
  if (const auto* e = v.is<Values::ENUM>()) {
    if (!enumerationRelation(type)) return std::nullopt;
    // Literals are ordered by their position in the enumeration, not by their names.
    if (const auto* f = w.is<Values::ENUM>()) return compare(rel, e->index, f->index);
    if (const auto* j = w.is<Values::INTEGER>()) return compare(rel, e->index, j->integer);
  }
  return std::nullopt;
}

std::string relationSymbol(const DAE::Operator& op) {
  if (op.is<DAE::EQUAL>()) return Exp::binopSymbol(op);
  return Exp::relopSymbol(op);
}

}  // namespace

// For 3 > 2 the call becomes LESS on 2 and 3, which is true. The inner call has LESS as its
// operator, so the recursion is one level deep. If it fails, result stays empty and the failure is
// traced a second time, now with the operands in their written order.
Value cevalRelation(const Value& left, const DAE::Operator& op, const Value& right) {
  auto [rel, type] = relationOf(op);
  std::optional<bool> result;
  if (rel == Rel::GREATER) {
    try {
      return cevalRelation(right, DAE::LESS{*type}, left);
    } catch (const Failure&) {
    }
  } else {
    result = relationValue(left, rel, *type, right);
  }
  // This tests whether there is a result, not whether it is true: a relation that is false also
  // returns here.
  if (result) return Values::BOOL{*result};
  if (ZubOptions::debugFlag("failtrace"))
    Debug::fprintln("failtrace", "- Ceval.cevalRelation failed on: " + ValuesUtil::printValStr(left) +
                                     relationSymbol(op) + ValuesUtil::printValStr(right));
  fail();
}

// The cache and symbol table that come out of the left operand go into the right one, so the left
// must be evaluated first.
Result detail::cevalLogical(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
                            bool impl, const SymbolTable& st, const std::optional<long>& endSize,
                            ReportMode mode) {
  if (const auto* u = exp.is<DAE::LUNARY>()) {
    if (!u->op.is<DAE::NOT>()) fail();
    auto [c1, v, st1] = ceval(cache, env, u->operand, impl, st, endSize, mode);
    return {c1, Values::BOOL{!boolOf(v)}, st1};
  }
  if (const auto* b = exp.is<DAE::LBINARY>()) {
    const bool isAnd = b->op.is<DAE::AND>();
    if (!isAnd && !b->op.is<DAE::OR>()) fail();
    auto [c1, l, st1] = ceval(cache, env, b->left, impl, st, endSize, mode);
    // The left operand must be a Boolean for both operators; if it is not, the right one is never
    // evaluated.
    const bool a = boolOf(l);
    if (isAnd) {
      // The right operand is skipped, so it may be one that has no value. The state returned is
      // the one after the left operand.
      if (!a) return {c1, Values::BOOL{false}, st1};
      auto [c2, r, st2] = ceval(c1, env, b->right, impl, st1, endSize, mode);
      return {c2, Values::BOOL{boolOf(r)}, st2};
    }
    // Unlike `and`, `or` evaluates its right operand even after a true left one. The result is
    // kept outside the try so that the check of its kind below is not covered by the handler.
    std::optional<Result> right;
    try {
      right = ceval(c1, env, b->right, impl, st1, endSize, mode);
    } catch (const Failure&) {
      // The failed evaluation returned no state, so the cache and table from the left operand are
      // used.
      if (a) return {c1, Values::BOOL{true}, st1};
      fail();
    }
    auto& [c2, r, st2] = *right;
    // A right operand that has a value must be a Boolean, even when the left one is true; only a
    // missing value is forgiven.
    const bool b2 = boolOf(r);
    return {c2, Values::BOOL{a || b2}, st2};
  }
  // What is neither LUNARY nor LBINARY must be a RELATION. Both sides are evaluated before the
  // operator is looked at.
  const auto& r = exp.as<DAE::RELATION>();
  auto [c1, l, st1] = ceval(cache, env, r.left, impl, st, endSize, mode);
  auto [c2, rv, st2] = ceval(c1, env, r.right, impl, st1, endSize, mode);
  return {c2, cevalRelation(l, r.op, rv), st2};
}

}  // namespace Ceval
