// The variable lookup of the analysis passes, which run it once for every
// reference of every equation: getVarNumbers into a list the caller keeps,
// so that a lookup allocates nothing.
#pragma once

#include <vector>

#include "backend/DAELow.hpp"

namespace DAELow {

// The numbers getVarNumbers gives for cr, written into `into` (cleared
// first); false where getVarNumbers gives nothing (`into` then empty).
bool getVarNumbersInto(const DAE::ComponentRef& cr, const Variables& vars, std::vector<long>& into);

}  // namespace DAELow
