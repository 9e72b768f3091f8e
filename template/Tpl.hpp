// The template runtime: the text buffer that every template writes into, its
// blocks and iterations, and its rendering into strings and files.
//
// A text is an immutable value: every operation returns a new text that
// shares its past with the one it was given, so a text extended in two ways
// from one value keeps both results. Token lists (newest first) and the
// block stack are shared lists: writing and copying are O(1).
//
// Operations that find a misuse (unbalanced blocks, writing between the last
// nextIter and popIter, rendering an incomplete text) report it under the
// debug flag "failtrace" and fail; textFile reports and returns normally.
#pragma once

#include <optional>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "base/SharedList.hpp"
#include "base/Union.hpp"

namespace Tpl {

struct ST_NEW_LINE;
struct ST_STRING;
struct ST_LINE;
struct ST_STRING_LIST;
struct ST_BLOCK;

// A piece of text; the records in their defined order.
struct StringToken : Union<ST_NEW_LINE, ST_STRING, ST_LINE, ST_STRING_LIST, ST_BLOCK> {
  using Union::Union;
};
using Tokens = SharedList<StringToken>;  // newest first

struct BT_PLAIN;
struct BT_INDENT;
struct BT_ABS_INDENT;
struct BT_REL_INDENT;
struct BT_ANCHOR;
struct BT_ITERATION;

struct BlockType : Union<BT_PLAIN, BT_INDENT, BT_ABS_INDENT, BT_REL_INDENT, BT_ANCHOR, BT_ITERATION> {
  using Union::Union;
};

struct ITER_OPTIONS;
struct IterOptions : Union<ITER_OPTIONS> {
  using Union::Union;
};

struct ST_NEW_LINE {
  bool operator==(const ST_NEW_LINE&) const = default;
};
struct ST_STRING {
  std::string value;
  bool operator==(const ST_STRING&) const = default;
};
struct ST_LINE {
  std::string line;
  bool operator==(const ST_LINE&) const = default;
};
struct ST_STRING_LIST {
  std::vector<std::string> strList;
  bool lastHasNewLine;
  bool operator==(const ST_STRING_LIST&) const = default;
};
struct ST_BLOCK {
  Tokens tokens;  // newest first
  BlockType blockType;
  bool operator==(const ST_BLOCK&) const = default;
};

struct BT_PLAIN {
  bool operator==(const BT_PLAIN&) const = default;
};
struct BT_INDENT {
  long width;
  bool operator==(const BT_INDENT&) const = default;
};
struct BT_ABS_INDENT {
  long width;
  bool operator==(const BT_ABS_INDENT&) const = default;
};
struct BT_REL_INDENT {
  long offset;
  bool operator==(const BT_REL_INDENT&) const = default;
};
struct BT_ANCHOR {
  long offset;
  bool operator==(const BT_ANCHOR&) const = default;
};
struct BT_ITERATION {
  IterOptions options;
  long index;
  bool operator==(const BT_ITERATION&) const = default;
};

struct ITER_OPTIONS {
  long indexOffset;
  std::optional<StringToken> empty;
  std::optional<StringToken> separator;
  long alignNum;
  long alignOfs;
  StringToken alignSeparator;
  long wrapWidth;
  StringToken wrapSeparator;
  bool operator==(const ITER_OPTIONS&) const = default;
};

// One entry of the block stack: the token list of the enclosing level and the
// type of the block opened on it.
using BlockEntry = std::pair<Tokens, BlockType>;

// A list whose copies, extensions and tails share their cells: a change
// near the head rebuilds only the cells before it.
template <class T>
class Chain {
  struct Cell;
  Union<Cell> cells_;  // empty for the empty list

 public:
  Chain() = default;
  static Chain cons(T head, Chain rest) {
    Chain c;
    const size_t n = rest.size() + 1;
    c.cells_ = Union<Cell>(Cell{std::move(head), std::move(rest), n});
    return c;
  }
  bool empty() const noexcept { return cells_.empty(); }
  size_t size() const noexcept { return empty() ? 0 : cells_.template is<Cell>()->size; }
  // Both fail on the empty list.
  const T& front() const {
    if (empty()) fail();
    return cells_.template as<Cell>().head;
  }
  const Chain& tail() const {
    if (empty()) fail();
    return cells_.template as<Cell>().rest;
  }
  // The entries, head first.
  std::vector<T> toVector() const {
    std::vector<T> v;
    v.reserve(size());
    for (const Chain* c = this; !c->empty(); c = &c->tail()) v.push_back(c->front());
    return v;
  }
  friend bool operator==(const Chain& a, const Chain& b) {
    if (a.size() != b.size()) return false;
    const Chain* x = &a;
    const Chain* y = &b;
    while (!x->empty()) {
      if (x->cells_.identity() == y->cells_.identity()) return true;
      if (!(x->front() == y->front())) return false;
      x = &x->tail();
      y = &y->tail();
    }
    return true;
  }
};
template <class T>
struct Chain<T>::Cell {
  T head;
  Chain rest;
  size_t size;
  bool operator==(const Cell& o) const { return head == o.head && rest == o.rest; }
};

// The open blocks, innermost first (closing a block takes the tail in O(1)).
using BlockStack = Chain<BlockEntry>;

struct MEM_TEXT;
struct Text : Union<MEM_TEXT> {
  using Union::Union;
};
struct MEM_TEXT {
  Tokens tokens;  // newest first
  BlockStack blocksStack;
  bool operator==(const MEM_TEXT&) const = default;
};

// Runs once; initialises the modules the runtime uses.
void initModule();

// The empty text MEM_TEXT({}, {}); every template run starts from it.
const Text& emptyTxt();

// --- writing (text first, the new text returned) --------------------------------
Text writeTok(const Text& txt, const StringToken& tok);
Text writeStr(const Text& txt, const std::string& str);
Text writeParseNL(const Text& txt, const std::string& str);
Text writeChars(const Text& txt, const std::vector<std::string>& chars);
// (the characters up to and including the first new line, the rest, found)
std::tuple<std::vector<std::string>, std::vector<std::string>, bool> takeLineOrString(
    const std::vector<std::string>& chars);
Text writeLineOrStr(const Text& txt, const std::string& str, bool isLine);
Text newLine(const Text& txt);
Text softNewLine(const Text& txt);
// True when output that ends with this token ends at the start of a line.
bool isAtStartOfLine(const StringToken& tok);
Text writeText(const Text& txt, const Text& source);

// --- blocks and iteration ----------------------------------------------------------
Text pushBlock(const Text& txt, const BlockType& blockType);
Text popBlock(const Text& txt);
Text pushIter(const Text& txt, const IterOptions& options);
Text nextIter(const Text& txt);
Text popIter(const Text& txt);
long getIteri_i0(const Text& txt);
long getIteri_i1(const Text& txt);

// --- rendering -----------------------------------------------------------------------
// The rendering state carried from token to token.
struct RenderState {
  long column = 0;     // characters of the current line, or the pending indentation at a line start
  bool atStart = true;  // nothing written on the current line yet
  long indent = 0;     // the indentation of lines begun in the current block
  bool operator==(const RenderState&) const = default;
};

// Appends the tokens (in writing order) to out, threading the state; the
// indentation given is the one returned.
void renderTokens(std::string& out, const std::vector<StringToken>& tokens, RenderState& state);

// The defined operations with their results: (string, column, at-start flag
// [, line indentation]).
struct Rendered {
  std::string str;
  long column;
  bool atStart;
  long indent;
  bool operator==(const Rendered&) const = default;
};
Rendered tokensString(const std::vector<StringToken>& tokens, const std::string& acc, long column, bool atStart,
                      long indent);
Rendered tokString(const StringToken& tok, long column, bool atStart, long indent);
Rendered blockString(const BlockType& blockType, const std::vector<StringToken>& tokens, long column, bool atStart,
                     long indent);
Rendered stringListString(const std::vector<std::string>& strList, long column, bool atStart, long indent,
                          const std::string& acc);
std::string spaceStr(long n);

// --- strings, files, tokens and template runs ----------------------------------------
std::string textString(const Text& txt);
std::string strTokString(const StringToken& tok);
// Renders the text into the file; never fails (a failure is reported under
// failtrace, and no file is written for an incomplete text).
void textFile(const Text& txt, const std::string& fileName);
Text strTokText(const StringToken& tok);
Text stringText(const std::string& str);
StringToken textStrTok(const Text& txt);
std::string booleanString(bool b);

// The template function applied to the empty text and the argument(s), its
// result rendered.
template <class F, class A>
std::string tplString(F&& f, const A& a) {
  return textString(f(emptyTxt(), a));
}
template <class F, class A, class B>
std::string tplString2(F&& f, const A& a, const B& b) {
  return textString(f(emptyTxt(), a, b));
}

}  // namespace Tpl
