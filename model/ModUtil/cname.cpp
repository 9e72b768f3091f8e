// C identifiers for the names of models: generated C code names functions,
// records, variables and fields after Modelica identifiers, and quoted
// identifiers may hold any character.
#include "model/ModUtil.hpp"

namespace ModUtil {

namespace {
bool plainChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool digit(unsigned char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::string cName(const std::string& ident) {
  bool plain = !ident.empty() && !digit(static_cast<unsigned char>(ident[0]));
  for (unsigned char c : ident)
    if (!plainChar(c)) plain = false;
  if (plain) return ident;
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(ident.size() * 3);
  for (size_t i = 0; i < ident.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ident[i]);
    if (plainChar(c) && !(i == 0 && digit(c))) {
      out += static_cast<char>(c);
      continue;
    }
    out += '_';
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

}  // namespace ModUtil
