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

}  // namespace SimCodegen

#include <optional>
#include <utility>

#include "frontend/Env.hpp"
#include "frontend/SCode.hpp"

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
// The printed expression when it is constant, else "0.0".
std::string printExpOptStrIfConst(const std::optional<DAE::Exp>& e);

// The makefile; fails (no message of its own) when it cannot be written or
// the directory holds a line break.
void generateMakefile(const std::string& fileName, const std::string& prefix, const std::vector<std::string>& libs,
                      const std::string& fileDir);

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
  std::vector<std::string> getNameLines, defineLines;
};
void generateVarNamesAndComments2(const std::vector<DAELow::Var>& vars, VarNameTables& tables);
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
std::pair<Codegen::CFunction, long> generateInitialAssignmentsFromStart(const std::vector<DAELow::Var>& vars,
                                                                        long cgId);
std::pair<Codegen::CFunction, long> generateAlgorithmAsserts2(const std::vector<Algorithm::Algorithm>& algorithms,
                                                              long cgId);
// (text, NO) and (text, NI).
std::pair<std::string, long> generateOutputFunctionCode(const DAELow::DAELow& dae);
std::pair<std::string, long> generateInputFunctionCode(const DAELow::DAELow& dae);

// Initialisation: (initial_residual text, NR), bound_parameters,
// initial_function.
std::pair<std::string, long> generateInitialValueCode2(const DAELow::DAELow& dae, const std::vector<long>& eqnToVar,
                                                       const DAELow::DAELow& daeWithHelpVars);
std::string generateInitialBoundParameterCode(const DAELow::DAELow& dae);
std::string generateInitialValueCode(const DAELow::DAELow& dae);
std::vector<DAELow::Equation> generateInitialEquationsFromStart(const std::vector<DAELow::Var>& vars);
std::pair<Codegen::CFunction, long> generateInitialResidualEqn(const std::vector<DAELow::Equation>& eqs, long cgId);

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

// (end of section: systems)

}  // namespace SimCodegen
