// The parse entry points on bad and extreme input: every fixture cut short at
// many points, seeded byte-level and token-level mutations of the fixtures,
// and extreme but flat texts (very long sections, identifiers, strings, bytes
// that start no token). Every input must either parse or be reported through
// the entry point's reply or the error queue: nothing may escape the entry
// point, crash it, or fail it without a word.
//
// Inputs that nest deeply need the compiler thread's stack; they are checked
// through the parse_stress tool in the end-to-end cases.
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"
#include "tests/support/AbsynText.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A small deterministic generator (64-bit linear congruential), so that the
// mutation runs are the same on every machine and every run.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 6364136223846793005ULL + 1442695040888963407ULL) {}
  uint64_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 33;
  }
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

 private:
  uint64_t state_;
};

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Fixture {
  std::string name;
  std::string text;
};

// The Modelica fixtures of the project with the given extension (".mo" or
// ".mof"), not those kept for their syntax errors.
std::vector<Fixture> fixturesWith(const std::string& extension) {
  std::vector<Fixture> out;
  const char* root = std::getenv("ZUB_SOURCE_DIR");
  if (root == nullptr) return out;
  for (const char* sub : {"tests/fixtures/modelica", "examples"}) {
    fs::path dir = fs::path(root) / sub;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().extension() != extension) continue;
      if (entry.path().filename().string().find("error") != std::string::npos) continue;
      out.push_back({entry.path().filename().string(), readFile(entry.path())});
    }
  }
  std::sort(out.begin(), out.end(), [](const Fixture& a, const Fixture& b) { return a.name < b.name; });
  return out;
}

const std::vector<Fixture>& fixtures() {
  static const std::vector<Fixture> all = fixturesWith(".mo");
  return all;
}

const std::vector<Fixture>& flatFixtures() {
  static const std::vector<Fixture> all = fixturesWith(".mof");
  return all;
}

// Printable form of an input for a failure message: short inputs whole, long
// ones by their size and ends.
std::string describe(const std::string& text) {
  std::string shown = text.size() <= 240 ? text : text.substr(0, 120) + " ... " + text.substr(text.size() - 120);
  std::string out;
  for (unsigned char c : shown) {
    if (c == '\n')
      out += "\\n";
    else if (c < 32 || c >= 127)
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else
      out += static_cast<char>(c);
  }
  return "[" + std::to_string(text.size()) + " bytes] " + out;
}

class ParseRobustness : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorQueue::resetState();
    Parser::resetState();
    if (fixtures().empty()) GTEST_SKIP() << "ZUB_SOURCE_DIR is not set or holds no fixtures";
    file_ = ::testing::TempDir() + "zub_robust_" + std::to_string(::getpid());
  }
  void TearDown() override {
    for (const char* extension : {".mo", ".mof", ".mos"}) ::unlink((file_ + extension).c_str());
  }

  std::string writeFile(const std::string& text, const char* extension) const {
    const std::string path = file_ + extension;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
  }

  // Parser.parseString answers "Ok" with a program, or an error reply that
  // starts with "[" and no program.
  static void checkString(const std::string& text) {
    try {
      auto [program, reply] = Parser::parseString(text);
      if (reply == "Ok") {
        EXPECT_FALSE(program.empty()) << describe(text);
      } else {
        EXPECT_EQ(reply.rfind('[', 0), 0u) << reply << " for " << describe(text);
        EXPECT_TRUE(program.empty()) << describe(text);
      }
    } catch (const Failure&) {
      ADD_FAILURE() << "Parser.parseString failed on " << describe(text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "Parser.parseString let " << e.what() << " escape on " << describe(text);
    }
    ErrorQueue::clearMessages();
  }

  // Parser.parseExpString answers "Ok" or an error reply, never fails.
  static void checkExpString(const std::string& text) {
    try {
      auto [stmts, reply] = Parser::parseExpString(text);
      if (reply != "Ok") {
        EXPECT_TRUE(reply.rfind("[-,-]: internal error", 0) == 0 || reply == "parse tree null")
            << reply << " for " << describe(text);
        EXPECT_TRUE(stmts.statements.empty()) << describe(text);
      }
    } catch (const Failure&) {
      ADD_FAILURE() << "Parser.parseExpString failed on " << describe(text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "Parser.parseExpString let " << e.what() << " escape on " << describe(text);
    }
    ErrorQueue::clearMessages();
  }

  // Parser.parseFile returns a program, or fails with the reason in the error
  // queue or (walk errors, stream errors) on standard error. Returns the
  // number of classes when it succeeded without any message, else -1.
  long checkFile(const std::string& text, const char* extension = ".mo") {
    const std::string path = writeFile(text, extension);
    long clean = -1;
    ::testing::internal::CaptureStderr();
    try {
      Absyn::Program program = Parser::parseFile(path);
      EXPECT_FALSE(program.empty()) << describe(text);
      if (ErrorQueue::getNumMessages() == 0) clean = static_cast<long>(program->classes.size());
      ::testing::internal::GetCapturedStderr();
    } catch (const Failure&) {
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(ErrorQueue::getNumMessages() > 0 || !err.empty())
          << "Parser.parseFile failed without a message on " << describe(text);
    } catch (const std::exception& e) {
      ::testing::internal::GetCapturedStderr();
      ADD_FAILURE() << "Parser.parseFile let " << e.what() << " escape on " << describe(text);
    }
    EXPECT_EQ(Parser::current_file_name(), "") << describe(text);
    ErrorQueue::clearMessages();
    return clean;
  }

  // Parser.parseExpFile returns the statements, or fails with the reason in
  // the error queue.
  void checkExpFile(const std::string& text) {
    const std::string path = writeFile(text, ".mos");
    try {
      Parser::parseExpFile(path);
    } catch (const Failure&) {
      EXPECT_GT(ErrorQueue::getNumMessages(), 0) << "Parser.parseExpFile failed without a message on "
                                                 << describe(text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "Parser.parseExpFile let " << e.what() << " escape on " << describe(text);
    }
    EXPECT_EQ(Parser::current_file_name(), "") << describe(text);
    ErrorQueue::clearMessages();
  }

  std::string file_;  // temporary files: this name with an extension
};

// Cut points spread over the whole text, shifted a little so that they do not
// all fall on the same kind of character.
std::vector<size_t> cutPoints(size_t size, size_t count) {
  std::vector<size_t> cuts;
  for (size_t i = 0; i < count; ++i) cuts.push_back(std::min(size, i * size / count + (i * 7) % 13));
  return cuts;
}

TEST_F(ParseRobustness, TruncatedFixtures) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    // A cut before the last ";" leaves the last class unfinished, so a clean
    // parse of such a prefix must hold fewer classes than the whole file.
    const long classes = checkFile(f.text);
    ASSERT_GT(classes, 0) << "the whole fixture must parse cleanly";
    const size_t lastSemicolon = f.text.rfind(';');
    for (size_t cut : cutPoints(f.text.size(), 160)) {
      const std::string prefix = f.text.substr(0, cut);
      checkString(prefix);
      checkExpString(prefix);
      if (cut % 4 != 0) continue;
      if (cut <= lastSemicolon) {
        EXPECT_LT(checkFile(prefix), classes) << "a cut file parsed whole";
      } else {
        checkFile(prefix);
      }
    }
  }
}

// Files with carriage return and line feed at the ends of lines parse to the
// same classes, positions included, as with line feeds alone; only the texts
// of strings that span lines keep their carriage returns.
TEST_F(ParseRobustness, CarriageReturnLineFeedFixtures) {
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    std::string crlf;
    for (char c : f.text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    auto [lf, lfReply] = Parser::parseString(f.text);
    auto [cr, crReply] = Parser::parseString(crlf);
    ASSERT_EQ(lfReply, "Ok");
    ASSERT_EQ(crReply, "Ok");
    EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
    std::string crText = absyn_text::text(cr->classes, true);
    crText.erase(std::remove(crText.begin(), crText.end(), '\r'), crText.end());
    EXPECT_EQ(crText, absyn_text::text(lf->classes, true));
  }
}

// Byte-level mutations: flipped, inserted, deleted and duplicated bytes, any
// byte value included.
std::string mutateBytes(std::string text, Random& rnd) {
  const int edits = 1 + static_cast<int>(rnd.below(4));
  for (int e = 0; e < edits; ++e) {
    const size_t at = rnd.below(text.size() + 1);
    switch (rnd.below(5)) {
      case 0:
        if (at < text.size()) text[at] = static_cast<char>(rnd.below(256));
        break;
      case 1:
        text.insert(at, 1, static_cast<char>(rnd.below(256)));
        break;
      case 2:
        text.erase(at, rnd.below(40));
        break;
      case 3:
        text.insert(at, text.substr(rnd.below(text.size() + 1), rnd.below(60)));
        break;
      default:
        if (at < text.size()) text[at] = "\"'/*;()[]{}\\.:=\r\t"[rnd.below(18)];
        break;
    }
  }
  return text;
}

// The tokens of a text, roughly: identifiers and numbers, quoted strings and
// identifiers, white space runs, and single other characters. Joining them
// gives the text back.
std::vector<std::string> roughTokens(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; };
  while (i < text.size()) {
    size_t j = i + 1;
    const char c = text[i];
    if (word(c)) {
      while (j < text.size() && word(text[j])) ++j;
    } else if (c == '"' || c == '\'') {
      while (j < text.size() && text[j] != c) j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    }
    out.push_back(text.substr(i, j - i));
    i = j;
  }
  return out;
}

// Token-level mutations: tokens deleted, duplicated, swapped, or replaced by
// keywords and operators that start or end constructs.
std::string mutateTokens(const std::string& text, Random& rnd) {
  static const std::vector<std::string> vocabulary = {
      "end",      "model",    "package",     "function",  "(",         ")",       ";",        "=",
      ":=",       "if",       "then",        "else",      "elseif",    "for",     "loop",     "when",
      "match",    "case",     "local",       "Code",      "[",         "]",       "{",        "}",
      ",",        ".",        "::",          "der",       "initial",   "equation", "algorithm", "external",
      "annotation", "redeclare", "replaceable", "constrainedby", "within", "import", "extends", "_",
      "connect",  "each",     "final",       "protected", "public",    "as",      "1e",       "\"",
      "'",        "/*",       "//",          "1.5e+3",    "'q id'",    "\"s\\n\"", " ",        "\n"};
  std::vector<std::string> tokens = roughTokens(text);
  const int edits = 1 + static_cast<int>(rnd.below(3));
  for (int e = 0; e < edits && !tokens.empty(); ++e) {
    const size_t at = rnd.below(tokens.size());
    switch (rnd.below(4)) {
      case 0:
        tokens.erase(tokens.begin() + static_cast<long>(at));
        break;
      case 1:
        tokens.insert(tokens.begin() + static_cast<long>(at), tokens[at]);
        break;
      case 2:
        std::swap(tokens[at], tokens[rnd.below(tokens.size())]);
        break;
      default:
        tokens[at] = vocabulary[rnd.below(vocabulary.size())];
        break;
    }
  }
  std::string out;
  for (const std::string& t : tokens) out += t;
  return out;
}

TEST_F(ParseRobustness, MutatedFixtures) {
  Random rnd(20261218);
  for (const Fixture& f : fixtures()) {
    SCOPED_TRACE(f.name);
    for (int i = 0; i < 120; ++i) {
      const std::string text = i % 2 == 0 ? mutateBytes(f.text, rnd) : mutateTokens(f.text, rnd);
      checkString(text);
      checkExpString(text);
      if (i % 5 == 0) checkFile(text);
    }
  }
}

// Interactive input, mutated at the token level: statements, calls,
// quotations and loops typed at the prompt.
TEST_F(ParseRobustness, MutatedInteractiveInput) {
  const std::vector<std::string> inputs = {
      "x := 1; y := {1, 2, 3}; f(x, y = 2);",
      "loadFile(\"a.mo\"); simulate(M, stopTime = 10.0, method = \"dassl\")",
      "for i in 1:10 loop x := x + i; end for; while x > 0 loop x := x - 1; end while;",
      "if x > 1 then y := Code(model M Real z; end M;); else y := Code(x + 1); end if;",
      "(a, b) := g(1.5e3, 'q', \"s\\\"t\"); a",
      "x := if a then b elseif c then d else e; x := sum(i^2 for i in 1:n);",
  };
  Random rnd(7);
  for (const std::string& input : inputs) {
    checkExpString(input);
    for (int i = 0; i < 200; ++i) {
      const std::string text = i % 2 == 0 ? mutateBytes(input, rnd) : mutateTokens(input, rnd);
      checkExpString(text);
      checkString(text);
      if (i % 4 == 0) checkExpFile(text);
    }
  }
}

// Flat-model files, cut short and mutated, through the flat parser.
TEST_F(ParseRobustness, TruncatedAndMutatedFlatFixtures) {
  Random rnd(1969);
  for (const Fixture& f : flatFixtures()) {
    SCOPED_TRACE(f.name);
    ASSERT_GT(checkFile(f.text, ".mof"), 0) << "the whole fixture must parse cleanly";
    for (size_t cut : cutPoints(f.text.size(), 100)) checkFile(f.text.substr(0, cut), ".mof");
    for (int i = 0; i < 200; ++i)
      checkFile(i % 2 == 0 ? mutateBytes(f.text, rnd) : mutateTokens(f.text, rnd), ".mof");
  }
}

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string numbered(const std::string& prefix, const std::string& separator, size_t n) {
  std::string out;
  for (size_t i = 1; i <= n; ++i) {
    if (i > 1) out += separator;
    out += prefix + std::to_string(i);
  }
  return out;
}

// Long but flat texts parse, through the file and the text entry points.
TEST_F(ParseRobustness, LongFlatInputsParse) {
  struct Case {
    const char* what;
    std::string text;
    long classes;
  };
  const std::vector<Case> cases = {
      {"100000 equations in one section",
       "model M\n  Real x;\nequation\n" + repeat("  x = 1;\n", 100000) + "end M;\n", 1},
      {"20000 statements in one section",
       "function f\n  output Real x;\nalgorithm\n" + repeat("  x := x + 1;\n", 20000) + "end f;\n", 1},
      {"20000 declarations", "model M\n" + numbered("  Real x", ";\n", 20000) + ";\nend M;\n", 1},
      {"5000 classes", [] {
         std::string out;
         for (int i = 1; i <= 5000; ++i) out += "model M" + std::to_string(i) + " end M" + std::to_string(i) + ";\n";
         return out;
       }(), 5000},
      {"an array of 20000 elements", "model M\n  Real x[20000] = {" + numbered("", ", ", 20000) + "};\nend M;\n", 1},
      {"a call with 20000 arguments", "model M\n  Real x = f(" + numbered("a", ", ", 20000) + ");\nend M;\n", 1},
      {"a matrix of 10000 rows", "model M\n  Real x[10000, 2] = [" + numbered("1, ", "; ", 10000) + "];\nend M;\n",
       1},
      {"an identifier of 1000000 characters", "model M\n  Real " + std::string(1000000, 'x') + ";\nend M;\n", 1},
      {"a string of 1000000 characters", "model M \"" + std::string(1000000, 's') + "\"\nend M;\n", 1},
      {"a quoted identifier of 100000 characters", "model M\n  Real '" + std::string(100000, ' ') + "';\nend M;\n", 1},
      {"a comment of 1000000 characters", "/*" + std::string(1000000, '*') + "*/ model M end M;\n", 1},
      {"a line of 1000000 blanks", std::string(1000000, ' ') + "model M end M;", 1},
      {"bytes 128-255 in strings and comments", [] {
         std::string all;
         for (int c = 128; c < 256; ++c) all += static_cast<char>(c);
         return "// " + all + "\nmodel M \"" + all + "\"\n  /* " + all + " */\nend M;\n";
       }(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(checkFile(c.text), c.classes);
  }
  auto [stmts, reply] = Parser::parseExpString(repeat("x := 1;\n", 20000));
  EXPECT_EQ(reply, "Ok");
  EXPECT_EQ(stmts.statements.size(), 20000u);
}

// Texts the lexer rejects, at the end of the input or in the middle: each is
// an error reply from Parser.parseString and a queued message from
// Parser.parseFile.
TEST_F(ParseRobustness, BadBytesAndUnterminatedTokens) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an unterminated block comment", "model M end M;\n/* never closed"},
      {"an unterminated block comment ending in a star", "model M end M;\n/* never closed *"},
      {"an unterminated string", "model M \"never closed\nend M;\n"},
      {"an unterminated string ending in a backslash", "model M \"never closed\\"},
      {"an unterminated quoted identifier", "model M Real 'x"},
      {"an empty quoted identifier", "model M Real ''; end M;"},
      {"a NUL byte between tokens", std::string("model M\0 end M;", 15)},
      {"a NUL byte in a string", std::string("model M \"a\0b\" end M;", 20)},
      {"a NUL byte in a comment", std::string("model M /* a\0b */ end M;", 24)},
      {"NUL bytes only", std::string(64, '\0')},
      {"a byte 255 between tokens", "model M \xff end M;"},
      {"a byte 1 between tokens", "model M \x01 end M;"},
      {"a lone carriage return", "model M\r end M;"},
      {"an exponent without digits", "model M Real x = 2e; end M;"},
      {"an unknown escape", "model M \"\\q\" end M;"},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    auto [program, reply] = Parser::parseString(text);
    EXPECT_NE(reply, "Ok");
    EXPECT_EQ(reply.rfind('[', 0), 0u) << reply;
    EXPECT_EQ(checkFile(text), -1);
    checkExpString(text);
  }
}

}  // namespace
