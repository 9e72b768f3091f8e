#include "parser/parse_tree_dumper.hpp"

#include <vector>

namespace {

// The indentation character written last, shared by all dumpers: each
// character alternates with it, so every level shows as "| ".
char& lastIndentChar() {
  static char c = '\0';
  return c;
}

}  // namespace

void parse_tree_dumper::resetState() { lastIndentChar() = '\0'; }

void parse_tree_dumper::indent() {
  for (int i = 0; i < indentation_; ++i) {
    char c = lastIndentChar() == '|' ? ' ' : '|';
    out_ << c;
    lastIndentChar() = c;
  }
}

// Siblings are written in a loop and children by recursion, so a long list
// of siblings costs no stack. The runtime's null node is its own child and
// sibling: it is written once, as a leaf.
void parse_tree_dumper::dump(antlr::RefAST node) {
  indent();
  out_ << "+-";
  if (!node) {
    out_ << "<NULL>";
    return;
  }
  for (;;) {
    out_ << node->toString();
    antlr::RefAST child = node->getFirstChild();
    if (child && child.get() != node.get()) {
      out_ << " {\n";
      indentation_ += 2;
      dump(child);
      indentation_ -= 2;
      indent();
      out_ << "}";
    }
    out_ << "\n";
    antlr::RefAST next = node->getNextSibling();
    if (!next || next.get() == node.get()) return;
    node = next;
    indent();
    out_ << "+-";
  }
}
