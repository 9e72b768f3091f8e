// The package route of variable lookup: constants of packages (taken from
// the environment cache or instantiated on demand), enumeration literals,
// inherited elements and imported names. What it finds must be a constant.
#include <algorithm>
#include <string>

#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup/internal.hpp"
#include "util/Util.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Lookup {

namespace {

using detail::ImportSearch;
using detail::SearchKind;

// cref found by a local lookup in env, which declares it.
PackageVarResult fromLocal(LocalVarResult r, const Env::Env& env, const DAE::ComponentRef& cref) {
  return PackageVarResult{std::move(r.cache), env, std::move(r.attributes), std::move(r.type),
                          std::move(r.binding), Declaration{env, Exp::crefIdents(cref).size()}};
}

PackageVarResult fromVar(VarResult r) {
  return PackageVarResult{std::move(r.cache), std::move(r.packageEnv), std::move(r.attributes),
                          std::move(r.type), std::move(r.binding), std::move(r.declaredIn)};
}

template <class F>
auto attempt(F&& f) -> std::optional<decltype(f())> {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// f's result, none when it fails; f gives an optional itself.
template <class F>
auto attemptFor(F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The partial instantiation used to test whether a further unqualified
// import supplies a name.
std::pair<Env::Cache, Env::Env> partialRoute(const Env::Cache& cache, const Env::Env& cenv,
                                             const SCode::Class& cls,
                                             const std::optional<DAE::ComponentRef>&) {
  return detail::partialInstantiate(cache, cenv, cls, Types::NOMOD{});
}

// id as the unqualified import of package p supplies it: from the cached
// package scope, else from the package instantiated by instantiate.
template <class Instantiate>
std::optional<PackageVarResult> unqualifiedImportSupplies(const Env::Cache& cache,
                                                          const Absyn::Path& p,
                                                          const Env::Env& env, const Ident& id,
                                                          Instantiate&& instantiate) {
  const DAE::ComponentRef cref = detail::identCref(id);
  // The package's frame is searched alone; what it declares itself is
  // declared in the package's whole environment.
  auto inPackage = [&](const Env::Cache& c, const Env::Env& pkg) {
    std::optional<PackageVarResult> r =
        detail::tryLookupVarInPackages(c, detail::singleFrame(pkg[0]), cref);
    if (r && r->declaredIn.scope.size() == 1 && r->declaredIn.scope[0] == pkg[0])
      r->declaredIn.scope = pkg;
    return r;
  };
  if (std::optional<Env::Env> e = Env::cacheFind(Absyn::IDENT{Absyn::pathFirstIdent(p)}, p, cache);
      e && !e->empty())
    if (auto r = attemptFor([&] { return inPackage(cache, *e); })) return r;
  return attemptFor([&] {
    ClassResult c = lookupClass2(cache, detail::globalEnv(env), p, false);
    auto [cache2, e2] = instantiate(c.cache, c.env, c.cls, std::nullopt);
    if (e2.empty()) fail();
    return inPackage(cache2, e2);
  });
}

// The package part of a qualified or named import of path p, with warning
// 107 when it is not a package, then B.id looked up where B is defined.
// The subscripts of the name that the import stands for go to the imported
// variable (import P.v; v[2] is P.v[2]).
PackageVarResult importedVar(const Env::Cache& cache, const Env::Env& global, const Absyn::Path& p,
                             const std::vector<DAE::Subscript>& subs) {
  Absyn::Path pack = Absyn::stripLast(p);
  ClassResult c = lookupClass2(cache, global, pack, true);
  assertPackage(c.cls, Absyn::pathString(pack));
  DAE::ComponentRef cref = Exp::pathToCref(Absyn::pathTwoLastIdents(p));
  if (!subs.empty()) cref = Exp::crefSetLastSubs(cref, subs);
  return lookupVarInPackages(c.cache, c.env, cref);
}

// Whether the first identifier of a qualified reference names a constant
// declared in env: a field of a constant record is a constant too.
bool headIsConstant(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref) {
  const DAE::CREF_QUAL* q = cref.is<DAE::CREF_QUAL>();
  if (q == nullptr) return false;
  std::optional<LocalVarResult> head =
      attempt([&] { return lookupVarInternal(cache, env, detail::identCref(q->ident)); });
  return head && head->attributes.variability == SCode::Variability::CONST;
}

// lookupQualifiedImportedVarInFrame, with no result where it fails.
std::optional<PackageVarResult> tryQualifiedImportedVar(const Env::Cache& cache,
                                                        const std::vector<Env::Item>& imports,
                                                        const Env::Env& env, const Ident& id,
                                                        const std::vector<DAE::Subscript>& subs = {}) {
  for (const Env::Item& item : imports) {
    const Env::IMPORT* imp = item.is<Env::IMPORT>();
    if (!imp) continue;
    const Absyn::Import& clause = imp->importClause;
    const Absyn::QUAL_IMPORT* qi = clause.is<Absyn::QUAL_IMPORT>();
    const Absyn::NAMED_IMPORT* ni = clause.is<Absyn::NAMED_IMPORT>();
    const bool matches = (qi && Absyn::pathLastIdent(qi->path) == id) || (ni && ni->name == id);
    if (!matches) continue;
    ImportSearch search(SearchKind::Var, clause, id, env);
    if (!search.active()) continue;
    const Absyn::Path& p = qi ? qi->path : ni->path;
    std::optional<PackageVarResult> r = attempt([&] {
      const Env::Env g = detail::globalEnv(env);
      // A single identifier names a top-level variable (import id;, import
      // id = x;); the package steps need two identifiers at least, so they
      // are not tried again for it.
      if (const Absyn::IDENT* single = p.is<Absyn::IDENT>()) {
        if (qi) {
          PackageVarResult v = fromVar(lookupVar(cache, g, detail::identCref(id)));
          v.env = g;
          return v;
        }
        return lookupVarInPackages(cache, g, detail::identCref(single->name));
      }
      return importedVar(cache, g, p, subs);
    });
    if (r) return r;
  }
  return std::nullopt;
}

// lookupUnqualifiedImportedVarInFrame, with no result where it fails.
std::optional<UnqualifiedVarResult> tryUnqualifiedImportedVar(const Env::Cache& cache,
                                                              const std::vector<Env::Item>& imports,
                                                              const Env::Env& env, const Ident& id) {
  for (size_t i = 0; i < imports.size(); ++i) {
    const Env::IMPORT* imp = imports[i].is<Env::IMPORT>();
    if (!imp) continue;
    const Absyn::UNQUAL_IMPORT* u = imp->importClause.is<Absyn::UNQUAL_IMPORT>();
    if (!u) continue;
    ImportSearch search(SearchKind::Var, imp->importClause, id, env);
    if (!search.active()) continue;
    std::optional<PackageVarResult> r =
        unqualifiedImportSupplies(cache, u->path, env, id, detail::implicitInstantiate);
    if (!r) continue;
    const std::vector<Env::Item> rest(imports.begin() + static_cast<long>(i) + 1, imports.end());
    auto [cache2, found] = moreLookupUnqualifiedImportedVarInFrame(r->cache, rest, env, id);
    r->cache = std::move(cache2);
    return UnqualifiedVarResult{std::move(*r), !found};
  }
  return std::nullopt;
}

std::optional<PackageVarResult> identCases(const Env::Cache& cache, const Env::Env& env,
                                           const DAE::ComponentRef& cref, const Ident& id) {
  if (auto r = detail::tryLookupVarLocal(cache, env, cref))
    return fromLocal(std::move(*r), env, cref);
  const Env::Frame& f = env.front();
  if (auto r = detail::inBaseClassFrames(cache, f, cref)) return r;
  if (f->imports.empty()) return std::nullopt;
  if (auto r = tryQualifiedImportedVar(cache, f->imports, env, id, Exp::crefLastSubs(cref))) return r;
  if (auto u = tryUnqualifiedImportedVar(cache, f->imports, env, id)) {
    reportSeveralNamesError(u->unique, id);
    return std::move(u->found);
  }
  return std::nullopt;
}

std::optional<PackageVarResult> qualifiedCases(const Env::Cache& cache, const Env::Env& env,
                                               const DAE::CREF_QUAL& q,
                                               const DAE::ComponentRef& cref) {
  const bool restIsIdent = q.rest.is<DAE::CREF_IDENT>();
  // 1. An enumeration literal.
  if (restIsIdent)
    if (auto r = attemptFor([&]() -> std::optional<PackageVarResult> {
          std::optional<ClassResult> c =
              detail::tryLookupClass(cache, env, Absyn::IDENT{q.ident}, false);
          if (!c || !c->cls->restriction.is<SCode::ENUMERATION_>()) return std::nullopt;
          auto [cache2, e2] = detail::implicitInstantiate(c->cache, c->env, c->cls, std::nullopt);
          return detail::tryLookupVarInPackages(cache2, e2, q.rest);
        }))
      return r;
  const std::optional<Absyn::Path> scope = Env::getEnvPath(env);
  std::optional<std::pair<Absyn::Path, Ident>> packAndLast;
  if (scope)
    if (auto path = attempt([&] { return Exp::crefToPath(cref); }))
      if (auto pack = attempt([&] { return Absyn::stripLast(*path); }))
        packAndLast = std::make_pair(*pack, Absyn::pathLastIdent(*path));
  if (packAndLast) {
    const DAE::ComponentRef last = detail::identCref(packAndLast->second);
    // 2. The package's environment is cached as seen from this scope; the
    // cache holds nothing for the scope of a modified instance.
    if (std::optional<Env::Env> e = Env::inModifiedInstance(env)
                                         ? std::nullopt
                                         : Env::cacheFind(*scope, packAndLast->first, cache);
        e && !e->empty())
      if (auto r = detail::tryLookupVarLocal(cache, *e, last))
        return fromLocal(std::move(*r), *e, last);
    // 3. Qualified by the path of this very scope.
    if (ModUtil::pathEqual(*scope, packAndLast->first))
      if (auto r = detail::tryLookupVarInPackages(cache, env, last)) return r;
  }
  // A field of a record constant of this scope (P.r.x looked up in P): the
  // field of a constant is a constant.
  if (std::optional<LocalVarResult> head =
          detail::tryLookupVarLocal(cache, env, detail::identCref(q.ident));
      head && head->attributes.variability == SCode::Variability::CONST)
    if (std::optional<LocalVarResult> field = detail::tryLookupVarLocal(head->cache, env, cref)) {
      field->attributes.variability = SCode::Variability::CONST;
      return fromLocal(std::move(*field), env, cref);
    }
  // 4. The package instantiated, the rest searched in it. When the rest is
  // a field of a record constant the package declares itself, only that
  // constant (and what it depends on) is needed, so a package of many record
  // constants is not instantiated whole for one of them.
  return attemptFor([&]() -> std::optional<PackageVarResult> {
    std::optional<ClassResult> found =
        detail::tryLookupClass(cache, env, Absyn::IDENT{q.ident}, false);
    if (!found) return std::nullopt;
    const ClassResult& c = *found;
    std::optional<DAE::ComponentRef> wanted;
    if (restIsIdent) wanted = q.rest;
    else if (const DAE::CREF_QUAL* inner = q.rest.is<DAE::CREF_QUAL>())
      if (const SCode::PARTS* parts = c.cls->classDef.is<SCode::PARTS>())
        for (const SCode::Element& e : parts->elements)
          if (const SCode::COMPONENT* comp = e.is<SCode::COMPONENT>();
              comp != nullptr && comp->name == inner->ident) {
            wanted = detail::identCref(inner->ident);
            break;
          }
    // A plain package's constants looked up one by one share one scope of
    // the package, which each lookup adds its constant to.
    if (restIsIdent)
      if (std::optional<std::pair<Env::Cache, Env::Env>> grown =
              Inst::packageWithConstant(c.cache, c.env, c.cls, q.rest))
        return detail::tryLookupVarInPackages(grown->first, grown->second, q.rest);
    auto [cache2, e2] = detail::implicitInstantiate(c.cache, c.env, c.cls, wanted);
    if (restIsIdent) Inst::keepPackageForConstants(c.env, c.cls, q.rest, e2);
    return detail::tryLookupVarInPackages(cache2, e2, q.rest);
  });
}

// Whether a lookup from frame i - 1 of env, or from frame i itself, may take
// the constants of the partial package in frame i: from the package's own
// scope, or from a class the package declares without the replaceable prefix
// (a replaceable one is there to be redeclared by an extending package,
// whose constants it then sees).
bool asksPackageItself(const Env::Env& env, size_t i, const SCode::PARTS& parts) {
  if (i == 0) return true;
  if (!env[i - 1]->scopeName) return false;
  const Ident& name = *env[i - 1]->scopeName;
  return std::any_of(parts.elements.begin(), parts.elements.end(), [&](const SCode::Element& e) {
    const SCode::CLASSDEF* cd = e.is<SCode::CLASSDEF>();
    return cd != nullptr && cd->name == name && !cd->replaceablePrefix;
  });
}

// A constant that a partial package declares itself, looked up in the
// package's scope (frame i of env) from a class of it named through the
// package (the input default of a function P.f). Partial instantiation
// leaves a partial package without its constants, so the one asked for is
// instantiated into the package's scope here.
std::optional<PackageVarResult> ownConstantOfPartialPackage(const Env::Cache& cache,
                                                            const Env::Env& env, size_t i,
                                                            const DAE::ComponentRef& cref,
                                                            const Ident& id) {
  if (i + 1 >= env.size() || !env[i]->scopeName) return std::nullopt;
  const Env::Item* item = Env::avlTreeFind(env[i + 1]->classesAndVars, *env[i]->scopeName);
  const Env::CLASS* c = item != nullptr ? item->is<Env::CLASS>() : nullptr;
  if (c == nullptr) return std::nullopt;
  const SCode::Class& cls = c->classDef;
  if (!cls->partialPrefix || !cls->restriction.is<SCode::PACKAGE>()) return std::nullopt;
  const SCode::PARTS* parts = cls->classDef.is<SCode::PARTS>();
  if (parts == nullptr) return std::nullopt;
  const std::vector<SCode::Element>& elements = parts->elements;
  auto own = std::find_if(elements.begin(), elements.end(), [&](const SCode::Element& e) {
    const SCode::COMPONENT* comp = e.is<SCode::COMPONENT>();
    return comp != nullptr && comp->name == id &&
           comp->attributes.variability == SCode::Variability::CONST;
  });
  if (own == elements.end()) return std::nullopt;
  const Env::Env here = detail::envFrom(env, i);
  if (!asksPackageItself(env, i, *parts)) return std::nullopt;
  ErrorQueue::setCheckpoint();
  std::optional<PackageVarResult> r = attempt([&] {
    Inst::PartialInstResult p = Inst::instPartialPackageConstant(cache, here, cls, *own);
    return fromLocal(lookupVarLocal(p.cache, p.env, cref), p.env, cref);
  });
  if (r) ErrorQueue::deleteCheckpoint();
  else ErrorQueue::rollBack();
  return r;
}

}  // namespace

std::optional<PackageVarResult> detail::inBaseClassFrames(const Env::Cache& cache,
                                                          const Env::Frame& f,
                                                          const DAE::ComponentRef& cref) {
  if (f->baseClassFrames.empty()) return std::nullopt;
  if (auto r = attemptFor([&] { return detail::tryLookupVar(cache, f->baseClassFrames, cref); })) {
    if (headIsConstant(cache, f->baseClassFrames, cref))
      r->attributes.variability = SCode::Variability::CONST;
    return fromVar(std::move(*r));
  }
  return std::nullopt;
}

PackageVarResult lookupVarInPackages(const Env::Cache& cache, const Env::Env& env,
                                     const DAE::ComponentRef& cref) {
  return Util::getOption(detail::tryLookupVarInPackages(cache, env, cref));
}

std::optional<PackageVarResult> detail::tryLookupVarInPackages(const Env::Cache& cache,
                                                               const Env::Env& env,
                                                               const DAE::ComponentRef& cref) {
  // Scope by scope, innermost first: the cases of the reference's form in
  // one scope, then the enclosing scopes.
  for (size_t i = 0; i < env.size(); ++i) {
    const Env::Env here = detail::envFrom(env, i);
    if (const DAE::CREF_IDENT* ci = cref.is<DAE::CREF_IDENT>()) {
      if (auto r = identCases(cache, here, cref, ci->ident)) return std::move(*r);
      if (auto r = ownConstantOfPartialPackage(cache, env, i, cref, ci->ident))
        return std::move(*r);
      continue;
    }
    const DAE::CREF_QUAL* q = cref.is<DAE::CREF_QUAL>();
    if (q && q->subscripts.empty())
      if (auto r = qualifiedCases(cache, here, *q, cref)) return std::move(*r);
    // A field of elements of a record array constant of this scope
    // (fcs[2].mm looked up in the package of fcs).
    if (q && !q->subscripts.empty())
      if (std::optional<LocalVarResult> head =
              detail::tryLookupVarLocal(cache, here, detail::identCref(q->ident));
          head && head->attributes.variability == SCode::Variability::CONST)
        if (std::optional<LocalVarResult> r = detail::tryLookupVarLocal(head->cache, here, cref))
          return fromLocal(std::move(*r), here, cref);
    if (auto r = detail::inBaseClassFrames(cache, here.front(), cref)) return std::move(*r);
  }
  return std::nullopt;
}

void checkPackageVariableConstant(const Env::Env& env, const Types::Attributes& attributes,
                                  const DAE::ComponentRef& cref) {
  if (attributes.variability == SCode::Variability::CONST) return;
  std::string name = Exp::printComponentRefStr(cref);
  std::string scope = Env::printEnvPathStr(env);
  Error::addMessage(Error::PACKAGE_VARIABLE_NOT_CONSTANT, {name, scope});
  fail();
}

PackageVarResult lookupQualifiedImportedVarInFrame(const Env::Cache& cache,
                                                   const std::vector<Env::Item>& imports,
                                                   const Env::Env& env, const Ident& id) {
  return Util::getOption(tryQualifiedImportedVar(cache, imports, env, id));
}

UnqualifiedVarResult lookupUnqualifiedImportedVarInFrame(const Env::Cache& cache,
                                                         const std::vector<Env::Item>& imports,
                                                         const Env::Env& env, const Ident& id) {
  return Util::getOption(tryUnqualifiedImportedVar(cache, imports, env, id));
}

std::pair<Env::Cache, bool> moreLookupUnqualifiedImportedVarInFrame(
    const Env::Cache& cache, const std::vector<Env::Item>& imports, const Env::Env& env,
    const Ident& id) {
  for (const Env::Item& item : imports) {
    const Env::IMPORT* imp = item.is<Env::IMPORT>();
    if (!imp) continue;
    const Absyn::UNQUAL_IMPORT* u = imp->importClause.is<Absyn::UNQUAL_IMPORT>();
    if (!u) continue;
    ImportSearch search(SearchKind::Var, imp->importClause, id, env);
    if (!search.active()) continue;
    if (std::optional<PackageVarResult> r =
            unqualifiedImportSupplies(cache, u->path, env, id, partialRoute))
      return {r->cache, true};
  }
  return {cache, false};
}

}  // namespace Lookup
