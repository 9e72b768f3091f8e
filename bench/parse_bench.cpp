// Benchmark: lexes, parses and walks a generated corpus of varied Modelica
// (at least 10 MB by default) and reports the throughput in MB/s, for the
// parse and the walk separately and together.
//
//   parse_bench [megabytes]
#include <antlr/ASTFactory.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ModelicaCorpus.hpp"
#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/MyAST.hpp"
#include "parser/modelica_tree_parser.hpp"
#include "runtime/ErrorQueue.hpp"

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
  const size_t target = static_cast<size_t>(megabytes * 1024 * 1024);

  // Files of about 64 KB each, as a library of packages would have.
  std::vector<std::string> files;
  size_t total = 0;
  modelica_corpus::Generator gen(42);
  while (total < target) {
    files.push_back(gen.package(64 * 1024));
    total += files.back().size();
  }

  using Clock = std::chrono::steady_clock;
  double parseSeconds = 0, walkSeconds = 0;
  size_t classes = 0;
  for (const std::string& text : files) {
    const auto t0 = Clock::now();
    std::istringstream in(text);
    modelica_lexer lexer(in);
    modelica_parser parser(lexer);
    antlr::ASTFactory factory("MyAST", &MyAST::factory);
    modelica_parser::init_ast_factory(factory);
    parser.setASTFactory(&factory);
    parser.stored_definition();
    antlr::RefAST tree = parser.getAST();
    const auto t1 = Clock::now();
    modelica_tree_parser walker;
    modelica_tree_parser::init_ast_factory(factory);
    walker.setASTFactory(&factory);
    Absyn::Program program = walker.stored_definition(tree);
    const auto t2 = Clock::now();
    classes += program->classes.size();
    parseSeconds += std::chrono::duration<double>(t1 - t0).count();
    walkSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // The corpus must parse without recovered syntax errors, or the figures
  // would not be those of a full parse.
  if (ErrorQueue::getNumMessages() != 0) {
    std::fprintf(stderr, "the corpus has syntax errors:\n%s\n", ErrorQueue::printMessagesStr().c_str());
    return 1;
  }
  const double mb = static_cast<double>(total) / (1024.0 * 1024.0);
  std::printf("corpus: %.2f MB in %zu files, %zu top-level classes\n", mb, files.size(), classes);
  std::printf("lex+parse: %.3f s, %.2f MB/s\n", parseSeconds, mb / parseSeconds);
  std::printf("walk:      %.3f s, %.2f MB/s\n", walkSeconds, mb / walkSeconds);
  std::printf("total:     %.3f s, %.2f MB/s\n", parseSeconds + walkSeconds,
              mb / (parseSeconds + walkSeconds));
  return 0;
}
