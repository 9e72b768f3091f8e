// The initial-values file the simulation reads and the result file it
// writes.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim_internal.hpp"

// Tables of the model file beside the record's: the attributes of the
// states, algebraic variables and parameters (the type in the low bits: 4
// Integer or enumeration, 8 Boolean), the number of literals of each one's
// enumeration type (0 for the others; written only by a model that has
// one) and the names of the String variables and parameters. A model file
// without a table leaves it null.
extern char var_attr[] __attribute__((weak));
extern int var_enum_literals[] __attribute__((weak));
extern const char* string_alg_names[] __attribute__((weak));
extern const char* string_param_names[] __attribute__((weak));

namespace sim {
namespace {

// What a value line of the Real slots holds: the kind of its variable and,
// for an enumeration, the number of its literals.
struct SlotKind {
  enum { Real, Integer, Boolean, Enumeration } kind = Real;
  long literals = 0;
};

SlotKind slotKind(long attribute) {
  SlotKind k;
  if (attribute < 0) return k;
  if (var_enum_literals && var_enum_literals[attribute] > 0) {
    k.kind = SlotKind::Enumeration;
    k.literals = var_enum_literals[attribute];
  } else if (var_attr && (var_attr[attribute] & 15) == 4) {
    k.kind = SlotKind::Integer;
  } else if (var_attr && (var_attr[attribute] & 15) == 8) {
    k.kind = SlotKind::Boolean;
  }
  return k;
}

struct Reader {
  std::string path;
  std::ifstream in;
  long lineNo = 0;
  std::string line;

  void next(const char* what) {
    if (!std::getline(in, line))
      error("%s: line %ld (%s) is missing", path.c_str(), lineNo + 1, what);
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  // The line as a message quotes it: a NUL byte, which would end the
  // message there, is written as \0.
  std::string shown() const {
    std::string s;
    for (char c : line) s += c == '\0' ? std::string("\\0") : std::string(1, c);
    return s;
  }
  [[noreturn]] void bad(const char* what) {
    error("%s: line %ld: cannot read %s from \"%s\"", path.c_str(), lineNo, what, shown().c_str());
  }
  // The text of the line before its " //" comment, without "/* */"
  // comments (an enumeration value carries its literal's name in one),
  // blanks trimmed.
  std::string valueText() {
    std::string v;
    for (size_t i = 0; i < line.size();) {
      if (line.compare(i, 2, "//") == 0) break;
      if (line.compare(i, 2, "/*") == 0) {
        size_t close = line.find("*/", i + 2);
        if (close == std::string::npos) bad("a value (the comment is not closed)");
        i = close + 2;
        v += ' ';
        continue;
      }
      v += line[i++];
    }
    size_t a = v.find_first_not_of(" \t");
    size_t b = v.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : v.substr(a, b - a + 1);
  }
  // The name a value line carries in its " //" comment (the text after
  // "//", blanks trimmed), or empty; the comment is looked for from `from`
  // (after a String value's closing quote).
  std::string nameText(size_t from = 0) {
    size_t i = from;
    while (i < line.size()) {
      if (line.compare(i, 2, "//") == 0) break;
      if (line.compare(i, 2, "/*") == 0) {
        const size_t close = line.find("*/", i + 2);
        if (close == std::string::npos) return std::string();
        i = close + 2;
        continue;
      }
      ++i;
    }
    if (i >= line.size()) return std::string();
    const size_t a = line.find_first_not_of(" \t", i + 2);
    const size_t b = line.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : line.substr(a, b - a + 1);
  }
  // A value line that names another variable than the one read at its
  // place: the file and the model disagree (a line copied, one left out).
  void checkName(const char* expected, const char* what, size_t from = 0) {
    if (!expected || !*expected) return;
    const std::string named = nameText(from);
    if (!named.empty() && named != expected)
      error("%s: line %ld: expected %s of %s, the line is for %s: \"%s\"", path.c_str(), lineNo, what, expected,
            named.c_str(), shown().c_str());
  }
  double real(const char* what) {
    std::string v = valueText();
    if (v == "true") return 1.0;
    if (v == "false") return 0.0;
    if (v.empty()) bad(what);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(v.c_str(), &end);
    // The number is the whole text: a NUL byte inside it ends what strtod
    // reads, and the rest of the line would go unread.
    if (end == v.c_str() || end != v.c_str() + v.size()) bad(what);
    return d;
  }
  // A value of a slot must be a finite number, and one of an Integer,
  // Boolean or enumeration variable a whole number in the range of its kind
  // (an Integer of the generated code is 32-bit): anything else would run
  // with another value than the line says.
  void checkValue(double v, const SlotKind& k, const char* name, const char* expected, const char* what) {
    const std::string subject = name && *name ? std::string(expected) + " of " + name : std::string(what);
    auto refuse = [&](const char* why) {
      error("%s: line %ld: %s is not %s: \"%s\"", path.c_str(), lineNo, subject.c_str(), why, shown().c_str());
    };
    if (!std::isfinite(v)) refuse("a finite number");
    const bool whole = v == std::floor(v);
    switch (k.kind) {
      case SlotKind::Real:
        break;
      case SlotKind::Integer:
        if (!whole || v < -2147483648.0 || v > 2147483647.0)
          refuse("an Integer (a whole number from -2147483648 to 2147483647)");
        break;
      case SlotKind::Boolean:
        if (v != 0.0 && v != 1.0) refuse("a Boolean (true, false, 1 or 0)");
        break;
      case SlotKind::Enumeration:
        if (!whole || v < 1.0 || v > (double)k.literals) {
          const std::string why =
              "a literal of its enumeration (a whole number from 1 to " + std::to_string(k.literals) + ")";
          refuse(why.c_str());
        }
        break;
    }
  }
  long count(const char* what) {
    std::string v = valueText();
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || end != v.c_str() + v.size() || n < 0) bad(what);
    return n;
  }
  // A string value between double quotes, with its escapes; `end` is set
  // to the place after the closing quote.
  std::string quoted(const char* what, size_t* end = nullptr) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '"') bad(what);
    std::string out;
    for (++i; i < line.size(); ++i) {
      char c = line[i];
      // A String of the run ends at a NUL byte: the text after it is lost.
      if (c == '\0') bad(what);
      if (c == '"') {
        if (end) *end = i + 1;
        return out;
      }
      if (c == '\\' && i + 1 < line.size()) {
        char e = line[++i];
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case 'a': out += '\a'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'v': out += '\v'; break;
          case '0': out += '\0'; break;
          default: out += e; break;  // \" \\ \' \?
        }
      } else {
        out += c;
      }
    }
    bad(what);
  }
};

}  // namespace

InitFile readInitFile(const std::string& path, DATA* d) {
  Reader r;
  r.path = path;
  r.in.open(path, std::ios::binary);
  if (!r.in) error("cannot open the initial-values file %s: %s", path.c_str(), std::strerror(errno));
  InitFile f;
  r.next("start value");
  f.start = r.real("the start time");
  r.next("stop value");
  f.stop = r.real("the stop time");
  r.next("step value");
  f.step = r.real("the step");
  r.next("tolerance");
  f.tolerance = r.real("the tolerance");
  r.next("method");
  f.method = r.quoted("the method");
  struct {
    const char* what;
    long expected;
  } counts[] = {{"the number of states", d->nStates},
                {"the number of algebraic variables", d->nAlgebraic},
                {"the number of parameters", d->nParameters},
                {"the number of string parameters", d->stringVariables.nParameters},
                {"the number of string variables", d->stringVariables.nAlgebraic}};
  for (auto& c : counts) {
    r.next(c.what);
    long n = r.count(c.what);
    if (n != c.expected)
      error("%s: line %ld: %s is %ld, the model has %ld", path.c_str(), r.lineNo, c.what, n,
            c.expected);
  }
  // A line that names its variable must name the one of its place, and
  // hold a value of its kind. `attributes` is the group's first entry in
  // the model's attribute tables (-1: none, the derivatives).
  auto reals = [&](double* to, long n, const char* const* names, const char* what, const char* expected,
                   long attributes) {
    for (long i = 0; i < n; ++i) {
      r.next(what);
      double v = r.real(what);
      const char* name = names ? names[i] : nullptr;
      r.checkName(name, expected);
      r.checkValue(v, slotKind(attributes < 0 ? -1 : attributes + i), name, expected, what);
      if (to) to[i] = v;
    }
  };
  reals(d->states, d->nStates, d->statesNames, "a state's start value", "the start value", 0);
  reals(d->statesDerivatives, d->nStates, d->stateDerivativesNames, "a derivative's start value", "the start value",
        -1);
  reals(d->algebraics, d->nAlgebraic, d->algebraicsNames, "an algebraic variable's start value", "the start value",
        d->nStates);
  reals(d->parameters, d->nParameters, d->parametersNames, "a parameter's value", "the value",
        d->nStates + d->nAlgebraic);
  auto strings = [&](char** to, long n, const char* const* names, const char* what, const char* expected) {
    for (long i = 0; i < n; ++i) {
      r.next(what);
      size_t end = 0;
      std::string s = r.quoted(what, &end);
      r.checkName(names ? names[i] : nullptr, expected, end);
      if (to) {
        char* copy = (char*)std::malloc(s.size() + 1);
        if (!copy) error("out of memory");
        std::memcpy(copy, s.data(), s.size());
        copy[s.size()] = '\0';
        to[i] = copy;
      }
    }
  };
  strings(d->stringVariables.algebraics, d->stringVariables.nAlgebraic, string_alg_names,
          "a string variable's value", "the start value");
  strings(d->stringVariables.parameters, d->stringVariables.nParameters, string_param_names,
          "a string parameter's value", "the value");
  // The file holds no value the model does not read: blank lines and
  // comments may follow the last value, nothing else.
  const long values = 2 * d->nStates + d->nAlgebraic + d->nParameters + d->stringVariables.nAlgebraic +
                      d->stringVariables.nParameters;
  while (std::getline(r.in, r.line)) {
    ++r.lineNo;
    if (!r.line.empty() && r.line.back() == '\r') r.line.pop_back();
    if (!r.valueText().empty())
      error("%s: line %ld: the model reads %ld values, this line is one more: \"%s\"", path.c_str(), r.lineNo,
            values, r.shown().c_str());
  }
  if (!(f.stop >= f.start) || !std::isfinite(f.start) || !std::isfinite(f.stop))
    error("%s: the stop time %.15g is before the start time %.15g", path.c_str(), f.stop, f.start);
  if (!(f.step > 0) || !std::isfinite(f.step)) error("%s: the step %.15g is not positive", path.c_str(), f.step);
  if (!(f.tolerance > 0) || !std::isfinite(f.tolerance))
    error("%s: the tolerance %.15g is not positive", path.c_str(), f.tolerance);
  if (f.method != "dassl")
    error("unknown integration method \"%s\" (only \"dassl\" is supported)", f.method.c_str());
  // The count is compared before it is rounded: a quotient past the range
  // of an integer gets the same refusal as any other count past the limit.
  const double intervals = std::round((f.stop - f.start) / f.step);
  if (intervals > (double)maxIntervals) error("too many output intervals (%.15g)", intervals);
  f.intervals = intervals < 1 ? 1 : (long)intervals;
  return f;
}

std::vector<std::string> resultNames(DATA* d) {
  std::vector<std::string> names{"time"};
  auto add = [&](const char* const* table, long n, const char* group) {
    for (long i = 0; i < n; ++i)
      names.push_back(table && table[i] ? table[i] : std::string(group) + std::to_string(i));
  };
  add(d->statesNames, d->nStates, "state");
  add(d->stateDerivativesNames, d->nStates, "derivative");
  add(d->algebraicsNames, d->nAlgebraic, "algebraic");
  add(d->parametersNames, d->nParameters, "parameter");
  return names;
}

void Results::outOfMemory() const {
  const size_t width = names.empty() ? 1 : names.size();
  failKeepingRows("out of memory after %zu rows of %zu values", rows.size() / width, names.size());
}

void Results::add(DATA* d) {
  // Room for the row first, so that memory running out stops the run
  // between rows, keeping those before (growing by less where doubling
  // finds no room).
  const size_t width = 1 + 2 * (size_t)d->nStates + (size_t)d->nAlgebraic + (size_t)d->nParameters;
  if (rows.capacity() - rows.size() < width) {
    try {
      rows.reserve(std::max(2 * rows.capacity(), rows.size() + width));
    } catch (const std::bad_alloc&) {
      try {
        rows.reserve(rows.size() + std::max(rows.size() / 8, width));
      } catch (const std::bad_alloc&) {
        outOfMemory();
      }
    }
  }
  const size_t start = rows.size();
  rows.push_back(d->timeValue);
  for (long i = 0; i < d->nStates; ++i) rows.push_back(d->states[i]);
  for (long i = 0; i < d->nStates; ++i) rows.push_back(d->statesDerivatives[i]);
  for (long i = 0; i < d->nAlgebraic; ++i) rows.push_back(d->algebraics[i]);
  for (long i = 0; i < d->nParameters; ++i) rows.push_back(d->parameters[i]);
  // A row with a value that is not a number ends the run; the rows before
  // it are the result.
  for (size_t k = start; k < rows.size(); ++k)
    if (!std::isfinite(rows[k])) {
      const double value = rows[k];
      const size_t column = k - start;
      rows.resize(start);
      failKeepingRows("%s is %s at time %.15g", column < names.size() ? names[column].c_str() : "a variable",
                      std::isnan(value) ? "not a number" : value > 0 ? "+infinity" : "-infinity", d->timeValue);
    }
  streamRow(d, names);
}

namespace {

// The file that replaces the result file: a new file beside the one the
// path leads to (the file a symbolic link names; the link stays a link),
// with that file's permissions, renamed over it once written whole. Empty
// when the path leads to something other than a regular file (a pipe, a
// device), which is then written in place.
struct Target {
  std::string file;       // what the new file replaces
  std::string temporary;  // the new file, or empty: write in place
  int fd = -1;
};

bool openTarget(const std::string& path, Target& t, std::string& why) {
  struct stat st;
  bool replace = true;
  bool keepMode = false;
  mode_t mode = 0;
  t.file = path;
  if (::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) {
      char* resolved = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? ::realpath(path.c_str(), nullptr) : nullptr;
      if (resolved) {
        t.file = resolved;
        std::free(resolved);
      } else {
        replace = false;
      }
    } else if (!S_ISREG(st.st_mode)) {
      replace = false;
    }
    keepMode = replace;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    why = std::strerror(errno);
    return false;
  }
  if (replace) {
    const size_t slash = t.file.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : t.file.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? t.file : t.file.substr(slash + 1);
    for (int attempt = 0; attempt < 100 && t.fd < 0; ++attempt) {
      t.temporary = dir + "." + base + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
      t.fd = ::open(t.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (t.fd < 0 && errno != EEXIST) break;
    }
    if (t.fd >= 0 && keepMode && ::fchmod(t.fd, mode) != 0) {
      why = std::strerror(errno);
      ::close(t.fd);
      ::unlink(t.temporary.c_str());
      return false;
    }
    if (t.fd >= 0) return true;
    // A folder that takes no new file: the file itself is written.
    if (errno != EACCES && errno != EPERM) {
      why = std::strerror(errno);
      return false;
    }
  }
  t.temporary.clear();
  t.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (t.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

// Numbers are written as "%.15g" in the C locale; std::to_chars gives
// the same text without printf's multi-precision digit loop, which took
// most of the writing time of a large model. The time column's text is
// made once per line and reused by every set. The file is replaced whole or
// not at all: a disk that fills up, or a limit on the file size, leaves the
// file of an earlier run as it was.
bool writeResultsFile(const std::string& path, const Results& r, const std::string& model, std::string& why) {
  Target target;
  if (!openTarget(path, target, why)) return false;
  std::FILE* f = ::fdopen(target.fd, "wb");
  if (!f) {
    why = std::strerror(errno);
    ::close(target.fd);
    if (!target.temporary.empty()) ::unlink(target.temporary.c_str());
    return false;
  }
  errno = 0;
  size_t width = r.names.size();
  size_t lines = width ? r.rows.size() / width : 0;
  bool ok = std::fprintf(f, "#Ptolemy Plot file\n#IntervalSize=%zu\nTitleText: %s\n\n", lines, model.c_str()) >= 0;
  auto number = [](char* at, char* end, double v) {
    std::to_chars_result c = std::to_chars(at, end, v, std::chars_format::general, 15);
    return c.ec == std::errc() ? c.ptr : at;
  };
  // "%.15g" of a double needs at most 24 bytes ("-1.23456789012345e-308").
  // Where memory has run out (the rows of a run stopped so are written)
  // each line's time is written anew.
  const size_t field = 32;
  std::vector<char> times;
  std::vector<unsigned char> timeLength;
  try {
    times.resize(lines * field);
    timeLength.resize(lines);
  } catch (const std::bad_alloc&) {
    std::vector<char>().swap(times);
    std::vector<unsigned char>().swap(timeLength);
  }
  const bool timesKept = lines == 0 || !timeLength.empty();
  for (size_t i = 0; i < lines && timesKept; ++i) {
    char* at = times.data() + i * field;
    timeLength[i] = (unsigned char)(number(at, at + field, r.rows[i * width]) - at);
  }
  std::vector<char> buffer(1 << 16);
  size_t used = 0;
  auto flush = [&] {
    if (used && std::fwrite(buffer.data(), 1, used, f) != used) ok = false;
    used = 0;
  };
  for (size_t v = 0; v < width && ok; ++v) {
    if (std::fprintf(f, "DataSet: %s\n", r.names[v].c_str()) < 0) ok = false;
    for (size_t i = 0; i < lines && ok; ++i) {
      if (buffer.size() - used < 2 * field + 4) flush();
      char* at = buffer.data() + used;
      if (timesKept) {
        std::memcpy(at, times.data() + i * field, timeLength[i]);
        at += timeLength[i];
      } else {
        at = number(at, at + field, r.rows[i * width]);
      }
      *at++ = ',';
      *at++ = ' ';
      at = number(at, at + field, r.rows[i * width + v]);
      *at++ = '\n';
      used = (size_t)(at - buffer.data());
    }
    flush();
  }
  if (ok && (std::fflush(f) != 0 || std::ferror(f))) ok = false;
  if (!ok) why = errno ? std::strerror(errno) : "write error";
  if (ok && !target.temporary.empty() && ::fsync(fileno(f)) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!target.temporary.empty()) {
    if (ok && ::rename(target.temporary.c_str(), target.file.c_str()) != 0) {
      ok = false;
      why = std::strerror(errno);
    }
    if (!ok) ::unlink(target.temporary.c_str());
  }
  return ok;
}

void writeResults(const std::string& path, const Results& r, const std::string& model) {
  std::string why;
  if (!writeResultsFile(path, r, model, why))
    error("cannot write the result file %s: %s", path.c_str(), why.c_str());
}

}  // namespace sim
