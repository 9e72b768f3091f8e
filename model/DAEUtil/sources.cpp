// Element sources: where a flat-model element came from. Every list keeps its
// entries newest first.
#include "model/DAEUtil.hpp"

namespace DAEUtil {

namespace {
// Handles sources as values: an operation that adds something copies the record, puts the new
// entry in front of the matching list and returns a new source, so elements holding the old one
// see no change. createElementSource chains these steps from the empty source, and
// addComponentType applies one of them to the variables of a model. The getters hand out
// references into the record instead of copies.
DAE::ELEMENT_SOURCE fields(const DAE::ElementSource& s) { return *s.operator->(); }
}  // namespace

// Absent arguments are not all treated alike: a missing class is recorded as TOP and a missing
// instance as an empty entry, while a missing connect or type adds nothing.
DAE::ElementSource createElementSource(const std::optional<Absyn::Path>& partOf,
                                       const std::optional<DAE::ComponentRef>& instance,
                                       const std::optional<std::pair<DAE::ComponentRef, DAE::ComponentRef>>& connect,
                                       const std::optional<Absyn::Path>& type) {
  DAE::ElementSource s = addElementSourcePartOfOpt(DAE::emptyElementSource, partOf);
  s = addElementSourceInstanceOpt(s, instance);
  s = addElementSourceConnectOpt(s, connect);
  return addElementSourceTypeOpt(s, type);
}

DAE::ElementSource addElementSourcePartOfOpt(const DAE::ElementSource& source,
                                             const std::optional<Absyn::Path>& classPath) {
  if (classPath) return addElementSourcePartOf(source, Absyn::WITHIN{*classPath});
  return addElementSourcePartOf(source, Absyn::TOP{});
}

DAE::ElementSource addElementSourcePartOf(const DAE::ElementSource& source, const Absyn::Within& within) {
  DAE::ELEMENT_SOURCE s = fields(source);
  // s is a private copy, so its list can be moved out and replaced without touching the source
  // passed in.
  s.partOf = SharedList<Absyn::Within>::cons(within, std::move(s.partOf));
  return s;
}

// An absent instance is still stored, as an empty optional, so each call adds exactly one entry.
DAE::ElementSource addElementSourceInstanceOpt(const DAE::ElementSource& source,
                                               const std::optional<DAE::ComponentRef>& instance) {
  DAE::ELEMENT_SOURCE s = fields(source);
  s.instances = SharedList<std::optional<DAE::ComponentRef>>::cons(instance, std::move(s.instances));
  return s;
}

DAE::ElementSource addElementSourceConnectOpt(
    const DAE::ElementSource& source, const std::optional<std::pair<DAE::ComponentRef, DAE::ComponentRef>>& connect) {
  if (!connect) return source;
  DAE::ELEMENT_SOURCE s = fields(source);
  // connects is a vector, not a SharedList, so newest-first order needs an insertion at the front.
  s.connects.insert(s.connects.begin(), connect);
  return s;
}

DAE::ElementSource addElementSourceType(const DAE::ElementSource& source, const Absyn::Path& type) {
  // Made straight from the old record: every enclosing instance adds its class to the sources
  // of all the variables below it.
  const DAE::ELEMENT_SOURCE& s = *source.operator->();
  return DAE::ELEMENT_SOURCE{s.partOf, s.instances, s.connects, SharedList<Absyn::Path>::cons(type, s.types)};
}

DAE::ElementSource addElementSourceTypeOpt(const DAE::ElementSource& source, const std::optional<Absyn::Path>& type) {
  return type ? addElementSourceType(source, *type) : source;
}

// Only the top-level variables record the type; COMP contents stay.
DAE::DAElist addComponentType(const DAE::DAElist& dae, const Absyn::Path& type) {
  DAE::DAElist out{{}, dae.functions};
  out.elements.reserve(dae.elements.size());
  for (const DAE::Element& e : dae.elements) {
    if (auto v = e.is<DAE::VAR>()) {
      DAE::ElementSource source = addElementSourceType(v->source, type);
      // Copying the variable and replacing its source keeps all its other fields.
      DAE::VAR nv = *v;
      nv.source = std::move(source);
      out.elements.emplace_back(std::move(nv));
    } else {
      out.elements.push_back(e);
    }
  }
  return out;
}

DAE::DAElist addComponentTypeOpt(const DAE::DAElist& dae, const std::optional<Absyn::Path>& type) {
  return type ? addComponentType(dae, *type) : dae;
}

// Entries of the first source come before those of the second in each list, and duplicates are
// kept: merging a source with itself doubles its entries.
DAE::ElementSource mergeSources(const DAE::ElementSource& first, const DAE::ElementSource& second) {
  DAE::ELEMENT_SOURCE s = fields(first);
  const DAE::ELEMENT_SOURCE& t = *second.operator->();
  s.partOf = SharedList<Absyn::Within>::concat(s.partOf, t.partOf);
  s.instances = SharedList<std::optional<DAE::ComponentRef>>::concat(s.instances, t.instances);
  // s is a copy, so the inserted range never belongs to the vector being extended, even when both
  // arguments are the same source; a vector may not insert a range of its own.
  s.connects.insert(s.connects.end(), t.connects.begin(), t.connects.end());
  s.types = SharedList<Absyn::Path>::concat(s.types, t.types);
  return s;
}

// The reference points into the record behind the source, so it must not be used after that record
// is gone; this holds for the getters below too.
const SharedList<Absyn::Within>& getElementSourcePartOfs(const DAE::ElementSource& source) {
  return source->partOf;
}

const SharedList<std::optional<DAE::ComponentRef>>& getElementSourceInstances(const DAE::ElementSource& source) {
  return source->instances;
}

const std::vector<std::optional<std::pair<DAE::ComponentRef, DAE::ComponentRef>>>& getElementSourceConnects(
    const DAE::ElementSource& source) {
  return source->connects;
}

const SharedList<Absyn::Path>& getElementSourceTypes(const DAE::ElementSource& source) { return source->types; }

// Copies the variable's types, newest first; elements of other kinds give an empty list.
std::vector<Absyn::Path> getClassList(const DAE::Element& element) {
  if (auto v = element.is<DAE::VAR>()) return v->source->types.toVector();
  return {};
}

const DAE::ElementSource& getElementSource(const DAE::Element& element) {
  // The generic lambda compiles only if every element kind has a source member. Its explicit
  // return type matters: without it the lambda would return a copy, and the function a dangling
  // reference.
  return element.visit([](const auto& r) -> const DAE::ElementSource& { return r.source; });
}

}  // namespace DAEUtil
