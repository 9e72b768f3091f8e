// Replacement sets applied to the equations of the equation system, every
// rewritten expression simplified.
#pragma once

#include <vector>

#include "backend/DAELow.hpp"
#include "model/VarTransform.hpp"

namespace BackendVarTransform {

// An equation that cannot be rewritten (a when-equation whose assigned
// variable becomes neither a reference nor its negation, an algorithm, a
// complex equation) stays as it is. Never fails.
DAELow::Equation replaceEquation(const DAELow::Equation& eqn, const VarTransform::VariableReplacements& repl);
// replaceEquation with the rule of each reference given by lookup, called
// once for every reference the rewriting looks up.
DAELow::Equation replaceEquationWith(const DAELow::Equation& eqn, const VarTransform::CrefLookup& lookup);
// Each equation rewritten as by replaceEquation: same length and order.
std::vector<DAELow::Equation> replaceEquations(const std::vector<DAELow::Equation>& eqns,
                                               const VarTransform::VariableReplacements& repl);
// Fails only when replacement or simplification does.
std::vector<DAELow::MultiDimEquation> replaceMultiDimEquations(const std::vector<DAELow::MultiDimEquation>& eqns,
                                                               const VarTransform::VariableReplacements& repl);
// An alias v -> -w turns v := e into w := -e; fails when the assigned
// reference (or one of an else-when) becomes anything else.
DAELow::WhenEquation replaceWhenEquation(const DAELow::WhenEquation& w, const VarTransform::VariableReplacements& repl);
DAELow::WhenEquation replaceWhenEquationWith(const DAELow::WhenEquation& w, const VarTransform::CrefLookup& lookup);

}  // namespace BackendVarTransform
