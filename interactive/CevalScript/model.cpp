// The model commands: instantiating a stored class, simulating, building,
// checking, translating and exporting it.
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Inst/instantiation.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/SCodeUtil.hpp"
#include "frontend/SCodeUtil/skipped.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "frontend/Session/instantiated.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "base/ZubOptions.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"
#include "model/Error.hpp"

#include <cstdio>
#include <optional>
#include <vector>
#include <fstream>

namespace CevalScript::detail {

namespace {

Values::Value simulationResult(const std::string& text) {
  return Values::RECORD{Absyn::IDENT{"SimulationResult"}, {Values::STRING{text}}, {"resultFile"}, -1};
}

Interactive::Symboltable storeInstantiated(const Interactive::Symboltable& st,
                                           const Interactive::InstantiatedClass& entry) {
  return Interactive::withInstantiatedClasses(
      st, Interactive::addInstantiatedClass(Interactive::instantiatedClassesOf(st), entry));
}

// Queues the refusal of the outermost class not loaded whole that a leading
// part of the path names (T.Top of T.Top.Inner): the class the path names
// may be text that was skipped.
void refuseThroughNotWhole(const Absyn::Path& path, const Absyn::Program& program) {
  if (!SCodeUtil::anyNotLoadedWhole()) return;
  std::vector<Absyn::Path> heads;
  for (Absyn::Path head = path; head.is<Absyn::QUALIFIED>();) {
    head = Absyn::stripLast(head);
    heads.insert(heads.begin(), head);
  }
  for (const Absyn::Path& head : heads) {
    std::optional<Absyn::Class> cls;
    try {
      cls = Interactive::getPathedClassInProgram(head, program);
    } catch (const Failure&) {
      return;
    }
    if (const std::optional<SCodeUtil::SkippedText> where = SCodeUtil::notLoadedWholeClass(*cls)) {
      Error::addMessage(Error::GENERIC_TRANSLATION_ERROR,
                        {"class " + Absyn::pathString(head) + " was not loaded whole: " + SCodeUtil::describe(*where)});
      return;
    }
  }
}

// The flat model's text; when instantiation fails the error buffer is left as
// it was before and its text is the reply. A class not stored is an unknown
// model, with the refusal of a class not loaded whole that its path reads
// through queued.
Answer instantiateModel(const Command& c) {
  requireArity(c, 1);
  const Absyn::Path& path = classArg(c, 0);
  if (!existClass(path, c.st)) {
    refuseThroughNotWhole(path, c.st.program);
    return c.answer(Values::STRING{"Unknown model.\n"});
  }
  const SCode::Program simplified = totalSCodeProgram(path, c.st);
  const std::string savedErrors = PrintBuffer::errorContents();
  try {
    Inst::EnvDaeResult r =
        Inst::instantiateClass(c.cache, InstanceHierarchy::emptyInstHierarchy, simplified, path);
    return {r.cache, Values::STRING{DAEUtil::dumpStr(r.dae)}, storeInstantiated(c.st, {path, r.dae, r.env})};
  } catch (const Failure&) {
  }
  PrintBuffer::clearError();
  PrintBuffer::appendError(savedErrors);
  return c.answer(Values::STRING{PrintBuffer::errorContents()});
}

const Types::Type& simulationResultType() {
  static const Types::Type& t = *new Types::Type{
      Types::T_COMPLEX{ClassInf::RECORD{Absyn::IDENT{"SimulationResult"}},
                       {Types::Var{"resultFile",
                                   Types::Attributes{false, false, static_cast<SCode::Accessibility>(1),
                                                     SCode::Variability::VAR, Absyn::Direction::BIDIR,
                                                     Absyn::InnerOuter::UNSPECIFIED},
                                   false, Types::Type{Types::T_STRING{{}}, std::nullopt}, Types::UNBOUND{}}},
                       std::nullopt, std::nullopt},
      std::nullopt};
  return t;
}

// The reasons a simulation program that failed gives in its log: each
// line "Error: " of the last part of the log, without that start; else the
// loader's message where it could not load a shared library the program
// needs, without the program's path; else the program's status.
std::vector<std::string> runFailureReasons(const std::string& log, int status) {
  std::vector<std::string> reasons;
  std::string loaderMessage;
  std::ifstream in(log, std::ios::binary);
  if (in) {
    const std::streamoff tail = 1 << 16;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(size > tail ? size - tail : 0);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.compare(0, 7, "Error: ") == 0 && line.size() > 7) reasons.push_back(line.substr(7));
      const std::string loader = "error while loading shared libraries: ";
      if (const size_t at = line.find(loader); at != std::string::npos && loaderMessage.empty())
        loaderMessage = "a shared library could not be loaded: " + line.substr(at + loader.size());
    }
  }
  if (reasons.empty() && !loaderMessage.empty()) reasons.push_back(loaderMessage);
  if (reasons.empty())
    reasons.push_back(status >= 0 ? "the program ended with status " + std::to_string(status)
                                  : "the program did not start or did not end normally");
  return reasons;
}

// Runs the built executable by its absolute path in the directory the build
// ran in, with its output in output.log there (no shell); status 0 is
// success. The result file lies beside it: named by the prefix alone when
// that is the current directory, by its full path otherwise. It becomes the
// current result, also where the run stopped and kept the rows computed up
// to its stop (the run wrote the file), so that no reading after a failed
// run answers from an earlier run's file (the table goes to `afterFailure`).
// A run that refuses its settings leaves the earlier file as it was. A
// failed run queues its reasons.
Answer runSimulation(const Command& c, const BuiltModel& built, Interactive::Symboltable& afterFailure) {
  const std::string d = System::pathDelimiter();
  const std::string cwd = System::pwd();
  const std::string dir = built.directory.empty() ? cwd : built.directory;
  const std::string exe = dir + d + built.prefix + System::getExeExt();
  const std::string log = dir + d + "output.log";
  const std::string resultFile =
      dir == cwd ? built.prefix + "_res.plt" : dir + d + built.prefix + "_res.plt";
  const std::string resultPath = dir + d + built.prefix + "_res.plt";
  const std::string before = System::fileVersion(resultPath);
  const int status = System::runProgram({exe}, log);
  if (status != 0) {
    for (const std::string& reason : runFailureReasons(log, status))
      Error::addMessage(Error::SIMULATION_RUN_ERROR, {reason});
    const std::string after = System::fileVersion(resultPath);
    if (!after.empty() && after != before)
      afterFailure = Interactive::addVarToSymboltable("currentSimulationResult", simulationResult(resultFile),
                                                      simulationResultType(), built.st);
    fail();
  }
  const Values::Value value = simulationResult(resultFile);
  Interactive::Symboltable st =
      Interactive::addVarToSymboltable("currentSimulationResult", value, simulationResultType(), built.st);
  return {built.cache, value, st};
}

// The reasons of a failed simulate for val: its messages on one line, each
// without its "Error: ".
std::string failureReasons(const std::string& messages) {
  std::string out;
  size_t from = 0;
  while (from < messages.size()) {
    size_t end = messages.find('\n', from);
    if (end == std::string::npos) end = messages.size();
    std::string line = messages.substr(from, end - from);
    from = end + 1;
    if (line.compare(0, 7, "Error: ") == 0) line.erase(0, 7);
    if (line.empty()) continue;
    out += (out.empty() ? "" : "; ") + line;
  }
  return out.empty() ? "it gave no message" : out;
}

Answer simulate(const Command& c) {
  requireArity(c, 10);
  const Absyn::Path& path = classArg(c, 0);
  // A simulation that fails leaves no earlier run's result current: the
  // rows its run kept, or none.
  Interactive::Symboltable afterFailure = Interactive::deleteVarFromSymboltable("currentSimulationResult", c.st);
  if (!existClass(path, c.st)) {
    noteSimulateOutcome("the model " + Absyn::pathString(path) + " is not loaded");
    return c.answer(simulationResult("Simulation Failed. Model: " + Absyn::pathString(path) +
                                     " does not exists! Please load it first before simulation."),
                    afterFailure);
  }
  try {
    Answer done = runSimulation(c, buildModel(c), afterFailure);
    noteSimulateOutcome(std::nullopt);
    return done;
  } catch (const Failure&) {
  }
  try {
    Settings::getInstallationDirectoryPath();
  } catch (const Failure&) {
    noteSimulateOutcome("Environment variable VORAZAZOVAV not set");
    return c.answer(simulationResult("Simulation Failed. Environment variable VORAZAZOVAV not set."), afterFailure);
  }
  const std::string messages = ErrorQueue::printMessagesStr();
  noteSimulateOutcome(failureReasons(messages));
  return c.answer(simulationResult("Simulation failed.\n" + messages), afterFailure);
}

Answer buildModelCommand(const Command& c, bool grivel) {
  requireArity(c, 10);
  const Absyn::Path& path = classArg(c, 0);
  // A class that is not loaded is named, as a check of it names it.
  if (!existClass(path, c.st)) Error::addMessage(Error::LOOKUP_ERROR, {Absyn::pathString(path), "<global scope>"});
  if (grivel) {
    BuiltModel b = buildModelGrivel(c);
    return {b.cache, Values::ARRAY{{Values::STRING{b.prefix}, Values::STRING{b.initFile}}}, b.st};
  }
  try {
    BuiltModel b = buildModel(c);
    return {b.cache, Values::ARRAY{{Values::STRING{b.prefix}, Values::STRING{b.initFile}}}, b.st};
  } catch (const Failure&) {
  }
  return c.answer(Values::ARRAY{{Values::STRING{""}, Values::STRING{""}}});
}

// The scope a class is found in from the top of its total program, added
// to the print buffer ("Found class " and the path, two line ends); the
// reply is the whole buffer, which stays as it is. Fails when the class is
// not found or is found in the global scope.
Answer lookupClass(const Command& c) {
  requireArity(c, 1);
  const auto* ref = c.args[0].is<DAE::CREF>();
  if (!ref) fail();
  const Absyn::Path path = Static::componentRefToPath(ref->componentRef);
  const SCode::Program simplified = totalSCodeProgram(path, c.st);
  auto [cache, env] = Inst::makeEnvFromProgram(c.cache, simplified, Absyn::IDENT{""});
  const Lookup::ClassResult found = Lookup::lookupClass(cache, env, path, true);
  const std::optional<Absyn::Path> scope = Env::getEnvPath(found.env);
  if (!scope) fail();
  PrintBuffer::append("Found class " + ModUtil::pathString(*scope) + "\n\n");
  return c.answer(Values::STRING{PrintBuffer::contents()});
}

// The symbolic Jacobian of the class's lowered equations with respect to
// its unknowns, as text; the instantiation is stored in the session.
Answer jacobian(const Command& c) {
  requireArity(c, 1);
  const auto* ref = c.args[0].is<DAE::CREF>();
  if (!ref) fail();
  const Absyn::Path path = Static::componentRefToPath(ref->componentRef);
  const SCode::Program simplified = totalSCodeProgram(path, c.st);
  Inst::EnvDaeResult r = Inst::instantiateClass(c.cache, InstanceHierarchy::emptyInstHierarchy, simplified, path);
  const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(r.dae, false);
  const Interactive::Symboltable st = storeInstantiated(c.st, {path, dae, r.env});
  const DAELow::DAELow dlow = DAELow::lower(dae, false, true);
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(dlow);
  const DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
  const auto jac = DAELow::calculateJacobian(dlow.orderedVars, dlow.orderedEqs, dlow.arrayEqs, m, mt, false);
  return {r.cache, Values::STRING{DAELow::dumpJacobianStr(jac)}, st};
}

}  // namespace

// The named arguments the command's typing ignored are said as it runs:
// a warning line on standard output before the replies, and the same text
// in the error buffer once the command is done (the build empties the
// buffer as it starts), whether it succeeds or not.
class IgnoredArguments {
 public:
  IgnoredArguments() : notes_(Static::takeIgnoredCommandArguments()) {
    for (const std::string& note : notes_) {
      const std::string line = "WARNING: " + note + "\n";
      std::fputs(line.c_str(), stdout);
    }
    if (!notes_.empty()) std::fflush(stdout);
  }
  ~IgnoredArguments() {
    for (const std::string& note : notes_) Error::addMessage(Error::COMMAND_ARGUMENT_IGNORED, {note});
  }
  IgnoredArguments(const IgnoredArguments&) = delete;
  IgnoredArguments& operator=(const IgnoredArguments&) = delete;

 private:
  std::vector<std::string> notes_;
};

std::optional<Answer> modelCommand(const std::string& name, const Command& c) {
  if (name == "instantiateModel") return instantiateModel(c);
  std::optional<IgnoredArguments> ignored;
  if (name == "simulate" || name == "buildModel" || name == "buildModelGrivel" || name == "translateModel")
    ignored.emplace();
  if (name == "simulate") return simulate(c);
  if (name == "buildModel") return buildModelCommand(c, false);
  if (name == "buildModelGrivel") return buildModelCommand(c, true);
  if (name == "checkModel") {
    requireArity(c, 1);
    return checkModel(c, classArg(c, 0));
  }
  if (name == "translateModel") {
    requireArity(c, 2);
    // The makefile of the C roads holds the prefix in its rule and recipe.
    if (!ZubOptions::debugFlag("CSharp")) {
      const std::string prefix = extractFilePrefix(c, c.args[1]).second;
      requireBuildablePrefix(prefix);
      requireWritablePrefix(prefix, c.st, false);
    }
    Translation t = translateModel(c, classArg(c, 0), c.args[1], true);
    return Answer{t.cache, t.value, t.st};
  }
  if (name == "dumpXMLDAE") {
    requireArity(c, 8);
    classArg(c, 0);
    try {
      auto [cache, st, xml, note] = dumpXMLDAE(c);
      return Answer{cache, Values::ARRAY{{Values::STRING{xml}, Values::STRING{note}}}, st};
    } catch (const Failure&) {
    }
    return c.answer(Values::ARRAY{{Values::STRING{"Xml dump error"}, Values::STRING{""}}});
  }
  if (name == "exportDAEtoMatlab") {
    requireArity(c, 2);
    return getIncidenceMatrix(c, classArg(c, 0), c.args[1]);
  }
  if (name == "generateCode") {
    requireArity(c, 1);
    auto [cache, library] = cevalGenerateFunction(c.cache, c.env, classArg(c, 0), "", {}, &c.st.program);
    return Answer{cache, Values::BOOL{true}, c.st};
  }
  if (name == "lookupClass") return lookupClass(c);
  if (name == "jacobian") return jacobian(c);
  if (name == "checkAllModelsRecursive") {
    requireArity(c, 1);
    return checkAllModelsRecursive(c, classArg(c, 0));
  }
  if (name == "translateGraphics") {
    requireArity(c, 1);
    return translateGraphics(c, classArg(c, 0));
  }
  return std::nullopt;
}

}  // namespace CevalScript::detail
