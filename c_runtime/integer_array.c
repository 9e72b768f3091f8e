/* integer_array: the array family of modelica_integer. */
#include "runtime_internal.h"

/* Sets the element type, allocator and print formats that array_family.inc expects to find
   defined. */
#define W integer
#define A integer_array
#define E modelica_integer
#define R modelica_integer
#define VA_T int
#define ALLOC integer_alloc
#define PRINT_ELEM(x) printf("%d", (int)(x))
#define PRINT_MATRIX_ELEM(x) printf("%d\t", (int)(x))
#define HAS_NUMERIC_SHAPES 1
#include "array_family.inc"

/* Returns the array's own storage, so writes through it change the array. */
int* integer_array_make_index_array(const integer_array* a) { return (int*)a->data; }
