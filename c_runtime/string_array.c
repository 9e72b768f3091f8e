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

/* The elements of a String array of the model (consecutive places in model
 * data) each get their own copy of its element's text. */
void set_string_array_variables(const string_array* source, char** dest) {
  RT_REQUIRE(base_array_ok(source));
  RT_REQUIRE(dest != NULL);
  const modelica_string* texts = (const modelica_string*)source->data;
  size_t n = (size_t)base_array_element_count(source);
  for (size_t i = 0; i < n; ++i) set_string_variable(&dest[i], texts[i]);
}
