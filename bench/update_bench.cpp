// The late update of components on a long dependency chain: a model of N
// parameters, each bound to the next one declared after it (the last bound to
// a literal), and N arrays sized by them, flattened from its text. Runs on
// the compiler thread (the first parameter's update types the whole chain,
// one nested update per parameter). Prints the time of N = 10^3 and 10^4 and
// their ratio (linear is about 10; the target is within about 15).
//
// Then a failed update met again and again: a component p whose class cannot
// be instantiated (a constant bound to a call of an external function that
// is not evaluated here) and N parameters bound to p.r. A failed update
// leaves p untyped, so each reference updates it anew, its messages
// included; the row shows the time per reference for N = 50 and 200.
//
//   update_bench
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Main.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::string model(long n) {
  std::string text = "model M\n";
  for (long k = 1; k < n; ++k)
    text += "  parameter Integer p" + std::to_string(k) + " = p" + std::to_string(k + 1) + ";\n";
  text += "  parameter Integer p" + std::to_string(n) + " = 2;\n";
  for (long k = 1; k <= n; ++k)
    text += "  Real x" + std::to_string(k) + "[p" + std::to_string(k) + "];\n";
  text += "end M;\n";
  return text;
}

std::string failedUpdateModel(long n) {
  std::string text =
      "package B\n"
      "  function ext\n    input String s;\n    output String r;\n  external \"C\" r = ext(s);\n  end ext;\n"
      "  model Leaf\n    parameter Real a = 1;\n"
      "    Real x(start = a, fixed = true, nominal = 1, min = -10, max = 10);\n"
      "  equation\n    der(x) = -x;\n  end Leaf;\n"
      "  model Part\n    constant String g = \"Yy\";\n    constant String c = B.ext(g);\n"
      "    parameter Real r(start = if c == \"D\" then 1 else 3);\n";
  for (long k = 1; k <= 20; ++k) text += "    Leaf l" + std::to_string(k) + "(a = r);\n";
  text += "  end Part;\n  model M\n    Part p;\n";
  for (long k = 1; k <= n; ++k) text += "    parameter Real k" + std::to_string(k) + " = p.r;\n";
  return text + "  end M;\nend B;\nmodel M extends B.M; end M;\n";
}

// Seconds to flatten the model of size n, and the number of flat elements.
std::pair<double, size_t> flatten(long n, const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  if (status != "Ok") {
    std::printf("parse error: %s\n", status.c_str());
    return {0, 0};
  }
  SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  auto t0 = Clock::now();
  size_t elements = 0;
  try {
    Inst::ProgramResult r = Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, scode);
    for (const DAE::Element& e : r.dae.elements)
      if (const DAE::COMP* c = e.is<DAE::COMP>()) elements += c->elements.size();
  } catch (const Failure&) {
    elements = 0;
  }
  return {std::chrono::duration<double>(Clock::now() - t0).count(), elements};
}

void body(const std::vector<std::string>&) {
  Main::initModule();
  std::vector<double> times;
  for (long n : {1000L, 10000L}) {
    auto [t, elements] = flatten(n, model(n));
    if (elements == 0)
      std::printf("N=%ld: the instantiation failed\n%s", n, ErrorQueue::printMessagesStr().c_str());
    std::printf("N=%6ld: %9.4f s, %zu flat elements\n", n, t, elements);
    times.push_back(t);
  }
  if (times[0] > 0) std::printf("ratio N=10^4 / N=10^3: %.1f\n", times[1] / times[0]);
  for (long n : {50L, 200L}) {
    ErrorQueue::clearMessages();
    auto [t, elements] = flatten(n, failedUpdateModel(n));
    const long messages = ErrorQueue::getNumMessages();
    ErrorQueue::clearMessages();
    std::printf("failed update, N=%4ld references: %8.4f s, %6.2f ms per reference, %ld messages%s\n", n, t,
                t * 1e3 / static_cast<double>(n), messages, elements == 0 ? "" : "  (FLATTENED?)");
  }
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
