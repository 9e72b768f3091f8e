// HashTable's keys: typed references, hashed by their printed text and
// compared with the reference equality (which ignores the types inside).
#include "frontend/HashTable.hpp"

#include "model/Exp.hpp"
#include "base/Builtin.hpp"

namespace HashTable {

std::string Traits::keyText(const Key& key) { return Exp::printComponentRefStr(key); }

bool Traits::keyEqual(const Key& a, const Key& b) { return Exp::crefEqual(a, b); }

std::string Traits::entryText(const std::pair<Key, Value>& entry) {
  return "{" + Exp::printComponentRefStr(entry.first) + "," + std::to_string(entry.second) + "}";
}

void test() {
  auto ident = [](const char* name) -> DAE::ComponentRef { return DAE::CREF_IDENT{name, DAE::ET_OTHER{}, {}}; };
  const DAE::ComponentRef a = ident("a"), b = ident("b"), c = ident("c"), q = ident("q"), cc = ident("cc");
  auto show = [](const char* label, const DAE::ComponentRef& key, const HashTable& t) {
    print(label);
    const long v = get(key, t);
    print(std::to_string(v));
    print("\n");
  };
  HashTable t = emptyHashTable();
  t = add({a, 2}, t);
  t = add({b, 4}, t);
  t = add({c, 6}, t);
  dumpHashTable(t);
  show("b =", b, t);
  show("a =", a, t);
  show("c =", c, t);
  t = add({c, 66}, t);
  t = add({a, 22}, t);
  t = add({q, 123}, t);
  show("b' =", b, t);
  show("a' =", a, t);
  show("c' =", c, t);
  dumpHashTable(t);
  t = delete_(c, t);
  t = add({cc, 567}, t);
  dumpHashTable(t);
  // c was deleted: this lookup fails, and so does the self-check.
  show("c' =", c, t);
}

}  // namespace HashTable
