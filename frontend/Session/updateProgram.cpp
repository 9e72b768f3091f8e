// The program store's merge and the class placement it needs.
#include "frontend/Session.hpp"
#include "frontend/Session/tables.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "frontend/SCodeUtil.hpp"
#include "model/Dump.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace Session {

Absyn::Program addScope(const Absyn::Program& program, const std::vector<InteractiveVariable>& variables) {
  std::optional<Absyn::Path> scope;
  for (const InteractiveVariable& v : variables) {
    if (v.name != "scope") continue;
    if (const auto* code = v.value.is<Values::CODE>())
      if (const auto* tn = code->code.is<Absyn::C_TYPENAME>()) scope = tn->path;
    break;
  }
  if (!scope) return program;
  const auto& p = program.as<Absyn::PROGRAM>();
  if (const auto* w = p.within_.is<Absyn::WITHIN>())
    return Absyn::PROGRAM{p.classes, Absyn::WITHIN{Absyn::joinPaths(*scope, w->path)}, p.globalBuildTimes};
  return Absyn::PROGRAM{p.classes, Absyn::WITHIN{*scope}, p.globalBuildTimes};
}

std::vector<InteractiveVariable> updateScope(const Absyn::Program&, const std::vector<InteractiveVariable>& variables) {
  return variables;
}

Symboltable emptySymboltable() {
  return SYMBOLTABLE{Absyn::PROGRAM{{}, Absyn::TOP{}, Absyn::TimeStamp{0.0, 0.0}}, AbsynDep::emptyDepends(),
                     std::nullopt, nullptr, {}, nullptr, {}, {}, nullptr};
}

namespace {

const Absyn::PROGRAM& prog(const Absyn::Program& p) { return p.as<Absyn::PROGRAM>(); }

Absyn::Program withClasses(const Absyn::Program& p, std::vector<Absyn::Class> classes) {
  const auto& r = prog(p);
  return Absyn::PROGRAM{std::move(classes), r.within_, r.globalBuildTimes};
}

// ---------------------------------------------------------------------------
// Placing one class into a package in place.
//
// The stored program that only the session's table holds is changed in place
// when a class goes into a package: the package's item list gets the class
// at its end (or in the place of the class of its name) instead of the
// program being rebuilt from the package up, so that a session that fills a
// package one class at a time costs time in proportion to the classes. Only
// nodes that nobody else holds are changed; where any node on the way is
// shared, or the package is not of the plain shape (one public section and
// no protected one), the placement is left to the copying merge, which then
// builds nodes of its own. The result is the program the merge would build.

// The program of the session's table during one statement (nullptr: none).
const void* ownedProgram = nullptr;
// The program of the server loop's table during one command (nullptr: none):
// its one handle there does not count as another holder.
const void* lentProgram = nullptr;

// A change made in place while a program is lent, for its undoing: the item
// list and the position changed, with the item that stood there (none: the
// item was added at the end). The old item keeps the classes it replaced,
// and with them the lists below them, alive until the change is kept or
// undone; the lent program itself is held by the loop's table.
struct InPlaceChange {
  std::vector<Absyn::ElementItem>* items;
  size_t index;
  std::optional<Absyn::ElementItem> old;
};

std::vector<InPlaceChange>& inPlaceChanges() {
  static auto* changes = new std::vector<InPlaceChange>();
  return *changes;
}

void noteChange(std::vector<Absyn::ElementItem>* items, size_t index, std::optional<Absyn::ElementItem> old) {
  inPlaceChanges().push_back(InPlaceChange{items, index, std::move(old)});
}

// The same for the top-level class list: the class that stood at the
// position, or none when the class was put in front.
struct TopLevelChange {
  std::vector<Absyn::Class>* classes;
  size_t index;
  std::optional<Absyn::Class> old;
};

std::vector<TopLevelChange>& topLevelChanges() {
  static auto* changes = new std::vector<TopLevelChange>();
  return *changes;
}

// The top-level classes of one stored program by name, each at its position
// counted from the end (which a class put in front leaves as it is): the
// first class of a name (for the merge) and the first class found by a name
// (getClassInProgram's rule: a class-extends entry by its base class name
// as well). The table holds a handle of its program, so that another program
// cannot take its address while the table is kept.
struct TopLevelTable {
  Absyn::Program program;
  size_t indexed = 0;
  std::unordered_map<std::string, size_t> first, found;
  // Whether a class-extends entry is among the classes (whose names are
  // found in another order by the lookups of paths).
  bool classExtends = false;
};

TopLevelTable& topLevelTable() {
  static auto* table = new TopLevelTable();
  return *table;
}

uint32_t topLevelTableHolds(const Absyn::Program& program) {
  return topLevelTable().program.sameNode(program) ? 1 : 0;
}

// The table of the program, brought up to its classes (which change only
// through placeTopLevelInPlace while the table holds the program).
TopLevelTable& topLevelTableOf(const Absyn::Program& program) {
  TopLevelTable& t = topLevelTable();
  const std::vector<Absyn::Class>& classes = program.as<Absyn::PROGRAM>().classes;
  if (t.program.sameNode(program) && t.indexed == classes.size()) return t;
  t = TopLevelTable{program, classes.size(), {}, {}};
  for (size_t i = 0; i < classes.size(); ++i) {
    const Absyn::Class& c = classes[i];
    const size_t fromEnd = classes.size() - 1 - i;
    t.first.emplace(c->name, fromEnd);
    t.found.emplace(c->name, fromEnd);
    if (const auto* ce = c->body.is<Absyn::CLASS_EXTENDS>()) {
      t.found.emplace(ce->baseClassName, fromEnd);
      t.classExtends = true;
    }
  }
  return t;
}

void forgetTopLevelTable() { topLevelTable() = TopLevelTable{}; }

// The class defined by a list item, nullptr when it is none (a constraining
// clause or not).
const Absyn::Class* classOfListItem(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
  return cd ? &cd->class_ : nullptr;
}

// The names of one package's items by their first position: a table holds a
// handle of its class, so that the class cannot go and another one take its
// address while the table is kept. Only the tables of the packages edited
// last are kept.
// The table also answers the lookup of a local class by name
// (getPathedClassInProgram's rule: class-extends entries by their base class
// name, constraining clauses left out, of the class-extends entries of their
// own name the last) for classes of the plain shape.
// It answers as well what the first element of a name declares (a class, a
// component or a named import), for the refusal of a name in use.
struct NameTable {
  Absyn::Class cls;
  size_t indexed = 0;
  std::unordered_map<std::string, size_t> first;
  std::unordered_map<std::string, size_t> found, fallbacks;
  std::unordered_map<std::string, tables::Declared> declared;
};

std::vector<NameTable>& nameTables() {
  static auto* tables = new std::vector<NameTable>();
  return *tables;
}

void forget(NameTable& t) {
  t.indexed = 0;
  t.first.clear();
  t.found.clear();
  t.fallbacks.clear();
  t.declared.clear();
}

NameTable* findNameTable(const Absyn::Class& cls) {
  for (NameTable& t : nameTables())
    if (t.cls.sameNode(cls)) return &t;
  return nullptr;
}

// The table of the package, brought up to its items (which only grow while
// the table holds the package: nobody else changes them).
NameTable& nameTable(const Absyn::Class& cls, const std::vector<Absyn::ElementItem>& items) {
  NameTable* t = findNameTable(cls);
  if (!t) {
    std::vector<NameTable>& tables = nameTables();
    if (tables.size() >= 4) tables.erase(tables.begin());
    tables.push_back(NameTable{cls, 0, {}, {}, {}, {}});
    t = &tables.back();
  }
  if (t->indexed > items.size()) forget(*t);
  for (; t->indexed < items.size(); ++t->indexed) {
    const Absyn::ElementItem& item = items[t->indexed];
    if (const auto* ei = item.is<Absyn::ELEMENTITEM>())
      if (const auto* el = ei->element.is<Absyn::ELEMENT>()) {
        const Absyn::ElementSpec& sp = el->specification;
        if (const auto* cd = sp.is<Absyn::CLASSDEF>()) t->declared.emplace(cd->class_->name, tables::Declared::Class);
        if (const auto* cs = sp.is<Absyn::COMPONENTS>())
          for (const Absyn::ComponentItem& ci : cs->components)
            t->declared.emplace(ci.component.name, tables::Declared::Component);
        if (const auto* im = sp.is<Absyn::IMPORT>())
          if (const auto* n = im->import_.is<Absyn::NAMED_IMPORT>())
            t->declared.emplace(n->name, tables::Declared::Import);
      }
    const Absyn::Class* c = classOfListItem(item);
    if (!c) continue;
    t->first.emplace((*c)->name, t->indexed);
    if (item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>().constrainClass) continue;
    if (const auto* ce = (*c)->body.is<Absyn::CLASS_EXTENDS>()) {
      t->found.emplace(ce->baseClassName, t->indexed);
      t->fallbacks[(*c)->name] = t->indexed;
    } else {
      t->found.emplace((*c)->name, t->indexed);
    }
  }
  return *t;
}

// The items of the class's only public section when it has no protected one.
const std::vector<Absyn::ElementItem>* plainItems(const Absyn::Class& cls) {
  const std::vector<Absyn::ClassPart>* parts = classParts(cls);
  if (!parts) return nullptr;
  const std::vector<Absyn::ElementItem>* items = nullptr;
  for (const Absyn::ClassPart& part : *parts) {
    if (part.is<Absyn::PROTECTED>()) return nullptr;
    const auto* pub = part.is<Absyn::PUBLIC>();
    if (!pub) continue;
    if (items) return nullptr;
    items = &pub->contents;
  }
  return items;
}

// The items of the package's only public section, when the package is of
// the plain shape and it and its sections are held by nobody else (the
// package may be held by its name table as well).
std::vector<Absyn::ElementItem>* ownedItems(const Absyn::Class& cls) {
  const uint32_t tableHolds = findNameTable(cls) ? 1 : 0;
  if (cls.holders() != 1 + tableHolds) return nullptr;
  Absyn::CLASS* c = cls.recordInPlace<Absyn::CLASS>();
  if (!c || c->body.holders() != 1) return nullptr;
  Absyn::PARTS* parts = c->body.recordInPlace<Absyn::PARTS>();
  if (!parts) return nullptr;
  std::vector<Absyn::ElementItem>* items = nullptr;
  for (Absyn::ClassPart& part : parts->classParts) {
    if (part.is<Absyn::PROTECTED>()) return nullptr;
    if (!part.is<Absyn::PUBLIC>()) continue;
    if (items || part.holders() != 1) return nullptr;
    items = &part.recordInPlace<Absyn::PUBLIC>()->contents;
  }
  return items;
}

// The local class of the name that the copying merge descends into, when
// it is also the item the merge writes back (the first class item of the
// name) and the nodes between are held by nobody else.
const Absyn::Class* ownedInnerClass(const Absyn::Class& package, const std::string& name) {
  std::vector<Absyn::ElementItem>* items = ownedItems(package);
  if (!items) return nullptr;
  const NameTable& table = nameTable(package, *items);
  const auto at = table.first.find(name);
  if (at == table.first.end()) return nullptr;
  const Absyn::ElementItem& item = (*items)[at->second];
  if (item.holders() != 1) return nullptr;
  const Absyn::Element& element = item.as<Absyn::ELEMENTITEM>().element;
  const auto* el = element.is<Absyn::ELEMENT>();
  if (element.holders() != 1 || el->constrainClass || el->specification.holders() != 1) return nullptr;
  return &el->specification.as<Absyn::CLASSDEF>().class_;
}

// Places the class as the copying merge of one class with the within clause
// would, changing the stored program in place; false (with nothing changed)
// when that is not possible.
bool insertInPlace(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Program& stored) {
  const uint32_t lent = lentProgram && stored.identity() == lentProgram ? 1 : 0;
  if (stored.holders() > 1 + lent + topLevelTableHolds(stored) + SCodeUtil::translationHolds(stored) ||
      stored.identity() != ownedProgram ||
      !stored.recordInPlace<Absyn::PROGRAM>())
    return false;
  const auto* w = within.is<Absyn::WITHIN>();
  if (!w) return false;
  std::vector<std::string> names;
  for (const Absyn::Path* p = &w->path;;) {
    if (const auto* q = p->is<Absyn::QUALIFIED>()) {
      names.push_back(q->name);
      p = &q->path;
    } else if (const auto* id = p->is<Absyn::IDENT>()) {
      names.push_back(id->name);
      break;
    } else {
      return false;
    }
  }
  // The top-level package as getClassInProgram finds it, which the merge
  // writes back in the place of the first class of its name.
  const Absyn::Class* package = nullptr;
  for (const Absyn::Class& c : prog(stored).classes)
    if (c->name == names.front() ||
        (c->body.is<Absyn::CLASS_EXTENDS>() && c->body.as<Absyn::CLASS_EXTENDS>().baseClassName == names.front())) {
      package = &c;
      break;
    }
  if (!package || (*package)->name != names.front()) return false;
  for (size_t i = 1; i < names.size(); ++i) {
    package = ownedInnerClass(*package, names[i]);
    if (!package) return false;
  }
  std::vector<Absyn::ElementItem>* items = ownedItems(*package);
  if (!items) return false;
  // The program's simplified classes are of its content before the change.
  SCodeUtil::forgetTranslation();
  NameTable& table = nameTable(*package, *items);
  const auto at = table.first.find(cls->name);
  if (at == table.first.end()) {
    if (lent) noteChange(items, items->size(), std::nullopt);
    items->push_back(Absyn::ELEMENTITEM{Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "",
                                                       Absyn::CLASSDEF{false, cls}, Absyn::dummyInfo,
                                                       std::nullopt}});
    nameTable(*package, *items);
  } else {
    Absyn::ElementItem& item = (*items)[at->second];
    if (lent) noteChange(items, at->second, item);
    Absyn::ELEMENT el = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
    // A class-extends entry on either side changes the names it is found by.
    const bool renames = cls->body.is<Absyn::CLASS_EXTENDS>() ||
                         el.specification.as<Absyn::CLASSDEF>().class_->body.is<Absyn::CLASS_EXTENDS>();
    el.specification = Absyn::CLASSDEF{el.specification.as<Absyn::CLASSDEF>().replaceable_, cls};
    item = Absyn::ELEMENTITEM{el};
    if (renames) forget(table);
  }
  // The copying merge stores the package back through a merge of its own.
  RuntimeOptions::enter("Interactive.updateProgram");
  return true;
}

// Places one class at top level as the copying merge would (in the place of
// the first class of its name, or in front), changing the stored program in
// place; false (with nothing changed) when that is not possible.
bool placeTopLevelInPlace(const Absyn::Class& cls, const Absyn::Program& stored) {
  if (stored.empty()) return false;
  const uint32_t lent = lentProgram && stored.identity() == lentProgram ? 1 : 0;
  if (stored.holders() > 1 + lent + topLevelTableHolds(stored) + SCodeUtil::translationHolds(stored) ||
      stored.identity() != ownedProgram) return false;
  Absyn::PROGRAM* p = stored.recordInPlace<Absyn::PROGRAM>();
  if (!p) return false;
  SCodeUtil::forgetTranslation();
  TopLevelTable& table = topLevelTableOf(stored);
  std::vector<Absyn::Class>& classes = p->classes;
  const auto at = table.first.find(cls->name);
  if (at == table.first.end()) {
    if (lent) topLevelChanges().push_back(TopLevelChange{&classes, 0, std::nullopt});
    classes.insert(classes.begin(), cls);
    const size_t fromEnd = classes.size() - 1;
    table.indexed = classes.size();
    table.first[cls->name] = fromEnd;
    table.found[cls->name] = fromEnd;
    if (const auto* ce = cls->body.is<Absyn::CLASS_EXTENDS>()) {
      table.found[ce->baseClassName] = fromEnd;
      table.classExtends = true;
    }
    return true;
  }
  const size_t index = classes.size() - 1 - at->second;
  // A class-extends entry on either side changes the names it is found by.
  const bool renames = cls->body.is<Absyn::CLASS_EXTENDS>() || classes[index]->body.is<Absyn::CLASS_EXTENDS>();
  if (lent) topLevelChanges().push_back(TopLevelChange{&classes, index, classes[index]});
  classes[index] = cls;
  if (renames) forgetTopLevelTable();
  return true;
}

}  // namespace

namespace tables {

std::optional<const Absyn::Class*> topClass(const Absyn::Program& program, const std::string& name) {
  const TopLevelTable& t = topLevelTable();
  const std::vector<Absyn::Class>& classes = prog(program).classes;
  if (!t.program.sameNode(program) || t.indexed != classes.size() || t.classExtends) return std::nullopt;
  const auto at = t.first.find(name);
  if (at == t.first.end()) return nullptr;
  return &classes[classes.size() - 1 - at->second];
}

std::optional<const Absyn::Class*> localClass(const Absyn::Class& cls, const std::string& name) {
  const std::vector<Absyn::ElementItem>* items = plainItems(cls);
  if (!items || items->size() < 64) return std::nullopt;
  // A table is made for a class looked up twice in a row, so that lookups
  // in many different classes do not each build one.
  static const void* last = nullptr;
  if (!findNameTable(cls)) {
    const bool again = last == cls.identity();
    last = cls.identity();
    if (!again) return std::nullopt;
  }
  const NameTable& t = nameTable(cls, *items);
  if (auto at = t.found.find(name); at != t.found.end()) return classOfListItem((*items)[at->second]);
  if (auto at = t.fallbacks.find(name); at != t.fallbacks.end()) return classOfListItem((*items)[at->second]);
  return nullptr;
}

std::optional<Declared> declaredName(const Absyn::Class& cls, const std::string& name) {
  const std::vector<Absyn::ElementItem>* items = plainItems(cls);
  if (!items || items->size() < 64) return std::nullopt;
  const NameTable& t = nameTable(cls, *items);
  const auto at = t.declared.find(name);
  return at == t.declared.end() ? Declared::None : at->second;
}

std::optional<bool> topClassNamed(const Absyn::Program& program, const std::string& name) {
  const TopLevelTable& t = topLevelTable();
  if (!t.program.sameNode(program) || t.indexed != prog(program).classes.size()) return std::nullopt;
  return t.first.count(name) != 0;
}

}  // namespace tables

namespace {

// The merge of the new classes from the first to the last, in one pass so
// that merging many classes costs time in proportion to the programs' sizes.
// At top level a new name goes in front of the stored classes at once (so the
// new ones end up in reverse order), and a stored name is replaced in place
// only after the classes behind it are merged: of several classes of one
// stored name the first one wins. With a within clause each class is
// inserted into its package; one that cannot be inserted ends the merge with
// the program merged so far.
Absyn::Program mergeFrom(const std::vector<Absyn::Class>& classes, const Absyn::Within& within,
                         const Absyn::Program& stored, bool inPlace) {
  if (within.is<Absyn::WITHIN>()) {
    if (inPlace && classes.size() == 1 && insertInPlace(classes.front(), within, stored)) return stored;
    Absyn::Program current = stored;
    for (const auto& c : classes) {
      try {
        current = insertClassInProgram(c, within, current);
      } catch (const Failure&) {
        PrintBuffer::append("Further program merging not implemented yet\n");
        return current;
      }
    }
    return current;
  }
  if (!within.is<Absyn::TOP>()) {
    PrintBuffer::append("Further program merging not implemented yet\n");
    return stored;
  }
  if (inPlace && classes.size() == 1 && placeTopLevelInPlace(classes.front(), stored)) return stored;
  const auto& storedClasses = prog(stored).classes;
  std::unordered_set<std::string> present;
  present.reserve(storedClasses.size() + classes.size());
  for (const auto& c : storedClasses) present.insert(c->name);
  std::vector<const Absyn::Class*> added;
  std::unordered_map<std::string, const Absyn::Class*> replacements;
  for (const auto& c : classes) {
    if (present.insert(c->name).second)
      added.push_back(&c);
    else
      replacements.emplace(c->name, &c);  // keeps the first of a name
  }
  std::vector<Absyn::Class> result;
  result.reserve(added.size() + storedClasses.size());
  for (auto it = added.rbegin(); it != added.rend(); ++it) result.push_back(**it);
  result.insert(result.end(), storedClasses.begin(), storedClasses.end());
  for (auto& c : result) {
    auto r = replacements.find(c->name);
    if (r == replacements.end()) continue;
    c = *r->second;
    replacements.erase(r);  // only the first class of the name is replaced
  }
  return withClasses(stored, std::move(result));
}

}  // namespace

Absyn::Program updateProgram(const Absyn::Program& newProgram, const Absyn::Program& storedProgram) {
  RuntimeOptions::enter("Interactive.updateProgram");
  const auto& n = prog(newProgram);
  if (n.classes.empty()) return storedProgram;
  return mergeFrom(n.classes, n.within_, storedProgram, false);
}

StoredProgramScope::StoredProgramScope(const Absyn::Program& program) : previous_(ownedProgram) {
  ownedProgram = program.empty() ? nullptr : program.identity();
}

StoredProgramScope::~StoredProgramScope() { ownedProgram = previous_; }

LentProgramScope::LentProgramScope(const Absyn::Program& program)
    : previous_(lentProgram), mark_(inPlaceChanges().size()), topMark_(topLevelChanges().size()) {
  lentProgram = program.empty() ? nullptr : program.identity();
}

LentProgramScope::~LentProgramScope() {
  lentProgram = previous_;
  // The changes of the command stay: their notes go, as the lists they
  // point into live only as long as the table that lent its program.
  std::vector<InPlaceChange>& changes = inPlaceChanges();
  if (changes.size() > mark_) changes.erase(changes.begin() + static_cast<std::ptrdiff_t>(mark_), changes.end());
  std::vector<TopLevelChange>& top = topLevelChanges();
  if (top.size() > topMark_) top.erase(top.begin() + static_cast<std::ptrdiff_t>(topMark_), top.end());
}

StoredEditsCheckpoint::StoredEditsCheckpoint()
    : mark_(inPlaceChanges().size()), topMark_(topLevelChanges().size()) {}

StoredEditsCheckpoint::~StoredEditsCheckpoint() {
  if (kept_) return;
  if (inPlaceChanges().size() > mark_ || topLevelChanges().size() > topMark_) SCodeUtil::forgetTranslation();
  // The classes taken out stay alive until the lists below them, which the
  // notes of the packages point into, are undone as well.
  std::vector<Absyn::Class> takenOut;
  std::vector<TopLevelChange>& top = topLevelChanges();
  if (top.size() > topMark_) {
    while (top.size() > topMark_) {
      TopLevelChange& c = top.back();
      if (c.old) {
        takenOut.push_back(std::exchange((*c.classes)[c.index], std::move(*c.old)));
      } else {
        takenOut.push_back(c.classes->front());
        c.classes->erase(c.classes->begin());
      }
      top.pop_back();
    }
    forgetTopLevelTable();
  }
  std::vector<InPlaceChange>& changes = inPlaceChanges();
  if (changes.size() <= mark_) return;
  // The last change first; the name tables of the lists forget what they
  // indexed, and are built again when they are next used.
  while (changes.size() > mark_) {
    InPlaceChange& c = changes.back();
    if (c.old)
      (*c.items)[c.index] = std::move(*c.old);
    else
      c.items->erase(c.items->begin() + static_cast<std::ptrdiff_t>(c.index), c.items->end());
    changes.pop_back();
  }
  for (NameTable& t : nameTables()) forget(t);
}

Absyn::Program updateStoredProgram(const Absyn::Program& newProgram, const Absyn::Program& storedProgram) {
  RuntimeOptions::enter("Interactive.updateProgram");
  const auto& n = prog(newProgram);
  if (n.classes.empty()) return storedProgram;
  return mergeFrom(n.classes, n.within_, storedProgram, true);
}

bool classInProgram(const std::string& name, const Absyn::Program& program) {
  for (const auto& c : prog(program).classes)
    if (c->name == name) return true;
  return false;
}

Absyn::Program replaceClassInProgram(const Absyn::Class& cls, const Absyn::Program& program) {
  std::vector<Absyn::Class> cs = prog(program).classes;
  for (auto& c : cs)
    if (c->name == cls->name) {
      c = cls;
      return withClasses(program, std::move(cs));
    }
  cs.push_back(cls);
  return withClasses(program, std::move(cs));
}

Absyn::Class getClassInProgram(const std::string& name, const Absyn::Program& program) {
  const TopLevelTable& t = topLevelTable();
  const std::vector<Absyn::Class>& classes = prog(program).classes;
  if (t.program.sameNode(program) && t.indexed == classes.size()) {
    const auto at = t.found.find(name);
    if (at == t.found.end()) fail();
    return classes[classes.size() - 1 - at->second];
  }
  for (const auto& c : classes) {
    if (c->name == name) return c;
    if (auto ext = c->body.is<Absyn::CLASS_EXTENDS>(); ext && ext->baseClassName == name) return c;
  }
  fail();
}

namespace {

// The class defined by an element item, if it is a class definition.
const Absyn::Class* classOfItem(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
  return cd ? &cd->class_ : nullptr;
}

// Which kind of section holds the class item of the name that a class path
// names: the sections from the last to the first, as getPathedClassInProgram
// looks local classes up.
enum class Holder { Public, Protected, None };

Holder holderOf(const std::vector<Absyn::ClassPart>& parts, const std::string& name) {
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    const Absyn::ClassPart& p = *part;
    const std::vector<Absyn::ElementItem>* items = nullptr;
    Holder h = Holder::None;
    if (const auto* s = p.is<Absyn::PUBLIC>()) items = &s->contents, h = Holder::Public;
    if (const auto* s = p.is<Absyn::PROTECTED>()) items = &s->contents, h = Holder::Protected;
    if (!items) continue;
    for (const Absyn::ElementItem& item : *items)
      if (const Absyn::Class* c = classOfItem(item); c && (*c)->name == name) return h;
  }
  return Holder::None;
}

// The enclosing class with the list operation applied to the elements of the
// section kind that holds the inner class (the public elements when none
// does).
template <class Op>
Absyn::Class editInnerClass(const Absyn::Class& inner, const Absyn::Class& outer, Op&& op) {
  const std::vector<Absyn::ClassPart>& parts = requireParts(outer);
  if (holderOf(parts, inner->name) == Holder::Protected)
    return withParts(outer, replaceProtectedList(parts, op(getProtectedList(parts), inner)));
  return withParts(outer, replacePublicList(parts, op(getPublicList(parts), inner)));
}

// The class of the name among the classes of the enclosing class, in the
// section that holds it; fails without a text when there is none.
Absyn::Class innerClassInSection(const Absyn::Class& outer, const std::string& name) {
  const std::vector<Absyn::ClassPart>& parts = requireParts(outer);
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    const Absyn::ClassPart& p = *part;
    const std::vector<Absyn::ElementItem>* items = nullptr;
    if (const auto* s = p.is<Absyn::PUBLIC>()) items = &s->contents;
    if (const auto* s = p.is<Absyn::PROTECTED>()) items = &s->contents;
    if (!items) continue;
    for (const Absyn::ElementItem& item : *items) {
      const auto& el = item.is<Absyn::ELEMENTITEM>();
      const Absyn::Class* c = classOfItem(item);
      if (c && (*c)->name == name && !el->element.as<Absyn::ELEMENT>().constrainClass) return *c;
    }
  }
  fail();
}

}  // namespace

std::vector<Absyn::ElementItem> removeClassInElementitemlist(const std::vector<Absyn::ElementItem>& items,
                                                             const Absyn::Class& cls) {
  std::vector<Absyn::ElementItem> out = items;
  for (auto it = out.begin(); it != out.end(); ++it)
    if (const Absyn::Class* c = classOfItem(*it); c && (*c)->name == cls->name) {
      out.erase(it);
      break;
    }
  return out;
}

std::vector<Absyn::ElementItem> replaceClassInElementitemlist(const std::vector<Absyn::ElementItem>& items,
                                                              const Absyn::Class& cls) {
  std::vector<Absyn::ElementItem> out = items;
  for (Absyn::ElementItem& item : out)
    if (const Absyn::Class* c = classOfItem(item); c && (*c)->name == cls->name) {
      Absyn::ELEMENT el = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
      el.specification = Absyn::CLASSDEF{el.specification.as<Absyn::CLASSDEF>().replaceable_, cls};
      item = Absyn::ELEMENTITEM{el};
      return out;
    }
  out.push_back(Absyn::ELEMENTITEM{Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "",
                                                  Absyn::CLASSDEF{false, cls}, Absyn::dummyInfo, std::nullopt}});
  return out;
}

Absyn::Class removeInnerClass(const Absyn::Class& inner, const Absyn::Class& outer) {
  try {
    return editInnerClass(inner, outer, removeClassInElementitemlist);
  } catch (const Failure&) {
    PrintBuffer::append("Failed in removeInnerClass\n");
    throw;
  }
}

Absyn::Class replaceInnerClass(const Absyn::Class& inner, const Absyn::Class& outer) {
  try {
    return editInnerClass(inner, outer, replaceClassInElementitemlist);
  } catch (const Failure&) {
    PrintBuffer::append("Failed in replaceInnerClass\n");
    throw;
  }
}

Absyn::Class insertClassInClass(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Class& package) {
  const auto* w = within.is<Absyn::WITHIN>();
  const auto* q = w ? w->path.is<Absyn::QUALIFIED>() : nullptr;
  if (w && w->path.is<Absyn::IDENT>()) {
    try {
      return replaceInnerClass(cls, package);
    } catch (const Failure&) {
    }
  } else if (q && !q->path.is<Absyn::FULLYQUALIFIED>()) {
    const Absyn::Class inner = innerClassInSection(package, Absyn::pathFirstIdent(q->path));
    try {
      return replaceInnerClass(insertClassInClass(cls, Absyn::WITHIN{q->path}, inner), package);
    } catch (const Failure&) {
    }
  }
  PrintBuffer::append("insert_class_in_class failed\n");
  fail();
}

Absyn::Program insertClassInProgram(const Absyn::Class& cls, const Absyn::Within& within,
                                    const Absyn::Program& program) {
  try {
    const auto& w = within.as<Absyn::WITHIN>();
    require(!w.path.is<Absyn::FULLYQUALIFIED>());
    const std::string first = Absyn::pathFirstIdent(w.path);
    Absyn::Class package = getClassInProgram(first, program);
    Absyn::Class updated = insertClassInClass(cls, within, package);
    return updateProgram(Absyn::PROGRAM{{updated}, Absyn::TOP{}, prog(program).globalBuildTimes}, program);
  } catch (const Failure&) {
  }
  print("Error inserting class: " + cls->name + " within: (");
  print(Dump::unparseWithin(0, within) + ") program: \n");
  print(Dump::unparseStr(program));
  fail();
}

Absyn::Within buildWithin(const Absyn::Path& path) {
  if (path.is<Absyn::IDENT>()) return Absyn::TOP{};
  if (auto fq = path.is<Absyn::FULLYQUALIFIED>()) return buildWithin(fq->path);
  return Absyn::WITHIN{Absyn::stripLast(path)};
}

}  // namespace Session
