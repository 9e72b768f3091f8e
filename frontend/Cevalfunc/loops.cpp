// for and while statements. A range start:step:stop is counted directly
// (the counter is apart from the iterator variable, so assignments to the
// iterator do not change the sequence), a range of enumeration literals gives
// the literals from start to stop; any other iterator expression is
// evaluated to an array whose elements are taken in order, and the name of an
// enumeration type gives its literals in order. The loop scope
// stays in front of the environment after the loop.
#include <cmath>

#include "model/Exp.hpp"
#include "frontend/Cevalfunc.hpp"
#include "frontend/Cevalfunc/internal.hpp"
#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "model/Error.hpp"

namespace Cevalfunc {

using Values::Value;

namespace {

Absyn::Exp iteratorTarget(const std::string& name) {
  return Absyn::CREF{Absyn::CREF_IDENT{name, {}}};
}

// The enumeration type a range names, with its literals in order.
struct EnumerationRange {
  Types::Type type;
  std::vector<Value> literals;
};

std::optional<EnumerationRange> enumerationRange(const Env::Env& env, const Absyn::Exp& range) {
  const auto* c = range.is<Absyn::CREF>();
  if (c == nullptr) return std::nullopt;
  const Absyn::Path path = Absyn::crefToPath(c->componentRef);
  std::optional<Lookup::ClassResult> found;
  try {
    found = Lookup::lookupClass(detail::freshCache(), env, path, false);
  } catch (const Failure&) {
    return std::nullopt;
  }
  const std::optional<std::vector<SCode::Ident>> names = SCode::enumerationLiterals(found->cls);
  if (!names || names->empty()) return std::nullopt;
  const Absyn::Path enumeration = Absyn::joinPathsOpt(Env::getEnvPath(found->env), Absyn::IDENT{found->cls->name});
  EnumerationRange r{Lookup::lookupType(detail::freshCache(), env, path, false).type, {}};
  r.literals.reserve(names->size());
  const Values::EnumNames shared(*names);  // one list for every literal
  for (size_t i = 0; i < names->size(); ++i)
    r.literals.push_back(Values::ENUM{static_cast<long>(i) + 1,
                                      Absyn::joinPaths(enumeration, Absyn::IDENT{(*names)[i]}), shared});
  return r;
}

// The literals of a range first:stop of one enumeration, in order; none when
// stop comes before first. A stop of another enumeration fails.
std::vector<Value> literalsFrom(const Values::ENUM& first, const Value& stop) {
  const auto* last = stop.is<Values::ENUM>();
  if (last == nullptr || !first.path.is<Absyn::QUALIFIED>() || !last->path.is<Absyn::QUALIFIED>() ||
      first.names != last->names || !(Absyn::stripLast(first.path) == Absyn::stripLast(last->path)))
    fail();
  const Absyn::Path enumeration = Absyn::stripLast(first.path);
  std::vector<Value> literals;
  for (long i = first.index; i <= last->index; ++i) {
    std::optional<Value> literal = ValuesUtil::enumerationLiteral(enumeration, first.names, i);
    if (!literal) fail();
    literals.push_back(std::move(*literal));
  }
  return literals;
}

}  // namespace

Env::Env addForLoopScope(const Env::Env& env, const std::string& iterator, const Value& value) {
  const Types::Type type = Types::typeOfValue(value);
  const Value dflt = typeOfValue(type);
  const Env::Env scope = Env::openScope(env, false, loopScopeName());
  // An iterator over enumeration literals holds each in turn: its type is
  // the enumeration's, not the type of the first literal alone.
  return Env::extendFrameForIterator(scope, iterator, Static::enumerationVariableType(type), Types::VALBOUND{dflt},
                                     SCode::Variability::VAR);
}

Env::Env evaluateForLoopRange(const Env::Env& env0, const std::string& iterator,
                              const std::vector<Absyn::AlgorithmItem>& body, const Value& value,
                              const Value& step, const Value& stop, const Table& table) {
  // A zero or NaN step runs what the range start:step:stop holds: one pass
  // when start equals stop, none past it; towards stop it never ends and
  // fails.
  const bool zero = ValuesUtil::isZero(step);
  const bool nan = step.is<Values::REAL>() && std::isnan(step.as<Values::REAL>().real);
  if (zero || nan) {
    if (ValuesUtil::safeLessEq(value, stop) && ValuesUtil::safeLessEq(stop, value)) {
      const Env::Env env1 = setValue(value, env0, iteratorTarget(iterator));
      return evaluateConditionalStatement2(body, env1, table);
    }
    if (!ValuesUtil::safeLessEq(value, stop)) return env0;
    fail();
  }
  const bool up = ValuesUtil::safeLessEq(Value(Values::INTEGER{0}), step);
  Env::Env env = env0;
  Value v = value;
  while (up ? ValuesUtil::safeLessEq(v, stop) : ValuesUtil::safeLessEq(stop, v)) {
    detail::countLoopPass();
    env = setValue(v, env, iteratorTarget(iterator));
    env = evaluateConditionalStatement2(body, env, table);
    Value next = ValuesUtil::safeIntRealOp(v, step, Exp::IntArithOp::INT_ADD);
    // A counter that no longer changes, or one that left the Integer range,
    // ends the loop: an unchanged counter would repeat forever.
    if (next == v) fail();
    if (v.is<Values::INTEGER>() && step.is<Values::INTEGER>() && next.is<Values::REAL>()) break;
    v = std::move(next);
  }
  return env;
}

Env::Env evaluateForLoopArray(const Env::Env& env0, const std::string& iterator,
                              const std::vector<Value>& values,
                              const std::vector<Absyn::AlgorithmItem>& body, const Table& table) {
  Env::Env env = env0;
  for (const Value& v : values) {
    detail::countLoopPass();
    env = setValue(v, env, iteratorTarget(iterator));
    env = evaluateConditionalStatement2(body, env, table);
  }
  return env;
}

Env::Env evaluateConditionalStatement(const Value& value, const Absyn::Exp& condition,
                                      const std::vector<Absyn::AlgorithmItem>& body,
                                      const Env::Env& env0, const Table& table) {
  Env::Env env = env0;
  Value v = value;
  while (v.as<Values::BOOL>().boolean) {
    detail::countLoopPass();
    env = evaluateConditionalStatement2(body, env, table);
    v = evaluateSingleExpression(condition, env, std::nullopt, table);
  }
  return env;
}

Env::Env detail::evaluateFor(const Env::Env& env, const Absyn::ALG_FOR& statement, const Table& table) {
  if (statement.iterators.size() != 1 || !statement.iterators[0].second) fail();
  const std::string& name = statement.iterators[0].first;
  const Absyn::Exp& range = *statement.iterators[0].second;
  const auto& body = statement.forBody;
  if (const auto* r = range.is<Absyn::RANGE>()) {
    std::optional<Value> first;
    try {
      const Value start = evaluateSingleExpression(r->start, env, std::nullopt, table);
      if (start.is<Values::ENUM>() && !r->step) {
        first = start;
      } else {
        const Env::Env env1 = addForLoopScope(env, name, start);
        const Value stop = evaluateSingleExpression(r->stop, env1, std::nullopt, table);
        const Value step =
            r->step ? evaluateSingleExpression(*r->step, env1, std::nullopt, table) : Value(Values::INTEGER{1});
        return evaluateForLoopRange(env1, name, body, start, step, stop, table);
      }
    } catch (const Failure&) {
    }
    // A range of literals runs over the literals themselves, not over their
    // positions; a failing body fails the loop.
    if (first) {
      const Env::Env env1 = addForLoopScope(env, name, *first);
      const Value stop = evaluateSingleExpression(r->stop, env1, std::nullopt, table);
      return evaluateForLoopArray(env1, name, literalsFrom(first->as<Values::ENUM>(), stop), body, table);
    }
  }
  // A name of an enumeration type runs over its literals; the iterator is of
  // that type, not of its first literal's, so it reads the value it holds.
  if (std::optional<EnumerationRange> e = enumerationRange(env, range)) {
    const Env::Env scope = Env::openScope(env, false, loopScopeName());
    const Env::Env env1 = Env::extendFrameForIterator(scope, name, e->type, Types::VALBOUND{e->literals.front()},
                                                      SCode::Variability::VAR);
    return evaluateForLoopArray(env1, name, e->literals, body, table);
  }
  std::optional<Value> value;
  try {
    value = evaluateSingleExpression(range, env, std::nullopt, table);
    if (!value->is<Values::ARRAY>()) value.reset();
  } catch (const Failure&) {
  }
  if (!value) {
    auto [c, typed, props, st, dae] = Static::elabExp(detail::StepCache(), env, range, true, std::nullopt, true);
    Error::addMessage(Error::NOT_ARRAY_TYPE_IN_FOR_STATEMENT, {Exp::printExpStr(typed)});
    fail();
  }
  const auto& elements = value->as<Values::ARRAY>().elements;
  if (elements.empty()) return env;
  const Env::Env env1 = addForLoopScope(env, name, elements.front());
  return evaluateForLoopArray(env1, name, elements, body, table);
}

}  // namespace Cevalfunc
