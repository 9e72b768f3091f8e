// Golden-case runner: runs one real program on one case folder and compares
// what it wrote with what the case expects.
//
// A case folder holds:
//   args      the command line, one argument a line; the first names the
//             program, looked up in the build's bin/ and then its test tools
//   env       optional NAME=VALUE lines added to the environment
//   stdin     optional standard input (else /dev/null)
//   files/    optional tree copied into the working directory first
//   stdout    expected standard output (absent: must be empty)
//   stderr    expected standard error (absent: must be empty)
//   status    expected exit status (absent: 0)
//   outfiles/ optional tree of files the working directory must hold
//             afterwards, byte for byte; @DATE@ in them stands for a date
//             written as "Mon Nov 08 14:03:09 2004"
//   absent    optional list of files (one a line) that must not exist
//             afterwards
//   requires  optional paths, one a line, that must exist; when one is
//             missing the case is skipped (exit status 77)
// In args, env and the expected texts, @WORK@ stands for the working
// directory, @BIN@ for the bin folder and @CASE@ for the case folder. In the
// expected standard output @REAL@ stands for a number as Real text (timings).
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

static std::string substitute(std::string s, const std::string& key, const std::string& value) {
  for (size_t pos = 0; (pos = s.find(key, pos)) != std::string::npos; pos += value.size())
    s.replace(pos, key.size(), value);
  return s;
}

static std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Whether `actual` is `expected` with each `key` standing for a piece of
// text that `skip` accepts: `skip` is given the text and the position where
// the piece starts and returns where it ends, or npos when it does not fit.
template <class Skip>
static bool matchesWithPlaceholders(const std::string& expected, const std::string& actual, const std::string& key,
                                    Skip skip) {
  size_t e = 0, a = 0;
  while (true) {
    size_t at = expected.find(key, e);
    size_t piece = (at == std::string::npos ? expected.size() : at) - e;
    if (actual.compare(a, piece, expected, e, piece) != 0) return false;
    e += piece;
    a += piece;
    if (at == std::string::npos) return a == actual.size();
    a = skip(actual, a);
    if (a == std::string::npos) return false;
    e += key.size();
  }
}

// Whether `actual` is `expected` with each @DATE@ standing for a date
// "Www Mmm dd hh:mm:ss yyyy".
static bool matchesWithDates(const std::string& expected, const std::string& actual) {
  return matchesWithPlaceholders(expected, actual, "@DATE@", [](const std::string& text, size_t a) {
    static const char* shape = "Aaa Aaa 99 99:99:99 9999";
    size_t n = std::strlen(shape);
    if (text.size() - a < n) return std::string::npos;
    for (size_t i = 0; i < n; ++i) {
      char c = text[a + i], s = shape[i];
      bool ok = s == 'A' ? (c >= 'A' && c <= 'Z') : s == 'a' ? (c >= 'a' && c <= 'z')
              : s == '9' ? (c >= '0' && c <= '9') : c == s;
      if (!ok) return std::string::npos;
    }
    return a + n;
  });
}

// Whether `actual` is `expected` with each @REAL@ standing for a number
// written as digits, ".", "e", "+" and "-".
static bool matchesWithReals(const std::string& expected, const std::string& actual) {
  return matchesWithPlaceholders(expected, actual, "@REAL@", [](const std::string& text, size_t a) {
    size_t start = a;
    while (a < text.size() && std::strchr("0123456789.eE+-", text[a]) != nullptr) ++a;
    return a == start ? std::string::npos : a;
  });
}

static void showDiff(const char* what, const std::string& expected, const std::string& actual,
                     bool dates = false) {
  std::cerr << "--- " << what << " differs\n";
  auto e = lines(expected), a = lines(actual);
  size_t n = std::max(e.size(), a.size());
  for (size_t i = 0; i < n; ++i) {
    const std::string* el = i < e.size() ? &e[i] : nullptr;
    const std::string* al = i < a.size() ? &a[i] : nullptr;
    if (el && al && (dates ? matchesWithDates(*el, *al) : *el == *al)) continue;
    std::cerr << "line " << (i + 1) << ":\n  expected: " << (el ? "[" + *el + "]" : "<none>")
              << "\n  actual:   " << (al ? "[" + *al + "]" : "<none>") << "\n";
  }
  if (e == a) std::cerr << "(differences in trailing newline or line endings)\n";
}

// The address sanitizer notes, in three lines, each time a program leaves a
// stack it does not know (the overflow report runs on the signal stack); the
// note is the sanitizer's own, never the program's output, so it is dropped.
static std::string withoutStackSwitchNotes(const std::string& err) {
  static const char* const notes[] = {"WARNING: ASan is ignoring requested __asan_handle_no_return",
                                      "False positive error reports may follow",
                                      "For details see https://github.com/google/sanitizers/issues/189"};
  if (err.find(notes[0]) == std::string::npos) return err;
  std::string out;
  for (size_t at = 0; at < err.size();) {
    size_t end = err.find('\n', at);
    end = end == std::string::npos ? err.size() : end + 1;
    const std::string line = err.substr(at, end - at);
    bool note = false;
    for (const char* n : notes) note = note || line.find(n) != std::string::npos;
    if (!note) out += line;
    at = end;
  }
  return out;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: e2e_runner CASE_DIR BIN_DIR TOOLS_DIR\n";
    return 2;
  }
  fs::path caseDir = fs::absolute(argv[1]), binDir = fs::absolute(argv[2]), toolsDir = fs::absolute(argv[3]);

  char tmpl[] = "/tmp/zub-e2e-XXXXXX";
  if (!mkdtemp(tmpl)) {
    perror("mkdtemp");
    return 2;
  }
  fs::path work = fs::path(tmpl) / "work";
  fs::create_directory(work);
  if (fs::exists(caseDir / "files"))
    fs::copy(caseDir / "files", work, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

  auto expand = [&](std::string s) {
    s = substitute(s, "@WORK@", work.string());
    s = substitute(s, "@BIN@", binDir.string());
    return substitute(s, "@CASE@", caseDir.string());
  };

  std::string requiresText;
  if (readFile(caseDir / "requires", requiresText))
    for (auto& l : lines(requiresText))
      if (!l.empty() && !fs::exists(expand(l))) {
        std::cout << "skipped: " << expand(l) << " not found\n";
        std::error_code ignored;
        fs::remove_all(tmpl, ignored);
        return 77;
      }

  std::string argsText;
  if (!readFile(caseDir / "args", argsText)) {
    std::cerr << "case has no args file\n";
    return 2;
  }
  std::vector<std::string> args;
  for (auto& l : lines(argsText)) args.push_back(expand(l));
  if (args.empty()) {
    std::cerr << "empty args file\n";
    return 2;
  }
  fs::path program = binDir / args[0];
  if (!fs::exists(program)) program = toolsDir / args[0];
  if (!fs::exists(program)) {
    std::cerr << "program not built: " << args[0] << "\n";
    return 2;
  }

  std::vector<std::string> envAdd;
  std::string envText;
  if (readFile(caseDir / "env", envText))
    for (auto& l : lines(envText))
      if (!l.empty()) envAdd.push_back(expand(l));

  fs::path outFile = fs::path(tmpl) / "out", errFile = fs::path(tmpl) / "err";
  fs::path inFile = fs::exists(caseDir / "stdin") ? caseDir / "stdin" : fs::path("/dev/null");

  pid_t pid = fork();
  if (pid < 0) {
    perror("fork");
    return 2;
  }
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(127);
    int in = open(inFile.c_str(), O_RDONLY);
    int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    for (auto& e : envAdd) putenv(strdup(e.c_str()));
    std::vector<char*> av;
    av.push_back(const_cast<char*>(args[0].c_str()));
    for (size_t i = 1; i < args.size(); ++i) av.push_back(const_cast<char*>(args[i].c_str()));
    av.push_back(nullptr);
    alarm(300);  // a hung program fails the case instead of the whole run
    execv(program.c_str(), av.data());
    _exit(127);
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  int status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);

  std::string actualOut, actualErr, expectedOut, expectedErr, statusText;
  readFile(outFile, actualOut);
  readFile(errFile, actualErr);
  actualErr = withoutStackSwitchNotes(actualErr);
  if (readFile(caseDir / "stdout", expectedOut)) expectedOut = expand(expectedOut);
  if (readFile(caseDir / "stderr", expectedErr)) expectedErr = expand(expectedErr);
  int expectedStatus = readFile(caseDir / "status", statusText) ? std::atoi(statusText.c_str()) : 0;

  bool ok = true;
  if (actualOut != expectedOut && !matchesWithReals(expectedOut, actualOut)) {
    showDiff("standard output", expectedOut, actualOut);
    ok = false;
  }
  if (actualErr != expectedErr) {
    showDiff("standard error", expectedErr, actualErr);
    ok = false;
  }
  if (status != expectedStatus) {
    std::cerr << "--- exit status: expected " << expectedStatus << ", actual " << status << "\n";
    ok = false;
  }
  std::error_code ec;
  if (fs::exists(caseDir / "outfiles")) {
    for (auto& entry : fs::recursive_directory_iterator(caseDir / "outfiles")) {
      if (!entry.is_regular_file()) continue;
      fs::path rel = fs::relative(entry.path(), caseDir / "outfiles");
      std::string expected, actual;
      readFile(entry.path(), expected);
      if (!readFile(work / rel, actual)) {
        std::cerr << "--- output file missing: " << rel.string() << "\n";
        ok = false;
      } else if (!matchesWithDates(expected, actual)) {
        showDiff(("file " + rel.string()).c_str(), expected, actual, true);
        ok = false;
      }
    }
  }
  std::string absentText;
  if (readFile(caseDir / "absent", absentText))
    for (auto& name : lines(absentText))
      if (!name.empty() && fs::symlink_status(work / name, ec).type() != fs::file_type::not_found) {
        std::cerr << "--- file must not exist: " << name << "\n";
        ok = false;
      }
  if (ok) fs::remove_all(tmpl, ec);
  else std::cerr << "(work directory kept: " << work << ")\n";
  return ok ? 0 : 1;
}
