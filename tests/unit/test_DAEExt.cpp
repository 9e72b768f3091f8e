/*
 * Exercises the state that the DAEExt functions share: marks on variables and equations, the list
 * of differentiated equations, and the number, low-link, V and F vectors. The calls take no
 * object, so values stored by one test would still be there in the next; the fixture therefore
 * resets the state before and after each test. The tests write through the setters and read back
 * through the getters or captured standard output. Vector positions count from 1.
 */
#include "backend/DAEExt.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/Union.hpp"

namespace {

using Longs = std::vector<long>;

class DAEExtTest : public testing::Test {
 protected:
  void SetUp() override { DAEExt::resetState(); }
  void TearDown() override { DAEExt::resetState(); }
};

TEST_F(DAEExtTest, MarksAreSetsListedDecreasing) {
  DAEExt::vMark(3);
  DAEExt::vMark(1);
  DAEExt::vMark(3);
  EXPECT_EQ(DAEExt::getVMarks(), (Longs{3, 1}));
  EXPECT_TRUE(DAEExt::getVMark(3));
  EXPECT_FALSE(DAEExt::getVMark(2));
  DAEExt::eMark(5);
  DAEExt::eMark(9);
  EXPECT_EQ(DAEExt::getEMarks(), (Longs{9, 5}));
  EXPECT_TRUE(DAEExt::getEMark(5));
  DAEExt::markDifferentiated(4);
  DAEExt::markDifferentiated(2);
  // Empties both mark sets at once but leaves the differentiated equations, which have a clear of
  // their own.
  DAEExt::initMarks();
  EXPECT_EQ(DAEExt::getVMarks(), Longs{});
  EXPECT_EQ(DAEExt::getEMarks(), Longs{});
  EXPECT_EQ(DAEExt::getDifferentiatedEqns(), (Longs{4, 2}));
  DAEExt::clearDifferentiated();
  EXPECT_EQ(DAEExt::getDifferentiatedEqns(), Longs{});
}

TEST_F(DAEExtTest, MarksOfAnyNumberKeepOneOrder) {
  // Numbers of a system and numbers far outside it (negative, beyond any
  // system) are listed in one decreasing order; a cleared mark can be set again.
  const long far = 1L << 40;
  // Six calls leave five marks, since 7 is given twice.
  for (long x : {7L, -2L, far, 0L, 7L, 3L}) DAEExt::eMark(x);
  EXPECT_EQ(DAEExt::getEMarks(), (Longs{far, 7, 3, 0, -2}));
  EXPECT_TRUE(DAEExt::getEMark(far));
  EXPECT_TRUE(DAEExt::getEMark(-2));
  EXPECT_FALSE(DAEExt::getEMark(-3));
  EXPECT_FALSE(DAEExt::getEMark(100000));
  DAEExt::initMarks();
  EXPECT_FALSE(DAEExt::getEMark(7));
  EXPECT_FALSE(DAEExt::getEMark(far));
  DAEExt::eMark(3);
  EXPECT_EQ(DAEExt::getEMarks(), (Longs{3}));
}

TEST_F(DAEExtTest, NumberAndLowLinkVectors) {
  DAEExt::initNumber(6);
  for (long i = 1; i <= 6; ++i) DAEExt::setNumber(i, 10 * i);
  // A shorter init zeroes positions 1 to 4 only and does not shrink the vector: 5 and 6 keep 50
  // and 60, and 7 is the first position past the end.
  DAEExt::initNumber(4);
  EXPECT_EQ(DAEExt::getNumber(1), 0);
  EXPECT_EQ(DAEExt::getNumber(4), 0);
  EXPECT_EQ(DAEExt::getNumber(5), 50);
  EXPECT_EQ(DAEExt::getNumber(6), 60);
  DAEExt::setNumber(2, 7);
  EXPECT_EQ(DAEExt::getNumber(2), 7);
  DAEExt::initLowLink(2);
  DAEExt::setLowLink(2, 3);
  EXPECT_EQ(DAEExt::getLowLink(2), 3);
  // Positions outside the vector fail instead of reading past it.
  EXPECT_THROW(DAEExt::getNumber(0), Failure);
  EXPECT_THROW(DAEExt::getNumber(7), Failure);
  // Unlike setV and setF, this setter does not lengthen its vector, here of length 2.
  EXPECT_THROW(DAEExt::setLowLink(3, 1), Failure);
}

TEST_F(DAEExtTest, VAndFVectors) {
  // Setting position 5 of an empty vector lengthens it to 5 and fills positions 1 to 4 with zero.
  DAEExt::setV(5, 9);
  for (long i = 1; i <= 4; ++i) EXPECT_EQ(DAEExt::getV(i), 0);
  EXPECT_EQ(DAEExt::getV(5), 9);
  EXPECT_THROW(DAEExt::getV(6), Failure);
  DAEExt::initF(0, 10);
  EXPECT_THROW(DAEExt::getF(1), Failure);  // reserving does not lengthen
  DAEExt::setF(1, 2);
  EXPECT_EQ(DAEExt::getF(1), 2);
}

TEST_F(DAEExtTest, Dumps) {
  DAEExt::vMark(2);
  DAEExt::vMark(1);
  DAEExt::eMark(4);
  testing::internal::CaptureStdout();
  // The dump lists marks in increasing order, the reverse of getVMarks.
  DAEExt::dumpMarkedVariables();
  DAEExt::dumpMarkedEquations();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "marked variables\n================\nvar 1\nvar 2\n"
            "marked equations\n================\neqn 4\n");
}

}  // namespace
