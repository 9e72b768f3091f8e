// Lists of values: the elements of arrays, lists and records, the rows of
// matrices. Elements are evaluated first to last, each with the cache the
// one before returned, endSize NONE and the caller's symbol table.
#include "frontend/Ceval.hpp"
#include "base/Union.hpp"

namespace Ceval {

CacheValues cevalList(const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& exps,
                      bool impl, const SymbolTable& st, ReportMode mode) {
  std::vector<Values::Value> values;
  values.reserve(exps.size());
  Env::Cache c = cache;
  for (const DAE::Exp& e : exps) {
    auto [c1, v, ignored] = ceval(c, env, e, impl, st, std::nullopt, mode);
    c = std::move(c1);
    values.push_back(std::move(v));
  }
  return {c, std::move(values)};
}

CacheValues cevalMatrixElt(const Env::Cache& cache, const Env::Env& env,
                           const std::vector<std::vector<DAE::MatrixEntry>>& rows, bool impl,
                           ReportMode mode) {
  std::vector<Values::Value> values;
  values.reserve(rows.size());
  Env::Cache c = cache;
  for (const auto& row : rows) {
    auto [c1, v] = cevalMatrixEltRow(c, env, row, impl, mode);
    c = std::move(c1);
    values.push_back(std::move(v));
  }
  return {c, std::move(values)};
}

CacheValue cevalMatrixEltRow(const Env::Cache& cache, const Env::Env& env,
                             const std::vector<DAE::MatrixEntry>& row, bool impl, ReportMode mode) {
  std::vector<Values::Value> values;
  values.reserve(row.size());
  Env::Cache c = cache;
  for (const auto& entry : row) {
    auto [c1, v, ignored] = ceval(c, env, entry.first, impl, std::nullopt, std::nullopt, mode);
    c = std::move(c1);
    values.push_back(std::move(v));
  }
  return {c, Values::ARRAY{std::move(values)}};
}

}  // namespace Ceval
