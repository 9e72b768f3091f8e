// ValuesUtil: the operations on run-time values (Values::Value).
#pragma once

#include "frontend/Values.hpp"

namespace ValuesUtil {

// An ARRAY with its element list reversed and every element passed through
// reverseMatrix in turn; any other value unchanged. Never fails.
Values::Value reverseMatrix(const Values::Value& v);

}  // namespace ValuesUtil
