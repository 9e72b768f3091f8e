// Benchmark of the editing commands on the stored program:
// - a program of N = 10^3 and 10^4 top-level models, and a package of N models:
//   setParameterValue on the last class, and addComponent into the package's
//   last class (a walk of the classes on the path and of the top-level list);
// - renameComponent of a component of a type that N/10 of the N classes use
//   (one rule per user, each applied to the classes its path names), with its
//   steps timed apart: the collection, the rule derivation and the walks;
// - the Modelica Standard Library 3.0.1 (given as the argument, the folder
//   that holds Modelica/): setParameterValue and addComponent in a deep class,
//   and renameComponent of the electrical pin's potential (with the number
//   of function instantiations its collection makes, a count of its work);
//   and 200 commands `1 + 1` after the library's load by a command, within
//   twice the load's time;
// - sessions of N commands: createModel of N = 3000 and 30000 models into one
//   package, and addComponent, deleteComponent and createModel on a package
//   of N = 2000 and 20000 models, each command on another class;
// - the same edits through the server loops' road, one command at a time
//   (Main::handleOwnedCommand, each reply read before the next command):
//   addComponent, deleteComponent, createModel and a class definition
//   within the package, on a package of N = 2000 and 20000 models, and
//   createModel, a class definition and addComponent on N top-level models;
// - a script file of createModel(P) and N = 2000 and 20000 createModel(P.Mi)
//   run by the driver's script road;
// - getClassNamesRecursive of a package of N = 10^4 and 10^5 packages.
// The edits should cost about ten times as much at ten times N, the rename no
// more than a hundred times as much.
//
//   edit_bench [msl-folder]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>

#include "frontend/Inst.hpp"
#include "interactive/ClassLoader.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Main.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Clock = std::chrono::steady_clock;

Absyn::Program parse(const std::string& text) {
  auto [program, status] = Parser::parseString(text);
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  return program;
}

Absyn::ComponentRef refOf(const std::string& dotted) {
  const size_t dot = dotted.find('.');
  if (dot == std::string::npos) return Absyn::CREF_IDENT{dotted, {}};
  return Absyn::CREF_QUAL{dotted.substr(0, dot), {}, refOf(dotted.substr(dot + 1))};
}

template <class F>
double timed(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string models(long n) {
  std::string t;
  for (long i = 0; i < n; ++i) t += "model M" + std::to_string(i) + " Real x; end M" + std::to_string(i) + ";\n";
  return t;
}

std::string package(long n) {
  std::string t = "package P\n";
  for (long i = 0; i < n; ++i) t += "  model M" + std::to_string(i) + " Real x; end M" + std::to_string(i) + ";\n";
  return t + "end P;\n";
}

// Every tenth class holds a component of the type A.
std::string users(long n) {
  std::string t = "model A Real x; equation x = 1; end A;\n";
  for (long i = 1; i < n; ++i) {
    const std::string name = "U" + std::to_string(i);
    if (i % 10 == 0)
      t += "model " + name + " A a; equation a.x = 2; end " + name + ";\n";
    else
      t += "model " + name + " Real y; end " + name + ";\n";
  }
  return t;
}

// The statements evaluated as one session input; the table after them.
Interactive::Symboltable session(const std::string& text,
                                 const Interactive::Symboltable& st = Interactive::emptySymboltable()) {
  auto [stmts, status] = Parser::parseExpString(text);
  if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
  return Interactive::evaluate(stmts, st, false).second;
}

}  // namespace

int main(int argc, char** argv) {
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  for (long n : {1000L, 10000L}) {
    const Absyn::Program top = parse(models(n));
    const std::string last = "M" + std::to_string(n - 1);
    std::printf("setParameterValue, %6ld top-level classes   %8.4f s\n", n, timed([&] {
                  Interactive::setParameterValue(refOf(last), refOf("x"), Absyn::INTEGER{1}, top);
                }));
    const Absyn::Program pkg = parse(package(n));
    std::printf("addComponent, package of %6ld classes    %8.4f s\n", n, timed([&] {
                  Interactive::addComponent("y", refOf("Real"), refOf("P." + last), {}, pkg);
                }));
  }
  // A session of N commands in one evaluation: createModel of N models into
  // one package; then, on a package of N models, addComponent into each,
  // deleteComponent from each and createModel of N more.
  for (long n : {3000L, 30000L}) {
    std::string script = "createModel(P)";
    for (long i = 0; i < n; ++i) script += "; createModel(P.M" + std::to_string(i) + ")";
    std::printf("createModel of %6ld models into a package %8.3f s\n", n, timed([&] { session(script); }));
  }
  // The same as a script file run by the driver (its statements one at a
  // time, as `zub script.mos` runs them; the replies go to a file): the
  // bound is 15 times as long at ten times N, with 0.05 s as the floor.
  for (long n : {2000L, 20000L}) {
    const std::string file = "edit_bench_" + std::to_string(::getpid()) + ".mos";
    {
      std::ofstream out(file);
      out << "createModel(P);\n";
      for (long i = 0; i < n; ++i) out << "createModel(P.M" << i << ");\n";
    }
    std::fflush(stdout);
    const int saved = ::dup(1);
    const std::string replies = file + ".out";
    const int null = ::open(replies.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(null, 1);
    const double t = timed([&] { Main::translateFile({file}); });
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(null);
    ::close(saved);
    std::remove(file.c_str());
    long trues = 0;
    {
      std::ifstream in(replies);
      for (std::string line; std::getline(in, line);) trues += line == "true";
    }
    std::remove(replies.c_str());
    std::printf("script file of %6ld createModel into a package %8.3f s (%ld replies true)\n", n, t, trues);
  }
  for (long n : {2000L, 20000L}) {
    Interactive::Symboltable st = Interactive::emptySymboltable();
    st.program = parse(package(n));
    std::string adds, deletes, creates;
    for (long i = 0; i < n; ++i) {
      const std::string m = "P.M" + std::to_string(i);
      adds += std::string(i ? "; " : "") + "addComponent(y, Real, " + m + ")";
      deletes += std::string(i ? "; " : "") + "deleteComponent(y, " + m + ")";
      creates += std::string(i ? "; " : "") + "createModel(P.N" + std::to_string(i) + ")";
    }
    std::printf("package of %6ld models: addComponent %8.3f s", n, timed([&] { st = session(adds, st); }));
    std::printf(", deleteComponent %8.3f s", timed([&] { st = session(deletes, st); }));
    std::printf(", createModel %8.3f s\n", timed([&] { st = session(creates, st); }));
  }
  // One command per call, as a client of the server sends them.
  for (long n : {2000L, 20000L}) {
    Interactive::Symboltable st = Interactive::emptySymboltable();
    st.program = parse(package(n));
    size_t replies = 0;
    auto commands = [&](auto&& text) {
      return timed([&] {
        for (long i = 0; i < n; ++i) {
          auto [keep, reply, next] = Main::handleOwnedCommand(text(std::to_string(i)), st);
          replies += reply.size();
          st = std::move(next);
        }
      });
    };
    std::printf("server, package of %6ld: addComponent %7.3f s", n,
                commands([](const std::string& i) { return "addComponent(y, Real, P.M" + i + ")"; }));
    std::printf(", deleteComponent %7.3f s",
                commands([](const std::string& i) { return "deleteComponent(y, P.M" + i + ")"; }));
    std::printf(", createModel %7.3f s", commands([](const std::string& i) { return "createModel(P.N" + i + ")"; }));
    std::printf(", within P; model %7.3f s (%zu reply bytes)\n",
                commands([](const std::string& i) { return "within P; model K" + i + " end K" + i + ";"; }), replies);
    // Top-level classes: each new one goes in front, a definition again of
    // one replaces it in its place.
    std::printf("server, %6ld top-level models: createModel %7.3f s", n,
                commands([](const std::string& i) { return "createModel(T" + i + ")"; }));
    std::printf(", model again %7.3f s, addComponent %7.3f s\n",
                commands([](const std::string& i) { return "model T" + i + " Real z; end T" + i + ";"; }),
                commands([](const std::string& i) { return "addComponent(w, Real, T" + i + ")"; }));
  }
  // The recursive class listing of a package of N classes, each with one
  // local class: every class is found below its parent, not from the top.
  for (long n : {10000L, 100000L}) {
    std::string t = "package P\n";
    for (long i = 0; i < n; ++i)
      t += "  package Q" + std::to_string(i) + " model M end M; end Q" + std::to_string(i) + ";\n";
    const Absyn::Program pkg = parse(t + "end P;\n");
    size_t bytes = 0;
    std::printf("getClassNamesRecursive, %6ld packages    %8.4f s", n, timed([&] {
                  bytes = Interactive::getClassNamesRecursive(Absyn::IDENT{"P"}, pkg, "  ").size();
                }));
    std::printf(" (%zu bytes)\n", bytes);
  }
  for (long n : {1000L, 10000L}) {
    const Absyn::Program p = parse(users(n));
    std::string reply;
    const double t = timed([&] { reply = Interactive::renameComponent(p, refOf("A"), refOf("x"), refOf("y")).first; });
    std::printf("renameComponent, %6ld classes, %5ld users %8.3f s (%zu reply bytes)\n", n, n / 10, t, reply.size());
    // Its steps: the collection, the rules, the walks.
    Interactive::Components cs{{}, 0};
    const double tc = timed([&] { cs = Interactive::extractAllComponents(p); });
    Interactive::ComponentReplacementRules rules{{}, 0};
    const double tr = timed([&] {
      rules = Interactive::getComponentreplacementsrules(
          cs, Interactive::REPLACEMENT_RULES{{Interactive::COMPONENT_REPLACEMENT{Absyn::IDENT{"A"}, refOf("x"), refOf("y")}}, 1},
          0);
    });
    const double tw = timed([&] { Interactive::renameComponentFromComponentreplacements(p, rules); });
    std::printf("  collection %.3f s, %ld rules %.3f s, walks %.3f s\n", tc, rules.count, tr, tw);
  }
  if (argc > 1) {
    Absyn::Program msl = parse("");
    std::printf("loading the library                        %8.3f s\n", timed([&] {
                  msl = ClassLoader::loadClass(Absyn::IDENT{"Modelica"}, argv[1]);
                }));
    const auto resistor = refOf("Modelica.Electrical.Analog.Basic.Resistor");
    std::string r1, r2;
    std::printf("setParameterValue in the library            %8.4f s\n", timed([&] {
                  r1 = Interactive::setParameterValue(resistor, refOf("R"), Absyn::INTEGER{2}, msl).second;
                }));
    std::printf("addComponent in the library                 %8.4f s\n", timed([&] {
                  r2 = Interactive::addComponent("extra", refOf("Real"), resistor, {}, msl).second;
                }));
    std::printf("  replies %s, %s", r1.c_str(), r2.c_str());
    std::string r3;
    std::printf("renameComponent of the library's Pin.v       %8.3f s\n", timed([&] {
                  r3 = Interactive::renameComponent(msl, refOf("Modelica.Electrical.Analog.Interfaces.Pin"),
                                                    refOf("v"), refOf("u"))
                           .first;
                }));
    std::printf("  reply of %zu bytes\n", r3.size());
    Interactive::Components cs{{}, 0};
    const long functionsBefore = Inst::functionInstantiations();
    const double tc = timed([&] { cs = Interactive::extractAllComponents(msl); });
    const long functions = Inst::functionInstantiations() - functionsBefore;
    Interactive::ComponentReplacementRules rules{{}, 0};
    const double tr = timed([&] {
      rules = Interactive::getComponentreplacementsrules(
          cs,
          Interactive::REPLACEMENT_RULES{
              {Interactive::COMPONENT_REPLACEMENT{
                  Absyn::crefToPath(refOf("Modelica.Electrical.Analog.Interfaces.Pin")), refOf("v"), refOf("u")}},
              1},
          0);
    });
    const double tw = timed([&] { Interactive::renameComponentFromComponentreplacements(msl, rules); });
    std::printf("  collection %.3f s (%ld entries, %ld function instantiations), %ld rules %.3f s, walks %.3f s\n", tc,
                cs.count, functions, rules.count, tr, tw);
  }
  if (argc > 1) {
    // The library loaded by a session's command, then 200 trivial commands
    // one at a time: they should cost no more than twice the load (the
    // unchanged program is not translated again for each).
    Main::initModule();
    ::setenv("KESTOVALIBRARY", argv[1], 1);
    Interactive::Symboltable st = Interactive::emptySymboltable();
    auto one = [&](const std::string& text) {
      auto [stmts, status] = Parser::parseExpString(text);
      if (status != "Ok") std::fprintf(stderr, "parse failed: %s\n", status.c_str());
      std::string reply;
      std::tie(reply, st) = Interactive::evaluate(stmts, std::move(st), false);
      return reply;
    };
    std::string loaded, sum;
    const double load = timed([&] { loaded = one("loadModel(Modelica)"); });
    const double commands = timed([&] {
      for (int i = 0; i < 200; ++i) sum = one("1 + 1");
    });
    std::printf("loadModel(Modelica) %8.3f s, then 200 commands 1 + 1 %8.3f s (%.2f times the load; replies %s, %s)\n",
                load, commands, commands / load, loaded.substr(0, loaded.size() - 1).c_str(),
                sum.substr(0, sum.size() - 1).c_str());
    ErrorQueue::clearMessages();
  }
  ErrorQueue::clearMessages();
  return 0;
}
