// Path equality and text, inner/outer tests, type specification equality.
#include "model/ModUtil.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "base/ZubOptions.hpp"

namespace {

using Absyn::Path;

// A.B.C from {"A", "B", "C"}.
Path path(const std::vector<std::string>& ids) {
  // Needs at least one name, since back() on an empty vector is undefined.
  Path p = Absyn::IDENT{ids.back()};
  // Wraps from the last name outwards: {"A", "B", "C"} becomes C, then B.C, then A.B.C. The
  // condition compares i before decrementing it, so the body still runs for index 0 and the
  // unsigned index is not used after it wraps.
  for (size_t i = ids.size() - 1; i-- > 0;) p = Absyn::QUALIFIED{ids[i], p};
  return p;
}
Path fq(const Path& p) { return Absyn::FULLYQUALIFIED{p}; }

TEST(ModUtil, PathEqual) {
  struct Case {
    Path a, b;
    bool expected;
  };
  // A fully qualified wrapper is ignored on either side and when doubled, while a differing last
  // name, a differing length and a differing letter case each make the paths unequal.
  const std::vector<Case> cases = {{path({"A", "B"}), fq(path({"A", "B"})), true},
                                   {fq(path({"A", "B"})), path({"A", "B"}), true},
                                   {fq(fq(path({"A"}))), fq(path({"A"})), true},
                                   {path({"A", "B"}), path({"A", "C"}), false},
                                   {path({"A"}), path({"A", "B"}), false},
                                   {path({"a"}), path({"A"}), false}};
  for (const auto& c : cases) EXPECT_EQ(ModUtil::pathEqual(c.a, c.b), c.expected);
}

TEST(ModUtil, PathTexts) {
  // pathString takes its separator from process-wide options, so the dotted texts below hold only
  // from a reset state.
  ZubOptions::resetState();
  EXPECT_EQ(ModUtil::pathString2(path({"A", "B", "C"}), "/"), "A/B/C");
  EXPECT_EQ(ModUtil::pathString2(fq(path({"A", "B"})), "."), "A.B");
  EXPECT_EQ(ModUtil::pathString(path({"A", "B"})), "A.B");
  EXPECT_EQ(ModUtil::optPathString(std::nullopt), "");
  EXPECT_EQ(ModUtil::optPathString(path({"x"})), "x");
  // With +m the separator becomes two underscores. The reset that follows keeps this setting from
  // reaching later checks and tests.
  ZubOptions::parseArgs({"+m"});
  EXPECT_EQ(ModUtil::pathString(path({"A", "B"})), "A__B");
  ZubOptions::resetState();

  // Underscores inside a name are doubled before the names are joined, so a joining "_" can be
  // told from one that was written: b_c turns into b__c, giving A_b__c.
  EXPECT_EQ(ModUtil::pathStringReplaceDot(path({"A", "b_c"}), "_"), "A_b__c");
  EXPECT_EQ(ModUtil::pathStringReplaceDot(path({"x_y"}), "_"), "x__y");
  EXPECT_EQ(ModUtil::pathStringReplaceDot(path({"A", "B"}), ""), "AB");
  EXPECT_EQ(ModUtil::pathStringReplaceDot(path({"Modelica", "Blocks", "My_Block"}), "_"), "Modelica_Blocks_My__Block");
}

TEST(ModUtil, InnerOuter) {
  using IO = Absyn::InnerOuter;
  struct Case {
    IO io;
    bool inner, outer, pureOuter, unspecified;
  };
  // INNEROUTER counts as both inner and outer, so isPureOuter is what tells it from OUTER.
  const std::vector<Case> cases = {{IO::INNER, true, false, false, false},
                                   {IO::OUTER, false, true, true, false},
                                   {IO::INNEROUTER, true, true, false, false},
                                   {IO::UNSPECIFIED, false, false, false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(ModUtil::isInner(c.io), c.inner);
    EXPECT_EQ(ModUtil::isOuter(c.io), c.outer);
    EXPECT_EQ(ModUtil::isPureOuter(c.io), c.pureOuter);
    EXPECT_EQ(ModUtil::isUnspecified(c.io), c.unspecified);
    EXPECT_TRUE(ModUtil::innerOuterEqual(c.io, c.io));
  }
  EXPECT_FALSE(ModUtil::innerOuterEqual(IO::INNER, IO::UNSPECIFIED));
}

TEST(ModUtil, TypeSpecEqualAndSubscript) {
  Absyn::TypeSpec a = Absyn::TPATH{path({"Real"}), std::nullopt};
  Absyn::TypeSpec b = Absyn::TPATH{path({"Real"}), std::nullopt};
  Absyn::TypeSpec c = Absyn::TPATH{path({"Integer"}), std::nullopt};
  EXPECT_TRUE(ModUtil::typeSpecEqual(a, b));
  EXPECT_FALSE(ModUtil::typeSpecEqual(a, c));
  Absyn::Exp e = Absyn::INTEGER{3};
  Absyn::Subscript s = ModUtil::makeSubscript(e);
  // Stops the test on a wrong alternative, so as<SUBSCRIPT>() below is reached only when it
  // applies.
  ASSERT_NE(s.is<Absyn::SUBSCRIPT>(), nullptr);
  EXPECT_EQ(s.ctor(), 1u);
  EXPECT_EQ(s.as<Absyn::SUBSCRIPT>().subScript, e);
}

TEST(ModUtil, InitModuleRunsOnce) {
  // The second call has to return normally as well; the test passes once both have done so.
  ModUtil::initModule();
  ModUtil::initModule();
  SUCCEED();
}

}  // namespace
