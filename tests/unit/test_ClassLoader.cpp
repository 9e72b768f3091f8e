#include "interactive/ClassLoader.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "frontend/SCodeUtil/skipped.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Main.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace fs = std::filesystem;
using namespace Absyn;
using V = std::vector<std::string>;

namespace {

V names(const Program& p) {
  V out;
  for (const auto& c : p->classes) out.push_back(c->name);
  return out;
}

// The public classes of a class, in order.
std::vector<Class> innerClasses(const Class& c) {
  std::vector<Class> out;
  const auto* parts = c->body.is<PARTS>();
  if (!parts) return out;
  for (const auto& part : parts->classParts)
    if (auto pub = part.is<PUBLIC>())
      for (const auto& item : pub->contents)
        if (auto ei = item.is<ELEMENTITEM>())
          if (auto el = ei->element.is<ELEMENT>())
            if (auto cd = el->specification.is<CLASSDEF>()) out.push_back(cd->class_);
  return out;
}

V innerNames(const Class& c) {
  V out;
  for (const auto& k : innerClasses(c)) out.push_back(k->name);
  return out;
}

Class inner(const Class& c, const std::string& name) {
  for (const auto& k : innerClasses(c))
    if (k->name == name) return k;
  ADD_FAILURE() << "no class " << name << " in " << c->name;
  fail();
}

class ClassLoaderTest : public ::testing::Test {
 protected:
  fs::path root;

  void SetUp() override {
    ZubOptions::resetState();
    ZubOptions::initModule();
    PrintBuffer::resetState();
    ErrorQueue::resetState();
    root = fs::path(testing::TempDir()) / ("zub-classloader-" + std::to_string(getpid()));
    fs::remove_all(root);
    // lib1: A.mo beside a directory A; package B with a sub-package C, a
    // directory D without package.mo, a class file F.mo with a stray within
    // clause, and a directory link back to B itself.
    write("lib1/A.mo", "package A\n  model X\n  end X;\nend A;\n");
    write("lib1/A/package.mo", "package A\n  model FromDirectory\n  end FromDirectory;\nend A;\n");
    write("lib1/B/package.mo", "package B\n  constant Real k = 1;\nend B;\n");
    write("lib1/B/C/package.mo", "within B;\npackage C\nend C;\n");
    write("lib1/B/C/Deep.mo", "model Deep\nend Deep;\n");
    write("lib1/B/D/E.mo", "model E\nend E;\n");
    write("lib1/B/F.mo", "within Somewhere.Else;\nmodel F\nend F;\n");
    fs::create_directory_symlink(root / "lib1/B", root / "lib1/B/Loop");
    // lib2: a package with a class file that does not parse, and Only.mo.
    write("lib2/Broken/package.mo", "package Broken\nend Broken;\n");
    write("lib2/Broken/Good.mo", "model Good\nend Good;\n");
    write("lib2/Broken/Bad.mo", "model Bad\n  Real x\nequation\nend Bad;\n");
    write("lib2/Only.mo", "model Only\nend Only;\n");
    write("lib2/NoPackage/N.mo", "model N\nend N;\n");
  }
  void TearDown() override { fs::remove_all(root); }

  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  std::string lib(const std::string& name) const { return (root / name).string(); }
};

TEST_F(ClassLoaderTest, SingleFileWinsOverDirectory) {
  Program p = ClassLoader::loadClass(IDENT{"A"}, lib("lib1"));
  ASSERT_EQ(names(p), V{"A"});
  EXPECT_EQ(innerNames(p->classes[0]), V{"X"});
  EXPECT_EQ(PrintBuffer::contents(), "");
}

TEST_F(ClassLoaderTest, WholePackageDirectory) {
  Program p = ClassLoader::loadClass(IDENT{"B"}, lib("lib1"));
  ASSERT_EQ(names(p), V{"B"});
  const Class& b = p->classes[0];
  // C (a sub-package with its own class file) and F (despite its within
  // clause) are inside B; D has no package.mo; the link back to B is not
  // loaded a second time.
  V in = innerNames(b);
  std::sort(in.begin(), in.end());
  EXPECT_EQ(in, (V{"C", "F"}));
  EXPECT_EQ(innerNames(inner(b, "C")), V{"Deep"});
  const std::string b1 = lib("lib1") + "/B/package.mo", c1 = lib("lib1") + "/B/C/package.mo";
  EXPECT_EQ(PrintBuffer::contents(),
            "Class is package stored in a directory, loading whole package(incl. subdir)\n"
            "loading " + b1 + "\nloading " + c1 + "\n");
}

TEST_F(ClassLoaderTest, LibraryPathEntries) {
  // Later entries are searched, ":" separates as ";" does, and entries are
  // trimmed of blanks, tabs and quotes.
  EXPECT_EQ(names(ClassLoader::loadClass(IDENT{"Only"}, lib("lib1") + ";" + lib("lib2"))), V{"Only"});
  EXPECT_EQ(names(ClassLoader::loadClass(IDENT{"Only"}, lib("lib1") + ":" + lib("lib2"))), V{"Only"});
  EXPECT_EQ(names(ClassLoader::loadClass(IDENT{"Only"}, " \"" + lib("lib2") + "\"\t")), V{"Only"});
  // A qualified name loads its whole top-level class.
  EXPECT_EQ(names(ClassLoader::loadClass(QUALIFIED{"B", IDENT{"C"}}, lib("lib1"))), V{"B"});
  EXPECT_THROW(ClassLoader::loadClass(FULLYQUALIFIED{IDENT{"B"}}, lib("lib1")), Failure);
  EXPECT_THROW(ClassLoader::loadClass(IDENT{"Missing"}, lib("lib1")), Failure);
  EXPECT_THROW(ClassLoader::loadClass(IDENT{"Only"}, ";;"), Failure);
  EXPECT_THROW(ClassLoader::loadClass(IDENT{"NoPackage"}, lib("lib2")), Failure);
  EXPECT_THROW(ClassLoader::loadClass(IDENT{"../lib2/Only"}, lib("lib1")), Failure);
}

TEST_F(ClassLoaderTest, FailtraceNotes) {
  ZubOptions::parseArgs({"+d=failtrace"});
  EXPECT_THROW(ClassLoader::loadClass(IDENT{"Missing"}, lib("lib1") + ";" + lib("lib2")), Failure);
  EXPECT_EQ(PrintBuffer::errorContents(),
            "ClassLoader.loadClassFromMp failed\nClassLoader.loadClassFromMp failed\nClassLoader.loadClass failed\n");
}

TEST_F(ClassLoaderTest, AClassFileThatDoesNotParseLeavesOnlyItsClassRefused) {
  testing::internal::CaptureStdout();
  const Program p = ClassLoader::loadClass(IDENT{"Broken"}, lib("lib2"));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("failed"), std::string::npos);
  EXPECT_GT(ErrorQueue::getNumErrorMessages(), 0);
  ASSERT_EQ(names(p), V{"Broken"});
  V inner;
  for (const Class& c : innerClasses(p->classes.front())) inner.push_back(c->name);
  std::sort(inner.begin(), inner.end());
  EXPECT_EQ(inner, (V{"Bad", "Good"}));
  // Bad stands for its file, noted at the error (the end of the file).
  const std::vector<SCodeUtil::NotLoadedWhole> notWhole = SCodeUtil::notLoadedWhole(p);
  ASSERT_EQ(notWhole.size(), 1u);
  EXPECT_EQ(Absyn::pathString(notWhole.front().path), "Broken.Bad");
  EXPECT_TRUE(notWhole.front().where.wholeFile);
  EXPECT_NE(notWhole.front().where.file.find("Bad.mo"), std::string::npos);
  EXPECT_GT(notWhole.front().where.line, 1);
}

// A step that rebuilds the node of a class it does not change (a save giving
// it its file anew) keeps the class noted; a copy placed by anything else is
// not noted.
TEST_F(ClassLoaderTest, ANoteFollowsTheClassToItsRebuiltNode) {
  testing::internal::CaptureStdout();
  const Program p = ClassLoader::loadClass(IDENT{"Broken"}, lib("lib2"));
  testing::internal::GetCapturedStdout();
  const Class bad = inner(p->classes.front(), "Bad");
  const Class copy = Absyn::CLASS(*bad.operator->());
  const Program rebuilt =
      Interactive::updateProgram(PROGRAM{{copy}, WITHIN{IDENT{"Broken"}}, p->globalBuildTimes}, p);
  ASSERT_TRUE(inner(rebuilt->classes.front(), "Bad").sameNode(copy));
  EXPECT_TRUE(SCodeUtil::notLoadedWhole(rebuilt).empty());
  SCodeUtil::keepNotLoadedWhole(p, rebuilt);
  const std::vector<SCodeUtil::NotLoadedWhole> kept = SCodeUtil::notLoadedWhole(rebuilt);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Absyn::pathString(kept.front().path), "Broken.Bad");
  EXPECT_TRUE(kept.front().where.wholeFile);
  ASSERT_TRUE(SCodeUtil::notLoadedWholeClass(copy));
  EXPECT_FALSE(SCodeUtil::notLoadedWholeClass(inner(rebuilt->classes.front(), "Good")));
}

TEST_F(ClassLoaderTest, LoadFile) {
  // A package.mo loads its package through the library search from the
  // directory above it, so A.mo beside the directory A is taken.
  Program a = ClassLoader::loadFile(lib("lib1") + "/A/package.mo");
  ASSERT_EQ(names(a), V{"A"});
  EXPECT_EQ(innerNames(a->classes[0]), V{"X"});
  Program only = ClassLoader::loadFile(lib("lib2") + "/Only.mo");
  EXPECT_EQ(names(only), V{"Only"});
  EXPECT_THROW(ClassLoader::loadFile(lib("lib1")), Failure);
  EXPECT_THROW(ClassLoader::loadFile(lib("lib1") + "/nothing.mo"), Failure);
}

TEST_F(ClassLoaderTest, LoadLibsMergesIntoTheSymbolTable) {
  setenv("KESTOVALIBRARY", (lib("lib1") + ";" + lib("lib2")).c_str(), 1);
  auto st = Main::loadLibs({"Only", "B.C", "Nope"}, Interactive::emptySymboltable());
  EXPECT_EQ(names(st.program), (V{"B", "Only"}));
  EXPECT_EQ(PrintBuffer::errorContents(), "Failed to load library: Nope ... ignoring!\n");
  unsetenv("KESTOVALIBRARY");
}

}  // namespace
