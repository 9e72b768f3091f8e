// The message table and the reporting front: every row renders with its
// tokens in both text forms, lookup takes the first row of an id, and ids
// without a row end in the error buffer.
#include "model/Error.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/Absyn.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"

namespace {

// Queue and print buffer are shared by the whole process, so both are reset on each side of every
// test; a message left over from one test would otherwise show up in the next one's exact string
// comparison. The notes made by Error::markReplaced are not part of this reset, so the test that
// uses them calls Error::forgetReplaced itself.
class ErrorTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
};

// Fills the "%s" places from the left, one token each.
std::string fill(std::string text, const std::vector<std::string>& tokens) {
  // Each search starts again at the front, so a token that itself holds "%s" is filled by the next
  // token: "v=%s;" with "100%s" and "x" gives "v=100x;". Surplus tokens are ignored, and places
  // without a token keep their "%s".
  for (const auto& t : tokens) {
    size_t p = text.find("%s");
    if (p == std::string::npos) break;
    text.replace(p, 2, t);
  }
  return text;
}

// Counts without overlap by stepping two characters past each hit: "connect(%s, %s)" gives 2, a
// text without places gives 0. The rendering test uses the result to make exactly one token per
// place.
long places(const std::string& text) {
  long n = 0;
  for (size_t p = text.find("%s"); p != std::string::npos; p = text.find("%s", p + 2)) ++n;
  return n;
}

// Spelled out here rather than taken from Error::messageTypeStr, so the table comparison does not
// rest on the code under test. A value outside the six enumerators yields "?".
const char* typeName(Error::MessageType t) {
  using M = Error::MessageType;
  switch (t) {
    case M::SYNTAX: return "SYNTAX";
    case M::GRAMMAR: return "GRAMMAR";
    case M::TRANSLATION: return "TRANSLATION";
    case M::SYMBOLIC: return "SYMBOLIC";
    case M::SIMULATION: return "SIMULATION";
    case M::SCRIPTING: return "SCRIPTING";
  }
  return "?";
}

// One row of the table as transcribed in tests/unit/fixtures/error_messages.tsv.
struct DefinedRow {
  // The members stand in the column order of the file, because definedRows fills them by position.
  long id;
  std::string constant, type, severity, text;
};

// Returns no rows when ZUB_SOURCE_DIR is unset or the file cannot be opened. Callers therefore
// have to assert the row count first; a loop over an empty result would pass without checking
// anything.
std::vector<DefinedRow> definedRows() {
  std::vector<DefinedRow> rows;
  const char* root = std::getenv("ZUB_SOURCE_DIR");
  if (!root) return rows;
  std::ifstream in(std::string(root) + "/tests/unit/fixtures/error_messages.tsv");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    // A tab at the very end of a line adds no empty fifth cell, so a row with an empty text counts
    // as four fields and is reported as bad.
    for (std::string f; std::getline(cells, f, '\t');) fields.push_back(f);
    if (fields.size() != 5) {
      // Marks the test as failed but keeps reading, so one run names all the malformed rows.
      ADD_FAILURE() << "bad row: " << line;
      continue;
    }
    std::string text;
    for (size_t i = 0; i < fields[4].size(); ++i) {
      // A line of the file cannot hold a real newline, so the two characters backslash and n stand
      // for one and the extra increment skips the n. At the last character the comparison sees
      // only one character and cannot match, so nothing is read past the end.
      if (fields[4].compare(i, 2, "\\n") == 0) {
        text += '\n';
        ++i;
      } else {
        text += fields[4][i];
      }
    }
    // The first cell must start with a number; otherwise std::stol throws and the test ends there.
    rows.push_back({std::stol(fields[0]), fields[1], fields[2], fields[3], text});
  }
  return rows;
}

// Gives the upper-case spelling used in the file's severity column, unlike Error::severityStr,
// which renders for users as in "Notification".
const char* severityConstant(Error::Severity s) {
  switch (s) {
    case Error::Severity::ERROR: return "ERROR";
    case Error::Severity::WARNING: return "WARNING";
    case Error::Severity::NOTIFICATION: return "NOTIFICATION";
  }
  return "?";
}

// Every row of the code's table against the independent transcription:
// order, id, message type, severity and template byte for byte.
TEST_F(ErrorTest, TableMatchesItsDefinition) {
  const std::vector<DefinedRow> defined = definedRows();
  const auto& table = Error::errorMessages();
  // Fatal on purpose: it turns an unreadable file into a failure, and together with the next check
  // it keeps defined[i] within range in the loop below.
  ASSERT_EQ(defined.size(), 205u);
  ASSERT_EQ(table.size(), defined.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const DefinedRow& d = defined[i];
    // Labelled by row number because the id itself is in doubt here; the checks after it can use
    // the id as their label.
    EXPECT_EQ(table[i].id, d.id) << "row " << i;
    EXPECT_EQ(typeName(table[i].messageType), d.type) << d.id;
    EXPECT_EQ(severityConstant(table[i].severity), d.severity) << d.id;
    EXPECT_EQ(table[i].message, d.text) << d.id;
  }
}

// Checks the order without needing the fixture file. Order matters because a lookup returns the
// first row of an id, and 103, 514 and 515 each occur twice here: swapping two such rows would
// change what is reported. Adding a row means updating this list, the fixture file and the counts.
TEST_F(ErrorTest, TableHasItsRowsInOrder) {
  const std::vector<long> ids = {
      1,   2,   3,   4,   5,   39,  6,   7,   8,   9,   10,  11,  13,  12,   14,   15,   16,   17,   18,  19,
      20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  35,  32,   33,   34,   116,  36,   37,  38,
      40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  117, 118,  119,  120,  121,  52,   53,  54,
      55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,   69,   70,   71,   72,   73,  74,
      75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,   97,   89,   93,   94,   90,  91,
      92,  500, 501, 502, 1000, 1001, 95, 98, 503, 504, 505, 96, 99, 101, 103, 100, 103, 104, 106, 105, 506,
      507, 508, 107, 509, 510, 511, 512, 513, 515, 108, 514, 514, 110, 520, 516, 111, 112, 515, 517, 518,
      519, 113, 114, 115, 5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5020, 5021, 5025, 5026, 5030, 5035, 5036, 5037, 5038, 5039, 5040, 5041, 5022, 5023, 5024, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530, 531, 532, 533, 570,
      571, 580, 585, 586, 587, 590, 591, 592, 593, 596, 597, 598, 599, 600, 605, 601, 602, 620, 621, 628, 640, 641, 642};
  const auto& table = Error::errorMessages();
  ASSERT_EQ(table.size(), 205u);
  ASSERT_EQ(ids.size(), 205u);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(table[i].id, ids[i]) << "row " << i;
}

TEST_F(ErrorTest, SelectedRowsByteForByte) {
  using M = Error::MessageType;
  using S = Error::Severity;
  struct Row {
    long id;
    M type;
    S severity;
    std::string text;
  };
  // These rows go through Error::lookupMessage rather than the table, so the lookup is covered
  // too. Double spaces, leading or trailing blanks and final newlines are part of the expected
  // text.
  const std::vector<Row> rows = {
      {Error::LOOKUP_ERROR, M::TRANSLATION, S::ERROR, "Class %s not found in scope %s."},
      {Error::GRAMMATIC_ERROR, M::GRAMMAR, S::ERROR, "%s"},
      {Error::SELF_REFERENCE_EQUATION, M::TRANSLATION, S::WARNING, "Circular reference with variable \"%s\""},
      {Error::BUILTIN_FUNCTION_PRODUCT_HAS_SCALAR_PARAMETER, M::TRANSLATION, S::WARNING,
       "Function \"product\" has scalar as argument in sum(%s)"},
      {Error::CONNECT_INCOMPATIBLE_TYPES, M::TRANSLATION, S::ERROR,
       "Incompatible components in connect statement: connect(%s, %s)\n- %s has components %s\n- %s has "
       "components %s"},
      {Error::MODIFIER_NON_ARRAY_TYPE_WARNING, M::TRANSLATION, S::WARNING,
       "Non-array modification '%s' for array component, possibly due to missing 'each'.\n"},
      {Error::INVALID_TUPLE_CONTENT, M::TRANSLATION, S::ERROR, "Tuple %s  must contain component references only"},
      {Error::CIRCULAR_EQUATION, M::TRANSLATION, S::ERROR, " Equation : '%s'  has circular references for variable %s."},
      {Error::ASSERT_FAILED, M::TRANSLATION, S::ERROR, "Assert failed in function, message: %s "},
      {Error::BREAK_OUT_OF_LOOP, M::GRAMMAR, S::WARNING, "A break statement not inside a loop"},
      {Error::INDEX_REDUCTION_NOTIFICATION, M::SYMBOLIC, S::NOTIFICATION,
       "Differentiated equation %s to %s for index reduction"},
      {Error::INTERACTIVE_ASSIGN, M::SCRIPTING, S::ERROR, "Interactive assignment of %s failed for expression %s."},
      {Error::UNUSED_MODIFIER, M::TRANSLATION, S::ERROR, "In modifier %s"},
      {Error::REDECLARE_NON_REPLACEABLE, M::TRANSLATION, S::ERROR,
       "Trying to redeclare class %s but class not declared as repleacable"},
  };
  for (const auto& r : rows) {
    auto [type, severity, text] = Error::lookupMessage(r.id);
    EXPECT_EQ(type, r.type) << r.id;
    EXPECT_EQ(severity, r.severity) << r.id;
    EXPECT_EQ(text, r.text) << r.id;
  }
  // Pinned by number because a lookup cannot confirm them: 515 has two rows, and 102 and 109 have
  // none.
  EXPECT_EQ(Error::SELECTED_STATES, 515);
  EXPECT_EQ(Error::CLASS_NAME_VARIABLE, 102);
  EXPECT_EQ(Error::CONNECT_STREAM_TO_NONSTREAM, 109);
}

// Rendered from the transcription: the first row of each id is what a
// report of that id shows (a later row of a repeated id is never returned).
TEST_F(ErrorTest, EveryRowRendersWithItsTokensInBothForms) {
  const std::vector<DefinedRow> defined = definedRows();
  ASSERT_EQ(defined.size(), 205u);
  std::set<long> seen;
  for (const DefinedRow& row : defined) {
    // A repeated id is skipped, since reporting it would render the first row again and not match
    // this row's text.
    if (!seen.insert(row.id).second) continue;
    const std::string severity = row.severity == "ERROR" ? "Error" : row.severity == "WARNING" ? "Warning" : "Notification";
    std::vector<std::string> tokens;
    // Numbered tokens such as "<T1>" and "<T2>" make a swapped or doubled token visible in the
    // result.
    for (long i = 0; i < places(row.text); ++i) tokens.push_back("<T" + std::to_string(i + 1) + ">");
    const std::string shortForm = severity + ": " + fill(row.text, tokens);
    EXPECT_EQ(shortForm.find("%s"), std::string::npos);

    // Queued twice because rendering empties the queue: the first copy is used up by the printed
    // form, the second by the structured one.
    Error::addMessage(row.id, tokens);
    EXPECT_EQ(Error::printMessagesStr(), shortForm + "\n") << row.id;
    Error::addMessage(row.id, tokens);
    // Quotes inside the message are not escaped in this form, so the expected string can simply be
    // joined from its parts.
    EXPECT_EQ(Error::getMessagesStr(),
              "{{\"" + shortForm + "\", \"" + row.type + "\", \"" + severity + "\", \"" + std::to_string(row.id) + "\"}}")
        << row.id;
  }
  // 205 rows less the second rows of 103, 514 and 515.
  EXPECT_EQ(seen.size(), 202u);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
}

TEST_F(ErrorTest, LookupAndTexts) {
  // An id without a row makes the lookup fail instead of returning some default row; an empty
  // table does the same.
  EXPECT_FALSE(succeeds([] { Error::lookupMessage(109); }));
  EXPECT_FALSE(succeeds([] { Error::lookupMessage2({}, 1); }));
  const std::vector<Error::Message> mine = {{7, Error::MessageType::SIMULATION, Error::Severity::WARNING, "a"},
                                            {7, Error::MessageType::SYNTAX, Error::Severity::ERROR, "b"}};
  // Both rows have id 7, so getting "a" shows that the first one wins.
  EXPECT_EQ(std::get<2>(Error::lookupMessage2(mine, 7)), "a");
  EXPECT_EQ(Error::severityStr(Error::Severity::NOTIFICATION), "Notification");
  EXPECT_EQ(Error::messageTypeStr(Error::MessageType::SIMULATION), "SIMULATION");
  EXPECT_EQ(Error::getMessagesStrType(Error::MessageType::SYNTAX), "not impl yet.");
  EXPECT_EQ(Error::getMessagesStrSeverity(Error::Severity::ERROR), "not impl yet.");
  EXPECT_EQ(Error::printMessagesStrLst(), std::vector<std::string>{"Not impl. yet"});
  EXPECT_EQ(Error::printMessagesStrLstType(Error::MessageType::SYNTAX), std::vector<std::string>{"Not impl. yet"});
  EXPECT_EQ(Error::printMessagesStrLstSeverity(Error::Severity::WARNING), std::vector<std::string>{"Not impl. yet"});
}

TEST_F(ErrorTest, UndefinedIdsGoToTheErrorBuffer) {
  // This id has a constant but no row. The token is dropped with the message, and only the id
  // reaches the error buffer.
  Error::addMessage(Error::CONNECT_STREAM_TO_NONSTREAM, {"a"});
  EXPECT_EQ(Error::getNumMessages(), 0);
  EXPECT_EQ(PrintBuffer::errorContents(), "#Internal error, error message with id 109 not defined.\n");
  // Cleared so that the next comparison sees only the line written for 4711.
  PrintBuffer::clearError();
  Error::addSourceMessage(4711, {}, Absyn::dummyInfo);
  EXPECT_EQ(Error::getNumMessages(), 0);
  EXPECT_EQ(PrintBuffer::errorContents(), "#Internal error, error message with id 4711 not defined.\n");
}

TEST_F(ErrorTest, LookupErrorAndModifierMessage) {
  Error::addMessage(Error::LOOKUP_ERROR, {"Foo", "Bar"});
  EXPECT_EQ(Error::getMessagesStr(),
            "{{\"Error: Class Foo not found in scope Bar.\", \"TRANSLATION\", \"Error\", \"3\"}}");
  // 515 occurs twice in the table; the text of its first row is the one that comes out.
  Error::addMessage(515, {"x"});
  EXPECT_EQ(Error::getMessagesStr(), "{{\"Error: In modifier x\", \"TRANSLATION\", \"Error\", \"515\"}}");
  Error::addMessage(Error::MODIFIER_NON_ARRAY_TYPE_WARNING, {"m"});
  Error::addMessage(Error::SYNTAX_ERROR, {"y"});
  // The warning counts as a message but not as an error, hence 2 against 1.
  EXPECT_EQ(Error::getNumMessages(), 2);
  EXPECT_EQ(Error::getNumErrorMessages(), 1);
  // The warning's template ends in a newline and printing adds another, which leaves the blank
  // line between the two messages.
  EXPECT_EQ(Error::printMessagesStr(),
            "Warning: Non-array modification 'm' for array component, possibly due to missing 'each'.\n\n"
            "Error: Syntax error near: y\n");
}

TEST_F(ErrorTest, CurrentComponentAndSourcePositions) {
  // The numbers are start line, start column, end line, end column, and false means writable, so
  // this prints as "m.mo:3:5-3:9:writable".
  const Absyn::Info at{"m.mo", false, 3, 5, 3, 9, Absyn::dummyTimeStamp};
  Error::updateCurrentComponent("x", at);
  Error::addMessage(Error::LOOKUP_ERROR, {"A", "B"});
  EXPECT_EQ(Error::printMessagesStr(), "[m.mo:3:5-3:9:writable] Error: Variable x: Class A not found in scope B.\n");
  // A message with its own position gets neither the prefix nor the
  // component's position.
  const Absyn::Info own{"P.mo", true, 2, 3, 2, 10, Absyn::dummyTimeStamp};
  Error::addSourceMessage(Error::LOOKUP_ERROR, {"A", "B"}, own);
  EXPECT_EQ(Error::printMessagesStr(), "[P.mo:2:3-2:10:readonly] Error: Class A not found in scope B.\n");
  // Without a position the component's name still goes in front of the text, but the bracketed
  // part disappears.
  Error::updateCurrentComponent("x", std::nullopt);
  Error::addMessage(Error::LOOKUP_ERROR, {"A", "B"});
  EXPECT_EQ(Error::printMessagesStr(), "Error: Variable x: Class A not found in scope B.\n");
  // An empty name ends the prefix as well.
  Error::updateCurrentComponent("", std::nullopt);
  Error::addMessage(Error::LOOKUP_ERROR, {"A", "B"});
  // Differs from the message before it in the scope; an exact repeat of the newest message would
  // have been dropped.
  Error::addMessage(Error::LOOKUP_ERROR, {"A", "C"});
  EXPECT_EQ(Error::printErrorsNoWarning(), "Error: Class A not found in scope B.\nError: Class A not found in scope C.\n");
  Error::addMessage(Error::LOOKUP_ERROR, {"A", "B"});
  Error::clearMessages();
  EXPECT_EQ(Error::getNumMessages(), 0);
}

}  // namespace

// A replaced attempt's messages go when the translation that replaced them
// succeeds: one queued copy per note, whatever their order, the others stay.
TEST_F(ErrorTest, ReplacedAttemptMessagesGoOnePerNote) {
  Error::forgetReplaced();
  ErrorQueue::setCheckpoint();
  Error::addMessage(Error::LOOKUP_ERROR, {"a", "M"});
  ErrorQueue::setCheckpoint();
  Error::addMessage(Error::LOOKUP_VARIABLE_ERROR, {"b", "M"});
  Error::addMessage(Error::LOOKUP_ERROR, {"a", "N"});
  // Takes out "b M" and "a N" along with the inner checkpoint, so the outer one, set at an empty
  // queue, is the current one from here on.
  const std::vector<ErrorQueue::ErrorMessage> attempt = ErrorQueue::takeSinceCheckpoint();
  ErrorQueue::putBack(attempt);
  Error::addMessage(Error::LOOKUP_ERROR, {"c", "M"});
  Error::addMessage(Error::LOOKUP_VARIABLE_ERROR, {"b", "M"});
  // The queue now holds a M, b M, a N, c M, b M, and the notes are b M and a N. One b M and the a
  // N go; the b M that is left is the later one, after c M.
  Error::markReplaced(attempt);
  Error::dropReplacedSinceCheckpoint();
  EXPECT_EQ(ErrorQueue::printMessagesStr(),
            "Error: Class a not found in scope M.\n"
            "Error: Class c not found in scope M.\n"
            "Error: Variable b not found in scope M\n");
  // The notes were used up.
  ErrorQueue::setCheckpoint();
  // Had the note for a N survived the first drop, this message would vanish and the count below
  // would be 0.
  Error::addMessage(Error::LOOKUP_ERROR, {"a", "N"});
  Error::dropReplacedSinceCheckpoint();
  EXPECT_EQ(ErrorQueue::getNumErrorMessages(), 1);
  Error::forgetReplaced();
}
