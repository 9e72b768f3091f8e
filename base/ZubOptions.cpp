/*
 * Turns command-line arguments into one process-wide set of options and answers queries about
 * them. parseArgs hands each argument to parseOne, which tries the whole-word options first and
 * leaves the rest to parseOneLetterFlag; arguments without a leading "+" are collected for the
 * caller. A refused option prints its message on stderr and leaves by Failure, and whatever
 * earlier arguments set stays set. The getters, the setters and is_debug_flag_set all work on that
 * same state. initModule belongs before parseArgs, since its first run puts most options back to
 * their defaults.
 */
#include "base/ZubOptions.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "base/Union.hpp"

namespace ZubOptions {
namespace {

// The initial values here are what resetState restores; setDefaults repeats most of them, so a
// changed default has to be changed in both places.
struct State {
  bool initialised = false;
  bool versionRequest = false;
  std::string target = "gcc";
  bool tarskGrammar = false;
  std::string annotationVersion = "2.x";
  bool showErrorMessages = false;
  bool noSimplify = false;
  bool typeInfo = false;
  std::optional<std::string> corbaSessionName;
  std::vector<std::string> debugFlags;
  bool allFlags = false;
  bool noDebugFlags = true;
  bool debugFlagReport = false;
  long eliminationLevel = 2;
  double latency = 0.0;
  double bandwidth = 0.0;
  bool modelicaOutput = false;
  long noProc = 0;
  bool quiet = false;
  bool generateSimulationCode = false;
};

// Built on the first call, so it can be used at any point of program start, before initModule too.
State& state() {
  static State s;
  return s;
}

// Leaves eliminationLevel, latency, bandwidth and initialised alone, so values given to those
// before initModule outlast it.
void setDefaults(State& s) {
  s.versionRequest = false;
  s.target = "gcc";
  s.tarskGrammar = false;
  s.annotationVersion = "2.x";
  s.showErrorMessages = false;
  s.noSimplify = false;
  s.typeInfo = false;
  s.corbaSessionName.reset();
  s.debugFlags.clear();
  s.allFlags = false;
  s.noDebugFlags = true;
  s.debugFlagReport = false;
  s.modelicaOutput = false;
  s.noProc = 0;
  s.quiet = false;
  s.generateSimulationCode = false;
}

// Prints a message of a refused flag and fails.
[[noreturn]] void refuse(const std::string& message) {
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
  fail();
}

// compare clamps the range to the length of s, so an argument shorter than the prefix is simply
// unequal.
bool startsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The value of a one-letter flag "+x=<value>": the text after the "=", read
// like atoi (leading blanks and a sign allowed, stops at the first non-digit,
// no digits give 0). Saturates instead of overflowing.
long flagValue(const std::string& arg) {
  // The caller must have checked hasEquals first: with "+n=" this points at the terminating zero
  // and the result is 0, while a shorter argument would put it past the end.
  const char* p = arg.c_str() + 3;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    // Tests whether value * 10 + digit would exceed the maximum without computing it. With a
    // 64-bit long and value 922337203685477580, digit 7 still fits and gives exactly the maximum,
    // while digit 8 saturates. The remaining digits are then skipped so that they cannot alter the
    // result.
    if (value > (std::numeric_limits<long>::max() - digit) / 10) {
      value = std::numeric_limits<long>::max();
      while (p[1] >= '0' && p[1] <= '9') ++p;
      continue;
    }
    value = value * 10 + digit;
  }
  // Saturation stops at the maximum, whose negation always fits in a long.
  return negative ? -value : value;
}

bool hasEquals(const std::string& arg) { return arg.size() >= 3 && arg[2] == '='; }

const char* const debugUsage =
    "# Flag Usage:  +d=flg1,flg2,...\n"
    "#              +dd for debug flag info\n";

// Takes the text after "+d=". A new list replaces the former one, but allFlags, once switched on
// by "all", is cleared here only by an empty text. A trailing comma is refused before the list is
// touched.
void setDebugFlags(State& s, const std::string& text) {
  s.noDebugFlags = false;
  if (text.empty()) {
    s.debugFlags.clear();
    s.allFlags = false;
    return;
  }
  if (text.back() == ',') refuse(std::string("Error in setting flags.\n") + debugUsage);
  std::vector<std::string> flags;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // For "a,b" the first round takes "a" and moves start to 2; the second finds no comma, takes
    // "b" and ends. An empty entry between two commas is kept as an empty string.
    flags.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (const auto& f : flags)
    if (f == "all") s.allFlags = true;
  s.debugFlags = std::move(flags);
}

// Needs at least two characters, which parseOne ensures by refusing a lone "+". Several cases look
// at the letter alone, so "+quiet" acts like "+q".
void parseOneLetterFlag(State& s, const std::string& arg) {
  switch (arg[1]) {
    case 'a':
      s.typeInfo = false;
      return;
    case 'b':
    case 'l': {
      bool isBandwidth = arg[1] == 'b';
      if (!hasEquals(arg))
        refuse(isBandwidth ? "# Flag Usage:  +b=<bandwidth value>" : "# Flag Usage:  +l=<latency value>");
      long value = flagValue(arg);
      // Zero also stands for text without digits, so "+l=0" is refused just like "+l=abc".
      if (value == 0)
        refuse(isBandwidth ? "Error, integer expected for bandwidth.\n" : "Error, integer expected for latency.\n");
      (isBandwidth ? s.bandwidth : s.latency) = static_cast<double>(value);
      return;
    }
    case 'c':
      if (!hasEquals(arg) || arg.size() == 3) refuse("# Flag Usage:  +c=corbaSessionName\n");
      s.corbaSessionName = arg.substr(3);
      return;
    case 'd':
      // Has to come before the test for "=", which would refuse "+dd".
      if (arg.size() >= 3 && arg[2] == 'd') {
        s.debugFlagReport = true;
        return;
      }
      if (!hasEquals(arg)) refuse(debugUsage);
      setDebugFlags(s, arg.substr(3));
      return;
    case 'e': {
      if (!hasEquals(arg)) refuse("# Flag Usage:  +e=<algebraic_elimination_level 0, 1, 2(default) or 3>");
      long value = flagValue(arg);
      // An out-of-range level only warns and falls back to 2, so parsing goes on. Text without
      // digits reads as 0 and is accepted as level 0.
      if (value >= 0 && value <= 3) {
        s.eliminationLevel = value;
      } else {
        s.eliminationLevel = 2;
        std::fprintf(stderr, "Warning, wrong value of elimination level, will use default = %d\n", 2);
        std::fflush(stderr);
      }
      return;
    }
    case 'm':
      s.modelicaOutput = true;
      return;
    case 'n': {
      if (!hasEquals(arg)) refuse("# Flag Usage:  +n=<no. of proc>");
      long value = flagValue(arg);
      if (value == 0) refuse("Error, integer value expected for number of processors.\n");
      s.noProc = value;
      return;
    }
    case 'p':
      return;
    case 'q':
      s.quiet = true;
      return;
    case 's':
      if (arg != "+s") refuse("# Flag Usage:  +s or +showErrorMessages\n");
      s.generateSimulationCode = true;
      return;
    case 't':
      s.typeInfo = true;
      return;
    default:
      refuse("# Unknown option: " + arg + "\n");
  }
}

// The whole-word options must be tested before the one-letter ones: "+target=msvc" would otherwise
// reach the case for "t" and switch on typeInfo.
void parseOne(State& s, const std::string& arg, std::vector<std::string>& rest) {
  if (arg == "++v" || arg == "+version") {
    s.versionRequest = true;
  } else if (startsWith(arg, "+target")) {
    // Drops the 7 characters of "+target" and keeps the "=", so a bare "+target" leaves an empty
    // string and is refused.
    std::string r = arg.substr(7);
    if (r == "=gcc" || r == "=msvc")
      s.target = r.substr(1);
    else
      refuse("# Wrong option: usage: zub [+target=gcc|msvc], default to 'gcc'.\n");
  } else if (startsWith(arg, "+g")) {
    std::string r = arg.substr(2);
    if (r == "=Tarsk")
      s.tarskGrammar = true;
    else if (r == "=Modelica")
      s.tarskGrammar = false;
    else
      refuse("# Wrong option: usage: zub [+g=Modelica|Tarsk], default to 'Modelica'.\n");
  } else if (startsWith(arg, "+annotationVersion")) {
    std::string r = arg.substr(18);
    if (r == "=1.x" || r == "=2.x" || r == "=3.x")
      s.annotationVersion = r.substr(1);
    else
      refuse("# Wrong option: usage: zub [+annotationVersion=1.x|2.x|3.x], default to '2.x'.\n");
  } else if (startsWith(arg, "+showErrorMessages")) {
    if (arg != "+showErrorMessages") refuse("# Wrong option: usage: zub [+showErrorMessages], default to not show them.\n");
    s.showErrorMessages = true;
  } else if (startsWith(arg, "+noSimplify")) {
    if (arg != "+noSimplify") refuse("# Wrong option: usage: zub [+noSimplify], by default is to simplify.\n");
    s.noSimplify = true;
  } else if (arg.empty() || arg[0] != '+') {
    rest.push_back(arg);
  } else if (arg == "+") {
    refuse("# Unknown option: + \n");
  } else {
    parseOneLetterFlag(s, arg);
  }
}

}  // namespace

// Later calls do nothing, so they cannot wipe options already parsed; resetState clears
// initialised and lets the defaults be set again.
void initModule() {
  State& s = state();
  if (s.initialised) return;
  s.initialised = true;
  setDefaults(s);
}

void resetState() { state() = State{}; }

std::vector<std::string> parseArgs(const std::vector<std::string>& args) {
  State& s = state();
  s.noDebugFlags = true;
  // Collected in order and reversed at the end: the caller expects the
  // non-flag arguments in reverse order and reverses them back.
  std::vector<std::string> rest;
  for (const auto& arg : args) parseOne(s, arg, rest);
  return std::vector<std::string>(rest.rbegin(), rest.rend());
}

// Goes through is_debug_flag_set, so these queries are reported under "+dd" as well.
bool debugFlag(const std::string& name) { return is_debug_flag_set(name.c_str()) != 0; }
bool debugFlagReport() { return state().debugFlagReport; }

bool versionRequest() { return state().versionRequest; }
bool acceptTarskGrammar() { return state().tarskGrammar; }
bool getNoSimplify() { return state().noSimplify; }
bool typeInfo() { return state().typeInfo; }
bool modelicaOutput() { return state().modelicaOutput; }
bool quiet() { return state().quiet; }
bool generateSimulationCode() { return state().generateSimulationCode; }
bool showErrorMessages() { return state().showErrorMessages; }
std::string getAnnotationVersion() { return state().annotationVersion; }
std::string codeTarget() { return state().target; }
long eliminationLevel() { return state().eliminationLevel; }
long noProc() { return state().noProc; }
double latency() { return state().latency; }
double bandwidth() { return state().bandwidth; }
std::optional<std::string> corbaSessionName() { return state().corbaSessionName; }

// Stores the level as given; the range check of "+e=" does not apply here.
void setEliminationLevel(long level) { state().eliminationLevel = level; }
void setNoSimplify(bool on) { state().noSimplify = on; }
// An unknown version fails without a message and leaves the old one in place.
void setAnnotationVersion(const std::string& version) {
  require(version == "1.x" || version == "2.x" || version == "3.x");
  state().annotationVersion = version;
}

}  // namespace ZubOptions

int is_debug_flag_set(const char* name) {
  if (!name) return 0;
  const auto& s = ZubOptions::state();
  bool failtrace = false;
  for (const auto& f : s.debugFlags)
    if (f == "failtrace") {
      failtrace = true;
      break;
    }
  bool result = false;
  // "none" starts out true unless a "+d=" list was given that contains failtrace: "+d=failtrace"
  // gives 0, "+d=dump" gives 1. The steps below can still override this.
  if (std::strcmp(name, "none") == 0) result = s.noDebugFlags || !failtrace;
  if (s.allFlags) result = true;
  // The first entry that names the flag decides, and it overrides allFlags: "+d=all,-x" turns x
  // off and leaves the others on, while "+d=x,-x" leaves x on.
  for (const auto& f : s.debugFlags) {
    if (f == name) {
      result = true;
      break;
    }
    if (!f.empty() && f[0] == '-' && std::strcmp(f.c_str() + 1, name) == 0) {
      result = false;
      break;
    }
  }
  if (s.debugFlagReport) {
    std::printf("--------- %s = %d ---------\n", name, result ? 1 : 0);
    std::fflush(stdout);
  }
  return result ? 1 : 0;
}
