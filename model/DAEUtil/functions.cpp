// Joining flat models and the function tree: a height-balanced search tree of
// function elements keyed by the dotted text of their paths. Its listing is
// pre-order, so the order of functions in every printed model follows the
// shape the insertions gave the tree: every insertion and join below is done
// exactly as the model's pieces meet, never by re-inserting a listing.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/DAEUtil.hpp"
#include "base/Builtin.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"
#include "util/Debug.hpp"
#include "model/ModUtil.hpp"

namespace DAEUtil {

using DAE::AvlTree;
using DAE::AVLTREENODE;

const std::vector<DAE::Element>& daeElements(const DAE::DAElist& dae) { return dae.elements; }

const AvlTree& daeFunctionTree(const DAE::DAElist& dae) { return dae.functions; }

DAE::DAElist joinDaes(const DAE::DAElist& first, const DAE::DAElist& second) {
  DAE::DAElist out{first.elements, joinAvlTrees(first.functions, second.functions)};
  out.elements.insert(out.elements.end(), second.elements.begin(), second.elements.end());
  return out;
}

// The elements are concatenated once; the trees are folded from the right,
// as the right fold of joinDaes would join them.
DAE::DAElist joinDaeLst(const std::vector<DAE::DAElist>& daes) {
  if (daes.empty()) fail();
  if (daes.size() == 1) return daes.front();
  size_t total = 0;
  for (const DAE::DAElist& d : daes) total += d.elements.size();
  DAE::DAElist out{{}, daes.back().functions};
  out.elements.reserve(total);
  for (const DAE::DAElist& d : daes) out.elements.insert(out.elements.end(), d.elements.begin(), d.elements.end());
  for (size_t i = daes.size() - 1; i-- > 0;) out.functions = joinAvlTrees(daes[i].functions, out.functions);
  return out;
}

AvlTree avlTreeNew() { return AVLTREENODE{std::nullopt, 0, std::nullopt, std::nullopt}; }

long getHeight(const std::optional<AvlTree>& tree) { return tree ? (*tree)->height : 0; }

AvlTree computeHeight(const AvlTree& node) {
  if (!node->value) fail();
  AVLTREENODE n = *node.operator->();
  n.height = std::max(getHeight(n.left), getHeight(n.right)) + 1;
  return n;
}

long differenceInHeight(const AvlTree& node) { return getHeight(node->left) - getHeight(node->right); }

std::optional<AvlTree> leftNode(const AvlTree& node) { return node->left; }

std::optional<AvlTree> rightNode(const AvlTree& node) { return node->right; }

AvlTree setLeft(const AvlTree& node, const std::optional<AvlTree>& left) {
  AVLTREENODE n = *node.operator->();
  n.left = left;
  return n;
}

AvlTree setRight(const AvlTree& node, const std::optional<AvlTree>& right) {
  AVLTREENODE n = *node.operator->();
  n.right = right;
  return n;
}

AvlTree createEmptyAvlIfNone(const std::optional<AvlTree>& tree) { return tree ? *tree : avlTreeNew(); }

AvlTree rotateLeft(const AvlTree& node) {
  if (!node->right) fail();
  const AvlTree& r = *node->right;
  AvlTree lowered = balance(setRight(node, r->left));
  return balance(setLeft(r, lowered));
}

AvlTree rotateRight(const AvlTree& node) {
  if (!node->left) fail();
  const AvlTree& l = *node->left;
  AvlTree lowered = balance(setLeft(node, l->right));
  return balance(setRight(l, lowered));
}

namespace {

AvlTree doBalance(const AvlTree& node) {
  long d = differenceInHeight(node);
  if (d >= -1 && d <= 1) return computeHeight(node);
  try {
    if (d <= -2) {
      AvlTree n = node;
      if (differenceInHeight(*n->right) > 0) n = setRight(n, rotateRight(*n->right));
      return rotateLeft(n);
    }
    AvlTree n = node;
    if (differenceInHeight(*n->left) < 0) n = setLeft(n, rotateLeft(*n->left));
    return rotateRight(n);
  } catch (const Failure&) {
    // A rotation without the subtree it needs leaves the node as it is.
    return node;
  }
}

}  // namespace

AvlTree balance(const AvlTree& node) {
  try {
    return doBalance(node);
  } catch (const Failure&) {
    print("balance failed\n");
    throw;
  }
}

// Greater by the dotted texts, byte by byte; a prefix orders first.
static bool keyGreater(const Absyn::Path& a, const Absyn::Path& b) {
  return Absyn::pathString(a).compare(Absyn::pathString(b)) > 0;
}

AvlTree avlTreeAdd(const AvlTree& tree, const Absyn::Path& key, const DAE::Element& value) {
  RuntimeOptions::enter("DAEUtil.avlTreeAdd");
  const AVLTREENODE& n = *tree.operator->();
  if (!n.value) {
    if (!n.left && !n.right) return AVLTREENODE{DAE::AVLTREEVALUE{key, value}, 1, std::nullopt, std::nullopt};
    print("avlTreeAdd failed\n");
    fail();
  }
  if (n.value->key == key) {
    AVLTREENODE replaced = n;
    replaced.value = DAE::AVLTREEVALUE{n.value->key, value};
    return balance(replaced);
  }
  try {
    if (keyGreater(key, n.value->key)) {
      try {
        return balance(setRight(tree, avlTreeAdd(createEmptyAvlIfNone(n.right), key, value)));
      } catch (const Failure&) {
        // A failed insertion to the right goes on to the left.
      }
    }
    return balance(setLeft(tree, avlTreeAdd(createEmptyAvlIfNone(n.left), key, value)));
  } catch (const Failure&) {
    print("avlTreeAdd failed\n");
    throw;
  }
}

AvlTree avlTreeAddLst(const std::vector<AvlEntry>& entries, const AvlTree& tree) {
  AvlTree t = tree;
  for (const AvlEntry& e : entries) t = avlTreeAdd(t, e.first, e.second);
  return t;
}

std::vector<AvlEntry> avlTreeToList(const AvlTree& tree) {
  std::vector<AvlEntry> out;
  // Pre-order with an explicit stack: right pushed before left.
  std::vector<AvlTree> stack{tree};
  while (!stack.empty()) {
    AvlTree t = stack.back();
    stack.pop_back();
    if (t->value) out.emplace_back(t->value->key, t->value->value);
    if (t->right) stack.push_back(*t->right);
    if (t->left) stack.push_back(*t->left);
  }
  return out;
}

namespace {

// The dotted texts of two paths compared as pathString's results would be,
// byte by byte, without building them: negative, zero or positive.
int comparePathTexts(const Absyn::Path& a, const Absyn::Path& b) {
  struct Cursor {
    const Absyn::Path* path;
    const std::string* name = nullptr;
    size_t at = 0;
    bool dot = false;  // the separator after name comes next
    explicit Cursor(const Absyn::Path& p) : path(&p) { next(); }
    void next() {  // to the next segment
      for (;;) {
        if (auto fq = path->is<Absyn::FULLYQUALIFIED>()) {
          path = &fq->path;
        } else if (auto q = path->is<Absyn::QUALIFIED>()) {
          name = &q->name, dot = true, at = 0;
          path = &q->path;
          return;
        } else {
          name = &path->as<Absyn::IDENT>().name, dot = false, at = 0;
          path = nullptr;
          return;
        }
      }
    }
    // The next byte, or -1 at the end.
    int take() {
      for (;;) {
        if (name == nullptr) return -1;
        if (at < name->size()) return static_cast<unsigned char>((*name)[at++]);
        if (dot) {
          dot = false;
          if (path != nullptr) next();
          else name = nullptr;
          return '.';
        }
        if (path == nullptr) {
          name = nullptr;
          return -1;
        }
        next();
      }
    }
  };
  Cursor x(a), y(b);
  for (;;) {
    const int cx = x.take(), cy = y.take();
    if (cx != cy) return cx < cy ? -1 : 1;
    if (cx < 0) return 0;
  }
}

// Re-inserting a tree's listing into the empty tree, as joinAvlTrees does
// for an empty first tree, done on the positions of the keys: the tree is a
// search tree whose keys' texts rise strictly in order, so every comparison
// the insertions make is one of positions in that order. The insertions and
// rotations are those of avlTreeAdd and balance, step for step, on one node
// per key; the tree itself is the result when the insertions give it its own
// shape back (they mostly do), a new tree of its entries otherwise. A tree
// of any other kind (a node without value, texts out of order or equal) is
// left to the insertions themselves.
class PositionTree {
 public:
  // The result, or none for a tree of another kind.
  std::optional<AvlTree> reinserted(const AvlTree& tree) {
    nodes_.clear();
    preorder_.clear();
    if (!number(tree, 0)) return std::nullopt;
    for (size_t i = 1; i < nodes_.size(); ++i)
      if (comparePathTexts(nodes_[i - 1]->value->key, nodes_[i]->value->key) >= 0) return std::nullopt;
    const size_t n = nodes_.size();
    left_.assign(n, -1);
    right_.assign(n, -1);
    height_.assign(n, 0);
    int root = -1;
    for (int k : preorder_) root = add(root, k);
    if (sameShape(tree, root)) return tree;
    return build(root);
  }
  // The number of entries of the last tree given.
  size_t entries() const { return nodes_.size(); }

 private:
  static constexpr long maxHeight = 96;
  std::vector<const AVLTREENODE*> nodes_;  // in key order
  std::vector<int> preorder_;              // positions, in listing order
  std::vector<int> left_, right_, height_;

  // Numbers the nodes in key order; false for a node without value or a
  // tree deeper than any balanced one here.
  bool number(const AvlTree& t, long depth) {
    const AVLTREENODE& n = *t.operator->();
    if (!n.value || depth > maxHeight) return false;
    const size_t slot = preorder_.size();
    preorder_.push_back(-1);
    if (n.left && !number(*n.left, depth + 1)) return false;
    preorder_[slot] = static_cast<int>(nodes_.size());
    nodes_.push_back(&n);
    return !n.right || number(*n.right, depth + 1);
  }
  int h(int k) const { return k < 0 ? 0 : height_[k]; }
  int difference(int k) const { return h(left_[k]) - h(right_[k]); }
  int rotateLeft(int k) {
    const int r = right_[k];
    right_[k] = left_[r];
    left_[r] = balance(k);
    return balance(r);
  }
  int rotateRight(int k) {
    const int l = left_[k];
    left_[k] = right_[l];
    right_[l] = balance(k);
    return balance(l);
  }
  int balance(int k) {
    const int d = difference(k);
    if (d >= -1 && d <= 1) {
      height_[k] = std::max(h(left_[k]), h(right_[k])) + 1;
      return k;
    }
    if (d <= -2) {
      if (difference(right_[k]) > 0) right_[k] = rotateRight(right_[k]);
      return rotateLeft(k);
    }
    if (difference(left_[k]) < 0) left_[k] = rotateLeft(left_[k]);
    return rotateRight(k);
  }
  int add(int t, int k) {
    if (t < 0) {
      height_[k] = 1;
      return k;
    }
    if (k > t) right_[t] = add(right_[t], k);
    else left_[t] = add(left_[t], k);
    return balance(t);
  }
  bool sameShape(const AvlTree& t, int k) const {
    const AVLTREENODE& n = *t.operator->();
    if (k < 0 || nodes_[k] != &n || n.height != height_[k]) return false;
    if (n.left.has_value() != (left_[k] >= 0) || n.right.has_value() != (right_[k] >= 0)) return false;
    return (!n.left || sameShape(*n.left, left_[k])) && (!n.right || sameShape(*n.right, right_[k]));
  }
  AvlTree build(int k) const {
    const DAE::AVLTREEVALUE& v = *nodes_[k]->value;
    std::optional<AvlTree> l, r;
    if (left_[k] >= 0) l = build(left_[k]);
    if (right_[k] >= 0) r = build(right_[k]);
    return AVLTREENODE{DAE::AVLTREEVALUE{v.key, v.value}, height_[k], std::move(l), std::move(r)};
  }
};

}  // namespace

namespace {
long entriesJoined = 0;
}  // namespace

long joinedEntries() { return entriesJoined; }

AvlTree joinAvlTrees(const AvlTree& first, const AvlTree& second) {
  if (!second->value && !second->left && !second->right) return first;
#ifndef ZUB_TRACE_BUILD
  // Into the empty tree, the listing's insertions give a tree computed from
  // the keys' positions (the trace prints each insertion: it takes them).
  // The same tree met again (a function's tree reaches the flat model
  // through every level that joins it) gives the result kept for it: the
  // kept trees hold their nodes, so another tree cannot take an address.
  if (!first->value && !first->left && !first->right && !RuntimeOptions::traceFlag()) {
    static PositionTree positions;
    static std::unordered_map<const void*, std::pair<AvlTree, AvlTree>> kept;
    if (auto it = kept.find(second.identity()); it != kept.end()) return it->second.second;
    if (std::optional<AvlTree> r = positions.reinserted(second)) {
      // Bounded by the entries the kept trees hold, as well as by their number.
      static size_t held = 0;
      if (kept.size() >= 4096 || held >= (size_t{1} << 20)) kept.clear(), held = 0;
      held += positions.entries();
      entriesJoined += static_cast<long>(positions.entries());
      kept.emplace(second.identity(), std::make_pair(second, *r));
      return *r;
    }
  }
#endif
  std::vector<AvlEntry> entries = avlTreeToList(second);
  entriesJoined += static_cast<long>(entries.size());
  return avlTreeAddLst(entries, first);
}

DAE::Element avlTreeGet(const AvlTree& tree, const Absyn::Path& key) {
  const AVLTREENODE* n = tree.operator->();
  for (;;) {
    if (!n->value) fail();
    if (ModUtil::pathEqual(n->value->key, key)) return n->value->value;
    if (n->right && keyGreater(key, n->value->key)) {
      try {
        return avlTreeGet(*n->right, key);
      } catch (const Failure&) {
      }
    }
    if (!n->left) fail();
    n = n->left->operator->();
  }
}

static const Absyn::Path& functionPath(const DAE::Element& e) {
  if (auto f = e.is<DAE::FUNCTION>()) return f->path;
  return e.as<DAE::RECORD_CONSTRUCTOR>().path;
}

DAE::DAElist addDaeFunction(const DAE::DAElist& dae) {
  DAE::DAElist out{{}, dae.functions};
  for (const DAE::Element& e : dae.elements) {
    if (elementIsFunction(e)) {
      try {
        out.functions = avlTreeAdd(out.functions, functionPath(e), e);
        continue;
      } catch (const Failure&) {
        // The element stays in the list.
      }
    }
    out.elements.push_back(e);
  }
  return out;
}

std::vector<DAE::Element> getNamedFunction(const Absyn::Path& path, const std::vector<DAE::Element>& elements) {
  for (const DAE::Element& e : elements) {
    if (elementIsFunction(e) && ModUtil::pathEqual(functionPath(e), path)) return {e};
  }
  return {};
}

bool elementIsFunction(const DAE::Element& element) {
  return element.is<DAE::FUNCTION>() || element.is<DAE::RECORD_CONSTRUCTOR>();
}

bool convertInlineTypeToBool(DAE::InlineType inlineType) { return inlineType != DAE::InlineType::NO_INLINE; }

bool isNormalInlineFunc(const DAE::Element& element) {
  auto f = element.is<DAE::FUNCTION>();
  return f && f->inlineType == DAE::InlineType::NORMAL_INLINE;
}

bool isAfterIndexInlineFunc(const DAE::Element& element) {
  auto f = element.is<DAE::FUNCTION>();
  return f && f->inlineType == DAE::InlineType::AFTER_INDEX_INLINE;
}

bool isEqualInlineType(DAE::InlineType a, DAE::InlineType b) { return a == b; }

bool derivativeOrder(const std::pair<long, DAE::DerivativeCond>& a, const std::pair<long, DAE::DerivativeCond>& b) {
  return a.first > b.first;
}

}  // namespace DAEUtil
