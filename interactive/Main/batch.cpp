// The batch mode: the roads of a model file (with and without libraries), a
// script, a template, and the last-resort report.
#include <any>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Main.hpp"
#include "interactive/Main/steps.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Main {
namespace {

const char* const infoSeparator = "\n------------------------------------------------------------ \n";

// Under execstat: the label, the processor time in seconds, "\n".
void timeLine(const std::string& label) {
  Debug::fcall("execstat", [](const std::string& s) { print(s); }, label + realString(clock_()) + "\n");
}

// Runs a parse of the batch file. A parse that reported a syntax error it
// recovered from fails too: translating a model or running a script with
// parts silently dropped would report success for a wrong result. The
// parse's own reports decide, not the queue's size: the queue drops a
// message that repeats the newest one (a library may have queued it first).
template <class Parse>
auto parseWithoutErrors(Parse parse) {
  const long errorsBefore = ErrorQueue::getNumErrorMessages();
  const long syntaxErrorsBefore = ErrorQueue::syntaxErrorCount();
  auto result = parse();
  require(ErrorQueue::getNumErrorMessages() <= errorsBefore);
  require(ErrorQueue::syntaxErrorCount() == syntaxErrorsBefore);
  return result;
}

Absyn::Program parseModelFile(const std::string& fileName) {
  return parseWithoutErrors([&] { return steps::parseFile(fileName); });
}

// The values of a model road that has come to its end: the process ends right
// after the road, so they are kept until it does instead of being released
// node by node (a loaded library is hundreds of thousands of nodes). Under
// -log they are released as before, so that its heap figures stay those of a
// run that released them. A road that fails releases its values as it
// unwinds, before the next road runs.
template <class... T>
void keepUntilExit(const T&... values) {
  if (RuntimeOptions::params().log) return;
  static auto* const kept = new std::vector<std::any>();  // never released
  (kept->emplace_back(values), ...);
}

// For the span of a model road with libraries, which translates what it loads
// right after: the library loads translate the classes of their files as
// they parse them, and what was translated ahead is dropped when the road
// ends.
class TranslateAheadScope {
 public:
  TranslateAheadScope() { ClassLoader::setTranslateAhead(true); }
  ~TranslateAheadScope() {
    ClassLoader::setTranslateAhead(false);
    SCodeUtil::clearTranslatedAhead();
  }
  TranslateAheadScope(const TranslateAheadScope&) = delete;
  TranslateAheadScope& operator=(const TranslateAheadScope&) = delete;
};

void showCollectedErrors() { showErrors(PrintBuffer::errorContents(), ErrorQueue::printMessagesStr()); }

// The parsed-program dumps of the model roads.
void dumpProgram(const Absyn::Program& program) {
  Debug::fprint("dump", "\n--------------- Parsed program ---------------\n");
  Debug::fcall("dumpgraphviz", [](const Absyn::Program& p) { steps::dumpGraphviz(p); }, program);
  Debug::fcall("dump", [](const Absyn::Program& p) { steps::dump(p); }, program);
  const std::string text = PrintBuffer::contents();
  Debug::fcall("dump", [](const std::string& s) { print(s); }, text);
}

// Steps after instantiation: the flat-model output into the print buffer,
// printed unless quiet, then the back end.
void finishModel(const steps::Instantiation& inst, const Env::Env& backendEnv, const SCode::Program& simplified,
                 const Absyn::Program& total, const std::optional<Absyn::Path>& given) {
  timeLine("*** Main -> done instantiation at time: ");
  // An instantiation that returned a flat model but left an error of the
  // model in the queue has not translated the model: the road fails, and the
  // last-resort report shows the messages.
  require(ErrorQueue::getNumErrorMessages() == 0);
  Debug::fprint("beforefixmodout", "Explicit part:\n");
  const DAE::DAElist fixed = fixModelicaOutput(inst.dae);
  PrintBuffer::clear();
  Debug::fprint("info", "---dumping\n");
  const auto flatText = [](const DAE::DAElist& d) { return DAEUtil::dumpStr(d); };
  timeLine("*** Main -> dumping dae: ");
  const std::string text1 = Debug::fcallret("flatmodelica", flatText, fixed, std::string());
  timeLine("*** Main -> done dumping dae: ");
  Debug::fcall("flatmodelica", [](const std::string& t) { PrintBuffer::append(t); }, text1);
  timeLine("*** Main -> dumping dae2 : ");
  const std::string text2 = Debug::fcallret("none", flatText, fixed, std::string());
  timeLine("*** Main -> done dumping dae2 : ");
  Debug::fcall("none", [](const std::string& t) { PrintBuffer::append(t); }, text2);
  Debug::fcall("daedump", [](const DAE::DAElist& d) { DAEUtil::dump(d); }, fixed);
  Debug::fcall("daedump2", [](const DAE::DAElist& d) { DAEUtil::dump2(d); }, fixed);
  Debug::fcall("daedumpdebug", [](const DAE::DAElist& d) { DAEUtil::dumpDebug(d); }, fixed);
  Debug::fcall("daedumpgraphv", [](const DAE::DAElist& d) { DAEUtil::dumpGraphviz(d); }, fixed);
  const DAE::DAElist withoutIfEquations = DAEUtil::transformIfEqToExpr(fixed, false);
  // The class translated names the code files; the last class of the total
  // program is a library's when the model uses one.
  const Absyn::Path className = given ? *given : Absyn::lastClassname(total);
  const std::string output = PrintBuffer::contents();
  if (!ZubOptions::quiet()) print(output);
  // The warnings that the translation left follow the flat model.
  const std::string warnings = ErrorQueue::printMessagesStr();
  if (!warnings.empty()) print(warnings + "\n");
  timeLine("*** Main -> To optimizedae at time: ");
  optimizeDae(inst.cache, backendEnv, simplified, total, withoutIfEquations, withoutIfEquations, className);
  keepUntilExit(inst, backendEnv, simplified, total, fixed, withoutIfEquations);
}

// Runs an instantiation. When it succeeds, the messages of attempts that a
// later case replaced are dropped: what is left is what the run reports.
template <class Instantiate>
steps::Instantiation judged(Instantiate instantiate) {
  Error::forgetReplaced();
  ErrorQueue::setCheckpoint();
  try {
    steps::Instantiation inst = instantiate();
    Error::dropReplacedSinceCheckpoint();
    return inst;
  } catch (const Failure&) {
    ErrorQueue::deleteCheckpoint();
    throw;
  }
}

// From the total program to the end of the road: simplified classes, then
// instantiation of the whole program (no class) or of the one class.
void translateTotalProgram(const Absyn::Program& total, const std::optional<Absyn::Path>& className) {
  Debug::fprint("info", infoSeparator);
  Debug::fprint("info", "---elaborating\n");
  SCode::Program simplified = steps::translateAbsyn2SCode(total);
  Debug::fprint("info", infoSeparator);
  Debug::fprint("info", "---instantiating\n");
  timeLine("*** Main -> To instantiate at time: ");
  if (className) {
    const steps::Instantiation inst = judged([&] { return steps::instantiateClass(simplified, *className); });
    finishModel(inst, inst.env, simplified, total, className);
  } else {
    finishModel(judged([&] { return steps::instantiate(simplified); }), Env::Env{}, simplified, total, std::nullopt);
  }
}

void modelCase(const std::string& file) {
  timeLine("*** Main -> entering at time: ");
  isModelicaFile(file);
  Absyn::Program parsed = parseModelFile(file);
  showCollectedErrors();
  dumpProgram(parsed);
  Absyn::Program flat = transformFlatProgram(parsed, file);
  Absyn::Program total = steps::getTotalProgramLastClass(flat);
  translateTotalProgram(total, std::nullopt);
}

void modelCaseWithLibraries(const std::string& file, const std::vector<std::string>& libraries) {
  timeLine("*** Main -> entering at time: ");
  isModelicaFile(file);
  TranslateAheadScope translateAhead;
  Interactive::Symboltable st = loadLibs(libraries, Interactive::emptySymboltable());
  Absyn::Program parsed = parseModelFile(file);
  showCollectedErrors();
  const auto& classes = parsed.as<Absyn::PROGRAM>().classes;
  require(!classes.empty());
  const Absyn::Path className = Absyn::IDENT{classes.back()->name};
  Absyn::Program merged = Interactive::updateProgram(parsed, st.program);
  dumpProgram(merged);
  Absyn::Program flat = transformFlatProgram(merged, file);
  Absyn::Program total = steps::getTotalProgram(className, flat);
  translateTotalProgram(total, className);
}

void scriptCase(const std::string& file, const std::vector<std::string>& libraries) {
  isModelicaScriptFile(file);
  Interactive::Symboltable st = loadLibs(libraries, Interactive::emptySymboltable());
  Interactive::InteractiveStmts statements = parseWithoutErrors([&] { return steps::parseExpFile(file); });
  showCollectedErrors();
  // The replies are printed together at the end; until then a stack
  // overflow in a statement writes those of the statements before it.
  if (statements.statements.empty()) fail();
  std::string reply;
  struct Pending {
    explicit Pending(const std::string& text) { RuntimeOptions::setPendingOutput(&text); }
    ~Pending() { RuntimeOptions::setPendingOutput(nullptr); }
  } pending(reply);
  // A statement that fails ends the script; the replies of the statements
  // before it are written all the same.
  for (const Interactive::InteractiveStmt& stmt : statements.statements) {
    // The table is handed over, so that the script's edits change its
    // program in place where nothing else holds it.
    try {
      auto [text, next] =
          steps::evaluate(Interactive::InteractiveStmts{{stmt}, statements.endsWithSemicolon}, std::move(st), true);
      reply += text;
      st = std::move(next);
    } catch (const Failure&) {
      print(reply);
      throw;
    }
  }
  print(reply);
}

void templateCase(const std::string& file) {
  isCodegenTemplateFile(file);
  steps::tplMain(file);
}

[[noreturn]] void lastResort(const std::string& file) {
  if (System::regularFileExists(file) != 0)
    print("File does not exist: " + file + "\n");
  else
    print("Error processing file: " + file + "\n");
  showCollectedErrors();
  fail();
}

}  // namespace

void translateFile(const std::vector<std::string>& args) {
  RuntimeOptions::enter("Main.translateFile");
  if (ZubOptions::versionRequest()) {
    print(Settings::getVersion());
    return;
  }
  if (args.empty()) fail();
  const std::string& file = args.front();
  const std::vector<std::string> libraries(args.begin() + 1, args.end());
  if (libraries.empty()) {
    try {
      modelCase(file);
      return;
    } catch (const Failure&) {
    }
  } else {
    try {
      modelCaseWithLibraries(file, libraries);
      return;
    } catch (const Failure&) {
    }
  }
  try {
    scriptCase(file, libraries);
    return;
  } catch (const Failure&) {
  }
  if (libraries.empty()) {
    try {
      templateCase(file);
      return;
    } catch (const Failure&) {
    }
  }
  lastResort(file);
}

}  // namespace Main
