// System: the operating-system services the compiler's modules reach as
// externals: strings and hashing, platform names and mathematics, the C
// compiler settings, environment and commands, files and directories, shared
// libraries with their handle table, and small pieces of process-wide state
// (flags, a counter, the root slot, time, plot hand-off).
//
// Every call into the operating system goes through POSIX here. Integer
// results that report success use 0 for success; directoryExists and
// regularFileExists answer 0 for yes and 1 for no.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace System {

// ---- strings, hashing, platform names, mathematics ----------------------

// The maximal runs of characters not in delimiters; fails when there is none.
std::vector<std::string> strtok(const std::string& text, const std::string& delimiters);
// text without its leading and trailing characters that occur in set.
std::string trim(const std::string& text, const std::string& set);
// Byte order comparison (bytes unsigned): negative, 0 or positive.
long strcmp(const std::string& a, const std::string& b);
long strncmp(const std::string& a, const std::string& b, long n);
// 0-based position of the first occurrence of sub, or -1.
long stringFind(const std::string& text, const std::string& sub);
// Every occurrence of source replaced by target, left to right, never
// searching inside inserted text; an empty source leaves text unchanged.
std::string stringReplace(const std::string& text, const std::string& source,
                          const std::string& target);
// Sum of the bytes read as signed 8-bit numbers.
long hash(const std::string& text);
std::string trimChar(const std::string& text, const std::string& c);
std::string toUpperCase(const std::string& text);
std::string removeFirstAndLastChar(const std::string& text);

std::string pathDelimiter();
std::string groupDelimiter();
std::string getExeExt();
std::string getDllExt();
std::string platform();
// The environment variable OS, or "linux" when it is unset.
std::string os();

double realCeil(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);
double cosh(double x);
double sinh(double x);
double tanh(double x);
double log(double x);
double log10(double x);

// ---- start-up, compiler settings, environment, commands -----------------

// Empties the handle table, sets the compiler settings to their defaults and
// prepares the environment of child processes (PATH, SENDDATALIBS).
void initModule();

void setCCompiler(const std::string& s);
void setCXXCompiler(const std::string& s);
void setLinker(const std::string& s);
void setCFlags(const std::string& s);
void setLDFlags(const std::string& s);
// Each fails when its setting is unset.
std::string getCCompiler();
std::string getCXXCompiler();
std::string getLinker();
std::string getCFlags();
std::string getLDFlags();

// Runs a command line through the shell (running it is the job): the
// command's exit status, or -1 when it could not be run or did not exit.
long systemCall(const std::string& command);
// Fails when the variable is unset.
std::string readEnv(const std::string& name);
// 0 when set, -1 otherwise (a name that is empty or holds "=" is refused).
// The variable is always overwritten; the flag is accepted and ignored.
long setEnv(const std::string& name, const std::string& value, bool overwrite);
// Starts a program with an argument vector (no shell): args[0] is looked up
// in PATH unless it holds a "/"; standard output and error go to logFile,
// made anew; the environment is the process's own with the additions
// (NAME, VALUE) set over it. The program's exit status, or -1 when it could
// not be started or did not exit.
int runProgram(const std::vector<std::string>& args, const std::string& logFile,
               const std::vector<std::pair<std::string, std::string>>& environment = {});
// Compiles file.c into file with the C compiler and C flags, started with an
// argument vector (no shell); output and errors go to compilelog.txt.
// Fails when a setting is unset or the compiler does not succeed.
void compileCFile(const std::string& file);

// ---- files and directories ----------------------------------------------

// Creates a file for writing the way every file the system creates in a
// shared place is created: the name must not exist yet (a symbolic link in its
// place is not followed), and only the user may read and write it (mode
// 0600). The open descriptor (close-on-exec), or -1 with errno set.
int createFile(const std::string& path);
// As createFile, for a file the system rewrites (a log): an existing entry
// of that name that is not a directory is removed first, so the new file
// never writes through a link planted in its place.
int replaceFile(const std::string& path);

long cd(const std::string& dir);
std::string pwd();
// Writes the text (all bytes) to the file, replacing it. When the file cannot
// be opened, written, flushed or closed, queues "Error writing to file %s."
// (id 21) and fails.
void writeFile(const std::string& file, const std::string& text);
// The content up to its first zero byte, or "No such file" (after queuing
// "Error opening file %s.", id 85), or "Failed while reading file".
std::string readFile(const std::string& file);
std::string readFileNoNumeric(const std::string& file);
std::optional<double> getFileModificationTime(const std::string& file);
// A text that changes whenever the regular file is written, replaced or
// removed (its device, inode, size and times); empty when there is none.
std::string fileVersion(const std::string& file);
// Names of the subdirectories ("." and ".." excluded), in reverse name order.
std::vector<std::string> subDirectories(const std::string& dir);
// Names ending in ".mo" other than "package.mo", in reverse name order.
std::vector<std::string> moFiles(const std::string& dir);
long directoryExists(const std::string& path);
// Makes a directory only the user may enter (mode 0700), or takes the one of
// that name when it is a real directory (not a symbolic link) of the user's.
// 0 on success, -1 otherwise.
long makePrivateDirectory(const std::string& path);
long regularFileExists(const std::string& path);
long removeFile(const std::string& file);
// Succeeds when both names canonicalise to the same path.
void isSameFile(const std::string& a, const std::string& b);
bool filesEqual(const std::string& a, const std::string& b);
std::string subDirectoriesWithFile(const std::string& dir, const std::string& name);

// ---- shared libraries and function handles ------------------------------

// Loads <current directory>/<name>.so; the name may not hold "/" or "..".
// The index of the new library entry. Fails when the library cannot be loaded
// or the table is full.
long loadLibrary(const std::string& name);
// The same for <directory>/<name>.so, the directory an absolute path (the
// one the library was built in).
long loadLibraryFrom(const std::string& directory, const std::string& name);
// The loader's reason for the last load that failed ("" when it gave none).
std::string lastLoadError();
// The index of a new function entry for the named export of library entry
// libIndex. Fails when there is no such export or the table is full.
long lookupFunction(long libIndex, const std::string& name);
// Both fail on an index outside the table; otherwise they succeed.
void freeFunction(long funcIndex);
void freeLibrary(long libIndex);

// ---- process flags, counters, the root slot, time, plot hand-off --------

void setHasExpandableConnectors(bool b);
bool getHasExpandableConnectors();
void setHasInnerOuterDefinitions(bool b);
bool getHasInnerOuterDefinitions();
// The counter before it is increased by 1.
long tmpTick();
void tmpTickReset(long n);
void setClassNamesForSimulation(const std::string& names);
// "{}" when none was stored.
std::string getClassNamesForSimulation();
// The one root slot (it holds the instantiation cache); the name is ignored.
// It holds the integer 0 (a long) until the first addToRoots.
void addToRoots(const std::string& name, std::any value);
std::any getFromRoots(const std::string& name);
// Switch the trace output of the runtime (the flag of the runtime option
// -trace) on and off.
void enableTrace();
void disableTrace();
double cpuTime();
double getCurrentTime();
std::string getCurrentTimeStr();
// The value at t of the timeline (times, values), interpolated linearly
// between its points (at a time of several points, the last one's value);
// prints a warning and fails outside it (before the first point or after
// the last).
double getVariableValue(double t, const std::vector<double>& times,
                        const std::vector<double>& values);
// Plot hand-off to the plot data sender: the plot text, interpolation,
// title, legend, grid, logX, logY, x label, y label, points and the range
// text; the visualisation variant the text and the plot text. Each answers
// whether a plot viewer received the plot, and plotDelivered() tells it
// afterwards to callers that reach the hand-off through another module.
bool sendPtolemyplotDataset(const std::string& a1, const std::string& a2, const std::string& a3,
                            bool a4, bool a5, bool a6, bool a7, const std::string& a8,
                            const std::string& a9, bool a10, const std::string& a11);
bool sendPtolemyplotDataset2(const std::string& a1, const std::string& a2);
bool plotDelivered();
// The folder the image of the last plot delivered went to when that is not
// this session's own (a viewer of another session received it); empty
// otherwise.
std::string plotFolderElsewhere();
// The folder the image of the last plot handed to the sender cannot be
// written in (the viewer that received it cannot write there, or it is no
// folder a viewer can start in), with why; an empty folder otherwise.
struct UnwritablePlotFolder {
  std::string folder, why;
};
UnwritablePlotFolder plotFolderUnwritable();
// One plot as the hand-off gives it to the sender (visual: the variant of
// sendPtolemyplotDataset2, with data and text only).
struct PlotSend {
  bool visual = false;
  std::string data, interpolation, title, xLabel, yLabel, range, text;
  bool legend = false, grid = false, logX = false, logY = false, points = false;
};
// Replaces the plot data sender (tests); an empty function restores it.
void setPlotSender(std::function<bool(const PlotSend&)> sender);
// "name1 name2 ..." of the data sets of a plot file; fails when none.
std::string getVariableNames(const std::string& file);
void enableSendData(bool enable);
void setDataPort(long port);
void setVariableFilter(const std::string& filter);

// Back to the state at program start (tests): settings unset, handle table
// empty (libraries still loaded are released), flags, counter, class names
// and root slot at their initial values.
void resetState();

}  // namespace System

// ---- native helpers ------------------------------------------------------

// stringReplace on C texts: a newly allocated text that the caller releases
// with free(); null when memory runs out.
extern "C" char* string_replace_all(const char* text, const char* source, const char* target);

// One entry of the handle table. Free exactly when use_count is 0.
struct handle_entry {
  void* handle;           // library handle, or the address of a function
  int32_t library_index;  // for a function entry: the entry of its library
  int32_t use_count;
};

constexpr long MAX_PTR_INDEX = 10000;

// The entry at index, for the compiled-function runtime to call through its
// handle; fails for an index outside 0..MAX_PTR_INDEX-1.
handle_entry* lookup_ptr(long index);
// The checked lookup of the call bridge: the entry at index when it is a
// function entry whose library is still loaded (a handle that outlived its
// release is refused); fails otherwise.
handle_entry* lookup_function_ptr(long index);
