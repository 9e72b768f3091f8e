// The call frame of an interpreted function: one scope named after the
// function, the variables declared in it, the body run, the outputs read
// back. Messages queued during the call are removed again, and the
// environment cache is off while the call runs.
#include "frontend/Cevalfunc.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "runtime/ErrorQueue.hpp"
#include "runtime/OptionsMap.hpp"
#include "runtime/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Cevalfunc {

using Values::Value;

Value convertOutputVarValues(const std::vector<Value>& values) {
  if (values.size() == 1) return values.front();
  return Values::TUPLE{values};
}

std::vector<Value> getOutputVarValues(const std::vector<SCode::Element>& elements, const Env::Env& env) {
  std::vector<Value> values;
  for (const SCode::Element& el : elements) {
    const auto* comp = el.is<SCode::COMPONENT>();
    if (!comp || comp->attributes.direction != Absyn::Direction::OUTPUT) continue;
    try {
      const Lookup::VarResult found =
          Lookup::lookupVar(Env::emptyCache(), env, DAE::CREF_IDENT{comp->name, DAE::ET_OTHER{}, {}});
      if (const auto* v = found.binding.is<Types::VALBOUND>()) values.push_back(v->value);
    } catch (const Failure&) {
    }
  }
  return values;
}

Value cevalUserFunc(const Env::Env& env, const DAE::Exp& callExp, const std::vector<Value>& argValues,
                    const SCode::Class& cls, const std::vector<DAE::Element>&) {
  const auto* call = callExp.is<DAE::CALL>();
  if (!call || cls->partialPrefix || !cls->restriction.is<SCode::FUNCTION>()) fail();
  const auto* parts = cls->classDef.is<SCode::PARTS>();
  if (!parts) fail();
  // The frame holds the function's own declarations only. A function that
  // declares no output of its own but extends another takes its outputs from
  // the base, which this interpreter does not see: its call is left to the
  // other evaluations instead of giving no outputs.
  bool ownOutput = false, extends = false;
  for (const SCode::Element& el : parts->elements) {
    if (const auto* comp = el.is<SCode::COMPONENT>())
      ownOutput = ownOutput || comp->attributes.direction == Absyn::Direction::OUTPUT;
    extends = extends || el.is<SCode::EXTENDS>() != nullptr;
  }
  if (extends && !ownOutput) fail();
  const std::string name = Absyn::pathString(call->path);

  ErrorQueue::setCheckpoint();
  // The cache is off while the call runs and back to what it was after it,
  // so a nested call does not switch it on for the rest of the outer one.
  const bool envCache = OptionsMap::getOption("envCache");
  try {
    // The functions that the call's lookups and elaborations instantiate are
    // kept for reuse while calls are interpreted.
    const Inst::FunctionReuseSpan reuse;
    if (!OptionsMap::setOption("envCache", false)) fail();
    const std::vector<Rule> rules = createReplacementRules(argValues, parts->elements);
    const Table table = generateHashMap(rules, HashTable2::emptyHashTable());
    const Env::Env scope = Env::openScope(env, false, "cevalfunc_" + name);
    const Env::Env declared = extendEnvWithInputArgs(scope, parts->elements, argValues, call->arguments, table);
    const Env::Env final = evaluateAlgorithmsList(declared, parts->algorithms, table);
    const Value result = convertOutputVarValues(getOutputVarValues(parts->elements, final));
    ErrorQueue::rollBack();
    OptionsMap::setOption("envCache", envCache);
    return result;
  } catch (const Failure&) {
  }
  ErrorQueue::rollBack();
  OptionsMap::setOption("envCache", envCache);

  if (!ZubOptions::debugFlag("failtrace")) fail();
  try {
    extendEnvWithInputArgs(env, parts->elements, argValues, call->arguments, HashTable2::emptyHashTable());
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Cevalfunc.extendEnvWithInputArgs failed for function /* " + name + " */");
    fail();
  }
  Debug::fprint("failtrace", "- Cevalfunc.evaluateStatements failed for function /* " + name + " */\n");
  fail();
}

}  // namespace Cevalfunc
