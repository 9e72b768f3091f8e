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
  IterationPieces(const ITER_OPTIONS& options, const std::vector<const StringToken*>& elements);
  // The next piece, or nullptr when the iteration is complete.
  const StringToken* next(const RenderState& state);

 private:
  const ITER_OPTIONS* options_;
  // The elements' storage (it stays in place when the vector holding it moves).
  const StringToken* const* elements_;
  size_t count_;
  int mode_;
  size_t index_ = 0;
  int phase_ = 0;
};

// Renders the tokens of one block of the given type (in writing order) onto
// out, as a closed block of that type does, with an explicit stack for the
// blocks nested inside.
void renderBlock(std::string& out, RenderState& state, const BlockType& type,
                 std::vector<const StringToken*> tokens);

// The tokens of a list (newest first) in writing order.
std::vector<const StringToken*> writingOrder(const Tokens& tokens);

}  // namespace Tpl::render_detail
