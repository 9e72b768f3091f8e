// The error-message queue: the one process-wide store of the messages the
// compiler reports to its user.
//
// Messages are kept in arrival order; an immediate repetition of the newest
// message is dropped. Speculative work brackets itself with setCheckpoint and
// rollBack. Rendering the queue as text empties it. The queue also remembers
// the current component (a name and a source position set by instantiation)
// which every message queued through add_message carries.
//
// Besides the module functions, three native entry points (add_message,
// add_source_message, c_add_message) serve the parse entry points, the file
// services and the compiled-function runtime; they ignore the accepting switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ErrorQueue {

// One queued message. Immutable after construction.
struct ErrorMessage {
  long id = 0;
  std::string messageType;
  std::string severity;
  std::string message;  // the template with "%s" places
  std::vector<std::string> tokens;
  long startLine = 0;
  long startColumn = 0;
  long endLine = 0;
  long endColumn = 0;
  bool isReadOnly = false;
  std::string filename;

  // Without a position: empty file name, all four numbers 0, writable.
  ErrorMessage(long id, const std::string& messageType, const std::string& severity,
               const std::string& message, const std::vector<std::string>& tokens);
  // With a position.
  ErrorMessage(long id, const std::string& messageType, const std::string& severity,
               const std::string& message, const std::vector<std::string>& tokens,
               long startLine, long startColumn, long endLine, long endColumn,
               bool isReadOnly, const std::string& filename);

  // The short form: "[file:l:c-l:c:writable] Severity: text", or
  // "Severity: text" without a position. A token with no "%s" left for it
  // writes an internal-error line on standard error.
  std::string getMessage() const;
  // The template with its tokens filled in, without position or severity.
  std::string text() const;
  // The full form: {"short", "type", "severity", "id"}, nothing escaped.
  std::string getFullMessage() const;
};

// Module initialiser: destroys every queued message (no run-once guard).
void initModule();
// Back to the state at process start (tests): no messages, no checkpoints,
// accepting, no current component.
void resetState();

// Queues a message (carrying the current component) when accepting.
void addMessage(long id, const std::string& messageType, const std::string& severity,
                const std::string& message, const std::vector<std::string>& tokens);
// Queues a message with its own position when accepting.
void addSourceMessage(long id, const std::string& messageType, const std::string& severity,
                      long startLine, long startColumn, long endLine, long endColumn,
                      bool isReadOnly, const std::string& filename, const std::string& message,
                      const std::vector<std::string>& tokens);
// Sets the current component. Note the order of the position: start line,
// end line, start column, end column. A sum of the four numbers <= 0 means
// "no position".
void updateCurrentComponent(const std::string& name, bool isReadOnly, const std::string& filename,
                            long startLine, long endLine, long startColumn, long endColumn);

void setCheckpoint();
void rollBack();
void deleteCheckpoint();
// The messages queued since the newest checkpoint, oldest first, taken out
// of the queue with the checkpoint: a first attempt's messages held aside
// while a second attempt runs, to be dropped when it succeeds or put back
// when it fails too.
std::vector<ErrorMessage> takeSinceCheckpoint();
// Queues the messages again in order, as they were queued first.
void putBack(const std::vector<ErrorMessage>& messages);
void clearMessages();
// Whether a message of this full form is queued.
bool isQueued(const std::string& fullMessage);

// Where the queue ends now: a mark for queuedSince, not a reading of the
// messages before it.
struct QueueMark {
  size_t messages = 0;
  size_t dropped = 0;
};
QueueMark queueEnd();
// Whether a message of this id arrived since the mark and is still queued
// (not rolled back): queued after the mark, or dropped as a repeat of the
// newest message.
bool queuedSince(const QueueMark& mark, long id);
// Whether a message of severity "Error" arrived since the mark and is still
// queued (not rolled back), a dropped repeat of one counted as well.
bool errorQueuedSince(const QueueMark& mark);
long getNumMessages();
long getNumErrorMessages();
// All messages in full form, newest first, in braces; empties the queue.
std::string getMessagesStr();
// All messages in short form, one line each, oldest first; empties the queue.
std::string printMessagesStr();
// As printMessagesStr but only severity "Error"; empties the queue of all.
std::string printErrorsNoWarning();

// The current component that every queued message carries.
struct CurrentComponent {
  std::string name;
  bool hasPosition = false;
  std::string file;
  bool readOnly = false;
  long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
  bool operator==(const CurrentComponent&) const = default;
};
CurrentComponent currentComponent();
void restoreCurrentComponent(const CurrentComponent& component);

// What a computation read of the messages queued before it began. A failure
// kept for a repeat stands for the computation only where the same reads
// give the same answers; the messages it left are then queued again.
struct QueueReads {
  // isQueued: the full form, and whether it was among the earlier messages.
  std::vector<std::pair<std::string, bool>> queued;
  // A message queued right after the earlier ones: its full form, and
  // whether it repeated the newest of them (and so was dropped).
  std::vector<std::pair<std::string, bool>> newest;
  // Earlier messages were taken out or counted: the reads do not tell.
  bool spoiled = false;
  // The messages queued since the reading began, oldest first.
  std::vector<ErrorMessage> added;
};
// Starts a reading; readings nest.
void beginReads();
// Ends the innermost reading.
QueueReads endReads();
// Ends the innermost reading when its reads are not wanted.
void discardReads();
// Whether the reads give the same answers now, for a computation starting
// here. Its checks are reads of the readings under way.
bool readsHold(const QueueReads& reads);

void enableMessages();
void disableMessages();
// Syntax errors ("SYNTAX", "Error") reported with a position since the last
// reset, counting a repeat that the queue dropped: a parse compares the count
// before and after to learn whether it recovered from an error of its own.
long syntaxErrorCount();
// Forgets the remembered syntax error; the next one reported is remembered
// and given by firstWatchedSyntaxError (none when none came since).
void watchSyntaxErrors();
std::optional<ErrorMessage> firstWatchedSyntaxError();
// The syntax errors reported since syntaxErrorCount() was `count`, oldest
// first (a repeat the queue dropped included).
std::vector<ErrorMessage> syntaxErrorsSince(long count);

}  // namespace ErrorQueue

// Native entry points: queue regardless of the accepting switch.
void add_message(long id, const std::string& messageType, const std::string& severity,
                 const std::string& message, const std::vector<std::string>& tokens);
void add_source_message(long id, const std::string& messageType, const std::string& severity,
                        const std::string& message, const std::vector<std::string>& tokens,
                        long startLine, long startColumn, long endLine, long endColumn,
                        bool isReadOnly, const std::string& filename);

// The entry for C code: the nTokens texts of ctokens, in order, are the
// tokens; with nTokens 0 the array is not read. Null texts count as "".
extern "C" void c_add_message(int id, const char* messageType, const char* severity,
                              const char* message, const char** ctokens, int nTokens);
