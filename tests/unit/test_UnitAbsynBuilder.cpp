// The unit store and the unit terms: store growth, locations and failure
// lines, unit texts through the parser interface (exponents only, in
// MMath's normal form), variables of the instantiation store, the terms of
// equations and expressions, function signatures and type parameters, weight
// registration, and the printers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnvTestValues.hpp"
#include "ExpTestTrees.hpp"
#include "model/Exp.hpp"
#include "frontend/UnitAbsynBuilder.hpp"
#include "interactive/Interactive.hpp"
#include "parser/Parser.hpp"
#include "base/Builtin.hpp"
#include "base/OptionsMap.hpp"
#include "platform/UnitParserInterface.hpp"

namespace {

using namespace exptest;
using envtest::intType;
using envtest::realType;
using envtest::var;
using UnitAbsyn::SPECIFIED;
using UnitAbsyn::SPECUNIT;
using UnitAbsyn::Store;
using UnitAbsyn::UnitTerm;
using UnitAbsyn::UNSPECIFIED;
namespace B = UnitAbsynBuilder;

// The unit options and the unit parser are state of the process, not of a test object, so this
// fixture puts both into a known condition before a test and resets them after it. Without the
// reset in TearDown, an option or a parser changed by one test would still be in force in the
// next.
class Units : public testing::Test {
 protected:
  void SetUp() override {
    OptionsMap::resetState();
    // This must follow resetState, which would drop it again. With the option off, instAddStore
    // and instBuildUnitTerms hand back the empty noStore, and the tests of real stores would have
    // nothing to look at.
    OptionsMap::setOption("unitChecking", true);
    UnitParserInterface::resetState();
  }
  void TearDown() override {
    OptionsMap::resetState();
    UnitParserInterface::resetState();
  }
  // No call number is passed, so type parameters keep the name they have in the text: 'p stays 'p.
  // Tests that need the name of one particular call use B::str2unit with a number instead.
  static UnitAbsyn::Unit unit(const std::string& text) { return B::str2unit(text, std::nullopt); }
  // Builds a Real type whose unit attribute is bound to a constant string. The quantity attribute
  // stands in front of it and has no such binding, so code reading the unit has to find the
  // attribute by name and not take the first one.
  static Types::Type realWithUnit(const std::string& text) {
    Types::Var u = var("unit", Types::Type{Types::T_STRING{{}}, std::nullopt});
    u.binding = Types::EQBOUND{DAE::SCONST{text}, std::nullopt, Types::Const::C_CONST};
    return Types::Type{Types::T_REAL{{var("quantity", realType()), u}}, std::nullopt};
  }
};

// ---- stores ------------------------------------------------------------------

TEST_F(Units, StoreGrowthAndLocations) {
  Store s = B::emptyStore();
  EXPECT_EQ(s.storeVector.size(), 10u);
  std::vector<size_t> capacities;
  // 37 is one more than the fourth grown capacity, 36, so the loop forces a fifth growth to 50 and
  // stops there.
  for (long i = 1; i <= 37; ++i) {
    auto [s2, loc] = B::add(UNSPECIFIED{}, s);
    EXPECT_EQ(loc, i);
    // Growth can be seen here because the older record keeps its shorter vector while the new
    // record gets a longer one. The comparison must therefore come before s is replaced.
    if (s2.storeVector.size() != s.storeVector.size()) capacities.push_back(s2.storeVector.size());
    s = s2;
  }
  // A new capacity is 1.4 times the old one with the fraction cut off: 10 gives 14, 14 gives 19
  // (19.6), 19 gives 26 (26.6), 26 gives 36 (36.4) and 36 gives 50 (50.4).
  EXPECT_EQ(capacities, (std::vector<size_t>{14, 19, 26, 36, 50}));
  EXPECT_EQ(B::storeSize(s), 37);
  // An older record sees the new unit through the shared vector, not its count.
  Store old = B::emptyStore();
  Store newer = B::add(unit("m"), old).first;
  EXPECT_EQ(old.numElts, 0);
  EXPECT_EQ(old.storeVector.get(1), std::optional<UnitAbsyn::Unit>(unit("m")));
  EXPECT_EQ(B::addUnspecifiedStores(0, newer), newer);
  Store more = B::addUnspecifiedStores(3, newer);
  EXPECT_EQ(more.numElts, 4);
  // The limit for an update is the capacity, not the count of units. Index 6 lies past the 4
  // counted units but within the 10 slots, so it is accepted and the count stays 4; index 11 below
  // is past the last slot and fails.
  Store updated = B::update(unit("s"), 6, more);
  EXPECT_EQ(updated.numElts, 4);
  testing::internal::CaptureStdout();
  // Slot 5 exists but was not filled: the store counts 4 units and the update went to slot 6.
  // Having a slot is not enough for find, which needs a unit in it.
  EXPECT_THROW(B::find(5, more), Failure);
  EXPECT_THROW(B::update(unit("s"), 11, more), Failure);
  EXPECT_THROW(B::addUnspecifiedStores(-1, more), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " finding store at index 5 failed\nstoring unit at index 11 failed\naddUnspecifiedStores n < 0!\n");
}

// ---- unit texts ----------------------------------------------------------------

TEST_F(Units, TextsThroughTheInterface) {
  // A row pairs a unit text with what is printed for the exponents it leaves behind. Prefixes,
  // scales and offsets are gone by then, so mV prints as V and degC as K, and rad counts as
  // dimensionless. Texts with equal exponents print alike: kg.m2/s2 and N.m both give J.
  struct Row {
    const char* text;
    const char* printed;
  } rows[] = {
      {"kg.m2/s2", "J"}, {"N.m", "J"}, {"mV", "V"},   {"km", "m"},     {"1/s", "s-1"},
      {"rad/s", "s-1"},  {"m/s", "m.s-1"}, {"degC", "K"}, {"kg.m/s2", "N"}, {"V.A", "W"},
      {"Wb/m2", "T"},
  };
  // unit2str writes trace lines to standard output while it looks for a shorter form. They are
  // captured and dropped here, since this test is about the returned strings.
  testing::internal::CaptureStdout();
  for (const Row& r : rows) EXPECT_EQ(B::unit2str(unit(r.text)), r.printed) << r.text;
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(B::unit2str(UNSPECIFIED{}), "unspecified");
  EXPECT_EQ(unit("km"), unit("m"));
}

TEST_F(Units, ExponentsInMMathNormalForm) {
  const SPECUNIT u = unit("m(-1/2)").as<SPECIFIED>().specified;
  // The normal form reduces the fraction and carries a negative sign in the denominator, so the
  // exponent -1/2 is held as 1 over -2. Expected values have to be written that way round. In the
  // next check 2/4 is reduced to 1/2.
  EXPECT_EQ(u.units[0], (MMath::RATIONAL{1, -2}));
  EXPECT_EQ(unit("m(2/4)").as<SPECIFIED>().specified.units[0], (MMath::RATIONAL{1, 2}));
}

TEST_F(Units, TypeParametersAndCallNumbers) {
  // The call number is appended to the parameter's name, 'p with 7 becoming 'p7, which keeps the
  // parameters of two calls of one function apart. The 0 beside the name means that no store
  // location has been given yet; createTypeParameterLocations does that later.
  const SPECUNIT with = B::str2unit("'p.m", 7).as<SPECIFIED>().specified;
  ASSERT_EQ(with.typeParameters.size(), 1u);
  EXPECT_EQ(with.typeParameters[0].second, (UnitAbsyn::TYPEPARAMETER{"'p7", 0}));
  const SPECUNIT without = unit("'p").as<SPECIFIED>().specified;
  EXPECT_EQ(without.typeParameters[0].second, (UnitAbsyn::TYPEPARAMETER{"'p", 0}));
  EXPECT_TRUE(B::str2unit("m", 7).as<SPECIFIED>().specified.typeParameters.empty());
  testing::internal::CaptureStderr();
  EXPECT_THROW(unit("furlong"), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error parsing unit furlong\n");
}

// ---- the instantiation store -----------------------------------------------------

TEST_F(Units, InstAddStore) {
  UnitAbsyn::InstStore s = B::emptyInstStore();
  const DAE::ComponentRef x = id("x"), y = id("y"), z = id("z"), n = id("n"), w = id("w");
  s = B::instAddStore(s, realWithUnit("m/s"), x);
  s = B::instAddStore(s, realWithUnit(""), y);
  testing::internal::CaptureStderr();
  // A unit text that cannot be parsed does not stop the walk. The error is printed, and z still
  // gets location 3, holding an unspecified unit, so the locations of later variables do not
  // depend on whether the text was good.
  s = B::instAddStore(s, realWithUnit("bogus"), z);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error parsing unit bogus\n");
  // An Integer variable takes no location and gets no hash table entry. That is why five calls
  // leave four units, and why w below lands at 4 and not 5.
  s = B::instAddStore(s, intType(), n);
  // A class that extends Real is looked through to its base type, so w receives the unit V bound
  // there.
  Types::Type extendsReal{Types::T_COMPLEX{ClassInf::UNKNOWN{Absyn::IDENT{"V"}}, {}, realWithUnit("V"), std::nullopt},
                          std::nullopt};
  s = B::instAddStore(s, extendsReal, w);
  const UnitAbsyn::INSTSTORE& is = s.as<UnitAbsyn::INSTSTORE>();
  EXPECT_EQ(is.store.numElts, 4);
  EXPECT_EQ(HashTable::get(x, is.ht), 1);
  EXPECT_EQ(B::find(1, is.store), unit("m/s"));
  EXPECT_TRUE(B::find(2, is.store).is<UNSPECIFIED>());
  EXPECT_TRUE(B::find(3, is.store).is<UNSPECIFIED>());
  EXPECT_EQ(HashTable::get(w, is.ht), 4);
  EXPECT_EQ(B::find(4, is.store), unit("V"));
  EXPECT_THROW(HashTable::get(n, is.ht), Failure);
  OptionsMap::setOption("unitChecking", false);
  // The option is checked even when the store passed in is already filled: the result is noStore
  // and not s.
  EXPECT_TRUE(UnitAbsyn::isNoStore(B::instAddStore(s, realWithUnit("m"), x)));
}

// ---- unit terms --------------------------------------------------------------------

class Terms : public Units {
 protected:
  // The base SetUp has to run first, because instAddStore yields noStore while unit checking is
  // off. The eight variables then take locations 1 to 8 in list order, so x is 1, y is 2 and n is
  // 8, and the first location a term adds is 9. The name s is left out on purpose: tests use it as
  // a variable without a location.
  void SetUp() override {
    Units::SetUp();
    for (const char* v : {"x", "y", "z", "a", "b", "c", "d", "n"})
      store = B::instAddStore(store, realType(), id(v));
  }
  const UnitAbsyn::INSTSTORE& is() const { return store.as<UnitAbsyn::INSTSTORE>(); }
  long locOf(const std::string& v) const { return HashTable::get(id(v), is().ht); }
  // A location term carries the expression it came from as well as the number, and both count in a
  // comparison. An expected term must therefore repeat the expression.
  static UnitTerm loc(long l, const DAE::Exp& e) { return UnitAbsyn::LOC{l, e}; }
  // The term of e, with its extra terms; none when e has no term.
  std::optional<B::ExpTerm> term(const DAE::Exp& e) {
    try {
      // The fixture's store still counts 8 units after a call, so a constant lands at location 9
      // each time. Its vector has 10 slots and is shared between the records, so the next call
      // writes into the same slot 9. Look at the store of one result before asking for another
      // term.
      return B::buildTermExp({}, e, false, is().ht, is().store);
    } catch (const Failure&) {
      return std::nullopt;
    }
  }
  UnitAbsyn::InstStore store = B::emptyInstStore();
};

TEST_F(Terms, ConstantsProductsAndPowers) {
  // x = 2*y: the constant's location holds the dimensionless unit.
  DAE::Exp e = mul(ic(2), cr("y"));
  std::optional<B::ExpTerm> t = term(e);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->term, UnitTerm(UnitAbsyn::MUL{loc(9, ic(2)), loc(locOf("y"), cr("y")), e}));
  EXPECT_EQ(B::find(9, t->store), unit("1"));
  // y + 2: the constant is unspecified.
  t = term(add(cr("y"), ic(2)));
  ASSERT_TRUE(t);
  EXPECT_TRUE(B::find(9, t->store).is<UNSPECIFIED>());
  // y^2 and y^2.0: a power of 2/1; the constant has an entry no term uses,
  // which holds the dimensionless unit also outside a product.
  for (const DAE::Exp& p : {pow(cr("y"), ic(2)), pow(cr("y"), rc(2.0)), add(pow(cr("y"), ic(3)), cr("y"))}) {
    t = term(p);
    ASSERT_TRUE(t);
    if (p.is<DAE::BINARY>()->op.is<DAE::POW>())
      EXPECT_EQ(t->term, UnitTerm(UnitAbsyn::POW{loc(locOf("y"), cr("y")), {2, 1}, p}));
    // The eight variables plus the one entry for the exponent constant. A power refers to the
    // exponent by value, as 2/1, and not by this location.
    EXPECT_EQ(t->store.numElts, 9);
    EXPECT_EQ(B::find(9, t->store), unit("1"));
  }
  // The exponent must be a constant with a whole value. 2.0 passed above, but 0.5 is not whole and
  // n is a variable, so these powers have no term.
  EXPECT_FALSE(term(pow(cr("y"), rc(0.5))));
  EXPECT_FALSE(term(pow(cr("y"), cr("n"))));
  // A negation and a conversion have the term of their operand.
  EXPECT_EQ(term(neg(cr("y")))->term, loc(locOf("y"), cr("y")));
  EXPECT_EQ(term(DAE::CAST{ET_REAL{}, cr("y")})->term, loc(locOf("y"), cr("y")));
}

TEST_F(Terms, OperandsWithoutTerm) {
  // Only a sum or a difference takes the other operand's term.
  const DAE::Exp missing = cr("s");
  EXPECT_EQ(term(add(cr("y"), missing))->term, loc(locOf("y"), cr("y")));
  EXPECT_EQ(term(sub(missing, cr("y")))->term, loc(locOf("y"), cr("y")));
  // The operands of a sum must agree in unit, so one of them can speak for both. The unit of a
  // product, quotient or power depends on the operand that is missing, so taking the other's term
  // would give a wrong unit.
  EXPECT_FALSE(term(mul(cr("y"), missing)));
  EXPECT_FALSE(term(div(missing, cr("y"))));
  EXPECT_FALSE(term(pow(missing, ic(2))));
  EXPECT_FALSE(term(add(missing, missing)));
  EXPECT_FALSE(term(sc("text")));
  EXPECT_FALSE(term(bc(true)));
  EXPECT_FALSE(term(rel(cr("y"), DAE::LESS{ET_REAL{}}, cr("z"))));
}

TEST_F(Terms, IfExpressionsAndArrays) {
  // The condition is a string, which has no term of its own, yet the if-expression has one: the
  // condition is not consulted. The two branches become an equation because they must have the
  // same unit.
  DAE::Exp ife = DAE::IFEXP{sc("anything"), cr("a"), cr("b")};
  EXPECT_EQ(term(ife)->term, UnitTerm(UnitAbsyn::EQN{loc(locOf("a"), cr("a")), loc(locOf("b"), cr("b")), ife}));
  testing::internal::CaptureStdout();
  // Elements are taken in pairs, and a pair becomes one equation. The last pair, or the single
  // element left over, is the term of the array, and earlier pairs go to the extra terms. Four
  // elements give c = d with a = b as extra; three give plain c with the same extra. An empty
  // array has no term.
  std::optional<B::ExpTerm> four = term(arr({cr("a"), cr("b"), cr("c"), cr("d")}));
  std::optional<B::ExpTerm> three = term(arr({cr("a"), cr("b"), cr("c")}));
  std::optional<B::ExpTerm> one = term(arr({cr("a")}));
  std::optional<B::ExpTerm> none = term(arr({}));
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed.substr(0, 8), "vector =");
  ASSERT_TRUE(four && three && one);
  EXPECT_FALSE(none);
  // The equation of a pair carries a new array of just those two elements, not the array it was
  // taken from.
  const UnitTerm cd = UnitAbsyn::EQN{loc(locOf("c"), cr("c")), loc(locOf("d"), cr("d")),
                                     arr({cr("c"), cr("d")}, ET_REAL{})};
  const UnitTerm ab = UnitAbsyn::EQN{loc(locOf("a"), cr("a")), loc(locOf("b"), cr("b")),
                                     arr({cr("a"), cr("b")}, ET_REAL{})};
  EXPECT_EQ(four->term, cd);
  EXPECT_EQ(four->extraTerms, std::vector<UnitTerm>{ab});
  EXPECT_EQ(three->term, loc(locOf("c"), cr("c")));
  EXPECT_EQ(three->extraTerms, std::vector<UnitTerm>{ab});
  EXPECT_EQ(one->term, loc(locOf("a"), cr("a")));
  // An element without term: one line per list level, back to the first.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(term(arr({cr("a"), cr("b"), sc("s")})));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "vector ={a,b,\"s\"}\n"
            "buildTermExpList failed for exp\"s\"\n"
            "buildTermExpList failed for expb\n"
            "buildTermExpList failed for expa\n");
}

TEST_F(Terms, LongSumsNeedNoStackDepth) {
  DAE::Exp sum = cr("a");
  // The sum nests to the left, ((a + b) + b) and so on, so the expression is as deep as the number
  // of additions. Building its term by recursing into the left operand would exhaust the stack.
  for (int i = 0; i < 300000; ++i) sum = add(std::move(sum), cr("b"));
  std::optional<B::ExpTerm> t = term(sum);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->term.is<UnitAbsyn::ADD>());
}

TEST_F(Terms, ClassTermsAndTheirOrder) {
  DAE::DAElist eqs{{DAE::EQUATION{cr("x"), mul(ic(2), cr("y")), DAE::ElementSource{}},
                    DAE::EQUATION{cr("z"), add(cr("x"), cr("y")), DAE::ElementSource{}},
                    DAE::EQUATION{cr("z"), sc("skipped"), DAE::ElementSource{}}},
                   DAE::AvlTree{}};
  B::UnitTermsResult r = B::instBuildUnitTerms({}, eqs, DAE::DAElist{{}, DAE::AvlTree{}}, store);
  ASSERT_EQ(r.terms.size(), 2u);
  // The terms come out in the reverse order of the equations. The third equation has a string on
  // its right side, which has no term, so it is left out without failing the whole list.
  EXPECT_EQ(B::printTermsStr(r.terms), "{z - (x + y),x - 2 * y}");
  OptionsMap::setOption("unitChecking", false);
  testing::internal::CaptureStdout();
  B::UnitTermsResult off = B::instBuildUnitTerms({}, eqs, DAE::DAElist{{}, DAE::AvlTree{}}, store);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(UnitAbsyn::isNoStore(off.store));
  EXPECT_TRUE(off.terms.empty());
}

// ---- signatures and type parameters ----------------------------------------------------

TEST_F(Units, SignatureUnits) {
  EXPECT_EQ(B::getUnitStr(realWithUnit("m")), "m");
  EXPECT_EQ(B::getUnitStr(Types::Type{Types::T_ARRAY{3, realWithUnit("m")}, std::nullopt}), "m");
  EXPECT_EQ(B::getUnitStr(realType()), "");
  EXPECT_EQ(B::getUnitStr(intType()), "");
  testing::internal::CaptureStdout();
  EXPECT_THROW(B::getUnitStr(Types::Type{Types::T_STRING{{}}, std::nullopt}), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "getUnitStr for type String failed\n");

  const DAE::Exp callExp = call("f", {cr("x")});
  Types::Type f{Types::T_FUNCTION{{{"u", realWithUnit("'p")}}, realWithUnit("'p"), DAE::InlineType::NO_INLINE},
                std::nullopt};
  // The call number 5 must be the same here and in buildResultTerms, so that the 'p of the input
  // and the 'p of the output both become 'p5. The input takes location 1.
  auto [s1, formals] = B::buildFuncTypeStores2(f.kind.as<Types::T_FUNCTION>().arguments, 5, B::emptyStore());
  EXPECT_EQ(formals, std::vector<long>{1});
  B::ResultTerms res = B::buildResultTerms(f, 5, callExp, s1);
  const std::vector<UnitTerm> results{UnitAbsyn::LOC{3, callExp}};
  // The declared unit of the result is at location 2 and the value of the call at location 3. The
  // extra equation ties the two together, so what is learned about one applies to the other.
  const std::vector<UnitTerm> extras{
      UnitAbsyn::EQN{UnitAbsyn::LOC{3, callExp}, UnitAbsyn::LOC{2, callExp}, callExp}};
  EXPECT_EQ(res.resultTerms, results);
  EXPECT_EQ(res.extraTerms, extras);
  // The input and the output of one call share one location; another call's
  // parameter gets its own.
  auto [s2, formals2] = B::buildFuncTypeStores2(f.kind.as<Types::T_FUNCTION>().arguments, 6, res.store);
  Store placed = B::createTypeParameterLocations(s2);
  // Four locations are in use, 1 to 3 by call 5 and 4 by the input of call 6. The two distinct
  // parameters, 'p5 and 'p6, add one each, which makes 6.
  EXPECT_EQ(placed.numElts, 6);
  auto indexOf = [&](long loc) {
    return B::find(loc, placed).as<SPECIFIED>().specified.typeParameters.at(0).second.indx;
  };
  EXPECT_EQ(indexOf(1), indexOf(2));
  EXPECT_NE(indexOf(1), indexOf(4));
  EXPECT_TRUE(B::find(5, placed).is<UNSPECIFIED>());

  testing::internal::CaptureStdout();
  // Three formals meet two actuals. The line is printed once where the lists stop matching and
  // once more for each of the two pairs on the way back, hence three times.
  EXPECT_THROW(B::buildFormal2ActualParamTerms({1, 2, 3}, {UnitAbsyn::LOC{1, cr("a")}, UnitAbsyn::LOC{2, cr("b")}}),
               Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string() +
                                                        "buildFormal2ActualParamTerms failed\n"
                                                        "buildFormal2ActualParamTerms failed\n"
                                                        "buildFormal2ActualParamTerms failed\n");
  EXPECT_TRUE(B::buildFormal2ActualParamTerms({}, {}).empty());
}

TEST_F(Units, NewTypeParametersAreNumberedFromTheLast) {
  Store s = B::emptyStore();
  s = B::add(B::str2unit("'a.'b.'c", 1), s).first;
  s = B::add(unit("m"), s).first;
  Store placed = B::createTypeParameterLocations(s);
  // Locations 1 and 2 hold the two units added above, and the three parameters add 3, 4 and 5. 'c
  // gets 3, 'b gets 4 and 'a gets 5.
  EXPECT_EQ(placed.numElts, 5);
  const auto& ps = B::find(1, placed).as<SPECIFIED>().specified.typeParameters;
  EXPECT_EQ(ps.at(0).second.indx, 5);
  EXPECT_EQ(ps.at(1).second.indx, 4);
  EXPECT_EQ(ps.at(2).second.indx, 3);
  // A walk again changes nothing: every parameter has its location.
  EXPECT_EQ(B::createTypeParameterLocations(placed).numElts, 5);
}

// ---- registration and printing -------------------------------------------------------

TEST_F(Units, BuiltinListAndPrinters) {
  const std::vector<SCode::Element>& list = B::builtinDefineunits();
  ASSERT_EQ(list.size(), 28u);
  int weighted = 0;
  for (const SCode::Element& e : list) weighted += e.as<SCode::DEFINEUNIT>().weight ? 1 : 0;
  EXPECT_EQ(weighted, 2);
  // The operator around a constant decides its unit. In a product it must be dimensionless, or it
  // would change the unit of the result; in a sum or difference, or with no operator, it is left
  // open so that it can take the unit of its surroundings.
  EXPECT_EQ(B::selectConstantUnit(std::nullopt), UnitAbsyn::Unit(UNSPECIFIED{}));
  EXPECT_EQ(B::selectConstantUnit(DAE::Operator(DAE::MUL{ET_REAL{}})), unit("1"));
  EXPECT_EQ(B::selectConstantUnit(DAE::Operator(DAE::SUB{ET_REAL{}})), UnitAbsyn::Unit(UNSPECIFIED{}));

  EXPECT_EQ(B::printTermsStr({}), "{}");
  EXPECT_EQ(B::printTypeParameterStr({{2, 1}, {"'p", 7}}), "'p^2[indx=7]");
  EXPECT_EQ(B::printTypeParameterStr({{1, 2}, {"'p", 7}}), "'p^(1/2)[indx=7]");
  EXPECT_EQ(B::printTypeParameterStr({{0, 0}, {"'p", 7}}), "'p[indx =7]");
  // A list that is too short is reported in the returned string. The printer does not throw here,
  // unlike the store functions.
  EXPECT_EQ(B::printBaseUnitsStr({{1, 1}}), "printBaseUnitsStr failed len:1\n");
  EXPECT_EQ(B::printBaseUnitsStr({{1, 1}, {-1, 1}, {5, 1}}), "m^(1/1)s^(-1/1)");
  Store s = B::add(unit("m/s"), B::emptyStore()).first;
  s = B::add(UNSPECIFIED{}, s).first;
  testing::internal::CaptureStdout();
  B::printStore(s);
  std::string printed = testing::internal::GetCapturedStdout();
  // The printer's trace lines come between the pieces of the entry's line.
  EXPECT_EQ(printed,
            "1->m^(1/1)s^(0/1) [minimizing derived units for m.s-1\n"
            "increase factor gave m.s-1\ndecrease factor gave m.s-1\nreturning unit m.s-1\n"
            "m.s-1]\n2->Unspecified\n");
  testing::internal::CaptureStdout();
  B::printInstStore(UnitAbsyn::noStore);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---- program-wide defineunit registration ----------------------------------------

class ProgramUnits : public testing::Test {
 protected:
  // Starting without units means that a test sees just what registration added. TearDown puts the
  // ordinary parser back for tests that expect the SI units.
  void SetUp() override { UnitParserInterface::resetToEmptyParser(); }
  void TearDown() override { UnitParserInterface::resetState(); }
  static Absyn::Program parse(const std::string& text) {
    auto [program, status] = Parser::parseString(text);
    // This is EXPECT and not ASSERT because googletest's fatal assertions can be used only in
    // functions that return void.
    EXPECT_EQ(status, "Ok") << text;
    return program;
  }
  // The number of base units the current parser has ("m" must be known).
  static size_t baseCount() { return UnitParserInterface::str2unit("m").expNums.size(); }
  static bool parses(const std::string& text) {
    testing::internal::CaptureStderr();
    bool ok = true;
    try {
      UnitParserInterface::str2unit(text);
    } catch (const Failure&) {
      ok = false;
    }
    testing::internal::GetCapturedStderr();
    return ok;
  }
};

TEST_F(ProgramUnits, ClassesRegisterTheirOwnDefineunits) {
  testing::internal::CaptureStdout();
  B::registerUnits(parse(
      "model A\n  defineunit m;\n  defineunit s;\n  defineunit v(exp = \"m/s\", weight = 2.0);\n"
      "  Real x;\nend A;\n"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // There is one exponent per base unit, in the order of registration: m and s give {1, -2} for
  // m/s2. The unit v has an exp argument, which makes it a derived unit, so it adds no third
  // entry.
  EXPECT_EQ(UnitParserInterface::str2unit("m/s2").expNums, (std::vector<long>{1, -2}));
  // Derived units wait for a commit; nothing of the SI list came in.
  EXPECT_FALSE(parses("v"));
  EXPECT_FALSE(parses("kg"));
  UnitParserInterface::commit();
  EXPECT_EQ(UnitParserInterface::str2unit("v").expNums, (std::vector<long>{1, -1}));
}

TEST_F(ProgramUnits, ClassesWithoutDefineunitsRegisterTheBuiltinList) {
  testing::internal::CaptureStdout();
  B::registerUnits(parse("model A\n  Real x;\nend A;\n"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(baseCount(), 7u);
  EXPECT_FALSE(parses("N"));
  UnitParserInterface::commit();
  EXPECT_EQ(UnitParserInterface::str2unit("N").expNums, (std::vector<long>{1, 1, -2, 0, 0, 0, 0}));
  EXPECT_EQ(UnitParserInterface::str2unit("Wb/m2").expNums,
            UnitParserInterface::str2unit("T").expNums);
  EXPECT_EQ(UnitParserInterface::str2unit("kat").expNums, (std::vector<long>{0, 0, -1, 0, 0, 1, 0}));
  // Registration adds no prefixes.
  EXPECT_FALSE(parses("km"));

  // The syntax-tree form holds the same 28 units with the two weights.
  const std::vector<Absyn::Element>& list = B::builtinAbsynDefineunits();
  ASSERT_EQ(list.size(), 28u);
  // Hz is found by its position, so a unit inserted before it in the list shifts this index as
  // well as changing the counts of 28.
  const auto& hz = list[9].as<Absyn::DEFINEUNIT>();
  EXPECT_EQ(hz.name, "Hz");
  ASSERT_EQ(hz.args.size(), 2u);
  EXPECT_EQ(hz.args[0], (Absyn::NamedArg(Absyn::NAMEDARG{"exp", Absyn::STRING{"s-1"}})));
  EXPECT_EQ(hz.args[1], (Absyn::NamedArg(Absyn::NAMEDARG{"weight", Absyn::REAL{0.8}})));
  EXPECT_TRUE(list[0].as<Absyn::DEFINEUNIT>().args.empty());
}

TEST_F(ProgramUnits, LocalClassesAreVisited) {
  // P registers its one unit, its local class Q the seven SI base units.
  B::registerUnits(parse("package P\n  defineunit m;\n  model Q\n    Real x;\n  end Q;\nend P;\n"));
  // Q has no defineunit of its own, so it brings in the builtin list although P around it has one.
  // The m in that list is added beside the m of P and not merged with it: 1 + 7 = 8.
  EXPECT_EQ(baseCount(), 8u);
}

TEST_F(ProgramUnits, RegistrationStopsAtAnElementThatIsNoDefineunit) {
  Absyn::Program p = parse("model A\n  defineunit m;\n  Real x;\n  defineunit s;\nend A;\n");
  std::vector<Absyn::Element> elements;
  for (const Absyn::ElementItem& item :
       Interactive::getElementitemsInClass(p.as<Absyn::PROGRAM>().classes.front()))
    elements.push_back(item.as<Absyn::ELEMENTITEM>().element);
  ASSERT_EQ(elements.size(), 3u);
  testing::internal::CaptureStdout();
  // Elements are registered in order until Real x is met. What was done before the failure stays:
  // m is known afterwards, while s behind x was not reached.
  EXPECT_THROW(B::registerDefineunits2(elements), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "registerDefineunits failed\n");
  EXPECT_TRUE(parses("m"));
  EXPECT_FALSE(parses("s"));
  // The class walk picks out the defineunits, so the same class registers both.
  UnitParserInterface::resetToEmptyParser();
  B::registerUnits(p);
  EXPECT_TRUE(parses("m.s"));
}

// ---- the parser interface --------------------------------------------------------------

TEST(UnitParserInterface, EmptyParserCases) {
  // There is no fixture here, so the test sets up the parser itself and must call resetState at
  // its end; otherwise later tests would inherit its few units.
  UnitParserInterface::resetToEmptyParser();
  testing::internal::CaptureStderr();
  EXPECT_THROW(UnitParserInterface::str2unit("V"), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "error parsing unit V\n");
  EXPECT_EQ(UnitParserInterface::str2unit(""), UnitParserInterface::UnitLists{});
  UnitParserInterface::addBase("m");
  UnitParserInterface::addBase("s");
  UnitParserInterface::UnitLists ms2 = UnitParserInterface::str2unit("m/s2");
  EXPECT_EQ(ms2.expNums, (std::vector<long>{1, -2}));
  EXPECT_EQ(ms2.expDenoms, (std::vector<long>{1, 1}));
  UnitParserInterface::UnitLists two = UnitParserInterface::str2unit("'b.'a2");
  // Parameters are returned sorted by name, not in the order of the text: 'b.'a2 gives 'a with
  // exponent 2, then 'b with 1. Printing follows that order, hence 'a2.'b below.
  EXPECT_EQ(two.paramNames, (std::vector<std::string>{"'a", "'b"}));
  EXPECT_EQ(two.paramNums, (std::vector<long>{2, 1}));
  testing::internal::CaptureStdout();
  EXPECT_EQ(UnitParserInterface::unit2str(two, 1.0, 0.0), "'a2.'b");
  testing::internal::GetCapturedStdout();
  // No prefixes through the interface.
  testing::internal::CaptureStderr();
  EXPECT_THROW(UnitParserInterface::str2unit("km"), Failure);
  testing::internal::GetCapturedStderr();
  // A derived unit waits for a commit.
  UnitParserInterface::addDerived("v", "m/s");
  testing::internal::CaptureStderr();
  EXPECT_THROW(UnitParserInterface::str2unit("v"), Failure);
  testing::internal::GetCapturedStderr();
  UnitParserInterface::commit();
  EXPECT_EQ(UnitParserInterface::str2unit("v").expNums, (std::vector<long>{1, -1}));
  UnitParserInterface::resetState();
}

TEST(UnitParserInterface, CheckpointsAndRollback) {
  UnitParserInterface::resetState();
  testing::internal::CaptureStderr();
  EXPECT_THROW(UnitParserInterface::rollback(), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error, rollback on empty stack\n");
  UnitParserInterface::checkpoint();
  UnitParserInterface::addBase("furlong");
  // The seven SI base units and the new one. The rollback returns to the parser saved by the
  // checkpoint, so the same text then fails to parse.
  EXPECT_EQ(UnitParserInterface::str2unit("furlong").expNums.size(), 8u);
  UnitParserInterface::rollback();
  testing::internal::CaptureStderr();
  EXPECT_THROW(UnitParserInterface::str2unit("furlong"), Failure);
  testing::internal::GetCapturedStderr();
  UnitParserInterface::checkpoint();
  UnitParserInterface::checkpoint();
  // Checkpoints nest, and a rollback takes off just the newest one, so two checkpoints and one
  // rollback leave a depth of 1.
  UnitParserInterface::rollback();
  EXPECT_EQ(UnitParserInterface::stackDepth(), 1u);
  // The SI parser, and clear keeps the stack.
  EXPECT_EQ(UnitParserInterface::str2unit("mV").expNums, (std::vector<long>{2, 1, -3, -1, 0, 0, 0}));
  UnitParserInterface::clear();
  EXPECT_EQ(UnitParserInterface::stackDepth(), 1u);
  UnitParserInterface::resetState();
  EXPECT_EQ(UnitParserInterface::stackDepth(), 0u);
}

}  // namespace
