/* The error exit of the runtime and of generated code, the checked Integer
 * arithmetic and the range tests of generated loops, and the guarded call
 * through which the compiler's bridge runs a compiled function. */
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <setjmp.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime_internal.h"

/* The jump point of the innermost guarded call, or none. */
static jmp_buf* guard_point = NULL;
/* The text of the last error exit taken inside a guarded call. */
static char* guard_text = NULL;
/* Its kind. */
static int guard_kind = 0;

/* The program's own end of an error exit outside a guarded call, or none. */
static modelica_error_exit_fn program_error_exit = NULL;

/* The function is used for one error at most, since error_exit_owned clears it before the call.
   Passing null removes it. */
void modelica_set_error_exit(modelica_error_exit_fn fn) { program_error_exit = fn; }

/* The error exit with a text of its own heap block (null when the block
 * could not be had): a guarded call keeps it, the process exit frees it. */
static void error_exit_owned(char* text, int kind) MODELICA_NORETURN;
static void error_exit_owned(char* text, int kind) {
  /* A guarded call takes precedence over the program's own exit, which in turn comes before the
     plain one. */
  if (guard_point) {
    /* Only the latest text is kept. A pointer that an earlier guarded call gave out through
       error_text becomes invalid here, so callers must copy a text they want to keep longer. */
    free(guard_text);
    guard_text = text;
    guard_kind = kind;
    /* The jump skips the rest of every function between here and the guarded call, so heap blocks
       held only by their locals are not freed. */
    longjmp(*guard_point, 1);
  }
  if (program_error_exit) {
    modelica_error_exit_fn fn = program_error_exit;
    program_error_exit = NULL; /* an error on the way out ends plainly */
    /* text remains owned by this function, and is freed below if fn returns. */
    fn(text ? text : "out of memory", kind);
    /* declined: the plain exit */
  }
  fflush(stdout);
  fprintf(stderr, "Error: %s\n", text ? text : "out of memory");
  fflush(stderr);
  free(text);
  exit(1);
}

void modelica_runtime_error(const char* text) {
  if (!text) text = "";
  size_t n = strlen(text);
  /* Plain malloc is used because rt_malloc ends the process on failure, which would bypass the
     guard. A null copy travels on and is reported as "out of memory". */
  char* copy = (char*)malloc(n + 1);
  if (copy) memcpy(copy, text, n + 1);
  error_exit_owned(copy, MODELICA_ERROR_PLAIN);
}

void modelica_assert_failed(const char* text) {
  if (!text) text = "";
  size_t n = strlen(text);
  char* copy = (char*)malloc(n + 1);
  if (copy) memcpy(copy, text, n + 1);
  /* This differs from modelica_runtime_error only in the kind, which lets the receiver tell a
     failed assertion from other errors. */
  error_exit_owned(copy, MODELICA_ERROR_ASSERT);
}

int call_compiled_function_guarded(modelica_wrapper_fn fn, type_description* inArgs,
                                   type_description* outVar, const char** error_text) {
  jmp_buf point;
  jmp_buf* volatile outer = guard_point;
  /* setjmp gives 0 on the direct call and 1 when error_exit_owned jumps back, so the code after
     this block runs only for an error. */
  if (setjmp(point) == 0) {
    guard_point = &point;
    int status = fn(inArgs, outVar);
    /* Putting the outer point back lets guarded calls nest. If it were left out, guard_point would
       refer to a jump buffer in a frame that has ended. */
    guard_point = outer;
    return status;
  }
  guard_point = outer;
  pool_forget_kept();
  /* The text stays with the runtime and must not be freed by the caller. error_text is not written
     when fn returns normally, even if its status is -1. */
  if (error_text) *error_text = guard_text ? guard_text : "out of memory";
  return -1;
}

/* The kind is not reset by a guarded call that succeeds, so it is meaningful only right after one
   that ended in the error exit. */
int modelica_guarded_error_kind(void) { return guard_kind; }

void* compiled_call_guard(void) { return guard_point; }

void restore_compiled_call_guard(void* guard) {
  /* guard must come from compiled_call_guard, and its frame must still be active if it is not
     null. This serves a caller that leaves guarded calls by a jump of its own, which skips their
     restoring of guard_point. */
  guard_point = (jmp_buf*)guard;
  pool_forget_kept();
}

/* The text formatted into a heap block of its own, or null. */
static char* owned_text(const char* format, va_list ap) {
  va_list again;
  /* The measuring pass uses up ap, so the second pass needs its own copy of the list. */
  va_copy(again, ap);
  int n = vsnprintf(NULL, 0, format, ap);
  char* text = n < 0 ? NULL : (char*)malloc((size_t)n + 1);
  if (text) vsnprintf(text, (size_t)n + 1, format, again);
  va_end(again);
  return text;
}

void rt_error(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  char* text = owned_text(format, ap);
  va_end(ap);
  error_exit_owned(text, MODELICA_ERROR_PLAIN);
}

static void rt_error_kind(int kind, const char* format, ...) MODELICA_NORETURN;
static void rt_error_kind(int kind, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  char* text = owned_text(format, ap);
  va_end(ap);
  error_exit_owned(text, kind);
}

void rt_index_error(long index, long size) {
  rt_error("Index out of bounds. Adressing position: %ld, while array length is: %ld", index, size);
}

void modelica_division_by_zero(const char* expression) {
  rt_error_kind(MODELICA_ERROR_DIVISION_BY_ZERO, "Division by zero in %s", expression ? expression : "");
}

void rt_failed_condition(const char* condition, const char* file, int line) {
  rt_error("%s:%d: failed condition: %s", file, line, condition);
}

void* rt_malloc(size_t n) {
  /* Asking for at least one byte makes null mean failure only, as malloc(0) may return null. */
  void* p = malloc(n ? n : 1);
  if (!p) {
    fprintf(stderr, "malloc(%u) failed: %s\n", (unsigned)n, strerror(errno));
    fflush(stderr);
    /* Running out of memory here ends the process directly, even inside a guarded call. */
    exit(1);
  }
  return p;
}

void* rt_realloc(void* old, size_t n) {
  /* A size of 0 is raised to 1, because realloc with 0 may free the block and return null. */
  void* p = realloc(old, n ? n : 1);
  if (!p) {
    fprintf(stderr, "malloc(%u) failed: %s\n", (unsigned)n, strerror(errno));
    fflush(stderr);
    exit(1);
  }
  return p;
}

char* rt_strdup_n(const char* s, size_t n) {
  char* p = (char*)rt_malloc(n + 1);
  /* Exactly n bytes are copied, so s needs no terminator of its own. */
  memcpy(p, s, n);
  p[n] = '\0';
  return p;
}

char* rt_format(const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(NULL, 0, format, ap);
  va_end(ap);
  if (n < 0) n = 0;
  char* p = (char*)rt_malloc((size_t)n + 1);
  /* The list is started afresh for the second pass, since the measuring pass has used it up. */
  va_start(ap, format);
  vsnprintf(p, (size_t)n + 1, format, ap);
  va_end(ap);
  return p;
}

/* ---- checked Integer arithmetic ---------------------------------------- */

modelica_integer checked_integer_add(modelica_integer a, modelica_integer b) {
  modelica_integer r;
  /* The builtin reports whether the exact sum fits into r; 2147483647 + 1 does not, and takes the
     error exit instead of wrapping. */
  if (__builtin_add_overflow(a, b, &r)) modelica_runtime_error("Integer overflow");
  return r;
}

modelica_integer checked_integer_sub(modelica_integer a, modelica_integer b) {
  modelica_integer r;
  if (__builtin_sub_overflow(a, b, &r)) modelica_runtime_error("Integer overflow");
  return r;
}

modelica_integer checked_integer_mul(modelica_integer a, modelica_integer b) {
  modelica_integer r;
  if (__builtin_mul_overflow(a, b, &r)) modelica_runtime_error("Integer overflow");
  return r;
}

modelica_integer checked_integer_div(modelica_integer a, modelica_integer b) {
  if (b == 0) modelica_runtime_error("Integer division by zero");
  /* The one quotient out of range: -2147483648 / -1 would be 2147483648, one above the largest
     value. */
  if (a == INT32_MIN && b == -1) modelica_runtime_error("Integer overflow");
  return a / b;
}

modelica_integer checked_integer_neg(modelica_integer a) {
  if (a == INT32_MIN) modelica_runtime_error("Integer overflow");
  return -a;
}

modelica_integer checked_integer_pow(modelica_integer a, modelica_integer b) {
  modelica_integer result = 1, base = a;
  /* With a negative exponent only the bases 1 and -1 have an integer result. For -1 the parity
     decides: with b = -3, b % 2 is -1, which counts as true, and the result is -1. */
  if (b < 0) {
    if (a == 0) modelica_runtime_error("Integer division by zero");
    if (a == 1) return 1;
    if (a == -1) return (b % 2) ? -1 : 1;
    modelica_runtime_error("Integer power with a negative exponent");
  }
  while (b > 0) {
    if ((b & 1) && __builtin_mul_overflow(result, base, &result)) modelica_runtime_error("Integer overflow");
    b >>= 1;
    /* The base is squared only while bits of b remain. For 2 to the 16th, base reaches 65536 as
       the last bit comes up; squaring it once more would report an overflow although the result
       fits. */
    if (b > 0 && __builtin_mul_overflow(base, base, &base)) modelica_runtime_error("Integer overflow");
  }
  return result;
}

modelica_real integer_real_pow(modelica_integer a, modelica_integer b) {
  /* Exponents from 0 up go through the integer power, so 2 to the 31st is an overflow error, not a
     real. Negative ones are computed as reals: 2 to the -2 gives 0.25. */
  if (b >= 0) return (modelica_real)checked_integer_pow(a, b);
  if (a == 0) modelica_runtime_error("Integer division by zero");
  return pow((modelica_real)a, (modelica_real)b);
}

modelica_integer modelica_div_integer(modelica_integer x, modelica_integer y) { return checked_integer_div(x, y); }

modelica_integer modelica_mod_integer(modelica_integer x, modelica_integer y) {
  modelica_integer r;
  if (y == 0) modelica_runtime_error("Integer division by zero");
  /* The remainder by -1 is 0 for every x, and returning early avoids -2147483648 % -1, whose
     quotient overflows. */
  if (y == -1) return 0;
  r = x % y;
  /* C's remainder has the sign of x, while this result takes the sign of y. For -7 and 3, r is -1
     and becomes 2; for 7 and -3, r is 1 and becomes -2. */
  return (r != 0 && ((r < 0) != (y < 0))) ? r + y : r;
}

modelica_integer modelica_rem_integer(modelica_integer x, modelica_integer y) {
  if (y == 0) modelica_runtime_error("Integer division by zero");
  if (y == -1) return 0;
  return x % y;
}

modelica_real modelica_div_real(modelica_real x, modelica_real y) { return trunc(x / y); }

/* floor gives the result the sign of y: for -7 and 3 the quotient is floored to -3, which leaves
   2. modelica_rem_real truncates to -2 and leaves -1. */
modelica_real modelica_mod_real(modelica_real x, modelica_real y) { return x - floor(x / y) * y; }

modelica_real modelica_rem_real(modelica_real x, modelica_real y) { return x - trunc(x / y) * y; }

modelica_integer modelica_integer_floor(modelica_real x) {
  const modelica_real f = floor(x);
  /* The test is written as a negation so that a NaN, for which both compares are false, also takes
     the error exit. */
  if (!(f >= -2147483648.0 && f <= 2147483647.0)) modelica_runtime_error("Integer overflow");
  return (modelica_integer)f;
}

/* ---- loop tests --------------------------------------------------------- */

modelica_boolean in_range_integer(modelica_integer i, modelica_integer start,
                                  modelica_integer step, modelica_integer stop) {
  /* A step of 0 would never move the loop variable, so it is an error and not an empty range. */
  if (step == 0) modelica_runtime_error("range with step 0");
  if (step > 0) return start <= i && i <= stop;
  /* A negative step swaps the bounds: from 5 by -2 to 1, the value 3 is inside and -1 is outside.
     Only the bounds are tested, not whether i falls on a step. */
  return stop <= i && i <= start;
}

modelica_boolean in_range_real(modelica_real i, modelica_real start, modelica_real step,
                               modelica_real stop) {
  /* A NaN step has to be caught here, because step > 0 is false for it and it would be treated as
     descending. */
  if (step == 0.0 || isnan(step)) modelica_runtime_error("range with step 0");
  if (step > 0) return start <= i && i <= stop;
  return stop <= i && i <= start;
}
