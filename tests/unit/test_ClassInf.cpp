// The class-restriction state machine: the start, transition, validity and
// text tables row by row, with the messages and failure texts of refused
// transitions and assertions.
#include "model/ClassInf.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"

namespace {

using namespace ClassInf;

// Never released: a static with nested parts would be released after the
// release queue at exit.
const Absyn::Path& AT = *new Absyn::Path(Absyn::QUALIFIED{"A", Absyn::IDENT{"T"}});

// The record names in constructor order.
const char* const names[] = {
    "UNKNOWN",     "MODEL",      "RECORD",       "BLOCK",         "CONNECTOR",      "TYPE",
    "PACKAGE",     "FUNCTION",   "ENUMERATION",  "HAS_EQUATIONS", "IS_NEW",         "TYPE_INTEGER",
    "TYPE_REAL",   "TYPE_STRING", "TYPE_BOOL",   "TYPE_ENUM",     "EXTERNAL_OBJ",   "META_TUPLE",
    "META_LIST",   "META_OPTION", "META_RECORD", "META_UNIONTYPE", "META_ARRAY",    "META_POLYMORPHIC"};

// Every state record with the path A.T (the connector not expandable).
std::vector<State> allStates() {
  // The order must follow the constructor numbers, because the tests below use one index for this
  // vector, for names and for their own expected rows. A state moved or inserted here without the
  // same change in those tables would be checked against its neighbour's row.
  return {UNKNOWN{AT},      MODEL{AT},        RECORD{AT},       BLOCK{AT},       CONNECTOR{AT, false},
          TYPE{AT},         PACKAGE{AT},      FUNCTION{AT},     ENUMERATION{AT}, HAS_EQUATIONS{AT},
          IS_NEW{AT},       TYPE_INTEGER{AT}, TYPE_REAL{AT},    TYPE_STRING{AT}, TYPE_BOOL{AT},
          TYPE_ENUM{AT},    EXTERNAL_OBJ{AT}, META_TUPLE{AT},   META_LIST{AT},   META_OPTION{AT},
          META_RECORD{AT},  META_UNIONTYPE{AT}, META_ARRAY{AT}, META_POLYMORPHIC{AT}};
}

// The error queue and the print buffers are shared by the whole process, so each test starts by
// resetting both. Otherwise text left by one test would show up in another's exact comparisons.
class ClassInfTest : public testing::Test {
 protected:
  void SetUp() override {
    ErrorQueue::resetState();
    PrintBuffer::resetState();
  }
};

// Each restriction is turned into a state by start, and the state's constructor number then
// indexes names to give a readable record name. CLASS_ starts as UNKNOWN, and FUNCTION and
// EXTFUNCTION both end in FUNCTION, so the restriction cannot always be recovered from the state.
TEST_F(ClassInfTest, StartFromEachRestriction) {
  struct Case {
    SCode::Restriction restriction;
    const char* record;
    // Looked at only when the resulting state is a CONNECTOR; the other rows carry false as a
    // filler.
    bool expandable;
  };
  const std::vector<Case> cases = {
      {SCode::CLASS_{}, "UNKNOWN", false},           {SCode::MODEL{}, "MODEL", false},
      {SCode::RECORD{}, "RECORD", false},            {SCode::BLOCK{}, "BLOCK", false},
      {SCode::CONNECTOR{false}, "CONNECTOR", false}, {SCode::CONNECTOR{true}, "CONNECTOR", true},
      {SCode::TYPE{}, "TYPE", false},                {SCode::PACKAGE{}, "PACKAGE", false},
      {SCode::FUNCTION{}, "FUNCTION", false},        {SCode::EXTFUNCTION{}, "FUNCTION", false},
      {SCode::ENUMERATION_{}, "ENUMERATION", false}, {SCode::PREDEFINED_INT{}, "TYPE_INTEGER", false},
      {SCode::PREDEFINED_REAL{}, "TYPE_REAL", false}, {SCode::PREDEFINED_STRING{}, "TYPE_STRING", false},
      {SCode::PREDEFINED_BOOL{}, "TYPE_BOOL", false}, {SCode::PREDEFINED_ENUM{}, "TYPE_ENUM", false},
      {SCode::METARECORD{AT, 0}, "META_RECORD", false}, {SCode::UNIONTYPE{}, "META_UNIONTYPE", false},
  };
  for (const auto& c : cases) {
    State s = start(c.restriction, AT);
    // STREQ compares the characters; a plain EQ on two const char pointers would compare
    // addresses.
    EXPECT_STREQ(names[s.ctor()], c.record) << SCode::restrString(c.restriction);
    EXPECT_EQ(getStateName(s), AT) << c.record;
    if (auto con = s.is<CONNECTOR>()) {
      EXPECT_EQ(con->isExpandable, c.expandable);
    }
  }
  // Operators have no starting state, with the function flag off or on. The refusal is a failure
  // of start itself, which succeeds turns into false.
  EXPECT_FALSE(succeeds([] { start(SCode::OPERATOR{false}, AT); }));
  EXPECT_FALSE(succeeds([] { start(SCode::OPERATOR{true}, AT); }));
}

// One row per state: the outcome of FOUND_EQUATION, NEWDEF and
// FOUND_COMPONENT: the next record, or "fail" with the queued message and
// the print-buffer text.
TEST_F(ClassInfTest, TransitionTable) {
  // A null next selects the failure branch of the loop below. For an accepted transition message
  // is still compared, as the empty string, while text is not read because the buffer is expected
  // to be empty.
  struct Outcome {
    const char* next;     // nullptr: fails
    const char* message;  // queued before the failure, "" for none
    std::string text;     // print buffer after the failure
  };
  const std::string pre = "- trans failed: ";
  auto ok = [](const char* next) { return Outcome{next, "", ""}; };
  auto bad = [&](const char* message, const std::string& text) { return Outcome{nullptr, message, text}; };
  // The whole text for a state that has no printed form: the prefix is already in the buffer when
  // printing the state fails, so neither the comma, the event name nor the line end follows.
  const char* onlyPre = "- trans failed: ";
  // Only three refusals in the table queue a user message: an equation in a record, an equation in
  // a connector, and a component in a type. The other refusals leave the queue empty and show up
  // in the print buffer alone.
  const char* rec28 = "Error: In class A.T, equations not allowed in records\n";
  const char* con29 = "Error: In class A.T, equations not allowed in connectors\n";
  const char* type27 =
      "Error: In class A.T, class restriction 'type' can only be derived from predefined types.\n";
  struct Row {
    Outcome eq, newdef, comp;
  };
  // Failure texts: the printed state, ", " and the event's name; the
  // component event has no name, the later states no printed form.
  auto eqText = [&](const char* rec) { return std::string(pre + rec + " A.T, FOUND_EQUATION\n"); };
  auto defText = [&](const char* rec) { return std::string(pre + rec + " A.T, NEWDEF\n"); };
  // Unlike the two texts above this one stops after the comma and space, with no line end, since
  // output breaks off at the event's missing name.
  auto compText = [&](const char* rec) { return std::string(pre + rec + " A.T, "); };
  // Rows stand in allStates order and columns in the order equation, new definition, component.
  // For example, UNKNOWN goes to HAS_EQUATIONS on an equation but to IS_NEW on the other two, and
  // HAS_EQUATIONS then accepts further equations only.
  const std::vector<Row> rows = {
      /* UNKNOWN */ {ok("HAS_EQUATIONS"), ok("IS_NEW"), ok("IS_NEW")},
      /* MODEL */ {ok("MODEL"), ok("MODEL"), ok("MODEL")},
      /* RECORD */ {bad(rec28, eqText("RECORD")), ok("RECORD"), ok("RECORD")},
      /* BLOCK */ {ok("BLOCK"), ok("BLOCK"), ok("BLOCK")},
      /* CONNECTOR */ {bad(con29, eqText("CONNECTOR")), ok("CONNECTOR"), ok("CONNECTOR")},
      /* TYPE */ {bad("", eqText("TYPE")), ok("TYPE"), bad(type27, compText("TYPE"))},
      /* PACKAGE */ {bad("", eqText("PACKAGE")), ok("PACKAGE"), ok("PACKAGE")},
      /* FUNCTION */ {bad("", eqText("FUNCTION")), ok("FUNCTION"), ok("FUNCTION")},
      /* ENUMERATION */ {bad("", onlyPre), ok("ENUMERATION"), ok("ENUMERATION")},
      /* HAS_EQUATIONS */
      {ok("HAS_EQUATIONS"), bad("", defText("HAS_EQUATIONS")),
       bad("", compText("HAS_EQUATIONS"))},
      /* IS_NEW */ {ok("HAS_EQUATIONS"), ok("IS_NEW"), ok("IS_NEW")},
      /* TYPE_INTEGER */ {bad("", eqText("TYPE_INTEGER")), ok("TYPE_INTEGER"), ok("TYPE_INTEGER")},
      /* TYPE_REAL */ {bad("", eqText("TYPE_REAL")), ok("TYPE_REAL"), ok("TYPE_REAL")},
      /* TYPE_STRING */ {bad("", eqText("TYPE_STRING")), ok("TYPE_STRING"), ok("TYPE_STRING")},
      /* TYPE_BOOL */ {bad("", eqText("TYPE_BOOL")), ok("TYPE_BOOL"), ok("TYPE_BOOL")},
      /* TYPE_ENUM */ {bad("", onlyPre), ok("TYPE_ENUM"), ok("TYPE_ENUM")},
      /* EXTERNAL_OBJ */ {bad("", onlyPre), bad("", onlyPre), bad("", onlyPre)},
      /* META_TUPLE */ {bad("", onlyPre), bad("", onlyPre), bad("", onlyPre)},
      /* META_LIST */ {bad("", onlyPre), bad("", onlyPre), bad("", onlyPre)},
      /* META_OPTION */ {bad("", onlyPre), bad("", onlyPre), bad("", onlyPre)},
      /* META_RECORD */ {bad("", onlyPre), ok("META_RECORD"), ok("META_RECORD")},
      /* META_UNIONTYPE */ {bad("", onlyPre), ok("META_UNIONTYPE"), bad("", onlyPre)},
      /* META_ARRAY */ {bad("", onlyPre), bad("", onlyPre), bad("", onlyPre)},
      /* META_POLYMORPHIC */ {bad("", onlyPre), bad("", onlyPre), bad("", onlyPre)},
  };
  std::vector<State> states = allStates();
  // An assertion that ends the test, because the loop indexes states by the row count and would
  // read past the end if the tables differed in length.
  ASSERT_EQ(rows.size(), states.size());
  // Must stay in the same order as the outcomes array built in the loop, as e indexes both.
  const Event events[] = {Event::FOUND_EQUATION, Event::NEWDEF, Event::FOUND_COMPONENT};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Outcome outcomes[] = {rows[i].eq, rows[i].newdef, rows[i].comp};
    for (int e = 0; e < 3; ++e) {
      // Cleared for each state and event pair, since a refused transition leaves its text and
      // perhaps a message behind, and the checks compare complete contents.
      ErrorQueue::resetState();
      PrintBuffer::clear();
      SCOPED_TRACE(std::string(names[i]) + " event " + std::to_string(e));
      const Outcome& want = outcomes[e];
      if (want.next) {
        State next = trans(states[i], events[e]);
        EXPECT_STREQ(names[next.ctor()], want.next);
        // A transition may change the record but has to carry the path over unchanged.
        EXPECT_EQ(getStateName(next), getStateName(states[i]));
        EXPECT_EQ(PrintBuffer::contents(), "");
      } else {
        EXPECT_FALSE(succeeds([&] { trans(states[i], events[e]); }));
        EXPECT_EQ(PrintBuffer::contents(), want.text);
      }
      // Runs for both branches, so it also proves that an accepted transition queues no message.
      EXPECT_EQ(ErrorQueue::printMessagesStr(), want.message);
    }
  }
}

TEST_F(ClassInfTest, TransitionsKeepTheConnectorFlag) {
  State s = trans(CONNECTOR{AT, true}, Event::FOUND_COMPONENT);
  EXPECT_EQ(s, State(CONNECTOR{AT, true}));
  // Two steps in a row: NEWDEF takes UNKNOWN to IS_NEW, and the equation takes that to
  // HAS_EQUATIONS.
  EXPECT_EQ(trans(trans(UNKNOWN{AT}, Event::NEWDEF), Event::FOUND_EQUATION), State(HAS_EQUATIONS{AT}));
}

// One row per state: the restrictions it is accepted for, by restrString's
// words (EXPANDABLE_CONNECTOR and OPERATOR_FUNCTION being the flagged
// kinds).
TEST_F(ClassInfTest, ValidityTable) {
  // The loop appends words in this order, so the strings in accepted must list theirs in the same
  // order or the comparison fails even when the set is right.
  const std::vector<SCode::Restriction> restrictions = {
      SCode::CLASS_{},          SCode::MODEL{},           SCode::RECORD{},
      SCode::BLOCK{},           SCode::CONNECTOR{false},  SCode::CONNECTOR{true},
      SCode::OPERATOR{false},   SCode::OPERATOR{true},    SCode::TYPE{},
      SCode::PACKAGE{},         SCode::FUNCTION{},        SCode::EXTFUNCTION{},
      SCode::ENUMERATION_{},    SCode::PREDEFINED_INT{},  SCode::PREDEFINED_REAL{},
      SCode::PREDEFINED_STRING{}, SCode::PREDEFINED_BOOL{}, SCode::PREDEFINED_ENUM{},
      SCode::METARECORD{AT, 0}, SCode::UNIONTYPE{}};
  const std::string all =
      "CLASS MODEL RECORD BLOCK CONNECTOR EXPANDABLE_CONNECTOR OPERATOR OPERATOR_FUNCTION TYPE "
      "PACKAGE FUNCTION EXTFUNCTION ENUMERATION PREDEFINED_INT PREDEFINED_REAL PREDEFINED_STRING "
      "PREDEFINED_BOOL PREDEFINED_ENUM METARECORD UNIONTYPE";
  const std::string basic = "CONNECTOR EXPANDABLE_CONNECTOR TYPE";
  // Acceptance does not simply mirror start: the FUNCTION state refuses EXTFUNCTION, and
  // ENUMERATION and META_UNIONTYPE are accepted as TYPE and not under their own restriction. Empty
  // strings mark states that are valid for none of the restrictions.
  const std::vector<std::string> accepted = {
      all, "MODEL", "RECORD", "BLOCK", "CONNECTOR", "TYPE", "PACKAGE", "FUNCTION", "TYPE",
      "CLASS MODEL BLOCK",
      "CLASS MODEL RECORD CONNECTOR EXPANDABLE_CONNECTOR PACKAGE FUNCTION",
      basic, basic, basic, basic, "", "", "TYPE", "TYPE", "TYPE", "TYPE", "TYPE", "", ""};
  std::vector<State> states = allStates();
  // The expandable connector is an extra row after the 24 regular ones, with its expected word
  // pushed in step. Together with row 4 it shows that each connector state accepts only the
  // restriction with the same flag.
  states.push_back(CONNECTOR{AT, true});
  std::vector<std::string> expected = accepted;
  expected.push_back("EXPANDABLE_CONNECTOR");
  for (size_t i = 0; i < states.size(); ++i) {
    std::string got;
    for (const auto& r : restrictions) {
      if (!succeeds([&] { valid(states[i], r); })) continue;
      std::string word = SCode::restrString(r);
      // The flag is read from the restriction itself to choose the word, which keeps the two
      // connector entries, and below them the two operator entries, apart in the result.
      if (auto c = r.is<SCode::CONNECTOR>(); c && c->isExpandable) word = "EXPANDABLE_CONNECTOR";
      if (auto o = r.is<SCode::OPERATOR>(); o && o->isFunction) word = "OPERATOR_FUNCTION";
      got += (got.empty() ? "" : " ") + word;
    }
    EXPECT_EQ(got, expected[i]) << i;
  }
}

TEST_F(ClassInfTest, AssertValidWritesTheViolation) {
  const Absyn::Path PR = Absyn::QUALIFIED{"P", Absyn::IDENT{"R"}};
  assertValid(RECORD{PR}, SCode::RECORD{});
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  // A violation both fails and writes a line to the error buffer, which is read through
  // errorContents and not through contents. The valid call before it wrote nothing.
  EXPECT_FALSE(succeeds([&] { assertValid(RECORD{PR}, SCode::MODEL{}); }));
  EXPECT_EQ(PrintBuffer::errorContents(), "# Restriction violation: P.R is not a MODEL\n");
  PrintBuffer::clearError();
  // The ENUMERATION state is refused even for ENUMERATION_, in line with its row in the validity
  // table. The article in the message is fixed, hence "a ENUMERATION".
  EXPECT_FALSE(succeeds([&] { assertValid(ENUMERATION{PR}, SCode::ENUMERATION_{}); }));
  EXPECT_EQ(PrintBuffer::errorContents(),
            "# Restriction violation: P.R is not a ENUMERATION\n");
  // Violations go to the error buffer only; neither failed assertion put a message in the queue.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
}

TEST_F(ClassInfTest, TextsAndKindTests) {
  const char* const texts[] = {
      "unknown", "model",   "record",  "block",  "connector", "type",   "package",
      "function", "#printStateStr failed#", "has eqn", "new def", "Integer", "Real", "String",
      "Boolean", "#printStateStr failed#", "ExternalObject", "tuple", "list", "Option",
      "meta_record", "uniontype", "meta_array", "polymorphic"};
  std::vector<State> states = allStates();
  for (size_t i = 0; i < states.size(); ++i) {
    // For the two enumeration states, 8 and 15, printStateStr still returns normally and gives a
    // marker text, whereas printState fails for them.
    EXPECT_EQ(printStateStr(states[i]), texts[i]);
    PrintBuffer::clear();
    bool printed = succeeds([&] { printState(states[i]); });
    // Indexes 0 to 14, UNKNOWN to TYPE_BOOL, have a printed form, except 8, ENUMERATION. For the
    // rest printState has to fail with the buffer still empty.
    bool printable = i <= 14 && i != 8;
    EXPECT_EQ(printed, printable) << names[i];
    EXPECT_EQ(PrintBuffer::contents(), printable ? std::string(names[i]) + " A.T" : "");
    EXPECT_EQ(succeeds([&] { isConnector(states[i]); }), i == 4);
    EXPECT_EQ(succeeds([&] { isFunction(states[i]); }), i == 7);
  }
  EXPECT_TRUE(succeeds([] { isConnector(CONNECTOR{AT, true}); }));
}

// A match needs the same record kind somewhere in the list, not just at its head; paths and the
// connector flag are ignored. No match is reported by failing, not by returning false, and
// META_LIST fails even against a list that holds a META_LIST.
TEST_F(ClassInfTest, MatchingStateComparesRecordsOnly) {
  const Absyn::Path B = Absyn::IDENT{"B"};
  EXPECT_TRUE(matchingState(MODEL{AT}, {RECORD{B}, MODEL{B}}));
  EXPECT_TRUE(matchingState(CONNECTOR{AT, true}, {CONNECTOR{B, false}}));
  EXPECT_TRUE(matchingState(TYPE_ENUM{AT}, {TYPE_ENUM{B}}));
  EXPECT_FALSE(succeeds([&] { matchingState(MODEL{AT}, {RECORD{B}}); }));
  EXPECT_FALSE(succeeds([&] { matchingState(META_LIST{AT}, {META_LIST{B}}); }));
}

// A state path kept as a shared scope path: read whole, kept through
// transitions, equal to the plain path of its text (and to another shared
// one by number when both are numbered), and freed without one nested call
// a scope.
TEST_F(ClassInfTest, SharedScopePathsReadAsTheirPlainPaths) {
  // A node holds its parent, its name, its number and its depth, so A has depth 1 and T below it
  // depth 2. Number 0 means unnumbered.
  const ScopePath a = std::make_shared<const ScopePathNode>(ScopePathNode{nullptr, "A", 1, 1});
  const ScopePath at = std::make_shared<const ScopePathNode>(ScopePathNode{a, "T", 2, 2});
  // A separate node with the same number as at, so equality cannot rest on the pointer alone.
  const ScopePath atAgain = std::make_shared<const ScopePathNode>(ScopePathNode{a, "T", 2, 2});
  // With no number to compare, this one has to be matched by its names: equal to at, different
  // from au.
  const ScopePath unnumbered = std::make_shared<const ScopePathNode>(ScopePathNode{a, "T", 0, 2});
  const ScopePath au = std::make_shared<const ScopePathNode>(ScopePathNode{a, "U", 3, 2});
  EXPECT_EQ(scopePathToPath(*at), AT);
  const State shared = start(SCode::MODEL{}, StatePath(at));
  EXPECT_EQ(getStateName(shared), AT);
  const State next = trans(shared, Event::FOUND_EQUATION);
  EXPECT_EQ(getStateName(next), AT);
  EXPECT_TRUE(next == trans(start(SCode::MODEL{}, AT), Event::FOUND_EQUATION));
  PrintBuffer::clear();
  printState(next);
  EXPECT_EQ(PrintBuffer::contents(), "MODEL A.T");
  struct Case {
    StatePath a, b;
    bool equal;
  };
  // Covers shared with shared, shared with plain in both orders, and plain with plain. The last
  // two rows differ in length or consist of a single name.
  const std::vector<Case> cases = {
      {StatePath(at), StatePath(at), true},          {StatePath(at), StatePath(atAgain), true},
      {StatePath(at), StatePath(au), false},         {StatePath(at), AT, true},
      {AT, StatePath(at), true},                     {StatePath(au), AT, false},
      {StatePath(unnumbered), StatePath(at), true},  {StatePath(unnumbered), StatePath(au), false},
      {AT, Absyn::QUALIFIED{"A", Absyn::IDENT{"T"}}, true}, {AT, Absyn::IDENT{"T"}, false},
      {StatePath(a), Absyn::IDENT{"A"}, true}};
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << i;
  EXPECT_TRUE(start(SCode::MODEL{}, StatePath(at)) == start(SCode::MODEL{}, AT));
  EXPECT_FALSE(start(SCode::MODEL{}, StatePath(au)) == start(SCode::MODEL{}, AT));
  // A long chain held by one state only.
  ScopePath deep;
  // Each new node takes over as the only owner of the one before it, giving a chain of 200000
  // nodes. Freeing it by nested destructor calls could exhaust the stack, which would crash the
  // test instead of failing an expectation.
  for (long i = 0; i < 200000; ++i)
    deep = std::make_shared<const ScopePathNode>(ScopePathNode{deep, "P", 0, static_cast<size_t>(i + 1)});
  // The move matters: with a copy, deep would still own the chain and the assignment below would
  // not release it.
  State held = PACKAGE{StatePath(std::move(deep))};
  held = MODEL{AT};
  EXPECT_EQ(getStateName(held), AT);
}

}  // namespace
