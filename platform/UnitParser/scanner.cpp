// The tokens of a unit string: five operators, identifiers of letters,
// type parameters (an apostrophe and letters), signed integers, the end and
// anything else as an error token.
#include <cstdio>

#include "platform/UnitParser.hpp"

namespace UnitParser {

namespace {

// Plain ASCII ranges, independent of the locale. Bytes above 127 match none of the three tests and
// end up as error tokens.
bool letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

Scanner::Scanner(const std::string& t) : text(t) {}

// The index is checked before text is read, so readToken may ask about a cursor that has run off
// the end.
bool Scanner::isLetter(int i) const {
  return i >= 0 && !isPastEnd(i) && letter(static_cast<unsigned char>(text[static_cast<size_t>(i)]));
}

bool Scanner::isDigit(int i) const {
  return i >= 0 && !isPastEnd(i) && digit(static_cast<unsigned char>(text[static_cast<size_t>(i)]));
}

// Sets tokenText for identifiers, parameters and integers; operators and the end leave the
// caller's string alone. Leading blanks are skipped in cursor even when no token follows.
Scanner::TokenType Scanner::readToken(std::string& tokenText, int& cursor) const {
  const int len = static_cast<int>(text.size());
  while (cursor < len && blank(static_cast<unsigned char>(text[static_cast<size_t>(cursor)])))
    ++cursor;
  if (cursor >= len) return TOK_END;
  const char c = text[static_cast<size_t>(cursor)];
  switch (c) {
    case '(': ++cursor; return TOK_LPAREN;
    case ')': ++cursor; return TOK_RPAREN;
    case '.': ++cursor; return TOK_DOT;
    case '/': ++cursor; return TOK_DIV;
    case '^': ++cursor; return TOK_POWER;
    default: break;
  }
  const int start = cursor;
  if (isLetter(cursor) || c == '\'') {
    ++cursor;
    while (isLetter(cursor)) ++cursor;
    tokenText = text.substr(static_cast<size_t>(start), static_cast<size_t>(cursor - start));
    if (c != '\'') return TOK_ID;
    if (cursor - start > 1) return TOK_PARAM;
    // An apostrophe without letters is no parameter; the cursor returns to it, so the reported
    // position points at it.
    cursor = start;
    return TOK_ERROR;
  }
  // The sign belongs to the integer and needs a digit right after it: "m-1" gives "m" and "-1",
  // while "- 1" is an error.
  if (c == '+' || c == '-') ++cursor;
  if (!isDigit(cursor)) return TOK_ERROR;
  while (isDigit(cursor)) ++cursor;
  tokenText = text.substr(static_cast<size_t>(start), static_cast<size_t>(cursor - start));
  return TOK_INT;
}

Scanner::TokenType Scanner::getToken(std::string& tokenText) {
  // Recorded before blanks are skipped, so it is the end of the previous token.
  lastPos = pos;
  return readToken(tokenText, pos);
}

// Works on a copy of pos, so pos and lastPos stay put and the next getToken reads the same token.
Scanner::TokenType Scanner::peekToken(std::string& tokenText) const {
  int cursor = pos;
  return readToken(tokenText, cursor);
}

void Scanner::selfTest() {
  const std::string sample = "  (\t. hi.There'we.are12.-0211 +77\t) /";
  Scanner s(sample);
  std::string out = "\"" + sample + "\"\n";
  // In the switch, continue fetches the next token, while break falls through to the break below
  // it and ends the loop, as happens at the end or on an error.
  for (;;) {
    std::string tok;
    const TokenType t = s.getToken(tok);
    switch (t) {
      case TOK_DIV: out += "/,"; continue;
      case TOK_LPAREN: out += "(,"; continue;
      case TOK_RPAREN: out += "),"; continue;
      case TOK_DOT: out += ".,"; continue;
      case TOK_POWER: continue;
      // The sample's "There'we" comes out as two tokens, "There" and ['we], since an apostrophe
      // ends an identifier.
      case TOK_ID: out += "\"" + tok + "\","; continue;
      case TOK_PARAM: out += "[" + tok + "],"; continue;
      case TOK_INT: out += tok + ","; continue;
      case TOK_END: out += "\n"; break;
      case TOK_ERROR: out += "** UNKNOWN at pos " + std::to_string(s.getPos()) + "\n"; break;
    }
    break;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace UnitParser
