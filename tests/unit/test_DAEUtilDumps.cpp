// The constructor-form debug dumps, the Graphviz graph and the conversion to
// single-identifier names, on hand-built flat models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace {

using namespace DAE;
using DAE::Exp;

// Builds small flat models by hand and compares the exact text, names and values that the DAEUtil
// and Ceval functions make of them. The short helpers nest: cr and qual make component references,
// ref and real turn names and numbers into expressions, var, eq, when and comp make elements, and
// dae wraps a list of them. The dumps write into the shared PrintBuffer, so their text is read
// through buffered, while the string-returning functions are compared directly. Kinds that a
// function cannot handle are passed in on purpose, to pin whether it stops, prints a placeholder
// or throws Failure.
ComponentRef cr(const std::string& n) { return CREF_IDENT{n, ET_REAL{}, {}}; }
ComponentRef qual(const std::string& a, const std::string& b) { return CREF_QUAL{a, ET_OTHER{}, {}, cr(b)}; }
Exp ref(const ComponentRef& c) { return CREF{c, ET_REAL{}}; }
Exp real(double v) { return RCONST{v}; }
Types::Type realType() { return Types::Type{Types::T_REAL{{}}, std::nullopt}; }

// Leaving out the binding gives an unbound variable. All other attributes are fixed, so
// differences between expected texts come only from the name and the binding.
Element var(const ComponentRef& c, std::optional<Exp> binding = std::nullopt) {
  return VAR{c,         VarKind::VARIABLE, VarDirection::BIDIR, VarProtection::PUBLIC, realType(), binding, {},
             Flow::NON_CONNECTOR, Stream::NON_STREAM_CONNECTOR, emptyElementSource, std::nullopt, std::nullopt,
             Absyn::InnerOuter::UNSPECIFIED};
}
Element eq(const Exp& l, const Exp& r) { return EQUATION{l, r, emptyElementSource}; }
// The body is empty and there is no else branch. The tests use it as the element kind that the
// dumps do not know.
Element when(const Exp& c) { return WHEN_EQUATION{c, {}, std::nullopt, emptyElementSource}; }
Element comp(const std::string& n, std::vector<Element> els) { return COMP{n, std::move(els), emptyElementSource}; }
DAElist dae(std::vector<Element> els) { return DAElist{std::move(els), DAEUtil::emptyDae.functions}; }

// PrintBuffer and ZubOptions hold state outside the fixture, so both are reset before and after
// each test. Otherwise the failtrace flag set in the last test could leak into another one.
class DAEUtilDumpsTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
  }
  template <class F>
  static std::string buffered(F&& f) {
    // Clearing first keeps earlier text out of the result. If f throws, the second clear is
    // skipped and TearDown cleans up instead.
    PrintBuffer::clear();
    f();
    std::string s = PrintBuffer::contents();
    PrintBuffer::clear();
    return s;
  }
};

TEST_F(DAEUtilDumpsTest, Dump2StopsAtTheFirstUnknownKindButNestedListsOnlyEndThemselves) {
  const Exp x = ref(cr("x"));
  EXPECT_EQ(buffered([] { DAEUtil::dump2(dae({})); }), "");
  EXPECT_EQ(buffered([&] { DAEUtil::dump2(dae({var(cr("x"))})); }), "VAR(x  comment:, )\n");
  EXPECT_EQ(buffered([&] { DAEUtil::dump2(dae({var(cr("x"), real(2.0))})); }), "VAR(x=2.0,dims=  comment:, )\n");
  // The when-equation ends the top-level list: the failure line is written and x = 3.0 never
  // appears.
  EXPECT_EQ(buffered([&] { DAEUtil::dump2(dae({eq(x, real(1.0)), when(x), eq(x, real(3.0))})); }),
            "EQUATION(x = 1.0)\ndump2 failed\n");
  const Element alg = ALGORITHM{Algorithm::ALGORITHM{{}}, emptyElementSource};
  // Algorithms get no line break, so two of them run together.
  EXPECT_EQ(buffered([&] { DAEUtil::dump2(dae({alg, alg})); }), "ALGORITHM(...)ALGORITHM(...)");
  const Element ifEq = IF_EQUATION{{x}, {{}}, {}, emptyElementSource};
  // The if-equation ends only the component's own list. That drops y, but the closing parenthesis
  // and the following equation are still written.
  EXPECT_EQ(buffered([&] { DAEUtil::dump2(dae({comp("c", {ifEq, var(cr("y"))}), eq(x, real(1.0))})); }),
            "COMP(cdump2 failed\n)\nEQUATION(x = 1.0)\n");
  // The string form keeps what the buffer held and leaves it empty.
  PrintBuffer::clear();
  // Text placed in the buffer beforehand shows that dump2str returns the whole buffer, not just
  // its own output.
  PrintBuffer::append("abc");
  EXPECT_EQ(DAEUtil::dump2str(dae({var(cr("x"))})), "abcVAR(x  comment:, )\n");
  EXPECT_EQ(PrintBuffer::contents(), "");
}

TEST_F(DAEUtilDumpsTest, DumpDebugWritesEveryElementUnknownOnesAsUnknown) {
  const Exp x = ref(cr("x"));
  EXPECT_EQ(buffered([] { DAEUtil::dumpDebug(dae({})); }), "DAE()");
  // Unlike dump2, this dump carries on after the when-equation, so x = 3.0 is still written.
  EXPECT_EQ(buffered([&] { DAEUtil::dumpDebug(dae({eq(x, real(1.0)), when(x), eq(x, real(3.0))})); }),
            "DAE(EQUATION(x,1.0)\nUNKNOWN \nEQUATION(x,3.0)\n)");
  // An equality of two component references prints under the same EQUATION tag as an ordinary
  // equation.
  const Element equ = EQUEQUATION{cr("a"), cr("b"), emptyElementSource};
  EXPECT_EQ(buffered([&] { DAEUtil::dumpDebug(dae({equ, var(cr("x"), real(2.0))})); }),
            "DAE(EQUATION(a,b)\nVAR(x, " + std::string(11, ' ') + ", binding: 2.0  comment:)\n)");
  EXPECT_EQ(DAEUtil::dumpOperatorString(ADD{ET_REAL{}}), " ADD ");
  EXPECT_EQ(DAEUtil::dumpOperatorString(NEQUAL{ET_REAL{}}), " NEQUAL ");
  EXPECT_EQ(DAEUtil::dumpOperatorString(USERDEFINED{Absyn::QUALIFIED{"P", Absyn::IDENT{"plus"}}}),
            " Userdefined:P.plus ");
}

TEST_F(DAEUtilDumpsTest, GraphvizListsTenVariablesAndRefusesUnsupportedKinds) {
  std::vector<Element> vars;
  for (int i = 1; i <= 12; ++i) vars.push_back(var(cr("v" + std::to_string(i))));
  // With a limit of 10, twelve variables give ten names plus one "..." line, hence eleven entries.
  const auto lines = DAEUtil::buildGrStrlist(vars, DAEUtil::buildGrVarStr, 10);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9], "v10");
  EXPECT_EQ(lines[10], "...");
  // Exactly ten variables reach the limit without passing it, so no "..." is added.
  EXPECT_EQ(DAEUtil::buildGrStrlist({vars.begin(), vars.begin() + 10}, DAEUtil::buildGrVarStr, 10).size(), 10u);
  // The quotes come out escaped: the result holds a backslash before each quote around abc.
  EXPECT_EQ(DAEUtil::buildGrVarStr(var(cr("x"), Exp(SCONST{"abc"}))), "x = \\\"abc\\\"");
  EXPECT_TRUE(DAEUtil::buildGrVars({}).empty());
  EXPECT_THROW(DAEUtil::buildGrList({eq(ref(cr("x")), real(1.0)), comp("c", {when(ref(cr("x")))})}), Failure);
  EXPECT_THROW(DAEUtil::buildGrVarStr(eq(ref(cr("x")), real(1.0))), Failure);
}

TEST_F(DAEUtilDumpsTest, ModelicaFormJoinsNamesWithUnderscores) {
  const ComponentRef ab = qual("a", "b");
  // The joined name takes the type of the outer part, ET_OTHER, not the ET_REAL of b.
  EXPECT_EQ(DAEUtil::toModelicaFormCref(ab), ComponentRef(CREF_IDENT{"a_b", ET_OTHER{}, {}}));
  // A wildcard has no identifiers to join, so the conversion throws.
  EXPECT_THROW(DAEUtil::toModelicaFormCref(WILD{}), Failure);
  const DAElist out = DAEUtil::toModelicaForm(
      dae({var(ab, ref(qual("c", "d"))), eq(ref(ab), BINARY{ref(qual("c", "d")), ADD{ET_REAL{}}, real(1.0)})}));
  // Both sides go through dumpStr, so the models are compared as text. The names inside the
  // binding and inside the sum must be converted too, not just the variable's own.
  EXPECT_EQ(DAEUtil::dumpStr(out), DAEUtil::dumpStr(dae({var(CREF_IDENT{"a_b", ET_OTHER{}, {}},
                                                             ref(CREF_IDENT{"c_d", ET_OTHER{}, {}})),
                                                         eq(ref(CREF_IDENT{"a_b", ET_OTHER{}, {}}),
                                                            BINARY{ref(CREF_IDENT{"c_d", ET_OTHER{}, {}}),
                                                                   ADD{ET_REAL{}}, real(1.0)})})));
  // One element of a kind the conversion does not cover fails the whole call.
  EXPECT_THROW(DAEUtil::toModelicaFormElts({REINIT{cr("x"), real(1.0), emptyElementSource}}), Failure);
}

TEST_F(DAEUtilDumpsTest, RecordValueOfBoundVariablesInElementOrder) {
  const Absyn::Path r = Absyn::IDENT{"R"};
  const Env::Env env;
  // No elements is not a failure: the result is a record with empty value and name lists.
  auto [c0, empty] = Ceval::daeToRecordValue(Env::emptyCache(), env, r, {}, false);
  EXPECT_EQ(empty, Values::Value(Values::RECORD{r, {}, {}, -1}));
  auto [c1, rec] = Ceval::daeToRecordValue(Env::emptyCache(), env, r,
                                             {var(cr("a"), real(1.5)), var(qual("b", "c"), real(2.0))}, false);
  // Field names keep the dotted form b.c here, in contrast to the underscore form above.
  EXPECT_EQ(rec, Values::Value(Values::RECORD{r, {Values::REAL{1.5}, Values::REAL{2.0}}, {"a", "b.c"}, -1}));
  // An unbound variable fails the whole; under failtrace the failing element
  // is named first, then each element before it.
  const std::vector<Element> elements{var(cr("a"), real(1.5)), var(cr("u"))};
  // The same elements are tried first without the flag, to show that the failure itself prints
  // nothing.
  EXPECT_THROW(Ceval::daeToRecordValue(Env::emptyCache(), env, r, elements, false), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  ZubOptions::parseArgs({"+d=failtrace"});
  // The error buffer was just found empty, so the exact comparison below sees this call's lines
  // alone.
  EXPECT_THROW(Ceval::daeToRecordValue(Env::emptyCache(), env, r, elements, false), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- DAEUtil.daeToRecordValue failed on: " + DAEUtil::dumpDebugDAE(dae({elements[1]})) + "\n" +
                "- DAEUtil.daeToRecordValue failed on: " + DAEUtil::dumpDebugDAE(dae({elements[0]})) + "\n");
}

}  // namespace
