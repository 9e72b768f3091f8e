// The scope of a class named by a short definition with a modifier.
#pragma once

#include <optional>

#include "frontend/Env.hpp"
#include "frontend/SCode.hpp"
#include "frontend/Types.hpp"

namespace Inst {

// The class declared under name in the scope at frame i of env (found in
// frame i + 1), or null.
inline const SCode::Class* classInFrame(const Env::Env& env, size_t i, const std::string& name) {
  if (i >= env.size()) return nullptr;
  const Env::Item* item = Env::avlTreeFind(env[i]->classesAndVars, name);
  const Env::CLASS* c = item != nullptr ? item->is<Env::CLASS>() : nullptr;
  return c != nullptr ? &c->classDef : nullptr;
}

// Whether the class name is declared in the body of the class enclosing
// its scope, and not replaceable: no modifier of a component or an extends
// clause can put another class in its place, so the scope path names this
// one wherever it is reached.
inline bool declaredFixed(const SCode::Class* enclosing, const std::string& name) {
  const SCode::PARTS* parts =
      enclosing != nullptr ? (*enclosing)->classDef.is<SCode::PARTS>() : nullptr;
  if (parts == nullptr) return false;
  for (const SCode::Element& e : parts->elements)
    if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>(); cd != nullptr && cd->name == name)
      return !cd->replaceablePrefix;
  return false;
}

// The path that names the short definition whose scope is defEnv from the
// top-level scope: its scope path, through a modified instance's own path
// when it lies in one. Only a package has it, and only when each class on
// the way lies in a package or is declared in its enclosing class and not
// replaceable. A replaceable class in a model may have been redeclared by a
// component's modifier, and then the path names the class the model
// declares instead.
inline std::optional<Absyn::Path> definitionPath(const Env::Env& defEnv) {
  for (size_t i = 0; i < defEnv.size(); ++i) {
    if (defEnv[i]->modifiedInstance) return Env::getInstancePath(defEnv);
    if (!defEnv[i]->scopeName) return Env::getEnvPath(defEnv);
    const std::string& name = *defEnv[i]->scopeName;
    const SCode::Class* self = classInFrame(defEnv, i + 1, name);
    if (self == nullptr || (i == 0 && !(*self)->restriction.is<SCode::PACKAGE>()))
      return std::nullopt;
    // The top-level scope has no enclosing class: nothing replaces its classes.
    if (!defEnv[i + 1]->scopeName) continue;
    const SCode::Class* enclosing = classInFrame(defEnv, i + 2, *defEnv[i + 1]->scopeName);
    if (enclosing == nullptr) return std::nullopt;
    if (!(*enclosing)->restriction.is<SCode::PACKAGE>() && !declaredFixed(enclosing, name))
      return std::nullopt;
  }
  return std::nullopt;
}

// The scope scopeEnv of the class cls that the short definition in defEnv
// names, for an instantiation under mod (the definition's modifier merged
// with the one it was given). Under a modifier the class gets other values
// than its own, in a scope that bears its path all the same: the scope is
// marked. When the modifier sets something, the definition's path (W of
// package W = P(k = 1)) is the path that reaches the scope, where there is
// one; a modifier that sets nothing (package W = P "comment") gives the
// class's own functions. A type holds no classes or constants that a lookup
// could reach through it.
inline Env::Env namedClassScope(const Env::Env& scopeEnv, const Env::Env& defEnv,
                                const Types::Mod& mod, const SCode::Class& cls) {
  if (mod.is<Types::NOMOD>() || cls->restriction.is<SCode::TYPE>()) return scopeEnv;
  const Types::MOD* m = mod.is<Types::MOD>();
  const bool setsNothing = m != nullptr && m->subModLst.empty() && !m->eqModOption;
  return Env::markModifiedInstance(scopeEnv,
                                   setsNothing ? std::nullopt : definitionPath(defEnv));
}

}  // namespace Inst
