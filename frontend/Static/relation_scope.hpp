// Whether the expressions being elaborated stand in a function's body, where
// equality tests of Real operands are allowed and not warned about.
#pragma once

#include "util/ScopedValue.hpp"

namespace Static {

// Marks the instantiation of one class: a function's own elements and
// sections are in a function body, a class instantiated inside it (a record
// of one of its variables) is not.
class FunctionBodyScope : Util::ScopedValue<bool> {
 public:
  explicit FunctionBodyScope(bool function);
};

bool inFunctionBody();

}  // namespace Static
