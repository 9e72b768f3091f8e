// The converters' output files are put in place whole: a write that fails
// (here a file-size limit, with its signal ignored) leaves the program of
// an earlier run as it was and no temporary file beside it.
#include "ladder/Varnet.hpp"
#include "ladder/Varnox.hpp"

#include <gtest/gtest.h>

#include "ScratchFolder.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct Outputs : ScratchFolder {
  Outputs() : ScratchFolder("ladder_outputs") {}
  // A ladder of many rungs (a program of some 100 KB) and its dictionary.
  void writeLadder(bool broken = false) {
    std::string ladder = "<p:ladderDiagram>";
    for (int i = 0; i < 2000; ++i)
      ladder += "<p:rung label=\"r" + std::to_string(i) +
                "\"><p:body><p:contact type=\"HL\" variable=\"a\"/><p:contact type=\"LL\" variable=\"" +
                std::string(broken && i == 1500 ? "nosuch" : "b") +
                "\"/></p:body><p:queue><p:coil type=\"HL\" variable=\"x\"/></p:queue></p:rung>";
    put("p.xml", ladder + "</p:ladderDiagram>");
    put("p_Dic.xml",
        "<d:dictionary>"
        "<d:internal type=\"B\" name=\"a\" value=\"0\" comment=\"\"/>\n"
        "<d:internal type=\"B\" name=\"b\" value=\"0\" comment=\"\"/>\n"
        "<d:internal type=\"B\" name=\"x\" value=\"0\" comment=\"\"/>\n</d:dictionary>");
    put("p_Con.xml", "<c:connections></c:connections>");
  }
  // The names in the folder that are neither inputs nor the given outputs.
  std::vector<std::string> strays(const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string n = e.path().filename().string();
      if (n == "p.xml" || n == "p_Dic.xml" || n == "p_Con.xml") continue;
      if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
    }
    return out;
  }
};

// Runs f with files limited to `bytes` and SIGXFSZ ignored, so that a
// write past the limit fails instead of ending the process.
void withFileLimit(rlim_t bytes, const std::function<void()>& f) {
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct sigaction ignore{}, saved{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &saved);
  struct rlimit small = old;
  small.rlim_cur = bytes;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  f();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &saved, nullptr);
}

const std::string kOld = "; the program of an earlier run\n";

TEST_F(Outputs, VarnoxFailedWriteKeepsTheOldProgram) {
  writeLadder();
  put("p.lasm", kOld);
  const std::string program = (dir / "p.xml").string();
  withFileLimit(16384, [&] { EXPECT_EQ(Varnox::runMain({"varnox_04", program}), 0); });
  EXPECT_EQ(get("p.lasm"), kOld);
  EXPECT_NE(get("p.ers").find("It is impossible to close the file: "), std::string::npos) << get("p.ers");
  EXPECT_EQ(strays({"p.lasm", "p.ers"}), std::vector<std::string>{});
  // Without the limit the same run replaces the program whole.
  EXPECT_EQ(Varnox::runMain({"varnox_04", program}), 0);
  EXPECT_FALSE(fs::exists(dir / "p.ers")) << get("p.ers");
  const std::string lasm = get("p.lasm");
  EXPECT_GT(lasm.size(), 16384u);
  EXPECT_NE(lasm.find("\t;END RUNG \"1999\"\n"), std::string::npos);
  EXPECT_EQ(strays({"p.lasm"}), std::vector<std::string>{});
}

// A conversion error that is not a failed write still leaves no program.
TEST_F(Outputs, VarnoxConversionErrorRemovesTheProgram) {
  writeLadder(true);
  put("p.lasm", kOld);
  EXPECT_EQ(Varnox::runMain({"varnox_04", (dir / "p.xml").string()}), 0);
  EXPECT_FALSE(fs::exists(dir / "p.lasm"));
  EXPECT_TRUE(fs::exists(dir / "p.ers"));
  EXPECT_EQ(strays({"p.ers", "p.con"}), std::vector<std::string>{});
}

// The standard converter removes the outputs of an earlier run when it
// starts; a failed write leaves neither a part of the program nor a
// temporary file.
TEST_F(Outputs, VarnetFailedWriteLeavesNoPartOfTheProgram) {
  writeLadder();
  put("p.lasm", kOld);
  const std::string program = (dir / "p.xml").string();
  withFileLimit(16384, [&] { EXPECT_EQ(Varnet::runMain({"varnet_04", program, "-errors"}), 0); });
  EXPECT_FALSE(fs::exists(dir / "p.lasm"));
  EXPECT_TRUE(fs::exists(dir / "p.ers"));
  EXPECT_EQ(strays({"p.ers"}), std::vector<std::string>{});
  EXPECT_EQ(Varnet::runMain({"varnet_04", program, "-errors"}), 0);
  EXPECT_GT(get("p.lasm").size(), 16384u);
  EXPECT_EQ(strays({"p.lasm"}), std::vector<std::string>{});
}

// The memory file and a target that is a folder.
TEST(OutFile, FolderTargetAndDiscard) {
  fs::path dir = fs::path(::testing::TempDir()) / ("outfile." + std::to_string(getpid()));
  fs::create_directories(dir / "sub");
  Varnet::OutFile f;
  EXPECT_FALSE(f.create((dir / "sub").string()));
  EXPECT_FALSE(f.create(""));
  std::ofstream(dir / "t.txt") << "old";
  ASSERT_TRUE(f.create((dir / "t.txt").string()));
  f.write("new text");
  f.discard();
  std::ifstream in(dir / "t.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "old");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 2u);
  fs::remove_all(dir);
}

}  // namespace
