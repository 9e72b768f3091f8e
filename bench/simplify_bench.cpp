// Simplification costs: a left-nested sum of N distinct terms and a
// left-nested product chain of N distinct factors, each through
// Exp.simplify, for N = 10^3 and 10^4, with their ratio (the second pass
// normalises every level of a chain, so quadratic, about 100, is the bound).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/Exp.hpp"
#include "runtime/RuntimeOptions.hpp"

namespace {

using namespace DAE;
using Clock = std::chrono::steady_clock;

DAE::Exp ref(long i) { return CREF{CREF_IDENT{"x", ET_REAL{}, {INDEX{ICONST{i}}}}, ET_REAL{}}; }

DAE::Exp chain(long n, const Operator& op, bool scaled) {
  DAE::Exp e = ref(1);
  for (long i = 2; i <= n; ++i) {
    DAE::Exp t = scaled ? DAE::Exp{BINARY{RCONST{0.5}, MUL{ET_REAL{}}, ref(i)}} : ref(i);
    e = BINARY{e, op, t};
  }
  return e;
}

template <class F>
double seconds(F&& f) {
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void body(const std::vector<std::string>& args) {
  // A smaller first size may be given for a quick look.
  const long first = args.empty() ? 1000 : std::stol(args[0]);
  const long sizes[2] = {first, first * 10};
  const char* names[2] = {"sum of N terms", "product of N factors"};
  for (int which = 0; which < 2; ++which) {
    double t[2];
    for (int k = 0; k < 2; ++k) {
      DAE::Exp e = which == 0 ? chain(sizes[k], ADD{ET_REAL{}}, true) : chain(sizes[k], MUL{ET_REAL{}}, false);
      size_t size = 0;
      t[k] = seconds([&] { size = Exp::printExpStr(Exp::simplify(e)).size(); });
      if (size == 0) std::printf("empty result\n");
      std::printf("%s N=%ld: %.3f s\n", names[which], sizes[k], t[k]);
      std::fflush(stdout);
    }
    std::printf("%-24s N=%ld: %8.3f s  N=%ld: %8.3f s  ratio %6.1f\n", names[which], sizes[0], t[0], sizes[1],
                t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
