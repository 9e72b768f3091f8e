// Opening and closing blocks and iterations.
#include "template/Tpl.hpp"
#include "util/Debug.hpp"

namespace Tpl {

// Sets the tokens written so far aside on the stack with the block's type and starts an empty
// list, so later writes land inside the block until popBlock puts them back together.
Text pushBlock(const Text& txt, const BlockType& blockType) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  return MEM_TEXT{Tokens{}, BlockStack::cons(BlockEntry{t.tokens, blockType}, t.blocksStack)};
}

Text popBlock(const Text& txt) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  if (t.blocksStack.empty()) {
    Debug::fprint("failtrace", "-!!!Tpl.popBlock failed - probably pushBlock and popBlock are not well balanced !\n");
    fail();
  }
  const BlockEntry& top = t.blocksStack.front();
  // Tokens written inside become one ST_BLOCK in front of the saved list, which is newest first. A
  // block that received nothing adds no token.
  return MEM_TEXT{t.tokens.empty() ? top.first : Tokens::cons(ST_BLOCK{t.tokens, top.second}, top.first),
                  t.blocksStack.tail()};
}

Text pushIter(const Text& txt, const IterOptions& options) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  // An iteration takes two stack entries: the lower keeps the outer tokens, the upper gathers
  // finished elements and counts from indexOffset. popIter removes both.
  BlockStack stack = BlockStack::cons(BlockEntry{t.tokens, BT_PLAIN{}}, t.blocksStack);
  stack = BlockStack::cons(BlockEntry{Tokens{}, BT_ITERATION{options, options.as<ITER_OPTIONS>().indexOffset}},
                           std::move(stack));
  return MEM_TEXT{Tokens{}, std::move(stack)};
}

namespace {
// Looks only at the top entry, so a block opened inside an element must be popped before nextIter
// or an index query.
const BT_ITERATION* innermostIteration(const MEM_TEXT& t) {
  if (t.blocksStack.empty()) return nullptr;
  return t.blocksStack.front().second.is<BT_ITERATION>();
}
}  // namespace

Text nextIter(const Text& txt) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  const BT_ITERATION* it = innermostIteration(t);
  if (!it) {
    Debug::fprint("failtrace", "-!!!Tpl.nextIter failed - nextIter was called in a non-iteration context ? \n");
    fail();
  }
  const Tokens& elements = t.blocksStack.front().first;
  std::optional<StringToken> element;
  // Whatever was written since the last call becomes exactly one element, because separators and
  // alignment count elements: a single token stays as it is, several are wrapped in a plain block.
  // With nothing written, the empty option stands in; without that option the text comes back
  // unchanged and the index does not advance.
  if (t.tokens.size() == 1)
    element = t.tokens.front();
  else if (t.tokens.size() >= 2)
    element = StringToken(ST_BLOCK{t.tokens, BT_PLAIN{}});
  else if (const auto& e = it->options.as<ITER_OPTIONS>().empty)
    element = *e;
  else
    return txt;
  // With indexOffset 1, the index is 3 after two elements have been added.
  BlockEntry entry{Tokens::cons(std::move(*element), elements), BT_ITERATION{it->options, it->index + 1}};
  return MEM_TEXT{Tokens{}, BlockStack::cons(std::move(entry), t.blocksStack.tail())};
}

Text popIter(const Text& txt) {
  const MEM_TEXT& t = txt.as<MEM_TEXT>();
  if (!t.tokens.empty() || t.blocksStack.size() < 2) {
    Debug::fprint("failtrace",
                  "-!!!Tpl.popIter failed - probably pushIter and popIter are not well balanced or something was "
                  "written between the last nextIter and popIter ?\n");
    fail();
  }
  const BlockEntry& iter = t.blocksStack.front();
  BlockStack below = t.blocksStack.tail();
  // This refers into below, which therefore has to outlive the use of saved.
  const BlockEntry& saved = below.front();
  // The iteration's options travel in the block type and are applied only at rendering. Without
  // elements the outer tokens return unchanged.
  Tokens tokens = iter.first.empty() ? saved.first : Tokens::cons(ST_BLOCK{iter.first, iter.second}, saved.first);
  return MEM_TEXT{std::move(tokens), below.tail()};
}

long getIteri_i0(const Text& txt) {
  if (const BT_ITERATION* it = innermostIteration(txt.as<MEM_TEXT>())) return it->index;
  Debug::fprint("failtrace", "-!!!Tpl.getIter_i0 failed - getIter_i0 was called in a non-iteration context ? \n");
  fail();
}

long getIteri_i1(const Text& txt) {
  if (const BT_ITERATION* it = innermostIteration(txt.as<MEM_TEXT>())) return it->index + 1;
  Debug::fprint("failtrace", "-!!!Tpl.getIter_i1 failed - getIter_i1 was called in a non-iteration context ? \n");
  fail();
}

}  // namespace Tpl
