/*
 * Adds, subtracts, multiplies and divides fractions of 64-bit integers. Each operation builds an
 * unreduced numerator and denominator in 128 bits and passes them to one shared reduction step,
 * which divides out a signed divisor, checks the range and gives zero a single form. No state is
 * kept between calls.
 */
#include "frontend/MMath.hpp"

#include <limits>

#include "base/Builtin.hpp"
#include "base/Union.hpp"

namespace MMath {

namespace {

using Wide = __int128;

// The sign comes from the last nonzero remainder: (-1, 2) ends with -1, so reduce turns -1/2 into
// 1/-2.
Wide gcdWide(Wide a, Wide b) {
  while (b != 0) {
    const Wide t = a % b;
    a = b;
    b = t;
  }
  return a;
}

bool fits(Wide v) {
  return v >= std::numeric_limits<long>::min() && v <= std::numeric_limits<long>::max();
}

// The cross products are formed in 128 bits, so no 64-bit product wraps;
// a reduced result beyond 64 bits fails like the other undefined results.
Rational reduce(Wide n, Wide d) {
  const Wide g = gcdWide(n, d);
  // Only 0 over 0 gives a zero divisor, and it must be caught before the divisions.
  if (g == 0) fail();
  n /= g;
  d /= g;
  if (!fits(n) || !fits(d)) fail();
  return normalizeZero(RATIONAL{static_cast<long>(n), static_cast<long>(d)});
}

}  // namespace

// In 128 bits the smallest long modulo -1 stays defined.
long intGcd(long a, long b) { return static_cast<long>(gcdWide(a, b)); }

Rational normalizeZero(const Rational& r) {
  // Equality compares both fields, so 0/5 has to become 0/1 to equal other zeros.
  if (r.numerator == 0) return RATIONAL{0, 1};
  return r;
}

Rational addRational(const Rational& r1, const Rational& r2) {
  return reduce(Wide(r1.numerator) * r2.denominator + Wide(r2.numerator) * r1.denominator,
                Wide(r1.denominator) * r2.denominator);
}

Rational subRational(const Rational& r1, const Rational& r2) {
  return reduce(Wide(r1.numerator) * r2.denominator - Wide(r2.numerator) * r1.denominator,
                Wide(r1.denominator) * r2.denominator);
}

Rational multRational(const Rational& r1, const Rational& r2) {
  return reduce(Wide(r1.numerator) * r2.numerator, Wide(r1.denominator) * r2.denominator);
}

Rational divRational(const Rational& r1, const Rational& r2) {
  return reduce(Wide(r1.numerator) * r2.denominator, Wide(r1.denominator) * r2.numerator);
}

void testRational() {
  struct Case {
    Rational (*op)(const Rational&, const Rational&);
    Rational a, b, expected;
  };
  const Case cases[] = {
      {&addRational, {1, 2}, {2, 3}, {7, 6}},  {&addRational, {1, 2}, {3, 2}, {2, 1}},
      {&subRational, {3, 2}, {1, 2}, {1, 1}},  {&subRational, {1, 2}, {1, 6}, {1, 3}},
      {&multRational, {2, 3}, {4, 2}, {4, 3}}, {&multRational, {1, 1}, {1, 1}, {1, 1}},
      {&divRational, {1, 3}, {2, 3}, {1, 2}},
  };
  for (const Case& c : cases) {
    // A wrong result and a Failure both fall through to the print, and the first one ends the run.
    try {
      if (c.op(c.a, c.b) == c.expected) continue;
    } catch (const Failure&) {
    }
    print("testRationals failed\n");
    return;
  }
  print("testRational succeeded\n");
}

}  // namespace MMath
