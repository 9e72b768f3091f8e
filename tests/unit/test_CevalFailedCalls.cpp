// Calls that fail on every road (the body cannot be interpreted, the
// compiled code cannot be built), met again and again while a model is
// flattened: a package constant bound to one is evaluated by every
// component that reads it. The failure is kept and given again, the body
// is not run again, and the flat text and the messages stay what they were
// with every call made anew.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "frontend/Cevalfunc.hpp"

namespace {

// A package constant bound to g(2), whose body calls an external function
// that is not there, read by n components and by the model itself.
std::string readers(int n) {
  std::string s =
      "package P\n"
      "  function ext input Real x; output Real y; external \"C\" y = zubNoSuchFunction(x); end ext;\n"
      "  function g input Real x; output Real y; algorithm y := ext(x) + 1; end g;\n"
      "  constant Real c = g(2);\n"
      "  model C Real v = c * time; end C;\n"
      "end P;\n"
      "model F\n";
  for (int i = 1; i <= n; ++i) s += "  P.C c" + std::to_string(i) + ";\n";
  return s + "  Real w = P.c;\nend F;\n";
}

// The flat text and messages, and how many bodies were interpreted.
struct Counted {
  instroad::Outcome outcome;
  long interpreted;
};

Counted flattenCounting(const std::string& source, const std::vector<std::string>& flags) {
  instroad::resetCompiler(flags);
  const long before = Cevalfunc::interpretedCalls();
  instroad::Outcome o = instroad::flatten(source);
  const long interpreted = Cevalfunc::interpretedCalls() - before;
  instroad::resetCompiler();
  return {std::move(o), interpreted};
}

// With the compiled road off (+d=nogen, so that nothing is built), g's body
// runs a few times, not once for each reader; under +d=failtrace nothing is
// kept, and the outcome is the same.
TEST(CevalFailedCalls, FailureOfAConstantsCallIsGivenAgain) {
  constexpr int n = 30;
  const Counted kept = flattenCounting(readers(n), {"+d=nogen"});
  const Counted alone = flattenCounting(readers(n), {"+d=nogen", "+d=failtrace"});
  EXPECT_TRUE(kept.outcome.ok);
  EXPECT_EQ(kept.outcome.flat, alone.outcome.flat);
  EXPECT_EQ(kept.outcome.messages, alone.outcome.messages);
  EXPECT_NE(kept.outcome.flat.find("Real c30.v = P.c * time;\n"), std::string::npos) << kept.outcome.flat;
  EXPECT_GE(alone.interpreted, n);
  EXPECT_LE(kept.interpreted, 4);
}

}  // namespace
