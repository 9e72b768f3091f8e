// What the walker reads outside its tree: the source positions of MyAST
// nodes and the parse glue's current file name and read-only flag.
#pragma once

#include <antlr/AST.hpp>

#include <string>

namespace walker_glue {

struct Position {
  long line = 0;
  long column = 0;
  long endLine = 0;
  long endColumn = 0;
};

// The line, column, end line and end column a node reports (with the node's
// fall-backs to its neighbours); all 0 for a node that is no MyAST node.
Position nodePosition(const antlr::RefAST& t);

// The name of the file being parsed ("" when none) and whether it is read-only.
std::string currentFileName();
bool currentFileReadOnly();

}  // namespace walker_glue
