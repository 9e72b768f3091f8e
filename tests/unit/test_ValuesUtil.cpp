/*
 * Feeds hand-built Value trees to the ValuesUtil functions and compares results, printed text and
 * queued errors exactly. Many tests are tables in which a row holds inputs and an optional
 * expected result, and an absent result means the call must throw Failure. The builder helpers
 * make the trees, and rec deliberately lets a malformed record through so that printing failures
 * can be provoked. Options, print buffer and error queue are shared process state, so the fixture
 * resets them around its tests; otherwise text or messages from one test would show up in the
 * comparisons of the next.
 */
#include "model/ValuesUtil.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"

using namespace Values;
using ValueList = std::vector<Value>;

namespace {

// Pins the position of some alternatives inside Value at compile time, so that inserting or moving
// an alternative ahead of them stops the build here instead of silently shifting the indices.
static_assert(ctorIndex<Value, INTEGER>() == 0);
static_assert(ctorIndex<Value, REAL>() == 1);
static_assert(ctorIndex<Value, ENUM>() == 4);
static_assert(ctorIndex<Value, ARRAY>() == 5);
static_assert(ctorIndex<Value, RECORD>() == 10);
static_assert(ctorIndex<Value, NORETCALL>() == 13);

// The parameter is a long, so the limits LONG_MAX and LONG_MIN used by the overflow cases arrive
// without narrowing.
Value I(long i) { return INTEGER{i}; }
Value R(double r) { return REAL{r}; }
Value S(const std::string& s) { return STRING{s}; }
Value B(bool b) { return BOOL{b}; }
// Takes the list by value and moves it on, so a braced temporary is not copied a second time into
// the array.
Value A(ValueList elements) { return ARRAY{std::move(elements)}; }
Absyn::Path path(const std::string& a) { return Absyn::IDENT{a}; }
// Builds a two-part name: path("Colors", "green") is the one that prints as Colors.green.
Absyn::Path path(const std::string& a, const std::string& b) {
  return Absyn::QUALIFIED{a, Absyn::IDENT{b}};
}
// Does not compare the lengths of values and names, which is what allows badRecord to exist. The
// last field is fixed at -1; a test that needs another number there builds RECORD directly.
Value rec(const std::string& name, ValueList values, std::vector<std::string> names) {
  return RECORD{path(name), std::move(values), std::move(names), -1};
}
// A value that cannot be printed: its name and value lists differ in length.
Value badRecord() { return rec("Bad", {I(1), I(2)}, {"a"}); }

// Tests that compare buffer contents or message counts depend on this fixture, because those
// comparisons assume an empty start.
class ValuesUtilTest : public testing::Test {
 protected:
  // Resets before the test as well as after it, so a test does not depend on what ran earlier,
  // even if that ran without this fixture.
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }
  static void resetAll() {
    ZubOptions::resetState();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
  }
  // Turns on the failure trace, which the tests then read through PrintBuffer::errorContents. The
  // setting is global and lasts until ZubOptions::resetState runs in TearDown.
  static void failtrace() { ZubOptions::parseArgs({"+d=failtrace"}); }
};

// A count of zero or less gives an empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Binary mode keeps line ends as they were written, so the comparison is byte for byte. A file
// that cannot be opened reads as an empty string and so differs from any non-empty expected text.
std::string readFileText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ---------------------------------------------------------------------------
// Building, predicates, negation.

TEST_F(ValuesUtilTest, ArrayAndRecordPredicates) {
  // FAILS means that the predicate throws instead of giving an answer. The enum is unscoped so
  // that the table can use the bare names.
  enum Answer { F, T, FAILS };
  // The rows follow the order of the alternatives in Value, from index 0 to 13, in line with the
  // static assertions above: ENUM is the row at index 4, ARRAY at 5, RECORD at 10 and NORETCALL at
  // 13. A new alternative needs a row here.
  const struct {
    Value v;
    Answer isArray, isRecord;
  } cases[] = {
      {I(1), F, F},
      {R(1), F, F},
      {S("s"), F, F},
      {B(true), F, F},
      {ENUM{1, path("E", "a"), {"a"}}, FAILS, FAILS},
      {A({}), T, F},
      {LIST{{I(1)}}, F, F},
      {META_ARRAY{{}}, FAILS, FAILS},
      {TUPLE{{}}, F, F},
      {META_TUPLE{{}}, F, F},
      {rec("R", {}, {}), F, T},
      {OPTION{std::nullopt}, FAILS, FAILS},
      {CODE{Absyn::C_TYPENAME{path("T")}}, FAILS, FAILS},
      {NORETCALL{}, FAILS, FAILS},
  };
  for (const auto& c : cases) {
    // The trace text comes from valString, so a value put in this table must be printable;
    // badRecord() would throw here before any check ran.
    SCOPED_TRACE(ValuesUtil::valString(c.v));
    // The FAILS rows have it in both columns, so testing isArray is enough to choose the throwing
    // branch. A row with FAILS in just one column would be checked wrongly.
    if (c.isArray == FAILS) {
      EXPECT_THROW(ValuesUtil::isArray(c.v), Failure);
      EXPECT_THROW(ValuesUtil::isRecord(c.v), Failure);
      continue;
    }
    EXPECT_EQ(ValuesUtil::isArray(c.v), c.isArray == T);
    EXPECT_EQ(ValuesUtil::isRecord(c.v), c.isRecord == T);
  }
}

// The literal at a position holds the list it was made from (no copy of it),
// is named after its enumeration, and compares with literals made from an
// equal list as literals of one enumeration.
TEST_F(ValuesUtilTest, EnumerationLiteralsShareTheirNames) {
  // One shared list for all the literals below; sameList later checks identity with this list, not
  // just equal contents.
  const EnumNames names{"red", "green", "blue"};
  // Positions count from 1, so with three names 1 and 3 are the ends of the range, while 0, 4 and
  // -1 yield no literal. An out-of-range position is an empty optional here, not a Failure.
  const struct {
    long position;
    std::optional<std::string> text;
  } cases[] = {
      {1, "1 /* ENUM: Colors.red */"},
      {3, "3 /* ENUM: Colors.blue */"},
      {0, std::nullopt},
      {4, std::nullopt},
      {-1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    const std::optional<Value> v = ValuesUtil::enumerationLiteral(path("Colors"), names, c.position);
    ASSERT_EQ(v.has_value(), c.text.has_value());
    // Needed before the dereferences below. At this point both optionals are known to agree, so an
    // empty v was the expected outcome.
    if (!v) continue;
    EXPECT_EQ(ValuesUtil::valString(*v), *c.text);
    EXPECT_TRUE(v->as<ENUM>().names.sameList(names));
    EXPECT_EQ(v->as<ENUM>().index, c.position);
  }
  // With no names even position 1 is out of range.
  EXPECT_FALSE(ValuesUtil::enumerationLiteral(path("E"), EnumNames{}, 1).has_value());

  const Value green = *ValuesUtil::enumerationLiteral(path("Colors"), names, 2);
  // The right-hand literals own separately built lists, so equality has to fall back on contents.
  // The next two differ from green just in the list, by a missing name and by a swapped order, and
  // must be unequal although index and path match.
  EXPECT_EQ(green, Value(ENUM{2, path("Colors", "green"), {"red", "green", "blue"}}));
  EXPECT_NE(green, Value(ENUM{2, path("Colors", "green"), {"red", "green"}}));
  EXPECT_NE(green, Value(ENUM{2, path("Colors", "green"), {"red", "blue", "green"}}));
  EXPECT_NE(green, *ValuesUtil::enumerationLiteral(path("Colors"), names, 3));
  // A copy of a literal keeps the one list.
  const Value copy = green;
  EXPECT_TRUE(copy.as<ENUM>().names.sameList(names));
}

TEST_F(ValuesUtilTest, ScalarAccessors) {
  // The zero test is exact and has no tolerance: -0.0 counts as zero because it compares equal to
  // 0.0, while 1e-300 does not.
  EXPECT_TRUE(ValuesUtil::isZero(R(-0.0)));
  EXPECT_TRUE(ValuesUtil::isZero(I(0)));
  EXPECT_FALSE(ValuesUtil::isZero(R(1e-300)));
  // Values that are not numbers answer false rather than throw, so a caller cannot use isZero to
  // check the type.
  EXPECT_FALSE(ValuesUtil::isZero(B(false)));
  EXPECT_FALSE(ValuesUtil::isZero(S("")));
  EXPECT_TRUE(ValuesUtil::valueBool(B(true)));
  // There is no conversion from Integer to Boolean, in contrast to valueReal below, which accepts
  // an Integer.
  EXPECT_THROW(ValuesUtil::valueBool(I(1)), Failure);
  EXPECT_EQ(ValuesUtil::valueReal(I(-3)), -3.0);
  EXPECT_EQ(ValuesUtil::valueReal(R(2.5)), 2.5);
  EXPECT_THROW(ValuesUtil::valueReal(S("1")), Failure);
  // The list form drops what is not a number instead of failing: four values go in and two come
  // out. Positions in the result therefore need not match those in the input.
  EXPECT_EQ(ValuesUtil::valueReals({I(1), S("x"), R(2.5), B(true)}), (std::vector<double>{1.0, 2.5}));
  EXPECT_EQ(ValuesUtil::arrayValues(A({I(1), I(2)})), (ValueList{I(1), I(2)}));
  // A LIST is not accepted as an array, even though both print in braces.
  EXPECT_THROW(ValuesUtil::arrayValues(LIST{{I(1)}}), Failure);
  EXPECT_EQ(ValuesUtil::intlistToValue({}), A({}));
  EXPECT_EQ(ValuesUtil::intlistToValue({2, 3}), A({I(2), I(3)}));
  EXPECT_EQ(ValuesUtil::makeArray({R(1)}), A({R(1)}));
  EXPECT_EQ(ValuesUtil::makeReal(0.5), R(0.5));
}

TEST_F(ValuesUtilTest, Negation) {
  // Negation goes down into nested arrays and keeps their shape.
  EXPECT_EQ(ValuesUtil::valueNeg(A({I(1), A({R(2.0)})})), A({I(-1), A({R(-2.0)})}));
  // The Integer range reaches one further on the negative side, so negating the largest value
  // fits, while the smallest would need 2^63.
  EXPECT_EQ(ValuesUtil::valueNeg(I(LONG_MAX)), I(-LONG_MAX));
  // The smallest Integer has no negation in 64 bits.
  EXPECT_THROW(ValuesUtil::valueNeg(I(LONG_MIN)), Failure);
  // One element that cannot be negated fails the whole array; no partial result is returned.
  EXPECT_THROW(ValuesUtil::valueNeg(A({I(1), S("s")})), Failure);
  EXPECT_THROW(ValuesUtil::valueNeg(LIST{{I(1)}}), Failure);
  // Looks at the sign bit because 0.0 and -0.0 compare equal, so EXPECT_EQ could not tell them
  // apart. Negating by computing 0.0 - x would give +0.0 and fail here.
  EXPECT_TRUE(std::signbit(ValuesUtil::valueNeg(R(0.0)).as<REAL>().real));
}

// Four scalar constants convert to values. An array expression is refused even when its elements
// are constants.
TEST_F(ValuesUtilTest, ValuesOfConstantExpressions) {
  EXPECT_EQ(ValuesUtil::expValue(DAE::ICONST{3}), I(3));
  EXPECT_EQ(ValuesUtil::expValue(DAE::RCONST{-0.5}), R(-0.5));
  EXPECT_EQ(ValuesUtil::expValue(DAE::SCONST{"s"}), S("s"));
  EXPECT_EQ(ValuesUtil::expValue(DAE::BCONST{true}), B(true));
  EXPECT_THROW(ValuesUtil::expValue(DAE::ARRAY{DAE::ET_INT{}, true, {DAE::ICONST{1}}}), Failure);
  EXPECT_THROW(ValuesUtil::expValue(DAE::TUPLE{{}}), Failure);
}

TEST_F(ValuesUtilTest, IntegerRealConversion) {
  // The trailing underscores keep these names apart from the value types REAL and BOOL.
  const DAE::ExpType INT = DAE::ET_INT{}, REAL_ = DAE::ET_REAL{}, BOOL_ = DAE::ET_BOOL{};
  // Real to Integer rounds down and does not truncate: -0.5 becomes -1 and -2.5 becomes -3. The
  // scalar elements must have the source type, so Real input fails for INT to REAL, and INT to INT
  // fails for an Integer. Type pairs matter just when a scalar is met, which is why BOOL to REAL
  // accepts an empty array. LONG_MAX rounds up to 2^63 as a Real, and that Real does not convert
  // back, as the range ends at 2^63 - 1.
  const struct {
    DAE::ExpType from, to;
    ValueList values;
    std::optional<ValueList> expected;
  } cases[] = {
      {REAL_, INT, {R(-0.5), R(2.7), R(-2.5)}, ValueList{I(-1), I(2), I(-3)}},
      {INT, REAL_, {}, ValueList{}},
      {BOOL_, BOOL_, {}, ValueList{}},
      {INT, REAL_, {R(1.0)}, std::nullopt},
      {INT, REAL_, {S("1")}, std::nullopt},
      {INT, INT, {I(1)}, std::nullopt},
      {BOOL_, REAL_, {A({})}, ValueList{A({})}},
      {INT, REAL_, {A({I(1), A({I(2)})}), I(3)}, ValueList{A({R(1), A({R(2)})}), R(3)}},
      {INT, REAL_, {I(LONG_MAX)}, ValueList{R(9223372036854775808.0)}},
      {REAL_, INT, {R(-9223372036854775808.0)}, ValueList{I(LONG_MIN)}},
      {REAL_, INT, {R(9223372036854775808.0)}, std::nullopt},
      {REAL_, INT, {R(1.0), R(NAN)}, std::nullopt},
  };
  // The conversion is all or nothing: in the last row the good 1.0 is lost because NaN follows it.
  for (const auto& c : cases) {
    if (c.expected)
      EXPECT_EQ(ValuesUtil::typeConvert(c.from, c.to, c.values), *c.expected);
    else
      EXPECT_THROW(ValuesUtil::typeConvert(c.from, c.to, c.values), Failure);
  }
}

// ---------------------------------------------------------------------------
// Value text.

TEST_F(ValuesUtilTest, ValueText) {
  // Rules the rows fix: a whole Real keeps its ".0", quotes inside a string are not escaped,
  // arrays and lists print alike, and NORETCALL gives an empty text. Record fields are separated
  // by a comma and a line break, and a record without fields has no blank line between its first
  // and last lines.
  const struct {
    Value v;
    std::string text;
  } cases[] = {
      {I(-5), "-5"},
      {I(LONG_MIN), "-9223372036854775808"},
      {R(2.0), "2.0"},
      {R(0.1), "0.1"},
      {R(1e300), "1e+300"},
      {S("a\"b"), "\"a\"b\""},
      {B(true), "true"},
      {B(false), "false"},
      {ENUM{2, path("Colors", "green"), {"red", "green"}}, "2 /* ENUM: Colors.green */"},
      {A({}), "{}"},
      {A({A({I(1), I(2)}), A({I(3), I(4)})}), "{{1,2},{3,4}}"},
      {LIST{{I(1), S("x")}}, "{1,\"x\"}"},
      {META_ARRAY{{}}, "meta_array()"},
      {META_ARRAY{{I(1), I(2)}}, "meta_array(1,2)"},
      {TUPLE{{}}, "()"},
      {META_TUPLE{{R(1.5), B(false)}}, "(1.5,false)"},
      {OPTION{Value(I(1))}, "SOME(1)"},
      {OPTION{std::nullopt}, "NONE()"},
      {CODE{Absyn::C_TYPENAME{path("A", "B")}}, "Code(A.B)"},
      {NORETCALL{}, ""},
      {rec("R", {}, {}), "record R\nend R;"},
      {rec("R", {I(1), R(2.5)}, {"a", "b"}), "record R\n    a = 1,\n    b = 2.5\nend R;"},
      {RECORD{path("P", "R"), {A({I(1)})}, {"x"}, 3}, "record P.R\n    x = {1}\nend P.R;"},
      {A({rec("R", {I(1)}, {"a"})}), "{record R\n    a = 1\nend R;}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValuesUtil::valString(c.v), c.text);
    // Both functions must give the same text, so a change to one has to be made to the other.
    EXPECT_EQ(ValuesUtil::printValStr(c.v), c.text);
  }
  EXPECT_EQ(ValuesUtil::valListString({}), "");
  // The list form adds no braces of its own, just commas without spaces.
  EXPECT_EQ(ValuesUtil::valListString({I(1), R(2), S("")}), "1,2.0,\"\"");
  // Gives the field lines alone, without the "record" and "end" lines. There is a comma after each
  // field but the last, and a line break at the end.
  EXPECT_EQ(ValuesUtil::valRecordString(rec("R", {I(1), I(2)}, {"a", "b"})), "    a = 1,\n    b = 2\n");
  EXPECT_THROW(ValuesUtil::valRecordString(A({})), Failure);
  // Printing appends to the shared buffer with no separator, so the two calls run together as one
  // text.
  ValuesUtil::printVal(A({I(1)}));
  ValuesUtil::printVal(S("x"));
  EXPECT_EQ(PrintBuffer::contents(), "{1}\"x\"");
}

TEST_F(ValuesUtilTest, RecordsWithListsOfDifferentLengthsFail) {
  // Fails whichever list is longer. The rows cover a name too few, a name too many, and names with
  // no values at all.
  EXPECT_THROW(ValuesUtil::valString(rec("R", {I(1), I(2)}, {"a"})), Failure);
  EXPECT_THROW(ValuesUtil::valString(rec("R", {I(1)}, {"a", "b"})), Failure);
  EXPECT_THROW(ValuesUtil::valRecordString(rec("R", {}, {"a"})), Failure);
  EXPECT_THROW(ValuesUtil::valString(A({I(1), badRecord()})), Failure);
  // Without failtrace the failures leave nothing behind.
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(ValuesUtilTest, FailureTraceOnceForEachFailingLevel) {
  failtrace();
  // The bad record itself, the two steps of the element list (first element,
  // then the second, which fails), the array around it.
  EXPECT_THROW(ValuesUtil::valString(A({I(1), badRecord()})), Failure);
  // The lines are written while the failure passes outwards, so the innermost level comes first. A
  // valListString line is followed by a blank line and a valString line is not, which the
  // comparison depends on.
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- ValuesUtil.valString failed\n"
            "- ValuesUtil.valListString failed\n\n"
            "- ValuesUtil.valListString failed\n\n"
            "- ValuesUtil.valString failed\n");
  // Empties the trace so that the next comparison sees the lines of its own call alone.
  PrintBuffer::clearError();
  // A failing field of a record: the field, then the record.
  EXPECT_THROW(ValuesUtil::valString(rec("R", {badRecord()}, {"f"})), Failure);
  // Record fields are not printed through valListString, so just the two valString lines appear,
  // with no list line between them.
  EXPECT_EQ(PrintBuffer::errorContents(), repeat("- ValuesUtil.valString failed\n", 2));
  PrintBuffer::clearError();
  // Every element is printed once: 40 levels of single-element arrays give
  // one line per level, not twice as many at each level.
  Value v = badRecord();
  // The depth is chosen to expose repeated work: printing an element twice per level would double
  // the work 40 times over, about 10^12 steps, and the test would not finish.
  for (int i = 0; i < 40; ++i) v = A({v});
  EXPECT_THROW(ValuesUtil::valString(v), Failure);
  // One line for the bad record, then a list line and an array line for each of the 40 levels, 81
  // in all.
  EXPECT_EQ(PrintBuffer::errorContents(),
            "- ValuesUtil.valString failed\n" +
                repeat("- ValuesUtil.valListString failed\n\n- ValuesUtil.valString failed\n", 40));
}

// ---------------------------------------------------------------------------
// Block form.

TEST_F(ValuesUtilTest, BlockForm) {
  // A header gives the type letter, then "!" for a scalar or "[" with the number of dimensions and
  // their sizes. The 2 by 3 matrix is "i[2 2 3": two dimensions of sizes 2 and 3, followed by its
  // elements row by row, each with a space after it. The ragged case takes its size 1 from the
  // first row, yet all three numbers are written, so the header does not always match the count.
  const struct {
    ValueList values;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{R(1.5)}, "# r!\n1.5 \n"},
      {{I(-2)}, "# i!\n-2 \n"},
      {{A({A({I(1), I(2), I(3)}), A({I(4), I(5), I(6)})})}, "# i[2 2 3 \n1 2 3 4 5 6 \n"},
      {{S("ab")}, "# s! 1 2\nab \n"},
      {{A({})}, "# {}[1 0 \n\n"},
      {{I(1), R(2)}, "# i!\n1 \n# r!\n2.0 \n"},
      // Tuples inside an array give their numbers; the sizes are those of the
      // first row.
      {{A({TUPLE{{I(1), R(2.5), S("s")}}})}, "# error[1 1 \n1 2.5 s \n"},
      {{A({A({R(1)}), A({R(2), R(3)})})}, "# r[2 2 1 \n1.0 2.0 3.0 \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValuesUtil::unparseValues(c.values), c.text);
  // Booleans and records have no block form, and neither does a tuple at the top level, although a
  // tuple inside an array does.
  for (const ValueList& refused : std::vector<ValueList>{
           {B(true)}, {rec("R", {}, {})}, {A({B(true)})}, {A({LIST{{}}})}, {TUPLE{{I(1)}}}})
    EXPECT_THROW(ValuesUtil::unparseValues(refused), Failure);

  // Writes the headers without the data lines. The string header ends in the length, here 0.
  EXPECT_EQ(ValuesUtil::unparseDescription({I(1), R(2), A({}), S("")}),
            "# i!\n# r!\n# {}[1 0 \n# s! 1 0\n");
  EXPECT_EQ(ValuesUtil::unparseDimSizes({}), "0");
  // Follows the first element at each depth: two at the top, two inside the first, and one inside
  // the first of those. The later, empty arrays are not looked at.
  EXPECT_EQ(ValuesUtil::unparseDimSizes({A({A({I(1)}), A({})}), A({})}), "2 2 1");
  // The list passed in counts as a dimension itself, so an empty list gives 1 and two arrays
  // nested inside a list give 3.
  EXPECT_EQ(ValuesUtil::unparseNumDims({}), 1);
  EXPECT_EQ(ValuesUtil::unparseNumDims({A({A({I(1)})})}), 3);
  EXPECT_EQ(ValuesUtil::unparsePrimType({}), "{}");
  // The Boolean letter exists here, yet unparseValues refuses Booleans, so getting a letter does
  // not mean that the values can be written.
  EXPECT_EQ(ValuesUtil::unparsePrimType({A({A({B(true)})})}), "b");
  EXPECT_EQ(ValuesUtil::unparsePrimType({A({})}), "{}");
  EXPECT_EQ(ValuesUtil::unparsePrimType({LIST{{}}}), "error");
  // Tuple contents are flattened into the sequence, and strings appear without their quotes.
  EXPECT_EQ(ValuesUtil::unparseValueNumbers({I(1), META_TUPLE{{S("x")}}, R(0)}), "1 x 0.0 ");
}

TEST_F(ValuesUtilTest, BlockFormWrittenToAFile) {
  // Runs before the temporary directory is asked for; the fixture does not reset or set up
  // Settings.
  Settings::initModule();
  // The process id keeps test processes that run at the same time from writing to the same file.
  const std::string file = Settings::getTempDirectoryPath() + "values_args_" + std::to_string(::getpid());
  ValuesUtil::writeToFileAsArgs({I(3), A({R(1), R(2)})}, file);
  EXPECT_EQ(readFileText(file), "# i!\n3 \n# r[1 2 \n1.0 2.0 \n");
  ::unlink(file.c_str());
  // The refused value must leave no file behind. The check on the next line is meaningful because
  // the file from the first write has just been removed.
  EXPECT_THROW(ValuesUtil::writeToFileAsArgs({B(true)}, file), Failure);
  EXPECT_NE(::access(file.c_str(), F_OK), 0);
  EXPECT_THROW(ValuesUtil::writeToFileAsArgs({I(1)}, "/nonexistent-dir/x"), Failure);
  // Two calls failed but just one message was queued, so not every Failure from this function
  // comes with an error report.
  EXPECT_EQ(Error::getNumMessages(), 1);
}

// ---------------------------------------------------------------------------
// Plot data sets.

const std::string header = "#Ptolemy Plot generated by Kestova\nTitleText: Plot by Kestova\n";

TEST_F(ValuesUtilTest, PlotTextWrittenToAFileAndReadBack) {
  Settings::initModule();
  const std::string file = Settings::getTempDirectoryPath() + "tmpPlot_" + std::to_string(::getpid()) + ".plt";
  // The first inner array is the time column and the others are the series. Names are matched by
  // position, so "time" belongs to the first column and is not printed as a data set.
  Value data = A({A({R(0.0), R(0.5)}), A({R(1.0), R(2.0)}), A({R(0), R(-1e-5)})});
  EXPECT_EQ(ValuesUtil::writePtolemyplotDataset(file, data, {"time", "x", "y"}, "Plot by Kestova"), 0);
  EXPECT_EQ(readFileText(file), header +
                                    "DataSet: x\n0.0,1.0\n0.5,2.0\n"
                                    "DataSet: y\n0.0,0.0\n0.5,-1e-05\n");
  ::unlink(file.c_str());
}

TEST_F(ValuesUtilTest, PlotDataShapes) {
  // Splits the data the way the function expects it: the first column, then the rest. It calls
  // front(), so the data must be an array with at least one column.
  auto text = [](const Value& data, const std::vector<std::string>& names) {
    return ValuesUtil::unparsePtolemyValues(data.as<ARRAY>().elements.front(),
                                            ValueList(data.as<ARRAY>().elements.begin() + 1,
                                                      data.as<ARRAY>().elements.end()),
                                            names);
  };
  // Integers print in integer form; names beyond the columns are not printed.
  EXPECT_EQ(text(A({A({I(1)}), A({I(2)})}), {"v", "w"}), "DataSet: v\n1,2\n");
  EXPECT_EQ(text(A({A({R(0)})}), {}), "");
  // A series without points still gets its header line.
  EXPECT_EQ(text(A({A({}), A({})}), {"v"}), "DataSet: v\n");
  // Two series with a single name fail, whereas spare names, as in the first case, are ignored.
  EXPECT_THROW(text(A({A({R(0)}), A({R(1)}), A({R(2)})}), {"v"}), Failure);
  // Pairs x and y by position, one pair to a line, and strings keep their quotes.
  EXPECT_EQ(ValuesUtil::unparsePtolemySet2(A({R(0), R(1)}), A({S("a"), I(2)})), "0.0,\"a\"\n1.0,2\n");
  // The lengths must agree in both directions; the longer side is not cut to fit.
  EXPECT_THROW(ValuesUtil::unparsePtolemySet2(A({R(0), R(1)}), A({R(2)})), Failure);
  EXPECT_THROW(ValuesUtil::unparsePtolemySet2(A({R(0)}), A({R(1), R(2)})), Failure);
  EXPECT_THROW(ValuesUtil::unparsePtolemySet2(R(0), A({})), Failure);
  EXPECT_THROW(ValuesUtil::unparsePtolemySet2(A({R(0)}), A({badRecord()})), Failure);

  Settings::initModule();
  const std::string file = Settings::getTempDirectoryPath() + "tmpPlot_shapes_" + std::to_string(::getpid()) + ".plt";
  // Only the time column: the two header lines.
  ValuesUtil::writePtolemyplotDataset(file, A({A({R(0)})}), {"time", "x"}, "Plot by Kestova");
  EXPECT_EQ(readFileText(file), header);
  ::unlink(file.c_str());
  // Refused before anything is written: no time column, no names, a column
  // one point short, more columns than names, data that is not an array.
  const struct {
    Value data;
    std::vector<std::string> names;
  } refused[] = {
      {A({}), {"time"}},
      {A({A({R(0)})}), {}},
      {A({A({R(0), R(1)}), A({R(0)})}), {"time", "x"}},
      {A({A({R(0)}), A({R(0)})}), {"time"}},
      {R(0), {"time"}},
  };
  for (const auto& c : refused) {
    EXPECT_THROW(ValuesUtil::writePtolemyplotDataset(file, c.data, c.names, "t"), Failure);
    // Shows that the checks come before the file is created. It depends on the unlink above, since
    // a file left from the earlier write would make it fail.
    EXPECT_NE(::access(file.c_str(), F_OK), 0);
    // The sending function must refuse the same data as the writing one.
    EXPECT_THROW(ValuesUtil::sendPtolemyplotDataset2(c.data, c.names, "label", "t"), Failure);
  }
  EXPECT_THROW(ValuesUtil::writePtolemyplotDataset("/nonexistent-dir/p.plt", A({A({R(0)})}), {"time"}, "t"),
               Failure);
  // The count covers the whole test: the ten refused calls in the loop and the unwritable path
  // together queue a single message.
  EXPECT_EQ(Error::getNumMessages(), 1);
}

TEST_F(ValuesUtilTest, PlotSendersGiveZero) {
  Value data = A({A({R(0)}), A({R(1)})});
  // Whatever the calls write to stderr is captured and then thrown away, so the test fixes just
  // their return value.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ValuesUtil::sendPtolemyplotDataset(data, {"time", "x"}, "Plot by Kestova", "linear", "t", true,
                                               false, false, false, "x", "y", false, "0 1", "0 2"),
            0);
  EXPECT_EQ(ValuesUtil::sendPtolemyplotDataset2(data, {"time", "x"}, "label", "Plot by Kestova"), 0);
  testing::internal::GetCapturedStderr();
  // The sender too refuses data that has no time column.
  EXPECT_THROW(ValuesUtil::sendPtolemyplotDataset(A({}), {"time"}, "t", "", "", false, false, false, false, "",
                                                  "", false, "", ""),
               Failure);
}

TEST_F(ValuesUtilTest, ReverseMatrix) {
  // Reversal applies at each array depth, so {{1,2},{3,4}} becomes {{4,3},{2,1}}: the rows swap
  // and so do the elements within them. A value that is not an array comes back unchanged instead
  // of failing.
  const struct {
    Value in, expected;
  } cases[] = {
      {I(1), I(1)},
      {A({}), A({})},
      {A({I(1), I(2), I(3)}), A({I(3), I(2), I(1)})},
      {A({A({I(1), I(2)}), A({I(3), I(4)})}), A({A({I(4), I(3)}), A({I(2), I(1)})})},
      {A({A({R(1), R(2)}), A({R(3)})}), A({A({R(3)}), A({R(2), R(1)})})},
      // Only arrays are reversed, not lists or tuples inside them.
      {A({LIST{{I(1), I(2)}}, S("s")}), A({S("s"), LIST{{I(1), I(2)}}})},
      {TUPLE{{I(1), I(2)}}, TUPLE{{I(1), I(2)}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ValuesUtil::reverseMatrix(c.in), c.expected);
}

TEST_F(ValuesUtilTest, MatrixStripFirstColumn) {
  // The rows may differ in length. {1,2} and {3,4,5} give the column {1,3} and leave {2} and
  // {4,5}.
  auto [first, rest] = ValuesUtil::matrixStripFirstColumn({A({I(1), I(2)}), A({I(3), I(4), I(5)})});
  EXPECT_EQ(first, A({I(1), I(3)}));
  EXPECT_EQ(rest, (ValueList{A({I(2)}), A({I(4), I(5)})}));
  auto [none, noRows] = ValuesUtil::matrixStripFirstColumn({});
  EXPECT_EQ(none, A({}));
  EXPECT_TRUE(noRows.empty());
  // An empty row has no first element to take, which fails the whole call rather than leaving a
  // gap in the column.
  EXPECT_THROW(ValuesUtil::matrixStripFirstColumn({A({I(1)}), A({})}), Failure);
  EXPECT_THROW(ValuesUtil::matrixStripFirstColumn({I(1)}), Failure);
}

// ---------------------------------------------------------------------------
// Array arithmetic.

using Elementwise = std::function<ValueList(const ValueList&, const ValueList&)>;
using ScalarMember = std::function<ValueList(const Value&, const ValueList&)>;

TEST_F(ValuesUtilTest, ElementwiseArithmetic) {
  const Elementwise add = ValuesUtil::addElementwiseArrayelt, sub = ValuesUtil::subElementwiseArrayelt,
                    mul = ValuesUtil::mulElementwiseArrayelt, div = ValuesUtil::divElementwiseArrayelt,
                    pow = ValuesUtil::powElementwiseArrayelt;
  // Paired elements must have the same type and shape, so Integer plus Real fails here although
  // the scalar forms below allow it. Division and power turn Integers into Reals: 7 / 2 is 3.5 and
  // 2 ^ 3 is 8.0. Strings can be added, which joins them, but not subtracted. Integer overflow
  // fails and does not wrap.
  const struct {
    const char* name;
    Elementwise op;
    ValueList a, b;
    std::optional<ValueList> expected;  // none: fails
  } cases[] = {
      {"add", add, {I(1), I(2)}, {I(3), I(4)}, ValueList{I(4), I(6)}},
      {"add mixed", add, {I(1)}, {R(1.0)}, std::nullopt},
      {"add lengths", add, {I(1), I(2)}, {I(1), I(2), I(3)}, std::nullopt},
      {"add empty", add, {}, {}, ValueList{}},
      {"add rows", add, {A({I(1), I(2)}), A({I(3), I(4)})}, {A({I(1), I(1)}), A({I(1), I(1)})},
       ValueList{A({I(2), I(3)}), A({I(4), I(5)})}},
      {"add ragged rows", add, {A({I(1), I(2)}), A({I(3)})}, {A({I(1), I(1)}), A({I(1), I(1)})}, std::nullopt},
      {"add strings", add, {S("ab")}, {S("cd")}, ValueList{S("abcd")}},
      {"add booleans", add, {B(true)}, {B(true)}, std::nullopt},
      {"sub strings", sub, {S("ab")}, {S("cd")}, std::nullopt},
      {"sub reals", sub, {R(5.5)}, {R(0.5)}, ValueList{R(5.0)}},
      // Exact past the old 31-bit range, failing only past 64 bits.
      {"add past 2^30", add, {I(1073741823)}, {I(1)}, ValueList{I(1073741824)}},
      {"add to the largest", add, {I(LONG_MAX - 1)}, {I(1)}, ValueList{I(LONG_MAX)}},
      {"add past 64 bits", add, {I(LONG_MAX)}, {I(1)}, std::nullopt},
      {"sub past 64 bits", sub, {I(LONG_MIN)}, {I(1)}, std::nullopt},
      {"mul", mul, {I(3), R(2)}, {I(4), R(0.25)}, ValueList{I(12), R(0.5)}},
      {"mul past 2^31", mul, {I(65536)}, {I(65536)}, ValueList{I(4294967296)}},
      {"mul past 64 bits", mul, {I(LONG_MAX)}, {I(2)}, std::nullopt},
      {"div integers", div, {I(7)}, {I(2)}, ValueList{R(3.5)}},
      {"div by real zero", div, {R(1.0)}, {R(0.0)}, std::nullopt},
      {"div by integer zero", div, {I(1)}, {I(0)}, std::nullopt},
      {"div mixed", div, {I(1)}, {R(2.0)}, std::nullopt},
      {"pow integers", pow, {I(2)}, {I(3)}, ValueList{R(8.0)}},
      {"pow reals", pow, {A({R(4.0)})}, {A({R(0.5)})}, ValueList{A({R(2.0)})}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected)
      EXPECT_EQ(c.op(c.a, c.b), *c.expected);
    else
      EXPECT_THROW(c.op(c.a, c.b), Failure);
  }
  // Even the two divisions by zero queue no message in the elementwise form, unlike the scalar
  // forms tested further down.
  EXPECT_EQ(Error::getNumMessages(), 0);
}

TEST_F(ValuesUtilTest, ScalarArrayArithmetic) {
  // The scalar is the first argument in all of these, even where it is the right operand; the
  // function name gives the operand order. With scalar 1 and element 5, subScalarArrayelt gives -4
  // and subArrayeltScalar gives 4.
  const ScalarMember addS = ValuesUtil::addScalarArrayelt, subS = ValuesUtil::subScalarArrayelt,
                     subA = ValuesUtil::subArrayeltScalar, mulS = ValuesUtil::multScalarArrayelt,
                     divS = ValuesUtil::divScalarArrayelt, divA = ValuesUtil::divArrayeltScalar,
                     powS = ValuesUtil::powScalarArrayelt, powA = ValuesUtil::powArrayeltScalar;
  // Integer and Real mix here: 0.5 + 1 is 1.5. Dividing Integers depends on the direction: element
  // by scalar truncates towards zero, so 7 / 2 is 3 and -7 / 2 is -3, while scalar by element
  // gives the Real 3.5. A scalar of an unsuitable type fails just when it meets an element, so
  // empty arrays let a Boolean through.
  const struct {
    const char* name;
    ScalarMember op;
    Value s;
    ValueList list;
    std::optional<ValueList> expected;
  } cases[] = {
      {"s - e", subS, I(1), {I(5)}, ValueList{I(-4)}},
      {"e - s", subA, I(1), {I(5)}, ValueList{I(4)}},
      {"s * e", mulS, I(2), {R(1.5)}, ValueList{R(3.0)}},
      {"s + e mixed", addS, R(0.5), {I(1), R(1)}, ValueList{R(1.5), R(1.5)}},
      {"e - s real", subA, R(0.5), {I(2)}, ValueList{R(1.5)}},
      {"nested", addS, I(1), {A({I(1), A({I(2)})}), I(3)}, ValueList{A({I(2), A({I(3)})}), I(4)}},
      {"empty list, Boolean scalar", addS, B(true), {}, ValueList{}},
      {"empty arrays, Boolean scalar", mulS, B(true), {A({}), A({A({})})}, ValueList{A({}), A({A({})})}},
      {"Boolean scalar", addS, B(true), {I(1)}, std::nullopt},
      {"array scalar", addS, A({I(1)}), {I(1)}, std::nullopt},
      {"strings joined", addS, S("x"), {S("y"), A({S("z")})}, ValueList{S("xy"), A({S("xz")})}},
      {"string with number", addS, I(1), {S("y")}, std::nullopt},
      {"strings not subtracted", subS, S("x"), {S("y")}, std::nullopt},
      {"e / s", divA, I(2), {I(7), I(-7), R(1.0)}, ValueList{I(3), I(-3), R(0.5)}},
      {"s / e", divS, I(7), {I(2)}, ValueList{R(3.5)}},
      {"s ^ e", powS, I(2), {I(3)}, ValueList{R(8.0)}},
      {"e ^ s", powA, I(2), {I(3)}, ValueList{R(9.0)}},
      {"s + e past 2^30", addS, I(1073741823), {I(1)}, ValueList{I(1073741824)}},
      {"s * e past 64 bits", mulS, I(LONG_MAX), {I(2)}, std::nullopt},
      {"e - s past 64 bits", subA, I(1), {I(LONG_MIN)}, std::nullopt},
      {"e / s past 64 bits", divA, I(-1), {I(LONG_MIN)}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected)
      EXPECT_EQ(c.op(c.s, c.list), *c.expected);
    else
      EXPECT_THROW(c.op(c.s, c.list), Failure);
  }
  // Type errors and overflow throw without a message. Division by zero is the case that reports,
  // and it has its own test.
  EXPECT_EQ(Error::getNumMessages(), 0);
}

TEST_F(ValuesUtilTest, DivisionByZeroReportsOncePerOperation) {
  // Builds the whole message list for a single error. Comparing it after each failure also shows
  // that reading the messages empties the queue, as no earlier report reappears.
  auto report = [](const std::string& dividend, const std::string& zero) {
    return "{{\"Error: Division by zero in " + dividend + " / " + zero + "\", \"TRANSLATION\", \"Error\", \"15\"}}";
  };
  // A scalar divided by an array: the first zero element, at any depth.
  EXPECT_THROW(ValuesUtil::divScalarArrayelt(R(1.0), {R(2.0), R(0.0)}), Failure);
  EXPECT_EQ(Error::getMessagesStr(), report("1.0", "0.0"));
  // Two zeros are present, one nested and one after it, but the operation stops at the first and
  // reports once.
  EXPECT_THROW(ValuesUtil::divScalarArrayelt(I(3), {A({I(1), I(0)}), I(0)}), Failure);
  EXPECT_EQ(Error::getMessagesStr(), report("3", "0"));
  // The zero check comes before the type of the dividend matters, so a string is reported as
  // divided by zero. The negative zero is shown without its sign.
  EXPECT_THROW(ValuesUtil::divScalarArrayelt(S("s"), {R(-0.0)}), Failure);
  EXPECT_EQ(Error::getMessagesStr(), report("\"s\"", "0.0"));

  // An array divided by a zero scalar: one report with the whole list.
  EXPECT_THROW(ValuesUtil::divArrayeltScalar(I(0), {I(1), I(2)}), Failure);
  // The dividend is given in block form, one header and data line for each list element, so this
  // report contains line breaks.
  EXPECT_EQ(Error::getMessagesStr(), report("# i!\n1 \n# i!\n2 \n", "0"));
  EXPECT_THROW(ValuesUtil::divArrayeltScalar(R(-0.0), {R(1.0)}), Failure);
  EXPECT_EQ(Error::getMessagesStr(), report("# r!\n1.0 \n", "0.0"));
  EXPECT_THROW(ValuesUtil::divArrayeltScalar(I(0), {A({I(1), I(2)}), A({I(3), I(4)})}), Failure);
  EXPECT_EQ(Error::getMessagesStr(), report("# i[1 2 \n1 2 \n# i[1 2 \n3 4 \n", "0"));
  // Nothing fails, nothing is reported.
  EXPECT_EQ(ValuesUtil::divArrayeltScalar(I(0), {}), ValueList{});
  EXPECT_EQ(ValuesUtil::divArrayeltScalar(R(0.0), {A({}), A({})}), (ValueList{A({}), A({})}));
  EXPECT_EQ(Error::getNumMessages(), 0);
  // A list without a block form fails unreported.
  EXPECT_THROW(ValuesUtil::divArrayeltScalar(I(0), {B(true)}), Failure);
  EXPECT_EQ(Error::getNumMessages(), 0);
}

TEST_F(ValuesUtilTest, ElementsByPosition) {
  const Value a = A({I(10), I(20), I(30)});
  EXPECT_EQ(ValuesUtil::nthArrayelt(a, 1), I(10));
  EXPECT_EQ(ValuesUtil::nthArrayelt(a, 3), I(30));
  // Positions run from 1 to the length. LONG_MIN is among the cases because taking 1 from it
  // before the range check would overflow.
  for (long n : {0L, 4L, -1L, LONG_MIN}) EXPECT_THROW(ValuesUtil::nthArrayelt(a, n), Failure);
  EXPECT_THROW(ValuesUtil::nthArrayelt(LIST{{I(1)}}, 1), Failure);

  const Value m = A({A({I(1), I(2)}), A({I(3), I(4)})});
  // Subscripts apply from left to right: 2 picks the row {3,4}, then 1 picks 3. With fewer
  // subscripts than dimensions the result is a whole row.
  EXPECT_EQ(ValuesUtil::nthnthArrayelt({I(2), I(1)}, m, S("last")), I(3));
  EXPECT_EQ(ValuesUtil::nthnthArrayelt({I(1)}, m, S("last")), A({I(1), I(2)}));
  // The third argument is returned when there are no subscripts; in the other cases it has no
  // effect on the result.
  EXPECT_EQ(ValuesUtil::nthnthArrayelt({}, m, S("last")), S("last"));
  EXPECT_THROW(ValuesUtil::nthnthArrayelt({R(1)}, m, S("last")), Failure);
  // The third subscript would have to index the scalar found by the first two, so it fails.
  EXPECT_THROW(ValuesUtil::nthnthArrayelt({I(1), I(1), I(1)}, m, S("last")), Failure);
  EXPECT_THROW(ValuesUtil::nthnthArrayelt({I(3)}, m, S("last")), Failure);
}

TEST_F(ValuesUtilTest, SumFromTheRight) {
  // An empty list has no sum and fails, rather than giving zero. A lone string fails too, but a
  // lone array comes back as it is, even with a string inside. Mixed Integer and Real fail in
  // either order, and arrays are added element by element, so their lengths must agree.
  const struct {
    ValueList values;
    std::optional<Value> expected;
  } cases[] = {
      {{I(1), I(2), I(3)}, I(6)},
      {{}, std::nullopt},
      {{I(1), R(2.0)}, std::nullopt},
      {{R(2.0), I(1)}, std::nullopt},
      {{S("a")}, std::nullopt},
      {{S("a"), S("b")}, std::nullopt},
      {{A({S("a")})}, A({S("a")})},
      {{A({I(1), I(2)}), A({I(3), I(4)})}, A({I(4), I(6)})},
      {{A({I(1)}), A({I(3), I(4)})}, std::nullopt},
      // From the right: (-1e16 + 1e16) + 1.0, where the left-to-right sum is 0.
      {{R(1.0), R(1e16), R(-1e16)}, R(1.0)},
      {{I(1073741823), I(1)}, I(1073741824)},
      {{I(LONG_MAX), I(-1), I(1)}, I(LONG_MAX)},
      {{I(LONG_MAX), I(1)}, std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.expected)
      EXPECT_EQ(ValuesUtil::sumArrayelt(c.values), *c.expected);
    else
      EXPECT_THROW(ValuesUtil::sumArrayelt(c.values), Failure);
  }
}

// ---------------------------------------------------------------------------
// Overflow-safe scalar arithmetic.

TEST_F(ValuesUtilTest, SafeIntegerRealOperations) {
  using Exp::IntArithOp;
  const IntArithOp MUL = IntArithOp::INT_MUL, DIV = IntArithOp::INT_DIV, ADD = IntArithOp::INT_ADD,
                   SUB = IntArithOp::INT_SUB, POW = IntArithOp::INT_POW;
  // The first value above the Integer range; it is a power of two, so a double holds it exactly.
  const double two63 = 9223372036854775808.0;
  // Overflow turns into a Real here, where the array functions fail. 3037000499 squared is just
  // below 2^63 and stays an Integer; 3037000500 squared is just above and becomes a Real. The sign
  // matters for powers: (-2)^63 fits and 2^63 does not. A negative exponent gives a Real, so 0 ^
  // -1 is infinite and not a failure, while dividing by zero of either type fails. The cast value
  // 5 matches no operation and must be refused for Integers and Reals alike.
  const struct {
    Value a, b;
    IntArithOp op;
    std::optional<Value> expected;
  } cases[] = {
      // Exact Integers inside the 64-bit range, a Real just past it.
      {I(1073741823), I(1), ADD, I(1073741824)},
      {I(LONG_MAX - 1), I(1), ADD, I(LONG_MAX)},
      {I(LONG_MAX), I(1), ADD, R(two63)},
      {I(LONG_MIN + 1), I(1), SUB, I(LONG_MIN)},
      // The Real -2^63 - 1 rounds to -2^63, which is an Integer; the result
      // still is a Real, as the exact result does not fit.
      {I(LONG_MIN), I(1), SUB, R(-two63)},
      {I(32768), I(32768), MUL, I(1073741824)},
      {I(3037000499), I(3037000499), MUL, I(9223372030926249001)},
      {I(3037000500), I(3037000500), MUL, R(9223372037000250000.0)},
      {I(LONG_MAX), I(LONG_MAX), MUL, R(two63 * two63)},
      {I(2), I(30), POW, I(1073741824)},
      {I(2), I(62), POW, I(4611686018427387904)},
      {I(2), I(63), POW, R(two63)},
      {I(-2), I(63), POW, I(LONG_MIN)},
      {I(-2), I(3), POW, I(-8)},
      {I(0), I(0), POW, I(1)},
      {I(2), I(-1), POW, R(0.5)},
      {I(0), I(-1), POW, R(INFINITY)},
      {I(7), I(2), DIV, I(3)},
      {I(-7), I(2), DIV, I(-3)},
      {I(7), I(0), DIV, std::nullopt},
      {I(LONG_MIN), I(-1), DIV, R(two63)},
      // A Real operand gives a Real, except an Integer raised to a whole Real.
      {I(7), R(2.0), DIV, R(3.5)},
      {I(7), R(-0.0), DIV, std::nullopt},
      {R(7.0), I(0), DIV, std::nullopt},
      {R(1.0), R(0.0), DIV, std::nullopt},
      {I(1), R(0.5), ADD, R(1.5)},
      {R(1.0), I(1), ADD, R(2.0)},
      {R(1.0), I(3), SUB, R(-2.0)},
      {R(1.5), R(2.0), MUL, R(3.0)},
      {I(2), R(3.0), POW, I(8)},
      {I(2), R(64.0), POW, R(18446744073709551616.0)},
      {I(2), R(0.5), POW, R(std::sqrt(2.0))},
      {I(2), R(-1.0), POW, R(0.5)},
      {I(3), R(1e300), POW, R(INFINITY)},
      {R(2.0), I(3), POW, R(8.0)},
      {S("a"), I(1), ADD, std::nullopt},
      {I(1), B(true), MUL, std::nullopt},
      {A({I(1)}), I(1), ADD, std::nullopt},
      {I(1), I(1), static_cast<IntArithOp>(5), std::nullopt},
      {R(1), R(1), static_cast<IntArithOp>(5), std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the operation by number because the same operands occur with several operations. Both
    // operands must be printable for this.
    SCOPED_TRACE(ValuesUtil::valString(c.a) + " op" + std::to_string(static_cast<int>(c.op)) + " " +
                 ValuesUtil::valString(c.b));
    if (c.expected)
      EXPECT_EQ(ValuesUtil::safeIntRealOp(c.a, c.b, c.op), *c.expected);
    else
      EXPECT_THROW(ValuesUtil::safeIntRealOp(c.a, c.b, c.op), Failure);
  }
}

TEST_F(ValuesUtilTest, SafeLessEq) {
  EXPECT_TRUE(ValuesUtil::safeLessEq(I(3), I(3)));
  // Integer and Real may be compared with each other, unlike in structural equality, where 1 and
  // 1.0 differ.
  EXPECT_TRUE(ValuesUtil::safeLessEq(I(1), R(1.0)));
  EXPECT_FALSE(ValuesUtil::safeLessEq(R(1.5), I(1)));
  EXPECT_TRUE(ValuesUtil::safeLessEq(R(-0.0), R(0.0)));
  // A comparison with NaN is false, so a false result does not prove that the first operand is
  // greater.
  EXPECT_FALSE(ValuesUtil::safeLessEq(R(NAN), R(1.0)));
  // Compared as Integers, not through doubles (where both are 2^63).
  EXPECT_FALSE(ValuesUtil::safeLessEq(I(LONG_MAX), I(LONG_MAX - 1)));
  EXPECT_THROW(ValuesUtil::safeLessEq(S("a"), I(1)), Failure);
  EXPECT_THROW(ValuesUtil::safeLessEq(I(1), B(false)), Failure);
}

// ---------------------------------------------------------------------------
// Vector and matrix products.

std::string productFailed(long l1, long l2) {
  // One such text is written per level that fails, with the lengths remaining at that level.
  // Lengths 2 and 3 fail first with 1 and 2 left, then at the outer level with 2 and 3. There is
  // no space before "lst2", and the comparison needs it that way.
  return "mult_scalar_product failed\n lst1 len:" + std::to_string(l1) + "lst2 len:" + std::to_string(l2) + "\n";
}

TEST_F(ValuesUtilTest, Products) {
  // The same function covers three products, chosen by the operands. Two vectors give a scalar: 4
  // + 10 + 18 = 32. A vector times a matrix takes one sum per column: 1*1 + 2*4 = 9. A matrix
  // times a vector takes one per row: 1*5 + 2*6 = 17. An empty left side with a non-empty right
  // gives an empty array, but two empty sides fail. Vectors must hold a single number type.
  const struct {
    const char* name;
    ValueList left, right;
    std::optional<Value> expected;
    std::string printed;  // the print-buffer texts
  } cases[] = {
      {"int vectors", {I(1), I(2), I(3)}, {I(4), I(5), I(6)}, I(32), ""},
      {"real vectors", {R(1), R(2), R(3)}, {R(4), R(5), R(6)}, R(32), ""},
      // a1*b1 + (a2*b2 + a3*b3): the left-to-right sum would be 0.
      {"real sum from the right", {R(1), R(1e16), R(-1e16)}, {R(1), R(1), R(1)}, R(1.0), ""},
      {"lengths 2 and 3", {I(1), I(2)}, {I(4), I(5), I(6)}, std::nullopt, productFailed(1, 2) + productFailed(2, 3)},
      {"int times real", {I(1), I(2)}, {R(1), R(2)}, std::nullopt, productFailed(2, 2)},
      {"real in the rest", {I(1), R(2)}, {I(1), R(2)}, std::nullopt, productFailed(2, 2)},
      {"both empty", {}, {}, std::nullopt, productFailed(0, 0)},
      {"empty times vector", {}, {I(1)}, A({}), ""},
      {"vector times matrix", {I(1), I(2)}, {A({I(1), I(2), I(3)}), A({I(4), I(5), I(6)})},
       A({I(9), I(12), I(15)}), ""},
      {"real vector times matrix", {R(0.5)}, {A({R(2), R(4)})}, A({R(1), R(2)}), ""},
      {"matrix times vector", {A({I(1), I(2)}), A({I(3), I(4)})}, {I(5), I(6)}, A({I(17), I(39)}), ""},
      {"real matrix times vector", {A({R(1)}), A({R(2)}), A({R(3)})}, {R(2)}, A({R(2), R(4), R(6)}), ""},
      // The second column has no element in the second row: the level of
      // that column and the level before it fail.
      {"later row shorter", {I(1), I(2)}, {A({I(1), I(2)}), A({I(3)})}, std::nullopt,
       productFailed(2, 2) + productFailed(2, 2)},
      {"first row empty", {I(1)}, {A({})}, std::nullopt, productFailed(1, 1)},
      // The second row's product fails inside, then the level of the second
      // row, then the first.
      {"matrix row too short", {A({I(1), I(2)}), A({I(3)})}, {I(5), I(6)}, std::nullopt,
       productFailed(1, 2) + productFailed(1, 2) + productFailed(2, 2)},
      // The rest {A{2}} times {4} is the matrix product {8}, not a scalar.
      {"array in a vector", {I(1), A({I(2)})}, {I(3), I(4)}, std::nullopt, productFailed(2, 2)},
      {"vector times matrix, last column not scalar", {I(1)}, {A({A({I(1)})})}, std::nullopt,
       productFailed(1, 1)},
      {"strings", {S("a")}, {S("b")}, std::nullopt, productFailed(1, 1)},
      // Exact past the old 31-bit range; past 64 bits the product fails
      // without a text.
      {"past 2^30", {I(1073741823)}, {I(2)}, I(2147483646), ""},
      {"product past 64 bits", {I(LONG_MAX)}, {I(2)}, std::nullopt, ""},
      {"sum past 64 bits", {I(LONG_MAX), I(1)}, {I(1), I(1)}, std::nullopt, ""},
      {"row past 64 bits", {A({I(1)}), A({I(LONG_MAX)})}, {I(2)}, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture clears the buffer just once per test, so each row has to start from an empty
    // one.
    PrintBuffer::clear();
    if (c.expected)
      EXPECT_EQ(ValuesUtil::multScalarProduct(c.left, c.right), *c.expected);
    else
      EXPECT_THROW(ValuesUtil::multScalarProduct(c.left, c.right), Failure);
    // Checked for successful rows too, which must print nothing, and for overflow rows, which
    // throw but leave the buffer empty.
    EXPECT_EQ(PrintBuffer::contents(), c.printed);
  }
}

TEST_F(ValuesUtilTest, LongProductsNeedNoDeepRecursion) {
  // Large enough that a call nested once per element would be likely to exhaust the stack. The
  // results have to match the recursive definition while being computed without that depth.
  const size_t n = 300000;
  ValueList ones(n, I(1)), twos(n, I(2));
  EXPECT_EQ(ValuesUtil::multScalarProduct(ones, twos), I(2 * static_cast<long>(n)));
  ValueList rows(n, A({I(1), I(2)}));
  // Each row gives 1*1 + 2*1 = 3, so the last element shows that the work reached the end of the
  // list.
  Value column = ValuesUtil::multScalarProduct(rows, {I(1), I(1)});
  EXPECT_EQ(column.as<ARRAY>().elements.size(), n);
  EXPECT_EQ(column.as<ARRAY>().elements.back(), I(3));
  // A failure at the end leaves one text per level.
  twos.pop_back();
  EXPECT_THROW(ValuesUtil::multScalarProduct(ones, twos), Failure);
  const std::string printed = PrintBuffer::contents();
  // The innermost level, with two elements against one, is written first; the full lengths n and n
  // - 1 come last.
  EXPECT_EQ(printed.substr(0, productFailed(2, 1).size()), productFailed(2, 1));
  EXPECT_EQ(printed.substr(printed.size() - productFailed(n, n - 1).size()), productFailed(n, n - 1));
  size_t texts = 0;
  for (size_t at = 0; (at = printed.find("mult_scalar_product", at)) != std::string::npos; ++at) ++texts;
  // The failing levels have left lengths from 2 up to n, which makes n - 1 texts.
  EXPECT_EQ(texts, n - 1);
}

TEST_F(ValuesUtilTest, MatrixProduct) {
  // The top left element is 1*5 + 2*7 = 19 and the bottom right is 3*6 + 4*8 = 50.
  EXPECT_EQ(ValuesUtil::multMatrix({A({I(1), I(2)}), A({I(3), I(4)})}, {A({I(5), I(6)}), A({I(7), I(8)})}),
            (ValueList{A({I(19), I(22)}), A({I(43), I(50)})}));
  EXPECT_EQ(ValuesUtil::multMatrix({A({R(1), R(0)})}, {A({R(2)}), A({R(3)})}), (ValueList{A({R(2)})}));
  // Without left rows the right side is not examined, so even a right side that is not made of
  // rows is accepted.
  EXPECT_EQ(ValuesUtil::multMatrix({}, {I(1)}), ValueList{});
  EXPECT_THROW(ValuesUtil::multMatrix({A({I(1)})}, {}), Failure);
  EXPECT_THROW(ValuesUtil::multMatrix({I(1)}, {A({I(1)})}), Failure);
  EXPECT_THROW(ValuesUtil::multMatrix({A({I(1)})}, {I(1)}), Failure);
  // The three refusals above concern the shape of the operands and print nothing. The failure
  // below starts inside a row product, which writes its own texts.
  EXPECT_EQ(PrintBuffer::contents(), "");
  // The row products write their texts: the column product {1, 2} times {1},
  // then the level of that column.
  EXPECT_THROW(ValuesUtil::multMatrix({A({I(1), I(2)})}, {A({I(1)})}), Failure);
  EXPECT_EQ(PrintBuffer::contents(), productFailed(2, 1) + productFailed(2, 1));
}

TEST_F(ValuesUtilTest, CrossProduct) {
  // The components are 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
  EXPECT_EQ(ValuesUtil::crossProduct({I(1), I(2), I(3)}, {I(4), I(5), I(6)}), A({I(-3), I(6), I(-3)}));
  EXPECT_EQ(ValuesUtil::crossProduct({R(1), R(0), R(0)}, {R(0), R(1), R(0)}), A({R(0), R(0), R(1)}));
  EXPECT_EQ(PrintBuffer::contents(), "");
  // Both sides need exactly three elements of one number type. Mixing Integer and Real is refused
  // between the sides and also within them.
  const std::vector<std::pair<ValueList, ValueList>> refused = {
      {{I(1), I(2)}, {I(3), I(4)}},
      {{I(1), I(2), I(3)}, {R(1), R(2), R(3)}},
      {{I(1), R(2), I(3)}, {I(1), R(2), I(3)}},
      {{I(1), I(2), I(3)}, {I(1), I(2), I(3), I(4)}},
  };
  for (const auto& [x, y] : refused) {
    PrintBuffer::clear();
    EXPECT_THROW(ValuesUtil::crossProduct(x, y), Failure);
    EXPECT_EQ(PrintBuffer::contents(), "- ValuesUtil.crossProduct failed\n");
  }
  PrintBuffer::clear();
  // The first component is 1073741824 * 4, which needs more than 32 bits and must stay exact.
  EXPECT_EQ(ValuesUtil::crossProduct({I(0), I(1073741824), I(0)}, {I(0), I(0), I(4)}), A({I(4294967296), I(0), I(0)}));
  // Overflow throws without the "crossProduct failed" line that wrong lengths or types produce,
  // which is why the buffer is still empty afterwards.
  EXPECT_THROW(ValuesUtil::crossProduct({I(0), I(LONG_MAX), I(0)}, {I(0), I(0), I(2)}), Failure);
  EXPECT_EQ(PrintBuffer::contents(), "");
}

// Uses no fixture because equality touches none of the shared state.
TEST(Values, StructuralEquality) {
  // Since the zeros are equal, the expected values in the tables above cannot detect a wrong sign
  // on a zero; that takes a sign bit check.
  EXPECT_EQ(Value(REAL{0.0}), Value(REAL{-0.0}));
  // NaN is unequal even to itself, so a NaN result cannot be checked by comparing values.
  EXPECT_NE(Value(REAL{NAN}), Value(REAL{NAN}));
  // The alternative is compared as well as the number, which lets the tables tell an Integer
  // result from a Real one.
  EXPECT_NE(Value(INTEGER{1}), Value(REAL{1.0}));
  Value r = RECORD{Absyn::IDENT{"R"}, {INTEGER{1}}, {"a"}, -1};
  EXPECT_EQ(r, Value(RECORD{Absyn::IDENT{"R"}, {INTEGER{1}}, {"a"}, -1}));
  // Field names take part in record equality, not just the values.
  EXPECT_NE(r, Value(RECORD{Absyn::IDENT{"R"}, {INTEGER{1}}, {"b"}, -1}));
  EXPECT_EQ(Value(OPTION{std::nullopt}), Value(OPTION{std::nullopt}));
  // An option that holds NORETCALL is still filled and must not equal an empty one.
  EXPECT_NE(Value(OPTION{Value(NORETCALL{})}), Value(OPTION{std::nullopt}));
}

}  // namespace
