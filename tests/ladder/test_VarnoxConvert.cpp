// The optimising converter: the maps, the tree optimiser's recycled
// expressions and the generated code of shared logic, through the program
// entry on small ladders.
#include "ladder/Varnox.hpp"

#include <gtest/gtest.h>

#include "ScratchFolder.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Folder : ScratchFolder {
  Folder() : ScratchFolder("varnox_convert") {}
  // Converts p.xml (rungs given as body texts, each with the coil x) with
  // the dictionary below; gives the LASM text between the first rung's
  // begin line and the end of the program.
  std::string convert(const std::vector<std::string>& bodies) {
    std::string ladder = "<p:ladderDiagram>";
    for (size_t i = 0; i < bodies.size(); ++i)
      ladder += "<p:rung label=\"r" + std::to_string(i) + "\"><p:body>" + bodies[i] +
                "</p:body><p:queue><p:coil type=\"HL\" variable=\"x\"/></p:queue></p:rung>";
    put("p.xml", ladder + "</p:ladderDiagram>");
    put("p_Dic.xml",
        "<d:dictionary>"
        "<d:internal type=\"B\" name=\"a\" value=\"0\" comment=\"\"/>\n"
        "<d:internal type=\"B\" name=\"b\" value=\"0\" comment=\"\"/>\n"
        "<d:internal type=\"B\" name=\"c\" value=\"0\" comment=\"\"/>\n"
        "<d:internal type=\"B\" name=\"x\" value=\"0\" comment=\"\"/>\n"
        "<d:internal type=\"I\" name=\"n\" value=\"5\" comment=\"\"/>\n"
        "<d:constant type=\"I\" name=\"k\" value=\"3\" comment=\"\"/>\n</d:dictionary>");
    put("p_Con.xml", "<c:connections></c:connections>");
    EXPECT_EQ(Varnox::runMain({"varnox_04", (dir / "p.xml").string()}), 0);
    EXPECT_FALSE(fs::exists(dir / "p.ers")) << get("p.ers");
    EXPECT_FALSE(fs::exists(dir / "p.con"));
    std::string lasm = get("p.lasm");
    size_t from = lasm.find("\t;BEGIN RUNG \"0\"\n");
    size_t to = lasm.find("endt\n");
    return from == std::string::npos || to == std::string::npos ? lasm : lasm.substr(from, to - from);
  }
};

const std::string kAdd =
    "<p:functionBlock type=\"ADD\"><p:inputs><p:connection name=\"a\" variable=\"n\"/>"
    "<p:connection name=\"b\" variable=\"k\"/></p:inputs><p:outputs><p:connection name=\"o\" variable=\"n\"/>"
    "</p:outputs></p:functionBlock>";
std::string hl(const std::string& v) { return "<p:contact type=\"HL\" variable=\"" + v + "\"/>"; }
std::string ll(const std::string& v) { return "<p:contact type=\"LL\" variable=\"" + v + "\"/>"; }
const std::string R = std::string(1, Varnox::kRecycleMark);

// A block in a rung without parallels takes the whole rung so far as its
// enable: no recycled expression.
TEST_F(Folder, BlockWithoutParallelRecyclesNothing) {
  std::string code = convert({hl("a") + kAdd});
  EXPECT_TRUE(Varnox::state().recycleTable.empty());
  EXPECT_EQ(code,
            "\t;BEGIN RUNG \"0\"\n"
            "\tsetv 3,2,1\n\tandv 3,0,0\n"  // (TRUE series a); only a, x and n are used
            "\tchkl 0,3,2,2,1,_J1\n\tsumv 2,2,3\n_J1:\n"  // n = n + k, n being the first input
            "\t;END RUNG \"0\"\n"
            "\tchkl 0,3,2,2,1,_J2\n\tsetv 1,2,1\n\tjmpl _J3\n_J2:\n\tsetv 1,2,0\n_J3:\n\tjmpl _Forever\n");
}

// Blocks in series without parallels: each takes the rung so far, the
// blocks before it included, and all read the one enable.
TEST_F(Folder, BlocksInSeries) {
  std::string code = convert({hl("a") + kAdd + kAdd + kAdd});
  EXPECT_TRUE(Varnox::state().recycleTable.empty());
  EXPECT_EQ(code,
            "\t;BEGIN RUNG \"0\"\n"
            "\tsetv 3,2,1\n\tandv 3,0,0\n"
            "\tchkl 0,3,2,2,1,_J1\n\tsumv 2,2,3\n_J1:\n"
            "\tchkl 0,3,2,2,1,_J2\n\tsumv 2,2,3\n_J2:\n"
            "\tchkl 0,3,2,2,1,_J3\n\tsumv 2,2,3\n_J3:\n"
            "\t;END RUNG \"0\"\n"
            "\tchkl 0,3,2,2,1,_J4\n\tsetv 1,2,1\n\tjmpl _J5\n_J4:\n\tsetv 1,2,0\n_J5:\n\tjmpl _Forever\n");
}

// The first block of a parallel: the part in front of the parallel becomes
// entry 0, computed once and saved by one setv; the rung's top reads it
// back with no instruction of its own.
TEST_F(Folder, FirstBlockInParallel) {
  std::string code = convert({hl("a") + hl("b") + "<p:parallel>" + kAdd + ll("c") + "</p:parallel>"});
  ASSERT_EQ(Varnox::state().recycleTable, std::vector<std::string>{"(TRUE series (a series b))" + R});
  EXPECT_EQ(code,
            "\t;BEGIN RUNG \"0\"\n"
            "\tsetv 5,0,0\n\tandv 5,0,1\n"  // a is permanent: its copy takes (a series b)
            "\tsetv 6,2,1\n\tandv 6,0,5\n"  // (TRUE series (a series b))
            "\tsetv 5,0,6\n"                // saved into its recycle variable
            "\tchkl 0,6,2,2,1,_J1\n\tsumv 4,2,3\n_J1:\n"
            "\tsetv 7,0,2\n\tchkl 0,7,2,2,1,_JN1\n\tandv 7,2,0\n\tjmpl _JN2\n_JN1:\n\torv 7,2,1\n_JN2:\n"  // !c
            "\torv 6,0,7\n"
            "\tandv 5,0,6\n"  // 0® series the parallel
            "\t;END RUNG \"0\"\n"
            "\tchkl 0,5,2,2,1,_J2\n\tsetv 3,2,1\n\tjmpl _J3\n_J2:\n\tsetv 3,2,0\n_J3:\n\tjmpl _Forever\n");
}

// A second block in another branch of the same parallel adds no entry; a
// second outermost parallel starts afresh, and its recycled text holds the
// first one's text in place of its reference.
TEST_F(Folder, RecycledExpressionsOfOneRung) {
  convert({hl("a") + "<p:parallel>" + kAdd + "<p:series>" + hl("c") + kAdd + "</p:series></p:parallel>"});
  EXPECT_EQ(Varnox::state().recycleTable, std::vector<std::string>{"(TRUE series a)" + R});
  convert({hl("a") + "<p:parallel>" + kAdd + hl("c") + "</p:parallel><p:parallel>" + kAdd + hl("b") + "</p:parallel>"});
  ASSERT_EQ(Varnox::state().recycleTable.size(), 2u);
  EXPECT_EQ(Varnox::state().recycleTable[0], "(TRUE series a)" + R);
  EXPECT_NE(Varnox::state().recycleTable[1].find("(TRUE series a)" + R), std::string::npos);
  EXPECT_EQ(Varnox::state().recycleTable[1].find("0" + R), std::string::npos);
}

// Two blocks one after the other in a branch: the second takes the branch
// so far, the first block included, as its enable; the first made the
// recycled prefix.
TEST_F(Folder, BlocksInARow) {
  std::string code = convert({hl("a") + "<p:parallel>" + hl("c") + "<p:series>" + hl("b") + kAdd + kAdd +
                              "</p:series></p:parallel>"});
  EXPECT_EQ(Varnox::state().recycleTable, std::vector<std::string>{"(TRUE series a)" + R});
  // Both additions run under one enable chain: the second block's enable is
  // the first one's result.
  size_t first = code.find("\tsumv 4,2,3\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(code.find("\tsumv 4,2,3\n", first + 1), std::string::npos);
}

// Each rung below makes one recycled expression: the 1001st is refused, and
// nothing but the error file is left.
TEST_F(Folder, ThousandAndFirstRecycledExpression) {
  std::vector<std::string> bodies(1001, hl("a") + "<p:parallel>" + kAdd + ll("c") + "</p:parallel>");
  std::string ladder = "<p:ladderDiagram>";
  for (size_t i = 0; i < bodies.size(); ++i)
    ladder += "<p:rung label=\"r" + std::to_string(i) + "\"><p:body>" + bodies[i] + "</p:body><p:queue/></p:rung>";
  put("p.xml", ladder + "</p:ladderDiagram>");
  put("p_Dic.xml", "<d:dictionary></d:dictionary>");
  EXPECT_EQ(Varnox::runMain({"varnox_04", (dir / "p.xml").string()}), 0);
  EXPECT_EQ(Varnox::state().recycleTable.size(), 1000u);
  EXPECT_NE(get("p.ers").find("In this project there's a rung too long!."), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "p.lasm"));
  EXPECT_FALSE(fs::exists(dir / "p.con"));
}

// The initial value of an internal or an output must fit the brick's 16-bit
// variables: outside that range the conversion ends with the error file and
// leaves no program, no trace and no variables file; the ends of the range
// are written as they are.
TEST_F(Folder, InitialValuesOutsideSixteenBitsStopTheConversion) {
  put("p.xml",
      "<p:ladderDiagram><p:rung label=\"r\"><p:body>" + hl("a") + kAdd + "</p:body>"
      "<p:queue><p:coil type=\"HL\" variable=\"x\"/></p:queue></p:rung></p:ladderDiagram>");
  put("p_Con.xml", "<c:connections><c:output variable=\"n\" pin=\"1\"/></c:connections>");
  auto dictionary = [&](const std::string& kind, const std::string& value) {
    put("p_Dic.xml", "<d:dictionary><d:internal type=\"B\" name=\"a\" value=\"0\" comment=\"\"/>\n"
                     "<d:internal type=\"B\" name=\"x\" value=\"0\" comment=\"\"/>\n"
                     "<d:constant type=\"I\" name=\"k\" value=\"3\" comment=\"\"/>\n<d:" +
                         kind + " type=\"I\" name=\"n\" value=\"" + value + "\" comment=\"\"/>\n</d:dictionary>");
  };
  const struct {
    const char* kind;
    const char* value;
  } refused[] = {{"internal", "99999"}, {"internal", "-40000"}, {"internal", "4294967301"},
                 {"internal", "32768"}, {"internal", "-32769"}, {"output", "70000"}};
  for (const auto& c : refused) {
    dictionary(c.kind, c.value);
    EXPECT_EQ(Varnox::runMain({"varnox_04", (dir / "p.xml").string(), "-var"}), 0) << c.value;
    EXPECT_EQ(get("p.ers"),
              "Error generated from file:" + (dir / "p.xml").string() +
                  ".\nIn this project's dictionary the initial variable's value : n\n"
                  "is out of valid range : -32767<variable<32767\nYou must redefine project's dictionary !")
        << c.value;
    for (const char* name : {"p.lasm", "p.con", "p.var"}) EXPECT_FALSE(fs::exists(dir / name)) << c.value << name;
    fs::remove(dir / "p.ers");
  }
  for (const char* value : {"32767", "-32768"}) {
    dictionary("internal", value);
    EXPECT_EQ(Varnox::runMain({"varnox_04", (dir / "p.xml").string()}), 0) << value;
    EXPECT_FALSE(fs::exists(dir / "p.ers")) << get("p.ers");
    EXPECT_NE(get("p.lasm").find(",2," + std::string(value) + "\n"), std::string::npos) << get("p.lasm");
  }
}

TEST(VarnoxMaps, SlotsConstantsAndRecycleMaps) {
  Varnet::resetState();
  Varnox::resetState();
  Varnox::state().trace->openMemory();
  Varnox::settings().brick.variableLimit = 32;
  using namespace Varnox;
  addVariable("a");
  EXPECT_EQ(findVariable("a", 1), 0);
  EXPECT_EQ(findVariable("a", -1), -1) << "the downward search never gives slot 0";
  addVariable("a");
  EXPECT_EQ(findVariable("a", -1), 1);
  removeVariable("a");
  EXPECT_EQ(findVariable("a", 1), 1) << "the lowest slot goes first";
  addPermanent("a");
  removeVariable("a");
  EXPECT_EQ(findVariable("a", 1), 1) << "a permanent variable stays";
  EXPECT_EQ(state().usedCount, 1);

  addConstant("NULL");
  addConstant("big");
  EXPECT_EQ(findConstant("big"), 1);
  EXPECT_EQ(findConstant("absent"), 0);
  EXPECT_EQ(findConstant(std::string(17, 'q')), 0);

  addRecycleUtilise("t");
  addRecycleUtilise("t");
  EXPECT_EQ(state().recycleUtiliseVars, 2) << "one entry per use";
  for (int i = 0; i < 1000; ++i) addRecycleConstruction("e" + std::to_string(i));
  try {
    addRecycleConstruction("one more");
    FAIL() << "a 1001st recycled expression is refused";
  } catch (const OptimisedStop& stop) {
    EXPECT_NE(stop.message.find("In this project there's a rung too long!."), std::string::npos);
  }
}

TEST(VarnoxMaps, VariableLimit) {
  Varnet::resetState();
  Varnox::resetState();
  Varnox::state().trace->openMemory();
  Varnox::settings().brick.variableLimit = 32;
  for (int i = 0; i < 31; ++i) Varnox::addVariable("v" + std::to_string(i));
  try {
    Varnox::addVariable("v31");
    FAIL() << "the 32nd variable of a 32-variable brick is refused";
  } catch (const Varnox::OptimisedStop& stop) {
    EXPECT_NE(stop.message.find("more than 32 variables."), std::string::npos);
  }
}

// Temporaries taken and given back (placed, renamed, removed) leave no
// trace in the index of names: it holds the names of the map, so that a
// long rung's temporaries, named by the texts of their sub-trees, are not
// all kept to the end.
TEST(VarnoxMaps, GivenBackNamesLeaveTheIndex) {
  Varnet::resetState();
  Varnox::resetState();
  Varnox::state().trace->openMemory();
  Varnox::settings().brick.variableLimit = 32;
  using namespace Varnox;
  addVariable("a");
  for (int i = 0; i < 200; ++i) {
    const std::string t = "(a series " + std::to_string(i) + ")";
    placeVariable(t, 3);
    renameSlot(3, "!" + t);
    EXPECT_EQ(findVariable(t, 1), -1);
    EXPECT_EQ(findVariable("!" + t, 1), 3);
    removeVariable("!" + t);
  }
  placeVariable("b", 4);
  placeVariable("c", 4);
  EXPECT_EQ(findVariable("b", 1), -1) << "a placed name takes the slot";
  EXPECT_EQ(findVariable("c", 1), 4);
  EXPECT_EQ(findVariable("a", 1), 0);
  EXPECT_EQ(state().variableSlots.size(), 2u);
}

TEST(VarnoxMaps, NoLimitsRefusesNoVariable) {
  Varnet::resetState();
  Varnox::resetState();
  Varnox::state().trace->openMemory();
  Varnox::settings().brickLimits = false;
  Varnox::settings().brick.variableLimit = 256;
  for (int i = 0; i < 300; ++i) Varnox::addVariable("v" + std::to_string(i));
  EXPECT_EQ(Varnox::findVariable("v299", 1), 299);
  // The listing after each addition covers all 512 slots.
  EXPECT_NE(Varnox::state().trace->text().find("variabile v299 mappata 299;\n"), std::string::npos);
}

TEST(VarnoxDictionary, TimerTenths) {
  struct Case {
    const char* text;
    long tenths;
  } cases[] = {{"1m30s", 900}, {"250ms", 2}, {"1h", 36000}, {"2s", 20}, {"7", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(Varnox::durationTenths(c.text), c.tenths) << c.text;
}

TEST(VarnoxTrees, RecycleReferences) {
  Varnox::resetState();
  Varnox::state().recycleTable = {"(TRUE series a)" + R};
  EXPECT_EQ(Varnox::recycleIndex("0" + R), 0);
  EXPECT_EQ(Varnox::recycleIndex("1" + R), -1) << "past the recycled expressions read: an ordinary name";
  EXPECT_EQ(Varnox::recycleIndex("7777" + R), -1);
  EXPECT_EQ(Varnox::recycleIndex("x" + R), -1);
  EXPECT_EQ(Varnox::recycleIndex("0"), -1);
}

}  // namespace
