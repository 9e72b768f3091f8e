// The connection operations of the instantiation not built yet: each fails,
// so the calling case falls through.
#include "frontend/Inst.hpp"

namespace Inst {

ConnectResult instConnect(const Env::Cache&, const Connect::Sets&, const Env::Env&,
                          const InstanceHierarchy::InstanceHierarchy&, const Prefix::Prefix&,
                          const Absyn::ComponentRef&, const Absyn::ComponentRef&, bool,
                          const ConnectionGraph::ConnectionGraph&) {
  fail();
}
ConnectResult connectComponents(const Env::Cache&, const Env::Env&,
                                const InstanceHierarchy::InstanceHierarchy&, const Connect::Sets&,
                                const Prefix::Prefix&, const DAE::ComponentRef&, Connect::Face,
                                const Types::Type&, SCode::Variability, const DAE::ComponentRef&,
                                Connect::Face, const Types::Type&, SCode::Variability, bool,
                                Absyn::InnerOuter, Absyn::InnerOuter,
                                const ConnectionGraph::ConnectionGraph&) {
  fail();
}
bool outerConnection(Absyn::InnerOuter, Absyn::InnerOuter) { fail(); }
std::pair<bool, bool> referOuter(Absyn::InnerOuter, Absyn::InnerOuter) { fail(); }
ConnectResult connectArrayComponents(const Env::Cache&, const Env::Env&,
                                     const InstanceHierarchy::InstanceHierarchy&,
                                     const Connect::Sets&, const Prefix::Prefix&,
                                     const DAE::ComponentRef&, Connect::Face, const Types::Type&,
                                     SCode::Variability, const DAE::ComponentRef&, Connect::Face,
                                     const Types::Type&, SCode::Variability, bool,
                                     Absyn::InnerOuter, Absyn::InnerOuter, long, long,
                                     const ConnectionGraph::ConnectionGraph&) {
  fail();
}
ConnectResult connectVars(const Env::Cache&, const Env::Env&,
                          const InstanceHierarchy::InstanceHierarchy&, const Connect::Sets&,
                          const DAE::ComponentRef&, Connect::Face, const std::vector<Types::Var>&,
                          SCode::Variability, const DAE::ComponentRef&, Connect::Face,
                          const std::vector<Types::Var>&, SCode::Variability, Absyn::InnerOuter,
                          Absyn::InnerOuter, const ConnectionGraph::ConnectionGraph&) {
  fail();
}

void checkConnectTypes(const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
                       const DAE::ComponentRef&, const Types::Type&, const Types::Attributes&,
                       const DAE::ComponentRef&, const Types::Type&, const Types::Attributes&,
                       Absyn::InnerOuter, Absyn::InnerOuter) {
  fail();
}
void assertDifferentFaces(const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
                          const DAE::ComponentRef&, const DAE::ComponentRef&) {
  fail();
}
Connect::Face componentFace(const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
                            const DAE::ComponentRef&) {
  fail();
}
void validConnector(const Types::Type&) { fail(); }
void checkConstantVariability(const std::vector<Absyn::ComponentRef>&, const Env::Cache&,
                              const Env::Env&, const std::string&) {
  fail();
}
Connect::Sets updateConnectionSetTypes(const Connect::Sets&, const DAE::ComponentRef&) { fail(); }
std::vector<DAE::ComponentRef> updateConnectionSetTypesCrefs(const std::vector<DAE::ComponentRef>&,
                                                             const DAE::ComponentRef&) {
  fail();
}

std::pair<DAE::DAElist, ConnectionGraph::ConnectionGraph> handleInnerOuterEquations(
    Absyn::InnerOuter, const DAE::DAElist&, const ConnectionGraph::ConnectionGraph&,
    const ConnectionGraph::ConnectionGraph&) {
  fail();
}
std::pair<SCode::Mod, Types::Mod> handleOuterWithModificationOnInner(
    const Env::Cache&, const Env::Env&, const InstanceHierarchy::InstanceHierarchy&,
    const Prefix::Prefix&, const std::string&, Absyn::InnerOuter, const SCode::Mod&,
    const Types::Mod&, bool) {
  fail();
}
std::pair<SCode::Mod, Types::Mod> lookupModificationsOnInner(const InstanceHierarchy::TopInstance&,
                                                             const Prefix::Prefix&,
                                                             const std::string&) {
  fail();
}
InstanceHierarchy::InstanceHierarchy updateInstanceHierarchy(
    const InstanceHierarchy::InstanceHierarchy&, const Prefix::Prefix&, Absyn::InnerOuter,
    const std::pair<SCode::Element, Types::Mod>&) {
  fail();
}
void checkMissingInnerDecl2(const DAE::Element&, const std::vector<DAE::Element>&) { fail(); }
bool isInnerOuterMatch(const DAE::ComponentRef&, const DAE::ComponentRef&) { fail(); }
std::vector<Connect::OuterConnect> changeOuterReferences3(
    const std::vector<Connect::OuterConnect>&, const VarTransform::VariableReplacements&,
    const std::vector<DAE::ComponentRef>&, const std::vector<DAE::ComponentRef>&) {
  fail();
}
Absyn::InnerOuter removeOuter(Absyn::InnerOuter) { fail(); }
Absyn::InnerOuter convertInnerOuterInnerToOuter(Absyn::InnerOuter) { fail(); }

DAE::ComponentRef changeOuterReferences4(const DAE::ComponentRef&,
                                         const std::vector<DAE::ComponentRef>&,
                                         const std::vector<DAE::ComponentRef>&) {
  fail();
}
DAE::ComponentRef extractCommonPart(const DAE::ComponentRef&, const DAE::ComponentRef&) { fail(); }
std::pair<DAE::ComponentRef, DAE::ComponentRef> stripCommonCrefPart(const DAE::ComponentRef&,
                                                                    const DAE::ComponentRef&) {
  fail();
}

OuterConnectionsResult retrieveOuterConnections2(const Env::Cache&, const Env::Env&,
                                                 const InstanceHierarchy::InstanceHierarchy&,
                                                 const Prefix::Prefix&,
                                                 const std::vector<Connect::OuterConnect>&,
                                                 const Connect::SetList&,
                                                 const std::vector<DAE::ComponentRef>&, bool) {
  fail();
}
Connect::Face componentFaceType(const DAE::ComponentRef&) { fail(); }
Connect::Sets addConnectionCrefs(const Connect::Sets&, const std::vector<SCode::Equation>&) {
  fail();
}
DAE::ComponentRef extractConnectorPrefix(const DAE::ComponentRef&) { fail(); }
DAE::DAElist updateTypesInUnconnectedConnectors2(const DAE::ComponentRef&, const DAE::DAElist&) {
  fail();
}
DAE::ComponentRef updateCrefTypesWithConnectorPrefix(const DAE::ComponentRef&,
                                                     const DAE::ComponentRef&) {
  fail();
}

}  // namespace Inst
