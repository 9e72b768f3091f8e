// Error texts, the report's framing and its delivery.
#include "ladder/Varnet.hpp"

#include <cstdio>

namespace Varnet {

// Turns a numeric error code into the text a user reads, then brings that text out. reportError
// builds the message from the shared State's source name, brick and style and throws it as a
// ConversionStop, so the settings must be filled in before the first check can fail. runMain
// catches the stop and calls deliverReport, which drops unfinished output before it writes the
// message to the error file or the console.
std::string blockList() {
  std::string list;
  for (const std::string& name : blockNames()) list += "\"" + name + "\", ";
  // Every name leaves a comma and a blank behind it, and the last pair is cut here: A and B first
  // give "A", "B", and end as "A", "B". The cut needs at least one name in the table.
  list.resize(list.size() - 2);
  return list + ".\n";
}

// What d holds depends on the code: a file, a variable, a port, an element or, for -29, whole
// sentences. Some texts, such as -7 and -25, ignore it. Each text ends in a newline, and a code
// without a case still yields a message.
std::string errorText(int code, const std::string& d, const BrickType& brick, const ReportStyle& style) {
  const std::string& w = style.projectWord;
  const std::string& b = brick.name;
  switch (code) {
    case -2: return "It is impossible to create the file \"" + d + "\".\n";
    case -3: return "It is impossible to open the file \"" + d + "\".\n";
    case -4: return "It is impossible to close the file \"" + d + "\".\n";
    case -5:
      // With brick limits off, convertLadder has replaced variableLimit by kTableSize, so the
      // number shown is then the table's size and not the brick's own limit.
      return "The program you're trying to convert uses more than " + std::to_string(brick.variableLimit) +
             " internal variables.\nIt can't run on the \"" + b + "\" microcontroller.\n";
    case -6:
      return "The variable \"" + d + "\" is connected to a port that not corresponds\nwith any I/O port of the \"" + b +
             "\" microcontroller.\nYou must check the I/O connections of the " + w + " project.\n";
    case -7: return "The program you're trying to convert uses more than 256 variables.\nIt can't be translated.\n";
    case -8: return "The program you're trying to convert uses more than 256 constants.\nIt can't be translated.\n";
    case -9: return "It is impossible to find the file of physical connections:\n\"" + d + "\".\n";
    case -10: return "It is impossible to display more than one variable on the \"" + b + "\" microcontroller.\n";
    case -11:
      return "The syntax of the commands in the comment-field of the variable \"" + d +
             "\" is incorrect.\nYou must check it in the " + w + " project's dictionary.\n";
    case -12:
      return "A command in the comment-field of the variable \"" + d +
             "\" you have used\nis not allowed for this type of variable.\nYou must check it in the " + w +
             " project's dictionary.\n";
    case -13:
      return "A command in the comment-field of the variable \"" + d +
             "\" you have used\nis not a valid command.\nYou must check it in the " + w + " project's dictionary.\n";
    case -14:
      return "The motor's range in the comment-field of the variable \"" + d +
             "\" is not a valid range.\nIt must be included between the LASM values \"7\" and \"32767\".\nYou must check it in the " +
             w + " project's dictionary.\n";
    case -15:
      return "The variable \"" + d +
             "\" is not connected to any I/O port of the RCX microcontroller.\nYou must check the I/O connections of the " + w +
             " project and connect it.\n";
    case -16:
      return "The initial value of the variable \"" + d +
             "\" is out of the valid range.\nIt must be included between the LASM values \"32767\" and \"-32768\".\nYou must check it in the " +
             w + " project's dictionary.\n";
    case -17:
      return "The input port \"" + d + "\" has been connected to more than one variable.\nYou must check the I/O connections of the " +
             w + " project.\n";
    case -18:
      return "The output port \"" + d + "\" has been connected to more than one variable.\nYou must check the I/O connections of the " +
             w + " project.\n";
    case -19:
      return "It is not allowed to use empty variables in the " + w + " projects.\nYou must check the variables'name of the " + w +
             " components.\n";
    case -20:
      return "The variable \"" + d + "\" is not declared in the " + w + " project's dictionary.\nYou must check the variables'name of the " +
             w + " project's dictionary.\n";
    case -21:
      // The upper bound follows the brick's timer unit and loses its fraction: a timerUnit of 100
      // gives 3276700 / 60000, shown as 54. The product is formed in 128 bits so that a large unit
      // can't overflow before the division.
      return "The initial value of the timer-variable \"" + d +
             "\" is out of the valid range.\nIt must be included between the values \"0\" and \"" +
             std::to_string((long)((__int128)brick.timerUnit * 32767 / 60000)) + "\"[m].\nYou must check it in the " + w + " project's dictionary.\n";
    case -22:
      return "This version of Pendrak Converter is unable to convert the function\nblock \"" + d +
             "\".\n\nFunction blocks allowed are:\n" + blockList() + "\nThis " + w + " project can't be translated.\n";
    case -23: return "The element \"" + d + "\" is unknown.\nThis " + w + " project can't be translated.\n";
    case -24: return "Unexpected end of the file \"" + d + "\".\nThis " + w + " project can't be translated.\n";
    case -25: return "Timers are not permitted in one-step programs.\n";
    case -26:
      return "The brick \"" + b + "\" has only \"" + std::to_string(brick.timerCount) +
             "\" timers.\nThis " + w + " project can't run on this version of RCX microcontroller.\n";
    case -27:
      return "The variable \"" + d +
             "\" can't be displayed on the brick because it\nisn't used in this project.\nYou must check it in the " + w +
             " project's dictionary.\n";
    case -28:
      return "The element \"" + d + "\" goes beyond the limits of this converter.\nThis " + w +
             " project can't be translated.\n";
    // The caller supplies the full explanation with its own final newline, as checkJumpTargets
    // does; only the closing sentence is added here.
    case -29: return d + "This " + w + " project can't be translated.\n";
    default: return "Unknown error " + std::to_string(code) + ".\n";
  }
}

std::string errorMessage(const std::string& source, const std::string& text) {
  return "Error occurred from file \"" + source + "\".\n\n" + text;
}

// Does not return: callers rely on the throw to leave the current step, and the code after a
// failed check runs on the assumption that the check passed. The message is complete when thrown,
// so later changes to the settings don't alter it.
void reportError(int code, const std::string& detail) {
  State& s = state();
  throw ConversionStop{errorMessage(s.settings.sourceName, errorText(code, detail, s.settings.brick, s.style))};
}

static void toConsole(const std::string& message) {
  std::fputs("\n", stdout);
  // Written by length and not as a format, so a percent sign in a file or variable name comes out
  // unchanged.
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

// Cleans up first and reports second. It handles its own failures with console messages and does
// not call reportError, since runMain calls it from the catch handler, where a new throw would go
// uncaught.
void deliverReport(const ConversionStop& stop) {
  State& s = state();
  const ConversionSettings& set = s.settings;
  // What this run wrote is not put in place; a target whose write failed
  // keeps what it held before the run, and a destination given in its own
  // right is not removed before the ladder file was read.
  s.lasm.discard();
  // The isRunInput test keeps a file that this run reads from being deleted when it was also named
  // as an output.
  if (s.outputsRemovable && !set.destinationName.empty() && !isRunInput(set.destinationName) && !s.lasm.lostWrite())
    removeEntry(set.destinationName);
  // The variables file is handled only when both options are on; otherwise its name is left alone
  // here.
  if (set.variablesFile && set.brickLimits) {
    s.variables.discard();
    std::string name = variablesFileName();
    if (s.outputsRemovable && !isRunInput(name) && !s.variables.lostWrite()) removeEntry(name);
  }
  if (!set.errorFile) {
    toConsole(stop.message);
    return;
  }
  // The error file; when it cannot be made or written, the console gets
  // that second report once.
  std::string ers = errorFileName();
  OutFile file;
  // The input test comes first, so create is not even tried on a file the run reads.
  if (isRunInput(ers) || !file.create(ers)) {
    toConsole(errorMessage(set.sourceName, errorText(-2, ers, set.brick, s.style)));
    return;
  }
  file.write(stop.message);
  // A failed close has not replaced the target, so whatever stands under that name is not this
  // run's report and is removed.
  if (!file.close()) {
    removeEntry(ers);
    toConsole(errorMessage(set.sourceName, errorText(-4, ers, set.brick, s.style)));
  }
}

}  // namespace Varnet
