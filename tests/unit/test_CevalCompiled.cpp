// Tests of the compiled road of function calls: the text under nogen, no
// file written into the current directory, the decision to run a session's
// compiled function again, and handles that outlived their release.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/Builtin.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "frontend/Lookup.hpp"
#include "base/ErrorQueue.hpp"
#include "base/OptionsMap.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/ZubOptions.hpp"
#include "tests/support/ModuleState.hpp"

namespace fs = std::filesystem;

namespace {

class CevalCompiledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldCwd = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "zub-ceval-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = fs::canonical(tmpl);
    fs::current_path(dir);
    testsupport::resetOptionsAndMessages();
    System::resetState();
    Lookup::initModule();
    Ceval::initModule();
    auto [c, builtin] = Builtin::initialEnv(Env::emptyCache());
    cache = c;
    env = builtin;
  }
  void TearDown() override {
    System::resetState();
    ZubOptions::resetState();
    fs::current_path(oldCwd);
    fs::remove_all(dir);
  }
  static std::string debugText() {
    std::string s = PrintBuffer::errorContents();
    PrintBuffer::clearError();
    return s;
  }

  fs::path dir, oldCwd;
  Env::Cache cache = Env::emptyCache();
  Env::Env env;
};

TEST_F(CevalCompiledTest, NogenLeavesOneLine) {
  ZubOptions::parseArgs({"+d=nogen,failtrace"});
  const Absyn::Path f = Absyn::IDENT{"f"};
  for (const Ceval::SymbolTable& st : {Ceval::SymbolTable{}, Ceval::SymbolTable{Session::emptySymboltable()}}) {
    EXPECT_THROW(Ceval::cevalCompiledFunction(cache, env, f, {}, st), Failure);
    EXPECT_EQ(debugText(), "- codegeneration is turned off. switch \"nogen\" flag off\n");
  }
}

TEST_F(CevalCompiledTest, NothingIsWrittenIntoTheCurrentDirectory) {
  const Absyn::Path f = Absyn::QUALIFIED{"P", Absyn::IDENT{"f"}};
  EXPECT_THROW(Ceval::cevalCompiledFunction(cache, env, f, {Values::REAL{1.0}}, std::nullopt), Failure);
  EXPECT_THROW(Ceval::cevalCompiledFunction(cache, env, f, {}, Session::emptySymboltable()), Failure);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(CevalCompiledTest, CNamesAreMadeOfSafeBytes) {
  EXPECT_EQ(Ceval::compiledFunctionName(Absyn::QUALIFIED{"P", Absyn::IDENT{"f"}}), "P_f");
  EXPECT_EQ(Ceval::compiledFunctionName(Absyn::IDENT{"'a b/c'"}), "_27a_20b_2Fc_27");
}

// A function class f of the program, from the file given ("" when defined in
// the session), with its last build time.
Absyn::Program programWith(const std::string& file, double classBuildTime, double globalEditTime,
                           const Absyn::Restriction& r = Absyn::R_FUNCTION{}) {
  const Absyn::Class f = Absyn::CLASS{"f", false, false, false, r, Absyn::PARTS{{}, std::nullopt},
                                      Absyn::INFO{file, false, 1, 1, 1, 1, Absyn::TIMESTAMP{classBuildTime, 0.0}}};
  return Absyn::PROGRAM{{f}, Absyn::TOP{}, Absyn::TIMESTAMP{0.0, globalEditTime}};
}

TEST_F(CevalCompiledTest, ReuseDecisions) {
  const Absyn::Path f = Absyn::IDENT{"f"};
  const long handle = Ceval::holdCompiledFunction(5);
  auto entry = [&](double buildTime, const std::string& file) {
    return std::vector<Session::CompiledCFunction>{
        {f, Types::Type{Types::T_NOTYPE{}, f}, handle, buildTime, file}};
  };
  // Defined in the session: the build must be at or after the class's last
  // build and after the program's last edit.
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(10.0, ""), programWith("", 10.0, 5.0), f), 5);
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(10.0, ""), programWith("", 11.0, 5.0), f), std::nullopt);
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(10.0, ""), programWith("", 9.0, 10.0), f), std::nullopt);
  // From a file: the file must be older than the build.
  std::ofstream("f.mo") << "function f end f;";
  const double mtime = *System::getFileModificationTime("f.mo");
  const std::string file = (dir / "f.mo").string();
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(mtime + 100.0, file), programWith(file, 0.0, 1e12), f), 5);
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(mtime - 100.0, file), programWith(file, 0.0, 0.0), f), std::nullopt);
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(mtime + 100.0, "other.mo"), programWith(file, 0.0, 0.0), f),
            std::nullopt);
  // Not a function, not in the program, not in the list.
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(10.0, ""), programWith("", 0.0, 0.0, Absyn::R_RECORD{}), f),
            std::nullopt);
  EXPECT_EQ(Ceval::reusableCompiledFunction(entry(10.0, ""), Session::emptySymboltable().program, f),
            std::nullopt);
  EXPECT_EQ(Ceval::reusableCompiledFunction({}, programWith("", 0.0, 0.0), f), std::nullopt);
}

TEST_F(CevalCompiledTest, StaleHandlesAreRefused) {
  const char* build = std::getenv("ZUB_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  fs::copy_file(fs::path(build) / "tests/unit/system_testlib.so", dir / "libA.so");
  System::initModule();
  const long lib = System::loadLibrary("libA");
  const long fn = System::lookupFunction(lib, "zub_test_answer");
  System::freeLibrary(lib);  // the function keeps the library loaded
  const long h1 = Ceval::holdCompiledFunction(fn);
  EXPECT_EQ(Ceval::liveCompiledFunction(h1), fn);
  Ceval::releaseCompiledFunction(h1);
  EXPECT_EQ(lookup_ptr(lib)->use_count, 0);  // unloaded with its last function
  // Released once: never run or freed again.
  EXPECT_EQ(Ceval::liveCompiledFunction(h1), std::nullopt);
  EXPECT_THROW(Ceval::releaseCompiledFunction(h1), Failure);
  // The same table entry taken again gives a new handle; the old one stays
  // refused and does not release the new function.
  const long lib2 = System::loadLibrary("libA");
  const long fn2 = System::lookupFunction(lib2, "zub_test_answer");
  ASSERT_EQ(fn2, fn);
  const long h2 = Ceval::holdCompiledFunction(fn2);
  EXPECT_NE(h2, h1);
  EXPECT_THROW(Ceval::releaseCompiledFunction(h1), Failure);
  EXPECT_EQ(lookup_ptr(fn2)->use_count, 1);
  EXPECT_EQ(Ceval::liveCompiledFunction(h2), fn2);
  Ceval::releaseCompiledFunction(h2);
  System::freeLibrary(lib2);
}

}  // namespace
