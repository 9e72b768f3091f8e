// The when clauses of the data model: per clause of the event information,
// the references its condition reads, its reinit statements and the first
// when equation of the ordered equations that belongs to it.
#include "codegen/SimCode.hpp"

#include "model/Exp.hpp"

namespace SimCode {

std::vector<SimWhenClause> createSimWhenClausesWithEqs(const std::vector<DAELow::WhenClause>& clauses,
                                                       const DAELow::DAELow& dlow, long pos) {
  // One pass over the equations finds the first when equation of every
  // clause (the clause at list position k has the index pos + k), instead
  // of a walk of all equations per clause. An else-when part is the when
  // equation of its own clause: left inside its head, the clause would set
  // nothing when it fires.
  const std::vector<DAELow::Equation> eqns = DAELow::equationList(dlow.orderedEqs);
  std::vector<std::optional<DAELow::WhenEquation>> first(clauses.size());
  for (const DAELow::Equation& eq : eqns) {
    const auto* w = eq.is<DAELow::WHEN_EQUATION>();
    if (!w) continue;
    for (const DAELow::WhenEquation* part = &w->whenEquation; part;
         part = (*part)->elsewhenPart ? &*(*part)->elsewhenPart : nullptr) {
      const long k = (*part)->index - pos;
      if (k >= 0 && static_cast<size_t>(k) < first.size() && !first[static_cast<size_t>(k)])
        first[static_cast<size_t>(k)] = *part;
    }
  }
  std::vector<SimWhenClause> out;
  out.reserve(clauses.size());
  for (size_t k = 0; k < clauses.size(); ++k) out.push_back(whenClauseToSimWhenClause(clauses[k], first[k]));
  return out;
}

SimWhenClause whenClauseToSimWhenClause(const DAELow::WhenClause& clause,
                                        const std::optional<DAELow::WhenEquation>& whenEq) {
  return SIM_WHEN{Exp::getCrefFromExp(clause.condition), clause.reinitStmtLst, whenEq};
}

std::optional<DAELow::WhenEquation> findWhenEquation(const std::vector<DAELow::Equation>& eqns, long i) {
  for (const DAELow::Equation& eq : eqns)
    if (const auto* w = eq.is<DAELow::WHEN_EQUATION>(); w && w->whenEquation->index == i) return w->whenEquation;
  return std::nullopt;
}

}  // namespace SimCode
