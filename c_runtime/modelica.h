/* modelica.h: the runtime library of compiled Modelica functions.
 *
 * Generated C code of functions and simulations includes this header and
 * links libc_runtime.a. It declares the memory pool, the n-dimensional
 * arrays of reals, integers, Booleans and strings with their operations,
 * runtime strings, meta-language data (tagged words), the type descriptions
 * through which compiled functions take their arguments and give their
 * results, and the error exit. Plain C17; usable from C++.
 *
 * Conventions: names are an operation word joined to a type name; in the
 * array families the destination is the last argument, except where an array
 * is made from sizes or from a variable argument list; an operation with
 * "alloc" in its name gives the destination its shape and takes its elements
 * from the memory pool. Checks return 1 (holds) or 0; requirements that the
 * calling code must meet stop through the error exit with the failed
 * condition.
 */
#ifndef MODELICA_H_
#define MODELICA_H_

#include <math.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>
#ifdef __cplusplus
/* Generated code compares Strings with strcmp; C++ has no implicit
 * declarations. C keeps its name space free for external functions that
 * declare library names with types of their own. */
#include <string.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

#ifndef DLLExport
#define DLLExport /* nothing */
#endif

#if defined(__GNUC__)
#define MODELICA_NORETURN __attribute__((noreturn))
#else
#define MODELICA_NORETURN
#endif

/* Array member types named like their type, spelled so that C++ accepts them. */
#ifdef __cplusplus
#define MODELICA_GLOBAL_TYPE(t) ::t
#else
#define MODELICA_GLOBAL_TYPE(t) t
#endif

/* ---- scalar types ------------------------------------------------------ */

typedef int32_t modelica_integer;
typedef modelica_integer modelica_int;
typedef double modelica_real;
typedef signed char modelica_boolean; /* 0 false, any other value true */
typedef const char* modelica_string;  /* NUL-terminated text */
typedef void* modelica_complex;       /* an external object */
typedef void* modelica_metatype;      /* a meta-language value (tagged word) */
typedef void (*modelica_fnptr)(void);

/* ---- the error exit ---------------------------------------------------- */

/* Ends what is running with the text: inside a call through the compiler's
 * bridge the call fails and the text is reported there; anywhere else
 * "Error: ", the text and a line end go to standard error and the process
 * exits with status 1. Never returns. */
void modelica_runtime_error(const char* text) MODELICA_NORETURN;

/* A program's own end of the error exit outside a bridge call (a
 * simulation names the time and keeps its results so far at a division by
 * zero): called once with the text and the kind of error; when it returns
 * the plain exit follows. Null restores the plain exit. */
#define MODELICA_ERROR_PLAIN 0
#define MODELICA_ERROR_DIVISION_BY_ZERO 1
#define MODELICA_ERROR_ASSERT 2
typedef void (*modelica_error_exit_fn)(const char* text, int kind);
void modelica_set_error_exit(modelica_error_exit_fn fn);

/* Real division of generated code: a / b, or for b = 0 the error exit
 * "Division by zero in " and the expression's text. */
void modelica_division_by_zero(const char* expression) MODELICA_NORETURN;
static inline modelica_real checked_real_div(modelica_real a, modelica_real b, const char* expression) {
  if (b == 0) modelica_division_by_zero(expression);
  return a / b;
}

/* Integer arithmetic of generated code: the 32-bit result, or the error exit
 * "Integer overflow" / "Integer division by zero". Division truncates toward
 * zero. */
modelica_integer checked_integer_add(modelica_integer a, modelica_integer b);
modelica_integer checked_integer_sub(modelica_integer a, modelica_integer b);
modelica_integer checked_integer_mul(modelica_integer a, modelica_integer b);
modelica_integer checked_integer_div(modelica_integer a, modelica_integer b);
modelica_integer checked_integer_neg(modelica_integer a);
/* a to the power b where an Integer is wanted: for b >= 0 the exact power or
 * "Integer overflow"; for b < 0 the power of 1 or -1, "Integer division by
 * zero" for the base 0 and "Integer power with a negative exponent" for any
 * other base (whose power is no Integer). */
modelica_integer checked_integer_pow(modelica_integer a, modelica_integer b);
/* a to the power b where a Real is wanted: the exact Integer power for
 * b >= 0 (checked as above), the Real power for b < 0 (2^-1 is 0.5;
 * "Integer division by zero" for the base 0). */
modelica_real integer_real_pow(modelica_integer a, modelica_integer b);

/* Built-in operators of Modelica that C lacks or names otherwise, for
 * Integer and Real operands: div(x, y) is the quotient truncated toward zero,
 * mod(x, y) = x - floor(x/y)*y, rem(x, y) = x - div(x, y)*y; the Integer
 * forms take the error exit "Integer division by zero" for y = 0 and
 * "Integer overflow" for the one quotient beyond 32 bits. integer(x) is the
 * largest Integer not greater than x ("Integer overflow" beyond 32 bits, and
 * for NaN). */
modelica_integer modelica_div_integer(modelica_integer x, modelica_integer y);
modelica_integer modelica_mod_integer(modelica_integer x, modelica_integer y);
modelica_integer modelica_rem_integer(modelica_integer x, modelica_integer y);
modelica_real modelica_div_real(modelica_real x, modelica_real y);
modelica_real modelica_mod_real(modelica_real x, modelica_real y);
modelica_real modelica_rem_real(modelica_real x, modelica_real y);
modelica_integer modelica_integer_floor(modelica_real x);

/* The assert of a model or a function body: when the condition is false the
 * error exit with the message, of the kind MODELICA_ERROR_ASSERT. */
void modelica_assert_failed(const char* text) MODELICA_NORETURN;
#define MODELICA_ASSERT(cond, msg) \
  do {                             \
    if (!(cond)) modelica_assert_failed(msg); \
  } while (0)

/* The two-argument max and min of generated code, on reals (Integer
 * operands are converted by the caller). */
static inline modelica_real max(modelica_real a, modelica_real b) { return a > b ? a : b; }
static inline modelica_real min(modelica_real a, modelica_real b) { return a < b ? a : b; }

/* sign(v): 1, 0 or -1; semiLinear(x, k1, k2): k1 * x for x >= 0, else
 * k2 * x. Compiled functions call them as the model code does. */
static inline modelica_real sign(modelica_real v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }
static inline modelica_real semiLinear(modelica_real x, modelica_real positiveSlope, modelica_real negativeSlope) {
  return x >= 0 ? positiveSlope * x : negativeSlope * x;
}

/* Loop tests of for loops over start:step:stop: for a positive step true
 * while start <= i <= stop, for a negative one while stop <= i <= start; a
 * step of 0 (or NaN) takes the error exit "range with step 0". */
modelica_boolean in_range_integer(modelica_integer i, modelica_integer start,
                                  modelica_integer step, modelica_integer stop);
modelica_boolean in_range_real(modelica_real i, modelica_real start, modelica_real step,
                               modelica_real stop);

/* ---- memory pool --------------------------------------------------------
 * Seven stacks of scratch memory, one per element kind. Allocation moves a
 * position up, release moves it down; the seven positions form a state
 * that generated code saves and restores. A pool starts with room for the
 * NR_*_ELEMENTS below and grows without moving what it handed out, up to
 * its limit NR_*_ELEMENTS_MAX (then the error exit names the pool). */

#define NR_REAL_ELEMENTS 1000000
#define NR_INTEGER_ELEMENTS 1000000
#define NR_STRING_ELEMENTS 10000
#define NR_BOOLEAN_ELEMENTS 10000
#define NR_SIZE_ELEMENTS 1000000
#define NR_INDEX_ELEMENTS 10000
#define NR_CHAR_ELEMENTS 10000

#define NR_REAL_ELEMENTS_MAX (1 << 30)
#define NR_INTEGER_ELEMENTS_MAX (1 << 30)
#define NR_STRING_ELEMENTS_MAX (1 << 28)
#define NR_BOOLEAN_ELEMENTS_MAX (1 << 30)
#define NR_SIZE_ELEMENTS_MAX (1 << 30)
#define NR_INDEX_ELEMENTS_MAX (1 << 28)
#define NR_CHAR_ELEMENTS_MAX (1 << 30)

typedef struct state_s {
  int32_t real_buffer_ptr;
  int32_t integer_buffer_ptr;
  int32_t string_buffer_ptr;
  int32_t boolean_buffer_ptr;
  int32_t size_buffer_ptr;
  int32_t index_buffer_ptr;
  int32_t char_buffer_ptr;
} state;

/* The one pool state of the process. */
extern state current_state;

modelica_real* real_alloc(int n);
modelica_integer* integer_alloc(int n);
modelica_string* string_alloc(int n);
modelica_boolean* boolean_alloc(int n);
int* size_alloc(int n);
int** index_alloc(int n);
char* char_alloc(int n);

void real_free(int n);
void integer_free(int n);
void string_free(int n);
void boolean_free(int n);
void size_free(int n);
void index_free(int n);
void char_free(int n);

state get_memory_state(void);
void restore_memory_state(state restore_state);
/* Reserves the address space of every pool not yet in use, as its first
 * use would (a smaller reservation under a limit of the address space), but
 * without the error exit: 0 on success, -1 with a text in *error_text when
 * a pool could not be had. */
int memory_pool_reserve(const char** error_text);
/* Texts that outlive the next restore_memory_state: the restore moves each
 * text that a kept reference points to inside the area it gives back down to
 * the restored position, points the reference at the moved text and leaves
 * the char position above the moved texts. A function keeps its String
 * results so, a loop pass the Strings it stores. Every kept reference must
 * stay valid until that restore. keep_string_array (below) keeps every
 * element of a string array. */
void keep_modelica_string(modelica_string* s);
/* A String stored where no restore reaches (a String variable of a
 * simulation): the place gets its own copy of the text on the C heap (NULL
 * stands for ""), and the copy it held before, from the heap or null, is
 * freed. */
void set_string_variable(char** place, modelica_string text);
/* Real, integer, string, Boolean and char positions to 0; size and index
 * positions stay. */
void clear_current_state(void);
void print_current_state(void);
void print_memory_state(state s);

/* ---- base arrays and index specifications ------------------------------
 * Every array is a base_array header: ndims sizes (size pool) and the
 * elements in row-major order (last subscript fastest). ndims 0 is one
 * element. */

typedef struct base_array_s {
  int ndims;
  int* dim_size;
  void* data;
} base_array_t;

typedef base_array_t real_array;
typedef base_array_t integer_array;
typedef base_array_t boolean_array;
typedef base_array_t string_array;

/* Per dimension: 'W' the whole dimension (size 1, no vector), 'S' one
 * subscript (size 1, a vector of one), 'A' a vector of dim_size[i]
 * subscripts; subscripts are 1-based. */
typedef struct index_spec_s {
  int ndims;
  int* dim_size;
  char* index_kind;
  int** index;
} index_spec_t;

void base_array_create(base_array_t* dest, void* data, int ndims, va_list ap);
int base_array_ok(const base_array_t* a);
int base_array_shape_eq(const base_array_t* a, const base_array_t* b);
int base_array_one_element_ok(const base_array_t* a);
void base_array_check_same_shape(base_array_t* const* elements, int n);
void base_array_check_same_shape_except(int k, base_array_t* const* elements, int n);
/* The error exit unless both arrays have one shape (element-wise operations),
 * or unless the inner sizes of a matrix-vector, vector-matrix or matrix
 * product agree; the message names the operation and both sizes. */
void base_array_require_same_shape(const base_array_t* a, const base_array_t* b, const char* operation);
void base_array_require_product_sizes(const base_array_t* a, const base_array_t* b);
int base_array_element_count(const base_array_t* a);
void base_array_init_vector(base_array_t* dest, int n, void* data);
void base_array_init_matrix(base_array_t* dest, int rows, int cols, void* data);
int base_array_alloc_shape(base_array_t* dest, int ndims, va_list ap);
void base_array_copy_shape(const base_array_t* source, base_array_t* dest);
void base_array_copy_shape_reversed(const base_array_t* source, base_array_t* dest);
int base_array_flat_index(int ndims, const int* idx, const base_array_t* a);
int base_array_flat_index_subscripts(const base_array_t* a, int ndims, va_list ap);
int base_array_flat_index_spec(int ndims, const int* idx, const base_array_t* a,
                               const index_spec_t* s);
int base_array_ndims(const base_array_t* a);
int size_of_dimension_base_array(base_array_t a, int i);

int index_spec_ok(const index_spec_t* s);
int index_spec_fit_base_array(const index_spec_t* s, const base_array_t* a);
/* ndims triples (int size, int* index vector or 0, char kind). */
void create_index_spec(index_spec_t* dest, int ndims, ...);
void index_spec_alloc_indices(index_spec_t* s);
int* make_index_array(int n, ...);
/* Odometer over counts, last entry fastest; 1 when it wrapped to zeros. */
int index_vector_next(int n, int* idx, const int* counts);
void print_size_vector(int n, const int* v);
void print_index_spec(const index_spec_t* s);

/* ---- real_array: arrays of modelica_real ---- */
modelica_real real_get(const real_array* a, int i);
modelica_real real_get_2D(const real_array* a, int i, int j);
modelica_real real_get_3D(const real_array* a, int i, int j, int k);
modelica_real real_get_4D(const real_array* a, int i, int j, int k, int l);
void real_array_create(real_array* dest, modelica_real* data, int ndims, ...);
void alloc_real_array_1d(real_array* dest, int n);
void alloc_real_array_2d(real_array* dest, int rows, int cols);
void alloc_real_array(real_array* dest, int ndims, ...);
void alloc_real_array_data(real_array* a);
void free_real_array_data(real_array* a);
void copy_real_array_data(const real_array* source, real_array* dest);
void copy_real_array_data_mem(const real_array* source, modelica_real* dest);
void copy_alloc_real_array(const real_array* source, real_array* dest);
int size_of_dimension_real_array(real_array a, int i);
modelica_real* data_of_real_array(const real_array* a);
modelica_real* real_array_element_addr_vec(int ndims, const int* idx, const real_array* a);
modelica_real* real_array_element_addr_va(const real_array* a, int ndims, va_list ap);
modelica_real* real_array_element_addr1(const real_array* a, int ndims, int i);
modelica_real* real_array_element_addr2(const real_array* a, int ndims, int i, int j);
/* An element of an array variable of the simulation code (its values one
 * after the other from the first element), the indexes checked. */
modelica_real* model_element_addr1(modelica_real* first, int n, int i);
modelica_real* model_element_addr2(modelica_real* first, int n1, int n2, int i, int j);
modelica_real* real_array_element_addr(const real_array* a, int ndims, ...);
void put_real_element(modelica_real value, int i, real_array* dest);
void put_real_matrix_element(modelica_real value, int i, int j, real_array* dest);
void copy_real_element(const real_array* source, int i, real_array* dest);
void copy_real_matrix_element(const real_array* source, int i, int j, real_array* dest);
void index_real_array(const real_array* source, const index_spec_t* spec, real_array* dest);
void index_alloc_real_array(const real_array* source, const index_spec_t* spec, real_array* dest);
void indexed_assign_real_array(const real_array* source, real_array* dest, const index_spec_t* spec);
void simple_index_alloc_real_array1(const real_array* source, int i, real_array* dest);
void array_alloc_real_array(real_array* dest, int n, ...);
void array_scalar_real_array(real_array* dest, int n, ...);
void array_alloc_scalar_real_array(real_array* dest, int n, ...);
void cat_alloc_real_array(int k, real_array* dest, int n, ...);
void promote_real_array(const real_array* a, int n, real_array* dest);
void promote_alloc_real_array(const real_array* a, int n, real_array* dest);
void promote_scalar_real_array(modelica_real x, int n, real_array* dest);
modelica_real scalar_real_array(const real_array* a);
void vector_real_array(const real_array* a, real_array* dest);
void vector_real_scalar(modelica_real x, real_array* dest);
void matrix_real_array(const real_array* a, real_array* dest);
void matrix_real_scalar(modelica_real x, real_array* dest);
void transpose_real_array(const real_array* a, real_array* dest);
void transpose_alloc_real_array(const real_array* a, real_array* dest);
void fill_real_array(real_array* dest, modelica_real s);
void convert_alloc_real_array_to_f77(const real_array* a, real_array* dest);
void convert_alloc_real_array_from_f77(real_array* a, real_array* dest);
void print_real_matrix(const real_array* a);
void print_real_array(const real_array* a);
void cast_integer_array_to_real(const integer_array* a, real_array* dest);
void cast_real_array_to_integer(const real_array* a, integer_array* dest);
/* false and true as 0.0 and 1.0. */
void cast_boolean_array_to_real(const boolean_array* a, real_array* dest);
/* Model data's Booleans (0.0 and 1.0) as Booleans. */
void cast_real_array_to_boolean(const real_array* a, boolean_array* dest);

/* ---- integer_array: arrays of modelica_integer ---- */
modelica_integer integer_get(const integer_array* a, int i);
modelica_integer integer_get_2D(const integer_array* a, int i, int j);
modelica_integer integer_get_3D(const integer_array* a, int i, int j, int k);
modelica_integer integer_get_4D(const integer_array* a, int i, int j, int k, int l);
void integer_array_create(integer_array* dest, modelica_integer* data, int ndims, ...);
void alloc_integer_array_1d(integer_array* dest, int n);
void alloc_integer_array_2d(integer_array* dest, int rows, int cols);
void alloc_integer_array(integer_array* dest, int ndims, ...);
void alloc_integer_array_data(integer_array* a);
void copy_integer_array_data(const integer_array* source, integer_array* dest);
void copy_integer_array_data_mem(const integer_array* source, modelica_integer* dest);
void copy_alloc_integer_array(const integer_array* source, integer_array* dest);
int size_of_dimension_integer_array(integer_array a, int i);
modelica_integer* data_of_integer_array(const integer_array* a);
modelica_integer* integer_array_element_addr_vec(int ndims, const int* idx, const integer_array* a);
modelica_integer* integer_array_element_addr_va(const integer_array* a, int ndims, va_list ap);
modelica_integer* integer_array_element_addr1(const integer_array* a, int ndims, int i);
modelica_integer* integer_array_element_addr2(const integer_array* a, int ndims, int i, int j);
modelica_integer* integer_array_element_addr(const integer_array* a, int ndims, ...);
void put_integer_element(modelica_integer value, int i, integer_array* dest);
void put_integer_matrix_element(modelica_integer value, int i, int j, integer_array* dest);
void copy_integer_element(const integer_array* source, int i, integer_array* dest);
void copy_integer_matrix_element(const integer_array* source, int i, int j, integer_array* dest);
void index_integer_array(const integer_array* source, const index_spec_t* spec, integer_array* dest);
void index_alloc_integer_array(const integer_array* source, const index_spec_t* spec, integer_array* dest);
void indexed_assign_integer_array(const integer_array* source, integer_array* dest, const index_spec_t* spec);
void simple_index_alloc_integer_array1(const integer_array* source, int i, integer_array* dest);
void array_alloc_integer_array(integer_array* dest, int n, ...);
void array_scalar_integer_array(integer_array* dest, int n, ...);
void array_alloc_scalar_integer_array(integer_array* dest, int n, ...);
void cat_alloc_integer_array(int k, integer_array* dest, int n, ...);
void promote_integer_array(const integer_array* a, int n, integer_array* dest);
void promote_alloc_integer_array(const integer_array* a, int n, integer_array* dest);
void promote_scalar_integer_array(modelica_integer x, int n, integer_array* dest);
modelica_integer scalar_integer_array(const integer_array* a);
void vector_integer_array(const integer_array* a, integer_array* dest);
void vector_integer_scalar(modelica_integer x, integer_array* dest);
void matrix_integer_array(const integer_array* a, integer_array* dest);
void matrix_integer_scalar(modelica_integer x, integer_array* dest);
void transpose_integer_array(const integer_array* a, integer_array* dest);
void transpose_alloc_integer_array(const integer_array* a, integer_array* dest);
void fill_integer_array(integer_array* dest, modelica_integer s);
void convert_alloc_integer_array_to_f77(const integer_array* a, integer_array* dest);
void convert_alloc_integer_array_from_f77(integer_array* a, integer_array* dest);
void print_integer_matrix(const integer_array* a);
void print_integer_array(const integer_array* a);
int* integer_array_make_index_array(const integer_array* a);

/* ---- boolean_array: arrays of modelica_boolean ---- */
int boolean_get(const boolean_array* a, int i);
int boolean_get_2D(const boolean_array* a, int i, int j);
int boolean_get_3D(const boolean_array* a, int i, int j, int k);
int boolean_get_4D(const boolean_array* a, int i, int j, int k, int l);
void boolean_array_create(boolean_array* dest, modelica_boolean* data, int ndims, ...);
void alloc_boolean_array_1d(boolean_array* dest, int n);
void alloc_boolean_array_2d(boolean_array* dest, int rows, int cols);
void alloc_boolean_array(boolean_array* dest, int ndims, ...);
void alloc_boolean_array_data(boolean_array* a);
void copy_boolean_array_data(const boolean_array* source, boolean_array* dest);
void copy_boolean_array_data_mem(const boolean_array* source, modelica_boolean* dest);
void copy_alloc_boolean_array(const boolean_array* source, boolean_array* dest);
int size_of_dimension_boolean_array(boolean_array a, int i);
modelica_boolean* data_of_boolean_array(const boolean_array* a);
modelica_boolean* boolean_array_element_addr_vec(int ndims, const int* idx, const boolean_array* a);
modelica_boolean* boolean_array_element_addr_va(const boolean_array* a, int ndims, va_list ap);
modelica_boolean* boolean_array_element_addr1(const boolean_array* a, int ndims, int i);
modelica_boolean* boolean_array_element_addr2(const boolean_array* a, int ndims, int i, int j);
modelica_boolean* boolean_array_element_addr(const boolean_array* a, int ndims, ...);
void put_boolean_element(modelica_boolean value, int i, boolean_array* dest);
void put_boolean_matrix_element(modelica_boolean value, int i, int j, boolean_array* dest);
void copy_boolean_element(const boolean_array* source, int i, boolean_array* dest);
void copy_boolean_matrix_element(const boolean_array* source, int i, int j, boolean_array* dest);
void index_boolean_array(const boolean_array* source, const index_spec_t* spec, boolean_array* dest);
void index_alloc_boolean_array(const boolean_array* source, const index_spec_t* spec, boolean_array* dest);
void indexed_assign_boolean_array(const boolean_array* source, boolean_array* dest, const index_spec_t* spec);
void simple_index_alloc_boolean_array1(const boolean_array* source, int i, boolean_array* dest);
void array_alloc_boolean_array(boolean_array* dest, int n, ...);
void array_scalar_boolean_array(boolean_array* dest, int n, ...);
void array_alloc_scalar_boolean_array(boolean_array* dest, int n, ...);
void cat_alloc_boolean_array(int k, boolean_array* dest, int n, ...);
void promote_boolean_array(const boolean_array* a, int n, boolean_array* dest);
void promote_alloc_boolean_array(const boolean_array* a, int n, boolean_array* dest);
void promote_scalar_boolean_array(modelica_boolean x, int n, boolean_array* dest);
int scalar_boolean_array(const boolean_array* a);
void vector_boolean_array(const boolean_array* a, boolean_array* dest);
void vector_boolean_scalar(modelica_boolean x, boolean_array* dest);
void matrix_boolean_array(const boolean_array* a, boolean_array* dest);
void matrix_boolean_scalar(modelica_boolean x, boolean_array* dest);
void transpose_boolean_array(const boolean_array* a, boolean_array* dest);
void transpose_alloc_boolean_array(const boolean_array* a, boolean_array* dest);
void fill_boolean_array(boolean_array* dest, modelica_boolean s);
void convert_alloc_boolean_array_to_f77(const boolean_array* a, boolean_array* dest);
void convert_alloc_boolean_array_from_f77(boolean_array* a, boolean_array* dest);
void print_boolean_matrix(const boolean_array* a);
void print_boolean_array(const boolean_array* a);

/* ---- string_array: arrays of modelica_string ---- */
modelica_string string_get(const string_array* a, int i);
void string_array_create(string_array* dest, modelica_string* data, int ndims, ...);
void alloc_string_array_1d(string_array* dest, int n);
void alloc_string_array_2d(string_array* dest, int rows, int cols);
void alloc_string_array(string_array* dest, int ndims, ...);
void alloc_string_array_data(string_array* a);
void copy_string_array_data(const string_array* source, string_array* dest);
void copy_string_array_data_mem(const string_array* source, modelica_string* dest);
/* Sets the consecutive String variables of the model from dest on to the
 * elements of source, each with set_string_variable. */
void set_string_array_variables(const string_array* source, char** dest);
void copy_alloc_string_array(const string_array* source, string_array* dest);
int size_of_dimension_string_array(string_array a, int i);
modelica_string* data_of_string_array(const string_array* a);
modelica_string* string_array_element_addr_vec(int ndims, const int* idx, const string_array* a);
modelica_string* string_array_element_addr_va(const string_array* a, int ndims, va_list ap);
modelica_string* string_array_element_addr1(const string_array* a, int ndims, int i);
modelica_string* string_array_element_addr2(const string_array* a, int ndims, int i, int j);
modelica_string* string_array_element_addr(const string_array* a, int ndims, ...);
void put_string_element(modelica_string value, int i, string_array* dest);
void put_string_matrix_element(modelica_string value, int i, int j, string_array* dest);
void keep_string_array(string_array* a);
void copy_string_element(const string_array* source, int i, string_array* dest);
void copy_string_matrix_element(const string_array* source, int i, int j, string_array* dest);
void index_string_array(const string_array* source, const index_spec_t* spec, string_array* dest);
void index_alloc_string_array(const string_array* source, const index_spec_t* spec, string_array* dest);
void indexed_assign_string_array(const string_array* source, string_array* dest, const index_spec_t* spec);
void simple_index_alloc_string_array1(const string_array* source, int i, string_array* dest);
void array_alloc_string_array(string_array* dest, int n, ...);
void array_scalar_string_array(string_array* dest, int n, ...);
void array_alloc_scalar_string_array(string_array* dest, int n, ...);
void cat_alloc_string_array(int k, string_array* dest, int n, ...);
void promote_string_array(const string_array* a, int n, string_array* dest);
void promote_alloc_string_array(const string_array* a, int n, string_array* dest);
modelica_string scalar_string_array(const string_array* a);
void vector_string_scalar(modelica_string x, string_array* dest);
void matrix_string_array(const string_array* a, string_array* dest);
void matrix_string_scalar(modelica_string x, string_array* dest);
void transpose_string_array(const string_array* a, string_array* dest);
void transpose_alloc_string_array(const string_array* a, string_array* dest);
void fill_string_array(string_array* dest, modelica_string s);
void convert_alloc_string_array_to_f77(const string_array* a, string_array* dest);
void convert_alloc_string_array_from_f77(string_array* a, string_array* dest);
void print_string_matrix(const string_array* a);
void print_string_array(const string_array* a);

/* ---- arithmetic and linear algebra on real_array ---- */
void add_real_array(const real_array* a, const real_array* b, real_array* dest);
void add_alloc_real_array(const real_array* a, const real_array* b, real_array* dest);
void sub_real_array(const real_array* a, const real_array* b, real_array* dest);
void sub_alloc_real_array(const real_array* a, const real_array* b, real_array* dest);
void sub_real_array_data_mem(const real_array* a, const real_array* b, modelica_real* memory);
void usub_real_array(real_array* a);
void usub_alloc_real_array(const real_array* a, real_array* dest);
void mul_alloc_real_array(const real_array* a, const real_array* b, real_array* dest);
void add_alloc_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
void add_alloc_scalar_real_array(modelica_real x, const real_array* a, real_array* dest);
void sub_alloc_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
void sub_alloc_scalar_real_array(modelica_real x, const real_array* a, real_array* dest);
void div_alloc_real_array(const real_array* a, const real_array* b, real_array* dest);
void div_alloc_scalar_real_array(modelica_real x, const real_array* a, real_array* dest);
void pow_elementwise_alloc_real_array(const real_array* a, const real_array* b, real_array* dest);
void pow_elementwise_alloc_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
void pow_elementwise_alloc_scalar_real_array(modelica_real x, const real_array* a, real_array* dest);
void mul_scalar_real_array(modelica_real x, const real_array* a, real_array* dest);
void mul_alloc_scalar_real_array(modelica_real x, const real_array* a, real_array* dest);
void mul_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
void mul_alloc_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
void div_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
void div_alloc_real_array_scalar(const real_array* a, modelica_real x, real_array* dest);
modelica_real mul_real_scalar_product(const real_array* a, const real_array* b);
void mul_real_matrix_product(const real_array* a, const real_array* b, real_array* dest);
void mul_real_matrix_vector(const real_array* a, const real_array* b, real_array* dest);
void mul_real_vector_matrix(const real_array* a, const real_array* b, real_array* dest);
void mul_alloc_real_matrix_product_smart(const real_array* a, const real_array* b, real_array* dest);
void identity_real_array(int n, real_array* dest);
void identity_alloc_real_array(int n, real_array* dest);
void pow_real_array_scalar(const real_array* a, modelica_integer n, real_array* dest);
void pow_alloc_real_array_scalar(const real_array* a, modelica_integer n, real_array* dest);
void outer_product_real_array(const real_array* v, const real_array* w, real_array* dest);
void diagonal_real_array(const real_array* v, real_array* dest);
void diagonal_alloc_real_array(const real_array* v, real_array* dest);
void linspace_real_array(modelica_real x1, modelica_real x2, int n, real_array* dest);
void symmetric_real_array(const real_array* a, real_array* dest);
void symmetric_alloc_real_array(const real_array* a, real_array* dest);
void cross_real_array(const real_array* x, const real_array* y, real_array* dest);
void cross_alloc_real_array(const real_array* x, const real_array* y, real_array* dest);
void skew_real_array(const real_array* x, real_array* dest);
void range_real_array(modelica_real start, modelica_real stop, modelica_real step, real_array* dest);
void range_alloc_real_array(modelica_real start, modelica_real stop, modelica_real step, real_array* dest);
modelica_real sum_real_array(const real_array* a);
modelica_real product_real_array(const real_array* a);
modelica_real max_real_array(const real_array* a);
modelica_real min_real_array(const real_array* a);

/* ---- arithmetic and linear algebra on integer_array ---- */
void add_integer_array(const integer_array* a, const integer_array* b, integer_array* dest);
void add_alloc_integer_array(const integer_array* a, const integer_array* b, integer_array* dest);
void sub_integer_array(const integer_array* a, const integer_array* b, integer_array* dest);
void sub_alloc_integer_array(const integer_array* a, const integer_array* b, integer_array* dest);
void sub_integer_array_data_mem(const integer_array* a, const integer_array* b, modelica_integer* memory);
void usub_integer_array(integer_array* a);
void usub_alloc_integer_array(const integer_array* a, integer_array* dest);
void mul_alloc_integer_array(const integer_array* a, const integer_array* b, integer_array* dest);
void add_alloc_integer_array_scalar(const integer_array* a, modelica_integer x, integer_array* dest);
void add_alloc_scalar_integer_array(modelica_integer x, const integer_array* a, integer_array* dest);
void sub_alloc_integer_array_scalar(const integer_array* a, modelica_integer x, integer_array* dest);
void sub_alloc_scalar_integer_array(modelica_integer x, const integer_array* a, integer_array* dest);
void mul_scalar_integer_array(modelica_integer x, const integer_array* a, integer_array* dest);
void mul_alloc_scalar_integer_array(modelica_integer x, const integer_array* a, integer_array* dest);
void mul_integer_array_scalar(const integer_array* a, modelica_integer x, integer_array* dest);
void mul_alloc_integer_array_scalar(const integer_array* a, modelica_integer x, integer_array* dest);
void div_integer_array_scalar(const integer_array* a, modelica_integer x, integer_array* dest);
void div_alloc_integer_array_scalar(const integer_array* a, modelica_integer x, integer_array* dest);
modelica_integer mul_integer_scalar_product(const integer_array* a, const integer_array* b);
void mul_integer_matrix_product(const integer_array* a, const integer_array* b, integer_array* dest);
void mul_integer_matrix_vector(const integer_array* a, const integer_array* b, integer_array* dest);
void mul_integer_vector_matrix(const integer_array* a, const integer_array* b, integer_array* dest);
void mul_alloc_integer_matrix_product_smart(const integer_array* a, const integer_array* b, integer_array* dest);
void identity_integer_array(int n, integer_array* dest);
void identity_alloc_integer_array(int n, integer_array* dest);
void pow_integer_array_scalar(const integer_array* a, modelica_integer n, integer_array* dest);
void pow_alloc_integer_array_scalar(const integer_array* a, modelica_integer n, integer_array* dest);
void outer_product_integer_array(const integer_array* v, const integer_array* w, integer_array* dest);
void diagonal_integer_array(const integer_array* v, integer_array* dest);
void diagonal_alloc_integer_array(const integer_array* v, integer_array* dest);
void linspace_integer_array(modelica_integer x1, modelica_integer x2, int n, integer_array* dest);
void symmetric_integer_array(const integer_array* a, integer_array* dest);
void symmetric_alloc_integer_array(const integer_array* a, integer_array* dest);
void cross_integer_array(const integer_array* x, const integer_array* y, integer_array* dest);
void cross_alloc_integer_array(const integer_array* x, const integer_array* y, integer_array* dest);
void skew_integer_array(const integer_array* x, integer_array* dest);
void range_integer_array(modelica_integer start, modelica_integer stop, modelica_integer step, integer_array* dest);
void range_alloc_integer_array(modelica_integer start, modelica_integer stop, modelica_integer step, integer_array* dest);
modelica_integer sum_integer_array(const integer_array* a);
modelica_integer product_integer_array(const integer_array* a);
modelica_integer max_integer_array(const integer_array* a);
modelica_integer min_integer_array(const integer_array* a);

/* ---- runtime strings ----------------------------------------------------
 * Texts made here live in the char pool until the pool state is restored. */

int modelica_string_ok(const modelica_string* a);
int modelica_string_length(const modelica_string* a);
void alloc_modelica_string(modelica_string* dest, int n);
void init_modelica_string(modelica_string* dest, const char* str);
void copy_modelica_string(const modelica_string* source, modelica_string* dest);
void cat_modelica_string(modelica_string* dest, const modelica_string* s1,
                         const modelica_string* s2);
void select_modelica_string(modelica_string* dest, int n, const char** texts);
void free_modelica_string(modelica_string* a);

/* Conversions to text ("%<minLen>d", "%-<minLen>d", "%<minLen>.<digits>g").
 * The integer and Boolean conversions accept the significant digits as a
 * fifth argument and ignore it; an enumeration passes its literal names
 * after the value: (dest, value, names, minLen, leftJust, digits). */
void modelica_boolean_to_modelica_string(modelica_string* dest, modelica_boolean b,
                                         modelica_integer minLen, modelica_boolean leftJust);
void modelica_integer_to_modelica_string(modelica_string* dest, modelica_integer i,
                                         modelica_integer minLen, modelica_boolean leftJust);
void modelica_real_to_modelica_string(modelica_string* dest, modelica_real r,
                                      modelica_integer minLen, modelica_boolean leftJust,
                                      modelica_integer signDigits);
void modelica_enumeration_to_modelica_string(modelica_string* dest, modelica_integer i,
                                             const modelica_string* names,
                                             modelica_integer minLen,
                                             modelica_boolean leftJust);

#define MODELICA_PICK_6_(a1, a2, a3, a4, a5, a6, name, ...) name
#define MODELICA_INT_STR_4_(d, i, m, l) (modelica_integer_to_modelica_string)(d, i, m, l)
#define MODELICA_INT_STR_5_(d, i, m, l, s) (modelica_integer_to_modelica_string)(d, i, m, l)
#define MODELICA_INT_STR_6_(d, i, n, m, l, s) modelica_enumeration_to_modelica_string(d, i, n, m, l)
#define modelica_integer_to_modelica_string(...)                                          \
  MODELICA_PICK_6_(__VA_ARGS__, MODELICA_INT_STR_6_, MODELICA_INT_STR_5_,                \
                   MODELICA_INT_STR_4_, 0, 0, 0, 0)(__VA_ARGS__)
#define MODELICA_BOOL_STR_4_(d, b, m, l) (modelica_boolean_to_modelica_string)(d, b, m, l)
#define MODELICA_BOOL_STR_5_(d, b, m, l, s) (modelica_boolean_to_modelica_string)(d, b, m, l)
#define modelica_boolean_to_modelica_string(...)                                          \
  MODELICA_PICK_6_(__VA_ARGS__, 0, MODELICA_BOOL_STR_5_, MODELICA_BOOL_STR_4_, 0, 0, 0, 0) \
  (__VA_ARGS__)

/* ---- guarded heap allocation --------------------------------------------
 * A refused block writes "malloc(%u) failed: %s" and exits with status 1. */
void* qvx_alloc_bytes(size_t n);
void* qvx_alloc_words(size_t n); /* n pointer-sized words */

/* ---- meta-language data -------------------------------------------------
 * A value is a pointer-sized word. An integer n is the word 2n (Booleans 0
 * and 2). A box is the address of its header word plus 3; its slots follow
 * the header. Header: kind in bits 0-1 (00 a structure), constructor
 * (mod 256) in bits 2-9, slot count from bit 10; a string is
 * ((length + 4) << 8) | 5 followed by the bytes and a NUL, a real 2057
 * followed by the double. Shapes: empty list and NONE (header 0, one static
 * instance each), list cell (2 slots) and SOME (1) constructor 1, tuple
 * constructor 0, record its position in the uniontype + 3 with its
 * record_description in slot 0, meta array 255. Data lives until the
 * process ends. */

typedef uintptr_t qvx_uint_t;
typedef intptr_t qvx_sint_t;

/* Tagging goes through integers: compilers that check alignment would
 * otherwise take the tagged word itself for the address of the load. */
#define QVX_TAGPTR(p) ((void*)((qvx_uint_t)(p) + 3))
#define QVX_UNTAGPTR(x) ((void*)((qvx_uint_t)(x)-3))
/* Word i of a box whose header is at p: word 0 is the header, word 1 slot 0. */
#define QVX_OFFSET(p, i) ((void*)((void**)(p) + (i)))
#define QVX_FETCH(p) (*(void**)(p))
#define QVX_IS_IMMEDIATE(x) ((((qvx_uint_t)(x)) & 1) == 0)
#define QVX_IMMEDIATE(i) ((void*)((qvx_sint_t)(i) * 2))
#define QVX_UNTAGFIXNUM(x) (((qvx_sint_t)(x)) / 2)
#define QVX_GETHDR(x) (*(qvx_uint_t*)QVX_UNTAGPTR(x))
#define QVX_HDRSLOTS(h) ((qvx_uint_t)(h) >> 10)
#define QVX_HDRCTOR(h) ((int)(((qvx_uint_t)(h) >> 2) & 255))
#define QVX_STRUCTHDR(slots, ctor) \
  ((((qvx_uint_t)(slots)) << 10) | ((((qvx_uint_t)(ctor)) & 255) << 2))
#define QVX_REAL_HDR ((qvx_uint_t)2057)
#define QVX_STRINGHDR(len) (((((qvx_uint_t)(len)) + 4) << 8) | 5)
#define QVX_HDRISSTRING(h) ((((qvx_uint_t)(h)) & 255) == 5)
#define QVX_HDRISREAL(h) (((qvx_uint_t)(h)) == QVX_REAL_HDR)
#define QVX_HDRSTRLEN(h) ((((qvx_uint_t)(h)) >> 8) - 4)
#define QVX_STRINGDATA(x) ((const char*)QVX_UNTAGPTR(x) + sizeof(qvx_uint_t))

void* qvx_mk_icon(modelica_integer i);
void* qvx_mk_rcon(double d);
void* qvx_mk_scon(const char* s);
void* qvx_mk_nil(void);
void* qvx_mk_cons(void* car, void* cdr);
void* qvx_mk_none(void);
void* qvx_mk_some(void* x);
void* qvx_mk_box0(int ctor);
void* qvx_mk_box1(int ctor, void* x0);
void* qvx_mk_box2(int ctor, void* x0, void* x1);
void* qvx_mk_box3(int ctor, void* x0, void* x1, void* x2);
void* qvx_mk_box4(int ctor, void* x0, void* x1, void* x2, void* x3);
void* qvx_mk_box5(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4);
void* qvx_mk_box6(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5);
void* qvx_mk_box7(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5,
                  void* x6);
void* qvx_mk_box8(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5,
                  void* x6, void* x7);
void* qvx_mk_box9(int ctor, void* x0, void* x1, void* x2, void* x3, void* x4, void* x5,
                  void* x6, void* x7, void* x8);
/* slots, constructor, then the slot values. */
void* qvx_mk_box_n(int slots, int ctor, ...);
/* The same: generated code names boxes of more than 9 slots so. */
void* qvx_mk_box(int slots, int ctor, ...);
void* qvx_mk_box_arr(int slots, int ctor, void* const* args);
void* qvx_alloc_box(int slots, int ctor);
void qvx_set_real(void* cell, double d);
double qvx_get_real(void* x);
const char* qvx_string_data(void* x);
/* The scalar inside a boxed value: generated code unboxes with these. */
modelica_integer qvx_unbox_integer(void* x);
modelica_real qvx_unbox_real(void* x);
modelica_string qvx_unbox_string(void* x);
/* The list and option built-ins that generated match code calls: the
 * element at a position counted from 1, the list without its first cell,
 * and the tests for the empty list and NONE. The forms qvx_try_* return 0
 * for a position below 1 or past the end and for the empty list, 1 with
 * the result stored otherwise. Called from C, listGet and listRest make such
 * a position or list a runtime error; generated match code (where
 * MODELICA_META_BUILTINS is defined) has forms of them that fail the case
 * instead, declared below. */
int qvx_try_list_get(void* lst, modelica_integer i, void** r);
int qvx_try_list_rest(void* lst, void** r);
#ifndef MODELICA_META_BUILTINS
void* listGet(void* lst, modelica_integer i);
void* listRest(void* lst);
#endif
modelica_boolean listEmpty(void* lst);
modelica_boolean optionNone(void* opt);

int qvx_boxes_equal(void* a, void* b);

/* ---- the built-in functions of meta-language code ------------------------
 * The C forms behind the built-ins that generated meta-language code calls
 * by name (intAdd, stringAppend, listLength, ...; their C++ names below).
 * Integers wrap in 32 bits. Strings that they return lie in the char pool,
 * list and array elements are boxed values. A built-in that can fail (an
 * index out of range, a zero divisor) has a form qvx_try_* that returns 0
 * on failure and 1 with the result stored otherwise. */
modelica_integer qvx_int_add(modelica_integer a, modelica_integer b);
modelica_integer qvx_int_sub(modelica_integer a, modelica_integer b);
modelica_integer qvx_int_mul(modelica_integer a, modelica_integer b);
int qvx_try_int_div(modelica_integer a, modelica_integer b, modelica_integer* r);
int qvx_try_int_mod(modelica_integer a, modelica_integer b, modelica_integer* r);
modelica_integer qvx_int_abs(modelica_integer a);
modelica_integer qvx_int_neg(modelica_integer a);
/* The decimal text ("-12"), a pool string. */
modelica_string qvx_int_string(modelica_integer a);
int qvx_try_real_div(modelica_real x, modelica_real y, modelica_real* r);
int qvx_try_real_mod(modelica_real x, modelica_real y, modelica_real* r);
int qvx_try_real_ln(modelica_real x, modelica_real* r);
int qvx_try_real_sqrt(modelica_real x, modelica_real* r);
/* floor(x), when it is an Integer. */
int qvx_try_real_int(modelica_real x, modelica_integer* r);
/* "%.15g", ".0" added to a whole number, exponents of two digits at least. */
modelica_string qvx_real_string(modelica_real x);
/* The first byte as a signed 8-bit number; "" gives 0. */
modelica_integer qvx_string_char_int(modelica_string c);
modelica_string qvx_int_string_char(modelica_integer n);
/* Decimal digits after an optional "-", up to the first other byte. */
modelica_integer qvx_string_int(modelica_string s);
modelica_metatype qvx_string_list_string_char(modelica_string s);
modelica_string qvx_list_string_char_string(modelica_metatype chars);
modelica_string qvx_string_append_list(modelica_metatype strings);
modelica_string qvx_string_append(modelica_string a, modelica_string b);
/* Positions count from 1. */
int qvx_try_string_get_string_char(modelica_string s, modelica_integer i, modelica_string* r);
int qvx_try_string_update_string_char(modelica_string s, modelica_string c, modelica_integer i,
                                      modelica_string* r);
/* -1, 0 or 1 as the texts compare byte by byte (bytes unsigned). */
modelica_integer qvx_string_compare(modelica_string a, modelica_string b);
modelica_metatype qvx_list_append(modelica_metatype l1, modelica_metatype l2);
modelica_metatype qvx_list_reverse(modelica_metatype l);
modelica_integer qvx_list_length(modelica_metatype l);
modelica_boolean qvx_list_member(modelica_metatype l, modelica_metatype x);
/* listNth and listDelete count from 0. */
int qvx_try_list_nth(modelica_metatype l, modelica_integer i, modelica_metatype* r);
int qvx_try_list_delete(modelica_metatype l, modelica_integer i, modelica_metatype* r);
/* Meta arrays: boxes of constructor 255 whose slots are the elements;
 * positions count from 1; arrayUpdate stores in place. */
modelica_integer qvx_array_length(modelica_metatype a);
int qvx_try_array_get(modelica_metatype a, modelica_integer i, modelica_metatype* r);
int qvx_try_array_create(modelica_integer n, modelica_metatype x, modelica_metatype* r);
modelica_metatype qvx_array_list(modelica_metatype a);
modelica_metatype qvx_list_array(modelica_metatype l);
int qvx_try_array_update(modelica_metatype a, modelica_integer i, modelica_metatype x);
modelica_metatype qvx_array_copy(modelica_metatype a);
modelica_metatype qvx_array_add(modelica_metatype a, modelica_metatype x);
/* Writes the text on standard output and flushes it. */
void qvx_print_string(modelica_string s);
/* 0, 1, 2, ... */
modelica_integer qvx_tick(void);
/* The processor time used so far, in seconds (the built-in clock()). */
modelica_real qvx_clock(void);

int qvx_uniontype_metarecord_typedef_equal(void* value, int index, int fieldNums,
                                           const char* name);
/* Writes the value to standard error. */
void qvx_print(void* value);

/* ---- type descriptions --------------------------------------------------
 * One argument or result of a compiled function. Argument arrays end with
 * a TYPE_DESC_NONE description. With retval set (a result) the description
 * owns its data on the C heap; without, the data lies in the pool. */

enum type_desc_e {
  TYPE_DESC_NONE = 0,
  TYPE_DESC_REAL = 1,
  TYPE_DESC_REAL_ARRAY = 2,
  TYPE_DESC_INT = 3,
  TYPE_DESC_INT_ARRAY = 4,
  TYPE_DESC_BOOL = 5,
  TYPE_DESC_BOOL_ARRAY = 6,
  TYPE_DESC_STRING = 7,
  TYPE_DESC_STRING_ARRAY = 8,
  TYPE_DESC_TUPLE = 9,
  TYPE_DESC_COMPLEX = 10,
  TYPE_DESC_RECORD = 11,
  TYPE_DESC_FUNCTION = 12,
  TYPE_DESC_QVX = 13,
  TYPE_DESC_NORETCALL = 14
};

/* Emitted by the code generators, one per record type ("<C name>__desc"). */
struct record_description {
  const char* path;         /* the class path joined by "_" ("_" in a name as "__") */
  const char* name;         /* the class path joined by "." */
  const char** fieldNames;  /* member names in declaration order */
};

typedef struct type_desc_s type_description;

struct type_desc_s {
  int32_t type; /* enum type_desc_e */
  unsigned char retval : 1;
  union {
    modelica_real real;
    MODELICA_GLOBAL_TYPE(real_array) real_array;
    modelica_integer integer;
    MODELICA_GLOBAL_TYPE(integer_array) int_array;
    modelica_boolean boolean;
    MODELICA_GLOBAL_TYPE(boolean_array) bool_array;
    modelica_string string;
    MODELICA_GLOBAL_TYPE(string_array) string_array;
    struct {
      uint32_t elements;
      type_description* element;
    } tuple;
    modelica_complex complex;
    struct {
      const char* record_name;
      uint32_t elements;
      char** name;
      type_description* element;
    } record;
    modelica_fnptr function;
    void* qvx;
  } data;
};

void init_type_description(type_description* desc);
void free_type_description(type_description* desc);
type_description* add_tuple_member(type_description* desc);
type_description* add_modelica_record_member(type_description* desc, const char* name,
                                             size_t len);
void print_type_description(const type_description* desc);

/* ---- argument and result passing ----------------------------------------
 * A wrapper reads its inputs in order (each read advances the cursor by one
 * description and returns 0, or -1 with a report on standard error) and
 * writes its outputs in order (several outputs make a TYPE_DESC_TUPLE). */

int read_modelica_real(type_description** descptr, modelica_real* data);
int read_modelica_integer(type_description** descptr, modelica_integer* data);
int read_modelica_boolean(type_description** descptr, modelica_boolean* data);
int read_modelica_string(type_description** descptr, modelica_string* data);
int read_modelica_complex(type_description** descptr, modelica_complex* data);
int read_modelica_fnptr(type_description** descptr, modelica_fnptr* data);
int read_modelica_metatype(type_description** descptr, modelica_metatype* data);
int read_real_array(type_description** descptr, real_array* arr);
int read_integer_array(type_description** descptr, integer_array* arr);
int read_boolean_array(type_description** descptr, boolean_array* arr);
int read_string_array(type_description** descptr, string_array* arr);
/* Then the addresses of every leaf member, depth first. */
int read_modelica_record(type_description** descptr, ...);

void write_modelica_real(type_description* desc, const modelica_real* data);
void write_modelica_integer(type_description* desc, const modelica_integer* data);
void write_modelica_boolean(type_description* desc, const modelica_boolean* data);
void write_modelica_string(type_description* desc, const modelica_string* data);
void write_modelica_complex(type_description* desc, const modelica_complex* data);
void write_modelica_fnptr(type_description* desc, const modelica_fnptr* data);
void write_modelica_metatype(type_description* desc, const modelica_metatype* data);
void write_real_array(type_description* desc, const real_array* arr);
void write_integer_array(type_description* desc, const integer_array* arr);
void write_boolean_array(type_description* desc, const boolean_array* arr);
void write_string_array(type_description* desc, const string_array* arr);
/* The record's description, then pairs (kind, value address); a nested
 * record is TYPE_DESC_RECORD, its description and its own pairs up to its
 * TYPE_DESC_NONE; the list ends with TYPE_DESC_NONE. */
void write_modelica_record(type_description* desc, void* rec_desc, ...);
void write_noretcall(type_description* desc);

/* The wrapper a library of compiled functions exports as "in_<C name>". */
typedef int (*modelica_wrapper_fn)(type_description* inArgs, type_description* outVar);

/* Calls the wrapper with a jump point set, so that an error exit inside it
 * ends the call: the result is the wrapper's status, or -1 after an error
 * exit with *error_text pointing to its text (valid until the next error
 * exit). */
int call_compiled_function_guarded(modelica_wrapper_fn fn, type_description* inArgs,
                                   type_description* outVar, const char** error_text);
/* The kind (MODELICA_ERROR_...) of the last error exit inside a guarded call. */
int modelica_guarded_error_kind(void);
/* The jump point of the innermost guarded call (null when none runs), and
 * its restoration after a guarded call that never returned: one that a C++
 * exception of compiled code (a match that fits no case) left. */
void* compiled_call_guard(void);
void restore_compiled_call_guard(void* guard);

#ifdef __cplusplus
}

/* The built-ins of meta-language code under the names that code calls,
 * with the argument order of their declarations: declared where
 * MODELICA_META_BUILTINS is defined before this header (the generated files
 * of such code, which are C++), so that other code keeps these names for its
 * own functions. A built-in that fails throws, as a failed case does, so
 * that a matchcontinue goes on with its next case. */
#ifdef MODELICA_META_BUILTINS
#define MODELICA_META_FAIL_UNLESS(ok) \
  do {                                \
    if (!(ok)) throw 1;               \
  } while (0)
inline modelica_boolean boolAnd(modelica_boolean x, modelica_boolean y) { return x && y; }
inline modelica_boolean boolOr(modelica_boolean x, modelica_boolean y) { return x || y; }
inline modelica_boolean boolNot(modelica_boolean x) { return !x; }
inline modelica_integer intAdd(modelica_integer x, modelica_integer y) { return qvx_int_add(x, y); }
inline modelica_integer intSub(modelica_integer x, modelica_integer y) { return qvx_int_sub(x, y); }
inline modelica_integer intMul(modelica_integer x, modelica_integer y) { return qvx_int_mul(x, y); }
inline modelica_integer intDiv(modelica_integer x, modelica_integer y) {
  modelica_integer r;
  MODELICA_META_FAIL_UNLESS(qvx_try_int_div(x, y, &r));
  return r;
}
inline modelica_integer intMod(modelica_integer x, modelica_integer y) {
  modelica_integer r;
  MODELICA_META_FAIL_UNLESS(qvx_try_int_mod(x, y, &r));
  return r;
}
inline modelica_integer intMax(modelica_integer x, modelica_integer y) { return x > y ? x : y; }
inline modelica_integer intMin(modelica_integer x, modelica_integer y) { return x < y ? x : y; }
inline modelica_integer intAbs(modelica_integer x) { return qvx_int_abs(x); }
inline modelica_integer intNeg(modelica_integer x) { return qvx_int_neg(x); }
inline modelica_boolean intLt(modelica_integer x, modelica_integer y) { return x < y; }
inline modelica_boolean intLe(modelica_integer x, modelica_integer y) { return x <= y; }
inline modelica_boolean intEq(modelica_integer x, modelica_integer y) { return x == y; }
inline modelica_boolean intNe(modelica_integer x, modelica_integer y) { return x != y; }
inline modelica_boolean intGe(modelica_integer x, modelica_integer y) { return x >= y; }
inline modelica_boolean intGt(modelica_integer x, modelica_integer y) { return x > y; }
inline modelica_real intReal(modelica_integer x) { return (modelica_real)x; }
inline modelica_string intString(modelica_integer x) { return qvx_int_string(x); }
inline modelica_real realAdd(modelica_real x, modelica_real y) { return x + y; }
inline modelica_real realSub(modelica_real x, modelica_real y) { return x - y; }
inline modelica_real realMul(modelica_real x, modelica_real y) { return x * y; }
inline modelica_real realDiv(modelica_real x, modelica_real y) {
  modelica_real r;
  MODELICA_META_FAIL_UNLESS(qvx_try_real_div(x, y, &r));
  return r;
}
inline modelica_real realMod(modelica_real x, modelica_real y) {
  modelica_real r;
  MODELICA_META_FAIL_UNLESS(qvx_try_real_mod(x, y, &r));
  return r;
}
inline modelica_real realPow(modelica_real x, modelica_real y) { return pow(x, y); }
inline modelica_real realMax(modelica_real x, modelica_real y) { return y > x ? y : x; }
inline modelica_real realMin(modelica_real x, modelica_real y) { return x > y ? y : x; }
inline modelica_real realAbs(modelica_real x) { return x < 0 ? -x : x; }
inline modelica_real realNeg(modelica_real x) { return -x; }
inline modelica_real realCos(modelica_real x) { return cos(x); }
inline modelica_real realSin(modelica_real x) { return sin(x); }
inline modelica_real realAtan(modelica_real x) { return atan(x); }
inline modelica_real realExp(modelica_real x) { return exp(x); }
inline modelica_real realLn(modelica_real x) {
  modelica_real r;
  MODELICA_META_FAIL_UNLESS(qvx_try_real_ln(x, &r));
  return r;
}
inline modelica_real realFloor(modelica_real x) { return floor(x); }
inline modelica_real realSqrt(modelica_real x) {
  modelica_real r;
  MODELICA_META_FAIL_UNLESS(qvx_try_real_sqrt(x, &r));
  return r;
}
inline modelica_boolean realLt(modelica_real x, modelica_real y) { return x < y; }
inline modelica_boolean realLe(modelica_real x, modelica_real y) { return x <= y; }
inline modelica_boolean realEq(modelica_real x, modelica_real y) { return x == y; }
inline modelica_boolean realNe(modelica_real x, modelica_real y) { return !(x == y); }
inline modelica_boolean realGe(modelica_real x, modelica_real y) { return x >= y; }
inline modelica_boolean realGt(modelica_real x, modelica_real y) { return x > y; }
inline modelica_integer realInt(modelica_real x) {
  modelica_integer r;
  MODELICA_META_FAIL_UNLESS(qvx_try_real_int(x, &r));
  return r;
}
inline modelica_string realString(modelica_real x) { return qvx_real_string(x); }
inline modelica_integer stringCharInt(modelica_string x) { return qvx_string_char_int(x); }
inline modelica_string intStringChar(modelica_integer x) { return qvx_int_string_char(x); }
inline modelica_integer stringInt(modelica_string x) { return qvx_string_int(x); }
inline modelica_metatype stringListStringChar(modelica_string x) { return qvx_string_list_string_char(x); }
inline modelica_string listStringCharString(modelica_metatype x) { return qvx_list_string_char_string(x); }
inline modelica_string stringAppendList(modelica_metatype x) { return qvx_string_append_list(x); }
inline modelica_integer stringLength(modelica_string x) { return (modelica_integer)strlen(x); }
inline modelica_string stringGetStringChar(modelica_string s, modelica_integer i) {
  modelica_string r;
  MODELICA_META_FAIL_UNLESS(qvx_try_string_get_string_char(s, i, &r));
  return r;
}
inline modelica_string stringAppend(modelica_string a, modelica_string b) { return qvx_string_append(a, b); }
inline modelica_string stringUpdateStringChar(modelica_string s, modelica_string c, modelica_integer i) {
  modelica_string r;
  MODELICA_META_FAIL_UNLESS(qvx_try_string_update_string_char(s, c, i, &r));
  return r;
}
inline modelica_boolean stringEqual(modelica_string a, modelica_string b) { return strcmp(a, b) == 0; }
inline modelica_integer stringCompare(modelica_string a, modelica_string b) { return qvx_string_compare(a, b); }
inline modelica_metatype listAppend(modelica_metatype a, modelica_metatype b) { return qvx_list_append(a, b); }
inline modelica_metatype listReverse(modelica_metatype l) { return qvx_list_reverse(l); }
inline modelica_integer listLength(modelica_metatype l) { return qvx_list_length(l); }
inline modelica_boolean listMember(modelica_metatype lst, modelica_metatype el) { return qvx_list_member(lst, el); }
inline modelica_metatype listNth(modelica_metatype lst, modelica_integer ix) {
  modelica_metatype r;
  MODELICA_META_FAIL_UNLESS(qvx_try_list_nth(lst, ix, &r));
  return r;
}
inline modelica_metatype listDelete(modelica_metatype lst, modelica_integer ix) {
  modelica_metatype r;
  MODELICA_META_FAIL_UNLESS(qvx_try_list_delete(lst, ix, &r));
  return r;
}
inline modelica_metatype listGet(modelica_metatype lst, modelica_integer ix) {
  modelica_metatype r;
  MODELICA_META_FAIL_UNLESS(qvx_try_list_get(lst, ix, &r));
  return r;
}
inline modelica_metatype listRest(modelica_metatype lst) {
  modelica_metatype r;
  MODELICA_META_FAIL_UNLESS(qvx_try_list_rest(lst, &r));
  return r;
}
inline modelica_integer arrayLength(modelica_metatype a) { return qvx_array_length(a); }
inline modelica_metatype arrayGet(modelica_metatype a, modelica_integer i) {
  modelica_metatype r;
  MODELICA_META_FAIL_UNLESS(qvx_try_array_get(a, i, &r));
  return r;
}
inline modelica_metatype arrayCreate(modelica_integer n, modelica_metatype x) {
  modelica_metatype r;
  MODELICA_META_FAIL_UNLESS(qvx_try_array_create(n, x, &r));
  return r;
}
inline modelica_metatype arrayList(modelica_metatype a) { return qvx_array_list(a); }
inline modelica_metatype listArray(modelica_metatype l) { return qvx_list_array(l); }
inline modelica_metatype arrayUpdate(modelica_metatype a, modelica_integer i, modelica_metatype x) {
  MODELICA_META_FAIL_UNLESS(qvx_try_array_update(a, i, x));
  return a;
}
inline modelica_metatype arrayCopy(modelica_metatype a) { return qvx_array_copy(a); }
inline modelica_metatype arrayAdd(modelica_metatype a, modelica_metatype x) { return qvx_array_add(a, x); }
inline void print(modelica_string s) { qvx_print_string(s); }
inline modelica_integer tick(void) { return qvx_tick(); }
/* The equation that two values are equal: it fails when they are not. */
inline void equality(modelica_metatype a, modelica_metatype b) { MODELICA_META_FAIL_UNLESS(qvx_boxes_equal(a, b)); }
#undef MODELICA_META_FAIL_UNLESS
#endif /* MODELICA_META_BUILTINS */
#endif

#endif /* MODELICA_H_ */
