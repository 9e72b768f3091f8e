// Benchmark: a model whose two components name each other in their
// modifiers (t(n = d.n, ...), d(s = f(t.g))) while the class of t fails to
// instantiate, with N small components inside that class. The late update
// of components tries t again for every reference that names it, at each
// level of the update; a repeat in the same state fails at once with the
// messages of the first attempt. The time should stay within a few times
// that of the same model where d does not name t (t then fails only in its
// own turns), and grow about linearly with N.
//
// Then a ring: the failing class's component t and R - 1 components r1 ...
// of a plain class, t naming r1, each r naming t and the next r (the last
// naming r1 again), each other component through two of its parameters.
// A reference's full update adds its own text to the pending table, so a
// component reached again through its other parameter is updated again with
// its modifiers, and the time grows exponentially with R. The row shows
// each size's time and its ratio to the size before.
//
//   failing_update_bench [N ...]        (default: 100 1000, then rings of 3 and 4)
//   failing_update_bench ring R ...     rings only
//   failing_update_bench ring-text R    prints the ring model of R components
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Main.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace {

std::string modelText(long n, bool crossed) {
  std::string s =
      "package P\n"
      "  function f\n    input String s;\n    output String r;\n  external \"C\" r = strdup(s);\n  end f;\n"
      "  model Data\n    parameter Real n = 1;\n    parameter Real a = 1;\n    parameter Real b = 1;\n"
      "    parameter Real c = 1;\n    parameter String C1 = \"x\";\n    parameter String C2 = \"y\";\n  end Data;\n"
      "  model Q\n    Real u;\n    Real v;\n    parameter Real k = 2;\n  equation\n    u = k * v;\n"
      "    der(v) = -u;\n  end Q;\n"
      "  model Tr\n    parameter String g = \"Dy\";\n    parameter Real n = 1;\n    parameter Real a = 1;\n"
      "    parameter Real b = 1;\n    parameter Real c = 1;\n    constant String C1 = f(g);\n"
      "    Q q[" + std::to_string(n) + "];\n    Real y[if C1 == \"D\" then 1 else 2];\n  end Tr;\n"
      "end P;\n"
      "model M\n  P.Tr t(n = d.n, a = d.a, b = d.b, c = d.c);\n";
  s += crossed ? "  P.Data d(C1 = P.f(t.g), C2 = P.f(t.g));\n" : "  P.Data d;\n";
  return s + "end M;\n";
}

// The ring of r components around the failing class (see above).
std::string ringText(long r) {
  const char* fields[] = {"a1", "a2"};
  std::string s =
      "package P\n"
      "  function f\n    input String s;\n    output String r;\n  external \"C\" r = strdup(s);\n  end f;\n"
      "  model Data\n    parameter Real a1 = 1;\n    parameter Real a2 = 1;\n    parameter String C1 = \"x\";\n"
      "  end Data;\n"
      "  model Tr\n    parameter String g = \"Dy\";\n    parameter Real a1 = 1;\n    parameter Real a2 = 1;\n"
      "    constant String C1 = f(g);\n    Real y[if C1 == \"D\" then 1 else 2];\n  end Tr;\n"
      "end P;\n"
      "model M\n";
  auto names = [&](long k) {
    std::string m;
    for (const char* f : fields) m += std::string(", ") + f + " = r" + std::to_string(k) + "." + f;
    return m;
  };
  s += "  P.Tr t(" + names(1).substr(2) + ");\n";
  for (long k = 1; k < r; ++k)
    s += "  P.Data r" + std::to_string(k) + "(C1 = P.f(t.g)" + names(k + 1 < r ? k + 1 : 1) + ");\n";
  return s + "end M;\n";
}

// The seconds of an instantiation that is to fail, and the number of
// messages it queued.
double secondsToFail(const std::string& text, long& messages) {
  auto [ast, status] = Parser::parseString(text);
  if (status != "Ok") {
    std::fprintf(stderr, "parse failed: %s\n", status.c_str());
    std::exit(1);
  }
  SCode::Program program = SCodeUtil::translateAbsyn2SCode(ast);
  ErrorQueue::clearMessages();
  const auto t0 = std::chrono::steady_clock::now();
  try {
    Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program);
    std::fprintf(stderr, "instantiation succeeded, it was to fail\n");
    std::exit(1);
  } catch (const Failure&) {
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  messages = ErrorQueue::getNumMessages();
  ErrorQueue::clearMessages();
  return s;
}

void rings(const std::vector<long>& sizes) {
  std::printf("ring of components around a failing class, each named through two parameters:\n");
  double before = 0;
  for (long r : sizes) {
    long messages = 0;
    const double s = secondsToFail(ringText(r), messages);
    if (before > 0)
      std::printf("R %2ld: %9.3f s (%ld messages), %.1fx the ring before\n", r, s, messages, s / before);
    else
      std::printf("R %2ld: %9.3f s (%ld messages)\n", r, s, messages);
    before = s;
  }
}

// Runs on the compiler thread, as the compiler's instantiation does.
void run(const std::vector<std::string>& args) {
  Main::initModule();
  std::vector<long> sizes;
  const bool ring = !args.empty() && args.front() == "ring";
  const bool text = !args.empty() && args.front() == "ring-text";
  for (size_t k = ring || text ? 1 : 0; k < args.size(); ++k) sizes.push_back(std::atol(args[k].c_str()));
  if (text) {
    for (long r : sizes) std::fputs(ringText(r).c_str(), stdout);
    return;
  }
  if (ring) {
    rings(sizes);
    return;
  }
  if (sizes.empty()) sizes = {100, 1000};
  std::printf("failing class in components that name each other:\n");
  for (long n : sizes) {
    long plainMessages = 0, crossedMessages = 0;
    const double plain = secondsToFail(modelText(n, false), plainMessages);
    const double crossed = secondsToFail(modelText(n, true), crossedMessages);
    std::printf("N %6ld: %8.3f s named one way (%ld messages), %8.3f s both ways (%ld messages), %.1fx\n", n,
                plain, plainMessages, crossed, crossedMessages, crossed / plain);
  }
  rings({3, 4});
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, run); }
