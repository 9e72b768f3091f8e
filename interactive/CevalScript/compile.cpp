// Building generated code with the installation's build script, and the
// diagnosis of a failed build.
#include <unistd.h>

#include "interactive/CevalScript.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace CevalScript {

namespace {

// Double quotes are dropped from the setting because the result is joined into file names, where a
// quote would count as part of the name.
std::string installationWithoutQuotes() {
  return System::stringReplace(Settings::getInstallationDirectoryPath(), "\"", "");
}

// One space goes between words and none at the ends; an empty list gives an empty text.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// Whether the command names a program: a name with a "/" as a file, a bare
// name through the directories of PATH, as a program start finds it.
bool programExists(const std::string& command) {
  // regularFileExists answers 0 when the file is there, so the comparison with 0 means "found".
  if (command.find('/') != std::string::npos) return System::regularFileExists(command) == 0;
  std::string path;
  try {
    path = System::readEnv("PATH");
  } catch (const Failure&) {
    return false;
  }
  size_t start = 0;
  // The bound is inclusive so that an empty last entry is still tried. With PATH "/usr/bin:" (size
  // 9) the first entry ends at 8, start becomes 9, and the second pass reads an empty entry, which
  // stands for the current directory; start is then 10 and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string dir = end > start ? path.substr(start, end - start) : ".";
    const std::string file = dir + "/" + command;
    if (System::regularFileExists(file) == 0 && ::access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Returns only when the script exits with 0; any other status becomes a Failure through require.
// The library list has to be on disk before the script starts, and the script's output goes to the
// log that compileModel reads after a failure.
void build(const std::string& prefix, const std::vector<std::string>& libs, const std::string& noClean) {
  const std::string home = installationWithoutQuotes();
  const std::string d = System::pathDelimiter();
  System::writeFile(prefix + ".libs", joined(libs));
  std::vector<std::string> args{home + d + "bin" + d + "Compile", prefix};
  if (!noClean.empty()) args.push_back(noClean);
  Debug::fprintln("dynload", "compileModel: running " + joined(args));
  require(System::runProgram(args, prefix + ".log", {{"VORAZAZOVAV", home}}) == 0);
  Debug::fprintln("dynload", "compileModel: successful! ");
}

}  // namespace

void requireInstallationDirectory() {
  try {
    Settings::getInstallationDirectoryPath();
  } catch (const Failure&) {
    PrintBuffer::appendError("Environment variable VORAZAZOVAV not set.\n");
    throw;
  }
}

// A normal return means the build succeeded. Otherwise up to three causes are queued as errors
// (the log, a missing compiler, a missing script) and the call fails. The unnamed third parameter
// is ignored.
void compileModel(const std::string& prefix, const std::vector<std::string>& libs, const std::string&,
                  const std::string& noClean) {
  try {
    build(prefix, libs, noClean);
    return;
  } catch (const Failure&) {
  }
  // Each diagnosis has its own try block, so one that fails itself neither hides the next nor
  // replaces the final failure.
  try {
    const std::string log = prefix + ".log";
    if (System::regularFileExists(log) == 0) {
      Error::addMessage(Error::SIMULATOR_BUILD_ERROR, {System::readFile(log)});
      Debug::fprintln("dynload", "compileModel: failed!");
    }
  } catch (const Failure&) {
  }
  try {
    const std::string command = Settings::getCompileCommand();
    if (!command.empty() && !programExists(command))
      Error::addMessage(Error::SIMULATOR_BUILD_ERROR, {"command " + command + " not found. Check $VORAZAZOVAV"});
  } catch (const Failure&) {
  }
  try {
    const std::string d = System::pathDelimiter();
    const std::string script = installationWithoutQuotes() + d + "bin" + d + "Compile";
    if (System::regularFileExists(script) != 0)
      Error::addMessage(Error::SIMULATOR_BUILD_ERROR,
                        {"command \"" + script + "\" not found. Check $VORAZAZOVAV"});
  } catch (const Failure&) {
  }
  PrintBuffer::appendError("#- Error building simulation code. Ceval.compileModel failed.\n ");
  fail();
}

}  // namespace CevalScript
