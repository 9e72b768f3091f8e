// Class and element instantiation. So far this module holds the
// instantiation cache table that the translation into simplified classes
// stores, fresh and empty, in the root slot under "instantiationCache".
#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "util/HashTableGeneric.hpp"
#include "base/Union.hpp"

namespace Inst {

void initModule();

// The instantiation cache: fully qualified class paths to their cache
// values, which the table never looks into. Two paths with the same text are
// one key.
struct InstHashTableTraits {
  using Key = Absyn::Path;
  using Value = std::any;
  static std::string keyText(const Absyn::Path& key);
  static bool keyEqual(const Absyn::Path& a, const Absyn::Path& b);
  // "{" path ", OPAQUE_VALUE}"
  static std::string entryText(const std::pair<Absyn::Path, std::any>& entry);
  static constexpr const char* name = "InstHashTable";
  static constexpr const char* addNoUpdCheckName = "InstHashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::DumpContent;
};

using InstHashOps = GenericHashTable::Ops<InstHashTableTraits>;
using InstHashEntry = InstHashOps::Entry;
using ValueArray = InstHashOps::ValueArray;
using InstHashTable = InstHashOps::HashTable;

// 1000 empty buckets and an empty value array of capacity 100.
inline constexpr auto& emptyInstHashTable = InstHashOps::emptyHashTable;
inline constexpr auto& cloneInstHashTable = InstHashOps::cloneHashTable;
// Prints "InstHashTable:\n", the entries one a line, and a line feed.
inline constexpr auto& dumpInstHashTable = InstHashOps::dumpHashTable;
inline constexpr auto& isEmpty = InstHashOps::isEmpty;
inline constexpr auto& add = InstHashOps::add;
inline constexpr auto& addNoUpdCheck = InstHashOps::addNoUpdCheck;
inline constexpr auto& get = InstHashOps::get;
inline constexpr auto& get1 = InstHashOps::get1;
inline constexpr auto& get2 = InstHashOps::get2;
inline constexpr auto& delete_ = InstHashOps::delete_;
inline constexpr auto& hashTableList = InstHashOps::hashTableList;
inline constexpr auto& hashTableKeyList = InstHashOps::hashTableKeyList;
inline constexpr auto& hashTableValueList = InstHashOps::hashTableValueList;
inline constexpr auto& dumpTuple = InstHashOps::dumpTuple;
inline constexpr auto& hashFunc = InstHashOps::hashFunc;
inline constexpr auto& keyEqual = InstHashOps::keyEqual;
inline constexpr auto& valueArrayAdd = InstHashOps::valueArrayAdd;
inline constexpr auto& valueArraySetnth = InstHashOps::valueArraySetnth;
inline constexpr auto& valueArrayClearnth = InstHashOps::valueArrayClearnth;
inline constexpr auto& valueArrayNth = InstHashOps::valueArrayNth;
inline constexpr auto& valueArrayLength = InstHashOps::valueArrayLength;
inline constexpr auto& valueArrayList = InstHashOps::valueArrayList;
inline constexpr auto& valueArrayList2 = InstHashOps::valueArrayList2;

}  // namespace Inst

// The instantiation proper, one header per part of the module; each includes
// this one for the cache table.
#include "frontend/Inst/components.hpp"
#include "frontend/Inst/equations.hpp"
#include "frontend/Inst/connections.hpp"
#include "frontend/Inst/classdefs.hpp"
#include "frontend/Inst/instantiation.hpp"
