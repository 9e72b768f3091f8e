// The set of component references keyed by printed text.
//
// The tree is a persistent balanced search tree by text, each key carrying
// the number of keys the tree held when it was inserted. Listing gives the
// pre-order of the plain (unbalanced) search tree that inserting the keys in
// that order builds: that tree is the one whose root is the earliest key and
// whose subtrees are built the same way from the smaller and the greater
// keys, so it is recovered from the keys in text order and their insertion
// numbers in one pass.
#include "backend/DAELow.hpp"
#include "backend/Exp.hpp"

#include <string_view>

namespace DAELow {

// A key and its text, shared by every copy of its node that a persistent
// insertion makes along the path it rebuilds.
struct BinTreeKey {
  DAE::ComponentRef key;
  std::string text;
};

struct BinTreeNode {
  std::shared_ptr<const BinTreeKey> key;
  std::string_view text;  // the key's text, owned by key
  long value;
  long seq;  // insertion number of the key
  long height;
  long size;
  std::shared_ptr<const BinTreeNode> left;   // smaller texts
  std::shared_ptr<const BinTreeNode> right;  // greater texts
};

namespace {

using NodePtr = std::shared_ptr<const BinTreeNode>;

long height(const NodePtr& n) { return n ? n->height : 0; }
long size(const NodePtr& n) { return n ? n->size : 0; }

NodePtr make(const BinTreeNode& from, NodePtr left, NodePtr right) {
  const long h = 1 + std::max(height(left), height(right));
  const long sz = 1 + size(left) + size(right);
  return std::make_shared<const BinTreeNode>(
      BinTreeNode{from.key, from.text, from.value, from.seq, h, sz, std::move(left), std::move(right)});
}

// The node from over left and right, rebalanced by a single or double
// rotation when one side is two levels higher; each rebuilt node is made once.
NodePtr balance(const BinTreeNode& from, NodePtr left, NodePtr right) {
  const long hl = height(left), hr = height(right);
  if (hl > hr + 1) {
    if (height(left->right) > height(left->left)) {
      const NodePtr& lr = left->right;
      return make(*lr, make(*left, left->left, lr->left), make(from, lr->right, std::move(right)));
    }
    return make(*left, left->left, make(from, left->right, std::move(right)));
  }
  if (hr > hl + 1) {
    if (height(right->left) > height(right->right)) {
      const NodePtr& rl = right->left;
      return make(*rl, make(from, std::move(left), rl->left), make(*right, rl->right, right->right));
    }
    return make(*right, make(from, std::move(left), right->left), right->right);
  }
  return make(from, std::move(left), std::move(right));
}

NodePtr insert(const NodePtr& n, const DAE::ComponentRef& key, const std::string& text, long value, long seq) {
  if (!n) {
    auto k = std::make_shared<const BinTreeKey>(BinTreeKey{key, text});
    const std::string_view t = k->text;
    return std::make_shared<const BinTreeNode>(BinTreeNode{std::move(k), t, value, seq, 1, 1, nullptr, nullptr});
  }
  const int c = n->text.compare(text);
  if (c == 0) {
    BinTreeNode kept = *n;
    kept.value = value;
    return make(kept, n->left, n->right);
  }
  if (c > 0) return balance(*n, insert(n->left, key, text, value, seq), n->right);
  return balance(*n, n->left, insert(n->right, key, text, value, seq));
}

const BinTreeNode* find(const NodePtr& root, const std::string& text) {
  const BinTreeNode* n = root.get();
  while (n) {
    const int c = n->text.compare(text);
    if (c == 0) return n;
    n = c > 0 ? n->left.get() : n->right.get();
  }
  return nullptr;
}

}  // namespace

BinTree treeAdd(const BinTree& tree, const DAE::ComponentRef& key, long value) {
  const DAE::ComponentRef k = Exp::convertEnumCref(key);
  const std::string text = Exp::printComponentRefStr(k);
  return BinTree{insert(tree.root, k, text, value, size(tree.root))};
}

long treeGet2(const BinTree& tree, const std::string& keyText) {
  if (const BinTreeNode* n = find(tree.root, keyText)) return n->value;
  fail();
}

long treeGet(const BinTree& tree, const DAE::ComponentRef& key) {
  return treeGet2(tree, Exp::printComponentRefStr(key));
}

std::optional<long> treeGetOpt(const BinTree& tree, const DAE::ComponentRef& key) {
  if (const BinTreeNode* n = find(tree.root, Exp::printComponentRefStr(key))) return n->value;
  return std::nullopt;
}

long treeSize(const BinTree& tree) { return size(tree.root); }

std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> bintreeToList(const BinTree& tree) {
  // The keys in text order.
  std::vector<const BinTreeNode*> sorted;
  sorted.reserve(static_cast<size_t>(size(tree.root)));
  std::vector<const BinTreeNode*> walk;
  for (const BinTreeNode* n = tree.root.get(); n || !walk.empty();) {
    while (n) {
      walk.push_back(n);
      n = n->left.get();
    }
    n = walk.back();
    walk.pop_back();
    sorted.push_back(n);
    n = n->right.get();
  }
  // The insertion-built tree over them: the earliest key of every range is
  // that range's root.
  const size_t count = sorted.size();
  std::vector<long> smaller(count, -1), greater(count, -1);
  std::vector<long> spine;
  for (size_t i = 0; i < count; ++i) {
    long last = -1;
    while (!spine.empty() && sorted[static_cast<size_t>(spine.back())]->seq > sorted[i]->seq) {
      last = spine.back();
      spine.pop_back();
    }
    if (!spine.empty()) greater[static_cast<size_t>(spine.back())] = static_cast<long>(i);
    smaller[i] = last;
    spine.push_back(static_cast<long>(i));
  }
  std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> out;
  out.first.reserve(count);
  out.second.reserve(count);
  if (count == 0) return out;
  std::vector<long> pending{spine.front()};
  while (!pending.empty()) {
    const long i = pending.back();
    pending.pop_back();
    out.first.push_back(sorted[static_cast<size_t>(i)]->key->key);
    out.second.push_back(sorted[static_cast<size_t>(i)]->value);
    if (greater[static_cast<size_t>(i)] >= 0) pending.push_back(greater[static_cast<size_t>(i)]);
    if (smaller[static_cast<size_t>(i)] >= 0) pending.push_back(smaller[static_cast<size_t>(i)]);
  }
  return out;
}

}  // namespace DAELow
