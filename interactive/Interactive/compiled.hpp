// The session's record of a compiled and loaded function. Kept apart from
// Interactive.hpp because it names the type system, which that header's
// includers do not otherwise see.
#pragma once

#include <string>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"

namespace Interactive {

// One compiled and loaded function of the session, newest first in the
// session's list: its class path, its type when it was loaded, the loader's
// handle, the time of compilation (seconds, on the clock of file modification
// times) and the source file of its class.
struct CompiledCFunction {
  Absyn::Path path;
  Types::Type type;
  long handle;
  double buildTime;
  std::string file;
  bool operator==(const CompiledCFunction&) const = default;
};

}  // namespace Interactive
