// The one-line text of an element in the dump of an instance.
#include <string>

#include "model/Dump.hpp"
#include "frontend/InstanceHierarchy.hpp"

namespace InstanceHierarchy {

// Tests the element kinds in turn and returns one line without a line feed. A class shows only its
// name, as in "class A ... end A;", because the tree dump prints its contents as child instances.
std::string printElementStr(const SCode::Element& element) {
  if (const auto* e = element.is<SCode::EXTENDS>()) return "extends " + Absyn::pathString(e->path) + ";";
  if (const auto* c = element.is<SCode::CLASSDEF>()) return "class " + c->name + " ... end " + c->name + ";";
  if (const auto* i = element.is<SCode::IMPORT>()) return "import " + Absyn::printImportString(i->import_) + ";";
  if (const auto* c = element.is<SCode::COMPONENT>())
    return SCode::unparseVariability(c->attributes.variability) + " " + Dump::unparseTypeSpec(c->typeSpec) + " " +
           c->name + SCode::printModStr(c->modifications) + "; baseclass: " + SCode::unparseOptPath(c->baseClassPath) +
           ";";
  // Reached once the four kinds above are ruled out; a further kind of element needs its own
  // branch before this.
  const auto& u = element.as<SCode::DEFINEUNIT>();
  return "defineunit " + u.name + ";";
}

}  // namespace InstanceHierarchy
