// Units of measure as the instantiation threads them: the unit store that
// collects the declared units of a model's variables for the unit check.
// Unit checking is not built yet: a store is filled only when the option
// unitChecking is set, and the check itself is a marked failing step.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"
#include "runtime/Union.hpp"

namespace UnitAbsyn {

// One unit: its text as written in a declaration's unit attribute.
struct Unit {
  std::string text;
  bool operator==(const Unit&) const = default;
};

// The unit check's verdict: consistent, or two units that disagree.
struct CONSISTENT {
  bool operator==(const CONSISTENT&) const = default;
};
struct INCONSISTENT {
  Unit first;
  Unit second;
  bool operator==(const INCONSISTENT&) const = default;
};
struct CheckResult : Union<CONSISTENT, INCONSISTENT> {
  using Union::Union;
};

// The units by store position, and the number of positions in use.
struct Store {
  std::vector<std::optional<Unit>> units;
  long numElts = 0;
  bool operator==(const Store&) const = default;
};

// A store with its table from variable references to store positions (kept
// as pairs in entry order) and the result of the last check.
struct INSTSTORE {
  Store store;
  std::vector<std::pair<DAE::ComponentRef, long>> table;
  std::optional<CheckResult> result;
  bool operator==(const INSTSTORE&) const = default;
};
// No store: unit checking is off for this instantiation.
struct NOSTORE {
  bool operator==(const NOSTORE&) const = default;
};
struct InstStore : Union<INSTSTORE, NOSTORE> {
  using Union::Union;
};

// The store of an instantiation without unit checking.
extern const InstStore& noStore;

bool isNoStore(const InstStore& store);

}  // namespace UnitAbsyn
