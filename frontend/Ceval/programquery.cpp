// The classes of the stored program by path, for the compiled road's reuse
// test (a service of the session's program store, kept here until the
// session module takes it over).
#include "frontend/Ceval/compiled.hpp"
#include "interactive/Interactive.hpp"

namespace Interactive {

namespace {

// The classes defined in the parts of a class, public and protected.
std::vector<Absyn::Class> localClasses(const Absyn::Class& cls) {
  std::vector<Absyn::Class> out;
  const auto* parts = cls->body.is<Absyn::PARTS>();
  if (!parts) return out;
  for (const Absyn::ClassPart& part : parts->classParts) {
    const std::vector<Absyn::ElementItem>* items = nullptr;
    if (const auto* p = part.is<Absyn::PUBLIC>()) items = &p->contents;
    if (const auto* p = part.is<Absyn::PROTECTED>()) items = &p->contents;
    if (!items) continue;
    for (const Absyn::ElementItem& item : *items) {
      const auto* ei = item.is<Absyn::ELEMENTITEM>();
      if (!ei) continue;
      const auto* el = ei->element.is<Absyn::ELEMENT>();
      if (!el) continue;
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) out.push_back(cd->class_);
    }
  }
  return out;
}

const Absyn::Class* findClass(const std::vector<Absyn::Class>& classes, const std::string& name) {
  for (const Absyn::Class& c : classes)
    if (c->name == name) return &c;
  return nullptr;
}

}  // namespace

Absyn::Class getPathedClassInProgram(const Absyn::Path& path, const Absyn::Program& program) {
  Absyn::Path p = path;
  if (const auto* fq = p.is<Absyn::FULLYQUALIFIED>()) p = fq->path;
  std::vector<Absyn::Class> scope = program->classes;
  while (true) {
    if (const auto* id = p.is<Absyn::IDENT>()) {
      const Absyn::Class* c = findClass(scope, id->name);
      if (!c) fail();
      return *c;
    }
    const auto& q = p.as<Absyn::QUALIFIED>();
    const Absyn::Class* c = findClass(scope, q.name);
    if (!c) fail();
    scope = localClasses(*c);
    const Absyn::Path rest = q.path;
    p = rest;
  }
}

}  // namespace Interactive
