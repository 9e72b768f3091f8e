// The scope of a class named by a short definition with a modifier.
#pragma once

#include <optional>

#include "frontend/Env.hpp"
#include "frontend/SCode.hpp"
#include "frontend/Types.hpp"

namespace Inst {

// The path that names the short definition whose scope is defEnv from the
// top-level scope: its scope path, through a modified instance's own path
// when it lies in one. Only a definition among packages has it: a class in
// a model may have been redeclared by a component's modifier, and then the
// path names the class the model declares instead.
inline std::optional<Absyn::Path> definitionPath(const Env::Env& defEnv) {
  for (size_t i = 0; i < defEnv.size(); ++i) {
    if (defEnv[i]->modifiedInstance) return Env::getInstancePath(defEnv);
    if (!defEnv[i]->scopeName) return Env::getEnvPath(defEnv);
    if (i + 1 == defEnv.size()) return std::nullopt;
    const Env::Item* item = Env::avlTreeFind(defEnv[i + 1]->classesAndVars, *defEnv[i]->scopeName);
    const Env::CLASS* c = item != nullptr ? item->is<Env::CLASS>() : nullptr;
    if (c == nullptr || !c->classDef->restriction.is<SCode::PACKAGE>()) return std::nullopt;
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
