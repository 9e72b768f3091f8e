#include "frontend/Absyn.hpp"

#include <gtest/gtest.h>

using namespace Absyn;

namespace {

// a.b[1].c as the walker builds it.
ComponentRef crefABC() {
  return CREF_QUAL{"a", {}, CREF_QUAL{"b", {SUBSCRIPT{INTEGER{1}}}, CREF_IDENT{"c", {}}}};
}

TEST(AbsynTypes, BuildsAndComparesStructurally) {
  Exp e1 = BINARY{INTEGER{1}, Operator::ADD, CREF{crefABC()}};
  Exp e2 = BINARY{INTEGER{1}, Operator::ADD, CREF{crefABC()}};
  Exp e3 = BINARY{INTEGER{1}, Operator::SUB, CREF{crefABC()}};
  EXPECT_EQ(e1, e2);
  EXPECT_NE(e1, e3);
  EXPECT_EQ(e1.ctor(), 5u);
  const auto& rest = e1.as<BINARY>().exp2.as<CREF>().componentRef.as<CREF_QUAL>().componentRef;
  EXPECT_EQ(rest.as<CREF_QUAL>().subScripts.size(), 1u);
}

TEST(AbsynTypes, FieldlessRecordsAreBoxedNotImmediates) {
  Restriction r = R_CLASS{};
  EXPECT_EQ(r.ctor(), 0u);
  Algorithm brk = ALG_BREAK{};
  EXPECT_EQ(brk.ctor(), 7u);
  EXPECT_EQ(static_cast<int>(Operator::ADD), 0);
  Within top = TOP{};
  EXPECT_EQ(top.ctor(), 1u);
  EXPECT_NE(top, Within{WITHIN{IDENT{"P"}}});
}

TEST(AbsynTypes, ProgramOfOneClass) {
  Class c = CLASS{"M", false, false, false, R_MODEL{}, PARTS{{PUBLIC{{}}}, std::nullopt}, dummyInfo};
  Program p = PROGRAM{{c}, TOP{}, TimeStamp{0.0, 1.0}};
  EXPECT_EQ(p->classes.size(), 1u);
  EXPECT_EQ(p->classes[0]->name, "M");
  EXPECT_EQ(p->classes[0]->info, dummyInfo);
  Exp vb = VALUEBLOCK{{}, VALUEBLOCKALGORITHMS{{}}, BOOL{true}};
  EXPECT_EQ(vb.ctor(), 23u);
}

}  // namespace
