// Rational arithmetic of unit checking: the signed-gcd normal form (the sign
// of a negative fraction may stand on the denominator), zero as 0/1, and the
// failures of 0/0.
#include <gtest/gtest.h>

#include "frontend/MMath.hpp"
#include "base/Union.hpp"

namespace {

using MMath::RATIONAL;
using Op = MMath::Rational (*)(const MMath::Rational&, const MMath::Rational&);

// One case: `op` applied to `a` and `b` must give `expected`, with the sign standing where the row
// writes it.
struct Row {
  const char* name;
  Op op;
  RATIONAL a, b, expected;
};

// The expected signs fit Euclid's algorithm with C++ remainders, which keep the dividend's sign.
// For 1/3 - 1/2 the raw result is -1/6; gcd(-1, 6) comes out as -1, and dividing both parts by it
// gives 1/-6. For -15/4 the gcd is 1, so the minus stays on top, while -15/2 has gcd -1 and
// becomes 15/-2.
TEST(MMath, NormalForm) {
  const Row rows[] = {
      // The self-check's seven cases.
      {"add", &MMath::addRational, {1, 2}, {2, 3}, {7, 6}},
      {"add", &MMath::addRational, {1, 2}, {3, 2}, {2, 1}},
      {"sub", &MMath::subRational, {3, 2}, {1, 2}, {1, 1}},
      {"sub", &MMath::subRational, {1, 2}, {1, 6}, {1, 3}},
      {"mult", &MMath::multRational, {2, 3}, {4, 2}, {4, 3}},
      {"mult", &MMath::multRational, {1, 1}, {1, 1}, {1, 1}},
      {"div", &MMath::divRational, {1, 3}, {2, 3}, {1, 2}},
      // Where the signed gcd puts the sign.
      {"add", &MMath::addRational, {-1, 2}, {0, 1}, {1, -2}},
      {"sub", &MMath::subRational, {1, 2}, {1, 1}, {1, -2}},
      {"sub", &MMath::subRational, {1, 3}, {1, 2}, {1, -6}},
      {"div", &MMath::divRational, {1, 2}, {-1, 1}, {1, -2}},
      {"mult", &MMath::multRational, {2, 1}, {-1, 1}, {-2, 1}},
      {"add", &MMath::addRational, {-1, 1}, {0, 1}, {-1, 1}},
      {"mult", &MMath::multRational, {-2, 3}, {3, -4}, {1, 2}},
      {"add", &MMath::addRational, {1, 2}, {-1, 2}, {0, 1}},
      {"mult", &MMath::multRational, {-5, 3}, {1, 1}, {-5, 3}},
      {"mult", &MMath::multRational, {-15, 4}, {1, 1}, {-15, 4}},
      {"mult", &MMath::multRational, {-15, 2}, {1, 1}, {15, -2}},
      {"div", &MMath::divRational, {1, 2}, {0, 1}, {1, 0}},
      // 64-bit values whose cross products exceed 64 bits.
      {"mult", &MMath::multRational, {4000000000L, 3}, {3, 4000000000L}, {1, 1}},
  };
  for (const Row& r : rows) {
    MMath::Rational got = r.op(r.a, r.b);
    // Many rows share an operation name, so the message prints both operands to tell which row
    // failed.
    EXPECT_EQ(got, r.expected) << r.name << " (" << r.a.numerator << "," << r.a.denominator << ") ("
                               << r.b.numerator << "," << r.b.denominator << ") gave (" << got.numerator
                               << "," << got.denominator << ")";
  }
}

TEST(MMath, FailuresAndGcd) {
  // Cross multiplying gives 0*1 over 1*0, that is 0/0, which has no normal form. A nonzero
  // numerator over zero is let through: the table above expects 1/0 from 1/2 divided by 0/1.
  EXPECT_THROW(MMath::divRational({0, 1}, {0, 1}), Failure);
  // The sum is 1*0 + 1*0 over 0*0, so two infinite operands also end in 0/0.
  EXPECT_THROW(MMath::addRational({1, 0}, {1, 0}), Failure);
  // The product is 2^65 over 1; nothing cancels, and the numerator does not fit 64 bits.
  EXPECT_THROW(MMath::multRational({1L << 62, 1}, {8, 1}), Failure);
  EXPECT_EQ(MMath::intGcd(-4, 6), 2);
  // The result can be negative, and swapping which argument carries the minus changes it: (-4, 6)
  // gives 2 but (4, -6) gives -2.
  EXPECT_EQ(MMath::intGcd(4, -6), -2);
  EXPECT_EQ(MMath::intGcd(-5, 0), -5);
  EXPECT_EQ(MMath::normalizeZero({0, 7}), (RATIONAL{0, 1}));
  EXPECT_EQ(MMath::normalizeZero({2, 7}), (RATIONAL{2, 7}));
  testing::internal::CaptureStdout();
  MMath::testRational();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "testRational succeeded\n");
}

}  // namespace
