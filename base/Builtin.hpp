// The built-in primitives of the compiler's modules: string, integer, real,
// Boolean, list and array operations, output, the clock, the tick counter and
// the generic debug printing of values. Free functions in the global
// namespace, called as the language's own built-ins.
//
// Integers are 64-bit. Where an operation would leave the 64-bit range it
// fails instead of wrapping to a wrong value.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Union.hpp"

// --- strings ---------------------------------------------------------------

std::string stringAppend(const std::string& s1, const std::string& s2);
std::string stringAppendList(const std::vector<std::string>& strings);
long stringLength(const std::string& s);
// The integer at the start of s: an optional "-", then decimal digits up to
// the first other byte (no blanks, no "+"); 0 when there are no digits.
// Fails when the number does not fit 64 bits.
long stringInt(const std::string& s);
bool stringEqual(const std::string& s1, const std::string& s2);
// Negative, 0 or positive (-1, 0, 1) as the byte-wise unsigned comparison.
long stringCompare(const std::string& s1, const std::string& s2);
std::vector<std::string> stringListStringChar(const std::string& s);
std::vector<long> stringList(const std::string& s);
// Indexed reading: ...Get... count from 1, ...Nth... from 0; fail outside.
std::string stringGetStringChar(const std::string& s, long i);
long stringGet(const std::string& s, long i);
std::string stringNthStringChar(const std::string& s, long i);
long stringNth(const std::string& s, long i);
// Copying updates: the byte at the index becomes the first byte of c, or the
// low 8 bits of n; fail outside the string.
std::string stringUpdateStringChar(const std::string& s, long i, const std::string& c);
std::string stringUpdate(const std::string& s, long i, long n);
std::string stringSetNthStringChar(const std::string& s, long i, const std::string& c);
std::string stringSetNth(const std::string& s, long i, long n);
// The first byte of c as a signed 8-bit number; 0 for "".
long stringCharInt(const std::string& c);
// A one-byte string of the low 8 bits of n.
std::string intStringChar(long n);

// --- integers --------------------------------------------------------------

long intAdd(long a, long b);
long intSub(long a, long b);
long intMul(long a, long b);
long intDiv(long a, long b);  // truncates toward zero; fails for b = 0
long intMod(long a, long b);  // sign of a; fails for b = 0
long intAbs(long a);
long intNeg(long a);
inline long intMax(long a, long b) { return a > b ? a : b; }
inline long intMin(long a, long b) { return a < b ? a : b; }
inline bool intEq(long a, long b) { return a == b; }
inline bool intNe(long a, long b) { return a != b; }
inline bool intLt(long a, long b) { return a < b; }
inline bool intLe(long a, long b) { return a <= b; }
inline bool intGt(long a, long b) { return a > b; }
inline bool intGe(long a, long b) { return a >= b; }
inline double intReal(long a) { return static_cast<double>(a); }
std::string intString(long a);

// --- reals -----------------------------------------------------------------

inline double realAdd(double x, double y) { return x + y; }
inline double realSub(double x, double y) { return x - y; }
inline double realMul(double x, double y) { return x * y; }
double realDiv(double x, double y);  // fails when y is 0.0 or -0.0
double realMod(double x, double y);  // fmod; fails when y is 0
double realPow(double x, double y);
inline double realAbs(double x) { return x < 0 ? -x : x; }
inline double realNeg(double x) { return -x; }
inline double realMax(double x, double y) { return y > x ? y : x; }
inline double realMin(double x, double y) { return x > y ? y : x; }
inline bool realEq(double x, double y) { return x == y; }
inline bool realNe(double x, double y) { return !(x == y); }
inline bool realLt(double x, double y) { return x < y; }
inline bool realLe(double x, double y) { return x <= y; }
inline bool realGt(double x, double y) { return x > y; }
inline bool realGe(double x, double y) { return x >= y; }
double realFloor(double x);
long realInt(double x);      // floor(x); fails outside the integer range or for NaN
double realSqrt(double x);   // fails for x < 0 and NaN
double realLn(double x);     // fails for x <= 0 and NaN
double realLog(double x);
double realLog10(double x);
double realExp(double x);
double realSin(double x);
double realCos(double x);
double realAtan(double x);
double realAsin(double x);
double realAcos(double x);
double realSinh(double x);
double realCosh(double x);
double realTanh(double x);
double realAtan2(double y, double x);
// "%.15g" in the C locale, with ".0" added to a text that has neither "."
// nor "e" (1 gives 1.0, 1e15 gives 1e+15).
std::string realString(double x);

// --- Booleans --------------------------------------------------------------

inline bool boolAnd(bool a, bool b) { return a && b; }
inline bool boolOr(bool a, bool b) { return a || b; }
inline bool boolNot(bool a) { return !a; }
template <class T>
const T& if_exp(bool c, const T& a, const T& b) {
  return c ? a : b;
}

// --- lists -----------------------------------------------------------------

template <class T>
std::vector<T> listAppend(const std::vector<T>& l1, const std::vector<T>& l2) {
  if (l1.empty()) return l2;
  std::vector<T> r;
  r.reserve(l1.size() + l2.size());
  r.insert(r.end(), l1.begin(), l1.end());
  r.insert(r.end(), l2.begin(), l2.end());
  return r;
}

template <class T>
std::vector<T> listReverse(const std::vector<T>& l) {
  return std::vector<T>(l.rbegin(), l.rend());
}

template <class T>
long listLength(const std::vector<T>& l) {
  return static_cast<long>(l.size());
}

template <class T>
bool listMember(const T& x, const std::vector<T>& l) {
  for (const auto& e : l)
    if (e == x) return true;
  return false;
}

// An element of a list by reference, or by value for the Booleans, which a
// vector of bool cannot hand out by reference.
template <class T>
using ListElementRef = std::conditional_t<std::is_same_v<T, bool>, bool, const T&>;

// 0-based; fails outside the list.
template <class T>
ListElementRef<T> listNth(const std::vector<T>& l, long i) {
  if (i < 0 || static_cast<size_t>(i) >= l.size()) fail();
  return l[static_cast<size_t>(i)];
}

// 1-based; fails outside the list.
template <class T>
ListElementRef<T> listGet(const std::vector<T>& l, long i) {
  if (i < 1 || static_cast<size_t>(i) > l.size()) fail();
  return l[static_cast<size_t>(i - 1)];
}

// Without the element at 0-based index i; fails outside the list.
template <class T>
std::vector<T> listDelete(const std::vector<T>& l, long i) {
  if (i < 0 || static_cast<size_t>(i) >= l.size()) fail();
  std::vector<T> r;
  r.reserve(l.size() - 1);
  r.insert(r.end(), l.begin(), l.begin() + i);
  r.insert(r.end(), l.begin() + i + 1, l.end());
  return r;
}

template <class T>
Array<T> listArray(const std::vector<T>& l) {
  return Array<T>(l);
}

// One byte per element, the low 8 bits of each.
std::string listString(const std::vector<long>& codes);
// The first byte of each element (a zero byte for an empty one).
std::string listStringCharString(const std::vector<std::string>& chars);

// --- arrays ----------------------------------------------------------------

// n slots all holding x; fails for a negative n.
template <class T>
Array<T> arrayCreate(long n, const T& x) {
  if (n < 0) fail();
  return Array<T>(static_cast<size_t>(n), x);
}

template <class T>
long arrayLength(const Array<T>& a) {
  return static_cast<long>(a.size());
}

// The element by reference, or by value for the Booleans, which a vector of
// bool cannot hand out by reference.
template <class T>
typename Array<T>::Ref arrayGet(const Array<T>& a, long i) {
  return a.get(i);
}

template <class T>
typename Array<T>::Ref arrayNth(const Array<T>& a, long i) {
  if (i < 0 || static_cast<size_t>(i) >= a.size()) fail();
  return a.get(i + 1);
}

// Stores x in place (seen by every holder of a) and returns a itself.
template <class T>
Array<T> arrayUpdate(const Array<T>& a, long i, T x) {
  a.set(i, std::move(x));
  return a;
}

template <class T>
Array<T> arraySetNth(const Array<T>& a, long i, T x) {
  if (i < 0 || static_cast<size_t>(i) >= a.size()) fail();
  a.set(i + 1, std::move(x));
  return a;
}

// A new array sharing the elements.
template <class T>
Array<T> arrayCopy(const Array<T>& a) {
  return Array<T>(a.vec());
}

template <class T>
std::vector<T> arrayList(const Array<T>& a) {
  return a.vec();
}

template <class T>
Array<T> arrayAdd(const Array<T>& a, T x) {
  std::vector<T> v;
  v.reserve(a.size() + 1);
  v = a.vec();
  v.push_back(std::move(x));
  return Array<T>(std::move(v));
}

// --- output, clock, counter ------------------------------------------------

// Writes all bytes of the text to standard output and flushes it.
void print(const std::string& text);
// The processor time in seconds. (Named with an underscore: the C library
// already declares clock().)
double clock_();
// 0 on the first call, then 1, 2, ...
long tick();
// Back to 0 (tests only).
void resetTick();

// --- generic debug printing of values --------------------------------------

namespace BuiltinDetail {

struct AnyField {
  template <class T>
  operator T() const;
};

// The largest record the generic printer takes apart.
inline constexpr size_t maxRecordFields = 32;

// The number of fields of an aggregate record (maxRecordFields + 1 stands for
// "more than the printer takes").
template <class T, class... A>
constexpr size_t fieldCount() {
  if constexpr (sizeof...(A) > maxRecordFields)
    return sizeof...(A);
  else if constexpr (requires { T{A{}..., AnyField{}}; })
    return fieldCount<T, A..., AnyField>();
  else
    return sizeof...(A);
}

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class A, class B>
struct IsTuple<std::pair<A, B>> : std::true_type {};

template <class T>
concept UnionHandle = requires(const T& t) {
  t.ctor();
  typename T::Alternatives;
};

void appendInteger(std::string& out, long v);
void appendReal(std::string& out, double v);
void appendStructHead(std::string& out, size_t ctor, size_t slots);

template <class T>
void printValue(std::string& out, const T& v);

template <class R>
void printRecord(std::string& out, size_t ctor, const R& r) {
  constexpr size_t n = fieldCount<R>();
  static_assert(n <= maxRecordFields, "a record with more fields than the debug printer takes apart");
  if constexpr (n == 0) {
    appendStructHead(out, ctor, 0);
  } else {
    out += "S(" + std::to_string(ctor) + ")[" + std::to_string(n) + "](";
    auto fields = [&]() {
      if constexpr (n == 1) { auto& [f0] = r; return std::tie(f0); }
      else if constexpr (n == 2) { auto& [f0, f1] = r; return std::tie(f0, f1); }
      else if constexpr (n == 3) { auto& [f0, f1, f2] = r; return std::tie(f0, f1, f2); }
      else if constexpr (n == 4) { auto& [f0, f1, f2, f3] = r; return std::tie(f0, f1, f2, f3); }
      else if constexpr (n == 5) { auto& [f0, f1, f2, f3, f4] = r; return std::tie(f0, f1, f2, f3, f4); }
      else if constexpr (n == 6) { auto& [f0, f1, f2, f3, f4, f5] = r; return std::tie(f0, f1, f2, f3, f4, f5); }
      else if constexpr (n == 7) { auto& [f0, f1, f2, f3, f4, f5, f6] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6); }
      else if constexpr (n == 8) { auto& [f0, f1, f2, f3, f4, f5, f6, f7] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7); }
      else if constexpr (n == 9) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8); }
      else if constexpr (n == 10) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9); }
      else if constexpr (n == 11) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10); }
      else if constexpr (n == 12) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11); }
      else if constexpr (n == 13) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12); }
      else if constexpr (n == 14) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13); }
      else if constexpr (n == 15) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14); }
      else if constexpr (n == 16) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15); }
      else if constexpr (n == 17) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16); }
      else if constexpr (n == 18) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17); }
      else if constexpr (n == 19) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18); }
      else if constexpr (n == 20) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19); }
      else if constexpr (n == 21) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20); }
      else if constexpr (n == 22) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21); }
      else if constexpr (n == 23) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22); }
      else if constexpr (n == 24) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23); }
      else if constexpr (n == 25) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24); }
      else if constexpr (n == 26) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25); }
      else if constexpr (n == 27) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26); }
      else if constexpr (n == 28) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27); }
      else if constexpr (n == 29) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28); }
      else if constexpr (n == 30) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29); }
      else if constexpr (n == 31) { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30); }
      else { auto& [f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31] = r; return std::tie(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24, f25, f26, f27, f28, f29, f30, f31); }
    }();
    bool first = true;
    std::apply([&](const auto&... f) { ((out += first ? "" : ",", first = false, printValue(out, f)), ...); }, fields);
    out += ")";
  }
}

template <class T>
void printValue(std::string& out, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    appendInteger(out, v ? 1 : 0);
  } else if constexpr (std::is_enum_v<T>) {
    appendInteger(out, static_cast<long>(v));
  } else if constexpr (std::is_integral_v<T>) {
    appendInteger(out, static_cast<long>(v));
  } else if constexpr (std::is_floating_point_v<T>) {
    appendReal(out, static_cast<double>(v));
  } else if constexpr (std::is_same_v<T, std::string>) {
    out += '"';
    out.append(v.c_str());  // up to the first zero byte
    out += '"';
  } else if constexpr (IsVector<T>::value) {
    // A list prints as its chain of cells, written in a loop.
    for (const auto& e : v) {
      out += "S(1)[2](";
      printValue(out, e);
      out += ",";
    }
    appendStructHead(out, 0, 0);
    out.append(v.size(), ')');
  } else if constexpr (IsOptional<T>::value) {
    if (!v) {
      appendStructHead(out, 0, 0);
    } else {
      out += "S(1)[1](";
      printValue(out, *v);
      out += ")";
    }
  } else if constexpr (requires { v.vec(); v.sameArray(v); }) {
    const auto& elems = v.vec();
    if (elems.empty()) {
      appendStructHead(out, 0, 0);
      return;
    }
    out += "S(0)[" + std::to_string(elems.size()) + "](";
    for (size_t i = 0; i < elems.size(); ++i) {
      if (i) out += ",";
      printValue(out, elems[i]);
    }
    out += ")";
  } else if constexpr (IsTuple<T>::value) {
    constexpr size_t n = std::tuple_size_v<T>;
    out += "S(0)[" + std::to_string(n) + "](";
    bool first = true;
    std::apply([&](const auto&... f) { ((out += first ? "" : ",", first = false, printValue(out, f)), ...); }, v);
    out += ")";
  } else if constexpr (UnionHandle<T>) {
    size_t ctor = v.ctor();
    v.visit([&](const auto& r) { printRecord(out, ctor, r); });
  } else if constexpr (std::is_aggregate_v<T>) {
    printRecord(out, 0, v);
  } else {
    out += "UNKNOWN";
  }
}

void writeDebugLine(const std::string& label, const std::string& text);

}  // namespace BuiltinDetail

// The generic structural form of a value: 0 (and false) "NIL", integers
// "%d", reals "%f", strings in double quotes, records "S(ctor)[n](...)",
// records without fields "{S(ctor)[0]=NIL}", lists as chains of cells.
template <class T>
std::string print_value_debug(const T& value) {
  std::string out;
  BuiltinDetail::printValue(out, value);
  return out;
}

// Prints "label=[<value in the generic form>]" and a newline on standard
// output, then flushes.
template <class T>
void debugPrintValue(const std::string& label, const T& value) {
  BuiltinDetail::writeDebugLine(label, print_value_debug(value));
}
