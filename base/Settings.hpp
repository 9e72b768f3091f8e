// Settings: the process-wide settings the scripting commands read and change
// and the code generators and the library loader read: version, compile
// command, temporary directory, plot command, echo, and the installation root
// and Modelica library path, which live in the environment (VORAZAZOVAV and
// KESTOVALIBRARY) so that the programs started later inherit them.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "base/Union.hpp"

// What f reads (a setting, an environment variable), or nothing where the
// reading fails.
template <class F>
auto unlessFailing(F&& f) -> std::optional<std::decay_t<decltype(f())>> {
  try {
    return f();
  } catch (const Failure&) {
    return std::nullopt;
  }
}

namespace Settings {

// Sets the temporary directory path to the user's private temporary directory
// (created with mode 0700 when missing) and the compile command to "g++".
// When no private directory can be had it prints "Error setting temppath in
// Kernel" and leaves the path as it was. No run-once guard.
void initModule();
// Back to the state at program start (tests): nothing set, echo 1.
void resetState();

std::string getVersion();
void setCompileCommand(const std::string& command);
std::string getCompileCommand();
void setTempDirectoryPath(const std::string& path);
std::string getTempDirectoryPath();
// Why initModule had no private temporary directory: the folder in the way
// and why ("/x/nothere", "the folder does not exist"); an empty folder when
// it had one, or did not run.
struct TempDirectoryProblem {
  std::string folder, why;
};
TempDirectoryProblem tempDirectoryProblem();
void setPlotCommand(const std::string& command);
std::string getPlotCommand();
// Set VORAZAZOVAV and KESTOVALIBRARY; fail when the environment refuses.
void setInstallationDirectoryPath(const std::string& path);
void setModelicaPath(const std::string& path);
// Fail when the variable is unset.
std::string getInstallationDirectoryPath();
std::string getModelicaPath();
long getEcho();
void setEcho(long echo);

}  // namespace Settings
