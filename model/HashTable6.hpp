// HashTable6: pairs of typed component references to expressions. The pairs
// (a, b) and (b, a) are different keys.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "util/HashTableGeneric.hpp"

namespace HashTable6 {

// Supplies the generic table with the key rules. The text of a key is what gets hashed, so two
// keys that keyEqual accepts must also have the same keyText, or a lookup could miss a stored
// entry.
struct Traits {
  using Key = std::pair<DAE::ComponentRef, DAE::ComponentRef>;
  using Value = DAE::Exp;
  static std::string keyText(const Key& key);
  static bool keyEqual(const Key& a, const Key& b);
  // "{" first ":" second " ," expression "}"
  static std::string entryText(const std::pair<Key, Value>& entry);
  static constexpr const char* name = "HashTable";
  static constexpr const char* addNoUpdCheckName = "HashTable";
  // Governs deletion of a key that the table lacks; HashTable2 to HashTable4 choose LineOnly here
  // and HashTable5 chooses Silent.
  static constexpr GenericHashTable::DeleteAbsent deleteAbsent = GenericHashTable::DeleteAbsent::DumpContent;
};

using Ops = GenericHashTable::Ops<Traits>;
// The references below bind to the Ops members themselves, so a call through this namespace runs
// the generic code with the Traits above.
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
inline constexpr auto& keyEqual = Ops::keyEqual;

}  // namespace HashTable6
