// The simulation-code generator: from a sorted equation system to the model
// file, the functions file, the initial-values file and the makefile, with
// the C code of equation blocks, events and algebraic systems.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "model/DAE.hpp"
#include "backend/DAELow.hpp"
#include "codegen/Codegen.hpp"
#include "model/Derive.hpp"

namespace SimCodegen {

// ---------------------------------------------------------------------------
// Shared helpers and types.

// "der(" x ")": the name of the derivative of the variable named x.
using Derive::changeNameForDerivative;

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

}  // namespace SimCodegen

#include <optional>
#include <utility>

#include "frontend/Env.hpp"
#include "model/SCode.hpp"

namespace SimCodegen {

// The driver: writes the model file fileName from the sorted equation system
// (matching arrays and blocks 1-based); fails after queueing error 63
// "Generation of simulation code  failed".
void generateSimulationCode(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const DAELow::IncidenceMatrix& m, const DAELow::IncidenceMatrixT& mt,
                            const std::vector<std::vector<long>>& blocks, const Absyn::Path& className,
                            const std::string& fileName, const std::string& functionsFileName,
                            const std::string& fileDir);

// The functions file: what the later steps take of it.
struct FunctionsResult {
  Env::Cache cache;
  std::vector<std::string> libs;
  std::vector<DAE::Element> functions;
  DAELow::DAELow dae;
  DAE::DAElist flatModel;
};
FunctionsResult generateFunctions(const Env::Cache& cache, const Env::Env& env, const SCode::Program& program,
                                  const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                                  const Absyn::Path& className, const std::string& fileName);
// The function elements of the paths and of every function they call.
std::vector<DAE::Element> generateFunctions2(const SCode::Program& program, const std::vector<Absyn::Path>& paths);
std::vector<DAE::Element> generateFunctions3(const SCode::Program& program, const std::vector<Absyn::Path>& workList,
                                             const std::vector<Absyn::Path>& known);
// (known, added) after each path not in known was appended to both.
std::pair<std::vector<Absyn::Path>, std::vector<Absyn::Path>> appendNonpresentPaths(
    const std::vector<Absyn::Path>& paths, const std::vector<Absyn::Path>& known,
    const std::vector<Absyn::Path>& added);
// Paths of the non-built-in functions the equation system calls or refers to.
std::vector<Absyn::Path> getCalledFunctions(const DAE::DAElist& flatModel, const DAELow::DAELow& dae);
// The function and everything it calls, newest first, then found.
std::vector<Absyn::Path> getCalledFunctionsInFunction(const Absyn::Path& path, const std::vector<Absyn::Path>& found,
                                                      const DAE::DAElist& flatModel);
std::vector<Absyn::Path> getCalledFunctionsInFunctions(const std::vector<Absyn::Path>& paths,
                                                       const std::vector<Absyn::Path>& found,
                                                       const DAE::DAElist& flatModel);
// (include lines, library names) of the external-object classes.
std::pair<std::vector<std::string>, std::vector<std::string>> generateExternalObjectIncludes(
    const DAELow::DAELow& dae);
std::pair<std::vector<std::string>, std::vector<std::string>> generateExternalObjectInclude(
    const DAELow::ExternalObjectClass& cls);
// "state mem_state;" declared, "mem_state = get_memory_state();" first and
// "restore_memory_state(mem_state);" as the last clean-up.
Codegen::CFunction addMemoryManagement(const Codegen::CFunction& fn);

// The initial-values file.
void generateInitData(const DAELow::DAELow& dae, const Absyn::Path& className, const std::string& classNameStr,
                      const std::string& fileName, double start, double stop, double intervals, double tolerance,
                      const std::string& method, const std::string& options);
// The value lines, joined by "\n", no final line end.
std::string generateInitData2(const DAELow::DAELow& dae, long nx, long ny, long np, long nystr, long npstr);
// The six line arrays of the initial-values file, filled in place.
struct InitDataArrays {
  std::vector<std::string> states, derivatives, algebraics, parameters, stringAlgebraics, stringParameters;
};
void generateInitData3(const std::vector<DAELow::Var>& vars, InitDataArrays& arrays);
void generateInitData4(const std::vector<DAELow::Var>& vars, InitDataArrays& arrays);

// The makefile; fails (no message of its own) when it cannot be written or
// the directory holds a line break. The folders of the files of the
// external functions (functionDirs) are searched for included files and
// libraries after the model's own, each once; one whose name a recipe cannot
// hold (a line break) is left out.
void generateMakefile(const std::string& fileName, const std::string& prefix, const std::vector<std::string>& libs,
                      const std::string& fileDir, const std::vector<std::string>& functionDirs = {});
// The folders of the files of the model's external functions and
// external-object classes, as classFileDirectories gives them.
std::vector<std::string> externalFileDirectories(const std::vector<DAE::Element>& functions,
                                                 const DAELow::DAELow& dae, const Absyn::Program& program);

// Global data and its parts.
struct ModelSizes {
  long nx = 0, ny = 0, np = 0, ng = 0, next = 0, nystr = 0, npstr = 0;
  long nhelp = 0, no = 0, ni = 0, nr = 0;
};
std::string generateGlobalData(const ModelSizes& sizes, const std::string& modelName, const std::string& fileDir,
                               const DAELow::DAELow& dae);
long filterNg(long ng);
// [names block, comments block, defines block, getName function].
std::vector<std::string> generateVarNamesAndComments(const DAELow::DAELow& dae, long nx, long ny, long np, long ni,
                                                     long no, long nystr, long npstr);
// The tables the name filler threads through its runs.
struct VarNameTables {
  std::vector<std::string> stateNames, stateComments, derivativeNames, derivativeComments, algNames, algComments;
  std::vector<std::string> inputNames, inputComments, outputNames, outputComments;
  std::vector<std::string> paramNames, paramComments, stringAlgNames, stringAlgComments, stringParamNames,
      stringParamComments;
  // A line of getName; an input or output line returns the entry that
  // stands fromEnd places before the end of its list, completed when the
  // lists are final.
  struct NameLine {
    std::string text;
    long list = 0;  // 0: complete text, 1: input_names, 2: output_names
    long fromEnd = 0;
  };
  std::vector<NameLine> getNameLines;
  std::vector<std::string> defineLines;
};
// withInputs: the run adds top-level inputs (only the known variables'
// run does, the ones input_function assigns).
void generateVarNamesAndComments2(const std::vector<DAELow::Var>& vars, VarNameTables& tables,
                                  bool withInputs = true);
// The getName lines as text, with the input and output positions filled in.
std::string getNameLinesText(const VarNameTables& tables);
std::string generateCDeclForStringArray(const std::string& name, const std::string& elements, long count);
std::string generateGetnameFunctionIf(const DAE::ComponentRef& cref, const DAELow::Type& type, long index,
                                      const std::string& arrayName);
std::string generateGetnameFunctionIfForDerivatives(const DAE::ComponentRef& cref, long index);
std::string generateNameDependentOnType(const std::string& name, const DAELow::Type& type);
std::string generateEmptyString(const std::string& text);
std::string generateArrayDefine(const DAE::ComponentRef& origCref, const std::vector<DAE::Subscript>& dims,
                                long index, const std::string& storage);
std::string generateInitializeDeinitializationDataStruc(const DAELow::DAELow& dae);
std::pair<Codegen::CFunction, long> generateExternalObjectConstructorCalls2(
    long cgId, const std::vector<DAELow::Var>& vars, const std::vector<DAELow::ExternalObjectClass>& classes);
std::pair<Codegen::CFunction, long> generateExternalObjectConstructorAliases2(long cgId,
                                                                            const std::vector<DAELow::Var>& vars);
std::pair<Codegen::CFunction, long> generateExternalObjectDestructorCalls2(
    long cgId, const std::vector<DAELow::Var>& vars, const std::vector<DAELow::ExternalObjectClass>& classes);

// Fixed and attribute vectors (entries filled in place).
std::string generateFixedVector(const DAELow::DAELow& dae, long nx, long ny, long np);
std::string generateAttrVector(const DAELow::DAELow& dae, long nx, long ny, long np);
// The number of literals of each variable's enumeration type (0 for the
// others), which the run checks the values of the initial-values file
// against; empty for a model without an enumeration variable.
std::string generateEnumLiteralVector(const DAELow::DAELow& dae, long nx, long ny, long np);
void generateAttrVectorType2(const std::vector<DAELow::Var>& vars, std::vector<std::string>& entries, long nx,
                             long ny, long np);
void generateAttrVectorDiscrete2(const std::vector<DAELow::Var>& vars, std::vector<std::string>& entries, long nx,
                                 long ny, long np);
long calcAttrOffset(const DAELow::VarKind& kind, long nx, long ny, long np);
void generateFixedVector3(const std::vector<DAELow::Var>& vars, std::vector<std::string>& entries, long nx, long ny,
                          long np);
// The declared names of the states marked free.
std::vector<std::string> generateFixedVectorDefault2(std::vector<std::string>& entries,
                                                     const std::vector<DAELow::Var>& vars,
                                                     const std::vector<DAE::ComponentRef>& crefs);
// One variable is discrete, Integer or Boolean.
bool hasDiscreteVar(const std::vector<DAELow::Var>& vars);

// Inputs, outputs, parameters, start values and asserts. The assignment
// generators fail (error 63 with their name) when a chosen item's code
// cannot be generated.
std::pair<std::vector<std::string>, long> generateInputFunctionCode2(const std::vector<DAELow::Var>& vars,
                                                                     long first);
std::pair<std::vector<std::string>, long> generateOutputFunctionCode2(const std::vector<DAELow::Var>& vars,
                                                                      long first);
std::pair<Codegen::CFunction, long> generateParameterAssignments(const std::vector<DAELow::Var>& vars, long cgId);
// bound_parameters: the non-constant bindings and the non-constant start
// values of unbound parameters, each after the parameters it reads.
std::pair<Codegen::CFunction, long> generateBoundParameterAssignments(const std::vector<DAELow::Var>& known,
                                                                      long cgId);
std::pair<Codegen::CFunction, long> generateInitialAssignmentsFromStart(const std::vector<DAELow::Var>& vars,
                                                                        long cgId);
std::pair<Codegen::CFunction, long> generateAlgorithmAsserts2(const std::vector<Algorithm::Algorithm>& algorithms,
                                                              long cgId);
// (text, NO) and (text, NI).
std::pair<std::string, long> generateOutputFunctionCode(const DAELow::DAELow& dae);
std::pair<std::string, long> generateInputFunctionCode(const DAELow::DAELow& dae);

// Initialisation: (initial_residual text, NR), bound_parameters,
// initial_function.
// The equations of initial_residual, in its order.
std::vector<DAELow::Equation> initialResidualEquations(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                                       const DAELow::DAELow& daeWithHelpVars);
// initial_residual_name(i): the text of the equation of residual i.
std::string generateInitialResidualNames(const std::vector<DAELow::Equation>& eqs, const DAELow::DAELow& dae);
// The texts of the equations of the residuals, with the model's names, in
// the order of initial_residual (the equations whose residual form is one),
// and the function that gives them.
std::vector<std::string> initialResidualTexts(const std::vector<DAELow::Equation>& eqs, const DAELow::DAELow& dae);
std::string initialResidualNameFunction(const std::vector<std::string>& texts);
std::pair<std::string, long> generateInitialValueCode2(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                                       const DAELow::DAELow& daeWithHelpVars);
std::string generateInitialBoundParameterCode(const DAELow::DAELow& dae);
// initial_bound_parameters: what is bound to the parameters the
// initialisation solves for (DAELow::boundToInitialParameters), which the
// runtime computes from their values inside the initialisation; no text
// for a model without such parameters.
std::string generateBoundToInitialParametersCode(const DAELow::DAELow& dae);
std::string generateInitialValueCode(const DAELow::DAELow& dae);
std::vector<DAELow::Equation> generateInitialEquationsFromStart(const std::vector<DAELow::Var>& vars);
std::pair<Codegen::CFunction, long> generateInitialResidualEqn(const std::vector<DAELow::Equation>& eqs, long cgId);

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
// "functionDAE_output2"; the second, which the runtime calls last, ends with
// the checks of the model's asserts. Queues error 63 "generate_compute_output
// failed".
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
// The same with when-equations generated under their helper variables;
// `assigned` receives the helpers they compute (each once, at the first
// equation of its clause).
BlockCode generateOdeBlocks_new(const DAE::DAElist& flatModel, bool genDiscrete, const DAELow::DAELow& dae,
                                const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                                const std::vector<std::vector<long>>& blocks, long cgId,
                                const std::vector<HelpVarInfo>& helpVars, std::set<long>* assigned = nullptr);
// The assignments that solve one-equation blocks (discrete equations of zero
// crossings skipped unless everyDiscrete is set) and the system code of the
// others.
BlockCode buildSolvedBlocks(const DAE::DAElist& flatModel, const DAELow::DAELow& dae,
                            const std::vector<long>& varToEqn, const std::vector<long>& eqnToVar,
                            const std::vector<std::vector<long>>& blocks, long cgId, bool everyDiscrete = false);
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
// joined by " || ", last condition first). With `assigned`, a helper whose
// index it holds already is only tested, and the others join it: within
// one pass of the equations a clause's condition is computed once, ahead of
// its first equation, so that its equations all act on the values at the
// event (a condition that reads what the clause sets would turn false
// after the first of them).
std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTempHelp(
    const std::vector<HelpVarInfo>& helpVars, long cgId, const std::vector<DAE::Exp>& conditions,
    std::set<long>* assigned = nullptr);
std::tuple<Codegen::CFunction, long, std::string> generateHelpVarAssignTempHelp2(
    const std::vector<HelpVarInfo>& helpVars, long cgId, const DAE::Exp& condition,
    std::set<long>* assigned = nullptr);

// When clauses and reinit.
std::pair<Codegen::CFunction, long> generateWhenClauses2(const std::vector<DAELow::WhenClause>& whenClauses,
                                                         long first, const DAE::DAElist& flatModel,
                                                         const DAELow::DAELow& dae, const std::vector<long>& varToEqn,
                                                         const std::vector<long>& eqnToVar,
                                                         const std::vector<std::vector<long>>& blocks, long cgId);
std::string buildReinitStr(const DAELow::ReinitStatement& reinit);
// The reinits after the equations: `assigned` holds the helpers the
// when-equations computed already.
std::pair<Codegen::CFunction, long> generateReinitStatmtHelp(long cgId,
                                                             const std::vector<DAELow::WhenClause>& whenClauses,
                                                             const std::vector<HelpVarInfo>& helpVars,
                                                             const Codegen::CFunction& accumulated,
                                                             std::set<long>* assigned = nullptr);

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
// its residual function "residualFunc" + k, k from tick(). A note, when
// given, ends the runtime's messages about the system.
BlockCode generateOdeSystem2NonlinearResiduals(bool mixed, const std::vector<DAE::ComponentRef>& unknowns,
                                               const std::vector<DAELow::Equation>& eqns,
                                               const Array<DAELow::MultiDimEquation>& arrayEqs, long cgId,
                                               const std::string& note = "");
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

// The start of a model makefile: the compilers, linker, file extensions,
// flags and installation folders as make variables; fails when a setting or
// the installation directory is not set.
std::string generateMakefileHeader();

// The directory between double quotes in a recipe line that make expands
// and sh runs: \" \\ \` for sh, \$$ for make and sh; a line break cannot be
// written and fails. A plain directory stays as it is.
std::string recipeQuoted(const std::string& dir);

// The link options that give a program or library the folders as its
// run-time search path, so that a shared library there is found wherever it
// runs from: each folder by its absolute path (a relative one taken from the
// current directory), once, quoted for the recipe. A folder that the loader
// would read otherwise (one holding ':' or '$') or that a recipe cannot
// hold is left out.
std::string runtimeSearchPath(const std::vector<std::string>& dirs);

}  // namespace SimCodegen
