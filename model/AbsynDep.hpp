// The class dependency table: for the classes of a program, which classes
// each one uses and by which it is used. Classes are keyed by path in
// persistent height-balanced trees ordered by the paths' texts; every
// operation returns a new table or tree that shares what it did not change.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/Absyn.hpp"
#include "base/Union.hpp"

namespace AbsynDep {

struct AVLTREENODE;
// A node of the tree; the empty tree is a node without entry of height 0.
struct AvlTree : Union<AVLTREENODE> {
  using Union::Union;
};

// A key and its paths, newest first, no two equal.
struct AVLTREEVALUE {
  Absyn::Path key;
  std::vector<Absyn::Path> value;
  bool operator==(const AVLTREEVALUE&) const = default;
};
using AvlTreeValue = AVLTREEVALUE;

struct AVLTREENODE {
  std::optional<AvlTreeValue> value;
  long height;
  std::optional<AvlTree> left;
  std::optional<AvlTree> right;
  bool operator==(const AVLTREENODE&) const = default;
};

struct DEPENDS {
  AvlTree uses;
  AvlTree usedBy;
  bool operator==(const DEPENDS&) const = default;
};
using Depends = DEPENDS;

Depends emptyDepends();
// used goes into the uses of cl, cl into the usedBy of used.
Depends addDependency(const Depends& dep, const Absyn::Path& cl, const Absyn::Path& used);
// cl gets a uses entry (its list unchanged when it has one): the mark that it
// was analysed.
Depends addEmptyDependency(const Depends& dep, const Absyn::Path& cl);
// The uses (usedBy) of cl as a set; fails when cl has no entry.
AvlTree getUses(const Depends& dep, const Absyn::Path& cl);
AvlTree getUsedBy(const Depends& dep, const Absyn::Path& cl);
// The usedBy of cl and of every class inside it; fails on an empty table.
AvlTree getUsedBySub(const Depends& dep, const Absyn::Path& cl);
// The classes cl uses directly or through others, with their enclosing
// packages as far up as they have entries; never fails.
AvlTree getUsesTransitive(const Depends& dep, const Absyn::Path& cl);
// "Used\n=====\n", the uses entries, "\n\nUsedBy=====\n", the usedBy entries,
// on standard output.
void dumpDepends(const Depends& dep);

const AvlTree& avlTreeNew();
// The paths merged into the list of key: each one not yet held goes in front.
AvlTree avlTreeAdd(const AvlTree& tree, const Absyn::Path& key, const std::vector<Absyn::Path>& paths);
// The list of key; fails when the key is absent.
std::vector<Absyn::Path> avlTreeGet(const AvlTree& tree, const Absyn::Path& key);
std::optional<std::vector<Absyn::Path>> avlTreeFind(const AvlTree& tree, const Absyn::Path& key);
// Each path added with an empty list.
AvlTree avlAddUses(const AvlTree& tree, const std::vector<Absyn::Path>& paths);
// The entries in pre-order.
std::vector<std::pair<Absyn::Path, std::vector<Absyn::Path>>> avlTreeToList(const AvlTree& tree);
// The lists of every key that key is a prefix of, in pre-order; fails on the
// empty tree.
std::vector<Absyn::Path> avlTreeGetSubs(const AvlTree& tree, const Absyn::Path& key);
std::string printKeyValueTupleStr(const std::pair<Absyn::Path, std::vector<Absyn::Path>>& entry);

}  // namespace AbsynDep
