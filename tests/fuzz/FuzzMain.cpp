// The program entry of the fuzz targets. The target runs on the compiler
// thread, with the stack and the stack check that zub's own parses have.
//
// Built with ZUB_FUZZ_ENGINE (the ZUB_FUZZ build): libFuzzer's driver with the
// program's own arguments (see tools/fuzz for the ones the project uses).
//
// Otherwise a replay: fuzz_X FILE-OR-FOLDER... runs every file named, and
// every file below the folders named (in name order), through the target once;
// an input over the cap is left out. Prints "N inputs passed" at the end.
#include <pthread.h>
#include <sys/mman.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "tests/fuzz/FuzzTarget.hpp"

#ifdef ZUB_FUZZ_ENGINE
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));
#endif

namespace fuzz {

namespace {

int programArgc = 0;
char** programArgv = nullptr;
// The file being replayed, for the report of a find.
std::string replayedFile;

// The deepest stack use of the run, so that a run shows how much of the
// compiler thread's stack its inputs needed: the stack's pages are mapped on
// first use and stay, so the lowest page in memory marks the deepest use.
// Runs on the compiler thread (exit is called there).
void reportStackUse() {
  pthread_attr_t attr;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> resident(size / page);
  if (mincore(low, size, resident.data()) != 0) return;
  size_t first = 0;
  while (first < resident.size() && !(resident[first] & 1)) ++first;
  std::fprintf(stderr, "deepest stack use: %zu of %zu bytes\n", (resident.size() - first) * page, size);
}

#ifdef ZUB_FUZZ_ENGINE
// libFuzzer's time-out check runs in its SIGALRM handler and does nothing on
// any thread but the fuzzing one, so the signal must reach that thread only:
// every thread starts with it blocked (main blocks it before the compiler
// thread starts, libFuzzer's own threads start before the first input), and
// the fuzzing thread takes it from its first input on.
int runInput(const uint8_t* data, size_t size) {
  static const bool unblocked = [] {
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarm, nullptr);
    return true;
  }();
  (void)unblocked;
  return LLVMFuzzerTestOneInput(data, size);
}

void body(const std::vector<std::string>&) {
  std::atexit(reportStackUse);
  int status = LLVMFuzzerRunDriver(&programArgc, &programArgv, runInput);
  std::fflush(stdout);
  std::exit(status);
}
#else
void body(const std::vector<std::string>&) {
  namespace fs = std::filesystem;
  const std::vector<std::string> args(programArgv + 1, programArgv + programArgc);
  std::vector<fs::path> files;
  for (const std::string& arg : args) {
    std::error_code ec;
    if (fs::is_directory(arg, ec)) {
      std::vector<fs::path> found;
      for (const auto& entry : fs::recursive_directory_iterator(arg))
        if (entry.is_regular_file()) found.push_back(entry.path());
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "usage: %s FILE-OR-FOLDER...\n", programArgv[0]);
    std::exit(2);
  }
  size_t skipped = 0;
  for (const fs::path& file : files) {
    replayedFile = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", replayedFile.c_str());
      std::exit(1);
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // libFuzzer reads such a file cut to the cap; the replay leaves it out.
    if (bytes.size() > maxInputBytes) {
      std::printf("%s: %zu bytes, over the cap of %zu: skipped\n", replayedFile.c_str(), bytes.size(),
                  maxInputBytes);
      ++skipped;
      continue;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
  reportStackUse();
  std::printf("%zu inputs passed\n", files.size() - skipped);
  std::fflush(stdout);
  std::exit(0);
}
#endif

}  // namespace

void find(const std::string& what, const std::string& details) {
  std::fflush(stdout);
  std::fprintf(stderr, "==== fuzz find: %s\n", what.c_str());
  if (!replayedFile.empty()) std::fprintf(stderr, "input: %s\n", replayedFile.c_str());
  std::fwrite(details.data(), 1, details.size(), stderr);
  if (!details.empty() && details.back() != '\n') std::fputc('\n', stderr);
  std::fprintf(stderr, "==== end of find\n");
  std::fflush(stderr);
  std::abort();
}

std::string dictionaryFile() {
  for (int i = 1; i < programArgc; ++i)
    if (std::strncmp(programArgv[i], "-dict=", 6) == 0) return programArgv[i] + 6;
  return "";
}

void clearState() {
  ErrorQueue::clearMessages();
  PrintBuffer::clear();
  PrintBuffer::clearError();
}

}  // namespace fuzz

int main(int argc, char** argv) {
  fuzz::programArgc = argc;
  fuzz::programArgv = argv;
#ifdef ZUB_FUZZ_ENGINE
  sigset_t alarm;
  sigemptyset(&alarm);
  sigaddset(&alarm, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
#endif
  // The runtime options stay off: every argument is the target's.
  RuntimeOptions::runCompiler(1, argv, fuzz::body);
}
