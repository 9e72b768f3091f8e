// Class definitions, extends lists, sections, statements and builtin classes
// of the instantiation: the body of a class (its parts or its short form),
// what it inherits, the environment its elements enter, its equation and
// algorithm sections, the builtin types and their attributes, external
// declarations and objects, whole programs and overloaded functions.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

#include <cstddef>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/DAEUtil.hpp"
#include "model/VarTransform.hpp"
#include "model/Absyn.hpp"
#include "model/Algorithm.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Env.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "frontend/UnitAbsyn.hpp"
#include "frontend/Session.hpp"

namespace Inst {

// The results of a class instantiation (with the cache or of a class
// definition): declared with the class instantiation.
struct InstClassResult;
// One cached class-instantiation result: declared with the cache.
struct InstCacheItem;

// The instantiation dimensions: one level per enclosing array declaration.
using InstDims = std::vector<std::vector<DAE::Subscript>>;

using ElementMod = std::pair<SCode::Element, Types::Mod>;

// The classes being followed through extends clauses and short class
// definitions, each named by the scope it was found in and its name. Entering
// a class already on the chain reports Error.RECURSIVE_DEFINITION with its
// name and fails, so a cycle such as A extends B, B extends A ends with a
// message instead of exhausting the stack. Leaving the object's scope takes
// its entries off the chain again, on success and on failure.
class RecursionChain {
 public:
  RecursionChain() = default;
  RecursionChain(const RecursionChain&) = delete;
  RecursionChain& operator=(const RecursionChain&) = delete;
  ~RecursionChain();
  void enter(const Env::Env& scope, const std::string& className);
  // The number of classes on the chain of the whole process (tests).
  static std::size_t depth();

 private:
  std::size_t entered_ = 0;
};

// ---------------------------------------------------------------------------
// Class definitions: parts, short forms and their meta-language type forms.

// A short class definition instantiated as the class it names.
InstClassResult instDerivedClassdef(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                    const Prefix::Prefix& pre, const Connect::Sets& csets,
                                    const ClassInf::State& state, const std::string& className,
                                    const SCode::DERIVED& derived,
                                    const SCode::Restriction& restriction, bool prot,
                                    const InstDims& instDims, bool implicit,
                                    const ConnectionGraph::ConnectionGraph& graph,
                                    const std::optional<DAE::ComponentRef>& singleCref);
// The body of a class in env (the class's own new scope); singleCref asks
// for one constant of the class and what it depends on.
InstClassResult instClassdef(const Env::Cache& cache, const Env::Env& env,
                             const InstanceHierarchy::InstanceHierarchy& ih,
                             const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                             const Prefix::Prefix& pre, const Connect::Sets& csets,
                             const ClassInf::State& state, const std::string& className,
                             const SCode::ClassDef& classDef, const SCode::Restriction& restriction,
                             bool prot, const InstDims& instDims, bool implicit,
                             const ConnectionGraph::ConnectionGraph& graph,
                             const std::optional<DAE::ComponentRef>& singleCref);

// ---------------------------------------------------------------------------
// Extends lists and class extends.

// What the extends clauses of a class bring: the remaining modifier, the
// inherited elements with their modifiers and the inherited sections, each
// marked with the base class it came from.
struct ExtendsResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  Types::Mod mod;
  std::vector<ElementMod> inherited;
  std::vector<SCode::Equation> equations;
  std::vector<SCode::Equation> initialEquations;
  std::vector<SCode::Algorithm> algorithms;
  std::vector<SCode::Algorithm> initialAlgorithms;
};
// Refuses an element written with redeclare among a class's own elements
// that names no element the class inherits (the inherited list may hold the
// class's own elements too), naming it and the class.
void refuseRedeclarationsOfNothing(const std::vector<ElementMod>& inherited,
                                   const std::vector<SCode::Element>& ownElements, const std::string& className);
// The components written with redeclare among a class's own elements that
// stand for inherited components, as the modifier that means the same
// (extends B; redeclare Sub4 m; means extends B(redeclare Sub4 m)): each
// leaves the own elements, and the inherited one takes the redeclaration
// where the class's modifier reaches it, beneath the modifier the class
// itself is given; whether the declaration allows it is checked where the
// component is instantiated. Nothing where the class redeclares no
// inherited component.
std::optional<Types::Mod> redeclaredComponents(const Env::Cache& cache, const Env::Env& env,
                                               const std::vector<ElementMod>& inherited,
                                               std::vector<SCode::Element>& ownElements);
ExtendsResult instExtendsAndClassExtendsList(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<SCode::Element>& extendsClauses,
                                             const std::vector<SCode::Element>& classExtends,
                                             const ClassInf::State& state,
                                             const std::string& className, bool implicit,
                                             const Prefix::Prefix* repeatsAt = nullptr);
// With repeatsAt, an extends clause here or in a base whose modifier gives
// one target two values is refused, reported for that instance.
ExtendsResult instExtendsList(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const Types::Mod& mod, const std::vector<SCode::Element>& elements,
                              const ClassInf::State& state, const std::string& className,
                              bool implicit, const Prefix::Prefix* repeatsAt = nullptr);
// The class-extends definitions applied to the inherited elements of the
// class whose scope env is (named in the message for a class-extends
// definition that finds no inherited class to extend).
std::pair<Types::Mod, std::vector<ElementMod>> instClassExtendsList(
    const Env::Env& env, const Types::Mod& mod, const std::vector<SCode::Element>& classExtends,
    const std::vector<ElementMod>& components);
std::pair<Types::Mod, std::vector<ElementMod>> instClassExtendsList2(
    const Env::Env& env, const Types::Mod& mod, const std::string& name, const SCode::Element& classExtends,
    const std::vector<ElementMod>& components);

// The same for partial instantiation: only classes and constants.
struct PartialExtendsResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  Types::Mod mod;
  std::vector<ElementMod> components;
};
PartialExtendsResult partialInstExtendsAndClassExtendsList(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const std::vector<SCode::Element>& elements,
    const std::vector<SCode::Element>& classExtends, const ClassInf::State& state,
    const std::string& className, bool implicit);
// Forgets the base expansions the partial road keeps for the rest of one
// instantiation.
void forgetExpandedBases();
PartialExtendsResult partialInstExtendsList(const Env::Cache& cache, const Env::Env& env,
                                            const InstanceHierarchy::InstanceHierarchy& ih,
                                            const Types::Mod& mod,
                                            const std::vector<SCode::Element>& elements,
                                            const ClassInf::State& state,
                                            const std::string& className, bool implicit);
// The class definitions to enter (only packages for a partial class) and
// the constant components (none for a partial class).
std::pair<std::vector<SCode::Element>, std::vector<ElementMod>> classdefElts2(
    const std::vector<ElementMod>& components, bool partialClass);
std::vector<SCode::Element> constantEls(const std::vector<SCode::Element>& elements);
std::vector<SCode::Element> noImportElements(const std::vector<SCode::Element>& elements);

// The elements, sections and environment of a class that a class extends.
struct DerivedClassesResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  std::vector<SCode::Element> elements;
  std::vector<SCode::Equation> equations;
  std::vector<SCode::Equation> initialEquations;
  std::vector<SCode::Algorithm> algorithms;
  std::vector<SCode::Algorithm> initialAlgorithms;
  // The modifiers of the short class definitions followed on the way, the
  // outermost first, each with the scope its definition stands in.
  std::vector<std::pair<SCode::Mod, Env::Env>> shortMods;
};
// With `refuseNotWhole`, a class a short definition on the way leads to
// that a load kept with part of its text skipped is refused (see
// refuseSkippedText): an extends clause names it through that definition.
DerivedClassesResult instDerivedClasses(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const Types::Mod& mod, const SCode::Class& cls,
                                        bool implicit, bool refuseNotWhole = false);

struct EnvResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
};
// env whose innermost frame inherits the scope of the base class that marks
// an inherited element (none without a mark).
EnvResult getDerivedEnv(const Env::Cache& cache, const Env::Env& env,
                        const InstanceHierarchy::InstanceHierarchy& ih,
                        const SCode::BaseClassPath& inheritedFrom);

// The types of the arguments of a meta-language type constructor.
struct ClassDefHelperResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  std::vector<Types::Type> types;
  Connect::Sets sets;
  std::optional<Absyn::ElementAttributes> attributes;
};
ClassDefHelperResult instClassDefHelper(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const std::vector<Absyn::TypeSpec>& typeSpecs,
                                        const Prefix::Prefix& pre, const InstDims& instDims,
                                        bool implicit, const std::vector<Types::Type>& types,
                                        const Connect::Sets& csets);

// Marks elements and sections as inherited through the base class (path and
// extends modifier).
std::vector<SCode::Algorithm> addAlgInheritScope(
    const std::vector<SCode::Algorithm>& algorithms,
    const std::pair<Absyn::Path, SCode::Mod>& inheritedFrom);
std::vector<SCode::Equation> addEqnInheritScope(
    const std::vector<SCode::Equation>& equations,
    const std::pair<Absyn::Path, SCode::Mod>& inheritedFrom);
std::vector<SCode::Element> addInheritScope(
    const std::vector<SCode::Element>& elements,
    const std::pair<Absyn::Path, SCode::Mod>& inheritedFrom);

// ---------------------------------------------------------------------------
// Single constants of a class and outer references.

// With no request all elements; with one, the requested component and the
// components it depends on.
std::vector<SCode::Element> extractConstantPlusDeps(
    const std::vector<SCode::Element>& elements, const std::optional<DAE::ComponentRef>& wanted,
    const std::vector<SCode::Element>& visited, const std::string& className);
std::vector<SCode::Element> extractConstantPlusDeps2(
    const std::vector<SCode::Element>& elements, const std::optional<DAE::ComponentRef>& wanted,
    const std::vector<SCode::Element>& visited, const std::string& className,
    const std::vector<std::string>& names);
// The connection sets with only the connect references under pre.
Connect::Sets filterConnectionSetCrefs(const Connect::Sets& csets, const Prefix::Prefix& pre);
// The connect references of csets stored, with pre, in the innermost frame.
std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addConnectionSetToEnv(
    const Connect::Sets& csets, const Prefix::Prefix& pre, const Env::Env& env,
    const InstanceHierarchy::InstanceHierarchy& ih);
// The flat model and sets with outer references replaced by their inner
// counterparts; the graph passes through.
std::tuple<DAE::DAElist, Connect::Sets, ConnectionGraph::ConnectionGraph> changeOuterReferences(
    const DAE::DAElist& dae, const Connect::Sets& csets,
    const ConnectionGraph::ConnectionGraph& graph);
Connect::Sets changeOuterReferences2(const Connect::Sets& csets,
                                     const VarTransform::VariableReplacements& repl,
                                     const std::vector<DAE::ComponentRef>& sources,
                                     const std::vector<DAE::ComponentRef>& targets);

// ---------------------------------------------------------------------------
// Environment building and multiple declarations.

struct EnvDaeResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::DAElist dae;
};
// The classes of a program entered into env.
EnvResult addProgramToEnv(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& program, const Absyn::Path& path);
EnvDaeResult addComponentsToEnv2(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const Types::Mod& mod, const Prefix::Prefix& pre,
                                 const Connect::Sets& csets, const ClassInf::State& state,
                                 const std::vector<ElementMod>& components,
                                 const InstDims& instDims, bool implicit);
// Classes, imports and unit definitions entered into the innermost frame in
// order; redeclareMod redeclares the classes it names first.
std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addClassdefsToEnv2(
    const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<SCode::Element>& elements, bool implicit,
    const std::optional<Types::Mod>& redeclareMod);
// True when the innermost frame already holds the component with an equal
// declaration that is instantiated, false when it holds it uninstantiated or
// not at all; reports a different declaration and fails.
bool checkMultiplyDeclared(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                           const Prefix::Prefix& pre, const Connect::Sets& csets,
                           const ClassInf::State& state, const ElementMod& component,
                           const InstDims& instDims, bool implicit);
// Succeeds when the two declarations are the same up to their modifiers'
// finality.
void checkMultipleElementsIdentical(const ElementMod& oldElement, const ElementMod& newElement);
// Reports the second of two components of one name among a class's own
// elements and fails. Only elements that reach a class through inheritance
// may repeat (and then must be alike); two of its own declarations of one
// name are a fault even when they are alike.
void checkOwnComponentsDistinct(const std::vector<SCode::Element>& components);
// The constant components of an enumeration's literals.
std::vector<SCode::Element> makeEnumComponents(const std::vector<SCode::Enum>& literals);
std::pair<Env::Cache, Env::Env> updateEnumerationEnvironment1(
    const Env::Cache& cache, const Env::Env& env, const std::string& typeName,
    const std::vector<std::string>& names, const std::vector<Types::Var>& vars,
    const Env::Env& extra);

// ---------------------------------------------------------------------------
// The instantiation cache store.

// Binds the class path to the full and partial items (an absent one keeps
// what is stored); never fails.
void addToInstCache(const Absyn::Path& fullPath, const std::optional<InstCacheItem>& full,
                    const std::optional<InstCacheItem>& partial);
// Binds the class path's item at index (0 full, 1 partial, 2 partial of a
// call with a modifier, 3 on more full items, one for each element wanted)
// to item; the other items stored stay. Never fails.
void addToInstCacheAt(const Absyn::Path& fullPath, size_t index, InstCacheItem item);

// ---------------------------------------------------------------------------
// Sections and statements.

// One item function of instList.
template <class Item>
using ItemInstantiator = SectionResult (*)(const Env::Cache& cache, const Env::Env& env,
                                           const InstanceHierarchy::InstanceHierarchy& ih,
                                           const Types::Mod& mod, const Prefix::Prefix& pre,
                                           const Connect::Sets& csets,
                                           const ClassInf::State& state, const Item& item,
                                           bool implicit,
                                           const ConnectionGraph::ConnectionGraph& graph);

// The items instantiated in order, the threaded values passed on from item
// to item and the flat models joined in item order. (R is always
// SectionResult; naming it as a parameter lets the record be completed
// after this header.)
template <class Item, class R = SectionResult>
R instList(const Env::Cache& cache, const Env::Env& env,
           const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
           const Prefix::Prefix& pre, const Connect::Sets& csets, const ClassInf::State& state,
           ItemInstantiator<Item> instItem, const std::vector<Item>& items, bool implicit,
           const ConnectionGraph::ConnectionGraph& graph) {
  R acc{cache, env, ih, DAEUtil::emptyDae, csets, state, graph};
  if (items.empty()) return acc;
  std::vector<DAE::DAElist> daes;
  daes.reserve(items.size());
  for (const Item& item : items) {
    R r = instItem(acc.cache, acc.env, acc.ih, mod, pre, acc.sets, acc.state, item, implicit,
                   acc.graph);
    daes.push_back(std::move(r.dae));
    r.dae = DAEUtil::emptyDae;
    acc = std::move(r);
  }
  acc.dae = DAEUtil::joinDaeLst(daes);
  return acc;
}

// One algorithm section (initial or not) as one flat algorithm element.
SectionResult instAlgorithm(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                            const Prefix::Prefix& pre, const Connect::Sets& csets,
                            const ClassInf::State& state, const SCode::Algorithm& algorithm,
                            bool implicit, const ConnectionGraph::ConnectionGraph& graph);
SectionResult instInitialalgorithm(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const Types::Mod& mod, const Prefix::Prefix& pre,
                                   const Connect::Sets& csets, const ClassInf::State& state,
                                   const SCode::Algorithm& algorithm, bool implicit,
                                   const ConnectionGraph::ConnectionGraph& graph);

struct StatementsResult {
  Env::Cache cache;
  std::vector<Algorithm::Statement> statements;
  DAE::DAElist dae;
};
struct StatementResult {
  Env::Cache cache;
  Algorithm::Statement statement;
  DAE::DAElist dae;
};
StatementsResult instStatements(const Env::Cache& cache, const Env::Env& env,
                                const Prefix::Prefix& pre,
                                const std::vector<Absyn::Algorithm>& statements,
                                SCode::Initial initial, bool implicit);
StatementResult instStatement(const Env::Cache& cache, const Env::Env& env,
                              const Prefix::Prefix& pre, const Absyn::Algorithm& statement,
                              SCode::Initial initial, bool implicit);
StatementsResult instAlgorithmitems(const Env::Cache& cache, const Env::Env& env,
                                    const Prefix::Prefix& pre,
                                    const std::vector<Absyn::AlgorithmItem>& items,
                                    SCode::Initial initial, bool implicit);

// An elseif branch instantiated: condition, its properties, statements.
using ElseIfBranch = std::tuple<DAE::Exp, Types::Properties, std::vector<Algorithm::Statement>>;
struct ElseIfsResult {
  Env::Cache cache;
  std::vector<ElseIfBranch> branches;
  DAE::DAElist dae;
};
ElseIfsResult instElseifs(
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
    const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& elseIfs,
    SCode::Initial initial, bool implicit);
// One for statement per iterator, nested in order.
StatementResult instForStatement(const Env::Cache& cache, const Env::Env& env,
                                 const Prefix::Prefix& pre,
                                 const std::vector<Absyn::ForIterator>& iterators,
                                 const std::vector<Absyn::AlgorithmItem>& body,
                                 SCode::Initial initial, bool implicit);
// 1:size(a, k)
Absyn::Exp rangeExpression(const std::pair<Absyn::ComponentRef, long>& arrayDim);

// The loop index variables of an iterator form: names, declarations and
// their initialisations to 0.
struct TempLoopVars {
  std::vector<std::string> names;
  std::vector<Absyn::ElementItem> declarations;
  std::vector<Absyn::AlgorithmItem> initialisations;
};
TempLoopVars createTempLoopVars(const std::vector<Absyn::ForIterator>& iterators,
                                const std::vector<std::string>& names,
                                const std::vector<Absyn::ElementItem>& declarations,
                                const std::vector<Absyn::AlgorithmItem>& initialisations,
                                long counter);
struct ArrayDimTempVars {
  Env::Cache cache;
  std::vector<Absyn::Subscript> dimensions;
  std::vector<Absyn::ElementItem> declarations;
  DAE::DAElist dae;
};
ArrayDimTempVars deriveArrayDimAndTempVars(const Env::Cache& cache, const Env::Env& env,
                                           const std::vector<Absyn::ForIterator>& iterators,
                                           bool implicit,
                                           const std::vector<Absyn::Subscript>& dimensions,
                                           const std::vector<Absyn::ElementItem>& declarations);
// The type name of a builtin scalar type or array of one.
Absyn::Path convertType(const Types::Type& type);
std::pair<std::vector<Absyn::AlgorithmItem>, DAE::DAElist> createForIteratorAlgorithm(
    const Absyn::Exp& exp, const std::vector<Absyn::ForIterator>& iterators,
    const std::vector<std::string>& indexNames, const std::vector<std::string>& loopVarNames,
    const Absyn::ComponentRef& target);
struct ForIteratorArray {
  Env::Cache cache;
  Absyn::ElementItem declaration;
  DAE::DAElist dae;
};
ForIteratorArray createForIteratorArray(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::Exp& exp,
                                        const std::vector<Absyn::Subscript>& dimensions,
                                        const std::vector<Absyn::ElementItem>& iterators);
std::pair<Env::Cache, Algorithm::Statement> createMatchStatement(const Env::Cache& cache,
                                                                 const Env::Env& env,
                                                                 const Prefix::Prefix& pre,
                                                                 const Absyn::Algorithm& statement,
                                                                 bool implicit);
// v := array(e for i in r): loops in a value block fill v in place.
StatementResult instIteratorArrayInPlace(const Env::Cache& cache, const Env::Env& env,
                                         const Absyn::ComponentRef& target,
                                         const Absyn::FOR_ITER_FARG& iter, bool implicit);
// v := f(e for i in r): loops fill a temporary array, f is applied to it.
StatementResult instIteratorCallTemp(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                                     const Absyn::Exp& target, const Absyn::ComponentRef& function,
                                     const Absyn::FOR_ITER_FARG& iter, SCode::Initial initial,
                                     bool implicit);
// v := {...} with v of a list type: the constructor typed as a list.
StatementResult instListAssignment(const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
                                   const Absyn::ComponentRef& target, const std::vector<Absyn::Exp>& elements,
                                   SCode::Initial initial, bool implicit);

// ---------------------------------------------------------------------------
// Builtin classes and their attributes.

// One variable per attribute the modifier sets, in the modifier's order;
// fail for a redeclaration or an attribute the class does not have.
std::vector<Types::Var> instRealClass(const Env::Cache& cache, const Env::Env& env,
                                      const Types::Mod& mod, const Prefix::Prefix& pre);
std::vector<Types::Var> instIntegerClass(const Env::Cache& cache, const Env::Env& env,
                                         const Types::Mod& mod, const Prefix::Prefix& pre);
std::vector<Types::Var> instStringClass(const Env::Cache& cache, const Env::Env& env,
                                        const Types::Mod& mod, const Prefix::Prefix& pre);
std::vector<Types::Var> instBooleanClass(const Env::Cache& cache, const Env::Env& env,
                                         const Types::Mod& mod, const Prefix::Prefix& pre);
std::vector<Types::Var> instEnumerationClass(const Env::Cache& cache, const Env::Env& env,
                                             const Types::Mod& mod, const Prefix::Prefix& pre);
// The variable of one builtin attribute bound to exp (of properties prop),
// typed expectedType.
Types::Var instBuiltinAttribute(const Env::Cache& cache, const Env::Env& env,
                                const std::string& name, const std::optional<Values::Value>& value,
                                const DAE::Exp& exp, const Types::Type& expectedType,
                                const Types::Properties& prop);
// The class of an enumeration's definition: its literals as constants.
SCode::Class instEnumeration(const std::string& name, const std::vector<SCode::Enum>& literals,
                             const std::optional<SCode::Comment>& comment);

// Classes that extend a basic type.
struct BasictypeResult {
  Env::Cache cache;
  InstanceHierarchy::InstanceHierarchy ih;
  UnitAbsyn::InstStore store;
  DAE::DAElist dae;
  std::vector<Types::Var> vars;
  std::optional<Types::Type> type;
};
BasictypeResult instBasictypeBaseclass(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const UnitAbsyn::InstStore& store,
                                       const std::vector<SCode::Element>& extendsClauses,
                                       const std::vector<SCode::Element>& components,
                                       const Types::Mod& mod, const InstDims& instDims);
BasictypeResult instClassBasictype(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                   const Prefix::Prefix& pre, const Connect::Sets& csets,
                                   const SCode::Class& cls, const InstDims& instDims,
                                   const std::optional<Absyn::Path>& instance = std::nullopt);
// Always fails: the case for every other extends list.
BasictypeResult instBasictypeBaseclass2(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const UnitAbsyn::InstStore& store,
                                        const std::vector<SCode::Element>& extendsClauses,
                                        const std::vector<SCode::Element>& components,
                                        const InstDims& instDims);
Types::Type mktypeWithArrays(const Absyn::Path& path, const ClassInf::State& state,
                             const std::vector<Types::Var>& vars,
                             const std::optional<Types::Type>& baseType, const SCode::Class& cls);
void rollbackCheck(const Absyn::Path& baseClass);

// ---------------------------------------------------------------------------
// Function annotations.

std::vector<DAE::FunctionDefinition> getDeriveAnnotation(const SCode::ClassDef& classDef,
                                                         const Absyn::Path& path,
                                                         const Env::Cache& cache,
                                                         const Env::Env& env,
                                                         const Prefix::Prefix& pre);
std::vector<DAE::FunctionDefinition> getDeriveAnnotation2(
    const std::vector<SCode::Annotation>& annotations, const std::vector<SCode::Element>& elements,
    const Absyn::Path& path, const Env::Cache& cache, const Env::Env& env,
    const Prefix::Prefix& pre);
std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<DAE::FunctionDefinition>& funcs, const Absyn::Path& path);
std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<Absyn::Path>& paths, const Absyn::Path& path);
DAE::DAElist addNameToDerivativeMapping(const DAE::DAElist& dae, const Absyn::Path& path);
DAE::InlineType isInlineFunc4(const std::vector<SCode::SubMod>& subMods);
// The class's equalityConstraint function (path, output size), if any.
std::optional<std::pair<Absyn::Path, long>> equalityConstraint(
    const Env::Cache& cache, const Env::Env& env, const std::vector<SCode::Element>& elements);
long equalityConstraintOutputDimension(const std::vector<SCode::Element>& elements);

// ---------------------------------------------------------------------------
// External declarations and external objects.

std::string instExtGetFname(const Absyn::ExternalDecl& decl, const std::string& functionName);
std::string instExtGetLang(const Absyn::ExternalDecl& decl);
std::optional<Absyn::Annotation> instExtGetAnnotation(const Absyn::ExternalDecl& decl);
// Succeeds when the clause names a function.
void isExtExplicitCall(const Absyn::ExternalDecl& decl);
std::pair<Env::Cache, std::vector<DAE::ExtArg>> instExtGetFargs(const Env::Cache& cache,
                                                               const Env::Env& env,
                                                               const Absyn::ExternalDecl& decl,
                                                               bool implicit);
std::pair<Env::Cache, std::vector<DAE::ExtArg>> instExtGetFargs2(
    const Env::Cache& cache, const Env::Env& env, const std::vector<DAE::Exp>& exps,
    const std::vector<Types::Properties>& props);
std::pair<Env::Cache, DAE::ExtArg> instExtGetFargsSingle(const Env::Cache& cache,
                                                        const Env::Env& env, const DAE::Exp& exp,
                                                        const Types::Properties& prop);
std::pair<Env::Cache, DAE::ExtArg> instExtGetRettype(const Env::Cache& cache, const Env::Env& env,
                                                    const Absyn::ExternalDecl& decl,
                                                    bool implicit);
std::tuple<Env::Cache, std::vector<DAE::Exp>, std::vector<Types::Properties>,
           std::optional<Session::Symboltable>>
elabExpListExt(const Env::Cache& cache, const Env::Env& env, const std::vector<Absyn::Exp>& exps,
               bool implicit, const std::optional<Session::Symboltable>& st);
std::tuple<Env::Cache, DAE::Exp, Types::Properties, std::optional<Session::Symboltable>>
elabExpExt(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool implicit,
           const std::optional<Session::Symboltable>& st);
// Predicates: succeed for a component of that direction (inputs and outputs
// for isInoutVar), fail otherwise.
void isInputVar(const SCode::Element& element);
void isOutputVar(const SCode::Element& element);
void isInoutVar(const SCode::Element& element);
std::vector<Absyn::Exp> instExtMakeCrefs(const SCode::Element& element);
std::vector<Absyn::Exp> instExtMakeCrefs2(const std::string& name,
                                          const std::vector<Absyn::Subscript>& dims,
                                          long firstDim);
bool hasExternalObjectConstructor(const std::vector<SCode::Element>& elements);
bool hasExternalObjectDestructor(const std::vector<SCode::Element>& elements);
bool hasExtendsOfExternalObject(const std::vector<SCode::Element>& elements);
SCode::Class getExternalObjectConstructor(const std::vector<SCode::Element>& elements);
SCode::Class getExternalObjectDestructor(const std::vector<SCode::Element>& elements);

struct ExternalObjectResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::DAElist dae;
  ClassInf::State state;
};
ExternalObjectResult instantiateExternalObject(const Env::Cache& cache, const Env::Env& env,
                                               const InstanceHierarchy::InstanceHierarchy& ih,
                                               const std::vector<SCode::Element>& elements,
                                               bool implicit);
struct ExternalObjectConstructor {
  Env::Cache cache;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::Element function;
  Types::Type type;
};
ExternalObjectConstructor instantiateExternalObjectConstructor(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const SCode::Class& constructor);
struct ExternalObjectDestructor {
  Env::Cache cache;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::Element function;
};
ExternalObjectDestructor instantiateExternalObjectDestructor(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const SCode::Class& destructor);

// ---------------------------------------------------------------------------
// Whole programs and overloaded functions.

struct ProgramResult {
  Env::Cache cache;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::DAElist dae;
};
// Every class of the program instantiated as a model, last class first in
// the flat model's element order of the definition.
ProgramResult instProgram(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& classes);
EnvDaeResult instClassDecls(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih,
                            const SCode::Program& classes, const Absyn::Path& path);
EnvDaeResult instClassInProgram(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const SCode::Program& classes, const Absyn::Path& path);
EnvDaeResult instProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const SCode::Program& classes);
EnvDaeResult instFunctionInProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                           const InstanceHierarchy::InstanceHierarchy& ih,
                                           const SCode::Program& classes,
                                           const Absyn::Path& path);
EnvDaeResult instClassInProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const SCode::Program& classes, const Absyn::Path& path);

// One function element per listed function, under the overload's name.
EnvDaeResult instOverloadedFunctions(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const std::string& name,
                                     const std::vector<Absyn::Path>& functions);

}  // namespace Inst
