// What the parts of the document's writer share among themselves.
#pragma once

#include "base/Builtin.hpp"
#include "model/DAE.hpp"

namespace XMLDump::detail {

// The value of a flag that must be a Boolean constant; fails otherwise.
inline bool flagValue(const DAE::Exp& flag) {
  const auto* b = flag.is<DAE::BCONST>();
  if (!b) fail();
  return b->value;
}

}  // namespace XMLDump::detail
