// The small helpers of the build commands: the directory of a class's file,
// the makefile name, the noclean word, and the verdict of a check.
#include <cstdio>

#include "interactive/CevalScript.hpp"
#include "frontend/Ceval/compiled.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/Settings.hpp"
#include "platform/System.hpp"
#include "base/Union.hpp"
#include "model/ModUtil.hpp"

namespace CevalScript {

// A failing platform query counts as not Windows, so callers can join the result to a path without
// handling failure.
std::string winCitation() {
  try {
    return System::platform() == "WIN32" ? "\"" : "";
  } catch (const Failure&) {
    return "";
  }
}

// With "/" as delimiter, "/a/b/M.mo" gives "/a/b", while a bare "M.mo" gives "" at once. The work
// directory is used only when the first attempt fails, for instance because the class is not
// found.
std::string getFileDir(const Absyn::ComponentRef& cref, const Absyn::Program& program) {
  try {
    const Absyn::Class cls = Interactive::getPathedClassInProgram(Absyn::crefToPath(cref), program);
    const std::string& file = cls->info.fileName;
    const std::string delimiter = System::pathDelimiter();
    const size_t last = file.rfind(delimiter.front());
    return last == std::string::npos ? "" : file.substr(0, last);
  } catch (const Failure&) {
  }
  try {
    const std::string q = winCitation();
    // Quotes already around the installation directory are trimmed first, so that the added pair
    // encloses the whole path, "/work" included.
    return q + System::trim(Settings::getInstallationDirectoryPath(), "\"") + "/work" + q;
  } catch (const Failure&) {
  }
  return "";
}

// The expression is not evaluated: anything but a literal true gives "".
std::string extractNoCleanCommand(const DAE::Exp& exp) {
  const auto* b = exp.is<DAE::BCONST>();
  return b && b->value ? "noclean" : "";
}

std::string generateMakefilename(const std::string& prefix) { return prefix + ".makefile"; }

std::string failOrSuccess(const std::string& reply) {
  return System::stringFind(reply, "successfully") >= 0 ? "OK" : "FAILED!";
}

// A.B.C gives within A.B; a single identifier has no parent to strip to, so it is top level.
Absyn::Within getWithinStatement(const Absyn::Path& path) {
  if (path.is<Absyn::IDENT>()) return Absyn::TOP{};
  return Absyn::WITHIN{Absyn::stripLast(path)};
}

// The target travels unchanged through each visit. A class C visited inside A.B is compared as
// A.B.C, so a class of the same name elsewhere keeps its build times.
std::tuple<Absyn::Class, std::optional<Absyn::Path>, Absyn::Path> setBuildTimeVisitor(
    const std::tuple<Absyn::Class, std::optional<Absyn::Path>, Absyn::Path>& visit) {
  const auto& [cls, enclosing, target] = visit;
  const Absyn::Path own = enclosing ? Absyn::joinPaths(*enclosing, Absyn::IDENT{cls->name})
                                    : Absyn::Path(Absyn::IDENT{cls->name});
  if (!ModUtil::pathEqual(own, target)) return visit;
  // The stamp goes on a copy, leaving the visited class as it was.
  Absyn::CLASS stamped = cls.as<Absyn::CLASS>();
  stamped.info.buildTimes = Absyn::setTimeStampBool(stamped.info.buildTimes, false);
  return {Absyn::Class(stamped), enclosing, target};
}

// The name comes first but ends up last: "C" with parent A.B gives A.B.C.
Absyn::Path joinPaths(const std::string& name, const Absyn::Path& parent) {
  return Absyn::joinPaths(parent, Absyn::IDENT{name});
}

}  // namespace CevalScript
