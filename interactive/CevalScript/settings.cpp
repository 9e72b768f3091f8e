// The settings commands: compile command, directories, library path, plot
// command, C compiler and linker, debug flags, simulation data sending, and
// the version text.
#include "model/Dump.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace CevalScript::detail {

namespace {

// Paths and commands arrive as a string literal's text: un-escaped before
// they are stored.
Answer setUnescaped(const Command& c, void (*setter)(const std::string&)) {
  // The count is checked before argument 0 is read, so a call with no argument fails here and the
  // setter is not reached.
  requireArity(c, 1);
  setter(Util::rawStringToInputString(stringArg(c, 0)));
  // The setter returns nothing, so true means only that it came back without throwing.
  return c.answer(Values::BOOL{true});
}

// The counterpart of setUnescaped: the text reaches the setter without un-escaping, so a backslash
// sequence in compiler or linker flags stays as written.
Answer setAsGiven(const Command& c, void (*setter)(const std::string&)) {
  requireArity(c, 1);
  setter(stringArg(c, 0));
  return c.answer(Values::BOOL{true});
}

Answer getText(const Command& c, std::string (*getter)()) {
  requireArity(c, 0);
  return c.answer(Values::STRING{getter()});
}

}  // namespace

// Names are compared exactly, and arguments are checked only after a match, so a name of another
// command group cannot fail here.
std::optional<Answer> settingsCommand(const std::string& name, const Command& c) {
  if (name == "setCompileCommand") return setUnescaped(c, Settings::setCompileCommand);
  if (name == "setInstallationDirectoryPath") return setUnescaped(c, Settings::setInstallationDirectoryPath);
  if (name == "setTempDirectoryPath") return setUnescaped(c, Settings::setTempDirectoryPath);
  if (name == "setModelicaPath") return setUnescaped(c, Settings::setModelicaPath);
  if (name == "setPlotCommand") return setUnescaped(c, Settings::setPlotCommand);
  if (name == "setCompiler") return setAsGiven(c, System::setCCompiler);
  if (name == "setLinker") return setAsGiven(c, System::setLinker);
  if (name == "setCompilerFlags") return setAsGiven(c, System::setCFlags);
  if (name == "setLinkerFlags") return setAsGiven(c, System::setLDFlags);
  if (name == "getInstallationDirectoryPath") return getText(c, Settings::getInstallationDirectoryPath);
  if (name == "getTempDirectoryPath") return getText(c, Settings::getTempDirectoryPath);
  if (name == "getVersion") return getText(c, Settings::getVersion);
  if (name == "getSettings") {
    requireArity(c, 0);
    // Only values held by Settings are listed; the C compiler, linker and their flags go to System
    // and do not appear.
    std::string text = "Compile command: " + Settings::getCompileCommand() + "\n";
    text += "Temp folder path: " + Settings::getTempDirectoryPath() + "\n";
    text += "Installation folder: " + Settings::getInstallationDirectoryPath() + "\n";
    text += "Plot command: " + Settings::getPlotCommand() + "\n";
    text += "Modelica path: " + Settings::getModelicaPath() + "\n";
    return c.answer(Values::STRING{text});
  }
  if (name == "setDebugFlags") {
    requireArity(c, 1);
    const std::string& flags = stringArg(c, 0);
    try {
      // The text is parsed as one option argument: "failtrace" becomes "+d=failtrace".
      ZubOptions::parseArgs({"+d=" + flags});
      return c.answer(Values::BOOL{true});
    } catch (const Failure&) {
      // Flags the parser refuses give the reply false, while a Failure from the argument checks
      // above the try passes on to the caller.
      return c.answer(Values::BOOL{false});
    }
  }
  if (name == "setVariableFilter") {
    // The names joined by "|" for the simulation's data sending.
    requireArity(c, 1);
    // The argument is inspected as an expression and not evaluated, so the names must stand in a
    // literal array.
    const auto* array = c.args[0].is<DAE::ARRAY>();
    if (!array) fail();
    std::string filter;
    for (const DAE::Exp& e : array->elements) {
      const auto* code = e.is<DAE::CODE>();
      if (!code) fail();
      const auto* var = code->code.is<Absyn::C_VARIABLENAME>();
      if (!var) fail();
      // The separator is left out while the filter is still empty: a.b and then c give "a.b|c".
      filter += (filter.empty() ? "" : "|") + Dump::printComponentRefStr(var->componentRef);
    }
    // Stored only after the whole array has been read, so a bad element leaves the previous filter
    // in place. An empty array stores an empty filter.
    System::setVariableFilter(filter);
    return c.answer(Values::BOOL{true});
  }
  if (name == "setDataPort") {
    requireArity(c, 1);
    System::setDataPort(intArg(c, 0));
    return c.answer(Values::BOOL{true});
  }
  if (name == "enableSendData") {
    requireArity(c, 1);
    System::enableSendData(boolArg(c, 0));
    return c.answer(Values::BOOL{true});
  }
  // No answer means the name is not handled here, which the caller can tell from a command that
  // failed, since that throws.
  return std::nullopt;
}

}  // namespace CevalScript::detail
