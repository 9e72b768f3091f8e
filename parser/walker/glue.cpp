// The walker's view of MyAST positions and of the parse glue's file state.
#include "parser/walker/glue.hpp"

#include "parser/MyAST.hpp"
#include "parser/Parser.hpp"

namespace walker_glue {

Position nodePosition(const MyAST* node) {
  Position pos;
  if (node != nullptr) {
    pos.line = node->line();
    pos.column = node->column();
    pos.endLine = node->end_line();
    pos.endColumn = node->end_column();
  }
  return pos;
}

const std::string& currentFileName() { return Parser::current_file_name(); }
const std::string& currentFileAbsolute() { return Parser::current_file_absolute(); }

bool currentFileReadOnly() { return Parser::current_file_read_only(); }

}  // namespace walker_glue
