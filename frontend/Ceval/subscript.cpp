// Subscripts: selecting an element of a known array value, and turning
// subscripts into constants checked against the sizes of their dimensions.
// Each subscript expression is evaluated with the size of the dimension it
// indexes as the value of `end`.
#include "frontend/Ceval.hpp"
#include "frontend/Ceval/internal.hpp"
#include "frontend/Static.hpp"
#include "util/Debug.hpp"

namespace Ceval {

using Values::Value;

CacheValue cevalSubscriptValue(const Env::Cache& cache, const Env::Env& env,
                               const std::vector<DAE::Subscript>& subscripts, const Value& value,
                               const std::vector<long>& dims, bool impl, ReportMode mode) {
  Env::Cache c = cache;
  Value v = value;
  size_t k = 0;
  try {
    for (; k < subscripts.size(); ++k) {
      const auto* index = subscripts[k].is<DAE::INDEX>();
      const auto* array = v.is<Values::ARRAY>();
      if (!index || !array || k >= dims.size()) fail();
      auto [c1, iv, ignored] = ceval(c, env, index->exp, impl, std::nullopt, dims[k], mode);
      // An enumeration literal selects the element at its position.
      const auto* literal = iv.is<Values::ENUM>();
      const long n = literal ? literal->index : iv.as<Values::INTEGER>().integer;
      if (n < 1 || n > static_cast<long>(array->elements.size())) {
        if (detail::reportsIndexErrors())
          detail::interpretedCallError(Error::ARRAY_INDEX_OUT_OF_BOUNDS,
                                       {std::to_string(n), std::to_string(array->elements.size())});
        fail();
      }
      Value selected = array->elements[n - 1];
      v = std::move(selected);
      c = std::move(c1);
    }
  } catch (const Failure&) {
    // One line per subscript level that fails, innermost first.
    for (size_t level = 0; level <= k; ++level)
      Debug::fprint("failtrace", "- Ceval.cevalSubscriptValue failed\n");
    fail();
  }
  return {c, v};
}

bool dimensionSliceInRange(const Value& array, long dim) {
  const auto* a = array.is<Values::ARRAY>();
  if (!a) return false;
  for (const Value& e : a->elements) {
    const auto* i = e.is<Values::INTEGER>();
    if (!i || i->integer > dim) return false;
  }
  return true;
}

namespace {

// A slice by enumeration literals selects the elements at their positions.
Value literalPositions(const Value& v) {
  const auto* a = v.is<Values::ARRAY>();
  if (!a) return v;
  std::vector<Value> positions;
  positions.reserve(a->elements.size());
  for (const Value& e : a->elements) {
    if (const auto* literal = e.is<Values::ENUM>())
      positions.push_back(Values::INTEGER{literal->index});
    else
      positions.push_back(e);
  }
  return Values::ARRAY{std::move(positions)};
}

}  // namespace

std::pair<Env::Cache, DAE::Subscript> cevalSubscript(const Env::Cache& cache, const Env::Env& env,
                                                     const DAE::Subscript& subscript, long dim,
                                                     bool impl, ReportMode mode) {
  if (subscript.is<DAE::WHOLEDIM>()) return {cache, subscript};
  if (const auto* s = subscript.is<DAE::SLICE>()) {
    auto [c1, v0, ignored] = ceval(cache, env, s->exp, impl, std::nullopt, dim, mode);
    const Value v = literalPositions(v0);
    DAE::Exp e = Static::valueExp(v);
    if (!dimensionSliceInRange(v, dim)) fail();
    return {c1, DAE::SLICE{e}};
  }
  const auto& i = subscript.as<DAE::INDEX>();
  auto [c1, v, ignored] = ceval(cache, env, i.exp, impl, std::nullopt, dim, mode);
  // An element is named by its position, also when the subscript is an
  // enumeration literal: x[E.b] and x[2] are the same element.
  long n;
  if (const auto* iv = v.is<Values::INTEGER>()) n = iv->integer;
  else if (const auto* ev = v.is<Values::ENUM>()) n = ev->index;
  else fail();
  if ((n < 1 || n > dim) && detail::insideInterpretedCall())
    detail::interpretedCallError(Error::ARRAY_INDEX_OUT_OF_BOUNDS, {std::to_string(n), std::to_string(dim)});
  if (n > dim) fail();
  return {c1, DAE::INDEX{DAE::ICONST{n}}};
}

std::pair<Env::Cache, std::vector<DAE::Subscript>> cevalSubscripts(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Subscript>& subscripts,
    const std::vector<long>& dims, bool impl, ReportMode mode) {
  Env::Cache c = cache;
  std::vector<DAE::Subscript> out;
  out.reserve(subscripts.size());
  for (size_t k = 0; k < subscripts.size(); ++k) {
    if (k >= dims.size()) fail();  // a subscript without a size
    auto [c1, s] = cevalSubscript(c, env, subscripts[k], dims[k], impl, mode);
    c = std::move(c1);
    out.push_back(std::move(s));
  }
  return {c, std::move(out)};
}

}  // namespace Ceval
