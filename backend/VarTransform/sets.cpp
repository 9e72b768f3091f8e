// Building and listing replacement sets.
#include "backend/Exp.hpp"
#include "backend/VarTransform.hpp"

namespace VarTransform {

// Both tables start out empty, so a lookup in either finds nothing.
VariableReplacements emptyReplacements() {
  return VariableReplacements{HashTable2::emptyHashTable(), HashTable3::emptyHashTable()};
}

// Reads the keys of forwardTable alone; the second table is not consulted.
std::vector<DAE::ComponentRef> replacementSources(const VariableReplacements& repl) {
  return HashTable2::hashTableKeyList(repl.forwardTable);
}

std::vector<DAE::ComponentRef> replacementTargets(const VariableReplacements& repl) {
  std::vector<DAE::ComponentRef> out;
  // A component reference used by several targets is listed once for each occurrence found,
  // because nothing here removes duplicates.
  for (const DAE::Exp& target : HashTable2::hashTableValueList(repl.forwardTable)) {
    std::vector<DAE::ComponentRef> crefs = Exp::getCrefFromExp(target);
    out.insert(out.end(), crefs.begin(), crefs.end());
  }
  return out;
}

}  // namespace VarTransform
