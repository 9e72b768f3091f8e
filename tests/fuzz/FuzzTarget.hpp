// What every fuzz target shares: the input cap, the text of an input, and the
// report of a find. In the ZUB_FUZZ build TokenMutator.cpp adds mutations of
// whole tokens to libFuzzer's own. A target defines LLVMFuzzerTestOneInput and is linked with
// FuzzMain.cpp, which runs it on the compiler thread under libFuzzer (the
// ZUB_FUZZ build) or replays saved inputs through it (every other build).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// The largest input a target reads (libFuzzer's -max_len). Nesting as deep as
// such an input can write stays far inside the compiler thread's stack in the
// sanitizer build; deeper nesting is the stress tests' business.
inline constexpr size_t maxInputBytes = 8192;

// The input as a text, or nothing when it is over the cap.
inline bool inputText(const uint8_t* data, size_t size, std::string& text) {
  if (size > maxInputBytes) return false;
  text.assign(reinterpret_cast<const char*>(data), size);
  return true;
}

// Ends the process with a report of what went wrong on this input: libFuzzer
// saves the input as a crash, the replay names the file.
[[noreturn]] void find(const std::string& what, const std::string& details);

// The dictionary file the run was given (libFuzzer's -dict=), or "".
std::string dictionaryFile();

// Back to a clean slate between inputs: no queued messages, empty print
// buffers.
void clearState();

}  // namespace fuzz
