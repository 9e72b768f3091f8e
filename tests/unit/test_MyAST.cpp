#include "parser/MyAST.hpp"

#include <antlr/ASTArray.hpp>
#include <antlr/ASTFactory.hpp>
#include <antlr/BitSet.hpp>
#include <antlr/CommonAST.hpp>
#include <antlr/CommonToken.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <string>
#include <typeinfo>
#include <vector>

#include "parser/ParseInput.hpp"
#include "base/ParsePool.hpp"
#include "parser/grammar_support.hpp"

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

// A list of sibling nodes named by the letters of `names`; an "X" is a node
// of the runtime's own class, the others are nodes of the factory.
antlr::RefAST siblings(antlr::ASTFactory& f, const std::string& names) {
  antlr::RefAST first, last;
  for (char c : names) {
    antlr::RefAST n;
    if (c == 'X') {
      n = antlr::RefAST(new antlr::CommonAST());
      n->setText("X");
    } else {
      n = f.create(140, std::string(1, c));
    }
    if (last)
      last->setNextSibling(n);
    else
      first = n;
    last = n;
  }
  return first;
}

// The nodes under a handle and its siblings, each with its text and the
// number of references to it (the walk's own handles included, alike for
// equal trees).
std::string shape(antlr::RefAST t) {
  std::string out;
  for (; t; t = t->getNextSibling()) {
    if (!out.empty()) out += ' ';
    out += t->getText() + "#" + std::to_string(RefMyAST::recordOf(t)->count);
    if (antlr::RefAST c = t->getFirstChild()) out += "(" + shape(c) + ")";
  }
  return out;
}

// The node's own tree building does what the factory's does: the same
// links, the same pair afterwards and the same counts, nodes of another
// class included (those take the factory's way).
// Each step adds a list ("+ab"), makes a node the root ("^r", "^r:o" for
// a node that has children already) or sets the pair's tree as a rule's
// action does ("=r:o", "=@" for the pair's own root, "=" for none).
std::string buildPair(antlr::ASTFactory& f, const std::vector<std::string>& steps, bool own) {
  antlr::ASTPair pair;
  for (const std::string& step : steps) {
    if (step[0] == '=') {
      RefMyAST tree;
      if (step == "=@") {
        tree = RefMyAST(pair.root);
      } else if (step.size() > 1) {
        const std::size_t colon = step.find(':');
        tree = RefMyAST(siblings(f, step.substr(1, colon == std::string::npos ? colon : colon - 1)));
        if (colon != std::string::npos) tree->setFirstChild(siblings(f, step.substr(colon + 1)));
      }
      if (own) {
        MyAST::resetTree(pair, tree);
      } else {
        pair.root = tree;
        if (tree && tree->getFirstChild())
          pair.child = tree->getFirstChild();
        else
          pair.child = tree;
        pair.advanceChildToEnd();
      }
      continue;
    }
    const std::size_t colon = step.find(':');
    antlr::RefAST nodes = siblings(f, step.substr(1, colon == std::string::npos ? colon : colon - 1));
    if (colon != std::string::npos) nodes->setFirstChild(siblings(f, step.substr(colon + 1)));
    if (step[0] == '+' && own)
      MyAST::addASTChild(f, pair, RefMyAST(nodes));
    else if (step[0] == '+')
      f.addASTChild(pair, nodes);
    else if (own)
      MyAST::makeASTRoot(f, pair, RefMyAST(nodes));
    else
      f.makeASTRoot(pair, nodes);
  }
  return shape(pair.root) + " | " + (pair.child ? shape(pair.child) : "-");
}

std::string makeTree(antlr::ASTFactory& f, const std::string& root, const std::string& oldChildren,
                     const std::string& list, bool own) {
  antlr::RefAST r = siblings(f, root);
  if (r && !oldChildren.empty()) r->setFirstChild(siblings(f, oldChildren));
  antlr::RefAST l = siblings(f, list);
  antlr::RefAST tree = own ? MyAST::make(f, (MyAST::TreeNodes())->add(r)->add(l))
                           : f.make((new antlr::ASTArray(2))->add(r)->add(l));
  r = antlr::RefAST();
  l = antlr::RefAST();
  return shape(tree);
}

TEST(MyAST, TreeBuildingAsTheFactoryDoes) {
  antlr::ASTFactory f("MyAST", MyAST::factory);
  f.setMaxNodeType(171);
  const std::vector<std::vector<std::string>> builds = {
      {"+a"}, {"+a", "+b"}, {"+a", "+b", "+c"}, {"+abc"}, {"+a", "+bcd", "+e"}, {"+a", "+", "+b"}, {"+"},
      {"+X", "+a", "+b"}, {"+a", "+X", "+b"}, {"+a", "+b", "+X"}, {"+a", "+bXc", "+d"}, {"+ab", "+cd"},
      {"^r"}, {"+a", "^r"}, {"+a", "^r", "+b"}, {"+ab", "^r", "+c", "^s", "+d"}, {"+a", "^r:op"},
      {"+a", "^"}, {"+a", "^X"}, {"+aXb", "^r"}, {"+a", "^r:oX"}, {"^r", "^s", "+a"},
      {"=r:op"}, {"+ab", "=@"}, {"+a", "^r", "+b", "=@"}, {"+ab", "=r:op", "+c"}, {"+a", "="}, {"="},
      {"+a", "=rs"}, {"+a", "=r:oX"}, {"+aX", "=@", "+b"}};
  for (const auto& steps : builds) {
    std::string expected = buildPair(f, steps, false);
    EXPECT_EQ(buildPair(f, steps, true), expected) << "steps " << testing::PrintToString(steps);
  }
  EXPECT_EQ(buildPair(f, {"+a", "+bcd", "+e"}, true), "a#2 b#2 c#2 d#2 e#3 | e#3");
  EXPECT_EQ(buildPair(f, {"+ab", "^r", "+c"}, true), "r#2(a#3 b#2 c#3) | c#3");
  EXPECT_EQ(buildPair(f, {"+a", "=r:op"}, true), "r#2(o#3 p#3) | p#3");

  struct Make {
    std::string root, oldChildren, list;
  };
  const std::vector<Make> makes = {{"r", "", "abc"}, {"", "", "abc"}, {"r", "", ""},   {"", "", ""},
                                   {"r", "o", "ab"}, {"rs", "", "a"}, {"X", "", "ab"}, {"r", "", "aXb"}, {"r", "o", ""},
                                   {"X", "o", ""}};
  for (const Make& m : makes) {
    std::string expected = makeTree(f, m.root, m.oldChildren, m.list, false);
    EXPECT_EQ(makeTree(f, m.root, m.oldChildren, m.list, true), expected)
        << "root " << m.root << " with " << m.oldChildren << ", list " << m.list;
  }
  EXPECT_EQ(makeTree(f, "r", "o", "ab", true), "r#2(a#3 b#2)");
}

// A node made in a parse's pool carries the count record the runtime would
// give it: its own handles find the same record, and it goes with its last
// reference.
TEST(MyAST, PooledNodeHasTheRuntimesRecord) {
  ParsePool::Scope pool;
  const std::size_t before = ParsePool::liveBlocks();
  {
    antlr::RefAST made = MyAST::factory();
    antlr::ASTRef* record = RefMyAST::recordOf(made);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->ptr, made.get());
    EXPECT_EQ(record->count, 1u);
    antlr::RefAST again(made.get());
    EXPECT_EQ(RefMyAST::recordOf(again), record);
    EXPECT_EQ(record->count, 2u);
    if (ParsePool::recordsPooled()) {
      EXPECT_EQ(ParsePool::liveBlocks(), before + 1);
    }
  }
  EXPECT_EQ(ParsePool::liveBlocks(), before);
}

// The inline test of a generated parser's token sets answers as the
// runtime's set built from the same words, past the last word too.
TEST(MyAST, TokenSetTestsAsTheRuntimesSets) {
  const std::vector<std::vector<unsigned long>> sets = {
      {0UL}, {1UL}, {2147483648UL}, {4294967295UL, 4294967295UL},
      {562039424UL, 34160897UL, 2097152UL, 0UL, 0UL, 0UL, 0UL, 0UL},
      {2522235232UL, 92279443UL, 4284268284UL, 795903UL, 0UL, 0UL, 0UL, 2147483649UL}};
  for (const auto& words : sets) {
    const auto count = static_cast<unsigned int>(words.size());
    const antlr::BitSet runtime(words.data(), count);
    for (unsigned int t = 0; t < count * 32 + 40; ++t)
      EXPECT_EQ(grammar_support::in_set(words.data(), count, t), runtime.member(t)) << "type " << t;
    EXPECT_FALSE(grammar_support::in_set(words.data(), count, static_cast<unsigned int>(-1)));
  }
}

// A node made from a type and a quoted text, described by its class, type,
// text, position, links and references.
std::string described(const antlr::RefAST& n) {
  const auto* own = dynamic_cast<const MyAST*>(n.get());
  return std::string(typeid(*n).name()) + " " + std::to_string(n->getType()) + " '" + n->getText() + "' " +
         (own ? std::to_string(own->own_line()) + ":" + std::to_string(own->own_column()) : "-") +
         (n->getFirstChild() || n->getNextSibling() ? " linked" : "") + " #" +
         std::to_string(RefMyAST::recordOf(n)->count);
}

// The node's own creation from a type and a text makes the node the factory
// makes: from the type's own node function, in a parse's pool and outside,
// for texts kept in place and texts kept in the pool.
TEST(MyAST, CreationAsTheFactoryDoes) {
  antlr::ASTFactory own("MyAST", MyAST::factory);
  own.setMaxNodeType(171);
  antlr::ASTFactory other;
  other.setMaxNodeType(171);
  other.registerFactory(140, "MyAST", MyAST::factory);
  const char* const texts[] = {"", "+", "FOR_ITERATOR", "EXPRESSION_LIST", "INITIAL_EQUATION",
                               "EXTERNAL_FUNCTION_CALL"};
  for (bool inPool : {false, true}) {
    std::optional<ParsePool::Scope> pool;
    if (inPool) pool.emplace();
    for (antlr::ASTFactory* f : {&own, &other}) {
      for (int type : {140, 59}) {
        for (const char* text : texts) {
          const std::string expected = described(f->create(type, text));
          EXPECT_EQ(described(MyAST::create(*f, type, text)), expected)
              << "type " << type << " '" << text << "'" << (inPool ? " in a pool" : "");
        }
      }
    }
  }
  // From a token: pooled ones (text shared with the source or held by the
  // token) and a token of the runtime's own class.
  for (bool inPool : {false, true}) {
    std::optional<ParsePool::Scope> pool;
    if (inPool) pool.emplace();
    for (antlr::ASTFactory* f : {&own, &other}) {
      for (int type : {140, 59}) {
        for (const char* text : texts) {
          for (int kind = 0; kind < 3; ++kind) {
            antlr::RefToken token;
            if (kind == 2) {
              token = antlr::RefToken(new antlr::CommonToken(type, text));
              token->setLine(7);
              token->setColumn(12);
            } else {
              token = parse_input::PooledToken::make();
              static_cast<parse_input::PooledToken*>(token.get())
                  ->assign(type, 7, 12, text, std::strlen(text), kind == 0);
            }
            const std::string expected = described(f->create(token));
            EXPECT_EQ(described(MyAST::create(*f, token)), expected)
                << "token kind " << kind << " type " << type << " '" << text << "'" << (inPool ? " in a pool" : "");
          }
        }
      }
    }
  }
  antlr::RefToken token = parse_input::PooledToken::make();
  static_cast<parse_input::PooledToken*>(token.get())->assign(59, 3, 4, "x", 1, true);
  EXPECT_EQ(described(MyAST::create(own, token)), std::string(typeid(MyAST).name()) + " 59 'x' 3:4 #1");

  antlr::RefAST made = MyAST::create(own, 140, "EXTERNAL_FUNCTION_CALL");
  EXPECT_EQ(described(made), std::string(typeid(MyAST).name()) + " 140 'EXTERNAL_FUNCTION_CALL' 0:0 #1");
}

// A node refers to its token's text only where the node's own pool keeps
// that text; else it keeps a copy, which outlives the text's pool.
TEST(MyAST, TextOfATokenOutlivesTheTokensPool) {
  antlr::ASTFactory f("MyAST", MyAST::factory);
  f.setMaxNodeType(171);
  const std::string source = "a_long_identifier_of_the_source other";
  const std::size_t length = source.find(' ');
  auto sourceToken = [&]() {
    const char* kept = ParsePool::keepText(source.data(), source.size());
    antlr::RefToken token = parse_input::PooledToken::make();
    static_cast<parse_input::PooledToken*>(token.get())->assign(59, 2, 5, kept, length, true);
    return token;
  };
  const std::string expected = source.substr(0, length);
  // A node outside any pool.
  std::optional<ParsePool::Scope> tokens(std::in_place);
  antlr::RefToken token = sourceToken();
  tokens.reset();
  RefMyAST onHeap = RefMyAST(MyAST::create(f, token));
  // A node of another pool, and one of the token's own pool.
  {
    ParsePool::Scope other;
    RefMyAST inOther = RefMyAST(MyAST::create(f, token));
    {
      ParsePool::Scope own;
      antlr::RefToken ownToken = sourceToken();
      RefMyAST inOwn = RefMyAST(MyAST::create(f, ownToken));
      EXPECT_EQ(inOwn->textView(), expected);
      token = antlr::RefToken();  // the first token's pool goes
      EXPECT_EQ(inOther->getText(), expected);
    }
    EXPECT_EQ(inOther->textView(), expected);
  }
  EXPECT_EQ(onHeap->textView(), expected);
  EXPECT_EQ(onHeap->getText(), expected);
  EXPECT_EQ(onHeap->line(), 2);
  EXPECT_EQ(onHeap->column(), 5);
}

}  // namespace
