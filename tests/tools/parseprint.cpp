// Test tool: parses a Modelica file into its Absyn program and prints it in a
// form tests can compare.
//
//   parseprint MODE FILE
//
// MODE "text" prints the program in constructor form with source positions,
// "text-noinfo" without them (every source record prints as "_"). The
// program's edit time, the time of the parse, prints as 0 so that outputs
// compare.
#include <antlr/ANTLRException.hpp>
#include <antlr/MismatchedTokenException.hpp>
#include <antlr/NoViableAltException.hpp>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "parser/Parser.hpp"
#include "tests/support/AbsynText.hpp"
#include "tests/support/ParseWalk.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: parseprint MODE FILE (MODE: text | text-noinfo)\n";
    return 2;
  }
  const std::string mode = argv[1];
  const std::string file = argv[2];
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
