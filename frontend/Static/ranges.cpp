// Ranges: the common element type of the bounds, and the array type of the
// range, sized when the bounds evaluate. Sizes are computed in checked
// 64-bit arithmetic; a size past that range is left unknown. A constant
// range whose zero step never reaches its stop is an error.
#include <cmath>
#include <limits>
#include <string>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "base/ErrorQueue.hpp"
#include "base/ZubOptions.hpp"
#include "model/Error.hpp"
#include "util/Debug.hpp"

namespace Static {

namespace {

using Types::Type;

Type basic(const Types::TType& kind) { return Type{kind, std::nullopt}; }
const Type& realType() {
  static const Type t = basic(Types::T_REAL{{}});
  return t;
}

bool isInt(const Type& t) { return t.kind.is<Types::T_INTEGER>() != nullptr; }

Type rangeType(const Type& element, const Types::ArrayDim& size) { return basic(Types::T_ARRAY{size, element}); }

// n = a - b + 1, at least 0; fails on overflow.
long countUp(long first, long last) {
  long diff = 0, n = 0;
  if (__builtin_sub_overflow(last, first, &diff) || __builtin_add_overflow(diff, 1L, &n)) fail();
  return n < 0 ? 0 : n;
}

// floor(x) + 1 as an Integer, at least 0; fails when it does not fit.
long realCount(double x) {
  const double f = std::floor(x);
  if (!std::isfinite(f) || f < -9.2e18 || f >= 9.2e18) fail();
  const long n = static_cast<long>(f) + 1;
  return n < 0 ? 0 : n;
}

// Thrown by the sizing of a range whose step is zero while its start lies
// below its stop: the additions never reach the end.
struct ZeroStep {};

// The size of a range with step zero: one value when start equals stop,
// none when start lies past it.
template <class T>
long zeroStepCount(T start, T stop) {
  if (start == stop) return 1;
  if (start > stop) return 0;
  throw ZeroStep{};
}

Values::Value evaluate(Env::Cache& cache, const Env::Env& env, const DAE::Exp& e, bool impl) {
  auto [c, v, st] = Ceval::ceval(cache, env, e, impl, std::nullopt, std::nullopt, Ceval::ReportMode::REPORT);
  cache = c;
  return v;
}

std::pair<Env::Cache, Type> sizedRange(const Env::Cache& cache0, const Env::Env& env, const DAE::Exp& start,
                                       const std::optional<DAE::Exp>& step, const DAE::Exp& stop, bool impl) {
  Env::Cache cache = cache0;
  const Values::Value s = evaluate(cache, env, start, impl);
  if (!step) {
    if (const auto* si = s.is<Values::INTEGER>()) {
      const Values::Value e = evaluate(cache, env, stop, impl);
      return {cache, rangeType(basic(Types::T_INTEGER{{}}), countUp(si->integer, e.as<Values::INTEGER>().integer))};
    }
    if (const auto* sr = s.is<Values::REAL>()) {
      const Values::Value e = evaluate(cache, env, stop, impl);
      return {cache, rangeType(realType(), realCount(e.as<Values::REAL>().real - sr->real))};
    }
    const auto& se = s.as<Values::ENUM>();
    const Values::Value e = evaluate(cache, env, stop, impl);
    const Type element = basic(Types::T_ENUM{std::nullopt, se.path, se.names, {}});
    return {cache, rangeType(element, countUp(se.index, e.as<Values::ENUM>().index))};
  }
  if (const auto* si = s.is<Values::INTEGER>()) {
    const long d = evaluate(cache, env, *step, impl).as<Values::INTEGER>().integer;
    const long e = evaluate(cache, env, stop, impl).as<Values::INTEGER>().integer;
    if (d == 0) return {cache, rangeType(basic(Types::T_INTEGER{{}}), zeroStepCount(si->integer, e))};
    long diff = 0;
    if (__builtin_sub_overflow(e, si->integer, &diff)) fail();
    // Floor division: the quotient rounded towards minus infinity.
    long q = diff / d;
    if ((diff % d != 0) && ((diff < 0) != (d < 0))) --q;
    long n = 0;
    if (__builtin_add_overflow(q, 1L, &n)) fail();
    return {cache, rangeType(basic(Types::T_INTEGER{{}}), n < 0 ? 0 : n)};
  }
  const double sr = s.as<Values::REAL>().real;
  const double d = evaluate(cache, env, *step, impl).as<Values::REAL>().real;
  const double e = evaluate(cache, env, stop, impl).as<Values::REAL>().real;
  if (d == 0.0) return {cache, rangeType(realType(), zeroStepCount(sr, e))};
  return {cache, rangeType(realType(), realCount((e - sr) / d))};
}

// The element type of a range of literals. A function's variables name
// their enumeration only by the class path of their type, which the
// expression type does not keep; the element then names the enumeration's
// first literal, as the element of a range with known bounds names a literal,
// so that the literals can be made from it when the bounds are known.
DAE::ExpType enumerationElementType(const Type& start, const Type& stop) {
  const DAE::ExpType element = Types::elabType(start);
  const auto* e = element.is<DAE::ET_ENUM>();
  if (e == nullptr || e->path.is<Absyn::QUALIFIED>() || e->names.empty()) return element;
  for (const Type* bound : {&start, &stop}) {
    if (!bound->path) continue;
    const Absyn::Path& p = *bound->path;
    const Absyn::Path enumeration = p.is<Absyn::FULLYQUALIFIED>() ? p.as<Absyn::FULLYQUALIFIED>().path : p;
    return DAE::ET_ENUM{e->index, Absyn::joinPaths(enumeration, Absyn::IDENT{e->names.front()}), e->names,
                        e->variables};
  }
  return element;
}

}  // namespace

std::tuple<DAE::Exp, std::optional<DAE::Exp>, DAE::Exp, DAE::ExpType> deoverloadRange(
    const std::pair<DAE::Exp, Types::Type>& start, const std::optional<std::pair<DAE::Exp, Types::Type>>& step,
    const std::pair<DAE::Exp, Types::Type>& stop) {
  if (!step && isInt(start.second) && isInt(stop.second))
    return {start.first, std::nullopt, stop.first, DAE::ET_INT{}};
  if (step && isInt(start.second) && isInt(step->second) && isInt(stop.second))
    return {start.first, step->first, stop.first, DAE::ET_INT{}};
  if (!step) {
    const auto* e1 = start.second.kind.is<Types::T_ENUM>();
    const auto* e2 = stop.second.kind.is<Types::T_ENUM>();
    if (e1 && e2 && e1->names == e2->names)
      return {start.first, std::nullopt, stop.first, enumerationElementType(start.second, stop.second)};
    auto [es, ts] = elabArglist({realType(), realType()}, {start, stop});
    if (es.size() != 2) fail();
    return {es[0], std::nullopt, es[1], DAE::ET_REAL{}};
  }
  auto [es, ts] = elabArglist({realType(), realType(), realType()}, {start, *step, stop});
  if (es.size() != 3) fail();
  return {es[0], es[1], es[2], DAE::ET_REAL{}};
}

std::pair<Env::Cache, Types::Type> elabRangeType(const Env::Cache& cache, const Env::Env& env, const DAE::Exp& start,
                                                 const std::optional<DAE::Exp>& step, const DAE::Exp& stop,
                                                 Types::Const constness, const DAE::ExpType& elementType, bool impl) {
  // The bounds are evaluated for the size only: when a bound has no value
  // the size stays unknown, and what the evaluator said of it is dropped.
  ErrorQueue::setCheckpoint();
  try {
    auto sized = sizedRange(cache, env, start, step, stop, impl);
    ErrorQueue::deleteCheckpoint();
    return sized;
  } catch (const Failure&) {
  } catch (const ZeroStep&) {
    ErrorQueue::rollBack();
    Error::addMessage(Error::RANGE_STEP_ZERO, {Exp::printExpStr(DAE::RANGE{elementType, start, step, stop})});
    fail();
  }
  if (elementType.is<DAE::ET_INT>() || elementType.is<DAE::ET_REAL>()) {
    ErrorQueue::rollBack();
    if (elementType.is<DAE::ET_INT>()) return {cache, rangeType(basic(Types::T_INTEGER{{}}), std::nullopt)};
    return {cache, rangeType(realType(), std::nullopt)};
  }
  // Literals of one enumeration, from a bound known only when the range is
  // run (an outer loop's iterator): the element is any literal of it.
  if (const auto* en = elementType.is<DAE::ET_ENUM>()) {
    // The element names a literal of a bound that has a value, as a sized
    // range's names its first, so that the literals can be made from it.
    Absyn::Path literal = en->path;
    for (const DAE::Exp* bound : {&start, &stop}) {
      if (literal.is<Absyn::QUALIFIED>()) break;
      try {
        Env::Cache c = cache;
        const Values::Value v = evaluate(c, env, *bound, impl);
        if (const auto* e = v.is<Values::ENUM>(); e && e->path.is<Absyn::QUALIFIED>()) literal = e->path;
      } catch (const Failure&) {
      }
    }
    ErrorQueue::rollBack();
    return {cache, rangeType(basic(Types::T_ENUM{std::nullopt, literal, en->names, {}}), std::nullopt)};
  }
  ErrorQueue::deleteCheckpoint();
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprint("failtrace", "- elab_range_type failed: ");
    Debug::fprintln("failtrace", "(" + Exp::printExpStr(start) + ":" + (step ? Exp::printExpStr(*step) : "none") +
                                     ":" + Exp::printExpStr(stop) + ") " + Types::unparseConst(constness) + " " +
                                     (impl ? "impl" : "expl") + " " + Exp::typeString(elementType));
  }
  fail();
}

}  // namespace Static
