// translateGraphics: a class of the stored program with its old-style
// graphical annotations converted to the newer form, put back in its place.
#include "interactive/CevalScript/internal.hpp"

#include "frontend/SCodeUtil/skipped.hpp"
#include "interactive/Refactor.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"

namespace CevalScript::detail {

Answer translateGraphics(const Command& c, const Absyn::Path& path) {
  try {
    // A class a load kept with part of its text skipped is changed by no edit.
    const std::vector<SCodeUtil::NotLoadedWhole> broken =
        SCodeUtil::notLoadedWhole(Interactive::getPathedClassInProgram(path, c.st.program), path);
    if (!broken.empty()) {
      Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::pathString(broken.front().path),
                                              "it was not loaded whole (" + SCodeUtil::describe(broken.front().where) +
                                                  "), and the edit would lose that text"});
      fail();
    }
    const Absyn::Class converted = Refactor::refactorClassAt(c.st.program, path);
    const Absyn::Within within = Interactive::buildWithin(path);
    Interactive::Symboltable out = c.st;
    out.program =
        Interactive::updateProgram(Absyn::PROGRAM{{converted}, within, c.st.program->globalBuildTimes}, c.st.program);
    // Nor is a class around it (a package.mo that did not parse, whose
    // package holds the class converted) given a new node.
    for (const SCodeUtil::NotLoadedWhole& n : SCodeUtil::notLoadedWhole(c.st.program)) {
      bool kept = false;
      try {
        kept = Interactive::getPathedClassInProgram(n.path, out.program)
                   .sameNode(Interactive::getPathedClassInProgram(n.path, c.st.program));
      } catch (const Failure&) {
      }
      if (kept) continue;
      Error::addMessage(Error::EDIT_REFUSED, {"Class " + Absyn::pathString(n.path),
                                              "it was not loaded whole (" + SCodeUtil::describe(n.where) +
                                                  "), and the edit would lose that text"});
      fail();
    }
    return c.answer(Values::STRING{"Translation of " + Absyn::pathString(path) + " successful.\n"}, out);
  } catch (const Failure&) {
  }
  const std::string queued = ErrorQueue::printMessagesStr();
  return c.answer(Values::STRING{queued.empty() ? "Internal error, translating graphics to new version" : queued});
}

}  // namespace CevalScript::detail
