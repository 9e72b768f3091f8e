// The state at the start of a call whose failure may be kept and given again:
// the guards it runs under, the current message component, and the counts of
// the print buffer's writes, from which its end tells whether the call wrote
// anything but the print buffer, and what text it left there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Effects.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"

struct CallStart {
  std::uint64_t guards = Effects::guardsHeld();
  ErrorQueue::CurrentComponent component = ErrorQueue::currentComponent();
  long writes = Effects::writes();
  long appends = Effects::appends();
  long clears = Effects::clears();
  size_t printedBefore = Effects::quietPrintLength();

  // The clears of the print buffer since the start.
  long clearsSince() const { return Effects::clears() - clears; }
  // The call wrote nothing but clears and appends of the print buffer, and
  // ends under the guards it started under.
  bool wroteOnlyPrints() const {
    return Effects::writes() - writes == Effects::appends() - appends + clearsSince() &&
           Effects::guardsHeld() == guards;
  }
  // The text appended after the last clear, or since the start without one.
  std::string printedSince(bool cleared) const {
    if (!cleared && Effects::appends() == appends) return std::string();
    Effects::QuietPrintReads quiet;
    return cleared ? PrintBuffer::contents() : PrintBuffer::contents().substr(printedBefore);
  }
};
