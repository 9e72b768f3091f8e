// Ends the plot viewers a test started, found by the folder they work in.
#pragma once

#include <signal.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace plottest {

// Ends (SIGTERM) the processes of the viewer program ext (bin/ext of the
// build tree, as the kernel names it) working in the folder cwd, also after
// it was removed.
inline void stopViewersIn(const std::filesystem::path& cwd, const std::filesystem::path& ext) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string pid = e.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code e1, e2;
    const fs::path at = fs::read_symlink(e.path() / "cwd", e1);
    if ((at == cwd || at == cwd.string() + " (deleted)") && fs::read_symlink(e.path() / "exe", e2) == ext)
      ::kill(std::stoi(pid), SIGTERM);
  }
}

}  // namespace plottest
