// The parse entry points: the only ways in which Modelica text enters the
// compiler. Each runs the Modelica lexer, one parser and the tree walker over
// a file or a text and returns the walker's value.
//
// The file entry points queue their errors in the error queue and fail; the
// text entry points never fail and answer with a reply text, "Ok" or an error
// description.
#pragma once

#include "model/Absyn.hpp"
#include "parser/MyAST.hpp"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace Parser {

// Does nothing: the module has no constants.
void initModule();

// A Modelica file into its program; a name ending in ".mof" is read as a flat
// Modelica file. Fails, with the reasons in the error queue (failures of the
// character stream and of the walk are written on standard error), when the
// file cannot be opened or does not parse. Debug flags: "parsedebug",
// "parsedump", "parseonly" (the empty program, nothing walked).
Absyn::Program parseFile(const std::string& fileName);
// Queues the message parseFile queues for a file it cannot open for
// reading (no file of that name, or no regular file), naming the file.
void reportUnopenableFile(const std::string& fileName);
// A script file of interactive statements. Fails as parseFile does.
Absyn::InteractiveStmts parseExpFile(const std::string& fileName);
// A program text. Never fails: the reply is "Ok", or an error text and the
// program an empty handle.
std::pair<Absyn::Program, std::string> parseString(const std::string& text);
// An interactive-input text. Never fails: the reply is "Ok", or an error text
// and the statements empty.
std::pair<Absyn::InteractiveStmts, std::string> parseExpString(const std::string& text);

// Whether the word is a keyword of the Modelica lexer (in every grammar:
// the Tarsk words too), so that it cannot stand as a plain identifier.
bool isKeyword(const std::string& word);

// The name of the file being parsed, exactly as the caller passed it; the
// walker copies it into the source records. Empty when no file is parsed and
// while a text is parsed: every entry point restores the previous name when
// it returns.
const std::string& current_file_name();
// The absolute name of the file being parsed as it was when the file was
// read (its real name then, see absoluteFileName); empty while a text is
// parsed. The walker keeps it in the source records beside the name.
const std::string& current_file_absolute();
// The real name of a file now (absolute, without ".", "..", repeated slashes
// or links), so that every spelling of one file gives the same name; a name
// that does not resolve is given with the working directory in front when
// it is relative.
std::string absoluteFileName(const std::string& name);
// Whether the file being parsed cannot be opened for writing.
bool current_file_read_only();
void set_current_file_name(const std::string& name);
void set_current_file_read_only(bool readOnly);
// Back to the state at program start (tests).
void resetState();

// While an observer is set, every file text that parseFile or parseFileWith
// parses on the compiler thread is shown to it: the file's absolute name (as
// current_file_absolute gives it) and the text after a byte-order mark. The
// loader keeps so what each file held when it was loaded. Returns the
// observer set before.
using ReadObserver = void (*)(void* context, const std::string& absolute, const std::string& text);
std::pair<ReadObserver, void*> setReadObserver(ReadObserver observer, void* context);

// --- files parsed ahead, on other threads --------------------------------
// The library loader parses the files it may read on worker threads before
// it reads them, and takes each result where it would have parsed the file.

// A file parsed away from the compiler thread: the text that was parsed, the
// read-only flag, the program or the failure, and what parseFile would have
// queued and written while parsing that text.
struct DetachedParse;

// Parses a file as parseFile does without any debug flag, but on the calling
// thread and without touching process-wide state: no error queue, no
// standard stream, no debug flag, no current file name. For worker threads.
std::shared_ptr<DetachedParse> parseFileDetached(const std::string& fileName);
// What parseFile(fileName) does now, for a file parsed before: when the file
// still holds the text that was parsed and has the same read-only flag, the
// earlier result is taken, its messages are queued and its output is
// written now, as parseFile would have done; otherwise (the file changed, or
// the earlier parse must be repeated here) the file is parsed now.
Absyn::Program parseFileWith(const std::string& fileName, const std::shared_ptr<DetachedParse>& parsed);
// The program of a detached parse, for the thread that holds it; null when
// the parse failed or must be repeated. parseFileWith gives a program of
// these very classes when it takes the earlier result.
const Absyn::Program* detachedProgram(const DetachedParse& parsed);
// Whether a debug flag asks for output of the parse itself (such parses are
// done in the order of need only).
bool parseDebugFlagSet();
// The stack a parse on a worker thread may use, from its lowest usable
// address: a detached parse that goes below it is given up and repeated by
// parseFileWith (0: no limit, the compiler thread).
void setDetachedStackLimit(uintptr_t lowest);

// Glue for the parsers and the walker: queue a message of the parse (held
// back in a detached parse), and the stream for the parse's warnings on
// standard error.
void addSourceMessage(long id, const std::string& type, const std::string& severity, const std::string& templ,
                      const std::vector<std::string>& tokens, long startLine, long startColumn, long endLine,
                      long endColumn, bool readOnly, const std::string& fileName);
std::ostream& warningStream();
namespace detail {
inline thread_local uintptr_t detachedStackLimit = 0;
[[noreturn]] void detachedStackLimitReached();
// The current stack position; on x86-64 the stack pointer itself, which
// unlike the frame address does not make the caller set up a frame.
inline uintptr_t stackPosition() {
#if defined(__x86_64__)
  uintptr_t sp;
  asm("mov %%rsp, %0" : "=r"(sp));
  return sp;
#else
  return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#endif
}
}  // namespace detail
// Gives up a detached parse whose stack has gone below its limit.
inline void checkDetachedStack() {
  if (detail::stackPosition() < detail::detachedStackLimit) [[unlikely]]
    detail::detachedStackLimitReached();
}

}  // namespace Parser
