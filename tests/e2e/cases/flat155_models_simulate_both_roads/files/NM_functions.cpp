/*
 * Scales a Real by 100 in _b_f and by 5 in _NM_b_f, each returning the result in a one-field
 * struct. Both save the memory pool's state on entry and restore it just before they return.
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
#define b_f_rettype_1 targ1
typedef struct b_f_rettype_s
{
  modelica_real targ1; /* y */
} b_f_rettype;

DLLExport
int in_b_f(type_description * inArgs, type_description * outVar);

DLLExport
b_f_rettype _b_f(modelica_real u);
#define NM_b_f_rettype_1 targ1
typedef struct NM_b_f_rettype_s
{
  modelica_real targ1; /* y */
} NM_b_f_rettype;

DLLExport
int in_NM_b_f(type_description * inArgs, type_description * outVar);

DLLExport
NM_b_f_rettype _NM_b_f(modelica_real u);
/* End Header */

/* Body */
b_f_rettype _b_f(modelica_real u)
{
  b_f_rettype tmp1;
  struct state_s tmp2;
  modelica_real y = 0;
  tmp2 = get_memory_state();


  y = (100.0 * u);

  _return:
  // The number is copied into the returned struct by value, so the restore that follows cannot
  // affect it.
  tmp1.targ1 = y;
  restore_memory_state(tmp2);
  return tmp1;
}
NM_b_f_rettype _NM_b_f(modelica_real u)
{
  NM_b_f_rettype tmp1;
  struct state_s tmp2;
  modelica_real y = 0;
  tmp2 = get_memory_state();


  y = (5.0 * u);

  _return:
  tmp1.targ1 = y;
  restore_memory_state(tmp2);
  return tmp1;
}
/* End Body */

#ifdef __cplusplus
}
#endif
