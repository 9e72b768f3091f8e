/* string_array: the array family of modelica_string. The elements are
 * pointers: copies share the texts with their source. */
#include "runtime_internal.h"

#define W string
#define A string_array
#define E modelica_string
#define R modelica_string
#define VA_T modelica_string
#define ALLOC string_alloc
#define PRINT_ELEM(x) printf("%s", (x))
#define PRINT_MATRIX_ELEM(x) printf("%s\t", (x))
#define HAS_NUMERIC_SHAPES 0
#include "array_family.inc"
