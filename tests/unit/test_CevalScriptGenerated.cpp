// The function libraries kept within one translation for evaluations
// without a session: a repeated generation is neither generated nor built
// again, gives the same failure with the same messages and buffer text, and
// is made again where a definition, a setting, the library file or a
// command could change its outcome. The build script of a scratch
// installation counts its runs, logs and exits as told (file "status"),
// and makes the library on success.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "InstRoad.hpp"
#include "frontend/Inst.hpp"
#include "interactive/CevalScript.hpp"
#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* twice =
    "package P function f input Real x; output Real y; algorithm y := 2*x; end f; end P;";
constexpr const char* thrice =
    "package P function f input Real x; output Real y; algorithm y := 3*x; end f; end P;";
const std::string buildLog = "Error: Error building simulator. Buildlog: building P_f\n";
const std::string buildFailed = "#- Error building simulation code. Ceval.compileModel failed.\n ";

class GeneratedFunctionTest : public testing::Test {
 protected:
  void SetUp() override {
    instroad::resetCompiler();
    CevalScript::forgetGeneratedFunctions();
    char tmpl[] = "/tmp/zub-generated-XXXXXX";
    ASSERT_TRUE(::mkdtemp(tmpl));
    root = tmpl;
    dir = root / "tmp";
    fs::create_directories(root / "home" / "bin");
    fs::create_directories(dir);
    std::ofstream script(root / "home" / "bin" / "Compile");
    script << "#!/bin/sh\n"
              "echo \"$1\" >> runs.txt\n"
              "echo \"building $1\"\n"
              "if [ -f status ]; then exit $(cat status); fi\n"
              "touch \"$1.so\"\n";
    script.close();
    ::chmod((root / "home" / "bin" / "Compile").c_str(), 0755);
    if (const char* old = std::getenv("VORAZAZOVAV")) oldHome = old;
    ::setenv("VORAZAZOVAV", (root / "home").c_str(), 1);
    Settings::setCompileCommand("sh");
  }
  void TearDown() override {
    CevalScript::forgetGeneratedFunctions();
    if (oldHome)
      ::setenv("VORAZAZOVAV", oldHome->c_str(), 1);
    else
      ::unsetenv("VORAZAZOVAV");
    fs::remove_all(root);
    instroad::resetCompiler();
  }

  static Env::Env envOf(const std::string& source) {
    return Inst::makeEnvFromProgram(Env::emptyCache(), instroad::translate(source), Absyn::IDENT{""}).second;
  }
  // Generates the function in the scratch directory, called from the same
  // component each time (a generation leaves another): whether it built.
  bool generate(const Env::Env& env, const std::string& function = "P.f") {
    ErrorQueue::restoreCurrentComponent(caller);
    try {
      CevalScript::cevalGenerateFunctionOnce(Env::emptyCache(), env, instroad::pathOf(function), dir.string());
      return true;
    } catch (const Failure&) {
      return false;
    }
  }
  // The build script's runs so far, one prefix a line.
  std::string runs() const {
    std::ifstream in(dir / "runs.txt");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::string messages() {
    std::string out;
    for (const std::string& m : instroad::takeMessages())
      if (!m.empty()) out += m + "\n";
    return out;
  }
  static std::string errorText() {
    std::string s = PrintBuffer::errorContents();
    PrintBuffer::clearError();
    return s;
  }

  fs::path root, dir;
  std::optional<std::string> oldHome;
  const ErrorQueue::CurrentComponent caller = ErrorQueue::currentComponent();
};

TEST_F(GeneratedFunctionTest, FailedBuildIsGivenAgainWithItsEffects) {
  std::ofstream(dir / "status") << "3\n";
  const Env::Env env = envOf(twice);
  std::optional<ErrorQueue::CurrentComponent> left;
  for (int call = 1; call <= 2; ++call) {
    PrintBuffer::append("pending text");
    EXPECT_FALSE(generate(env)) << call;
    EXPECT_EQ(messages(), buildLog) << call;
    EXPECT_EQ(errorText(), buildFailed) << call;
    // The generation cleared the print buffer.
    EXPECT_EQ(PrintBuffer::contents(), "") << call;
    if (!left) left = ErrorQueue::currentComponent();
    EXPECT_TRUE(ErrorQueue::currentComponent() == *left) << call;
  }
  // An environment made again from the same definitions looks up the same.
  EXPECT_FALSE(generate(envOf(twice)));
  EXPECT_EQ(runs(), "P_f\n");
  EXPECT_EQ(messages(), buildLog);
  EXPECT_EQ(errorText(), buildFailed);
  // With the print buffer empty the repeat writes nothing there (clearing
  // it would change nothing), only the error text.
  PrintBuffer::clear();
  const long writes = Effects::writes();
  EXPECT_FALSE(generate(env));
  EXPECT_EQ(Effects::writes() - writes, 1);
  EXPECT_EQ(errorText(), buildFailed);
}

TEST_F(GeneratedFunctionTest, WhatCouldChangeTheOutcomeBuildsAgain) {
  std::ofstream(dir / "status") << "3\n";
  const Env::Env env = envOf(twice);
  EXPECT_FALSE(generate(env));
  std::string expected = "P_f\n";
  struct Change {
    const char* what;
    std::function<void()> make;
    const char* source;
  };
  const Change changes[] = {
      {"a changed definition", [] {}, thrice},
      {"the compile command", [] { Settings::setCompileCommand("/bin/sh"); }, twice},
      {"the installation directory", [&] { ::setenv("VORAZAZOVAV", (root / "home" / ".." / "home").c_str(), 1); },
       twice},
      {"forgotten", [] { CevalScript::forgetGeneratedFunctions(); }, twice},
  };
  for (const Change& c : changes) {
    c.make();
    EXPECT_FALSE(generate(c.source == twice ? env : envOf(c.source))) << c.what;
    expected += "P_f\n";
    EXPECT_EQ(runs(), expected) << c.what;
    EXPECT_EQ(messages(), buildLog) << c.what;
  }
  // Every scripting command forgets them.
  const DAE::Exp call =
      DAE::CALL{Absyn::IDENT{"getVersion"}, {}, false, true, DAE::ET_OTHER{}, DAE::InlineType::NO_INLINE};
  CevalScript::cevalInteractiveFunctions(Env::emptyCache(), Env::Env{}, call, Interactive::emptySymboltable(),
                                         Ceval::ReportMode::REPORT);
  EXPECT_FALSE(generate(env));
  EXPECT_EQ(runs(), expected + "P_f\n");
}

TEST_F(GeneratedFunctionTest, BuiltLibraryIsTakenAgainWhileItStands) {
  const Env::Env env = envOf(twice);
  EXPECT_TRUE(generate(env));
  EXPECT_TRUE(generate(env));
  EXPECT_EQ(runs(), "P_f\n");
  fs::remove(dir / "P_f.so");
  EXPECT_TRUE(generate(env));
  EXPECT_EQ(runs(), "P_f\nP_f\n");
  // a_.b and a._b have one C name: the second overwrote the first's library.
  const Env::Env both = envOf(
      "package a_ function b input Real x; output Real y; algorithm y := x; end b; end a_;"
      "package a function _b input Real x; output Real y; algorithm y := -x; end _b; end a;");
  EXPECT_TRUE(generate(both, "a_.b"));
  EXPECT_TRUE(generate(both, "a._b"));
  EXPECT_TRUE(generate(both, "a_.b"));
  EXPECT_EQ(runs(), "P_f\nP_f\na___b\na___b\na___b\n");
  EXPECT_EQ(messages(), "");
}

TEST_F(GeneratedFunctionTest, DebugOutputIsNeverKept) {
  instroad::resetCompiler({"+d=dynload"});
  std::ofstream(dir / "status") << "3\n";
  const Env::Env env = envOf(twice);
  for (int call = 1; call <= 2; ++call) {
    EXPECT_FALSE(generate(env));
    const std::string text = errorText();
    EXPECT_NE(text.find("generating makefile for P_f"), std::string::npos) << call;
    EXPECT_NE(text.find(buildFailed), std::string::npos) << call;
  }
  EXPECT_EQ(runs(), "P_f\nP_f\n");
}

}  // namespace
