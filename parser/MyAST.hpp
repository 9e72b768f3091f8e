// The node of the intermediate syntax tree that the parsers build and the tree
// walker reads: an ANTLR common node (type, text, first child, next sibling)
// that also knows where in the source it starts and ends.
//
// A node without a position of its own (an imaginary node such as a
// CLASS_DEFINITION root) borrows one from its neighbours: the start getters
// descend along first children, the end getters take the start of the next
// sibling or of the first child.
#pragma once

#include <antlr/ASTRefCount.hpp>
#include <antlr/CommonAST.hpp>

#include <cstddef>
#include <string>

class MyAST;
typedef antlr::ASTRefCount<MyAST> RefMyAST;

class MyAST : public antlr::CommonAST {
 public:
  MyAST() = default;
  MyAST(const MyAST& other);
  ~MyAST() override;

  using antlr::CommonAST::initialize;
  // Type and text; line and column become 0, the end position stays.
  void initialize(int t, const std::string& txt) override;
  // Type, text, line and column of the token; the end position stays.
  void initialize(antlr::RefToken t) override;

  // The links as the runtime's own getters give them, without looking the
  // node's count record up again (a node has one record, its links hold it).
  antlr::RefAST getFirstChild() const override;
  antlr::RefAST getNextSibling() const override;

  virtual int line() const;
  virtual void set_line(int l);
  virtual int column() const;
  virtual void set_column(int c);
  virtual int end_line() const;
  // Stores only a value other than 0.
  virtual void set_end_line(int l);
  virtual int end_column() const;
  // Stores only a value other than 0.
  virtual void set_end_column(int c);
  // Type and text of the other node, and its start position as its getters
  // report it (fall-backs included); the end position is not copied.
  virtual void initialize_from_ast(RefMyAST other);
  // A single node with type, text and the four positions as stored; no
  // children, no sibling.
  virtual RefMyAST clone();

  // The node-creation function registered with antlr::ASTFactory as "MyAST".
  static antlr::RefAST factory();

  // Nodes come from the current parse's pool (parser/ParsePool.hpp), or from
  // the heap outside a parse.
  static void* operator new(std::size_t size);
  static void operator delete(void* block) noexcept;

  // The positions as stored, without fall-back.
  int own_line() const { return line_; }
  int own_column() const { return column_; }
  int own_end_line() const { return endLine_; }
  int own_end_column() const { return endColumn_; }

 private:
  int line_ = 0;
  int column_ = 0;
  int endLine_ = 0;
  int endColumn_ = 0;
};
