// HashTable3's keys: typed references, as in HashTable.
#include "model/HashTable3.hpp"

#include "model/Exp.hpp"

namespace HashTable3 {

std::string Traits::keyText(const Key& key) { return Exp::printComponentRefStr(key); }

bool Traits::keyEqual(const Key& a, const Key& b) { return Exp::crefEqual(a, b); }

}  // namespace HashTable3
