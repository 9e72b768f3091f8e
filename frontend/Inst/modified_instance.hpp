// The scope of a class named by a short definition with a modifier.
#pragma once

#include <algorithm>
#include <optional>

#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "model/Types.hpp"

namespace Inst {

// Notes that the scope of cls under mod was marked as the modified instance
// named by path (see namedClassScope and modifiedInstanceKey).
void noteModifiedInstance(const Absyn::Path& path, bool throughComponent, const SCode::Class& cls,
                          const Types::Mod& mod);

// The entry of the class declared under name in the scope at frame i of env
// (found in frame i + 1), or null.
inline const Env::CLASS* classInFrame(const Env::Env& env, size_t i, const std::string& name) {
  if (i >= env.size()) return nullptr;
  const Env::Item* item = Env::avlTreeFind(env[i]->classesAndVars, name);
  return item != nullptr ? item->is<Env::CLASS>() : nullptr;
}

// Whether the class entry self of name is the one declared in the body of
// the class enclosing its scope: it is not replaceable, or it is and has
// not been redeclared. No modifier of a component or an extends clause has
// put another class in its place, so the scope path names this one
// wherever it is reached.
inline bool declaredFixed(const SCode::Class* enclosing, const std::string& name,
                          const SCode::Class& self) {
  const SCode::PARTS* parts =
      enclosing != nullptr ? (*enclosing)->classDef.is<SCode::PARTS>() : nullptr;
  if (parts == nullptr) return false;
  for (const SCode::Element& e : parts->elements)
    if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>(); cd != nullptr && cd->name == name)
      return !cd->replaceablePrefix || cd->class_ == self;
  return false;
}

inline bool listed(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether the class entry of name, in the scope of a component given a
// modifier, is one the modifier cannot change: a short definition the
// component's class declares or inherits.
inline bool plainInComponent(const Env::Frame& component, const std::string& name) {
  return listed(component->plainClasses, name) ||
         (component->innerInstance && listed(component->innerClasses, name));
}

// Whether a short definition of this kind names a class whose scope may
// hold packages of its own: a model, block, connector or class. A record
// keeps the named record's path and a function is named where it is found.
inline bool instanceClass(const SCode::Restriction& r) {
  return r.is<SCode::MODEL>() || r.is<SCode::BLOCK>() || r.is<SCode::CONNECTOR>() ||
         r.is<SCode::CLASS_>();
}

// The path that names a short definition from the top-level scope, and
// whether it runs through the scope of an instance (m.Medium), which no
// lookup from there reaches.
struct DefinitionPath {
  Absyn::Path path;
  bool throughComponent = false;
};

// The path that names the short definition whose scope is defEnv from the
// top-level scope: its scope path, through a modified instance's own path
// when it lies in one. Only a package or a class that components are
// declared of has it (model L2 = L(c = 3)), and only when each class on
// the way lies in a package or is the class its enclosing class declares;
// a component of the latter given a modifier names it by its own path.
// A replaceable class in a model may have been redeclared by a component's
// modifier, and then the path names the class the model declares instead.
// A class declared in the scope of an instance under a modifier (M m(c = 5),
// or M extended by a model under one) is named through that instance (m.Medium):
// the modifier may reach the definition's modifier or redeclare it. Where
// it cannot (M m(x = 3), and the definition reads nothing that x reaches),
// the class is named as in a plain instance of M. A class
// inherited through an extends clause is named where the base declares it
// (M.Medium for Medium of model T extends M), so that it has one name
// whether a lookup finds it among the extending class's members or in the
// base's scope behind them.
inline std::optional<DefinitionPath> definitionPath(const Env::Env& defEnv, int depth = 0) {
  for (size_t i = 0; i < defEnv.size(); ++i) {
    if (defEnv[i]->modifiedInstance) {
      std::optional<Absyn::Path> p = Env::getInstancePath(defEnv);
      if (!p) return std::nullopt;
      return DefinitionPath{*p, Env::instanceThroughComponent(defEnv)};
    }
    if (!defEnv[i]->scopeName) {
      std::optional<Absyn::Path> p = Env::getEnvPath(defEnv);
      if (!p) return std::nullopt;
      return DefinitionPath{*p, false};
    }
    const std::string& name = *defEnv[i]->scopeName;
    const Env::CLASS* self = classInFrame(defEnv, i + 1, name);
    if (self == nullptr) return std::nullopt;
    if (i == 0 && !self->classDef->restriction.is<SCode::PACKAGE>()) {
      if (!instanceClass(self->classDef->restriction)) return std::nullopt;
      // The class of a component given a modifier: the component's own
      // path names the instance (x for L2 x(c = 5)).
      if (const std::optional<Absyn::Path>& instance = defEnv[0]->componentPath)
        return DefinitionPath{*instance, true};
    }
    if (const std::optional<Absyn::Path>& instance = defEnv[i + 1]->componentPath) {
      if (plainInComponent(defEnv[i + 1], name)) {
        // Named as in a plain instance, where that gives it a path.
        // One that reads an outer element is named below the instance
        // that declares the inners it reaches (w.O.Medium).
        std::optional<Absyn::Path> owner;
        if (listed(defEnv[i + 1]->innerClasses, name)) owner = defEnv[i + 1]->innerInstance;
        Env::FRAME plainFrame = *defEnv[i + 1];
        plainFrame.componentPath.reset();
        plainFrame.plainClasses.clear();
        plainFrame.innerClasses.clear();
        plainFrame.innerInstance.reset();
        Env::Env plain = defEnv.withFrame(i + 1, Env::Frame(std::move(plainFrame)));
        if (std::optional<DefinitionPath> p = definitionPath(plain, depth + 1)) {
          if (!owner) return p;
          return DefinitionPath{Absyn::joinPaths(*owner, p->path), true};
        }
      }
      Absyn::Path p = *instance;
      for (size_t j = i + 1; j-- > 0;) p = Absyn::joinPaths(p, Absyn::IDENT{*defEnv[j]->scopeName});
      return DefinitionPath{std::move(p), true};
    }
    if (self->inheritedFrom) {
      // The base's scope stands behind the extending class's own members.
      const Env::Env& base = defEnv[i + 1]->baseClassFrames;
      if (base.empty() || depth > 64) return std::nullopt;
      const Env::CLASS* declared = classInFrame(base, 0, name);
      if (declared == nullptr || !(declared->classDef == self->classDef)) return std::nullopt;
      Env::Env through(defEnv.begin(), defEnv.begin() + static_cast<std::ptrdiff_t>(i) + 1, base);
      // Its functions are instantiated in the scope they were found in,
      // where the extending instance's values are at hand.
      std::optional<DefinitionPath> r = definitionPath(through, depth + 1);
      if (r) r->throughComponent = true;
      return r;
    }
    // The top-level scope has no enclosing class: nothing replaces its classes.
    if (!defEnv[i + 1]->scopeName) continue;
    const Env::CLASS* enclosing = classInFrame(defEnv, i + 2, *defEnv[i + 1]->scopeName);
    if (enclosing == nullptr) return std::nullopt;
    if (!enclosing->classDef->restriction.is<SCode::PACKAGE>() &&
        !declaredFixed(&enclosing->classDef, name, self->classDef))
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
  if (setsNothing) return Env::markModifiedInstance(scopeEnv, std::nullopt, false, true);
  std::optional<DefinitionPath> p = definitionPath(defEnv);
  if (!p) return Env::markModifiedInstance(scopeEnv, std::nullopt);
  noteModifiedInstance(p->path, p->throughComponent, cls, mod);
  return Env::markModifiedInstance(scopeEnv, p->path, p->throughComponent);
}

// The path of the instance that a base's scope behind the extending scope
// env belongs to. Inside a component's scope, or under a modifier of the
// clause, the classes the base declares may differ from its own: the
// component's path, or the extending class's. Empty otherwise.
inline bool extendsSetsNothing(const SCode::Mod& extendsMod) {
  const SCode::MOD* m = extendsMod.is<SCode::MOD>();
  return extendsMod.is<SCode::NOMOD>() || (m != nullptr && m->subModLst.empty() && !m->binding);
}

inline std::optional<Absyn::Path> baseScopeInstance(const Env::Env& env,
                                                    const SCode::Mod& extendsMod) {
  if (env.empty() || Env::inModifiedInstance(env)) return std::nullopt;
  if (const std::optional<Absyn::Path>& instance = env.front()->componentPath) return instance;
  if (extendsSetsNothing(extendsMod)) return std::nullopt;
  return Env::getEnvPath(env);
}

// The base's scope baseEnv, marked with the path of its instance when it
// has one. In a component's scope, a base extended without a modifier has
// the short definitions the component's modifier cannot change as the
// component's class has them.
inline Env::Env markedBaseScope(const Env::Env& env, const Env::Env& baseEnv,
                                const SCode::Mod& extendsMod) {
  if (baseEnv.empty()) return baseEnv;
  std::optional<Absyn::Path> instance = baseScopeInstance(env, extendsMod);
  if (!instance) return baseEnv;
  if (!extendsSetsNothing(extendsMod) || !env.front()->componentPath)
    return Env::markComponentScope(baseEnv, *instance);
  const Env::FRAME& component = *env.front();
  return Env::markComponentScope(baseEnv, *instance, component.plainClasses, component.innerClasses,
                                 component.innerInstance, component.instanceFunctions);
}

}  // namespace Inst
