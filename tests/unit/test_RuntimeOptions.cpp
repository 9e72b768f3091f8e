/*
 * Exercises option reading, the exit report, tracing and the ways a process ends, through the
 * functions of RuntimeOptions. Most tests call read, which resets the shared state, parses an
 * argument list with temporary files as streams, and returns the result with both texts. The
 * parsed settings stay in RuntimeOptions, so a test looks at them before it reads the next list.
 * Tests of process endings pass a body function to runCompiler inside a gtest death test and judge
 * the exit status or signal and the text on stderr. Preprocessor conditions choose the tracing
 * test by build kind and leave the heap tests out under the address and thread sanitizers.
 */
#include "base/RuntimeOptions.hpp"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cctype>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

using Args = std::vector<std::string>;

namespace {

// Runs readOptions with captured streams.
struct OptionRun {
  RuntimeOptions::ReadResult result;
  std::string out, err;
};

// Takes over the stream: it rewinds, since the writer left the position at the end, reads until
// fread returns 0, and closes it. A file from tmpfile disappears with that close, so the caller
// must not touch the stream afterwards.
std::string slurp(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// Starts from a reset, so options of an earlier test cannot leak into this run. Only the result
// and the texts are returned; flags and sizes are read afterwards from params() and traceFlag().
OptionRun read(const Args& argv) {
  RuntimeOptions::resetState();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  OptionRun r;
  r.result = RuntimeOptions::readOptions(argv, out, err);
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

TEST(RuntimeOptions, WhichArgumentsAreConsumed) {
  struct Case {
    Args argv;
    // Index of the first argument left for the program. In the first case "--" at index 2 is
    // consumed too, so the program's arguments start at 3 with "-x", although that looks like an
    // option.
    size_t next;
  };
  const std::vector<Case> cases = {
      {{"zub", "-trace", "--", "-x"}, 3},
      {{"zub", "+s", "model.mo", "-trace"}, 1},
      {{"zub", "model.mo", "-log"}, 1},
      {{"zub", "-no-trace", "-dbgCmdPort=1", "-dbgSocket", "-gcgag"}, 5},
      {{"zub"}, 1},
  };
  for (const auto& c : cases) {
    OptionRun r = read(c.argv);
    // The modulo keeps the failure label in range: a list holding just the program name has size 1
    // and gives index 0, longer lists give index 1.
    EXPECT_EQ(r.result.next, c.next) << c.argv[1 % c.argv.size()];
    EXPECT_FALSE(r.result.exitStatus);
    EXPECT_EQ(r.err, "");
  }
}

// The last option wins where two touch the same setting: -log turns noStackCheck off again, so it
// holds when -no-stack-check comes after -log but not before it. -log also turns on gcReport, and
// -bench turns on noStackCheck and records a start time.
TEST(RuntimeOptions, ParametersFollowTheOptionsInOrder) {
  read({"zub", "-no-stack-check", "-log"});
  EXPECT_FALSE(RuntimeOptions::params().noStackCheck);
  EXPECT_TRUE(RuntimeOptions::params().log);
  EXPECT_TRUE(RuntimeOptions::params().gcReport);
  read({"zub", "-log", "-no-stack-check"});
  EXPECT_TRUE(RuntimeOptions::params().noStackCheck);
  read({"zub", "-bench"});
  EXPECT_TRUE(RuntimeOptions::params().bench);
  EXPECT_TRUE(RuntimeOptions::params().noStackCheck);
  EXPECT_TRUE(RuntimeOptions::params().benchStart.has_value());
  read({"zub", "-trace"});
  EXPECT_TRUE(RuntimeOptions::traceFlag());
  read({"zub", "-trace", "-no-trace"});
  EXPECT_FALSE(RuntimeOptions::traceFlag());
  // Both sizes go through a suffix: 2M is 2 * 1048576 = 2097152, and the hexadecimal 0x10K is 16 *
  // 1024 = 16384.
  read({"zub", "-stack-size=2M", "-young-size=0x10K"});
  EXPECT_EQ(RuntimeOptions::params().stackSize, 2097152ul);
  EXPECT_EQ(RuntimeOptions::params().youngSize, 16384ul);
}

TEST(RuntimeOptions, SizeTexts) {
  struct Case {
    const char* text;
    std::optional<unsigned long> size;
  };
  // The prefix picks the base, so 010 is octal 8 and 0x100 is 256. Text after a K is ignored
  // (3Kxyz is 3 * 1024 = 3072), but G and a small k are not accepted as suffixes. 4294967295 is
  // refused although a 64-bit unsigned long could hold it.
  const Case cases[] = {
      {"", 0ul},          {"1000", 1000ul},   {"0x100", 256ul},  {"010", 8ul},
      {"2K", 2048ul},     {"2M", 2097152ul},  {"3Kxyz", 3072ul}, {"2G", std::nullopt},
      {"abc", std::nullopt}, {"12k", std::nullopt}, {"4294967295", std::nullopt},
      {"99999999999999999999", std::nullopt}, {"-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RuntimeOptions::parseSize(c.text), c.size) << c.text;
}

TEST(RuntimeOptions, EndingOptionsAndMessages) {
  // -help ends the reading with status 0, even with an unknown option behind it. The usage text
  // names the program by argv[0], hence "prog" here.
  OptionRun help = read({"prog", "-help", "-bogus"});
  EXPECT_EQ(help.result.exitStatus, 0);
  EXPECT_EQ(help.out.substr(0, 45), "Usage: prog [runtime_options] program_options");
  EXPECT_EQ(std::count(help.out.begin(), help.out.end(), '\n'), 20);
  EXPECT_EQ(help.err, "");

  // A lone "-" is refused with the message and then the usage text, unlike a bad stack size below,
  // whose message stands alone.
  OptionRun dash = read({"zub", "-"});
  EXPECT_EQ(dash.result.exitStatus, 1);
  EXPECT_EQ(dash.err.substr(0, 25), "Illegal argument: -\nUsage");

  OptionRun s = read({"zub", "-s", "script.mos"});
  EXPECT_EQ(s.result.exitStatus, 1);
  EXPECT_EQ(s.err.substr(0, 21), "Illegal argument: -s\n");

  OptionRun stack = read({"zub", "-stack-size=2G"});
  EXPECT_EQ(stack.result.exitStatus, 1);
  EXPECT_EQ(stack.err, "Illegal argument: -stack-size=2G\n");

  // A bad young size is not fatal, while a bad stack size is: the message names the fallback
  // 1048576, that value is stored, and reading goes on, so -trace is still consumed and next is 3.
  OptionRun young = read({"zub", "-young-size=abc", "-trace"});
  EXPECT_FALSE(young.result.exitStatus);
  EXPECT_EQ(young.result.next, 3u);
  EXPECT_EQ(young.err, "Illegal argument: -young-size=abc\nFalback to: -young-size=1048576\n");
  EXPECT_EQ(RuntimeOptions::params().youngSize, 1048576ul);

  // The debug flags are consumed with one message apiece and do not stop the reading; "x" at index
  // 3 is the first program argument.
  OptionRun calls = read({"zub", "-dbgCalls", "-debugAll", "x"});
  EXPECT_FALSE(calls.result.exitStatus);
  EXPECT_EQ(calls.result.next, 3u);
  EXPECT_EQ(calls.err,
            "You have to compile your program in debug mode for this flag.\n"
            "You have to compile your program in debug mode for this flag.\n");
}

TEST(RuntimeOptions, ExitReport) {
  read({"zub"});
  EXPECT_EQ(RuntimeOptions::exitReport(0), "");
  read({"zub", "-bench"});
  // The status passed in picks the label: 1 gives FAIL and 0 gives BENCH, from the same -bench
  // state. The report is returned as text, so it can be asked for repeatedly without ending the
  // process.
  std::string fail = RuntimeOptions::exitReport(1);
  EXPECT_EQ(fail.substr(0, 7), "[FAIL:\t");
  EXPECT_NE(fail.find(" seconds GC, 0 minor collections, 0 major collections]\n"), std::string::npos);
  EXPECT_EQ(RuntimeOptions::exitReport(0).substr(0, 8), "[BENCH:\t");
  read({"zub", "-log"});
  std::string log = RuntimeOptions::exitReport(0);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 9);
  // The spelling "waisted" is part of the expected text; report and test have to change together.
  EXPECT_NE(log.find("[HEAP:\t0.00 seconds waisted while doing GC]\n"), std::string::npos);
  EXPECT_NE(log.find("[MOTOR:\t0 tailcalls performed]\n"), std::string::npos);
}

// The seconds of the exit lines keep their decimal point when a library has
// switched the process to a locale with a decimal comma.
TEST(RuntimeOptions, ExitReportIgnoresTheLocale) {
  // A null locale asks for the current setting without changing it. The name is copied into a
  // string because a later setlocale call may overwrite the returned text.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so a skip here needs no restoring.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  read({"zub", "-log", "-bench"});
  const std::string report = RuntimeOptions::exitReport(0);
  // Restored before the checks, so that the comma does not reach later tests or the output of
  // gtest.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_NE(report.find("[HEAP:\t0.00 seconds waisted while doing GC]\n"), std::string::npos) << report;
  EXPECT_NE(report.find(" seconds total from which 0.00 seconds GC, 0 minor collections"), std::string::npos)
      << report;
}

// The names the trace build prints, from the demangled names of functions.
TEST(RuntimeOptions, TraceNames) {
  // Return type, template arguments, parameter list, trailing const, anonymous namespace and ABI
  // tag are dropped, and "::" becomes a dot. The Util::listMap case shows why cutting at the first
  // "<" or space would not do: its return type comes first and contains both.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Main::main(std::vector<std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >, "
       "std::allocator<std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > > > const&)",
       "Main.main"},
      {"Absyn::pathString(Absyn::Path const&)", "Absyn.pathString"},
      {"Dump::(anonymous namespace)::appendClass(std::__cxx11::basic_string<char, std::char_traits<char>, "
       "std::allocator<char> >&, long)",
       "Dump.appendClass"},
      {"std::vector<long, std::allocator<long> > Util::listMap<long, long>(std::vector<long, std::allocator<long> > "
       "const&, long (*)(long))",
       "Util.listMap"},
      {"modelica_tree_parser::primary(antlr::ASTRefCount<antlr::AST>)", "modelica_tree_parser.primary"},
      {"Absyn::Exp::operator==(Absyn::Exp const&) const", "Absyn.Exp.operator=="},
      {"System::pwd[abi:cxx11]()", "System.pwd"},
      {"std::vector<long, std::allocator<long> >::push_back(long const&)", ""},
      {"antlr::BaseAST::getText() const", ""},
      {"main", "main"},
  };
  for (const auto& [demangled, name] : cases) EXPECT_EQ(RuntimeOptions::traceName(demangled), name) << demangled;
}

#ifdef ZUB_TRACE_BUILD
}  // namespace
#include "platform/System.hpp"
namespace {
// In the trace build every function of the compiler's modules is traced,
// not only those that call enter.
void callTracedFunctions(const std::vector<std::string>&) { std::fputs(System::trim(" a ", " ").c_str(), stdout); }

TEST(RuntimeOptionsDeathTest, TraceBuildTracesEveryFunction) {
  // The threadsafe style runs the test binary again for the child, which therefore does not
  // inherit the threads of this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char zub[] = "zub", trace[] = "-trace";
  char* argv[] = {zub, trace, nullptr};
  // EXPECT_EXIT matches stderr, so the trimmed text that the body puts on stdout does not take
  // part. The statement has to end the process itself; returning from runCompiler would fail the
  // test.
  EXPECT_EXIT(RuntimeOptions::runCompiler(2, argv, callTracedFunctions), testing::ExitedWithCode(0),
              "System.trim\n");
}
#endif

// The explicit trace of the normal build (the trace build traces through
// its instrumentation instead).
#ifndef ZUB_TRACE_BUILD
TEST(RuntimeOptions, TraceOnEntry) {
  read({"zub", "-trace"});
  testing::internal::CaptureStderr();
  RuntimeOptions::enter("Main.main");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Main.main\n");
  // Clearing the flag alone must silence enter, without another reading of options.
  RuntimeOptions::setTraceFlag(false);
  testing::internal::CaptureStderr();
  RuntimeOptions::enter("Main.main");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#endif

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A heap figure of -log: the number in front of `label` in the report.
unsigned long heapFigure(const std::string& report, const std::string& label) {
  // The label must begin directly behind the last digit. For "512 words currently in use" and a
  // label starting with the space, the loop steps back over three digits and yields 512. A missing
  // label gives 0.
  size_t end = report.find(label);
  if (end == std::string::npos) return 0;
  size_t begin = end;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(report[begin - 1]))) --begin;
  return std::stoul(report.substr(begin, end - begin));
}

// Volatile, so that the compiler has to store the pointer and cannot drop the new and delete as a
// pair without effect.
char* volatile keptBlock = nullptr;

// Keeps a megabyte, then frees it, and ends with status 0 when the figures
// of -log followed: allocated and in use grew by it, in use fell back (the
// reports' own texts stay in use meanwhile).
void keepAndFreeAMegabyte(const std::vector<std::string>&) {
  const std::string allocated = " words allocated to young", inUse = " words currently in use";
  const std::string before = RuntimeOptions::exitReport(0);
  keptBlock = new char[1 << 20];
  const std::string kept = RuntimeOptions::exitReport(0);
  delete[] keptBlock;
  const std::string freed = RuntimeOptions::exitReport(0);
  // The report counts in words of four bytes, so the megabyte is 1048576 / 4 = 262144 words.
  const unsigned long words = (1 << 20) / 4;
  // The allocated figure is checked for growth alone. After the free, the in-use figure may lie up
  // to half a block, 131072 words, above the start, which leaves room for the report strings still
  // held.
  const bool followed = heapFigure(kept, allocated) >= heapFigure(before, allocated) + words &&
                        heapFigure(kept, inUse) >= heapFigure(before, inUse) + words &&
                        heapFigure(freed, inUse) < heapFigure(before, inUse) + words / 2;
  runtime_exit(followed ? 0 : 2);
}

// The program entry keeps the allocation counts when -log will print them.
TEST(RuntimeOptionsDeathTest, LogCountsTheHeap) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  char zub[] = "zub", log[] = "-log";
  char* argv[] = {zub, log, nullptr};
  EXPECT_EXIT(RuntimeOptions::runCompiler(2, argv, keepAndFreeAMegabyte), testing::ExitedWithCode(0),
              "words currently in use");
}

// Allocates until nothing is left.
void exhaustMemory(const std::vector<std::string>&) {
  std::vector<std::unique_ptr<char[]>> blocks;
  // Room for 65536 pointers is taken up front, so the vector does not grow in the loop and the
  // request that fails is the one for a megabyte block.
  blocks.reserve(1 << 16);
  for (;;) blocks.emplace_back(new char[1 << 20]);
}

// Running out of memory ends the process as a failed value allocation does:
// the message, then the statistics of -log, exit status 1, never an abort.
// Runs the compiler with little address space left and a body that takes it.
[[noreturn]] void runOutOfMemory() {
  // The first number in statm is the total size of the process in pages. The limit is that size,
  // taken at 4096 bytes a page, plus 256 MiB.
  unsigned long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t limit = pages * 4096ul + (256ul << 20);
  struct rlimit rl;
  rl.rlim_cur = limit;
  rl.rlim_max = limit;
  setrlimit(RLIMIT_AS, &rl);
  char zub[] = "zub", log[] = "-log", stack[] = "-stack-size=256K";
  char* argv[] = {zub, log, stack, nullptr};
  RuntimeOptions::runCompiler(3, argv, exhaustMemory);
}

TEST(RuntimeOptionsDeathTest, OutOfMemoryEndsWithTheReport) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The pattern is anchored at the start and joins both lines, so nothing may be printed before
  // the message or between it and the statistics. 262144 words are the one megabyte block at four
  // bytes a word.
  EXPECT_EXIT(runOutOfMemory(), testing::ExitedWithCode(1),
              "^kel_prim_gcalloc failed to get 262144 words\n\\[HEAP:\t0 minor collections");
}
#endif

// A fatal signal (a fault of compiled code, an abort) ends the process by
// that signal, and what the session printed before it is written first: the
// stream's buffer, then the pending replies. The sanitizers handle faults
// themselves; an abort they leave alone.
int fatalSignal = SIGABRT;

void printThenDie(const std::vector<std::string>&) {
  // Static, because setPendingOutput receives its address and the text is read while the process
  // is dying.
  static const std::string pending = "true\n\"before\"\n";
  std::fputs("buffered\n", stdout);
  RuntimeOptions::setPendingOutput(&pending);
  if (fatalSignal == SIGABRT) std::abort();
  raise(fatalSignal);
  // Reached if raise returns; the plain exit status then makes the expectation of a signal fail.
  std::_Exit(3);
}

[[noreturn]] void runToFatalSignal(const std::string& out) {
  // Standard output becomes a regular file, which stdio buffers in full, so "buffered" is still in
  // memory when the signal comes. Status 4 marks a file that could not be opened.
  if (!std::freopen(out.c_str(), "w", stdout)) std::_Exit(4);
  char zub[] = "zub";
  char* argv[] = {zub, nullptr};
  RuntimeOptions::runCompiler(1, argv, printThenDie);
}

TEST(RuntimeOptionsDeathTest, AFatalSignalKeepsThePendingOutput) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<int> signals = {SIGABRT};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  signals.insert(signals.end(), {SIGSEGV, SIGFPE, SIGBUS, SIGILL});
#endif
  const std::string out = testing::TempDir() + "fatal_signal_stdout.txt";
  for (int sig : signals) {
    fatalSignal = sig;
    // Removes the file of the previous signal, whose identical text would otherwise hide a run
    // that wrote nothing.
    std::remove(out.c_str());
    EXPECT_EXIT(runToFatalSignal(out), testing::KilledBySignal(sig), "") << sig;
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "buffered\ntrue\n\"before\"\n") << sig;
  }
}

}  // namespace
