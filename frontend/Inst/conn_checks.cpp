// Connector checks: which pairs may be connected, which types can be
// connectors, the face of a connector reference, constant subscripts; and
// the element-wise connection of structured and array connectors.
#include <unordered_map>
#include <utility>
#include <unordered_set>

#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "model/ClassInf.hpp"
#include "model/Dump.hpp"
#include "frontend/Inst.hpp"
#include "frontend/Lookup.hpp"
#include "model/Types.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace Inst {

namespace {

// Queues a message and tells the rule it fails. An id without entry in the
// message table makes the queueing fail too; the rule fails either way.
void report(Error::ErrorID id, const std::vector<std::string>& tokens) {
  try {
    Error::addMessage(id, tokens);
  } catch (const Failure&) {
  }
}

// Whether the reference names a protected component of the class itself.
bool protectedOwnComponent(const Env::Env& env, const DAE::ComponentRef& k) {
  const auto* id = k.is<DAE::CREF_IDENT>();
  if (id == nullptr) return false;
  // The nearest frame that holds the name (a for-equation's scope holds
  // only its iterator).
  for (const auto& frame : env) {
    const Env::Item* item = Env::avlTreeFind(frame->classesAndVars, id->ident);
    if (item == nullptr) continue;
    const Env::VAR* var = item->is<Env::VAR>();
    return var != nullptr && var->variable.protected_;
  }
  return false;
}

bool differentFaces(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                    const DAE::ComponentRef& c1, const DAE::ComponentRef& c2) {
  try {
    assertDifferentFaces(env, ih, c1, c2);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

bool equiv(const Types::Type& t1, const Types::Type& t2) {
  try {
    return Types::equivtypes(t1, t2);
  } catch (const Failure&) {
    return false;
  }
}

// Whether the first of two connected connectors is inside.
bool insideFace(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                const DAE::ComponentRef& c1,
                const std::optional<std::pair<Connect::Face, Connect::Face>>& faces) {
  try {
    return (faces ? faces->first : directionFace(env, ih, c1)) == Connect::Face::INSIDE;
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

void checkConnectTypes(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                       const DAE::ComponentRef& c1, const Types::Type& t1,
                       const Types::Attributes& attr1, const DAE::ComponentRef& c2,
                       const Types::Type& t2, const Types::Attributes& attr2,
                       Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                       std::optional<std::pair<Connect::Face, Connect::Face>> faces) {
  const std::string s1 = Exp::printComponentRefStr(c1);
  const std::string s2 = Exp::printComponentRefStr(c2);
  const bool flow1 = attr1.flowPrefix, flow2 = attr2.flowPrefix;
  const bool stream1 = attr1.streamPrefix, stream2 = attr2.streamPrefix;
  const bool bothOuter = ModUtil::isPureOuter(io1) && ModUtil::isPureOuter(io2);
  // Two inputs, or two outputs, are refused unless one is inside and the
  // other outside; the rules after them can still accept the pair.
  auto different = [&] { return faces ? faces->first != faces->second : differentFaces(env, ih, c1, c2); };
  const bool excluded = CausalConnections::Excluded::active();
  CausalConnections* causal = excluded ? nullptr : CausalConnections::current();
  std::optional<std::pair<CausalConnections::Member, CausalConnections::Member>> members;
  if (causal && (attr1.direction != Absyn::Direction::BIDIR || attr2.direction != Absyn::Direction::BIDIR)) {
    try {
      const Connect::Face f1 = faces ? faces->first : directionFace(env, ih, c1);
      const Connect::Face f2 = faces ? faces->second : directionFace(env, ih, c2);
      members.emplace(CausalConnections::Member{s1, f1, attr1.direction},
                      CausalConnections::Member{s2, f2, attr2.direction});
      causal->connected(members->first, members->second);
    } catch (const Failure&) {
      members.reset();
    }
  }
  if (attr1.direction == Absyn::Direction::INPUT && attr2.direction == Absyn::Direction::INPUT && !different()) {
    // Two inputs of components may share a source that another connection
    // of the class brings; two inputs of the class itself never can.
    if (members && members->first.face == Connect::Face::INSIDE)
      causal->insideInputs(members->first, members->second);
    else if (!(excluded && insideFace(env, ih, c1, faces)))
      report(Error::CONNECT_TWO_INPUTS, {s1, s2});
  } else if (attr1.direction == Absyn::Direction::OUTPUT && attr2.direction == Absyn::Direction::OUTPUT &&
           !different())
    report(Error::CONNECT_TWO_OUTPUTS, {s1, s2});
  if (flow1 == flow2 && equiv(t1, t2) && !bothOuter) return;
  if (bothOuter) report(Error::CONNECT_OUTER_OUTER, {s1, s2});
  if (flow1 && !flow2) report(Error::CONNECT_FLOW_TO_NONFLOW, {s1, s2});
  if (!flow1 && flow2) report(Error::CONNECT_FLOW_TO_NONFLOW, {s2, s1});
  if (!flow1 && !flow2) {
    if (stream1 == stream2 && equiv(t1, t2)) return;
    if (!stream1 && stream2) report(Error::CONNECT_STREAM_TO_NONSTREAM, {s2, s1});
    if (stream1 && !stream2) report(Error::CONNECT_STREAM_TO_NONSTREAM, {s1, s2});
  }
  std::optional<std::pair<Types::Type, std::vector<long>>> flat1, flat2;
  try {
    flat1 = Types::flattenArrayType(t1);
    flat2 = Types::flattenArrayType(t2);
  } catch (const Failure&) {
    flat1.reset();
  }
  if (flat1 && flat2) {
    if (!equiv(flat1->first, flat2->first)) {
      try {
        std::string n1 = Types::printConnectorTypeStr(flat1->first).second;
        std::string n2 = Types::printConnectorTypeStr(flat2->first).second;
        report(Error::CONNECT_INCOMPATIBLE_TYPES, {s1, s2, s1, n1, s2, n2});
      } catch (const Failure&) {
      }
    }
    if (flat1->second != flat2->second) report(Error::CONNECTOR_ARRAY_DIFFERENT, {s1, s2});
  }
  if (ZubOptions::debugFlag("failtrace")) {
    Debug::fprintln("failtrace", "- Inst.checkConnectTypes(" + s1 + " <-> " + s2 + " failed");
    Debug::fprint("failtrace", "- check_connect_types(");
    Debug::fprint("failtrace", equiv(t1, t2) ? "types equivalent;" : "types NOT equivalent");
    Debug::fprint("failtrace", s1);
    Debug::fprint("failtrace", " : ");
    Debug::fprint("failtrace", flow1 ? "flow " : " ");
    Debug::fprint("failtrace", Types::unparseType(t1));
    Debug::fprint("failtrace", " <-> ");
    Debug::fprint("failtrace", s2);
    Debug::fprint("failtrace", " : ");
    Debug::fprint("failtrace", flow2 ? "flow " : " ");
    Debug::fprint("failtrace", Types::unparseType(t2));
    Debug::fprint("failtrace", ") failed\n");
  }
  fail();
}

namespace {

CausalConnections*& innermostCausal() {
  static CausalConnections* current = nullptr;
  return current;
}

bool& excludedConnections() {
  static bool excluded = false;
  return excluded;
}

}  // namespace

CausalConnections::Excluded::Excluded(bool excluded) : saved_(excludedConnections()) {
  excludedConnections() = saved_ || excluded;
}

CausalConnections::Excluded::~Excluded() { excludedConnections() = saved_; }

bool CausalConnections::Excluded::active() { return excludedConnections(); }

CausalConnections::CausalConnections() : outer_(innermostCausal()) { innermostCausal() = this; }

CausalConnections::~CausalConnections() { innermostCausal() = outer_; }

CausalConnections* CausalConnections::current() { return innermostCausal(); }

void CausalConnections::connected(const Member& a, const Member& b) { connections_.emplace_back(a, b); }

void CausalConnections::insideInputs(const Member& a, const Member& b) { inputs_.emplace_back(a, b); }

void CausalConnections::check() {
  if (connections_.empty()) return;
  // The sets of the class: connectors joined by its connections, by name.
  std::unordered_map<std::string, std::string> parent;
  // The set's representative, with the path to it shortened on the way.
  auto root = [&](const std::string& n) -> std::string {
    std::string r = n;
    for (auto it = parent.find(r); it != parent.end() && it->second != r; it = parent.find(r)) r = it->second;
    for (std::string m = n; m != r;) {
      std::string& up = parent[m];
      m = std::exchange(up, r);
    }
    return r;
  };
  auto join = [&](const std::string& a, const std::string& b) {
    parent.emplace(a, a);
    parent.emplace(b, b);
    const std::string ra = root(a), rb = root(b);
    if (ra != rb) parent[ra] = rb;
  };
  for (const auto& [a, b] : connections_) join(a.name, b.name);
  auto isSource = [](const Member& m) {
    return (m.direction == Absyn::Direction::OUTPUT && m.face == Connect::Face::INSIDE) ||
           (m.direction == Absyn::Direction::INPUT && m.face == Connect::Face::OUTSIDE);
  };
  // The sources of each set, in the order they were connected; a set in
  // which two outputs of components, or two inputs of the class, were
  // connected to each other had its message with that connection.
  std::unordered_map<std::string, std::vector<Member>> sources;
  std::unordered_set<std::string> reported;
  for (const auto& [a, b] : connections_) {
    const std::string r = root(a.name);
    if (isSource(a) && isSource(b) && a.direction == b.direction) reported.insert(r);
    for (const Member* m : {&a, &b}) {
      if (!isSource(*m)) continue;
      std::vector<Member>& v = sources[r];
      bool known = false;
      for (const Member& k : v) known = known || k.name == m->name;
      if (!known) v.push_back(*m);
    }
  }
  // One message for each set with two sources, naming two of them, and for
  // each set of connected inputs without a source, naming the first pair.
  for (const auto& [a, b] : connections_) {
    const std::string r = root(a.name);
    auto it = sources.find(r);
    if (it == sources.end() || it->second.size() < 2 || !reported.insert(r).second) continue;
    const Member& s1 = it->second[0];
    const Member& s2 = it->second[1];
    const bool outputs = s1.direction == Absyn::Direction::OUTPUT && s2.direction == Absyn::Direction::OUTPUT;
    report(outputs ? Error::CONNECT_TWO_OUTPUTS : Error::CONNECT_TWO_INPUTS, {s1.name, s2.name});
  }
  for (const auto& [a, b] : inputs_) {
    const std::string r = root(a.name);
    if (sources.count(r) != 0 || !reported.insert(r).second) continue;
    report(Error::CONNECT_TWO_INPUTS, {a.name, b.name});
  }
}

void assertDifferentFaces(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                          const DAE::ComponentRef& c1, const DAE::ComponentRef& c2) {
  Connect::Face f1 = directionFace(env, ih, c1);
  Connect::Face f2 = directionFace(env, ih, c2);
  if (f1 == f2) fail();
}

Connect::Face componentFace(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy&,
                            const DAE::ComponentRef& cref) {
  if (cref.is<DAE::CREF_IDENT>()) return Connect::Face::OUTSIDE;
  auto q = cref.is<DAE::CREF_QUAL>();
  if (!q) fail();
  try {
    Lookup::VarResult r =
        Lookup::lookupVar(Env::emptyCache(), env, DAE::CREF_IDENT{q->ident, DAE::ET_OTHER{}, {}});
    if (auto c = r.type.kind.is<Types::T_COMPLEX>(); c && c->state.is<ClassInf::CONNECTOR>())
      return Connect::Face::OUTSIDE;
  } catch (const Failure&) {
  }
  return Connect::Face::INSIDE;
}

Connect::Face directionFace(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                            const DAE::ComponentRef& cref) {
  // The class sets its protected connectors as it sets the connectors of
  // its components (connect(u, uInternal) with a public input u).
  if (protectedOwnComponent(env, cref)) return Connect::Face::INSIDE;
  return componentFace(env, ih, cref);
}

void validConnector(const Types::Type& type) {
  const Types::TType& k = type.kind;
  if (k.is<Types::T_INTEGER>() || k.is<Types::T_REAL>() || k.is<Types::T_STRING>() || k.is<Types::T_BOOL>())
    return;
  if (auto a = k.is<Types::T_ARRAY>()) {
    try {
      validConnector(a->elementType);
      return;
    } catch (const Failure&) {
    }
  } else if (auto c = k.is<Types::T_COMPLEX>()) {
    for (bool expandable : {false, true}) {
      try {
        ClassInf::valid(c->state, SCode::CONNECTOR{expandable});
        return;
      } catch (const Failure&) {
      }
    }
  }
  Error::addMessage(Error::INVALID_CONNECTOR_TYPE, {Types::unparseType(type)});
  fail();
}

namespace {

bool isConnectorClass(const SCode::Class& cls) { return cls->restriction.is<SCode::CONNECTOR>() != nullptr; }

// Whether the class a basic type was declared with is a connector, following
// short definitions (connector RealInput = input Real, or a type on top of
// such a connector). Nothing found is treated as a connector: the check only
// refuses what it can tell is wrong.
bool declaredAsConnector(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, path, false);
    for (int depth = 0; depth < 64; ++depth) {
      if (isConnectorClass(r.cls)) return true;
      const auto* derived = r.cls->classDef.is<SCode::DERIVED>();
      if (!derived) return false;
      Absyn::Path base = derived->typeSpec.is<Absyn::TPATH>() ? derived->typeSpec.as<Absyn::TPATH>().path
                                                               : derived->typeSpec.as<Absyn::TPATH_ARGS>().path;
      r = Lookup::lookupClass(r.cache, r.env, base, false);
    }
  } catch (const Failure&) {
  }
  return true;
}

// The first direction met on the chain of short definitions from the class
// path names; BIDIR when there is none or the chain cannot be followed.
Absyn::Direction declaredDirection(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, path, false);
    for (int depth = 0; depth < 64; ++depth) {
      const auto* derived = r.cls->classDef.is<SCode::DERIVED>();
      if (!derived) break;
      if (derived->attributes.direction != Absyn::Direction::BIDIR) return derived->attributes.direction;
      Absyn::Path base = derived->typeSpec.is<Absyn::TPATH>() ? derived->typeSpec.as<Absyn::TPATH>().path
                                                               : derived->typeSpec.as<Absyn::TPATH_ARGS>().path;
      r = Lookup::lookupClass(r.cache, r.env, base, false);
    }
  } catch (const Failure&) {
  }
  return Absyn::Direction::BIDIR;
}

// Whether a short definition on the chain from the class path names gives
// the flow prefix; false when the chain cannot be followed.
bool declaredFlow(const Env::Cache& cache, const Env::Env& env, const Absyn::Path& path) {
  try {
    Lookup::ClassResult r = Lookup::lookupClass(cache, env, path, false);
    for (int depth = 0; depth < 64; ++depth) {
      const auto* derived = r.cls->classDef.is<SCode::DERIVED>();
      if (!derived) break;
      if (derived->attributes.flowPrefix) return true;
      Absyn::Path base = derived->typeSpec.is<Absyn::TPATH>() ? derived->typeSpec.as<Absyn::TPATH>().path
                                                               : derived->typeSpec.as<Absyn::TPATH_ARGS>().path;
      r = Lookup::lookupClass(r.cache, r.env, base, false);
    }
  } catch (const Failure&) {
  }
  return false;
}

// Whether a reference names an element of a connector: a proper prefix of it
// is a structured connector. A prefix that cannot be looked up counts as one.
bool insideConnector(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref) {
  DAE::ComponentRef prefix = cref;
  while (prefix.is<DAE::CREF_QUAL>()) {
    prefix = Exp::crefStripLastIdent(prefix);
    try {
      Lookup::VarResult r = Lookup::lookupVar(cache, env, prefix);
      Types::Type element = Types::flattenArrayTypeOpt(r.type).first;
      const auto* c = element.kind.is<Types::T_COMPLEX>();
      if (c && c->state.is<ClassInf::CONNECTOR>()) return true;
    } catch (const Failure&) {
      return true;
    }
  }
  return false;
}

}  // namespace

void validConnectorComponent(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                             const Types::Type& type) {
  Types::Type element = Types::flattenArrayTypeOpt(type).first;
  const Types::TType& k = element.kind;
  if (!k.is<Types::T_INTEGER>() && !k.is<Types::T_REAL>() && !k.is<Types::T_STRING>() && !k.is<Types::T_BOOL>())
    return;
  if (!element.path || declaredAsConnector(cache, env, *element.path)) return;
  if (insideConnector(cache, env, cref)) return;
  Error::addMessage(Error::INVALID_CONNECTOR_TYPE, {Types::unparseType(type)});
  fail();
}

Absyn::Direction connectorDirection(const Env::Cache& cache, const Env::Env& env, const Types::Type& type,
                                    Absyn::Direction own) {
  if (own != Absyn::Direction::BIDIR) return own;
  Types::Type element = Types::flattenArrayTypeOpt(type).first;
  const Types::TType& k = element.kind;
  if (!k.is<Types::T_INTEGER>() && !k.is<Types::T_REAL>() && !k.is<Types::T_STRING>() && !k.is<Types::T_BOOL>())
    return own;
  if (!element.path) return own;
  return declaredDirection(cache, env, *element.path);
}

bool connectorFlow(const Env::Cache& cache, const Env::Env& env, const Types::Type& type, bool own) {
  if (own) return true;
  Types::Type element = Types::flattenArrayTypeOpt(type).first;
  const Types::TType& k = element.kind;
  if (!k.is<Types::T_INTEGER>() && !k.is<Types::T_REAL>() && !k.is<Types::T_STRING>() && !k.is<Types::T_BOOL>())
    return false;
  return element.path && declaredFlow(cache, env, *element.path);
}

std::vector<DAE::ComponentRef> updateConnectionSetTypesCrefs(const std::vector<DAE::ComponentRef>& crefs,
                                                             const DAE::ComponentRef& cref) {
  std::vector<DAE::ComponentRef> out = crefs;
  for (auto& c : out)
    if (Exp::crefEqual(c, cref)) c = cref;
  return out;
}

Connect::Sets updateConnectionSetTypes(const Connect::Sets& sets, const DAE::ComponentRef& cref) {
  try {
    Connect::Sets out = sets;
    out.connectionRefs = sets.connectionRefs.update(cref);
    return out;
  } catch (const Failure&) {
    Debug::fprint("failtrace", "- updateConnectionSetTypes failed");
    throw;
  }
}

ConnectResult connectVars(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih, const Connect::Sets& sets,
                          const DAE::ComponentRef& c1, Connect::Face f1,
                          const std::vector<Types::Var>& vars1, SCode::Variability vt1,
                          const DAE::ComponentRef& c2, Connect::Face f2,
                          const std::vector<Types::Var>& vars2, SCode::Variability vt2,
                          Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                          const ConnectionGraph::ConnectionGraph& graph,
                          const DirectionFaces& directionFaces) {
  (void)vt1;
  (void)vt2;
  if (vars1.size() != vars2.size()) fail();
  ConnectResult out{cache, env, ih, sets, DAE::DAElist{{}, DAEUtil::avlTreeNew()}, graph};
  for (size_t k = 0; k < vars1.size(); ++k) {
    const Types::Var& p = vars1[k];
    const Types::Var& q = vars2[k];
    DAE::ExpType et = Types::elabType(p.type);
    DAE::ComponentRef r1 = Exp::extendCref(c1, et, p.name, {});
    DAE::ComponentRef r2 = Exp::extendCref(c2, et, p.name, {});
    // The references arrive with the instance prefix, which the class's
    // environment cannot resolve: a field has the face of its connector.
    checkConnectTypes(env, out.ih, r1, p.type, p.attributes, r2, q.type, q.attributes, io1, io2,
                      directionFaces.value_or(std::make_pair(f1, f2)));
    ConnectResult r = connectComponents(out.cache, env, out.ih, out.sets, Prefix::NOPRE{}, r1, f1, p.type,
                                        p.attributes.variability, r2, f2, q.type, q.attributes.variability,
                                        p.attributes.flowPrefix, io1, io2, out.graph, directionFaces);
    out.cache = r.cache;
    out.ih = r.ih;
    out.sets = r.sets;
    out.graph = r.graph;
    out.dae = DAEUtil::joinDaes(out.dae, r.dae);
  }
  if (vars1.empty()) out.dae = DAEUtil::emptyDae;
  return out;
}

namespace {

// Whether an element of a connected array lies in a removed conditional
// component.
bool removedElement(const Connect::DeletedList& deleted, const Prefix::Prefix& pre, const DAE::ComponentRef& e) {
  if (deleted.empty()) return false;
  try {
    return deleted.covers(Prefix::prefixCref(pre, e));
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace

ConnectResult connectArrayComponents(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const Connect::Sets& sets, const Prefix::Prefix& pre,
                                     const DAE::ComponentRef& c1, Connect::Face f1,
                                     const Types::Type& t1, SCode::Variability vt1,
                                     const DAE::ComponentRef& c2, Connect::Face f2,
                                     const Types::Type& t2, SCode::Variability vt2, bool flow,
                                     Absyn::InnerOuter io1, Absyn::InnerOuter io2, long n, long i,
                                     const ConnectionGraph::ConnectionGraph& graph,
                                     const DirectionFaces& directionFaces) {
  // Elements i..n in index order, each tried once; past n (an empty array)
  // nothing is connected.
  ConnectResult out{cache, env, ih, sets, DAEUtil::emptyDae, graph};
  for (long k = i; k <= n; ++k) {
    std::vector<DAE::Subscript> sub{DAE::INDEX{DAE::ICONST{k}}};
    DAE::ComponentRef e1 = Exp::replaceCrefSliceSub(c1, sub);
    DAE::ComponentRef e2 = Exp::replaceCrefSliceSub(c2, sub);
    // An element in a removed conditional component is not connected: its
    // partner stays as unconnected as without the connection.
    if (removedElement(sets.deletedComponents, pre, e1) || removedElement(sets.deletedComponents, pre, e2))
      continue;
    ConnectResult r = connectComponents(out.cache, env, out.ih, out.sets, pre, e1, f1, t1, vt1, e2, f2, t2,
                                        vt2, flow, io1, io2, out.graph, directionFaces);
    out.cache = r.cache;
    out.ih = r.ih;
    out.sets = r.sets;
    out.graph = r.graph;
    out.dae = DAEUtil::joinDaes(out.dae, r.dae);
  }
  return out;
}

}  // namespace Inst
