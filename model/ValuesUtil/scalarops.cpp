// Scalar arithmetic and comparison on values whose kinds are known only at
// evaluation time: constant evaluation's scalar operators and the steps and
// tests of for-loop ranges. Integer results are exact; one that does not fit
// 64 bits becomes the Real result instead.

#include <cmath>

#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"

namespace ValuesUtil {

using namespace Values;
using Exp::IntArithOp;

namespace {

double realOp(IntArithOp op, double x, double y) {
  switch (op) {
    case IntArithOp::INT_MUL:
      return realMul(x, y);
    case IntArithOp::INT_DIV:
      return realDiv(x, y);
    case IntArithOp::INT_ADD:
      return realAdd(x, y);
    case IntArithOp::INT_SUB:
      return realSub(x, y);
    case IntArithOp::INT_POW:
      return realPow(x, y);
  }
  fail();
}

Value integerOp(long a, long b, IntArithOp op) {
  if (op == IntArithOp::INT_POW && b < 0) return REAL{realPow(intReal(a), intReal(b))};
  try {
    return expValue(Exp::safeIntOp(a, b, op));
  } catch (const Failure&) {
  }
  if (op == IntArithOp::INT_DIV && b == 0) fail();
  // The exact result is beyond 64 bits (also the smallest Integer divided
  // by -1): the Real result.
  return REAL{realOp(op, intReal(a), intReal(b))};
}

// A whole Real within the Integer range, as an Integer.
std::optional<long> wholeInteger(double r) {
  if (!(r == std::floor(r) && r >= -9223372036854775808.0 && r < 9223372036854775808.0))
    return std::nullopt;
  return static_cast<long>(r);
}

}  // namespace

Value safeIntRealOp(const Value& first, const Value& second, IntArithOp op) {
  if (static_cast<uint8_t>(op) > static_cast<uint8_t>(IntArithOp::INT_POW)) fail();
  const INTEGER* i1 = first.is<INTEGER>();
  const INTEGER* i2 = second.is<INTEGER>();
  const REAL* r1 = first.is<REAL>();
  const REAL* r2 = second.is<REAL>();
  if (i1 && i2) return integerOp(i1->integer, i2->integer, op);
  if (i1 && r2) {
    if (op == IntArithOp::INT_POW) {
      if (std::optional<long> b = wholeInteger(r2->real)) return integerOp(i1->integer, *b, op);
    }
    return REAL{realOp(op, intReal(i1->integer), r2->real)};
  }
  if (r1 && i2) return REAL{realOp(op, r1->real, intReal(i2->integer))};
  if (r1 && r2) return REAL{realOp(op, r1->real, r2->real)};
  fail();
}

bool safeLessEq(const Value& first, const Value& second) {
  const INTEGER* i1 = first.is<INTEGER>();
  const INTEGER* i2 = second.is<INTEGER>();
  if (i1 && i2) return i1->integer <= i2->integer;
  const double x = valueReal(first);
  const double y = valueReal(second);
  return realLe(x, y);
}

}  // namespace ValuesUtil
