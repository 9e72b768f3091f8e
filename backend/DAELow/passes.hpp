// The passes that only the lowering driver runs.
#pragma once

#include <optional>
#include <tuple>
#include <vector>

#include "backend/DAELow.hpp"

namespace DAELow {

// simpleEquation without the failure: nullopt where it would fail.
std::optional<std::tuple<DAE::Exp, DAE::Exp, DAE::ElementSource>> trySimpleEquation(const Equation& eq, bool swap);
// isVariable without the failure: false where it would fail.
bool isVariableOrDummy(const DAE::ComponentRef& cr, const Variables& vars, const Variables& knownVars);

// der() of expressions expanded in the equations, initial equations, array
// equations and algorithms, in this order, the container threaded through.
std::tuple<std::vector<Equation>, std::vector<Equation>, std::vector<MultiDimEquation>,
           std::vector<Algorithm::Algorithm>, Variables>
expandDerOperator(const Variables& vars, const std::vector<Equation>& eqns, const std::vector<Equation>& ieqns,
                  const std::vector<MultiDimEquation>& aeqns, const std::vector<Algorithm::Algorithm>& algs);

// A when-equation's equations, the next clause number and its new clauses
// (newest first), without the clauses before it.
std::tuple<std::vector<Equation>, Variables, long, std::vector<WhenClause>> lowerWhenEqnNew(const DAE::Element& e,
                                                                                          long first);

// What the removal of simple equations gives.
struct SimpleRemoval {
  std::vector<Equation> eqns;
  std::vector<Equation> reqns;
  std::vector<Equation> ieqns;
  std::vector<MultiDimEquation> aeqns;
  Variables vars;
  Variables knownVars;
};
SimpleRemoval removeSimpleEquations(const std::vector<Equation>& eqns, const std::vector<Equation>& reqns,
                                    const std::vector<Equation>& ieqns, const std::vector<MultiDimEquation>& aeqns,
                                    const Variables& vars, const Variables& knownVars, const BinTree& states);

}  // namespace DAELow
