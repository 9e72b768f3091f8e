// Zero-flow equations of the flow variables that no connection reaches.
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/Connect.hpp"
#include "frontend/Connect/ident_key.hpp"
#include "frontend/Lookup.hpp"
#include "model/SCode.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"

namespace Connect {

namespace {

bool outerPrefix(Absyn::InnerOuter io) {
  return io == Absyn::InnerOuter::OUTER || io == Absyn::InnerOuter::INNEROUTER;
}

// Whether the class of a basic-typed component is a connector whose
// elements are flows: the component's own prefix, or a short definition on
// the chain from the class that gives it (connector F = flow Real).
bool flowConnector(const Env::Cache& cache, const Env::Env& env, const Env::BasicConnector& c) {
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, c.path, false);
    if (!r.cls->restriction.is<SCode::CONNECTOR>()) return false;
    if (c.flowPrefix) return true;
    for (int depth = 0; depth < 64; ++depth) {
      const auto* derived = r.cls->classDef.is<SCode::DERIVED>();
      if (!derived) break;
      if (derived->attributes.flowPrefix) return true;
      const Absyn::Path base = derived->typeSpec.is<Absyn::TPATH>() ? derived->typeSpec.as<Absyn::TPATH>().path
                                                                    : derived->typeSpec.as<Absyn::TPATH_ARGS>().path;
      r = Lookup::lookupClass(r.cache, r.env, base, false);
    }
  } catch (const Failure&) {
  }
  return false;
}

// The flows of the short connector definitions among the components.
void addBasicFlows(const Env::Cache& cache, const Env::Env& env, bool outside,
                   std::vector<DAE::ComponentRef>& candidates) {
  for (const Env::BasicConnector& c : Env::localBasicConnectors(env, outside))
    if (flowConnector(cache, env, c)) candidates.push_back(c.ref);
}

// The constant positions of a reference's last subscripts, when each is one.
std::optional<std::vector<long>> constantPosition(const DAE::ComponentRef& cref) {
  std::vector<DAE::Subscript> subs = Exp::crefLastSubs(cref);
  if (subs.empty()) return std::nullopt;
  std::vector<long> position;
  for (const DAE::Subscript& s : subs) {
    const DAE::INDEX* index = s.is<DAE::INDEX>();
    const DAE::ICONST* i = index ? index->exp.is<DAE::ICONST>() : nullptr;
    if (!i) return std::nullopt;
    position.push_back(i->value);
  }
  return position;
}

// An array of a short flow connector (F f[2], connector F = flow Real) is
// one variable whose elements are connected one by one (connect(i.f,
// z.f[2])): those connected elements are taken off it here, and only the
// others get zero flows. A reference to the whole array, or one at a
// position not known here, connects it whole, as for every other flow.
std::vector<std::pair<DAE::ComponentRef, std::vector<std::vector<long>>>> connectedElements(
    const std::vector<DAE::ComponentRef>& basics, std::vector<DAE::ComponentRef>& connected) {
  std::vector<std::pair<DAE::ComponentRef, std::vector<std::vector<long>>>> partly;
  if (basics.empty()) return partly;
  std::vector<bool> whole(basics.size(), false);
  std::vector<std::vector<std::vector<long>>> elements(basics.size());
  std::vector<DAE::ComponentRef> rest;
  for (const DAE::ComponentRef& c : connected) {
    const DAE::ComponentRef stripped = Exp::crefStripLastSubs(c);
    std::optional<std::vector<long>> position = constantPosition(c);
    bool taken = false;
    for (size_t i = 0; i < basics.size() && !taken; ++i) {
      if (!Exp::crefEqual(basics[i], stripped)) continue;
      taken = true;
      if (position)
        elements[i].push_back(*position);
      else
        whole[i] = true;
    }
    if (!taken) rest.push_back(c);
  }
  for (size_t i = 0; i < basics.size(); ++i) {
    if (whole[i] || elements[i].empty()) {
      if (whole[i]) rest.push_back(basics[i]);
      continue;
    }
    partly.emplace_back(basics[i], std::move(elements[i]));
  }
  connected = std::move(rest);
  return partly;
}

}  // namespace

std::vector<DAE::ComponentRef> getInsideFlowVariables(const Sets& sets) {
  std::vector<DAE::ComponentRef> out;
  for (const auto& set : sets.setList.toVector()) {
    if (auto f = set.is<FLOW>()) {
      for (const auto& m : f->members)
        if (m.face == Face::INSIDE) out.push_back(m.cref);
    }
  }
  return out;
}

DAE::ComponentRef removePrefixOnNonOuter(const DAE::ComponentRef& cref, Absyn::InnerOuter io,
                                         const Prefix::Prefix& prefix) {
  if (outerPrefix(io)) return cref;
  // At the top class there is no prefix to remove.
  if (prefix.is<Prefix::NOPRE>()) return cref;
  return Exp::crefStripPrefix(cref, Prefix::prefixToCref(prefix));
}

std::vector<DAE::ComponentRef> getOuterConnectFlowVariables(
    const Sets& sets, const std::vector<DAE::ComponentRef>& flowVars, const Prefix::Prefix& prefix) {
  std::vector<DAE::ComponentRef> out;
  if (sets.outerConnections.empty()) return out;
  // A reference is a prefix of, or equal to, only references of its own
  // identKey, except in the Modelica output mode: the variables, and those
  // taken, are grouped by it, in their order.
  const bool grouped = !ZubOptions::modelicaOutput();
  std::unordered_map<std::string, std::vector<size_t>> varsByKey;
  std::unordered_map<std::string, std::vector<size_t>> takenByKey;
  if (grouped)
    for (size_t i = 0; i < flowVars.size(); ++i) varsByKey[identKey(flowVars[i])].push_back(i);
  std::vector<size_t> everyVar;
  std::vector<size_t> everyTaken;
  auto addUnder = [&](const DAE::ComponentRef& ref) {
    const std::vector<size_t>* vars = &everyVar;
    if (grouped) {
      auto it = varsByKey.find(identKey(ref));
      if (it == varsByKey.end()) return;
      vars = &it->second;
    } else if (everyVar.size() != flowVars.size()) {
      for (size_t i = everyVar.size(); i < flowVars.size(); ++i) everyVar.push_back(i);
    }
    for (size_t i : *vars) {
      const DAE::ComponentRef& v = flowVars[i];
      if (!Exp::crefPrefixOf(ref, v)) continue;
      std::vector<size_t>& taken = grouped ? takenByKey[identKey(v)] : everyTaken;
      bool present = false;
      for (size_t j : taken) present = present || Exp::crefEqual(out[j], v);
      if (present) continue;
      taken.push_back(out.size());
      out.push_back(v);
    }
  };
  // A side that an enclosing instance's inner replaced (an outer root.port
  // of a step inside e, now e.root.port under its unique name) is the
  // inner's connector: the connection waiting above still reaches it, so
  // the instance that holds the inner gives it no zero flow of its own.
  auto side = [&](const DAE::ComponentRef& ref, Absyn::InnerOuter io) {
    const DAE::ComponentRef named =
        io == Absyn::InnerOuter::INNER ? DAEUtil::unNameInnerouterUniqueCref(ref, DAEUtil::UNIQUEIO) : ref;
    return removePrefixOnNonOuter(named, io, prefix);
  };
  for (const auto& oc : sets.outerConnections) {
    DAE::ComponentRef r1 = side(oc.ref1, oc.innerOuter1);
    DAE::ComponentRef r2 = side(oc.ref2, oc.innerOuter2);
    addUnder(r1);
    addUnder(r2);
  }
  return out;
}

std::vector<DAE::ComponentRef> removeVariables(const std::vector<DAE::ComponentRef>& flowVars,
                                               const std::vector<DAE::ComponentRef>& removed) {
  // Candidates by text, so that each removal finds its first equal candidate
  // without a walk over all of them.
  std::unordered_map<std::string, std::vector<size_t>> byText;
  for (size_t i = 0; i < flowVars.size(); ++i)
    byText[Exp::printComponentRefStr(flowVars[i])].push_back(i);
  std::vector<bool> gone(flowVars.size(), false);
  for (const auto& r : removed) {
    auto it = byText.find(Exp::printComponentRefStr(r));
    if (it == byText.end()) continue;
    for (size_t i : it->second) {
      if (!gone[i] && Exp::crefEqual(flowVars[i], r)) {
        gone[i] = true;
        break;
      }
    }
  }
  std::vector<DAE::ComponentRef> out;
  for (size_t i = 0; i < flowVars.size(); ++i)
    if (!gone[i]) out.push_back(flowVars[i]);
  return out;
}

std::vector<DAE::ComponentRef> removeUnconnectedDeletedComponents(
    const std::vector<DAE::ComponentRef>& flowVars, const Sets& sets, const Prefix::Prefix& prefix) {
  if (sets.deletedComponents.empty()) return flowVars;
  std::vector<DAE::ComponentRef> kept;
  for (const auto& v : flowVars) {
    bool under = prefix.is<Prefix::NOPRE>()
                     ? sets.deletedComponents.covers(v)
                     : sets.deletedComponents.covers(Exp::joinCrefs(Prefix::prefixToCref(prefix), v));
    if (!under) kept.push_back(v);
  }
  return kept;
}

std::vector<DAE::Element> generateZeroflowArrayEquations(const DAE::ComponentRef& cref,
                                                         const std::vector<long>& dims,
                                                         const DAE::Exp& rhs) {
  std::vector<DAE::Element> out;
  for (const auto& tuple : generateSubscriptList(dims)) {
    DAE::ComponentRef element = Exp::subscriptCref(cref, Exp::intSubscripts(tuple));
    out.push_back(DAE::EQUATION{DAE::CREF{element, DAE::ET_REAL{}}, rhs, DAE::emptyElementSource});
  }
  return out;
}

namespace {

// The zero-flow equations of the elements of an array of a short flow
// connector that no connection reaches, in the order of the elements.
void unconnectedElementEquations(Env::Cache& cache, const DAE::ComponentRef& v,
                                 const std::vector<std::vector<long>>& connected,
                                 const Env::Env& env, const Prefix::Prefix& prefix,
                                 std::vector<DAE::Element>& out) {
  Lookup::VarResult r = Lookup::lookupVar(cache, env, v);
  cache = r.cache;
  if (!Types::isArray(r.type)) return;
  const std::vector<long> dims = Types::getDimensionSizes(r.type);
  // A position short of the array's dimensions (a row) connects it whole.
  for (const auto& position : connected)
    if (position.size() != dims.size()) return;
  const DAE::ComponentRef ref = Prefix::prefixCref(prefix, v);
  for (const auto& tuple : generateSubscriptList(dims)) {
    if (std::find(connected.begin(), connected.end(), tuple) != connected.end()) continue;
    DAE::ComponentRef element = Exp::subscriptCref(ref, Exp::intSubscripts(tuple));
    out.push_back(DAE::EQUATION{DAE::CREF{element, DAE::ET_REAL{}}, DAE::RCONST{0.0}, DAE::emptyElementSource});
  }
}

}  // namespace

std::pair<Env::Cache, DAE::DAElist> generateZeroflowEquations(
    const Env::Cache& cache, const std::vector<DAE::ComponentRef>& flowVars, const Env::Env& env,
    const Prefix::Prefix& prefix) {
  Env::Cache c = cache;
  DAE::DAElist dae{{}, DAEUtil::avlTreeNew()};
  for (const auto& v : flowVars) {
    Lookup::VarResult r = Lookup::lookupVar(c, env, v);
    c = r.cache;
    DAE::ComponentRef ref = Prefix::prefixCref(prefix, v);
    if (!Types::isArray(r.type)) {
      dae.elements.push_back(
          DAE::EQUATION{DAE::CREF{ref, DAE::ET_REAL{}}, DAE::RCONST{0.0}, DAE::emptyElementSource});
    } else {
      std::vector<DAE::Element> eqs =
          generateZeroflowArrayEquations(ref, Types::getDimensionSizes(r.type), DAE::RCONST{0.0});
      dae.elements.insert(dae.elements.end(), eqs.begin(), eqs.end());
    }
  }
  return {c, dae};
}

std::pair<Env::Cache, DAE::DAElist> unconnectedFlowEquations(
    const Env::Cache& cache, const Sets& sets, const DAE::DAElist&, const Env::Env& env,
    const Prefix::Prefix& prefix, bool withOutside, const std::vector<DAE::ComponentRef>&) {
  try {
    std::vector<DAE::ComponentRef> candidates;
    std::vector<DAE::ComponentRef> basics;
    std::vector<DAE::ComponentRef> connected;
    if (withOutside) {
      candidates = Env::localOutsideConnectorFlowvars(env);
      std::vector<DAE::ComponentRef> inside = Env::localInsideConnectorFlowvars(env);
      candidates.insert(candidates.end(), inside.begin(), inside.end());
      addBasicFlows(cache, env, true, basics);
      addBasicFlows(cache, env, false, basics);
      candidates.insert(candidates.end(), basics.begin(), basics.end());
      connected = getOuterConnectFlowVariables(sets, candidates, prefix);
      std::vector<DAE::ComponentRef> insideConnected = getInsideFlowVariables(sets);
      connected.insert(connected.end(), insideConnected.begin(), insideConnected.end());
    } else {
      candidates = Env::localInsideConnectorFlowvars(env);
      // Without a component prefix the search gives no equations.
      const auto* p = prefix.is<Prefix::PREFIX>();
      if (!p || !p->compPre.is<Prefix::PRE>()) return {cache, DAE::DAElist{{}, DAEUtil::avlTreeNew()}};
      addBasicFlows(cache, env, false, basics);
      candidates.insert(candidates.end(), basics.begin(), basics.end());
      connected = getOuterConnectFlowVariables(sets, candidates, prefix);
      // The prefix's reference is made only when there is a member to strip
      // it from: most instances have no inside flow members.
      std::vector<DAE::ComponentRef> inside = getInsideFlowVariables(sets);
      if (!inside.empty()) {
        const DAE::ComponentRef pc = Prefix::prefixToCref(prefix);
        for (const auto& v : inside) connected.push_back(Exp::crefStripPrefix(v, pc));
      }
    }
    const auto partly = connectedElements(basics, connected);
    for (auto& c : connected) c = Exp::crefStripLastSubs(c);
    for (const auto& p : partly) connected.push_back(p.first);
    std::vector<DAE::ComponentRef> remaining = removeVariables(candidates, connected);
    remaining = removeUnconnectedDeletedComponents(remaining, sets, prefix);
    const Prefix::Prefix eqPrefix = withOutside ? Prefix::Prefix(Prefix::NOPRE{}) : prefix;
    auto result = generateZeroflowEquations(cache, remaining, env, eqPrefix);
    if (partly.empty()) return result;
    std::vector<DAE::ComponentRef> partlyRefs;
    for (const auto& p : partly) partlyRefs.push_back(p.first);
    partlyRefs = removeUnconnectedDeletedComponents(partlyRefs, sets, prefix);
    for (const auto& p : partly) {
      bool kept = false;
      for (const auto& r : partlyRefs) kept = kept || Exp::crefEqual(r, p.first);
      if (kept) unconnectedElementEquations(result.first, p.first, p.second, env, eqPrefix, result.second.elements);
    }
    return result;
  } catch (const Failure&) {
    return {cache, DAE::DAElist{{}, DAEUtil::avlTreeNew()}};
  }
}

}  // namespace Connect
