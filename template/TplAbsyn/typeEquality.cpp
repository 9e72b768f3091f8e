// Type equality with type-variable bindings, concrete equality and the
// specialisation of a type by its bindings.
#include "template/TplAbsyn/Internal.hpp"

namespace TplAbsyn {

using namespace detail;

namespace {
// Only a bare name can be a type variable; a name with a package gives null. The pointer refers
// into t and is valid no longer than t is.
const Ident* typeVarName(const TypeSignature& t) {
  const auto* n = t.is<NAMED_TYPE>();
  if (!n) return nullptr;
  const auto* id = n->name.is<IDENT>();
  return id ? &id->ident : nullptr;
}
bool member(const Ident& v, const std::vector<Ident>& vars) {
  for (const Ident& x : vars)
    if (x == v) return true;
  return false;
}
}  // namespace

// Compares t1, which may contain type variables, with t2 and returns the bindings extended by what
// was inferred; a mismatch is a Failure. List of A against list of Integer, with A in typeVars,
// adds A = Integer. Variables are looked for in t1 alone, so the order of arguments matters.
TypeBindings typesEqual(const TypeSignature& t1, const TypeSignature& t2, const std::vector<Ident>& typeVars,
                        const TypeBindings& bindings, const std::vector<TypeView>& views) {
  RuntimeOptions::enter("TplAbsyn.typesEqual");
  // Two unresolved types count as equal whatever their reasons.
  if (t1.is<UNRESOLVED_TYPE>() && t2.is<UNRESOLVED_TYPE>()) return bindings;
  try {
    if (const auto* a = t1.is<LIST_TYPE>(); a && t2.is<LIST_TYPE>())
      return typesEqual(a->ofType, t2.is<LIST_TYPE>()->ofType, typeVars, bindings, views);
    if (const auto* a = t1.is<ARRAY_TYPE>(); a && t2.is<ARRAY_TYPE>())
      return typesEqual(a->ofType, t2.is<ARRAY_TYPE>()->ofType, typeVars, bindings, views);
    if (const auto* a = t1.is<OPTION_TYPE>(); a && t2.is<OPTION_TYPE>())
      return typesEqual(a->ofType, t2.is<OPTION_TYPE>()->ofType, typeVars, bindings, views);
    if (const auto* a = t1.is<TUPLE_TYPE>(); a && t2.is<TUPLE_TYPE>())
      return typesEqualList(a->ofTypes, t2.is<TUPLE_TYPE>()->ofTypes, typeVars, bindings, views);
  } catch (const Failure&) {
    // structural identity below
  }
  if (const auto* n = t1.is<NAMED_TYPE>()) {
    const Ident* v = typeVarName(t1);
    if (!v || !member(*v, typeVars)) {
      // A named type that is no type variable: both sides de-aliased.
      try {
        // De-aliasing may turn a name into a list or another structure, and typesEqualConcrete
        // then compares it without type variables, so no binding can arise here.
        typesEqualConcrete(deAliasedType(t1, views), deAliasedType(t2, views), views);
        return bindings;
      } catch (const Failure&) {
        fail();
      }
    }
    (void)n;
    // The first inferred type is kept and each later one must equal it. If A is Integer, a second
    // use with String fails.
    if (const TypeSignature* bound = lookupTuple(bindings, *v)) {
      const TypeSignature d2 = deAliasedType(t2, views);
      try {
        typesEqualConcrete(*bound, d2, views);
        return bindings;
      } catch (const Failure&) {
        if (failtrace())
          trace("Error - unmatched type for type variable '" + *v + "'. Firstly inferred '" +
                typeSignatureString(*bound) + "', next inferred '" + typeSignatureString(t2) + "'(dealiased '" +
                typeSignatureString(d2) + "').\n");
        fail();
      }
    }
    TypeBindings r;
    r.reserve(bindings.size() + 1);
    // The new binding goes in front, with its type already de-aliased, so later comparisons can
    // use it directly.
    r.emplace_back(*v, deAliasedType(t2, views));
    r.insert(r.end(), bindings.begin(), bindings.end());
    return r;
  }
  // Reached when t1 is not a named type, also after a structural comparison failed. Only exact
  // equality counts here and no alias is followed.
  if (t1 == t2) return bindings;
  fail();
}

// Bindings from one pair are passed to the next, so the pair (A, A) against (Integer, String)
// fails at its second element. Lists of different length fail at once.
TypeBindings typesEqualList(const std::vector<TypeSignature>& as, const std::vector<TypeSignature>& bs,
                            const std::vector<Ident>& typeVars, const TypeBindings& bindings,
                            const std::vector<TypeView>& views) {
  if (as.size() != bs.size()) fail();
  TypeBindings b = bindings;
  for (size_t i = 0; i < as.size(); ++i) b = typesEqual(as[i], bs[i], typeVars, b, views);
  return b;
}

// Two names are equal when their full paths are. A named t1 that does not match must fail here:
// sending it back to typesEqual would lead to this function again without end.
void typesEqualConcrete(const TypeSignature& t1, const TypeSignature& t2, const std::vector<TypeView>& views) {
  const auto* n1 = t1.is<NAMED_TYPE>();
  const auto* n2 = t2.is<NAMED_TYPE>();
  if (n1 && n2 && n1->name == n2->name) return;
  if (!n1) {
    typesEqual(t1, t2, {}, {}, views);
    return;
  }
  fail();
}

// Replaces bound type variables inside a type: list of A with A = Integer gives list of Integer. A
// bare variable without a binding fails, but the nearest enclosing structure catches that and
// stays as it was.
TypeSignature specializeType(const TypeSignature& t, const std::vector<Ident>& typeVars, const TypeBindings& bindings) {
  RuntimeOptions::enter("TplAbsyn.specializeType");
  try {
    if (const auto* a = t.is<LIST_TYPE>()) return LIST_TYPE{specializeType(a->ofType, typeVars, bindings)};
    if (const auto* a = t.is<ARRAY_TYPE>()) return ARRAY_TYPE{specializeType(a->ofType, typeVars, bindings)};
    if (const auto* a = t.is<OPTION_TYPE>()) return OPTION_TYPE{specializeType(a->ofType, typeVars, bindings)};
    if (const auto* a = t.is<TUPLE_TYPE>()) {
      std::vector<TypeSignature> ts;
      // If one element fails, the whole tuple is returned unchanged, even where earlier elements
      // were bound. An unbound variable deeper inside, as in (A, list of B), affects just the
      // inner list, so A is still replaced.
      for (const TypeSignature& e : a->ofTypes) ts.push_back(specializeType(e, typeVars, bindings));
      return TUPLE_TYPE{std::move(ts)};
    }
  } catch (const Failure&) {
    return t;  // an unbound variable inside: unchanged
  }
  const Ident* v = typeVarName(t);
  if (!v || !member(*v, typeVars)) return t;
  if (const TypeSignature* bound = lookupTuple(bindings, *v)) return *bound;
  if (failtrace()) trace("Error - cannot infer type variable '" + *v + "'.\n");
  fail();
}

}  // namespace TplAbsyn
