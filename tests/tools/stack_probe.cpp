// Test tool: runs a recursion of a given depth on the compiler thread, as the
// compiler's functions run, to check the stack size, the stack check and the
// overflow report.
// Usage: stack_probe [runtime options] checked|unchecked DEPTH
//   checked    every level calls the stack check on entry
//   unchecked  no level does (the guard below the stack must catch it)
// Prints "depth N reached" and ends with 0 when the recursion completes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace {

bool checked = true;

// About 1 KiB of frame per level, as a recursive tree walk with a few locals.
__attribute__((noinline)) long descend(long depth) {
  if (checked) RuntimeOptions::enter("stack_probe.descend");
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (depth == 0) return frame[0];
  return descend(depth - 1) + frame[0];
}

void body(const std::vector<std::string>& args) {
  if (args.size() != 2) fail();
  checked = args[0] == "checked";
  long depth = std::atol(args[1].c_str());
  volatile long sum = descend(depth);
  (void)sum;
  std::printf("depth %ld reached\n", depth);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
