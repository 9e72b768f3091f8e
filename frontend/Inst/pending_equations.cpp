// The equation operations other parts of the instantiation call before they
// are built: each fails, so the calling case falls through.
#include "frontend/Inst.hpp"

namespace Inst {

ClassInf::State instEquationCommonCiTrans(const ClassInf::State&, SCode::Initial) { fail(); }

DAE::DAElist instEqEquation(const DAE::Exp&, const Types::Properties&, const DAE::Exp&,
                            const Types::Properties&, const DAE::ElementSource&, SCode::Initial) {
  fail();
}
DAE::DAElist instEqEquation2(const DAE::Exp&, const DAE::Exp&, const Types::Type&,
                             const DAE::ElementSource&, SCode::Initial) {
  fail();
}
DAE::DAElist makeDaeEquation(const DAE::Exp&, const DAE::Exp&, const DAE::ElementSource&,
                             SCode::Initial) {
  fail();
}
DAE::DAElist makeDaeDefine(const DAE::ComponentRef&, const DAE::Exp&, const DAE::ElementSource&,
                           SCode::Initial) {
  fail();
}
DAE::DAElist makeComplexDaeEquation(const DAE::Exp&, const DAE::Exp&, const DAE::ElementSource&,
                                    SCode::Initial) {
  fail();
}
DAE::DAElist instArrayEquation(const DAE::Exp&, const DAE::Exp&, const Types::Type&,
                               const DAE::ElementSource&, SCode::Initial) {
  fail();
}
DAE::DAElist instArrayElEq(const DAE::Exp&, const DAE::Exp&, const Types::Type&, long, long,
                           const DAE::ElementSource&, SCode::Initial) {
  fail();
}
DAE::DAElist instComplexEquation(const DAE::Exp&, const DAE::Exp&, const Types::Type&,
                                 const DAE::ElementSource&, SCode::Initial) {
  fail();
}
std::vector<DAE::Element> assignComplexConstantConstruct(const Values::Value&,
                                                         const DAE::ComponentRef&,
                                                         const DAE::ElementSource&,
                                                         SCode::Initial) {
  fail();
}
std::vector<DAE::Element> assignComplexConstantConstructToArray(const std::vector<Values::Value>&,
                                                                const DAE::ComponentRef&,
                                                                const DAE::ElementSource&, long,
                                                                SCode::Initial) {
  fail();
}

CondenseResult condenseArrayEquation(const Env::Cache&, const Env::Env&, const Absyn::Exp&,
                                     const Absyn::Exp&, const DAE::Exp&, const DAE::Exp&,
                                     const Types::Properties&, const Types::Properties&, bool) {
  fail();
}
std::pair<Absyn::Exp, Types::Properties> expandTupleEquationWithWild(const Absyn::Exp&,
                                                                     const Types::Properties&,
                                                                     const Types::Properties&) {
  fail();
}

std::vector<SCode::EEquation> selectList(const std::vector<bool>&,
                                         const std::vector<std::vector<SCode::EEquation>>&,
                                         const std::vector<SCode::EEquation>&) {
  fail();
}
DAE::Element makeDAEArrayEqToReinitForm(const DAE::Element&) { fail(); }
DAE::DAElist instEquationNoRetCallVectorization(const DAE::Exp&, const DAE::ElementSource&) {
  fail();
}

Env::Env addForLoopScope(const Env::Env&, const std::string&, const Types::Type&) { fail(); }
std::vector<std::string> extractLoopVars(const std::vector<Absyn::ForIterator>&,
                                         const std::vector<std::string>&) {
  fail();
}
std::pair<SCode::EEquation, DAE::DAElist> createForIteratorEquations(
    const Absyn::Exp&, const std::vector<Absyn::ForIterator>&, const std::vector<std::string>&,
    const Absyn::ComponentRef&) {
  fail();
}
std::vector<Absyn::Subscript> createArrayIndexing(const std::vector<std::string>&,
                                                  const std::vector<Absyn::Subscript>&) {
  fail();
}
Absyn::Exp createArrayReference(const Absyn::ComponentRef&, const std::vector<Absyn::Subscript>&) {
  fail();
}

std::vector<DAE::FunctionDefinition> getDeriveAnnotation3(const std::vector<SCode::SubMod>&,
                                                          const std::vector<SCode::Element>&,
                                                          const Absyn::Path&, const Env::Cache&,
                                                          const Env::Env&,
                                                          const Prefix::Prefix&) {
  fail();
}
long getDerivativeOrder(const std::vector<SCode::SubMod>&) { fail(); }
std::optional<Absyn::Path> getDerivativeSubModsOptDefault(const std::vector<SCode::SubMod>&,
                                                          const Env::Cache&, const Env::Env&,
                                                          const Prefix::Prefix&) {
  fail();
}
std::vector<std::pair<long, DAE::DerivativeCond>> getDeriveCondition(
    const std::vector<SCode::SubMod>&, const std::vector<SCode::Element>&, const Env::Cache&,
    const Env::Env&, const Prefix::Prefix&) {
  fail();
}
std::pair<std::string, std::optional<DAE::Exp>> extractNameAndExp(const Types::Mod&) { fail(); }
long setFunctionInputIndex(const std::vector<SCode::Element>&, const std::string&, long) { fail(); }
std::vector<DAE::Element> addNameToDerivativeMappingElts(const std::vector<DAE::Element>&,
                                                         const Absyn::Path&) {
  fail();
}
std::vector<DAE::FunctionDefinition> addNameToDerivativeMappingFunctionDefs(
    const std::vector<DAE::FunctionDefinition>&, const Absyn::Path&) {
  fail();
}

}  // namespace Inst
