// HashTable3: typed component references to lists of references: the
// inverse map of replacement sets.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "util/HashTableGeneric.hpp"

namespace HashTable3 {

struct Traits {
  using Key = DAE::ComponentRef;
  using Value = std::vector<DAE::ComponentRef>;
  static std::string keyText(const Key& key);
  static bool keyEqual(const Key& a, const Key& b);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::LineOnly;
};

using Ops = GenericHashTable::Ops<Traits>;
ZUB_HASHTABLE_COMMON_NAMES()

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;

}  // namespace HashTable3
