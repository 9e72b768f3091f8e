// Expression lists and matrix rows typed left to right, with the cache and
// the symbol table threaded through.
#include <vector>

#include "model/DAEUtil.hpp"
#include "frontend/Static.hpp"

namespace Static {

// Elaborates expressions strictly left to right, feeding the cache and symbol table returned for
// one expression into the next, so the order of the input matters. The flat version does this for
// one list; the row version calls it once per row and carries both values across the rows as well.
// Results stay aligned by index: expression i belongs to properties i. Nothing is caught here, so
// one failing expression fails the whole list and no partial result comes back.
std::tuple<Env::Cache, std::vector<DAE::Exp>, std::vector<Types::Properties>, SymbolTableOpt, DAE::DAElist>
elabExpList(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps, bool impl,
            const SymbolTableOpt& symbolTable, bool doVect) {
  Env::Cache c = cache;
  SymbolTableOpt st = symbolTable;
  std::vector<DAE::Exp> es;
  std::vector<Types::Properties> ps;
  std::vector<DAE::DAElist> daes;
  es.reserve(exps.size());
  ps.reserve(exps.size());
  for (const Absyn::Exp& exp : exps) {
    auto [c1, e, p, st1, dae] = elabExp(c, env, exp, impl, st, doVect);
    c = std::move(c1);
    st = std::move(st1);
    es.push_back(std::move(e));
    ps.push_back(std::move(p));
    daes.push_back(std::move(dae));
  }
  return {c, std::move(es), std::move(ps), st, daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

std::tuple<Env::Cache, std::vector<std::vector<DAE::Exp>>, std::vector<std::vector<Types::Properties>>,
           SymbolTableOpt, DAE::DAElist>
elabExpListList(const Env::Cache& cache, const Env::Env& env, const std::vector<std::vector<Absyn::Exp>>& rows,
                bool impl, const SymbolTableOpt& symbolTable, bool doVect) {
  Env::Cache c = cache;
  SymbolTableOpt st = symbolTable;
  std::vector<std::vector<DAE::Exp>> es;
  std::vector<std::vector<Types::Properties>> ps;
  std::vector<DAE::DAElist> daes;
  for (const std::vector<Absyn::Exp>& row : rows) {
    auto [c1, e, p, st1, dae] = elabExpList(c, env, row, impl, st, doVect);
    c = std::move(c1);
    st = std::move(st1);
    es.push_back(std::move(e));
    ps.push_back(std::move(p));
    daes.push_back(std::move(dae));
  }
  // The test counts rows, not expressions: a single empty row still contributes its own emptyDae
  // and goes through joinDaeLst.
  return {c, std::move(es), std::move(ps), st, daes.empty() ? DAEUtil::emptyDae : DAEUtil::joinDaeLst(daes)};
}

}  // namespace Static
