// HashTable: typed component references to integers. Unit checking keeps the
// store index of each variable and type parameter in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/HashTableGeneric.hpp"

namespace HashTable {

struct Traits {
  using Key = DAE::ComponentRef;
  using Value = long;
  static std::string keyText(const Key& key);
  static bool keyEqual(const Key& a, const Key& b);
  // "{" reference "," value "}"
  static std::string entryText(const std::pair<Key, Value>& entry);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::DumpContent;
};

using Ops = GenericHashTable::Ops<Traits>;
using Key = Ops::Key;
using Value = Ops::Value;
using Entry = Ops::Entry;
using ValueArray = Ops::ValueArray;
using HashTable = Ops::HashTable;

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;
inline constexpr auto& add = Ops::add;
inline constexpr auto& get = Ops::get;
inline constexpr auto& get1 = Ops::get1;
inline constexpr auto& get2 = Ops::get2;
inline constexpr auto& hashFunc = Ops::hashFunc;
inline constexpr auto& hashTableList = Ops::hashTableList;
inline constexpr auto& hashTableKeyList = Ops::hashTableKeyList;
inline constexpr auto& hashTableValueList = Ops::hashTableValueList;
inline constexpr auto& valueArrayAdd = Ops::valueArrayAdd;
inline constexpr auto& valueArraySetnth = Ops::valueArraySetnth;
inline constexpr auto& valueArrayClearnth = Ops::valueArrayClearnth;
inline constexpr auto& valueArrayNth = Ops::valueArrayNth;
inline constexpr auto& valueArrayLength = Ops::valueArrayLength;
inline constexpr auto& valueArrayList = Ops::valueArrayList;
inline constexpr auto& valueArrayList2 = Ops::valueArrayList2;
inline constexpr auto& nullHashTable = Ops::nullHashTable;
inline constexpr auto& cloneHashTable = Ops::cloneHashTable;
inline constexpr auto& isEmpty = Ops::isEmpty;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
inline constexpr auto& addListNoUpd = Ops::addListNoUpd;
inline constexpr auto& anyKeyInHashTable = Ops::anyKeyInHashTable;
inline constexpr auto& delete_ = Ops::delete_;
inline constexpr auto& dumpHashTable = Ops::dumpHashTable;
inline constexpr auto& dumpTuple = Ops::dumpTuple;

// The self-check: prints its steps on standard output and fails at its
// last lookup, of a key it deleted.
void test();

}  // namespace HashTable
