// The matchcase trace that the translation of match expressions writes as
// its steps fail.
#pragma once

#include <cstddef>
#include <string>

#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Patternm::detail {

inline bool matchcase() { return ZubOptions::debugFlag("matchcase"); }

// The failure line of a recursive step, once per level that was active.
inline void printLevels(size_t levels, const std::string& line) {
  if (!matchcase()) return;
  for (size_t i = 0; i < levels; ++i) Debug::fprintln("matchcase", line);
}

}  // namespace Patternm::detail
