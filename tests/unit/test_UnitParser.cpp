// The unit expression parser: rationals and unit arithmetic, the scanner,
// parsing with codes and positions, definitions and their commit passes,
// the SI tables, weights, and printing with derived units (lp_solve), with
// the trace lines on standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/UnitParser.hpp"

namespace {

using UnitParser::Rational;
using UnitParser::Scanner;
using UnitParser::Unit;
using UnitParser::UnitRes;
using Parser = UnitParser::UnitParser;

// Builds a new parser with the SI tables on each call, so a test may change weights or definitions
// without touching another test.
Parser siParser() {
  Parser p;
  p.initSIUnits();
  return p;
}

// Turns the exponents into plain pairs, so that a comparison sees numerator and denominator as
// they are stored.
std::vector<std::pair<int, int>> exps(const Unit& u) {
  std::vector<std::pair<int, int>> out;
  for (const Rational& r : u.exponents) out.emplace_back(r.num, r.denom);
  return out;
}

// The place in the list decides which base unit an exponent belongs to. Prefix, factor, offset and
// type parameters keep their defaults.
Unit withExps(std::vector<std::pair<int, int>> e) {
  Unit u;
  for (auto [n, d] : e) u.exponents.emplace_back(n, d);
  return u;
}

// ---- rationals -------------------------------------------------------------

TEST(Rational, SignsReductionAndArithmetic) {
  // The constructor moves the sign to the numerator but does not reduce: 3/-6 is stored as -3/6.
  // Since is compares both numbers exactly, -1/2 matches only after normalized.
  Rational r(3, -6);
  EXPECT_TRUE(r.is(-3, 6));
  EXPECT_FALSE(r.is(-1, 2));
  EXPECT_TRUE(r.normalized().is(-1, 2));
  // Results of the arithmetic are reduced: 1/2 + 1/2 is 1/1, 1/3 - 1/3 is 0/1, and 1/2 divided by
  // -1/4 is -2/1.
  EXPECT_TRUE(Rational::add(Rational(1, 2), Rational(1, 2)).is(1, 1));
  EXPECT_TRUE(Rational::sub(Rational(1, 3), Rational(1, 3)).is(0, 1));
  EXPECT_TRUE(Rational::div(Rational(1, 2), Rational(-1, 4)).is(-2, 1));
  // With zero as second argument the first comes back with its sign, so the divisor can be
  // negative.
  EXPECT_EQ(Rational::gcd(-5, 0), -5);
  EXPECT_EQ(Rational(1, 2).toString(), "(1/2)");
  EXPECT_EQ(Rational(-3, 1).toString(), "-3");
  // equals does not reduce its operands: 1/2 and 2/4 have the same value but count as different,
  // so both sides should be in normal form first.
  EXPECT_FALSE(Rational(1, 2).equals(Rational(2, 4)));
}

TEST(Rational, ZeroOverZeroAndOverflowAreSafe) {
  // Reducing 0/0 would divide by zero: it stays as it is.
  EXPECT_TRUE(Rational(0, 0).normalized().is(0, 0));
  bool overflow = false;
  Rational big(2000000000, 1);
  // 2000000000 + 2000000000 = 4000000000 is above 2147483647, the largest 32-bit integer, and the
  // flag reports it.
  Rational::add(big, big, &overflow);
  EXPECT_TRUE(overflow);
  // Cleared by hand, so that the flag tells about the next call alone.
  overflow = false;
  // Numerator 46341 * 1 and denominator 1 * 46341 both fit, and 46341/46341 reduces to 1/1 without
  // an overflow.
  EXPECT_TRUE(Rational::mul(Rational(46341, 1), Rational(1, 46341), &overflow).is(1, 1));
  EXPECT_FALSE(overflow);
}

TEST(Rational, SetReal) {
  struct Row {
    double x;
    int n, d;
  } rows[] = {{0.5, 1, 2}, {2.0, 2, 1}, {-0.5, -1, 2}, {1.0, 1, 1}, {-3.0, -3, 1}, {0.25, 1, 4}, {0.0, 0, 1}};
  for (const Row& r : rows) {
    Rational q;
    // The values are exact binary fractions. A whole number gets the denominator 1, and the sign
    // goes to the numerator: -0.5 becomes -1/2.
    q.setReal(r.x);
    EXPECT_TRUE(q.is(r.n, r.d)) << r.x << " gave " << q.num << "/" << q.denom;
  }
}

// ---- units -----------------------------------------------------------------

TEST(Unit, ProductQuotientPower) {
  // The operands differ in length, and the missing second exponent of a counts as 0: the product
  // has 1 + 0 and 0 + 1, the quotient 1 - 0 and 0 - 1.
  Unit a = withExps({{1, 1}}), b = withExps({{0, 1}, {1, 1}}), r;
  ASSERT_TRUE(Unit::mul(a, b, r).ok());
  EXPECT_EQ(exps(r), (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}}));
  ASSERT_TRUE(Unit::div(a, b, r).ok());
  EXPECT_EQ(exps(r), (std::vector<std::pair<int, int>>{{1, 1}, {-1, 1}}));

  Unit k = withExps({{1, 1}, {-2, 1}});
  k.prefixExponent = Rational(3, 1);
  Unit half;
  // A power multiplies the prefix exponent as well: 3 * 1/2 = 3/2, next to 1 * 1/2 = 1/2 and -2 *
  // 1/2 = -1.
  ASSERT_TRUE(Unit::pow(k, Rational(1, 2), half).ok());
  EXPECT_EQ(exps(half), (std::vector<std::pair<int, int>>{{1, 2}, {-1, 1}}));
  EXPECT_TRUE(half.prefixExponent.is(3, 2));

  Unit scaled;
  // 2/2 has the value one but is not stored as 1/1, and the power is refused with a scale error.
  scaled.scaleFactor = Rational(2, 2);
  EXPECT_EQ(Unit::pow(scaled, Rational(2, 1), r).code, UnitRes::UNIT_SCALE_ERROR);
  Unit offs;
  // The offset is 273.15. A unit with an offset cannot be part of a product or a power, and both
  // report it by code.
  offs.offset = Rational(27315, 100);
  EXPECT_EQ(Unit::mul(offs, a, r).code, UnitRes::UNIT_OFFSET_ERROR);
  EXPECT_EQ(Unit::pow(offs, Rational(2, 1), r).code, UnitRes::UNIT_OFFSET_ERROR);

  Unit p, q;
  p.typeParams["'p"] = Rational(1, 1);
  ASSERT_TRUE(Unit::div(a, p, r).ok());
  EXPECT_TRUE(r.typeParams.at("'p").is(-1, 1));
  ASSERT_TRUE(Unit::div(p, p, q).ok());
  // A parameter that cancels stays in the map with the exponent 0/1, so a reader must test the
  // exponent and not just whether the key is there.
  EXPECT_TRUE(q.typeParams.at("'p").is(0, 1));

  Unit t3, t_3;
  t3.prefixExponent = Rational(3, 1);
  t_3.prefixExponent = Rational(-3, 1);
  ASSERT_TRUE(Unit::mul(t3, t_3, r).ok());
  EXPECT_TRUE(r.prefixExponent.is(0, 1));
  ASSERT_TRUE(Unit::div(t3, t_3, r).ok());
  // Prefix exponents subtract in a quotient: 3 - (-3) = 6.
  EXPECT_TRUE(r.prefixExponent.is(6, 1));
  // equals does not look at the prefix exponent: 10^3 and 10^-3 of the same unit count as equal.
  // The redefinition test further down builds on this.
  EXPECT_TRUE(t3.equals(t_3));
  Unit none;
  EXPECT_TRUE(none.isDimensionless());
  EXPECT_TRUE(none.isBaseUnit());
}

TEST(Unit, ExponentBeyond32BitsIsAnIntegerError) {
  Unit a = withExps({{2000000000, 1}}), r;
  // Both 2000000000 + 2000000000 and 2000000000 * 2 leave the 32-bit range, and the caller gets an
  // error code instead of a wrapped number.
  EXPECT_EQ(Unit::mul(a, a, r).code, UnitRes::UNIT_INTEGER_ERROR);
  EXPECT_EQ(Unit::pow(a, Rational(2, 1), r).code, UnitRes::UNIT_INTEGER_ERROR);
}

// ---- scanner ---------------------------------------------------------------

TEST(Scanner, Tokens) {
  struct Row {
    const char* text;
    // The tokens in the order of the calls. The first row asks twice at the end of the text,
    // because the scanner must go on returning TOK_END there. A sign belongs to its number, so
    // "s-2" is an identifier followed by the integer -2.
    std::vector<Scanner::TokenType> kinds;
    std::vector<std::string> texts;  // of identifiers, parameters and integers
  };
  using S = Scanner;
  const Row rows[] = {
      {"", {S::TOK_END, S::TOK_END}, {}},
      {" \t\n", {S::TOK_END}, {}},
      {"m2", {S::TOK_ID, S::TOK_INT, S::TOK_END}, {"m", "2"}},
      {"m.kg.s-2", {S::TOK_ID, S::TOK_DOT, S::TOK_ID, S::TOK_DOT, S::TOK_ID, S::TOK_INT, S::TOK_END},
       {"m", "kg", "s", "-2"}},
      {"'p2", {S::TOK_PARAM, S::TOK_INT, S::TOK_END}, {"'p", "2"}},
      {"(/)^", {S::TOK_LPAREN, S::TOK_DIV, S::TOK_RPAREN, S::TOK_POWER, S::TOK_END}, {}},
      {"+77 -0211", {S::TOK_INT, S::TOK_INT, S::TOK_END}, {"+77", "-0211"}},
      {"\r", {S::TOK_ERROR}, {}},
      {"\xc3\xa9", {S::TOK_ERROR}, {}},
  };
  for (const Row& r : rows) {
    Scanner s(r.text);
    std::vector<std::string> texts;
    for (S::TokenType want : r.kinds) {
      std::string tok;
      EXPECT_EQ(s.getToken(tok), want) << r.text;
      // Only these kinds have a text worth comparing; for the others the kind says it all.
      if (want == S::TOK_ID || want == S::TOK_PARAM || want == S::TOK_INT) texts.push_back(tok);
    }
    EXPECT_EQ(texts, r.texts) << r.text;
  }
}

TEST(Scanner, ErrorPositionsPeekAndLastPos) {
  struct Row {
    const char* text;
    int pos;  // after the error token
  } rows[] = {{"'", 0}, {"'2", 0}, {"-", 1}, {"-a", 1}, {"- 2", 1}, {"*", 0}, {"_", 0}};
  for (const Row& r : rows) {
    Scanner s(r.text);
    std::string tok;
    EXPECT_EQ(s.getToken(tok), Scanner::TOK_ERROR) << r.text;
    // A sign with no digit behind it is consumed, which leaves position 1, while a character that
    // cannot start a token leaves the position at 0.
    EXPECT_EQ(s.getPos(), r.pos) << r.text;
  }
  Scanner s("m  . s");
  std::string tok;
  s.getToken(tok);
  // Peeking returns the dot but moves neither position: the scanner still stands at 1, right
  // behind the m.
  EXPECT_EQ(s.peekToken(tok), Scanner::TOK_DOT);
  EXPECT_EQ(s.getPos(), 1);
  EXPECT_EQ(s.getLastPos(), 0);
  s.getToken(tok);
  EXPECT_EQ(s.getLastPos(), 1);  // before the blanks in front of the dot
  // The blanks are at 1 and 2 and the dot at 3, so the scanner stands at 4 after reading it.
  EXPECT_EQ(s.getPos(), 4);
}

TEST(Scanner, SelfTest) {
  testing::internal::CaptureStdout();
  Scanner::selfTest();
  // The first line repeats the scanned text and the second lists its tokens: identifiers in
  // quotes, type parameters in brackets, integers bare with their sign as written.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\"  (\t. hi.There'we.are12.-0211 +77\t) /\"\n"
            "(,.,\"hi\",.,\"There\",['we],.,\"are\",12,.,-0211,+77,),/,\n");
}

// ---- parsing ---------------------------------------------------------------

struct ParseRow {
  const char* text;
  UnitRes::ResultCode code;
  int position;
};

TEST(Parse, CodesAndPositionsWithSI) {
  const Parser p = siParser();
  using R = UnitRes;
  // Positions count from 0. In "J/kg.K" and "m/s/s" a unit takes just one denominator, so the next
  // operator, at 4 and at 3, is left over; "J/(kg.K)" shows the accepted form. "k" is read as a
  // prefix, so the missing symbol is reported behind it, at 1. In the last row each exponent fits
  // into 32 bits, but their sum 4294967294 does not.
  const ParseRow rows[] = {
      {"", R::UNIT_OK, 0},
      {"   ", R::UNIT_SYNTAX_ERROR, 0},
      {"1", R::UNIT_OK, 0},
      {"m.", R::UNIT_SYNTAX_ERROR, 2},
      {"m/", R::UNIT_SYNTAX_ERROR, 2},
      {"m.kg.s-2", R::UNIT_OK, 0},
      {"N/m2", R::UNIT_OK, 0},
      {"m 2", R::UNIT_OK, 0},
      {"J/kg", R::UNIT_OK, 0},
      {"J/(kg.K)", R::UNIT_OK, 0},
      {"J/kg.K", R::UNIT_SYNTAX_ERROR, 4},
      {"m/s/s", R::UNIT_SYNTAX_ERROR, 3},
      {"cd.sr ", R::UNIT_OK, 0},
      {"J/kg ", R::UNIT_SYNTAX_ERROR, 4},
      {"(m/s)", R::UNIT_SYNTAX_ERROR, 1},
      {"2^3", R::UNIT_POWER_BASE_ERROR, 2},
      {"m^2", R::UNIT_SYNTAX_ERROR, 1},
      {"degC", R::UNIT_OK, 0},
      {"degC2", R::UNIT_OFFSET_ERROR, 0},
      {"degC.m", R::UNIT_OFFSET_ERROR, 0},
      {"xyz", R::UNIT_UNKNOWN_SYMBOL, 0},
      {"m.xyz", R::UNIT_UNKNOWN_SYMBOL, 2},
      {"k", R::UNIT_UNKNOWN_AFTER_PREFIX, 1},
      {"dam", R::UNIT_UNKNOWN_AFTER_PREFIX, 1},
      {"mkg", R::UNIT_PREFIX_NOT_ALLOWED, 0},
      {"12345678901", R::UNIT_INTEGER_ERROR, 0},
      {"m12345678901", R::UNIT_SYNTAX_ERROR, 1},
      // A zero denominator is refused where it is written: after a symbol
      // it is no exponent, and the fraction is left over.
      {"m(0/0)", R::UNIT_SYNTAX_ERROR, 1},
      {"m(1/0)", R::UNIT_SYNTAX_ERROR, 1},
      {"(1/0)", R::UNIT_SYNTAX_ERROR, 3},
      {"10^(1/0)", R::UNIT_SYNTAX_ERROR, 6},
      {"m(1/2)", R::UNIT_OK, 0},
      {"(1)", R::UNIT_SYNTAX_ERROR, 2},
      {"m(2147483647/1).m(2147483647/1)", R::UNIT_INTEGER_ERROR, 0},
  };
  for (const ParseRow& r : rows) {
    Unit u;
    UnitRes res = p.str2unit(r.text, u);
    EXPECT_EQ(res.code, r.code) << r.text;
    EXPECT_EQ(res.position, r.position) << r.text;
  }
}

TEST(Parse, Values) {
  const Parser p = siParser();
  Unit u;
  ASSERT_TRUE(p.str2unit("m.kg.s-2", u).ok());
  // The result has a place for each of the seven base units, with metre, kilogram and second in
  // front and zeros for those not used.
  EXPECT_EQ(exps(u), (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}, {-2, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}}));
  Unit km2;
  ASSERT_TRUE(p.str2unit("km2", km2).ok());
  // The exponent applies to the prefix too: (10^3)^2 = 10^6.
  EXPECT_TRUE(km2.prefixExponent.is(6, 1));
  Unit mg;
  ASSERT_TRUE(p.str2unit("mg", mg).ok());
  // The base unit is the kilogram, so a milligram is 10^-3 * 10^-3 = 10^-6 of it, and the exponent
  // in place 1 stays 1.
  EXPECT_TRUE(mg.prefixExponent.is(-6, 1));
  EXPECT_TRUE(mg.exponents[1].is(1, 1));
  Unit tesla;
  ASSERT_TRUE(p.str2unit("T", tesla).ok());
  EXPECT_EQ(tesla.unitSymbol, "T");
  Unit half, ten3, ten, param, paramInv, quarter;
  ASSERT_TRUE(p.str2unit("(1/2)", half).ok());
  EXPECT_TRUE(half.scaleFactor.is(1, 2));
  ASSERT_TRUE(p.str2unit("10^3", ten3).ok());
  // A power of ten goes into the prefix exponent and leaves the factor at 1/1, while the plain
  // number 10 below is stored as a factor.
  EXPECT_TRUE(ten3.prefixExponent.is(3, 1));
  EXPECT_TRUE(ten3.scaleFactor.is(1, 1));
  ASSERT_TRUE(p.str2unit("10", ten).ok());
  EXPECT_TRUE(ten.scaleFactor.is(10, 1));
  EXPECT_TRUE(ten.prefixExponent.is(0, 1));
  ASSERT_TRUE(p.str2unit("'p", param).ok());
  EXPECT_TRUE(param.exponents.empty());
  EXPECT_TRUE(param.typeParams.at("'p").is(1, 1));
  ASSERT_TRUE(p.str2unit("'p-1", paramInv).ok());
  EXPECT_TRUE(paramInv.typeParams.at("'p").is(-1, 1));
  ASSERT_TRUE(p.str2unit("m(2/4)", quarter).ok());
  EXPECT_TRUE(quarter.exponents[0].is(1, 2));  // the power reduces
  Unit one;
  ASSERT_TRUE(p.str2unit("1", one).ok());
  EXPECT_TRUE(one.equals(Unit()));
}

TEST(Parse, EmptyParserKnowsNoSymbol) {
  const Parser p;
  Unit u;
  EXPECT_EQ(p.str2unit("m", u).code, UnitRes::UNIT_UNKNOWN_SYMBOL);
  EXPECT_TRUE(p.str2unit("", u).ok());
  // Numbers need no symbol table, so they parse even in an empty parser.
  EXPECT_TRUE(p.str2unit("2.(1/3)", u).ok());
}

// ---- definitions -----------------------------------------------------------

TEST(Definitions, SITablesAndCommitPasses) {
  Parser p = siParser();
  EXPECT_EQ(p.units.size(), 30u);
  EXPECT_EQ(p.prefixes.size(), 20u);
  EXPECT_TRUE(p.pendingDerived.empty());
  int derived = 0;
  // 30 units less these 18 leaves 12 for which isBaseUnit holds, more than the seven base units
  // themselves, so the two notions differ.
  for (const auto& [s, u] : p.units) derived += u.isBaseUnit() ? 0 : 1;
  EXPECT_EQ(derived, 18);
  EXPECT_DOUBLE_EQ(p.units.at("Hz").weight, 0.8);
  // Stored as given and not reduced; in lowest terms it would be 5463/20.
  EXPECT_TRUE(p.units.at("degC").offset.is(27315, 100));
  // The volt resolves in the second pass (through the watt and the joule).
  EXPECT_EQ(exps(p.units.at("V")),
            (std::vector<std::pair<int, int>>{{2, 1}, {1, 1}, {-3, 1}, {-1, 1}, {0, 1}, {0, 1}, {0, 1}}));
  // Set up again: the radian and the steradian equal their stored units,
  // every other definition now differs.
  p.initSIUnits();
  // Base units are appended again without a test for duplicates: 7 + 7 = 14.
  EXPECT_EQ(p.baseUnits.size(), 14u);
  EXPECT_TRUE(p.pendingDerived.empty());
}

TEST(Definitions, DefineQueueAndCommit) {
  Parser p;
  p.addBase("length", "metre", "m", true);
  // Queued units are invisible until a commit; b uses c, queued after it.
  p.addDerived("", "", "b", "c.m", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0);
  p.addDerived("", "", "c", "m", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0);
  p.addDerived("", "", "x", "y", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0);
  p.addDerived("", "", "y", "x", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0);
  Unit u;
  EXPECT_EQ(p.str2unit("b", u).code, UnitRes::UNIT_UNKNOWN_SYMBOL);
  // The first pass cannot resolve b, because c is not known yet, but it resolves c, and the next
  // pass then gets b. x and y refer to each other and never resolve, so commit reports an error
  // while keeping what it could define.
  EXPECT_EQ(p.commit().code, UnitRes::UNIT_DERIVED_UNRESOLVED);
  // The unresolved definitions are dropped as well, so the next commit has nothing to do and
  // succeeds.
  EXPECT_TRUE(p.pendingDerived.empty());
  EXPECT_EQ(p.units.count("b"), 1u);
  EXPECT_EQ(p.units.count("x"), 0u);
  EXPECT_TRUE(p.commit().ok());
  // The expression's own factor is replaced by the definition's.
  ASSERT_TRUE(p.defineDerived("", "", "q", "10^3.m", Rational(2, 1), Rational(1, 1), Rational(0, 1), true, 1.0).ok());
  EXPECT_TRUE(p.units.at("q").prefixExponent.is(2, 1));
  // Equal again: weights multiply; different: redefined.
  ASSERT_TRUE(p.defineDerived("", "", "q", "m", Rational(5, 1), Rational(1, 1), Rational(0, 1), true, 2.0).ok());
  // The prefix exponents 2 and 5 differ, but equals ignores them, so this counts as the same unit
  // and the weight becomes 1.0 * 2.0.
  EXPECT_DOUBLE_EQ(p.units.at("q").weight, 2.0);
  EXPECT_EQ(p.defineDerived("", "", "q", "m2", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0).code,
            UnitRes::UNIT_REDEFINED);
  // A later base unit extends every stored unit.
  p.addBase("time", "second", "s", true);
  // q was {1} with the metre alone and gets 0/1 for the new second.
  EXPECT_EQ(exps(p.units.at("q")), (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
  // A copy is independent.
  Parser copy = p;
  copy.addBase("mass", "kilogram", "kg", false);
  copy.accumulateWeight("q", 3.0);
  // The copy now has three base units and a heavier q, while the original keeps two and its weight
  // of 2.0.
  EXPECT_EQ(p.baseUnits.size(), 2u);
  EXPECT_DOUBLE_EQ(p.units.at("q").weight, 2.0);
}

TEST(Definitions, UsedDerivedCount) {
  Parser p;
  p.addBase("", "", "a", true);
  p.addBase("", "", "b", true);
  EXPECT_EQ(p.usedDerivedCount(withExps({{1, 1}, {2, 1}})), 0);
  // The first two places belong to the base units a and b. Behind them stand the exponents 0, 2
  // and -1 of derived units, and the two that are not zero are counted.
  EXPECT_EQ(p.usedDerivedCount(withExps({{1, 1}, {0, 1}, {0, 1}, {2, 1}, {-1, 1}})), 2);
}

// ---- weights ---------------------------------------------------------------

TEST(Weights, AccumulateIncreaseDecrease) {
  Parser p;
  p.addBase("", "", "m", true);
  p.addBase("", "", "s", true);
  // Places continue behind the base units: m is 0, s is 1 and v is 2.
  p.addDerived("", "v", "v", "m/s", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0);
  p.addDerived("", "one", "one", "m/m", Rational(0, 1), Rational(1, 1), Rational(0, 1), true, 1.0);
  p.commit();
  p.accumulateWeight("v", 0.5);
  p.accumulateWeight("v", 4.0);
  // Weights multiply: 1.0 * 0.5 * 4.0 = 2.0.
  EXPECT_DOUBLE_EQ(p.units.at("v").weight, 2.0);
  // An unknown symbol is passed over without an error.
  p.accumulateWeight("nothing", 4.0);
  testing::internal::CaptureStdout();
  // The index counts base units first, so 2 means v. Its weight goes to 20 and the decrease below
  // brings it back to 2; index 3 names no unit and prints nothing.
  p.increaseWeight(2, 10.0);
  p.increaseWeight(3, 10.0);  // the dimensionless unit has no position
  p.decreaseWeight(2, 10.0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "increasing weight for v\ndecreasing weight for v\n");
  EXPECT_DOUBLE_EQ(p.units.at("v").weight, 2.0);
}

// ---- printing --------------------------------------------------------------

TEST(Print, PrintSimple) {
  Parser p = siParser();
  // A unit with nothing in it prints as "1" and not as an empty text.
  EXPECT_EQ(p.printSimple(Unit()), "1");
  EXPECT_EQ(p.printSimple(withExps({{1, 1}, {1, 1}, {-2, 1}})), "m.kg.s-2");
  Unit u = withExps({{1, 2}});
  // A fraction goes into parentheses and a whole exponent follows the symbol directly, the same
  // form that the parser reads.
  EXPECT_EQ(p.printSimple(u), "m(1/2)");
  u = withExps({{1, 1}});
  u.scaleFactor = Rational(1000, 1);
  EXPECT_EQ(p.printSimple(u), "1000.m");
  u = withExps({{1, 1}});
  u.prefixExponent = Rational(3, 1);
  EXPECT_EQ(p.printSimple(u), "10^3.m");
  u.prefixExponent = Rational(1, 1);
  // The prefix exponent 1 prints as "10", without the power sign.
  EXPECT_EQ(p.printSimple(u), "10.m");
  Unit params;
  params.typeParams["'a"] = Rational(1, 1);
  params.typeParams["'b"] = Rational(-2, 1);
  EXPECT_EQ(p.printSimple(params), "'a.'b-2");
}

TEST(Print, RoundTripsThroughDerivedUnits) {
  struct Row {
    // A prefix comes back as a power of ten, so "km" prints as "10^3.m". The offset of degC is not
    // printed, which leaves K, and the radian has no dimension, so "rad/s" prints as "s-1".
    const char* text;
    const char* printed;
  } rows[] = {
      {"kg.m2/s2", "J"},     {"N.m", "J"}, {"mV", "10^-3.V"},  {"km", "10^3.m"},
      {"1/s", "s-1"},        {"rad/s", "s-1"}, {"m/s", "m.s-1"}, {"degC", "K"},
      {"kg.m/s2", "N"},      {"V.A", "W"}, {"Wb/m2", "T"},     {"'p.m", "'p.m"},
  };
  for (const Row& r : rows) {
    // Each row gets its own parser, so no row depends on weights or definitions used by an earlier
    // one.
    Parser p = siParser();
    Unit u;
    ASSERT_TRUE(p.str2unit(r.text, u).ok()) << r.text;
    // unit2str writes its trace to standard output; here it is caught and thrown away, and the
    // next test checks it.
    testing::internal::CaptureStdout();
    const std::string text = p.unit2str(u);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, r.printed) << r.text;
  }
}

TEST(Print, TraceLines) {
  Parser p = siParser();
  Unit u;
  ASSERT_TRUE(p.str2unit("kg.m2/s2", u).ok());
  testing::internal::CaptureStdout();
  p.unit2str(u);
  // The base form lists the units in the parser's order, not in that of the input. The search then
  // runs with the weights raised and with them lowered, and here both ways lead to J.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "minimizing derived units for m2.kg.s-2\n"
            "increase factor gave J\n"
            "decrease factor gave J\n"
            "returning unit J\n");
}

TEST(Print, EmptyTablesAndZeroDenominator) {
  Parser p;
  Unit u;
  testing::internal::CaptureStdout();
  // Without any base or derived units there is nothing to minimise, and the text is still well
  // formed.
  EXPECT_EQ(p.unit2str(u), "1");
  u.typeParams["'t"] = Rational(1, 1);
  EXPECT_EQ(p.unit2str(u), "'t");
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStderr();
  // Dividing by zero is reported on standard error but not refused: the result is the infinity of
  // floating-point arithmetic.
  EXPECT_EQ(Rational(1, 0).toReal(), 1.0 / 0.0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Division by zero in << (1/0)\n");
}

}  // namespace
