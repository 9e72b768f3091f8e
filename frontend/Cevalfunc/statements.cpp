// The statement interpreter: the sections and statements of a function body
// run over the function environment, which each statement gives back
// changed. Every expression is elaborated afresh, has record-argument fields
// replaced and is evaluated.
#include <algorithm>

#include "model/Dump.hpp"
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ValuesUtil.hpp"

namespace Cevalfunc {

using Values::Value;

namespace {

DAE::Exp elaborate(const Env::Env& env, const Absyn::Exp& e, bool doVect,
                   Types::Properties* props = nullptr) {
  // One pointer captured: the elaboration is held without an allocation.
  struct Arguments {
    const Env::Env& env;
    const Absyn::Exp& e;
    bool doVect;
  } args{env, e, doVect};
  detail::Elaboration r = detail::keptElaboration(env, e, doVect, [a = &args] {
    auto [c, typed, p, st, dae] = Static::elabExp(detail::StepCache(), a->env, a->e, true, std::nullopt, a->doVect);
    return detail::Elaboration{typed, p};
  });
  if (props) *props = r.props;
  return r.typed;
}

Value evaluate(const Env::Env& env, const DAE::Exp& typed) {
  // A literal is its own value (the else branch's true): no cache is made
  // for it.
  if (const auto* b = typed.is<DAE::BCONST>()) return Values::BOOL{b->value};
  if (const auto* i = typed.is<DAE::ICONST>()) return Values::INTEGER{i->value};
  if (const auto* r = typed.is<DAE::RCONST>()) return Values::REAL{r->value};
  return std::get<1>(Ceval::ceval(detail::StepCache(), env, typed, true, std::nullopt, std::nullopt,
                                  Ceval::ReportMode::REPORT));
}

Env::Env evaluateAssert(const Env::Env& env, const Absyn::FUNCTIONARGS& args) {
  const Absyn::Exp& condition = args.args[0];
  const Absyn::Exp& message = args.args[1];
  try {
    // The replacement table is not applied to the condition.
    if (evaluate(env, elaborate(env, condition, true)) == Value(Values::BOOL{true})) return env;
  } catch (const Failure&) {
  }
  const Value text = evaluate(env, elaborate(env, message, true));
  Error::addMessage(Error::ASSERT_FAILED, {text.as<Values::STRING>().string});
  fail();
}

// The types of a call's outputs; anything else fails.
const std::vector<Types::Type>& outputTypes(const Types::Properties& props) {
  return Types::getPropType(props).kind.as<Types::T_TUPLE>().elementTypes;
}

// An Integer power assigned to a Real variable is wanted as a Real: for a
// negative exponent its value is the Real power, as in compiled code.
DAE::Exp wantedAsReal(const Env::Env& env, const Absyn::Exp& target, DAE::Exp typed) {
  const auto* b = typed.is<DAE::BINARY>();
  if (!b || !b->op.is<DAE::POW>() || !b->op.as<DAE::POW>().type.is<DAE::ET_INT>()) return typed;
  const auto* c = target.as<Absyn::CREF>().componentRef.is<Absyn::CREF_IDENT>();
  if (!c) return typed;
  const Types::Var* v = interpreterVariable(env, c->name);
  if (!v || !Types::isRealOrSubTypeReal(Types::arrayElementType(v->type))) return typed;
  return DAE::CAST{DAE::ET_REAL{}, std::move(typed)};
}

// A value assigned to a whole variable has the sizes the variable was
// declared with, as compiled code requires: a value of other sizes stops the
// call with the message, where storing it would hand it back as the result.
// A target with subscripts or fields is left to the assignment itself.
void requireDeclaredSizes(const Env::Env& env, const Absyn::Exp& target, const Value& value,
                          const Absyn::Exp& expression) {
  const auto* cref = target.is<Absyn::CREF>();
  const auto* id = cref ? cref->componentRef.is<Absyn::CREF_IDENT>() : nullptr;
  if (!id || !id->subscripts.empty()) return;
  const Types::Var* variable = interpreterVariable(env, id->name);
  if (!variable) return;
  // The sizes of the type come innermost first.
  std::vector<long> declared = Types::flattenArrayType(variable->type).second;
  std::reverse(declared.begin(), declared.end());
  for (long d : declared)
    if (d < 0) return;
  const std::vector<long> given = ValuesUtil::arraySizes(value);
  if (given == declared) return;
  // An empty array tells no sizes below its first dimension.
  if (!given.empty() && given.back() == 0 && given.size() < declared.size() &&
      std::equal(given.begin(), given.end(), declared.begin()))
    return;
  std::string sizes;
  for (long d : declared) sizes += (sizes.empty() ? "" : ", ") + std::to_string(d);
  detail::stopWithError(Error::ARRAY_DIMENSION_MISMATCH,
                        {Dump::printExpStr(expression), Types::unparseType(Types::typeOfValue(value)), sizes});
}

Env::Env evaluateAssign(const Env::Env& env, const Absyn::ALG_ASSIGN& a, const Table& table) {
  if (a.assignComponent.is<Absyn::CREF>()) {
    Types::Properties props = Types::PROP{{Types::T_NOTYPE{}, std::nullopt}, Types::Const::C_VAR};
    DAE::Exp typed = elaborate(env, a.value, false, &props);
    // A call of several outputs gives the target its first.
    const bool severalOutputs = !props.is<Types::PROP>();
    if (severalOutputs) outputTypes(props);
    typed = replaceComplex(typed, table);
    if (!severalOutputs) typed = wantedAsReal(env, a.assignComponent, std::move(typed));
    const Value v = evaluate(env, typed);
    if (!severalOutputs) {
      requireDeclaredSizes(env, a.assignComponent, v, a.value);
      return setValue(v, env, a.assignComponent);
    }
    const std::vector<Value>& outputs = v.as<Values::TUPLE>().elements;
    if (outputs.empty()) fail();
    // A wildcard drops them all, as the padded tuple (_, _, ...) does.
    if (a.assignComponent.as<Absyn::CREF>().componentRef.is<Absyn::WILD>()) return env;
    requireDeclaredSizes(env, a.assignComponent, outputs.front(), a.value);
    return setValue(outputs.front(), env, a.assignComponent);
  }
  const auto& targets = a.assignComponent.as<Absyn::TUPLE>().expressions;
  Types::Properties props = Types::PROP{{Types::T_NOTYPE{}, std::nullopt}, Types::Const::C_VAR};
  DAE::Exp typed = elaborate(env, a.value, true, &props);
  typed = replaceComplex(typed, table);
  std::vector<Types::Type> types = outputTypes(props);
  std::vector<Value> values = evaluate(env, typed).as<Values::TUPLE>().elements;
  // Fewer targets than outputs take the first outputs; more are refused.
  if (targets.size() < types.size() && types.size() == values.size()) {
    types.resize(targets.size());
    values.resize(targets.size());
  }
  for (size_t k = 0; k < targets.size() && k < values.size(); ++k)
    requireDeclaredSizes(env, targets[k], values[k], a.value);
  return setValues(targets, types, values, env);
}

}  // namespace

// Each step gives the environment the next one runs in; the one given is
// not copied for the first.
Env::Env evaluateAlgorithmsList(const Env::Env& env0, const std::vector<SCode::Algorithm>& sections,
                                const Table& table) {
  if (sections.empty()) return env0;
  Env::Env env = evaluateAlgorithms(env0, sections.front().statements, table);
  for (size_t k = 1; k < sections.size(); ++k) env = evaluateAlgorithms(env, sections[k].statements, table);
  return env;
}

Env::Env evaluateAlgorithms(const Env::Env& env0, const std::vector<Absyn::Algorithm>& statements,
                            const Table& table) {
  if (statements.empty()) return env0;
  size_t k = 0;
  try {
    Env::Env env = evaluateAlgorithm(env0, statements.front(), table);
    for (k = 1; k < statements.size(); ++k) env = evaluateAlgorithm(env, statements[k], table);
    return env;
  } catch (const Failure&) {
    // One line for the failing statement and one for each before it.
    for (size_t l = 0; l <= k; ++l) Debug::fprint("failtrace", "- Cevalfunc.evaluateAlgorithms failed\n");
    fail();
  }
}

Env::Env evaluateConditionalStatement2(const std::vector<Absyn::AlgorithmItem>& items,
                                       const Env::Env& env0, const Table& table) {
  std::optional<Env::Env> env;
  for (const Absyn::AlgorithmItem& item : items)
    if (const auto* i = item.is<Absyn::ALGORITHMITEM>()) env = evaluateAlgorithm(env ? *env : env0, i->algorithm_, table);
  return env ? std::move(*env) : env0;
}

Value evaluateSingleExpression(const Absyn::Exp& exp, const Env::Env& env,
                               const std::optional<Types::Type>& expectedType, const Table& table) {
  try {
    Types::Properties props = Types::PROP{{Types::T_NOTYPE{}, std::nullopt}, Types::Const::C_VAR};
    DAE::Exp typed = elaborate(env, exp, false, &props);
    if (expectedType) {
      const auto& p = props.as<Types::PROP>();
      typed = Types::matchType(typed, p.type, *expectedType, true).first;
    }
    typed = replaceComplex(typed, table);
    return evaluate(env, typed);
  } catch (const Failure&) {
  }
  Debug::fprint("failtrace", "- Cevalfunc.evaluateSingleExpression failed\n");
  fail();
}

namespace {

// Whether the branch of the condition is taken; a condition that is not
// Boolean is reported and fails.
bool ifBranch(const Absyn::Exp& condition, const std::vector<Absyn::AlgorithmItem>&, const Env::Env& env,
              const Table& table) {
  const Value v = evaluateSingleExpression(condition, env, std::nullopt, table);
  const auto* b = v.is<Values::BOOL>();
  if (!b) {
    const DAE::Exp typed = elaborate(env, condition, false);
    Error::addMessage(Error::IF_CONDITION_TYPE_ERROR,
                      {Exp::printExpStr(typed), Types::unparseType(Types::typeOfValue(v))});
    fail();
  }
  return b->boolean;
}

}  // namespace

Env::Env evaluateIfStatementLst(
    const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& branches,
    const Env::Env& env, const Table& table) {
  for (const auto& [condition, items] : branches)
    if (ifBranch(condition, items, env, table)) return evaluateConditionalStatement2(items, env, table);
  return env;
}

Env::Env evaluateAlgorithm(const Env::Env& env, const Absyn::Algorithm& statement, const Table& table) {
  if (const auto* a = statement.is<Absyn::ALG_ASSIGN>()) return evaluateAssign(env, *a, table);
  if (const auto* i = statement.is<Absyn::ALG_IF>()) {
    if (ifBranch(i->ifExp, i->trueBranch, env, table)) return evaluateConditionalStatement2(i->trueBranch, env, table);
    for (const auto& [condition, items] : i->elseIfAlgorithmBranch)
      if (ifBranch(condition, items, env, table)) return evaluateConditionalStatement2(items, env, table);
    // The else branch is a last branch whose condition is the literal true,
    // which elaborates and evaluates to true without an effect: it is taken.
    return evaluateConditionalStatement2(i->elseBranch, env, table);
  }
  if (const auto* f = statement.is<Absyn::ALG_FOR>()) return detail::evaluateFor(env, *f, table);
  if (const auto* w = statement.is<Absyn::ALG_WHILE>()) {
    const Value v = evaluateSingleExpression(w->boolExpr, env, std::nullopt, table);
    return evaluateConditionalStatement(v, w->boolExpr, w->whileBody, env, table);
  }
  if (const auto* n = statement.is<Absyn::ALG_NORETCALL>()) {
    const auto* name = n->functionCall.is<Absyn::CREF_IDENT>();
    const auto* args = n->functionArgs.is<Absyn::FUNCTIONARGS>();
    if (name && name->name == "assert" && args && args->args.size() == 2)
      return evaluateAssert(env, *args);
  }
  fail();
}

}  // namespace Cevalfunc
