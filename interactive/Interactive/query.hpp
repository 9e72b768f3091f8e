// Declarations of the query interface that only its own files and the
// command tables use.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "interactive/Interactive.hpp"

namespace Interactive {

// A formatter of an annotation entry's modification (absent for an entry
// written without one); may fail, so that the next entry of the name is
// tried.
using AnnotationFormatter = std::function<std::string(const std::optional<Absyn::Modification>&)>;

// The formatter applied to the first entry of the name in the class's
// annotations (of a short class definition its comment's, else the
// annotation items of the public and then the protected sections) that it
// formats; "" when the class is missing or nothing formats.
std::string getNamedAnnotation(const Absyn::Path& path, const Absyn::Program& program, const std::string& id,
                               const AnnotationFormatter& fn);
// "{" the printed info and revisions values joined by "," "}"; "" for an
// entry without modification.
std::string getDocumentationAnnotationString(const std::optional<Absyn::Modification>& mod);
// The printed value after "=", or "".
std::string getDefaultComponentPrefixesModStr(const std::optional<Absyn::Modification>& mod);
std::string getDefaultComponentNameModStr(const std::optional<Absyn::Modification>& mod);

// Element descriptions of getElementsInfo: "{ " the public and then the
// protected descriptions " }", "{ }" for a class without parts, "Error" for
// a missing class.
std::string getElementsInfo(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string constructElementsInfo(const std::string& visibility, const std::vector<Absyn::ElementItem>& items);
std::string getElementInfo(const Absyn::ElementItem& item);
// Fails for a class definition.
std::string getElementType(const Absyn::ElementSpec& spec);
std::string getImportString(const Absyn::Import& import);

// The names set by (the text of one modifier of) the one extends clause of
// the class whose base class, fully qualified, is the given path; "Error"
// otherwise.
std::string getExtendsModifierNames(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& baseRef,
                                    const Absyn::Program& program);
std::string getExtendsModifierValue(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& baseRef,
                                    const Absyn::ComponentRef& modRef, const Absyn::Program& program);

// The union of two lists: the second with only the last of equal elements,
// each element of the first (first to last) put in front unless present.
std::vector<std::string> listUnion(const std::vector<std::string>& first, const std::vector<std::string>& second);
// The texts "names:type" of the declarations of the five visualisation
// types, public before protected, one line each (an empty line for all other
// elements, once); progress lines on standard output. Fails for a missing
// class or a body without parts.
std::string getElementsOfVisType(const Absyn::Path& path, const Absyn::Program& program);

}  // namespace Interactive
