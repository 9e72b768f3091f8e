// Equations of classes: every kind of equation of an equation section turned
// into flat-model elements (equalities by the type of their sides, if- and
// when-equations, unrolled for-equations, assert, terminate, reinit, calls
// and the connection-graph operators), the condensing of tuple and array
// equations, and the derivative annotations of functions.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "model/Values.hpp"

namespace Inst {

// What instantiating one item of a section gives back (every item function
// of instList, every kind of equation): the threaded values and the item's
// flat model.
struct SectionResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  DAE::DAElist dae;
  Connect::Sets sets;
  ClassInf::State state;
  ConnectionGraph::ConnectionGraph graph;
};

// ---------------------------------------------------------------------------
// Section items and the entry for every kind of equation.

// One equation item of an equation section (initial section), instantiated
// in the scope it was written in (its base class for an inherited item); the
// environment result is the environment given.
SectionResult instEquation(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                            const Prefix::Prefix& prefix, const Connect::Sets& sets,
                            const ClassInf::State& state, const SCode::Equation& item, bool impl,
                            const ConnectionGraph::ConnectionGraph& graph);
SectionResult instInitialequation(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const Types::Mod& mod, const Prefix::Prefix& prefix,
                                   const Connect::Sets& sets, const ClassInf::State& state,
                                   const SCode::Equation& item, bool impl,
                                   const ConnectionGraph::ConnectionGraph& graph);

// One equation of any kind; fails (with a "failtrace" line) when no case
// takes it.
SectionResult instEquationCommon(const Env::Cache& cache, const Env::Env& env,
                                  const InstanceHierarchy::InstanceHierarchy& ih,
                                  const Types::Mod& mod, const Prefix::Prefix& prefix,
                                  const Connect::Sets& sets, const ClassInf::State& state,
                                  const SCode::EEquation& eq, SCode::Initial initial, bool impl,
                                  const ConnectionGraph::ConnectionGraph& graph);
// instEquationCommon of an ordinary (initial) section; the environment result
// is the environment given. The item functions of loop bodies and branches.
SectionResult instEEquation(const Env::Cache& cache, const Env::Env& env,
                             const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                             const Prefix::Prefix& prefix, const Connect::Sets& sets,
                             const ClassInf::State& state, const SCode::EEquation& eq, bool impl,
                             const ConnectionGraph::ConnectionGraph& graph);
SectionResult instEInitialequation(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Types::Mod& mod, const Prefix::Prefix& prefix,
                                    const Connect::Sets& sets, const ClassInf::State& state,
                                    const SCode::EEquation& eq, bool impl,
                                    const ConnectionGraph::ConnectionGraph& graph);
// In an ordinary section the state after FOUND_EQUATION; in an initial one
// the state unchanged.
ClassInf::State instEquationCommonCiTrans(const ClassInf::State& state, SCode::Initial initial);

// ---------------------------------------------------------------------------
// Equalities of typed, prefixed sides.

// Reconciles the two sides' types and builds the elements by the common
// type; a mismatch queues the type-mismatch message and fails.
DAE::DAElist instEqEquation(const DAE::Exp& lhs, const Types::Properties& lprop,
                            const DAE::Exp& rhs, const Types::Properties& rprop,
                            const DAE::ElementSource& source, SCode::Initial initial);
DAE::DAElist instEqEquation2(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& type,
                             const DAE::ElementSource& source, SCode::Initial initial);
// One EQUATION (INITIALEQUATION in an initial section).
DAE::DAElist makeDaeEquation(const DAE::Exp& lhs, const DAE::Exp& rhs,
                             const DAE::ElementSource& source, SCode::Initial initial);
// One DEFINE (INITIALDEFINE).
DAE::DAElist makeDaeDefine(const DAE::ComponentRef& cref, const DAE::Exp& exp,
                           const DAE::ElementSource& source, SCode::Initial initial);
// One COMPLEX_EQUATION (INITIAL_COMPLEX_EQUATION).
DAE::DAElist makeComplexDaeEquation(const DAE::Exp& lhs, const DAE::Exp& rhs,
                                    const DAE::ElementSource& source, SCode::Initial initial);
DAE::DAElist instArrayEquation(const DAE::Exp& lhs, const DAE::Exp& rhs, const Types::Type& type,
                               const DAE::ElementSource& source, SCode::Initial initial);
DAE::DAElist instArrayElEq(const DAE::Exp& lhs, const DAE::Exp& rhs,
                           const Types::Type& elementType, long start, long stop,
                           const DAE::ElementSource& source, SCode::Initial initial);
DAE::DAElist instComplexEquation(const DAE::Exp& lhs, const DAE::Exp& rhs,
                                 const Types::Type& type, const DAE::ElementSource& source,
                                 SCode::Initial initial);
// The equations that give the reference a constant record value, last field
// first; the initial marker chooses INITIALEQUATION in an initial section.
std::vector<DAE::Element> assignComplexConstantConstruct(const Values::Value& value,
                                                         const DAE::ComponentRef& cref,
                                                         const DAE::ElementSource& source,
                                                         SCode::Initial initial);
std::vector<DAE::Element> assignComplexConstantConstructToArray(
    const std::vector<Values::Value>& values, const DAE::ComponentRef& cref,
    const DAE::ElementSource& source, long index, SCode::Initial initial);

// ---------------------------------------------------------------------------
// Tuple and array equations with calls.

struct CondenseResult {
  Env::Cache cache;
  DAE::Exp lhs;
  DAE::Exp rhs;
  Types::Properties lprop;
  DAE::DAElist dae;
};
// Never fails: when nothing is condensed the sides and the left properties
// come back unchanged with the empty flat model.
CondenseResult condenseArrayEquation(const Env::Cache& cache, const Env::Env& env,
                                     const Absyn::Exp& lhsSyntax, const Absyn::Exp& rhsSyntax,
                                     const DAE::Exp& lhs, const DAE::Exp& rhs,
                                     const Types::Properties& lprop,
                                     const Types::Properties& rprop, bool impl);
// The left side padded with wildcards up to the right side's outputs.
std::pair<Absyn::Exp, Types::Properties> expandTupleEquationWithWild(
    const Absyn::Exp& lhsSyntax, const Types::Properties& lprop, const Types::Properties& rprop);

// ---------------------------------------------------------------------------
// If-, reinit- and call equations.

struct IfBranchesResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  // The element list of each branch, in branch order.
  std::vector<std::vector<DAE::Element>> branches;
  // The functions the branches use, their trees joined in branch order.
  DAE::AvlTree functions;
  Connect::Sets sets;
  ClassInf::State state;
  ConnectionGraph::ConnectionGraph graph;
};
// The then-branches instantiated in order, the threaded values passed on
// from branch to branch.
IfBranchesResult instIfTrueBranches(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Types::Mod& mod, const Prefix::Prefix& prefix,
                                    const Connect::Sets& sets, const ClassInf::State& state,
                                    const std::vector<std::vector<SCode::EEquation>>& branches,
                                    bool initial, bool impl,
                                    const ConnectionGraph::ConnectionGraph& graph);
// The branch beside the first true Boolean, else the default; fails when the
// lists differ in length before a true Boolean.
std::vector<SCode::EEquation> selectList(const std::vector<bool>& conditions,
                                         const std::vector<std::vector<SCode::EEquation>>& branches,
                                         const std::vector<SCode::EEquation>& otherwise);
// An equation element in reinit form; other elements fail.
DAE::Element makeDAEArrayEqToReinitForm(const DAE::Element& element);
// NORETCALL elements of a call or an array of calls (last element first).
DAE::DAElist instEquationNoRetCallVectorization(const DAE::Exp& exp,
                                                const DAE::ElementSource& source);

// ---------------------------------------------------------------------------
// For-equations and iterators of array constructors.

struct UnrollResult {
  Env::Cache cache;
  DAE::DAElist dae;
  Connect::Sets sets;
  ConnectionGraph::ConnectionGraph graph;
};
// The body instantiated once per element of the array value, with the
// iterator a constant bound to it, of type Integer (or of the given type, an
// Integer that counts the literals of an enumeration).
UnrollResult unroll(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                    const Prefix::Prefix& prefix, const Connect::Sets& sets,
                    const ClassInf::State& state, const std::string& iterator,
                    const Values::Value& range, const std::vector<SCode::EEquation>& body,
                    SCode::Initial initial, bool impl,
                    const ConnectionGraph::ConnectionGraph& graph,
                    const std::optional<Types::Type>& iteratorType = std::nullopt);
// env with a new "$for loop scope$" frame holding the iterator as an unbound
// variable of the type, variability VAR.
Env::Env addForLoopScope(const Env::Env& env, const std::string& iterator,
                         const Types::Type& type);
// The accumulator followed by the iterator names.
std::vector<std::string> extractLoopVars(const std::vector<Absyn::ForIterator>& iterators,
                                         const std::vector<std::string>& acc);
// Nested for-equations, first iterator outermost, around x[i1, ..., in] = e;
// fails when an iterator has no range or x is the wildcard.
std::pair<SCode::EEquation, DAE::DAElist> createForIteratorEquations(
    const Absyn::Exp& exp, const std::vector<Absyn::ForIterator>& iterators,
    const std::vector<std::string>& names, const Absyn::ComponentRef& cref);
// The accumulator followed by one subscript per name.
std::vector<Absyn::Subscript> createArrayIndexing(const std::vector<std::string>& names,
                                                  const std::vector<Absyn::Subscript>& acc);
// The reference with the subscripts appended to its first identifier's;
// fails for the wildcard.
Absyn::Exp createArrayReference(const Absyn::ComponentRef& cref,
                                const std::vector<Absyn::Subscript>& subscripts);

// ---------------------------------------------------------------------------
// Derivative annotations of functions.

// The derivative mapping of the first usable "derivative" entry (a list of
// one FUNCTION_DER_MAPPER); fails when no entry gives one.
std::vector<DAE::FunctionDefinition> getDeriveAnnotation3(
    const std::vector<SCode::SubMod>& subMods, const std::vector<SCode::Element>& elements,
    const Absyn::Path& path, const Env::Cache& cache, const Env::Env& env,
    const Prefix::Prefix& prefix);
// The first integer "order" entry, else 1.
long getDerivativeOrder(const std::vector<SCode::SubMod>& subMods);
std::optional<Absyn::Path> getDerivativeSubModsOptDefault(const std::vector<SCode::SubMod>& subMods,
                                                          const Env::Cache& cache,
                                                          const Env::Env& env,
                                                          const Prefix::Prefix& prefix);
std::vector<std::pair<long, DAE::DerivativeCond>> getDeriveCondition(
    const std::vector<SCode::SubMod>& subMods, const std::vector<SCode::Element>& elements,
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& prefix);
std::pair<std::string, std::optional<DAE::Exp>> extractNameAndExp(const Types::Mod& mod);
// The 0-based position (from start) of the named component among all
// elements; fails when there is none.
long setFunctionInputIndex(const std::vector<SCode::Element>& elements, const std::string& name,
                           long start);
std::vector<DAE::Element> addNameToDerivativeMappingElts(const std::vector<DAE::Element>& elements,
                                                         const Absyn::Path& path);
std::vector<DAE::FunctionDefinition> addNameToDerivativeMappingFunctionDefs(
    const std::vector<DAE::FunctionDefinition>& definitions, const Absyn::Path& path);

// ---------------------------------------------------------------------------
// Shared by the kinds of equation.

// The source of an element made in the scope env for the instance prefix.
DAE::ElementSource equationSource(const Env::Env& env, const Prefix::Prefix& prefix);
// Fails with the illegal-subscript message when the expression, outside the
// branches of an if-expression that stayed and the operands of and/or, names
// an element at a position computed below 1.
void checkComputedPositions(const DAE::Exp& e);
// The same for the statements of an algorithm section that are certainly
// run: those at its top, up to a return or break.
void checkStatementPositions(const std::vector<Algorithm::Statement>& statements);
// The equations instantiated in order with instEEquation (instEInitialequation
// in an initial section), the threaded values passed on from one to the next
// and the flat models joined in order.
SectionResult instEquationList(const Env::Cache& cache, const Env::Env& env,
                               const InstanceHierarchy::InstanceHierarchy& ih, const Types::Mod& mod,
                               const Prefix::Prefix& prefix, const Connect::Sets& sets,
                               const ClassInf::State& state, const std::vector<SCode::EEquation>& equations,
                               SCode::Initial initial, bool impl, const ConnectionGraph::ConnectionGraph& graph);

// The cases of instEquationCommon by kind of equation, each failing when it
// cannot take the equation.
namespace eqcases {

// The arguments of instEquationCommon but the equation.
struct EquationArgs {
  const Env::Cache& cache;
  const Env::Env& env;
  const InstanceHierarchy::InstanceHierarchy& ih;
  const Types::Mod& mod;
  const Prefix::Prefix& prefix;
  const Connect::Sets& sets;
  const ClassInf::State& state;
  SCode::Initial initial;
  bool impl;
  const ConnectionGraph::ConnectionGraph& graph;
};
// An expression of an equation elaborated in env.
struct Elaborated {
  Env::Cache cache;
  DAE::Exp exp;
  Types::Properties prop;
  DAE::DAElist dae;
};
Elaborated elabEquationExp(const Env::Cache& cache, const Env::Env& env, const Absyn::Exp& exp, bool impl,
                           bool vectorise);

SectionResult ifEquation(const EquationArgs& a, const SCode::EQ_IF& eq);
SectionResult whenEquation(const EquationArgs& a, const SCode::EQ_WHEN& eq);
SectionResult terminateEquation(const EquationArgs& a, const SCode::EQ_TERMINATE& eq);
SectionResult assertEquation(const EquationArgs& a, const SCode::EQ_ASSERT& eq);
SectionResult reinitEquation(const EquationArgs& a, const SCode::EQ_REINIT& eq);
SectionResult callEquation(const EquationArgs& a, const SCode::EQ_NORETCALL& eq);
SectionResult forEquation(const EquationArgs& a, const SCode::EQ_FOR& eq);

}  // namespace eqcases

}  // namespace Inst
