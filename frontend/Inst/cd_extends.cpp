// Extends lists: everything a class inherits through its extends clauses
// (elements with the modifiers that now apply to them, equations and
// algorithm sections marked with the base class they came from, the
// remaining modifier), for full and for partial instantiation.
//
// An element list is walked as a loop in two passes. The first pass runs, in
// element order, what each extends clause does before the rest of the list
// is expanded (the base class's lookup and the expansion of its own extends
// clauses, which thread the cache and the instance hierarchy); the second
// pass combines the results from the last element back to the first, as each
// clause merges its base's part over what the rest of the list left.
#include <unordered_map>

#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "util/Debug.hpp"
#include "util/Error.hpp"

namespace Inst {

namespace {

// Merges list a into list b: every element of a that b (with the elements
// already taken from a) does not hold goes in front of b, so the new
// elements of a come in reverse order, followed by b. Membership is found by
// a structural hash first, then by equality within the bucket.
template <class T, class H>
std::vector<T> unionInFront(const std::vector<T>& a, const std::vector<T>& b, H&& hash) {
  std::unordered_multimap<size_t, const T*> seen;
  seen.reserve(a.size() + b.size());
  for (const T& x : b) seen.emplace(hash(x), &x);
  std::vector<const T*> added;
  for (const T& x : a) {
    const size_t h = hash(x);
    bool found = false;
    for (auto [it, end] = seen.equal_range(h); it != end; ++it)
      if (*it->second == x) {
        found = true;
        break;
      }
    if (found) continue;
    seen.emplace(h, &x);
    added.push_back(&x);
  }
  std::vector<T> out;
  out.reserve(added.size() + b.size());
  for (size_t i = added.size(); i-- > 0;) out.push_back(*added[i]);
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

size_t baseMarkHash(const SCode::BaseClassPath& mark) {
  return mark ? std::hash<std::string>{}(Absyn::pathString(mark->first)) : 0;
}

size_t equationHash(const SCode::Equation& e) {
  return std::hash<std::string>{}(SCode::equationStr(e.eEquation)) ^
         (baseMarkHash(e.baseClassPath) * 31);
}

size_t algorithmHash(const SCode::Algorithm& a) {
  return a.statements.size() ^ (baseMarkHash(a.baseClassPath) * 31);
}

// The accumulated list merged with each of the others that is not empty.
template <class T, class H>
std::vector<T> mergeLists(const std::vector<T>& first, const std::vector<T>& second,
                          const std::vector<T>& third, H&& hash) {
  std::vector<T> acc = first;
  if (!second.empty()) acc = unionInFront(acc, second, hash);
  if (!third.empty()) acc = unionInFront(acc, third, hash);
  return acc;
}

// What one extends clause contributes before the rest of the list.
struct BasePart {
  Absyn::Path fullPath;
  SCode::Mod extendsMod;
  std::vector<ElementMod> elements;
  std::vector<SCode::Equation> equations;
  std::vector<SCode::Equation> initialEquations;
  std::vector<SCode::Algorithm> algorithms;
  std::vector<SCode::Algorithm> initialAlgorithms;
};

BasePart expandBase(Env::Cache& cache, InstanceHierarchy::InstanceHierarchy& ih,
                    const Env::Env& env, const Types::Mod& mod, const SCode::EXTENDS& ext,
                    const ClassInf::State& state, const std::string& className, bool implicit) {
  Absyn::Path p1 = removeSelfReference(className, ext.path);
  Lookup::ClassResult found = Lookup::lookupClass(cache, env, p1, false);
  const SCode::Class& c = found.cls;
  // A base class that is being expanded already is a cycle of extends.
  RecursionChain chain;
  chain.enter(found.env, c->name);
  Types::Mod outerMod = Mod::lookupModificationP(mod, Absyn::IDENT{c->name});
  DerivedClassesResult parts =
      instDerivedClasses(found.cache, found.env, ih, outerMod, c, implicit);
  auto [cache1, fullPath] = makeFullyQualified(parts.cache, env, p1);
  const std::pair<Absyn::Path, SCode::Mod> mark{fullPath, ext.modifications};
  std::vector<SCode::Element> marked = addInheritScope(noImportElements(parts.elements), mark);
  std::vector<SCode::Equation> eqs = addEqnInheritScope(parts.equations, mark);
  std::vector<SCode::Equation> ieqs = addEqnInheritScope(parts.initialEquations, mark);
  std::vector<SCode::Algorithm> algs = addAlgInheritScope(parts.algorithms, mark);
  std::vector<SCode::Algorithm> ialgs = addAlgInheritScope(parts.initialAlgorithms, mark);
  Env::Env baseEnv = Env::openScope(parts.env, c->encapsulatedPrefix, c->name);
  SplitElements split = splitElts(parts.elements);
  auto [baseEnv1, ih1] = addClassdefsToEnv(baseEnv, parts.ih, split.classDefs, implicit, std::nullopt);
  std::vector<SCode::Element> nested;
  nested.reserve(marked.size());
  for (const SCode::Element& e : marked)
    if (SCode::isNotElementClassExtends(e)) nested.push_back(e);
  ExtendsResult own = instExtendsAndClassExtendsList(cache1, baseEnv1, ih1, outerMod, nested,
                                                     split.classExtends, state, className,
                                                     implicit);
  cache = std::move(own.cache);
  ih = std::move(own.ih);
  return BasePart{std::move(fullPath),
                  ext.modifications,
                  std::move(own.inherited),
                  mergeLists(eqs, own.equations, {}, equationHash),
                  mergeLists(ieqs, own.initialEquations, {}, equationHash),
                  mergeLists(algs, own.algorithms, {}, algorithmHash),
                  mergeLists(ialgs, own.initialAlgorithms, {}, algorithmHash)};
}

// A failure at element k: each extends clause from there back to the first
// element whose path, as written, names no class is reported, and every
// level of the list leaves its trace line.
[[noreturn]] void reportFailure(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<SCode::Element>& elements, size_t k,
                                const char* trace) {
  for (size_t j = k + 1; j-- > 0;) {
    if (auto ext = elements[j].is<SCode::EXTENDS>()) {
      bool found = true;
      try {
        Lookup::lookupClass(cache, env, ext->path, false);
      } catch (const Failure&) {
        found = false;
      }
      if (!found)
        Error::addMessage(Error::LOOKUP_BASECLASS_ERROR,
                          {Absyn::pathString(ext->path), Env::printEnvPathStr(env)});
    }
    Debug::fprint("failtrace", trace);
  }
  fail();
}

// Elements that are not extends clauses are put in front of the rest in
// runs, so a long list of them costs one pass: the run, gathered from the
// back, goes in front of `into` in its source order and is emptied.
void prependRun(std::vector<ElementMod>& run, std::vector<ElementMod>& into) {
  if (run.empty()) return;
  std::vector<ElementMod> joined(run.rbegin(), run.rend());
  joined.insert(joined.end(), into.begin(), into.end());
  into = std::move(joined);
  run.clear();
}

}  // namespace

ExtendsResult instExtendsList(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const Types::Mod& mod, const std::vector<SCode::Element>& elements,
                              const ClassInf::State& state, const std::string& className,
                              bool implicit) {
  const char* trace = "- Inst.instExtendsList failed\n";
  Env::Cache cache1 = cache;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  std::vector<std::optional<BasePart>> bases(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    const SCode::EXTENDS* ext = elements[i].is<SCode::EXTENDS>();
    if (ext == nullptr) continue;
    try {
      bases[i] = expandBase(cache1, ih1, env, mod, *ext, state, className, implicit);
    } catch (const Failure&) {
      reportFailure(cache1, env, elements, i, trace);
    }
  }
  ExtendsResult r{cache1, env, ih1, mod, {}, {}, {}, {}, {}};
  std::vector<ElementMod> run;
  auto flush = [&](std::vector<ElementMod>& into) { prependRun(run, into); };
  for (size_t i = elements.size(); i-- > 0;) {
    if (!bases[i]) {
      run.emplace_back(elements[i], Types::NOMOD{});
      continue;
    }
    flush(r.inherited);
    BasePart& b = *bases[i];
    try {
      Types::Mod extMod = Mod::elabUntypedMod(b.extendsMod, env, Prefix::NOPRE{});
      Types::Mod merged =
          Mod::merge(Mod::merge(mod, r.mod, env, Prefix::NOPRE{}), extMod, env, Prefix::NOPRE{});
      std::vector<ElementMod> all = std::move(b.elements);
      all.insert(all.end(), r.inherited.begin(), r.inherited.end());
      auto [updated, remaining] = updateComponents(all, merged, env);
      r.inherited = std::move(updated);
      r.mod = std::move(remaining);
      r.equations = mergeLists(b.equations, {}, r.equations, equationHash);
      r.initialEquations = mergeLists(b.initialEquations, {}, r.initialEquations, equationHash);
      r.algorithms = mergeLists(b.algorithms, {}, r.algorithms, algorithmHash);
      r.initialAlgorithms =
          mergeLists(b.initialAlgorithms, {}, r.initialAlgorithms, algorithmHash);
    } catch (const Failure&) {
      reportFailure(cache1, env, elements, i, trace);
    }
  }
  flush(r.inherited);
  return r;
}

ExtendsResult instExtendsAndClassExtendsList(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<SCode::Element>& extendsClauses,
                                             const std::vector<SCode::Element>& classExtends,
                                             const ClassInf::State& state,
                                             const std::string& className, bool implicit) {
  ExtendsResult r =
      instExtendsList(cache, env, ih, mod, extendsClauses, state, className, implicit);
  auto [mod2, inherited] = instClassExtendsList(r.mod, classExtends, r.inherited);
  r.mod = std::move(mod2);
  r.inherited = std::move(inherited);
  return r;
}

PartialExtendsResult partialInstExtendsList(const Env::Cache& cache, const Env::Env& env,
                                            const InstanceHierarchy::InstanceHierarchy& ih,
                                            const Types::Mod& mod,
                                            const std::vector<SCode::Element>& elements,
                                            const ClassInf::State& state,
                                            const std::string& className, bool implicit) {
  const char* trace = "- Inst.partialInstExtendsList failed\n";
  Env::Cache cache1 = cache;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  struct PartialBase {
    SCode::Mod extendsMod;
    std::vector<ElementMod> components;
  };
  std::vector<std::optional<PartialBase>> bases(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    const SCode::EXTENDS* ext = elements[i].is<SCode::EXTENDS>();
    if (ext == nullptr) continue;
    try {
      Absyn::Path p1 = removeSelfReference(className, ext->path);
      Lookup::ClassResult found = Lookup::lookupClass(cache1, env, p1, false);
      const SCode::Class& c = found.cls;
      RecursionChain chain;
      chain.enter(found.env, c->name);
      Types::Mod outerMod = Mod::lookupModificationP(mod, Absyn::IDENT{c->name});
      DerivedClassesResult parts =
          instDerivedClasses(found.cache, found.env, ih1, outerMod, c, implicit);
      auto [cache4, fullPath] = makeFullyQualified(parts.cache, env, p1);
      std::vector<SCode::Element> marked = addInheritScope(
          noImportElements(parts.elements), std::make_pair(fullPath, ext->modifications));
      Env::Env scopeEnv = Env::openScope(parts.env, c->encapsulatedPrefix, c->name);
      SplitElements split = splitElts(parts.elements);
      auto [scopeEnv1, ih2] =
          addClassdefsToEnv(scopeEnv, parts.ih, split.classDefs, implicit, std::nullopt);
      std::vector<SCode::Element> nested;
      for (const SCode::Element& e : marked)
        if (SCode::isNotElementClassExtends(e)) nested.push_back(e);
      PartialExtendsResult own = partialInstExtendsAndClassExtendsList(
          cache4, scopeEnv1, ih2, outerMod, nested, split.classExtends, state, className,
          implicit);
      cache1 = std::move(own.cache);
      ih1 = std::move(own.ih);
      bases[i] = PartialBase{ext->modifications, std::move(own.components)};
    } catch (const Failure&) {
      reportFailure(cache1, env, elements, i, trace);
    }
  }
  PartialExtendsResult r{cache1, env, ih1, mod, {}};
  std::vector<ElementMod> run;
  auto flush = [&](std::vector<ElementMod>& into) { prependRun(run, into); };
  for (size_t i = elements.size(); i-- > 0;) {
    if (!bases[i]) {
      run.emplace_back(elements[i], Types::NOMOD{});
      continue;
    }
    flush(r.components);
    try {
      Types::Mod extMod = Mod::elabUntypedMod(bases[i]->extendsMod, env, Prefix::NOPRE{});
      Types::Mod merged =
          Mod::merge(Mod::merge(mod, r.mod, env, Prefix::NOPRE{}), extMod, env, Prefix::NOPRE{});
      std::vector<ElementMod> all = std::move(bases[i]->components);
      all.insert(all.end(), r.components.begin(), r.components.end());
      auto [updated, remaining] = updateComponents(all, merged, env);
      r.components = std::move(updated);
      r.mod = std::move(remaining);
    } catch (const Failure&) {
      reportFailure(cache1, env, elements, i, trace);
    }
  }
  flush(r.components);
  return r;
}

PartialExtendsResult partialInstExtendsAndClassExtendsList(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const std::vector<SCode::Element>& elements,
    const std::vector<SCode::Element>& classExtends, const ClassInf::State& state,
    const std::string& className, bool implicit) {
  PartialExtendsResult r =
      partialInstExtendsList(cache, env, ih, mod, elements, state, className, implicit);
  auto [mod2, components] = instClassExtendsList(r.mod, classExtends, r.components);
  r.mod = std::move(mod2);
  r.components = std::move(components);
  return r;
}

}  // namespace Inst
