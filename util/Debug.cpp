/*
 * Appends debug text to the error buffer, either directly or only when a named flag is set. The
 * guarded functions test their flag first, then go through trace or traceln.
 */
#include "util/Debug.hpp"

#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Util.hpp"

namespace Debug {

namespace {
bool initialised = false;
}

void initModule() {
  if (initialised) return;
  // Set before the calls below, so a nested call returns at once instead of recursing.
  initialised = true;
  Util::initModule();
  ZubOptions::initModule();
}

void trace(const std::string& text) { PrintBuffer::appendError(text); }

void traceln(const std::string& text) {
  PrintBuffer::appendError(text);
  PrintBuffer::appendError("\n");
}

void fprint(const std::string& flag, const std::string& text) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    trace(text);
  } catch (const Failure&) {
  }
}

void fprintln(const std::string& flag, const std::string& text) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    traceln(text);
  } catch (const Failure&) {
  }
}

void fprintl(const std::string& flag, const std::vector<std::string>& texts) {
  if (!ZubOptions::debugFlag(flag)) return;
  try {
    std::string all;
    // Joined first, so the list reaches the buffer in one append: "a", "b" gives "ab", without
    // separator or line feed.
    for (const auto& t : texts) all += t;
    trace(all);
  } catch (const Failure&) {
  }
}

void print(const std::string& text) { fprint("olddebug", text); }

}  // namespace Debug
