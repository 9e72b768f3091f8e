// Class lookup through the import clauses of a scope: qualified and named
// imports first, then unqualified ones, which also tell whether a later
// unqualified import supplies the same name. Imported paths are resolved
// from the global frame.
#include "frontend/Inst.hpp"
#include "frontend/Lookup/internal.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "util/Util.hpp"
#include "base/Effects.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"

namespace Lookup {

namespace detail {

namespace {

struct SearchKey {
  SearchKind kind;
  Absyn::Import import;
  Ident id;
  std::vector<Ident> frameNames;
  bool operator==(const SearchKey&) const = default;
  // Equal keys give equal texts (equal imports may give different ones).
  std::string text() const {
    std::string t = kind == SearchKind::Class ? "class " : "var ";
    t += std::to_string(reinterpret_cast<std::uintptr_t>(import.identity()));
    t += ' ';
    t += id;
    for (const Ident& n : frameNames) t += "." + n;
    return t;
  }
};

// The import searches in progress, innermost last. Always empty between
// lookups: every entry is removed by the guard that made it.
std::vector<SearchKey>& searches() {
  static std::vector<SearchKey>& s = *new std::vector<SearchKey>();
  return s;
}

}  // namespace

ImportSearch::ImportSearch(SearchKind kind, const Absyn::Import& import, const Ident& id,
                           const Env::Env& env) {
  SearchKey key{kind, import, id, Env::getScopeNames(env)};
  std::vector<SearchKey>& s = searches();
  for (const SearchKey& k : s)
    if (k == key) {
      active_ = false;
      return;
    }
  Effects::guardEntered("import", key.text());
  s.push_back(std::move(key));
  active_ = true;
}

ImportSearch::~ImportSearch() {
  if (!active_) return;
  Effects::guardLeft("import", searches().back().text());
  searches().pop_back();
}

}  // namespace detail

namespace {

using detail::ImportSearch;
using detail::SearchKind;

// Steps a to e of a qualified or named import of the path p (at least two
// identifiers): the class, with warning 107 when the package part is not a
// package.
ClassResult importedClass(const Env::Cache& cache, const Env::Env& global, const Absyn::Path& p) {
  ClassResult c = lookupClass2(cache, global, p, true);
  Absyn::Path pk = Absyn::stripLast(p);
  ClassResult pc = lookupClass2(c.cache, global, pk, true);
  assertPackage(pc.cls, Absyn::pathString(pk));
  return ClassResult{std::move(pc.cache), std::move(c.cls), std::move(c.env)};
}

// The class id as the unqualified import of package p supplies it: from the
// cached package scope, else from the package partially instantiated. The
// environment puts the frame the class was found in before the package's
// enclosing scopes.
std::optional<ClassResult> unqualifiedImportSupplies(const Env::Cache& cache,
                                                     const Absyn::Path& p, const Env::Env& env,
                                                     const Ident& id) {
  if (std::optional<Env::Env> e =
          Env::cacheFind(Absyn::IDENT{Absyn::pathFirstIdent(p)}, p, cache);
      e && !e->empty()) {
    try {
      ClassResult c = lookupClass2(cache, detail::singleFrame((*e)[0]), Absyn::IDENT{id}, false);
      if (!c.env.empty())
        return ClassResult{c.cache, c.cls, detail::consEnv(c.env[0], detail::envFrom(*e, 1))};
    } catch (const Failure&) {
    }
  }
  try {
    ClassResult pack = lookupClass2(cache, detail::globalEnv(env), p, false);
    auto [cache4, e4] = detail::partialInstantiate(pack.cache, pack.env, pack.cls, Types::NOMOD{});
    if (e4.empty()) fail();
    ClassResult c = lookupClass2(cache4, detail::singleFrame(e4[0]), Absyn::IDENT{id}, false);
    if (c.env.empty()) fail();
    return ClassResult{c.cache, c.cls, detail::consEnv(c.env[0], detail::envFrom(e4, 1))};
  } catch (const Failure&) {
  }
  return std::nullopt;
}

}  // namespace

std::optional<ClassResult> detail::tryQualifiedImportedClass(const Env::Cache& cache,
                                                             const std::vector<Env::Item>& items,
                                                             const Env::Env& env,
                                                             const Ident& id) {
  for (const Env::Item& item : items) {
    const Env::IMPORT* imp = item.is<Env::IMPORT>();
    if (!imp) continue;
    const Absyn::Import& clause = imp->importClause;
    // The path that the clause makes id stand for.
    std::optional<Absyn::Path> target;
    if (const Absyn::QUAL_IMPORT* q = clause.is<Absyn::QUAL_IMPORT>()) {
      if (Absyn::pathLastIdent(q->path) == id) target = q->path;
    } else if (const Absyn::NAMED_IMPORT* n = clause.is<Absyn::NAMED_IMPORT>()) {
      if (n->name == id) target = n->path;
    }
    if (!target) continue;
    ImportSearch search(SearchKind::Class, clause, id, env);
    if (!search.active()) continue;
    try {
      const Env::Env global = detail::globalEnv(env);
      // A single identifier names a top-level class, with no package test;
      // the package steps need two identifiers at least, so they are not
      // tried again for it.
      if (const Absyn::IDENT* single = target->is<Absyn::IDENT>())
        return lookupClass2(cache, global, Absyn::IDENT{single->name}, true);
      return importedClass(cache, global, *target);
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

std::optional<UnqualifiedClassResult> detail::tryUnqualifiedImportedClass(
    const Env::Cache& cache, const std::vector<Env::Item>& items, const Env::Env& env,
    const Ident& id) {
  for (size_t i = 0; i < items.size(); ++i) {
    const Env::IMPORT* imp = items[i].is<Env::IMPORT>();
    if (!imp) continue;
    const Absyn::UNQUAL_IMPORT* u = imp->importClause.is<Absyn::UNQUAL_IMPORT>();
    if (!u) continue;
    ImportSearch search(SearchKind::Class, imp->importClause, id, env);
    if (!search.active()) continue;
    std::optional<ClassResult> c = unqualifiedImportSupplies(cache, u->path, env, id);
    if (!c) continue;
    const std::vector<Env::Item> rest(items.begin() + static_cast<long>(i) + 1, items.end());
    auto [cache2, more] = moreLookupUnqualifiedImportedClassInFrame(c->cache, rest, env, id);
    return UnqualifiedClassResult{std::move(cache2), std::move(c->cls), std::move(c->env), !more};
  }
  return std::nullopt;
}

ClassResult lookupQualifiedImportedClassInFrame(const Env::Cache& cache,
                                                const std::vector<Env::Item>& items,
                                                const Env::Env& env, const Ident& id) {
  return Util::getOption(detail::tryQualifiedImportedClass(cache, items, env, id));
}

UnqualifiedClassResult lookupUnqualifiedImportedClassInFrame(const Env::Cache& cache,
                                                             const std::vector<Env::Item>& items,
                                                             const Env::Env& env,
                                                             const Ident& id) {
  return Util::getOption(detail::tryUnqualifiedImportedClass(cache, items, env, id));
}

std::pair<Env::Cache, bool> moreLookupUnqualifiedImportedClassInFrame(
    const Env::Cache& cache, const std::vector<Env::Item>& items, const Env::Env& env,
    const Ident& id) {
  for (const Env::Item& item : items) {
    const Env::IMPORT* imp = item.is<Env::IMPORT>();
    if (!imp) continue;
    const Absyn::UNQUAL_IMPORT* u = imp->importClause.is<Absyn::UNQUAL_IMPORT>();
    if (!u) continue;
    ImportSearch search(SearchKind::Class, imp->importClause, id, env);
    if (!search.active()) continue;
    if (std::optional<ClassResult> c = unqualifiedImportSupplies(cache, u->path, env, id))
      return {c->cache, true};
  }
  return {cache, false};
}

ImportedName importNamesMissingClass(const Env::Cache& cache, const Env::Env& env, const Ident& id) {
  for (size_t i = 0; i < env.size(); ++i) {
    const Env::Frame& f = env[i];
    // The scope's own element of that name (a component named sign) is what
    // the name means, as before.
    if (Env::avlTreeFind(f->classesAndVars, id) || Env::avlTreeFind(f->functionTypes, id))
      return ImportedName::NOT_BOUND;
    if (!f->imports.empty()) {
      const Env::Env here = detail::envFrom(env, i);
      if (!f->baseClassFrames.empty()) {
        ErrorQueue::setCheckpoint();
        bool inherited = true;
        try {
          inherited = detail::tryLookupClass(cache, f->baseClassFrames, Absyn::IDENT{id}, false).has_value();
        } catch (const Failure&) {
        }
        ErrorQueue::rollBack();
        if (inherited) return ImportedName::NOT_BOUND;
      }
      bool named = false;
      for (const Env::Item& item : f->imports) {
        const Env::IMPORT* imp = item.is<Env::IMPORT>();
        if (!imp) continue;
        if (const Absyn::QUAL_IMPORT* q = imp->importClause.is<Absyn::QUAL_IMPORT>())
          named = named || Absyn::pathLastIdent(q->path) == id;
        else if (const Absyn::NAMED_IMPORT* n = imp->importClause.is<Absyn::NAMED_IMPORT>())
          named = named || n->name == id;
      }
      if (named) {
        ErrorQueue::setCheckpoint();
        bool found = true;
        try {
          found = detail::tryQualifiedImportedClass(cache, f->imports, here, id).has_value();
        } catch (const Failure&) {
        }
        ErrorQueue::rollBack();
        return found ? ImportedName::NOT_BOUND : ImportedName::MISSING;
      }
      bool unqualified = false;
      for (const Env::Item& item : f->imports)
        if (const Env::IMPORT* imp = item.is<Env::IMPORT>())
          unqualified = unqualified || imp->importClause.is<Absyn::UNQUAL_IMPORT>() != nullptr;
      if (unqualified) {
        ErrorQueue::setCheckpoint();
        bool supplied = true;
        try {
          supplied = detail::tryUnqualifiedImportedClass(cache, f->imports, here, id).has_value();
        } catch (const Failure&) {
        }
        if (supplied) {
          ErrorQueue::rollBack();
          return ImportedName::NOT_BOUND;
        }
        // A package not found, else one not loaded whole, that supplies
        // nothing for id.
        bool missing = false;
        bool notWhole = false;
        const Env::Env global = detail::globalEnv(here);
        for (const Env::Item& item : f->imports) {
          const Env::IMPORT* imp = item.is<Env::IMPORT>();
          const Absyn::UNQUAL_IMPORT* u = imp ? imp->importClause.is<Absyn::UNQUAL_IMPORT>() : nullptr;
          if (!u) continue;
          std::optional<ClassResult> package;
          try {
            package = detail::tryLookupClass(cache, global, u->path, false);
          } catch (const Failure&) {
          }
          missing = missing || !package;
          notWhole = notWhole || (package && SCodeUtil::skippedText(package->cls).has_value());
        }
        ErrorQueue::rollBack();
        if (missing) return ImportedName::MISSING;
        if (notWhole) return ImportedName::THROUGH_NOT_WHOLE;
      }
    }
    if (f->encapsulated) return ImportedName::NOT_BOUND;
  }
  return ImportedName::NOT_BOUND;
}

void assertPackage(const SCode::Class& cls, const std::string& name) {
  if (cls->restriction.is<SCode::PACKAGE>()) return;
  Error::addMessage(Error::WARNING_IMPORT_PACKAGES_ONLY, {name});
}

void reportSeveralNamesError(bool unique, const std::string& name) {
  if (!unique) Error::addMessage(Error::IMPORT_SEVERAL_NAMES, {name});
}

}  // namespace Lookup
