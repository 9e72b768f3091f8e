// The built-in attribute queries (getUnit, getStart, getStateSelect ...):
// the attribute's binding in the environment of the class's instantiation,
// the one the session stored or a new one, which is then stored.
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "frontend/Session/instantiated.hpp"
#include "base/Union.hpp"

namespace CevalScript {

namespace {

// The class instantiated afresh from the session's program, in a scope of
// its own inside the environment of the whole program.
Interactive::InstantiatedClass instantiateForQuery(const Env::Cache& cache, const Absyn::Path& path,
                                                   const Interactive::Symboltable& st, Env::Cache& cacheOut) {
  const SCode::Program simplified = detail::totalSCodeProgram(path, st);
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
  // Whether the attribute was read from the type of an array variable or
  // of an element of one, which holds the first element's attributes only.
  bool ofArray;
};

AttributeBinding attributeBinding(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& varRef,
                                  const std::string& name, const DAE::ComponentRef& attribute) {
  try {
    Lookup::VarResult v = Lookup::lookupVar(cache, env, attribute);
    return {v.cache, v.binding, v.type, false};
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
    if (a.name == name)
      return {v.cache, a.binding, a.type,
              v.type.kind.is<Types::T_ARRAY>() || Exp::printComponentRefStr(varRef).find('[') != std::string::npos};
  fail();
}

// Integers written for a Real attribute (min = -1) as the Reals they stand
// for, in arrays too.
Values::Value asReal(const Values::Value& value) {
  if (const auto* i = value.is<Values::INTEGER>()) return Values::REAL{static_cast<double>(i->integer)};
  if (const auto* a = value.is<Values::ARRAY>()) {
    std::vector<Values::Value> elements;
    elements.reserve(a->elements.size());
    for (const Values::Value& e : a->elements) elements.push_back(asReal(e));
    return Values::ARRAY{std::move(elements)};
  }
  return value;
}

// The expression of the named attribute among a flat variable's attributes;
// none when it is not given.
std::optional<DAE::Exp> flatAttribute(const DAE::VAR& var, const std::string& name) {
  if (!var.attributes) return std::nullopt;
  return var.attributes->visit([&](const auto& a) -> std::optional<DAE::Exp> {
    if constexpr (requires { a.unit; }) {
      if (name == "unit") return a.unit;
      if (name == "displayUnit") return a.displayUnit;
      if (name == "nominal") return a.nominal;
    }
    if constexpr (requires { a.minMax; }) {
      if (name == "min") return a.minMax.first;
      if (name == "max") return a.minMax.second;
    }
    if constexpr (requires { a.fixed; }) {
      if (name == "fixed") return a.fixed;
    }
    if (name == "quantity") return a.quantity;
    if (name == "start") return a.start;
    return std::nullopt;
  });
}

void flatVariables(const std::vector<DAE::Element>& elements, std::vector<const DAE::VAR*>& out) {
  for (const DAE::Element& e : elements) {
    if (const auto* v = e.is<DAE::VAR>()) out.push_back(v);
    if (const auto* c = e.is<DAE::COMP>()) flatVariables(c->elements, out);
  }
}

// The attribute of an array variable's elements from the flat model: the
// one element the reference names with all its indices, or each element of
// the array it names, in order. Fails when an element does not give the
// attribute or its value cannot be evaluated.
std::pair<Env::Cache, Values::Value> elementAttributes(const Env::Cache& cache,
                                                       const Interactive::InstantiatedClass& inst,
                                                       const DAE::ComponentRef& varRef, const std::string& name) {
  std::vector<const DAE::VAR*> vars;
  flatVariables(inst.flatModel.elements, vars);
  const std::string wanted = Exp::printComponentRefStr(varRef);
  std::vector<const DAE::VAR*> picked;
  for (const DAE::VAR* v : vars) {
    const std::string text = Exp::printComponentRefStr(v->componentRef);
    if (text == wanted) {
      picked = {v};
      break;
    }
    if (text.size() > wanted.size() && text.compare(0, wanted.size(), wanted) == 0 && text[wanted.size()] == '[')
      picked.push_back(v);
  }
  if (picked.empty()) fail();
  Env::Cache c = cache;
  std::vector<Values::Value> values;
  for (const DAE::VAR* v : picked) {
    const std::optional<DAE::Exp> exp = flatAttribute(*v, name);
    if (!exp) fail();
    auto [c1, value, st] = Ceval::ceval(c, inst.env, *exp, false, std::nullopt, std::nullopt, Ceval::ReportMode::QUIET);
    c = c1;
    values.push_back(value);
  }
  if (picked.size() == 1 && Exp::printComponentRefStr(picked.front()->componentRef) == wanted)
    return {c, values.front()};
  return {c, Values::ARRAY{std::move(values)}};
}

// The printed expression of an equation binding when printed is set, else
// the value of the binding; fails for a binding of the other kind or one
// without a value.
std::pair<Env::Cache, Values::Value> boundAttribute(const Env::Cache& cache, const Interactive::InstantiatedClass& inst,
                                                    const DAE::ComponentRef& varRef, const std::string& name,
                                                    const DAE::ComponentRef& attribute, bool printed) {
  auto [c, binding, type, ofArray] = attributeBinding(cache, inst.env, varRef, name, attribute);
  const bool real = Types::arrayElementType(type).kind.is<Types::T_REAL>() != nullptr;
  if (printed) {
    // The expression as written (for an array, that of its first element).
    const auto* eq = binding.is<Types::EQBOUND>();
    if (!eq) fail();
    return {c, Values::STRING{Exp::printExpStr(eq->exp)}};
  }
  if (ofArray) {
    auto [c1, value] = elementAttributes(c, inst, varRef, name);
    return {c1, real ? asReal(value) : value};
  }
  // Instantiation keeps an attribute's expression with the value it
  // evaluated to: that value is the attribute's value.
  std::optional<Values::Value> value;
  if (const auto* val = binding.is<Types::VALBOUND>()) value = val->value;
  if (const auto* eq = binding.is<Types::EQBOUND>()) value = eq->value;
  if (!value) fail();
  return {c, real ? asReal(*value) : *value};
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
      auto [c, v] = boundAttribute(cache, found, varRef, attribute, attributeRef, printed);
      return std::tuple{c, v, st};
    } catch (const Failure&) {
    }
    try {
      const Interactive::InstantiatedClass& inst = instantiated();
      auto [c, v] = boundAttribute(freshCache, inst, varRef, attribute, attributeRef, printed);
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
