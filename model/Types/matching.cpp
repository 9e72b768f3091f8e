// Matching an expression's type against the type its place expects:
// accepted unchanged when it is a subtype, else converted, else a failure
// (with a report under "types" when the caller asked for one). Also the
// joining of matrix parts with promotion.
#include <string>
#include <tuple>
#include <vector>

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {

Type noType() { return Type{T_NOTYPE{}, std::nullopt}; }

using TupleMatch = std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings>;

// One level of matchTypeTuple: fails silently where the lists differ in
// length; a failing element match is reported by every level above it.
TupleMatch matchTupleFrom(size_t i, const std::vector<DAE::Exp>& exps, const std::vector<Type>& actual,
                          const std::vector<Type>& expected, const PolymorphicBindings& bindings, MatchFunc mf,
                          bool report) {
  if (i == exps.size() && i == actual.size() && i == expected.size()) return {{}, {}, bindings};
  try {
    if (i < exps.size() && i < actual.size() && i < expected.size()) {
      auto [e, t, b] = mf(exps[i], actual[i], expected[i], bindings, report);
      auto [es, ts, b2] = matchTupleFrom(i + 1, exps, actual, expected, b, mf, report);
      es.insert(es.begin(), std::move(e));
      ts.insert(ts.begin(), std::move(t));
      return {std::move(es), std::move(ts), std::move(b2)};
    }
  } catch (const Failure&) {
    if (report) Debug::fprint("failtrace", "- Types.matchTypeTuple failed\n");
    fail();
  }
  // Lists of different lengths: silent at the level where it shows.
  fail();
}

}  // namespace

std::pair<DAE::Exp, Type> matchType(const DAE::Exp& exp, const Type& actual, const Type& expected, bool report) {
  auto [e, t, b] = matchTypeRegular(exp, actual, expected, {}, report);
  return {std::move(e), std::move(t)};
}

MatchResult matchTypeRegular(const DAE::Exp& exp, const Type& actual, const Type& expected,
                             const PolymorphicBindings& bindings, bool report) {
  try {
    if (subtype(actual, expected)) return {exp, actual, bindings};
    return typeConvert(exp, actual, expected, bindings, matchTypeRegular, report);
  } catch (const Failure&) {
  }
  if (report) printFailure("types", "matchTypeRegular", exp, actual, expected);
  fail();
}

std::pair<DAE::Exp, Properties> matchProp(const DAE::Exp& exp, const Properties& actual, const Properties& expected,
                                          bool report) {
  try {
    const auto* pa = actual.is<PROP>();
    const auto* pe = expected.is<PROP>();
    const auto* ta = actual.is<PROP_TUPLE>();
    const auto* te = expected.is<PROP_TUPLE>();
    if (pa && pe) {
      auto [e, t] = matchType(exp, pa->type, pe->type, report);
      return {e, PROP{t, constAnd(pa->constness, pe->constness)}};
    }
    if (ta && pe && ta->type.kind.is<T_TUPLE>() && pe->type.kind.is<T_METATUPLE>() &&
        ZubOptions::acceptTarskGrammar()) {
      auto [e, t] = matchType(exp, ta->type, pe->type, report);
      return {e, PROP{t, constAnd(propTupleAllConst(ta->tupleConst), pe->constness)}};
    }
    if (ta && te) {
      auto [e, t] = matchType(exp, ta->type, te->type, report);
      return {e, PROP_TUPLE{t, ta->tupleConst}};
    }
  } catch (const Failure&) {
  }
  if (report && ZubOptions::debugFlag("types")) {
    Debug::traceln("- Types.matchProp failed on exp: " + Exp::printExpStr(exp));
    Debug::traceln(printPropStr(actual) + " != ");
    Debug::traceln(printPropStr(expected));
  }
  fail();
}

std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> matchTypeTuple(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& actual, const std::vector<Type>& expected,
    const PolymorphicBindings& bindings, MatchFunc matchFunc, bool report) {
  return matchTupleFrom(0, exps, actual, expected, bindings, matchFunc, report);
}

void matchTypeTupleCall(const DAE::Exp& exp, const std::vector<Type>& actual, const std::vector<Type>& expected) {
  // Every level that matched its pair reports a failure further on.
  size_t matched = 0;
  const size_t n = std::min(actual.size(), expected.size());
  for (; matched < n; ++matched) {
    if (!succeeds([&] { matchType(exp, actual[matched], expected[matched], true); })) {
      for (size_t k = 0; k <= matched; ++k) Debug::fprint("failtrace", "- matchTypeTupleCall failed\n");
      fail();
    }
  }
  if (actual.size() == expected.size()) return;
  for (size_t k = 0; k < matched; ++k) Debug::fprint("failtrace", "- matchTypeTupleCall failed\n");
  fail();
}

std::tuple<std::vector<DAE::Exp>, Type, PolymorphicBindings> listMatchSuperType(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& types, const PolymorphicBindings& bindings,
    MatchFunc matchFunc, bool report) {
  try {
    if (!exps.empty() && !types.empty()) {
      Type super = types.front();
      for (size_t i = 1; i < types.size(); ++i) super = superType(super, types[i]);
      auto [es, b] = listMatchSuperType2(exps, types, super, bindings, matchFunc, report);
      return {std::move(es), super, std::move(b)};
    }
    if (exps.empty() && types.empty()) return {{}, noType(), bindings};
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Types.listMatchSuperType failed");
  fail();
}

Properties matchWithPromote(const Properties& p1, const Properties& p2, bool promote) {
  const auto* a = p1.is<PROP>();
  const auto* b = p2.is<PROP>();
  if (a && b) {
    const Type& t1 = a->type;
    const Type& t2 = b->type;
    const Const c1 = a->constness, c2 = b->constness;
    // 1. Two arrays: their elements; the dimensions are not compared.
    if (const auto* x1 = t1.kind.is<T_ARRAY>()) {
      if (const auto* x2 = t2.kind.is<T_ARRAY>()) {
        try {
          const Properties joined = matchWithPromote(PROP{x1->elementType, c1}, PROP{x2->elementType, c2}, promote);
          const auto& p = joined.as<PROP>();
          return PROP{Type{T_ARRAY{x1->dimension, p.type}, t2.path}, p.constness};
        } catch (const Failure&) {
        }
      }
    }
    // 2, 3. A type extending a basic type or an array stands for its base.
    if (const auto* c = t1.kind.is<T_COMPLEX>()) {
      if (c->baseType) {
        try {
          return matchWithPromote(PROP{*c->baseType, c1}, p2, promote);
        } catch (const Failure&) {
        }
      }
    }
    if (const auto* c = t2.kind.is<T_COMPLEX>()) {
      if (c->baseType) {
        try {
          return matchWithPromote(p1, PROP{*c->baseType, c2}, promote);
        } catch (const Failure&) {
        }
      }
    }
    // 4, 5. A one-element array next to a scalar.
    if (const auto* x1 = t1.kind.is<T_ARRAY>()) {
      if (x1->dimension == ArrayDim(1) && !isArray(t2)) {
        try {
          const Properties joined = matchWithPromote(PROP{x1->elementType, c1}, p2, promote);
          const auto& p = joined.as<PROP>();
          return PROP{Type{T_ARRAY{ArrayDim(1), p.type}, t1.path}, p.constness};
        } catch (const Failure&) {
        }
      }
    }
    if (const auto* x2 = t2.kind.is<T_ARRAY>()) {
      if (x2->dimension == ArrayDim(1) && !isArray(t1)) {
        try {
          const Properties joined = matchWithPromote(p1, PROP{x2->elementType, c2}, promote);
          const auto& p = joined.as<PROP>();
          return PROP{Type{T_ARRAY{ArrayDim(1), p.type}, t2.path}, p.constness};
        } catch (const Failure&) {
        }
      }
    }
    // 6. Integer and Real parts become Real.
    const auto* i1 = t1.kind.is<T_INTEGER>();
    const auto* r1 = t1.kind.is<T_REAL>();
    const auto* i2 = t2.kind.is<T_INTEGER>();
    const auto* r2 = t2.kind.is<T_REAL>();
    if (promote && (i1 || r1) && (i2 || r2)) {
      std::vector<Var> attrs;
      if (r1) attrs = r1->attributes;
      else if (r2) attrs = r2->attributes;
      return PROP{Type{T_REAL{std::move(attrs)}, t2.path}, constAnd(c1, c2)};
    }
    // 7. Equal scalar types without promotion. The attributes of a declared
    // component (an Integer parameter's) and the class paths are no part of
    // the comparison: an Integer matrix joins with Integer literals.
    if (!promote && !isArray(t1) && !isArray(t2) && (t1 == t2 || equivtypes(t1, t2)))
      return PROP{t1, constAnd(c1, c2)};
  }
  Debug::fprint("failtrace", "-matchWithPromote failed\n");
  fail();
}

}  // namespace Types
