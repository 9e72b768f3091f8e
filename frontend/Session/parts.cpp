// The sections of a class body, and its public and protected element lists,
// read as one list each and written back as one section.
#include "frontend/Session.hpp"

namespace Session {

// Reads and rewrites the section list of a class body held as PARTS or CLASS_EXTENDS. An edit runs
// one way: requireParts gives the current list, a template builds a new list for one section kind,
// and withParts puts it into a copy of the class, so the class passed in stays as it was. The
// public and protected functions share these templates and differ only in the section type. For
// other body kinds classParts gives null, while requireParts and withParts fail.
const std::vector<Absyn::ClassPart>* classParts(const Absyn::Class& cls) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return &p->classParts;
  if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) return &e->parts;
  return nullptr;
}

// The reference points into the class's own node, so a handle of that node must stay alive while
// it is used.
const std::vector<Absyn::ClassPart>& requireParts(const Absyn::Class& cls) {
  const auto* parts = classParts(cls);
  if (!parts) fail();
  return *parts;
}

Absyn::Class withParts(const Absyn::Class& cls, std::vector<Absyn::ClassPart> parts) {
  Absyn::CLASS c = cls.as<Absyn::CLASS>();
  if (const auto* p = cls->body.is<Absyn::PARTS>()) {
    // Only the section list changes: the comment here, and the other CLASS_EXTENDS fields in the
    // branch below, are carried over.
    c.body = Absyn::PARTS{std::move(parts), p->comment};
  } else if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) {
    Absyn::CLASS_EXTENDS ce = *e;
    ce.parts = std::move(parts);
    c.body = ce;
  } else {
    fail();
  }
  return c;
}

namespace {

template <class Section>
std::vector<Absyn::ClassPart> deleteSections(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::ClassPart> out;
  out.reserve(parts.size());
  for (const Absyn::ClassPart& p : parts)
    if (!p.is<Section>()) out.push_back(p);
  return out;
}

// One section of the kind with the items, at the place of the first one (at
// the end when there is none); later sections of the kind go.
template <class Section>
std::vector<Absyn::ClassPart> replaceSections(const std::vector<Absyn::ClassPart>& parts,
                                              const std::vector<Absyn::ElementItem>& items) {
  std::vector<Absyn::ClassPart> out;
  out.reserve(parts.size() + 1);
  bool placed = false;
  for (const Absyn::ClassPart& p : parts) {
    if (p.is<Section>()) {
      // With public [a], protected [b], public [c] and the items [a, c, d], the result is public
      // [a, c, d], protected [b]. An empty item list still leaves an empty section here.
      if (!placed) out.push_back(Section{items});
      placed = true;
      continue;
    }
    out.push_back(p);
  }
  if (!placed) out.push_back(Section{items});
  return out;
}

template <class Section>
std::vector<Absyn::ElementItem> sectionItems(const std::vector<Absyn::ClassPart>& parts) {
  std::vector<Absyn::ElementItem> out;
  for (const Absyn::ClassPart& p : parts)
    if (const auto* s = p.is<Section>()) out.insert(out.end(), s->contents.begin(), s->contents.end());
  return out;
}

template <class Section>
Absyn::Class addToSection(const Absyn::Class& cls, const Absyn::ElementItem& item) {
  const std::vector<Absyn::ClassPart>& parts = requireParts(cls);
  // The items of all sections of the kind are gathered first, because replaceSections drops the
  // later sections with their contents; anything not in the list handed to it would be lost.
  std::vector<Absyn::ElementItem> items = sectionItems<Section>(parts);
  items.push_back(item);
  return withParts(cls, replaceSections<Section>(parts, items));
}

}  // namespace

std::vector<Absyn::ClassPart> deletePublicList(const std::vector<Absyn::ClassPart>& parts) {
  return deleteSections<Absyn::PUBLIC>(parts);
}
std::vector<Absyn::ClassPart> deleteProtectedList(const std::vector<Absyn::ClassPart>& parts) {
  return deleteSections<Absyn::PROTECTED>(parts);
}
std::vector<Absyn::ClassPart> replacePublicList(const std::vector<Absyn::ClassPart>& parts,
                                                const std::vector<Absyn::ElementItem>& items) {
  return replaceSections<Absyn::PUBLIC>(parts, items);
}
std::vector<Absyn::ClassPart> replaceProtectedList(const std::vector<Absyn::ClassPart>& parts,
                                                   const std::vector<Absyn::ElementItem>& items) {
  return replaceSections<Absyn::PROTECTED>(parts, items);
}
Absyn::Class addToPublic(const Absyn::Class& cls, const Absyn::ElementItem& item) {
  return addToSection<Absyn::PUBLIC>(cls, item);
}
Absyn::Class addToProtected(const Absyn::Class& cls, const Absyn::ElementItem& item) {
  return addToSection<Absyn::PROTECTED>(cls, item);
}

}  // namespace Session
