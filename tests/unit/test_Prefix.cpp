// Instance prefixes: the prefix operations with their failures.
#include "frontend/Prefix.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "frontend/ClassInf.hpp"
#include "runtime/PrintBuffer.hpp"
#include "runtime/ZubOptions.hpp"

namespace {

using namespace Prefix;

const DAE::ExpType REAL = DAE::ET_REAL{};
const DAE::ExpType T0 = DAE::ET_COMPLEX{Absyn::IDENT{""}, {}, ClassInf::UNKNOWN{Absyn::IDENT{""}}};

DAE::ComponentRef id(const std::string& name, std::vector<DAE::Subscript> subs = {}) {
  return DAE::CREF_IDENT{name, REAL, subs};
}

// a, then a.b[2, 3].
Prefix::Prefix ab() {
  return prefixAdd("b", {2, 3}, prefixAdd("a", {}, NOPRE{}, SCode::Variability::VAR),
                   SCode::Variability::PARAM);
}
Prefix::Prefix plainAb() {
  return prefixAdd("b", {}, prefixAdd("a", {}, NOPRE{}, SCode::Variability::VAR),
                   SCode::Variability::VAR);
}

TEST(PrefixOps, BuildAndPrint) {
  Prefix::Prefix p = ab();
  EXPECT_EQ(p, Prefix::Prefix(PREFIX{PRE{"b", {2, 3}, PRE{"a", {}, NOCOMPPRE{}}}, SCode::Variability::PARAM}));
  EXPECT_EQ(printPrefixStr(p), "a.b[]");
  EXPECT_EQ(printPrefixStr(NOPRE{}), "<NOPRE>");
  Prefix::Prefix abc = prefixAdd("c", {}, p, SCode::Variability::VAR);
  EXPECT_EQ(printPrefixStr(abc), "a.b[].c");
  EXPECT_EQ(printPrefixStr(prefixFirst(abc)), "c");
  EXPECT_EQ(printPrefixStr(prefixLast(abc)), "a");
  EXPECT_EQ(printPrefixStr(prefixStripLast(abc)), "b[].c");
  EXPECT_EQ(Absyn::pathString(prefixToPath(abc)), "c.b.a");
  EXPECT_EQ(Absyn::pathString(prefixPath(Absyn::IDENT{"P"}, abc)), "a.b.c.P");
  EXPECT_EQ(prefixPath(Absyn::IDENT{"P"}, NOPRE{}), Absyn::Path(Absyn::IDENT{"P"}));
  PrintBuffer::clear();
  printPrefix(abc);
  EXPECT_EQ(PrintBuffer::contents(), "a.b[].c");
}

TEST(PrefixOps, References) {
  DAE::ComponentRef x = id("x", {DAE::INDEX{DAE::ICONST{1}}});
  EXPECT_EQ(prefixCref(NOPRE{}, x), x);
  DAE::ComponentRef r = prefixCref(ab(), x);
  // The prefix's parts carry T0 and their indices; x keeps its own.
  EXPECT_EQ(r, DAE::ComponentRef(DAE::CREF_QUAL{
                   "a", T0, {},
                   DAE::CREF_QUAL{"b", T0, {DAE::INDEX{DAE::ICONST{2}}, DAE::INDEX{DAE::ICONST{3}}}, x}}));
  EXPECT_EQ(Exp::printComponentRefStr(prefixToCref(ab())), "a.b[2,3]");
  EXPECT_FALSE(prefixToCrefOpt(NOPRE{}).has_value());
  EXPECT_EQ(prefixToCrefOpt(ab()), prefixToCref(ab()));
  EXPECT_EQ(prefixCrefList(plainAb(), {id("x"), id("y")}).size(), 2u);
  EXPECT_FALSE(succeeds([] { prefixToCref(NOPRE{}); }));
}

// A prefix stripped of its only component has no components: the
// operations that need one fail, prefixCref hands its reference back.
TEST(PrefixOps, PrefixWithoutComponents) {
  Prefix::Prefix empty = prefixStripLast(prefixAdd("a", {}, NOPRE{}, SCode::Variability::VAR));
  EXPECT_EQ(empty, Prefix::Prefix(PREFIX{NOCOMPPRE{}, SCode::Variability::VAR}));
  EXPECT_EQ(prefixCref(empty, id("x")), id("x"));
  EXPECT_FALSE(succeeds([&] { printPrefixStr(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixToCref(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixToCrefOpt(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixPath(Absyn::IDENT{"P"}, empty); }));
  EXPECT_FALSE(succeeds([&] { prefixFirst(empty); }));
  EXPECT_FALSE(succeeds([&] { prefixFirst(NOPRE{}); }));
  EXPECT_EQ(prefixStripLast(NOPRE{}), Prefix::Prefix(NOPRE{}));
}

}  // namespace
