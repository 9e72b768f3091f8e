// String constants (double-quoted, verbatim and bare escapes) and literal
// constants (numbers and Booleans).
#include <algorithm>

#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

using namespace detail;

// Reads a string, number or Boolean constant off the front of the characters. The text of a string
// is gathered line by line in a LineCollector by one of three readers and handed out newest line
// first; makeStrTokFromRevStrList then picks the token kind from the shape of that list. Where no
// constant starts, the result is false and the position stays put, but a string that is opened and
// never closed counts as read and records a fatal error. escChar sets `stands` only when it
// returns true.
bool escChar(char c, char& stands) {
  switch (c) {
    case '"':
    case '\\':
    case ' ':
    case '?':
    case '\'':
      stands = c;
      return true;
    case 't':
      stands = '\t';
      return true;
    case 'n':
      stands = '\n';
      return true;
    default:
      return false;
  }
}

// Brackets close with their partner and other characters with themselves: "%{" ends at "}%", while
// "%'" ends at "'%".
char rightVerbatimConstQuote(char c) {
  switch (c) {
    case '{':
      return '}';
    case '[':
      return ']';
    case '<':
      return '>';
    case '(':
      return ')';
    default:
      return c;
  }
}

namespace {

// The lines are collected in text order; a finished line ends with one LF.
struct LineCollector {
  std::vector<std::string> lines;
  std::string acc;
  void endLine() {
    acc += '\n';
    lines.push_back(std::move(acc));
    acc.clear();
  }
  // The reversed line list: the last line (without LF, maybe empty) first.
  std::vector<std::string> reversed() {
    // The open line is pushed even when empty, so the list has at least one entry and its first
    // entry shows whether the text ended with a line break: a\nb gives {"b", "a\n"}, but a\n gives
    // {"", "a\n"}.
    lines.push_back(std::move(acc));
    acc.clear();
    std::reverse(lines.begin(), lines.end());
    return std::move(lines);
  }
};

// Starts behind the opening quote and consumes the closing one. The result is the error message,
// or nothing when the string was closed.
std::optional<std::string> doubleQuoteConst(Chars& chars, LineInfo& lineInfo, LineCollector& out) {
  for (;;) {
    if (chars.empty()) {
      std::string msg = "Unmatched \" \" quotes for a string constant - reached end of file.";
      Debug::fprint("failtrace", "Parse error - TplParser.doubleQuoteConst - " + msg + "\n");
      return msg;
    }
    const char c = chars[0];
    char esc;
    if (c == '"') {
      skip(chars, 1);
      return std::nullopt;
    }
    // Must come before the escChar test, which accepts 'n' too and would put the LF inside the
    // open line instead of finishing it.
    if (c == '\\' && chars.size() >= 2 && chars[1] == 'n') {
      skip(chars, 2);
      out.endLine();
    } else if (c == '\\' && chars.size() >= 2 && escChar(chars[1], esc)) {
      out.acc += esc;
      skip(chars, 2);
    } else if (newLine(chars, lineInfo)) {
      out.endLine();
    } else {
      // A backslash before a character that is no escape lands here and stays in the text, so \d
      // yields both characters.
      out.acc += c;
      skip(chars, 1);
    }
  }
}

// Escapes have no meaning here; a backslash is plain text.
std::optional<std::string> verbatimConst(Chars& chars, LineInfo& lineInfo, char q, LineCollector& out) {
  for (;;) {
    Chars c1 = chars;
    LineInfo l1 = lineInfo;
    if (newLine(c1, l1)) {
      // A line break directly before the closing quote is dropped, so a last line "abc" with "}%"
      // alone below it ends without LF. If "}%" is indented, the break stays and the spaces become
      // the last line.
      if (startsWith(c1, q, '%')) {
        chars = c1.substr(2);
        lineInfo = l1;
        return std::nullopt;
      }
      chars = c1;
      lineInfo = l1;
      out.endLine();
      continue;
    }
    if (startsWith(chars, q, '%')) {
      skip(chars, 2);
      return std::nullopt;
    }
    if (chars.empty()) {
      std::string msg =
          std::string("Unmatched %") + q + " " + q + "% quotes for a verbatim string constant - reached end of file.";
      Debug::fprint("failtrace", "Parse error - TplParser.verbatimConst - " + msg + "\n");
      return msg;
    }
    out.acc += chars[0];
    skip(chars, 1);
  }
}

// Takes only escapes that follow each other without a gap; the first other character ends the
// constant.
void escUnquotedChars(Chars& chars, LineCollector& out) {
  char esc;
  for (;;) {
    if (startsWith(chars, '\\', 'n')) {
      skip(chars, 2);
      out.endLine();
    } else if (chars.size() >= 2 && chars[0] == '\\' && escChar(chars[1], esc)) {
      out.acc += esc;
      skip(chars, 2);
    } else {
      return;
    }
  }
}

}  // namespace

bool stringConstant(Chars& chars, LineInfo& lineInfo, std::vector<std::string>& lines) {
  if (chars.empty()) return false;
  const Chars start = chars;
  LineCollector out;
  if (chars[0] == '"') {
    Chars c = chars.substr(1);
    LineInfo l = lineInfo;
    std::optional<std::string> err = doubleQuoteConst(c, l, out);
    // The message is placed at the opening quote, since the reader has run to the end of the text
    // by then. True is still returned, so the caller does not try the same characters as something
    // else.
    lineInfo = parseErrorPrevPositionOpt(start, lineInfo, l, err, true);
    chars = c;
    lines = out.reversed();
    return true;
  }
  if (chars[0] == '%') {
    if (chars.size() < 2) return false;
    const char q = rightVerbatimConstQuote(chars[1]);
    Chars c = chars.substr(2);
    LineInfo l = lineInfo;
    // One line break directly after the opening is not part of the text.
    newLine(c, l);
    std::optional<std::string> err = verbatimConst(c, l, q, out);
    lineInfo = parseErrorPrevPositionOpt(start, lineInfo, l, err, true);
    chars = c;
    lines = out.reversed();
    return true;
  }
  if (chars[0] == '\\') {
    if (chars.size() < 2) return false;
    char esc;
    if (chars[1] == 'n') {
      out.endLine();
    } else if (escChar(chars[1], esc)) {
      out.acc += esc;
    } else {
      // Nothing has been consumed yet, so the caller's position is intact.
      return false;
    }
    skip(chars, 2);
    escUnquotedChars(chars, out);
    lines = out.reversed();
    return true;
  }
  return false;
}

bool makeStrTokFromRevStrList(const std::vector<std::string>& lines, Tpl::StringToken& tok) {
  const size_t n = lines.size();
  if (n == 0) {
    Debug::fprint("failtrace",
                  "Parse invalid operation error - TplParser.makeStrTokFromRevStrList failed (an empty string list "
                  "passed?) .\n");
    return false;
  }
  // The tests rely on their order: a lone line break would also fit the ST_LINE case below.
  if (n == 2 && lines[0].empty() && lines[1] == "\n") {
    tok = Tpl::ST_NEW_LINE{};
  } else if (n == 2 && lines[0].empty()) {
    tok = Tpl::ST_LINE{lines[1]};
  } else if (n >= 3 && lines[0].empty()) {
    // Stopping one short of rend() leaves out the empty newest entry, and the flag records the
    // final line break instead: {"", "b\n", "a\n"} becomes {"a\n", "b\n"} with true.
    tok = Tpl::ST_STRING_LIST{std::vector<std::string>(lines.rbegin(), lines.rend() - 1), true};
  } else if (n == 1) {
    tok = Tpl::ST_STRING{lines[0]};
  } else {
    tok = Tpl::ST_STRING_LIST{std::vector<std::string>(lines.rbegin(), lines.rend()), false};
  }
  return true;
}

namespace {
std::string plusMinus(Chars& chars) {
  if (startsWith(chars, '-') || startsWith(chars, '+')) {
    std::string s(1, chars[0]);
    skip(chars, 1);
    return s;
  }
  return "";
}
std::string digits(Chars& chars) {
  size_t n = 0;
  while (n < chars.size() && chars[n] >= '0' && chars[n] <= '9') ++n;
  std::string s(chars.substr(0, n));
  skip(chars, n);
  return s;
}
}  // namespace

bool literalConstant(Chars& chars, LineInfo& lineInfo, std::string& text, TypeSignature& litType) {
  Chars c = chars;
  LineInfo l = lineInfo;
  std::string sign = plusMinus(c);
  // Space may stand between sign and digits and is not kept: "- 5" gives the text "-5". If no
  // digits follow, the copies are discarded and the sign stays unread.
  interleave(c, l);
  std::string ds = digits(c);
  std::string dec;
  bool real = false;
  // The point belongs to the number only if a digit follows: ".5" is a real, while "3.x" gives the
  // integer 3 and leaves ".x".
  if (c.size() >= 2 && c[0] == '.' && c[1] >= '0' && c[1] <= '9') {
    skip(c, 1);
    dec = "." + digits(c);
    real = true;
  }
  if (!ds.empty() || !dec.empty()) {
    std::string ex;
    if (startsWith(c, 'E') || startsWith(c, 'e')) {
      Chars e = c.substr(1);
      std::string esign = plusMinus(e);
      std::string edigits = digits(e);
      // An exponent letter without digits is left unread, so "2e" is the integer 2 followed by
      // "e", while "1E-3" is a real.
      if (!edigits.empty()) {
        ex = std::string(1, c[0]) + esign + edigits;
        c = e;
        real = true;
      }
    }
    chars = c;
    lineInfo = l;
    text = sign + ds + dec + ex;
    litType = real ? TypeSignature(TplAbsyn::REAL_TYPE{}) : TypeSignature(TplAbsyn::INTEGER_TYPE{});
    return true;
  }
  for (const char* word : {"true", "false"}) {
    // Tests the original position, so a signed "true" does not match, nor does a longer name such
    // as "trueValue".
    if (atKeyword(chars, word)) {
      skip(chars, std::string_view(word).size());
      text = word;
      litType = TplAbsyn::BOOLEAN_TYPE{};
      return true;
    }
  }
  return false;
}

}  // namespace TplParser
