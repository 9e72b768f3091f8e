/*
 * Checks the runtime's string, integer, real, Boolean, list, array and debug-print functions
 * against fixed expected results. The tests pin down edge cases: which calls throw Failure, where
 * indices start at 0 or at 1, how bytes convert to integers, and what happens at the limits of a
 * 64-bit long. Most tests use local values; the output test resets the tick counter before reading
 * it, and the locale test changes a process-wide setting and puts it back. A few record types
 * declared near the end give the debug printer unions and wide records to walk.
 */
#include "base/Builtin.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

// NaN compares unequal even to itself, so results that should be NaN are tested with std::isnan or
// a comparison function, not with EXPECT_EQ.
const double nan_ = std::numeric_limits<double>::quiet_NaN();
const double inf_ = std::numeric_limits<double>::infinity();

TEST(BuiltinStrings, AppendLengthEquality) {
  EXPECT_EQ(stringAppend("", ""), "");
  EXPECT_EQ(stringLength(stringAppend("", "")), 0);
  EXPECT_EQ(stringAppend("ab", "cd"), "abcd");
  EXPECT_EQ(stringAppendList({}), "");
  EXPECT_EQ(stringAppendList({"a", "", "bc"}), "abc");
  EXPECT_TRUE(stringEqual(std::string("ab"), std::string("ab")));
  EXPECT_FALSE(stringEqual("ab", "abc"));
  EXPECT_TRUE(stringEqual(std::string("ab\0x", 4), "ab"));  // up to the first zero byte
  EXPECT_LT(stringCompare("abc", "abd"), 0);
  EXPECT_GT(stringCompare("\xe9", "a"), 0);  // bytes compare unsigned
  EXPECT_EQ(stringCompare("a", "a"), 0);
  EXPECT_LT(stringCompare("a", "ab"), 0);
}

TEST(BuiltinStrings, StringInt) {
  struct Case {
    const char* text;
    long value;
  };
  // An optional minus and the digits after it are read up to the first other character, and
  // reading no digit gives 0. So "-0042x" is -42, while " 5" and "+5" are 0 because neither a
  // space nor a plus may lead. The last two rows are the ends of the long range.
  const Case cases[] = {{"", 0},      {"-0042x", -42}, {"12abc", 12}, {" 5", 0},   {"+5", 0},
                        {"abc", 0},   {"-", 0},        {"1073741824", 1073741824},
                        {"9223372036854775807", 9223372036854775807L},
                        {"-9223372036854775808", std::numeric_limits<long>::min()}};
  for (const auto& c : cases) EXPECT_EQ(stringInt(c.text), c.value) << c.text;
  // This is one more than the largest long, and the next text has 24 digits. Both fail instead of
  // wrapping or stopping at the limit.
  EXPECT_THROW(stringInt("9223372036854775808"), Failure);
  EXPECT_THROW(stringInt("123456789012345678901234"), Failure);
}

TEST(BuiltinStrings, IndexedAccess) {
  // The Get and Update functions count from 1 and the Nth and SetNth functions from 0. In "abc",
  // stringGet at 2 gives 98 ('b'), while stringNth at 0 gives 97 ('a').
  EXPECT_EQ(stringGetStringChar("abc", 1), "a");
  EXPECT_EQ(stringGetStringChar("abc", 3), "c");
  EXPECT_EQ(stringGet("abc", 2), 98);
  EXPECT_EQ(stringNth("abc", 0), 97);
  EXPECT_EQ(stringNthStringChar("abc", 2), "c");
  // The extremes of the integer range fail like any other index outside.
  const long minL = std::numeric_limits<long>::min(), maxL = std::numeric_limits<long>::max();
  for (long i : {0L, 4L, -1L, minL, maxL}) {
    EXPECT_THROW(stringGetStringChar("abc", i), Failure) << i;
    EXPECT_THROW(stringGet("abc", i), Failure) << i;
    EXPECT_THROW(stringUpdate("abc", i, 65), Failure) << i;
    EXPECT_THROW(stringUpdateStringChar("abc", i, "X"), Failure) << i;
  }
  // With counting from 0, the length 3 is already the first index outside, whereas the loop above
  // has to go to 4.
  for (long i : {3L, -1L, minL, maxL}) {
    EXPECT_THROW(stringNth("abc", i), Failure) << i;
    EXPECT_THROW(stringNthStringChar("abc", i), Failure) << i;
    EXPECT_THROW(stringSetNth("abc", i, 65), Failure) << i;
    EXPECT_THROW(stringSetNthStringChar("abc", i, "X"), Failure) << i;
  }
  const std::string abc = "abc";
  EXPECT_EQ(stringUpdateStringChar(abc, 2, "X"), "aXc");
  EXPECT_EQ(abc, "abc");
  // A character code keeps its low byte: 321 is 256 + 65, which stores 'A'.
  EXPECT_EQ(stringUpdate(abc, 3, 321), "abA");
  EXPECT_EQ(stringSetNth(abc, 0, 90), "Zbc");
  // The first character of the replacement is used, so "YZ" writes 'Y'. An empty replacement
  // writes a zero byte and the length stays 3, which is why the next expectation passes an
  // explicit length.
  EXPECT_EQ(stringSetNthStringChar(abc, 1, "YZ"), "aYc");
  EXPECT_EQ(stringUpdateStringChar(abc, 1, ""), std::string("\0bc", 3));
}

TEST(BuiltinStrings, CharactersAndCodes) {
  // The byte 0xE9 reads as a signed char here, 233 - 256 = -23, but stringList below gives the
  // same byte as unsigned 233.
  EXPECT_EQ(stringCharInt("\xe9"), -23);
  EXPECT_EQ(stringList("\xe9z"), (std::vector<long>{233, 122}));
  EXPECT_EQ(stringCharInt(""), 0);
  EXPECT_EQ(stringCharInt("A"), 65);
  EXPECT_EQ(intStringChar(321), "A");
  EXPECT_EQ(intStringChar(0), std::string(1, '\0'));
  EXPECT_EQ(stringListStringChar("ab"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(stringListStringChar(""), std::vector<std::string>{});
  EXPECT_EQ(listString({104, 105, 256 + 33}), "hi!");
  // One byte comes from each element: 'h', then 'i' with the 'x' dropped, then a zero byte for the
  // empty string.
  EXPECT_EQ(listStringCharString({"h", "ix", ""}), std::string("hi\0", 3));
}

TEST(BuiltinIntegers, Arithmetic) {
  const long max = std::numeric_limits<long>::max(), min = std::numeric_limits<long>::min();
  EXPECT_EQ(intAdd(1073741823, 1), 1073741824);  // 64-bit: no wrap at 31 bits
  EXPECT_EQ(intMul(1L << 31, 4), 1L << 33);
  EXPECT_THROW(intAdd(max, 1), Failure);
  EXPECT_THROW(intSub(min, 1), Failure);
  EXPECT_THROW(intMul(max, 2), Failure);
  // Division truncates toward zero, so -3.5 becomes -3. The remainder then takes the sign of the
  // dividend: -7 - (-3 * 2) = -1.
  EXPECT_EQ(intDiv(-7, 2), -3);
  EXPECT_EQ(intMod(-7, 2), -1);
  EXPECT_EQ(intMod(7, -2), 1);
  EXPECT_THROW(intDiv(1, 0), Failure);
  EXPECT_THROW(intMod(1, 0), Failure);
  // The quotient would be 2^63, one above the largest long, so it fails. The remainder of the same
  // pair is 0, though C++ leaves min % -1 undefined, so it can't be left to the plain operator.
  EXPECT_THROW(intDiv(min, -1), Failure);
  EXPECT_EQ(intMod(min, -1), 0);
  EXPECT_EQ(intAbs(-5), 5);
  EXPECT_EQ(intNeg(5), -5);
  EXPECT_THROW(intAbs(min), Failure);
  EXPECT_THROW(intNeg(min), Failure);
  EXPECT_EQ(intMax(3, -4), 3);
  EXPECT_EQ(intMin(3, -4), -4);
  EXPECT_TRUE(intLe(3, 3));
  EXPECT_FALSE(intLt(3, 3));
  EXPECT_EQ(intReal(-3), -3.0);
}

TEST(BuiltinIntegers, IntString) {
  EXPECT_EQ(intString(-5), "-5");
  EXPECT_EQ(intString(0), "0");
  EXPECT_EQ(intString(1234567890123L), "1234567890123");
  EXPECT_EQ(intString(std::numeric_limits<long>::min()), "-9223372036854775808");
}

TEST(BuiltinReals, FailingOperations) {
  EXPECT_THROW(realDiv(1.0, -0.0), Failure);
  EXPECT_THROW(realDiv(1.0, 0.0), Failure);
  // A zero divisor of either sign fails, but a NaN divisor passes through to the result.
  EXPECT_TRUE(std::isnan(realDiv(1.0, nan_)));
  EXPECT_THROW(realMod(5.0, 0.0), Failure);
  EXPECT_EQ(realMod(-5.5, 2.0), -1.5);
  // Since -0.0 == 0.0, an equality check would miss a lost sign; signbit sees it.
  EXPECT_TRUE(std::signbit(realSqrt(-0.0)));
  EXPECT_THROW(realSqrt(-1.0), Failure);
  // A test for x < 0 is false for NaN, so this failure needs a condition that catches NaN too.
  EXPECT_THROW(realSqrt(nan_), Failure);
  EXPECT_THROW(realLn(0.0), Failure);
  EXPECT_THROW(realLn(nan_), Failure);
  // Unlike realLn, which fails at zero, realLog returns minus infinity.
  EXPECT_EQ(realLog(0.0), -inf_);
  // The conversion rounds down, so -0.5 gives -1 where a C++ cast would give 0.
  EXPECT_EQ(realInt(-0.5), -1);
  EXPECT_EQ(realInt(1073741823.9), 1073741823);
  EXPECT_EQ(realInt(1073741824.0), 1073741824);  // 64-bit integers
  // 9.3e18 lies above 2^63, about 9.22e18. Casting such a value to long is undefined in C++, so
  // the range must be checked first.
  EXPECT_THROW(realInt(9.3e18), Failure);
  EXPECT_THROW(realInt(nan_), Failure);
  EXPECT_THROW(realInt(-inf_), Failure);
}

TEST(BuiltinReals, ComparisonsAndSigns) {
  EXPECT_FALSE(realEq(nan_, nan_));
  EXPECT_TRUE(realNe(nan_, nan_));
  EXPECT_FALSE(realLt(nan_, 1.0));
  EXPECT_TRUE(realEq(0.0, -0.0));
  EXPECT_TRUE(std::signbit(realNeg(0.0)));
  EXPECT_TRUE(std::signbit(realAbs(-0.0)));  // -0.0 is not < 0: comes back unchanged
  EXPECT_EQ(realAbs(-2.0), 2.0);
  // The NaN wins here, where std::fmax would return 1.0.
  EXPECT_TRUE(std::isnan(realMax(nan_, 1.0)));
  EXPECT_EQ(realMax(1.0, 2.0), 2.0);
  EXPECT_EQ(realMin(1.0, 2.0), 1.0);
  EXPECT_EQ(realPow(2.0, 10.0), 1024.0);
  EXPECT_EQ(realAtan2(0.0, 1.0), 0.0);
}

TEST(BuiltinReals, RealString) {
  struct Case {
    double x;
    const char* text;
  };
  // Numbers print with up to 15 significant digits, and ".0" is added when the text has neither
  // point nor exponent, which holds for infinity too. 123456789012345.0 has exactly 15 digits and
  // stays plain, while 1e15 needs 16 and turns to exponent form.
  const Case cases[] = {
      {1.0, "1.0"},       {100.0, "100.0"},          {2.5, "2.5"},       {-0.0, "-0.0"},
      {1.0 / 3.0, "0.333333333333333"}, {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},    {1e-7, "1e-07"},           {1e100, "1e+100"},  {0.0001, "0.0001"},
      {1.5e-5, "1.5e-05"}, {-2.25e20, "-2.25e+20"},  {inf_, "inf.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(realString(c.x), c.text) << c.text;
}

TEST(BuiltinReals, RealStringIgnoresTheLocale) {
  // A null locale name only queries the setting. The text is copied because a later setlocale call
  // may overwrite the returned string.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(realString(2.5), "2.5");
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(BuiltinBooleans, Operations) {
  EXPECT_TRUE(boolAnd(true, true));
  EXPECT_FALSE(boolOr(false, false));
  EXPECT_TRUE(boolNot(false));
  EXPECT_EQ(if_exp(true, 1L, 2L), 1);
  EXPECT_EQ(if_exp(false, std::string("a"), std::string("b")), "b");
}

TEST(BuiltinLists, Operations) {
  const std::vector<long> l = {10, 20, 30}, empty;
  EXPECT_EQ(listAppend(empty, l), l);
  EXPECT_EQ(listAppend(l, empty), l);
  EXPECT_EQ(listAppend(l, l).size(), 6u);
  EXPECT_EQ(listReverse(l), (std::vector<long>{30, 20, 10}));
  EXPECT_EQ(listLength(l), 3);
  // listNth and listDelete count from 0 and listGet counts from 1, so index 0 of one and index 1
  // of the other both give 10.
  EXPECT_EQ(listNth(l, 0), 10);
  EXPECT_THROW(listNth(l, 3), Failure);
  EXPECT_THROW(listNth(l, -1), Failure);
  EXPECT_EQ(listGet(l, 1), 10);
  EXPECT_THROW(listGet(l, 0), Failure);
  EXPECT_THROW(listGet(l, 4), Failure);
  EXPECT_EQ(listDelete(l, 1), (std::vector<long>{10, 30}));
  EXPECT_EQ(listDelete(l, 0), (std::vector<long>{20, 30}));
  EXPECT_THROW(listDelete(l, 3), Failure);
  EXPECT_THROW(listDelete(empty, 0), Failure);
  EXPECT_TRUE(listMember(2.5, std::vector<double>{1.0, 2.5}));
  EXPECT_FALSE(listMember(std::string("x"), std::vector<std::string>{"a"}));
  // Lists of Booleans are read by value.
  const std::vector<bool> flags = {false, true};
  EXPECT_TRUE(listNth(flags, 1));
  EXPECT_FALSE(listGet(flags, 1));
  EXPECT_THROW(listGet(flags, 3), Failure);
}

TEST(BuiltinArrays, InPlaceUpdateIsSeenByEveryHolder) {
  Array<long> a = listArray(std::vector<long>{1, 2, 3});
  // Copying an Array shares its storage, while arrayCopy makes separate storage. The update of
  // position 2 therefore shows through same but not through copy.
  Array<long> same = a;
  Array<long> copy = arrayCopy(a);
  Array<long> r = arrayUpdate(a, 2, 99L);
  EXPECT_TRUE(r.sameArray(a));
  EXPECT_EQ(arrayGet(same, 2), 99);
  EXPECT_EQ(arrayGet(copy, 2), 2);
  EXPECT_EQ(arrayGet(a, 3), 3);
  EXPECT_THROW(arrayGet(a, 4), Failure);
  EXPECT_THROW(arrayGet(a, 0), Failure);
  EXPECT_EQ(arrayNth(a, 0), 1);
  EXPECT_THROW(arrayNth(a, 3), Failure);
  EXPECT_THROW(arrayNth(a, -1), Failure);
  arraySetNth(a, 0, 7L);
  EXPECT_EQ(arrayList(same), (std::vector<long>{7, 99, 3}));
  EXPECT_THROW(arraySetNth(a, 3, 0L), Failure);
  EXPECT_THROW(arrayUpdate(a, 0, 0L), Failure);
  EXPECT_EQ(arrayList(a), (std::vector<long>{7, 99, 3}));  // unchanged by the failed updates
  // Appending returns a new, longer array and leaves a at length 3.
  Array<long> b = arrayAdd(a, 4L);
  EXPECT_EQ(arrayLength(b), 4);
  EXPECT_EQ(arrayLength(a), 3);
  Array<long> e = arrayCreate(0, 5L);
  EXPECT_EQ(arrayLength(e), 0);
  EXPECT_EQ(arrayList(e), std::vector<long>{});
  EXPECT_EQ(arrayList(arrayCreate(2, 5L)), (std::vector<long>{5, 5}));
  EXPECT_THROW(arrayCreate(-1, 5L), Failure);
  const long maxL = std::numeric_limits<long>::max(), minL = std::numeric_limits<long>::min();
  for (long i : {maxL, minL}) {
    EXPECT_THROW(arrayNth(a, i), Failure) << i;
    EXPECT_THROW(arraySetNth(a, i, 0L), Failure) << i;
    EXPECT_THROW(arrayGet(a, i), Failure) << i;
  }
}

// Boolean arrays (the marks of the structural analysis) are read by value.
TEST(BuiltinArrays, BooleanArrays) {
  Array<bool> marks = arrayCreate(3, false);
  // Both calls say 2 but hit different slots: arrayUpdate counts from 1 and sets the second mark,
  // arraySetNth counts from 0 and sets the third.
  arrayUpdate(marks, 2, true);
  arraySetNth(marks, 2, true);
  EXPECT_FALSE(arrayGet(marks, 1));
  EXPECT_TRUE(arrayGet(marks, 2));
  EXPECT_FALSE(arrayNth(marks, 0));
  EXPECT_TRUE(arrayNth(marks, 2));
  EXPECT_EQ(arrayList(marks), (std::vector<bool>{false, true, true}));
}

TEST(BuiltinOutput, PrintAndTick) {
  testing::internal::CaptureStdout();
  print(std::string("a\0b\n", 4));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("a\0b\n", 4));
  // The counter outlives a single test, so it must be reset before its values can be predicted.
  // tick returns the value before counting up.
  resetTick();
  EXPECT_EQ(tick(), 0);
  EXPECT_EQ(tick(), 1);
  EXPECT_EQ(tick(), 2);
  double c = clock_();
  EXPECT_GE(c, 0.0);
  EXPECT_LT(c, 1e6);
}

// A small uniontype to check the generic form of records.
struct LEAF;
struct NODE;
struct EMPTY;
// The alternatives are declared beforehand because NODE holds Trees. Their order sets the number
// the printer shows: LEAF 0, NODE 1, EMPTY 2.
struct Tree : Union<LEAF, NODE, EMPTY> {
  using Union::Union;
};
struct LEAF {
  long value;
  bool operator==(const LEAF&) const = default;
};
struct NODE {
  Tree left;
  std::string label;
  std::optional<double> weight;
  Tree right;
  bool operator==(const NODE&) const = default;
};
struct EMPTY {
  bool operator==(const EMPTY&) const = default;
};

TEST(BuiltinOutput, DebugPrintValue) {
  struct Case {
    std::string printed, expected;
  };
  enum class Colour { RED, GREEN };
  // A value with fields prints as S(c)[n](...), with c the alternative's number and n the field
  // count; one without fields prints as {S(c)[0]=NIL}. A list is a chain of two-field cells, so
  // {1, 2} becomes cell 1, cell 2 and the empty end. Integer zero and false print as NIL.
  const std::vector<Case> cases = {
      {print_value_debug(0L), "NIL"},
      {print_value_debug(false), "NIL"},
      {print_value_debug(true), "1"},
      {print_value_debug(5L), "5"},
      {print_value_debug(Colour::GREEN), "1"},
      {print_value_debug(1.5), "1.500000"},
      {print_value_debug(std::string("ab")), "\"ab\""},
      {print_value_debug(std::vector<long>{1, 2}), "S(1)[2](1,S(1)[2](2,{S(0)[0]=NIL}))"},
      {print_value_debug(std::vector<long>{}), "{S(0)[0]=NIL}"},
      {print_value_debug(std::optional<long>(7)), "S(1)[1](7)"},
      {print_value_debug(std::optional<long>()), "{S(0)[0]=NIL}"},
      {print_value_debug(std::make_tuple(3L, std::string("x"))), "S(0)[2](3,\"x\")"},
      {print_value_debug(Array<long>(std::vector<long>{4, 5})), "S(0)[2](4,5)"},
      {print_value_debug(Tree(EMPTY{})), "{S(2)[0]=NIL}"},
      {print_value_debug(Tree(NODE{LEAF{3}, "n", 2.0, EMPTY{}})),
       "S(1)[4](S(0)[1](3),\"n\",S(1)[1](2.000000),{S(2)[0]=NIL})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.printed, c.expected);
  testing::internal::CaptureStdout();
  debugPrintValue("x", 0L);
  debugPrintValue("x", std::string("ab"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "x=[NIL]\nx=[\"ab\"]\n");
}

// A record of 13 fields (as many as a flat-model variable has) and one of 20
// print every field.
struct WIDE13 {
  long f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12;
  std::string f13;
  bool operator==(const WIDE13&) const = default;
};
struct WIDE20 {
  long f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12, f13, f14, f15, f16, f17, f18, f19, f20;
  bool operator==(const WIDE20&) const = default;
};
struct Wide : Union<EMPTY, WIDE13> {
  using Union::Union;
};

TEST(BuiltinOutput, DebugPrintOfWideRecords) {
  EXPECT_EQ(print_value_debug(Wide(WIDE13{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, "m"})),
            "S(1)[13](1,2,3,4,5,6,7,8,9,10,11,12,\"m\")");
  EXPECT_EQ(print_value_debug(WIDE20{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}),
            "S(0)[20](1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20)");
}

TEST(BuiltinOutput, DebugPrintOfALongListNeedsNoDeepStack) {
  std::vector<long> l(200000, 1);
  std::string s = print_value_debug(l);
  // Each of the 200000 cells opens with 10 characters and closes with one parenthesis, and the end
  // marker adds 13, so the text has 2200013 characters.
  EXPECT_EQ(s.size(), 200000u * std::string("S(1)[2](1,").size() + std::string("{S(0)[0]=NIL}").size() + 200000u);
}

}  // namespace
