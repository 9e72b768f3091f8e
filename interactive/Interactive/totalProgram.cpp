// Extraction of the total program of a model.
#include "interactive/Interactive.hpp"
#include "runtime/Union.hpp"
#include "runtime/ZubOptions.hpp"

namespace Interactive {

namespace {

// The dependency road of the debug flag usedep: the classes the model reaches
// through the simplified classes and the environment of the instantiation.
// The instantiation's environment is not built yet, so the road fails and the
// whole program is taken.
Absyn::Program getTotalProgram2(const Absyn::Path&, const Absyn::Program&) { fail(); }

}  // namespace

Absyn::Program getTotalProgram(const Absyn::Path& path, const Absyn::Program& program) {
  if (ZubOptions::debugFlag("usedep")) {
    try {
      return getTotalProgram2(path, program);
    } catch (const Failure&) {
    }
  }
  return program;
}

Absyn::Program getTotalProgramLastClass(const Absyn::Program& program) {
  const auto& classes = program.as<Absyn::PROGRAM>().classes;
  require(!classes.empty());
  return getTotalProgram(Absyn::IDENT{classes.back()->name}, program);
}

}  // namespace Interactive
