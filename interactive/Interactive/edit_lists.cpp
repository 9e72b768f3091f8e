// The helpers the editing commands share.
#include <utility>

#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace edit {

namespace {

// The value of a defaultComponentPrefixes entry among the arguments.
std::optional<std::string> prefixesEntry(const std::vector<Absyn::ElementArg>& args) {
  // The first entry with a string value wins. One whose value is another kind of expression
  // doesn't end the search, and a dotted name is never taken for the entry.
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
  // The result points into body, so the class definition must outlive it. It is null for other
  // kinds of definition and when the comment or its annotation is absent.
  const std::optional<Absyn::Comment>* c = nullptr;
  if (const auto* d = body.is<Absyn::DERIVED>()) c = &d->comment;
  if (const auto* e = body.is<Absyn::ENUMERATION>()) c = &e->comment;
  if (!c || !*c || !(*c)->annotation_) return nullptr;
  return &*(*c)->annotation_;
}

// The text of the defaultComponentPrefixes entry of the class's annotations,
// "" when the class or the entry is missing.
std::string defaultPrefixesText(const Absyn::Program& program, const Absyn::Path& typePath) {
  // The annotation on a short definition's comment is tried before those among the class parts. A
  // failed lookup is swallowed, so an unknown type simply gets the default prefixes.
  try {
    const Absyn::Class cls = getPathedClassInProgram(typePath, program);
    if (const Absyn::Annotation* ann = commentAnnotation(cls->body))
      if (auto text = prefixesEntry(ann->elementArgs)) return *text;
    const auto* parts = classParts(cls);
    if (!parts) return "";
    for (const Absyn::Annotation& ann : Session::classAnnotations(*parts))
      if (auto text = prefixesEntry(ann.elementArgs)) return *text;
  } catch (const Failure&) {
  }
  return "";
}

// A plain substring test, not a match of whole words.
bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

}  // namespace

std::tuple<Absyn::InnerOuter, std::optional<Absyn::RedeclareKeywords>, Absyn::ElementAttributes> getDefaultPrefixes(
    const Absyn::Program& program, const Absyn::Path& typePath) {
  // Empty text gives UNSPECIFIED, no redeclare keyword and VAR. For example, "inner replaceable
  // parameter" gives INNER, REPLACEABLE and PARAM.
  const std::string text = defaultPrefixesText(program, typePath);
  const bool in = contains(text, "inner"), out = contains(text, "outer");
  // A component gets one inner/outer value here, so text that has both words is refused with a
  // failure the caller must handle.
  if (in && out) fail();
  const Absyn::InnerOuter io = in ? Absyn::InnerOuter::INNER : out ? Absyn::InnerOuter::OUTER
                                                                   : Absyn::InnerOuter::UNSPECIFIED;
  std::optional<Absyn::RedeclareKeywords> redecl;
  if (contains(text, "replaceable")) redecl = Absyn::RedeclareKeywords::REPLACEABLE;
  Absyn::Variability var = Absyn::Variability::VAR;
  // If several variability words occur, parameter wins over constant, and constant over discrete.
  if (contains(text, "parameter"))
    var = Absyn::Variability::PARAM;
  else if (contains(text, "constant"))
    var = Absyn::Variability::CONST;
  else if (contains(text, "discrete"))
    var = Absyn::Variability::DISCRETE;
  return {io, redecl, Absyn::ATTR{false, false, var, Absyn::Direction::BIDIR, {}}};
}

// Wraps the class in a program of its own, with the within clause saying where it belongs, and
// lets updateStoredProgram combine it with the existing program. A wrong within clause would
// therefore direct the class to the wrong place.
Absyn::Program storeClass(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Program& program) {
  return updateStoredProgram(Absyn::PROGRAM{{cls}, within, program->globalBuildTimes}, program);
}

// Keeps the within clause beside the class so that a caller can pass both to storeClass after a
// change, as editClass does.
FoundClass findClass(const Absyn::Path& path, const Absyn::Program& program) {
  const Absyn::Within within = buildWithin(path);
  return FoundClass{path, within, getPathedClassInProgram(path, program)};
}

FoundClass findClass(const Absyn::ComponentRef& classRef, const Absyn::Program& program) {
  return findClass(Absyn::crefToPath(classRef), program);
}

Absyn::ComponentRef identRef(const std::string& name) { return Absyn::CREF_IDENT{name, {}}; }

// Both the name and the subscripts must be empty; a qualified reference is never empty.
bool isEmptyRef(const Absyn::ComponentRef& cref) {
  const auto* id = cref.is<Absyn::CREF_IDENT>();
  return id && id->name.empty() && id->subscripts.empty();
}

}  // namespace edit

}  // namespace Interactive
