// The graph of overconstrained connections: definite and potential roots,
// branches and connections of connectors whose type has an equality
// constraint. After the top class is instantiated the roots of its spanning
// trees are chosen, Connections.isRoot calls become constants and the
// equations of the connections that close cycles are added.
#pragma once

#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "frontend/Connect/SharedList.hpp"
#include "frontend/HashTableCG.hpp"

namespace ConnectionGraph {

struct PotentialRoot {
  DAE::ComponentRef cref;
  double priority;
  bool operator==(const PotentialRoot&) const = default;
};
struct Branch {
  DAE::ComponentRef cref1;
  DAE::ComponentRef cref2;
  bool operator==(const Branch&) const = default;
};
struct Connection {
  DAE::ComponentRef cref1;
  DAE::ComponentRef cref2;
  // The equations that stand for the connection when it is broken.
  std::vector<DAE::Element> equations;
  bool operator==(const Connection&) const = default;
};

// Record CONNECTION_GRAPH. Every list is newest first.
struct ConnectionGraph {
  // Whether connect equations record their connections here.
  bool update;
  Connect::SharedList<DAE::ComponentRef> definiteRoots;
  Connect::SharedList<PotentialRoot> potentialRoots;
  Connect::SharedList<Branch> branches;
  Connect::SharedList<Connection> connections;
  bool operator==(const ConnectionGraph&) const = default;
};
using CONNECTION_GRAPH = ConnectionGraph;

// Recording, and not recording, with four empty lists.
inline const ConnectionGraph EMPTY{true, {}, {}, {}, {}};
inline const ConnectionGraph NOUPDATE_EMPTY{false, {}, {}, {}, {}};

// Runs once, then initialises the modules ConnectionGraph uses.
void initModule();

ConnectionGraph addDefiniteRoot(const ConnectionGraph& graph, const DAE::ComponentRef& root);
ConnectionGraph addPotentialRoot(const ConnectionGraph& graph, const DAE::ComponentRef& root,
                                 double priority);
ConnectionGraph addBranch(const ConnectionGraph& graph, const DAE::ComponentRef& c1,
                          const DAE::ComponentRef& c2);
ConnectionGraph addConnection(const ConnectionGraph& graph, const DAE::ComponentRef& c1,
                              const DAE::ComponentRef& c2,
                              const std::vector<DAE::Element>& equations);

// The roots chosen and the equations of the broken connections added; the
// flat model as it is for an empty graph.
DAE::DAElist handleOverconstrainedConnections(const ConnectionGraph& graph, const DAE::DAElist& dae);

struct ResultGraph {
  std::vector<DAE::ComponentRef> roots;
  std::vector<DAE::Element> broken;
};
ResultGraph findResultGraph(const ConnectionGraph& graph);
std::vector<DAE::Element> evalIsRoot(const std::vector<DAE::ComponentRef>& roots,
                                      const std::vector<DAE::Element>& elements);
std::pair<DAE::Exp, std::vector<DAE::ComponentRef>> evalIsRootHelper(
    const DAE::Exp& exp, const std::vector<DAE::ComponentRef>& roots);

// The union-find table.
DAE::ComponentRef canonical(const HashTableCG::HashTable& table, const DAE::ComponentRef& cref);
std::pair<HashTableCG::HashTable, bool> connectCanonicalComponents(const HashTableCG::HashTable& table,
                                                                   const DAE::ComponentRef& c1,
                                                                   const DAE::ComponentRef& c2);
std::pair<HashTableCG::HashTable, std::vector<DAE::Element>> connectComponents(
    const HashTableCG::HashTable& table, const DAE::ComponentRef& c1, const DAE::ComponentRef& c2,
    const std::vector<DAE::Element>& equations, const std::vector<DAE::Element>& broken);
bool areInSameComponent(const HashTableCG::HashTable& table, const DAE::ComponentRef& c1,
                        const DAE::ComponentRef& c2);
bool ord(const PotentialRoot& a, const PotentialRoot& b);

std::vector<DAE::ComponentRef> getDefiniteRoots(const ConnectionGraph& graph);
std::vector<PotentialRoot> getPotentialRoots(const ConnectionGraph& graph);
std::vector<Branch> getBranches(const ConnectionGraph& graph);
std::vector<Connection> getConnections(const ConnectionGraph& graph);
// "Connections:\n", a line per connection, "Branches:\n", a line per branch.
void printConnectionGraph(const ConnectionGraph& graph);

}  // namespace ConnectionGraph
