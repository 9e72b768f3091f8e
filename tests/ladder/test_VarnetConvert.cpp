// Whole conversions through the program entry, on inputs too large for a
// golden case.
#include "ladder/Varnet.hpp"

#include <gtest/gtest.h>

#include "ScratchFolder.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Varnet;
namespace fs = std::filesystem;

namespace {

struct Folder : ScratchFolder {
  Folder() : ScratchFolder("varnet_convert") {}
  static size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t p = text.find(piece); p != std::string::npos; p = text.find(piece, p + 1)) ++n;
    return n;
  }
};

// A rung of 200000 contacts in series is a tree 200000 levels deep: the
// reader and the generator walk it without recursion.
TEST_F(Folder, DeepRungConverts) {
  std::string ladder = "<p:ladderDiagram><p:rung label=\"deep\">";
  for (int i = 0; i < 200000; ++i) ladder += "<p:contact type=\"HL\" variable=\"a\"/>";
  ladder += "<p:queue><p:coil type=\"HL\" variable=\"b\"/></p:queue></p:rung></p:ladderDiagram>";
  put("deep.xml", ladder);
  put("deep_Dic.xml",
      "<d:dictionary><d:internal type=\"B\" name=\"a\" value=\"1\" comment=\"\"/>\n"
      "<d:internal type=\"B\" name=\"b\" value=\"0\" comment=\"\"/>\n</d:dictionary>");
  std::string path = (dir / "deep.xml").string();
  EXPECT_EQ(runMain({"varnet_04", path, "-errors"}), 0);
  std::string lasm = get("deep.lasm");
  EXPECT_EQ(count(lasm, "\tandv 2,0,0\n"), 200000u);
  EXPECT_FALSE(fs::exists(dir / "deep.ers"));
}

// An OR group of many branches names its last ones with three digits.
TEST_F(Folder, WideOrGroup) {
  std::string ladder = "<p:ladderDiagram><p:rung label=\"w\"><p:parallel>";
  for (int i = 0; i < 11; ++i) ladder += "<p:contact type=\"HL\" variable=\"a\"/><p:parallel>";
  ladder += "<p:contact type=\"HL\" variable=\"a\"/><p:contact type=\"HL\" variable=\"a\"/>";
  for (int i = 0; i < 12; ++i) ladder += "</p:parallel>";
  ladder += "<p:queue/></p:rung></p:ladderDiagram>";
  put("wide.xml", ladder);
  put("wide_Dic.xml", "<d:dictionary><d:internal type=\"B\" name=\"a\" value=\"1\" comment=\"\"/>\n</d:dictionary>");
  std::string path = (dir / "wide.xml").string();
  EXPECT_EQ(runMain({"varnet_04", path, "-errors"}), 0);
  std::string lasm = get("wide.lasm");
  // One group of 13 branches (each nested OR continues it): one setv and
  // twelve orv into the rung variable.
  EXPECT_EQ(count(lasm, "\tsetv 1,0,"), 1u);
  EXPECT_EQ(count(lasm, "\torv 1,0,"), 12u);
  EXPECT_EQ(count(lasm, "\tandv "), 13u);
}

}  // namespace
