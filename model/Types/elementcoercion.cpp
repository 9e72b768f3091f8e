// Coercion of the elements of tuples, matrices and expression lists: each
// element goes through the element conversion, with the bindings of type
// variables carried from one element to the next in the order each
// operation defines.

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"

namespace Types {

namespace {

// An element that already fits its expected type stays as it is, with its
// actual type: the element conversion has no case for a type that needs no
// conversion (a Real where a Real is expected).
MatchResult convertElement(const DAE::Exp& e, const Type& actual, const Type& expected,
                           const PolymorphicBindings& bindings, MatchFunc match, bool printFailures) {
  bool fits = false;
  try {
    fits = subtype(actual, expected);
  } catch (const Failure&) {
  }
  if (fits) return {e, actual, bindings};
  return typeConvert(e, actual, expected, bindings, match, printFailures);
}

}  // namespace

// From the last element to the first, so the bindings flow from the last
// element towards the first. Type lists longer than the expressions are
// accepted; shorter ones fail before anything is converted.
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> typeConvertList(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& actuals, const std::vector<Type>& expecteds,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures) {
  const size_t n = exps.size();
  require(actuals.size() >= n && expecteds.size() >= n);
  std::vector<DAE::Exp> es(n);
  std::vector<Type> ts(n);
  PolymorphicBindings b = bindings;
  for (size_t i = n; i-- > 0;) {
    MatchResult r = convertElement(exps[i], actuals[i], expecteds[i], b, match, printFailures);
    es[i] = std::move(std::get<0>(r));
    ts[i] = std::move(std::get<1>(r));
    b = std::move(std::get<2>(r));
  }
  return {std::move(es), std::move(ts), std::move(b)};
}

// The last row first, and in each row the last element first.
std::pair<std::vector<std::vector<DAE::MatrixEntry>>, PolymorphicBindings> typeConvertMatrix(
    const std::vector<std::vector<DAE::MatrixEntry>>& rows, const Type& actualElement,
    const Type& expectedElement, const ArrayDim& dim1, const ArrayDim& dim2, const PolymorphicBindings& bindings,
    MatchFunc match, bool printFailures) {
  std::vector<std::vector<DAE::MatrixEntry>> converted(rows.size());
  PolymorphicBindings b = bindings;
  for (size_t i = rows.size(); i-- > 0;) {
    auto r = typeConvertMatrixRow(rows[i], actualElement, expectedElement, dim1, dim2, b, match, printFailures);
    converted[i] = std::move(r.first);
    b = std::move(r.second);
  }
  return {std::move(converted), std::move(b)};
}

// The scalar flag of each entry is recomputed from the expected element type.
std::pair<std::vector<DAE::MatrixEntry>, PolymorphicBindings> typeConvertMatrixRow(
    const std::vector<DAE::MatrixEntry>& row, const Type& actualElement, const Type& expectedElement,
    const ArrayDim& dim1, const ArrayDim& dim2, const PolymorphicBindings& bindings, MatchFunc match,
    bool printFailures) {
  std::vector<DAE::MatrixEntry> converted(row.size());
  PolymorphicBindings b = bindings;
  for (size_t i = row.size(); i-- > 0;) {
    MatchResult r = typeConvert(row[i].first, actualElement, expectedElement, b, match, printFailures);
    converted[i] = {std::move(std::get<0>(r)), !isArray(expectedElement)};
    b = std::move(std::get<2>(r));
  }
  return {std::move(converted), std::move(b)};
}

std::tuple<DAE::Exp, Type, PolymorphicBindings> typeConvertMatrixRowToList(
    const std::vector<DAE::Exp>& row, const Type& actualElement, const Type& expectedElement,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures) {
  auto [es, ts, b] = matchTypeList(row, actualElement, expectedElement, bindings, match, printFailures);
  require(!ts.empty());
  const Type& first = ts.front();
  DAE::Exp list = DAE::LIST{elabType(first), std::move(es)};
  return {std::move(list), Type{T_LIST{first}, std::nullopt}, std::move(b)};
}

// Rows from the first to the last, the bindings in reading order. The type
// of the whole list is built from the first row. Each level of the walk that
// fails writes the failure text, so a failure in the k-th row writes it k
// times.
std::tuple<std::vector<DAE::Exp>, Type, PolymorphicBindings> typeConvertMatrixToList(
    const std::vector<std::vector<DAE::Exp>>& rows, const Type& actual, const Type& expected,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures) {
  if (rows.empty()) return {{}, Type{T_NOTYPE{}, std::nullopt}, bindings};
  std::vector<DAE::Exp> lists;
  lists.reserve(rows.size());
  std::optional<Type> firstRowType;
  PolymorphicBindings b = bindings;
  for (size_t i = 0; i < rows.size(); ++i) {
    try {
      const T_ARRAY& outer = actual.kind.as<T_ARRAY>();
      const Type& actualElement = outer.elementType.kind.as<T_ARRAY>().elementType;
      const T_LIST& expectedRows = expected.kind.as<T_LIST>();
      const Type& expectedElement = expectedRows.elementType.kind.as<T_LIST>().elementType;
      auto [list, rowType, b1] = typeConvertMatrixRowToList(rows[i], actualElement, expectedElement, b, match,
                                                            printFailures);
      lists.push_back(std::move(list));
      if (!firstRowType) firstRowType = std::move(rowType);
      b = std::move(b1);
    } catch (const Failure&) {
      for (size_t k = 0; k <= i; ++k) Debug::fprintln("types", "- typeConvertMatrixToList failed");
      throw;
    }
  }
  return {std::move(lists), Type{T_LIST{*firstRowType}, std::nullopt}, std::move(b)};
}

// From the first expression to the last. A failure at the k-th element is
// reported once per level, k times.
std::tuple<std::vector<DAE::Exp>, std::vector<Type>, PolymorphicBindings> matchTypeList(
    const std::vector<DAE::Exp>& exps, const Type& actual, const Type& expected,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures) {
  std::vector<DAE::Exp> es;
  std::vector<Type> ts;
  es.reserve(exps.size());
  ts.reserve(exps.size());
  PolymorphicBindings b = bindings;
  for (size_t i = 0; i < exps.size(); ++i) {
    try {
      MatchResult r = match(exps[i], actual, expected, b, printFailures);
      es.push_back(std::move(std::get<0>(r)));
      ts.push_back(std::move(std::get<1>(r)));
      b = std::move(std::get<2>(r));
    } catch (const Failure&) {
      if (printFailures)
        for (size_t k = 0; k <= i; ++k) Debug::fprint("types", "- matchTypeList failed\n");
      throw;
    }
  }
  return {std::move(es), std::move(ts), std::move(b)};
}

// Each level of the walk that fails writes its own line, innermost first;
// running out of expressions while types are left fails without a line at
// that level.
std::pair<std::vector<DAE::Exp>, PolymorphicBindings> listMatchSuperType2(
    const std::vector<DAE::Exp>& exps, const std::vector<Type>& types, const Type& superType,
    const PolymorphicBindings& bindings, MatchFunc match, bool printFailures) {
  std::vector<DAE::Exp> es;
  es.reserve(exps.size());
  PolymorphicBindings b = bindings;
  auto failedFrom = [&](size_t level) {
    if (ZubOptions::debugFlag("failtrace"))
      while (level-- > 0)
        Debug::fprintln("failtrace", "- Types.listMatchSuperType2 failed: " + Exp::printExpStr(exps[level]));
    fail();
  };
  for (size_t i = 0;; ++i) {
    if (i == exps.size()) {
      if (i == types.size()) break;
      failedFrom(i);
    }
    if (i == types.size()) failedFrom(i + 1);
    try {
      MatchResult r = match(exps[i], types[i], superType, b, printFailures);
      es.push_back(std::move(std::get<0>(r)));
      b = std::move(std::get<2>(r));
    } catch (const Failure&) {
      failedFrom(i + 1);
    }
  }
  return {std::move(es), std::move(b)};
}

DAE::Exp liftExpType(const DAE::Exp& e, const ArrayDim& dim) {
  const DAE::CAST* cast = e.is<DAE::CAST>();
  if (!cast) return e;
  try {
    DAE::ExpType lifted = Exp::liftArrayR(cast->type, dim);
    // A fill call whose sizes are known only at run time converts its
    // repeated value instead, so the result stays a fill call.
    const auto* call = cast->operand.is<DAE::CALL>();
    const auto* arr = lifted.is<DAE::ET_ARRAY>();
    if (call && call->builtin && arr && arr->elementType.is<DAE::ET_REAL>() &&
        Absyn::pathString(call->path) == "fill" &&
        arr->dimensions.size() + 1 == call->arguments.size()) {
      std::vector<DAE::Exp> args = call->arguments;
      args.front() = DAE::CAST{DAE::ET_REAL{}, args.front()};
      return DAE::CALL{call->path, std::move(args), call->tuple, true, std::move(lifted), call->inlineType};
    }
    return DAE::CAST{std::move(lifted), cast->operand};
  } catch (const Failure&) {
    return e;
  }
}

}  // namespace Types
