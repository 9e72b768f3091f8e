/* boolean_array: the array family of modelica_boolean. Booleans pass
 * through variable argument lists as int and are stored as their lowest
 * byte; single results come back as int. */
#include "runtime_internal.h"

#define W boolean
#define A boolean_array
#define E modelica_boolean
#define R int
#define VA_T int
#define ALLOC boolean_alloc
#define PRINT_ELEM(x) printf("%c", (x) ? 'T' : 'F')
#define PRINT_MATRIX_ELEM(x) printf("%c\t", (x) ? 'T' : 'F')
#define HAS_NUMERIC_SHAPES 1
#include "array_family.inc"
