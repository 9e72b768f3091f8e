// The program entry, the conversion driver and the trace file.
#include "ladder/Varnox.hpp"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

namespace Varnox {

const Varnet::FrontText& varnoxFront() {
  static const Varnet::FrontText front{"varnox_04",
                                       "<Pendrak Command-line Converter Optimized Version 2004> (built September 2004)"};
  return front;
}

void trace(const std::string& text) { state().trace->write(text); }

// The arguments are walked through twice for long text: the copy serves the first attempt, ap the
// second. A 511-character result still fits the buffer; 512 takes the second way because of the
// terminating zero. A formatting error writes nothing.
static void vwrite(OutFile& out, const char* fmt, va_list ap) {
  char small[512];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  if ((size_t)n < sizeof small) {
    out.write(std::string_view(small, n));
    return;
  }
  std::string big(n, '\0');
  std::vsnprintf(big.data(), n + 1, fmt, ap);
  out.write(big);
}

void tracef(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwrite(*state().trace, fmt, ap);
  va_end(ap);
}

// Writes to the LASM file, not the trace, so it can be used only after convertLadder has created
// the destination.
void line(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vwrite(Varnet::state().lasm, fmt, ap);
  va_end(ap);
}

void convertLadder(const Varnet::CommandLine& cl) {
  State& s = state();
  Varnet::State& v = Varnet::state();
  Varnet::ConversionSettings& set = s.settings;
  set.plcSimulation = cl.plcSimulation;
  set.brickLimits = cl.brickLimits;
  set.multiStep = cl.multiStep;
  set.variablesFile = cl.variablesFile;
  set.errorFile = true;
  set.sourceName = cl.source;
  set.destinationName = cl.destination;
  set.brick = v.settings.brick;
  // With the brick limits off, the limit from the brick table is replaced by 256.
  if (!set.brickLimits) set.brick.variableLimit = 256;
  v.settings = set;  // the shared reporter and file names read these

  // The files this run reads: no output may name one of them.
  v.inputs.push_back(cl.source);
  for (const std::string& path : Varnet::dictionaryFiles(cl.source)) v.inputs.push_back(path);
  v.inputs.push_back(Varnet::baseName(cl.source) + "_Con.xml");
  // The trace file's name is kept once this run has made it: a report
  // before that deletes no file of that name.
  std::string traceName = Varnet::baseName(cl.source) + ".con";
  // All four output names are compared with the inputs before any file is created or removed, so a
  // clash cannot cost the user a source file.
  const std::string outputs[] = {cl.destination, Varnet::variablesFileName(), Varnet::errorFileName(), traceName};
  for (const std::string& name : outputs)
    if (Varnet::isRunInput(name)) reportOptimisedError(-7, name);
  // The ladder file is read before any file is touched: a source that
  // cannot be read clears only the outputs named after it, and an explicit
  // destination (the ladder file, when an option was written first) is kept.
  if (!Varnet::readWholeFile(cl.source, v.sourceText)) {
    v.outputsRemovable = cl.destination == Varnet::defaultDestination(cl.source);
    reportOptimisedError(-8, cl.source);
  }
  v.sourceRead = true;
  v.outputsRemovable = true;

  std::string oldErrors = Varnet::baseName(cl.source) + ".ers";
  if (!Varnet::isRunInput(oldErrors)) Varnet::removeEntry(oldErrors);
  if (!s.trace->create(traceName)) reportOptimisedError(-7, traceName);
  s.traceName = traceName;
  trace("\n--------------------------------------------------------------------------------\n\n");

  // The order fixes the slots: NULL is 0, TRUE is 1 and the marked TRUE is 2, the index used
  // directly below. readFile also counts on exactly three constants being added here, so a fourth
  // would need a change there.
  addConstant("NULL");
  addConstant("TRUE");
  s.constantValues[findConstant("TRUE")] = 1;
  addConstant(std::string("TRUE") + kRecycleMark);
  s.constantValues[2] = 1;
  trace("MappaCostanti: \n");
  for (int i = 0; i < kConstantSlots; ++i)
    if (s.constantNames[i] != "*") tracef("costante: %s, mappata %d \n", s.constantNames[i].c_str(), i);

  RungList rungs = readLadder();
  trace("\n\nRECYCLETABLE:\n");
  for (size_t i = 0; i < s.recycleTable.size(); ++i) tracef("recycleTable[%d]==%s.\n", (int)i, s.recycleTable[i].c_str());
  trace("\nPrinting Trees List:");
  printRungs(rungs);
  // The counters are cleared after the ladder has been read, so the generated code starts at label
  // 1 and timer 0 whatever the reading used.
  s.labelCounter = 0;
  s.hashCounter = 0;
  s.timerCounter = 0;
  s.usedCount = 0;
  s.highWater = 0;

  if (!v.lasm.create(cl.destination)) reportOptimisedError(-7, cl.destination);
  v.lasm.write(Varnet::banner());
  v.lasm.write(Varnet::headerBox(set, "OPTIMIZED", Varnet::creationDate()));
  v.lasm.write("\n");
  line("\ntask %d\n", 0);
  // The dictionary has to be loaded before the rungs are checked or written: the blocks ask it for
  // the kind of each name and for the variables numbered from it.
  readVarnoxDictionary();
  checkRungNames(rungs);
  buildUsedVariables(rungs);
  writeInitialisation(rungs);
  writeRungs(rungs);
  trace("\n--------------------------------------------------------------------------------");
  // Closing is checked as well, since buffered text may fail to reach the disk only at this point.
  // A finished run then removes its trace file and forgets the name.
  if (!v.lasm.close()) reportOptimisedError(-9, cl.destination);
  if (!s.trace->close()) reportOptimisedError(-9, s.traceName);
  Varnet::removeEntry(s.traceName);
  s.traceName.clear();
}

int runMain(const std::vector<std::string>& args) {
  Varnet::CommandLine cl = Varnet::parseCommandLine(args);
  if (cl.usage) {
    // The screen is cleared only on a terminal, so redirected usage text holds no escape codes.
    if (::isatty(STDOUT_FILENO)) std::fputs("\x1b[H\x1b[2J", stdout);
    std::fputs(Varnet::usageText(varnoxFront()).c_str(), stdout);
    std::fflush(stdout);
    return 1;
  }
  Varnet::resetState();
  resetState();
  Varnet::State& v = Varnet::state();
  v.style.projectWord = "Brisant04";
  // The names are stored before the brick table is read, because reading it can already stop the
  // run and the report needs them.
  v.settings.errorFile = true;
  v.settings.sourceName = cl.source;
  v.settings.destinationName = cl.destination;
  state().settings = v.settings;
  std::string brickTable = Varnet::programFolder(args.empty() ? std::string() : args[0]) + "BrickTypes.dat";
  v.inputs.push_back(brickTable);
  try {
    // The inner handler lies inside the outer try, so an OptimisedStop raised while a shared stop
    // is being delivered is still caught. With a single try and two handlers it would escape.
    try {
      v.settings.brick = Varnet::readBrickTypes(brickTable, cl.brick);
      state().settings.brick = v.settings.brick;
      convertLadder(cl);
    } catch (const Varnet::ConversionStop& stop) {
      deliverShared(stop);
    }
  } catch (const OptimisedStop& stop) {
    deliverOptimised(stop);
  }
  std::fflush(stdout);
  // A conversion that was stopped and reported also returns 0; only the usage text returns 1.
  return 0;
}

}  // namespace Varnox
