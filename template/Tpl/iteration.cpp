// Rendering iterations: elements joined by the separator, alignment
// separators at alignment points, wrap separators once the wrap width is
// reached.
#include "template/Tpl/Render.hpp"

namespace Tpl::render_detail {

namespace {
// The renderers an iteration is written by, chosen once from its options.
enum Mode {
  kSeparator = 0,           // a separator, no alignment, no wrapping
  kSeparatorAlignWrap = 1,  // a separator with alignment or wrapping
  kConcatenate = 2,         // no separator, no alignment, no wrapping
  kAlignWrap = 3            // no separator, with alignment or wrapping
};
// Where the choice stands for the current element.
enum Phase { kBefore = 0, kAfterSeparator = 1, kElement = 2 };
}  // namespace

IterationPieces::IterationPieces(const ITER_OPTIONS& options, size_t count) : options_(&options), count_(count) {
  const bool plain = options.alignNum == 0 && options.wrapWidth == 0;
  if (options.separator)
    mode_ = plain ? kSeparator : kSeparatorAlignWrap;
  else
    mode_ = plain ? kConcatenate : kAlignWrap;
}

const StringToken* IterationPieces::next(const RenderState& state, const StringToken* const* elements) {
  const ITER_OPTIONS& o = *options_;
  auto wrapDue = [&] { return o.wrapWidth > 0 && state.column >= o.wrapWidth; };
  for (;;) {
    if (index_ >= count_) return nullptr;
    // The alignment count of the element: alignOfs for the first, one more
    // for each further element.
    const long k = o.alignOfs + static_cast<long>(index_);
    const bool alignmentPoint = o.alignNum != 0 && k > 0 && k % o.alignNum == 0;
    switch (phase_) {
      case kBefore:
        if (mode_ == kSeparator || mode_ == kSeparatorAlignWrap) {
          // The first element is never preceded by anything.
          if (index_ == 0) {
            phase_ = kElement;
            continue;
          }
          if (mode_ == kSeparator) {
            phase_ = kElement;
            return &*o.separator;
          }
          // At an alignment point the alignment separator replaces the separator.
          phase_ = kAfterSeparator;
          return alignmentPoint ? &o.alignSeparator : &*o.separator;
        }
        if (mode_ == kConcatenate) {
          phase_ = kElement;
          continue;
        }
        if (alignmentPoint) {
          phase_ = kAfterSeparator;
          return &o.alignSeparator;
        }
        phase_ = kElement;
        if (wrapDue()) return &o.wrapSeparator;
        continue;
      case kAfterSeparator:
        phase_ = kElement;
        if (wrapDue()) return &o.wrapSeparator;
        continue;
      default:
        phase_ = kBefore;
        return elements[index_++];
    }
  }
}

}  // namespace Tpl::render_detail
