// A sorted map whose copies share their nodes: inserting or erasing builds
// the changed path anew (logarithmic time) and leaves every other copy as it
// was. The index behind the list of connection sets.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>

namespace Connect {

// Keeps a height-balanced binary search tree of immutable nodes. Lookups walk down from the root;
// insert and erase recurse to the key and rebuild the nodes on the way back through balance, while
// subtrees off that path are shared with the older maps. Keys are compared through Less alone, so
// two keys count as equal when neither is less than the other.
template <class K, class V, class Less = std::less<K>>
class PersistentMap {
  struct Node;
  using Ptr = std::shared_ptr<const Node>;
  struct Node {
    K key;
    V value;
    Ptr left;
    Ptr right;
    int height;
  };

 public:
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // The pointer leads into a node and stays valid only while some map still holds that node.
  const V* find(const K& key) const {
    const Node* n = root_.get();
    while (n) {
      if (Less{}(key, n->key)) n = n->left.get();
      else if (Less{}(n->key, key)) n = n->right.get();
      else return &n->value;
    }
    return nullptr;
  }
  // The map with key bound to value (replacing an old binding).
  PersistentMap insert(const K& key, const V& value) const {
    PersistentMap out;
    bool added = false;
    out.root_ = insert(root_, key, value, added);
    out.size_ = size_ + (added ? 1 : 0);
    return out;
  }
  // An absent key leaves the entries and the size as they were, though the path searched is still
  // copied.
  PersistentMap erase(const K& key) const {
    PersistentMap out;
    bool removed = false;
    out.root_ = erase(root_, key, removed);
    out.size_ = size_ - (removed ? 1 : 0);
    return out;
  }
  // f(key, value) for every entry in key order.
  template <class F>
  void forEach(F&& f) const {
    visit(root_.get(), f);
  }

 private:
  static int height(const Ptr& n) { return n ? n->height : 0; }
  static Ptr make(const K& k, const V& v, Ptr l, Ptr r) {
    int h = 1 + std::max(height(l), height(r));
    return std::make_shared<const Node>(Node{k, v, std::move(l), std::move(r), h});
  }
  // Joins two subtrees whose heights differ by at most 2, which is all that one insertion or
  // removal below can cause. With heights 2 and 0 the left child moves up and the result has
  // height 2.
  static Ptr balance(const K& k, const V& v, Ptr l, Ptr r) {
    int hl = height(l), hr = height(r);
    if (hl > hr + 1) {
      // Equal heights, which a removal can leave, must take the single rotation: the double one
      // could leave a node whose sides differ by 2.
      if (height(l->left) >= height(l->right))
        return make(l->key, l->value, l->left, make(k, v, l->right, std::move(r)));
      const Node& lr = *l->right;
      return make(lr.key, lr.value, make(l->key, l->value, l->left, lr.left),
                  make(k, v, lr.right, std::move(r)));
    }
    if (hr > hl + 1) {
      if (height(r->right) >= height(r->left))
        return make(r->key, r->value, make(k, v, std::move(l), r->left), r->right);
      const Node& rl = *r->left;
      return make(rl.key, rl.value, make(k, v, std::move(l), rl.left),
                  make(r->key, r->value, rl.right, r->right));
    }
    return make(k, v, std::move(l), std::move(r));
  }
  static Ptr insert(const Ptr& n, const K& k, const V& v, bool& added) {
    if (!n) {
      added = true;
      return make(k, v, nullptr, nullptr);
    }
    if (Less{}(k, n->key)) return balance(n->key, n->value, insert(n->left, k, v, added), n->right);
    if (Less{}(n->key, k)) return balance(n->key, n->value, n->left, insert(n->right, k, v, added));
    return make(k, v, n->left, n->right);
  }
  // Needs a non-null n. min points into the old tree, which the caller's n keeps alive until the
  // key and value are copied.
  static Ptr eraseMin(const Ptr& n, const Node*& min) {
    if (!n->left) {
      min = n.get();
      return n->right;
    }
    return balance(n->key, n->value, eraseMin(n->left, min), n->right);
  }
  static Ptr erase(const Ptr& n, const K& k, bool& removed) {
    if (!n) return n;
    if (Less{}(k, n->key)) return balance(n->key, n->value, erase(n->left, k, removed), n->right);
    if (Less{}(n->key, k)) return balance(n->key, n->value, n->left, erase(n->right, k, removed));
    removed = true;
    if (!n->left) return n->right;
    if (!n->right) return n->left;
    // With two children, the smallest entry on the right takes the removed place, which keeps the
    // key order.
    const Node* min = nullptr;
    Ptr r = eraseMin(n->right, min);
    return balance(min->key, min->value, n->left, std::move(r));
  }
  template <class F>
  static void visit(const Node* n, F& f) {
    while (n) {
      visit(n->left.get(), f);
      f(n->key, n->value);
      n = n->right.get();
    }
  }

  Ptr root_;
  size_t size_ = 0;
};

}  // namespace Connect
