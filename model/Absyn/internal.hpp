// Helpers shared by the source files of module Absyn (not part of its
// interface).
#pragma once

#include <string>

#include "model/Absyn.hpp"

namespace Absyn::internal {

// Writes the text to standard output and flushes it.
void printOut(const std::string& text);

}  // namespace Absyn::internal
