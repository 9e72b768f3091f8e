#include "base/Effects.hpp"

#include "base/PrintBuffer.hpp"

#include <functional>
#include <string_view>
#include <vector>

namespace Effects {

namespace {

long& writeCount() {
  static long n = 0;
  return n;
}

long& appendCount() {
  static long n = 0;
  return n;
}

long& clearCount() {
  static long n = 0;
  return n;
}

// The watches open, innermost last: whether each has read text from before
// it. Those at index uncoveredFrom() and above began after the last clear.
std::vector<bool>& watches() {
  static std::vector<bool> w;
  return w;
}

size_t& uncoveredFrom() {
  static size_t i = 0;
  return i;
}

long& quietDepth() {
  static long n = 0;
  return n;
}

// The sum of the hashes of the keys held: a multiset, so taking a key and
// releasing it again gives the sum back.
std::uint64_t& heldSum() {
  static std::uint64_t s = 0;
  return s;
}

std::uint64_t keyHash(std::string_view tag, std::string_view key) {
  // The tag and the key are hashed apart (no text is built on each guard's
  // way in and out), then the bits are spread, so that sums of a few hashes
  // do not meet by accident.
  const std::hash<std::string_view> hash;
  std::uint64_t h = hash(key) ^ (hash(tag) * 0x9e3779b97f4a7c15ULL);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

void wrote() { ++writeCount(); }

long writes() { return writeCount(); }

void appended() { ++appendCount(); }

long appends() { return appendCount(); }

void cleared() {
  ++clearCount();
  uncoveredFrom() = watches().size();
}

long clears() { return clearCount(); }

void printRead() {
  if (quietDepth() > 0) return;
  std::vector<bool>& w = watches();
  for (size_t i = uncoveredFrom(); i < w.size(); ++i) w[i] = true;
}

void beginPrintWatch() { watches().push_back(false); }

bool endPrintWatch() {
  std::vector<bool>& w = watches();
  if (w.empty()) return true;
  const bool saw = w.back();
  w.pop_back();
  if (uncoveredFrom() > w.size()) uncoveredFrom() = w.size();
  return saw;
}

QuietPrintReads::QuietPrintReads() { ++quietDepth(); }
QuietPrintReads::~QuietPrintReads() { --quietDepth(); }

std::size_t quietPrintLength() {
  QuietPrintReads quiet;
  return PrintBuffer::length();
}

void guardEntered(std::string_view tag, std::string_view key) { heldSum() += keyHash(tag, key); }

void guardLeft(std::string_view tag, std::string_view key) { heldSum() -= keyHash(tag, key); }

std::uint64_t guardsHeld() { return heldSum(); }

void reset() {
  writeCount() = 0;
  appendCount() = 0;
  clearCount() = 0;
  watches().clear();
  uncoveredFrom() = 0;
  quietDepth() = 0;
  heldSum() = 0;
}

}  // namespace Effects
