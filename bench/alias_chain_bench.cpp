// Alias chains written last first: x_N = x_{N-1}; ...; x_2 = x_1;
// x_1 = sin(time), for N and 10 N, with their ratio (about 10 for linear
// work; 15 is the bound, and a figure under 0.05 s at 10 N does not count).
// - DAELow.lower with both switches on (the simple-equation removal makes
//   every x_i an alias of sin(time));
// - the same chain given to VarTransform.addReplacement directly, and the
//   chain written first first, which never needed the groups.
//
// Each size runs three times, the two sizes in turn; the fastest time of
// each figure counts. It runs through the program entry, as the compiler
// does.
//
//   alias_chain_bench [first N]   (default 10000)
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
#include "model/VarTransform.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using bench::Clock;

using bench::seconds;

DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp refTo(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
std::string x(long i) { return "x" + std::to_string(i); }
DAE::Exp sine() {
  return DAE::CALL{Absyn::IDENT{"sin"}, {refTo("time")}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}

DAE::Element var(const DAE::ComponentRef& c) {
  return DAE::VAR{c,         DAE::VarKind::VARIABLE, DAE::VarDirection::BIDIR, DAE::VarProtection::PUBLIC,
                  Types::Type{Types::T_REAL{{}}, std::nullopt}, std::nullopt, {}, DAE::Flow::NON_CONNECTOR,
                  DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt, std::nullopt,
                  Absyn::InnerOuter::UNSPECIFIED};
}

DAE::DAElist chainModel(long n) {
  std::vector<DAE::Element> els;
  for (long i = 1; i <= n; ++i) els.push_back(var(cr(x(i))));
  for (long i = n; i >= 2; --i) els.push_back(DAE::EQUATION{refTo(x(i)), refTo(x(i - 1)), DAE::emptyElementSource});
  els.push_back(DAE::EQUATION{refTo(x(1)), sine(), DAE::emptyElementSource});
  return DAE::DAElist{els, DAEUtil::emptyDae.functions};
}

struct Times {
  double lower, lastFirst, firstFirst;
};

Times run(long n) {
  Times t{};
  const DAE::DAElist dae = chainModel(n);
  std::optional<DAELow::DAELow> dlow;
  t.lower = seconds([&] { dlow = DAELow::lower(dae, true, true); });
  std::vector<DAE::ComponentRef> names;
  std::vector<DAE::Exp> refs;
  for (long i = 0; i <= n; ++i) {
    names.push_back(cr(x(i)));
    refs.push_back(refTo(x(i)));
  }
  VarTransform::VariableReplacements r = VarTransform::emptyReplacements();
  t.lastFirst = seconds([&] {
    for (long i = n; i >= 2; --i) r = VarTransform::addReplacement(r, names[i], refs[i - 1]);
    r = VarTransform::addReplacement(r, names[1], sine());
  });
  VarTransform::VariableReplacements f = VarTransform::emptyReplacements();
  t.firstFirst = seconds([&] {
    f = VarTransform::addReplacement(f, names[1], sine());
    for (long i = 2; i <= n; ++i) f = VarTransform::addReplacement(f, names[i], refs[i - 1]);
  });
  // Both orders end with every x_i -> sin(time).
  if (VarTransform::dumpReplacementsStr(r) != VarTransform::dumpReplacementsStr(f) && n > 0) {
    auto [rs, rt] = VarTransform::getAllReplacements(r);
    for (const DAE::Exp& e : rt)
      if (!(e == sine())) {
        std::fprintf(stderr, "alias_chain_bench: a rule does not end at sin(time)\n");
        runtime_exit(2);
      }
  }
  return t;
}

void body(const std::vector<std::string>& args) {
  DAELow::initModule();
  const long first = !args.empty() ? std::atol(args[0].c_str()) : 10000;
  auto faster = [](const Times& t, const Times& u) {
    return Times{std::min(t.lower, u.lower), std::min(t.lastFirst, u.lastFirst), std::min(t.firstFirst, u.firstFirst)};
  };
  Times a = run(first), b = run(first * 10);
  for (int rep = 1; rep < 3; ++rep) {
    a = faster(a, run(first));
    b = faster(b, run(first * 10));
  }
  const char* names[] = {"lower", "chain last first", "chain first first"};
  const double ta[] = {a.lower, a.lastFirst, a.firstFirst};
  const double tb[] = {b.lower, b.lastFirst, b.firstFirst};
  bool ok = true;
  for (int k = 0; k < 3; ++k) {
    const double ratio = ta[k] > 0 ? tb[k] / ta[k] : 0;
    std::printf("%-18s N=%ld %.4fs  N=%ld %.4fs  ratio %.1f\n", names[k], first, ta[k], first * 10, tb[k], ratio);
    if (ratio > 15 && tb[k] > 0.05) ok = false;
  }
  std::fflush(stdout);
  if (!ok) runtime_exit(1);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
