// HashTableCG: typed component references to references: the union of
// connectors of the connection graph, each entry pointing from a reference
// to another one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "util/HashTableGeneric.hpp"

namespace HashTableCG {

struct Traits {
  using Key = DAE::ComponentRef;
  using Value = DAE::ComponentRef;
  static std::string keyText(const Key& key);
  static bool keyEqual(const Key& a, const Key& b);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable";
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::LineOnly;
};

using Ops = GenericHashTable::Ops<Traits>;
ZUB_HASHTABLE_COMMON_NAMES()

inline constexpr auto& emptyHashTable = Ops::emptyHashTable;

// Prints each pair as four blanks, the first reference, " = ", the second
// and a line feed.
void printList(const std::vector<std::pair<DAE::ComponentRef, DAE::ComponentRef>>& pairs);

}  // namespace HashTableCG
