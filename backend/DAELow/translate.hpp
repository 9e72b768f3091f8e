// The renaming tables and passes that the index assignment runs.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "backend/DAELow.hpp"

namespace DAELow {

// Sources and targets applied pair by pair in order.
struct Renaming {
  std::vector<DAE::Exp> sources;
  std::vector<DAE::Exp> targets;
  struct Index;
  std::shared_ptr<Index> index;

  Renaming(std::vector<DAE::Exp> s, std::vector<DAE::Exp> t);
  DAE::Exp apply(const DAE::Exp& e) const;
  std::optional<DAE::Exp> applyOpt(const std::optional<DAE::Exp>& e) const;
};

// The states under der() in the ordered equations.
BinTree statesEqns(const std::vector<Equation>& eqns, const BinTree& tree);
// Derivatives of states, then every variable ("%" names), then whole arrays.
Renaming variableReplacements(const std::vector<Var>& all, const std::vector<Equation>& eqns);
// The same table over variables held elsewhere.
Renaming variableReplacementsOf(const std::vector<const Var*>& all, const std::vector<Equation>& eqns);
// The marker dropped, and "%derivative" names of states made "$DER" names.
Renaming variableReplacementsNoDollar(const std::vector<Var>& vars, const std::vector<Var>& known,
                                      const std::vector<Var>& ext);

std::vector<Equation> replaceVariables(const std::vector<Equation>& eqns, const Renaming& ren);
std::vector<Algorithm::Algorithm> replaceVariablesInAlg(const std::vector<Algorithm::Algorithm>& algs,
                                                        const Renaming& ren);
ReinitStatement replaceVariableInReinit(const ReinitStatement& r, const Renaming& ren);
// New one-part names: "%" and the C name of the reference, or (prefix "")
// the C name of the original reference.
std::vector<Var> transformVariables(const std::vector<Var>& vs, const Renaming& ren, const std::string& prefix);
// transformVariables on the variables themselves, which it renames.
void transformVariablesInPlace(std::vector<Var>& vs, const Renaming& ren, const std::string& prefix);
// listVar and listEquation of lists they take apart.
Variables listVarOwned(std::vector<Var>&& vs);
EquationArray listEquationOwned(std::vector<Equation>&& eqs);
// calculateIndexes of lists it may take apart.
std::tuple<std::vector<Var>, std::vector<Var>, std::vector<Var>> calculateIndexesOwned(std::vector<Var> vars,
                                                                                       std::vector<Var> known,
                                                                                       std::vector<Var> ext);

}  // namespace DAELow
