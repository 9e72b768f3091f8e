// The unit check: arithmetic of specified units, unification against the
// store, the consistency check with message 517, completeness, and the
// whole road through instantiation with the option unitChecking set (the
// messages 517, 518 and 519 and the deduced units in the flat model).
#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "InstRoad.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "frontend/UnitChecker.hpp"
#include "interactive/Main.hpp"
#include "base/OptionsMap.hpp"
#include "platform/UnitParserInterface.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "tests/support/LargeStack.hpp"

namespace {

using MMath::RATIONAL;
using UnitAbsyn::Params;
using UnitAbsyn::SPECUNIT;
using UnitAbsyn::TYPEPARAMETER;

// Each pair holds an exponent and a store location, and the name is made from the location: {{1,
// 1}, 3} becomes the parameter t3 at location 3 with exponent 1/1. The order of the pairs is kept,
// and the tests below depend on it.
Params params(std::vector<std::pair<RATIONAL, long>> ps) {
  Params out;
  for (auto [e, loc] : ps) out.emplace_back(e, TYPEPARAMETER{"t" + std::to_string(loc), loc});
  return out;
}

// ---- arithmetic ------------------------------------------------------------

TEST(UnitArithmetic, Vectors) {
  using V = UnitChecker::UnitVec;
  // Exponents are pairs of numerator and denominator, one for each position of the vector.
  V three{{1, 1}, {2, 1}, {3, 1}};
  // An empty vector stands for exponent zero at each position, so the product gives the other
  // operand back.
  EXPECT_EQ(UnitChecker::mulUnitVec(three, {}), three);
  // The empty dividend is filled up with zeros: 0 - 1 = -1 and 0 - 2 = -2.
  EXPECT_EQ(UnitChecker::divUnitVec({}, {{1, 1}, {2, 1}}), (V{{-1, 1}, {-2, 1}}));
  // Each exponent is multiplied by 1/2. The one for -1/1 is written here as 1/-2, with the sign in
  // the denominator.
  EXPECT_EQ(UnitChecker::powUnitVec({{1, 1}, {-1, 1}}, {1, 2}), (V{{1, 2}, {1, -2}}));
}

TEST(UnitArithmetic, ParameterLists) {
  // The merged pair keeps the first name; a zero sum goes.
  Params p{{{1, 1}, TYPEPARAMETER{"a", 4}}, {{2, 1}, TYPEPARAMETER{"b", 5}}, {{1, 2}, TYPEPARAMETER{"c", 4}}};
  // Pairs are merged by location, not by name: "a" and "c" both sit at location 4, so 1/1 + 1/2
  // gives 3/2 there, while "b" at location 5 is left alone.
  EXPECT_EQ(UnitChecker::normalizeParamsExponents(p),
            (Params{{{3, 2}, TYPEPARAMETER{"a", 4}}, {{2, 1}, TYPEPARAMETER{"b", 5}}}));
  SPECUNIT a{params({{{1, 1}, 3}}), {}}, b{params({{{-1, 1}, 3}}), {}};
  // Location 3 gets 1 + (-1) = 0, and the product drops a pair whose sum is zero.
  EXPECT_TRUE(UnitChecker::mulSpecUnit(a, b).typeParameters.empty());
  SPECUNIT x{params({{{1, 1}, 7}}), {}}, y{params({{{1, 1}, 8}, {{1, 1}, 9}}), {}};
  // The divisor's parameters are negated and follow the dividend's in reverse order: 8 and 9 go
  // in, 9 and 8 come out, each with exponent -1.
  EXPECT_EQ(UnitChecker::divSpecUnit(x, y).typeParameters,
            params({{{1, 1}, 7}, {{-1, 1}, 9}, {{-1, 1}, 8}}));
  // Negation also turns the order round, which explains the order that the division above expects.
  EXPECT_EQ(UnitChecker::negParamList(params({{{1, 1}, 1}, {{2, 1}, 2}}), {}),
            params({{{-2, 1}, 2}, {{-1, 1}, 1}}));
  // A location that is not in the list yields the exponent 1/1 together with found = false. A
  // caller has to look at found, because the exponent alone reads like a real entry.
  UnitChecker::FoundParam none = UnitChecker::getParam({}, 3);
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.exponent, (RATIONAL{1, 1}));
  // A power by zero keeps its pairs at 0/1 until a product drops them.
  SPECUNIT z = UnitChecker::powSpecUnit(SPECUNIT{params({{{2, 1}, 3}}), {{1, 1}}}, {0, 1});
  // 2/1 times 0/1 is 0/1, and the pair stays in the list, so an empty list is no test for the
  // result of a power.
  EXPECT_EQ(z.typeParameters, params({{{0, 1}, 3}}));
  EXPECT_EQ(z.units, (UnitChecker::UnitVec{{0, 1}}));
  // Even a product with an empty unit merges the list, and this removes the pair at 0/1.
  EXPECT_TRUE(UnitChecker::mulSpecUnit(z, SPECUNIT{}).typeParameters.empty());
}

TEST(UnitArithmetic, Equality) {
  // Trailing zeros do not count: {1} and {1, 0, 0} are the same unit.
  EXPECT_TRUE(UnitChecker::isSpecUnitEq(SPECUNIT{{}, {{1, 1}}}, SPECUNIT{{}, {{1, 1}, {0, 1}, {0, 1}}}));
  // The missing third exponent on the left counts as 0 and differs from the 1 on the right.
  EXPECT_FALSE(UnitChecker::isSpecUnitEq(SPECUNIT{{}, {{1, 1}}}, SPECUNIT{{}, {{1, 1}, {0, 1}, {1, 1}}}));
  // Only the base unit exponents are compared. The parameter at location 2 on the left has no
  // partner on the right, yet the units count as equal.
  EXPECT_TRUE(UnitChecker::isSpecUnitEq(SPECUNIT{params({{{1, 1}, 2}}), {{1, 1}}}, SPECUNIT{{}, {{1, 1}}}));
}

// ---- unification -------------------------------------------------------------

class Unification : public testing::Test {
 protected:
  // The options, the message queue and the unit parser are shared by the whole process, so each
  // test starts by resetting them. The option is set after the reset of the options and is needed
  // because check hands its store straight back when unitChecking is off.
  void SetUp() override {
    OptionsMap::resetState();
    OptionsMap::setOption("unitChecking", true);
    ErrorQueue::resetState();
    UnitParserInterface::resetState();
  }
  // The store that the tests fill. Locations count from 1 in the order in which units are added,
  // as the long chain below relies on.
  UnitAbsyn::Store store = UnitAbsynBuilder::emptyStore();
  long addUnit(const UnitAbsyn::Unit& u) {
    auto [s, loc] = UnitAbsynBuilder::add(u, store);
    // The store returned by add replaces the old one, so that the next unit is added behind this
    // one and the returned location can be found in it.
    store = s;
    return loc;
  }
  static UnitAbsyn::Unit unit(const std::string& text) {
    return UnitAbsynBuilder::str2unit(text, std::nullopt);
  }
  static DAE::Exp name(const std::string& n) {
    return DAE::CREF{DAE::CREF_IDENT{n, DAE::ET_OTHER{}, {}}, DAE::ET_OTHER{}};
  }
  // The location is what gets unified; the name serves to describe the operand in an expression.
  static UnitAbsyn::UnitTerm loc(long l, const std::string& n) { return UnitAbsyn::LOC{l, name(n)}; }
  static UnitAbsyn::UnitTerm eqn(UnitAbsyn::UnitTerm a, UnitAbsyn::UnitTerm b, const std::string& l,
                                 const std::string& r) {
    // The third part is the difference l - r, which message 517 prints between braces, as in {x -
    // t}. It is built from the two names, separately from the terms a and b, so a test must pass
    // names that fit its terms to get a readable message.
    return UnitAbsyn::EQN{a, b, DAE::BINARY{name(l), DAE::SUB{DAE::ET_REAL{}}, name(r)}};
  }
};

TEST_F(Unification, SolvesAnUnknownFromAKnownUnit) {
  // An unspecified unit is an unknown that the check may solve; here it is location 1, and the
  // metre is location 2.
  const long x = addUnit(UnitAbsyn::UNSPECIFIED{});
  const long m = addUnit(unit("m"));
  UnitAbsyn::InstStore out = UnitChecker::check({eqn(loc(x, "x"), loc(m, "y"), "x", "y")},
                                                UnitAbsyn::INSTSTORE{store, HashTable::emptyHashTable(), std::nullopt});
  const auto& s = out.as<UnitAbsyn::INSTSTORE>();
  ASSERT_TRUE(s.result && s.result->is<UnitAbsyn::CONSISTENT>());
  // The equation x = y leaves one unknown with exponent 1, so location 1 takes over the metre.
  EXPECT_EQ(UnitAbsynBuilder::find(x, s.store), unit("m"));
  // No location is left unknown once x is solved.
  EXPECT_TRUE(UnitChecker::isComplete(s.store));
}

TEST_F(Unification, TwoUnknownsAndCancellingUnknowns) {
  const long j = addUnit(UnitAbsyn::UNSPECIFIED{});
  const long k = addUnit(UnitAbsyn::UNSPECIFIED{});
  // Each side is a single unknown with exponent 1 and no base units, so there is nothing to solve
  // either of them to.
  auto [r, s] = UnitChecker::unify(SPECUNIT{params({{{1, 1}, j}}), {}}, SPECUNIT{params({{{1, 1}, k}}), {}}, store);
  EXPECT_TRUE(r.is<UnitAbsyn::CONSISTENT>());
  const SPECUNIT atK = UnitAbsynBuilder::find(k, s).as<UnitAbsyn::SPECIFIED>().specified;
  // One unknown is expressed by the other: location k now holds the parameter of location j with
  // exponent 1, and j itself stays free. Solving j later therefore also settles k.
  EXPECT_EQ(atK.typeParameters, params({{{1, 1}, j}}));
  EXPECT_TRUE(UnitAbsynBuilder::find(j, s).is<UnitAbsyn::UNSPECIFIED>());
  // A consistent result does not imply a complete store: j is still unspecified.
  EXPECT_FALSE(UnitChecker::isComplete(s));
  // k times m against k times s: the unknowns cancel, nothing is compared.
  const long k2 = addUnit(UnitAbsyn::UNSPECIFIED{});
  const UnitChecker::UnitVec mv = unit("m").as<UnitAbsyn::SPECIFIED>().specified.units;
  const UnitChecker::UnitVec sv = unit("s").as<UnitAbsyn::SPECIFIED>().specified.units;
  // The exponents of k2 cancel as 1 - 1 = 0. The result is consistent although m and s differ, and
  // k2 gets no unit from this term. The KA and KB models further down show that the term does get
  // compared when another equation makes the unknown known.
  auto [r2, s2] = UnitChecker::unify(SPECUNIT{params({{{1, 1}, k2}}), mv}, SPECUNIT{params({{{1, 1}, k2}}), sv}, store);
  EXPECT_TRUE(r2.is<UnitAbsyn::CONSISTENT>());
  EXPECT_TRUE(UnitAbsynBuilder::find(k2, s2).is<UnitAbsyn::UNSPECIFIED>());
}

TEST_F(Unification, InconsistencyStopsTheCheckWith517) {
  const long x = addUnit(unit("m"));
  const long t = addUnit(unit("s"));
  const long z = addUnit(UnitAbsyn::UNSPECIFIED{});
  // The order of the terms matters: x = t comes first and fails, so z = x must not be reached.
  std::vector<UnitAbsyn::UnitTerm> terms{eqn(loc(x, "x"), loc(t, "t"), "x", "t"),
                                         eqn(loc(z, "z"), loc(x, "x"), "z", "x")};
  UnitAbsyn::InstStore out =
      UnitChecker::check(terms, UnitAbsyn::INSTSTORE{store, HashTable::emptyHashTable(), std::nullopt});
  const auto& s = out.as<UnitAbsyn::INSTSTORE>();
  ASSERT_TRUE(s.result && s.result->is<UnitAbsyn::INCONSISTENT>());
  // Had the second term been checked, z would now hold the metre.
  EXPECT_TRUE(UnitAbsynBuilder::find(z, s.store).is<UnitAbsyn::UNSPECIFIED>());
  // Comparing the whole list also proves that the failed term is reported once and that no further
  // message follows it.
  EXPECT_EQ(instroad::takeMessages(),
            (std::vector<std::string>{"Warning: The system of units is inconsistent in term {x - t} with "
                                      "the units m and s respectively."}));
}

TEST_F(Unification, OffAndNoStore) {
  OptionsMap::setOption("unitChecking", false);
  // With the option off the argument comes back as it is, even when there is no store at all.
  EXPECT_TRUE(UnitAbsyn::isNoStore(UnitChecker::check({}, UnitAbsyn::noStore)));
  OptionsMap::setOption("unitChecking", true);
  testing::internal::CaptureStdout();
  // With the option on, a missing store is a failure and not an inconsistency: Failure is thrown
  // and a line goes to standard output, which is why the capture starts before the call.
  EXPECT_THROW(UnitChecker::check({}, UnitAbsyn::noStore), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "check failed\n");
  // No terms means nothing can contradict, so an empty store that does exist gives a consistent
  // result.
  UnitAbsyn::InstStore empty = UnitChecker::check({}, UnitAbsynBuilder::emptyInstStore());
  EXPECT_TRUE(empty.as<UnitAbsyn::INSTSTORE>().result->is<UnitAbsyn::CONSISTENT>());
  // A store with no locations has no unknown one and is complete.
  EXPECT_TRUE(UnitChecker::isComplete(UnitAbsynBuilder::emptyStore()));
}

TEST_F(Unification, LongChainOfUnknownsNormalisesWithoutRecursion) {
  // Location i+1 holds the unknown of location i: a chain of 200000.
  const long n = 200000;
  // Location 1, the end of the chain, starts as an unknown.
  addUnit(UnitAbsyn::UNSPECIFIED{});
  // The loop adds 199999 units at the locations 2 to 200000. Location 2 refers to 1, location 3 to
  // 2, and so on.
  for (long i = 1; i < n; ++i) addUnit(UnitAbsyn::SPECIFIED{SPECUNIT{params({{{1, 1}, i}}), {}}});
  // Now the end of the chain is known, and each of the other locations can be derived from it.
  UnitAbsynBuilder::update(unit("m"), 1, store);
  // Starting at the last location forces the walk through the whole chain down to location 1. One
  // nested call for each link would use up an ordinary stack.
  auto [u, s] = UnitChecker::normalize(n, store);
  EXPECT_EQ(u, unit("m"));
  // No location in the returned store may still count as unknown.
  EXPECT_TRUE(UnitChecker::isComplete(s));
}

TEST_F(Unification, LongSumChecksWithoutRecursion) {
  // x = y + y + ... + y with 300000 operands, y in metres: x is solved.
  const long x = addUnit(UnitAbsyn::UNSPECIFIED{});
  const long y = addUnit(unit("m"));
  UnitAbsyn::UnitTerm sum = loc(y, "y");
  // Each pass makes the old sum the left operand of a new one, ((y + y) + y) + ..., so the term
  // ends up 300000 levels deep on its left side.
  for (int i = 0; i < 300000; ++i)
    sum = UnitAbsyn::ADD{sum, loc(y, "y"), name("y")};
  // checkTerm is called directly with one term, and its result carries both the verdict and the
  // store with x solved.
  UnitChecker::TermResult r = UnitChecker::checkTerm(UnitAbsyn::EQN{loc(x, "x"), sum, name("x")}, store);
  EXPECT_TRUE(r.result.is<UnitAbsyn::CONSISTENT>());
  EXPECT_EQ(UnitAbsynBuilder::find(x, r.store), unit("m"));
}

// ---- the instantiation road --------------------------------------------------

struct RoadRow {
  const char* name;
  const char* source;
  // The complete list in its order; a message too many fails the row just like a missing one.
  std::vector<std::string> messages;
  // When this is empty the flat model is not searched.
  std::vector<std::string> flatLines;  // lines the flat model must hold
};

class Road : public testing::Test {
 protected:
  // The option is deliberately not part of the set-up: checked turns it on, and the test without
  // the option calls flatten itself.
  void SetUp() override {
    instroad::resetCompiler();
    UnitParserInterface::resetState();
  }
  // The model with unitChecking set as setOption sets it.
  instroad::Outcome checked(const std::string& source) {
    OptionsMap::setOption("unitChecking", true);
    // Standard error is kept so that a test can make sure no unit text failed to parse.
    testing::internal::CaptureStderr();
    instroad::Outcome o = instroad::flatten(source);
    stderrText = testing::internal::GetCapturedStderr();
    return o;
  }
  std::string stderrText;
};

// An equation or assignment is reported as the difference of its sides, and the units follow in
// the order left, right: x = t gives {x - t} with m and s.
const std::string kInconsistent =
    "Warning: The system of units is inconsistent in term {x - t} with the units m and s respectively.";
const std::string kInconsistentXY =
    "Warning: The system of units is inconsistent in term {x - y} with the units m and s respectively.";
const std::string kInconsistentKXY =
    "Warning: The system of units is inconsistent in term {k * x - k * y} with the units m and s respectively.";
const std::string kConsistent = "Notification: The system of units is consistent.";
const std::string kIncomplete =
    "Notification: The system of units is incomplete. Please provide unit information to the model by "
    "e.g. using types from the SIunits package.";

TEST_F(Road, GoldenCases) {
  // Some rows traced: e = f*d gives N.m, printed as J; p = e/t is J/s, printed as W; q = d/t has
  // no derived unit and prints as m.s-1. In x = a*b one equation faces two unknowns, so both stay
  // open and the result is incomplete. In the call f(t) the parameter 'p stands for s, so the
  // output has s too and clashes with x in m. With b in m(1/2), 1/b has the exponent -1/2, the
  // same as a.
  const RoadRow rows[] = {
      {"different units equated",
       "model M\n  Real x(unit=\"m\");\n  Real t(unit=\"s\");\nequation\n  x = t;\nend M;\n",
       {kInconsistent},
       {}},
      {"a unit deduced from a sum",
       "model M\n  Real x(unit=\"m\");\n  Real y(unit=\"m\");\n  Real z;\nequation\n  x = 2*y;\n  z = x + y;\nend M;\n",
       {kConsistent},
       {"Real z(unit = \"m\");"}},
      {"derived units of products and quotients",
       "model M\n  Real f(unit=\"N\");\n  Real d(unit=\"m\");\n  Real t(unit=\"s\");\n  Real e;\n  Real p;\n  Real q;\n"
       "equation\n  e = f*d;\n  p = e/t;\n  q = d/t;\nend M;\n",
       {kConsistent},
       {"Real e(unit = \"J\");", "Real p(unit = \"W\");", "Real q(unit = \"m.s-1\");"}},
      {"a product of two unknowns",
       "model M\n  Real x(unit=\"m\");\n  Real a;\n  Real b;\nequation\n  x = a*b;\nend M;\n",
       {kIncomplete},
       {"Real a;", "Real b;"}},
      {"time has no unit: a product with it has no term, a difference takes the other side",
       "model M\n  Real s(unit=\"m\");\n  Real v(unit=\"m/s\");\n  parameter Real t0(unit=\"s\") = 0;\n  Real w;\n"
       "equation\n  s = v*time;\n  w = time - t0;\nend M;\n",
       {kConsistent},
       {"Real w(unit = \"s\");"}},
      {"a function whose output has the unit of its input",
       "function f\n  input Real u(unit=\"'p\");\n  output Real y(unit=\"'p\");\nalgorithm\n  y := u;\nend f;\n"
       "model M\n  Real x(unit=\"m\");\n  Real t(unit=\"s\");\n  Real w;\nequation\n  x = f(t);\n  w = f(x);\nend M;\n",
       {"Warning: The system of units is inconsistent in term {x - f(t)} with the units m and s respectively."},
       {}},
      {"a unit deduced through a function's type parameter",
       "function f\n  input Real u(unit=\"'p\");\n  output Real y(unit=\"'p\");\nalgorithm\n  y := u;\nend f;\n"
       "model M\n  Real x(unit=\"m/s\");\n  Real w;\nequation\n  w = f(x);\nend M;\n",
       {kConsistent},
       {"Real w(unit = \"m.s-1\");"}},
      {"a square: the constant exponent leaves nothing unknown",
       "model Sq\n  Real y(unit=\"m2\");\n  Real x(unit=\"m\");\nequation\n  y = x*x;\nend Sq;\n",
       {kConsistent},
       {}},
      {"a cube in a sum, the sum's other operand deduced",
       "model M\n  Real z(unit=\"m3\");\n  Real w;\n  Real x(unit=\"m\");\nequation\n  z = x^3 + w;\nend M;\n",
       {kConsistent},
       {"Real w(unit = \"m3\");"}},
      {"exponents in normal form on both sides",
       "model M\n  Real a(unit=\"m(-1/2)\");\n  Real b(unit=\"m(1/2)\");\nequation\n  a = 1/b;\nend M;\n",
       {kConsistent},
       {}},
      // Assignments and reinits equate units as equations do.
      {"an assignment in an algorithm",
       "model AL\n  Real x(unit=\"m\");\n  Real y(unit=\"s\");\nalgorithm\n  x := y;\nend AL;\n",
       {kInconsistentXY},
       {}},
      {"a reinit in a when-equation",
       "model AW\n  Real x(unit=\"m\");\n  Real y(unit=\"s\");\nequation\n  der(x) = 0;\n"
       "  when time > 1 then\n    reinit(x, y);\n  end when;\nend AW;\n",
       {kInconsistentXY},
       {}},
      {"an assignment inside when, if, for and while statements",
       "model AN\n  Real x(unit=\"m\");\n  Real y(unit=\"s\");\nalgorithm\n  when time > 1 then\n"
       "    if y > 0 then\n      for i in 1:2 loop\n        while false loop\n          x := y;\n"
       "        end while;\n      end for;\n    end if;\n  end when;\nend AN;\n",
       {kInconsistentXY},
       {}},
      {"an assignment deduces a unit; an assert adds nothing",
       "model AD\n  Real x(unit=\"m\");\n  Real v;\nequation\n  x = time;\nalgorithm\n  v := 2*x;\n"
       "  assert(v >= 0, \"v is negative\");\nend AD;\n",
       {kConsistent},
       {"Real v(unit = \"m\");"}},
      // An unknown that cancels from a term is known once a later term is
      // checked: the term is compared then, in either order of the
      // equations.
      {"a cancelled unknown known from a later term",
       "model KA\n  Real k;\n  Real z(unit=\"1\");\n  Real x(unit=\"m\");\n  Real y(unit=\"s\");\n"
       "equation\n  k = 2*z;\n  k*x = k*y;\nend KA;\n",
       {kInconsistentKXY},
       {}},
      {"a cancelled unknown known from an earlier term",
       "model KB\n  Real k;\n  Real z(unit=\"1\");\n  Real x(unit=\"m\");\n  Real y(unit=\"s\");\n"
       "equation\n  k*x = k*y;\n  k = 2*z;\nend KB;\n",
       {kInconsistentKXY},
       {}},
      {"a cancelled unknown with consistent units",
       "model KC\n  Real k;\n  Real z(unit=\"1\");\n  Real x(unit=\"m\");\n  Real y(unit=\"m\");\n"
       "equation\n  k = 2*z;\n  k*x = k*y;\nend KC;\n",
       {kConsistent},
       {"Real k(unit = \"1\");"}},
  };
  for (const RoadRow& r : rows) {
    SCOPED_TRACE(r.name);
    instroad::Outcome o = checked(r.source);
    // Flattening succeeds for inconsistent models too: the message is a warning and does not stop
    // the translation.
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.messages, r.messages);
    // The added newline makes the declaration end the line, so "Real a;" is found only when a was
    // printed without a unit or anything else behind it.
    for (const std::string& line : r.flatLines)
      EXPECT_NE(o.flat.find(line + "\n"), std::string::npos) << o.flat;
    EXPECT_EQ(stderrText.find("error parsing unit"), std::string::npos) << stderrText;
  }
}

// x and a are in m, y, yv and z in s; j is an Integer variable.
TEST_F(Road, ArrayAssignmentsSlicesAndChosenElements) {
  // Builds the text of message 517 from the term and its two units, the unit of the left side
  // first.
  auto term = [](const std::string& t, const char* u1, const char* u2) {
    return "Warning: The system of units is inconsistent in term {" + t + "} with the units " + u1 + " and " + u2 +
           " respectively.";
  };
  // With literal ranges the expected term names the last element: X[2,2] for the nested loops,
  // x[3] - yv[2] for the slice x[2:3] := yv. With a parameter range, a while loop or a variable
  // subscript it keeps the subscript, as in x[i]. Each inconsistent row expects one message, even
  // where several elements clash. When a[j] may be in m or in s, it has no single unit to compare
  // with z, so that row ends as incomplete and not as inconsistent.
  const RoadRow rows[] = {
      // A subscript that is not constant chooses an element of x, whose
      // elements are all in m (these ran without end before).
      {"an element chosen by a variable subscript",
       "model W7\n  Real x[2](each unit=\"m\");\n  Real y(unit=\"s\");\n  Integer j = 1;\nalgorithm\n"
       "  x[j] := y;\n  x[2] := 0;\nend W7;\n",
       {term("x[j] - y", "m", "s")},
       {}},
      {"a while loop over the elements",
       "model WL\n  Real x[2](each unit=\"m\");\n  Real y(unit=\"s\");\n  Integer i;\nalgorithm\n  i := 1;\n"
       "  while i <= 2 loop\n    x[i] := y;\n    i := i + 1;\n  end while;\nend WL;\n",
       {term("x[i] - y", "m", "s")},
       {}},
      {"a while loop over the elements, y in m",
       "model WM\n  Real x[2](each unit=\"m\");\n  Real y(unit=\"m\");\n  Integer i;\nalgorithm\n  i := 1;\n"
       "  while i <= 2 loop\n    x[i] := y;\n    i := i + 1;\n  end while;\nend WM;\n",
       {kConsistent},
       {}},
      {"a subscript computed from time",
       "model WT\n  Real x[2](each unit=\"m\");\n  Real y(unit=\"s\");\nalgorithm\n  x[integer(time) + 1] := y;\nend WT;\n",
       {term("x[1 + integer(time)] - y", "m", "s")},
       {}},
      // Loops over a parameter range, nested loops, a row and a slice.
      {"a for loop over a parameter range",
       "model FP\n  parameter Integer n = 3;\n  Real x[n](each unit=\"m\");\n  Real y(unit=\"s\");\nalgorithm\n"
       "  for i in 1:n loop\n    x[i] := y;\n  end for;\nend FP;\n",
       {term("x[i] - y", "m", "s")},
       {}},
      {"nested for loops",
       "model FN\n  Real X[2, 2](each unit=\"m\");\n  Real y(unit=\"s\");\nalgorithm\n  for i in 1:2 loop\n"
       "    for j in 1:2 loop\n      X[i, j] := y;\n    end for;\n  end for;\nend FN;\n",
       {term("X[2,2] - y", "m", "s")},
       {}},
      {"a row in a for loop",
       "model FR\n  Real X[2, 2](each unit=\"m\");\n  Real y(unit=\"s\");\nalgorithm\n"
       "  for i in 1:2 loop\n    X[1, i] := y;\n  end for;\nend FR;\n",
       {term("X[1,2] - y", "m", "s")},
       {}},
      {"a slice",
       "model SL\n  Real x[3](each unit=\"m\");\n  Real yv[2](each unit=\"s\");\nalgorithm\n  x[2:3] := yv;\nend SL;\n",
       {term("x[3] - yv[2]", "m", "s")},
       {}},
      {"loops, a row and a slice in consistent units",
       "model LC\n  parameter Integer n = 2;\n  Real X[2, 2](each unit=\"m\");\n  Real x[2](each unit=\"m\");\n"
       "  Real y(unit=\"m\");\n  Real yv[2](each unit=\"m\");\nalgorithm\n  for i in 1:n loop\n    x[i] := y;\n"
       "  end for;\n  for i in 1:2 loop\n    for j in 1:2 loop\n      X[i, j] := y;\n    end for;\n"
       "    X[1, i] := y;\n  end for;\n  x[1:2] := yv;\nend LC;\n",
       {kConsistent},
       {}},
      // References chosen by a variable subscript, in equations too.
      {"an equation with a chosen element",
       "model EJ\n  Real x[2](each unit=\"m\");\n  Real y(unit=\"s\");\n  Integer j = 1;\nequation\n  x[j] = y;\nend EJ;\n",
       {term("x[j] - y", "m", "s")},
       {}},
      {"a chosen element read",
       "model RJ\n  Real a[3](each unit=\"m\") = {1, 2, 3};\n  Real z(unit=\"s\");\n  Integer j = 1;\nalgorithm\n"
       "  z := a[j];\nend RJ;\n",
       {term("z - a[j]", "s", "m")},
       {}},
      {"a chosen element's unit deduced",
       "model RD\n  Real a[3](each unit=\"m\") = {1, 2, 3};\n  Real z(unit=\"m\");\n  Real w;\n  Integer j = 1;\n"
       "equation\n  z = a[j];\n  w = a[j];\nend RD;\n",
       {kConsistent},
       {"Real w(unit = \"m\");"}},
      {"elements of different units chosen",
       "model RM\n  Real a[2](unit={\"m\", \"s\"});\n  Real z(unit=\"s\");\n  Integer j = 1;\nequation\n"
       "  z = a[j];\nend RM;\n",
       {kIncomplete},
       {}},
  };
  for (const RoadRow& r : rows) {
    SCOPED_TRACE(r.name);
    instroad::Outcome o = checked(r.source);
    EXPECT_TRUE(o.ok);
    // The subscripts in the message are part of the comparison, so this also fixes which element
    // is reported.
    EXPECT_EQ(o.messages, r.messages);
    for (const std::string& line : r.flatLines)
      EXPECT_NE(o.flat.find(line + "\n"), std::string::npos) << o.flat;
  }
}

TEST_F(Road, ACheckThatCannotBeDoneLeavesTheModelFlattened) {
  // The exponent 10^36 exceeds the integers: the check of the term fails
  // (the last equation's term is checked first, so z is never solved).
  instroad::Outcome o = checked(
      "model M\n  Real x(unit=\"m\");\n  Real y(unit=\"m\");\n  Real z;\nequation\n  z = x;\n"
      "  x = (y^1.0e18)^1.0e18;\nend M;\n");
  // The failure of the check must stay inside it: the model is still flattened.
  EXPECT_TRUE(o.ok);
  // No verdict is queued at all, neither consistent nor incomplete, since the check did not get to
  // an end.
  EXPECT_TRUE(o.messages.empty());
  EXPECT_NE(o.printed.find("check failed\n"), std::string::npos) << o.printed;
  EXPECT_NE(o.flat.find("Real z;\n"), std::string::npos) << o.flat;
}

TEST_F(Road, WithoutTheOptionNoneOfTheTexts) {
  instroad::Outcome o = instroad::flatten(
      "model M\n  Real x(unit=\"m\");\n  Real t(unit=\"s\");\n  Real z;\nequation\n  x = t;\n  z = x;\nend M;\n");
  // With the option on, x = t would bring the inconsistency warning, as the first golden case
  // shows for the same pair of units.
  EXPECT_TRUE(o.ok);
  EXPECT_TRUE(o.messages.empty());
  // Nothing is deduced either: z = x leaves z without a unit.
  EXPECT_NE(o.flat.find("Real z;\n"), std::string::npos);
  EXPECT_EQ(o.printed, "");
}

// ---- examples of the standard library ----------------------------------------

namespace msl {

struct Flattened {
  // Standard output of the run, which holds the flat model.
  std::string out;
  std::string err;
  std::string messages;  // left in the queue
};

// `zub T.mo Modelica` for `model T extends <example>; end T;`, with or
// without unitChecking.
Flattened flattenExample(const std::string& lib, const std::string& example, bool unitChecking) {
  // The process id keeps test processes that run side by side apart. Calls within one process
  // share the name, which works because each call removes the directory at its end.
  const std::string dir = testing::TempDir() + "units_msl." + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  {
    // The inner block ends the stream's life, so the text is written out and the file closed
    // before the translation reads it.
    std::ofstream f(dir + "/T.mo");
    f << "model T extends " << example << "; end T;\n";
  }
  // The working directory belongs to the whole process. It is remembered here because T.mo is
  // passed as a bare name and must be found in the new directory.
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  setenv("KESTOVALIBRARY", lib.c_str(), 1);
  instroad::resetCompiler();
  UnitParserInterface::resetState();
  // The option has to follow the reset of the compiler, as in the fixture above.
  OptionsMap::setOption("unitChecking", unitChecking);
  Flattened r;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // Library models run on the large stack. Failure is caught inside the lambda: if it got out, the
  // captures would stay open and the working directory would not be restored. A failed run shows
  // up in the texts instead, where the caller looks for "end T;".
  onLargeStack([] {
    try {
      Main::translateFile({"T.mo", "Modelica"});
    } catch (const Failure&) {
    }
  });
  r.err = testing::internal::GetCapturedStderr();
  r.out = testing::internal::GetCapturedStdout();
  r.messages = ErrorQueue::printMessagesStr();
  // The old directory is restored before the temporary one, the current one until now, is deleted.
  std::filesystem::current_path(back);
  std::filesystem::remove_all(dir);
  return r;
}

// The equation section of a flat model.
std::string equations(const std::string& flat) {
  // The newlines on both sides match only a line that consists of the word itself. Without such a
  // section the result is empty, so two models without equations compare as equal.
  const size_t at = flat.find("\nequation\n");
  return at == std::string::npos ? "" : flat.substr(at);
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search goes on one character after each hit, so overlapping hits count as well.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace msl

TEST(UnitsOnLibraryExamples, ConsistentAndUnchangedEquations) {
  const char* src = std::getenv("ZUB_SOURCE_DIR");
  const std::string lib = std::string(src ? src : "../..") + "/../shared/msl/3.0.1";
  // The library is not part of every set-up, so its absence skips the test and does not fail it.
  if (!std::filesystem::exists(lib + "/Modelica")) GTEST_SKIP() << "no library at " << lib;
  // The Cauer filter's coefficient c4 = 1/(1.179945^2*l2) is a
  // capacitance computed from an inductance (the constant hides s2): the one
  // inconsistency of these examples, and the check reports it.
  const std::string cauer =
      "The system of units is inconsistent in term {c4 - 1.0 / l2 / 1.392270203025} with the units F "
      "and H-1 respectively.";
  struct Example {
    const char* name;
    // False means that exactly one inconsistency is expected, and neither of the two
    // notifications.
    bool consistent;
  };
  for (const Example& ex :
       {Example{"Modelica.Electrical.Analog.Examples.ChuaCircuit", true},
        Example{"Modelica.Electrical.Analog.Examples.CauerLowPassAnalog", false},
        Example{"Modelica.Mechanics.Rotational.Examples.First", true},
        Example{"Modelica.Mechanics.Translational.Examples.Oscillator", true},
        Example{"Modelica.Thermal.HeatTransfer.Examples.TwoMasses", true}}) {
    const char* example = ex.name;
    SCOPED_TRACE(example);
    // The run without the check is the reference for the equations, and the second run differs
    // from it in the option alone.
    msl::Flattened plain = msl::flattenExample(lib, example, false);
    msl::Flattened checked = msl::flattenExample(lib, example, true);
    // This has to hold before anything is compared: if neither run printed a model, both equation
    // sections would be empty and would match.
    ASSERT_NE(plain.out.find("end T;"), std::string::npos) << plain.out.substr(0, 2000);
    // Messages may have been printed already or may still be queued, so both places are searched
    // together.
    const std::string texts = checked.out + checked.messages;
    EXPECT_EQ(msl::count(texts, "The system of units is inconsistent"), ex.consistent ? 0u : 1u)
        << checked.messages;
    // The number in the expected term is the folded square: 1.179945 * 1.179945 = 1.392270203025.
    if (!ex.consistent) EXPECT_EQ(msl::count(texts, cauer), 1u) << checked.messages;
    // Either notification is accepted, since an example may leave some units open, but exactly one
    // must appear. An inconsistent model gets neither.
    EXPECT_EQ(msl::count(texts, "The system of units is consistent.") +
                  msl::count(texts, "The system of units is incomplete."),
              ex.consistent ? 1u : 0u)
        << checked.messages;
    EXPECT_EQ(msl::count(plain.out + plain.messages, "The system of units"), 0u);
    EXPECT_EQ(checked.err.find("error parsing unit"), std::string::npos) << checked.err.substr(0, 2000);
    // Declarations may differ, because deduced units are added to them, but the equations must be
    // the same character for character. Cutting at "end T;" keeps texts printed after the model
    // out of the comparison.
    EXPECT_EQ(msl::equations(checked.out.substr(0, checked.out.find("end T;"))),
              msl::equations(plain.out.substr(0, plain.out.find("end T;"))));
  }
}

}  // namespace
