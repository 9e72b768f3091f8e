// Fuzz target: flat-model files through Parser.parseFile (the ".mof" road:
// lexer, flat-model parser, walker). Each input is written to one file of
// this process in the user's private temporary directory, which is removed
// at exit. Whatever the bytes: no crash, no leak, no sanitizer report; the
// parse gives a program or fails with its reasons queued.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "parser/Parser.hpp"
#include "base/Settings.hpp"
#include "base/Union.hpp"
#include "tests/fuzz/FuzzTarget.hpp"

namespace {

std::string fileName;
int fileDescriptor = -1;

void removeFile() {
  if (!fileName.empty()) ::unlink(fileName.c_str());
}

// Creates this process's input file, "fuzz-flat-XXXXXX.mof" in the private
// temporary directory.
void openFile() {
  Settings::initModule();
  const std::string dir = Settings::getTempDirectoryPath();
  if (dir.empty()) fuzz::find("no private temporary directory", "");
  std::string pattern = dir + "fuzz-flat-XXXXXX.mof";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  fileDescriptor = ::mkstemps(path.data(), 4);
  if (fileDescriptor < 0) fuzz::find("cannot create the input file", pattern);
  fileName = path.data();
  std::atexit(removeFile);
}

void writeFile(const std::string& text) {
  if (::ftruncate(fileDescriptor, 0) != 0) fuzz::find("cannot empty the input file", fileName);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = ::pwrite(fileDescriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (w <= 0) fuzz::find("cannot write the input file", fileName);
    done += static_cast<size_t>(w);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (openFile(), true);
  (void)ready;
  std::string text;
  if (!fuzz::inputText(data, size, text)) return -1;
  fuzz::clearState();
  writeFile(text);
  try {
    Absyn::Program program = Parser::parseFile(fileName);
    if (program.empty()) fuzz::find("a parse that gave no program", "");
  } catch (const Failure&) {
    // Not a flat model: the reasons are queued (or, for the walker's
    // failures, written on standard error).
  }
  fuzz::clearState();
  return 0;
}
