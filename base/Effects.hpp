// What a computation may change beyond the value it returns: the text it
// writes (standard output, the print and error buffers) and the recursion
// guards it finds in progress. A result kept for reuse stands for a repeated
// computation only where the guards in progress are the same and the first
// computation wrote nothing.
#pragma once

#include <cstddef>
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
// Called by the print buffer's clear as well: a computation whose only
// writes are appends to the print buffer and clears of it can be repeated
// by a clear and the text appended after its last clear.
void cleared();
// The number of those clears so far.
long clears();

// Called by every read of the print buffer's text or length. A watch tells
// whether a read in it may have seen text written before the watch began:
// a read with no clear between the watch's start and the read. Watches
// nest; each begun is ended exactly once, innermost first.
void printRead();
void beginPrintWatch();
// Ends the innermost watch: true when a read in it saw text from before it.
bool endPrintWatch();
// While one is alive, reads of the print buffer are not counted: for the
// code that keeps and repeats results, whose own reads only measure what
// the computation wrote.
class QuietPrintReads {
 public:
  QuietPrintReads();
  ~QuietPrintReads();
  QuietPrintReads(const QuietPrintReads&) = delete;
  QuietPrintReads& operator=(const QuietPrintReads&) = delete;
};
// The print buffer's length, read quietly: a kept result's own measuring.
std::size_t quietPrintLength();

// A recursion guard took or released a key. Several guards may hold equal
// keys: each guard passes a tag of its own.
void guardEntered(std::string_view tag, std::string_view key);
void guardLeft(std::string_view tag, std::string_view key);
// Equal while the same keys are held, whatever order they were taken in.
std::uint64_t guardsHeld();

// Back to the start (tests only).
void reset();

}  // namespace Effects
