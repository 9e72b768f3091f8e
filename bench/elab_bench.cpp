// Benchmark: expression elaboration on the compiler thread, at N = 10^3 and
// 10^4: the array constructor {i*2 for i in 1:N} (unrolled), and a sum of N
// references x + x + ... + x (each level of the sum is folded again by the
// simplifier, so that one grows faster than linearly; its figures are
// reported). It prints the best time of a few runs for each size and the
// ratio of the two (about 10 when the cost grows linearly). Last, a failing
// one-element graphical annotation array nested 20 deep, which each level
// tries once.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "frontend/Builtin.hpp"
#include "frontend/Static.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using bench::best;

Env::Cache cache = Env::emptyCache();
Env::Env env;

Absyn::Exp parse(const std::string& text) {
  auto [stmts, status] = Parser::parseExpString(text);
  if (status != "Ok" || stmts.statements.empty()) fail();
  return stmts.statements.front().as<Absyn::IEXP>().expression;
}

void elaborate(const Absyn::Exp& e) {
  Static::elabExp(cache, env, e, false, std::nullopt, true);
  ErrorQueue::clearMessages();
}

Absyn::Exp arrayConstructor(long n) { return parse("{i*2 for i in 1:" + std::to_string(n) + "}"); }

Absyn::Exp sumOfReferences(long n) {
  const Absyn::Exp x = Absyn::CREF{Absyn::CREF_IDENT{"x", {}}};
  Absyn::Exp e = x;
  for (long i = 1; i < n; ++i) e = Absyn::BINARY{e, Absyn::Operator::ADD, x};
  return e;
}

void measure(const char* name, Absyn::Exp (*make)(long)) {
  const long n = 1000;
  try {
    const Absyn::Exp small = make(n), large = make(10 * n);
    const double t1 = best([&] { elaborate(small); }, 3);
    const double t2 = best([&] { elaborate(large); }, 3);
    std::printf("%-28s N=%-6ld %10.2f ms   10N %10.2f ms   ratio %.1f\n", name, n, t1 * 1e3, t2 * 1e3, t2 / t1);
  } catch (const Failure&) {
    std::printf("%-28s failed\n", name);
  }
}

void body(const std::vector<std::string>&) {
  OptionsMap::initModule();
  auto [c, builtin] = Builtin::initialEnv(cache);
  cache = c;
  env = Env::openScope(builtin, false, std::string("M"));
  const Types::Type real{Types::T_REAL{{}}, std::nullopt};
  const Types::Attributes attrs{false, false, SCode::Accessibility::READ_WRITE, SCode::Variability::VAR,
                                Absyn::Direction::BIDIR, Absyn::InnerOuter::UNSPECIFIED};
  env = Env::extendFrameV(env, Types::Var{"x", attrs, false, real, Types::UNBOUND{}}, std::nullopt,
                          Env::InstStatus::TYPED, {});
  measure("{i*2 for i in 1:N}", arrayConstructor);
  measure("x + x + ... + x (N terms)", sumOfReferences);
  std::string nested = "y";
  for (int i = 0; i < 20; ++i) nested = "{" + nested + "}";
  const Absyn::Exp g = parse(nested);
  const double t = best([&] {
    (void)succeeds([&] { Static::elabGraphicsExp(cache, env, g, false); });
    ErrorQueue::clearMessages();
  }, 3);
  std::printf("%-28s %10.2f ms\n", "failing {{..{y}..}} x20", t * 1e3);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
