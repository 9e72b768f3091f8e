// Equation-system costs for a generated flat model of N variables (states,
// algebraic variables, parameters, alias pairs, a vector, N/10
// when-equations), each for N and 10 N with their ratio (about 10 for
// linear work; 15 is the bound, and a figure under 0.05 s at 10 N does not
// count). The bound is loose on purpose: at 10 N the data no longer fit in
// the caches that hold them at N, so a tighter bound measures the machine's
// caches and its load, not the algorithm; a step above linear (a quadratic
// walk, a lookup that scans) still shows far over it.
// - DAELow.lower with both switches on;
// - DAELow.translateDae, calculateSizes and calculateValues of the result;
// - DAELow.dump (written to /dev/null);
// - a reference tree of N sorted keys, and N adds to a variable container.
//
// Each size runs five times, the two sizes in turn, and the fastest time of
// each figure counts, so that one disturbance on a shared machine does not
// decide a ratio. The first run of each size is the slowest (in it the heap
// first grows to that size: at 10 N its adds take about twice as long as in
// the runs after it), so it seldom counts; five runs leave four that can.
//
// It runs through the program entry (its process set-up and compiler
// thread), as the compiler does.
//
//   daelow_bench [first N]   (default 10000)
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
#include "model/Exp.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace {

using bench::Clock;

using bench::seconds;

DAE::ComponentRef cr(const std::string& n, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, std::move(subs)};
}
DAE::Exp ref(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp real(double v) { return DAE::RCONST{v}; }
DAE::Exp bin(const DAE::Exp& a, const DAE::Operator& op, const DAE::Exp& b) { return DAE::BINARY{a, op, b}; }
DAE::Exp mul(const DAE::Exp& a, const DAE::Exp& b) { return bin(a, DAE::MUL{DAE::ET_REAL{}}, b); }
DAE::Exp add(const DAE::Exp& a, const DAE::Exp& b) { return bin(a, DAE::ADD{DAE::ET_REAL{}}, b); }
DAE::Exp der(const DAE::Exp& e) {
  return DAE::CALL{Absyn::IDENT{"der"}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}

DAE::Element var(const DAE::ComponentRef& c, DAE::VarKind kind, std::optional<DAE::Exp> binding = std::nullopt,
                 std::vector<DAE::Subscript> dims = {}) {
  return DAE::VAR{c,         kind,          DAE::VarDirection::BIDIR, DAE::VarProtection::PUBLIC,
                  Types::Type{Types::T_REAL{{}}, std::nullopt}, binding, std::move(dims), DAE::Flow::NON_CONNECTOR,
                  DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt, std::nullopt,
                  Absyn::InnerOuter::UNSPECIFIED};
}
DAE::Element eq(const DAE::Exp& l, const DAE::Exp& r) { return DAE::EQUATION{l, r, DAE::emptyElementSource}; }

// n / 10 groups of ten variables: two states, two algebraic variables, two
// parameters, an alias pair, a vector of two and one when-assigned variable.
DAE::DAElist model(long n) {
  std::vector<DAE::Element> els;
  for (long g = 0; g < n / 10; ++g) {
    const std::string k = std::to_string(g);
    const std::string s1 = "s" + k + "a", s2 = "s" + k + "b", a1 = "a" + k + "a", a2 = "a" + k + "b";
    const std::string p1 = "p" + k + "a", p2 = "p" + k + "b", b = "b" + k, v = "v" + k, w = "w" + k;
    for (const std::string& x : {s1, s2, a1, a2, b, w}) els.push_back(var(cr(x), DAE::VarKind::VARIABLE));
    els.push_back(var(cr(p1), DAE::VarKind::PARAM, real(static_cast<double>(g))));
    els.push_back(var(cr(p2), DAE::VarKind::PARAM, mul(real(2), ref(p1))));
    for (long i = 1; i <= 2; ++i)
      els.push_back(var(cr(v, {DAE::INDEX{DAE::ICONST{i}}}), DAE::VarKind::VARIABLE, std::nullopt,
                        {DAE::INDEX{DAE::ICONST{2}}}));
    els.push_back(eq(der(ref(s1)), mul(ref(p1), ref(a1))));
    els.push_back(eq(der(ref(s2)), add(ref(s1), ref(a2))));
    els.push_back(eq(ref(a1), mul(real(3), ref(s2))));
    els.push_back(eq(ref(a2), add(ref(s1), ref(p2))));
    els.push_back(eq(ref(b), ref(a1)));
    els.push_back(eq(DAE::CREF{cr(v, {DAE::INDEX{DAE::ICONST{1}}}), DAE::ET_REAL{}}, mul(ref(b), ref(s1))));
    els.push_back(eq(DAE::CREF{cr(v, {DAE::INDEX{DAE::ICONST{2}}}), DAE::ET_REAL{}}, add(ref(b), ref(s2))));
    els.push_back(DAE::WHEN_EQUATION{DAE::RELATION{ref(s1), DAE::GREATER{DAE::ET_REAL{}}, real(1)},
                                     {eq(ref(w), add(ref(a2), real(1)))},
                                     std::nullopt,
                                     DAE::emptyElementSource});
  }
  return DAE::DAElist{els, DAEUtil::emptyDae.functions};
}

struct Times {
  double lower, translate, sizes, values, dump, tree, adds;
};

// The results are kept until the end of a run, so that no timing includes
// the release of an earlier result.
Times run(long n) {
  Times t{};
  const DAE::DAElist dae = model(n);
  std::optional<DAELow::DAELow> dlow, indexed, valued;
  t.lower = seconds([&] { dlow = DAELow::lower(dae, true, true); });
  t.translate = seconds([&] { indexed = DAELow::translateDae(*dlow); });
  t.sizes = seconds([&] { (void)DAELow::calculateSizes(*indexed); });
  t.values = seconds([&] { valued = DAELow::calculateValues(*dlow); });
  PrintBuffer::clear();
  std::fflush(stdout);
  int saved = dup(1);
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  t.dump = seconds([&] { DAELow::dump(*dlow); });
  std::fflush(stdout);
  dup2(saved, 1);
  close(null);
  close(saved);
  DAELow::BinTree tree = DAELow::emptyReferenceTree;
  t.tree = seconds([&] {
    char buf[32];
    for (long i = 0; i < n; ++i) {
      std::snprintf(buf, sizeof buf, "k%09ld", i);
      tree = DAELow::treeAdd(tree, cr(buf), 0);
    }
    (void)DAELow::bintreeToList(tree);
  });
  DAELow::Variables vs = DAELow::emptyVars();
  t.adds = seconds([&] {
    const DAELow::Var base = DAELow::dummyStateVar();
    for (long i = 0; i < n; ++i) {
      DAELow::Var v = base;
      v.varName = v.origVarName = cr("x" + std::to_string(i));
      vs = DAELow::addVar(v, vs);
    }
  });
  return t;
}

// Runs on the compiler thread after the program entry's process set-up, so
// that the figures are those of the compiler's own heap and stack; a ratio
// over the bound ends the program with status 1.
void body(const std::vector<std::string>& args) {
  DAELow::initModule();
  const long first = !args.empty() ? std::atol(args[0].c_str()) : 10000;
  auto faster = [](const Times& t, const Times& u) {
    return Times{std::min(t.lower, u.lower), std::min(t.translate, u.translate), std::min(t.sizes, u.sizes),
                 std::min(t.values, u.values),  std::min(t.dump, u.dump),           std::min(t.tree, u.tree),
                 std::min(t.adds, u.adds)};
  };
  // The two sizes in turn, so that a slow spell of the machine meets both.
  Times a = run(first), b = run(first * 10);
  for (int rep = 1; rep < 5; ++rep) {
    a = faster(a, run(first));
    b = faster(b, run(first * 10));
  }
  const char* names[] = {"lower", "translateDae", "calculateSizes", "calculateValues", "dump", "tree", "container adds"};
  const double ta[] = {a.lower, a.translate, a.sizes, a.values, a.dump, a.tree, a.adds};
  const double tb[] = {b.lower, b.translate, b.sizes, b.values, b.dump, b.tree, b.adds};
  bool ok = true;
  for (int k = 0; k < 7; ++k) {
    const double ratio = ta[k] > 0 ? tb[k] / ta[k] : 0;
    std::printf("%-16s N=%ld %.4fs  N=%ld %.4fs  ratio %.1f\n", names[k], first, ta[k], first * 10, tb[k], ratio);
    if (ratio > 15 && tb[k] > 0.05) ok = false;
  }
  std::fflush(stdout);
  if (!ok) runtime_exit(1);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
