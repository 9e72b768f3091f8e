// The algebraic systems of model blocks: linear (LU with partial pivoting),
// nonlinear (damped Newton on a finite-difference Jacobian) and the choice
// of discrete values of mixed systems.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "modelica.h"
#include "sim_internal.hpp"

namespace {

double now() { return sim::data() ? sim::data()->timeValue : 0.0; }

// The last factorization of one linear system, kept while its matrix stays:
// the matrix it was made from, the factors (column-major: U on and above the
// diagonal, below it the multiplier of each row at each step, zero where the
// row was left) and the row swapped with each row at its step. The steps are
// those of a single Gaussian elimination with partial pivoting, so that a
// right side substituted later gets the arithmetic the elimination gives it.
struct LinearFactors {
  std::vector<double> matrix, lu;
  std::vector<long> pivots;
  long n = -1;
  bool valid = false;

  // False when the matrix is singular: a pivot of zero, or one tiny against
  // the largest entry of the eliminated matrix.
  bool factorize(const double* A, long size) {
    valid = false;
    n = size;
    const size_t count = (size_t)(n * n);
    matrix.assign(A, A + count);
    lu.assign(A, A + count);
    pivots.assign((size_t)n, 0);
    double* a = lu.data();
    // The largest entry left below the diagonal by the elimination, which
    // counts in the scale of the test of the pivots.
    double below = 0.0;
    for (long k = 0; k < n; ++k) {
      long p = k;
      double best = std::fabs(a[k + k * n]);
      for (long r = k + 1; r < n; ++r)
        if (std::fabs(a[r + k * n]) > best) best = std::fabs(a[r + k * n]), p = r;
      if (!(best > 0.0) || !std::isfinite(best)) return false;
      pivots[(size_t)k] = p;
      // The columns before k hold the multipliers of the earlier steps, which
      // stay with the rows of those steps.
      if (p != k)
        for (long c = k; c < n; ++c) std::swap(a[k + c * n], a[p + c * n]);
      for (long r = k + 1; r < n; ++r) {
        double f = a[r + k * n] / a[k + k * n];
        if (f == 0.0) {
          below = std::fmax(below, std::fabs(a[r + k * n]));
          a[r + k * n] = 0.0;
          continue;
        }
        below = std::fmax(below, std::fabs(a[r + k * n] - f * a[k + k * n]));
        a[r + k * n] = f;
        for (long c = k + 1; c < n; ++c) a[r + c * n] -= f * a[k + c * n];
      }
    }
    double scale = below;
    for (long c = 0; c < n; ++c)
      for (long r = 0; r <= c; ++r) scale = std::fmax(scale, std::fabs(a[r + c * n]));
    for (long k = 0; k < n; ++k)
      if (std::fabs(a[k + k * n]) <= 1e-14 * scale) return false;
    valid = true;
    return true;
  }

  bool holds(const double* A, long size) const {
    return valid && n == size && std::memcmp(matrix.data(), A, (size_t)(n * n) * sizeof(double)) == 0;
  }

  // b becomes the solution.
  void substitute(double* b) const {
    const double* a = lu.data();
    for (long k = 0; k < n; ++k) {
      const long p = pivots[(size_t)k];
      if (p != k) std::swap(b[k], b[p]);
      for (long r = k + 1; r < n; ++r) {
        const double f = a[r + k * n];
        if (f == 0.0) continue;
        b[r] -= f * b[k];
      }
    }
    for (long k = n - 1; k >= 0; --k) {
      double s = b[k];
      for (long c = k + 1; c < n; ++c) s -= a[k + c * n] * b[c];
      b[k] = s / a[k + k * n];
    }
  }
};

// Solves A x = b in place (b becomes x); false when A is singular.
bool luSolve(std::vector<double>& a, double* b, long n) {
  LinearFactors f;
  if (!f.factorize(a.data(), n)) return false;
  f.substitute(b);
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

// The factorization of the plain or mixed system of the number (the small
// numbers, which the generated code gives, in a table; the others by hash).
LinearFactors& linearFactors(long id, bool mixed) {
  static std::vector<LinearFactors> table[2];
  static std::unordered_map<long, LinearFactors> others[2];
  const int kind = mixed ? 1 : 0;
  if (id < 0 || id >= 4096) return others[kind][id];
  std::vector<LinearFactors>& t = table[kind];
  if ((size_t)id >= t.size()) t.resize((size_t)id + 1);
  return t[(size_t)id];
}

void solveLinear(double* A, double* b, long n, long id, bool mixed) {
  LinearFactors& f = linearFactors(id, mixed);
  if (!f.holds(A, n) && !f.factorize(A, n)) sim::solverFailure("linear system %ld is singular at time %.15g", id, now());
  f.substitute(b);
}

}  // namespace

void solve_linear_equation_system(double* A, double* b, long n, long id) {
  solveLinear(A, b, n, id, false);
}
void solve_linear_equation_system_mixed(double* A, double* b, long n, long id) {
  solveLinear(A, b, n, id, true);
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

namespace {

// The relations of one nonlinear system's residual function, by the place
// in the code (or the zero crossing) and the pass through that place within
// one call of the function: the values held through a solve, and those that
// the last call computed.
struct RelationKey {
  const void* site;
  long crossing, pass;
  bool operator==(const RelationKey& o) const { return site == o.site && crossing == o.crossing && pass == o.pass; }
};
struct RelationKeyHash {
  size_t operator()(const RelationKey& k) const {
    size_t h = std::hash<const void*>()(k.site);
    h = h * 1000003u ^ std::hash<long>()(k.crossing);
    return h * 1000003u ^ std::hash<long>()(k.pass);
  }
};

struct SystemRelations {
  std::unordered_map<RelationKey, bool, RelationKeyHash> held;
  std::vector<std::pair<RelationKey, bool>> taken;
  std::unordered_map<RelationKey, long, RelationKeyHash> passes;
  // Off: each relation is what it computes (the values are still taken).
  bool holding = true;

  void startCall() {
    passes.clear();
    taken.clear();
  }
  // A relation seen for the first time keeps the value it computes there.
  bool value(const void* site, long crossing, bool now) {
    const long pass = passes[RelationKey{site, crossing, 0}]++;
    const RelationKey k{site, crossing, pass};
    taken.emplace_back(k, now);
    if (!holding) return now;
    return held.emplace(k, now).first->second;
  }
  // Whether the values of the last call are those held.
  bool agree() const {
    for (const auto& kv : taken) {
      auto it = held.find(kv.first);
      if (it != held.end() && it->second != kv.second) return false;
    }
    return true;
  }
  void adopt() {
    for (const auto& kv : taken) held[kv.first] = kv.second;
  }
};

// The relations of the system whose residual function runs, while its
// solver runs it.
struct RelationScope {
  void* const former = sim_system_relations;
  explicit RelationScope(SystemRelations& r) {
    r.startCall();
    sim_system_relations = &r;
  }
  ~RelationScope() { sim_system_relations = former; }
  RelationScope(const RelationScope&) = delete;
  RelationScope& operator=(const RelationScope&) = delete;
};

// The most solves of one system with new values of its relations.
const int maxRelationRounds = 20;

}  // namespace

void* sim_system_relations = nullptr;

bool sim_system_relation_held(const void* site, long crossing, bool now) {
  return static_cast<SystemRelations*>(sim_system_relations)->value(site, crossing, now);
}

void sim_solve_nonlinear(sim_residual_fn fn, int n, double* x, double* /*xold*/, long id,
                         int /*mixed*/) {
  if (n <= 0) return;
  const int maxIterations = 100;
  std::vector<double> f(n), f2(n), xt(n), jac((size_t)n * n), dx(n), lastAt;
  SystemRelations relations;
  auto residual = [&](double* at, double* out) {
    int nn = n, flag = 0;
    {
      RelationScope scope(relations);
      fn(&nn, at, out, &flag);
    }
    lastAt.assign(at, at + n);
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(out[i])) return false;
    return flag >= 0;
  };
  auto norm = [&](const std::vector<double>& v) {
    double s = 0;
    for (double e : v) s += e * e;
    return std::sqrt(s);
  };
  auto unevaluable = [&] {
    return sim::formatted("nonlinear system %ld: the residual cannot be evaluated at time %.15g%s", id, now(),
                     noteOf(id).c_str());
  };
  // Newton's method from x: nothing when it converges, else the failure.
  auto newton = [&]() -> std::string {
    if (!residual(x, f.data())) return unevaluable();
    for (int it = 0; it < maxIterations; ++it) {
      double fn0 = norm(f);
      double xscale = 0;
      for (int i = 0; i < n; ++i) xscale = std::fmax(xscale, std::fabs(x[i]));
      if (fn0 <= 1e-12 * (1 + xscale)) return "";
      for (int c = 0; c < n; ++c) {
        xt.assign(x, x + n);
        double h = 1e-7 * std::fmax(1.0, std::fabs(x[c]));
        xt[c] += h;
        if (!residual(xt.data(), f2.data())) return unevaluable();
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
        return sim::formatted("nonlinear system %ld: singular Jacobian at time %.15g%s", id, now(), noteOf(id).c_str());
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
        if (norm(f) <= 1e-8 * (1 + xscale)) return "";
        break;
      }
    }
    double xscale = 0;
    for (int i = 0; i < n; ++i) xscale = std::fmax(xscale, std::fabs(x[i]));
    if (norm(f) <= 1e-10 * (1 + xscale)) return "";
    return sim::formatted("nonlinear system %ld did not converge at time %.15g (residual norm %g)%s", id, now(), norm(f),
                     noteOf(id).c_str());
  };
  const std::vector<double> start(x, x + n);
  std::string failure = newton();
  // The relations computed with the solution (or the last guess) that differ
  // from those held make the system solved again with them, from there.
  for (int round = 1; !relations.held.empty(); ++round) {
    if (lastAt.size() != (size_t)n || !std::equal(lastAt.begin(), lastAt.end(), x)) residual(x, f2.data());
    if (relations.agree()) break;
    if (round > maxRelationRounds) {
      if (failure.empty())
        failure = sim::formatted("nonlinear system %ld: its relations do not settle at time %.15g%s", id, now(),
                            noteOf(id).c_str());
      break;
    }
    relations.adopt();
    failure = newton();
  }
  if (failure.empty()) return;
  // Where no solution with its relations agreeing is found, the relations
  // are what they compute at each guess, from the start again.
  if (!relations.held.empty()) {
    relations.holding = false;
    std::copy(start.begin(), start.end(), x);
    const std::string plain = newton();
    if (plain.empty()) return;
    failure = plain;
  }
  sim::solverFailure("%s", failure.c_str());
}

namespace {
// Whether a relation of the running pass of a mixed system stood within
// rounding of switching, and whether such a pass is refused.
bool unsurePass = false;
bool refuseUnsure = false;
}  // namespace

void sim::refuseUnsureCombinations(bool on) { refuseUnsure = on; }

void sim_mixed_pass_begin() { unsurePass = false; }

bool sim_held_relation_of(long zc, bool now, double x, double y) {
  // Operands that agree to a few thousand rounding steps of their sizes, or
  // both within 1e-12 of 0.
  if (refuseUnsure && std::fabs(x - y) <= 1e-12 + 4096 * std::numeric_limits<double>::epsilon() *
                                                      (std::fabs(x) + std::fabs(y)))
    unsurePass = true;
  return sim_held_relation(zc, now);
}

int sim_check_discrete_values(int size, int numValues, const double* values, double** ptrs,
                              const double* before, const double* after, long* next) {
  bool same = true;
  for (int i = 0; i < size; ++i)
    if (before[i] != after[i]) same = false;
  if (same && !(refuseUnsure && unsurePass)) return 1;
  long combinations = size > 0 ? numValues / size : 0;
  if (*next >= combinations) {
    const std::string text = sim::formatted(
        "mixed system of %d discrete variables: no consistent combination of discrete values at time %.15g", size,
        now());
    if (sim::trialState() > 0) throw sim::TrialFailure{text, true};
    sim::error("%s", text.c_str());
  }
  for (int i = 0; i < size; ++i) *ptrs[i] = values[*next * size + i];
  ++*next;
  return 0;
}

