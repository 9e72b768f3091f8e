// HashTable2's keys: typed references, as in HashTable; values are
// expressions.
#include "model/HashTable2.hpp"

#include "model/Exp.hpp"

namespace HashTable2 {

std::string Traits::keyText(const Key& key) { return Exp::printComponentRefStr(key); }

bool Traits::keyEqual(const Key& a, const Key& b) { return Exp::crefEqual(a, b); }

std::string Traits::entryText(const std::pair<Key, Value>& entry) {
  return "{" + Exp::printComponentRefStr(entry.first) + ",{" + Exp::printExpStr(entry.second) + "}}";
}

}  // namespace HashTable2
