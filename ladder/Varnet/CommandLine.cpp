// The command line: destination, options, brick argument and usage text.
#include "ladder/Varnet.hpp"

#include <unistd.h>

namespace Varnet {

// Turns the program's arguments into a CommandLine and supplies the path helpers that derive other
// file names from the source name. The destination is settled first, then the known options, and
// the first argument left over becomes the brick. The path functions work on the text alone,
// except programFolder, which asks the system where the executable lies.
const FrontText& varnetFront() {
  static const FrontText front{"varnet_04", "<Pendrak Command-line Converter 2004> (built November 2004)"};
  return front;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // Nine is the program, source, destination, brick and the five options together.
  if (args.size() < 2 || args.size() > 9) {
    line.usage = true;
    return line;
  }
  std::vector<bool> used(args.size(), false);
  line.source = args[1];
  // A second argument without a leading dash is the destination. An empty one counts as well and
  // is not replaced by the default.
  if (args.size() > 2 && (args[2].empty() || args[2][0] != '-')) {
    line.destination = args[2];
    used[2] = true;
  } else {
    line.destination = defaultDestination(args[1]);
  }
  struct Option {
    const char* text;
    // Points into the result being built, so one loop can set every option.
    bool* setting;
    bool value;
  };
  const Option options[] = {{"-noplc", &line.plcSimulation, false},
                            {"-nolimits", &line.brickLimits, false},
                            {"-onestep", &line.multiStep, false},
                            {"-var", &line.variablesFile, true},
                            {"-errors", &line.errorFile, true}};
  for (const Option& option : options)
    for (size_t i = 2; i < args.size(); ++i)
      if (args[i] == option.text) {
        *option.setting = option.value;
        // Marked so that it is not taken for the brick below. Repeating an option does no harm.
        used[i] = true;
      }
  for (size_t i = 2; i < args.size(); ++i)
    if (!used[i]) {
      // The dash stays part of the brick argument. A misspelt option also ends up here, and
      // further leftovers are ignored.
      line.brick = args[i];
      break;
    }
  return line;
}

std::string usageText(const FrontText& front) {
  std::string text = front.title;
  text += "\n\n Syntax:";
  text += "\n  " + front.program + " source [destination] [options]";
  text += "\n\n Parameters:";
  text += "\n  source      : Ladder source file to convert.";
  text += "\n  destination : LASM destination file to create.";
  text += "\n                If it is omitted the destination file is a file with the name";
  text += "\n                of the source file and the extension \".lasm\".";
  text += "\n\n Options:";
  text += "\n  -<brick>    : it is the type of brick to generate code for (RCX, RCX2, etc.).";
  text += "\n                If it is omitted or incorrect the default value is RCX.";
  text += "\n  -nolimits   : disables brick's physical limitations.";
  text += "\n  -noplc      : disables the simulation of PLC (no I/O massive copy).";
  text += "\n  -onestep    : creates a one-step program.";
  text += "\n  -var        : creates a file that contains the variables of the LASM program.";
  text += "\n  -errors     : generates a file that contains the conversion's errors.";
  text += "\n";
  return text;
}

// A dot counts only in the last path component: "dir/x.lad" gives "dir/x", but "a.b/prog" comes
// back whole.
std::string baseName(const std::string& name) {
  size_t slash = name.rfind('/');
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
  return name.substr(0, dot);
}

std::string defaultDestination(const std::string& source) { return baseName(source) + ".lasm"; }

std::string fileNamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the final slash and gives an empty string without one, so a file name can be appended
// directly in both cases.
std::string folderPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string programFolder(const std::string& argv0) {
  std::string buffer(4096, '\0');
  while (true) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) break;
    // readlink cuts a long path without an error, so a completely filled buffer may hold only part
    // of it. The call is repeated with twice the room until some is left over.
    if ((size_t)n < buffer.size()) {
      buffer.resize((size_t)n);
      return folderPart(buffer);
    }
    buffer.resize(buffer.size() * 2);
  }
  return folderPart(argv0);
}

}  // namespace Varnet
