// Building types: the expression types typed expressions carry and the way
// back, array levels, enumeration and function types, result lists, boxing
// for the Tarsk grammar, nested types and the flow/stream variables of
// connectors.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "model/Types.hpp"
#include "base/IdentityCache.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {

// The pointer leads into t and is valid only as long as t lives. Null means that t is no T_COMPLEX
// or has no base type.
const Type* baseOf(const Type& t) {
  if (const auto* c = t.kind.is<T_COMPLEX>())
    if (c->baseType) return &*c->baseType;
  return nullptr;
}

Type noPath(TType k) { return Type{std::move(k), std::nullopt}; }

// The case list of elabType without its last, catch-all case: fails where
// that case applies.
DAE::ExpType elabTypeCases(const Type& t) {
  const TType& k = t.kind;
  if (k.is<T_INTEGER>()) return DAE::ET_INT{};
  if (k.is<T_REAL>()) return DAE::ET_REAL{};
  if (k.is<T_STRING>()) return DAE::ET_STRING{};
  if (k.is<T_BOOL>()) return DAE::ET_BOOL{};
  if (const auto* e = k.is<T_ENUM>()) {
    // The literal types that makeEnumerationType1 builds have no literals of their own, so they
    // end here, before the lookup below.
    if (e->literals.empty()) return DAE::ET_ENUM{e->index, e->path, e->names, {}};
    // The expression type of an enumeration holds one variable per literal,
    // and every reference to a component of the type asks for it: the
    // references to one type share one expression type.
    thread_local IdentityCache<TType, DAE::ExpType, 256> recent;
    if (const DAE::ExpType* et = recent.find(k)) return *et;
    std::vector<DAE::ExpVar> vars;
    vars.reserve(e->literals.size());
    for (const Var& v : e->literals) vars.push_back(convertFromTypesToExpVar(v));
    return recent.put(k, DAE::ET_ENUM{e->index, e->path, e->names, std::move(vars)});
  }
  if (k.is<T_ARRAY>()) {
    // All array levels go into one ET_ARRAY with a list of dimensions, where Type nests one
    // T_ARRAY per dimension. expTypeCases splits such a list into levels again.
    DAE::ExpType elt = elabType(arrayElementType(t));
    return DAE::ET_ARRAY{std::move(elt), flattenArrayTypeOpt(t).second};
  }
  if (k.is<T_NORETCALL>()) return DAE::ET_NORETCALL{};
  if (const auto* l = k.is<T_LIST>()) return DAE::ET_LIST{elabType(l->elementType)};
  if (const auto* m = k.is<T_METATUPLE>()) {
    std::vector<DAE::ExpType> ets;
    for (const Type& e : m->elementTypes) ets.push_back(elabType(e));
    return DAE::ET_METATUPLE{std::move(ets)};
  }
  if (const auto* o = k.is<T_METAOPTION>()) return DAE::ET_METAOPTION{elabType(o->elementType)};
  if (k.is<T_UNIONTYPE>() || k.is<T_METARECORD>()) return DAE::ET_UNIONTYPE{};
  if (const auto* c = k.is<T_COMPLEX>()) {
    // A class with a base type is represented by that base alone; its own components do not reach
    // the expression type.
    if (c->baseType) return elabType(*c->baseType);
    // It holds the expression types of all components at every depth, and a
    // type nested n deep is asked for at each of the n levels around it.
    thread_local IdentityCache<TType, DAE::ExpType, 512> recent;
    if (const DAE::ExpType* et = recent.find(k)) return *et;
    std::vector<DAE::ExpVar> vars;
    for (const Var& v : c->components) vars.push_back(convertFromTypesToExpVar(v));
    return recent.put(k, DAE::ET_COMPLEX{ClassInf::getStateName(c->state), std::move(vars), c->state});
  }
  if (k.is<T_FUNCTION>()) return DAE::ET_FUNCTION{};
  if (const auto* b = k.is<T_BOXED>()) return DAE::ET_BOXED{elabType(b->type)};
  if (k.is<T_POLYMORPHIC>()) return DAE::ET_POLYMORPHIC{};
  if (const auto* a = k.is<T_META_ARRAY>()) return DAE::ET_LIST{elabType(a->elementType)};
  // Reached for T_TUPLE, for example. Nested types go through elabType and not through this
  // function, so a failure stays at its own level: a list of tuples becomes ET_LIST of ET_OTHER,
  // not ET_OTHER as a whole.
  fail();
}

// The way back from elabType restores less than went in: scalar types return with empty attribute
// lists, no type gets a class path at its top level, and a T_UNIONTYPE has no record paths.
Type expTypeCases(const DAE::ExpType& t) {
  if (t.is<DAE::ET_INT>()) return noPath(T_INTEGER{{}});
  if (t.is<DAE::ET_REAL>()) return noPath(T_REAL{{}});
  if (t.is<DAE::ET_BOOL>()) return noPath(T_BOOL{{}});
  if (t.is<DAE::ET_STRING>()) return noPath(T_STRING{{}});
  if (const auto* e = t.is<DAE::ET_ENUM>()) {
    std::vector<Var> vars;
    for (const DAE::ExpVar& v : e->variables) vars.push_back(convertFromExpToTypesVar(v));
    return noPath(T_ENUM{e->index, e->path, e->names, std::move(vars)});
  }
  if (const auto* c = t.is<DAE::ET_COMPLEX>()) {
    std::vector<Var> vars;
    for (const DAE::ExpVar& v : c->variables) vars.push_back(convertFromExpToTypesVar(v));
    return noPath(T_COMPLEX{c->state, std::move(vars), std::nullopt, std::nullopt});
  }
  if (const auto* a = t.is<DAE::ET_ARRAY>()) {
    // The first dimension must be known. As the remaining ones come back here through the
    // recursion, an unknown dimension at any position makes the conversion fail.
    if (a->dimensions.empty() || !a->dimensions.front()) fail();
    const long n = *a->dimensions.front();
    if (a->dimensions.size() == 1) return noPath(T_ARRAY{n, expTypetoTypesType(a->elementType)});
    std::vector<std::optional<long>> rest(a->dimensions.begin() + 1, a->dimensions.end());
    // One level is split off per call: dimensions {2, 3} over ET_INT give T_ARRAY 2 around the
    // conversion of {3} over ET_INT, which is T_ARRAY 3 around T_INTEGER.
    return noPath(T_ARRAY{n, expTypetoTypesType(DAE::ET_ARRAY{a->elementType, std::move(rest)})});
  }
  if (const auto* l = t.is<DAE::ET_LIST>()) return noPath(T_LIST{expTypetoTypesType(l->elementType)});
  if (t.is<DAE::ET_UNIONTYPE>()) return noPath(T_UNIONTYPE{{}});
  if (const auto* b = t.is<DAE::ET_BOXED>()) return noPath(T_BOXED{expTypetoTypesType(b->type)});
  fail();
}

// Appends t first and then its parts, depth first, so an outer type stands before the types inside
// it. For a list of Integer arrays the order is list, array, Integer. Duplicates are kept.
void collectInnerTypes(const Type& t, std::vector<Type>& out) {
  out.push_back(t);
  const TType& k = t.kind;
  if (const auto* a = k.is<T_ARRAY>()) return collectInnerTypes(a->elementType, out);
  if (const auto* l = k.is<T_LIST>()) return collectInnerTypes(l->elementType, out);
  if (const auto* o = k.is<T_METAOPTION>()) return collectInnerTypes(o->elementType, out);
  if (const auto* b = k.is<T_BOXED>()) return collectInnerTypes(b->type, out);
  if (const auto* m = k.is<T_METATUPLE>()) {
    for (const Type& e : m->elementTypes) collectInnerTypes(e, out);
  } else if (const auto* tu = k.is<T_TUPLE>()) {
    for (const Type& e : tu->elementTypes) collectInnerTypes(e, out);
  } else if (const auto* r = k.is<T_METARECORD>()) {
    for (const Var& v : r->fields) collectInnerTypes(v.type, out);
  } else if (const auto* c = k.is<T_COMPLEX>()) {
    // Components are followed only where isRecord holds; any other T_COMPLEX is entered itself but
    // not opened.
    if (isRecord(t))
      for (const Var& v : c->components) collectInnerTypes(v.type, out);
  } else if (const auto* f = k.is<T_FUNCTION>()) {
    for (const FuncArg& a : f->arguments) collectInnerTypes(a.second, out);
    // The result type itself, then its own list (which starts with it again).
    out.push_back(f->resultType);
    collectInnerTypes(f->resultType, out);
  }
}

// The member pointer picks the attribute to test, which lets flowVariables and streamVariables
// share this loop. The order of vars is kept. With prefix c and a flagged variable i the result
// holds c.i, and an empty result means that no variable has the flag set.
std::vector<DAE::ComponentRef> prefixedVariables(const std::vector<Var>& vars, const DAE::ComponentRef& prefix,
                                                 bool Attributes::*flag) {
  std::vector<DAE::ComponentRef> out;
  for (const Var& v : vars) {
    if (!(v.attributes.*flag)) continue;
    const DAE::ComponentRef own = DAE::CREF_IDENT{v.name, elabType(v.type), {}};
    out.push_back(Exp::joinCrefs(prefix, own));
  }
  return out;
}

}  // namespace

DAE::ExpType elabType(const Type& t) {
  // Turns a Failure of the case list into ET_OTHER, so callers get a usable expression type for
  // types that have no case and need no handling of their own.
  try {
    return elabTypeCases(t);
  } catch (const Failure&) {
  }
  return DAE::ET_OTHER{};
}

Type expTypetoTypesType(const DAE::ExpType& t) {
  // Inner types are converted through this function too, so one failure deep inside passes through
  // here once per level and can leave the trace line several times.
  try {
    return expTypeCases(t);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "-Types.expTypetoTypesType Conversion of all Exp types not yet implemented\n");
  fail();
}

// The new dimension becomes the outermost one: Integer[3] lifted with 2 is Integer[2,3].
// liftArrayRight adds it on the inside and gives Integer[3,2].
Type liftArray(const Type& t, const ArrayDim& d) { return noPath(T_ARRAY{d, t}); }

Type liftArrayRight(const Type& t, const ArrayDim& d) {
  try {
    // Walks down through existing levels, which keep their dimension and path, until a type is
    // reached that is neither an array nor a class with a base type. Only there is the new level
    // added.
    if (const auto* a = t.kind.is<T_ARRAY>()) return Type{T_ARRAY{a->dimension, liftArrayRight(a->elementType, d)}, t.path};
    if (const auto* c = t.kind.is<T_COMPLEX>()) {
      if (c->baseType)
        return Type{T_COMPLEX{c->state, c->components, liftArrayRight(*c->baseType, d), c->equalityConstraint}, t.path};
    }
  } catch (const Failure&) {
  }
  // The class path moves from the element to the new array.
  return Type{T_ARRAY{d, noPath(t.kind)}, t.path};
}

// Takes off the outermost dimension, the one that liftArray adds. A function type stands for its
// result type and a class for its base type; a type without an array level fails.
Type unliftArray(const Type& t) {
  if (const auto* a = t.kind.is<T_ARRAY>()) return a->elementType;
  if (const auto* f = t.kind.is<T_FUNCTION>()) return unliftArray(f->resultType);
  if (const Type* b = baseOf(t)) return unliftArray(*b);
  fail();
}

Type makeEnumerationType(const std::optional<Absyn::Path>& path, const std::vector<Var>& literals) {
  const Absyn::Path empty = Absyn::IDENT{""};
  // Without literals there is nothing to number, and the type gets empty name and literal lists.
  if (literals.empty()) return Type{T_ENUM{std::nullopt, empty, {}, {}}, path};
  std::vector<std::string> list;
  list.reserve(literals.size());
  for (const Var& v : literals) list.push_back(getVarName(v));
  // One list for the type and every literal type.
  const DAE::EnumNames names(std::move(list));
  // Literals are numbered from 1. The enumeration itself is built without an index, and this is
  // how the two are told apart: enumLiteral in the conversions takes a type with an index as a
  // literal.
  std::vector<Var> lits = makeEnumerationType1(path, literals, names, 1);
  return Type{T_ENUM{std::nullopt, empty, names, std::move(lits)}, path};
}

// Gives each literal a type of its own that carries its position, the shared names and the path of
// the enumeration. From firstIndex 1, the literals red and green get 1 and 2. The literal list
// inside each of these types stays empty, which ends the nesting.
std::vector<Var> makeEnumerationType1(const std::optional<Absyn::Path>& path, const std::vector<Var>& literals,
                                      const DAE::EnumNames& names, long firstIndex) {
  std::vector<Var> out;
  out.reserve(literals.size());
  long index = firstIndex;
  for (const Var& v : literals) {
    Var lit = v;
    lit.type = Type{T_ENUM{index++, Absyn::IDENT{""}, names, {}}, path};
    out.push_back(std::move(lit));
  }
  return out;
}

// Splits the variables by direction and keeps their order, which fixes the positions of arguments
// and results. Protected variables and those that are neither input nor output do not appear in
// the function type.
Type makeFunctionType(const std::optional<Absyn::Path>& path, const std::vector<Var>& vars,
                      DAE::InlineType inlineType) {
  std::vector<Var> inputs;
  std::vector<Var> outputs;
  for (const Var& v : vars) {
    // The tests of isInputVar and isOutputVar.
    if (v.protected_) continue;
    if (isInputAttr(v.attributes)) inputs.push_back(v);
    if (isOutputAttr(v.attributes)) outputs.push_back(v);
  }
  return Type{T_FUNCTION{makeFargsList(inputs), makeReturnType(outputs), inlineType}, path};
}

// The number of outputs decides the form: none gives T_NORETCALL, one gives its type without a
// tuple around it, more give a T_TUPLE. Code that reads a result type has to expect all three, as
// resTypeToListTypes does.
Type makeReturnType(const std::vector<Var>& outputs) {
  if (outputs.empty()) return noPath(T_NORETCALL{});
  if (outputs.size() == 1) return outputs.front().type;
  return noPath(T_TUPLE{makeReturnTypeTuple(outputs)});
}

std::vector<FuncArg> makeFargsList(const std::vector<Var>& vars) {
  std::vector<FuncArg> out;
  for (const Var& v : vars) out.emplace_back(v.name, v.type);
  return out;
}

// Turns the forms of makeReturnType into a plain list: empty for T_NORETCALL, the elements for a
// T_TUPLE, and a list of one for any other type.
std::vector<Type> resTypeToListTypes(const Type& t) {
  if (t.kind.is<T_NORETCALL>()) return {};
  if (const auto* tu = t.kind.is<T_TUPLE>()) return tu->elementTypes;
  return {t};
}

std::vector<Type> getAllInnerTypes(const Type& t) {
  std::vector<Type> out;
  collectInnerTypes(t, out);
  return out;
}

// The predicate answers by returning or failing, which succeeds turns into a test. The inner types
// already begin with t and t is put in front once more, so a matching t occurs twice in the
// result.
std::vector<Type> getAllInnerTypesOfType(const Type& t, TypePredicate pred) {
  std::vector<Type> all{t};
  std::vector<Type> inner = getAllInnerTypes(t);
  all.insert(all.end(), inner.begin(), inner.end());
  std::vector<Type> out;
  for (const Type& x : all)
    if (succeeds([&] { pred(x); })) out.push_back(x);
  return out;
}

// A type that isBoxedType accepts is not wrapped again, so calling this on its own result adds no
// second box. The new box has no path; the path of t stays on the type inside.
Type boxIfUnboxedType(const Type& t) {
  if (isBoxedType(t)) return t;
  return noPath(T_BOXED{t});
}

// Takes off one box at most and hands any other type back as it is, so it can be called without a
// test first.
Type unboxedType(const Type& t) {
  if (const auto* b = t.kind.is<T_BOXED>()) return b->type;
  return t;
}

// Each subscript wraps one more array level around the type built so far. Only an INDEX with an
// integer constant gives a known dimension; for any other subscript d stays empty and the
// dimension is unknown. No subscripts give t itself.
Type makeArraySubscripts(const Type& t, const std::vector<DAE::Subscript>& subs) {
  Type cur = t;
  for (const DAE::Subscript& s : subs) {
    ArrayDim d;
    if (const auto* i = s.is<DAE::INDEX>())
      if (const auto* c = i->exp.is<DAE::ICONST>()) d = c->value;
    cur = noPath(T_ARRAY{d, cur});
  }
  return cur;
}

// Works on a copy, so the variable of the caller keeps its direction.
Var setVarInput(const Var& v) {
  Var out = v;
  out.attributes.direction = Absyn::Direction::INPUT;
  return out;
}

std::vector<DAE::ComponentRef> flowVariables(const std::vector<Var>& vars, const DAE::ComponentRef& prefix) {
  return prefixedVariables(vars, prefix, &Attributes::flowPrefix);
}

std::vector<DAE::ComponentRef> streamVariables(const std::vector<Var>& vars, const DAE::ComponentRef& prefix) {
  return prefixedVariables(vars, prefix, &Attributes::streamPrefix);
}

}  // namespace Types
