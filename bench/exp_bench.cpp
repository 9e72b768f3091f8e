// Expression-core costs on long sums: a sum of N terms built with makeSum,
// printed by both printers, traversed, replaced in, searched and compared
// with a separately built copy. Runs on the compiler thread (deep right-nested
// trees). Prints one line per operation with the times for N = 10^4 and 10^5
// and their ratio (near-linear is about 10).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "model/Exp.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using namespace DAE;
using bench::Clock;

// Term i is 0.5 * x[i], so no two terms of a sum are equal. The type is written DAE::Exp and the
// function namespace ::Exp, because with DAE's names imported a bare Exp would be ambiguous.
DAE::Exp term(long i) {
  ComponentRef c = CREF_IDENT{"x", ET_REAL{}, {INDEX{ICONST{i}}}};
  return BINARY{RCONST{0.5}, MUL{ET_REAL{}}, CREF{c, ET_REAL{}}};
}

DAE::Exp sum(long n) {
  std::vector<DAE::Exp> terms;
  terms.reserve(static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) terms.push_back(term(i));
  return ::Exp::makeSum(terms);
}

using bench::seconds;

struct Timing {
  std::string name;
  double t[2];
};

void body(const std::vector<std::string>&) {
  const long sizes[2] = {10000, 100000};
  std::vector<Timing> rows;
  // Rows are matched by name: the first size (k = 0) appends a row with both times at zero, the
  // second fills t[1] of the same row. A name must therefore be unique within a pass and spelled
  // alike in both.
  auto record = [&](int k, const std::string& name, double t) {
    for (auto& r : rows)
      if (r.name == name) {
        r.t[k] = t;
        return;
      }
    rows.push_back({name, {0.0, 0.0}});
    rows.back().t[k] = t;
  };
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    DAE::Exp e, copy;
    // The timed lambda also assigns e, which all the later steps read, so this step has to come
    // first.
    record(k, "makeSum", seconds([&] { e = sum(n); }));
    copy = sum(n);
    size_t len = 0;
    record(k, "printExpStr", seconds([&] { len = ::Exp::printExpStr(e).size(); }));
    record(k, "printExp (buffer)", seconds([&] {
             PrintBuffer::clear();
             ::Exp::printExp(e);
           }));
    PrintBuffer::clear();
    long visits = 0;
    record(k, "traverseExp", seconds([&] {
             // Hands each expression back unchanged and carries the visit count along in the pair.
             auto count = [](const std::pair<DAE::Exp, long>& in) -> std::pair<DAE::Exp, long> {
               return {in.first, in.second + 1};
             };
             visits = ::Exp::traverseExp(e, count, 0L).second;
           }));
    long replaced = 0;
    DAE::Exp target = CREF{CREF_IDENT{"y", ET_REAL{}, {}}, ET_REAL{}};
    // The sum holds term(n / 2) once, 0.5 * x[5000] for n = 10000. Building that term is part of
    // the measured time; only the replacement count is kept.
    record(k, "replaceExp", seconds([&] { replaced = ::Exp::replaceExp(e, term(n / 2), target).second; }));
    bool found = false;
    // x[n] occurs only in the last term handed to makeSum.
    DAE::Exp wanted = CREF{CREF_IDENT{"x", ET_REAL{}, {INDEX{ICONST{n}}}}, ET_REAL{}};
    record(k, "expContains", seconds([&] { found = ::Exp::expContains(e, wanted); }));
    size_t crefs = 0;
    record(k, "getCrefFromExp", seconds([&] { crefs = ::Exp::getCrefFromExp(e).size(); }));
    bool equal = false;
    record(k, "expEqual (copy)", seconds([&] { equal = ::Exp::expEqual(e, copy); }));
    std::printf("N=%ld: text %zu bytes, %ld visits, %ld replaced, found %d, %zu refs, equal %d\n", n, len, visits,
                replaced, found, crefs, equal);
  }
  std::printf("%-20s %12s %12s %8s\n", "operation", "N=10^4 (s)", "N=10^5 (s)", "ratio");
  // A first time of zero prints the ratio 0.0 instead of dividing by it.
  for (const auto& r : rows)
    std::printf("%-20s %12.5f %12.5f %8.1f\n", r.name.c_str(), r.t[0], r.t[1], r.t[0] > 0 ? r.t[1] / r.t[0] : 0.0);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
