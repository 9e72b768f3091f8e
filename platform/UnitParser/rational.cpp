// Exact fractions of the unit parser: sign rules, reduction, the decimal
// approximation of a real, and the text and real forms used by printing.
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/UnitParser.hpp"

namespace UnitParser {

namespace {

bool fits32(long v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The sign of a negative denominator moves to the numerator. The 32-bit
// minimum has no negation in 32 bits; it is negated through 64 bits and
// wraps like every other unchecked 32-bit value the caller chose to build.
void moveSign(int& n, int& d) {
  if (d < 0) {
    n = static_cast<int>(-static_cast<long>(n));
    d = static_cast<int>(-static_cast<long>(d));
  }
}

// Reduced result of a 64-bit numerator and denominator, or 0/1 with the flag
// set when it does not fit.
Rational reduced(long n, long d, bool* overflow) {
  Rational r;
  if (!Rational::reduce(n, d, r)) {
    if (overflow) *overflow = true;
    return Rational(0, 1);
  }
  return r;
}

}  // namespace

Rational::Rational(int n, int d) : num(n), denom(d) { moveSign(num, denom); }

Rational::Rational(const Rational& r) : num(r.num), denom(r.denom) { moveSign(num, denom); }

int Rational::fixSign() {
  moveSign(num, denom);
  return denom;
}

long Rational::gcd(long a, long b) {
  while (b != 0) {
    const long t = a % b;
    a = b;
    b = t;
  }
  return a;
}

bool Rational::reduce(long n, long d, Rational& out) {
  if (d < 0) {
    n = -n;
    d = -d;
  }
  const long g = gcd(n, d);
  if (g != 0) {
    n /= g;
    d /= g;
  }
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (n == 0 && d != 0) d = 1;
  if (!fits32(n) || !fits32(d)) return false;
  out.num = static_cast<int>(n);
  out.denom = static_cast<int>(d);
  return true;
}

Rational Rational::normalized() const { return reduced(num, denom, nullptr); }

Rational Rational::add(const Rational& a, const Rational& b, bool* overflow) {
  return reduced(static_cast<long>(a.num) * b.denom + static_cast<long>(b.num) * a.denom,
                 static_cast<long>(a.denom) * b.denom, overflow);
}

Rational Rational::sub(const Rational& a, const Rational& b, bool* overflow) {
  return reduced(static_cast<long>(a.num) * b.denom - static_cast<long>(b.num) * a.denom,
                 static_cast<long>(a.denom) * b.denom, overflow);
}

Rational Rational::mul(const Rational& a, const Rational& b, bool* overflow) {
  return reduced(static_cast<long>(a.num) * b.num, static_cast<long>(a.denom) * b.denom, overflow);
}

Rational Rational::div(const Rational& a, const Rational& b, bool* overflow) {
  return reduced(static_cast<long>(a.num) * b.denom, static_cast<long>(a.denom) * b.num, overflow);
}

void Rational::setReal(double x) {
  // x rounded to six decimals is held exactly as a count of millionths, so
  // the passes compare and truncate exactly: a solver's 1.0 gives 1/1, never
  // 9/10 from a rounding error. A value beyond the 32-bit range saturates.
  const double limit = 2147483647.0;
  if (!(x == x)) x = 0;
  if (x > limit) x = limit;
  if (x < -limit) x = -limit;
  const __int128 c = static_cast<__int128>(std::llround(x * 1e6));
  __int128 n = static_cast<__int128>(std::trunc(x));
  __int128 d = 1;
  for (int pass = 0; pass < 12; ++pass) {
    __int128 gap = c * d - n * 1000000;
    if (gap < 0) gap = -gap;
    n = c * 10 * d / 1000000;
    d = 10 * d;
    if (gap <= d / 10) break;
  }
  long g = gcd(static_cast<long>(n), static_cast<long>(d));
  if (g != 0) {
    n /= g;
    d /= g;
  }
  if (d < 0) {
    n = -n;
    d = -d;
  }
  if (n == 0) d = 1;
  if (!fits32(static_cast<long>(n)) || !fits32(static_cast<long>(d))) {
    n = static_cast<long>(std::llround(x));
    d = 1;
  }
  num = static_cast<int>(n);
  denom = static_cast<int>(d);
}

std::string Rational::toString() const {
  if (denom == 1) return std::to_string(num);
  return "(" + std::to_string(num) + "/" + std::to_string(denom) + ")";
}

double Rational::toReal() const {
  if (denom == 0) {
    const std::string line = "Division by zero in << " + toString() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
  return static_cast<double>(num) / static_cast<double>(denom);
}

bool Rational::equals(const Rational& r) const {
  Rational a(*this), b(r);
  return a.num == b.num && a.denom == b.denom;
}

}  // namespace UnitParser
