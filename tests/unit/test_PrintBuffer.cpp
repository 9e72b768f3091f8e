#include "base/PrintBuffer.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "base/Effects.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace {

class PrintBufferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrintBuffer::resetState();
    ZubOptions::resetState();
    ZubOptions::initModule();
  }
};

TEST_F(PrintBufferTest, AppendContentsClear) {
  EXPECT_EQ(PrintBuffer::contents(), "");
  EXPECT_EQ(PrintBuffer::capacity(), 0u);
  PrintBuffer::append("");
  EXPECT_EQ(PrintBuffer::capacity(), 4000u);
  EXPECT_EQ(PrintBuffer::contents(), "");
  PrintBuffer::append("ab");
  PrintBuffer::append(std::string("c\0d", 3));
  EXPECT_EQ(PrintBuffer::contents(), std::string("abc\0d", 5));
  PrintBuffer::clear();
  EXPECT_EQ(PrintBuffer::contents(), "");
  EXPECT_EQ(PrintBuffer::capacity(), 0u);
}

TEST_F(PrintBufferTest, GrowthRule) {
  PrintBuffer::append(std::string(3999, 'x'));
  EXPECT_EQ(PrintBuffer::capacity(), 4000u);
  PrintBuffer::clear();
  PrintBuffer::append(std::string(4000, 'x'));
  EXPECT_EQ(PrintBuffer::capacity(), 5600u);
  PrintBuffer::append(std::string(1599, 'y'));  // 5599 bytes and the zero byte still fit
  EXPECT_EQ(PrintBuffer::capacity(), 5600u);
  PrintBuffer::append("y");
  EXPECT_EQ(PrintBuffer::capacity(), 7840u);
  std::string text = PrintBuffer::contents();
  EXPECT_EQ(text.size(), 5600u);
  EXPECT_EQ(text.substr(3998, 3), "xxy");
  PrintBuffer::clear();
  PrintBuffer::append(std::string(10000, 'z'));  // 4000, 5600, 7840, 10976
  EXPECT_EQ(PrintBuffer::capacity(), 10976u);
  EXPECT_EQ(PrintBuffer::contents(), std::string(10000, 'z'));
}

TEST_F(PrintBufferTest, ErrorBuffer) {
  EXPECT_EQ(PrintBuffer::errorCapacity(), 0u);
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_EQ(PrintBuffer::errorCapacity(), 4000u);  // left behind by errorContents
  testing::internal::CaptureStderr();
  PrintBuffer::appendError("quiet\n");
  EXPECT_EQ(c_append_error("native\n"), 0);
  EXPECT_EQ(c_append_error(nullptr), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(PrintBuffer::errorContents(), "quiet\nnative\n");
  PrintBuffer::clearError();
  EXPECT_EQ(PrintBuffer::errorContents(), "");
  EXPECT_EQ(PrintBuffer::contents(), "");  // the print buffer is separate
}

TEST_F(PrintBufferTest, ShowErrorMessagesEchoes) {
  ZubOptions::parseArgs({"+showErrorMessages"});
  testing::internal::CaptureStderr();
  PrintBuffer::appendError("echoed\n");
  EXPECT_EQ(c_append_error("not echoed\n"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "echoed\n");
  EXPECT_EQ(PrintBuffer::errorContents(), "echoed\nnot echoed\n");
}

TEST_F(PrintBufferTest, WriteToFile) {
  std::string path = testing::TempDir() + "printbuffer_out.txt";
  PrintBuffer::writeToFile(path);
  std::ifstream empty(path);
  EXPECT_TRUE(empty.good());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(empty), {}), "");
  PrintBuffer::append("line 1\nline 2\n");
  PrintBuffer::writeToFile(path);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "line 1\nline 2\n");
  EXPECT_EQ(PrintBuffer::contents(), "line 1\nline 2\n");
  std::remove(path.c_str());
  EXPECT_THROW(PrintBuffer::writeToFile("/nonexistent-dir/x/y.txt"), Failure);
}

// Clears are counted apart from appends, and a watch tells whether a read of
// the buffer in it may have seen text from before it: a read with no clear
// between the watch's start and the read. The watches nest.
TEST_F(PrintBufferTest, WatchesSeeReadsOfEarlierText) {
  Effects::reset();
  PrintBuffer::append("before");
  struct Case {
    const char* name;
    std::function<void()> body;
    bool sawEarlier;
  };
  const Case cases[] = {
      {"nothing read", [] { PrintBuffer::append("x"); }, false},
      {"contents read", [] { (void)PrintBuffer::contents(); }, true},
      {"length read", [] { (void)PrintBuffer::length(); }, true},
      {"read, then clear", [] { (void)PrintBuffer::length(); PrintBuffer::clear(); }, true},
      {"clear, then read", [] { PrintBuffer::clear(); PrintBuffer::append("y"); (void)PrintBuffer::contents(); }, false},
      {"quiet read", [] { Effects::QuietPrintReads q; (void)PrintBuffer::contents(); }, false},
  };
  for (const Case& c : cases) {
    Effects::beginPrintWatch();
    c.body();
    EXPECT_EQ(Effects::endPrintWatch(), c.sawEarlier) << c.name;
  }

  // A clear inside an inner watch covers the outer one too; a watch begun
  // after that clear is not covered by it.
  const long clears = Effects::clears();
  const long appends = Effects::appends();
  Effects::beginPrintWatch();
  Effects::beginPrintWatch();
  PrintBuffer::clear();
  EXPECT_FALSE(Effects::endPrintWatch());
  Effects::beginPrintWatch();
  (void)PrintBuffer::length();
  EXPECT_TRUE(Effects::endPrintWatch());
  EXPECT_FALSE(Effects::endPrintWatch());
  EXPECT_EQ(Effects::clears() - clears, 1);
  EXPECT_EQ(Effects::appends() - appends, 0);

  // An inner watch that ended lets a later read reach only the outer one,
  // which began before the clear.
  PrintBuffer::append("z");
  Effects::beginPrintWatch();
  PrintBuffer::clear();
  Effects::beginPrintWatch();
  EXPECT_FALSE(Effects::endPrintWatch());
  (void)PrintBuffer::contents();
  EXPECT_FALSE(Effects::endPrintWatch());
  Effects::reset();
}

}  // namespace
