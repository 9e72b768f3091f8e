// The in-memory lexer and the buffered parser against the generated lexer
// reading a stream: the same tokens (type, text, line, column) and the same
// error (kind, message, position, the scanner's text) for tricky inputs, for
// every fixture, and for seeded mutations of the fixtures; the same trees
// from both parser forms; and the parse pool's release.
#include <gtest/gtest.h>

#include <antlr/ANTLRException.hpp>
#include <antlr/ASTFactory.hpp>
#include <antlr/RecognitionException.hpp>
#include <antlr/TokenStreamRecognitionException.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/MyAST.hpp"
#include "parser/ParseInput.hpp"
#include "base/ParsePool.hpp"
#include "base/ErrorQueue.hpp"

namespace {

namespace fs = std::filesystem;

// Everything the parsers and the error reports can see of a token stream.
std::string scan(modelica_lexer& lexer) {
  std::ostringstream out;
  try {
    for (int n = 0; n < 1000000; ++n) {
      antlr::RefToken t = lexer.nextToken();
      out << t->getType() << ' ' << t->getLine() << ':' << t->getColumn() << " [" << t->getText() << "]\n";
      if (t->getType() == antlr::Token::EOF_TYPE) break;
    }
  } catch (const antlr::TokenStreamRecognitionException& e) {
    out << "recognition error: " << e.getMessage() << " at " << e.getLine() << ':' << e.getColumn();
  } catch (const antlr::ANTLRException& e) {
    out << typeid(e).name() << ": " << e.getMessage();
  }
  out << " | scanner " << lexer.getLine() << ':' << lexer.getColumn() << " [" << lexer.getText() << "]";
  return out.str();
}

std::string streamTokens(const std::string& text) {
  std::istringstream in(text);
  modelica_lexer lexer(in);
  lexer.setFilename("f.mo");
  return scan(lexer);
}

std::string memoryTokens(const std::string& text) {
  ParsePool::Scope pool;
  parse_input::MemoryLexer<modelica_lexer> lexer(text.data(), text.size());
  lexer.setFilename("f.mo");
  return scan(lexer);
}

// The dump of the tree a parser builds, with every node's positions, or the
// parse error.
void dumpTree(const antlr::RefAST& t, std::ostringstream& out, int depth) {
  for (antlr::RefAST n = t; n; n = n->getNextSibling()) {
    auto* m = dynamic_cast<MyAST*>(n.get());
    out << std::string(depth, ' ') << n->getType() << " [" << n->getText() << "] " << m->line() << ':' << m->column()
        << '-' << m->end_line() << ':' << m->end_column() << '\n';
    dumpTree(n->getFirstChild(), out, depth + 1);
  }
}

template <class Lexer, class Parser>
std::string parseWith(Lexer& lexer, void (*setUp)(antlr::ASTFactory&) = nullptr) {
  std::ostringstream out;
  antlr::ASTFactory factory("MyAST", MyAST::factory);
  Parser parser(lexer);
  modelica_parser::init_ast_factory(factory);
  if (setUp != nullptr) setUp(factory);
  parser.setASTFactory(&factory);
  try {
    parser.stored_definition();
    dumpTree(parser.getAST(), out, 0);
  } catch (const antlr::ANTLRException& e) {
    out << "error: " << e.getMessage();
  }
  out << ErrorQueue::printMessagesStr();
  ErrorQueue::resetState();
  return out.str();
}

std::string streamTree(const std::string& text, void (*setUp)(antlr::ASTFactory&) = nullptr) {
  std::istringstream in(text);
  modelica_lexer lexer(in);
  return parseWith<modelica_lexer, modelica_parser>(lexer, setUp);
}

std::string memoryTree(const std::string& text, void (*setUp)(antlr::ASTFactory&) = nullptr) {
  ParsePool::Scope pool;
  parse_input::MemoryLexer<modelica_lexer> lexer(text.data(), text.size());
  return parseWith<parse_input::MemoryLexer<modelica_lexer>, parse_input::BufferedParser<modelica_parser>>(lexer,
                                                                                                           setUp);
}

// The buffer over the stream lexer, whose tokens are not the pooled ones.
std::string bufferedStreamTree(const std::string& text) {
  ParsePool::Scope pool;
  std::istringstream in(text);
  modelica_lexer lexer(in);
  return parseWith<modelica_lexer, parse_input::BufferedParser<modelica_parser>>(lexer);
}

std::vector<std::string> fixtureTexts() {
  std::vector<std::string> out;
  const char* root = std::getenv("ZUB_SOURCE_DIR");
  if (root == nullptr) return out;
  for (const char* sub : {"tests/fixtures/modelica", "examples"}) {
    const fs::path dir = fs::path(root) / sub;
    if (!fs::exists(dir)) continue;
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
      if (entry.is_regular_file() && (entry.path().extension() == ".mo" || entry.path().extension() == ".mof"))
        paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
      std::ifstream in(p, std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      out.push_back(s.str());
    }
  }
  return out;
}

// Inputs at the edges of the scans that the in-memory lexer does itself.
const std::vector<std::string> edgeInputs = {
    "", " ", "\t x", "a\tb\t\tc", "x\r\ny\rz", "x\r", "\r\n\r\n  y", "\n\n\n\tq",
    "// comment\nx", "// comment at end", "//\r\nx", "// bad \x01 byte\nx", "/* block */x", "/* a\n b\r\n c */ y",
    "/* unterminated", "/* bad \x02 */", "/* cr \r alone */", "/***/x", "/* * / **/x", "a/b", "a/.b", "/", "/*",
    "_", "_x", "x_1", "__", "model", "models", "end_", "'quoted ident'", "'q\\'x'", "''",
    "\"\"", "\"abc\"", "\"a\\\"b\"", "\"tab\there\"", "\"line\nbreak\"", "\"crlf\r\nbreak\"", "\"cr\ralone\"",
    "\"bad \\q escape\"", "\"unterminated", "\"\\", "\"esc \\\\ \\' \\? \\a \\b \\f \\n \\r \\t \\v\"",
    "\"byte \x01\"", "\"high \xe4\xf6\xff\"",
    "0", "123", "1.", "1.5", "1.5e3", "1.5E-3", "1e+10", "1e", "1e+", "1.e", "2end", "1.2.3", ".5", ".5e2", "1..2",
    "x.y", "x .+ y", "a.-b", "a.*b", "a./b", "a.^b", ".", "..",
    "( ) [ ] { } , ; %", "a+b", "a+&b", "a+.b", "a-.b", "a*.b", "a^.b", "a=b", "a==b", "a==&b", "a==.b",
    "a<b", "a<.b", "a<=b", "a<=.b", "a<>b", "a<>.b", "a>b", "a>.b", "a>=b", "a>=.b", "a:b", "a::b", "a:=b",
    "#", "a $ b", "\x01", "x\x00y", "@",
};

TEST(ParseInput, EdgeInputsGiveTheStreamLexersTokensAndErrors) {
  for (const std::string& text : edgeInputs) EXPECT_EQ(memoryTokens(text), streamTokens(text)) << text;
}

// Strings are scanned in blocks of characters: every character a string body
// treats apart (an escape, a line end, a tab, a rejected code, the closing
// quote, the end of the input) is tried at each place of a block and across
// the end of one.
TEST(ParseInput, StringCharactersAtEveryPlaceOfABlock) {
  const std::vector<std::string> pieces = {"\\\"", "\\\\", "\\n", "\\q", "\n", "\r\n", "\r", "\t", "\x01",
                                           "\x05", "\x0f", "\x10", "\xe4", "\""};
  for (const std::string& piece : pieces) {
    for (std::size_t before = 0; before < 40; ++before) {
      const std::string text = "x = \"" + std::string(before, 'a') + piece + std::string(before % 7 + 15, 'b') + "\";";
      EXPECT_EQ(memoryTokens(text), streamTokens(text)) << text;
      const std::string cut = text.substr(0, 5 + before + piece.size());
      EXPECT_EQ(memoryTokens(cut), streamTokens(cut)) << cut;
    }
  }
}

TEST(ParseInput, FixturesAndTheirMutationsGiveTheStreamLexersTokens) {
  const std::vector<std::string> texts = fixtureTexts();
  if (texts.empty()) GTEST_SKIP() << "ZUB_SOURCE_DIR is not set";
  uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state >> 33;
  };
  const std::string bytes = "\"\\/*'\r\n\t .eE+-0_a\x01";
  for (const std::string& text : texts) {
    ASSERT_EQ(memoryTokens(text), streamTokens(text));
    for (int m = 0; m < 20 && !text.empty(); ++m) {
      std::string mutated = text;
      for (int k = 0; k < 3; ++k) mutated[next() % mutated.size()] = bytes[next() % bytes.size()];
      ASSERT_EQ(memoryTokens(mutated), streamTokens(mutated));
      const std::string cut = text.substr(0, next() % text.size());
      ASSERT_EQ(memoryTokens(cut), streamTokens(cut));
    }
  }
}

TEST(ParseInput, BufferedParserBuildsTheSameTreesAndErrors) {
  std::vector<std::string> texts = fixtureTexts();
  texts.insert(texts.end(), {"model M Real x; equation x = 1; end M;", "model M Real x end M;",
                             "model M equation x = ; y = 2; end M;", "package P model A end A; end",
                             "function f algorithm x := if a then b else c; end f;"});
  // The parser reads tokens ahead of the one it asks for: a syntax error
  // is still reported before a lexical error that follows it closely, and a
  // lexical error after the last token asked for is reported as before,
  // at every distance from the error before it.
  for (std::size_t n = 0; n < 20; ++n) {
    std::string between;
    for (std::size_t k = 0; k < n; ++k) between += " a" + std::to_string(k);
    texts.push_back("model M Real x end M;" + between + " # \"open");
    texts.push_back("model M Real x;" + between + " # end M;");
    texts.push_back("model M Real x = 1" + between + " \"open");
    texts.push_back("model M" + between + " /* open");
  }
  for (const std::string& text : texts) {
    const std::string expected = streamTree(text);
    ASSERT_EQ(memoryTree(text), expected) << text;
    ASSERT_EQ(bufferedStreamTree(text), expected) << text;
  }
}

// A node function that the factory has for a type of its own is called for
// every node of that type, also for the nodes made from the next token.
int countedNodes = 0;
antlr::RefAST countedNode() {
  ++countedNodes;
  return MyAST::factory();
}
void countIdentifiers(antlr::ASTFactory& factory) {
  factory.registerFactory(modelica_parserTokenTypes::IDENT, "MyAST", countedNode);
}

TEST(ParseInput, BufferedParserCallsTheFactorysOwnNodeFunctions) {
  const std::string text = "model M Real x, y(start = 1); equation x = der(y) + M.y; end M;";
  countedNodes = 0;
  const std::string expected = streamTree(text, countIdentifiers);
  const int identifiers = countedNodes;
  EXPECT_GE(identifiers, 8);
  countedNodes = 0;
  EXPECT_EQ(memoryTree(text, countIdentifiers), expected);
  EXPECT_EQ(countedNodes, identifiers);
}

TEST(ParsePool, ObjectsComeFromTheScopesPoolAndGoBack) {
  EXPECT_EQ(ParsePool::liveBlocks(), 0u);
  {
    ParsePool::Scope pool;
    {
      antlr::RefAST a = MyAST::factory();
      antlr::RefAST b = MyAST::factory();
      a->addChild(b);
      antlr::RefToken t = parse_input::PooledToken::factory();
      // One block per object (with pooled records the record shares it).
      EXPECT_EQ(ParsePool::liveBlocks(), 3u);
      // References made again from the bare objects share their records, so
      // the objects live on when the first references go.
      antlr::RefAST again(a.get());
      antlr::RefToken tokenAgain(t.get());
      a = antlr::RefAST();
      t = antlr::RefToken();
      EXPECT_EQ(ParsePool::liveBlocks(), 3u);
      again->setText("still here");
      EXPECT_EQ(again->getFirstChild(), b);
    }
    EXPECT_EQ(ParsePool::liveBlocks(), 0u);
  }
  // A node made outside any parse is an ordinary heap object; one made in a
  // parse that outlives it keeps the parse's memory until it goes.
  antlr::RefAST outside = MyAST::factory();
  antlr::RefAST survivor;
  {
    ParsePool::Scope pool;
    survivor = MyAST::factory();
    survivor->setText("kept");
  }
  EXPECT_EQ(survivor->getText(), "kept");
  survivor = antlr::RefAST();
  EXPECT_TRUE(outside);
}

// Enough nodes and tokens to fill several of a pool's chunks, released in
// an order unlike the one they were made in, their blocks taken again; and a
// node that outlives its parse keeps its pool (and its text there) while
// later parses take the chunks of earlier ones.
// A token given back is kept for the next one of its pool, which then has
// the type, position and text of its own assignment alone, whichever way
// the text was held before. A token whose own text took memory is not kept.
TEST(ParsePool, SpareTokensTakeTheirNextAssignmentWhole) {
  ParsePool::Scope pool;
  const std::string source = "alpha beta";
  const std::string ownText(40, 'w');
  struct Step {
    const char* text;
    std::size_t size;
    bool shared;
  };
  const Step steps[] = {{source.data(), 5, true}, {"xyz", 3, false}, {source.data() + 6, 4, true},
                        {ownText.data(), ownText.size(), false}, {"", 0, false}, {source.data(), 0, true},
                        {"q", 1, false}};
  int line = 1;
  for (const Step& step : steps) {
    antlr::RefToken t = parse_input::PooledToken::makeToAssign();
    auto* token = static_cast<parse_input::PooledToken*>(t.get());
    token->assign(50 + line, line, 2 * line, step.text, step.size, step.shared);
    const std::string expected(step.text, step.size);
    EXPECT_EQ(token->getText(), expected) << "step " << line;
    EXPECT_EQ(token->textView(), expected) << "step " << line;
    EXPECT_EQ(t->getType(), 50 + line);
    // The base class's own copy, which its printing reads.
    EXPECT_EQ(t->antlr::Token::getType(), 50 + line);
    EXPECT_EQ(t->getLine(), line);
    EXPECT_EQ(t->getColumn(), 2 * line);
    EXPECT_EQ(ParsePool::liveBlocks(), 1u);
    parse_input::PooledToken::release(t);
    EXPECT_EQ(ParsePool::liveBlocks(), 0u);
    ++line;
  }
}

TEST(ParsePool, ObjectsOfManyChunksFindTheirPoolAndGoBack) {
  auto textOf = [](size_t i) { return "a text longer than fifteen: " + std::to_string(i); };
  {
    ParsePool::Scope pool;
    std::vector<antlr::RefAST> nodes;
    std::vector<antlr::RefToken> tokens;
    for (size_t i = 0; i < 6000; ++i) {
      nodes.push_back(MyAST::factory());
      nodes.back()->setText(textOf(i));
      tokens.push_back(parse_input::PooledToken::factory());
    }
    EXPECT_EQ(ParsePool::liveBlocks(), 12000u);
    for (size_t i = 0; i < nodes.size(); i += 2) {
      nodes[i] = antlr::RefAST();
      tokens[i] = antlr::RefToken();
    }
    EXPECT_EQ(ParsePool::liveBlocks(), 6000u);
    for (size_t i = 0; i < nodes.size(); i += 2) {
      nodes[i] = MyAST::factory();
      nodes[i]->setText(textOf(i + 1000000));
    }
    EXPECT_EQ(ParsePool::liveBlocks(), 9000u);
    for (size_t i = 0; i < nodes.size(); ++i)
      ASSERT_EQ(nodes[i]->getText(), textOf(i % 2 == 0 ? i + 1000000 : i)) << i;
    // Released from the back: the blocks made last go first.
    while (!nodes.empty()) nodes.pop_back();
    tokens.clear();
    EXPECT_EQ(ParsePool::liveBlocks(), 0u);
  }
  antlr::RefAST survivor;
  {
    ParsePool::Scope pool;
    survivor = MyAST::factory();
    survivor->setText(textOf(7));
  }
  for (int round = 0; round < 3; ++round) {
    ParsePool::Scope pool;
    std::vector<antlr::RefAST> nodes;
    for (size_t i = 0; i < 5000; ++i) {
      nodes.push_back(MyAST::factory());
      nodes.back()->setText(std::string(40, 'x'));
    }
  }
  EXPECT_EQ(survivor->getText(), textOf(7));
  survivor = antlr::RefAST();
}

TEST(ParsePool, NodeHandlesShareOneRecordAndLinksReleaseWhatTheyReplace) {
  ParsePool::Scope pool;
  {
    antlr::RefAST a = MyAST::factory();
    RefMyAST m(a);
    RefMyAST moved(std::move(m));
    antlr::RefAST back(moved);
    EXPECT_FALSE(m);
    EXPECT_EQ(back, a);
    EXPECT_EQ(moved, RefMyAST(a));
    a = antlr::RefAST();
    back = antlr::RefAST();
    EXPECT_EQ(ParsePool::liveBlocks(), 1u);  // `moved` holds the node

    RefMyAST parent(MyAST::factory());
    parent->setFirstChild(antlr::RefAST(moved));
    moved = RefMyAST();
    EXPECT_EQ(ParsePool::liveBlocks(), 2u);  // the link holds the child
    // Replacing a link releases the node it held; a null link releases it too.
    parent->setFirstChild(MyAST::factory());
    EXPECT_EQ(ParsePool::liveBlocks(), 2u);
    parent->setNextSibling(MyAST::factory());
    parent->setNextSibling(antlr::RefAST());
    EXPECT_EQ(ParsePool::liveBlocks(), 2u);
    RefMyAST taken(std::move(parent));
    taken = RefMyAST();
    EXPECT_EQ(ParsePool::liveBlocks(), 0u);
  }
}

TEST(ParsePool, TokensAndNodesKeepTheirTextWhenTheSourceIsGone) {
  antlr::RefToken ident, string;
  antlr::RefAST node;
  {
    ParsePool::Scope pool;
    antlr::ASTFactory factory("MyAST", &MyAST::factory);
    modelica_parser::init_ast_factory(factory);
    auto text = std::make_unique<std::string>("model A_rather_long_identifier \"a description of some length\" end");
    {
      parse_input::MemoryLexer<modelica_lexer> lexer(text->data(), text->size());
      lexer.nextToken();
      ident = lexer.nextToken();
      string = lexer.nextToken();
    }
    node = factory.create(string);
    text->assign(text->size(), 'x');
    text.reset();
  }
  EXPECT_EQ(ident->getText(), "A_rather_long_identifier");
  EXPECT_EQ(string->getText(), "a description of some length");
  EXPECT_EQ(node->getText(), "a description of some length");
  EXPECT_EQ(node->getType(), modelica_lexer::STRING);
  ident->setText("renamed");
  EXPECT_EQ(ident->getText(), "renamed");
}

TEST(ParsePool, LongNodeTextsLiveInThePoolAndATreeGoesWithIt) {
  const std::string longText(300, 'q');
  {
    ParsePool::Scope pool;
    antlr::ASTFactory factory("MyAST", &MyAST::factory);
    modelica_parser::init_ast_factory(factory);
    const std::string source = "model M \"" + longText + "\" end M;";
    antlr::RefToken string;
    {
      parse_input::MemoryLexer<modelica_lexer> lexer(source.data(), source.size());
      lexer.nextToken();
      lexer.nextToken();
      string = lexer.nextToken();
    }
    RefMyAST fromToken(factory.create(string));
    string = antlr::RefToken();
    RefMyAST set(MyAST::factory());
    set->setText(longText + "!");
    RefMyAST copy = set->clone();
    set->setText("short");
    EXPECT_EQ(fromToken->getText(), longText);
    EXPECT_EQ(fromToken->textView(), longText);
    EXPECT_EQ(copy->getText(), longText + "!");
    EXPECT_EQ(set->getText(), "short");
    // The copy is a plain pool object: while it lives the pool is not dropped.
    if (ParsePool::recordsPooled()) {
      EXPECT_FALSE(pool.dropAtEnd());
    }
    copy = RefMyAST();
    set->addChild(antlr::RefAST(fromToken));
    fromToken = RefMyAST();
    EXPECT_EQ(ParsePool::liveBlocks(), 2u);
    // Only counted nodes are left: the tree goes with the pool.
    EXPECT_EQ(pool.dropAtEnd(), ParsePool::recordsPooled());
    if (ParsePool::recordsPooled()) set.forget();
  }
  // Outside a parse a node keeps its text itself.
  RefMyAST outside(MyAST::factory());
  outside->setText(longText);
  EXPECT_EQ(outside->getText(), longText);
  EXPECT_EQ(ParsePool::liveBlocks(), 0u);
}

}  // namespace
