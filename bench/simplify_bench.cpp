// Simplification costs: left-nested sums of N distinct terms (scaled
// references, and if-expressions) and a left-nested product chain of N
// distinct factors, each through Exp.simplify, for N = 10^3 and 10^4, with
// their ratio (the second pass normalises every level of a chain, so
// quadratic, about 100, is the bound), and a nest of sums in products of
// depth N/50, each level as in polynomials written for evaluation. Then the
// shapes as the front end elaborates them, every level simplified with the
// previous level's result as its operand: a sum of N/4 distinct references
// x[1] + x[2] + ... and a chain x - (z - (x - (z - ...))) of depth N/4;
// last, the sum and the product of N distinct references through an
// Exp::ChainSimplifier, as the front end elaborates them (linear, about 10).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "model/Exp.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using namespace DAE;
using bench::Clock;

DAE::Exp ref(long i) { return CREF{CREF_IDENT{"x", ET_REAL{}, {INDEX{ICONST{i}}}}, ET_REAL{}}; }

enum class Term { REF, SCALED, CHOICE, NEST, LEVELS, ALTERNATING, CHAIN };

// The i-th term: x[i], 0.5 * x[i], or if c[i] then x[i] else 0.5 * x[i].
DAE::Exp term(long i, Term kind) {
  if (kind == Term::REF) return ref(i);
  DAE::Exp scaled = BINARY{RCONST{0.5}, MUL{ET_REAL{}}, ref(i)};
  if (kind == Term::SCALED) return scaled;
  DAE::Exp c = CREF{CREF_IDENT{"c", ET_BOOL{}, {INDEX{ICONST{i}}}}, ET_BOOL{}};
  return IFEXP{c, ref(i), scaled};
}

DAE::Exp nest(long n);

// The result of simplifying every level of a chain as the front end does.
DAE::Exp levels(long n, Term kind, const Operator& op) {
  if (kind == Term::CHAIN) {
    ::Exp::ChainSimplifier c(ref(1));
    for (long i = 2; i <= n; ++i) c.add(op, ref(i));
    return c.result();
  }
  if (kind == Term::LEVELS) {
    DAE::Exp e = ::Exp::simplify(ref(1));
    for (long i = 2; i <= n; ++i) e = ::Exp::simplify(BINARY{e, ADD{ET_REAL{}}, ref(i)});
    return e;
  }
  const DAE::Exp x = CREF{CREF_IDENT{"x", ET_REAL{}, {}}, ET_REAL{}};
  const DAE::Exp z = CREF{CREF_IDENT{"z", ET_REAL{}, {}}, ET_REAL{}};
  DAE::Exp e = BINARY{x, SUB{ET_REAL{}}, z};
  for (long i = 1; i <= n; ++i) e = ::Exp::simplify(BINARY{i % 2 == 0 ? x : z, SUB{ET_REAL{}}, e});
  return e;
}

DAE::Exp chain(long n, const Operator& op, Term kind) {
  if (kind == Term::NEST) return nest(n);
  DAE::Exp e = term(1, kind);
  for (long i = 2; i <= n; ++i) e = BINARY{e, op, term(i, kind)};
  return e;
}

// The nest of depth n in powers of p, as in polynomial fits written for
// evaluation: p * (0.5 * q[n] / x[n] + p * (0.5 * q[n-1] / x[n-1] + ...)).
DAE::Exp nest(long n) {
  const DAE::Exp p = CREF{CREF_IDENT{"p", ET_REAL{}, {}}, ET_REAL{}};
  DAE::Exp e = BINARY{p, MUL{ET_REAL{}}, ref(1)};
  for (long i = 2; i <= n; ++i) {
    DAE::Exp q = CREF{CREF_IDENT{"q", ET_REAL{}, {INDEX{ICONST{i}}}}, ET_REAL{}};
    DAE::Exp t = BINARY{BINARY{RCONST{0.5}, MUL{ET_REAL{}}, q}, DIV{ET_REAL{}}, ref(i)};
    e = BINARY{p, MUL{ET_REAL{}}, BINARY{t, ADD{ET_REAL{}}, e}};
  }
  return e;
}

using bench::seconds;

void body(const std::vector<std::string>& args) {
  // Other sizes may be given: the first alone (the second ten times it), or
  // both (1000 2000 shows the growth of one doubling), then a word that
  // selects the cases whose names contain it.
  const long first = args.empty() ? 1000 : std::stol(args[0]);
  const long sizes[2] = {first, args.size() > 1 ? std::stol(args[1]) : first * 10};
  struct Case {
    const char* name;
    Operator op;
    Term kind;
    long per = 1;  // the size is N / per
  };
  const Case cases[8] = {{"sum of N terms", ADD{ET_REAL{}}, Term::SCALED},
                         {"sum of N if-expressions", ADD{ET_REAL{}}, Term::CHOICE},
                         {"product of N factors", MUL{ET_REAL{}}, Term::REF},
                         {"nest of depth N/50", MUL{ET_REAL{}}, Term::NEST, 50},
                         {"levels of a sum of N/4", ADD{ET_REAL{}}, Term::LEVELS, 4},
                         {"levels of a chain of N/4", SUB{ET_REAL{}}, Term::ALTERNATING, 4},
                         {"chain of a sum of N", ADD{ET_REAL{}}, Term::CHAIN},
                         {"chain of a product of N", MUL{ET_REAL{}}, Term::CHAIN}};
  for (const Case& c : cases) {
    if (args.size() > 2 && std::string(c.name).find(args[2]) == std::string::npos) continue;
    double t[2];
    for (int k = 0; k < 2; ++k) {
      const bool byLevel = c.kind == Term::LEVELS || c.kind == Term::ALTERNATING || c.kind == Term::CHAIN;
      DAE::Exp e = byLevel ? DAE::Exp{} : chain(sizes[k] / c.per, c.op, c.kind);
      size_t size = 0;
      t[k] = seconds([&] {
        const DAE::Exp r = byLevel ? levels(sizes[k] / c.per, c.kind, c.op) : ::Exp::simplify(e);
        size = ::Exp::printExpStr(r).size();
      });
      if (size == 0) std::printf("empty result\n");
      std::printf("%s N=%ld: %.3f s\n", c.name, sizes[k], t[k]);
      std::fflush(stdout);
    }
    std::printf("%-24s N=%ld: %8.3f s  N=%ld: %8.3f s  ratio %6.1f\n", c.name, sizes[0], t[0], sizes[1],
                t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
