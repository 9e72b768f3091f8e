// Building the graph, choosing the roots of its spanning trees with a
// union-find table, and replacing Connections.isRoot calls.
#include "model/DAEUtil.hpp"
#include "model/Exp.hpp"
#include "frontend/ConnectionGraph.hpp"
#include "base/Builtin.hpp"
#include "base/PrintBuffer.hpp"
#include "base/ZubOptions.hpp"
#include "util/Debug.hpp"
#include "util/Util.hpp"

namespace ConnectionGraph {

namespace {

std::string str(const DAE::ComponentRef& c) { return Exp::printComponentRefStr(c); }

// One reference shared by all definite roots as their parent in the table. It is built on the
// first call and never freed, so it stays valid while other static objects are being destroyed.
const DAE::ComponentRef& dummyRoot() {
  static const DAE::ComponentRef& root =
      *new DAE::ComponentRef(DAE::CREF_IDENT{"__DUMMY_ROOT", DAE::ET_INT{}, {}});
  return root;
}

// Only the exact two-part path matches: A.Connections.isRoot fails on its first name, and a path
// with a further part after isRoot fails because the rest must be a plain identifier.
bool isRootPath(const Absyn::Path& p) {
  auto q = p.is<Absyn::QUALIFIED>();
  if (!q || q->name != "Connections") return false;
  auto i = q->path.is<Absyn::IDENT>();
  return i && i->name == "isRoot";
}

// m of a call Connections.isRoot(c), when e is one.
std::optional<bool> isRootCall(const DAE::Exp& e, const std::vector<DAE::ComponentRef>& roots) {
  // An empty result means that e is not such a call and must stay as it is, while false means a
  // call whose argument is not among the roots. Callers must keep the two apart.
  auto call = e.is<DAE::CALL>();
  if (!call || !isRootPath(call->path) || call->arguments.size() != 1) return std::nullopt;
  auto c = call->arguments[0].is<DAE::CREF>();
  if (!c) return std::nullopt;
  for (const auto& r : roots)
    if (Exp::crefEqual(r, c->componentRef)) return true;
  return false;
}

}  // namespace

// The graph passed in is not changed: the caller must keep the returned one, or the root is lost.
// The other add functions work the same way, and none of them tests graph.update, so whether to
// record is decided by the caller.
ConnectionGraph addDefiniteRoot(const ConnectionGraph& graph, const DAE::ComponentRef& root) {
  Debug::fprintln("cgraph", "- ConnectionGraph.addDefiniteRoot(" + str(root) + ")");
  ConnectionGraph g = graph;
  g.definiteRoots = g.definiteRoots.pushFront(root);
  return g;
}

ConnectionGraph addPotentialRoot(const ConnectionGraph& graph, const DAE::ComponentRef& root,
                                 double priority) {
  Debug::fprintln("cgraph", "- ConnectionGraph.addPotentialRoot(" + str(root) + ", " +
                                realString(priority) + ")");
  ConnectionGraph g = graph;
  g.potentialRoots = g.potentialRoots.pushFront(PotentialRoot{root, priority});
  return g;
}

ConnectionGraph addBranch(const ConnectionGraph& graph, const DAE::ComponentRef& c1,
                          const DAE::ComponentRef& c2) {
  Debug::fprintln("cgraph", "- ConnectionGraph.addBranch(" + str(c1) + ", " + str(c2) + ")");
  ConnectionGraph g = graph;
  g.branches = g.branches.pushFront(Branch{c1, c2});
  return g;
}

// The equations are only stored here. They reach the flat model if findResultGraph finds that this
// connection closes a cycle, and are dropped otherwise.
ConnectionGraph addConnection(const ConnectionGraph& graph, const DAE::ComponentRef& c1,
                              const DAE::ComponentRef& c2,
                              const std::vector<DAE::Element>& equations) {
  Debug::fprintln("cgraph", "- ConnectionGraph.addConnection(" + str(c1) + ", " + str(c2) + ")");
  ConnectionGraph g = graph;
  g.connections = g.connections.pushFront(Connection{c1, c2, equations});
  return g;
}

// Follows parent links until a reference has no entry. One that was never added is therefore its
// own representative. The loop ends only because the links form no cycle.
DAE::ComponentRef canonical(const HashTableCG::HashTable& table, const DAE::ComponentRef& cref) {
  DAE::ComponentRef r = cref;
  while (const DAE::ComponentRef* parent = HashTableCG::Ops::lookup(r, table)) r = *parent;
  return r;
}

// Both references must be representatives, as canonical returns them. The link then goes from one
// tree's top to another's, which keeps the table free of cycles. Joining a and b stores b as the
// parent of a, so canonical(a) becomes b.
std::pair<HashTableCG::HashTable, bool> connectCanonicalComponents(const HashTableCG::HashTable& table,
                                                                   const DAE::ComponentRef& c1,
                                                                   const DAE::ComponentRef& c2) {
  if (Exp::crefEqual(c1, c2)) return {table, false};
  return {HashTableCG::add({c1, c2}, table), true};
}

std::pair<HashTableCG::HashTable, std::vector<DAE::Element>> connectComponents(
    const HashTableCG::HashTable& table, const DAE::ComponentRef& c1, const DAE::ComponentRef& c2,
    const std::vector<DAE::Element>& equations, const std::vector<DAE::Element>& broken) {
  auto [t, joined] = connectCanonicalComponents(table, canonical(table, c1), canonical(table, c2));
  if (joined) return {t, broken};
  // The connection closes a cycle: it is broken, and the equations that
  // stand for it join the model, in the order the breaks are found.
  std::vector<DAE::Element> out = broken;
  out.insert(out.end(), equations.begin(), equations.end());
  return {table, out};
}

bool areInSameComponent(const HashTableCG::HashTable& table, const DAE::ComponentRef& c1,
                        const DAE::ComponentRef& c2) {
  try {
    return Exp::crefEqual(canonical(table, c1), canonical(table, c2));
  } catch (const Failure&) {
    return false;
  }
}

// Strict, so two roots of equal priority give false both ways round.
bool ord(const PotentialRoot& a, const PotentialRoot& b) { return a.priority > b.priority; }

ResultGraph findResultGraph(const ConnectionGraph& graph) {
  if (graph.definiteRoots.empty() && graph.potentialRoots.empty() && graph.branches.empty() &&
      graph.connections.empty())
    return {};
  HashTableCG::HashTable table = HashTableCG::emptyHashTable();
  // Linked directly, without canonical, which is right only while no branch or connection is in
  // the table. Two definite roots now share a representative, so a connection between them counts
  // as closing a cycle and is broken.
  for (const auto& root : graph.definiteRoots) table = HashTableCG::add({root, dummyRoot()}, table);
  // Branches go in before the connections, so that a cycle of both is opened at a connection. A
  // branch that closes a cycle itself adds nothing, since it has no equations.
  for (const auto& b : graph.branches) table = connectComponents(table, b.cref1, b.cref2, {}, {}).first;
  std::vector<PotentialRoot> sorted = Util::sort(graph.potentialRoots.toVector(), ord);
  std::vector<DAE::Element> broken;
  // The newest connection is tried first, so the oldest one of a cycle is broken. With a-b, b-c
  // and c-a recorded in that order, c-a links c to a, b-c links b to a, and a-b then finds a on
  // both sides: its equations go to broken.
  for (const auto& c : graph.connections)
    std::tie(table, broken) = connectComponents(table, c.cref1, c.cref2, c.equations, broken);
  std::vector<DAE::ComponentRef> roots = graph.definiteRoots.toVector();
  for (const auto& p : sorted) {
    // A potential root is taken only if its tree does not yet hold the dummy root. Taking it joins
    // the tree to the dummy root, so later candidates of the same tree are skipped. The dummy root
    // needs canonical too: a connection whose first side is a definite root gives the dummy root
    // itself a parent.
    auto [t, joined] =
        connectCanonicalComponents(table, canonical(table, p.cref), canonical(table, dummyRoot()));
    if (!joined) continue;
    table = t;
    roots.insert(roots.begin(), p.cref);
  }
  return {roots, broken};
}

std::pair<DAE::Exp, std::vector<DAE::ComponentRef>> evalIsRootHelper(
    const DAE::Exp& exp, const std::vector<DAE::ComponentRef>& roots) {
  try {
    if (auto m = isRootCall(exp, roots)) return {DAE::BCONST{*m}, roots};
    // The negated call is folded in one step: with a as the only root, not isRoot(a) becomes false
    // and not isRoot(b) becomes true. The roots are handed back unchanged for the traversal to
    // pass on.
    if (auto n = exp.is<DAE::LUNARY>(); n && n->op.is<DAE::NOT>()) {
      if (auto m = isRootCall(n->operand, roots)) return {DAE::BCONST{!*m}, roots};
    }
  } catch (const Failure&) {
  }
  return {exp, roots};
}

std::vector<DAE::Element> evalIsRoot(const std::vector<DAE::ComponentRef>& roots,
                                      const std::vector<DAE::Element>& elements) {
  if (roots.empty()) return elements;
  return DAEUtil::traverseDAE2(elements, evalIsRootHelper, roots).first;
}

DAE::DAElist handleOverconstrainedConnections(const ConnectionGraph& graph, const DAE::DAElist& dae) {
  if (graph.definiteRoots.empty() && graph.potentialRoots.empty() && graph.branches.empty() &&
      graph.connections.empty())
    return dae;
  if (dae.elements.empty()) return DAEUtil::emptyDae;
  try {
    ResultGraph result = findResultGraph(graph);
    Debug::fprintln("cgraph", "Extra equations from connection graph: " +
                                  intString(static_cast<long>(result.broken.size())));
    std::vector<std::string> printed;
    for (const auto& r : result.roots) printed.push_back(str(r));
    Debug::fprintln("cgraph", "Roots:\n" + Util::stringDelimitList(printed, ",\n"));
    if (ZubOptions::debugFlag("cgraph")) {
      DAEUtil::dumpElements(result.broken);
      Debug::fprintln("cgraph", PrintBuffer::contents());
    }
    Debug::fprintln("cgraph", "\n");
    // The equations of the broken connections, and the constraint functions
    // they call among the flat model's functions.
    const DAE::DAElist broken = DAEUtil::addDaeFunction(DAE::DAElist{result.broken, dae.functions});
    // The functions come from broken, which started from those of dae and had the constraint
    // functions added.
    DAE::DAElist out{evalIsRoot(result.roots, dae.elements), broken.functions};
    out.elements.insert(out.elements.end(), broken.elements.begin(), broken.elements.end());
    return out;
  } catch (const Failure&) {
    // The failure is traced and passed on, so the caller never gets a model with only part of the
    // work done.
    Debug::fprintln("cgraph", "- ConnectionGraph.handleOverconstrainedConnections failed");
    throw;
  }
}

std::vector<DAE::ComponentRef> getDefiniteRoots(const ConnectionGraph& graph) {
  return graph.definiteRoots.toVector();
}
std::vector<PotentialRoot> getPotentialRoots(const ConnectionGraph& graph) {
  return graph.potentialRoots.toVector();
}
std::vector<Branch> getBranches(const ConnectionGraph& graph) { return graph.branches.toVector(); }
std::vector<Connection> getConnections(const ConnectionGraph& graph) {
  return graph.connections.toVector();
}

void printConnectionGraph(const ConnectionGraph& graph) {
  ::print("Connections:\n");
  // The lists are walked newest first, so the lines appear in reverse order of recording. Roots
  // are not printed.
  for (const auto& c : graph.connections) ::print("    " + str(c.cref1) + " -- " + str(c.cref2) + "\n");
  ::print("Branches:\n");
  for (const auto& b : graph.branches) ::print("    " + str(b.cref1) + " -- " + str(b.cref2) + "\n");
}

}  // namespace ConnectionGraph
