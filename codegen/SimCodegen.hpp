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

// The ODE right-hand side: the auxiliary functions of the dynamic blocks,
// then "functionODE". Queues error 63 "generate_ode_code failed" and fails.
std::string generateOdeCode(const DAE::DAElist& flatModel, const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                            const std::vector<long>& eqnToVar, const DAELow::IncidenceMatrix& m,
                            const DAELow::IncidenceMatrixT& mt, const std::vector<std::vector<long>>& blocks);
// The fixed text of "functionDAE_res".
std::string generateComputeResidualState();
// The auxiliary functions of the output blocks, "functionDAE_output" and
// "functionDAE_output2". Queues error 63 "generate_compute_output failed".
std::string generateComputeOutput(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                  const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                  const DAELow::IncidenceMatrix& m, const DAELow::IncidenceMatrixT& mt,
                                  const std::vector<std::vector<long>>& blocks);
// (blocks that solve no discrete variable, blocks that do), in input order.
std::pair<std::vector<std::vector<long>>, std::vector<std::vector<long>>> splitOutputBlocks(
    const DAELow::DAELow& dae, const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
    const DAELow::IncidenceMatrix& m, const DAELow::IncidenceMatrixT& mt, const std::vector<std::vector<long>>& blocks);
// The checks of the algorithm sections that hold one assert only.
std::pair<Codegen::CFunction, long> generateAlgorithmAsserts(const Array<Algorithm::Algorithm>& algorithms, long cgId);

// "checkForDiscreteVarChanges" and the helper variables of when-equations
// and of when clauses with reinit statements. Queues error 63
// "generate_event_checking_code failed" and fails.
std::pair<std::string, std::vector<HelpVarInfo>> generateEventCheckingCode(const DAELow::DAELow& dae,
                                                                          const std::vector<std::vector<long>>& blocks,
                                                                          const DAELow::IncidenceMatrixT& mt);
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks(
    const DAELow::DAELow& dae, const std::vector<std::vector<long>>& blocks);
std::string buildDiscreteVarChanges(const DAELow::DAELow& dae, const DAELow::IncidenceMatrixT& mt);
// (the full helper list, the system whose algorithm sections carry the
// helper indices of their when statements). Queues error 63
// "generateHelpVarsForWhenStatements failed" and fails.
std::pair<std::vector<HelpVarInfo>, DAELow::DAELow> generateHelpVarsForWhenStatements(
    const std::vector<HelpVarInfo>& helpVars, const DAELow::DAELow& dae);

// "function_when". Queues error 63 "generateWhenClauses failed" and fails.
std::string generateWhenClauses(const std::vector<DAELow::WhenClause>& whenClauses, const DAE::DAElist& flatModel,
                                const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                                const std::vector<long>& eqnToVar, const std::vector<std::vector<long>>& blocks);
// The auxiliary functions, "function_zeroCrossing", "handleZeroCrossing" and
// "function_updateDependents". Queues error 63 "generate_zero_crossing
// failed" and fails.
std::string generateZeroCrossing(const std::vector<DAELow::ZeroCrossing>& zeroCrossings,
                                 const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                 const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                 const std::vector<std::vector<long>>& blocks, const std::vector<HelpVarInfo>& helpVars);
// "function_updateDepend" and "function_onlyZeroCrossings" with their
// auxiliary functions. Queues error 63 "generate_update_depended failed".
std::string generateUpdateDepended(const std::vector<DAELow::ZeroCrossing>& zeroCrossings,
                                   const std::vector<DAELow::WhenClause>& whenClauses, const DAE::DAElist& flatModel,
                                   const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                                   const std::vector<long>& eqnToVar, const std::vector<std::vector<long>>& blocks,
                                   const std::vector<HelpVarInfo>& helpVars);
// "function_storeDelayed".
std::string generateStoreDelayed(const DAELow::DAELow& dae);

// False under the debug flag noevents.
bool useZerocrossing();

// Sorted-block code (genDiscrete: discrete equations too). The blocks list
// 1-based equation numbers; the matching arrays are 1-based both ways.
BlockCode generateOdeBlocks(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<std::vector<long>>& blocks, long cgId);
// The same with when-equations generated under their helper variables.
BlockCode generateOdeBlocks_new(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                                const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                const std::vector<std::vector<long>>& blocks, long cgId,
                                const std::vector<HelpVarInfo>& helpVars);
// The assignments that solve one-equation blocks (discrete equations of zero
// crossings skipped) and the system code of the others.
BlockCode buildSolvedBlocks(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<std::vector<long>>& blocks, long cgId);
// Equation e solved for its matched variable, or its algorithm section.
std::pair<Codegen::CFunction, long> buildEquation(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                                  const std::vector<long>& varToEqn,
                                                  const std::vector<long>& eqnToVar, long e, long cgId);
// cr " = " the C text of exp ";" after the statements exp needs.
std::pair<Codegen::CFunction, long> buildAssignment(const DAE::DAElist& flatModel, const DAE::ComponentRef& cr,
                                                    const DAE::Exp& exp, const std::string& varNameText, long cgId);
// Equation e (1-based) and the variable eqnToVar assigns to it.
std::pair<DAELow::Equation, DAELow::Var> getEquationAndSolvedVar(long e, const DAELow::EquationArray& equations,
                                                                 const DAELow::Variables& variables,
                                                                 const std::vector<long>& eqnToVar);
// Succeeds for VARIABLE, DUMMY_DER, DUMMY_STATE and DISCRETE.
void isNonState(const DAELow::VarKind& kind);
// One "name = expression;" line per removed simple equation; fails on an
// equation that is not solved.
std::vector<std::string> generateComputeRemovedEqns(const DAELow::DAELow& dae);
std::vector<std::string> generateComputeRemovedEqns2(const std::vector<DAELow::Equation>& eqns);

// Event checks and discrete-variable changes.
std::vector<long> generateEquationOrder(const std::vector<std::vector<long>>& blocks);
std::vector<long> addMissingEquations(long n, const std::vector<long>& order);
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks4(
    const std::vector<long>& order, const std::vector<DAELow::Equation>& equations,
    const std::vector<DAELow::WhenClause>& whenClauses, long start);
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionCheckForEquation(
    const std::optional<DAELow::WhenEquation>& whenEquation, const std::vector<DAELow::WhenClause>& whenClauses,
    bool isElse, long start);
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks2(
    const std::vector<DAELow::WhenClause>& whenClauses, long firstClause, long start);
std::pair<std::string, std::vector<HelpVarInfo>> buildWhenConditionChecks3(const std::vector<DAE::Exp>& conditions,
                                                                          long clause, long start, bool isElse);
// The conditions of clause c: the elements of an array condition, else the
// condition alone. Fails past the end of the list.
std::vector<DAE::Exp> getConditionList(const std::vector<DAELow::WhenClause>& whenClauses, long c);
std::string buildDiscreteVarChangesVar(const DAELow::Var& var, const DAELow::DAELow& dae,
                                       const DAELow::IncidenceMatrixT& mt);
bool crefNotInWhenEquation(const DAE::ComponentRef& cr, const DAELow::DAELow& dae, const std::vector<long>& eqns);

// Zero crossings: (evaluations, counter A, handler cases, counter B, further
// functions).
struct ZeroCrossingCode {
  Codegen::CFunction evaluations;
  long cgIdA = 0;
  Codegen::CFunction handlers;
  long cgIdB = 0;
  std::vector<Codegen::CFunction> extra;
};
ZeroCrossingCode generateZeroCrossing2(const std::vector<DAELow::ZeroCrossing>& zeroCrossings, long first,
                                       const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                       const std::vector<std::vector<long>>& blocks, long cgIdA, long cgIdB);
std::string dumpZeroCrossingStr(const DAE::Exp& relation);
// The "  save(name);" lines of the equations of one zero crossing.
std::vector<std::string> buildZeroCrossingEqns(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                               const std::vector<long>& equations,
                                               const std::vector<std::vector<long>>& blocks);

// Delays and output blocks.
std::pair<Codegen::CFunction, long> generateStoreDelayed2(const std::vector<DAE::Exp>& delayCalls, long cgId);
std::vector<DAELow::Equation> selectContinuousEquations(const std::vector<DAELow::Equation>& equations, long first,
                                                        const std::vector<long>& eqnToVar, const DAELow::DAELow& dae);
struct SplitBlocks {
  std::vector<std::vector<long>> continuous;
  std::vector<std::vector<long>> discrete;
  DAELow::Variables discreteVars;
};
SplitBlocks splitOutputBlocks2(const DAELow::Variables& discreteVars, const DAELow::Variables& vars,
                               const DAELow::Variables& knownVars, const DAELow::EquationArray& eqns,
                               const std::vector<long>& eqnToVar, const std::vector<std::vector<long>>& blocks);

// Helper variables of when conditions.
struct HelpVarsInAlgorithms {
  std::vector<HelpVarInfo> helpVars;
  std::vector<Algorithm::Algorithm> algorithms;
  long next = 0;
};
HelpVarsInAlgorithms generateHelpVarsInAlgorithms(long start, const std::vector<Algorithm::Algorithm>& algorithms);
std::pair<Codegen::CFunction, long> generateHelpVarAssignments(const std::vector<HelpVarInfo>& helpVars, long cgId);
// (assignments of the helpers of the conditions, counter, their edge tests
// joined by " || ", last condition first).
std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTempHelp(
    const std::vector<HelpVarInfo>& helpVars, long cgId, const std::vector<DAE::Exp>& conditions);
std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTempHelp2(
    const std::vector<HelpVarInfo>& helpVars, long cgId, const DAE::Exp& condition);

// When clauses and reinit.
std::pair<Codegen::CFunction, long> generateWhenClauses2(const std::vector<DAELow::WhenClause>& whenClauses,
                                                         long first, const DAE::DAElist& flatModel,
                                                         const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                                                         const std::vector<long>& eqnToVar,
                                                         const std::vector<std::vector<long>>& blocks, long cgId);
std::string buildReinitStr(const DAELow::ReinitStatement& reinit);
std::pair<Codegen::CFunction, long> generateReinitStatmtHelp(long cgId,
                                                             const std::vector<DAELow::WhenClause>& whenClauses,
                                                             const std::vector<HelpVarInfo>& helpVars,
                                                             const Codegen::CFunction& accumulated);

// (end of section: equations)

// ---------------------------------------------------------------------------
// Algebraic systems: mixed, torn, linear, array-equation, algorithm and
// nonlinear systems behind the dispatcher.
// (section: systems)

// (end of section: systems)

}  // namespace SimCodegen
