// Compiler flags: the "+" arguments of the command line (and of the scripting
// command that sets command-line options), above all the debug flags of "+d="
// that guard the debug output of every module.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ZubOptions {

// Sets the defaults (run once; elimination level, latency and bandwidth keep
// the values they start with).
void initModule();
// Back to the state at program start, all settings included (tests).
void resetState();

// Processes the flags in order and returns the other arguments in reverse
// order. Prints a message on standard error and fails on a refused flag; the
// flags processed before it keep their new values.
std::vector<std::string> parseArgs(const std::vector<std::string>& args);

// The debug flag test behind all debug output.
bool debugFlag(const std::string& name);
// Whether every debug flag test is reported on standard output ("+dd"); asks
// no flag itself.
bool debugFlagReport();

bool versionRequest();
bool acceptTarskGrammar();
bool getNoSimplify();
bool typeInfo();
bool modelicaOutput();
bool quiet();
bool generateSimulationCode();
bool showErrorMessages();
std::string getAnnotationVersion();
std::string codeTarget();
long eliminationLevel();
long noProc();
double latency();
double bandwidth();
// The session name of "+c=", read by the CORBA server.
std::optional<std::string> corbaSessionName();

void setEliminationLevel(long level);
void setNoSimplify(bool on);
// Fails, changing nothing, unless the text is "1.x", "2.x" or "3.x".
void setAnnotationVersion(const std::string& version);

}  // namespace ZubOptions

// The native debug flag test: 1 when the flag is set, else 0. A null name is 0.
int is_debug_flag_set(const char* name);
