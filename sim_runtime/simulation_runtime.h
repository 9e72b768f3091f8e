/* The simulation runtime that generated model files are compiled against.
 *
 * A model file ("M.cpp") is C++: it includes this header after "modelica.h",
 * defines the model's functions below with C++ linkage and `model_name`,
 * `model_dir` with C linkage, and is linked with libsim, which holds `main`
 * and the numerical solver (IDA of SUNDIALS, method "dassl"). */
#ifndef _SIMULATION_RUNTIME_H
#define _SIMULATION_RUNTIME_H

#include <initializer_list>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "modelica.h"

/* Integers passed through the solver's argument lists. long, the type the
 * template road's model files write in these argument lists, so that both
 * roads define the one declared function. */
typedef long fortran_integer;

/* Which parts of the data record initializeDataStruc allocates or sets. */
typedef unsigned int DATA_FLAGS;
enum {
  STATES = 1u << 0,
  STATESDERIVATIVES = 1u << 1,
  HELPVARS = 1u << 2,
  ALGEBRAICS = 1u << 3,
  PARAMETERS = 1u << 4,
  OUTPUTVARS = 1u << 5,
  INPUTVARS = 1u << 6,
  INITIALRESIDUALS = 1u << 7,
  INITFIXED = 1u << 8,
  MODELNAME = 1u << 9,
  STATESNAMES = 1u << 10,
  STATESDERIVATIVESNAMES = 1u << 11,
  ALGEBRAICSNAMES = 1u << 12,
  PARAMETERSNAMES = 1u << 13,
  INPUTNAMES = 1u << 14,
  OUTPUTNAMES = 1u << 15,
  STATESCOMMENTS = 1u << 16,
  STATESDERIVATIVESCOMMENTS = 1u << 17,
  ALGEBRAICSCOMMENTS = 1u << 18,
  PARAMETERSCOMMENTS = 1u << 19,
  INPUTCOMMENTS = 1u << 20,
  OUTPUTCOMMENTS = 1u << 21,
  EXTERNALVARS = 1u << 22,
  ALL = (1u << 23) - 1u
};

/* String variables of the model. */
typedef struct {
  long nAlgebraic;
  long nParameters;
  char** algebraics;
  char** parameters;
} string_variables;

/* All run-time values of one simulation. */
typedef struct DATA {
  long nStates, nAlgebraic, nParameters, nInputVars, nOutputVars;
  long nZeroCrossing, nInitialResiduals, nHelpVars;
  string_variables stringVariables;

  double* states;
  double* oldStates;
  double* oldStates2;
  double* statesDerivatives;
  double* oldStatesDerivatives;
  double* oldStatesDerivatives2;
  double* helpVars;
  double* algebraics;
  double* oldAlgebraics;
  double* oldAlgebraics2;
  double* parameters;
  double* outputVars;
  double* inputVars;
  double* initialResiduals;
  void** extObjs;

  char* initFixed;
  const char* modelName;
  /* The tables are read only: const char* const* takes the model file's
   * tables whether it writes them as char* or as const char*. */
  const char* const* statesNames;
  const char* const* stateDerivativesNames;
  const char* const* algebraicsNames;
  const char* const* parametersNames;
  const char* const* inputNames;
  const char* const* outputNames;
  const char* const* statesComments;
  const char* const* stateDerivativesComments;
  const char* const* algebraicsComments;
  const char* const* parametersComments;
  const char* const* inputComments;
  const char* const* outputComments;

  double timeValue;
} DATA;

/* Set non-zero by model code that meets an error inside a residual. */
extern int modelErrorCode;
/* Verbose progress output of the runtime. */
extern int sim_verbose;
/* Non-zero while the dependent updates of an event run. */
extern int inUpdate;
/* True during the initialisation, before the first step. */
int initial();
/* True in the terminal event, at the end of a run that reached its stop
 * time. */
int terminal();

/* noEvent(e) and smooth(p, e) are e in the code: the relations inside them
 * were kept out of the zero crossings when the model was lowered. */
template <class T>
inline T noEvent(T e) { return e; }
template <class P, class T>
inline T smooth(P, T e) { return e; }
/* sign and semiLinear come from "modelica.h". */
/* Values before the current event of any slot of the data record: pre maps
 * the slot's address to its pre slot (slots outside the record are their
 * own pre value); save stores the slot's value as its pre value. */
double pre(const double& v);
bool edge(const double& v);
bool change(const double& v);
void save(const double& v);
/* The same for a String variable (a slot of stringVariables.algebraics):
 * its pre text stays valid until the variable's pre value is saved again; the
 * variable is set to it with set_string_variable; change compares the texts. */
const char* pre(char*& v);
bool change(char*& v);
void save(char*& v);

/* Queues an event: numbers below nZeroCrossing are zero crossings, the
 * others when clauses (number - nZeroCrossing). */
void AddEvent(long index);

/* Zero-crossing functions: continuous, changing sign where the relation
 * switches. */
double Less(double a, double b);
double LessEq(double a, double b);
double Greater(double a, double b);
double GreaterEq(double a, double b);
/* Sample(t, start, interval) registers a sample clock for the crossing
 * being evaluated; sample(start, interval) is true at its instants. */
double Sample(double t, double start, double interval);
bool sample(double start, double interval);
/* The crossing functions of integer(), floor(), ceil(), div(), mod() and
 * rem() of a value that varies: of the quotient q = a / b, positive while
 * floor(q) (ceil(q), trunc(q)) keeps the value it had at the last event,
 * negative once it differs. */
double FloorCrossing(double a, double b);
double CeilCrossing(double a, double b);
double TruncCrossing(double a, double b);
extern long sim_current_zero_crossing;
#define ZEROCROSSING(ind, exp) \
  do {                                     \
    sim_current_zero_crossing = (ind);     \
    gout[ind] = (exp);                     \
    sim_current_zero_crossing = -1;        \
  } while (0)

/* The relations that the residual function of a nonlinear system evaluates
 * while its solver runs it keep, through each solve, the values they had
 * where it started (their n-th evaluation at each place in the code, so a
 * relation inside a loop keeps one value per pass): the solver sees each
 * branch as smooth. With the solution, the relations are evaluated again,
 * and the system is solved again with their new values until they agree
 * with it (v = if v < 0.65 then 140*i else 0.6 + 10*i). Outside such a
 * solve a relation is what it computes. */
extern void* sim_system_relations;
bool sim_system_relation_held(const void* site, long crossing, bool now);
inline bool sim_system_relation(const void* site, bool now) {
  return sim_system_relations ? sim_system_relation_held(site, -1, now) : now;
}
#define SIM_SYSTEM_RELATION(res, value)                          \
  do {                                                           \
    static char sim_relation_site;                               \
    (res) = sim_system_relation(&sim_relation_site, (value));    \
  } while (0)
#define RELATIONLESS(res, x, y) SIM_SYSTEM_RELATION(res, (x) < (y))
#define RELATIONLESSEQ(res, x, y) SIM_SYSTEM_RELATION(res, (x) <= (y))
#define RELATIONGREATER(res, x, y) SIM_SYSTEM_RELATION(res, (x) > (y))
#define RELATIONGREATEREQ(res, x, y) SIM_SYSTEM_RELATION(res, (x) >= (y))
#define RELESS(res, x, y) SIM_SYSTEM_RELATION(res, (x) < (y))
#define RELESSEQ(res, x, y) SIM_SYSTEM_RELATION(res, (x) <= (y))
#define REGREATER(res, x, y) SIM_SYSTEM_RELATION(res, (x) > (y))
#define REGREATEREQ(res, x, y) SIM_SYSTEM_RELATION(res, (x) >= (y))

/* The relations and step functions (integer(), floor(), ceil(), div(),
 * mod(), rem()) of zero crossing zc, in the equations: between events they
 * keep the values they had at the last event, so that the integrator sees
 * no jump inside a step and stops at the crossing; at events and in the
 * initialisation they are what they compute (`now`). A relation whose
 * crossing function was exactly 0 at the last event is what it computes
 * until the next one. Inside the solve of a nonlinear system they are held
 * as the system's other relations are (sim_system_relation). */
bool sim_held_relation(long zc, bool now);
double sim_held_step(long zc, double now);
/* mod(a, b) and rem(a, b): a - k * b with the quotient's step k held. */
double sim_held_remainder(long zc, double a, double b, double now);
/* The same, with the operands: a relation computed inside a mixed system
 * whose operands stand within rounding of each other marks the system's
 * pass (sim_mixed_pass_begin) as unsure. */
bool sim_held_relation_of(long zc, bool now, double x, double y);
#define HELDLESS(res, zc, x, y) (res) = sim_held_relation_of((zc), (x) < (y), (x), (y))
#define HELDLESSEQ(res, zc, x, y) (res) = sim_held_relation_of((zc), (x) <= (y), (x), (y))
#define HELDGREATER(res, zc, x, y) (res) = sim_held_relation_of((zc), (x) > (y), (x), (y))
#define HELDGREATEREQ(res, zc, x, y) (res) = sim_held_relation_of((zc), (x) >= (y), (x), (y))

/* One part of the values that sim_discrete_results watches: a single
 * value, or all the elements of an Integer (also enumeration) or Boolean
 * array, first to last. */
struct sim_discrete_part {
  double value;
  const base_array_t* elements;
  bool boolean;
  sim_discrete_part(double v) : value(v), elements(nullptr), boolean(false) {}
  sim_discrete_part(const base_array_t* a, bool b) : value(0), elements(a), boolean(b) {}
};
inline sim_discrete_part sim_integer_elements(const integer_array* a) { return sim_discrete_part(a, false); }
inline sim_discrete_part sim_boolean_elements(const boolean_array* a) { return sim_discrete_part(a, true); }
/* The crossing function of Boolean, Integer or enumeration results of a
 * function (alone, or those of a call of several results, scalars or
 * arrays), for crossing sim_current_zero_crossing: positive while each
 * value is the one it had at the last event, negative where one differs
 * (or where an array's size does). */
double sim_discrete_results(std::initializer_list<sim_discrete_part> parts);

/* Crossings at their statements: a relation or step function of an
 * algorithm section that reads a value the section assigns again later is
 * crossing zc of its own, at its site. sim_statement_begin(first, last)
 * starts a run of the section whose sites those are; the n-th evaluation of
 * a site in a run keeps, between events, the value the n-th evaluation had
 * at the last event, and its crossing function there, taken at the
 * statement, joins the crossing's value, which sim_statement_crossing gives:
 * positive while every evaluation would still give the value it keeps. At
 * events and in the initialisation they are what they compute. The step
 * functions' kind is floor (0), ceil (1) or trunc (2) of a / b. */
void sim_statement_begin(long first, long last);
/* An Integer or enumeration function's value at its statement, kept as a
 * relation's is; its crossing turns negative where the value it computes
 * differs from the one kept. */
double sim_statement_value(long zc, long site, double now);
bool sim_statement_relation(long zc, long site, bool now, double crossing);
double sim_statement_step(long zc, long site, int kind, double a, double b, double now);
double sim_statement_remainder(long zc, long site, int kind, double a, double b, double now);
double sim_statement_crossing(long zc);
#define STMTLESS(res, zc, site, x, y) (res) = sim_statement_relation((zc), (site), (x) < (y), Less((x), (y)))
#define STMTLESSEQ(res, zc, site, x, y) (res) = sim_statement_relation((zc), (site), (x) <= (y), LessEq((x), (y)))
#define STMTGREATER(res, zc, site, x, y) (res) = sim_statement_relation((zc), (site), (x) > (y), Greater((x), (y)))
#define STMTGREATEREQ(res, zc, site, x, y) \
  (res) = sim_statement_relation((zc), (site), (x) >= (y), GreaterEq((x), (y)))

/* Delayed expressions: the model stores each delay's expression, with the
 * delay's maximum (the points older than it go), after every step of the
 * integrator and at events; delayImpl interpolates it at t - d, and a delay
 * longer than the maximum stops the run. Without a maximum every point is
 * kept. */
void storeDelayedExpression(int k, double v, double dmax);
void storeDelayedExpression(int k, double v);
/* The same with the delay d at this time: while a delay's d has been the
 * same at every store, each jump of its expression (an event that changed
 * its value) is an event again at its time plus d, where the delayed value
 * jumps. */
void storeDelayedExpression(int k, double v, double dmax, double d);
double delayImpl(int k, double x, double t, double d);

/* Linear systems: A is column-major, entries without a term stay 0. The
 * storage of a system's matrix and right side is made at the first call of
 * the function that declares them and kept for its later calls, each of
 * which finds it zero. */
inline double* sim_linear_storage(double*& kept, size_t n) {
  if (!kept)
    kept = new double[n > 0 ? n : 1]();
  else
    memset(kept, 0, n * sizeof(double));
  return kept;
}
#define declare_matrix(A, nrows, ncols)   \
  static double* A##_storage = nullptr; \
  double* A = sim_linear_storage(A##_storage, (size_t)(nrows) * (size_t)(ncols))
#define declare_vector(b, n)              \
  static double* b##_storage = nullptr; \
  double* b = sim_linear_storage(b##_storage, (size_t)(n))
#define set_matrix_elt(A, r, c, n, v) (A)[(size_t)(r) + (size_t)(c) * (size_t)(n)] = (v)
#define set_vector_elt(b, i, v) (b)[i] = (v)
#define get_vector_elt(b, i) ((b)[i])
void solve_linear_equation_system(double* A, double* b, long n, long id);
void solve_linear_equation_system_mixed(double* A, double* b, long n, long id);

/* Nonlinear systems: the statements between start_nonlinear_system(n) and
 * end_nonlinear_system() see the solver vectors nls_x and nls_xold. */
typedef void (*sim_residual_fn)(int*, double*, double*, int*);
#define start_nonlinear_system(n)                                   \
  {                                                                 \
    int nls_n = (n);                                                \
    std::vector<double> nls_storage(2 * (size_t)nls_n + 1, 0.0);    \
    double* nls_x = nls_storage.data();                             \
    double* nls_xold = nls_x + nls_n;
#define end_nonlinear_system() }
#define solve_nonlinear_system(fn, id) sim_solve_nonlinear((fn), nls_n, nls_x, nls_xold, (id), 0)
#define solve_nonlinear_system_mixed(fn, id) \
  sim_solve_nonlinear((fn), nls_n, nls_x, nls_xold, (id), 1)
void sim_solve_nonlinear(sim_residual_fn fn, int n, double* x, double* xold, long id, int mixed);
/* A text that the messages of nonlinear system id end with (the note must
 * outlive the run: a string literal). */
void sim_nonlinear_note(long id, const char* note);
double extraPolate(const double& v);
double old(const double* v);
/* The residuals of an array equation a = b inside a residual function,
 * res[i] = a[i] - b[i] in storage order, come from the C runtime's
 * sub_real_array_data_mem (modelica.h). */

/* Mixed systems: the statements between mixed_equation_system(n) and
 * mixed_equation_system_end(n) run again, with the next combination of the
 * discrete values (`values`, in order), until the discrete values computed
 * from the continuous solution are those it was solved with. */
#define mixed_equation_system(n)                                       \
  {                                                                    \
    int mixed_size = (n);                                              \
    long mixed_next = 0;                                               \
    int mixed_done = 0;                                                \
    std::vector<double> mixed_storage(2 * (size_t)mixed_size + 1, 0.0); \
    double* discrete_loc = mixed_storage.data();                       \
    double* discrete_loc2 = discrete_loc + mixed_size;                 \
    do {                                                               \
      sim_mixed_pass_begin();
#define check_discrete_values(size, numValues)                                        \
  mixed_done = sim_check_discrete_values((size), (numValues), values, loc_ptrs, discrete_loc, \
                                         discrete_loc2, &mixed_next)
#define mixed_equation_system_end(n) \
  }                                  \
  while (!mixed_done)                \
    ;                                \
  }
int sim_check_discrete_values(int size, int numValues, const double* values, double** ptrs,
                              const double* before, const double* after, long* next);
/* Starts a pass of a mixed system: its relations are sure so far. In an
 * event that can run again further past its roots, a combination that only
 * unsure relations make consistent is not taken. */
void sim_mixed_pass_begin();

/* The functions of the model file. */
DATA* initializeDataStruc(DATA_FLAGS flags);
void deInitializeDataStruc(DATA* data, DATA_FLAGS flags);
void setLocalData(DATA* data);
int functionODE();
int functionDAE_res(double* t, double* x, double* xd, double* delta, fortran_integer* ires,
                    double* rpar, fortran_integer* ipar);
int functionDAE_output();
int functionDAE_output2();
int function_zeroCrossing(fortran_integer* neqm, double* t, double* x, fortran_integer* ng,
                          double* gout, double* rpar, fortran_integer* ipar);
int handleZeroCrossing(long index);
int function_updateDependents();
int function_updateDepend();
int function_onlyZeroCrossings(double* gout, double* t);
int function_storeDelayed();
int function_when(int i);
int initial_function();
int initial_residual();
/* The text of the equation of initial residual i, for messages; a model
 * file without it names residuals by number. */
const char* initial_residual_name(long i) __attribute__((weak));
/* Defined (giving 1) by a model file whose sorted equations leave the
 * when-equations and reinitialisations to function_when. */
int sim_clauses_in_function_when() __attribute__((weak));
/* Defined by such a model file: for clause i of function_when, the first
 * clause whose condition is the same (one when-equation's equations and
 * reinits are clauses of their own). */
int sim_clause_condition(int i) __attribute__((weak));
int bound_parameters();
/* Defined by a model file with parameters that the initialisation solves
 * for (fixed = false): computes what is bound to them (parameters, the
 * start values of discrete variables) from their values. */
int initial_bound_parameters() __attribute__((weak));
int input_function();
int output_function();
int checkForDiscreteVarChanges();
/* The model file also defines getName(double* ptr), model_name and model_dir;
 * their declarations stay out of this header, since the two code roads write
 * them with and without const (the runtime reads model_name through
 * sim_internal.hpp). */

/* The result types of the built-in calls of the template road's C code,
 * which it writes as "<name>_rettype tmp; tmp = <name>(...);". They hold
 * for every file: a model function's C name is its class path, so only a
 * top-level function named like a built-in could meet them, and that one
 * meets the C function of the same name already. */
typedef double sin_rettype;
typedef double cos_rettype;
typedef double tan_rettype;
typedef double asin_rettype;
typedef double acos_rettype;
typedef double atan_rettype;
typedef double atan2_rettype;
typedef double sinh_rettype;
typedef double cosh_rettype;
typedef double tanh_rettype;
typedef double exp_rettype;
typedef double log_rettype;
typedef double log10_rettype;
typedef double sqrt_rettype;
typedef double floor_rettype;
typedef double ceil_rettype;
typedef double max_rettype;
typedef double min_rettype;
typedef double sign_rettype;
typedef double semiLinear_rettype;
typedef double noEvent_rettype;
typedef double smooth_rettype;
typedef double pre_rettype;
typedef bool edge_rettype;
typedef bool change_rettype;
typedef bool sample_rettype;
typedef bool initial_rettype;
typedef bool terminal_rettype;
typedef modelica_integer integer_rettype;
/* integer(x), called by its name: the largest Integer not greater than x. */
inline modelica_integer integer(modelica_real x) { return modelica_integer_floor(x); }

#endif
