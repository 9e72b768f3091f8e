// Building the unit store of an instantiation. Only the store's bookkeeping
// with unit checking off is built: with the option unitChecking set, the
// steps that would derive units fail as not built yet.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "backend/DAE.hpp"
#include "frontend/Env.hpp"
#include "frontend/UnitAbsyn.hpp"

namespace UnitAbsynBuilder {

// One unit term of an equation (a unit expression to unify); none are built
// while unit checking is off.
struct UnitTerm {
  std::string text;
  bool operator==(const UnitTerm&) const = default;
};

// An empty store for an instantiation: no units, no variables.
UnitAbsyn::InstStore emptyInstStore();

// The store with the declared unit of a variable of type tp added, when
// unitChecking is set; otherwise the store unchanged.
UnitAbsyn::InstStore instAddStore(const UnitAbsyn::InstStore& store, const Types::Type& tp,
                                  const DAE::ComponentRef& cref);

struct UnitTermsResult {
  UnitAbsyn::InstStore store;
  std::vector<UnitTerm> terms;
};
// With unitChecking set and a store: the store extended by the unit terms of
// the equations and variables; otherwise noStore and no terms.
UnitTermsResult instBuildUnitTerms(const Env::Env& env, const DAE::DAElist& equations,
                                   const DAE::DAElist& variables, const UnitAbsyn::InstStore& store);

// Registers the weights of the units the flat model's classes declare, when
// unitChecking is set; otherwise nothing.
void registerUnitWeights(const Env::Cache& cache, const Env::Env& env, const DAE::DAElist& dae);

std::string unit2str(const UnitAbsyn::Unit& unit);

}  // namespace UnitAbsynBuilder
