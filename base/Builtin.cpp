/*
 * Implements the non-template primitives for strings, integers, reals, lists of character codes,
 * output and the tick counter. Operations with a restricted domain test their arguments first and
 * call fail(), and the code after such a test relies on fail() not returning. Text updates work on
 * a copy, so the caller's string stays as it was. Debug output is built up by the append helpers
 * and leaves through print. The tick counter is the only state kept here between calls.
 */
#include "base/Builtin.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>

#include "base/Effects.hpp"

namespace {

// Fails unless i is a valid 0-based index into a text of n bytes.
size_t index0(long i, size_t n) {
  if (i < 0 || static_cast<unsigned long>(i) >= n) fail();
  return static_cast<size_t>(i);
}

// Fails unless i is a valid 1-based index into a text of n bytes; the test
// comes before any arithmetic on i, so no index is too large or too small.
size_t index1(long i, size_t n) {
  if (i < 1 || static_cast<unsigned long>(i) > n) fail();
  return static_cast<size_t>(i - 1);
}

std::string oneChar(char c) { return std::string(1, c); }

// An empty text yields a zero byte, so the updates below that use it replace one byte and never
// change the length.
char firstByte(const std::string& c) { return c.empty() ? '\0' : c[0]; }

}  // namespace

// --- strings ---------------------------------------------------------------

std::string stringAppend(const std::string& s1, const std::string& s2) {
  std::string r;
  r.reserve(s1.size() + s2.size());
  r += s1;
  r += s2;
  return r;
}

std::string stringAppendList(const std::vector<std::string>& strings) {
  // Summing the sizes first lets the result be allocated once, however many pieces there are.
  size_t n = 0;
  for (const auto& s : strings) n += s.size();
  std::string r;
  r.reserve(n);
  for (const auto& s : strings) r += s;
  return r;
}

long stringLength(const std::string& s) { return static_cast<long>(s.size()); }

long stringInt(const std::string& s) {
  size_t i = 0;
  bool negative = false;
  if (!s.empty() && s[0] == '-') {
    negative = true;
    i = 1;
  }
  // Accumulated as a negative number so that the most negative value fits.
  long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    int digit = s[i] - '0';
    // Tests before multiplying, so the next line cannot overflow. With value -922337203685477580,
    // digit 8 passes and gives exactly LONG_MIN, while digit 9 moves the limit to
    // -922337203685477579 and fails.
    if (value < (LONG_MIN + digit) / 10) fail();
    value = value * 10 - digit;
  }
  if (negative) return value;
  // LONG_MIN has no positive counterpart, so 9223372036854775808 is accepted only with a minus
  // sign.
  if (value == LONG_MIN) fail();
  return -value;
}

// strcmp stops at the first zero byte, so bytes after an embedded zero do not take part.
bool stringEqual(const std::string& s1, const std::string& s2) { return std::strcmp(s1.c_str(), s2.c_str()) == 0; }

long stringCompare(const std::string& s1, const std::string& s2) {
  int c = std::strcmp(s1.c_str(), s2.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::vector<std::string> stringListStringChar(const std::string& s) {
  std::vector<std::string> r;
  r.reserve(s.size());
  for (char c : s) r.push_back(oneChar(c));
  return r;
}

std::vector<long> stringList(const std::string& s) {
  std::vector<long> r;
  r.reserve(s.size());
  // Going through unsigned char keeps codes in 0 to 255: byte 0xE9 gives 233, not -23.
  for (char c : s) r.push_back(static_cast<unsigned char>(c));
  return r;
}

std::string stringGetStringChar(const std::string& s, long i) { return oneChar(s[index1(i, s.size())]); }

long stringGet(const std::string& s, long i) { return static_cast<unsigned char>(s[index1(i, s.size())]); }

std::string stringNthStringChar(const std::string& s, long i) { return oneChar(s[index0(i, s.size())]); }

long stringNth(const std::string& s, long i) { return static_cast<unsigned char>(s[index0(i, s.size())]); }

std::string stringUpdateStringChar(const std::string& s, long i, const std::string& c) {
  // The index is checked before the copy is made, so a bad index costs no allocation.
  size_t k = index1(i, s.size());
  std::string r = s;
  r[k] = firstByte(c);
  return r;
}

std::string stringUpdate(const std::string& s, long i, long n) {
  size_t k = index1(i, s.size());
  std::string r = s;
  // Only the low 8 bits count: 321 stores 65, and -1 stores 255.
  r[k] = static_cast<char>(n & 0xff);
  return r;
}

std::string stringSetNthStringChar(const std::string& s, long i, const std::string& c) {
  size_t k = index0(i, s.size());
  std::string r = s;
  r[k] = firstByte(c);
  return r;
}

std::string stringSetNth(const std::string& s, long i, long n) {
  size_t k = index0(i, s.size());
  std::string r = s;
  r[k] = static_cast<char>(n & 0xff);
  return r;
}

// Signed, unlike stringGet and stringNth: byte 0xE9 gives -23 here.
long stringCharInt(const std::string& c) { return c.empty() ? 0 : static_cast<signed char>(c[0]); }

std::string intStringChar(long n) { return oneChar(static_cast<char>(n & 0xff)); }

// --- integers --------------------------------------------------------------

long intAdd(long a, long b) {
  long r;
  // The builtin returns true when the exact sum does not fit in r, which avoids the undefined
  // behaviour of signed overflow.
  if (__builtin_add_overflow(a, b, &r)) fail();
  return r;
}

long intSub(long a, long b) {
  long r;
  if (__builtin_sub_overflow(a, b, &r)) fail();
  return r;
}

long intMul(long a, long b) {
  long r;
  if (__builtin_mul_overflow(a, b, &r)) fail();
  return r;
}

long intDiv(long a, long b) {
  // LONG_MIN / -1 would be 2^63, one more than a long can hold.
  if (b == 0 || (a == LONG_MIN && b == -1)) fail();
  return a / b;
}

long intMod(long a, long b) {
  if (b == 0) fail();
  // The remainder by -1 is 0 for every a; answering directly avoids LONG_MIN % -1, which is
  // undefined.
  if (b == -1) return 0;
  return a % b;
}

long intAbs(long a) {
  if (a == LONG_MIN) fail();
  return a < 0 ? -a : a;
}

long intNeg(long a) {
  if (a == LONG_MIN) fail();
  return -a;
}

std::string intString(long a) {
  // The longest value, LONG_MIN, takes 20 characters. to_chars writes no terminating zero, so the
  // string is built from the end pointer.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, a);
  return std::string(buf, res.ptr);
}

// --- reals -----------------------------------------------------------------

double realDiv(double x, double y) {
  if (y == 0.0) fail();
  return x / y;
}

double realMod(double x, double y) {
  if (y == 0.0) fail();
  return std::fmod(x, y);
}

double realPow(double x, double y) { return std::pow(x, y); }
double realFloor(double x) { return std::floor(x); }

long realInt(double x) {
  // Rounds down, not toward zero: -2.5 gives -3, where a plain cast would give -2.
  double f = std::floor(x);
  // The range of long is [-2^63, 2^63); both bounds are exact doubles.
  if (!(f >= -9223372036854775808.0 && f < 9223372036854775808.0)) fail();
  return static_cast<long>(f);
}

double realSqrt(double x) {
  // NaN needs its own test because NaN < 0 is false; -0.0 passes.
  if (x < 0 || std::isnan(x)) fail();
  return std::sqrt(x);
}

double realLn(double x) {
  // Written as a negation so that NaN, for which every ordering test is false, fails too.
  if (!(x > 0)) fail();
  return std::log(x);
}

// Has no domain check, unlike realLn: zero gives minus infinity and a negative x gives NaN.
double realLog(double x) { return std::log(x); }
double realLog10(double x) { return std::log10(x); }
double realExp(double x) { return std::exp(x); }
double realSin(double x) { return std::sin(x); }
double realCos(double x) { return std::cos(x); }
double realAtan(double x) { return std::atan(x); }
double realAsin(double x) { return std::asin(x); }
double realAcos(double x) { return std::acos(x); }
double realSinh(double x) { return std::sinh(x); }
double realCosh(double x) { return std::cosh(x); }
double realTanh(double x) { return std::tanh(x); }
double realAtan2(double y, double x) { return std::atan2(y, x); }

std::string realString(double x) {
  char buf[64];
  // to_chars in the general form with a precision is "%.15g" in the C
  // locale, whatever locale the process runs in.
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
  std::string s(buf, res.ptr);
  if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".0";
  // Exponents keep two digits at least and no further leading zero.
  size_t e = s.find('e');
  if (e != std::string::npos && e + 1 < s.size()) {
    size_t digits = e + 1;
    if (s[digits] == '+' || s[digits] == '-') ++digits;
    // Drops one leading zero from an exponent of three or more digits: e+015 becomes e+15, while
    // e+05 and e+100 stay.
    if (s.size() - digits > 2 && s[digits] == '0') s.erase(digits, 1);
  }
  return s;
}

// --- lists -----------------------------------------------------------------

std::string listString(const std::vector<long>& codes) {
  std::string r;
  r.reserve(codes.size());
  for (long c : codes) r += static_cast<char>(c & 0xff);
  return r;
}

std::string listStringCharString(const std::vector<std::string>& chars) {
  std::string r;
  r.reserve(chars.size());
  for (const auto& c : chars) r += firstByte(c);
  return r;
}

// --- output, clock, counter ------------------------------------------------

namespace {
// Returns a reference to the one static counter, so tick and resetTick work on the same value.
long& tickCounter() {
  static long t = 0;
  return t;
}
}  // namespace

void print(const std::string& text) {
  Effects::wrote();
  // Writes by length, so embedded zero bytes are output as well.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Measures processor time used, so time spent sleeping is normally not counted.
double clock_() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

long tick() { return tickCounter()++; }

void resetTick() { tickCounter() = 0; }

namespace BuiltinDetail {

// printValue sends Booleans and enums here too, so false and an enum value of 0 also print as NIL.
void appendInteger(std::string& out, long v) {
  if (v == 0) {
    out += "NIL";
    return;
  }
  out += intString(v);
}

void appendReal(std::string& out, double v) {
  // The largest double has 309 digits before the point; with sign, point and 6 decimals that is
  // 317 characters, so 400 is enough.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  if (res.ec == std::errc()) out.append(buf, res.ptr);
  else out += "UNKNOWN";
}

// Stands for values without fields: ctor 3 with 0 slots gives {S(3)[0]=NIL}. The printer also uses
// it for the end of a list and an empty optional.
void appendStructHead(std::string& out, size_t ctor, size_t slots) {
  out += "{S(" + std::to_string(ctor) + ")[" + std::to_string(slots) + "]=NIL}";
}

void writeDebugLine(const std::string& label, const std::string& text) {
  // The whole line is assembled first, so it goes out in one print call with one flush.
  std::string line = label + "=[" + text + "]\n";
  print(line);
}

}  // namespace BuiltinDetail
