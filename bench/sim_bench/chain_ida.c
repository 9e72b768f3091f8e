/* The chain der(x[1]) = -x[1], der(x[i]) = x[i-1] - x[i] - 0.1*x[i]^3
 * hand-written on IDA with the options of the simulation runtime (rtol =
 * atol = tolerance, dense solver), its output grid and its result file
 * (time, the states, their derivatives and the parameter N).
 * Usage: chain_ida N stop intervals tolerance result-file */
#include <ida/ida.h>
#include <nvector/nvector_serial.h>
#include <stdio.h>
#include <stdlib.h>
#include <sunlinsol/sunlinsol_dense.h>
#include <sunmatrix/sunmatrix_dense.h>

/* Integrates the chain grid point by grid point, with IDA calling res for the residual, and keeps
   each row in memory until the run ends. Only then is the result file written, one variable at a
   time. N sizes the vectors and bounds the loop in res, so main sets it before creating either the
   vectors or the solver. */
static long N;

static int res(double t, N_Vector yy, N_Vector yp, N_Vector rr, void* user) {
  (void)t;
  (void)user;
  double* y = N_VGetArrayPointer(yy);
  double* d = N_VGetArrayPointer(yp);
  double* r = N_VGetArrayPointer(rr);
  r[0] = -y[0] - d[0];
  for (long i = 1; i < N; ++i) r[i] = y[i - 1] - y[i] - 0.1 * y[i] * y[i] * y[i] - d[i];
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  N = atol(argv[1]);
  double stop = atof(argv[2]);
  long n = atol(argv[3]);
  double tol = atof(argv[4]);
  SUNContext ctx;
  if (SUNContext_Create(NULL, &ctx)) return 1;
  N_Vector yy = N_VNew_Serial(N, ctx), yp = N_VNew_Serial(N, ctx);
  double* y = N_VGetArrayPointer(yy);
  double* d = N_VGetArrayPointer(yp);
  for (long i = 0; i < N; ++i) y[i] = 1.0;
  d[0] = -1.0;
  /* Consistent with the start values: 1 - 1 - 0.1*1^3 = -0.1 makes the residual zero at t = 0, as
     IDA needs. */
  for (long i = 1; i < N; ++i) d[i] = -0.1;
  void* mem = IDACreate(ctx);
  IDAInit(mem, res, 0.0, yy, yp);
  IDASStolerances(mem, tol, tol);
  SUNMatrix A = SUNDenseMatrix(N, N, ctx);
  SUNLinearSolver LS = SUNLinSol_Dense(yy, A, ctx);
  IDASetLinearSolver(mem, LS, A);
  IDASetMaxNumSteps(mem, 100000);
  long width = 1 + 2 * N;
  double* rows = malloc(sizeof(double) * (size_t)width * (size_t)(n + 1));
  if (!rows) return 1;
  for (long k = 0; k <= n; ++k) {
    /* The last point is stop itself, free of rounding; with stop = 1 and n = 500, k = 1 gives
       0.002. */
    double tout = k == n ? stop : k * stop / n, tret = 0;
    if (k > 0) {
      /* Keeps the solver from stepping past the grid point; IDASolve's positive returns, such as
         reaching this stop time, are successes. */
      IDASetStopTime(mem, tout);
      if (IDASolve(mem, tout, &tret, yy, yp, IDA_NORMAL) < 0) return 1;
    }
    double* row = rows + k * width;
    row[0] = tout;
    for (long i = 0; i < N; ++i) row[1 + i] = y[i], row[1 + N + i] = d[i];
  }
  FILE* f = fopen(argv[5], "wb");
  if (!f) return 1;
  fprintf(f, "#Ptolemy Plot file\n#IntervalSize=%ld\nTitleText: Chain\n\n", n + 1);
  for (long v = 0; v < width; ++v) {
    if (v == 0) fprintf(f, "DataSet: time\n");
    else if (v <= N) fprintf(f, "DataSet: x[%ld]\n", v);
    else fprintf(f, "DataSet: der(x[%ld])\n", v - N);
    /* Column v of each row: for N = 50, v = 51 is der(x[1]). */
    for (long k = 0; k <= n; ++k) fprintf(f, "%.15g, %.15g\n", rows[k * width], rows[k * width + v]);
  }
  fprintf(f, "DataSet: N\n");
  for (long k = 0; k <= n; ++k) fprintf(f, "%.15g, %.15g\n", rows[k * width], (double)N);
  fclose(f);
  return 0;
}
