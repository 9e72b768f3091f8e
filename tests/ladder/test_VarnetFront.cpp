// The shared front of the converters: command line, brick types table,
// header box, error texts and decimal reading.
#include "ladder/Varnet.hpp"

#include <gtest/gtest.h>

#include <climits>

using namespace Varnet;

namespace {

// Takes the list by value so it can put a program path in front. parseCommandLine therefore sees
// one entry more than the test wrote.
CommandLine parse(std::vector<std::string> args) {
  args.insert(args.begin(), "/opt/zub/bin/varnet_04");
  return parseCommandLine(args);
}

TEST(VarnetCommandLine, DestinationOptionsAndBrick) {
  // The first unrecognised option becomes the brick and a later one is ignored: "-RCX2" before
  // "-foo" gives "-RCX2", and the reverse order gives "-foo". Matching is case-sensitive, so
  // "-VAR" counts as a brick name and leaves variablesFile off.
  struct Case {
    std::vector<std::string> args;
    std::string destination, brick;
    bool var;
  } cases[] = {
      {{"prog.xml"}, "prog.lasm", "", false},
      {{"prog.xml", "out.asm", "-var"}, "out.asm", "", true},
      {{"prog.xml", "-var"}, "prog.lasm", "", true},
      {{"prog.xml", "-VAR"}, "prog.lasm", "-VAR", false},
      {{"prog.xml", "-RCX2", "-foo"}, "prog.lasm", "-RCX2", false},
      {{"prog.xml", "-foo", "-RCX2"}, "prog.lasm", "-foo", false},
      {{"../plant/belt"}, "../plant/belt.lasm", "", false},
      {{"dir.v2/belt"}, "dir.v2/belt.lasm", "", false},
      {{"a.b.xml", "-var", "-var"}, "a.b.lasm", "", true},
  };
  for (const Case& c : cases) {
    CommandLine line = parse(c.args);
    EXPECT_FALSE(line.usage);
    EXPECT_EQ(line.destination, c.destination) << c.args[0];
    EXPECT_EQ(line.brick, c.brick) << c.args.back();
    EXPECT_EQ(line.variablesFile, c.var);
  }
  // These four options are recognised, so none of them may end up in the brick field, which stays
  // empty.
  CommandLine all = parse({"p.xml", "-noplc", "-nolimits", "-onestep", "-errors"});
  EXPECT_FALSE(all.plcSimulation);
  EXPECT_FALSE(all.brickLimits);
  EXPECT_FALSE(all.multiStep);
  EXPECT_TRUE(all.errorFile);
  EXPECT_EQ(all.brick, "");
}

TEST(VarnetCommandLine, ArgumentCountGivesUsage) {
  EXPECT_TRUE(parseCommandLine({"varnet_04"}).usage);
  // The program path counts too: nine arguments make ten entries and give usage, while eight make
  // nine and are accepted.
  EXPECT_TRUE(parse({"a", "b", "c", "d", "e", "f", "g", "h", "i"}).usage);
  EXPECT_FALSE(parse({"a", "b", "c", "d", "e", "f", "g", "h"}).usage);
}

// An extension is cut only at a dot after the last slash, so the dot in "/work.d/belt" stays.
// folderPart keeps its closing slash, so folder and file name joined give the path back.
TEST(VarnetCommandLine, NamesDerivedFromPaths) {
  EXPECT_EQ(baseName("/work/belt.xml"), "/work/belt");
  EXPECT_EQ(baseName("/work.d/belt"), "/work.d/belt");
  EXPECT_EQ(fileNamePart("/work/belt.xml"), "belt.xml");
  EXPECT_EQ(fileNamePart("belt.xml"), "belt.xml");
  EXPECT_EQ(folderPart("/work/belt.xml"), "/work/");
  EXPECT_EQ(folderPart("belt.xml"), "");
}

TEST(VarnetBrickTypes, SelectsRecordByKey) {
  // The first field is the name and the second the key. Two fields that no check reads follow,
  // then the numbers: in the first record 5 and 8 are the spares, 32 the variable limit, 3 and 3
  // the inputs and outputs, 4 the timers and 100 the unit.
  const std::string table =
      "RCX 1.0;-RCX;a;b;5;8;32;3;3;4;100\n"
      "Big brick;-BIG;a;b;1;2;64;4;5;6;10\n"
      "Third;-T3;a;b;9;9;16;2;2;1;50|trailing text\n";
  struct Case {
    std::string argument, name;
    long limit, inputs, outputs, timers, unit;
  } cases[] = {
      {"", "RCX 1.0", 32, 3, 3, 4, 100},
      {"-BIG", "Big brick", 64, 4, 5, 6, 10},
      {"-T3", "Third", 16, 2, 2, 1, 50},
      {"-big", "RCX 1.0", 32, 3, 3, 4, 100},
      {"-nothing", "RCX 1.0", 32, 3, 3, 4, 100},
  };
  // An empty or unmatched argument falls back to the first record, and "-big" does not match
  // "-BIG".
  for (const Case& c : cases) {
    BrickType b = parseBrickTypes(table, c.argument);
    EXPECT_EQ(b.name, c.name) << c.argument;
    EXPECT_EQ(b.variableLimit, c.limit);
    EXPECT_EQ(b.inputCount, c.inputs);
    EXPECT_EQ(b.outputCount, c.outputs);
    EXPECT_EQ(b.timerCount, c.timers);
    EXPECT_EQ(b.timerUnit, c.unit);
  }
}

TEST(VarnetBrickTypes, BadNumbersKeepDefaults) {
  // "x" does not read; a short record leaves the rest at their defaults; a
  // timer unit below 1 is 100; a huge number saturates.
  BrickType b = parseBrickTypes("A;-A;;;x;7;99999999999999999999999;2\nB;-B;;;1;1;1;1;1;1;0\n", "-A");
  EXPECT_EQ(b.spareA, 5);
  EXPECT_EQ(b.spareB, 7);
  EXPECT_EQ(b.variableLimit, LONG_MAX);
  // The record ends with this 2, so outputCount and timerUnit below show the defaults 3 and 100.
  EXPECT_EQ(b.inputCount, 2);
  EXPECT_EQ(b.outputCount, 3);
  EXPECT_EQ(b.timerUnit, 100);
  EXPECT_EQ(parseBrickTypes("A;-A;;;x;7;9;2\nB;-B;;;1;1;1;1;1;1;0\n", "-B").timerUnit, 100);
  // Neither a name of 40 characters nor a key of 41 is cut short.
  std::string longName(40, 'N');
  EXPECT_EQ(parseBrickTypes(longName + ";-" + longName + ";;;1;2;3;4;5;6;7\n", "-" + longName).name, longName);
}

TEST(VarnetHeader, BoxLinesAreEightyColumns) {
  ConversionSettings set;
  set.sourceName = "/plant/lines/belt.xml";
  set.brickLimits = false;
  std::string box = headerBox(set, "STANDARD", "Mon Nov 08 14:03:09 2004");
  std::string expectedFile = std::string(";") + kBar + " File Ladder               : \"belt.xml\"";
  // The text up to the closing quote takes 41 columns, so 38 spaces and the bar bring the line to
  // 80.
  EXPECT_NE(box.find(expectedFile + std::string(80 - expectedFile.size() - 1, ' ') + kBar), std::string::npos);
  EXPECT_NE(box.find("Brick hardware limitation : DISABLED"), std::string::npos);
  EXPECT_NE(box.find("PLC hardware simulation   : ENABLED"), std::string::npos);
  size_t start = 1;  // the box opens with a new line
  // Lengths leave out the new line. A last line without one is measured to the end of the text.
  while (start < box.size()) {
    size_t end = box.find('\n', start);
    if (end == std::string::npos) end = box.size();
    EXPECT_EQ(end - start, 80u) << box.substr(start, end - start);
    start = end + 1;
  }
  std::string b = banner();
  EXPECT_EQ(b.substr(0, 81), ";+" + std::string(77, '-') + "+\n");
  EXPECT_EQ(b.size(), 3u * 81u);
}

TEST(VarnetHeader, CreationDateShape) {
  std::string date = creationDate();
  // Must be an ASSERT, because the characters are indexed next. Positions 3 and 13 fit the shape
  // "Mon Nov 08 14:03:09 2004".
  ASSERT_EQ(date.size(), 24u);
  EXPECT_EQ(date[3], ' ');
  EXPECT_EQ(date[13], ':');
}

TEST(VarnetErrors, TextsNameTheBrick) {
  BrickType brick;
  ReportStyle style;
  EXPECT_EQ(errorText(-5, "", brick, style),
            "The program you're trying to convert uses more than 32 internal variables.\n"
            "It can't run on the \"RCX 1.0\" microcontroller.\n");
  EXPECT_NE(errorText(-21, "t", brick, style).find("\"0\" and \"54\"[m]"), std::string::npos);
  EXPECT_EQ(blockList(),
            "\"AND\", \"OR\", \"NOT\", \"XOR\", \"SET\", \"ADD\", \"SUB\", \"MUL\", \"DIV\", \"MOD\", \"E\", \"NE\", "
            "\"LT\", \"LTE\", \"GT\", \"GTE\", \"MAX\", \"MIN\", \"ABS\", \"RAND\", \"CU\", \"CD\", \"CUD\", \"TON\", "
            "\"TOFF\".\n");
  // The first field of ReportStyle is the project name that the text repeats in both sentences.
  ReportStyle other{"Brisant04"};
  EXPECT_EQ(errorText(-19, "", brick, other),
            "It is not allowed to use empty variables in the Brisant04 projects.\n"
            "You must check the variables'name of the Brisant04 components.\n");
  EXPECT_EQ(errorMessage("a.xml", "T"), "Error occurred from file \"a.xml\".\n\nT");
}

TEST(VarnetText, DecimalsSaturate) {
  // This value is 2^32 + 5, so a result narrowed to 32 bits would show up as 5.
  EXPECT_EQ(decimalValue("4294967301"), 4294967301L);
  EXPECT_EQ(decimalValue("99999999999999999999"), LONG_MAX);
  EXPECT_EQ(decimalValue("-99999999999999999999"), LONG_MIN);
  EXPECT_EQ(decimalValue("  -12abc"), -12);
  EXPECT_EQ(decimalValue("abc"), 0);
  EXPECT_EQ(decimalValue(""), 0);
}

}  // namespace

namespace {

TEST(VarnetErrors, ErrorFileNames) {
  // state() is shared by the whole process, so what an earlier test set must be cleared first.
  resetState();
  state().settings.destinationName = "out.v2.lasm";
  EXPECT_EQ(errorFileName(), "out.v2.ers");
  EXPECT_EQ(variablesFileName(), "out.v2.var");
  state().style.errorFileFromFirstDot = true;
  // With the flag set, the cut moves from the last dot to the first for the error file:
  // "out.v2.lasm" gives "out.ers" instead of "out.v2.ers".
  EXPECT_EQ(errorFileName(), "out.ers");
  resetState();
  state().settings.destinationName = "plain";
  EXPECT_EQ(errorFileName(), "plain.ers");
}

}  // namespace
