/* Index specifications of the slicing operations: checks, construction,
 * the odometer over index vectors and the debug printers. */
#include <stdio.h>

#include "runtime_internal.h"

/* Describes which elements a slice selects, with a size and a vector of positions counted from 1
   for each dimension. Size 0 marks a scalar subscript held in the vector's first entry, a larger
   size gives the number of entries, and a null vector selects the whole dimension and must have
   size 1. index_spec_ok has to pass before index_spec_fit_base_array, which follows the pointers
   without testing the outer ones. */
int index_spec_ok(const index_spec_t* s) {
  if (s == NULL || s->ndims < 0 || s->dim_size == NULL || s->index == NULL) return 0;
  for (int i = 0; i < s->ndims; ++i) {
    if (s->dim_size[i] < 0) return 0;
    if (s->index[i] == NULL && s->dim_size[i] != 1) {
      fprintf(stderr, "index[%d] == 0, size == %d\n", i, s->dim_size[i]);
      fflush(stderr);
      return 0;
    }
  }
  return 1;
}

int index_spec_fit_base_array(const index_spec_t* s, const base_array_t* a) {
  if (s->ndims != a->ndims) return 0;
  for (int i = 0; i < s->ndims; ++i) {
    if (s->dim_size[i] == 0) {
      /* A missing vector reads as subscript 0, which the range test below refuses. */
      int subscript = s->index[i] ? s->index[i][0] : 0;
      if (subscript < 1 || subscript > a->dim_size[i]) {
        fprintf(stderr, "scalar s->index[%d][0] == %d incorrect, a->dim_size[%d] == %d\n", i,
                subscript, i, a->dim_size[i]);
        fflush(stderr);
        return 0;
      }
    } else if (s->index[i] != NULL) {
      for (int j = 0; j < s->dim_size[i]; ++j) {
        int entry = s->index[i][j];
        if (entry < 1 || entry > a->dim_size[i]) {
          fprintf(stderr, "array s->index[%d][%d] == %d incorrect, a->dim_size[%d] == %d\n", i,
                  j, entry, i, a->dim_size[i]);
          fflush(stderr);
          return 0;
        }
      }
    }
  }
  return 1;
}

/* The variable arguments come in threes: size, vector, kind. The vectors are stored by pointer, so
   they must outlive the specification. */
void create_index_spec(index_spec_t* dest, int ndims, ...) {
  RT_REQUIRE(ndims >= 0);
  dest->ndims = ndims;
  dest->dim_size = size_alloc(ndims);
  dest->index = index_alloc(ndims);
  dest->index_kind = char_alloc(ndims);
  va_list ap;
  va_start(ap, ndims);
  for (int i = 0; i < ndims; ++i) {
    dest->dim_size[i] = va_arg(ap, int);
    int* vector = va_arg(ap, int*);
    char kind = (char)va_arg(ap, int);
    /* A whole dimension has no vector: generated code passes a plain 0,
     * which need not fill a pointer's width. */
    dest->index[i] = kind == 'W' ? NULL : vector;
    dest->index_kind[i] = kind;
  }
  va_end(ap);
}

/* ndims and dim_size must be set beforehand. The new vectors are not filled in, and a dimension of
   size 0 gets a null one. */
void index_spec_alloc_indices(index_spec_t* s) {
  s->index = index_alloc(s->ndims);
  for (int i = 0; i < s->ndims; ++i)
    s->index[i] = s->dim_size[i] > 0 ? size_alloc(s->dim_size[i]) : NULL;
}

int* make_index_array(int n, ...) {
  RT_REQUIRE(n >= 0);
  int* v = size_alloc(n);
  va_list ap;
  va_start(ap, n);
  for (int i = 0; i < n; ++i) v[i] = va_arg(ap, int);
  va_end(ap);
  return v;
}

/* Steps idx with the last position fastest and returns 1 once it has wrapped to all zeros. With
   counts {2, 3}, {0, 2} becomes {1, 0} and returns 0, while {1, 2} becomes {0, 0} and returns 1. */
int index_vector_next(int n, int* idx, const int* counts) {
  for (int i = n - 1; i >= 0; --i) {
    if (++idx[i] < counts[i]) return 0;
    idx[i] = 0;
  }
  return 1;
}

void print_size_vector(int n, const int* v) {
  printf("{");
  for (int i = 0; i < n; ++i) printf(i ? ",%d" : "%d", v[i]);
  printf("}\n");
}

void print_index_spec(const index_spec_t* s) {
  printf("[");
  for (int i = 0; i < s->ndims; ++i) {
    if (i) printf(", ");
    /* The layout follows index_kind alone, so it must agree with the sizes and vectors. */
    switch (s->index_kind[i]) {
      case 'A':
        printf("{");
        for (int j = 0; j < s->dim_size[i]; ++j) printf(j ? ",%d" : "%d", s->index[i][j]);
        printf("}");
        break;
      case 'S':
        printf("%d", s->index[i][0]);
        break;
      case 'W':
        printf(":");
        break;
      default:
        printf("INVALID TYPE %c.", s->index_kind[i]);
        break;
    }
  }
  printf("]");
}
