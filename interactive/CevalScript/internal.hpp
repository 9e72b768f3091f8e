// What the files of the scripting-command executor share: the branch
// signature, reading the typed arguments back, and the branches of each
// concern.
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/DAELow.hpp"
#include "frontend/Lookup.hpp"
#include "interactive/CevalScript.hpp"
#include "interactive/Interactive.hpp"

namespace CevalScript::detail {

using Answer = std::tuple<Env::Cache, Values::Value, Interactive::Symboltable>;

// One command call as a branch sees it.
struct Command {
  const Env::Cache& cache;
  const Env::Env& env;
  const std::vector<DAE::Exp>& args;
  const Interactive::Symboltable& st;
  ReportMode mode;

  Answer answer(const Values::Value& v) const { return {cache, v, st}; }
  Answer answer(const Values::Value& v, const Interactive::Symboltable& table) const { return {cache, v, table}; }
};

// Argument readers: each fails when the argument is absent or of another
// form.
const std::string& stringArg(const Command& c, size_t i);
bool boolArg(const Command& c, size_t i);
long intArg(const Command& c, size_t i);
const Absyn::Path& classArg(const Command& c, size_t i);
void requireArity(const Command& c, size_t n);

// The one-class program a class prints and saves as.
Absyn::Program oneClassProgram(const Absyn::Class& cls);
// The stored class the path names; fails when there is none.
Absyn::Class storedClass(const Absyn::Path& path, const Interactive::Symboltable& st);
bool existClass(const Absyn::Path& path, const Interactive::Symboltable& st);
// The class with the classes it uses, from the session's program, in the
// form instantiation reads.
SCode::Program totalSCodeProgram(const Absyn::Path& path, const Interactive::Symboltable& st);

// The branches, by concern; each fails when the call has no form of its
// command.
std::optional<Answer> programCommand(const std::string& name, const Command& c);
std::optional<Answer> settingsCommand(const std::string& name, const Command& c);
std::optional<Answer> modelCommand(const std::string& name, const Command& c);
std::optional<Answer> resultCommand(const std::string& name, const Command& c);
std::optional<Answer> plotCommand(const std::string& name, const Command& c);
std::optional<Answer> attributeCommand(const std::string& name, const Command& c);

// Simulation results shared by the result and plot commands.
// The printed name of a code-quoted variable name; fails for another form.
std::string variableName(const DAE::Exp& exp);
// The names of an array of code-quoted variable names, in order.
std::vector<std::string> variableNames(const DAE::Exp& array);
// The path of a result file the user names: an absolute name as given, any
// other joined to the current directory.
std::string resultFilePath(const std::string& name);
// The result file of the session's currentSimulationResult (a record of one
// string), evaluated in the mode given; fails when there is none.
std::pair<Env::Cache, std::string> currentResultFile(const Command& c, ReportMode mode);
// What val says when no result is current: the last simulate of the
// session failed, with its messages (reason), or it wrote a result (nullopt).
void noteSimulateOutcome(std::optional<std::string> failure);
// Why the last simulate stopped, for a run that stopped on its way and kept
// its result ("R must be positive at time 0"); nullopt after a whole run.
std::optional<std::string> stoppedRunReason();
// Why nothing of the result file can be plotted when the last simulate
// stopped before it wrote a row (a text naming the reason); nullopt when
// the run wrote rows, or ran whole, or the file cannot be read.
std::optional<std::string> stoppedWithoutRows(const std::string& file);
// Queues why the last read of data sets of a result file failed, as the
// reader wrote it on standard error (nothing when it gave no reason).
void queueResultReadFailure();

// The model services of the other files of the executor.
// What a model build gives: the executable's prefix, the method, the table
// and the initial-values file, and the directory the build ran in (the
// temporary directory under storeInTemp, else the current one).
struct BuiltModel {
  Env::Cache cache;
  std::string prefix;
  std::string method;
  Interactive::Symboltable st;
  std::string initFile;
  std::string directory;
};
BuiltModel buildModel(const Command& c);
BuiltModel buildModelGrivel(const Command& c);
Answer checkModel(const Command& c, const Absyn::Path& path);
// Every class of the class's tree checked in turn, with a line on standard
// output for each; the reply "done", or "Error checking: " and the path.
Answer checkAllModelsRecursive(const Command& c, const Absyn::Path& path);
// A class translated into the code files of the prefix the expression
// evaluates to, in the current directory: the reply, the session as it came
// in, the equation system after inlining, the link libraries and the
// directory of the class's file.
struct Translation {
  Env::Cache cache;
  Values::Value value;
  Interactive::Symboltable st;
  DAELow::DAELow dlow;
  std::vector<std::string> libs;
  std::string fileDir;
};
Translation translateModel(const Command& c, const Absyn::Path& path, const DAE::Exp& prefix, bool addDummy);
// The prefix the expression evaluates to (a String); fails otherwise.
std::pair<Env::Cache, std::string> extractFilePrefix(const Command& c, const DAE::Exp& prefix);
// Fails, queuing a message naming it, for a prefix that is not a plain file
// name (or path): the prefix of a build reaches its commands.
void requireBuildablePrefix(const std::string& prefix);
// Fails, queuing a message with the reason, for a prefix whose files
// cannot be written from the current directory (a folder that does not
// exist, names too long for the system) or would be written over a file of
// the user's (a file the session loaded or ran, a name ending in .mo, .mos
// or .mof). A build (`build`: the program, the initial-values, library list,
// log and result files besides the code files and the makefile) also refuses
// an absolute prefix: its files are named from its directory.
void requireWritablePrefix(const std::string& prefix, const Interactive::Symboltable& st, bool build);
// Notes a script that runScript runs, as a file of the user's.
void noteScriptRun(const std::string& file);
// The settings of a build call, its arguments evaluated in the order
// fileNamePrefix, startTime, stopTime, numberOfIntervals, tolerance, method,
// options; fails (with a line in the error buffer) for a call of another
// shape or an argument of the wrong kind.
struct SimulationSettings {
  Env::Cache cache;
  std::string initFile;
  double startTime, stopTime, numberOfIntervals, tolerance;
  std::string method, options;
};
SimulationSettings calculateSimulationSettings(const Command& c);

// The simulation-code generator's writers (generator.cpp). The functions
// file (the cache, libraries, function definitions, changed
// system and flat model), then inlining, the model file and the makefile
// (which searches the folders of the files, in the source program, of the
// external functions too): gives the cache, the libraries and the system
// after inlining.
struct GeneratedModel {
  Env::Cache cache;
  std::vector<std::string> libs;
  DAELow::DAELow dlow;
};
struct ModelFiles {
  std::string prefix, modelFile, functionsFile, makefile, fileDir;
};
GeneratedModel generateModelFiles(const Env::Cache& cache, const Env::Env& env, const SCode::Program& program,
                                  const DAE::DAElist& dae, const DAELow::DAELow& indexed,
                                  const DAELow::MatchingResult& matched, const std::vector<std::vector<long>>& comps,
                                  const Absyn::Path& path, const ModelFiles& files,
                                  const Absyn::Program& sourceProgram);
// The initial-values file.
void generateInitData(const DAELow::DAELow& dlow, const Absyn::Path& path, const std::string& prefix,
                      const std::string& initFile, double startTime, double stopTime, double intervals,
                      double tolerance, const std::string& method, const std::string& options);
// The two exports (export.cpp): (cache, table, XML text, the note naming
// the written file), and the matrix script's reply.
std::tuple<Env::Cache, Interactive::Symboltable, std::string, std::string> dumpXMLDAE(const Command& c);
Answer getIncidenceMatrix(const Command& c, const Absyn::Path& path, const DAE::Exp& prefix);
Answer translateGraphics(const Command& c, const Absyn::Path& path);

// What a generation read of the environment of its call: the look-ups of
// the functions in order, each with its class and scope or failed, and
// whether it read the environment otherwise (record types of union types).
struct FunctionLookup {
  Absyn::Path path;
  std::optional<Lookup::ClassResult> found;
};
struct GenerationReads {
  std::vector<FunctionLookup> lookups;
  bool otherReads = false;
};
// The steps of cevalGenerateFunction (function.cpp): the checks first, which
// fail under nogen and for the functions of an external object and leave
// the cache as the check gives it; then the library generated and built,
// counting the clears of the print buffer it makes and noting its reads of
// the environment where reads is given.
void externalObjectCheck(Env::Cache& cache, const Env::Env& env, const Absyn::Path& path);
std::pair<Env::Cache, std::string> generateFunctionLibrary(const Env::Cache& cache, const Env::Env& env,
                                                           const Absyn::Path& path, const std::string& directory,
                                                           const std::string& name, int& clears,
                                                           GenerationReads* reads,
                                                           const std::vector<std::string>& includeDirectories,
                                                           const Absyn::Program* program = nullptr,
                                                           std::vector<Absyn::Path>* functions = nullptr);
// Notes that the library of the function is about to be generated in the
// directory ("" for the current one): a library kept for another function
// of the same C name no longer stands.
void noteGeneratedLibrary(const Absyn::Path& path, const std::string& directory);

}  // namespace CevalScript::detail
