// Renaming a class and renaming a component across the stored program, with
// the collection of every component declaration and extends clause that the
// component rename derives its rules from.
#include <algorithm>
#include <list>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "frontend/Inst/instantiation.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "interactive/Interactive/edit.hpp"
#include "frontend/Session/tables.hpp"
#include "frontend/Session/traversal.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"
#include "util/Util.hpp"

namespace Interactive {

// ---------------------------------------------------------------------------
// Renaming a class.

Absyn::Path changeLastIdent(const Absyn::Path& p1, const Absyn::Path& p2) {
  if (p1.is<Absyn::FULLYQUALIFIED>() || p2.is<Absyn::FULLYQUALIFIED>()) fail();
  const Absyn::Path last = Absyn::IDENT{Absyn::pathLastIdent(p2)};
  if (p1.is<Absyn::IDENT>()) return last;
  return Absyn::joinPaths(Absyn::stripLast(p1), last);
}

std::optional<std::string> edit::nameInUse(const Absyn::Program& program, const std::optional<Absyn::Path>& scope,
                                           const std::string& name) {
  if (!scope) {
    if (const std::optional<bool> named = Session::tables::topClassNamed(program, name))
      return *named ? std::optional<std::string>("the class " + name) : std::nullopt;
    for (const Absyn::Class& c : program->classes)
      if (c->name == name) return "the class " + name;
    return std::nullopt;
  }
  try {
    const std::string at = Absyn::pathString(*scope) + "." + name;
    const Absyn::Class cls = getPathedClassInProgram(*scope, program);
    const std::vector<Absyn::ClassPart>* parts = edit::classParts(cls);
    if (!parts) return std::nullopt;
    // A large class answers from its name table, so that filling a package
    // one class at a time costs time in proportion to the classes.
    if (const std::optional<Session::tables::Declared> declared = Session::tables::declaredName(cls, name)) {
      switch (*declared) {
        case Session::tables::Declared::None: return std::nullopt;
        case Session::tables::Declared::Class: return "the class " + at;
        case Session::tables::Declared::Component: return "the component " + at;
        case Session::tables::Declared::Import: return "an import in " + Absyn::pathString(*scope);
      }
    }
    for (const Absyn::ELEMENT* el : Session::sectionElements(*parts)) {
      const Absyn::ElementSpec& sp = el->specification;
      if (const auto* cd = sp.is<Absyn::CLASSDEF>(); cd && cd->class_->name == name) return "the class " + at;
      if (const auto* cs = sp.is<Absyn::COMPONENTS>())
        for (const Absyn::ComponentItem& ci : cs->components)
          if (ci.component.name == name) return "the component " + at;
      if (const auto* im = sp.is<Absyn::IMPORT>())
        if (const auto* n = im->import_.is<Absyn::NAMED_IMPORT>(); n && n->name == name)
          return "an import in " + Absyn::pathString(*scope);
    }
  } catch (const Failure&) {
  }
  return std::nullopt;
}

namespace {

// The names a class declares in its own sections: components, local classes
// and named imports.
std::unordered_set<std::string> namesDeclaredInClass(const Absyn::Class& cls) {
  std::unordered_set<std::string> names;
  const std::vector<Absyn::ClassPart>* parts = edit::classParts(cls);
  if (!parts) return names;
  for (const Absyn::ELEMENT* el : Session::sectionElements(*parts)) {
    const Absyn::ElementSpec& sp = el->specification;
    if (const auto* cs = sp.is<Absyn::COMPONENTS>())
      for (const Absyn::ComponentItem& ci : cs->components) names.insert(ci.component.name);
    if (const auto* cd = sp.is<Absyn::CLASSDEF>()) names.insert(cd->class_->name);
    if (const auto* im = sp.is<Absyn::IMPORT>())
      if (const auto* n = im->import_.is<Absyn::NAMED_IMPORT>()) names.insert(n->name);
  }
  return names;
}

// What the new name of a class renamed from oldPath to newPath names already
// where the class is declared (a class, a component or an import, in words),
// nullopt when it is free or the name is the class's own.
std::optional<std::string> nameTakenBy(const Absyn::Program& program, const Absyn::Path& oldPath,
                                       const Absyn::Path& newPath) {
  const std::string name = Absyn::pathLastIdent(newPath);
  if (name == Absyn::pathLastIdent(oldPath)) return std::nullopt;
  if (oldPath.is<Absyn::IDENT>()) return edit::nameInUse(program, std::nullopt, name);
  return edit::nameInUse(program, Absyn::stripLast(oldPath), name);
}

struct ClassRename {
  Absyn::Path oldPath, newPath;

  // The path written as p, looked up from env, names the renamed class when
  // q, qualified from where the class was found, is the old path. q is given
  // the found class's name when byName.
  bool denotes(const Absyn::Path& p, bool byName, const Env::Env& env, std::string* foundName = nullptr) const {
    try {
      const Lookup::ClassResult found = Lookup::lookupClass(Env::emptyCache(), env, p, false);
      const Absyn::Path q = byName ? Absyn::Path(Absyn::IDENT{found.cls->name}) : p;
      const Absyn::Path fq = Inst::makeFullyQualified(found.cache, found.env, q).second;
      if (foundName) *foundName = found.cls->name;
      return ModUtil::pathEqual(fq, oldPath);
    } catch (const Failure&) {
      return false;
    }
  }

  // The path as written with the renamed class given its new name: the
  // whole path where it denotes the class (see denotes), else a leading part
  // of it that does, the rest kept (Lib.A after Lib is renamed). A leading
  // part counts only under the class's own name: one written through an
  // import alias keeps the alias, whose import is rewritten itself.
  std::optional<Absyn::Path> renamed(const Absyn::Path& p, bool byName, const Env::Env& env) const {
    if (denotes(p, byName, env)) return changeLastIdent(p, newPath);
    return renamedLeadingPart(p, env);
  }

  std::optional<Absyn::Path> renamedLeadingPart(const Absyn::Path& p, const Env::Env& env) const {
    const std::string oldName = Absyn::pathLastIdent(oldPath);
    for (Absyn::Path head = p; head.is<Absyn::QUALIFIED>();) {
      head = Absyn::stripLast(head);
      if (Absyn::pathLastIdent(head) == oldName && denotes(head, true, env))
        return Absyn::joinPaths(changeLastIdent(head, newPath), Absyn::removePrefix(head, p));
    }
    return std::nullopt;
  }

  std::pair<Absyn::ElementSpec, bool> spec(const Absyn::ElementSpec& s, const Env::Env& env) const {
    try {
      if (const auto* e = s.is<Absyn::EXTENDS>())
        if (const std::optional<Absyn::Path> to = renamed(e->path, false, env))
          return {Absyn::EXTENDS{*to, e->elementArg, e->annotationOpt}, true};
      if (const auto* i = s.is<Absyn::IMPORT>()) {
        if (const auto* n = i->import_.is<Absyn::NAMED_IMPORT>())
          if (const std::optional<Absyn::Path> to = renamed(n->path, false, env))
            return {Absyn::IMPORT{Absyn::NAMED_IMPORT{n->name, *to}, i->comment}, true};
        if (const auto* q = i->import_.is<Absyn::QUAL_IMPORT>())
          if (const std::optional<Absyn::Path> to = renamed(q->path, false, env))
            return {Absyn::IMPORT{Absyn::QUAL_IMPORT{*to}, i->comment}, true};
      }
      // A component type keeps the path as written with its last identifier
      // replaced, as extends clauses do.
      if (const auto* c = s.is<Absyn::COMPONENTS>())
        if (const auto* t = c->typeSpec.is<Absyn::TPATH>())
          if (const std::optional<Absyn::Path> to = renamed(t->path, true, env)) {
            Absyn::COMPONENTS r = *c;
            r.typeSpec = Absyn::TPATH{*to, t->arrayDim};
            return {r, true};
          }
    } catch (const Failure&) {
    }
    return {s, false};
  }

  std::pair<std::vector<Absyn::ElementItem>, bool> elements(const std::vector<Absyn::ElementItem>& items,
                                                            const Env::Env& env) const {
    std::vector<Absyn::ElementItem> out = items;
    bool changed = false;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      const auto* ei = it->is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      if (!el) continue;
      auto [s, c] = spec(el->specification, env);
      if (!c) continue;
      Absyn::ELEMENT ne = *el;
      ne.specification = s;
      *it = Absyn::ELEMENTITEM{ne};
      changed = true;
    }
    return {out, changed};
  }

  std::pair<std::vector<Absyn::ClassPart>, bool> parts(const std::vector<Absyn::ClassPart>& ps,
                                                       const Env::Env& env) const {
    std::vector<Absyn::ClassPart> out = ps;
    bool changed = false;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (const auto* p = it->is<Absyn::PUBLIC>()) {
        auto [items, c] = elements(p->contents, env);
        *it = Absyn::PUBLIC{items};
        changed = changed || c;
      } else if (const auto* q = it->is<Absyn::PROTECTED>()) {
        auto [items, c] = elements(q->contents, env);
        *it = Absyn::PROTECTED{items};
        changed = changed || c;
      }
    }
    return {out, changed};
  }

  std::pair<Absyn::Class, bool> inClass(const Absyn::Class& cls, const Env::Env& env) const {
    Absyn::CLASS c = cls.as<Absyn::CLASS>();
    if (const auto* p = cls->body.is<Absyn::PARTS>()) {
      auto [ps, changed] = parts(p->classParts, env);
      c.body = Absyn::PARTS{ps, p->comment};
      return {c, changed};
    }
    if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) {
      auto [ps, changed] = parts(e->parts, env);
      Absyn::CLASS_EXTENDS ce = *e;
      ce.parts = ps;
      c.body = ce;
      return {c, changed};
    }
    if (const auto* d = cls->body.is<Absyn::DERIVED>())
      if (const auto* t = d->typeSpec.is<Absyn::TPATH>()) {
        std::string name;
        Absyn::DERIVED r = *d;
        if (denotes(t->path, true, env, &name)) {
          r.typeSpec = Absyn::TPATH{changeLastIdent(Absyn::IDENT{name}, newPath), t->arrayDim};
        } else {
          std::optional<Absyn::Path> to;
          try {
            to = renamedLeadingPart(t->path, env);
          } catch (const Failure&) {
          }
          if (!to) return {cls, false};
          r.typeSpec = Absyn::TPATH{*to, t->arrayDim};
        }
        c.body = r;
        return {c, true};
      }
    return {cls, false};
  }
};

struct RenameClassState {
  std::vector<std::string> texts;  // in walk order
  Env::Env env;
};

}  // namespace

std::pair<std::string, Absyn::Program> renameClass(const Absyn::Program& program, const Absyn::ComponentRef& oldRef,
                                                   const Absyn::ComponentRef& newRef) {
  if (newRef.is<Absyn::CREF_QUAL>()) {
    print(Absyn::pathString(Absyn::crefToPath(newRef)) + "\n");
    return {"error", program};
  }
  const Absyn::Path oldPath = Absyn::crefToPath(oldRef);
  const Absyn::Path newPath = oldRef.is<Absyn::CREF_QUAL>()
                                  ? Absyn::joinPaths(Absyn::stripLast(oldPath), Absyn::crefToPath(newRef))
                                  : Absyn::crefToPath(newRef);
  // A name in use where the class is declared would make two elements of one
  // name, and the references to either would read the other: refused.
  if (const std::optional<std::string> user = nameTakenBy(program, oldPath, newPath)) {
    Error::addMessage(Error::EDIT_REFUSED,
                      {"Class " + Absyn::pathString(oldPath), "the name " + Absyn::pathLastIdent(newPath) +
                                                                  " is in use by " + *user});
    return {"error", program};
  }
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  const Env::Env env = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""}).second;
  const ClassRename rename{oldPath, newPath};
  auto visitor = [&](const ClassVisit<RenameClassState>& v) {
    auto [cls, enclosing, st] = v;
    if (isReadOnly(cls->info)) return v;
    const Absyn::Path classPath = enclosing ? Absyn::joinPaths(*enclosing, Absyn::IDENT{cls->name})
                                            : Absyn::Path(Absyn::IDENT{cls->name});
    if (ModUtil::pathEqual(oldPath, classPath)) {
      st.texts.push_back(Absyn::pathString(newPath));
      // Its own sections may name classes through it (Lib.A in Lib).
      Absyn::Class inside = cls;
      try {
        inside = rename.inClass(cls, getClassEnvNoElaboration(oldPath, st.env)).first;
      } catch (const Failure&) {
      }
      return ClassVisit<RenameClassState>{Absyn::renameClass(Absyn::pathLastIdent(newPath), inside), enclosing, st};
    }
    try {
      // A class inside the renamed one is looked up under its old path: the
      // environment is the program's before the rename.
      Absyn::Path lookupPath = classPath;
      if (!ModUtil::pathEqual(oldPath, newPath) && !ModUtil::pathEqual(classPath, newPath) &&
          Absyn::pathPrefixOf(newPath, classPath))
        lookupPath = Absyn::joinPaths(oldPath, Absyn::removePrefix(newPath, classPath));
      const Env::Env classEnv = getClassEnvNoElaboration(lookupPath, st.env);
      auto [changedClass, changed] = rename.inClass(cls, classEnv);
      st.texts.push_back(changed ? Absyn::pathString(classPath) : "");
      // A class the rename does not touch stays the node it was.
      return ClassVisit<RenameClassState>{changed ? changedClass : cls, enclosing, st};
    } catch (const Failure&) {
      return v;
    }
  };
  auto [renamed, _, state] =
      traverseClasses(program, std::nullopt, visitor, RenameClassState{{}, env}, true);
  std::vector<std::string> texts(state.texts.rbegin(), state.texts.rend());
  return {"{" + Util::stringDelimitListNonEmptyElts(texts, ",") + "}", renamed};
}

// ---------------------------------------------------------------------------
// Component extraction. The entries are gathered in reverse (each addition at
// the end stands for an addition in front) and turned round at the end.

namespace {

struct Collector {
  std::vector<Component> reversed;
  // Shared by the lookups of all classes (see extractAllComponents).
  Env::Cache* cache;

  Lookup::ClassResult lookup(const Env::Env& env, const Absyn::Path& path) {
    Lookup::ClassResult found = Lookup::lookupClass(*cache, env, path, false);
    *cache = found.cache;
    return found;
  }

  void add(Component entry) { reversed.push_back(std::move(entry)); }

  void elementArgs(const Absyn::Path& path, const std::vector<Absyn::ElementArg>& args, const Env::Env& env) {
    for (const Absyn::ElementArg& a : args) {
      if (const auto* m = a.is<Absyn::MODIFICATION>()) {
        modificationOption(path, m->modification, env);
      } else {
        const auto& r = a.as<Absyn::REDECLARATION>();
        elementSpec(path, r.elementSpec, env);
        if (r.constrainClass) elementSpec(path, r.constrainClass->elementSpec, env);
      }
    }
  }

  void modificationOption(const Absyn::Path& path, const std::optional<Absyn::Modification>& m,
                          const Env::Env& env) {
    if (m) elementArgs(path, m->elementArgLst, env);
  }

  // Never fails: a declaration whose type or base class is not found adds
  // nothing.
  void elementSpec(const Absyn::Path& path, const Absyn::ElementSpec& spec, const Env::Env& env) {
    const size_t mark = reversed.size();
    try {
      if (const auto* e = spec.is<Absyn::EXTENDS>()) {
        const Lookup::ClassResult found = lookup(env, e->path);
        const Absyn::Path base = Inst::makeFullyQualified(found.cache, found.env, e->path).second;
        add(EXTENDS_ENTRY{path, base});
        elementArgs(path, e->elementArg, env);
        return;
      }
      const auto* c = spec.is<Absyn::COMPONENTS>();
      const auto* t = c ? c->typeSpec.is<Absyn::TPATH>() : nullptr;
      if (!t) return;
      const Lookup::ClassResult found = lookup(env, t->path);
      const Absyn::Path type =
          Inst::makeFullyQualified(found.cache, found.env, Absyn::IDENT{found.cls->name}).second;
      for (auto it = c->components.rbegin(); it != c->components.rend(); ++it) {
        add(COMPONENT_ENTRY{path, type, Absyn::CREF_IDENT{it->component.name, {}}});
        modificationOption(path, it->component.modification, env);
      }
    } catch (const Failure&) {
      reversed.resize(mark);
    }
  }

  void elements(const Absyn::Path& path, const std::vector<Absyn::ElementItem>& items, const Env::Env& env) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      const auto* ei = it->is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      if (el) elementSpec(path, el->specification, env);
    }
  }

  // The public and protected sections before the first section of another
  // kind, the last first.
  void classParts(const Absyn::Path& path, const std::vector<Absyn::ClassPart>& parts, const Env::Env& env) {
    size_t n = 0;
    while (n < parts.size() && (parts[n].is<Absyn::PUBLIC>() || parts[n].is<Absyn::PROTECTED>())) ++n;
    for (size_t i = n; i-- > 0;) {
      if (const auto* p = parts[i].is<Absyn::PUBLIC>())
        elements(path, p->contents, env);
      else
        elements(path, parts[i].as<Absyn::PROTECTED>().contents, env);
    }
  }

  void classDef(const Absyn::Path& path, const Absyn::ClassDef& body, const Env::Env& env) {
    if (const auto* p = body.is<Absyn::PARTS>()) return classParts(path, p->classParts, env);
    // A short class definition inherits its base class's components as an
    // extends clause does, and its modifier names them.
    if (const auto* d = body.is<Absyn::DERIVED>(); d && d->typeSpec.is<Absyn::TPATH>()) {
      const Absyn::Path& written = d->typeSpec.as<Absyn::TPATH>().path;
      const size_t mark = reversed.size();
      try {
        const Lookup::ClassResult found = lookup(env, written);
        add(EXTENDS_ENTRY{path, Inst::makeFullyQualified(found.cache, found.env, written).second});
      } catch (const Failure&) {
        reversed.resize(mark);
      }
      return elementArgs(path, d->arguments, env);
    }
    if (const auto* e = body.is<Absyn::CLASS_EXTENDS>()) return classParts(path, e->parts, env);
  }
};

struct ExtractState {
  Collector* collector;
  const Env::Env* env;
  Env::Cache* cache;
};

}  // namespace

Components extractAllComponents(const Absyn::Program& program) {
  const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  const Env::Env env = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""}).second;
  // One cache for all classes: the functions that the package constants of
  // many classes call are instantiated once, not once per class.
  Env::Cache cache = Env::emptyCache();
  // No flat model is built: see Inst::WithoutFlatModel.
  const Inst::WithoutFlatModel noModel;
  Collector collector{{}, &cache};
  auto visitor = [](const ClassVisit<ExtractState>& v) {
    const auto& [cls, enclosing, st] = v;
    if (isReadOnly(cls->info)) return v;
    try {
      const Absyn::Path path = enclosing ? Absyn::joinPaths(*enclosing, Absyn::IDENT{cls->name})
                                         : Absyn::Path(Absyn::IDENT{cls->name});
      const Env::Env classEnv = getClassEnvNoElaboration(path, *st.env, *st.cache);
      const Absyn::Path fq = Inst::makeFullyQualified(Env::emptyCache(), classEnv, path).second;
      const size_t mark = st.collector->reversed.size();
      Collector own{{}, st.cache};
      own.classDef(fq, cls->body, classEnv);
      // This class's entries stand in front of those gathered before.
      st.collector->reversed.insert(st.collector->reversed.end(), own.reversed.begin(), own.reversed.end());
      (void)mark;
    } catch (const Failure&) {
    }
    return v;
  };
  traverseClasses(program, std::nullopt, visitor, ExtractState{&collector, &env, &cache}, true);
  std::vector<Component> entries(collector.reversed.rbegin(), collector.reversed.rend());
  const long count = static_cast<long>(entries.size());
  return COMPONENT_LIST{std::move(entries), count};
}

bool emptyComponents(const Components& components) { return components.components.empty(); }

Components addComponentToComponents(const Component& entry, const Components& components) {
  std::vector<Component> l;
  l.reserve(components.components.size() + 1);
  l.push_back(entry);
  l.insert(l.end(), components.components.begin(), components.components.end());
  return COMPONENT_LIST{std::move(l), components.count + 1};
}

Component firstComponent(const Components& components) {
  if (components.components.empty()) fail();
  return components.components.front();
}

Components restComponents(const Components& components) {
  if (components.components.empty()) return COMPONENT_LIST{{}, 0};
  return COMPONENT_LIST{std::vector<Component>(components.components.begin() + 1, components.components.end()),
                        components.count - 1};
}

void itemsContainCompname(const std::vector<Absyn::ComponentItem>& items, const std::string& name) {
  for (const Absyn::ComponentItem& item : items)
    if (item.component.name == name) return;
  fail();
}

// ---------------------------------------------------------------------------
// Renaming a component.

namespace {

// Util::listUnion's order (the new elements of l1 in front of l2 one by one,
// then each element kept at its last occurrence) with hashed membership, so
// that a union costs time in proportion to the lists' lengths.
template <class T, class H>
std::vector<T> orderedUnion(const std::vector<T>& l1, const std::vector<T>& l2, H hash) {
  std::vector<T> rev(l2.rbegin(), l2.rend());
  std::unordered_set<T, H> present(rev.begin(), rev.end(), rev.size() + l1.size(), hash);
  for (const T& e : l1)
    if (present.insert(e).second) rev.push_back(e);
  std::unordered_set<T, H> seen(rev.size(), hash);
  std::vector<T> outRev;
  outRev.reserve(rev.size());
  for (const T& h : rev)
    if (seen.insert(h).second) outRev.push_back(h);
  return std::vector<T>(outRev.rbegin(), outRev.rend());
}

// Equal rules hash alike: the identifiers of the path and of both references
// (what equality compares, less subscripts and the fully-qualified mark).
void hashIdent(size_t& h, const std::string& ident) {
  h ^= std::hash<std::string>{}(ident) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}

void hashPath(size_t& h, const Absyn::Path& path) {
  const Absyn::Path* p = &path;
  while (true) {
    if (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) {
      p = &fq->path;
    } else if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      hashIdent(h, q->name);
      p = &q->path;
    } else {
      hashIdent(h, p->as<Absyn::IDENT>().name);
      return;
    }
  }
}

void hashCref(size_t& h, const Absyn::ComponentRef& cref) {
  const Absyn::ComponentRef* c = &cref;
  while (const auto* q = c->is<Absyn::CREF_QUAL>()) {
    hashIdent(h, q->name);
    c = &q->componentRef;
  }
  if (const auto* id = c->is<Absyn::CREF_IDENT>()) hashIdent(h, id->name);
}

struct RuleHash {
  size_t operator()(const ComponentReplacement& r) const {
    size_t h = 0;
    hashPath(h, r.classPath);
    hashIdent(h, "|");
    hashCref(h, r.oldRef);
    hashIdent(h, "|");
    hashCref(h, r.newRef);
    return h;
  }
};

}  // namespace

namespace {

struct PathHash {
  size_t operator()(const Absyn::Path& p) const {
    size_t h = 0;
    hashPath(h, p);
    return h;
  }
};
struct PathEqual {
  bool operator()(const Absyn::Path& a, const Absyn::Path& b) const { return ModUtil::pathEqual(a, b); }
};

using RuleSet = std::unordered_set<ComponentReplacement, RuleHash>;

// The entries of the collection that use each class (as a component type or
// a base class), in collection order.
class UsersIndex {
 public:
  explicit UsersIndex(const Components& components) {
    for (const Component& c : components.components) {
      if (const auto* e = c.is<COMPONENT_ENTRY>()) byClass_[e->typePath].push_back(&c);
      if (const auto* e = c.is<EXTENDS_ENTRY>()) byClass_[e->basePath].push_back(&c);
    }
  }
  const std::vector<const Component*>& users(const Absyn::Path& path) const {
    static const std::vector<const Component*> none;
    const auto it = byClass_.find(path);
    return it == byClass_.end() ? none : it->second;
  }

 private:
  std::unordered_map<Absyn::Path, std::vector<const Component*>, PathHash, PathEqual> byClass_;
};

ComponentReplacement ruleFor(const Component& c, const Absyn::ComponentRef& oldRef, const Absyn::ComponentRef& newRef) {
  if (const auto* e = c.is<COMPONENT_ENTRY>())
    return COMPONENT_REPLACEMENT{e->classPath, Absyn::joinCrefs(e->componentRef, oldRef),
                                 Absyn::joinCrefs(e->componentRef, newRef)};
  return COMPONENT_REPLACEMENT{c.as<EXTENDS_ENTRY>().classPath, oldRef, newRef};
}

// The rules of the users, each joined behind the rules of the users after it:
// joining a list with one rule turns the list round (less that rule) and puts
// the rule last. The list is kept linked with its direction as a flag, so
// each step costs the same whatever the list's length.
std::vector<ComponentReplacement> rulesFromUsers(const std::vector<const Component*>& users,
                                                 const Absyn::ComponentRef& oldRef,
                                                 const Absyn::ComponentRef& newRef) {
  std::list<ComponentReplacement> held;  // turned round when `turned`
  std::unordered_map<ComponentReplacement, std::list<ComponentReplacement>::iterator, RuleHash> where;
  bool turned = false;
  for (auto it = users.rbegin(); it != users.rend(); ++it) {
    ComponentReplacement rule = ruleFor(**it, oldRef, newRef);
    if (const auto found = where.find(rule); found != where.end()) {
      held.erase(found->second);
      where.erase(found);
    }
    turned = !turned;
    const auto at = held.insert(turned ? held.begin() : held.end(), rule);
    where.emplace(std::move(rule), at);
  }
  if (turned) return {held.rbegin(), held.rend()};
  return {held.begin(), held.end()};
}

// The rules derived from each rule of the list, each list joined in front of
// those of the rules after it, kept back to front (a join puts the new rules
// of the left list in front, the last new one first). Rules in `derived` are
// taken as already there, and the new ones are added to it.
void deriveInto(const std::vector<ComponentReplacement>& rules, const UsersIndex& index, RuleSet& derived,
                std::vector<ComponentReplacement>& reversed) {
  for (auto it = rules.rbegin(); it != rules.rend(); ++it)
    for (ComponentReplacement& rule : rulesFromUsers(index.users(it->classPath), it->oldRef, it->newRef))
      if (derived.insert(rule).second) reversed.push_back(std::move(rule));
}

}  // namespace

Components getComponentsWithType(const Components& components, const Absyn::Path& path) {
  std::vector<Component> kept;
  for (const Component& c : components.components) {
    if (const auto* e = c.is<COMPONENT_ENTRY>(); e && ModUtil::pathEqual(e->typePath, path)) kept.push_back(c);
    if (const auto* e = c.is<EXTENDS_ENTRY>(); e && ModUtil::pathEqual(e->basePath, path)) kept.push_back(c);
  }
  const long count = static_cast<long>(kept.size());
  return COMPONENT_LIST{std::move(kept), count};
}

ComponentReplacementRules joinComponentReplacementRules(const ComponentReplacementRules& r1,
                                                        const ComponentReplacementRules& r2) {
  std::vector<ComponentReplacement> l = orderedUnion(r1.rules, r2.rules, RuleHash{});
  const long count = static_cast<long>(l.size());
  return REPLACEMENT_RULES{std::move(l), count};
}

ComponentReplacementRules makeComponentsReplacementRulesFromComponents(const Components& components,
                                                                       const Absyn::ComponentRef& oldRef,
                                                                       const Absyn::ComponentRef& newRef) {
  std::vector<const Component*> users;
  users.reserve(components.components.size());
  for (const Component& c : components.components) users.push_back(&c);
  std::vector<ComponentReplacement> l = rulesFromUsers(users, oldRef, newRef);
  const long count = static_cast<long>(l.size());
  return REPLACEMENT_RULES{std::move(l), count};
}

ComponentReplacementRules getNewComponentreplacementsrulesForEachRule(const Components& components,
                                                                      const ComponentReplacementRules& rules) {
  if (rules.rules.empty()) return rules;
  const UsersIndex index(components);
  RuleSet derived;
  std::vector<ComponentReplacement> reversed;
  deriveInto(rules.rules, index, derived, reversed);
  const long count = static_cast<long>(reversed.size());
  return REPLACEMENT_RULES{{reversed.rbegin(), reversed.rend()}, count};
}

// Each pass derives the rules of every rule gathered so far and joins them in
// front of the list. The rules derived from the older rules are those of the
// pass before and are all in the list already, so a pass only derives from
// the rules the pass before added, in front of what was derived before; the
// rules it adds are the new ones, the last first.
//
// Classes that hold components of each other's types derive ever longer
// rules, and more of them at each pass where a class holds two: the passes
// stop after as many as there are distinct classes among those the rules'
// classes reach through their users (and no more than the collection's
// distinct class paths), plus one. An acyclic program never reaches that
// bound before it settles: a chain of users from a rule's class holds each
// class once.
ComponentReplacementRules getComponentreplacementsrules(const Components& components,
                                                        const ComponentReplacementRules& rules, long previous) {
  if (rules.count == previous) return rules;
  std::unordered_set<std::string> classes;
  for (const Component& c : components.components)
    classes.insert(Absyn::pathString(c.is<COMPONENT_ENTRY>() ? c.as<COMPONENT_ENTRY>().classPath
                                                             : c.as<EXTENDS_ENTRY>().classPath));
  const UsersIndex index(components);
  std::unordered_set<Absyn::Path, PathHash, PathEqual> reached;
  std::vector<Absyn::Path> todo;
  for (const ComponentReplacement& rule : rules.rules)
    if (reached.insert(rule.classPath).second) todo.push_back(rule.classPath);
  while (!todo.empty()) {
    const Absyn::Path path = std::move(todo.back());
    todo.pop_back();
    for (const Component* c : index.users(path)) {
      const Absyn::Path& user = c->is<COMPONENT_ENTRY>() ? c->as<COMPONENT_ENTRY>().classPath
                                                         : c->as<EXTENDS_ENTRY>().classPath;
      if (reached.insert(user).second) todo.push_back(user);
    }
  }
  const long bound = static_cast<long>(std::min(classes.size(), reached.size())) + 1;

  // The first pass takes the list as given (it may repeat rules).
  RuleSet derived;
  std::vector<ComponentReplacement> reversed;
  deriveInto(rules.rules, index, derived, reversed);
  ComponentReplacementRules current =
      joinComponentReplacementRules(REPLACEMENT_RULES{{reversed.rbegin(), reversed.rend()}, 0}, rules);
  previous = rules.count;
  RuleSet present(current.rules.begin(), current.rules.end(), current.rules.size(), RuleHash{});
  // The rules the first pass added are those in front of the given ones.
  const RuleSet given(rules.rules.begin(), rules.rules.end(), rules.rules.size(), RuleHash{});
  size_t added = 0;
  while (added < current.rules.size() && !given.count(current.rules[added])) ++added;
  for (long pass = 1; current.count != previous && pass < bound; ++pass) {
    previous = current.count;
    const std::vector<ComponentReplacement> newest(current.rules.begin(),
                                                   current.rules.begin() + static_cast<long>(added));
    reversed.clear();
    deriveInto(newest, index, derived, reversed);
    std::vector<ComponentReplacement> joined;
    for (ComponentReplacement& rule : reversed)
      if (present.insert(rule).second) joined.push_back(std::move(rule));
    added = joined.size();
    joined.insert(joined.end(), current.rules.begin(), current.rules.end());
    const long count = static_cast<long>(joined.size());
    current = REPLACEMENT_RULES{std::move(joined), count};
  }
  return current;
}

ComponentReplacementRules extractAllComponentreplacements(const Absyn::Program& program,
                                                          const Absyn::ComponentRef& classRef,
                                                          const Absyn::ComponentRef& oldRef,
                                                          const Absyn::ComponentRef& newRef) {
  const Components components = extractAllComponents(program);
  const Absyn::Path path = Absyn::crefToPath(classRef);
  const Absyn::Class cls = getPathedClassInProgram(path, program);
  if (isReadOnly(cls->info)) fail();
  return getComponentreplacementsrules(components, REPLACEMENT_RULES{{COMPONENT_REPLACEMENT{path, oldRef, newRef}}, 1},
                                       0);
}

namespace {

// A rule whose class cannot be rewritten.
struct RuleRefused {
  ComponentReplacement rule;
};

// The class with each local class definition replaced by what rewrite gives
// for it (nullopt for one it leaves as it is); nullopt when none changed.
template <class Rewrite>
std::optional<Absyn::Class> withLocalClasses(const Absyn::Class& cls, Rewrite&& rewrite) {
  const std::vector<Absyn::ClassPart>* parts = edit::classParts(cls);
  if (!parts) return std::nullopt;
  std::optional<std::vector<Absyn::ClassPart>> newParts;
  for (size_t i = 0; i < parts->size(); ++i) {
    const Absyn::ClassPart& part = (*parts)[i];
    const std::vector<Absyn::ElementItem>* items = nullptr;
    if (const auto* s = part.is<Absyn::PUBLIC>()) items = &s->contents;
    if (const auto* s = part.is<Absyn::PROTECTED>()) items = &s->contents;
    if (!items) continue;
    std::optional<std::vector<Absyn::ElementItem>> newItems;
    for (size_t k = 0; k < items->size(); ++k) {
      const auto* ei = (*items)[k].is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
      if (!cd) continue;
      std::optional<Absyn::Class> c = rewrite(cd->class_);
      if (!c) continue;
      if (!newItems) newItems = *items;
      Absyn::ELEMENT ne = *el;
      ne.specification = Absyn::CLASSDEF{cd->replaceable_, *c};
      (*newItems)[k] = Absyn::ELEMENTITEM{ne};
    }
    if (!newItems) continue;
    if (!newParts) newParts = *parts;
    if (part.is<Absyn::PUBLIC>())
      (*newParts)[i] = Absyn::PUBLIC{std::move(*newItems)};
    else
      (*newParts)[i] = Absyn::PROTECTED{std::move(*newItems)};
  }
  if (!newParts) return std::nullopt;
  return edit::withParts(cls, std::move(*newParts));
}

// One rule applied as the walk over all classes would apply it: every class
// whose path is the rule's class, in walk order (each class before its local
// classes, public and protected sections in order). Subtrees whose path cannot
// lead to the rule's class are not entered and classes that do not change are
// shared, not rebuilt.
struct RuleWalk {
  const ComponentReplacement& rule;
  std::vector<std::string> idents;  // of the rule's class path, the mark dropped

  // pathToStringList gives the innermost name first.
  explicit RuleWalk(const ComponentReplacement& r) : rule(r), idents(Absyn::pathToStringList(r.classPath)) {
    std::reverse(idents.begin(), idents.end());
  }

  // The class at the depth (its enclosing classes matched the path so far),
  // or nullopt when nothing in it changes. Throws the rule when its class
  // cannot be rewritten.
  std::optional<Absyn::Class> visit(const Absyn::Class& cls, size_t depth) const {
    if (depth >= idents.size() || cls->name != idents[depth]) return std::nullopt;
    std::optional<Absyn::Class> changed;
    if (depth + 1 == idents.size()) {
      changed = renameComponentInClassOrRefuse(cls, rule.oldRef, rule.newRef);
      if (!changed) throw RuleRefused{rule};
    }
    const Absyn::Class& current = changed ? *changed : cls;
    if (depth + 1 < idents.size())
      if (auto inner = visitLocal(current, depth + 1)) changed = inner;
    return changed;
  }

  std::optional<Absyn::Class> visitLocal(const Absyn::Class& cls, size_t depth) const {
    return withLocalClasses(cls, [&](const Absyn::Class& local) { return visit(local, depth); });
  }
};

}  // namespace

// The top-level classes a rule's walk can change are those named by the first
// identifier of its class path: they are found by name, in program order.
namespace {

// Throws RuleRefused for a rule whose class cannot be rewritten.
Absyn::Program applyRules(const Absyn::Program& program, const ComponentReplacementRules& rules) {
  if (rules.rules.empty()) return program;
  std::vector<Absyn::Class> classes = program->classes;
  std::unordered_map<std::string, std::vector<size_t>> byName;
  for (size_t i = 0; i < classes.size(); ++i) byName[classes[i]->name].push_back(i);
  bool changed = false;
  for (const ComponentReplacement& rule : rules.rules) {
    const RuleWalk walk(rule);
    const auto named = byName.find(walk.idents.front());
    if (named == byName.end()) continue;
    for (const size_t i : named->second)
      if (std::optional<Absyn::Class> c = walk.visit(classes[i], 0)) {
        classes[i] = std::move(*c);
        changed = true;
      }
  }
  if (!changed) return program;
  return Absyn::PROGRAM{std::move(classes), program->within_, program->globalBuildTimes};
}

// A reference by class path that stopped the rename, in the class it stands in.
struct PathRefused {
  std::string reference, classPath;
};

// Every class that may be edited (the read-only ones and their local classes
// are left), with its references by class path rewritten; nullopt when none
// changes; the paths of the classes rewritten are added to `names`. Throws
// PathRefused.
std::optional<Absyn::Class> rewritePathReferences(const Absyn::Class& cls, std::vector<std::string>& path,
                                                  std::vector<const Absyn::Class*>& classes,
                                                  const ClassPathReferences& refs, std::vector<std::string>& names) {
  if (isReadOnly(cls->info)) return std::nullopt;
  path.push_back(cls->name);
  classes.push_back(&cls);
  std::optional<Absyn::Class> changed;
  try {
    changed = renameClassPathReferences(cls, path, classes, refs);
    if (changed) names.push_back(Util::stringDelimitList(path, "."));
  } catch (const ClassPathRefused& refused) {
    throw PathRefused{refused.reference, Util::stringDelimitList(path, ".")};
  }
  const Absyn::Class& current = changed ? *changed : cls;
  if (std::optional<Absyn::Class> r = withLocalClasses(current, [&](const Absyn::Class& local) {
        return rewritePathReferences(local, path, classes, refs, names);
      }))
    changed = std::move(r);
  path.pop_back();
  classes.pop_back();
  return changed;
}

Absyn::Program rewritePathReferences(const Absyn::Program& program, const ComponentReplacementRules& rules,
                                     std::vector<std::string>& names) {
  if (rules.rules.empty()) return program;
  const ClassPathReferences refs(rules.rules);
  std::vector<Absyn::Class> classes = program->classes;
  bool changed = false;
  std::vector<std::string> path;
  std::vector<const Absyn::Class*> enclosing;
  for (Absyn::Class& c : classes)
    if (std::optional<Absyn::Class> r = rewritePathReferences(c, path, enclosing, refs, names)) {
      c = std::move(*r);
      changed = true;
    }
  if (!changed) return program;
  return Absyn::PROGRAM{std::move(classes), program->within_, program->globalBuildTimes};
}

}  // namespace

namespace {

const Absyn::Path& unqualified(const Absyn::Path& p) {
  const Absyn::Path* q = &p;
  while (const auto* fq = q->is<Absyn::FULLYQUALIFIED>()) q = &fq->path;
  return *q;
}

// The classes a component rename edits with the component's own name (the
// class and the classes that extend it) and every class they extend, the
// class first; the base classes are read from the collection, and looked up
// for the read-only classes the collection leaves out.
std::vector<Absyn::Path> renameScope(const Absyn::Program& program, const Components& components,
                                     const ComponentReplacementRules& rules, const Absyn::Path& classPath,
                                     const Absyn::ComponentRef& oldRef) {
  std::unordered_map<Absyn::Path, std::vector<Absyn::Path>, PathHash, PathEqual> bases;
  for (const Component& c : components.components)
    if (const auto* e = c.is<EXTENDS_ENTRY>()) bases[e->classPath].push_back(e->basePath);
  std::optional<Env::Env> topEnv;
  auto basesOf = [&](const Absyn::Path& path) -> std::vector<Absyn::Path> {
    std::vector<Absyn::Path> out;
    try {
      const Absyn::Class cls = getPathedClassInProgram(unqualified(path), program);
      if (!isReadOnly(cls->info)) {
        const auto found = bases.find(path);
        if (found != bases.end()) out = found->second;
        return out;
      }
      std::vector<Absyn::Path> written;
      if (const std::vector<Absyn::ClassPart>* parts = edit::classParts(cls)) {
        for (const Absyn::ELEMENT* el : Session::sectionElements(*parts))
          if (const auto* e = el->specification.is<Absyn::EXTENDS>()) written.push_back(e->path);
      } else if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
        if (const auto* t = d->typeSpec.is<Absyn::TPATH>()) written.push_back(t->path);
      }
      if (written.empty()) return out;
      if (!topEnv) {
        const SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
        topEnv = Inst::makeEnvFromProgram(Env::emptyCache(), scode, Absyn::IDENT{""}).second;
      }
      const Env::Env env = getClassEnvNoElaboration(unqualified(path), *topEnv);
      for (const Absyn::Path& w : written) {
        try {
          const Lookup::ClassResult found = Lookup::lookupClass(Env::emptyCache(), env, w, false);
          out.push_back(Inst::makeFullyQualified(found.cache, found.env, w).second);
        } catch (const Failure&) {
        }
      }
    } catch (const Failure&) {
    }
    return out;
  };
  std::vector<Absyn::Path> scope{classPath};
  std::unordered_set<Absyn::Path, PathHash, PathEqual> seen{classPath};
  for (const ComponentReplacement& rule : rules.rules)
    if (rule.oldRef == oldRef && seen.insert(rule.classPath).second) scope.push_back(rule.classPath);
  for (size_t i = 0; i < scope.size(); ++i)
    for (Absyn::Path& base : basesOf(scope[i]))
      if (seen.insert(base).second) scope.push_back(std::move(base));
  return scope;
}

// The class nested in `cls` (at any depth, `path` being that of cls) that
// reads the name from the classes around it: one that is not encapsulated and
// declares no element of that name itself, as do the classes between. nullopt
// when none does.
std::optional<Absyn::Path> nestedReader(const Absyn::Class& cls, const Absyn::Path& path, const std::string& name) {
  const std::vector<Absyn::ClassPart>* parts = edit::classParts(cls);
  if (!parts) return std::nullopt;
  for (const Absyn::ELEMENT* el : Session::sectionElements(*parts)) {
    const auto* cd = el->specification.is<Absyn::CLASSDEF>();
    if (!cd || cd->class_->encapsulatedPrefix || namesDeclaredInClass(cd->class_).count(name)) continue;
    const Absyn::Path inner = Absyn::joinPaths(path, Absyn::IDENT{cd->class_->name});
    if (namesReadInClass(cd->class_).count(name)) return inner;
    if (std::optional<Absyn::Path> deeper = nestedReader(cd->class_, inner, name)) return deeper;
  }
  return std::nullopt;
}

// A rename of a component to a name that a class of its scope declares or
// reads, or that a class nested in one reads from it, would capture or double
// that name: the class that uses it, nullopt when none does.
std::optional<Absyn::Path> nameInUse(const Absyn::Program& program, const std::vector<Absyn::Path>& scope,
                                     const std::string& name) {
  for (const Absyn::Path& path : scope) {
    try {
      const Absyn::Class cls = getPathedClassInProgram(unqualified(path), program);
      if (namesDeclaredInClass(cls).count(name) || namesReadInClass(cls).count(name)) return path;
      if (std::optional<Absyn::Path> reader = nestedReader(cls, unqualified(path), name)) return reader;
    } catch (const Failure&) {
    }
  }
  return std::nullopt;
}

}  // namespace

// Fails where a class of the rules cannot be rewritten.
Absyn::Program renameComponentFromComponentreplacements(const Absyn::Program& program,
                                                        const ComponentReplacementRules& rules) {
  try {
    return applyRules(program, rules);
  } catch (const RuleRefused&) {
    fail();
  }
}

// Each class once, at the place of its last rule.
std::vector<std::string> extractRenamedClassesAsStringList(const ComponentReplacementRules& rules) {
  std::unordered_set<std::string> seen;
  std::vector<std::string> reversed;
  for (auto it = rules.rules.rbegin(); it != rules.rules.rend(); ++it) {
    std::string s = Absyn::pathString(it->classPath);
    if (seen.insert(s).second) reversed.push_back(std::move(s));
  }
  return {reversed.rbegin(), reversed.rend()};
}

std::pair<std::string, Absyn::Program> renameComponent(const Absyn::Program& program,
                                                       const Absyn::ComponentRef& classRef,
                                                       const Absyn::ComponentRef& oldRef,
                                                       const Absyn::ComponentRef& newRef) {
  try {
    const Components components = extractAllComponents(program);
    const Absyn::Path classPath = Absyn::crefToPath(classRef);
    if (isReadOnly(getPathedClassInProgram(classPath, program)->info)) fail();
    const ComponentReplacementRules rules = getComponentreplacementsrules(
        components, REPLACEMENT_RULES{{COMPONENT_REPLACEMENT{classPath, oldRef, newRef}}, 1}, 0);
    // The new name must be free where the component is known by its own name.
    if (const auto* old = oldRef.is<Absyn::CREF_IDENT>()) {
      const std::string name = newRef.is<Absyn::CREF_QUAL>() ? newRef.as<Absyn::CREF_QUAL>().name
                                                              : newRef.as<Absyn::CREF_IDENT>().name;
      if (name != old->name)
        if (const std::optional<Absyn::Path> user =
                nameInUse(program, renameScope(program, components, rules, classPath, oldRef), name))
          return {"Error: class " + Absyn::pathString(unqualified(*user)) + " already uses the name " + name +
                      ", nothing was changed",
                  program};
    }
    Absyn::Program renamed;
    std::vector<std::string> rewritten;  // classes that read the component by class path
    try {
      renamed = rewritePathReferences(applyRules(program, rules), rules, rewritten);
    } catch (const RuleRefused& refused) {
      return {"Error: the reference " + Absyn::printComponentRefStr(refused.rule.oldRef) + " in class " +
                  Absyn::pathString(refused.rule.classPath) + " cannot be renamed, nothing was changed",
              program};
    } catch (const PathRefused& refused) {
      if (refused.reference.empty())
        return {"Error: class " + refused.classPath +
                    " holds a construct that cannot be searched for the renamed component, nothing was changed",
                program};
      return {"Error: the reference " + refused.reference + " in class " + refused.classPath +
                  " cannot be renamed, nothing was changed",
              program};
    }
    // The classes that read the component by class path stand in front of
    // those of the rules.
    std::vector<std::string> names = extractRenamedClassesAsStringList(rules);
    const std::unordered_set<std::string> named(names.begin(), names.end());
    std::vector<std::string> front;
    for (std::string& n : rewritten)
      if (!named.count(n)) front.push_back(std::move(n));
    names.insert(names.begin(), front.begin(), front.end());
    return {"{" + Util::stringDelimitList(names, ",") + "}", renamed};
  } catch (const Failure&) {
    Debug::fprint("failtrace", "rename_component failed\n");
    return {"error", program};
  }
}

}  // namespace Interactive
