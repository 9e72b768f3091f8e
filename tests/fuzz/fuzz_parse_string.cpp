// Fuzz target: class definitions through Parser.parseString (lexer, parser,
// walker), and every program it accepts through the constructor-form dump,
// the record text and the Graphviz tree. Whatever the bytes: no crash, no
// leak, no sanitizer report; the reply is "Ok" with a program, or an error
// text with none.
#include "model/Dump.hpp"
#include "model/DumpGraphviz.hpp"
#include "parser/Parser.hpp"
#include "base/PrintBuffer.hpp"
#include "base/Union.hpp"
#include "tests/fuzz/FuzzTarget.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Dump::initModule(), true);
  (void)ready;
  std::string text;
  if (!fuzz::inputText(data, size, text)) return -1;
  fuzz::clearState();
  auto [program, reply] = Parser::parseString(text);
  if (reply != "Ok") {
    if (!program.empty()) fuzz::find("an error reply with a program", reply);
    return 0;
  }
  if (program.empty()) fuzz::find("an \"Ok\" reply without a program", "");
  // A printer may refuse a value it has no form for (a Failure); it must not
  // crash on any program the parser builds.
  try {
    Dump::dump(program);
  } catch (const Failure&) {
  }
  try {
    Dump::getAstAsCorbaString(program);
  } catch (const Failure&) {
  }
  try {
    DumpGraphviz::buildGraphviz(program);
  } catch (const Failure&) {
  }
  fuzz::clearState();
  return 0;
}
