// The template driver: output names, the written file, the failure road and
// the error buffer shown after a translation.
#include "template/TplMain.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/PrintBuffer.hpp"
#include "runtime/Union.hpp"

namespace fs = std::filesystem;

namespace {

TEST(TplMain, OutputNames) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a.tpl", "a.mo"},   {"dir/b.tpl", "dir/b.mo"}, {"a.tpl.tpl", "a.tpl.mo"},
               {"tpl", "tpl*"},     {"a.tpl.", "a.tpl.*"},     {"t.TPL", "t.TPL*"}};
  for (const Case& c : cases) EXPECT_EQ(TplMain::outputFileName(c.in), c.out) << c.in;
}

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class TplMainFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("tplmain-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    PrintBuffer::clearError();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    PrintBuffer::clearError();
  }
  std::string write(const char* name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  fs::path dir_;
};

TEST_F(TplMainFiles, WritesAndReplaces) {
  const std::string tpl = write("w.tpl", "spackage W\nt() ::= 'x'\nend W;\n");
  write("w.mo", std::string(5000, '#'));
  testing::internal::CaptureStdout();
  TplMain::main(tpl);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\nProcessing file '" + tpl + "'\n\nQuillet parsing successful.\n\nWriting result to file '" +
                     (dir_ / "w.mo").string() + "'\n");
  const std::string mo = read(dir_ / "w.mo");
  EXPECT_EQ(mo.substr(0, 10), "package W\n");
  EXPECT_EQ(mo.substr(mo.size() - 8), "\n\nend W;");  // the whole file replaced, no final new line
  EXPECT_EQ(mo.find('#'), std::string::npos);
}

TEST_F(TplMainFiles, FailureLeavesOutputAndEmptiesBuffer) {
  const std::string tpl = write("f.tpl", "spackage F\nt(String s) ::= x\nend F;\n");
  write("f.mo", "kept");
  PrintBuffer::appendError("earlier");
  testing::internal::CaptureStdout();
  EXPECT_THROW(TplMain::main(tpl), Failure);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("\n### translation of file '" + tpl + "' failed!  ###\n### Error Buffer ###\nearlier\n### End of "
                     "Error Buffer ###\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_EQ(read(dir_ / "f.mo"), "kept");
}

TEST_F(TplMainFiles, BufferShownAfterSuccess) {
  const std::string tpl = write("b.tpl", "spackage B\nend B;\n");
  PrintBuffer::appendError("note");
  testing::internal::CaptureStdout();
  TplMain::main(tpl);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("'\n### Error Buffer ###\nnote\n### End of Error Buffer ###\n"), std::string::npos) << out;
  EXPECT_EQ(PrintBuffer::errorContents(), "note");
}

}  // namespace
