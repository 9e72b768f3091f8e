// Walks of a rung tree without recursion, for the passes of the optimising
// converter that visit every node in a fixed order.
#pragma once

#include <vector>

#include "ladder/Varnox.hpp"

namespace Varnox {

enum class TreeOrder {
  LeftNodeRight,  // in order
  RightLeftNode,  // after both subtrees, the right one first
};

template <class Visit>
void walkTree(const RungTree& tree, TreeOrder order, Visit&& visit) {
  if (tree.empty()) return;
  struct Item {
    int n;
    bool expanded;
  };
  std::vector<Item> todo{{tree.root, false}};
  while (!todo.empty()) {
    const Item it = todo.back();
    todo.pop_back();
    if (it.n == Varnet::kNone) continue;
    const RungNode& node = tree.at(it.n);
    if (it.expanded) {
      visit(node);
      continue;
    }
    if (order == TreeOrder::LeftNodeRight) {
      todo.push_back({node.right, false});
      todo.push_back({it.n, true});
      todo.push_back({node.left, false});
    } else {
      todo.push_back({it.n, true});
      todo.push_back({node.left, false});
      todo.push_back({node.right, false});
    }
  }
}

}  // namespace Varnox
