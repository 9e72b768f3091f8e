// Benchmark of the editor queries on a generated package of N classes (each
// with ten components with placements and five connections), at N = 10^3 and
// 10^4: getClassNamesRecursive of the package should stay within 100 times
// for ten times the classes (sibling lookups are linear walks), and one
// getComponents call should grow no more than linearly with the program
// size. With a library folder as argument (the standard library 3.0.1, say
// ../shared/msl/3.0.1) its package.mo is loaded and the same queries run on
// it.
//
//   query_bench [library folder]
#include <chrono>
#include <cstdio>
#include <string>

#include "frontend/Inst.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "parser/Parser.hpp"
#include "base/OptionsMap.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace {

std::string generated(long n) {
  std::string s = "package Gen\n  connector Pin\n    Real v;\n    flow Real i;\n  end Pin;\n";
  for (long c = 0; c < n; ++c) {
    const std::string name = "C" + std::to_string(c);
    s += "  model " + name + "\n";
    for (int k = 0; k < 10; ++k)
      s += "    Pin p" + std::to_string(k) +
           " annotation(Placement(transformation(extent={{-10,-10},{10,10}})));\n";
    s += "  equation\n";
    for (int k = 0; k < 5; ++k)
      s += "    connect(p" + std::to_string(2 * k) + ", p" + std::to_string(2 * k + 1) +
           ") annotation(Line(points={{0,0},{10,10}}));\n";
    s += "  end " + name + ";\n";
  }
  return s + "end Gen;\n";
}

template <typename F>
double seconds(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

Absyn::Program program(long n) {
  auto [p, status] = Parser::parseString(generated(n));
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  return Interactive::updateProgram(p, Interactive::emptySymboltable().program);
}

Absyn::ComponentRef cref(const std::string& a, const std::string& b) {
  return Absyn::CREF_QUAL{a, {}, Absyn::CREF_IDENT{b, {}}};
}

Absyn::ComponentRef dotted(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return Absyn::CREF_IDENT{name, {}};
  return Absyn::joinCrefs(dotted(name.substr(0, dot)), Absyn::CREF_IDENT{name.substr(dot + 1), {}});
}

}  // namespace

int main(int argc, char** argv) {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  double recursive[2] = {0, 0};
  int i = 0;
  for (long n : {1000L, 10000L}) {
    const Absyn::Program p = program(n);
    std::size_t lines = 0;
    recursive[i] = seconds([&] {
      const std::string text = Interactive::getClassNamesRecursive(Absyn::IDENT{"Gen"}, p, "  ");
      for (char ch : text) lines += ch == '\n';
    });
    std::string reply;
    const double components = seconds([&] { reply = Interactive::getComponents(cref("Gen", "C0"), p); });
    std::printf("N=%-6ld getClassNamesRecursive %8.3f s (%zu lines)  getComponents %8.3f s (%zu bytes)\n", n,
                recursive[i], lines, components, reply.size());
    ++i;
  }
  std::printf("getClassNamesRecursive ratio 10^4 / 10^3: %.1f (target below 100)\n",
              recursive[1] / (recursive[0] > 0 ? recursive[0] : 1e-9));
  if (argc > 1) {
    const std::string file = std::string(argv[1]) + "/Modelica/package.mo";
    Absyn::Program lib;
    const double load = seconds([&] {
      lib = Interactive::updateProgram(ClassLoader::loadFile(file), Interactive::emptySymboltable().program);
    });
    std::size_t lines = 0;
    const double rec = seconds([&] {
      for (char ch : Interactive::getClassNamesRecursive(Absyn::IDENT{"Modelica"}, lib, "  ")) lines += ch == '\n';
    });
    std::string reply;
    const double comps = seconds([&] {
      reply = Interactive::getComponents(dotted("Modelica.Electrical.Analog.Basic.Resistor"), lib);
    });
    std::printf("library %s: load %.3f s, getClassNamesRecursive %.3f s (%zu lines), getComponents of "
                "Modelica.Electrical.Analog.Basic.Resistor %.3f s: %s\n",
                file.c_str(), load, rec, lines, comps, reply.c_str());
  }
}
