// Helpers shared by the source files of module Absyn (not part of its
// interface).
#pragma once

#include <string>

#include "frontend/Absyn.hpp"

namespace Absyn::internal {

// Path equality with a fully-qualified mark at the top of either side ignored.
bool pathEqual(const Path& a, const Path& b);

// Writes the text to standard output and flushes it.
void printOut(const std::string& text);

}  // namespace Absyn::internal
