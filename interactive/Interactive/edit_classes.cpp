// Deleting a class of the stored program, top-level or inside another class,
// and the class path helpers.
#include <utility>

#include "frontend/Inst/instantiation.hpp"
#include "interactive/Interactive.hpp"
#include "interactive/Interactive/edit.hpp"
#include "model/Error.hpp"

namespace Interactive {

std::vector<Absyn::Class> deleteClassFromList(const Absyn::Class& cls, const std::vector<Absyn::Class>& classes) {
  std::vector<Absyn::Class> out = classes;
  for (auto it = out.begin(); it != out.end(); ++it)
    if ((*it)->name == cls->name) {
      out.erase(it);
      break;
    }
  return out;
}

// A class found in a protected section is removed from that section; the
// reply is "false" whenever nothing was removed.
std::pair<std::string, Absyn::Program> deleteClass(const Absyn::Path& path, const Absyn::Program& program) {
  try {
    const Absyn::Class cls = getPathedClassInProgram(path, program);
    if (path.is<Absyn::IDENT>()) {
      std::vector<Absyn::Class> classes = deleteClassFromList(cls, program->classes);
      return {"true", Absyn::PROGRAM{std::move(classes), program->within_, program->globalBuildTimes}};
    }
    const Absyn::Path parent = Absyn::stripLast(path);
    const Absyn::Class parentClass = getPathedClassInProgram(parent, program);
    const Absyn::Class newParent = removeInnerClass(cls, parentClass);
    if (newParent == parentClass) return {"false", program};
    const Absyn::Within within = buildWithin(parent);
    return {"true", updateStoredProgram(Absyn::PROGRAM{{newParent}, within, program->globalBuildTimes}, program)};
  } catch (const Failure&) {
    return {"false", program};
  }
}

Absyn::Path joinPaths(const std::string& name, const Absyn::Path& path) {
  return Absyn::joinPaths(path, Absyn::IDENT{name});
}

Absyn::Path absynCheckFullyQualified(const Absyn::Path& path, const Env::Env& env) {
  return Inst::makeFullyQualified(Env::emptyCache(), env, path).second;
}

}  // namespace Interactive
