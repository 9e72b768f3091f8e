// The optimising converter's ladder reader: the rung trees it builds and the
// listing of the trace file.
#include "ladder/Varnox.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The binary tree in order, empty nodes left out: "(left node right)".
std::string shape(const Varnet::RungTree& t, int n) {
  // A missing child and a node of kind -1 both give an empty text, so the caller can leave them
  // out without telling the two apart.
  if (n == Varnet::kNone || t.at(n).kind == -1) return "";
  const Varnet::RungNode& node = t.at(n);
  // A node that is neither a joint nor a block shows its first name only, so a contact's type does
  // not appear in the shape and needs a check of its own.
  std::string self = node.kind == Varnet::Series ? "&" : node.kind == Varnet::Parallel ? "|"
                     : node.kind == Varnet::FunctionBlock ? "[" + Varnet::blockNames()[node.subtype] + "]"
                                                          : node.names[0];
  std::string l = shape(t, node.left), r = shape(t, node.right);
  // A leaf stands bare, without parentheses. With one child missing, the blanks around the node
  // stay: a block with only a left side prints as "(left [ADD] )", with a blank before the closing
  // parenthesis.
  if (l.empty() && r.empty()) return self;
  return "(" + l + " " + self + " " + r + ")";
}

struct Reader : ::testing::Test {
  // The process id in the name keeps test programs running at the same time from writing over each
  // other's ladder.
  fs::path file = fs::path(::testing::TempDir()) / ("varnox_reader." + std::to_string(getpid()) + ".xml");
  void TearDown() override { fs::remove(file); }
  Varnet::RungList read(const std::string& body, const std::string& queue = "") {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // readLadder opens the file.
    std::ofstream(file, std::ios::binary) << "<p:ladderDiagram><p:rung label=\"r\"><p:body>" << body
                                          << "</p:body><p:queue>" << queue << "</p:queue></p:rung></p:ladderDiagram>";
    // A test may call read several times, so both global states are reset for each ladder. The
    // source name and the trace are set after the resets, and the trace stays in state() for the
    // caller to examine.
    Varnet::resetState();
    Varnox::resetState();
    Varnox::settings().sourceName = file.string();
    Varnox::state().trace->openMemory();
    return Varnox::readLadder();
  }
  // Gives the message of the stop, or an empty text when the ladder was accepted. The rungs are
  // dropped, and an exception of another type goes through and fails the test.
  std::string error(const std::string& body) {
    try {
      read(body);
    } catch (const Varnox::OptimisedStop& stop) {
      return stop.message;
    }
    return "";
  }
};

std::string c(const std::string& v) { return "<p:contact type=\"HL\" variable=\"" + v + "\"/>"; }

TEST_F(Reader, TreesStartWithTheTrueContact) {
  struct Case {
    std::string body;
    std::string tree;
  } cases[] = {
      {c("a"), "(TRUE & a)"},
      {c("a") + c("b"), "(TRUE & (a & b))"},
      {"", "TRUE"},
      // Nested series elements are counted: the whole outer one is the
      // first branch.
      {"<p:parallel><p:series>" + c("a") + "<p:series>" + c("b") + c("c") + "</p:series></p:series>" + c("d") +
           "</p:parallel>",
       "(TRUE & ((a & (b & c)) | d))"},
      {c("a") + "<p:parallel>" + c("b") + c("c") + "</p:parallel>" + c("d"), "(TRUE & (a & ((b | c) & d)))"},
  };
  // Elements in a row nest to the right, so TRUE, a, b becomes (TRUE & (a & b)). An empty body
  // leaves the TRUE contact alone, with no series node over it.
  for (const Case& k : cases) {
    Varnet::RungList rungs = read(k.body);
    ASSERT_EQ(rungs.size(), 1u);
    EXPECT_EQ(shape(rungs[0].tree, rungs[0].tree.root), k.tree) << k.body;
  }
}

TEST_F(Reader, OutputsAndTheirListing) {
  Varnet::RungList rungs = read(c("a"), "<p:coil type=\"PET\" variable=\"x\"/><p:coil type=\"HL\" variable=\"\"/><p:jump label=\"r\"/>");
  const Varnet::RungRecord& r = rungs[0];
  EXPECT_EQ(r.outputKinds[0], Varnet::Coil);
  EXPECT_EQ(r.outputTypes[0], 2);
  EXPECT_EQ(r.outputNames[1], Varnet::kEmptyVariable);
  EXPECT_EQ(r.outputKinds[2], Varnet::Jump);
  EXPECT_EQ(r.outputNames[2], "r");
  // The entry after the last output has kind -1, which marks the end of the three outputs.
  EXPECT_EQ(r.outputKinds[3], -1);
  // The trace is opened anew so that the exact comparison below covers the listing alone and not
  // what the reader wrote.
  Varnox::state().trace->openMemory();
  Varnox::printRungs(rungs);
  EXPECT_EQ(Varnox::state().trace->text(),
            "\nRUNG 0\nLabel : r\n\n< [P] x > = <  > = < jump r r > = (TRUE  series  a )\n");
}

// Blocks in series: each block's enable copies the rung so far, and each
// copy puts one more level of empty leaves under the last, so the listing
// (one blank per empty node) doubles with every block while the trees held
// stay small. The lengths at 12 blocks are those the converter has always
// written.
TEST_F(Reader, BlocksInSeries) {
  const std::string add =
      "<p:functionBlock type=\"ADD\"><p:inputs><p:connection name=\"a\" variable=\"n\"/>"
      "<p:connection name=\"b\" variable=\"k\"/></p:inputs><p:outputs><p:connection name=\"o\" variable=\"n\"/>"
      "</p:outputs></p:functionBlock>";
  const std::string coil = "<p:coil type=\"HL\" variable=\"x\"/>";
  struct Case {
    int blocks;
    size_t readerTrace, listing;
  } cases[] = {{3, 3257, 105}, {12, 14507, 20617}};
  for (const Case& k : cases) {
    std::string body = c("a");
    for (int i = 0; i < k.blocks; ++i) body += add;
    Varnet::RungList rungs = read(body, coil);
    // The trace holds text that depends on the file's path, so the path's length is added to the
    // fixed count. Nine more blocks add 11250 characters, 1250 a block, so this trace grows
    // evenly, unlike the listing.
    EXPECT_EQ(Varnox::state().trace->text().size(), k.readerTrace + file.string().size()) << k.blocks;
    std::string tree = "(TRUE & a)";
    // Every block takes the whole tree so far as its left child and has nothing on its right, so
    // three blocks give "((((TRUE & a) [ADD] ) [ADD] ) [ADD] )".
    for (int i = 0; i < k.blocks; ++i) tree = "(" + tree + " [ADD] )";
    EXPECT_EQ(shape(rungs[0].tree, rungs[0].tree.root), tree);
    Varnox::state().trace->openMemory();
    Varnox::printRungs(rungs);
    EXPECT_EQ(Varnox::state().trace->text().size(), k.listing) << k.blocks;
    if (k.blocks == 3)
      EXPECT_EQ(Varnox::state().trace->text(),
                "\nRUNG 0\nLabel : r\n\n< x > = ((((       TRUE         series         a        )[ADD] )    [ADD] )  "
                "[ADD] ) \n");
  }
}

TEST_F(Reader, TimerConnections) {
  auto timer = [](const std::string& first, const std::string& second) {
    return c("a") + "<p:functionBlock type=\"TON\"><p:inputs><p:connection name=\"p\" variable=\"" + first +
           "\"/></p:inputs><p:outputs><p:connection name=\"e\" variable=\"" + second +
           "\"/></p:outputs></p:functionBlock>";
  };
  EXPECT_EQ(error(timer("d", "")), "") << "an empty elapsed time is accepted";
  EXPECT_NE(error(timer("", "e")).find("please check Function Block: 'TON'."), std::string::npos);
}

TEST_F(Reader, LabelLengths) {
  // The label has 16 characters and must come back uncut. read() always writes the label "r", so
  // this test writes the same file itself, and TearDown still removes it.
  std::ofstream(file, std::ios::binary) << "<p:ladderDiagram><p:rung label=\"abcdefghijklmnop\"><p:body>" << c("a")
                                        << "</p:body><p:queue></p:queue></p:rung></p:ladderDiagram>";
  Varnet::resetState();
  Varnox::resetState();
  Varnox::settings().sourceName = file.string();
  Varnox::state().trace->openMemory();
  EXPECT_EQ(Varnox::readLadder()[0].label, "abcdefghijklmnop");
  EXPECT_EQ(Varnox::state().rungLabels, std::vector<std::string>{"abcdefghijklmnop"});
}

}  // namespace
