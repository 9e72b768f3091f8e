// Instantiation operations that are not built yet: each fails, so the case
// that calls it falls through as for any failure. Operations whose results
// hold the neighbours' threaded values get theirs once those types land.
#include "frontend/Inst.hpp"

namespace Inst {

// ---- entries name lookup calls with its older argument lists ----------------

LookupPartialResult partialInstClassIn(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                       const ClassInf::State&, const SCode::Class&) {
  fail();  // not built yet
}

LookupInstResult instClassIn(const Env::Cache&, const Env::Env&, const Types::Mod&,
                             const ClassInf::State&, const SCode::Class&,
                             const std::optional<DAE::ComponentRef>&) {
  fail();  // not built yet
}

std::pair<Env::Cache, Env::Env> instClass(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                          const SCode::Class&) {
  fail();  // not built yet
}

LookupInstResult instElementList(const Env::Cache&, const Env::Env&, const Types::Mod&,
                                 const ClassInf::State&, const std::vector<ElementMod>&, bool) {
  fail();  // not built yet
}

std::pair<Env::Cache, Env::Env> implicitFunctionTypeInstantiation(const Env::Cache&,
                                                                  const Env::Env&,
                                                                  const SCode::Class&) {
  fail();  // not built yet
}

std::pair<Env::Cache, Env::Env> implicitFunctionInstantiation(const Env::Cache&, const Env::Env&,
                                                              const Types::Mod&,
                                                              const SCode::Class&) {
  fail();  // not built yet
}

Env::Env addClassdefsToEnv(const Env::Env&, const std::vector<SCode::Element>&, bool) {
  fail();  // not built yet
}

std::pair<Env::Cache, Env::Env> addComponentsToEnv(const Env::Cache&, const Env::Env&,
                                                   const Types::Mod&, const ClassInf::State&,
                                                   const std::vector<ElementMod>&,
                                                   const std::vector<ElementMod>&, bool) {
  fail();  // not built yet
}

// ---- the instantiation proper -----------------------------------------------

bool isTopCall(CallingScope) { fail(); }  // not built yet

std::pair<Env::Cache, Env::Env> makeEnvFromProgram(const Env::Cache&, const SCode::Program&,
                                                   const Absyn::Path&) {
  fail();  // not built yet
}

std::pair<Env::Cache, Env::Env> makeSimpleEnvFromProgram(const Env::Cache&,
                                                         const SCode::Program&,
                                                         const Absyn::Path&) {
  fail();  // not built yet
}

std::pair<Env::Cache, Absyn::Path> makeFullyQualified(const Env::Cache&, const Env::Env&,
                                                      const Absyn::Path&) {
  fail();  // not built yet
}

Absyn::Path makeFullyQualified2(const Env::Env&, const std::string&) { fail(); }  // not built yet

Types::Type mktype(const Absyn::Path&, const ClassInf::State&, const std::vector<Types::Var>&,
                   const std::optional<Types::Type>&, const EqualityConstraint&,
                   const SCode::Class&) {
  fail();  // not built yet
}

Types::Type setFullyQualifiedTypename(const Types::Type&, const Absyn::Path&) {
  fail();  // not built yet
}

std::pair<Env::Cache, Types::Binding> makeBinding(const Env::Cache&, const Env::Env&,
                                                  const SCode::Attributes&, const Types::Mod&,
                                                  const Types::Type&) {
  fail();  // not built yet
}

bool isBuiltInClass(const std::string&) { fail(); }                // not built yet
bool isExternalObject(const std::vector<SCode::Element>&) { fail(); }  // not built yet

void reportUnitConsistency(bool, const UnitAbsyn::InstStore&) { fail(); }  // not built yet
void checkMissingInnerDecl(const DAE::DAElist&, bool) { fail(); }        // not built yet
void checkMissingInnerDecl1(const DAE::DAElist&, const DAE::DAElist&) { fail(); }  // not built yet

DAE::DAElist renameUniqueVarsInTopScope(bool, const DAE::DAElist&) { fail(); }  // not built yet

Types::Type fixInstClassType(const SCode::Class&, const Types::Type&, bool) {
  fail();  // not built yet
}

DAE::DAElist updateTypesInUnconnectedConnectors(const DAE::DAElist&, const DAE::DAElist&) {
  fail();  // not built yet
}

DAE::DAElist updateDeducedUnits(bool, const UnitAbsyn::InstStore&, const DAE::DAElist&) {
  fail();  // not built yet
}

std::pair<Env::Cache, Env::Env> updateEnumerationEnvironment(const Env::Cache&, const Env::Env&,
                                                             const Types::Type&,
                                                             const ClassInf::State&) {
  fail();  // not built yet
}

std::pair<std::string, std::optional<Absyn::Info>> extractCurrentName(const SCode::Element&) {
  fail();  // not built yet
}

RecordConstructorEltResult instRecordConstructorElt(const Env::Cache&, const Env::Env&,
                                                    const InstanceHierarchy::InstanceHierarchy&,
                                                    const SCode::Element&, const Types::Mod&,
                                                    bool) {
  fail();  // not built yet
}

std::pair<Types::Mod, Types::Mod> modifyInstantiateClass(const Types::Mod&, const Absyn::Path&) {
  fail();  // not built yet
}

void checkRecursiveDefinition(const Env::Env&, const Absyn::Path&, const ClassInf::State&,
                              const SCode::Class&) {
  fail();  // not built yet
}

bool checkRecursiveDefinitionRecConst(const ClassInf::State&, const SCode::Class&) {
  fail();  // not built yet
}

void checkProt(bool, const Types::Mod&, const DAE::ComponentRef&) { fail(); }  // not built yet

Absyn::Path removeSelfReference(const std::string&, const Absyn::Path&) { fail(); }  // not built yet

SplitElements splitElts(const std::vector<SCode::Element>&) { fail(); }  // not built yet

std::vector<SCode::Element> componentElts(const std::vector<SCode::Element>&) {
  fail();  // not built yet
}

std::vector<ElementMod> addNomod(const std::vector<SCode::Element>&) { fail(); }  // not built yet

std::pair<Env::Env, InstanceHierarchy::InstanceHierarchy> addClassdefsToEnv(
    const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
    const std::vector<SCode::Element>&, bool, const std::optional<Types::Mod>&) {
  fail();  // not built yet
}

bool classIsExternalObject(const SCode::Class&) { fail(); }  // not built yet

std::pair<bool, bool> innerOuterBooleans(Absyn::InnerOuter) { fail(); }  // not built yet

void failExceptForCheck() { fail(); }  // not built yet

std::pair<Env::Cache, std::vector<DimExp>> elabComponentArraydimFromEnv(const Env::Cache&,
                                                                        const Env::Env&,
                                                                        const DAE::ComponentRef&) {
  fail();  // not built yet
}

std::pair<Env::Cache, DAE::DAElist> instantiateDerivativeFuncs(
    const Env::Cache&, const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
    const std::vector<DAE::FunctionDefinition>&, const Absyn::Path&) {
  fail();  // not built yet
}

DAE::InlineType isInlineFunc2(const SCode::Class&) { fail(); }  // not built yet

DAE::InlineType isInlineFunc3(const std::vector<SCode::Annotation>&) { fail(); }  // not built yet

SCode::Element stripFuncOutputsMod(const SCode::Element&) { fail(); }  // not built yet

bool isNotFunction(const SCode::Class&) { fail(); }  // not built yet

ExtDeclResult instExtDecl(const Env::Cache&, const Env::Env&,
                          const InstanceHierarchy::InstanceHierarchy&, const std::string&,
                          const SCode::ClassDef&, bool) {
  fail();  // not built yet
}

Absyn::ExternalDecl instExtMakeExternaldecl(const std::string&,
                                            const std::vector<SCode::Element>&,
                                            const Absyn::ExternalDecl&) {
  fail();  // not built yet
}

SCode::Mod traverseModAddFinal(const SCode::Mod&, bool) { fail(); }  // not built yet

Absyn::Direction propagateAbSCDirection(Absyn::Direction,
                                        const std::optional<Absyn::ElementAttributes>&) {
  fail();  // not built yet
}

}  // namespace Inst
