// HashTable5's keys: syntax-tree references, hashed by their source text.
#include "model/HashTable5.hpp"

#include "model/Dump.hpp"

namespace HashTable5 {

std::string Traits::keyText(const Absyn::ComponentRef& key) { return Dump::printComponentRefStr(key); }

bool Traits::keyEqual(const Absyn::ComponentRef& a, const Absyn::ComponentRef& b) {
  return Absyn::crefEqual(a, b);
}

std::string Traits::entryText(const std::pair<Absyn::ComponentRef, long>& entry) {
  return "{" + Dump::printComponentRefStr(entry.first) + "," + std::to_string(entry.second) + "}";
}

}  // namespace HashTable5
