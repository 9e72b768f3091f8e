// Shared between the renderer of tokens and blocks and that of iterations.
#pragma once

#include <string>
#include <vector>

#include "template/Tpl.hpp"

namespace Tpl::render_detail {

// Chooses the pieces of one iteration in writing order: elements,
// separators, alignment and wrap separators. Each piece is rendered by the
// caller, and the next choice reads the state that piece left.
class IterationPieces {
 public:
  IterationPieces(const ITER_OPTIONS& options, size_t count);
  // The next piece, or nullptr when the iteration is complete; elements are
  // the iteration's elements in writing order.
  const StringToken* next(const RenderState& state, const StringToken* const* elements);

 private:
  const ITER_OPTIONS* options_;
  size_t count_;
  int mode_;
  size_t index_ = 0;
  int phase_ = 0;
};

// Renders the tokens of one block of the given type (in writing order) onto
// out, as a closed block of that type does, with an explicit stack for the
// blocks nested inside.
void renderBlock(std::string& out, RenderState& state, const BlockType& type,
                 const std::vector<const StringToken*>& tokens);

// Appends the tokens of a list (newest first) in writing order.
void appendWritingOrder(std::vector<const StringToken*>& out, const Tokens& tokens);

}  // namespace Tpl::render_detail
