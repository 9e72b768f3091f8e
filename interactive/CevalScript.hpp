// The scripting commands: the executor of the commands a user types at the
// prompt, a client sends or a script holds (load, save, list, run a script,
// settings, instantiate, simulate ...), and the evaluation of the escapes in
// quoted syntax trees. A command changes the session's table, the settings,
// the environment, the current directory, the message queue or the print and
// error buffers; the module's own state is the function libraries generated
// for evaluations without a session, which every command forgets.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codegen/SimCodegen.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "interactive/Interactive.hpp"

namespace CevalScript {

using Ceval::ReportMode;
using SymbolTable = std::optional<Interactive::Symboltable>;

// Installs the scripting commands and the generation of compiled functions
// into constant evaluation (Ceval::later), which stands below them. Runs
// once; the driver's start runs it.
void initModule();

// Runs the scripting command the typed call names (a CALL of a single
// identifier whose arguments the typing completed). Fails for another
// expression, an unknown name, an argument list of no form of the command
// and a failing command without a fall-back: constant evaluation then goes
// on with its other ways.
std::tuple<Env::Cache, Values::Value, Interactive::Symboltable> cevalInteractiveFunctions(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
    const Interactive::Symboltable& st, ReportMode mode);

// Quoted code with its escapes Eval(e) replaced by the quoted expression that
// e evaluates to; an escape that does not evaluate to one stays. Fails for
// the node kinds that cannot be searched (partial application, pattern
// matching, list forms).
std::pair<Env::Cache, Absyn::Exp> cevalAstExp(const Env::Cache& cache, const Env::Env& env,
                                              const Absyn::Exp& exp, bool impl,
                                              const SymbolTable& st, ReportMode mode);
std::pair<Env::Cache, std::vector<Absyn::Exp>> cevalAstExpList(const Env::Cache& cache,
                                                               const Env::Env& env,
                                                               const std::vector<Absyn::Exp>& exps,
                                                               bool impl, const SymbolTable& st,
                                                               ReportMode mode);
// A quoted component declaration with the escapes of its items' dimensions
// and modifications replaced; fails for any other element.
std::pair<Env::Cache, Absyn::Element> cevalAstElt(const Env::Cache& cache, const Env::Env& env,
                                                  const Absyn::Element& element, bool impl,
                                                  const SymbolTable& st, ReportMode mode);

// The value at the time of the variable in the result file of the session's
// currentSimulationResult, interpolated linearly; fails without a table,
// without a current result, for a name or "time" the file does not hold and
// for a time outside the result. The array form answers an ARRAY of REAL,
// one per time in their order.
std::pair<Env::Cache, double> cevalVal(const Env::Cache& cache, const Env::Env& env, const SymbolTable& st,
                                       double time, const std::string& name);
std::pair<Env::Cache, Values::Value> cevalValArray(const Env::Cache& cache, const Env::Env& env,
                                                   const SymbolTable& st, const std::vector<double>& times,
                                                   const std::string& name);

// Compiled functions. cevalGenerateFunction writes N.c (the fixed header,
// then the C code of the function, every function it calls and the record
// types they need) and N.makefile into the directory ("" for the current
// one), and builds the shared library N.so there with the build script; N is
// Ceval::compiledFunctionName of the path. Files that N.c includes are read
// from the directory, then from the include directories in their order, then
// (with the program given) from the folders of the files of the external
// functions generated, relative ones taken from the current directory; the
// include directories and those folders are searched for libraries too. The
// process is back in its directory on every exit. Fails under the flag
// nogen, for the constructor or destructor of an external object, and when a
// step fails. With functions given, it receives the paths of the function
// and of every function it calls that the library holds.
std::pair<Env::Cache, std::string> cevalGenerateFunction(const Env::Cache& cache, const Env::Env& env,
                                                         const Absyn::Path& path, const std::string& directory,
                                                         const std::vector<std::string>& includeDirectories = {},
                                                         const Absyn::Program* program = nullptr,
                                                         std::vector<Absyn::Path>* functions = nullptr);
// As cevalGenerateFunction, for an evaluation without a session: a call
// that repeats one made since the last command (the same function,
// directory, settings and an equal environment, in the same state of the
// message queue) gives the outcome of the first again with its effects (its
// messages queued again in order, its buffer text), without generating or
// building again; a library is taken again only while its file is there.
std::pair<Env::Cache, std::string> cevalGenerateFunctionOnce(const Env::Cache& cache, const Env::Env& env,
                                                             const Absyn::Path& path, const std::string& directory,
                                                             const std::vector<std::string>& includeDirectories = {});
// Forgets the generations kept (every command; tests).
void forgetGeneratedFunctions();
// The flat definitions of the function and, depth first, of the functions it
// calls, each once (visited: the paths already collected); the visited list
// returned holds the paths collected.
std::tuple<Env::Cache, DAE::DAElist, std::vector<Absyn::Path>> cevalGenerateFunctionDAEs(
    const Env::Cache& cache, const Absyn::Path& path, const Env::Env& env, const std::vector<Absyn::Path>& visited);
// The 19 lines every function file begins with, and the makefile of the
// function library N (repeated libraries keep their last place), which
// searches the include directories for included files and libraries and
// takes the run-time directories as its run-time search path (the folders
// of the external functions' files, where their shared libraries lie).
const std::string& functionFileHeader();
std::string functionMakefile(const std::string& name, const std::vector<std::string>& libs,
                             const std::vector<std::string>& includeDirectories = {},
                             const std::vector<std::string>& runtimeDirectories = {});

// The default file name prefix of a build (Static::defaultFilePrefix).
using Static::defaultFilePrefix;

// The directory of the file the class was loaded from, "/" separated, or ""
// when the class is not stored or has no file.
std::string getFileDir(const Absyn::ComponentRef& cref, const Absyn::Program& program);

// The start of a model makefile (SimCodegen::generateMakefileHeader).
using SimCodegen::generateMakefileHeader;
// Runs the installation's build script H/bin/Compile (H: the installation
// directory without double quotes) on the prefix, with "noclean" as second
// argument when the word is given, VORAZAZOVAV=H in its environment and its
// output in prefix + ".log"; prefix + ".libs" holds the libraries first. No
// shell is involved. On failure queues what it can find out (the build log,
// a missing compile command or build script) and fails. fileDir is not used.
void compileModel(const std::string& prefix, const std::vector<std::string>& libs, const std::string& fileDir,
                  const std::string& noClean);
// Fails, naming the missing variable in the error buffer, when the
// installation directory (VORAZAZOVAV) is not set: generated code cannot be
// given its makefile without it.
void requireInstallationDirectory();

// The value of the named built-in attribute ("unit", "start", "stateSelect"
// ...) of the variable in the class: read from the class's instantiation the
// session stored, else from a new one, which the table returned then holds.
// For "stateSelect" an attribute given as an expression answers its printed
// text; every other answer is a value binding's value. Fails when the class
// reference has subscripts on its last part, the class cannot be
// instantiated, the attribute names no variable or its binding is of the
// other kind; the table is then unchanged.
std::tuple<Env::Cache, Values::Value, Interactive::Symboltable> getBuiltinAttribute(
    const Env::Cache& cache, const DAE::ComponentRef& classRef, const DAE::ComponentRef& varRef,
    const std::string& attribute, const Interactive::Symboltable& st);

// The file prefix the expression evaluates to, implicitly with the table;
// fails unless the value is a String and a table comes back.
std::pair<Env::Cache, std::string> extractFilePrefix(const Env::Cache& cache, const Env::Env& env,
                                                     const DAE::Exp& prefix, const Interactive::Symboltable& st,
                                                     ReportMode mode);
// With true, into the temporary directory of the settings; a missing
// setting or a failed change leaves the process where it is. Never fails.
void changeToTempDirectory(bool toTemp);

// The class visitor of a build: the class the target path names (a local
// class by its enclosing path and name, a top-level one by its name) gets
// the current time as its build time; every other class comes back as it
// was. Never fails.
std::tuple<Absyn::Class, std::optional<Absyn::Path>, Absyn::Path> setBuildTimeVisitor(
    const std::tuple<Absyn::Class, std::optional<Absyn::Path>, Absyn::Path>& visit);

// The quote character of command lines on Windows; "" elsewhere.
std::string winCitation();
// "noclean" for the literal true, "" for any other expression.
std::string extractNoCleanCommand(const DAE::Exp& exp);
std::string generateMakefilename(const std::string& prefix);
// "OK" when the check reply holds "successfully", else "FAILED!".
std::string failOrSuccess(const std::string& reply);
// WITHIN of the path without its last name, TOP for a single name.
Absyn::Within getWithinStatement(const Absyn::Path& path);
Absyn::Path joinPaths(const std::string& name, const Absyn::Path& parent);

}  // namespace CevalScript
