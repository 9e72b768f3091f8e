// The built-ins that generated meta-language code calls by name, through the
// C++ names it calls them by: values by hand, failures as the throw of a
// failed case.
#include <cmath>
#include <string>
#include <vector>

#define MODELICA_META_BUILTINS
#include "CRuntimeTest.hpp"

namespace {

using BuiltinTest = CRuntimeTest;

void* intList(std::initializer_list<int> items) {
  std::vector<int> v(items);
  void* l = qvx_mk_nil();
  // Cons adds at the front, so the items are taken from last to first to keep their order. The
  // test reads k before lowering it, which ends the loop at 0 although size_t cannot go negative.
  for (size_t k = v.size(); k-- > 0;) l = qvx_mk_cons(qvx_mk_icon(v[k]), l);
  return l;
}

std::vector<int> intsOf(void* l) {
  std::vector<int> out;
  // Position 1 is the head of the list. The empty test must come first, because both listGet and
  // listRest throw on an empty list.
  for (; !listEmpty(l); l = listRest(l)) out.push_back(qvx_unbox_integer(listGet(l, 1)));
  return out;
}

std::vector<std::string> stringsOf(void* l) {
  std::vector<std::string> out;
  // Each text is copied into a std::string, so the vectors compare by content and not by address.
  for (; !listEmpty(l); l = listRest(l)) out.push_back(qvx_unbox_string(listGet(l, 1)));
  return out;
}

using V = std::vector<int>;

TEST_F(BuiltinTest, Integers) {
  // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
  // the minus is applied.
  EXPECT_EQ(intAdd(2147483647, 1), -2147483647 - 1);  // 32 bits, wrapping
  EXPECT_EQ(intSub(-2147483647 - 1, 1), 2147483647);
  // The product is 2 to the power 32, whose low 32 bits are all 0.
  EXPECT_EQ(intMul(65536, 65536), 0);
  // Division truncates towards zero and the remainder takes the sign of the dividend: -3 * 2 + -1
  // = -7.
  EXPECT_EQ(intDiv(-7, 2), -3);
  EXPECT_EQ(intMod(-7, 2), -1);
  // The true quotient, 2147483648, has no int. The result wraps to the smallest int, with
  // remainder 0, where a plain C++ division would be undefined.
  EXPECT_EQ(intDiv(-2147483647 - 1, -1), -2147483647 - 1);
  EXPECT_EQ(intMod(-2147483647 - 1, -1), 0);
  EXPECT_THROW(intDiv(1, 0), int);
  EXPECT_THROW(intMod(1, 0), int);
  EXPECT_EQ(intAbs(-5), 5);
  EXPECT_EQ(intAbs(-2147483647 - 1), -2147483647 - 1);
  EXPECT_EQ(intNeg(3), -3);
  // One number checks both results: 5 * 10 + 2.
  EXPECT_EQ(intMax(2, 5) * 10 + intMin(2, 5), 52);
  EXPECT_TRUE(intLt(1, 2) && intLe(2, 2) && intEq(3, 3) && intNe(3, 4) && intGe(2, 2) && intGt(3, 2));
  EXPECT_FALSE(intLt(2, 2) || intGt(2, 2) || intNe(2, 2));
  EXPECT_EQ(intReal(-3), -3.0);
  EXPECT_STREQ(intString(-12), "-12");
  EXPECT_STREQ(intString(0), "0");
  EXPECT_STREQ(intString(-2147483647 - 1), "-2147483648");
}

TEST_F(BuiltinTest, Reals) {
  EXPECT_EQ(realDiv(1.0, 4.0), 0.25);
  // Negative zero compares equal to zero, so it counts as a zero divisor too.
  EXPECT_THROW(realDiv(1.0, -0.0), int);
  EXPECT_EQ(realMod(-5.5, 2.0), -1.5);
  EXPECT_THROW(realMod(5.0, 0.0), int);
  EXPECT_EQ(realPow(2.0, 10.0), 1024.0);
  EXPECT_EQ(realMax(1.0, 2.0), 2.0);
  EXPECT_EQ(realMin(1.0, 2.0), 1.0);
  EXPECT_TRUE(std::signbit(realAbs(-0.0)));  // -0.0 is not below 0
  EXPECT_EQ(realAbs(-2.0), 2.0);
  EXPECT_TRUE(std::signbit(realNeg(0.0)));
  EXPECT_EQ(realLn(std::exp(2.0)), 2.0);
  EXPECT_THROW(realLn(0.0), int);
  // NaN fails every ordered comparison, so a plain test for x <= 0 would let it through; it has to
  // fail the case as well.
  EXPECT_THROW(realLn(NAN), int);
  EXPECT_TRUE(std::signbit(realSqrt(-0.0)));
  EXPECT_THROW(realSqrt(-1.0), int);
  EXPECT_THROW(realSqrt(NAN), int);
  EXPECT_EQ(realFloor(-0.5), -1.0);
  // Rounds down rather than towards zero, which is why -0.5 gives -1. The range applies to the
  // rounded value: 2147483647.9 still fits, while 2147483648.0 is one too many.
  EXPECT_EQ(realInt(-0.5), -1);
  EXPECT_EQ(realInt(2147483647.9), 2147483647);
  EXPECT_THROW(realInt(2147483648.0), int);
  EXPECT_THROW(realInt(NAN), int);
  EXPECT_FALSE(realEq(NAN, NAN));
  EXPECT_TRUE(realNe(NAN, NAN));
  EXPECT_TRUE(realLt(1.0, 2.0) && realLe(2.0, 2.0) && realGe(2.0, 2.0) && realGt(3.0, 2.0));
  // The four values are 0, 1, 0 and 1.
  EXPECT_EQ(realSin(0.0) + realCos(0.0) + realAtan(0.0) + realExp(0.0), 2.0);
  // Texts carry up to 15 significant digits, and ".0" is added when there is neither a point nor
  // an exponent, so a real never reads like an integer. 123456789012345 just fits in 15 digits;
  // 1e15 needs 16 and switches to the exponent form.
  const struct {
    double x;
    const char* text;
  } texts[] = {{1.0, "1.0"},       {100.0, "100.0"},  {2.5, "2.5"},   {-0.0, "-0.0"},
               {1.0 / 3, "0.333333333333333"},       {123456789012345.0, "123456789012345.0"},
               {1e15, "1e+15"},    {1e-7, "1e-07"},   {1e100, "1e+100"}, {-12.0, "-12.0"}};
  for (const auto& t : texts) EXPECT_STREQ(realString(t.x), t.text) << t.text;
}

TEST_F(BuiltinTest, Strings) {
  EXPECT_STREQ(stringAppend("ab", "c"), "abc");
  EXPECT_STREQ(stringAppend("", ""), "");
  EXPECT_EQ(stringLength("abc"), 3);
  EXPECT_EQ(stringLength(""), 0);
  // Reading takes an optional minus and then digits up to the first other character; a leading
  // space or plus therefore gives 0. Large values wrap at 32 bits: 4294967297 is 4294967296 + 1
  // and gives 1.
  const struct {
    const char* text;
    int value;
  } numbers[] = {{"42", 42}, {"-0042x", -42}, {"12abc", 12}, {"", 0},  {"-", 0},
                 {" 1", 0},  {"+1", 0},       {"abc", 0},    {"4294967297", 1}};
  for (const auto& n : numbers) EXPECT_EQ(stringInt(n.text), n.value) << n.text;
  // The second operand lives in its own buffer, so equality has to come from the characters and
  // not from the address.
  EXPECT_TRUE(stringEqual("ab", std::string("ab").c_str()));
  EXPECT_FALSE(stringEqual("ab", "abc"));
  EXPECT_EQ(stringCompare("abc", "abd"), -1);
  EXPECT_EQ(stringCompare("b", "abc"), 1);
  EXPECT_EQ(stringCompare("ab", "ab"), 0);
  EXPECT_EQ(stringCompare("\xe9", "z"), 1);  // bytes compare unsigned
  EXPECT_EQ(stringCharInt("A"), 65);
  // Here the byte counts as signed, 233 - 256 = -23, unlike in the comparison above.
  EXPECT_EQ(stringCharInt("\xe9"), -23);
  EXPECT_EQ(stringCharInt(""), 0);
  // Just the low byte counts: 321 - 256 = 65, the code of "A".
  EXPECT_STREQ(intStringChar(321), "A");
  EXPECT_STREQ(stringGetStringChar("abc", 1), "a");
  EXPECT_STREQ(stringGetStringChar("abc", 3), "c");
  EXPECT_THROW(stringGetStringChar("abc", 0), int);
  EXPECT_THROW(stringGetStringChar("abc", 4), int);
  const char* abc = "abc";
  // The update returns a new string and leaves its argument as it was, which the next check
  // confirms.
  EXPECT_STREQ(stringUpdateStringChar(abc, "X", 2), "aXc");
  EXPECT_STREQ(abc, "abc");
  EXPECT_THROW(stringUpdateStringChar(abc, "X", 4), int);
  void* chars = stringListStringChar("abc");
  EXPECT_EQ(stringsOf(chars), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_STREQ(listStringCharString(chars), "abc");
  EXPECT_STREQ(stringAppendList(qvx_mk_cons(qvx_mk_scon("ab"), qvx_mk_cons(qvx_mk_scon("cd"), qvx_mk_nil()))),
               "abcd");
  EXPECT_STREQ(stringAppendList(qvx_mk_nil()), "");
  beginStdout();
  print("one ");
  print("two\n");
  EXPECT_EQ(endStdout(), "one two\n");
}

TEST_F(BuiltinTest, Lists) {
  EXPECT_EQ(listLength(intList({1, 2, 3})), 3);
  EXPECT_EQ(listLength(qvx_mk_nil()), 0);
  EXPECT_EQ(intsOf(listReverse(intList({1, 2, 3}))), (V{3, 2, 1}));
  void* tail = intList({2, 3});
  // Cells of the first list are rebuilt and the last one is linked to tail itself. A change to
  // tail's cells would therefore show in joined too.
  void* joined = listAppend(intList({1}), tail);
  EXPECT_EQ(intsOf(joined), (V{1, 2, 3}));
  EXPECT_EQ(listRest(joined), tail);  // the second list is not copied
  EXPECT_EQ(listAppend(qvx_mk_nil(), tail), tail);
  EXPECT_EQ(intsOf(listAppend(tail, qvx_mk_nil())), (V{2, 3}));
  void* l = intList({10, 20, 30});
  // listNth counts from 0, so the valid positions of three items are 0 to 2, while listGet further
  // down takes 1 to 3.
  EXPECT_EQ(qvx_unbox_integer(listNth(l, 0)), 10);
  EXPECT_EQ(qvx_unbox_integer(listNth(l, 2)), 30);
  EXPECT_THROW(listNth(l, 3), int);
  EXPECT_THROW(listNth(l, -1), int);
  EXPECT_EQ(intsOf(listDelete(l, 1)), (V{10, 30}));
  // Positions count from 0 here as well. Removing the head needs no new cells: the result is the
  // rest of the same list.
  EXPECT_EQ(listDelete(l, 0), listRest(l));
  EXPECT_EQ(intsOf(listDelete(l, 2)), (V{10, 20}));
  EXPECT_THROW(listDelete(l, 3), int);
  EXPECT_THROW(listDelete(qvx_mk_nil(), 0), int);
  // listGet counts from 1; out of range, it fails the case as listNth does.
  EXPECT_EQ(qvx_unbox_integer(listGet(l, 1)), 10);
  EXPECT_EQ(qvx_unbox_integer(listGet(l, 3)), 30);
  EXPECT_THROW(listGet(l, 0), int);
  EXPECT_THROW(listGet(l, 4), int);
  EXPECT_THROW(listGet(l, -1), int);
  EXPECT_THROW(listGet(qvx_mk_nil(), 1), int);
  EXPECT_TRUE(listEmpty(listRest(intList({7}))));
  EXPECT_THROW(listRest(qvx_mk_nil()), int);
  // The deletions above built their results without touching l.
  EXPECT_EQ(intsOf(l), (V{10, 20, 30}));
  // Membership is structural: the list first, then the element.
  EXPECT_TRUE(listMember(l, qvx_mk_icon(20)));
  EXPECT_FALSE(listMember(l, qvx_mk_icon(25)));
  EXPECT_TRUE(listMember(qvx_mk_cons(qvx_mk_rcon(2.5), qvx_mk_nil()), qvx_mk_rcon(2.5)));
  EXPECT_FALSE(listMember(qvx_mk_nil(), qvx_mk_icon(0)));
}

TEST_F(BuiltinTest, MetaArrays) {
  void* a = listArray(intList({10, 20, 30}));
  EXPECT_EQ(arrayLength(a), 3);
  EXPECT_EQ(qvx_unbox_integer(arrayGet(a, 3)), 30);
  EXPECT_THROW(arrayGet(a, 4), int);
  EXPECT_THROW(arrayGet(a, 0), int);
  // The copy is made before the update, so it must keep 20 where a then holds 7.
  void* copy = arrayCopy(a);
  // The update works in place and returns the same array, whereas arrayAdd below returns a longer
  // new one and leaves a at length 3.
  EXPECT_EQ(arrayUpdate(a, 2, qvx_mk_icon(7)), a);
  EXPECT_EQ(intsOf(arrayList(a)), (V{10, 7, 30}));
  EXPECT_EQ(intsOf(arrayList(copy)), (V{10, 20, 30}));
  EXPECT_THROW(arrayUpdate(a, 4, qvx_mk_icon(0)), int);
  EXPECT_EQ(intsOf(arrayList(arrayAdd(a, qvx_mk_icon(40)))), (V{10, 7, 30, 40}));
  EXPECT_EQ(arrayLength(a), 3);
  // Length 0 is valid and the fill value goes unused; a negative length fails the case.
  void* empty = arrayCreate(0, qvx_mk_icon(1));
  EXPECT_EQ(arrayLength(empty), 0);
  EXPECT_TRUE(listEmpty(arrayList(empty)));
  EXPECT_EQ(intsOf(arrayList(arrayCreate(2, qvx_mk_icon(5)))), (V{5, 5}));
  EXPECT_THROW(arrayCreate(-1, qvx_mk_icon(1)), int);
}

TEST_F(BuiltinTest, TickClockAndEquality) {
  // The counter's start depends on calls made earlier in the process, so the checks are relative
  // to the first value read.
  const int first = tick();
  EXPECT_EQ(tick(), first + 1);
  EXPECT_EQ(tick(), first + 2);
  EXPECT_GE(qvx_clock(), 0.0);
  // Equality gives its answer by returning or throwing. The two lists are built separately, so
  // they match by content.
  EXPECT_NO_THROW(equality(intList({1, 2}), intList({1, 2})));
  EXPECT_THROW(equality(intList({1, 2}), intList({1, 3})), int);
}

}  // namespace
