// The record of a compiled function.
#pragma once

#include <string>

#include "model/Absyn.hpp"
#include "model/DAE.hpp"

namespace Session {

// A function compiled and loaded for evaluation: its path and type, the
// handle of the loaded library function, when it was built and its file.
struct CompiledCFunction {
  Absyn::Path path;
  Types::Type type;
  long handle;
  double buildTime;
  std::string file;
  bool operator==(const CompiledCFunction&) const = default;
};

}  // namespace Session
