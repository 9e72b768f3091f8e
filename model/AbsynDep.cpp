// The class dependency table on persistent AVL trees keyed by path text.
#include "model/AbsynDep.hpp"

#include <cstring>

#include "base/Builtin.hpp"
#include "model/Error.hpp"
#include "model/ModUtil.hpp"

namespace AbsynDep {

namespace {

// Stores, for each class path, the paths it uses and the paths that use it, in two trees that are
// never changed in place. A change descends from the root in add, copies the nodes on its way and
// rebalances them on the way back, so earlier trees stay valid. Lookups and listings walk
// iteratively from the root. A set of paths is the same tree with empty lists, which is how the
// uses queries return their results. The empty tree is a node without a value, so code must test
// the value before reading a key.
const AVLTREENODE& node(const AvlTree& t) { return t.as<AVLTREENODE>(); }

long height(const std::optional<AvlTree>& t) { return t ? node(*t).height : 0; }

// The height stored in n is ignored and derived from the children, so callers may pass a node
// whose children were just replaced. Children of heights 2 and 1 give 3.
AvlTree withHeight(const AVLTREENODE& n) {
  AVLTREENODE out = n;
  out.height = 1 + std::max(height(n.left), height(n.right));
  return out;
}

AvlTree rotateLeft(const AVLTREENODE& n);
AvlTree rotateRight(const AVLTREENODE& n);

// Inserting A, B, C in that order leaves A with left height 0 and right height 2, so d is -2 and
// one left rotation makes B the root. Inserting A, C, B makes the right child C lean left, so C is
// rotated right first; a single rotation would only move the imbalance to the other side. A side
// that is two levels higher must exist, which is why its child is dereferenced unchecked.
AvlTree balance(const AVLTREENODE& n) {
  const long d = height(n.left) - height(n.right);
  if (d >= -1 && d <= 1) return withHeight(n);
  if (d < -1) {
    AVLTREENODE m = n;
    const AVLTREENODE& r = node(*n.right);
    if (height(r.left) - height(r.right) > 0) m.right = rotateRight(r);
    return rotateLeft(m);
  }
  AVLTREENODE m = n;
  const AVLTREENODE& l = node(*n.left);
  if (height(l.left) - height(l.right) < 0) m.left = rotateLeft(l);
  return rotateRight(m);
}

AvlTree rotateLeft(const AVLTREENODE& n) {
  AVLTREENODE r = node(*n.right);
  AVLTREENODE lowered = n;
  lowered.right = r.left;
  // The lowered node is finished before r, because the height of r is computed from it. Swapping
  // the two balance calls would store a stale height.
  r.left = balance(lowered);
  return balance(r);
}

AvlTree rotateRight(const AVLTREENODE& n) {
  AVLTREENODE l = node(*n.left);
  AVLTREENODE lowered = n;
  lowered.left = l.right;
  l.right = balance(lowered);
  return balance(l);
}

// Keys are ordered by their texts, byte by byte.
int compareKeys(const std::string& a, const Absyn::Path& b) { return std::strcmp(a.c_str(), Absyn::pathString(b).c_str()); }

// Comparing against out rather than list also drops repeats within paths. Merging {B, C} into {A}
// gives {C, B, A}, since each new path goes to the front.
std::vector<Absyn::Path> merged(const std::vector<Absyn::Path>& list, const std::vector<Absyn::Path>& paths) {
  std::vector<Absyn::Path> out = list;
  for (const Absyn::Path& p : paths) {
    bool held = false;
    for (const Absyn::Path& q : out) held = held || ModUtil::pathEqual(p, q);
    if (!held) out.insert(out.begin(), p);
  }
  return out;
}

AvlTree add(const AvlTree& tree, const Absyn::Path& key, const std::string& keyText,
            const std::vector<Absyn::Path>& paths) {
  const AVLTREENODE& n = node(tree);
  // An empty node is where a new key lands, and it becomes a leaf of height 1. An empty node with
  // children breaks the tree's structure, so the insertion stops with a failure.
  if (!n.value) {
    if (n.left || n.right) {
      print("avlTreeAdd failed\n");
      fail();
    }
    return AVLTREENODE{AVLTREEVALUE{key, paths}, 1, std::nullopt, std::nullopt};
  }
  AVLTREENODE m = n;
  // Equality is decided by pathEqual before the texts are compared, and avlTreeFind tests in the
  // same order. The two must stay in step, or a stored key could be searched for on the wrong
  // side.
  if (ModUtil::pathEqual(n.value->key, key)) {
    m.value->value = merged(n.value->value, paths);
    return balance(m);
  }
  // A missing child is replaced by the empty tree, so the recursion ends in the empty-node case
  // above instead of needing a case of its own.
  if (compareKeys(keyText, n.value->key) > 0) m.right = add(n.right ? *n.right : avlTreeNew(), key, keyText, paths);
  else m.left = add(n.left ? *n.left : avlTreeNew(), key, keyText, paths);
  return balance(m);
}

// Removes one fully qualified wrapper at the outermost level, so that getUsesTransitive looks up
// and stores paths in one form.
Absyn::Path unqualified(const Absyn::Path& p) {
  if (const auto* fq = p.is<Absyn::FULLYQUALIFIED>()) return fq->path;
  return p;
}

AvlTree asSet(const std::vector<Absyn::Path>& paths) { return avlAddUses(avlTreeNew(), paths); }

}  // namespace

const AvlTree& avlTreeNew() {
  // The object is never destroyed, so the returned reference stays valid for the rest of the
  // program.
  static const AvlTree* empty = new AvlTree(AVLTREENODE{std::nullopt, 0, std::nullopt, std::nullopt});
  return *empty;
}

AvlTree avlTreeAdd(const AvlTree& tree, const Absyn::Path& key, const std::vector<Absyn::Path>& paths) {
  // The key's text is built once here and handed down, instead of being rebuilt at each level of
  // the descent.
  return add(tree, key, Absyn::pathString(key), paths);
}

std::optional<std::vector<Absyn::Path>> avlTreeFind(const AvlTree& tree, const Absyn::Path& key) {
  // Keys greater than a node's lie only to its right, the others only to its
  // left: a key missing on its side is missing from the tree.
  const std::string text = Absyn::pathString(key);
  const AvlTree* t = &tree;
  while (true) {
    const AVLTREENODE& n = node(*t);
    if (!n.value) return std::nullopt;
    if (ModUtil::pathEqual(n.value->key, key)) return n.value->value;
    const std::optional<AvlTree>& next = compareKeys(text, n.value->key) > 0 ? n.right : n.left;
    if (!next) return std::nullopt;
    t = &*next;
  }
}

std::vector<Absyn::Path> avlTreeGet(const AvlTree& tree, const Absyn::Path& key) {
  auto found = avlTreeFind(tree, key);
  if (!found) fail();
  return *found;
}

AvlTree avlAddUses(const AvlTree& tree, const std::vector<Absyn::Path>& paths) {
  AvlTree t = tree;
  // A path already in the tree keeps its list, since merging an empty list adds nothing.
  for (const Absyn::Path& p : paths) t = avlTreeAdd(t, p, {});
  return t;
}

std::vector<std::pair<Absyn::Path, std::vector<Absyn::Path>>> avlTreeToList(const AvlTree& tree) {
  std::vector<std::pair<Absyn::Path, std::vector<Absyn::Path>>> out;
  std::vector<const AvlTree*> stack{&tree};
  while (!stack.empty()) {
    const AVLTREENODE& n = node(*stack.back());
    stack.pop_back();
    if (n.value) out.emplace_back(n.value->key, n.value->value);
    // Right is pushed before left so that left is popped first: root B with children A and C is
    // listed as B, A, C.
    if (n.right) stack.push_back(&*n.right);
    if (n.left) stack.push_back(&*n.left);
  }
  return out;
}

std::vector<Absyn::Path> avlTreeGetSubs(const AvlTree& tree, const Absyn::Path& key) {
  if (!node(tree).value) fail();
  std::vector<Absyn::Path> out;
  // Every entry is visited, as the search does not prune by prefix. The result may repeat a path
  // found under several keys; getUsedBySub removes the repeats by turning it into a set.
  for (const auto& [k, paths] : avlTreeToList(tree))
    if (Absyn::pathPrefixOf(key, k)) out.insert(out.end(), paths.begin(), paths.end());
  return out;
}

Depends emptyDepends() { return DEPENDS{avlTreeNew(), avlTreeNew()}; }

// Recording that A uses B adds B under A in uses and A under B in usedBy. B gets no uses entry of
// its own from this, and getUsesTransitive skips it until it has one.
Depends addDependency(const Depends& dep, const Absyn::Path& cl, const Absyn::Path& used) {
  return DEPENDS{avlTreeAdd(dep.uses, cl, {used}), avlTreeAdd(dep.usedBy, used, {cl})};
}

Depends addEmptyDependency(const Depends& dep, const Absyn::Path& cl) {
  return DEPENDS{avlTreeAdd(dep.uses, cl, {}), dep.usedBy};
}

AvlTree getUses(const Depends& dep, const Absyn::Path& cl) { return asSet(avlTreeGet(dep.uses, cl)); }

AvlTree getUsedBy(const Depends& dep, const Absyn::Path& cl) { return asSet(avlTreeGet(dep.usedBy, cl)); }

AvlTree getUsedBySub(const Depends& dep, const Absyn::Path& cl) {
  return asSet(avlTreeGetSubs(dep.usedBy, cl));
}

// A class enters the set when it has a uses entry and is not yet held, which also ends cycles:
// with A using B and B using A, the walk from A yields both, so cl itself can be in the result.
AvlTree getUsesTransitive(const Depends& dep, const Absyn::Path& cl) {
  AvlTree set = avlTreeNew();
  auto uses = avlTreeFind(dep.uses, unqualified(cl));
  if (!uses) return set;
  // The visits of a depth-first walk, kept on a stack of their own so that a
  // long chain of classes does not deepen the call stack.
  std::vector<Absyn::Path> work(uses->rbegin(), uses->rend());
  while (!work.empty()) {
    const Absyn::Path c = unqualified(work.back());
    work.pop_back();
    const bool qualified = c.is<Absyn::QUALIFIED>() != nullptr;
    // The enclosing package is queued even for a known class. This still ends, because each such
    // step shortens the path by one name.
    if (avlTreeFind(set, c)) {
      if (qualified) work.push_back(Absyn::stripLast(c));
      continue;
    }
    auto cUses = avlTreeFind(dep.uses, c);
    if (!cUses) continue;
    set = avlTreeAdd(set, c, {});
    // The package goes below the uses on the stack, so it is visited after them and whatever they
    // lead to. The uses are pushed in reverse so that the first one is popped first.
    if (qualified) work.push_back(Absyn::stripLast(c));
    work.insert(work.end(), cUses->rbegin(), cUses->rend());
  }
  return set;
}

// A key A with paths B and C prints as "A -> {B,C}", and one with an empty list as "A -> {}".
std::string printKeyValueTupleStr(const std::pair<Absyn::Path, std::vector<Absyn::Path>>& entry) {
  std::string out = Absyn::pathString(entry.first) + " -> {";
  for (std::size_t i = 0; i < entry.second.size(); ++i)
    out += (i ? "," : "") + Absyn::pathString(entry.second[i]);
  return out + "}";
}

void dumpDepends(const Depends& dep) {
  auto lines = [](const AvlTree& t) {
    std::string out;
    // An entry's text is never empty, so out is empty only before the first one, and newlines fall
    // strictly between entries.
    for (const auto& e : avlTreeToList(t)) out += (out.empty() ? "" : "\n") + printKeyValueTupleStr(e);
    return out;
  };
  print("Used\n=====\n");
  print(lines(dep.uses));
  print("\n\nUsedBy=====\n");
  print(lines(dep.usedBy));
}

}  // namespace AbsynDep
