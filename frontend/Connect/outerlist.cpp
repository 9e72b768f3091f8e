// The list of outer connections: a chain of nodes, newest first, each node
// holding the indexes of the chain from it on. A reference is placed by its
// first identifier cut by identKey and, when that is a plain identifier
// subscripted by integer constants only (or not at all), by those constants
// (see reflist.cpp): references that Exp::crefEqual relates have the same
// identKey, and two of the constant form the same constants. So the
// connections matching two references of the constant form are those of the
// same two placements and those with a reference of another form under the
// same two identifiers; for a reference of another form, all those under the
// two identifiers. In the Modelica output mode, where that does not hold,
// every node is tested.
#include <algorithm>

#include "frontend/Connect.hpp"
#include "frontend/Connect/PersistentMap.hpp"
#include "frontend/Connect/ident_key.hpp"
#include "base/ZubOptions.hpp"

namespace Connect {

namespace {

using PairKey = std::pair<std::string, std::string>;
// An identifier and its constants; nothing for another form.
using Placement = std::pair<std::string, std::optional<std::vector<long>>>;
using PlacementPair = std::pair<Placement, Placement>;

Placement placementOf(const DAE::ComponentRef& cref) {
  const std::vector<DAE::Subscript>* subs = nullptr;
  const std::string* ident = nullptr;
  if (auto q = cref.is<DAE::CREF_QUAL>()) {
    ident = &q->ident;
    subs = &q->subscripts;
  } else if (auto i = cref.is<DAE::CREF_IDENT>()) {
    ident = &i->ident;
    subs = &i->subscripts;
  }
  Placement p{identKey(cref), std::nullopt};
  if (!ident || p.first.size() != ident->size()) return p;
  std::vector<long> values;
  values.reserve(subs->size());
  for (const DAE::Subscript& s : *subs) {
    const auto* index = s.is<DAE::INDEX>();
    const auto* value = index ? index->exp.is<DAE::ICONST>() : nullptr;
    if (!value) return p;
    values.push_back(value->value);
  }
  p.second = std::move(values);
  return p;
}

PairKey pairKey(const Placement& a, const Placement& b) {
  return a.first < b.first ? PairKey{a.first, b.first} : PairKey{b.first, a.first};
}

PlacementPair placementPair(Placement a, Placement b) {
  if (b < a) std::swap(a, b);
  return {std::move(a), std::move(b)};
}

}  // namespace

struct OuterList::Node {
  OuterConnect connection;
  // Mutable only for the destructor, which unlinks the chain in a loop.
  mutable std::shared_ptr<const Node> next;
  size_t size = 0;
  // Every node by its two identifiers; the nodes of two references of the
  // constant form by their placements; the others by their identifiers.
  PersistentMap<PairKey, SharedList<const Node*>> byIdents;
  PersistentMap<PlacementPair, SharedList<const Node*>> byPlacements;
  PersistentMap<PairKey, SharedList<const Node*>> otherForms;

  Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // A long chain would otherwise be destroyed by one recursive call per node.
  ~Node() {
    std::shared_ptr<const Node> n = std::move(next);
    while (n && n.use_count() == 1) {
      std::shared_ptr<const Node> after = std::move(n->next);
      n = std::move(after);
    }
  }
};

OuterList::OuterList() = default;

OuterList::OuterList(std::shared_ptr<const Node> head) : head_(std::move(head)) {}

OuterList::OuterList(std::initializer_list<OuterConnect> connections)
    : OuterList(std::vector<OuterConnect>(connections)) {}

OuterList::OuterList(const std::vector<OuterConnect>& connections) {
  OuterList out;
  for (auto it = connections.rbegin(); it != connections.rend(); ++it) out = out.pushFront(*it);
  head_ = std::move(out.head_);
}

size_t OuterList::size() const { return head_ ? head_->size : 0; }

bool OuterList::empty() const { return !head_; }

const OuterConnect& OuterList::operator[](size_t i) const {
  const Node* n = head_.get();
  for (; i > 0; --i) n = n->next.get();
  return n->connection;
}

std::vector<OuterConnect> OuterList::toVector() const {
  std::vector<OuterConnect> out;
  out.reserve(size());
  for (const OuterConnect& oc : *this) out.push_back(oc);
  return out;
}

OuterList OuterList::pushFront(const OuterConnect& connection) const {
  auto node = std::make_shared<Node>();
  node->connection = connection;
  node->next = head_;
  node->size = size() + 1;
  if (head_) {
    node->byIdents = head_->byIdents;
    node->byPlacements = head_->byPlacements;
    node->otherForms = head_->otherForms;
  }
  auto add = [&](auto& map, const auto& key) {
    const SharedList<const Node*>* old = map.find(key);
    map = map.insert(key, (old ? *old : SharedList<const Node*>()).pushFront(node.get()));
  };
  Placement p1 = placementOf(connection.ref1), p2 = placementOf(connection.ref2);
  PairKey idents = pairKey(p1, p2);
  add(node->byIdents, idents);
  if (p1.second && p2.second)
    add(node->byPlacements, placementPair(std::move(p1), std::move(p2)));
  else
    add(node->otherForms, idents);
  return OuterList(std::shared_ptr<const Node>(std::move(node)));
}

OuterList OuterList::drop(size_t n) const {
  std::shared_ptr<const Node> p = head_;
  for (; n > 0; --n) p = p->next;
  return OuterList(std::move(p));
}

bool OuterList::holds(const DAE::ComponentRef& c1, const DAE::ComponentRef& c2) const {
  if (!head_) return false;
  if (ZubOptions::modelicaOutput()) {
    for (const OuterConnect& oc : *this)
      if (outerConnectionMatches(oc, c1, c2)) return true;
    return false;
  }
  auto anyMatch = [&](const SharedList<const Node*>* nodes) {
    return nodes && std::any_of(nodes->begin(), nodes->end(), [&](const Node* n) {
             return outerConnectionMatches(n->connection, c1, c2);
           });
  };
  Placement p1 = placementOf(c1), p2 = placementOf(c2);
  PairKey idents = pairKey(p1, p2);
  if (!p1.second || !p2.second) return anyMatch(head_->byIdents.find(idents));
  return anyMatch(head_->byPlacements.find(placementPair(std::move(p1), std::move(p2)))) ||
         anyMatch(head_->otherForms.find(idents));
}

std::optional<std::vector<OuterConnect>> OuterList::before(const OuterList& tail) const {
  if (tail.size() > size()) return std::nullopt;
  std::vector<OuterConnect> out;
  out.reserve(size() - tail.size());
  const Node* n = head_.get();
  for (size_t i = size() - tail.size(); i > 0; --i) {
    out.push_back(n->connection);
    n = n->next.get();
  }
  if (n != tail.head_.get() && !(OuterList(std::shared_ptr<const Node>(head_, n)) == tail)) return std::nullopt;
  return out;
}

const OuterConnect& OuterList::const_iterator::operator*() const { return node_->connection; }

OuterList::const_iterator& OuterList::const_iterator::operator++() {
  node_ = node_->next.get();
  return *this;
}

OuterList::const_iterator OuterList::begin() const { return const_iterator(head_.get()); }

bool operator==(const OuterList& a, const OuterList& b) {
  if (a.size() != b.size()) return false;
  const OuterList::Node* x = a.head_.get();
  const OuterList::Node* y = b.head_.get();
  for (; x != y; x = x->next.get(), y = y->next.get())
    if (!(x->connection == y->connection)) return false;
  return true;
}

}  // namespace Connect
