// HashTableCG's keys: typed references, as in HashTable.
#include "frontend/HashTableCG.hpp"

#include "model/Exp.hpp"
#include "base/Builtin.hpp"

namespace HashTableCG {

std::string Traits::keyText(const Key& key) { return Exp::printComponentRefStr(key); }

// Keys that are equal here need the same keyText, or the hash would separate them.
bool Traits::keyEqual(const Key& a, const Key& b) { return Exp::crefEqual(a, b); }

// Keeps the order of the list and prints repeated pairs again; an empty list prints nothing.
void printList(const std::vector<std::pair<DAE::ComponentRef, DAE::ComponentRef>>& pairs) {
  for (const auto& [x, y] : pairs)
    print("    " + Exp::printComponentRefStr(x) + " = " + Exp::printComponentRefStr(y) + "\n");
}

}  // namespace HashTableCG
