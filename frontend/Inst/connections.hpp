// Connect clauses, the connection of connector variables, inner and outer
// components and outer connections.
#pragma once
// Part of frontend/Inst.hpp, which includes it: include that header instead.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Connect.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "frontend/Env.hpp"
#include "frontend/InstanceHierarchy.hpp"
#include "frontend/Prefix.hpp"
#include "model/VarTransform.hpp"
#include "model/SCode.hpp"

namespace Inst {

// What recording a connection gives back: the threaded values and the
// flat-model elements the connection made (assertions of connected
// parameters).
struct ConnectResult {
  Env::Cache cache;
  Env::Env env;
  InstanceHierarchy::InstanceHierarchy ih;
  Connect::Sets sets;
  DAE::DAElist dae;
  ConnectionGraph::ConnectionGraph graph;
};

// ---------------------------------------------------------------------------
// Connect clauses.

// connect(c1, c2) of the class in env: both connectors elaborated, looked
// up, checked and connected. Fails, with its messages queued, when the
// connection is refused.
ConnectResult instConnect(const Env::Cache& cache, const Connect::Sets& sets, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih, const Prefix::Prefix& pre,
                          const Absyn::ComponentRef& c1, const Absyn::ComponentRef& c2, bool impl,
                          const ConnectionGraph::ConnectionGraph& graph);

// The causal connections of one class's equations, gathered while the
// object lives: connectors joined by connect clauses form the sets of the
// class, and a source feeds a set (a connector of a component that is an
// output, or an input of the class itself). Two inputs of components
// connected to each other are accepted when their set has a source. check()
// queues message 49 for each set of such inputs that has none, and message
// 50 (49 when an input of the class is one of them) for each set with two
// sources. Without a live object two inputs are refused where they are
// connected.
class CausalConnections {
 public:
  struct Member {
    std::string name;
    Connect::Face face;
    Absyn::Direction direction;
  };

  CausalConnections();
  CausalConnections(const CausalConnections&) = delete;
  CausalConnections& operator=(const CausalConnections&) = delete;
  ~CausalConnections();
  // The innermost live object, or null.
  static CausalConnections* current();
  // While an object made with true lives, the connections checked are those
  // of a removed conditional component: they are neither recorded nor
  // refused as two inputs.
  class Excluded {
   public:
    explicit Excluded(bool excluded);
    Excluded(const Excluded&) = delete;
    Excluded& operator=(const Excluded&) = delete;
    ~Excluded();
    static bool active();

   private:
    bool saved_;
  };
  // A connection of two connectors of which one at least has a direction.
  void connected(const Member& a, const Member& b);
  // Two inputs of components connected to each other, judged by check().
  void insideInputs(const Member& a, const Member& b);
  void check();

 private:
  std::vector<std::pair<Member, Member>> connections_;
  std::vector<std::pair<Member, Member>> inputs_;
  CausalConnections* outer_;
};

// The faces two connected connectors took in the check of their directions,
// which their fields are checked with; none when they are the faces the
// connection is recorded with.
using DirectionFaces = std::optional<std::pair<Connect::Face, Connect::Face>>;

// Records one accepted connection of two connector variables (references
// relative to the class of pre): in the outer connections, the flow or
// equality sets, as an assertion of two parameters, part by part for arrays
// and records, and in the graph for overconstrained connectors. Fails after
// message 52 when the types do not fit.
ConnectResult connectComponents(const Env::Cache& cache, const Env::Env& env,
                                const InstanceHierarchy::InstanceHierarchy& ih,
                                const Connect::Sets& sets, const Prefix::Prefix& pre,
                                const DAE::ComponentRef& c1, Connect::Face f1,
                                const Types::Type& t1, SCode::Variability vt1,
                                const DAE::ComponentRef& c2, Connect::Face f2,
                                const Types::Type& t2, SCode::Variability vt2, bool flow,
                                Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                                const ConnectionGraph::ConnectionGraph& graph,
                                const DirectionFaces& directionFaces = std::nullopt);
// Whether either prefix makes its connector outer.
bool outerConnection(Absyn::InnerOuter io1, Absyn::InnerOuter io2);
// Which of the two references stand for an outer connector.
std::pair<bool, bool> referOuter(Absyn::InnerOuter io1, Absyn::InnerOuter io2);

// Elements i..n of two connector arrays, each pair connected in index order.
ConnectResult connectArrayComponents(const Env::Cache& cache, const Env::Env& env,
                                     const InstanceHierarchy::InstanceHierarchy& ih,
                                     const Connect::Sets& sets, const Prefix::Prefix& pre,
                                     const DAE::ComponentRef& c1, Connect::Face f1,
                                     const Types::Type& t1, SCode::Variability vt1,
                                     const DAE::ComponentRef& c2, Connect::Face f2,
                                     const Types::Type& t2, SCode::Variability vt2, bool flow,
                                     Absyn::InnerOuter io1, Absyn::InnerOuter io2, long n, long i,
                                     const ConnectionGraph::ConnectionGraph& graph,
                                     const DirectionFaces& directionFaces = std::nullopt);
// The variables of two structured connectors, paired by position.
ConnectResult connectVars(const Env::Cache& cache, const Env::Env& env,
                          const InstanceHierarchy::InstanceHierarchy& ih, const Connect::Sets& sets,
                          const DAE::ComponentRef& c1, Connect::Face f1,
                          const std::vector<Types::Var>& vars1, SCode::Variability vt1,
                          const DAE::ComponentRef& c2, Connect::Face f2,
                          const std::vector<Types::Var>& vars2, SCode::Variability vt2,
                          Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                          const ConnectionGraph::ConnectionGraph& graph,
                          const DirectionFaces& directionFaces = std::nullopt);

// ---------------------------------------------------------------------------
// Connector checks.

// Succeeds when the two may be connected (possibly with a message queued);
// fails otherwise, after its messages. The faces of the two sides are
// decided by assertDifferentFaces, or taken from `faces` when given (the fields
// of two connectors already connected have their connectors' faces).
void checkConnectTypes(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                       const DAE::ComponentRef& c1, const Types::Type& t1,
                       const Types::Attributes& attr1, const DAE::ComponentRef& c2,
                       const Types::Type& t2, const Types::Attributes& attr2,
                       Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                       std::optional<std::pair<Connect::Face, Connect::Face>> faces = std::nullopt);
// Succeeds only when the two references have different directionFaces.
void assertDifferentFaces(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                          const DAE::ComponentRef& c1, const DAE::ComponentRef& c2);
// OUTSIDE for a connector of the class or one inside such a connector,
// INSIDE for a connector of a component; fails for WILD.
Connect::Face componentFace(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                            const DAE::ComponentRef& cref);
// The face a connector takes in the check of two inputs or two outputs:
// its componentFace, but INSIDE for a protected connector of the class
// itself, which the class sets as it sets its components' connectors.
Connect::Face directionFace(const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
                            const DAE::ComponentRef& cref);
// Fails, after message 48, when the type cannot be a connector.
void validConnector(const Types::Type& type);
// Fails, after message 48, when a reference of a basic type names neither a
// component declared with a connector class nor an element of a connector.
void validConnectorComponent(const Env::Cache& cache, const Env::Env& env, const DAE::ComponentRef& cref,
                             const Types::Type& type);
// The direction of a connector of a basic type: the component's own, else
// the one its class was declared with (connector RealInput = input Real,
// short definitions followed); BIDIR when neither gives one.
Absyn::Direction connectorDirection(const Env::Cache& cache, const Env::Env& env, const Types::Type& type,
                                    Absyn::Direction own);
// Whether a connector of a basic type is a flow: its own prefix, else the
// first short definition on the chain from its class that gives one
// (connector F = flow Real[2]).
bool connectorFlow(const Env::Cache& cache, const Env::Env& env, const Types::Type& type, bool own);
// Reports the first subscript reference that is not a parameter or constant.
void checkConstantVariability(const std::vector<Absyn::ComponentRef>& crefs, const Env::Cache& cache,
                              const Env::Env& env, const std::string& statement);
// The connection references equal to cref replaced by cref (its types).
Connect::Sets updateConnectionSetTypes(const Connect::Sets& sets, const DAE::ComponentRef& cref);
std::vector<DAE::ComponentRef> updateConnectionSetTypesCrefs(
    const std::vector<DAE::ComponentRef>& crefs, const DAE::ComponentRef& cref);

// ---------------------------------------------------------------------------
// Inner and outer components.

// The flat model and graph of a component after instantiation: an outer
// component keeps only its variables and the graph from before it.
std::pair<DAE::DAElist, ConnectionGraph::ConnectionGraph> handleInnerOuterEquations(
    Absyn::InnerOuter io, const DAE::DAElist& dae, const ConnectionGraph::ConnectionGraph& graphNew,
    const ConnectionGraph::ConnectionGraph& graphOld);
// An outer component's modifiers with those of its inner component.
std::pair<SCode::Mod, Types::Mod> handleOuterWithModificationOnInner(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Prefix::Prefix& pre, const std::string& name, Absyn::InnerOuter io,
    const SCode::Mod& smod, const Types::Mod& mod, bool impl);
// The reference under which the hierarchy holds the declaration an outer
// name of the instance pre stands for: the nearest enclosing instance's.
std::optional<DAE::ComponentRef> innerDeclarationOf(const InstanceHierarchy::TopInstance& top,
                                                   const Prefix::Prefix& pre, const std::string& name);
// The same reference with the prefix of the instance that declares it.
std::optional<std::pair<DAE::ComponentRef, Prefix::Prefix>> innerDeclarationWithOwner(
    const InstanceHierarchy::TopInstance& top, const Prefix::Prefix& pre, const std::string& name);
std::pair<SCode::Mod, Types::Mod> lookupModificationsOnInner(
    const InstanceHierarchy::TopInstance& top, const Prefix::Prefix& pre, const std::string& name);
// The hierarchy with an inner component entered under its full reference.
InstanceHierarchy::InstanceHierarchy updateInstanceHierarchy(
    const InstanceHierarchy::InstanceHierarchy& ih, const Prefix::Prefix& pre,
    Absyn::InnerOuter io, const std::pair<SCode::Element, Types::Mod>& instance);
// Fails (after error 108 unless checkModel) when the outer variable has no
// inner variable, and when it has several.
void checkMissingInnerDecl2(const DAE::Element& outerVar, const std::vector<DAE::Element>& innerVars);
bool isInnerOuterMatch(const DAE::ComponentRef& x, const DAE::ComponentRef& y);
// The replacements of the outer references that match each inner variable
// by the inner one (its unique name for an inner outer one); fails for an
// inner entry that is not a variable.
VarTransform::VariableReplacements buildInnerOuterRepl(const std::vector<DAE::Element>& innerVars,
                                                       const std::vector<DAE::Element>& outerVars,
                                                       const VarTransform::VariableReplacements& repl);
VarTransform::VariableReplacements buildInnerOuterReplVar(const DAE::Element& innerVar,
                                                          const std::vector<DAE::Element>& outerVars,
                                                          const VarTransform::VariableReplacements& repl);
// The outer connections with their outer references renamed to the inner
// ones: the sources and targets of the replacements, read in step (the set
// itself is not read).
std::vector<Connect::OuterConnect> changeOuterReferences3(
    const std::vector<Connect::OuterConnect>& outerConnects,
    const VarTransform::VariableReplacements& repl, const std::vector<DAE::ComponentRef>& sources, const std::vector<DAE::ComponentRef>& targets);
// INNER stays, OUTER becomes UNSPECIFIED, INNEROUTER becomes INNER.
Absyn::InnerOuter removeOuter(Absyn::InnerOuter io);
// INNER becomes OUTER; the others stay.
Absyn::InnerOuter convertInnerOuterInnerToOuter(Absyn::InnerOuter io);

// ---------------------------------------------------------------------------
// Outer references.

DAE::ComponentRef changeOuterReferences4(const DAE::ComponentRef& cref,
                                         const std::vector<DAE::ComponentRef>& sources,
                                         const std::vector<DAE::ComponentRef>& targets);
// b cut back from its end until it ends in a's last identifier.
DAE::ComponentRef extractCommonPart(const DAE::ComponentRef& a, const DAE::ComponentRef& b);
// Both without the leading identifiers they share.
std::pair<DAE::ComponentRef, DAE::ComponentRef> stripCommonCrefPart(const DAE::ComponentRef& x,
                                                                    const DAE::ComponentRef& y);

// ---------------------------------------------------------------------------
// Outer connections.

struct OuterConnectionsResult {
  std::vector<Connect::OuterConnect> outerConnects;
  Connect::SetList sets;
  Connect::RefList connectionRefs;
  // Always empty.
  std::vector<DAE::ComponentRef> extra;
};
// Resolves the recorded connections whose inner declaration is visible in
// env; the others stay on the list for the enclosing class.
OuterConnectionsResult retrieveOuterConnections2(
    const Env::Cache& cache, const Env::Env& env, const InstanceHierarchy::InstanceHierarchy& ih,
    const Prefix::Prefix& pre, const std::vector<Connect::OuterConnect>& outerConnects,
    const Connect::SetList& sets, const Connect::RefList& connectionRefs,
    bool topCall);
// INSIDE or OUTSIDE of a connector reference from its types.
Connect::Face componentFaceType(const DAE::ComponentRef& cref);
// The references of the connect equations after those already recorded.
Connect::Sets addConnectionCrefs(const Connect::Sets& sets,
                                 const std::vector<SCode::Equation>& equations);
// The reference cut after its first part of connector type.
DAE::ComponentRef extractConnectorPrefix(const DAE::ComponentRef& cref);
// The variables under the connector with the connector reference's types.
DAE::DAElist updateTypesInUnconnectedConnectors2(const DAE::ComponentRef& connector,
                                                 const DAE::DAElist& dae);
DAE::ComponentRef updateCrefTypesWithConnectorPrefix(const DAE::ComponentRef& connector,
                                                     const DAE::ComponentRef& var);

}  // namespace Inst
