// Structural-analysis costs, setup untimed: a chain of N masses and
// springs from the incidence matrix to the state partition; N independent
// pendulums through index reduction; one algebraic ring of N equations torn
// in one step; N chained alias rules added to a replacement set. Prints the
// times for N = 10^3 and 10^4 and their ratio (near-linear is about 10).
// Each case runs three times on a fresh setup, the two sizes in turn, and
// the fastest run counts, so that one disturbance on a shared machine does
// not decide a ratio.
//
//   structure_bench [chain|pendulums|ring|alias]   (default: all four)
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "backend/DAELow.hpp"
#include "model/VarTransform.hpp"
#include "backend/DAEExt.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/ZubOptions.hpp"

namespace {

using bench::Clock;
using DAE::Exp;

DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
Exp vref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
Exp real(double v) { return DAE::RCONST{v}; }
Exp bin(Exp a, const DAE::Operator& op, Exp b) { return DAE::BINARY{std::move(a), op, std::move(b)}; }
Exp add(Exp a, Exp b) { return bin(std::move(a), DAE::ADD{DAE::ET_REAL{}}, std::move(b)); }
Exp sub(Exp a, Exp b) { return bin(std::move(a), DAE::SUB{DAE::ET_REAL{}}, std::move(b)); }
Exp mul(Exp a, Exp b) { return bin(std::move(a), DAE::MUL{DAE::ET_REAL{}}, std::move(b)); }
Exp der(const Exp& e) {
  return DAE::CALL{Absyn::IDENT{"der"}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
DAELow::Var var(const std::string& n, DAELow::VarKind kind) {
  return DAELow::Var{cr(n), kind, DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt, std::nullopt, {}, -1, cr(n),
                     DAE::emptyElementSource, std::nullopt, std::nullopt, DAE::Flow::NON_CONNECTOR,
                     DAE::Stream::NON_STREAM_CONNECTOR};
}
DAELow::Equation eq(const Exp& l, const Exp& r) { return DAELow::EQUATION{l, r, DAE::emptyElementSource}; }

DAELow::DAELow sys(const std::vector<DAELow::Var>& vars, const std::vector<DAELow::Equation>& eqs) {
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
}

const DAELow::MatchingOptions backEnd{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION,
                                      DAELow::SizeCheckChoice::CHECK_SIZES, DAELow::RematchChoice::REMATCH};
const DAELow::MatchingOptions single{DAELow::IndexReductionChoice::WITHOUT_INDEX_REDUCTION,
                                     DAELow::SizeCheckChoice::CHECK_SIZES, DAELow::RematchChoice::SINGLE_PASS};

// Masses x_i, v_i (states) with spring forces f_i between neighbours.
DAELow::DAELow chain(long n) {
  std::vector<DAELow::Var> vars;
  std::vector<DAELow::Equation> eqs;
  auto s = [](const char* p, long i) { return std::string(p) + std::to_string(i); };
  for (long i = 1; i <= n; ++i) {
    vars.push_back(var(s("x", i), DAELow::STATE{}));
    vars.push_back(var(s("v", i), DAELow::STATE{}));
    vars.push_back(var(s("f", i), DAELow::VARIABLE{}));
  }
  for (long i = 1; i <= n; ++i) {
    eqs.push_back(eq(der(vref(s("x", i))), vref(s("v", i))));
    Exp next = i < n ? vref(s("f", i + 1)) : real(0);
    eqs.push_back(eq(der(vref(s("v", i))), sub(vref(s("f", i)), next)));
    Exp left = i > 1 ? vref(s("x", i - 1)) : real(0);
    eqs.push_back(eq(vref(s("f", i)), mul(real(2), sub(left, vref(s("x", i))))));
  }
  return sys(vars, eqs);
}

// Pendulums x, y, vx, vy (states) and F: index three each.
DAELow::DAELow pendulums(long n) {
  std::vector<DAELow::Var> vars;
  std::vector<DAELow::Equation> eqs;
  for (long i = 1; i <= n; ++i) {
    const std::string k = std::to_string(i);
    for (const char* v : {"x", "y", "vx", "vy"}) vars.push_back(var(v + k, DAELow::STATE{}));
    vars.push_back(var("F" + k, DAELow::VARIABLE{}));
    eqs.push_back(eq(der(vref("x" + k)), vref("vx" + k)));
    eqs.push_back(eq(der(vref("y" + k)), vref("vy" + k)));
    eqs.push_back(eq(der(vref("vx" + k)), mul(vref("x" + k), vref("F" + k))));
    eqs.push_back(eq(der(vref("vy" + k)), sub(mul(vref("y" + k), vref("F" + k)), real(9.81))));
    eqs.push_back(eq(add(mul(vref("x" + k), vref("x" + k)), mul(vref("y" + k), vref("y" + k))), real(1)));
  }
  return sys(vars, eqs);
}

// x_i = x_{i+1} + 1 for i < N and x_N = 2 x_1: one loop.
DAELow::DAELow ring(long n) {
  std::vector<DAELow::Var> vars;
  std::vector<DAELow::Equation> eqs;
  for (long i = 1; i <= n; ++i) vars.push_back(var("x" + std::to_string(i), DAELow::VARIABLE{}));
  for (long i = 1; i < n; ++i) eqs.push_back(eq(vref("x" + std::to_string(i)), add(vref("x" + std::to_string(i + 1)), real(1))));
  eqs.push_back(eq(vref("x" + std::to_string(n)), mul(real(2), vref("x1"))));
  return sys(vars, eqs);
}

using bench::seconds;

void body(const std::vector<std::string>& args) {
  const std::string only = args.empty() ? "" : args[0];
  auto want = [&](const char* c) { return only.empty() || only == c; };
  const long sizes[2] = {1000, 10000};
  double t[4][2] = {};
  const char* names[4] = {"chain: incidence..partition", "pendulums: index reduction", "ring: tearing",
                          "alias chain: addReplacement"};
  // The two sizes in turn, so that a slow spell of the machine meets both.
  for (int rep = 0; rep < 3; ++rep)
    for (int k = 0; k < 2; ++k) {
      const long n = sizes[k];
      double once[4] = {};
      if (want("chain")) {
        DAELow::DAELow s = chain(n);
        size_t dynamic = 0;
        once[0] = seconds([&] {
          DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
          DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
          DAELow::MatchingResult r = DAELow::matchingAlgorithm(s, m, mt, backEnd);
          auto blocks = DAELow::strongComponents(r.m, r.mt, r.ass1, r.ass2);
          dynamic = DAELow::generateStatePartition(blocks, r.dlow, r.ass1, r.ass2, r.m, r.mt).first.size();
        });
        if (rep == 0) std::printf("N=%ld chain: %zu dynamic blocks\n", n, dynamic);
      }
      if (want("pendulums")) {
        DAELow::DAELow s = pendulums(n);
        DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(s);
        DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
        long vars = 0;
        once[1] = seconds([&] { vars = DAELow::matchingAlgorithm(s, m, mt, backEnd).dlow.orderedVars.numberOfVars; });
        if (rep == 0) std::printf("N=%ld pendulums: %ld variables after reduction\n", n, vars);
      }
      if (want("ring")) {
        ZubOptions::parseArgs({"+d=tearing"});
        DAELow::DAELow s = ring(n);
        DAELow::IncidenceMatrix m = DAELow::absIncidenceMatrix(DAELow::incidenceMatrix(s));
        DAELow::IncidenceMatrixT mt = DAELow::transposeMatrix(m);
        DAELow::MatchingResult r = DAELow::matchingAlgorithm(s, m, mt, single);
        auto blocks = DAELow::strongComponents(r.m, r.mt, r.ass1, r.ass2);
        size_t torn = 0;
        once[2] = seconds([&] { torn = DAELow::tearingSystem(s, r.m, r.mt, r.ass1, r.ass2, blocks).residuals.size(); });
        if (rep == 0) std::printf("N=%ld ring: %zu blocks, %zu torn lists\n", n, blocks.size(), torn);
      }
      if (want("alias")) {
        // Each new rule's target already has its rule: a_i -> a_{i+1}, added
        // from the end of the chain.
        VarTransform::VariableReplacements repl = VarTransform::emptyReplacements();
        once[3] = seconds([&] {
          for (long i = n; i >= 1; --i)
            repl = VarTransform::addReplacement(repl, cr("a" + std::to_string(i)), vref("a" + std::to_string(i + 1)));
        });
      }
      for (int i = 0; i < 4; ++i)
        if (rep == 0 || once[i] < t[i][k]) t[i][k] = once[i];
    }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^3 (s)", "N=10^4 (s)", "ratio");
  for (int i = 0; i < 4; ++i)
    std::printf("%-30s %12.5f %12.5f %8.1f\n", names[i], t[i][0], t[i][1], t[i][0] > 0 ? t[i][1] / t[i][0] : 0.0);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
