// Small helpers shared by the equation-code files of the simulation-code
// generator (not part of the module's interface).
#pragma once

#include <string>
#include <vector>

#include "codegen/SimCodegen.hpp"
#include "base/Union.hpp"
#include "model/Error.hpp"

namespace SimCodegen::detail {

// Element i (1-based) of a matching array; fails outside it.
inline long at1(const std::vector<long>& a, long i) {
  if (i < 1 || static_cast<size_t>(i) > a.size()) fail();
  return a[static_cast<size_t>(i - 1)];
}

// The simulation context with the discrete flag set to genDiscrete.
Codegen::Context blockContext(bool genDiscrete);

// Error 63 "Internal error %s" with one token.
void internalError(const std::string& token);

// The C function record of the head of a generated function of the model
// file: return type "int", no result-structure lines.
Codegen::CFunction intFunction(const std::string& name, const std::vector<std::string>& args);

// The memory-state lines of a generated function: the declaration, the first
// statement and the clean-up.
Codegen::CFunction withMemoryState(const Codegen::CFunction& fn);

}  // namespace SimCodegen::detail
