// Test tool: runs a program and writes its standard error with consecutive
// repeats of a line collapsed into one, so that golden cases can check output
// whose number of repeated lines depends on frame sizes (the trace lines
// before a stack overflow). Standard output passes through unchanged; the
// exit status is the program's.
// Usage: uniq_stderr PROGRAM [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: uniq_stderr PROGRAM [ARGS...]\n", stderr);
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
    execv(argv[1], argv + 1);
    _exit(127);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  std::string masked, previous;
  bool first = true;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(start, end - start);
    if (first || line != previous) masked += line;
    previous = line;
    first = false;
    start = end;
  }
  std::fwrite(masked.data(), 1, masked.size(), stderr);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}
