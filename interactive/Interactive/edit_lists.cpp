// The public and protected element lists of a class, read as one list each and
// written back as one section, and the helpers the editing commands share.
#include <utility>

#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "model/Error.hpp"

namespace Interactive {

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
  const std::vector<Absyn::ClassPart>& parts = edit::requireParts(cls);
  std::vector<Absyn::ElementItem> items = sectionItems<Section>(parts);
  items.push_back(item);
  return edit::withParts(cls, replaceSections<Section>(parts, items));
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

namespace edit {

const std::vector<Absyn::ClassPart>* classParts(const Absyn::Class& cls) {
  if (const auto* p = cls->body.is<Absyn::PARTS>()) return &p->classParts;
  if (const auto* e = cls->body.is<Absyn::CLASS_EXTENDS>()) return &e->parts;
  return nullptr;
}

const std::vector<Absyn::ClassPart>& requireParts(const Absyn::Class& cls) {
  const auto* parts = classParts(cls);
  if (!parts) fail();
  return *parts;
}

Absyn::Class withParts(const Absyn::Class& cls, std::vector<Absyn::ClassPart> parts) {
  Absyn::CLASS c = cls.as<Absyn::CLASS>();
  if (const auto* p = cls->body.is<Absyn::PARTS>()) {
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

// The value of a defaultComponentPrefixes entry among the arguments.
std::optional<std::string> prefixesEntry(const std::vector<Absyn::ElementArg>& args) {
  for (const Absyn::ElementArg& arg : args) {
    const auto* m = arg.is<Absyn::MODIFICATION>();
    if (!m || !m->modification || !m->modification->expOption) continue;
    const auto* id = m->componentRef.is<Absyn::CREF_IDENT>();
    if (!id || id->name != "defaultComponentPrefixes") continue;
    if (const auto* s = m->modification->expOption->is<Absyn::STRING>()) return s->value;
  }
  return std::nullopt;
}

// The annotation of a short class definition's comment.
const Absyn::Annotation* commentAnnotation(const Absyn::ClassDef& body) {
  const std::optional<Absyn::Comment>* c = nullptr;
  if (const auto* d = body.is<Absyn::DERIVED>()) c = &d->comment;
  if (const auto* e = body.is<Absyn::ENUMERATION>()) c = &e->comment;
  if (!c || !*c || !(*c)->annotation_) return nullptr;
  return &*(*c)->annotation_;
}

// The text of the defaultComponentPrefixes entry of the class's annotations,
// "" when the class or the entry is missing.
std::string defaultPrefixesText(const Absyn::Program& program, const Absyn::Path& typePath) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(typePath, program);
    if (const Absyn::Annotation* ann = commentAnnotation(cls->body))
      if (auto text = prefixesEntry(ann->elementArgs)) return *text;
    const auto* parts = classParts(cls);
    if (!parts) return "";
    for (const Absyn::ClassPart& part : *parts) {
      const std::vector<Absyn::ElementItem>* items = nullptr;
      if (const auto* p = part.is<Absyn::PUBLIC>()) items = &p->contents;
      if (const auto* p = part.is<Absyn::PROTECTED>()) items = &p->contents;
      if (!items) continue;
      for (const Absyn::ElementItem& item : *items) {
        const auto* ann = item.is<Absyn::ANNOTATIONITEM>();
        if (!ann) continue;
        if (auto text = prefixesEntry(ann->annotation_.elementArgs)) return *text;
      }
    }
  } catch (const Failure&) {
  }
  return "";
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

std::tuple<Absyn::InnerOuter, std::optional<Absyn::RedeclareKeywords>, Absyn::ElementAttributes> getDefaultPrefixes(
    const Absyn::Program& program, const Absyn::Path& typePath) {
  const std::string text = defaultPrefixesText(program, typePath);
  const bool in = contains(text, "inner"), out = contains(text, "outer");
  if (in && out) fail();
  const Absyn::InnerOuter io = in ? Absyn::InnerOuter::INNER : out ? Absyn::InnerOuter::OUTER
                                                                   : Absyn::InnerOuter::UNSPECIFIED;
  std::optional<Absyn::RedeclareKeywords> redecl;
  if (contains(text, "replaceable")) redecl = Absyn::RedeclareKeywords::REPLACEABLE;
  Absyn::Variability var = Absyn::Variability::VAR;
  if (contains(text, "parameter"))
    var = Absyn::Variability::PARAM;
  else if (contains(text, "constant"))
    var = Absyn::Variability::CONST;
  else if (contains(text, "discrete"))
    var = Absyn::Variability::DISCRETE;
  return {io, redecl, Absyn::ATTR{false, false, var, Absyn::Direction::BIDIR, {}}};
}

Absyn::Program storeClass(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Program& program) {
  return updateProgram(Absyn::PROGRAM{{cls}, within, program->globalBuildTimes}, program);
}

FoundClass findClass(const Absyn::Path& path, const Absyn::Program& program) {
  const Absyn::Within within = buildWithin(path);
  return FoundClass{path, within, getPathedClassInProgram(path, program)};
}

FoundClass findClass(const Absyn::ComponentRef& classRef, const Absyn::Program& program) {
  return findClass(Absyn::crefToPath(classRef), program);
}

Absyn::ComponentRef identRef(const std::string& name) { return Absyn::CREF_IDENT{name, {}}; }

bool isEmptyRef(const Absyn::ComponentRef& cref) {
  const auto* id = cref.is<Absyn::CREF_IDENT>();
  return id && id->name.empty() && id->subscripts.empty();
}

}  // namespace edit

}  // namespace Interactive
