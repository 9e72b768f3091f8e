// Function code generation on long inputs: a statement list of N assignments
// and an expression of N terms (a sum built with makeSum), each generated and
// printed as a function body. Runs on the compiler thread (deep right-nested
// trees). Prints the times for N = 10^4 and 10^5 and their ratio (linear is
// about 10).
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/Timing.hpp"
#include "model/Exp.hpp"
#include "codegen/Codegen.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using namespace DAE;
using bench::Clock;

DAE::Exp element(const std::string& name, long i) {
  return CREF{CREF_IDENT{name, ET_REAL{}, {INDEX{ICONST{i}}}}, ET_REAL{}};
}

DAE::Exp term(long i) { return BINARY{RCONST{0.5}, MUL{ET_REAL{}}, element("x", i)}; }

using bench::seconds;

void body(const std::vector<std::string>&) {
  const long sizes[2] = {10000, 100000};
  double stmtTime[2], expTime[2];
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    std::vector<Algorithm::Statement> stmts;
    for (long i = 1; i <= n; ++i) stmts.push_back(Algorithm::STMT_ASSIGN{ET_REAL{}, element("y", i), term(i)});
    std::vector<DAE::Exp> terms;
    for (long i = 1; i <= n; ++i) terms.push_back(term(i));
    const DAE::Exp sum = ::Exp::makeSum(terms);
    size_t len1 = 0, len2 = 0;
    stmtTime[k] = seconds([&] {
      auto [fn, t] = Codegen::generateAlgorithmStatements(stmts, 1, Codegen::funContext);
      len1 = Codegen::cPrintFunctionsStr({Codegen::cMergeFn(Codegen::cMakeFunction("void", "f", {}, {}), fn)}).size();
    });
    expTime[k] = seconds([&] {
      auto [fn, text, t] = Codegen::generateExpression(sum, 1, Codegen::funContext);
      const auto body = Codegen::cAddStatements(fn, {"y = " + text + ";"});
      len2 = Codegen::cPrintFunctionsStr({Codegen::cMergeFn(Codegen::cMakeFunction("void", "f", {}, {}), body)}).size();
    });
    std::printf("N=%ld: statements %zu bytes, expression %zu bytes\n", n, len1, len2);
  }
  std::printf("%-22s %12s %12s %8s\n", "operation", "N=10^4 (s)", "N=10^5 (s)", "ratio");
  std::printf("%-22s %12.5f %12.5f %8.1f\n", "N statements", stmtTime[0], stmtTime[1], stmtTime[1] / stmtTime[0]);
  std::printf("%-22s %12.5f %12.5f %8.1f\n", "expression of N terms", expTime[0], expTime[1], expTime[1] / expTime[0]);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
