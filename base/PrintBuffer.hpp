// The two process-wide text buffers: the print buffer where the printers of
// every module assemble their text, and the error buffer that collects debug
// output and internal error texts (echoed on standard error at once with
// "+showErrorMessages").
#pragma once

#include <cstddef>
#include <string>

namespace PrintBuffer {

// Both buffers start without storage; nothing to set up.
void initModule();
// Releases both buffers (tests).
void resetState();

// Appends text; fails, keeping the text as it was, when memory runs out.
void append(const std::string& text);
std::string contents();
void clear();
// Writes the print buffer's text to the file (created or truncated); fails
// when the file cannot be written. The buffer is unchanged.
void writeToFile(const std::string& fileName);

void appendError(const std::string& text);
std::string errorContents();
void clearError();

// Storage sizes in bytes (0 without storage) and text lengths, for callers
// that measure output and for tests of the growth rule.
size_t capacity();
size_t errorCapacity();
size_t length();
size_t errorLength();

}  // namespace PrintBuffer

// The error buffer entry of native code: appends without the echo. Returns 0,
// or -1 for a null text or when memory runs out.
int c_append_error(const char* text);
