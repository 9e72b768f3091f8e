// The executor's entry: the typed call's name selects its command, whose
// branch matches the argument forms and runs.
#include <set>

#include "interactive/CevalScript/internal.hpp"
#include "base/Union.hpp"

namespace CevalScript {

namespace {

// Every command the executor answers; a name outside makes it fail.
const std::set<std::string>& commandNames() {
  static const std::set<std::string>& names = *new std::set<std::string>{
      "plotParametric2", "typeOf", "clearVariables", "jacobian", "exportDAEtoMatlab",
      "checkAllModelsRecursive", "setCompileCommand", "getSettings", "setInstallationDirectoryPath",
      "getInstallationDirectoryPath", "buildModel", "buildModelGrivel", "readSimulationResult",
      "readSimulationResultSize", "plot2", "plotAll", "plot", "setDataPort", "timing",
      "setCompilerFlags", "setLinkerFlags", "getVersion", "system", "readFileNoNumeric",
      "getMessagesString", "getMessagesStringInternal", "loadModel", "saveModel", "getUnit",
      "getDisplayUnit", "getMax", "getFixed", "getStateSelect", "dumpXMLDAE", "echo", "getNominal",
      "getStart", "getMin", "getQuantity", "help", "saveAll", "save", "saveTotalModel", "loadFile",
      "generateCode", "runScript", "clearMessages", "getErrorString", "readFile", "cd",
      "setDebugFlags", "setLinker", "setCompiler", "setVariableFilter", "enableSendData",
      "plotParametric", "val", "visualize", "instantiateModel", "simulate", "setModelicaPath",
      "getTempDirectoryPath", "setTempDirectoryPath", "setPlotCommand", "translateGraphics",
      "checkModel", "translateModel", "list", "clearCache", "clear", "lookupClass"};
  return names;
}

}  // namespace

std::tuple<Env::Cache, Values::Value, Interactive::Symboltable> cevalInteractiveFunctions(
    const Env::Cache& cache, const Env::Env& env, const DAE::Exp& exp,
    const Interactive::Symboltable& st, ReportMode mode) {
  const auto* call = exp.is<DAE::CALL>();
  if (!call) fail();
  const auto* id = call->path.is<Absyn::IDENT>();
  if (!id || !commandNames().count(id->name)) fail();
  // A command may change the definitions, the settings or the files that a
  // generated function's build reads.
  forgetGeneratedFunctions();
  const detail::Command c{cache, env, call->arguments, st, mode};
  if (auto a = detail::programCommand(id->name, c)) return std::move(*a);
  if (auto a = detail::settingsCommand(id->name, c)) return std::move(*a);
  if (auto a = detail::modelCommand(id->name, c)) return std::move(*a);
  if (auto a = detail::resultCommand(id->name, c)) return std::move(*a);
  if (auto a = detail::plotCommand(id->name, c)) return std::move(*a);
  if (auto a = detail::attributeCommand(id->name, c)) return std::move(*a);
  fail();
}

}  // namespace CevalScript
