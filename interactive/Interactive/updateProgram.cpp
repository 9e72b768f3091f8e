// The program store's merge and the class placement it needs.
#include "interactive/Interactive.hpp"

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "interactive/Main/steps.hpp"
#include "runtime/Builtin.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/RuntimeOptions.hpp"
#include "runtime/Union.hpp"

namespace Interactive {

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
                     std::nullopt, nullptr, {}, nullptr, {}};
}

namespace {

const Absyn::PROGRAM& prog(const Absyn::Program& p) { return p.as<Absyn::PROGRAM>(); }

Absyn::Program withClasses(const Absyn::Program& p, std::vector<Absyn::Class> classes) {
  const auto& r = prog(p);
  return Absyn::PROGRAM{std::move(classes), r.within_, r.globalBuildTimes};
}

// The merge of the new classes from the first to the last, in one pass so
// that merging many classes costs time in proportion to the programs' sizes.
// At top level a new name goes in front of the stored classes at once (so the
// new ones end up in reverse order), and a stored name is replaced in place
// only after the classes behind it are merged: of several classes of one
// stored name the first one wins. With a within clause each class is
// inserted into its package; one that cannot be inserted ends the merge with
// the program merged so far.
Absyn::Program mergeFrom(const std::vector<Absyn::Class>& classes, const Absyn::Within& within,
                         const Absyn::Program& stored) {
  if (within.is<Absyn::WITHIN>()) {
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
  return mergeFrom(n.classes, n.within_, storedProgram);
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
  for (const auto& c : prog(program).classes) {
    if (c->name == name) return c;
    if (auto ext = c->body.is<Absyn::CLASS_EXTENDS>(); ext && ext->baseClassName == name) return c;
  }
  fail();
}

namespace {

Absyn::Class withBody(const Absyn::Class& c, Absyn::ClassDef body) {
  Absyn::CLASS r = c.as<Absyn::CLASS>();
  r.body = std::move(body);
  return r;
}

// The public elements of a class's body, or nullptr for a body without parts.
const std::vector<Absyn::ClassPart>* bodyParts(const Absyn::Class& c) {
  if (auto p = c->body.is<Absyn::PARTS>()) return &p->classParts;
  if (auto p = c->body.is<Absyn::CLASS_EXTENDS>()) return &p->parts;
  return nullptr;
}

Absyn::Class withParts(const Absyn::Class& c, std::vector<Absyn::ClassPart> parts) {
  if (auto p = c->body.is<Absyn::PARTS>()) return withBody(c, Absyn::PARTS{std::move(parts), p->comment});
  auto e = c->body.as<Absyn::CLASS_EXTENDS>();
  e.parts = std::move(parts);
  return withBody(c, e);
}

// All public element items of the parts, in order.
std::vector<Absyn::ElementItem> publicElements(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::ElementItem> out;
  for (const auto& p : parts)
    if (auto pub = p.is<Absyn::PUBLIC>()) out.insert(out.end(), pub->contents.begin(), pub->contents.end());
  return out;
}

// The parts with the first public section's elements replaced and every later
// public section removed; a public section is appended when there is none.
std::vector<Absyn::ClassPart> replacePublicList(const std::vector<Absyn::ClassPart>& parts,
                                                std::vector<Absyn::ElementItem> elements) {
  std::vector<Absyn::ClassPart> out;
  bool placed = false;
  for (const auto& p : parts) {
    if (p.is<Absyn::PUBLIC>()) {
      if (!placed) {
        out.push_back(Absyn::PUBLIC{elements});
        placed = true;
      }
      continue;
    }
    out.push_back(p);
  }
  if (!placed) out.push_back(Absyn::PUBLIC{std::move(elements)});
  return out;
}

// The class defined by an element item, if it is a class definition.
const Absyn::Class* classOfItem(const Absyn::ElementItem& item) {
  auto ei = item.is<Absyn::ELEMENTITEM>();
  if (!ei) return nullptr;
  auto el = ei->element.is<Absyn::ELEMENT>();
  if (!el) return nullptr;
  auto cd = el->specification.is<Absyn::CLASSDEF>();
  return cd ? &cd->class_ : nullptr;
}

Absyn::ElementItem withClassOfItem(const Absyn::ElementItem& item, const Absyn::Class& cls) {
  Absyn::ELEMENT el = item.as<Absyn::ELEMENTITEM>().element.as<Absyn::ELEMENT>();
  Absyn::CLASSDEF cd = el.specification.as<Absyn::CLASSDEF>();
  cd.class_ = cls;
  el.specification = cd;
  return Absyn::ELEMENTITEM{el};
}

Absyn::ElementItem newClassItem(const Absyn::Class& cls) {
  return Absyn::ELEMENTITEM{Absyn::ELEMENT{false, std::nullopt, Absyn::InnerOuter::UNSPECIFIED, "??",
                                           Absyn::CLASSDEF{false, cls}, cls->info, std::nullopt}};
}

// Places cls among the public elements of package: replacing the first class
// element of the same name, else appended as a new class element.
Absyn::Class placeInPackage(const Absyn::Class& cls, const Absyn::Class& package) {
  const auto* parts = bodyParts(package);
  require(parts != nullptr);
  std::vector<Absyn::ElementItem> elements = publicElements(*parts);
  bool replaced = false;
  for (auto& item : elements)
    if (const Absyn::Class* c = classOfItem(item); c && (*c)->name == cls->name) {
      item = withClassOfItem(item, cls);
      replaced = true;
      break;
    }
  if (!replaced) elements.push_back(newClassItem(cls));
  return withParts(package, replacePublicList(*parts, std::move(elements)));
}

// The path below the package: IDENT (the package itself) or QUALIFIED.
Absyn::Class insertBelow(const Absyn::Class& cls, const Absyn::Path& path, const Absyn::Class& package) {
  if (path.is<Absyn::IDENT>()) return placeInPackage(cls, package);
  const auto& q = path.as<Absyn::QUALIFIED>();
  const Absyn::Path& rest = q.path;
  const std::string inner = Absyn::pathFirstIdent(rest);
  const auto* parts = bodyParts(package);
  require(parts != nullptr);
  for (const auto& item : publicElements(*parts))
    if (const Absyn::Class* c = classOfItem(item); c && (*c)->name == inner) {
      Absyn::Class updated = insertBelow(cls, rest, *c);
      return placeInPackage(updated, package);
    }
  fail();
}

}  // namespace

Absyn::Class insertClassInClass(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Class& package) {
  try {
    const auto& w = within.as<Absyn::WITHIN>();
    require(!w.path.is<Absyn::FULLYQUALIFIED>());
    return insertBelow(cls, w.path, package);
  } catch (const Failure&) {
    PrintBuffer::append("insert_class_in_class failed\n");
    throw;
  }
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
  print(Main::steps::unparseWithin(within) + ") program: \n");
  print(Main::steps::unparseStr(program));
  fail();
}

Absyn::Within buildWithin(const Absyn::Path& path) {
  if (path.is<Absyn::IDENT>()) return Absyn::TOP{};
  if (auto fq = path.is<Absyn::FULLYQUALIFIED>()) return buildWithin(fq->path);
  return Absyn::WITHIN{Absyn::stripLast(path)};
}

}  // namespace Interactive
