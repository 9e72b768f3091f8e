// Graphviz dot text of a node tree, written piece by piece on standard output.

#include "model/Graphviz.hpp"

#include "base/Builtin.hpp"

namespace Graphviz {

void dump(const Node& root) {
  print("graph AST {\n");
  dumpNode(root);
  print("}\n");
}

// The name is drawn before the children are visited, so counter values grow in pre-order.
// dumpChildren calls back here for each child, down to the leaves.
std::string dumpNode(const Node& node) {
  const TREE_NODE* t = node.is<TREE_NODE>();
  const LABELLED_NODE* l = node.is<LABELLED_NODE>();
  // Node has two alternatives, so when t is null the node is a LABELLED_NODE; the later uses of l
  // rest on that.
  const std::string& kind = t ? t->kind : node.as<LABELLED_NODE>().kind;
  const std::string name = nodename(kind);
  // The kind goes in first, so makeLabelReq gets at least one line even when labels is empty.
  std::vector<std::string> lines{kind};
  if (l) lines.insert(lines.end(), l->labels.begin(), l->labels.end());
  // In the same way the label entry keeps the list for makeAttrReq from being empty when the node
  // has no attributes of its own.
  std::vector<Attribute> attributes{NODE_ATTRIBUTE{"label", makeLabel(lines)}};
  const std::vector<Attribute>& own = t ? t->attributes : l->attributes;
  attributes.insert(attributes.end(), own.begin(), own.end());
  print(makeNode(name, attributes));
  dumpChildren(name, t ? t->children : l->children);
  return name;
}

void dumpChildren(const std::string& parentName, const std::vector<Node>& children) {
  for (const Node& child : children) {
    // The child's name is known only when dumpNode returns, so the edge follows the whole subtree:
    // a root R with one child C gives R's statement, C's statement, then C -- R.
    const std::string childName = dumpNode(child);
    printEdge(makeEdge(childName, parentName));
  }
}

std::string nodename(const std::string&) { return "GVNOD" + intString(tick()); }

std::string makeNode(const std::string& name, const std::vector<Attribute>& attributes) {
  return name + makeAttr(attributes) + ";";
}

std::string makeAttr(const std::vector<Attribute>& attributes) {
  return "[" + makeAttrReq(attributes) + "]";
}

std::string makeAttrReq(const std::vector<Attribute>& attributes) {
  require(!attributes.empty());
  std::string out;
  for (size_t i = 0; i < attributes.size(); ++i) {
    if (i) out += ",";
    out += attributes[i].name + "=" + attributes[i].value;
  }
  return out;
}

std::string makeLabel(const std::vector<std::string>& lines) {
  return "\"" + makeLabelReq(lines) + "\"";
}

std::string makeLabelReq(const std::vector<std::string>& lines) {
  require(!lines.empty());
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A backslash and the letter n, not a real line break: dot turns the pair into a new line in
    // the drawn label.
    if (i) out += "\\n";
    out += lines[i];
  }
  return out;
}

std::string makeEdge(const std::string& from, const std::string& to) { return from + " -- " + to; }

void printEdge(const std::string& edge) {
  print(edge);
  print(";\n");
}

}  // namespace Graphviz
