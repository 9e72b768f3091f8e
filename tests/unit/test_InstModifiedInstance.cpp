// Packages and classes under a modifier (package M = P(k = 2)) whose
// constants are bound to calls of their own functions: each instance reads
// its own values, a call made in an instance is evaluated once for it, and
// the flat text and messages are those of +d=insttr, where nothing of an
// instance is shared.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Inst.hpp"
#include "model/DAEUtil.hpp"

namespace {

// A package whose constant ci is bound to fi(1), fi calling f(i-1) and
// reading c(i-1), read through M = P(k = 2) by z = M.fD(time).
std::string chain(int depth) {
  std::string s = "package P\n  constant Real k = 1;\n"
                  "  function f0 input Real x; output Real y; algorithm y := k * x; end f0;\n"
                  "  constant Real c0 = f0(1);\n";
  for (int i = 1; i <= depth; ++i) {
    const std::string n = std::to_string(i), p = std::to_string(i - 1);
    s += "  function f" + n + " input Real x; output Real y; algorithm y := f" + p + "(x) + c" + p +
         "; end f" + n + ";\n  constant Real c" + n + " = f" + n + "(1);\n";
  }
  return s + "end P;\nmodel T package M = P(k = 2); Real z = M.f" + std::to_string(depth) +
         "(time); end T;\n";
}

// The same package read through package M = P, without modifier.
std::string plainChain(int depth) {
  std::string s = chain(depth);
  const std::string modified = "package M = P(k = 2);";
  return s.replace(s.find(modified), modified.size(), "package M = P;");
}

// The same package with z = P.fD(time): its functions called by their own
// path, without a short definition.
std::string directChain(int depth) {
  std::string s = chain(depth);
  const std::string modified = "package M = P(k = 2); Real z = M.f";
  return s.replace(s.find(modified), modified.size(), "Real z = P.f");
}

// Where two texts first differ, by line: long printed texts are not shown
// whole in a failure.
std::string firstDifference(const std::string& a, const std::string& b) {
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool ea = !std::getline(ia, la), eb = !std::getline(ib, lb);
    if (ea && eb) return "";
    if (ea != eb || la != lb)
      return "line " + std::to_string(line) + ": \"" + (ea ? "<end>" : la) + "\" against \"" +
             (eb ? "<end>" : lb) + "\"";
  }
}

struct Row {
  const char* name;
  std::string source;  // its last class is the model
  std::vector<std::string> present;  // lines of the flat text
};

TEST(InstModifiedInstance, InstancesReadTheirOwnValuesAsWithoutSharing) {
  const Row rows[] = {
      // c0 = 2, c1 = f0(1) + c0 = 4, c2 = 8 with k = 2.
      {"a chain of constants bound to calls", chain(3),
       {"  y := 2.0 * x;", "  y := 2.0 + T.M.f0(x);", "  y := 4.0 + T.M.f1(x);",
        "  y := 8.0 + T.M.f2(x);", "Real z = T.M.f3(time);"}},
      {"two instances of one package under other modifiers",
       "package P\n  constant Real k = 1;\n"
       "  function f0 input Real x; output Real y; algorithm y := k * x; end f0;\n"
       "  constant Real c0 = f0(1);\n"
       "  function f1 input Real x; output Real y; algorithm y := f0(x) + c0; end f1;\n"
       "  constant Real c1 = f1(1);\nend P;\n"
       "model T package M = P(k = 2); package N = P(k = 3);\n"
       "  Real z = M.f1(time); Real w = N.f1(time); Real u = M.c1 + N.c1; end T;\n",
       {"  y := 2.0 + T.M.f0(x);", "  y := 3.0 + T.N.f0(x);", "Real u = 10.0;"}},
      // The short definition's path marks both instances, under two
      // modifiers: it tells neither.
      {"one short definition under two modifiers",
       "model L constant Real c = 1;\n"
       "  function f input Real x; output Real y; algorithm y := c * x; end f;\n"
       "  Real v = f(2); end L;\n"
       "model L2 = L(c = 3);\nmodel T L2 a; L2 b(c = 5); end T;\n",
       {"Real a.v = 6.0;", "Real b.v = 10.0;"}},
      {"a constant whose function reads it",
       "package P\n  constant Real k = 1;\n"
       "  function f input Real x; output Real y; algorithm y := k * x + c; end f;\n"
       "  constant Real c = f(1);\n"
       "  function g input Real x; output Real y; algorithm y := f(x) + 1; end g;\nend P;\n"
       "model T package M = P(k = 2); Real z = M.g(time); Real w = M.c; end T;\n",
       {"  y := 1.0 + T.M.f(x);", "Real z = T.M.g(time);"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [shared, alone] = instroad::flattenSharedAndAlone(row.source);
    EXPECT_TRUE(shared.ok);
    EXPECT_EQ(shared.ok, alone.ok);
    EXPECT_EQ(shared.flat, alone.flat);
    EXPECT_EQ(shared.messages, alone.messages);
    EXPECT_EQ(shared.messages, std::vector<std::string>{});
    for (const std::string& line : row.present)
      EXPECT_NE(shared.flat.find(line + "\n"), std::string::npos) << shared.flat;
  }
}

// Each call of the instance is evaluated once: the evaluation of c12 stays
// far inside a budget of calls that evaluating every binding at each read
// (thousands of calls at this depth) would exceed.
TEST(InstModifiedInstance, CallsOfAnInstanceEvaluatedOnce) {
  instroad::resetCompiler();
  Cevalfunc::setEvaluationLimits(Cevalfunc::maxCallDepth, 200);
  const instroad::Outcome o = instroad::flatten(chain(12));
  Cevalfunc::resetEvaluationLimits();
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  // c11 = 2^12
  EXPECT_NE(o.flat.find("  y := 4096.0 + T.M.f11(x);\n"), std::string::npos) << o.flat;
  EXPECT_NE(o.flat.find("Real z = T.M.f12(time);\n"), std::string::npos) << o.flat;
}

// Through a short definition without modifier the functions are P's own
// (k = 1: c0 = 1, c1 = 2, ..., c7 = 128), all of them in the flat model,
// and the flat text and the messages are those of +d=insttr, where nothing
// is kept. A function's body finds the functions it calls in P's own
// scope, so no instantiation of them fails on the way.
TEST(InstModifiedInstance, PlainPackageAsWithoutSharing) {
  const struct {
    int depth;
    std::vector<std::string> present;
  } rows[] = {
      {2, {"  y := 2.0 + P.f1(x);", "Real z = P.f2(time);", "function P.f0", "  y := x;"}},
      {8, {"  y := 128.0 + P.f7(x);", "Real z = P.f8(time);", "function P.f0", "  y := 1.0 + P.f0(x);"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.depth);
    const std::string source = plainChain(row.depth);
    const auto [shared, alone] = instroad::flattenSharedAndAlone(source);
    EXPECT_TRUE(shared.ok);
    EXPECT_EQ(shared.ok, alone.ok);
    EXPECT_EQ(shared.flat, alone.flat);
    EXPECT_EQ(shared.messages, alone.messages);
    EXPECT_EQ(firstDifference(shared.printed, alone.printed), "");
    EXPECT_EQ(shared.printed.find("instantiateDaeFunction failed"), std::string::npos) << shared.printed;
    for (const std::string& line : row.present)
      EXPECT_NE(shared.flat.find(line + "\n"), std::string::npos) << shared.flat;
  }
}

// Through package M = P the constants are evaluated once each: every
// evaluation that read them computing them anew took twice the calls for
// each level (thousands at this depth).
TEST(InstModifiedInstance, PlainPackageCallsEvaluatedOnce) {
  instroad::resetCompiler();
  const long before = Cevalfunc::interpretedCalls();
  const instroad::Outcome o = instroad::flatten(plainChain(10));
  const long calls = Cevalfunc::interpretedCalls() - before;
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  EXPECT_LE(calls, 100);
  // c9 = 2^9 with k = 1
  EXPECT_NE(o.flat.find("  y := 512.0 + P.f9(x);\n"), std::string::npos) << o.flat;
  EXPECT_NE(o.flat.find("function P.f0\n"), std::string::npos) << o.flat;
}

// Called by their own path, the functions are instantiated a bounded number
// of times each: an interpreted call's steps instantiating again each
// function they call, with all its callees, took a number that grows with
// the square of the depth.
TEST(InstModifiedInstance, DirectCallsInstantiateEachFunctionBoundedTimes) {
  constexpr int depth = 40;
  instroad::resetCompiler();
  const long before = Inst::functionInstantiations();
  const instroad::Outcome o = instroad::flatten(directChain(depth));
  const long instantiated = Inst::functionInstantiations() - before;
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  EXPECT_LE(instantiated, 15 * depth);
  for (int i = 0; i <= depth; ++i)
    EXPECT_NE(o.flat.find("function P.f" + std::to_string(i) + "\n"), std::string::npos) << i;
  EXPECT_NE(o.flat.find("Real z = P.f40(time);\n"), std::string::npos) << o.flat;
  const auto [shared, alone] = instroad::flattenSharedAndAlone(directChain(6));
  EXPECT_EQ(shared.flat, alone.flat);
  EXPECT_EQ(shared.messages, alone.messages);
}

// Each level's tree of functions reaches the flat model through many joins
// into the empty tree; a tree met again is not taken entry by entry again.
// Taking every one whole took about 17 times the sum of the levels' sizes
// (about 5 now: the trees made anew on each level are still taken whole).
TEST(InstModifiedInstance, DirectCallsJoinEachLevelsFunctionsAFewTimes) {
  constexpr int depth = 40;
  instroad::resetCompiler();
  const long before = DAEUtil::joinedEntries();
  const instroad::Outcome o = instroad::flatten(directChain(depth));
  const long joined = DAEUtil::joinedEntries() - before;
  EXPECT_TRUE(o.ok);
  EXPECT_LE(joined, 8 * depth * (depth + 1) / 2);
}

// Inside the instance too the functions are instantiated a bounded number
// of times each, and the evaluations' record of the bindings they asked
// about does not grow with every reuse of a kept instantiation: both grew
// faster than the square of the depth. The flat text and the messages stay
// those of +d=insttr.
TEST(InstModifiedInstance, InstanceCallsInstantiateEachFunctionBoundedTimes) {
  constexpr int depth = 40;
  instroad::resetCompiler();
  const long before = Inst::functionInstantiations();
  const instroad::Outcome o = instroad::flatten(chain(depth));
  const long instantiated = Inst::functionInstantiations() - before;
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.messages, std::vector<std::string>{});
  EXPECT_LE(instantiated, 20 * depth);
  for (int i = 0; i <= depth; ++i)
    EXPECT_NE(o.flat.find("function T.M.f" + std::to_string(i) + "\n"), std::string::npos) << i;
  EXPECT_NE(o.flat.find("Real z = T.M.f40(time);\n"), std::string::npos) << o.flat;
  const auto [shared, alone] = instroad::flattenSharedAndAlone(chain(8));
  EXPECT_EQ(shared.flat, alone.flat) << firstDifference(shared.flat, alone.flat);
  EXPECT_EQ(shared.messages, alone.messages);
}

// A package read through a short definition without modifier keeps the
// results of its calls under its own scope: another instance of it whose
// constants differ (under a modifier, in a component given one, or
// extended under one) never takes them.
TEST(InstModifiedInstance, PlainPackageResultsNotTakenWhereValuesDiffer) {
  const std::string p =
      "package P\n  constant Real k = 1;\n"
      "  function f0 input Real x; output Real y; algorithm y := k * x; end f0;\n"
      "  constant Real c0 = f0(1);\n"
      "  function f1 input Real x; output Real y; algorithm y := f0(x) + c0; end f1;\n"
      "  constant Real c1 = f1(1);\nend P;\n";
  const Row rows[] = {
      {"beside the same package under a modifier",
       p + "model T package M = P; package N = P(k = 2);\n"
           "  Real z = M.c1; Real w = N.c1; Real u = P.c1; Real v = M.f1(time); end T;\n",
       {"Real z = 2.0;", "Real w = 4.0;", "Real u = 2.0;", "Real v = P.f1(time);"}},
      {"the modified one first",
       p + "model T package N = P(k = 3); package M = P;\n"
           "  Real w = N.c1; Real z = M.c1; end T;\n",
       {"Real w = 6.0;", "Real z = 2.0;"}},
      {"beside a package extending it under a modifier",
       p + "package Q extends P(k = 3); end Q;\n"
           "model T package M = Q; package N = P; Real z = M.c1; Real w = N.c1; end T;\n",
       {"Real z = 6.0;", "Real w = 2.0;"}},
      {"declared in a model whose components set its constant",
       "model A constant Real k = 1;\n"
       "  package P constant Real c = f(1);\n"
       "    function f input Real x; output Real y; algorithm y := k * x; end f;\n"
       "  end P;\n"
       "  package M = P; Real z = M.c; end A;\n"
       "model T A a; A b(k = 2); A d(k = 5); end T;\n",
       {"Real a.z = 1.0;", "Real b.z = 2.0;", "Real d.z = 5.0;"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [shared, alone] = instroad::flattenSharedAndAlone(row.source);
    EXPECT_TRUE(shared.ok);
    EXPECT_EQ(shared.ok, alone.ok);
    EXPECT_EQ(shared.flat, alone.flat);
    EXPECT_EQ(shared.messages, alone.messages);
    for (const std::string& line : row.present)
      EXPECT_NE(shared.flat.find(line + "\n"), std::string::npos) << shared.flat;
  }
}

}  // namespace

namespace {

// A medium package whose constants are bound, through its base's modifier,
// to a call of a library function of depth levels (each calling the one
// below twice) and to a call of a partial function: every lookup of a class
// or constant in it instantiates it and fails. The components read it
// through replaceable packages redeclared in the model.
std::string failingMedium(int depth, int components) {
  std::string s = "package Lib\n  function f0 input Real x; output Real y; algorithm y := x + 1; end f0;\n";
  for (int i = 1; i <= depth; ++i) {
    const std::string n = std::to_string(i), p = std::to_string(i - 1);
    s += "  function f" + n + " input Real x; output Real y; algorithm y := f" + p + "(x) + f" + p +
         "(2 * x); end f" + n + ";\n";
  }
  s += "  partial function part input Real x; output Real y; algorithm y := x; end part;\nend Lib;\n"
       "package Base constant Real a; constant Real b; constant Real p_default = 1; type T = Real; end Base;\n"
       "package Med extends Base(a = Lib.f" + std::to_string(depth) + "(1), b = Lib.part(2)); end Med;\n"
       "model Vol replaceable package Medium = Base; parameter Medium.T p_start = Medium.p_default; end Vol;\n"
       "model Test replaceable package Medium = Base;\n";
  for (int i = 1; i <= components; ++i)
    s += "  Vol v" + std::to_string(i) + "(redeclare package Medium = Medium, p_start = Medium.p_default);\n";
  return s + "end Test;\nmodel F extends Test(redeclare package Medium = Med); end F;\n";
}

}  // namespace

// Each failing lookup instantiated the medium, and with it the library's
// functions, anew (about 1000 instantiations a component, 8000 here, as
// under +d=insttr, which keeps nothing); the functions' instantiations in
// the first attempt now serve the later ones. The messages stay those of
// +d=insttr.
TEST(InstModifiedInstance, FailingPackageInstantiatesItsFunctionsOnce) {
  constexpr int depth = 12;
  instroad::resetCompiler();
  long before = Inst::functionInstantiations();
  const instroad::Outcome kept = instroad::flatten(failingMedium(depth, 8));
  const long keptCount = Inst::functionInstantiations() - before;
  instroad::resetCompiler({"+d=insttr"});
  before = Inst::functionInstantiations();
  const instroad::Outcome alone = instroad::flatten(failingMedium(depth, 8));
  const long aloneCount = Inst::functionInstantiations() - before;
  instroad::resetCompiler();
  EXPECT_FALSE(kept.ok);
  EXPECT_EQ(kept.messages, alone.messages);
  ASSERT_FALSE(kept.messages.empty());
  EXPECT_EQ(kept.messages.front(),
            "Error: Error, Function Lib.part is partial (declared partial function, with an algorithm) and cannot be called");
  EXPECT_LE(keptCount, 40 * depth);
  EXPECT_GE(aloneCount, 400 * depth);
}

// The functions a lookup's instantiation of the package made (its flat model
// dropped) are given again to the model's own call, with every function
// they call; two functions calling each other, instantiated first in a
// lookup's attempt that fails (Med) and in another package's lookup (Good),
// make a tree of one, while the other was under way, that lacks the other
// and is not given again, so the model's call of ev still brings od. The
// flat model is that of +d=insttr.
TEST(InstModifiedInstance, FunctionsOfALookupReachTheFlatModel) {
  const std::vector<Row> rows = {
      {"chain",
       "package Lib\n"
       "  function f0 input Real x; output Real y; algorithm y := x + 1; end f0;\n"
       "  function f1 input Real x; output Real y; algorithm y := f0(x) + f0(2 * x); end f1;\n"
       "  function f2 input Real x; output Real y; algorithm y := f1(x) * f0(x); end f2;\n"
       "end Lib;\n"
       "package Base constant Real a; type T = Real; end Base;\n"
       "package Med extends Base(a = Lib.f2(1)); end Med;\n"
       "model F Med.T x = Med.a * time; Real z = Lib.f2(time); end F;\n",
       // a = f2(1) = f1(1) * f0(1) = (2 + 3) * 2
       {"function Lib.f0", "function Lib.f1", "function Lib.f2", "Real x = 10.0 * time;"}},
      {"recursive",
       "package Lib\n"
       "  function fact input Integer n; output Integer y; algorithm y := if n <= 1 then 1 else n*fact(n-1); end fact;\n"
       "  function ev input Integer n; output Boolean b; algorithm b := if n == 0 then true else od(n-1); end ev;\n"
       "  function od input Integer n; output Boolean b; algorithm b := if n == 0 then false else ev(n-1); end od;\n"
       "  partial function part input Real x; output Real y; algorithm y := x; end part;\n"
       "end Lib;\n"
       "package Base constant Real a; constant Boolean e; constant Real b; constant Real p = 3; type T = Real; end Base;\n"
       "package Med extends Base(a = Lib.fact(4), e = Lib.ev(3), b = Lib.part(1)); end Med;\n"
       "package Good extends Base(a = Lib.fact(5), e = Lib.od(3), b = 2); end Good;\n"
       "model V replaceable package Medium = Base; parameter Medium.T q = Medium.p; end V;\n"
       "model T\n"
       "  V v1(redeclare package Medium = Good);\n"
       "  Real z = Lib.fact(3) * time;\n"
       "  Boolean w = Lib.ev(integer(time));\n"
       "  Real r = Good.a;\n"
       "end T;\n",
       {"function Lib.fact", "function Lib.ev", "function Lib.od", "Real r = 120.0;"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto [shared, alone] = instroad::flattenSharedAndAlone(row.source);
    EXPECT_TRUE(shared.ok);
    EXPECT_EQ(shared.flat, alone.flat) << firstDifference(shared.flat, alone.flat);
    EXPECT_EQ(shared.messages, alone.messages);
    for (const std::string& line : row.present)
      EXPECT_NE(shared.flat.find(line + "\n"), std::string::npos) << shared.flat;
  }
}
