// What the walker reads outside its tree: the source positions of MyAST
// nodes and the parse glue's current file name and read-only flag.
#pragma once

#include <string>

class MyAST;

namespace walker_glue {

struct Position {
  long line = 0;
  long column = 0;
  long endLine = 0;
  long endColumn = 0;
};

// The line, column, end line and end column a node reports (with the node's
// fall-backs to its neighbours); all 0 for no node.
Position nodePosition(const MyAST* node);

// The name of the file being parsed ("" when none) and whether it is read-only.
const std::string& currentFileName();
const std::string& currentFileAbsolute();
bool currentFileReadOnly();

}  // namespace walker_glue
