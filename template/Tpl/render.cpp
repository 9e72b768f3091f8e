// Rendering tokens and blocks into one output string.
//
// The output grows in writing order; the state (column, at-start flag, line
// indentation) is threaded from token to token. Nested blocks are kept on an
// explicit stack, so the depth of nesting costs no native stack and every
// character is appended once.
#include "template/Tpl/Render.hpp"

#include <memory>
#include <optional>

namespace Tpl {

namespace render_detail {

void appendWritingOrder(std::vector<const StringToken*>& out, const Tokens& tokens) {
  const size_t start = out.size();
  out.resize(start + tokens.size());
  size_t i = out.size();
  for (const StringToken& t : tokens) out[--i] = &t;
}

namespace {

void blanks(std::string& out, long n) {
  if (n > 0) out.append(static_cast<size_t>(n), ' ');
}

void renderStringList(std::string& out, const std::vector<std::string>& strList, RenderState& st) {
  for (const std::string& s : strList) {
    if (s.empty()) continue;
    if (st.atStart) blanks(out, st.column);
    out += s;
    if (s.back() == '\n') {
      st.column = st.indent;
      st.atStart = true;
    } else {
      st.column += static_cast<long>(s.size());
      st.atStart = false;
    }
  }
}

// A token that is not a block.
void renderPlainToken(std::string& out, const StringToken& tok, RenderState& st) {
  switch (tok.ctor()) {
    case 0:  // ST_NEW_LINE
      out += '\n';
      st.column = st.indent;
      st.atStart = true;
      return;
    case 1: {  // ST_STRING
      const std::string& v = tok.as<ST_STRING>().value;
      if (st.atStart) blanks(out, st.column);
      st.column += static_cast<long>(v.size());
      st.atStart = false;
      out += v;
      return;
    }
    case 2:  // ST_LINE
      if (st.atStart) blanks(out, st.column);
      out += tok.as<ST_LINE>().line;
      st.column = st.indent;
      st.atStart = true;
      return;
    default:
      renderStringList(out, tok.as<ST_STRING_LIST>().strList, st);
  }
}

// The tokens of every open frame lie in one pool in writing order, each
// frame's after those of the frames enclosing it.
struct Frame {
  const BlockType* type;
  size_t begin = 0;  // the frame's tokens in the pool
  size_t end = 0;
  size_t next = 0;
  // The state in front of the block and the output's length there.
  long c0 = 0;
  bool s0 = true;
  long i0 = 0;
  size_t start = 0;
  std::unique_ptr<IterationPieces> pieces;  // for an iteration
};

void enter(std::string& out, RenderState& st, Frame& f) {
  f.c0 = st.column;
  f.s0 = st.atStart;
  f.i0 = st.indent;
  f.start = out.size();
  const BlockType& t = *f.type;
  switch (t.ctor()) {
    case 1: {  // BT_INDENT: indents every line, the current one when the block starts it
      const long w = t.as<BT_INDENT>().width;
      if (!st.atStart) blanks(out, w);
      st.column = f.c0 + w;
      st.indent = f.i0 + w;
      return;
    }
    case 2:  // BT_ABS_INDENT: a block entered at a line start begins that line at column 0
      if (st.atStart) st.column = 0;
      st.indent = t.as<BT_ABS_INDENT>().width;
      return;
    case 3:
      st.indent = f.i0 + t.as<BT_REL_INDENT>().offset;
      return;
    case 4:
      st.indent = f.c0 + t.as<BT_ANCHOR>().offset;
      return;
    case 5:
      f.pieces = std::make_unique<IterationPieces>(t.as<BT_ITERATION>().options.as<ITER_OPTIONS>(), f.end - f.begin);
      return;
    default:
      return;
  }
}

void leave(std::string& out, RenderState& st, const Frame& f) {
  const long final = st.column;
  const bool endsAtStart = st.atStart;
  switch (f.type->ctor()) {
    case 0:  // BT_PLAIN
    case 5:  // BT_ITERATION
      break;
    default:
      // A block entered at a line start that wrote nothing leaves the column;
      // a block that ends at a line start goes on with the enclosing
      // indentation.
      if (f.s0 && out.size() == f.start)
        st.column = f.c0;
      else
        st.column = endsAtStart ? f.i0 : final;
  }
  st.indent = f.i0;
}

}  // namespace

void renderBlock(std::string& out, RenderState& st, const BlockType& type,
                 const std::vector<const StringToken*>& tokens) {
  std::vector<const StringToken*> pool(tokens);
  std::vector<Frame> stack;
  stack.emplace_back();
  stack.back().type = &type;
  stack.back().end = pool.size();
  stack.back().next = 0;
  enter(out, st, stack.back());
  while (!stack.empty()) {
    Frame& f = stack.back();
    const StringToken* tok = nullptr;
    if (f.pieces)
      tok = f.pieces->next(st, pool.data() + f.begin);
    else if (f.next < f.end)
      tok = pool[f.next++];
    if (!tok) {
      leave(out, st, f);
      pool.resize(f.begin);
      stack.pop_back();
      continue;
    }
    if (const ST_BLOCK* b = tok->is<ST_BLOCK>()) {
      const size_t begin = pool.size();
      appendWritingOrder(pool, b->tokens);
      stack.emplace_back();
      Frame& g = stack.back();
      g.type = &b->blockType;
      g.begin = begin;
      g.next = begin;
      g.end = pool.size();
      enter(out, st, g);
      continue;
    }
    renderPlainToken(out, *tok, st);
  }
}

}  // namespace render_detail

using namespace render_detail;

namespace {
std::vector<const StringToken*> pointers(const std::vector<StringToken>& tokens) {
  std::vector<const StringToken*> out;
  out.reserve(tokens.size());
  for (const StringToken& t : tokens) out.push_back(&t);
  return out;
}
const BlockType& plainType() {
  static const auto* plain = new BlockType(BT_PLAIN{});
  return *plain;
}
}  // namespace

void renderTokens(std::string& out, const std::vector<StringToken>& tokens, RenderState& state) {
  renderBlock(out, state, plainType(), pointers(tokens));
}

Rendered tokensString(const std::vector<StringToken>& tokens, const std::string& acc, long column, bool atStart,
                      long indent) {
  Rendered r{acc, column, atStart, indent};
  RenderState st{column, atStart, indent};
  renderBlock(r.str, st, plainType(), pointers(tokens));
  r.column = st.column;
  r.atStart = st.atStart;
  return r;
}

Rendered tokString(const StringToken& tok, long column, bool atStart, long indent) {
  return tokensString({tok}, "", column, atStart, indent);
}

Rendered blockString(const BlockType& blockType, const std::vector<StringToken>& tokens, long column, bool atStart,
                     long indent) {
  Rendered r{"", column, atStart, indent};
  RenderState st{column, atStart, indent};
  renderBlock(r.str, st, blockType, pointers(tokens));
  r.column = st.column;
  r.atStart = st.atStart;
  return r;
}

Rendered stringListString(const std::vector<std::string>& strList, long column, bool atStart, long indent,
                          const std::string& acc) {
  Rendered r{acc, column, atStart, indent};
  RenderState st{column, atStart, indent};
  renderStringList(r.str, strList, st);
  r.column = st.column;
  r.atStart = st.atStart;
  return r;
}

std::string spaceStr(long n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

}  // namespace Tpl
