// The conversion driver and the program entry.
#include "ladder/Varnet.hpp"

#include <unistd.h>

#include <cstdio>

namespace Varnet {

void convertLadder(const std::string& source, const std::string& destination, const BrickType& brick,
                   bool plcSimulation, bool brickLimits, bool multiStep, bool variablesFile, bool errorFile) {
  std::vector<std::string> inputs = std::move(state().inputs);
  resetState();
  State& s = state();
  s.inputs = std::move(inputs);
  ConversionSettings& set = s.settings;
  set.plcSimulation = plcSimulation;
  set.brickLimits = brickLimits;
  set.multiStep = multiStep;
  set.variablesFile = variablesFile;
  set.errorFile = errorFile;
  set.sourceName = source;
  set.destinationName = destination;
  set.brick = brick;
  if (!brickLimits) set.brick.variableLimit = kTableSize;

  // The files this run reads; no output may name one of them.
  s.inputs.push_back(source);
  for (const std::string& path : dictionaryFiles(source)) s.inputs.push_back(path);
  s.inputs.push_back(baseName(source) + "_Con.xml");
  const std::string outputs[] = {destination, variablesFileName(), errorFileName()};
  for (const std::string& name : outputs)
    if (isRunInput(name)) reportError(-2, name);
  // The ladder file is read before any file is touched: a source that
  // cannot be read clears only the outputs named after it, and an explicit
  // destination (the ladder file, when an option was written first) is kept.
  if (!readWholeFile(source, s.sourceText)) {
    s.outputsRemovable = destination == defaultDestination(source);
    if (s.outputsRemovable)
      for (const std::string& name : outputs) removeEntry(name);
    reportError(-3, source);
  }
  s.sourceRead = true;
  s.outputsRemovable = true;
  // No output of an earlier run survives, whatever this run does.
  for (const std::string& name : outputs) removeEntry(name);

  RungList rungs = readLadder();
  if (!s.lasm.create(destination)) reportError(-2, destination);
  s.lasm.write(banner());
  s.lasm.write(headerBox(set, "STANDARD", creationDate()));
  s.lasm.write("\n;BEGIN LASM PROGRAM");
  s.lasm.print("\ntask %d\n", 0);
  s.labelCounter = 0;
  s.variableNames.clear();
  s.variableLookup.clear();
  s.rungCounter = 0;
  readDictionary(rungs);
  generateProgramBody(rungs);
  if (!s.lasm.close()) reportError(-4, destination);
  if (!errorFile) std::printf("\nFile \"%s\" converted successfully.\n\n", source.c_str());
}

int runMain(const std::vector<std::string>& args) {
  CommandLine line = parseCommandLine(args);
  if (line.usage) {
    if (::isatty(STDOUT_FILENO)) std::fputs("\x1b[H\x1b[2J", stdout);
    std::fputs(usageText(varnetFront()).c_str(), stdout);
    std::fflush(stdout);
    return 1;
  }
  resetState();
  std::string brickTable = programFolder(args.empty() ? std::string() : args[0]) + "BrickTypes.dat";
  BrickType brick = readBrickTypes(brickTable, line.brick);
  state().inputs.push_back(brickTable);
  try {
    convertLadder(line.source, line.destination, brick, line.plcSimulation, line.brickLimits, line.multiStep,
                  line.variablesFile, line.errorFile);
  } catch (const ConversionStop& stop) {
    deliverReport(stop);
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace Varnet
