#include "interactive/SimulationResults.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Values::ARRAY;
using Values::INTEGER;
using Values::REAL;
using Values::Value;

namespace {

Value reals(std::vector<double> xs) {
  std::vector<Value> vs;
  for (double x : xs) vs.push_back(REAL{x});
  return ARRAY{vs};
}

std::vector<double> toDoubles(const Value& v) {
  std::vector<double> out;
  for (const Value& e : v.as<ARRAY>().elements) out.push_back(e.as<REAL>().real);
  return out;
}

class SimulationResultsTest : public testing::Test {
 protected:
  std::string fixture;
  fs::path tmp;
  void SetUp() override {
    const char* src = std::getenv("ZUB_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    fixture = std::string(src) + "/tests/unit/fixtures/small_res.plt";
    PrintBuffer::resetState();
    std::string tmpl = (fs::temp_directory_path() / "zub-simres-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    tmp = tmpl;
  }
  void TearDown() override {
    PrintBuffer::resetState();
    fs::remove_all(tmp);
  }
  std::string write(const std::string& name, const std::string& content) {
    std::string path = (tmp / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
};

TEST_F(SimulationResultsTest, IntervalSize) {
  EXPECT_EQ(SimulationResults::readPtolemyplotDatasetSize(fixture), Value(INTEGER{3}));
  EXPECT_EQ(PrintBuffer::errorContents(), "");

  const struct {
    const char* content;
    long expected;
  } cases[] = {
      {"#IntervalSize=  12abc\n", 12},
      {"x\n#IntervalSize=-4\n#IntervalSize=9\n", -4},  // the first line counts
      {"#IntervalSize 5\n", 0},                          // no "=": the whole line, no digits
      {"DataSet: x\n0,1\n", 0},
  };
  for (const auto& c : cases) {
    std::string f = write("s.plt", c.content);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SimulationResults::readPtolemyplotDatasetSize(f), Value(INTEGER{c.expected})) << c.content;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, c.expected == 0 ? "could not read interval size.\n" : "") << c.content;
  }
  EXPECT_EQ(PrintBuffer::errorContents(),
            "could not read interval size.\ncould not read interval size.\n");

  testing::internal::CaptureStderr();
  EXPECT_EQ(SimulationResults::readPtolemyplotDatasetSize((tmp / "missing.plt").string()),
            Value(INTEGER{0}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening file\n");
}

TEST_F(SimulationResultsTest, VariablesByPrefix) {
  const struct {
    std::string prefixes;
    Strings expected;
  } cases[] = {
      {"a,1", {"a.c", "a.b"}},
      {"a\nq", {"q.r", "a.c", "a.b"}},
      {"q,x\nzz", {"q.r"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    PrintBuffer::clearError();
    EXPECT_EQ(SimulationResults::readPtolemyplotVariables(fixture, c.prefixes), c.expected)
        << c.prefixes;
    EXPECT_EQ(PrintBuffer::errorContents(), "nu tog det slut!\n");
  }
  std::string noSize = write("n.plt", "DataSet: a.b\n0,1\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotVariables(noSize, "a"), Strings{});
  testing::internal::CaptureStderr();
  EXPECT_THROW(SimulationResults::readPtolemyplotVariables((tmp / "missing").string(), "a"), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening file\n");
}

TEST_F(SimulationResultsTest, DatasetsInNameAndFileOrder) {
  Value expected = ARRAY{{reals({-1, -2, -0.3}), reals({1.5, 2.25, 7.0})}};
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(fixture, {"y", "x"}, 3), expected);
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(fixture, {"y", "x"}, 0), expected);
  // x is not mistaken for the longer x1.
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(fixture, {"x1"}, 3), Value(ARRAY{{reals({10, 20, 30})}}));
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(fixture, {}, 3), Value(ARRAY{{}}));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(SimulationResultsTest, DatasetErrors) {
  const struct {
    std::string file;
    Strings names;
    long size;
    std::string message;
  } cases[] = {
      {fixture, {"x"}, 4, "intervalsize not matching data size.\n"},
      {fixture, {"x", "z"}, 3, "variable z  not found in simulation result.\n"},
      {write("nosize.plt", "DataSet: x\n0,1\n"), {"x"}, 1, "could not read interval size.\n"},
      // A file cut short, in a number or after a line end, is refused for
      // any set it holds.
      {write("cut1.plt", "#IntervalSize=3\nDataSet: time\n0,0\n1,1\n2,2\nDataSet: x\n0,5\n1,6\n2,7"), {"x"}, 0,
       "result file cut short: its last line, in data set x, has no line end.\n"},
      {write("cut2.plt", "#IntervalSize=3\nDataSet: time\n0,0\n1,1\n2,2\nDataSet: x\n0,5\n1,6\n"), {"time"}, 3,
       "result file cut short: data set x has 2 of 3 values.\n"},
      {write("cut3.plt", "#IntervalSize=3\nDataSet: time\n0,0\n1,1\n2,2\nDataSet: x"), {"time"}, 3,
       "result file cut short: its last line, in data set x, has no line end.\n"},
      // A file damaged inside: a data line whose text after its first comma
      // is not one number, in any set.
      {write("bad1.plt", "#IntervalSize=2\nDataSet: time\n0, 0\n1, 1\nDataSet: x\n0, 5\n1, 0.6.70\n"), {"time"}, 2,
       "result file damaged: line 2 of data set x (\"1, 0.6.70\") holds no single number after its comma.\n"},
      {write("bad2.plt", "#IntervalSize=2\nDataSet: time\n0, abc0.67\n1, 1\n"), {"time"}, 2,
       "result file damaged: line 1 of data set time (\"0, abc0.67\") holds no single number after its comma.\n"},
      {write("bad3.plt", "#IntervalSize=2\nDataSet: x\n0, 0,67\n1, 1\n"), {"x"}, 2,
       "result file damaged: line 1 of data set x (\"0, 0,67\") holds no single number after its comma.\n"},
      {write("bad4.plt", "#IntervalSize=2\nDataSet: x\n0, \n1, 1\n"), {"x"}, 2,
       "result file damaged: line 1 of data set x (\"0, \") holds no single number after its comma.\n"},
      // A row that is not one number where it has no comma (a blank line,
      // numbers with a blank between them, other text), and a data set
      // longer than the interval size, in any set: none reads as a value.
      {write("row1.plt", "#IntervalSize=3\nDataSet: time\n0,0\n0.5,0.5\n1,1\nDataSet: x\n\n0,1\n0.5,3\n1,5\n"), {"x"},
       3, "result file damaged: line 1 of data set x is blank.\n"},
      {write("row2.plt", "#IntervalSize=3\nDataSet: time\n0,0\n0.5,0.5\n1,1\n \t\nDataSet: x\n0,1\n0.5,3\n1,5\n"),
       {"x"}, 3, "result file damaged: line 4 of data set time is blank.\n"},
      {write("row3.plt", "#IntervalSize=3\nDataSet: time\n0,0\n0.5,0.5\n1,1\nDataSet: x\n0,1\n0.5 3\n1,5\n"), {"time"},
       3, "result file damaged: line 2 of data set x (\"0.5 3\") holds no comma and no single number.\n"},
      {write("row4.plt", "#IntervalSize=3\nDataSet: time\n0,0\n0.5,0.5\n1,1\nDataSet: x\n0,1\nabc\n1,5\n"), {"x"}, 0,
       "result file damaged: line 2 of data set x (\"abc\") holds no comma and no single number.\n"},
      {write("row5.plt", "#IntervalSize=2\nDataSet: x\n1\ninf\n"), {"x"}, 2,
       "result file damaged: line 2 of data set x (\"inf\") holds no comma and no finite number.\n"},
      // A blank line after the last row is allowed once, at the end.
      {write("row6.plt", "#IntervalSize=2\nDataSet: x\n0,1\n1,2\n\n\n"), {"x"}, 2,
       "result file damaged: line 3 of data set x is blank.\n"},
      {write("long1.plt", "#IntervalSize=3\nDataSet: time\n0,0\n0.5,0.5\n1,1\nDataSet: x\n0,1\n0.5,3\n1,5\n1.5,7\n"),
       {"x"}, 3, "result file damaged: data set x has 4 values for an interval size of 3.\n"},
      {write("long2.plt", "#IntervalSize=3\nDataSet: time\n0,0\n0.5,0.5\n1,1\n1.5,1.5\nDataSet: x\n0,1\n0.5,3\n1,5\n"),
       {"x"}, 0, "result file damaged: data set time has 4 values for an interval size of 3.\n"},
      // A data set before the last that is shorter than the interval size,
      // for any name and size asked.
      {write("short1.plt", "#IntervalSize=3\nDataSet: time\n0,0\n1,1\n2,2\nDataSet: x\nDataSet: y\n0,5\n1,6\n2,7\n"),
       {"y"}, 0, "result file damaged: data set x has 0 of 3 values.\n"},
      {write("short2.plt", "#IntervalSize=3\nDataSet: time\n0,0\n1,1\nDataSet: y\n0,5\n1,6\n2,7\n"), {"y"}, 3,
       "result file damaged: data set time has 2 of 3 values.\n"},
      // Times that fall back, as the reader reads them: after a number, and
      // a line without a comma (read whole).
      {write("falls1.plt", "#IntervalSize=3\nDataSet: time\n0, 0\n0.3, 0.9\n0.4, 0.4\nDataSet: x\n0,1\n1,2\n2,3\n"),
       {"x"}, 3,
       "result file damaged: line 3 of data set time (\"0.4, 0.4\") holds a time before that of the line above it: its "
       "times fall back.\n"},
      {write("falls2.plt", "#IntervalSize=3\nDataSet: x\n0,1\n1,2\n2,3\nDataSet: time\n0,1\n1,-0.5\n2,2\n"), {"x"}, 0,
       "result file damaged: line 2 of data set time (\"1,-0.5\") holds a time before that of the line above it: its "
       "times fall back.\n"},
      {write("falls3.plt", "#IntervalSize=2\nDataSet: time\n0,1\n0.5\n"), {"time"}, 2,
       "result file damaged: line 2 of data set time (\"0.5\") holds a time before that of the line above it: its "
       "times fall back.\n"},
      // No rows: an interval size of 0 (or below) read as the file's own,
      // with data lines or without.
      {write("none1.plt", "#IntervalSize=0\nDataSet: time\nDataSet: x\n"), {"x"}, 0,
       "result file holds no rows to read: its interval size is 0.\n"},
      {write("none2.plt", "#IntervalSize=0\nDataSet: time\n0,0\nDataSet: x\n0,1\n"), {"time"}, 0,
       "result file holds no rows to read: its interval size is 0.\n"},
      {write("none3.plt", "#IntervalSize=-2\nDataSet: x\n"), {"x"}, 0,
       "result file holds no rows to read: its interval size is -2.\n"},
  };
  for (const auto& c : cases) {
    PrintBuffer::clearError();
    testing::internal::CaptureStderr();
    EXPECT_THROW(SimulationResults::readPtolemyplotDataset(c.file, c.names, c.size), Failure);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
    EXPECT_EQ(PrintBuffer::errorContents(), c.message);
    EXPECT_EQ(SimulationResults::datasetReadFailure(), c.message);
  }
  std::string missing = (tmp / "missing.plt").string();
  PrintBuffer::clearError();
  testing::internal::CaptureStderr();
  EXPECT_THROW(SimulationResults::readPtolemyplotDataset(missing, {"x"}, 0), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error opening result file " + missing + "\n");
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_EQ(SimulationResults::datasetReadFailure(), "Error opening result file " + missing + "\n");
}

TEST_F(SimulationResultsTest, LongLinesAndCarriageReturns) {
  std::string longName = "a." + std::string(400, 'v');
  std::string f = write("long.plt", "#IntervalSize=2\r\nDataSet: " + longName + "\r\n0," +
                                        std::string(300, '0') + "1.5\r\n1,2\r\nDataSet: a.z\r\n0,1\r\n1,1\r\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotVariables(f, "a"), (Strings{"a.z", longName}));
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(f, {longName}, 2), Value(ARRAY{{reals({1.5, 2})}}));
}

// A header with "$", "(" or " time" names no variable, whatever its prefix.
TEST_F(SimulationResultsTest, VariablesSkipDerivedAndHelperNames) {
  std::string f = write("skip.plt",
                        "#IntervalSize=1\nDataSet: a.$x\n0,1\nDataSet: a.d(1)\n0,1\n"
                        "DataSet: a.u time\n0,1\nDataSet: a.v\n0,1\nDataSet: a.time\n0,1\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotVariables(f, "a"), (Strings{"a.time", "a.v"}));
}

// Values past a double's range read as infinity or zero with their sign, as atof reads them.
// A number too small for a double reads as zero with its sign; one past a
// double's range, and a nan or an infinity, is no finite number: the file
// is damaged (the program writes none), and so is one naming a data set
// twice.
TEST_F(SimulationResultsTest, OutOfRangeValues) {
  std::string f = write("range.plt", "#IntervalSize=2\nDataSet: x\n2,1e-400\n3,-1e-999\n");
  Value v = SimulationResults::readPtolemyplotDataset(f, {"x"}, 2);
  const std::vector<double> xs = toDoubles(v.as<ARRAY>().elements.at(0));
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[0], 0.0);
  EXPECT_FALSE(std::signbit(xs[0]));
  EXPECT_EQ(xs[1], 0.0);
  EXPECT_TRUE(std::signbit(xs[1]));
  for (const char* text : {"1e309", "-1e400", "inf", " -inf ", "nan", "-nan", "infinity"}) {
    f = write("huge.plt", std::string("#IntervalSize=2\nDataSet: time\n0,0\n1,1\nDataSet: x\n0,1\n1,") + text + "\n");
    testing::internal::CaptureStderr();
    EXPECT_THROW(SimulationResults::readPtolemyplotDataset(f, {"x"}, 2), Failure) << text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("result file damaged: line 2 of data set x (\"1,") + text +
                                                          "\") holds no finite number after its comma.\n");
  }
  f = write("twice.plt", "#IntervalSize=1\nDataSet: time\n0,0\nDataSet: x\n0,1\nDataSet: x\n0,2\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(SimulationResults::readPtolemyplotDataset(f, {"time"}, 1), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "result file damaged: it holds data set x twice.\n");
}

// A number with blanks around it, without a blank after the comma, or a line
// without a comma holding one number (read whole) are read as numbers; one
// blank line at the end of the file is no row.
TEST_F(SimulationResultsTest, DataLinesWithoutBlankOrComma) {
  std::string f = write("forms.plt", "#IntervalSize=4\nDataSet: x\n0,10\n1,  -2.5e1  \n 7 \n3, 4\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(f, {"x"}, 4), Value(ARRAY{{reals({10, -25, 7, 4})}}));
  f = write("end.plt", "#IntervalSize=2\nDataSet: time\n0,0\n1,1\nDataSet: x\n0,3\n1,5\n\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(f, {"time", "x"}, 2),
            Value(ARRAY{{reals({0, 1}), reals({3, 5})}}));
  EXPECT_EQ(SimulationResults::datasetReadFailure(), "");
}

// Times that stay (the two rows of an event, counted in the interval size)
// are no fall; a file of no rows reads as empty data sets where they are
// allowed (the file of a run stopped at its start), but not one whose data
// sets hold rows all the same.
TEST_F(SimulationResultsTest, EqualTimesAndAllowedEmptyFile) {
  std::string f = write("event.plt",
                        "#IntervalSize=4\nDataSet: time\n0,0\n0.5,0.5\n0.5,0.5\n1,1\n"
                        "DataSet: x\n0,1\n0.5,2\n0.5,3\n1,4\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(f, {"time", "x"}, 4),
            Value(ARRAY{{reals({0, 0.5, 0.5, 1}), reals({1, 2, 3, 4})}}));
  EXPECT_EQ(SimulationResults::datasetReadFailure(), "");
  f = write("none.plt", "#IntervalSize=0\nDataSet: time\nDataSet: x\n");
  EXPECT_EQ(SimulationResults::readPtolemyplotDataset(f, {"time", "x"}, 0, true),
            Value(ARRAY{{reals({}), reals({})}}));
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  f = write("noneButRows.plt", "#IntervalSize=0\nDataSet: time\n0,0\nDataSet: x\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(SimulationResults::readPtolemyplotDataset(f, {"x"}, 0, true), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "result file damaged: data set time has 1 value for an interval size of 0.\n");
  // Allowed no rows are not allowed damage.
  f = write("noneTwice.plt", "#IntervalSize=0\nDataSet: x\nDataSet: x\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(SimulationResults::readPtolemyplotDataset(f, {"x"}, 0, true), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "result file damaged: it holds data set x twice.\n");
  EXPECT_EQ(SimulationResults::datasetReadFailure(), "result file damaged: it holds data set x twice.\n");
}

TEST_F(SimulationResultsTest, InterpolationOfAReadVariable) {
  Value data = SimulationResults::readPtolemyplotDataset(fixture, {"time", "x1"}, 3);
  const auto& sets = data.as<ARRAY>().elements;
  std::vector<double> times = toDoubles(sets[0]), values = toDoubles(sets[1]);
  EXPECT_DOUBLE_EQ(System::getVariableValue(0.25, times, values), 15.0);
  EXPECT_DOUBLE_EQ(System::getVariableValue(1.0, times, values), 30.0);
  testing::internal::CaptureStdout();
  EXPECT_THROW(System::getVariableValue(1.5, times, values), Failure);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n WARNING: timestamp(1.500000) outside simulation timeline \n");
}

}  // namespace
