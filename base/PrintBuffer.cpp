/*
 * Collects text in two process-wide growable buffers, one for printed output and one for errors.
 * Both share one buffer class, whose append returns false when memory runs out. The namespace
 * functions turn that into a failure through require, while c_append_error returns -1.
 */
#include "base/PrintBuffer.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "base/Effects.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"

namespace PrintBuffer {
namespace {

// A growable text: a first block of 4000 bytes, then x1.4 steps, the text
// always followed by a zero byte.
class TextBuffer {
  std::unique_ptr<char[]> data_;
  size_t capacity_ = 0;
  size_t length_ = 0;

  // Grows by one step; false when memory cannot be obtained.
  bool grow() {
    // In whole numbers the steps are 4000, 5600, 7840, 10976.
    size_t next = capacity_ == 0 ? 4000 : capacity_ * 14 / 10;
    char* block = new (std::nothrow) char[next];
    if (!block) return false;
    // The extra byte carries the terminating zero along.
    if (data_) std::memcpy(block, data_.get(), length_ + 1);
    else block[0] = '\0';
    data_.reset(block);
    capacity_ = next;
    return true;
  }

 public:
  bool append(const char* text, size_t n) {
    // The 1 leaves room for the zero byte: 4000 characters in an empty buffer take two steps, to
    // 5600, and even an empty first text allocates.
    while (n + length_ + 1 > capacity_)
      if (!grow()) return false;
    std::memcpy(data_.get() + length_, text, n);
    length_ += n;
    data_[length_] = '\0';
    return true;
  }
  bool ensureStorage() { return data_ || grow(); }
  std::string text() const { return data_ ? std::string(data_.get(), length_) : std::string(); }
  void clear() {
    // The storage goes too, so the next append starts again at 4000 bytes.
    data_.reset();
    capacity_ = 0;
    length_ = 0;
  }
  size_t capacity() const { return capacity_; }
  size_t length() const { return length_; }
};

TextBuffer& printBuffer() {
  static TextBuffer b;
  return b;
}

TextBuffer& errorBuffer() {
  static TextBuffer b;
  return b;
}

}  // namespace

void initModule() {}

void resetState() {
  printBuffer().clear();
  errorBuffer().clear();
}

void append(const std::string& text) {
  Effects::wrote();
  Effects::appended();
  require(printBuffer().append(text.data(), text.size())); }

std::string contents() {
  Effects::printRead();
  return printBuffer().text();
}

void clear() {
  Effects::wrote();
  Effects::cleared();
  printBuffer().clear();
}

void writeToFile(const std::string& fileName) {
  std::FILE* f = std::fopen(fileName.c_str(), "w");
  require(f != nullptr);
  Effects::printRead();
  const std::string text = printBuffer().text();
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose comes first so that a short write still closes the file; its result also catches a
  // failed final flush.
  ok = std::fclose(f) == 0 && ok;
  require(ok);
}

void appendError(const std::string& text) {
  Effects::wrote();
  // The echo comes before storing, so it appears even if the append then fails.
  if (ZubOptions::showErrorMessages()) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  require(errorBuffer().append(text.data(), text.size()));
}

std::string errorContents() {
  // Even an empty error buffer gets its first block here, so errorCapacity() is then 4000.
  require(errorBuffer().ensureStorage());
  return errorBuffer().text();
}

void clearError() {
  Effects::wrote();
  errorBuffer().clear();
}

size_t capacity() { return printBuffer().capacity(); }
size_t errorCapacity() { return errorBuffer().capacity(); }
size_t length() {
  Effects::printRead();
  return printBuffer().length();
}
size_t errorLength() { return errorBuffer().length(); }

}  // namespace PrintBuffer

int c_append_error(const char* text) {
  if (!text) return -1;
  return PrintBuffer::errorBuffer().append(text, std::strlen(text)) ? 0 : -1;
}
