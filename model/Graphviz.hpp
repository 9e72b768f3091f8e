// A tree of labelled nodes written as an undirected graph in the Graphviz dot
// language on standard output. Callers build the tree from their own data
// (the syntax tree, the flat model) and call dump; the module knows nothing
// of what the nodes stand for.
#pragma once

#include <string>
#include <vector>

#include "base/Union.hpp"

namespace Graphviz {

struct TREE_NODE;
struct LABELLED_NODE;

struct Node : Union<TREE_NODE, LABELLED_NODE> {
  using Union::Union;
};

// One attribute of a node statement; the value is written unchanged (a
// caller that wants it quoted puts the quotes in).
struct NODE_ATTRIBUTE {
  std::string name;
  std::string value;
  bool operator==(const NODE_ATTRIBUTE&) const = default;
};
using Attribute = NODE_ATTRIBUTE;

struct TREE_NODE {
  std::string kind;
  std::vector<Attribute> attributes;
  std::vector<Node> children;
  bool operator==(const TREE_NODE&) const = default;
};

// A node whose label shows further lines under its kind.
struct LABELLED_NODE {
  std::string kind;
  std::vector<std::string> labels;
  std::vector<Attribute> attributes;
  std::vector<Node> children;
  bool operator==(const LABELLED_NODE&) const = default;
};

// Writes "graph AST {\n", the statements of the tree in pre-order and "}\n".
// Node names are "GVNOD" and the next value of the program-wide counter.
void dump(const Node& root);
// Writes the node's statement and its subtree; gives the node's name.
std::string dumpNode(const Node& node);
// Writes each child's subtree followed by the edge from it to the parent.
void dumpChildren(const std::string& parentName, const std::vector<Node>& children);
// A fresh node name (the kind is not used).
std::string nodename(const std::string& kind);
// name "[" attributes "];"
std::string makeNode(const std::string& name, const std::vector<Attribute>& attributes);
std::string makeAttr(const std::vector<Attribute>& attributes);
// name=value pairs joined by ","; fails on an empty list.
std::string makeAttrReq(const std::vector<Attribute>& attributes);
// The lines between double quotes, joined by the two characters \n.
std::string makeLabel(const std::vector<std::string>& lines);
// Fails on an empty list.
std::string makeLabelReq(const std::vector<std::string>& lines);
std::string makeEdge(const std::string& from, const std::string& to);
void printEdge(const std::string& edge);

}  // namespace Graphviz
