// Run-time values back to constant expressions: scalars to constants,
// enumeration literals to references, arrays to array or matrix
// expressions, records to constructor calls, and the Tarsk containers.
#include <string>
#include <vector>

#include "model/Exp.hpp"
#include "model/Types.hpp"
#include "model/ValuesUtil.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace ValuesUtil {

namespace {

// Builds expressions from values by recursion: valueExp runs valueExpCases, which picks a case by
// constructor and goes back to valueExp for nested values, mostly through valueExps. An ARRAY is
// first offered to matrixExp, where a Failure only means that a plain array expression is built
// instead. A Failure that leaves valueExpCases is reported by valueExp and raised again, so a
// nested value without an expression fails the values around it too.
std::vector<DAE::Exp> valueExps(const std::vector<Values::Value>& values) {
  std::vector<DAE::Exp> out;
  out.reserve(values.size());
  for (const Values::Value& v : values) out.push_back(valueExp(v));
  return out;
}

// A row value: an ARRAY whose first element is no ARRAY.
const Values::ARRAY* rowOf(const Values::Value& v) {
  // Only the first element is looked at: {1, 2} is a row, while {} and {{1}, {2}} are not.
  const auto* a = v.is<Values::ARRAY>();
  if (!a || a->elements.empty() || a->elements.front().is<Values::ARRAY>()) return nullptr;
  return a;
}

std::vector<DAE::MatrixEntry> matrixRow(const Values::ARRAY& row) {
  std::vector<DAE::MatrixEntry> out;
  for (DAE::Exp& e : valueExps(row.elements)) out.emplace_back(std::move(e), true);
  return out;
}

// The matrix of the rows of a; fails when a is not a matrix of equal rows.
// The type carries the number of rows and the row length.
DAE::Exp matrixExp(const Values::ARRAY& a) {
  // Needs at least one element; valueExpCases handles the empty array before it calls this.
  const Values::ARRAY* first = rowOf(a.elements.front());
  if (!first) fail();
  if (a.elements.size() == 1) {
    const long n = static_cast<long>(first->elements.size());
    std::vector<DAE::MatrixEntry> row = matrixRow(*first);
    const DAE::ExpType t = Types::elabType(Types::typeOfValue(first->elements.front()));
    return DAE::MATRIX{DAE::ET_ARRAY{t, {1L, n}}, n, {std::move(row)}};
  }
  std::vector<DAE::MatrixEntry> row = matrixRow(*first);
  // The remaining rows go back through valueExp and must come out as a MATRIX themselves. For {{1,
  // 2, 3}, {4, 5, 6}} the tail {{4, 5, 6}} gives dimensions {1, 3} and rowCount 3.
  const DAE::Exp below =
      valueExp(Values::ARRAY{std::vector<Values::Value>(a.elements.begin() + 1, a.elements.end())});
  const auto& m = below.as<DAE::MATRIX>();
  // rowCount holds the row length here, set to n in the one-row case. {{1, 2}, {3}} compares 2
  // with 1 and fails.
  if (static_cast<long>(row.size()) != m.rowCount) fail();
  DAE::ExpType type = m.type;
  // Only the leading dimension grows, from {1, 3} to {2, 3} in the example; the element type stays
  // the one found in the last row, where the recursion ends.
  if (const auto* at = m.type.is<DAE::ET_ARRAY>()) {
    std::vector<std::optional<long>> dims = at->dimensions;
    if (!dims.empty() && dims.front()) dims.front() = *dims.front() + 1;
    type = DAE::ET_ARRAY{at->elementType, std::move(dims)};
  }
  std::vector<std::vector<DAE::MatrixEntry>> rows{std::move(row)};
  rows.insert(rows.end(), m.rows.begin(), m.rows.end());
  return DAE::MATRIX{std::move(type), m.rowCount, std::move(rows)};
}

DAE::Exp valueExpCases(const Values::Value& v) {
  if (const auto* i = v.is<Values::INTEGER>()) return DAE::ICONST{i->integer};
  if (const auto* r = v.is<Values::REAL>()) return DAE::RCONST{r->real};
  if (const auto* s = v.is<Values::STRING>()) return DAE::SCONST{s->string};
  if (const auto* b = v.is<Values::BOOL>()) return DAE::BCONST{b->boolean};
  if (const auto* e = v.is<Values::ENUM>()) {
    const DAE::ExpType t = DAE::ET_ENUM{e->index, Absyn::IDENT{""}, e->names, {}};
    return DAE::CREF{Exp::crefSetLastType(Exp::pathToCref(e->path), t), t};
  }
  if (const auto* a = v.is<Values::ARRAY>()) {
    // Without an element there is no type to derive, and the front() calls further on need one.
    if (a->elements.empty()) return DAE::ARRAY{DAE::ET_OTHER{}, false, {}};
    // {1, 2, 3} is no matrix, so it falls through to an ARRAY whose element type is lifted by 3,
    // with the scalar flag true. A ragged {{1, 2}, {3}} also ends there, with the flag false.
    try {
      return matrixExp(*a);
    } catch (const Failure&) {
    }
    std::vector<DAE::Exp> elements = valueExps(a->elements);
    const Types::Type t1 = Types::typeOfValue(a->elements.front());
    const long n = static_cast<long>(a->elements.size());
    return DAE::ARRAY{Exp::liftArrayR(Types::elabType(t1), n), !Types::isArray(t1), std::move(elements)};
  }
  if (const auto* l = v.is<Values::LIST>()) {
    std::vector<DAE::Exp> elements = valueExps(l->elements);
    std::vector<Types::Type> types;
    for (const Values::Value& x : l->elements) types.push_back(Types::typeOfValue(x));
    // Both the elements and the list type are taken from the match, so the expressions converted
    // above are not used directly.
    auto [elements2, t, b] = Types::listMatchSuperType(elements, types, {}, Types::matchTypeRegular, true);
    return DAE::LIST{Types::elabType(t), std::move(elements2)};
  }
  if (const auto* t = v.is<Values::TUPLE>()) return DAE::TUPLE{valueExps(t->elements)};
  if (const auto* t = v.is<Values::META_TUPLE>()) return DAE::META_TUPLE{valueExps(t->elements)};
  if (const auto* r = v.is<Values::RECORD>()) {
    if (r->index == -1) {
      std::vector<DAE::Exp> elements = valueExps(r->values);
      // Must come before the loop, which reads a name for each element.
      if (elements.size() != r->names.size()) fail();
      std::vector<DAE::ExpVar> vars;
      for (size_t i = 0; i < elements.size(); ++i) vars.push_back(Exp::makeVar(r->names[i], Exp::typeof(elements[i])));
      const DAE::ExpType t = DAE::ET_COMPLEX{r->path, std::move(vars), ClassInf::RECORD{r->path}};
      return DAE::CALL{r->path, std::move(elements), false, false, t, DAE::InlineType::NO_INLINE};
    }
    if (r->index >= 0) return DAE::METARECORDCALL{r->path, valueExps(r->values), r->names, r->index};
    fail();
  }
  if (const auto* o = v.is<Values::OPTION>()) {
    if (!o->option) return DAE::META_OPTION{std::nullopt};
    return DAE::META_OPTION{valueExp(*o->option)};
  }
  // META_ARRAY, CODE and NORETCALL values, for instance, have no case above and end here.
  fail();
}

}  // namespace

DAE::Exp valueExp(const Values::Value& value) {
  try {
    return valueExpCases(value);
  } catch (const Failure&) {
  }
  // The text is only assigned when valString returns, so a value that cannot be printed leaves it
  // empty and the trace line is still written.
  if (ZubOptions::debugFlag("failtrace")) {
    std::string text;
    (void)succeeds([&] { text = ValuesUtil::valString(value); });
    Debug::fprintln("failtrace", "Static.valueExp failed for " + text + "\n");
  }
  Error::addMessage(Error::INTERNAL_ERROR, {"Static.valueExp failed"});
  fail();
}

}  // namespace ValuesUtil
