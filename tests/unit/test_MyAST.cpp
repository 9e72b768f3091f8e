#include "parser/MyAST.hpp"

#include <antlr/ASTFactory.hpp>
#include <antlr/CommonToken.hpp>
#include <gtest/gtest.h>

namespace {

RefMyAST tokenNode(antlr::ASTFactory& f, int type, const std::string& text, int line, int column) {
  antlr::RefToken tok(new antlr::CommonToken(type, text));
  tok->setLine(line);
  tok->setColumn(column);
  return RefMyAST(f.create(tok));
}

RefMyAST imaginary(antlr::ASTFactory& f, int type, const std::string& text) {
  return RefMyAST(f.create(type, text));
}

TEST(MyAST, PositionsAndFallBacks) {
  antlr::ASTFactory f("MyAST", MyAST::factory);
  f.setMaxNodeType(171);

  RefMyAST leaf = tokenNode(f, 109, "x", 3, 5);
  EXPECT_EQ(leaf->line(), 3);
  EXPECT_EQ(leaf->column(), 5);
  EXPECT_EQ(leaf->end_line(), 0);
  EXPECT_EQ(leaf->end_column(), 0);

  // An imaginary node reports where its first child starts.
  RefMyAST root = imaginary(f, 122, "CLASS_DEFINITION");
  EXPECT_EQ(root->line(), 0);
  root->setFirstChild(antlr::RefAST(tokenNode(f, 109, "A", 2, 1)));
  EXPECT_EQ(root->line(), 2);
  EXPECT_EQ(root->column(), 1);
  EXPECT_EQ(root->end_line(), 2);  // no sibling: the first child's start

  // The end falls back to the next sibling's start, before the children.
  root->setNextSibling(antlr::RefAST(tokenNode(f, 109, "B", 9, 4)));
  EXPECT_EQ(root->end_line(), 9);
  EXPECT_EQ(root->end_column(), 4);

  // End setters ignore 0; start setters do not.
  root->set_end_line(12);
  root->set_end_line(0);
  EXPECT_EQ(root->end_line(), 12);
  root->set_line(12);
  EXPECT_EQ(root->line(), 12);
  root->set_line(0);
  EXPECT_EQ(root->line(), 2);

  // initialize with type and text resets the start, keeps the end.
  root->set_end_column(7);
  root->set_column(3);
  root->initialize(134, "DECLARATION");
  EXPECT_EQ(root->own_line(), 0);
  EXPECT_EQ(root->own_column(), 0);
  EXPECT_EQ(root->own_end_line(), 12);
  EXPECT_EQ(root->own_end_column(), 7);
  EXPECT_EQ(root->getText(), "DECLARATION");
}

TEST(MyAST, CloneAndCopyFromNode) {
  antlr::ASTFactory f("MyAST", MyAST::factory);
  f.setMaxNodeType(171);
  RefMyAST root = imaginary(f, 134, "DECLARATION");
  root->setFirstChild(antlr::RefAST(tokenNode(f, 109, "x", 4, 2)));
  root->set_end_line(5);
  root->set_end_column(6);

  RefMyAST copy = root->clone();
  EXPECT_EQ(copy->getType(), 134);
  EXPECT_EQ(copy->getText(), "DECLARATION");
  EXPECT_EQ(copy->own_line(), 0);
  EXPECT_EQ(copy->own_end_line(), 5);
  EXPECT_EQ(copy->own_end_column(), 6);
  EXPECT_FALSE(copy->getFirstChild());

  RefMyAST other = RefMyAST(f.create());
  other->initialize_from_ast(root);
  EXPECT_EQ(other->own_line(), 4);  // the fall-back value is copied as its own
  EXPECT_EQ(other->own_column(), 2);
  EXPECT_EQ(other->own_end_line(), 0);
}

// Very long sibling chains and very deep child chains are released without
// recursion; a shared tail survives the release of its head.
TEST(MyAST, LongChainsAreReleasedIteratively) {
  antlr::ASTFactory f("MyAST", MyAST::factory);
  f.setMaxNodeType(171);
  RefMyAST kept;
  {
    RefMyAST first = imaginary(f, 140, "EQUATION_STATEMENT");
    RefMyAST last = first;
    for (int i = 0; i < 1000000; ++i) {
      RefMyAST n = imaginary(f, 140, "EQUATION_STATEMENT");
      last->setNextSibling(antlr::RefAST(n));
      last = n;
      if (i == 999990) kept = n;
    }
    RefMyAST top = imaginary(f, 59, ".");
    RefMyAST deepest = top;
    for (int i = 0; i < 1000000; ++i) {
      RefMyAST n = imaginary(f, 59, ".");
      deepest->setFirstChild(antlr::RefAST(n));
      deepest = n;
    }
  }
  int rest = 0;
  for (RefMyAST n = kept; n; n = RefMyAST(n->getNextSibling())) ++rest;
  EXPECT_EQ(rest, 10);
}

}  // namespace
