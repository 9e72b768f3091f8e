// Tests of the compiled-function bridge: values through hand-written
// wrappers (tests/c_runtime/dynload_wrappers.c, loaded as a library of
// compiled functions), the refusals, the error exit inside a call, the
// debug texts, one memory pool, and the conversions on their own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "c_runtime/modelica.h"
#include "frontend/DynLoad.hpp"
#include "base/ErrorQueue.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

namespace fs = std::filesystem;

namespace {

using Values::Value;

// The builders fix the kind of value, whatever literal is passed: R(2) is a REAL holding 2.0, not
// an INTEGER. Comparisons depend on this, since an expected value must match in kind as well as in
// number.
Value R(double x) { return Values::REAL{x}; }
Value I(long i) { return Values::INTEGER{i}; }
Value B(bool b) { return Values::BOOL{b}; }
Value S(const std::string& s) { return Values::STRING{s}; }
// A and L differ in more than name: an ARRAY must be rectangular and of one element type to cross
// into C, while a LIST crosses as meta-language data and may mix its elements.
Value A(std::vector<Value> v) { return Values::ARRAY{std::move(v)}; }
Value L(std::vector<Value> v) { return Values::LIST{std::move(v)}; }
Absyn::Path path(const std::string& a, const std::string& b) {
  return Absyn::QUALIFIED{a, Absyn::IDENT{b}};
}

// The state holds positions in the pool, one for each kind of buffer. Equal positions before and
// after a call mean that what the call took from the pool has been given back.
bool samePool(const state& a, const state& b) {
  return a.real_buffer_ptr == b.real_buffer_ptr && a.integer_buffer_ptr == b.integer_buffer_ptr &&
         a.string_buffer_ptr == b.string_buffer_ptr && a.boolean_buffer_ptr == b.boolean_buffer_ptr &&
         a.size_buffer_ptr == b.size_buffer_ptr && a.index_buffer_ptr == b.index_buffer_ptr &&
         a.char_buffer_ptr == b.char_buffer_ptr;
}

// Gives each test a newly loaded library and empty options and messages. Tests reach the wrappers
// through call, which checks the pool, or through fails, which builds on call and turns a Failure
// into true.
class DynLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the assertion below, because TearDown runs even when SetUp stops early and
    // needs a directory to return to.
    oldCwd = fs::current_path();
    const char* build = std::getenv("ZUB_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    // The library is then loaded by its bare name, so the change of directory has to come first.
    fs::current_path(fs::path(build) / "tests/unit");
    testsupport::resetOptionsAndMessages();
    // Reset before loading, so that the handle kept in library belongs to the new state.
    System::resetState();
    library = System::loadLibrary("dynload_testlib");
  }
  void TearDown() override {
    System::resetState();
    ZubOptions::resetState();
    fs::current_path(oldCwd);
  }
  // Wrappers are looked up with the prefix in_, so function("add") finds in_add.
  long function(const std::string& name) { return System::lookupFunction(library, "in_" + name); }
  // The call's value; the pool must be as before, whatever happens.
  Value call(const std::string& name, const std::vector<Value>& args) {
    const long f = function(name);
    // Taken after the lookup, so the comparison covers the execution alone.
    const state before = get_memory_state();
    try {
      Value v = DynLoad::executeFunction(f, args);
      EXPECT_TRUE(samePool(before, get_memory_state())) << name;
      return v;
    } catch (const Failure&) {
      EXPECT_TRUE(samePool(before, get_memory_state())) << name;
      // Passed on after the pool check, so that fails can see it and a test that expected a value
      // does not go on without one.
      throw;
    }
  }
  // Only Failure counts as a refusal; another exception goes through and fails the test. A
  // returned value is dropped.
  bool fails(const std::string& name, const std::vector<Value>& args) {
    try {
      call(name, args);
    } catch (const Failure&) {
      return true;
    }
    return false;
  }

  fs::path oldCwd;
  // No valid handle, as long as SetUp has not loaded the library.
  long library = -1;
};

TEST_F(DynLoadTest, ScalarsInAndOut) {
  EXPECT_EQ(call("add", {R(1.5), R(2)}), R(3.5));
  EXPECT_EQ(call("add", {I(1), R(2)}), R(3));  // an Integer read as a Real
  EXPECT_EQ(call("twice", {I(21)}), I(42));
  // Twice -1073741824 is -2147483648, the smallest 32-bit integer, so the result just fits.
  EXPECT_EQ(call("twice", {I(-1073741824)}), I(-2147483648L));  // widened back to long
  EXPECT_EQ(call("negate", {B(false)}), B(true));
  EXPECT_EQ(call("greet", {S("world")}), S("hello world"));
}

// Compiled code holds an enumeration literal as its ordinal: a literal
// crosses as an Integer, an array of literals as an Integer array, a record
// field as an Integer member; the ordinals come back as Integers (the
// caller knows their enumeration).
TEST_F(DynLoadTest, EnumerationLiteralsCrossAsOrdinals) {
  const Absyn::Path e = path("E", "b");
  // The first member is the ordinal, counted from 1: b is the second of a, b, c, so twice gives 4.
  const Value b = Values::ENUM{2, e, {"a", "b", "c"}};
  const Value c = Values::ENUM{3, path("E", "c"), {"a", "b", "c"}};
  EXPECT_EQ(call("twice", {b}), I(4));
  // int_sum returns the sum and the number of dimensions. The ordinals 2, 3 and 2 give 7 in one
  // dimension; the nested form below gives 2 + 3 = 5 in two.
  EXPECT_EQ(call("int_sum", {A({b, c, b})}), (Value{Values::TUPLE{{I(7), I(1)}}}));
  EXPECT_EQ(call("int_sum", {A({A({b}), A({c})})}), (Value{Values::TUPLE{{I(5), I(2)}}}));
  const Value rec = Values::RECORD{path("P", "R"), {R(1.25), b}, {"x", "n"}, -1};
  // The wrapper doubles x and adds one to n: 1.25 becomes 2.5, and ordinal 2 becomes the Integer
  // 3. The ENUM does not come back.
  EXPECT_EQ(call("record", {rec}), (Value{Values::RECORD{path("P", "R"), {R(2.5), I(3)}, {"x", "n"}, -1}}));
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(DynLoadTest, ArraysOfEveryShape) {
  // A matrix is an array of rows, and the result must keep both the nesting and the order: the row
  // 3, 4 scaled by 2 comes back as 6, 8.
  EXPECT_EQ(call("scale", {A({A({R(1), R(2)}), A({R(3), R(4)})}), R(2)}),
            A({A({R(2), R(4)}), A({R(6), R(8)})}));
  EXPECT_EQ(call("int_sum", {A({I(1), I(2), I(3)})}), (Value{Values::TUPLE{{I(6), I(1)}}}));
  // An empty array is a real vector of size 0; the integer read takes it.
  EXPECT_EQ(call("int_sum", {A({})}), (Value{Values::TUPLE{{I(0), I(1)}}}));
  // One row without elements still has two dimensions, so the sum is 0 but the second output is 2.
  EXPECT_EQ(call("int_sum", {A({A({})})}), (Value{Values::TUPLE{{I(0), I(2)}}}));
  EXPECT_EQ(call("scale", {A({}), R(2)}), A({}));
  EXPECT_EQ(call("strings", {A({S("a"), S("bc")})}), A({S("a"), S("bc")}));
  EXPECT_EQ(call("booleans", {A({A({B(true)}), A({B(false)})})}), A({A({B(true)}), A({B(false)})}));
}

TEST_F(DynLoadTest, RaggedAndMixedArraysAreRefused) {
  struct Case {
    const char* what;
    Value array;
    std::string out;
  };
  // Nothing is converted to make an array fit: a Real beside an Integer is refused, and so is a
  // literal beside an Integer in either order, although both would cross as integers.
  // Meta-language data prints one more line, whose number grows with the depth: -1 directly in the
  // array, 0 one level further in.
  const Case cases[] = {
      {"ragged", A({A({R(1), R(2)}), A({R(3)})}), "Parsing of array failed\n"},
      {"mixed", A({R(1), I(2)}), "Parsing of array failed\n"},
      {"array and scalar", A({A({R(1)}), R(2)}), "Parsing of array failed\n"},
      {"literal and Integer", A({Values::ENUM{1, Absyn::IDENT{"a"}, {"a"}}, I(1)}), "Parsing of array failed\n"},
      {"Integer and literal", A({I(1), Values::ENUM{1, Absyn::IDENT{"a"}, {"a"}}}), "Parsing of array failed\n"},
      {"meta-language data", A({L({})}), "dims: -1\nParsing of array failed\n"},
      {"meta-language data deeper", A({A({L({})})}), "dims: 0\nParsing of array failed\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStdout();
    // Since fails goes through call, each case also checks that a half-converted array leaves
    // nothing in the pool.
    EXPECT_TRUE(fails("scale", {c.array, R(1)})) << c.what;
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out) << c.what;
  }
  // These refusals are reported on standard output only, so the message queue stays empty.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(DynLoadTest, RecordsTuplesAndNoResult) {
  const Value rec = Values::RECORD{path("P", "R"), {R(1.25), I(4)}, {"x", "n"}, -1};
  EXPECT_EQ(call("record", {rec}), (Value{Values::RECORD{path("P", "R"), {R(2.5), I(5)}, {"x", "n"}, -1}}));
  // Several outputs come back as one TUPLE, a single output as the bare value, and no output as
  // NORETCALL.
  EXPECT_EQ(call("three", {R(1)}), (Value{Values::TUPLE{{R(1), R(2), R(3)}}}));
  EXPECT_EQ(call("nothing", {}), Value{Values::NORETCALL{}});
  EXPECT_EQ(call("count", {}), I(0));
}

TEST_F(DynLoadTest, ManyInputsGetTheirOwnSlots) {
  std::vector<Value> args;
  // count returns the number of its arguments. Forty of them check that the argument list is not
  // bound to a small fixed size.
  for (int i = 0; i < 40; ++i) args.push_back(R(i));
  EXPECT_EQ(call("count", args), I(40));
}

TEST_F(DynLoadTest, RefusedArgumentsAndResults) {
  EXPECT_TRUE(fails("twice", {I(1L << 40)}));  // outside the runtime's 32 bits
  // One below the smallest 32-bit integer, the first negative number that must be refused.
  EXPECT_TRUE(fails("twice", {I(-2147483649L)}));
  EXPECT_TRUE(fails("refuse", {R(1)}));
  EXPECT_TRUE(fails("twice", {R(1)}));  // the wrapper's read fails
  // The four failures above leave no message, so the texts checked below come from the failing
  // conversions alone.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  // A failing conversion after a good one frees both.
  EXPECT_TRUE(fails("add", {S("text"), Values::CODE{Absyn::C_TYPENAME{Absyn::IDENT{"x"}}}}));
  // Printing also empties the queue, which is why the next check sees only its own message.
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "ERROR: systemimpl:value_to_type_desc failed: Values.CODE\n\n");
  EXPECT_TRUE(fails("add", {Values::META_ARRAY{{}}}));
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "ERROR: systemimpl:value_to_type_desc failed\n\n");
}

TEST_F(DynLoadTest, ResultsWithoutValuesFailTheCall) {
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(fails("odd", {I(0)}));
  // The two arguments select two different unusable results. Both end with the same line on
  // standard output, but only one of them adds a line on standard error.
  EXPECT_TRUE(fails("odd", {I(1)}));
  std::fflush(stdout);
  std::fflush(stderr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "qvx_to_value: 3 slots; ctor 1 - FAILED to detect the type\n");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Unable to parse returned values.\nUnable to parse returned values.\n");
}

TEST_F(DynLoadTest, MetaLanguageDataWithoutAForm) {
  ::testing::internal::CaptureStdout();
  // A list may hold scalars, strings and records, but an array inside it has no meta-language form
  // and stops the conversion.
  EXPECT_TRUE(fails("meta", {L({A({R(1)})})}));
  std::fflush(stdout);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Parsing of array inside uniontype failed\n");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(fails("meta", {Values::OPTION{Values::ENUM{1, Absyn::IDENT{"e"}, {"e"}}}}));
  EXPECT_TRUE(fails("meta", {L({Values::TUPLE{{R(1)}}})}));
  std::fflush(stderr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Only the end of each line is compared, because a prefix stands before the colon.
  EXPECT_NE(err.find(": enum,code unsupported in Tarsk data\n"), std::string::npos) << err;
  EXPECT_NE(err.find(": Error, unknown type\n"), std::string::npos) << err;
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(DynLoadTest, StaleAndWrongHandlesAreRefused) {
  const long f = function("add");
  // Shows that the handle works before it is freed, so the failure after freeFunction is due to
  // the freeing. executeFunction is called directly here because call would look the name up again
  // and not use the stale handle.
  EXPECT_EQ(DynLoad::executeFunction(f, {R(1), R(1)}), R(2));
  System::freeFunction(f);
  EXPECT_THROW(DynLoad::executeFunction(f, {R(1), R(1)}), Failure);
  EXPECT_THROW(DynLoad::executeFunction(library, {R(1), R(1)}), Failure);  // a library entry
  EXPECT_THROW(DynLoad::executeFunction(MAX_PTR_INDEX, {}), Failure);
  EXPECT_THROW(DynLoad::executeFunction(-1, {}), Failure);
}

TEST_F(DynLoadTest, ErrorExitInsideACallFailsOnlyThatCall) {
  EXPECT_TRUE(fails("step0", {I(3)}));
  // Counted before printing, since printing empties the queue.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 1);
  EXPECT_EQ(ErrorQueue::printMessagesStr(), "ERROR: range with step 0\n");
  // 1073741824 itself fits into 32 bits, so the argument is accepted; doubling it gives
  // 2147483648, one more than the largest value. The error therefore arises inside the compiled
  // function and not in the conversion of its argument.
  EXPECT_TRUE(fails("twice", {I(1 << 30)}));  // 2^31: "Integer overflow"
  EXPECT_EQ(ErrorQueue::getMessagesStr(),
            "{{\"ERROR: Integer overflow\", \"RUNTIME\", \"ERROR\", \"-1\"}}");
  EXPECT_EQ(call("add", {R(1), R(2)}), R(3));  // and the process goes on
}

TEST_F(DynLoadTest, OneMemoryPoolForTheCompilerAndTheLibrary) {
  const state outer = get_memory_state();
  // Takes seven reals on this side of the call. The library reports its own position in the real
  // buffer, and it can only see those seven if both sides use the same pool.
  real_alloc(7);
  EXPECT_EQ(call("pool", {}), I(outer.real_buffer_ptr + 7));
  // Gives back the seven reals, which call does not do: it restores only to the position it found
  // on entry.
  restore_memory_state(outer);
}

TEST_F(DynLoadTest, DebugTextsShowTheDescriptions) {
  // The flag lasts until TearDown resets the options.
  ZubOptions::parseArgs({"+d=dynload"});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(call("add", {R(1.5), I(2)}), R(3.5));
  // With no arguments the heading stands alone, and a refused call prints no results part.
  EXPECT_TRUE(fails("refuse", {}));
  // The conversion fails before the description gets a type, so it is shown as type 0, NONE,
  // followed by the reason for leaving.
  EXPECT_TRUE(fails("add", {Values::CODE{Absyn::C_TYPENAME{Absyn::IDENT{"x"}}}}));
  std::fflush(stderr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "input parameters:\nTYPE[1] -> REAL: 1.5\nTYPE[3] -> INT: 2\n"
            "output results:\nTYPE[1] -> REAL: 3.5\n"
            "input parameters:\n"
            "input parameters:\nTYPE[0] -> NONE\n"
            "returning from execute function due to value_to_type_desc failure!\n");
}

TEST_F(DynLoadTest, MetaLanguageValuesRoundTrip) {
  // Covers lists, options, tuples and records. 1L << 40 is too large for an Integer argument of
  // twice, but passes unchanged inside a list, so the 32-bit limit does not hold there.
  const Value values[] = {
      L({I(1), I(-2), I(1L << 40)}),
      L({}),
      Values::OPTION{std::nullopt},
      Values::OPTION{S("x")},
      Values::META_TUPLE{{R(0.5), B(true), S("s")}},
      Values::RECORD{path("U", "A"), {I(3), L({S("a")})}, {"n", "l"}, 0},
      L({Values::RECORD{path("P", "Q"), {R(1)}, {"x"}, -1}}),
  };
  for (const Value& v : values) {
    Value expected = v;
    // Booleans are tagged integers in meta-language data.
    if (v.is<Values::META_TUPLE>()) expected = Values::META_TUPLE{{R(0.5), I(1), S("s")}};
    EXPECT_EQ(call("meta", {v}), expected);
  }
  // The same wrapper also takes a bare scalar, and the result comes back as a plain REAL without a
  // container.
  EXPECT_EQ(call("meta", {R(2.5)}), R(2.5));  // scalars boxed by the read
}

// Calls the conversions directly, without the library or the fixture, to look at descriptions that
// executeFunction otherwise builds and releases itself.
TEST(DynLoadConversions, DescriptionsOfValues) {
  const state before = get_memory_state();
  type_description d;
  init_type_description(&d);
  // Two empty rows hold no element to tell the type, so the array counts as Real. Its shape is
  // still kept as 2 by 0.
  ASSERT_EQ(DynLoad::value_to_type_desc(A({A({}), A({})}), &d), 0);
  EXPECT_EQ(d.type, TYPE_DESC_REAL_ARRAY);
  EXPECT_EQ(d.data.real_array.ndims, 2);
  EXPECT_EQ(d.data.real_array.dim_size[0], 2);
  EXPECT_EQ(d.data.real_array.dim_size[1], 0);
  DynLoad::release_argument(&d);

  // There are three names but only two values; the last member, -1, marks an ordinary record.
  const Value rec = Values::RECORD{path("P", "R"), {R(1), R(2)}, {"a", "b", "c"}, -1};
  init_type_description(&d);
  ASSERT_EQ(DynLoad::value_to_type_desc(rec, &d), 0);
  EXPECT_EQ(d.type, TYPE_DESC_RECORD);
  EXPECT_STREQ(d.data.record.record_name, "P.R");
  EXPECT_EQ(d.data.record.elements, 2u);  // as many members as values
  DynLoad::release_argument(&d);

  // The last member is 0 instead of -1, which makes this a record of a union type: it crosses as
  // meta-language data, not as a record description. Index 0 appears in the header as constructor
  // 3.
  const Value unionRecord = Values::RECORD{path("P", "R"), {R(1)}, {"a"}, 0};
  init_type_description(&d);
  ASSERT_EQ(DynLoad::value_to_type_desc(unionRecord, &d), 0);
  ASSERT_EQ(d.type, TYPE_DESC_QVX);
  EXPECT_EQ(QVX_HDRCTOR(QVX_GETHDR(d.data.qvx)), 3);
  // The first slot holds the record's description, with the values after it. The description
  // carries the name twice, joined by underscores and by dots.
  auto* desc = static_cast<record_description*>(QVX_FETCH(QVX_OFFSET(QVX_UNTAGPTR(d.data.qvx), 1)));
  EXPECT_STREQ(desc->path, "P_R");
  EXPECT_STREQ(desc->name, "P.R");
  restore_memory_state(before);

  type_description b;
  init_type_description(&b);
  b.type = TYPE_DESC_BOOL;
  // Any number other than zero reads as true, so 7 must equal B(true) and not merely be non-zero.
  b.data.boolean = 7;
  EXPECT_EQ(DynLoad::type_desc_to_value(&b), B(true));
  b.type = TYPE_DESC_FUNCTION;
  // A type without a value form gives an empty result here instead of throwing; the caller has to
  // check for it.
  EXPECT_EQ(DynLoad::type_desc_to_value(&b), std::nullopt);
}

TEST(DynLoadConversions, NamesAndPaths) {
  // The mark of a fully qualified path is dropped: the name has no leading dot.
  const Absyn::Path ab = Absyn::FULLYQUALIFIED{path("A", "B")};
  EXPECT_EQ(DynLoad::path_to_name(ab, '.'), "A.B");
  // path_to_name does not double underscores, while name_to_path expects them doubled. The two are
  // thus not inverses: my_pkg_R would be read back as the three parts my, pkg and R.
  EXPECT_EQ(DynLoad::path_to_name(path("my_pkg", "R"), '_'), "my_pkg_R");
  struct Case {
    std::string name;
    Absyn::Path path;
  };
  // A single underscore separates two parts, a double one stands for an underscore within a part:
  // A_B__C splits into A and B_C.
  const Case cases[] = {
      {"A_B__C", path("A", "B_C")},
      {"A", Absyn::IDENT{"A"}},
      {"my__pkg_R", path("my_pkg", "R")},
      {"P_Q_R", Absyn::QUALIFIED{"P", path("Q", "R")}},
  };
  for (const Case& c : cases) EXPECT_EQ(DynLoad::name_to_path(c.name), c.path) << c.name;
}

// Strings go into C as their characters and come back as Modelica text.
TEST(DynLoadConversions, StringsCrossAsTheirCharacters) {
  struct Case {
    std::string text, chars;
  };
  // The literals pass through C++ escaping first: the first text is a, two backslashes, b, and its
  // characters are a, one backslash, b. Single quotes and question marks stay unescaped in both
  // directions; otherwise the way back would not give the same text.
  const Case cases[] = {
      {"a\\\\b", "a\\b"},   {"\\\"x\\\"", "\"x\""},  {"l1\\nl2\\t.", "l1\nl2\t."},
      {"\\a\\b\\f\\r\\v", "\a\b\f\r\v"}, {"", ""}, {"plain 'q'?", "plain 'q'?"},
  };
  const state before = get_memory_state();
  for (const Case& c : cases) {
    EXPECT_EQ(DynLoad::modelicaTextToChars(c.text), c.chars) << c.text;
    EXPECT_EQ(DynLoad::charsToModelicaText(c.chars), c.text) << c.text;
    type_description d;
    init_type_description(&d);
    ASSERT_EQ(DynLoad::value_to_type_desc(A({Values::STRING{c.text}}), &d), 0);
    // The array must hold the plain characters, as compiled code reads them; the escaped text
    // returns only in the conversion back below.
    EXPECT_EQ(static_cast<const modelica_string*>(d.data.string_array.data)[0], c.chars) << c.text;
    EXPECT_EQ(DynLoad::type_desc_to_value(&d), A({Values::STRING{c.text}})) << c.text;
    DynLoad::release_argument(&d);
  }
  // Escapes other than Modelica's, and a backslash at the end, stay as written.
  EXPECT_EQ(DynLoad::modelicaTextToChars("\\q\\"), "\\q\\");
  type_description d;
  init_type_description(&d);
  // A scalar string takes its own path through the conversion, as does meta-language data further
  // down, so each is checked apart from the arrays.
  ASSERT_EQ(DynLoad::value_to_type_desc(Values::STRING{"a\\\\b"}, &d), 0);
  EXPECT_STREQ(d.data.string, "a\\b");
  EXPECT_EQ(DynLoad::type_desc_to_value(&d), Value(Values::STRING{"a\\\\b"}));
  void* meta = *DynLoad::value_to_qvx(Values::STRING{"\\\"m\\\""});
  // Starts as another kind of value, so the comparison can only succeed if qvx_to_value has
  // replaced it.
  Value back = Values::INTEGER{0};
  ASSERT_EQ(DynLoad::qvx_to_value(meta, &back), 0);
  EXPECT_EQ(back, Value(Values::STRING{"\\\"m\\\""}));
  restore_memory_state(before);
}

}  // namespace
