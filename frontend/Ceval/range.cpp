// Ranges and reductions. A range is generated value by value (a Real range
// adds the step to the previous value, so rounding accumulates as users of
// the language expect); a range that could never end fails instead. A
// reduction evaluates its body for the last iterator value first and
// combines the values from the right. A range of more values than memory
// holds, or one whose zero step never reaches its stop, is refused with a
// message before any value is built.
#include <unistd.h>

#include <cmath>

#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "model/Error.hpp"

namespace Ceval {

using Values::Value;

namespace {

// The most range values that physical memory can hold.
double maxRangeValues() {
  static const double limit = [] {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 1e9;
    return static_cast<double>(pages) * static_cast<double>(pageSize) / static_cast<double>(sizeof(Value));
  }();
  return limit;
}

// The number of values of start:step:stop, as a double so that no count
// overflows; 0 for an empty range.
double integerRangeCount(long start, long step, long stop) {
  if (start == stop) return 1.0;
  if (step == 0 || (step > 0) != (stop > start)) return 0.0;
  const unsigned long span = step > 0 ? static_cast<unsigned long>(stop) - static_cast<unsigned long>(start)
                                      : static_cast<unsigned long>(start) - static_cast<unsigned long>(stop);
  const unsigned long magnitude = step > 0 ? static_cast<unsigned long>(step) : 0UL - static_cast<unsigned long>(step);
  return static_cast<double>(span / magnitude) + 1.0;
}

double realRangeCount(double start, double step, double stop) {
  if (std::isnan(start) || std::isnan(step) || std::isnan(stop)) return 0.0;
  if (realEq(start, stop)) return 1.0;
  if (step == 0.0 || (step > 0.0) != (stop > start)) return 0.0;
  return std::floor((stop - start) / step) + 1.0;
}

bool zeroStepNeverEnds(double start, double step, double stop) { return step == 0.0 && start < stop; }

}  // namespace

std::vector<Value> cevalRange(long start, long step, long stop) {
  if (start == stop) return {Values::INTEGER{start}};
  if (step > 0 && stop < start) return {};
  if (step < 0 && stop > start) return {};
  return cevalRange2(start, step, stop);
}

std::vector<Value> cevalRange2(long start, long step, long stop) {
  // A zero step would repeat start forever.
  if (step == 0) {
    if (start == stop) return {Values::INTEGER{start}};
    if (start > stop) return {};
    fail();
  }
  const double count = integerRangeCount(start, step, stop);
  if (count > maxRangeValues()) fail();
  std::vector<Value> values;
  values.reserve(static_cast<size_t>(count));
  for (long v = start; step < 0 ? v >= stop : v <= stop;) {
    values.push_back(Values::INTEGER{v});
    // The sequence ends where the next value would leave the Integer range.
    if (__builtin_add_overflow(v, step, &v)) break;
  }
  return values;
}

std::vector<Value> cevalRangeReal(double start, double step, double stop) {
  if (realEq(start, stop)) return {Values::REAL{start}};
  if (realGt(start, stop) && realGt(step, 0.0)) return {};
  if (realLt(start, stop) && realLt(step, 0.0)) return {};
  return cevalRangeReal2(start, step, stop);
}

std::vector<Value> cevalRangeReal2(double start, double step, double stop) {
  if (step < 0.0 ? realLt(start, stop) : realGt(start, stop)) return {};
  // Operands with which the additions could never pass stop: a NaN, an
  // infinite bound, a zero step.
  if (std::isnan(start) || std::isnan(step) || std::isnan(stop) || std::isinf(start) ||
      std::isinf(stop) || step == 0.0)
    fail();
  const double count = realRangeCount(start, step, stop);
  if (!(count <= maxRangeValues())) fail();
  std::vector<Value> values;
  values.reserve(static_cast<size_t>(count) + 1);
  for (double v = start; step < 0.0 ? !realLt(v, stop) : !realGt(v, stop);) {
    values.push_back(Values::REAL{v});
    const double next = realAdd(v, step);
    // A step too small to change the value would repeat it forever.
    if (next == v) fail();
    v = next;
  }
  return values;
}

namespace {

// The value of the operand, which must be of the record R.
template <class R>
const R& operandOf(Env::Cache& cache, SymbolTable& st, const Env::Env& env, const DAE::Exp& e,
                   bool impl, const std::optional<long>& endSize, ReportMode mode, Value& holder) {
  auto [c1, v, st1] = ceval(cache, env, e, impl, st, endSize, mode);
  cache = std::move(c1);
  st = std::move(st1);
  holder = std::move(v);
  const R* r = holder.is<R>();
  if (!r) fail();
  return *r;
}

// A range that could never be built fails with its message, whatever the
// report mode: no other way of evaluating it does better.
void checkRange(const DAE::RANGE& range, bool zeroStep, double count) {
  if (zeroStep) {
    Error::addMessage(Error::RANGE_STEP_ZERO, {Exp::printExpStr(DAE::Exp(range))});
    fail();
  }
  if (!(count <= maxRangeValues())) {
    Error::addMessage(Error::RANGE_TOO_LARGE, {Exp::printExpStr(DAE::Exp(range))});
    fail();
  }
}

}  // namespace

Result detail::cevalRangeExp(const Env::Cache& cache, const Env::Env& env, const DAE::RANGE& range,
                             bool impl, const SymbolTable& st0, const std::optional<long>& endSize,
                             ReportMode mode) {
  Env::Cache c = cache;
  SymbolTable st = st0;
  Value a = Values::NORETCALL{}, b = Values::NORETCALL{}, s = Values::NORETCALL{};
  if (range.type.is<DAE::ET_INT>()) {
    const long start = operandOf<Values::INTEGER>(c, st, env, range.start, impl, endSize, mode, a).integer;
    long step = 1;
    if (range.step) step = operandOf<Values::INTEGER>(c, st, env, *range.step, impl, endSize, mode, s).integer;
    const long stop = operandOf<Values::INTEGER>(c, st, env, range.stop, impl, endSize, mode, b).integer;
    checkRange(range, zeroStepNeverEnds(start, step, stop), integerRangeCount(start, step, stop));
    return {c, Values::ARRAY{cevalRange(start, step, stop)}, st};
  }
  if (range.type.is<DAE::ET_REAL>()) {
    const double start = operandOf<Values::REAL>(c, st, env, range.start, impl, endSize, mode, a).real;
    double step = 1.0;
    if (range.step) step = operandOf<Values::REAL>(c, st, env, *range.step, impl, endSize, mode, s).real;
    const double stop = operandOf<Values::REAL>(c, st, env, range.stop, impl, endSize, mode, b).real;
    checkRange(range, zeroStepNeverEnds(start, step, stop), realRangeCount(start, step, stop));
    return {c, Values::ARRAY{cevalRangeReal(start, step, stop)}, st};
  }
  if (range.type.is<DAE::ET_ENUM>() && !range.step) {
    const long start = operandOf<Values::ENUM>(c, st, env, range.start, impl, endSize, mode, a).index;
    const long stop = operandOf<Values::ENUM>(c, st, env, range.stop, impl, endSize, mode, b).index;
    return {c, Values::ARRAY{cevalRange(start, 1, stop)}, st};
  }
  fail();
}

// ---------------------------------------------------------------------------
// Reductions.

namespace {

long checkedAdd(long a, long b) {
  long r;
  if (__builtin_add_overflow(a, b, &r)) fail();
  return r;
}
long checkedMul(long a, long b) {
  long r;
  if (__builtin_mul_overflow(a, b, &r)) fail();
  return r;
}

template <class IntOp, class RealOp>
Value combineNumbers(const Value& a, const Value& b, IntOp intOp, RealOp realOp) {
  if (const auto* i = a.is<Values::INTEGER>()) {
    if (const auto* j = b.is<Values::INTEGER>()) return Values::INTEGER{intOp(i->integer, j->integer)};
    fail();
  }
  if (const auto* x = a.is<Values::REAL>()) {
    if (const auto* y = b.is<Values::REAL>()) return Values::REAL{realOp(x->real, y->real)};
  }
  fail();
}

// Of two literals of one enumeration, the later (max) or the earlier by
// position; null when neither is a literal. A literal against anything else
// fails.
const Value* laterLiteral(const Value& a, const Value& b, bool max) {
  const auto* x = a.is<Values::ENUM>();
  const auto* y = b.is<Values::ENUM>();
  if (x == nullptr && y == nullptr) return nullptr;
  if (x == nullptr || y == nullptr || x->names != y->names) fail();
  return (max ? y->index > x->index : y->index < x->index) ? &b : &a;
}

}  // namespace

Value valueAdd(const Value& a, const Value& b) { return combineNumbers(a, b, checkedAdd, realAdd); }
Value valueMul(const Value& a, const Value& b) { return combineNumbers(a, b, checkedMul, realMul); }
Value valueMax(const Value& a, const Value& b) {
  if (const Value* e = laterLiteral(a, b, true)) return *e;
  return combineNumbers(a, b, [](long x, long y) { return x > y ? x : y; }, realMax);
}
Value valueMin(const Value& a, const Value& b) {
  if (const Value* e = laterLiteral(a, b, false)) return *e;
  return combineNumbers(a, b, [](long x, long y) { return x < y ? x : y; }, realMin);
}

Result cevalReduction(const Env::Cache& cache, const Env::Env& env, ValueCombine combine,
                      const DAE::Exp& exp, const std::string& iterator,
                      const std::vector<Value>& values, bool impl, const SymbolTable& st,
                      const std::optional<long>& endSize, ReportMode mode) {
  if (values.empty()) fail();
  const Types::Type integer{Types::T_INTEGER{{}}, std::nullopt};
  auto body = [&](const Env::Cache& c, const SymbolTable& t, const Value& v) {
    // A literal of an enumeration binds an iterator of the enumeration's type.
    Types::Type type = integer;
    if (const auto* e = v.is<Values::ENUM>())
      type = Types::Type{Types::T_ENUM{std::nullopt, e->path, e->names, {}}, std::nullopt};
    const Env::Env bound = Env::extendFrameForIterator(env, iterator, type, Types::VALBOUND{v},
                                                       SCode::Variability::VAR);
    return ceval(c, bound, exp, impl, t, endSize, mode);
  };
  // The last value first; each result is combined with those after it.
  auto [c, r, t] = body(cache, st, values.back());
  for (size_t k = values.size() - 1; k-- > 0;) {
    auto [c1, x, t1] = body(c, t, values[k]);
    r = combine(x, r);
    c = std::move(c1);
    t = std::move(t1);
  }
  return {c, r, t};
}

Result detail::cevalReductionExp(const Env::Cache& cache, const Env::Env& env,
                                 const DAE::REDUCTION& red, bool impl, const SymbolTable& st,
                                 const std::optional<long>& endSize, ReportMode mode) {
  const auto* name = red.path.is<Absyn::IDENT>();
  if (!name) fail();
  auto [c1, rangeValue, ignored] = ceval(cache, env, red.range, impl, st, endSize, mode);
  const auto* values = rangeValue.is<Values::ARRAY>();
  if (!values) fail();
  // A range of enumeration literals evaluates to their positions; the
  // iterator takes the literals, named after the range's first one.
  std::optional<Values::ARRAY> literals;
  if (const auto* range = red.range.is<DAE::RANGE>(); range && range->type.is<DAE::ET_ENUM>()) {
    auto [c2, startValue, ignored2] = ceval(c1, env, range->start, impl, st, endSize, mode);
    c1 = std::move(c2);
    const auto* first = startValue.is<Values::ENUM>();
    if (first == nullptr || !first->path.is<Absyn::QUALIFIED>()) fail();
    const Absyn::Path enumeration = Absyn::stripLast(first->path);
    literals.emplace();
    for (const Value& v : values->elements) {
      std::optional<Value> literal =
          ValuesUtil::enumerationLiteral(enumeration, first->names, v.as<Values::INTEGER>().integer);
      if (!literal) fail();
      literals->elements.push_back(std::move(*literal));
    }
    values = &*literals;
  }
  const Env::Env scope = Env::openScope(env, false, reductionScopeName());
  ValueCombine combine;
  if (name->name == "min") combine = valueMin;
  else if (name->name == "sum") combine = valueAdd;
  else if (name->name == "product") combine = valueMul;
  else if (name->name == "max") combine = valueMax;
  else fail();
  return cevalReduction(c1, scope, combine, red.body, red.iterator, values->elements, impl, st,
                        endSize, mode);
}

}  // namespace Ceval
