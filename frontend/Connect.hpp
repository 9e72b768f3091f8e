// Connection sets: the equality and flow sets that the connect equations of
// one class instance build, the equations they yield, the zero-flow
// equations of unconnected connectors, and the connections of outer
// connectors that are completed where their inner declaration is found.
//
// Sets are values: every operation returns new sets and leaves its argument
// as it was, so a failing case leaves the caller's sets untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/DAE.hpp"
#include "model/Absyn.hpp"
#include "frontend/Connect/RefList.hpp"
#include "frontend/Connect/SharedList.hpp"
#include "frontend/Env.hpp"
#include "frontend/Prefix.hpp"
#include "base/Union.hpp"

namespace Connect {

// The side of a connector in a connection: a connector of a component of the
// class is inside (its flow counts positive in the sum), a connector of the
// class itself outside (negative).
enum class Face : uint8_t { INSIDE, OUTSIDE };

// ---------------------------------------------------------------------------
// Records.

struct EquMember {
  DAE::ComponentRef cref;
  DAE::ElementSource source;
  bool operator==(const EquMember&) const = default;
};
struct FlowMember {
  DAE::ComponentRef cref;
  Face face;
  DAE::ElementSource source;
  bool operator==(const FlowMember&) const = default;
};

struct EQU;
struct FLOW;
// One connection set; the members in the order its equations are written.
struct Set : Union<EQU, FLOW> {
  using Union::Union;
};
// Non-flow variables that must all be equal.
struct EQU {
  std::vector<EquMember> members;
  bool operator==(const EQU&) const = default;
};
// Flow variables whose signed sum is zero.
struct FLOW {
  std::vector<FlowMember> members;
  bool operator==(const FLOW&) const = default;
};
static_assert(Set::numCtors == 2);

// A connection that involves an outer connector, recorded where its connect
// equation was written (scope) with the references relative to that scope.
struct OuterConnect {
  Prefix::Prefix scope;
  DAE::ComponentRef ref1;
  Absyn::InnerOuter innerOuter1;
  Face face1;
  DAE::ComponentRef ref2;
  Absyn::InnerOuter innerOuter2;
  Face face2;
  DAE::ElementSource source;
  bool operator==(const OuterConnect&) const = default;
};
using OUTER_CONNECTION = OuterConnect;

// The outer connections, newest first. Copies share their nodes: putting a
// connection in front takes constant time and leaves the list it was put on
// as it was, and whether a connection of two references is there is answered
// through an index by their first identifiers.
class OuterList {
  struct Node;

 public:
  OuterList();
  // The connections in list order (the first is the newest).
  OuterList(std::initializer_list<OuterConnect> connections);
  explicit OuterList(const std::vector<OuterConnect>& connections);
  size_t size() const;
  bool empty() const;
  // The connection at position i (0 is the newest); i must be below size().
  const OuterConnect& operator[](size_t i) const;
  std::vector<OuterConnect> toVector() const;
  OuterList pushFront(const OuterConnect& connection) const;
  // The list without its first n connections; n must be at most size().
  OuterList drop(size_t n) const;
  // Whether a connection of c1 and c2, in either order, is on the list
  // (outerConnectionMatches).
  bool holds(const DAE::ComponentRef& c1, const DAE::ComponentRef& c2) const;
  // The connections in front of tail when the list ends in connections equal
  // to tail's: the first size() - tail.size() of them.
  std::optional<std::vector<OuterConnect>> before(const OuterList& tail) const;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = OuterConnect;
    using difference_type = std::ptrdiff_t;
    using pointer = const OuterConnect*;
    using reference = const OuterConnect&;
    const_iterator() = default;
    explicit const_iterator(const Node* node) : node_(node) {}
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& o) const { return node_ == o.node_; }

   private:
    const Node* node_ = nullptr;
  };
  const_iterator begin() const;
  const_iterator end() const { return const_iterator(); }

  friend bool operator==(const OuterList& a, const OuterList& b);

 private:
  explicit OuterList(std::shared_ptr<const Node> head);
  std::shared_ptr<const Node> head_;
};

// The list of sets, the most recently created or merged first. Copies share
// their storage; the first set holding a reference is found through an
// index, so building sets is not quadratic in their number.
class SetList {
 public:
  SetList();
  // The sets in list order.
  explicit SetList(const std::vector<Set>& sets);
  size_t size() const;
  bool empty() const;
  std::vector<Set> toVector() const;
  // The first set with a member equal to cref by sameCref.
  std::optional<Set> find(const DAE::ComponentRef& cref) const;
  SetList pushFront(const Set& set) const;
  // This list followed by more.
  SetList append(const std::vector<Set>& more) const;
  // A set of the list with the key of its position: sets with larger keys
  // come first.
  struct Entry {
    long key;
    Set set;
  };
  std::optional<Entry> findEntry(const DAE::ComponentRef& cref) const;
  // The list without the set of that key.
  SetList removeKey(long key) const;
  // The sets with their keys, in list order.
  std::vector<Entry> entries() const;
  // The set of that key replaced by set, which holds the members the old
  // one held and one more, added.
  SetList replaceKeyAdding(long key, const Set& set, const DAE::ComponentRef& added) const;
  friend bool operator==(const SetList& a, const SetList& b);

  struct Impl;

 private:
  explicit SetList(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

// The conditional components whose condition is false, the newest first.
// Copies share their storage; whether one of them is a prefix of a reference
// is answered through an index by first identifier.
class DeletedList {
 public:
  DeletedList();
  DeletedList(std::initializer_list<DAE::ComponentRef> crefs);
  size_t size() const;
  bool empty() const;
  // Newest first.
  std::vector<DAE::ComponentRef> toVector() const;
  DeletedList pushFront(const DAE::ComponentRef& cref) const;
  // Whether Exp::crefPrefixOf(d, cref) holds for one of them, d.
  bool covers(const DAE::ComponentRef& cref) const;
  friend bool operator==(const DeletedList& a, const DeletedList& b);

  struct Impl;

 private:
  explicit DeletedList(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
};

// The connection sets of one class instance (record SETS).
struct Sets {
  SetList setList;
  // References of the connect equations; only carried along here.
  RefList connectionRefs;
  // Conditional components whose condition is false, the newest first.
  DeletedList deletedComponents;
  // Connections of outer connectors, the newest first.
  OuterList outerConnections;
  bool operator==(const Sets&) const = default;
};
using SETS = Sets;

// Same identifiers with equal subscripts, the expression types not compared
// (the equality of set members).
bool sameCref(const DAE::ComponentRef& a, const DAE::ComponentRef& b);

// No sets, no references, no deleted components, no outer connections.
// Never destroyed, like every constant of the value core.
inline const Sets& emptySet = *new Sets{};

// Runs once, then initialises the modules Connect uses.
void initModule();

// ---------------------------------------------------------------------------
// Adding connections. Each fails, leaving the caller's sets, when a
// reference already lies in a set of the other kind.

Sets addEqu(const Sets& sets, const DAE::ComponentRef& c1, const DAE::ComponentRef& c2,
            const DAE::ElementSource& source);
Sets addFlow(const Sets& sets, const DAE::ComponentRef& c1, Face f1, const DAE::ComponentRef& c2,
             Face f2, const DAE::ElementSource& source);
// c1[i] with c2[i] for i from n down to 1; nothing for n <= 0.
Sets addArrayFlow(const Sets& sets, const DAE::ComponentRef& c1, Face f1,
                  const DAE::ComponentRef& c2, Face f2, long n, const DAE::ElementSource& source);
// Every element of c1 with the same element of c2, the last index tuple
// first; nothing for no sizes or a size <= 0.
Sets addMultiArrayEqu(const Sets& sets, const DAE::ComponentRef& c1, const DAE::ComponentRef& c2,
                      const std::vector<long>& dims, const DAE::ElementSource& source);
// The sets unchanged when cond is true; else cref in front of the deleted
// components.
Sets addDeletedComponent(bool cond, const DAE::ComponentRef& cref, const Sets& sets);

// The set holding cref, or a new set of that one member (not in the list).
Set findEquSet(const Sets& sets, const DAE::ComponentRef& cref, const DAE::ElementSource& source);
Set findFlowSet(const Sets& sets, const DAE::ComponentRef& cref, Face face,
                const DAE::ElementSource& source);
// Fails when no member of the set matches cref.
void findInSet(const Set& set, const DAE::ComponentRef& cref);
// The two sets replaced by their union, put first; fails for sets of
// different kinds.
Sets merge(const Sets& sets, const Set& set1, const Set& set2);
bool setsEqual(const Set& set1, const Set& set2);
bool faceEqual(Face f1, Face f2);
Sets removeSet(const Sets& sets, const Set& set);
Sets removeSet2(const Sets& sets, const Set& set1, const Set& set2);
// Index tuples of the sizes, row-major (first index slowest).
std::vector<std::vector<long>> generateSubscriptList(const std::vector<long>& dims);

// Text of the sets for debugging.
std::string printSetsStr(const Sets& sets);
std::string printSetStr(const Set& set);
void printSets(const Sets& sets);

// ---------------------------------------------------------------------------
// Equations of the sets: one equality per neighbouring pair of an equality
// set, one flow sum per flow set, after the members of deleted components
// are taken out. prefix is passed along only.
DAE::DAElist equations(const Sets& sets, const Prefix::Prefix& prefix);
SetList removeComponentInSets(const DAE::ComponentRef& deleted, const SetList& sets);
DAE::DAElist equations2(const Sets& sets);
DAE::DAElist equEquations(const std::vector<EquMember>& members);
DAE::DAElist flowEquations(const std::vector<FlowMember>& members);
DAE::Exp flowSum(const std::vector<FlowMember>& members);
DAE::Exp signFlow(const DAE::ComponentRef& cref, Face face);

// ---------------------------------------------------------------------------
// Zero-flow equations of the flow variables of the scope's connectors that no
// connection reaches (with outside connectors when withOutside, the top
// class). Never fails: a failure inside gives the cache and no equations.
// dae and unused are not read.
std::pair<Env::Cache, DAE::DAElist> unconnectedFlowEquations(
    const Env::Cache& cache, const Sets& sets, const DAE::DAElist& dae, const Env::Env& env,
    const Prefix::Prefix& prefix, bool withOutside, const std::vector<DAE::ComponentRef>& unused);
std::vector<DAE::ComponentRef> getInsideFlowVariables(const Sets& sets);
std::vector<DAE::ComponentRef> getOuterConnectFlowVariables(
    const Sets& sets, const std::vector<DAE::ComponentRef>& flowVars, const Prefix::Prefix& prefix);
DAE::ComponentRef removePrefixOnNonOuter(const DAE::ComponentRef& cref, Absyn::InnerOuter io,
                                         const Prefix::Prefix& prefix);
std::vector<DAE::ComponentRef> removeVariables(const std::vector<DAE::ComponentRef>& flowVars,
                                               const std::vector<DAE::ComponentRef>& removed);
std::vector<DAE::ComponentRef> removeUnconnectedDeletedComponents(
    const std::vector<DAE::ComponentRef>& flowVars, const Sets& sets, const Prefix::Prefix& prefix);
std::pair<Env::Cache, DAE::DAElist> generateZeroflowEquations(
    const Env::Cache& cache, const std::vector<DAE::ComponentRef>& flowVars, const Env::Env& env,
    const Prefix::Prefix& prefix);
std::vector<DAE::Element> generateZeroflowArrayEquations(const DAE::ComponentRef& cref,
                                                         const std::vector<long>& dims,
                                                         const DAE::Exp& rhs);

// ---------------------------------------------------------------------------
// Outer connections.

// The sets with the connection in front of the outer connections, unless
// one with the same two references (in either order) is there.
Sets addOuterConnection(const Prefix::Prefix& scope, const Sets& sets, const DAE::ComponentRef& c1,
                        const DAE::ComponentRef& c2, Absyn::InnerOuter io1, Absyn::InnerOuter io2,
                        Face f1, Face f2, const DAE::ElementSource& source);
bool outerConnectionMatches(const OuterConnect& oc, const DAE::ComponentRef& c1,
                            const DAE::ComponentRef& c2);

struct OuterConnectToSetsResult {
  SetList sets;
  RefList connectionRefs;
  bool added;
};
// Adds the other connector of a resolved outer connection to each set that
// holds variables of the outer one; added tells whether any set took it.
OuterConnectToSetsResult addOuterConnectToSets(const DAE::ComponentRef& c1,
                                               const DAE::ComponentRef& c2, Absyn::InnerOuter io1,
                                               Absyn::InnerOuter io2, Face f1, Face f2,
                                               const SetList& sets,
                                               const RefList& connectionRefs);

}  // namespace Connect
