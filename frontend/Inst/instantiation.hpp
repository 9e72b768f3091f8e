// Class and element instantiation: the entry points, the instantiation of
// classes with the cache, element lists, environment building from elements,
// functions and redeclarations.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Env.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "base/Union.hpp"

namespace Inst {

struct DimExp;
using InstDims = std::vector<std::vector<DAE::Subscript>>;
using ElementMod = std::pair<SCode::Element, Types::Mod>;

// Whether a class is instantiated as the model itself or for anything else.
enum class CallingScope : uint8_t { TOP_LEVEL_CALL, NESTED_CALL };
bool isTopCall(CallingScope scope);

// ---------------------------------------------------------------------------
// Results of several values, in the order the instantiation threads them.

// The equality constraint: the function's path and the size of its result.
using EqualityConstraint = std::optional<std::pair<Absyn::Path, long>>;

// cache, env, ih, dae; cache, env, ih; cache, ih, dae: declared with the
// class definitions.
struct EnvDaeResult;
struct EnvResult;
struct ProgramResult;

// A component variable instantiated (instVar, instVar2): the component's
// own environment, its flat model and its type.
struct InstVarResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  DAE::DAElist dae;
  Connect::Sets sets;
  Types::Type type;
  ConnectionGraph::ConnectionGraph graph;
};

// The late update of the components that references name
// (updateComponentsInEnv).
struct UpdateComponentsResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  Connect::Sets sets;
  DAE::DAElist dae;
};

struct InstClassResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  DAE::DAElist dae;
  Connect::Sets sets;
  ClassInf::State state;
  std::vector<Types::Var> vars;
  std::optional<Types::Type> basicType;
  std::optional<Absyn::ElementAttributes> derivedAttr;
  EqualityConstraint equalityConstraint;
  ConnectionGraph::ConnectionGraph graph;
  bool operator==(const InstClassResult&) const = default;
};

struct ClassInstanceResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  DAE::DAElist dae;
  Connect::Sets sets;
  Types::Type type;
  ClassInf::State state;
  std::optional<Absyn::ElementAttributes> derivedAttr;
  ConnectionGraph::ConnectionGraph graph;
};

struct InstElementResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  DAE::DAElist dae;
  Connect::Sets sets;
  ClassInf::State state;
  std::vector<Types::Var> vars;
  ConnectionGraph::ConnectionGraph graph;
};

struct PartialInstResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  ClassInf::State state;
  bool operator==(const PartialInstResult&) const = default;
};

struct RedeclareResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  SCode::Element element;
  Types::Mod mod;
  Connect::Sets sets;
  DAE::DAElist dae;
};

struct SelfReferenceResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  std::vector<Absyn::ComponentRef> refs;
};

struct ConditionResult {
  Env::Cache cache;
  DAE::DAElist dae;
  Connect::Sets sets;
  // What elaborating the condition produced.
  DAE::DAElist conditionDae;
};

// ---------------------------------------------------------------------------
// The items of the instantiation cache. The table binds a class path to an
// InstCacheValue: the full item first, the partial item second, the partial
// item of calls with a modifier third, then more full items (each for
// another wanted element); any may be absent.

// The arguments of instClassIn, with the unit store it returned.
struct FullInstanceInputs {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  Types::Mod mod;
  Prefix::Prefix pre;
  Connect::Sets sets;
  ClassInf::State state;
  SCode::Class cls;
  bool flag;
  InstDims instDims;
  bool impl;
  ConnectionGraph::ConnectionGraph graph;
  std::optional<DAE::ComponentRef> wanted;
  bool operator==(const FullInstanceInputs&) const = default;
};
// The arguments of partialInstClassIn.
struct PartialInstanceInputs {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  Types::Mod mod;
  Prefix::Prefix pre;
  Connect::Sets sets;
  ClassInf::State state;
  SCode::Class cls;
  bool flag;
  InstDims instDims;
  bool operator==(const PartialInstanceInputs&) const = default;
};

struct FULL_INSTANCE {
  FullInstanceInputs inputs;
  InstClassResult outputs;
  bool operator==(const FULL_INSTANCE&) const = default;
};
struct PARTIAL_INSTANCE {
  PartialInstanceInputs inputs;
  PartialInstResult outputs;
  bool operator==(const PARTIAL_INSTANCE&) const = default;
};
struct InstCacheItem : Union<FULL_INSTANCE, PARTIAL_INSTANCE> {
  using Union::Union;
};
using InstCacheValue = std::vector<std::optional<InstCacheItem>>;

// ---------------------------------------------------------------------------
// Entry points.

// The class named by path instantiated as the model, inside a COMP of the
// path's text; fails with message 89 after the messages of the failure.
EnvDaeResult instantiateClass(const Env::Cache& cache,
                               const InstanceHierarchy::InstanceHierarchy& ih,
                               const SCode::Program& program, const Absyn::Path& path);
// The program's functions and its last class instantiated as the model; no
// environment is returned.
ProgramResult instantiate(const Env::Cache& cache,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const SCode::Program& program);
EnvDaeResult instantiateFunctionImplicit(const Env::Cache& cache,
                                          const InstanceHierarchy::InstanceHierarchy& ih,
                                          const SCode::Program& program,
                                          const Absyn::Path& path);
// The program's classes declared in the initial environment, all but the
// one path names.
std::pair<Env::Cache, Env::Env> makeEnvFromProgram(const Env::Cache& cache,
                                                   const SCode::Program& program,
                                                   const Absyn::Path& path);
std::pair<Env::Cache, Env::Env> makeSimpleEnvFromProgram(const Env::Cache& cache,
                                                         const SCode::Program& program,
                                                         const Absyn::Path& path);

// ---------------------------------------------------------------------------
// Partial instantiation: the scope of a class without an instance.

PartialInstResult partialInstClassIn(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const Types::Mod& mod, const Prefix::Prefix& pre,
                                     const Connect::Sets& sets, const ClassInf::State& state,
                                     const SCode::Class& cls, bool flag,
                                     const InstDims& instDims);
// One constant that the partial package cls declares itself, instantiated
// into the package's scope env (innermost frame), which partial
// instantiation left without it; what it names there is looked up as usual.
// Fails when the constant cannot be instantiated, or is under way already
// (constants that name each other in a cycle).
PartialInstResult instPartialPackageConstant(const Env::Cache& cache, const Env::Env& env,
                                             const SCode::Class& cls,
                                             const SCode::Element& constant);
// Forgets the scopes kept from set-ups of classes' constants for lookup:
// called when the instantiation cache is emptied.
void forgetIncompleteScopes();
// The lookups of a plain package's constants one by one (P.k1, P.k2, ...)
// share one scope of the package, declared in scope: the first lookup's
// instance of the package for its constant is kept (keepPackageForConstants),
// and each later one adds its constant, and what that reads, to it
// (packageWithConstant) instead of building the package's classes again.
// None when the package has no kept scope here, is not plain (it extends,
// holds classes after its constants, or lies in an instance under a
// modifier) or the constant cannot be added; the caller then instantiates
// the package for the constant as usual.
std::optional<std::pair<Env::Cache, Env::Env>> packageWithConstant(const Env::Cache& cache,
                                                                   const Env::Env& scope,
                                                                   const SCode::Class& cls,
                                                                   const DAE::ComponentRef& wanted);
void keepPackageForConstants(const Env::Env& scope, const SCode::Class& cls,
                             const DAE::ComponentRef& wanted, const Env::Env& instance);
PartialInstResult partialInstClassIn_dispatch(const Env::Cache& cache, const Env::Env& env,
                                              const InstanceHierarchy::InstanceHierarchy& ih,
                                              const Types::Mod& mod, const Prefix::Prefix& pre,
                                              const Connect::Sets& sets,
                                              const ClassInf::State& state,
                                              const SCode::Class& cls, bool flag,
                                              const InstDims& instDims);
PartialInstResult partialInstClassdef(const Env::Cache& cache, const Env::Env& env,
                                      const InstanceHierarchy::InstanceHierarchy& ih,
                                      const Types::Mod& mod, const Prefix::Prefix& pre,
                                      const Connect::Sets& sets, const ClassInf::State& state,
                                      const SCode::Class& cls, bool flag,
                                      const InstDims& instDims);

// ---------------------------------------------------------------------------
// Names, types and bindings.

// Never fails: a path that names nothing comes back unchanged.
std::pair<Env::Cache, Absyn::Path> makeFullyQualified(const Env::Cache& cache,
                                                      const Env::Env& env,
                                                      const Absyn::Path& path);
Absyn::Path makeFullyQualified2(const Env::Env& env, const std::string& name);
// The type of an enumeration class from its variables: its literals (the
// constants), numbered and named in order, and after them the attributes
// (quantity, min, max, start, fixed) a short definition's modifier gives it
// (type E3 = E(start = E.high)), which add no literal.
Types::Type enumerationType(const Absyn::Path& path, const std::vector<Types::Var>& vars);
Types::Type mktype(const Absyn::Path& path, const ClassInf::State& state,
                   const std::vector<Types::Var>& vars,
                   const std::optional<Types::Type>& basicType,
                   const EqualityConstraint& equalityConstraint, const SCode::Class& cls);
Types::Type setFullyQualifiedTypename(const Types::Type& type, const Absyn::Path& path);
// Fails with message 88 when the binding cannot be converted to the type.
std::pair<Env::Cache, Types::Binding> makeBinding(const Env::Cache& cache, const Env::Env& env,
                                                  const SCode::Attributes& attr,
                                                  const Types::Mod& mod,
                                                  const Types::Type& type);
// The modifier an array of records (or of other structured components)
// gives its elements' parts, kept with the component in the environment;
// none for other components.
std::optional<Types::Mod> elementsModifier(const Types::Type& type, const Types::Mod& mod);
bool isBuiltInClass(const std::string& name);
bool isExternalObject(const std::vector<SCode::Element>& elements);

// ---------------------------------------------------------------------------
// Class instantiation.

ClassInstanceResult instClass(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                          const Prefix::Prefix& pre, const Connect::Sets& sets,
                          const SCode::Class& cls, const InstDims& instDims, bool impl,
                          CallingScope callingScope, const ConnectionGraph::ConnectionGraph& graph,
                          const std::optional<Absyn::Path>& instance = std::nullopt);
void reportUnitConsistency(bool topScope, const UnitAbsyn::InstStore& store);
void checkMissingInnerDecl(const DAE::DAElist& dae, bool topScope);
void checkMissingInnerDecl1(const DAE::DAElist& innerVars, const DAE::DAElist& outerVars);
Connect::Sets retrieveOuterConnections(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const Prefix::Prefix& pre, const Connect::Sets& sets,
                                       bool topScope);
DAE::DAElist renameUniqueVarsInTopScope(bool topScope, const DAE::DAElist& dae);
Types::Type fixInstClassType(const SCode::Class& cls, const Types::Type& type,
                             bool partialFunction);
DAE::DAElist updateTypesInUnconnectedConnectors(const DAE::DAElist& zeroFlow,
                                                const DAE::DAElist& dae);
DAE::DAElist updateDeducedUnits(bool topScope, const UnitAbsyn::InstStore& store,
                                const DAE::DAElist& dae);

// The contents of cls in env, whose innermost frame is the class's scope;
// repeated calls with equal compared inputs return the cached results.
// wanted names the one component asked for, when there is one.
InstClassResult instClassIn(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                              const Prefix::Prefix& pre, const Connect::Sets& sets,
                              const ClassInf::State& state, const SCode::Class& cls, bool flag,
                              const InstDims& instDims, bool impl,
                              const ConnectionGraph::ConnectionGraph& graph,
                              const std::optional<DAE::ComponentRef>& wanted);
InstClassResult instClassIn_dispatch(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                       const Prefix::Prefix& pre, const Connect::Sets& sets,
                                       const ClassInf::State& state, const SCode::Class& cls,
                                       bool flag, const InstDims& instDims, bool impl,
                                       const ConnectionGraph::ConnectionGraph& graph,
                                       const std::optional<DAE::ComponentRef>& wanted);
// Never fails.
std::pair<Env::Cache, Env::Env> updateEnumerationEnvironment(const Env::Cache& cache,
                                                             const Env::Env& env,
                                                             const Types::Type& type,
                                                             const ClassInf::State& state);

// ---------------------------------------------------------------------------
// Elements.

InstElementResult instElementList(const Env::Cache& cache, const Env::Env& env,
                                  const InstanceHierarchy::InstanceHierarchy& ih,
                                  const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                  const Prefix::Prefix& pre, const Connect::Sets& sets,
                                  const ClassInf::State& state,
                                  const std::vector<ElementMod>& elements,
                                  const InstDims& instDims, bool impl,
                                  const ConnectionGraph::ConnectionGraph& graph);
std::pair<std::string, std::optional<Absyn::Info>> extractCurrentName(const SCode::Element& element);

InstElementResult instElement(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                              const Prefix::Prefix& pre, const Connect::Sets& sets,
                              const ClassInf::State& state, const ElementMod& element,
                              const InstDims& instDims, bool impl,
                              const ConnectionGraph::ConnectionGraph& graph);

// One input of a record's constructor function.
struct RecordConstructorEltResult {
  Env::Cache cache;
  InstanceHierarchy::InstanceHierarchy ih;
  Types::Var var;
};
RecordConstructorEltResult instRecordConstructorElt(const Env::Cache& cache, const Env::Env& env,
                                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                                    const SCode::Element& element,
                                                    const Types::Mod& outerMod, bool impl);

// The component variable: the current component of the error store is set
// for the span of the call, and a user array type hands on its dimensions.
InstVarResult instVar(const Env::Cache& cache, const Env::Env& env,
                      const InstanceHierarchy::InstanceHierarchy& ih,
                      const UnitAbsyn::InstStore& store, const ClassInf::State& state,
                      const Types::Mod& mod, const Prefix::Prefix& pre, const Connect::Sets& sets,
                      const std::string& name, const SCode::Class& cls,
                      const SCode::Attributes& attr, bool protected_,
                      const std::vector<DimExp>& dims, const std::vector<long>& indices,
                      const InstDims& instDims, bool impl,
                      const std::optional<SCode::Comment>& comment, Absyn::InnerOuter innerOuter,
                      bool finalPrefix, const std::optional<Absyn::Info>& info,
                      const ConnectionGraph::ConnectionGraph& graph);

// ---------------------------------------------------------------------------
// Checks of component declarations.

SelfReferenceResult removeSelfReferenceAndUpdate(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const UnitAbsyn::InstStore& store, const std::vector<Absyn::ComponentRef>& refs,
    const std::string& name, const Absyn::Path& typePath, const SCode::Attributes& attr,
    bool protected_, Absyn::InnerOuter innerOuter, bool finalPrefix,
    const std::optional<Absyn::Info>& info, const ClassInf::State& state,
    const Prefix::Prefix& pre, const Connect::Sets& sets, const InstDims& instDims, bool impl,
    const Types::Mod& selfMod = Types::NOMOD{});
// The modifier of the component named name without the parts that read the
// component itself (x(start = 1/c.p) of c): what the component is
// instantiated with before those parts can be elaborated.
SCode::Mod modWithoutSelfReads(const SCode::Mod& mod, const std::string& name);
// (the redeclarations of classes named like the type, the rest).
std::pair<Types::Mod, Types::Mod> modifyInstantiateClass(const Types::Mod& mod,
                                                         const Absyn::Path& typePath);
// Fails with message 92 when the class contains an instance of itself.
void checkRecursiveDefinition(const Env::Env& env, const Absyn::Path& typePath,
                              const ClassInf::State& state, const SCode::Class& cls);
bool checkRecursiveDefinitionRecConst(const ClassInf::State& state, const SCode::Class& cls);
// Fails with message 54 when a protected component is modified from outside.
void checkProt(bool protected_, const Types::Mod& mod, const DAE::ComponentRef& cref);
Absyn::Path removeSelfReference(const std::string& className, const Absyn::Path& path);

// The component's flat model kept or dropped by its condition.
ConditionResult instConditionalDeclaration(const Env::Cache& cache, const Env::Env& env,
                                           const std::optional<Absyn::Exp>& condition,
                                           const std::string& name, const DAE::DAElist& dae,
                                           const Prefix::Prefix& pre, const Connect::Sets& sets);

// ---------------------------------------------------------------------------
// Environment building from elements.

// Class definitions (with imports and unit definitions), class-extends
// definitions, extends clauses and components, each in element order.
struct SplitElements {
  std::vector<SCode::Element> classDefs;
  std::vector<SCode::Element> classExtends;
  std::vector<SCode::Element> extendsClauses;
  std::vector<SCode::Element> components;
};
SplitElements splitElts(const std::vector<SCode::Element>& elements);
std::vector<SCode::Element> componentElts(const std::vector<SCode::Element>& elements);
std::vector<ElementMod> addNomod(const std::vector<SCode::Element>& elements);
std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addClassdefsToEnv(
    const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<SCode::Element>& classDefs, bool impl,
    const std::optional<Types::Mod>& redeclareMod);
// cache, env, ih and the flat model of the redeclarations applied.
EnvDaeResult addComponentsToEnv(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const Types::Mod& mod, const Prefix::Prefix& pre,
                                 const Connect::Sets& sets, const ClassInf::State& state,
                                 const std::vector<ElementMod>& components,
                                 const std::vector<ElementMod>& allComponents,
                                 const std::vector<SCode::Equation>& equations,
                                 const InstDims& instDims, bool impl);
bool classIsExternalObject(const SCode::Class& cls);
std::pair<bool, bool> innerOuterBooleans(Absyn::InnerOuter innerOuter);
// Succeeds when the option checkModel is set.
void failExceptForCheck();
std::pair<Env::Cache, std::vector<DimExp>> elabComponentArraydimFromEnv(
    const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref);

// ---------------------------------------------------------------------------
// Class declarations and functions.

// A key naming the modified instance that env lies in, with the scope of
// env inside it, when the instance can be told by its path: it is named by
// a class path (T.M for package M = P(k = 2) in T), not through a
// component, and every scope marked with that path so far was of the same
// class under the same modifier (by value). The key names the marks made
// since the instance information was last forgotten: a path marked
// otherwise later gives no key, and the earlier keys are never given again.
std::optional<std::string> modifiedInstanceKey(const Env::Env& env);
// Forgets the modified instances noted (with the failed class
// instantiations, when an instantiation starts).
void forgetModifiedInstances();

// Refuses, with a message naming the file and line of the error, a class
// whose text a syntax error's recovery skipped in part (found in env).
void refuseSkippedText(const Env::Env& env, const SCode::Class& cls);
// Queues the messages add gives as reports that fail a model whose
// instantiation ends with them still queued (not taken back with a trial),
// whatever went on around them.
void queueFailingReports(const std::function<void()>& add);
// Reports, as a failing report, that no base class of this name is found in
// env.
void reportMissingBase(const std::string& name, const Env::Env& env);
// The one redeclared class of a REDECL modifier that redeclares exactly one
// element, a class; null otherwise.
const SCode::CLASSDEF* singleRedeclaredClass(const Types::Mod& m);
// The class that mod redeclares in place of the replaceable class cd (its
// part of mod by cd's name); null when cd is not replaceable or mod has none.
const SCode::CLASSDEF* redeclaredReplaceable(const SCode::CLASSDEF& cd, const Types::Mod& mod);
// Whether a component is bound, by its declaration or by the modifier that
// comes with it, to an expression that calls a function.
bool constantBindsWithCall(const ElementMod& constant);
EnvDaeResult instClassDecl(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                            const Prefix::Prefix& pre, const Connect::Sets& sets,
                            const SCode::Class& cls, const InstDims& instDims);
EnvDaeResult implicitInstantiation(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Types::Mod& mod, const Prefix::Prefix& pre,
                                    const Connect::Sets& sets, const SCode::Class& cls,
                                    const InstDims& instDims);
// The function's FUNCTION (or RECORD_CONSTRUCTOR) element; its type is
// entered under its name.
EnvDaeResult implicitFunctionInstantiation(const Env::Cache& cache, const Env::Env& env,
                                            const InstanceHierarchy::InstanceHierarchy& ih,
                                            const Types::Mod& mod, const Prefix::Prefix& pre,
                                            const Connect::Sets& sets, const SCode::Class& cls,
                                            const InstDims& instDims);
// While an object of this class lives, a function instantiated without
// modifier, prefix, connection sets, dimensions or instance hierarchy is
// kept, and a repeated instantiation of the same class in the same scope
// frames, with the same instantiated functions recorded in the cache and the
// same recursion guards in progress, gives the kept result instead of
// instantiating the function again. It is meant for the span of an
// interpreted function call: there the environment cache is off (so the
// cache's scope tree plays no part), every expression is elaborated afresh,
// and each elaboration and evaluation of a call instantiates the callee's
// whole function tree again. Only successes that wrote no output text are
// kept; they stay for later spans, since their keys keep the frames and
// classes they were made from alive.
class FunctionReuseSpan {
 public:
  FunctionReuseSpan();
  FunctionReuseSpan(const FunctionReuseSpan&) = delete;
  FunctionReuseSpan& operator=(const FunctionReuseSpan&) = delete;
  ~FunctionReuseSpan();
  // The number of instantiations given by a kept result (tests).
  static long reused();
};
// While an object of this class lives, no flat model is built (the lookups
// of an edit's collection of components). A function instantiated in a
// scope that lies in no modified instance and no component's scope is then
// kept by the path of that scope, as those of a modified instance are kept
// by its path and under the same conditions, and the functions instantiated
// while a class is instantiated for lookup stay recorded in the cache. The
// class environments of a library's classes then do not instantiate the
// functions their packages' constants call once per class. Paths name
// scopes only within one program: what is kept goes with the object.
class WithoutFlatModel {
 public:
  WithoutFlatModel();
  WithoutFlatModel(const WithoutFlatModel&) = delete;
  WithoutFlatModel& operator=(const WithoutFlatModel&) = delete;
  ~WithoutFlatModel();
  static bool active();
};
// The number of the instantiation of a class or program under way (none
// between them): numbers are never reused, so what is kept under one
// serves no later instantiation, which may see another program.
std::optional<long> instantiationUnderWay();
// The number of function classes instantiated since the start (kept
// instantiations taken instead count none): a count of the work, which
// tests compare before and after.
long functionInstantiations();
// The declaration of the component being instantiated, the innermost one;
// none outside a component.
const Absyn::Info*& declarationUnderWay();
// The number of recursions of a function through its own declarations
// refused so far (each reported once, with the call that closes the cycle).
long functionRecursionsRefused();
EnvResult implicitFunctionTypeInstantiation(const Env::Cache& cache, const Env::Env& env,
                                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                                     const SCode::Class& cls);
std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<DAE::FunctionDefinition>& derivatives, const Absyn::Path& path);
DAE::InlineType isInlineFunc2(const SCode::Class& cls);
DAE::InlineType isInlineFunc3(const std::vector<SCode::Annotation>& annotations);
SCode::Element stripFuncOutputsMod(const SCode::Element& element);
bool isNotFunction(const SCode::Class& cls);

struct ExtDeclResult {
  Env::Cache cache;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::ExternalDecl decl;
};
ExtDeclResult instExtDecl(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const std::string& name, const SCode::ClassDef& classDef, bool impl);
Absyn::ExternalDecl instExtMakeExternaldecl(const std::string& name,
                                            const std::vector<SCode::Element>& elements,
                                            const Absyn::ExternalDecl& decl);

// ---------------------------------------------------------------------------
// Redeclarations.

RedeclareResult redeclareType(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const Types::Mod& mod, const SCode::Element& element,
                              const Prefix::Prefix& pre, const ClassInf::State& state,
                              const Connect::Sets& sets, bool impl, const Types::Mod& elementMod);
SCode::Mod traverseModAddFinal(const SCode::Mod& mod, bool finalPrefix);
UpdateComponentsResult updateComponentsInEnv(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<Absyn::ComponentRef>& refs,
                                             const ClassInf::State& state,
                                             const Connect::Sets& sets, bool impl);
// Fails with message 42 on an input against an output.
Absyn::Direction propagateAbSCDirection(Absyn::Direction direction,
                                        const std::optional<Absyn::ElementAttributes>& classAttr);

}  // namespace Inst
