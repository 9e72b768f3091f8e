// The build step: the installation's build script started with an argument
// vector in a scratch installation root whose fake Compile records its
// arguments and environment, writes the build log and exits as told.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "InstRoad.hpp"
#include "interactive/CevalScript.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class CompileModelTest : public testing::Test {
 protected:
  void SetUp() override {
    instroad::resetCompiler();
    char tmpl[] = "/tmp/zub-compile-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    root = tmpl;
    fs::create_directories(root / "home" / "bin");
    fs::create_directories(root / "work");
    // Records one argument a line, then the installation variable; logs and
    // exits with the status in the file "status" (0 when absent).
    std::ofstream script(root / "home" / "bin" / "Compile");
    script << "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.txt\n"
              "printf '%s\\n' \"$VORAZAZOVAV\" > env.txt\n"
              "echo \"building $1\"\n"
              "if [ -f status ]; then exit $(cat status); fi\n"
              "exit 0\n";
    script.close();
    ::chmod((root / "home" / "bin" / "Compile").c_str(), 0755);
    oldDir = fs::current_path();
    fs::current_path(root / "work");
    const char* old = std::getenv("VORAZAZOVAV");
    if (old) oldHome = old;
    ::setenv("VORAZAZOVAV", ("\"" + (root / "home").string() + "\"").c_str(), 1);
    Settings::setCompileCommand("sh");
  }
  void TearDown() override {
    fs::current_path(oldDir);
    if (oldHome)
      ::setenv("VORAZAZOVAV", oldHome->c_str(), 1);
    else
      ::unsetenv("VORAZAZOVAV");
    fs::remove_all(root);
  }
  std::string messages() {
    std::string out;
    for (const std::string& m : instroad::takeMessages())
      if (!m.empty()) out += m + "\n";
    return out;
  }

  fs::path root, oldDir;
  std::optional<std::string> oldHome;
};

TEST_F(CompileModelTest, RunsTheScriptWithArgumentsEnvironmentAndLibraries) {
  CevalScript::compileModel("M", {"-lfoo", "-lbar"}, "", "noclean");
  EXPECT_EQ(slurp("args.txt"), "M\nnoclean\n");
  EXPECT_EQ(slurp("env.txt"), (root / "home").string() + "\n");
  EXPECT_EQ(slurp("M.libs"), "-lfoo -lbar");
  EXPECT_EQ(slurp("M.log"), "building M\n");
  CevalScript::compileModel("f", {}, "", "");
  EXPECT_EQ(slurp("args.txt"), "f\n");
  EXPECT_EQ(slurp("f.libs"), "");
  EXPECT_EQ(messages(), "");
}

TEST_F(CompileModelTest, NoShellReadsThePrefix) {
  const std::string prefix = "\"; touch x; \"";
  CevalScript::compileModel(prefix, {}, "", "");
  EXPECT_EQ(slurp("args.txt"), prefix + "\n");
  EXPECT_FALSE(fs::exists("x"));
  EXPECT_FALSE(fs::exists(root / "x"));
}

TEST_F(CompileModelTest, FailedBuildReportsLogThenMissingCommands) {
  std::ofstream("status") << "3\n";
  EXPECT_THROW(CevalScript::compileModel("M", {}, "", ""), Failure);
  EXPECT_EQ(messages(), "Error: Error building simulator. Buildlog: building M\n");
  EXPECT_EQ(PrintBuffer::errorContents(), "#- Error building simulation code. Ceval.compileModel failed.\n ");

  // A compile command found through PATH is no diagnosis; one that is not
  // found is, after the log; a missing script last.
  Settings::setCompileCommand("no-such-compiler-zub");
  fs::remove(root / "home" / "bin" / "Compile");
  EXPECT_THROW(CevalScript::compileModel("M", {}, "", ""), Failure);
  const std::string script = (root / "home" / "bin" / "Compile").string();
  EXPECT_EQ(messages(), "Error: Error building simulator. Buildlog: \n"
                        "Error: Error building simulator. Buildlog: command no-such-compiler-zub not found. Check $VORAZAZOVAV\n"
                        "Error: Error building simulator. Buildlog: command \"" + script + "\" not found. Check $VORAZAZOVAV\n");
}

}  // namespace
