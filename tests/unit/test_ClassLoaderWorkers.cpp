// The library loader with its files parsed ahead on worker threads: a load
// with several workers gives exactly what a load with one gives (the
// program, the queued messages in order, standard output and error, the
// print buffers with the debug notes), also under debug flags; a file that
// changes after its parse ahead is parsed again; the parse ahead of a
// single file queues and writes nothing until its result is taken; and the
// classes the workers translate ahead give the translation of the loaded
// program exactly what translating it anew gives.
#include "interactive/ClassLoader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/SCodeUtil.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace fs = std::filesystem;

namespace {

struct LoadResult {
  bool failed = true;
  Absyn::Program program;
  double startTime = 0, endTime = 0;
  std::string messages, out, err, printBuffer, errorBuffer;
};

class ClassLoaderWorkers : public ::testing::Test {
 protected:
  fs::path root;

  void SetUp() override {
    root = fs::path(testing::TempDir()) / ("zub-loader-workers-" + std::to_string(getpid()));
    fs::remove_all(root);
    // Several packages, a file with a recovered syntax error, a file with
    // an integer warning of the walker, a package whose class file fails
    // (with a file after it that is never read), a directory beside a file
    // of the same name, and enough files for the workers to overlap.
    write("Lib/package.mo", "package Lib\n  constant Real k = 1;\nend Lib;\n");
    write("Lib/A/package.mo", "within Lib;\npackage A\nend A;\n");
    write("Lib/A/Recovered.mo", "model Recovered\n  final redeclare Real x;\n  Real y;\nend Recovered;\n");
    write("Lib/A/Wide.mo", "model Wide\n  Integer i = 3000000000;\n  Integer j = 2000000000;\nend Wide;\n");
    write("Lib/B/package.mo", "within Lib;\npackage B\nend B;\n");
    write("Lib/B/Anote.mo", "model Anote\n  Real ; Real z;\nend Anote;\n");
    write("Lib/B/Mbad.mo", "model Mbad\n  Real x\nequation\nend Mbad;\n");
    write("Lib/B/Zlater.mo", "model Zlater\n  Real ; Real q;\nend Zlater;\n");
    write("Lib/C.mo", "model C\n  Real fromFile;\nend C;\n");
    write("Lib/C/package.mo", "within Lib;\npackage C\n  Real fromDirectory;\nend C;\n");
    // D's own package file holds a class, and D has an expandable connector,
    // an outer component and an illegal modification (error 62) for the
    // translation.
    write("Lib/D/package.mo", "within Lib;\npackage D\n  model Inner\n    Real r = 1;\n  end Inner;\nend D;\n");
    write("Lib/D/Bus.mo", "expandable connector Bus\n  Real v;\nend Bus;\n");
    write("Lib/D/Env.mo", "model Env\n  outer Real w;\n  model Local\n    Real u;\n  end Local;\nend Env;\n");
    write("Lib/D/Ill.mo", "model Ill\n  Lib.A.Wide c(x[1](start = 1));\nend Ill;\n");
    write("Lib/D/E/package.mo", "within Lib.D;\npackage E\nend E;\n");
    for (int i = 0; i < 24; ++i) {
      const std::string n = "M" + std::to_string(i);
      std::string body = "model " + n + "\n";
      for (int k = 0; k < 40; ++k) body += "  parameter Real p" + std::to_string(k) + " = " + std::to_string(k) + ";\n";
      body += "equation\nend " + n + ";\n";
      write("Lib/D/E/" + n + ".mo", body);
    }
    write("Lib/D/E/Deep.mo", "model Deep\n  Real x = " + std::string(300, '(') + "1" + std::string(300, ')') +
                                 ";\nend Deep;\n");
    write("Lib/NoPackage/N.mo", "model N\nend N;\n");
  }
  void TearDown() override {
    ClassLoader::setParseWorkers(0);
    ClassLoader::setTranslateAhead(false);
    SCodeUtil::clearTranslatedAhead();
    fs::remove_all(root);
  }

  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }

  LoadResult load(unsigned workers, const std::vector<std::string>& flags) {
    ZubOptions::resetState();
    ZubOptions::initModule();
    if (!flags.empty()) ZubOptions::parseArgs(flags);
    PrintBuffer::resetState();
    ErrorQueue::resetState();
    Parser::resetState();
    ClassLoader::setParseWorkers(workers);
    LoadResult r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.startTime = static_cast<double>(std::time(nullptr));
    try {
      r.program = ClassLoader::loadClass(Absyn::IDENT{"Lib"}, root.string());
      r.failed = false;
    } catch (const Failure&) {
    }
    r.endTime = static_cast<double>(std::time(nullptr));
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    r.messages = ErrorQueue::printMessagesStr();
    r.printBuffer = PrintBuffer::contents();
    r.errorBuffer = PrintBuffer::errorContents();
    return r;
  }
};

void expectSame(const LoadResult& one, const LoadResult& many, unsigned workers) {
  SCOPED_TRACE("workers: " + std::to_string(workers));
  EXPECT_EQ(many.failed, one.failed);
  EXPECT_EQ(many.messages, one.messages);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.err, one.err);
  EXPECT_EQ(many.printBuffer, one.printBuffer);
  EXPECT_EQ(many.errorBuffer, one.errorBuffer);
  if (one.failed || many.failed) return;
  // The same classes and within clause; the program is stamped with the time
  // of its walk, within the load's own span (0 for the empty program of
  // "parseonly").
  EXPECT_TRUE(many.program->classes == one.program->classes);
  EXPECT_TRUE(many.program->within_ == one.program->within_);
  const double built = many.program->globalBuildTimes.lastEditTime;
  if (one.program->globalBuildTimes.lastEditTime == 0) {
    EXPECT_EQ(built, 0);
    return;
  }
  EXPECT_GE(built, many.startTime);
  EXPECT_LE(built, many.endTime);
}

TEST_F(ClassLoaderWorkers, SeveralWorkersGiveWhatOneGives) {
  const LoadResult one = load(1, {});
  // What the fixture is for: the load succeeds with the recovered error and
  // the walker's warning reported, and B's files around the one that does
  // not parse are read all the same.
  ASSERT_FALSE(one.failed);
  EXPECT_NE(one.messages.find("unexpected token: redeclare"), std::string::npos);
  EXPECT_NE(one.messages.find("Recovered.mo"), std::string::npos);
  EXPECT_NE(one.err.find("Wide.mo:2:15 Warning"), std::string::npos);
  EXPECT_NE(one.messages.find("Mbad.mo"), std::string::npos);
  EXPECT_TRUE(one.messages.find("Zlater.mo") != std::string::npos && one.messages.find("Anote.mo") != std::string::npos)
      << "both files around the failing one are read: " << one.messages;
  for (unsigned workers : {2u, 4u, 8u}) {
    for (int round = 0; round < 3; ++round) expectSame(one, load(workers, {}), workers);
  }
}

TEST_F(ClassLoaderWorkers, DebugOutputIsTheSame) {
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"+d=failtrace"}, {"+d=parsedebug"}, {"+d=parsedump"}, {"+d=parseonly,failtrace"}, {"+dd"}}) {
    SCOPED_TRACE(flags[0]);
    const LoadResult one = load(1, flags);
    expectSame(one, load(6, flags), 6);
  }
}

TEST_F(ClassLoaderWorkers, APackageFileThatDoesNotParseLoadsAsWithOneWorker) {
  write("Lib/package.mo", "package Lib\n  constant Real k = ;\nend Lib\n");
  const LoadResult one = load(1, {});
  EXPECT_FALSE(one.failed);
  EXPECT_NE(one.messages.find("Lib/package.mo"), std::string::npos);
  expectSame(one, load(4, {}), 4);
}

TEST_F(ClassLoaderWorkers, AFileChangedAfterItsParseAheadIsParsedAgain) {
  const std::string file = (root / "Lib/A/Recovered.mo").string();
  ErrorQueue::resetState();
  Parser::resetState();
  testing::internal::CaptureStderr();
  auto ahead = Parser::parseFileDetached(file);
  // The parse ahead queues and writes nothing by itself.
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // Unchanged: the earlier result with its message, queued now.
  Absyn::Program taken = Parser::parseFileWith(file, ahead);
  EXPECT_EQ(taken->classes.at(0)->name, "Recovered");
  EXPECT_NE(ErrorQueue::printMessagesStr().find("redeclare"), std::string::npos);

  // Changed in between: the new text is parsed, nothing of the old shows.
  ErrorQueue::resetState();
  ahead = Parser::parseFileDetached(file);
  write("Lib/A/Recovered.mo", "model Renamed\n  Real y;\nend Renamed;\n");
  Absyn::Program again = Parser::parseFileWith(file, ahead);
  EXPECT_EQ(again->classes.at(0)->name, "Renamed");
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);

  // The read-only flag is part of the file's state: a change of it parses again.
  ahead = Parser::parseFileDetached(file);
  ::chmod(file.c_str(), 0444);
  if (::access(file.c_str(), W_OK) != 0) {
    Absyn::Program readOnly = Parser::parseFileWith(file, ahead);
    EXPECT_TRUE(readOnly->classes.at(0)->info.isReadOnly);
    EXPECT_TRUE(Parser::current_file_read_only());
  }
  ::chmod(file.c_str(), 0644);

  // A file that is gone is reported as parseFile reports it.
  ahead = Parser::parseFileDetached(file);
  fs::remove(file);
  EXPECT_THROW(Parser::parseFileWith(file, ahead), Failure);
  EXPECT_NE(ErrorQueue::printMessagesStr().find("Error opening file"), std::string::npos);
}

TEST_F(ClassLoaderWorkers, AParseAheadThatRunsOutOfItsStackIsRepeatedOnTheCallingThread) {
  const std::string file = (root / "Lib/D/E/Deep.mo").string();
  ErrorQueue::resetState();
  Parser::resetState();
  // A limit just below the current frame: the nested expression reaches it.
  char here;
  Parser::setDetachedStackLimit(reinterpret_cast<uintptr_t>(&here) - 16 * 1024);
  auto ahead = Parser::parseFileDetached(file);
  Parser::setDetachedStackLimit(0);
  EXPECT_EQ(ErrorQueue::getNumMessages(), 0);
  const Absyn::Program taken = Parser::parseFileWith(file, ahead);
  EXPECT_TRUE(taken == Parser::parseFile(file));
  EXPECT_EQ(taken->classes.at(0)->name, "Deep");
}

// The translation of a loaded program: the simplified classes, what it
// queued, printed and flagged, and how many classes had been translated ahead.
struct Translation {
  bool failed = true;
  SCode::Program program;
  std::string messages, out, errorBuffer;
  bool expandable = false, innerOuter = false;
  size_t ahead = 0;
};

class ClassLoaderTranslateAhead : public ClassLoaderWorkers {
 protected:
  // Loads with the workers translating ahead (with one worker nothing is
  // parsed or translated ahead), then translates under the flags given.
  Translation loadAndTranslate(unsigned workers, const std::vector<std::string>& loadFlags,
                               const std::vector<std::string>& translateFlags) {
    ClassLoader::setTranslateAhead(true);
    const LoadResult loaded = load(workers, loadFlags);
    ClassLoader::setTranslateAhead(false);
    EXPECT_FALSE(loaded.failed);
    Translation r;
    r.ahead = SCodeUtil::translatedAheadCount();
    ZubOptions::resetState();
    ZubOptions::initModule();
    if (!translateFlags.empty()) ZubOptions::parseArgs(translateFlags);
    PrintBuffer::resetState();
    ErrorQueue::resetState();
    testing::internal::CaptureStdout();
    try {
      r.program = SCodeUtil::translateAbsyn2SCode(loaded.program);
      r.failed = false;
    } catch (const Failure&) {
    }
    r.out = testing::internal::GetCapturedStdout();
    r.messages = ErrorQueue::printMessagesStr();
    r.errorBuffer = PrintBuffer::errorContents();
    r.expandable = System::getHasExpandableConnectors();
    r.innerOuter = System::getHasInnerOuterDefinitions();
    SCodeUtil::clearTranslatedAhead();
    return r;
  }
};

void expectSameTranslation(const Translation& one, const Translation& many) {
  EXPECT_EQ(many.failed, one.failed);
  EXPECT_TRUE(many.program == one.program);
  EXPECT_EQ(many.messages, one.messages);
  EXPECT_EQ(many.out, one.out);
  EXPECT_EQ(many.errorBuffer, one.errorBuffer);
  EXPECT_EQ(many.expandable, one.expandable);
  EXPECT_EQ(many.innerOuter, one.innerOuter);
}

TEST_F(ClassLoaderTranslateAhead, GivesWhatTranslatingAnewGives) {
  const Translation one = loadAndTranslate(1, {}, {});
  EXPECT_EQ(one.ahead, 0u);
  // What the fixture is for: the flags come from classes of class files, and
  // the illegal modification is queued by the translation.
  ASSERT_FALSE(one.failed);
  EXPECT_TRUE(one.expandable);
  EXPECT_TRUE(one.innerOuter);
  EXPECT_NE(one.messages.find("Illegal modification"), std::string::npos) << one.messages;
  // How many classes come translated ahead depends on how far the workers
  // got before the loader asked for their files (a file not yet started is
  // parsed by the loader itself), so only some must, in some round (on a
  // loaded machine the workers may lag behind for many rounds).
  size_t mostAhead = 0;
  for (int round = 0; round < 3 || (round < 50 && mostAhead == 0); ++round) {
    const Translation many = loadAndTranslate(4, {}, {});
    mostAhead = std::max(mostAhead, many.ahead);
    expectSameTranslation(one, many);
  }
  EXPECT_GT(mostAhead, 0u);
}

TEST_F(ClassLoaderTranslateAhead, IsNotUsedUnderTheTranslationsDebugFlags) {
  // Flags during the load: nothing is translated ahead. Flags set after the
  // load: the translation is made anew all the same.
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"+d=translate"}, {"+d=failtrace"}, {"+dd"}}) {
    SCOPED_TRACE(flags[0]);
    const Translation one = loadAndTranslate(1, flags, flags);
    const Translation flagged = loadAndTranslate(4, flags, flags);
    EXPECT_EQ(flagged.ahead, 0u);
    expectSameTranslation(one, flagged);
    // As above, how far the workers get is a matter of timing: some round
    // must translate ahead, and every round gives the same translation.
    size_t mostAhead = 0;
    for (int round = 0; round < 50 && mostAhead == 0; ++round) {
      const Translation late = loadAndTranslate(4, {}, flags);
      mostAhead = std::max(mostAhead, late.ahead);
      expectSameTranslation(one, late);
    }
    EXPECT_GT(mostAhead, 0u);
  }
}

}  // namespace
