// The array builtins: transpose, promote, identity, diagonal, cross, min and
// max, linspace and cat. Arguments are evaluated left to right with endSize
// NONE, each with the cache the one before returned; the symbol table
// returned is the one received.
#include "model/Exp.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "model/ValuesUtil.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "model/Error.hpp"
#include "util/Util.hpp"

namespace Ceval {

using Values::Value;
using Args = std::vector<DAE::Exp>;

namespace {

// The reference points into v, so callers keep the evaluated value in a local for as long as they
// use the elements.
const std::vector<Value>& elementsOf(const Value& v) { return ValuesUtil::arrayValues(v); }

}  // namespace

// ---------------------------------------------------------------------------
// transpose, promote, identity, diagonal, cross.

Result cevalBuiltinTranspose(const Env::Cache& cache, const Env::Env& env, const Args& args,
                             bool impl, const SymbolTable& st, ReportMode mode) {
  // A wrong argument count fails inside the try too, so it ends in the same report as a failed
  // evaluation.
  try {
    if (args.size() != 1) fail();
    auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
    const auto& rows = elementsOf(v);
    // The column count is read from the first row, so there must be one.
    if (rows.empty()) fail();
    const long count = static_cast<long>(elementsOf(rows.front()).size());
    // For {{1,2,3},{4,5,6}} count is 3 and the result is {{1,4},{2,5},{3,6}}.
    return {c1, Values::ARRAY{cevalBuiltinTranspose2(rows, 1, count)}, st};
  } catch (const Failure&) {
  }
  if (mode == ReportMode::REPORT)
    PrintBuffer::appendError(
        "#- Error, could not evaluate transpose. Celab.cevalBuildinTranspose failed.\n");
  fail();
}

// Builds the columns index to count, both 1-based and inclusive; an index above count gives an
// empty result. catDimension uses it as well, to turn its joined pieces back.
std::vector<Value> cevalBuiltinTranspose2(const std::vector<Value>& rows, long index, long count) {
  std::vector<Value> columns;
  for (; index <= count; ++index) {
    std::vector<Value> column;
    column.reserve(rows.size());
    try {
      // A column is kept only when all rows supply it. Rows {1,2,3} and {4,5} with count 3 give
      // {1,4} and {2,5}; the half-built third column is dropped.
      for (const Value& row : rows) column.push_back(ValuesUtil::nthArrayelt(row, index));
    } catch (const Failure&) {
      break;  // a row without this column ends the result
    }
    columns.push_back(Values::ARRAY{std::move(column)});
  }
  return columns;
}

Result cevalBuiltinPromote(const Env::Cache& cache, const Env::Env& env, const Args& args,
                           bool impl, const SymbolTable& st, ReportMode mode) {
  if (args.size() != 2) fail();
  auto [c1, v, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  auto [c2, n, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
  return {c2, cevalBuiltinPromote2(v, n.as<Values::INTEGER>().integer), st};
}

// Goes down k levels and wraps what it finds there in a one-element array. With k 1, {3,4} becomes
// {{3},{4}}; with k 0 it becomes {{3,4}}. An empty array met before level k stays empty.
Value cevalBuiltinPromote2(const Value& value, long k) {
  if (k == 0) return Values::ARRAY{{value}};
  std::vector<Value> out;
  for (const Value& e : elementsOf(value)) out.push_back(cevalBuiltinPromote2(e, k - 1));
  return Values::ARRAY{std::move(out)};
}

Result cevalBuiltinIdentity(const Env::Cache& cache, const Env::Env& env, const Args& args,
                            bool impl, const SymbolTable& st, ReportMode mode) {
  if (args.size() != 1) fail();
  auto [c1, n, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
  const long k = n.as<Values::INTEGER>().integer;
  // The identity matrix is made as the diagonal matrix of a literal vector of k Integer ones, so
  // its elements are Integers. For k 2 the vector {1,1} gives {{1,0},{0,1}}.
  const DAE::Exp vector = DAE::ARRAY{DAE::ET_INT{}, true, Util::listFill(DAE::Exp(DAE::ICONST{1}), k)};
  auto [c2, rows] = cevalBuiltinDiagonal2(c1, env, vector, impl, st, k + 1, 1, {}, mode);
  return {c2, Values::ARRAY{std::move(rows)}, st};
}

Result cevalBuiltinDiagonal(const Env::Cache& cache, const Env::Env& env, const Args& args,
                            bool impl, const SymbolTable& st, ReportMode mode) {
  try {
    if (args.size() != 1) fail();
    auto [c1, v, ignored] = detail::evalArg(cache, env, args[0], impl, st, mode);
    // The value is needed for its length alone; the rows are built from the argument expression,
    // whose elements are evaluated again one at a time.
    const long n = static_cast<long>(elementsOf(v).size());
    auto [c2, rows] = cevalBuiltinDiagonal2(c1, env, args[0], impl, st, n + 1, 1, {}, mode);
    return {c2, Values::ARRAY{std::move(rows)}, st};
  } catch (const Failure&) {
  }
  if (mode == ReportMode::REPORT)
    PrintBuffer::appendError("#- Error, could not evaulate diagonal. Ceval.cevalBuiltinDiagonal failed.\n");
  fail();
}

// index is 1-based and sizePlusOne is the first index not visited, so vector {5,7} with
// sizePlusOne 3 and index 1 gives {{5,0},{0,7}}. Rows passed in are kept in front of the new ones.
CacheValues cevalBuiltinDiagonal2(const Env::Cache& cache, const Env::Env& env,
                                  const DAE::Exp& vector, bool impl, const SymbolTable& st,
                                  long sizePlusOne, long index, const std::vector<Value>& rows,
                                  ReportMode mode) {
  // One row per element, each made of zeros of the element's kind with the
  // element at its place; the rows from index on are built in a loop. When
  // the element at some row fails, every row level from there back to the
  // first gives up with the failure text; the first level, when it started
  // without rows, walks once more before it gives up.
  struct Walk {
    // The state of one pass. The cache moves forward only after a row is complete, so it matches
    // the rows stored so far.
    Env::Cache cache;
    std::vector<Value> rows;
    // The index of the row that failed, or empty when the pass finished.
    std::optional<long> failedAt;
  };
  // Starts from copies of the received cache and rows, so a second pass repeats the whole work and
  // does not continue from the failure.
  auto walk = [&]() {
    Walk w{cache, rows, std::nullopt};
    // The test is for inequality, so index must not start beyond sizePlusOne. When they are equal,
    // the loop does not run and the rows come back unchanged.
    for (long k = index; k != sizePlusOne; ++k) {
      try {
        const DAE::Exp element = DAE::ASUB{vector, {DAE::ICONST{k}}};
        auto [c1, v, ignored] = ceval(w.cache, env, element, impl, st, std::nullopt, mode);
        // The zeros take the kind of the element, so a row never mixes Integer and Real. An
        // element of another kind fails the row.
        Value zero = Values::INTEGER{0};
        if (v.is<Values::REAL>()) zero = Values::REAL{0.0};
        else if (!v.is<Values::INTEGER>()) fail();
        // k counts from 1 and the list position from 0. For k 2 and sizePlusOne 4, the element
        // replaces the middle one of three zeros.
        std::vector<Value> row = Util::listReplaceAt(v, k - 1, Util::listFill(zero, sizePlusOne - 1));
        w.rows.push_back(Values::ARRAY{std::move(row)});
        w.cache = std::move(c1);
      } catch (const Failure&) {
        w.failedAt = k;
        return w;
      }
    }
    return w;
  };
  // Prints the text once per level given up, and only in REPORT mode.
  auto giveUp = [&](long levels) {
    if (mode != ReportMode::REPORT) return;
    for (long l = 0; l < levels; ++l)
      print("#- Ceval.cevalBuiltinDiagonal2: Couldn't elaborate Ceval.cevalBuiltinDiagonal2()\n");
  };
  Walk w = walk();
  if (!w.failedAt) return {w.cache, std::move(w.rows)};
  // These are the levels between the failed row and the first. If row 3 fails in both passes with
  // index 1 and no rows given, two texts come here, two after the second pass and one at the end,
  // five in all. A failure in the first row prints just the last one.
  giveUp(*w.failedAt - index);
  if (*w.failedAt > index && rows.empty()) {
    Walk again = walk();
    if (!again.failedAt) return {again.cache, std::move(again.rows)};
    giveUp(*again.failedAt - index);
  }
  giveUp(1);
  fail();
}

Result cevalBuiltinCross(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                         const SymbolTable& st, ReportMode mode) {
  try {
    if (args.size() != 2) fail();
    auto [c1, x, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
    // The elements are taken before the second argument is evaluated; x stays alive to the end of
    // the block, so xs remains valid for crossProduct.
    const auto& xs = elementsOf(x);
    auto [c2, y, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
    return {c2, ValuesUtil::crossProduct(xs, elementsOf(y)), st};
  } catch (const Failure&) {
  }
  if (mode == ReportMode::REPORT)
    PrintBuffer::appendError("#- Error, could not evaulate cross. Ceval.cevalBuiltinCross failed.\n");
  fail();
}

// ---------------------------------------------------------------------------
// min and max.

namespace {

// Both values must be of one kind, which the first decides. An Integer beside a Real is not
// converted: the second as fails.
template <bool Max>
Value extremum(const Value& a, const Value& b) {
  // Literals of one enumeration are ordered by their positions.
  if (const auto* x = a.is<Values::ENUM>()) {
    const auto& y = b.as<Values::ENUM>();
    // Positions mean nothing across different enumerations, so the lists of names must be equal
    // before the positions are compared.
    if (x->names != y.names) fail();
    return (Max ? y.index > x->index : y.index < x->index) ? b : a;
  }
  if (const auto* x = a.is<Values::INTEGER>()) {
    const long y = b.as<Values::INTEGER>().integer;
    return Values::INTEGER{Max ? (x->integer > y ? x->integer : y) : (x->integer < y ? x->integer : y)};
  }
  const double x = a.as<Values::REAL>().real;
  const double y = b.as<Values::REAL>().real;
  return Values::REAL{Max ? realMax(x, y) : realMin(x, y)};
}

// The smallest (largest) scalar at any depth; the elements are combined from
// the last to the first.
template <bool Max>
Value extremumOf(const Value& value) {
  // A scalar is its own extremum and ends the recursion.
  if (value.is<Values::INTEGER>() || value.is<Values::REAL>() || value.is<Values::ENUM>()) return value;
  const auto& elements = value.as<Values::ARRAY>().elements;
  // An empty array has no extremum, and one nested at any depth makes the whole evaluation fail.
  if (elements.empty()) fail();
  Value m = extremumOf<Max>(elements.back());
  // The decrement sits in the test, so the unsigned k runs from size - 2 down to 0 without
  // wrapping, and a single element skips the loop. For the minimum of {3,1,2}, m starts at 2,
  // becomes 1 at the middle element and stays 1 against 3.
  for (size_t k = elements.size() - 1; k-- > 0;) m = extremum<Max>(extremumOf<Max>(elements[k]), m);
  return m;
}

template <bool Max>
Result minMax(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
              const SymbolTable& st, ReportMode mode) {
  // With two arguments both must be scalars of one kind; with one, an array of any depth is
  // searched. Other counts fail without a text of their own.
  if (args.size() == 2) {
    auto [c1, a, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
    // Checked before the second argument is evaluated, so an array in first place fails early.
    if (!a.is<Values::INTEGER>() && !a.is<Values::REAL>() && !a.is<Values::ENUM>()) fail();
    auto [c2, b, t2] = detail::evalArg(c1, env, args[1], impl, st, mode);
    return {c2, extremum<Max>(a, b), st};
  }
  if (args.size() == 1) {
    auto [c1, a, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
    return {c1, extremumOf<Max>(a), st};
  }
  fail();
}

}  // namespace

Result cevalBuiltinMin(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  return minMax<false>(cache, env, args, impl, st, mode);
}
Result cevalBuiltinMax(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  return minMax<true>(cache, env, args, impl, st, mode);
}
Value cevalBuiltinMin2(const Value& value) { return extremumOf<false>(value); }
Value cevalBuiltinMax2(const Value& value) { return extremumOf<true>(value); }

// ---------------------------------------------------------------------------
// linspace.

Result cevalBuiltinLinspace(const Env::Cache& cache, const Env::Env& env, const Args& args,
                            bool impl, const SymbolTable& st, ReportMode mode) {
  if (args.size() != 3) fail();
  // The number of points, the last argument, is evaluated and checked before the two bounds. An
  // illegal size is therefore reported even when a bound could not be evaluated.
  auto [c1, nv, t1] = detail::evalArg(cache, env, args[2], impl, st, mode);
  const long n = nv.as<Values::INTEGER>().integer;
  verifyLinspaceN(n, args);
  auto [c2, a, t2] = detail::evalArg(c1, env, args[0], impl, st, mode);
  // The bounds must already be Real values; an Integer is not converted here.
  const double x1 = a.as<Values::REAL>().real;
  auto [c3, b, t3] = detail::evalArg(c2, env, args[1], impl, st, mode);
  const double x2 = b.as<Values::REAL>().real;
  return {c3, Values::ARRAY{cevalBuiltinLinspace2(x1, x2, n, 1)}, st};
}

// At least two points are needed because cevalBuiltinLinspace2 divides by n - 1. exps must hold
// the three arguments, as their texts go into the message.
void verifyLinspaceN(long n, const Args& exps) {
  if (n >= 2) return;
  // Reported in either mode.
  Error::addMessage(Error::LINSPACE_ILLEGAL_SIZE_ARG, {"linspace(" + Exp::printExpStr(exps[0]) + ", " + Exp::printExpStr(exps[1]) +
                              ", " + Exp::printExpStr(exps[2]) + ")"});
  fail();
}

// Gives the points i to n, counted from 1, each computed from the bounds and not from the point
// before, so rounding errors do not add up. For 0.0, 1.0 and n 5 the points are 0.0, 0.25, 0.5,
// 0.75 and 1.0.
std::vector<Value> cevalBuiltinLinspace2(double x1, double x2, long n, long i) {
  std::vector<Value> points;
  // Without the test, a negative length would turn into a huge size_t.
  if (n >= i) points.reserve(static_cast<size_t>(n - i + 1));
  for (; i <= n; ++i) {
    const double d = realSub(x2, x1);
    // The product is formed before the division; the other order could round differently and
    // change the points.
    const double p = realMul(d, intReal(i - 1));
    const double q = realDiv(p, intReal(n - 1));
    points.push_back(Values::REAL{realAdd(x1, q)});
  }
  return points;
}

// ---------------------------------------------------------------------------
// cat.

Result cevalBuiltinCat(const Env::Cache& cache, const Env::Env& env, const Args& args, bool impl,
                       const SymbolTable& st, ReportMode mode) {
  if (args.empty()) fail();
  auto [c1, d, t1] = detail::evalArg(cache, env, args[0], impl, st, mode);
  const long k = d.as<Values::INTEGER>().integer;
  // The first argument is the dimension; the rest are the arrays to join. With none of them,
  // dimension 1 gives an empty array and other dimensions fail.
  auto [c2, values] = cevalList(c1, env, Args(args.begin() + 1, args.end()), impl, st, mode);
  return {c2, cevalCat(values, k), st};
}

Value cevalCat(const std::vector<Value>& values, long d) { return Values::ARRAY{catDimension(values, d)}; }

// Dimension 1 appends the element lists. A higher one goes through catDimension2, which calls back
// here with d lowered by one, until d is 1. For d 2, {{1,2},{3,4}} and {{5},{6}} give
// {{1,2,5},{3,4,6}}.
std::vector<Value> catDimension(const std::vector<Value>& values, long d) {
  if (d == 1) {
    std::vector<Value> joined;
    for (const Value& v : values) {
      const auto& es = elementsOf(v);
      joined.insert(joined.end(), es.begin(), es.end());
    }
    return joined;
  }
  // Without arrays there is nothing to walk along: no concatenation.
  if (values.empty()) fail();
  std::vector<std::vector<Value>> lists;
  lists.reserve(values.size());
  for (const Value& v : values) lists.push_back(elementsOf(v));
  std::vector<Value> arrays;
  for (auto& c : catDimension2(lists, d - 1)) arrays.push_back(Values::ARRAY{std::move(c)});
  // Happens when the joined rows have no elements; front below needs at least one array.
  if (arrays.empty()) fail();
  const long n = static_cast<long>(elementsOf(arrays.front()).size());
  // catDimension2 returns its result with the first two dimensions swapped: {{1,3},{2,4},{5,6}} in
  // the example above. The transposition puts them back in order.
  return cevalBuiltinTranspose2(arrays, 1, n);
}

// In the result, entry p holds at place j the p-th element of the join made at position j.
std::vector<std::vector<Value>> catDimension2(const std::vector<std::vector<Value>>& lists, long d) {
  if (lists.empty()) fail();
  // Position j along the first dimension joins the j-th elements of all
  // lists; the walk ends when the first list has one element left.
  const size_t positions = lists.front().size();
  // With no positions, the width of the result could not be known.
  if (positions == 0) fail();
  std::vector<std::vector<Value>> result;
  for (size_t j = 0; j < positions; ++j) {
    std::vector<Value> heads;
    heads.reserve(lists.size());
    for (const auto& l : lists) {
      // The first list sets the number of positions, and a later list that is shorter fails.
      if (l.size() <= j) fail();
      heads.push_back(l[j]);
    }
    const std::vector<Value> c = catDimension(heads, d);
    if (j == 0) {
      // The first position fixes the width of the result; a later one whose join has another
      // length fails, so ragged arrays are not joined.
      result.resize(c.size());
    } else if (c.size() != result.size()) {
      fail();
    }
    for (size_t p = 0; p < c.size(); ++p) result[p].push_back(c[p]);
  }
  return result;
}

}  // namespace Ceval
