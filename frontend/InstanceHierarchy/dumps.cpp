// Text dumps of the instance tree, on standard output.
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "model/Types.hpp"
#include "base/Builtin.hpp"
#include "util/Util.hpp"

namespace InstanceHierarchy {

// Recurses with dumpInstance, and each of the two adds one to the level, so nesting deepens by two
// per generation: started at 0, top instances are indented at 1, their children at 3 and
// grandchildren at 5. No line feed follows the last sibling, and an empty list prints nothing.
void dumpInstanceHierarchy(const Instances& hierarchy, long level) {
  // Siblings are separated by one line feed; each prints one level deeper.
  for (size_t i = 0; i < hierarchy.size(); ++i) {
    if (i > 0) print("\n");
    dumpInstance(hierarchy[i], level + 1);
  }
}

void dumpInstance(const Instance& instance, long level) {
  const INSTANCE& i = *instance.operator->();
  // The leading :: keeps the call to this namespace's printElementStr; unqualified, the argument's
  // type would also bring in SCode::printElementStr.
  print(Dump::indentStr(level) + "+" + "I(" + Dump::printComponentRefStr(i.name) + ", el: " +
        ::InstanceHierarchy::printElementStr(i.element.element));
  print(", ty: ");
  printTypeOpt(i.element.ty);
  print(", is/os: ");
  printFaceOpt(i.element.face);
  print(")");
  printInstanceConnects(i.connects, level + 1);
  if (!i.children.empty()) {
    // Ends the parent's line here, since the list dump puts line feeds only between siblings, not
    // before the first.
    print("\n");
    dumpInstanceHierarchy(i.children, level + 1);
  }
}

void printInstanceConnects(const CONNECTS& connects, long level) {
  if (connects.equations.empty() && connects.references.empty()) return;
  // The separator starts with the line feed, so printing it once in front also moves the first
  // equation off the instance's line.
  const std::string sep = "\n" + Dump::indentStr(level) + "+";
  std::vector<std::string> eqs, refs;
  for (const SCode::EEquation& e : connects.equations) eqs.push_back(SCode::equationStr(e));
  for (const Absyn::ComponentRef& r : connects.references) refs.push_back(Dump::printComponentRefStr(r));
  print(sep + Util::stringDelimitList(eqs, sep));
  print(Util::stringDelimitList(refs, ", "));
}

void printTypeOpt(const std::optional<Types::Type>& ty) { print(ty ? Types::printTypeStr(*ty) : "NONE()"); }

void printFaceOpt(const std::optional<Connect::Face>& face) {
  if (!face) print("NONE()");
  else print(*face == Connect::Face::INSIDE ? "INSIDE" : "OUTSIDE");
}

void printInnerOuterOpt(const std::optional<Absyn::InnerOuter>& innerOuter) {
  print(innerOuter ? Dump::unparseInnerouterStr(*innerOuter) : "NONE()");
}

void printPathOpt(const std::optional<Absyn::Path>& path) { print(path ? Absyn::pathString(*path) : "NONE()"); }

}  // namespace InstanceHierarchy
