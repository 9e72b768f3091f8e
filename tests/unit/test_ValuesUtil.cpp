#include "frontend/ValuesUtil.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Values;

namespace {

static_assert(ctorIndex<Value, INTEGER>() == 0);
static_assert(ctorIndex<Value, REAL>() == 1);
static_assert(ctorIndex<Value, ENUM>() == 4);
static_assert(ctorIndex<Value, ARRAY>() == 5);
static_assert(ctorIndex<Value, RECORD>() == 10);
static_assert(ctorIndex<Value, NORETCALL>() == 13);

TEST(ValuesUtil, ReverseMatrix) {
  const struct {
    Value in, expected;
  } cases[] = {
      {INTEGER{1}, INTEGER{1}},
      {ARRAY{{}}, ARRAY{{}}},
      {ARRAY{{INTEGER{1}, INTEGER{2}, INTEGER{3}}}, ARRAY{{INTEGER{3}, INTEGER{2}, INTEGER{1}}}},
      {ARRAY{{ARRAY{{REAL{1}, REAL{2}}}, ARRAY{{REAL{3}}}}},
       ARRAY{{ARRAY{{REAL{3}}}, ARRAY{{REAL{2}, REAL{1}}}}}},
      // Only arrays are reversed, not lists or tuples inside them.
      {ARRAY{{LIST{{INTEGER{1}, INTEGER{2}}}, STRING{"s"}}},
       ARRAY{{STRING{"s"}, LIST{{INTEGER{1}, INTEGER{2}}}}}},
      {TUPLE{{INTEGER{1}, INTEGER{2}}}, TUPLE{{INTEGER{1}, INTEGER{2}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ValuesUtil::reverseMatrix(c.in), c.expected);
}

TEST(Values, StructuralEquality) {
  EXPECT_EQ(Value(REAL{0.0}), Value(REAL{-0.0}));
  EXPECT_NE(Value(REAL{NAN}), Value(REAL{NAN}));
  EXPECT_NE(Value(INTEGER{1}), Value(REAL{1.0}));
  Value rec = RECORD{Absyn::IDENT{"R"}, {INTEGER{1}}, {"a"}, -1};
  EXPECT_EQ(rec, Value(RECORD{Absyn::IDENT{"R"}, {INTEGER{1}}, {"a"}, -1}));
  EXPECT_NE(rec, Value(RECORD{Absyn::IDENT{"R"}, {INTEGER{1}}, {"b"}, -1}));
  EXPECT_EQ(Value(OPTION{std::nullopt}), Value(OPTION{std::nullopt}));
  EXPECT_NE(Value(OPTION{Value(NORETCALL{})}), Value(OPTION{std::nullopt}));
}

}  // namespace
