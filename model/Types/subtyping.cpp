// Subtyping, equivalence and the common supertype of two types. The
// relations never fail; superType fails when the two types have none.
#include <vector>

#include "model/Types.hpp"

namespace Types {

namespace {

Type noPath(TType k) { return Type{std::move(k), std::nullopt}; }

std::vector<Type> argTypes(const std::vector<FuncArg>& args) {
  std::vector<Type> out;
  for (const FuncArg& a : args) out.push_back(a.second);
  return out;
}

// Lists of different length have no common supertype, and neither do lists with one pair that has
// none. Both cases fail, which superType catches.
std::vector<Type> elementWiseSuper(const std::vector<Type>& a, const std::vector<Type>& b) {
  if (a.size() != b.size()) fail();
  std::vector<Type> out;
  for (size_t i = 0; i < a.size(); ++i) out.push_back(superType(a[i], b[i]));
  return out;
}

// Lets superType treat the two tuple kinds alike. The pointer refers into k and is null for every
// other kind.
const std::vector<Type>* tupleElements(const TType& k) {
  if (const auto* m = k.is<T_METATUPLE>()) return &m->elementTypes;
  if (const auto* t = k.is<T_TUPLE>()) return &t->elementTypes;
  return nullptr;
}

}  // namespace

// Tests the kinds in a fixed order: the any type first, then pairs of the same kind, base types of
// classes, boxes, and last the type without information. Integer is not a subtype of Real here;
// such a change of type is a conversion, which the matching functions try after this test has said
// no.
bool subtype(const Type& t1, const Type& t2) {
  const TType& k1 = t1.kind;
  const TType& k2 = t2.kind;
  if (k1.is<T_ANYTYPE>() || k2.is<T_ANYTYPE>()) return true;
  if (k1.is<T_INTEGER>() && k2.is<T_INTEGER>()) return true;
  if (k1.is<T_REAL>() && k2.is<T_REAL>()) return true;
  if (k1.is<T_STRING>() && k2.is<T_STRING>()) return true;
  if (k1.is<T_BOOL>() && k2.is<T_BOOL>()) return true;
  if (const auto* e1 = k1.is<T_ENUM>()) {
    if (const auto* e2 = k2.is<T_ENUM>()) {
      // The literal names of the first must be a prefix of the second's.
      // An expected enumeration without literals stands for any enumeration
      // (the argument of Integer(), the stateSelect attribute), so a
      // variable of an enumeration type matches it as a literal does.
      const auto& n1 = e1->names;
      const auto& n2 = e2->names;
      // sameList is a shortcut ahead of the comparison by name.
      if (n2.empty() || n1.sameList(n2)) return true;
      size_t i = 0;
      // With literals (a,b) against (a,b,c) the loop ends and the answer is true; the other way
      // round it runs out of names at the third literal and answers false.
      for (; i < n1.size(); ++i) {
        if (i >= n2.size()) return false;
        if (n1[i] != n2[i]) return false;
      }
      return true;
    }
  }
  if (const auto* a1 = k1.is<T_ARRAY>()) {
    if (const auto* a2 = k2.is<T_ARRAY>()) {
      // Two known sizes must agree; an unknown one on either side matches any size, so Real[3] and
      // Real[:] are subtypes of each other.
      if (a1->dimension && a2->dimension) return *a1->dimension == *a2->dimension && subtype(a1->elementType, a2->elementType);
      return subtype(a1->elementType, a2->elementType);
    }
  }
  if (k1.is<T_NORETCALL>() && k2.is<T_NORETCALL>()) return true;
  if (const auto* l1 = k1.is<T_LIST>()) {
    if (const auto* l2 = k2.is<T_LIST>()) {
      // An element type without information, as an empty list may have, fits any list in both
      // directions.
      if (l1->elementType.kind.is<T_NOTYPE>() || l2->elementType.kind.is<T_NOTYPE>()) return true;
      return subtype(l1->elementType, l2->elementType);
    }
  }
  if (const auto* m1 = k1.is<T_METATUPLE>())
    if (const auto* m2 = k2.is<T_METATUPLE>()) return subtypeTypelist(m1->elementTypes, m2->elementTypes);
  if (const auto* o1 = k1.is<T_METAOPTION>()) {
    if (const auto* o2 = k2.is<T_METAOPTION>()) {
      // Options are not symmetric here, unlike lists: one without element information fits any
      // option, but an option of Integer does not fit one without it. The order of these two tests
      // makes two options without information match.
      if (o1->elementType.kind.is<T_NOTYPE>()) return true;
      if (o2->elementType.kind.is<T_NOTYPE>()) return false;
      return subtype(o1->elementType, o2->elementType);
    }
  }
  // The record paths must be the same and in the same order.
  if (const auto* u1 = k1.is<T_UNIONTYPE>())
    if (const auto* u2 = k2.is<T_UNIONTYPE>()) return u1->recordPaths == u2->recordPaths;
  if (k1.is<T_METARECORD>() && k2.is<T_METARECORD>()) return t1 == t2;
  if (const auto* c1 = k1.is<T_COMPLEX>()) {
    if (const auto* c2 = k2.is<T_COMPLEX>())
      if (subtypeVarlist(c1->components, c2->components)) return true;
    // When the components do not settle it, the base type of the first class stands in for it. A
    // base of the second class gets its turn once the first has none left.
    if (c1->baseType) return subtype(*c1->baseType, t2);
  }
  if (const auto* c2 = k2.is<T_COMPLEX>())
    if (c2->baseType) return subtype(t1, *c2->baseType);
  if (const auto* f1 = k1.is<T_FUNCTION>()) {
    if (const auto* f2 = k2.is<T_FUNCTION>())
      return subtypeTypelist(argTypes(f1->arguments), argTypes(f2->arguments)) && subtype(f1->resultType, f2->resultType);
  }
  if (const auto* tu1 = k1.is<T_TUPLE>())
    if (const auto* tu2 = k2.is<T_TUPLE>()) return subtypeTypelist(tu1->elementTypes, tu2->elementTypes);
  if (const auto* p1 = k1.is<T_POLYMORPHIC>())
    if (const auto* p2 = k2.is<T_POLYMORPHIC>()) return p1->name == p2->name;
  if (const auto* a1 = k1.is<T_META_ARRAY>())
    if (const auto* a2 = k2.is<T_META_ARRAY>()) return subtype(a1->elementType, a2->elementType);
  // A box is ignored against another box or against a kind that is boxed anyway: a boxed list of
  // Integer fits a list of Integer. Boxed Integer against plain Integer is false, because that
  // needs a conversion.
  if (const auto* b1 = k1.is<T_BOXED>()) {
    if (const auto* b2 = k2.is<T_BOXED>()) return subtype(b1->type, b2->type);
    if (isBoxedType(t2)) return subtype(b1->type, t2);
  }
  if (const auto* b2 = k2.is<T_BOXED>())
    if (isBoxedType(t1)) return subtype(t1, b2->type);
  if (k1.is<T_NOTYPE>() || k2.is<T_NOTYPE>()) return true;
  return false;
}

// An enumeration without literals is equivalent to every enumeration, because an empty name list
// passes in both directions.
bool equivtypes(const Type& t1, const Type& t2) { return subtype(t1, t2) && subtype(t2, t1); }

// Array types need equivalent element types and the same number of sizes, while the sizes
// themselves may differ: Real[2,3] and Real[4,5] qualify. flattenArrayType supplies the lists, so
// only known sizes are counted. An array never matches a non-array.
bool semiEquivTypes(const Type& t1, const Type& t2) {
  const bool a1 = arrayType(t1), a2 = arrayType(t2);
  if (a1 && a2) {
    auto [e1, s1] = flattenArrayType(t1);
    auto [e2, s2] = flattenArrayType(t2);
    return subtype(e1, e2) && subtype(e2, e1) && s1.size() == s2.size();
  }
  if (!a1 && !a2) return equivtypes(t1, t2);
  return false;
}

// Finds a type that covers both, as for the elements of a list or the branches of an expression. A
// type without information yields to the other one. Containers of the same kind are combined
// element by element and come back without a path.
Type superType(const Type& t1, const Type& t2) {
  const TType& k1 = t1.kind;
  const TType& k2 = t2.kind;
  if (k1.is<T_ANYTYPE>()) return t2;
  if (k2.is<T_ANYTYPE>()) return t1;
  if (k1.is<T_NOTYPE>()) return t2;
  if (k2.is<T_NOTYPE>()) return t1;
  // Rules 5 to 12; when one of them fails, the subtype rule decides.
  try {
    if (const auto* l1 = k1.is<T_LIST>())
      if (const auto* l2 = k2.is<T_LIST>()) return noPath(T_LIST{superType(l1->elementType, l2->elementType)});
    const auto* tup1 = tupleElements(k1);
    const auto* tup2 = tupleElements(k2);
    if (tup1 && tup2) {
      std::vector<Type> els = elementWiseSuper(*tup1, *tup2);
      // Only two T_TUPLE types give a T_TUPLE; a mix of the two kinds becomes a T_METATUPLE.
      if (k1.is<T_TUPLE>() && k2.is<T_TUPLE>()) return noPath(T_TUPLE{std::move(els)});
      return noPath(T_METATUPLE{std::move(els)});
    }
    if (const auto* o1 = k1.is<T_METAOPTION>())
      if (const auto* o2 = k2.is<T_METAOPTION>())
        return noPath(T_METAOPTION{superType(o1->elementType, o2->elementType)});
    if (const auto* a1 = k1.is<T_META_ARRAY>())
      if (const auto* a2 = k2.is<T_META_ARRAY>())
        return noPath(T_META_ARRAY{superType(a1->elementType, a2->elementType)});
    // A metarecord whose path is listed in the union type is covered by that union type. This
    // holds for the union type as first argument; in the other order the subtype rule below
    // decides.
    if (const auto* u = k1.is<T_UNIONTYPE>()) {
      if (k2.is<T_METARECORD>() && t2.path) {
        for (const Absyn::Path& p : u->recordPaths)
          if (p == *t2.path) return t1;
        fail();
      }
    }
  } catch (const Failure&) {
    // For a list of Integer and a list of String the element types have no supertype, the failure
    // lands here, neither list is a subtype of the other, and the whole call fails.
    if (subtype(t1, t2)) return t2;
    if (subtype(t2, t1)) return t1;
    fail();
  }
  // A type variable as second argument is taken before any subtype test. When both types are
  // subtypes of each other, the second is returned.
  if (k2.is<T_POLYMORPHIC>()) return t2;
  if (subtype(t1, t2)) return t2;
  if (subtype(t2, t1)) return t1;
  fail();
}

namespace {
// The element test has already stripped arrays, so Integer[3] passes through it. The subtype tests
// add classes that extend the basic type. They also let through T_ANYTYPE and T_NOTYPE, which are
// subtypes in both directions.
bool orSubtypeBothWays(const Type& t, bool elementTest, const Type& basic) {
  try {
    const bool b1 = elementTest;
    const bool b2 = subtype(t, basic);
    const bool b3 = subtype(basic, t);
    return b1 || (b2 && b3);
  } catch (const Failure&) {
    return false;
  }
}
}  // namespace

bool isIntegerOrSubTypeInteger(const Type& t) {
  return orSubtypeBothWays(t, isInteger(t), noPath(T_INTEGER{{}}));
}

bool isRealOrSubTypeReal(const Type& t) { return orSubtypeBothWays(t, isReal(t), noPath(T_REAL{{}})); }

// Types without information pass here too, so a true answer does not prove that the type is
// numeric.
bool isIntegerOrRealOrSubTypeOfEither(const Type& t) {
  return isRealOrSubTypeReal(t) || isIntegerOrSubTypeInteger(t);
}

}  // namespace Types
