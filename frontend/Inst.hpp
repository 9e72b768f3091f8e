// Class and element instantiation. So far this module holds the
// instantiation cache table that the translation into simplified classes
// stores, fresh and empty, in the root slot under "instantiationCache".
#pragma once

#include <any>
#include <optional>
#include <utility>
#include <vector>

#include "frontend/Absyn.hpp"
#include "runtime/Union.hpp"

namespace Inst {

void initModule();

// One entry: a fully qualified class path and its cache value, which the
// table never looks into.
using InstHashEntry = std::pair<Absyn::Path, std::any>;

// The entries; positions 0 to count-1 have been handed out.
struct ValueArray {
  long count;
  long capacity;
  Array<std::optional<InstHashEntry>> slots;
};

// The instantiation cache: class paths hashed into buckets (each path with the
// position of its entry, newest first) over an array of entries. The arrays
// are shared and updated in place.
struct InstHashTable {
  Array<std::vector<std::pair<Absyn::Path, long>>> buckets;
  ValueArray values;
  long bucketCount;
  long entryCount;
};

// 1000 empty buckets and an empty value array of capacity 100.
InstHashTable emptyInstHashTable();

}  // namespace Inst
