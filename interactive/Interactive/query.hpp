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

}  // namespace Interactive
