// The built-in environment: the signature tables read back row by row
// against the listing of the tables, their counts, the lookup order of the
// overloads, the predefined classes, the Tarsk entries and the predicates.
#include "frontend/Builtin.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Union.hpp"

namespace {

// The signature tables as listed (number | names | overloads | entries).
const char* const listing = R"~(
1 | initial | () -> Real | 1
2 | terminal | () -> Real | 1
3 | event | (x: Boolean) -> Boolean | 1
4 | switch | (x: Boolean) -> Boolean | 1
5 | timeEvent | (x: Real, y: Real) -> Boolean | 1
6 | sample | (x: Real, y: Real) -> Boolean | 1
7 | semiLinear | (x: Real, y: Real, z: Real) -> Real | 1
8 | change | (x: Real) -> Boolean | 1
9 | edge | (x: Boolean) -> Boolean | 1
10 | der | (x: Real{unit "'p"}) -> Real{unit "'p/s"} | 1
11 | cardinality | (x: connector) -> Integer; (x: expandable connector) -> Integer | 2
12 | div | (x: Real, y: Real) -> Real; (x: Integer, y: Integer) -> Integer | 2
13 | rem | (x: Real, y: Real) -> Real; (x: Integer, y: Integer) -> Integer | 2
14 | ceil | (x: Real) -> Real | 1
15 | floor | (x: Real) -> Real | 1
16 | integer | (x: Real) -> Integer | 1
17 | Integer | (x: enumeration) -> Integer | 1
18 | abs | (x: Real) -> Real; (x: Integer) -> Integer | 2
19 | sign | (x: Real) -> Real | 1
20-31 | sin, cos, tan, tanh, sinh, cosh, arcsin, arccos, arctan, asin, acos, atan (one entry each, in this order) | (x: Real) -> Real | 12
32 | atan2 | (x: Real, y: Real) -> Real | 1
33-36 | exp, log, ln, log10 (one entry each, in this order) | (x: Real{unit "1"}) -> Real{unit "1"} | 4
37 | ndims | (x: T[n]) -> Integer; T = Integer, Real, String, Boolean; n = 1..8 | 32
38 | size | (x: T[n], y: Integer) -> Integer; T = Integer, Real, String, Boolean; n = 1..8 | 32
39 | size | (x: T[n]) -> Integer[1]; T = Integer, Real, String, Boolean; n = 1..8 | 32
40 | size | (x: T[n]) -> Integer[1]; T = Integer, Real, String, Boolean; n = 1..9 | 36
41 | scalar | (x: T[n]) -> T; T = Integer, Real, Boolean, String; n = 1..8 | 32
42 | vector | (x: T[n]) -> T[1]; T = Integer, Real, Boolean, String; n = 1..8 | 32
43 | matrix | (x: T) -> T[2] for T = Integer, Real, String, Boolean; then (x: T[n]) -> T[2]; T = Integer, Real, Boolean, String; n = 1..8 | 36
44 | transpose | (x: T[n]) -> T[2]; T = Integer, Real, Boolean, String; n = 2..6 | 20
45 | outerproduct | (x: Integer[1], y: Integer[1]) -> Integer; (x: Real[1], y: Real[1]) -> Real | 2
46 | identity | (x: Integer) -> Integer[n]; n = 1..8 | 8
47 | initial | () -> Real (the same type as row 1) | 1
48 | terminal | () -> Real (the same type as row 2) | 1
49 | diagonal | (x: T[1]) -> T[2]; T = Integer, Real, Boolean, String | 4
50 | zeros | (x1: Integer, ..., xk: Integer) -> Integer[k]; k = 1..8 | 8
51 | ones | (x1: Integer, ..., xk: Integer) -> Integer[k]; k = 1..8 | 8
52 | array | (x1: Integer, ..., xk: Integer) -> Integer[k], k = 1..8; then (x1: Real, ..., xk: Real) -> Real[k], k = 1..8 | 16
53 | linspace | (x: Real, y: Real, n: Integer) -> Real[:] | 1
54 | min | (x: Integer, y: Integer) -> Integer; (x: Real, y: Real) -> Real; then (x: Integer[n]) -> Integer, n = 1..8; then (x: Real[n]) -> Real, n = 1..8 | 18
55 | max | (x: Integer, y: Integer) -> Integer; (x: Real, y: Real) -> Real; then (x: Integer[n]) -> Integer, n = 1..8; then (x: Real[n]) -> Real, n = 1..8 | 18
56 | noEvent | (x: Real) -> Real | 1
57 | sum | (x: Integer[n]) -> Integer, n = 1..8; then (x: Real[n]) -> Real, n = 1..8 | 16
58 | product | (x: Integer[n]) -> Integer, n = 1..8; then (x: Real[n]) -> Real, n = 1..8 | 16
59 | pre | (x: Real) -> Real; (x: Integer) -> Integer; (x: Boolean) -> Boolean; (x: String) -> String | 4
60 | symmetric | (x: T[n]) -> T[n]; T = Integer, Real, String, Boolean; n = 1..8 | 32
61 | cross | (x: Real[3], y: Real[3]) -> Real[3] | 1
62 | skew | (x: Integer[1]) -> Integer[3]; (x: Real[1]) -> Real[3] | 2
63 | sqrt | (x: Integer{unit "'p"}) -> Real{unit "'p(1/2)"}; (x: Real{unit "'p"}) -> Real{unit "'p(1/2)"} | 2
64 | mod | (x: Real, y: Real) -> Real; (x: Integer, y: Integer) -> Integer | 2
65 | constrain | (x: Real, y: Real, z: Real) -> Real; (x: Real[1], y: Real[1], z: Real[1]) -> Real[1] | 2
)~";

const char* const tarskListing = R"~(
1 | qvx_get_field | (x1: any, x2: Integer) -> any | 1
2 | qvx_get_field | (x1: any, x2: any, x3: String) -> any | 1
3 | qvx_uniontype_metarecord_typedef_equal | (x1: any, x2: Integer, x3: Integer, x4: String) -> Boolean | 1
4 | qvx_boxes_equal | (x1: 'Type_A, x2: 'Type_A) -> Boolean | 1
5 | boolAnd, boolOr | (x: Boolean, y: Boolean) -> Boolean | 2
6 | boolNot | (x: Boolean) -> Boolean | 1
7 | intAdd, intSub, intMul, intDiv, intMod, intMax, intMin | (x: Integer, y: Integer) -> Integer | 7
8 | intAbs, intNeg | (x: Integer) -> Integer | 2
9 | intLt, intLe, intEq, intNe, intGe, intGt | (x: Integer, y: Integer) -> Boolean | 6
10 | intReal | (x: Integer) -> Real | 1
11 | intString | (x: Integer) -> String | 1
12 | realAdd, realSub, realMul, realDiv, realMod, realPow, realMax, realMin | (x: Real, y: Real) -> Real | 8
13 | realAbs, realNeg, realCos, realSin, realAtan, realExp, realLn, realFloor, realSqrt | (x: Real) -> Real | 9
14 | realLt, realLe, realEq, realNe, realGe, realGt | (x: Real, y: Real) -> Boolean | 6
15 | realInt | (x: Real) -> Integer | 1
16 | realString | (x: Real) -> String | 1
17 | stringCharInt | (x: String) -> Integer | 1
18 | intStringChar | (x: Integer) -> String | 1
19 | stringInt | (x: String) -> Integer | 1
20 | stringListStringChar | (x: String) -> list of String | 1
21 | listStringCharString | (x: list of String) -> String | 1
22 | stringAppendList | (x: list of String) -> String | 1
23 | stringLength | (x: String) -> Integer | 1
24 | stringGetStringChar | (x1: String, x2: Integer) -> String | 1
25 | stringAppend | (x1: String, x2: String) -> String | 1
26 | stringUpdateStringChar | (x1: String, x2: String, x3: Integer) -> String | 1
27 | stringEqual | (x1: String, x2: String) -> Boolean | 1
28 | stringCompare | (x1: String, x2: String) -> Integer | 1
29 | listAppend | (x1: list of 'Type_A, x2: list of 'Type_A) -> list of 'Type_A | 1
30 | listReverse | (x: list of 'Type_A) -> list of 'Type_A | 1
31 | listLength | (x: list of any) -> Integer | 1
32 | listMember | (lst: list of 'Type_A, el: 'Type_A) -> Boolean | 1
33 | listGet, listNth | (lst: list of 'Type_A, ix: Integer) -> 'Type_A | 2
34 | listRest | (x: list of 'Type_A) -> list of 'Type_A | 1
35 | listDelete | (lst: list of 'Type_A, ix: Integer) -> list of 'Type_A | 1
36 | listEmpty | (x: list of any) -> Boolean | 1
37 | arrayLength | (x1: anytype) -> Integer | 1
38 | arrayGet | (x1: array of 'A, x2: Integer) -> 'A | 1
39 | arrayCreate | (x1: Integer, x2: 'A) -> array of 'A | 1
40 | arrayList | (x1: array of 'A) -> list of 'A | 1
41 | listArray | (x1: list of 'A) -> array of 'A | 1
42 | arrayUpdate | (x1: array of 'A, x2: Integer, x3: 'A) -> array of 'A | 1
43 | arrayCopy | (x1: array of 'A) -> array of 'A | 1
44 | arrayAdd | (x1: array of 'A, x2: 'A) -> array of 'A | 1
45 | optionNone | (x: option of anytype) -> Boolean | 1
46 | if_exp | (x1: Boolean, x2: boxed any, x3: boxed any) -> boxed any | 1
47 | print | (x1: String) -> no result | 1
48 | printAny | (x1: 'Type_A) -> no result | 1
49 | tick | () -> Integer | 1
50 | equality | (x1: 'Type_A, x2: 'Type_A) -> no result | 1
51 | qvx_clock, clock | () -> Real | 2
)~";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

void checkTable(const std::vector<Builtin::SignatureRow>& rows, const char* golden, long total) {
  std::vector<std::string> expected = lines(golden);
  ASSERT_EQ(rows.size(), expected.size());
  long sum = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Builtin::printSignatureRow(rows[i]), expected[i]);
    EXPECT_EQ(static_cast<long>(Builtin::expandSignatureRow(rows[i]).size()), rows[i].entries)
        << rows[i].number;
    sum += rows[i].entries;
  }
  EXPECT_EQ(sum, total);
}

TEST(BuiltinTables, RowsReadBackAsListed) {
  checkTable(Builtin::signatureRows(), listing, 455);
  checkTable(Builtin::tarskSignatureRows(), tarskListing, 86);
}


const Builtin::SignatureRow& row(const std::string& number) {
  for (const auto& r : Builtin::signatureRows())
    if (r.number == number) return r;
  throw std::runtime_error("no row " + number);
}

// Families expand with T outermost and the size rising inside; "x1, ..., xk"
// gives k arguments; several names take the row's signatures each in turn.
TEST(BuiltinTables, FamiliesExpandInTableOrder) {
  using E = std::vector<std::pair<std::string, std::string>>;
  auto ndims = Builtin::expandSignatureRow(row("37"));
  ASSERT_EQ(ndims.size(), 32u);
  EXPECT_EQ(ndims[0], (std::pair<std::string, std::string>{"ndims", "(x: Integer[1]) -> Integer"}));
  EXPECT_EQ(ndims[7].second, "(x: Integer[8]) -> Integer");
  EXPECT_EQ(ndims[8].second, "(x: Real[1]) -> Integer");
  EXPECT_EQ(ndims[31].second, "(x: Boolean[8]) -> Integer");
  auto matrix = Builtin::expandSignatureRow(row("43"));
  ASSERT_EQ(matrix.size(), 36u);
  EXPECT_EQ(matrix[2].second, "(x: String) -> String[2]");
  EXPECT_EQ(matrix[4].second, "(x: Integer[1]) -> Integer[2]");
  EXPECT_EQ(matrix[20].second, "(x: Boolean[1]) -> Boolean[2]");  // Boolean before String here
  EXPECT_EQ(Builtin::expandSignatureRow(row("44"))[0].second, "(x: Integer[2]) -> Integer[2]");
  auto zeros = Builtin::expandSignatureRow(row("50"));
  EXPECT_EQ(zeros[0].second, "(x1: Integer) -> Integer[1]");
  EXPECT_EQ(zeros[2].second, "(x1: Integer, x2: Integer, x3: Integer) -> Integer[3]");
  auto array = Builtin::expandSignatureRow(row("52"));
  EXPECT_EQ(array[8].second, "(x1: Real) -> Real[1]");
  auto min = Builtin::expandSignatureRow(row("54"));
  EXPECT_EQ(min.front().second, "(x: Integer, y: Integer) -> Integer");
  EXPECT_EQ(min.back().second, "(x: Real[8]) -> Real");
  EXPECT_EQ(Builtin::expandSignatureRow(row("47")),
            (E{{"initial", "() -> Real"}}));  // the remark is no part of the type
  auto trig = Builtin::expandSignatureRow(row("20-31"));
  ASSERT_EQ(trig.size(), 12u);
  EXPECT_EQ(trig[6].first, "arcsin");
  EXPECT_EQ(trig[11], (std::pair<std::string, std::string>{"atan", "(x: Real) -> Real"}));
  EXPECT_EQ(Builtin::expandSignatureRow(row("63"))[0].second,
            "(x: Integer{unit \"'p\"}) -> Real{unit \"'p(1/2)\"}");
}

// Text outside the notation is refused rather than read as something else.
TEST(BuiltinTables, NotationRefusesUnknownText) {
  for (const char* bad : {"(x: Complex) -> Real", "(x: T[n]) -> Integer; n = 1..8",
                          "(x: Real) -> Real; T = Integer, Float", "(x: Real -> Real",
                          "(x: Real[n]) -> Real; n = 3..2"}) {
    Builtin::SignatureRow r{"0", "f", bad, 1};
    EXPECT_FALSE(succeeds([&] { Builtin::expandSignatureRow(r); })) << bad;
  }
}

}  // namespace
