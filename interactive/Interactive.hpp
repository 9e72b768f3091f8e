// The interactive session: the statements of interactive input (a command
// string of a client or the contents of a script file) as the tree walker
// builds them and the session evaluates them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "frontend/Session.hpp"
#include "model/Absyn.hpp"
#include "model/Values.hpp"
#include "base/Union.hpp"

namespace Interactive {

// The statements of interactive input are syntax trees (Absyn); the session
// state, the program store and its navigation are Session's, which the
// stages below the interactive side share.
using Absyn::IALG;
using Absyn::IEXP;
using Absyn::InteractiveStmt;
using Absyn::InteractiveStmts;
using Absyn::STATEMENTS;
using namespace Session;

// ---------------------------------------------------------------------------
// Evaluation of interactive input against the session state.

// The reply to the statements, one after the other, and the table the last
// one left. Fails when there is no statement or a statement fails: the caller
// keeps its table (what the statements before did outside the table stays).
std::pair<std::string, Symboltable> evaluate(const InteractiveStmts& input, const Symboltable& st, bool verbose);
// The same with the table taken over: a program that only it holds may then
// be changed in place by the statements' edits. The caller has no table left
// when a statement fails.
std::pair<std::string, Symboltable> evaluate(const InteractiveStmts& input, Symboltable&& st, bool verbose);
// The reply to an input of exactly one statement.
std::pair<std::string, Symboltable> evaluate2(const InteractiveStmts& input, const Symboltable& st);
// The reply shown: none with echo off; a script shows every reply, a client
// only those of input that does not end with a semicolon.
std::string selectResultstr(const std::string& reply, bool semicolon, bool verbose, bool echo);
// Echo is on unless the setting is 0.
bool getEcho();
// The value of the expression elaborated and evaluated against the table;
// fails when either fails.
std::pair<Values::Value, Symboltable> evaluateExpr(const Absyn::Exp& exp, const Symboltable& st);
// The text of that value, or "" with the table unchanged when it fails.
std::pair<std::string, Symboltable> evaluateExprToStr(const Absyn::Exp& exp, const Symboltable& st);

// One algorithm statement: an assignment to a name or a tuple of names, if,
// for, while or assert. Fails for any other form.
std::pair<std::string, Symboltable> evaluateAlgStmt(const Absyn::AlgorithmItem& item, const Symboltable& st);
// The statements in order, their replies dropped; the first failure fails the
// list.
Symboltable evaluateAlgStmtLst(const std::vector<Absyn::AlgorithmItem>& items, const Symboltable& st);
// The text of the typed expression; fails when it does not elaborate.
std::string stringRepresOfExpr(const Absyn::Exp& exp, const Symboltable& st);

// The editor commands of the two command lists. Their bodies come with the
// query and editing interfaces; until then each list fails, and the call is
// evaluated as an expression.
std::pair<std::string, Symboltable> evaluateGraphicalApi(const InteractiveStmts& input, const Symboltable& st);
std::pair<std::string, Symboltable> evaluateGraphicalApi2(const InteractiveStmts& input, const Symboltable& st);
// Whether a call of that name is an editor command of the two lists that a
// script cannot call as a function: it is taken only as a statement of its
// own, and has no result to assign.
bool isEditorCommand(const std::string& name);

// The total program of a model: the model and the classes it needs. Without
// the debug flag usedep, and whenever the dependency analysis fails, that is
// the whole program. Does not fail.
Absyn::Program getTotalProgram(const Absyn::Path& path, const Absyn::Program& program);
// getTotalProgram of the program's last class; fails for a program without
// classes.
Absyn::Program getTotalProgramLastClass(const Absyn::Program& program);

// ---------------------------------------------------------------------------
// The model query interface: the bodies of the editor command tables.

// Text helpers: the second argument when the condition holds, else the
// third; the two strings joined by the delimiter, or the non-empty one, or "".
std::string selectString(bool condition, const std::string& ifTrue, const std::string& ifFalse);
std::string appendNonEmptyStrings(const std::string& first, const std::string& second, const std::string& delimiter);

// Class kinds: the restriction keyword in double quotes (fails for a missing
// class or a restriction without keyword), and predicates that answer false
// for a missing class.
std::string getClassRestriction(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isModel(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isBlock(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isRecord(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isConnector(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isClass(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isType(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isPackage(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isFunction(const Absyn::ComponentRef& cref, const Absyn::Program& program);
bool isPrimitive(const Absyn::ComponentRef& cref, const Absyn::Program& program);
// True for a type or predefined class, following short class definitions of
// restriction class; fails otherwise, also on a cycle of such definitions.
bool isPrimitiveClass(const Absyn::Class& cls, const Absyn::Program& program);

// Class descriptions: fail for a missing class (getCrefInfo answers "Error").
std::string getClassInformation(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string getClassAttributes(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string getCrefInfo(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string getClassDimensions(const Absyn::ClassDef& body);

// Class name listings. The braced texts join names with "," and no blanks;
// the path forms answer "Error" for a missing class or a body that lists
// nothing (enumeration, overload, derivative, derived with type arguments).
std::vector<std::string> getTopClassnamesInProgram(const Absyn::Program& program);
std::string getTopClassnames(const Absyn::Program& program);
std::vector<std::string> getTopPackagesInProgram(const Absyn::Program& program);
std::string getTopPackages(const Absyn::Program& program);
std::string getQualified(const std::string& name, const Absyn::Within& within);
std::vector<std::string> getTopQualifiedClassnamesInProgram(const Absyn::Program& program);
std::string getTopQualifiedClassnames(const Absyn::Program& program);
std::vector<std::string> getClassnamesInElts(const std::vector<Absyn::ElementItem>& items);
std::vector<std::string> getClassnamesInParts(const std::vector<Absyn::ClassPart>& parts);
std::string getClassnamesInClass(const Absyn::Class& cls);
std::string getClassnamesInPath(const Absyn::Path& path, const Absyn::Program& program);
std::vector<std::string> getPackagesInElts(const std::vector<Absyn::ElementItem>& items);
std::vector<std::string> getPackagesInParts(const std::vector<Absyn::ClassPart>& parts);
std::string getPackagesInClass(const Absyn::Class& cls);
std::string getPackagesInPath(const Absyn::Path& path, const Absyn::Program& program);
// One line per class of the tree below the path, indented two more spaces
// per level; never fails.
std::string getClassNamesRecursive(const Absyn::Path& path, const Absyn::Program& program, const std::string& indent);
// The program of the one class as Modelica text; fails for a missing class.
std::string listClass(const Absyn::ComponentRef& cref, const Absyn::Program& program);
// The file name of the class, or "Error".
std::string getSourceFile(const Absyn::ComponentRef& cref, const Absyn::Program& program);

// Components: elements of a class's sections and the texts of declarations.
std::vector<Absyn::Element> getComponentsInElementitems(const std::vector<Absyn::ElementItem>& items);
std::vector<Absyn::Element> getPublicComponentsInClass(const Absyn::Class& cls);
std::vector<Absyn::Element> getProtectedComponentsInClass(const Absyn::Class& cls);
std::vector<Absyn::Element> getComponentsInClass(const Absyn::Class& cls);
std::vector<std::string> getComponentitemsName(const std::vector<Absyn::ComponentItem>& items);
std::vector<std::string> getComponentitemsDimension(const std::vector<Absyn::ComponentItem>& items);
std::string arrayDimensionStr(const std::optional<Absyn::ArrayDim>& dims);
std::string attrDimensionStr(const Absyn::ElementAttributes& attr);
std::string attrFlowStr(const Absyn::ElementAttributes& attr);
std::string attrStreamStr(const Absyn::ElementAttributes& attr);
std::string attrVariabilityStr(const Absyn::ElementAttributes& attr);
std::string attrDirectionStr(const Absyn::ElementAttributes& attr);
std::string innerOuterStr(Absyn::InnerOuter io);
bool keywordReplaceable(const std::optional<Absyn::RedeclareKeywords>& keywords);
std::vector<std::string> prefixTypename(const std::string& type, const std::vector<std::string>& texts);
// Head k, ", ", the prefixes, ",{", the non-empty of dimension k and the
// declaration's dimensions joined by ",", "}"; fails for lists of different
// lengths.
std::vector<std::string> suffixInfos(const std::vector<std::string>& heads, const std::vector<std::string>& dims,
                                     const std::string& declDims, const std::string& prefixes);
Absyn::Exp getVariableBindingInComponentitem(const Absyn::ComponentItem& item);
// getComponents: every component, public before protected, or "Error".
std::string getComponents(const Absyn::ComponentRef& cref, const Absyn::Program& program);
// Counts (-1 for a short class definition; fails for enumerations, overloads,
// derivatives and missing classes) and positions, from 1.
long countComponentsInElts(const std::vector<Absyn::ElementItem>& items);
long countComponents(const Absyn::Class& cls);
long getComponentCount(const Absyn::ComponentRef& cref, const Absyn::Program& program);
Absyn::Element getNthComponentInElementitems(const std::vector<Absyn::ElementItem>& items, long n);
Absyn::Element getNthComponentInClass(const Absyn::Class& cls, long n);
std::string getNthCompname(const std::vector<Absyn::ComponentItem>& items, long n);
// "{type,name,\"comment\"}" of the n-th component, or "Error".
std::string getNthComponent(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);
// Component predicates (component first, class second); never fail.
bool isProtected(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef, const Absyn::Program& program);
bool isParameter(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef, const Absyn::Program& program);
bool isConstant(const Absyn::ComponentRef& comp, const Absyn::ComponentRef& classRef, const Absyn::Program& program);
bool isParameterElement(const Absyn::Element& element);
std::string getParameterNames(const Absyn::ComponentRef& classRef, const Absyn::Program& program);

// Modifiers and bindings, unparsed from the stored tree. The component is
// the one item of its name in the class's leading element sections.
// getComponentBinding: its binding, "" when it has none, "Error" when not
// found.
std::string getComponentBinding(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                const Absyn::Program& program);
std::string getComponentitemsModification(const std::vector<Absyn::ComponentItem>& items);
std::string getComponentModification(const Absyn::Element& element);
std::string getNthComponentModification(const Absyn::ComponentRef& classRef, const Absyn::Program& program, long n);
// The names a modification sets, depth first ("inertia.J").
std::vector<std::string> getModificationNames(const std::vector<Absyn::ElementArg>& args);
std::string getComponentModifierNames(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                      const Absyn::Program& program);
std::string getComponentModifierValue(const Absyn::ComponentRef& classRef, const Absyn::ComponentRef& compRef,
                                      const Absyn::ComponentRef& modRef, const Absyn::Program& program);

// Connections: counted and numbered from 1 over the equation sections in
// order, connect equations written directly in them only.
long countConnectionsInEquations(const std::vector<Absyn::EquationItem>& items);
long countConnectionsInClassparts(const std::vector<Absyn::ClassPart>& parts);
std::string getConnectionCount(const Absyn::ComponentRef& cref, const Absyn::Program& program);
Absyn::EquationItem getNthConnectionitemInClassparts(const std::vector<Absyn::ClassPart>& parts, long n);
std::string getConnectionStr(const Absyn::Equation& eq);
std::string getNthConnection(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);

// Connectors: public components of connector classes, own and inherited
// through public extends clauses, in declaration order; a class already on
// the chain of classes being read (an inheritance cycle) contributes none.
long countPublicConnectors(const Absyn::Path& classPath, const Absyn::Program& program, const Absyn::Class& cls);
std::pair<std::string, Absyn::Path> getNthPublicConnectorStr(const Absyn::Path& classPath, const Absyn::Class& cls,
                                                             const Absyn::Program& program, long n);
std::string getConnectorCount(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string getNthConnector(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);

// Inheritance: the extends clauses of a class, sections from the last to the
// first.
long getInheritanceCount(const Absyn::ComponentRef& cref, const Absyn::Program& program);
std::string getNthInheritedClass(const Absyn::ComponentRef& cref, const Absyn::Program& program, long n);
std::vector<Absyn::EXTENDS> getExtendsInParts(const std::vector<Absyn::ClassPart>& parts);
// Fails for a body without sections.
std::vector<Absyn::EXTENDS> getExtendsInClass(const Absyn::Class& cls);
// As getExtendsInClass; a short class definition of a type path reads as one
// extends clause with its arguments; other bodies give none.
std::vector<Absyn::EXTENDS> getExtendsElementspecInClass(const Absyn::Class& cls);
// Fails for a specification that is no extends clause.
bool extendsElementspecNamed(const Absyn::ElementSpec& spec, const Absyn::Path& path);

// ---------------------------------------------------------------------------
// Loaded files: which source files the session parsed, when, and the names of
// their top-level classes (Interactive/loadedfiles.cpp).

// The commands parseFile and loadFileInteractiveQualified: "error" for a name
// that is no regular file or a file that does not parse, else the file's
// qualified top-level class names in braces; the second also merges the
// file's classes into the stored program. The session's loaded-file list is
// left as it was. Fails when a later step fails, so the call falls through.
std::pair<std::string, Symboltable> parseFile(const std::string& fileName, const Symboltable& st);
std::pair<std::string, Symboltable> loadFileInteractiveQualified(const std::string& fileName, const Symboltable& st);
// The table after a load into the program `before`: without the classes it
// instantiated when a stored class was replaced or changed (a model may read
// it), as it is when the load only added classes.
Symboltable forgetInstantiatedIfReplaced(const Absyn::Program& before, Symboltable after);
// (reply, loaded files, program) of one of the two commands.
std::tuple<std::string, std::vector<LoadedFile>, Absyn::Program> checkLoadedFiles(
    const std::string& fileName, const std::vector<LoadedFile>& files, const Absyn::Program& program,
    bool qualifyAndUpdate);
// The class names of a current record of the file (loaded after the file was
// last modified), else nullopt.
std::optional<std::string> getLoadedFileInfo(const std::string& fileName, const std::vector<LoadedFile>& files);
// The new record first, then the records of the other files in reverse order
// followed by acc.
std::vector<LoadedFile> updateLoadedFiles(const std::string& fileName, const std::vector<LoadedFile>& files,
                                          const std::string& topClassNames, const std::vector<LoadedFile>& acc);
// The program to save for the class (the outermost enclosing class of the same
// file, without public classes of other files) and the file's name.
std::pair<Absyn::Program, std::string> getContainedClassAndFile(const Absyn::Path& path,
                                                                const Absyn::Program& program);
// The class without the public classes read from another file than its own
// (files compared by their real names, Absyn::classFileOnDisk).
Absyn::Class removeInnerDiffFiledClass(const Absyn::Class& cls);
// The items without the classes whose real file name is not `fileName`.
std::vector<Absyn::ElementItem> removeClassDiffFiledInElementitemlist(const std::vector<Absyn::ElementItem>& items,
                                                                      const std::string& fileName);
// The class with the file it is read from set to `to`, and so are the classes
// nested in it that were read from the same file as it (by real name), so
// that they go where it goes; other source information stays.
Absyn::Class movedToFile(const Absyn::Class& cls, const Absyn::FileName& to);

// ---------------------------------------------------------------------------
// The model editing interface: the editor commands that change the stored
// program. Each command finds its class from the top of the program, rebuilds
// the walked path and stores the class back through updateProgram. Results
// are pairs in the order named by each comment.


// Modification conversion.
std::optional<Absyn::Modification> modificationToAbsyn(const std::vector<Absyn::NamedArg>& args,
                                                       const std::optional<Absyn::Modification>& old);
std::optional<Absyn::Modification> modificationToAbsyn2(const std::vector<Absyn::NamedArg>& args);
// Fails (after a line in the print buffer) for anything but a record
// constructor call.
Absyn::ElementArg recordConstructorToModification(const Absyn::Exp& exp);
Absyn::ElementArg namedargToModification(const Absyn::NamedArg& arg);
std::optional<Absyn::Modification> createOptModificationFromEltargs(const std::vector<Absyn::ElementArg>& args,
                                                                    const std::optional<Absyn::Exp>& binding);

// setParameterValue: (program, "Ok") or (the program, "Error").
std::pair<Absyn::Program, std::string> setParameterValue(const Absyn::ComponentRef& classRef,
                                                         const Absyn::ComponentRef& compRef,
                                                         const Absyn::Exp& value, const Absyn::Program& program);
// setComponentModifierValue's roads 2 and 3 (road 1 is setParameterValue):
// (program, "Ok") or (the program, "Error"). The empty reference CREF_IDENT("")
// stands for the component itself.
std::pair<Absyn::Program, std::string> setComponentModifier(const Absyn::ComponentRef& classRef,
                                                            const Absyn::ComponentRef& compRef,
                                                            const Absyn::ComponentRef& subRef,
                                                            const Absyn::Modification& mod,
                                                            const Absyn::Program& program);
std::vector<Absyn::ElementArg> setSubmodifierInElementargs(const std::vector<Absyn::ElementArg>& args,
                                                           const Absyn::ComponentRef& cref,
                                                           const Absyn::Modification& mod);
bool findCrefModification(const Absyn::ComponentRef& cref, const std::vector<Absyn::ElementArg>& args);
// Fails unless the last argument is a modification of the name.
std::vector<Absyn::ElementArg> removeModificationInElementargs(const std::vector<Absyn::ElementArg>& args,
                                                               const Absyn::ComponentRef& cref);

// Annotation and comment conversion of the named arguments "annotate" and
// "comment".
Absyn::Annotation annotationListToAbsyn(const std::vector<Absyn::NamedArg>& args);
std::optional<std::string> commentToAbsyn(const std::vector<Absyn::NamedArg>& args);
std::optional<Absyn::Comment> annotationListToAbsynComment2(const std::vector<Absyn::NamedArg>& args);
std::optional<Absyn::Comment> annotationListToAbsynComment(const std::vector<Absyn::NamedArg>& args,
                                                           const std::optional<Absyn::Comment>& old);
// Fails when the old annotation holds a redeclaration.
Absyn::Annotation mergeAnnotations(const Absyn::Annotation& oldAnn, const Absyn::Annotation& newAnn);
std::vector<Absyn::ElementItem> replaceElementAnnotationInElements(const std::vector<Absyn::ElementItem>& items,
                                                                   const Absyn::Annotation& ann);
Absyn::FunctionArgs createFuncargsFromElementargs(const std::vector<Absyn::ElementArg>& args);

// addComponent(name, type, class, named arguments): (program, "Ok\n"),
// (the program, "false\n") for a missing class, (the program, "Error").
std::pair<Absyn::Program, std::string> addComponent(const std::string& name, const Absyn::ComponentRef& typeRef,
                                                    const Absyn::ComponentRef& classRef,
                                                    const std::vector<Absyn::NamedArg>& args,
                                                    const Absyn::Program& program);
// deleteComponent(name, class): (program, "true\n") when a declaration was
// removed, else (the program, "false\n").
std::pair<Absyn::Program, std::string> deleteComponent(const std::string& name, const Absyn::ComponentRef& classRef,
                                                       const Absyn::Program& program);
// Fails when no declaration was removed.
Absyn::Class deleteComponentFromClass(const std::string& name, const Absyn::Class& cls);
std::vector<Absyn::ElementItem> deleteComponentFromElementitems(const std::string& name,
                                                                const std::vector<Absyn::ElementItem>& items);
// updateComponent(name, type, class, named arguments): (program, "true");
// fails when the class or the declaration is missing.
std::pair<Absyn::Program, std::string> updateComponent(const std::string& name, const Absyn::ComponentRef& typeRef,
                                                       const Absyn::ComponentRef& classRef,
                                                       const std::vector<Absyn::NamedArg>& args,
                                                       const Absyn::Program& program);
// setComponentProperties: ("Ok", program) or ("Error", the program). The
// inner/outer list holds {inner, outer}; the four-flag command form passes
// stream false.
std::pair<std::string, Absyn::Program> setComponentProperties(
    const Absyn::Path& classPath, const Absyn::ComponentRef& compRef, bool finalPrefix, bool flowPrefix,
    bool streamPrefix, bool protectedPrefix, bool replaceablePrefix, const std::string& variability,
    const std::vector<bool>& innerOuter, const std::string& causality, const Absyn::Program& program);

// setExtendsModifierValue(class, base class, modifier, modification):
// (program, "Ok"), or (the program, "Error") when the class is missing or
// extends the base class in none of its clauses.
std::pair<Absyn::Program, std::string> setExtendsModifierValue(const Absyn::ComponentRef& classRef,
                                                               const Absyn::ComponentRef& baseRef,
                                                               const Absyn::ComponentRef& cref,
                                                               const Absyn::Modification& mod,
                                                               const Absyn::Program& program);

// Connections. addConnection: ("Ok", program); fails for a missing class or a
// body without parts. deleteConnection: ("Ok", program) when it removed the
// connection (written either way round, from every equation section), else
// ("Error", the program). updateConnection: deleteConnection (its reply
// ignored), then addConnection; fails when the add fails.
std::pair<std::string, Absyn::Program> addConnection(const Absyn::ComponentRef& classRef,
                                                     const Absyn::ComponentRef& c1, const Absyn::ComponentRef& c2,
                                                     const std::vector<Absyn::NamedArg>& args,
                                                     const Absyn::Program& program);
std::pair<std::string, Absyn::Program> deleteConnection(const Absyn::ComponentRef& classRef,
                                                        const Absyn::ComponentRef& c1,
                                                        const Absyn::ComponentRef& c2,
                                                        const Absyn::Program& program);
std::pair<std::string, Absyn::Program> updateConnection(const Absyn::ComponentRef& classRef,
                                                        const Absyn::ComponentRef& c1,
                                                        const Absyn::ComponentRef& c2,
                                                        const std::vector<Absyn::NamedArg>& args,
                                                        const Absyn::Program& program);
Absyn::Class addToEquation(const Absyn::Class& cls, const Absyn::EquationItem& item);
// Fails when the class holds no such connection.
Absyn::Class deleteEquationInClass(const Absyn::Class& cls, const Absyn::ComponentRef& c1,
                                   const Absyn::ComponentRef& c2);
std::vector<Absyn::EquationItem> deleteEquationInEqlist(const std::vector<Absyn::EquationItem>& items,
                                                        const Absyn::ComponentRef& c1, const Absyn::ComponentRef& c2);
std::vector<Absyn::ClassPart> replaceEquationList(const std::vector<Absyn::ClassPart>& parts,
                                                  const std::vector<Absyn::EquationItem>& items);

// Comments: (program, "Ok") or (the program, "Error"); a missing component or
// connection is "Error".
std::pair<Absyn::Program, std::string> setClassComment(const Absyn::ComponentRef& classRef, const std::string& text,
                                                       const Absyn::Program& program);
std::pair<Absyn::Program, std::string> setComponentComment(const Absyn::ComponentRef& classRef,
                                                           const Absyn::ComponentRef& compRef,
                                                           const std::string& text, const Absyn::Program& program);
std::pair<Absyn::Program, std::string> setConnectionComment(const Absyn::ComponentRef& classRef,
                                                            const Absyn::ComponentRef& c1,
                                                            const Absyn::ComponentRef& c2, const std::string& text,
                                                            const Absyn::Program& program);

// addClassAnnotation: the new program (the command replies "true"); fails for
// a missing class or a body without parts.
Absyn::Program addClassAnnotation(const Absyn::ComponentRef& classRef, const std::vector<Absyn::NamedArg>& args,
                                  const Absyn::Program& program);
Absyn::Class addClassAnnotationToClass(const Absyn::Class& cls, const std::vector<Absyn::NamedArg>& args);
// setSourceFile: ("Ok", program) or ("Error", the program). The class keeps
// the file's real name beside the name given, and the classes nested in it
// that were read from its file before go to the new file with it.
std::pair<std::string, Absyn::Program> setSourceFile(const Absyn::ComponentRef& classRef, const std::string& fileName,
                                                     const Absyn::Program& program);

// Classes. deleteClass: ("true", program) when the class was removed, else
// ("false", the program).
std::pair<std::string, Absyn::Program> deleteClass(const Absyn::Path& path, const Absyn::Program& program);
std::vector<Absyn::Class> deleteClassFromList(const Absyn::Class& cls, const std::vector<Absyn::Class>& classes);
// The name appended to the path.
Absyn::Path joinPaths(const std::string& name, const Absyn::Path& path);

// renameClass(old, new): ("{...}", program), ("error", the program) for a
// dotted new name; fails for references with subscripts. The session empties
// its instantiated classes, variables and compiled functions afterwards.
std::pair<std::string, Absyn::Program> renameClass(const Absyn::Program& program, const Absyn::ComponentRef& oldRef,
                                                   const Absyn::ComponentRef& newRef);
// The last identifier of p1 replaced by that of p2; fails for a fully
// qualified path.
Absyn::Path changeLastIdent(const Absyn::Path& p1, const Absyn::Path& p2);

// Component extraction: every component declaration and extends clause of the
// writable classes, newest first, with fully qualified paths.
struct COMPONENT_ENTRY {
  Absyn::Path classPath;
  Absyn::Path typePath;
  Absyn::ComponentRef componentRef;
  bool operator==(const COMPONENT_ENTRY&) const = default;
};
struct EXTENDS_ENTRY {
  Absyn::Path classPath;
  Absyn::Path basePath;
  bool operator==(const EXTENDS_ENTRY&) const = default;
};
struct Component : Union<COMPONENT_ENTRY, EXTENDS_ENTRY> {
  using Union::Union;
};
struct COMPONENT_LIST {
  std::vector<Component> components;
  long count;
  bool operator==(const COMPONENT_LIST&) const = default;
};
using Components = COMPONENT_LIST;
// Fails when the program cannot be translated or its environment built.
Components extractAllComponents(const Absyn::Program& program);
bool emptyComponents(const Components& components);
Components addComponentToComponents(const Component& entry, const Components& components);
Component firstComponent(const Components& components);
Components restComponents(const Components& components);
// Fails when no item declares the name.
void itemsContainCompname(const std::vector<Absyn::ComponentItem>& items, const std::string& name);

// Renaming a component inside one class (local classes are not entered):
// the class with every reference rewritten, or nullopt when it holds a
// construct that cannot be rewritten (an as, match or value-block
// expression, a failure equation or statement, a match-cases statement).
std::optional<Absyn::Class> renameComponentInClassOrRefuse(const Absyn::Class& cls, const Absyn::ComponentRef& oldRef,
                                                           const Absyn::ComponentRef& newRef);
// The same, the class unchanged where it is refused.
Absyn::Class renameComponentInClass(const Absyn::Class& cls, const Absyn::ComponentRef& oldRef,
                                    const Absyn::ComponentRef& newRef);
Absyn::ComponentRef replaceStartInComponentRef(const Absyn::ComponentRef& ref, const Absyn::ComponentRef& oldRef,
                                               const Absyn::ComponentRef& newRef);

// Renaming a component across the program.
struct COMPONENT_REPLACEMENT {
  Absyn::Path classPath;
  Absyn::ComponentRef oldRef;
  Absyn::ComponentRef newRef;
  bool operator==(const COMPONENT_REPLACEMENT&) const = default;
};
using ComponentReplacement = COMPONENT_REPLACEMENT;
struct REPLACEMENT_RULES {
  std::vector<ComponentReplacement> rules;
  long count;
  bool operator==(const REPLACEMENT_RULES&) const = default;
};
using ComponentReplacementRules = REPLACEMENT_RULES;
// What the rules rename where it is written from outside the classes of the
// rules: a reference by class path (P.A.x for the component x of P.A) and a
// named argument of a call of the class (P.f(u = 1) for the input u of P.f).
// Written with the whole path it is rewritten, and so is a shorter path
// written inside the enclosing classes it leaves out where the classes in
// between declare nothing of its first name and inherit and import nothing;
// another shorter path that may name the class refuses the rename.
struct ClassPathReferences {
  struct Entry {
    std::vector<std::string> enclosing;  // the path's identifiers not written
    Absyn::ComponentRef spelledOld, spelledNew;
    std::optional<std::string> argOld, argNew;  // a renamed input or field
  };
  // By the path as written ("P.A", "A").
  std::unordered_map<std::string, std::vector<Entry>> bySpelling;
  explicit ClassPathReferences(const std::vector<ComponentReplacement>& rules);
};
// A reference that cannot be rewritten (empty: the class cannot be searched).
struct ClassPathRefused {
  std::string reference;
};
// The class that `path` names (its enclosing classes and its own name;
// `classes` are the classes of those names, the last `cls`) with those
// references rewritten, nullopt when it holds none; local classes are not
// entered. Throws ClassPathRefused.
std::optional<Absyn::Class> renameClassPathReferences(const Absyn::Class& cls, const std::vector<std::string>& path,
                                                      const std::vector<const Absyn::Class*>& classes,
                                                      const ClassPathReferences& refs);
// renameComponent(class, old, new): ("{...}", program) or ("error", the
// program); the classes that read the component by class path stand in
// front of those of the rules. Where a class cannot be rewritten nothing is
// renamed and the reply names the class and the reference: "Error: the
// reference a.x in class P.B cannot be renamed, nothing was changed". The
// session empties its instantiated classes, variables and compiled functions
// afterwards, after an error as well.
std::pair<std::string, Absyn::Program> renameComponent(const Absyn::Program& program,
                                                       const Absyn::ComponentRef& classRef,
                                                       const Absyn::ComponentRef& oldRef,
                                                       const Absyn::ComponentRef& newRef);
// The rules of the command; fails for a missing or read-only class.
ComponentReplacementRules extractAllComponentreplacements(const Absyn::Program& program,
                                                          const Absyn::ComponentRef& classRef,
                                                          const Absyn::ComponentRef& oldRef,
                                                          const Absyn::ComponentRef& newRef);
ComponentReplacementRules getComponentreplacementsrules(const Components& components,
                                                        const ComponentReplacementRules& rules, long previous);
ComponentReplacementRules getNewComponentreplacementsrulesForEachRule(const Components& components,
                                                                      const ComponentReplacementRules& rules);
Components getComponentsWithType(const Components& components, const Absyn::Path& path);
ComponentReplacementRules makeComponentsReplacementRulesFromComponents(const Components& components,
                                                                       const Absyn::ComponentRef& oldRef,
                                                                       const Absyn::ComponentRef& newRef);
Absyn::Program renameComponentFromComponentreplacements(const Absyn::Program& program,
                                                        const ComponentReplacementRules& rules);
ComponentReplacementRules joinComponentReplacementRules(const ComponentReplacementRules& r1,
                                                        const ComponentReplacementRules& r2);
std::vector<std::string> extractRenamedClassesAsStringList(const ComponentReplacementRules& rules);

// ---------------------------------------------------------------------------
// Flat programs: every component reference reached becomes one identifier
// holding the whole reference's text less the last part's subscripts, which
// it keeps. Fails when a class cannot be transformed (after its failure
// lines), so the caller keeps the program as parsed.
Absyn::Program transformFlatProgram(const Absyn::Program& program);
Absyn::ComponentRef transformFlatComponentRef(const Absyn::ComponentRef& cref);

}  // namespace Interactive
