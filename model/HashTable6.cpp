// HashTable6's keys: ordered pairs of typed references, hashed by the text
// "first,second".
#include "model/HashTable6.hpp"

#include "model/Exp.hpp"

namespace HashTable6 {

std::string Traits::keyText(const Key& key) {
  return Exp::printComponentRefStr(key.first) + "," + Exp::printComponentRefStr(key.second);
}

bool Traits::keyEqual(const Key& a, const Key& b) {
  return Exp::crefEqual(a.first, b.first) && Exp::crefEqual(a.second, b.second);
}

std::string Traits::entryText(const std::pair<Key, Value>& entry) {
  return "{" + Exp::printComponentRefStr(entry.first.first) + ":" + Exp::printComponentRefStr(entry.first.second) +
         " ," + Exp::printExpStr(entry.second) + "}";
}

}  // namespace HashTable6
