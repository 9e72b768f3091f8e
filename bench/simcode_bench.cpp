// Simulation-code generation costs, setup untimed: the chain
// der(x[i]) = x[i-1] - x[i] of N states (x[1] decays alone) from the sorted,
// indexed equation system to the four files (functions file, model file,
// initial-values file, makefile) in a scratch folder. Prints the times for
// N = 10^3 and 10^4 and their ratio (near-linear is about 10).
//
// Then the data model of the template road for a chain of N states, each
// with an algebraic loop of two equations and every tenth with a when
// clause: from the sorted, indexed system to the data model, for N = 10^3
// and 10^4; and from that data model to the template road's three files
// (model file, functions file, makefile).
//
// Then the C# file of the template road for the chain of N states: from the
// data model to the written file, for N = 10^3 and 10^4.
//
// Then the C target's equation code, rendered to a string: N assignments of
// nested expressions threaded through one text and one declaration text,
// and one linear system of N unknowns with N matrix entries, for N = 10^4
// and 10^5.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "bench/Timing.hpp"
#include "backend/DAELow.hpp"
#include "backend/Inline.hpp"
#include "codegen/SimCode.hpp"
#include "codegen/SimCodeCSharp.hpp"
#include "codegen/SimCodeC.hpp"
#include "codegen/SimCodegen.hpp"
#include "base/OptionsMap.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "model/Error.hpp"

namespace {

using bench::Clock;
using DAE::Exp;

DAE::ComponentRef cr(long i) { return DAE::CREF_IDENT{"x", DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{i}}}}; }
Exp vref(long i) { return DAE::CREF{cr(i), DAE::ET_REAL{}}; }
Exp der(const Exp& e) {
  return DAE::CALL{Absyn::IDENT{"der"}, {e}, false, true, DAE::ET_REAL{}, DAE::InlineType::NO_INLINE};
}

DAELow::DAELow chain(long n) {
  std::vector<DAELow::Var> vars;
  std::vector<DAELow::Equation> eqs;
  for (long i = 1; i <= n; ++i) {
    DAE::REAL_ATTRIBUTES a{};
    a.start = Exp{DAE::RCONST{1.0}};
    vars.push_back(DAELow::Var{cr(i), DAELow::STATE{}, DAE::VarDirection::BIDIR, DAELow::REAL{}, std::nullopt,
                               std::nullopt, {DAE::INDEX{DAE::ICONST{n}}}, -1, cr(i), DAE::emptyElementSource,
                               DAE::VariableAttributes{a}, std::nullopt, DAE::Flow::NON_CONNECTOR,
                               DAE::Stream::NON_STREAM_CONNECTOR});
    const Exp rhs = i == 1 ? Exp{DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, vref(1)}}
                           : Exp{DAE::BINARY{vref(i - 1), DAE::SUB{DAE::ET_REAL{}}, vref(i)}};
    eqs.push_back(DAELow::EQUATION{der(vref(i)), rhs, DAE::emptyElementSource});
  }
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), DAELow::EventInfo{}, {}};
}

using bench::seconds;

DAE::ComponentRef named(const char* n, long i) {
  return DAE::CREF_IDENT{n, DAE::ET_REAL{}, {DAE::INDEX{DAE::ICONST{i}}}};
}
Exp ref(const char* n, long i) { return DAE::CREF{named(n, i), DAE::ET_REAL{}}; }
Exp bin(const Exp& a, const DAE::Operator& op, const Exp& b) { return DAE::BINARY{a, op, b}; }
DAELow::Var variable(const DAE::ComponentRef& c, const DAELow::VarKind& kind, const DAELow::Type& type) {
  DAE::REAL_ATTRIBUTES a{};
  a.start = Exp{DAE::RCONST{1.0}};
  return DAELow::Var{c, kind, DAE::VarDirection::BIDIR, type, std::nullopt, std::nullopt, {}, -1, c,
                     DAE::emptyElementSource, DAE::VariableAttributes{a}, std::nullopt, DAE::Flow::NON_CONNECTOR,
                     DAE::Stream::NON_STREAM_CONNECTOR};
}

// der(x[i]) = y[i] - x[i]; y[i] + z[i] = x[i]; y[i] - z[i] = 2 x[i] (a loop
// of two equations); for every tenth i, when x[i] < 0.5 then d[i] = pre(d[i]) + 1.
DAELow::DAELow loopChain(long n) {
  std::vector<DAELow::Var> vars;
  std::vector<DAELow::Equation> eqs;
  DAELow::EventInfo events;
  const DAE::ET_REAL r;
  for (long i = 1; i <= n; ++i) {
    vars.push_back(variable(named("x", i), DAELow::STATE{}, DAELow::REAL{}));
    vars.push_back(variable(named("y", i), DAELow::VARIABLE{}, DAELow::REAL{}));
    vars.push_back(variable(named("z", i), DAELow::VARIABLE{}, DAELow::REAL{}));
    eqs.push_back(DAELow::EQUATION{der(ref("x", i)), bin(ref("y", i), DAE::SUB{r}, ref("x", i)), DAE::emptyElementSource});
    eqs.push_back(DAELow::EQUATION{bin(ref("y", i), DAE::ADD{r}, ref("z", i)), ref("x", i), DAE::emptyElementSource});
    eqs.push_back(DAELow::EQUATION{bin(ref("y", i), DAE::SUB{r}, ref("z", i)),
                                   bin(Exp{DAE::RCONST{2.0}}, DAE::MUL{r}, ref("x", i)), DAE::emptyElementSource});
    if (i % 10 == 0) {
      vars.push_back(variable(named("d", i), DAELow::DISCRETE{}, DAELow::REAL{}));
      const long clause = static_cast<long>(events.whenClauseLst.size());
      const Exp cond = DAE::RELATION{ref("x", i), DAE::LESS{r}, Exp{DAE::RCONST{0.5}}};
      const Exp pre = DAE::CALL{Absyn::IDENT{"pre"}, {ref("d", i)}, false, true, r, DAE::InlineType::NO_INLINE};
      eqs.push_back(DAELow::WHEN_EQUATION{
          DAELow::WHEN_EQ{clause, named("d", i), bin(pre, DAE::ADD{r}, Exp{DAE::RCONST{1.0}}), std::nullopt},
          DAE::emptyElementSource});
      events.whenClauseLst.push_back(DAELow::WhenClause{cond, {}, std::nullopt});
      events.zeroCrossingLst.push_back(
          DAELow::ZeroCrossing{cond, {static_cast<long>(eqs.size())}, {clause}});
    }
  }
  return DAELow::DAELow{DAELow::addVars(vars, DAELow::emptyVars()), DAELow::emptyVars(), DAELow::emptyVars(),
                        DAELow::listEquation(eqs), DAELow::listEquation({}), DAELow::listEquation({}),
                        Array<DAELow::MultiDimEquation>(), Array<Algorithm::Algorithm>(), std::move(events), {}};
}

// The sorted, indexed system of a lowered one (untimed set-up of every case).
struct Sorted {
  DAELow::MatchingResult r;
  std::vector<std::vector<long>> blocks;
  DAELow::DAELow indexed;
};

Sorted sort(const DAELow::DAELow& lowered) {
  const DAELow::IncidenceMatrix m = DAELow::incidenceMatrix(lowered);
  DAELow::MatchingResult r = DAELow::matchingAlgorithm(
      lowered, m, DAELow::transposeMatrix(m),
      DAELow::MatchingOptions{DAELow::IndexReductionChoice::WITH_INDEX_REDUCTION, DAELow::SizeCheckChoice::CHECK_SIZES,
                              DAELow::RematchChoice::REMATCH});
  auto blocks = DAELow::strongComponents(r.m, r.mt, r.ass1, r.ass2);
  DAELow::DAELow indexed = DAELow::calculateValues(DAELow::translateDae(r.dlow));
  return {std::move(r), std::move(blocks), std::move(indexed)};
}

// The data model of the template road for loopChain(N).
void dataModel() {
  const long sizes[2] = {1000, 10000};
  double t[2] = {};
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    const DAELow::DAELow lowered = loopChain(n);
    const Sorted sorted = sort(lowered);
    const DAELow::MatchingResult& r = sorted.r;
    const auto& blocks = sorted.blocks;
    const DAELow::DAELow& indexed = sorted.indexed;
    size_t eqCount = 0;
    try {
      t[k] = seconds([&] {
        const SimCode::SimCode sc = SimCode::createSimCode(DAE::DAElist{}, indexed, r.ass1, r.ass2, r.m, r.mt, blocks,
                                                           Absyn::IDENT{"LoopChain"}, "", {}, {});
        eqCount = sc.allEquations.size();
      });
    } catch (const Failure&) {
      std::printf("N=%ld: the data model failed\n%s", n, Error::printMessagesStr().c_str());
      return;
    }
    std::printf("N=%ld: %zu blocks, %zu equation entries\n", n, blocks.size(), eqCount);
  }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^3 (s)", "N=10^4 (s)", "ratio");
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "loop chain: data model", t[0], t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
}

// The template road's three files of loopChain(N), written in the current
// folder; the data model is built untimed.
void templateFiles() {
  const long sizes[2] = {1000, 10000};
  double t[2] = {};
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    const DAELow::DAELow lowered = loopChain(n);
    const Sorted sorted = sort(lowered);
    const DAELow::MatchingResult& r = sorted.r;
    const auto& blocks = sorted.blocks;
    const DAELow::DAELow& indexed = sorted.indexed;
    try {
      const SimCode::SimCode sc = SimCode::createSimCode(DAE::DAElist{}, indexed, r.ass1, r.ass2, r.m, r.mt, blocks,
                                                         Absyn::IDENT{"LoopChain"}, "", {}, {});
      t[k] = seconds([&] { SimCodeC::translateModel(Tpl::emptyTxt(), sc, "LoopChain"); });
    } catch (const Failure&) {
      std::printf("N=%ld: the template road's files failed\n%s", n, Error::printMessagesStr().c_str());
      return;
    }
    std::printf("N=%ld: template model file %ju bytes\n", n,
                static_cast<uintmax_t>(std::filesystem::file_size("LoopChain.cpp")));
  }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^3 (s)", "N=10^4 (s)", "ratio");
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "loop chain: template files", t[0], t[1],
              t[0] > 0 ? t[1] / t[0] : 0.0);
}

// The output blocks of the data model: loopChain(N) with an output
// w[i] = y[i] + 1 for every i, which no state needs, beside the discrete
// when equations; the split of the output blocks tries each continuous
// block against the discrete variables found so far.
void outputSplit() {
  const long sizes[2] = {1000, 10000};
  double t[2] = {};
  double all[2] = {};
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    DAELow::DAELow lowered = loopChain(n);
    std::vector<DAELow::Var> outputs;
    std::vector<DAELow::Equation> eqs = DAELow::equationList(lowered.orderedEqs);
    for (long i = 1; i <= n; ++i) {
      outputs.push_back(variable(named("w", i), DAELow::VARIABLE{}, DAELow::REAL{}));
      eqs.push_back(DAELow::EQUATION{ref("w", i), bin(ref("y", i), DAE::ADD{DAE::ET_REAL{}}, Exp{DAE::RCONST{1.0}}),
                                     DAE::emptyElementSource});
    }
    lowered.orderedVars = DAELow::addVars(outputs, lowered.orderedVars);
    lowered.orderedEqs = DAELow::listEquation(eqs);
    const Sorted sorted = sort(lowered);
    const DAELow::MatchingResult& r = sorted.r;
    const auto& blocks = sorted.blocks;
    const DAELow::DAELow& indexed = sorted.indexed;
    const auto partition = DAELow::generateStatePartition(blocks, indexed, r.ass1, r.ass2, r.m, r.mt);
    size_t cont = 0, disc = 0;
    try {
      t[k] = seconds([&] {
        auto [c, d] = SimCode::splitOutputBlocks(indexed, r.ass1, r.ass2, r.m, r.mt, partition.second);
        cont = c.size();
        disc = d.size();
      });
      all[k] = seconds([&] {
        SimCode::createSimCode(DAE::DAElist{}, indexed, r.ass1, r.ass2, r.m, r.mt, blocks,
                               Absyn::IDENT{"OutputChain"}, "", {}, {});
      });
    } catch (const Failure&) {
      std::printf("N=%ld: the output split failed\n%s", n, Error::printMessagesStr().c_str());
      return;
    }
    std::printf("N=%ld: %zu continuous and %zu discrete output blocks\n", n, cont, disc);
  }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^3 (s)", "N=10^4 (s)", "ratio");
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "output chain: output split", t[0], t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "output chain: data model", all[0], all[1],
              all[0] > 0 ? all[1] / all[0] : 0.0);
}

// The C# file of chain(N), the data model built untimed.
void csharpFile() {
  const long sizes[2] = {1000, 10000};
  double t[2] = {};
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    const DAELow::DAELow lowered = chain(n);
    const Sorted sorted = sort(lowered);
    const DAELow::MatchingResult& r = sorted.r;
    const auto& blocks = sorted.blocks;
    const DAELow::DAELow& indexed = sorted.indexed;
    try {
      const SimCode::SimCode sc = SimCode::createSimCode(DAE::DAElist{}, indexed, r.ass1, r.ass2, r.m, r.mt, blocks,
                                                         Absyn::IDENT{"Chain"}, "", {}, {});
      t[k] = seconds([&] { SimCodeCSharp::translateModel(Tpl::emptyTxt(), sc, "Chain"); });
    } catch (const Failure&) {
      std::printf("N=%ld: the C# file failed\n%s", n, Error::printMessagesStr().c_str());
      return;
    }
    std::printf("N=%ld: C# file %ju bytes\n", n, static_cast<uintmax_t>(std::filesystem::file_size("Chain.cs")));
  }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^3 (s)", "N=10^4 (s)", "ratio");
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "chain: the C# file", t[0], t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
}

// x[i] := if x[i-1] > 0 then (x[i-1] * 2.0 + f(x[i])) / (1.0 + x[i]) else -x[i]:
// a relation, a call and a division that each need their temporaries.
Exp nested(long i) {
  using namespace DAE;
  const Exp prev = vref(i > 1 ? i - 1 : 1);
  const Exp call = CALL{Absyn::IDENT{"f"}, {vref(i)}, false, false, ET_REAL{}, InlineType::NO_INLINE};
  const Exp num = BINARY{BINARY{prev, MUL{ET_REAL{}}, RCONST{2.0}}, ADD{ET_REAL{}}, call};
  const Exp den = BINARY{RCONST{1.0}, ADD{ET_REAL{}}, vref(i)};
  return IFEXP{RELATION{prev, GREATER{ET_REAL{}}, RCONST{0.0}}, BINARY{num, DIV{ET_REAL{}}, den},
               UNARY{UMINUS{ET_REAL{}}, vref(i)}};
}

void equationCode() {
  SimCodeC::initModule();
  const long sizes[2] = {10000, 100000};
  double ta[2] = {}, tl[2] = {};
  size_t bytes[2][2] = {};
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    std::vector<SimCode::SimEqSystem> assigns;
    SimCode::SIMEQ_LINEAR lin{false, {}, {}, {}};
    for (long i = 1; i <= n; ++i) {
      assigns.push_back(SimCode::SIMEQ_ASSIGN{cr(i), nested(i)});
      lin.vars.push_back(SimCode::SimVar{cr(i), cr(i), "", i - 1, false, DAE::ET_REAL{}, false, {}});
      lin.rhs.push_back(DAE::BINARY{vref(i), DAE::MUL{DAE::ET_REAL{}}, DAE::RCONST{2.0}});
      lin.jacobian.emplace_back(i - 1, i - 1, SimCode::SIMEQ_RESIDUAL{DAE::BINARY{DAE::RCONST{1.0}, DAE::ADD{DAE::ET_REAL{}}, vref(i)}});
    }
    const SimCode::SimEqSystem linear = lin;
    ta[k] = seconds([&] {
      System::tmpTickReset(1);
      Tpl::Text txt = Tpl::emptyTxt();
      Tpl::Text decls = Tpl::emptyTxt();
      for (const SimCode::SimEqSystem& e : assigns) {
        auto [t, d] = SimCodeC::equation_(Tpl::softNewLine(txt), e, SimCode::contextSimulationNonDescrete, decls);
        txt = t;
        decls = d;
      }
      bytes[k][0] = Tpl::textString(decls).size() + Tpl::textString(txt).size();
    });
    tl[k] = seconds([&] {
      System::tmpTickReset(1);
      auto [t, d] = SimCodeC::equation_(Tpl::emptyTxt(), linear, SimCode::contextSimulationNonDescrete, Tpl::emptyTxt());
      bytes[k][1] = Tpl::textString(d).size() + Tpl::textString(t).size();
    });
    std::printf("N=%ld: assignments %zu bytes, linear system %zu bytes\n", n, bytes[k][0], bytes[k][1]);
  }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^4 (s)", "N=10^5 (s)", "ratio");
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "C target: N assignments", ta[0], ta[1], ta[0] > 0 ? ta[1] / ta[0] : 0.0);
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "C target: linear system", tl[0], tl[1], tl[0] > 0 ? tl[1] / tl[0] : 0.0);
}

void body(const std::vector<std::string>&) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "zub_simcode_bench";
  fs::remove_all(dir);
  fs::create_directories(dir);
  System::cd(dir.string());
  // The makefile header names the installation; the compiler settings are
  // the program's defaults.
  OptionsMap::initModule();
  System::initModule();
  Settings::setInstallationDirectoryPath(dir.string());
  const long sizes[2] = {1000, 10000};
  double t[2] = {};
  for (int k = 0; k < 2; ++k) {
    const long n = sizes[k];
    const DAELow::DAELow lowered = chain(n);
    const Sorted sorted = sort(lowered);
    const DAELow::MatchingResult& r = sorted.r;
    const auto& blocks = sorted.blocks;
    const DAELow::DAELow& indexed = sorted.indexed;
    const Absyn::Path name = Absyn::IDENT{"Chain"};
    const char* step = "functions file";
    try {
    t[k] = seconds([&] {
      const SimCodegen::FunctionsResult f = SimCodegen::generateFunctions(
          Env::emptyCache(), {}, {}, DAE::DAElist{}, indexed, name, "Chain_functions.cpp");
      const DAELow::DAELow inlined = Inline::inlineCalls(f.functions, f.dae);
      step = "model file";
      SimCodegen::generateSimulationCode(f.flatModel, inlined, r.ass1, r.ass2, r.m, r.mt, blocks, name, "Chain.cpp",
                                         "Chain_functions.cpp", "");
      step = "initial values";
      SimCodegen::generateInitData(inlined, name, "Chain", "Chain_init.txt", 0.0, 1.0, 500.0, 1e-06, "dassl", "");
      step = "makefile";
      SimCodegen::generateMakefile("Chain.makefile", "Chain", f.libs, "");
    });
    } catch (const Failure&) {
      std::printf("N=%ld: the %s failed\n%s", n, step, Error::printMessagesStr().c_str());
      return;
    }
    std::printf("N=%ld: model file %ju bytes\n", n, static_cast<uintmax_t>(fs::file_size(dir / "Chain.cpp")));
  }
  std::printf("%-30s %12s %12s %8s\n", "operation", "N=10^3 (s)", "N=10^4 (s)", "ratio");
  std::printf("%-30s %12.5f %12.5f %8.1f\n", "chain: the four files", t[0], t[1], t[0] > 0 ? t[1] / t[0] : 0.0);
  dataModel();
  templateFiles();
  outputSplit();
  csharpFile();
  equationCode();
  fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
