// Shared between the files of the template parser.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/RuntimeOptions.hpp"
#include "template/TplParser.hpp"

namespace TplParser {

// The end offset of the block comment whose body starts at each offset of
// one text (-1: not closed), filled from the end of the text downwards as far
// as a comment asks; each entry depends only on later ones.
struct CommentEnds {
  const char* base;
  size_t size;
  std::vector<int64_t> ends;  // valid from `from` to size
  size_t from;
};
std::shared_ptr<CommentEnds> newCommentEnds(Chars text);

namespace detail {

inline bool startsWith(Chars c, char a) { return !c.empty() && c[0] == a; }
inline bool startsWith(Chars c, char a, char b) { return c.size() >= 2 && c[0] == a && c[1] == b; }
inline bool isIdentChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}
inline bool isIdentStart(char c) { return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z'); }
// The keyword's letters followed by a character that cannot continue an identifier.
inline bool atKeyword(Chars c, std::string_view kw) {
  return c.substr(0, kw.size()) == kw && (c.size() == kw.size() || !isIdentChar(c[kw.size()]));
}
inline void skip(Chars& c, size_t n) { c.remove_prefix(n); }
// The error information of `errors` with the line fields of `place`.
inline LineInfo at(const LineInfo& place, const LineInfo& errors) {
  LineInfo out = place;
  out.errorInfo = errors.errorInfo;
  return out;
}
const TemplateExp& errorExp();
TemplateExp stringConst(const std::string& s);
const MatchingExp& itMatch();

}  // namespace detail
}  // namespace TplParser
