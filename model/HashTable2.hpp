// HashTable2: typed component references to expressions: the forward map of
// replacement sets, the variables of an interpreted function, the local
// names met while collecting class dependencies.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "util/HashTableGeneric.hpp"

namespace HashTable2 {

struct Traits {
  using Key = DAE::ComponentRef;
  using Value = DAE::Exp;
  static std::string keyText(const Key& key);
  static bool keyEqual(const Key& a, const Key& b);
  // "{" reference ",{" expression "}}"
  static std::string entryText(const std::pair<Key, Value>& entry);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable2";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::LineOnly;
};

using Ops = GenericHashTable::Ops<Traits>;
ZUB_HASHTABLE_COMMON_NAMES()

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
inline constexpr auto& dumpHashTable = Ops::dumpHashTable;
inline constexpr auto& dumpTuple = Ops::dumpTuple;

}  // namespace HashTable2
