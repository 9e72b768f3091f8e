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

// Parses a source text with one lexer/parser pair and entry rule, then walks
// the tree with the walker's matching entry rule. Parser and walker errors
// propagate as the runtime's exceptions.
template <class Lexer, class Parser, class Walk>
auto parseAndWalk(const std::string& source, void (Parser::*rule)(), Walk walk) {
  std::istringstream in(source);
  Lexer lexer(in);
  Parser parser(lexer);
  antlr::ASTFactory factory("MyAST", &MyAST::factory);
  Parser::init_ast_factory(factory);
  parser.setASTFactory(&factory);
  (parser.*rule)();
  antlr::RefAST tree = parser.getAST();
  modelica_tree_parser walker;
  modelica_tree_parser::init_ast_factory(factory);
  walker.setASTFactory(&factory);
  return walk(walker, tree);
}

inline Absyn::Program walkProgram(modelica_tree_parser& walker, antlr::RefAST tree) {
  return walker.stored_definition(tree);
}

// The program of a source text.
inline Absyn::Program program(const std::string& source) {
  return parseAndWalk<modelica_lexer>(source, &modelica_parser::stored_definition, walkProgram);
}

// The program of a flat-model source text.
inline Absyn::Program flatProgram(const std::string& source) {
  return parseAndWalk<flat_modelica_lexer>(source, &flat_modelica_parser::stored_definition, walkProgram);
}

// The statements of interactive input.
inline Absyn::InteractiveStmts statements(const std::string& source) {
  return parseAndWalk<modelica_lexer>(source, &modelica_expression_parser::interactive_statements,
                                      [](modelica_tree_parser& walker, antlr::RefAST tree) {
                                        return walker.interactive_statements(tree);
                                      });
}

}  // namespace parse_walk
