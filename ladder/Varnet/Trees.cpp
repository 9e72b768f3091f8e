// The parse tree of the rung being read, its conversion into the rung's
// binary AND/OR tree, and the rung list.
#include "ladder/Varnet.hpp"

namespace Varnet {

// Grows a rung's parse tree at a cursor, turns it into the binary tree the generator walks, and
// keeps the list of rungs with their outputs. A parse node with a pad count stands for levels of
// children not yet built; expand creates one level and hands the rest down. Converting moves the
// names out and clears the parse tree, so it is used up afterwards.
void ParseTree::expand(int node) const {
  ParseNode& n = nodes_[node];
  if (n.pad == 0) return;
  const int below = n.pad - 1;
  n.pad = 0;
  for (int* side : {&n.first, &n.second}) {
    nodes_.emplace_back();
    nodes_.back().parent = node;
    nodes_.back().pad = below;
    *side = (int)nodes_.size() - 1;
  }
}

int ParseTree::newParseNode(int parent) {
  nodes_.emplace_back();
  nodes_.back().parent = parent;
  return (int)nodes_.size() - 1;
}

int ParseTree::insertAbove(int node) {
  int parent = at(node).parent;
  int n = newParseNode(parent);
  at(n).first = node;
  at(node).parent = n;
  if (parent != kNone) {
    // branchState tells which side of the parent is being filled: at 0 the node hangs on first,
    // otherwise on second. The parent's link must follow it or the new join is lost.
    if (at(parent).branchState == 0)
      at(parent).first = n;
    else
      at(parent).second = n;
  }
  return n;
}

int ParseTree::enterSecond(int node) {
  if (at(node).branchState == 0) at(node).branchState = 1;
  return at(node).second;
}

int ParseTree::appendElement(int cursor, int joinKind) {
  // An unfilled node is reused. Otherwise the cursor becomes the first child of a new join:
  // appending to X in series gives Series(X, new), and the returned empty node is the next cursor.
  if (at(cursor).kind == -1) return cursor;
  int join = insertAbove(cursor);
  at(join).kind = joinKind;
  int second = newParseNode(join);
  at(join).second = second;
  // Moves the join to its second side, so a later insertAbove on the new node replaces the right
  // link.
  enterSecond(join);
  if (joinKind == Parallel) at(join).branchState = 2;
  return second;
}

int ParseTree::openBranches(int node) {
  int first = newParseNode(node);
  at(node).first = first;
  int second = newParseNode(node);
  at(node).second = second;
  return second;
}

int ParseTree::climbTo(int node, int kind) {
  if (kind == Queue) {
    while (node != kNone && at(node).parent != kNone) node = at(node).parent;
    return node;
  }
  int start = node;
  for (int n = node; n != kNone; n = at(n).parent) {
    // A Parallel with branchState 2, as appendElement makes it, does not count as a match and the
    // climb passes over it.
    bool match = at(n).kind == kind && (kind != Parallel || at(n).branchState != 2);
    if (!match) continue;
    if (kind == Parallel && n == start) {
      start = kNone;  // a proper ancestor is sought: search on from the parent
      continue;
    }
    return n;
  }
  return kNone;
}

RungTree toBinaryTree(ParseTree& parse, int root, bool negateNestedOr) {
  RungTree tree;
  if (root == kNone) {
    parse.clear();
    return tree;
  }
  // Pre-order with an explicit stack: (parse node, binary parent, as left).
  struct Item {
    int node;
    int parent;
    bool left;
  };
  std::vector<Item> stack{{root, kNone, true}};
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    ParseNode& p = parse.peek(item.node);
    RungNode r;
    r.pad = p.pad;
    r.kind = p.kind;
    r.subtype = p.subtype;
    r.names = std::move(p.names);
    int up = p.parent;
    // With the flag set, a Parallel directly below another Parallel gets a negative kind, which
    // makes the generator treat both as one group. A Series between them leaves the kind positive
    // and the inner group gets its own level.
    if (negateNestedOr && up != kNone && parse.peek(up).kind == p.kind && p.kind == Parallel) r.kind = -r.kind;
    int index = (int)tree.nodes.size();
    tree.nodes.push_back(std::move(r));
    if (item.parent == kNone)
      tree.root = index;
    else if (item.left)
      tree.nodes[item.parent].left = index;
    else
      tree.nodes[item.parent].right = index;
    // Second is pushed before first so that first is popped next, which keeps the nodes in
    // pre-order.
    if (p.second != kNone) stack.push_back({p.second, index, false});
    if (p.first != kNone) stack.push_back({p.first, index, true});
  }
  parse.clear();
  return tree;
}

void freeRungTree(RungTree& tree) {
  tree.nodes.clear();
  // clear alone would keep the storage, so it is followed by a request to give the memory back.
  tree.nodes.shrink_to_fit();
  tree.root = kNone;
}

// The -1 marks an unused slot, and the loops over outputs stop at the first one, so slots must be
// filled from 0 without gaps.
RungRecord::RungRecord(std::string l, int outputSlots)
    : label(std::move(l)), outputKinds(outputSlots, -1), outputTypes(outputSlots, -1), outputNames(outputSlots) {}

void appendRung(RungList& rungs, const std::string& label, int outputSlots) { rungs.emplace_back(label, outputSlots); }

std::string rungText(size_t index, const std::string& label) {
  return "rung " + std::to_string(index) + (label.empty() ? " (no label)" : " (label \"" + label + "\")");
}

void setRungTree(RungList& rungs, RungTree tree) {
  if (!rungs.empty()) rungs.back().tree = std::move(tree);
}

void setRungOutput(RungList& rungs, int kind, int type, const std::string& name, int slot) {
  // An output without a rung or with a slot out of range is ignored without a report.
  if (rungs.empty() || slot < 0 || slot >= (int)rungs.back().outputKinds.size()) return;
  RungRecord& r = rungs.back();
  r.outputKinds[slot] = kind;
  r.outputTypes[slot] = type;
  r.outputNames[slot] = name;
}

}  // namespace Varnet
