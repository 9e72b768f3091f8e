// Class annotation entries read as written: the named-entry search, the
// documentation texts and the default component prefixes and name.
#include "model/Dump.hpp"
#include "interactive/Interactive/query.hpp"
#include "base/Union.hpp"

namespace Interactive {

namespace {

// Returns the first result the formatter gives for an entry called id. If the formatter fails on
// one entry, the next of that name is tried, and when none is left the function fails.
std::string namedAnnotationStr(const std::vector<Absyn::ElementArg>& args, const std::string& id,
                               const AnnotationFormatter& fn) {
  for (const Absyn::ElementArg& arg : args) {
    const auto* m = arg.is<Absyn::MODIFICATION>();
    const auto* name = m ? m->componentRef.is<Absyn::CREF_IDENT>() : nullptr;
    if (!name || name->name != id) continue;
    try {
      // The formatter gets the optional modification as it is, so it must cope with an entry that
      // has none.
      return fn(m->modification);
    } catch (const Failure&) {
    }
  }
  fail();
}

// Failure in one annotation only moves the search on; unlike the search within a single
// annotation, this one ends with an empty string.
std::string namedAnnotationInAnnotations(const std::vector<Absyn::Annotation>& annotations, const std::string& id,
                                         const AnnotationFormatter& fn) {
  for (const Absyn::Annotation& ann : annotations) {
    try {
      return namedAnnotationStr(ann.elementArgs, id, fn);
    } catch (const Failure&) {
    }
  }
  return "";
}

// Prints only a value written with "="; a missing modification or one with nested arguments alone
// gives an empty string.
std::string printedValue(const std::optional<Absyn::Modification>& mod) {
  if (mod && mod->expOption) return Dump::printExpStr(*mod->expOption);
  return "";
}

}  // namespace

// A short definition is searched in its own comment, other bodies in the annotations of their
// parts. An unknown class, an absent entry and a failing formatter all give an empty string.
std::string getNamedAnnotation(const Absyn::Path& path, const Absyn::Program& program, const std::string& id,
                               const AnnotationFormatter& fn) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(path, program);
    if (const auto* d = cls->body.is<Absyn::DERIVED>()) {
      if (d->comment && d->comment->annotation_)
        return namedAnnotationStr(d->comment->annotation_->elementArgs, id, fn);
      return "";
    }
    const std::vector<Absyn::ClassPart>* parts = nullptr;
    if (const auto* p = cls->body.is<Absyn::PARTS>()) parts = &p->classParts;
    if (const auto* p = cls->body.is<Absyn::CLASS_EXTENDS>()) parts = &p->parts;
    if (!parts) return "";
    return namedAnnotationInAnnotations(Session::classAnnotations(*parts), id, fn);
  } catch (const Failure&) {
    return "";
  }
}

// Keeps the info and revisions values in the order written: info="a", revisions="b" gives
// {"a","b"}. A modification with neither gives "{}", while no modification gives an empty string.
std::string getDocumentationAnnotationString(const std::optional<Absyn::Modification>& mod) {
  if (!mod) return "";
  try {
    std::string out;
    bool first = true;
    for (const Absyn::ElementArg& arg : mod->elementArgLst) {
      const auto* m = arg.is<Absyn::MODIFICATION>();
      const auto* name = m ? m->componentRef.is<Absyn::CREF_IDENT>() : nullptr;
      if (!name || (name->name != "info" && name->name != "revisions")) continue;
      // An entry without a value is skipped entirely, leaving no empty place in the list.
      if (!m->modification || !m->modification->expOption) continue;
      out += (first ? "" : ",") + Dump::printExpStr(*m->modification->expOption);
      first = false;
    }
    return "{" + out + "}";
  } catch (const Failure&) {
    return "";
  }
}

std::string getDefaultComponentPrefixesModStr(const std::optional<Absyn::Modification>& mod) {
  return printedValue(mod);
}

std::string getDefaultComponentNameModStr(const std::optional<Absyn::Modification>& mod) { return printedValue(mod); }

}  // namespace Interactive
