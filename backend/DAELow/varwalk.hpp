// Reading the variables of a container in place.
#pragma once

#include "backend/DAELow.hpp"
#include "base/Builtin.hpp"

namespace DAELow {

// Calls f on each variable of the container in position order, without
// copying it; fails on an empty slot, as listing the container would.
template <class F>
void eachVar(const Variables& vars, F&& f) {
  const VariableArray& arr = vars.varArr;
  for (long p = 0; p < arr.numberOfElements; ++p) {
    const VarSlot& slot = arr.varOptArr.get(p + 1);
    if (!slot) fail();
    f(*slot);
  }
}

}  // namespace DAELow
