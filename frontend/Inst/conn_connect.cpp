// A connect clause of a class: both connectors elaborated and looked up,
// checked, given their faces, and connected; a refused clause reports its
// non-constant subscripts.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"

namespace Inst {

namespace {

// The reference an elaborated connector argument names.
std::pair<Env::Cache, DAE::ComponentRef> elabConnector(const Env::Cache& cache, const Env::Env& env,
                                                       const Absyn::ComponentRef& c, bool impl) {
  auto [cache1, exp, props, acc, dae] = Static::elabCref(cache, env, c, impl, false);
  auto cref = exp.is<DAE::CREF>();
  if (!cref) fail();
  return {cache1, cref->componentRef};
}

// A reference under a connector of a removed conditional component that no
// other connection names: a connection made with it joins the connector on
// the other side to nothing else.
DAE::ComponentRef unsharedRemovedRef(const DAE::ComponentRef& ref) {
  static thread_local long count = 0;
  return Exp::joinCrefs(ref, DAE::CREF_IDENT{"$removed" + std::to_string(++count), DAE::ET_OTHER{}, {}});
}

}  // namespace

void checkConstantVariability(const std::vector<Absyn::ComponentRef>& crefs, const Env::Cache& cache,
                              const Env::Env& env, const std::string& statement) {
  for (const auto& r : crefs) {
    Types::Properties props = std::get<2>(Static::elabCref(cache, env, r, false, false));
    Types::Const c = Types::elabTypePropToConst({props});
    if (Types::isParameterOrConstant(c)) continue;
    Error::addMessage(Error::CONNECTOR_ARRAY_NONCONSTANT, {statement, Dump::printComponentRefStr(r)});
    return;
  }
}

ConnectResult instConnect(const Env::Cache& cache, const Connect::Sets& sets, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih, const Prefix::Prefix& pre,
                          const Absyn::ComponentRef& c1, const Absyn::ComponentRef& c2, bool impl,
                          const ConnectionGraph::ConnectionGraph& graph) {
  try {
    auto [cache1, e1] = elabConnector(cache, env, c1, impl);
    auto [cache2, e2] = elabConnector(cache1, env, c2, impl);
    auto [cache3, k1] = Static::canonCref(cache2, env, e1, impl);
    auto [cache4, k2] = Static::canonCref(cache3, env, e2, impl);
    Lookup::ConnectorVarResult v1 = Lookup::lookupConnectorVar(cache4, env, k1);
    Lookup::ConnectorVarResult v2 = Lookup::lookupConnectorVar(v1.cache, env, k2);
    validConnector(v1.type);
    validConnectorComponent(v2.cache, env, k1, v1.type);
    validConnector(v2.type);
    validConnectorComponent(v2.cache, env, k2, v2.type);
    Absyn::InnerOuter io1 = v1.attributes.innerOuter, io2 = v2.attributes.innerOuter;
    // A connector of a basic type may have its direction from its class.
    Types::Attributes a1 = v1.attributes, a2 = v2.attributes;
    a1.direction = connectorDirection(v2.cache, env, v1.type, a1.direction);
    a2.direction = connectorDirection(v2.cache, env, v2.type, a2.direction);
    // A connection with a removed conditional component goes with it and
    // has no part in the causality of the class's sets.
    bool removed1 = false, removed2 = false;
    try {
      removed1 = sets.deletedComponents.covers(Prefix::prefixCref(pre, k1));
      removed2 = sets.deletedComponents.covers(Prefix::prefixCref(pre, k2));
    } catch (const Failure&) {
    }
    const CausalConnections::Excluded excluded(removed1 || removed2);
    checkConnectTypes(env, ih, k1, v1.type, a1, k2, v2.type, a2, io1, io2);
    Connect::Face f1 = componentFace(env, ih, k1);
    Connect::Face f2 = componentFace(env, ih, k2);
    // The stored references take the types just elaborated.
    Connect::Sets sets1 = updateConnectionSetTypes(updateConnectionSetTypes(sets, e1), e2);
    // The fields of structured connectors are checked with the faces their
    // connectors had in the check above.
    const std::pair<Connect::Face, Connect::Face> checked{directionFace(env, ih, k1), directionFace(env, ih, k2)};
    if (removed1 || removed2) {
      // The removed side joins nothing: the connector on the other side
      // keeps sets of its own (which the removed members leave when the
      // equations are made), so that the connectors it joined stay apart.
      // Nor does the connection enter the connection graph.
      try {
        ConnectResult r = connectComponents(
            v2.cache, env, ih, sets1, pre, removed1 ? unsharedRemovedRef(k1) : k1, f1, v1.type,
            v1.attributes.variability, removed2 ? unsharedRemovedRef(k2) : k2, f2, v2.type,
            v2.attributes.variability, v1.attributes.flowPrefix, io1, io2, ConnectionGraph::NOUPDATE_EMPTY, checked);
        return ConnectResult{r.cache, env, ih, r.sets, DAEUtil::emptyDae, graph};
      } catch (const Failure&) {
      }
      return ConnectResult{v2.cache, env, ih, sets, DAEUtil::emptyDae, graph};
    }
    return connectComponents(v2.cache, env, ih, sets1, pre, k1, f1, v1.type, v1.attributes.variability, k2, f2,
                             v2.type, v2.attributes.variability, v1.attributes.flowPrefix, io1, io2, graph,
                             checked);
  } catch (const Failure&) {
  }
  try {
    std::vector<Absyn::ComponentRef> refs1 = Absyn::getCrefsFromSubs(Absyn::getSubsFromCref(c1));
    std::vector<Absyn::ComponentRef> refs2 = Absyn::getCrefsFromSubs(Absyn::getSubsFromCref(c2));
    std::string text =
        "connect(" + Dump::printComponentRefStr(c1) + ", " + Dump::printComponentRefStr(c2) + ")";
    checkConstantVariability(refs1, cache, env, text);
    checkConstantVariability(refs2, cache, env, text);
  } catch (const Failure&) {
  }
  Debug::fprintln("failtrace", "- Inst.instConnect failed");
  fail();
}

}  // namespace Inst
