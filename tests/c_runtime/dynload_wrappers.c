/* Wrappers of compiled functions, written by hand as the code generator
 * writes them ("in_" and the function's name: read the inputs, compute,
 * write the outputs), for the bridge tests and the bridge benchmark. */
#include "modelica.h"

DLLExport int in_add(type_description* inArgs, type_description* outVar) {
  modelica_real x, y;
  if (read_modelica_real(&inArgs, &x)) return 1;
  if (read_modelica_real(&inArgs, &y)) return 1;
  modelica_real out = x + y;
  write_modelica_real(outVar, &out);
  return 0;
}

DLLExport int in_twice(type_description* inArgs, type_description* outVar) {
  modelica_integer i;
  if (read_modelica_integer(&inArgs, &i)) return 1;
  modelica_integer out = checked_integer_mul(2, i);
  write_modelica_integer(outVar, &out);
  return 0;
}

DLLExport int in_negate(type_description* inArgs, type_description* outVar) {
  modelica_boolean b;
  if (read_modelica_boolean(&inArgs, &b)) return 1;
  modelica_boolean out = !b;
  write_modelica_boolean(outVar, &out);
  return 0;
}

DLLExport int in_greet(type_description* inArgs, type_description* outVar) {
  modelica_string s, hello, out;
  if (read_modelica_string(&inArgs, &s)) return 1;
  state mem = get_memory_state();
  init_modelica_string(&hello, "hello ");
  cat_modelica_string(&out, &hello, &s);
  write_modelica_string(outVar, &out);
  restore_memory_state(mem);
  return 0;
}

/* A real array times a real. */
DLLExport int in_scale(type_description* inArgs, type_description* outVar) {
  real_array a, out;
  modelica_real s;
  if (read_real_array(&inArgs, &a)) return 1;
  if (read_modelica_real(&inArgs, &s)) return 1;
  mul_alloc_real_array_scalar(&a, s, &out);
  write_real_array(outVar, &out);
  return 0;
}

/* The sum of an integer array and its shape as a second output. */
DLLExport int in_int_sum(type_description* inArgs, type_description* outVar) {
  integer_array a;
  if (read_integer_array(&inArgs, &a)) return 1;
  modelica_integer sum = sum_integer_array(&a);
  modelica_integer n = a.ndims;
  write_modelica_integer(outVar, &sum);
  write_modelica_integer(outVar, &n);
  return 0;
}

DLLExport int in_strings(type_description* inArgs, type_description* outVar) {
  string_array a;
  if (read_string_array(&inArgs, &a)) return 1;
  write_string_array(outVar, &a);
  return 0;
}

DLLExport int in_booleans(type_description* inArgs, type_description* outVar) {
  boolean_array a;
  if (read_boolean_array(&inArgs, &a)) return 1;
  write_boolean_array(outVar, &a);
  return 0;
}

/* record P.R (Real x; Integer n) -> P.R(2 x, n + 1) */
const char* P_R__desc__fields[] = {"x", "n"};
struct record_description P_R__desc = {"P_R", /* package_record__X */
                                       "P.R", /* package.record_X */
                                       P_R__desc__fields};
struct P_R {
  modelica_real x;
  modelica_integer n;
};

DLLExport int in_record(type_description* inArgs, type_description* outVar) {
  struct P_R r;
  if (read_modelica_record(&inArgs, &r.x, &r.n)) return 1;
  struct P_R out = {2 * r.x, r.n + 1};
  write_modelica_record(outVar, &P_R__desc, TYPE_DESC_REAL, &out.x, TYPE_DESC_INT, &out.n,
                        TYPE_DESC_NONE);
  return 0;
}

/* x -> (x, 2 x, 3 x) */
DLLExport int in_three(type_description* inArgs, type_description* outVar) {
  modelica_real x;
  if (read_modelica_real(&inArgs, &x)) return 1;
  modelica_real a = x, b = 2 * x, c = 3 * x;
  write_modelica_real(outVar, &a);
  write_modelica_real(outVar, &b);
  write_modelica_real(outVar, &c);
  return 0;
}

DLLExport int in_nothing(type_description* inArgs, type_description* outVar) {
  write_noretcall(outVar);
  return 0;
}

DLLExport int in_refuse(type_description* inArgs, type_description* outVar) { return 1; }

/* The number of inputs (up to the terminator). */
DLLExport int in_count(type_description* inArgs, type_description* outVar) {
  modelica_integer n = 0;
  while (inArgs[n].type != TYPE_DESC_NONE) ++n;
  write_modelica_integer(outVar, &n);
  return 0;
}

/* A loop over 1:0:n, whose step 0 takes the error exit. */
DLLExport int in_step0(type_description* inArgs, type_description* outVar) {
  modelica_integer n, i, sum = 0;
  if (read_modelica_integer(&inArgs, &n)) return 1;
  for (i = 1; in_range_integer(i, 1, 0, n); i += 0) sum += i;
  write_modelica_integer(outVar, &sum);
  return 0;
}

/* The real pool position this library sees; it also takes reals from the
 * pool and leaves them taken, which the bridge gives back. */
DLLExport int in_pool(type_description* inArgs, type_description* outVar) {
  modelica_integer seen = get_memory_state().real_buffer_ptr;
  real_alloc(1000);
  write_modelica_integer(outVar, &seen);
  return 0;
}

/* A meta-language value, unchanged. */
DLLExport int in_meta(type_description* inArgs, type_description* outVar) {
  modelica_metatype m;
  if (read_modelica_metatype(&inArgs, &m)) return 1;
  write_modelica_metatype(outVar, &m);
  return 0;
}

/* A real array, unchanged (the round trip of the benchmark). */
DLLExport int in_echo(type_description* inArgs, type_description* outVar) {
  real_array a;
  if (read_real_array(&inArgs, &a)) return 1;
  write_real_array(outVar, &a);
  return 0;
}

/* Results the bridge cannot turn into values: 0 an external object, 1 a
 * meta-language box of no known shape (constructor 1 with three slots). */
DLLExport int in_odd(type_description* inArgs, type_description* outVar) {
  modelica_integer which;
  if (read_modelica_integer(&inArgs, &which)) return 1;
  if (which == 0) {
    modelica_complex c = NULL;
    write_modelica_complex(outVar, &c);
  } else {
    modelica_metatype m = qvx_mk_box3(1, qvx_mk_icon(0), qvx_mk_icon(0), qvx_mk_icon(0));
    write_modelica_metatype(outVar, &m);
  }
  return 0;
}
