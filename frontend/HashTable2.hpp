// HashTable2: typed component references to expressions: the forward map of
// replacement sets, the variables of an interpreted function, the local
// names met while collecting class dependencies.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/HashTableGeneric.hpp"

namespace HashTable2 {

// The policy that GenericHashTable::Ops is built from: the key and value types, the texts and the
// treatment of absent keys.
struct Traits {
  using Key = DAE::ComponentRef;
  using Value = DAE::Exp;
  static std::string keyText(const Key& key);
  // Must agree with keyText, whose text is hashed: equal references with different texts could
  // land in different buckets and be held twice.
  static bool keyEqual(const Key& a, const Key& b);
  // "{" reference ",{" expression "}}"
  static std::string entryText(const std::pair<Key, Value>& entry);
  // Heads the dump, which therefore starts with "HashTable:" and not with the name of this
  // namespace.
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable2";
  // Differs from HashTable5, where deleting an absent key is silent, so code moved between the two
  // tables meets another behaviour.
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::LineOnly;
};

using Ops = GenericHashTable::Ops<Traits>;
using Key = Ops::Key;
using Value = Ops::Value;
using Entry = Ops::Entry;
using ValueArray = Ops::ValueArray;
using HashTable = Ops::HashTable;

// These names are references bound to the members of Ops, not wrappers. A reference to a function
// carries no default arguments, and an overloaded function could not be bound this way.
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
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
inline constexpr auto& delete_ = Ops::delete_;
inline constexpr auto& dumpHashTable = Ops::dumpHashTable;
inline constexpr auto& dumpTuple = Ops::dumpTuple;

}  // namespace HashTable2
