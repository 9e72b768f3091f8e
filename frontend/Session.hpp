// The session's state and its program store, as the stages below the
// interactive side read and change them: the session variables, the files
// read, the classes instantiated and the functions compiled, the merge
// through which classes enter the stored program, and the navigation of that
// program. The interactive side (Interactive) evaluates input against it;
// constant evaluation calls compiled functions and records new ones in it.
// The records of compiled functions (Session/compiled.hpp), of instantiated
// classes (Session/instantiated.hpp) and the session's lookup environment
// (Session/variables.hpp) are apart, since they name the flat model, types
// and environments, which this header's includers do not otherwise see.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "model/AbsynDep.hpp"
#include "model/Values.hpp"
#include "base/Union.hpp"

namespace Types {
struct Type;
}

namespace Session {

// ---------------------------------------------------------------------------
// The session state.

// A session variable: its name as the user wrote it (compared exactly), the
// value last assigned and the type of that value. The type is held behind a
// pointer (never null) so that this header need not name the type system;
// equality compares the types themselves.
struct IVAR {
  std::string name;
  Values::Value value;
  std::shared_ptr<const Types::Type> type;
  bool operator==(const IVAR& other) const;
};
using InteractiveVariable = IVAR;

struct InstantiatedClass;
struct CompiledCFunction;

// One source file the session parsed: its name as given, when it was read
// (seconds of calendar time) and the reply text of its top-level classes.
struct LoadedFile {
  std::string fileName;
  double loadTime;
  std::string topClassNames;
  bool operator==(const LoadedFile&) const = default;
};

// A class deleted from the stored program and the file it was read from: the
// next save of the file that held it owes that file its removal (or a new
// text) and the package order file its line.
struct DeletedClass {
  Absyn::Path path;
  std::string fileName;
  // The new name of a class renamed inside the package.mo of a package
  // folder (its line of the package order file takes it); empty otherwise.
  std::string renamedTo = "";
  bool operator==(const DeletedClass&) const = default;
};

// A file as the session last read or wrote it: the digest of its text (after
// a byte-order mark, see textDigest) and its classes as they were then. A
// save leaves a file whose classes the session did not change as it is on
// disk, and refuses to write one that was changed on disk since.
struct SourceFile {
  uint64_t digest = 0;
  Absyn::Program classes;
  bool operator==(const SourceFile&) const = default;
};
using SourceFiles = std::map<std::string, SourceFile>;  // by absolute name

// The digest of a file's text that SourceFile keeps (64-bit FNV-1a).
uint64_t textDigest(const std::string& text);

// The session state, seven fields in order: the stored program, the class
// dependency table (always empty in a session), a spare option (always
// empty), the classes the scripting commands instantiated, the session
// variables in the order of their first assignment, the compiled and loaded
// functions (newest first) and the files parsed so far. The instantiated
// classes and compiled functions name the flat model, environments and types,
// which this header's includers do not otherwise see: they are held as shared
// lists (an empty handle is the empty list) read through
// instantiatedClassesOf and compiledFunctionsOf.
struct SYMBOLTABLE {
  Absyn::Program program;
  AbsynDep::Depends depends = AbsynDep::emptyDepends();
  std::optional<bool> spareOption;
  std::shared_ptr<const std::vector<InstantiatedClass>> instantiatedClasses;
  std::vector<InteractiveVariable> variables;
  std::shared_ptr<const std::vector<CompiledCFunction>> compiledFunctions;
  std::vector<LoadedFile> loadedFiles;
  // Beside the seven: the deleted classes whose files a save has not yet
  // settled, oldest first.
  std::vector<DeletedClass> deletedClasses;
  // The files the loads read and the saves wrote (an empty handle: none).
  std::shared_ptr<const SourceFiles> sourceFiles;
  bool operator==(const SYMBOLTABLE& other) const;
};
using Symboltable = SYMBOLTABLE;

// The start state: PROGRAM({}, TOP, TIMESTAMP(0.0, 0.0)) and no variables.
Symboltable emptySymboltable();

// The variable set in the list: a variable of the same name is replaced in
// its place (the first one only), a new name goes to the end.
std::vector<InteractiveVariable> addVarToVarlist(const std::string& name, const Values::Value& value,
                                                 const Types::Type& type,
                                                 const std::vector<InteractiveVariable>& vars);
// The table with the variable set by addVarToVarlist. The lookup environment
// of a table is built by buildEnvFromSymboltable.
Symboltable addVarToSymboltable(const std::string& name, const Values::Value& value,
                                const Types::Type& type, const Symboltable& st);

// The variable put in front of the list whatever names are there (a loop
// variable hiding a session variable of its name).
Symboltable appendVarToSymboltable(const std::string& name, const Values::Value& value,
                                   const Types::Type& type, const Symboltable& st);
// The list without the first variable of that name (at most one goes).
std::vector<InteractiveVariable> deleteVarFromVarlist(const std::string& name,
                                                      const std::vector<InteractiveVariable>& vars);
Symboltable deleteVarFromSymboltable(const std::string& name, const Symboltable& st);
// Each name set in turn with its value and type; fails when the values or the
// types run out before the names. Values and types beyond the names are
// ignored.
Symboltable addVarsToSymboltable(const std::vector<std::string>& names, const std::vector<Values::Value>& values,
                                 const std::vector<Types::Type>& types, const Symboltable& st);
// The value of the first variable of that name; fails when there is none.
Values::Value getVariableValue(const std::string& name, const std::vector<InteractiveVariable>& vars);
// The names in list order, without the variable "$echo".
std::vector<std::string> getVariableListStr(const std::vector<InteractiveVariable>& vars);

// ---------------------------------------------------------------------------
// The program store: the one door through which classes enter the stored
// program.

// Merges the new program's classes into the stored program, first to last:
// at top level a class of a stored name replaces it in place and a new class
// goes in front; with a within clause each class is inserted into the package
// of that path. Never fails: a class that cannot be placed is reported (on
// standard output and in the print buffer) and it and the classes after it
// are dropped. The result keeps the stored program's within clause and build
// times.
Absyn::Program updateProgram(const Absyn::Program& newProgram, const Absyn::Program& storedProgram);
// updateProgram for a caller whose result takes the stored program's place
// at once (the session's edits): when the stored program is the one of a
// live StoredProgramScope and the handle given is its only holder, one class
// placed into a package is placed in place, and the program returned is the
// one given, changed. The same program results either way.
Absyn::Program updateStoredProgram(const Absyn::Program& newProgram, const Absyn::Program& storedProgram);
// Marks the program of the session's own table for the time of one
// statement: the one program updateStoredProgram may change in place (when
// the table is its only holder, as nobody else can then see the change).
// Scopes nest; the previous mark comes back at the end of one.
class StoredProgramScope {
 public:
  explicit StoredProgramScope(const Absyn::Program& program);
  ~StoredProgramScope();
  StoredProgramScope(const StoredProgramScope&) = delete;
  StoredProgramScope& operator=(const StoredProgramScope&) = delete;

 private:
  const void* previous_;
};
// Marks, for the time of one command of the server loop, the program of the
// loop's own table, whose handle gives way to the command's result: that one
// handle does not keep updateStoredProgram from changing the program in
// place. Every change made in place while the mark stands is noted, so that
// a command that fails can be undone (see StoredEditsCheckpoint) and the
// loop's table is the one from before it. Scopes nest.
class LentProgramScope {
 public:
  explicit LentProgramScope(const Absyn::Program& program);
  ~LentProgramScope();
  LentProgramScope(const LentProgramScope&) = delete;
  LentProgramScope& operator=(const LentProgramScope&) = delete;

 private:
  const void* previous_;
  size_t mark_, topMark_;
};
// The changes made in place since the checkpoint are undone at its end
// unless keep() was called (the command that made them has succeeded).
class StoredEditsCheckpoint {
 public:
  StoredEditsCheckpoint();
  ~StoredEditsCheckpoint();
  StoredEditsCheckpoint(const StoredEditsCheckpoint&) = delete;
  StoredEditsCheckpoint& operator=(const StoredEditsCheckpoint&) = delete;
  void keep() { kept_ = true; }

 private:
  size_t mark_, topMark_;
  bool kept_ = false;
};
// Inserts the class into the package that the within clause names; reports
// on standard output and fails when it cannot be placed.
Absyn::Program insertClassInProgram(const Absyn::Class& cls, const Absyn::Within& within,
                                    const Absyn::Program& program);
// Replaces the first class of the same name, or appends the class.
Absyn::Program replaceClassInProgram(const Absyn::Class& cls, const Absyn::Program& program);
bool classInProgram(const std::string& name, const Absyn::Program& program);
// The first top-level class of that name (a class extends matches by its base
// class name as well); fails when there is none.
Absyn::Class getClassInProgram(const std::string& name, const Absyn::Program& program);
// The package with the class placed below it at the path of the within clause:
// at each level a class of the same name is replaced in the section that holds
// it, a new one is appended to the public elements; appends
// "insert_class_in_class failed\n" to the print buffer and fails otherwise.
Absyn::Class insertClassInClass(const Absyn::Class& cls, const Absyn::Within& within, const Absyn::Class& package);
// The program placed inside the package the session variable "scope" names
// (a quoted type name): a program without a within clause goes into it, one
// with a within clause below it. Any other value of "scope", or none, leaves
// the program as parsed.
Absyn::Program addScope(const Absyn::Program& program, const std::vector<InteractiveVariable>& variables);
// The session's variables after a scoped merge: unchanged.
std::vector<InteractiveVariable> updateScope(const Absyn::Program& program,
                                             const std::vector<InteractiveVariable>& variables);
// Remove or replace an inner class in the section that holds it (a new one
// joins the public elements); fail, after a line in the print buffer, for an
// enclosing class without parts.
Absyn::Class removeInnerClass(const Absyn::Class& inner, const Absyn::Class& outer);
Absyn::Class replaceInnerClass(const Absyn::Class& inner, const Absyn::Class& outer);
std::vector<Absyn::ElementItem> removeClassInElementitemlist(const std::vector<Absyn::ElementItem>& items,
                                                             const Absyn::Class& cls);
std::vector<Absyn::ElementItem> replaceClassInElementitemlist(const std::vector<Absyn::ElementItem>& items,
                                                              const Absyn::Class& cls);
// TOP for a single name, WITHIN(path without its last name) otherwise.
Absyn::Within buildWithin(const Absyn::Path& path);

// The modification of the first element argument, in order, that carries a
// modification and whose reference equals the given one; for a dotted
// reference a.rest an argument a with a class modification is searched for
// rest in turn. Redeclarations never match. Fails when nothing matches.
Absyn::Modification getModificationValue(const std::vector<Absyn::ElementArg>& args,
                                         const Absyn::ComponentRef& cref);

// ---------------------------------------------------------------------------
// Navigation of the stored program: read access that the command tables, the
// session, the editing commands, the scripting commands and the code
// generators share. Pure functions; "fails" throws Failure.

// The class at the path, always from the top of the program (a leading dot is
// ignored, the within clause never applies); the local classes of a class are
// searched from its last section to its first. Fails when there is none.
Absyn::Class getPathedClassInProgram(const Absyn::Path& path, const Absyn::Program& program);
// The class at the path where some class on the way inherits it: as
// getPathedClassInProgram finds it, and where a class on the way holds no
// local class of the next name, the one it inherits through its extends
// clauses (in order) or as a short definition of another class, that base
// looked for from the class's scope outward, then from the top. The class
// that declares it, with the information of the file it is written in.
// Fails when there is none.
Absyn::Class definingClassInProgram(const Absyn::Path& path, const Absyn::Program& program);
// The local classes of one class by name, as getPathedClassInProgram finds
// the class at a path one name below it, for all names at once. The class
// must outlive the table. Fails, as that lookup does, for a class that has
// no sections and is not a short definition of a type path.
class LocalClasses {
 public:
  explicit LocalClasses(const Absyn::Class& cls);
  // The class of that name, nullptr when there is none.
  const Absyn::Class* find(const std::string& name) const;

 private:
  std::unordered_map<std::string, const Absyn::Class*> found_, fallbacks_;
};
// Whether the reference converts to a path that names a class.
bool existClass(const Absyn::ComponentRef& cref, const Absyn::Program& program);
// The predefined class Integer, Real, String or Boolean; fails for any other
// name.
const Absyn::Class& predefinedClass(const std::string& name);
// The type written inside the class at scope: looked for relative to each
// enclosing class from the innermost outward, then in the whole program, then
// among the predefined types; the class and the path it was found under.
// Queues "Class %s not found in scope %s." once per scope level (outermost
// first) and fails when it is found nowhere.
std::pair<Absyn::Class, Absyn::Path> lookupClassdef(const Absyn::Path& path, const Absyn::Path& scope,
                                                    const Absyn::Program& program);
// The outermost class stored in the same file (by real name) as the class at
// the path, as a program with the within clause of its package.
Absyn::Program getSurroundingPackage(const Absyn::Path& path, const Absyn::Program& program);
// The public local class of that name (no constraining clause).
Absyn::Class getInnerClass(const Absyn::Class& cls, const std::string& name);
Absyn::Class getClassFromElementitemlist(const std::vector<Absyn::ElementItem>& items, const std::string& name);
// The classes of the local class entries (no constraining clause): of a list
// in order; of sections from the last section to the first.
std::vector<Absyn::Class> getClassesInElts(const std::vector<Absyn::ElementItem>& items);
std::vector<Absyn::Class> getClassesInParts(const std::vector<Absyn::ClassPart>& parts);
// The COMPONENTS declaring the name in the class's public sections.
Absyn::ElementSpec getComponentInClass(const Absyn::Class& cls, const std::string& name);
// The first item of the list declaring the (unqualified) name: its element
// item, element or COMPONENTS specification.
const Absyn::ElementItem& getElementitemContainsName(const Absyn::ComponentRef& cref,
                                                     const std::vector<Absyn::ElementItem>& items);
Absyn::Element getElementContainsName(const Absyn::ComponentRef& cref, const std::vector<Absyn::ElementItem>& items);
Absyn::ElementSpec getComponentsContainsName(const Absyn::ComponentRef& cref,
                                             const std::vector<Absyn::ElementItem>& items);
// The first component item of the reference's name; fails for a qualified
// reference.
Absyn::ComponentItem getCompitemNamed(const Absyn::ComponentRef& cref, const std::vector<Absyn::ComponentItem>& items);
bool componentitemNamed(const Absyn::ComponentItem& item, const std::string& name);
std::string getComponentitemName(const Absyn::ComponentItem& item);
std::vector<Absyn::ComponentItem> getComponentitemsInElement(const Absyn::Element& element);
Absyn::ElementItem getElementAnnotationInElements(const std::vector<Absyn::ElementItem>& items);
// The annotations of the class in its sections, in the order they are
// searched: those among the public elements, then among the protected
// elements, then those of the equation and algorithm sections and the one
// after an external clause, in written order (a class written with its
// annotation after the equations has it there).
std::vector<Absyn::Annotation> classAnnotations(const std::vector<Absyn::ClassPart>& parts);
// The sections with the n-th of those annotations (in that order) replaced.
std::vector<Absyn::ClassPart> replaceClassAnnotation(const std::vector<Absyn::ClassPart>& parts, size_t n,
                                                     const Absyn::Annotation& annotation);
// The items of all public (protected) sections in order.
std::vector<Absyn::ElementItem> getPublicList(const std::vector<Absyn::ClassPart>& parts);
std::vector<Absyn::ElementItem> getProtectedList(const std::vector<Absyn::ClassPart>& parts);
// The items of the first equation section; fails when there is none.
std::vector<Absyn::EquationItem> getEquationList(const std::vector<Absyn::ClassPart>& parts);
// The items of the leading public and protected sections of the class.
std::vector<Absyn::ElementItem> getElementitemsInClass(const Absyn::Class& cls);
bool eltsHasLocalClass(const std::vector<Absyn::ElementItem>& items);
bool partsHasLocalClass(const std::vector<Absyn::ClassPart>& parts);
bool isReadOnly(const Absyn::Info& info);
// Comments: of a class body quoted (two quotes when none) and unquoted, of an
// equation item quoted, of an optional comment unquoted.
std::string getClassComment(const Absyn::ClassDef& body);
std::string getClassComment2(const Absyn::ClassDef& body);
std::string getStringComment(const Absyn::EquationItem& item);
std::string getStringComment2(const std::optional<Absyn::Comment>& comment);

// The class parts of a PARTS or CLASS_EXTENDS body; nullptr for another body.
const std::vector<Absyn::ClassPart>* classParts(const Absyn::Class& cls);
// The items of a public or protected section; nullptr for another part.
const std::vector<Absyn::ElementItem>* elementSection(const Absyn::ClassPart& part);
// The elements of every public and protected section, in order.
std::vector<const Absyn::ELEMENT*> sectionElements(const std::vector<Absyn::ClassPart>& parts);
// The class parts, failing for a body without parts.
const std::vector<Absyn::ClassPart>& requireParts(const Absyn::Class& cls);
// The class with the parts of its body replaced (other fields kept); fails for
// a body without parts.
Absyn::Class withParts(const Absyn::Class& cls, std::vector<Absyn::ClassPart> parts);

// Element lists. The public (protected) elements of a class are the items of
// all its public (protected) sections in order; they are written back as one
// section at the place of the first one (at the end when there is none).
std::vector<Absyn::ClassPart> deletePublicList(const std::vector<Absyn::ClassPart>& parts);
std::vector<Absyn::ClassPart> deleteProtectedList(const std::vector<Absyn::ClassPart>& parts);
std::vector<Absyn::ClassPart> replacePublicList(const std::vector<Absyn::ClassPart>& parts,
                                                const std::vector<Absyn::ElementItem>& items);
std::vector<Absyn::ClassPart> replaceProtectedList(const std::vector<Absyn::ClassPart>& parts,
                                                   const std::vector<Absyn::ElementItem>& items);
// Fail for a class body without class parts.
Absyn::Class addToPublic(const Absyn::Class& cls, const Absyn::ElementItem& item);
Absyn::Class addToProtected(const Absyn::Class& cls, const Absyn::ElementItem& item);

}  // namespace Session
