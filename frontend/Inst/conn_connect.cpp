// A connect clause of a class: both connectors elaborated and looked up,
// checked, given their faces, and connected; a refused clause reports its
// non-constant subscripts.
#include <algorithm>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "frontend/Static.hpp"
#include "model/Types.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "base/ErrorQueue.hpp"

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

// The integer constants a slice subscript lists (an array of them or a
// range of constants); none for any other expression.
std::optional<std::vector<long>> sliceIndices(const DAE::Exp& e) {
  std::vector<long> out;
  if (const auto* a = e.is<DAE::ARRAY>()) {
    for (const DAE::Exp& x : a->elements) {
      const auto* i = x.is<DAE::ICONST>();
      if (!i) return std::nullopt;
      out.push_back(i->value);
    }
    return out;
  }
  if (const auto* r = e.is<DAE::RANGE>()) {
    const auto* start = r->start.is<DAE::ICONST>();
    const auto* stop = r->stop.is<DAE::ICONST>();
    const auto* step = r->step ? r->step->is<DAE::ICONST>() : nullptr;
    if (!start || !stop || (r->step && !step)) return std::nullopt;
    const long by = step ? step->value : 1;
    if (by == 0) return std::nullopt;
    for (long i = start->value; by > 0 ? i <= stop->value : i >= stop->value; i += by) out.push_back(i);
    return out;
  }
  return std::nullopt;
}

constexpr size_t maxSliceElements = 100000;

// The references of the elements a reference with slice subscripts of
// constants names (r[{1,2}].hp gives r[1].hp and r[2].hp); none where a
// subscript is of another kind (a whole dimension, a subscript without a
// value).
std::optional<std::vector<DAE::ComponentRef>> sliceElements(const DAE::ComponentRef& cref) {
  const std::string* ident;
  const DAE::ExpType* type;
  const std::vector<DAE::Subscript>* subs;
  const DAE::ComponentRef* rest = nullptr;
  if (const auto* i = cref.is<DAE::CREF_IDENT>()) {
    ident = &i->ident;
    type = &i->type;
    subs = &i->subscripts;
  } else if (const auto* q = cref.is<DAE::CREF_QUAL>()) {
    ident = &q->ident;
    type = &q->type;
    subs = &q->subscripts;
    rest = &q->rest;
  } else {
    return std::nullopt;
  }
  // Every combination of the indices of this level's subscripts.
  std::vector<std::vector<DAE::Subscript>> levels{{}};
  for (const DAE::Subscript& s : *subs) {
    std::vector<DAE::Subscript> choices;
    if (s.is<DAE::INDEX>()) {
      choices.push_back(s);
    } else if (const auto* sl = s.is<DAE::SLICE>()) {
      std::optional<std::vector<long>> indices = sliceIndices(sl->exp);
      if (!indices) return std::nullopt;
      for (long i : *indices) choices.push_back(DAE::INDEX{DAE::ICONST{i}});
    } else {
      return std::nullopt;
    }
    // Past a bound the connection is taken as it is written.
    if (levels.size() * choices.size() > maxSliceElements) return std::nullopt;
    std::vector<std::vector<DAE::Subscript>> next;
    for (const auto& l : levels)
      for (const DAE::Subscript& c : choices) {
        next.push_back(l);
        next.back().push_back(c);
      }
    levels = std::move(next);
  }
  std::vector<DAE::ComponentRef> rests;
  if (rest) {
    std::optional<std::vector<DAE::ComponentRef>> r = sliceElements(*rest);
    if (!r) return std::nullopt;
    rests = std::move(*r);
  }
  if (levels.size() * std::max<size_t>(rests.size(), 1) > maxSliceElements) return std::nullopt;
  std::vector<DAE::ComponentRef> out;
  for (const auto& l : levels) {
    if (!rest) {
      out.push_back(DAE::CREF_IDENT{*ident, *type, l});
      continue;
    }
    for (const DAE::ComponentRef& r : rests) out.push_back(DAE::CREF_QUAL{*ident, *type, l, r});
  }
  return out;
}

// Whether the connector a connect clause names lies in a removed
// conditional component: the connector itself, or, for a slice of an array
// of components (r.hp of components r[i] whose hp is removed), every
// element of it.
bool removedConnector(const Connect::DeletedList& deleted, const DAE::ComponentRef& cref) {
  if (deleted.empty()) return false;
  if (deleted.covers(cref)) return true;
  std::optional<std::vector<DAE::ComponentRef>> elements = sliceElements(cref);
  if (!elements || elements->empty() || elements->size() == 1) return false;
  for (const DAE::ComponentRef& e : *elements)
    if (!deleted.covers(e)) return false;
  return true;
}

// The first stream variable of a connector type, by its path inside the
// connector (h, or sub.h in a nested connector).
std::optional<std::string> streamVariable(const Types::Type& type) {
  const Types::Type element = Types::flattenArrayTypeOpt(type).first;
  const auto* complex = element.kind.is<Types::T_COMPLEX>();
  if (complex == nullptr) return std::nullopt;
  for (const Types::Var& v : complex->components) {
    if (v.attributes.streamPrefix) return v.name;
    if (std::optional<std::string> inner = streamVariable(v.type)) return v.name + "." + *inner;
  }
  if (complex->baseType) return streamVariable(*complex->baseType);
  return std::nullopt;
}

// Stream variables have no connection of their own yet (neither the sets
// that mix them nor inStream and actualStream): a connection that holds
// one is refused rather than equating them as potentials.
void refuseStreamConnection(const Env::Env& env, const DAE::ComponentRef& k1, const Types::Type& t1,
                            const Absyn::ComponentRef& c1, const Absyn::ComponentRef& c2) {
  std::optional<std::string> h = streamVariable(t1);
  if (!h) return;
  std::string where;
  try {
    if (std::optional<Absyn::Path> path = Env::getEnvPath(env)) where = " of " + Absyn::pathString(*path);
  } catch (const Failure&) {
  }
  Error::addMessage(Error::UNSUPPORTED_LANGUAGE_FEATURE,
                    {"a connection of stream variables (" + Exp::printComponentRefStr(k1) + "." + *h + " in connect(" +
                         Dump::printComponentRefStr(c1) + ", " + Dump::printComponentRefStr(c2) + ")" + where +
                         "; stream connectors and their operators inStream and actualStream are not built)",
                     "keep the stream variable out of the connector and write its balance as equations of the "
                     "model"});
  fail();
}

// A connector argument whose lookup failed inside an expandable
// connector (bus.sig, bus[2].sig[1] with bus of an expandable connector
// class): the expandable connector's reference and the rest of the
// argument after it. The longest prefix that names a variable decides; none
// where it is no expandable connector or nothing resolves. Messages of the
// trials are dropped.
std::optional<std::pair<std::string, std::string>> expandableConnectorPart(const Env::Cache& cache,
                                                                           const Env::Env& env,
                                                                           const Absyn::ComponentRef& c) {
  std::vector<Absyn::ComponentRef> parts;
  for (Absyn::ComponentRef r = c;;) {
    if (const auto* q = r.is<Absyn::CREF_QUAL>()) {
      parts.push_back(Absyn::ComponentRef{Absyn::CREF_IDENT{q->name, q->subScripts}});
      r = q->componentRef;
    } else if (r.is<Absyn::CREF_IDENT>()) {
      parts.push_back(r);
      break;
    } else {
      return std::nullopt;
    }
  }
  auto join = [&](size_t from, size_t to) {
    Absyn::ComponentRef out = parts[to - 1];
    for (size_t k = to - 1; k-- > from;) {
      const auto& i = parts[k].as<Absyn::CREF_IDENT>();
      out = Absyn::ComponentRef{Absyn::CREF_QUAL{i.name, i.subscripts, out}};
    }
    return out;
  };
  for (size_t n = parts.size() - 1; n >= 1; --n) {
    const Absyn::ComponentRef prefix = join(0, n);
    std::optional<Types::Type> type;
    ErrorQueue::setCheckpoint();
    try {
      type = Types::getPropType(std::get<2>(Static::elabCref(cache, env, prefix, false, false)));
    } catch (const Failure&) {
    }
    ErrorQueue::rollBack();
    if (!type) continue;
    const Types::Type element = Types::flattenArrayTypeOpt(*type).first;
    const auto* complex = element.kind.is<Types::T_COMPLEX>();
    const auto* connector = complex ? complex->state.is<ClassInf::CONNECTOR>() : nullptr;
    if (!connector || !connector->isExpandable) return std::nullopt;
    return std::pair{Dump::printComponentRefStr(prefix), Dump::printComponentRefStr(join(n, parts.size()))};
  }
  return std::nullopt;
}

// A connection that failed for a signal an expandable connector does not
// declare: the lookup's messages read like a misspelt name, so the cause is
// said beside them.
void explainExpandableConnection(const Env::Cache& cache, const Env::Env& env, const Absyn::ComponentRef& c1,
                                 const Absyn::ComponentRef& c2) {
  std::string where;
  try {
    if (std::optional<Absyn::Path> path = Env::getEnvPath(env)) where = " of " + Absyn::pathString(*path);
  } catch (const Failure&) {
  }
  for (const Absyn::ComponentRef* c : {&c1, &c2}) {
    std::optional<std::pair<std::string, std::string>> part;
    try {
      part = expandableConnectorPart(cache, env, *c);
    } catch (const Failure&) {
    }
    if (!part) continue;
    Error::addMessage(Error::EXPANDABLE_CONNECTOR_SIGNAL,
                      {part->first, part->second,
                       "connect(" + Dump::printComponentRefStr(c1) + ", " + Dump::printComponentRefStr(c2) + ")" +
                           where});
  }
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
    a1.flowPrefix = connectorFlow(v2.cache, env, v1.type, a1.flowPrefix);
    a2.flowPrefix = connectorFlow(v2.cache, env, v2.type, a2.flowPrefix);
    // A connection with a removed conditional component (checked all the
    // same) has no part in the causality of the class's sets.
    bool removed1 = false, removed2 = false;
    try {
      removed1 = removedConnector(sets.deletedComponents, Prefix::prefixCref(pre, k1));
      removed2 = removedConnector(sets.deletedComponents, Prefix::prefixCref(pre, k2));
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
    // A connection with a removed side is removed with it: it joins
    // nothing, so the connector on the other side is as unconnected as
    // without the connection (no set, no outer connection, no edge of the
    // connection graph).
    if (removed1 || removed2) return ConnectResult{v2.cache, env, ih, sets, DAEUtil::emptyDae, graph};
    refuseStreamConnection(env, k1, v1.type, c1, c2);
    return connectComponents(v2.cache, env, ih, sets1, pre, k1, f1, v1.type, v1.attributes.variability, k2, f2,
                             v2.type, v2.attributes.variability, a1.flowPrefix, io1, io2, graph,
                             checked);
  } catch (const Failure&) {
  }
  explainExpandableConnection(cache, env, c1, c2);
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
