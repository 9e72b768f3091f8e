// Structural analysis of the equation system: the helpers that need no
// containers (flat positions, successors in the block graph).
#include <gtest/gtest.h>

#include <algorithm>

#include "backend/DAELow.hpp"
#include "backend/DAEExt.hpp"
#include "base/ErrorQueue.hpp"

namespace {

TEST(DAELowStructure, CalcPlace) {
  const struct {
    std::vector<long> subs, dims;
    long place;
  } rows[] = {
      {{}, {}, 0},
      {{7}, {}, 7},
      {{7}, {2, 3}, 7},
      {{2, 3}, {4, 5}, 13},
      // Three subscripts fold row-major: (1*3 + 2)*4 + 3.
      {{1, 2, 3}, {2, 3, 4}, 23},
  };
  for (const auto& r : rows) EXPECT_EQ(DAELow::calcPlace(r.subs, r.dims), r.place);
  for (const auto& bad : {std::pair<std::vector<long>, std::vector<long>>{{2, 3}, {4}},
                          std::pair<std::vector<long>, std::vector<long>>{{}, {4}},
                          std::pair<std::vector<long>, std::vector<long>>{{1, 2, 3}, {2, 3}}}) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(DAELow::calcPlace(bad.first, bad.second), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-calcPlace failed\n");
  }
}

TEST(DAELowStructure, ReachableNodes) {
  // Equation 1 computes x1 (a state used as itself by equation 2: -1),
  // equation 2 computes x2, which equations 1 and 3 use.
  DAELow::IncidenceMatrix m(std::vector<std::vector<long>>{{1, 2}, {-1, 2}, {2, 3}});
  DAELow::IncidenceMatrixT mt(std::vector<std::vector<long>>{{1, -2}, {1, 2, 3}, {3}});
  const std::vector<long> ass1{1, 2, 3}, ass2{1, 2, 3};
  EXPECT_EQ(DAELow::reachableNodes(1, m, mt, ass1, ass2), (std::vector<long>{}));
  EXPECT_EQ(DAELow::reachableNodes(2, m, mt, ass1, ass2), (std::vector<long>{1, 3}));
  // An unmatched equation has no successors to compute.
  EXPECT_THROW(DAELow::reachableNodes(1, m, mt, ass1, {0, 2, 3}), Failure);
  // Nor does one whose variable row does not hold it.
  EXPECT_THROW(DAELow::reachableNodes(3, m, mt, ass1, {1, 2, 1}), Failure);
}

}  // namespace

namespace {

// The transpose of a matrix written by hand (rows of signed variable
// numbers), as many rows as equations.
DAELow::IncidenceMatrixT transposed(const std::vector<std::vector<long>>& rows) {
  std::vector<std::vector<long>> t(rows.size());
  for (size_t v = 1; v <= rows.size(); ++v)
    for (size_t e = 1; e <= rows.size(); ++e) {
      const auto& r = rows[e - 1];
      if (std::find(r.begin(), r.end(), static_cast<long>(v)) != r.end())
        t[v - 1].push_back(static_cast<long>(e));
      else if (std::find(r.begin(), r.end(), -static_cast<long>(v)) != r.end())
        t[v - 1].push_back(-static_cast<long>(e));
    }
  return DAELow::IncidenceMatrixT(t);
}

TEST(DAELowStructure, StrongComponentsOrders) {
  // Equation e computes variable e in every row below.
  const struct {
    std::vector<std::vector<long>> rows;
    std::vector<std::vector<long>> blocks;
  } rows[] = {
      {{{1}, {1, 2}}, {{1}, {2}}},
      {{{1, 2}, {1, 2}}, {{2, 1}}},
      {{{1}, {1, 2}, {1, 2, 3}}, {{1}, {2}, {3}}},
      {{{1}, {2}}, {{2}, {1}}},
      // A state used as itself is known: no edge.
      {{{1, -1}, {-1, 2}}, {{2}, {1}}},
      {{{1, 3}, {2, 1}, {3, 2}}, {{3, 2, 1}}},
      {{}, {}},
  };
  for (const auto& r : rows) {
    std::vector<long> ass;
    for (size_t i = 1; i <= r.rows.size(); ++i) ass.push_back(static_cast<long>(i));
    DAELow::IncidenceMatrix m(r.rows);
    EXPECT_EQ(DAELow::strongComponents(m, transposed(r.rows), ass, ass), r.blocks);
  }
}

TEST(DAELowStructure, StrongComponentsOfAnUnmatchedEquationFail) {
  ErrorQueue::clearMessages();
  const std::vector<std::vector<long>> rows{{1}, {1, 2}};
  EXPECT_THROW(DAELow::strongComponents(DAELow::IncidenceMatrix(rows), transposed(rows), {0, 2}, {0, 2}), Failure);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("Internal error sorting equations(strong components failed)"),
            std::string::npos);
}

}  // namespace

namespace {

TEST(DAELowStructure, AssignmentGrowth) {
  DAELow::Assignments a = DAELow::assignmentsCreate(3, 6, 0);
  DAELow::Assignments b = DAELow::assignmentsExpand(a, 4);
  EXPECT_EQ(b.size, 7);
  EXPECT_EQ(b.capacity, 8);
  EXPECT_EQ(DAELow::assignmentsVector(a).size(), 3u);
  // A full vector of size 1 or 2 grows by one slot.
  for (long n : {1L, 2L}) {
    DAELow::Assignments full = DAELow::assignmentsCreate(n, n, 0);
    DAELow::Assignments grown = DAELow::assignmentsExpand(full, 1);
    EXPECT_EQ(grown.size, n + 1);
    EXPECT_EQ(grown.capacity, n + 1);
  }
  // Writes inside the capacity are seen by every record of the array.
  DAELow::Assignments c = DAELow::assignmentsCreate(2, 4, 0);
  DAELow::Assignments d = DAELow::assignmentsAdd(c, 9);
  EXPECT_EQ(c.entries.vec()[2], 9);
  EXPECT_EQ(d.size, 3);
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::assignmentsSetnth(c, 4, 1), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "-assignments_setnth failed\n");
}

struct Matched {
  std::vector<long> ass1, ass2;
};

// Every equation searched in turn from cleared marks.
std::optional<Matched> match(const std::vector<std::vector<long>>& rows) {
  const long n = static_cast<long>(rows.size());
  DAELow::Assignments a1 = DAELow::assignmentsCreate(n, 2 * n, 0), a2 = DAELow::assignmentsCreate(n, 2 * n, 0);
  DAELow::IncidenceMatrix m(rows);
  for (long e = 1; e <= n; ++e) {
    DAEExt::initMarks();
    try {
      DAELow::pathFound(m, DAELow::IncidenceMatrixT(), e, a1, a2);
    } catch (const Failure&) {
      return std::nullopt;
    }
  }
  return Matched{DAELow::assignmentsVector(a1), DAELow::assignmentsVector(a2)};
}

TEST(DAELowStructure, AugmentingPaths) {
  // Equation 2 finds x taken and re-routes equation 1 to y.
  std::optional<Matched> r = match({{1, 2}, {1}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ass1, (std::vector<long>{2, 1}));
  EXPECT_EQ(r->ass2, (std::vector<long>{2, 1}));
  // A chain of re-routings three deep.
  r = match({{1, 2}, {2, 3}, {3, 4}, {1}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ass2, (std::vector<long>{2, 3, 4, 1}));
  // States used as themselves take no part.
  r = match({{-1, 2}, {1}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ass2, (std::vector<long>{2, 1}));
}

TEST(DAELowStructure, SingularSearchMarksWhatItVisited) {
  DAEExt::initMarks();
  DAELow::Assignments a1 = DAELow::assignmentsCreate(2, 4, 0), a2 = DAELow::assignmentsCreate(2, 4, 0);
  DAELow::IncidenceMatrix m(std::vector<std::vector<long>>{{1}, {1}});
  DAELow::pathFound(m, DAELow::IncidenceMatrixT(), 1, a1, a2);
  DAEExt::initMarks();
  EXPECT_THROW(DAELow::pathFound(m, DAELow::IncidenceMatrixT(), 2, a1, a2), Failure);
  EXPECT_EQ(DAEExt::getEMarks(), (std::vector<long>{2, 1}));
  EXPECT_EQ(DAEExt::getVMarks(), (std::vector<long>{1}));
  // The failed search changed no slot.
  EXPECT_EQ(DAELow::assignmentsVector(a1), (std::vector<long>{1, 0}));
  EXPECT_EQ(DAELow::assignmentsVector(a2), (std::vector<long>{1, 0}));
}

}  // namespace

namespace {

using Rows = std::vector<std::vector<long>>;

TEST(DAELowStructure, TransposeAndForms) {
  const struct {
    Rows m, t;
  } rows[] = {
      {{{1, -2}, {2}}, {{1}, {-1, 2}}},
      // + over -, each equation once.
      {{{2, -2, 2}, {-1}}, {{-2}, {1}}},
      // - before + in one row: + wins in either order.
      {{{-1, 1, -2}, {-2, 2, 1}}, {{1, 2}, {-1, 2}}},
      // Two equations, three variables: variable 3 gets no row.
      {{{1, 3}, {2, 3}}, {{1}, {2}}},
      // Entries 0 are passed over; a variable of several rows lists each once.
      {{{0, -1}, {1, 1}, {-1, 2}}, {{-1, 2, -3}, {3}, {}}},
      {{}, {}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(DAELow::transposeMatrix(DAELow::IncidenceMatrix(r.m)).vec(), r.t);
    for (long v = 1; v <= static_cast<long>(r.m.size()); ++v)
      EXPECT_EQ(DAELow::transposeRow(r.m, v, 1), r.t[static_cast<size_t>(v - 1)]);
  }
  EXPECT_EQ(DAELow::absIncidenceMatrix(DAELow::IncidenceMatrix(Rows{{-1, 2, 1}})).vec(), (Rows{{1, 2, 1}}));
  EXPECT_EQ(DAELow::varsInEqn(DAELow::IncidenceMatrix(Rows{{-1, 2, 2}}), 1), (std::vector<long>{2, 2}));
  for (long bad : {0L, 2L}) {
    testing::internal::CaptureStdout();
    EXPECT_THROW(DAELow::varsInEqn(DAELow::IncidenceMatrix(Rows{{1}}), bad), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "vars_in_eqn failed, indx=" + std::to_string(bad) + "\n");
  }
  EXPECT_EQ(DAELow::eqnsForVarWithStates(DAELow::IncidenceMatrixT(Rows{{-1, 3}}), 1), (std::vector<long>{1, 3}));
  testing::internal::CaptureStdout();
  EXPECT_THROW(DAELow::eqnsForVarWithStates(DAELow::IncidenceMatrixT(Rows{{-1, 3}}), 7), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "eqnsForVarWithStates failed, indx=7\n");
}

TEST(DAELowStructure, TransposedRowsAfterAChange) {
  // Equation 3 was appended with the row [2, 3].
  DAELow::IncidenceMatrix m(Rows{{1}, {1, 2}, {2, 3}});
  DAELow::IncidenceMatrixT mt(Rows{{1, 2}, {2}});
  DAELow::IncidenceMatrixT out = DAELow::updateTransposedMatrix({2, 3}, m, mt, {3});
  EXPECT_EQ(out.vec(), (Rows{{1, 2}, {2, 3}, {3}}));
  // An equation that now holds a state only as itself: the row gets -e
  // and keeps the other equations.
  DAELow::IncidenceMatrix m2(Rows{{1, 2}, {-1, 2}, {1}});
  DAELow::IncidenceMatrixT mt2(Rows{{1, 2, 3}, {1, 2}, {}});
  EXPECT_EQ(DAELow::updateTransposedMatrix({1}, m2, mt2, {2}).vec(), (Rows{{1, -2, 3}, {1, 2}, {}}));
  EXPECT_EQ(DAELow::updateTransposedMatrix({}, m2, mt2, {}).vec(), mt2.vec());
}

}  // namespace
