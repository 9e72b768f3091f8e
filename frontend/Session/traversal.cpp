// Whether a class declares local classes, which the class walk enters.
#include "frontend/Session/traversal.hpp"

namespace Session {

// Searches the public and protected sections of a PARTS body and stops at the first class
// definition; the walks in traversal.hpp use the answer to decide whether a class whose visit
// failed is kept or dropped.
bool classHasLocalClasses(const Absyn::Class& cls) {
  const auto* parts = cls->body.is<Absyn::PARTS>();
  if (!parts) return false;
  for (const Absyn::ClassPart& part : parts->classParts) {
    const std::vector<Absyn::ElementItem>* items = nullptr;
    if (const auto* p = part.is<Absyn::PUBLIC>()) items = &p->contents;
    if (const auto* p = part.is<Absyn::PROTECTED>()) items = &p->contents;
    // Sections of other kinds leave items null and are skipped.
    if (!items) continue;
    for (const Absyn::ElementItem& item : *items)
      if (const auto* ei = item.is<Absyn::ELEMENTITEM>())
        if (const auto* el = ei->element.is<Absyn::ELEMENT>())
          if (el->specification.is<Absyn::CLASSDEF>()) return true;
  }
  return false;
}

}  // namespace Session
