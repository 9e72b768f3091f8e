// Benchmark: the source-text printer on deep nesting. Prints the seconds for
// nested classes and nested if-equations at doubling depths; with appends
// into one growing text the time grows with the text (the square of the
// depth, through the indentation), so each doubling takes about four times
// as long.
//
//   unparse_bench [largest depth]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "parser/Parser.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace {

double secondsToUnparse(const std::string& source, size_t& length) {
  auto [program, status] = Parser::parseString(source);
  if (status != "Ok") {
    std::fprintf(stderr, "parse failed: %s\n", status.c_str());
    std::exit(1);
  }
  const auto t0 = std::chrono::steady_clock::now();
  length = Dump::unparseStr(program).size();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string nestedClasses(long depth) {
  std::string s;
  for (long i = 0; i < depth; ++i) s += "model M" + std::to_string(i) + "\n";
  s += "Real x;\n";
  for (long i = depth - 1; i >= 0; --i) s += "end M" + std::to_string(i) + ";\n";
  return s;
}

std::string nestedIfs(long depth) {
  std::string s = "model E\nequation\n";
  for (long i = 0; i < depth; ++i) s += "if c then\n";
  s += "x = 1;\n";
  for (long i = 0; i < depth; ++i) s += "end if;\n";
  return s + "end E;\n";
}

// Runs on the compiler thread, whose stack the parse of deep nesting needs.
void run(const std::vector<std::string>& args) {
  const long largest = args.empty() ? 4000 : std::atol(args[0].c_str());
  for (long depth = 500; depth <= largest; depth *= 2) {
    size_t classChars = 0, ifChars = 0;
    const double classes = secondsToUnparse(nestedClasses(depth), classChars);
    const double ifs = secondsToUnparse(nestedIfs(depth), ifChars);
    std::printf("depth %6ld: classes %8.3f s (%zu chars), if-equations %8.3f s (%zu chars)\n", depth, classes,
                classChars, ifs, ifChars);
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, run); }
