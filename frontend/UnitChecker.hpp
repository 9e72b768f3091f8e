// The unit check of an instantiation's unit terms against its store. With
// unitChecking off it leaves the store as it is; the check itself is not
// built yet.
#pragma once

#include <vector>

#include "frontend/UnitAbsyn.hpp"
#include "frontend/UnitAbsynBuilder.hpp"

namespace UnitChecker {

UnitAbsyn::InstStore check(const std::vector<UnitAbsynBuilder::UnitTerm>& terms,
                           const UnitAbsyn::InstStore& store);

// True when every unit of the store is fully known.
bool isComplete(const UnitAbsyn::InstStore& store);

}  // namespace UnitChecker
