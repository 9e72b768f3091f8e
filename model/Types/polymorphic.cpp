// Type variables of polymorphic functions of the Tarsk grammar: matching
// that binds them, vectorised argument matching, the lookup and substitution
// of bindings, and the type of a reference to a function.
#include <string>
#include <tuple>
#include <vector>

#include "model/Types.hpp"

namespace Types {

namespace {

Type noPath(TType k) { return Type{std::move(k), std::nullopt}; }

// The boxed type of no particular type.
Type boxedAny() { return noPath(T_BOXED{noPath(T_NOTYPE{})}); }

// Each type matched to the boxed type of no particular type.
std::vector<Type> boxedTypes(const std::vector<Type>& types) {
  // The dummy expressions only give matchTypeTuple something to convert; the converted expressions
  // and the bindings it returns are dropped and just the resulting types are kept.
  auto [dummies, boxes] = makeDummyExpAndTypeLists(types);
  auto [ignored, ts, b] = matchTypeTuple(dummies, types, boxes, {}, matchTypeRegular, false);
  return ts;
}

// Boxes the result type of a function reference. A function without a result keeps its type as it
// is, a tuple is boxed element by element so that it stays a tuple with the same path, and
// anything else is matched as one value.
Type fixedResType(const Type& r) {
  if (r.kind.is<T_NORETCALL>()) return r;
  if (const auto* tu = r.kind.is<T_TUPLE>()) {
    // When an element cannot be matched, the failure is swallowed and the tuple is tried as a
    // single value below.
    try {
      return Type{T_TUPLE{boxedTypes(tu->elementTypes)}, r.path};
    } catch (const Failure&) {
    }
  }
  // The list holds just r, so the front of each returned list belongs to it. A failure here is not
  // caught and reaches the caller.
  auto [dummies, boxes] = makeDummyExpAndTypeLists({r});
  return matchType(dummies.front(), r, boxes.front(), false).second;
}

}  // namespace

// An expected type variable is bound to what the actual type becomes when matched to the boxed
// type. Everything else needs a subtype relation or a conversion. The function hands itself to
// typeConvert as the matcher, so type variables nested inside the expected type can be bound on
// the way.
MatchResult matchTypePolymorphic(const DAE::Exp& exp, const Type& actual, const Type& expected,
                                 const PolymorphicBindings& bindings, bool report) {
  if (const auto* p = expected.kind.is<T_POLYMORPHIC>()) {
    try {
      auto [e, t] = matchType(exp, actual, boxedAny(), report);
      PolymorphicBindings b;
      b.reserve(bindings.size() + 1);
      // The new binding goes in front and the lookup takes the first hit. With a already bound to
      // X, binding a to Y gives (a,Y), (a,X), and a lookup of a yields Y.
      b.emplace_back(p->name, t);
      b.insert(b.end(), bindings.begin(), bindings.end());
      return {std::move(e), std::move(t), std::move(b)};
    } catch (const Failure&) {
    }
  }
  try {
    // A subtype needs no conversion, so the expression, its own type and the bindings come back
    // unchanged.
    if (subtype(actual, expected)) return {exp, actual, bindings};
    return typeConvert(exp, actual, expected, bindings, matchTypePolymorphic, report);
  } catch (const Failure&) {
  }
  if (report) printFailure("types", "matchTypePolymorphic", exp, actual, expected);
  fail();
}

// Finds how many array dimensions of the argument must be looped over to call a function that
// expects fewer. For Real[2,3] against an expected Real, two rounds fail to match, 2 and then 3
// are peeled off, and the result has the element type with dimensions 2, 3. An argument that
// matches directly gives an empty dimension list.
std::tuple<DAE::Exp, Type, std::vector<ArrayDim>, PolymorphicBindings> vectorizableType(const DAE::Exp& exp,
                                                                                       const Type& actual,
                                                                                       const Type& expected) {
  try {
    auto [e, t, b] = matchTypePolymorphic(exp, actual, expected, {}, true);
    return {std::move(e), std::move(t), std::vector<ArrayDim>{}, std::move(b)};
  } catch (const Failure&) {
  }
  // One dimension peeled off; the actual type itself must be an array (a
  // class that only extends one does not count, though unliftArray looks
  // through it).
  auto [e, t, dims, b] = vectorizableType(exp, unliftArray(actual), expected);
  // This level's dimension goes in front of those found by the recursion, which keeps the
  // outermost first.
  const auto& a = actual.kind.as<T_ARRAY>();
  dims.insert(dims.begin(), a.dimension);
  return {std::move(e), std::move(t), std::move(dims), std::move(b)};
}

// Returns the bound type in boxed form: an Integer binding comes back as boxed Integer, while a
// list is already a boxed kind and is not wrapped again. A name without a binding fails.
Type polymorphicBindingsLookup(const std::string& name, const PolymorphicBindings& bindings) {
  for (const auto& [n, t] : bindings) {
    if (n != name) continue;
    if (isBoxedType(t)) return t;
    return noPath(T_BOXED{t});
  }
  fail();
}

// Replaces type variables in a result type by their bindings. Only a variable itself and list,
// option, array and tuple containers are rebuilt, and the rebuilt ones carry no path; other kinds
// are returned as given.
Type fixPolymorphicRestype(const Type& t, const PolymorphicBindings& bindings) {
  try {
    if (const auto* p = t.kind.is<T_POLYMORPHIC>()) {
      try {
        return polymorphicBindingsLookup(p->name, bindings);
      } catch (const Failure&) {
        // An unbound variable stays in the type and is not an error.
        return t;
      }
    }
    // The lookup hands back boxed types, so elements pass through unboxedType before they go into
    // the container.
    if (const auto* l = t.kind.is<T_LIST>())
      return noPath(T_LIST{unboxedType(fixPolymorphicRestype(l->elementType, bindings))});
    if (const auto* o = t.kind.is<T_METAOPTION>())
      return noPath(T_METAOPTION{unboxedType(fixPolymorphicRestype(o->elementType, bindings))});
    if (const auto* a = t.kind.is<T_META_ARRAY>())
      return noPath(T_META_ARRAY{unboxedType(fixPolymorphicRestype(a->elementType, bindings))});
    if (const auto* m = t.kind.is<T_METATUPLE>()) {
      std::vector<Type> els;
      for (const Type& e : m->elementTypes) els.push_back(unboxedType(fixPolymorphicRestype(e, bindings)));
      return noPath(T_METATUPLE{std::move(els)});
    }
  } catch (const Failure&) {
  }
  return t;
}

// Builds the type a function has when passed as a value: argument names and path stay, argument
// and result types are boxed, and inlining is turned off. It needs a function type that has a path
// and fails otherwise.
Type makeFunctionPolymorphicReference(const Type& t) {
  const auto& f = t.kind.as<T_FUNCTION>();
  if (!t.path) fail();
  std::vector<Type> types;
  for (const FuncArg& a : f.arguments) types.push_back(a.second);
  std::vector<Type> boxed = boxedTypes(types);
  // The loop below pairs names and boxed types by index, so both lists must have the same length.
  if (boxed.size() != f.arguments.size()) fail();
  std::vector<FuncArg> args;
  for (size_t i = 0; i < boxed.size(); ++i) args.emplace_back(f.arguments[i].first, boxed[i]);
  return Type{T_FUNCTION{std::move(args), fixedResType(f.resultType), DAE::InlineType::NO_INLINE}, t.path};
}

}  // namespace Types
