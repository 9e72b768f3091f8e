// System: string services, the string hash, platform names and the real
// functions of constant evaluation.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/System.hpp"
#include "base/Union.hpp"

namespace System {

// A run of delimiters counts as one separator and those at either end are skipped, so no token is
// empty: ",a,,b" split at "," gives "a" and "b". Text without any token fails instead of returning
// an empty list.
std::vector<std::string> strtok(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> tokens;
  size_t pos = 0;
  while (true) {
    size_t start = text.find_first_not_of(delimiters, pos);
    if (start == std::string::npos) break;
    size_t end = text.find_first_of(delimiters, start);
    if (end == std::string::npos) end = text.size();
    tokens.push_back(text.substr(start, end - start));
    pos = end;
  }
  if (tokens.empty()) fail();
  return tokens;
}

// Each character of set is stripped on its own, in whatever order they occur; text made up only of
// them gives "".
std::string trim(const std::string& text, const std::string& set) {
  size_t start = text.find_first_not_of(set);
  if (start == std::string::npos) return "";
  size_t end = text.find_last_not_of(set);
  return text.substr(start, end - start + 1);
}

long strcmp(const std::string& a, const std::string& b) {
  // std::string::compare compares as unsigned char via char_traits<char>.
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

long strncmp(const std::string& a, const std::string& b, long n) {
  // Must precede the cast: a negative n would turn into a huge length.
  if (n <= 0) return 0;
  size_t len = static_cast<size_t>(n);
  // Clamping to each size keeps the views inside their strings. A zero byte does not end the
  // comparison, as it would in the C function.
  size_t la = std::min(len, a.size()), lb = std::min(len, b.size());
  int c = std::string_view(a.data(), la).compare(std::string_view(b.data(), lb));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

long stringFind(const std::string& text, const std::string& sub) {
  size_t pos = text.find(sub);
  return pos == std::string::npos ? -1 : static_cast<long>(pos);
}

std::string stringReplace(const std::string& text, const std::string& source,
                          const std::string& target) {
  // An empty source matches at pos without advancing it, so the loop below would never end.
  if (source.empty()) return text;
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (true) {
    size_t q = text.find(source, pos);
    if (q == std::string::npos) break;
    out.append(text, pos, q - pos);
    out += target;
    // The search resumes behind the match in the original text, so inserted targets are never
    // searched: "aaa" with "aa" replaced by "b" gives "ba".
    pos = q + source.size();
  }
  out.append(text, pos, std::string::npos);
  return out;
}

long hash(const std::string& text) {
  long h = 0;
  // A plain sum ignores order, so "ab" and "ba" both give 195. The signed cast makes bytes from
  // 128 up count as negative whether or not char is signed.
  for (char c : text) h += static_cast<signed char>(c);
  return h;
}

// Only the first character of c is used.
std::string trimChar(const std::string& text, const std::string& c) {
  if (c.empty()) return text;
  return trim(text, std::string(1, c[0]));
}

std::string toUpperCase(const std::string& text) {
  std::string out = text;
  // toupper is undefined for negative values other than EOF, hence the unsigned cast.
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

std::string removeFirstAndLastChar(const std::string& text) {
  if (text.size() < 2) return "";
  return text.substr(1, text.size() - 2);
}

std::string pathDelimiter() { return "/"; }
std::string groupDelimiter() { return ";"; }
std::string getExeExt() { return ""; }
std::string getDllExt() { return ".so"; }
std::string platform() { return "Unix"; }

std::string os() {
  const char* v = std::getenv("OS");
  return v ? std::string(v) : std::string("linux");
}

double realCeil(double x) { return std::ceil(x); }
double asin(double x) { return std::asin(x); }
double acos(double x) { return std::acos(x); }
double atan(double x) { return std::atan(x); }
double atan2(double y, double x) { return std::atan2(y, x); }
double cosh(double x) { return std::cosh(x); }
double sinh(double x) { return std::sinh(x); }
double tanh(double x) { return std::tanh(x); }
double log(double x) { return std::log(x); }
double log10(double x) { return std::log10(x); }

}  // namespace System

// The result comes from malloc and belongs to the caller, who releases it with free. Null means a
// null argument or a failed allocation.
extern "C" char* string_replace_all(const char* text, const char* source, const char* target) {
  if (!text || !source || !target) return nullptr;
  std::string r = System::stringReplace(text, source, target);
  char* out = static_cast<char*>(std::malloc(r.size() + 1));
  if (!out) return nullptr;
  std::memcpy(out, r.c_str(), r.size() + 1);
  return out;
}
