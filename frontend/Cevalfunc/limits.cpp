// The limits of one evaluation: the depth of nested interpreted calls and the
// calls and loop passes an outermost call runs. An evaluation that recurses
// without end, or loops without end, stops there with a warning naming the
// function instead of exhausting the stack, the memory or the user's time.
#include <string>

#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "model/Error.hpp"

namespace Cevalfunc {

namespace {

struct Budget {
  long depth = 0;
  long passes = 0;
  // The function whose body runs now (null outside every call).
  const std::string* function = nullptr;
  long depthLimit = maxCallDepth;
  long passLimit = maxPasses;
};
Budget budget;
long callsRun = 0;
long givenUp = 0;

[[noreturn]] void giveUp(Error::ErrorID id, const std::string& function, long limit) {
  ++givenUp;
  Error::addMessage(id, {function, std::to_string(limit)});
  fail();
}

}  // namespace

void setEvaluationLimits(long callDepth, long passes) {
  budget.depthLimit = callDepth;
  budget.passLimit = passes;
}

void resetEvaluationLimits() { budget = Budget{}; }

long interpretedCalls() { return callsRun; }

long evaluationsGivenUp() { return givenUp; }

void detail::stopWithError(Error::ErrorID id, const std::vector<std::string>& tokens) {
  ++givenUp;
  Error::addMessage(id, tokens);
  fail();
}

detail::CallCount::CallCount(const std::string& function) : outer_(budget.function) {
  if (budget.depth == 0) budget.passes = 0;
  if (budget.depth >= budget.depthLimit) giveUp(Error::EVALUATION_TOO_DEEP, function, budget.depthLimit);
  if (++budget.passes > budget.passLimit) giveUp(Error::EVALUATION_TOO_LONG, function, budget.passLimit);
  ++budget.depth;
  budget.function = &function;
  ++callsRun;
}

detail::CallCount::~CallCount() {
  --budget.depth;
  budget.function = outer_;
  if (budget.depth == 0) {
    forgetElaborations();
    forgetSpareCaches();
  }
}

long detail::passesSoFar() { return budget.passes; }

long evaluationPasses() { return budget.passes; }

void detail::countLoopPass() {
  if (++budget.passes > budget.passLimit && budget.function)
    giveUp(Error::EVALUATION_TOO_LONG, *budget.function, budget.passLimit);
}

}  // namespace Cevalfunc
