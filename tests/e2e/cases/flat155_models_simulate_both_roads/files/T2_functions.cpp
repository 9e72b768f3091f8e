/*
 * Builds a record of two Reals and multiplies its fields. _T2_b_mk and _LR2_mk both go through the
 * constructor _LR2_R, with 2 as b and either 3u or u as a; _T2_b_g and _LR2_g take such a record
 * by value and return a times b. Each function saves the pool state first and restores it after
 * copying its result into the returned struct.
 */
#ifdef __cplusplus
extern "C" {
#endif

/* Header */
#ifdef __cplusplus
extern "C" {
#endif
#ifdef __cplusplus
}
#endif
struct LR2_R {
  modelica_real a;
  modelica_real b;
};
// Lists the names in the order of the struct's members; the two have to be changed together.
const char* LR2_R__desc__fields[] = {"a","b"};
struct record_description LR2_R__desc = {
  "LR2_R", /* package_record__X */
  "LR2.R", /* package.record_X */
  LR2_R__desc__fields
};
#define T2_b_mk_rettype_1 targ1
typedef struct T2_b_mk_rettype_s
{
  struct LR2_R targ1; /* r */
} T2_b_mk_rettype;

DLLExport
int in_T2_b_mk(type_description * inArgs, type_description * outVar);

DLLExport
T2_b_mk_rettype _T2_b_mk(modelica_real u);
#define T2_b_g_rettype_1 targ1
typedef struct T2_b_g_rettype_s
{
  modelica_real targ1; /* y */
} T2_b_g_rettype;

DLLExport
int in_T2_b_g(type_description * inArgs, type_description * outVar);

DLLExport
T2_b_g_rettype _T2_b_g(struct LR2_R r);
#define LR2_mk_rettype_1 targ1
typedef struct LR2_mk_rettype_s
{
  struct LR2_R targ1; /* r */
} LR2_mk_rettype;

DLLExport
int in_LR2_mk(type_description * inArgs, type_description * outVar);

DLLExport
LR2_mk_rettype _LR2_mk(modelica_real u);
// Lets callers name the result by function and position: tmp3.LR2_R_rettype_1 expands to
// tmp3.targ1.
#define LR2_R_rettype_1 targ1
typedef struct LR2_R_rettype_s
{
  struct LR2_R targ1; /* res */
} LR2_R_rettype;

DLLExport
int in_LR2_R(type_description * inArgs, type_description * outVar);

DLLExport
LR2_R_rettype _LR2_R(modelica_real a, modelica_real b);
#define LR2_g_rettype_1 targ1
typedef struct LR2_g_rettype_s
{
  modelica_real targ1; /* y */
} LR2_g_rettype;

DLLExport
int in_LR2_g(type_description * inArgs, type_description * outVar);

DLLExport
LR2_g_rettype _LR2_g(struct LR2_R r);
/* End Header */

/* Body */
T2_b_mk_rettype _T2_b_mk(modelica_real u)
{
  T2_b_mk_rettype tmp1;
  struct state_s tmp2;
  struct LR2_R r;
  LR2_R_rettype tmp3;
  tmp2 = get_memory_state();


  // With u = 4 this makes the record a = 12, b = 2, for which _T2_b_g returns 24.
  tmp3 = _LR2_R((3.0 * u), 2.0);
  r = tmp3.LR2_R_rettype_1;

  _return:
  tmp1.targ1 = r;
  restore_memory_state(tmp2);
  return tmp1;
}
T2_b_g_rettype _T2_b_g(struct LR2_R r)
{
  T2_b_g_rettype tmp1;
  struct state_s tmp2;
  modelica_real y = 0;
  tmp2 = get_memory_state();


  y = (r.a * r.b);

  _return:
  tmp1.targ1 = y;
  restore_memory_state(tmp2);
  return tmp1;
}
LR2_mk_rettype _LR2_mk(modelica_real u)
{
  LR2_mk_rettype tmp1;
  struct state_s tmp2;
  struct LR2_R r;
  LR2_R_rettype tmp3;
  tmp2 = get_memory_state();


  tmp3 = _LR2_R(u, 2.0);
  r = tmp3.LR2_R_rettype_1;

  _return:
  tmp1.targ1 = r;
  restore_memory_state(tmp2);
  return tmp1;
}
LR2_R_rettype _LR2_R(modelica_real a, modelica_real b)
{
  LR2_R_rettype tmp1;
  struct state_s tmp2;
  struct LR2_R res;
  tmp2 = get_memory_state();


  res.a = a;
  res.b = b;

  _return:
  // Copies the whole struct; it holds two plain numbers and no pool pointers, so it stays intact
  // after the restore.
  tmp1.targ1 = res;
  restore_memory_state(tmp2);
  return tmp1;
}
LR2_g_rettype _LR2_g(struct LR2_R r)
{
  LR2_g_rettype tmp1;
  struct state_s tmp2;
  modelica_real y = 0;
  tmp2 = get_memory_state();


  y = (r.a * r.b);

  _return:
  tmp1.targ1 = y;
  restore_memory_state(tmp2);
  return tmp1;
}
/* End Body */

#ifdef __cplusplus
}
#endif
