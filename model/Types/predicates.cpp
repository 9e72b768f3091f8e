// The small questions asked of types: kind tests, relations, dimensions,
// variables and the "fixed" attribute. Operations that look through a base
// type answer for the type a class extends when it derives from a predefined
// or array type.
#include <string>
#include <vector>

#include "model/Types.hpp"

namespace Types {

namespace {

// The base type of a T_COMPLEX that has one, else nullptr.
const Type* baseOf(const Type& t) {
  // The pointer leads into t itself, so it is valid only as long as t is.
  if (const auto* c = t.kind.is<T_COMPLEX>())
    if (c->baseType) return &*c->baseType;
  return nullptr;
}

// The type after looking through base types.
const Type& throughBase(const Type& t) {
  // Follows the chain of base types to its end, so a class extending a class that extends Real
  // ends at Real. The result refers into t, or is t itself when there is no base.
  const Type* cur = &t;
  while (const Type* b = baseOf(*cur)) cur = b;
  return *cur;
}

// Compares only the constructor of the class state; what the state holds, such as its path, plays
// no part.
bool hasState(const Type& t, size_t stateCtor) {
  const auto* c = t.kind.is<T_COMPLEX>();
  return c && c->state.ctor() == stateCtor;
}

constexpr size_t kRecordState = ctorIndex<ClassInf::State, ClassInf::RECORD>();
constexpr size_t kConnectorState = ctorIndex<ClassInf::State, ClassInf::CONNECTOR>();
constexpr size_t kExternalObjState = ctorIndex<ClassInf::State, ClassInf::EXTERNAL_OBJ>();

}  // namespace

// Looks at the outermost kind alone. For a class that extends Real[3] this is false, while isArray
// is true.
bool arrayType(const Type& t) { return t.kind.is<T_ARRAY>() != nullptr; }

bool isArray(const Type& t) { return throughBase(t).kind.is<T_ARRAY>() != nullptr; }

// Unlike the Boolean, Integer and Real tests, this does not strip array dimensions: String[2] is
// not a string here.
bool isString(const Type& t) { return t.kind.is<T_STRING>() != nullptr; }

// Array dimensions are stripped first, so Boolean[2,3] counts as Boolean. Base types are not
// looked through: a class extending Boolean does not count. The Integer and Real tests work the
// same way.
bool isBoolean(const Type& t) { return arrayElementType(t).kind.is<T_BOOL>() != nullptr; }

bool isInteger(const Type& t) { return arrayElementType(t).kind.is<T_INTEGER>() != nullptr; }

bool isReal(const Type& t) { return arrayElementType(t).kind.is<T_REAL>() != nullptr; }

bool isEnumeration(const Type& t) { return t.kind.is<T_ENUM>() != nullptr; }

bool isTuple(const Type& t) { return t.kind.is<T_TUPLE>() != nullptr; }

// The kinds that need no further box around them. The binding lookup uses this to avoid boxing
// twice, and subtype uses it to decide when a box may be ignored. Function types and type
// variables are among them.
bool isBoxedType(const Type& t) {
  return t.kind.is<T_LIST>() || t.kind.is<T_METATUPLE>() || t.kind.is<T_METAOPTION>() ||
         t.kind.is<T_UNIONTYPE>() || t.kind.is<T_FUNCTION>() || t.kind.is<T_BOXED>() ||
         t.kind.is<T_POLYMORPHIC>() || t.kind.is<T_META_ARRAY>();
}

// A class without components, such as one that only extends a predefined type, is not complex in
// this sense.
bool isComplexType(const Type& t) {
  const auto* c = t.kind.is<T_COMPLEX>();
  return c && !c->components.empty();
}

bool isRecord(const Type& t) { return hasState(t, kRecordState); }

bool isComplexConnector(const Type& t) { return hasState(t, kConnectorState); }

bool isExternalObject(const Type& t) { return hasState(t, kExternalObjState); }

bool extendsBasicType(const Type& t) { return baseOf(t) != nullptr; }

// A component that is an array of Real passes, because isReal strips dimensions; a nested record
// does not. A record without components gives true.
bool isRecordWithOnlyReals(const Type& t) {
  if (!isRecord(t)) return false;
  for (const Var& v : t.kind.as<T_COMPLEX>().components)
    if (!isReal(v.type)) return false;
  return true;
}

// True as soon as the outermost dimension is known, since the sizes are collected up to the first
// unknown one: Real[3,:] gives true, Real[:,3] and a scalar give false.
bool dimensionsKnown(const Type& t) { return !getDimensionSizes(t).empty(); }

bool isArrayOrString(const Type& t) { return isArray(t) || isString(t); }

// Searches array elements and base types recursively, but not the components of a class or the
// elements of tuples and lists.
bool containReal(const std::vector<Type>& types) {
  for (const Type& t : types) {
    if (t.kind.is<T_REAL>()) return true;
    if (const auto* a = t.kind.is<T_ARRAY>()) {
      if (containReal({a->elementType})) return true;
    } else if (const Type* b = baseOf(t)) {
      if (containReal({*b})) return true;
    }
  }
  return false;
}

// An unknown dimension equals any other. The relation is therefore not transitive: 2 equals
// unknown and unknown equals 3, yet 2 does not equal 3.
bool dimensionsEqual(const ArrayDim& a, const ArrayDim& b) {
  if (!a || !b) return true;
  return *a == *b;
}

bool isInputAttr(const Attributes& attr) { return attr.direction == Absyn::Direction::INPUT; }
bool isOutputAttr(const Attributes& attr) { return attr.direction == Absyn::Direction::OUTPUT; }
bool isBidirAttr(const Attributes& attr) { return attr.direction == Absyn::Direction::BIDIR; }

// This and the checks that follow return nothing and answer by failing, which suits getVars and
// succeeds. Arrays and classes extending a simple type fail here.
void simpleType(const Type& t) {
  require(t.kind.is<T_INTEGER>() || t.kind.is<T_REAL>() || t.kind.is<T_STRING>() || t.kind.is<T_BOOL>());
}

// Differs from simpleType in admitting enumerations and refusing Real.
void discreteType(const Type& t) {
  require(t.kind.is<T_INTEGER>() || t.kind.is<T_STRING>() || t.kind.is<T_BOOL>() || t.kind.is<T_ENUM>());
}

// Looks through base types, so a class extending Real passes; an array of Real does not.
void integerOrReal(const Type& t) {
  const Type& b = throughBase(t);
  require(b.kind.is<T_INTEGER>() || b.kind.is<T_REAL>());
}

void externalObjectType(const Type& t) { require(isExternalObject(t)); }

// Tests the result type of a constructor function; t must be a function type, because the cast
// fails on other kinds.
void externalObjectConstructorType(const Type& t) { externalObjectType(t.kind.as<T_FUNCTION>().resultType); }

void uniontypeFilter(const Type& t) { require(t.kind.is<T_UNIONTYPE>() != nullptr); }

void metarecordFilter(const Type& t) { require(t.kind.is<T_METARECORD>() != nullptr); }

// Has three outcomes: true, false, or failure for kinds not listed, such as tuples and function
// types. A caller that wants a plain yes or no has to catch the failure, as lookupComponent does.
bool basicType(const Type& t) {
  switch (t.kind.ctor()) {
    case ctorIndex<TType, T_INTEGER>():
    case ctorIndex<TType, T_REAL>():
    case ctorIndex<TType, T_STRING>():
    case ctorIndex<TType, T_BOOL>():
      return true;
    case ctorIndex<TType, T_ENUM>():
      // An enumeration counts as basic only when it carries an index.
      return t.kind.as<T_ENUM>().index.has_value();
    case ctorIndex<TType, T_ARRAY>():
    case ctorIndex<TType, T_LIST>():
    case ctorIndex<TType, T_METATUPLE>():
    case ctorIndex<TType, T_METAOPTION>():
    case ctorIndex<TType, T_COMPLEX>():
      return false;
    default:
      fail();
  }
}

// Strips array levels only and stops at a class, even one that extends an array. ndims and the
// flattening functions look through such a class.
Type arrayElementType(const Type& t) {
  const Type* cur = &t;
  while (const auto* a = cur->kind.is<T_ARRAY>()) cur = &a->elementType;
  return *cur;
}

// For callers that need a number: an unknown dimension fails.
long arraydimInt(const ArrayDim& d) {
  if (!d) fail();
  return *d;
}

// Counts known and unknown dimensions alike, looking through base types at every level. A class
// extending Real[3], used as the element of an array of size 2, has two dimensions; a scalar has
// none.
long ndims(const Type& t) {
  long n = 0;
  const Type* cur = &throughBase(t);
  while (const auto* a = cur->kind.is<T_ARRAY>()) {
    ++n;
    cur = &throughBase(a->elementType);
  }
  return n;
}

// Outermost dimension first, with unknown ones kept as empty entries, so the length equals ndims.
std::vector<ArrayDim> getDimensions(const Type& t) {
  std::vector<ArrayDim> out;
  const Type* cur = &throughBase(t);
  while (const auto* a = cur->kind.is<T_ARRAY>()) {
    out.push_back(a->dimension);
    cur = &throughBase(a->elementType);
  }
  return out;
}

std::vector<long> getDimensionSizes(const Type& t) {
  std::vector<long> out;
  const Type* cur = &throughBase(t);
  while (const auto* a = cur->kind.is<T_ARRAY>()) {
    // Stops at the first unknown dimension instead of skipping it: for Real[2,:,3] the result is
    // just 2.
    if (!a->dimension) break;
    out.push_back(*a->dimension);
    cur = &throughBase(a->elementType);
  }
  return out;
}

// A sum with an unknown part is itself unknown.
ArrayDim dimensionsAdd(const ArrayDim& a, const ArrayDim& b) {
  if (!a || !b) return std::nullopt;
  return *a + *b;
}

// Splits an array type into its innermost element type and one entry per dimension, outermost
// first and empty where unknown. For a scalar the list is empty and the type is the one behind its
// base types.
std::pair<Type, std::vector<std::optional<long>>> flattenArrayTypeOpt(const Type& t) {
  std::vector<std::optional<long>> dims;
  const Type* cur = &throughBase(t);
  while (const auto* a = cur->kind.is<T_ARRAY>()) {
    dims.push_back(a->dimension);
    cur = &throughBase(a->elementType);
  }
  return {*cur, std::move(dims)};
}

// Unlike flattenArrayTypeOpt, this drops unknown dimensions and lists the sizes innermost first:
// Real[2,:,3] collects 2, 3 and returns 3, 2. The length of the list can thus be smaller than the
// number of dimensions.
std::pair<Type, std::vector<long>> flattenArrayType(const Type& t) {
  // Each outer size is appended after the sizes of the inner levels.
  std::vector<long> outer;
  const Type* cur = &throughBase(t);
  while (const auto* a = cur->kind.is<T_ARRAY>()) {
    if (a->dimension) outer.push_back(*a->dimension);
    cur = &throughBase(a->elementType);
  }
  return {*cur, std::vector<long>(outer.rbegin(), outer.rend())};
}

std::string getVarName(const Var& v) { return v.name; }
std::string varName(const Var& v) { return v.name; }
Type getVarType(const Var& v) { return v.type; }

// Keeps the variables for which pred does not fail, in their original order. Predicates signal
// through failure, so a returned value would have no effect.
std::vector<Var> getVars(const std::vector<Var>& vars, VarPredicate pred) {
  std::vector<Var> out;
  for (const Var& v : vars) {
    // For a dropped variable pred runs twice, so any side effect it has happens twice as well.
    if (succeeds([&] { pred(v); })) {
      out.push_back(v);
    } else {
      // The dropping case confirms the failure with a second call.
      (void)succeeds([&] { pred(v); });
    }
  }
  return out;
}

// The first variable of that name wins; a missing name fails and does not return a default.
Var varlistLookup(const std::vector<Var>& vars, const std::string& name) {
  for (const Var& v : vars)
    if (v.name == name) return v;
  fail();
}

std::optional<Absyn::Path> getClassnameOpt(const Type& t) { return t.path; }

Absyn::Path getClassname(const Type& t) {
  if (!t.path) fail();
  return *t.path;
}

std::vector<Absyn::Path> getUniontypePaths(const Type& t) { return t.kind.as<T_UNIONTYPE>().recordPaths; }

std::vector<DAE::Exp> getAllExps(const Type& t) { return getAllExpsTt(t.kind); }

// Reads the Boolean value of the "fixed" attribute from an Integer, Real or Boolean type. Other
// kinds fail, and so does a type where the attribute is absent or has no constant Boolean value,
// so the caller has to supply the default.
bool getFixedVarAttribute(const Type& t) {
  const std::vector<Var>* attrs = nullptr;
  if (const auto* i = t.kind.is<T_INTEGER>()) attrs = &i->attributes;
  else if (const auto* r = t.kind.is<T_REAL>()) attrs = &r->attributes;
  else if (const auto* b = t.kind.is<T_BOOL>()) attrs = &b->attributes;
  else fail();
  for (const Var& v : *attrs) {
    if (v.name != "fixed") continue;
    if (const auto* vb = v.binding.is<VALBOUND>()) {
      if (const auto* b = vb->value.is<Values::BOOL>()) return b->boolean;
    } else if (const auto* eb = v.binding.is<EQBOUND>()) {
      // An evaluated value is preferred; without a Boolean one, a literal true or false in the
      // binding expression is accepted. Any other expression leaves the search running.
      if (eb->value)
        if (const auto* b = eb->value->is<Values::BOOL>()) return b->boolean;
      if (const auto* b = eb->exp.is<DAE::BCONST>()) return b->value;
    }
  }
  fail();
}

// Finds a component of a class or an attribute of a predefined type by name. Basic types search
// their attribute list, and an array of a class searches the components of the class.
Var lookupComponent(const Type& t, const std::string& name) {
  // The wrapper turns both a false answer and a failure of basicType into false, so kinds that
  // basicType does not know go on to the cases below.
  if (succeeds([&] { require(basicType(t)); })) {
    if (const auto* e = t.kind.is<T_ENUM>()) {
      (void)e;
      const Attributes attr{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::PARAM,
                            Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};
      auto literal = [](long index) {
        return Type{T_ENUM{index, Absyn::IDENT{""}, {}, {}}, std::nullopt};
      };
      const Type boolT{T_BOOL{{}}, std::nullopt};
      const Type stringT{T_STRING{{}}, std::nullopt};
      // The attributes of an enumeration with an index are built here on each lookup and not read
      // from the type. Only enable and quantity come with a value.
      const std::vector<Var> vars = {
          Var{"min", attr, false, literal(1), UNBOUND{}},
          Var{"max", attr, false, literal(2), UNBOUND{}},
          Var{"start", attr, false, boolT, UNBOUND{}},
          Var{"fixed", attr, false, boolT, UNBOUND{}},
          Var{"enable", attr, false, boolT, VALBOUND{Values::BOOL{true}}},
          Var{"quantity", attr, false, stringT, VALBOUND{Values::STRING{""}}},
      };
      return lookupComponent2(vars, name);
    }
    const std::vector<Var>* attrs = nullptr;
    if (const auto* i = t.kind.is<T_INTEGER>()) attrs = &i->attributes;
    else if (const auto* r = t.kind.is<T_REAL>()) attrs = &r->attributes;
    else if (const auto* s = t.kind.is<T_STRING>()) attrs = &s->attributes;
    else if (const auto* b = t.kind.is<T_BOOL>()) attrs = &b->attributes;
    else fail();
    return lookupComponent2(*attrs, name);
  }
  if (const auto* a = t.kind.is<T_ARRAY>()) {
    if (const auto* c = a->elementType.kind.is<T_COMPLEX>()) {
      Var v = lookupComponent2(c->components, name);
      // The component takes on the dimension of the array it is selected from: for an array of 3
      // records with a Real component x, the type of x is Real[3].
      v.type = Type{T_ARRAY{a->dimension, v.type}, std::nullopt};
      return v;
    }
  }
  if (const auto* c = t.kind.is<T_COMPLEX>()) return lookupComponent2(c->components, name);
  fail();
}

}  // namespace Types
