// Test tool: runs a program and writes its standard error with every run of
// decimal digits replaced by "N", so that golden cases can check the shape of
// lines whose figures vary (timings, allocation counts). Standard output
// passes through unchanged; the exit status is the program's.
// Usage: mask_digits PROGRAM [ARGS...]
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: mask_digits PROGRAM [ARGS...]\n", stderr);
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
  std::string masked;
  for (size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      masked += 'N';
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    } else {
      masked += text[i++];
    }
  }
  std::fwrite(masked.data(), 1, masked.size(), stderr);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}
