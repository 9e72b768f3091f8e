// Component variables, their dimensions and the late update of components
// and modifiers in the environment; the flat declaration of a variable with
// its builtin attributes, the propagation of a component's prefixes into its
// instance, array components and the dependencies between components.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Connect.hpp"
#include "model/ClassInf.hpp"
#include "frontend/Env.hpp"
#include "model/HashTable5.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "model/SCode.hpp"
#include "frontend/Session.hpp"
#include "base/Union.hpp"

// Threaded values owned by the neighbouring modules.
namespace Connect {
struct Sets;
}
namespace ConnectionGraph {
struct ConnectionGraph;
}
namespace UnitAbsyn {
struct InstStore;
}

namespace Inst {

// ---------------------------------------------------------------------------
// One elaborated array dimension.

struct DIMSIZE;
struct DIMEXP;

// A dimension of known size, or one given by a subscript whose value is not
// known during instantiation (an expression subscript, or ":").
struct DimExp : Union<DIMSIZE, DIMEXP> {
  using Union::Union;
};

struct DIMSIZE {
  long size;
  bool operator==(const DIMSIZE&) const = default;
};

struct DIMEXP {
  DAE::Subscript subscript;
  // Never set by the instantiation.
  std::optional<DAE::Exp> exp;
  bool operator==(const DIMEXP&) const = default;
};

static_assert(ctorIndex<DimExp, DIMEXP>() == 1);

// The subscripts of every nesting level of instantiation, the last list
// belonging to the component being instantiated.
using InstDims = std::vector<std::vector<DAE::Subscript>>;

// The set of references whose late update is in progress.
using PendingTable = HashTable5::HashTable;

// ---------------------------------------------------------------------------
// Component variables.

// What instantiating a component variable gives back, in the order the
// instantiation threads it.
struct InstVarResult;

// The component variable: the class instantiated under the component's
// prefix, the flat variable(s) declared, an array handed to instArray. indices
// holds the indices of the element being built, the newest first.
InstVarResult instVar2(const Env::Cache& cache, const Env::Env& env,
                       const InstanceHierarchy::InstanceHierarchy& ih,
                       const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                       const Types::Mod& mod, const Prefix::Prefix& pre,
                       const Connect::Sets& sets, const std::string& name,
                       const SCode::Class& cls, const SCode::Attributes& attr, bool protected_,
                       const std::vector<DimExp>& dims, const std::vector<long>& indices,
                       const InstDims& instDims, bool impl,
                       const std::optional<SCode::Comment>& comment,
                       Absyn::InnerOuter innerOuter, bool finalPrefix,
                       const ConnectionGraph::ConnectionGraph& graph);

// The field bindings of a record variable name of a function (see
// DAE::VAR::fieldBindings): the record class cls instantiated in env with
// the variable's modifier mod under the variable's own prefix, so that the
// fields' own bindings read the fields of this variable (d.b = 2 * d.a)
// while the modifier's read what it names where it was written. dae, when
// given, is what the class gave without that prefix: without any binding in
// it nothing more is instantiated. The instantiation queues no messages (a
// first one has queued them).
std::vector<std::pair<DAE::ComponentRef, DAE::Exp>> recordFieldBindings(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod, const Prefix::Prefix& pre,
    const std::string& name, const SCode::Class& cls, const DAE::DAElist* dae);

// The elements of one array dimension from index on, each through instVar2.
InstVarResult instArray(const Env::Cache& cache, const Env::Env& env,
                        const InstanceHierarchy::InstanceHierarchy& ih,
                        const UnitAbsyn::InstStore& store, const ClassInf::State& ciState,
                        const Types::Mod& mod, const Prefix::Prefix& pre,
                        const Connect::Sets& sets, const std::string& name,
                        const std::pair<SCode::Class, SCode::Attributes>& clsAttr,
                        bool protected_, long index, const DimExp& dim,
                        const std::vector<DimExp>& dims, const std::vector<long>& indices,
                        const InstDims& instDims, bool impl,
                        const std::optional<SCode::Comment>& comment,
                        Absyn::InnerOuter innerOuter, bool finalPrefix,
                        const ConnectionGraph::ConnectionGraph& graph);

// The path of the instance that the component prefix pre names, outermost
// component first (u.l3), for naming what is declared in its class under a
// modifier; empty for a prefix without components. An element of an array
// is named with its indices (m[2], u[1].l3) unless every element of the
// array is given the same modifier: then one path (m) serves them all.
std::optional<Absyn::Path> componentInstancePath(const Prefix::Prefix& pre);
// The short class definitions of cls (declared in it or in its bases) that
// a component of cls given the modifier mod (or none) has just as a plain
// component of cls has them: the modifier gives values only to elements
// that those definitions do not read, directly or through the declarations
// of what they read. Those that read an outer element are listed apart:
// they are a plain component's only where the outer stands for the same
// inner. env is the scope of cls, where its bases are looked up.
struct OutOfReach {
  std::vector<std::string> plain;
  std::vector<std::string> throughOuter;
};
OutOfReach classesOutOfReach(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                             const SCode::Class& cls);
// The elements of cls and of the bases found for it, cls's own first;
// empty for a class that is not a list of elements.
// The functions and records (long definitions) declared in cls or its bases
// that a component's modifier mod can change: a name their bodies read,
// directly or through the declarations of cls, is one the modifier changes.
// Such functions are named through the component's path, apart from the
// class's own; such records (R with a field a = k) keep their path but are
// found in the component's scope, so the defaults of their fields, in the
// component's variables and the calls of their constructor, read its values.
std::vector<std::string> functionsInReach(const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod,
                                          const SCode::Class& cls);
std::vector<const SCode::PARTS*> classAndBases(const Env::Cache& cache, const Env::Env& env,
                                               const SCode::Class& cls);

// The full name of cls declared in the scope env, as a key of the guards
// that count a class under way.
std::string classKeyIn(const Env::Env& env, const SCode::Class& cls);

// The binding the flat variable is declared with.
std::optional<DAE::Exp> makeVariableBinding(const Types::Type& type, const Types::Mod& mod);
// True when a modifier on an outer component differs from its inner's; the
// difference is reported.
bool modificationOnOuter(const Env::Cache& cache, const Env::Env& env,
                         const InstanceHierarchy::InstanceHierarchy& ih,
                         const Prefix::Prefix& pre, const std::string& name,
                         const DAE::ComponentRef& cref, const Types::Mod& mod,
                         Absyn::InnerOuter innerOuter, bool impl);
// The modifier the class of an enumeration-typed component is instantiated
// with: without its attribute modifiers.
Types::Mod extractEnumerationClassModifier(const Types::Mod& mod, const SCode::Class& cls);

// The variability recorded in the prefix given to a nested component.
SCode::Attributes propagateClassPrefix(const SCode::Attributes& attr, const Prefix::Prefix& pre);
// The enclosing component's direction, inner/outer prefix and variability
// applied to the flat model of its class.
DAE::DAElist propagateAttributes(const DAE::DAElist& dae, Absyn::Direction direction,
                                 Absyn::InnerOuter innerOuter, SCode::Variability variability);
DAE::DAElist propagateAllAttributes(const DAE::DAElist& dae, Absyn::Direction direction,
                                    Absyn::InnerOuter innerOuter,
                                    SCode::Variability variability);
std::vector<DAE::Element> propagateAllAttributes2(const std::vector<DAE::Element>& elements,
                                                  Absyn::Direction direction,
                                                  Absyn::InnerOuter innerOuter,
                                                  SCode::Variability variability);
std::vector<DAE::Element> propagateDirection(const std::vector<DAE::Element>& elements,
                                             Absyn::Direction direction);
std::vector<DAE::Element> propagateVariability(const std::vector<DAE::Element>& elements,
                                               SCode::Variability variability);
std::vector<DAE::Element> propagateInnerOuter(const std::vector<DAE::Element>& elements,
                                              Absyn::InnerOuter innerOuter);
// The unbound variables of vars bound from the binding equations.
DAE::DAElist propagateBinding(const DAE::DAElist& vars, const DAE::DAElist& equations);

// The equations between a component and its modifier's binding.
DAE::DAElist instModEquation(const DAE::ComponentRef& cref, const Types::Type& type,
                             const Types::Mod& mod, const DAE::ElementSource& source, bool impl);
// The value of the modifier's start attribute.
std::optional<DAE::Exp> instStartBindingExp(const Types::Mod& mod, const Types::Type& type,
                                            const std::vector<long>& indices);

// ---------------------------------------------------------------------------
// The flat declaration of a variable.

DAE::DAElist daeDeclare(const DAE::ComponentRef& cref, const ClassInf::State& ciState,
                        const Types::Type& type, const SCode::Attributes& attr, bool protected_,
                        const std::optional<DAE::Exp>& binding, const InstDims& instDims,
                        const std::optional<DAE::Exp>& start,
                        const std::optional<DAE::VariableAttributes>& varAttr,
                        const std::optional<SCode::Comment>& comment,
                        Absyn::InnerOuter innerOuter, bool finalPrefix,
                        const DAE::ElementSource& source, bool declareComplex);
DAE::VarProtection makeDaeProt(bool protected_);

// The builtin attributes of a variable from its modifier (for one array
// element when indices are given) and the attribute values of its type.
std::pair<Env::Cache, std::optional<DAE::VariableAttributes>> instDaeVariableAttributes(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod, const Types::Type& type,
    const std::vector<long>& indices);
std::optional<DAE::StateSelect> instEnumerationBinding(const Types::Mod& mod,
                                                       const std::vector<Types::Var>& vars,
                                                       const std::vector<long>& indices,
                                                       const std::string& name,
                                                       const Types::Type& expected);
std::optional<DAE::StateSelect> getStateSelectFromExpOption(const std::optional<DAE::Exp>& exp);

// The value of one attribute: from the modifier, else from the type's
// attribute variables; never fails.
std::optional<DAE::Exp> instBinding(const Types::Mod& mod, const std::vector<Types::Var>& vars,
                                    const Types::Type& expected,
                                    const std::vector<long>& indices, const std::string& name,
                                    bool useConstValue);
std::optional<DAE::Exp> instBinding2(const Types::Mod& mod, const Types::Type& expected,
                                     const std::vector<long>& indices, const std::string& name,
                                     bool useConstValue);
DAE::Exp checkUseConstValue(bool useConstValue, const DAE::Exp& exp,
                            const std::optional<Values::Value>& value);
std::optional<DAE::Exp> bindingExp(const Types::Binding& binding);
// The right-hand side the elements give the reference.
std::optional<DAE::Exp> findCorrespondingBinding(const DAE::ComponentRef& cref,
                                                 const std::vector<DAE::Element>& elements);

// ---------------------------------------------------------------------------
// Array dimensions.

struct ElabArraydimResult {
  Env::Cache cache;
  std::vector<DimExp> dims;
  DAE::DAElist dae;
};
struct ElabArraydimDeclResult {
  Env::Cache cache;
  std::vector<std::optional<DimExp>> dims;
  DAE::DAElist dae;
};

// The declared dimensions elaborated and reconciled with the binding; path
// names the declared class in messages.
ElabArraydimResult elabArraydim(const Env::Cache& cache, const Env::Env& env,
                                const Absyn::ComponentRef& cref, const Absyn::Path& path,
                                const Absyn::ArrayDim& ad,
                                const std::optional<Types::EqMod>& eq, bool impl,
                                const std::optional<Session::Symboltable>& st, bool doVect);
ElabArraydimResult elabArraydimOpt(const Env::Cache& cache, const Env::Env& env,
                                   const Absyn::ComponentRef& cref, const Absyn::Path& path,
                                   const std::optional<Absyn::ArrayDim>& ad,
                                   const std::optional<Types::EqMod>& eq, bool impl,
                                   const std::optional<Session::Symboltable>& st,
                                   bool doVect);
// While it lives, the dimensions elaborated in the scope whose innermost
// frame is that of env read the components of that frame, the fields of an
// instance of a constant or parameter component, as constants or
// parameters: such a field is as variable as its enclosing component, not
// as its declaration alone says.
struct FieldsOfInstance {
  FieldsOfInstance(const Env::Env& env, const Prefix::Prefix& pre);
  ~FieldsOfInstance();
  FieldsOfInstance(const FieldsOfInstance&) = delete;
  FieldsOfInstance& operator=(const FieldsOfInstance&) = delete;

 private:
  bool pushed = false;
};
// While it lives, the references of the parameters (not constants) that
// give a dimension elaborated in its scope (n in Real x[n]) are added to
// the list given, as written in that scope.
struct SizingParameters {
  explicit SizingParameters(std::vector<DAE::ComponentRef>& into);
  ~SizingParameters();
  SizingParameters(const SizingParameters&) = delete;
  SizingParameters& operator=(const SizingParameters&) = delete;

 private:
  std::vector<DAE::ComponentRef>* previous;
};
ElabArraydimDeclResult elabArraydimDecl(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::ComponentRef& cref,
                                        const Absyn::ArrayDim& ad, bool impl,
                                        const std::optional<Session::Symboltable>& st,
                                        bool doVect);
std::vector<std::optional<DimExp>> elabArraydimType(const Types::Type& type,
                                                    const Absyn::ArrayDim& ad,
                                                    const DAE::Exp& exp,
                                                    const Absyn::Path& path);
std::vector<std::optional<DimExp>> elabArraydimType2(const Types::Type& type,
                                                     const Absyn::ArrayDim& ad);
std::vector<DimExp> compatibleArraydim(const std::vector<std::optional<DimExp>>& declared,
                                       const std::vector<std::optional<DimExp>>& binding);
void arraydimCondition(const DimExp& a, const DimExp& b);
std::vector<DimExp> completeArraydim(const std::vector<std::optional<DimExp>>& dims);
std::string printDimStr(const std::vector<std::optional<DimExp>>& dims);
std::vector<DAE::Subscript> instDimExpLst(const std::vector<DimExp>& dims, bool impl);
DAE::Subscript instDimExp(const DimExp& dim, bool impl);
std::vector<std::optional<long>> instdimsIntOptList(const std::vector<DAE::Subscript>& subs);
DimExp makeDimexpFromInt(long size);
Absyn::ArrayDim getOptionArraydim(const std::optional<Absyn::ArrayDim>& ad);

// ---------------------------------------------------------------------------
// User-type dimensions and array types.

struct UsertypeDimensionsResult {
  Env::Cache cache;
  std::vector<DimExp> dims;
  SCode::Class cls;
  DAE::DAElist dae;
  // The modifiers of the types on the way to cls, for the whole array (a
  // type's own modifier over those of its base, which apply to each element
  // of the dimensions it adds); the component's modifier goes over it.
  Types::Mod mod = Types::NOMOD{};
  // The scope cls was found in, where it is not that of the component's
  // class (a short definition of an array of another class).
  std::optional<Env::Env> env = std::nullopt;
  // The prefixes the short definitions on the way give their elements
  // (connector CO = output Real[2]), and the first connector class among
  // them, fully qualified: each element is a connector of that class.
  std::optional<Absyn::ElementAttributes> attributes = std::nullopt;
  std::optional<Absyn::Path> connector = std::nullopt;
};
// The dimensions a user-defined type adds and the class finally
// instantiated; always succeeds.
UsertypeDimensionsResult getUsertypeDimensions(const Env::Cache& cache, const Env::Env& env,
                                               const Types::Mod& mod, const Prefix::Prefix& pre,
                                               const SCode::Class& cls, const InstDims& dims,
                                               bool impl);
Types::Type makeArrayType(const std::vector<DimExp>& dims, const Types::Type& type);
// An array of a basic type (or the scalar) with the class path at every
// level: the elements of a short connector definition of array type
// (connector CO = output Real[2]) stand for that connector class.
Types::Type withBasicClassPath(const Types::Type& type, const Absyn::Path& path);
Types::Type liftNonBasicTypes(const Types::Type& type, const Types::ArrayDim& dim);
Types::Type liftNonBasicTypesNDimensions(const Types::Type& type,
                                         const std::vector<Types::ArrayDim>& dims);
std::optional<Types::Type> arrayBasictypeBaseclass(const InstDims& dims, const Types::Type& type);
Types::Type arrayBasictypeBaseclass2(const std::vector<std::optional<long>>& sizes,
                                     const Types::Type& type);
DAE::ExpType makeCrefBaseType(const Types::Type& type, const InstDims& dims);
ClassInf::State arrayTTypeToClassInfState(const Types::TType& kind);
std::optional<Absyn::Path> getOptPath(const Absyn::Path& path);

// ---------------------------------------------------------------------------
// Late update of components in the environment.

// The late update's threaded values and the flat model it produced; the
// entry point (whose result drops the pending table) is declared with the
// element instantiation.
struct UpdateComponentsResult;
struct UpdateComponentsInEnv2Result {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  Connect::Sets sets;
  PendingTable pending;
  DAE::DAElist dae;
};

// Types the components that refs name (and, first, what they depend on) and
// stores them typed in env; a reference that cannot be updated is left as it
// is.
UpdateComponentsResult updateComponentsInEnv(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<Absyn::ComponentRef>& refs,
                                             const ClassInf::State& ciState,
                                             const Connect::Sets& sets, bool impl);
// The same for the components of the class instantiated with prefix pre,
// whose outer components are updated with their inners' modifiers.
UpdateComponentsResult updateComponentsInEnv(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<Absyn::ComponentRef>& refs,
                                             const ClassInf::State& ciState,
                                             const Connect::Sets& sets, bool impl, const Prefix::Prefix& pre);
UpdateComponentsInEnv2Result updateComponentsInEnv2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const std::vector<Absyn::ComponentRef>& refs,
    const ClassInf::State& ciState, const Connect::Sets& sets, bool impl,
    const PendingTable& pending);
UpdateComponentsInEnv2Result updateComponentInEnv(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const Absyn::ComponentRef& ref, const ClassInf::State& ciState,
    const Connect::Sets& sets, bool impl, const PendingTable& pending);

// ---------------------------------------------------------------------------
// Dependency references.

std::vector<Absyn::ComponentRef> getCrefFromMod(const SCode::Mod& mod);
std::vector<Absyn::ComponentRef> getCrefFromSubmods(const std::vector<SCode::SubMod>& subs);
// The references of a modifier as getCrefFromMod gives them, except that a
// modifier holding an indexed submodifier (j[1] = own) gives those of all
// its bindings instead of none.
std::vector<Absyn::ComponentRef> getCrefFromModIndexed(const SCode::Mod& mod);
std::vector<Absyn::ComponentRef> getCrefFromDim(const std::vector<Absyn::Subscript>& subs);
std::vector<Absyn::ComponentRef> getCrefFromCond(const std::optional<Absyn::Exp>& cond);
std::vector<Absyn::ComponentRef> removeCrefFromCrefs(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const Absyn::ComponentRef& cref);
std::vector<Absyn::ComponentRef> getCrefFromComp(const SCode::Element& element);
std::vector<Absyn::ComponentRef> getCrefFromCompDim(const SCode::Element& element);
Types::Mod getModsForDep(const Absyn::ComponentRef& dep,
                         std::span<const std::pair<SCode::Element, Types::Mod>> elements);
std::vector<SCode::Element> extractConstantPlusDeps3(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const std::vector<SCode::Element>& elements,
                                                     const std::string& className,
                                                     const std::vector<std::string>& taken);
std::tuple<Types::Mod, Types::Mod, SCode::Mod> noModForUpdatedComponents(
    const PendingTable& pending, const Absyn::ComponentRef& cref, const Types::Mod& m1,
    const Types::Mod& m2, const SCode::Mod& m3);

// ---------------------------------------------------------------------------
// Modifier distribution.

std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>, Types::Mod> updateComponents(
    const std::vector<std::pair<SCode::Element, Types::Mod>>& elements, const Types::Mod& mod,
    const Env::Env& env);
struct UpdateCompeltsModsResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  std::vector<std::pair<SCode::Element, Types::Mod>> elements;
  Connect::Sets sets;
  DAE::DAElist dae;
};
UpdateCompeltsModsResult updateCompeltsMods(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Prefix::Prefix& pre, const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
    const ClassInf::State& ciState, const Connect::Sets& sets, bool impl);
void matchModificationToComponents(const std::vector<SCode::Element>& elements,
                                   const Types::Mod& mod, const std::string& scopeName);
std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>,
          std::vector<std::pair<SCode::Element, Types::Mod>>>
modifyInstantiateClass2(const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
                        const Absyn::Path& path);

// ---------------------------------------------------------------------------
// Modifier finalisation and constraining types.

SCode::Mod traverseModAddFinal2(const SCode::Mod& mod);
std::vector<SCode::Element> traverseModAddFinal3(const std::vector<SCode::Element>& elements);
std::vector<SCode::SubMod> traverseModAddFinal4(const std::vector<SCode::SubMod>& subs);
std::vector<SCode::Element> extractConstrainingComps(
    const std::optional<Absyn::ConstrainClass>& cc, const Env::Env& env);
Types::Mod keepConstrainingTypeModifersOnly(const Types::Mod& mod,
                                            const std::vector<SCode::Element>& elements);
std::vector<Types::SubMod> keepConstrainingTypeModifersOnly2(
    const std::vector<Types::SubMod>& subs, const std::vector<std::string>& names);
std::pair<Types::Mod, std::vector<Types::SubMod>> extractCorrectClassMod2(
    const std::vector<Types::SubMod>& subs, const std::string& className,
    const std::vector<Types::SubMod>& replacement);
// The path (x, or x.start) of the first element or attribute that one
// written modifier gives a value twice, as in x(start = 1, start = 2).
std::optional<std::string> repeatedModifierTarget(const SCode::Mod& mod);
void verifySingleMod2(const std::vector<Types::SubMod>& subs,
                      const std::vector<std::string>& seen, const Prefix::Prefix& pre);
std::string makePrefixString(const Prefix::Prefix& pre);

}  // namespace Inst
