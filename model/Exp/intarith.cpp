#include "model/Exp.hpp"

#include <limits>

namespace Exp {

namespace {

// a^b for b >= 0, failing when an intermediate or the result overflows.
long exactPower(long a, long b) {
  long result = 1;
  long base = a;
  while (b > 0) {
    if (b & 1) {
      if (__builtin_mul_overflow(result, base, &result)) fail();
    }
    b >>= 1;
    if (b > 0 && __builtin_mul_overflow(base, base, &base)) fail();
  }
  return result;
}

// The floor of a^b for b < 0: only 1 and -1 have a power of magnitude 1;
// every other base gives a value strictly between -1 and 1.
long negativePowerFloor(long a, long b) {
  if (a == 0) fail();
  bool odd = (b % 2) != 0;
  if (a == 1) return 1;
  if (a == -1) return odd ? -1 : 1;
  if (a > 0) return 0;
  return odd ? -1 : 0;
}

}  // namespace

DAE::Exp safeIntOp(long a, long b, IntArithOp op) {
  long r = 0;
  switch (op) {
    case IntArithOp::INT_MUL:
      if (__builtin_mul_overflow(a, b, &r)) fail();
      break;
    case IntArithOp::INT_DIV:
      if (b == 0) fail();
      if (b == -1 && a == std::numeric_limits<long>::min()) fail();
      r = a / b;
      break;
    case IntArithOp::INT_ADD:
      if (__builtin_add_overflow(a, b, &r)) fail();
      break;
    case IntArithOp::INT_SUB:
      if (__builtin_sub_overflow(a, b, &r)) fail();
      break;
    case IntArithOp::INT_POW:
      r = b >= 0 ? exactPower(a, b) : negativePowerFloor(a, b);
      break;
    default:
      fail();
  }
  return DAE::ICONST{r};
}

}  // namespace Exp
