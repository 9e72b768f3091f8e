// Benchmark: units on a thread with an ordinary 8 MiB stack. Parsing unit
// texts through the parser interface (10^5 and 10^6 texts), printing units
// with derived units (10^3 and 10^4 units, one lp_solve program each and
// more for the weight trials), and instantiating generated models of N
// scalar variables and equations with unitChecking set (declared units,
// products, quotients, sums, and a chain y = xK; x1 = x2; ... of K unknowns
// that the check solves through). Each step should grow about linearly:
// 10x the input, about 10x the time; the chain must not exhaust the stack.
//
//   units_bench [N ...]     (default: 10000 100000)
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/SCodeUtil.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/UnitParserInterface.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Standard output goes nowhere while f runs (the printer's trace lines).
template <class F>
void quietly(F&& f) {
  std::fflush(stdout);
  const int saved = dup(1);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, 1);
  close(null);
  f();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
}

void parseTexts(long n) {
  static const char* texts[] = {"m.kg.s-2", "N/m2", "kV.A", "J/(kg.K)", "m(1/2)", "'p.m", "mol/m3", "1/s"};
  const auto t0 = Clock::now();
  long exps = 0;
  for (long i = 0; i < n; ++i) exps += static_cast<long>(UnitParserInterface::str2unit(texts[i % 8]).expNums.size());
  const auto t1 = Clock::now();
  std::printf("str2unit     %8ld texts  %9.1f ms  (%ld exponents)\n", n, ms(t0, t1), exps);
}

void printUnits(long n) {
  std::vector<UnitParserInterface::UnitLists> units;
  static const char* texts[] = {"kg.m2/s2", "m/s", "V.A", "kg.m/s2", "Wb/m2", "1/s", "m2.kg.s-3.A-1", "K"};
  for (int i = 0; i < 8; ++i) units.push_back(UnitParserInterface::str2unit(texts[i]));
  size_t chars = 0;
  const auto t0 = Clock::now();
  quietly([&] {
    for (long i = 0; i < n; ++i) chars += UnitParserInterface::unit2str(units[static_cast<size_t>(i % 8)], 1.0, 0.0).size();
  });
  const auto t1 = Clock::now();
  std::printf("unit2str     %8ld units  %9.1f ms  (%zu characters)\n", n, ms(t0, t1), chars);
}

// About n variables and n equations: groups of a force, a length, an
// energy, a power and a time, and a chain of n/2 unknowns ending in a length.
std::string model(long n) {
  std::string vars, eqs;
  const long groups = n / 10;
  for (long g = 0; g < groups; ++g) {
    const std::string s = std::to_string(g);
    vars += "  Real f" + s + "(unit=\"N\");\n  Real d" + s + "(unit=\"m\");\n  Real t" + s +
            "(unit=\"s\");\n  Real e" + s + ";\n  Real p" + s + ";\n";
    eqs += "  e" + s + " = f" + s + "*d" + s + ";\n  p" + s + " = e" + s + "/t" + s + ";\n  f" + s + " = 2*f" + s +
           " - f" + s + ";\n  d" + s + " = d" + s + " + 0*d" + s + ";\n  t" + s + " = t" + s + ";\n";
  }
  const long k = n / 2;
  vars += "  Real y(unit=\"m\");\n";
  for (long i = 1; i <= k; ++i) vars += "  Real x" + std::to_string(i) + ";\n";
  eqs += "  y = x" + std::to_string(k) + ";\n";
  for (long i = 1; i < k; ++i) eqs += "  x" + std::to_string(i) + " = x" + std::to_string(i + 1) + ";\n";
  return "model M\n" + vars + "equation\n" + eqs + "end M;\n";
}

void instantiate(long n) {
  const std::string text = model(n);
  ZubOptions::resetState();
  OptionsMap::initModule();
  Inst::initModule();
  ErrorQueue::resetState();
  PrintBuffer::resetState();
  UnitParserInterface::resetState();
  OptionsMap::setOption("unitChecking", true);
  auto [program, status] = Parser::parseString(text);
  SCode::Program scode = SCodeUtil::translateAbsyn2SCode(program);
  const auto t0 = Clock::now();
  size_t elements = 0;
  bool ok = false;
  quietly([&] {
    try {
      DAE::DAElist dae =
          Inst::instantiate(Env::emptyCache(), InstanceHierarchy::emptyInstHierarchy, scode).dae;
      // The model's elements, inside its one component.
      for (const DAE::Element& e : DAEUtil::daeElements(dae))
        elements += e.is<DAE::COMP>() ? e.as<DAE::COMP>().elements.size() : 1;
      ok = true;
    } catch (const Failure&) {
    }
  });
  const auto t1 = Clock::now();
  const std::string messages = ErrorQueue::printMessagesStr();
  const bool consistent = messages.find("The system of units is consistent.") != std::string::npos;
  std::printf("instantiate  %8ld scalars %8.1f ms  (%s, %zu elements, %s)\n", n, ms(t0, t1),
              ok ? "flattened" : "FAILED", elements, consistent ? "consistent" : "NOT consistent");
}

struct Args {
  std::vector<long> sizes;
};

void* body(void* p) {
  const Args& a = *static_cast<const Args*>(p);
  UnitParserInterface::resetState();
  parseTexts(100000);
  parseTexts(1000000);
  printUnits(1000);
  printUnits(10000);
  for (long n : a.sizes) instantiate(n);
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) a.sizes.push_back(std::atol(argv[i]));
  if (a.sizes.empty()) a.sizes = {10000, 100000};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8UL << 20);
  pthread_t t;
  if (pthread_create(&t, &attr, body, &a) != 0) return 1;
  pthread_join(t, nullptr);
  return 0;
}
