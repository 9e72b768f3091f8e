/* real_array: the array family of modelica_real, the conversions between
 * real and integer arrays, and that of boolean arrays to real ones. */
#include <math.h>

#include "runtime_internal.h"

#define W real
#define A real_array
#define E modelica_real
#define R modelica_real
#define VA_T double
#define ALLOC real_alloc
#define PRINT_ELEM(x) printf("%e", (x))
#define PRINT_MATRIX_ELEM(x) printf("%e\t", (x))
#define HAS_NUMERIC_SHAPES 1
#include "array_family.inc"

void free_real_array_data(real_array* a) {
  RT_REQUIRE(base_array_ok(a));
  real_free(base_array_element_count(a));
}

void cast_integer_array_to_real(const integer_array* a, real_array* dest) {
  base_array_copy_shape(a, dest);
  alloc_real_array_data(dest);
  int n = base_array_element_count(a);
  const modelica_integer* from = (const modelica_integer*)a->data;
  for (int i = 0; i < n; ++i) ((modelica_real*)dest->data)[i] = (modelica_real)from[i];
}

void cast_boolean_array_to_real(const boolean_array* a, real_array* dest) {
  base_array_copy_shape(a, dest);
  alloc_real_array_data(dest);
  int n = base_array_element_count(a);
  const modelica_boolean* from = (const modelica_boolean*)a->data;
  for (int i = 0; i < n; ++i) ((modelica_real*)dest->data)[i] = from[i] ? 1.0 : 0.0;
}

void cast_real_array_to_boolean(const real_array* a, boolean_array* dest) {
  base_array_copy_shape(a, dest);
  alloc_boolean_array_data(dest);
  int n = base_array_element_count(a);
  const modelica_real* from = (const modelica_real*)a->data;
  for (int i = 0; i < n; ++i) ((modelica_boolean*)dest->data)[i] = from[i] != 0.0;
}

void cast_real_array_to_integer(const real_array* a, integer_array* dest) {
  base_array_copy_shape(a, dest);
  alloc_integer_array_data(dest);
  int n = base_array_element_count(a);
  const modelica_real* from = (const modelica_real*)a->data;
  for (int i = 0; i < n; ++i) {
    double t = trunc(from[i]);
    /* Outside the 32-bit range (or not a number) there is no integer. */
    if (!(t >= -2147483648.0 && t <= 2147483647.0)) modelica_runtime_error("Integer overflow");
    put_integer_element((modelica_integer)t, i, dest);
  }
}

/* An element of a variable of the simulation code that is an array, read at
 * indexes that are known at run time only: the variable's values stand one
 * after the other from its first element, the last index running fastest. */
modelica_real* model_element_addr1(modelica_real* first, int n, int i) {
  RT_CHECK_INDEX1(i, n);
  return first + (i - 1);
}

modelica_real* model_element_addr2(modelica_real* first, int n1, int n2, int i, int j) {
  RT_CHECK_INDEX1(i, n1);
  RT_CHECK_INDEX1(j, n2);
  return first + (i - 1) * n2 + (j - 1);
}
