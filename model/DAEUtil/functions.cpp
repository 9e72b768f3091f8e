// Joining flat models and the function tree: a height-balanced search tree of
// function elements keyed by the dotted text of their paths. Its listing is
// pre-order, so the order of functions in every printed model follows the
// shape the insertions gave the tree: every insertion and join below is done
// exactly as the model's pieces meet, never by re-inserting a listing.
#include <string>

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

AvlTree joinAvlTrees(const AvlTree& first, const AvlTree& second) {
  if (!second->value && !second->left && !second->right) return first;
  return avlTreeAddLst(avlTreeToList(second), first);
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
