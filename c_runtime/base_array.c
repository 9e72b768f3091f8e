/* The array header shared by the four element families: checks, shapes and
 * index arithmetic. Sizes come from the size pool. */
#include <stdio.h>

#include "runtime_internal.h"

/* Fills in, checks and indexes array headers, which hold a data pointer, a dimension count and a
   size vector. The functions that give a header its shape take that vector from the size pool, so
   it is valid only until the pool is released below it. The yes/no tests return 0 on a mismatch,
   and the check and require functions stop at it through RT_REQUIRE or rt_error. The flat index
   functions work in row-major order, the last dimension varying fastest. */
void base_array_create(base_array_t* dest, void* data, int ndims, va_list ap) {
  RT_REQUIRE(ndims >= 0);
  dest->data = data;
  dest->ndims = ndims;
  dest->dim_size = size_alloc(ndims);
  for (int i = 0; i < ndims; ++i) dest->dim_size[i] = va_arg(ap, int);
}

/* The tests run in this order because each one makes the next read possible. Sizes of 0 pass. A
   null dim_size is refused even with no dimensions, and size_alloc(0) still returns a non-null
   pointer, so scalar shapes pass. */
int base_array_ok(const base_array_t* a) {
  if (a == NULL) {
    fprintf(stderr, "base_array: array is NULL!\n");
    fflush(stderr);
    return 0;
  }
  if (a->ndims < 0) {
    fprintf(stderr, "base_array: the number of array dimensions are < 0!\n");
    fflush(stderr);
    return 0;
  }
  if (a->dim_size == NULL) {
    fprintf(stderr, "base_array: array dimensions sizes are NULL!\n");
    fflush(stderr);
    return 0;
  }
  for (int i = 0; i < a->ndims; ++i) {
    if (a->dim_size[i] < 0) {
      fprintf(stderr, "base_array: array dimension size for dimension %d is < 0!\n", i);
      fflush(stderr);
      return 0;
    }
  }
  return 1;
}

/* The dimension counts are compared first, so the loop stays inside both size vectors. */
int base_array_shape_eq(const base_array_t* a, const base_array_t* b) {
  if (a->ndims != b->ndims) {
    fprintf(stderr, "a->ndims != b->ndims, %d != %d\n", a->ndims, b->ndims);
    fflush(stderr);
    return 0;
  }
  for (int i = 0; i < a->ndims; ++i) {
    if (a->dim_size[i] != b->dim_size[i]) {
      fprintf(stderr, "a->dim_size[%d] != b->dim_size[%d], %d != %d\n", i, i, a->dim_size[i],
              b->dim_size[i]);
      fflush(stderr);
      return 0;
    }
  }
  return 1;
}

/* With no dimensions the loop does not run and the answer is 1; a size of 0 gives 0. */
int base_array_one_element_ok(const base_array_t* a) {
  for (int i = 0; i < a->ndims; ++i)
    if (a->dim_size[i] != 1) return 0;
  return 1;
}

void base_array_check_same_shape(base_array_t* const* elements, int n) {
  /* An empty list has no elements[0] to read. */
  if (n <= 0) return;
  const base_array_t* first = elements[0];
  for (int i = 1; i < n; ++i) {
    RT_REQUIRE(elements[i]->ndims == first->ndims);
    for (int d = 0; d < first->ndims; ++d)
      RT_REQUIRE(elements[i]->dim_size[d] == first->dim_size[d]);
  }
}

/* k counts from 1: with k = 2, shapes 2x3 and 2x5 pass, while 2x3 and 4x3 fail. */
void base_array_check_same_shape_except(int k, base_array_t* const* elements, int n) {
  if (n <= 0) return;
  const base_array_t* first = elements[0];
  /* All dimension counts are settled before the loop below indexes the other size vectors. */
  for (int i = 1; i < n; ++i) RT_REQUIRE(elements[i]->ndims == first->ndims);
  for (int d = 0; d < first->ndims; ++d) {
    if (d == k - 1) continue;
    /* An empty dimension other than k is refused, even for a single array. */
    RT_REQUIRE(first->dim_size[d] != 0);
    for (int i = 1; i < n; ++i) RT_REQUIRE(elements[i]->dim_size[d] == first->dim_size[d]);
  }
}

/* The sizes of an array as "[n1, n2, ...]" into buf (at least 64 bytes). */
static void base_array_sizes_text(const base_array_t* a, char* buf, size_t len) {
  size_t used = 0;
  buf[0] = '\0';
  used += (size_t)snprintf(buf + used, len - used, "[");
  /* snprintf returns the length it wanted to write, so used can pass len; testing it keeps len -
     used from wrapping around. A long shape is cut short. */
  for (int i = 0; i < a->ndims && used < len; ++i)
    used += (size_t)snprintf(buf + used, len - used, i ? ", %d" : "%d", a->dim_size[i]);
  if (used < len) snprintf(buf + used, len - used, "]");
}

void base_array_require_same_shape(const base_array_t* a, const base_array_t* b, const char* operation) {
  int same = a->ndims == b->ndims;
  for (int i = 0; same && i < a->ndims; ++i) same = a->dim_size[i] == b->dim_size[i];
  if (same) return;
  char x[128], y[128];
  base_array_sizes_text(a, x, sizeof x);
  base_array_sizes_text(b, y, sizeof y);
  rt_error("Array sizes do not match in %s: %s and %s", operation, x, y);
}

void base_array_require_product_sizes(const base_array_t* a, const base_array_t* b) {
  /* Shapes that are no product at all are the caller's to refuse. */
  if (a->ndims < 1 || a->ndims > 2 || b->ndims < 1 || b->ndims > 2 || (a->ndims == 1 && b->ndims == 1)) return;
  /* The last size of a must equal the first of b: 2x3 times 3x4 compares 3 with 3, and a vector a
     of length 3 uses that same length. */
  if (a->dim_size[a->ndims - 1] == b->dim_size[0]) return;
  char x[128], y[128];
  base_array_sizes_text(a, x, sizeof x);
  base_array_sizes_text(b, y, sizeof y);
  rt_error("Array sizes do not match in matrix multiplication: %s and %s", x, y);
}

int base_array_element_count(const base_array_t* a) {
  /* Zeros are looked for first, so 100000 x 100000 x 0 counts as 0 instead of failing on its
     partial product. */
  for (int i = 0; i < a->ndims; ++i)
    if (a->dim_size[i] == 0) return 0;
  long count = 1;
  for (int i = 0; i < a->ndims; ++i) {
    count *= a->dim_size[i];
    /* Testing after each factor keeps count within int range before the next multiplication. No
       dimensions give 1. */
    if (count > INT32_MAX) rt_error("array of more than %d elements", (int)INT32_MAX);
  }
  return (int)count;
}

void base_array_init_vector(base_array_t* dest, int n, void* data) {
  dest->ndims = 1;
  dest->dim_size = size_alloc(1);
  dest->dim_size[0] = n;
  dest->data = data;
}

void base_array_init_matrix(base_array_t* dest, int rows, int cols, void* data) {
  dest->ndims = 2;
  dest->dim_size = size_alloc(2);
  dest->dim_size[0] = rows;
  dest->dim_size[1] = cols;
  dest->data = data;
}

/* Returns the element count so that the caller can allocate the elements; dest->data is not set
   here. */
int base_array_alloc_shape(base_array_t* dest, int ndims, va_list ap) {
  RT_REQUIRE(ndims >= 0);
  dest->ndims = ndims;
  dest->dim_size = size_alloc(ndims);
  for (int i = 0; i < ndims; ++i) {
    dest->dim_size[i] = va_arg(ap, int);
    /* Negative sizes must be stopped before the product is formed, where two of them would cancel
       out. */
    RT_REQUIRE(dest->dim_size[i] >= 0);
  }
  return base_array_element_count(dest);
}

/* dest gets a size vector of its own and its data is left alone. The two headers must be distinct,
   since dest->dim_size is replaced before the sizes are read. */
void base_array_copy_shape(const base_array_t* source, base_array_t* dest) {
  RT_REQUIRE(base_array_ok(source));
  dest->ndims = source->ndims;
  dest->dim_size = size_alloc(source->ndims);
  for (int i = 0; i < source->ndims; ++i) dest->dim_size[i] = source->dim_size[i];
}

void base_array_copy_shape_reversed(const base_array_t* source, base_array_t* dest) {
  RT_REQUIRE(base_array_ok(source));
  int n = source->ndims;
  dest->ndims = n;
  dest->dim_size = size_alloc(n);
  /* Sizes 2, 3, 4 become 4, 3, 2, as for a transpose. */
  for (int i = 0; i < n; ++i) dest->dim_size[i] = source->dim_size[n - 1 - i];
}

/* Subscripts count from 0: {1, 2} in a 3x4 array gives 1 * 4 + 2 = 6. */
int base_array_flat_index(int ndims, const int* idx, const base_array_t* a) {
  RT_REQUIRE(ndims == a->ndims);
  int index = 0;
  for (int i = 0; i < ndims; ++i) {
    RT_CHECK_INDEX0(idx[i], a->dim_size[i]);
    index = index * a->dim_size[i] + idx[i];
  }
  return index;
}

/* Subscripts count from 1, so (2, 3) in a 3x4 array gives 1 and then 1 * 4 + 3 - 1 = 6. ndims must
   match the array's dimension count. */
int base_array_flat_index_subscripts(const base_array_t* a, int ndims, va_list ap) {
  int index = 0;
  for (int i = 0; i < ndims; ++i) {
    const int k = va_arg(ap, int);
    RT_CHECK_INDEX1(k, a->dim_size[i]);
    index = index * a->dim_size[i] + k - 1;
  }
  return index;
}

int base_array_flat_index_spec(int ndims, const int* idx, const base_array_t* a,
                               const index_spec_t* s) {
  RT_REQUIRE(base_array_ok(a));
  RT_REQUIRE(index_spec_ok(s));
  RT_REQUIRE(index_spec_fit_base_array(s, a));
  RT_REQUIRE(ndims == a->ndims && ndims == s->ndims);
  int index = 0;
  for (int i = 0; i < ndims; ++i) {
    /* Vector entries count from 1, and a null vector uses idx directly. In a 3x4 array with row
       vector {3} and all columns, idx {0, 2} gives row 2, then 2 + 4 * 2 = 10. */
    int position = s->index[i] ? s->index[i][idx[i]] - 1 : idx[i];
    index = position + a->dim_size[i] * index;
  }
  return index;
}

int base_array_ndims(const base_array_t* a) {
  RT_REQUIRE(base_array_ok(a));
  return a->ndims;
}

/* i counts from 1. */
int size_of_dimension_base_array(base_array_t a, int i) {
  RT_REQUIRE(base_array_ok(&a));
  RT_REQUIRE(i >= 1 && i <= a.ndims);
  return a.dim_size[i - 1];
}
