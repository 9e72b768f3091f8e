// Helpers shared by the translation files of SCodeUtil.
#pragma once

#include <string>

#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace SCodeUtil::detail {

// Whether the translation's debug lines are wanted (debug flag "translate").
// Callers test it before building a line, so no text is built without it.
inline bool tracing() { return ZubOptions::debugFlag("translate"); }

// One debug line to the error buffer (the caller has checked tracing()).
inline void debugLine(const std::string& text) { Debug::fprintln("translate", text); }

// A text to the error buffer under the debug flag "failtrace".
inline void failtrace(const std::string& text) { Debug::fprint("failtrace", text); }

}  // namespace SCodeUtil::detail
