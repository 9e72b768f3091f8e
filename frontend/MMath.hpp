// MMath: exact rational arithmetic for unit checking. Results are reduced by
// a signed greatest common divisor, so a negative fraction may carry its
// sign on the denominator (-1/2 is RATIONAL(1, -2)); callers compare
// rationals field by field, so that placement is part of the behaviour.
#pragma once

namespace MMath {

struct RATIONAL {
  long numerator;
  long denominator;
  bool operator==(const RATIONAL&) const = default;
};
using Rational = RATIONAL;

// Fail when numerator and denominator of the unreduced result are both 0, or
// when the reduced result does not fit 64 bits.
Rational addRational(const Rational& r1, const Rational& r2);
Rational subRational(const Rational& r1, const Rational& r2);
Rational multRational(const Rational& r1, const Rational& r2);
Rational divRational(const Rational& r1, const Rational& r2);

// Euclid on signed integers: intGcd(-4, 6) = 2, intGcd(4, -6) = -2.
long intGcd(long a, long b);
// RATIONAL(0, 1) for a zero numerator, else r.
Rational normalizeZero(const Rational& r);

// The self-check of the four operations: writes "testRational succeeded\n"
// or "testRationals failed\n" on standard output.
void testRational();

}  // namespace MMath
