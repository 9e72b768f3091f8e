// Debug output of an intermediate tree: one node per line, nesting shown by
// "| " columns, children between " {" and "}".
#pragma once

#include <antlr/AST.hpp>

#include <ostream>

class parse_tree_dumper {
 public:
  explicit parse_tree_dumper(std::ostream& out) : out_(out) {}
  // Writes the node, its children and its following siblings.
  void dump(antlr::RefAST node);

  // Forgets the indentation character written last (tests).
  static void resetState();

 private:
  void indent();

  int indentation_ = 0;
  std::ostream& out_;
};
