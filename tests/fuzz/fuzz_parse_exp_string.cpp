// Fuzz target: interactive statements through Parser.parseExpString (lexer,
// expression parser, walker), and every statement list it accepts through the
// constructor-form dump. Whatever the bytes: no crash, no leak, no sanitizer
// report; the reply is "Ok", or an error text with no statements.
#include "model/Dump.hpp"
#include "parser/Parser.hpp"
#include "base/Union.hpp"
#include "tests/fuzz/FuzzTarget.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (Dump::initModule(), true);
  (void)ready;
  std::string text;
  if (!fuzz::inputText(data, size, text)) return -1;
  fuzz::clearState();
  auto [stmts, reply] = Parser::parseExpString(text);
  if (reply != "Ok") {
    if (!stmts.statements.empty()) fuzz::find("an error reply with statements", reply);
    return 0;
  }
  try {
    Dump::dumpIstmt(stmts);
  } catch (const Failure&) {
  }
  fuzz::clearState();
  return 0;
}
