// HashTable4: typed expressions as keys. Nothing stores or reads a value, so
// the value is an integer.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "util/HashTableGeneric.hpp"

namespace HashTable4 {

struct Traits {
  using Key = DAE::Exp;
  using Value = long;
  static std::string keyText(const Key& key);
  static bool keyEqual(const Key& a, const Key& b);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::LineOnly;
};

using Ops = GenericHashTable::Ops<Traits>;
ZUB_HASHTABLE_COMMON_NAMES()

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;
inline constexpr auto& isEmpty = Ops::isEmpty;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;

}  // namespace HashTable4
