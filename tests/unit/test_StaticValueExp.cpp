// Run-time values as constant expressions: scalars, enumeration literals,
// arrays and matrices, records, options, and the values without a form.
#include <gtest/gtest.h>

#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"

namespace {

namespace V = Values;

V::Value vi(long i) { return V::INTEGER{i}; }
DAE::Exp ic(long i) { return DAE::ICONST{i}; }
V::Value varr(std::vector<V::Value> v) { return V::ARRAY{std::move(v)}; }

class ValueExp : public ::testing::Test {
 protected:
  void SetUp() override {
    ZubOptions::resetState();
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
};

TEST_F(ValueExp, ScalarsArraysAndMatrices) {
  EXPECT_EQ(Static::valueExp(vi(3)), DAE::Exp(ic(3)));
  EXPECT_EQ(Static::valueExp(V::BOOL{true}), DAE::Exp(DAE::BCONST{true}));
  EXPECT_EQ(Static::valueExp(varr({})), DAE::Exp(DAE::ARRAY{DAE::ET_OTHER{}, false, {}}));
  EXPECT_EQ(Static::valueExp(varr({vi(1), vi(2), vi(3)})),
            DAE::Exp(DAE::ARRAY{DAE::ET_ARRAY{DAE::ET_INT{}, {3}}, true, {ic(1), ic(2), ic(3)}}));

  // Two rows of two: a matrix in row order; its type carries rows and columns.
  const DAE::Exp m = Static::valueExp(varr({varr({vi(1), vi(2)}), varr({vi(3), vi(4)})}));
  const auto& mx = m.as<DAE::MATRIX>();
  EXPECT_EQ(mx.rowCount, 2);
  ASSERT_EQ(mx.rows.size(), 2u);
  EXPECT_EQ(mx.rows[1], (std::vector<DAE::MatrixEntry>{{ic(3), true}, {ic(4), true}}));
  // Three rows of two: the type says 3 by 2.
  const DAE::Exp m3 = Static::valueExp(varr({varr({vi(1), vi(2)}), varr({vi(3), vi(4)}), varr({vi(5), vi(6)})}));
  EXPECT_EQ(m3.as<DAE::MATRIX>().type, DAE::ExpType(DAE::ET_ARRAY{DAE::ET_INT{}, {3, 2}}));

  // Rows of unequal length stay an array of row arrays.
  const DAE::Exp ragged = Static::valueExp(varr({varr({vi(1), vi(2)}), varr({vi(3)})}));
  const auto& ra = ragged.as<DAE::ARRAY>();
  EXPECT_FALSE(ra.scalar);
  EXPECT_TRUE(ra.elements[1].is<DAE::ARRAY>());
  // Three dimensions: an array of matrices.
  const DAE::Exp cube = Static::valueExp(varr({varr({varr({vi(1)}), varr({vi(2)})}), varr({varr({vi(3)}), varr({vi(4)})})}));
  EXPECT_FALSE(cube.as<DAE::ARRAY>().scalar);
  EXPECT_TRUE(cube.as<DAE::ARRAY>().elements[0].is<DAE::MATRIX>());
}

TEST_F(ValueExp, RecordsOptionsAndFailures) {
  const V::Value rec = V::RECORD{Absyn::IDENT{"R"}, {V::REAL{1.5}}, {"x"}, -1};
  const DAE::Exp call = Static::valueExp(rec);
  EXPECT_EQ(call, DAE::Exp(DAE::CALL{Absyn::IDENT{"R"}, {DAE::RCONST{1.5}}, false, false,
                                     DAE::ET_COMPLEX{Absyn::IDENT{"R"}, {DAE::ExpVar{"x", DAE::ET_REAL{}}},
                                                     ClassInf::RECORD{Absyn::IDENT{"R"}}},
                                     DAE::InlineType::NO_INLINE}));
  EXPECT_EQ(Static::valueExp(V::OPTION{std::nullopt}), DAE::Exp(DAE::META_OPTION{std::nullopt}));
  EXPECT_EQ(Static::valueExp(V::OPTION{vi(1)}), DAE::Exp(DAE::META_OPTION{ic(1)}));
  EXPECT_EQ(Static::valueExp(V::RECORD{Absyn::IDENT{"U"}, {vi(1)}, {"a"}, 2}),
            DAE::Exp(DAE::METARECORDCALL{Absyn::IDENT{"U"}, {ic(1)}, {"a"}, 2}));

  EXPECT_FALSE(succeeds([] { Static::valueExp(V::META_ARRAY{{}}); }));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  // A failing element fails its tuple too (the queue keeps one copy of the
  // repeated message).
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_FALSE(succeeds([] { Static::valueExp(V::TUPLE{{V::META_ARRAY{{}}}}); }));
  const std::string err = PrintBuffer::errorContents();
  EXPECT_EQ(err.find("Static.valueExp failed for "), 0u);
  EXPECT_NE(err.find("\n\nStatic.valueExp failed for "), std::string::npos);
}

}  // namespace
