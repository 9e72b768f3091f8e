// Decimal reading, formatting and the comment-box lines of the LASM file.
#include "ladder/Varnet.hpp"

#include <climits>
#include <cstdarg>
#include <cstdio>

namespace Varnet {

// Reads and formats the text that the converter handles: saturating decimal numbers, printf-style
// strings, the comment box and label checks. readDecimal skips blanks and moves pos past a number,
// so " -12x" gives -12 with pos at the x; without a digit it returns 0 and leaves pos after the
// blanks, before any sign.
long readDecimal(std::string_view text, size_t& pos, bool& any) {
  any = false;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' ||
                               text[pos] == '\n' || text[pos] == '\v' || text[pos] == '\f'))
    ++pos;
  bool negative = false;
  size_t p = pos;
  if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
  long value = 0;
  bool saturated = false;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    int digit = text[p++] - '0';
    any = true;
    if (saturated) continue;
    // Tested before multiplying, so the value cannot overflow. Once saturated, the remaining
    // digits are still consumed.
    if (value > (LONG_MAX - digit) / 10) {
      saturated = true;
      value = negative ? LONG_MIN : LONG_MAX;
      continue;
    }
    value = value * 10 + digit;
  }
  if (!any) return 0;
  pos = p;
  if (saturated) return value;
  return negative ? -value : value;
}

long decimalValue(std::string_view text) {
  size_t pos = 0;
  bool any = false;
  return readDecimal(text, pos, any);
}

std::string format(const char* fmt, ...) {
  char small[256];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(small, sizeof small, fmt, ap);
  va_end(ap);
  if (n < 0) return {};
  if ((size_t)n < sizeof small) return std::string(small, n);
  // A result of 256 characters or more is formatted a second time into a string of the exact size;
  // the argument list must be restarted because the first pass used it up.
  std::string out(n, '\0');
  va_start(ap, fmt);
  std::vsnprintf(out.data(), n + 1, fmt, ap);
  va_end(ap);
  return out;
}

std::string boxLine(std::string_view text) {
  std::string line(text);
  // Shorter text is padded to 80 columns before the bar; longer text is not cut.
  if (text.size() < 80) line.append(80 - text.size(), ' ');
  line += kBar;
  return line;
}

std::string boxBorder(bool closing) {
  std::string line = "\n;+";
  // With ";+" in front and "+" behind, the border is 80 columns wide.
  line.append(77, '-');
  line += closing ? "+\n" : "+";
  return line;
}

bool isLasmLabelText(std::string_view label) {
  if (label.empty()) return false;
  for (char ch : label) {
    unsigned char c = (unsigned char)ch;
    if (c <= ' ' || c == 0x7F || c == ';' || c == ':' || c == ',') return false;
  }
  return true;
}

bool isNumberedLabel(std::string_view label, std::string_view prefix) {
  if (label.size() <= prefix.size() || label.compare(0, prefix.size(), prefix) != 0) return false;
  std::string_view number = label.substr(prefix.size());
  if (number.find_first_not_of("0123456789") != std::string_view::npos) return false;
  // Leading zeros are refused: with the prefix "_J", "_J7" and "_J0" match but "_J07" does not.
  return number.size() == 1 || number[0] != '0';
}

}  // namespace Varnet
