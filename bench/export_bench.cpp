// The two exports of an equation system on a chain of N and 10 N equations
// (der(x1) = -x1, then x_i = 2 x_(i-1) + sin(time)), each for N and 10 N
// with their ratio (about 10 for linear work; 15 is the bound, and a figure
// under 0.05 s at 10 N does not count):
// - the XML document with MathML, the incidence matrix and the solving
//   information (XMLDump.dumpDAELow into the print buffer);
// - the matrix script (DAEQuery.writeIncidenceMatrix, written to a file).
// Each size runs three times, the two sizes in turn, and the fastest time
// counts. Then both run once on 10^5 equations.
//
//   export_bench [first N]   (default 1000)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "backend/DAELow.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "bench/Timing.hpp"
#include "interactive/DAEQuery.hpp"
#include "interactive/XMLDump.hpp"
#include "model/DAEUtil.hpp"

namespace {

using bench::seconds;

DAE::ComponentRef cr(const std::string& n) { return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {}}; }
DAE::Exp crefExp(const std::string& n) { return DAE::CREF{cr(n), DAE::ET_REAL{}}; }
DAE::Exp call(const std::string& f, const DAE::Exp& e) {
  return DAE::CALL{Absyn::IDENT{f}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}

DAE::Element var(const std::string& n) {
  return DAE::VAR{cr(n), DAE::VarKind::VARIABLE, DAE::VarDirection::BIDIR, DAE::VarProtection::PUBLIC,
                  Types::Type{Types::T_REAL{{}}, std::nullopt}, std::nullopt, {}, DAE::Flow::NON_CONNECTOR,
                  DAE::Stream::NON_STREAM_CONNECTOR, DAE::emptyElementSource, std::nullopt, std::nullopt,
                  Absyn::InnerOuter::UNSPECIFIED};
}

DAELow::DAELow chain(long n) {
  std::vector<DAE::Element> els;
  for (long i = 1; i <= n; ++i) els.push_back(var("x" + std::to_string(i)));
  els.push_back(DAE::EQUATION{call("der", crefExp("x1")), DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, crefExp("x1")},
                              DAE::emptyElementSource});
  for (long i = 2; i <= n; ++i) {
    const DAE::Exp twice = DAE::BINARY{DAE::RCONST{2.0}, DAE::MUL{DAE::ET_REAL{}}, crefExp("x" + std::to_string(i - 1))};
    els.push_back(DAE::EQUATION{crefExp("x" + std::to_string(i)),
                                DAE::BINARY{twice, DAE::ADD{DAE::ET_REAL{}}, call("sin", crefExp("time"))},
                                DAE::emptyElementSource});
  }
  return DAELow::lower(DAE::DAElist{els, DAEUtil::emptyDae.functions}, true, true);
}

struct Times {
  double xml, script;
  size_t xmlBytes;
};

Times run(long n, const std::string& prefix) {
  const DAELow::DAELow d = chain(n);
  const DAE::Exp on = DAE::BCONST{true}, off = DAE::BCONST{false};
  Times t{};
  PrintBuffer::clear();
  t.xml = seconds([&] { XMLDump::dumpDAELow(d, {}, {}, on, on, on, off); });
  t.xmlBytes = PrintBuffer::length();
  PrintBuffer::clear();
  t.script = seconds([&] { DAEQuery::writeIncidenceMatrix(d, prefix, ""); });
  return t;
}

void body(const std::vector<std::string>& args) {
  DAELow::initModule();
  const long first = !args.empty() ? std::atol(args[0].c_str()) : 1000;
  char dir[] = "/tmp/export_benchXXXXXX";
  if (!mkdtemp(dir)) runtime_exit(2);
  const std::string prefix = std::string(dir) + "/chain";
  Times a = run(first, prefix), b = run(first * 10, prefix);
  for (int rep = 1; rep < 3; ++rep) {
    const Times a2 = run(first, prefix), b2 = run(first * 10, prefix);
    a = Times{std::min(a.xml, a2.xml), std::min(a.script, a2.script), a.xmlBytes};
    b = Times{std::min(b.xml, b2.xml), std::min(b.script, b2.script), b.xmlBytes};
  }
  bool ok = true;
  const char* names[] = {"dumpDAELow", "writeIncidenceMatrix"};
  const double ta[] = {a.xml, a.script}, tb[] = {b.xml, b.script};
  for (int k = 0; k < 2; ++k) {
    const double ratio = ta[k] > 0 ? tb[k] / ta[k] : 0;
    std::printf("%-22s N=%ld %.4fs  N=%ld %.4fs  ratio %.1f\n", names[k], first, ta[k], first * 10, tb[k], ratio);
    if (ratio > 15 && tb[k] > 0.05) ok = false;
  }
  const Times big = run(100000, prefix);
  std::printf("10^5 equations: dumpDAELow %.3fs (%zu bytes), writeIncidenceMatrix %.3fs\n", big.xml, big.xmlBytes,
              big.script);
  std::string rm = std::string(dir);
  unlink((prefix + "_imatrix.m").c_str());
  rmdir(rm.c_str());
  std::fflush(stdout);
  if (!ok) runtime_exit(1);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
