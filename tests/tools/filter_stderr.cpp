// Test tool: runs a program and rewrites its standard error so that golden
// cases can check lines whose details vary from run to run. Standard output
// passes through unchanged; the exit status is the program's.
//   filter_stderr digits PROGRAM [ARGS...]  every run of decimal digits becomes
//                                           "N" (timings, allocation counts)
//   filter_stderr uniq PROGRAM [ARGS...]    consecutive repeats of a line become
//                                           one (repeats that depend on frame sizes)
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string maskDigits(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      out += 'N';
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string collapseRepeats(const std::string& text) {
  std::string out, previous;
  bool first = true;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    if (first || line != previous) out += line;
    previous = line;
    first = false;
    start = end;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool digits = argc >= 3 && std::strcmp(argv[1], "digits") == 0;
  bool uniq = argc >= 3 && std::strcmp(argv[1], "uniq") == 0;
  if (!digits && !uniq) {
    std::fputs("usage: filter_stderr (digits|uniq) PROGRAM [ARGS...]\n", stderr);
    return 2;
  }
  int fds[2];
  if (pipe(fds) != 0) return 2;
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    close(fds[1]);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  std::string filtered = digits ? maskDigits(text) : collapseRepeats(text);
  std::fwrite(filtered.data(), 1, filtered.size(), stderr);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}
