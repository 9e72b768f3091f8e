// The named variables of types: conversion between their type form and
// their expression-type form, the pieces of function types, the expressions
// that occur in a type, dimension texts and lookup by name.

#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

// A plain variable: no prefixes, not protected, unbound. Whatever the debug
// flags, a type that has no type form is reported on standard output.
Var convertFromExpToTypesVar(const DAE::ExpVar& v) {
  try {
    const Attributes attributes{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};
    return Var{v.name, attributes, false, expTypetoTypesType(v.type), UNBOUND{}};
  } catch (const Failure&) {
    ::print("error in convertFromExpToTypesVar\n");
    fail();
  }
}

// Keeps only the name and the type, which elabType translates; attributes, protection and binding
// are dropped. A Var sent through here and back through convertFromExpToTypesVar therefore returns
// unprotected, unbound and with default attributes.
DAE::ExpVar convertFromTypesToExpVar(const Var& v) {
  try {
    return DAE::ExpVar{v.name, elabType(v.type)};
  } catch (const Failure&) {
    ::print("-Types.convertFromTypesToExpVar failed\n");
    Debug::fprint("failtrace", "-Types.convertFromTypesToExpVar failed\n");
    fail();
  }
}

// Answers by returning or failing, not with a Boolean, so a caller tests it by catching Failure. A
// protected variable fails before its attributes are looked at.
void isInputVar(const Var& v) { require(!v.protected_ && isInputAttr(v.attributes)); }

void isOutputVar(const Var& v) { require(!v.protected_ && isOutputAttr(v.attributes)); }

std::vector<Type> makeReturnTypeTuple(const std::vector<Var>& vars) {
  std::vector<Type> types;
  types.reserve(vars.size());
  for (const Var& v : vars) types.push_back(v.type);
  return types;
}

// One placeholder expression and one boxed type of unknown content per
// element.
std::pair<std::vector<DAE::Exp>, std::vector<Type>> makeDummyExpAndTypeLists(const std::vector<Type>& list) {
  // Only the length of the list is read, not its types: three types of whatever kind give three
  // copies of this CREF and three of the boxed type, so both results line up with the input by
  // index.
  const DAE::Exp dummy = DAE::CREF{DAE::CREF_IDENT{"#DummyExp#", DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  const Type boxed{T_BOXED{Type{T_NOTYPE{}, std::nullopt}}, std::nullopt};
  return {std::vector<DAE::Exp>(list.size(), dummy), std::vector<Type>(list.size(), boxed)};
}

namespace {

void appendExps(std::vector<DAE::Exp>& out, std::vector<DAE::Exp> more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Nested types go back through getAllExpsTt instead of straight to this function, so that each
// level that fails writes its own trace line.
std::vector<DAE::Exp> expsOfKind(const TType& kind) {
  switch (kind.ctor()) {
    case ctorIndex<TType, T_INTEGER>():
      return getAllExpsVars(kind.as<T_INTEGER>().attributes);
    case ctorIndex<TType, T_REAL>():
      return getAllExpsVars(kind.as<T_REAL>().attributes);
    case ctorIndex<TType, T_STRING>():
      return getAllExpsVars(kind.as<T_STRING>().attributes);
    case ctorIndex<TType, T_BOOL>():
      return getAllExpsVars(kind.as<T_BOOL>().attributes);
    case ctorIndex<TType, T_ENUM>():
      return getAllExpsVars(kind.as<T_ENUM>().literals);
    case ctorIndex<TType, T_COMPLEX>():
      return getAllExpsVars(kind.as<T_COMPLEX>().components);
    case ctorIndex<TType, T_ARRAY>():
      return getAllExpsTt(kind.as<T_ARRAY>().elementType.kind);
    case ctorIndex<TType, T_LIST>():
      return getAllExpsTt(kind.as<T_LIST>().elementType.kind);
    case ctorIndex<TType, T_METAOPTION>():
      return getAllExpsTt(kind.as<T_METAOPTION>().elementType.kind);
    case ctorIndex<TType, T_BOXED>():
      return getAllExpsTt(kind.as<T_BOXED>().type.kind);
    case ctorIndex<TType, T_META_ARRAY>():
      return getAllExpsTt(kind.as<T_META_ARRAY>().elementType.kind);
    case ctorIndex<TType, T_TUPLE>():
    case ctorIndex<TType, T_METATUPLE>(): {
      const std::vector<Type>& types =
          kind.is<T_TUPLE>() ? kind.as<T_TUPLE>().elementTypes : kind.as<T_METATUPLE>().elementTypes;
      std::vector<DAE::Exp> exps;
      for (const Type& t : types) appendExps(exps, getAllExpsTt(t.kind));
      return exps;
    }
    case ctorIndex<TType, T_FUNCTION>(): {
      // The result type's expressions before the arguments'.
      const T_FUNCTION& f = kind.as<T_FUNCTION>();
      std::vector<DAE::Exp> exps = getAllExpsTt(f.resultType.kind);
      for (const FuncArg& a : f.arguments) appendExps(exps, getAllExpsTt(a.second.kind));
      return exps;
    }
    // An empty list here lets a type with an unknown part be walked: T_BOXED around T_NOTYPE gives
    // no expressions. A T_ANYTYPE or T_METARECORD that the walk reaches at any depth fails the
    // whole walk instead.
    case ctorIndex<TType, T_NORETCALL>():
    case ctorIndex<TType, T_NOTYPE>():
    case ctorIndex<TType, T_UNIONTYPE>():
    case ctorIndex<TType, T_POLYMORPHIC>():
      return {};
  }
  // T_ANYTYPE and T_METARECORD.
  fail();
}

}  // namespace

std::vector<DAE::Exp> getAllExpsTt(const TType& kind) {
  try {
    return expsOfKind(kind);
  } catch (const Failure&) {
    // The flag is tested first because the text would otherwise be built on each failure. The kind
    // is wrapped without a path, so a T_METARECORD, which unparseCases cannot name without one,
    // shows as the kUnparseFailed text.
    if (ZubOptions::debugFlag("failtrace"))
      Debug::fprintln("failtrace", "-- Types.getAllExpsTt failed " + unparseType(Type{kind, std::nullopt}));
    // The same Failure goes on to the enclosing level: under failtrace, T_ANYTYPE inside T_LIST
    // leaves two lines, the inner one first.
    throw;
  }
}

std::vector<DAE::Exp> getAllExpsVars(const std::vector<Var>& vars) {
  std::vector<DAE::Exp> exps;
  for (const Var& v : vars) appendExps(exps, getAllExpsVar(v));
  return exps;
}

// The expressions of the variable's type, then its equation binding.
std::vector<DAE::Exp> getAllExpsVar(const Var& v) {
  std::vector<DAE::Exp> exps = getAllExpsTt(v.type.kind);
  // A VALBOUND binding holds a value and not an expression, so it adds nothing, as does UNBOUND.
  if (const EQBOUND* b = v.binding.is<EQBOUND>()) exps.push_back(b->exp);
  return exps;
}

// A known size 0 prints as "0"; only an absent size prints as ":".
std::string printDimensionStr(const ArrayDim& dim) { return dim ? intString(*dim) : ":"; }

// Searches from the front, so the first of several variables with one name wins. The result is a
// copy, and a name that is not there fails.
Var lookupComponent2(const std::vector<Var>& vars, const std::string& name) {
  for (const Var& v : vars)
    if (v.name == name) return v;
  fail();
}

}  // namespace Types
