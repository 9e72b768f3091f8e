/* Array arithmetic and linear algebra on real and integer arrays. Integer
 * arithmetic wraps around in 32 bits (computed unsigned, so without
 * undefined behaviour); an Integer division by zero, a range with step 0
 * and a negative matrix power take the error exit. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "runtime_internal.h"

/* Elements of a range start, start + step, ... that do not pass stop; a
 * count below 0 is the empty range. */
static int real_range_count(modelica_real start, modelica_real stop, modelica_real step) {
  if (step == 0.0 || isnan(step)) modelica_runtime_error("range with step 0");
  double q = floor((stop - start) / step) + 1;
  if (isnan(q) || q <= 0) return 0;
  if (q >= 2147483647.0) return INT32_MAX; /* the pool refuses it by name */
  return (int)q;
}

static int integer_range_count(modelica_integer start, modelica_integer stop,
                               modelica_integer step) {
  if (step == 0) modelica_runtime_error("range with step 0");
  long long d = (long long)stop - (long long)start;
  long long q = d / step;
  if ((d % step != 0) && ((d < 0) != (step < 0))) --q; /* floor, not truncation */
  q += 1;
  if (q <= 0) return 0;
  if (q > INT32_MAX) return INT32_MAX;
  return (int)q;
}

static modelica_integer wrap_add(modelica_integer a, modelica_integer b) {
  return (modelica_integer)((uint32_t)a + (uint32_t)b);
}
static modelica_integer wrap_sub(modelica_integer a, modelica_integer b) {
  return (modelica_integer)((uint32_t)a - (uint32_t)b);
}
static modelica_integer wrap_mul(modelica_integer a, modelica_integer b) {
  return (modelica_integer)((uint32_t)a * (uint32_t)b);
}
static modelica_integer wrap_neg(modelica_integer a) { return (modelica_integer)(0u - (uint32_t)a); }
static modelica_integer wrap_div(modelica_integer a, modelica_integer b) {
  if (b == 0) modelica_runtime_error("Integer division by zero");
  if (b == -1) return wrap_neg(a);
  return a / b;
}

#define W real
#define A real_array
#define E modelica_real
#define ALLOC real_alloc
#define ADD(a, b) ((a) + (b))
#define SUB(a, b) ((a) - (b))
#define MUL(a, b) ((a) * (b))
#define DIV(a, b) ((a) / (b))
#define NEG(a) (-(a))
#define RT_REAL_FAMILY 1
#include "array_arith.inc"

#define W integer
#define A integer_array
#define E modelica_integer
#define ALLOC integer_alloc
#define ADD(a, b) wrap_add((a), (b))
#define SUB(a, b) wrap_sub((a), (b))
#define MUL(a, b) wrap_mul((a), (b))
#define DIV(a, b) wrap_div((a), (b))
#define NEG(a) wrap_neg(a)
#undef RT_REAL_FAMILY
#define RT_REAL_FAMILY 0
#include "array_arith.inc"

void linspace_real_array(modelica_real x1, modelica_real x2, int n, real_array* dest) {
  modelica_real* p = (modelica_real*)dest->data;
  for (int i = 0; i < n && n >= 2; ++i) p[i] = x1 + i * (x2 - x1) / (n - 1);
}

void linspace_integer_array(modelica_integer x1, modelica_integer x2, int n,
                            integer_array* dest) {
  modelica_integer* p = (modelica_integer*)dest->data;
  for (int i = 0; i < n && n >= 2; ++i)
    p[i] = wrap_add(x1, wrap_div(wrap_mul(i, wrap_sub(x2, x1)), n - 1));
}
