// The equations of the connection sets: equalities of neighbouring members
// of an equality set, a signed sum of each flow set.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "base/Builtin.hpp"
#include "util/Debug.hpp"

namespace Connect {

namespace {

// Turns connection sets into equations. Control runs from equations, which first filters out
// members of deleted components, to equations2, which hands each remaining set to equEquations or
// flowEquations by its kind and joins the results in list order. A Failure on the way is traced
// and thrown on, so no partial list is returned.
DAE::Exp crefOther(const DAE::ComponentRef& cref) { return DAE::CREF{cref, DAE::ET_OTHER{}}; }

}  // namespace

DAE::Exp signFlow(const DAE::ComponentRef& cref, Face face) {
  if (face == Face::INSIDE) return crefOther(cref);
  return DAE::UNARY{DAE::UMINUS{DAE::ET_REAL{}}, crefOther(cref)};
}

// For a inside, b outside and c inside the result is a + (-b + c). A single member gives its
// signed term alone, since the loop does not run.
DAE::Exp flowSum(const std::vector<FlowMember>& members) {
  if (members.empty()) fail();
  // Nested to the right: a + (b + c), built from the last member back.
  DAE::Exp sum = signFlow(members.back().cref, members.back().face);
  for (size_t i = members.size() - 1; i-- > 0;)
    sum = DAE::BINARY{signFlow(members[i].cref, members[i].face), DAE::ADD{DAE::ET_REAL{}}, sum};
  return sum;
}

DAE::DAElist equEquations(const std::vector<EquMember>& members) {
  // This check also keeps size() - 1 below from wrapping around.
  if (members.empty()) {
    ::print(" FAILURE IN CONNECT \n");
    fail();
  }
  DAE::DAElist dae{{}, DAEUtil::avlTreeNew()};
  dae.elements.reserve(members.size() - 1);
  // Members a, b, c give a = b and b = c; a single member gives no equation.
  for (size_t i = 0; i + 1 < members.size(); ++i) {
    dae.elements.push_back(DAE::EQUEQUATION{members[i].cref, members[i + 1].cref,
                                            DAEUtil::mergeSources(members[i].source,
                                                                  members[i + 1].source)});
  }
  return dae;
}

DAE::DAElist flowEquations(const std::vector<FlowMember>& members) {
  // Comes first because it fails on an empty list, before front() is read. One member f gives f =
  // 0, or -f = 0 when it is outside.
  DAE::Exp sum = flowSum(members);
  DAE::ElementSource source = members.front().source;
  for (size_t i = 1; i < members.size(); ++i) source = DAEUtil::mergeSources(members[i].source, source);
  return DAE::DAElist{{DAE::EQUATION{sum, DAE::RCONST{0.0}, source}}, DAEUtil::avlTreeNew()};
}

DAE::DAElist equations2(const Sets& sets) {
  DAE::DAElist dae{{}, DAEUtil::avlTreeNew()};
  try {
    for (const auto& set : sets.setList.toVector()) {
      std::vector<DAE::Element> part;
      if (auto e = set.is<EQU>()) {
        // Filtering can empty a set, and equEquations would fail on it; the flow branch skips for
        // the same reason.
        if (e->members.empty()) continue;
        part = equEquations(e->members).elements;
      } else {
        const auto& f = set.as<FLOW>();
        if (f.members.empty()) continue;
        part = flowEquations(f.members).elements;
      }
      dae.elements.insert(dae.elements.end(), part.begin(), part.end());
    }
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- Connect.equations2 failed\n");
    throw;
  }
  return dae;
}

// Takes out the members under one component. A set that loses all its members stays in the list as
// an empty one, so the number and order of sets do not change.
SetList removeComponentInSets(const DAE::ComponentRef& deleted, const SetList& sets) {
  std::vector<Set> out;
  try {
    for (const auto& set : sets.toVector()) {
      if (auto e = set.is<EQU>()) {
        EQU kept;
        for (const auto& m : e->members)
          if (Exp::crefNotPrefixOf(deleted, m.cref)) kept.members.push_back(m);
        out.push_back(kept);
      } else {
        FLOW kept;
        for (const auto& m : set.as<FLOW>().members)
          if (Exp::crefNotPrefixOf(deleted, m.cref)) kept.members.push_back(m);
        out.push_back(kept);
      }
    }
  } catch (const Failure&) {
    Debug::fprintln("failtrace", "- Connect.removeComponentInSets failed");
    throw;
  }
  return SetList(out);
}

DAE::DAElist equations(const Sets& sets, const Prefix::Prefix&) {
  // The members under any deleted component leave their sets (which stay,
  // possibly empty), in one pass through the index of the deleted ones.
  Sets rest = sets;
  rest.deletedComponents = DeletedList();
  // With nothing deleted the list is used as it is, without being rebuilt.
  if (!sets.deletedComponents.empty() && !sets.setList.empty()) {
    std::vector<Set> out;
    for (const auto& set : sets.setList.toVector()) {
      if (auto e = set.is<EQU>()) {
        EQU kept;
        // Members go before any equation is written, so the neighbours close up: a, b, c without b
        // gives a = c. covers also lets a deleted array named without subscripts match its
        // elements, so a takes a[2].x with it.
        for (const auto& m : e->members)
          if (!sets.deletedComponents.covers(m.cref)) kept.members.push_back(m);
        out.push_back(kept);
      } else {
        FLOW kept;
        for (const auto& m : set.as<FLOW>().members)
          if (!sets.deletedComponents.covers(m.cref)) kept.members.push_back(m);
        out.push_back(kept);
      }
    }
    rest.setList = SetList(out);
  }
  try {
    return equations2(rest);
  } catch (const Failure&) {
    // Once for each level of the deleted-component walk.
    for (size_t i = 0; i <= sets.deletedComponents.size(); ++i)
      Debug::fprint("failtrace", "Connect.equations failed\n");
    throw;
  }
}

}  // namespace Connect
