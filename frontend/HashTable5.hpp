// HashTable5: syntax-tree component references to integers. Every user stores
// 0, so the table serves as a set: the functions the environment cache has
// instantiated, the components under late update. Removing a reference that
// the set does not hold is no error.
#pragma once

#include <string>
#include <utility>

#include "frontend/Absyn.hpp"
#include "frontend/HashTableGeneric.hpp"

namespace HashTable5 {

struct Traits {
  using Key = Absyn::ComponentRef;
  using Value = long;
  static std::string keyText(const Absyn::ComponentRef& key);
  static bool keyEqual(const Absyn::ComponentRef& a, const Absyn::ComponentRef& b);
  // "{" reference "," value "}"
  static std::string entryText(const std::pair<Absyn::ComponentRef, long>& entry);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::Silent;
};

using Ops = GenericHashTable::Ops<Traits>;
using Key = Ops::Key;
using Value = Ops::Value;
using Entry = Ops::Entry;
using ValueArray = Ops::ValueArray;
using HashTable = Ops::HashTable;

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;
inline constexpr auto& isEmpty = Ops::isEmpty;
inline constexpr auto& add = Ops::add;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
inline constexpr auto& get = Ops::get;
inline constexpr auto& get1 = Ops::get1;
inline constexpr auto& get2 = Ops::get2;
// An absent key returns the table unchanged.
inline constexpr auto& delete_ = Ops::delete_;
inline constexpr auto& hashTableList = Ops::hashTableList;
inline constexpr auto& hashTableKeyList = Ops::hashTableKeyList;
inline constexpr auto& hashTableValueList = Ops::hashTableValueList;
inline constexpr auto& dumpTuple = Ops::dumpTuple;
// The text a dump would print: "HashTable:\n", the entries one a line, "\n".
inline constexpr auto& dumpHashTableStr = Ops::dumpHashTableStr;
inline constexpr auto& hashFunc = Ops::hashFunc;
inline constexpr auto& valueArrayAdd = Ops::valueArrayAdd;
inline constexpr auto& valueArraySetnth = Ops::valueArraySetnth;
inline constexpr auto& valueArrayClearnth = Ops::valueArrayClearnth;
inline constexpr auto& valueArrayNth = Ops::valueArrayNth;
inline constexpr auto& valueArrayLength = Ops::valueArrayLength;
inline constexpr auto& valueArrayList = Ops::valueArrayList;
inline constexpr auto& valueArrayList2 = Ops::valueArrayList2;

}  // namespace HashTable5
