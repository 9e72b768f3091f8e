// Connections of outer connectors: recorded where they are written and
// added to the sets where the inner declaration is found.
#include <optional>

#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "model/Error.hpp"

namespace Connect {

namespace {

bool outerPrefix(Absyn::InnerOuter io) {
  return io == Absyn::InnerOuter::OUTER || io == Absyn::InnerOuter::INNEROUTER;
}

// The member of the first of members under outerRef carried over to the
// other connector: otherRef followed by what the member has below outerRef.
template <class Member>
std::optional<DAE::ComponentRef> carryOver(std::vector<Member>& members, const DAE::ComponentRef& outerRef,
                                           const DAE::ComponentRef& otherRef, Face otherFace) {
  for (const auto& m : members) {
    if (!Exp::crefPrefixOf(outerRef, m.cref)) continue;
    Member added = m;
    try {
      added.cref = Exp::joinCrefs(otherRef, Exp::crefStripPrefix(m.cref, outerRef));
    } catch (const Failure&) {
      return std::nullopt;
    }
    if constexpr (std::is_same_v<Member, FlowMember>) added.face = otherFace;
    (void)otherFace;
    members.insert(members.begin(), added);
    return members.front().cref;
  }
  return std::nullopt;
}

}  // namespace

bool outerConnectionMatches(const OuterConnect& oc, const DAE::ComponentRef& c1,
                            const DAE::ComponentRef& c2) {
  return (Exp::crefEqual(oc.ref1, c1) && Exp::crefEqual(oc.ref2, c2)) ||
         (Exp::crefEqual(oc.ref1, c2) && Exp::crefEqual(oc.ref2, c1));
}

Sets addOuterConnection(const Prefix::Prefix& scope, const Sets& sets, const DAE::ComponentRef& c1,
                        const DAE::ComponentRef& c2, Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                        Face f1, Face f2, const DAE::ElementSource& source) {
  if (sets.outerConnections.holds(c1, c2)) return sets;
  Sets out = sets;
  out.outerConnections = out.outerConnections.pushFront(OuterConnect{scope, c1, io1, f1, c2, io2, f2, source});
  return out;
}

OuterConnectToSetsResult addOuterConnectToSets(const DAE::ComponentRef& c1,
                                               const DAE::ComponentRef& c2, Absyn::InnerOuter io1,
                                               Absyn::InnerOuter io2, Face f1, Face f2,
                                               const SetList& sets,
                                               const RefList& connectionRefs) {
  bool outer1 = outerPrefix(io1), outer2 = outerPrefix(io2);
  if (outer1 && outer2) {
    // Reported once for the connection, not once per set; no sets, no report.
    if (!sets.empty())
      Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                        {"Connections where both connectors are outer references", "No suggestion"});
    return {sets, connectionRefs, false};
  }
  if (!outer1 && !outer2) return {sets, connectionRefs, false};
  const DAE::ComponentRef& outerRef = outer1 ? c1 : c2;
  const DAE::ComponentRef& otherRef = outer1 ? c2 : c1;
  Face otherFace = outer1 ? f2 : f1;
  // Only the sets that take the connector are replaced, each in its place.
  bool added = false;
  SetList out = sets;
  for (const SetList::Entry& entry : sets.entries()) {
    if (auto e = entry.set.is<EQU>()) {
      EQU changed = *e;
      if (auto member = carryOver(changed.members, outerRef, otherRef, otherFace)) {
        added = true;
        out = out.replaceKeyAdding(entry.key, Set(std::move(changed)), *member);
      }
    } else {
      FLOW changed = entry.set.as<FLOW>();
      if (auto member = carryOver(changed.members, outerRef, otherRef, otherFace)) {
        added = true;
        out = out.replaceKeyAdding(entry.key, Set(std::move(changed)), *member);
      }
    }
  }
  return {added ? out : sets, connectionRefs, added};
}

}  // namespace Connect
