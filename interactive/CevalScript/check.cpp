// The check of one class: instantiated, a model lowered at elimination level
// 0, and the reply text with the counts of the lowered system or the queued
// messages. Nothing is stored in the session (the instantiated class is not
// kept either).
#include "backend/DAELow.hpp"
#include "model/DAEUtil.hpp"
#include "frontend/Inst.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/SCodeUtil.hpp"
#include "interactive/CevalScript/internal.hpp"
#include "base/Builtin.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace CevalScript::detail {

namespace {

// Sets the elimination level for the span of a scope and puts the previous
// one back on every exit.
class EliminationLevel {
 public:
  explicit EliminationLevel(long level) : saved_(ZubOptions::eliminationLevel()) {
    ZubOptions::setEliminationLevel(level);
  }
  ~EliminationLevel() { ZubOptions::setEliminationLevel(saved_); }
  EliminationLevel(const EliminationLevel&) = delete;
  EliminationLevel& operator=(const EliminationLevel&) = delete;

 private:
  long saved_;
};

bool isFunction(const Absyn::Path& path, const Interactive::Symboltable& st) {
  try {
    return storedClass(path, st)->restriction.is<Absyn::R_FUNCTION>() != nullptr;
  } catch (const Failure&) {
    return false;
  }
}

void startCheck() {
  ErrorQueue::getMessagesStr();
  PrintBuffer::clearError();
}

Answer checkClass(const Command& c, const Absyn::Path& path, const Absyn::Program& total) {
  startCheck();
  const SCode::Program simplified = SCodeUtil::translateAbsyn2SCode(total);
  Inst::EnvDaeResult r = Inst::instantiateClass(c.cache, InstanceHierarchy::emptyInstHierarchy, simplified, path);
  const DAE::DAElist dae = DAEUtil::transformIfEqToExpr(r.dae, false);
  // An error queued while the model is lowered (an element that lowering
  // drops, such as an initial algorithm) fails the check as it fails a
  // translation: the reply is the queued messages.
  const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
  DAELow::DAELow dlow = [&] {
    EliminationLevel level(0);
    return DAELow::lower(dae, false, true);
  }();
  require(!ErrorQueue::errorQueuedSince(mark));
  Debug::fcall("dumpdaelow", [](const DAELow::DAELow& d) { DAELow::dump(d); }, dlow);
  const std::string name = Absyn::pathString(path);
  const std::string equations = intString(DAELow::equationSize(dlow.orderedEqs));
  const std::string variables = intString(dlow.orderedVars.numberOfVars);
  const std::string trivial = intString(DAELow::countSimpleEquations(dlow.orderedEqs));
  const std::string queued = ErrorQueue::printMessagesStr();
  return {r.cache,
          Values::STRING{"Check of " + name + " completed successfully.\n\n" + queued + "\nClass " + name + " has " +
                         equations + " equation(s) and " + variables + " variable(s).\n" + trivial +
                         " of these are trivial equation(s).\n"},
          c.st};
}

Answer checkFunction(const Command& c, const Absyn::Path& path, const Absyn::Program& total) {
  startCheck();
  const SCode::Program simplified = SCodeUtil::translateAbsyn2SCode(total);
  Inst::EnvDaeResult r =
      Inst::instantiateFunctionImplicit(c.cache, InstanceHierarchy::emptyInstHierarchy, simplified, path);
  const std::string name = Absyn::pathString(path);
  return {r.cache, Values::STRING{"Check of " + name + " completed successfully.\n\n" + ErrorQueue::printMessagesStr() + "\n"},
          c.st};
}

}  // namespace

Answer checkModel(const Command& c, const Absyn::Path& path) {
  try {
    const Absyn::Program total = Interactive::getTotalProgram(path, c.st.program);
    return isFunction(path, c.st) ? checkFunction(c, path, total) : checkClass(c, path, total);
  } catch (const Failure&) {
  }
  const std::string queued = ErrorQueue::printMessagesStr();
  if (queued.empty()) return c.answer(Values::STRING{"Internal error, check of model failed with no error message."});
  return c.answer(Values::STRING{queued});
}

}  // namespace CevalScript::detail
