/* Argument and result passing: the reads with which a compiled function's
 * wrapper takes its inputs from the argument array, and the writes with
 * which it gives its outputs to the result description. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "runtime_internal.h"

/* ---- reads ------------------------------------------------------------------ */

static int read_failed(const char* tag, const char* extra, const type_description* desc) {
  /* The tag goes out first and is flushed, so it is visible even if printing the description below
     goes no further. */
  fprintf(stderr, "input failed: %s\n", tag);
  fflush(stderr);
  /* Callers that pass NULL as extra get the tag line alone; the description is printed only
     together with an "Expected ..." text. */
  if (extra) {
    fprintf(stderr, "%s", extra);
    print_type_description(desc);
  }
  fflush(stderr);
  /* The constant -1 lets a reader report and fail in one return statement. */
  return -1;
}

/* The description under the cursor; the cursor moves on by one. */
static type_description* take(type_description** descptr) {
  /* There is no end test here: the caller must not read more arguments than the array holds. The
     cursor also moves when the reader then rejects the type, so a failed read cannot simply be
     tried again with the same cursor. The result is not const because the array readers may
     convert the description in place. */
  type_description* desc = *descptr;
  *descptr = desc + 1;
  return desc;
}

int read_modelica_real(type_description** descptr, modelica_real* data) {
  type_description* desc = take(descptr);
  if (desc->type == TYPE_DESC_REAL) {
    *data = desc->data.real;
    return 0;
  }
  /* An integer is accepted where a real is wanted, so an argument 3 arrives as 3.0. The reverse
     does not hold: read_modelica_integer rejects a real, even one with a whole value. */
  if (desc->type == TYPE_DESC_INT) {
    *data = (modelica_real)desc->data.integer;
    return 0;
  }
  return read_failed("rs type", "Expected real scalar, got:", desc);
}

int read_modelica_integer(type_description** descptr, modelica_integer* data) {
  type_description* desc = take(descptr);
  /* On a mismatch *data is left as it was, so a caller may use it only after a result of 0. */
  if (desc->type != TYPE_DESC_INT) return read_failed("is type", "Expected integer scalar, got:", desc);
  *data = desc->data.integer;
  return 0;
}

int read_modelica_boolean(type_description** descptr, modelica_boolean* data) {
  type_description* desc = take(descptr);
  if (desc->type != TYPE_DESC_BOOL) return read_failed("bs type", "Expected boolean scalar, got:", desc);
  *data = desc->data.boolean;
  return 0;
}

int read_modelica_string(type_description** descptr, modelica_string* data) {
  type_description* desc = take(descptr);
  /* The target receives the pointer held by the description, not a copy of the text, so the text
     must live as long as the target uses it. */
  if (desc->type != TYPE_DESC_STRING) return read_failed("ms type", NULL, desc);
  *data = desc->data.string;
  return 0;
}

int read_modelica_complex(type_description** descptr, modelica_complex* data) {
  type_description* desc = take(descptr);
  if (desc->type != TYPE_DESC_COMPLEX) return read_failed("mc type", NULL, desc);
  *data = desc->data.complex;
  return 0;
}

int read_modelica_fnptr(type_description** descptr, modelica_fnptr* data) {
  type_description* desc = take(descptr);
  if (desc->type != TYPE_DESC_FUNCTION) return read_failed("mc type", NULL, desc);
  *data = desc->data.function;
  return 0;
}

/* The value of a scalar or meta-language description as a meta-language
 * value; 0 when the kind has none. */
static int to_metatype(const type_description* desc, modelica_metatype* data) {
  /* The result convention is the opposite of the readers': 1 is success and 0 is failure. Arrays,
     records, tuples, complex values and functions all end in the default case. */
  switch (desc->type) {
    case TYPE_DESC_REAL:
      *data = qvx_mk_rcon(desc->data.real);
      return 1;
    case TYPE_DESC_INT:
      *data = qvx_mk_icon(desc->data.integer);
      return 1;
    /* A boolean becomes the integer value 1 or 0, so after this step it can't be told from an
       integer argument. */
    case TYPE_DESC_BOOL:
      *data = qvx_mk_icon(desc->data.boolean ? 1 : 0);
      return 1;
    case TYPE_DESC_STRING:
      *data = qvx_mk_scon(desc->data.string);
      return 1;
    /* The description already holds a meta-language value, which is handed on as it stands. */
    case TYPE_DESC_QVX:
      *data = desc->data.qvx;
      return 1;
    default:
      return 0;
  }
}

int read_modelica_metatype(type_description** descptr, modelica_metatype* data) {
  type_description* desc = take(descptr);
  /* The negation turns the 1 or 0 of to_metatype into the readers' 0 or -1. */
  if (!to_metatype(desc, data)) return read_failed("QVX type", NULL, desc);
  return 0;
}

int read_real_array(type_description** descptr, real_array* arr) {
  type_description* desc = take(descptr);
  /* Only the array header is copied. The sizes and the elements stay shared with the description,
     so a write through arr changes the argument too. */
  if (desc->type != TYPE_DESC_REAL_ARRAY) return read_failed("ra type", "Expected real array, got:", desc);
  *arr = desc->data.real_array;
  return 0;
}

/* An empty array came through the bridge as a real array: it becomes an
 * array of the kind asked for, with the same sizes. */
static int empty_real_array(const type_description* desc) {
  const base_array_t* a = &desc->data.real_array;
  /* Only the last dimension is tested: sizes 3 and 0 pass, sizes 0 and 3 do not. The type is
     tested before ndims and dim_size are read, since those fields mean something only when the
     description holds an array. */
  return desc->type == TYPE_DESC_REAL_ARRAY && a->ndims >= 1 && a->dim_size &&
         a->dim_size[a->ndims - 1] == 0;
}

int read_integer_array(type_description** descptr, integer_array* arr) {
  type_description* desc = take(descptr);
  /* The conversion changes the argument itself, so a later read of the same description finds an
     integer array. A real array that is not empty skips this block and is rejected by the type
     test below. */
  if (empty_real_array(desc)) {
    /* The real data is given back while the description still counts as a real array. ndims and
       dim_size stay in place, and the allocation below relies on finding them through int_array,
       which shares its storage with real_array. */
    free_real_array_data(&desc->data.real_array);
    desc->type = TYPE_DESC_INT_ARRAY;
    alloc_integer_array_data(&desc->data.int_array);
  }
  if (desc->type != TYPE_DESC_INT_ARRAY) return read_failed("ia type", "Expected integer array, got:", desc);
  *arr = desc->data.int_array;
  return 0;
}

int read_boolean_array(type_description** descptr, boolean_array* arr) {
  type_description* desc = take(descptr);
  /* The same conversion as in read_integer_array; it must come before the type test, which would
     otherwise turn the empty array down. */
  if (empty_real_array(desc)) {
    free_real_array_data(&desc->data.real_array);
    desc->type = TYPE_DESC_BOOL_ARRAY;
    alloc_boolean_array_data(&desc->data.bool_array);
  }
  if (desc->type != TYPE_DESC_BOOL_ARRAY) return read_failed("ba type", "Expected boolean array, got:", desc);
  *arr = desc->data.bool_array;
  return 0;
}

int read_string_array(type_description** descptr, string_array* arr) {
  type_description* desc = take(descptr);
  /* Here too the retyping happens in the argument array, and only for an empty real array. */
  if (empty_real_array(desc)) {
    free_real_array_data(&desc->data.real_array);
    desc->type = TYPE_DESC_STRING_ARRAY;
    alloc_string_array_data(&desc->data.string_array);
  }
  if (desc->type != TYPE_DESC_STRING_ARRAY) return read_failed("sa type", "Expected string array, got:", desc);
  *arr = desc->data.string_array;
  return 0;
}

/* The members of a record into the next target addresses; 0 or -1. */
static int read_members(const type_description* desc, va_list* ap) {
  /* The record decides how many addresses are taken, and nothing marks their end. The caller must
     pass exactly one address for each member that is not a record, in member order and of the
     matching pointer type. Targets filled before a failing member keep their new values. */
  for (uint32_t i = 0; i < desc->data.record.elements; ++i) {
    const type_description* m = &desc->data.record.element[i];
    switch (m->type) {
      case TYPE_DESC_NONE:
        /* A member without a value fails silently, as does an unknown kind in the default case;
           the three cases below report a reason first. */
        return -1;
      case TYPE_DESC_TUPLE:
        return read_failed("tuple in record is unsupported.", NULL, m);
      case TYPE_DESC_FUNCTION:
        return read_failed("function pointer in record is unsupported.", NULL, m);
      case TYPE_DESC_NORETCALL:
        return read_failed("noretcall in record is invalid.", NULL, m);
      case TYPE_DESC_RECORD:
        /* A nested record takes no address of its own; its members are laid out flat in the list.
           For a record of x, an inner record of a and b, and then y, the addresses are those of x,
           a, b and y. Passing ap as a pointer lets the inner call advance the same list, so that y
           gets the fourth address. */
        if (read_members(m, ap) != 0) return -1;
        break;
      case TYPE_DESC_REAL:
        *va_arg(*ap, modelica_real*) = m->data.real;
        break;
      case TYPE_DESC_INT:
        *va_arg(*ap, modelica_integer*) = m->data.integer;
        break;
      case TYPE_DESC_BOOL:
        *va_arg(*ap, modelica_boolean*) = m->data.boolean;
        break;
      case TYPE_DESC_STRING:
        *va_arg(*ap, modelica_string*) = m->data.string;
        break;
      /* As in the array readers, the target shares sizes and elements with the member. */
      case TYPE_DESC_REAL_ARRAY:
        *va_arg(*ap, real_array*) = m->data.real_array;
        break;
      case TYPE_DESC_INT_ARRAY:
        *va_arg(*ap, integer_array*) = m->data.int_array;
        break;
      case TYPE_DESC_BOOL_ARRAY:
        *va_arg(*ap, boolean_array*) = m->data.bool_array;
        break;
      case TYPE_DESC_STRING_ARRAY:
        *va_arg(*ap, string_array*) = m->data.string_array;
        break;
      case TYPE_DESC_COMPLEX:
        *va_arg(*ap, modelica_complex*) = m->data.complex;
        break;
      case TYPE_DESC_QVX:
        *va_arg(*ap, modelica_metatype*) = m->data.qvx;
        break;
      default:
        return -1;
    }
  }
  return 0;
}

int read_modelica_record(type_description** descptr, ...) {
  /* The whole record is one description, so the cursor moves by one however many members it has. */
  type_description* desc = take(descptr);
  if (desc->type != TYPE_DESC_RECORD) return read_failed("mr type", NULL, desc);
  va_list ap;
  va_start(ap, descptr);
  /* The result is held until va_end has run, so the list is closed on failure as well. */
  int result = read_members(desc, &ap);
  va_end(ap);
  return result;
}

/* ---- writes ----------------------------------------------------------------- */

/* The description the next output goes to: the empty result itself, a new
 * last member of a tuple, or, after one earlier output, the second member
 * of the tuple the result becomes. */
static type_description* add_output(type_description* desc) {
  type_description* target;
  /* The first output uses desc itself. The writer must then set a type other than TYPE_DESC_NONE,
     or the next output would land in the same place and overwrite it. */
  if (desc->type == TYPE_DESC_NONE) return desc;
  /* From the third output on the tuple grows by one. With two members, n is 2, the block is
     enlarged to three, and the new one is element[2]. */
  if (desc->type == TYPE_DESC_TUPLE) {
    uint32_t n = desc->data.tuple.elements;
    /* The block may move here, so a pointer returned for an earlier output must not be used after
       another one is added. */
    desc->data.tuple.element = (type_description*)rt_realloc(
        desc->data.tuple.element, (size_t)(n + 1) * sizeof(type_description));
    desc->data.tuple.elements = n + 1;
    target = &desc->data.tuple.element[n];
  } else {
    type_description* pair = (type_description*)rt_malloc(2 * sizeof(type_description));
    /* The first output moves into the tuple by a plain copy of its description. Its heap or pool
       blocks now belong to pair[0], and desc is initialised anew so that it no longer refers to
       them. */
    pair[0] = *desc;
    /* retval is saved across the initialisation because it decides where this and later outputs
       are stored. */
    unsigned char retval = desc->retval;
    init_type_description(desc);
    desc->type = TYPE_DESC_TUPLE;
    desc->retval = retval;
    desc->data.tuple.elements = 2;
    desc->data.tuple.element = pair;
    target = &pair[1];
  }
  init_type_description(target);
  /* The new member takes over retval before the writer fills it, since set_string and copy_array
     choose the storage by it. */
  target->retval = desc->retval;
  return target;
}

/* s must not be null, because strlen reads it; copy_array tests its elements before it calls this. */
static char* heap_text(const char* s) { return rt_strdup_n(s, strlen(s)); }

/* A copy of an array's sizes and elements into dest: on the C heap for a
 * result, in the pool otherwise. */
static void copy_array(const base_array_t* a, base_array_t* dest, size_t element, int retval,
                       int kind) {
  /* The pool copy is made by the function of the array's own family, so kind has to match the real
     element type. The default case stands for string arrays. */
  if (!retval) {
    switch (kind) {
      case TYPE_DESC_REAL_ARRAY:
        copy_alloc_real_array(a, dest);
        return;
      case TYPE_DESC_INT_ARRAY:
        copy_alloc_integer_array(a, dest);
        return;
      case TYPE_DESC_BOOL_ARRAY:
        copy_alloc_boolean_array(a, dest);
        return;
      default:
        copy_alloc_string_array(a, dest);
        return;
    }
  }
  RT_REQUIRE(base_array_ok(a));
  size_t count = (size_t)base_array_element_count(a);
  dest->ndims = a->ndims;
  /* With no dimensions rt_malloc still gives a valid block, and the copy of the sizes is skipped. */
  dest->dim_size = (int*)rt_malloc((size_t)a->ndims * sizeof(int));
  if (a->ndims) memcpy(dest->dim_size, a->dim_size, (size_t)a->ndims * sizeof(int));
  /* The element count is the product of the sizes, so a 2 by 3 array needs 6 times element bytes.
     element must be the size of the type that kind names. */
  dest->data = rt_malloc(count * element);
  /* Strings need a copy of each text, because copying the pointers alone would leave the result
     tied to the texts of the source array. A null element stays null. */
  if (kind == TYPE_DESC_STRING_ARRAY) {
    const modelica_string* from = (const modelica_string*)a->data;
    modelica_string* to = (modelica_string*)dest->data;
    for (size_t i = 0; i < count; ++i) to[i] = from[i] ? heap_text(from[i]) : NULL;
  } else if (count) {
    memcpy(dest->data, a->data, count * element);
  }
}

static void set_string(type_description* target, modelica_string s) {
  target->type = TYPE_DESC_STRING;
  /* A result's text goes to the C heap, any other text through copy_modelica_string, following the
     same split as copy_array. */
  if (target->retval)
    target->data.string = heap_text(s);
  else
    copy_modelica_string(&s, &target->data.string);
}

void write_modelica_real(type_description* desc, const modelica_real* data) {
  /* add_output must run before the type is set: it reads desc->type to find out whether there are
     earlier outputs. */
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_REAL;
  t->data.real = *data;
}

void write_modelica_integer(type_description* desc, const modelica_integer* data) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_INT;
  t->data.integer = *data;
}

void write_modelica_boolean(type_description* desc, const modelica_boolean* data) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_BOOL;
  t->data.boolean = *data;
}

void write_modelica_string(type_description* desc, const modelica_string* data) {
  set_string(add_output(desc), *data);
}

void write_modelica_complex(type_description* desc, const modelica_complex* data) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_COMPLEX;
  t->data.complex = *data;
}

void write_modelica_fnptr(type_description* desc, const modelica_fnptr* data) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_FUNCTION;
  t->data.function = *data;
}

void write_modelica_metatype(type_description* desc, const modelica_metatype* data) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_QVX;
  /* The reference is stored as it is; unlike strings and arrays, the value is not copied for a
     result. */
  t->data.qvx = *data;
}

void write_real_array(type_description* desc, const real_array* arr) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_REAL_ARRAY;
  /* The type is set on the line before because it is also the kind that copy_array switches on. */
  copy_array(arr, &t->data.real_array, sizeof(modelica_real), t->retval, t->type);
}

void write_integer_array(type_description* desc, const integer_array* arr) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_INT_ARRAY;
  copy_array(arr, &t->data.int_array, sizeof(modelica_integer), t->retval, t->type);
}

void write_boolean_array(type_description* desc, const boolean_array* arr) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_BOOL_ARRAY;
  copy_array(arr, &t->data.bool_array, sizeof(modelica_boolean), t->retval, t->type);
}

void write_string_array(type_description* desc, const string_array* arr) {
  type_description* t = add_output(desc);
  t->type = TYPE_DESC_STRING_ARRAY;
  /* With retval set, this copies each text as well as the array of pointers. */
  copy_array(arr, &t->data.string_array, sizeof(modelica_string), t->retval, t->type);
}

/* The pairs of one record, up to its TYPE_DESC_NONE, as members of target. */
static void write_members(type_description* target, const struct record_description* rd,
                          va_list* ap) {
  target->type = TYPE_DESC_RECORD;
  /* The path is stored as a pointer, so the text of the record description must outlive the
     result. */
  target->data.record.record_name = rd->path;
  /* The record starts out empty, and each pass of the loop adds one member to it. */
  target->data.record.elements = 0;
  target->data.record.name = NULL;
  target->data.record.element = NULL;
  for (int field = 0;; ++field) {
    /* The list holds pairs of a kind and an address and ends with a lone TYPE_DESC_NONE. For a
       real x and an integer n it reads TYPE_DESC_REAL, &x, TYPE_DESC_INT, &n, TYPE_DESC_NONE.
       Without the end mark the loop would read past the arguments. */
    int kind = va_arg(*ap, int);
    if (kind == TYPE_DESC_NONE) return;
    /* field counts the members of this record only, so fieldNames needs an entry for each pair.
       Without names, every member gets an empty one. */
    const char* name = rd->fieldNames ? rd->fieldNames[field] : "";
    type_description* m = add_modelica_record_member(target, name, strlen(name));
    /* This has to come before the value is written, as strings, arrays and nested records below
       take their storage from m->retval. */
    m->retval = target->retval;
    switch (kind) {
      case TYPE_DESC_REAL:
        m->type = kind;
        m->data.real = *va_arg(*ap, modelica_real*);
        break;
      case TYPE_DESC_INT:
        m->type = kind;
        m->data.integer = *va_arg(*ap, modelica_integer*);
        break;
      case TYPE_DESC_BOOL:
        m->type = kind;
        m->data.boolean = *va_arg(*ap, modelica_boolean*);
        break;
      case TYPE_DESC_COMPLEX:
        m->type = kind;
        m->data.complex = *va_arg(*ap, modelica_complex*);
        break;
      case TYPE_DESC_QVX:
        m->type = kind;
        m->data.qvx = *va_arg(*ap, modelica_metatype*);
        break;
      case TYPE_DESC_STRING:
        set_string(m, *va_arg(*ap, modelica_string*));
        break;
      case TYPE_DESC_REAL_ARRAY:
        m->type = kind;
        copy_array(va_arg(*ap, real_array*), &m->data.real_array, sizeof(modelica_real),
                   m->retval, kind);
        break;
      case TYPE_DESC_INT_ARRAY:
        m->type = kind;
        copy_array(va_arg(*ap, integer_array*), &m->data.int_array, sizeof(modelica_integer),
                   m->retval, kind);
        break;
      case TYPE_DESC_BOOL_ARRAY:
        m->type = kind;
        copy_array(va_arg(*ap, boolean_array*), &m->data.bool_array, sizeof(modelica_boolean),
                   m->retval, kind);
        break;
      case TYPE_DESC_STRING_ARRAY:
        m->type = kind;
        copy_array(va_arg(*ap, string_array*), &m->data.string_array, sizeof(modelica_string),
                   m->retval, kind);
        break;
      case TYPE_DESC_RECORD:
        /* A nested record gives its description in place of a value address, followed by its own
           pairs and its own TYPE_DESC_NONE. That mark ends the inner call only; the outer loop
           goes on with the next pair, because both advance the same list through ap. */
        write_members(m, va_arg(*ap, const struct record_description*), ap);
        break;
      case TYPE_DESC_TUPLE:
        fprintf(stderr, "input failed: %s\n", "tuple in record is unsupported.");
        fflush(stderr);
        /* The condition is false in this case, so this takes the error exit and does not come back
           to the loop. A bad member on the write side thus ends the call, while read_members
           returns -1. */
        RT_REQUIRE(kind != TYPE_DESC_TUPLE);
        break;
      case TYPE_DESC_FUNCTION:
        fprintf(stderr, "input failed: %s\n", "function pointer in record is unsupported.");
        fflush(stderr);
        RT_REQUIRE(kind != TYPE_DESC_FUNCTION);
        break;
      case TYPE_DESC_NORETCALL:
        fprintf(stderr, "input failed: %s\n", "noretcall in record is invalid.");
        fflush(stderr);
        RT_REQUIRE(kind != TYPE_DESC_NORETCALL);
        break;
      default:
        /* rt_error does not return, so no further argument is read after a kind whose argument
           type is unknown. */
        rt_error("write_modelica_record: unknown member kind %d", kind);
    }
  }
}

void write_modelica_record(type_description* desc, void* rec_desc, ...) {
  type_description* target = add_output(desc);
  va_list ap;
  va_start(ap, rec_desc);
  /* The target may be desc itself or a tuple member; write_members fills both in the same way. */
  write_members(target, (const struct record_description*)rec_desc, &ap);
  va_end(ap);
}

/* This bypasses add_output and adds no member; it only marks desc as the result of a call without
   outputs. */
void write_noretcall(type_description* desc) { desc->type = TYPE_DESC_NORETCALL; }
