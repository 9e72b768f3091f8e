// Zero-crossing costs of the lowering when many equations or when clauses
// share one relation, each for N and 10 N with their ratio (about 10 for
// linear work; 15 is the bound, and a figure under 0.05 s at 10 N does not
// count):
// - N equations y_i = if time > 0.5 then i else 2 * time (one crossing that
//   N equations hold);
// - N / 2 when-equations on the one condition x > 0.5 (one crossing that
//   N / 2 when clauses hold).
// Each is DAELow.lower with both switches on; the merged crossing's lists
// are checked against the counts.
//
// Each size runs the given number of times (default 3), the two sizes in
// turn, and the fastest time of each figure counts.
//
//   zero_crossing_bench [first N] [runs]   (default 10000 3)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "backend/DAELow.hpp"
#include "model/DAEUtil.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using bench::Clock;

using bench::seconds;

DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp refTo(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
DAE::Exp gt(const DAE::Exp& a, const DAE::Exp& b) { return DAE::RELATION{a, DAE::GREATER{DAE::ET_REAL{}}, b}; }
DAE::Exp der(const DAE::Exp& e) {
  return DAE::CALL{Absyn::IDENT{"der"}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}
DAE::Element var(const std::string& n) {
  return DAE::VAR{cr(n),        DAE::VarKind::VARIABLE, DAE::VarDirection::BIDIR, DAE::VarProtection::PUBLIC,
                  Types::Type{Types::T_REAL{{}}, std::nullopt}, std::nullopt, {}, DAE::Flow::NON_CONNECTOR,
                  DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt, std::nullopt,
                  Absyn::InnerOuter::UNSPECIFIED};
}
DAE::Element eq(const DAE::Exp& l, const DAE::Exp& r) { return DAE::EQUATION{l, r, DAE::emptyElementSource}; }

DAE::DAElist ifEquations(long n) {
  std::vector<DAE::Element> els;
  for (long i = 1; i <= n; ++i) els.push_back(var("y" + std::to_string(i)));
  for (long i = 1; i <= n; ++i)
    els.push_back(eq(refTo("y" + std::to_string(i)),
                     DAE::IFEXP{gt(refTo("time"), real(0.5)), real(static_cast<double>(i)),
                                DAE::BINARY{real(2), DAE::MUL{DAE::ET_REAL{}}, refTo("time")}}));
  return DAE::DAElist{els, DAEUtil::emptyDae.functions};
}

DAE::DAElist whenClauses(long n) {
  std::vector<DAE::Element> els{var("x")};
  for (long j = 1; j <= n / 2; ++j) els.push_back(var("w" + std::to_string(j)));
  els.push_back(eq(der(refTo("x")), real(1)));
  for (long j = 1; j <= n / 2; ++j)
    els.push_back(DAE::WHEN_EQUATION{gt(refTo("x"), real(0.5)), {eq(refTo("w" + std::to_string(j)), real(1))},
                                     std::nullopt, DAE::emptyElementSource});
  return DAE::DAElist{els, DAEUtil::emptyDae.functions};
}

bool ok = true;

// The time of one lowering; the model's one crossing holds `equations`
// equations and `clauses` when clauses.
double lowerOnce(const DAE::DAElist& dae, size_t equations, size_t clauses) {
  std::optional<DAELow::DAELow> d;
  const double t = seconds([&] { d = DAELow::lower(dae, true, true); });
  const auto& zcs = d->eventInfo.zeroCrossingLst;
  if (zcs.size() != 1 || zcs[0].occurEquLst.size() != equations || zcs[0].occurWhenLst.size() != clauses) {
    std::printf("unexpected zero crossings\n");
    ok = false;
  }
  return t;
}

void body(const std::vector<std::string>& args) {
  DAELow::initModule();
  const long first = !args.empty() ? std::atol(args[0].c_str()) : 10000;
  const int runs = args.size() > 1 ? std::atoi(args[1].c_str()) : 3;
  const DAE::DAElist ifA = ifEquations(first), ifB = ifEquations(10 * first);
  const DAE::DAElist whenA = whenClauses(first), whenB = whenClauses(10 * first);
  double t[4] = {1e9, 1e9, 1e9, 1e9};
  for (int r = 0; r < runs; ++r) {
    t[0] = std::min(t[0], lowerOnce(ifA, static_cast<size_t>(first), 0));
    t[1] = std::min(t[1], lowerOnce(ifB, static_cast<size_t>(10 * first), 0));
    t[2] = std::min(t[2], lowerOnce(whenA, 0, static_cast<size_t>(first / 2)));
    t[3] = std::min(t[3], lowerOnce(whenB, 0, static_cast<size_t>(5 * first)));
  }
  const char* names[] = {"if-equations", "when clauses"};
  for (int k = 0; k < 2; ++k) {
    const double a = t[2 * k], b = t[2 * k + 1];
    const double ratio = a > 0 ? b / a : 0;
    std::printf("%-14s N=%ld %.4fs  N=%ld %.4fs  ratio %.1f\n", names[k], first, a, 10 * first, b, ratio);
    if (ratio > 15 && b > 0.05) ok = false;
  }
  std::fflush(stdout);
  if (!ok) runtime_exit(1);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
