// HashTable4's keys: typed expressions, hashed by their text and compared
// structurally.
#include "model/HashTable4.hpp"

#include "model/Exp.hpp"

namespace HashTable4 {

std::string Traits::keyText(const Key& key) { return Exp::printExpStr(key); }

bool Traits::keyEqual(const Key& a, const Key& b) { return Exp::expEqual(a, b); }

}  // namespace HashTable4
