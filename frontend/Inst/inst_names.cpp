// Fully qualified names, the type of an instantiated class, and the binding
// of a component made from its modifier.
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

bool oneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

Absyn::Path fullyQualified(const Env::Env& env, const std::string& name) {
  return Absyn::FULLYQUALIFIED{makeFullyQualified2(env, name)};
}

// The constructor made for record R: a function R whose first element is
// its output result of type R.
bool isRecordConstructor(const SCode::Class& cls) {
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (parts == nullptr || parts->elements.empty()) return false;
  const SCode::COMPONENT* result = parts->elements.front().is<SCode::COMPONENT>();
  if (result == nullptr || result->name != "result") return false;
  const Absyn::TPATH* type = result->typeSpec.is<Absyn::TPATH>();
  const Absyn::IDENT* id = type != nullptr ? type->path.is<Absyn::IDENT>() : nullptr;
  return id != nullptr && id->name == cls->name;
}

// The path of a class found in env. A function found inside a modified
// instance (package W = P(k = 1)) sees the instance's values, so it is named
// through the instance (W.f, or M.m.Medium.f inside component m of the
// class M instantiated) and kept apart from P.f. A record keeps the named
// class's path, and so does its constructor.
Absyn::Path foundClassPath(const Env::Env& env, const SCode::Class& cls) {
  const std::string& name = SCode::className(cls);
  if (SCode::isFunctionOrExtFunction(cls->restriction) && Env::inModifiedInstance(env) &&
      !isRecordConstructor(cls))
    if (std::optional<Absyn::Path> scope = Env::getInstancePath(env)) {
      Absyn::Path p = Absyn::FULLYQUALIFIED{Absyn::joinPaths(*scope, Absyn::IDENT{name})};
      // Named through a component's scope: later lookups of the name
      // (instantiation, constant evaluation) find it in this table.
      if (Env::instanceThroughComponent(env)) Env::addInstanceFunction(p, env, cls);
      return p;
    }
  // A function the class of a component declares, reading what the
  // component's modifier changes (a redeclared class, a constant given
  // another value): named through the component (M.m.f in the class M
  // instantiated), as it computes another function than the class's own.
  if (SCode::isFunctionOrExtFunction(cls->restriction) && !env.empty() && !Env::inModifiedInstance(env) &&
      !isRecordConstructor(cls))
    if (const Env::FRAME& scope = *env.front(); scope.componentPath &&
        std::find(scope.instanceFunctions.begin(), scope.instanceFunctions.end(), name) != scope.instanceFunctions.end()) {
      Absyn::Path p = Absyn::FULLYQUALIFIED{Absyn::joinPaths(*scope.componentPath, Absyn::IDENT{name})};
      Env::addInstanceFunction(p, env, cls);
      return p;
    }
  return fullyQualified(env, name);
}

// v as a value of type t: an Integer given for a Real (a = 1 for Real a)
// becomes a Real, element by element in arrays.
Values::Value valueOfType(const Values::Value& v, const Types::Type& t) {
  if (const Values::INTEGER* i = v.is<Values::INTEGER>(); i && t.kind.is<Types::T_REAL>())
    return Values::REAL{static_cast<double>(i->integer)};
  const Types::T_ARRAY* at = t.kind.is<Types::T_ARRAY>();
  const Values::ARRAY* av = v.is<Values::ARRAY>();
  if (at == nullptr || av == nullptr) return v;
  Values::ARRAY out = *av;
  for (Values::Value& e : out.elements) e = valueOfType(e, at->elementType);
  return out;
}

// The value of a constant record declared with modifiers of its fields
// only (constant R r(a = 1, b = 2)): the record of its fields' values, as a
// record constructor call would give it. Empty when a field has no value.
std::optional<Values::Value> recordConstantValue(const Types::Type& type) {
  const Types::T_COMPLEX* c = type.kind.is<Types::T_COMPLEX>();
  if (c == nullptr) return std::nullopt;
  const ClassInf::RECORD* r = c->state.is<ClassInf::RECORD>();
  if (r == nullptr || !type.path) return std::nullopt;
  // Named by the record class (the state names the instance).
  Values::RECORD value{*type.path, {}, {}, -1};
  value.values.reserve(c->components.size());
  value.names.reserve(c->components.size());
  for (const Types::Var& field : c->components) {
    std::optional<Values::Value> v;
    if (const Types::VALBOUND* vb = field.binding.is<Types::VALBOUND>()) v = vb->value;
    else if (const Types::EQBOUND* eq = field.binding.is<Types::EQBOUND>()) v = eq->value;
    else if (field.binding.is<Types::UNBOUND>()) v = recordConstantValue(field.type);
    if (!v) return std::nullopt;
    value.values.push_back(valueOfType(*v, field.type));
    value.names.push_back(field.name);
  }
  return Values::Value{std::move(value)};
}

// The value of a constant array of records declared with modifiers of the
// elements' fields only (constant R[2] r(each a = 1, b = {2, 3})): each
// element takes its part of the modifier. The instantiated type holds the
// fields of the first element only, so a field the modifier gives is read
// from the element's modifier and the type supplies the others, which are
// the same in every element. Empty when a field has no value.
std::optional<Values::Value> recordArrayConstantValue(const Types::Type& type,
                                                      const Types::Mod& mod) {
  if (const Types::T_ARRAY* at = type.kind.is<Types::T_ARRAY>()) {
    if (!at->dimension) return std::nullopt;
    Values::ARRAY out;
    out.elements.reserve(static_cast<size_t>(std::max(*at->dimension, 0L)));
    for (long i = 1; i <= *at->dimension; ++i) {
      std::optional<Types::Mod> element =
          tryCall([&] { return Mod::lookupIdxModification(mod, i); });
      if (!element) return std::nullopt;
      std::optional<Values::Value> v = recordArrayConstantValue(at->elementType, *element);
      if (!v) return std::nullopt;
      out.elements.push_back(std::move(*v));
    }
    return Values::Value{std::move(out)};
  }
  const Types::T_COMPLEX* c = type.kind.is<Types::T_COMPLEX>();
  if (c == nullptr || !c->state.is<ClassInf::RECORD>() || !type.path) return std::nullopt;
  Values::RECORD value{*type.path, {}, {}, -1};
  value.values.reserve(c->components.size());
  value.names.reserve(c->components.size());
  for (const Types::Var& field : c->components) {
    const Types::Mod sub = Mod::lookupCompModification(mod, field.name);
    std::optional<Values::Value> v;
    const Types::MOD* m = sub.is<Types::MOD>();
    if (m && m->eqModOption) {
      const Types::TYPED* typed = m->eqModOption->is<Types::TYPED>();
      if (typed == nullptr || !typed->value) return std::nullopt;
      v = typed->value;
    } else if (m && !m->subModLst.empty() &&
               (field.type.kind.is<Types::T_COMPLEX>() || field.type.kind.is<Types::T_ARRAY>())) {
      v = recordArrayConstantValue(field.type, sub);
    } else if (const Types::VALBOUND* vb = field.binding.is<Types::VALBOUND>()) {
      v = vb->value;
    } else if (const Types::EQBOUND* eq = field.binding.is<Types::EQBOUND>()) {
      v = eq->value;
    } else if (field.binding.is<Types::UNBOUND>()) {
      v = recordConstantValue(field.type);
    }
    if (!v) return std::nullopt;
    value.values.push_back(valueOfType(*v, field.type));
    value.names.push_back(field.name);
  }
  return Values::Value{std::move(value)};
}

}  // namespace

Absyn::Path makeFullyQualified2(const Env::Env& env, const std::string& name) {
  std::optional<Absyn::Path> scope = Env::getEnvPath(env);
  if (scope) return Absyn::joinPaths(*scope, Absyn::IDENT{name});
  return Absyn::IDENT{name};
}

std::pair<Env::Cache, Absyn::Path> makeFullyQualified(const Env::Cache& cache, const Env::Env& env,
                                                      const Absyn::Path& path) {
  // Names that stand for operators of the language, and the meta-language's
  // type constructors when that grammar is on.
  if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
    if (oneOf(id->name, {"reinit", "smooth", "assert"})) return {cache, path};
    if (oneOf(id->name, {"list", "tuple", "array", "polymorphic", "Option"}) &&
        ZubOptions::acceptTarskGrammar())
      return {cache, path};
  }
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, path, false);
    return {r.cache, foundClassPath(r.env, r.cls)};
  } catch (const Failure&) {
  }
  if (const Absyn::IDENT* id = path.is<Absyn::IDENT>()) {
    try {
      Lookup::TypeResult r = Lookup::lookupType(cache, env, path, false);
      return {r.cache, fullyQualified(r.env, id->name)};
    } catch (const Failure&) {
    }
  }
  if (!env.empty()) {
    try {
      DAE::ComponentRef cref = Exp::pathToCref(path);
      Lookup::LocalVarResult r = Lookup::lookupVarInternal(cache, Env::Env{env.front()}, cref);
      return {r.cache, Absyn::FULLYQUALIFIED{Absyn::IDENT{Absyn::pathLastIdent(path)}}};
    } catch (const Failure&) {
    }
  }
  try {
    DAE::ComponentRef cref = Exp::pathToCref(path);
    Lookup::PackageVarResult r = Lookup::lookupVarInPackages(cache, env, cref);
    return {r.cache, fullyQualified(r.env, Absyn::pathLastIdent(path))};
  } catch (const Failure&) {
  }
  return {cache, path};
}

Types::Type enumerationType(const Absyn::Path& path, const std::vector<Types::Var>& vars) {
  std::vector<Types::Var> literals;
  std::vector<Types::Var> attributes;
  literals.reserve(vars.size());
  for (const Types::Var& v : vars)
    (v.attributes.variability == SCode::Variability::CONST ? literals : attributes).push_back(v);
  Types::Type type = Types::makeEnumerationType(path, literals);
  if (attributes.empty()) return type;
  Types::T_ENUM e = type.kind.as<Types::T_ENUM>();
  e.literals.insert(e.literals.end(), attributes.begin(), attributes.end());
  return Types::Type{std::move(e), type.path};
}

Types::Type mktype(const Absyn::Path& path, const ClassInf::State& state,
                   const std::vector<Types::Var>& vars,
                   const std::optional<Types::Type>& basicType,
                   const EqualityConstraint& equalityConstraint, const SCode::Class& cls) {
  const std::optional<Absyn::Path> classPath = getOptPath(path);
  auto complex = [&] {
    return Types::Type{Types::T_COMPLEX{state, vars, basicType, equalityConstraint}, classPath};
  };
  try {
    switch (state.ctor()) {
      case ctorIndex<ClassInf::State, ClassInf::TYPE>():
        if (basicType && basicType->kind.is<Types::T_ARRAY>()) {
          // An array type declaration has the scalar type of its elements.
          ClassInf::State elementState = arrayTTypeToClassInfState(basicType->kind);
          return mktype(path, elementState, vars, basicType, equalityConstraint, cls);
        }
        break;
      case ctorIndex<ClassInf::State, ClassInf::FUNCTION>():
        return Types::makeFunctionType(path, vars, isInlineFunc2(cls));
      case ctorIndex<ClassInf::State, ClassInf::ENUMERATION>():
        return enumerationType(path, vars);
      case ctorIndex<ClassInf::State, ClassInf::TYPE_INTEGER>():
        return Types::Type{Types::T_INTEGER{vars}, classPath};
      case ctorIndex<ClassInf::State, ClassInf::TYPE_REAL>():
        return Types::Type{Types::T_REAL{vars}, classPath};
      case ctorIndex<ClassInf::State, ClassInf::TYPE_STRING>():
        return Types::Type{Types::T_STRING{vars}, classPath};
      case ctorIndex<ClassInf::State, ClassInf::TYPE_BOOL>():
        return Types::Type{Types::T_BOOL{vars}, classPath};
      case ctorIndex<ClassInf::State, ClassInf::TYPE_ENUM>():
        return Types::Type{Types::T_ENUM{0, Absyn::IDENT{""}, {}, {}}, classPath};
      case ctorIndex<ClassInf::State, ClassInf::META_TUPLE>():
      case ctorIndex<ClassInf::State, ClassInf::META_LIST>():
      case ctorIndex<ClassInf::State, ClassInf::META_OPTION>():
      case ctorIndex<ClassInf::State, ClassInf::META_ARRAY>():
      case ctorIndex<ClassInf::State, ClassInf::META_POLYMORPHIC>():
        if (basicType) return *basicType;
        break;
      default:
        break;
    }
  } catch (const Failure&) {
  }
  return complex();
}

Types::Type setFullyQualifiedTypename(const Types::Type& type, const Absyn::Path& path) {
  if (!type.path) return type;
  return Types::Type{type.kind, path};
}

namespace {

// The value at the indices (outermost first) replaced by v; fails when an
// index is outside the array.
Values::Value replaceElement(const Values::Value& array, const std::vector<long>& indices, size_t k,
                             const Values::Value& v) {
  if (k == indices.size()) return v;
  Values::ARRAY a = array.as<Values::ARRAY>();
  long i = indices[k];
  require(i >= 1 && static_cast<size_t>(i) <= a.elements.size());
  a.elements[static_cast<size_t>(i - 1)] = replaceElement(a.elements[static_cast<size_t>(i - 1)], indices, k + 1, v);
  return Values::Value(std::move(a));
}

// A constant array whose modifier gives some elements their own values
// (extends Base(j[2] = 5)) has those in its value, as its elements have in
// their own bindings; nothing when an element's value is not known or an
// element is given more than a value.
std::optional<Values::Value> withElementValues(const Types::MOD& m, const Values::Value& whole) {
  std::optional<Values::Value> out;
  for (const Types::SubMod& s : m.subModLst) {
    const Types::IDXMOD* i = s.is<Types::IDXMOD>();
    if (i == nullptr) continue;
    const Types::MOD* e = i->modification.is<Types::MOD>();
    if (e == nullptr || !e->subModLst.empty() || !e->eqModOption) return std::nullopt;
    const Types::TYPED* t = e->eqModOption->is<Types::TYPED>();
    if (t == nullptr || !t->value) return std::nullopt;
    std::optional<Values::Value> next =
        tryCall([&] { return replaceElement(out ? *out : whole, i->indices, 0, *t->value); });
    if (!next) return std::nullopt;
    out = std::move(next);
  }
  return out;
}

}  // namespace

std::pair<Env::Cache, Types::Binding> makeBinding(const Env::Cache& cache, const Env::Env&,
                                                  const SCode::Attributes& attr,
                                                  const Types::Mod& mod,
                                                  const Types::Type& type) {
  const Types::MOD* m = mod.is<Types::MOD>();
  if (!m || !m->eqModOption) {
    // A constant record given by its fields is bound to their record value,
    // so that the whole constant can be evaluated (data = Gases.N2).
    if (attr.variability == SCode::Variability::CONST)
      if (std::optional<Values::Value> v = type.kind.is<Types::T_ARRAY>()
                                               ? recordArrayConstantValue(type, mod)
                                               : recordConstantValue(type))
        return {cache, Types::VALBOUND{std::move(*v)}};
    return {cache, Types::UNBOUND{}};
  }
  if (const Types::TYPED* typed = m->eqModOption->is<Types::TYPED>()) {
    Types::Type own = Types::getPropType(typed->properties);
    Types::Const constness = Types::propAllConst(typed->properties);
    if (attr.variability == SCode::Variability::CONST && typed->value &&
        typed->value->is<Values::ARRAY>()) {
      if (std::optional<Values::Value> v = withElementValues(*m, *typed->value)) {
        std::optional<DAE::Exp> e = tryCall([&] { return Static::valueExp(*v); });
        if (e) {
          std::optional<DAE::Exp> converted =
              tryCall([&] { return Types::matchType(*e, own, type, true).first; });
          if (converted) return {cache, Types::EQBOUND{Exp::simplify(*converted), v, constness}};
        }
      }
    }
    try {
      DAE::Exp converted = Types::matchType(typed->exp, own, type, true).first;
      return {cache, Types::EQBOUND{Exp::simplify(converted), typed->value, constness, typed->origin}};
    } catch (const Failure&) {
    }
    try {
      DAE::Exp converted = Types::matchType(typed->exp, own, type, false).first;
      return {cache, Types::EQBOUND{converted, typed->value, constness, typed->origin}};
    } catch (const Failure&) {
    }
    Error::addMessage(Error::MODIFIER_TYPE_MISMATCH_ERROR,
                      {Types::unparseType(type), "=" + Exp::printExpStr(typed->exp),
                       Types::unparseType(own)});
  }
  Debug::fprint("failtrace", "- Inst.makeBinding failed\n");
  fail();
}

std::optional<Types::Mod> elementsModifier(const Types::Type& type, const Types::Mod& mod) {
  const Types::MOD* m = mod.is<Types::MOD>();
  if (m == nullptr || m->subModLst.empty() || !Types::isArray(type) ||
      !Types::isComplexType(Types::arrayElementType(type)))
    return std::nullopt;
  return mod;
}

bool isBuiltInClass(const std::string& name) {
  return oneOf(name, {"Integer", "Boolean", "String", "Real"});
}

bool isExternalObject(const std::vector<SCode::Element>& elements) {
  return elements.size() == 3 && hasExtendsOfExternalObject(elements) &&
         hasExternalObjectDestructor(elements) && hasExternalObjectConstructor(elements);
}

}  // namespace Inst
