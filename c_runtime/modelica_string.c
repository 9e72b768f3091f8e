/* Runtime strings: texts in the char pool, their copies, concatenation and
 * the conversions of numbers and Booleans to text. */
#include <stdio.h>
#include <string.h>

#include "runtime_internal.h"

int modelica_string_ok(const modelica_string* a) { return a != NULL && *a != NULL; }

int modelica_string_length(const modelica_string* a) { return (int)strlen(*a); }

/* n + 1 characters from the char pool. */
static char* pool_text(size_t n) {
  /* The limit keeps n + 1 within an int: the longest text let through has INT32_MAX - 1 characters
     and takes a block of INT32_MAX. */
  if (n >= (size_t)INT32_MAX) rt_error("string of %zu characters", n);
  return char_alloc((int)n + 1);
}

/* Reserves n characters and the terminator but writes neither, so the caller must fill and end the
   text before strlen reads it. */
void alloc_modelica_string(modelica_string* dest, int n) {
  RT_REQUIRE(n >= 0);
  *dest = pool_text((size_t)n);
}

/* n leaves out the terminator, which is added here, so text need not end after n bytes. */
static void set_copy(modelica_string* dest, const char* text, size_t n) {
  char* p = pool_text(n);
  memcpy(p, text, n);
  p[n] = '\0';
  *dest = p;
}

void init_modelica_string(modelica_string* dest, const char* str) {
  set_copy(dest, str, strlen(str));
}

void copy_modelica_string(const modelica_string* source, modelica_string* dest) {
  set_copy(dest, *source, strlen(*source));
}

void cat_modelica_string(modelica_string* dest, const modelica_string* s1,
                         const modelica_string* s2) {
  size_t n1 = strlen(*s1), n2 = strlen(*s2);
  /* dest is set only after both texts are copied, so it may be the same variable as s1 or s2. For
     "ab" and "cde" the block has 6 characters, the second text starts at offset 2 and the
     terminator sits at 5. */
  char* p = pool_text(n1 + n2);
  memcpy(p, *s1, n1);
  memcpy(p + n1, *s2, n2);
  p[n1 + n2] = '\0';
  *dest = p;
}

/* n counts from 1, so n = 1 picks texts[0]; the upper bound is left to the caller. */
void select_modelica_string(modelica_string* dest, int n, const char** texts) {
  RT_REQUIRE(n >= 1);
  init_modelica_string(dest, texts[n - 1]);
}

/* Only a character count is handed back, so the text must still have the length it was allocated
   with. */
void free_modelica_string(modelica_string* a) {
  RT_REQUIRE(modelica_string_ok(a));
  char_free((int)strlen(*a) + 1);
}

/* The formatted number as a pool string, however long the text. */
static void set_formatted(modelica_string* dest, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
static void set_formatted(modelica_string* dest, const char* format, ...) {
  char small[400];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(small, sizeof small, format, ap);
  va_end(ap);
  if (n < 0) n = 0;
  /* vsnprintf returns the full length even when it cuts the text, so 399 characters are taken from
     small and 400 go on to the second pass. */
  if ((size_t)n < sizeof small) {
    set_copy(dest, small, (size_t)n);
    return;
  }
  char* p = pool_text((size_t)n);
  /* The first pass used up ap, so the arguments must be started again. */
  va_start(ap, format);
  vsnprintf(p, (size_t)n + 1, format, ap);
  va_end(ap);
  *dest = p;
}

void(modelica_boolean_to_modelica_string)(modelica_string* dest, modelica_boolean b,
                                          modelica_integer minLen, modelica_boolean leftJust) {
  init_modelica_string(dest, b ? "true" : "false");
}

void(modelica_integer_to_modelica_string)(modelica_string* dest, modelica_integer i,
                                          modelica_integer minLen, modelica_boolean leftJust) {
  char format[40];
  /* Doubled percent signs survive as one: minLen 8 gives "%8d", or "%-8d" when left-justified. */
  snprintf(format, sizeof format, leftJust ? "%%-%dd" : "%%%dd", (int)minLen);
  set_formatted(dest, format, (int)i);
}

void modelica_real_to_modelica_string(modelica_string* dest, modelica_real r,
                                      modelica_integer minLen, modelica_boolean leftJust,
                                      modelica_integer signDigits) {
  char format[60];
  /* With minLen 10 and signDigits 6 the format becomes "%10.6g". */
  snprintf(format, sizeof format, leftJust ? "%%-%d.%dg" : "%%%d.%dg", (int)minLen,
           (int)signDigits);
  set_formatted(dest, format, r);
}

void modelica_enumeration_to_modelica_string(modelica_string* dest, modelica_integer i,
                                             const modelica_string* names,
                                             modelica_integer minLen,
                                             modelica_boolean leftJust) {
  RT_REQUIRE(i >= 1);
  /* Enumeration values count from 1 and names from 0. */
  set_formatted(dest, leftJust ? "%-*s" : "%*s", (int)minLen, names[i - 1]);
}
