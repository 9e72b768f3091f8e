// Stand-ins for the component operations not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Inst.hpp"

namespace Inst {

// Not built yet.
std::optional<DAE::Exp> makeVariableBinding(const Types::Type& type, const Types::Mod& mod) {
  fail();
}

// Not built yet.
bool modificationOnOuter(const Env::Cache& cache, const Env::Env& env,
                         const InstanceHierarchy::InstanceHierarchy& ih,
                         const Prefix::Prefix& pre, const std::string& name,
                         const DAE::ComponentRef& cref, const Types::Mod& mod,
                         Absyn::InnerOuter innerOuter, bool impl) {
  fail();
}

// Not built yet.
Types::Mod extractEnumerationClassModifier(const Types::Mod& mod, const SCode::Class& cls) {
  fail();
}

// Not built yet.
SCode::Attributes propagateClassPrefix(const SCode::Attributes& attr, const Prefix::Prefix& pre) {
  fail();
}

// Not built yet.
DAE::DAElist propagateAttributes(const DAE::DAElist& dae, Absyn::Direction direction,
                                 Absyn::InnerOuter innerOuter, SCode::Variability variability) {
  fail();
}

// Not built yet.
DAE::DAElist propagateAllAttributes(const DAE::DAElist& dae, Absyn::Direction direction,
                                    Absyn::InnerOuter innerOuter,
                                    SCode::Variability variability) {
  fail();
}

// Not built yet.
std::vector<DAE::Element> propagateAllAttributes2(const std::vector<DAE::Element>& elements,
                                                  Absyn::Direction direction,
                                                  Absyn::InnerOuter innerOuter,
                                                  SCode::Variability variability) {
  fail();
}

// Not built yet.
std::vector<DAE::Element> propagateDirection(const std::vector<DAE::Element>& elements,
                                             Absyn::Direction direction) {
  fail();
}

// Not built yet.
std::vector<DAE::Element> propagateVariability(const std::vector<DAE::Element>& elements,
                                               SCode::Variability variability) {
  fail();
}

// Not built yet.
std::vector<DAE::Element> propagateInnerOuter(const std::vector<DAE::Element>& elements,
                                              Absyn::InnerOuter innerOuter) {
  fail();
}

// Not built yet.
DAE::DAElist propagateBinding(const DAE::DAElist& vars, const DAE::DAElist& equations) {
  fail();
}

// Not built yet.
DAE::DAElist instModEquation(const DAE::ComponentRef& cref, const Types::Type& type,
                             const Types::Mod& mod, const DAE::ElementSource& source, bool impl) {
  fail();
}

// Not built yet.
std::optional<DAE::Exp> instStartBindingExp(const Types::Mod& mod, const Types::Type& type,
                                            const std::vector<long>& indices) {
  fail();
}

// Not built yet.
DAE::DAElist daeDeclare(const DAE::ComponentRef& cref, const ClassInf::State& ciState,
                        const Types::Type& type, const SCode::Attributes& attr, bool protected_,
                        const std::optional<DAE::Exp>& binding, const InstDims& instDims,
                        const std::optional<DAE::Exp>& start,
                        const std::optional<DAE::VariableAttributes>& varAttr,
                        const std::optional<SCode::Comment>& comment,
                        Absyn::InnerOuter innerOuter, bool finalPrefix,
                        const DAE::ElementSource& source, bool declareComplex) {
  fail();
}

// Not built yet.
DAE::VarProtection makeDaeProt(bool protected_) {
  fail();
}

// Not built yet.
std::pair<Env::Cache, std::optional<DAE::VariableAttributes>> instDaeVariableAttributes(
    const Env::Cache& cache, const Env::Env& env, const Types::Mod& mod, const Types::Type& type,
    const std::vector<long>& indices) {
  fail();
}

// Not built yet.
std::optional<DAE::StateSelect> instEnumerationBinding(const Types::Mod& mod,
                                                       const std::vector<Types::Var>& vars,
                                                       const std::vector<long>& indices,
                                                       const std::string& name,
                                                       const Types::Type& expected) {
  fail();
}

// Not built yet.
std::optional<DAE::StateSelect> getStateSelectFromExpOption(const std::optional<DAE::Exp>& exp) {
  fail();
}

// Not built yet.
std::optional<DAE::Exp> instBinding(const Types::Mod& mod, const std::vector<Types::Var>& vars,
                                    const Types::Type& expected,
                                    const std::vector<long>& indices, const std::string& name,
                                    bool useConstValue) {
  fail();
}

// Not built yet.
std::optional<DAE::Exp> instBinding2(const Types::Mod& mod, const Types::Type& expected,
                                     const std::vector<long>& indices, const std::string& name,
                                     bool useConstValue) {
  fail();
}

// Not built yet.
DAE::Exp checkUseConstValue(bool useConstValue, const DAE::Exp& exp,
                            const std::optional<Values::Value>& value) {
  fail();
}

// Not built yet.
std::optional<DAE::Exp> bindingExp(const Types::Binding& binding) {
  fail();
}

// Not built yet.
std::optional<DAE::Exp> findCorrespondingBinding(const DAE::ComponentRef& cref,
                                                 const std::vector<DAE::Element>& elements) {
  fail();
}

// Not built yet.
ElabArraydimResult elabArraydim(const Env::Cache& cache, const Env::Env& env,
                                const Absyn::ComponentRef& cref, const Absyn::Path& path,
                                const Absyn::ArrayDim& ad,
                                const std::optional<Types::EqMod>& eq, bool impl,
                                const std::optional<Interactive::Symboltable>& st, bool doVect) {
  fail();
}

// Not built yet.
ElabArraydimResult elabArraydimOpt(const Env::Cache& cache, const Env::Env& env,
                                   const Absyn::ComponentRef& cref, const Absyn::Path& path,
                                   const std::optional<Absyn::ArrayDim>& ad,
                                   const std::optional<Types::EqMod>& eq, bool impl,
                                   const std::optional<Interactive::Symboltable>& st,
                                   bool doVect) {
  fail();
}

// Not built yet.
ElabArraydimDeclResult elabArraydimDecl(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::ComponentRef& cref,
                                        const Absyn::ArrayDim& ad, bool impl,
                                        const std::optional<Interactive::Symboltable>& st,
                                        bool doVect) {
  fail();
}

// Not built yet.
std::vector<std::optional<DimExp>> elabArraydimType(const Types::Type& type,
                                                    const Absyn::ArrayDim& ad,
                                                    const DAE::Exp& exp,
                                                    const Absyn::Path& path) {
  fail();
}

// Not built yet.
std::vector<std::optional<DimExp>> elabArraydimType2(const Types::Type& type,
                                                     const Absyn::ArrayDim& ad) {
  fail();
}

// Not built yet.
std::vector<DimExp> compatibleArraydim(const std::vector<std::optional<DimExp>>& declared,
                                       const std::vector<std::optional<DimExp>>& binding) {
  fail();
}

// Not built yet.
void arraydimCondition(const DimExp& a, const DimExp& b) {
  fail();
}

// Not built yet.
std::vector<DimExp> completeArraydim(const std::vector<std::optional<DimExp>>& dims) {
  fail();
}

// Not built yet.
std::string printDimStr(const std::vector<std::optional<DimExp>>& dims) {
  fail();
}

// Not built yet.
std::vector<DAE::Subscript> instDimExpLst(const std::vector<DimExp>& dims, bool impl) {
  fail();
}

// Not built yet.
DAE::Subscript instDimExp(const DimExp& dim, bool impl) {
  fail();
}

// Not built yet.
std::vector<std::optional<long>> instdimsIntOptList(const std::vector<DAE::Subscript>& subs) {
  fail();
}

// Not built yet.
DimExp makeDimexpFromInt(long size) {
  fail();
}

// Not built yet.
Absyn::ArrayDim getOptionArraydim(const std::optional<Absyn::ArrayDim>& ad) {
  fail();
}

// Not built yet.
UsertypeDimensionsResult getUsertypeDimensions(const Env::Cache& cache, const Env::Env& env,
                                               const Types::Mod& mod, const Prefix::Prefix& pre,
                                               const SCode::Class& cls, const InstDims& dims,
                                               bool impl) {
  fail();
}

// Not built yet.
Types::Type makeArrayType(const std::vector<DimExp>& dims, const Types::Type& type) {
  fail();
}

// Not built yet.
Types::Type liftNonBasicTypes(const Types::Type& type, const Types::ArrayDim& dim) {
  fail();
}

// Not built yet.
Types::Type liftNonBasicTypesNDimensions(const Types::Type& type,
                                         const std::vector<Types::ArrayDim>& dims) {
  fail();
}

// Not built yet.
std::optional<Types::Type> arrayBasictypeBaseclass(const InstDims& dims, const Types::Type& type) {
  fail();
}

// Not built yet.
Types::Type arrayBasictypeBaseclass2(const std::vector<std::optional<long>>& sizes,
                                     const Types::Type& type) {
  fail();
}

// Not built yet.
DAE::ExpType makeCrefBaseType(const Types::Type& type, const InstDims& dims) {
  fail();
}

// Not built yet.
ClassInf::State arrayTTypeToClassInfState(const Types::TType& kind) {
  fail();
}

// Not built yet.
std::optional<Absyn::Path> getOptPath(const Absyn::Path& path) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> getCrefFromMod(const SCode::Mod& mod) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> getCrefFromSubmods(const std::vector<SCode::SubMod>& subs) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> getCrefFromDim(const std::vector<Absyn::Subscript>& subs) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> getCrefFromCond(const std::optional<Absyn::Exp>& cond) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> removeCrefFromCrefs(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const Absyn::ComponentRef& cref) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> getCrefFromComp(const SCode::Element& element) {
  fail();
}

// Not built yet.
std::vector<Absyn::ComponentRef> getCrefFromCompDim(const SCode::Element& element) {
  fail();
}

// Not built yet.
Types::Mod getModsForDep(const Absyn::ComponentRef& dep,
                         const std::vector<std::pair<SCode::Element, Types::Mod>>& elements) {
  fail();
}

// Not built yet.
std::vector<SCode::Element> extractConstantPlusDeps3(const std::vector<Absyn::ComponentRef>& crefs,
                                                     const std::vector<SCode::Element>& elements,
                                                     const std::string& className,
                                                     const std::vector<std::string>& taken) {
  fail();
}

// Not built yet.
std::tuple<Types::Mod, Types::Mod, SCode::Mod> noModForUpdatedComponents(
    const PendingTable& pending, const Absyn::ComponentRef& cref, const Types::Mod& m1,
    const Types::Mod& m2, const SCode::Mod& m3) {
  fail();
}

// Not built yet.
std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>, Types::Mod> updateComponents(
    const std::vector<std::pair<SCode::Element, Types::Mod>>& elements, const Types::Mod& mod,
    const Env::Env& env) {
  fail();
}

// Not built yet.
void matchModificationToComponents(const std::vector<SCode::Element>& elements,
                                   const Types::Mod& mod, const std::string& scopeName) {
  fail();
}

// Not built yet.
std::pair<std::vector<std::pair<SCode::Element, Types::Mod>>,
          std::vector<std::pair<SCode::Element, Types::Mod>>>
modifyInstantiateClass2(const std::vector<std::pair<SCode::Element, Types::Mod>>& elements,
                        const Absyn::Path& path) {
  fail();
}

// Not built yet.
SCode::Mod traverseModAddFinal2(const SCode::Mod& mod) {
  fail();
}

// Not built yet.
std::vector<SCode::Element> traverseModAddFinal3(const std::vector<SCode::Element>& elements) {
  fail();
}

// Not built yet.
std::vector<SCode::SubMod> traverseModAddFinal4(const std::vector<SCode::SubMod>& subs) {
  fail();
}

// Not built yet.
std::vector<SCode::Element> extractConstrainingComps(
    const std::optional<Absyn::ConstrainClass>& cc, const Env::Env& env) {
  fail();
}

// Not built yet.
Types::Mod keepConstrainingTypeModifersOnly(const Types::Mod& mod,
                                            const std::vector<SCode::Element>& elements) {
  fail();
}

// Not built yet.
std::vector<Types::SubMod> keepConstrainingTypeModifersOnly2(
    const std::vector<Types::SubMod>& subs, const std::vector<std::string>& names) {
  fail();
}

// Not built yet.
std::pair<Types::Mod, std::vector<Types::SubMod>> extractCorrectClassMod2(
    const std::vector<Types::SubMod>& subs, const std::string& className,
    const std::vector<Types::SubMod>& replacement) {
  fail();
}

// Not built yet.
void verifySingleMod2(const std::vector<Types::SubMod>& subs,
                      const std::vector<std::string>& seen, const Prefix::Prefix& pre) {
  fail();
}

// Not built yet.
std::string makePrefixString(const Prefix::Prefix& pre) {
  fail();
}

}  // namespace Inst
