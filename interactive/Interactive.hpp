// The interactive session: the statements of interactive input (a command
// string of a client or the contents of a script file) as the tree walker
// builds them and the session evaluates them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/Absyn.hpp"
#include "frontend/Values.hpp"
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

// The session state; so far the stored program and the session variables in
// the order of their first assignment. The session's other fields
// (dependency table, instantiated classes, compiled functions, loaded files)
// come with the session evaluator.
struct SYMBOLTABLE {
  Absyn::Program program;
  std::vector<InteractiveVariable> variables;
  bool operator==(const SYMBOLTABLE&) const = default;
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
