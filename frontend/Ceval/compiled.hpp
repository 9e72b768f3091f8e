// The compiled road of function calls: the decision to run a session's
// compiled function again, the C names of functions, and the function
// handles with generations. Part of the module Ceval (frontend/Ceval.hpp
// declares the road itself, cevalCompiledFunction).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/Ceval.hpp"
#include "frontend/Session.hpp"
#include "frontend/Session/compiled.hpp"

namespace Ceval {

// The session's compiled function of the path that may run again because
// its class is unchanged since the build (from a file: the file is older
// than the build; defined in the session: neither the class nor the program
// was edited since); its live handle, or nullopt.
std::optional<long> reusableCompiledFunction(
    const std::vector<Session::CompiledCFunction>& functions, const Absyn::Program& program,
    const Absyn::Path& path);
// The C name of a function: its path with "_" for ".", every other byte
// outside [A-Za-z0-9_] written as "_" and two hex digits.
std::string compiledFunctionName(const Absyn::Path& path);

// Function handles of compiled functions carry a generation, so that an
// entry that outlived its release is refused instead of being run or freed
// a second time.
// The handle for a function entry of the System handle table.
long holdCompiledFunction(long functionIndex);
// The System table index of a live handle, or nullopt for a stale one.
std::optional<long> liveCompiledFunction(long handle);
// Releases a live handle (and with its last function the library); fails
// for a stale one without touching the table.
void releaseCompiledFunction(long handle);

}  // namespace Ceval
