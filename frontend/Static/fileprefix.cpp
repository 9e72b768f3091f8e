// The file name prefix a build takes from its class when no prefix is given.
#include <cstdio>

#include "frontend/Static.hpp"

namespace Static {

std::string defaultFilePrefix(const Absyn::Path& path) {
  const std::string dotted = Absyn::pathString(path);
  std::string prefix;
  for (size_t i = 0; i < dotted.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(dotted[i]);
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || (c == '.' && i != 0);
    if (kept) {
      prefix += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02X", c);
      prefix += hex;
    }
  }
  return prefix;
}

}  // namespace Static
