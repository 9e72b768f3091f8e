// HashTable5: syntax-tree component references to integers. Every user stores
// 0, so the table serves as a set: the functions the environment cache has
// instantiated, the components under late update. Removing a reference that
// the set does not hold is no error.
#pragma once

#include <string>
#include <utility>

#include "model/Absyn.hpp"
#include "util/HashTableGeneric.hpp"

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
ZUB_HASHTABLE_COMMON_NAMES()

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;
inline constexpr auto& isEmpty = Ops::isEmpty;
inline constexpr auto& addNoUpdCheck = Ops::addNoUpdCheck;
// An absent key returns the table unchanged.
inline constexpr auto& dumpTuple = Ops::dumpTuple;
// The text a dump would print: "HashTable:\n", the entries one a line, "\n".
inline constexpr auto& dumpHashTableStr = Ops::dumpHashTableStr;

}  // namespace HashTable5
