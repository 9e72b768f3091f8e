// HashTable: typed component references to integers. Unit checking keeps the
// store index of each variable and type parameter in it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "util/HashTableGeneric.hpp"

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
ZUB_HASHTABLE_COMMON_NAMES()

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;
inline constexpr auto& nullHashTable = Ops::nullHashTable;
inline constexpr auto& cloneHashTable = Ops::cloneHashTable;
inline constexpr auto& isEmpty = Ops::isEmpty;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
inline constexpr auto& addListNoUpd = Ops::addListNoUpd;
inline constexpr auto& anyKeyInHashTable = Ops::anyKeyInHashTable;
inline constexpr auto& dumpHashTable = Ops::dumpHashTable;
inline constexpr auto& dumpTuple = Ops::dumpTuple;

// The self-check: prints its steps on standard output and fails at its
// last lookup, of a key it deleted.
void test();

}  // namespace HashTable
