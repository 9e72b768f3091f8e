// Runs one lexer/parser pair on a source text and gives the parser's tree in
// ANTLR's list form, or the recognition error with its position, for the
// parser tests.
#pragma once

#include <antlr/ASTFactory.hpp>
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamException.hpp>

#include <sstream>
#include <string>

#include "parser/MyAST.hpp"

struct ParseOutcome {
  std::string tree;   // list form, "<null>" for no tree
  std::string error;  // "message @line:column", empty without error
  RefMyAST root;
};

template <class Lexer, class P>
ParseOutcome parseTree(const std::string& src, void (P::*rule)(), bool render = true) {
  std::istringstream in(src);
  Lexer lexer(in);
  P parser(lexer);
  antlr::ASTFactory factory("MyAST", MyAST::factory);
  P::init_ast_factory(factory);
  parser.setASTFactory(&factory);
  ParseOutcome out;
  try {
    (parser.*rule)();
    out.root = RefMyAST(parser.getAST());
    out.tree = !out.root ? "<null>" : render ? out.root->toStringList() : "(not rendered)";
  } catch (const antlr::RecognitionException& e) {
    out.error = e.getMessage() + " @" + std::to_string(e.getLine()) + ":" + std::to_string(e.getColumn());
  } catch (const antlr::TokenStreamException& e) {
    out.error = "lexer: " + e.getMessage();
  }
  return out;
}
