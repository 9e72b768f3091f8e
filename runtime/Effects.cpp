#include "runtime/Effects.hpp"

#include <functional>
#include <string>

namespace Effects {

namespace {

long& writeCount() {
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
  std::string text(tag);
  text += '\n';
  text += key;
  // Spread the bits, so that sums of a few hashes do not meet by accident.
  std::uint64_t h = std::hash<std::string>{}(text);
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return h;
}

}  // namespace

void wrote() { ++writeCount(); }

long writes() { return writeCount(); }

void guardEntered(std::string_view tag, std::string_view key) { heldSum() += keyHash(tag, key); }

void guardLeft(std::string_view tag, std::string_view key) { heldSum() -= keyHash(tag, key); }

std::uint64_t guardsHeld() { return heldSum(); }

void reset() {
  writeCount() = 0;
  heldSum() = 0;
}

}  // namespace Effects
