// Checks shared by the equation-system tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/DAELow.hpp"
#include "backend/DAELow/lookup.hpp"
#include "model/Exp.hpp"

namespace daelow_test {

// The parts of two containers that equality leaves out: each bucket's text
// index (its slots, chains and marks) and irregular entries, and the
// capacity of the variable array.
inline void expectSameIndexes(const DAELow::Variables& a, const DAELow::Variables& b) {
  EXPECT_EQ(a.varArr.arrSize, b.varArr.arrSize);
  EXPECT_EQ(a.varArr.varOptArr.size(), b.varArr.varOptArr.size());
  ASSERT_EQ(a.crefIdxLstArr.size(), b.crefIdxLstArr.size());
  for (size_t k = 0; k < a.crefIdxLstArr.size(); ++k) {
    const DAELow::RefBucketContents& x = a.crefIdxLstArr.vec()[k].read();
    const DAELow::RefBucketContents& y = b.crefIdxLstArr.vec()[k].read();
    EXPECT_EQ(x.irregular, y.irregular) << "bucket " << k;
    EXPECT_EQ(x.byText.used, y.byText.used) << "bucket " << k;
    EXPECT_EQ(x.byText.previous, y.byText.previous) << "bucket " << k;
    ASSERT_EQ(x.byText.slots.size(), y.byText.slots.size()) << "bucket " << k;
    for (size_t i = 0; i < x.byText.slots.size(); ++i) {
      EXPECT_EQ(x.byText.slots[i].tag, y.byText.slots[i].tag) << "bucket " << k << " slot " << i;
      EXPECT_EQ(x.byText.slots[i].word, y.byText.slots[i].word) << "bucket " << k << " slot " << i;
    }
  }
}

// What DAELow.dump prints of the system.
inline std::string dumped(const DAELow::DAELow& d) {
  testing::internal::CaptureStdout();
  DAELow::dump(d);
  return testing::internal::GetCapturedStdout();
}

// What the lookups by reference give for r (its numbers, the list lookup,
// existence with the line it prints), as one line.
inline std::string referenceLookups(const DAELow::Variables& vs, const DAE::ComponentRef& r) {
  namespace ExpM = ::Exp;
    std::string line = ExpM::printComponentRefStr(r) + ":";
    if (auto f = DAELow::getVarNumbers(r, vs))
      for (long n : *f)
        line += " " + std::to_string(n) + "=" + ExpM::printComponentRefStr(DAELow::getVarAt(vs, n).varName);
    else
      line += " none";
    std::vector<long> into;
    line += DAELow::getVarNumbersInto(r, vs, into) ? " into" : " not-into";
    for (long n : into) line += " " + std::to_string(n);
    ::testing::internal::CaptureStdout();
    line += DAELow::existsVar(r, vs) ? " exists" : " absent";
    line += " [" + ::testing::internal::GetCapturedStdout() + "]";
  return line;
}

// Every bucket entry of the container, as its printed reference and
// position.
inline std::vector<std::string> bucketEntries(const DAELow::Variables& vs) {
  std::vector<std::string> out;
  for (const DAELow::RefBucket& b : vs.crefIdxLstArr.vec())
    for (const DAELow::RefIndexEntry& e : b.read().entries)
      out.push_back(::Exp::printComponentRefStr(e.cref) + "@" + std::to_string(e.index));
  return out;
}

}  // namespace daelow_test
