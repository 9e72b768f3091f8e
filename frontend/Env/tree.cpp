// The frame-content tree: a persistent height-balanced search tree from names
// to frame entries. Adding a key copies the nodes on the path to it (and the
// nodes a rotation rebuilds); every other subtree is shared with the old tree.
#include <algorithm>

#include "frontend/Env.hpp"
#include "base/Builtin.hpp"

namespace Env {

namespace {

// An empty tree is a node with neither entry nor children, not a null tree, so each reader of an
// entry has to allow for this form.
bool isEmptyNode(const AVL_NODE& n) { return !n.entry && !n.left && !n.right; }

// Keys order by their bytes, as the C string comparison does.
int compareKeys(const Ident& a, const Ident& b) { return a.compare(b); }

// balance() of the node with new children: a node that stays balanced gets
// its height at once, without building it twice.
AvlTree rebuilt(const AVL_NODE& n, std::optional<AvlTree> left, std::optional<AvlTree> right) {
  // Adding a key raises a subtree by at most one, so the heights differ by at most 2 here and one
  // call of balance is enough.
  const long hl = getHeight(left), hr = getHeight(right);
  if (hl - hr >= -1 && hl - hr <= 1)
    return AVL_NODE{n.entry, std::max(hl, hr) + 1, std::move(left), std::move(right)};
  // n.height may be out of date here; balance works from the children's heights and sets it anew.
  return balance(AVL_NODE{n.entry, n.height, std::move(left), std::move(right)});
}

}  // namespace

AvlTree avlTreeNew() { return AVL_NODE{std::nullopt, 0, std::nullopt, std::nullopt}; }

// Lets the recursion of avlTreeAdd step into a missing child: the empty node it gets there becomes
// a leaf of height 1.
AvlTree createEmptyAvlIfNone(const std::optional<AvlTree>& tree) {
  return tree ? *tree : avlTreeNew();
}

AvlTree avlTreeAdd(const AvlTree& tree, const Ident& key, const Item& item) {
  const AVL_NODE& n = *tree;
  if (isEmptyNode(n)) return AVL_NODE{AvlEntry{key, item}, 1, std::nullopt, std::nullopt};
  if (!n.entry) {
    // A node with children but without entry is malformed.
    print("avlTreeAdd failed\n");
    fail();
  }
  const int c = compareKeys(key, n.entry->key);
  // The stored key stays and only the item is replaced. The heights do not change, and the old
  // tree still holds the old item.
  if (c == 0) return balance(AVL_NODE{AvlEntry{n.entry->key, item}, n.height, n.left, n.right});
  if (c > 0) {
    AvlTree r = avlTreeAdd(createEmptyAvlIfNone(n.right), key, item);
    return rebuilt(n, n.left, std::move(r));
  }
  AvlTree l = avlTreeAdd(createEmptyAvlIfNone(n.left), key, item);
  return rebuilt(n, std::move(l), n.right);
}

// The result points into the tree's own node, so it holds only while a tree keeps that node. An
// empty tree gives null, as its node has no entry.
const Item* avlTreeFind(const AvlTree& tree, const Ident& key) {
  const AVL_NODE* n = &*tree;
  while (n->entry) {
    const int c = compareKeys(key, n->entry->key);
    if (c == 0) return &n->entry->item;
    const std::optional<AvlTree>& next = c > 0 ? n->right : n->left;
    if (!next) return nullptr;
    n = &**next;
  }
  return nullptr;
}

Item avlTreeGet(const AvlTree& tree, const Ident& key) {
  const Item* item = avlTreeFind(tree, key);
  if (!item) fail();
  return *item;
}

AvlTree balance(const AvlTree& node) { return doBalance(differenceInHeight(node), node); }

// A node without an entry skips the first line; with equal heights doBalance2 then fails, and the
// node comes back as it was.
AvlTree doBalance(long difference, const AvlTree& node) {
  if (difference >= -1 && difference <= 1 && node->entry) return computeHeight(node);
  try {
    return doBalance2(difference, node);
  } catch (const Failure&) {
  }
  return node;
}

AvlTree doBalance2(long difference, const AvlTree& node) {
  if (difference < 0) return rotateLeft(doBalance3(node));
  if (difference > 0) return rotateRight(doBalance4(node));
  fail();
}

// A right child that leans left is turned first, as a single rotation would leave the tree uneven.
// Adding a, c, b gives a over c over b: c has difference 1, so b is lifted above c, and rotateLeft
// then puts b on top of a and c.
AvlTree doBalance3(const AvlTree& node) {
  if (node->right && differenceInHeight(*node->right) > 0)
    return setRight(node, rotateRight(*node->right));
  return node;
}

AvlTree doBalance4(const AvlTree& node) {
  if (node->left && differenceInHeight(*node->left) < 0)
    return setLeft(node, rotateLeft(*node->left));
  return node;
}

AvlTree rotateLeft(const AvlTree& node) { return exchangeLeft(getOption(node->right), node); }

AvlTree rotateRight(const AvlTree& node) { return exchangeRight(getOption(node->left), node); }

// child is node's right child; its left subtree holds the keys between the two and moves under
// node. node is balanced first, because the second balance reads its height. For the chain a, b,
// c: a drops to height 1, then b gets height 2.
AvlTree exchangeLeft(const AvlTree& child, const AvlTree& node) {
  AvlTree node2 = balance(setRight(node, child->left));
  return balance(setLeft(child, node2));
}

AvlTree exchangeRight(const AvlTree& child, const AvlTree& node) {
  AvlTree node2 = balance(setLeft(node, child->right));
  return balance(setRight(child, node2));
}

// Keeps the old height, so the result must go through balance or a rotation before its height is
// read.
AvlTree setLeft(const AvlTree& node, const std::optional<AvlTree>& left) {
  return AVL_NODE{node->entry, node->height, left, node->right};
}

AvlTree setRight(const AvlTree& node, const std::optional<AvlTree>& right) {
  return AVL_NODE{node->entry, node->height, node->left, right};
}

std::optional<AvlTree> leftNode(const AvlTree& node) { return node->left; }
std::optional<AvlTree> rightNode(const AvlTree& node) { return node->right; }

long getHeight(const std::optional<AvlTree>& tree) { return tree ? (*tree)->height : 0; }

AvlTree computeHeight(const AvlTree& node) {
  const AVL_NODE& n = *node;
  if (!n.entry) fail();
  const long h = std::max(getHeight(n.left), getHeight(n.right)) + 1;
  // An unchanged height returns the same node, with no new one built.
  if (h == n.height) return node;
  return AVL_NODE{n.entry, h, n.left, n.right};
}

long differenceInHeight(const AvlTree& node) {
  return getHeight(node->left) - getHeight(node->right);
}

AvlTree getOption(const std::optional<AvlTree>& tree) {
  if (!tree) fail();
  return *tree;
}

}  // namespace Env
