#include "runtime/Effects.hpp"

#include <functional>
#include <string_view>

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

void guardEntered(std::string_view tag, std::string_view key) { heldSum() += keyHash(tag, key); }

void guardLeft(std::string_view tag, std::string_view key) { heldSum() -= keyHash(tag, key); }

std::uint64_t guardsHeld() { return heldSum(); }

void reset() {
  writeCount() = 0;
  appendCount() = 0;
  heldSum() = 0;
}

}  // namespace Effects
