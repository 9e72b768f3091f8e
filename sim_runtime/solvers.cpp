// The algebraic systems of model blocks: linear (LU with partial pivoting),
// nonlinear (damped Newton on a finite-difference Jacobian) and the choice
// of discrete values of mixed systems.
#include <cmath>
#include <string>
#include <vector>

#include "modelica.h"
#include "sim_internal.hpp"

namespace {

double now() { return sim::data() ? sim::data()->timeValue : 0.0; }

// Solves A x = b in place (b becomes x); false when A is singular.
bool luSolve(std::vector<double>& a, double* b, long n) {
  // a is column-major: element (r, c) at r + c*n.
  for (long k = 0; k < n; ++k) {
    long p = k;
    double best = std::fabs(a[k + k * n]);
    for (long r = k + 1; r < n; ++r)
      if (std::fabs(a[r + k * n]) > best) best = std::fabs(a[r + k * n]), p = r;
    if (!(best > 0.0) || !std::isfinite(best)) return false;
    if (p != k) {
      for (long c = 0; c < n; ++c) std::swap(a[k + c * n], a[p + c * n]);
      std::swap(b[k], b[p]);
    }
    for (long r = k + 1; r < n; ++r) {
      double f = a[r + k * n] / a[k + k * n];
      if (f == 0.0) continue;
      for (long c = k; c < n; ++c) a[r + c * n] -= f * a[k + c * n];
      b[r] -= f * b[k];
    }
  }
  // Pivots tiny against the largest entry count as singular.
  double scale = 0.0;
  for (double v : a) scale = std::fmax(scale, std::fabs(v));
  for (long k = 0; k < n; ++k)
    if (std::fabs(a[k + k * n]) <= 1e-14 * scale) return false;
  for (long k = n - 1; k >= 0; --k) {
    double s = b[k];
    for (long c = k + 1; c < n; ++c) s -= a[k + c * n] * b[c];
    b[k] = s / a[k + k * n];
  }
  return true;
}

// The step of a rank-deficient Jacobian J (column-major): the solution of
// (J'J + mu I) dx = -J'f with a small mu, close to the least-norm
// Gauss-Newton step. A consistent system whose unknown is free (a flow of
// zero multiplying it) keeps that unknown and solves for the others.
bool regularizedStep(const std::vector<double>& jac, const std::vector<double>& f, std::vector<double>& dx, long n) {
  std::vector<double> m((size_t)(n * n), 0.0);
  double largest = 0.0;
  for (long r = 0; r < n; ++r)
    for (long c = 0; c < n; ++c) {
      double s = 0.0;
      for (long k = 0; k < n; ++k) s += jac[k + r * n] * jac[k + c * n];
      m[r + c * n] = s;
      if (r == c) largest = std::fmax(largest, s);
    }
  if (!(largest > 0.0) || !std::isfinite(largest)) return false;
  const double mu = 1e-10 * largest;
  for (long k = 0; k < n; ++k) m[k + k * n] += mu;
  for (long r = 0; r < n; ++r) {
    double s = 0.0;
    for (long k = 0; k < n; ++k) s += jac[k + r * n] * f[k];
    dx[r] = -s;
  }
  return luSolve(m, dx.data(), n);
}

void solveLinear(double* A, double* b, long n, long id) {
  std::vector<double> a(A, A + n * n);
  if (!luSolve(a, b, n)) sim::error("linear system %ld is singular at time %.15g", id, now());
}

}  // namespace

void solve_linear_equation_system(double* A, double* b, long n, long id) {
  solveLinear(A, b, n, id);
}
void solve_linear_equation_system_mixed(double* A, double* b, long n, long id) {
  solveLinear(A, b, n, id);
}

namespace {

// The notes of the nonlinear systems, by number.
std::vector<const char*>& nonlinearNotes() {
  static std::vector<const char*> notes;
  return notes;
}

// "; " and the note of system id, or nothing.
std::string noteOf(long id) {
  const std::vector<const char*>& notes = nonlinearNotes();
  if (id < 0 || (size_t)id >= notes.size() || !notes[(size_t)id]) return "";
  return std::string("; ") + notes[(size_t)id];
}

}  // namespace

void sim_nonlinear_note(long id, const char* note) {
  if (id < 0) return;
  std::vector<const char*>& notes = nonlinearNotes();
  if ((size_t)id >= notes.size()) notes.resize((size_t)id + 1, nullptr);
  notes[(size_t)id] = note;
}

void sim_solve_nonlinear(sim_residual_fn fn, int n, double* x, double* /*xold*/, long id,
                         int /*mixed*/) {
  if (n <= 0) return;
  const int maxIterations = 100;
  std::vector<double> f(n), f2(n), xt(n), jac((size_t)n * n), dx(n);
  auto residual = [&](double* at, double* out) {
    int nn = n, flag = 0;
    fn(&nn, at, out, &flag);
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(out[i])) return false;
    return flag >= 0;
  };
  auto norm = [&](const std::vector<double>& v) {
    double s = 0;
    for (double e : v) s += e * e;
    return std::sqrt(s);
  };
  if (!residual(x, f.data()))
    sim::error("nonlinear system %ld: the residual cannot be evaluated at time %.15g%s", id, now(),
                 noteOf(id).c_str());
  for (int it = 0; it < maxIterations; ++it) {
    double fn0 = norm(f);
    double xscale = 0;
    for (int i = 0; i < n; ++i) xscale = std::fmax(xscale, std::fabs(x[i]));
    if (fn0 <= 1e-12 * (1 + xscale)) return;
    for (int c = 0; c < n; ++c) {
      xt.assign(x, x + n);
      double h = 1e-7 * std::fmax(1.0, std::fabs(x[c]));
      xt[c] += h;
      if (!residual(xt.data(), f2.data()))
        sim::error("nonlinear system %ld: the residual cannot be evaluated at time %.15g%s", id, now(),
                 noteOf(id).c_str());
      for (int r = 0; r < n; ++r) jac[r + (size_t)c * n] = (f2[r] - f[r]) / h;
    }
    // Each column counts against its own largest entry: an unknown that a
    // flow of nearly zero multiplies (1e-15 after the rounding of a flow
    // that is zero in exact arithmetic) is still solved for, while a column
    // of zeros stays singular.
    std::vector<double> jacCopy = jac, columnSize(n, 0.0);
    for (int c = 0; c < n; ++c) {
      for (int r = 0; r < n; ++r) columnSize[c] = std::fmax(columnSize[c], std::fabs(jac[r + (size_t)c * n]));
      if (columnSize[c] > 0 && std::isfinite(columnSize[c]))
        for (int r = 0; r < n; ++r) jacCopy[r + (size_t)c * n] /= columnSize[c];
      else
        columnSize[c] = 1.0;
    }
    for (int i = 0; i < n; ++i) dx[i] = -f[i];
    const bool solved = luSolve(jacCopy, dx.data(), n);
    if (solved)
      for (int c = 0; c < n; ++c) dx[c] /= columnSize[c];
    if (!solved && !regularizedStep(jac, f, dx, n))
      sim::error("nonlinear system %ld: singular Jacobian at time %.15g%s", id, now(), noteOf(id).c_str());
    // Damped step: halve until the residual decreases.
    double lambda = 1.0;
    bool better = false;
    for (int k = 0; k < 30 && !better; ++k, lambda /= 2) {
      for (int i = 0; i < n; ++i) xt[i] = x[i] + lambda * dx[i];
      if (residual(xt.data(), f2.data()) && norm(f2) < fn0) better = true;
    }
    if (!better) break;
    double step = 0;
    for (int i = 0; i < n; ++i) {
      step = std::fmax(step, std::fabs(xt[i] - x[i]) / (1 + std::fabs(xt[i])));
      x[i] = xt[i];
    }
    f = f2;
    if (step <= 1e-14) {
      if (norm(f) <= 1e-8 * (1 + xscale)) return;
      break;
    }
  }
  double xscale = 0;
  for (int i = 0; i < n; ++i) xscale = std::fmax(xscale, std::fabs(x[i]));
  if (norm(f) <= 1e-10 * (1 + xscale)) return;
  sim::error("nonlinear system %ld did not converge at time %.15g (residual norm %g)%s", id, now(),
             norm(f), noteOf(id).c_str());
}

int sim_check_discrete_values(int size, int numValues, const double* values, double** ptrs,
                              const double* before, const double* after, long* next) {
  bool same = true;
  for (int i = 0; i < size; ++i)
    if (before[i] != after[i]) same = false;
  if (same) return 1;
  long combinations = size > 0 ? numValues / size : 0;
  if (*next >= combinations)
    sim::error("mixed system of %d discrete variables: no consistent combination of discrete "
               "values at time %.15g",
               size, now());
  for (int i = 0; i < size; ++i) *ptrs[i] = values[*next * size + i];
  ++*next;
  return 0;
}

