// Writing tokens, strings, line ends and embedded texts.
#include "template/Tpl.hpp"
#include "util/Debug.hpp"

namespace Tpl {

namespace {

// Replaces only the current token list; the open blocks carry over as they are.
Text withTokens(const MEM_TEXT& t, Tokens tokens) { return MEM_TEXT{std::move(tokens), t.blocksStack}; }

Text add(const Text& txt, StringToken tok) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  return withTokens(t, Tokens::cons(std::move(tok), t.tokens));
}

// Cuts the string after each new-line character, in one scan: a piece that is
// only a new line is ST_NEW_LINE, a longer one ending with a new line ST_LINE,
// and a final piece without one ST_STRING.
Text writeLines(const Text& txt, const std::string& str) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  Tokens tokens = t.tokens;
  size_t start = 0;
  const size_t n = str.size();
  // For "a\n\nb" the passes add ST_LINE "a\n", ST_NEW_LINE and ST_STRING "b". A string ending in a
  // new line leaves start equal to n, so no empty piece follows.
  while (start < n) {
    size_t nl = str.find('\n', start);
    if (nl == std::string::npos) {
      tokens = Tokens::cons(ST_STRING{str.substr(start)}, std::move(tokens));
      break;
    }
    if (nl == start)
      tokens = Tokens::cons(ST_NEW_LINE{}, std::move(tokens));
    else
      tokens = Tokens::cons(ST_LINE{str.substr(start, nl + 1 - start)}, std::move(tokens));
    start = nl + 1;
  }
  return withTokens(t, std::move(tokens));
}

}  // namespace

// Dropping empty tokens keeps an untouched list empty, which popBlock, nextIter and popIter read
// as nothing written.
Text writeTok(const Text& txt, const StringToken& tok) {
  if (auto s = tok.is<ST_STRING>(); s && s->value.empty()) return txt;
  if (auto b = tok.is<ST_BLOCK>(); b && b->tokens.empty()) return txt;
  return add(txt, tok);
}

Text writeStr(const Text& txt, const std::string& str) {
  if (str.empty()) return txt;
  if (str.find('\n') == std::string::npos) return add(txt, ST_STRING{str});
  return writeLines(txt, str);
}

Text writeParseNL(const Text& txt, const std::string& str) { return writeStr(txt, str); }

// Joins the pieces before cutting, so a line spread over several of them still becomes one token.
Text writeChars(const Text& txt, const std::vector<std::string>& chars) {
  std::string s;
  s.reserve(chars.size());
  for (const std::string& c : chars) s += c;
  return writeLines(txt, s);
}

// Splits after the first element that is exactly "\n", which stays in the first part: {"a", "\n",
// "b"} gives {"a", "\n"}, {"b"} and true. Without such an element, everything is in the first part
// and the flag is false.
std::tuple<std::vector<std::string>, std::vector<std::string>, bool> takeLineOrString(
    const std::vector<std::string>& chars) {
  for (size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] == "\n")
      return {std::vector<std::string>(chars.begin(), chars.begin() + static_cast<long>(i) + 1),
              std::vector<std::string>(chars.begin() + static_cast<long>(i) + 1, chars.end()), true};
  }
  return {chars, {}, false};
}

Text writeLineOrStr(const Text& txt, const std::string& str, bool isLine) {
  if (str.empty()) return txt;
  // The string must already end with its new line: the renderer writes an ST_LINE as it stands and
  // then treats the output as being at a line start.
  if (isLine) return add(txt, ST_LINE{str});
  return add(txt, ST_STRING{str});
}

Text newLine(const Text& txt) { return add(txt, ST_NEW_LINE{}); }

bool isAtStartOfLine(const StringToken& tok) {
  // A block answers for its newest token: walk down, no recursion.
  const StringToken* t = &tok;
  for (;;) {
    switch (t->ctor()) {
      case 0:  // ST_NEW_LINE
      case 2:  // ST_LINE
        return true;
      case 1:  // ST_STRING
        return false;
      case 3:
        return t->as<ST_STRING_LIST>().lastHasNewLine;
      default: {
        const ST_BLOCK& b = t->as<ST_BLOCK>();
        // A block without tokens counts as being at a line start.
        if (b.tokens.empty()) return true;
        t = &b.tokens.front();
      }
    }
  }
}

Text softNewLine(const Text& txt) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  // Only the current list is examined, so directly after pushBlock or nextIter no new line is
  // added, whatever the enclosing text ends with.
  if (t.tokens.empty() || isAtStartOfLine(t.tokens.front())) return txt;
  return newLine(txt);
}

Text writeText(const Text& txt, const Text& source) {
  const MEM_TEXT& src = source.as<MEM_TEXT>();
  if (src.tokens.empty()) return txt;
  // The source goes in as a single token, so it can serve as one iteration element, and its lines
  // take the indentation in force where it is rendered.
  if (src.blocksStack.empty()) return add(txt, ST_BLOCK{src.tokens, BT_PLAIN{}});
  Debug::fprint("failtrace", "-!!!Tpl.writeText failed - incomplete text was passed to be written\n");
  fail();
}

}  // namespace Tpl
