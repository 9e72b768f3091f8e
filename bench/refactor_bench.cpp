// Benchmark of the graphical annotation conversion:
// - a model of N = 10^3 and 10^4 components, each placed by an old extent,
//   with N connections drawn by old points and style records;
// - a package of N = 10^2 and 10^3 classes, each with an old Coordsys and
//   icon, converted as a whole (one environment per class).
// Each size and ten times it should cost about ten times as much.
//
//   refactor_bench
#include <chrono>
#include <cstdio>
#include <string>

#include "interactive/Refactor.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"
#include "frontend/Inst.hpp"

namespace {

using Clock = std::chrono::steady_clock;

Absyn::Program parse(const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  return program;
}

std::string components(long n) {
  std::string t = "package P\n  connector C Real v; flow Real i; annotation(Coordsys(extent=[-50, -50; 50, 50])); end C;\n"
                  "  model B C a, b; annotation(Coordsys(extent=[-100, -100; 100, 100])); end B;\n  model M\n";
  for (long i = 0; i < n; ++i)
    t += "    B b" + std::to_string(i) + " annotation(extent=[" + std::to_string(i) + ", 0; " +
         std::to_string(i + 20) + ", 20], rotation=90);\n";
  t += "  equation\n";
  for (long i = 0; i + 1 < n; ++i)
    t += "    connect(b" + std::to_string(i) + ".b, b" + std::to_string(i + 1) + ".a) annotation(points=[" +
         std::to_string(i) + ", 0; " + std::to_string(i + 1) + ", 0], style(color=3, thickness=2));\n";
  t += "  end M;\nend P;\n";
  return t;
}

std::string package(long n) {
  std::string t = "package P\n";
  for (long i = 0; i < n; ++i)
    t += "  model M" + std::to_string(i) +
         " Real x; annotation(Coordsys(extent=[-100, -100; 100, 100]), Icon(Rectangle(extent=[-100, 100; 100, "
         "-100], style(color=3, fillColor=7)))); end M" +
         std::to_string(i) + ";\n";
  t += "end P;\n";
  return t;
}

double convert(const std::string& text) {
  const Absyn::Program program = parse(text);
  const auto t0 = Clock::now();
  const Absyn::Class out = Refactor::refactorGraphicalAnnotation(program, program->classes.front());
  const auto t1 = Clock::now();
  (void)out;
  return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main() {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  for (long n : {1000L, 10000L}) std::printf("components and connections N=%-6ld %8.3f s\n", n, convert(components(n)));
  for (long n : {100L, 1000L}) std::printf("package of classes N=%-6ld        %8.3f s\n", n, convert(package(n)));
  ErrorQueue::clearMessages();
  return 0;
}
