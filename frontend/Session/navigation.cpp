// Read access to the stored program that the whole system shares: classes by
// path and by name, the sections and local classes of a class, component
// declarations by name, the scope-walking type lookup, the outermost class of
// a file and the comment texts. Every list is walked in place; nothing is
// copied or rebuilt per lookup.
#include "frontend/Session.hpp"

#include <optional>

#include "frontend/Session/tables.hpp"

#include "base/Union.hpp"
#include "model/Error.hpp"

namespace Session {

// Null stands for a section of any other kind, such as equations; most callers skip it, while
// getElementitemsInClass ends its walk there. The pointer leads into the part, so the part must
// outlive it.
const std::vector<Absyn::ElementItem>* elementSection(const Absyn::ClassPart& part) {
  if (const auto* p = part.is<Absyn::PUBLIC>()) return &p->contents;
  if (const auto* p = part.is<Absyn::PROTECTED>()) return &p->contents;
  return nullptr;
}

// Collects the elements of the public and protected sections in written order. The pointers lead
// into parts, which must stay alive and unchanged while they are used.
std::vector<const Absyn::ELEMENT*> sectionElements(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<const Absyn::ELEMENT*> out;
  for (const Absyn::ClassPart& part : parts)
    if (const auto* items = elementSection(part))
      for (const Absyn::ElementItem& item : *items)
        if (const auto* ei = item.is<Absyn::ELEMENTITEM>())
          if (const auto* el = ei->element.is<Absyn::ELEMENT>()) out.push_back(el);
  return out;
}

namespace {

// The class of a local class entry: a class definition without a
// constraining clause.
const Absyn::Class* localClassOf(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  if (!ei) return nullptr;
  const auto* el = ei->element.is<Absyn::ELEMENT>();
  // An entry with a constraining clause does not count here, so the lookups built on this function
  // do not find it. eltsHasLocalClass makes no such exception.
  if (!el || el->constrainClass) return nullptr;
  const auto* cd = el->specification.is<Absyn::CLASSDEF>();
  return cd ? &cd->class_ : nullptr;
}

// The name search of one candidate: a class-extends entry is found by its
// base class name at once, by its own name only when nothing after it is
// found; of several such fallbacks the last one wins.
struct NameSearch {
  // Held by reference: the string must live as long as the search.
  const std::string& name;
  const Absyn::Class* fallback = nullptr;
  // True when the class is the result and the walk ends.
  bool offer(const Absyn::Class& c) {
    if (const auto* ce = c->body.is<Absyn::CLASS_EXTENDS>()) {
      // For an entry with base class name A and own name B, a search for A ends here. A search for
      // B only notes the entry and walks on, so a plain class B further along still wins.
      if (ce->baseClassName == name) return true;
      if (c->name == name) fallback = &c;
      return false;
    }
    return c->name == name;
  }
};

// The local class of that name among the class's sections, taken from the
// last section to the first and in item order within a section.
const Absyn::Class* findLocalClass(const Absyn::Class& cls, const std::string& name) {
  const auto* parts = classParts(cls);
  if (!parts) {
    // Null and failure differ for the caller. A short definition naming another class gives null,
    // after which memberClass goes on to the base; any other class without sections fails, and
    // memberClass then gives up.
    const auto* d = cls->body.is<Absyn::DERIVED>();
    if (d && d->typeSpec.is<Absyn::TPATH>()) return nullptr;
    fail();
  }
  // A filled optional is the final answer even when the pointer in it is null. Only an empty one
  // leads to the walk below.
  if (std::optional<const Absyn::Class*> c = tables::localClass(cls, name)) return *c;
  NameSearch search{name};
  for (auto part = parts->rbegin(); part != parts->rend(); ++part) {
    const auto* items = elementSection(*part);
    if (!items) continue;
    for (const Absyn::ElementItem& item : *items)
      if (const Absyn::Class* c = localClassOf(item); c && search.offer(*c)) return c;
  }
  return search.fallback;
}

// Unlike findLocalClass this has no failing case of its own: an unknown name gives null, and the
// callers decide what that means.
const Absyn::Class* findTopClass(const std::string& name, const Absyn::Program& program) {
  if (std::optional<const Absyn::Class*> c = tables::topClass(program, name)) return *c;
  NameSearch search{name};
  for (const Absyn::Class& c : program->classes)
    if (search.offer(c)) return &c;
  return search.fallback;
}

// The class has an empty section list, no comment, an empty file name and zero positions, since it
// comes from no source text.
Absyn::Class makePredefined(const std::string& name, Absyn::Restriction r) {
  return Absyn::CLASS{name, false, false, false, std::move(r), Absyn::PARTS{{}, std::nullopt},
                      Absyn::INFO{"", false, 0, 0, 0, 0, Absyn::TIMESTAMP{0.0, 0.0}}};
}

}  // namespace

// The four classes are built once, at the first call, and the reference stays valid until the
// program ends. Any other name fails, which lookupClassdef takes as "not predefined".
const Absyn::Class& predefinedClass(const std::string& name) {
  static const Absyn::Class integerClass = makePredefined("Integer", Absyn::R_PREDEFINED_INT{});
  static const Absyn::Class realClass = makePredefined("Real", Absyn::R_PREDEFINED_REAL{});
  static const Absyn::Class stringClass = makePredefined("String", Absyn::R_PREDEFINED_STRING{});
  static const Absyn::Class booleanClass = makePredefined("Boolean", Absyn::R_PREDEFINED_BOOL{});
  if (name == "Integer") return integerClass;
  if (name == "Real") return realClass;
  if (name == "String") return stringClass;
  if (name == "Boolean") return booleanClass;
  fail();
}

// Follows only what is written in the sections: for A.B.C it finds A at the top, B among the local
// classes of A, then C among those of B. Inherited classes are not seen; definingClassInProgram
// finds those too.
Absyn::Class getPathedClassInProgram(const Absyn::Path& path, const Absyn::Program& program) {
  const Absyn::Path* p = &path;
  while (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) p = &fq->path;
  const auto* q = p->is<Absyn::QUALIFIED>();
  const Absyn::Class* c = findTopClass(q ? q->name : p->as<Absyn::IDENT>().name, program);
  if (!c) fail();
  // On entry to each round c is the class named by q, and p moves on to the rest of the path. The
  // round that handles the final identifier leaves q null, which ends the loop.
  while (q) {
    p = &q->path;
    q = p->is<Absyn::QUALIFIED>();
    // A fully qualified part below the top names nothing.
    if (!q && !p->is<Absyn::IDENT>()) fail();
    c = findLocalClass(*c, q ? q->name : p->as<Absyn::IDENT>().name);
    if (!c) fail();
  }
  return *c;
}

namespace {

// The names of a path from the top, a leading dot dropped; empty when a
// part below the top is fully qualified.
std::vector<std::string> pathNames(const Absyn::Path& path) {
  const Absyn::Path* p = &path;
  while (const auto* fq = p->is<Absyn::FULLYQUALIFIED>()) p = &fq->path;
  std::vector<std::string> names;
  while (true) {
    if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      names.push_back(q->name);
      p = &q->path;
      continue;
    }
    if (const auto* id = p->is<Absyn::IDENT>()) {
      names.push_back(id->name);
      return names;
    }
    // The names gathered so far are dropped, so a malformed path cannot pass for its shorter
    // beginning. Callers treat the empty list as "no such class".
    return {};
  }
}

// Depth grows when the search moves to a base or resolves a base name, not with each name of a
// path, so a long path does not use it up. Depth 24 is still searched, 25 gives "not found".
constexpr int maxInheritanceDepth = 24;
// The classes one search may look into: bases that lead back to each other,
// or a deep chain of them, end it.
constexpr long maxSearchSteps = 20000;
// Shared by the whole recursion of one search and set to zero by definingClassInProgram. The depth
// limit alone would not do: with two bases per class, 24 levels already give 2^24, over 16
// million, ways through.
thread_local long searchSteps = 0;

// A class found with the names of the class that declares it, from the top.
struct Declared {
  // Null means not found. Test this and not names, which can hold the first name of a path even
  // when no class was found.
  const Absyn::Class* cls = nullptr;
  // Ends with the name of the class itself and follows the place of declaration, not the path
  // asked for. If P.D inherits X from Q.B, looking up P.D.X gives Q, B, X, so base names written
  // in X are resolved from there.
  std::vector<std::string> names;
};

// Declared ahead because the three functions call each other in a ring: baseClass resolves names
// through definingClass, which uses memberClass, which needs baseClass for each base.
Declared definingClass(const std::vector<std::string>& names, const Absyn::Program& program, int depth);

// The class a base name written in the class declared at scope denotes:
// a local class of that class first (its inherited ones are not searched
// there: they come from the bases), then looked for from the scope around
// it outward, then from the top.
Declared baseClass(const Absyn::Path& base, const Declared& scope, const Absyn::Program& program, int depth) {
  const std::vector<std::string> written = pathNames(base);
  if (written.empty()) return {};
  // A base name with a leading dot skips the scopes and is looked up from the top only.
  if (!base.is<Absyn::FULLYQUALIFIED>()) {
    std::vector<std::string> outer = scope.names;
    const Absyn::Class* local = nullptr;
    // A scope class without sections may fail here; that only means it has no local class of this
    // name.
    try {
      local = findLocalClass(*scope.cls, written.front());
    } catch (const Failure&) {
    }
    // Without a local match the class itself must leave the list. Otherwise definingClass would
    // search its bases for the name, which needs the very base being resolved, and the search
    // would circle until a limit stops it.
    if (!local && !outer.empty()) outer.pop_back();
    // For base B written in P.Q.M with no local B, this tries P.Q.B, then P.B, and the return
    // below tries B. A candidate counts only when the whole written name resolves; if just its
    // first name is found, the walk goes on outward.
    while (!outer.empty()) {
      std::vector<std::string> names = outer;
      names.insert(names.end(), written.begin(), written.end());
      Declared d = definingClass(names, program, depth + 1);
      if (d.cls) return d;
      outer.pop_back();
    }
  }
  return definingClass(written, program, depth + 1);
}

// The class of that name in the class declared at names: a local one, or
// one it inherits (through its extends clauses in order, or as a short
// definition of another class).
Declared memberClass(const Declared& in, const std::string& name, const Absyn::Program& program, int depth) {
  // Running into either limit looks the same to the caller as a missing class; nothing fails here.
  if (depth > maxInheritanceDepth || ++searchSteps > maxSearchSteps) return {};
  const Absyn::Class& cls = *in.cls;
  try {
    // A local class hides an inherited one of the same name, so the bases are consulted only when
    // this gives null.
    if (const Absyn::Class* local = findLocalClass(cls, name)) {
      std::vector<std::string> names = in.names;
      names.push_back(name);
      return {local, std::move(names)};
    }
  } catch (const Failure&) {
    return {};
  }
  // A base name is written inside the class: it is looked for from there.
  if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
    const auto* t = d->typeSpec.is<Absyn::TPATH>();
    if (!t) return {};
    // The scope passed is the class in which the base name is written, while the search below
    // continues in the base with the base's own names.
    const Declared base = baseClass(t->path, in, program, depth);
    return base.cls ? memberClass(base, name, program, depth + 1) : Declared{};
  }
  const auto* parts = classParts(cls);
  if (!parts) return {};
  // Extends clauses from both public and protected sections count, and the first base that yields
  // the name wins. A base that cannot be resolved is skipped, so the later ones still get their
  // turn.
  for (const Absyn::ELEMENT* el : sectionElements(*parts)) {
    const auto* e = el->specification.is<Absyn::EXTENDS>();
    if (!e) continue;
    const Declared base = baseClass(e->path, in, program, depth);
    if (!base.cls) continue;
    Declared found = memberClass(base, name, program, depth + 1);
    if (found.cls) return found;
  }
  return {};
}

// Each step replaces d by the class found and the names of its declaration, so the next name is
// searched where the class really stands. The loop ends at the first name that is not found,
// leaving cls null.
Declared definingClass(const std::vector<std::string>& names, const Absyn::Program& program, int depth) {
  if (names.empty() || depth > maxInheritanceDepth) return {};
  Declared d{findTopClass(names.front(), program), {names.front()}};
  for (size_t k = 1; d.cls && k < names.size(); ++k) d = memberClass(d, names[k], program, depth);
  return d;
}

}  // namespace

// Like getPathedClassInProgram, but each name below the top may also be inherited.
Absyn::Class definingClassInProgram(const Absyn::Path& path, const Absyn::Program& program) {
  // The count must start afresh for each search; steps left from an earlier one on this thread
  // would make this one give up too soon.
  searchSteps = 0;
  const Declared d = definingClass(pathNames(path), program, 0);
  if (!d.cls) fail();
  return *d.cls;
}

// An index for repeated lookups in one class, giving the same answers as the walk in
// findLocalClass and failing for the same kinds of class. It stores pointers into the class, whose
// tree must stay alive and unchanged while the index is in use.
LocalClasses::LocalClasses(const Absyn::Class& cls) {
  const auto* parts = classParts(cls);
  if (!parts) {
    const auto* d = cls->body.is<Absyn::DERIVED>();
    if (d && d->typeSpec.is<Absyn::TPATH>()) return;
    fail();
  }
  // In the order findLocalClass offers them: the first class found at once
  // for a name wins, and of the class-extends fallbacks the last one.
  for (auto part = parts->rbegin(); part != parts->rend(); ++part) {
    const auto* items = elementSection(*part);
    if (!items) continue;
    for (const Absyn::ElementItem& item : *items) {
      const Absyn::Class* c = localClassOf(item);
      if (!c) continue;
      if (const auto* ce = (*c)->body.is<Absyn::CLASS_EXTENDS>()) {
        // emplace keeps the entry already there, so the first offered wins, whereas the assignment
        // to fallbacks_ overwrites, so the last one wins. Swapping the two would change which
        // duplicate is found.
        found_.emplace(ce->baseClassName, c);
        fallbacks_[(*c)->name] = c;
      } else {
        found_.emplace((*c)->name, c);
      }
    }
  }
}

const Absyn::Class* LocalClasses::find(const std::string& name) const {
  // This map must be asked first: a fallback counts only when no class was found at once for the
  // name, wherever it stood.
  if (auto it = found_.find(name); it != found_.end()) return it->second;
  if (auto it = fallbacks_.find(name); it != fallbacks_.end()) return it->second;
  return nullptr;
}

// A reference that cannot be turned into a path also gives false. Classes that are merely
// inherited do not count, since the lookup reads only written sections.
bool existClass(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    getPathedClassInProgram(Absyn::crefToPath(cref), program);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// Keeps the item order and includes duplicates; a list without local classes gives an empty
// result.
std::vector<Absyn::Class> getClassesInElts(const std::vector<Absyn::ElementItem>& items) {
  std::vector<Absyn::Class> out;
  for (const Absyn::ElementItem& item : items)
    if (const Absyn::Class* c = localClassOf(item)) out.push_back(*c);
  return out;
}

// Takes the last section first but keeps item order within each: sections holding A, B and then C
// give C, A, B.
std::vector<Absyn::Class> getClassesInParts(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::Class> out;
  for (auto part = parts.rbegin(); part != parts.rend(); ++part)
    if (const auto* items = elementSection(*part))
      for (const Absyn::ElementItem& item : *items)
        if (const Absyn::Class* c = localClassOf(item)) out.push_back(*c);
  return out;
}

std::pair<Absyn::Class, Absyn::Path> lookupClassdef(const Absyn::Path& path, const Absyn::Path& scope,
                                                    const Absyn::Program& program) {
  // Innermost scope first: at each level the type written relative to the
  // class at that scope, with an optional leading self-reference.
  std::vector<Absyn::Path> scopes{scope};
  while (!scopes.back().is<Absyn::IDENT>()) {
    try {
      scopes.push_back(Absyn::stripLast(scopes.back()));
    } catch (const Failure&) {
      break;
    }
  }
  for (const Absyn::Path& s : scopes) {
    try {
      const std::string n = Absyn::pathLastIdent(s);
      Absyn::Path relative = path;
      // With scope A.B and type B.C the leading B means the scope itself, so A.B.C is tried and
      // not A.B.B.C. A failure anywhere in this block just moves on to the next scope outward.
      if (Absyn::pathFirstIdent(path) == n) relative = Absyn::stripFirst(path);
      const Absyn::Path q = Absyn::joinPaths(s, relative);
      return {getPathedClassInProgram(q, program), q};
    } catch (const Failure&) {
    }
  }
  // The scopes all put a prefix before the name, so the path as written from the top still has to
  // be tried.
  try {
    return {getPathedClassInProgram(path, program), path};
  } catch (const Failure&) {
  }
  // Predefined types come last, so a class of the program with the same name is preferred. Only a
  // single identifier can name one.
  if (const auto* id = path.is<Absyn::IDENT>()) {
    try {
      return {predefinedClass(id->name), path};
    } catch (const Failure&) {
    }
  }
  // One message per scope level, the outermost first.
  for (auto s = scopes.rbegin(); s != scopes.rend(); ++s)
    Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(path), Absyn::pathString(*s)});
  fail();
}

Absyn::Program getSurroundingPackage(const Absyn::Path& path, const Absyn::Program& program) {
  Absyn::Path current = path;
  Absyn::Class cls = getPathedClassInProgram(current, program);
  while (!current.is<Absyn::IDENT>()) {
    Absyn::Path outer = current;
    Absyn::Class outerClass = cls;
    // Both values are assigned to temporaries, so when this fails current and cls still describe
    // the last class accepted.
    try {
      outer = Absyn::stripLast(current);
      outerClass = getPathedClassInProgram(outer, program);
    } catch (const Failure&) {
      break;
    }
    if (Absyn::classFileOnDisk(outerClass) != Absyn::classFileOnDisk(cls)) break;
    current = outer;
    cls = outerClass;
  }
  return Absyn::PROGRAM{{cls}, buildWithin(current), program->globalBuildTimes};
}

// Compares only the class's own name and takes the first match. Unlike findLocalClass, a
// class-extends entry is not found by its base class name.
Absyn::Class getClassFromElementitemlist(const std::vector<Absyn::ElementItem>& items, const std::string& name) {
  for (const Absyn::ElementItem& item : items)
    if (const Absyn::Class* c = localClassOf(item); c && (*c)->name == name) return *c;
  fail();
}

// Sees public sections only, first to last, and fails both when the class has no sections and when
// no name matches.
Absyn::Class getInnerClass(const Absyn::Class& cls, const std::string& name) {
  const auto* parts = classParts(cls);
  if (!parts) fail();
  for (const Absyn::ClassPart& part : *parts)
    if (const auto* pub = part.is<Absyn::PUBLIC>())
      for (const Absyn::ElementItem& item : pub->contents)
        if (const Absyn::Class* c = localClassOf(item); c && (*c)->name == name) return *c;
  fail();
}

// Gives the whole declaration the component stands in, searching public sections only.
Absyn::ElementSpec getComponentInClass(const Absyn::Class& cls, const std::string& name) {
  const auto* parts = classParts(cls);
  if (!parts) fail();
  const Absyn::ComponentRef ref = Absyn::CREF_IDENT{name, {}};
  for (const Absyn::ClassPart& part : *parts)
    if (const auto* pub = part.is<Absyn::PUBLIC>()) {
      // The lookup fails for a section without the component; catching that here lets the
      // following sections be tried.
      try {
        return getComponentsContainsName(ref, pub->contents);
      } catch (const Failure&) {
      }
    }
  fail();
}

// Returns the whole item by reference into items, so the list must outlive it. One item can
// declare several components: for "Real x, y" both x and y lead to the same item. Subscripts are
// not compared, and a qualified reference fails.
const Absyn::ElementItem& getElementitemContainsName(const Absyn::ComponentRef& cref,
                                                     const std::vector<Absyn::ElementItem>& items) {
  const auto* id = cref.is<Absyn::CREF_IDENT>();
  if (id)
    for (const Absyn::ElementItem& item : items) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
      const auto* comps = el ? el->specification.is<Absyn::COMPONENTS>() : nullptr;
      if (!comps) continue;
      for (const Absyn::ComponentItem& ci : comps->components)
        if (ci.component.name == id->name) return item;
    }
  fail();
}

Absyn::Element getElementContainsName(const Absyn::ComponentRef& cref, const std::vector<Absyn::ElementItem>& items) {
  // The access as ELEMENTITEM holds because the search returns only items of that kind; the
  // ELEMENT access in getComponentsContainsName rests on the same search.
  return getElementitemContainsName(cref, items).as<Absyn::ELEMENTITEM>().element;
}

Absyn::ElementSpec getComponentsContainsName(const Absyn::ComponentRef& cref,
                                             const std::vector<Absyn::ElementItem>& items) {
  return getElementContainsName(cref, items).as<Absyn::ELEMENT>().specification;
}

// Picks the single component out of one declaration, where getComponentsContainsName gives the
// declaration as a whole.
Absyn::ComponentItem getCompitemNamed(const Absyn::ComponentRef& cref, const std::vector<Absyn::ComponentItem>& items) {
  if (const auto* id = cref.is<Absyn::CREF_IDENT>())
    for (const Absyn::ComponentItem& ci : items)
      if (ci.component.name == id->name) return ci;
  fail();
}

bool componentitemNamed(const Absyn::ComponentItem& item, const std::string& name) {
  return item.component.name == name;
}

std::string getComponentitemName(const Absyn::ComponentItem& item) { return item.component.name; }

// An element that declares no components gives an empty list, not a failure.
std::vector<Absyn::ComponentItem> getComponentitemsInElement(const Absyn::Element& element) {
  if (const auto* el = element.is<Absyn::ELEMENT>())
    if (const auto* comps = el->specification.is<Absyn::COMPONENTS>()) return comps->components;
  return {};
}

// Returns the first annotation with its item wrapper; a list without one fails.
Absyn::ElementItem getElementAnnotationInElements(const std::vector<Absyn::ElementItem>& items) {
  for (const Absyn::ElementItem& item : items)
    if (item.is<Absyn::ANNOTATIONITEM>()) return item;
  fail();
}

namespace {

// Where one annotation of the class stands: its section, and its item there
// (none for the annotation of an external clause).
struct AnnotationPlace {
  // Both positions are zero-based indices into the section list that was scanned, and annotation
  // points into that list. They hold only while it is unchanged.
  size_t part;
  std::optional<size_t> item;
  const Absyn::Annotation* annotation;
};

// The order here is the numbering replaceClassAnnotation relies on: public sections, then
// protected ones, then the remaining sections as written. A protected section with a, a public one
// with b and an equation section with c give b, a, c, numbered 0, 1, 2.
std::vector<AnnotationPlace> annotationPlaces(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<AnnotationPlace> out;
  for (const bool publicItems : {true, false})
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::vector<Absyn::ElementItem>* items = nullptr;
      if (const auto* p = parts[i].is<Absyn::PUBLIC>(); p && publicItems) items = &p->contents;
      if (const auto* p = parts[i].is<Absyn::PROTECTED>(); p && !publicItems) items = &p->contents;
      if (!items) continue;
      for (size_t j = 0; j < items->size(); ++j)
        if (const auto* a = (*items)[j].is<Absyn::ANNOTATIONITEM>()) out.push_back({i, j, &a->annotation_});
    }
  for (size_t i = 0; i < parts.size(); ++i) {
    // A section has one kind, so at most one of eqs and algs is set, and the other loop is
    // skipped.
    const std::vector<Absyn::EquationItem>* eqs = nullptr;
    if (const auto* p = parts[i].is<Absyn::EQUATIONS>()) eqs = &p->contents;
    if (const auto* p = parts[i].is<Absyn::INITIALEQUATIONS>()) eqs = &p->contents;
    const std::vector<Absyn::AlgorithmItem>* algs = nullptr;
    if (const auto* p = parts[i].is<Absyn::ALGORITHMS>()) algs = &p->contents;
    if (const auto* p = parts[i].is<Absyn::INITIALALGORITHMS>()) algs = &p->contents;
    if (eqs)
      for (size_t j = 0; j < eqs->size(); ++j)
        if (const auto* a = (*eqs)[j].is<Absyn::EQUATIONITEMANN>()) out.push_back({i, j, &a->annotation_});
    if (algs)
      for (size_t j = 0; j < algs->size(); ++j)
        if (const auto* a = (*algs)[j].is<Absyn::ALGORITHMITEMANN>()) out.push_back({i, j, &a->annotation_});
    if (const auto* e = parts[i].is<Absyn::EXTERNAL>(); e && e->annotation_)
      out.push_back({i, std::nullopt, &*e->annotation_});
  }
  return out;
}

// Copies the section and swaps one entry, leaving the rest as it was. j must be a valid index, and
// Item must be the entry type of that section.
template <class Section, class Item>
Absyn::ClassPart withItem(const Section& section, size_t j, Item item) {
  Section changed = section;
  changed.contents[j] = std::move(item);
  return changed;
}

}  // namespace

// The position of an annotation in this list is the n to pass to replaceClassAnnotation for the
// same sections.
std::vector<Absyn::Annotation> classAnnotations(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::Annotation> out;
  for (const AnnotationPlace& place : annotationPlaces(parts)) out.push_back(*place.annotation);
  return out;
}

// Returns a changed copy of the section list and leaves parts as it is. n counts from zero in the
// order of classAnnotations; a number past the end fails.
std::vector<Absyn::ClassPart> replaceClassAnnotation(const std::vector<Absyn::ClassPart>& parts, size_t n,
                                                     const Absyn::Annotation& annotation) {
  const std::vector<AnnotationPlace> places = annotationPlaces(parts);
  if (n >= places.size()) fail();
  const AnnotationPlace& place = places[n];
  std::vector<Absyn::ClassPart> out = parts;
  const Absyn::ClassPart& part = parts[place.part];
  // Only the annotation of an external clause has no item index; it is a field of the section and
  // not an entry in a list.
  if (!place.item) {
    Absyn::EXTERNAL e = part.as<Absyn::EXTERNAL>();
    e.annotation_ = annotation;
    out[place.part] = e;
  } else if (const auto* p = part.is<Absyn::PUBLIC>()) {
    out[place.part] = withItem(*p, *place.item, Absyn::ElementItem(Absyn::ANNOTATIONITEM{annotation}));
  } else if (const auto* p = part.is<Absyn::PROTECTED>()) {
    out[place.part] = withItem(*p, *place.item, Absyn::ElementItem(Absyn::ANNOTATIONITEM{annotation}));
  } else if (const auto* p = part.is<Absyn::EQUATIONS>()) {
    out[place.part] = withItem(*p, *place.item, Absyn::EquationItem(Absyn::EQUATIONITEMANN{annotation}));
  } else if (const auto* p = part.is<Absyn::INITIALEQUATIONS>()) {
    out[place.part] = withItem(*p, *place.item, Absyn::EquationItem(Absyn::EQUATIONITEMANN{annotation}));
  } else if (const auto* p = part.is<Absyn::ALGORITHMS>()) {
    out[place.part] = withItem(*p, *place.item, Absyn::AlgorithmItem(Absyn::ALGORITHMITEMANN{annotation}));
  } else {
    // Initial algorithms are the one kind left, since annotationPlaces reports no others. A kind
    // added there needs its own branch here, or this access would be applied to the wrong section.
    out[place.part] = withItem(part.as<Absyn::INITIALALGORITHMS>(), *place.item,
                               Absyn::AlgorithmItem(Absyn::ALGORITHMITEMANN{annotation}));
  }
  return out;
}

// Joins all public sections in written order, annotation items included; without any the list is
// empty.
std::vector<Absyn::ElementItem> getPublicList(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::ElementItem> out;
  for (const Absyn::ClassPart& part : parts)
    if (const auto* p = part.is<Absyn::PUBLIC>()) out.insert(out.end(), p->contents.begin(), p->contents.end());
  return out;
}

std::vector<Absyn::ElementItem> getProtectedList(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::ElementItem> out;
  for (const Absyn::ClassPart& part : parts)
    if (const auto* p = part.is<Absyn::PROTECTED>()) out.insert(out.end(), p->contents.begin(), p->contents.end());
  return out;
}

// Only the first equation section is returned, later ones are not joined to it. Initial equations
// do not count, and a class without equations fails.
std::vector<Absyn::EquationItem> getEquationList(const std::vector<Absyn::ClassPart>& parts) {
  for (const Absyn::ClassPart& part : parts)
    if (const auto* e = part.is<Absyn::EQUATIONS>()) return e->contents;
  fail();
}

// A class without sections gives an empty list. With public, equation and protected sections in
// that order, only the public items are returned.
std::vector<Absyn::ElementItem> getElementitemsInClass(const Absyn::Class& cls) {
  std::vector<Absyn::ElementItem> out;
  const auto* parts = classParts(cls);
  if (!parts) return out;
  for (const Absyn::ClassPart& part : *parts) {
    const auto* items = elementSection(part);
    // The first section of another kind ends the walk.
    if (!items) break;
    out.insert(out.end(), items->begin(), items->end());
  }
  return out;
}

// Counts a class definition even when it has a constraining clause, so this can be true where
// getClassesInElts returns nothing.
bool eltsHasLocalClass(const std::vector<Absyn::ElementItem>& items) {
  for (const Absyn::ElementItem& item : items)
    if (const auto* ei = item.is<Absyn::ELEMENTITEM>())
      if (const auto* el = ei->element.is<Absyn::ELEMENT>())
        if (el->specification.is<Absyn::CLASSDEF>()) return true;
  return false;
}

bool partsHasLocalClass(const std::vector<Absyn::ClassPart>& parts) {
  for (const Absyn::ClassPart& part : parts)
    if (const auto* items = elementSection(part); items && eltsHasLocalClass(*items)) return true;
  return false;
}

bool isReadOnly(const Absyn::Info& info) { return info.isReadOnly; }

// A missing comment and a comment without text both give the empty string.
std::string getStringComment2(const std::optional<Absyn::Comment>& comment) {
  if (comment && comment->comment) return *comment->comment;
  return "";
}

// Sections and class-extends bodies hold the text directly, the next three kinds inside a Comment
// record. Any other body gives the empty string.
std::string getClassComment2(const Absyn::ClassDef& body) {
  if (const auto* p = body.is<Absyn::PARTS>()) return p->comment.value_or("");
  if (const auto* p = body.is<Absyn::CLASS_EXTENDS>()) return p->comment.value_or("");
  if (const auto* p = body.is<Absyn::DERIVED>()) return getStringComment2(p->comment);
  if (const auto* p = body.is<Absyn::ENUMERATION>()) return getStringComment2(p->comment);
  if (const auto* p = body.is<Absyn::OVERLOAD>()) return getStringComment2(p->comment);
  return "";
}

// A class without a comment gives a pair of quotes and not an empty string; getClassComment2 gives
// the bare text.
std::string getClassComment(const Absyn::ClassDef& body) { return "\"" + getClassComment2(body) + "\""; }

// The item must be an equation proper, not an annotation entry of the section.
std::string getStringComment(const Absyn::EquationItem& item) {
  return "\"" + getStringComment2(item.as<Absyn::EQUATIONITEM>().comment) + "\"";
}

}  // namespace Session
