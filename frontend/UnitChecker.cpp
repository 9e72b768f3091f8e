/*
 * Hands the store back as it came when unit checking is off, and tells whether the used slots of a
 * store are all filled.
 */
#include "frontend/UnitChecker.hpp"

#include "runtime/OptionsMap.hpp"

namespace UnitChecker {

UnitAbsyn::InstStore check(const std::vector<UnitAbsynBuilder::UnitTerm>&,
                           const UnitAbsyn::InstStore& store) {
  if (!OptionsMap::getOption("unitChecking")) return store;
  fail();  // the unification of unit terms is not built yet
}

bool isComplete(const UnitAbsyn::InstStore& store) {
  const UnitAbsyn::INSTSTORE* s = store.is<UnitAbsyn::INSTSTORE>();
  // Without an INSTSTORE there is no slot to be empty, so it counts as complete.
  if (s == nullptr) return true;
  // Slots from numElts on are ignored: with numElts 2 and 8 units, only 0 and 1 are tested.
  for (long i = 0; i < s->store.numElts && static_cast<size_t>(i) < s->store.units.size(); ++i)
    if (!s->store.units[static_cast<size_t>(i)]) return false;
  return true;
}

}  // namespace UnitChecker
