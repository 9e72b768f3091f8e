// Whole-program transformations of the session: the records of uniontypes
// copied out beside them, and the extraction of the classes of a set.
#include "frontend/Ceval/compiled.hpp"
#include "interactive/Interactive/dependencies.hpp"
#include "frontend/Session/traversal.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

// Returns null as soon as one step of the chain from item to class definition does not match. The
// pointer leads into the item, so it must not outlive it.
const Absyn::Class* declaredClass(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  const auto* cd = el ? el->specification.is<Absyn::CLASSDEF>() : nullptr;
  return cd ? &cd->class_ : nullptr;
}

// The records declared in the uniontypes among the items, public elements
// before protected ones, in the items' order.
std::vector<Absyn::ElementItem> unionTypeRecords(const std::vector<Absyn::ElementItem>& items) {
  std::vector<Absyn::ElementItem> out;
  for (const Absyn::ElementItem& item : items) {
    const Absyn::Class* u = declaredClass(item);
    if (!u || !(*u)->restriction.is<Absyn::R_UNIONTYPE>()) continue;
    const auto* parts = (*u)->body.is<Absyn::PARTS>();
    if (!parts) continue;
    std::vector<Absyn::ElementItem> elements;
    // Two passes are needed because public and protected sections may alternate; a single pass
    // would give plain source order.
    for (const Absyn::ClassPart& p : parts->classParts)
      if (const auto* pub = p.is<Absyn::PUBLIC>()) elements.insert(elements.end(), pub->contents.begin(), pub->contents.end());
    for (const Absyn::ClassPart& p : parts->classParts)
      if (const auto* pro = p.is<Absyn::PROTECTED>()) elements.insert(elements.end(), pro->contents.begin(), pro->contents.end());
    // The whole element item is copied, not just the class, so the record keeps its element
    // prefixes; the uniontype still holds its own copy.
    for (const Absyn::ElementItem& e : elements)
      if (const Absyn::Class* r = declaredClass(e); r && (*r)->restriction.is<Absyn::R_RECORD>()) out.push_back(e);
  }
  return out;
}

// Only the class's own elements are looked at, with no descent into nested classes. A public
// uniontype U with the records A and B leaves U in place and adds one public section holding A and
// B at the end of the class.
Absyn::Class expandUnionTypesInClass(const Absyn::Class& cls) {
  const auto* parts = cls->body.is<Absyn::PARTS>();
  if (!parts) return cls;
  std::vector<Absyn::ElementItem> pub, pro;
  for (const Absyn::ClassPart& p : parts->classParts) {
    if (const auto* s = p.is<Absyn::PUBLIC>()) pub.insert(pub.end(), s->contents.begin(), s->contents.end());
    if (const auto* s = p.is<Absyn::PROTECTED>()) pro.insert(pro.end(), s->contents.begin(), s->contents.end());
  }
  // The visibility of the uniontype decides where its records go: a protected record of a public
  // uniontype lands in the new public section.
  const std::vector<Absyn::ElementItem> pubRecords = unionTypeRecords(pub), proRecords = unionTypeRecords(pro);
  Absyn::PARTS body = *parts;
  if (!pubRecords.empty()) body.classParts.push_back(Absyn::PUBLIC{pubRecords});
  if (!proRecords.empty()) body.classParts.push_back(Absyn::PROTECTED{proRecords});
  Absyn::CLASS out = cls.as<Absyn::CLASS>();
  out.body = body;
  return out;
}

}  // namespace

Absyn::Program expandUnionTypes(const Absyn::Program& program) {
  const auto& p = program.as<Absyn::PROGRAM>();
  std::vector<Absyn::Class> classes;
  classes.reserve(p.classes.size());
  for (const Absyn::Class& c : p.classes) classes.push_back(expandUnionTypesInClass(c));
  return Absyn::PROGRAM{classes, p.within_, p.globalBuildTimes};
}

Absyn::Program extractProgram(const Absyn::Program& program, const AbsynDep::AvlTree& classSet) {
  auto visitor = [&classSet](const ClassVisit<int>& v) -> ClassVisit<int> {
    const auto& [cls, path, extra] = v;
    // The set is searched by full name: class R visited under the path P.Q is looked up as P.Q.R,
    // and a class visited without a path as R.
    const Absyn::Path full = path ? Absyn::joinPaths(*path, Absyn::IDENT{cls->name}) : Absyn::Path(Absyn::IDENT{cls->name});
    // Failing is how a class is left out: the walk drops a class whose visitor fails.
    if (!AbsynDep::avlTreeFind(classSet, full)) fail();
    return v;
  };
  return std::get<0>(traverseClasses(program, std::nullopt, visitor, 0, true));
}

// The path a.b.c means component c of class a.b. Only public elements are searched, and a class
// without sections, such as a short definition, fails.
Absyn::ElementSpec getPathedComponentElementInProgram(const Absyn::Path& path, const Absyn::Program& program) {
  const Absyn::Class cls = getPathedClassInProgram(Absyn::stripLast(path), program);
  const std::vector<Absyn::ClassPart>* parts = nullptr;
  if (const auto* p = cls->body.is<Absyn::PARTS>()) parts = &p->classParts;
  if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) parts = &p->parts;
  if (!parts) fail();
  return getComponentsContainsName(Absyn::CREF_IDENT{Absyn::pathLastIdent(path), {}}, getPublicList(*parts));
}

}  // namespace Interactive
