// Benchmark: lexes, parses and walks a generated corpus of varied Modelica
// (at least 10 MB by default, in files of about 64 KB) and reports the
// throughput in MB/s: first through the file entry point as users pay it
// (reading, parsing, walking and releasing the intermediate tree), then for
// the parse, the walk and the release of the tree separately. Real library
// sources can be given instead of the corpus.
//
//   parse_bench [megabytes]
//   parse_bench --files FILE...
#include <antlr/ASTFactory.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/ModelicaCorpus.hpp"
#include "modelica_lexer.hpp"
#include "modelica_parser.hpp"
#include "parser/MyAST.hpp"
#include "parser/ParseInput.hpp"
#include "base/ParsePool.hpp"
#include "parser/Parser.hpp"
#include "parser/modelica_tree_parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/RuntimeOptions.hpp"
#include "base/Union.hpp"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

static double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

int main(int argc, char** argv) {
  // The process as the program entry sets it up.
  RuntimeOptions::setUpProcess();
  std::vector<std::string> files;
  std::vector<std::string> paths;
  fs::path tmp;
  size_t total = 0;
  if (argc > 1 && std::strcmp(argv[1], "--files") == 0) {
    for (int i = 2; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      files.push_back(s.str());
      paths.push_back(argv[i]);
      total += files.back().size();
    }
  } else {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 10.0;
    const size_t target = static_cast<size_t>(megabytes * 1024 * 1024);
    modelica_corpus::Generator gen(42);
    tmp = fs::temp_directory_path() / ("zub-parse-bench-" + std::to_string(getpid()));
    fs::create_directories(tmp);
    while (total < target) {
      files.push_back(gen.package(64 * 1024));
      total += files.back().size();
      paths.push_back((tmp / ("P" + std::to_string(paths.size()) + ".mo")).string());
      std::ofstream(paths.back(), std::ios::binary) << files.back();
    }
  }
  const double mb = static_cast<double>(total) / (1024.0 * 1024.0);

  // The file entry point, as the loader calls it.
  // The programs are kept, as the loader keeps them.
  std::vector<Absyn::Program> kept;
  size_t classes = 0;
  auto t0 = Clock::now();
  for (const std::string& path : paths) {
    try {
      kept.push_back(Parser::parseFile(path));
      classes += kept.back()->classes.size();
    } catch (const Failure&) {
    }
  }
  const double fileSeconds = seconds(t0, Clock::now());

  // The same pipeline in its three steps.
  double parseSeconds = 0, walkSeconds = 0, releaseSeconds = 0;
  for (const std::string& text : files) {
    const auto a = Clock::now();
    std::optional<ParsePool::Scope> pool(std::in_place);
    antlr::ASTFactory factory("MyAST", &MyAST::factory);
    Absyn::Program program;
    Clock::time_point b, c;
    RefMyAST rootHandle;
    {
      antlr::RefAST tree;
      {
        parse_input::MemoryLexer<modelica_lexer> lexer(text.data(), text.size());
        parse_input::BufferedParser<modelica_parser> parser(lexer);
        modelica_parser::init_ast_factory(factory);
        parser.setASTFactory(&factory);
        try {
          parser.stored_definition();
        } catch (const antlr::ANTLRException& e) {
          std::fprintf(stderr, "parse error: %s\n", e.getMessage().c_str());
          return 1;
        }
        tree = parser.getAST();
      }
      rootHandle = RefMyAST(tree);
      b = Clock::now();
      modelica_tree_parser walker;
      modelica_tree_parser::init_ast_factory(factory);
      walker.setASTFactory(&factory);
      program = walker.stored_definition(tree);
      c = Clock::now();
    }
    // As the file entry point does: the tree goes with its pool's memory.
    if (pool->dropAtEnd()) rootHandle.forget();
    rootHandle = RefMyAST();
    pool.reset();
    const auto d = Clock::now();
    kept.push_back(program);
    parseSeconds += seconds(a, b);
    walkSeconds += seconds(b, c);
    releaseSeconds += seconds(c, d);
  }
  // The corpus must parse without recovered syntax errors, or the figures
  // would not be those of a full parse.
  if (ErrorQueue::getNumMessages() != 0) {
    std::fprintf(stderr, "the sources have syntax errors:\n%s\n", ErrorQueue::printMessagesStr().c_str());
    return 1;
  }
  std::printf("sources: %.2f MB in %zu files, %zu top-level classes\n", mb, files.size(), classes);
  std::printf("Parser.parseFile: %.3f s, %.2f MB/s\n", fileSeconds, mb / fileSeconds);
  std::printf("lex+parse: %.3f s, %.2f MB/s\n", parseSeconds, mb / parseSeconds);
  std::printf("walk:      %.3f s, %.2f MB/s\n", walkSeconds, mb / walkSeconds);
  std::printf("release:   %.3f s\n", releaseSeconds);
  const double all = parseSeconds + walkSeconds + releaseSeconds;
  std::printf("total:     %.3f s, %.2f MB/s\n", all, mb / all);
  if (!tmp.empty()) fs::remove_all(tmp);
  return 0;
}
