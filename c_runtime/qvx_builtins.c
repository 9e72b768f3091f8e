/* The built-in functions that generated meta-language code calls by name:
 * Integer, Real, String, list and array operations on the values of
 * qvx.c. The forms that can fail report it to the caller (the C++ names
 * of modelica.h throw). */
#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "runtime_internal.h"

/* ---- Integers: 32 bits, wrapping ---------------------------------------- */

modelica_integer qvx_int_add(modelica_integer a, modelica_integer b) {
  /* Unsigned arithmetic wraps where signed overflow would be undefined: INT32_MAX + 1 gives
     INT32_MIN. */
  return (modelica_integer)((uint32_t)a + (uint32_t)b);
}

modelica_integer qvx_int_sub(modelica_integer a, modelica_integer b) {
  return (modelica_integer)((uint32_t)a - (uint32_t)b);
}

modelica_integer qvx_int_mul(modelica_integer a, modelica_integer b) {
  /* The low 32 bits of a product do not depend on signedness: -3 * 5 gives -15, and 65536 * 65536
     gives 0. */
  return (modelica_integer)((uint32_t)a * (uint32_t)b);
}

/* Returns 0 and leaves r unwritten for a zero divisor. Otherwise the quotient is cut toward zero:
   -7 / 2 gives -3. */
int qvx_try_int_div(modelica_integer a, modelica_integer b, modelica_integer* r) {
  if (b == 0) return 0;
  /* The one quotient that does not fit wraps to itself. */
  *r = (b == -1) ? qvx_int_neg(a) : a / b;
  return 1;
}

/* The remainder takes the sign of a, so -7 and 3 give -1. A divisor of -1 is answered without
   dividing, because INT32_MIN % -1 is undefined in C. */
int qvx_try_int_mod(modelica_integer a, modelica_integer b, modelica_integer* r) {
  if (b == 0) return 0;
  *r = (b == -1) ? 0 : a % b;
  return 1;
}

modelica_integer qvx_int_neg(modelica_integer a) { return (modelica_integer)(0u - (uint32_t)a); }

/* INT32_MIN has no positive counterpart and comes back unchanged, so the result can be negative. */
modelica_integer qvx_int_abs(modelica_integer a) { return a < 0 ? qvx_int_neg(a) : a; }

/* A pool copy of n bytes of text. */
static modelica_string pool_copy(const char* text, size_t n) {
  if (n >= (size_t)INT32_MAX) rt_error("string of %zu characters", n);
  char* p = char_alloc((int)n + 1);
  memcpy(p, text, n);
  p[n] = '\0';
  return p;
}

modelica_string qvx_int_string(modelica_integer a) {
  /* The longest text, "-2147483648", has 11 characters. */
  char buf[16];
  int n = snprintf(buf, sizeof buf, "%ld", (long)a);
  return pool_copy(buf, (size_t)n);
}

/* ---- Reals -------------------------------------------------------------- */

int qvx_try_real_div(modelica_real x, modelica_real y, modelica_real* r) {
  /* Negative zero compares equal to 0.0 and is refused as well. */
  if (y == 0.0) return 0;
  *r = x / y;
  return 1;
}

int qvx_try_real_mod(modelica_real x, modelica_real y, modelica_real* r) {
  /* fmod keeps the sign of x: -7.5 and 2 give -1.5. */
  if (y == 0.0) return 0;
  *r = fmod(x, y);
  return 1;
}

int qvx_try_real_ln(modelica_real x, modelica_real* r) {
  if (!(x > 0.0)) return 0; /* also NaN */
  *r = log(x);
  return 1;
}

int qvx_try_real_sqrt(modelica_real x, modelica_real* r) {
  /* Zero is accepted here, unlike in the logarithm. */
  if (x < 0.0 || isnan(x)) return 0;
  *r = sqrt(x);
  return 1;
}

int qvx_try_real_int(modelica_real x, modelica_integer* r) {
  /* Rounds down, so -2.5 gives -3. The range is checked after rounding, which lets 2147483647.5
     through as 2147483647, and before the cast, which is undefined for values that do not fit. */
  double f = floor(x);
  if (!(f >= (double)INT32_MIN && f <= (double)INT32_MAX)) return 0; /* also NaN */
  *r = (modelica_integer)f;
  return 1;
}

modelica_string qvx_real_string(modelica_real x) {
  char buf[64];
  /* Two bytes are held back so that ".0" can still be appended. */
  int n = snprintf(buf, sizeof buf - 2, "%.15g", x);
  if (n < 0) n = 0;
  /* The decimal point whatever the locale's is. */
  for (int i = 0; i < n; ++i)
    if (buf[i] == ',') buf[i] = '.';
  /* Marks the text as a Real: 3 becomes "3.0", while "1e+20" is left as it is because of its
     exponent. */
  if (!strchr(buf, '.') && !strchr(buf, 'e')) {
    memcpy(buf + n, ".0", 3);
    n += 2;
  }
  /* Exponents keep two digits at least and no further leading zero. */
  char* e = strchr(buf, 'e');
  if (e) {
    char* d = e + 1;
    if (*d == '+' || *d == '-') ++d;
    size_t digits = strlen(d);
    if (digits > 2 && d[0] == '0') {
      /* Moving digits bytes takes the remaining digits and the terminator along: "1e+005" becomes
         "1e+05", and n follows. */
      memmove(d, d + 1, digits);
      --n;
    }
  }
  return pool_copy(buf, (size_t)n);
}

/* ---- Strings ------------------------------------------------------------ */

modelica_integer qvx_string_char_int(modelica_string c) { return (modelica_integer)(signed char)c[0]; }

modelica_string qvx_int_string_char(modelica_integer n) {
  /* Only the low eight bits count: 321 gives the same character as 65. For 0 the character is the
     terminator, so the string reads as empty. */
  char c = (char)(n & 255);
  return pool_copy(&c, 1);
}

/* Reads an optional minus and then digits up to the first other character: "12ab" gives 12, and a
   text without leading digits gives 0. Overflow wraps modulo 2^32, so "4294967297" gives 1. */
modelica_integer qvx_string_int(modelica_string s) {
  size_t i = 0;
  int negative = 0;
  if (s[0] == '-') {
    negative = 1;
    i = 1;
  }
  uint32_t value = 0;
  for (; s[i] >= '0' && s[i] <= '9'; ++i) value = value * 10u + (uint32_t)(s[i] - '0');
  return (modelica_integer)(negative ? 0u - value : value);
}

/* The cells of a list, counted. */
static int is_cell(void* x) { return !QVX_IS_IMMEDIATE(x) && QVX_GETHDR(x) != 0; }
/* Word 0 is the header, so the head is word 1 and the tail word 2. Neither function checks its
   argument; callers test is_cell or the length first. */
static void* head_of(void* cell) { return ((void**)QVX_UNTAGPTR(cell))[1]; }
static void* tail_of(void* cell) { return ((void**)QVX_UNTAGPTR(cell))[2]; }

modelica_integer qvx_list_length(modelica_metatype l) {
  modelica_integer n = 0;
  for (; is_cell(l); l = tail_of(l)) ++n;
  return n;
}

/* A list of the n values in order. */
static void* list_of(void* const* values, size_t n) {
  /* Cells are added in front, so building starts from the last value. */
  void* l = qvx_mk_nil();
  while (n-- > 0) l = qvx_mk_cons(values[n], l);
  return l;
}

/* The elements of a list in a new heap block (the caller frees it). */
static void** elements_of(void* l, size_t* n) {
  *n = (size_t)qvx_list_length(l);
  /* Asks for one element at least, so an empty list does not turn into a request for zero bytes. */
  void** v = (void**)rt_malloc((*n ? *n : 1) * sizeof(void*));
  for (size_t i = 0; i < *n; ++i, l = tail_of(l)) v[i] = head_of(l);
  return v;
}

/* Goes from the last byte to the first so that the list ends up in text order. It splits by bytes,
   so a UTF-8 character of several bytes becomes several elements. */
modelica_metatype qvx_string_list_string_char(modelica_string s) {
  size_t n = strlen(s);
  void* l = qvx_mk_nil();
  while (n-- > 0) {
    char one[2] = {s[n], '\0'};
    l = qvx_mk_cons(qvx_mk_scon(one), l);
  }
  return l;
}

modelica_string qvx_list_string_char_string(modelica_metatype chars) {
  size_t n = (size_t)qvx_list_length(chars);
  char* buf = (char*)rt_malloc(n + 1);
  size_t k = 0;
  /* Takes the first byte of each element; buf gets no terminator because pool_copy is given the
     length. */
  for (void* l = chars; is_cell(l); l = tail_of(l)) buf[k++] = qvx_unbox_string(head_of(l))[0];
  modelica_string r = pool_copy(buf, k);
  free(buf);
  return r;
}

/* Walks the list twice, first to add up the lengths and then to copy, so a single pool block is
   taken however many strings there are. */
modelica_string qvx_string_append_list(modelica_metatype strings) {
  size_t total = 0;
  for (void* l = strings; is_cell(l); l = tail_of(l)) total += strlen(qvx_unbox_string(head_of(l)));
  if (total >= (size_t)INT32_MAX) rt_error("string of %zu characters", total);
  char* p = char_alloc((int)total + 1);
  size_t k = 0;
  for (void* l = strings; is_cell(l); l = tail_of(l)) {
    const char* s = qvx_unbox_string(head_of(l));
    size_t n = strlen(s);
    memcpy(p + k, s, n);
    k += n;
  }
  p[k] = '\0';
  return p;
}

modelica_string qvx_string_append(modelica_string a, modelica_string b) {
  modelica_string r;
  cat_modelica_string(&r, &a, &b);
  return r;
}

int qvx_try_string_get_string_char(modelica_string s, modelica_integer i, modelica_string* r) {
  size_t n = strlen(s);
  /* Positions count from 1 to n, which also makes every position in an empty string fail. */
  if (i < 1 || (size_t)i > n) return 0;
  *r = pool_copy(s + i - 1, 1);
  return 1;
}

int qvx_try_string_update_string_char(modelica_string s, modelica_string c, modelica_integer i,
                                      modelica_string* r) {
  size_t n = strlen(s);
  if (i < 1 || (size_t)i > n) return 0;
  /* The change is made in a fresh copy, so s keeps its text. */
  char* p = (char*)pool_copy(s, n);
  p[i - 1] = c[0];
  *r = p;
  return 1;
}

modelica_integer qvx_string_compare(modelica_string a, modelica_string b) {
  int c = strcmp(a, b);
  /* strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1. */
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

/* ---- lists -------------------------------------------------------------- */

modelica_metatype qvx_list_append(modelica_metatype l1, modelica_metatype l2) {
  if (!is_cell(l1)) return l2;
  size_t n;
  void** v = elements_of(l1, &n);
  /* l2 itself becomes the end of the result, so only the cells of l1 are rebuilt: {1, 2} and {3}
     cost two new cells. */
  void* l = l2;
  while (n-- > 0) l = qvx_mk_cons(v[n], l);
  free(v);
  return l;
}

modelica_metatype qvx_list_reverse(modelica_metatype l) {
  void* r = qvx_mk_nil();
  for (; is_cell(l); l = tail_of(l)) r = qvx_mk_cons(head_of(l), r);
  return r;
}

/* Compares by structure, not by address, so an equal value built elsewhere is found too. */
modelica_boolean qvx_list_member(modelica_metatype l, modelica_metatype x) {
  for (; is_cell(l); l = tail_of(l))
    if (qvx_boxes_equal(head_of(l), x)) return 1;
  return 0;
}

/* Positions count from 0 here, while listGet counts from 1. */
int qvx_try_list_nth(modelica_metatype l, modelica_integer i, modelica_metatype* r) {
  if (i < 0) return 0;
  for (; is_cell(l); l = tail_of(l), --i)
    if (i == 0) {
      *r = head_of(l);
      return 1;
    }
  return 0;
}

int qvx_try_list_delete(modelica_metatype l, modelica_integer i, modelica_metatype* r) {
  /* Knowing that i is below the length lets the tail loop further down step over i + 1 cells
     without testing each. */
  if (i < 0 || i >= qvx_list_length(l)) return 0;
  size_t n;
  void** v = elements_of(l, &n);
  void* rest = l;
  /* For {a, b, c} and i = 1, rest becomes {c}; then a is put in front again, giving {a, c}. The
     part behind the deleted element is shared with l, which stays unchanged. */
  for (modelica_integer k = 0; k <= i; ++k) rest = tail_of(rest);
  while (i-- > 0) rest = qvx_mk_cons(v[i], rest);
  free(v);
  *r = rest;
  return 1;
}

/* ---- meta arrays -------------------------------------------------------- */

static void** array_slots(void* a) { return (void**)QVX_UNTAGPTR(a) + 1; }

modelica_integer qvx_array_length(modelica_metatype a) { return (modelica_integer)QVX_HDRSLOTS(QVX_GETHDR(a)); }

int qvx_try_array_get(modelica_metatype a, modelica_integer i, modelica_metatype* r) {
  if (i < 1 || i > qvx_array_length(a)) return 0;
  *r = array_slots(a)[i - 1];
  return 1;
}

int qvx_try_array_create(modelica_integer n, modelica_metatype x, modelica_metatype* r) {
  if (n < 0) return 0;
  void* a = qvx_alloc_box((int)n, 255);
  /* Each slot gets the same x, so a boxed value is shared by all of them and not copied. */
  for (modelica_integer i = 0; i < n; ++i) array_slots(a)[i] = x;
  *r = a;
  return 1;
}

modelica_metatype qvx_array_list(modelica_metatype a) {
  return list_of(array_slots(a), (size_t)qvx_array_length(a));
}

modelica_metatype qvx_list_array(modelica_metatype l) {
  size_t n;
  void** v = elements_of(l, &n);
  /* The pointers are copied into the box, which is why v can be freed right after. */
  void* a = qvx_mk_box_arr((int)n, 255, v);
  free(v);
  return a;
}

/* Changes the array in place, so everyone holding a sees the new element; a position outside 1 to
   the length changes nothing and gives 0. */
int qvx_try_array_update(modelica_metatype a, modelica_integer i, modelica_metatype x) {
  if (i < 1 || i > qvx_array_length(a)) return 0;
  array_slots(a)[i - 1] = x;
  return 1;
}

/* Copies the slots but not what they point to: later updates of one array leave the other alone,
   while boxed elements stay shared. */
modelica_metatype qvx_array_copy(modelica_metatype a) {
  return qvx_mk_box_arr((int)qvx_array_length(a), 255, array_slots(a));
}

/* Builds a new array one slot longer and leaves a as it was, so each call copies all n earlier
   elements. */
modelica_metatype qvx_array_add(modelica_metatype a, modelica_metatype x) {
  int n = (int)qvx_array_length(a);
  void* b = qvx_alloc_box(n + 1, 255);
  memcpy(array_slots(b), array_slots(a), (size_t)n * sizeof(void*));
  array_slots(b)[n] = x;
  return b;
}

/* ---- output and the counter --------------------------------------------- */

void qvx_print_string(modelica_string s) {
  fputs(s, stdout);
  /* Flushed on each call, so the text does not wait in the buffer behind messages on stderr. */
  fflush(stdout);
}

static modelica_integer tick_counter = 0;

/* Gives the value before counting up, so the first call returns 0. */
modelica_integer qvx_tick(void) { return tick_counter++; }

/* Processor time used by the program, in seconds, and not the time of day; time spent waiting may
   not show in it. */
modelica_real qvx_clock(void) { return (modelica_real)clock() / CLOCKS_PER_SEC; }
