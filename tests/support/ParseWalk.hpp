// Runs the Modelica lexer and parser on a source text and the tree walker on
// the parser's tree, as the parse entry points do, for tests and tools.
#pragma once

#include <antlr/ASTFactory.hpp>
#include <antlr/ANTLRException.hpp>

#include <sstream>
#include <string>

#include "flat_modelica_parser.hpp"
#include "modelica_expression_parser.hpp"
#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/flat_modelica_lexer.hpp"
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

// The program of a flat-model source text.
inline Absyn::Program flatProgram(const std::string& source) {
  std::istringstream in(source);
  flat_modelica_lexer lexer(in);
  flat_modelica_parser parser(lexer);
  antlr::ASTFactory factory("MyAST", &MyAST::factory);
  flat_modelica_parser::init_ast_factory(factory);
  parser.setASTFactory(&factory);
  parser.stored_definition();
  antlr::RefAST tree = parser.getAST();
  modelica_tree_parser walker;
  modelica_tree_parser::init_ast_factory(factory);
  walker.setASTFactory(&factory);
  return walker.stored_definition(tree);
}

// The statements of interactive input.
inline Interactive::InteractiveStmts statements(const std::string& source) {
  std::istringstream in(source);
  modelica_lexer lexer(in);
  modelica_expression_parser parser(lexer);
  antlr::ASTFactory factory("MyAST", &MyAST::factory);
  modelica_expression_parser::init_ast_factory(factory);
  parser.setASTFactory(&factory);
  parser.interactive_statements();
  antlr::RefAST tree = parser.getAST();
  modelica_tree_parser walker;
  modelica_tree_parser::init_ast_factory(factory);
  walker.setASTFactory(&factory);
  return walker.interactive_statements(tree);
}

}  // namespace parse_walk
