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
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "frontend/Inst.hpp"
#include "frontend/Inst/modified_instance.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Mod.hpp"
#include "frontend/Static.hpp"
#include "base/ErrorQueue.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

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
  std::vector<std::pair<SCode::Mod, Env::Env>> shortMods;
};

// A replaceable class a base inherits, redeclared by the base's own extends
// modifier (model A extends B(redeclare package M = X), B declaring M), is
// the redeclared class for whatever extends the base in turn: the part of
// the modifier left for classes stays at the base's level, so the class
// itself is replaced. The class it names is written out as seen from the
// base's scope, where the modifier stands. It is replaceable as the
// redeclaration declares it: a model further out may redeclare it again
// only where that says replaceable.
void takeBaseRedeclarations(Env::Cache& cache, std::vector<ElementMod>& inherited,
                            const Types::Mod& left, const Env::Env& baseEnv) {
  if (!left.is<Types::MOD>()) return;
  for (ElementMod& p : inherited) {
    const SCode::CLASSDEF* cd = p.first.is<SCode::CLASSDEF>();
    const SCode::CLASSDEF* redeclared = cd != nullptr ? redeclaredReplaceable(*cd, left) : nullptr;
    if (redeclared == nullptr) continue;
    SCode::CLASSDEF replaced = *redeclared;
    const SCode::CLASS& cls = redeclared->class_.as<SCode::CLASS>();
    if (const SCode::DERIVED* d = cls.classDef.is<SCode::DERIVED>();
        d != nullptr && d->typeSpec.is<Absyn::TPATH>()) {
      SCode::DERIVED qualified = *d;
      auto [cache1, spec] = Mod::elabModQualifyTypespec(cache, baseEnv, d->typeSpec);
      cache = std::move(cache1);
      qualified.typeSpec = std::move(spec);
      replaced.class_ = SCode::Class(SCode::CLASS{cls.name, cls.partialPrefix,
                                                  cls.encapsulatedPrefix, cls.restriction,
                                                  std::move(qualified)});
    }
    // It stays a redeclaration where it is inherited further: the class
    // that extends the base enters it before its elements are typed.
    replaced.redeclarePrefix = true;
    p.first = SCode::Element(std::move(replaced));
  }
}

// A class the base redeclares among its own elements (extends F1; redeclare
// function f = fb) replaces the class of that name it inherits, for
// whatever extends the base in turn, as it does where the base itself is
// instantiated: only the base's own stays among the elements it gives. It
// stays as open to a further redeclaration as the class it replaced was
// (the inherited one stood beside it before, and took that redeclaration).
void dropReplacedClasses(std::vector<ElementMod>& inherited, const std::vector<SCode::Element>& own) {
  for (const SCode::Element& e : own) {
    const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
    if (cd == nullptr || !cd->redeclarePrefix || cd->class_->classDef.is<SCode::CLASS_EXTENDS>()) continue;
    bool replacedReplaceable = false;
    std::optional<size_t> kept;
    std::vector<ElementMod> out;
    out.reserve(inherited.size());
    for (ElementMod& p : inherited) {
      const SCode::CLASSDEF* other = p.first.is<SCode::CLASSDEF>();
      if (other != nullptr && other->name == cd->name && !(p.first == e)) {
        replacedReplaceable = replacedReplaceable || (other->replaceablePrefix && !other->finalPrefix);
        continue;
      }
      if (other != nullptr && p.first == e) kept = out.size();
      out.push_back(std::move(p));
    }
    inherited = std::move(out);
    if (!kept || !replacedReplaceable || cd->replaceablePrefix) continue;
    SCode::CLASSDEF open = *cd;
    open.replaceablePrefix = true;
    inherited[*kept].first = SCode::Element(std::move(open));
  }
}

// The path of a base as it is looked up: without the instantiated class's
// own name in front. A clause that names that class alone (reached through a
// cycle of extends, or a class extending itself) is looked up as written, so
// that the chain of bases being followed reports the cycle.
Absyn::Path basePath(const std::string& className, const Absyn::Path& path) {
  if (const auto* id = path.is<Absyn::IDENT>(); id && id->name == className) return path;
  return removeSelfReference(className, path);
}

// The path that marks what a base gives: a base found in the instance of a
// short definition with a modifier (package Q2 = Q(k = 5), extends Q2.C) is
// marked through the definition, so that its elements are instantiated in
// the modified scope, as a component of that class is; any other base by
// the path of its class.
Absyn::Path baseMarkPath(const Absyn::Path& classPath, const Env::Env& foundEnv, const SCode::Class& c) {
  if (!Env::inModifiedInstance(foundEnv) || Env::instanceThroughComponent(foundEnv)) return classPath;
  const std::optional<Absyn::Path> instance = Env::getInstancePath(foundEnv);
  const std::optional<Absyn::Path> plain = Env::getEnvPath(foundEnv);
  if (!instance || (plain && ModUtil::pathEqual(*instance, *plain))) return classPath;
  const Absyn::Path path = Absyn::joinPaths(*instance, Absyn::IDENT{c->name});
  if (classPath.is<Absyn::FULLYQUALIFIED>()) return Absyn::FULLYQUALIFIED{path};
  return path;
}

BasePart expandBase(Env::Cache& cache, InstanceHierarchy::InstanceHierarchy& ih,
                    const Env::Env& env, const Types::Mod& mod, const SCode::EXTENDS& ext,
                    const ClassInf::State& state, const std::string& className, bool implicit,
                    const Prefix::Prefix* repeatsAt) {
  Absyn::Path p1 = basePath(className, ext.path);
  Lookup::ClassResult found = Lookup::lookupClass(cache, env, p1, false);
  const SCode::Class& c = found.cls;
  refuseSkippedText(found.env, c);
  // A base class that is being expanded already is a cycle of extends.
  RecursionChain chain;
  chain.enter(found.env, c->name);
  Types::Mod outerMod = Mod::lookupModificationP(mod, Absyn::IDENT{c->name});
  DerivedClassesResult parts =
      instDerivedClasses(found.cache, found.env, ih, outerMod, c, implicit, true);
  auto [cache1, plainPath] = makeFullyQualified(parts.cache, env, p1);
  const Absyn::Path fullPath = baseMarkPath(plainPath, found.env, c);
  const std::pair<Absyn::Path, SCode::Mod> mark{fullPath, ext.modifications};
  std::vector<SCode::Element> marked = addInheritScope(noImportElements(parts.elements), mark);
  std::vector<SCode::Equation> eqs = addEqnInheritScope(parts.equations, mark);
  std::vector<SCode::Equation> ieqs = addEqnInheritScope(parts.initialEquations, mark);
  std::vector<SCode::Algorithm> algs = addAlgInheritScope(parts.algorithms, mark);
  std::vector<SCode::Algorithm> ialgs = addAlgInheritScope(parts.initialAlgorithms, mark);
  Env::Env baseEnv = markedBaseScope(
      env, Env::openScope(parts.env, c->encapsulatedPrefix, c->name), ext.modifications);
  SplitElements split = splitElts(parts.elements);
  checkOwnComponentsDistinct(split.components);
  auto [baseEnv1, ih1] = addClassdefsToEnv(baseEnv, parts.ih, split.classDefs, implicit, std::nullopt);
  // A class-extends definition carries the base's mark like the other
  // inherited classes, so that its body names what the base sees.
  std::vector<SCode::Element> nested;
  std::vector<SCode::Element> classExtends;
  nested.reserve(marked.size());
  for (const SCode::Element& e : marked)
    (SCode::isNotElementClassExtends(e) ? nested : classExtends).push_back(e);
  ExtendsResult own = instExtendsAndClassExtendsList(cache1, baseEnv1, ih1, outerMod, nested,
                                                     classExtends, state, className, implicit, repeatsAt);
  // The base's own redeclarations of what it inherits, as where the base
  // itself is instantiated: the components among them are its extends
  // modifier's.
  refuseRedeclarationsOfNothing(own.inherited, nested, c->name);
  if (std::optional<Types::Mod> redeclared = redeclaredComponents(own.cache, baseEnv1, own.inherited, nested))
    own = instExtendsAndClassExtendsList(cache1, baseEnv1, ih1, Mod::merge(outerMod, *redeclared, baseEnv1, Prefix::NOPRE{}),
                                         nested, classExtends, state, className, implicit, repeatsAt);
  cache = std::move(own.cache);
  ih = std::move(own.ih);
  dropReplacedClasses(own.inherited, nested);
  takeBaseRedeclarations(cache, own.inherited, own.mod, baseEnv1);
  return BasePart{std::move(fullPath),
                  ext.modifications,
                  std::move(own.inherited),
                  mergeLists(eqs, own.equations, {}, equationHash),
                  mergeLists(ieqs, own.initialEquations, {}, equationHash),
                  mergeLists(algs, own.algorithms, {}, algorithmHash),
                  mergeLists(ialgs, own.initialAlgorithms, {}, algorithmHash),
                  std::move(parts.shortMods)};
}

// A failure at element k: each extends clause from there back to the first
// element whose path, as written, names no class is reported, and every
// level of the list leaves its trace line.
[[noreturn]] void reportFailure(const Env::Cache& cache, const Env::Env& env,
                                const std::vector<SCode::Element>& elements, size_t k,
                                const char* trace) {
  for (size_t j = k + 1; j-- > 0;) {
    if (auto ext = elements[j].is<SCode::EXTENDS>()) {
      bool found = true, refused = false;
      const long causes = Error::keptCauseMark();
      try {
        const Lookup::BaseLookup lookingUp(env);
        Lookup::lookupClass(cache, env, ext->path, false);
      } catch (const Failure&) {
        found = false;
        // A base read through a class not loaded whole may be text that was
        // skipped: that class's refusal is the report. So is the cause a
        // scope on the way could not be built for (a package constant of no
        // size): the base is not said to be missing.
        refused = Static::refusedThroughNotWhole(cache, env, ext->path);
        // As a missing base's report, the cause fails the model it is
        // queued in.
        if (!refused) queueFailingReports([&] { refused = Error::addCauseKeptSince(causes); });
      }
      if (!found && !refused) reportMissingBase(Absyn::pathString(ext->path), env);
    }
    Debug::fprint("failtrace", trace);
  }
  fail();
}

// Whether frame k of env declares name itself: a class or variable the frame
// holds, or a component of the class whose scope the frame is (a package
// entered for lookup holds its classes only).
bool frameDeclares(const Env::Env& env, size_t k, const std::string& name) {
  if (Env::avlTreeFind(env[k]->classesAndVars, name) != nullptr) return true;
  if (k + 1 >= env.size() || !env[k]->scopeName) return false;
  const Env::Item* item = Env::avlTreeFind(env[k + 1]->classesAndVars, *env[k]->scopeName);
  const Env::CLASS* cls = item != nullptr ? item->is<Env::CLASS>() : nullptr;
  const SCode::PARTS* parts =
      cls != nullptr ? cls->classDef->classDef.is<SCode::PARTS>() : nullptr;
  if (parts == nullptr) return false;
  for (const SCode::Element& e : parts->elements)
    if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>(); c != nullptr && c->name == name)
      return true;
  return false;
}

// Whether the package that the import path names (from the top scope)
// declares name among its own elements (its inherited ones are not looked
// at).
bool packageDeclares(const Env::Env& env, const Absyn::Path& path, const std::string& name) {
  std::optional<Lookup::ClassResult> found = tryCall(
      [&] { return Lookup::lookupClass(Env::emptyCache(), Env::Env{Env::topFrame(env)}, path, false); });
  const SCode::PARTS* parts = found ? found->cls->classDef.is<SCode::PARTS>() : nullptr;
  if (parts == nullptr) return false;
  for (const SCode::Element& e : parts->elements)
    if ((e.is<SCode::COMPONENT>() || e.is<SCode::CLASSDEF>()) && SCode::elementName(e) == name) return true;
  return false;
}

// What an import of frame k of env does for name: none when no import may
// supply it; the path it stands for when an import supplies it (import C =
// A.B gives A.B for C, import A.B.f gives A.B.f for f, import A.B.* gives
// A.B.f for f when A.B declares f); the empty path when an unqualified
// import may supply it otherwise.
std::optional<std::optional<Absyn::Path>> frameImports(const Env::Env& env, size_t k,
                                                       const std::string& name) {
  bool unqualified = false;
  for (const Env::Item& item : env[k]->imports) {
    const Env::IMPORT* i = item.is<Env::IMPORT>();
    if (i == nullptr) continue;
    const Absyn::Import& clause = i->importClause;
    if (const Absyn::NAMED_IMPORT* n = clause.is<Absyn::NAMED_IMPORT>()) {
      if (n->name == name) return std::optional<Absyn::Path>(n->path);
    } else if (const Absyn::QUAL_IMPORT* q = clause.is<Absyn::QUAL_IMPORT>()) {
      if (Absyn::pathLastIdent(q->path) == name) return std::optional<Absyn::Path>(q->path);
    } else if (const Absyn::UNQUAL_IMPORT* u = clause.is<Absyn::UNQUAL_IMPORT>()) {
      if (packageDeclares(env, u->path, name))
        return std::optional<Absyn::Path>(Absyn::joinPaths(u->path, Absyn::IDENT{name}));
      unqualified = true;
    } else {
      unqualified = true;
    }
  }
  if (unqualified) return std::optional<Absyn::Path>();
  return std::nullopt;
}

// How a name of an extends modifier is written out so that it means, where
// the inherited elements are instantiated, what it meant where the clause
// stands: with the path of the scope around the class that declares it in
// front, or, when an import of the class or of a scope around it supplies
// it, as the path the import stands for.
struct WrittenName {
  Absyn::Path path;
  // Whether path takes the name's place (an import) or goes in front of it.
  bool replaces;
};

// None when the class holding the clause (env's innermost frame, with the
// names it declares or inherits) holds the name, no scope around it
// declares it and no named or qualified import supplies it, or an
// unqualified import may supply it.
std::optional<WrittenName> enclosingScope(const Env::Env& env, const std::string& name,
                                          const std::unordered_set<std::string>& names) {
  if (names.count(name) > 0) return std::nullopt;
  for (size_t k = 0; k < env.size(); ++k) {
    if (frameDeclares(env, k, name)) {
      if (k == 0) return std::nullopt;
      std::optional<Absyn::Path> scope =
          Env::getEnvPath(Env::Env(env.begin() + static_cast<long>(k), env.end()));
      if (!scope) return std::nullopt;
      return WrittenName{std::move(*scope), false};
    }
    if (std::optional<std::optional<Absyn::Path>> imported = frameImports(env, k, name)) {
      if (!*imported) return std::nullopt;
      return WrittenName{std::move(**imported), true};
    }
  }
  return std::nullopt;
}

// An extends modifier is elaborated where the inherited elements are
// instantiated, which for a clause of a base class is a scope other than the
// one it was written in. Each name of its expressions that the class holding
// the clause neither declares nor inherits, and that a scope around that
// class declares, is written out with that scope's path, and one that an
// import of the class or around it supplies is written as the import's path,
// so that it means what it meant where it was written (fluidConstants =
// waterConstants, with waterConstants a constant of the package around the
// class; T_min = Cv.from_degC(-1), with import Cv = Lib.Conversions).
SCode::Mod qualifyEnclosingNames(const SCode::Mod& mod, const Env::Env& env,
                                 const std::unordered_set<std::string>& names);

// The type a redeclaration of an extends modifier names, written out as the
// names of its expressions are (redeclare record State = Common.Props, with
// Common a package around the class: the base's scope may hold a Common of
// its own).
Absyn::TypeSpec qualifyTypeSpec(const Absyn::TypeSpec& spec, const Env::Env& env,
                                const std::unordered_set<std::string>& names) {
  const Absyn::TPATH* t = spec.is<Absyn::TPATH>();
  if (t == nullptr || t->path.is<Absyn::FULLYQUALIFIED>()) return spec;
  std::optional<WrittenName> w = enclosingScope(env, Absyn::pathFirstIdent(t->path), names);
  if (!w) return spec;
  Absyn::TPATH out = *t;
  if (!w->replaces) out.path = Absyn::joinPaths(w->path, t->path);
  else if (const Absyn::QUALIFIED* q = t->path.is<Absyn::QUALIFIED>()) out.path = Absyn::joinPaths(w->path, q->path);
  else out.path = w->path;
  return out;
}

// A redeclaration of an extends modifier: the classes and components it
// gives with their types and modifiers written out.
SCode::Mod qualifyRedeclaration(const SCode::REDECL& r, const Env::Env& env,
                                const std::unordered_set<std::string>& names) {
  SCode::REDECL out = r;
  for (SCode::Element& e : out.elements) {
    if (const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>()) {
      const SCode::DERIVED* d = cd->class_->classDef.is<SCode::DERIVED>();
      if (d == nullptr) continue;
      SCode::DERIVED qd = *d;
      qd.typeSpec = qualifyTypeSpec(d->typeSpec, env, names);
      qd.modifications = qualifyEnclosingNames(d->modifications, env, names);
      if (qd == *d) continue;
      SCode::CLASS cls = cd->class_.as<SCode::CLASS>();
      cls.classDef = std::move(qd);
      SCode::CLASSDEF q = *cd;
      q.class_ = SCode::Class(std::move(cls));
      e = std::move(q);
    } else if (const SCode::COMPONENT* c = e.is<SCode::COMPONENT>()) {
      SCode::COMPONENT q = *c;
      q.typeSpec = qualifyTypeSpec(c->typeSpec, env, names);
      q.modifications = qualifyEnclosingNames(c->modifications, env, names);
      e = std::move(q);
    }
  }
  return out;
}

SCode::Mod qualifyEnclosingNames(const SCode::Mod& mod, const Env::Env& env,
                                 const std::unordered_set<std::string>& names) {
  if (const SCode::REDECL* r = mod.is<SCode::REDECL>()) return qualifyRedeclaration(*r, env, names);
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr) return mod;
  SCode::MOD out = *m;
  for (SCode::SubMod& sub : out.subModLst) {
    if (const SCode::NAMEMOD* n = sub.is<SCode::NAMEMOD>()) {
      SCode::NAMEMOD q = *n;
      q.modification = qualifyEnclosingNames(n->modification, env, names);
      sub = std::move(q);
    } else if (const SCode::IDXMOD* i = sub.is<SCode::IDXMOD>()) {
      SCode::IDXMOD q = *i;
      q.modification = qualifyEnclosingNames(i->modification, env, names);
      sub = std::move(q);
    }
  }
  if (out.binding) {
    // Names bound by reduction iterators are left as they are (kept apart
    // from the class's names, which are not copied for each binding).
    std::unordered_set<std::string> bound;
    auto iterators = [&](const std::pair<Absyn::Exp, int>& p) {
      if (const Absyn::CALL* call = p.first.is<Absyn::CALL>())
        if (const Absyn::FOR_ITER_FARG* f = call->functionArgs.is<Absyn::FOR_ITER_FARG>())
          for (const Absyn::ForIterator& it : f->iterators) bound.insert(it.first);
      return p;
    };
    Absyn::traverseExp(out.binding->first, iterators, 0);
    // A reference, or the name of a called function (a = Lib.f(10), Lib a
    // package around the class).
    auto written = [&](const Absyn::ComponentRef& r) -> std::optional<Absyn::ComponentRef> {
      const Absyn::CREF_QUAL* q = r.is<Absyn::CREF_QUAL>();
      const Absyn::CREF_IDENT* i = r.is<Absyn::CREF_IDENT>();
      const std::string* first = q ? &q->name : i ? &i->name : nullptr;
      if (first == nullptr) return std::nullopt;
      if (bound.count(*first) > 0) return std::nullopt;
      std::optional<WrittenName> w = enclosingScope(env, *first, names);
      if (!w) return std::nullopt;
      if (!w->replaces) return Absyn::joinCrefs(Absyn::pathToCref(w->path), r);
      // An imported name takes the import's path; one with subscripts of
      // its own (an imported array constant indexed) is left as written.
      if (q != nullptr && q->subScripts.empty()) return Absyn::joinCrefs(Absyn::pathToCref(w->path), q->componentRef);
      if (i != nullptr && i->subscripts.empty()) return Absyn::pathToCref(w->path);
      return std::nullopt;
    };
    auto qualify = [&](const std::pair<Absyn::Exp, int>& p) -> std::pair<Absyn::Exp, int> {
      if (const Absyn::CREF* c = p.first.is<Absyn::CREF>()) {
        if (std::optional<Absyn::ComponentRef> r = written(c->componentRef)) return {Absyn::CREF{std::move(*r)}, p.second};
        return p;
      }
      if (const Absyn::CALL* call = p.first.is<Absyn::CALL>()) {
        if (std::optional<Absyn::ComponentRef> r = written(call->function_))
          return {Absyn::CALL{std::move(*r), call->functionArgs}, p.second};
      }
      return p;
    };
    out.binding->first = Absyn::traverseExp(out.binding->first, qualify, 0).first;
  }
  return out;
}

// The names a class declares or inherits: its elements other than extends
// clauses and the elements its bases give it.
template <class Base, class Elements>
std::unordered_set<std::string> heldNames(const std::vector<SCode::Element>& elements,
                                          const std::vector<std::optional<Base>>& bases,
                                          Elements&& elementsOf) {
  std::unordered_set<std::string> names;
  for (const SCode::Element& e : elements)
    if (e.is<SCode::COMPONENT>() || e.is<SCode::CLASSDEF>()) names.insert(SCode::elementName(e));
  for (const std::optional<Base>& b : bases)
    if (b)
      for (const ElementMod& e : elementsOf(*b))
        if (e.first.is<SCode::COMPONENT>() || e.first.is<SCode::CLASSDEF>())
          names.insert(SCode::elementName(e.first));
  return names;
}

// The extends modifier of one base with enclosing names written out, in the
// base's record and in the marks of the elements that came from it.
void qualifyBaseMod(SCode::Mod& extendsMod, const Absyn::Path& fullPath,
                    std::vector<ElementMod>& elements, const Env::Env& env,
                    const std::unordered_set<std::string>& names) {
  SCode::Mod q = qualifyEnclosingNames(extendsMod, env, names);
  if (q == extendsMod) return;
  for (ElementMod& e : elements) {
    auto remark = [&](auto marked) {
      if (marked.baseClassPath && marked.baseClassPath->second == extendsMod &&
          ModUtil::pathEqual(marked.baseClassPath->first, fullPath)) {
        marked.baseClassPath->second = q;
        e.first = std::move(marked);
      }
    };
    if (const SCode::COMPONENT* c = e.first.is<SCode::COMPONENT>()) remark(*c);
    else if (const SCode::CLASSDEF* d = e.first.is<SCode::CLASSDEF>()) remark(*d);
  }
  extendsMod = std::move(q);
}

// The extends clause's own modifier over the modifiers of the short class
// definitions its base class was reached through, the outer one winning at
// each step. A short definition's modifier means what it meant where the
// definition stands, so the names of the scopes around it are written out.
Types::Mod baseModifier(const SCode::Mod& extendsMod,
                        const std::vector<std::pair<SCode::Mod, Env::Env>>& shortMods,
                        const Env::Env& env) {
  Types::Mod out = Mod::elabUntypedMod(extendsMod, env, Prefix::NOPRE{});
  for (const auto& [m, scope] : shortMods) {
    Types::Mod inner = Mod::elabUntypedMod(qualifyEnclosingNames(m, scope, {}), env, Prefix::NOPRE{});
    out = Mod::merge(out, inner, env, Prefix::NOPRE{});
  }
  return out;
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

// Whether a modifier has nothing to hand out to components: none, or one
// without submodifiers and without a binding.
bool handsOutNothing(const Types::Mod& mod) {
  if (mod.is<Types::NOMOD>()) return true;
  const Types::MOD* m = mod.is<Types::MOD>();
  return m != nullptr && m->subModLst.empty() && !m->eqModOption;
}

// updateComponents for one level of the list. With nothing to hand out the
// elements keep their modifiers (an import's is none) and the modifier is
// left as it is, so the list is kept instead of rebuilt: a long chain of
// bases would rebuild all it inherits at every level. An element
// updateComponents refuses goes there, which reports it.
std::pair<std::vector<ElementMod>, Types::Mod> distributeModifier(std::vector<ElementMod> all,
                                                                  const Types::Mod& merged,
                                                                  const Env::Env& env) {
  if (!handsOutNothing(merged)) return updateComponents(all, merged, env);
  for (const ElementMod& e : all) {
    const SCode::Element& el = e.first;
    if (!el.is<SCode::COMPONENT>() && !el.is<SCode::IMPORT>() && !el.is<SCode::EXTENDS>() &&
        !el.is<SCode::CLASSDEF>())
      return updateComponents(all, merged, env);
  }
  for (ElementMod& e : all)
    if (e.first.is<SCode::IMPORT>()) e.second = Types::NOMOD{};
  return {std::move(all), merged};
}

// Whether an extends modifier has names that qualifyEnclosingNames may
// write out: a binding, at any depth, that holds a component reference or
// a call, or a redeclaration, which names a type.
// Literal values alone (extends Base(x(start = 1))) name nothing.
bool namesSomething(const SCode::Mod& mod) {
  if (const SCode::REDECL* r = mod.is<SCode::REDECL>())
    return std::any_of(r->elements.begin(), r->elements.end(), [](const SCode::Element& e) {
      const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
      return e.is<SCode::COMPONENT>() || (cd != nullptr && cd->class_->classDef.is<SCode::DERIVED>());
    });
  const SCode::MOD* m = mod.is<SCode::MOD>();
  if (m == nullptr) return false;
  if (m->binding) {
    bool refers = false;
    auto find = [&](const std::pair<Absyn::Exp, int>& p) {
      if (p.first.is<Absyn::CREF>() || p.first.is<Absyn::CALL>()) refers = true;
      return p;
    };
    Absyn::traverseExp(m->binding->first, find, 0);
    if (refers) return true;
  }
  for (const SCode::SubMod& sub : m->subModLst) {
    if (const SCode::NAMEMOD* n = sub.is<SCode::NAMEMOD>()) {
      if (namesSomething(n->modification)) return true;
    } else if (namesSomething(sub.as<SCode::IDXMOD>().modification)) {
      return true;
    }
  }
  return false;
}

// Writes out the enclosing names of the bases' extends modifiers. The names
// the class holds are gathered only when a modifier names something: a
// long chain of bases would gather all it inherits at every level.
template <class Base, class Elements>
void qualifyBaseMods(std::vector<std::optional<Base>>& bases, const std::vector<SCode::Element>& elements,
                     const Env::Env& env, Elements&& elementsOf) {
  bool named = false;
  for (const std::optional<Base>& b : bases) named = named || (b && namesSomething(b->extendsMod));
  if (!named) return;
  const std::unordered_set<std::string> names = heldNames(elements, bases, elementsOf);
  for (std::optional<Base>& b : bases)
    if (b) qualifyBaseMod(b->extendsMod, b->fullPath, elementsOf(*b), env, names);
}

// What the expansion of one base gives on the partial road, kept for the
// rest of one instantiation: a chain of classes each extending the one
// before is expanded again for every class of the chain (each inherited
// element's scope is its declaring base, partially instantiated), and each
// expansion would walk every base below it. An expansion is kept only when
// it queued no message and read none of the queue, so that a repeat has
// nothing to say either; the environment cache it filled is not kept, which
// costs only lookups.
struct ExpandedBase {
  // The inputs (with an empty instance hierarchy, as lookups give it): the
  // base's scope with its local classes, the modifier that reaches the base,
  // its marked elements, and the instantiated class's name, which the
  // expansion reads only in base paths qualified by it (see firstNames).
  Env::Env scope;
  Types::Mod mod;
  std::vector<SCode::Element> nested;
  std::vector<SCode::Element> classExtends;
  bool implicit;
  std::string className;
  // The first names of the qualified base paths met at any depth of the
  // expansion: a class of one of these names may read its own name there.
  std::vector<std::string> firstNames;
  // Whether every base at every depth is a class of its own parts named by
  // a plain name, with no local classes, class-extends definitions or short
  // definitions on the way: nothing of such an expansion reads the mark that
  // the extending instance puts on the base's scope, so it serves the base
  // extended from any instance. The scope without that mark.
  bool markFree;
  Env::Env unmarkedScope;
  // The outputs.
  InstanceHierarchy::InstanceHierarchy ihOut;
  std::vector<ElementMod> components;
};

struct ExpandedBases {
  // By the full path of the base.
  std::unordered_map<std::string, std::vector<ExpandedBase>> byPath;
  // The first names of qualified base paths gathered by the expansions under
  // way, innermost last.
  std::vector<std::vector<std::string>> gathering;
  // Whether each expansion under way is free of the marks so far, innermost
  // last.
  std::vector<bool> markFree;
};

ExpandedBases& expandedBases() {
  static ExpandedBases bases;
  return bases;
}

// The expansions kept per base: a base extended under a few modifiers or
// from a few scopes keeps one for each, a newer one replacing the oldest.
constexpr size_t maxExpansionsPerBase = 4;

void addFirstName(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

void noteBasePath(const Absyn::Path& path) {
  std::vector<std::vector<std::string>>& g = expandedBases().gathering;
  if (!g.empty() && path.is<Absyn::QUALIFIED>()) addFirstName(g.back(), Absyn::pathFirstIdent(path));
}

// The expansion under way may read the mark of a scope.
void noteMarkRead() {
  std::vector<bool>& free = expandedBases().markFree;
  if (!free.empty()) free.back() = false;
}

bool readsNothing(const ErrorQueue::QueueReads& reads) {
  return !reads.spoiled && reads.queued.empty() && reads.newest.empty() && reads.added.empty();
}

// A kept expansion of the base for these inputs, or none.
const ExpandedBase* keptExpansion(const std::string& path, const Env::Env& scope,
                                  const Types::Mod& mod, const std::vector<SCode::Element>& nested,
                                  const std::vector<SCode::Element>& classExtends, bool implicit,
                                  const std::string& className,
                                  const std::optional<Env::Env>& unmarkedScope) {
  auto it = expandedBases().byPath.find(path);
  if (it == expandedBases().byPath.end()) return nullptr;
  for (const ExpandedBase& b : it->second) {
    if (b.implicit != implicit || !(b.mod == mod) || !(b.nested == nested) ||
        !(b.classExtends == classExtends))
      continue;
    if (b.className != className) {
      const auto names = [&](const std::string& n) {
        return std::find(b.firstNames.begin(), b.firstNames.end(), n) != b.firstNames.end();
      };
      if (names(b.className) || names(className)) continue;
    }
    if (b.markFree && unmarkedScope) {
      if (!Env::sameEnv(b.unmarkedScope, *unmarkedScope)) continue;
    } else if (!Env::sameEnv(b.scope, scope)) {
      continue;
    }
    return &b;
  }
  return nullptr;
}

void keepExpansion(const std::string& path, ExpandedBase b) {
  std::vector<ExpandedBase>& kept = expandedBases().byPath[path];
  if (kept.size() >= maxExpansionsPerBase) kept.erase(kept.begin());
  kept.push_back(std::move(b));
}

// Gathers the first names of qualified base paths and reads the message
// queue for the span of one expansion; the names go to the expansion around
// it as well.
class ExpansionReading {
 public:
  ExpansionReading() {
    expandedBases().gathering.emplace_back();
    expandedBases().markFree.push_back(true);
    ErrorQueue::beginReads();
  }
  ExpansionReading(const ExpansionReading&) = delete;
  ExpansionReading& operator=(const ExpansionReading&) = delete;
  ~ExpansionReading() {
    if (!ended_) {
      ErrorQueue::discardReads();
      end();
    }
  }
  // Ends the reading: whether the expansion read or queued nothing, and the
  // names it gathered.
  std::pair<bool, std::vector<std::string>> finish() {
    const bool clean = readsNothing(ErrorQueue::endReads());
    markFree_ = expandedBases().markFree.back();
    return {clean, end()};
  }
  // Whether the expansion read no scope mark (after finish).
  bool markFree() const { return markFree_; }

 private:
  std::vector<std::string> end() {
    ended_ = true;
    std::vector<std::vector<std::string>>& g = expandedBases().gathering;
    std::vector<std::string> names = std::move(g.back());
    g.pop_back();
    if (!g.empty())
      for (const std::string& n : names) addFirstName(g.back(), n);
    std::vector<bool>& free = expandedBases().markFree;
    const bool wasFree = free.back();
    free.pop_back();
    if (!wasFree) noteMarkRead();
    return names;
  }
  bool ended_ = false;
  bool markFree_ = false;
};

}  // namespace

void forgetExpandedBases() { expandedBases().byPath.clear(); }

ExtendsResult instExtendsList(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const Types::Mod& mod, const std::vector<SCode::Element>& elements,
                              const ClassInf::State& state, const std::string& className,
                              bool implicit, const Prefix::Prefix* repeatsAt) {
  const char* trace = "- Inst.instExtendsList failed\n";
  Env::Cache cache1 = cache;
  InstanceHierarchy::InstanceHierarchy ih1 = ih;
  std::vector<std::optional<BasePart>> bases(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    const SCode::EXTENDS* ext = elements[i].is<SCode::EXTENDS>();
    if (ext == nullptr) continue;
    if (repeatsAt != nullptr) {
      if (std::optional<std::string> repeated = repeatedModifierTarget(ext->modifications)) {
        Error::addMessage(Error::MULTIPLE_MODIFIER, {*repeated, makePrefixString(*repeatsAt)});
        fail();
      }
    }
    try {
      bases[i] = expandBase(cache1, ih1, env, mod, *ext, state, className, implicit, repeatsAt);
    } catch (const Failure&) {
      reportFailure(cache1, env, elements, i, trace);
    }
  }
  qualifyBaseMods(bases, elements, env, [](auto& b) -> auto& { return b.elements; });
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
      Types::Mod extMod = baseModifier(b.extendsMod, b.shortMods, env);
      Types::Mod merged =
          Mod::merge(Mod::merge(mod, r.mod, env, Prefix::NOPRE{}), extMod, env, Prefix::NOPRE{});
      std::vector<ElementMod> all = std::move(b.elements);
      all.insert(all.end(), r.inherited.begin(), r.inherited.end());
      auto [updated, remaining] = distributeModifier(std::move(all), merged, env);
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
                                             const std::string& className, bool implicit,
                                             const Prefix::Prefix* repeatsAt) {
  ExtendsResult r =
      instExtendsList(cache, env, ih, mod, extendsClauses, state, className, implicit, repeatsAt);
  // Without class-extends definitions the lists stay as they are, uncopied.
  if (classExtends.empty()) return r;
  auto [mod2, inherited] = instClassExtendsList(env, r.mod, classExtends, r.inherited);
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
    Absyn::Path fullPath;
    std::vector<std::pair<SCode::Mod, Env::Env>> shortMods;
  };
  std::vector<std::optional<PartialBase>> bases(elements.size());
  for (size_t i = 0; i < elements.size(); ++i) {
    const SCode::EXTENDS* ext = elements[i].is<SCode::EXTENDS>();
    if (ext == nullptr) continue;
    try {
      noteBasePath(ext->path);
      Absyn::Path p1 = basePath(className, ext->path);
      std::optional<Lookup::BaseLookup> lookingUp;
      lookingUp.emplace(env);
      Lookup::ClassResult found = Lookup::lookupClass(cache1, env, p1, false);
      lookingUp.reset();
      const SCode::Class& c = found.cls;
      RecursionChain chain;
      chain.enter(found.env, c->name);
      Types::Mod outerMod = Mod::lookupModificationP(mod, Absyn::IDENT{c->name});
      DerivedClassesResult parts =
          instDerivedClasses(found.cache, found.env, ih1, outerMod, c, implicit);
      auto [cache4, plainPath] = makeFullyQualified(parts.cache, env, p1);
      const Absyn::Path fullPath = baseMarkPath(plainPath, found.env, c);
      std::vector<SCode::Element> marked = addInheritScope(
          noImportElements(parts.elements), std::make_pair(fullPath, ext->modifications));
      Env::Env scopeEnv = markedBaseScope(
          env, Env::openScope(parts.env, c->encapsulatedPrefix, c->name), ext->modifications);
      SplitElements split = splitElts(parts.elements);
      auto [scopeEnv1, ih2] =
          addClassdefsToEnv(scopeEnv, parts.ih, split.classDefs, implicit, std::nullopt);
      std::vector<SCode::Element> nested;
      std::vector<SCode::Element> classExtends;
      for (const SCode::Element& e : marked)
        (SCode::isNotElementClassExtends(e) ? nested : classExtends).push_back(e);
      const std::string key = Absyn::pathString(fullPath);
      const bool plainLevel = c->classDef.is<SCode::PARTS>() && parts.shortMods.empty() &&
                              split.classDefs.empty() && classExtends.empty() &&
                              ext->path.is<Absyn::IDENT>() && p1.is<Absyn::IDENT>();
      if (!plainLevel) noteMarkRead();
      std::optional<Env::Env> unmarked;
      if (plainLevel) unmarked = Env::openScope(parts.env, c->encapsulatedPrefix, c->name);
      const ExpandedBase* kept =
          ih2.empty() ? keptExpansion(key, scopeEnv1, outerMod, nested, classExtends, implicit,
                                      className, unmarked)
                      : nullptr;
      if (kept != nullptr) {
        cache1 = std::move(cache4);
        ih1 = kept->ihOut;
        std::vector<std::vector<std::string>>& g = expandedBases().gathering;
        if (!g.empty())
          for (const std::string& n : kept->firstNames) addFirstName(g.back(), n);
        if (!kept->markFree) noteMarkRead();
        bases[i] = PartialBase{ext->modifications, kept->components, fullPath,
                               std::move(parts.shortMods)};
        continue;
      }
      ExpansionReading reading;
      PartialExtendsResult own = partialInstExtendsAndClassExtendsList(
          cache4, scopeEnv1, ih2, outerMod, nested, classExtends, state, className, implicit);
      cache1 = std::move(own.cache);
      ih1 = std::move(own.ih);
      takeBaseRedeclarations(cache1, own.components, own.mod, scopeEnv1);
      auto [clean, firstNames] = reading.finish();
      if (clean && ih2.empty()) {
        const bool free = plainLevel && reading.markFree();
        keepExpansion(key, ExpandedBase{scopeEnv1, outerMod, nested, classExtends, implicit,
                                        className, std::move(firstNames), free,
                                        free ? *unmarked : Env::Env{}, ih1, own.components});
      }
      bases[i] = PartialBase{ext->modifications, std::move(own.components), fullPath,
                             std::move(parts.shortMods)};
    } catch (const Failure&) {
      reportFailure(cache1, env, elements, i, trace);
    }
  }
  qualifyBaseMods(bases, elements, env, [](auto& b) -> auto& { return b.components; });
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
      Types::Mod extMod = baseModifier(bases[i]->extendsMod, bases[i]->shortMods, env);
      Types::Mod merged =
          Mod::merge(Mod::merge(mod, r.mod, env, Prefix::NOPRE{}), extMod, env, Prefix::NOPRE{});
      std::vector<ElementMod> all = std::move(bases[i]->components);
      all.insert(all.end(), r.components.begin(), r.components.end());
      auto [updated, remaining] = distributeModifier(std::move(all), merged, env);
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
  if (classExtends.empty()) return r;
  auto [mod2, components] = instClassExtendsList(env, r.mod, classExtends, r.components);
  r.mod = std::move(mod2);
  r.components = std::move(components);
  return r;
}

}  // namespace Inst
