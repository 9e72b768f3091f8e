// White space, comments, line ends, keywords and identifiers.
#include "template/TplParser/Internal.hpp"
#include "util/Debug.hpp"

namespace TplParser {

using namespace detail;

std::shared_ptr<CommentEnds> newCommentEnds(Chars text) {
  auto t = std::make_shared<CommentEnds>();
  t->base = text.data();
  t->size = text.size();
  // One past the last valid offset marks a table in which nothing is filled yet; fillDownTo
  // allocates the entries on first use. The table keeps a bare pointer into the text, so the text
  // has to outlive it.
  t->from = text.size() + 1;
  return t;
}

namespace {

// Fills the table down to offset p. The body of a comment from offset q:
// "*/" ends it; "/*" opens a nested comment when both it and the rest of the
// enclosing comment can be closed, else the "/" is an ordinary character; a
// line end or any other character is skipped.
void fillDownTo(CommentEnds& t, size_t p) {
  const size_t n = t.size;
  if (t.ends.empty()) t.ends.assign(n + 1, -1);
  const char* s = t.base;
  if (t.from > n) t.from = n;  // ends[n] = -1: nothing left
  while (t.from > p) {
    const size_t q = --t.from;
    int64_t e;
    if (s[q] == '*' && q + 1 < n && s[q + 1] == '/') {
      e = static_cast<int64_t>(q + 2);
    } else if (s[q] == '/' && q + 1 < n && s[q + 1] == '*') {
      e = t.ends[q + 1];
      const int64_t inner = t.ends[q + 2];
      if (inner >= 0 && t.ends[static_cast<size_t>(inner)] >= 0) e = t.ends[static_cast<size_t>(inner)];
    } else if (s[q] == '\r' && q + 1 < n && s[q + 1] == '\n') {
      e = t.ends[q + 2];
    } else {
      e = t.ends[q + 1];
    }
    t.ends[q] = e;
  }
}

// The end offset (from the start of `chars`) of the comment whose body
// starts at `chars`, or -1.
int64_t commentEnd(Chars chars, const LineInfo& lineInfo) {
  const std::shared_ptr<CommentEnds>& known = lineInfo.errorInfo.as<ERROR_INFO>().commentEnds;
  std::shared_ptr<CommentEnds> own;
  CommentEnds* t = known.get();
  // The shared table fits only if `chars` is a tail of its text: it starts inside and ends at the
  // same address. For other text a table is built for this call alone.
  if (!t || chars.data() < t->base || chars.data() + chars.size() != t->base + t->size) {
    own = newCommentEnds(chars);
    t = own.get();
  }
  const size_t p = static_cast<size_t>(chars.data() - t->base);
  fillDownTo(*t, p);
  const int64_t e = t->ends[p];
  // The table counts from its own base, callers count from `chars`.
  return e < 0 ? -1 : e - static_cast<int64_t>(p);
}

}  // namespace

// Consumes one line end and moves the line data to the line behind it. Without a line end at the
// position it returns false and changes nothing.
bool newLine(Chars& chars, LineInfo& lineInfo) {
  size_t n;
  // "\r\n" has to be tested before the single characters, or it would count as two lines.
  if (startsWith(chars, '\r', '\n'))
    n = 2;
  else if (startsWith(chars, '\n') || startsWith(chars, '\r'))
    n = 1;
  else
    return false;
  skip(chars, n);
  lineInfo.lineNumber += 1;
  // Measured after the skip, so the column belongs to the new line and not to the one just ended.
  lineInfo.lineEndColumn = charsTillEndOfLine(chars, 1);
  lineInfo.lineStartChars = chars;
  return true;
}

bool comment(Chars& chars, LineInfo& lineInfo) {
  const int64_t end = commentEnd(chars, lineInfo);
  if (end < 0) return false;
  Chars body = chars.substr(0, static_cast<size_t>(end));
  // The line ends inside the comment, each consumed once.
  for (size_t i = 0; i < body.size();) {
    if (body[i] == '\r' || body[i] == '\n') {
      // Taken from `chars` and not from `body`, so that the line data set by newLine covers the
      // whole line, including what follows the comment.
      Chars rest = chars.substr(i);
      newLine(rest, lineInfo);
      i = static_cast<size_t>(rest.data() - chars.data());
    } else {
      ++i;
    }
  }
  skip(chars, static_cast<size_t>(end));
  return true;
}

// The line end itself is consumed and counted too. At the end of the text the loop simply stops.
void toEndOfLine(Chars& chars, LineInfo& lineInfo) {
  while (!chars.empty()) {
    if (newLine(chars, lineInfo)) return;
    skip(chars, 1);
  }
}

// Skips blanks, line ends and both kinds of comment until something else stands at the position. A
// lone "/" also stops it.
void interleave(Chars& chars, LineInfo& lineInfo) {
  for (;;) {
    if (chars.empty()) return;
    const char c = chars[0];
    if (c == '\t' || c == ' ') {
      skip(chars, 1);
    } else if (startsWith(chars, '/', '*')) {
      Chars rest = chars.substr(2);
      LineInfo li = lineInfo;
      if (comment(rest, li)) {
        chars = rest;
        lineInfo = li;
      } else {
        lineInfo = parseError(chars, lineInfo, "Unmatched /* */ comment - reached end of file.", true);
        // The rest of the text is given up, so callers see the end of the file and their loops
        // stop.
        chars = chars.substr(chars.size());
        return;
      }
    } else if (startsWith(chars, '/', '/')) {
      skip(chars, 2);
      toEndOfLine(chars, lineInfo);
    } else if (!newLine(chars, lineInfo)) {
      return;
    }
  }
}

// A missing character is only recorded in lineInfo. Nothing is consumed, and the caller reads on
// as if the character had been there.
void expectChar(Chars& chars, LineInfo& lineInfo, char c) {
  if (startsWith(chars, c)) {
    skip(chars, 1);
    return;
  }
  lineInfo = parseError(chars, lineInfo, std::string("Expected character '") + c + "' at the position.", false);
}

void interleaveExpectChar(Chars& chars, LineInfo& lineInfo, char c) {
  Chars c1 = chars;
  LineInfo l1 = lineInfo;
  interleave(c1, l1);
  if (startsWith(c1, c)) {
    chars = c1.substr(1);
    lineInfo = l1;
    return;
  }
  // The error stands before the white space, where the characters are returned.
  lineInfo = parseError(chars, at(lineInfo, l1), std::string("Expected character '") + c + "' after the position.",
                        false);
}

// Unlike interleaveExpectChar, this keeps the white space consumed even when the keyword is
// missing.
void interleaveExpectKeyWord(Chars& chars, LineInfo& lineInfo, std::string_view keyword) {
  interleave(chars, lineInfo);
  if (isKeyword(chars, keyword)) return;
  lineInfo = parseError(chars, lineInfo, "Expected keyword '" + std::string(keyword) + "' at the position.", true);
}

void interleaveExpectEndOfFile(Chars& chars, LineInfo& lineInfo) {
  interleave(chars, lineInfo);
  if (chars.empty()) return;
  lineInfo = parseError(chars, lineInfo, "Expected end of file at the position.", false);
}

void semicolon(Chars& chars, LineInfo& lineInfo) {
  if (startsWith(chars, ';')) {
    skip(chars, 1);
    return;
  }
  lineInfo = parseError(chars, lineInfo, "Expected semicolon ';' at the position.", false);
}

// Expects the text behind a word: with "ment" left over from "casement" the word "case" has not
// ended.
bool afterKeyword(Chars chars) { return chars.empty() || !isIdentChar(chars[0]); }

// Does not look at what follows, so "end" is also taken from "endx", leaving "x".
bool takeKeywordChars(Chars& chars, std::string_view keyword) {
  if (chars.substr(0, keyword.size()) != keyword) return false;
  skip(chars, keyword.size());
  return true;
}

// Consumes the keyword when it is there, whereas atKeyword leaves the position alone and its
// callers skip the word themselves.
bool isKeyword(Chars& chars, std::string_view keyword) {
  if (!atKeyword(chars, keyword)) return false;
  skip(chars, keyword.size());
  return true;
}

// May return an empty string, as no first character is required.
std::string identifier_rest(Chars& chars) {
  size_t n = 0;
  while (n < chars.size() && isIdentChar(chars[n])) ++n;
  std::string out(chars.substr(0, n));
  skip(chars, n);
  return out;
}

// On false neither the position nor `ident` changes, so callers can try another reading.
bool identifier(Chars& chars, std::string& ident) {
  if (chars.empty() || !isIdentStart(chars[0])) return false;
  size_t n = 1;
  while (n < chars.size() && isIdentChar(chars[n])) ++n;
  ident.assign(chars.substr(0, n));
  skip(chars, n);
  return true;
}

std::string identifierNoOpt(Chars& chars, LineInfo& lineInfo) {
  std::string id;
  if (identifier(chars, id)) return id;
  lineInfo = parseError(chars, lineInfo, "Expected an identifier at the position.", true);
  // The placeholder lets the caller build its result and go on, while the error travels in
  // lineInfo.
  return "#error#";
}

// Expects the white space after the first identifier to be skipped already, and skips it after
// each further one. "A . B" therefore reads like "A.B", and "A." yields A.#error#.
PathIdent pathIdentPath(Chars& chars, LineInfo& lineInfo, const std::string& firstIdent) {
  // The parts after each "." are collected in a loop and folded from the right.
  std::vector<std::string> parts{firstIdent};
  while (startsWith(chars, '.')) {
    skip(chars, 1);
    interleave(chars, lineInfo);
    std::string id;
    if (!identifier(chars, id)) {
      lineInfo = parseError(chars, lineInfo, "Expected an identifier after '.' at the position.", true);
      parts.push_back("#error#");
      break;
    }
    parts.push_back(std::move(id));
    interleave(chars, lineInfo);
  }
  PathIdent path = TplAbsyn::IDENT{std::move(parts.back())};
  // The list holds at least firstIdent, so back() is valid. {A, B, C} starts as IDENT C, then
  // becomes B.(C), then A.(B.(C)); a single part skips the loop.
  for (size_t i = parts.size() - 1; i-- > 0;) path = TplAbsyn::PATH_IDENT{std::move(parts[i]), std::move(path)};
  return path;
}

bool pathIdent(Chars& chars, LineInfo& lineInfo, PathIdent& path) {
  std::string first;
  if (!identifier(chars, first)) return false;
  interleave(chars, lineInfo);
  path = pathIdentPath(chars, lineInfo, first);
  return true;
}

// Even after a missing first identifier the parts behind a "." are still read, with "#error#" in
// front.
PathIdent pathIdentNoOpt(Chars& chars, LineInfo& lineInfo) {
  std::string first = identifierNoOpt(chars, lineInfo);
  interleave(chars, lineInfo);
  return pathIdentPath(chars, lineInfo, first);
}

// Undoes the nesting built by pathIdentPath: each link adds its name and a ".", the innermost
// identifier ends the text.
std::string pathString(const PathIdent& path) {
  std::string out;
  const PathIdent* p = &path;
  while (const auto* q = p->is<TplAbsyn::PATH_IDENT>()) {
    out += q->ident;
    out += '.';
    p = &q->path;
  }
  out += p->as<TplAbsyn::IDENT>().ident;
  return out;
}

}  // namespace TplParser
