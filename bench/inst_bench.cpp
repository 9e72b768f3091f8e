// Benchmark: instantiation of a model with N components of one small model
// class (three variables, one equation). Every component after the first
// finds its class in the instantiation cache only under its own prefix, so
// the time should grow about linearly with N: 10^4 components within about
// 12 times the time of 10^3.
// Then a model of 2N parameters that read one record constant of a package
// in turn whole (r = Data.c) and by a field (p = Data.c.x): both readings
// find the package instantiated for the constant once, so this too should
// grow about linearly with N.
// Then a component whose 2N parameters read two constants of its package in
// turn (a = Medium.n; b = Medium.total), both depending on an array constant
// of 100 elements. The package is instantiated for each wanted constant once
// and both instances stay: the time grows about linearly with N, within a
// few times the first series' time for the same N (built again at every
// turn it is over 10 times slower).
// Last, classes nested N/20 deep, each holding a component of the one below,
// with a warning at the bottom that every level's component takes up again.
// The flat model has N/20 levels of N/20 elements at most, so the time grows
// about quadratically with the depth, not faster: the readings that every
// instantiation under way makes of the messages must cost the same at any
// depth.
//
//   inst_bench [N ...]        (default: 1000 10000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/Main.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace {

std::string modelText(long n) {
  std::string s = "model Small\n  Real a;\n  Real b;\n  Real c;\nequation\n  a = b + c;\nend Small;\n";
  s += "model Big\n";
  for (long i = 0; i < n; ++i) s += "  Small s" + std::to_string(i) + ";\n";
  return s + "end Big;\n";
}

std::string constantsText(long n) {
  std::string s = "package Data\n  record R\n    Real x;\n    Real y;\n  end R;\n"
                  "  constant R c = R(x = 1, y = 2);\nend Data;\nmodel Use\n";
  for (long i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    s += "  parameter Data.R r" + k + " = Data.c;\n  parameter Real p" + k + " = Data.c.x;\n";
  }
  return s + "end Use;\n";
}

std::string constantsInTurnText(long n) {
  std::string s = "package Base\n  constant Real data[:] = {";
  for (int i = 0; i < 100; ++i) s += (i ? "," : "") + std::to_string(i);
  s += "};\n  constant Integer n = size(data, 1);\n  constant Real total = sum(data);\n"
       "end Base;\nmodel Comp\n  replaceable package Medium = Base;\n";
  for (long i = 0; i < n; ++i) {
    const std::string k = std::to_string(i);
    s += "  parameter Integer a" + k + " = Medium.n;\n  parameter Real b" + k + " = Medium.total;\n";
  }
  return s + "end Comp;\nmodel Top\n  Comp c(redeclare package Medium = Base);\nend Top;\n";
}

std::string nestedText(long n) {
  const long depth = std::max(1L, n / 20);
  std::string s = "model L0\n  Real q[2](start = 1);\n  Real x;\nequation\n  x = 1;\nend L0;\n";
  for (long k = 1; k <= depth; ++k) {
    const std::string K = std::to_string(k);
    s += "model L" + K + "\n  L" + std::to_string(k - 1) + " c;\n  Real y = " + K + ";\nend L" + K + ";\n";
  }
  return s;
}

double secondsToInstantiate(const std::string& text, size_t& elements) {
  auto [ast, status] = Parser::parseString(text);
  if (status != "Ok") {
    std::fprintf(stderr, "parse failed: %s\n", status.c_str());
    std::exit(1);
  }
  SCode::Program program = SCodeUtil::translateAbsyn2SCode(ast);
  const auto t0 = std::chrono::steady_clock::now();
  Inst::ProgramResult r;
  try {
    r = Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, program);
  } catch (const Failure&) {
    std::fprintf(stderr, "instantiation failed:\n%s\n", ErrorQueue::printMessagesStr().c_str());
    std::exit(1);
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  elements = 0;
  for (const DAE::Element& e : DAEUtil::daeElements(r.dae))
    if (const DAE::COMP* c = e.is<DAE::COMP>()) elements += c->elements.size();
  return s;
}

void series(const char* title, std::string (*text)(long), const std::vector<long>& sizes) {
  std::printf("%s\n", title);
  double first = 0;
  for (long n : sizes) {
    size_t elements = 0;
    const double s = secondsToInstantiate(text(n), elements);
    if (first == 0) first = s;
    std::printf("N %7ld: %8.3f s, %zu flat elements, %.1fx the first\n", n, s, elements,
                s / first);
  }
}

// Runs on the compiler thread, as the compiler's instantiation does.
void run(const std::vector<std::string>& args) {
  Main::initModule();
  std::vector<long> sizes;
  for (const std::string& a : args) sizes.push_back(std::atol(a.c_str()));
  if (sizes.empty()) sizes = {1000, 10000};
  series("components of one small model class:", modelText, sizes);
  series("parameters reading package constants in turn:", constantsText, sizes);
  series("parameters of a component reading two constants of its package in turn:",
         constantsInTurnText, sizes);
  series("classes nested N/20 deep, a warning at the bottom:", nestedText, sizes);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, run); }
