/* Type descriptions: one argument or result of a compiled function; their
 * initialisation, members, release and debug print. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime_internal.h"

/* Builds, releases and prints a tree of tagged values, in which the type tag decides which part of
   data is read. A description starts zeroed with the tag TYPE_DESC_NONE; once its tag is tuple or
   record, the two add functions append children that the caller fills in through the returned
   pointer. Release and printing both switch on the tag and recurse into the children. The retval
   flag decides at release whether the memory goes to free or back through the runtime's own
   release functions. */
void init_type_description(type_description* desc) {
  memset(desc, 0, sizeof *desc);
  desc->type = TYPE_DESC_NONE;
  desc->retval = 0;
}

/* The release function gets an element count and no address, so the sizes must still be those of
   the allocation: an array of sizes 2 and 3 gives back 6 elements. */
static void free_pool_array(type_description* desc, base_array_t* a, void (*give)(int)) {
  RT_REQUIRE(base_array_ok(a));
  give(base_array_element_count(a));
}

/* Each child is released by its own retval, not its parent's, and retval starts at 0, so whoever
   stores heap memory in a child must set the child's flag too. The pointers and counts in desc
   stay as they were; initialise it again before another use. */
void free_type_description(type_description* desc) {
  switch (desc->type) {
    case TYPE_DESC_REAL_ARRAY:
    case TYPE_DESC_INT_ARRAY:
    case TYPE_DESC_BOOL_ARRAY: {
      base_array_t* a = desc->type == TYPE_DESC_REAL_ARRAY  ? &desc->data.real_array
                        : desc->type == TYPE_DESC_INT_ARRAY ? &desc->data.int_array
                                                            : &desc->data.bool_array;
      if (desc->retval) {
        free(a->dim_size);
        free(a->data);
      } else {
        free_pool_array(desc, a,
                        desc->type == TYPE_DESC_REAL_ARRAY  ? real_free
                        : desc->type == TYPE_DESC_INT_ARRAY ? integer_free
                                                            : boolean_free);
      }
      break;
    }
    case TYPE_DESC_STRING:
      if (desc->retval)
        free((void*)desc->data.string);
      else
        free_modelica_string(&desc->data.string);
      break;
    case TYPE_DESC_STRING_ARRAY: {
      base_array_t* a = &desc->data.string_array;
      if (desc->retval) {
        /* The count and the data pointer are read first, since the texts must go before the array
           that holds their addresses. */
        int n = base_array_element_count(a);
        modelica_string* texts = (modelica_string*)a->data;
        /* Every non-null text is freed on its own, so with retval set no two elements may share a
           text and none may be a literal. */
        for (int i = 0; i < n; ++i)
          if (texts[i]) free((void*)texts[i]);
        free(a->dim_size);
        free(a->data);
      } else {
        free_pool_array(desc, a, string_free);
      }
      break;
    }
    case TYPE_DESC_TUPLE:
      /* Children go first, because the block that holds them is freed right after. */
      for (uint32_t i = 0; i < desc->data.tuple.elements; ++i)
        free_type_description(&desc->data.tuple.element[i]);
      if (desc->data.tuple.elements) free(desc->data.tuple.element);
      break;
    case TYPE_DESC_RECORD:
      for (uint32_t i = 0; i < desc->data.record.elements; ++i) {
        free(desc->data.record.name[i]);
        free_type_description(&desc->data.record.element[i]);
      }
      if (desc->data.record.elements) {
        free(desc->data.record.element);
        free(desc->data.record.name);
      }
      break;
    /* Scalars and TYPE_DESC_NONE own no memory. */
    default:
      break;
  }
}

/* Growing the array may move it, so pointers returned for earlier members are no longer valid
   after this call; fill in one member before adding the next. With 4 members present, the new one
   gets index 4 and the count becomes 5. */
type_description* add_tuple_member(type_description* desc) {
  RT_REQUIRE(desc->type == TYPE_DESC_TUPLE);
  uint32_t n = desc->data.tuple.elements;
  desc->data.tuple.element = (type_description*)rt_realloc(
      desc->data.tuple.element, (size_t)(n + 1) * sizeof(type_description));
  desc->data.tuple.elements = n + 1;
  type_description* member = &desc->data.tuple.element[n];
  /* The added slot holds indeterminate bytes; without this, a release or print would switch on a
     random tag. */
  init_type_description(member);
  return member;
}

/* Names and elements are parallel arrays sharing one index, so both grow before the count does. As
   with tuples, earlier member pointers may become invalid. Equal names are not detected. */
type_description* add_modelica_record_member(type_description* desc, const char* name,
                                             size_t len) {
  RT_REQUIRE(desc->type == TYPE_DESC_RECORD);
  uint32_t n = desc->data.record.elements;
  desc->data.record.name =
      (char**)rt_realloc(desc->data.record.name, (size_t)(n + 1) * sizeof(char*));
  desc->data.record.element = (type_description*)rt_realloc(
      desc->data.record.element, (size_t)(n + 1) * sizeof(type_description));
  desc->data.record.name[n] = rt_strdup_n(name, len);
  desc->data.record.elements = n + 1;
  type_description* member = &desc->data.record.element[n];
  init_type_description(member);
  return member;
}

static void print_array(const char* title, const base_array_t* a, int kind) {
  fprintf(stderr, "%s [%d] (", title, a->ndims);
  for (int i = 0; i < a->ndims; ++i) fprintf(stderr, "%d, ", a->dim_size[i]);
  fprintf(stderr, ")\n");
  /* Only vectors show their values; for sizes 2 and 3 the output ends after "[2] (2, 3, )". */
  if (a->ndims != 1) return;
  fprintf(stderr, "\t[");
  for (int i = 0; i < a->dim_size[0]; ++i) {
    switch (kind) {
      case TYPE_DESC_REAL_ARRAY:
        fprintf(stderr, "%g, ", ((const modelica_real*)a->data)[i]);
        break;
      case TYPE_DESC_INT_ARRAY:
        fprintf(stderr, "%d, ", (int)((const modelica_integer*)a->data)[i]);
        break;
      case TYPE_DESC_BOOL_ARRAY:
        fprintf(stderr, "%c, ", ((const modelica_boolean*)a->data)[i] ? 'T' : 'F');
        break;
      default:
        fprintf(stderr, "%s, ", ((const modelica_string*)a->data)[i]);
        break;
    }
  }
  fprintf(stderr, "]\n");
}

static void print_description(const type_description* desc) {
  fprintf(stderr, "TYPE[%d] -> ", (int)desc->type);
  switch (desc->type) {
    case TYPE_DESC_NONE:
      fprintf(stderr, "NONE\n");
      break;
    case TYPE_DESC_REAL:
      fprintf(stderr, "REAL: %g\n", desc->data.real);
      break;
    case TYPE_DESC_INT:
      fprintf(stderr, "INT: %d\n", (int)desc->data.integer);
      break;
    case TYPE_DESC_BOOL:
      fprintf(stderr, "BOOL: %c\n", desc->data.boolean ? 't' : 'f');
      break;
    case TYPE_DESC_STRING:
      fprintf(stderr, "STR: '%s'\n", desc->data.string);
      break;
    case TYPE_DESC_REAL_ARRAY:
      print_array("REAL ARRAY", &desc->data.real_array, desc->type);
      break;
    case TYPE_DESC_INT_ARRAY:
      print_array("INT ARRAY", &desc->data.int_array, desc->type);
      break;
    case TYPE_DESC_BOOL_ARRAY:
      print_array("BOOL ARRAY", &desc->data.bool_array, desc->type);
      break;
    case TYPE_DESC_STRING_ARRAY:
      print_array("STRING ARRAY", &desc->data.string_array, desc->type);
      break;
    case TYPE_DESC_TUPLE:
      fprintf(stderr, "TUPLE (%u):\n", (unsigned)desc->data.tuple.elements);
      for (uint32_t i = 0; i < desc->data.tuple.elements; ++i) {
        /* The tab indents only the child's first line, so deeper levels do not line up by depth. */
        fprintf(stderr, "\t");
        print_description(&desc->data.tuple.element[i]);
      }
      break;
    case TYPE_DESC_COMPLEX:
      fprintf(stderr, "COMPLEX\n");
      break;
    case TYPE_DESC_RECORD:
      fprintf(stderr, "RECORD: %s ",
              desc->data.record.record_name ? desc->data.record.record_name : "[no name]");
      if (desc->data.record.elements)
        fprintf(stderr, "has the following members:\n");
      else
        fprintf(stderr, "has no members!?\n");
      for (uint32_t i = 0; i < desc->data.record.elements; ++i) {
        fprintf(stderr, "NAME: %s\n", desc->data.record.name[i]);
        print_description(&desc->data.record.element[i]);
      }
      break;
    default:
      fprintf(stderr, "UNKNOWN: Values.Value!\n");
      break;
  }
}

/* The recursion sits in print_description, so the flush happens once, after the whole tree. */
void print_type_description(const type_description* desc) {
  print_description(desc);
  fflush(stderr);
}
