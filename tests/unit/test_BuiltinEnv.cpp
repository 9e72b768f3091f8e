// The built-in environment: the signature tables read back row by row
// against the listing of the tables, their counts, the lookup order of the
// overloads, the predefined classes, the Tarsk entries and the predicates.
#include "frontend/Builtin.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <map>

#include "frontend/Env.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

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

// The table for the Tarsk grammar, in the notation of the listing above. Names separated by commas
// share the row's signature, so row 7 with seven names and one signature counts 7 entries. The
// text is compared character by character, so spacing and punctuation matter.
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

// Splits a listing into its rows. Empty lines are dropped because the raw string begins with a
// line break right after its opening delimiter, which would otherwise count as a first row.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  return out;
}

// Checks a table in three ways: each row prints back as its listed line, each row expands to as
// many entries as it states, and the stated counts add up to the total.
void checkTable(const std::vector<Builtin::SignatureRow>& rows, const char* golden, long total) {
  std::vector<std::string> expected = lines(golden);
  // The loop indexes expected by the position in rows, so a difference in length has to end the
  // check here and not merely be recorded.
  ASSERT_EQ(rows.size(), expected.size());
  long sum = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(Builtin::printSignatureRow(rows[i]), expected[i]);
    EXPECT_EQ(static_cast<long>(Builtin::expandSignatureRow(rows[i]).size()), rows[i].entries)
        << rows[i].number;
    // This adds up the stated counts, not the expanded ones; the two are tied together by the
    // expectation just above.
    sum += rows[i].entries;
  }
  EXPECT_EQ(sum, total);
}

TEST(BuiltinTables, RowsReadBackAsListed) {
  // The totals are written out separately, so a row whose text, count and expansion were all
  // changed together is still noticed.
  checkTable(Builtin::signatureRows(), listing, 455);
  checkTable(Builtin::tarskSignatureRows(), tarskListing, 86);
}


// Finds a row of the first table by its number, which is text because one row may cover a range
// such as "20-31". The result refers into the table itself, and an unknown number throws so that
// no caller works with a missing row.
const Builtin::SignatureRow& row(const std::string& number) {
  for (const auto& r : Builtin::signatureRows())
    if (r.number == number) return r;
  throw std::runtime_error("no row " + number);
}

// Families expand with T outermost and the size rising inside; "x1, ..., xk"
// gives k arguments; several names take the row's signatures each in turn.
TEST(BuiltinTables, FamiliesExpandInTableOrder) {
  using E = std::vector<std::pair<std::string, std::string>>;
  // Four types times eight sizes give 32 entries, and the entry for type t and size n, with t
  // counted from 0, sits at t * 8 + n - 1. Index 8 is therefore Real with size 1, and index 31 is
  // Boolean with size 8.
  auto ndims = Builtin::expandSignatureRow(row("37"));
  ASSERT_EQ(ndims.size(), 32u);
  EXPECT_EQ(ndims[0], (std::pair<std::string, std::string>{"ndims", "(x: Integer[1]) -> Integer"}));
  EXPECT_EQ(ndims[7].second, "(x: Integer[8]) -> Integer");
  EXPECT_EQ(ndims[8].second, "(x: Real[1]) -> Integer");
  EXPECT_EQ(ndims[31].second, "(x: Boolean[8]) -> Integer");
  // Four scalar entries come first, in the order Integer, Real, String, Boolean. The sized family
  // starts at index 4 with its own type order, so index 20 is 4 + 2 * 8, the first entry of its
  // third type.
  auto matrix = Builtin::expandSignatureRow(row("43"));
  ASSERT_EQ(matrix.size(), 36u);
  EXPECT_EQ(matrix[2].second, "(x: String) -> String[2]");
  EXPECT_EQ(matrix[4].second, "(x: Integer[1]) -> Integer[2]");
  EXPECT_EQ(matrix[20].second, "(x: Boolean[1]) -> Boolean[2]");  // Boolean before String here
  // The sizes of this row run from 2 to 6, so its first entry has size 2, not 1.
  EXPECT_EQ(Builtin::expandSignatureRow(row("44"))[0].second, "(x: Integer[2]) -> Integer[2]");
  auto zeros = Builtin::expandSignatureRow(row("50"));
  EXPECT_EQ(zeros[0].second, "(x1: Integer) -> Integer[1]");
  // Index 2 means k = 3: three arguments, and a result whose size is the same k.
  EXPECT_EQ(zeros[2].second, "(x1: Integer, x2: Integer, x3: Integer) -> Integer[3]");
  auto array = Builtin::expandSignatureRow(row("52"));
  // The Integer entries for k = 1..8 fill indices 0 to 7, so the Real ones begin at 8.
  EXPECT_EQ(array[8].second, "(x1: Real) -> Real[1]");
  // Two entries with two arguments come before the sized families, so the front is the Integer
  // pair and the back is Real with size 8.
  auto min = Builtin::expandSignatureRow(row("54"));
  EXPECT_EQ(min.front().second, "(x: Integer, y: Integer) -> Integer");
  EXPECT_EQ(min.back().second, "(x: Real[8]) -> Real");
  EXPECT_EQ(Builtin::expandSignatureRow(row("47")),
            (E{{"initial", "() -> Real"}}));  // the remark is no part of the type
  // One signature is repeated for twelve names in the order listed, which puts arcsin at index 6
  // and atan at index 11.
  auto trig = Builtin::expandSignatureRow(row("20-31"));
  ASSERT_EQ(trig.size(), 12u);
  EXPECT_EQ(trig[6].first, "arcsin");
  EXPECT_EQ(trig[11], (std::pair<std::string, std::string>{"atan", "(x: Real) -> Real"}));
  EXPECT_EQ(Builtin::expandSignatureRow(row("63"))[0].second,
            "(x: Integer{unit \"'p\"}) -> Real{unit \"'p(1/2)\"}");
}

// Text outside the notation is refused rather than read as something else.
TEST(BuiltinTables, NotationRefusesUnknownText) {
  // In turn: an unknown type name, a T with no list of types, an unknown type inside such a list,
  // a missing closing parenthesis, and a size range that runs backwards. The last must fail and
  // not expand to zero entries.
  for (const char* bad : {"(x: Complex) -> Real", "(x: T[n]) -> Integer; n = 1..8",
                          "(x: Real) -> Real; T = Integer, Float", "(x: Real -> Real",
                          "(x: Real[n]) -> Real; n = 3..2"}) {
    Builtin::SignatureRow r{"0", "f", bad, 1};
    EXPECT_FALSE(succeeds([&] { Builtin::expandSignatureRow(r); })) << bad;
  }
}

// ---------------------------------------------------------------------------
// The environments.

std::vector<Types::Type> overloads(const Env::Env& env, const std::string& name) {
  // Functions are looked up in the first frame's tree of function types. A name that isn't there
  // gives an empty vector, which lets the tests check for absence by asking for the size.
  const Env::Item* item = Env::avlTreeFind(env.front()->functionTypes, name);
  if (!item) return {};
  return item->as<Env::TYPE>().overloads;
}
// Turns types back into the table's notation, so that expectations can be written in the same form
// as the listings and a mismatch can be read directly.
std::vector<std::string> texts(const std::vector<Types::Type>& types) {
  std::vector<std::string> out;
  for (const auto& t : types) out.push_back(Builtin::printFunctionType(t));
  return out;
}
// Classes and variables live in a different tree from the function types, so one name can be found
// in both. The result is null when the name is absent, so a caller that follows the pointer at
// once relies on the name being there.
const Env::Item* classOrVar(const Env::Env& env, const std::string& name) {
  return Env::avlTreeFind(env.front()->classesAndVars, name);
}

// Builds an environment with or without the Tarsk entries. The options are shared state that is
// read while the environment is built, so they are set before the call and reset on both sides of
// it: before, to drop what an earlier test left, and after, so that the choice doesn't reach the
// next one.
Env::Env freshInitialEnv(bool tarsk) {
  ZubOptions::resetState();
  if (tarsk) ZubOptions::parseArgs({"+g=Tarsk"});
  // The empty cache is what forces a build; a cache that already held an environment would return
  // that one whatever the options say.
  Env::Env env = Builtin::initialEnv(Env::emptyCache()).second;
  ZubOptions::resetState();
  return env;
}

// Every name's overloads come out of lookup newest first: reversed, they are
// the table's entries for that name in the order added, each type printing
// back as the entry's notation.
TEST(BuiltinEnv, OverloadsInReverseAdditionOrder) {
  Env::Env env = freshInitialEnv(true);
  // Entries are grouped by name across rows, since a name may appear in several: "size" collects
  // rows 38, 39 and 40, and "initial" rows 1 and 47.
  std::map<std::string, std::vector<std::string>> added;
  for (const auto* rows : {&Builtin::signatureRows(), &Builtin::tarskSignatureRows()})
    for (const auto& r : *rows)
      for (const auto& [name, sig] : Builtin::expandSignatureRow(r)) added[name].push_back(sig);
  size_t total = 0;
  for (const auto& [name, sigs] : added) {
    std::vector<std::string> got = texts(overloads(env, name));
    // For "abs" the table adds Real and then Integer, while lookup returns Integer first;
    // reversing the lookup result makes the two lists comparable.
    std::reverse(got.begin(), got.end());
    EXPECT_EQ(got, sigs) << name;
    total += got.size();
  }
  // 455 and 86 make 541. Repeated signatures count separately, so merging the two equal entries of
  // "initial" would show up here.
  EXPECT_EQ(total, 455u + 86u);
}

TEST(BuiltinEnv, LookupOrderOfTheOverloads) {
  Env::Env env = freshInitialEnv(false);
  // Returns the text of the overload that lookup meets first, which is the one added last. The
  // name must have at least one overload, since front is taken without a check.
  auto first = [&](const std::string& name) { return texts(overloads(env, name)).front(); };
  EXPECT_EQ(first("abs"), "(x: Integer) -> Integer");
  for (const char* name : {"div", "rem", "mod"}) EXPECT_EQ(first(name), "(x: Integer, y: Integer) -> Integer");
  // The table adds Real, Integer, Boolean and String in that order, so lookup gives exactly the
  // reverse.
  EXPECT_EQ(texts(overloads(env, "pre")),
            (std::vector<std::string>{"(x: String) -> String", "(x: Boolean) -> Boolean",
                                      "(x: Integer) -> Integer", "(x: Real) -> Real"}));
  for (const char* name : {"min", "max"}) {
    // The Real family is added last and ends with size 8, so it leads, and the Integer pair added
    // first comes at the end.
    EXPECT_EQ(first(name), "(x: Real[8]) -> Real");
    EXPECT_EQ(texts(overloads(env, name)).back(), "(x: Integer, y: Integer) -> Integer");
  }
  EXPECT_EQ(first("cardinality"), "(x: expandable connector) -> Integer");
  EXPECT_EQ(first("identity"), "(x: Integer) -> Integer[8]");
  // Row 40 is the last of the three rows for "size"; its type list ends with Boolean and its sizes
  // go up to 9.
  EXPECT_EQ(first("size"), "(x: Boolean[9]) -> Integer[1]");
  struct Count {
    const char* name;
    size_t n;
  };
  // The counts are sums over a name's rows: "size" has 32 + 32 + 36 = 100, "matrix" 4 + 32 = 36,
  // and "transpose" four types times five sizes = 20. "initial" and "terminal" have 2 because each
  // is listed twice.
  for (auto [name, n] : {Count{"size", 100}, Count{"ndims", 32}, Count{"scalar", 32}, Count{"vector", 32},
                         Count{"symmetric", 32}, Count{"matrix", 36}, Count{"transpose", 20},
                         Count{"sin", 1}, Count{"initial", 2}, Count{"terminal", 2}})
    EXPECT_EQ(overloads(env, name).size(), n) << name;
  // The repeated entries are equal types, Real results.
  auto initial = overloads(env, "initial");
  EXPECT_EQ(initial[0], initial[1]);
  EXPECT_EQ(Builtin::printFunctionType(initial[0]), "() -> Real");
}

TEST(BuiltinEnv, EntryTypes) {
  Env::Env env = freshInitialEnv(true);
  // Integer[3] is one dimension of size 3.
  const auto& ndims = overloads(env, "ndims").back().kind.as<Types::T_FUNCTION>();
  const auto& arg = ndims.arguments[0].second.kind.as<Types::T_ARRAY>();
  // The overload at the back was added first, the one for Integer with n = 1. The n is therefore
  // stored as the size of a single dimension, not as a number of dimensions.
  EXPECT_EQ(arg.dimension, std::optional<long>(1));
  EXPECT_TRUE(arg.elementType.kind.is<Types::T_INTEGER>());
  // der's unit attribute: a constant equation binding of the string.
  const auto& der = overloads(env, "der").front().kind.as<Types::T_FUNCTION>();
  const auto& unit = der.arguments[0].second.kind.as<Types::T_REAL>().attributes;
  // The next expectation reads the first attribute, so the test has to stop here if there isn't
  // exactly one.
  ASSERT_EQ(unit.size(), 1u);
  // The string is held twice in the binding, once as an expression and once as a value already
  // worked out, and both must carry the same text.
  EXPECT_EQ(unit[0], (Types::Var{"unit",
                                 Types::Attributes{false, false, SCode::Accessibility::READ_WRITE,
                                                   SCode::Variability::PARAM, Absyn::Direction::BIDIR,
                                                   Absyn::InnerOuter::UNSPECIFIED},
                                 false, Types::Type{Types::T_STRING{{}}, std::nullopt},
                                 Types::EQBOUND{DAE::SCONST{"'p"}, Values::Value(Values::STRING{"'p"}),
                                                Types::Const::C_CONST}}));
  // The connector argument of cardinality: any class in the connector state.
  const auto& card = overloads(env, "cardinality").back().kind.as<Types::T_FUNCTION>();
  // The plain connector entry is added before the expandable one, so it is the one found at the
  // back.
  EXPECT_EQ(card.arguments[0].second.kind,
            Types::TType(Types::T_ANYTYPE{ClassInf::State(ClassInf::CONNECTOR{Absyn::IDENT{"$dummy$"}, false})}));
  const auto& linspace = overloads(env, "linspace").front().kind.as<Types::T_FUNCTION>();
  // A size written as ":" is unknown, which the type stores as an empty dimension and not as a
  // number.
  EXPECT_EQ(linspace.resultType.kind.as<Types::T_ARRAY>().dimension, std::nullopt);
  // No class path, no inlining, anywhere.
  for (const auto* rows : {&Builtin::signatureRows(), &Builtin::tarskSignatureRows()})
    for (const auto& r : *rows)
      for (const auto& [name, sig] : Builtin::expandSignatureRow(r))
        for (const auto& t : overloads(env, name)) {
          // The loops go through both tables by name, so a name with several entries is visited
          // once per entry and its overloads are checked again each time.
          EXPECT_FALSE(t.path.has_value()) << name;
          EXPECT_EQ(t.kind.as<Types::T_FUNCTION>().inlineType, DAE::InlineType::NO_INLINE) << name;
        }
}

TEST(BuiltinEnv, TarskEntriesOnlyWithTheGrammar) {
  // Without the grammar the lookup must find nothing at all for these names, not just fewer
  // overloads.
  Env::Env off = freshInitialEnv(false);
  for (const char* name : {"intAdd", "listAppend", "print", "qvx_get_field", "clock"})
    EXPECT_TRUE(overloads(off, name).empty()) << name;
  Env::Env on = freshInitialEnv(true);
  // Rows 1 and 2 share this name, and the later row comes first in the lookup.
  EXPECT_EQ(texts(overloads(on, "qvx_get_field")),
            (std::vector<std::string>{"(x1: any, x2: any, x3: String) -> any", "(x1: any, x2: Integer) -> any"}));
  // The grammar adds its own names beside the ordinary ones; "sin" must not be entered a second
  // time.
  EXPECT_EQ(overloads(on, "sin").size(), 1u);
  EXPECT_EQ(texts(overloads(on, "listLength")), std::vector<std::string>{"(x: list of any) -> Integer"});
  EXPECT_EQ(texts(overloads(on, "if_exp")),
            std::vector<std::string>{"(x1: Boolean, x2: boxed any, x3: boxed any) -> boxed any"});
  EXPECT_EQ(texts(overloads(on, "arrayCreate")), std::vector<std::string>{"(x1: Integer, x2: 'A) -> array of 'A"});
}

// A cache that holds an environment gives it back, whatever the grammar now.
TEST(BuiltinEnv, CachedEnvironment) {
  ZubOptions::resetState();
  auto [cache, env] = Builtin::initialEnv(Env::emptyCache());
  // sameNode compares identity, not content. An equal but newly built environment would fail here,
  // so this shows that the returned cache holds the very environment handed out.
  EXPECT_TRUE(Env::getCachedInitialEnv(cache).front().sameNode(env.front()));
  // The grammar is switched on purpose between the two calls. If the second call built a new
  // environment, "intAdd" would be in it, so its absence below shows that the cached one was used.
  ZubOptions::parseArgs({"+g=Tarsk"});
  auto [cache2, env2] = Builtin::initialEnv(cache);
  EXPECT_TRUE(cache2.sameNode(cache));
  EXPECT_TRUE(env2.front().sameNode(env.front()));
  EXPECT_TRUE(overloads(env2, "intAdd").empty());
  // The grammar was set by hand in this test, so it has to be cleared here for the tests that
  // follow.
  ZubOptions::resetState();
}

TEST(BuiltinEnv, ClassesAndTime) {
  Env::Env env = freshInitialEnv(false);
  // The environment consists of one frame without a name, which is why the helpers above can look
  // in the front frame alone.
  ASSERT_EQ(env.size(), 1u);
  EXPECT_FALSE(env.front()->scopeName.has_value());
  EXPECT_FALSE(env.front()->encapsulated);
  const SCode::Class& real = classOrVar(env, "Real")->as<Env::CLASS>().classDef;
  // The environment must hold the same class node that realType returns, not a copy with equal
  // content.
  EXPECT_TRUE(real.sameNode(Builtin::realType()));
  std::vector<std::string> attrs;
  for (const auto& e : real->classDef.as<SCode::PARTS>().elements) attrs.push_back(SCode::elementName(e));
  EXPECT_EQ(attrs, (std::vector<std::string>{"unit", "quantity", "displayUnit", "min", "max", "start",
                                             "fixed", "nominal", "stateSelect"}));
  const auto& elements = real->classDef.as<SCode::PARTS>().elements;
  // The indices follow the list of names above, counted from 0: 7 is "nominal", which has no
  // default value, and 8 is "stateSelect", whose default is the qualified name
  // StateSelect.default.
  EXPECT_FALSE(elements[7].as<SCode::COMPONENT>().modifications.as<SCode::MOD>().binding.has_value());
  EXPECT_EQ(elements[8].as<SCode::COMPONENT>().modifications.as<SCode::MOD>().binding->first,
            Absyn::Exp(Absyn::CREF{Absyn::CREF_QUAL{"StateSelect", {}, Absyn::CREF_IDENT{"default", {}}}}));
  // Integer is a class with five attributes (min and max of RealType, 0.0)
  // and a function type.
  const SCode::Class& integer = classOrVar(env, "Integer")->as<Env::CLASS>().classDef;
  const auto& ints = integer->classDef.as<SCode::PARTS>().elements;
  // Index 1 is read next, so the count is asserted first.
  ASSERT_EQ(ints.size(), 5u);
  const auto& min = ints[1].as<SCode::COMPONENT>();
  EXPECT_EQ(min.typeSpec, Absyn::TypeSpec(Absyn::TPATH{Absyn::IDENT{"RealType"}, std::nullopt}));
  EXPECT_EQ(min.modifications.as<SCode::MOD>().binding->first, Absyn::Exp(Absyn::REAL{0.0}));
  EXPECT_TRUE(min.finalPrefix);
  EXPECT_EQ(min.attributes.variability, SCode::Variability::PARAM);
  // The name stands for a class and for a conversion from an enumeration at once; the two don't
  // collide because they are kept in separate trees.
  EXPECT_EQ(texts(overloads(env, "Integer")), std::vector<std::string>{"(x: enumeration) -> Integer"});
  const SCode::Class& ss = classOrVar(env, "StateSelect")->as<Env::CLASS>().classDef;
  // The names are compared in order, so rearranging the enumeration fails the test as well as
  // renaming a member.
  EXPECT_EQ(SCode::componentNames(ss), (std::vector<std::string>{"never", "avoid", "default", "prefer", "always"}));
  for (const char* c : {"RealType", "IntegerType", "StringType", "BooleanType", "EnumType", "ExternalObject",
                        "String", "Boolean"})
    EXPECT_NE(classOrVar(env, c), nullptr) << c;
  EXPECT_EQ(Builtin::ExternalObjectType()->restriction, SCode::Restriction(SCode::CLASS_{}));
  // The variable can be read but not assigned, and it has no binding: its declaration gives a type
  // and no value.
  const auto& time = classOrVar(env, "time")->as<Env::VAR>();
  EXPECT_EQ(time.variable.attributes.accessibility, SCode::Accessibility::READ_ONLY);
  EXPECT_EQ(time.variable.attributes.variability, SCode::Variability::VAR);
  EXPECT_EQ(time.variable.type, (Types::Type{Types::T_REAL{{}}, std::nullopt}));
  EXPECT_EQ(time.status, Env::InstStatus::UNTYPED);
  EXPECT_TRUE(time.variable.binding.is<Types::UNBOUND>());
}

TEST(BuiltinEnv, SimpleInitialEnvHoldsOnlyTheClasses) {
  ZubOptions::resetState();
  // The grammar is switched on so that the check for "intAdd" below means something: with it off,
  // the name would be absent in any case.
  ZubOptions::parseArgs({"+g=Tarsk"});
  Env::Env env = Builtin::simpleInitialEnv();
  // The reset comes before the first assertion, because a failing ASSERT leaves the test at once
  // and would otherwise leave the grammar switched on.
  ZubOptions::resetState();
  ASSERT_EQ(env.size(), 1u);
  EXPECT_EQ(classOrVar(env, "time"), nullptr);
  EXPECT_TRUE(overloads(env, "sin").empty());
  EXPECT_TRUE(overloads(env, "intAdd").empty());
  EXPECT_TRUE(classOrVar(env, "Real")->as<Env::CLASS>().classDef.sameNode(Builtin::realType()));
}

TEST(BuiltinPredicates, PlainAndLibraryNames) {
  using Absyn::FULLYQUALIFIED;
  using Absyn::IDENT;
  using Absyn::QUALIFIED;
  // Builds the path Modelica.Math.n, the form under which the library's functions are recognised.
  auto lib = [](const std::string& n) {
    return Absyn::Path(QUALIFIED{"Modelica", QUALIFIED{"Math", IDENT{n}}});
  };
  // One predicate with the two names it accepts: the one used alone and the one used inside
  // Modelica.Math. They differ for the inverse functions, such as "arcsin" alone but "asin" in the
  // library.
  struct Case {
    void (*predicate)(const Absyn::Path&);
    const char* plain;
    const char* library;
  };
  const std::vector<Case> cases = {
      {Builtin::isSin, "sin", "sin"},       {Builtin::isCos, "cos", "cos"},
      {Builtin::isTan, "tan", "tan"},       {Builtin::isASin, "arcsin", "asin"},
      {Builtin::isACos, "arccos", "acos"},  {Builtin::isATan, "arctan", "atan"},
      {Builtin::isATan2, "arctan2", "atan2"}, {Builtin::isSinh, "sinh", "sinh"},
      {Builtin::isCosh, "cosh", "cosh"},    {Builtin::isTanh, "tanh", "tanh"},
      {Builtin::isExp, "exp", "exp"},       {Builtin::isLog, "log", "log"},
      {Builtin::isLog10, "log10", "log10"}, {Builtin::isSqrt, "sqrt", "sqrt"}};
  for (const auto& c : cases) {
    // The predicates return nothing and answer by succeeding or failing, so the call is wrapped to
    // turn that into a Boolean.
    auto yes = [&](const Absyn::Path& p) { return succeeds([&] { c.predicate(p); }); };
    EXPECT_TRUE(yes(IDENT{c.plain})) << c.plain;
    // A fully qualified path must be accepted like the same path without that wrapper, for the
    // plain name and for the library name.
    EXPECT_TRUE(yes(FULLYQUALIFIED{IDENT{c.plain}})) << c.plain;
    EXPECT_TRUE(yes(lib(c.library))) << c.library;
    EXPECT_TRUE(yes(FULLYQUALIFIED{lib(c.library)})) << c.library;
    // Where the names differ, neither may be used in the other's place: "asin" alone and
    // Modelica.Math.arcsin are both refused. Where they are the same, these checks would
    // contradict the ones above, so they are skipped.
    if (std::string(c.plain) != c.library) {
      EXPECT_FALSE(yes(IDENT{c.library})) << c.library;
      EXPECT_FALSE(yes(lib(c.plain))) << c.plain;
    }
  }
  // The whole path has to match, not just its last name. Refused here are a path without Modelica,
  // one without Math, one with an extra level, and a name with a capital letter.
  auto cos = [](const Absyn::Path& p) { return succeeds([&] { Builtin::isCos(p); }); };
  EXPECT_FALSE(cos(QUALIFIED{"Math", IDENT{"cos"}}));
  EXPECT_FALSE(cos(QUALIFIED{"Modelica", IDENT{"cos"}}));
  EXPECT_FALSE(cos(QUALIFIED{"Modelica", QUALIFIED{"Math", QUALIFIED{"Special", IDENT{"cos"}}}}));
  EXPECT_FALSE(cos(IDENT{"Cos"}));
}

}  // namespace
