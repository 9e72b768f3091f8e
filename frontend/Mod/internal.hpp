// Helpers shared by the source files of module Mod (not part of its
// interface).
#pragma once

#include "backend/DAEUtil.hpp"
#include "backend/Exp.hpp"
#include "frontend/Mod.hpp"

namespace Mod::internal {

// insertSubmods on a list kept in reverse (its first entry at the back), so
// that building a list from its end is linear.
void insertSubmodsReversed(const SubMods& newSubs, SubMods& reversed, const Env::Env& env,
                           const Prefix::Prefix& pre);

// The flat-model elements of a followed by those of b. Joining with the
// empty flat model gives the other one as it is.
inline DAE::DAElist joinDaes(const DAE::DAElist& a, const DAE::DAElist& b) {
  if (b == DAEUtil::emptyDae) return a;
  if (a == DAEUtil::emptyDae) return b;
  return DAEUtil::joinDaes(a, b);
}

// The element an index takes out of an array binding: ASUB(e, {ICONST(i)})
// simplified.
inline DAE::Exp simplify(const DAE::Exp& e) { return Exp::simplify1(e); }

}  // namespace Mod::internal
