// The built-in attribute queries (getUnit, getStart, getStateSelect ...):
// the attribute's binding in the environment of the class's instantiation,
// the one the session stored or a new one, which is then stored.
#include "backend/Exp.hpp"
#include "frontend/ClassInf.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "frontend/Types.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "interactive/Interactive/instantiated.hpp"
#include "runtime/Union.hpp"

namespace CevalScript {

namespace {

// The class instantiated afresh from the session's program, in a scope of
// its own inside the environment of the whole program.
Interactive::InstantiatedClass instantiateForQuery(const Env::Cache& cache, const Absyn::Path& path,
                                                   const Interactive::Symboltable& st, Env::Cache& cacheOut) {
  const Absyn::Program total = Interactive::getTotalProgram(path, st.program);
  const SCode::Program simplified = SCodeUtil::translateAbsyn2SCode(total);
  auto [cache1, programEnv] = Inst::makeEnvFromProgram(cache, simplified, Absyn::IDENT{""});
  const Lookup::ClassResult found = Lookup::lookupClass(cache1, programEnv, path, true);
  const Env::Env scope = Env::openScope(found.env, found.cls->encapsulatedPrefix, found.cls->name);
  const ClassInf::State state = ClassInf::start(found.cls->restriction, Env::getEnvName(scope));
  Inst::InstClassResult r = Inst::instClassIn(found.cache, scope, InstanceHierarchy::emptyInstHierarchy,
                                              UnitAbsyn::noStore, Types::NOMOD{}, Prefix::NOPRE{}, Connect::emptySet,
                                              state, found.cls, false, {}, false, ConnectionGraph::EMPTY, std::nullopt);
  cacheOut = r.cache;
  return Interactive::InstantiatedClass{path, r.dae, r.env};
}

// The attribute's binding: a variable of the environment when the
// reference names one, else the attribute as the type of the variable holds
// it (the attributes of a predefined type's component, an array's elements
// alike); with the attribute's type.
struct AttributeBinding {
  Env::Cache cache;
  Types::Binding binding;
  Types::Type type;
};

AttributeBinding attributeBinding(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& varRef,
                                  const std::string& name, const DAE::ComponentRef& attribute) {
  try {
    Lookup::VarResult v = Lookup::lookupVar(cache, env, attribute);
    return {v.cache, v.binding, v.type};
  } catch (const Failure&) {
  }
  const Lookup::VarResult v = Lookup::lookupVar(cache, env, varRef);
  const Types::Type element = Types::arrayElementType(v.type);
  const std::vector<Types::Var>* attributes = nullptr;
  if (const auto* t = element.kind.is<Types::T_REAL>()) attributes = &t->attributes;
  else if (const auto* t = element.kind.is<Types::T_INTEGER>()) attributes = &t->attributes;
  else if (const auto* t = element.kind.is<Types::T_BOOL>()) attributes = &t->attributes;
  else if (const auto* t = element.kind.is<Types::T_STRING>()) attributes = &t->attributes;
  if (!attributes) fail();
  for (const Types::Var& a : *attributes)
    if (a.name == name) return {v.cache, a.binding, a.type};
  fail();
}

// The printed expression of an equation binding when printed is set, else
// the value of the binding; fails for a binding of the other kind or one
// without a value.
std::pair<Env::Cache, Values::Value> boundAttribute(const Env::Cache& cache, const Env::Env& env,
                                                    const DAE::ComponentRef& varRef, const std::string& name,
                                                    const DAE::ComponentRef& attribute, bool printed) {
  auto [c, binding, type] = attributeBinding(cache, env, varRef, name, attribute);
  if (printed) {
    const auto* eq = binding.is<Types::EQBOUND>();
    if (!eq) fail();
    return {c, Values::STRING{Exp::printExpStr(eq->exp)}};
  }
  // Instantiation keeps an attribute's expression with the value it
  // evaluated to: that value is the attribute's value. An Integer written
  // for a Real attribute (min = -1) answers as the Real it stands for.
  std::optional<Values::Value> value;
  if (const auto* val = binding.is<Types::VALBOUND>()) value = val->value;
  if (const auto* eq = binding.is<Types::EQBOUND>()) value = eq->value;
  if (!value) fail();
  if (const auto* i = value->is<Values::INTEGER>(); i && type.kind.is<Types::T_REAL>())
    return {c, Values::REAL{static_cast<double>(i->integer)}};
  return {c, *value};
}

}  // namespace

std::tuple<Env::Cache, Values::Value, Interactive::Symboltable> getBuiltinAttribute(
    const Env::Cache& cache, const DAE::ComponentRef& classRef, const DAE::ComponentRef& varRef,
    const std::string& attribute, const Interactive::Symboltable& st) {
  const Absyn::Path path = Static::componentRefToPath(classRef);
  const DAE::ComponentRef attributeRef =
      Exp::joinCrefs(varRef, DAE::CREF_IDENT{attribute, DAE::ET_OTHER{}, {}});
  const std::vector<Interactive::InstantiatedClass>& stored = Interactive::instantiatedClassesOf(st);
  // The new instantiation is made at most once per query, when a case asks
  // for it.
  std::optional<Interactive::InstantiatedClass> fresh;
  Env::Cache freshCache = cache;
  bool freshFailed = false;
  auto instantiated = [&]() -> const Interactive::InstantiatedClass& {
    if (!fresh) {
      if (freshFailed) fail();
      try {
        fresh = instantiateForQuery(cache, path, st, freshCache);
      } catch (const Failure&) {
        freshFailed = true;
        throw;
      }
    }
    return *fresh;
  };
  // The stored instantiation, then a new one, for the binding kind.
  auto answer = [&](bool printed) -> std::optional<std::tuple<Env::Cache, Values::Value, Interactive::Symboltable>> {
    try {
      const Interactive::InstantiatedClass found = Interactive::getInstantiatedClass(stored, path);
      auto [c, v] = boundAttribute(cache, found.env, varRef, attribute, attributeRef, printed);
      return std::tuple{c, v, st};
    } catch (const Failure&) {
    }
    try {
      const Interactive::InstantiatedClass& inst = instantiated();
      auto [c, v] = boundAttribute(freshCache, inst.env, varRef, attribute, attributeRef, printed);
      return std::tuple{c, v, Interactive::withInstantiatedClasses(st, Interactive::addInstantiatedClass(stored, inst))};
    } catch (const Failure&) {
    }
    return std::nullopt;
  };
  if (attribute == "stateSelect")
    if (auto a = answer(true)) return std::move(*a);
  if (auto a = answer(false)) return std::move(*a);
  fail();
}

namespace detail {

std::optional<Answer> attributeCommand(const std::string& name, const Command& c) {
  static const std::vector<std::pair<std::string, std::string>>& attributes =
      *new std::vector<std::pair<std::string, std::string>>{
          {"getUnit", "unit"},     {"getDisplayUnit", "displayUnit"}, {"getMax", "max"},
          {"getFixed", "fixed"},   {"getStateSelect", "stateSelect"}, {"getNominal", "nominal"},
          {"getStart", "start"},   {"getMin", "min"},                 {"getQuantity", "quantity"}};
  for (const auto& [command, attribute] : attributes) {
    if (name != command) continue;
    // The class first, then the variable, as the typing places them.
    requireArity(c, 2);
    const auto* cls = c.args[0].is<DAE::CREF>();
    const auto* var = c.args[1].is<DAE::CREF>();
    if (!cls || !var) fail();
    return getBuiltinAttribute(c.cache, cls->componentRef, var->componentRef, attribute, c.st);
  }
  return std::nullopt;
}

}  // namespace detail

}  // namespace CevalScript
