// The steps of the driver, the library loader and the program store that run
// through other modules, among them modules not built yet (printers,
// simplified classes, the session evaluator, instantiation and everything
// after it, templates, the CORBA server). Each step is one function here: it calls its
// module once that exists, and until then it fails the way a failing function
// does, so the road it belongs to takes its next case or ends in the
// specified report. With the debug flag failtrace a failing missing step says
// so in the error buffer.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "model/DAE.hpp"
#include "backend/DAELow.hpp"
#include "model/Absyn.hpp"
#include "frontend/Env.hpp"
#include "model/SCode.hpp"
#include "interactive/Interactive.hpp"

namespace Main::steps {

// --- parse entry points ------------------------------------------------------
// Parses a file (the flat-model parser for "*.mof"); queues the message of an
// unreadable file or a syntax error and fails.
Absyn::Program parseFile(const std::string& fileName);
// Parses a text as class definitions: the program and the status "Ok" or the
// parser's error text.
std::pair<Absyn::Program, std::string> parseString(const std::string& text);
// The status of parsing a text as interactive statements ("Ok" or the error).
std::string parseExpStringStatus(const std::string& text);

// --- printers ----------------------------------------------------------------
// The constructor-form dump of a program, into the print buffer.
void dump(const Absyn::Program& program);
// The Graphviz tree of a program, on standard output.
void dumpGraphviz(const Absyn::Program& program);
// A program as Modelica source text.
std::string unparseStr(const Absyn::Program& program);
// "within " + the dotted path + ";\n" ("" for TOP).
std::string unparseWithin(const Absyn::Within& within);

// Parses a script file as interactive statements; queues the message of an
// unreadable file or a syntax error and fails.
Interactive::InteractiveStmts parseExpFile(const std::string& fileName);

// --- the session ---------------------------------------------------------------
// The session evaluator: the statements one after another against st (each
// statement's reply kept when verbose), giving the collected reply text and
// the final table.
std::pair<std::string, Interactive::Symboltable> evaluate(const Interactive::InteractiveStmts& statements,
                                                          const Interactive::Symboltable& st, bool verbose);
// The same with the table taken over (see Interactive::evaluate).
std::pair<std::string, Interactive::Symboltable> evaluate(const Interactive::InteractiveStmts& statements,
                                                          Interactive::Symboltable&& st, bool verbose);
// Command handler, case 3, steps 3 to 5: parse the command as interactive
// statements, evaluate them (not verbose) and, under "dump", dump them.
std::pair<std::string, Interactive::Symboltable> evaluateCommandStatements(const std::string& command,
                                                                           const Interactive::Symboltable& st);
// Instantiates the function classes of the program; fails when one does not
// instantiate as a function, and for a program without classes.
void typeCheckFunction(const Absyn::Program& program, const Interactive::Symboltable& st);
// The class at the path with the classes it uses.
Absyn::Program getTotalProgram(const Absyn::Path& path, const Absyn::Program& program);
Absyn::Program getTotalProgramLastClass(const Absyn::Program& program);
// Qualified names of a flat model file turned into single identifiers.
Absyn::Program transformFlatProgramInteractive(const Absyn::Program& program);
// The session variable "scope" puts a parsed command's classes into a
// package.
Absyn::Program addScope(const Absyn::Program& program, const Interactive::Symboltable& st);

// --- model translation -----------------------------------------------------------
SCode::Program translateAbsyn2SCode(const Absyn::Program& program);
// What instantiation gives the road: the cache, the environment (the road
// without libraries passes the empty one on) and the flat model.
struct Instantiation {
  Env::Cache cache;
  Env::Env env;
  DAE::DAElist dae;
};
// Every class of the program: functions implicitly, the others fully.
Instantiation instantiate(const SCode::Program& program);
// The one class at the path.
Instantiation instantiateClass(const SCode::Program& program, const Absyn::Path& className);

// The lowering of the flat model into an equation system, the back end's
// first step.
DAELow::DAELow lowerDae(const DAE::DAElist& dae);
// The structural analysis of the back end, one step each: the incidence
// matrix and its transpose, their dumps, the matching with index reduction,
// the matched system's dumps, the blocks, the block-graph text.
struct Incidence {
  DAELow::IncidenceMatrix m;
  DAELow::IncidenceMatrixT mt;
};
Incidence incidenceMatrices(const DAELow::DAELow& dlow);
void dumpIncidenceMatrices(const Incidence& inc);
DAELow::MatchingResult matchingAlgorithm(const DAELow::DAELow& dlow, const Incidence& inc);
void dumpMatched(const DAELow::MatchingResult& matched);
std::vector<std::vector<long>> strongComponents(const DAELow::MatchingResult& matched);
void dumpComponents(const std::vector<std::vector<long>>& comps);
std::string componentsGraphStr(const DAELow::MatchingResult& matched);
// The parallel-code road when +n= gives a processor count other than 0.
void skelp(const DAELow::MatchingResult& matched, const std::vector<std::vector<long>>& comps);
// The simulation code under +s; nothing without it. Writes the functions
// file, the model file, the initial-values file and the makefile of the
// class (stem: the class path's dotted text, other bytes encoded).
struct SimcodegenInput {
  const Env::Cache& cache;
  const Env::Env& env;
  const SCode::Program& simplified;
  const Absyn::Program& program;
  const DAE::DAElist& functionsDae;
  const Absyn::Path& className;
};
void simcodegen(const SimcodegenInput& in, const DAELow::MatchingResult& matched,
                const std::vector<std::vector<long>>& comps);

// --- templates and the CORBA server -----------------------------------------------
void tplMain(const std::string& fileName);
void corbaInitialize();
std::string corbaWaitForCommand();
void corbaSendReply(const std::string& reply);
void corbaClose();

}  // namespace Main::steps
