// Model text in generated C: string literals, comments, error reports.
#include "codegen/SimCodegen/filetext.hpp"

#include <cstdio>

#include "codegen/Codegen.hpp"
#include "model/Error.hpp"

namespace SimCodegen::filetext {

std::string literal(const std::string& text) { return Codegen::cStringText(text); }

// Backslashes and quotes pass through as they stand, since the text is expected to carry its
// source escapes already.
std::string commentLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Reading bytes as unsigned keeps those from 0x80 up, as in UTF-8 text, out of the
  // control-character test.
  for (unsigned char c : text) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          // Always three octal digits, so a digit that follows is not absorbed: byte 1 before "2"
          // gives \0012.
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

// A raw line break would end the comment and turn the rest into code.
std::string lineComment(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

void internalError(const std::string& token) { Error::addMessage(Error::INTERNAL_ERROR, {token}); }

}  // namespace SimCodegen::filetext
