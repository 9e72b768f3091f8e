// translateGraphics: a class of the stored program with its old-style
// graphical annotations converted to the newer form, put back in its place.
#include "interactive/CevalScript/internal.hpp"

#include "interactive/Refactor.hpp"
#include "base/ErrorQueue.hpp"
#include "base/Union.hpp"

namespace CevalScript::detail {

Answer translateGraphics(const Command& c, const Absyn::Path& path) {
  try {
    const Absyn::Class converted = Refactor::refactorClassAt(c.st.program, path);
    const Absyn::Within within = Interactive::buildWithin(path);
    Interactive::Symboltable out = c.st;
    out.program =
        Interactive::updateProgram(Absyn::PROGRAM{{converted}, within, c.st.program->globalBuildTimes}, c.st.program);
    return c.answer(Values::STRING{"Translation of " + Absyn::pathString(path) + " successful.\n"}, out);
  } catch (const Failure&) {
  }
  const std::string queued = ErrorQueue::printMessagesStr();
  return c.answer(Values::STRING{queued.empty() ? "Internal error, translating graphics to new version" : queued});
}

}  // namespace CevalScript::detail
