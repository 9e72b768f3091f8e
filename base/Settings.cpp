/*
 * Holds the session's settings and works out a private temporary directory for the user. Most
 * values sit in one State object reached through state(). The two library paths live in the
 * process environment instead, so child processes inherit them and resetState leaves them alone.
 * initModule fills in the temporary directory and the compile command; until it or a setter runs,
 * both are empty.
 */
#include "base/Settings.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Union.hpp"

namespace Settings {

namespace {

struct State {
  std::string compileCommand;
  std::string tempDirectoryPath;
  TempDirectoryProblem tempDirectoryProblem;
  std::string plotCommand;
  long echo = 1;
};

State& state() {
  static State s;
  return s;
}

// The user's private temporary directory, "<tmp>/zub-<uid>/", where <tmp> is
// TMPDIR when that is an absolute path and /tmp otherwise. The directory is
// created with mode 0700; an existing one must be a real directory (not a
// symbolic link) owned by the user, and loses any access of others. Empty
// when no such directory can be had, with the folder in the way and why in
// problem.
std::string privateTempDirectory(TempDirectoryProblem& problem) {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && tmp[0] == '/') ? std::string(tmp) : std::string("/tmp");
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  uid_t uid = ::getuid();
  std::string dir = base + "/zub-" + std::to_string(uid);
  // An existing entry is no error here, since an earlier run may have made it; the checks below
  // decide whether it is usable.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    // Saved at once, because building the strings below may change errno.
    const int e = errno;
    problem = {base, e == ENOENT    ? "the folder does not exist"
                     : e == ENOTDIR ? "it is not a folder"
                     : e == EACCES || e == EROFS || e == EPERM ? "the folder cannot be written"
                                                               : std::strerror(e)};
    return "";
  }
  struct stat st;
  // lstat looks at the entry itself; stat would follow a symbolic link and report its target.
  if (::lstat(dir.c_str(), &st) != 0) {
    problem = {dir, std::strerror(errno)};
    return "";
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != uid) {
    problem = {dir, S_ISLNK(st.st_mode)  ? "it is a symbolic link"
                    : !S_ISDIR(st.st_mode) ? "it is not a folder"
                                           : "it belongs to another user"};
    return "";
  }
  // Mode 0755 leaves 055 under the mask, so chmod runs; 0700 leaves 0 and is kept.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) {
    problem = {dir, "its access cannot be limited to its owner"};
    return "";
  }
  return dir + "/";
}

void setVariable(const char* name, const std::string& value) {
  // setenv reads a C string and would cut the value at an embedded null character.
  require(value.find('\0') == std::string::npos);
  require(::setenv(name, value.c_str(), 1) == 0);
}

std::string getVariable(const char* name) {
  const char* v = std::getenv(name);
  // Only an unset variable fails; one set to the empty text is returned as it is.
  if (!v) fail();
  return v;
}

}  // namespace

void initModule() {
  TempDirectoryProblem problem;
  std::string dir = privateTempDirectory(problem);
  state().tempDirectoryProblem = problem;
  if (dir.empty()) {
    // Failure is reported but does not stop the start: the path stays unset and the reason stays
    // in tempDirectoryProblem.
    std::fputs("Error setting temppath in Kernel\n", stdout);
    std::fflush(stdout);
  } else {
    state().tempDirectoryPath = dir;
  }
  state().compileCommand = "g++";
}

// The compile command becomes empty, not "g++", and echo returns to 1; initModule must run again
// for its defaults.
void resetState() { state() = State{}; }

std::string getVersion() { return "1.5.0"; }

void setCompileCommand(const std::string& command) { state().compileCommand = command; }
std::string getCompileCommand() { return state().compileCommand; }
void setTempDirectoryPath(const std::string& path) {
  state().tempDirectoryPath = path;
  // An explicitly chosen path makes the earlier problem obsolete.
  state().tempDirectoryProblem = {};
}
std::string getTempDirectoryPath() { return state().tempDirectoryPath; }
TempDirectoryProblem tempDirectoryProblem() { return state().tempDirectoryProblem; }
void setPlotCommand(const std::string& command) { state().plotCommand = command; }
std::string getPlotCommand() { return state().plotCommand; }

void setInstallationDirectoryPath(const std::string& path) { setVariable("VORAZAZOVAV", path); }
void setModelicaPath(const std::string& path) { setVariable("KESTOVALIBRARY", path); }
std::string getInstallationDirectoryPath() { return getVariable("VORAZAZOVAV"); }
std::string getModelicaPath() { return getVariable("KESTOVALIBRARY"); }

long getEcho() { return state().echo; }
void setEcho(long echo) { state().echo = echo; }

}  // namespace Settings
