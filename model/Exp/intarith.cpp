#include "model/Exp.hpp"

#include <cmath>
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
      // A negative exponent gives the Real power (2^-1 is 0.5); zero has
      // none.
      if (b < 0) {
        if (a == 0) fail();
        return DAE::RCONST{std::pow(static_cast<double>(a), static_cast<double>(b))};
      }
      r = exactPower(a, b);
      break;
    default:
      fail();
  }
  return DAE::ICONST{r};
}

}  // namespace Exp
