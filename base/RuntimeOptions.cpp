#include "base/RuntimeOptions.hpp"

#include <malloc.h>
#ifdef ZUB_MIMALLOC
#include <mimalloc.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <new>

#include "base/ParsePool.hpp"
#include "base/Union.hpp"

// ---------------------------------------------------------------------------
// Allocation counters: the C++ build has no collector, so the heap figures of
// -log are the allocations of operator new (the values, lists and texts of the
// compiler). Not counted under the sanitizers, which own the allocator.
namespace {

struct AllocationCounts {
  unsigned long allocations = 0;
  unsigned long bytesAllocated = 0;
  unsigned long bytesInUse = 0;
};

// Threads that allocate at the same time (the library loader's parse workers)
// count in slots of their own, one cache line each, so that they do not wait
// on one shared line; the figures are the sums of the slots. A slot is
// written by one thread only (up to 64 threads), through relaxed atomic loads
// and stores; sums of frees counted on another thread than their allocation
// come out right in unsigned arithmetic.
struct alignas(64) CountSlot {
  std::atomic<unsigned long> allocations{0};
  std::atomic<unsigned long> bytesAllocated{0};
  std::atomic<unsigned long> bytesInUse{0};
};
constexpr unsigned countSlots = 64;
CountSlot slots[countSlots];  // constant-initialised: usable before main
std::atomic<unsigned> nextSlot{0};
thread_local unsigned mySlot = 0;  // 1 + the slot of this thread, 0 before its first count

[[maybe_unused]] CountSlot& threadSlot() {
  if (mySlot == 0) mySlot = 1 + nextSlot.fetch_add(1, std::memory_order_relaxed) % countSlots;
  return slots[mySlot - 1];
}

[[maybe_unused]] void addTo(std::atomic<unsigned long>& counter, unsigned long n) {
  counter.store(counter.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

// Whether operator new and delete keep the counts: from the start of the
// process until the program entry knows that no -log report will read them.
// Set before any other thread starts; a count once stopped is not resumed,
// as the blocks allocated meanwhile would be missing from it.
[[maybe_unused]] bool countAllocations = true;

AllocationCounts allocationCounts() {
  AllocationCounts c;
  for (const CountSlot& s : slots) {
    c.allocations += s.allocations.load(std::memory_order_relaxed);
    c.bytesAllocated += s.bytesAllocated.load(std::memory_order_relaxed);
    c.bytesInUse += s.bytesInUse.load(std::memory_order_relaxed);
  }
  return c;
}

// Out of memory. Every failed allocation of the compiler ends the process as
// a failed value allocation does: the message on standard error, then
// runtime_exit (1), so that -log and -bench still print their lines. Nothing
// unwinds, so no release path (noexcept) meets the failure. A reserve taken
// at start is given back first, so that the report and the exit can be
// written; a second failure while they run ends the process at once.
constexpr size_t outOfMemoryReserveBytes = 4 * 1024 * 1024;
void* outOfMemoryReserve = nullptr;
thread_local size_t failedRequestBytes = 0;
std::atomic<bool> reportingOutOfMemory{false};
thread_local bool reportsOutOfMemory = false;

void onOutOfMemory() {
  if (reportsOutOfMemory) {
    static const char msg[] = "Out of memory while reporting that memory ran out.\n";
    ssize_t ignored = write(2, msg, sizeof msg - 1);
    (void)ignored;
    _exit(1);
  }
  // Another thread that runs out meanwhile waits for the report to end the
  // process.
  if (reportingOutOfMemory.exchange(true))
    for (;;) pause();
  reportsOutOfMemory = true;
  std::free(outOfMemoryReserve);
  outOfMemoryReserve = nullptr;
  char msg[96];
  const int n = std::snprintf(msg, sizeof msg, "kel_prim_gcalloc failed to get %lu words\n",
                              static_cast<unsigned long>((failedRequestBytes + 3) / 4));
  if (n > 0) {
    ssize_t ignored = write(2, msg, static_cast<size_t>(n));
    (void)ignored;
  }
  runtime_exit(1);
}

}  // namespace

void RuntimeOptions::installOutOfMemoryHandler() {
  if (!outOfMemoryReserve) outOfMemoryReserve = std::malloc(outOfMemoryReserveBytes);
  std::set_new_handler(onOutOfMemory);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
namespace {
void* countedAlloc(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  // As the library's operator new does: the new handler may free memory (or
  // end the process); without one the request fails.
  while (!p) {
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    failedRequestBytes = n;
    handler();
    p = std::malloc(n ? n : 1);
  }
  if (countAllocations) {
    CountSlot& c = threadSlot();
    size_t usable = malloc_usable_size(p);
    addTo(c.allocations, 1);
    addTo(c.bytesAllocated, usable);
    addTo(c.bytesInUse, usable);
  }
  return p;
}
void countedFree(void* p) noexcept {
  if (!p) return;
  // Records of a parse that the grammar runtime frees with a plain delete.
  if (ParsePool::owns(p)) {
    ParsePool::release(p);
    return;
  }
  if (countAllocations) addTo(threadSlot().bytesInUse, 0 - static_cast<unsigned long>(malloc_usable_size(p)));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return countedAlloc(n); }
void* operator new[](std::size_t n) { return countedAlloc(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return countedAlloc(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }
#endif

namespace RuntimeOptions {

namespace detail {
thread_local uintptr_t deepest = 0;
bool traceOn = false;
}  // namespace detail

namespace {

// The compiler thread's stack: [low, high), with a guard region below low.
struct StackArea {
  uintptr_t low = 0, high = 0, guardLow = 0;
  uintptr_t traceLimit = 0, overflowLimit = 0;
  // Where the stack check found the overflow (0 before): the report, which
  // runs on a stack of its own, counts the stack in use up to there.
  uintptr_t overflowAt = 0;
};

const std::string* volatile pendingOutput = nullptr;

// Standard output first: what waits in its buffer, then the session's
// pending output. Safe in the fault handler: the pending text is not being
// changed, and the faulting thread is the only one that writes standard
// output (its stream lock is recursive, so flushing cannot wait on itself).
void writePendingOutput() {
  std::fflush(stdout);
  const std::string* text = pendingOutput;
  pendingOutput = nullptr;
  if (text == nullptr) return;
  const char* p = text->data();
  size_t left = text->size();
  while (left > 0) {
    ssize_t n = write(1, p, left);
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
}

// Set once "Stack overflow!" is written, so that a fault in the guard region
// while the report is written cannot report the overflow a second time.
volatile sig_atomic_t overflowReported = 0;

// Thresholds of the stack check, scaled like the stack itself (the option's
// unit is 4 bytes; a stack word here stands for bytesPerStackWord bytes).
constexpr uintptr_t traceMargin = 512 * (bytesPerStackWord / 4);
constexpr uintptr_t overflowMargin = 128 * (bytesPerStackWord / 4);
constexpr size_t guardBytes = 64 * 1024;
constexpr size_t minimumStackBytes = 256 * 1024;

StackArea& stackArea() {
  static StackArea s;
  return s;
}

Params& paramsStorage() {
  static Params p;
  return p;
}

bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// Seconds as "%#.2f" writes them in the C locale, whatever locale a library
// has set for the process. Allocates nothing (the overflow report uses it in
// a signal handler).
struct Seconds {
  char text[64];
  explicit Seconds(double x) {
    auto r = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::fixed, 2);
    if (r.ec != std::errc()) r.ptr = std::copy_n("0.00", 4, text);
    *r.ptr = '\0';
  }
  const char* c_str() const { return text; }
};

}  // namespace

Params& params() { return paramsStorage(); }

void setPendingOutput(const std::string* text) { pendingOutput = text; }

void setUpProcess() {
#ifdef ZUB_MIMALLOC
  // Memory taken from the system from here on comes in 2 MB pages where the
  // system allows them (else in ordinary pages): a pass over a large system
  // then walks few page-table entries.
  mi_option_enable(mi_option_large_os_pages);
#else
  // The compiler thread and the library loader's parse workers allocate from
  // heaps of their own, which the C library would otherwise make usable a
  // page at a time, each step a change of the process's address space that
  // waits for the other threads' page faults. A new heap is made usable whole
  // instead: it is address space only until its pages are touched.
  mallopt(M_TOP_PAD, 64 << 20);
#endif
  if (!paramsStorage().log) countAllocations = false;
}

void resetState() {
  paramsStorage() = Params{};
  detail::traceOn = false;
}

bool traceFlag() { return detail::traceOn; }
void setTraceFlag(bool on) {
  detail::traceOn = on;
  paramsStorage().trace = on;
}

void printRuntimeUsage(const std::string& programName, std::FILE* out) {
  std::fprintf(out, "Usage: %s [runtime_options] program_options\n", programName.c_str());
  std::fputs(
      "where [runtime_options] are:\n"
      "-log                   prints runtime log information at the program exit\n"
      "-gcgag                 prints garbage collector log information at the program exit\n"
      "-bench                 prints running time and other log information at the program exit\n"
      "-no-stack-check        instructs the runtime no to check for stack overflow\n"
      "-stack-size=<size>     instructs the runtime to alloc a stack of specified size\n"
      "-young-size=<size>     instructs the runtime to alloc a young size of specified size\n"
      "*************************** TRACING COMMANDS *************************\n"
      "-trace                 prints all the function names during execution; default to 'no'; NOTE: compiled with -ftrace\n"
      "-no-trace              disable printing of all the function names; default to 'yes'; NOTE: compiled with -ftrace\n"
      "************************** DEBUGGING COMMANDS *************************\n"
      "NOTE: if you don't specify one of the ports below the executable will run without any debugging.\n"
      "-dbgCmdPort=<port>     open the server localhost:CmdPort and listen for commands from the client\n"
      "-dbgReplyPort=<port>   open the server localhost:ReplyPort and send reply to commands from the client\n"
      "-dbgEventPort=<port>   open the server localhost:EventPort and send async events the client\n"
      "-dbgSignalPort=<port>  open the server localhost:SignalPort and listen to ansync events from the client\n"
      "-dbgSocket             debug the socket communication.\n"
      "-debugAll              dumps all the calls and the values of variables to standard output; NOTE: can be extremly large\n"
      "-help                  prints the help and exits\n",
      out);
  std::fflush(out);
}

std::optional<unsigned long> parseSize(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  unsigned long long value = std::strtoull(begin, &end, 0);
  // The size is a 32-bit quantity: all 32 bits set (or more) is overflow.
  if (errno == ERANGE || value >= 0xFFFFFFFFull) return std::nullopt;
  if (*end == 'K')
    value *= 1024ull;
  else if (*end == 'M')
    value *= 1048576ull;
  else if (*end != '\0')
    return std::nullopt;
  return static_cast<unsigned long>(value);
}

ReadResult readOptions(const std::vector<std::string>& argv, std::FILE* out, std::FILE* err) {
  Params& p = paramsStorage();
  const std::string program = argv.empty() ? std::string("zub") : argv[0];
  ReadResult r;
  r.next = argv.empty() ? 0 : 1;
  while (r.next < argv.size() && !argv[r.next].empty() && argv[r.next][0] == '-') {
    const std::string opt = argv[r.next].substr(1);
    ++r.next;
    if (opt == "log") {
      p.log = true;
      p.gcReport = true;
      p.noStackCheck = false;
    } else if (opt == "gcgag") {
      p.gcReport = true;
    } else if (opt == "bench") {
      p.bench = true;
      p.noStackCheck = true;
      p.gcReport = true;
      p.benchStart = std::clock();
    } else if (opt == "no-stack-check") {
      p.noStackCheck = true;
    } else if (startsWith(opt, "stack-size=")) {
      const std::string text = opt.substr(11);
      auto size = parseSize(text);
      if (!size) {
        std::fprintf(err, "Illegal argument: -stack-size=%s\n", text.c_str());
        std::fflush(err);
        r.exitStatus = 1;
        return r;
      }
      p.stackSize = *size;
    } else if (startsWith(opt, "young-size=")) {
      const std::string text = opt.substr(11);
      auto size = parseSize(text);
      if (!size) {
        std::fprintf(err, "Illegal argument: -young-size=%s\n", text.c_str());
        std::fprintf(err, "Falback to: -young-size=%lu\n", defaultSize);
        std::fflush(err);
        p.youngSize = defaultSize;
      } else {
        p.youngSize = *size;
      }
    } else if (startsWith(opt, "dbgCmdPort=") || startsWith(opt, "dbgReplyPort=") ||
               startsWith(opt, "dbgEventPort=") || startsWith(opt, "dbgSignalPort=") || opt == "dbgSocket") {
      // Accepted for compatibility; there is no debugger interface.
    } else if (opt == "trace") {
      p.trace = true;
    } else if (opt == "no-trace") {
      p.trace = false;
    } else if (opt == "dbgCalls" || opt == "debugAll") {
      std::fputs("You have to compile your program in debug mode for this flag.\n", err);
      std::fflush(err);
    } else if (opt == "help") {
      printRuntimeUsage(program, out);
      r.exitStatus = 0;
      return r;
    } else if (opt == "-") {
      break;
    } else {
      std::fprintf(err, "Illegal argument: -%s\n", opt.c_str());
      printRuntimeUsage(program, err);
      r.exitStatus = 1;
      return r;
    }
  }
  detail::traceOn = p.trace;
  return r;
}

StackUse stackUse() {
  StackUse u;
  const StackArea& s = stackArea();
  if (s.high == 0) return u;
  u.total = s.high - s.low;
  uintptr_t sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (!(sp > s.low && sp <= s.high) && s.overflowAt != 0) sp = s.overflowAt;
  if (sp > s.low && sp <= s.high) u.current = s.high - sp;
  if (detail::deepest > s.low && detail::deepest <= s.high) u.max = s.high - detail::deepest;
  if (u.max < u.current) u.max = u.current;
  return u;
}

namespace {

// The lines of exitReport into out (at most cap bytes, zero-terminated);
// returns the length. Allocates nothing, so the overflow report of the
// signal handler can use it.
size_t formatExitReport(int status, char* out, size_t cap) {
  const Params& p = paramsStorage();
  size_t len = 0;
  auto add = [&](int n) {
    if (n > 0) len += std::min(static_cast<size_t>(n), cap - 1 - len);
  };
  auto at = [&]() { return out + len; };
  auto room = [&]() { return cap - len; };
  out[0] = '\0';
  if (p.log) {
    const AllocationCounts c = allocationCounts();
    const unsigned long inUse = c.bytesInUse / 4, allocated = c.bytesAllocated / 4;
    const StackUse st = stackUse();
    const unsigned long unit = bytesPerStackWord;
    add(std::snprintf(at(), room(), "[HEAP:\t%lu minor collections, %lu major collections, %lu words currently in use]\n",
                      0ul, 0ul, inUse));
    add(std::snprintf(at(), room(),
                      "[HEAP:\t%lu words allocated to young, %lu words allocated to current, %lu heap expansions performed]\n",
                      allocated, inUse, 0ul));
    add(std::snprintf(at(), room(),
                      "[HEAP: \t%lu words allocated into managed C heap (from mk_* functions), collected %lu times, remaining "
                      "uncollected %lu words]\n",
                      allocated, 0ul, inUse));
    add(std::snprintf(at(), room(), "[HEAP: \t%lu strings totaling %lu words where shared]\n", 0ul, 0ul));
    add(std::snprintf(at(), room(), "[HEAP:\t%s seconds waisted while doing GC]\n", Seconds(0.0).c_str()));
    add(std::snprintf(at(), room(), "[STACK:\t%lu words currently in use (%lu words max, %lu words total)]\n",
                      (st.current + unit - 1) / unit, (st.max + unit - 1) / unit, st.total / unit));
    add(std::snprintf(at(), room(), "[ARRAY:\t%lu words currently in use in the array trail]\n", 0ul));
    add(std::snprintf(at(), room(), "[TRAIL:\t%lu words currently in use]\n", 0ul));
    add(std::snprintf(at(), room(), "[MOTOR:\t%lu tailcalls performed]\n", 0ul));
  }
  if (p.bench) {
    double total = p.benchStart ? static_cast<double>(std::clock() - *p.benchStart) / CLOCKS_PER_SEC : 0.0;
    add(std::snprintf(at(), room(),
                      "[%s:\t%s seconds total from which %s seconds GC, %lu minor collections, %lu major collections]\n",
                      status == 0 ? "BENCH" : "FAIL", Seconds(total).c_str(), Seconds(0.0).c_str(), 0ul, 0ul));
  }
  return len;
}

}  // namespace

std::string exitReport(int status) {
  char buf[4096];
  size_t n = formatExitReport(status, buf, sizeof buf);
  return std::string(buf, n);
}

namespace {

// The overflow report of the stack check: the message, then the usual exit
// with its -log and -bench lines. The little stack left below the check is
// too small for writing them, so this runs on a stack of its own.
[[noreturn]] void reportOverflow() {
  overflowReported = 1;
  writePendingOutput();
  std::fputs("Stack overflow!\n", stderr);
  std::fflush(stderr);
  runtime_exit(1);
}

alignas(16) char reportStack[256 * 1024];

void runOverflowReport() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_finish_switch_fiber(nullptr, nullptr, nullptr);
#endif
  reportOverflow();
}

[[noreturn]] void reportOverflowOnOwnStack() {
  static ucontext_t context;
  if (getcontext(&context) == 0) {
    context.uc_stack.ss_sp = reportStack;
    context.uc_stack.ss_size = sizeof reportStack;
    context.uc_link = nullptr;
    makecontext(&context, runOverflowReport, 0);
#if defined(__SANITIZE_ADDRESS__)
    // The old stack is never returned to.
    __sanitizer_start_switch_fiber(nullptr, reportStack, sizeof reportStack);
#endif
    setcontext(&context);
  }
  reportOverflow();  // only when the switch failed
}

}  // namespace

namespace detail {

void enterSlow(const char* qualifiedName, uintptr_t sp) {
  if (sp < deepest) {
    deepest = sp;
    StackArea& s = stackArea();
    if (sp < s.overflowLimit) {
      s.overflowAt = sp;
      reportOverflowOnOwnStack();
    }
    if (sp < s.traceLimit) traceOn = true;
  }
  if (traceOn && *qualifiedName) {
    std::fputs(qualifiedName, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
}

}  // namespace detail

namespace {

// --- the compiler thread ---------------------------------------------------

// The fatal signals that end the process with what the session printed
// kept, and the handlers that were there before.
constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t fatalSignalCount = sizeof fatalSignals / sizeof fatalSignals[0];
struct sigaction previousHandlers[fatalSignalCount];

// A fault in the guard region below the compiler's stack is a stack overflow
// the stack check did not see coming (a large frame in a function that does
// not check): report it like the check does instead of crashing. Any other
// fatal signal (a fault of compiled code, an abort) first writes the
// session's pending output, then goes to whoever handled it before, or ends
// the process by the signal.
void onFatalSignal(int sig, siginfo_t* info, void* context) {
  const StackArea& s = stackArea();
  uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
  if (sig == SIGSEGV && s.high != 0 && addr >= s.guardLow && addr < s.low + overflowMargin) {
    // What the session printed before the overflow is kept.
    writePendingOutput();
    static const char msg[] = "Stack overflow!\n";
    ssize_t ignored = 0;
    if (!overflowReported) ignored = write(2, msg, sizeof msg - 1);
    overflowReported = 1;
    static char report[4096];
    size_t n = formatExitReport(1, report, sizeof report);
    ignored = write(2, report, n);
    (void)ignored;
    _exit(1);
  }
  writePendingOutput();
  size_t k = 0;
  while (k + 1 < fatalSignalCount && fatalSignals[k] != sig) ++k;
  const struct sigaction& previous = previousHandlers[k];
  if (previous.sa_flags & SA_SIGINFO) {
    previous.sa_sigaction(sig, info, context);
  } else if (previous.sa_handler != SIG_IGN && previous.sa_handler != SIG_DFL) {
    previous.sa_handler(sig);
  } else {
    // Delivered again once this handler returns, now with the default
    // action (a fault also recurs when its instruction runs again).
    signal(sig, SIG_DFL);
    raise(sig);
  }
}

struct ThreadArgs {
  std::vector<std::string> args;
  void (*body)(const std::vector<std::string>&);
};

void* compilerThread(void* raw) {
  auto* a = static_cast<ThreadArgs*>(raw);
  // An alternate signal stack, so that the overflow report can run.
  static char altStack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);

  if (!paramsStorage().noStackCheck) detail::deepest = stackArea().high;
  int status = 0;
  try {
    a->body(a->args);
  } catch (const Failure&) {
    std::fputs("Execution failed!\n", stderr);
    status = 1;
  } catch (const std::bad_alloc&) {
    std::fputs("Out of memory.\nExecution failed!\n", stderr);
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Internal error: %s\nExecution failed!\n", e.what());
    status = 1;
  } catch (...) {
    std::fputs("Internal error: unknown exception\nExecution failed!\n", stderr);
    status = 1;
  }
  std::fflush(stderr);
  runtime_exit(status);
}

}  // namespace

[[noreturn]] void runCompiler(int argc, char** argv, void (*body)(const std::vector<std::string>&)) {
  installOutOfMemoryHandler();
  std::vector<std::string> argList(argv, argv + argc);
  ReadResult r = readOptions(argList);
  if (r.exitStatus) runtime_exit(*r.exitStatus);
  setUpProcess();

  auto* a = new ThreadArgs{std::vector<std::string>(argList.begin() + static_cast<long>(r.next), argList.end()), body};

  const Params& p = paramsStorage();
  unsigned long long words = p.stackSize ? p.stackSize : defaultSize;
  unsigned long long bytes = words * bytesPerStackWord;
  const long page = sysconf(_SC_PAGESIZE);
  if (bytes < minimumStackBytes) bytes = minimumStackBytes;
  bytes = (bytes + static_cast<unsigned long long>(page) - 1) / page * page;
  void* base = mmap(nullptr, bytes + guardBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK,
                    -1, 0);
  if (base == MAP_FAILED) {
    std::fprintf(stderr, "Cannot reserve a stack of %llu words (%llu bytes).\n", words, bytes);
    runtime_exit(1);
  }
  mprotect(base, guardBytes, PROT_NONE);
  StackArea& s = stackArea();
  s.guardLow = reinterpret_cast<uintptr_t>(base);
  s.low = s.guardLow + guardBytes;
  s.high = s.low + bytes;
  s.traceLimit = s.low + traceMargin;
  s.overflowLimit = s.low + overflowMargin;

  struct sigaction sa {};
  sa.sa_sigaction = onFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (size_t k = 0; k < fatalSignalCount; ++k) sigaction(fatalSignals[k], &sa, &previousHandlers[k]);

  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, reinterpret_cast<void*>(s.low), bytes);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, compilerThread, a);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "Cannot start the compiler thread: %s\n", std::strerror(rc));
    runtime_exit(1);
  }
  pthread_join(thread, nullptr);
  runtime_exit(1);  // not reached: the compiler thread ends the process
}

}  // namespace RuntimeOptions

void runtime_exit(int status) {
  std::fflush(stdout);
  const std::string report = RuntimeOptions::exitReport(status);
  std::fwrite(report.data(), 1, report.size(), stderr);
  std::fflush(stderr);
  std::exit(status);
}
