/*
 * Gives the driver and the command server one thin layer over the parser, the printers, the
 * session evaluator, the translation and the Corba server. Most functions pass straight on to
 * another module, while evaluateCommandStatements, skelp and simcodegen chain several calls. In a
 * translation the data runs from the simplified classes through instantiation, lowering, incidence
 * matrices and matching to the strong components, from which the code generators work. The
 * matching result carries its own system, matrices and assignments, and the later steps read
 * those. Trouble is signalled by a Failure, except that the string parsers return a status text
 * for the caller to test.
 */
#include "interactive/Main/steps.hpp"

#include <cstdio>

#include "model/Dump.hpp"
#include "model/DumpGraphviz.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/Session/traversal.hpp"
#include "interactive/Interactive/variables.hpp"
#include "interactive/Main.hpp"
#include "backend/Inline.hpp"
#include "codegen/TaskGraph.hpp"
#include "codegen/SimCodegen.hpp"
#include "interactive/CevalScript.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/Corba.hpp"
#include "codegen/TaskGraphBackend.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"
#include "parser/Parser.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "template/TplMain.hpp"
#include "util/Debug.hpp"

namespace Main::steps {

// --- parse entry points --------------------------------------------------------------

Absyn::Program parseFile(const std::string& fileName) { return Parser::parseFile(fileName); }

Interactive::InteractiveStmts parseExpFile(const std::string& fileName) { return Parser::parseExpFile(fileName); }

// The program may be used only when the status beside it is "Ok"; classDefinitions requires this,
// while noParserAccepts reads nothing but the status.
std::pair<Absyn::Program, std::string> parseString(const std::string& text) { return Parser::parseString(text); }

// Parses the text and keeps only the status, for a caller that has to explain a refusal and does
// not want the statements.
std::string parseExpStringStatus(const std::string& text) { return Parser::parseExpString(text).second; }

// --- printers ----------------------------------------------------------------------

void dump(const Absyn::Program& program) { Dump::dump(program); }

void dumpGraphviz(const Absyn::Program& program) { DumpGraphviz::dump(program); }

std::string unparseStr(const Absyn::Program& program) { return Dump::unparseStr(program); }

std::string unparseWithin(const Absyn::Within& within) { return Dump::unparseWithin(0, within); }

// --- the session (interactive evaluation, total program) ---------------------------

// The session evaluator: the statements one after another against the table,
// giving the collected reply text and the final table.
std::pair<std::string, Interactive::Symboltable> evaluate(const Interactive::InteractiveStmts& statements,
                                                          const Interactive::Symboltable& st, bool verbose) {
  return Interactive::evaluate(statements, st, verbose);
}

// For a caller that gives its table up: st is moved on to the evaluator and should not be read
// again. A const table, as in evaluateCommandStatements, selects the overload above.
std::pair<std::string, Interactive::Symboltable> evaluate(const Interactive::InteractiveStmts& statements,
                                                          Interactive::Symboltable&& st, bool verbose) {
  return Interactive::evaluate(statements, std::move(st), verbose);
}

std::pair<std::string, Interactive::Symboltable> evaluateCommandStatements(const std::string& command,
                                                                           const Interactive::Symboltable& st) {
  auto [statements, status] = Parser::parseExpString(command);
  // Statements from a refused text are not evaluated; the Failure lets handleCommand go on to its
  // next reading.
  require(status == "Ok");
  auto result = steps::evaluate(statements, st, false);
  // The dump comes after the evaluation, so a command that fails while being evaluated leaves no
  // dump of its statements.
  Debug::fprint("dump", "\n--------------- Parsed expression ---------------\n");
  Debug::fcall("dump", [](const Interactive::InteractiveStmts& s) { Dump::dumpIstmt(s); }, statements);
  return result;
}

void typeCheckFunction(const Absyn::Program& program, const Interactive::Symboltable& st) {
  Interactive::typeCheckFunction(program, st);
}

Absyn::Program getTotalProgram(const Absyn::Path& path, const Absyn::Program& program) {
  return Interactive::getTotalProgram(path, program);
}

Absyn::Program getTotalProgramLastClass(const Absyn::Program& program) {
  return Interactive::getTotalProgramLastClass(program);
}

Absyn::Program transformFlatProgramInteractive(const Absyn::Program& program) {
  return Interactive::transformFlatProgram(program);
}

// Of the table only the variables are handed on; the stored program plays no part in this step.
Absyn::Program addScope(const Absyn::Program& program, const Interactive::Symboltable& st) {
  return Interactive::addScope(program, st.variables);
}

// --- model translation (simplified classes, instantiation, back end) ---------------

SCode::Program translateAbsyn2SCode(const Absyn::Program& program) {
  return SCodeUtil::translateAbsyn2SCode(program);
}

// Instantiates the program without naming a class. Only the cache and the DAE are taken from the
// result, and the environment is left empty; a caller that needs one must use instantiateClass.
Instantiation instantiate(const SCode::Program& program) {
  Inst::ProgramResult r = Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program);
  return Instantiation{r.cache, Env::Env{}, r.dae};
}

// Starts, like instantiate, from an empty cache and an empty instance hierarchy, so nothing from
// an earlier instantiation is reused.
Instantiation instantiateClass(const SCode::Program& program, const Absyn::Path& className) {
  Inst::EnvDaeResult r =
      Inst::instantiateClass(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program, className);
  return Instantiation{r.cache, r.env, r.dae};
}

// Both switches on: a dummy state for a model without states, simple
// equations removed and der() of expressions expanded.
DAELow::DAELow lowerDae(const DAE::DAElist& dae) { return DAELow::lower(dae, true, true); }

// The second matrix is made from the first, so the two always describe the same system. They have
// to travel as a pair, since the matching takes both.
Incidence incidenceMatrices(const DAELow::DAELow& dlow) {
  DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(dlow);
  return Incidence{m, DAELow::transposeMatrix(m)};
}

void dumpIncidenceMatrices(const Incidence& inc) {
  DAELow::dumpIncidenceMatrix(inc.m);
  DAELow::dumpIncidenceMatrixT(inc.mt);
}

// Runs with index reduction, the size check and rematching switched on. Index reduction can change
// the system, so later steps must take the system and the matrices from the result and not from
// dlow and inc.
DAELow::MatchingResult matchingAlgorithm(const DAELow::DAELow& dlow, const Incidence& inc) {
  return DAELow::matchingAlgorithm(dlow, inc.m, inc.mt,
                                   DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION,
                                                           DAELow::SizeCheckChoice::CHECK_SIZES,
                                                           DAELow::RematchChoice::REMATCH});
}

// The matrices of the result are wrapped as an Incidence to share the printer above. Of the two
// assignments only ass1 is printed.
void dumpMatched(const DAELow::MatchingResult& matched) {
  dumpIncidenceMatrices(Incidence{matched.m, matched.mt});
  DAELow::dump(matched.dlow);
  DAELow::dumpMatching(matched.ass1);
}

std::vector<std::vector<long>> strongComponents(const DAELow::MatchingResult& matched) {
  return DAELow::sortedBlocks(matched);
}

void dumpComponents(const std::vector<std::vector<long>>& comps) { DAELow::dumpComponents(comps); }

std::string componentsGraphStr(const DAELow::MatchingResult& matched) {
  return DAELow::dumpComponentsGraphStr(DAELow::systemSize(matched.dlow), matched.m, matched.mt, matched.ass1,
                                        matched.ass2);
}

// Builds, merges and schedules a task graph and generates code from it. A processor count of 0
// switches the step off and nothing is written. No graph is passed between the calls, so
// TaskGraphBackend works on state it holds itself and the order of the calls matters.
void skelp(const DAELow::MatchingResult& matched, const std::vector<std::vector<long>>& comps) {
  if (ZubOptions::noProc() == 0) return;
  try {
    DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(matched.dlow));
    TaskGraph::buildTaskgraph(indexed, matched.ass1, matched.ass2, comps);
    // Written before the merge, so that model.viz shows the graph as built and merged_model.viz
    // the graph after merging.
    TaskGraphBackend::dumpGraph("model.viz");
    const double l = ZubOptions::latency();
    const double b = ZubOptions::bandwidth();
    // The two clock readings enclose the merge alone; building and dumping the graph are not part
    // of the printed time.
    const double t1 = clock_();
    TaskGraphBackend::merge(l, b);
    const double t2 = clock_();
    print("task merging took " + realString(t2 - t1) + " seconds\n");
    TaskGraphBackend::dumpMergedGraph("merged_model.viz");
    TaskGraphBackend::schedule(ZubOptions::noProc());
    auto sizes = DAELow::calculateSizes(indexed);
    print("=======\nnp =" + intString(std::get<2>(sizes)) + "=======\n");
    TaskGraphBackend::generateCode(std::get<0>(sizes), std::get<1>(sizes), std::get<2>(sizes));
    print("done\n");
    return;
  } catch (const Failure&) {
  }
  // The caught Failure is replaced by a new one, so the caller still sees the step fail, with a
  // trace line under the "failtrace" flag.
  Debug::fprint("failtrace", "-skelp failed\n");
  fail();
}

// Writes the simulation files for one class. With the stem M these are M_functions.cpp, M.cpp,
// M_init.txt and M.makefile, in that order. Without the flag for simulation code it returns before
// it clears a buffer or writes a file.
void simcodegen(const SimcodegenInput& in, const DAELow::MatchingResult& matched,
                const std::vector<std::vector<long>>& comps) {
  if (!ZubOptions::generateSimulationCode()) return;
  // Prints a progress line with the clock value, and only under the "execstat" flag.
  auto stamp = [](const std::string& text) {
    Debug::fcall("execstat", [](const std::string& s) { print(s); }, text + realString(clock_()) + "\n");
  };
  stamp("*** Main -> entering simcodgen: ");
  // Both buffers are emptied, so whatever earlier steps left in them has to be read before this
  // call.
  PrintBuffer::clearError();
  PrintBuffer::clear();
  // Nothing is written when the makefile could not be.
  CevalScript::requireInstallationDirectory();
  stamp("*** Main -> simcodgen -> translateDae: ");
  // Works from the inside out: start-value algorithms first, then the translation, then the
  // values. The matched system itself stays as it was, and its assignments and matrices are used
  // again below.
  const DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(DAELow::algorithmsFromStartValues(matched.dlow)));
  Debug::fcall("dumpindxdae", [](const DAELow::DAELow& d) { DAELow::dump(d); }, indexed);
  // The printed class name is the stem; bytes outside [A-Za-z0-9_.] (a
  // quoted name) are encoded, so that the name cannot reach another file,
  // break the model file's include line or the makefile's recipe.
  const std::string cname = CevalScript::defaultFilePrefix(in.className);
  const std::string dir = CevalScript::getFileDir(Absyn::pathToCref(in.className), in.program);
  stamp("*** Main -> simcodgen -> generateFunctions: ");
  // This file name must be the same as the one given to generateSimulationCode. The result also
  // supplies the DAE that the following steps continue with, in place of indexed.
  const SimCodegen::FunctionsResult fr = SimCodegen::generateFunctions(
      in.cache, in.env, in.simplified, in.functionsDae, indexed, in.className, cname + "_functions.cpp");
  // Inlining needs the functions just collected, so it cannot come earlier. The model code and the
  // initial data are both made from the inlined system and so agree with each other.
  const DAELow::DAELow inlined = Inline::inlineCalls(fr.functions, fr.dae);
  SimCodegen::generateSimulationCode(fr.flatModel, inlined, matched.ass1, matched.ass2, matched.m, matched.mt, comps,
                                     in.className, cname + ".cpp", cname + "_functions.cpp", dir);
  SimCodegen::generateInitData(inlined, in.className, cname, cname + "_init.txt", 0.0, 1.0, 500.0, 1e-06, "dassl",
                               "");
  // Comes last because it needs the libraries found by generateFunctions. The directories of
  // external files are looked up in the DAE from before inlining.
  SimCodegen::generateMakefile(cname + ".makefile", cname, fr.libs, dir,
                               SimCodegen::externalFileDirectories(fr.functions, fr.dae, in.program));
}

// --- templates and the CORBA server ------------------------------------------------

// A template file translated into its ".mo" file.
void tplMain(const std::string& fileName) { TplMain::main(fileName); }

// The CORBA server: started once, then one command and its reply at a time.
void corbaInitialize() { Corba::initialize(); }

std::string corbaWaitForCommand() { return Corba::waitForCommand(); }

void corbaSendReply(const std::string& reply) { Corba::sendReply(reply); }

void corbaClose() { Corba::close(); }

}  // namespace Main::steps
