/*
 * Checks the process-wide settings through their static getters and setters, several of which are
 * backed by environment variables. The fixture points TMPDIR at a new directory for each test and
 * resets the settings before and after it, so neither values nor directories carry over. Within
 * that base, initModule creates the per-user temporary directory whose mode and handling of links
 * the later tests examine.
 */
#include "base/Settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Union.hpp"

namespace fs = std::filesystem;

namespace {

class SettingsTest : public testing::Test {
 protected:
  fs::path base;
  std::string oldTmp;
  bool hadTmp = false;
  void SetUp() override {
    Settings::resetState();
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and base can be
    // taken from it only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "zub-settings-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    base = tmpl;
    // The value is copied because the later setenv may invalidate the pointer from getenv; hadTmp
    // tells an unset variable from an empty one.
    if (const char* t = std::getenv("TMPDIR")) {
      hadTmp = true;
      oldTmp = t;
    }
    ::setenv("TMPDIR", base.c_str(), 1);
  }
  void TearDown() override {
    if (hadTmp)
      ::setenv("TMPDIR", oldTmp.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    fs::remove_all(base);
    Settings::resetState();
  }
  // For user id 1000 this is base/zub-1000.
  fs::path privateDir() const { return base / ("zub-" + std::to_string(::getuid())); }
};

TEST_F(SettingsTest, DefaultsAndSetters) {
  EXPECT_EQ(Settings::getVersion(), "1.5.0");
  EXPECT_EQ(Settings::getPlotCommand(), "");
  EXPECT_EQ(Settings::getEcho(), 1);
  Settings::initModule();
  EXPECT_EQ(Settings::getCompileCommand(), "g++");
  Settings::setCompileCommand("clang -O2");
  EXPECT_EQ(Settings::getCompileCommand(), "clang -O2");
  Settings::initModule();
  EXPECT_EQ(Settings::getCompileCommand(), "g++");
  Settings::setPlotCommand("plotter");
  EXPECT_EQ(Settings::getPlotCommand(), "plotter");
  Settings::setEcho(-4);
  EXPECT_EQ(Settings::getEcho(), -4);
  Settings::setTempDirectoryPath("/elsewhere/");
  EXPECT_EQ(Settings::getTempDirectoryPath(), "/elsewhere/");
}

TEST_F(SettingsTest, EnvironmentPaths) {
  ::unsetenv("KESTOVALIBRARY");
  EXPECT_THROW(Settings::getModelicaPath(), Failure);
  Settings::setModelicaPath("/lib/a;/lib/b");
  EXPECT_EQ(Settings::getModelicaPath(), "/lib/a;/lib/b");
  EXPECT_STREQ(std::getenv("KESTOVALIBRARY"), "/lib/a;/lib/b");
  const char* old = std::getenv("VORAZAZOVAV");
  std::string saved = old ? old : "";
  Settings::setInstallationDirectoryPath("/opt/k");
  EXPECT_EQ(Settings::getInstallationDirectoryPath(), "/opt/k");
  ::unsetenv("VORAZAZOVAV");
  // The setter's value is gone once the variable is, so the getter depends on the environment and
  // keeps no fallback.
  EXPECT_THROW(Settings::getInstallationDirectoryPath(), Failure);
  if (old) ::setenv("VORAZAZOVAV", saved.c_str(), 1);
  ::unsetenv("KESTOVALIBRARY");
}

TEST_F(SettingsTest, PrivateTemporaryDirectory) {
  Settings::initModule();
  EXPECT_EQ(Settings::getTempDirectoryPath(), privateDir().string() + "/");
  struct stat st;
  // lstat does not follow links, so a link to a directory would fail the S_ISDIR check.
  ASSERT_EQ(::lstat(privateDir().c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An existing directory that others may enter is made private again.
  ::chmod(privateDir().c_str(), 0755);
  Settings::initModule();
  ASSERT_EQ(::lstat(privateDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(SettingsTest, SymbolicLinkInPlaceOfTheDirectoryIsRefused) {
  fs::create_directory(base / "target");
  fs::create_directory_symlink(base / "target", privateDir());
  // A recognisable value, to show that a refused directory leaves the previous path in place while
  // the compile command is still set.
  Settings::setTempDirectoryPath("kept");
  testing::internal::CaptureStdout();
  Settings::initModule();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error setting temppath in Kernel\n");
  EXPECT_EQ(Settings::getTempDirectoryPath(), "kept");
  EXPECT_EQ(Settings::getCompileCommand(), "g++");
}

}  // namespace
