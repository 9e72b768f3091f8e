// The inner-component table: keys are instance names compared by their text
// without subscripts.
#include "model/Exp.hpp"
#include "frontend/InstanceHierarchy.hpp"

namespace InstanceHierarchy {

std::string InstHierarchyHashTableTraits::keyText(const DAE::ComponentRef& key) { return Exp::crefStr(key); }

bool InstHierarchyHashTableTraits::keyEqual(const DAE::ComponentRef& a, const DAE::ComponentRef& b) {
  return Exp::crefStr(a) == Exp::crefStr(b);
}

std::string InstHierarchyHashTableTraits::entryText(const std::pair<DAE::ComponentRef, Value>& entry) {
  return "{" + Exp::crefStr(entry.first) + ", " + SCode::printElementStr(entry.second.first) + "}\n";
}

}  // namespace InstanceHierarchy
