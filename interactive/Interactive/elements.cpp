// Element descriptions: every element of a class in the record-constructor
// syntax of getElementsInfo, public ones first, with positions and prefixes.
#include "model/Dump.hpp"
#include "interactive/Interactive/query.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

std::string boolText(bool b) { return b ? "true" : "false"; }

// The position comes from info and the prefixes from el, because the two can belong to different
// nodes: for a class definition the caller passes the info of the class itself.
std::string positionFields(const Absyn::Info& info, const Absyn::ELEMENT& el) {
  return "elementfile=\"" + info.fileName.str() + "\", elementreadonly=\"" +
         selectString(info.isReadOnly, "readonly", "writable") +
         "\", elementStartLine=" + std::to_string(info.lineNumberStart) +
         ", elementStartColumn=" + std::to_string(info.columnNumberStart) +
         ", elementEndLine=" + std::to_string(info.lineNumberEnd) +
         ", elementEndColumn=" + std::to_string(info.columnNumberEnd) + ", final=" + boolText(el.finalPrefix) +
         ", replaceable=" + boolText(keywordReplaceable(el.redeclareKeywords)) +
         ", inout=" + innerOuterStr(el.innerOuter);
}

}  // namespace

std::string getImportString(const Absyn::Import& import) {
  if (const auto* n = import.is<Absyn::NAMED_IMPORT>())
    return "kind=named, id=" + n->name + ", path=" + Absyn::pathString(n->path);
  if (const auto* q = import.is<Absyn::QUAL_IMPORT>()) return "kind=qualified, path=" + Absyn::pathString(q->path);
  // What is neither named nor qualified is read as an unqualified import, so a new import kind
  // needs its own test above this line.
  return "kind=unqualified, path=" + Absyn::pathString(import.as<Absyn::UNQUAL_IMPORT>().path);
}

// CLASSDEF has no branch here: getElementInfo handles it first, and whatever is not an import or
// an extends clause is read as COMPONENTS.
std::string getElementType(const Absyn::ElementSpec& spec) {
  if (const auto* i = spec.is<Absyn::IMPORT>()) return "elementtype=import, " + getImportString(i->import_);
  if (const auto* e = spec.is<Absyn::EXTENDS>()) return "elementtype=extends, path=" + Absyn::pathString(e->path);
  const auto& c = spec.as<Absyn::COMPONENTS>();
  std::string names;
  for (const std::string& n : getComponentitemsName(c.components)) names += (names.empty() ? "" : ", ") + n;
  return "elementtype=component, typename=" + Dump::unparseTypeSpec(c.typeSpec) + ", names={" + names +
         "}, flow=" + attrFlowStr(c.attributes) + ", stream=" + attrStreamStr(c.attributes) +
         ", variability=" + attrVariabilityStr(c.attributes) + ", direction=" + attrDirectionStr(c.attributes);
}

std::string getElementInfo(const Absyn::ElementItem& item) {
  const auto* ei = item.is<Absyn::ELEMENTITEM>();
  const auto* el = ei ? ei->element.is<Absyn::ELEMENT>() : nullptr;
  if (el) {
    try {
      // A class definition is placed by the info of the class, not of the element around it, while
      // the final, replaceable and inout fields still come from the element.
      if (const auto* cd = el->specification.is<Absyn::CLASSDEF>()) {
        const Absyn::Class& c = cd->class_;
        return positionFields(c->info, *el) + ", elementtype=classdef, classname=" + c->name +
               ", classrestriction=" + Absyn::restrString(c->restriction);
      }
      return positionFields(el->info, *el) + ", " + getElementType(el->specification);
    } catch (const Failure&) {
    }
  }
  // Reached by an item that is no ELEMENTITEM, by one whose element is no ELEMENT, and by one
  // whose description failed above, so a single failing element does not end the whole listing.
  return "elementtype=annotation";
}

// Two items give two rec entries, the first closed by a comma and a line break and the last by a
// line break alone; an empty list gives an empty string.
std::string constructElementsInfo(const std::string& visibility, const std::vector<Absyn::ElementItem>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i)
    out += "{ rec(elementvisibility=" + visibility + ", " + getElementInfo(items[i]) + ") }" +
           (i + 1 < items.size() ? ",\n" : "\n");
  return out;
}

std::string getElementsInfo(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(Absyn::crefToPath(cref), program);
    const std::vector<Absyn::ClassPart>* parts = nullptr;
    if (const auto* p = cls->body.is<Absyn::PARTS>()) parts = &p->classParts;
    if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) parts = &p->parts;
    // A class with another body, such as a short definition, has no element list and gives the
    // empty braces, which differ from the Error reply for a failed lookup.
    if (!parts) return "{ }";
    return "{ " +
           appendNonEmptyStrings(constructElementsInfo("public", getPublicList(*parts)),
                                 constructElementsInfo("protected", getProtectedList(*parts)), ", ") +
           " }";
  } catch (const Failure&) {
    return "Error";
  }
}

}  // namespace Interactive
