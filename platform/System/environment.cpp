// System: start-up defaults, the C compiler settings, environment variables
// and commands.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/System.hpp"
#include "platform/System/internal.hpp"
#include "base/Union.hpp"

extern char** environ;

namespace System {

namespace {

struct CompilerSettings {
  std::optional<std::string> cCompiler, cxxCompiler, linker, cFlags, ldFlags;
};

CompilerSettings& settings() {
  static CompilerSettings s;
  return s;
}

const std::string& get(const std::optional<std::string>& s) {
  if (!s) fail();
  return *s;
}

// The link libraries of the plot data sender for generated simulations.
constexpr const char* sendDataLibs = "-lsendData -lQt6Network -lQt6Gui -lQt6Core";

// Puts the installation's compiler and library folders in front of PATH,
// once: nothing when they are already there, or when the installation root is
// unset, empty or relative.
void extendPath() {
  const char* home = std::getenv("VORAZAZOVAV");
  if (!home || home[0] != '/') return;
  std::string prefix = std::string(home) + "/mingw/bin:" + home + "/lib";
  const char* path = std::getenv("PATH");
  if (!path || !*path) {
    ::setenv("PATH", prefix.c_str(), 1);
    return;
  }
  if (std::strncmp(path, prefix.c_str(), prefix.size()) == 0) return;
  std::string extended = prefix + ":" + path;
  ::setenv("PATH", extended.c_str(), 1);
}

// Splits a command-line setting into words at blanks and tabs after
// expanding each ${NAME} from the environment (an unset NAME expands to
// nothing), as the words of an unquoted shell command would be.
std::vector<std::string> expandWords(const std::string& text) {
  std::string expanded;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "${") == 0) {
      size_t close = text.find('}', i + 2);
      if (close != std::string::npos) {
        std::string name = text.substr(i + 2, close - i - 2);
        if (const char* v = std::getenv(name.c_str())) expanded += v;
        i = close + 1;
        continue;
      }
    }
    expanded += text[i++];
  }
  std::vector<std::string> words;
  size_t pos = 0;
  while ((pos = expanded.find_first_not_of(" \t\n", pos)) != std::string::npos) {
    size_t end = expanded.find_first_of(" \t\n", pos);
    if (end == std::string::npos) end = expanded.size();
    words.push_back(expanded.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

}  // namespace

int runProgram(const std::vector<std::string>& args, const std::string& logFile,
               const std::vector<std::pair<std::string, std::string>>& environment) {
  if (args.empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child's environment: the process's own entries, those named in the
  // additions replaced, then the additions.
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const auto& [name, value] : environment)
      if (entry.compare(0, name.size() + 1, name + "=") == 0) replaced = true;
    if (!replaced) entries.push_back(entry);
  }
  for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  envp.reserve(entries.size() + 1);
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int log = replaceFile(logFile);
  if (log < 0) return -1;
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) {
    ::close(log);
    return -1;
  }
  posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
  std::fflush(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(log);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void detail::resetCompilerSettings() { settings() = CompilerSettings{}; }

void initModule() {
  detail::clearHandleTable(false);
  CompilerSettings& s = settings();
  s.cCompiler = "gcc";
  s.cxxCompiler = "g++";
  s.linker = "gcc -shared -export-dynamic";
  s.cFlags = "-msse2 -mfpmath=sse ${MODELICAUSERCFLAGS}";
  s.ldFlags = "-lc_runtime";
  extendPath();
  ::setenv("SENDDATALIBS", sendDataLibs, 1);
}

void setCCompiler(const std::string& v) { settings().cCompiler = v; }
void setCXXCompiler(const std::string& v) { settings().cxxCompiler = v; }
void setLinker(const std::string& v) { settings().linker = v; }
void setCFlags(const std::string& v) { settings().cFlags = v; }
void setLDFlags(const std::string& v) { settings().ldFlags = v; }
std::string getCCompiler() { return get(settings().cCompiler); }
std::string getCXXCompiler() { return get(settings().cxxCompiler); }
std::string getLinker() { return get(settings().linker); }
std::string getCFlags() { return get(settings().cFlags); }
std::string getLDFlags() { return get(settings().ldFlags); }

long systemCall(const std::string& command) {
  std::fflush(nullptr);
  int status = std::system(command.c_str());
  if (status == -1 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string readEnv(const std::string& name) {
  const char* v = std::getenv(name.c_str());
  if (!v) fail();
  return v;
}

long setEnv(const std::string& name, const std::string& value, bool /*overwrite*/) {
  if (name.empty() || name.find('=') != std::string::npos || name.find('\0') != std::string::npos)
    return -1;
  return ::setenv(name.c_str(), value.c_str(), 1) == 0 ? 0 : -1;
}

void compileCFile(const std::string& fileName) {
  const std::string& compiler = get(settings().cCompiler);
  const std::string& flags = get(settings().cFlags);
  // A name beginning with "-" is a file of the current directory, never an
  // option of the compiler.
  const std::string file = !fileName.empty() && fileName[0] == '-' ? "./" + fileName : fileName;
  std::string output = file.size() >= 2 ? file.substr(0, file.size() - 2) : std::string();
  // No inherited prefix for the compiler's own programs. An empty
  // GCC_EXEC_PREFIX would stop gcc from finding them here, so it is removed.
  ::unsetenv("GCC_EXEC_PREFIX");
  const char* userFlags = std::getenv("MODELICAUSERCFLAGS");
  if (!userFlags || !*userFlags) ::setenv("MODELICAUSERCFLAGS", "  ", 1);
  std::vector<std::string> args = expandWords(compiler);
  args.push_back(file);
  args.push_back("-o");
  args.push_back(output);
  for (std::string& w : expandWords(flags)) args.push_back(std::move(w));
  require(runProgram(args, "compilelog.txt") == 0);
}

}  // namespace System
