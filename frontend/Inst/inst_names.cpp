// Fully qualified names, the type of an instantiated class, and the binding
// of a component made from its modifier.
#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Types.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Error.hpp"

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
    return {r.cache, fullyQualified(r.env, SCode::className(r.cls))};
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
        return Types::makeEnumerationType(path, vars);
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

std::pair<Env::Cache, Types::Binding> makeBinding(const Env::Cache& cache, const Env::Env&,
                                                  const SCode::Attributes&, const Types::Mod& mod,
                                                  const Types::Type& type) {
  const Types::MOD* m = mod.is<Types::MOD>();
  if (!m || !m->eqModOption) return {cache, Types::UNBOUND{}};
  if (const Types::TYPED* typed = m->eqModOption->is<Types::TYPED>()) {
    Types::Type own = Types::getPropType(typed->properties);
    Types::Const constness = Types::propAllConst(typed->properties);
    try {
      DAE::Exp converted = Types::matchType(typed->exp, own, type, true).first;
      return {cache, Types::EQBOUND{Exp::simplify(converted), typed->value, constness}};
    } catch (const Failure&) {
    }
    try {
      DAE::Exp converted = Types::matchType(typed->exp, own, type, false).first;
      return {cache, Types::EQBOUND{converted, typed->value, constness}};
    } catch (const Failure&) {
    }
    Error::addMessage(Error::MODIFIER_TYPE_MISMATCH_ERROR,
                      {Types::unparseType(type), "=" + Exp::printExpStr(typed->exp),
                       Types::unparseType(own)});
  }
  Debug::fprint("failtrace", "- Inst.makeBinding failed\n");
  fail();
}

bool isBuiltInClass(const std::string& name) {
  return oneOf(name, {"Integer", "Boolean", "String", "Real"});
}

bool isExternalObject(const std::vector<SCode::Element>& elements) {
  return elements.size() == 3 && hasExtendsOfExternalObject(elements) &&
         hasExternalObjectDestructor(elements) && hasExternalObjectConstructor(elements);
}

}  // namespace Inst
