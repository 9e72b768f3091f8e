// Connection-graph operations not built yet: each fails.
#include "frontend/ConnectionGraph.hpp"

namespace ConnectionGraph {

// Control does not come back from fail(), so these bodies need no return value. The parameters are
// unnamed because nothing reads them.
ConnectionGraph addDefiniteRoot(const ConnectionGraph&, const DAE::ComponentRef&) { fail(); }
ConnectionGraph addPotentialRoot(const ConnectionGraph&, const DAE::ComponentRef&, double) {
  fail();
}
ConnectionGraph addBranch(const ConnectionGraph&, const DAE::ComponentRef&,
                          const DAE::ComponentRef&) {
  fail();
}
// The arguments come by const reference and the failure comes before any work, so a caller that
// handles it still holds its graph as it was.
ConnectionGraph addConnection(const ConnectionGraph&, const DAE::ComponentRef&,
                              const DAE::ComponentRef&, const std::vector<DAE::Element>&) {
  fail();
}
DAE::DAElist handleOverconstrainedConnections(const ConnectionGraph&, const DAE::DAElist&) {
  fail();
}
ResultGraph findResultGraph(const ConnectionGraph&) { fail(); }
std::vector<DAE::Element> evalIsRoot(const std::vector<DAE::ComponentRef>&,
                                      const std::vector<DAE::Element>&) {
  fail();
}
std::pair<DAE::Exp, std::vector<DAE::ComponentRef>> evalIsRootHelper(
    const DAE::Exp&, const std::vector<DAE::ComponentRef>&) {
  fail();
}
DAE::ComponentRef canonical(const HashTableCG::HashTable&, const DAE::ComponentRef&) { fail(); }
std::pair<HashTableCG::HashTable, bool> connectCanonicalComponents(const HashTableCG::HashTable&,
                                                                   const DAE::ComponentRef&,
                                                                   const DAE::ComponentRef&) {
  fail();
}
std::pair<HashTableCG::HashTable, std::vector<DAE::Element>> connectComponents(
    const HashTableCG::HashTable&, const DAE::ComponentRef&, const DAE::ComponentRef&,
    const std::vector<DAE::Element>&, const std::vector<DAE::Element>&) {
  fail();
}
// Neither true nor false comes back: a caller must not take the failure to mean that the two
// references lie in different components.
bool areInSameComponent(const HashTableCG::HashTable&, const DAE::ComponentRef&,
                        const DAE::ComponentRef&) {
  fail();
}
bool ord(const PotentialRoot&, const PotentialRoot&) { fail(); }
// The getters fail for an empty graph too, instead of returning an empty list, so a caller cannot
// use them to ask whether there are roots, branches or connections.
std::vector<DAE::ComponentRef> getDefiniteRoots(const ConnectionGraph&) { fail(); }
std::vector<PotentialRoot> getPotentialRoots(const ConnectionGraph&) { fail(); }
std::vector<Branch> getBranches(const ConnectionGraph&) { fail(); }
std::vector<Connection> getConnections(const ConnectionGraph&) { fail(); }
// Printing fails as well, so a call added only for tracing ends the caller's path unless the
// failure is caught.
void printConnectionGraph(const ConnectionGraph&) { fail(); }

}  // namespace ConnectionGraph
