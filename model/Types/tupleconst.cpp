// The constness of tuple-valued expressions reduced to one constness.

#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {

// The failtrace text of the failing levels of a walk over the elements of a
// tuple: level k stands for the tuple of the elements from k on, and the
// levels from the failing one back to the first each write their tuple,
// innermost first.
void tupleWalkFailed(const char* text, const std::vector<TupleConst>& elements, size_t failingLevel) {
  if (!ZubOptions::debugFlag("failtrace")) return;
  for (size_t k = failingLevel + 1; k-- > 0;) {
    Debug::fprint("failtrace", text);
    try {
      const TupleConst rest = TUPLE_CONST{std::vector<TupleConst>(elements.begin() + k, elements.end())};
      Debug::fprintln("failtrace", unparseTupleconst(rest));
    } catch (const Failure&) {
    }
  }
}

}  // namespace

namespace {

// The walk both tuple reducers share: elements from the left, each evaluated
// once; `decides` names the constness that ends the walk with itself, and a
// walk that reaches the end gives `last` of the last element's constness.
template <class Self, class Last>
Const reduceTuple(const TupleConst& tc, Self self, bool (*decides)(Const), Last last, const char* failText) {
  if (const SINGLE_CONST* s = tc.is<SINGLE_CONST>()) return s->constness;
  const std::vector<TupleConst>& elements = tc.as<TUPLE_CONST>().tupleConsts;
  size_t i = 0;
  for (; i < elements.size(); ++i) {
    Const c;
    try {
      c = self(elements[i]);
    } catch (const Failure&) {
      break;
    }
    if (decides(c)) return c;
    if (i + 1 == elements.size()) return last(c);
  }
  tupleWalkFailed(failText, elements, i);
  fail();
}

}  // namespace

// C_CONST when some element, searched from the left, is C_CONST; otherwise
// the constness of the last element. Each element is evaluated once.
Const propTupleAnyConst(const TupleConst& tc) {
  return reduceTuple(
      tc, propTupleAnyConst, [](Const c) { return c == Const::C_CONST; }, [](Const c) { return c; },
      "- prop_tuple_any_const failed: ");
}

// The constness of the first element, from the left, that is not C_CONST;
// C_CONST when all are.
Const propTupleAllConst(const TupleConst& tc) {
  return reduceTuple(
      tc, propTupleAllConst, [](Const c) { return c != Const::C_CONST; }, [](Const) { return Const::C_CONST; },
      "- prop_tuple_all_const failed: ");
}

// The least constant of all leaves at any depth; an empty tuple anywhere
// fails.
Const elabTypePropToConst2(const TupleConst& tc) {
  if (const SINGLE_CONST* s = tc.is<SINGLE_CONST>()) return s->constness;
  const std::vector<TupleConst>& elements = tc.as<TUPLE_CONST>().tupleConsts;
  require(!elements.empty());
  return elabTypePropToConst3(elements);
}

Const elabTypePropToConst3(const std::vector<TupleConst>& tcs) {
  Const result = Const::C_CONST;
  for (const TupleConst& tc : tcs) {
    const SINGLE_CONST* s = tc.is<SINGLE_CONST>();
    result = constAnd(result, s ? s->constness : elabTypePropToConst2(tc));
  }
  return result;
}

}  // namespace Types
