// Filling a class's scope before its elements are instantiated: local
// classes, imports and unit definitions, components entered untyped, the
// classes of a whole program; the check that a component declared twice
// (once directly, once inherited) is declared the same way both times, and
// the check that a class declares each of its own components once.
#include <unordered_map>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

// Delegates to instClassDecls for the whole program and passes on its cache, environment and
// instance hierarchy; the DAE part of that result is dropped, since callers here only want the
// filled scope.
EnvResult addProgramToEnv(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& program, const Absyn::Path& path) {
  EnvDaeResult r = instClassDecls(cache, env, ih, program, path);
  return EnvResult{std::move(r.cache), std::move(r.env), std::move(r.ih)};
}

// Works on copies of the environment and hierarchy, threading both through the loop, so a failure
// at one component abandons the whole list and leaves the caller's values as they were. Each name
// becomes findable before its type is known: it enters with T_NOTYPE, no binding and status
// UNTYPED.
EnvDaeResult addComponentsToEnv2(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const Types::Mod& mod, const Prefix::Prefix& pre,
                                 const Connect::Sets&, const ClassInf::State&,
                                 const std::vector<ElementMod>& components, const InstDims&,
                                 bool) {
  Env::Env env1 = env;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  try {
    for (const auto& [element, cmod] : components) {
      const SCode::COMPONENT* c = element.is<SCode::COMPONENT>();
      // The list must hold components alone; one element of another kind fails the call.
      if (c == nullptr) fail();
      // The class's modifier overrides the one that came with the element.
      Types::Mod compMod = Mod::lookupCompModification(mod, c->name);
      // The merge is given env1, not env, so it sees the components entered in earlier rounds.
      Types::Mod merged = Mod::merge(compMod, cmod, env1, pre);
      const SCode::Attributes& a = c->attributes;
      Types::Var var{c->name,
                     Types::Attributes{a.flowPrefix, a.streamPrefix, a.accessibility,
                                       a.variability, a.direction, c->innerOuter},
                     c->protectedPrefix, Types::Type{Types::T_NOTYPE{}, std::nullopt},
                     Types::UNBOUND{}};
      // The merged modifier replaces cmod here, and the same pair goes to both the frame and the
      // instance hierarchy, which keeps the two in agreement.
      ElementMod declaration{element, merged};
      env1 = Env::extendFrameV(env1, var, declaration, Env::InstStatus::UNTYPED, {});
      ih1 = updateInstanceHierarchy(ih1, pre, c->innerOuter, declaration);
    }
    return EnvDaeResult{cache, std::move(env1), std::move(ih1), DAEUtil::emptyDae};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Inst.addComponentsToEnv2 failed\n");
  Debug::fprint("failtrace", "\n\n");
  fail();
}

// Elements enter in list order, each into the scope left by those before it. Anything other than
// an import, a unit definition or a class fails the whole call, so components must be split off
// beforehand.
std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addClassdefsToEnv2(
    const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<SCode::Element>& elements, bool, const std::optional<Types::Mod>& redeclareMod) {
  // Stays null when no modifier is given or it is not a MOD; local classes then enter as declared.
  const Types::MOD* redeclare = redeclareMod ? redeclareMod->is<Types::MOD>() : nullptr;
  Env::Env env1 = env;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  try {
    for (const SCode::Element& e : elements) {
      if (auto imp = e.is<SCode::IMPORT>()) {
        env1 = Env::extendFrameI(env1, imp->import_);
      } else if (e.is<SCode::DEFINEUNIT>()) {
        env1 = Env::extendFrameDefunit(env1, e);
      } else if (auto cd = e.is<SCode::CLASSDEF>()) {
        // A redeclaration in the class's modifier replaces the local class.
        if (redeclare != nullptr) {
          // A Failure in here is not an error: the class falls through to the ordinary entry
          // below. env1 and ih1 are assigned only after the redeclaration has succeeded, so that
          // entry starts from an unchanged scope.
          try {
            Types::Mod classMod = extractCorrectClassMod2(redeclare->subModLst, cd->name, {}).first;
            // Runs on an empty cache because this function receives none to thread.
            RedeclareResult r = redeclareType(
                Env::emptyCache(), env1, ih1, classMod, e, Prefix::NOPRE{},
                ClassInf::MODEL{Absyn::IDENT{cd->name}}, Connect::emptySet, true, Types::NOMOD{});
            const SCode::CLASSDEF& cd2 = r.element.as<SCode::CLASSDEF>();
            env1 = Env::extendFrameC(r.env, cd2.class_);
            ih1 = std::move(r.ih);
            // Without this the original class would be entered as well, after its replacement.
            continue;
          } catch (const Failure&) {
          }
        }
        // An enumeration enters as the class of its literals.
        const SCode::Class& cls = cd->class_;
        // Remains empty for a class that is no enumeration, and also when instEnumeration fails;
        // the class is then entered as written.
        std::optional<SCode::Class> enumClass;
        if (auto en = cls->classDef.is<SCode::ENUMERATION>()) {
          try {
            enumClass = instEnumeration(cd->name, en->enumLiterals, en->comment);
          } catch (const Failure&) {
          }
        }
        env1 = Env::extendFrameC(env1, enumClass ? *enumClass : cls, cd->baseClassPath);
      } else {
        fail();
      }
    }
    return {std::move(env1), std::move(ih1)};
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Inst.addClassdefsToEnv2 failed\n");
  fail();
}

// Returns true only if an identical declaration is already INSTANTIATED. A name not found, or
// found without a declaration, gives false, as does an identical one still UNTYPED: x just entered
// by addComponentsToEnv2 gives false, and true once its status is INSTANTIATED. Differing
// declarations, or an element that is no component, fail.
bool checkMultiplyDeclared(const Env::Cache& cache, const Env::Env& env, const Types::Mod&,
                           const Prefix::Prefix&, const Connect::Sets&, const ClassInf::State&,
                           const ElementMod& component, const InstDims&, bool) {
  // No error-queue checkpoint is taken here: nothing would ever remove it.
  if (auto c = component.first.is<SCode::COMPONENT>()) {
    std::optional<Lookup::IdentResult> found = Lookup::tryLookupIdentLocal(cache, env, c->name);
    if (!found || !found->declaration) return false;
    try {
      checkMultipleElementsIdentical(*found->declaration, component);
      return found->status == Env::InstStatus::INSTANTIATED;
    } catch (const Failure&) {
    }
  }
  Debug::fprint("failtrace", "-Inst.checkMultiplyDeclared failed\n");
  fail();
}

// Returns silently on a match; otherwise it queues the error and fails. The argument order
// matters, because only the new element may carry an extra modifier: old "outer Real x" with new
// "outer Real x(start = 1)" passes, while the reverse is reported.
void checkMultipleElementsIdentical(const ElementMod& oldElement, const ElementMod& newElement) {
  const SCode::Element& o = oldElement.first;
  const SCode::Element& n = newElement.first;
  const SCode::COMPONENT* oc = o.is<SCode::COMPONENT>();
  const SCode::COMPONENT* nc = n.is<SCode::COMPONENT>();
  // Two declarations of a component are identical only with one type.
  const bool sameType = oc == nullptr || nc == nullptr || oc->typeSpec == nc->typeSpec;
  if (sameType && SCode::elementEqual(o, n)) return;
  // An outer declaration may repeat an element and add a modifier.
  if (sameType && oc != nullptr && nc != nullptr && Absyn::isOuter(nc->innerOuter) &&
      !Absyn::isInner(nc->innerOuter) && oc->baseClassPath == nc->baseClassPath) {
    // The modifier is stripped from a copy, leaving the caller's element intact. The old element
    // keeps its own modifier in the comparison.
    SCode::COMPONENT unmodified = *nc;
    unmodified.modifications = SCode::NOMOD{};
    if (SCode::elementEqual(o, SCode::Element(std::move(unmodified)))) return;
  }
  Error::addMessage(Error::DUPLICATE_ELEMENTS_NOT_IDENTICAL,
                    {SCode::unparseElementStr(o), SCode::unparseElementStr(n)});
  fail();
}

// Stricter than checkMultipleElementsIdentical: even an identical repeat is refused. For x, y, x
// the third element is reported and the walk stops there. Elements that are not components are
// skipped, so a class sharing a component's name is not noticed here.
void checkOwnComponentsDistinct(const std::vector<SCode::Element>& components) {
  std::unordered_map<std::string, const SCode::Element*> seen;
  for (const SCode::Element& e : components) {
    const SCode::COMPONENT* c = e.is<SCode::COMPONENT>();
    if (c == nullptr) continue;
    // emplace leaves an existing entry alone and returns false for added, so one call both tests
    // and records the name.
    const auto [it, added] = seen.emplace(c->name, &e);
    if (added) continue;
    Error::addMessage(Error::DUPLICATE_COMPONENT_DECLARATION, {c->name});
    fail();
  }
}

// Gives names already in the scope their types and marks them INSTANTIATED. Names and variables
// are paired by position, not by name, so both lists must be in the same order.
std::pair<Env::Cache, Env::Env> updateEnumerationEnvironment1(
    const Env::Cache& cache, const Env::Env& env, const std::string&,
    const std::vector<std::string>& names, const std::vector<Types::Var>& vars,
    const Env::Env&) {
  // Guards the index into vars below. Surplus variables are ignored: two names with three
  // variables use vars[0] and vars[1].
  if (names.size() > vars.size()) fail();
  Env::Cache cache1 = cache;
  Env::Env env1 = env;
  for (size_t i = 0; i < names.size(); ++i) {
    Lookup::IdentResult r = Lookup::lookupIdentLocal(cache1, env1, names[i]);
    Types::Var var = r.variable;
    var.type = vars[i].type;
    // Only the type and the status are new; the rest of the variable and its component environment
    // go back as the lookup found them.
    env1 = Env::updateFrameV(env1, var, Env::InstStatus::INSTANTIATED, r.componentEnv);
    cache1 = std::move(r.cache);
  }
  return {std::move(cache1), std::move(env1)};
}

}  // namespace Inst
