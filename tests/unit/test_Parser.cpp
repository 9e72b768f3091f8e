// The parse glue: module state and the parse-tree dumper.
#include "parser/Parser.hpp"
#include "parser/parse_tree_dumper.hpp"

#include <antlr/ASTFactory.hpp>
#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(Parser, TreeDump) {
  Parser::resetState();
  antlr::ASTFactory f("MyAST", MyAST::factory);
  f.setMaxNodeType(171);
  antlr::RefAST a = f.create(109, "A");
  antlr::RefAST b = f.create(109, "B");
  antlr::RefAST c = f.create(109, "C");
  antlr::RefAST d = f.create(109, "D");
  a->setFirstChild(b);
  b->setNextSibling(c);
  b->setFirstChild(d);
  std::ostringstream out;
  parse_tree_dumper(out).dump(a);
  EXPECT_EQ(out.str(), "+-A {\n| +-B {\n| | +-D\n| }\n| +-C\n}\n");

  std::ostringstream none;
  parse_tree_dumper(none).dump(antlr::RefAST());
  EXPECT_EQ(none.str(), "+-<NULL>");
}

TEST(Parser, ModuleState) {
  Parser::resetState();
  EXPECT_EQ(Parser::current_file_name(), "");
  EXPECT_FALSE(Parser::current_file_read_only());
  Parser::set_current_file_name("a.mo");
  Parser::set_current_file_read_only(true);
  EXPECT_EQ(Parser::current_file_name(), "a.mo");
  EXPECT_TRUE(Parser::current_file_read_only());
  Parser::resetState();
  EXPECT_EQ(Parser::current_file_name(), "");
}

}  // namespace
