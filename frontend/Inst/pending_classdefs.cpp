// Class-definition operations that are not built yet: each fails, so the
// calling case falls through as for any failure.
#include "frontend/Inst.hpp"

namespace Inst {

InstClassResult instClassdef(const Env::Cache& cache, const Env::Env& env,
                             const InstanceHierarchy::InstanceHierarchy& ih,
                             const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                             const Prefix::Prefix& pre, const Connect::Sets& csets,
                             const ClassInf::State& state, const std::string& className,
                             const SCode::ClassDef& classDef, const SCode::Restriction& restriction,
                             bool prot, const InstDims& instDims, bool implicit,
                             const ConnectionGraph::ConnectionGraph& graph,
                             const std::optional<DAE::ComponentRef>& singleCref) {
  fail();  // not built yet
}

ExtendsResult instExtendsAndClassExtendsList(const Env::Cache& cache, const Env::Env& env,
                                             const InstanceHierarchy::InstanceHierarchy& ih,
                                             const Types::Mod& mod,
                                             const std::vector<SCode::Element>& extendsClauses,
                                             const std::vector<SCode::Element>& classExtends,
                                             const ClassInf::State& state,
                                             const std::string& className, bool implicit) {
  fail();  // not built yet
}

ExtendsResult instExtendsList(const Env::Cache& cache, const Env::Env& env,
                              const InstanceHierarchy::InstanceHierarchy& ih,
                              const Types::Mod& mod, const std::vector<SCode::Element>& elements,
                              const ClassInf::State& state, const std::string& className,
                              bool implicit) {
  fail();  // not built yet
}



PartialExtendsResult partialInstExtendsAndClassExtendsList(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Types::Mod& mod, const std::vector<SCode::Element>& elements,
    const std::vector<SCode::Element>& classExtends, const ClassInf::State& state,
    const std::string& className, bool implicit) {
  fail();  // not built yet
}

PartialExtendsResult partialInstExtendsList(const Env::Cache& cache, const Env::Env& env,
                                            const InstanceHierarchy::InstanceHierarchy& ih,
                                            const Types::Mod& mod,
                                            const std::vector<SCode::Element>& elements,
                                            const ClassInf::State& state,
                                            const std::string& className, bool implicit) {
  fail();  // not built yet
}






ClassDefHelperResult instClassDefHelper(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const std::vector<Absyn::TypeSpec>& typeSpecs,
                                        const Prefix::Prefix& pre, const InstDims& instDims,
                                        bool implicit, const std::vector<Types::Type>& types,
                                        const Connect::Sets& csets) {
  fail();  // not built yet
}




std::vector<SCode::Element> extractConstantPlusDeps(
    const std::vector<SCode::Element>& elements, const std::optional<DAE::ComponentRef>& wanted,
    const std::vector<SCode::Element>& visited, const std::string& className) {
  fail();  // not built yet
}

std::vector<SCode::Element> extractConstantPlusDeps2(
    const std::vector<SCode::Element>& elements, const std::optional<DAE::ComponentRef>& wanted,
    const std::vector<SCode::Element>& visited, const std::string& className,
    const std::vector<std::string>& names) {
  fail();  // not built yet
}

std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addConnectionSetToEnv(
    const Connect::Sets& csets, const Prefix::Prefix& pre, const Env::Env& env,
    const InstanceHierarchy::InstanceHierarchy& ih) {
  fail();  // not built yet
}


EnvDaeResult addComponentsToEnv2(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const Types::Mod& mod, const Prefix::Prefix& pre,
                                 const Connect::Sets& csets, const ClassInf::State& state,
                                 const std::vector<ElementMod>& components,
                                 const InstDims& instDims, bool implicit) {
  fail();  // not built yet
}

std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addClassdefsToEnv2(
    const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<SCode::Element>& elements, bool implicit,
    const std::optional<Types::Mod>& redeclareMod) {
  fail();  // not built yet
}





void addToInstCache(const Absyn::Path& fullPath, const std::optional<InstCacheItem>& full,
                    const std::optional<InstCacheItem>& partial) {
  fail();  // not built yet
}

StatementsResult instStatements(const Env::Cache& cache, const Env::Env& env,
                                const Prefix::Prefix& pre,
                                const std::vector<Absyn::Algorithm>& statements,
                                SCode::Initial initial, bool implicit) {
  fail();  // not built yet
}

StatementResult instStatement(const Env::Cache& cache, const Env::Env& env,
                              const Prefix::Prefix& pre, const Absyn::Algorithm& statement,
                              SCode::Initial initial, bool implicit) {
  fail();  // not built yet
}

StatementsResult instAlgorithmitems(const Env::Cache& cache, const Env::Env& env,
                                    const Prefix::Prefix& pre,
                                    const std::vector<Absyn::AlgorithmItem>& items,
                                    SCode::Initial initial, bool implicit) {
  fail();  // not built yet
}

ElseIfsResult instElseifs(
    const Env::Cache& cache, const Env::Env& env, const Prefix::Prefix& pre,
    const std::vector<std::pair<Absyn::Exp, std::vector<Absyn::AlgorithmItem>>>& elseIfs,
    SCode::Initial initial, bool implicit) {
  fail();  // not built yet
}

StatementResult instForStatement(const Env::Cache& cache, const Env::Env& env,
                                 const Prefix::Prefix& pre,
                                 const std::vector<Absyn::ForIterator>& iterators,
                                 const std::vector<Absyn::AlgorithmItem>& body,
                                 SCode::Initial initial, bool implicit) {
  fail();  // not built yet
}

Absyn::Exp rangeExpression(const std::pair<Absyn::ComponentRef, long>& arrayDim) {
  fail();  // not built yet
}

TempLoopVars createTempLoopVars(const std::vector<Absyn::ForIterator>& iterators,
                                const std::vector<std::string>& names,
                                const std::vector<Absyn::ElementItem>& declarations,
                                const std::vector<Absyn::AlgorithmItem>& initialisations,
                                long counter) {
  fail();  // not built yet
}

ArrayDimTempVars deriveArrayDimAndTempVars(const Env::Cache& cache, const Env::Env& env,
                                           const std::vector<Absyn::ForIterator>& iterators,
                                           bool implicit,
                                           const std::vector<Absyn::Subscript>& dimensions,
                                           const std::vector<Absyn::ElementItem>& declarations) {
  fail();  // not built yet
}

Absyn::Path convertType(const Types::Type& type) {
  fail();  // not built yet
}

std::pair<std::vector<Absyn::AlgorithmItem>, DAE::DAElist> createForIteratorAlgorithm(
    const Absyn::Exp& exp, const std::vector<Absyn::ForIterator>& iterators,
    const std::vector<std::string>& indexNames, const std::vector<std::string>& loopVarNames,
    const Absyn::ComponentRef& target) {
  fail();  // not built yet
}

ForIteratorArray createForIteratorArray(const Env::Cache& cache, const Env::Env& env,
                                        const Absyn::Exp& exp,
                                        const std::vector<Absyn::Subscript>& dimensions,
                                        const std::vector<Absyn::ElementItem>& iterators) {
  fail();  // not built yet
}

std::pair<Env::Cache, Algorithm::Statement> createMatchStatement(const Env::Cache& cache,
                                                                 const Env::Env& env,
                                                                 const Prefix::Prefix& pre,
                                                                 const Absyn::Algorithm& statement,
                                                                 bool implicit) {
  fail();  // not built yet
}








BasictypeResult instBasictypeBaseclass(const Env::Cache& cache, const Env::Env& env,
                                       const InstanceHierarchy::InstanceHierarchy& ih,
                                       const UnitAbsyn::InstStore& store,
                                       const std::vector<SCode::Element>& extendsClauses,
                                       const std::vector<SCode::Element>& components,
                                       const Types::Mod& mod, const InstDims& instDims) {
  fail();  // not built yet
}

BasictypeResult instClassBasictype(const Env::Cache& cache, const Env::Env& env,
                                   const InstanceHierarchy::InstanceHierarchy& ih,
                                   const UnitAbsyn::InstStore& store, const Types::Mod& mod,
                                   const Prefix::Prefix& pre, const Connect::Sets& csets,
                                   const SCode::Class& cls, const InstDims& instDims) {
  fail();  // not built yet
}

BasictypeResult instBasictypeBaseclass2(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const UnitAbsyn::InstStore& store,
                                        const std::vector<SCode::Element>& extendsClauses,
                                        const std::vector<SCode::Element>& components,
                                        const InstDims& instDims) {
  fail();  // not built yet
}

Types::Type mktypeWithArrays(const Absyn::Path& path, const ClassInf::State& state,
                             const std::vector<Types::Var>& vars,
                             const std::optional<Types::Type>& baseType, const SCode::Class& cls) {
  fail();  // not built yet
}

void rollbackCheck(const Absyn::Path& baseClass) {
  fail();  // not built yet
}





std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const std::vector<Absyn::Path>& paths, const Absyn::Path& path) {
  fail();  // not built yet
}












std::pair<Env::Cache, DAE::ExtArg> instExtGetRettype(const Env::Cache& cache, const Env::Env& env,
                                                    const Absyn::ExternalDecl& decl,
                                                    bool implicit) {
  fail();  // not built yet
}












ExternalObjectResult instantiateExternalObject(const Env::Cache& cache, const Env::Env& env,
                                               const InstanceHierarchy::InstanceHierarchy& ih,
                                               const std::vector<SCode::Element>& elements,
                                               bool implicit) {
  fail();  // not built yet
}

ExternalObjectConstructor instantiateExternalObjectConstructor(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const SCode::Class& constructor) {
  fail();  // not built yet
}

ExternalObjectDestructor instantiateExternalObjectDestructor(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const SCode::Class& destructor) {
  fail();  // not built yet
}

ProgramResult instProgram(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih,
                          const SCode::Program& classes) {
  fail();  // not built yet
}

EnvDaeResult instClassDecls(const Env::Cache& cache, const Env::Env& env,
                            const InstanceHierarchy::InstanceHierarchy& ih,
                            const SCode::Program& classes, const Absyn::Path& path) {
  fail();  // not built yet
}

EnvDaeResult instClassInProgram(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const SCode::Program& classes, const Absyn::Path& path) {
  fail();  // not built yet
}

EnvDaeResult instProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                 const InstanceHierarchy::InstanceHierarchy& ih,
                                 const SCode::Program& classes) {
  fail();  // not built yet
}

EnvDaeResult instFunctionInProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                           const InstanceHierarchy::InstanceHierarchy& ih,
                                           const SCode::Program& classes,
                                           const Absyn::Path& path) {
  fail();  // not built yet
}

EnvDaeResult instClassInProgramImplicit(const Env::Cache& cache, const Env::Env& env,
                                        const InstanceHierarchy::InstanceHierarchy& ih,
                                        const SCode::Program& classes, const Absyn::Path& path) {
  fail();  // not built yet
}

EnvDaeResult instOverloadedFunctions(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const std::string& name,
                                     const std::vector<Absyn::Path>& functions) {
  fail();  // not built yet
}

}  // namespace Inst
