// The compiler driver: module initialisation, the main function that the
// program entry calls with the arguments that are not runtime options, the
// settings script, the batch roads for model, script and template files, the
// interactive command handler with its server loops, and the usage text.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "interactive/Interactive.hpp"

namespace Main {

// Initialises every module of the compiler once, through the initialisers of
// the modules the driver imports. A second call does nothing.
void initModule();

// Runs the compiler on the command-line arguments (in command-line order).
// Returns when the work ended normally; fails otherwise (after the error
// report).
void main(const std::vector<std::string>& args);

// The usage text of the compiler, on standard output.
void printUsage();

// The settings script named after "-s" in the arguments; the empty symbol
// table when there is none.
Interactive::Symboltable readSettings(const std::vector<std::string>& args);
Interactive::Symboltable readSettingsFile(const std::string& fileName);

// The batch mode: the first argument is the file, the others libraries.
void translateFile(const std::vector<std::string>& args);

// Server modes and the command handler.
void interactivemode(const std::vector<std::string>& args, const Interactive::Symboltable& st);
void interactivemodeCorba(const std::vector<std::string>& args, const Interactive::Symboltable& st);
void serverLoop(long connection, const Interactive::Symboltable& st);
// (keep serving, reply, symbol table for the next command).
std::tuple<bool, std::string, Interactive::Symboltable> handleCommand(const std::string& command,
                                                                      const Interactive::Symboltable& st);
// handleCommand for a caller whose table gives way to the one returned (the
// server loops): the program the table holds may be changed in place, so
// that an edit costs its own work and not the program's size; a command that
// fails leaves it as it was. The caller keeps no other handle of it that
// must stay unchanged.
std::tuple<bool, std::string, Interactive::Symboltable> handleOwnedCommand(const std::string& command,
                                                                           const Interactive::Symboltable& st);
std::string makeClassDefResult(const Absyn::Program& program);
std::string makeDebugResult(const std::string& flag, const std::string& text);

// Driver utilities.
void showErrors(const std::string& errorText, const std::string& messages);
void isModelicaFile(const std::string& fileName);         // fails unless *.mo or *.mof
void isFlatModelicaFile(const std::string& fileName);     // fails unless *.mof
void isModelicaScriptFile(const std::string& fileName);   // fails unless *.mos
void isCodegenTemplateFile(const std::string& fileName);  // fails unless *.tpl
Absyn::Program transformFlatProgram(const Absyn::Program& program, const std::string& fileName);
Absyn::Path createPathFromStringList(const std::vector<std::string>& names);

// Loads the libraries by name from the library path into the stored program;
// names that cannot be loaded are noted in the error buffer and skipped.
Interactive::Symboltable loadLibs(const std::vector<std::string>& names, const Interactive::Symboltable& st);

// Whether a back end was asked for ("+s", debug flag blt, or "+n=" above 0).
bool runBackendQ();
// The flat model unchanged; with "+m" a deprecation notice on standard
// output first.
DAE::DAElist fixModelicaOutput(const DAE::DAElist& dae);
// The back-end driver: (cache, environment, simplified program, program,
// flat model to lower, flat model of the functions, class path). Returns at
// once unless runBackendQ; fails when the back end fails.
void optimizeDae(const Env::Cache& cache, const Env::Env& env, const SCode::Program& simplified,
                 const Absyn::Program& program, const DAE::DAElist& dae, const DAE::DAElist& functionsDae,
                 const Absyn::Path& className);

}  // namespace Main
