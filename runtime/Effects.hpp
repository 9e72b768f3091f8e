// What a computation may change beyond the value it returns: the text it
// writes (standard output, the print and error buffers) and the recursion
// guards it finds in progress. A result kept for reuse stands for a repeated
// computation only where the guards in progress are the same and the first
// computation wrote nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace Effects {

// Called by every writer of output text.
void wrote();
// The number of writes so far.
long writes();
// Called by the print buffer's append as well: a computation whose only
// writes are appends to the print buffer can be repeated by appending the
// same text.
void appended();
// The number of those appends so far.
long appends();

// A recursion guard took or released a key. Several guards may hold equal
// keys: each guard passes a tag of its own.
void guardEntered(std::string_view tag, std::string_view key);
void guardLeft(std::string_view tag, std::string_view key);
// Equal while the same keys are held, whatever order they were taken in.
std::uint64_t guardsHeld();

// Back to the start (tests only).
void reset();

}  // namespace Effects
