#include "interactive/SimulationResults.hpp"

#include <cctype>
#include <cmath>
#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "model/ValuesUtil.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"

namespace {

bool readLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Decimal integer at the start of text, as atoi reads it (leading blanks, an
// optional sign, digits up to the first other character; none give 0). Too
// large a number is held at the limit.
long leadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int d = text[i] - '0';
    if (value > (LONG_MAX - d) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + d;
  }
  return negative ? -value : value;
}

// The number at the start of text, blanks and a '+' before it passed over;
// start is where the number's text begins.
std::from_chars_result readLeadingReal(const std::string& text, size_t& start, double& value) {
  start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  if (start < text.size() && text[start] == '+') ++start;
  value = 0.0;
  return std::from_chars(text.data() + start, text.data() + text.size(), value);
}

// The real at the start of text, as atof reads it, in the C locale.
double leadingReal(const std::string& text) {
  size_t i = 0;
  double value = 0.0;
  auto r = readLeadingReal(text, i, value);
  if (r.ec == std::errc::result_out_of_range) {
    // Past a double's range: infinity or zero by the value, with its sign.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return strtod_l(text.c_str() + i, nullptr, cLocale);
  }
  return r.ec == std::errc() ? value : 0.0;
}

// Reads lines up to the first "#IntervalSize" line and gives the integer
// after its first "=" (after the start of the line when it has none); 0 when
// there is no such line.
long intervalSize(std::istream& in) {
  std::string line;
  while (readLine(in, line))
    if (contains(line, "#IntervalSize")) {
      size_t eq = line.find('=');
      return leadingInteger(eq == std::string::npos ? line : line.substr(eq + 1));
    }
  return 0;
}

void report(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  c_append_error(text.c_str());
}

void rewind(std::istream& in) {
  in.clear();
  in.seekg(0);
}

// What the text after a data line's first comma holds.
enum class Number { one, notOne, notFinite };

// Whether the text after a data line's first comma is one number, blanks
// around it allowed ("0.6.70", "abc0.67" and "0,67" are not), and a finite
// one: the program writes no nan or infinity (a variable that reaches one
// stops the run), so such a text, or a number past a double's range, is
// damage. A number too small for a double reads as it is (zero or a
// subnormal). The number read is put in value.
Number oneNumber(const std::string& text, double& value) {
  size_t i = 0;
  value = 0.0;
  auto r = readLeadingReal(text, i, value);
  if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return Number::notOne;
  for (const char* p = r.ptr; p < text.data() + text.size(); ++p)
    if (!std::isspace(static_cast<unsigned char>(*p))) return Number::notOne;
  if (r.ec == std::errc::result_out_of_range) value = leadingReal(text);
  return std::isfinite(value) ? Number::one : Number::notFinite;
}

std::string dataSetName(const std::string& header) {
  const size_t colon = header.find(':');
  return colon + 2 <= header.size() ? header.substr(colon + 2) : std::string();
}

bool blank(const std::string& line) {
  for (unsigned char c : line)
    if (!std::isspace(c)) return false;
  return true;
}

// A file cut short (a disk that filled up, a copy broken off) ends inside
// its last data set: with fewer rows than the interval size, or in a line
// without its line end. A row is a line between a data set's header and the
// next header (one blank line at the end of the file is none). A file
// damaged inside holds a row that is not one finite number after its comma
// (the whole line one number where it has no comma; a blank row, other
// text, or a number past a double's range), which would read as another
// value or push the rows after it out, names a data set twice, whose second
// would never be read, holds a data set before its last with fewer rows
// than the interval size, whose values would be taken from where its rows
// are not, a data set with more rows than the interval size, whose last
// rows would be lost, or has times that fall back, between which a value
// read would be interpolated. A file of no rows (an interval size of 0) has
// nothing to read; the program writes one only for a run stopped at its
// start, which the caller allows. The reason, or empty for a whole file.
std::string damage(std::istream& in, long size, bool noRowsAllowed) {
  rewind(in);
  std::string line, last, longer;
  std::set<std::string> seen;
  long lines = 0, blankRow = 0;
  bool header = false, ended = true, times = false, timeSeen = false;
  double lastTime = 0.0;
  // The reason of a data set with more rows than the interval size, once
  // its rows are counted (empty when it has not).
  auto tooLong = [&]() -> std::string {
    if (!header || lines <= size) return "";
    return "result file damaged: data set " + dataSetName(last) + " has " + std::to_string(lines) +
           (lines == 1 ? " value" : " values") + " for an interval size of " + std::to_string(size) + ".\n";
  };
  while (std::getline(in, line)) {
    ended = !in.eof();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A blank row is damage unless it is the last line of the file.
    if (blankRow)
      return "result file damaged: line " + std::to_string(blankRow) + " of data set " + dataSetName(last) +
             " is blank.\n";
    if (contains(line, "DataSet:")) {
      if (header && lines < size)
        return "result file damaged: data set " + dataSetName(last) + " has " + std::to_string(lines) + " of " +
               std::to_string(size) + " values.\n";
      // Where the file has no rows, that is its reason.
      if (longer.empty()) longer = tooLong();
      if (!longer.empty() && size > 0) return longer;
      header = true;
      last = line;
      lines = 0;
      times = line == "DataSet: time";
      timeSeen = false;
      if (!seen.insert(line).second)
        return "result file damaged: it holds data set " + dataSetName(line) + " twice.\n";
    } else if (header) {
      if (blank(line)) {
        blankRow = lines + 1;
        continue;
      }
      ++lines;
      const size_t comma = line.find(',');
      double value = 0.0;
      const Number n = oneNumber(comma == std::string::npos ? line : line.substr(comma + 1), value);
      if (n != Number::one)
        return "result file damaged: line " + std::to_string(lines) + " of data set " + dataSetName(last) +
               " (\"" + line + "\") holds no " + (comma == std::string::npos ? "comma and no " : "") +
               (n == Number::notOne ? "single" : "finite") + " number" +
               (comma == std::string::npos ? "" : " after its comma") + ".\n";
      if (times && lines <= size) {
        if (timeSeen && value < lastTime)
          return "result file damaged: line " + std::to_string(lines) + " of data set time (\"" + line +
                 "\") holds a time before that of the line above it: its times fall back.\n";
        lastTime = value;
        timeSeen = true;
      }
    }
  }
  if (!header) return "";
  const std::string name = dataSetName(last);
  if (!ended) return "result file cut short: its last line, in data set " + name + ", has no line end.\n";
  if (lines < size)
    return "result file cut short: data set " + name + " has " + std::to_string(lines) + " of " +
           std::to_string(size) + " values.\n";
  if (size <= 0 && !noRowsAllowed)
    return "result file holds no rows to read: its interval size is " + std::to_string(size) + ".\n";
  if (longer.empty()) longer = tooLong();
  return longer;
}

}  // namespace

long read_ptolemy_dataset_size(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fputs("Error opening file\n", stderr);
    std::fflush(stderr);
    return 0;
  }
  long size = intervalSize(in);
  if (size == 0) report("could not read interval size.\n");
  return size;
}

std::optional<std::vector<std::string>> read_ptolemy_variables(const std::string& file,
                                                               const std::string& prefixes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fputs("Error opening file\n", stderr);
    std::fflush(stderr);
    return std::nullopt;
  }
  // Without an interval size the stream has ended and stays so: no names.
  intervalSize(in);
  if (in) in.seekg(0);

  // Each prefix is the line cut at its first "," and followed by ".".
  std::vector<std::string> starts;
  for (size_t pos = 0;;) {
    size_t nl = prefixes.find('\n', pos);
    std::string piece = prefixes.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    starts.push_back(piece.substr(0, piece.find(',')) + ".");
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }

  std::vector<std::string> names;
  std::string line;
  while (true) {
    bool header = false;
    while (readLine(in, line))
      if (contains(line, "DataSet:")) {
        header = true;
        break;
      }
    if (!header) {
      c_append_error("nu tog det slut!\n");
      break;
    }
    if (contains(line, "$") || contains(line, "(") || contains(line, " time")) continue;
    size_t colon = line.find(':');
    std::string name = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    for (const std::string& start : starts)
      if (name.compare(0, start.size(), start) == 0) {
        names.push_back(name);
        break;
      }
  }
  return std::vector<std::string>(names.rbegin(), names.rend());
}

namespace {

// Why the last read of data sets failed.
std::string& lastDatasetFailure() {
  static std::string reason;
  return reason;
}

// The data reader's failure: the reason on standard error, and in the
// error buffer unless it is one of a file that cannot be opened.
std::nullopt_t refuse(const std::string& reason, bool toBuffer = true) {
  lastDatasetFailure() = reason;
  if (toBuffer) {
    report(reason);
  } else {
    std::fputs(reason.c_str(), stderr);
    std::fflush(stderr);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Values::Value> read_ptolemy_dataset(const std::string& file,
                                                  const std::vector<std::string>& names,
                                                  long size, bool noRowsAllowed) {
  lastDatasetFailure().clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return refuse("Error opening result file " + file + "\n", false);
  long m = intervalSize(in);
  if (size != 0) {
    if (m == 0) return refuse("could not read interval size.\n");
    if (m != size) return refuse("intervalsize not matching data size.\n");
  }
  if (const std::string why = damage(in, m, noRowsAllowed); !why.empty()) return refuse(why);
  std::vector<Values::Value> sets;
  std::string line;
  for (const std::string& name : names) {
    rewind(in);
    const std::string header = "DataSet: " + name;
    bool found = false;
    while (readLine(in, line))
      if (line == header) {
        found = true;
        break;
      }
    if (!found) return refuse("variable " + name + "  not found in simulation result.\n");
    // A data set holds m rows, each one number (the file is refused before
    // when one holds fewer or more, or another text).
    std::vector<Values::Value> values;
    for (long i = 0; i < m && readLine(in, line); ++i) {
      if (contains(line, "DataSet:")) break;
      size_t comma = line.find(',');
      double v = leadingReal(comma == std::string::npos ? line : line.substr(comma + 1));
      values.push_back(Values::REAL{v});
    }
    sets.push_back(Values::ARRAY{std::vector<Values::Value>(values.rbegin(), values.rend())});
  }
  return Values::Value(Values::ARRAY{std::vector<Values::Value>(sets.rbegin(), sets.rend())});
}

namespace SimulationResults {

void initModule() {}

Values::Value readPtolemyplotDatasetSize(const std::string& file) {
  return Values::INTEGER{read_ptolemy_dataset_size(file)};
}

std::vector<std::string> readPtolemyplotVariables(const std::string& file,
                                                  const std::string& prefixes) {
  auto names = read_ptolemy_variables(file, prefixes);
  if (!names) fail();
  return *names;
}

std::string datasetName(const std::string& file, const std::string& name) {
  if (name.size() < 7 || name.compare(0, 5, "'der(") != 0 || name.compare(name.size() - 2, 2, ")'") != 0)
    return name;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  const std::string header = "DataSet: " + name;
  while (readLine(in, line))
    if (line == header) return name;
  return name.substr(1, name.size() - 2);
}

Values::Value readPtolemyplotDataset(const std::string& file, const std::vector<std::string>& names, long size,
                                     bool noRowsAllowed) {
  auto data = read_ptolemy_dataset(file, names, size, noRowsAllowed);
  if (!data) fail();
  return ValuesUtil::reverseMatrix(*data);
}

std::string datasetReadFailure() { return lastDatasetFailure(); }

}  // namespace SimulationResults
