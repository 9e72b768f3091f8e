// The tag scanner and value reader, the rung trees the ladder reader
// builds, and the dictionary values.
#include "ladder/Varnet.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace Varnet;

namespace {

TEST(VarnetScanner, TagsAndValues) {
  Scanner in("<?xml version=\"1.0\"?>\n<p:rung label=\"run\"><p:body>\n<p:contact type=\"HL\" variable=\"a\"/>"
             "<q:Contact/></p:rung\r>\n</p:rung>");
  std::string name;
  EXPECT_EQ(scanTag(in, elementNames(), &name), Rung);  // the declaration swallows up to the next colon
  EXPECT_EQ(readValue(in), "run");
  EXPECT_EQ(scanTag(in, elementNames()), Body);
  EXPECT_EQ(scanTag(in, elementNames()), Contact);
  // readValue goes by position and not by attribute name: the first call gives the type and the
  // second the variable. The attributes must therefore stand in this order in the file.
  EXPECT_EQ(readValue(in), "HL");
  EXPECT_EQ(readValue(in), "a");
  // The prefix before the colon does not matter, but the case of the name does: "Contact" is not
  // the known "contact". The name comes back without its closing slash.
  EXPECT_EQ(scanTag(in, elementNames(), &name), UnknownElement);
  EXPECT_EQ(name, "Contact");
  // A carriage return before ">" stays part of the name, so this tag does not count as the end of
  // the rung.
  EXPECT_EQ(scanTag(in, elementNames(), &name), UnknownElement);
  EXPECT_EQ(name, "/rung\r");
  EXPECT_EQ(scanTag(in, elementNames()), EndRung);
  // Reading the last tag does not yet set ended(). Only the next scan, which finds no tag and
  // returns -1, does.
  EXPECT_FALSE(in.ended());
  EXPECT_EQ(scanTag(in, elementNames()), -1);
  EXPECT_TRUE(in.ended());
}

TEST(VarnetScanner, ValueReadsOnIntoTheNextTag) {
  // A tag ended by ">" has no value: a read goes on into the next tag.
  Scanner in("<p:rung><p:contact type=\"HL\" variable=\"a\"/>");
  EXPECT_EQ(scanTag(in, elementNames()), Rung);
  EXPECT_EQ(readValue(in), "HL");
  Scanner body("<p:rung><p:body><p:contact/>");
  scanTag(body, elementNames());
  // The read uses up the body tag and stops at its end, so the next scan gives the contact and
  // Body is never reported.
  EXPECT_EQ(readValue(body), "");
  EXPECT_EQ(scanTag(body, elementNames()), Contact);
}

TEST(VarnetScanner, ValueCutByEndOfFile) {
  Scanner in("<p:contact type=\"HL");
  scanTag(in, elementNames());
  readValue(in);
  // An unclosed quote runs to the end of the input. The test looks at ended() and not at the
  // returned text, since that is what shows the value was cut.
  EXPECT_TRUE(in.ended());
}

// Writes a ladder file and reads it with the converter's reader.
struct LadderFile : ::testing::Test {
  // The process number keeps test programs that run at the same time from overwriting each other's
  // file.
  std::string path = ::testing::TempDir() + "varnet_reader_test." + std::to_string(getpid()) + ".xml";
  RungList read(const std::string& body) {
    {
      // The inner block closes the stream, so the whole text is on disk before readLadder opens
      // the file.
      std::ofstream out(path, std::ios::binary);
      out << "<p:ladderDiagram>" << body << "</p:ladderDiagram>";
    }
    // The reset has to come before the source name is set, or it would wipe the name again.
    resetState();
    state().settings.sourceName = path;
    return readLadder();
  }
  // Gives the error text without its opening part, which ends at the first blank line. A body that
  // reads without a stop gives "no error", so a missing error shows up as a plain text difference.
  std::string error(const std::string& body) {
    try {
      read(body);
    } catch (const ConversionStop& stop) {
      return stop.message.substr(stop.message.find("\n\n") + 2);
    }
    return "no error";
  }
  void TearDown() override { std::remove(path.c_str()); }
};

// A tree written as text: contacts by name, "&" AND, "|" OR, "^" a nested
// OR (kind -20), "_" an empty node.
std::string shape(const RungTree& t, int n) {
  // kNone means that there is no child at all, unlike a node of kind -1, which exists but holds
  // nothing and prints as "_".
  if (n == kNone) return "";
  const RungNode& node = t.at(n);
  if (node.kind == Contact) return node.names[0];
  if (node.kind == FunctionBlock) return blockNames()[node.subtype];
  if (node.kind == -1) return "_";
  const char* op = node.kind == Series ? "&" : node.kind == Parallel ? "|" : "^";
  // Left is printed before right, so the text also pins down the order of the branches.
  return std::string(op) + "(" + shape(t, node.left) + "," + shape(t, node.right) + ")";
}

std::string c(const std::string& v) { return "<p:contact type=\"HL\" variable=\"" + v + "\"/>"; }

// Series chains lean to the right: a, b, c become "&(a,&(b,c))". Inside an OR without series tags
// the first element is the left branch and the rest form a chain in the right one, as in
// "|(a,&(b,c))". An OR directly below another OR becomes "^", but one below an AND stays "|", as
// the case with four contacts shows.
TEST_F(LadderFile, TreeShapes) {
  struct Case {
    std::string logic, tree;
  } cases[] = {
      {c("a"), "a"},
      {c("a") + c("b"), "&(a,b)"},
      {c("a") + c("b") + c("c"), "&(a,&(b,c))"},
      {"<p:parallel>" + c("a") + c("b") + "</p:parallel>", "|(a,b)"},
      {"<p:parallel>" + c("a") + c("b") + c("c") + "</p:parallel>", "|(a,&(b,c))"},
      {"<p:parallel><p:series>" + c("a") + c("b") + "</p:series><p:series>" + c("c") + c("d") +
           "</p:series></p:parallel>",
       "|(&(a,b),&(c,d))"},
      {"<p:parallel>" + c("a") + c("b") + "</p:parallel>" + c("c"), "&(|(a,b),c)"},
      {"<p:parallel><p:parallel>" + c("a") + c("b") + "</p:parallel>" + c("c") + "</p:parallel>", "|(^(a,b),c)"},
      {"<p:parallel>" + c("a") + "<p:parallel>" + c("b") + c("c") + "</p:parallel></p:parallel>", "|(a,^(b,c))"},
      {"<p:parallel>" + c("a") + c("b") + "<p:parallel>" + c("c") + c("d") + "</p:parallel></p:parallel>",
       "|(a,&(b,|(c,d)))"},
      {"", "_"},
  };
  for (const Case& k : cases) {
    RungList rungs = read("<p:rung label=\"r\"><p:body>" + k.logic + "</p:body><p:queue></p:queue></p:rung>");
    // Must stop the test on failure, because rungs[0] is read next.
    ASSERT_EQ(rungs.size(), 1u);
    EXPECT_EQ(shape(rungs[0].tree, rungs[0].tree.root), k.tree) << k.logic;
  }
}

TEST_F(LadderFile, OutputsAndBlockSlots) {
  RungList rungs = read(
      "<p:rung label=\"one\"><p:functionBlock type=\"ADD\"><p:inputs><p:connection name=\"a\" variable=\"x\"/>"
      "<p:connection name=\"b\" variable=\"y\"/></p:inputs><p:outputs><p:connection name=\"o\" variable=\"z\"/>"
      "</p:outputs></p:functionBlock><p:queue><p:coil type=\"PET\" variable=\"\"/><p:coil type=\"RST\" variable=\"q\"/>"
      "<p:jump label=\"one\"/></p:queue></p:rung><p:rung></p:rung>");
  ASSERT_EQ(rungs.size(), 2u);
  const RungNode& block = rungs[0].tree.at(rungs[0].tree.root);
  EXPECT_EQ(block.kind, FunctionBlock);
  // The connection name picks the slot: "a" goes to 1, "b" to 2 and "o" to 4.
  EXPECT_EQ(block.names[1], "x");
  EXPECT_EQ(block.names[2], "y");
  EXPECT_EQ(block.names[4], "z");
  // An empty coil variable is stored as kEmptyVariable and not as empty text, so later code can
  // tell it from a slot without a name.
  EXPECT_EQ(rungs[0].outputNames[0], kEmptyVariable);
  EXPECT_EQ(rungs[0].outputTypes[0], 2);
  EXPECT_EQ(rungs[0].outputTypes[1], 5);
  EXPECT_EQ(rungs[0].outputKinds[2], Jump);
  // The rung has three outputs, so the fourth slot still holds -1, the mark of an unused one.
  EXPECT_EQ(rungs[0].outputKinds[3], -1);
  // A rung without any content has no node at all, while the empty body in TreeShapes gives one
  // empty node.
  EXPECT_TRUE(rungs[1].tree.empty());
  EXPECT_EQ(rungs[1].label, "");
}

TEST_F(LadderFile, LimitsAndEarlyEnds) {
  // 129 open groups are one level too many for the reader, and the error names the tag that went
  // too far.
  std::string tooDeep;
  for (int i = 0; i < 129; ++i) tooDeep += "<p:parallel>";
  std::string coils;
  for (int i = 0; i < 7; ++i) coils += "<p:coil type=\"HL\" variable=\"m\"/>";
  std::string conns;
  for (int i = 0; i < 9; ++i) conns += "<p:connection name=\"a\" variable=\"x\"/>";
  const std::string R = "<p:rung label=\"r\">";
  std::string beyond = "\" goes beyond the limits of this converter.\nThis Ladder project can't be translated.\n";
  struct Case {
    std::string body, element;
  } cases[] = {
      {"<p:rung label=\"seventeen_chars_x\">", "seventeen_chars_x"},
      {"<p:rung label=\"r\">" + c("abcdefghijklmnopq"), "abcdefghijklmnopq"},
      {R + "<p:queue>" + coils, "coil"},
      {R + "<p:functionBlock type=\"AND\">" + conns, "connection"},
      {R + tooDeep, "parallel"},
      {R + "</p:parallel>", "parallel"},
      {R + "<p:queue>" + c("a"), "contact"},
      {R + "<p:queue><p:queue>", "queue"},
      {c("a"), "contact"},
      {"<p:coil type=\"HL\" variable=\"m\"/>", "coil"},
      {"<p:jump label=\"x\"/>", "jump"},
      {R + "</p:rung><p:parallel>", "parallel"},
  };
  // The bodies are left unclosed on purpose: the reader stops at the offending element, before the
  // missing end tags matter. For a label or variable of 17 characters the error quotes the text
  // itself, otherwise the tag.
  for (const Case& k : cases) EXPECT_EQ(error(k.body), "The element \"" + k.element + beyond) << k.body;
  // The first 80 characters run exactly to the full stop after the block name.
  EXPECT_EQ(error(R + "<p:functionBlock type=\"FOO\">").substr(0, 80),
            "This version of Pendrak Converter is unable to convert the function\nblock \"FOO\".");
  // A file that ends before its closing tag, or inside a value.
  {
    // Written here and not through read(), which would add the closing tag and so hide the early
    // end.
    std::ofstream out(path, std::ios::binary);
    out << "<p:ladderDiagram><p:rung label=\"run";
  }
  resetState();
  state().settings.sourceName = path;
  try {
    readLadder();
    FAIL();
  } catch (const ConversionStop& stop) {
    EXPECT_NE(stop.message.find("Unexpected end of the file \"" + path + "\"."), std::string::npos);
  }
}

TEST(VarnetDictionary, Durations) {
  EXPECT_EQ(durationMilliseconds("1m30s"), 90000);
  EXPECT_EQ(durationMilliseconds("500ms"), 500);
  EXPECT_EQ(durationMilliseconds("2h"), 7200000);
  // The parts add up: 3600000 + 120000 + 3000 + 4 = 3723004. An "m" followed by "s" means
  // milliseconds and not minutes, and a number without a unit counts as milliseconds.
  EXPECT_EQ(durationMilliseconds("1h2m3s4ms"), 3723004);
  EXPECT_EQ(durationMilliseconds("250"), 250);
  EXPECT_EQ(durationMilliseconds(""), 0);
}

TEST(VarnetVariables, AllocationReusesTheLowestFreedSlot) {
  resetState();
  // Four variables means slots 0 to 3.
  state().settings.brick.variableLimit = 4;
  EXPECT_EQ(allocateVariable("a"), 0);
  EXPECT_EQ(allocateVariable("b"), 1);
  // A name that already holds a slot gets the same one back and uses up no new one.
  EXPECT_EQ(allocateVariable("a"), 0);
  EXPECT_EQ(allocateVariable("c"), 2);
  releaseVariable(1);
  // scratchVariable only names the free slot and does not claim it, so "d" still gets slot 1 on
  // the next line.
  EXPECT_EQ(scratchVariable(), 1);
  EXPECT_EQ(allocateVariable("d"), 1);
  EXPECT_EQ(allocateVariable("e"), 3);
  try {
    // Slots 0 to 3 now belong to a, d, c and e, so a fifth name has to stop the conversion.
    allocateVariable("f");
    FAIL();
  } catch (const ConversionStop& stop) {
    EXPECT_NE(stop.message.find("more than 4 internal variables"), std::string::npos);
  }
  // Slot 0, once freed, is not taken again.
  resetState();
  state().settings.brickLimits = false;
  EXPECT_EQ(allocateVariable("#0"), 0);
  releaseVariable(0);
  EXPECT_EQ(allocateVariable("#1"), 1);
}

TEST(VarnetVariables, OrGroupNames) {
  resetState();
  State& s = state();
  s.rungCounter = 3;
  // Outside any OR group the accumulator is "#" with the rung counter.
  EXPECT_EQ(accumulatorName(), "#3");
  s.depth = 1;
  s.orCounters[0] = 1;
  s.orCounters[1] = 2;
  // Each level up to the current depth adds its counter as three digits: 1 and 2 give "@001002".
  EXPECT_EQ(orGroupName(), "@001002");
  int b = allocateVariable("@001002");
  // The slot holds the short name and not the long one, and from then on accumulatorName gives the
  // short form as well.
  EXPECT_EQ(s.variableNames[b], "@0");
  EXPECT_EQ(accumulatorName(), "@0");
  EXPECT_EQ(shortOrGroupName("@001002"), "@0");
  s.orCounters[1] = 12;
  EXPECT_EQ(orGroupName(), "@001012");
}

}  // namespace

namespace {

// One dictionary record read from a file: its entry, or the error text.
struct Record {
  DictionaryEntry entry;
  std::string error;
};

Record readRecord(const std::string& kind, const std::string& type, const std::string& value,
                  const std::string& comment) {
  std::string path = ::testing::TempDir() + "varnet_dictionary_test." + std::to_string(getpid()) + ".xml";
  {
    std::ofstream out(path, std::ios::binary);
    out << "<d:dictionary>\n<d:" << kind << " type=\"" << type << "\" name=\"v\" value=\"" << value
        << "\" comment=\"" << comment << "\"/>\n</d:dictionary>\n";
  }
  // Constants are kept in the shared state, so one left from an earlier record would otherwise
  // replace this record's value below.
  resetState();
  std::vector<DictionaryEntry> entries;
  Record r;
  try {
    readDictionaryFile(path, entries);
    if (!entries.empty()) r.entry = entries.front();
    // A constant goes into state().constants and not into the entries, so its value is copied over
    // to let callers check both kinds alike.
    if (!state().constants.empty()) r.entry.value = state().constants.front().value;
  } catch (const ConversionStop& stop) {
    // Twenty characters are enough to tell the errors apart, so the expected texts in the cases
    // are cut to that length.
    r.error = stop.message.substr(stop.message.find("\n\n") + 2, 20);
  }
  std::remove(path.c_str());
  return r;
}

TEST(VarnetDictionary, CommentCommands) {
  const std::string syntax = "The syntax of the co", notAllowed = "A command in the com";
  struct Case {
    std::string kind, type, comment;
    char type4;
    long motorRange;
    std::string error;
  } cases[] = {
      {"input", "I", "", 'R', -1, ""},
      {"input", "I", "sensor |l|", 'L', -1, ""},
      {"input", "R", "|T|", 'T', -1, ""},
      {"input", "B", "|A|", 0, 0, notAllowed},
      {"internal", "I", "|L|", 0, 0, notAllowed},
      {"input", "I", "|L", 0, 0, syntax},
      {"input", "B", "||", 0, 0, syntax},
      {"input", "B", "|D|", '/', -1, ""},
      {"input", "I", "|D|", '/', -1, ""},
      {"output", "I", "|D|", 'M', 7, ""},
      {"output", "I", "", 'M', 7, ""},
      {"output", "R", "|M:32767|", 'M', 32767, ""},
      {"output", "I", "|M:6|", 0, 0, "The motor's range in"},
      {"output", "I", "|M:|", 0, 0, syntax},
      {"output", "I", "|M:70", 0, 0, syntax},
      {"output", "B", "|M:70|", 0, 0, notAllowed},
      {"internal", "I", "|M:70|", 0, 0, notAllowed},
      {"internal", "B", "|Q|", 0, 0, "A command in the com"},
      {"internal", "I", "|Qx", 'Q', -1, ""},
      {"internal", "B", "no command", '/', -1, ""},
  };
  for (const Case& c : cases) {
    Record r = readRecord(c.kind, c.type, "0", c.comment);
    EXPECT_EQ(r.error, c.error) << c.kind << " " << c.type << " " << c.comment;
    if (!c.error.empty()) continue;
    EXPECT_EQ(r.entry.type4, c.type4) << c.comment;
    EXPECT_EQ(r.entry.motorRange, c.motorRange) << c.comment;
  }
  // "|Q|" is not a valid command; "|Qx" keeps the letter.
  EXPECT_EQ(readRecord("internal", "B", "0", "|Q|").error.substr(0, 12), "A command in");
}

TEST(VarnetDictionary, ValuesAndTypes) {
  EXPECT_EQ(readRecord("internal", "I", "-12", "").entry.value, -12);
  EXPECT_EQ(readRecord("internal", "I", "4294967301", "").entry.value, 4294967301L);
  // Times are stored in timer units of 100 ms: 90000 ms give 900 and 500 ms give 5. Two hours
  // would be 72000 units, which is refused.
  EXPECT_EQ(readRecord("internal", "T", "1m30s", "").entry.value, 900);
  EXPECT_EQ(readRecord("internal", "T", "500ms", "").entry.value, 5);
  EXPECT_EQ(readRecord("internal", "T", "2h", "").error, "The initial value of");
  EXPECT_EQ(readRecord("constant", "I", "1000", "").entry.value, 1000);
  // A record of another data type is dropped.
  Record message = readRecord("internal", "M", "0", "|Q|");
  // The record is dropped before its comment can raise an error: "|Q|" on type B stops the
  // conversion, but here there is neither an error nor an entry.
  EXPECT_EQ(message.error, "");
  EXPECT_EQ(message.entry.name, "");
  EXPECT_EQ(readRecord("internal", "Boolean", "1", "").entry.type2, 'B');
}

}  // namespace
