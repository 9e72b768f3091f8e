// Builds intermediate trees of MyAST nodes from a compact text, for walker
// tests that need shapes the parser never builds (malformed trees, missing
// children) or that test one rule in isolation.
//
//   tree  := '(' node tree* ')' | node
//   node  := TYPE            a vocabulary name, the name as text (COMMENT, EMPTY ...)
//          | TYPE:text       a vocabulary name with a text (STRING:abc, IDENT:'q x')
//          | "keyword"       a keyword node ("model", "." ...)
//          | digits          UNSIGNED_INTEGER
//          | word            IDENT with that text
// Several trees side by side make a run of siblings.
#pragma once

#include <antlr/ASTFactory.hpp>

#include <cctype>
#include <stdexcept>
#include <string>

#include "parser/MyAST.hpp"
#include "parser/modelica_tree_parser.hpp"

namespace tree_builder {

class Builder {
 public:
  Builder() : factory_("MyAST", &MyAST::factory) { modelica_tree_parser::init_ast_factory(factory_); }

  antlr::ASTFactory& factory() { return factory_; }

  // The first tree of a run of siblings.
  antlr::RefAST build(const std::string& text) {
    src_ = text;
    pos_ = 0;
    antlr::RefAST first, last;
    skip();
    while (pos_ < src_.size()) {
      antlr::RefAST t = tree();
      if (!first)
        first = t;
      else
        last->setNextSibling(t);
      last = t;
      skip();
    }
    return first;
  }

 private:
  void skip() {
    while (pos_ < src_.size() && std::isspace(static_cast<unsigned char>(src_[pos_]))) ++pos_;
  }

  antlr::RefAST tree() {
    skip();
    if (src_[pos_] != '(') return node();
    ++pos_;
    antlr::RefAST root = node();
    for (;;) {
      skip();
      if (pos_ >= src_.size()) throw std::runtime_error("unclosed tree: " + src_);
      if (src_[pos_] == ')') {
        ++pos_;
        return root;
      }
      root->addChild(tree());
    }
  }

  int typeOf(const std::string& name) {
    if (name == "IDENT") return modelica_tree_parserTokenTypes::IDENT;
    const char* const* names = walker_.getTokenNames();
    for (int i = 0; i < walker_.getNumTokens(); ++i)
      if (name == names[i]) return i;
    throw std::runtime_error("unknown node type " + name);
  }

  antlr::RefAST node() {
    skip();
    if (src_[pos_] == '"') {
      const size_t end = src_.find('"', pos_ + 1);
      const std::string kw = src_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return factory_.create(typeOf('"' + kw + '"'), kw);
    }
    std::string word;
    bool quoted = false;
    while (pos_ < src_.size()) {
      const char c = src_[pos_];
      if (c == '\'') quoted = !quoted;
      if (!quoted && (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')')) break;
      word += c;
      ++pos_;
    }
    const size_t colon = word.find(':');
    if (colon != std::string::npos && colon > 0)
      return factory_.create(typeOf(word.substr(0, colon)), word.substr(colon + 1));
    if (std::isdigit(static_cast<unsigned char>(word[0])))
      return factory_.create(modelica_tree_parserTokenTypes::UNSIGNED_INTEGER, word);
    if (std::isupper(static_cast<unsigned char>(word[0])) && word.size() > 1 &&
        word.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) {
      for (int i = 0; i < walker_.getNumTokens(); ++i)
        if (word == walker_.getTokenNames()[i]) return factory_.create(i, word);
    }
    return factory_.create(modelica_tree_parserTokenTypes::IDENT, word);
  }

  antlr::ASTFactory factory_;
  modelica_tree_parser walker_;
  std::string src_;
  size_t pos_ = 0;
};

}  // namespace tree_builder
