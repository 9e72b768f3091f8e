// Texts turned into strings, files and tokens, and back.
#include "platform/System.hpp"
#include "template/Tpl/Render.hpp"
#include "util/Debug.hpp"

namespace Tpl {

std::string textString(const Text& txt) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  // Tokens of enclosing blocks sit on the stack, not in t.tokens, so rendering with blocks still
  // open would lose them.
  if (!t.blocksStack.empty()) {
    Debug::fprint("failtrace", "-!!!Tpl.textString failed - a non-comlete text was given.\n");
    fail();
  }
  std::string out;
  RenderState st;
  static const auto* plain = new BlockType(BT_PLAIN{});
  std::vector<const StringToken*> tokens;
  // The collected pointers refer to tokens owned by txt, which stays alive through the rendering.
  render_detail::appendWritingOrder(tokens, t.tokens);
  render_detail::renderBlock(out, st, *plain, tokens);
  return out;
}

std::string strTokString(const StringToken& tok) { return textString(strTokText(tok)); }

void textFile(const Text& txt, const std::string& fileName) {
  try {
    // Rendering finishes before the file is touched, so an incomplete text writes nothing. A
    // Failure from either step ends in the handler, and the caller learns of it only through the
    // trace.
    std::string s = textString(txt);
    System::writeFile(fileName, s);
  } catch (const Failure&) {
    Debug::fprint("failtrace", "-!!!Tpl.textFile failed - a system error ?\n");
  }
}

Text strTokText(const StringToken& tok) { return MEM_TEXT{Tokens{tok}, BlockStack{}}; }

Text stringText(const std::string& str) { return MEM_TEXT{Tokens{StringToken(ST_STRING{str})}, BlockStack{}}; }

StringToken textStrTok(const Text& txt) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  // Tested before the stack, so an empty current list gives an empty string token even while
  // blocks are open. writeTok drops such a token again.
  if (t.tokens.empty()) return ST_STRING{""};
  if (t.blocksStack.empty()) return ST_BLOCK{t.tokens, BT_PLAIN{}};
  Debug::fprint("failtrace", "-!!!Tpl.textStrTok failed - incomplete text was passed to be converted.\n");
  fail();
}

std::string booleanString(bool b) { return b ? "true" : "false"; }

}  // namespace Tpl
