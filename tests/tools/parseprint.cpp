// Test tool: parses a Modelica file into its Absyn program and prints it in a
// form tests can compare.
//
//   parseprint MODE FILE
//
// MODE "text" prints the program in constructor form with source positions,
// "text-noinfo" without them (every source record prints as "_"). The
// program's edit time, the time of the parse, prints as 0 so that outputs
// compare.
//
// The modes "unparse", "dump", "record" and "graphviz" parse FILE with
// Parser::parseFile and print the program with the system's printers: the
// source text, the constructor-form dump, the record text of editor clients
// (with the program's edit time set to 0, so that the text is reproducible)
// and the Graphviz tree. They exit with 0, or print the queued messages on
// standard error and exit with 1 when the file does not parse or has syntax
// errors the parser skipped (and a line of their own when the printer
// fails).
#include <antlr/ANTLRException.hpp>
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Dump.hpp"
#include "model/DumpGraphviz.hpp"
#include "parser/Parser.hpp"
#include "base/ErrorQueue.hpp"
#include "base/PrintBuffer.hpp"
#include "base/RuntimeOptions.hpp"
#include "tests/support/AbsynText.hpp"
#include "tests/support/ParseWalk.hpp"

namespace {

// The printer modes: parse the file as the compiler does and print it.
int printWithPrinters(const std::string& mode, const std::string& file) {
  Dump::initModule();
  Absyn::Program program;
  try {
    program = Parser::parseFile(file);
  } catch (const Failure&) {
    std::cerr << ErrorQueue::printMessagesStr();
    return 1;
  }
  // The parser recovers from some syntax errors by skipping the construct:
  // such a file does not count as parsed.
  if (ErrorQueue::getNumErrorMessages() > 0) {
    std::cerr << ErrorQueue::printMessagesStr();
    return 1;
  }
  // Warnings go to standard error; the program is printed.
  std::cerr << ErrorQueue::printMessagesStr();
  try {
    if (mode == "unparse") {
      std::cout << Dump::unparseStr(program);
    } else if (mode == "dump") {
      PrintBuffer::clear();
      Dump::dump(program);
      std::cout << PrintBuffer::contents();
    } else if (mode == "record") {
      const Absyn::PROGRAM& p = program.as<Absyn::PROGRAM>();
      PrintBuffer::clear();
      Dump::getAstAsCorbaString(Absyn::PROGRAM{p.classes, p.within_, Absyn::TIMESTAMP{0.0, 0.0}});
      std::cout << PrintBuffer::contents() << "\n";
    } else {
      DumpGraphviz::dump(program);
    }
  } catch (const Failure&) {
    std::cout << std::flush;
    std::cerr << "parseprint: the " << mode << " printer failed\n";
    return 1;
  }
  return 0;
}

// The tool's work, given its arguments after the program name.
int run(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::cerr << "usage: parseprint MODE FILE (MODE: text | text-noinfo | unparse | dump | "
                 "record | graphviz)\n";
    return 2;
  }
  const std::string mode = args[0];
  const std::string file = args[1];
  if (mode == "unparse" || mode == "dump" || mode == "record" || mode == "graphviz")
    return printWithPrinters(mode, file);
  if (mode != "text" && mode != "text-noinfo") {
    std::cerr << "parseprint: unknown mode " << mode << "\n";
    return 2;
  }
  std::ifstream in(file);
  if (!in) {
    std::cerr << "parseprint: cannot open " << file << "\n";
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  Parser::set_current_file_name(file);
  try {
    Absyn::Program program = parse_walk::program(source.str());
    Absyn::PROGRAM shown = *program.operator->();
    shown.globalBuildTimes.lastEditTime = 0.0;
    std::cout << absyn_text::text(Absyn::Program(std::move(shown)), mode == "text") << "\n";
  } catch (const antlr::ANTLRException& e) {
    std::cerr << "parseprint: " << e.toString() << "\n";
    return 1;
  }
  return 0;
}

// Deep programs need the compiler's large stack, as in zub itself.
void body(const std::vector<std::string>& args) {
  int status = run(args);
  std::cout.flush();
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) { RuntimeOptions::runCompiler(argc, argv, body); }
