// Runs the Modelica lexer and parser on a source text and the tree walker on
// the parser's tree, as the parse entry points do, for tests and tools.
#pragma once

#include <antlr/ASTFactory.hpp>
#include <antlr/ANTLRException.hpp>

#include <sstream>
#include <string>

#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/MyAST.hpp"
#include "parser/modelica_tree_parser.hpp"

namespace parse_walk {

// The program of a source text. Parser and walker errors propagate as the
// runtime's exceptions.
inline Absyn::Program program(const std::string& source) {
  std::istringstream in(source);
  modelica_lexer lexer(in);
  modelica_parser parser(lexer);
  antlr::ASTFactory factory("MyAST", &MyAST::factory);
  modelica_parser::init_ast_factory(factory);
  parser.setASTFactory(&factory);
  parser.stored_definition();
  antlr::RefAST tree = parser.getAST();
  modelica_tree_parser walker;
  modelica_tree_parser::init_ast_factory(factory);
  walker.setASTFactory(&factory);
  return walker.stored_definition(tree);
}

}  // namespace parse_walk
