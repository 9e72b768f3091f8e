// The interactive session: the statements of interactive input (a command
// string of a client or the contents of a script file) as the tree walker
// builds them and the session evaluates them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/Absyn.hpp"
#include "frontend/Values.hpp"
#include "interactive/AbsynDep.hpp"
#include "runtime/Union.hpp"

namespace Types {
struct Type;
}

namespace Interactive {

struct IALG;
struct IEXP;

// One statement of interactive input.
struct InteractiveStmt : Union<IALG, IEXP> {
  using Union::Union;
};

// An algorithm statement typed at the prompt (an assignment, a loop ...).
struct IALG {
  Absyn::AlgorithmItem algorithmItem;
  bool operator==(const IALG&) const = default;
};

// An expression whose value is to be computed, calls of scripting commands
// included.
struct IEXP {
  Absyn::Exp expression;
  bool operator==(const IEXP&) const = default;
};

static_assert(ctorIndex<InteractiveStmt, IEXP>() == 1);

// All statements of one input, in input order, and whether the input ended
// with a semicolon after its last statement.
struct STATEMENTS {
  std::vector<InteractiveStmt> statements;
  bool endsWithSemicolon;
  bool operator==(const STATEMENTS&) const = default;
};
using InteractiveStmts = STATEMENTS;

// ---------------------------------------------------------------------------
// The session state as far as the driver and the library loader use it, and
// the program store's merge: the one door through which classes enter the
// stored program.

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
// of a table is built by buildEnvFromSymboltable (Interactive/variables.hpp).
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
// Evaluation of interactive input against the session state.

// The reply to the statements, one after the other, and the table the last
// one left. Fails when there is no statement or a statement fails: the caller
// keeps its table (what the statements before did outside the table stays).
std::pair<std::string, Symboltable> evaluate(const InteractiveStmts& input, const Symboltable& st, bool verbose);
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

// Merges the new program's classes into the stored program, first to last:
// at top level a class of a stored name replaces it in place and a new class
// goes in front; with a within clause each class is inserted into the package
// of that path. Never fails: a class that cannot be placed is reported (on
// standard output and in the print buffer) and it and the classes after it
// are dropped. The result keeps the stored program's within clause and build
// times.
Absyn::Program updateProgram(const Absyn::Program& newProgram, const Absyn::Program& storedProgram);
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
// The package with the class placed below it at the path of the within clause
// (replacing a public class of the same name or appended); appends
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
// TOP for a single name, WITHIN(path without its last name) otherwise.
Absyn::Within buildWithin(const Absyn::Path& path);

// The total program of a model: the model and the classes it needs. Without
// the debug flag usedep, and whenever the dependency analysis fails, that is
// the whole program. Does not fail.
Absyn::Program getTotalProgram(const Absyn::Path& path, const Absyn::Program& program);
// getTotalProgram of the program's last class; fails for a program without
// classes.
Absyn::Program getTotalProgramLastClass(const Absyn::Program& program);

// The modification of the first element argument, in order, that carries a
// modification and whose reference equals the given one; for a dotted
// reference a.rest an argument a with a class modification is searched for
// rest in turn. Redeclarations never match. Fails when nothing matches.
Absyn::Modification getModificationValue(const std::vector<Absyn::ElementArg>& args,
                                         const Absyn::ComponentRef& cref);

}  // namespace Interactive
