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
#include "model/Exp.hpp"

#include <algorithm>
#include <cstdint>
#include <new>

namespace DAELow {

// A key and its text, shared by every copy of its node that a persistent
// insertion makes along the path it rebuilds.
struct BinTreeKey {
  long refs;
  DAE::ComponentRef key;
  std::string text;
};

// A node of 64 bytes with counts of its own (not atomic: a tree lives on
// the compiler's thread); the tree's root handle holds one count.
struct BinTreeNode {
  mutable int32_t refs;
  int32_t height;
  long value;
  long seq;  // insertion number of the key
  long size;
  BinTreeKey* key;
  const BinTreeNode* left;   // smaller texts, one count held
  const BinTreeNode* right;  // greater texts, one count held
};

namespace {

// Nodes and keys live in cells of one cache line, taken from slabs and
// handed back to a free list, so that the nodes an insertion rebuilds reuse
// the lines of the nodes the tree it replaced let go. When no cell is in
// use the slabs go back to the heap. Like the counts, the cells belong to
// the compiler's thread.
namespace cells {

constexpr size_t cellSize = 64;
constexpr size_t cellsPerSlab = 255;  // after the slab's link cell

struct Free {
  Free* next;
};
struct Slab {
  Slab* next;
};

Slab* slabs = nullptr;
Free* freeCells = nullptr;
// The cells of the newest slab not yet handed out, in address order.
char* fresh = nullptr;
char* freshEnd = nullptr;
long inUse = 0;

void* take() {
  void* p;
  if (freeCells) {
    p = freeCells;
    freeCells = freeCells->next;
  } else {
    if (fresh == freshEnd) {
      void* block = ::operator new(cellSize * (cellsPerSlab + 1), std::align_val_t{cellSize});
      Slab* slab = static_cast<Slab*>(block);
      slab->next = slabs;
      slabs = slab;
      fresh = static_cast<char*>(block) + cellSize;
      freshEnd = fresh + cellSize * cellsPerSlab;
    }
    p = fresh;
    fresh += cellSize;
  }
  ++inUse;
  return p;
}

void give(void* p) noexcept {
  Free* f = static_cast<Free*>(p);
  f->next = freeCells;
  freeCells = f;
  if (--inUse > 0) return;
  while (slabs) {
    Slab* next = slabs->next;
    ::operator delete(static_cast<void*>(slabs), std::align_val_t{cellSize});
    slabs = next;
  }
  freeCells = nullptr;
  fresh = freshEnd = nullptr;
}

template <class T, class... Args>
T* make(Args&&... args) {
  static_assert(sizeof(T) <= cellSize && alignof(T) <= cellSize);
  void* p = take();
  try {
    return new (p) T{std::forward<Args>(args)...};
  } catch (...) {
    give(p);
    throw;
  }
}

template <class T>
void drop(const T* p) noexcept {
  p->~T();
  give(const_cast<T*>(p));
}

}  // namespace cells

void releaseNode(const BinTreeNode* n) noexcept {
  if (!n || --n->refs > 0) return;
  releaseNode(n->left);
  releaseNode(n->right);
  if (--n->key->refs == 0) cells::drop(n->key);
  cells::drop(n);
}

// One count of a node.
class NodeRef {
  const BinTreeNode* p_ = nullptr;

 public:
  NodeRef() = default;
  explicit NodeRef(const BinTreeNode* adopted) noexcept : p_(adopted) {}
  NodeRef(const NodeRef&) = delete;
  NodeRef& operator=(const NodeRef&) = delete;
  NodeRef(NodeRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  NodeRef& operator=(NodeRef&& o) noexcept {
    if (this != &o) {
      if (p_) releaseNode(p_);
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  ~NodeRef() {
    if (p_) releaseNode(p_);
  }
  const BinTreeNode* get() const noexcept { return p_; }
  const BinTreeNode* operator->() const noexcept { return p_; }
  const BinTreeNode* release() noexcept {
    const BinTreeNode* p = p_;
    p_ = nullptr;
    return p;
  }
};

// A new count of a node held elsewhere.
NodeRef share(const BinTreeNode* n) {
  if (n) ++n->refs;
  return NodeRef(n);
}

long height(const BinTreeNode* n) { return n ? n->height : 0; }
long size(const BinTreeNode* n) { return n ? n->size : 0; }

NodeRef make(const BinTreeNode& from, NodeRef left, NodeRef right) {
  const long h = 1 + std::max(height(left.get()), height(right.get()));
  const long sz = 1 + size(left.get()) + size(right.get());
  ++from.key->refs;
  return NodeRef(cells::make<BinTreeNode>(1, static_cast<int32_t>(h), from.value, from.seq, sz, from.key,
                                         left.release(), right.release()));
}

// The node from over left and right, rebalanced by a single or double
// rotation when one side is two levels higher; each rebuilt node is made once.
NodeRef balance(const BinTreeNode& from, NodeRef left, NodeRef right) {
  const long hl = height(left.get()), hr = height(right.get());
  if (hl > hr + 1) {
    if (height(left->right) > height(left->left)) {
      const BinTreeNode* lr = left->right;
      return make(*lr, make(*left.get(), share(left->left), share(lr->left)), make(from, share(lr->right), std::move(right)));
    }
    return make(*left.get(), share(left->left), make(from, share(left->right), std::move(right)));
  }
  if (hr > hl + 1) {
    if (height(right->left) > height(right->right)) {
      const BinTreeNode* rl = right->left;
      return make(*rl, make(from, std::move(left), share(rl->left)), make(*right.get(), share(rl->right), share(right->right)));
    }
    return make(*right.get(), make(from, std::move(left), share(right->left)), share(right->right));
  }
  return make(from, std::move(left), std::move(right));
}

// The tree from root with the key added: the search path walked down, then
// rebuilt from the new leaf (or the node of the equal text, taking the
// value) up to the root, each level rebalanced.
NodeRef insert(const BinTreeNode* root, const DAE::ComponentRef& key, const std::string& text, long value,
               long seq) {
  // A balanced tree of every key a process can hold is far lower than this.
  constexpr int maxDepth = 128;
  const BinTreeNode* path[maxDepth];
  bool smaller[maxDepth];
  int depth = 0;
  const BinTreeNode* n = root;
  int c = 0;
  while (n) {
    c = n->key->text.compare(text);
    if (c == 0) break;
    if (depth == maxDepth) fail();
    path[depth] = n;
    smaller[depth++] = c > 0;
    n = c > 0 ? n->left : n->right;
  }
  NodeRef sub;
  if (n) {
    BinTreeNode kept = *n;
    kept.value = value;
    sub = make(kept, share(n->left), share(n->right));
  } else {
    BinTreeKey* k = cells::make<BinTreeKey>(1L, key, text);
    try {
      sub = NodeRef(cells::make<BinTreeNode>(1, 1, value, seq, 1L, k, nullptr, nullptr));
    } catch (...) {
      cells::drop(k);
      throw;
    }
  }
  while (depth-- > 0) {
    const BinTreeNode* p = path[depth];
    sub = smaller[depth] ? balance(*p, std::move(sub), share(p->right)) : balance(*p, share(p->left), std::move(sub));
  }
  return sub;
}

const BinTreeNode* find(const BinTreeNode* n, const std::string& text) {
  while (n) {
    const int c = n->key->text.compare(text);
    if (c == 0) return n;
    n = c > 0 ? n->left : n->right;
  }
  return nullptr;
}

}  // namespace

BinTree treeAdd(const BinTree& tree, const DAE::ComponentRef& key, long value) {
  const DAE::ComponentRef k = Exp::convertEnumCref(key);
  const std::string text = Exp::printComponentRefStr(k);
  NodeRef root = insert(tree.root.get(), k, text, value, size(tree.root.get()));
  return BinTree{std::shared_ptr<const BinTreeNode>(root.release(), [](const BinTreeNode* n) { releaseNode(n); })};
}

long treeGet2(const BinTree& tree, const std::string& keyText) {
  if (const BinTreeNode* n = find(tree.root.get(), keyText)) return n->value;
  fail();
}

long treeGet(const BinTree& tree, const DAE::ComponentRef& key) {
  return treeGet2(tree, Exp::printComponentRefStr(key));
}

std::optional<long> treeGetOpt(const BinTree& tree, const DAE::ComponentRef& key) {
  if (const BinTreeNode* n = find(tree.root.get(), Exp::printComponentRefStr(key))) return n->value;
  return std::nullopt;
}

long treeSize(const BinTree& tree) { return size(tree.root.get()); }

std::pair<std::vector<DAE::ComponentRef>, std::vector<long>> bintreeToList(const BinTree& tree) {
  // The keys in text order.
  std::vector<const BinTreeNode*> sorted;
  sorted.reserve(static_cast<size_t>(size(tree.root.get())));
  std::vector<const BinTreeNode*> walk;
  for (const BinTreeNode* n = tree.root.get(); n || !walk.empty();) {
    while (n) {
      walk.push_back(n);
      n = n->left;
    }
    n = walk.back();
    walk.pop_back();
    sorted.push_back(n);
    n = n->right;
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
