// What a class inherits: the base class's parts (through short class
// definitions and enumerations), the marks that tell from which base class an
// element or section came, the environment an inherited element is
// instantiated in, class extends, and the filters of partial instantiation.
#include <algorithm>

#include "frontend/Inst.hpp"
#include "model/ModUtil.hpp"
#include "frontend/Inst/modified_instance.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ErrorRetry.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

std::vector<SCode::Algorithm> addAlgInheritScope(
    const std::vector<SCode::Algorithm>& algorithms,
    const std::pair<Absyn::Path, SCode::Mod>& inheritedFrom) {
  std::vector<SCode::Algorithm> out = algorithms;
  for (SCode::Algorithm& a : out) a.baseClassPath = inheritedFrom;
  return out;
}

std::vector<SCode::Equation> addEqnInheritScope(
    const std::vector<SCode::Equation>& equations,
    const std::pair<Absyn::Path, SCode::Mod>& inheritedFrom) {
  std::vector<SCode::Equation> out = equations;
  for (SCode::Equation& e : out) e.baseClassPath = inheritedFrom;
  return out;
}

std::vector<SCode::Element> addInheritScope(
    const std::vector<SCode::Element>& elements,
    const std::pair<Absyn::Path, SCode::Mod>& inheritedFrom) {
  std::vector<SCode::Element> out;
  out.reserve(elements.size());
  for (const SCode::Element& e : elements) {
    if (auto cd = e.is<SCode::CLASSDEF>()) {
      SCode::CLASSDEF marked = *cd;
      marked.baseClassPath = inheritedFrom;
      out.push_back(std::move(marked));
    } else if (auto c = e.is<SCode::COMPONENT>()) {
      SCode::COMPONENT marked = *c;
      marked.baseClassPath = inheritedFrom;
      out.push_back(std::move(marked));
    } else {
      out.push_back(e);
    }
  }
  return out;
}

std::vector<SCode::Element> noImportElements(const std::vector<SCode::Element>& elements) {
  std::vector<SCode::Element> out;
  out.reserve(elements.size());
  for (const SCode::Element& e : elements)
    if (!e.is<SCode::IMPORT>()) out.push_back(e);
  return out;
}

std::vector<SCode::Element> constantEls(const std::vector<SCode::Element>& elements) {
  std::vector<SCode::Element> out;
  for (const SCode::Element& e : elements)
    if (auto c = e.is<SCode::COMPONENT>();
        c != nullptr && c->attributes.variability == SCode::Variability::CONST)
      out.push_back(e);
  return out;
}

std::pair<std::vector<SCode::Element>, std::vector<ElementMod>> classdefElts2(
    const std::vector<ElementMod>& components, bool partialClass) {
  std::pair<std::vector<SCode::Element>, std::vector<ElementMod>> out;
  for (const ElementMod& pair : components) {
    const SCode::Element& e = pair.first;
    if (auto cd = e.is<SCode::CLASSDEF>()) {
      if (!partialClass || cd->class_->restriction.is<SCode::PACKAGE>()) out.first.push_back(e);
    } else if (auto c = e.is<SCode::COMPONENT>(); c != nullptr && !partialClass &&
                                                  c->attributes.variability ==
                                                      SCode::Variability::CONST) {
      out.second.push_back(pair);
    }
  }
  return out;
}

DerivedClassesResult instDerivedClasses(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const Types::Mod& mod, const SCode::Class& cls,
                                        bool implicit, bool refuseNotWhole) {
  // Followed as a loop: a chain of short class definitions can be long, and
  // a cycle among them is reported instead of followed for ever.
  Env::Cache cache1 = cache;
  Env::Env env1 = env;
  SCode::Class c = cls;
  RecursionChain chain;
  std::vector<std::pair<SCode::Mod, Env::Env>> shortMods;
  try {
    while (true) {
      const SCode::ClassDef& def = c->classDef;
      if (auto p = def.is<SCode::PARTS>())
        return DerivedClassesResult{std::move(cache1),  std::move(env1),     ih,
                                    p->elements,        p->equations,        p->initialEquations,
                                    p->algorithms,      p->initialAlgorithms, std::move(shortMods)};
      if (auto d = def.is<SCode::DERIVED>()) {
        const Absyn::TPATH* tp = d->typeSpec.is<Absyn::TPATH>();
        if (tp == nullptr) fail();
        if (!d->modifications.is<SCode::NOMOD>())
          shortMods.emplace_back(d->modifications,
                                 Env::openScope(env1, c->encapsulatedPrefix, c->name));
        // The callers have entered the class they start from; each class a
        // short definition leads to is entered here, so that a chain that
        // comes back to one of them is reported.
        Lookup::ClassResult r = Lookup::lookupClass(cache1, env1, tp->path, true);
        if (refuseNotWhole) refuseSkippedText(r.env, r.cls);
        chain.enter(r.env, r.cls->name);
        cache1 = std::move(r.cache);
        env1 = std::move(r.env);
        c = std::move(r.cls);
        continue;
      }
      if (auto en = def.is<SCode::ENUMERATION>()) {
        c = instEnumeration(c->name, en->enumLiterals, en->comment);
        continue;
      }
      fail();
    }
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Inst.instDerivedClasses failed\n");
  fail();
}

namespace {

// The innermost scope around env (env's own excluded) whose path is a
// proper prefix of path, when it is the scope of a class other than a
// package and lies in no modified or component instance.
std::optional<Env::Env> enclosingModelScopeOf(const Env::Env& env, const Absyn::Path& path) {
  for (size_t i = 1; i + 1 < env.size(); ++i) {
    const Env::Env here = env.from(i);
    const std::optional<Absyn::Path> scope = Env::getEnvPath(here);
    if (!scope || !Absyn::pathPrefixOf(*scope, path) || ModUtil::pathEqual(*scope, path)) continue;
    if (Env::inModifiedInstance(here) || here.node()->inComponentScope || !here.front()->scopeName)
      return std::nullopt;
    const Env::Item* item = Env::avlTreeFind(env[i + 1]->classesAndVars, *here.front()->scopeName);
    const Env::CLASS* c = item != nullptr ? item->is<Env::CLASS>() : nullptr;
    if (c == nullptr || c->classDef->restriction.is<SCode::PACKAGE>()) return std::nullopt;
    return here;
  }
  return std::nullopt;
}

Env::Env withInheritedFrames(const Env::Env& env, const Env::Env& baseFrames) {
  Env::FRAME f = *env.front();
  f.baseClassFrames = baseFrames;
  return env.withFront(Env::Frame(std::move(f)));
}

}  // namespace

EnvResult getDerivedEnv(const Env::Cache& cache, const Env::Env& env,
                        const InstanceHierarchy::InstanceHierarchy& ih,
                        const SCode::BaseClassPath& inheritedFrom) {
  try {
    if (env.empty()) fail();
    if (!inheritedFrom) return EnvResult{cache, withInheritedFrames(env, {}), ih};
    const Absyn::Path& path = inheritedFrom->first;
    const auto& extendsMod = inheritedFrom->second;
    auto derive = [&](auto&& instantiate) {
      // A base class inside the current scope is looked up relative to it.
      try {
        std::optional<Absyn::Path> scope = Env::getEnvPath(env);
        if (scope && Absyn::pathPrefixOf(*scope, path)) {
          auto [cache2, baseEnv] = instantiate(env, Absyn::removePrefix(*scope, path));
          return EnvResult{std::move(cache2),
                           withInheritedFrames(env, markedBaseScope(env, baseEnv, extendsMod)), ih};
        }
      } catch (const Failure&) {
      }
      // A base class declared in an enclosing model is looked up in that
      // model's scope: from the top-level scope the model would be built
      // again inside its own building, without end.
      if (std::optional<Env::Env> enclosing = enclosingModelScopeOf(env, path)) {
        try {
          const Absyn::Path rest = Absyn::removePrefix(*Env::getEnvPath(*enclosing), path);
          auto [cache2, baseEnv] = instantiate(*enclosing, rest);
          return EnvResult{std::move(cache2),
                           withInheritedFrames(env, markedBaseScope(env, baseEnv, extendsMod)), ih};
        } catch (const Failure&) {
        }
      }
      auto [cache2, baseEnv] = instantiate(Env::Env{Env::topFrame(env)}, path);
      return EnvResult{std::move(cache2),
                       withInheritedFrames(env, markedBaseScope(env, baseEnv, extendsMod)), ih};
    };
    // The base's constants type an untyped binding in the base's scope, so
    // one that names what this scope holds (extends Base(k = my), my a
    // constant beside the clause) fails there. Typed here, where the clause
    // stands, it takes its value along. The failed attempt's messages are
    // held aside meanwhile: they go when this one succeeds (whose own
    // messages stay), and come back when it fails too.
    return ErrorQueue::attemptThenRetry(
        [&] {
          return derive([&](const Env::Env& e, const Absyn::Path& p) {
            return Lookup::lookupAndInstantiate(cache, e, p, extendsMod, true);
          });
        },
        [&] {
          auto elaborated = Mod::elabMod(cache, env, Prefix::NOPRE{}, extendsMod, true);
          const Env::Cache& cache1 = std::get<0>(elaborated);
          const auto& typed = std::get<1>(elaborated);
          return derive([&](const Env::Env& e, const Absyn::Path& p) {
            return Lookup::lookupAndInstantiate(cache1, e, p, typed, true);
          });
        });
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Inst.getDerivedEnv failed\n");
  fail();
}

std::pair<Types::Mod, std::vector<ElementMod>> instClassExtendsList2(
    const Env::Env& env, const Types::Mod& mod, const std::string& name, const SCode::Element& classExtends,
    const std::vector<ElementMod>& components) {
  const SCode::CLASSDEF* ceDef = classExtends.is<SCode::CLASSDEF>();
  const SCode::CLASS_EXTENDS* ce =
      ceDef != nullptr ? ceDef->class_->classDef.is<SCode::CLASS_EXTENDS>() : nullptr;
  for (size_t i = 0; ce != nullptr && i < components.size(); ++i) {
    const SCode::CLASSDEF* cd = components[i].first.is<SCode::CLASSDEF>();
    if (cd == nullptr || cd->name != name || !cd->class_->classDef.is<SCode::PARTS>()) continue;
    try {
      // A class extended again by a later class-extends definition already
      // has a parent of that name: the new parent gets a name of its own, so
      // that its extends clause still finds the earlier parent, not itself.
      std::string parentName = name + "$parent";
      while (std::any_of(components.begin(), components.end(), [&](const ElementMod& em) {
        const SCode::CLASSDEF* other = em.first.is<SCode::CLASSDEF>();
        return other != nullptr && other->name == parentName;
      }))
        parentName += "$parent";
      Types::Mod mod2 = Mod::renameTopLevelNamedSubMod(mod, name, parentName);
      SCode::CLASSDEF parent = *cd;
      parent.name = parentName;
      SCode::CLASS parentClass = cd->class_.as<SCode::CLASS>();
      parentClass.name = parentName;
      parent.class_ = SCode::Class(std::move(parentClass));
      std::vector<SCode::Element> elements{
          SCode::EXTENDS{Absyn::IDENT{parentName}, ce->modifications, std::nullopt}};
      elements.insert(elements.end(), ce->elements.begin(), ce->elements.end());
      SCode::CLASSDEF newDef = *ceDef;
      newDef.name = name;
      SCode::CLASS newClass = ceDef->class_.as<SCode::CLASS>();
      newClass.name = name;
      newClass.classDef = SCode::PARTS{std::move(elements), ce->equations,   ce->initialEquations,
                                       ce->algorithms,      ce->initialAlgorithms, std::nullopt,
                                       ce->annotations,     ce->comment};
      newDef.class_ = SCode::Class(std::move(newClass));
      std::vector<ElementMod> out(components.begin(), components.begin() + static_cast<long>(i));
      out.emplace_back(SCode::Element(std::move(parent)), components[i].second);
      out.emplace_back(SCode::Element(std::move(newDef)), Types::NOMOD{});
      out.insert(out.end(), components.begin() + static_cast<long>(i) + 1, components.end());
      return {std::move(mod2), std::move(out)};
    } catch (const Failure&) {
    }
  }
  // No inherited class of that name to extend: reported as a missing base
  // of an extends clause is.
  reportMissingBase(name, env);
  fail();
}

std::pair<Types::Mod, std::vector<ElementMod>> instClassExtendsList(
    const Env::Env& env, const Types::Mod& mod, const std::vector<SCode::Element>& classExtends,
    const std::vector<ElementMod>& components) {
  Types::Mod mod1 = mod;
  std::vector<ElementMod> comps = components;
  for (const SCode::Element& ce : classExtends) {
    const SCode::CLASSDEF* cd = ce.is<SCode::CLASSDEF>();
    if (cd == nullptr) fail();
    try {
      auto [mod2, comps2] = instClassExtendsList2(env, mod1, cd->name, ce, comps);
      mod1 = std::move(mod2);
      comps = std::move(comps2);
    } catch (const Failure&) {
      if (ZubOptions::debugFlag("failtrace")) {
        Debug::traceln("- Inst.instClassExtendsList failed " + cd->name);
        Debug::traceln("  Candidate classes: ");
        std::string names;
        for (size_t i = 0; i < comps.size(); ++i) {
          if (i > 0) names += ",";
          names += SCode::elementName(comps[i].first);
        }
        Debug::traceln(names);
      }
      fail();
    }
  }
  return {std::move(mod1), std::move(comps)};
}

}  // namespace Inst
