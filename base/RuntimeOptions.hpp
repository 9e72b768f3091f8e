// The runtime of the program entry: the runtime options (the leading "-"
// arguments), the usage text, the exit routine with its statistics, the
// compiler thread with its large stack, the stack check and the trace flag.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace RuntimeOptions {

// Runtime parameters, set once by the options before the compiler starts.
struct Params {
  bool trace = false;
  bool log = false;
  bool gcReport = false;
  bool bench = false;
  bool noStackCheck = false;
  unsigned long stackSize = 0;  // in stack words; 0 means the default
  unsigned long youngSize = 0;  // in 4-byte words; 0 means the default
  std::optional<std::clock_t> benchStart;
};

inline constexpr unsigned long defaultSize = 1048576;
// Native stack bytes behind one stack word of -stack-size=: compiled C++
// frames are far larger than those the option's unit was sized for, so the
// default of 1048576 words gives 256 MiB of stack address space.
inline constexpr unsigned long bytesPerStackWord = 256;

Params& params();
void resetState();

void printRuntimeUsage(const std::string& programName, std::FILE* out);

// Reads the size text of -stack-size= and -young-size=; nullopt when illegal.
std::optional<unsigned long> parseSize(const std::string& text);

// What reading the runtime options decided.
struct ReadResult {
  size_t next = 1;                 // index of the first argument not consumed
  std::optional<int> exitStatus;   // set when the options end the program
};
// Reads the runtime options from argv (argv[0] is the program name), writing
// usage and messages to the given streams. Sets params().
ReadResult readOptions(const std::vector<std::string>& argv, std::FILE* out = stdout, std::FILE* err = stderr);

// The statistics lines of -log and -bench for an exit with this status.
std::string exitReport(int status);

// The program entry around a body: the options, the body on the compiler
// thread (given the arguments that are not runtime options; a Failure of the
// body is the program's failure), and the exit. Never returns.
[[noreturn]] void runCompiler(int argc, char** argv, void (*body)(const std::vector<std::string>&));

// --- stack check and trace -------------------------------------------------
namespace detail {
// Lowest stack address seen so far on the compiler thread; 0 when the thread
// is not watched (other threads, unit tests).
extern thread_local uintptr_t deepest;
extern bool traceOn;
void enterSlow(const char* qualifiedName, uintptr_t sp);
}  // namespace detail

// Output the session has produced but prints later (the replies of a
// script's statements so far), or null. A stack overflow writes it on
// standard output before its report, so that it is not lost. The text must
// not change while code that may overflow runs.
void setPendingOutput(const std::string* text);

// Called on entry to the compiler's functions that recurse over trees: prints
// the name when tracing, records the deepest stack use and ends the program
// with "Stack overflow!" before the stack runs out.
// In the trace build (ZUB_TRACE) every function of the compiler does this on
// entry through the compiler's instrumentation, under its own name, so the
// explicit calls only check the stack there.
inline void enter(const char* qualifiedName) {
  uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#ifdef ZUB_TRACE_BUILD
  if (sp < detail::deepest) detail::enterSlow("", sp);
#else
  if (sp < detail::deepest || detail::traceOn) detail::enterSlow(qualifiedName, sp);
#endif
}

bool traceFlag();
void setTraceFlag(bool on);

// The trace name of a function from its demangled C++ name: the namespaces
// and classes joined with "." and the function's name, without return type,
// template arguments, parameters and anonymous namespaces
// ("Dump::(anonymous namespace)::appendClass(std::string&, long)" gives
// "Dump.appendClass"). Empty for the library's own functions (std, gnu,
// antlr), which the trace leaves out.
std::string traceName(const std::string& demangled);

// Stack bytes currently used, the most used, and the total on the compiler
// thread (0 elsewhere).
struct StackUse {
  unsigned long current = 0, max = 0, total = 0;
};
StackUse stackUse();

// The process-wide settings of the program entry, made once the options are
// read and before any other thread starts: the allocator's settings, and the
// allocation counts of -log, which are kept only when -log will print them.
// The benchmarks make them too, so that they measure what the compiler does.
void setUpProcess();

// Makes every failed allocation end the process with the out-of-memory
// message and runtime_exit (1), and takes the reserve that lets that report
// be written. The program entry calls it; calling it again changes nothing.
void installOutOfMemoryHandler();

}  // namespace RuntimeOptions

// Prints the statistics the options asked for and ends the process.
[[noreturn]] void runtime_exit(int status);
