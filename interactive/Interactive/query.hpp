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
// annotations (of a short class definition its comment's, else those of its
// sections in the order Session::classAnnotations gives) that it formats; ""
// when the class is missing or nothing formats.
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

// The texts "names:type" of the declarations of the five visualisation
// types, public before protected, one line each (an empty line for all other
// elements, once); progress lines on standard output. Fails for a missing
// class or a body without parts.
std::string getElementsOfVisType(const Absyn::Path& path, const Absyn::Program& program);

// Annotation elaboration. The annotation program of the version "1.x",
// "2.x" or "3.x", parsed per call; fails for any other version.
Absyn::Program modelicaAnnotationProgram(const std::string& version);
// The value text of the one annotation modification in the list: the
// bindings of its record class instantiated with it, for Icon and Diagram
// followed by "," and the elaborated graphics; fails (after a line in the
// print buffer) when it cannot be elaborated.
std::string getAnnotationString(const Absyn::Program& annotationProgram,
                                const std::vector<Absyn::ElementArg>& annotationArgs);
// (the other arguments, the first graphics argument alone); fails on a
// redeclaration before it.
std::pair<std::vector<Absyn::ElementArg>, std::vector<Absyn::ElementArg>> stripGraphicsModification(
    const std::vector<Absyn::ElementArg>& args);
// Class annotations: "{" value text "}"; getIconAnnotation "" when there is
// none, getDiagramAnnotation "get_diagram_annotation failed!" for a missing
// class.
std::string getIconAnnotationInClass(const Absyn::Class& cls);
std::string getIconAnnotation(const Absyn::Path& path, const Absyn::Program& program);
std::string getDiagramAnnotationInClass(const Absyn::Class& cls);
std::string getDiagramAnnotation(const Absyn::Path& path, const Absyn::Program& program);
// Component placements; both fail for a missing class (and the n-th one for
// a missing position).
std::string getComponentAnnotations(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string getComponentitemsAnnotation(const std::vector<Absyn::ComponentItem>& items);
std::string getComponentAnnotation(const Absyn::Element& element);
std::string getNthComponentAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);
// The Line of a connect equation, elaborated as a call; "{}" on any failure.
std::string getConnectionAnnotationStr(const Absyn::EquationItem& item);
std::string getNthConnectionAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);
// "{" base name ", " map text "}", "{" base name ",{}}" without annotation,
// "{Error,{}}" for a missing class or position.
std::string getNthInheritedClassMapAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n,
                                              const char* mapName);
// The icon of the n-th connector's declared type, or "Error".
std::string getNthConnectorIconAnnotation(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);

// Appends the text and a line feed to the print buffer.
void printWithNewline(const std::string& text);
// The definitions listing: a double quote, "(", one line per top-level class
// (empty for a class that is not listed), an empty line, ")" and a double
// quote; the print buffer holds the same text afterwards as before.
std::string getDefinitions(const Absyn::Program& program, bool addFunctions);
std::string getDefinitionsClass(const Absyn::Class& cls, bool addFunctions);
std::string getDefinitionTypeSpecPathString(const Absyn::TypeSpec& typeSpec);

}  // namespace Interactive
