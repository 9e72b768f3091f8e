// The simulation-code data model of the template road: one immutable
// record that holds everything a target template writes (the model's
// information and variables, the equation blocks with their algebraic and
// mixed systems, the initial, parameter and removed equations, events, the
// functions the model calls, external objects and makefile parameters), the
// operations that build it from a sorted and indexed equation system, and
// the road's entry (translateModel), which runs the front and back end for a
// class and hands the data model to a target template.
//
// Numbering: sorted blocks list equation numbers from 1; ass1 maps variable
// numbers to equation numbers and ass2 equation numbers to variable numbers,
// both from 1 at position number - 1. When-clause indices and helper-variable
// numbers count from 0, and so do the Jacobian rows and columns of a linear
// system.
//
// Failures: a builder that fails throws Failure; the builders report their
// internal failures as message 63 ("Internal error %s") with one token that
// names the failed step, the most specific first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "backend/DAELow.hpp"
#include "base/SharedOptional.hpp"
#include "base/Union.hpp"
#include "frontend/Ceval.hpp"
#include "frontend/Env.hpp"
#include "frontend/Session.hpp"
#include "model/Absyn.hpp"
#include "model/DAE.hpp"
#include "model/SCode.hpp"
#include "model/Values.hpp"
#include "model/VarTransform.hpp"

namespace SimCode {

// ---------------------------------------------------------------------------
// Records. Fields and records in their defined order.

// One variable as the templates see it.
struct SIM_VAR {
  DAE::ComponentRef name;        // the reference after indexing: a C identifier
  DAE::ComponentRef sourceName;  // the declared name
  std::string comment;           // "" when there is none
  long index;
  bool fixed;
  DAE::ExpType type;
  bool discrete;
  std::optional<DAE::ComponentRef> arrayName;  // only on an array's first element
  bool operator==(const SIM_VAR&) const = default;
};
using SimVar = SIM_VAR;

// The nine variable lists, each in ascending index order.
struct SIM_VARS {
  std::vector<SimVar> states;
  std::vector<SimVar> derivatives;
  std::vector<SimVar> algebraics;
  std::vector<SimVar> inputs;
  std::vector<SimVar> outputs;
  std::vector<SimVar> parameters;
  std::vector<SimVar> stringAlgebraics;
  std::vector<SimVar> stringParameters;
  std::vector<SimVar> externalObjects;
  bool operator==(const SIM_VARS&) const = default;
};
using SimVars = SIM_VARS;

// The sizes of the variable groups of the generated code.
struct VAR_INFO {
  long helpVarCount;
  long zeroCrossingCount;
  long stateCount;
  long algebraicCount;
  long parameterCount;
  long outputCount;
  long inputCount;
  long residualCount;
  long externalObjectCount;
  long stringAlgebraicCount;
  long stringParameterCount;
  bool operator==(const VAR_INFO&) const = default;
};
using VarInfo = VAR_INFO;

struct MODEL_INFO {
  std::string name;       // the class path as dotted text
  std::string directory;  // the directory of the class's file, unquoted
  VarInfo varInfo;
  SimVars vars;
  bool operator==(const MODEL_INFO&) const = default;
};
using ModelInfo = MODEL_INFO;

// One equation or equation system of the generated code.
struct SIMEQ_RESIDUAL;
struct SIMEQ_ASSIGN;
struct SIMEQ_ARRAY_ASSIGN;
struct SIMEQ_ALGORITHM;
struct SIMEQ_LINEAR;
struct SIMEQ_NONLINEAR;
struct SIMEQ_MIXED;
struct SimEqSystem : Union<SIMEQ_RESIDUAL, SIMEQ_ASSIGN, SIMEQ_ARRAY_ASSIGN, SIMEQ_ALGORITHM, SIMEQ_LINEAR,
                           SIMEQ_NONLINEAR, SIMEQ_MIXED> {
  using Union::Union;
};
static_assert(SimEqSystem::numCtors == 7);

// exp = 0.
struct SIMEQ_RESIDUAL {
  DAE::Exp exp;
  bool operator==(const SIMEQ_RESIDUAL&) const = default;
};
// cref := exp.
struct SIMEQ_ASSIGN {
  DAE::ComponentRef cref;
  DAE::Exp exp;
  bool operator==(const SIMEQ_ASSIGN&) const = default;
};
// An array variable assigned from the function call of an array equation.
struct SIMEQ_ARRAY_ASSIGN {
  DAE::ComponentRef cref;
  DAE::Exp exp;
  bool operator==(const SIMEQ_ARRAY_ASSIGN&) const = default;
};
// The statements of one algorithm section.
struct SIMEQ_ALGORITHM {
  std::vector<Algorithm::Statement> statements;
  bool operator==(const SIMEQ_ALGORITHM&) const = default;
};
// A Jacobian entry of a linear system: (row, column, SIMEQ_RESIDUAL), from 0.
using SimJacobianEntry = std::tuple<long, long, SimEqSystem>;
struct SIMEQ_LINEAR {
  bool inMixedSystem;
  std::vector<SimVar> vars;
  std::vector<DAE::Exp> rhs;
  std::vector<SimJacobianEntry> jacobian;
  bool operator==(const SIMEQ_LINEAR&) const = default;
};
// index: the first equation number of the block; equations are residuals.
struct SIMEQ_NONLINEAR {
  long index;
  std::vector<SimEqSystem> equations;
  std::vector<DAE::ComponentRef> unknowns;
  bool operator==(const SIMEQ_NONLINEAR&) const = default;
};
// values: the value combinations of the discrete variables one after the
// other; valueDims: the number of values of each discrete variable.
struct SIMEQ_MIXED {
  SimEqSystem continuousSystem;
  std::vector<SimVar> discreteVars;
  std::vector<SimEqSystem> discreteEqs;
  std::vector<std::string> values;
  std::vector<long> valueDims;
  bool operator==(const SIMEQ_MIXED&) const = default;
};

struct SIM_WHEN {
  std::vector<DAE::ComponentRef> conditionVars;
  std::vector<DAELow::ReinitStatement> reinits;
  std::optional<DAELow::WhenEquation> whenEq;
  bool operator==(const SIM_WHEN&) const = default;
};
using SimWhenClause = SIM_WHEN;

// A helper variable of a when condition: its number (from 0), the scalar
// condition and the when clause's index (-1 for a when statement).
struct HelpVarInfo {
  long index;
  DAE::Exp condition;
  long whenClause;
  bool operator==(const HelpVarInfo&) const = default;
};

// A variable of a generated function.
struct FUNCTION_VARIABLE {
  DAE::ComponentRef name;
  DAE::ExpType type;
  std::optional<DAE::Exp> value;
  std::vector<DAE::Exp> dims;
  // A record variable's field bindings (DAE::VAR::fieldBindings).
  std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> fieldBindings{};
  bool operator==(const FUNCTION_VARIABLE&) const = default;
};
using Variable = FUNCTION_VARIABLE;

// An argument of an external call. outputIndex: 0 for no output, -1 for an
// output not numbered yet, else the position among the outputs from 1.
struct SIM_ARG_CREF {
  DAE::ComponentRef cref;
  bool isInput;
  long outputIndex;
  bool isArray;
  DAE::ExpType type;
  bool operator==(const SIM_ARG_CREF&) const = default;
};
struct SIM_ARG_EXP {
  DAE::Exp exp;
  DAE::ExpType type;
  bool operator==(const SIM_ARG_EXP&) const = default;
};
struct SIM_ARG_SIZE {
  DAE::ComponentRef cref;
  bool isInput;
  long outputIndex;
  DAE::ExpType type;
  DAE::Exp exp;
  bool operator==(const SIM_ARG_SIZE&) const = default;
};
struct SIM_ARG_NONE {
  bool operator==(const SIM_ARG_NONE&) const = default;
};
struct SimExtArg : Union<SIM_ARG_CREF, SIM_ARG_EXP, SIM_ARG_SIZE, SIM_ARG_NONE> {
  using Union::Union;
};
static_assert(SimExtArg::numCtors == 4);

// name: the record's path with "." as "_" (and "_" doubled).
struct RECORD_STRUCT {
  std::string name;
  Absyn::Path classPath;
  std::vector<Variable> variables;
  bool operator==(const RECORD_STRUCT&) const = default;
};
struct RECORD_FIELD_NAMES {
  Absyn::Path path;
  std::vector<std::string> fieldNames;
  bool operator==(const RECORD_FIELD_NAMES&) const = default;
};
struct RecordDeclaration : Union<RECORD_STRUCT, RECORD_FIELD_NAMES> {
  using Union::Union;
};
static_assert(RecordDeclaration::numCtors == 2);

struct SIM_FUNCTION {
  Absyn::Path name;
  std::vector<Variable> inputVariables;
  std::vector<Variable> outputVariables;
  std::vector<RecordDeclaration> recordDeclarations;
  std::vector<Variable> functionArguments;
  std::vector<Variable> localVariables;
  std::vector<Algorithm::Algorithm> body;
  bool operator==(const SIM_FUNCTION&) const = default;
};
struct SIM_EXTERNAL_FUNCTION {
  Absyn::Path name;
  std::string externalName;
  std::vector<Variable> functionArguments;
  std::vector<SimExtArg> externalArgs;
  SimExtArg externalResult;
  std::vector<Variable> inputVariables;
  std::vector<Variable> outputVariables;
  std::vector<Variable> bidirVariables;
  std::vector<std::string> includes;
  std::vector<std::string> libs;
  std::string language;
  bool operator==(const SIM_EXTERNAL_FUNCTION&) const = default;
};
struct Function : Union<SIM_FUNCTION, SIM_EXTERNAL_FUNCTION> {
  using Union::Union;
};
static_assert(Function::numCtors == 2);

// External objects: (variable, constructor's external name, arguments),
// (destructor's external name, variable), (variable, the object it is bound to).
using ExtConstructor = std::tuple<DAE::ComponentRef, std::string, std::vector<DAE::Exp>>;
using ExtDestructor = std::pair<std::string, DAE::ComponentRef>;
using ExtAlias = std::pair<DAE::ComponentRef, DAE::ComponentRef>;
struct EXT_OBJ_INFO {
  std::vector<std::string> includes;
  std::vector<ExtConstructor> constructors;
  std::vector<ExtDestructor> destructors;
  std::vector<ExtAlias> aliases;
  bool operator==(const EXT_OBJ_INFO&) const = default;
};
using ExtObjInfo = EXT_OBJ_INFO;

struct MAKEFILE_PARAMS {
  std::string ccompiler;
  std::string cxxcompiler;
  std::string linker;
  std::string exeext;
  std::string dllext;
  std::string installDir;
  std::string cflags;
  std::string ldflags;
  std::vector<std::string> libs;
  // The folders of the files of the external functions and external-object
  // classes, searched for included files and libraries after the model's.
  std::vector<std::string> functionDirs = {};
  bool operator==(const MAKEFILE_PARAMS&) const = default;
};
using MakefileParams = MAKEFILE_PARAMS;

// The data model of one translation.
struct SIMULATION_CODE {
  ModelInfo modelInfo;
  std::vector<Function> functions;
  std::vector<SimEqSystem> allEquations;
  std::vector<SimEqSystem> stateEquations;
  std::vector<SimEqSystem> outputContEquations;
  std::vector<SimEqSystem> outputDiscEquations;
  std::vector<SimEqSystem> residualEquations;
  std::vector<SimEqSystem> initialEquations;
  std::vector<SimEqSystem> parameterEquations;
  std::vector<SimEqSystem> removedEquations;
  std::vector<Algorithm::Statement> algorithmAndEquationAsserts;
  std::vector<DAELow::ZeroCrossing> zeroCrossings;
  std::vector<std::vector<SimVar>> zeroCrossingsNeedSave;
  std::vector<HelpVarInfo> helpVarInfo;
  std::vector<SimWhenClause> whenClauses;
  std::vector<DAE::ComponentRef> discreteModelVars;
  ExtObjInfo extObjInfo;
  MakefileParams makefileParams;
  // The delay calls of the model (delay(k, x, d, dmax), numbered by the
  // back end), whose values function_storeDelayed keeps at every step.
  std::vector<DAE::Exp> delayedExps = {};
  // The texts of the equations of the residualEquations, in their order,
  // for the messages of the runtime.
  std::vector<std::string> residualNames = {};
  // What is bound to the parameters the initialisation solves for, in the
  // order of computation (initial_bound_parameters; none without them).
  std::vector<SimEqSystem> boundToInitialParameterEquations = {};
  bool operator==(const SIMULATION_CODE&) const = default;
};
using SimCode = SIMULATION_CODE;

// The context a template writes an expression or statement in.
struct SIMULATION_CONTEXT {
  bool generateDiscrete;
  bool operator==(const SIMULATION_CONTEXT&) const = default;
};
struct OTHER_CONTEXT {
  bool operator==(const OTHER_CONTEXT&) const = default;
};
struct Context : Union<SIMULATION_CONTEXT, OTHER_CONTEXT> {
  using Union::Union;
};
static_assert(Context::numCtors == 2);

inline const Context contextSimulationNonDescrete{SIMULATION_CONTEXT{false}};
inline const Context contextSimulationDescrete{SIMULATION_CONTEXT{true}};
inline const Context contextOther{OTHER_CONTEXT{}};

using Blocks = std::vector<std::vector<long>>;
using Strings = std::vector<std::string>;

// ---------------------------------------------------------------------------
// The road's entry and the assembly of the data model.

// The six results of a translation.
struct Translation {
  Env::Cache cache;
  Values::Value message;  // STRING "SimCode: The model has been translated"
  Session::Symboltable st;
  DAELow::DAELow dlow;  // indexed, values calculated
  Strings libs;
  std::string fileDir;  // as the scripting side's getFileDir gives it
};
// Translates the class and has the target template write its files, named
// by the file-name prefix (which must evaluate to a String).
Translation translateModel(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& className,
                           const Session::Symboltable& st, Ceval::ReportMode mode, const DAE::Exp& fileNamePrefix,
                           bool addDummy);
SimCode createSimCode(const DAE::DAElist& flatModel, const DAELow::DAELow& dlow, const std::vector<long>& ass1,
                      const std::vector<long>& ass2, const DAELow::IncidenceMatrix& m,
                      const DAELow::IncidenceMatrixT& mt, const Blocks& blocks, const Absyn::Path& className,
                      const std::string& fileDir, const std::vector<Function>& functions, const Strings& libs);
// Runs the C target, or the C# one under the debug flag CSharp (the built-in
// SimCodeCSharp unless one is installed); returns the text the template
// returned. A target not installed queues message 63 "target template not
// available in this build" and fails.
std::string callTargetTemplates(const SimCode& simCode, const std::string& filePrefix);

// The services of the scripting side that the entry calls (the scripting
// commands stand above code generation and install them when they start).
struct Services {
  // The program that holds the class and everything it uses.
  Absyn::Program (*totalProgram)(const Absyn::Path& path, const Absyn::Program& program) = nullptr;
  // The directory of the file that holds the class.
  std::string (*fileDir)(const Absyn::ComponentRef& cref, const Absyn::Program& program) = nullptr;
};
void installServices(const Services& services);

// A target template: writes the files of the data model, named by the file
// prefix, and returns its text.
using TargetTemplate = std::string (*)(const SimCode& simCode, const std::string& filePrefix);
struct Targets {
  TargetTemplate c = nullptr;
  TargetTemplate csharp = nullptr;
};
// Installs the target templates (each call replaces the ones before).
void installTargets(const Targets& targets);

// ---------------------------------------------------------------------------
// Model information, variable counts and equation order.

ModelInfo createModelInfo(const Absyn::Path& className, const DAELow::DAELow& dlow, const std::string& fileDir,
                          long numHelpVars, long numResiduals);
VarInfo createVarInfo(const DAELow::DAELow& dlow, long numOutVars, long numInVars, long numHelpVars,
                      long numResiduals);
// False under the debug flag noevents.
bool useZerocrossing();
long filterNg(long ng);
// The equation of every block of one equation, in block order.
std::vector<long> generateEquationOrder(const Blocks& blocks);

// ---------------------------------------------------------------------------
// Makefile parameters, libraries and includes.

MakefileParams createMakefileParams(const Strings& libs);
// (includes, libs) of an external clause's annotation.
std::pair<Strings, Strings> generateExtFunctionIncludes(const std::optional<Absyn::Annotation>& annotation);
Strings generateExtFunctionIncludesLibstr(const std::vector<Absyn::ElementArg>& args);
Strings generateExtFunctionIncludesIncludestr(const std::vector<Absyn::ElementArg>& args);
// The union of the libraries of the external functions.
Strings extractLibs(const std::vector<Function>& functions);

// ---------------------------------------------------------------------------
// External objects.

using ExtObjEntries = std::tuple<std::vector<ExtConstructor>, std::vector<ExtDestructor>, std::vector<ExtAlias>>;
ExtObjInfo createExtObjInfo(const DAELow::DAELow& dlow);
std::pair<Strings, Strings> generateExternalObjectIncludes(const DAELow::DAELow& dlow);
std::pair<Strings, Strings> generateExternalObjectInclude(const DAELow::ExternalObjectClass& cls);
ExtObjEntries extractExtObjInfo2(const std::vector<DAELow::Var>& vars,
                                 const std::vector<DAELow::ExternalObjectClass>& classes);
ExtObjEntries createExtObjInfoSingle(const DAELow::Var& var, const std::vector<DAELow::ExternalObjectClass>& classes);

// ---------------------------------------------------------------------------
// Simulation variable records.

SimVar dlowvarToSimvar(const DAELow::Var& v);
// The derivative of a state: name "$DER" + the name, declared name
// "der(" + the declared name as dotted text + ")".
SimVar derVarFromStateVar(const SimVar& state);
bool isVarDiscrete(const DAELow::Type& type, const DAELow::VarKind& kind);
std::optional<DAE::ComponentRef> getArrayCref(const DAE::ComponentRef& sourceName);
std::string unparseCommentOptionNoAnnotationNoQuote(const SharedOptional<SCode::Comment>& comment);

// ---------------------------------------------------------------------------
// Model variable lists.

SimVars createVars(const DAELow::DAELow& dlow);
SimVars extractVarsFromList(const std::vector<DAELow::Var>& vars);
SimVars extractVarFromVar(const DAELow::Var& v);
SimVars mergeVars(const SimVars& a, const SimVars& b);
SimVars sortSimvarsOnIndex(const SimVars& vars);
SimVars fixInitialThing(const SimVars& vars, const std::vector<DAELow::Equation>& initialEqs);
SimVar nonFixifyIfHasInit(const SimVar& state, const std::vector<DAELow::Equation>& initialEqs);
bool simvarFixed(const SimVar& v);
// a's index is greater than b's.
bool varIndexComparer(const SimVar& a, const SimVar& b);
bool isVarAlg(const DAELow::Var& v);
bool isVarParam(const DAELow::Var& v);
bool isVarStringAlg(const DAELow::Var& v);
bool isVarStringParam(const DAELow::Var& v);
std::vector<SimVar> addSimvarIfTrue(bool condition, const SimVar& v, const std::vector<SimVar>& list);

// ---------------------------------------------------------------------------
// Discrete model variables.

std::vector<DAE::ComponentRef> extractDiscreteModelVars(const DAELow::DAELow& dlow, const DAELow::IncidenceMatrixT& mt);
bool varNotSolvedInWhen(const DAELow::Var& v, const DAELow::DAELow& dlow, const DAELow::IncidenceMatrixT& mt);
bool crefNotInWhenEquation(const DAE::ComponentRef& cr, const DAELow::DAELow& dlow, const std::vector<long>& eqns);

// ---------------------------------------------------------------------------
// Zero crossings that need saving.

std::vector<std::vector<SimVar>> createZeroCrossingsNeedSave(const std::vector<DAELow::ZeroCrossing>& zcs,
                                                             const DAE::DAElist& flatModel,
                                                             const DAELow::DAELow& dlow,
                                                             const std::vector<long>& ass1,
                                                             const std::vector<long>& ass2, const Blocks& blocks);
std::vector<SimVar> createZeroCrossingNeedSave(const DAE::DAElist& flatModel, const DAELow::DAELow& dlow,
                                               const std::vector<long>& ass1, const std::vector<long>& ass2,
                                               const std::vector<long>& eqns, const Blocks& blocks);
bool isPartOfMixedSystem(const DAELow::DAELow& dlow, long e, const Blocks& blocks, const std::vector<long>& ass2);
// Succeeds when the block of equation e is a mixed system, fails otherwise.
void getZcMixedSystem(const DAELow::DAELow& dlow, long e, const Blocks& blocks, const std::vector<long>& ass2);

// ---------------------------------------------------------------------------
// Mixed systems: detection and split.

bool isMixedSystem(const std::vector<DAELow::Var>& vars, const std::vector<DAELow::Equation>& eqns);
bool hasDiscreteVar(const std::vector<DAELow::Var>& vars);
bool hasContinousVar(const std::vector<DAELow::Var>& vars);
// False for a call of pre.
bool skipPreOperator(const DAE::Exp& e);
// (continuous equations, continuous variables, discrete equations, discrete variables).
using MixedSplit = std::tuple<std::vector<DAELow::Equation>, std::vector<DAELow::Var>, std::vector<DAELow::Equation>,
                              std::vector<DAELow::Var>>;
MixedSplit splitMixedEquations(const std::vector<DAELow::Equation>& eqns, const std::vector<DAELow::Var>& vars);
DAELow::Equation findDiscreteEquation(const DAELow::Var& v, const std::vector<DAELow::Equation>& eqns);
std::vector<SimEqSystem> extractDiscEqs(const std::vector<DAELow::Equation>& eqns,
                                        const std::vector<DAELow::Var>& vars);

// ---------------------------------------------------------------------------
// Discrete value tables of mixed systems.

// (the value combinations one after the other, the number of values of each
// discrete variable).
std::pair<Strings, std::vector<long>> extractValuesAndDims(const std::vector<DAELow::Equation>& contEqs,
                                                           const std::vector<DAELow::Var>& contVars,
                                                           const std::vector<DAELow::Equation>& discEqs,
                                                           const std::vector<DAELow::Var>& discVars);
std::vector<DAE::Exp> mixedCollectRelations(const std::vector<DAELow::Equation>& contEqs,
                                            const std::vector<DAELow::Equation>& discEqs);
std::vector<DAE::Exp> mixedCollectRelations2(const std::vector<DAELow::Equation>& eqns);

// ---------------------------------------------------------------------------
// Function records.

std::vector<Function> elaborateFunctions(const std::vector<DAE::Element>& functions);
// (records newest first, declared record names).
std::pair<std::vector<Function>, Strings> elaborateFunctions2(const std::vector<DAE::Element>& functions,
                                                              const std::vector<Function>& acc,
                                                              const Strings& declared);
std::pair<Function, Strings> elaborateFunction(const DAE::Element& function, const Strings& declared);
Variable daeInOutSimVar(const DAE::Element& var);
// The element when it is a local or output variable; fails otherwise.
const DAE::Element& isVarQ(const DAE::Element& e);
std::vector<Variable> valueblockVars(const DAE::Exp& e);
Variable typesSimFunctionArg(const Types::FuncArg& arg);
DAE::Exp indexSubscriptToExp(const DAE::Subscript& s);
Algorithm::Algorithm elaborateStatement(const DAE::Element& e);
SimExtArg extArgsToSimExtArgs(const DAE::ExtArg& arg);
std::vector<SimExtArg> fixOutputIndex(const std::vector<SimExtArg>& args, long n);
std::pair<std::vector<SimExtArg>, SimExtArg> fixOutputIndexOuter(const std::vector<SimExtArg>& args,
                                                                 const SimExtArg& result);

// ---------------------------------------------------------------------------
// Record declarations of functions: (declarations, declared names).

using RecordDecls = std::pair<std::vector<RecordDeclaration>, Strings>;
RecordDecls elaborateRecordDeclarations(const std::vector<DAE::Element>& elements,
                                        const std::vector<RecordDeclaration>& decls, const Strings& names);
RecordDecls elaborateRecordDeclarationsForRecord(const Types::Type& type, const std::vector<RecordDeclaration>& decls,
                                                 const Strings& names);
RecordDecls elaborateNestedRecordDeclarations(const std::vector<Types::Var>& components,
                                              const std::vector<RecordDeclaration>& decls, const Strings& names);
RecordDecls elaborateRecordDeclarationsForMetarecords(const std::vector<DAE::Exp>& exps,
                                                      const std::vector<RecordDeclaration>& decls,
                                                      const Strings& names);
Variable typesVar(const Types::Var& v);

// ---------------------------------------------------------------------------
// Functions of the model.

// (function records, library names); queues message 63 "Creation of
// Modelica functions failed. " and fails when a step fails.
std::pair<std::vector<Function>, Strings> createFunctions(const SCode::Program& program, const DAELow::DAELow& dlow);
std::vector<Absyn::Path> getCalledFunctions(const DAELow::DAELow& dlow);
// The function elements of the worklist and of what they call, the last
// processed first.
std::vector<DAE::Element> generateFunctions3(const SCode::Program& program, const std::vector<Absyn::Path>& worklist,
                                             const std::vector<Absyn::Path>& seen);
std::vector<Absyn::Path> getCalledFunctionsInFunction(const Absyn::Path& path, const std::vector<Absyn::Path>& visited,
                                                      const DAE::DAElist& dae);
std::vector<Absyn::Path> getCalledFunctionsInFunctions(const std::vector<Absyn::Path>& paths,
                                                       const std::vector<Absyn::Path>& visited,
                                                       const DAE::DAElist& dae);
// (seen, worklist).
std::pair<std::vector<Absyn::Path>, std::vector<Absyn::Path>> appendNonpresentPaths(
    const std::vector<Absyn::Path>& paths, const std::vector<Absyn::Path>& seen,
    const std::vector<Absyn::Path>& worklist);
std::vector<Absyn::Path> removeDuplicatePaths(const std::vector<Absyn::Path>& paths);
std::vector<Absyn::Path> removePathFromList(const std::vector<Absyn::Path>& paths, const Absyn::Path& path);
// Matchers: fail for an expression they do not accept.
std::vector<DAE::Exp> matchCalls(const DAE::Exp& e);
std::vector<DAE::Exp> matchFnRefs(const DAE::Exp& e);
bool isNotBuiltinCall(const DAE::Exp& e);
Absyn::Path getCallPath(const DAE::Exp& e);
Absyn::ComponentRef getCrefFromExp(const DAE::Exp& e);
std::vector<DAE::Element> getFunctionElementsList(const DAE::Element& function);
Absyn::Path getFunctionRefVarPath(const DAE::Element& var);

// ---------------------------------------------------------------------------
// Expression collector.

// A matcher: the results for an expression it accepts, nullopt for one it
// does not accept (the collector then looks inside); it may also fail.
using Matcher = std::optional<std::vector<DAE::Exp>> (*)(const DAE::Exp& e);
// The same matchers in that form.
std::optional<std::vector<DAE::Exp>> matchCallsOpt(const DAE::Exp& e);
std::optional<std::vector<DAE::Exp>> matchFnRefsOpt(const DAE::Exp& e);
std::optional<std::vector<DAE::Exp>> matchMetarecordCalls(const DAE::Exp& e);
std::vector<DAE::Exp> getMatchingExps(const DAE::Exp& e, Matcher matcher);
std::vector<DAE::Exp> getMatchingExpsList(const std::vector<DAE::Exp>& exps, Matcher matcher);

// ---------------------------------------------------------------------------
// Component-reference helpers for the templates.

DAE::Exp buildCrefExpFromAsub(const DAE::Exp& e, const std::vector<DAE::Exp>& indices);
bool crefNoSub(const DAE::ComponentRef& cr);
bool crefSubIsScalar(const DAE::ComponentRef& cr);
bool subsToScalar(const std::vector<DAE::Subscript>& subs);

// ---------------------------------------------------------------------------
// Single-equation blocks.

SimEqSystem createEquation(long index, const DAELow::Equation& eq, const DAELow::Var& v,
                           const Array<Algorithm::Algorithm>& algorithms);
// Succeeds for VARIABLE, DUMMY_DER, DUMMY_STATE and DISCRETE, fails otherwise.
void isNonState(const DAELow::VarKind& kind);
std::vector<SimEqSystem> createNonlinearResidualEquations(const std::vector<DAELow::Equation>& eqns,
                                                          const VarTransform::VariableReplacements& repl);
// The i-th unknown to "xloc[i]".
VarTransform::VariableReplacements makeResidualReplacements(const std::vector<DAE::ComponentRef>& unknowns);
VarTransform::VariableReplacements makeResidualReplacements2(const VarTransform::VariableReplacements& repl,
                                                             const std::vector<DAE::ComponentRef>& unknowns,
                                                             long pos);

// ---------------------------------------------------------------------------
// Array-equation and algorithm-section blocks.

// Succeed when every equation is an array equation (an algorithm section).
void singleArrayEquation(const std::vector<DAELow::Equation>& eqns);
void singleArrayEquation2(const std::vector<DAELow::Equation>& eqns);
void singleAlgorithmSection(const std::vector<DAELow::Equation>& eqns);
void singleAlgorithmSection2(const std::vector<DAELow::Equation>& eqns);
SimEqSystem createSingleArrayEqnCode(const std::vector<DAELow::Equation>& eqns, const DAELow::Variables& vars,
                                     const Array<DAELow::MultiDimEquation>& arrayEqs);
std::pair<DAE::Exp, DAE::Exp> solveTrivialArrayEquation(const DAE::ComponentRef& v, const DAE::Exp& e1,
                                                        const DAE::Exp& e2);
SimEqSystem createSingleArrayEqnCode2(const DAE::ComponentRef& v, const DAE::Exp& e1, const DAE::Exp& e2);
DAE::ComponentRef getVectorizedCrefFromExp(const DAE::Exp& e);
DAE::ComponentRef getVectorizedCrefFromExpMatrix(const std::vector<DAE::MatrixEntry>& row);
SimEqSystem createSingleAlgorithmCode(const std::vector<DAELow::Equation>& eqns, const DAELow::Variables& vars,
                                      const Array<Algorithm::Algorithm>& algorithms);

// ---------------------------------------------------------------------------
// Linear and nonlinear algebraic systems.

SimEqSystem createOdeSystem2(bool inMixedSystem, const DAELow::DAELow& subsystem,
                             const std::optional<std::vector<DAELow::JacobianEntry>>& jacobian,
                             DAELow::JacobianType jacobianType, const std::vector<long>& block);
SimJacobianEntry jacToSimjac(const DAELow::JacobianEntry& entry);
DAE::Exp dlowEqToExp(const DAELow::Equation& eq, const DAELow::Variables& vars);

// ---------------------------------------------------------------------------
// Multi-equation blocks: mixed and continuous systems.

SimEqSystem createOdeSystem(bool generateDiscrete, const DAELow::DAELow& dlow, const std::vector<long>& ass2,
                            const std::vector<long>& block);
DAELow::Var transformXToXd(const DAELow::Var& v);

// ---------------------------------------------------------------------------
// The ODE block list.

std::vector<SimEqSystem> createEquations(bool skipDiscreteInZeroCrossings, bool generateDiscrete,
                                         const DAELow::DAELow& dlow, const std::vector<long>& ass2,
                                         const Blocks& blocks);
std::pair<DAELow::Equation, DAELow::Var> getEquationAndSolvedVar(long e, const DAELow::EquationArray& eqns,
                                                                 const DAELow::Variables& vars,
                                                                 const std::vector<long>& ass2);

// ---------------------------------------------------------------------------
// Residual equations of the initial system.

std::vector<SimEqSystem> createResidualEquations(const DAELow::DAELow& dlow, const std::vector<long>& ass2);
// The texts of the equations of createResidualEquations, in its order.
std::vector<std::string> createResidualNames(const DAELow::DAELow& dlow, const std::vector<long>& ass2);
std::vector<DAELow::Equation> selectContinuousEquations(const std::vector<DAELow::Equation>& eqns, long first,
                                                        const std::vector<long>& ass2, const DAELow::DAELow& dlow);
std::vector<DAELow::Equation> generateInitialEquationsFromStart(const std::vector<DAELow::Var>& vars);
// Succeeds for a RESIDUAL_EQUATION, fails otherwise.
void failUnlessResidual(const DAELow::Equation& eq);
SimEqSystem dlowEqToSimEqSystem(const DAELow::Equation& eq);

// ---------------------------------------------------------------------------
// Initial, parameter and removed equations.

std::vector<SimEqSystem> createInitialEquations(const DAELow::DAELow& dlow);
std::vector<DAELow::Equation> createInitialAssignmentsFromStart(const std::vector<DAELow::Var>& vars);
std::vector<SimEqSystem> createParameterEquations(const DAELow::DAELow& dlow);
// The assignments of DAELow::boundToInitialParameters.
std::vector<SimEqSystem> createBoundToInitialParameterEquations(const DAELow::DAELow& dlow);
// The non-constant bindings and the non-constant start values of unbound
// parameters, each after the values it reads.
std::vector<DAELow::Equation> createInitialParamAssignments(const std::vector<DAELow::Var>& vars);
std::vector<SimEqSystem> createRemovedEquations(const DAELow::DAELow& dlow);

// ---------------------------------------------------------------------------
// Assertions of the model.

std::vector<Algorithm::Statement> createAlgorithmAndEquationAsserts(const DAELow::DAELow& dlow);
std::vector<Algorithm::Statement> createAlgorithmAndEquationAssertsFromAlgs(
    const std::vector<Algorithm::Algorithm>& algs);

// ---------------------------------------------------------------------------
// Splitting the output blocks into continuous and discrete blocks.

// (continuous blocks, discrete blocks).
std::pair<Blocks, Blocks> splitOutputBlocks(const DAELow::DAELow& dlow, const std::vector<long>& ass1,
                                            const std::vector<long>& ass2, const DAELow::IncidenceMatrix& m,
                                            const DAELow::IncidenceMatrixT& mt, const Blocks& blocks);
std::tuple<Blocks, Blocks, DAELow::Variables> splitOutputBlocks2(
    const DAELow::Variables& discrete, const DAELow::Variables& vars, const DAELow::Variables& knownVars,
    const DAELow::EquationArray& eqns, const std::vector<long>& ass1, const std::vector<long>& ass2,
    const DAELow::IncidenceMatrix& m, const DAELow::IncidenceMatrixT& mt, const Blocks& blocks);
// The discrete set with the block's variables when it computes a discrete
// variable; fails otherwise.
DAELow::Variables blockSolvesDiscrete(const DAELow::Variables& discrete, const DAELow::Variables& vars,
                                      const DAELow::Variables& knownVars, const DAELow::EquationArray& eqns,
                                      const std::vector<long>& ass2, const std::vector<long>& block);

// ---------------------------------------------------------------------------
// Helper variables of when conditions and when statements.

// (entries, the system whose when statements carry their helper numbers).
std::pair<std::vector<HelpVarInfo>, DAELow::DAELow> generateHelpVarInfo(const DAELow::DAELow& dlow,
                                                                        const Blocks& blocks);
std::vector<HelpVarInfo> helpVarInfoFromWhenConditionChecks(const Blocks& blocks, const DAELow::DAELow& dlow);
std::vector<long> addMissingEquations(long n, const std::vector<long>& order);
std::vector<HelpVarInfo> buildWhenConditionChecks4(const std::vector<long>& order,
                                                   const std::vector<DAELow::Equation>& eqns,
                                                   const std::vector<DAELow::WhenClause>& clauses, long start);
std::vector<HelpVarInfo> buildWhenConditionCheckForEquation(const std::optional<DAELow::WhenEquation>& weq,
                                                            const std::vector<DAELow::WhenClause>& clauses,
                                                            long start);
std::vector<HelpVarInfo> buildWhenConditionChecks2(const std::vector<DAELow::WhenClause>& clauses, long i,
                                                   long start);
std::vector<HelpVarInfo> buildWhenConditionChecks3(const std::vector<DAE::Exp>& conditions, long clauseIndex,
                                                   long start);
std::vector<DAE::Exp> getConditionList(const DAE::Exp& condition);

std::pair<std::vector<HelpVarInfo>, DAELow::DAELow> generateHelpVarsForWhenStatements(
    const std::vector<HelpVarInfo>& helpVars, const DAELow::DAELow& dlow);
// (entries, rewritten sections or statements, next free number).
std::tuple<std::vector<HelpVarInfo>, std::vector<Algorithm::Algorithm>, long> generateHelpVarsInAlgorithms(
    long next, const std::vector<Algorithm::Algorithm>& algs);
std::tuple<std::vector<HelpVarInfo>, std::vector<Algorithm::Statement>, long> generateHelpVarsInStatements(
    long next, const std::vector<Algorithm::Statement>& stmts);
std::tuple<std::vector<HelpVarInfo>, Algorithm::Statement, long> generateHelpVarsInStatement(
    long next, const Algorithm::Statement& stmt);
std::tuple<std::vector<HelpVarInfo>, std::vector<DAE::Exp>, long> generateHelpVarsInArrayCondition(
    long next, const std::vector<DAE::Exp>& elements);

// ---------------------------------------------------------------------------
// When clauses of the data model.

std::vector<SimWhenClause> createSimWhenClausesWithEqs(const std::vector<DAELow::WhenClause>& clauses,
                                                       const DAELow::DAELow& dlow, long pos);
SimWhenClause whenClauseToSimWhenClause(const DAELow::WhenClause& clause,
                                        const std::optional<DAELow::WhenEquation>& whenEq);
std::optional<DAELow::WhenEquation> findWhenEquation(const std::vector<DAELow::Equation>& eqns, long i);

}  // namespace SimCode
