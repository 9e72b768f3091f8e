// The type of a run-time value, the typed fields of record values, and a
// modifier made of values and names.
#include <string>
#include <vector>

#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {

Type noPath(TType k) { return Type{std::move(k), std::nullopt}; }

const Attributes kValueAttributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                  Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};

std::vector<Type> typesOf(const std::vector<Values::Value>& vs) {
  std::vector<Type> out;
  for (const Values::Value& v : vs) out.push_back(typeOfValue(v));
  return out;
}

// META_ARRAY, CODE and NORETCALL have no case and fail, as does a RECORD whose index is below -1.
// Elements go through typeOfValue, so each failing level is traced.
Type typeOfValueCases(const Values::Value& v) {
  if (v.is<Values::INTEGER>()) return noPath(T_INTEGER{{}});
  if (v.is<Values::REAL>()) return noPath(T_REAL{{}});
  if (v.is<Values::STRING>()) return noPath(T_STRING{{}});
  if (v.is<Values::BOOL>()) return noPath(T_BOOL{{}});
  if (const auto* e = v.is<Values::ENUM>()) return noPath(T_ENUM{e->index, e->path, e->names, {}});
  if (const auto* a = v.is<Values::ARRAY>()) {
    if (a->elements.empty()) return noPath(T_ARRAY{0L, noPath(T_NOTYPE{})});
    // Only the first element decides the type, so the caller must pass elements that share one:
    // {{1,2},{3,4}} gives size 2 of size 2 of Integer, and {1,2.0} would count as Integer.
    return noPath(T_ARRAY{static_cast<long>(a->elements.size()), typeOfValue(a->elements.front())});
  }
  if (const auto* l = v.is<Values::LIST>()) {
    // List elements may differ in type, so a common one is searched for, which takes an expression
    // beside each type. Only the type is used, yet an element that valueExp cannot express fails
    // the whole list.
    std::vector<DAE::Exp> exps;
    for (const Values::Value& x : l->elements) exps.push_back(ValuesUtil::valueExp(x));
    std::vector<Type> types = typesOf(l->elements);
    auto [ignored, t, b] = listMatchSuperType(exps, types, {}, matchTypeRegular, true);
    return noPath(T_LIST{t});
  }
  if (const auto* t = v.is<Values::TUPLE>()) return noPath(T_TUPLE{typesOf(t->elements)});
  if (const auto* t = v.is<Values::META_TUPLE>()) return noPath(T_METATUPLE{typesOf(t->elements)});
  if (const auto* o = v.is<Values::OPTION>()) {
    if (!o->option) return noPath(T_METAOPTION{noPath(T_NOTYPE{})});
    return noPath(T_METAOPTION{typeOfValue(*o->option)});
  }
  if (const auto* r = v.is<Values::RECORD>()) {
    if (r->index == -1)
      return Type{T_COMPLEX{ClassInf::RECORD{r->path}, valuesToVars(r->values, r->names), std::nullopt, std::nullopt},
                  r->path};
    if (r->index >= 0) return Type{T_METARECORD{r->index, valuesToVars(r->values, r->names)}, r->path};
  }
  fail();
}

Mod emptyMod() { return MOD{false, Absyn::Each::NON_EACH, {}, std::nullopt}; }

}  // namespace

Type typeOfValue(const Values::Value& v) {
  try {
    return typeOfValueCases(v);
  } catch (const Failure&) {
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- Types.typeOfValue failed: ");
    // valString can itself fail, for instance on a record whose names and values differ in number;
    // the text then stays empty and the trace line is still ended.
    std::string text;
    (void)succeeds([&] { text = ValuesUtil::valString(v); });
    Debug::fprintln("failtrace", text);
  }
  fail();
}

std::vector<Var> valuesToVars(const std::vector<Values::Value>& values, const std::vector<std::string>& names) {
  std::vector<Var> out;
  // The pairs both lists have are typed before the lengths are compared, so a value without a type
  // is reported first. With three values and two names, two pairs are typed, then three trace
  // calls follow (k from 0 to 2) and the function fails.
  const size_t n = std::min(values.size(), names.size());
  for (size_t i = 0; i < n; ++i) {
    try {
      out.push_back(Var{names[i], kValueAttributes, false, typeOfValue(values[i]), UNBOUND{}});
    } catch (const Failure&) {
      // Every level of the pairing down to the failing one reports.
      for (size_t k = 0; k <= i; ++k) Debug::fprint("failtrace", "-values_to_vars failed\n");
      fail();
    }
  }
  if (values.size() == names.size()) return out;
  for (size_t k = 0; k <= n; ++k) Debug::fprint("failtrace", "-values_to_vars failed\n");
  fail();
}

namespace {

std::string valueText(const Values::Value& v) {
  std::string text;
  (void)succeeds([&] { text = ValuesUtil::valString(v); });
  return text;
}

// Works on the values from i on, one recursion level each, and puts its own NAMEMOD before those
// of the rest, so {1, 2.5} with {"a", "b"} gives a, then b. Only the values end the recursion:
// spare names are ignored, a missing name fails, and no values give the empty modifier.
Mod valuesToModsFrom(size_t i, const std::vector<Values::Value>& values, const std::vector<std::string>& names) {
  if (i == values.size()) return emptyMod();
  const Values::Value& v = values[i];
  try {
    if (i >= names.size()) fail();
    std::optional<EqMod> eq;
    Mod rest;
    // Scalars compute the rest first; enumerations and records their type,
    // then their expression; arrays their expression, then their type.
    if (const auto* x = v.is<Values::INTEGER>()) {
      rest = valuesToModsFrom(i + 1, values, names);
      eq = TYPED{DAE::ICONST{x->integer}, v, PROP{noPath(T_INTEGER{{}}), Const::C_VAR}};
    } else if (const auto* x = v.is<Values::REAL>()) {
      rest = valuesToModsFrom(i + 1, values, names);
      eq = TYPED{DAE::RCONST{x->real}, v, PROP{noPath(T_REAL{{}}), Const::C_VAR}};
    } else if (const auto* x = v.is<Values::STRING>()) {
      rest = valuesToModsFrom(i + 1, values, names);
      eq = TYPED{DAE::SCONST{x->string}, v, PROP{noPath(T_STRING{{}}), Const::C_VAR}};
    } else if (const auto* x = v.is<Values::BOOL>()) {
      rest = valuesToModsFrom(i + 1, values, names);
      eq = TYPED{DAE::BCONST{x->boolean}, v, PROP{noPath(T_BOOL{{}}), Const::C_VAR}};
    } else if (v.is<Values::ENUM>() || v.is<Values::RECORD>()) {
      // Type and expression come before the rest, so a failure of this value ends the level before
      // later values can leave trace lines.
      Type t = typeOfValue(v);
      DAE::Exp e = ValuesUtil::valueExp(v);
      rest = valuesToModsFrom(i + 1, values, names);
      // Enumerations and arrays are entered as C_CONST, records and scalars as C_VAR.
      eq = TYPED{e, v, PROP{t, v.is<Values::ENUM>() ? Const::C_CONST : Const::C_VAR}};
    } else if (v.is<Values::ARRAY>()) {
      DAE::Exp e = ValuesUtil::valueExp(v);
      Type t = typeOfValue(v);
      rest = valuesToModsFrom(i + 1, values, names);
      eq = TYPED{e, v, PROP{t, Const::C_CONST}};
    } else {
      // LIST, TUPLE, META_TUPLE and OPTION end here too, although typeOfValue has types for them.
      fail();
    }
    // Both returns of this function give a MOD, so this access holds whenever the recursive call
    // succeeded.
    const auto& r = rest.as<MOD>();
    std::vector<SubMod> subs{NAMEMOD{names[i], MOD{false, Absyn::Each::NON_EACH, {}, eq}}};
    subs.insert(subs.end(), r.subModLst.begin(), r.subModLst.end());
    return MOD{false, Absyn::Each::NON_EACH, std::move(subs), std::nullopt};
  } catch (const Failure&) {
  }
  // The failure passes up the recursion, so when the third value fails the lines name the third,
  // the second and then the first.
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "Types.valuesToMods failed for value: ");
    Debug::fprint("failtrace", valueText(v));
    Debug::fprint("failtrace", "\n");
  }
  fail();
}

}  // namespace

Mod valuesToMods(const std::vector<Values::Value>& values, const std::vector<std::string>& names) {
  return valuesToModsFrom(0, values, names);
}

}  // namespace Types
