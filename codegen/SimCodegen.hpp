// The simulation-code generator: from a sorted equation system to the model
// file, the functions file, the initial-values file and the makefile, with
// the C code of equation blocks, events and algebraic systems.
#pragma once

#include <string>
#include <vector>

#include "backend/DAE.hpp"
#include "backend/DAELow.hpp"
#include "codegen/Codegen.hpp"

namespace SimCodegen {

// ---------------------------------------------------------------------------
// Shared helpers and types.

// "der(" x ")": the name of the derivative of the variable named x.
std::string changeNameForDerivative(const std::string& x);

// The C text of an expression in the generated simulation code; never
// fails (an unsupported form prints as "#UNKNOWN EXPRESSION# ----eee ").
std::string printExpCppStr(const DAE::Exp& e);
// The same for an outer priority: parentheses where it binds tighter.
std::string printExp2Str(const DAE::Exp& e, long priority);
// DIVISION(n,d,"message") with the message in Modelica-like form.
std::string generateDivisionMacro(const std::string& numerator, const std::string& denominator);
// C text back to the Modelica-like text of messages: escapes undone,
// double quotes dropped, "$DER" as "der", "$$" as "$", other "$" removed.
std::string defineStringToModelicaString(const std::string& s);

// The code of one or more equation blocks: the C function record that holds
// it, the number of the next C temporary, and further C functions (residual
// functions of algebraic systems) written ahead of the function that gets
// the code.
struct BlockCode {
  Codegen::CFunction code;
  long cgId = 0;
  std::vector<Codegen::CFunction> extra;
};

// One helper variable of the model file: its slot in localData->helpVars,
// the condition it holds, and the number of its when clause (-1 for a when
// statement of an algorithm section).
struct HelpVarInfo {
  long index = 0;
  DAE::Exp condition;
  long whenClause = -1;
  bool operator==(const HelpVarInfo&) const = default;
};

// The code of one algebraic loop (a block of several equations, or one the
// solved-block builder cannot solve explicitly). The matching arrays are
// 1-based both ways; the block lists 1-based equation numbers.
BlockCode generateOdeSystem(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<long>& block, long cgId);

// ---------------------------------------------------------------------------
// The four files: driver, global data, functions file, initial values,
// makefile, names, data-structure set-up, vectors, inputs and outputs,
// initial values and residuals.
// (section: files)

// (end of section: files)

// ---------------------------------------------------------------------------
// Equation code and events: outputs, residual and ODE functions, event
// checks, help variables, when clauses, zero crossings, dependent updates,
// delayed values, sorted and solved blocks.
// (section: equations)

// (end of section: equations)

// ---------------------------------------------------------------------------
// Algebraic systems: mixed, torn, linear, array-equation, algorithm and
// nonlinear systems behind the dispatcher.
// (section: systems)

// --- Mixed discrete/continuous loops.

// True when the block is not made of algorithm equations only, holds a
// discrete (kind DISCRETE, type Integer or Boolean) variable and a
// continuous (VARIABLE, STATE, DUMMY_DER, DUMMY_STATE) one. Never fails.
bool isMixedSystem(const std::vector<DAELow::Var>& vars, const std::vector<DAELow::Equation>& eqns);
// A mixed block split by DAELow::isVarDiscrete: the continuous equations and
// variables, then one defining equation per discrete variable (in variable
// order) and the discrete variables.
struct MixedSplit {
  std::vector<DAELow::Equation> contEqns;
  std::vector<DAELow::Var> contVars;
  std::vector<DAELow::Equation> discEqns;
  std::vector<DAELow::Var> discVars;
};
// Fails (after the search's lines) when a discrete variable has no defining
// equation.
MixedSplit splitMixedEquations(const std::vector<DAELow::Equation>& eqns, const std::vector<DAELow::Var>& vars);
// The first EQUATION with the variable's reference alone on its left side,
// else on its right side; prints "findDiscreteEquation failed, searching
// for " the name once per equation passed over, plus once, and fails.
DAELow::Equation findDiscreteEquation(const DAELow::Var& var, const std::vector<DAELow::Equation>& eqns);
// A state becomes its derivative variable "$DER" + name (kind STATE, the
// state's reference as its original reference); other variables unchanged.
DAELow::Var transformXToXd(const DAELow::Var& var);
// Every < and > of the equation's expressions relaxed to <= and >=;
// other equations unchanged.
DAELow::Equation replaceEqnGreaterWithGreaterEq(const DAELow::Equation& eqn);
// The visitor of that rewrite (one node; the extra value handed back).
std::pair<DAE::Exp, bool> replaceExpGTWithGE(const std::pair<DAE::Exp, bool>& in);
bool hasContinousVar(const std::vector<DAELow::Var>& vars);
// True when every equation is an ALGORITHM one (the empty list included).
bool singleAlgorithmSection2(const std::vector<DAELow::Equation>& eqns);
// "mixed_equation_system(n);" and the possible-value declarations; the
// number of values.
std::pair<Codegen::CFunction, long> generateMixedHeader(const std::vector<DAELow::Var>& discVars);
std::pair<Codegen::CFunction, long> generateMixedDiscretePossibleValues(const std::vector<DAELow::Var>& discVars);
// The value texts and their count for each variable; only Boolean ones (an
// Integer one queues the internal error and fails).
std::pair<std::vector<std::vector<std::string>>, std::vector<long>> generateMixedDiscretePossibleValues2(
    const std::vector<DAELow::Var>& discVars);
// All combinations of the values, the first variable changing slowest.
std::vector<std::vector<std::string>> generateMixedDiscreteCombinationValues(
    const std::vector<std::vector<std::string>>& values);
Codegen::CFunction generateMixedFooter(const std::vector<DAELow::Var>& discVars);
// The recomputation of the discrete variables after the continuous part and
// the check block; numValues is the number of possible values.
Codegen::StmtResult generateMixedSystemDiscretePartCheck(const std::vector<DAELow::Equation>& discEqns,
                                                         const std::vector<DAELow::Var>& discVars, long cgId,
                                                         long numValues);
Codegen::StmtResult generateMixedSystemStoreDiscrete(const std::vector<DAELow::Var>& discVars, long first,
                                                     long cgId);
// The whole mixed system around the continuous sub-system sub (with its
// Jacobian and class).
BlockCode generateMixedSystem(const MixedSplit& split, const DAELow::DAELow& sub,
                              const std::optional<std::vector<DAELow::JacobianEntry>>& jac,
                              DAELow::JacobianType jacType, long cgId);

// --- Torn loops.

// The k-th reference (from 0) replaced by the real reference "xloc[k]".
VarTransform::VariableReplacements makeResidualReplacements(const std::vector<DAE::ComponentRef>& crefs);
VarTransform::VariableReplacements makeResidualReplacements2(const VarTransform::VariableReplacements& repl,
                                                             const std::vector<DAE::ComponentRef>& crefs,
                                                             long first);
// False for a call of pre: replacement keeps out of it.
bool skipPreOperator(const DAE::Exp& e);
// EQUATION and RESIDUAL_EQUATION with the replacement applied; fails for
// other forms.
std::vector<DAELow::Equation> generateTearingSystem1(const std::vector<DAELow::Equation>& eqns,
                                                     const VarTransform::VariableReplacements& repl);
// The torn system: equation numbers of all components, the residual
// equations and the tearing variables (numbers from 1 into sub).
BlockCode generateTearingSystem(const DAE::DAElist& flatModel, const DAELow::DAELow& sub,
                                const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                const std::vector<long>& compEqns, const std::vector<long>& residualEqns,
                                const std::vector<long>& tearingVars, long cgId);

// --- Linear systems and the choice of form.

// The code of a block system: single array equation, single algorithm
// section, linear (constant or time-varying Jacobian) or nonlinear.
BlockCode generateOdeSystem2(bool mixed, bool genDiscrete, const DAELow::DAELow& sub,
                             const std::optional<std::vector<DAELow::JacobianEntry>>& jac,
                             DAELow::JacobianType jacType, long cgId);
Codegen::CFunction generateOdeSystem2Declaration(long n, long k);
Codegen::StmtResult generateOdeSystem2PopulateA(const std::vector<DAELow::JacobianEntry>& jac,
                                                const DAELow::Variables& vars, const DAELow::EquationArray& eqns,
                                                long k, long cgId);
Codegen::StmtResult generateOdeSystem2PopulateB2(const std::vector<DAELow::Equation>& eqns,
                                                 const DAELow::Variables& vars, long row, long k, long cgId);
Codegen::CFunction generateOdeSystem2SolveCall(bool mixed, long n, long k);
Codegen::CFunction generateOdeSystem2CollectResults2(const std::vector<std::string>& names, long first, long k);

// --- Array equations and algorithm sections as blocks.

bool singleArrayEquation(const DAELow::DAELow& sub);
bool singleArrayEquation2(const std::vector<DAELow::Equation>& eqns);
bool singleAlgorithmSection(const DAELow::DAELow& sub);
Codegen::StmtResult generateSingleArrayEqnCode(const DAELow::DAELow& sub, long cgId);
std::pair<DAE::Exp, DAE::Exp> solveTrivialArrayEquation(const DAE::ComponentRef& v, const DAE::Exp& e1,
                                                        const DAE::Exp& e2);
Codegen::StmtResult generateSingleArrayEqnCode2(const DAE::ComponentRef& compared, const DAE::ComponentRef& written,
                                                const DAE::Exp& e1, const DAE::Exp& e2, long cgId);
// The first reference of a vector (or matrix) of one variable's elements;
// fails otherwise.
DAE::ComponentRef getVectorizedCrefFromExp(const DAE::Exp& e);
DAE::ComponentRef getVectorizedCrefFromExpMatrix(const std::vector<DAE::MatrixEntry>& row);
Codegen::StmtResult generateSingleAlgorithmCode(bool genDiscrete, const DAELow::DAELow& sub, long cgId);
// The list without the entries of array equation index.
std::vector<DAELow::Equation> removeArrayEquationIndex(const std::vector<DAELow::Equation>& eqns, long index);

// --- Nonlinear systems.

// The solver code of a block (start, seeding, call, copy-back, end) and
// its residual function "residualFunc" + k, k from tick().
BlockCode generateOdeSystem2NonlinearResiduals(bool mixed, const std::vector<DAE::ComponentRef>& unknowns,
                                               const std::vector<DAELow::Equation>& eqns,
                                               const Array<DAELow::MultiDimEquation>& arrayEqs, long cgId);
// The statements "res[i] = ...;" of the equations from residual index first.
Codegen::StmtResult generateOdeSystem2NonlinearResiduals2(const std::vector<DAELow::Equation>& eqns,
                                                          const Array<DAELow::MultiDimEquation>& arrayEqs,
                                                          long first, const VarTransform::VariableReplacements& repl,
                                                          long cgId);
Codegen::StmtResult generateOdeSystem2NonlinearSetvector(const std::vector<DAE::ComponentRef>& unknowns, long first,
                                                         long cgId);
Codegen::StmtResult generateOdeSystem2NonlinearCall(bool mixed, const std::string& k, long cgId);
Codegen::StmtResult generateOdeSystem2NonlinearStoreResults(const std::vector<DAE::ComponentRef>& unknowns,
                                                            long first, long cgId);

// (end of section: systems)

}  // namespace SimCodegen
