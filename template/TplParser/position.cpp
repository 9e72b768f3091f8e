// Parser input, positions and the recording and final report of errors.
#include <fstream>
#include <sstream>

#include "base/Builtin.hpp"
#include "platform/System.hpp"
#include "template/TplParser.hpp"
#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

// Adds the width of the rest of the line to the start value n, stopping before the first line feed
// or carriage return or at the end of the input. A tab counts as TabSpaces columns, so widths are
// columns and not characters.
long charsTillEndOfLine(Chars chars, long n) {
  for (char c : chars) {
    if (c == '\n' || c == '\r') break;
    n += c == '\t' ? TabSpaces : 1;
  }
  return n;
}

std::pair<long, long> getPosition(Chars chars, const LineInfo& lineInfo) {
  return {lineInfo.lineNumber, lineInfo.lineEndColumn - charsTillEndOfLine(chars, 0)};
}

// Counting from 1 makes the first column 1, even for an empty text.
LineInfo makeStartLineInfo(Chars chars, const std::string& fileName) {
  return LINE_INFO{ERROR_INFO{fileName, {}, false, newCommentEnds(chars)}, 1, charsTillEndOfLine(chars, 1), chars};
}

// Returns a changed copy, so a caller that drops the result loses the error. Once a fatal error is
// recorded, later messages are ignored here.
LineInfo parseError(Chars chars, const LineInfo& lineInfo, const std::string& message, bool isFatal) {
  const ERROR_INFO& e = lineInfo.errorInfo.as<ERROR_INFO>();
  if (e.isFatal) return lineInfo;
  auto [line, column] = getPosition(chars, lineInfo);
  const std::string p = std::to_string(line) + "." + std::to_string(column);
  std::string text = e.fileName + ":" + p + "-" + p + " Error:(parser)" + message + "(col " +
                     std::to_string(column) + ")";
  Debug::fprint("failtrace", "TplParser.parseError msg: " + text + "\n");
  LineInfo out = lineInfo;
  // The newest message goes to the front; errorMessages turns the order round again.
  out.errorInfo = ERROR_INFO{e.fileName, SharedList<std::string>::cons(std::move(text), e.errors), isFatal,
                             e.commentEnds};
  return out;
}

// Reports at an earlier place while parsing goes on from current: only the error state of the
// result differs from current.
LineInfo parseErrorPrevPosition(Chars earlierChars, const LineInfo& earlier, const LineInfo& current,
                                const std::string& message, bool isFatal) {
  LineInfo at = earlier;
  // Without this, errors recorded between the two positions would be lost, and a fatal one among
  // them would not suppress this message.
  at.errorInfo = current.errorInfo;
  LineInfo out = current;
  out.errorInfo = parseError(earlierChars, at, message, isFatal).errorInfo;
  return out;
}

LineInfo parseErrorPrevPositionOpt(Chars earlierChars, const LineInfo& earlier, const LineInfo& current,
                                   const std::optional<std::string>& message, bool isFatal) {
  if (!message) return current;
  return parseErrorPrevPosition(earlierChars, earlier, current, *message, isFatal);
}

// Position, file name and comment ends stay those of lineInfo. The errors of other go in front, so
// they count as the newer ones.
LineInfo mergeErrors(const LineInfo& lineInfo, const LineInfo& other) {
  const ERROR_INFO& a = lineInfo.errorInfo.as<ERROR_INFO>();
  const ERROR_INFO& b = other.errorInfo.as<ERROR_INFO>();
  LineInfo out = lineInfo;
  out.errorInfo =
      ERROR_INFO{a.fileName, SharedList<std::string>::concat(b.errors, a.errors), a.isFatal || b.isFatal,
                 a.commentEnds};
  return out;
}

bool wasFatalError(const LineInfo& lineInfo) { return lineInfo.errorInfo.as<ERROR_INFO>().isFatal; }

std::vector<std::string> errorMessages(const LineInfo& lineInfo) {
  std::vector<std::string> v = lineInfo.errorInfo.as<ERROR_INFO>().errors.toVector();
  return std::vector<std::string>(v.rbegin(), v.rend());
}

// Any recorded message leads to fail(), whether it was fatal or not.
void printAndFailIfError(const LineInfo& lineInfo) {
  std::vector<std::string> messages = errorMessages(lineInfo);
  if (messages.empty()) {
    print("\nQuillet parsing successful.\n");
    return;
  }
  std::string text = "\nQuillet parse error(s):\n";
  for (size_t i = 0; i < messages.size(); ++i) {
    if (i > 0) text += "\n";
    text += messages[i];
  }
  text += "\n";
  print(text);
  fail();
}

// A missing file still returns true, with empty text and message set, so callers must look at
// message too. False means that the file exists but could not be read.
bool openFile(const std::string& fileName, OpenedFile& out) {
  out.text = std::make_unique<std::string>();
  if (System::regularFileExists(fileName) == 0) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream ss;
    if (in) ss << in.rdbuf();
    // The test is on in because inserting an empty buffer sets the fail bit of ss; an empty file
    // thus still counts as read.
    if (!in || in.bad()) {
      Debug::fprint("failtrace", "Parse error - TplParser.openFile failed for file '" + fileName + "'.\n");
      return false;
    }
    *out.text = ss.str();
    // The content ends at its first zero byte, as the system's file reader gives it.
    if (size_t z = out.text->find('\0'); z != std::string::npos) out.text->resize(z);
    // Set after the cut at the zero byte, so that chars and the line info cover just the text that
    // is kept.
    out.chars = *out.text;
    out.lineInfo = makeStartLineInfo(out.chars, fileName);
    out.message.reset();
    return true;
  }
  out.chars = *out.text;
  out.lineInfo = makeStartLineInfo(out.chars, fileName);
  out.message = "No such file '" + fileName + "'.";
  return true;
}

}  // namespace TplParser
