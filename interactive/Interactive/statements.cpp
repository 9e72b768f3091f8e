// The interpreter of interactive algorithm statements: assignments to
// session variables, if, for and while statements and assert, each
// expression elaborated and evaluated against the session state.
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "model/Dump.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "interactive/Interactive/variables.hpp"
#include "base/ErrorQueue.hpp"
#include "model/Error.hpp"

namespace Interactive {

namespace {

using Branches = std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>;

struct Elaborated {
  Env::Env env;
  Env::Cache cache;
  DAE::Exp exp;
  Types::Properties props;
  Symboltable table;
};

Elaborated elaborate(const Env::Env& env, const Env::Cache& cache, const Absyn::Exp& exp, const Symboltable& st) {
  auto [c, typed, props, table, dae] = Static::elabExp(cache, env, exp, true, st, true);
  if (!table) fail();
  return {env, c, typed, props, *table};
}

std::pair<Values::Value, Symboltable> evaluate(const Elaborated& e) {
  const Ceval::ScriptStatementEvaluation reportIndexErrors(true);
  auto [c, value, table] = Ceval::ceval(e.cache, e.env, e.exp, true, e.table, std::nullopt, Ceval::ReportMode::REPORT);
  if (!table) fail();
  return {value, *table};
}

Elaborated elaborate(const Absyn::Exp& exp, const Symboltable& st) {
  return elaborate(buildEnvFromSymboltable(st), Env::emptyCache(), exp, st);
}

std::string getIdentFromTupleCrefexp(const Absyn::Exp& exp) {
  if (const auto* c = exp.is<Absyn::CREF>())
    if (const auto* id = c->componentRef.is<Absyn::CREF_IDENT>()) return id->name;
  Error::addMessage(Error::INVALID_TUPLE_CONTENT, {Dump::printExpStr(exp)});
  fail();
}

// A break statement inside a loop of the statement being run: it ends the
// innermost loop, which goes on from the table the break statement was
// given (the assignments of the iteration before it stay). Not a failure,
// so that it passes the handlers of the statements in between.
struct LoopBreak {
  Symboltable table;
};

// The loops under way in the statement list being run; a break outside
// them fails as any statement form not handled does.
int loopDepth = 0;

// One more level of a depth counter while it lives.
class DepthScope {
 public:
  explicit DepthScope(int& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int& depth_;
};

// The statement lists under way inside the statement at the top.
int bodyDepth = 0;

// The texts of the asserts that failed in the bodies of the statement being
// run, one line each: the statement's reply shows them, as a failed assert
// at the top replies its text.
std::string bodyAssertTexts;

// A statement list run at the top (a script, a command text, runScript
// inside a loop): its breaks belong to its own loops, and the asserts of its
// bodies to its own reply.
class TopLevelScope {
 public:
  TopLevelScope() : saved_(loopDepth), savedBodies_(bodyDepth), savedTexts_(std::move(bodyAssertTexts)) {
    loopDepth = 0;
    bodyDepth = 0;
    bodyAssertTexts.clear();
  }
  ~TopLevelScope() {
    loopDepth = saved_;
    bodyDepth = savedBodies_;
    bodyAssertTexts = std::move(savedTexts_);
  }
  TopLevelScope(const TopLevelScope&) = delete;
  TopLevelScope& operator=(const TopLevelScope&) = delete;

 private:
  int saved_;
  int savedBodies_;
  std::string savedTexts_;
};

// A call statement named as it was written, with its ";".
std::string callStatementText(const Absyn::ALG_NORETCALL& call) {
  return Dump::printExpStr(Absyn::CALL{call.functionCall, call.functionArgs}) + ";";
}

// The type a session variable takes with the value assigned to it: the
// dimensions are the value's. A result whose size is only known once it is
// read (a result file read with the count 0, val at several times) is typed
// with another size, or as a scalar, before it runs. The element type stays
// the typed one; below an empty array the typed sizes are kept.
Types::Type typeOfAssignedValue(const Types::Type& type, const Values::Value& value) {
  if (!value.is<Values::ARRAY>()) return type;
  std::vector<Types::ArrayDim> typed;
  const Types::Type* element = &type;
  while (const auto* a = element->kind.is<Types::T_ARRAY>()) {
    typed.push_back(a->dimension);
    element = &a->elementType;
  }
  const Types::TType& k = element->kind;
  if (!(k.is<Types::T_REAL>() || k.is<Types::T_INTEGER>() || k.is<Types::T_BOOL>() || k.is<Types::T_STRING>() ||
        k.is<Types::T_ENUM>()))
    return type;
  std::vector<Types::ArrayDim> dims;
  const Values::Value* v = &value;
  bool complete = false;
  while (true) {
    const auto* a = v->is<Values::ARRAY>();
    if (!a) {
      complete = true;
      break;
    }
    dims.emplace_back(static_cast<long>(a->elements.size()));
    if (a->elements.empty()) break;
    v = &a->elements.front();
  }
  if (!complete)
    for (size_t i = dims.size(); i < typed.size(); ++i) dims.push_back(typed[i]);
  if (dims == typed) return type;
  Types::Type t = *element;
  for (size_t i = dims.size(); i-- > 0;) t = Types::Type{Types::T_ARRAY{dims[i], std::move(t)}, std::nullopt};
  t.path = type.path;
  return t;
}

bool isTrue(const Values::Value& v) {
  const auto* b = v.is<Values::BOOL>();
  return b && b->boolean;
}

// The body of a loop, run once. A statement of it that fails fails the
// loop: the statement is named when it left no error of its own. A break
// ends the body where it stands: the result tells whether the loop goes on.
struct BodyRun {
  Symboltable table;
  bool broken = false;
};

BodyRun runBody(const std::vector<Absyn::AlgorithmItem>& body, const Symboltable& st) {
  const DepthScope inLoop(loopDepth);
  try {
    return {evaluateAlgStmtLst(body, st), false};
  } catch (LoopBreak& b) {
    return {std::move(b.table), true};
  }
}

// Runs the body with the loop variable bound to the value, then removes the
// variable again, which uncovers a session variable of its name.
BodyRun runIteration(const std::string& name, const Values::Value& value,
                     const std::vector<Absyn::AlgorithmItem>& body, const Symboltable& st) {
  Symboltable t = appendVarToSymboltable(name, value, Types::typeOfValue(value), st);
  BodyRun r = runBody(body, t);
  r.table = deleteVarFromSymboltable(name, r.table);
  return r;
}

Symboltable evaluateForStmt(const std::string& name, const std::vector<Values::Value>& values,
                            const std::vector<Absyn::AlgorithmItem>& body, const Symboltable& st) {
  Symboltable t = st;
  for (const Values::Value& v : values) {
    BodyRun r = runIteration(name, v, body, t);
    t = std::move(r.table);
    if (r.broken) break;
  }
  return t;
}

bool isZeroStep(const Values::Value& step) {
  if (const auto* i = step.is<Values::INTEGER>()) return i->integer == 0;
  if (const auto* r = step.is<Values::REAL>()) return r->real == 0.0 || std::isnan(r->real);
  return false;
}

bool isPositive(const Values::Value& step) {
  if (const auto* i = step.is<Values::INTEGER>()) return i->integer > 0;
  if (const auto* r = step.is<Values::REAL>()) return r->real > 0.0;
  fail();
}

// The text of a range for its message: the typed expression's, or the
// source text when it does not elaborate.
std::string rangeText(const Absyn::Exp& range, const Symboltable& st) {
  try {
    return stringRepresOfExpr(range, st);
  } catch (const Failure&) {
    return Dump::printExpStr(range);
  }
}

// A range loop that never builds the array. A value that cannot be compared
// with the stop value ends it with the table from before that iteration; a
// body statement that fails fails the loop, and a break ends it after the
// statements before it. A step that cannot move the value (zero, not a
// number, or below the value's precision) would never end: it is reported
// with the range's text and fails the statement.
Symboltable evaluateForStmtRangeOpt(const std::string& name, const Values::Value& start, const Values::Value& step,
                                    const Values::Value& stop, const std::vector<Absyn::AlgorithmItem>& body,
                                    const Symboltable& st, const Absyn::Exp& range) {
  auto stuck = [&] {
    Error::addMessage(Error::NOT_ARRAY_TYPE_IN_FOR_STATEMENT, {rangeText(range, st)});
    fail();
  };
  if (isZeroStep(step)) stuck();
  const bool up = isPositive(step);
  Values::Value value = start;
  Symboltable t = st;
  while (true) {
    try {
      if (!(up ? ValuesUtil::safeLessEq(value, stop) : ValuesUtil::safeLessEq(stop, value))) return t;
    } catch (const Failure&) {
      return t;
    }
    BodyRun r = runIteration(name, value, body, t);
    t = std::move(r.table);
    if (r.broken) return t;
    std::optional<Values::Value> nextValue;
    try {
      nextValue = ValuesUtil::safeIntRealOp(value, step, Exp::IntArithOp::INT_ADD);
    } catch (const Failure&) {
      return t;
    }
    if (*nextValue == value) stuck();
    value = std::move(*nextValue);
  }
}

Symboltable evaluateIfStatementLst(const Branches& branches, const Symboltable& st) {
  Symboltable t = st;
  for (const auto& [condition, statements] : branches) {
    auto [value, next] = evaluateExpr(condition, t);
    t = std::move(next);
    if (const auto* b = value.is<Values::BOOL>()) {
      if (b->boolean) return evaluateAlgStmtLst(statements, t);
      continue;
    }
    Error::addMessage(Error::IF_CONDITION_TYPE_ERROR,
                      {stringRepresOfExpr(condition, t), Types::unparseType(Types::typeOfValue(value))});
    fail();
  }
  return t;
}

Symboltable evaluateWhileStmt(const Values::Value& first, const Absyn::Exp& condition,
                              const std::vector<Absyn::AlgorithmItem>& body, const Symboltable& st) {
  Values::Value value = first;
  Symboltable t = st;
  while (true) {
    if (const auto* b = value.is<Values::BOOL>()) {
      if (!b->boolean) return t;
    } else {
      Error::addMessage(Error::WHILE_CONDITION_TYPE_ERROR,
                        {stringRepresOfExpr(condition, t), Types::unparseType(Types::typeOfValue(value))});
      fail();
    }
    // A body statement that fails fails the loop, and so does a condition
    // that fails to evaluate again (the first evaluation fails the
    // statement as well); a break ends the loop after the statements before
    // it. The non-Boolean value is reported as for the first evaluation.
    BodyRun r = runBody(body, t);
    if (r.broken) return r.table;
    auto [v, afterCondition] = evaluateExpr(condition, r.table);
    value = std::move(v);
    t = std::move(afterCondition);
  }
}

std::pair<std::string, Symboltable> evaluateFor(const Absyn::ALG_FOR& loop, const Symboltable& st) {
  if (loop.iterators.size() != 1 || !loop.iterators.front().second) fail();
  const std::string& name = loop.iterators.front().first;
  const Absyn::Exp& range = *loop.iterators.front().second;
  if (const auto* r = range.is<Absyn::RANGE>()) {
    // Bounds that do not evaluate send the loop to the general form below.
    std::optional<std::tuple<Values::Value, Values::Value, Values::Value, Symboltable>> bounds;
    try {
      auto [start, t1] = evaluateExpr(r->start, st);
      Values::Value step = Values::INTEGER{1};
      Symboltable t2 = t1;
      if (r->step) std::tie(step, t2) = evaluateExpr(*r->step, t1);
      auto [stop, t3] = evaluateExpr(r->stop, t2);
      bounds.emplace(start, step, stop, t3);
    } catch (const Failure&) {
    }
    if (bounds) {
      auto& [start, step, stop, t] = *bounds;
      return {"", evaluateForStmtRangeOpt(name, start, step, stop, loop.forBody, t, range)};
    }
  }
  std::optional<std::pair<Values::Value, Symboltable>> evaluated;
  try {
    evaluated = evaluateExpr(range, st);
  } catch (const Failure&) {
  }
  const auto* array = evaluated ? evaluated->first.is<Values::ARRAY>() : nullptr;
  if (!array) {
    Error::addMessage(Error::NOT_ARRAY_TYPE_IN_FOR_STATEMENT, {rangeText(range, st)});
    fail();
  }
  return {"", evaluateForStmt(name, array->elements, loop.forBody, evaluated->second)};
}

bool isAssert(const Absyn::ALG_NORETCALL& call) {
  const auto* id = call.functionCall.is<Absyn::CREF_IDENT>();
  const auto* args = call.functionArgs.is<Absyn::FUNCTIONARGS>();
  return id && id->name == "assert" && args && args->args.size() == 2;
}

// Only assert is run as a call statement: any other call in a body would
// lose its result, so it is refused with its text and how to keep it.
std::pair<std::string, Symboltable> evaluateCallStatement(const Absyn::ALG_NORETCALL& call, const Symboltable& st) {
  if (!isAssert(call)) {
    const std::string name = Dump::printComponentRefStr(call.functionCall);
    const char* body = loopDepth > 0 ? "a loop" : "an if";
    // An editor command has no result to keep: the hint to assign it would
    // fail in its turn.
    if (call.functionCall.is<Absyn::CREF_IDENT>() && isEditorCommand(name))
      Error::addMessage(Error::SCRIPT_EDITOR_COMMAND_IN_BODY, {name, body, callStatementText(call)});
    else
      Error::addMessage(Error::SCRIPT_CALL_STATEMENT, {body, callStatementText(call), name});
    fail();
  }
  const auto* args = call.functionArgs.is<Absyn::FUNCTIONARGS>();
  const Env::Env env = buildEnvFromSymboltable(st);
  const Env::Cache cache = Env::emptyCache();
  try {
    auto [value, t] = evaluate(elaborate(env, cache, args->args[0], st));
    if (isTrue(value)) return {"", t};
  } catch (const Failure&) {
  }
  auto [message, t] = evaluate(elaborate(env, cache, args->args[1], st));
  const auto* text = message.is<Values::STRING>();
  if (!text) fail();
  if (bodyDepth > 0) {
    Error::addMessage(Error::SCRIPT_ASSERT_FAILED, {text->string});
    bodyAssertTexts += bodyAssertTexts.empty() ? text->string : "\n" + text->string;
  }
  return {text->string, t};
}

}  // namespace

std::pair<Values::Value, Symboltable> evaluateExpr(const Absyn::Exp& exp, const Symboltable& st) {
  return evaluate(elaborate(exp, st));
}

std::string stringRepresOfExpr(const Absyn::Exp& exp, const Symboltable& st) {
  return Exp::printExpStr(elaborate(exp, st).exp);
}

namespace {

std::pair<std::string, Symboltable> evaluateStatement(const Absyn::AlgorithmItem& item, const Symboltable& st) {
  const auto* ai = item.is<Absyn::ALGORITHMITEM>();
  if (!ai) fail();
  const Absyn::Algorithm& alg = ai->algorithm_;
  if (const auto* assign = alg.is<Absyn::ALG_ASSIGN>()) {
    if (const auto* c = assign->assignComponent.is<Absyn::CREF>()) {
      const auto* id = c->componentRef.is<Absyn::CREF_IDENT>();
      if (id && !id->subscripts.empty()) {
        Error::addMessage(Error::SCRIPT_ELEMENT_ASSIGNMENT,
                          {Dump::printComponentRefStr(c->componentRef) + " := " + Dump::printExpStr(assign->value) + ";",
                           id->name, id->name, id->name, id->name});
        fail();
      }
      if (!id) fail();
      // A value that fails without saying why is named with its target.
      const ErrorQueue::QueueMark mark = ErrorQueue::queueEnd();
      try {
        const Elaborated e = elaborate(assign->value, st);
        const auto* prop = e.props.is<Types::PROP>();
        if (!prop) fail();
        auto [value, t] = evaluate(e);
        return {ValuesUtil::valString(value),
                addVarToSymboltable(id->name, value, typeOfAssignedValue(prop->type, value), t)};
      } catch (const Failure&) {
        if (!ErrorQueue::errorQueuedSince(mark))
          Error::addMessage(Error::INTERACTIVE_ASSIGN, {id->name, Dump::printExpStr(assign->value)});
        throw;
      }
    }
    if (const auto* tuple = assign->assignComponent.is<Absyn::TUPLE>()) {
      const Elaborated e = elaborate(assign->value, st);
      const Types::Type type = Types::getPropType(e.props);
      const auto* tt = type.kind.is<Types::T_TUPLE>();
      if (!tt) fail();
      std::vector<std::string> names;
      for (const Absyn::Exp& target : tuple->expressions) names.push_back(getIdentFromTupleCrefexp(target));
      auto [value, t] = evaluate(e);
      const auto* values = value.is<Values::TUPLE>();
      if (!values) fail();
      std::vector<Types::Type> types = tt->elementTypes;
      for (size_t i = 0; i < types.size() && i < values->elements.size(); ++i)
        types[i] = typeOfAssignedValue(types[i], values->elements[i]);
      return {"", addVarsToSymboltable(names, values->elements, types, t)};
    }
    fail();
  }
  if (const auto* i = alg.is<Absyn::ALG_IF>()) {
    Branches branches{{i->ifExp, i->trueBranch}};
    for (const auto& b : i->elseIfAlgorithmBranch) branches.push_back(b);
    branches.emplace_back(Absyn::BOOL{true}, i->elseBranch);
    return {"", evaluateIfStatementLst(branches, st)};
  }
  if (const auto* f = alg.is<Absyn::ALG_FOR>()) return evaluateFor(*f, st);
  if (const auto* w = alg.is<Absyn::ALG_WHILE>()) {
    auto [value, t] = evaluateExpr(w->boolExpr, st);
    return {"", evaluateWhileStmt(value, w->boolExpr, w->whileBody, t)};
  }
  if (const auto* call = alg.is<Absyn::ALG_NORETCALL>()) return evaluateCallStatement(*call, st);
  if (alg.is<Absyn::ALG_BREAK>() && loopDepth > 0) throw LoopBreak{st};
  fail();
}

}  // namespace

std::pair<std::string, Symboltable> evaluateAlgStmt(const Absyn::AlgorithmItem& item, const Symboltable& st) {
  const TopLevelScope top;
  auto [text, table] = evaluateStatement(item, st);
  if (bodyAssertTexts.empty()) return {text, table};
  return {text.empty() ? bodyAssertTexts : bodyAssertTexts + "\n" + text, table};
}

// The replies of the statements of a body are dropped, but for the text of
// an assert that failed: it goes to the error queue and to the reply of the
// statement at the top, and the body goes on.
Symboltable evaluateAlgStmtLst(const std::vector<Absyn::AlgorithmItem>& items, const Symboltable& st) {
  Symboltable t = st;
  for (const Absyn::AlgorithmItem& item : items) {
    const DepthScope inBody(bodyDepth);
    t = evaluateStatement(item, t).second;
  }
  return t;
}

}  // namespace Interactive
