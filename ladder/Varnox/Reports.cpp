// The two reporters: the shared checks in varnet_04's wording with this
// converter's project word, and the optimised path's own codes and framing.
// Both end in the error file named after the destination.
#include "ladder/Varnox.hpp"

#include <cstdio>

namespace Varnox {

namespace {

// Turns a fatal conversion error into its message, clears away the outputs that were being written
// and leaves the text in the error file. reportOptimisedError() builds the text and throws it in
// an OptimisedStop, while reportError() passes the shared codes to Varnet. The handler of the stop
// then calls deliverOptimised() or deliverShared(), which drop the outputs first and write the
// error file last. The texts depend on the settings and rung labels of the current run, so they
// must be built before resetState() clears those.
std::string headA() { return "Error generated from file:" + settings().sourceName + ".\n"; }
std::string headB() { return "Error generated from file:" + settings().sourceName; }
// The rung number is the count of labels held at the moment of the error: with three labels the
// line says rung 3, and with none it says rung 0.
std::string rungLine() {
  return "Probably the problem is at rung " + std::to_string(state().rungLabels.size()) + ".\n";
}
// Common ending of the name errors -39, -40 and -42 to -45. The limit of 16 is a literal in the
// text and follows no setting.
std::string longNameTail(const std::string& d) {
  return "Name like: '" + d + "' are too long.\n" + "\nLength of rung name must be at less : " + std::to_string(16) +
         " caracter.\n\nPlease rename it.";
}
std::string n(long v) { return std::to_string(v); }

// fwrite() with the size prints the message as it stands, so a '%' in a name is never taken as a
// format. The flush makes it appear at once.
void toConsole(const std::string& message) {
  std::fputs("\n", stdout);
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

// Before the ladder file was read only the outputs named after it are removed.
void removeOutput(const std::string& name) {
  // A destination that has the same name as a file this run reads must not be deleted, hence the
  // last test. An empty name means there is nothing to remove.
  if (Varnet::state().outputsRemovable && !name.empty() && !Varnet::isRunInput(name)) Varnet::removeEntry(name);
}

// The file this run was writing is not put in place, and the target is
// removed, unless the write of that very file failed: its target then
// keeps what it held before the run.
void dropOutput(OutFile& file, const std::string& name) {
  // lostWrite() is asked after discard(), so the file object has to keep that answer when it drops
  // its content.
  file.discard();
  if (!file.lostWrite()) removeOutput(name);
}

// Writes the message into the error file; when that fails, the console gets
// the shared report of the failure once.
void writeErrorFile(const std::string& message) {
  // A failure in here is printed and not thrown, because the run is already being ended by an
  // earlier error.
  std::string ers = Varnet::errorFileName();
  const Varnet::State& v = Varnet::state();
  OutFile file;
  // The input test comes first, so create() is never called on a file the run reads. Both cases
  // give the shared code -2 on the console.
  if (Varnet::isRunInput(ers) || !file.create(ers)) {
    toConsole(Varnet::errorMessage(settings().sourceName, Varnet::errorText(-2, ers, settings().brick, v.style)));
    return;
  }
  file.write(message);
  // The outcome is judged at close(). On failure the error file is removed, so no partial message
  // stays behind, and the console gets the shared code -4.
  if (!file.close()) {
    Varnet::removeEntry(ers);
    toConsole(Varnet::errorMessage(settings().sourceName, Varnet::errorText(-4, ers, settings().brick, v.style)));
  }
}

}  // namespace

// Maps a code of the optimised path to its full text; d is a name, number or file name depending
// on the code, and some cases ignore it. headA() ends its line and headB() does not, which is why
// the headB() cases start with their own line break. Changing one head for the other therefore
// also changes the layout.
std::string optimisedMessage(int code, const std::string& d) {
  const Varnet::BrickType& b = settings().brick;
  switch (code) {
    case -2: return headA() + "This parameter " + d + " isn't declarated in this project's dictionary.";
    case -3:
      return headA() + "This parameter " + d + " isn't linked at none of RCX microcontroller RCX I/O ports." +
             "Please rename the parameter according rules or edit the connection file.";
    case -4:
      // This limit comes from the chosen brick, while the 256 constants of the next case are the
      // same for every brick.
      return headA() + "The program you're trying to convert utilise more than " + n(b.variableLimit) + " variables." +
             "It can't runs on the RCX.";
    case -5:
      return headA() + "The program you're trying to convert utilise more than " + n(256) + " constants." +
             "It can't be translated.";
    case -7: return headA() + "It is impossible to create the file: " + d + ".";
    case -8: return headA() + "It is impossible to open the file: " + d + ".";
    case -9: return headA() + "It is impossible to close the file: " + d + ".";
    case -10: return headA() + "In this project there's a rung too long!" + ".";
    // Meant for an empty name: the quotes in the text are fixed and d is not used. Case -35 does
    // the same for jump targets.
    case -11: return headA() + rungLine() + "Bad variable name. Name like '' are invalid, please rename it" + ".";
    case -12:
      return headA() + "In this project's dictionary has been defined more inputs than RCX's phisical inputs" + ".\n" +
             "You must redefine project's dictionary !";
    case -13:
      return headA() + "In this project's dictionary has been defined more outputs than RCX's phisical outputs" + ".\n" +
             "You must redefine project's dictionary !";
    case -14:
      // Both bounds are written as strict, so the text reads -32767<variable<32767.
      return headA() + "In this project's dictionary the initial variable's value : " + d + "\nis out of valid range : -" +
             n(32767) + "<variable<" + n(32767) + "\nYou must redefine project's dictionary !";
    case -15:
      return headA() + "The output numeber: " + d + " has been connected to more than one variable." +
             "\nYou must redefine project's I/O connection scheme !";
    case -16:
      return headA() + "The input number: " + d + "has been connected to more than one variable." +
             "\nYou must redefine project's I/O connection scheme !";
    case -17:
      return headA() + "The courrent setting of the parameter: 'Infinite Loop' is incompatible with Timer Function Block!\n" +
             "\nPlease select it!";
    case -18:
      return headA() + "You are trying to utilize more than " + n(b.timerCount) + " timers!\n" +
             "It's incompatible with phisical limitation!" + "\nPlease cancel one or more Timer Function Blocks!";
    case -19:
      return headA() + "You have declated an invalid time in your dictionary!\n" + "In particular parameter: \n" + d +
             "is above the maximum range. It must be lower than\n" + n(32767) + "ms. \nPlease correct it.";
    case -20:
      return headA() + rungLine() + "You have used an invalid name for your rung label!\n" + "In particular label: " + d +
             " is incorrect.\nYou can't use labels like: 'task0:'!" + ". \nPlease correct it.";
    case -23:
      // Count and name are both read from the brick settings, so the text follows the brick chosen
      // for the run. The next case does the same for outputs.
      return headA() + "\nYou are trying to utilize more than " + n(b.inputCount) + " inputs.\nIt's incompatible with " +
             b.name + " limitation. \n" + "You can't utilize " + d + " variable.\nPlease delete it from LD editor.";
    case -24:
      return headB() + "\nYou are trying to utilize more than " + n(b.outputCount) + " outputs.\nIt's incompatible with " +
             b.name + " limitation. \n" + "You can't utilize " + d + " variable.\nPlease delete it from LD editor.";
    case -25:
      // The list of allowed blocks is taken from Varnet, so this text follows the shared list
      // without an edit here.
      return headA() + rungLine() + "\nThis version of Pendrak Converter is unable to convert the function\n" + "block \"" + d +
             "\".\n\n" + "Function blocks allowed are:\n" + Varnet::blockList() +
             "\nThis Brisant04 project can't be translated if you don't remove it.\n";
    case -26:
      return headB() + "\nIt's impossible to show at display the requested variable : \"" + d + "\".\n" +
             "Probably the variable isn't utlized in this program.\n" + "Please remove from variable's comment display option.\n";
    case -27: return headB() + "\nUnexpected end of XML file." + "\nA parameter is not present, please check it.";
    case -29:
      return headA() + rungLine() + "\nBad Function Block connection." +
             "\nIsn't allowed to connect empty variable, please check Function Block: '" + d + "'.";
    case -30:
      return headB() + "\nThis connection arrangement is in conflict with Brick Limitation." +
             "\nIsn't allowed to connect variable to pin upper than 3!" + "\nPlease re-connect variable:" + d + ".";
    case -31:
      return headB() + "\nThis version of Brick Firmware doesn't support REAL variables." + "\nPlease modify variable:" + d + ".";
    case -32:
      return headB() + "\nThis version of Brick Firmware doesn't support MESSAGE variables." + "\nPlease modify variable:" + d +
             ".";
    case -33:
      return headA() + rungLine() + d +
             " is not a valid contact type. It must be: HL (direct contact), LL (negated contact), PET (contact with positive "
             "(rising) edge detection), NET (contact with negative (falling) edge detection)." +
             "\nPlease check xml file.";
    case -34:
      return headA() + rungLine() + d +
             " is not a valid coil type. It must be: HL (direct coil), LL (negated coil), PET (coil with positive (rising) "
             "edge detection), NET (coil with negative (falling) edge detection), SET (S action coil), RESET (R action coil)." +
             "\nPlease check xml file.";
    case -35: return headA() + rungLine() + "Bad jump-to label name. Name like '' are invalid, please rename it" + ".";
    case -38: return headA() + "Generic parsing error." + "\nPlease check xml file struncture.";
    case -39: return headA() + "Bad rung name." + longNameTail(d);
    case -40: return headA() + "Bad variable name." + longNameTail(d);
    case -41: return headA() + "Bad parameter." + "This parameter : '" + d + "' is incorrect or too long.\n";
    case -42: return headA() + "Bad coil variable name." + longNameTail(d);
    case -43: return headA() + "Bad function block connection variable name." + longNameTail(d);
    case -44: return headA() + "Bad jump variable name." + longNameTail(d);
    case -45: return headA() + "Bad dictionary variable name." + longNameTail(d);
    case -46:
      return headA() + rungLine() + "The rung label '" + d + "' is given to more than one rung." +
             "\nEach rung label must be unique, please rename it.";
    // Unlike -46 there is no rung line here; the missing label in d is the only pointer to the
    // place.
    case -47: return headA() + "Bad jump-to label name. No rung has the label '" + d + "', please rename it.";
    case -48:
      return headA() + "This parameter " + d + " is an input: with the PLC simulation off it can't be written by a coil" +
             " or a function block.";
    case -49:
      return headA() + rungLine() + "Bad rung name. The label '" + d +
             "' can't be written as a LASM label: a rung label can't hold blanks, control characters, ';', ':' or ','." +
             "\nPlease rename it.";
    case -50:
      return headA() + "This parameter " + d + " is a constant of this project's dictionary: it can't be written by a coil" +
             " or a function block.";
    // Gaps in the numbering, such as -6, -21 or -28, also end here: code -6 gives "Unknown error
    // -6.".
    default: return headA() + "Unknown error " + n(code) + ".";
  }
}

// Never returns, so code after a call to it does not run. The text is complete when thrown, and
// later changes of the state do not alter it.
void reportOptimisedError(int code, const std::string& detail) { throw OptimisedStop{optimisedMessage(code, detail)}; }

// The two sets of codes can't be exchanged: the shared -2 is used above for an error file that
// can't be created, while -2 in optimisedMessage() is an undeclared parameter.
void reportError(int code, const std::string& detail) { Varnet::reportError(code, detail); }

// Ends a run stopped by the optimised path. Unlike deliverShared() it drops the trace as well as
// the program file.
void deliverOptimised(const OptimisedStop& stop) {
  State& s = state();
  Varnet::State& v = Varnet::state();
  dropOutput(v.lasm, s.settings.destinationName);
  // Without a trace name there is no target to remove, so only the open trace is discarded.
  if (!s.traceName.empty())
    dropOutput(*s.trace, s.traceName);
  else
    s.trace->discard();
  // A run that was not asked for a variables file leaves one of that name from an earlier run
  // alone.
  if (s.settings.variablesFile) dropOutput(v.variables, Varnet::variablesFileName());
  writeErrorFile(stop.message);
}

// Ends a run stopped by a shared check. The program file is dropped as in deliverOptimised(), but
// the variables file only goes when the brick limits are switched on too.
void deliverShared(const Varnet::ConversionStop& stop) {
  State& s = state();
  Varnet::State& v = Varnet::state();
  dropOutput(v.lasm, s.settings.destinationName);
  if (s.settings.variablesFile && s.settings.brickLimits) dropOutput(v.variables, Varnet::variablesFileName());
  // The trace stays, holding what the run had done.
  s.trace->close();
  writeErrorFile(stop.message);
}

}  // namespace Varnox
