#include "base/ErrorQueue.hpp"
#include "base/ErrorQueueTexts.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace ErrorQueue {

ErrorMessage::ErrorMessage(long id, const std::string& messageType, const std::string& severity,
                           const std::string& message, const std::vector<std::string>& tokens)
    : id(id), messageType(messageType), severity(severity), message(message), tokens(tokens) {}

ErrorMessage::ErrorMessage(long id, const std::string& messageType, const std::string& severity,
                           const std::string& message, const std::vector<std::string>& tokens,
                           long startLine, long startColumn, long endLine, long endColumn,
                           bool isReadOnly, const std::string& filename)
    : id(id),
      messageType(messageType),
      severity(severity),
      message(message),
      tokens(tokens),
      startLine(startLine),
      startColumn(startColumn),
      endLine(endLine),
      endColumn(endColumn),
      isReadOnly(isReadOnly),
      filename(filename) {}

std::string ErrorMessage::text() const {
  // Each token fills the first "%s" of the current text, searching from the
  // start, so a token holding "%s" has that place filled by the next token.
  std::string text = message;
  for (const std::string& token : tokens) {
    size_t pos = text.find("%s");
    if (pos == std::string::npos) {
      std::fprintf(stderr, "Internal error in error handling, no %%s left to replace %s with.\n",
                   token.c_str());
      std::fflush(stderr);
      continue;
    }
    text.replace(pos, 2, token);
  }
  return text;
}

std::string ErrorMessage::getMessage() const {
  const std::string text = this->text();
  if (filename.empty() && startLine == 0 && startColumn == 0 && endLine == 0 && endColumn == 0)
    return severity + ": " + text;
  std::string out = "[";
  out += filename;
  out += ':';
  out += std::to_string(startLine);
  out += ':';
  out += std::to_string(startColumn);
  out += '-';
  out += std::to_string(endLine);
  out += ':';
  out += std::to_string(endColumn);
  out += isReadOnly ? ":readonly] " : ":writable] ";
  out += severity;
  out += ": ";
  out += text;
  return out;
}

std::string ErrorMessage::getFullMessage() const {
  std::string out = "{\"";
  out += getMessage();
  out += "\", \"";
  out += messageType;
  out += "\", \"";
  out += severity;
  out += "\", \"";
  out += std::to_string(id);
  out += "\"}";
  return out;
}

namespace {

// A reading under way. Its reads are the entries of the logs from its
// starts on; what it saw is worked out when it ends, from the numbers of
// messages. The least number of messages queued and whether they were
// counted are noted on the innermost reading only and handed to the one
// around it when it ends, so a read costs the same at any depth.
struct Reading {
  size_t base;          // messages queued when it began
  size_t fewest;        // least number queued since, base at most
  bool counted = false;  // the messages were counted meanwhile
  size_t queuedStart;
  size_t newestStart;
  bool spoiled() const { return counted || fewest < base; }
};
// An isQueued read: the full form and the index of its first message then
// (npos when none). The earlier messages of a reading that is not spoiled
// stay as they were, so the index tells whether it was among them.
struct QueuedRead {
  std::string full;
  size_t index;
};
// A message queued while messages were as many as at the start of some
// reading: its full form, whether it repeated the newest, and that number.
struct NewestRead {
  std::string full;
  bool same;
  size_t count;
};

struct QueueState {
  std::vector<ErrorMessage> messages;  // back = newest
  std::vector<size_t> checkpoints;     // back = newest
  bool accepting = true;
  std::string componentName;
  bool componentHasPosition = false;
  std::string componentFile;
  bool componentReadOnly = false;
  long startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
  // Every syntax error reported, also a repeat the queue dropped.
  long syntaxErrors = 0;
  std::optional<ErrorMessage> firstWatchedSyntaxError;
  // The syntax errors counted, oldest first.
  std::vector<ErrorMessage> syntaxErrorLog;
  // The readings under way (innermost last) and the reads noted while any
  // is under way, oldest first, for all of them at once.
  std::vector<Reading> readings;
  std::vector<QueuedRead> queuedLog;
  std::vector<NewestRead> newestLog;
  // The repeats dropped since the queue was last empty: the id, and the
  // position of the newest message they repeated.
  std::vector<std::pair<long, size_t>> dropped;
};

QueueState& state() {
  static QueueState s;
  return s;
}

// Messages may have been taken out: the innermost reading notes how many
// are left.
void noteShrunk() {
  QueueState& s = state();
  if (!s.readings.empty()) s.readings.back().fewest = std::min(s.readings.back().fewest, s.messages.size());
}

// Whether the newest message has this full form, noted for the readings that
// began with exactly the messages queued now. A reading that is not spoiled
// began with at most as many as the innermost one has had at fewest since it
// began, and that is at most the number now; so there is such a reading only
// when the two numbers are equal.
bool newestIs(const std::string& fresh) {
  QueueState& s = state();
  const bool same = !s.messages.empty() && s.messages.back().getFullMessage() == fresh;
  if (!s.readings.empty() && s.readings.back().fewest == s.messages.size())
    s.newestLog.push_back(NewestRead{fresh, same, s.messages.size()});
  return same;
}

// Pushes a record unless it repeats the newest one (compared by full form).
void queue(ErrorMessage&& msg) {
  QueueState& s = state();
  if (s.messages.empty()) s.dropped.clear();
  bool repeat = false;
  if (!s.readings.empty()) {
    repeat = newestIs(msg.getFullMessage());
  } else if (!s.messages.empty()) {
    std::string top = s.messages.back().getFullMessage();
    std::string fresh = msg.getFullMessage();
    repeat = top == fresh;
  }
  if (repeat) {
    s.dropped.emplace_back(msg.id, s.messages.size() - 1);
    return;
  }
  s.messages.push_back(std::move(msg));
}

bool isError(const ErrorMessage& m) { return m.severity == "Error"; }

}  // namespace

void initModule() {
  state().messages.clear();
  noteShrunk();
}

void resetState() { state() = QueueState{}; }

void addMessage(long id, const std::string& messageType, const std::string& severity,
                const std::string& message, const std::vector<std::string>& tokens) {
  if (!state().accepting) return;
  add_message(id, messageType, severity, message, tokens);
}

void addSourceMessage(long id, const std::string& messageType, const std::string& severity,
                      long startLine, long startColumn, long endLine, long endColumn,
                      bool isReadOnly, const std::string& filename, const std::string& message,
                      const std::vector<std::string>& tokens) {
  if (!state().accepting) return;
  add_source_message(id, messageType, severity, message, tokens, startLine, startColumn, endLine,
                     endColumn, isReadOnly, filename);
}

void updateCurrentComponent(const std::string& name, bool isReadOnly, const std::string& filename,
                            long startLine, long endLine, long startColumn, long endColumn) {
  QueueState& s = state();
  s.componentName = name;
  if (startLine + endLine + startColumn + endColumn > 0) {
    s.componentFile = filename;
    s.componentReadOnly = isReadOnly;
    s.startLine = startLine;
    s.startColumn = startColumn;
    s.endLine = endLine;
    s.endColumn = endColumn;
    s.componentHasPosition = true;
  } else {
    s.componentHasPosition = false;
  }
}

CurrentComponent currentComponent() {
  const QueueState& s = state();
  return CurrentComponent{s.componentName, s.componentHasPosition, s.componentFile, s.componentReadOnly,
                          s.startLine,     s.startColumn,          s.endLine,       s.endColumn};
}

void restoreCurrentComponent(const CurrentComponent& c) {
  QueueState& s = state();
  s.componentName = c.name;
  s.componentHasPosition = c.hasPosition;
  s.componentFile = c.file;
  s.componentReadOnly = c.readOnly;
  s.startLine = c.startLine;
  s.startColumn = c.startColumn;
  s.endLine = c.endLine;
  s.endColumn = c.endColumn;
}

void setCheckpoint() { state().checkpoints.push_back(state().messages.size()); }

void rollBack() {
  QueueState& s = state();
  if (s.checkpoints.empty()) return;
  size_t c = s.checkpoints.back();
  while (s.messages.size() > c && !s.messages.empty()) s.messages.pop_back();
  s.checkpoints.pop_back();
  noteShrunk();
}

std::vector<ErrorMessage> takeSinceCheckpoint() {
  QueueState& s = state();
  std::vector<ErrorMessage> taken;
  if (s.checkpoints.empty()) return taken;
  const size_t c = std::min(s.checkpoints.back(), s.messages.size());
  s.checkpoints.pop_back();
  taken.assign(std::make_move_iterator(s.messages.begin() + static_cast<long>(c)),
               std::make_move_iterator(s.messages.end()));
  s.messages.erase(s.messages.begin() + static_cast<long>(c), s.messages.end());
  noteShrunk();
  return taken;
}

void putBack(const std::vector<ErrorMessage>& messages) {
  for (const ErrorMessage& m : messages) queue(ErrorMessage(m));
}

void deleteCheckpoint() {
  QueueState& s = state();
  if (!s.checkpoints.empty()) s.checkpoints.pop_back();
}

void clearMessages() {
  state().messages.clear();
  noteShrunk();
}

bool isQueued(const std::string& fullMessage) {
  QueueState& s = state();
  size_t found = std::string::npos;
  for (size_t i = 0; i < s.messages.size(); ++i)
    if (s.messages[i].getFullMessage() == fullMessage) {
      found = i;
      break;
    }
  if (!s.readings.empty()) s.queuedLog.push_back(QueuedRead{fullMessage, found});
  return found != std::string::npos;
}

void beginReads() {
  QueueState& s = state();
  const size_t n = s.messages.size();
  s.readings.push_back(Reading{n, n, false, s.queuedLog.size(), s.newestLog.size()});
}

namespace {
// Takes off the innermost reading, handing what it noted to the one around
// it; the logs go with the last one.
Reading popReading() {
  QueueState& s = state();
  Reading r = s.readings.back();
  s.readings.pop_back();
  if (s.readings.empty()) {
    s.queuedLog.clear();
    s.newestLog.clear();
  } else {
    Reading& outer = s.readings.back();
    outer.fewest = std::min(outer.fewest, r.fewest);
    outer.counted = outer.counted || r.counted;
  }
  return r;
}
}  // namespace

QueueReads endReads() {
  QueueState& s = state();
  if (s.readings.empty()) return QueueReads{{}, {}, true, {}};
  const Reading& r = s.readings.back();
  QueueReads reads;
  if (r.spoiled()) {
    reads.spoiled = true;
  } else {
    for (size_t i = r.queuedStart; i < s.queuedLog.size(); ++i)
      reads.queued.emplace_back(s.queuedLog[i].full, s.queuedLog[i].index < r.base);
    for (size_t i = r.newestStart; i < s.newestLog.size(); ++i)
      if (s.newestLog[i].count == r.base) reads.newest.emplace_back(s.newestLog[i].full, s.newestLog[i].same);
    reads.added.assign(s.messages.begin() + static_cast<long>(r.base), s.messages.end());
  }
  popReading();
  return reads;
}

void discardReads() {
  if (!state().readings.empty()) popReading();
}

bool readsHold(const QueueReads& reads) {
  if (reads.spoiled) return false;
  for (const auto& [full, was] : reads.queued)
    if (isQueued(full) != was) return false;
  for (const auto& [full, was] : reads.newest)
    if (newestIs(full) != was) return false;
  return true;
}

namespace {
// Counting the messages reads all of them.
void noteCounted() {
  if (!state().readings.empty()) state().readings.back().counted = true;
}
}  // namespace

QueueMark queueEnd() { return QueueMark{state().messages.size(), state().dropped.size()}; }

namespace {

// Calls take with each message of this id queued since the mark, and with
// the newest message when a repeat of it was dropped since (that message
// stays), until take returns true; true when it did.
template <class Take>
bool findQueuedSince(const QueueMark& mark, long id, Take take) {
  const QueueState& s = state();
  for (size_t i = mark.messages; i < s.messages.size(); ++i)
    if (s.messages[i].id == id && take(s.messages[i])) return true;
  for (size_t i = mark.dropped; i < s.dropped.size(); ++i)
    if (s.dropped[i].first == id && s.dropped[i].second < s.messages.size() &&
        s.messages[s.dropped[i].second].id == id && take(s.messages[s.dropped[i].second]))
      return true;
  return false;
}

}  // namespace

bool queuedSince(const QueueMark& mark, long id) {
  return findQueuedSince(mark, id, [](const ErrorMessage&) { return true; });
}

bool errorQueuedSince(const QueueMark& mark) {
  const QueueState& s = state();
  for (size_t i = mark.messages; i < s.messages.size(); ++i)
    if (isError(s.messages[i])) return true;
  for (size_t i = mark.dropped; i < s.dropped.size(); ++i)
    if (s.dropped[i].second < s.messages.size() && s.messages[s.dropped[i].second].id == s.dropped[i].first &&
        isError(s.messages[s.dropped[i].second]))
      return true;
  return false;
}

std::vector<std::string> queuedTextsSince(const QueueMark& mark, long id) {
  std::vector<std::string> out;
  findQueuedSince(mark, id, [&](const ErrorMessage& m) {
    out.push_back(m.getFullMessage());
    return false;
  });
  return out;
}

long getNumMessages() {
  noteCounted();
  return static_cast<long>(state().messages.size());
}

long getNumErrorMessages() {
  noteCounted();
  long n = 0;
  for (const ErrorMessage& m : state().messages)
    if (isError(m)) ++n;
  return n;
}

std::string getMessagesStr() {
  QueueState& s = state();
  std::string out = "{";
  while (!s.messages.empty()) {
    out += s.messages.back().getFullMessage();
    s.messages.pop_back();
    if (!s.messages.empty()) out += ',';
  }
  out += '}';
  noteShrunk();
  return out;
}

namespace {
// Short forms oldest first, each followed by a new line; empties the queue.
// The records are rendered newest first, as the queue is taken from its top,
// so any diagnostics of the rendering come out in that order.
std::string renderShort(bool errorsOnly) {
  QueueState& s = state();
  std::vector<std::string> lines;
  lines.reserve(s.messages.size());
  while (!s.messages.empty()) {
    const ErrorMessage& m = s.messages.back();
    if (!errorsOnly || isError(m)) lines.push_back(m.getMessage());
    s.messages.pop_back();
  }
  std::string out;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    out += *it;
    out += '\n';
  }
  noteShrunk();
  return out;
}
}  // namespace

std::string printMessagesStr() { return renderShort(false); }

std::string printErrorsNoWarning() { return renderShort(true); }

void enableMessages() { state().accepting = true; }

void disableMessages() { state().accepting = false; }

long syntaxErrorCount() { return state().syntaxErrors; }

void watchSyntaxErrors() { state().firstWatchedSyntaxError.reset(); }

std::optional<ErrorMessage> firstWatchedSyntaxError() { return state().firstWatchedSyntaxError; }

std::vector<ErrorMessage> syntaxErrorsSince(long count) {
  const std::vector<ErrorMessage>& log = state().syntaxErrorLog;
  const size_t from = count < 0 ? 0 : std::min(static_cast<size_t>(count), log.size());
  return std::vector<ErrorMessage>(log.begin() + static_cast<long>(from), log.end());
}

}  // namespace ErrorQueue

void add_message(long id, const std::string& messageType, const std::string& severity,
                 const std::string& message, const std::vector<std::string>& tokens) {
  using namespace ErrorQueue;
  const QueueState& s = state();
  std::string tmpl = s.componentName.empty() ? message
                                             : "Variable " + s.componentName + ": " + message;
  if (s.componentHasPosition)
    queue(ErrorMessage(id, messageType, severity, tmpl, tokens, s.startLine, s.startColumn,
                       s.endLine, s.endColumn, s.componentReadOnly, s.componentFile));
  else
    queue(ErrorMessage(id, messageType, severity, tmpl, tokens));
}

void add_source_message(long id, const std::string& messageType, const std::string& severity,
                        const std::string& message, const std::vector<std::string>& tokens,
                        long startLine, long startColumn, long endLine, long endColumn,
                        bool isReadOnly, const std::string& filename) {
  ErrorQueue::ErrorMessage msg(id, messageType, severity, message, tokens, startLine, startColumn,
                               endLine, endColumn, isReadOnly, filename);
  if (messageType == "SYNTAX" && severity == "Error") {
    ErrorQueue::QueueState& s = ErrorQueue::state();
    ++s.syntaxErrors;
    if (!s.firstWatchedSyntaxError) s.firstWatchedSyntaxError = msg;
    s.syntaxErrorLog.push_back(msg);
  }
  ErrorQueue::queue(std::move(msg));
}

extern "C" void c_add_message(int id, const char* messageType, const char* severity,
                              const char* message, const char** ctokens, int nTokens) {
  auto text = [](const char* p) { return std::string(p ? p : ""); };
  std::vector<std::string> tokens;
  if (nTokens > 0 && ctokens) {
    tokens.reserve(static_cast<size_t>(nTokens));
    for (int i = 0; i < nTokens; ++i) tokens.push_back(text(ctokens[i]));
  }
  add_message(id, text(messageType), text(severity), text(message), tokens);
}
