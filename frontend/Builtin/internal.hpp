// Pieces of module Builtin shared by its source files (not part of its
// interface).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/SCode.hpp"

namespace Builtin::internal {

// The classes without public names.
const SCode::Class& enumType();
const SCode::Class& integerClass();
const SCode::Class& stringClass();
const SCode::Class& booleanClass();
const SCode::Class& stateSelectClass();
// The eleven classes in the order they are added.
const std::vector<SCode::Class>& builtinClasses();

// The function entries of a table in the order added, built once.
using FunctionEntries = std::vector<std::pair<std::string, Types::Type>>;
const FunctionEntries& functionEntries();
const FunctionEntries& tarskFunctionEntries();

}  // namespace Builtin::internal
