// String helpers.
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "util/Util.hpp"

namespace Util {

std::string stringAppendList(const std::vector<std::string>& list) {
  size_t total = 0;
  for (const auto& s : list) total += s.size();
  std::string out;
  out.reserve(total);
  for (const auto& s : list) out += s;
  return out;
}

std::string stringDelimitList(const std::vector<std::string>& list, const std::string& delimiter) {
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += delimiter;
    out += list[i];
  }
  return out;
}

std::string stringDelimitListNonEmptyElts(const std::vector<std::string>& list,
                                          const std::string& delimiter) {
  return stringDelimitList(listSelect(list, isNotEmptyString), delimiter);
}

std::string stringDelimitListAndSeparate(const std::vector<std::string>& list,
                                         const std::string& separator,
                                         const std::string& separator2, long n) {
  // The text is built aside; the print buffer keeps what it holds.
  std::string out;
  for (size_t k = 0; k < list.size(); ++k) {
    out += list[k];
    if (k + 1 == list.size()) break;
    out += separator;
    const long i = static_cast<long>(k);
    if (i != 0 && n != 0 && i % n == 0) out += separator2;
  }
  return out;
}

void stringDelimitListPrintBuf(const std::vector<std::string>& list, const std::string& delimiter) {
  for (size_t i = 0; i < list.size(); ++i) {
    PrintBuffer::append(list[i]);
    if (i + 1 < list.size()) PrintBuffer::append(delimiter);
  }
}

std::vector<std::string> stringSplitAtChar(const std::string& str, const std::string& ch) {
  // A "character" that is not exactly one byte never matches.
  if (ch.size() != 1) return {str};
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = str.find(ch[0], start);
    if (p == std::string::npos) break;
    out.push_back(str.substr(start, p - start));
    start = p + 1;
  }
  out.push_back(str.substr(start));
  return out;
}

bool stringContainsChar(const std::string& str, const std::string& ch) {
  return ch.size() == 1 && str.find(ch[0]) != std::string::npos;
}

std::string stringReplaceChar(const std::string& str, const std::string& ch,
                              const std::string& replacement) {
  if (ch.size() != 1) return str;
  std::string out;
  out.reserve(str.size());
  for (char c : str) {
    if (c == ch[0])
      out += replacement;
    else
      out += c;
  }
  return out;
}

bool isEmptyString(const std::string& s) { return s.empty(); }

bool isNotEmptyString(const std::string& s) { return !s.empty(); }

std::string selectFirstNonEmptyString(const std::vector<std::string>& list) {
  for (const auto& s : list)
    if (!s.empty()) return s;
  return "";
}

bool strncmp(const std::string& a, const std::string& b, long n) { return System::strncmp(a, b, n) == 0; }

bool intPositive(long n) { return n >= 0; }

std::string tickStr() { return intString(tick()); }

std::string escapeModelicaStringToCString(const std::string& s) { return System::stringReplace(s, "\n", "\\n"); }

std::string rawStringToInputString(const std::string& s) {
  std::string r = System::stringReplace(s, "\\\"", "\"");
  return System::stringReplace(r, "\\\\", "\\");
}

}  // namespace Util
