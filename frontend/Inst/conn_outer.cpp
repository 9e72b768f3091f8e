// Outer connections resolved where their inner declaration is visible, and
// the reference operations of connectors: faces from types, the references
// of connect equations, and the types of unconnected connectors' variables.
#include <string>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "base/Builtin.hpp"

namespace Inst {

namespace {

std::pair<bool, bool> innerOuterFlags(Absyn::InnerOuter io) {
  return {Absyn::isInner(io), Absyn::isOuter(io)};
}

bool isConnectorType(const DAE::ExpType& type) {
  auto c = type.is<DAE::ET_COMPLEX>();
  return c && c->state.is<ClassInf::CONNECTOR>();
}

std::optional<std::pair<bool, bool>> lookupFlags(const Env::Cache& cache, const Env::Env& env,
                                                 const DAE::ComponentRef& ident) {
  try {
    return innerOuterFlags(Lookup::lookupVar(cache, env, ident).attributes.innerOuter);
  } catch (const Failure&) {
    return std::nullopt;
  }
}

// The set list of the connection of r1 and r2, with their faces and
// prefixes, made in empty sets and appended after sets.
Connect::SetList connectIntoNewSets(const Env::Cache& cache, const Env::Env& env,
                                    const InstanceHierarchy::InstanceHierarchy& ih,
                                    const Prefix::Prefix& pre, const Connect::SetList& sets,
                                    const DAE::ComponentRef& r1, Connect::Face f1,
                                    const Types::Type& t1, const Types::Attributes& a1,
                                    const DAE::ComponentRef& r2, Connect::Face f2,
                                    const Types::Type& t2, const Types::Attributes& a2,
                                    Absyn::InnerOuter io1, Absyn::InnerOuter io2) {
  ConnectResult r = connectComponents(cache, env, ih, Connect::emptySet, pre, r1, f1, t1, a1.variability,
                                      r2, f2, t2, a2.variability, a1.flowPrefix, removeOuter(io1),
                                      removeOuter(io2), ConnectionGraph::EMPTY);
  return sets.append(r.sets.setList.toVector());
}

}  // namespace

OuterConnectionsResult retrieveOuterConnections2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Prefix::Prefix& pre, const std::vector<Connect::OuterConnect>& outerConnects,
    const Connect::SetList& sets, const Connect::RefList& connectionRefs,
    bool topCall) {
  OuterConnectionsResult out{{}, sets, connectionRefs, {}};
  std::unordered_set<std::string> done;
  for (const auto& oc : outerConnects) {
    // A connection of the same two references recorded in the same scope
    // is the same connect clause that reached this list twice (an instance
    // met again on the way up, as in a model that extends the one declaring
    // it): it is resolved once, as a scope records one connection of two
    // references, so that no connector counts twice in its set.
    if (!done.insert(Prefix::printPrefixStr(oc.scope) + '\n' + Exp::printComponentRefStr(oc.ref1) + '\n' +
                     std::to_string(static_cast<int>(oc.innerOuter1)) + Exp::printComponentRefStr(oc.ref2) + '\n' +
                     std::to_string(static_cast<int>(oc.innerOuter2)))
             .second)
      continue;
    // The inner declaration is visible here.
    bool resolved = false;
    try {
      auto flags1 = lookupFlags(cache, env, Exp::crefFirstIdent(oc.ref1));
      auto flags2 = lookupFlags(cache, env, Exp::crefFirstIdent(oc.ref2));
      if (!flags1 && !flags2) fail();
      bool inner = (flags1 && flags1->first) || (flags2 && flags2->first);
      bool outer = (flags1 && flags1->second) || (flags2 && flags2->second);
      if (!inner) fail();
      Connect::Face g1 = componentFaceType(oc.ref1), g2 = componentFaceType(oc.ref2);
      auto added = Connect::addOuterConnectToSets(oc.ref1, oc.ref2, oc.innerOuter1, oc.innerOuter2, g1, g2,
                                                  out.sets, out.connectionRefs);
      Connect::SetList next = added.sets;
      if (!added.added) {
        Lookup::VarResult v1 = Lookup::lookupVar(cache, env, oc.ref1);
        Lookup::VarResult v2 = Lookup::lookupVar(v1.cache, env, oc.ref2);
        next = connectIntoNewSets(v2.cache, env, ih, pre, added.sets, oc.ref1, g1, v1.type, v1.attributes,
                                  oc.ref2, g2, v2.type, v2.attributes, oc.innerOuter1, oc.innerOuter2);
      }
      out.sets = next;
      out.connectionRefs = added.connectionRefs;
      if (outer) {
        Connect::OuterConnect passed = oc;
        passed.face1 = g1;
        passed.face2 = g2;
        out.outerConnects.push_back(passed);
      }
      resolved = true;
    } catch (const Failure&) {
    }
    if (resolved) continue;
    // At the top, a connection of inner connectors.
    if (topCall) {
      try {
        auto [i1, o1] = innerOuterFlags(oc.innerOuter1);
        auto [i2, o2] = innerOuterFlags(oc.innerOuter2);
        if (!(i1 || i2) || o1 || o2) fail();
        Connect::Face g1 = componentFaceType(oc.ref1), g2 = componentFaceType(oc.ref2);
        DAE::ComponentRef s1 = DAEUtil::unNameInnerouterUniqueCref(oc.ref1, DAEUtil::UNIQUEIO);
        DAE::ComponentRef s2 = DAEUtil::unNameInnerouterUniqueCref(oc.ref2, DAEUtil::UNIQUEIO);
        Absyn::InnerOuter p1 = convertInnerOuterInnerToOuter(oc.innerOuter1);
        Absyn::InnerOuter p2 = convertInnerOuterInnerToOuter(oc.innerOuter2);
        auto added = Connect::addOuterConnectToSets(s1, s2, p1, p2, g1, g2, out.sets, out.connectionRefs);
        Connect::SetList next = added.sets;
        if (!added.added) {
          // Each side takes its own type and attributes when both can be
          // looked up: a connector and its counterpart of opposite
          // directions (an input port connected to an output port) are not
          // two inputs. Otherwise both take the type of the reference found,
          // the first else the second.
          bool done = false;
          std::optional<std::pair<Lookup::VarResult, Lookup::VarResult>> both;
          try {
            Lookup::VarResult v1 = Lookup::lookupVar(cache, env, s1);
            Lookup::VarResult v2 = Lookup::lookupVar(v1.cache, env, s2);
            both.emplace(std::move(v1), std::move(v2));
          } catch (const Failure&) {
          }
          if (both) {
            const auto& [v1, v2] = *both;
            next = connectIntoNewSets(v2.cache, env, ih, Prefix::NOPRE{}, added.sets, s1, g1, v1.type,
                                      v1.attributes, s2, g2, v2.type, v2.attributes, p1, p2);
            done = true;
          }
          for (const DAE::ComponentRef* s : {&s1, &s2}) {
            if (done) break;
            try {
              Lookup::VarResult v = Lookup::lookupVar(cache, env, *s);
              next = connectIntoNewSets(v.cache, env, ih, Prefix::NOPRE{}, added.sets, s1, g1, v.type,
                                        v.attributes, s2, g2, v.type, v.attributes, p1, p2);
              done = true;
              break;
            } catch (const Failure&) {
            }
          }
          if (!done) {
            ::print("failure in: addOuterConnectIfEmptyNOENV\n");
            fail();
          }
        }
        out.sets = next;
        out.connectionRefs = added.connectionRefs;
        continue;
      } catch (const Failure&) {
      }
    }
    // The connection stays for the enclosing class.
    out.outerConnects.push_back(oc);
  }
  return out;
}

Connect::Face componentFaceType(const DAE::ComponentRef& cref) {
  if (cref.is<DAE::CREF_IDENT>()) return Connect::Face::OUTSIDE;
  if (auto q = cref.is<DAE::CREF_QUAL>())
    return isConnectorType(q->type) ? Connect::Face::OUTSIDE : Connect::Face::INSIDE;
  fail();
}

Connect::Sets addConnectionCrefs(const Connect::Sets& sets, const std::vector<SCode::Equation>& equations) {
  Connect::Sets out = sets;
  for (const auto& eq : equations) {
    auto c = eq.eEquation.is<SCode::EQ_CONNECT>();
    if (!c) continue;
    try {
      DAE::ComponentRef c1 = Exp::toExpCref(c->crefLeft);
      DAE::ComponentRef c2 = Exp::toExpCref(c->crefRight);
      out.connectionRefs = out.connectionRefs.pushBack(c1).pushBack(c2);
    } catch (const Failure&) {
    }
  }
  return out;
}

DAE::ComponentRef extractConnectorPrefix(const DAE::ComponentRef& cref) {
  auto q = cref.is<DAE::CREF_QUAL>();
  if (!q) fail();
  if (isConnectorType(q->type)) return DAE::CREF_IDENT{q->ident, q->type, q->subscripts};
  return DAE::CREF_QUAL{q->ident, q->type, q->subscripts, extractConnectorPrefix(q->rest)};
}

DAE::ComponentRef updateCrefTypesWithConnectorPrefix(const DAE::ComponentRef& connector,
                                                     const DAE::ComponentRef& var) {
  auto v = var.is<DAE::CREF_QUAL>();
  if (v) {
    if (auto i = connector.is<DAE::CREF_IDENT>(); i && i->ident == v->ident)
      return DAE::CREF_QUAL{i->ident, i->type, i->subscripts, v->rest};
    if (auto q = connector.is<DAE::CREF_QUAL>(); q && q->ident == v->ident) {
      try {
        return DAE::CREF_QUAL{q->ident, q->type, q->subscripts,
                              updateCrefTypesWithConnectorPrefix(q->rest, v->rest)};
      } catch (const Failure&) {
      }
    }
  }
  ::print(" ***** FAILURE with " + Exp::printComponentRefStr(connector) + " _and_ " +
          Exp::printComponentRefStr(var) + "\n");
  fail();
}

DAE::DAElist updateTypesInUnconnectedConnectors2(const DAE::ComponentRef& connector,
                                                 const DAE::DAElist& dae) {
  DAE::DAElist out{{}, dae.functions};
  out.elements.reserve(dae.elements.size());
  for (const auto& e : dae.elements) {
    if (auto v = e.is<DAE::VAR>(); v && Exp::crefPrefixOf(connector, v->componentRef)) {
      try {
        out.elements.push_back(
            DAEUtil::replaceCrefInVar(updateCrefTypesWithConnectorPrefix(connector, v->componentRef), e));
        continue;
      } catch (const Failure&) {
      }
    }
    out.elements.push_back(e);
  }
  return out;
}

}  // namespace Inst
